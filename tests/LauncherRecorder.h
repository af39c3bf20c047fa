#pragma once
// A launcher of the tests' own in place of the system's, to see what the
// shell hands it: it writes the number of its arguments and each argument
// in brackets to "args" in its folder, then, while a file "hold" is there,
// waits for "go", and exits with 3. The launcher before it comes back when
// the recorder goes.

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/win/Shell.h"

#include "TempFolder.h"

class TLauncherRecorder {
 public:
  TLauncherRecorder() {
    Dir.Write("recorder",
              "#!/bin/sh\n"
              "dir=$(dirname \"$0\")\n"
              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$dir/args.tmp\"\n"
              "mv \"$dir/args.tmp\" \"$dir/args\"\n"
              "if [ -e \"$dir/hold\" ]; then while [ ! -e \"$dir/go\" ]; do sleep 0.01; done; fi\n"
              "exit 3\n");
    ::chmod(Dir.File("recorder").c_str(), 0755);
    FOld = SetShellLauncher(UTF8ToString(Dir.File("recorder")));
  }
  ~TLauncherRecorder() { SetShellLauncher(FOld); }
  TLauncherRecorder(const TLauncherRecorder&) = delete;
  TLauncherRecorder& operator=(const TLauncherRecorder&) = delete;

  // What the last launch was handed, waiting up to half a minute for it;
  // empty when nothing came. It is taken, so the next call sees the next
  // launch.
  std::string Take() {
    for (int i = 0; i < 600 && !Dir.Exists("args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string args = Dir.Read("args");
    std::filesystem::remove(Dir.File("args"));
    return args;
  }
  // What the recorder writes for a launch with the one argument.
  static std::string OneArgument(const std::string& arg) { return "1\n[" + arg + "]\n"; }

  TTempFolder Dir;

 private:
  String FOld;
};
