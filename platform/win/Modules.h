#pragma once
// Modules: the system libraries the code binds by name at run time. There
// are no shared libraries of the system here; the layer's stand-ins
// register their entry points under the library's name ("uxtheme.dll",
// "dwmapi.dll", ...), and LoadLibrary/GetProcAddress find them there. A
// library nobody registered is missing, as on a machine without it.

#include <initializer_list>

#include "platform/win/WinTypes.h"

using FARPROC = intptr_t (*)();

// Any function's address as GetProcAddress hands it out, and back to the
// function's own type. Both go through void (*)(), the one function type a
// cast to and from may use without the compiler taking it for a mistake.
template <class F>
FARPROC ModuleProc(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}
template <class F>
F ProcAs(FARPROC p) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(p));
}

struct TModuleEntry {
  const char* Name;  // the exported name, matched with regard to case
  FARPROC Proc;
};

// Adds entry points under a library name; the name is matched without
// regard to case, with or without ".dll" and a folder. Registering a name
// again adds to (or replaces entries of) the same library.
void RegisterModuleEntries(StringView libraryName, std::initializer_list<TModuleEntry> entries);
// Forgets a library, for tests that need one to be missing; handles already
// given out stay valid but find nothing.
void UnregisterModule(StringView libraryName);

// Nil with ERROR_MOD_NOT_FOUND for a library nobody registered.
HMODULE LoadLibrary(LPCWSTR lpLibFileName);
// Each LoadLibrary is matched by one FreeLibrary; FALSE with
// ERROR_INVALID_HANDLE for a handle that is no module.
BOOL FreeLibrary(HMODULE hLibModule);
// The stand-ins are part of the process, so every registered library counts
// as loaded. Nil gives the executable's own module.
HMODULE GetModuleHandle(LPCWSTR lpModuleName);
// Nil with ERROR_PROC_NOT_FOUND for a name the library does not export (and
// for an ordinal: nothing is exported by number), ERROR_INVALID_HANDLE for a
// handle that is no module.
FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName);
// The full path of the running executable for nil or its module; a
// library's name for a stand-in. Answers the characters copied; a buffer too
// small gets the text cut short and zero-terminated, the answer nSize and
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
// The running executable's full path.
String ExecutableFileName();

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
// The process's error mode; nothing here shows a system error box, the
// setting is only kept and answered.
UINT SetErrorMode(UINT uMode);
UINT GetErrorMode();
