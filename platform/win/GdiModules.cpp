// The graphics layer's entry points for code that binds them by name.
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

namespace {

// Through void (*)(), the type every function pointer may pass through
// without a warning about incompatible casts.
template <class F>
FARPROC Proc(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

void InitializeGdiUnit() {
  RegisterModuleEntries(u"msimg32.dll", {{"AlphaBlend", Proc(&AlphaBlend)},
                                         {"GradientFill", Proc(&GradientFill)},
                                         {"TransparentBlt", Proc(&TransparentBlt)}});
  RegisterModuleEntries(u"gdi32.dll", {{"GetLayout", Proc(&GetLayout)}, {"SetLayout", Proc(&SetLayout)}});
}
