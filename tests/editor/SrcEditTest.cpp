// The editor window: its defaults, the metrics it takes from its font and
// size, the system caret, pixels against positions, invalidation, the
// buffer's notifications and the command pipeline, on a form of the
// headless display.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "editor/TextDrawer.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

// Editors stand on a form at their default size of 200 by 150, which most of the expected numbers
// are worked out from: cells of 8 by 15 pixels, a gutter of 30 and text that starts at pixel 32.
class TSrcEditTest : public TControlFormTest {
 protected:
  TSrcEdit* NewEditor(TForm* form) {
    TSrcEdit* e = Add<TSrcEdit>(form);
    Pump();
    return e;
  }
  // Paints what is pending, so that the next update rectangle is the
  // editor's own doing.
  RECT PendingAfter(TSrcEdit* e, const std::function<void()>& action) {
    e->Update();
    action();
    RECT r{};
    // GetUpdateRect reports FALSE when nothing is waiting to be painted; the rectangle is then
    // emptied, so that a test reads zeros. The last argument keeps the call from erasing the
    // background.
    if (!GetUpdateRect(e->Handle(), &r, FALSE)) r = RECT{};
    return r;
  }
  // Thread 0 stands for the foreground thread. The rectangle is in client coordinates of the
  // window that has the caret, and the blinking flag is set only while the caret is visible, so a
  // hidden caret still reports its place.
  static RECT CaretRect(bool& shown) {
    GUITHREADINFO gui;
    EXPECT_TRUE(GetGUIThreadInfo(0, &gui));
    shown = (gui.flags & GUI_CARETBLINKING) != 0;
    return gui.rcCaret;
  }
};

TEST_F(TSrcEditTest, ANewEditorHasTheDefaults) {
  // Made without a parent, so the values are those of the constructor, before any form or window
  // can influence them.
  TOwned<TSrcEdit> e = MakeOwned<TSrcEdit>(nullptr);
  EXPECT_EQ(e->Width(), 200);
  EXPECT_EQ(e->Height(), 150);
  EXPECT_EQ(e->Font()->Name(), u"Courier New");
  EXPECT_EQ(e->Font()->Size(), 10);
  EXPECT_EQ(e->GutterWidth(), 30);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
  EXPECT_EQ(e->Lines()->Count(), 0);
  EXPECT_EQ(e->Text(), u"");
  EXPECT_EQ(SrcEditorOptionsValue(e->Options()), 0x026C0192u);
  EXPECT_EQ(e->RightEdge(), 80);
  EXPECT_EQ(e->RightEdgeColor(), 12632256);
  EXPECT_EQ(e->TabWidth(), 8);
  EXPECT_EQ(e->MaxScrollWidth(), 1024);
  EXPECT_EQ(e->Cursor(), crIBeam);
  // FindKeycode gives an index into the keystroke list, which Items turns into the entry for
  // Ctrl+Z.
  EXPECT_EQ(e->Keystrokes()->Items(e->Keystrokes()->FindKeycode('Z', {ssCtrl}))->Command(), ecUndo);
  EXPECT_NE(SrcEditClipboardFormat(), 0u);
}

TEST_F(TSrcEditTest, OnAFormTheWindowIsMeasuredInCells) {
  TSrcEdit* e = NewEditor(NewForm());
  EXPECT_EQ(e->CharWidth(), 8);
  EXPECT_EQ(e->LineHeight(), 15);
  // A sunken client edge of 2 and both scroll bars of 17.
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  EXPECT_EQ(e->ClientWidth(), 200 - 4 - 17);
  // The client width of 179 less the 32 pixels before the text leaves 147, or 18 whole cells of 8.
  // The height of 150 - 4 - 17 = 129 holds 8 whole rows of 15. Cells cut off by the edge are not
  // counted.
  EXPECT_EQ(e->CharsInWindow(), 18);
  EXPECT_EQ(e->LinesInWindow(), 8);
  e->SetBounds(0, 0, 300, 200);
  Pump();
  EXPECT_EQ(e->CharsInWindow(), (300 - 4 - 17 - 32) / 8);
  EXPECT_EQ(e->LinesInWindow(), (200 - 4 - 17) / 15);
  // Going back to the first size must give the first numbers again, so the counts follow a
  // shrinking window as well as a growing one.
  e->SetBounds(0, 0, 200, 150);
  Pump();
  EXPECT_EQ(e->CharsInWindow(), 18);
  EXPECT_EQ(e->LinesInWindow(), 8);
}

TEST_F(TSrcEditTest, PixelsAndPositions) {
  TSrcEdit* e = NewEditor(NewForm());
  for (int i = 0; i < 40; ++i) e->Lines()->Add(u"line");
  e->SetTopLine(5);
  // With row 5 on top, pixel 20 falls in the second row of 15, which is row 6. Rows outside the
  // window are reckoned the same way: -30 is two rows above the top, row 3.
  EXPECT_EQ(e->PixelsToRowColumn(3, 20), (TDisplayCoord{1, 6})) << "left of the text: column 1";
  EXPECT_EQ(e->PixelsToRowColumn(40, -30), (TDisplayCoord{2, 3}));
  EXPECT_EQ(e->PixelsToRowColumn(40, 0).Row, 5) << "the top row is TopLine";
  // The right half of a cell is nearer the next column.
  EXPECT_EQ(e->PixelsToNearestRowColumn(32 + 3, 0).Column, 1);
  EXPECT_EQ(e->PixelsToNearestRowColumn(32 + 5, 0).Column, 2);
  // Unlike PixelsToRowColumn, this one limits the row to the 8 in the window, 5 to 12.
  EXPECT_EQ(e->PixelsToNearestRowColumn(32, 10000).Row, 5 + 7) << "limited to the rows in the window";
  EXPECT_EQ(e->RowColumnToPixels(TDisplayCoord{3, 6}), (TPoint{32 + 16, 15}));
}

TEST_F(TSrcEditTest, InvalidatesWholeRowsRightOfTheGutter) {
  TSrcEdit* e = NewEditor(NewForm());
  for (int i = 0; i < 20; ++i) e->Lines()->Add(u"text");
  const LONG right = e->ClientWidth();
  // The lines may come in either order: 5 and 3 cover rows 3 to 5, pixels 30 to 75. The rectangle
  // starts at the gutter's edge, 30, and not at the text, 32, so that the two pixels between them
  // are repainted too.
  RECT r = PendingAfter(e, [&] { e->InvalidateLines(5, 3); });
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 2 * 15);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, 5 * 15);
  r = PendingAfter(e, [&] { e->InvalidateLines(0, 0); });
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 15);
  r = PendingAfter(e, [&] { e->InvalidateGutterLines(2, 2); });
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.top, 15);
}

TEST_F(TSrcEditTest, NothingIsInvalidatedWhileTheLinesChange) {
  TSrcEdit* e = NewEditor(NewForm());
  for (int i = 0; i < 20; ++i) e->Lines()->Add(u"text");
  e->Update();
  e->Lines()->BeginUpdate();
  e->Lines()->Put(3, u"changed");
  e->InvalidateLines(6, 6);
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(e->Handle(), &r, FALSE));
  EXPECT_GT(e->PendingInvalidRect().Height(), 0);
  e->Lines()->EndUpdate();
  ASSERT_TRUE(GetUpdateRect(e->Handle(), &r, FALSE));
  // The bounds are inequalities because one rectangle has to cover both rows and may be larger
  // than they are.
  EXPECT_LE(r.top, 3 * 15);
  EXPECT_GE(r.bottom, 6 * 15);
  EXPECT_EQ(e->PendingInvalidRect().Height(), 0);
}

TEST_F(TSrcEditTest, WideGlyphsTakeTheirCells) {
  TSrcEdit* e = NewEditor(NewForm());
  const String cjk = u"\u4E2D";
  // A filler character goes in front of each wide glyph, so that the expanded string has one
  // character per cell and its length can serve as the width.
  EXPECT_EQ(e->ExpandAtWideGlyphs(cjk), String(u"\uE000") + cjk);
  EXPECT_EQ(e->ExpandAtWideGlyphs(u"plain\ttext"), u"plain\ttext");
  e->Lines()->Add(cjk + u"x");
  EXPECT_EQ(e->Lines()->ExpandedStringLengths(0), 3);
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{2, 1}), (TDisplayCoord{3, 1}));
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{2, 1}), (TBufferCoord{1, 1})) << "inside the glyph: the glyph";
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{3, 1}), (TBufferCoord{2, 1}));
  // The two characters take three cells, so positions past the end stay one apart: cell 6 is
  // character 5.
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{6, 1}), (TBufferCoord{5, 1})) << "past the end one to one";
  // Tabs to the next stop.
  e->SetTabWidth(4);
  e->Lines()->Add(u"\tx");
  EXPECT_EQ(e->BufferToDisplayPos(TBufferCoord{2, 2}), (TDisplayCoord{5, 2}));
  // The tab fills cells 1 to 4, so cell 3 belongs to the tab itself, character 1, while the x
  // after it starts at cell 5.
  EXPECT_EQ(e->DisplayToBufferPos(TDisplayCoord{3, 2}), (TBufferCoord{1, 2}));
  // A long line of wide glyphs doubles its buffer, not 32 characters a time.
  String wide(100000, 0x4E2D);
  EXPECT_EQ(e->ExpandAtWideGlyphs(wide).size(), 200000u);
}

TEST_F(TSrcEditTest, AProportionalFontBecomesAFixedPitchCopy) {
  TSrcEdit* e = NewEditor(NewForm());
  TOwned<TFont> arial = MakeOwned<TFont>();
  arial->SetName(u"Arial");
  arial->SetSize(10);
  arial->SetColor(clRed);
  arial->SetStyle({fsItalic});
  // The name, colour and style are kept and only the pitch is forced to fixed. The cell is then
  // the same 8 by 15 as with the default font, which the column arithmetic depends on.
  e->SetFont(arial.get());
  EXPECT_EQ(e->Font()->Name(), u"Arial");
  EXPECT_EQ(e->Font()->Pitch(), fpFixed);
  EXPECT_EQ(e->Font()->Color(), clRed);
  EXPECT_EQ(e->Font()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(e->CharWidth(), 8);
  EXPECT_EQ(e->LineHeight(), 15);
}

TEST_F(TSrcEditTest, ExtraLineSpacingGrowsTheRowAndNeverTakesItToNothing) {
  TSrcEdit* e = NewEditor(NewForm());
  e->SetExtraLineSpacing(3);
  EXPECT_EQ(e->LineHeight(), 18);
  EXPECT_EQ(e->LinesInWindow(), (150 - 4 - 17) / 18);
  // 15 - 40 would be negative, so the height stops at 1. With rows one pixel high, pixel 5 is row
  // 6, even though the editor has no lines.
  e->SetExtraLineSpacing(-40);
  EXPECT_EQ(e->LineHeight(), 1);
  EXPECT_EQ(e->PixelsToRowColumn(40, 5).Row, 6);
}

TEST_F(TSrcEditTest, TheCaretTakesItsShapeWhenFocused) {
  TSrcEdit* e = NewEditor(NewForm());
  e->Lines()->Add(u"some text");
  e->SetFocus();
  Pump();
  bool shown = false;
  RECT r = CaretRect(shown);
  EXPECT_TRUE(shown);
  EXPECT_EQ(r.left, 32 - 1) << "a vertical line one pixel left of the cell";
  EXPECT_EQ(r.right - r.left, 2);
  EXPECT_EQ(r.bottom - r.top, 13);
  // No Pump follows: the caret must have its new shape as soon as the call returns. The block
  // fills the cell's width of 8 and starts at the cell itself, without the shift of one pixel.
  e->SetInsertMode(false);
  r = CaretRect(shown);
  EXPECT_EQ(r.left, 32);
  EXPECT_EQ(r.right - r.left, 8);
  EXPECT_EQ(r.bottom - r.top, 13);
  e->SetCaretXY(TBufferCoord{3, 1});
  r = CaretRect(shown);
  EXPECT_EQ(r.left, 32 + 16);
  // Focus gone, caret gone.
  TEdit* other = Add<TEdit>(e->Parent());
  other->SetFocus();
  Pump();
  GUITHREADINFO gui;
  GetGUIThreadInfo(0, &gui);
  EXPECT_NE(gui.hwndCaret, e->Handle());
}

TEST_F(TSrcEditTest, AlwaysShowCaretShowsItWithoutFocusAndTakesNoOtherCaret) {
  TSrcEdit* e = NewEditor(NewForm());
  TEdit* other = Add<TEdit>(e->Parent());
  other->SetFocus();
  Pump();
  // A thread has a single caret, so showing the editor's takes it from the other control.
  // Switching the option off destroys it and does not hand it back, which is why no window has one
  // afterwards.
  e->SetAlwaysShowCaret(true);
  GUITHREADINFO gui;
  GetGUIThreadInfo(0, &gui);
  EXPECT_EQ(gui.hwndCaret, e->Handle());
  EXPECT_TRUE(gui.flags & GUI_CARETBLINKING);
  e->SetAlwaysShowCaret(false);
  GetGUIThreadInfo(0, &gui);
  EXPECT_EQ(gui.hwndCaret, nullptr);
  // A caret of another window stays when the editor stops showing its own.
  CreateCaret(other->Handle(), nullptr, 1, 10);
  e->SetAlwaysShowCaret(true);
  // This second call takes the caret away while the editor still has the option on. Switching the
  // option off must then check whose caret it is before it destroys anything.
  CreateCaret(other->Handle(), nullptr, 1, 10);
  e->SetAlwaysShowCaret(false);
  GetGUIThreadInfo(0, &gui);
  EXPECT_EQ(gui.hwndCaret, other->Handle());
}

TEST_F(TSrcEditTest, ACaretUnderTheGutterIsHiddenAndNoCaretNeverShows) {
  TSrcEdit* e = NewEditor(NewForm());
  e->Lines()->Add(String(100, u'x'));
  e->SetFocus();
  Pump();
  // With column 3 leftmost, the caret at column 1 would stand 16 pixels left of the text start at
  // 32, which is inside the gutter.
  e->SetLeftChar(3);
  bool shown = true;
  CaretRect(shown);
  EXPECT_FALSE(shown) << "the caret at column 1 lies left of the text";
  e->SetLeftChar(1);
  CaretRect(shown);
  EXPECT_TRUE(shown);
  e->SetOptions(e->Options() + eoNoCaret);
  e->SetCaretXY(TBufferCoord{5, 1});
  bool after = true;
  const RECT r = CaretRect(after);
  EXPECT_FALSE(after);
  EXPECT_EQ(r.left, 32 + 4 * 8 - 1) << "still placed";
}

TEST_F(TSrcEditTest, TheGutterSizesItselfForItsNumbers) {
  TSrcEdit* e = NewEditor(NewForm());
  e->Gutter()->Font()->SetHeight(-11);
  e->Gutter()->SetShowLineNumbers(true);
  e->Gutter()->SetAutoSize(true);
  // The number column is four digits of 7 pixels wide even though the editor has no lines yet,
  // which makes 48 in all.
  EXPECT_EQ(e->GutterWidth(), 16 + 2 + 4 * 7 + 2);
  TOwned<TStringList> many = MakeOwned<TStringList>();
  for (int i = 0; i < 12345; ++i) many->Add(u"x");
  e->SetLines(many.get());
  // 12345 lines need a fifth digit, so the gutter grows by 7 to 55 and the text starts two pixels
  // later.
  EXPECT_EQ(e->GutterWidth(), 55);
  EXPECT_EQ(e->TextOffset(), 57);
  EXPECT_EQ(e->CharsInWindow(), (179 - 57) / 8);
}

// The ranges a bare scan of the editor's lines stores.
std::vector<intptr_t> BareRanges(TSrcEditStringList* lines) {
  // A lexer of its own, so that the scan neither uses nor disturbs the state of the one in the
  // editor.
  TOwned<TSrcPasLex> bare = MakeOwned<TSrcPasLex>(nullptr);
  // Reset once and not per line: each line has to begin in the state in which the line before
  // ended, or a comment open across lines would be lost.
  bare->ResetRange();
  std::vector<intptr_t> ranges;
  for (Integer i = 0; i < lines->Count(); ++i) {
    bare->SetLine(lines->LineRef(i), i);
    bare->NextToEol();
    // Read after the whole line has been scanned, so entry i is the state at the end of line i.
    // StoredRanges uses the same index, which lets the two be compared directly.
    ranges.push_back(bare->GetRange());
  }
  return ranges;
}

std::vector<intptr_t> StoredRanges(TSrcEditStringList* lines) {
  std::vector<intptr_t> ranges;
  for (Integer i = 0; i < lines->Count(); ++i) ranges.push_back(lines->Ranges(i));
  return ranges;
}

TEST_F(TSrcEditTest, LoadingScansEveryRangeAndAChangeRescansWhatItChanges) {
  TSrcEdit* e = NewEditor(NewForm());
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
  e->SetHighlighter(lex.get());
  e->Lines()->Add(u"old");
  // Moved away from the start first, so that the checks below show that SetText brings the caret
  // back.
  e->SetCaretXY(TBufferCoord{2, 1});
  e->SetText(u"unit A;\r\ninterface\r\n(* open\r\nstill *)\r\nimplementation\r\nbegin\r\nend.\r\n");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
  EXPECT_EQ(e->TopLine(), 1);
  EXPECT_EQ(e->LeftChar(), 1);
  EXPECT_EQ(StoredRanges(e->Lines()), BareRanges(e->Lines()));
  // Plain code changes its own line's range only: a rescan from it stops
  // there.
  e->Lines()->Put(0, u"unit B;");
  // The result is the line at which the scan stopped. It ends at the first line whose range comes
  // out as already stored.
  EXPECT_EQ(e->RescanRangesFrom(0), 0);
  // An open brace carries its comment to the end of the text.
  const std::vector<intptr_t> before = StoredRanges(e->Lines());
  // Nothing closes the brace, so every line from index 4 to the last ends in another state than
  // before, and the rescan has to run through them all.
  e->Lines()->Put(4, u"implementation { x");
  const std::vector<intptr_t> after = StoredRanges(e->Lines());
  EXPECT_EQ(after, BareRanges(e->Lines()));
  for (size_t i = 4; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << i;
  // Detached first, because the lexer is freed at the end of this scope while the editor lives on
  // with its form.
  e->SetHighlighter(nullptr);
}

TEST_F(TSrcEditTest, ModifiedFollowsTheUndoList) {
  TSrcEdit* e = NewEditor(NewForm());
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  // The entry is added to the list directly and no text changes, so Modified and OnChange can only
  // come from the list's own notification.
  e->UndoList()->AddChange(crInsert, TBufferCoord{1, 1}, TBufferCoord{2, 1}, u"a", smNormal);
  EXPECT_TRUE(e->Modified());
  EXPECT_TRUE(e->CanUndo());
  EXPECT_EQ(changes, 1);
  e->SetModified(false);
  EXPECT_FALSE(e->Modified());
  e->SetReadOnly(true);
  EXPECT_FALSE(e->CanUndo()) << "a read-only editor undoes nothing";
  // Cleared while still read-only. Once the editor is writable again, CanUndo can be false only
  // because the list is empty.
  e->ClearUndo();
  e->SetReadOnly(false);
  EXPECT_FALSE(e->CanUndo());
}

// Records each call as text: before or after, the command's number, and a plus sign when the data
// pointer given at registration came along. With Handle set it also claims the command.
class TCommandLog : public TObject {
 public:
  std::string Log;
  bool Handle = false;
  void Hook(TObject*, bool After, bool& Handled, Word& Command, Char&, void*, void* Data) {
    Log += (After ? "after:" : "before:") + std::to_string(Command) + (Data ? "+" : "") + " ";
    if (Handle) Handled = true;
  }
};

TEST_F(TSrcEditTest, CommandsPassTheEventsAndHookedHandlers) {
  TOwned<TSrcEdit> e = MakeOwned<TSrcEdit>(nullptr);
  TCommandLog log;
  int data = 0;
  e->RegisterCommandHandler(THookedCommandDelegate(&log, &TCommandLog::Hook), &data);
  // The second registration is ignored, as the log shows: each phase appears once, and the plus
  // sign tells that the first data pointer is still the one in use.
  e->RegisterCommandHandler(THookedCommandDelegate(&log, &TCommandLog::Hook), nullptr);  // once only
  std::vector<Word> processed;
  e->OnCommandProcessed = [&](TObject*, Word& c, Char&, void*) { processed.push_back(c); };
  e->CommandProcessor(ecUp, 0, nullptr);
  EXPECT_EQ(log.Log, "before:3+ after:3+ ");
  // A user command reaches the handlers and is not executed.
  log.Log.clear();
  e->CommandProcessor(ecUserFirst + 4, 0, nullptr);
  EXPECT_EQ(log.Log, "before:1005+ after:1005+ ");
  // A handler that handles a command stops it.
  log.Log.clear();
  log.Handle = true;
  e->CommandProcessor(ecDown, 0, nullptr);
  EXPECT_EQ(log.Log, "before:4+ ");
  // OnCommandProcessed is called for a handled command too, but with ecNone in place of the
  // command's number.
  EXPECT_EQ(processed.back(), ecNone);
  // An event that cancels stops the handlers too, and the end still hears.
  log.Log.clear();
  e->OnProcessCommand = [](TObject*, Word& c, Char&, void*) { c = ecNone; };
  e->CommandProcessor(ecLeft, 0, nullptr);
  EXPECT_EQ(log.Log, "");
  // One entry for each of the four commands so far: the executed one, the user command, the
  // handled one and the cancelled one.
  EXPECT_EQ(processed.size(), 4u);
  e->UnregisterCommandHandler(THookedCommandDelegate(&log, &TCommandLog::Hook));
  // Removed as well, because the cancelling event alone would keep the log empty and prove nothing
  // about the unregistering.
  e->OnProcessCommand = nullptr;
  e->CommandProcessor(ecLeft, 0, nullptr);
  EXPECT_EQ(log.Log, "");
}

TEST_F(TSrcEditTest, EditorsOfOneFontShareItsVariants) {
  TSrcEdit* a = NewEditor(NewForm());
  TSrcEdit* b = Add<TSrcEdit>(a->Parent());
  const TSrcSharedFontsInfo* info = a->TextDrawer()->FontStock()->SharedInfo();
  EXPECT_EQ(info, b->TextDrawer()->FontStock()->SharedInfo());
  const Integer refs = info->RefCount;
  // At least two, since others may hold the same font; the exact check is the drop by one when the
  // second editor goes. The first editor's share keeps the info alive, so reading it after the
  // free is valid.
  EXPECT_GE(refs, 2);
  FreeObject(b);
  EXPECT_EQ(info->RefCount, refs - 1);
  EXPECT_NE(a->TextDrawer()->FontStock()->FontHandle(), nullptr);
}

TEST_F(TSrcEditTest, BookmarksMoveWithTheirLines) {
  TSrcEdit* e = NewEditor(NewForm());
  for (int i = 0; i < 10; ++i) e->Lines()->Add(u"line");
  e->SetBookMark(3, 2, 5);
  Integer x = 0, y = 0;
  ASSERT_TRUE(e->GetBookMark(3, x, y));
  EXPECT_EQ(y, 5);
  e->MoveMarksForInsertedLines(4, 2);
  e->GetBookMark(3, x, y);
  EXPECT_EQ(y, 7);
  e->MoveMarksForDeletedLines(2, 10);
  e->GetBookMark(3, x, y);
  EXPECT_EQ(y, 2);
  e->SetBookMark(3, 1, 9);  // the number moves
  EXPECT_EQ(e->Marks()->Count(), 1);
  e->ClearBookMark(3);
  EXPECT_FALSE(e->IsBookmark(3));
  EXPECT_EQ(e->Marks()->Count(), 0);
}

TEST_F(TSrcEditTest, TheCaretIsClampedAndTheSelectionOrdered) {
  TSrcEdit* e = NewEditor(NewForm());
  e->Lines()->Add(u"abc");
  e->Lines()->Add(u"defgh");
  // With eoScrollPastEol the caret could stand beyond the text of a line. Without it, column 9 is
  // cut to 6, one past the five letters of the last line.
  e->SetOptions(e->Options() - eoScrollPastEol);
  e->SetCaretXY(TBufferCoord{9, 7});
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{6, 2})) << "the last line, one past its end";
  e->SetCaretXY(TBufferCoord{0, 0});
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
  // Begin is set behind the end on purpose; the getters return the two in text order, whichever
  // was set first.
  e->SetBlockBegin(TBufferCoord{3, 2});
  e->SetBlockEnd(TBufferCoord{2, 1});
  EXPECT_TRUE(e->SelAvail());
  EXPECT_EQ(e->BlockBegin(), (TBufferCoord{2, 1}));
  EXPECT_EQ(e->BlockEnd(), (TBufferCoord{3, 2}));
  e->SetBlockEnd(TBufferCoord{40, 2});
  EXPECT_EQ(e->BlockEnd(), (TBufferCoord{6, 2})) << "normal mode cuts to the line";
  // A caret move collapses the block onto it.
  e->SetCaretXY(TBufferCoord{2, 2});
  EXPECT_FALSE(e->SelAvail());
  EXPECT_EQ(e->BlockBegin(), e->CaretXY());
}

TEST_F(TSrcEditTest, StatusChangesWaitForThePaintLock) {
  TSrcEdit* e = NewEditor(NewForm());
  e->Lines()->Add(u"abcdef");
  std::vector<TSrcStatusChanges> told;
  e->OnStatusChange = [&](TObject*, TSrcStatusChanges c) { told.push_back(c); };
  e->IncreasePaintLock();
  e->SetCaretXY(TBufferCoord{4, 1});
  EXPECT_TRUE(told.empty());
  // Changes made under the lock are collected and told in a single call when the count returns to
  // zero. Only the column moved, so the set has scCaretX and scSelection but no scCaretY.
  e->DecreasePaintLock();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].Contains(scCaretX));
  EXPECT_TRUE(told[0].Contains(scSelection));
  EXPECT_FALSE(told[0].Contains(scCaretY));
  // A release without a matching lock fails the assertion and must leave the count at 0, not below
  // it.
  EXPECT_THROW(e->DecreasePaintLock(), EAssertionFailed);
  EXPECT_EQ(e->PaintLock(), 0);
}

TEST_F(TSrcEditTest, TheViewKeepsItsLimitsAndFollowsTheCaret) {
  TSrcEdit* e = NewEditor(NewForm());
  for (int i = 1; i <= 50; ++i) e->Lines()->Add(u"line " + IntToStr(i));
  e->SetTopLine(0);
  EXPECT_EQ(e->TopLine(), 1);
  e->SetTopLine(1000);
  EXPECT_EQ(e->TopLine(), 50 - 8 + 1) << "the last line at the bottom of the window";
  e->SetTopLine(1);
  e->SetCaretXY(TBufferCoord{1, 30});
  // The caret's line becomes the lowest of the 8 rows, 23 to 30. Centring instead puts half the
  // window above it and starts at 27.
  EXPECT_EQ(e->TopLine(), 30 - 7) << "scrolled just far enough";
  e->EnsureCursorPosVisibleEx(true, true);
  EXPECT_EQ(e->TopLine(), 30 - 4 + 1) << "centred";
  e->SetCaretXY(TBufferCoord{40, 30});
  // The same rule sideways: 18 columns fit, so column 40 is the last one shown when 23 is the
  // first.
  EXPECT_EQ(e->LeftChar(), 40 - 18 + 1);
  SCROLLINFO si{};
  // GetScrollInfo needs the structure's size filled in before the call.
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nMax, 50);
  EXPECT_EQ(si.nPage, 8u);
  EXPECT_EQ(si.nPos, e->TopLine());
}

TEST_F(TSrcEditTest, ALongFileScalesTheVerticalBarAndClearingResetsTheView) {
  TSrcEdit* e = NewEditor(NewForm());
  TOwned<TStringList> many = MakeOwned<TStringList>();
  for (int i = 0; i < 100000; ++i) many->Add(u"x");
  e->SetLines(many.get());
  e->SetTopLine(50000);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 32767);
  EXPECT_NEAR(si.nPos, 16383, 2);
  // Gives Clear an undo entry to drop; otherwise the last check would hold without it.
  e->UndoList()->AddChange(crInsert, TBufferCoord{1, 1}, TBufferCoord{2, 1}, u"x", smNormal);
  e->SetCaretXY(TBufferCoord{1, 60000});
  e->Clear();
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
  EXPECT_EQ(e->TopLine(), 1);
  EXPECT_FALSE(e->UndoList()->CanUndo());
}

TEST_F(TSrcEditTest, AFreedBookmarkImageListIsForgotten) {
  TSrcEdit* e = NewEditor(NewForm());
  // The list has no owner, so the test frees it itself while the options still refer to it. They
  // must then give null and not the freed list.
  TImageList* images = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  e->BookMarkOptions()->SetBookmarkImages(images);
  EXPECT_EQ(e->BookMarkOptions()->BookmarkImages(), images);
  FreeObject(images);
  EXPECT_EQ(e->BookMarkOptions()->BookmarkImages(), nullptr);
}

TEST_F(TSrcEditTest, ThePublishedPropertiesReadByName) {
  TOwned<TSrcEdit> e = MakeOwned<TSrcEdit>(nullptr);
  // The set is read as the names of its members joined by commas, in one string without brackets
  // or spaces.
  EXPECT_EQ(GetSetProp(e.get(), u"Options"),
            u"eoAutoIndent,eoDragDropEditing,eoEnhanceEndKey,eoGroupUndo,eoScrollPastEol,eoShowScrollHint,"
            u"eoSmartTabDelete,eoSmartTabs,eoTabsToSpaces");
  EXPECT_EQ(GetEnumProp(e.get(), u"OverwriteCaret"), u"ctBlock");
  EXPECT_EQ(GetEnumProp(e.get(), u"ScrollBars"), u"ssBoth");
  EXPECT_NE(GetPropInfo(e.get(), u"TabWidth"), nullptr);
}

// The editor as a person sees it at its default size: the gutter and one
// line of text.
TEST_F(TSrcEditTest, GalleryOfTheEmptyEditor) {
  TForm* f = NewForm(220, 170);
  TSrcEdit* e = NewEditor(f);
  e->SetBounds(10, 10, 200, 150);
  e->Lines()->Add(u"unit Sample;");
  Pump();
  EXPECT_EQ(Pixel(e, 5, 5), Rgb(clBtnFace));
  // The twelve characters end at pixel 32 + 96 = 128, so 170 is past the text yet still inside the
  // client width of 179.
  EXPECT_EQ(Pixel(e, 170, 5), Rgb(clWindow));  // right of the text
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(f->Handle(), UTF8ToString((dir / "editor_window_empty.png").string())));
}

}  // namespace
