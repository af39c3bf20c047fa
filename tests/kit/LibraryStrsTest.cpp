// The component base's own product of resource strings, as the unit start
// registered it.

#include <gtest/gtest.h>

#include <vector>

#include "kit/core/LibraryStrs.h"
#include "platform/rtl/ScopeGuard.h"

using namespace kit;

namespace {

// Gives null for an unknown name, because the repository reports a missing product as -1 and that
// must not reach Products.
TqmProductResourceStrings* LibraryProduct() {
  TqmResourceStringsRepository* r = qmGlobalResourceStringsRepository();
  const int i = r->GetProductIndexByName(u"QuillmapKit");
  return i < 0 ? nullptr : r->Products(i);
}

TEST(LibraryStrsTest, TheProductHoldsItsTwentyFiveStrings) {
  TqmProductResourceStrings* p = LibraryProduct();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->NameCount(), 25);
  // Product names are matched with their case: the same letters in lower case find nothing.
  EXPECT_EQ(qmGlobalResourceStringsRepository()->GetProductIndexByName(u"quillmapkit"), -1);
  const int locked = p->GetIndexByName(u"SWKLOCKEDSTATETEXT");
  ASSERT_GE(locked, 0);
  EXPECT_EQ(p->Values(locked), u"Please wait...");
  EXPECT_EQ(p->Values(p->GetIndexByName(u"swkCantOpenRegistryKey")), u"Can't open the registry key: \\%s");
  EXPECT_EQ(p->Values(p->GetIndexByName(u"wkSDateSaturday")), u"Saturday");
  EXPECT_EQ(p->Values(p->GetIndexByName(u"wkSDateSeventh")), u"seventh");
}

TEST(LibraryStrsTest, TranslateWithoutAnEventCallsNothing) {
  TqmResourceStringsRepository* r = qmGlobalResourceStringsRepository();
  r->OnTranslateResString = nullptr;
  r->Translate();  // nothing to call, nothing enumerated
  SUCCEED();
}

TEST(LibraryStrsTest, ATranslationSetThroughTheCallbackIsWhatTheTextIs) {
  TqmResourceStringsRepository* r = qmGlobalResourceStringsRepository();
  std::vector<String> names;
  r->OnTranslateResString = [&names](const String& name, const TqmResString* s) {
    names.push_back(name);
    // One string alone is translated, so wkSDateToday can show that the others keep their text.
    if (name == u"wkSDateNow") qmSetResStringTranslation(s, u"jetzt");
  };
  // The repository and wkSDateNow outlive this test, so both are put back even when an ASSERT
  // returns early. The callback holds names by reference; as restore is declared after names, it
  // is destroyed first and the callback goes before the vector does.
  TScopeExit restore([r] {
    r->OnTranslateResString = nullptr;
    wkSDateNow.Translated = false;
  });
  r->Translate();
  // Every string of every product, each product's in sorted order.
  ASSERT_GE(names.size(), 25u);
  EXPECT_EQ(qmLoadResString(&wkSDateNow), u"jetzt");
  EXPECT_EQ(qmLoadResString(&wkSDateToday), u"today");
  // The original text stays readable beside the translation.
  EXPECT_EQ(r->GetOriginalValue(u"wkSDateNow"), u"now");
}

}  // namespace
