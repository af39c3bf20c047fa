// Class groups: recorded and answered, FindClass untouched.

#include <gtest/gtest.h>

#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/Classes.h"

namespace {

class TGroupRoot : public TPersistent {
  QM_CLASS(TGroupRoot, TPersistent)
};
class TGroupChild : public TGroupRoot {
  QM_CLASS(TGroupChild, TGroupRoot)
};
class TOtherRoot : public TPersistent {
  QM_CLASS(TOtherRoot, TPersistent)
};
class TOtherChild : public TOtherRoot {
  QM_CLASS(TOtherChild, TOtherRoot)
};
class TStray : public TPersistent {
  QM_CLASS(TStray, TPersistent)
};

TEST(ClassGroupsTest, DescendantsJoinTheGroupOfTheirGroupClass) {
  StartClassGroup(TGroupRoot::StaticClass());
  StartClassGroup(TOtherRoot::StaticClass());
  GroupDescendentsWith(TOtherRoot::StaticClass(), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TGroupChild::StaticClass()), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TOtherChild::StaticClass()), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TOtherRoot::StaticClass()), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TStray::StaticClass()), nullptr);

  StartClassGroup(TStray::StaticClass());
  EXPECT_EQ(ActivateClassGroup(TPersistent::StaticClass()), nullptr);  // no group holds it
  const TClass before = ActivateClassGroup(TStray::StaticClass());
  EXPECT_EQ(ActivateClassGroup(TGroupChild::StaticClass()), TStray::StaticClass());
  if (before) ActivateClassGroup(before);

  RegisterClass(TStray::StaticClass());
  EXPECT_EQ(FindClass(u"TStray"), TStray::StaticClass());
  UnRegisterClass(TStray::StaticClass());
}

}  // namespace
