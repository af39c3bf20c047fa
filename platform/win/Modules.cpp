/*
 * Keeps a process-wide table of libraries whose entry points are registered by name, and answers
 * module calls from it. Names are reduced to a common key before they reach the table, while
 * handles are the addresses of its records, checked against the table before use. One mutex guards
 * the records: the public functions that touch them take it first, and the helpers that search
 * them expect it held. Failed lookups leave their reason in the last-error value. The error mode
 * stands apart as a single atomic.
 */
#include "platform/win/Modules.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/win/LastError.h"

namespace {

struct TModule {
  String Name;  // as first registered
  std::map<std::string, FARPROC> Procs;
  // Raised by LoadLibrary and lowered by FreeLibrary; reaching zero neither unregisters the
  // library nor drops its entries.
  int Loads = 0;
  bool Registered = true;
  bool Executable = false;
};

struct TModules {
  std::mutex Lock;
  std::map<String, std::unique_ptr<TModule>> ByName;  // records are never freed: handles stay valid
  TModule Exe;
  TModules() { Exe.Executable = true; }
};

// Built on the first call, so code that registers entries during static initialization already
// finds a working table.
TModules& Modules() {
  static TModules m;
  return m;
}

std::atomic<UINT> gErrorMode{0};

// "C:\Windows\System32\UxTheme.DLL" and "uxtheme" name the same library.
String Key(StringView name) {
  size_t slash = name.find_last_of(u"\\/");
  if (slash != StringView::npos) name.remove_prefix(slash + 1);
  String key = AnsiUpperCase(name);
  // "C:\Windows\System32\UxTheme.DLL" has become "UXTHEME.DLL" here and ends as "UXTHEME". The
  // size test keeps a bare ".DLL" from shrinking to an empty key.
  if (key.size() > 4 && key.compare(key.size() - 4, 4, u".DLL") == 0) key.resize(key.size() - 4);
  else if (!key.empty() && key.back() == u'.') key.pop_back();
  return key;
}

// Compares addresses only and never reads through the handle, so an arbitrary value gives nil
// instead of a bad access.
TModule* Find(TModules& m, HMODULE h) {
  if (reinterpret_cast<TModule*>(h) == &m.Exe) return &m.Exe;
  for (auto& [k, mod] : m.ByName)
    if (reinterpret_cast<TModule*>(h) == mod.get()) return mod.get();
  return nullptr;
}

HMODULE Handle(TModule* m) { return reinterpret_cast<HMODULE>(m); }

// The module of a handle, nil standing for the executable when `nilIsExe`;
// `error` is set for a handle that is no module.
TModule* ByHandle(TModules& m, HMODULE h, bool nilIsExe, DWORD error) {
  TModule* mod = !h && nilIsExe ? &m.Exe : Find(m, h);
  if (!mod) SetLastError(error);
  return mod;
}

// A library by name that is registered now, else nil with
// ERROR_MOD_NOT_FOUND.
TModule* ByName(TModules& m, LPCWSTR name) {
  // Uses find, not operator[], so that asking for an unknown library adds no record.
  auto it = name ? m.ByName.find(Key(name)) : m.ByName.end();
  if (it == m.ByName.end() || !it->second->Registered) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return it->second.get();
}

}  // namespace

void RegisterModuleEntries(StringView libraryName, std::initializer_list<TModuleEntry> entries) {
  TModules& m = Modules();
  std::lock_guard<std::mutex> lock(m.Lock);
  auto& slot = m.ByName[Key(libraryName)];
  if (!slot) {
    slot = std::make_unique<TModule>();
    slot->Name = String(libraryName);
  }
  // Revives a library that was unregistered. The record is the same one, so handles given out
  // earlier find entries again.
  slot->Registered = true;
  for (const TModuleEntry& e : entries) slot->Procs[e.Name] = e.Proc;
}

void UnregisterModule(StringView libraryName) {
  TModules& m = Modules();
  std::lock_guard<std::mutex> lock(m.Lock);
  auto it = m.ByName.find(Key(libraryName));
  if (it == m.ByName.end()) return;
  it->second->Registered = false;
  it->second->Procs.clear();
}

HMODULE LoadLibrary(LPCWSTR lpLibFileName) {
  TModules& m = Modules();
  std::lock_guard<std::mutex> lock(m.Lock);
  TModule* mod = ByName(m, lpLibFileName);
  if (!mod) return nullptr;
  ++mod->Loads;
  return Handle(mod);
}

BOOL FreeLibrary(HMODULE hLibModule) {
  TModules& m = Modules();
  std::lock_guard<std::mutex> lock(m.Lock);
  TModule* mod = ByHandle(m, hLibModule, false, ERROR_INVALID_HANDLE);
  if (!mod) return FALSE;
  if (mod->Loads > 0) --mod->Loads;
  return TRUE;
}

HMODULE GetModuleHandle(LPCWSTR lpModuleName) {
  TModules& m = Modules();
  std::lock_guard<std::mutex> lock(m.Lock);
  if (!lpModuleName) return Handle(&m.Exe);
  TModule* mod = ByName(m, lpModuleName);
  return mod ? Handle(mod) : nullptr;
}

FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName) {
  TModules& m = Modules();
  std::lock_guard<std::mutex> lock(m.Lock);
  TModule* mod = ByHandle(m, hModule, true, ERROR_INVALID_HANDLE);
  if (!mod) return nullptr;
  // A value below 0x10000 in place of the name is an ordinal.
  if (reinterpret_cast<uintptr_t>(lpProcName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  auto it = mod->Procs.find(lpProcName);
  if (it == mod->Procs.end()) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return it->second;
}

String ExecutableFileName() {
  std::string buf(4096, '\0');
  // readlink writes no terminating zero; its answer is the length, to which the buffer is then
  // cut.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return String();
  buf.resize(static_cast<size_t>(n));
  return UTF8ToString(buf);
}

DWORD GetModuleFileName(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  String name;
  {
    TModules& m = Modules();
    std::lock_guard<std::mutex> lock(m.Lock);
    TModule* mod = ByHandle(m, hModule, true, ERROR_MOD_NOT_FOUND);
    if (!mod) return 0;
    // A library taken away has no file any more: callers prune its handle
    // on this answer.
    if (!mod->Executable && !mod->Registered) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    // Copied under the lock, so the rest can run without it. The executable leaves the name empty,
    // which selects the path lookup below.
    if (!mod->Executable) name = mod->Name;
  }
  if (name.empty()) name = ExecutableFileName();
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The zero needs room too: "uxtheme.dll" has 11 characters, so nSize 11 gives 10 of them and
  // answers 11, while nSize 12 gives the whole name and also answers 11.
  if (name.size() >= nSize) {
    std::memcpy(lpFilename, name.data(), (nSize - 1) * sizeof(Char));
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, name.data(), name.size() * sizeof(Char));
  lpFilename[name.size()] = 0;
  // Clears any earlier error, since the last-error value is what tells a full copy from a cut one
  // when the answers are equal.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(name.size());
}

// Swaps in the new mode and answers the previous one in one atomic step, without the table's
// mutex.
UINT SetErrorMode(UINT uMode) { return gErrorMode.exchange(uMode); }

UINT GetErrorMode() { return gErrorMode.load(); }
