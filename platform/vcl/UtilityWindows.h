#pragma once
// Hidden utility windows: a window of the window layer whose messages go to
// a method of an object that is not a control (a timer, a notifier). The
// window is a hidden top-level window, never shown, rather than a
// message-only one: notifiers rely on hearing what is broadcast to every
// top-level window (WM_SETTINGCHANGE, WM_SYSCOLORCHANGE).

#include "platform/vcl/Controls.h"

// A new hidden window whose every message goes to `method`; messages the
// method leaves with Result 0 are not passed on, so a method that wants the
// default behaviour calls DefWindowProc itself.
HWND AllocateHWnd(TWndMethod method);
// Destroys the window. Safe from inside the window's own method (an object
// freeing itself from its message): the method is dropped at once and its
// storage freed once the call that runs it has returned.
void DeallocateHWnd(HWND window);
