// Item links through a manager on a form: a link's defaults and the
// manager's notifications over its life, refused items, the effective
// values and user defines, the lists of links that can show and that show,
// separators, group starts, the recent list and its statistics, moves,
// copies, accelerators and a bar control that goes before its links.
#include <gtest/gtest.h>

#include <vector>

#include "bars/BarItemLinks.h"
#include "kit/core/Core.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinUser.h"

using namespace bars;

namespace {

// A bar control that counts what its links ask of it.
class TTestBarControl : public TCustomqmBarControl {
  QM_CLASS(TTestBarControl, TCustomqmBarControl)
 public:
  using TCustomqmBarControl::TCustomqmBarControl;
  void RepaintBar() override { ++Repaints; }
  void LayoutChanged() override { ++LayoutChanges; }
  bool ShowsGroupSeparators() override { return Separators; }
  int Repaints = 0;
  int LayoutChanges = 0;
  bool Separators = true;
};

// Holds links; refuses items named "Refused".
class TTestLinksOwner : public TComponent, public virtual IqmBarLinksOwner {
  QM_CLASS(TTestLinksOwner, TComponent)
  QM_INTERFACES(IqmBarLinksOwner)
 public:
  TTestLinksOwner(TComponent* AOwner, TqmBarManager* AManager)
      : TComponent(AOwner), FManager(AManager), FLinks(MakeOwned<TqmBarItemLinks>(AManager, this)) {}
  bool CanContainItem(TqmBarItem* AItem, String& AErrorText) override {
    if (!RefuseAll && AItem->Name() != u"Refused") return true;
    AErrorText = u"Not on this bar";
    return false;
  }
  TCustomqmBarControl* CreateBarControl() override { return NewObject<TTestBarControl>(FManager); }
  TqmBarItemLinks* GetItemLinks() override { return FLinks.get(); }
  // Published, so that the links go into form files.
  TqmBarItemLinks* ItemLinks() const { return FLinks.get(); }
  void SetItemLinks(TqmBarItemLinks* AValue) { FLinks->Assign(AValue); }
  bool RefuseAll = false;

 private:
  TqmBarManager* FManager;  // borrowed
  TOwned<TqmBarItemLinks> FLinks;
};

// An item with a menu of its own.
class TTestSubItem : public TqmBarItem, public virtual IqmBarLinksOwner {
  QM_CLASS(TTestSubItem, TqmBarItem)
  QM_INTERFACES(IqmBarLinksOwner)
 public:
  explicit TTestSubItem(TComponent* AOwner) : TqmBarItem(AOwner) {}
  bool CanContainItem(TqmBarItem*, String&) override { return true; }
  TCustomqmBarControl* CreateBarControl() override { return nullptr; }
  TqmBarItemLinks* GetItemLinks() override { return FLinks.get(); }
  TqmBarItemLinks* GetItemLinks() const override { return FLinks.get(); }
  void SetBarManager(TqmBarManager* AValue) override {
    TqmBarItem::SetBarManager(AValue);
    FLinks = MakeOwned<TqmBarItemLinks>(AValue, this);
  }

 private:
  TOwned<TqmBarItemLinks> FLinks;
};

}  // namespace

QM_CLASS_IMPL(TTestBarControl)
QM_CLASS_INFO(TTestLinksOwner, "BarItemLinksTest") {
  d.Property(u"ItemLinks", &TTestLinksOwner::ItemLinks, &TTestLinksOwner::SetItemLinks);
}
QM_CLASS_IMPL(TTestSubItem)

namespace {

class TqmBarItemLinksTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewHiddenForm();
    Manager = NewObject<TqmBarManager>(Form);
    // The standard paint style shows every item: recent items need another.
    Manager->SetStyle(bmsFlat);
    Owner = NewObject<TTestLinksOwner>(Form, Manager);
    Links = Owner->GetItemLinks();
  }
  template <class T = TqmBarItem>
  T* NewItem(const String& AName, const String& ACaption = u"") {
    auto* item = NewObject<T>(Form);
    item->SetName(AName);
    item->SetCaption(ACaption);
    item->SetBarManager(Manager);
    return item;
  }
  // A link per letter: "B" a button, "S" a separator, lower case hidden by
  // its own flag.
  void Fill(const std::string& ALayout) {
    for (char c : ALayout) {
      const String name = u"I" + IntToStr(++FNamed);
      TqmBarItem* item = (c == 'S' || c == 's') ? NewItem<TqmBarSeparator>(name) : NewItem(name);
      Links->Add(item)->SetVisible(c == 'B' || c == 'S');
    }
  }
  std::vector<int> Visible() const {
    std::vector<int> result;
    for (int i = 0; i < Links->VisibleItemCount(); ++i) result.push_back(Links->VisibleItems(i)->Index());
    return result;
  }
  std::vector<int> Recent() const {
    std::vector<int> result;
    for (int i = 0; i < Links->RecentItemsCount(); ++i) result.push_back(Links->RecentItems(i)->Index());
    return result;
  }

  TForm* Form = nullptr;
  TqmBarManager* Manager = nullptr;
  TTestLinksOwner* Owner = nullptr;
  TqmBarItemLinks* Links = nullptr;
  int FNamed = 0;
};

TEST_F(TqmBarItemLinksTest, ALinkTakesItsDefaultsAndTheManagerHearsOfItsWholeLife) {
  std::vector<String> heard;
  Manager->OnItemLinkAdd = [&](TObject*, TqmBarItemLink*) { heard.push_back(u"add"); };
  Manager->OnItemLinkChange = [&](TObject*, TqmBarItemLink*) { heard.push_back(u"change"); };
  Manager->OnItemLinkDelete = [&](TObject*, TqmBarItemLink*) { heard.push_back(u"delete"); };
  TqmBarItem* item = NewItem(u"Open", u"&Open");
  TqmBarItemLink* link = Links->Add(item);
  // Linked inside the collection's update: the update's end tells of it.
  EXPECT_EQ(heard, (std::vector<String>{u"add"}));
  EXPECT_EQ(link->Item(), item);
  EXPECT_EQ(item->Links(0), link);
  EXPECT_EQ(link->ButtonGroup(), bgpNone);
  EXPECT_TRUE(link->Distributed());
  EXPECT_TRUE(link->MostRecentlyUsed());
  EXPECT_EQ(link->Position(), ipBeginsNewRow);
  EXPECT_EQ(link->ViewLevels(), kAllItemViewLevels);
  EXPECT_TRUE(link->Visible());
  EXPECT_EQ(link->UseCount(), Manager->MostRecentlyUsedUseCount());
  EXPECT_EQ(link->Caption(), u"&Open");
  EXPECT_EQ(Links->VisibleItemCount(), 1);
  // A change of the link itself is told; one of the whole collection is not.
  link->SetPosition(ipContinuesRow);
  link->SetBeginGroup(true);
  TqmBarItem* other = NewItem(u"Close");
  link->SetItem(other);
  EXPECT_EQ(heard, (std::vector<String>{u"add", u"change", u"change"}));
  EXPECT_EQ(item->LinkCount(), 0);
  link->SetItem(item);

  // Freeing the item frees its links: none is left pointing at it.
  heard.clear();
  FreeObject(item);
  EXPECT_EQ(heard, (std::vector<String>{u"delete"}));
  EXPECT_EQ(Links->Count(), 0);
  EXPECT_EQ(Links->VisibleItemCount(), 0);
  EXPECT_EQ(Links->RecentItemsCount(), 0);
}

TEST_F(TqmBarItemLinksTest, ARefusedItemOrANilItemFreesTheLink) {
  TqmBarItem* refused = NewItem(u"Refused");
  try {
    Links->Add(refused);
    FAIL() << "the refused item was linked";
  } catch (const kit::EqmException& e) {
    EXPECT_EQ(e.Message(), u"Not on this bar");
  }
  EXPECT_EQ(Links->Count(), 0);
  EXPECT_EQ(refused->LinkCount(), 0);
  EXPECT_EQ(Links->UpdateCount(), 0);

  const Integer items = Manager->ItemCount();
  TqmBarItemLink* made = Links->AddNewItemLink(TqmBarItem::StaticClass());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Manager->ItemCount(), items + 1);
  EXPECT_EQ(made->Item()->Owner(), Form);
  // An item made for a refused link goes again.
  Owner->RefuseAll = true;
  EXPECT_THROW(Links->AddNewItemLink(TqmBarItem::StaticClass()), kit::EqmException);
  EXPECT_EQ(Manager->ItemCount(), items + 1);
  EXPECT_EQ(Links->Count(), 1);

  made->SetItem(nullptr);
  EXPECT_EQ(Links->Count(), 0);
}

TEST_F(TqmBarItemLinksTest, UserValuesStandInForTheItemsOnlyWhileTheirFlagIsSet) {
  TqmBarItem* item = NewItem(u"Save", u"Save");
  item->SetPaintStyle(psCaptionGlyph);
  TqmBarItemLink* link = Links->Add(item);

  link->SetUserCaption(u"Store");
  link->SetUserPaintStyle(psCaption);
  link->SetUserWidth(40);
  EXPECT_EQ(link->UserDefine(), (TqmBarUserDefines{udCaption, udPaintStyle, udWidth}));
  EXPECT_EQ(link->Caption(), u"Store");
  EXPECT_EQ(link->PaintStyle(), psCaption);
  EXPECT_EQ(link->Width(), 40);
  EXPECT_EQ(link->Glyph(), item->Glyph());

  // Dropping a flag forgets its value; the item's shows again.
  link->SetUserDefine({udWidth});
  EXPECT_EQ(link->Caption(), u"Save");
  EXPECT_EQ(link->UserCaption(), u"");
  EXPECT_EQ(link->UserPaintStyle(), psStandard);
  EXPECT_EQ(link->PaintStyle(), psCaptionGlyph);
  // A paint style equal to the effective one sets no flag.
  link->SetUserPaintStyle(psCaptionGlyph);
  EXPECT_FALSE(link->UserDefine().Contains(udPaintStyle));

  TBitmap glyph;
  glyph.SetSize(4, 4);
  link->SetUserGlyph(&glyph);
  EXPECT_TRUE(link->UserDefine().Contains(udGlyph));
  EXPECT_EQ(link->Glyph(), link->UserGlyph());
  EXPECT_EQ(link->Glyph()->Width(), 4);
}

TEST_F(TqmBarItemLinksTest, TheDerivedListsFollowItemAndLinkVisibilityAndDropLoneSeparators) {
  struct Case {
    std::string Layout;
    std::vector<int> Shown;
  };
  const Case cases[] = {
      {"BSSBS", {0, 2, 3}},  // a separator before another and one at the end go
      {"SBB", {0, 1, 2}},    // one that starts the list stays
      {"BsBbS", {0, 2}},     // hidden links are skipped; the separator that ends the list goes
      {"BSbSB", {0, 3, 4}},  // two separators around a hidden link become one
  };
  for (const Case& c : cases) {
    Links->Clear();
    Fill(c.Layout);
    EXPECT_EQ(Visible(), c.Shown) << c.Layout;
  }

  Links->Clear();
  Fill("BBB");
  Links->Items(1)->Item()->SetVisible(ivNever);
  Links->RebuildVisibleLists();
  EXPECT_EQ(Links->AvailableItemCount(), 2);
  EXPECT_EQ(Links->Items(1)->AvailableIndex(), -1);
  EXPECT_EQ(Links->Items(2)->AvailableIndex(), 1);
  // Outside customizing, an item shown only while customizing does not count.
  Links->Items(1)->Item()->SetVisible(ivInCustomizing);
  Links->RebuildVisibleLists();
  EXPECT_EQ(Links->AvailableItemCount(), 2);

  // At design time every link with an item shows, separators included.
  Links->Clear();
  Fill("BsbS");
  Links->Items(0)->Item()->SetVisible(ivNever);
  Manager->SetComponentState(csDesigning, true);
  Links->RebuildVisibleLists();
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Links->AvailableItemCount(), 4);
  Manager->SetComponentState(csDesigning, false);
}

TEST_F(TqmBarItemLinksTest, AGroupStartCountsWhereItShowsAndAHiddenOnePassesToTheNextShownLink) {
  Fill("BbBSB");
  TqmBarItemLink* hidden = Links->Items(1);
  hidden->SetBeginGroup(true);
  EXPECT_TRUE(hidden->BeginGroup());  // not shown: its own flag
  EXPECT_TRUE(Links->Items(2)->BeginGroup());
  EXPECT_FALSE(Links->Items(0)->BeginGroup());
  // Right after a separator a stored start adds nothing.
  Links->Items(4)->SetBeginGroup(true);
  EXPECT_FALSE(Links->Items(4)->BeginGroup());
  // The first shown link never starts a group.
  Links->Items(0)->SetBeginGroup(true);
  EXPECT_FALSE(Links->Items(0)->BeginGroup());

  Links->CreateBarControl();
  static_cast<TTestBarControl*>(Links->BarControl())->Separators = false;
  EXPECT_FALSE(Links->Items(2)->BeginGroup());
}

TEST_F(TqmBarItemLinksTest, PassingAGroupStartOnKeepsTheGroupsWhenALinkIsDraggedAway) {
  Fill("BBBB");
  Links->Items(1)->SetBeginGroup(true);
  Links->Items(1)->PassBeginGroupToNext();
  EXPECT_TRUE(Links->Items(2)->StoredBeginGroup());
  // The first link takes the next one's start away.
  Links->Items(1)->SetBeginGroup(true);
  Links->Items(0)->PassBeginGroupToNext();
  EXPECT_FALSE(Links->Items(1)->StoredBeginGroup());
}

TEST_F(TqmBarItemLinksTest, RecentItemsShowTheMostUsedLinksAndUsingOnePromotesIt) {
  Fill("BBBB");
  // Equal counts: everything shows.
  EXPECT_EQ(Links->CalcRecentItemCount(), -1);
  for (int i = 0; i < 4; ++i) Links->Items(i)->SetUseCount(0);
  Links->Items(2)->SetUseCount(50);
  Links->Items(2)->MoveInRecentList(0);
  EXPECT_EQ(Links->CalcRecentItemCount(), 1);
  Links->SetRecentItemCount(1);
  EXPECT_EQ(Visible(), (std::vector<int>{2}));

  // Using a link puts it first and counts the use.
  Links->Items(3)->BringToTopInRecentList(true);
  EXPECT_EQ(Links->Items(3)->UseCount(), 1);
  EXPECT_EQ(Recent().front(), 3);
  EXPECT_EQ(Visible(), (std::vector<int>{3}));
  Links->RestoreRecentItemCount();
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2, 3}));

  // A link not used recently goes last with no uses.
  Links->Items(3)->SetMostRecentlyUsed(false);
  EXPECT_EQ(Links->Items(3)->UseCount(), 0);
  EXPECT_EQ(Recent().back(), 3);

  // The standard paint style shows everything.
  Manager->SetStyle(bmsStandard);
  EXPECT_EQ(Links->CalcRecentItemCount(), -1);
  Links->SetRecentItemCount(2);
  EXPECT_EQ(Links->RecentItemCount(), -1);
}

TEST_F(TqmBarItemLinksTest, CompactingTheRecentListBringsTheLinksThatCanShowToTheFront) {
  Fill("BbBbB");
  for (int i = 0; i < 5; ++i) Links->Items(i)->MoveInRecentList(i);
  Links->CompactRecentList();
  EXPECT_EQ(Recent(), (std::vector<int>{0, 2, 4, 1, 3}));
}

TEST_F(TqmBarItemLinksTest, AMoveChangesTheOrderOnlyWithinRangeAndRepaintsAlways) {
  Fill("BBB");
  Links->CreateBarControl();
  auto* control = static_cast<TTestBarControl*>(Links->BarControl());
  TqmBarItemLink* first = Links->Items(0);
  const int repaints = control->Repaints;
  Links->Move(0, 3);
  EXPECT_EQ(Links->IndexOf(first), 0);
  EXPECT_GT(control->Repaints, repaints);
  Links->Move(0, 2);
  EXPECT_EQ(Links->IndexOf(first), 2);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Links->VisibleItems(2), first);
}

TEST_F(TqmBarItemLinksTest, ACopyTakesTheLinksAndTheirVisibilityWhenItEnds) {
  Fill("BbB");
  Links->Items(0)->SetUserCaption(u"First");
  Links->Items(2)->SetBeginGroup(true);
  auto* other = NewObject<TTestLinksOwner>(Form, Manager);
  other->GetItemLinks()->Assign(Links);
  TqmBarItemLinks* copy = other->GetItemLinks();
  ASSERT_EQ(copy->Count(), 3);
  EXPECT_EQ(copy->Items(0)->Caption(), u"First");
  EXPECT_FALSE(copy->Items(1)->Visible());
  EXPECT_TRUE(copy->Items(2)->StoredBeginGroup());
  EXPECT_EQ(copy->Items(2)->Item(), Links->Items(2)->Item());
  EXPECT_EQ(copy->VisibleItemCount(), 2);
}

TEST_F(TqmBarItemLinksTest, ContainmentFollowsSubMenusSoThatNoMenuHoldsItself) {
  auto* sub = NewItem<TTestSubItem>(u"Edit");
  TqmBarItem* copy = NewItem(u"Copy");
  sub->GetItemLinks()->Add(copy);
  Links->Add(sub);
  EXPECT_TRUE(Links->HasItem(copy));
  EXPECT_TRUE(Links->IsReferencedBy(sub));
  EXPECT_TRUE(Links->IsReferencedBy(Owner));
  EXPECT_FALSE(sub->GetItemLinks()->IsReferencedBy(Owner));
  EXPECT_EQ(Links->IndexOfItemName(u"Edit"), 0);
  EXPECT_EQ(Links->IndexOfItemName(u"Copy"), -1);
}

TEST_F(TqmBarItemLinksTest, LoadedNamesResolveToItemsAndTheLoadedRecentStateIsApplied) {
  NewItem(u"Open");
  NewItem(u"Save");
  const char* names[] = {"Open", "Missing", "Save"};
  for (const char* name : names) Links->Add()->SetLoadedItemName(UTF8Decode(name));
  Links->Items(0)->SetLoadedRecentState(1, 7);
  Links->Items(2)->SetLoadedRecentState(0, 9);
  Links->ResolveLoadedItems();
  EXPECT_EQ(Links->Items(0)->Item()->Name(), u"Open");
  EXPECT_EQ(Links->Items(2)->Item()->Name(), u"Save");
  EXPECT_EQ(Links->Items(0)->LoadedItemName(), u"");
  // A name that resolves to nothing leaves a link the lists skip.
  EXPECT_EQ(Links->Items(1)->Item(), nullptr);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 2}));
  EXPECT_EQ(Links->Items(0)->UseCount(), 7);
  EXPECT_EQ(Links->Items(2)->UseCount(), 9);
  EXPECT_EQ(Recent()[0], 2);
  EXPECT_EQ(Recent()[1], 0);
}

TEST_F(TqmBarItemLinksTest, AFormFileKeepsTheItemByNameAndTheVisibilityReadWhileLoadingIsAppliedAfterwards) {
  Links->Add(NewItem(u"Open"))->SetBeginGroup(true);
  Links->Add(NewItem(u"Save"))->SetVisible(false);
  Links->Add();  // no item: no name stored
  TMemoryStream stream, text;
  TWriter(&stream).WriteRootComponent(Owner);
  stream.SetPosition(0);
  ObjectBinaryToText(&stream, &text);
  String stored = UTF8Decode(UTF8String(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
  std::erase(stored, u'\r');
  EXPECT_NE(stored.find(u"ItemName = 'Open'"), String::npos) << UTF8Encode(stored);
  EXPECT_NE(stored.find(u"ItemName = 'Save'"), String::npos);
  EXPECT_EQ(stored.find(u"ItemName = ''"), String::npos);
  EXPECT_NE(stored.find(u"BeginGroup = True"), String::npos);
  EXPECT_NE(stored.find(u"Visible = False"), String::npos);
  // The flag is stored also when set: a file without it reads as shown.
  EXPECT_NE(stored.find(u"Visible = True"), String::npos);

  auto* read = NewObject<TTestLinksOwner>(Form, Manager);
  Manager->SetComponentState(csLoading, true);
  stream.SetPosition(0);
  ReadComponentFromStream(&stream, read);
  TqmBarItemLinks* links = read->GetItemLinks();
  ASSERT_EQ(links->Count(), 3);
  // While the manager loads, the flag only waits.
  EXPECT_TRUE(links->Items(1)->Visible());
  Manager->SetComponentState(csLoading, false);
  links->ResolveLoadedItems();
  EXPECT_EQ(links->Items(0)->Item()->Name(), u"Open");
  EXPECT_TRUE(links->Items(0)->StoredBeginGroup());
  EXPECT_FALSE(links->Items(1)->Visible());
  EXPECT_EQ(links->Items(2)->Item(), nullptr);
  EXPECT_EQ(Visible(), (std::vector<int>{0}));
  EXPECT_EQ(links->VisibleItemCount(), 1);
}

TEST_F(TqmBarItemLinksTest, AcceleratorsMatchTheHotKeyAsTheKeyboardTypesIt) {
  struct Case {
    String Caption;
    Word Key;
    TShiftState Shift;
    bool Matches;
  };
  const Word s = static_cast<Word>(VkKeyScan(u'S')) & 0xFF;
  const Case cases[] = {
      {u"&2 Recent", u'2', {}, true},    {u"&2 Recent", u'2', {ssShift}, false},
      {u"&Save", s, {}, true},           {u"&Save", s, {ssShift}, true},
      {u"&Save", s, {ssCtrl}, false},    {u"Save", s, {}, false},
      {u"Save && Close", s, {}, false},
  };
  TqmBarItemLink* link = Links->Add(NewItem(u"Save"));
  for (const Case& c : cases) {
    link->SetUserCaption(c.Caption);
    EXPECT_EQ(link->MatchesAccelerator(c.Key, c.Shift), c.Matches) << UTF8Encode(c.Caption);
  }
}

TEST_F(TqmBarItemLinksTest, AMenuSearchesAnAcceleratorFromTheLinkAfterTheStartRoundToTheStart) {
  auto menu = MakeOwned<TqmBarSubMenuControlItemLinks>(Manager, nullptr);
  const char* captions[] = {"&New", "&Open", "&Next"};
  for (const char* caption : captions) menu->Add(NewItem(UTF8Decode(caption + 1), UTF8Decode(caption)));
  const Word n = static_cast<Word>(VkKeyScan(u'N')) & 0xFF;
  TqmBarItemLink* newLink = menu->Items(0);
  TqmBarItemLink* nextLink = menu->Items(2);
  EXPECT_TRUE(menu->ShowsAllVisibleItems());
  EXPECT_EQ(menu->RealVisibleItemCount(), 3);
  // Without a start the first link is the start, and so comes last.
  EXPECT_EQ(menu->FindLinkByAccelerator(n, {}, nullptr), nextLink);
  EXPECT_EQ(menu->FindLinkByAccelerator(n, {ssAlt}, nextLink), newLink);
  EXPECT_EQ(menu->FindLinkByAccelerator(n, {}, newLink), nextLink);
  EXPECT_EQ(menu->FindLinkByAccelerator(n, {ssCtrl}, nullptr), nullptr);
  // A disabled item is passed over.
  nextLink->Item()->SetEnabled(false);
  EXPECT_EQ(menu->FindLinkByAccelerator(n, {}, nullptr), newLink);
  EXPECT_EQ(menu->FindLinkByAccelerator(n, {}, newLink), newLink);
  // Links that no bar shows find nothing.
  Fill("B");
  Links->Items(0)->SetUserCaption(u"&New");
  EXPECT_EQ(Links->FindLinkByAccelerator(n, {}, nullptr), nullptr);
}

// Links of a toolbar, which may cut links off.
class TToolbarLinks : public TqmBarItemLinks {
 public:
  using TqmBarItemLinks::TqmBarItemLinks;
  bool ShowsAllVisibleItems() const override { return false; }
};

TEST_F(TqmBarItemLinksTest, AToolbarCountsTheLeadingVisibleLinksThatLieWhollyInsideIt) {
  auto links = MakeOwned<TToolbarLinks>(Manager, Owner);
  for (int i = 0; i < 4; ++i) links->Add(NewItem(u"T" + IntToStr(i)));
  links->CreateBarControl();
  links->BarControl()->SetBounds(0, 0, 100, 20);
  struct Case {
    std::vector<TRect> Rects;
    int Count;
  };
  const Case cases[] = {
      {{{0, 0, 30, 20}, {30, 0, 60, 20}, {60, 0, 90, 20}, {90, 0, 120, 20}}, 3},  // the last one sticks out
      {{{0, 0, 30, 20}, {}, {60, 0, 90, 20}, {90, 0, 100, 20}}, 1},             // one not laid out ends the count
      {{{0, 0, 25, 20}, {25, 0, 50, 20}, {50, 0, 75, 20}, {75, 0, 100, 20}}, 4},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) links->Items(i)->SetItemRect(c.Rects[static_cast<size_t>(i)]);
    EXPECT_EQ(links->RealVisibleItemCount(), c.Count);
  }
  links->ClearItemRects();
  EXPECT_EQ(links->RealVisibleItemCount(), 0);
}

TEST_F(TqmBarItemLinksTest, ABarControlFreedBeforeItsLinksIsForgottenAndOneStillThereGoesWithThem) {
  Fill("BB");
  Links->CreateBarControl();
  TCustomqmBarControl* control = Links->BarControl();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->ItemLinks(), Links);
  control->FSelectedLink = Links->Items(1);
  FreeObject(Links->Items(1));
  EXPECT_EQ(control->FSelectedLink, nullptr);
  FreeObject(control);
  EXPECT_EQ(Links->BarControl(), nullptr);
  Links->CreateBarControl();
  TCustomqmBarControl* second = Links->BarControl();
  FreeObject(Owner);
  EXPECT_FALSE(IsLiveBarControl(second));
}

}  // namespace
