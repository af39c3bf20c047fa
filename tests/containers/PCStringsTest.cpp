// The page control's eighteen resource strings as the unit start
// registered them.
#include <gtest/gtest.h>

#include "containers/PCStrings.h"

using namespace containers;

namespace {

// Finds the page control's product by name in the global resource string repository and compares
// its texts character for character, format placeholders and spacing included, with a fixed table.
TEST(PCStringsTest, TheProductHoldsTheEighteenTextsExactly) {
  kit::TqmResourceStringsRepository* r = kit::qmGlobalResourceStringsRepository();
  const int index = r->GetProductIndexByName(u"RuduzozIdorEdorovi");
  // A negative index means the product is not registered; the test stops here because the index is
  // used to fetch the product next.
  ASSERT_GE(index, 0);
  kit::TqmProductResourceStrings* p = r->Products(index);
  // Together with the table of eighteen different names this makes the match exact in both
  // directions: a missing string fails the lookup, an additional one fails the count.
  EXPECT_EQ(p->NameCount(), 18);
  const struct {
    const char16_t* Name;
    const char16_t* Text;
  } cases[] = {
      {u"swkPCImageListIndexError", u"Index (%d) must be between 0 and %d"},
      {u"swkPCNoBaseImages", u"BaseImages is not assigned"},
      {u"swkPCNoRegisteredStyles", u"There are no styles registered"},
      {u"swkPCPageIndexError", u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d"},
      {u"swkPCPainterClassError", u"PCPainterClass is nil"},
      {u"swkPCStandardStyleError", u"%s is an unsupported standard style"},
      {u"swkPCStyleNameError", u"%s is an unregistered style name"},
      {u"swkPCTabCountEqualsZero", u"Tabs.Count = 0"},
      {u"swkPCTabIndexError", u"Tab's index (%d) out of bounds"},
      {u"swkPCTabVisibleIndexOutsOfBounds", u"TabVisibleIndex (%d) must be between 0 and %d"},
      {u"swkPCVisibleTabListEmpty", u"There are no visible tabs"},
      {u"swkPCAllowRotateError", u"%s style does not support rotation of tabs"},
      {u"swkPCDefaultHintCloseButton", u"Close active tab"},
      {u"swkPCDefaultHintGoDialogButton", u"Open go dialog"},
      {u"swkPCDefaultHintTopLeftButton", u"Previous tab"},
      {u"swkPCDefaultHintBottomRightButton", u"Next tab"},
      {u"swkPCDefaultHintTabCloseButton", u"Close tab"},
      {u"swkPCDefaultHintNewButton", u"New tab"},
  };
  for (const auto& c : cases) {
    const int i = p->GetIndexByName(c.Name);
    // Stops at the first unknown name, since a negative index must not reach Values.
    ASSERT_GE(i, 0) << i;
    EXPECT_EQ(p->Values(i), String(c.Text));
  }
}

}  // namespace
