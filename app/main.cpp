// The program: starts the units, refuses to run without an X display (the
// headless one would show nothing to anybody), then runs the main window.
#include <cstdio>
#include <cstdlib>

#include "app/frmMainU.h"
#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/Forms.h"

namespace {
constexpr const char* kNeedsDisplay =
    "Quillmap needs an X display: set DISPLAY, or start it under a virtual X server with xvfb-run -a tools/run\n";
}  // namespace

int main() {
  TUnitsScope units;
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display || dynamic_cast<THeadlessDisplay*>(OpenDefaultDisplay())) {
    std::fputs(kNeedsDisplay, stderr);
    return 1;
  }
  Application()->Initialize();
  Application()->SetMainFormOnTaskBar(true);
  app::TfrmMain* frmMain = nullptr;
  Application()->CreateForm(frmMain);
  Application()->Run();
  CloseDisplay();
  return 0;
}
