// The small support units: system information, comparisons, tables.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/Modules.h"
#include "platform/win/Version.h"
#include "support/AnsiStrings.h"
#include "support/Base.h"
#include "support/FileUtils.h"
#include "support/Registry.h"
#include "support/RTTI.h"
#include "support/Strings.h"
#include "support/SysInfo.h"
#include "support/Unicode.h"

using namespace support;

namespace {

TEST(SupSysInfoTest, DetectWindowsVersionReadsItsInputs) {
  struct Case {
    DWORD platform, major, minor;
    const char16_t* csd;
    DWORD kernel32;
    bool serverR2;
    WORD arch;
    BYTE product;
    Integer version;
  } cases[] = {
      {2, 6, 1, u"Service Pack 1", 0, false, 9, 1, 17},
      {2, 6, 1, u"", 0, false, 9, 3, 18},
      {2, 6, 0, u"", 0, false, 9, 1, 15},
      {2, 6, 0, u"", 0, false, 9, 2, 16},
      {2, 5, 1, u"", 0, false, 0, 1, 11},
      {2, 5, 0, u"", 0, false, 0, 1, 10},
      {2, 5, 2, u"", 0, true, 0, 3, 14},
      {2, 5, 2, u"", 0, false, 9, 1, 13},
      {2, 5, 2, u"", 0, false, 0, 1, 12},
      {2, 4, 0, u"", 0, false, 0, 1, 9},
      {2, 3, 51, u"", 0, false, 0, 1, 8},
      {2, 3, 5, u"", 0, false, 0, 1, 7},
      {2, 3, 1, u"", 0, false, 0, 1, 6},
      {1, 4, 0, u" B ", 0, false, 0, 0, 2},
      {1, 4, 0, u"", 0, false, 0, 0, 1},
      {1, 4, 10, u"A", 0, false, 0, 0, 4},
      {1, 4, 10, u"", 0, false, 0, 0, 3},
      {1, 4, 10, u"", 0x0004005A, false, 0, 0, 5},
      {1, 4, 90, u"", 0, false, 0, 0, 5},
      {1, 4, 95, u"", 0, false, 0, 0, 0},
      {2, 6, 2, u"", 0, false, 9, 1, 0},
      {2, 10, 0, u"", 0, false, 9, 1, 0},
      {0, 6, 1, u"", 0, false, 9, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectWindowsVersion(c.platform, c.major, c.minor, c.csd, c.kernel32, c.serverR2, c.arch, c.product),
              c.version)
        << c.platform << " " << c.major << "." << c.minor;
}

TEST(SupSysInfoTest, StartUpSeesWindows7OnX64) {
  const TSystemInfoFlags& flags = SystemInfoFlags();
  EXPECT_EQ(flags.Version, wvWin7);
  EXPECT_TRUE(flags.IsVersion[wvWin7]);
  EXPECT_TRUE(flags.IsWinNT);
  EXPECT_FALSE(flags.IsWinNT3);
  EXPECT_EQ(flags.PageSize, 4096u);
  EXPECT_GE(flags.ProcessorCount, 1u);
  SYSTEM_INFO info{};
  EXPECT_TRUE(ReadNativeSystemInfo(info));
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
}

TEST(SupFileUtilsTest, FixedFileInfoOnlyWhenThereIsSome) {
  VS_FIXEDFILEINFO info;
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_FALSE(ReadFixedFileInfo(u"/definitely/not/here.exe", info));
  EXPECT_FALSE(ReadFixedFileInfo(u"/etc/hostname", info));
  EXPECT_EQ(info.dwSignature, 0xABABABABu);
  EXPECT_EQ(ModuleFileName(nullptr), ExecutableFileName());
  EXPECT_TRUE(ReadFixedFileInfo(ModuleFileName(nullptr), info));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
}

intptr_t NoEntry() { return 0; }

TEST(SupFileUtilsTest, ModuleFileNamesComeWholeWhateverTheirLength) {
  // The library stand-ins answer their registered name as their file.
  for (size_t length : {10u, 260u, 261u, 300u, 1000u}) {
    const String name = u"/" + String(length - 5, u'm') + u".dll";
    RegisterModuleEntries(name, {{"NoEntry", ModuleProc(&NoEntry)}});
    HMODULE module = GetModuleHandle(name.c_str());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ModuleFileName(module), name) << length;
    UnregisterModule(name);
    EXPECT_EQ(ModuleFileName(module), u"") << length;  // no longer a module
  }
}

TEST(SupUnicodeTest, ComparisonsIgnoreCase) {
  EXPECT_EQ(CompareTextWideLocale(u"abc", u"ABC"), 0);
  EXPECT_EQ(CompareTextWideLocale(u"abc", u"abd"), -1);
  EXPECT_EQ(CompareTextWideLocale(u"b", u"A"), 1);
  EXPECT_EQ(CompareTextAnsiLocale(u"caf\u00E9", u"CAF\u00C9"), 0);
  EXPECT_EQ(CompareTextAnsiLocale(u"a", u"b"), -1);
  EXPECT_EQ(CompareTextLocale(u"Unit", u"UNIT"), 0);
  EXPECT_EQ(LocaleCodePage(LOCALE_USER_DEFAULT), 1252u);
}

TEST(SupCharTablesTest, TablesFollowTheSystem) {
  EXPECT_TRUE(IsAnsiLowerChar('a'));
  EXPECT_TRUE(IsAnsiUpperChar('\xC9'));  // É in Windows-1252
  EXPECT_FALSE(IsAnsiUpperChar('1'));
  EXPECT_EQ(AnsiCharReflect('\xE9'), '\xC9');
  EXPECT_EQ(AnsiCharReflect('5'), '5');
  EXPECT_TRUE(IsLowerChar(u'\u03B1'));
  EXPECT_TRUE(IsUpperChar(u'\u0391'));
  EXPECT_EQ(CharReflect(u'\u0391'), u'\u03B1');
  EXPECT_EQ(CharUpper(u'z'), u'Z');
  EXPECT_EQ(AnsiReplacementChar(), '?');
}

TEST(SupRegistryTest, RootKeysHaveBothNames) {
  const auto& keys = RootKeys();
  ASSERT_EQ(keys.size(), 14u);
  EXPECT_EQ(keys[0].AnsiName, "HKEY_CLASSES_ROOT");
  EXPECT_EQ(keys[0].WideName, u"HKEY_CLASSES_ROOT");
  EXPECT_EQ(keys[6].Key, 0x80000006u);
  EXPECT_EQ(keys[9].WideName, u"HKLM");
  EXPECT_EQ(keys[9].Key, 0x80000002u);
}

TEST(SupRTTITest, ReleasingAnUnlistedTypeDoesNothing) {
  int dummy = 0;
  EXPECT_EQ(TypeListCount(), 0);
  ReleaseTypeInfo(&dummy);
  ClearTypeList();
  EXPECT_EQ(TypeListCount(), 0);
}

}  // namespace
