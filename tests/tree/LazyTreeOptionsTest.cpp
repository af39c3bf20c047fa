// The option sets: their defaults and bit order, copying them, and the
// tree's reactions to changes.
#include "tests/tree/LazyStringTreeFixture.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

using LazyTreeOptions = TLazyTreeTest;

// Compares the option sets with fixed masks and names, then changes them through the tree's option
// objects and watches what the tree does: its focused column, visible count, heights, update
// region or window. A setter replaces its whole set, so a test that wants to change one option
// adds it to or takes it from the current set. Repaint checks need a shown tree whose pending
// painting has been pumped away first. Other tests deliberately use a tree without a window.
TEST_F(LazyTreeOptions, TheDefaultsAreTheDocumentedMasks) {
  TOwned<TStringTreeOptions> o = MakeOwned<TStringTreeOptions>(static_cast<TComponent*>(NewTree()));
  // Each default is given as bits and again by name, so a reordered enumeration fails one of the
  // two. 0x1B60 has bits 5, 6, 8, 9, 11 and 12 set, matching the six names below.
  EXPECT_EQ(o->PaintOptions().ToBits(), 0x1B60u);
  EXPECT_EQ(o->PaintOptions(), (TLTPaintOptions{toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines,
                                                toThemeAware, toUseBlendedImages}));
  EXPECT_EQ(o->AnimationOptions().ToBits(), 0u);
  EXPECT_EQ(o->AutoOptions().ToBits(), 0x149u);
  EXPECT_EQ(o->AutoOptions(), (TLTAutoOptions{toAutoDropExpand, toAutoScrollOnExpand, toAutoTristateTracking,
                                              toAutoDeleteMovedNodes}));
  EXPECT_EQ(o->SelectionOptions().ToBits(), 0u);
  EXPECT_EQ(o->MiscOptions().ToBits(), 0x41A9u);
  EXPECT_EQ(o->MiscOptions(), (TLTMiscOptions{toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
                                              toToggleOnDblClick, toWheelPanning, toEditOnClick}));
  EXPECT_EQ(o->ExportMode(), emAll);
  EXPECT_EQ(o->StringOptions().ToBits(), 0x5u);
  // The size follows from the highest ordinal. Paint options reach at least 22, which needs 23
  // bits and is stored in 4 bytes, while ordinals up to 15 fit in 2.
  EXPECT_EQ(TLTPaintOptions::ByteSize, 4);
  EXPECT_EQ(TLTAnimationOptions::ByteSize, 1);
  EXPECT_EQ(TLTAutoOptions::ByteSize, 2);
  EXPECT_EQ(TLTSelectionOptions::ByteSize, 2);
  EXPECT_EQ(TLTMiscOptions::ByteSize, 2);
  EXPECT_EQ(TLTStringOptions::ByteSize, 1);
}

TEST_F(LazyTreeOptions, TheSetsHaveTypeInformationInBitOrder) {
  // An option's ordinal is its bit number in the set, so inserting an enumerator before the end
  // shifts the masks and fails here.
  EXPECT_EQ(GetEnumName(TypeInfo<TLTPaintOption>(), 22), u"toShowFilteredNodes");
  EXPECT_EQ(GetEnumName(TypeInfo<TLTAutoOption>(), 13), u"toAutoBidiColumnOrdering");
  EXPECT_EQ(GetEnumName(TypeInfo<TLTSelectionOption>(), 9), u"toSimpleDrawSelection");
  EXPECT_EQ(GetEnumName(TypeInfo<TLTMiscOption>(), 15), u"toEditOnDblClick");
  EXPECT_EQ(GetEnumName(TypeInfo<TLTStringOption>(), 2), u"toAutoAcceptEditChange");
  EXPECT_EQ(SetToString(TypeInfo<TLTMiscOptions>(), TLTMiscOptions{toCheckSupport, toReadOnly}.Data()),
            u"toCheckSupport,toReadOnly");
  EXPECT_NE(GetPropInfo(TypeInfo<TStringTreeOptions>(), u"StringOptions"), nullptr);
}

TEST_F(LazyTreeOptions, AssigningCopiesEverySetButTheExportMode) {
  TTextTree* a = NewTree<TTextTree>();
  TTextTree* b = NewTree<TTextTree>();
  // The values differ from the defaults tested above, so a set left out of the copy would show.
  a->TreeOptions()->SetPaintOptions({toHotTrack});
  a->TreeOptions()->SetAnimationOptions({toAnimatedToggle});
  a->TreeOptions()->SetAutoOptions({toAutoSort});
  a->TreeOptions()->SetSelectionOptions({toMultiSelect, toExtendedFocus});
  a->TreeOptions()->SetMiscOptions({toCheckSupport});
  a->TreeOptions()->SetExportMode(emChecked);
  // TreeOptions returns the base type, which is cast here to reach the string options.
  static_cast<TCustomStringTreeOptions*>(a->TreeOptions())->SetStringOptions({toShowStaticText});
  b->SetTreeOptions(a->TreeOptions());
  TCustomLazyTreeOptions* o = b->TreeOptions();
  EXPECT_EQ(o->PaintOptions(), TLTPaintOptions{toHotTrack});
  EXPECT_EQ(o->AnimationOptions(), TLTAnimationOptions{toAnimatedToggle});
  EXPECT_EQ(o->AutoOptions(), TLTAutoOptions{toAutoSort});
  EXPECT_EQ(o->SelectionOptions(), (TLTSelectionOptions{toMultiSelect, toExtendedFocus}));
  EXPECT_EQ(o->MiscOptions(), TLTMiscOptions{toCheckSupport});
  // The source has emChecked, but b keeps its own emAll.
  EXPECT_EQ(o->ExportMode(), emAll);
  EXPECT_EQ(static_cast<TCustomStringTreeOptions*>(o)->StringOptions(), TLTStringOptions{toShowStaticText});
}

TEST_F(LazyTreeOptions, OptionsGoOnlyToOptions) {
  TTestTree* t = NewTree();
  // The two option classes are unrelated, so neither side knows how to copy the other and Assign
  // ends in a conversion error.
  EXPECT_THROW(t->Colors()->Assign(t->TreeOptions()), EConvertError);
}

TEST_F(LazyTreeOptions, RemovingExtendedFocusMovesTheFocusToTheMainColumnWithoutAWindow) {
  TTestTree* t = NewTree();
  t->TreeOptions()->SetSelectionOptions({toExtendedFocus});
  NewObject<TLazyTreeColumn>(t->Header()->Columns());
  NewObject<TLazyTreeColumn>(t->Header()->Columns());
  t->SetFocusedColumn(1);
  // The focus must really stand on column 1 first, or the later check for column 0 would prove
  // nothing.
  ASSERT_EQ(t->FocusedColumn(), 1);
  t->TreeOptions()->SetSelectionOptions({});
  EXPECT_EQ(t->FocusedColumn(), t->Header()->MainColumn());
  EXPECT_EQ(t->FocusedColumn(), 0);
}

TEST_F(LazyTreeOptions, AcceptingDropsBeforeTheWindowExistsRegistersNothing) {
  TTestTree* t = NewTree();
  int asked = 0;
  t->OnCreateDragManager = [&](TBaseLazyTree*, Ref<ILTDragManager>&) { ++asked; };
  // toAcceptOLEDrop is among the defaults, so it is removed first to make the next call a real
  // change.
  t->TreeOptions()->SetMiscOptions({});
  t->TreeOptions()->SetMiscOptions({toAcceptOLEDrop});
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(t->HandleAllocated());
}

TEST_F(LazyTreeOptions, TheSameSetAgainDoesNotRepaint) {
  TTestTree* t = NewShownTree();
  // Showing the window leaves painting pending. Without this pump the update region could be
  // filled before any option is set.
  Pump();
  const TLTPaintOptions p = t->TreeOptions()->PaintOptions();
  RECT r{};
  t->TreeOptions()->SetPaintOptions(p);
  // GetUpdateRect returns zero when nothing is waiting to be painted. The unchanged set has to be
  // tried first, because the changed one leaves an update region behind.
  EXPECT_FALSE(GetUpdateRect(t->Handle(), &r, FALSE));
  t->TreeOptions()->SetPaintOptions(p + toHotTrack);
  EXPECT_TRUE(GetUpdateRect(t->Handle(), &r, FALSE));
}

TEST_F(LazyTreeOptions, ShowingFilteredNodesAddsTheirRowsAndCounts) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  // AllocateNode gives a node that is not yet linked, so it already carries vsFiltered when it
  // enters the tree.
  PLazyNode filtered = t->AllocateNode();
  filtered->States.Include(vsFiltered);
  t->LinkNode(filtered, t->RootNode(), t, amAddChildLast);
  (void)a;
  // Linked as the filter leaves it: its row left out, not counted.
  t->PropagateTotalHeight(filtered, 0, false);
  EXPECT_EQ(t->VisibleCount(), 1u);
  const uint32_t before = t->RootNode()->TotalHeight;
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toShowFilteredNodes);
  EXPECT_EQ(t->VisibleCount(), 2u);
  // The one filtered row adds its height of 18, and removing the option must take off exactly the
  // same amount.
  EXPECT_EQ(t->RootNode()->TotalHeight, before + 18);
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() - toShowFilteredNodes);
  EXPECT_EQ(t->VisibleCount(), 1u);
  EXPECT_EQ(t->RootNode()->TotalHeight, before);
}

TEST_F(LazyTreeOptions, ScrollBarsRemakeTheWindowButTheirStyleDoesNot) {
  struct TCountingTree : TTestTree {
    using TTestTree::TTestTree;
    int Made = 0;
    // Counts each creation of the window and then lets the base class do the work, so a remade
    // window shows as a higher count.
    void CreateWnd() override {
      ++Made;
      TTestTree::CreateWnd();
    }
  };
  TCountingTree* t = NewShownTree<TCountingTree>();
  ASSERT_EQ(t->Made, 1);
  t->ScrollBarOptions()->SetScrollBarStyle(sbm3D);
  t->ScrollBarOptions()->SetScrollBars(ssBoth);
  // HandleNeeded creates a window only when there is none. Made therefore rises only if a setter
  // before it dropped the old window.
  t->HandleNeeded();
  EXPECT_EQ(t->Made, 1);
  t->ScrollBarOptions()->SetScrollBars(ssVertical);
  t->HandleNeeded();
  // The first window counts as 1, the change to ssVertical makes it 2, and SetAlwaysVisible below
  // makes it 3.
  EXPECT_EQ(t->Made, 2);
  t->ScrollBarOptions()->SetAlwaysVisible(true);
  t->HandleNeeded();
  EXPECT_EQ(t->Made, 3);
}

TEST_F(LazyTreeOptions, ColoursRepaintOnlyWhenTheyChange) {
  TTestTree* t = NewShownTree();
  Pump();
  RECT r{};
  // Writing back the current colour comes first, while the update region is still empty. Nothing
  // is pumped between the two checks.
  t->Colors()->SetTreeLineColor(t->Colors()->TreeLineColor());
  EXPECT_FALSE(GetUpdateRect(t->Handle(), &r, FALSE));
  t->Colors()->SetTreeLineColor(clRed);
  EXPECT_TRUE(GetUpdateRect(t->Handle(), &r, FALSE));
  TTestTree* other = NewTree();
  // The target has no window, so this checks the copied value alone, with no repaint involved.
  other->Colors()->Assign(t->Colors());
  EXPECT_EQ(other->Colors()->TreeLineColor(), clRed);
}

}  // namespace
}  // namespace tree_test
