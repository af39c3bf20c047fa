// The text and image extensions of items: announcements of each change, the
// read-only text, and texts kept per context.

#include <gtest/gtest.h>

#include "support/DataContexts.h"
#include "support/DataItemTexts.h"

#include "DataProviderFixture.h"

using namespace support;
using namespace support_test;

namespace {

// Checks the text and image extensions of a data item, first alone and then with a text that
// depends on the provider's current context. Items go into the provider's root list, extensions
// are created on them through Extend, and the assertions use either the item's interfaces or the
// extension pointer. The recording provider's Log and Sources show which announcements a write
// caused, so tests clear them just before the step they measure. The context tests build a parent
// and a child context and switch between them by refilling the provider's context stack.
class DataItemTextsTest : public DataProviderTest {
 protected:
  template <class T>
  T* Extend(const Ref<IAuxDataItem>& item) {
    return NewObject<T>(static_cast<TExtensibleInterfacedPersistent*>(
        dynamic_cast<TAuxBaseDataItem*>(item->ImplementingObject())));
  }
  // Asks the item and not the extension, so each use also checks that the item answers for an
  // interface which an extension adds to it.
  Ref<IAuxDataItemText> TextOf(const Ref<IAuxDataItem>& item) {
    Ref<IAuxDataItemText> text;
    EXPECT_TRUE(Supports(item, text));
    return text;
  }
};

TEST_F(DataItemTextsTest, AChangedValueIsAnnouncedOnceAndTheSameValueNotAgain) {
  Ref<IAuxDataItem> item = Add(FProvider->Root, u"a");
  Extend<TAuxDataItemTextImpl>(item);
  auto* image = Extend<TAuxDataItemImageImpl>(item);
  Ref<IAuxDataItemText> text = TextOf(item);
  FProvider->Log.clear();
  FProvider->Sources.clear();
  text->WriteText(u"hello");
  text->WriteText(u"hello");
  EXPECT_EQ(text->ReadText(), u"hello");
  EXPECT_TRUE(text->IsEditable());
  // Two writes of the same text leave one pair of entries, because the second write finds the text
  // unchanged and announces nothing.
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 2", u"complete 2"}));
  IInterface* asInterface = item.Get();
  // One change gives two sources, one from the announcement and one from the completion, and both
  // are the item itself and not its extension.
  EXPECT_EQ(FProvider->Sources, (std::vector<IInterface*>{asInterface, asInterface}));

  // The image indexes start at 0, left-justified, and announce likewise.
  Ref<IAuxDataItemImage> img;
  ASSERT_TRUE(Supports(item, img));
  EXPECT_EQ(img->GetAlignment(), taLeftJustify);
  EXPECT_EQ(img->GetImageIndex(), 0);
  FProvider->Log.clear();
  // The index is 0 already, so this call is silent. The three calls after it each log an
  // announcement and a completion, which makes the six entries expected below.
  img->SetImageIndex(0);
  img->SetImageIndex(4);
  img->SetSelectedIndex(5);
  img->SetAlignment(taCenter);
  EXPECT_EQ(FProvider->Log.size(), 6u);
  EXPECT_EQ(image->GetSelectedIndex(), 5);
}

TEST_F(DataItemTextsTest, AReadOnlyTextIsNotEditableButTakesTheProgramsWrites) {
  Ref<IAuxDataItem> item = Add(FProvider->Root, u"a");
  auto* text = Extend<TAuxDataItemBlockableTextImpl>(item);
  text->SetReadOnly(true);
  EXPECT_FALSE(TextOf(item)->IsEditable());
  TextOf(item)->WriteText(u"still");
  EXPECT_EQ(TextOf(item)->ReadText(), u"still");
  text->SetReadOnly(false);
  EXPECT_TRUE(TextOf(item)->IsEditable());
}

class DataItemContextTextTest : public DataItemTextsTest {
 protected:
  void SetUp() override {
    DataItemTextsTest::SetUp();
    Outer = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr);
    // The provider's reference holds the list. Outer is a plain pointer to the same object and is
    // not used once TearDown has cleared Contexts.
    FProvider->Contexts = Ref<IAuxDataContexts>(Outer);
    Parent = Ref<IAuxDataContext>(NewObject<TAuxDataContext>(Outer, u"Parent"));
    Outer->InternalAdd(Parent);
    // The inner list names Parent as its ancestor. That link is what lets Child read Parent's text
    // when it has none of its own.
    auto* inner = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), Parent);
    Inner = Ref<IAuxDataContexts>(inner);
    Child = Ref<IAuxDataContext>(NewObject<TAuxDataContext>(inner, u"Child"));
    Item = Add(FProvider->Root, u"a");
    Text = Extend<TAuxDataItemContextTextImpl>(Item);
    Text->SetText(u"plain");
  }
  // The stack and the references are emptied before the base class drops the provider's lists,
  // because Item belongs to an owned list and must not be touched after that list is gone.
  void TearDown() override {
    FProvider->ContextStack.clear();
    Item = nullptr;
    Child = nullptr;
    Inner = nullptr;
    Parent = nullptr;
    DataItemTextsTest::TearDown();
  }
  // Replaces the current context and does not nest it. With a null argument the stack stays empty,
  // so the provider reports no current context.
  void Enter(const Ref<IAuxDataContext>& c) {
    FProvider->ContextStack.clear();
    if (c) FProvider->PushContext(c);
  }

  TAuxDataContexts* Outer = nullptr;
  Ref<IAuxDataContext> Parent;
  Ref<IAuxDataContexts> Inner;
  Ref<IAuxDataContext> Child;
  Ref<IAuxDataItem> Item;
  TAuxDataItemContextTextImpl* Text = nullptr;
};

TEST_F(DataItemContextTextTest, AContextReadsItsNearestAncestorsTextAndAgainAfterReverting) {
  Enter(Parent);
  TextOf(Item)->WriteText(u"parent's");
  Enter(Child);
  EXPECT_EQ(TextOf(Item)->ReadText(), u"parent's");
  EXPECT_TRUE(Text->IsEqualToAncestor());
  FProvider->Log.clear();
  TextOf(Item)->WriteText(u"child's");
  // The same text as it reads now: nothing to do.
  TextOf(Item)->WriteText(u"child's");
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 2", u"complete 2"}));
  EXPECT_EQ(TextOf(Item)->ReadText(), u"child's");
  EXPECT_FALSE(Text->IsEqualToAncestor());
  // Through the item, which asks its context-sensitive extensions.
  dynamic_cast<TAuxBaseDataItem*>(Item->ImplementingObject())->RevertToAncestor();
  EXPECT_EQ(TextOf(Item)->ReadText(), u"parent's");
  Enter(nullptr);
  // Without a context the text set in SetUp is read, so neither context's write has replaced it.
  EXPECT_EQ(TextOf(Item)->ReadText(), u"plain");
}

TEST_F(DataItemContextTextTest, ALaterContextInheritsNoTextsOfAGoneOne) {
  Ref<IAuxDataContext> gone(NewObject<TAuxDataContext>(Outer, u"Gone"));
  Enter(gone);
  TextOf(Item)->WriteText(u"gone's");
  EXPECT_EQ(Text->ContextTextCount(), 1);
  // The destroying notification drops its entry.
  FProvider->Root->NotifyContextDestroying(gone);
  EXPECT_EQ(Text->ContextTextCount(), 0);
  // The context is still entered, so this write stores a text for it again after the notification.
  // The loop below checks that no later context reads that one either.
  TextOf(Item)->WriteText(u"again");
  Enter(nullptr);
  gone = nullptr;
  // A new context, perhaps at the old one's address, starts without text.
  for (int i = 0; i < 4; ++i) {
    Ref<IAuxDataContext> later(NewObject<TAuxDataContext>(Outer, u"Later" + IntToStr(i)));
    Enter(later);
    EXPECT_EQ(TextOf(Item)->ReadText(), u"plain");
    // Takes the context off the stack so that no reference from there outlives this round of the
    // loop.
    Enter(nullptr);
  }
}

}  // namespace
