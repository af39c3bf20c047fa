#pragma once
// The registry functions of the system over the layer's own store: keys and
// typed values in memory, loaded from and saved to one file per root in the
// registry editor's export format.
//
// The files are "HKEY_CURRENT_USER.reg" and "HKEY_LOCAL_MACHINE.reg" in the
// folder named by the environment variable QUILLMAP_REGISTRY_DIR, else in
// $XDG_CONFIG_HOME/quillmap (~/.config/quillmap when that is unset). They
// are read on the first registry call; changes are written, atomically, when
// a key is flushed and when the program ends. A file may also hold keys of
// the other root; from the next save on they are kept in their own root's
// file. A file that cannot be read as a whole is reported with the line of
// its fault and ignored; before the store first writes over it, it is kept
// as "<name>.reg.rejected". HKEY_CLASSES_ROOT is a view of
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes; HKEY_USERS answers as an empty key
// that cannot be written.

#include <functional>

#include "platform/win/Forward.h"
#include "platform/win/WinTypes.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LSTATUS = LONG;

namespace qm_detail {
inline HKEY PredefinedKey(uint32_t v) {
  // The documented values, sign-extended as a 64-bit process sees them.
  return reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(v)));
}
}  // namespace qm_detail
inline const HKEY HKEY_CLASSES_ROOT = qm_detail::PredefinedKey(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = qm_detail::PredefinedKey(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = qm_detail::PredefinedKey(0x80000002u);
inline const HKEY HKEY_USERS = qm_detail::PredefinedKey(0x80000003u);
inline const HKEY HKEY_PERFORMANCE_DATA = qm_detail::PredefinedKey(0x80000004u);
inline const HKEY HKEY_CURRENT_CONFIG = qm_detail::PredefinedKey(0x80000005u);
inline const HKEY HKEY_DYN_DATA = qm_detail::PredefinedKey(0x80000006u);

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;
constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = 0x00020019;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Each answers ERROR_SUCCESS or a documented error code: ERROR_FILE_NOT_FOUND
// for a missing key or value, ERROR_ACCESS_DENIED for a right the handle was
// not opened with, ERROR_INVALID_HANDLE, ERROR_KEY_DELETED for a handle whose
// key has been deleted, ERROR_MORE_DATA with the size needed, ERROR_NO_MORE_ITEMS
// at the end of an enumeration. Opening never creates a key. A key or value
// name holding a line break is refused with ERROR_INVALID_PARAMETER: the
// export format cannot hold it, and a saved file must load again. A key
// made with REG_OPTION_VOLATILE lives in memory only; a key below it must be
// volatile too (ERROR_CHILD_MUST_BE_VOLATILE).
LONG RegOpenKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegCreateKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                    REGSAM samDesired, SECURITY_ATTRIBUTES* lpSecurityAttributes, PHKEY phkResult,
                    DWORD* lpdwDisposition);
LONG RegQueryValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                     DWORD* lpcbData);
LONG RegSetValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                   DWORD cbData);
// Subkeys in the order of their names without regard to case; the last-write
// time is not kept, so lpftLastWriteTime is left as it is.
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD* lpReserved, LPWSTR lpClass,
                  DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
// Values in the order they were first set.
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, DWORD* lpcchValueName, DWORD* lpReserved,
                  DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
LONG RegQueryInfoKey(HKEY hKey, LPWSTR lpClass, DWORD* lpcchClass, DWORD* lpReserved, DWORD* lpcSubKeys,
                     DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues,
                     DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor,
                     FILETIME* lpftLastWriteTime);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED while it has some, and
// for a root or the key HKEY_CLASSES_ROOT stands for).
LONG RegDeleteKey(HKEY hKey, LPCWSTR lpSubKey);
LONG RegDeleteValue(HKEY hKey, LPCWSTR lpValueName);
LONG RegCloseKey(HKEY hKey);
// Writes every changed root to its file (ERROR_CANTWRITE when that fails).
LONG RegFlushKey(HKEY hKey);

// ---------------------------------------------------------------------------
// The store itself.

// The folder of the registry files, as described above.
String RegistryFolder();
// Forgets every change not yet saved and every open key, and reads the files
// again from RegistryFolder(); tests point the variable at a folder of their
// own and call it.
void RegistryReload();
// Writes the changed roots; false when a file could not be written (the
// changes stay in memory, to be tried again).
bool RegistryFlush();
// Merges the keys of a .reg file into the store, as a person importing a
// file exported on a Windows machine would. A malformed or unreadable file
// changes nothing and answers false; the reason, with its line, goes to the
// log and into `error`.
bool RegistryImportFile(const String& fileName, String* error = nullptr);

// Where the store reports a file it had to ignore or could not save. Until
// a procedure is set the store keeps its reports (the last 100) rather than
// printing them: the next procedure set receives them first, and
// RegistryHeldReports reads them meanwhile. An application that wants the
// reports of the last flush at the end sets its procedure before its units
// are finalised.
using TRegistryLogProc = std::function<void(const String& message)>;
void SetRegistryLogProc(TRegistryLogProc proc);
std::vector<String> RegistryHeldReports();

// Run by the unit finalisation: the last flush.
void FinalizeRegistryStore();
