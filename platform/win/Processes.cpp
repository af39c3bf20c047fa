#include "platform/win/Processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/rtl/CodePages.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"

extern char** environ;

namespace {

class TProcess : public TKernelObject {
 public:
  explicit TProcess(pid_t pid) : FPid(pid) {}
  ~TProcess() override {
    std::lock_guard<std::mutex> lock(FLock);
    if (FReaped) return;
    // Nobody asks for the exit code any more; a thread of its own collects it.
    pid_t pid = FPid;
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }

  DWORD Wait(DWORD ms) override {
    auto start = std::chrono::steady_clock::now();
    for (;;) {
      if (Poll()) return WAIT_OBJECT_0;
      if (ms != INFINITE && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms))
        return WAIT_TIMEOUT;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  DWORD ExitCode() { return Poll() ? FExitCode : STILL_ACTIVE; }
  pid_t Pid() const { return FPid; }

 private:
  // Collects the exit status without blocking; true once it is known.
  bool Poll() {
    std::lock_guard<std::mutex> lock(FLock);
    if (FReaped) return true;
    int status = 0;
    pid_t r = ::waitpid(FPid, &status, WNOHANG);
    if (r == 0 || (r < 0 && errno == EINTR)) return false;
    FReaped = true;
    if (r < 0) FExitCode = 0;  // already collected elsewhere: nothing more to learn
    else if (WIFEXITED(status)) FExitCode = static_cast<DWORD>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) FExitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
    return true;
  }

  pid_t FPid;
  std::mutex FLock;
  bool FReaped = false;
  DWORD FExitCode = STILL_ACTIVE;
};

std::shared_ptr<TProcess> FindProcess(HANDLE h) {
  return std::dynamic_pointer_cast<TProcess>(FindKernelObject(h));
}

}  // namespace

int StartProcess(const std::vector<String>& argv, const String& directory, HANDLE* process) {
  if (process) *process = nullptr;
  if (argv.empty()) return EINVAL;
  std::vector<std::string> args;
  for (const String& a : argv) args.push_back(UTF8Encode(a));
  std::vector<char*> ptrs;
  for (std::string& a : args) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir = UTF8Encode(directory);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, ptrs[0], &actions, nullptr, ptrs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return rc;
  auto proc = std::make_shared<TProcess>(pid);
  if (process) *process = AddKernelObject(std::move(proc));
  return 0;
}

BOOL GetExitCodeProcess(HANDLE hProcess, DWORD* lpExitCode) {
  std::shared_ptr<TProcess> p = FindProcess(hProcess);
  if (!p || !lpExitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *lpExitCode = p->ExitCode();
  return TRUE;
}

DWORD GetProcessId(HANDLE Process) {
  if (Process == GetCurrentProcess()) return GetCurrentProcessId();
  std::shared_ptr<TProcess> p = FindProcess(Process);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(p->Pid());
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
