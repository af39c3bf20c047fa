// Copy, cut and paste of the editor: the Unicode text and the private block
// with the selection mode, column blocks between editors, text from other
// programs, forged private blocks, read-only editors and undo.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/SrcEdit.h"
#include "editor/Unicode.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

class TSrcEditClipboardTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(600, 300);
  }
  TSrcEdit* NewEditor(const String& text, int left = 0) {
    TSrcEdit* e = Add<TSrcEdit>(Form);
    e->SetBounds(left, 0, 290, 300);
    e->SetText(text);
    Pump();
    return e;
  }
  static void SelectColumn(TSrcEdit* e, TBufferCoord from, TBufferCoord to) {
    e->SetSelectionMode(smColumn);
    e->SetCaretAndSelection(to, from, to);
  }
  // The private block as its bytes; empty when the clipboard has none.
  static std::vector<uint8_t> PrivateBlock() {
    std::vector<uint8_t> bytes;
    if (!OpenClipboard(nullptr)) return bytes;
    if (HANDLE h = GetClipboardData(SrcEditClipboardFormat())) {
      const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
      if (p) bytes.assign(p, p + GlobalSize(h));
      GlobalUnlock(h);
    }
    CloseClipboard();
    return bytes;
  }
  // What another program puts: Unicode text and, when given, a block in
  // the editor's format with any bytes.
  static void PutForeign(const String& text, const std::vector<uint8_t>* block = nullptr) {
    SetClipboardTextW(text);
    if (!block) return;
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, block->size());
    if (!block->empty()) {
      std::memcpy(GlobalLock(h), block->data(), block->size());
      GlobalUnlock(h);
    }
    SetClipboardData(SrcEditClipboardFormat(), h);
    CloseClipboard();
  }
  TForm* Form = nullptr;
};

TEST_F(TSrcEditClipboardTest, ACopyPutsTheTextAndTheModeByteBeforeTheAnsiText) {
  TSrcEdit* e = NewEditor(u"ab\ncd");
  SelectColumn(e, {1, 1}, {3, 1});
  e->CopyToClipboard();
  EXPECT_EQ(GetClipboardTextW(), u"ab");
  EXPECT_EQ(PrivateBlock(), (std::vector<uint8_t>{2, 'a', 'b', 0}));
  e->SetSelectionMode(smNormal);
  e->SetCaretAndSelection({2, 2}, {1, 1}, {2, 2});
  e->CopyToClipboard();
  EXPECT_EQ(GetClipboardTextW(), u"ab\r\nc");
  EXPECT_EQ(PrivateBlock(), (std::vector<uint8_t>{0, 'a', 'b', '\r', '\n', 'c', 0}));
  // Nothing selected, nothing copied.
  e->SetCaretXY({1, 1});
  e->CopyToClipboard();
  EXPECT_EQ(GetClipboardTextW(), u"ab\r\nc");
}

TEST_F(TSrcEditClipboardTest, AColumnBlockPastesAsAColumnInAnotherEditorAndForeignTextInItsMode) {
  TSrcEdit* from = NewEditor(u"abc\ndef");
  TSrcEdit* to = NewEditor(u"12\n34", 300);
  SelectColumn(from, {1, 1}, {3, 2});
  from->CopyToClipboard();
  to->SetCaretXY({2, 1});
  to->PasteFromClipboard();
  EXPECT_EQ(to->Text(), u"1ab2\r\n3de4");
  to->Undo();
  EXPECT_EQ(to->Text(), u"12\r\n34");
  // Text of another program, or a private block with no mode in it, pastes
  // in the editor's own mode.
  const std::vector<uint8_t> forged[] = {{}, {7, 'x', 0}, {255}};
  PutForeign(u"ab\r\nde");
  to->SetCaretXY({2, 1});
  to->PasteFromClipboard();
  EXPECT_EQ(to->Text(), u"1ab\r\nde2\r\n34");
  for (const auto& block : forged) {
    to->SetText(u"12\n34");
    PutForeign(u"ab\r\nde", &block);
    to->SetCaretXY({2, 1});
    to->PasteFromClipboard();
    EXPECT_EQ(to->Text(), u"1ab\r\nde2\r\n34") << block.size();
  }
}

TEST_F(TSrcEditClipboardTest, AColumnCopyIsPaddedEvenWhenTrailingBlanksAreTrimmed) {
  TSrcEdit* e = NewEditor(u"abcd\nx\nwxyz");
  e->SetOptions(e->Options() + eoTrimTrailingSpaces);
  SelectColumn(e, {2, 1}, {4, 3});
  e->CopyToClipboard();
  EXPECT_EQ(GetClipboardTextW(), u"bc\r\n  \r\nxy");
  EXPECT_TRUE(e->Options().Contains(eoTrimTrailingSpaces));
}

TEST_F(TSrcEditClipboardTest, CutMovesTheSelectionAndIsRefusedWhenReadOnly) {
  TSrcEdit* e = NewEditor(u"alpha beta");
  PutForeign(u"before");
  e->SetSelStart(0);
  e->SetSelLength(6);
  e->SetReadOnly(true);
  e->CutToClipboard();
  e->CommandProcessor(ecCut, 0, nullptr);
  EXPECT_EQ(GetClipboardTextW(), u"before");
  EXPECT_EQ(e->LineText(), u"alpha beta");
  e->SetReadOnly(false);
  e->CommandProcessor(ecCut, 0, nullptr);
  EXPECT_EQ(GetClipboardTextW(), u"alpha ");
  EXPECT_EQ(e->LineText(), u"beta");
  e->Undo();
  EXPECT_EQ(e->LineText(), u"alpha beta");
}

TEST_F(TSrcEditClipboardTest, AnEmptyTextPastesNothingAndItsUndoTakesNothingThatWasThere) {
  for (const TSrcSelectionMode mode : {smNormal, smLine, smColumn}) {
    for (const bool selected : {false, true}) {
      TSrcEdit* e = NewEditor(u"abcd\ncdef\ngh");
      // Another program's Unicode text that ends before its first character.
      ASSERT_TRUE(OpenClipboard(nullptr));
      EmptyClipboard();
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2);
      SetClipboardData(CF_UNICODETEXT, h);
      CloseClipboard();
      e->SetSelectionMode(mode);
      e->SetCaretAndSelection({4, 2}, selected ? TBufferCoord{2, 1} : TBufferCoord{4, 2}, {4, 2});
      e->PasteFromClipboard();
      if (!selected) EXPECT_EQ(e->Text(), u"abcd\r\ncdef\r\ngh") << mode;
      e->Undo();
      EXPECT_EQ(e->Text(), u"abcd\r\ncdef\r\ngh") << mode << selected;
      EXPECT_FALSE(e->UndoList()->CanUndo()) << mode << selected;
    }
  }
}

TEST_F(TSrcEditClipboardTest, UndoOfAPasteTakesOnlyWhatThePasteAdded) {
  // A paste in virtual space pads the line up to the caret: undo takes the
  // fill with the text.
  TSrcEdit* e = NewEditor(u"ab\ncd");
  PutForeign(u"xy");
  e->SetCaretXY({6, 1});
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"ab   xy\r\ncd");
  e->Undo();
  EXPECT_EQ(e->Text(), u"ab\r\ncd");
  // A column block pasted over a selection of whole lines: undo takes the
  // block's piece, not the line it went into.
  TSrcEdit* from = NewEditor(u"pq", 300);
  SelectColumn(from, {1, 1}, {2, 1});
  from->CopyToClipboard();
  e->SetSelectionMode(smLine);
  e->SetCaretAndSelection({2, 1}, {1, 1}, {2, 1});
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"pcd");
  e->Undo();
  EXPECT_EQ(e->Text(), u"ab\r\ncd");
  // A column block that reaches past the last line: undo takes every line
  // it added.
  from->SetText(u"1\n2\n3\n4");
  SelectColumn(from, {1, 1}, {2, 4});
  from->CopyToClipboard();
  e->SetSelectionMode(smNormal);
  e->SetCaretXY({1, 2});
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"ab\r\n1cd\r\n2\r\n3\r\n4");
  e->Undo();
  EXPECT_EQ(e->Text(), u"ab\r\ncd");
  // A column block over lines shorter than its column: undo takes the
  // blanks that pad them with the pieces.
  e->SetText(u"abcd\nab\n\nabcd");
  e->SetCaretXY({4, 1});
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"abc1d\r\nab 2\r\n   3\r\nabc4d");
  e->Undo();
  EXPECT_EQ(e->Text(), u"abcd\r\nab\r\n\r\nabcd");
  e->Redo();
  EXPECT_EQ(e->Text(), u"abc1d\r\nab 2\r\n   3\r\nabc4d");
  // An empty line of a line block pasted into an editor in normal mode:
  // undo takes the line.
  const std::vector<uint8_t> lineMode{1};
  PutForeign(u"\r\n", &lineMode);
  e->SetText(u"ab\ncd");
  e->SetCaretXY({1, 1});
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"\r\nab\r\ncd");
  e->Undo();
  EXPECT_EQ(e->Text(), u"ab\r\ncd");
  // Text pasted over a column block whose first row it leaves short: the
  // fill up to the caret is judged on that row, and undo takes it.
  const std::vector<uint8_t> normalMode{0};
  PutForeign(u"X", &normalMode);
  e->SetText(u"abcdefg\nab");
  SelectColumn(e, {7, 1}, {3, 2});
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), u"abg   X\r\nab");
  e->Undo();
  EXPECT_EQ(e->Text(), u"abcdefg\r\nab");
}

// In overwrite mode whole lines pasted write over the lines below the
// caret's, up to the last one, which they go before: undo gives back what
// they wrote over, redo writes over it again, and undo of deleted lines
// inserts them whatever the mode.
TEST_F(TSrcEditClipboardTest, LinesPastedInOverwriteModeAreUndoneToTheLinesTheyWroteOver) {
  const std::vector<uint8_t> lineMode{1};
  const struct {
    const char16_t* text;
    const char16_t* pasted;
    TBufferCoord caret;
    const char16_t* expected;
  } cases[] = {
      {u"a\nb\nc\nd", u"X\r\nY\r\n", {1, 2}, u"a\r\nX\r\nY\r\nd"},
      {u"a\nb\nc", u"X\r\nY\r\nZ\r\n", {1, 2}, u"a\r\nX\r\nY\r\nZ\r\nc"},
      {u"a\nb\nc", u"X\r\nY", {2, 1}, u"X\r\nYb\r\nc"},
  };
  for (const auto& c : cases) {
    TSrcEdit* e = NewEditor(c.text);
    const String before = e->Text();
    e->SetInsertMode(false);
    PutForeign(c.pasted, &lineMode);
    e->SetCaretXY(c.caret);
    e->PasteFromClipboard();
    EXPECT_EQ(e->Text(), c.expected) << String(c.pasted);
    e->Undo();
    EXPECT_EQ(e->Text(), before) << String(c.pasted);
    e->Redo();
    EXPECT_EQ(e->Text(), c.expected) << String(c.pasted);
    e->Undo();
    EXPECT_EQ(e->Text(), before) << String(c.pasted);
  }
  TSrcEdit* e = NewEditor(u"a\nb\nc\nd");
  e->SetSelectionMode(smLine);
  e->SetCaretAndSelection({1, 2}, {1, 1}, {1, 2});
  e->CommandProcessor(ecDeleteChar, 0, nullptr);
  EXPECT_EQ(e->Text(), u"c\r\nd");
  e->SetInsertMode(false);
  e->Undo();
  EXPECT_EQ(e->Text(), u"a\r\nb\r\nc\r\nd");
}

TEST_F(TSrcEditClipboardTest, KeysCopyAndPasteAndOneUndoRemovesAPaste) {
  TSrcEdit* e = NewEditor(u"one two\nthree");
  e->SetFocus();
  Pump();
  e->SetSelStart(0);
  e->SetSelLength(3);
  TestPressKey('C', TestCtrl);
  Pump();
  EXPECT_EQ(GetClipboardTextW(), u"one");
  EXPECT_EQ(e->LineText(), u"one two");
  e->SetCaretXY({1, 2});
  TestPressKey('V', TestCtrl);
  TestPressKey('V', TestCtrl);
  Pump();
  EXPECT_EQ(e->Text(), u"one two\r\noneonethree");
  e->Undo();
  EXPECT_EQ(e->Text(), u"one two\r\nonethree");
  // The window messages of other programs do the same.
  SendMessage(e->Handle(), WM_UNDO, 0, 0);
  EXPECT_EQ(e->Text(), u"one two\r\nthree");
  SendMessage(e->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(e->Text(), u"one two\r\nonethree");
}

}  // namespace
