#include "ui/HourGlass.h"

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace ui {

namespace {

// The GUI thread's only. Nothing sets the suppress flag; it is the switch a
// caller that must not show the cursor would turn.
Integer gHourGlassCount = 0;
bool gSuppressHourGlass = false;

}  // namespace

void ShowHourGlass() {
  if (!gSuppressHourGlass) Screen()->SetCursor(crHourGlass);
  ++gHourGlassCount;
}

void HideHourGlass() {
  if (gHourGlassCount > 0) --gHourGlassCount;
  if (gHourGlassCount == 0) Screen()->SetCursor(crDefault);
}

Integer HourGlassCount() { return gHourGlassCount; }

}  // namespace ui
