#pragma once
// Desktop composition, asked of "dwmapi.dll" on Vista and later.

#include "platform/win/WinTypes.h"

namespace kit {

using TDwmIsCompositionEnabled = HRESULT (*)(BOOL* pfEnabled);

bool wkDwmPresent();
// False without the library; else the library's answer (its result code
// is not examined).
bool wkDwmCompositionEnabled();

void InitializeDWMApiUnit();
void FinalizeDWMApiUnit();

}  // namespace kit
