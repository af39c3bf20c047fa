// The temporary folder, the reported version, names of machine and user, and
// %variable% expansion.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/win/LastError.h"
#include "platform/win/Processes.h"
#include "platform/win/SystemInfo.h"
#include "EnvScope.h"

namespace {

// Checks what the system functions report against set environment variables, the running process
// or a second call. Most of the care goes into buffer sizes: a call with too little room must tell
// the size it needs, and whether a count includes the terminating zero differs between functions
// and between success and failure. The environment and the reported version are shared by the
// whole process, so tests set what they depend on before asking. The account look-up is also run
// from several threads at once.
TEST(SystemInfoTest, TempPathEndsWithADelimiterAndTellsTheSizeItNeeds) {
  TEnvScope env;
  env.Set("TMPDIR", "/var/tmp/qm");
  Char buf[64];
  // TMPDIR has 11 characters and the added slash makes 12. The zero is left out on success but
  // included when the buffer is too small, hence 13 below.
  EXPECT_EQ(GetTempPath(64, buf), 12u);
  EXPECT_EQ(String(buf), u"/var/tmp/qm/");
  Char small[4] = {u'x', 0, 0, 0};
  EXPECT_EQ(GetTempPath(4, small), 13u);  // with the zero
  // The marker shows that a buffer that is too small is left untouched.
  EXPECT_EQ(small[0], u'x');
  env.Set("TMPDIR", nullptr);
  EXPECT_EQ(GetTempPath(64, buf), 5u);
  EXPECT_EQ(String(buf), u"/tmp/");
}

TEST(SystemInfoTest, VersionIsWindows7UnlessATestSetsAnother) {
  // The records' sizes are how callers tell them apart.
  EXPECT_EQ(sizeof(OSVERSIONINFO), 276u);
  // Five 4-byte numbers and 128 two-byte characters make 276; the extended record adds three words
  // and two bytes, 8 more.
  EXPECT_EQ(sizeof(OSVERSIONINFOEX), 284u);
  OSVERSIONINFOEX ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionEx(&ex));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwBuildNumber, 7601u);
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(String(ex.szCSDVersion), u"Service Pack 1");
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_EQ(ex.wServicePackMajor, 1);

  // The extended record passed as the plain one is still filled as extended.
  OSVERSIONINFOEX viaPlain{};
  // The size field, not the pointer's type, decides which record is filled, so it has to be set
  // before the call.
  viaPlain.dwOSVersionInfoSize = sizeof viaPlain;
  ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&viaPlain)));
  EXPECT_EQ(viaPlain.wProductType, VER_NT_WORKSTATION);

  OSVERSIONINFO bad{};
  // Matches neither record size, so the call must refuse it.
  bad.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionEx(&bad));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  // Kept so that the last line can put it back; otherwise later tests in this process would see
  // the version set here.
  TReportedVersion old = ReportedVersion();
  TReportedVersion xp;
  xp.Major = 5;
  xp.Minor = 1;
  xp.Build = 2600;
  xp.CSDVersion = u"Service Pack 3";
  SetReportedVersion(xp);
  OSVERSIONINFO plain{};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionEx(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 5u);
  EXPECT_EQ(String(plain.szCSDVersion), u"Service Pack 3");
  SetReportedVersion(old);
}

TEST(SystemInfoTest, ProcessFacts) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(::getpid()));
  // Starts as TRUE so that the FALSE expected below can only come from the call.
  BOOL wow = TRUE;
  EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow));
  EXPECT_FALSE(wow);
}

TEST(SystemInfoTest, NamesFollowTheBufferProtocol) {
  Char name[256];
  DWORD size = 256;
  ASSERT_TRUE(GetComputerName(name, &size));
  EXPECT_EQ(size, std::char_traits<Char>::length(name));
  EXPECT_GT(size, 0u);
  DWORD tiny = 1;
  EXPECT_FALSE(GetComputerName(name, &tiny));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  // On success the computer name's size leaves out the zero, but the size needed includes it, so
  // the two differ by one.
  EXPECT_EQ(tiny, size + 1);

  DWORD user = 256;
  ASSERT_TRUE(GetUserName(name, &user));
  EXPECT_EQ(user, std::char_traits<Char>::length(name) + 1);  // this one counts the zero
  DWORD need = 1;
  EXPECT_FALSE(GetUserName(name, &need));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The user name counts the zero in both cases, so the size needed equals the size reported on
  // success. Its error code for a short buffer differs from the computer name's too.
  EXPECT_EQ(need, user);
}

// The account look-up is shared by the user name, the home folder and the
// registry's folder, from any thread at once.
TEST(SystemInfoTest, LookUpAccountAnswersKnownAccountsOnlyFromAnyThread) {
  std::string name, home;
  ASSERT_TRUE(LookUpAccount(0, name, home));  // every system has its root account
  EXPECT_EQ(name, "root");
  EXPECT_FALSE(home.empty());

  // Old contents show that a failed look-up empties both strings and does not leave the previous
  // account in them.
  name = home = "stale";
  EXPECT_FALSE(LookUpAccount(0xFFFFFFF0u, name, home));  // an id no account has
  EXPECT_TRUE(name.empty());
  EXPECT_TRUE(home.empty());

  std::string mine, myHome;
  // This answer, taken before any thread starts, is what the threads compare theirs with.
  ASSERT_TRUE(LookUpAccount(::geteuid(), mine, myHome));
  std::vector<std::thread> threads;
  // Four threads make 200 look-ups each, 800 in all, and may raise the counter at the same moment,
  // so it is atomic.
  std::atomic<int> disagreed{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        std::string n, h;
        if (!LookUpAccount(::geteuid(), n, h) || n != mine || h != myHome) ++disagreed;
      }
    });
  // All threads must have ended before the counter is read and before the strings they use by
  // reference go away.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(disagreed.load(), 0);
}

TEST(SystemInfoTest, ExpandEnvironmentStringsReplacesKnownVariablesOnly) {
  TEnvScope env;
  env.Set("QM_ROOT", "/opt/qm");
  env.Set("HOME", "/home/someone");
  // With USERPROFILE not set, its expansion has to come from HOME.
  env.Set("USERPROFILE", nullptr);
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"%QM_ROOT%\\lib", u"/opt/qm\\lib"},
      {u"%qm_root%", u"/opt/qm"},               // names without regard to case
      {u"%USERPROFILE%\\Documents", u"/home/someone\\Documents"},
      {u"%NOT_SET_ANYWHERE%\\x", u"%NOT_SET_ANYWHERE%\\x"},
      {u"100% of %QM_ROOT%", u"100% of /opt/qm"},
      {u"%%", u"%%"},
      {u"%QM_ROOT", u"%QM_ROOT"},
      {u"", u""},
  };
  // In "100% of %QM_ROOT%" the first two percent signs enclose " of ", which is no variable. That
  // text is kept, and the second sign must still be able to open %QM_ROOT%.
  for (const Case& c : cases) {
    Char buf[128];
    DWORD n = ExpandEnvironmentStrings(c.in, buf, 128);
    EXPECT_EQ(String(buf), c.out) << UTF8Encode(c.in);
    EXPECT_EQ(n, std::char_traits<Char>::length(c.out) + 1);
  }
  Char small[3] = {u'k', 0, 0};
  // "/opt/qm" has 7 characters, 8 with the zero; the 3 available are not enough and the buffer
  // keeps its marker.
  EXPECT_EQ(ExpandEnvironmentStrings(u"%QM_ROOT%", small, 3), 8u);
  EXPECT_EQ(small[0], u'k');
}

TEST(SystemInfoTest, ReportsTheMachineAsNativeX64) {
  // Both records start zeroed, so bytes that a call might not write are equal in the comparison of
  // raw memory.
  SYSTEM_INFO info{}, native{};
  GetSystemInfo(&info);
  GetNativeSystemInfo(&native);
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(info.dwPageSize, 4096u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_EQ(std::memcmp(&info, &native, sizeof info), 0);
}

}  // namespace
