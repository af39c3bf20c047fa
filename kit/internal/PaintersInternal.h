#pragma once
// What the painters' sources share: the small drawing steps several looks
// use, and the unit-wide drawing resources the unit's start makes.

#include "kit/core/LookAndFeels.h"
#include "kit/painters/LookAndFeelPainters.h"

class TBitmap;

namespace kit_detail {

using kit::TwkCanvas;

// A one-pixel line from (x1, y1) to (x2, y2), the end excluded, in the colour.
void PaintLine(TwkCanvas* canvas, Integer x1, Integer y1, Integer x2, Integer y2, TColor color);
// The canvas's pen and brush in one colour, the brush solid.
void UsePenAndBrush(TwkCanvas* canvas, TColor color);
// Fills r with the view parameters: their bitmap, else their colour.
void FillWithViewParams(TwkCanvas* canvas, const TRect& r, const kit::TwkViewParams& viewParams);
inline bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// r with each side moved inward by the amounts (negative: outward).
TRect InflatedBy(const TRect& r, Integer d);
// r filled with a brush of the bitmap; the brush solid again afterwards.
void FillWithPattern(TwkCanvas* canvas, const TRect& r, TBitmap* pattern);
// The kind of look of a painter style, for the radio images.
kit::TwkLookAndFeelKind LookAndFeelKindOfStyle(kit::TwkLookAndFeelStyle style);

// The shared radio images when they exist (nil otherwise), and their end.
kit::TwkRadioButtonImageList* ExistingRadioButtonImageList();
void FreeRadioButtonImageList();

// The header and tab edges that the standard and flat looks share.
void DrawClassicHeaderBorder(TwkCanvas* canvas, const TRect& r, kit::TwkNeighbors neighbors);
void DrawClassicTabBorder(TwkCanvas* canvas, TRect r, kit::TwkBorder border, kit::TwkBorders borders,
                          bool vertical);

}  // namespace kit_detail
