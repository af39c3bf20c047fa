// Class groups: recorded and answered, FindClass untouched.

#include <gtest/gtest.h>

#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/Classes.h"

namespace {

class TGroupRoot : public TPersistent {
  QM_CLASS(TGroupRoot, TPersistent)
};
QM_CLASS_IMPL(TGroupRoot)

class TGroupChild : public TGroupRoot {
  QM_CLASS(TGroupChild, TGroupRoot)
};
QM_CLASS_IMPL(TGroupChild)

class TOtherRoot : public TPersistent {
  QM_CLASS(TOtherRoot, TPersistent)
};
QM_CLASS_IMPL(TOtherRoot)

class TOtherChild : public TOtherRoot {
  QM_CLASS(TOtherChild, TOtherRoot)
};
QM_CLASS_IMPL(TOtherChild)

class TStray : public TPersistent {
  QM_CLASS(TStray, TPersistent)
};
QM_CLASS_IMPL(TStray)


TEST(ClassGroupsTest, DescendantsJoinTheGroupOfTheirGroupClass) {
  StartClassGroup(TGroupRoot::StaticClass());
  StartClassGroup(TOtherRoot::StaticClass());
  // TOtherRoot already started a group of its own. After this call it and its descendants answer
  // TGroupRoot instead.
  GroupDescendentsWith(TOtherRoot::StaticClass(), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TGroupChild::StaticClass()), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TOtherChild::StaticClass()), TGroupRoot::StaticClass());
  EXPECT_EQ(ClassGroupOf(TOtherRoot::StaticClass()), TGroupRoot::StaticClass());
  // TStray descends straight from TPersistent, which is in no group, so nothing up its line
  // answers for it.
  EXPECT_EQ(ClassGroupOf(TStray::StaticClass()), nullptr);

  StartClassGroup(TStray::StaticClass());
  EXPECT_EQ(ActivateClassGroup(TPersistent::StaticClass()), nullptr);  // no group holds it
  // Activation returns the group that was active until then. This call saves the earlier one, and
  // the next must therefore answer TStray.
  const TClass before = ActivateClassGroup(TStray::StaticClass());
  EXPECT_EQ(ActivateClassGroup(TGroupChild::StaticClass()), TStray::StaticClass());
  // Puts the earlier group back for whatever runs later in the process; null means there was none.
  if (before) ActivateClassGroup(before);

  RegisterClass(TStray::StaticClass());
  EXPECT_EQ(FindClass(u"TStray"), TStray::StaticClass());
  // Takes the class out again so that later tests don't find it registered.
  UnRegisterClass(TStray::StaticClass());
}

}  // namespace
