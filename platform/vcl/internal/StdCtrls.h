#pragma once
// What the standard controls' sources share: drawing text in the classic
// look and measuring it, and what captions with an accelerator do alike.

#include <functional>

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/Graphics.h"

namespace stdctrls_detail {
// DrawText on the canvas with its font, the background left as it is.
void DrawTextOn(TCanvas* canvas, TRect& rect, const String& text, UINT flags);
// The same in `color`, or embossed in the 3-D colours when disabled.
void DrawTextLook(TCanvas* canvas, TRect rect, const String& text, UINT flags, bool enabled, TColor color);
UINT AlignmentFlags(TAlignment a);
// What a label and a static text do alike around their caption, on the
// holder's own field for the control its accelerator focuses.
// LinkFocusControl keeps `value` there with a free notification, so that
// ForgetFocusControl, from the holder's Notification, lets it go when it is
// freed. CaptionMessage, from the holder's WndProc before its base's,
// answers a new caption or font by sizing the holder again (`adjustBounds`)
// and repainting it, and the caption's accelerator by focusing `focus`:
// true then, and the message goes no further.
void LinkFocusControl(TComponent* holder, TWinControl*& focus, TWinControl* value);
void ForgetFocusControl(TWinControl*& focus, TComponent* component, TOperation operation);
bool CaptionMessage(TControl* holder, TMessage& message, TWinControl* focus, bool showAccel,
                    const std::function<void()>& adjustBounds);
// A solid brush of the colour that lives as long as the process: what
// CN_CTLCOLOR answers hand to the window layer.
HBRUSH ColorBrush(TColor color);
}  // namespace stdctrls_detail
