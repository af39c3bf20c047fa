// The Office 2003 colour set: scheme detection, set-up, brushes and bitmaps.
// The drawing routines are in Office11Drawing.cpp.
#include "kit/core/Office11.h"

#include <algorithm>

#include "kit/core/Core.h"
#include "kit/core/ThemeManager.h"
#include "kit/core/UxTheme.h"
#include "kit/internal/Office11Internal.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace kit {

// Holds a shared palette for drawing in the Office 2003 manner, along with the GDI brushes and
// bitmaps built from it. Set-up detects the desktop theme's colour scheme, fills the colours from
// a fixed table or from the system colours, then copies or mixes the remaining ones from those.
// Brushes and bitmaps exist only while the reference count is above zero: the first reference
// builds them, the last release frees them, and a refresh rebuilds them in place. Everything is
// plain global state without locking, so colours must be set up before brushes are created, and
// calls must not overlap.
int qmOffice11ColorScheme = 0;
bool qmOffice11UsesSchemeColors = false;

// All colours start as zero, which is black, and hold real values only once qmOffice11SetUpColors
// has run. SetUpSchemeColors and SetUpSystemColors must assign the same set of them; a colour set
// in only one would keep its old value when the scheme changes at run time.
TColor qmOffice11DockColor1, qmOffice11DockColor2, qmOffice11FaceColor, qmOffice11LightFaceColor;
TColor qmOffice11ItemColors1[3], qmOffice11ItemColors2[3], qmOffice11ItemColors3[3], qmOffice11ItemColors4[3];
TColor qmOffice11DockBorderColor, qmOffice11BaseColor, qmOffice11GripColor, qmOffice11GripShadowColor;
TColor qmOffice11SeparatorColor, qmOffice11SeparatorLightColor, qmOffice11DarkColor, qmOffice11LightColor;
TColor qmOffice11FloatingBorderColor, qmOffice11FloatingBorderColor2, qmOffice11FloatingCaptionColor;
TColor qmOffice11FloatingCaptionBorderColor, qmOffice11HighlightColor, qmOffice11TextColorA, qmOffice11TextColorB;
TColor qmOffice11PopupBorderColor, qmOffice11MenuColor, qmOffice11DropDownColor;
TColor qmOffice11OwnerLinkColor1, qmOffice11OwnerLinkColor2, qmOffice11MenuGutterColor1, qmOffice11MenuGutterColor2;
TColor qmOffice11MenuGutterDarkColor1, qmOffice11MenuGutterDarkColor2, qmOffice11SelectedColor;
TColor qmOffice11SelectionBorderColor, qmOffice11HotColor1, qmOffice11HotColor2, qmOffice11PressedColor1;
TColor qmOffice11PressedColor2, qmOffice11OwnerColor, qmOffice11DownedColor, qmOffice11DownedSelectedColor;
TColor qmOffice11DetachCaptionColor, qmOffice11SymbolColor, qmOffice11DisabledSymbolColor;
TColor qmOffice11DateNavigatorHeaderColor, qmOffice11InPlaceSubItemColor, qmOffice11HighlightColor2;
TColor qmOffice11BorderColor, qmOffice11GroupColor, qmOffice11DateNavigatorSelectionColor;
TColor qmOffice11SchedulerControlColor, qmOffice11SchedulerBorderColor, qmOffice11GroupRowContentColor;
TColor qmOffice11GroupRowTextColor, qmOffice11GroupRowSeparatorColor;
// The starting value equals the one the system-colour route sets; a scheme replaces it from
// kSchemeMiddlePercent.
int qmOffice11GradientMiddlePercent = 75;

// Null until the first reference and again after the last release. The handles are owned here, and
// a refresh replaces them, so drawing code should read the variable each time and must not keep or
// delete a handle.
HBRUSH qmOffice11GripBrush = nullptr, qmOffice11GripShadowBrush = nullptr, qmOffice11SeparatorBrush = nullptr;
HBRUSH qmOffice11SeparatorLightBrush = nullptr, qmOffice11MenuBrush = nullptr;
HBRUSH qmOffice11SelectionBorderBrush = nullptr, qmOffice11SelectedBrush = nullptr, qmOffice11OwnerBrush = nullptr;
HBRUSH qmOffice11DownedBrush = nullptr, qmOffice11DownedSelectedBrush = nullptr;
HBRUSH qmOffice11PopupBorderBrush = nullptr, qmOffice11DetachCaptionBrush = nullptr;
HBRUSH qmOffice11InPlaceSubItemBrush = nullptr;
// These are second names for the same handle, not second brushes. Only the variable they refer to
// appears in kBrushes, so each handle is created and deleted once.
HBRUSH& qmOffice11OwnerLinkBrush = qmOffice11MenuBrush;
HBRUSH& qmOffice11DetachCaptionSelectedBrush = qmOffice11SelectedBrush;
HBRUSH& qmOffice11StaticBorderBrush = qmOffice11PopupBorderBrush;

// Null while unreferenced, and also when the resource could not be loaded, so users have to allow
// for a null bitmap even while holding a reference.
TBitmap* qmOffice11SubMenuExpandBitmap = nullptr;
TBitmap* qmOffice11ExpandButtonMinusBitmap = nullptr;
TBitmap* qmOffice11ExpandButtonPlusBitmap = nullptr;

// From here down, references give existing variables further names. They follow each set-up
// without any copying, and writing through one name changes the colour for the other as well.
TColor& qmOffice11ToolbarsColor1 = qmOffice11DockColor1;
TColor& qmOffice11ToolbarsColor2 = qmOffice11DockColor2;
// A reference to the whole array keeps the length 3 in the type, where a pointer would lose it.
TColor (&qmOffice11MarkColors1)[3] = qmOffice11ItemColors1;
TColor (&qmOffice11MarkColors2)[3] = qmOffice11ItemColors2;
TColor (&qmOffice11MarkColors3)[3] = qmOffice11ItemColors3;
TColor (&qmOffice11MarkColors4)[3] = qmOffice11ItemColors4;
TColor& qmOffice11BarCornerColor = qmOffice11BaseColor;
TColor& qmOffice11BarEdgeColor = qmOffice11DockBorderColor;
TColor& qmOffice11CheckedColor = qmOffice11DownedColor;
TColor& qmOffice11TextColor = qmOffice11SymbolColor;
TColor& qmOffice11MarkGlyphColor = qmOffice11DarkColor;
TColor& qmOffice11MarkGlyphShadowColor = qmOffice11LightColor;
TColor& qmOffice11FloatingFrameColor = qmOffice11FloatingBorderColor;
TColor& qmOffice11FloatingInnerFrameColor = qmOffice11FloatingBorderColor2;
TColor& qmOffice11FloatingCaptionBrushColor = qmOffice11FloatingCaptionColor;
TColor& qmOffice11CaptionBkColor = qmOffice11FloatingCaptionBorderColor;
TColor& qmOffice11CaptionTextColor = qmOffice11HighlightColor;
TColor& qmOffice11CaptionSelGlyphColor = qmOffice11TextColorA;
TColor& qmOffice11CaptionPressedGlyphColor = qmOffice11TextColorB;
TColor& qmOffice11SplitButtonColor1 = qmOffice11OwnerLinkColor1;
TColor& qmOffice11SplitButtonColor2 = qmOffice11OwnerLinkColor2;
TColor& qmOffice11MenuBandColor1 = qmOffice11MenuGutterColor1;
TColor& qmOffice11MenuBandColor2 = qmOffice11MenuGutterColor2;
TColor& qmOffice11MenuBandNonRecentColor1 = qmOffice11MenuGutterDarkColor1;
TColor& qmOffice11MenuBandNonRecentColor2 = qmOffice11MenuGutterDarkColor2;
TColor& qmOffice11CustomizingDownColor = qmOffice11OwnerColor;
TColor& qmOffice11DisabledTextColor = qmOffice11DisabledSymbolColor;
TColor& qmOffice11SelectedTextColor = qmOffice11HighlightColor2;
int& qmOffice11GradientSplitPercent = qmOffice11GradientMiddlePercent;
HBRUSH& qmOffice11GripDotBrush = qmOffice11GripBrush;
HBRUSH& qmOffice11GripDotShadowBrush = qmOffice11GripShadowBrush;
HBRUSH& qmOffice11SeparatorDarkBrush = qmOffice11SeparatorBrush;
HBRUSH& qmOffice11BarBrush = qmOffice11MenuBrush;
HBRUSH& qmOffice11BorderBrush = qmOffice11PopupBorderBrush;
HBRUSH& qmOffice11SelBrush = qmOffice11SelectedBrush;
HBRUSH& qmOffice11SelFrameBrush = qmOffice11SelectionBorderBrush;
HBRUSH& qmOffice11DownedSelBrush = qmOffice11DownedSelectedBrush;

namespace {

// Rows 0-36; columns blue, olive, silver.
const TColor kSchemeColors[37][3] = {
    {0xFEECDD, 0xDEF7F4, 0xFAF4F3}, {0xE2A981, 0x91C6B7, 0xB59799}, {0xF5BE9E, 0xA7D9D9, 0xE5D7D7},
    {0xF9DAC3, 0xE4F0F2, 0xF7F3F3}, {0x913500, 0x6B7760, 0x927476}, {0xF1A675, 0x8CC2B0, 0xC8B2B3},
    {0x76C1FF, 0x76C1FF, 0x76C1FF}, {0xD3F8FF, 0xD3F8FF, 0xD3F8FF}, {0x98DDFF, 0x98DDFF, 0x98DDFF},
    {0x5295FE, 0x5295FE, 0x5295FE}, {0x9C613B, 0x588060, 0x947C7C}, {0xE0A47B, 0x8FC4B5, 0xB09193},
    {0x764127, 0x335E51, 0x755454}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xCB8C6A, 0x588060, 0x8F6D6E},
    {0xFFF9F1, 0xDEF7F4, 0xFFFFFF}, {0xC9662A, 0x5E8674, 0x99797A}, {0xF9DBC4, 0xADDEE1, 0xE4DADB},
    {0x962D00, 0x5E8D75, 0x947C7C}, {0xF6F6F6, 0xEEF4F4, 0xFFFAFD}, {0xC2EEFF, 0xC2EEFF, 0xC2EEFF},
    {0x800000, 0x385D3F, 0x6F4B4B}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF}, {0x91D0FF, 0x91D0FF, 0x91D0FF},
    {0x8ED3FF, 0x8ED3FF, 0x8ED3FF}, {0x4E91FE, 0x4E91FE, 0x4E91FE}, {0xFCE1CB, 0xB6E3D8, 0xE7D3D6},
    {0x6FC0FF, 0x6FC0FF, 0x6FC0FF}, {0x3E80FE, 0x3E80FE, 0x3E80FE}, {0xF0C7A9, 0x9FD4C5, 0xD3C0C0},
    {0x000000, 0x000000, 0x000000}, {0x8D8D8D, 0x8D8D8D, 0x8D8D8D}, {0xFBDABE, 0x91BAAF, 0xEBE5E5},
    {0x94E6FB, 0x94E6FB, 0x94E6FB}, {0xFADAC4, 0xE4F1F2, 0xF7F3F3}, {0x962D00, 0x588060, 0x947C7C},
    {0xB96837, 0x548973, 0x916F70},
};
// Indexed like the columns of kSchemeColors, by scheme minus 1. The second value is above 100, so
// the global that receives it is not bounded by 100.
const int kSchemeMiddlePercent[3] = {41, 125, 40};

// Counts the outstanding calls to qmReferenceOffice11Colors; above zero means the brushes have
// been created.
int gReferenceCount = 0;

// Turns a system colour constant such as clBtnFace, which carries an index and not channels, into
// its current RGB value. Plain RGB colours pass through unchanged.
TColor Rgb(TColor c) { return ColorToRGB(c); }

// Needs a scheme from 1 to 3, as qmDetectOffice11Scheme numbers them. With 0 the column would be
// -1, outside the table, which is why qmOffice11SetUpColors sends 0 to SetUpSystemColors.
void SetUpSchemeColors(int scheme) {
  const int s = scheme - 1;
  auto row = [s](int r) { return kSchemeColors[r][s]; };
  qmOffice11DockColor1 = row(0);
  qmOffice11DockColor2 = row(1);
  qmOffice11FaceColor = row(2);
  qmOffice11LightFaceColor = row(3);
  // Rows 4 to 9 alternate between the two arrays: the odd rows fill qmOffice11ItemColors1 and the
  // even rows qmOffice11ItemColors2. Inserting a table row would shift every later row number used
  // here.
  qmOffice11ItemColors1[0] = row(5);
  qmOffice11ItemColors1[1] = row(7);
  qmOffice11ItemColors1[2] = row(9);
  qmOffice11ItemColors2[0] = row(4);
  qmOffice11ItemColors2[1] = row(6);
  qmOffice11ItemColors2[2] = row(8);
  qmOffice11DockBorderColor = row(10);
  qmOffice11BaseColor = row(11);
  qmOffice11GripColor = row(12);
  qmOffice11GripShadowColor = row(13);
  qmOffice11SeparatorColor = row(14);
  qmOffice11SeparatorLightColor = row(15);
  // Same in all three schemes, so it has no row in the table; the other clBlack and clWhite
  // assignments below are alike.
  qmOffice11DarkColor = clBlack;
  qmOffice11LightColor = clWhite;
  qmOffice11FloatingBorderColor = row(16);
  qmOffice11FloatingBorderColor2 = row(17);
  qmOffice11HighlightColor = clWhite;
  qmOffice11TextColorA = clBlack;
  qmOffice11TextColorB = clBlack;
  qmOffice11PopupBorderColor = row(18);
  qmOffice11MenuColor = row(19);
  qmOffice11SelectedColor = row(20);
  qmOffice11SelectionBorderColor = row(21);
  qmOffice11HotColor1 = row(22);
  qmOffice11HotColor2 = row(23);
  qmOffice11PressedColor1 = row(24);
  qmOffice11PressedColor2 = row(25);
  qmOffice11OwnerColor = row(26);
  qmOffice11DownedColor = row(27);
  qmOffice11DownedSelectedColor = row(28);
  qmOffice11DetachCaptionColor = row(29);
  qmOffice11SymbolColor = row(30);
  qmOffice11DisabledSymbolColor = row(31);
  qmOffice11GroupColor = row(32);
  qmOffice11DateNavigatorSelectionColor = row(33);
  qmOffice11SchedulerControlColor = row(34);
  qmOffice11SchedulerBorderColor = row(35);
  // One value serves all three schemes, hence a literal between two table rows.
  qmOffice11GroupRowContentColor = 0xC9EEFD;
  qmOffice11GroupRowTextColor = row(36);
  qmOffice11GradientMiddlePercent = kSchemeMiddlePercent[s];
  // Derived from the above, in the table's order.
  for (int i = 0; i < 3; ++i) qmOffice11ItemColors3[i] = qmBlendColors(qmOffice11ItemColors1[i], qmOffice11DockColor1, 90);
  // An even mix, which reads qmOffice11ItemColors2 and qmOffice11BaseColor and so has to come
  // after both are assigned.
  for (int i = 0; i < 3; ++i) qmOffice11ItemColors4[i] = qmBlendColors(qmOffice11ItemColors2[i], qmOffice11BaseColor, 50);
  qmOffice11GroupRowSeparatorColor = qmOffice11BaseColor;
}

// Takes a snapshot of the system colours. When the user changes them, nothing here follows until
// qmRefreshOffice11Colors runs the set-up again.
void SetUpSystemColors() {
  const TColor face = Rgb(clBtnFace), shadow = Rgb(clBtnShadow), window = Rgb(clWindow), text = Rgb(clBtnText);
  // The three weights are percentages of button face, highlight and window. The negative one
  // subtracts some of the face colour, and the sum is still 100. When the button face is pure
  // black or white the weights are ignored, and hot, down and the selected colours below all
  // become the plain highlight colour.
  const TColor hot = qmNearestScreenColor(qmLightSystemColor(-15, 29, 86));
  const TColor down = qmNearestScreenColor(qmLightSystemColor(42, 11, 47));
  // The number is the share of the first colour: 22 percent face and 78 percent window here,
  // against 96 percent face for the second dock colour, so the pair runs from near the window
  // colour to near the face colour.
  qmOffice11DockColor1 = qmBlendColors(face, window, 22);
  qmOffice11DockColor2 = qmBlendColors(face, window, 96);
  qmOffice11FaceColor = face;
  qmOffice11LightFaceColor = qmBlendColors(face, window, 20);
  qmOffice11ItemColors1[0] = qmBlendColors(shadow, window, 74);
  qmOffice11ItemColors1[1] = hot;
  qmOffice11ItemColors1[2] = down;
  qmOffice11ItemColors2[0] = shadow;
  qmOffice11ItemColors2[1] = hot;
  qmOffice11ItemColors2[2] = down;
  qmOffice11DockBorderColor = qmBlendColors(face, window, 85);
  qmOffice11BaseColor = face;
  qmOffice11GripColor = qmBlendColors(shadow, window, 76);
  qmOffice11GripShadowColor = window;
  qmOffice11SeparatorColor = qmBlendColors(shadow, window, 70);
  qmOffice11SeparatorLightColor = clWhite;
  qmOffice11DarkColor = text;
  qmOffice11LightColor = window;
  qmOffice11FloatingBorderColor = shadow;
  qmOffice11HighlightColor = Rgb(clBtnHighlight);
  qmOffice11TextColorA = text;
  qmOffice11TextColorB = text;
  qmOffice11PopupBorderColor = shadow;
  qmOffice11MenuColor = window;
  qmOffice11SelectedColor = qmNearestScreenColor(qmLightSystemColor(-2, 30, 72));
  qmOffice11SelectionBorderColor = Rgb(clHighlight);
  qmOffice11DownedColor = qmLightSystemColor(41, 11, 48);
  qmOffice11DownedSelectedColor = qmNearestScreenColor(qmLightSystemColor(14, 44, 40));
  qmOffice11SymbolColor = text;
  qmOffice11DisabledSymbolColor = Rgb(clGrayText);
  qmOffice11GroupColor = face;
  qmOffice11GroupRowContentColor = face;
  qmOffice11GroupRowTextColor = shadow;
  qmOffice11GroupRowSeparatorColor = shadow;
  qmOffice11GradientMiddlePercent = 75;
  // Derived from the above, in the table's order.
  for (int i = 0; i < 3; ++i) qmOffice11ItemColors3[i] = qmBlendColors(qmOffice11ItemColors2[i], window, 50);
  // The base colour is the button face on this route, so this mixes each item colour evenly with
  // the face.
  for (int i = 0; i < 3; ++i) qmOffice11ItemColors4[i] = qmBlendColors(qmOffice11ItemColors2[i], qmOffice11BaseColor, 50);
  // The assignments from here on copy colours set earlier in this function, so they must stay
  // below their sources; moved up, they would pick up values from the previous set-up.
  qmOffice11FloatingBorderColor2 = qmOffice11DockColor2;
  // Both ends of the hot pair are equal, as are those of the pressed pair below, so a gradient
  // drawn between them comes out as a flat fill.
  qmOffice11HotColor1 = qmOffice11SelectedColor;
  qmOffice11HotColor2 = qmOffice11SelectedColor;
  qmOffice11PressedColor1 = qmOffice11DownedSelectedColor;
  qmOffice11PressedColor2 = qmOffice11DownedSelectedColor;
  qmOffice11OwnerColor = qmOffice11DockColor2;
  qmOffice11DetachCaptionColor = qmOffice11DockColor2;
  qmOffice11DateNavigatorSelectionColor = qmOffice11DownedColor;
  qmOffice11SchedulerControlColor = qmOffice11FaceColor;
  qmOffice11SchedulerBorderColor = qmOffice11PopupBorderColor;
}

// What both ways share: the colours that follow others.
void SetUpDerivedColors() {
  // These are copies, unlike the reference names near the top: changing a source colour later has
  // no effect on them until this runs again. Neither route assigns them itself, so this has to run
  // after whichever one was taken.
  qmOffice11FloatingCaptionColor = qmOffice11DockColor1;
  qmOffice11FloatingCaptionBorderColor = qmOffice11FloatingBorderColor;
  qmOffice11DropDownColor = qmOffice11MenuColor;
  qmOffice11OwnerLinkColor1 = qmOffice11DockColor1;
  qmOffice11OwnerLinkColor2 = qmOffice11DockColor2;
  qmOffice11MenuGutterColor1 = qmOffice11DockColor1;
  qmOffice11MenuGutterColor2 = qmOffice11DockColor2;
  // Mixing with black at 92 percent darkens each channel slightly: 200 becomes 184. It reads the
  // gutter colours assigned just above.
  qmOffice11MenuGutterDarkColor1 = qmBlendColors(qmOffice11MenuGutterColor1, clBlack, 92);
  qmOffice11MenuGutterDarkColor2 = qmBlendColors(qmOffice11MenuGutterColor2, clBlack, 92);
  qmOffice11DateNavigatorHeaderColor = qmOffice11FaceColor;
  // Relies on qmOffice11ItemColors4, which both routes compute near their end.
  qmOffice11InPlaceSubItemColor = qmOffice11ItemColors4[0];
  qmOffice11HighlightColor2 = qmOffice11HighlightColor;
  qmOffice11BorderColor = qmOffice11PopupBorderColor;
}

// The channels of a colour, red first.
void Channels(TColor c, int ch[3]) {
  // A colour keeps red in its lowest byte, so 0x112233 gives 51, 34, 17. The system constant has
  // to be resolved first, because its low bytes are not channels.
  const uint32_t v = static_cast<uint32_t>(Rgb(c));
  ch[0] = v & 0xFF;
  ch[1] = (v >> 8) & 0xFF;
  ch[2] = (v >> 16) & 0xFF;
}

// The sub-menu arrow keeps its shading but takes the dock colours: each
// pixel that is neither the background (the top-left pixel) nor black gets
// the share of the dock colours its red byte stands at between the
// smallest and the largest red of those pixels.
void RecolorSubMenuExpandBitmap(TBitmap* bitmap) {
  TRGBColors pixels;
  // The empty check protects the read of the first pixel below. On either early return the bitmap
  // keeps its original colours.
  if (!qmGetBitmapColors(bitmap, pixels, true) || pixels.empty()) return;
  // A copy, so the comparison stays fixed while the loop below rewrites the pixels. Matching is by
  // colour and not by position, so a pixel of this colour inside the arrow also counts as
  // background.
  const RGBQUAD background = pixels[0];
  auto isShade = [&background](const RGBQUAD& q) {
    const bool isBackground =
        q.rgbRed == background.rgbRed && q.rgbGreen == background.rgbGreen && q.rgbBlue == background.rgbBlue;
    const bool isBlack = q.rgbRed == 0 && q.rgbGreen == 0 && q.rgbBlue == 0;
    return !isBackground && !isBlack;
  };
  // Starting values that the first shaded pixel replaces in the usual case. Without any such pixel
  // lo stays above hi, and the second loop then skips every pixel.
  int lo = 255, hi = 1;
  for (const RGBQUAD& q : pixels)
    if (isShade(q)) {
      lo = std::min<int>(lo, q.rgbRed);
      hi = std::max<int>(hi, q.rgbRed);
    }
  const TColor a = Rgb(qmOffice11DockColor1);
  TColor z = Rgb(qmOffice11DockColor2);
  // Equal dock colours would flatten the shading to one colour, so the second end moves to black,
  // or to white when both are black.
  if (a == z) z = a == clBlack ? clWhite : clBlack;
  for (RGBQUAD& q : pixels) {
    if (!isShade(q)) continue;
    // One shade only (hi = lo) would divide by 0: it takes the first colour's share 0.
    const int percent = hi > lo ? std::clamp(MulDiv(q.rgbRed - lo, 100, hi - lo), 0, 100) : 0;
    int ch[3];
    // The percentage is the share of the first dock colour, so the largest red becomes that colour
    // and the smallest becomes the second. With lo 100 and hi 200, a red of 150 gives an even mix.
    Channels(qmBlendColors(a, z, percent), ch);
    q.rgbRed = static_cast<BYTE>(std::clamp(ch[0], 0, 255));
    q.rgbGreen = static_cast<BYTE>(std::clamp(ch[1], 0, 255));
    q.rgbBlue = static_cast<BYTE>(std::clamp(ch[2], 0, 255));
  }
  qmSetBitmapColors(bitmap, pixels.data(), true);
}

// Returns a new bitmap that the caller owns, or null if loading throws; the half-made object is
// freed first. A missing resource thus costs one image and does not stop the set-up.
TBitmap* LoadBitmapResource(const char16_t* name) {
  auto* bitmap = NewObject<TBitmap>();
  try {
    // A null module name means the running executable, so the resources have to be linked into it,
    // even if this code sits in a DLL.
    bitmap->LoadFromResourceName(GetModuleHandle(nullptr), name);
  } catch (...) {
    FreeObject(bitmap);
    return nullptr;
  }
  return bitmap;
}

// Pairs a handle variable with the colour it is made from. Both are pointers, so the static table
// stays valid while the values behind it change with each set-up.
struct TBrushSource {
  HBRUSH* Brush;
  const TColor* Color;
};

// Drives both creation and deletion, so a new brush needs only a row here. List each handle
// variable once and never by a second name: creation would overwrite the first handle and leak it.
const TBrushSource kBrushes[] = {
    {&qmOffice11GripBrush, &qmOffice11GripColor},
    {&qmOffice11GripShadowBrush, &qmOffice11GripShadowColor},
    {&qmOffice11SeparatorBrush, &qmOffice11SeparatorColor},
    {&qmOffice11SeparatorLightBrush, &qmOffice11SeparatorLightColor},
    {&qmOffice11MenuBrush, &qmOffice11MenuColor},
    {&qmOffice11SelectionBorderBrush, &qmOffice11SelectionBorderColor},
    {&qmOffice11SelectedBrush, &qmOffice11SelectedColor},
    {&qmOffice11OwnerBrush, &qmOffice11OwnerColor},
    {&qmOffice11DownedBrush, &qmOffice11DownedColor},
    {&qmOffice11DownedSelectedBrush, &qmOffice11DownedSelectedColor},
    {&qmOffice11PopupBorderBrush, &qmOffice11PopupBorderColor},
    {&qmOffice11DetachCaptionBrush, &qmOffice11DetachCaptionColor},
    {&qmOffice11InPlaceSubItemBrush, &qmOffice11InPlaceSubItemColor},
};

// Overwrites the handles and bitmap pointers without freeing old ones, so it may run only when
// they are null. The colours must already be set up, since the brushes and the recoloured arrow
// are fixed from them at this point.
void CreateBrushesAndBitmaps() {
  for (const TBrushSource& b : kBrushes) *b.Brush = CreateSolidBrush(static_cast<COLORREF>(Rgb(*b.Color)));
  qmOffice11SubMenuExpandBitmap = LoadBitmapResource(u"QMSUBMENUEXPAND");
  if (qmOffice11SubMenuExpandBitmap) RecolorSubMenuExpandBitmap(qmOffice11SubMenuExpandBitmap);
  qmOffice11ExpandButtonMinusBitmap = LoadBitmapResource(u"QMEXPANDBUTTON_MINUS");
  qmOffice11ExpandButtonPlusBitmap = LoadBitmapResource(u"QMEXPANDBUTTON_PLUS");
}

// Sets everything back to null, so it can run twice, or when nothing was created, without harm. As
// usual in GDI, no brush should still be selected into a device context when it is deleted.
void FreeBrushesAndBitmaps() {
  for (const TBrushSource& b : kBrushes) {
    if (*b.Brush) DeleteObject(*b.Brush);
    *b.Brush = nullptr;
  }
  FreeAndNil(qmOffice11SubMenuExpandBitmap);
  FreeAndNil(qmOffice11ExpandButtonMinusBitmap);
  FreeAndNil(qmOffice11ExpandButtonPlusBitmap);
}

}  // namespace

// Returns 1 to 3 for a known colour scheme and 0 for anything else, including themes switched off
// or a failed name query.
int qmDetectOffice11Scheme() {
  if (!qmThemesAvailable()) return 0;
  Char file[1024] = {}, color[1024] = {}, size[1024] = {};
  if (Failed(kit::GetCurrentThemeName(file, 1024, color, 1024, size, 1024))) return 0;
  const String fileName = UpperCase(ExtractFileName(String(file)));
  // Before Vista only the Luna theme file qualifies. From Vista on the file name is not considered
  // and the colour name alone decides, so another theme whose colour name is NormalColor also
  // gives 1.
  if (fileName != u"LUNA.MSSTYLES" && !qmOSWindowsVistaOrLater) return 0;
  // Upper case on both sides makes the match independent of case: HomeStead and homestead both
  // give 2.
  const String colorName = UpperCase(String(color));
  if (colorName == u"NORMALCOLOR") return 1;
  if (colorName == u"HOMESTEAD") return 2;
  if (colorName == u"METALLIC") return 3;
  return 0;
}

void qmOffice11SetUpColors() {
  // Detection comes first because its result selects the route. This touches colours only; brushes
  // already created keep their old colours, which is why a theme change goes through
  // qmRefreshOffice11Colors.
  qmOffice11ColorScheme = qmDetectOffice11Scheme();
  qmOffice11UsesSchemeColors = qmThemesAvailable() && qmOffice11ColorScheme != 0;
  if (qmOffice11UsesSchemeColors)
    SetUpSchemeColors(qmOffice11ColorScheme);
  else
    SetUpSystemColors();
  SetUpDerivedColors();
}

// Each call needs one matching qmUnreferenceOffice11Colors. Only the first does any work, and the
// count rises after that work, so an exception during it leaves the count at zero and the next
// call tries again.
void qmReferenceOffice11Colors() {
  if (gReferenceCount == 0) {
    qmOffice11SetUpColors();
    CreateBrushesAndBitmaps();
  }
  ++gReferenceCount;
}

void qmUnreferenceOffice11Colors() {
  // An extra release is ignored. Letting the count reach -1 would make the next reference skip the
  // set-up, as it looks for exactly zero.
  if (gReferenceCount == 0) return;
  if (--gReferenceCount == 0) FreeBrushesAndBitmaps();
}

void qmRefreshOffice11Colors() {
  qmOffice11SetUpColors();
  // Without references there are no brushes to renew, and the next first reference creates them
  // from fresh colours. With references the old ones must go before the new are made, and handles
  // or bitmap pointers read earlier become invalid.
  if (gReferenceCount > 0) {
    FreeBrushesAndBitmaps();
    CreateBrushesAndBitmaps();
  }
}

int qmOffice11ReferenceCount() { return gReferenceCount; }

// ---------------------------------------------------------------------------
// Colour routines

TColor qmScaleColor(TColor c, int percent) {
  int ch[3];
  Channels(c, ch);
  // Integer division drops the fraction: 255 at 50 percent gives 127. Percentages above 100
  // brighten, and the clamp below limits them, so 200 at 150 percent is 300 and ends as 255.
  for (int& v : ch) v = v * percent / 100;
  return static_cast<TColor>(RGB(static_cast<BYTE>(std::clamp(ch[0], 0, 255)), static_cast<BYTE>(std::clamp(ch[1], 0, 255)),
                                 static_cast<BYTE>(std::clamp(ch[2], 0, 255))));
}

// The percentage is the share of a, the rest being b: channels 200 and 100 at 75 give 150 + 25 =
// 175.
TColor qmBlendColors(TColor a, TColor b, int percent) {
  int ca[3], cb[3], r[3];
  Channels(a, ca);
  Channels(b, cb);
  // MulDiv rounds each part by itself, so the sum can exceed the exact value by one: 255 with 255
  // at 50 is 128 + 128 = 256. Without the clamp the cast to a byte would turn that into 0.
  for (int i = 0; i < 3; ++i) r[i] = std::clamp(MulDiv(cb[i], 100 - percent, 100) + MulDiv(ca[i], percent, 100), 0, 255);
  return qmNearestScreenColor(
      static_cast<TColor>(RGB(static_cast<BYTE>(r[0]), static_cast<BYTE>(r[1]), static_cast<BYTE>(r[2]))));
}

bool qmButtonFaceIsBlack() { return Rgb(clBtnFace) == clBlack; }
bool qmButtonFaceIsWhite() { return Rgb(clBtnFace) == clWhite; }
// True only for a black button face whose text is not white, so the usual white-on-black contrast
// scheme does not count.
bool qmIsHighContrastBlackFace() { return qmButtonFaceIsBlack() && Rgb(clBtnText) != clWhite; }

TColor qmLightSystemColor(int faceWeight, int highlightWeight, int windowWeight) {
  // With a pure black or white face, as in high-contrast schemes, a weighted mix would give an
  // arbitrary tint, so the user's highlight colour is used unmixed.
  if (qmButtonFaceIsBlack() || qmButtonFaceIsWhite()) return Rgb(clHighlight);
  int f[3], h[3], w[3], r[3];
  Channels(clBtnFace, f);
  Channels(clHighlight, h);
  Channels(clWindow, w);
  // Weights may be negative or miss a sum of 100, so the total is clamped. With weights -15, 29
  // and 86, channels of face 240, highlight 0 and window 255 give -36 + 0 + 219 = 183.
  for (int i = 0; i < 3; ++i)
    r[i] = std::clamp(MulDiv(f[i], faceWeight, 100) + MulDiv(h[i], highlightWeight, 100) +
                          MulDiv(w[i], windowWeight, 100),
                      0, 255);
  return static_cast<TColor>(RGB(static_cast<BYTE>(r[0]), static_cast<BYTE>(r[1]), static_cast<BYTE>(r[2])));
}

TColor qmNearestScreenColor(TColor c) {
  // Asks the screen's device context, so on a palette display the result is a colour it can show
  // solid, while on a true-colour display the colour comes back as it was. Each get is paired with
  // a release.
  HDC dc = GetDC(nullptr);
  const TColor result = static_cast<TColor>(GetNearestColor(dc, static_cast<COLORREF>(Rgb(c))));
  ReleaseDC(nullptr, dc);
  return result;
}

// ---------------------------------------------------------------------------

namespace {
// Kept so that the library stays loaded as long as the function pointer taken from it is in use.
HMODULE gMsImg32 = nullptr;
}  // namespace

// Looks the function up at run time, so the program starts even where it is absent. The pointer is
// then null, and code that calls through it has to test it first.
void InitializeOffice11Unit() {
  gMsImg32 = LoadLibrary(u"msimg32.dll");
  kit_detail::gGradientFill =
      gMsImg32 ? ProcAs<kit_detail::TGradientFill>(GetProcAddress(gMsImg32, "GradientFill")) : nullptr;
}

// Frees the brushes and bitmaps whatever the count says. Setting the count to zero turns late
// calls to qmUnreferenceOffice11Colors into no-ops.
void FinalizeOffice11Unit() {
  FreeBrushesAndBitmaps();
  gReferenceCount = 0;
  if (gMsImg32) FreeLibrary(gMsImg32);
  gMsImg32 = nullptr;
  // The address is no longer valid once the library is unloaded, so it must not stay behind.
  kit_detail::gGradientFill = nullptr;
}

}  // namespace kit

// Null until InitializeOffice11Unit has run, so earlier drawing sees the same state as a system
// without the function.
kit_detail::TGradientFill kit_detail::gGradientFill = nullptr;
