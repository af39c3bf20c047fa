#pragma once
// What the support units know of the system: processors, memory pages and
// the Windows version, read once at start-up.

#include "platform/win/SystemInfo.h"

namespace support {

// The versions DetectWindowsVersion tells apart, by its answer.
enum TWindowsVersion : uint8_t {
  wvUnknown,
  wvWin95,
  wvWin95OSR2,
  wvWin98,
  wvWin98SE,
  wvWinME,
  wvWinNT31,
  wvWinNT35,
  wvWinNT351,
  wvWinNT4,
  wvWin2000,
  wvWinXP,
  wvWin2003,
  wvWinXP64,
  wvWin2003R2,
  wvWinVista,
  wvWinServer2008,
  wvWin7,
  wvWinServer2008R2
};

struct TSystemInfoFlags {
  DWORD ProcessorCount = 0;
  DWORD AllocationGranularity = 0;
  DWORD PageSize = 0;
  bool IsWinNT = false;
  bool IsWinNT3 = false;
  bool IsWinNT35 = false;
  DWORD Kernel32ProductVersion = 0;  // the 9x family only
  TWindowsVersion Version = wvUnknown;
  bool IsVersion[wvWinServer2008R2 + 1] = {};
};

// The version from what the system reports: the platform (1 the 9x family,
// 2 NT), major and minor version, the service-pack text, kernel32's product
// version (9x), whether the server R2 metric is set, the native processor
// architecture and the product type (1 a workstation).
Integer DetectWindowsVersion(DWORD platform, DWORD major, DWORD minor, const String& csdVersion,
                             DWORD kernel32ProductVersion, bool serverR2, WORD nativeArchitecture,
                             BYTE productType);
void InitSystemInfoFlags();
const TSystemInfoFlags& SystemInfoFlags();
// True when kernel32 offers GetNativeSystemInfo and it answered; otherwise
// GetSystemInfo's answer and false.
bool ReadNativeSystemInfo(SYSTEM_INFO& info);
void UnloadSysInfoLibrary();

}  // namespace support
