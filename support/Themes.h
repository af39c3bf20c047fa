#pragma once
// Painting a control's background: a plain colour fill, or the parent's own
// background painted into the control's area. The platform has no visual
// styles (the application is never themed), so a fill is always plain.

#include "platform/vcl/Controls.h"

namespace support {

// The control-style flags that belong to theming.
inline constexpr TControlStyle ThemeStyleBits{csNeedsBorderPaint, csParentBackground};

void AddThemeControlStyle(TControl* control, TControlStyle style);
void RemoveThemeControlStyle(TControl* control, TControlStyle style);
TControlStyle GetThemeControlStyle(TControl* control);

enum class TParentBackgroundUse : uint8_t { Ignore, WhenStyled };

// FillControlBackgroundWithColor in the canvas's brush colour.
void FillControlBackground(TControl* control, TCanvas* canvas, const TRect& rect, TParentBackgroundUse use);
// Fills rect with color, putting the canvas's brush colour back afterwards.
void FillControlBackgroundWithColor(TControl* control, TCanvas* canvas, const TRect& rect, TParentBackgroundUse use,
                                    TColor color);
// PaintParentBackgroundAtOffset at the control's (Left, Top).
void PaintParentBackground(TControl* control, HDC dc, const TRect& rect);
// Lets the parent paint its background (WM_ERASEBKGND) into dc clipped to
// rect (device coordinates; all four sides MaxInt: no clipping), with the
// window origin moved by offset so that the parent's pixels land where the
// parent shows them. Origin and clip region are back afterwards, also when
// the parent's painting raises.
void PaintParentBackgroundAtOffset(TControl* control, HDC dc, const TPoint& offset, const TRect& rect);

}  // namespace support
