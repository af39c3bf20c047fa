// The painter interface's identity, its default colours, the protected
// operations the drawing families share and the small steps of every look.

#include "kit/core/Core.h"
#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"
#include "kit/core/LookAndFeels.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace kit_detail {

// Sets the colour but neither the width nor the style of the pen, so these carry over from earlier
// drawing. The new colour stays set on return.
void PaintLine(TwkCanvas* canvas, Integer x1, Integer y1, Integer x2, Integer y2, TColor color) {
  canvas->Pen()->SetColor(color);
  canvas->MoveTo(x1, y1);
  canvas->LineTo(x2, y2);
}

// Makes pen and brush the same colour, so that a polygon's outline and inside form one solid
// shape. Neither is restored, so later drawing starts from these settings.
void UsePenAndBrush(TwkCanvas* canvas, TColor color) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(color);
}

void FillWithViewParams(TwkCanvas* canvas, const TRect& r, const kit::TwkViewParams& viewParams) {
  // A bitmap takes precedence over the colour, but only if it exists and has content; the null
  // test must come first. An empty bitmap counts as none, so the area still gets filled.
  if (viewParams.Bitmap && !viewParams.Bitmap->Empty())
    canvas->FillRect(r, viewParams.Bitmap);
  else
    canvas->FillRect(r, viewParams.Color);
}

// A positive distance makes the rectangle smaller, despite the name; a negative one makes it
// larger. There is no lower limit: 0,0,3,3 by 2 gives 2,2,1,1, with the sides crossed, so callers
// that may get small rectangles have to test the result.
TRect InflatedBy(const TRect& r, Integer d) { return TRect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

// Tiles the pattern by way of a bitmap brush and the GDI fill. GDI aligns the tiles to the brush
// origin of the device context and not to r, so adjoining areas filled this way continue the same
// pattern.
void FillWithPattern(TwkCanvas* canvas, const TRect& r, TBitmap* pattern) {
  canvas->Brush()->SetBitmap(pattern);
  const RECT rc = ToRECT(r);
  ::FillRect(canvas->Handle(), &rc, canvas->Brush()->Handle());
  // Detaches the bitmap from the brush and makes the brush solid again; otherwise later fills on
  // this canvas would still use the pattern. The bitmap itself is not freed here.
  canvas->Brush()->SetBitmap(nullptr);
  canvas->Brush()->SetStyle(bsSolid);
}

// Reduces the styles to the kinds that exist: native becomes standard and skin becomes ultra-flat.
// The return after the switch catches values outside the listed ones.
kit::TwkLookAndFeelKind LookAndFeelKindOfStyle(kit::TwkLookAndFeelStyle style) {
  using namespace kit;
  switch (style) {
    case lfsFlat: return lfFlat;
    case lfsStandard: return lfStandard;
    case lfsUltraFlat: return lfUltraFlat;
    case lfsNative: return lfStandard;
    case lfsOffice11: return lfOffice11;
    case lfsSkin: return lfUltraFlat;
  }
  return lfUltraFlat;
}

}  // namespace kit_detail

namespace kit {

using namespace kit_detail;
using P = TwkCustomLookAndFeelPainter;

// --- identity

bool P::GetPainterData(void*& data) { (void)data; return false; }
// Returns false and leaves the pointer as it was, so a caller must test the result before using
// it.
bool P::GetPainterDetails(void*& details) { (void)details; return false; }
bool P::IsInternalPainter() { return false; }
String P::LookAndFeelName() { return String(); }
TwkLookAndFeelStyle P::LookAndFeelStyle() { return lfsStandard; }
bool P::NeedRedrawOnResize() { return false; }

// --- default colours; a colour that follows another calls it, so that an
// override of the one moves the other with it.

TColor P::DefaultContentColor() { return clWindow; }
TColor P::DefaultContentEvenColor() { return DefaultContentColor(); }
TColor P::DefaultContentOddColor() { return DefaultContentColor(); }
TColor P::DefaultContentTextColor() { return clWindowText; }
// Turns the flag into a state kind and asks the Ex method, so a descendant that overrides the Ex
// method changes this one too. The text colour below works the same way.
TColor P::DefaultEditorBackgroundColor(bool isDisabled) {
  return DefaultEditorBackgroundColorEx(isDisabled ? esckDisabled : esckNormal);
}
// Here clDefault stands for no colour of its own; DefaultDateNavigatorContentColor tests for it
// and picks another.
TColor P::DefaultEditorBackgroundColorEx(TwkEditStateColorKind) { return clDefault; }
TColor P::DefaultEditorTextColor(bool isDisabled) {
  return DefaultEditorTextColorEx(isDisabled ? esckDisabled : esckNormal);
}
TColor P::DefaultEditorTextColorEx(TwkEditStateColorKind) { return clDefault; }
TColor P::DefaultFilterBoxColor() { return clBtnShadow; }
TColor P::DefaultFilterBoxTextColor() { return clBtnHighlight; }
TColor P::DefaultFixedSeparatorColor() { return clBtnText; }
TColor P::DefaultFooterColor() { return clBtnFace; }
TColor P::DefaultFooterTextColor() { return clBtnText; }
TColor P::DefaultGridDetailsSiteColor() { return clBtnFace; }
TColor P::DefaultGridLineColor() { return clBtnShadow; }
TColor P::DefaultGroupByBoxColor() { return clBtnShadow; }
TColor P::DefaultGroupByBoxTextColor() { return clBtnFace; }
TColor P::DefaultGroupColor() { return clBtnFace; }
TColor P::DefaultGroupTextColor() { return clBtnText; }
TColor P::DefaultHeaderBackgroundColor() { return clBtnShadow; }
TColor P::DefaultHeaderBackgroundTextColor() { return clBtnFace; }
TColor P::DefaultHeaderColor() { return clBtnFace; }
TColor P::DefaultHeaderTextColor() { return clBtnText; }
TColor P::DefaultHyperlinkTextColor() { return clBlue; }
TColor P::DefaultInactiveColor() { return clBtnFace; }
TColor P::DefaultInactiveTextColor() { return clBtnText; }
TColor P::DefaultPreviewTextColor() { return clBlue; }
TColor P::DefaultRecordSeparatorColor() { return DefaultGridLineColor(); }
TColor P::DefaultSizeGripAreaColor() { return clBtnFace; }
TColor P::DefaultTreeListGridLineColor() { return DefaultGridLineColor(); }
TColor P::DefaultTreeListTreeLineColor() { return DefaultGridLineColor(); }
TColor P::DefaultVGridBandLineColor() { return DefaultVGridLineColor(); }
TColor P::DefaultVGridCategoryColor() { return DefaultHeaderColor(); }
TColor P::DefaultVGridCategoryTextColor() { return clDefault; }
TColor P::DefaultVGridHeaderColor() { return DefaultHeaderColor(); }
TColor P::DefaultVGridHeaderTextColor() { return DefaultHeaderTextColor(); }
TColor P::DefaultVGridLineColor() { return clBlack; }
// Prefers the editor background of an enabled editor and falls back to the content colour when the
// painter sets none. With the defaults of this class the editor colour is clDefault, so the result
// is clWindow.
TColor P::DefaultDateNavigatorContentColor() {
  const TColor editor = DefaultEditorBackgroundColor(false);
  return editor == clDefault ? DefaultContentColor() : editor;
}
TColor P::DefaultDateNavigatorHeaderColor() { return clBtnFace; }
// Both colours come from other methods, so an override of either one shows up here without
// touching this method.
TColor P::DefaultDateNavigatorHeaderTextColor(bool isHighlight) {
  return isHighlight ? DefaultDateNavigatorHeaderHighlightTextColor() : DefaultHeaderTextColor();
}
TColor P::DefaultDateNavigatorHolydayTextColor() { return clRed; }
TColor P::DefaultDateNavigatorInactiveTextColor() { return clGrayText; }
TColor P::DefaultDateNavigatorSelectionColor() { return clHighlight; }
TColor P::DefaultDateNavigatorSelectionTextColor() { return clHighlightText; }
TColor P::DefaultDateNavigatorSeparator1Color() { return clBtnShadow; }
TColor P::DefaultDateNavigatorSeparator2Color() { return clWindow; }
TColor P::DefaultDateNavigatorTextColor() { return clWindowText; }
TColor P::DefaultDateNavigatorTodayFrameColor() { return clMaroon; }
TColor P::DefaultDateNavigatorTodayTextColor() { return clNavy; }
TColor P::DefaultSchedulerBackgroundColor() { return clWindow; }
TColor P::DefaultSchedulerBorderColor() { return RGB(161, 157, 157); }
TColor P::DefaultSchedulerContentColor(Integer) { return clDefault; }
TColor P::DefaultSchedulerControlColor() { return clBtnFace; }
TColor P::DefaultSchedulerNavigatorColor() { return clBtnFace; }
TColor P::DefaultSchedulerTextColor() { return clWindowText; }
TColor P::DefaultSchedulerTimeRulerColor() { return DefaultHeaderColor(); }
TColor P::DefaultSchedulerTimeRulerTextColor() { return DefaultHeaderTextColor(); }
TColor P::DefaultSchedulerViewContentColor() { return RGB(255, 255, 213); }
TColor P::DefaultSchedulerViewSelectedTextColor() { return DefaultSelectionTextColor(); }
TColor P::DefaultSchedulerViewTextColor() { return clWindowText; }
TColor P::DefaultSchedulerYearViewUnusedContentColor(bool) { return clDefault; }
TColor P::DefaultSelectionColor() { return clHighlight; }
TColor P::DefaultSelectionTextColor() { return clHighlightText; }
TColor P::DefaultSeparatorColor() { return clBtnFace; }
TColor P::DefaultTabColor() { return clBtnFace; }
TColor P::DefaultTabTextColor() { return clBtnText; }
TColor P::DefaultTabsBackgroundColor() { return clWindow; }
TColor P::DefaultRootTabsBackgroundColor() { return clBtnFace; }
TColor P::DefaultTimeGridMajorScaleColor() { return clWhite; }
TColor P::DefaultTimeGridMajorScaleTextColor() { return clBlack; }
TColor P::DefaultTimeGridMinorScaleColor() { return clBtnFace; }
TColor P::DefaultTimeGridMinorScaleTextColor() { return clBtnText; }
TColor P::DefaultTimeGridSelectionBarColor() { return clWhite; }
TColor P::DefaultChartDiagramValueBorderColor() { return clBlack; }
TColor P::DefaultChartDiagramValueCaptionTextColor() { return clBlack; }
TColor P::DefaultChartHistogramAxisColor() { return clBlack; }
TColor P::DefaultChartHistogramGridLineColor() { return RGB(207, 207, 207); }
TColor P::DefaultChartHistogramPlotColor() { return clWhite; }
TColor P::DefaultChartPieDiagramSeriesSiteBorderColor() { return clBtnShadow; }
TColor P::DefaultChartPieDiagramSeriesSiteCaptionColor() { return clSkyBlue; }
TColor P::DefaultChartPieDiagramSeriesSiteCaptionTextColor() { return clNavy; }
TColor P::DefaultChartToolBoxDataLevelInfoBorderColor() { return clBtnShadow; }
TColor P::DefaultChartToolBoxItemSeparatorColor() { return clBtnShadow; }
TColor P::DefaultLayoutViewContentColor() { return DefaultContentColor(); }
TColor P::DefaultLayoutViewContentTextColor() { return DefaultContentTextColor(); }
TColor P::DefaultLayoutViewSelectionTextColor() { return clDefault; }
TColor P::DefaultGridOptionsTreeViewCategoryColor(bool selected) { return selected ? clHighlight : clBtnShadow; }
TColor P::DefaultGridOptionsTreeViewCategoryTextColor(bool selected) {
  return selected ? clHighlightText : clBtnText;
}

// --- protected operations

TColor P::DefaultDateNavigatorHeaderHighlightTextColor() {
  // The fixed blue applies from Windows Vista on; earlier systems get the system's highlight text
  // colour.
  return qmOSWindowsVistaOrLater ? RGB(0, 102, 204) : clHighlightText;
}

// When not transparent, the colour is painted and the bitmap ignored. When transparent, the bitmap
// is painted if it has content; without one nothing is drawn, and what is already on the canvas
// stays visible.
void P::PaintBackgroundArea(TwkCanvas* canvas, const TRect& r, TBitmap* backgroundBitmap, TColor backgroundColor,
                            bool transparent) {
  if (!transparent)
    canvas->FillRect(r, backgroundColor);
  else if (backgroundBitmap && !backgroundBitmap->Empty())
    canvas->FillRect(r, backgroundBitmap);
}

// Draws a triangle pointing down, half as wide as r and centred in it. For 0,0,16,16 the width is
// 8, made 9, the height 5, and the corners are (3,6), (11,6) and (7,10).
void P::DrawDropDownGlyph(TwkCanvas* canvas, const TRect& r, TColor color) {
  Integer w = (r.Right - r.Left) / 2;
  // An odd width gives the triangle a middle column, so that it ends in a single, centred pixel.
  if (w % 2 == 0) ++w;
  // A row is two pixels narrower than the one above it: a width of 9 gives 9, 7, 5, 3 and 1, which
  // makes 5 rows.
  const Integer h = w / 2 + 1;
  const Integer x0 = (r.Left + r.Right - w) / 2;
  // MulDiv rounds to the nearest number where a plain division would cut off: in the example 11 /
  // 2 becomes 6, not 5, which puts the glyph one pixel lower.
  const Integer y0 = MulDiv(r.Top + r.Bottom - h, 1, 2);
  UsePenAndBrush(canvas, color);
  canvas->Polygon({TPoint{x0, y0}, TPoint{x0 + w - 1, y0}, TPoint{x0 + w / 2, y0 + h - 1}});
}

// Paints the background, then the text. The button state and the last flag are ignored in this
// version, so callers have to choose colours that fit the state beforehand.
void P::DrawCellContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkButtonState,
                        TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                        bool showEndEllipsis, const String& text, TFont* font, TColor textColor, TColor bkColor,
                        const TwkDrawBackgroundEvent& onDrawBackground, bool) {
  // The handler may paint the background itself and returns true when it has. Without a handler,
  // or when it returns false, the plain colour is used.
  if (!onDrawBackground || !onDrawBackground(canvas, bounds)) canvas->FillRect(bounds, bkColor);
  if (text.empty()) return;
  // A clear brush keeps the text from painting a box of its own over the background, which may
  // come from the handler. The early return above happens before the brush is touched, so it has
  // nothing to undo.
  canvas->Brush()->SetStyle(bsClear);
  // The colour must be set after Assign, which copies the colour of the given font as well.
  // Without a font the canvas keeps its current one. Font and colour remain changed after the
  // call.
  if (font) canvas->Font()->Assign(font);
  canvas->Font()->SetColor(textColor);
  canvas->DrawTexT(text, textAreaBounds, alignmentHorz, alignmentVert, multiLine, showEndEllipsis);
  canvas->Brush()->SetStyle(bsSolid);
}

void P::DrawFilterSmartTagGlyph(TwkCanvas* canvas, const TRect& r, TwkFilterSmartTagState state,
                                bool isFilterActive) {
  // The box lies on an even offset so that the funnel's steps stay crisp.
  const Integer x = ((r.Left + r.Right - 6) / 2) & ~1;
  // Clearing the lowest bit rounds down to an even number: for Top 0 and Bottom 17 the half is 11
  // / 2 = 5, which becomes 4. The glyph may therefore sit one pixel off the centre.
  const Integer y = ((r.Top + r.Bottom - 6) / 2) & ~1;
  // Points relative to the corner of a 6 x 6 box. The last point repeats the first because a
  // polyline does not close itself.
  static const TPoint kFunnel[] = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 3}, {3, 3}, {3, 5},
                                   {2, 5}, {2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 0}};
  std::vector<TPoint> points;
  for (const TPoint& p : kFunnel) points.push_back(TPoint{x + p.X, y + p.Y});
  canvas->Pen()->SetColor(FilterSmartTagGlyphColor(state, isFilterActive));
  canvas->Polyline(points);
}

// Leaves out just the border, whose width comes from FooterCellBorderSize, so the rectangle
// follows a look that changes that width.
TRect P::FooterCellContentRect(const TRect& bounds) { return InflatedBy(bounds, FooterCellBorderSize()); }
// Adds two pixels of padding inside the border. With a border of 1, a cell of 0,0,40,20 has its
// text in 3,3,37,17.
TRect P::FooterCellTextRect(const TRect& bounds) { return InflatedBy(FooterCellContentRect(bounds), 2); }

// Hot and pressed win over the filter state, so the blue of an active filter shows only while the
// tag is in neither of them.
TColor P::FilterSmartTagGlyphColor(TwkFilterSmartTagState state, bool isFilterActive) {
  switch (state) {
    case fstsHot: return RGB(132, 132, 132);
    case fstsPressed: return RGB(48, 48, 48);
    default: return isFilterActive ? RGB(0, 38, 255) : RGB(144, 144, 144);
  }
}

// Centres a strip of the given thickness in r and keeps r's full length in the other direction.
TRect P::SeparatorRect(const TRect& r, Integer size, bool isVertical) {
  TRect result = r;
  if (isVertical) {
    // The far side is worked out from the near side, so the thickness is exact for odd sizes too:
    // between 0 and 20 a size of 3 gives 9 to 12. A size larger than r is not limited and reaches
    // beyond it.
    result.Left = (r.Left + r.Right) / 2 - size / 2;
    result.Right = result.Left + size;
  } else {
    result.Top = (r.Top + r.Bottom) / 2 - size / 2;
    result.Bottom = result.Top + size;
  }
  return result;
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkCustomLookAndFeelPainter)
