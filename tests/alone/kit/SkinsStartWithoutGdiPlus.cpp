// The program's start in a process where GDI+ never starts: the skins
// unit stops it with the binding's error. A program of its own, since the
// common test main starts every unit with GDI+ and the encoders, once
// found, are kept for the process.
#include <gtest/gtest.h>

#include "TestHome.h"
#include "kit/gdiplus/GdiPlus.h"
#include "platform/rtl/Startup.h"

namespace {

TEST(SkinsStartWithoutGdiPlus, StopsTheProgramsStartWithTheBindingsError) {
  // Taken first under its name, the GDI+ layer's unit never registers
  // "gdiplus.dll".
  RegisterUnit("gdiplus.Module", nullptr, nullptr);
  RegisterLinkedUnits();
  try {
    InitializeUnits();
    ADD_FAILURE() << "the start went through without GDI+";
  } catch (const kit::EqmGdipException& e) {
    EXPECT_EQ(e.Message(), u"Invalid operation in GDI+ (Code: 1)");
  }
  EXPECT_TRUE(UnitInitialized("kit.qmGPImage")) << "the units before the skins started";
  EXPECT_FALSE(UnitInitialized("kit.wkControls")) << "the start ended at the skins";
  FinalizeUnits();
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TTestHome home;
  return RUN_ALL_TESTS();
}
