// What the editor paints, read back as pixels of the headless display:
// highlighted tokens, line numbers, selections (splitting a token, on a
// special line), the active line, special characters, the right edge,
// marks in the gutter and word-wrapped rows; and a gallery picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinTestInput.h"

using namespace editor;

namespace {

// Paints an editor on the headless display and reads single pixels or colour counts back. X and Y
// turn display columns and rows into window pixels, and Ink, Count and Reddish measure one
// character cell with them. A test changes the editor, calls Repaint and only then reads, since
// older pixels would show the former state. Exact colours are expected for backgrounds and solid
// strokes, while smoothed glyph edges need looser checks.
class TSrcEditPaintTest : public TControlFormTest {
 protected:
  TSrcEdit* NewEditor(const String& text, int w = 300, int h = 200) {
    TForm* f = NewForm(w + 20, h + 20);
    TSrcEdit* e = Add<TSrcEdit>(f);
    e->SetBounds(0, 0, w, h);
    e->SetText(text);
    Pump();
    return e;
  }
  // Paints now what is pending.
  void Repaint(TSrcEdit* e) {
    // Marks the whole window, so that unchanged parts are painted again too; Update then paints at
    // once instead of waiting for the message loop.
    e->Invalidate();
    e->Update();
    Pump();
  }
  // The left x of a display column and the top y of a row in the window.
  static int X(TSrcEdit* e, int column) { return e->TextOffset() + (column - 1) * e->CharWidth(); }
  // The row at the top of the window is at 0, so the result stays right after scrolling.
  static int Y(TSrcEdit* e, int row) { return (row - e->TopLine()) * e->LineHeight(); }
  // The pixels of a cell that are not its background: the ink of a glyph.
  static int Ink(TSrcEdit* e, int column, int row, COLORREF background) {
    const TRect r{X(e, column), Y(e, row), X(e, column + 1), Y(e, row + 1)};
    // Counts every pixel that differs from the given colour, so a cell with another background,
    // such as a selected one, would count almost as a whole.
    return r.Width() * r.Height() - CountColor(e, r, background);
  }
  static int Reddish(TSrcEdit* e, int column, int row) {
    int n = 0;
    for (int y = Y(e, row); y < Y(e, row + 1); ++y)
      for (int x = X(e, column); x < X(e, column + 1); ++x) {
        const COLORREF c = Pixel(e, x, y);
        // Smoothing mixes the letter's red with the background, so a near red has to count as
        // well: (200, 80, 80) does, (255, 128, 128) does not.
        n += GetRValue(c) > 160 && GetGValue(c) < 120 && GetBValue(c) < 120;
      }
    return n;
  }
  static int Count(TSrcEdit* e, int column, int row, COLORREF color) {
    return CountColor(e, TRect{X(e, column), Y(e, row), X(e, column + 1), Y(e, row + 1)}, color);
  }
};

TEST_F(TSrcEditPaintTest, KeywordsTakeTheirAttributesColour) {
  TSrcEdit* e = NewEditor(u"begin x end");
  TSrcPasLex* lex = NewObject<TSrcPasLex>(e->Owner());
  lex->KeyAttri()->SetForeground(clNavy);
  lex->IdentifierAttri()->SetForeground(clRed);
  e->SetHighlighter(lex);
  Repaint(e);
  int navy = 0;
  // "begin" fills columns 1 to 5. Column 7 is the identifier, and column 10 is the middle letter
  // of "end".
  for (int c = 1; c <= 5; ++c) navy += Count(e, c, 1, Rgb(clNavy));
  EXPECT_GT(navy, 10);
  EXPECT_EQ(Count(e, 7, 1, Rgb(clNavy)), 0);
  EXPECT_GT(Reddish(e, 7, 1), 0);  // smoothed edges: near the colour
  EXPECT_GT(Count(e, 10, 1, Rgb(clNavy)), 0);
}

TEST_F(TSrcEditPaintTest, TheFirstLineNumberEndsFourPixelsInsideItsGutter) {
  TSrcEdit* e = NewEditor(u"a\nb");
  e->Gutter()->SetShowLineNumbers(true);
  Pump();
  ASSERT_EQ(e->GutterWidth(), 48);
  Repaint(e);
  const COLORREF gutter = Rgb(e->Gutter()->Color());
  // Start values outside the scanned range, so the first inked pixel replaces both. If nothing
  // were painted, left would stay 1000 and right -1.
  int right = -1, left = 1000;
  // Left of the border's two columns.
  for (int y = 0; y < e->LineHeight(); ++y)
    for (int x = 0; x < 46; ++x)
      if (Pixel(e, x, y) != gutter) {
        right = std::max(right, x);
        left = std::min(left, x);
      }
  // Four pixels in from the width of 48 asserted above.
  EXPECT_LT(right, 44);
  EXPECT_GE(left, 30);  // one digit, right-aligned
  e->Gutter()->SetRightOffset(6);
  Pump();
  Repaint(e);
  int moved = -1;
  for (int y = 0; y < e->LineHeight(); ++y)
    for (int x = 0; x < e->GutterWidth() - 2; ++x)
      if (Pixel(e, x, y) != gutter) moved = std::max(moved, x);
  // The number shifts with the gutter's right side less the larger offset, so the expected
  // distance is taken from the new width and not fixed.
  EXPECT_EQ(moved - right, e->GutterWidth() - 48 - 4);
}

TEST_F(TSrcEditPaintTest, ASelectionEndingInsideATokenSplitsIt) {
  TSrcEdit* e = NewEditor(u"procedure Run;");
  TSrcPasLex* lex = NewObject<TSrcPasLex>(e->Owner());
  e->SetHighlighter(lex);
  // The end column is not part of the selection: columns 2 to 4, "roc", are selected, while "p"
  // and the "e" in column 5 stay plain. All of them belong to the one token "procedure".
  e->SetCaretAndSelection({5, 1}, {2, 1}, {5, 1});
  Repaint(e);
  const COLORREF highlight = Rgb(clHighlight);
  EXPECT_EQ(highlight, RGB(51, 153, 255));
  // These samples sit at the top left of a cell, one pixel in, and need to be free of ink to show
  // the background.
  EXPECT_EQ(Pixel(e, X(e, 1) + 1, 1), Rgb(clWindow));
  EXPECT_EQ(Pixel(e, X(e, 2) + 1, 1), highlight);
  EXPECT_EQ(Pixel(e, X(e, 4) + 1, 1), highlight);
  EXPECT_EQ(Pixel(e, X(e, 5) + 1, 1), Rgb(clWindow));
  EXPECT_GT(Count(e, 3, 1, Rgb(clHighlightText)), 0);  // the selected letters
  EXPECT_EQ(Pixel(e, X(e, 30), 1), Rgb(clWindow));     // the rest of the row
}

TEST_F(TSrcEditPaintTest, ASpecialLineShowsItsSelectionInverted) {
  TSrcEdit* e = NewEditor(u"one\ntwo\nthree");
  e->OnSpecialLineColors = [](TObject*, Integer line, bool& special, TColor& fg, TColor& bg) {
    // Leaving special untouched keeps the usual colours for the other lines.
    if (line != 2) return;
    special = true;
    fg = clRed;
    bg = clYellow;
  };
  e->SetCaretAndSelection({3, 3}, {2, 1}, {3, 3});
  Repaint(e);
  EXPECT_EQ(Pixel(e, X(e, 2) + 1, Y(e, 1) + 1), Rgb(clHighlight));
  EXPECT_EQ(Pixel(e, X(e, 2) + 1, Y(e, 2) + 1), Rgb(clRed));  // the colours exchanged
  EXPECT_GT(Count(e, 2, 2, Rgb(clYellow)), 0);
  e->SetCaretXY({1, 1});
  Repaint(e);
  EXPECT_EQ(Pixel(e, X(e, 2) + 1, Y(e, 2) + 1), Rgb(clYellow));
}

TEST_F(TSrcEditPaintTest, TheActiveLineColourCoversItsWholeLine) {
  TSrcEdit* e = NewEditor(u"s := 'text'; { note }\ns := 'text';");
  TSrcPasLex* lex = NewObject<TSrcPasLex>(e->Owner());
  lex->StringAttri()->SetBackground(clYellow);
  lex->CommentAttri()->SetBackground(clLime);
  e->SetHighlighter(lex);
  e->SetActiveLineColor(clAqua);
  e->SetCaretXY({1, 1});
  Repaint(e);
  const TRect row1{X(e, 1), Y(e, 1), e->ClientWidth(), Y(e, 2)};
  // The string and the comment have backgrounds of their own, and neither may show through on the
  // active line.
  EXPECT_EQ(CountColor(e, row1, Rgb(clYellow)), 0);
  EXPECT_EQ(CountColor(e, row1, Rgb(clLime)), 0);
  // Column 7 lies inside the string; column 25, checked next, lies behind the text, which ends in
  // column 21.
  EXPECT_EQ(Pixel(e, X(e, 7), Y(e, 1)), Rgb(clAqua));
  EXPECT_EQ(Pixel(e, X(e, 25), Y(e, 1)), Rgb(clAqua));
  EXPECT_EQ(Pixel(e, X(e, 7), Y(e, 2)), Rgb(clYellow));  // another line keeps the attribute's
  EXPECT_EQ(Pixel(e, X(e, 25), Y(e, 2)), Rgb(clWindow));
}

TEST_F(TSrcEditPaintTest, SpecialCharactersShowSpacesTabsAndLineEnds) {
  TSrcEdit* e = NewEditor(u"a b\n\tx");
  e->SetTabWidth(4);
  const COLORREF white = Rgb(clWindow);
  Repaint(e);
  // First without the option, to show that the ink found later comes from the special characters.
  EXPECT_EQ(Ink(e, 2, 1, white), 0);
  EXPECT_EQ(Ink(e, 4, 1, white), 0);
  e->SetOptions(e->Options() + eoShowSpecialChars);
  Repaint(e);
  EXPECT_GT(Ink(e, 2, 1, white), 0);  // the space's dot
  EXPECT_GT(Ink(e, 4, 1, white), 0);  // the pilcrow after the line
  EXPECT_EQ(Ink(e, 5, 1, white), 0);
  // One arrow, centred in the tab's four cells.
  EXPECT_EQ(Ink(e, 1, 2, white), 0);
  // The arrow's centre falls between cells 2 and 3, so the two are added up and not checked one by
  // one.
  EXPECT_GT(Ink(e, 2, 2, white) + Ink(e, 3, 2, white), 0);
  EXPECT_EQ(Ink(e, 4, 2, white), 0);
  EXPECT_GT(Ink(e, 5, 2, white), 0);
}

TEST_F(TSrcEditPaintTest, TheRightEdgeIsALineUnlessItIsZero) {
  TSrcEdit* e = NewEditor(u"x");
  e->SetRightEdge(5);
  e->SetRightEdgeColor(clRed);
  Repaint(e);
  // An edge of 5 leaves room for five columns, so the line stands at the left side of column 6.
  const int edge = X(e, 6);
  // The text has one line, so the lower two samples show that the edge continues below it.
  for (int y : {1, Y(e, 2) + 3, e->ClientHeight() - 2}) EXPECT_EQ(Pixel(e, edge, y), Rgb(clRed)) << y;
  e->SetRightEdge(0);
  Repaint(e);
  EXPECT_EQ(CountColor(e, TRect{e->GutterWidth(), 0, e->ClientWidth(), e->ClientHeight()}, Rgb(clRed)), 0);
}

TEST_F(TSrcEditPaintTest, MarksOfOneLineStandSideBySideInTheirOrder) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  TImageList* images = NewObject<TImageList>(e->Owner());
  images->SetSize(10, 10);
  // The order sets the image indexes: 0 is lime for the plain mark, 1 is red for the bookmark.
  for (TColor c : {clLime, clRed}) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->SetSize(10, 10);
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(TRect{0, 0, 10, 10});
    images->Add(b.get(), nullptr);
  }
  e->BookMarkOptions()->SetBookmarkImages(images);
  TSrcEditMark* mark = NewObject<TSrcEditMark>(e);
  mark->SetLine(2);
  mark->SetImageIndex(0);
  mark->SetVisible(true);
  e->Marks()->Add(mark);
  e->SetBookMark(1, 1, 2);  // image 1
  const int y = Y(e, 2) + 3;
  for (bool first : {true, false}) {
    e->BookMarkOptions()->SetDrawBookmarksFirst(first);
    Repaint(e);
    // The marks are 12 pixels apart, at 2 and 14, and the option decides which of the two comes
    // first.
    const COLORREF atTwo = first ? Rgb(clRed) : Rgb(clLime), atFourteen = first ? Rgb(clLime) : Rgb(clRed);
    EXPECT_EQ(Pixel(e, 2, y), atTwo) << first;
    EXPECT_EQ(Pixel(e, 14, y), atFourteen) << first;
    // One pixel further left is still free, so the first image starts exactly at 2.
    EXPECT_NE(Pixel(e, 1, y), atTwo) << first;
  }
  Integer painted = 0, xOfLine2 = -1;
  e->OnGutterPaint = [&](TObject*, Integer line, Integer x, Integer) {
    ++painted;
    if (line == 2) xOfLine2 = x;
  };
  Repaint(e);
  EXPECT_EQ(painted, 2);
  // Two marks of 12 pixels each come before it, so a handler can draw its own next to them.
  EXPECT_EQ(xOfLine2, 24);
}

TEST_F(TSrcEditPaintTest, WrappedRowsShowTheWrapGlyphAndNoNumber) {
  TSrcEdit* e = NewEditor(String(80, u'w') + u"\nsecond");
  e->Gutter()->SetShowLineNumbers(true);
  e->SetWordWrap(true);
  Pump();
  // The long line must take at least three rows and the second line one, so that the loop below
  // has wrapped rows to check.
  ASSERT_GE(e->DisplayLineCount(), 4);
  std::vector<Integer> asked;
  e->OnGutterGetText = [&](TObject*, Integer line, String&) { asked.push_back(line); };
  Repaint(e);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 1), std::count(asked.begin(), asked.end(), 2));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 1) * 2, static_cast<std::ptrdiff_t>(asked.size()));
  const int rows = e->DisplayLineCount();
  const COLORREF gutter = Rgb(e->Gutter()->Color());
  auto gutterInk = [&](int row) {
    return e->LineHeight() * (e->GutterWidth() - 2) -
           CountColor(e, TRect{0, Y(e, row), e->GutterWidth() - 2, Y(e, row + 1)}, gutter);
  };
  for (int row = 2; row < rows; ++row) EXPECT_GT(gutterInk(row), 0) << row;
  // The left side of the glyph, counted back from the gutter's right. Everything before it has to
  // be plain gutter, which shows that no number is painted there.
  const int glyphX = e->GutterWidth() - e->Gutter()->RightOffset() - e->WordWrapGlyph()->Width() - 2;
  EXPECT_EQ(CountColor(e, TRect{0, Y(e, 2), glyphX, Y(e, 3)}, gutter), glyphX * e->LineHeight());
  EXPECT_GT(gutterInk(rows), 0);  // the second line's number
  // The text of every row is painted, the last row's too.
  EXPECT_GT(Ink(e, 1, rows, Rgb(clWindow)), 0);
}

TEST_F(TSrcEditPaintTest, AnEmptyBufferPaintsWithAndWithoutWordWrap) {
  TSrcEdit* e = NewEditor(u"");
  e->Gutter()->SetShowLineNumbers(true);
  for (bool wrap : {false, true}) {
    e->SetWordWrap(wrap);
    Repaint(e);
    EXPECT_TRUE(Boxes.empty()) << wrap << " " << (Boxes.empty() ? String() : Boxes[0]);
    // A point in the empty text area, to show that the background is painted though there is no
    // line.
    EXPECT_EQ(Pixel(e, X(e, 3), 3), Rgb(clWindow));
  }
}

TEST_F(TSrcEditPaintTest, WideGlyphsAndEveryKindOfLinePaintWithoutHarm) {
  TSrcEdit* e = NewEditor(u"\u4e2d\u6587 ab\n\t\t\u4e2d\nx");
  e->SetOptions(e->Options() + eoShowSpecialChars);
  e->SetSelectionMode(smColumn);
  e->SetCaretAndSelection({3, 3}, {2, 1}, {3, 3});
  Repaint(e);
  e->SetWordWrap(true);
  Repaint(e);
  // The glyph spreads over both cells, so ink in either one will do.
  EXPECT_GT(Ink(e, 1, 1, Rgb(clWindow)) + Ink(e, 2, 1, Rgb(clWindow)), 0);
  EXPECT_TRUE(Boxes.empty());
}

// The editor as a person sees it: the Pascal sample with line numbers, a
// selected uses entry and bookmark 1.
TEST_F(TSrcEditPaintTest, GalleryOfTheSampleSource) {
  // Without an owner nothing else frees the highlighter. It is needed before the editor exists,
  // because its sample is part of the editor's text.
  TSrcPasLex* lex = NewObject<TSrcPasLex>(static_cast<TComponent*>(nullptr));
  // A guard, so that a failed ASSERT, which leaves the test early, still frees the highlighter.
  TScopeExit freeLex([lex] { FreeObject(lex); });
  TSrcEdit* e = NewEditor(u"unit Sample;\r\n\r\nuses SysUtils, Classes;\r\n\r\n" + lex->GetSampleSource(), 640, 400);
  e->SetHighlighter(lex);
  e->Gutter()->SetShowLineNumbers(true);
  e->SetBookMark(1, 1, 3);
  e->SetSelStart(21);
  e->SetSelLength(8);
  Pump();
  ASSERT_EQ(e->SelText(), u"SysUtils");
  Repaint(e);
  EXPECT_EQ(Pixel(e, X(e, 6) + 1, Y(e, 3) + 1), Rgb(clHighlight));
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(e->Handle(), UTF8ToString((dir / "editor_sample_source.png").string())));
  // The editor lives on after the guard has freed the highlighter, so the link has to be cut
  // first.
  e->SetHighlighter(nullptr);
}

}  // namespace

namespace {

// Counts its paints and its destruction in integers owned by the test, so these must outlive the
// plugin. The test sees to that by freeing the editor before they go out of scope.
class TCountingPlugin : public TSrcEditPlugin {
 public:
  TCountingPlugin(TCustomSrcEdit* e, int* painted, int* freed) : TSrcEditPlugin(e), fPainted(painted), fFreed(freed) {}
  ~TCountingPlugin() override { ++*fFreed; }
  void AfterPaint(TCanvas* canvas, const TRect&, Integer first, Integer last) override {
    ++*fPainted;
    EXPECT_NE(canvas, nullptr);
    // The two line numbers form a range that is never reversed.
    EXPECT_LE(first, last);
  }

 private:
  int* fPainted;
  int* fFreed;
};

TEST_F(TSrcEditPaintTest, PluginsHearEveryPaintAndGoWithTheirEditor) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  int painted = 0, freed = 0;
  // The pointer is not kept, since this plugin is left for the editor to free.
  NewObject<TCountingPlugin>(e, &painted, &freed);
  TCountingPlugin* early = NewObject<TCountingPlugin>(e, &painted, &freed);
  Repaint(e);
  // A lower bound, since one Repaint may paint more than once; with two plugins even a single
  // paint gives 2.
  EXPECT_GE(painted, 2);
  FreeObject(early);  // takes itself out of the list
  EXPECT_EQ(freed, 1);
  painted = 0;
  Repaint(e);
  // Only one plugin is left, and painting must not touch the freed one.
  EXPECT_GE(painted, 1);
  FreeObject(e);
  // One was freed by hand and the other together with the editor; a second release of the first
  // would give 3.
  EXPECT_EQ(freed, 2);
}

TEST_F(TSrcEditPaintTest, ATenMegabyteLinePaintsAtItsStartAndItsEnd) {
  String line;
  // Reserves the target size once, so that the many short appends do not keep moving megabytes of
  // text.
  line.reserve(10u << 20);
  while (line.size() < (10u << 20)) line += u"x := y + 'text'; { note } ";
  TSrcEdit* e = NewEditor(u"");
  TSrcPasLex* lex = NewObject<TSrcPasLex>(e->Owner());
  e->SetHighlighter(lex);
  // Bounds the left column by the end of the line, which the check after SetLeftChar(MaxInt)
  // needs.
  e->SetOptions(e->Options() - eoScrollPastEol);
  e->Lines()->Add(line);
  Repaint(e);
  EXPECT_GT(Ink(e, 1, 1, Rgb(clWindow)), 0);
  // The largest integer also shows that the bound is found without overflow; the last character
  // then stands at the right of the window.
  e->SetLeftChar(MaxInt);
  EXPECT_EQ(e->LeftChar(), static_cast<Integer>(line.size()) - e->CharsInWindow() + 1);
  Repaint(e);
  const TRect row{e->GutterWidth() + 2, 0, e->ClientWidth(), e->LineHeight()};
  EXPECT_LT(CountColor(e, row, Rgb(clWindow)), row.Width() * row.Height());  // the line's end shows
  // Goes back to the start to show that painting the far end left nothing behind that spoils the
  // first columns.
  e->SetLeftChar(1);
  Repaint(e);
  EXPECT_GT(Ink(e, 1, 1, Rgb(clWindow)), 0);
}

}  // namespace
