#pragma once
// What the control unit's source files share.

namespace kit_detail {

// From the start of the unit's end on, the global services are not made.
bool ControlsUnitFinalizing();
// The mouse-tracking timers still running, and their list freed.
int MouseTrackingCount();
void FreeMouseTrackingList();
void FreeGlobalWindowProcController();

}  // namespace kit_detail
