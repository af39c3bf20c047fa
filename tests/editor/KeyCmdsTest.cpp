// The command vocabulary and the key-stroke table: look-ups, the default
// table, duplicate shortcuts, and the stream format with cut and hostile
// streams.
#include <gtest/gtest.h>

#include "editor/KeyCmds.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Menus.h"

using namespace editor;

namespace {

// Checks the command names and the key-stroke table, mostly through the bytes a table saves. Saved
// and Load wrap the stream calls, and two tables count as equal when their bytes are equal, which
// covers keys, shifts, commands and order at once. Bytes() can be longer than what was written, so
// the array is cut to the stream's size before any comparison.
TBytes Saved(const TSrcEditKeyStrokes* strokes) {
  TOwned<TBytesStream> out = MakeOwned<TBytesStream>();
  strokes->SaveToStream(out.get());
  TBytes bytes = out->Bytes();
  bytes.resize(static_cast<size_t>(out->Size()));
  return bytes;
}

void Load(TSrcEditKeyStrokes* strokes, const TBytes& bytes) {
  TOwned<TBytesStream> in = MakeOwned<TBytesStream>(bytes);
  strokes->LoadFromStream(in.get());
}

TOwned<TSrcEditKeyStrokes> Defaults() {
  TOwned<TSrcEditKeyStrokes> k = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  k->ResetDefaults();
  return k;
}

TEST(EditorCommandTest, NamesAndNumbers) {
  EXPECT_EQ(EditorCommandCount(), 101);
  String name;
  ASSERT_TRUE(EditorCommandValueToName(630, name));
  EXPECT_EQ(name, u"ecString");
  ASSERT_TRUE(EditorCommandValueToName(1001, name));
  EXPECT_EQ(name, u"ecUserFirst");
  EXPECT_FALSE(EditorCommandValueToName(999, name));
  // A number without a name is given back as its digits, so the text is not lost.
  EXPECT_EQ(EditorCommandToText(999), u"999");
  EXPECT_EQ(EditorCommandToText(ecSelGotoXY), u"ecSelGotoXY");
  Integer value = 0;
  ASSERT_TRUE(EditorCommandNameToValue(u"ecUndo", value));
  EXPECT_EQ(value, 601);
  EXPECT_FALSE(EditorCommandNameToValue(u"ecNoSuch", value));
  // Form files read and write commands by these names.
  TIntToIdent toIdent = FindIntToIdent(::TypeInfo<alias::TSrcEditorCommand>());
  ASSERT_NE(toIdent, nullptr);
  ASSERT_TRUE(toIdent(ecMatchBracket, name));
  EXPECT_EQ(name, u"ecMatchBracket");
}

TEST(KeyStrokesTest, DefaultTableBindsTheUsualKeys) {
  TOwned<TSrcEditKeyStrokes> k = Defaults();
  EXPECT_EQ(k->Count(), 82);
  // The Ctrl+7 row also checks that the marker commands are numbered in sequence from
  // ecGotoMarker0.
  struct TCase {
    Word Key;
    TShiftState Shift;
    TSrcEditorCommand Command;
  } cases[] = {
      {'Z', {ssCtrl}, 601},
      {'Z', {ssShift, ssCtrl}, ecRedo},
      {VK_BACK, {ssAlt}, ecUndo},
      {VK_DELETE, {ssShift}, ecCut},
      {VK_INSERT, {ssCtrl}, ecCopy},
      {VK_INSERT, {ssShift}, ecPaste},
      {'7', {ssCtrl}, ecGotoMarker0 + 7},
      {'0', {ssShift, ssCtrl}, ecSetMarker0},
  };
  for (const TCase& c : cases) {
    const int i = k->FindKeycode(c.Key, c.Shift);
    // A key that is not bound gives -1, so the test must stop before that is used as an index.
    ASSERT_GE(i, 0) << c.Key;
    EXPECT_EQ(k->Items(i)->Command(), c.Command) << c.Key;
  }
  EXPECT_EQ(k->FindKeycode('Q', {ssCtrl}), -1);
  EXPECT_EQ(k->FindShortcut(ShortCut('V', {ssCtrl})), k->FindKeycode('V', {ssCtrl}));
  EXPECT_EQ(k->FindCommand(ecMatchBracket), 81);
  EXPECT_EQ(k->Items(k->FindKeycode('Z', {ssCtrl}))->DisplayName(), u"ecUndo - Ctrl+Z");
}

TEST(KeyStrokesTest, SavesTheDefaultsInTheStreamFormatAndReadsThemBack) {
  const TBytes bytes = Saved(Defaults().get());
  // A 32-bit count and ten bytes for each stroke: 4 + 82 * 10 = 824.
  ASSERT_EQ(bytes.size(), 824u);
  // Low bytes come first: 0x52 is the count of 82. Then follow the first stroke's key, shift,
  // second key, second shift and command, two bytes each.
  const TBytes head = {0x52, 0, 0, 0, 0x26, 0, 0, 0, 0, 0, 0, 0, 3, 0};
  // The last stroke is B with shift bits 5, that is 1 for Shift and 4 for Ctrl, and command 0xFA,
  // or 250.
  const TBytes tail = {0x42, 0, 5, 0, 0, 0, 0, 0, 0xFA, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 10));
  TOwned<TSrcEditKeyStrokes> again = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  Load(again.get(), bytes);
  EXPECT_EQ(Saved(again.get()), bytes);
  EXPECT_EQ(again->Items(56)->Command(), ecUndo);
}

TEST(KeyStrokesTest, ACutOrHostileStreamLeavesTheTableAsItWas) {
  const TBytes whole = Saved(Defaults().get());
  // In the second case 81 records are whole and the last has seven of its ten bytes, so the table
  // may change only after everything has been read. The third case claims 2147483647 strokes with
  // three bytes behind the count.
  const TBytes cases[] = {
      TBytes(whole.begin(), whole.begin() + 2),    // not even a count
      TBytes(whole.begin(), whole.end() - 3),      // the last record cut
      {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3},           // a count far beyond the bytes
      {0xFF, 0xFF, 0xFF, 0xFF},                    // a negative count
  };
  for (const TBytes& bytes : cases) {
    TOwned<TSrcEditKeyStrokes> k = MakeOwned<TSrcEditKeyStrokes>(nullptr);
    // One stroke of its own tells a table left alone from one that was emptied.
    k->AddKey(ecCopy, 'K', {ssCtrl});
    const TBytes before = Saved(k.get());
    EXPECT_THROW(Load(k.get(), bytes), EReadError) << bytes.size();
    EXPECT_EQ(Saved(k.get()), before);
  }
}

TEST(KeyStrokesTest, ShiftBitsBeyondTheSevenStatesAreDropped) {
  TOwned<TSrcEditKeyStrokes> k = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  // Only the low seven bits of a shift word count. 0xFF84 keeps 0x04, which is Ctrl, and 0x8001
  // keeps 0x01, which is Shift. Saving then writes the reduced words.
  Load(k.get(), {1, 0, 0, 0, 'K', 0, 0x84, 0xFF, 0, 0, 0x01, 0x80, 0x59, 0x02});
  ASSERT_EQ(k->Count(), 1);
  EXPECT_EQ(k->Items(0)->Shift(), (TShiftState{ssCtrl}));
  EXPECT_EQ(k->Items(0)->Shift2(), (TShiftState{ssShift}));
  EXPECT_EQ(k->Items(0)->Command(), 601);
  const TBytes clean = {1, 0, 0, 0, 'K', 0, 0x04, 0, 0, 0, 0x01, 0, 0x59, 0x02};
  EXPECT_EQ(Saved(k.get()), clean);
}

TEST(KeyStrokesTest, ADuplicateShortcutRaisesAndKeepsTheKeys) {
  TOwned<TSrcEditKeyStrokes> k = Defaults();
  TSrcEditKeyStroke* paste = k->Items(k->FindKeycode('V', {ssCtrl}));
  try {
    paste->SetShortCut(ShortCut('C', {ssCtrl}));
    FAIL() << "no error";
  } catch (ESrcKeyError& e) {
    EXPECT_EQ(e.Message(), u"Shortcut already exists");
  }
  // The check comes before the change, so the refused stroke still has Ctrl+V.
  EXPECT_EQ(paste->Key(), 'V');
  EXPECT_EQ(paste->Shift(), (TShiftState{ssCtrl}));
  // Its own shortcut, a free one, and 0 go through.
  EXPECT_NO_THROW(paste->SetShortCut(ShortCut('V', {ssCtrl})));
  EXPECT_NO_THROW(paste->SetShortCut(ShortCut('Q', {ssCtrl})));
  EXPECT_EQ(paste->Key(), 'Q');
  // Zero clears the key and is not tested as a duplicate.
  paste->SetShortCut(0);
  EXPECT_EQ(paste->Key(), 0);
  // A second key makes another pair, which is no duplicate.
  TSrcEditKeyStroke* two = k->Add();
  two->SetShortCut(ShortCut('K', {ssCtrl}));
  EXPECT_NO_THROW(two->SetShortCut2(ShortCut('C', {ssCtrl})));
  TSrcEditKeyStroke* three = k->Add();
  // Without a first key this is no match for the stroke above. Giving it Ctrl+K would complete the
  // same pair, Ctrl+K then Ctrl+C, and that raises.
  three->SetShortCut2(ShortCut('C', {ssCtrl}));
  EXPECT_THROW(three->SetShortCut(ShortCut('K', {ssCtrl})), ESrcKeyError);
  // The earlier of the two added strokes is found, last but one in the table.
  EXPECT_EQ(k->FindKeycode2('K', {ssCtrl}, 'C', {ssCtrl}), k->Count() - 2);
}

TEST(KeyStrokesTest, AssignCopiesEveryStrokeInOrder) {
  TOwned<TSrcEditKeyStrokes> a = Defaults();
  TOwned<TSrcEditKeyStrokes> b = MakeOwned<TSrcEditKeyStrokes>(nullptr);
  // This stroke must vanish: Assign replaces the old content and does not add to it.
  b->AddKey(ecCopy, 'K', {ssCtrl});
  b->Assign(a.get());
  EXPECT_EQ(Saved(b.get()), Saved(a.get()));
}

}  // namespace
