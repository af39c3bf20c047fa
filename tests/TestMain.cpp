// The main of every test program: starts the linked libraries' units as the
// application does, runs the tests, and finalises the units.
#include <gtest/gtest.h>

#include "platform/rtl/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TUnitsScope units;
  return RUN_ALL_TESTS();
}
