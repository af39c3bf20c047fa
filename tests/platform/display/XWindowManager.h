#pragma once
// A window manager on a test's X server, as every desktop runs one: started
// with its configuration and cache in a temporary folder of its own, ready
// once it manages windows, ended with the test.

#include <sys/types.h>

#include <string>

#include "tests/TempFolder.h"

// Ends a child program of a test: asked to end, and ended by force when it
// has not gone within a few seconds, so that a child stuck in the middle of
// something (a window manager busy with a held key, say) never holds the
// test up.
void StopChildProcess(pid_t pid);

class TWindowManager {
 public:
  ~TWindowManager() { Stop(); }
  // Starts `program` on the server `display` and waits until it takes a
  // window of its own to manage; false when it cannot be started or never
  // does.
  bool Start(const std::string& display, const std::string& program = "openbox");
  void Stop();

 private:
  TTempFolder FHome;
  pid_t FPid = 0;
};
