#pragma once
// Choosing where windows appear: the X11 display when DISPLAY is set and its
// server answers, the headless one otherwise. The chosen display is
// installed in the window layer and lives until CloseDisplay.

#include "platform/win/WinDisplay.h"

TDisplay* OpenDefaultDisplay();
// Uninstalls and frees the display OpenDefaultDisplay made.
void CloseDisplay();
