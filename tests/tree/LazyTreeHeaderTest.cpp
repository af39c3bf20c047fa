// The header: heights and their limits, the width algorithms (resizing a
// range, fitting, springs) and the header's record.
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// A tree whose widest cell per column is known, for the fitting.
class TFitTree : public TTestTree {
  QM_CLASS(TFitTree, TTestTree)
 public:
  explicit TFitTree(TComponent* owner) : TTestTree(owner) {}
  // Answers 70, 80, 90 and 100 for columns 0 to 3, so a fitted width tells which column it came
  // from. It also notes the smart flag it was called with.
  Integer GetMaxColumnWidth(TColumnIndex column, bool useSmartColumnWidth) override {
    Smart.push_back(useSmartColumnWidth);
    return 70 + 10 * column;
  }
  // One entry for each width query, in call order. It is not cleared between fitting passes, so a
  // second pass appends to the first one's entries.
  std::vector<bool> Smart;
};
QM_CLASS_IMPL(TFitTree)

class LazyTreeHeader : public TLazyTreeTest {
 protected:
  static TLazyTreeColumns* AddColumns(TBaseLazyTree* t, std::initializer_list<Integer> widths) {
    TLazyTreeColumns* cols = t->Header()->Columns();
    for (Integer w : widths) cols->Add()->SetWidth(w);
    return cols;
  }
  // Reads the widths by column index, not by position on screen, so moving a column does not
  // reorder the result.
  static std::vector<Integer> Widths(TLazyTreeColumns* cols) {
    std::vector<Integer> r;
    for (int i = 0; i < cols->Count(); ++i) r.push_back(cols->Items(i)->Width());
    return r;
  }
};

TEST_F(LazyTreeHeader, ResizingARangeHandsTheOddPixelsOutInTurn) {
  TTestTree* t = NewTree();
  TLazyTreeColumns* cols = AddColumns(t, {100, 100, 100});
  TLTHeader* h = t->Header();
  // 10 pixels over three columns is 3 each with 1 left over, and the first column takes it: 104,
  // 103, 103.
  EXPECT_EQ(h->ResizeColumns(10, 0, 2, {coVisible}), 10);
  EXPECT_EQ(Widths(cols), (std::vector<Integer>{104, 103, 103}));
  // This time the odd pixel goes to the second column: 104+3, 103+3+1, 103+3. Repeated small
  // changes therefore don't pile up on the first column.
  EXPECT_EQ(h->ResizeColumns(10, 0, 2, {coVisible}), 10);
  EXPECT_EQ(Widths(cols), (std::vector<Integer>{107, 107, 106}));
  EXPECT_EQ(h->ResizeColumns(0, 0, 2, {coVisible}), 0);
}

TEST_F(LazyTreeHeader, ResizingStopsAtTheLimitsAndAnswersWhatItApplied) {
  struct Case {
    std::vector<Integer> Widths;
    Integer MinWidth, MaxWidth, ChangeBy, Result;
    std::vector<Integer> Expected;
  };
  // In the first two cases both columns reach a limit after 10 pixels, so only 20 of the 100 asked
  // for is applied. In the third the first column can give just 10 of the 25, and the second makes
  // up the other 15 (80 to 65), so the full change is still reached.
  for (const Case& k : {Case{{60, 60}, 50, 10000, -100, -20, {50, 50}}, Case{{60, 60}, 10, 70, 100, 20, {70, 70}},
                        Case{{60, 80}, 50, 10000, -25, -25, {50, 65}}}) {
    TTestTree* t = NewTree();
    TLazyTreeColumns* cols = t->Header()->Columns();
    for (Integer w : k.Widths) {
      TLazyTreeColumn* c = cols->Add();
      // The limits go in before the width, so that the starting width is set under the limits of
      // the case.
      c->SetMinWidth(k.MinWidth);
      c->SetMaxWidth(k.MaxWidth);
      c->SetWidth(w);
    }
    EXPECT_EQ(t->Header()->ResizeColumns(k.ChangeBy, 0, 1, {coVisible}), k.Result) << k.ChangeBy;
    EXPECT_EQ(Widths(cols), k.Expected) << k.ChangeBy;
  }
}

TEST_F(LazyTreeHeader, OnlyColumnsWithAllTheOptionsResize) {
  TTestTree* t = NewTree();
  TLazyTreeColumns* cols = AddColumns(t, {100, 100, 100});
  cols->Items(1)->SetOptions(cols->Items(1)->Options() + coFixed);
  // A column must have both options to take part. Only the middle one does, so it gets all 7
  // pixels instead of a share.
  EXPECT_EQ(t->Header()->ResizeColumns(7, 0, 2, {coVisible, coFixed}), 7);
  EXPECT_EQ(Widths(cols), (std::vector<Integer>{100, 107, 100}));
}

TEST_F(LazyTreeHeader, SpringColumnsFollowTheTreesWidthWithTheirRests) {
  TTestTree* t = NewShownTree();
  t->SetBounds(0, 0, 300, 150);
  TLazyTreeColumns* cols = AddColumns(t, {50, 50, 50, 50});
  // The fourth column gets no spring and must keep its 50 pixels throughout.
  for (int i = 0; i < 3; ++i) cols->Items(i)->SetOptions(cols->Items(i)->Options() + coAutoSpring);
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoAutoSpring);
  t->UpdateHeaderRect();
  // This first call at width 300 leaves the columns at 50. Only the 10 pixels gained after it are
  // shared out below.
  h->ApplyAutoSpring();
  t->SetBounds(0, 0, 310, 150);
  t->UpdateHeaderRect();
  h->ApplyAutoSpring();
  EXPECT_EQ(Widths(cols), (std::vector<Integer>{53, 53, 53, 50}));
  // Each of the three springs is due 10/3 pixels. It grows by the whole 3 and keeps about 0.33 as
  // its rest for the next change.
  const float third = 10.0f / 3.0f;
  EXPECT_FLOAT_EQ(cols->Items(0)->SpringRest(), third - 3.0f);
  // Shrinking back takes 3.33 from each spring. Together with the kept 0.33 that is exactly 3, so
  // the widths return to 50; without the rests, rounding could make them drift.
  t->SetBounds(0, 0, 300, 150);
  t->UpdateHeaderRect();
  h->ApplyAutoSpring();
  EXPECT_EQ(Widths(cols), (std::vector<Integer>{50, 50, 50, 50}));
}

TEST_F(LazyTreeHeader, FixedColumnsStayWithinTheFixedAreasShareOfTheTree) {
  TTestTree* t = NewShownTree();
  t->SetBounds(0, 0, 300, 150);
  TLazyTreeColumns* cols = AddColumns(t, {100, 100, 100});
  TLazyTreeColumn* fixed = cols->Items(0);
  fixed->SetOptions(fixed->Options() + coFixed);
  TLTFixedAreaConstraints* k = t->Header()->FixedAreaConstraints();
  // The percentages are taken of the client width, which can be less than the 300 set as bounds.
  const Integer cw = t->ClientWidth();
  k->SetMaxWidthPercent(20);
  // Only the height percentages make the rescaling resize fixed columns.
  EXPECT_EQ(fixed->Width(), 100);
  k->SetMinHeightPercent(1);
  EXPECT_EQ(fixed->Width(), cw * 20 / 100);
  EXPECT_EQ(cols->Items(1)->Width(), 100);
  // With a maximum of 20 percent in force, setting a larger width directly is cut down to the same
  // share.
  fixed->SetWidth(250);
  EXPECT_EQ(fixed->Width(), cw * 20 / 100);
  // A minimum above the current maximum of 20 pulls the maximum up with it, so the two never
  // cross.
  k->SetMinWidthPercent(40);
  EXPECT_EQ(k->MaxWidthPercent(), 40);
  // Minimum and maximum are now both 40 percent, so even a width of 10 ends at that share.
  fixed->SetWidth(10);
  EXPECT_EQ(fixed->Width(), cw * 40 / 100);
  // The same rule the other way round: lowering the maximum below the minimum of 40 pulls the
  // minimum down to 30.
  k->SetMaxWidthPercent(30);
  EXPECT_EQ(k->MinWidthPercent(), 30);
  // A column that is not fixed knows only its own limits.
  cols->Items(1)->SetWidth(250);
  EXPECT_EQ(cols->Items(1)->Width(), 250);
}

TEST_F(LazyTreeHeader, TheHeightLimitsApplyOnceTheWindowExists) {
  TTestTree* windowless = NewTree();
  // Without a window the height is taken as given, even below the minimum, and hsNeedScaling stays
  // set.
  windowless->Header()->SetHeight(5);
  EXPECT_EQ(windowless->Header()->Height(), 5);
  EXPECT_TRUE(windowless->Header()->States().Contains(hsNeedScaling));
  TTestTree* shown = NewShownTree();
  TLTHeader* h = shown->Header();
  h->SetHeight(5);
  EXPECT_EQ(h->Height(), 10);
  h->SetHeight(17);
  // Raising the minimum above the current height of 17 lifts the height at once.
  h->SetMinHeight(20);
  EXPECT_EQ(h->Height(), 20);
  // A maximum below the minimum is raised to it, here from 15 to 20. The default height of 30 set
  // next is then held to that same 20.
  h->SetMaxHeight(15);
  EXPECT_EQ(h->MaxHeight(), 20);
  h->SetDefaultHeight(30);
  EXPECT_EQ(h->DefaultHeight(), 20);
}

TEST_F(LazyTreeHeader, FittingVisitsEveryResizableVisibleColumn) {
  auto* t = NewTree<TFitTree>();
  TLazyTreeColumns* cols = AddColumns(t, {20, 20, 20, 20});
  cols->Items(1)->SetOptions(cols->Items(1)->Options() - coResizable);
  cols->Items(2)->SetOptions(cols->Items(2)->Options() - coVisible);
  cols->Items(3)->SetOptions(cols->Items(3)->Options() + coSmartResize);
  std::vector<TColumnIndex> after;
  t->OnAfterAutoFitColumn = [&](TLTHeader*, TColumnIndex c) { after.push_back(c); };
  // Columns 1 and 2 each lack one of the needed options and keep their 20 pixels. With smaNoColumn
  // the smart flag stays false even for column 3, which has coSmartResize.
  t->Header()->AutoFitColumns(false, smaNoColumn, -1, -1);
  EXPECT_EQ(Widths(cols), (std::vector<Integer>{70, 20, 20, 100}));
  EXPECT_EQ(after, (std::vector<TColumnIndex>{0, 3}));
  EXPECT_EQ(t->Smart, (std::vector<bool>{false, false}));
  t->Header()->AutoFitColumns(false, smaUseColumnOption, -1, -1);
  // The first two entries are from the earlier pass. The last two show that the column's own
  // option now decides: false for column 0, true for column 3.
  EXPECT_EQ(t->Smart, (std::vector<bool>{false, false, false, true}));
  // The handler refers to the local vector, so it is taken off before that vector goes.
  t->OnAfterAutoFitColumn = nullptr;
}

TEST_F(LazyTreeHeader, TheRecordStartsWithItsMarkerAndReadsBackEqual) {
  TTestTree* a = NewTree();
  TLazyTreeColumns* cols = AddColumns(a, {40, 60, 30});
  cols->Items(0)->SetText(u"Name");
  // Makes the positions differ from the index order, so the record has to carry both.
  cols->Items(2)->SetPosition(0);
  cols->Items(1)->SetCaptionAlignment(taCenter);
  a->Header()->SetSortColumn(1);
  a->Header()->SetSortDirection(sdDescending);
  a->Header()->Font()->SetName(u"Größe Sans");
  TOwned<TMemoryStream> s(NewObject<TMemoryStream>());
  a->Header()->SaveToStream(s.get());
  const auto* bytes = static_cast<const uint8_t*>(s->Memory());
  // Three little-endian 32-bit values: the marker -1, the version 6 and the column count 3.
  const uint8_t start[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(std::begin(start), std::end(start), bytes));
  TTestTree* b = NewTree();
  s->SetPosition(0);
  b->Header()->LoadFromStream(s.get());
  // The reader must use up exactly what was written; a field read or written on one side only
  // would show here.
  EXPECT_EQ(s->Position(), s->Size());
  EXPECT_TRUE(b->Header()->Columns()->Equals(cols));
  EXPECT_EQ(b->Header()->SortColumn(), 1);
  EXPECT_EQ(b->Header()->SortDirection(), sdDescending);
  EXPECT_EQ(b->Header()->Font()->Name(), u"Größe Sans");
  EXPECT_EQ(b->Header()->Columns()->Items(1)->CaptionAlignment(), taCenter);
  EXPECT_FALSE(b->Header()->States().Contains(hsLoading));
}

TEST_F(LazyTreeHeader, AVersionFourRecordHasNoHeightsPercentagesOrParentFont) {
  TTestTree* a = NewTree();
  AddColumns(a, {40});
  TOwned<TMemoryStream> s(NewObject<TMemoryStream>());
  a->Header()->SaveToStream(s.get());
  // Version 4: no caption alignment, no default width, and the record ends
  // after the sort direction.
  TBytes bytes(static_cast<const uint8_t*>(s->Memory()), static_cast<const uint8_t*>(s->Memory()) + s->Size());
  // The low byte of the version, which follows the four marker bytes.
  bytes[4] = 4;
  // Comes to 76, counted from the start of the record through the first column's earlier fields.
  // It must be adapted if that layout changes.
  const size_t defaultWidthAt = 8 + 4 + 4 + 4 + 4 * 13 + 4;
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(defaultWidthAt),
              bytes.begin() + static_cast<std::ptrdiff_t>(defaultWidthAt + 4));
  bytes.resize(bytes.size() - 8 * 4);
  TTestTree* b = NewTree();
  // These two values are not in the shortened record, so they must survive the load unchanged.
  b->Header()->SetMinHeight(12);
  b->Header()->FixedAreaConstraints()->SetMaxWidthPercent(40);
  TOwned<TBytesStream> in(NewObject<TBytesStream>(bytes));
  b->Header()->LoadFromStream(in.get());
  EXPECT_EQ(in->Position(), in->Size());
  EXPECT_EQ(b->Header()->MinHeight(), 12);
  EXPECT_EQ(b->Header()->FixedAreaConstraints()->MaxWidthPercent(), 40);
  EXPECT_EQ(b->Header()->Columns()->Items(0)->Width(), 40);
}

TEST_F(LazyTreeHeader, AShortOrDamagedRecordRaisesAndStillEndsTheLoad) {
  TTestTree* a = NewTree();
  AddColumns(a, {40, 50});
  TOwned<TMemoryStream> s(NewObject<TMemoryStream>());
  a->Header()->SaveToStream(s.get());
  const TBytes bytes(static_cast<const uint8_t*>(s->Memory()), static_cast<const uint8_t*>(s->Memory()) + s->Size());
  struct Case {
    const char* What;
    TBytes Bytes;
  };
  // 40 bytes end inside the first column, before its default width at offset 76.
  TBytes shortOne(bytes.begin(), bytes.begin() + 40);
  TBytes badName = bytes;
  // Positive, but far more than the bytes left in the stream, so reading the name must fail.
  const int32_t huge = 0x7FFFFFF0;
  // The font name's length sits right after the font height: find it by
  // the name the default font has.
  const UTF8String name = UTF8Encode(a->Header()->Font()->Name());
  auto at = std::search(badName.begin(), badName.end(), name.begin(), name.end());
  ASSERT_NE(at, badName.end());
  std::memcpy(&*(at - 4), &huge, 4);
  int ends = 0;
  for (const Case& k : {Case{"short", shortOne}, Case{"name length", badName}}) {
    TTestTree* b = NewShownTree();
    // A call with ColumnNone marks the end of a load. Counting one for each case proves that it
    // comes even when the load raises.
    b->OnColumnResize = [&](TLTHeader*, TColumnIndex c) { ends += c == ColumnNone; };
    TOwned<TBytesStream> in(NewObject<TBytesStream>(k.Bytes));
    EXPECT_THROW(b->Header()->LoadFromStream(in.get()), EReadError) << k.What;
    EXPECT_FALSE(b->Header()->States().Contains(hsLoading)) << k.What;
    // A count left above zero would keep the columns locked for updates after the failure.
    EXPECT_EQ(b->Header()->Columns()->UpdateCount(), 0) << k.What;
    EXPECT_EQ(b->Header()->Options(), DefaultHeaderOptions) << k.What;
    b->OnColumnResize = nullptr;
  }
  EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace tree_test
