// The accessibility factory's providers and the tree window's answer to a
// request for its accessible object.
#include "tree/AccessibilityFactory.h"

#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Answers nil and counts the questions, as a provider that has nothing for
// a tree would.
class TCountingProvider : public TInterfacedObject, public virtual ILTAccessibleProvider {
  QM_CLASS(TCountingProvider, TInterfacedObject)
  QM_INTERFACES(ILTAccessibleProvider)
 public:
  int Asked = 0;
  Ref<IAccessible> CreateIAccessible(TBaseLazyTree*) override {
    ++Asked;
    return nullptr;
  }
};
QM_CLASS_IMPL(TCountingProvider)

class TAccessibilityFactoryTest : public TLazyTreeTest {
 protected:
  void TearDown() override {
    FreeAccessibilityFactory();
    TLazyTreeTest::TearDown();
  }
};

TEST_F(TAccessibilityFactoryTest, WithoutProvidersTheClientRequestAnswersZero) {
  auto* t = NewShownTree();
  for (bool factoryMade : {false, true}) {
    if (factoryMade) GlobalAccessibilityFactory();
    EXPECT_EQ(SendMessage(t->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
    EXPECT_FALSE(t->Accessible());
    EXPECT_FALSE(t->AccessibleItem());
  }
  EXPECT_FALSE(GlobalAccessibilityFactory()->CreateIAccessible(nullptr));
  EXPECT_FALSE(GlobalAccessibilityFactory()->CreateIAccessible(t));
}

TEST_F(TAccessibilityFactoryTest, AProviderIsKeptOnceAndAskedForTheTreesObject) {
  TLTAccessibilityFactory* factory = GlobalAccessibilityFactory();
  EXPECT_EQ(GlobalAccessibilityFactory(), factory);
  auto* first = NewObject<TCountingProvider>();
  auto* second = NewObject<TCountingProvider>();
  const Ref<ILTAccessibleProvider> holdFirst(first), holdSecond(second);
  factory->RegisterAccessibleProvider(holdFirst);
  factory->RegisterAccessibleProvider(holdFirst);
  EXPECT_EQ(factory->ProviderCount(), 1);
  factory->RegisterAccessibleProvider(holdSecond);
  EXPECT_EQ(factory->ProviderCount(), 2);

  // The tree has no object yet: the first provider alone is asked, and the
  // window asks once for the object and once for the item.
  auto* t = NewShownTree();
  EXPECT_EQ(SendMessage(t->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
  EXPECT_EQ(first->Asked, 2);
  EXPECT_EQ(second->Asked, 0);

  factory->UnRegisterAccessibleProvider(holdFirst);
  factory->UnRegisterAccessibleProvider(holdFirst);
  EXPECT_EQ(factory->ProviderCount(), 1);
  factory->UnRegisterAccessibleProvider(holdSecond);
  EXPECT_EQ(factory->ProviderCount(), 0);
}

}  // namespace
}  // namespace tree_test
