#pragma once
// What the control unit's source files share.

#include "kit/core/Classes.h"
#include "platform/rtl/Types.h"

namespace kit_detail {

// Where the middle-button panning goes for a pointer position: a neutral
// square of the anchor bitmap's width around the anchor (the whole screen
// across a direction without a bar), outside it the direction the pointer
// lies in and a speed that grows by one every 5 pixels, at most 12.
struct TPanSteering {
  bool Horizontal = false;
  bool Vertical = false;
  TPoint Anchor{};
  Integer Size = 0;  // the anchor bitmap's width
  kit::TwkDirection Direction = kit::dirNone;
  Integer Speed = 1;
  // Whether the pointer has been outside the neutral square.
  bool LeftZone = false;
  Integer Ticks = 0;

  void Steer(const TPoint& p, Integer screenWidth, Integer screenHeight);
  // One 20 ms tick: true when the content moves one step on it.
  bool Tick();
};

// From the start of the unit's end on, the global services are not made.
bool ControlsUnitFinalizing();
// The mouse-tracking timers still running, and their list freed.
int MouseTrackingCount();
void FreeMouseTrackingList();
void FreeGlobalWindowProcController();

}  // namespace kit_detail
