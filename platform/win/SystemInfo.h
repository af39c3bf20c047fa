#pragma once
// What the process asks about the system: the temporary folder, the
// reported Windows version, the machine's and the user's names, and the
// environment's %variables%.

#include <string>

#include "platform/win/WinTypes.h"

// The login name and home folder of the account with the user id, from the
// system's account database, as bytes; false (and both empty) when it has
// no such account. Safe to call from any thread.
bool LookUpAccount(unsigned userId, std::string& name, std::string& home);

// The temporary folder ($TMPDIR, else /tmp) with a trailing delimiter. With
// a buffer large enough: the characters copied without the zero; else the
// size needed with the zero, and the buffer untouched.
DWORD GetTempPath(DWORD nBufferLength, LPWSTR lpBuffer);

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;
constexpr BYTE VER_NT_DOMAIN_CONTROLLER = 2;
constexpr BYTE VER_NT_SERVER = 3;

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
struct OSVERSIONINFOEX {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};

// The version the layer reports: Windows 7 with Service Pack 1 (NT 6.1,
// build 7601, a workstation) unless a test sets another.
struct TReportedVersion {
  DWORD Major = 6;
  DWORD Minor = 1;
  DWORD Build = 7601;
  DWORD PlatformId = VER_PLATFORM_WIN32_NT;
  String CSDVersion = u"Service Pack 1";
  WORD ServicePackMajor = 1;
  WORD ServicePackMinor = 0;
  BYTE ProductType = VER_NT_WORKSTATION;
};
void SetReportedVersion(const TReportedVersion& version);
TReportedVersion ReportedVersion();

// dwOSVersionInfoSize must be the size of one of the two records; FALSE with
// ERROR_INSUFFICIENT_BUFFER otherwise.
BOOL GetVersionEx(OSVERSIONINFO* lpVersionInformation);
BOOL GetVersionEx(OSVERSIONINFOEX* lpVersionInformation);

// The process is 64-bit and native: always FALSE.
BOOL IsWow64Process(HANDLE hProcess, BOOL* Wow64Process);

// The host name up to its first "." in upper case, as the system names a
// computer. *nSize in: the buffer's characters; out: the characters copied
// without the zero, or on ERROR_BUFFER_OVERFLOW the size needed with it.
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
BOOL GetComputerName(LPWSTR lpBuffer, DWORD* nSize);
// The login name of the process's user. *pcbBuffer in: the buffer's
// characters; out: the characters with the zero (also the size needed on
// ERROR_INSUFFICIENT_BUFFER).
BOOL GetUserName(LPWSTR lpBuffer, DWORD* pcbBuffer);

// Replaces each %name% by the variable's value (names without regard to
// case); a name that is not set stays as written. Variables of Windows that
// this system lacks answer their counterparts: USERPROFILE (the home
// folder), APPDATA, LOCALAPPDATA, PROGRAMDATA and ALLUSERSPROFILE, TEMP and
// TMP, USERNAME, COMPUTERNAME. Answers the size of the result with its zero;
// when that exceeds nSize the buffer is left as it is.
DWORD ExpandEnvironmentStrings(LPCWSTR lpSrc, LPWSTR lpDst, DWORD nSize);
// The same as a String.
String ExpandEnvironmentText(StringView text);

constexpr WORD PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr DWORD PROCESSOR_AMD_X8664 = 8664;

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};

// The machine as an x64 Windows reports it: the processors online, 4 KiB
// pages, 64 KiB allocation granularity. The process is native, so both
// answer the same.
void GetSystemInfo(SYSTEM_INFO* lpSystemInfo);
void GetNativeSystemInfo(SYSTEM_INFO* lpSystemInfo);
