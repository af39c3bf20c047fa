#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gTrace;

void InitA() { gTrace.push_back("init a"); }
void FiniA() { gTrace.push_back("fini a"); }
void InitC() { gTrace.push_back("init c"); }
void FiniC() { gTrace.push_back("fini c"); }
// A unit whose start-up registers another one, as a unit that pulls in a
// helper unit on first use would.
void InitB() {
  gTrace.push_back("init b");
  RegisterUnit("startup.c", InitC, FiniC);
}
void FiniB() { gTrace.push_back("fini b"); }
void FiniD() { gTrace.push_back("fini d"); }
void InitImpostor() { gTrace.push_back("init impostor"); }

}  // namespace

TEST(Startup, UnitsStartOnceInTheirOrderAndEndInReverse) {
  gTrace.clear();
  RegisterUnit("startup.a", InitA, FiniA);
  RegisterUnit("startup.b", InitB, FiniB);
  RegisterUnit("startup.a", InitImpostor, nullptr);  // a name starts once: the second is ignored
  RegisterUnit("startup.d", nullptr, FiniD);         // finalisation only
  EXPECT_FALSE(UnitInitialized("startup.a"));

  InitializeUnits();
  EXPECT_EQ(gTrace, (std::vector<std::string>{"init a", "init b", "init c"}));
  for (const char* name : {"startup.a", "startup.b", "startup.c", "startup.d"})
    EXPECT_TRUE(UnitInitialized(name)) << name;
  EXPECT_FALSE(UnitInitialized("startup.unknown"));
  InitializeUnits();  // what runs already is not started again
  EXPECT_EQ(gTrace.size(), 3u);

  gTrace.clear();
  FinalizeUnits();
  // Reverse order of registration: c was registered last, by b's start-up.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"fini c", "fini d", "fini b", "fini a"}));
  EXPECT_FALSE(UnitInitialized("startup.a"));
  gTrace.clear();
  FinalizeUnits();  // nothing ends twice
  EXPECT_TRUE(gTrace.empty());

  // FinalizeUnits ended the program's own units too; the tests that follow
  // expect them running.
  InitializeUnits();
}
