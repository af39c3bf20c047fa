// The clipboard format registry and the formats a tree offers.
#include "platform/win/Clipboard.h"
#include "tests/tree/LazyStringTreeFixture.h"

namespace tree_test {
namespace {

// The registry is filled when the first tree is made, so each case makes one
// first: run alone, a case would otherwise see an empty registry.
class LazyTreeFormats : public TLazyTreeTest {
 protected:
  void SetUp() override {
    TLazyTreeTest::SetUp();
    // The returned pointer can be dropped: the fixture lists the tree in FTrees and frees it in
    // TearDown.
    NewTree();
  }
};

// Derives straight from the base tree rather than the string tree, so it shows what the registry
// holds back from a class that is not a string tree.
class TPlainTree : public TBaseLazyTree {
  QM_CLASS(TPlainTree, TBaseLazyTree)
 public:
  explicit TPlainTree(TComponent* owner) : TBaseLazyTree(owner) {}
  using TBaseLazyTree::ListNativeFormats;
};
QM_CLASS_IMPL(TPlainTree)


// Every name the registry offers a class, with the tree's filter.
template <class T>
std::vector<String> Offered(T* t) {
  // The names come back in the order the tree lists its formats, so callers can check order as
  // well as content.
  TFormatEtcArray formats;
  t->ListNativeFormats(formats);
  std::vector<String> names;
  for (const FORMATETC& f : formats) {
    String name;
    ClipboardFormatRegistry()->FindFormat(f.cfFormat, name);
    names.push_back(name);
  }
  return names;
}

TEST_F(LazyTreeFormats, TheStringTreeOffersItsFormatsInPriorityOrder) {
  TFormatEtcArray formats;
  // Asking the registry by class goes past any tree's own ClipboardFormats list, so nothing has to
  // be added to a list first.
  ClipboardFormatRegistry()->EnumerateFormats(TCustomLazyStringTree::StaticClass(), formats);
  // A lower number comes earlier in the result: 50 is first, 100 last, and 84 falls just before
  // 85.
  const std::vector<std::pair<String, uint32_t>> expected = {
      {u"Lazy Tree Data", 50}, {u"HTML Format", 80}, {u"Rich Text Format Without Objects", 84},
      {u"Rich Text Format", 85}, {u"CSV", 90}, {u"Unicode text", 95}, {u"Plain text", 100}};
  ASSERT_EQ(formats.size(), expected.size());
  for (size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(i);
    // Looking the entry up by name ties position i to its name, priority and format number at
    // once.
    const TClipboardFormatListEntry* e = ClipboardFormatRegistry()->FindFormat(expected[i].first);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Priority, expected[i].second);
    EXPECT_EQ(formats[i].cfFormat, e->FormatEtc.cfFormat);
    EXPECT_EQ(formats[i].ptd, nullptr);
    // In a FORMATETC, aspect 1 is the content, index -1 the whole of it and medium 1 a global
    // memory block.
    EXPECT_EQ(formats[i].dwAspect, 1u);
    EXPECT_EQ(formats[i].lindex, -1);
    EXPECT_EQ(formats[i].tymed, 1u);
  }
  EXPECT_EQ(formats[5].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(formats[6].cfFormat, CF_TEXT);
  EXPECT_EQ(formats[0].cfFormat, LazyTreeDataFormat);
  EXPECT_EQ(formats[1].cfFormat, HtmlFormat);
  EXPECT_EQ(formats[4].cfFormat, CsvFormat);
  // The reference format is registered but offered to nobody.
  EXPECT_NE(LazyTreeReferenceFormat, 0);
  String name;
  // The number is nonzero, yet looking it up gives no class, because no entry in the registry
  // carries it.
  EXPECT_EQ(ClipboardFormatRegistry()->FindFormat(LazyTreeReferenceFormat, name), nullptr);
}

TEST_F(LazyTreeFormats, ABaseTreeIsOfferedTheTreeDataOnly) {
  std::vector<String> names;
  TOwned<TStringList> list = MakeOwned<TStringList>();
  // This overload fills a string list with names instead of FORMATETC records.
  ClipboardFormatRegistry()->EnumerateFormats(TPlainTree::StaticClass(), list.get());
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Strings(0), u"Lazy Tree Data");
  // Owned by this scope, not by the fixture's FTrees, so it is freed when the test body ends.
  TOwned<TPlainTree> plain = MakeOwned<TPlainTree>(nullptr);
  // A base tree's own list refuses the string tree's formats.
  EXPECT_EQ(plain->ClipboardFormats()->Add(u"CSV"), -1);
  EXPECT_GE(plain->ClipboardFormats()->Add(u"Lazy Tree Data"), 0);
}

TEST_F(LazyTreeFormats, TheTreesListFiltersAndAnEmptyListOffersNothing) {
  TTextTree* t = NewTree<TTextTree>();
  // The registry knows formats for this class, but the tree's own list starts empty and lets none
  // through.
  EXPECT_TRUE(Offered(t).empty());
  t->ClipboardFormats()->Add(u"CSV");
  t->ClipboardFormats()->Add(u"Lazy Tree Data");
  // CSV was added first but comes second: the order follows the priorities, 50 before 90, not the
  // order of adding.
  EXPECT_EQ(Offered(t), (std::vector<String>{u"Lazy Tree Data", u"CSV"}));
}

TEST_F(LazyTreeFormats, TheApplicationAddsItsOwnFormatsAfterTheNativeOnes) {
  TTextTree* t = NewTree<TTextTree>();
  t->ClipboardFormats()->Add(u"CSV");
  // The handler gets the list with CSV already in it and appends, which puts its own format at
  // index 1.
  t->OnGetUserClipboardFormats = [](TBaseLazyTree*, TFormatEtcArray& formats) {
    FORMATETC f;
    f.cfFormat = 0xC123;
    formats.push_back(f);
  };
  TFormatEtcArray formats;
  t->ListNativeFormats(formats);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[1].cfFormat, 0xC123);
}

TEST_F(LazyTreeFormats, LookUpsIgnoreCaseAndSearchFromTheEnd) {
  CLIPFORMAT fmt = 0;
  // This overload returns the class an entry was registered for and hands the format number back
  // through fmt.
  EXPECT_EQ(ClipboardFormatRegistry()->FindFormat(u"html format", fmt), TCustomLazyStringTree::StaticClass());
  EXPECT_EQ(fmt, HtmlFormat);
  EXPECT_EQ(ClipboardFormatRegistry()->FindFormat(u"No Such Format"), nullptr);
  String name;
  EXPECT_EQ(ClipboardFormatRegistry()->FindFormat(CF_TEXT, name), TCustomLazyStringTree::StaticClass());
  EXPECT_EQ(name, u"Plain text");
}

TEST_F(LazyTreeFormats, TheListKeepsANameOnceAndRefusesUnknownOnes) {
  TTestTree* t = NewTree();
  TClipboardFormats* list = t->ClipboardFormats();
  EXPECT_GE(list->Add(u"Lazy Tree Data"), 0);
  // The second Add's result is left open; what counts is that the list still holds one name.
  list->Add(u"Lazy Tree Data");
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Add(u"No Such Format"), -1);
  list->Insert(0, u"Another Unknown");
  EXPECT_EQ(list->Count(), 1);
}

TEST_F(LazyTreeFormats, StandardFormatsTakeTheirNamesFromTheTable) {
  // A list of its own, so the two made-up entries never reach the shared registry.
  TClipboardFormatList list;
  EXPECT_STREQ(reinterpret_cast<const char*>(StandardFormatNames[13]), reinterpret_cast<const char*>(u"Unicode text"));
  // The table is indexed by the standard format number; 17 is CF_DIBV5.
  EXPECT_EQ(String(StandardFormatNames[17]), u"DIB image V5");
  FORMATETC f;
  // Added in the wrong order on purpose: priority 7 goes in first, yet the entry with priority 3
  // must be listed first.
  f.cfFormat = 2;
  list.Add(u"b", TBaseLazyTree::StaticClass(), 7, f);
  f.cfFormat = 1;
  list.Add(u"a", TBaseLazyTree::StaticClass(), 3, f);
  TFormatEtcArray formats;
  list.EnumerateFormats(TBaseLazyTree::StaticClass(), formats);
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].cfFormat, 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace tree_test
