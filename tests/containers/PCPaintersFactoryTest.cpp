// The registry of painter classes: duplicates, its life, the lookups and
// their directions, and the drop-down metric.
#include <gtest/gtest.h>

#include "containers/PCPainters.h"
#include "containers/PCPaintersFactory.h"
#include "kit/core/Core.h"

using namespace containers;

namespace {

// Painter classes of this test only; what a look and feel "is" is the
// address the test passes.
kit::TwkLookAndFeel* const kOffice = reinterpret_cast<kit::TwkLookAndFeel*>(0x10);

// These functions are the answers the class records below point to. Each returns a fixed value or
// compares an address, so a lookup's result depends only on which record gave the answer.
TwkPCStyleID StyleOne() { return 1; }
TwkPCStyleID StyleTwo() { return 2; }
TwkPCStyleID StyleThree() { return 3; }
String NameOne() { return u"OneNote"; }
String NameTwo() { return u"Two"; }
bool True() { return true; }
TwkPCStandardStyle Buttons() { return tsButtons; }
// Compares the address and does not look behind it: kOffice points at no object and must not be
// dereferenced. A null look and feel gets false.
bool IsOffice(kit::TwkLookAndFeel* l) { return l == kOffice; }

// The first field is the parent record, and a null field leaves the answer to the parent. Fields
// go by position, so an entry out of place would answer another question.
const TwkPCPainterClassRecord kOne = {&wkPCCustomPainterClass,
                                      u"TOne",
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      &StyleOne,
                                      &NameOne,
                                      &IsOffice,
                                      &IsOffice,
                                      nullptr,
                                      nullptr,
                                      &True,
                                      nullptr};
// Inherits everything of kOne but its id, name and standard style.
const TwkPCPainterClassRecord kTwo = {&kOne,   u"TTwo", nullptr, nullptr, &Buttons, &StyleTwo, &NameTwo,
                                      nullptr, nullptr, nullptr, nullptr, nullptr,  nullptr};
// Gives an id and a class name and leaves the rest to the base, which makes it the record for
// checking the base's answers.
const TwkPCPainterClassRecord kThree = {&wkPCCustomPainterClass,
                                        u"TThree",
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        &StyleThree,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};

// The styles the painters unit registers at start leave for each case, so
// that the global registry starts empty, and come back after it.
class PCPaintersFactoryFixture : public ::testing::Test {
 protected:
  void SetUp() override { FinalizePCPaintersUnit(); }
  void TearDown() override {
    // Runs for all three classes whatever the case registered, so unregistering a class that is
    // not there has to do nothing. A class left behind would still be registered in the next case.
    for (TwkPCPainterClass c : {&kOne, &kTwo, &kThree}) wkPCUnregisterPainterClass(c);
    InitializePCPaintersUnit();
  }
};

TEST_F(PCPaintersFactoryFixture, AClassRegisteredTwiceIsKeptOnceAndTheLastToGoFreesTheRegistry) {
  RegisterPCPainter(&kOne);
  RegisterPCPainter(&kOne);
  ASSERT_NE(wkPCGlobalPaintersFactory(), nullptr);
  EXPECT_EQ(wkPCGlobalPaintersFactory()->PainterClassCount(), 1);
  // Registrations are not counted: after two of them, one removal empties the registry and frees
  // it. The next registration makes a new one, and kTwo may enter it without its parent kOne being
  // registered.
  wkPCUnregisterPainterClass(&kOne);
  EXPECT_EQ(wkPCGlobalPaintersFactory(), nullptr);
  RegisterPCPainter(&kTwo);
  EXPECT_EQ(wkPCGlobalPaintersFactory()->PainterClassCount(), 1);
}

TEST_F(PCPaintersFactoryFixture, AnEmptyRegistryHasNoDefaultStyle) {
  // A registry of the test's own, apart from the global one.
  TwkPCPaintersFactory factory;
  try {
    factory.GetDefaultStyleID(nullptr);
    FAIL();
  } catch (const kit::EqmException& e) {
    EXPECT_EQ(e.Message(), u"TwkPCPaintersFactory.GetDefaultStyleID: There are no styles registered");
  }
}

TEST_F(PCPaintersFactoryFixture, LookupsByIdNameAndStandardStyleScanForwardsAndByLookAndFeelBackwards) {
  TwkPCPaintersFactory f;
  f.RegisterPCPainterClass(&kOne);
  f.RegisterPCPainterClass(&kTwo);
  f.RegisterPCPainterClass(&kThree);
  EXPECT_EQ(f.GetPainterClass(TwkPCStyleID{2}), &kTwo);
  EXPECT_EQ(f.GetPainterClass(TwkPCStyleID{4}), nullptr);
  // The registered name is "OneNote", so names are matched without regard to case.
  EXPECT_EQ(f.GetPainterClass(String(u"onenote")), &kOne);
  EXPECT_EQ(f.GetPainterClass(String(u"none")), nullptr);
  EXPECT_EQ(f.GetPainterClass(tsTabs), &kOne);
  EXPECT_EQ(f.GetPainterClass(tsButtons), &kTwo);
  EXPECT_EQ(f.GetPainterClass(tsFlatButtons), nullptr);
  // kTwo inherits kOne's answer and stands later: it wins.
  EXPECT_EQ(f.GetStyleID(kOffice), 2);
  EXPECT_EQ(f.GetStyleID(nullptr), -1);
  EXPECT_EQ(f.GetDefaultStyleID(kOffice), 2);
  EXPECT_EQ(f.GetDefaultStyleID(nullptr), 1);  // none says so: the first registered
  // This argument is a position counted from 0, not an id: position 2 holds kThree, whose id is 3.
  EXPECT_EQ(f.GetPainterStyleID(2), 3);
}

// Nothing is registered here: the questions go to the records themselves and climb the parent
// links.
TEST_F(PCPaintersFactoryFixture, AnswersAClassLeavesOutAreTheBases) {
  EXPECT_TRUE(wkPCTabRotationSupported(&kThree));
  EXPECT_TRUE(wkPCMainTabBoundWithClient(&kThree));
  EXPECT_FALSE(wkPCMultiSelectionAccepted(&kThree));
  EXPECT_FALSE(wkPCTabPressable(&kThree));
  EXPECT_FALSE(wkPCIsStandardStyle(&kThree));
  EXPECT_EQ(wkPCStyleName(&kThree), u"");
  EXPECT_EQ(wkPCStyleID(&wkPCCustomPainterClass), -1);
  EXPECT_EQ(wkPCCreatePainter(&kThree, nullptr), nullptr);
}

TEST(PCPaintersFactoryTest, TheDropDownNonClientHeightTakesTheTallerOfTheTwoMetrics) {
  // Both results fit the larger of the first value plus 3 and the second plus 1: 20 against 23
  // gives 23, then 24 against 23 gives 24.
  EXPECT_EQ(CalcDropDownNonClientHeight(17, 22), 23);
  EXPECT_EQ(CalcDropDownNonClientHeight(21, 22), 24);
  // Without arguments the test does not control the metrics, so it checks just that the height is
  // positive.
  EXPECT_GT(CalcDropDownNonClientHeight(), 0);
}

}  // namespace
