// A new tree's defaults, the plain setters and the legacy "Options" form
// property.
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "tests/tree/LazyStringTreeFixture.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

using LazyTreeCreate = TLazyTreeTest;

// Nothing is set between creating the tree and reading it back, so each value checked is one a new
// tree starts with. A change to any of these defaults has to be made here as well.
TEST_F(LazyTreeCreate, ANewTreeHasTheDocumentedDefaults) {
  TTestTree* t = NewTree();
  EXPECT_EQ(t->Width(), 200);
  EXPECT_EQ(t->Height(), 100);
  EXPECT_TRUE(t->TabStop());
  EXPECT_FALSE(t->ParentColor());
  // SetNodeDataSize(-5) further down also ends at -1, so the starting value and the fallback for a
  // bad size are the same.
  EXPECT_EQ(t->NodeDataSize(), -1);
  EXPECT_EQ(t->DefaultNodeHeight(), 18u);
  EXPECT_EQ(t->Indent(), 18u);
  EXPECT_EQ(t->Margin(), 4);
  EXPECT_EQ(t->TextMargin(), 4);
  EXPECT_EQ(t->AutoExpandDelay(), 1000u);
  EXPECT_EQ(t->AutoScrollDelay(), 1000u);
  EXPECT_EQ(t->EditDelay(), 1000u);
  EXPECT_EQ(t->IncrementalSearchTimeout(), 1000u);
  EXPECT_EQ(t->AutoScrollInterval(), 1u);
  EXPECT_EQ(t->AnimationDuration(), 200u);
  EXPECT_EQ(t->DragWidth(), 200);
  EXPECT_EQ(t->DragHeight(), 350);
  EXPECT_EQ(t->SelectionBlendFactor(), 128);
  EXPECT_EQ(t->FocusedColumn(), -1);
  EXPECT_EQ(t->DragOperations(), (TDragOperations{doCopy, doMove}));
  EXPECT_EQ(t->DragImageKind(), diComplete);
  EXPECT_EQ(t->DragType(), dtOLE);
  EXPECT_EQ(t->DefaultPasteMode(), amAddChildLast);
  EXPECT_EQ(t->HintAnimation(), hatSystemDefault);
  EXPECT_EQ(t->IncrementalSearch(), isNone);
  EXPECT_EQ(t->IncrementalSearchStart(), ssFocusedNode);
  EXPECT_EQ(t->NodeAlignment(), naProportional);
  EXPECT_EQ(t->LineStyle(), lsDotted);
  EXPECT_EQ(t->ButtonStyle(), bsRectangle);
  EXPECT_EQ(t->ButtonFillMode(), fmTreeColor);
  EXPECT_EQ(t->BorderStyle(), bsSingle);
  EXPECT_EQ(t->CheckImageKind(), ckSystemDefault);
  // The images are compared with the shared list for the kind checked in the line before, so these
  // two defaults have to change together.
  EXPECT_EQ(t->CheckImages(), SharedCheckImages(ckSystemDefault));
  EXPECT_EQ(t->ChangeDelay(), 0u);
  EXPECT_EQ(t->BottomSpace(), 0u);
  EXPECT_TRUE(t->DragImage()->Fade());
  EXPECT_EQ(t->DragImage()->Transparency(), 200);
  EXPECT_EQ(t->DragImage()->PreBlendBias(), 0);
  EXPECT_EQ(t->DragImage()->PostBlendBias(), 0);
  EXPECT_EQ(t->ScrollBarOptions()->ScrollBars(), ssBoth);
  EXPECT_EQ(t->ScrollBarOptions()->HorizontalIncrement(), 20);
  EXPECT_EQ(t->Colors()->TreeLineColor(), clBtnShadow);
  EXPECT_EQ(t->Colors()->SelectionTextColor(), clHighlightText);
  EXPECT_EQ(t->ClipboardFormats()->Count(), 0);
  EXPECT_TRUE(t->ControlStyle().Contains(csOpaque));
  EXPECT_FALSE(t->ControlStyle().Contains(csSetCaption));
}

// A value a setter cannot use does not raise and does not keep the previous value: a height of 0
// ends as 18, a data size of -5 as -1.
TEST_F(LazyTreeCreate, OutOfRangeHeightsAndSizesStoreTheirDefaults) {
  TTestTree* t = NewTree();
  t->SetDefaultNodeHeight(0);
  EXPECT_EQ(t->DefaultNodeHeight(), 18u);
  t->SetDefaultNodeHeight(30);
  // The new height reaches the hidden root at once. With no nodes below it the root's total is its
  // own 30, yet RangeY stays 0, because the root's own height is not part of the scroll range.
  EXPECT_EQ(t->RootNode()->NodeHeight, 30);
  EXPECT_EQ(t->RootNode()->TotalHeight, 30u);
  EXPECT_EQ(t->RangeY(), 0);
  EXPECT_TRUE(t->TreeStates().Contains(tsNeedScale));
  t->SetNodeDataSize(-5);
  EXPECT_EQ(t->NodeDataSize(), -1);
}

// The duration and the toAnimatedToggle option are tied: 0 takes the option out of the set and 150
// puts it in.
TEST_F(LazyTreeCreate, TheAnimationDurationSwitchesTheAnimatedToggle) {
  TTestTree* t = NewTree();
  t->SetAnimationDuration(0);
  EXPECT_FALSE(t->TreeOptions()->AnimationOptions().Contains(toAnimatedToggle));
  t->SetAnimationDuration(150);
  EXPECT_TRUE(t->TreeOptions()->AnimationOptions().Contains(toAnimatedToggle));
  // The option is cleared behind the setter's back while the duration is still 150. A setter that
  // returned early on an unchanged value would leave it off, and the last check would fail.
  t->TreeOptions()->SetAnimationOptions({});
  t->SetAnimationDuration(150);  // the same value again still switches it on
  EXPECT_TRUE(t->TreeOptions()->AnimationOptions().Contains(toAnimatedToggle));
}

TEST_F(LazyTreeCreate, SettingTheClipboardFormatsKeepsOnlyKnownNames) {
  // A string tree, whose formats include the text ones.
  TTextTree* t = NewTree<TTextTree>();
  TOwned<TStringList> names = MakeOwned<TStringList>();
  names->Add(u"CSV");
  names->Add(u"No Such Format");
  names->Add(u"Lazy Tree Data");
  // The list belongs to the same tree that receives it, so the unknown name may be dropped by Add
  // here or by the assignment below. Only the result is checked.
  TOwned<TClipboardFormats> given = MakeOwned<TClipboardFormats>(t);
  for (Integer i = 0; i < names->Count(); ++i) given->Add(names->Strings(i));
  t->SetClipboardFormats(given.get());
  EXPECT_EQ(t->ClipboardFormats()->Count(), 2);
  // The kept names close up and hold their order: the first and third given are found at index 0
  // and 1.
  EXPECT_EQ(t->ClipboardFormats()->Strings(0), u"CSV");
  EXPECT_EQ(t->ClipboardFormats()->Strings(1), u"Lazy Tree Data");
}

// A form written by an older version: a tree with one "Options" set.
String OldForm(const String& options) {
  // For "voShowRoot, voMultiSelect" this gives an unnamed TTestTree object whose single property
  // line is Options = [voShowRoot, voMultiSelect].
  return u"object TTestTree\n  Options = [" + options + u"]\nend\n";
}

// The text goes through the same binary form a stored form has, and the reader fills a tree made
// beforehand. The caller owns the returned tree, and both callers put it in a TOwned.
TTestTree* ReadOldForm(const String& text) {
  TOwned<TStringStream> source = MakeOwned<TStringStream>(text);
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(source.get(), binary.get());
  // Writing left the position at the end of the stream. Without going back to 0 the reader would
  // start behind the data.
  binary->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(binary.get());
  // Made without an owner component, so nothing else frees it.
  TTestTree* t = NewObject<TTestTree>(static_cast<TComponent*>(nullptr));
  reader->ReadRootComponent(t);
  return t;
}

TEST_F(LazyTreeCreate, AnOldFormsOptionsLandInTodaysSets) {
  // Makes the class known by name to the streaming system. Each test that reads a form does this
  // itself, so either can run alone.
  RegisterClass(TTestTree::StaticClass());
  TOwned<TTestTree> t(ReadOldForm(OldForm(u"voShowRoot, voMultiSelect")));
  TCustomLazyTreeOptions* o = t->TreeOptions();
  // Compared as whole sets, so a default option left over beside the one read from the form fails
  // the check too.
  EXPECT_EQ(o->PaintOptions(), TLTPaintOptions{toShowRoot});
  EXPECT_EQ(o->SelectionOptions(), TLTSelectionOptions{toMultiSelect});
  // No option in the form belongs to the three remaining sets, so they must end up empty and not
  // at the defaults of a new tree.
  EXPECT_TRUE(o->AutoOptions().Empty());
  EXPECT_TRUE(o->MiscOptions().Empty());
  EXPECT_TRUE(o->AnimationOptions().Empty());
}

TEST_F(LazyTreeCreate, UnknownOldOptionsArePassedOverAndTheFormLoads) {
  RegisterClass(TTestTree::StaticClass());
  // The unknown name stands first, so the three after it are reached only if reading goes on past
  // it. Those three belong to three different sets, one each.
  TOwned<TTestTree> t(ReadOldForm(OldForm(u"voNoSuchThing, voAnimatedToggle, voCheckSupport, voAutoSort")));
  TCustomLazyTreeOptions* o = t->TreeOptions();
  EXPECT_EQ(o->AnimationOptions(), TLTAnimationOptions{toAnimatedToggle});
  EXPECT_EQ(o->MiscOptions(), TLTMiscOptions{toCheckSupport});
  EXPECT_EQ(o->AutoOptions(), TLTAutoOptions{toAutoSort});
}

}  // namespace
}  // namespace tree_test
