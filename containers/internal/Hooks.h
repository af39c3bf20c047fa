#pragma once
// The step that installs a Windows hook, replaceable so that tests can make
// an installation fail.

#include "platform/win/WinUser.h"

namespace containers_detail {

using THookInstaller = HHOOK (*)(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
// SetWindowsHookEx unless a test put another in.
THookInstaller& HookInstaller();

}  // namespace containers_detail
