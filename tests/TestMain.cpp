// The main of every test program: gives the process a home of its own in a
// temporary folder (so that no test reads or writes the user's registry
// store, settings or documents), starts the linked libraries' units as the
// application does, runs the tests, and finalises the units.
#include <gtest/gtest.h>

#include "TestHome.h"
#include "platform/rtl/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TTestHome home;
  int result;
  {
    TUnitsScope units;
    result = RUN_ALL_TESTS();
  }
  return result;
}
