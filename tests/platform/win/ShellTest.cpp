// Opening documents and links through the launcher, process handles, and the
// special folders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Interfaces.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"
#include "platform/win/Processes.h"
#include "platform/win/Shell.h"
#include "EnvScope.h"
#include "LauncherRecorder.h"
#include "TempFolder.h"

namespace {

// Launches documents and links through a recording launcher, and looks up special folders under a
// temporary home. A launch test fills the record, starts the launcher, waits on its process handle
// and then compares what the launcher wrote: the number of arguments, then the argument in
// brackets. The wait has to come before the reading, or the record may not be complete. The folder
// tests first set the environment and then ask for a folder by two routes that must agree.
class ShellExecuteTest : public ::testing::Test {
 protected:
  // Opens with a process handle, waits for the launcher and answers what it
  // was handed.
  std::string Open(const String& file, const char16_t* verb = u"open", const String& dir = String()) {
    SHELLEXECUTEINFO sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = verb;
    sei.lpFile = file.c_str();
    sei.lpDirectory = dir.empty() ? nullptr : dir.c_str();
    // A failed start comes back as text, for example "failed 2" for a missing file, so the
    // caller's comparison shows the error code.
    if (!ShellExecuteEx(&sei)) return "failed " + std::to_string(GetLastError());
    // By the shell's convention an hInstApp above 32 means success; the SE_ERR_ codes lie at or
    // below it.
    EXPECT_GT(reinterpret_cast<intptr_t>(sei.hInstApp), 32);
    EXPECT_NE(sei.hProcess, nullptr);
    // The mask leaves the process handle with the caller, who must close it. Waiting first ensures
    // that the launcher has ended when Take reads the record.
    EXPECT_EQ(WaitForSingleObject(sei.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(sei.hProcess));
    return Recorder.Take();
  }

  TLauncherRecorder Recorder;
  // Bound to the recorder's folder, so it must stay declared after Recorder: members are
  // initialised in the order of their declaration.
  TTempFolder& Dir = Recorder.Dir;
};

TEST_F(ShellExecuteTest, ALinkReachesTheLauncherAsExactlyOneArgument) {
  struct Case {
    const char16_t* file;
    const char* args;
  } cases[] = {
      {u"https://example.org/?a=1;rm -rf x", "1\n[https://example.org/?a=1;rm -rf x]\n"},
      {u"http://example.org/$(touch pwned)`id`", "1\n[http://example.org/$(touch pwned)`id`]\n"},
      {u"mailto:support@example.org?subject=Hello \"there\"", "1\n[mailto:support@example.org?subject=Hello \"there\"]\n"},
  };
  // A shell would split the first link at its blanks and semicolon and run the $(...) and
  // backquotes of the second. The expected count of 1 and the unchanged text show that no shell
  // reads them.
  for (const Case& c : cases) EXPECT_EQ(Open(c.file), c.args) << UTF8Encode(c.file);
  EXPECT_FALSE(Dir.Exists("pwned"));
}

TEST_F(ShellExecuteTest, DocumentsGoAsFullPathsAndEveryOpeningVerbOpens) {
  std::filesystem::create_directories(Dir.File("Sub Folder"));
  Dir.Write("Sub Folder/Read Me; $HOME.txt", "x");
  std::string full = Dir.File("Sub Folder/Read Me; $HOME.txt");
  String dir = UTF8ToString(Dir.Path());
  // The request differs from the disk in case and delimiter and is relative to dir, yet the
  // launcher must get the full path as spelled on disk. The cast on the null verb is needed
  // because all elements of the braced list must have one type.
  for (const char16_t* verb : {u"open", u"OPEN", u"runas", u"", static_cast<const char16_t*>(nullptr)})
    EXPECT_EQ(Open(u"Sub Folder\\read me; $home.TXT", verb, dir), "1\n[" + full + "]\n");
  EXPECT_EQ(Open(UTF8ToString(Dir.File("Sub Folder")), u"explore"), "1\n[" + Dir.File("Sub Folder") + "]\n");

  // With SEE_MASK_DOENVSUBST the name's %variables% are expanded first.
  TEnvScope env;
  env.Set("QM_DOCS", (Dir.Path() + "/Sub Folder").c_str());
  SHELLEXECUTEINFO sei;
  sei.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_DOENVSUBST;
  // Only the %QM_DOCS% part is replaced. The $HOME is part of the file's name and has to arrive
  // unexpanded.
  sei.lpFile = u"%QM_DOCS%/Read Me; $HOME.txt";
  ASSERT_TRUE(ShellExecuteEx(&sei));
  WaitForSingleObject(sei.hProcess, INFINITE);
  CloseHandle(sei.hProcess);
  EXPECT_EQ(Dir.Read("args"), "1\n[" + full + "]\n");
}

TEST_F(ShellExecuteTest, FailuresAnswerTheDocumentedCodes) {
  SHELLEXECUTEINFO sei;
  sei.lpFile = u"https://example.org/";
  // A verb that does not open anything is refused even for a link that would otherwise work. The
  // record is used again below, so lpVerb has to be reset there.
  sei.lpVerb = u"print";
  EXPECT_FALSE(ShellExecuteEx(&sei));
  EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
  EXPECT_EQ(reinterpret_cast<intptr_t>(sei.hInstApp), SE_ERR_NOASSOC);

  // Kept in a variable because the record holds only a pointer; the text must outlive the call.
  String missing = UTF8ToString(Dir.File("no such document.txt"));
  sei.lpVerb = nullptr;
  sei.lpFile = missing.c_str();
  EXPECT_FALSE(ShellExecuteEx(&sei));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reinterpret_cast<intptr_t>(sei.hInstApp), SE_ERR_FNF);

  // From here on the launcher itself is what fails: when it is missing, the caller sees the same
  // code as for a missing document.
  SetShellLauncher(UTF8ToString(Dir.File("no-launcher")));
  sei.lpFile = u"https://example.org/";
  EXPECT_FALSE(ShellExecuteEx(&sei));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reinterpret_cast<intptr_t>(sei.hInstApp), SE_ERR_FNF);
  // The short form has no record to fill, so the error code comes back in place of the instance
  // handle.
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, u"open", u"https://example.org/", nullptr, nullptr, 1)),
            SE_ERR_FNF);

  Dir.Write("not-executable", "#!/bin/sh\n");
  ::chmod(Dir.File("not-executable").c_str(), 0644);
  // The file is there but its mode 0644 lacks the execute right, which must be told apart from a
  // missing launcher.
  SetShellLauncher(UTF8ToString(Dir.File("not-executable")));
  EXPECT_FALSE(ShellExecuteEx(&sei));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // The launcher is still the one that cannot run, so getting ERROR_INVALID_PARAMETER instead of
  // ERROR_ACCESS_DENIED shows that the size is judged before any start.
  sei.cbSize = 12;
  EXPECT_FALSE(ShellExecuteEx(&sei));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The launcher writes "args" when it runs; its absence proves that none of the failed calls
  // started it.
  EXPECT_FALSE(Dir.Exists("args"));
}

TEST_F(ShellExecuteTest, TheProcessHandleAnswersStillActiveUntilTheLauncherEnds) {
  // Must exist before the start: it keeps the launcher running until "go" appears, which gives the
  // checks a process that is surely alive.
  Dir.Write("hold", "");
  SHELLEXECUTEINFO sei;
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.lpFile = u"https://example.org/";
  ASSERT_TRUE(ShellExecuteEx(&sei));
  ASSERT_NE(sei.hProcess, nullptr);
  while (!Dir.Exists("args")) WaitForSingleObject(sei.hProcess, 10);  // it has started
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(sei.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // STILL_ACTIVE is an ordinary number that a process could also exit with, so a wait of zero
  // confirms that the process is running.
  EXPECT_EQ(WaitForSingleObject(sei.hProcess, 0), WAIT_TIMEOUT);
  Dir.Write("go", "");
  EXPECT_EQ(WaitForSingleObject(sei.hProcess, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(sei.hProcess, &code));
  EXPECT_EQ(code, 3u);
  EXPECT_TRUE(CloseHandle(sei.hProcess));
  // Once closed, the handle is dead for every later call: closing and asking for the code answer
  // FALSE, and waiting answers WAIT_FAILED.
  EXPECT_FALSE(CloseHandle(sei.hProcess));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(GetExitCodeProcess(sei.hProcess, &code));
  EXPECT_EQ(WaitForSingleObject(sei.hProcess, 0), WAIT_FAILED);

  // Without the mask there is no handle to leak.
  std::filesystem::remove(Dir.File("hold"));
  // The old record has to go, or the polling below would find it at once and not wait for the
  // second launch.
  std::filesystem::remove(Dir.File("args"));
  SHELLEXECUTEINFO plain;
  plain.lpFile = u"https://example.org/";
  ASSERT_TRUE(ShellExecuteEx(&plain));
  EXPECT_EQ(plain.hProcess, nullptr);
  // Let the launcher finish before its folder goes.
  for (int i = 0; i < 1000 && !Dir.Exists("args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(Dir.Read("args"), "1\n[https://example.org/]\n");
}

class SpecialFolderTest : public ::testing::Test {
 protected:
  // Makes the results independent of the machine: home is the temporary folder, and the XDG
  // variables are cleared so that the defaults apply until a test sets them.
  void SetUp() override {
    Env.Set("HOME", Dir.Path().c_str());
    Env.Set("XDG_CONFIG_HOME", nullptr);
    Env.Set("XDG_DATA_HOME", nullptr);
    Env.Set("XDG_CONFIG_DIRS", nullptr);
    Env.Set("XDG_DOCUMENTS_DIR", nullptr);
  }
  // Gets the path directly and again through an item list, and requires both to be equal. The list
  // belongs to the caller, so it is freed once its path has been read.
  static String Folder(int csidl) {
    Char buf[MAX_PATH];
    EXPECT_EQ(SHGetFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf), S_OK);
    Char viaPidl[MAX_PATH];
    PIDLIST_ABSOLUTE pidl = nullptr;
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, csidl, &pidl), S_OK);
    EXPECT_TRUE(SHGetPathFromIDList(pidl, viaPidl));
    CoTaskMemFree(pidl);
    EXPECT_EQ(String(buf), String(viaPidl));
    return buf;
  }

  TTempFolder Dir;
  TEnvScope Env;
};

TEST_F(SpecialFolderTest, FoldersFollowTheXdgSettingsAndTheirDefaults) {
  String home = UTF8ToString(Dir.Path());
  EXPECT_EQ(Folder(CSIDL_PERSONAL), home + u"/Documents");
  EXPECT_EQ(Folder(CSIDL_APPDATA), home + u"/.config");
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), home + u"/.local/share");
  EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), u"/etc/xdg");

  Env.Set("XDG_CONFIG_HOME", Dir.File("cfg").c_str());
  // The XDG rules accept absolute paths only, so this value is passed over and the default
  // ~/.local/share still answers below.
  Env.Set("XDG_DATA_HOME", "relative/is/ignored");
  // Of a list separated by colons the first entry counts, here /opt/xdg.
  Env.Set("XDG_CONFIG_DIRS", "/opt/xdg:/etc/xdg");
  std::filesystem::create_directories(Dir.File("cfg"));
  // With XDG_DOCUMENTS_DIR not set in the environment, this file in the configuration folder
  // decides. The comment and the desktop line must be skipped, and $HOME replaced by the home
  // folder.
  Dir.Write("cfg/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(Folder(CSIDL_PERSONAL), home + u"/Dokumente");
  EXPECT_EQ(Folder(CSIDL_APPDATA), UTF8ToString(Dir.File("cfg")));
  EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), home + u"/.local/share");
  EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), u"/opt/xdg");
}

TEST_F(SpecialFolderTest, UnknownFoldersFailAndCreateMakesTheFolder) {
  Char buf[MAX_PATH];
  // 0x80070057 is E_INVALIDARG.
  EXPECT_EQ(SHGetFolderPath(nullptr, 0x26 /* program files */, nullptr, 0, buf), static_cast<HRESULT>(0x80070057u));
  PIDLIST_ABSOLUTE pidl = nullptr;
  EXPECT_NE(SHGetSpecialFolderLocation(nullptr, 0x26, &pidl), S_OK);
  EXPECT_EQ(pidl, nullptr);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("Documents")));
  // The last argument asks for the folder to be created; the check before it makes sure that the
  // look-ups so far had not done so.
  EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, buf, CSIDL_PERSONAL, TRUE));
  EXPECT_TRUE(std::filesystem::is_directory(Dir.File("Documents")));

  std::string deep = Dir.Path() + "/" + std::string(300, 'x');
  Env.Set("XDG_DOCUMENTS_DIR", deep.c_str());
  EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_PERSONAL, nullptr, 0, buf), E_FAIL);  // longer than MAX_PATH
}

}  // namespace
