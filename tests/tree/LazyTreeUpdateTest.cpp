// Update control and component glue: nested updates, synchronous mode, the
// delayed structure change, removed components and the edit actions.
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/StdActns.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

using LazyTreeUpdate = TLazyTreeTest;

TEST_F(LazyTreeUpdate, NestedUpdatesTellBeginTwiceUpdateAndEnd) {
  TTestTree* t = NewTree();
  std::vector<TLTUpdateState> told;
  t->OnUpdating = [&](TBaseLazyTree*, TLTUpdateState s) { told.push_back(s); };
  t->BeginUpdate();
  EXPECT_TRUE(t->TreeStates().Contains(tsUpdating));
  t->BeginUpdate();
  EXPECT_EQ(t->UpdateCount(), 2u);
  t->EndUpdate();
  EXPECT_TRUE(t->TreeStates().Contains(tsUpdating));
  t->EndUpdate();
  EXPECT_FALSE(t->TreeStates().Contains(tsUpdating));
  EXPECT_EQ(told, (std::vector<TLTUpdateState>{usBegin, usUpdate, usUpdate, usEnd}));
}

TEST_F(LazyTreeUpdate, AnEndWithoutABeginKeepsTheDepthAtZeroAndTellsTheEnd) {
  TTestTree* t = NewTree();
  std::vector<TLTUpdateState> told;
  t->OnUpdating = [&](TBaseLazyTree*, TLTUpdateState s) { told.push_back(s); };
  t->EndUpdate();
  EXPECT_EQ(t->UpdateCount(), 0u);
  EXPECT_EQ(told, std::vector<TLTUpdateState>{usEnd});
}

TEST_F(LazyTreeUpdate, SynchronousModeNestsAndTellsItsOwnStates) {
  TTestTree* t = NewTree();
  std::vector<TLTUpdateState> told;
  t->OnUpdating = [&](TBaseLazyTree*, TLTUpdateState s) { told.push_back(s); };
  t->BeginSynch();
  t->BeginSynch();
  EXPECT_TRUE(t->TreeStates().Contains(tsSynchMode));
  t->EndSynch();
  EXPECT_TRUE(t->TreeStates().Contains(tsSynchMode));
  t->EndSynch();
  t->EndSynch();
  EXPECT_FALSE(t->TreeStates().Contains(tsSynchMode));
  EXPECT_EQ(told, (std::vector<TLTUpdateState>{usBeginSynch, usSynch, usSynch, usEndSynch, usEndSynch}));
}

TEST_F(LazyTreeUpdate, ADelayedStructureChangeArrivesAfterTheDelayOrAtOnceInSynchMode) {
  TTestClock clock;
  TTestTree* t = NewShownTree();
  PLazyNode n = t->Add();
  t->SetChangeDelay(100);
  std::vector<TChangeReason> told;
  t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason r) { told.push_back(r); };
  t->StructureChange(n, crChildAdded);
  clock.Advance(99);
  Pump();
  EXPECT_TRUE(told.empty());
  clock.Advance(1);
  Pump();
  EXPECT_EQ(told, std::vector<TChangeReason>{crChildAdded});
  t->BeginSynch();
  t->StructureChange(n, crNodeMoved);
  EXPECT_EQ(told.size(), 2u);
  t->EndSynch();
}

TEST_F(LazyTreeUpdate, EnteringSynchModeTellsWhatIsPendingAtOnce) {
  TTestTree* t = NewShownTree();
  PLazyNode n = t->Add();
  t->SetChangeDelay(100);
  int structure = 0, change = 0;
  t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason) { ++structure; };
  t->OnChange = [&](TBaseLazyTree*, PLazyNode) { ++change; };
  t->StructureChange(n, crChildAdded);
  t->Change(n);
  t->BeginSynch();
  EXPECT_EQ(structure, 1);
  EXPECT_EQ(change, 1);
  EXPECT_FALSE(t->TreeStates().Contains(tsStructureChangePending));
  t->EndSynch();
}

TEST_F(LazyTreeUpdate, AChangeHandlerThatRaisesStillEndsTheUpdate) {
  TTestTree* t = NewShownTree();
  PLazyNode n = t->Add();
  t->OnChange = [&](TBaseLazyTree*, PLazyNode) { throw Exception(u"handler failed"); };
  t->BeginUpdate();
  t->Change(n);
  EXPECT_THROW(t->EndUpdate(), Exception);
  EXPECT_EQ(t->UpdateCount(), 0u);
  EXPECT_FALSE(t->TreeStates().Contains(tsUpdating));
}

TEST_F(LazyTreeUpdate, RemovingTheShownImageListClearsTheTreesImages) {
  TTestTree* t = NewTree();
  TImageList* images = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  TImageList* states = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  TImageList* checks = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  t->SetImages(images);
  t->SetStateImages(states);
  t->SetCustomCheckImages(checks);
  t->SetCheckImageKind(ckCustom);
  EXPECT_EQ(t->CheckImages(), checks);
  FreeObject(images);
  EXPECT_EQ(t->Images(), nullptr);
  FreeObject(states);
  EXPECT_EQ(t->StateImages(), nullptr);
  FreeObject(checks);
  EXPECT_EQ(t->CustomCheckImages(), nullptr);
  EXPECT_EQ(t->CheckImageKind(), ckSystemDefault);
  EXPECT_EQ(t->CheckImages(), SharedCheckImages(ckSystemDefault));
}

TEST_F(LazyTreeUpdate, EditActionsAreEnabledByTheSelectionAndTheFormats) {
  TTestTree* t = NewShownTree();
  t->SetFocus();
  Pump();
  ASSERT_TRUE(t->Focused());
  TOwned<TEditCut> cut = MakeOwned<TEditCut>(nullptr);
  TOwned<TEditCopy> copy = MakeOwned<TEditCopy>(nullptr);
  TOwned<TEditDelete> del = MakeOwned<TEditDelete>(nullptr);
  TOwned<TEditPaste> paste = MakeOwned<TEditPaste>(nullptr);
  TOwned<TEditSelectAll> all = MakeOwned<TEditSelectAll>(nullptr);
  for (TCustomAction* a : std::initializer_list<TCustomAction*>{cut.get(), copy.get(), del.get(), paste.get(), all.get()})
    a->SetEnabled(false);
  EXPECT_TRUE(t->UpdateAction(cut.get()));
  EXPECT_FALSE(cut->Enabled());
  EXPECT_TRUE(t->UpdateAction(paste.get()));
  EXPECT_TRUE(paste->Enabled());
  PLazyNode n = t->Add();
  t->Select(n);
  // No clipboard format allowed yet: cut and copy stay off, delete needs none.
  t->UpdateAction(cut.get());
  t->UpdateAction(copy.get());
  t->UpdateAction(del.get());
  EXPECT_FALSE(cut->Enabled());
  EXPECT_FALSE(copy->Enabled());
  EXPECT_TRUE(del->Enabled());
  // The base tree's own format (a text format is the string tree's).
  t->ClipboardFormats()->Add(u"Lazy Tree Data");
  t->UpdateAction(cut.get());
  t->UpdateAction(copy.get());
  EXPECT_TRUE(cut->Enabled());
  EXPECT_TRUE(copy->Enabled());
  t->UpdateAction(all.get());
  EXPECT_FALSE(all->Enabled());
  t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + toMultiSelect);
  t->UpdateAction(all.get());
  EXPECT_TRUE(all->Enabled());
}

TEST_F(LazyTreeUpdate, AReadOnlyTreeTakesOnlySelectAllAndCopy) {
  TTestTree* t = NewTree();
  TOwned<TEditCut> cut = MakeOwned<TEditCut>(nullptr);
  TOwned<TEditCopy> copy = MakeOwned<TEditCopy>(nullptr);
  TOwned<TEditSelectAll> all = MakeOwned<TEditSelectAll>(nullptr);
  TOwned<TAction> other = MakeOwned<TAction>(nullptr);
  EXPECT_TRUE(t->ExecuteAction(cut.get()));
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toReadOnly);
  EXPECT_FALSE(t->ExecuteAction(cut.get()));
  EXPECT_TRUE(t->ExecuteAction(copy.get()));
  EXPECT_TRUE(t->ExecuteAction(all.get()));
  EXPECT_FALSE(t->ExecuteAction(other.get()));
}

TEST_F(LazyTreeUpdate, TheCanvasFontsHandlerIsRedirectedAndPutBackByIdentity) {
  struct TFontTree : TTestTree {
    using TTestTree::TTestTree;
    using TBaseLazyTree::RedirectFontChange;
    using TBaseLazyTree::RestoreFontChange;
    bool FontWasChanged() const { return FFontChanged; }
  };
  TFontTree* t = NewTree<TFontTree>();
  TOwned<TBitmap> bmp = MakeOwned<TBitmap>(4, 4);
  TCanvas* canvas = bmp->Canvas();
  const TNotifyDelegate before = canvas->Font()->OnChange;
  t->RedirectFontChange(canvas);
  t->RedirectFontChange(canvas);  // twice keeps the first handler saved
  canvas->Font()->SetSize(canvas->Font()->Size() + 3);
  EXPECT_TRUE(t->FontWasChanged());
  t->RestoreFontChange(canvas);
  EXPECT_TRUE(canvas->Font()->OnChange == before);
}

TEST_F(LazyTreeUpdate, TheHeaderRectangleIsTheBoundsLessTheBorderAndAsHighAsAShownHeader) {
  TTestTree* t = NewTree();
  t->SetBorderWidth(3);
  t->UpdateHeaderRect();
  EXPECT_EQ(t->HeaderRect(), Rect(3, 3, 197, 3));
  t->Header()->SetOptions(t->Header()->Options() + hoVisible);
  t->UpdateHeaderRect();
  EXPECT_EQ(t->HeaderRect(), Rect(3, 3, 197, 20));
}

}  // namespace
}  // namespace tree_test
