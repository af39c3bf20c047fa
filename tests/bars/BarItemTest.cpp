// Bar items through a manager on a form: a new item's values and manager,
// the hint that follows the caption, the clamps, the category move, the
// click and what a failing handler does, the action the item follows and
// what of it reaches a form file, and the link removal.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "bars/Bar.h"
#include "bars/BarItemLinks.h"
#include "containers/ScreenTip.h"
#include "containers/Styles.h"
#include "kit/core/Core.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

using namespace bars;

namespace {

// Holds links for an item to be shown through.
class TItemTestLinksOwner : public TComponent, public virtual IqmBarLinksOwner {
  QM_CLASS(TItemTestLinksOwner, TComponent)
  QM_INTERFACES(IqmBarLinksOwner)
 public:
  // The component owns its links through FLinks and is itself owned by the form it gets. The
  // collection takes `this` as its owner, so the collection cannot outlive the object it points
  // back to.
  TItemTestLinksOwner(TComponent* AOwner, TqmBarManager* AManager)
      : TComponent(AOwner), FLinks(MakeOwned<TqmBarItemLinks>(AManager, this)) {}
  // Accepts whatever it is given, so in these tests Add is not refused and the error text stays
  // untouched.
  bool CanContainItem(TqmBarItem*, String&) override { return true; }
  // No bar control is made: the links have lists and counts to check, but no window and no layout
  // behind them.
  TCustomqmBarControl* CreateBarControl() override { return nullptr; }
  TqmBarItemLinks* GetItemLinks() override { return FLinks.get(); }

 private:
  TOwned<TqmBarItemLinks> FLinks;
};

// An item with a menu of its own, as a sub item has.
class TMenuTestItem : public TqmBarItem, public virtual IqmBarLinksOwner {
  QM_CLASS(TMenuTestItem, TqmBarItem)
  QM_INTERFACES(IqmBarLinksOwner)
 public:
  // The item's base takes just the owner, while the links need the manager at once, so the manager
  // is passed separately. The tests pass the form and the manager on that form, so both ways lead
  // to the same manager.
  TMenuTestItem(TComponent* AOwner, TqmBarManager* AManager)
      : TqmBarItem(AOwner), FLinks(MakeOwned<TqmBarItemLinks>(AManager, this)) {}
  bool CanContainItem(TqmBarItem*, String&) override { return true; }
  TCustomqmBarControl* CreateBarControl() override { return nullptr; }
  TqmBarItemLinks* GetItemLinks() override { return FLinks.get(); }
  // Both overloads must return the same collection, so that a caller with a const item sees the
  // links that the owner interface hands out.
  TqmBarItemLinks* GetItemLinks() const override { return FLinks.get(); }
  // Refusing clicks is what makes HandleShortCut pass over the item's own shortcut and turn to the
  // links of its menu.
  bool AcceptsClick() const override { return false; }
  TqmBarItemLinks* Links() const { return FLinks.get(); }

 private:
  TOwned<TqmBarItemLinks> FLinks;
};

// Counts the changes an item tells.
struct TCountingListener : IqmBarComponentListener {
  // COM's contract wants the result pointer cleared when the interface is refused, so a caller
  // never reads an uninitialized pointer.
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // Minus one stands for "not counted". The listener lives on a test's stack, so no release may
  // ever delete it; its scope alone ends its life.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  // Senders are kept with repeats, so one comparison checks both how many changes were told and
  // who told them.
  void Changed(TqmBarComponent* AComponent) override { Senders.push_back(AComponent); }
  std::vector<TqmBarComponent*> Senders;
};

}  // namespace

QM_CLASS_IMPL(TItemTestLinksOwner)
QM_CLASS_IMPL(TMenuTestItem)

namespace {

// Form and Manager are borrowed pointers. The items are created with Form as their owner, and
// through it they find Manager without being handed it.
class TqmBarItemTest : public TControlFormTest {
 protected:
  // The order matters: the form needs the base fixture, the manager needs the form as its owner,
  // and an item looks for its manager as soon as it is created.
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewHiddenForm();
    Manager = NewObject<TqmBarManager>(Form);
  }
  void TearDown() override {
    // A handler set by a test captures that test's locals by reference, and these are gone once
    // the body has returned. It is therefore dropped before the base tears down, where a late
    // exception would otherwise call into dead variables.
    if (Application()) Application()->OnException = nullptr;
    TControlFormTest::TearDown();
  }
  TqmBarItem* NewItem(const String& AName = String()) {
    auto* item = NewObject<TqmBarItem>(Form);
    // Component names must be unique within an owner, while unnamed components may be many. An
    // item without a name is left unnamed, so a test can create several.
    if (!AName.empty()) item->SetName(AName);
    return item;
  }
  // A snapshot of the manager's list as pointers, in index order, so that a test can compare the
  // whole order at once.
  std::vector<TqmBarItem*> Order() const {
    std::vector<TqmBarItem*> result;
    for (Integer i = 0; i < Manager->ItemCount(); ++i) result.push_back(Manager->Items(i));
    return result;
  }
  String FormFileOf(TComponent* AComponent) {
    TMemoryStream stream, text;
    TWriter(&stream).WriteRootComponent(AComponent);
    // Writing leaves the position at the end, and the conversion reads from the current position
    // on, so the stream has to be rewound first.
    stream.SetPosition(0);
    ObjectBinaryToText(&stream, &text);
    // The memory block carries no terminating zero, so the string is built from the pointer and
    // the size.
    String stored = UTF8Decode(UTF8String(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
    std::erase(stored, u'\r');
    return stored;
  }
  TForm* Form = nullptr;
  TqmBarManager* Manager = nullptr;
};

TEST_F(TqmBarItemTest, ANewItemHasItsDefaultsAndJoinsTheManagerOfItsOwner) {
  TqmBarItem* item = NewItem();
  EXPECT_EQ(item->BarManager(), Manager);
  EXPECT_EQ(item->Index(), 0);
  EXPECT_EQ(item->ImageIndex(), -1);
  EXPECT_EQ(item->LargeImageIndex(), -1);
  EXPECT_EQ(item->Category(), -1);
  EXPECT_FALSE(item->HasParent());
  EXPECT_EQ(item->MergeKind(), mkAdd);
  EXPECT_EQ(item->Align(), iaLeft);
  EXPECT_TRUE(item->Enabled());
  EXPECT_EQ(item->Visible(), ivAlways);
  EXPECT_TRUE(item->CanSelect());
  EXPECT_EQ(item->ShortCut(), 0);
  EXPECT_EQ(item->GetAction(), nullptr);
  EXPECT_EQ(item->LinkCount(), 0);
  // An index beyond the list gives nil instead of an exception, so a caller may ask an item
  // without links for its first one.
  EXPECT_EQ(item->Links(0), nullptr);
  EXPECT_FALSE(item->HasImageIndexes());
  EXPECT_EQ(item->GetDefaultCaption(), u"New Item");

  // The manager itself as owner, and an owner without one: the first
  // manager of the process.
  auto* owned = NewObject<TqmBarItem>(Manager);
  EXPECT_EQ(owned->BarManager(), Manager);
  auto* elsewhere = NewObject<TqmBarItem>(NewHiddenForm());
  EXPECT_EQ(elsewhere->BarManager(), Manager);
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{item, owned, elsewhere}));
  FreeObject(elsewhere);
  // Freeing takes the item out of the manager's list: three items become two, with no dangling
  // entry.
  EXPECT_EQ(Manager->ItemCount(), 2);

  // A parent that is no manager is refused; nil leaves the manager.
  EXPECT_THROW(item->SetParentComponent(Form), EInvalidCast);
  // The cast fails before anything is changed, so the item still belongs to its old manager.
  EXPECT_EQ(item->BarManager(), Manager);
  item->SetParentComponent(nullptr);
  EXPECT_EQ(item->BarManager(), nullptr);
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{owned}));
  item->SetParentComponent(Manager);
  // An item that comes back joins at the end. It was first before it left and now stands behind
  // the other one.
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{owned, item}));
}

// The part of the hint before the bar is compared with the old caption, stripped of its
// accelerator and ellipsis. From "&Open" comes "Open", which equals the short part of "Open|Opens
// a file", so "&Save..." makes it "Save" and the long part stays. "Read a file" does not match and
// is left alone.
TEST_F(TqmBarItemTest, AHintThatWasTheCaptionFollowsItWithoutAcceleratorAndEllipsis) {
  struct Case {
    const char* name;
    const char16_t* oldCaption;
    const char16_t* hint;
    const char16_t* newCaption;
    const char16_t* expectedHint;
  };
  // In the last row "&&Print......" loses one ampersand and one group of three dots, which leaves
  // "&Print...".
  const Case cases[] = {
      {"empty hint", u"", u"", u"&Open...", u"Open"},
      {"short part was the caption", u"&Open", u"Open|Opens a file", u"&Save...", u"Save|Opens a file"},
      {"whole hint was the caption", u"Open...", u"Open", u"Close", u"Close"},
      {"hint of its own", u"&Open", u"Read a file|Long", u"&Save", u"Read a file|Long"},
      {"only the first & and ... go", u"", u"", u"&&Print......", u"&Print..."},
  };
  for (const Case& c : cases) {
    TqmBarItem* item = NewItem();
    // The old caption has to be set before the hint, because setting a caption can itself write
    // the hint. In this order each case starts from exactly the pair in its row.
    item->SetCaption(c.oldCaption);
    item->SetHint(c.hint);
    item->SetCaption(c.newCaption);
    EXPECT_EQ(item->Hint(), c.expectedHint) << c.name;
    EXPECT_EQ(item->Caption(), c.newCaption) << c.name;
    FreeObject(item);
  }
}

TEST_F(TqmBarItemTest, OrderAndWidthNeverGoNegativeAndChangesReachTheListeners) {
  TqmBarItem* item = NewItem();
  item->SetMergeOrder(-5);
  // The two setters treat a negative value differently: a merge order of -5 is raised to 0, while
  // a width of -1 is ignored and the earlier 40 stays.
  EXPECT_EQ(item->MergeOrder(), 0);
  item->SetMergeOrder(3);
  EXPECT_EQ(item->MergeOrder(), 3);
  item->SetWidth(40);
  item->SetWidth(-1);
  EXPECT_EQ(item->Width(), 40);

  TCountingListener listener;
  item->AddChangeListener(&listener);
  item->SetCaption(u"Open");
  item->SetCaption(u"Open");  // unchanged: nothing told
  item->SetDescription(u"Opens");
  item->SetEnabled(false);
  item->SetImageIndex(2);
  item->SetShortCut(TShortCut(scCtrl + u'O'));
  item->SetVisible(ivNever);
  item->SetName(u"Open");
  // Seven changes are told: caption, description, enabled, image index, shortcut, visibility and
  // name. The hint that follows the new caption causes no notification of its own.
  EXPECT_EQ(listener.Senders, std::vector<TqmBarComponent*>(7, item));
  // The item lives on after this scope and the listener does not, so it must be taken off before
  // the test returns, or a later change would call a dead object.
  item->RemoveChangeListener(&listener);
}

TEST_F(TqmBarItemTest, ACategoryMovesTheItemBehindThatCategorysLastItemAndAnInvalidOneChangesNothing) {
  // Category 0 is already there, so the added one gets index 1. The valid range is then 0 to 1,
  // which the invalid values further down rely on.
  Manager->Categories()->Add(u"Edit");
  TqmBarItem* a = NewItem();
  TqmBarItem* b = NewItem();
  TqmBarItem* c = NewItem();
  TqmBarItem* d = NewItem();
  a->SetCategory(1);  // no item of it yet: stays
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{a, b, c, d}));
  // The last of category 1 lies before: behind it.
  d->SetCategory(1);
  // Item a at index 0 is the last of category 1, so d moves from index 3 to index 1, and b and c
  // each move back by one.
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{a, d, b, c}));
  // The last of category 1 lies after: onto its place.
  b->SetCategory(0);
  // By now b is the last of category 0 and stands right before c, so c keeps its place. Then a, at
  // index 0, finds c at index 3 as the last of that category and takes index 3, while the others
  // move up by one.
  c->SetCategory(0);
  a->SetCategory(0);
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{d, b, c, a}));
  d->SetCategory(1);
  b->SetCategory(1);
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{d, b, c, a}));
  EXPECT_EQ(b->Category(), 1);

  // Minus one is the value of a new item, yet it cannot be set: once an item has a category, this
  // setter does not take it back to having none.
  for (const Integer invalid : {-1, 2, 99}) {
    c->SetCategory(invalid);
    EXPECT_EQ(c->Category(), 0) << invalid;
  }
  EXPECT_EQ(Order(), (std::vector<TqmBarItem*>{d, b, c, a}));
}

TEST_F(TqmBarItemTest, AClickRunsOnlyAnEnabledItemAndTellsTheManagerFirst) {
  TqmBarItem* item = NewItem();
  std::vector<String> calls;
  Manager->OnClickItem = [&](TObject*, TqmBarItem* AItem) {
    calls.push_back(AItem == item ? u"manager" : u"other");
  };
  item->SetOnClick([&](TObject* Sender) { calls.push_back(Sender == item ? u"item" : u"other"); });
  item->Click();
  EXPECT_EQ(calls, (std::vector<String>{u"manager", u"item"}));
  calls.clear();
  item->SetEnabled(false);
  item->Click();
  // DirectClick is held back by the disabled state just as Click is, and not even the manager's
  // handler hears of either.
  item->DirectClick();
  EXPECT_TRUE(calls.empty());

  // At run time the customizing manager shows an item of a category as
  // enabled; one without a category keeps its own state.
  item->SetCategory(0);
  TqmBarItem* loose = NewItem();
  loose->SetEnabled(false);
  Manager->SetDesigning(true, false);
  EXPECT_TRUE(item->Enabled());
  EXPECT_FALSE(loose->Enabled());
  Manager->SetDesigning(false, false);
  // Customizing lays itself over the stored flag and does not change it, so the item's own
  // disabled state is back as soon as customizing ends.
  EXPECT_FALSE(item->Enabled());
}

TEST_F(TqmBarItemTest, AFailingHandlerIsReportedToTheApplicationAndTheClickReturns) {
  TqmBarItem* item = NewItem();
  std::vector<String> reported;
  Application()->OnException = [&](TObject* Sender, Exception* E) {
    reported.push_back((Sender == item ? u"item: " : u"other: ") + (E ? E->Message() : String(u"?")));
  };
  item->SetOnClick([](TObject*) { throw kit::EqmException(u"no disk"); });
  EXPECT_NO_THROW(item->Click());
  // The item's handler is still set and would throw as well. The manager's handler runs first, and
  // its failure ends the click, so this click adds one report and not two.
  Manager->OnClickItem = [](TObject*, TqmBarItem*) { throw kit::EqmException(u"refused"); };
  EXPECT_NO_THROW(item->Click());
  // The item is the reported sender in both cases, also when it was the manager's handler that
  // failed.
  EXPECT_EQ(reported, (std::vector<String>{u"item: no disk", u"item: refused"}));
}

TEST_F(TqmBarItemTest, AClickThroughALinkKnowsItsLinkOnlyWhileItRunsAndSurvivesAHandlerThatFreesTheItem) {
  auto* owner = NewObject<TItemTestLinksOwner>(Form, Manager);
  TqmBarItem* item = NewItem(u"Open");
  TqmBarItemLink* link = owner->GetItemLinks()->Add(item);
  TqmBarItemLink* seen = nullptr;
  item->SetOnClick([&](TObject*) { seen = item->ClickItemLink(); });
  item->ClickThroughLink(link);
  EXPECT_EQ(seen, link);
  // The link is cleared once the click is over, so a later plain click cannot be taken for one
  // through this link.
  EXPECT_EQ(item->ClickItemLink(), nullptr);

  item->SetOnClick([&](TObject*) { FreeObject(item); });
  // The item has to clear its click link after the handler returns, but here the handler has freed
  // the item. The click must notice this before it writes to any field.
  item->ClickThroughLink(link);  // must not touch the freed item
  // The link went with its item, so the local pointer to it is dangling from here on.
  EXPECT_EQ(owner->GetItemLinks()->Count(), 0);
}

TEST_F(TqmBarItemTest, AShortCutRunsAnEnabledItemThatTakesClicksOrOneOfItsMenu) {
  TqmBarItem* item = NewItem();
  const TShortCut key = TShortCut(scCtrl + u'S');
  item->SetShortCut(key);
  int clicks = 0;
  item->SetOnClick([&](TObject*) { ++clicks; });
  EXPECT_TRUE(item->HandleShortCut(key));
  EXPECT_FALSE(item->HandleShortCut(TShortCut(scCtrl + u'O')));

  // A menu's item takes no clicks of its own: its shortcut is never run,
  // the items of its menu are asked.
  auto* menu = NewObject<TMenuTestItem>(Form, Manager);
  menu->SetShortCut(key);
  menu->Links()->Add(item);
  EXPECT_TRUE(menu->HandleShortCut(key));
  // One click came from the item itself and one through the menu. The menu and the linked item
  // share the same key, so the count, and not the returned true, shows which of them ran.
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(menu->HandleShortCut(TShortCut(scCtrl + u'O')));
  item->SetEnabled(false);
  EXPECT_FALSE(item->HandleShortCut(key));
  // The menu is enabled, but the one item behind it is not, so nothing runs and the key is
  // reported as not handled.
  EXPECT_FALSE(menu->HandleShortCut(key));
  EXPECT_EQ(clicks, 2);
}

TEST_F(TqmBarItemTest, AnItemFollowsItsActionUntilItGetsAValueOfItsOwn) {
  auto* action = NewObject<TAction>(Form);
  action->SetCaption(u"&Save...");
  action->SetHint(u"Save|Saves the file");
  action->SetImageIndex(4);
  action->SetShortCut(TShortCut(scCtrl + u'S'));
  action->SetHelpContext(12);
  int executed = 0;
  action->SetOnExecute([&](TObject*) { ++executed; });
  TqmBarItem* item = NewItem();
  // Setting the action copies its values into the item at once, which is why the action is filled
  // in before this line.
  item->SetAction(action);
  EXPECT_EQ(item->GetAction(), action);
  EXPECT_EQ(item->Caption(), u"&Save...");
  EXPECT_EQ(item->Hint(), u"Save|Saves the file");
  EXPECT_EQ(item->ImageIndex(), 4);
  EXPECT_EQ(item->ShortCut(), action->ShortCut());
  EXPECT_EQ(item->HelpContext(), 12);
  EXPECT_FALSE(item->IsCaptionStored());
  EXPECT_FALSE(item->IsOnClickStored());

  // The handler came from the action: the click runs the action.
  item->Click();
  EXPECT_EQ(executed, 1);
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  item->Click();
  EXPECT_EQ(executed, 1);
  action->SetEnabled(true);
  action->SetVisible(false);
  // The action knows just shown or hidden, and hidden becomes ivNever in the item.
  EXPECT_EQ(item->Visible(), ivNever);
  action->SetVisible(true);

  // A caption of the item's own is stored; a change of the action brings
  // all of the action's values again.
  item->SetCaption(u"Store");
  EXPECT_TRUE(item->IsCaptionStored());
  EXPECT_FALSE(item->IsImageIndexStored());
  action->SetCaption(u"Keep");
  // The item's own caption does not survive: a change to one value of the action overwrites the
  // item's "Store" too.
  EXPECT_EQ(item->Caption(), u"Keep");
  int own = 0;
  item->SetOnClick([&](TObject*) { ++own; });
  item->Click();
  EXPECT_EQ(own, 1);
  // The item's own handler takes the place of the action's, so the action's count stays at 1 while
  // the new handler runs.
  EXPECT_EQ(executed, 1);

  // The freed action leaves the item with its values.
  FreeObject(action);
  EXPECT_EQ(item->GetAction(), nullptr);
  EXPECT_EQ(item->ImageIndex(), 4);
  // The same index 4 was left out of the form file while it came from the action. With the action
  // gone it is the item's own value and has to be stored.
  EXPECT_TRUE(item->IsImageIndexStored());
}

TEST_F(TqmBarItemTest, AFormFileLeavesOutTheDefaultsAndWhatComesFromTheAction) {
  auto* action = NewObject<TAction>(Form);
  // The form file refers to the action by its name, so the action needs one for the reference to
  // be found in the text.
  action->SetName(u"SaveAction");
  action->SetCaption(u"Save");
  TqmBarItem* item = NewItem(u"SaveItem");
  item->SetAction(action);
  item->SetDescription(u"Saves");
  item->SetMergeOrder(2);
  String stored = FormFileOf(item);
  EXPECT_NE(stored.find(u"Action = SaveAction"), String::npos) << UTF8Encode(stored);
  // These searches run over the whole text, not just the property names. The names and texts used
  // in this test must therefore not contain the words that are expected to be absent.
  EXPECT_EQ(stored.find(u"Caption"), String::npos);
  EXPECT_EQ(stored.find(u"Hint"), String::npos);
  EXPECT_EQ(stored.find(u"Enabled"), String::npos);
  EXPECT_EQ(stored.find(u"Align"), String::npos);
  EXPECT_EQ(stored.find(u"MergeKind"), String::npos);
  EXPECT_NE(stored.find(u"Description = 'Saves'"), String::npos);
  EXPECT_NE(stored.find(u"MergeOrder = 2"), String::npos);

  // Dropping the action keeps the values copied from it. "Save" now counts as the item's own
  // caption and so appears in the file.
  item->SetAction(nullptr);
  item->SetEnabled(false);
  stored = FormFileOf(item);
  EXPECT_NE(stored.find(u"Caption = 'Save'"), String::npos) << UTF8Encode(stored);
  EXPECT_NE(stored.find(u"Enabled = False"), String::npos);
  EXPECT_EQ(stored.find(u"Action"), String::npos);

  // An item freed before its action leaves nothing behind in it.
  item->SetAction(action);
  FreeObject(item);
  // The change would be passed on to the items that follow the action. The freed item must have
  // signed off by then, or this call would reach freed memory.
  action->SetCaption(u"Other");
  FreeObject(action);
}

TEST_F(TqmBarItemTest, CopiesGoBetweenItemsAndIntoActionsAndNowhereElse) {
  TqmBarItem* source = NewItem();
  source->SetCaption(u"&Print");
  source->SetImageIndex(3);
  source->SetVisible(ivNever);
  source->SetMergeKind(mkNone);
  source->SetKeyTip(u"P");
  TqmBarItem* copy = NewItem();
  copy->Assign(source);
  EXPECT_EQ(copy->Caption(), u"&Print");
  // The source never had a hint set directly: its caption "&Print" gave it the hint "Print", and
  // the copy ends up with the same one.
  EXPECT_EQ(copy->Hint(), u"Print");
  EXPECT_EQ(copy->ImageIndex(), 3);
  EXPECT_EQ(copy->Visible(), ivNever);
  EXPECT_EQ(copy->MergeKind(), mkNone);
  EXPECT_EQ(copy->KeyTip(), u"P");

  auto* action = NewObject<TAction>(Form);
  action->Assign(source);
  EXPECT_EQ(action->Caption(), u"&Print");
  EXPECT_EQ(action->ImageIndex(), 3);
  // The way back from item to action reduces the visibility to a yes or no, and ivNever becomes
  // false.
  EXPECT_FALSE(action->Visible());
  TStringList list;
  // A string list does not know how to take a bar item, and the item does not offer itself to one,
  // so the assignment ends in the library's conversion error.
  EXPECT_THROW(list.Assign(source), EConvertError);
}

TEST_F(TqmBarItemTest, FreeingAnItemRaisesOnDestroyWhileItsLinksStillStandAndThenRemovesThem) {
  auto* owner = NewObject<TItemTestLinksOwner>(Form, Manager);
  TqmBarItem* item = NewItem(u"Open");
  owner->GetItemLinks()->Add(item);
  owner->GetItemLinks()->Add(item);
  EXPECT_TRUE(item->IsComplex());
  // Minus one cannot be a link count, so it shows apart a handler that never ran from one that saw
  // no links.
  int linksAtDestroy = -1;
  item->OnDestroy = [&](TObject*) { linksAtDestroy = item->LinkCount(); };
  FreeObject(item);
  EXPECT_EQ(linksAtDestroy, 2);
  EXPECT_EQ(owner->GetItemLinks()->Count(), 0);
  EXPECT_EQ(Manager->ItemCount(), 0);
}

TEST_F(TqmBarItemTest, AtRunTimeTheUserMayResetDeleteLinksRenameAndStartGroups) {
  TqmBarItem* item = NewItem();
  const TqmBarCustomizationActions expected{caReset, caDeleteLink, caChangeCaption, caChangeBeginGroup};
  // The whole set is compared, so an action allowed in addition fails the test just as a missing
  // one does.
  EXPECT_TRUE(item->GetAllowedCustomizationActions() == expected);
}

TEST_F(TqmBarItemTest, DeletingAShownItemFirstTakesItOffTheBarsAndOnlyThenFreesIt) {
  auto* owner = NewObject<TItemTestLinksOwner>(Form, Manager);
  TqmBarItem* item = NewItem(u"Open");
  TqmBarItem* save = NewItem(u"Save");
  owner->GetItemLinks()->Add(item);
  owner->GetItemLinks()->Add(item);
  owner->GetItemLinks()->Add(save);
  // The designer's next selection is the next other item on the same bar.
  IqmBarSelectableItem* next = nullptr;
  item->GetNextSelectableItem(next);
  // The bar holds Open, Open and Save. The second link leads to the same item again and is
  // skipped, so Save is the answer.
  EXPECT_EQ(next, static_cast<IqmBarSelectableItem*>(save));
  save->GetNextSelectableItem(next);
  // Nothing follows Save and the search does not turn back to the links before it. The variable
  // still held Save, so the nil was written by the call.
  EXPECT_EQ(next, nullptr);
  FreeObject(save);
  EXPECT_TRUE(item->AllowsDeletion());
  IqmBarSelectableItem* reference = item;
  // The first call finds two links, removes both and stops there: the reference stays valid and
  // the item remains with the manager. The call further down finds no links, frees the item and
  // sets the caller's reference to nil.
  item->DeleteIfAllowed(reference, false);
  EXPECT_EQ(reference, static_cast<IqmBarSelectableItem*>(item));
  EXPECT_EQ(item->LinkCount(), 0);
  EXPECT_EQ(owner->GetItemLinks()->Count(), 0);
  EXPECT_EQ(Manager->ItemCount(), 1);
  // The variable is filled on purpose, so that nil afterwards can come only from the call and not
  // from its earlier value.
  next = item;
  item->GetNextSelectableItem(next);
  EXPECT_EQ(next, nullptr);
  item->DeleteIfAllowed(reference, false);
  EXPECT_EQ(reference, nullptr);
  EXPECT_EQ(Manager->ItemCount(), 0);
}

TEST_F(TqmBarItemTest, AStyleGivesTheViewOnlyTheValuesItHasAssigned) {
  TqmBarItemViewParams params;
  // A value is put in beforehand to show that the parameters are reset even when there is no style
  // at all.
  params.Color = clRed;
  TqmBarItem::GetStyleViewParams(nullptr, params);
  EXPECT_EQ(params.Color, clDefault);
  EXPECT_EQ(params.Font, nullptr);

  auto* style = NewObject<containers::TwkStyle>(Form);
  style->SetColor(clYellow);
  style->SetTextColor(clBlue);
  // The set is given last and names just color and font. The blue text color is stored in the
  // style but not marked as assigned, so the view gets the default instead.
  style->SetAssignedValues(containers::TwkStyleValues{containers::svColor, containers::svFont});
  TqmBarItem::GetStyleViewParams(style, params);
  EXPECT_EQ(params.Color, clYellow);
  // The parameters hold the style's own font object and not a copy, so they must not be used after
  // the style is gone.
  EXPECT_EQ(params.Font, style->Font());
  EXPECT_EQ(params.TextColor, clDefault);
  EXPECT_EQ(params.Bitmap, nullptr);
}

TEST_F(TqmBarItemTest, HidingAnItemTakesItsLinksOutOfWhatShowsAndTheUserReachesIt) {
  auto* owner = NewObject<TItemTestLinksOwner>(Form, Manager);
  TqmBarItem* open = NewItem(u"Open");
  TqmBarItem* save = NewItem(u"Save");
  TqmBarItemLinks* links = owner->GetItemLinks();
  links->Add(open);
  links->Add(save);
  EXPECT_EQ(links->VisibleItemCount(), 2);
  EXPECT_TRUE(open->VisibleForUser());
  open->SetVisible(ivNever);
  // The setter refreshes the lists of the links by itself; no rebuild has to be asked for.
  EXPECT_EQ(links->VisibleItemCount(), 1);
  EXPECT_FALSE(open->VisibleForUser());
  // If the setter locks updates while it works, it must release them again: a lock left behind
  // would hold back later updates of the whole manager.
  EXPECT_FALSE(Manager->IsUpdateLocked());
  open->SetVisible(ivAlways);
  EXPECT_EQ(links->VisibleItemCount(), 2);
  // This item is visible by its own flag but has no link, so there is no place where the user
  // could reach it.
  EXPECT_FALSE(NewItem()->VisibleForUser());
}

TEST_F(TqmBarItemTest, AReadItemKeepsItsStoredValuesAsTheFileHasThem) {
  // The category must exist before the item is given index 1, and still when the item is read,
  // because an invalid index is silently ignored.
  Manager->Categories()->Add(u"File");
  TqmBarItem* item = NewItem(u"Open");
  item->SetCategory(1);
  item->SetCaption(u"&Open...");
  item->SetHint(u"Read a file|Opens one");
  item->SetEnabled(false);
  item->SetVisible(ivInCustomizing);
  item->SetAlign(iaRight);
  item->SetKeyTip(u"O");
  TMemoryStream stream;
  TWriter(&stream).WriteRootComponent(item);

  TqmBarItem* read = NewItem(u"Read");
  int created = 0;
  read->OnCreate = [&](TObject*) { ++created; };
  stream.SetPosition(0);
  ReadComponentFromStream(&stream, read);
  EXPECT_EQ(read->Caption(), u"&Open...");
  // The caption read first did not take the hint read after it.
  EXPECT_EQ(read->Hint(), u"Read a file|Opens one");
  EXPECT_EQ(read->Category(), 1);
  EXPECT_FALSE(read->Enabled());
  EXPECT_EQ(read->Visible(), ivInCustomizing);
  EXPECT_EQ(read->Align(), iaRight);
  EXPECT_EQ(read->KeyTip(), u"O");
  // OnCreate fires once for the whole read, after the handler was set on an item that had long
  // been constructed.
  EXPECT_EQ(created, 1);
  EXPECT_EQ(read->GetParentComponent(), Manager);
}

TEST_F(TqmBarItemTest, AFreedScreenTipLeavesTheItemAndTheApplicationMayShowAnother) {
  TqmBarItem* item = NewItem();
  auto* tip = NewObject<containers::TqmScreenTip>(Form);
  auto* other = NewObject<containers::TqmScreenTip>(Form);
  item->SetScreenTip(tip);
  EXPECT_EQ(item->GetScreenTipToShow(), tip);
  item->OnGetScreenTip = [&](TObject*, containers::TqmScreenTip*& ATip) {
    // The handler gets the tip by reference and may replace it. It does so just for this one tip,
    // which matters for the last check of the test.
    if (ATip == tip) ATip = other;
  };
  EXPECT_EQ(item->GetScreenTipToShow(), other);
  FreeObject(tip);
  EXPECT_EQ(item->ScreenTip(), nullptr);
  // Freeing the tip cleared the item's reference, so the handler is given nil, finds no match and
  // leaves it, and the other tip is not shown.
  EXPECT_EQ(item->GetScreenTipToShow(), nullptr);
}

TEST_F(TqmBarItemTest, WhileLoadingTheActionFillsOnlyWhatTheItemLeftAtItsDefaults) {
  auto* action = NewObject<TAction>(Form);
  action->SetCaption(u"Save");
  action->SetHint(u"Saves the file");
  action->SetImageIndex(5);
  TqmBarItem* item = NewItem();
  int created = 0;
  item->OnCreate = [&](TObject*) { ++created; };
  // Both components are marked as loading before the item gets its values, to stand for the state
  // in the middle of reading a form.
  action->SetComponentState(csLoading, true);
  item->SetComponentState(csLoading, true);
  item->SetCaption(u"Mine");
  item->SetImageIndex(2);
  item->SetAction(action);
  EXPECT_EQ(item->Caption(), u"Mine");
  // While loading, the caption "Mine" does not write the hint. The hint is still empty when the
  // action comes, so the action may fill it.
  EXPECT_EQ(item->Hint(), u"Saves the file");
  EXPECT_EQ(item->ImageIndex(), 2);
  action->SetComponentState(csLoading, false);
  item->SetComponentState(csLoading, false);
  // No reader takes part here, so the end of loading is called by hand, after the flags are
  // cleared. It must neither bring the action's caption over "Mine" nor its index 5 over 2.
  item->Loaded();
  EXPECT_EQ(item->Caption(), u"Mine");
  EXPECT_EQ(item->ImageIndex(), 2);
  EXPECT_EQ(created, 1);
  // The caption differs from the action's and has to be stored, while the hint was taken from the
  // action and can be left out.
  EXPECT_TRUE(item->IsCaptionStored());
  EXPECT_FALSE(item->IsHintStored());
}

}  // namespace
