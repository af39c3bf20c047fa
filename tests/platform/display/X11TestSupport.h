#pragma once
// What the tests of the X11 display share: an Xvfb server of the test's
// own (the tests skip where none can be started) and pumping the window
// layer together with the server's events.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/display/X11Display.h"
#include "platform/win/WinTestInput.h"

extern char** environ;

// An Xvfb on the first free display number, ended with the test.
class TXvfb {
 public:
  ~TXvfb() { Stop(); }
  bool Start() {
    for (int n = 91; n < 160; ++n) {
      struct stat st;
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      if (::stat(lock.c_str(), &st) == 0 || ::stat(sock.c_str(), &st) == 0) continue;
      FName = ":" + std::to_string(n);
      std::string name = FName;
      const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset", nullptr};
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
      int rc = posix_spawnp(&FPid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
      posix_spawn_file_actions_destroy(&fa);
      if (rc != 0) return false;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        int status;
        if (::waitpid(FPid, &status, WNOHANG) == FPid) {  // lost a race for the number
          FPid = 0;
          break;
        }
        if (auto probe = TX11Display::Open(FName.c_str())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop();
    }
    return false;
  }
  void Stop() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
      FPid = 0;
    }
  }
  const char* Name() const { return FName.c_str(); }

 private:
  pid_t FPid = 0;
  std::string FName;
};

// Pumps the window layer and the server's events until `done` or 15 s (a
// loaded machine running sanitized tests side by side can be slow).
inline bool PumpUntil(TX11Display& d, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    TestPumpUntilIdle();
    d.Flush();
    d.Sync();
    TestPumpUntilIdle();
    if (done()) return true;
    d.WaitEvents(20);
  }
  return done();
}


// Runs `other` (another program's side) on a thread of its own while this
// thread pumps the display, until it returns.
template <typename F>
void RunBeside(TX11Display& d, F other) {
  std::atomic<bool> done{false};
  std::thread t([&] {
    other();
    done = true;
  });
  PumpUntil(d, [&] { return done.load(); });
  t.join();
  TestPumpUntilIdle();
}
