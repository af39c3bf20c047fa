/*
 * Supplies the page control's styles with their sizes, offsets, colours and drawing steps, as
 * virtual answers layered over TwkPCCustomPainter. A style replaces single answers and inherits
 * the rest, so a change in a base reaches its descendants: Flat builds on the tabs painter,
 * Office11 on UltraFlat and through it on ExtraFlat, OneNote on Slanted. Many inline answers call
 * other virtual ones, which makes one override change several results. PainterClass() ties an
 * object to its class record, from which StandardStyle() picks the table column. Apart from the
 * header buttons' rectangle and the slanted styles' cut value, the classes declare no data of
 * their own here.
 */
#pragma once
// The page control's style painters: the standard painter every style
// derives from and the registered styles. Each class answers what is asked
// of the class itself through its class record.

#include <vector>

#include "containers/PC.h"
#include "containers/PCPaintersFactory.h"

namespace containers {

// What a navigator button's glyph is drawn with.
struct TwkPCNavigatorButtonContentParams {
  // No member has an initializer, so a plain local holds indeterminate values until
  // GetNavigatorButtonContentParams fills it; an override has to set all four or call the
  // inherited one first.
  TColor BrushColor;
  TColor PenColor;
  bool Enabled;
  bool LightStyle;
};

// ---------------------------------------------------------------------------
// The standard painter: table-driven tab metrics for the three standard
// styles, the header buttons, the glyphs, tabs painted through a bitmap and
// the two-line 3D page frame.

class TwkPCStandardPainter : public TwkPCCustomPainter {
  // Abstract, because PaintTabBody is pure: a style has to bring at least its own tab body before
  // it can be created.
  QM_CLASS(TwkPCStandardPainter, TwkPCCustomPainter)
 public:
  using TwkPCCustomPainter::TwkPCCustomPainter;
  TwkPCPainterClass PainterClass() const override;

  Integer CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) override;
  // Changes the width in place rather than returning it, so an override with an empty body, as in
  // the slanted painter, leaves the value alone.
  void AdjustTabNormalWidth(Integer& AWidth) override;
  void DrawTabButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) override;
  void DrawTabCloseButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) override;
  // One fixed height for this painter. Flat takes 2 off the height of the tabs painter, while
  // ExtraFlat, UltraFlat and Slanted answer 13, 15 and 17.
  Integer GetHeaderButtonHeight() override { return 20; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) override;
  void GetTabButtonSize(TSize& ASize) override;
  void CalculatePageFrameArea(TRect& ARect) override;
  void GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) override;
  void GetTabImageAloneOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 0; }
  void GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) override;
  // This number also feeds the base GetFrameSideWidths, which uses it for all four sides, and
  // GetMinPageFrameSize. Styles with a one-line frame answer 1.
  Integer GetPageFrameWidth() override { return 2; }
  void GetGoDialogPosition(const TSize& ASize, TPoint& APoint) override;
  Integer GetTabImageTextSpacing(Integer) override { return 6; }
  Integer GetTabMinWidth(Integer AVisibleIndex) override;
  void GetTabsAreaExtraOffsets(Integer& AStart, Integer& AEnd) override { AStart = AEnd = 4; }
  void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  void GetTabsSpacing(Integer& ADW, Integer& ADH) override;
  void CalculateTabsPosition(TwkPCTabsPosition& APosition) override;
  void GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  void PaintDragImageTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  // Besides painting, the answer steers CorrectTabPartOffsets, which moves a pressable tab's
  // content by a pixel depending on it. An override therefore changes layout as well as looks.
  bool IsTabDrawnActive(Integer AVisibleIndex) override;
  void DrawNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButton AButton,
                           TwkPCNavigatorButtonState AState) override;
  void PaintHeaderButtons(kit::TwkCanvas* ACanvas) override;
  void DrawPageFrame(kit::TwkCanvas* ACanvas) override;
  void PaintTabClipped(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void PaintTabs(kit::TwkCanvas* ACanvas) override;
  void InvalidateHeaderButtons() override;
  // The kind of change is ignored and the whole tab is invalidated. The tabs and ExtraFlat
  // painters override this and are given the kind too.
  void TabStateChanged(Integer AVisibleIndex, TwkPCTabChange) override { InvalidateTab(AVisibleIndex); }
  Integer CalculateTabNormalHeight() override;

  virtual void PaintButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState);
  virtual Integer CalculateTabWidth(Integer AVisibleIndex);
  // Fills the glyph's parameters for one button in one state, in the structure that
  // DrawNavigatorButtonGlyph takes.
  virtual void GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState,
                                               TwkPCNavigatorButtonContentParams& AParams);
  virtual void CalculateHeaderButtonsArea(TRect& ARect);
  virtual void CalculateHeaderButtonBounds();
  virtual Integer GetHeaderButtonsAreaWidth();
  virtual void PaintHeaderButton(kit::TwkCanvas* ACanvas, TwkPCCustomHeaderButtonViewInfo* AButton);
  // The same face colour in each state; styles whose buttons change colour when hot or pressed
  // override it, together with GetNavigatorButtonContentColor for the glyph.
  virtual TColor GetNavigatorButtonColor(TwkPCNavigatorButtonState) { return clBtnFace; }
  virtual TColor GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState);
  virtual void GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                                 TwkPCNavigatorButtonState AState);
  virtual Integer GetMinTabHeight();
  virtual Integer GetStyleIndent();
  // A plain number of pixels, not scaled by font or style.
  virtual Integer GetMinTabWidthLimit() { return 42; }
  virtual void CalculatePageFrameRect(TRect& ARect);
  // Room for the frame line on both opposite sides: 2 * 2 = 4 here, and 2 in a style whose frame
  // width is 1, unless it overrides this as the tabs painter does.
  virtual Integer GetMinPageFrameSize() { return 2 * GetPageFrameWidth(); }
  // The index is ignored here, but Slanted answers per tab, so callers should pass the index of
  // the tab they measure. ExtraFlat returns 0 and adds its 12 pixels in AdjustTabNormalWidth.
  virtual Integer GetTabPadding(Integer) { return 12; }
  virtual Integer GetTabImagePartWidth(Integer AVisibleIndex);
  // ExtraFlat and Slanted use this as the minimum tab width, so in those styles a tab can shrink
  // until nothing is left for its text.
  virtual Integer GetTabWidthWithoutText(Integer AVisibleIndex);
  virtual void GetTabsAreaMargins(TRect& AMargins) { AMargins = TRect{}; }
  virtual Integer GetTabTextWidth(Integer AVisibleIndex);
  virtual Integer GetTabContentHeight();
  virtual void DrawTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, const TRect& ARect);
  virtual void DrawTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  virtual void FillButtonBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState);
  // ARect goes in by reference and may come back changed, so a caller that still needs the outer
  // rectangle has to keep a copy.
  virtual void DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState);
  virtual void DrawTabButtonFace(kit::TwkCanvas* ACanvas, TwkPCCustomButtonViewInfo* AButton);
  virtual void DrawPageFrameBorder(kit::TwkCanvas* ACanvas, const TRect& ARect);
  // Left without a body on purpose of the class design: each concrete style draws its own tab, and
  // TwkPCButtonedPainter stays abstract as well because it doesn't define this.
  virtual void PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) = 0;

  // The standard style of the painter's class, which picks the tables' column.
  TwkPCStandardStyle StandardStyle() const { return wkPCStandardStyle(PainterClass()); }
  // Sum of the header buttons' widths and the spacings between them.
  Integer GetHeaderButtonsLength();
  // How much taller the header buttons are than the painter's own.
  Integer GetHeaderHeightExcess();
  // Takes the same arguments as GetNavigatorButtonContentPosition, so a style that wants a centred
  // glyph can simply forward to it, as UltraFlat does.
  void CenterNavigatorGlyph(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                            TwkPCNavigatorButtonState AState);
  TPoint GetNavigatorGlyphOffset3D(TwkPCNavigatorButton AButton);
  // The glyph's box: an arrow's or the cross's.
  TSize GetNavigatorGlyphSize(TwkPCNavigatorButton AButton);
  void DrawNavigatorButtonGlyph(kit::TwkCanvas* ACanvas, TwkPCNavigatorButton AButton, const TPoint& APoint,
                                const TwkPCNavigatorButtonContentParams& AParams);
  // Static, so the result depends on the arguments alone and no painter is needed to draw the
  // frame.
  static void DrawButton3DFrame(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AFlat, bool APressed);
  // Hands out a reference to the painter's own field, so the values seen through it change when
  // the field does. Copy the rectangle to compare it with a later one.
  const TRect& ButtonsRect() const { return FButtonsRect; }
  bool TabsSideways();

 protected:
  void DrawGlyphShape(kit::TwkCanvas* ACanvas, TwkPCNavigatorButton AButton, const TPoint& APoint, bool ALightStyle);
  TRect MainTabGrownRect(Integer AVisibleIndex, const TRect& ARect);

 private:
  // Private, so descendants read it through ButtonsRect(). It starts as an empty rectangle at the
  // origin.
  TRect FButtonsRect{};
};

// ---------------------------------------------------------------------------
// Tabs: classic 3D tabs, natively drawn where visual styles are on.

class TwkPCTabsPainter : public TwkPCStandardPainter {
  // The shape shared with Flat. Its drawing is split into native and classic hooks, and
  // PaintsNatively() tells which kind applies.
  QM_CLASS(TwkPCTabsPainter, TwkPCStandardPainter)
 public:
  using TwkPCStandardPainter::TwkPCStandardPainter;
  TwkPCPainterClass PainterClass() const override;

  void GetTabFullRectOffsets(Integer AVisibleIndex, TRect& AMargins) override;
  void PaintTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void PaintNativeTabSheetBackground(HDC ADC, TObject* ATabSheet) override;
  Integer GetHeaderButtonHeight() override;
  Integer NavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2) override;
  Integer GetHeaderButtonsAreaCrossOffset() override;
  Integer GetHeaderButtonsAreaEndOffset() override;
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) override;
  void GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) override;
  void GetHeaderButtonContentMargins(TRect& AMargins) override;
  void GetPageClientOffsets(TRect& AMargins) override;
  void GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) override;
  void GetTabImageAloneOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  void GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) override;
  kit::TwkCustomLookAndFeelPainter* GetCurrentLookAndFeelPainter() override;
  void GetFrameSideWidths(TRect& AMargins) override;
  TColor GetTabBodyColor(Integer AVisibleIndex) override;
  // Works as a pair with GetTabClipRegionOperation: this gives the shape, the other says how it
  // combines with the clip. Override them together, as Flat does.
  kit::TwkRegion* CreateTabClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  kit::TwkRegionOperation GetTabClipRegionOperation(Integer AVisibleIndex) override;
  void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  void GetTabThemePartAndState(Integer AVisibleIndex, Integer& APart, Integer& AState) override;
  // Room on three sides and none at the bottom.
  void GetTabsContainerMargins(TRect& AMargins) override { AMargins = TRect{2, 2, 2, 0}; }
  void CalculateTabsPosition(TwkPCTabsPosition& APosition) override;
  // Forwards through a virtual call, so a descendant that overrides GetTabContentHorzOffsets
  // changes the offsets of truncated tabs too.
  void GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override {
    GetTabContentHorzOffsets(AVisibleIndex, AStart, AEnd);
  }
  void GetTabRowsThickness(TRect& AMargins) override;
  void InvalidateTab(Integer AVisibleIndex) override;
  // The answer reaches beyond painting: in the base, native painting gives the look-and-feel tab
  // buttons a margin of 1 on each side and makes CorrectTabPartOffsets treat the text as not
  // rotated.
  bool PaintsNatively() override;
  // True whatever the coordinates are, so a caller has to test the tab's rectangle itself. Only
  // the slanted styles refine the answer here, because their figure doesn't fill the rectangle.
  bool IsPointInTab(Integer, Integer, Integer) override { return true; }
  // The page frame belongs to this style and is shown whatever the ShowFrame property says, which
  // is what the base would answer.
  bool IsFrameShown() override { return true; }
  void DrawNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButton AButton,
                           TwkPCNavigatorButtonState AState) override;
  void DrawPageFrame(kit::TwkCanvas* ACanvas) override;
  void PaintTabs(kit::TwkCanvas* ACanvas) override;
  void TabStateChanged(Integer AVisibleIndex, TwkPCTabChange AChange) override;
  bool UsesLookAndFeelTabButtons() override { return true; }
  void PaintPageClientArea(kit::TwkCanvas* ACanvas) override;
  void GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                         TwkPCNavigatorButtonState AState) override;
  // Replaces the standard rule of twice the frame width, so a new frame width in a descendant need
  // not change the minimum size by itself.
  Integer GetMinPageFrameSize() override;
  Integer GetTabContentHeight() override;
  void DrawTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void DrawTabButtonFace(kit::TwkCanvas* ACanvas, TwkPCCustomButtonViewInfo* AButton) override;
  void PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;

  // The hooks with Native in their names serve the themed look. Flat inherits them but answers
  // false to PaintsNatively().
  virtual Integer GetNativeHeaderButtonHeight();
  virtual TRect CalculateTabFocusRect(const TRect& ABounds);
  virtual void DrawNativeTabBackground(HDC ADC, Integer AVisibleIndex, const TRect& ARect);
  virtual void RenderNativeTab(kit::TwkBitmap* ABitmap, Integer AVisibleIndex);
  virtual void FillNativeTabBitmap(kit::TwkBitmap* ABitmap, const TRect& ARect, TwkTabViewInfo* ATabViewInfo);
  virtual Integer GetNativeNavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2);
  // The colours are for the two ends of the tab and come back through the references, so an
  // override must assign both.
  virtual void GetTabCornerColors(Integer AVisibleIndex, TColor& AStartColor, TColor& AEndColor);
  virtual void PaintTabCorners(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  virtual void PaintTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  virtual void PaintNativePage(kit::TwkCanvas* ACanvas);

 protected:
  void DrawNativeNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AFillBackground,
                                 TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState);
  // The full rectangle, for the main tab one pixel longer towards the page.
  TRect PaintedTabRect(Integer AVisibleIndex);
};

// ---------------------------------------------------------------------------
// Flat: the Tabs shape with one-line frames, never native.

class TwkPCFlatPainter : public TwkPCTabsPainter {
  // Inherits layout from the tabs painter and replaces what depends on the frame's thickness:
  // button sizes, borders, clip region and outline.
  QM_CLASS(TwkPCFlatPainter, TwkPCTabsPainter)
 public:
  using TwkPCTabsPainter::TwkPCTabsPainter;
  TwkPCPainterClass PainterClass() const override;

  void GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                         TwkPCNavigatorButtonState AState) override;
  // The qualified call takes the tabs painter's height and drops 2 pixels, so a change there
  // carries over: 20 would give 18. The button width below is derived in the same way.
  Integer GetHeaderButtonHeight() override { return TwkPCTabsPainter::GetHeaderButtonHeight() - 2; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) override {
    return TwkPCTabsPainter::GetNavigatorButtonWidth(AButton) - 2;
  }
  Integer GetPageFrameWidth() override { return 1; }
  kit::TwkCustomLookAndFeelPainter* GetCurrentLookAndFeelPainter() override;
  kit::TwkRegion* CreateTabClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  // Intersecting confines painting to the region that CreateTabClipRegion returns, for every tab
  // index.
  kit::TwkRegionOperation GetTabClipRegionOperation(Integer) override { return kit::rgoIntersect; }
  // Pins the classic path even where the tabs painter would paint natively. In the base this also
  // removes the one-pixel margins of the look-and-feel tab buttons and lets the view info's text
  // angle count.
  bool PaintsNatively() override { return false; }
  bool IsFrameShown() override { return true; }
  void DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) override;
  void DrawPageFrameBorder(kit::TwkCanvas* ACanvas, const TRect& ARect) override;
  void PaintTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
};

// ---------------------------------------------------------------------------
// Buttons and FlatButtons: tabs as push buttons, the active one pressed in.

class TwkPCButtonedPainter : public TwkPCStandardPainter {
  // Holds what the two button styles have in common. It has neither a PainterClass nor a
  // PaintTabBody of its own, so it can't be created, and a new descendant must define both to work
  // as a style.
  QM_CLASS(TwkPCButtonedPainter, TwkPCStandardPainter)
 public:
  using TwkPCStandardPainter::TwkPCStandardPainter;

  void PaintTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  Integer GetHeaderButtonsAreaCrossOffset() override;
  Integer GetHeaderButtonsAreaEndOffset() override;
  void GetTabImageAloneOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  kit::TwkCustomLookAndFeelPainter* GetCurrentLookAndFeelPainter() override;
  TColor GetTabBodyColor(Integer AVisibleIndex) override;
  void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  // The same offsets whether or not the text is cut short; being a virtual call, it follows an
  // override in a descendant.
  void GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override {
    GetTabContentHorzOffsets(AVisibleIndex, AStart, AEnd);
  }
  void GetTabsContainerMargins(TRect& AMargins) override { AMargins = TRect{2, 2, 2, 0}; }
  void GetTabRowsThickness(TRect& AMargins) override;
  // Decides which tabs look pressed in. Keep it in step with ShiftActiveContent, since the base
  // also moves the content across the row by this answer.
  bool IsTabDrawnActive(Integer AVisibleIndex) override;
  bool UsesLookAndFeelTabButtons() override { return true; }
  void GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                         TwkPCNavigatorButtonState AState) override;

  // A pressed button's content moves by a pixel.
  void ShiftActiveContent(Integer AVisibleIndex, Integer& AStart, Integer& AEnd);
};

// Narrows the shared button behaviour by its own rule for which tab looks pressed, on top of its
// own tab body.
class TwkPCButtonsPainter : public TwkPCButtonedPainter {
  QM_CLASS(TwkPCButtonsPainter, TwkPCButtonedPainter)
 public:
  using TwkPCButtonedPainter::TwkPCButtonedPainter;
  TwkPCPainterClass PainterClass() const override;
  bool IsTabDrawnActive(Integer AVisibleIndex) override;
  void PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
};

// Keeps the inherited rule for pressed tabs but replaces PaintTabClipped as well as the body, and
// has a separator to draw beside the buttons.
class TwkPCFlatButtonsPainter : public TwkPCButtonedPainter {
  QM_CLASS(TwkPCFlatButtonsPainter, TwkPCButtonedPainter)
 public:
  using TwkPCButtonedPainter::TwkPCButtonedPainter;
  TwkPCPainterClass PainterClass() const override;
  void PaintTabClipped(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;

 private:
  void DrawTabSeparator(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
};

// ---------------------------------------------------------------------------
// ExtraFlat and UltraFlat: flat cells on a band per row, the page framed
// by one line open towards the tabs.

class TwkPCExtraFlatPainter : public TwkPCStandardPainter {
  // The base of the flat family. Row bands, separators, tab edges and the gap to the page are
  // separate virtual steps, so UltraFlat and Office11 can swap colours and widths without
  // repeating the layout.
  QM_CLASS(TwkPCExtraFlatPainter, TwkPCStandardPainter)
 public:
  using TwkPCStandardPainter::TwkPCStandardPainter;
  TwkPCPainterClass PainterClass() const override;

  void GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState,
                                       TwkPCNavigatorButtonContentParams& AParams) override;
  Integer CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) override;
  // Adds fixed room in place, so a width of 60 becomes 72. GetTabPadding returns 0 in this style;
  // raising it as well would add room in a second place.
  void AdjustTabNormalWidth(Integer& AWidth) override { AWidth += 12; }
  void GetTabFullRectOffsets(Integer AVisibleIndex, TRect& AMargins) override;
  TColor GetNavigatorButtonColor(TwkPCNavigatorButtonState AState) override;
  TColor GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) override;
  void GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                         TwkPCNavigatorButtonState AState) override;
  Integer GetHeaderButtonHeight() override { return 13; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton) override { return 13; }
  Integer NavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2) override;
  Integer GetHeaderButtonsAreaCrossOffset() override { return 6; }
  Integer GetHeaderButtonsAreaEndOffset() override;
  void GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) override;
  // Ignores the control's own colour that the base returns. The base Paint() fills the whole
  // control with this, so it shows wherever nothing else is drawn.
  TColor GetBackgroundColor() override { return clBtnFace; }
  void GetPageClientOffsets(TRect& AMargins) override;
  TColor GetDefaultPageColor() override;
  Integer GetMinTabHeight() override { return 17; }
  Integer GetStyleIndent() override { return 2; }
  void GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) override;
  void GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) override;
  // With the inherited side widths this makes the frame one pixel on each side, and the minimum
  // frame size 2 * 1 = 2.
  Integer GetPageFrameWidth() override { return 1; }
  Integer GetTabMinWidth(Integer AVisibleIndex) override { return GetTabWidthWithoutText(AVisibleIndex); }
  Integer CalculateTabNormalHeight() override;
  TColor GetTabBodyColor(Integer AVisibleIndex) override;
  void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  // Truncated tabs take their offsets from the virtual method above, so one override serves both
  // cases.
  void GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override {
    GetTabContentHorzOffsets(AVisibleIndex, AStart, AEnd);
  }
  Integer GetTabPadding(Integer) override { return 0; }
  // The image area plus 4 pixels, the same for each tab because the index isn't used.
  Integer GetTabImagePartWidth(Integer) override { return GetTabImageAreaWidth() + 4; }
  void GetTabsSpacing(Integer& ADW, Integer& ADH) override;
  void CalculateTabsPosition(TwkPCTabsPosition& APosition) override;
  // Takes 3 off the standard text width, so 50 becomes 47. GetTabContentHeight drops 3 too, and
  // both follow later changes of the standard measures.
  Integer GetTabTextWidth(Integer AVisibleIndex) override { return TwkPCStandardPainter::GetTabTextWidth(AVisibleIndex) - 3; }
  Integer GetTabContentHeight() override { return TwkPCStandardPainter::GetTabContentHeight() - 3; }
  void GetTabRowsThickness(TRect& AMargins) override;
  bool PaintTabsBeforePage() override { return false; }
  // True without looking at the canvas, so this style never skips the tabs area.
  bool HasTabsAreaToPaint(kit::TwkCanvas*) override { return true; }
  void DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) override;
  void PaintPageClientArea(kit::TwkCanvas* ACanvas) override;
  void DrawPageFrame(kit::TwkCanvas* ACanvas) override;
  void PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void PaintTabs(kit::TwkCanvas* ACanvas) override;
  void TabStateChanged(Integer AVisibleIndex, TwkPCTabChange AChange) override;
  void PaintTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;

  // The layout and the drawing of separators have to agree on this width. Office11 lowers it to 1
  // and brings its own PaintRowSeparator.
  virtual Integer GetRowSeparatorWidth() { return 3; }
  virtual void CalculateFocusRect(Integer AVisibleIndex, TRect& ARect);
  // How far the line between tabs stops short of the tab's two ends; both values must be assigned,
  // since they carry nothing in.
  virtual void GetTabSeparatorInsets(Integer& AStart, Integer& AEnd) { AStart = AEnd = 2; }
  virtual void PaintTabFace(kit::TwkCanvas* ACanvas, TRect& ARect, Integer AVisibleIndex);
  // A last correction of the page's client offsets, made in place. Office11 overrides it with an
  // empty body, which leaves them as they are.
  virtual void AdjustPageClientOffsets(TRect& AOffsets);
  virtual TColor GetMainTabColor();
  virtual void CalculateTabsPageGapRect(TRect& ARect);
  // AForRow selects between two rectangles for the same tab index, so check the flag and not just
  // the index when calling it.
  virtual void CalculateRowRect(Integer AVisibleIndex, bool AForRow, TRect& ARect);
  virtual Integer GetTabSeparatorWidth() { return 1; }
  virtual TColor GetInactiveTabColor();
  // False here and in UltraFlat; Office11 ties the answer to the ShowFrame property through
  // IsFrameShown().
  virtual bool IsPageFramed() { return false; }
  // ARect comes back without the sides that were drawn, so what is painted next should use the
  // changed rectangle to stay inside the edges.
  virtual void PaintMainTabEdges(kit::TwkCanvas* ACanvas, TRect& ARect);
  virtual void PaintTabSeparator(kit::TwkCanvas* ACanvas, const TRect& ARect);
  virtual void PaintRowSeparator(kit::TwkCanvas* ACanvas, TRect& ARect, Integer ARow);

  // One-pixel lines on the sides (0 left, 1 top, 2 right, 3 bottom) in
  // order, each taking its side off ARect; with AClipOut the ring drawn
  // leaves the clip.
  static void DrawFrameSides(kit::TwkCanvas* ACanvas, TRect& ARect, const Integer* ASides, const TColor* AColors,
                             Integer ACount, bool AClipOut);
  // The light colour comes first here, while DrawMainTabEdgeLines takes the dark one first. Both
  // are plain TColor values, so the compiler won't notice an exchange.
  void DrawPageFrameLines(kit::TwkCanvas* ACanvas, TColor ALightColor, TColor ADarkColor);
  void DrawMainTabEdgeLines(kit::TwkCanvas* ACanvas, TRect& ARect, TColor ADarkColor, TColor ALightColor);
  // AColors is a bare pointer with no count beside it; the caller has to supply as many colours as
  // are read.
  void DrawRowSeparatorLines(kit::TwkCanvas* ACanvas, TRect& ARect, const TColor* AColors);
  bool IsRowNextToPage(Integer ARow);

 protected:
  void FillTabsPageGap(kit::TwkCanvas* ACanvas);
  TRect CalculateRowBandRect(Integer AFirstVisibleIndex);
};

class TwkPCUltraFlatPainter : public TwkPCExtraFlatPainter {
  // Keeps the ExtraFlat layout and draws its edges in one colour instead of a light and dark pair.
  QM_CLASS(TwkPCUltraFlatPainter, TwkPCExtraFlatPainter)
 public:
  using TwkPCExtraFlatPainter::TwkPCExtraFlatPainter;
  TwkPCPainterClass PainterClass() const override;

  void GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState,
                                       TwkPCNavigatorButtonContentParams& AParams) override;
  TColor GetNavigatorButtonColor(TwkPCNavigatorButtonState AState) override;
  void GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                         TwkPCNavigatorButtonState AState) override {
    CenterNavigatorGlyph(ARect, AButton, APoint, AState);
  }
  Integer GetHeaderButtonHeight() override { return 15; }
  // The close button is set apart by 3 pixels on whichever side it meets another button; other
  // neighbours stay 1 apart.
  Integer NavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2) override {
    return AButton1 == nbClose || AButton2 == nbClose ? 3 : 1;
  }
  Integer GetHeaderButtonsAreaCrossOffset() override { return 3; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) override;
  void CalculateFocusRect(Integer AVisibleIndex, TRect& ARect) override;
  void DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) override;
  // The same colour is passed twice, so light and dark sides look alike and the frame is a plain
  // line.
  void DrawPageFrame(kit::TwkCanvas* ACanvas) override { DrawPageFrameLines(ACanvas, clBtnShadow, clBtnShadow); }
  // Black for both shades, which gives the main tab a uniform edge. ARect still loses the sides
  // drawn.
  void PaintMainTabEdges(kit::TwkCanvas* ACanvas, TRect& ARect) override {
    DrawMainTabEdgeLines(ACanvas, ARect, clBlack, clBlack);
  }
  void PaintRowSeparator(kit::TwkCanvas* ACanvas, TRect& ARect, Integer ARow) override;
};

// ---------------------------------------------------------------------------
// Office11: the ultra-flat layout in the Office 2003 colours, with
// gradients where the options ask for them.

class TwkPCOffice11Painter : public TwkPCUltraFlatPainter {
  // Three levels of overrides meet here: an answer not given below comes from UltraFlat, then
  // ExtraFlat, then the standard painter.
  QM_CLASS(TwkPCOffice11Painter, TwkPCUltraFlatPainter)
 public:
  using TwkPCUltraFlatPainter::TwkPCUltraFlatPainter;
  TwkPCPainterClass PainterClass() const override;

  kit::TwkCustomLookAndFeelPainter* GetCurrentLookAndFeelPainter() override;
  bool UsesLookAndFeelTabButtons() override { return true; }
  // The base Paint() fills the control with this colour, so gaps between the areas drawn later
  // look like border lines. An override of GetBorderColor() changes them as well.
  TColor GetBackgroundColor() override { return GetBorderColor(); }
  void PaintPageBackground(kit::TwkCanvas* ACanvas) override;
  TColor GetDefaultPageColor() override;
  TColor GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) override;
  void GetPageClientOffsets(TRect& AMargins) override;
  void CalculateFocusRect(Integer AVisibleIndex, TRect& ARect) override;
  TColor GetMainTabColor() override;
  void CalculateTabsPageGapRect(TRect& ARect) override;
  TColor GetTabBodyColor(Integer AVisibleIndex) override;
  void GetTabSeparatorInsets(Integer& AStart, Integer& AEnd) override;
  // Twice the ExtraFlat width, to be kept in step with PaintTabSeparator, which is overridden
  // below.
  Integer GetTabSeparatorWidth() override { return 2; }
  Integer GetRowSeparatorWidth() override { return 1; }
  bool IsTabTransparent(Integer AVisibleIndex) override;
  // A gradient spreads over the client area, so a new size changes pixels already drawn; with a
  // plain fill the old ones stay valid.
  bool NeedsRedrawOnResize() override { return UsesGradientClientArea(); }
  // IsFrameShown() isn't overridden in this family, so the answer follows the ShowFrame property.
  bool IsPageFramed() override { return IsFrameShown(); }
  void FillButtonBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) override;
  void DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) override;
  void PaintPageClientArea(kit::TwkCanvas* ACanvas) override;
  void DrawPageFrame(kit::TwkCanvas* ACanvas) override;
  // Both shades are the border colour, so the main tab's edge matches the background and frame
  // gaps.
  void PaintMainTabEdges(kit::TwkCanvas* ACanvas, TRect& ARect) override {
    DrawMainTabEdgeLines(ACanvas, ARect, GetBorderColor(), GetBorderColor());
  }
  void PaintTabSeparator(kit::TwkCanvas* ACanvas, const TRect& ARect) override;
  void PaintRowSeparator(kit::TwkCanvas* ACanvas, TRect& ARect, Integer ARow) override;
  void PaintTabFace(kit::TwkCanvas* ACanvas, TRect& ARect, Integer AVisibleIndex) override;
  // Empty on purpose of the layout: GetPageClientOffsets is overridden too, and the ExtraFlat
  // correction isn't applied on top of it.
  void AdjustPageClientOffsets(TRect&) override {}
  void FillTabBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex, TColor AColor) override;
  void DrawTabOnBitmap(TBitmap* ABitmap, const TPoint& AOffset, Integer AVisibleIndex) override;

  // The single source for the background and the main tab's edges; override this rather than each
  // user to keep them alike.
  virtual TColor GetBorderColor();

  bool UsesGradient();
  bool UsesGradientClientArea();
  // The pair of a tab (-1: a row band), blended to one colour without
  // gradients and exchanged when reversed.
  void GetTabGradientColors(Integer AVisibleIndex, bool AReverse, TColor& AColor1, TColor& AColor2);
  // The colours depend on AVisibleIndex, where -1 stands for a row band instead of a tab. AReverse
  // exchanges the pair and AHorizontal gives the direction.
  void FillTabBackgroundRect(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AReverse, bool AHorizontal,
                             Integer AVisibleIndex);
  // Without a page frame and with rows beyond the page, a line on its far
  // side.
  bool HasFrameGapLine();

 private:
  void DrawColoredTab(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex);
  void DrawFrameGapLine(kit::TwkCanvas* ACanvas);
  TRect TabRowRect(Integer AVisibleIndex);
};

// ---------------------------------------------------------------------------
// Slanted: tabs with slanted sides or cut corners, overlapping by their
// slants, each a polygon region filled with a gradient.

// The direction of an edge of a tab figure.
enum TwkPCLinePosition : uint8_t { lpL, lpLT, lpT, lpRT, lpR, lpRB, lpB, lpLB };

// A tab's outline, built for a tab on top: its points and the direction of
// the edge from each point to the next.
struct TwkPCTabFigure {
  // Both vectors go by the same index. For points (0,20), (10,0) and (50,0), Edges[1] describes
  // the line from (10,0) to (50,0). Adding or removing a point means changing both vectors.
  std::vector<TPoint> Points;
  std::vector<TwkPCLinePosition> Edges;
};

class TwkPCSlantedPainter : public TwkPCStandardPainter {
  // The tab's shape is more than its rectangle here, so hit testing, clipping, filling and outline
  // all have to work from the same figure. The cut value determines the slants.
  QM_CLASS(TwkPCSlantedPainter, TwkPCStandardPainter)
 public:
  using TwkPCStandardPainter::TwkPCStandardPainter;
  TwkPCPainterClass PainterClass() const override;

  bool UsesPageColorForTabs() override { return true; }
  void GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState,
                                       TwkPCNavigatorButtonContentParams& AParams) override;
  Integer CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) override;
  // Leaves the calculated width untouched, unlike ExtraFlat, which adds 12 at this step.
  void AdjustTabNormalWidth(Integer&) override {}
  TColor GetNavigatorButtonColor(TwkPCNavigatorButtonState AState) override;
  TColor GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) override;
  Integer GetHeaderButtonHeight() override { return 17; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) override;
  Integer NavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2) override {
    return AButton1 == nbClose || AButton2 == nbClose ? 3 : 1;
  }
  Integer GetHeaderButtonsAreaExtraWidth() override { return 1; }
  Integer GetHeaderButtonsAreaCrossOffset() override;
  Integer GetHeaderButtonsAreaEndOffset() override;
  TColor GetPageColor() override;
  // A fixed size for buttons inside tabs. With the base offsets of 4 and 0, GetTabWidthForButton
  // gives 4 + 14 + 0 = 18.
  void GetTabButtonSize(TSize& ASize) override { ASize = TSize{14, 15}; }
  void GetPageDisplayRect(TRect& ARect) override;
  void GetPageClientOffsets(TRect& AMargins) override;
  // No floor on the height, so the content alone decides it.
  Integer GetMinTabHeight() override { return 0; }
  void GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) override;
  void GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) override;
  Integer GetPageFrameWidth() override { return 1; }
  Integer GetTabImageTextSpacing(Integer) override { return 3; }
  // The text may disappear completely when space is short, but the image and padding keep their
  // room.
  Integer GetTabMinWidth(Integer AVisibleIndex) override { return GetTabWidthWithoutText(AVisibleIndex); }
  TColor GetTabBodyColor(Integer AVisibleIndex) override;
  kit::TwkRegion* CreateTabClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  void GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override {
    GetTabContentHorzOffsets(AVisibleIndex, AStart, AEnd);
  }
  void GetTabsContainerMargins(TRect& AMargins) override;
  void GetTabsSpacing(Integer& ADW, Integer& ADH) override;
  void GetTabsAreaMargins(TRect& AMargins) override;
  void PrepareCalculation() override;
  // Points in the corners cut away by a slant lie within the rectangle but outside the figure, so
  // the tab is needed to decide, not the coordinates alone.
  bool IsPointInTab(Integer AVisibleIndex, Integer X, Integer Y) override;
  // False for the main tab as well; this style marks it by its join with the page and its colours,
  // not by a pressed look.
  bool IsTabDrawnActive(Integer) override { return false; }
  void DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) override;
  void DrawPageFrame(kit::TwkCanvas* ACanvas) override;
  void PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  void PaintTabs(kit::TwkCanvas* ACanvas) override;
  void DrawTabOnBitmap(TBitmap* ABitmap, const TPoint& AOffset, Integer AVisibleIndex) override;
  void FillTabBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex, TColor AColor) override;
  Integer GetTabPadding(Integer AVisibleIndex) override;
  // Uses the area's width and ignores the index; an override of GetTabImageAreaSize() is enough to
  // change it.
  Integer GetTabImagePartWidth(Integer) override { return GetTabImageAreaSize().cx; }
  Integer GetTabWidthWithoutText(Integer AVisibleIndex) override;
  Integer GetTabTextWidth(Integer AVisibleIndex) override;
  Integer GetTabContentHeight() override;

  // Asked per tab, since the answer may depend on the tab's place in the row; OneNote has its own
  // rule.
  virtual bool HasSlantTowardsRow(Integer AVisibleIndex);
  virtual bool HighlightsHotMainTab() { return false; }
  virtual void FillTabGradient(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AReverse, bool AHorizontal,
                               Integer AVisibleIndex);
  virtual void PaintMainTabJoin(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);
  // Has the name of an Office11 method but other parameters: no reverse flag, and the colours come
  // back as start and end.
  virtual void GetTabGradientColors(Integer AVisibleIndex, TColor& AStart, TColor& AEnd);
  virtual Integer GetMinTabShapeWidth();
  virtual TColor GetOutlineColor() { return clBtnShadow; }
  // A set, so either side, both or none may be slanted. OneNote answers with the left side alone.
  virtual TwkTabSlantPositions GetSlantSides();
  virtual TSize GetTabImageAreaSize();
  virtual Integer GetTabHeightExtra() { return 0; }
  // Calculates the value afresh, while CutValue() returns the stored one. Code that runs during
  // layout should read the stored value, so all tabs share the same slant.
  virtual Integer CalculateCutValue();
  // A new region of the tab's figure, the outline left out when AInterior.
  virtual kit::TwkRegion* CreateTabRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, bool AInterior);
  virtual void DrawTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, const TRect& ARect);
  virtual void PaintTabHighlightStrip(kit::TwkCanvas* ACanvas, Integer AVisibleIndex);

  // Valid once the stored value has been set for the current layout; after a change of font or tab
  // height it has to be renewed before tab widths are asked for.
  Integer CutValue() const { return FCutValue; }
  Integer GetSlantContentOffset();
  // Returned by value, so the caller may turn or move the points to the real tab position without
  // affecting other callers.
  TwkPCTabFigure BuildTabFigure(Integer AVisibleIndex);
  TRect CalculateMainTabJoinRect(Integer AVisibleIndex);

 protected:
  // Whether the side counts as slanted in the tab's figure.
  bool IsSideSlantedHere(TwkTabSlantPosition ASide);
  void DrawRowBaseLine(kit::TwkCanvas* ACanvas, Integer AFirst, Integer ALast, bool AOuter, bool AEdge);

 private:
  // Starts at 0, and until it is set the slants count as having no width; OneNote's minimum shape
  // width would then be just 0 + 4 = 4.
  Integer FCutValue = 0;
};

// ---------------------------------------------------------------------------
// OneNote: notebook tabs whose long left slant runs under the neighbour,
// outlined in the colours of the Office 2003 scheme.

class TwkPCOneNotePainter : public TwkPCSlantedPainter {
  // Replaces the symmetric shape rules with one slant on the left, so the container margins,
  // spacing and content offsets are overridden along with the figure.
  QM_CLASS(TwkPCOneNotePainter, TwkPCSlantedPainter)
 public:
  using TwkPCSlantedPainter::TwkPCSlantedPainter;
  TwkPCPainterClass PainterClass() const override;

  bool HighlightsHotMainTab() override { return true; }
  bool HasSlantTowardsRow(Integer AVisibleIndex) override;
  void PaintMainTabJoin(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) override;
  Integer GetHeaderButtonsAreaCrossOffset() override;
  // The base content offsets take Top from here and Bottom less one, giving 3 and 1 - 1 = 0 for a
  // real tab. Text starts one pixel lower than the image, as the next method shows.
  void GetTabImageMargins(Integer, TRect& AMargins) override { AMargins = TRect{0, 3, 0, 1}; }
  void GetTabTextMargins(Integer, TRect& AMargins) override { AMargins = TRect{0, 4, 0, 1}; }
  TColor GetOutlineColor() override;
  // Reads the stored cut value, so it depends on that being up to date. With a cut of 22 the
  // narrowest shape is 26.
  Integer GetMinTabShapeWidth() override { return CutValue() + 4; }
  TwkTabSlantPositions GetSlantSides() override { return TwkTabSlantPositions{spLeft}; }
  void GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) override;
  void GetTabsContainerMargins(TRect& AMargins) override;
  void GetTabsSpacing(Integer& ADW, Integer& ADH) override;
  void GetTabsAreaMargins(TRect& AMargins) override;
  // The slant grows with the tab: a normal height of 20 gives a cut of 22. The height is
  // calculated anew here, so it must not depend on the cut value itself.
  Integer CalculateCutValue() override { return CalculateTabNormalHeight() + 2; }
  kit::TwkRegion* CreateTabRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, bool AInterior) override;
  void DrawTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, const TRect& ARect) override;
  // Empty, so no strip is drawn even though the slanted painting may ask for one.
  void PaintTabHighlightStrip(kit::TwkCanvas*, Integer) override {}

 private:
  // The body colour of the tab under the point, or the control's colour.
  TColor ColorUnder(const TPoint& APoint);
};

// The six OneNote colours of the current Office 2003 scheme (0 none, 1
// blue, 2 olive, 3 silver), loaded at the unit's start and on every
// palette change.
void LoadOneNoteTabColors();
// ANumber picks one of the loaded colours, not a scheme. The result is meaningful after
// LoadOneNoteTabColors() has run, and it changes with the palette, so don't keep it.
TColor wkPCOneNoteTabColor(Integer ANumber);

// ---------------------------------------------------------------------------
// The classes' records, in the order the unit registers them.

extern const TwkPCPainterClassRecord wkPCStandardPainterClass;
extern const TwkPCPainterClassRecord wkPCTabsPainterClass;
// A record for a class that can't be created itself; it stands for the common base of the two
// button styles.
extern const TwkPCPainterClassRecord wkPCButtonedPainterClass;
extern const TwkPCPainterClassRecord wkPCButtonsPainterClass;
extern const TwkPCPainterClassRecord wkPCFlatButtonsPainterClass;
extern const TwkPCPainterClassRecord wkPCExtraFlatPainterClass;
extern const TwkPCPainterClassRecord wkPCUltraFlatPainterClass;
extern const TwkPCPainterClassRecord wkPCOffice11PainterClass;
extern const TwkPCPainterClassRecord wkPCSlantedPainterClass;
extern const TwkPCPainterClassRecord wkPCOneNotePainterClass;
// Stands last although the class derives from the tabs painter declared near the top. The order is
// that of registration, so don't sort these by inheritance.
extern const TwkPCPainterClassRecord wkPCFlatPainterClass;

// ---------------------------------------------------------------------------
// Colours shared by the styles

// clBtnFace lightened by 20 in each channel (255 from 236 on), taken once
// when the unit starts.
TColor wkPCLightButtonFaceColor();
// Calculates the colour from the current button face: a channel of 200 becomes 220, and 240 stops
// at 255. The function above hands out the value stored at the start.
TColor CalculateLightButtonFaceColor();
// Returns the three parts through the references, in the order HSBToColor takes them, so they can
// be altered and passed straight on.
void ColorToHSB(TColor AColor, long double& AHue, long double& ASaturation, long double& ABrightness);
TColor HSBToColor(long double AHue, long double ASaturation, long double ABrightness);
TColor LightenColor(TColor AColor, Integer APercent);

// Has to run before a painter asks for the light button face or a OneNote colour, since both are
// stored values and not calculated on request.
void InitializePCPaintersUnit();
void FinalizePCPaintersUnit();

}  // namespace containers
