// Binding libraries by name: the stand-ins' tables, the executable's module,
// and the last-error code.

#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/win/LastError.h"
#include "platform/win/Modules.h"
#include "platform/win/SystemInfo.h"

namespace {

// Registers functions of this program under a library name and checks that the loader calls find
// them, and what they return and leave as the last error when they don't. Answer and Other return
// different numbers, so a call through a looked-up pointer shows which one was reached. The
// registration lasts until UnregisterModule, which the first test calls at its end.
int Answer() { return 42; }
int Other() { return 7; }

TEST(ModulesTest, RegisteredLibrariesAreFoundByAnyFormOfTheirName) {
  RegisterModuleEntries(u"qmtest.dll", {{"Answer", ModuleProc(&Answer)}});
  HMODULE a = LoadLibrary(u"qmtest.dll");
  ASSERT_NE(a, nullptr);
  for (const char16_t* name : {u"QMTEST", u"QmTest.DLL", u"C:\\Windows\\System32\\qmtest.dll", u"qmtest."})
    EXPECT_EQ(LoadLibrary(name), a) << UTF8Encode(name);
  EXPECT_EQ(GetModuleHandle(u"QMTEST.dll"), a);
  auto answer = ProcAs<int (*)()>(GetProcAddress(a, "Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(a, "answer"), nullptr);  // exports are matched with case
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(a, reinterpret_cast<const char*>(1)), nullptr);  // by ordinal
  // Adding under another spelling extends the module already there: the handle taken before this
  // call finds the new entry.
  RegisterModuleEntries(u"QMTEST", {{"Other", ModuleProc(&Other)}});
  EXPECT_EQ(ProcAs<int (*)()>(GetProcAddress(a, "Other"))(), 7);
  // Five LoadLibrary calls came before, one at the top and four in the loop, yet the sixth release
  // succeeds too and the handle still answers below.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(FreeLibrary(a));

  Char file[64];
  EXPECT_EQ(GetModuleFileName(a, file, 64), 10u);
  EXPECT_EQ(String(file), u"qmtest.dll");

  UnregisterModule(u"qmtest.dll");
  EXPECT_EQ(LoadLibrary(u"qmtest.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(a, "Answer"), nullptr);  // the old handle finds nothing
  EXPECT_EQ(GetModuleFileName(a, file, 64), 0u);   // nor a file
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(ModulesTest, AnUnregisteredLibraryIsMissing) {
  SetLastError(0);
  HMODULE h = LoadLibrary(u"nosuchlib.dll");
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(h, "SomeEntry"), nullptr);
  EXPECT_EQ(GetModuleHandle(u"nosuchlib.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(0x1234)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x1234), "x"), nullptr);
}

TEST(ModulesTest, TheExecutablesModuleNamesTheRunningProgram) {
  HMODULE exe = GetModuleHandle(nullptr);
  EXPECT_NE(exe, nullptr);
  Char buf[4096];
  DWORD n = GetModuleFileName(nullptr, buf, 4096);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(String(buf, n), ExecutableFileName());
  EXPECT_EQ(GetModuleFileName(exe, buf, 4096), n);
  EXPECT_NE(String(buf).find(u"win_tests"), String::npos);
  Char small[5];
  // A buffer that is too small gets four characters and a zero, and the return equals its size, 5,
  // where a complete name returns its length without the zero.
  EXPECT_EQ(GetModuleFileName(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small[4], 0);
  EXPECT_EQ(String(small), ExecutableFileName().substr(0, 4));
}

TEST(ModulesTest, ErrorModeAndLastErrorArePerProcessAndPerThread) {
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(GetErrorMode(), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(SetErrorMode(old), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

  SetLastError(ERROR_ACCESS_DENIED);
  // The join has to come before the last check, so that the thread has set its own code by then
  // and is seen not to have touched this one.
  std::thread([] {
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    SetLastError(ERROR_MOD_NOT_FOUND);
  }).join();
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(ModulesTest, Kernel32OffersWhatCodeLooksUpByName) {
  HMODULE k = GetModuleHandle(u"kernel32.dll");
  ASSERT_NE(k, nullptr);
  auto isWow64 = ProcAs<BOOL (*)(HANDLE, BOOL*)>(GetProcAddress(k, "IsWow64Process"));
  ASSERT_NE(isWow64, nullptr);
  // Starts as TRUE so that the FALSE checked below can only come from the call.
  BOOL wow = TRUE;
  EXPECT_TRUE(isWow64(nullptr, &wow));
  EXPECT_FALSE(wow);
}

}  // namespace
