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

}  // namespace bars
