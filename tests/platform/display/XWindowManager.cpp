/*
 * Runs a window manager as a child process for a test and reports success only once that manager
 * has taken a probe window into its list and let it go again. Start ends any earlier child, spawns
 * the program with a rewritten environment, then probes the server over an Xlib connection of its
 * own. Stop and the failing end of Start go through the same helper, and FPid is 0 while no child
 * is held.
 */
#include "tests/platform/display/XWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

extern char** environ;

namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Xlib hands back format 32 properties as an array of C long, 8 bytes a unit on 64-bit Linux, so
// the data is read as long and not as a 32-bit type. A missing property gives an empty list.
std::vector<Window> WindowsOf(Display* dpy, Window w, const char* name) {
  Atom type;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> out;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1024, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    const long* v = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<Window>(v[i]));
  }
  if (data) XFree(data);
  return out;
}

// The manager names itself on the root window before it is ready to manage:
// a window of our own must come into its list of clients, and go out of it
// again, first. One mapped while the manager was still starting is left
// unmanaged: it is mapped again until it is taken.
bool Manages(const std::string& name) {
  Display* dpy = XOpenDisplay(name.c_str());
  if (!dpy) return false;
  Window root = DefaultRootWindow(dpy);
  auto listed = [&](Window w) {
    for (Window c : WindowsOf(dpy, root, "_NET_CLIENT_LIST"))
      if (c == w) return true;
    return false;
  };
  bool managed = false;
  if (WaitFor([&] { return !WindowsOf(dpy, root, "_NET_SUPPORTING_WM_CHECK").empty(); }, 15000)) {
    Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 50, 50, 0, 0, 0);
    for (int attempt = 0; attempt < 15 && !managed; ++attempt) {
      // Mapping a window that is already mapped does nothing, so it is unmapped first to give the
      // manager a fresh request on each attempt.
      XUnmapWindow(dpy, probe);
      XMapWindow(dpy, probe);
      XFlush(dpy);
      managed = WaitFor([&] { return listed(probe); }, 1000);
    }
    XDestroyWindow(dpy, probe);
    XFlush(dpy);
    managed = managed && WaitFor([&] { return !listed(probe); }, 15000);
  }
  XCloseDisplay(dpy);
  return managed;
}

}  // namespace

bool TWindowManager::Start(const std::string& display, const std::string& program) {
  Stop();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("DISPLAY=", 0) != 0 && s.rfind("XDG_CONFIG_HOME=", 0) != 0 && s.rfind("XDG_CACHE_HOME=", 0) != 0)
      env.push_back(s);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("XDG_CONFIG_HOME=" + FHome.File("config"));
  env.push_back("XDG_CACHE_HOME=" + FHome.File("cache"));
  std::vector<char*> envp;
  // The pointers lead into the strings of env, which must not grow or change from here until the
  // spawn.
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string name = program;
  // openbox would otherwise ask a session manager to remember it.
  std::string noSession = "--sm-disable";
  std::vector<char*> argv{name.data()};
  if (program == "openbox") argv.push_back(noSession.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&FPid, name.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    FPid = 0;
    return false;
  }
  if (Manages(display)) return true;
  Stop();
  return false;
}

void StopChildProcess(pid_t pid) {
  // A pid of 0 or below would make kill signal a whole process group or more.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Zero means the child still runs; once it has ended, this call also reaps it, so no zombie is
  // left.
  while (::waitpid(pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void TWindowManager::Stop() {
  StopChildProcess(FPid);
  FPid = 0;
}
