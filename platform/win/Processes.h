#pragma once
// Processes: starting a program with an argument vector (never through a
// shell), its process handle, and the exit code the handle waits for.

#include <vector>

#include "platform/win/WinTypes.h"

constexpr DWORD STILL_ACTIVE = 259;

// Starts argv[0] (looked up in PATH when it holds no "/") with the arguments
// exactly as given, in `directory` when that is not empty. Answers 0 and,
// when `process` is not nil, a handle to close with CloseHandle; otherwise
// the errno of the failure. A child whose handle is closed, or never taken,
// is still waited for, so that none is left behind as a zombie.
int StartProcess(const std::vector<String>& argv, const String& directory, HANDLE* process);

// STILL_ACTIVE while the process runs, then its exit status (128 plus the
// signal for one killed by a signal). FALSE with ERROR_INVALID_HANDLE for a
// handle that is no process.
BOOL GetExitCodeProcess(HANDLE hProcess, DWORD* lpExitCode);
DWORD GetProcessId(HANDLE Process);

// The pseudo handle of the calling process, and its id.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
