#pragma once
// What the Office 2003 unit's two source files share.

#include "platform/win/Gdi.h"

namespace kit_detail {

// msimg32's GradientFill, nil when the library or the entry is missing.
using TGradientFill = BOOL (*)(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG);
extern TGradientFill gGradientFill;

}  // namespace kit_detail
