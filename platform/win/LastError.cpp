#include "platform/win/LastError.h"

namespace {
// Per thread, as the system keeps it: a failure on a worker thread never
// overwrites the code the GUI thread is about to read.
thread_local DWORD tLastError = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD code) { tLastError = code; }
