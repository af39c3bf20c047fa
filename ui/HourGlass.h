#pragma once
// The nested busy cursor: each Show is paired with a Hide (in a scope exit,
// so that an exception never leaves the hourglass up), and the screen's
// cursor goes back to the default only when the outermost pair ends.

#include "platform/rtl/Types.h"

namespace ui {

void ShowHourGlass();
// Never counts below 0: an extra Hide sets the default cursor and no more.
void HideHourGlass();
// The nesting depth, for tests.
Integer HourGlassCount();

}  // namespace ui
