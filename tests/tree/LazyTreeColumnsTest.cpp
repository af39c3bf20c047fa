// The columns: defaults, the position order and left edges, searches,
// clamping, the auto-size column, deleting columns and the records.
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/FormText.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Checks a header's columns, from defaults and layout to resizing, deleting and storing. A column
// has a fixed index in the collection and a separate position on screen; PositionToIndex maps
// positions to indices, and the left edges follow the position order over the visible columns.
// Many tests therefore change a position, width or option and then compare edges with values
// worked out from the widths. The storage tests write binary records by hand or damage real ones,
// then check what the columns hold after loading.
class LazyTreeColumns : public TLazyTreeTest {
 protected:
  // Columns named A, B, C, ... of the given widths on `t`.
  static TLazyTreeColumns* AddColumns(TBaseLazyTree* t, std::initializer_list<Integer> widths) {
    TLazyTreeColumns* cols = t->Header()->Columns();
    Char name = u'A';
    for (Integer w : widths) {
      TLazyTreeColumn* c = cols->Add();
      // A one-character string whose letter advances with each column: index 0 is A, index 1 is B.
      c->SetText(String(1, name++));
      c->SetWidth(w);
    }
    return cols;
  }
  // Lists the left edges by index, not by position, so {30, 70, 0} means that the third column
  // stands first on screen.
  static std::vector<Integer> Lefts(TLazyTreeColumns* cols) {
    std::vector<Integer> r;
    for (int i = 0; i < cols->Count(); ++i) r.push_back(cols->Items(i)->Left());
    return r;
  }
  static void Write32(TStream* s, int32_t v) { s->WriteBuffer(&v, 4); }
  // A column record of an old version with the given options word.
  static void WriteOldColumn(TStream* s, int32_t options, int32_t version) {
    // The text comes as a length in characters, here one, then two bytes per character, so the
    // next field starts at byte 6.
    Write32(s, 1);
    const char16_t a = u'X';
    s->WriteBuffer(&a, 2);
    Write32(s, 0);
    // Nine words from byte 10 on: the width 80 at 10, the style at 22, the layout at 30 and the
    // bidi mode at 42. The options follow at 46. Tests overwrite fields by these offsets, so a
    // change in the order here must be carried over to them.
    for (int32_t v : {80, 10, 10000, 0, -1, 0, 4, 4, 0}) Write32(s, v);
    Write32(s, options);
    // Present from version 1 on; the second word, at byte 54, is the alignment.
    if (version > 0) {
      Write32(s, 7);
      Write32(s, 0);
    }
    // The colour word exists from version 2 on. Writing it for version 1 would leave four unread
    // bytes and fail the check of the end position.
    if (version > 1) Write32(s, static_cast<int32_t>(clWindow));
  }
};

TEST_F(LazyTreeColumns, ANewColumnAndAFreshHeaderHaveThePublishedDefaults) {
  TTestTree* t = NewTree();
  TLTHeader* h = t->Header();
  // The set as a bit mask, one bit per member: 522 is 2 + 8 + 512, so members 1, 3 and 9 are on.
  EXPECT_EQ(h->Options().ToBits(), 522u);
  EXPECT_EQ(h->Height(), 17);
  EXPECT_EQ(h->DefaultHeight(), 17);
  EXPECT_EQ(h->MinHeight(), 10);
  EXPECT_EQ(h->MaxHeight(), 10000);
  EXPECT_EQ(h->SortColumn(), -1);
  EXPECT_EQ(h->MainColumn(), -1);
  TLazyTreeColumn* c = h->Columns()->Add();
  // The first column added to an empty header becomes its main column.
  EXPECT_EQ(h->MainColumn(), 0);
  // 2303 is 255 + 2048: members 0 to 7 and member 11.
  EXPECT_EQ(c->Options().ToBits(), 2303u);
  EXPECT_EQ(c->Width(), 50);
  EXPECT_EQ(c->MinWidth(), 10);
  EXPECT_EQ(c->MaxWidth(), 10000);
  EXPECT_EQ(c->Margin(), 4);
  EXPECT_EQ(c->Spacing(), 4);
  EXPECT_EQ(c->ImageIndex(), -1);
  EXPECT_EQ(c->Position(), 0u);
  EXPECT_EQ(h->Columns()->Add()->Position(), 1u);
  // The header's drag image darkens by a signed bias before it blends.
  EXPECT_EQ(h->DragImage()->PreBlendBias(), -50);
  EXPECT_EQ(h->DragImage()->Transparency(), 140);
}

TEST_F(LazyTreeColumns, TheEnumerationsAndSetsStreamAsText) {
  EXPECT_EQ(GetEnumName(TypeInfo<TSortDirection>(), 0), u"sdAscending");
  EXPECT_EQ(GetEnumName(TypeInfo<TSortDirection>(), 1), u"sdDescending");
  // Names are looked up by ordinal, so inserting or reordering enumerators breaks these checks and
  // shifts the bits of stored option sets.
  EXPECT_EQ(GetEnumName(TypeInfo<TLTColumnOption>(), 14), u"coUseCaptionAlignment");
  EXPECT_EQ(GetEnumName(TypeInfo<THeaderState>(), 10), u"hsNeedScaling");
  const TLTHeaderOptions ho{hoAutoResize, hoHeaderClickAutoSort};
  const String hoText = SetToString(TypeInfo<TLTHeaderOptions>(), ho.Data());
  EXPECT_EQ(hoText, u"hoAutoResize,hoHeaderClickAutoSort");
  TLTHeaderOptions hoBack;
  // Reading the text back must give the same set, since the text form is what a form stores.
  StringToSet(TypeInfo<TLTHeaderOptions>(), hoText, hoBack.Data());
  EXPECT_EQ(hoBack, ho);
  const TLTColumnOptions co{coDraggable, coFixed, coWrapCaption};
  TLTColumnOptions coBack;
  StringToSet(TypeInfo<TLTColumnOptions>(), SetToString(TypeInfo<TLTColumnOptions>(), co.Data()), coBack.Data());
  EXPECT_EQ(coBack, co);
  EXPECT_NE(GetPropInfo(TypeInfo<TLTHeader>(), u"SortDirection"), nullptr);
}

TEST_F(LazyTreeColumns, MovingAColumnKeepsThePositionArrayAPermutationAndTheLeftsInOrder) {
  TTestTree* t = NewTree();
  TLazyTreeColumns* cols = AddColumns(t, {40, 60, 30});
  cols->Items(2)->SetPosition(0);
  // Each slot holds the index of the column at that position: C, A, B. The edges are then 0 for C,
  // 30 for A and 30 + 40 = 70 for B.
  EXPECT_EQ(cols->PositionToIndex(), (TIndexArray{2, 0, 1}));
  EXPECT_EQ(Lefts(cols), (std::vector<Integer>{30, 70, 0}));
  EXPECT_EQ(cols->Items(0)->Position(), 1u);
  // Hiding B closes its gap: C moves to where B started.
  cols->Items(2)->SetPosition(2);
  // C is last again, so the edges are 0, 40 and 100, and B starts at 40.
  const Integer bLeft = cols->Items(1)->Left();
  cols->Items(1)->SetOptions(cols->Items(1)->Options() - coVisible);
  EXPECT_EQ(cols->Items(2)->Left(), bLeft);
  // Only visible columns count: 40 + 30.
  EXPECT_EQ(cols->TotalWidth(), 70);
  EXPECT_EQ(cols->GetVisibleColumns().size(), 2u);
  // Steps over the hidden column 1.
  EXPECT_EQ(cols->GetNextVisibleColumn(0), 2);
  EXPECT_EQ(cols->GetPreviousVisibleColumn(2), 0);
  EXPECT_EQ(cols->GetNextVisibleColumn(2), ColumnInvalid);
  EXPECT_EQ(cols->GetLastVisibleColumn(), 2);
}

TEST_F(LazyTreeColumns, SearchesAnswerMinusTwoWhereThereIsNoColumn) {
  TTestTree* t = NewTree();
  t->SetBounds(0, 0, 300, 100);
  TLazyTreeColumns* cols = AddColumns(t, {40, 60, 30});
  struct Case {
    TPoint P;
    TColumnIndex Expected;
  };
  // Widths 40, 60 and 30 cover 0 to 39, 40 to 99 and 100 to 129. The right edge belongs to the
  // next column, so 40 hits column 1 and 130 hits none. Points above or below the tree's height of
  // 100 miss as well.
  for (const Case& c : {Case{{0, 5}, 0}, Case{{39, 5}, 0}, Case{{40, 5}, 1}, Case{{129, 5}, 2},
                        Case{{130, 5}, ColumnInvalid}, Case{{-1, 5}, ColumnInvalid}, Case{{10, -1}, ColumnInvalid},
                        Case{{10, 101}, ColumnInvalid}})
    EXPECT_EQ(cols->ColumnFromPosition(c.P), c.Expected) << c.P.X << "," << c.P.Y;
  // A search by position past the last column answers ColumnNone, unlike the search by point,
  // which answers ColumnInvalid.
  EXPECT_EQ(cols->ColumnFromPosition(TColumnPosition{3}), ColumnNone);
  EXPECT_EQ(cols->GetNextColumn(-1), ColumnInvalid);
  EXPECT_EQ(cols->GetPreviousColumn(0), ColumnInvalid);
  EXPECT_THROW(cols->Items(3), EListError);
  EXPECT_THROW(cols->Items(-1), EListError);
}

TEST_F(LazyTreeColumns, TheScrollStepIsTheAverageWidthRoundedHalfToEven) {
  TTestTree* t = NewTree();
  TLazyTreeColumns* cols = t->Header()->Columns();
  // With no columns there is no average, and the tree's indent is used instead.
  EXPECT_EQ(cols->GetScrollWidth(), static_cast<Integer>(t->Indent()));
  AddColumns(t, {41, 44});
  EXPECT_EQ(cols->GetScrollWidth(), 42);  // 42.5
  cols->Items(1)->SetWidth(46);
  // The two halves together fix the rounding: 42.5 goes down to 42 and 43.5 goes up to 44, each to
  // the even neighbour. Truncating or rounding half up would fail one of the checks.
  EXPECT_EQ(cols->GetScrollWidth(), 44);  // 43.5
  cols->Items(0)->SetOptions(cols->Items(0)->Options() + coFixed);
  // The fixed column drops out of the average, leaving 46 alone; its 41 counts as fixed width
  // instead.
  EXPECT_EQ(cols->GetScrollWidth(), 46);
  EXPECT_EQ(cols->GetVisibleFixedWidth(), 41);
}

TEST_F(LazyTreeColumns, TheDisplayNameStandsInForTextBeyondLatin1) {
  TTestTree* t = NewTree();
  TLazyTreeColumns* cols = AddColumns(t, {50, 50});
  cols->Items(0)->SetText(u"Größe");
  cols->Items(1)->SetText(u"Name \u4E2D");
  EXPECT_EQ(cols->Items(0)->DisplayName(), u"Größe");
  // One character outside Latin-1 replaces the whole text by a name made from the column's index.
  EXPECT_EQ(cols->Items(1)->DisplayName(), u"Column 1");
}

TEST_F(LazyTreeColumns, WidthLimitsClampEachOther) {
  TTestTree* t = NewTree();
  TLazyTreeColumn* c = AddColumns(t, {50})->Items(0);
  c->SetMaxWidth(100);
  // The minimum is cut to the maximum of 100, and that new minimum then lifts the width from 50 to
  // 100.
  c->SetMinWidth(500);
  EXPECT_EQ(c->MinWidth(), 100);
  EXPECT_EQ(c->Width(), 100);
  c->SetMinWidth(-5);
  EXPECT_EQ(c->MinWidth(), 0);
  c->SetWidth(150);
  EXPECT_EQ(c->Width(), 100);
  // The width before its last real change. Asking for 150 was clamped to the 100 already set, so
  // it did not count as a change.
  EXPECT_EQ(c->LastWidth(), 50);
  c->SetMargin(-1);
  // A negative margin is ignored and the default stays.
  EXPECT_EQ(c->Margin(), 4);
}

TEST_F(LazyTreeColumns, UnderAutoResizeTheAutoSizeColumnTakesTheWidthLeft) {
  TTestTree* t = NewShownTree();
  t->SetBounds(0, 0, 300, 150);
  TLazyTreeColumns* cols = AddColumns(t, {60, 80, 50});
  TLTHeader* h = t->Header();
  h->SetAutoSizeIndex(1);
  h->SetOptions(h->Options() + hoAutoResize);
  // What the two other columns leave of the client area.
  const Integer left = t->ClientWidth() - 60 - 50;
  EXPECT_EQ(cols->Items(1)->Width(), left);
  cols->Items(1)->SetWidth(20);
  // A width set by hand on the auto-size column does not last; the column fills the remainder
  // again.
  EXPECT_EQ(cols->Items(1)->Width(), left);
  cols->Items(0)->SetWidth(90);
  // Column 0 grew from 60 to 90, and the auto-size column pays for those 30.
  EXPECT_EQ(cols->Items(1)->Width(), left - 30);
}

TEST_F(LazyTreeColumns, AnAnimatedResizeEndsAtTheClampedWidthAndRestoringGoesBack) {
  TTestTree* t = NewShownTree();
  TLazyTreeColumns* cols = AddColumns(t, {60, 80});
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoVisible);
  std::vector<TColumnIndex> resized;
  // Installed after the columns got their widths, so the list starts with the animated resizes.
  t->OnColumnResize = [&](TLTHeader*, TColumnIndex c) { resized.push_back(c); };
  cols->AnimatedResize(0, 120);
  EXPECT_EQ(cols->Items(0)->Width(), 120);
  EXPECT_EQ(cols->Items(1)->Left(), 120);
  cols->Items(0)->SetMaxWidth(150);
  cols->AnimatedResize(0, 400);
  EXPECT_EQ(cols->Items(0)->Width(), 150);
  // There is no column 5: the call neither raises nor adds to the resize list.
  cols->AnimatedResize(5, 400);
  // Each column goes back to the width it had before its last change,
  // the last position first.
  h->RestoreColumns();
  EXPECT_EQ(cols->Items(0)->Width(), 120);
  // Column 1 had the default width of 50 before AddColumns gave it 80.
  EXPECT_EQ(cols->Items(1)->Width(), 50);
  // One event per animated resize, not one per step, then the restore with column 1 ahead of
  // column 0.
  EXPECT_EQ(resized, (std::vector<TColumnIndex>{0, 0, 1, 0}));
}

TEST_F(LazyTreeColumns, DeletingAColumnKeepsTheMainColumnOnTheSameColumn) {
  struct Case {
    int Count;
    TColumnIndex Main, Deleted, ExpectedMain;
  };
  // In order: the main column itself is deleted and the next one takes over its index; an earlier
  // column goes, so index 2 becomes 1; a later one goes and nothing shifts; the last remaining
  // column goes and no main column is left.
  for (const Case& k : {Case{2, 0, 0, 0}, Case{3, 2, 0, 1}, Case{3, 1, 2, 1}, Case{1, 0, 0, -1}}) {
    TTestTree* t = NewTree();
    TLazyTreeColumns* cols = t->Header()->Columns();
    for (int i = 0; i < k.Count; ++i) cols->Add()->SetText(IntToStr(i));
    t->Header()->SetMainColumn(k.Main);
    t->Header()->SetSortColumn(k.Count - 1);
    // The text is taken before the deletion, because indices shift afterwards. If the main column
    // is the one deleted, column 1 is expected to take its place.
    const String survivor = k.ExpectedMain < 0 ? String() : cols->Items(k.Main == k.Deleted ? 1 : k.Main)->Text();
    cols->Delete(k.Deleted);
    EXPECT_EQ(t->Header()->MainColumn(), k.ExpectedMain) << k.Count << " " << k.Main << " " << k.Deleted;
    if (k.ExpectedMain >= 0) EXPECT_EQ(cols->Items(k.ExpectedMain)->Text(), survivor);
    // The sort column was the last one. Deleting it clears the setting; deleting another column
    // lowers its index by one.
    EXPECT_EQ(t->Header()->SortColumn(), k.Deleted == k.Count - 1 ? -1 : k.Count - 2);
    EXPECT_EQ(cols->PositionToIndex().size(), static_cast<size_t>(cols->Count()));
  }
}

TEST_F(LazyTreeColumns, OldColumnRecordsConvertTheirOptions) {
  struct Case {
    int32_t Version, Stored;
    uint32_t Expected;
  };
  // Records before version 2 number their options differently: 0x7F loads as 0xEF, with bit 4
  // clear and bits 5 to 7 set. Version 2 keeps only the low eight bits, so 0x3FF becomes 0xFF, and
  // version 3 is taken as stored.
  for (const Case& k : {Case{1, 0x7F, 0xEF}, Case{-1, 0x7F, 0xEF}, Case{2, 0x3FF, 0xFF}, Case{3, 0x3FF, 0x3FF}}) {
    TTestTree* t = NewTree();
    TOwned<TMemoryStream> s(NewObject<TMemoryStream>());
    WriteOldColumn(s.get(), k.Stored, k.Version);
    s->SetPosition(0);
    TLazyTreeColumn* c = t->Header()->Columns()->Add();
    c->LoadFromStream(s.get(), k.Version);
    EXPECT_EQ(c->Options().ToBits(), k.Expected) << k.Version;
    EXPECT_EQ(c->Text(), u"X");
    EXPECT_EQ(c->Width(), 80);
    // The reader must consume the record exactly; otherwise the columns after it in a stream would
    // be read from the wrong place.
    EXPECT_EQ(s->Position(), s->Size());
  }
}

TEST_F(LazyTreeColumns, AnEnumerationOutsideItsRangeReadsAsItsFirstValue) {
  // Field offsets in a version-2 record of a one-character text.
  struct Case {
    const char* What;
    size_t Offset;
  };
  // The text "X" takes two bytes; a longer text in the record would move these offsets.
  for (const Case& k : {Case{"style", 22}, Case{"layout", 30}, Case{"bidi mode", 42}, Case{"alignment", 54}}) {
    TTestTree* t = NewTree();
    TOwned<TMemoryStream> s(NewObject<TMemoryStream>());
    WriteOldColumn(s.get(), 0x7F, 2);
    // As a signed word this lies below the first value of each enumeration, so a check against the
    // upper end alone would miss it.
    const int32_t bad = -1;
    s->SetPosition(static_cast<Int64>(k.Offset));
    s->WriteBuffer(&bad, 4);
    s->SetPosition(0);
    TLazyTreeColumn* c = t->Header()->Columns()->Add();
    c->LoadFromStream(s.get(), 2);
    // Each pass damages one field but checks all four, since the record stores zero, the first
    // value, in the others.
    EXPECT_EQ(c->Style(), vsText) << k.What;
    EXPECT_EQ(c->Layout(), blGlyphLeft) << k.What;
    EXPECT_EQ(c->BiDiMode(), bdLeftToRight) << k.What;
    EXPECT_EQ(c->Alignment(), taLeftJustify) << k.What;
    EXPECT_EQ(c->Width(), 80) << k.What;
  }
}

TEST_F(LazyTreeColumns, ADamagedCollectionRecordRaisesAndLeavesUsableColumns) {
  TTestTree* t = NewTree();
  AddColumns(t, {40, 60, 30});
  t->Header()->Columns()->Items(0)->SetText(String(3, u'x'));
  TOwned<TMemoryStream> good(NewObject<TMemoryStream>());
  t->Header()->Columns()->SaveToStream(good.get());
  // An undamaged copy of the record; each case changes four bytes in a fresh copy of it.
  const TBytes bytes(static_cast<const uint8_t*>(good->Memory()),
                     static_cast<const uint8_t*>(good->Memory()) + good->Size());
  struct Case {
    const char* What;
    size_t Offset;
    int32_t Value;
  };
  // The record ends with three four-byte positions and one more word, so this steps back 16 bytes
  // to the first position.
  const size_t orderOffset = bytes.size() - 4 - 3 * 4;
  // With the stored order 0, 1, 2, the third case makes it 0, 0, 2 and the fourth 7, 1, 2. Neither
  // is a permutation.
  for (const Case& k : {Case{"text length beyond the stream", 4, 0x40000000}, Case{"negative text length", 4, -2},
                        Case{"repeated position", orderOffset + 4, 0}, Case{"position out of range", orderOffset, 7}}) {
    TBytes damaged = bytes;
    std::memcpy(damaged.data() + k.Offset, &k.Value, 4);
    TOwned<TBytesStream> s(NewObject<TBytesStream>(damaged));
    TLazyTreeColumns* cols = t->Header()->Columns();
    EXPECT_THROW(cols->LoadFromStream(s.get(), 6), EReadError) << k.What;
    // The load must end its update even when it raises, or the collection would stay locked for
    // later changes.
    EXPECT_EQ(cols->UpdateCount(), 0) << k.What;
    std::vector<TColumnIndex> order = cols->PositionToIndex();
    // However many columns the failed load left, their sorted indices must be 0, 1, 2 and so on,
    // without gaps or repeats. The same collection goes on to the next case.
    std::sort(order.begin(), order.end());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<TColumnIndex>(i)) << k.What;
    EXPECT_EQ(order.size(), static_cast<size_t>(cols->Count())) << k.What;
  }
}

TEST_F(LazyTreeColumns, TheFormPropertyColumnsKeepsTextsOrderAndWidths) {
  RegisterClass(TTestTree::StaticClass());
  TTestTree* a = NewTree();
  TLazyTreeColumns* cols = AddColumns(a, {40, 60, 30});
  // The last character lies outside Latin-1, so the text has to survive in the wide form checked
  // below.
  cols->Items(0)->SetText(u"Gr\u00F6\u00DFe \u4E2D");
  cols->Items(1)->SetHint(u"the unit");
  cols->Items(2)->SetPosition(0);
  cols->Items(1)->SetOptions(cols->Items(1)->Options() - coDraggable);
  a->Header()->SetMainColumn(2);
  const std::string text = TextOfForm(a);
  EXPECT_NE(text.find("Columns = <"), std::string::npos) << text;
  EXPECT_NE(text.find("WideText"), std::string::npos) << text;
  EXPECT_NE(text.find("WideHint"), std::string::npos) << text;
  // The columns are written once, as a property of the tree itself and not again under its header.
  EXPECT_EQ(text.find("Header.Columns"), std::string::npos) << text;
  // A fresh tree, so whatever it holds after reading came from the text.
  TOwned<TTestTree> b(NewObject<TTestTree>(static_cast<TComponent*>(nullptr)));
  ReadFormText(b.get(), text);
  TLazyTreeColumns* read = b->Header()->Columns();
  ASSERT_EQ(read->Count(), 3);
  EXPECT_TRUE(read->Equals(cols)) << text;
  EXPECT_EQ(read->PositionToIndex(), (TIndexArray{2, 0, 1}));
  // Column 2, 30 wide, was moved to the front, so column 0 starts behind it: the edges were
  // recomputed after loading.
  EXPECT_EQ(read->Items(0)->Left(), 30);
  EXPECT_EQ(read->Items(1)->Hint(), u"the unit");
  // The loading state must end with the read and not linger in the header.
  EXPECT_FALSE(b->Header()->States().Contains(hsLoading));
}

}  // namespace
}  // namespace tree_test
