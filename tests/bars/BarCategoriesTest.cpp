// The manager's categories keep every item's category number right through
// insertions, deletions, moves, exchanges and sorts and stream their flags;
// key-tip data asks its windows manager for one window; the image options
// keep their lists and tell of their changes.
#include <gtest/gtest.h>

#include <vector>

#include "bars/Bar.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ImgList.h"

using namespace bars;

namespace {

// The form owns the manager and every item that NewItem makes, so a freed item shows up as a drop
// in the form's component count.
class TqmBarManagerCategoriesTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewHiddenForm();
    Manager = NewObject<TqmBarManager>(Form);
  }
  // Categories "Default", "B", "C" with one item each, named after them.
  void ThreeCategories() {
    // Only B and C are added, because the list must already hold Default. Item i goes into
    // category i, so Numbers() starts out as {0, 1, 2}.
    Manager->Categories()->Add(u"B");
    Manager->Categories()->Add(u"C");
    for (int i = 0; i < 3; ++i) NewItem(i);
  }
  TqmBarItem* NewItem(Integer ACategory) {
    auto* item = NewObject<TqmBarItem>(Form);
    item->SetBarManager(Manager);
    item->SetCategory(ACategory);
    return item;
  }
  // The numbers come in the order of the manager's items, not of the categories, so {2, 0, 1} says
  // that the first item now belongs to category 2.
  std::vector<Integer> Numbers() const {
    std::vector<Integer> result;
    for (Integer i = 0; i < Manager->ItemCount(); ++i) result.push_back(Manager->Items(i)->Category());
    return result;
  }
  std::vector<String> Names() const {
    std::vector<String> result;
    for (Integer i = 0; i < Manager->Categories()->Count(); ++i) result.push_back(Manager->Categories()->Strings(i));
    return result;
  }
  TForm* Form = nullptr;
  TqmBarManager* Manager = nullptr;
};

TEST_F(TqmBarManagerCategoriesTest, ANewManagerHasTheDefaultCategory) {
  EXPECT_EQ(Names(), std::vector<String>{u"Default"});
  EXPECT_TRUE(Manager->Categories()->GetVisible(0));
  EXPECT_EQ(Manager->Categories()->GetItemsVisible(0), ivAlways);
  // One past the end and -1 are answered like hidden categories instead of failing.
  EXPECT_FALSE(Manager->Categories()->GetVisible(1));
  EXPECT_EQ(Manager->Categories()->GetItemsVisible(-1), ivNever);
}

TEST_F(TqmBarManagerCategoriesTest, DeletingTheOnlyCategoryFreesItsItemsAndBringsDefaultBack) {
  NewItem(0);
  NewItem(0);
  const int components = Form->ComponentCount();
  Manager->Categories()->Strings(0);
  Manager->Categories()->Delete(0);
  EXPECT_EQ(Manager->ItemCount(), 0);
  EXPECT_EQ(Form->ComponentCount(), components - 2);
  EXPECT_EQ(Names(), std::vector<String>{u"Default"});
  // An index outside the list removes nothing.
  Manager->Categories()->Delete(5);
  EXPECT_EQ(Names(), std::vector<String>{u"Default"});
}

TEST_F(TqmBarManagerCategoriesTest, DeletingACategoryMovesTheLaterItemsDownByOne) {
  ThreeCategories();
  // Category 1 takes its item with it, which leaves the numbers {0, 2}; the item of C then follows
  // its category from 2 to 1.
  Manager->Categories()->Delete(1);
  EXPECT_EQ(Numbers(), (std::vector<Integer>{0, 1}));
  EXPECT_EQ(Names(), (std::vector<String>{u"Default", u"C"}));
}

TEST_F(TqmBarManagerCategoriesTest, InsertingBeforeACategoryShiftsItsItemsAndAppendingShiftsNone) {
  ThreeCategories();
  Manager->Categories()->Insert(0, u"First");
  EXPECT_EQ(Numbers(), (std::vector<Integer>{1, 2, 3}));
  Manager->Categories()->Add(u"Last");
  // Inserting at Count() is an append: no item has a number that high, so none may shift.
  Manager->Categories()->Insert(Manager->Categories()->Count(), u"Appended");
  EXPECT_EQ(Numbers(), (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(Names(), (std::vector<String>{u"First", u"Default", u"B", u"C", u"Last", u"Appended"}));
}

TEST_F(TqmBarManagerCategoriesTest, MovesAndExchangesCarryTheItemsWithTheirCategories) {
  const struct {
    bool Exchange;
    Integer From, To;
    // Expected category numbers in the order the items were made, for Default, B and C. Moving
    // category 0 to place 2 slides B and C down by one, so the items end at 2, 0 and 1.
    std::vector<Integer> Numbers;
    // Expected names in category order. Where both places are the same, or one of them is 3 or -1
    // and so outside the list, nothing may change.
    std::vector<String> Names;
  } cases[] = {
      {false, 0, 2, {2, 0, 1}, {u"B", u"C", u"Default"}}, {false, 2, 0, {1, 2, 0}, {u"C", u"Default", u"B"}},
      {false, 1, 1, {0, 1, 2}, {u"Default", u"B", u"C"}}, {false, 0, 3, {0, 1, 2}, {u"Default", u"B", u"C"}},
      {true, 0, 2, {2, 1, 0}, {u"C", u"B", u"Default"}},  {true, 0, -1, {0, 1, 2}, {u"Default", u"B", u"C"}},
  };
  for (const auto& c : cases) {
    while (Manager->ItemCount() > 0) FreeObject(Manager->Items(0));
    Manager->Categories()->Clear();
    // Clear leaves no category at all, unlike deleting the last one, so Default has to be put back
    // before ThreeCategories adds the other two.
    Manager->Categories()->Add(u"Default");
    ThreeCategories();
    if (c.Exchange)
      Manager->Categories()->Exchange(c.From, c.To);
    else
      Manager->Categories()->Move(c.From, c.To);
    EXPECT_EQ(Numbers(), c.Numbers) << c.Exchange << " " << c.From << " " << c.To;
    EXPECT_EQ(Names(), c.Names) << c.Exchange << " " << c.From << " " << c.To;
  }
}

TEST_F(TqmBarManagerCategoriesTest, SortingKeepsEveryItemWithItsCategory) {
  Manager->Categories()->Clear();
  for (const char16_t* name : {u"Edit", u"View", u"Format", u"File", u"Help"}) Manager->Categories()->Add(name);
  // The name ties each item to its category independently of the number. ViewItem starts in
  // category 1 and must find View at 4 after the sort.
  for (Integer i = 0; i < 5; ++i) NewItem(i)->SetName(Manager->Categories()->Strings(i) + u"Item");
  Manager->Categories()->CustomSort(
      [](TStringList* list, Integer a, Integer b) { return CompareText(list->Strings(a), list->Strings(b)); });
  EXPECT_EQ(Names(), (std::vector<String>{u"Edit", u"File", u"Format", u"Help", u"View"}));
  for (Integer i = 0; i < Manager->ItemCount(); ++i) {
    TqmBarItem* item = Manager->Items(i);
    EXPECT_EQ(item->Name(), Manager->Categories()->Strings(item->Category()) + u"Item");
  }
}

TEST_F(TqmBarManagerCategoriesTest, HidingACategorysItemsHidesThoseThatWereShownAsItWas) {
  TqmBarItem* shown = NewItem(0);
  TqmBarItem* customizing = NewItem(0);
  // This item's own setting now differs from the category's ivAlways, so hiding the category's
  // items must pass it by.
  customizing->SetVisible(ivInCustomizing);
  Manager->SetCategoryItemsVisible(0, ivNever);
  EXPECT_EQ(shown->Visible(), ivNever);
  EXPECT_EQ(customizing->Visible(), ivInCustomizing);
  EXPECT_EQ(Manager->GetCategoryItemsVisible(0), ivNever);
  EXPECT_TRUE(Manager->Modified());
}

// The stream is rewound first because the writer leaves its position at the end. Carriage returns
// are dropped so that the expected texts can break their lines with a plain newline.
String AsText(TMemoryStream& AStream) {
  AStream.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&AStream, &text);
  String s = UTF8Decode(UTF8String(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
  std::erase(s, u'\r');
  return s;
}

TEST_F(TqmBarManagerCategoriesTest, WithoutAnAncestorBothFlagListsAreWrittenEvenAtTheirDefaults) {
  TMemoryStream stream;
  // No ancestor is given, so there is nothing to compare the flags with and even default values
  // have to be written.
  TWriter(&stream).WriteRootComponent(Manager);
  const String text = AsText(stream);
  EXPECT_NE(text.find(u"Categories.ItemsVisibles = (\n    2)"), String::npos) << UTF8Encode(text);
  EXPECT_NE(text.find(u"Categories.Visibles = (\n    True)"), String::npos) << UTF8Encode(text);
}

TEST_F(TqmBarManagerCategoriesTest, TheFlagsReadBackAndSurplusValuesAreDropped) {
  ThreeCategories();
  Manager->Categories()->SetVisible(1, false);
  Manager->Categories()->SetItemsVisible(2, ivInCustomizing);
  TMemoryStream stream;
  TWriter(&stream).WriteRootComponent(Manager);
  String text = AsText(stream);
  // The first False in the text has to be the visible flag of category 1, as the surplus values
  // are spliced in there.
  const size_t at = text.find(u"False");
  ASSERT_NE(at, String::npos) << UTF8Encode(text);
  // One value more than there are categories.
  text.replace(at, 5, u"False\n    True\n    False\n    False");
  const UTF8String bytes = UTF8Encode(text);
  TMemoryStream textStream, binary;
  textStream.Write(bytes.data(), static_cast<Integer>(bytes.size()));
  textStream.SetPosition(0);
  ObjectTextToBinary(&textStream, &binary);

  auto* read = NewObject<TqmBarManager>(NewHiddenForm());
  binary.SetPosition(0);
  ReadComponentFromStream(&binary, read);
  // The count is 3, not 4: the streamed names replace the reader's own Default, and flags beyond
  // the last name add no category.
  EXPECT_EQ(read->Categories()->Count(), 3);
  EXPECT_TRUE(read->GetCategoryVisible(0));
  EXPECT_FALSE(read->GetCategoryVisible(1));
  EXPECT_EQ(read->GetCategoryItemsVisible(2), ivInCustomizing);
  EXPECT_EQ(read->GetCategoryItemsVisible(1), ivAlways);
  FreeObject(read);
}

// A windows manager that notes what it is asked.
class TTestKeyTipWindows : public TNoRefCountObject, public virtual IqmBarKeyTipWindowsManager {
  QM_CLASS(TTestKeyTipWindows, TNoRefCountObject)
  QM_INTERFACES(IqmBarKeyTipWindowsManager)
 public:
  // Every call hands out the same window, so a second request shows only in the length of Added.
  void Add(const String& ACaption, const TPoint&, TObject*& AWindow, bool AEnabled, kit::TwkAlignmentVert,
           TAlignment) override {
    Added.push_back(ACaption);
    LastEnabled = AEnabled;
    AWindow = &Window;
  }
  void Delete(TObject* AWindow) override { Deleted.push_back(AWindow); }
  std::vector<String> Added;
  std::vector<TObject*> Deleted;
  bool LastEnabled = true;
  // Stands for a key-tip window by its address alone. It lives in this object, so Delete notes the
  // pointer and frees nothing.
  TObject Window;
};

}  // namespace

QM_CLASS_IMPL(TTestKeyTipWindows)

namespace {

TEST(TqmBarKeyTipDataTest, ShowsOneWindowWithTheUpperCaseTipUntilItIsHidden) {
  TqmBarKeyTipInfo info;
  info.KeyTip = u"fz";
  info.Enabled = false;
  TqmBarKeyTipData data(info);
  TTestKeyTipWindows windows;
  data.HideKeyTipWindow(&windows);
  EXPECT_TRUE(windows.Deleted.empty());
  data.ShowKeyTipWindow(&windows);
  data.ShowKeyTipWindow(&windows);
  EXPECT_EQ(windows.Added, std::vector<String>{u"FZ"});
  EXPECT_FALSE(windows.LastEnabled);
  EXPECT_EQ(data.KeyTipWindow(), &windows.Window);
  data.HideKeyTipWindow(&windows);
  EXPECT_EQ(windows.Deleted, std::vector<TObject*>{&windows.Window});
  EXPECT_EQ(data.KeyTipWindow(), nullptr);
}

// Adds no members: the type gives these cases a suite name of their own and inherits the form and
// the manager.
class TqmBarImageOptionsTest : public TqmBarManagerCategoriesTest {};

TEST_F(TqmBarImageOptionsTest, TheGlyphSizeFollowsTheLargeIconsAndTheLargeList) {
  TqmBarImageOptions* o = Manager->ImageOptions();
  EXPECT_EQ(o->GlyphSize(), 16);
  EXPECT_EQ(o->ImageListBkColor(), clFuchsia);
  EXPECT_TRUE(o->CacheGlyphs());
  EXPECT_TRUE(o->StretchGlyphs());
  EXPECT_TRUE(o->UseLeftBottomPixelAsTransparent());
  o->SetLargeIcons(true);
  o->SetUseLargeImagesForLargeIcons(true);
  o->UpdateGlyphSize();
  EXPECT_EQ(o->GlyphSize(), 32);
  auto* large = NewObject<TCustomImageList>(Form);
  // 24 is neither of the sizes seen without a list, 16 and 32, so it can come only from the list's
  // width.
  large->SetWidth(24);
  o->SetLargeImages(large);
  o->UpdateGlyphSize();
  EXPECT_EQ(o->GlyphSize(), 24);
}

TEST_F(TqmBarImageOptionsTest, EachSettingRaisesItsEventOnlyOnARealChange) {
  TqmBarImageOptions* o = Manager->ImageOptions();
  int changes = 0, largeIcons = 0;
  o->OnImageOptionsChange = [&changes](TObject*) { ++changes; };
  o->OnLargeIconsChange = [&largeIcons](TObject*) { ++largeIcons; };
  // The counters go with this case; the lists go later, with the form.
  TScopeExit forget([o] { o->OnImageOptionsChange = o->OnLargeIconsChange = nullptr; });
  // Fuchsia is the colour already set, so this call raises nothing and the other four make the
  // count of 4.
  o->SetImageListBkColor(clFuchsia);
  o->SetImageListBkColor(clRed);
  o->SetMakeDisabledImagesFaded(true);
  o->SetUseLeftBottomPixelAsTransparent(false);
  o->SetUseLargeImagesForLargeIcons(true);
  EXPECT_EQ(changes, 4);
  o->SetLargeIcons(true);
  o->SetLargeIcons(true);
  EXPECT_EQ(largeIcons, 1);
  // A new large list matters only while large icons use it.
  o->SetLargeImages(NewObject<TCustomImageList>(Form));
  // Large icons are on and were told to use the large images, so the new list counts as a change
  // of the large icons.
  EXPECT_EQ(largeIcons, 2);
  o->SetSmoothGlyphs(true);
  o->SetCacheGlyphs(false);
  EXPECT_EQ(changes, 4);
}

TEST_F(TqmBarImageOptionsTest, AFreedListLeavesEveryPropertyThatNamedIt) {
  TqmBarImageOptions* o = Manager->ImageOptions();
  auto* list = NewObject<TCustomImageList>(Form);
  o->SetImages(list);
  o->SetHotImages(list);
  o->SetDisabledLargeImages(list);
  // One list stands in three properties, so its end has to clear all three; clearing only the
  // first match would leave dangling pointers.
  FreeObject(list);
  EXPECT_EQ(o->Images(), nullptr);
  EXPECT_EQ(o->HotImages(), nullptr);
  EXPECT_EQ(o->DisabledLargeImages(), nullptr);
}

TEST_F(TqmBarImageOptionsTest, AssignCopiesEverythingButTheGlyphCache) {
  TqmBarImageOptions* o = Manager->ImageOptions();
  auto* other = NewObject<TqmBarManager>(NewHiddenForm());
  TqmBarImageOptions* source = other->ImageOptions();
  auto* list = NewObject<TCustomImageList>(Form);
  source->SetImages(list);
  source->SetLargeIcons(true);
  source->SetImageListBkColor(clRed);
  source->SetStretchGlyphs(false);
  // Differs from the target's default of true, so a cache flag copied by mistake would show.
  source->SetCacheGlyphs(false);
  o->Assign(source);
  // The list itself is shared, not copied. The form owns it, so it outlives the source manager
  // that is freed at the end.
  EXPECT_EQ(o->Images(), list);
  EXPECT_TRUE(o->LargeIcons());
  EXPECT_EQ(o->ImageListBkColor(), clRed);
  EXPECT_FALSE(o->StretchGlyphs());
  EXPECT_TRUE(o->CacheGlyphs());
  FreeObject(other);
}

}  // namespace
