/*
 * Answers Win32 questions about the system from POSIX calls and the environment. The helpers at
 * the top each work out one value as a String; the exported functions wrap them in Windows buffer
 * rules, measuring first and copying only when text and zero both fit. Version queries instead go
 * through one process-wide record behind a lock, which can be replaced at run time. Expansion of
 * %names% draws on the same helpers, so %TEMP% and GetTempPath agree on the folder unless the
 * environment sets TEMP itself.
 */
#include "platform/win/SystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/win/LastError.h"
#include "platform/win/Shell.h"

extern char** environ;

namespace {

// Guards the record in Version(). Callers go through SetReportedVersion and ReportedVersion, which
// hold it while copying, because the record contains a String that must not be read while it is
// being assigned.
std::mutex gVersionLock;
TReportedVersion& Version() {
  static TReportedVersion v;
  return v;
}

String Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? UTF8ToString(v) : String();
}

// A relative or unset TMPDIR falls back to /tmp, so the result is absolute and ends in "/":
// "/var/tmp" gives "/var/tmp/".
String TempFolder() {
  String dir = Env("TMPDIR");
  if (dir.empty() || dir[0] != u'/') dir = u"/tmp";
  if (dir.back() != u'/') dir.push_back(u'/');
  return dir;
}

String ComputerName() {
  // The buffer starts zeroed and gethostname is told of one byte less, so the name is terminated
  // even when the call cuts it short. A host "build.example" comes out as "BUILD".
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return u"LOCALHOST";
  String name = UTF8ToString(host);
  size_t dot = name.find(u'.');
  if (dot != String::npos) name.resize(dot);
  return AnsiUpperCase(name);
}

// The effective user's account entry comes first; $USER serves only when the account database has
// no answer, and the result is empty when that is unset too.
String UserName() {
  std::string name, home;
  if (LookUpAccount(::geteuid(), name, home)) return UTF8ToString(name);
  return Env("USER");
}

// The value of an environment variable named without regard to case, with
// the counterparts of the Windows variables this system lacks.
bool Lookup(const String& name, String& value) {
  std::string n = UTF8Encode(name);
  // An exact match wins over one that differs in case, since names differing only in case can
  // coexist here. Both searches come before the Windows counterparts, so a variable really set as
  // APPDATA overrides the computed folder.
  if (const char* v = std::getenv(n.c_str())) {
    value = UTF8ToString(v);
    return true;
  }
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // The length test is needed as well as the comparison: without it, looking up "PATH" would
    // also accept an entry such as "PATHEXT=...".
    if (eq && static_cast<size_t>(eq - *e) == n.size() && ::strncasecmp(*e, n.c_str(), n.size()) == 0) {
      value = UTF8ToString(eq + 1);
      return true;
    }
  }
  String u = UpperCase(name);
  if (u == u"USERPROFILE") value = SpecialFolderPath(CSIDL_PROFILE);
  else if (u == u"APPDATA") value = SpecialFolderPath(CSIDL_APPDATA);
  else if (u == u"LOCALAPPDATA") value = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
  else if (u == u"PROGRAMDATA" || u == u"ALLUSERSPROFILE") value = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  else if (u == u"TEMP" || u == u"TMP") {
    value = TempFolder();
    // Windows gives TEMP without the trailing delimiter that GetTempPath adds. A bare "/" is kept,
    // since removing it would leave nothing.
    if (value.size() > 1) value.pop_back();
  } else if (u == u"USERNAME") value = UserName();
  else if (u == u"COMPUTERNAME") value = ComputerName();
  else return false;
  return true;
}

// Fills the fields both version records share. The caller's size field must equal the size of T
// exactly and is left as it was; a null record fails the same way as a wrong size.
template <class T>
BOOL FillVersion(T* info) {
  if (!info || info->dwOSVersionInfoSize != sizeof(T)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  TReportedVersion v = ReportedVersion();
  info->dwMajorVersion = v.Major;
  info->dwMinorVersion = v.Minor;
  info->dwBuildNumber = v.Build;
  info->dwPlatformId = v.PlatformId;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  // At most 127 characters are copied into the 128 cleared just before, so a terminating zero
  // remains however long the text is.
  std::memcpy(info->szCSDVersion, v.CSDVersion.data(), std::min<size_t>(v.CSDVersion.size(), 127) * sizeof(Char));
  return TRUE;
}

// Copies the text and its zero; the caller has made sure both fit.
void PutText(const String& text, LPWSTR buffer) {
  std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
  buffer[text.size()] = 0;
}

}  // namespace

bool LookUpAccount(unsigned userId, std::string& name, std::string& home) {
  name.clear();
  home.clear();
  // getpwuid's answer lives in storage every thread shares; the reentrant
  // form fills a buffer of the caller's, grown while the entry does not fit.
  const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int error = ::getpwuid_r(static_cast<uid_t>(userId), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit. The buffer doubles up to 1 MiB, so from 1024 bytes there
    // are at most ten retries; after that the error ends the search as a failure.
    if (error == ERANGE && buffer.size() < (size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A missing account is not an error to getpwuid_r: it returns 0 and leaves found null, hence
    // both tests.
    if (error != 0 || !found) return false;
    break;
  }
  // The entry's pointers lead into the local buffer, so the texts are copied out before it goes.
  if (entry.pw_name) name = entry.pw_name;
  if (entry.pw_dir) home = entry.pw_dir;
  return true;
}

DWORD GetTempPath(DWORD nBufferLength, LPWSTR lpBuffer) {
  String dir = TempFolder();
  // For "/tmp/" a buffer of 5 gets the answer 6 and stays untouched, while a buffer of 6 is filled
  // and the answer is 5. A result smaller than nBufferLength therefore means success.
  if (!lpBuffer || dir.size() + 1 > nBufferLength) return static_cast<DWORD>(dir.size() + 1);
  PutText(dir, lpBuffer);
  return static_cast<DWORD>(dir.size());
}

void SetReportedVersion(const TReportedVersion& version) {
  std::lock_guard<std::mutex> lock(gVersionLock);
  Version() = version;
}

TReportedVersion ReportedVersion() {
  std::lock_guard<std::mutex> lock(gVersionLock);
  return Version();
}

BOOL GetVersionEx(OSVERSIONINFO* lpVersionInformation) {
  // The extended record starts with the plain one; its size tells which it is.
  if (lpVersionInformation && lpVersionInformation->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEX))
    return GetVersionEx(reinterpret_cast<OSVERSIONINFOEX*>(lpVersionInformation));
  return FillVersion(lpVersionInformation);
}

BOOL GetVersionEx(OSVERSIONINFOEX* lpVersionInformation) {
  // Reached directly or from the plain overload, which has seen the larger size. The shared part
  // validates the size first, so the extended fields are written only into a record that has them.
  if (!FillVersion(lpVersionInformation)) return FALSE;
  TReportedVersion v = ReportedVersion();
  lpVersionInformation->wServicePackMajor = v.ServicePackMajor;
  lpVersionInformation->wServicePackMinor = v.ServicePackMinor;
  lpVersionInformation->wSuiteMask = 0x0100;  // VER_SUITE_SINGLEUSERTS, as a desktop reports
  lpVersionInformation->wProductType = v.ProductType;
  lpVersionInformation->wReserved = 0;
  return TRUE;
}

BOOL IsWow64Process(HANDLE, BOOL* Wow64Process) {
  if (!Wow64Process) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *Wow64Process = FALSE;
  return TRUE;
}

BOOL GetComputerName(LPWSTR lpBuffer, DWORD* nSize) {
  if (!nSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  String name = ComputerName();
  // Too small a buffer reports the size with the zero, success the length without it: "BUILD"
  // needs 6 and then reports 5. GetUserName counts the zero in both cases.
  if (!lpBuffer || name.size() + 1 > *nSize) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  PutText(name, lpBuffer);
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL GetUserName(LPWSTR lpBuffer, DWORD* pcbBuffer) {
  if (!pcbBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  String name = UserName();
  DWORD need = static_cast<DWORD>(name.size() + 1);
  if (!lpBuffer || need > *pcbBuffer) {
    *pcbBuffer = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  PutText(name, lpBuffer);
  *pcbBuffer = need;
  return TRUE;
}

// Values are appended without being scanned again, so a "%" inside one is never expanded. In
// "100%%HOME%" the empty name between the first two signs leaves one "%" in place, and the second
// sign then opens HOME, giving "100%" and the home folder.
String ExpandEnvironmentText(StringView text) {
  String out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find(u'%', i);
    if (open == StringView::npos) break;
    size_t close = text.find(u'%', open + 1);
    if (close == StringView::npos) break;
    out.append(text.substr(i, open - i));
    String name(text.substr(open + 1, close - open - 1)), value;
    if (!name.empty() && Lookup(name, value)) {
      out += value;
      i = close + 1;
    } else {
      // Not a variable: the first "%" stays, and the second may open one.
      out.push_back(u'%');
      i = open + 1;
    }
  }
  // Takes whatever follows the last expansion, including a lone "%" without a partner.
  out.append(text.substr(i));
  return out;
}

DWORD ExpandEnvironmentStrings(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize) {
  if (!lpSrc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  String result = ExpandEnvironmentText(lpSrc);
  DWORD need = static_cast<DWORD>(result.size() + 1);
  if (lpDst && need <= nSize) {
    PutText(result, lpDst);
  }
  return need;
}

void GetSystemInfo(SYSTEM_INFO* lpSystemInfo) {
  if (!lpSystemInfo) return;
  SYSTEM_INFO info{};
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info.dwPageSize = 4096;
  info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
  info.lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFF));
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  // The count is held to 1 through 64, because the mask has one bit for each processor; a failed
  // sysconf gives -1 and so counts as 1.
  const DWORD count = online < 1 ? 1 : online > 64 ? 64 : static_cast<DWORD>(online);
  info.dwNumberOfProcessors = count;
  // Four processors give (1 << 4) - 1 = 0xF. Shifting a 64-bit value by 64 is undefined, so a full
  // mask is made separately.
  info.dwActiveProcessorMask = count >= 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << count) - 1;
  info.dwProcessorType = PROCESSOR_AMD_X8664;
  info.dwAllocationGranularity = 65536;
  info.wProcessorLevel = 6;
  *lpSystemInfo = info;
}

void GetNativeSystemInfo(SYSTEM_INFO* lpSystemInfo) { GetSystemInfo(lpSystemInfo); }
