#pragma once
// The colour set of the Office 2003 look: from a fixed table when visual
// styles are on with one of the three known colour schemes, mixed from the
// system colours otherwise. Solid brushes and three small bitmaps are made
// from it while at least one user holds a reference. The gradient fills,
// arrows, grip dots and frames the Office 2003 painters draw with.

#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

class TBitmap;

namespace kit {

using TColor = int32_t;

// 0 none, 1 blue, 2 olive, 3 silver.
extern int qmOffice11ColorScheme;
extern bool qmOffice11UsesSchemeColors;

extern TColor qmOffice11DockColor1;
extern TColor qmOffice11DockColor2;
extern TColor qmOffice11FaceColor;
extern TColor qmOffice11LightFaceColor;
extern TColor qmOffice11ItemColors1[3];
extern TColor qmOffice11ItemColors2[3];
extern TColor qmOffice11ItemColors3[3];
extern TColor qmOffice11ItemColors4[3];
extern TColor qmOffice11DockBorderColor;
extern TColor qmOffice11BaseColor;
extern TColor qmOffice11GripColor;
extern TColor qmOffice11GripShadowColor;
extern TColor qmOffice11SeparatorColor;
extern TColor qmOffice11SeparatorLightColor;
extern TColor qmOffice11DarkColor;
extern TColor qmOffice11LightColor;
extern TColor qmOffice11FloatingBorderColor;
extern TColor qmOffice11FloatingBorderColor2;
extern TColor qmOffice11FloatingCaptionColor;
extern TColor qmOffice11FloatingCaptionBorderColor;
extern TColor qmOffice11HighlightColor;
extern TColor qmOffice11TextColorA;
extern TColor qmOffice11TextColorB;
extern TColor qmOffice11PopupBorderColor;
extern TColor qmOffice11MenuColor;
extern TColor qmOffice11DropDownColor;
extern TColor qmOffice11OwnerLinkColor1;
extern TColor qmOffice11OwnerLinkColor2;
extern TColor qmOffice11MenuGutterColor1;
extern TColor qmOffice11MenuGutterColor2;
extern TColor qmOffice11MenuGutterDarkColor1;
extern TColor qmOffice11MenuGutterDarkColor2;
extern TColor qmOffice11SelectedColor;
extern TColor qmOffice11SelectionBorderColor;
extern TColor qmOffice11HotColor1;
extern TColor qmOffice11HotColor2;
extern TColor qmOffice11PressedColor1;
extern TColor qmOffice11PressedColor2;
extern TColor qmOffice11OwnerColor;
extern TColor qmOffice11DownedColor;
extern TColor qmOffice11DownedSelectedColor;
extern TColor qmOffice11DetachCaptionColor;
extern TColor qmOffice11SymbolColor;
extern TColor qmOffice11DisabledSymbolColor;
extern TColor qmOffice11DateNavigatorHeaderColor;
extern TColor qmOffice11InPlaceSubItemColor;
extern TColor qmOffice11HighlightColor2;
extern TColor qmOffice11BorderColor;
extern TColor qmOffice11GroupColor;
extern TColor qmOffice11DateNavigatorSelectionColor;
extern TColor qmOffice11SchedulerControlColor;
extern TColor qmOffice11SchedulerBorderColor;
extern TColor qmOffice11GroupRowContentColor;
extern TColor qmOffice11GroupRowTextColor;
extern TColor qmOffice11GroupRowSeparatorColor;
extern int qmOffice11GradientMiddlePercent;

inline constexpr TColor qmOffice11ExpandButtonColor1 = 0xBFAE9E;
inline constexpr TColor qmOffice11ExpandButtonColor2 = 0x5F462E;

extern HBRUSH qmOffice11GripBrush;
extern HBRUSH qmOffice11GripShadowBrush;
extern HBRUSH qmOffice11SeparatorBrush;
extern HBRUSH qmOffice11SeparatorLightBrush;
extern HBRUSH qmOffice11MenuBrush;
extern HBRUSH qmOffice11SelectionBorderBrush;
extern HBRUSH qmOffice11SelectedBrush;
extern HBRUSH qmOffice11OwnerBrush;
extern HBRUSH qmOffice11DownedBrush;
extern HBRUSH qmOffice11DownedSelectedBrush;
extern HBRUSH qmOffice11PopupBorderBrush;
extern HBRUSH qmOffice11DetachCaptionBrush;
extern HBRUSH qmOffice11InPlaceSubItemBrush;
// Shared with the brushes above, never freed on their own.
extern HBRUSH& qmOffice11OwnerLinkBrush;
extern HBRUSH& qmOffice11DetachCaptionSelectedBrush;
extern HBRUSH& qmOffice11StaticBorderBrush;

extern TBitmap* qmOffice11SubMenuExpandBitmap;
extern TBitmap* qmOffice11ExpandButtonMinusBitmap;
extern TBitmap* qmOffice11ExpandButtonPlusBitmap;

// The names the bar framework and the containers know the same colours
// and brushes by.
extern TColor& qmOffice11ToolbarsColor1;
extern TColor& qmOffice11ToolbarsColor2;
extern TColor (&qmOffice11MarkColors1)[3];
extern TColor (&qmOffice11MarkColors2)[3];
extern TColor (&qmOffice11MarkColors3)[3];
extern TColor (&qmOffice11MarkColors4)[3];
extern TColor& qmOffice11BarCornerColor;
extern TColor& qmOffice11BarEdgeColor;
extern TColor& qmOffice11CheckedColor;
extern TColor& qmOffice11TextColor;
extern TColor& qmOffice11MarkGlyphColor;
extern TColor& qmOffice11MarkGlyphShadowColor;
extern TColor& qmOffice11FloatingFrameColor;
extern TColor& qmOffice11FloatingInnerFrameColor;
extern TColor& qmOffice11FloatingCaptionBrushColor;
extern TColor& qmOffice11CaptionBkColor;
extern TColor& qmOffice11CaptionTextColor;
extern TColor& qmOffice11CaptionSelGlyphColor;
extern TColor& qmOffice11CaptionPressedGlyphColor;
extern TColor& qmOffice11SplitButtonColor1;
extern TColor& qmOffice11SplitButtonColor2;
extern TColor& qmOffice11MenuBandColor1;
extern TColor& qmOffice11MenuBandColor2;
extern TColor& qmOffice11MenuBandNonRecentColor1;
extern TColor& qmOffice11MenuBandNonRecentColor2;
extern TColor& qmOffice11CustomizingDownColor;
extern TColor& qmOffice11DisabledTextColor;
extern TColor& qmOffice11SelectedTextColor;
extern int& qmOffice11GradientSplitPercent;
extern HBRUSH& qmOffice11GripDotBrush;
extern HBRUSH& qmOffice11GripDotShadowBrush;
extern HBRUSH& qmOffice11SeparatorDarkBrush;
extern HBRUSH& qmOffice11BarBrush;
extern HBRUSH& qmOffice11BorderBrush;
extern HBRUSH& qmOffice11SelBrush;
extern HBRUSH& qmOffice11SelFrameBrush;
extern HBRUSH& qmOffice11DownedSelBrush;

// Reference counting of the colour set: the first reference sets the
// colours up and makes the brushes and bitmaps, the last one frees them.
void qmReferenceOffice11Colors();
void qmUnreferenceOffice11Colors();
void qmRefreshOffice11Colors();
int qmOffice11ReferenceCount();
int qmDetectOffice11Scheme();
void qmOffice11SetUpColors();

TColor qmScaleColor(TColor c, int percent);
// `percent` of A and the rest of B, per channel, matched to the screen.
TColor qmBlendColors(TColor a, TColor b, int percent);
TColor qmLightSystemColor(int faceWeight, int highlightWeight, int windowWeight);
TColor qmNearestScreenColor(TColor c);
bool qmButtonFaceIsBlack();
bool qmButtonFaceIsWhite();
bool qmIsHighContrastBlackFace();

void qmFillRectWithColor(HDC dc, const TRect& r, TColor color);
void qmFrameRectWithColor(HDC dc, const TRect& r, TColor color);
void qmOffice11FrameRect(HDC dc, const TRect& r);
void qmFillGradient(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2);
TColor qmGradientColorAt(const TRect& r, int pos, TColor color1, TColor color2, bool horizontal);
void qmFillTwoSegmentGradient(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2);
void qmOffice11DrawArrow(HDC dc, const TRect& r, bool down, int size, bool enabled, bool selected);
void qmOffice11DrawArrowInRect(HDC dc, const TRect& r, bool down, bool enabled, bool selected);
// The size qmOffice11DrawArrowInRect draws with.
int qmOffice11ArrowSizeInRect(const TRect& r, bool down);
void qmOffice11DrawGripDots(HDC dc, const TRect& r, bool vertical, HBRUSH shadowBrush = nullptr,
                            HBRUSH dotBrush = nullptr);
void qmOffice11PaintSizeGripDots(HDC dc, const TRect& r, TColor dotColor, TColor shadowColor);

void InitializeOffice11Unit();
void FinalizeOffice11Unit();

}  // namespace kit
