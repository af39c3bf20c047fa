#pragma once
// The free routines the bar painters, bar controls and item controls share:
// GDI and window helpers, arrows, glyphs in their states, frames and focus
// rectangles, clip regions, bitmap-tiled backgrounds, theme colours, a
// transparent size grip, message pumping, mouse-button tests, the message
// box and the menu sounds. They use no state of any bar object, so that a
// painter can call them for any control.

#include <span>

#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

class TBitmap;
class TControl;
class TFont;
class TCustomImageList;

namespace kit {
class TwkCanvas;
enum TwkImageDrawMode : uint8_t;
}

namespace bars_detail {
void DeleteGdiObject(HGDIOBJ object);
}

namespace bars {

// ---------------------------------------------------------------------------
// Unit-level values, made when the unit starts and when the system colours
// change.

// Bits per pixel of the screen, as last read.
Integer BarScreenColorDepth();
void UpdateBarScreenColorDepth();
// The 8 x 8 checker of the button-highlight and button-face colours that
// checked buttons are filled with; 0 before the unit starts and after it
// stops.
HBRUSH BarCheckerBrush();
// Makes the checker brush again from the current system colours, freeing
// the one before; makes none while the unit is finalizing.
void CreateBarCheckerBrush();
// Both of the above: what a system colour change asks of the unit.
void BarSystemColorsChanged();

// ---------------------------------------------------------------------------
// GDI and windows

// Deletes a non-zero GDI object and zeroes the variable.
template <class THandle>
void FreeGdiObjectVar(THandle& object) {
  if (!object) return;
  bars_detail::DeleteGdiObject(object);
  object = nullptr;
}
// Selects the previous object back into the DC and deletes the one that
// was selected.
void SelectBackAndDeleteGdiObject(HDC dc, HGDIOBJ previousObject);
enum class TqmWindowRelease : uint8_t { Forget, Destroy };
// A non-zero window is destroyed when asked, and the variable zeroed.
void FreeWindowHandleVar(HWND& wnd, TqmWindowRelease release);
// Kills a non-zero timer; the id is zeroed when that succeeds. Answers
// whether it was killed.
bool KillBarTimer(HWND wnd, UINT_PTR& timerId);

// The polygon filled with one colour and outlined with a 1-pixel pen of
// another; the DC's pen and brush are put back.
void FillPolygonWithColors(HDC dc, std::span<const TPoint> points, TColor borderColor, TColor fillColor);
// Takes the ring between the two rectangles out of the canvas's clip region.
void ClipOutFrameRegion(kit::TwkCanvas* canvas, const TRect& frameRect, const TRect& contentRect);
// The DC's clip region, saved into a new region (`exists` tells whether
// the DC had one) and put back, which deletes the saved region.
void SaveDCClipRegion(HDC dc, HRGN& region, bool& exists);
void RestoreDCClipRegion(HDC dc, HRGN region, bool exists);
void AddRectToClipRegion(HDC dc, const TRect& r);
// The colour the screen shows for the colour.
TColor GetNearestScreenColor(TColor color);

void FrameHighlightRect(HDC dc, const TRect& r);
// The rectangle and the rectangle one pixel inside it, framed with the
// system colour of the index (COLOR_*).
void DrawDoubleSysColorFrame(HDC dc, const TRect& r, Integer colorIndex);
// Two dotted frames, the rectangle and the one a pixel inside it: along
// their edges every pixel whose x + y is even takes the button-text colour.
void DrawDoubleFocusRect(HDC dc, const TRect& r);

// The destination filled with the bitmap tiled as in the source space when
// the bitmap is not empty, else with the brush, else with the colour.
void FillBarBackgroundRect(HDC dc, const TRect& destRect, const TRect& sourceRect, HBRUSH brush, TColor color,
                           TBitmap* bitmap);
// Tiles the bitmap over the destination so that the tiles line up with the
// origin of the source rectangle's space: the destination's top-left shows
// the source point (sourceRect.Left, sourceRect.Top) of that endless tiling.
void FillRectWithBitmap(HDC dc, const TRect& destRect, const TRect& sourceRect, TBitmap* bitmap);

// The desktop work area of the monitor at the screen point.
TRect GetBarWorkAreaAtPoint(const TPoint& p);
void EnsureMinEditWidth(Integer& width, Integer minWidth);

// ---------------------------------------------------------------------------
// Arrows and glyphs

enum class TqmBarArrowState : uint8_t { Selected, Enabled, Flat };
}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarArrowState> {
  static constexpr int Count = 3;
};

namespace bars {

using TqmBarArrowStates = TSet<TqmBarArrowState>;

// Direction value 1 of DrawBarItemArrow: the arrow points down; any other
// value points it right.
inline constexpr Integer qmBarArrowDown = 1;
// The arrow size that fits the rectangle: from its width less 8 for a
// downward arrow, its height less 6 for the other, half rounded up, at
// least 3.
Integer BarItemArrowSize(const TRect& r, Integer direction);
void DrawBarItemArrow(HDC dc, const TRect& r, Integer direction, TColor color, TqmBarArrowStates states);
void DrawLargeBarItemArrow(HDC dc, const TRect& r, Integer direction, Integer size, TColor color,
                           TqmBarArrowStates states);
// A triangle of `size` rows centred in the rectangle; clDefault takes the
// colour from the state. Disabled and not flat, it gets an embossed edge.
void DrawBarArrowShape(HDC dc, const TRect& r, bool down, Integer size, TqmBarArrowStates states,
                       TColor color = clDefault);

// The rectangle of a disabled bar overlaid with a hatch.
void DrawDisabledBarHatch(HDC dc, const TRect& r);
// The glyph over what the DC shows, plain or disabled.
void DrawGlyphTransparent(HDC dc, const TRect& r, TBitmap* glyph, bool enabled);

// What the look of a glyph depends on: the item's state and the painter's
// way of drawing glyphs.
enum class TqmBarGlyphState : uint8_t {
  Enabled,       // the item control is enabled for this paint
  FadeDisabled,  // the painter fades disabled glyphs in the parent bar
  GrayScale,
  FlatImage,     // the painter draws flat glyphs
  HasShadow,     // the painter draws glyph shadows
  Selected,
  Downed,
  DrawDowned,    // the item is drawn pressed
  Smooth,        // a stretched glyph is resampled smoothly
  UseLeftBottomPixelAsTransparent  // a glyph bitmap's own transparent colour applies
};
}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarGlyphState> {
  static constexpr int Count = 10;
};

namespace bars {

using TqmBarGlyphStates = TSet<TqmBarGlyphState>;

// The image draw mode of a glyph in these states.
kit::TwkImageDrawMode BarGlyphDrawMode(TqmBarGlyphStates states);
// The glyph, or else the list's image, into glyphRect, repainting all of r
// over the brush (0: what the DC shows), in the look of the states.
// bkColor is a colour to leave see-through in a list image; it does not
// apply to a glyph bitmap.
void DrawBarGlyph(HDC dc, HBRUSH brush, const TRect& r, const TRect& glyphRect, TBitmap* glyph,
                  TCustomImageList* images, Integer imageIndex, TColor bkColor, TqmBarGlyphStates states);
void DrawBarGlyphTransparent(HDC dc, const TRect& r, const TRect& glyphRect, TBitmap* glyph,
                             TCustomImageList* images, Integer imageIndex, TColor bkColor, TqmBarGlyphStates states);

// The system size grip in the rectangle, leaving what the DC shows under it
// wherever the grip has no pixel of its own.
void DrawTransparentSizeGrip(HDC dc, const TRect& r);

// ---------------------------------------------------------------------------
// Theme colours and sizes: the system's values while themes are unavailable.

inline constexpr Integer qmEditThemeNormal = 1, qmEditThemeDisabled = 4;
Integer GetEditThemeState(TControl* control);
TColor GetThemedEditBkColor(HTHEME theme, Integer state);
TColor GetThemedEditTextColor(HTHEME theme, Integer state);
TColor GetThemedToolbarFillColor();
// False, with a zero size, when the theme has no such part.
bool GetThemedSizeGripSize(TSize& size);
bool GetThemedScrollBarGripSize(TSize& size);

// ---------------------------------------------------------------------------
// Fonts

// A new handle of the small-caption font of the system; unless the system
// font is asked for, at least 11 pixels high and with the font's face.
HFONT CreateSmallCaptionFontHandle(TFont* font, bool useSystemFont);
// Gives the target a new handle made from the font: scaled, with the
// height of the system's icon-title font, at least 11 pixels; else a plain
// copy.
void AssignBarFontHandle(TFont* font, TFont* target, bool scaled);

// ---------------------------------------------------------------------------
// Messages and input

// Takes and dispatches the thread's pending mouse messages; a WM_QUIT met
// among them is posted again, so that the application still ends.
void DispatchPendingMouseMessages();
void DispatchPendingPaintMessages();
// The async state of the button, or of the other one when the system swaps
// the buttons.
bool IsMouseButtonPressed(Integer button, Integer swappedButton);
bool IsLeftMouseButtonDown();
bool IsRightMouseButtonDown();
// The application's message box with the application's title as caption;
// answers the button pressed.
Integer ShowBarMessageBox(const String& text, UINT flags);

// ---------------------------------------------------------------------------
// Menu sounds

enum class TqmBarMenuSound : uint8_t { Popup, Command, None };
// Plays the kind's system sound asynchronously; None stops any sound.
void PlayBarMenuSound(TqmBarMenuSound kind);
// Stops any sound, which also readies the sound system before the first
// menu opens.
void InitBarMenuSound();

}  // namespace bars
