#pragma once
// The base painter of the bars: every bar control, menu and item control
// asks it for its metrics and hands it its drawing. It holds no state, so a
// painter class answers through any of its objects, and the concrete paint
// styles derive from it and override what their look changes; what this
// class does is where every style starts from.
//
// Here: the class, its draw-parameter record, item backgrounds, glyphs in
// their states and item text with its colours.

#include "bars/BarRoutines.h"
#include "bars/Forward.h"
#include "kit/core/CoreClasses.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinTypes.h"

class TBitmap;
class TCustomImageList;

namespace kit {
class TwkCanvas;
class TwkCustomLookAndFeelPainter;
}  // namespace kit

namespace bars {

// How large an item control shows itself.
enum TqmBarItemControlViewSize : uint8_t { cvsSmall, cvsMedium, cvsLarge };
// Where an item control is painted: a horizontal toolbar, a menu or a
// vertical toolbar.
enum TqmBarPaintType : uint8_t { ptHorz, ptMenu, ptVert };
enum TqmBarItemControlPart : uint8_t { cpIcon, cpText };
// The side a large item's glyph moves to when the item shows text too.
enum TqmBarGlyphLayout : uint8_t { glLeft, glRight, glTop, glBottom };

}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarItemControlPart> {
  static constexpr int Count = 2;
};

namespace bars {

using TqmBarItemControlViewStructure = TSet<TqmBarItemControlPart>;

// An item control's drawing state, filled by the control before it calls
// the painter.
struct TqmBarItemControlDrawParams {
  TqmBarItemControl* FBarItemControl = nullptr;  // borrowed: the control that draws
  kit::TwkCanvas* Canvas = nullptr;              // borrowed
  TqmBarItemControlViewSize FViewSize = cvsSmall;
  String Caption;
  String Description;
  Word ShortCut = 0;  // as the class library codes shortcuts
  TqmBarPaintType PaintType = ptHorz;
  TqmBarItemControlViewStructure ViewStructure{cpIcon};
  bool Enabled = true;
  bool DrawSelected = false;
  bool IsDropDown = false;
  bool IsCustomizing = false;
  TSize DefaultButtonSize{};
};

struct TqmBarButtonLikeControlDrawParams : TqmBarItemControlDrawParams {
  Integer ArrowSize = 0;
  bool ButtonGroup = false;
  bool Downed = false;
  bool DrawDowned = false;
  bool DropDownEnabled = true;
  bool DroppedDownFlat = false;
  bool GrayScale = false;
  bool IsFlatText = false;
  bool IsLowered = false;
  bool IsMenuItem = false;
  bool IsTextSelected = false;
  bool SplitDropDown = false;
};

// The alignment of item text along its rectangle.
enum class TqmBarTextAlignment : uint8_t { Left, Center, Right };

// Everything small-glyph geometry depends on, gathered by the item control:
// its image size, where it is painted and how the manager scales glyphs.
struct TqmBarSmallGlyphGeometry {
  TSize ImageSize{};  // what the item control gives for its view size
  TqmBarPaintType PaintType = ptHorz;
  bool Centered = false;
  TSize DefaultButtonSize{};
  // In menus: the bar control's ratio when the manager stretches glyphs,
  // 0 when it does not.
  double StretchRatio = 0;
  // On toolbars with large icons: the large image list's image size when
  // the manager takes large images for large icons and has such a list,
  // else, when it takes them and the control has a large glyph, the image
  // size as it is; otherwise the image grows to twice its size.
  enum class TLargeIcons : uint8_t { None, ListImageSize, OwnLargeGlyph, Doubled } LargeIcons = TLargeIcons::None;
  TSize LargeListImageSize{};
  bool Downed = false;
  bool DrawDowned = false;
};

// What a glyph is drawn from: a bitmap of its own, else an image list's
// image; neither means the glyph is empty.
struct TqmBarGlyphSource {
  TBitmap* Glyph = nullptr;            // borrowed
  TCustomImageList* Images = nullptr;  // borrowed
  Integer ImageIndex = -1;
  bool Empty() const;
};

// The state a glyph is drawn in, gathered by the item control.
struct TqmBarGlyphDrawState {
  bool Enabled = true;
  bool Selected = false;
  bool Downed = false;
  bool DrawDowned = false;
  bool GrayScale = false;
  bool InMenu = false;
  // A menu item shown among the items that are not recently used.
  bool NonRecent = false;
  // The item control has a background brush of its own.
  bool OwnBackgroundBrush = false;
  // The bar control has a background image behind the item.
  bool DockHasBackground = false;
};

// The manager's image options that glyph drawing follows.
struct TqmBarGlyphImageOptions {
  bool UseLeftBottomPixelAsTransparent = true;
  bool SmoothGlyphs = false;
  bool MakeDisabledImagesFaded = false;
  TColor ImageListBkColor = clDefault;
  // The manager's glyph size, which an empty glyph is measured by.
  Integer GlyphSize = 16;
  // The bar control's font is 16 points or more: the check mark doubles.
  bool LargeFont = false;
};

class TqmBarPainter : public kit::TwkIUnknownObject {
  QM_CLASS(TqmBarPainter, kit::TwkIUnknownObject)
 public:
  // The argument is for painters that need one; the base ignores it.
  explicit TqmBarPainter(NativeInt AData = 0);
  ~TqmBarPainter() override;

  // -------------------------------------------------------------------------
  // Item backgrounds

  // With AOpaque the brush fills the rectangle; otherwise the bar control
  // paints its background there, with the brush where it has no image.
  virtual void DrawBackground(TCustomqmBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                              bool AOpaque) const;
  // Only the rectangle's 1-pixel frame, painted as DrawBackground paints.
  virtual void DrawBackgroundFrameRect(TCustomqmBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                       bool AOpaque) const;
  // Fills the rectangle with the system button-shadow brush.
  virtual void DrawDisabledShadowRect(TqmBarItemControl* ABarItemControl, HDC DC, const TRect& R) const;
  // A sunken outer edge on all sides; the rectangle shrinks by 1.
  virtual void DrawLowered(HDC DC, TRect& R) const;
  // Enabled: the button face when the face is white and the item is drawn
  // selected, else the button text; disabled: the disabled shadow.
  virtual void FillGlyphAreaByState(const TqmBarItemControlDrawParams& ADrawParams, const TRect& ARect) const;

  // -------------------------------------------------------------------------
  // Glyphs

  virtual void DrawGlyphFrame(TqmBarItemControl* ABarItemControl, HDC ADC, const TRect& ARect, bool ASelected,
                              bool ADowned, bool ADrawDowned) const;
  // The check mark of a down menu item without a glyph, 9 by 7 pixels (18
  // by 14 for large fonts) centred in the rectangle.
  virtual void DrawCheckMarkGlyph(HDC ADC, const TRect& ARect, bool ALarge, TColor AColor) const;
  // What an empty glyph shows: the check mark of a down item in a menu.
  virtual void DrawEmptyGlyphCheckMark(HDC ADC, const TRect& ARect, const TqmBarGlyphDrawState& AState,
                                       const TqmBarGlyphImageOptions& AOptions) const;
  // The background, the glyph (or an empty glyph's check mark) and the
  // frame of one item's glyph area.
  virtual void DrawGlyphAndBkgnd(TCustomqmBarControl* ABarControl, HDC ADC, const TRect& ADrawRect,
                                 const TRect& AGlyphRect, HBRUSH ABrush, const TqmBarGlyphSource& ASource,
                                 const TqmBarGlyphDrawState& AState, const TqmBarGlyphImageOptions& AOptions) const;
  // The item control's own background brush, else its bar control's.
  virtual HBRUSH GlyphBkgndBrush(HBRUSH AItemControlBrush, HBRUSH ABarControlBrush) const;
  virtual Integer GlyphDownShift() const { return 0; }
  virtual Integer GlyphDrawDownedShift() const { return 0; }
  virtual bool IsFlatGlyphImage() const { return false; }
  virtual bool IsGlyphImageHasShadow() const { return false; }
  virtual bool IsNativeBackground() const { return false; }
  virtual bool IsGlyphImageTransparent(const TqmBarGlyphDrawState& AState) const;
  virtual bool IsGlyphImageBackgroundOpaque(const TqmBarGlyphDrawState& AState, bool AGlyphEmpty) const;
  // A menu item's sub-menu arrow, drawn by the bars' item-arrow routines.
  virtual void DrawMenuItemArrow(HDC DC, const TRect& R, Integer ADirection, TColor AColor,
                                 TqmBarArrowStates AStates) const;
  virtual void DrawMenuItemLargeArrow(HDC DC, const TRect& R, Integer ADirection, Integer ASize, TColor AColor,
                                      TqmBarArrowStates AStates) const;
  // The frame of a selected item; the base painter's selection has none.
  virtual void FrameSelectionRect(HDC, const TRect&) const {}
  virtual bool MakeDisabledImagesFaded(const TqmBarGlyphImageOptions& AOptions) const {
    return AOptions.MakeDisabledImagesFaded;
  }

  // The glyph rectangle of a small glyph (any view size but large, and
  // every glyph in a menu) inside the drawing rectangle.
  TRect GetSmallImageBounds(const TRect& ADrawRect, const TqmBarSmallGlyphGeometry& AGeometry) const;
  // A large glyph: centred, then moved to the layout's side when the item
  // shows text too.
  static TRect GetLargeImageBounds(const TRect& ADrawRect, const TSize& AImageSize, TqmBarPaintType APaintType,
                                   TqmBarGlyphLayout ALayout, TqmBarItemControlViewStructure AViewStructure);
  static Integer GetSmallIconSize() { return 16; }

  // -------------------------------------------------------------------------
  // Item text

  // One line of item text: horizontal with the alignment, or turned for a
  // vertical bar, in the colours of the state; embossed when disabled and
  // neither selected nor flat.
  virtual void DrawItemText(TqmBarItemControl* ABarItemControl, HDC ADC, const String& S, const TRect& APaintRect,
                            TqmBarTextAlignment AAlignment, bool AEnabled, bool ASelected, bool ARotated, bool AClipped,
                            bool AFlatText, UINT AFormat = DT_SINGLELINE) const;
  // The text word-wrapped into at most AMaxLineCount lines; the last kept
  // line holds the rest of the text after the first line.
  virtual void DrawItemMultilineText(const TqmBarItemControlDrawParams& ADrawParams, const String& AText,
                                     const TRect& ATextRect, TqmBarTextAlignment AAlignment,
                                     Integer AMaxLineCount) const;

  virtual TColor ItemTextColor(TqmBarItemControl* ABarItemControl, bool ASelected, bool AFlat) const;
  virtual void GetItemTextColors(TqmBarItemControl* ABarItemControl, bool AEnabled, bool ASelected, bool AFlat,
                                 TColor& AColor1, TColor& AColor2) const;
  // AColor1 is the colour of the offset copy of embossed text.
  virtual void GetDisabledItemTextColors(TqmBarItemControl* ABarItemControl, bool ASelected, bool AFlat,
                                         TColor& AColor1, TColor& AColor2) const;
  virtual TColor GetEnabledItemTextColor(TqmBarItemControl* ABarItemControl, bool ASelected, bool AFlat) const;
  // clDefault unless the painter takes the control's text colour.
  virtual TColor GetDrawParamsTextColor(const TqmBarButtonLikeControlDrawParams& ADrawParams) const;

  virtual bool IsFlatItemText() const { return false; }
  // Flat item text, unless the button face is white.
  virtual bool IsFlatItemTextForMenu() const;
  virtual bool IsItemTextSelectedInverted() const { return true; }
  virtual bool IsCustomSelectedTextColorExists() const { return false; }

  // -------------------------------------------------------------------------
  // Styles and small metrics

  virtual bool IsStandardStyle() const { return false; }
  virtual bool SubMenuPaintsNonRecentItems() const { return false; }
  virtual bool KeepsCaptionInPlace() const { return false; }
  virtual bool UsesControlTextColor() const { return false; }
  virtual bool IsCustomHintSupported() const { return true; }
  // No painter of the bars fades its items.
  virtual bool IsFadingAvailable() const { return false; }

  // The look-and-feel painter of the standard style; nil while the
  // look-and-feel unit is not running.
  virtual kit::TwkCustomLookAndFeelPainter* GetLookAndFeelPainter() const;

  // Bars and their captions and marks.
  // A bar lower than 17 pixels draws its mark smaller.
  virtual bool BarIsSmall(const TRect& R) const { return R.Height() < 17; }
  virtual TColor BarCaptionBackgroundColor(bool AMainFormActive) const;
  virtual TColor BarCaptionTextColor() const;
  virtual TColor BarMarkGlyphColor() const;
  // The system colour index of the mark's elements: the button text.
  virtual Integer BarMarkElementColorIndex() const { return COLOR_BTNTEXT; }

  // In a menu the bar control's text size + 1, else 0.
  virtual Integer TextAreaOffset(TCustomqmBarControl* ABarControl, TqmBarPaintType APaintType) const;
  virtual TRect GetCaptionOffsets() const { return TRect{2, 2, 2, 3}; }
  // Minus half the bar control font's height.
  virtual Integer GetControlCaptionOffset(TCustomqmBarControl* ABarControl) const;
  // The character height of the canvas's font, + 6.
  virtual Integer GetDefaultTextSize(kit::TwkCanvas* ACanvas) const;
  virtual Integer GetPopupWindowBorderWidth() const { return 2; }
  virtual Integer LoweredBorderSize() const { return 0; }
  virtual Integer GetBorderSize() const { return 0; }
  virtual TSize GetDefaultArrowSignSize() const { return TSize{5, 3}; }
};

// The painter of a class that needs no argument, made once for the process:
// since painters keep no state, every caller may share it.
template <class TPainter>
const TPainter& BarPainterOfClass() {
  static const TPainter painter;
  return painter;
}

}  // namespace bars
