#include "platform/rtl/Startup.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {
void ExitFirst() { gTrace.push_back("exit first"); }
void ExitSecond() {
  gTrace.push_back("exit second");
  // Added while the exit procedures run: it runs too, before any unit ends.
  AddExitProc(ExitFirst);
}
void InitE() {
  gTrace.push_back("init e");
  AddExitProc(ExitSecond);
}
void FiniE() { gTrace.push_back("fini e"); }
}  // namespace

TEST(Startup, ExitProceduresRunOnceTheLastAddedFirstBeforeAnyUnitEnds) {
  gTrace.clear();
  RegisterUnit("startup.e", InitE, FiniE);
  InitializeUnits();
  AddExitProc(ExitFirst);
  FinalizeUnits();
  ASSERT_GE(gTrace.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(gTrace.begin(), gTrace.begin() + 4),
            (std::vector<std::string>{"init e", "exit first", "exit second", "exit first"}));
  EXPECT_NE(std::find(gTrace.begin() + 4, gTrace.end(), "fini e"), gTrace.end());
  // They ran once: a second end runs none of them again.
  gTrace.clear();
  FinalizeUnits();
  EXPECT_TRUE(gTrace.empty());
  InitializeUnits();  // the program's own units, for what follows
}
