#include "support/SysInfo.h"

#include "platform/rtl/Strings.h"
#include "platform/win/Modules.h"
#include "support/FileUtils.h"
#include "support/SysUtils.h"

namespace support {

namespace {
TSystemInfoFlags gFlags;
HMODULE gSysInfoLibrary = nullptr;  // nothing loads it here
}  // namespace

Integer DetectWindowsVersion(DWORD platform, DWORD major, DWORD minor, const String& csdVersion,
                             DWORD kernel32ProductVersion, bool serverR2, WORD nativeArchitecture,
                             BYTE productType) {
  const String csd = Trim(csdVersion);
  if (platform == VER_PLATFORM_WIN32_WINDOWS) {
    if (minor < 10) return csd == u"B" || csd == u"C" ? wvWin95OSR2 : wvWin95;
    if (minor < 90) {
      if (kernel32ProductVersion == 0x0004005A) return wvWinME;
      return csd == u"A" || csd == u"B" ? wvWin98SE : wvWin98;
    }
    return minor == 90 ? wvWinME : wvUnknown;
  }
  if (platform != VER_PLATFORM_WIN32_NT) return wvUnknown;
  const bool workstation = productType == VER_NT_WORKSTATION;
  switch (major) {
    case 3:
      return minor == 1 ? wvWinNT31 : minor == 5 ? wvWinNT35 : minor == 51 ? wvWinNT351 : wvUnknown;
    case 4:
      return wvWinNT4;
    case 5:
      if (minor == 0) return wvWin2000;
      if (minor == 1) return wvWinXP;
      if (minor == 2) {
        if (serverR2) return wvWin2003R2;
        return nativeArchitecture != PROCESSOR_ARCHITECTURE_INTEL && workstation ? wvWinXP64 : wvWin2003;
      }
      return wvUnknown;
    case 6:
      if (minor == 0) return workstation ? wvWinVista : wvWinServer2008;
      if (minor == 1) return workstation ? wvWin7 : wvWinServer2008R2;
      return wvUnknown;
    default:
      return wvUnknown;
  }
}

void InitSystemInfoFlags() {
  SYSTEM_INFO info;
  ZeroMemoryBlock(&info, sizeof info);
  GetSystemInfo(&info);
  TSystemInfoFlags flags;
  flags.ProcessorCount = info.dwNumberOfProcessors;
  flags.AllocationGranularity = info.dwAllocationGranularity;
  flags.PageSize = info.dwPageSize;
  const TReportedVersion v = ReportedVersion();
  flags.IsWinNT = v.PlatformId == VER_PLATFORM_WIN32_NT;
  if (v.PlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    VS_FIXEDFILEINFO fixed;
    HMODULE kernel32 = GetModuleHandle(u"kernel32.dll");
    if (kernel32 && ReadFixedFileInfo(ModuleFileName(kernel32), fixed)) flags.Kernel32ProductVersion = fixed.dwProductVersionMS;
  }
  SYSTEM_INFO native;
  ReadNativeSystemInfo(native);
  // The layer has no server R2 edition to report.
  flags.Version = static_cast<TWindowsVersion>(DetectWindowsVersion(v.PlatformId, v.Major, v.Minor, v.CSDVersion,
                                                                    flags.Kernel32ProductVersion, false,
                                                                    native.wProcessorArchitecture, v.ProductType));
  if (flags.Version != wvUnknown) {
    flags.IsVersion[flags.Version] = true;
    if (flags.Version >= wvWinNT31 && flags.Version <= wvWinNT351) flags.IsWinNT3 = true;
    if (flags.Version == wvWinNT351) flags.IsWinNT35 = true;
  }
  gFlags = flags;
}

const TSystemInfoFlags& SystemInfoFlags() { return gFlags; }

bool ReadNativeSystemInfo(SYSTEM_INFO& info) {
  HMODULE kernel32 = GetModuleHandle(u"kernel32.dll");
  FARPROC proc = kernel32 ? GetProcAddress(kernel32, "GetNativeSystemInfo") : nullptr;
  if (proc) {
    ProcAs<void (*)(SYSTEM_INFO*)>(proc)(&info);
    return true;
  }
  GetSystemInfo(&info);
  return false;
}

void UnloadSysInfoLibrary() { ReleaseLibraryHandle(gSysInfoLibrary); }

}  // namespace support
