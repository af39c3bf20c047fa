// The tab list: what each change reports, the first tab's silent
// selection, numbering, and the tab image list's drawing and errors.
#include <gtest/gtest.h>

#include <vector>

#include "containers/PC.h"
#include "kit/core/Core.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Gdi.h"

using namespace containers;

namespace {

// Records every change the list reports.
struct TChangeLog {
  // Copies are kept in the order reported, so a test can check both the kinds and their sequence
  // after the call that raised them.
  std::vector<TwkPCTabsChangedEventArgs> Changes;
  // The arguments arrive untyped. The cast holds because this handler is added only to the tab
  // list's ChangedHandlers. The Tab pointer inside a copy is still the list's own, so use it only
  // while that tab lives.
  void Changed(TObject*, const void* args) { Changes.push_back(*static_cast<const TwkPCTabsChangedEventArgs*>(args)); }
  int Count(TwkPCTabChange kind) const {
    int n = 0;
    for (const auto& c : Changes) n += c.Kind == kind;
    return n;
  }
};

// Gives each test a fresh, empty tab list. Log collects the list's internal reports, while
// Changing and Change count the two events of the properties object, so a test can tell a silent
// change from an announced one.
class PCTabsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Properties = MakeOwned<TwkCustomTabControlProperties>(nullptr);
    Tabs()->ChangedHandlers().Add(kit::TwkEventHandler(&Log, &TChangeLog::Changed));
    // The bool is left as passed, so counting does not influence the change itself.
    Properties->OnChanging = [this](TObject*, bool&) { ++Changing; };
    Properties->OnChange = [this](TObject*) { ++Change; };
  }
  TwkTabs* Tabs() { return Properties->Tabs(); }
  // The tabs share the caption "Tab", so tests tell them apart by pointer or index. The setter
  // test also relies on this very text.
  void AddTabs(int n) {
    for (int i = 0; i < n; ++i) Tabs()->Add(u"Tab");
  }

  TOwned<TwkCustomTabControlProperties> Properties;
  TChangeLog Log;
  int Changing = 0, Change = 0;
};

TEST_F(PCTabsFixture, TheFirstTabIsSelectedSilentlyAndLaterOnesLeaveTheSelection) {
  Tabs()->Add(u"One");
  EXPECT_EQ(Properties->TabIndex(), 0);
  Tabs()->Add(u"Two");
  EXPECT_EQ(Properties->TabIndex(), 0);
  EXPECT_EQ(Changing, 0);
  EXPECT_EQ(Change, 0);
  // Each insertion reports one relayout of the whole list.
  ASSERT_EQ(Log.Changes.size(), 2u);
  EXPECT_EQ(Log.Changes[1].Tab, nullptr);
  EXPECT_EQ(Log.Changes[1].Kind, tcLayout);
}

TEST_F(PCTabsFixture, ANewTabTakesTheImageOfItsPositionAndNegativeIndexesStoreMinusOne) {
  AddTabs(4);
  // Position 3 in a list of four tells position from count: the stored image index is 3, where the
  // old count would give 4.
  Tabs()->Insert(3, u"Inserted");
  TwkTab* tab = Tabs()->Tabs(3);
  EXPECT_EQ(tab->StoredImageIndex(), 3);
  EXPECT_EQ(tab->Caption(), u"Inserted");
  tab->SetImageIndex(-5);
  EXPECT_EQ(tab->StoredImageIndex(), -1);
  // Without image lists no index is valid.
  tab->SetImageIndex(2);
  EXPECT_EQ(tab->ImageIndex(), -1);
}

TEST_F(PCTabsFixture, IndexesFollowInsertionsRemovalsAndMoves) {
  AddTabs(5);
  // The pointer follows one tab through the list: its index goes from 4 to 3 when tab 1 is
  // deleted, then to 0 by the move.
  TwkTab* last = Tabs()->Tabs(4);
  Tabs()->Delete(1);
  EXPECT_EQ(last->Index(), 3);
  Tabs()->Move(3, 0);
  EXPECT_EQ(last->Index(), 0);
  for (Integer i = 0; i < Tabs()->Count(); ++i) EXPECT_EQ(Tabs()->Tabs(i)->Index(), i);
  // The new button is no member of the list. Its index of -2 cannot be taken for a position or for
  // -1.
  EXPECT_EQ(Properties->NewButton()->Index(), -2);
  // Four tabs are left with indexes 0 to 3, so 4 is the first index past the end, and it must
  // throw rather than be ignored.
  EXPECT_THROW(Tabs()->Delete(4), EListError);
}

TEST_F(PCTabsFixture, SettersReportTheirKindOnlyOnARealChange) {
  AddTabs(1);
  TwkTab* tab = Tabs()->Tabs(0);
  // Drops the report of the insertion, so the log starts with the setters.
  Log.Changes.clear();
  // The same caption the tab was added with, so nothing may be reported.
  tab->SetCaption(u"Tab");
  tab->SetColor(clRed);
  tab->SetEnabled(false);
  tab->SetHighlighted(true);
  tab->SetVisible(false);
  tab->SetAllowCloseButton(false);
  tab->SetColor(clRed);
  std::vector<TwkPCTabChange> kinds;
  for (const auto& c : Log.Changes) kinds.push_back(c.Kind);
  // Seven calls give five reports: the equal caption and the second clRed leave no trace. The
  // close button setting reports tcLayout, having no kind of its own here.
  EXPECT_EQ(kinds, (std::vector<TwkPCTabChange>{tcColor, tcEnabled, tcHighlighted, tcVisible, tcLayout}));
  EXPECT_EQ(Log.Changes[0].Tab, tab);
}

TEST_F(PCTabsFixture, ClearingTenTabsReportsOneRelayout) {
  AddTabs(10);
  int destroyed = 0;
  struct TCounter {
    // Points at the test's local count, so one receiver can serve all ten tabs. It has to outlive
    // them, which it does, since Clear destroys them before the test returns.
    int* N;
    void Destroyed(TObject*, const void*) { ++*N; }
  } counter{&destroyed};
  for (Integer i = 0; i < 10; ++i)
    Tabs()->Tabs(i)->DestroyHandlers().Add(kit::TwkEventHandler(&counter, &TCounter::Destroyed));
  Log.Changes.clear();
  Tabs()->Clear();
  // Each tab still runs its own destroy handlers, although the list reports only one change for
  // the lot.
  EXPECT_EQ(destroyed, 10);
  ASSERT_EQ(Log.Changes.size(), 1u);
  EXPECT_EQ(Log.Changes[0].Kind, tcLayout);
  EXPECT_EQ(Tabs()->Count(), 0);
}

TEST_F(PCTabsFixture, AFillInsideAnUpdateReportsOnce) {
  Tabs()->BeginUpdate();
  AddTabs(50);
  Tabs()->EndUpdate();
  // Outside an update fifty insertions would report fifty relayouts. Only reports of kind tcLayout
  // are counted here.
  EXPECT_EQ(Log.Count(tcLayout), 1);
}

TEST_F(PCTabsFixture, ATabDeletedByAnotherTabsDestroyHandlerLeavesTheListWhole) {
  AddTabs(4);
  struct TChain {
    TwkTabs* Tabs;
    void Destroyed(TObject*, const void*) {
      // Runs in the middle of Delete(0) and changes the list that call is working on. The guard
      // passes whether the dying tab is still counted (4) or already out (3).
      if (Tabs->Count() > 2) Tabs->Delete(Tabs->Count() - 1);
    }
  } chain{Tabs()};
  Tabs()->Tabs(0)->DestroyHandlers().Add(kit::TwkEventHandler(&chain, &TChain::Destroyed));
  Tabs()->Delete(0);
  // Four tabs less the deleted one and the one its handler removed leave two, and their indexes
  // must again run from 0 without a gap.
  ASSERT_EQ(Tabs()->Count(), 2);
  for (Integer i = 0; i < Tabs()->Count(); ++i) EXPECT_EQ(Tabs()->Tabs(i)->Index(), i);
}

TEST_F(PCTabsFixture, AssigningATabCopiesItsStateButNotColourOrCloseButton) {
  AddTabs(2);
  TwkTab* source = Tabs()->Tabs(0);
  source->SetCaption(u"Source");
  source->SetColor(clRed);
  source->SetAllowCloseButton(false);
  source->SetEnabled(false);
  Tabs()->SetTab(1, source);
  // Fetched after SetTab, so the test does not depend on slot 1 keeping the same object.
  TwkTab* dest = Tabs()->Tabs(1);
  EXPECT_EQ(dest->Caption(), u"Source");
  EXPECT_FALSE(dest->Enabled());
  EXPECT_EQ(dest->Color(), clDefault);
  EXPECT_TRUE(dest->AllowCloseButton());
  // A source that is not a tab ends in the conversion error of TPersistent.Assign instead of a
  // partial copy.
  EXPECT_THROW(source->Assign(Properties.get()), EConvertError);
}

// ---------------------------------------------------------------------------
// The tab image list

constexpr TColor kMask = clFuchsia;

// A list of images of 16 x 16 whose top half is clear and bottom half green.
TOwned<TImageList> HalfClearImages(int count) {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  TOwned<TBitmap> strip = MakeOwned<TBitmap>();
  // 24 bits hold the mask colour exactly, so the comparison in AddMasked finds every clear pixel.
  strip->SetPixelFormat(pf24bit);
  strip->SetSize(16 * count, 16);
  strip->Canvas()->Brush()->SetColor(kMask);
  strip->Canvas()->FillRect(TRect{0, 0, 16 * count, 8});
  strip->Canvas()->Brush()->SetColor(clLime);
  strip->Canvas()->FillRect(TRect{0, 8, 16 * count, 16});
  // AddMasked cuts the strip into images as wide as the list's own, so a strip of 64 pixels gives
  // four. The list keeps its own pixels, and the strip may go on return.
  list->AddMasked(strip.get(), kMask);
  return list;
}

// A surface red above and blue below its middle line.
TOwned<TBitmap> TwoColourSurface() {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  // The colours meet at y = 16, which is also the middle of a 16-pixel image drawn at y = 8. Each
  // half of such an image then lies on one colour.
  b->SetSize(32, 32);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect{0, 0, 32, 16});
  b->Canvas()->Brush()->SetColor(clBlue);
  b->Canvas()->FillRect(TRect{0, 16, 32, 32});
  return b;
}

TColor PixelOf(TBitmap* b, Integer x, Integer y) {
  // For a point outside the bitmap GetPixel gives CLR_INVALID, which the mask turns into white, so
  // keep the coordinates inside the surface.
  return static_cast<TColor>(GetPixel(b->Canvas()->Handle(), x, y) & 0xFFFFFF);
}

TEST(TwkPCImageListTest, DrawingUnturnedPutsTheImageAsItIs) {
  TOwned<TImageList> images = HalfClearImages(1);
  TwkPCImageList list(nullptr);
  list.SetBaseImages(images.get());
  TOwned<TBitmap> surface = TwoColourSurface();
  kit::TwkCanvas canvas(surface->Canvas());
  list.Draw(&canvas, 8, 8, 0, clNone, false, true, false);
  EXPECT_EQ(PixelOf(surface.get(), 12, 10), clRed);   // clear part: the surface
  EXPECT_EQ(PixelOf(surface.get(), 12, 20), clLime);  // the image's lower half
}

TEST(TwkPCImageListTest, AHalfTurnKeepsTheBackgroundUprightWhereTheImageIsClear) {
  TOwned<TImageList> images = HalfClearImages(1);
  TwkPCImageList list(nullptr);
  list.SetBaseImages(images.get());
  list.ImageRotationAngle = kit::ra180;
  TOwned<TBitmap> surface = TwoColourSurface();
  kit::TwkCanvas canvas(surface->Canvas());
  // The image covers (8, 8)-(24, 24), across the surface's middle line.
  list.Draw(&canvas, 8, 8, 0, clNone, false, true, false);
  EXPECT_EQ(PixelOf(surface.get(), 12, 10), clLime);  // the turned image's green half
  // The turned image is clear from y = 16 to 24. Had the background been turned along with it, red
  // would show here.
  EXPECT_EQ(PixelOf(surface.get(), 12, 20), clBlue);  // clear: the blue lower half stays
  EXPECT_EQ(PixelOf(surface.get(), 12, 4), clRed);    // outside the image
}

TEST(TwkPCImageListTest, AQuarterTurnExchangesTheSizesOfANonSquareList) {
  TOwned<TImageList> images(NewObject<TImageList>(nullptr));
  images->SetSize(20, 10);
  TwkPCImageList list(nullptr);
  EXPECT_EQ(list.RotatedImageSize(), (TSize{0, 0}));
  // Only the hot list is set, and the base size is still found from it.
  list.SetBaseHotImages(images.get());
  EXPECT_EQ(list.BaseImageSize(), (TSize{20, 10}));
  list.ImageRotationAngle = kit::raPlus90;
  EXPECT_EQ(list.RotatedImageSize(), (TSize{10, 20}));
}

TEST(TwkPCImageListTest, DrawingRefusesAMissingListAndAnIndexOutOfRange) {
  TOwned<TBitmap> surface = TwoColourSurface();
  kit::TwkCanvas canvas(surface->Canvas());
  TwkPCImageList list(nullptr);
  try {
    list.Draw(&canvas, 0, 0, 0, clNone, false, true, false);
    // Without this a Draw that does not throw would let the test pass unnoticed.
    FAIL();
  } catch (const kit::EqmException& e) {
    EXPECT_EQ(e.Message(), u"TwkPCImageList.Draw: BaseImages is not assigned");
  }
  TOwned<TImageList> images = HalfClearImages(4);
  list.SetBaseImages(images.get());
  try {
    // Four images make 3 the last valid index, and the message has to name both the index passed
    // and that limit.
    list.Draw(&canvas, 0, 0, 5, clNone, false, true, false);
    FAIL();
  } catch (const kit::EqmException& e) {
    EXPECT_EQ(e.Message(), u"TwkPCImageList.Draw: Index (5) must be between 0 and 3");
  }
}

TEST(TwkPCImageListTest, AFreedListIsDroppedAndChangesAreReported) {
  TwkPCImageList list(nullptr);
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  // A plain pointer, because the test frees the list itself while the image list still refers to
  // it.
  TImageList* images = NewObject<TImageList>(nullptr);
  list.SetBaseImages(images);
  EXPECT_TRUE(list.IsImagesAssigned());
  const int afterAssign = changes;
  // At least one report is asked for, so the setter is free to report more than once.
  EXPECT_GE(afterAssign, 1);
  FreeObject(images);
  // The reference must be cleared when its target is freed, or it would dangle.
  EXPECT_EQ(list.BaseImages(), nullptr);
  EXPECT_FALSE(list.IsImagesAssigned());
}

}  // namespace
