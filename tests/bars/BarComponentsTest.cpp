// The bars' selectable components, the component list that hears of its
// members' changes, and groups: recursion refused, members enabled and
// shown inside one update of the manager, members streamed by name.
#include <gtest/gtest.h>

#include <vector>

#include "bars/Bar.h"
#include "kit/core/Core.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"

using namespace bars;

namespace {

// An item that notes whether its manager's update was open when it changed.
class TTestBarItem : public TqmBarComponent {
  QM_CLASS(TTestBarItem, TqmBarComponent)
 public:
  using TqmBarComponent::TqmBarComponent;
  // The base runs first, so the note is taken after the change. A note is added on each call, even
  // when the value stays the same, and is false for an item without a manager.
  void SetEnabled(bool AValue) override {
    TqmBarComponent::SetEnabled(AValue);
    LockedWhenChanged.push_back(FBarManager && FBarManager->IsUpdateLocked());
  }
  std::vector<bool> LockedWhenChanged;
};

}  // namespace

QM_CLASS_IMPL(TTestBarItem)

namespace {

class TqmBarGroupTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewHiddenForm();
    Manager = NewObject<TqmBarManager>(Form);
  }
  // A group joins its manager by way of SetParentComponent, as a component read from a stream
  // does.
  TqmBarGroup* NewGroup(const char16_t* AName) {
    auto* g = NewObject<TqmBarGroup>(Form);
    g->SetName(AName);
    g->SetParentComponent(Manager);
    return g;
  }
  TTestBarItem* NewItem(const char16_t* AName) {
    auto* item = NewObject<TTestBarItem>(Form);
    item->SetName(AName);
    item->SetBarManager(Manager);
    return item;
  }
  // Rewinds the stream before converting, so the same stream can be turned into text more than
  // once.
  static String Text(TMemoryStream& AStream) {
    AStream.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(&AStream, &text);
    String s = UTF8Decode(UTF8String(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
    std::erase(s, u'\r');  // the text form ends its lines as Windows does
    return s;
  }
  TForm* Form = nullptr;
  TqmBarManager* Manager = nullptr;
};

TEST_F(TqmBarGroupTest, AttachesToItsManagerInOrderAndMovesWithinItsList) {
  TqmBarGroup* a = NewGroup(u"A");
  TqmBarGroup* b = NewGroup(u"B");
  EXPECT_EQ(a->BarManager(), Manager);
  EXPECT_EQ(a->GetParentComponent(), Manager);
  EXPECT_EQ(b->Index(), 1);
  // Moving b to the front pushes a back to place 1.
  b->SetIndex(0);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(Manager->Groups()->Items(0), b);
}

TEST_F(TqmBarGroupTest, RefusesEveryRecursionAndKeepsAMemberOnce) {
  TqmBarGroup* a = NewGroup(u"A");
  TqmBarGroup* b = NewGroup(u"B");
  TqmBarGroup* c = NewGroup(u"C");
  TTestBarItem* item = NewItem(u"Item1");
  a->Add(b);
  b->Add(c);
  a->Add(item);
  a->Add(item);
  a->Add(nullptr);
  // The members are b and item: the repeated item and the null are passed over silently.
  EXPECT_EQ(a->Count(), 2);
  // The three targets are the group itself, its direct member and a member's member, so the check
  // has to follow the nesting all the way down.
  for (TqmBarGroup* target : {a, b, c}) {
    try {
      target->Add(a);
      ADD_FAILURE() << "a recursive group was accepted";
    } catch (const kit::EqmException& e) {
      EXPECT_EQ(e.Message(), u"You cannot create recursive groups");
    }
  }
  // The refused calls left nothing behind: c is still empty and b still holds only c.
  EXPECT_EQ(c->Count(), 0);
  EXPECT_EQ(b->Count(), 1);
}

TEST_F(TqmBarGroupTest, DisablingAGroupDisablesEveryMemberAtAnyDepthInsideOneUpdate) {
  TqmBarGroup* outer = NewGroup(u"Outer");
  TqmBarGroup* inner = NewGroup(u"Inner");
  TTestBarItem* first = NewItem(u"First");
  TTestBarItem* nested = NewItem(u"Nested");
  outer->Add(first);
  outer->Add(inner);
  inner->Add(nested);
  outer->SetEnabled(false);
  EXPECT_FALSE(outer->Enabled());
  EXPECT_FALSE(first->Enabled());
  EXPECT_FALSE(inner->Enabled());
  EXPECT_FALSE(nested->Enabled());
  // Exactly one entry, and true: the member was set once, while the manager's update was open.
  EXPECT_EQ(first->LockedWhenChanged, std::vector<bool>{true});
  EXPECT_EQ(nested->LockedWhenChanged, std::vector<bool>{true});
  EXPECT_FALSE(Manager->IsUpdateLocked());
  outer->SetVisible(ivNever);
  EXPECT_EQ(nested->Visible(), ivNever);
}

TEST_F(TqmBarGroupTest, AFreedMemberLeavesItsGroupsAndAFreedGroupStopsListening) {
  TqmBarGroup* a = NewGroup(u"A");
  TTestBarItem* item = NewItem(u"Item1");
  TTestBarItem* kept = NewItem(u"Item2");
  a->Add(item);
  a->Add(kept);
  EXPECT_EQ(kept->ChangeListenerCount(), 1);
  FreeObject(item);
  EXPECT_EQ(a->Count(), 1);
  FreeObject(a);
  // The group has to sign off before it goes, or the next change of the kept item would call a
  // freed listener.
  EXPECT_EQ(kept->ChangeListenerCount(), 0);
  EXPECT_EQ(Manager->Groups()->Count(), 0);
}

TEST_F(TqmBarGroupTest, TheMembersStreamByNameAndAGroupLikeItsAncestorWritesNone) {
  TqmBarGroup* group = NewGroup(u"Group");
  group->Add(NewItem(u"Item1"));
  group->Add(NewItem(u"Item2"));
  TMemoryStream stream;
  TWriter(&stream).WriteRootComponent(group);
  EXPECT_NE(Text(stream).find(u"Items = (\n    'Item1'\n    'Item2')"), String::npos) << UTF8Encode(Text(stream));

  TqmBarGroup* read = NewGroup(u"Read");
  stream.SetPosition(0);
  ReadComponentFromStream(&stream, read);
  ASSERT_EQ(read->Count(), 2);
  EXPECT_EQ(read->Items(1)->Name(), u"Item2");

  TMemoryStream same;
  // With group as the ancestor only differences are written, and both groups hold Item1 and Item2.
  TWriter(&same).WriteDescendent(read, group);
  EXPECT_EQ(Text(same).find(u"Items"), String::npos);
  read->Delete(0);
  TMemoryStream differs;
  TWriter(&differs).WriteDescendent(read, group);
  // Once the lists differ, the group's whole own list is written, which here is Item2 alone.
  EXPECT_NE(Text(differs).find(u"Items = (\n    'Item2')"), String::npos) << UTF8Encode(Text(differs));
}

class TqmBarComponentTest : public TqmBarGroupTest {};

TEST_F(TqmBarComponentTest, AListHearsItsMembersChangesUntilItGoes) {
  TTestBarItem* item = NewItem(u"Item1");
  std::vector<TComponent*> heard;
  {
    TOwned<TqmBarComponentList> list = MakeOwned<TqmBarComponentList>();
    // Only ccnChanged is noted, so notifications of other kinds do not disturb the expected list.
    list->OnComponentListChanged = [&heard](TObject*, TComponent* c, kit::TwkComponentCollectionNotification a) {
      if (a == kit::ccnChanged) heard.push_back(c);
    };
    list->Add(item);
    item->NotifyChangeListeners(false);
    item->NotifyChangeListeners(true);
    // The flag decides what is reported: false names the item itself, true gives a null component.
    EXPECT_EQ(heard, (std::vector<TComponent*>{item, nullptr}));
  }
  EXPECT_EQ(item->ChangeListenerCount(), 0);
  // A listener left behind by the list would be called here after its end.
  item->NotifyChangeListeners(false);
}

TEST_F(TqmBarComponentTest, AnswersTheSelectableInterfaceWithTheDefaultsOfARunTimeManager) {
  TTestBarItem* item = NewItem(u"Item1");
  IqmBarSelectableItem* selectable = nullptr;
  ASSERT_TRUE(SupportsSelectableItem(item, selectable));
  EXPECT_EQ(InstanceOfSelectableItem(selectable), item);
  EXPECT_EQ(selectable->GetBarManager(), Manager);
  EXPECT_EQ(selectable->GetSelectableParent(), Form);
  EXPECT_EQ(selectable->GetSelectionStatus(), ssUnselected);
  EXPECT_FALSE(selectable->IsSelected());
  EXPECT_TRUE(selectable->GetAllowedCustomizationActions() == TqmBarCustomizationActions{caDelete});
  TqmObjectList masters;
  selectable->GetMasterObjects(&masters);
  EXPECT_EQ(masters.First(), Form);

  TButton* button = NewObject<TButton>(Form);
  EXPECT_FALSE(SupportsSelectableItem(button, selectable));
  // The failed query clears the pointer, which still held the item's interface from the query
  // before.
  EXPECT_EQ(selectable, nullptr);
  EXPECT_EQ(QuerySelectableItem(nullptr), nullptr);
  TList<TObject*> objects{button, item, nullptr};
  RemoveUnselectableObjects(&objects);
  // Both the button and the null entry go; the item is the one selectable object.
  EXPECT_EQ(objects.ToArray(), std::vector<TObject*>{item});

  IqmBarSelectableItem* reference = QuerySelectableItem(item);
  const int before = Form->ComponentCount();
  // The variable serves as the object called and as the argument, and comes back null because the
  // item is freed. From here on the item pointer must not be used.
  reference->DeleteIfAllowed(reference, false);
  EXPECT_EQ(reference, nullptr);
  EXPECT_EQ(Form->ComponentCount(), before - 1);
}

}  // namespace
