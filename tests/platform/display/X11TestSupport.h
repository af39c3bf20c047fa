#pragma once
// What the tests of the X11 display share: an Xvfb server of the test's
// own (the tests skip where none can be started), pumping the window
// layer together with the server's events, and a fixture that puts our
// display and another X program on one server.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/X11Display.h"
#include "platform/win/WinTestInput.h"
#include "tests/platform/display/XPeer.h"
#include "tests/platform/display/XWindowManager.h"

extern char** environ;

// An Xvfb on a display number it picks itself, ended with the test, with
// the window manager that QM_TEST_WINDOW_MANAGER names running on it (the
// tests run once bare and once so, since every desktop runs a manager). The
// server chooses and reports the number (-displayfd) once it listens:
// tests running side by side that each probed for a free number could
// both take the same one, and one would then talk to the other's server.
class TXvfb {
 public:
  ~TXvfb() { Stop(); }
  // `extra` adds to the server's arguments (such as an extension to leave out).
  bool Start(std::initializer_list<const char*> extra = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::vector<const char*> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-nolisten", "tcp",
                                     "-noreset"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // Our end closed first: it may be descriptor 3 itself.
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    if (fds[1] != 3) posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
    int rc = posix_spawnp(&FPid, "Xvfb", &fa, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
      FPid = 0;
      ::close(fds[0]);
      return false;
    }
    // The number and a line break, written when the server is ready.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;  // the server ended without a number
      number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      Stop();
      return false;
    }
    FName = ":" + number.substr(0, number.find('\n'));
    if (auto probe = TX11Display::Open(FName.c_str())) {
      const char* manager = std::getenv("QM_TEST_WINDOW_MANAGER");
      if (!manager || !*manager || FManager.Start(FName, manager)) return true;
    }
    Stop();
    return false;
  }
  // Whether a window manager runs on the server.
  static bool Managed() {
    const char* manager = std::getenv("QM_TEST_WINDOW_MANAGER");
    return manager && *manager;
  }
  void Stop() {
    FManager.Stop();
    StopChildProcess(FPid);
    FPid = 0;
  }
  const char* Name() const { return FName.c_str(); }

 private:
  pid_t FPid = 0;
  std::string FName;
  TWindowManager FManager;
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

// Pumps until the server shows one of our windows at `at()` (root
// coordinates, asked anew each time since the manager may move the window):
// under a window manager a shown window is mapped only once the manager has
// framed and placed it, and a click or a pixel read before then meets the
// root window.
inline bool PumpUntilShownAt(TX11Display& d, const char* server, const std::function<POINT()>& at) {
  auto look = TXPeer::Open(server);
  if (!look) return false;
  return PumpUntil(d, [&] {
    POINT p = at();
    return look->ShowsAwareAt(p.x, p.y);
  });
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

// Has `other`, a second connection standing for another program, own
// CLIPBOARD with `text` and answer requests for it on a thread of its own
// while this thread pumps `d` until `done`; whether `done` came.
inline bool PumpWhileOffering(TX11Display& d, TX11Display& other, const String& text,
                              const std::function<bool()>& done) {
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    other.OfferText(text);
    while (!stop) {
      other.Sync();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  bool came = PumpUntil(d, done);
  stop = true;
  owner.join();
  return came;
}

// Our display and a peer client on a server of the test's own, the display
// made the window layer's for the test. A fixture deriving from it calls
// SetUp first and goes on only when that neither skipped nor failed, and
// undoes its own part before calling TearDown.
class TX11PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
    Display = TX11Display::Open(Server.Name());
    Peer = TXPeer::Open(Server.Name());
    ASSERT_TRUE(Display && Peer);
    Before = SetDisplay(Display.get());
  }
  void TearDown() override {
    if (Display) SetDisplay(Before);
  }
  // Whether SetUp left the display and the peer ready.
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }
  template <typename F>
  void WithPeer(F peer) {
    RunBeside(*Display, peer);
  }

  TXvfb Server;
  std::unique_ptr<TX11Display> Display;
  std::unique_ptr<TXPeer> Peer;
  TDisplay* Before = nullptr;
};
