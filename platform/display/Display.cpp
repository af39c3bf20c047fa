/*
 * Keeps at most one display in gOpened: the first open makes and installs it, later opens return
 * the same pointer, and closing uninstalls it before freeing it.
 */
#include "platform/display/Display.h"

#include <cstdlib>
#include <memory>

#include "platform/display/HeadlessDisplay.h"
#include "platform/display/X11Display.h"

namespace {
std::unique_ptr<TDisplay> gOpened;
}  // namespace

TDisplay* OpenDefaultDisplay() {
  if (gOpened) return gOpened.get();
  const char* name = std::getenv("DISPLAY");
  if (name && *name) gOpened = TX11Display::Open(name);
  if (!gOpened) gOpened = std::make_unique<THeadlessDisplay>();
  SetDisplay(gOpened.get());
  return gOpened.get();
}

void CloseDisplay() {
  if (!gOpened) return;
  if (CurrentDisplay() == gOpened.get()) SetDisplay(nullptr);
  gOpened.reset();
}
