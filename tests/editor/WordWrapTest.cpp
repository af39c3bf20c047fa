// Word wrap: lines split into rows at word breaks, the conversions between
// buffer and display positions, and the offsets kept through buffer
// changes, in an editor ten characters wide.
#include <gtest/gtest.h>

#include "editor/SrcEdit.h"
#include "editor/WordWrap.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace editor;

namespace {

class TWordWrapTest : public TControlFormTest {
 protected:
  // An editor whose text area is Chars cells wide once word wrap has
  // taken the horizontal bar away.
  TSrcEdit* NewWrappingEditor(Integer Chars) {
    TForm* f = NewForm(Chars * 8 + 100, 300);
    TSrcEdit* e = Add<TSrcEdit>(f);
    e->SetBounds(0, 0, Chars * 8 + 32 + 17 + 4, 200);
    e->SetWordWrap(true);
    Pump();
    EXPECT_EQ(e->CharsInWindow(), Chars);
    return e;
  }
  static TSrcWordWrapPlugin* Plugin(TSrcEdit* e) { return dynamic_cast<TSrcWordWrapPlugin*>(e->WordWrapPlugin()); }
  static std::vector<Integer> Rows(TSrcEdit* e) {
    std::vector<Integer> rows;
    for (Integer r = 1; r <= e->WordWrapPlugin()->RowCount(); ++r) rows.push_back(e->WordWrapPlugin()->GetRowLength(r));
    return rows;
  }
};

TEST_F(TWordWrapTest, LinesSplitBeforeWordBreaks) {
  TSrcEdit* e = NewWrappingEditor(10);
  EXPECT_EQ(Plugin(e)->MinRowLength(), 7);
  struct TCase {
    String Line;
    std::vector<Integer> Rows;
  } cases[] = {
      {u"alpha beta gamma", {10, 6}},
      {String(25, u'q'), {10, 10, 5}},
      {u"", {0}},
      {u"exactly 10", {10}},
      // A break too near the row's start does not count: the row is cut.
      {u"ab cdefghijklmnop", {10, 7}},
  };
  for (const TCase& c : cases) {
    e->Lines()->Clear();
    e->Lines()->Add(c.Line);
    EXPECT_EQ(Rows(e), c.Rows) << c.Line.size();
  }
}

TEST_F(TWordWrapTest, AWideGlyphStaysWithItsFillerCells) {
  TSrcEdit* e = NewWrappingEditor(10);
  // 9 letters and an ideograph of two cells: the ideograph goes whole to
  // the next row.
  e->Lines()->Add(String(9, u'q') + u"\u4E2D");
  EXPECT_EQ(Rows(e), (std::vector<Integer>{9, 2}));
}

TEST_F(TWordWrapTest, PositionsConvertBothWays) {
  TSrcEdit* e = NewWrappingEditor(10);
  e->Lines()->Add(u"alpha beta gamma");
  e->Lines()->Add(u"next");
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{11, 1}), (TDisplayCoord{1, 2}));
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{10, 1}), (TDisplayCoord{10, 1}));
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{30, 1}), (TDisplayCoord{20, 2})) << "past the text: the last row";
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{2, 2}), (TDisplayCoord{2, 3}));
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{1, 5}), (TDisplayCoord{1, 6})) << "beyond the lines one row each";
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{50, 1}), (TBufferCoord{11, 1}));
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{50, 2}), (TBufferCoord{21, 1}));
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{3, 3}), (TBufferCoord{3, 2}));
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{4, 7}), (TBufferCoord{4, 6}));
  EXPECT_EQ(e->LineToRow(2), 3);
  EXPECT_EQ(e->RowToLine(2), 1);
  EXPECT_EQ(e->DisplayLineCount(), 3);
}

TEST_F(TWordWrapTest, BufferChangesKeepTheOffsets) {
  TSrcEdit* e = NewWrappingEditor(10);
  e->Lines()->Add(u"one");
  e->Lines()->Add(String(25, u'q'));
  e->Lines()->Add(u"three");
  EXPECT_EQ(Plugin(e)->LineOffsets(), (std::vector<Integer>{1, 4, 5}));
  TOwned<TStringList> two = MakeOwned<TStringList>();
  two->Add(u"alpha beta gamma");
  two->Add(u"x");
  e->Lines()->InsertStrings(1, two.get());
  EXPECT_EQ(Plugin(e)->LineOffsets(), (std::vector<Integer>{1, 3, 4, 7, 8}));
  EXPECT_EQ(Plugin(e)->LineCount(), 5);
  e->Lines()->Put(3, u"short");
  EXPECT_EQ(Plugin(e)->LineOffsets(), (std::vector<Integer>{1, 3, 4, 5, 6}));
  e->Lines()->Delete(1);
  EXPECT_EQ(Plugin(e)->LineOffsets(), (std::vector<Integer>{1, 2, 3, 4}));
  EXPECT_EQ(Rows(e), (std::vector<Integer>{3, 1, 5, 5}));
}

TEST_F(TWordWrapTest, AnotherWidthWrapsAgainAndTheSameKeepsTheRows) {
  TSrcEdit* e = NewWrappingEditor(10);
  e->Lines()->Add(String(25, u'q'));
  e->WordWrapPlugin()->DisplayChanged();
  EXPECT_EQ(Rows(e), (std::vector<Integer>{10, 10, 5}));
  e->SetBounds(0, 0, 20 * 8 + 32 + 17 + 4, 200);
  Pump();
  EXPECT_EQ(Rows(e), (std::vector<Integer>{20, 5}));
}

TEST_F(TWordWrapTest, BadInputRaises) {
  TSrcEdit* e = NewWrappingEditor(10);
  e->Lines()->Add(u"x");
  EXPECT_THROW(e->WordWrapPlugin()->GetRowLength(2), EListError);
  EXPECT_THROW(e->WordWrapPlugin()->GetRowLength(0), EListError);
  EXPECT_THROW(e->WordWrapPlugin()->BufferToDisplayPos(TBufferCoord{0, 1}), EAssertionFailed);
  EXPECT_THROW(e->WordWrapPlugin()->DisplayToBufferPos(TDisplayCoord{1, 0}), EAssertionFailed);
  EXPECT_THROW(e->WordWrapPlugin()->LinesInserted(5, 1), EAssertionFailed);
  try {
    MakeOwned<TSrcWordWrapPlugin>(nullptr);
    FAIL();
  } catch (Exception& ex) {
    EXPECT_EQ(ex.Message(), u"Owner of TSrcWordWrapPlugin must be a TCustomSrcEdit");
  }
}

// A file of one 10 MB line: it loads and wraps at 80 columns in one pass
// over the line, and the caret at its end needs no walk of the line.
TEST_F(TWordWrapTest, ALongLineWrapsIntoItsRows) {
  TSrcEdit* e = NewWrappingEditor(80);
  e->SetText(String(10 * 1024 * 1024, u'w'));
  EXPECT_EQ(e->WordWrapPlugin()->RowCount(), 131072);
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{10 * 1024 * 1024 + 1, 1}), (TDisplayCoord{81, 131072}));
}

}  // namespace
