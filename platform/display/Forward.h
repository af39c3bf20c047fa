#pragma once
// Forward declarations of the displays, for headers that need only a
// pointer or a reference. TDisplay itself is the window layer's
// (platform/win/Forward.h).

// HeadlessDisplay.h
class THeadlessDisplay;

// X11Display.h
class TX11Display;
