/*
 * Holds the editor's table of command numbers and identifiers, and the key strokes that bind one
 * or two keys to a command. Both look-ups scan the same static table, and form streaming and
 * display text go through them. A stroke collection is filled by ResetDefaults, by copying another
 * collection or from a binary stream, and is then searched by command, by key codes or by packed
 * shortcut values. A stroke reaches back to its collection to refuse a shortcut pair that another
 * stroke already has.
 */
#include "editor/KeyCmds.h"

#include <array>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Menus.h"

namespace editor {

namespace {

// One row of the command table. Name points at a string literal, so nothing owns or frees it.
struct TCommandName {
  Integer Value;
  const char16_t* Name;
};

// In the order the look-ups go through it.
constexpr TCommandName EditorCommandStrs[] = {
    {0, u"ecNone"},
    {1, u"ecLeft"},
    {2, u"ecRight"},
    {3, u"ecUp"},
    {4, u"ecDown"},
    {5, u"ecWordLeft"},
    {6, u"ecWordRight"},
    {7, u"ecLineStart"},
    {8, u"ecLineEnd"},
    {9, u"ecPageUp"},
    {10, u"ecPageDown"},
    {11, u"ecPageLeft"},
    {12, u"ecPageRight"},
    {13, u"ecPageTop"},
    {14, u"ecPageBottom"},
    {15, u"ecEditorTop"},
    {16, u"ecEditorBottom"},
    {17, u"ecGotoXY"},
    {101, u"ecSelLeft"},
    {102, u"ecSelRight"},
    {103, u"ecSelUp"},
    {104, u"ecSelDown"},
    {105, u"ecSelWordLeft"},
    {106, u"ecSelWordRight"},
    {107, u"ecSelLineStart"},
    {108, u"ecSelLineEnd"},
    {109, u"ecSelPageUp"},
    {110, u"ecSelPageDown"},
    {111, u"ecSelPageLeft"},
    {112, u"ecSelPageRight"},
    {113, u"ecSelPageTop"},
    {114, u"ecSelPageBottom"},
    {115, u"ecSelEditorTop"},
    {116, u"ecSelEditorBottom"},
    {117, u"ecSelGotoXY"},
    {198, u"ecSelWord"},
    {199, u"ecSelectAll"},
    {501, u"ecDeleteLastChar"},
    {502, u"ecDeleteChar"},
    {503, u"ecDeleteWord"},
    {504, u"ecDeleteLastWord"},
    {505, u"ecDeleteBOL"},
    {506, u"ecDeleteEOL"},
    {507, u"ecDeleteLine"},
    {508, u"ecClearAll"},
    {509, u"ecLineBreak"},
    {510, u"ecInsertLine"},
    {511, u"ecChar"},
    {550, u"ecImeStr"},
    {601, u"ecUndo"},
    {602, u"ecRedo"},
    {603, u"ecCut"},
    {201, u"ecCopy"},
    {604, u"ecPaste"},
    {211, u"ecScrollUp"},
    {212, u"ecScrollDown"},
    {213, u"ecScrollLeft"},
    {214, u"ecScrollRight"},
    {221, u"ecInsertMode"},
    {222, u"ecOverwriteMode"},
    {223, u"ecToggleMode"},
    {610, u"ecBlockIndent"},
    {611, u"ecBlockUnindent"},
    {612, u"ecTab"},
    {613, u"ecShiftTab"},
    {250, u"ecMatchBracket"},
    {251, u"ecCommentBlock"},
    {231, u"ecNormalSelect"},
    {232, u"ecColumnSelect"},
    {233, u"ecLineSelect"},
    {650, u"ecAutoCompletion"},
    {1001, u"ecUserFirst"},
    {490, u"ecContextHelp"},
    {301, u"ecGotoMarker0"},
    {302, u"ecGotoMarker1"},
    {303, u"ecGotoMarker2"},
    {304, u"ecGotoMarker3"},
    {305, u"ecGotoMarker4"},
    {306, u"ecGotoMarker5"},
    {307, u"ecGotoMarker6"},
    {308, u"ecGotoMarker7"},
    {309, u"ecGotoMarker8"},
    {310, u"ecGotoMarker9"},
    {351, u"ecSetMarker0"},
    {352, u"ecSetMarker1"},
    {353, u"ecSetMarker2"},
    {354, u"ecSetMarker3"},
    {355, u"ecSetMarker4"},
    {356, u"ecSetMarker5"},
    {357, u"ecSetMarker6"},
    {358, u"ecSetMarker7"},
    {359, u"ecSetMarker8"},
    {360, u"ecSetMarker9"},
    {620, u"ecUpperCase"},
    {621, u"ecLowerCase"},
    {622, u"ecToggleCase"},
    {623, u"ecTitleCase"},
    {625, u"ecUpperCaseBlock"},
    {626, u"ecLowerCaseBlock"},
    {627, u"ecToggleCaseBlock"},
    {630, u"ecString"},
};

}  // namespace

// Taken from the array itself, so a new row is counted without a second place to update.
Integer EditorCommandCount() { return static_cast<Integer>(std::size(EditorCommandStrs)); }

// SameText ignores case, so "ECUNDO" gives 601 just as "ecUndo" does. Int is written only on a
// match; on false the caller's old value is still there.
bool EditorCommandNameToValue(const String& Ident, Integer& Int) {
  for (const TCommandName& c : EditorCommandStrs)
    if (SameText(Ident, c.Name)) {
      Int = c.Value;
      return true;
    }
  return false;
}

bool EditorCommandValueToName(Integer Int, String& Ident) {
  // A plain scan, because the rows are not sorted by number: 201 (ecCopy) stands between 603 and
  // 604, so a binary search would miss entries.
  for (const TCommandName& c : EditorCommandStrs)
    if (c.Value == Int) {
      Ident = c.Name;
      return true;
    }
  return false;
}

// For 601 this gives "ecUndo"; for a number without a row, such as 900, it gives the text "900",
// so the result is readable for any command.
String EditorCommandToText(TSrcEditorCommand Cmd) {
  String name;
  if (EditorCommandValueToName(Cmd, name)) return name;
  return IntToStr(static_cast<Integer>(Cmd));
}

// ---------------------------------------------------------------------------
// Key strokes

namespace {

// A shift state as the stream stores it: bit n for state n. Bits beyond the
// seven states mean nothing and are dropped on reading.
Word ShiftToWord(TShiftState S) {
  // States 0 and 2, for example, give 1 | 4 = 5. The cast back to Word is needed because the shift
  // and the or are done in a wider integer type.
  Word w = 0;
  for (int i = 0; i < TShiftState::Count; ++i)
    if (S.Contains(static_cast<TShiftStateItem>(i))) w = static_cast<Word>(w | (1u << i));
  return w;
}

// The reverse of ShiftToWord. The loop stops at the last known state, so a stored 0x0085 (bits 0,
// 2 and 7) yields states 0 and 2 only, and saving it again writes 5.
TShiftState WordToShift(Word W) {
  TShiftState s;
  for (int i = 0; i < TShiftState::Count; ++i)
    if (W & (1u << i)) s.Include(static_cast<TShiftStateItem>(i));
  return s;
}

// Five fields of two bytes each. LoadFromStream also uses it to check a count against the bytes
// left, so it must change together with the record's layout.
constexpr Integer KeyStrokeRecordSize = 10;

// The record in memory form. It is built field by field from bytes and never copied over the
// stream's buffer, so padding and the machine's byte order do not matter.
struct TKeyStrokeRecord {
  Word Key, Shift, Key2, Shift2, Command;
};

// ReadBuffer raises when fewer than ten bytes are left, so a caller gets a whole record or none.
TKeyStrokeRecord ReadRecord(TStream* AStream) {
  uint8_t b[KeyStrokeRecordSize];
  AStream->ReadBuffer(b, KeyStrokeRecordSize);
  // Low byte first: the bytes 5A 02 make 0x025A, which is 602 (ecRedo). SaveToStream splits its
  // fields the same way round.
  auto at = [&](int i) { return static_cast<Word>(b[i] | (b[i + 1] << 8)); };
  return {at(0), at(2), at(4), at(6), at(8)};
}

}  // namespace

// Null for a stroke that is in no collection, which the shortcut setters test for. The cast relies
// on strokes living only in a TSrcEditKeyStrokes.
TSrcEditKeyStrokes* TSrcEditKeyStroke::Strokes() const { return static_cast<TSrcEditKeyStrokes*>(Collection()); }

// Copies the fields straight, without the clash test of the shortcut setters, so a copy may hold
// the same keys as its source. A source of another class is left to the base class.
void TSrcEditKeyStroke::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSrcEditKeyStroke*>(Source)) {
    FCommand = src->FCommand;
    FKey = src->FKey;
    FKey2 = src->FKey2;
    FShift = src->FShift;
    FShift2 = src->FShift2;
    return;
  }
  inherited::Assign(Source);
}

// The second shortcut is added only when there is a second key, giving a text of the form "ecUndo
// - Ctrl+Z" for a one-key stroke.
String TSrcEditKeyStroke::GetDisplayName() {
  String s = EditorCommandToText(FCommand) + u" - " + ShortCutToText(ShortCut());
  if (FKey2 != 0) s += u" " + ShortCutToText(ShortCut2());
  return s;
}

// The leading :: picks the library function; without it the name would find this member instead.
Word TSrcEditKeyStroke::ShortCut() const { return ::ShortCut(FKey, FShift); }
Word TSrcEditKeyStroke::ShortCut2() const { return ::ShortCut(FKey2, FShift2); }

// The clash test is on the pair: the new first shortcut together with the second one in force now.
// Two strokes may therefore share a first shortcut as long as their second ones differ. Writing 0
// skips the test, so any number of strokes can be without keys.
void TSrcEditKeyStroke::SetShortCut(Word Value) {
  if (Value != 0 && Strokes()) {
    const int dup = Strokes()->FindShortcut2(Value, ShortCut2());
    // Finding this very stroke is no clash, which lets a stroke be given the shortcut it already
    // has. The throw comes before ShortCutToKey, so a refused value changes nothing.
    if (dup >= 0 && Strokes()->Items(dup) != this) throw ESrcKeyError(SSrcEditDuplicateShortCut);
  }
  ShortCutToKey(Value, FKey, FShift);
}

// The same test from the other side: the first shortcut as it stands with the new second one.
void TSrcEditKeyStroke::SetShortCut2(Word Value) {
  if (Value != 0 && Strokes()) {
    const int dup = Strokes()->FindShortcut2(ShortCut(), Value);
    if (dup >= 0 && Strokes()->Items(dup) != this) throw ESrcKeyError(SSrcEditDuplicateShortCut);
  }
  ShortCutToKey(Value, FKey2, FShift2);
}

// The record is read whole before a field is touched, so a stream that ends early leaves the
// stroke as it was. The keys are not checked against other strokes here.
void TSrcEditKeyStroke::LoadFromStream(TStream* AStream) {
  const TKeyStrokeRecord r = ReadRecord(AStream);
  FKey = r.Key;
  FShift = WordToShift(r.Shift);
  FKey2 = r.Key2;
  FShift2 = WordToShift(r.Shift2);
  FCommand = r.Command;
}

void TSrcEditKeyStroke::SaveToStream(TStream* AStream) const {
  // The order of this list is the file format; ReadRecord takes the fields back by the same
  // positions.
  const Word fields[] = {FKey, ShiftToWord(FShift), FKey2, ShiftToWord(FShift2), FCommand};
  uint8_t b[KeyStrokeRecordSize];
  for (int i = 0; i < 5; ++i) {
    b[2 * i] = static_cast<uint8_t>(fields[i]);
    b[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
  }
  AStream->WriteBuffer(b, KeyStrokeRecordSize);
}

// The base class gets the stroke's class, so that its Add creates TSrcEditKeyStroke items; the
// casts in Add and Items depend on that.
TSrcEditKeyStrokes::TSrcEditKeyStrokes(TPersistent* AOwner)
    : TCollection(TSrcEditKeyStroke::StaticClass()), FOwner(AOwner) {}

// Makes a one-key stroke: Key2 and Shift2 keep their initial 0 and empty set, which is what
// FindKeycode looks for.
void TSrcEditKeyStrokes::AddKey(TSrcEditorCommand ACmd, Word AKey, TShiftState AShift) {
  TSrcEditKeyStroke* item = Add();
  try {
    item->SetKey(AKey);
    item->SetShift(AShift);
    item->SetCommand(ACmd);
  } catch (...) {
    FreeObject(item);
    throw;
  }
}

void TSrcEditKeyStrokes::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSrcEditKeyStrokes*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  Clear();
  // Each stroke is copied into a new item of this collection, so the two tables share no strokes.
  // The order is kept, and with it which stroke the searches find first.
  for (int i = 0; i < src->Count(); ++i) Add()->Assign(src->Items(i));
}

// Gives the first stroke in table order when a command has several. With the defaults, ecCopy is
// found at index 31 (Ctrl+Insert), ahead of Ctrl+C.
int TSrcEditKeyStrokes::FindCommand(TSrcEditorCommand Cmd) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Command() == Cmd) return i;
  return -1;
}

int TSrcEditKeyStrokes::FindKeycode(Word Code, TShiftState SS) const {
  for (int i = 0; i < Count(); ++i) {
    const TSrcEditKeyStroke* k = Items(i);
    // Only one-key strokes count. A stroke that merely begins with this key has a second key and
    // is passed over; FindKeycode2 finds those.
    if (k->Key() == Code && k->Shift() == SS && k->Key2() == 0) return i;
  }
  return -1;
}

int TSrcEditKeyStrokes::FindKeycode2(Word Code1, TShiftState SS1, Word Code2, TShiftState SS2) const {
  for (int i = 0; i < Count(); ++i) {
    const TSrcEditKeyStroke* k = Items(i);
    if (k->Key() == Code1 && k->Shift() == SS1 && k->Key2() == Code2 && k->Shift2() == SS2) return i;
  }
  return -1;
}

// Looks at the first shortcut alone, so unlike FindKeycode it can return a two-key stroke.
int TSrcEditKeyStrokes::FindShortcut(Word SC) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ShortCut() == SC) return i;
  return -1;
}

int TSrcEditKeyStrokes::FindShortcut2(Word SC, Word SC2) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ShortCut() == SC && Items(i)->ShortCut2() == SC2) return i;
  return -1;
}

void TSrcEditKeyStrokes::LoadFromStream(TStream* AStream) {
  // Read whole into a table of our own first: a cut or hostile stream (form
  // data) must not leave half a table behind.
  int32_t count = 0;
  AStream->ReadBuffer(&count, sizeof count);
  // Position already stands behind the count, so this is what remains for the records.
  const Int64 left = AStream->Size() - AStream->Position();
  // Checked before memory is reserved, so a wild count cannot ask for a huge block. The product is
  // 64-bit: a count of 500,000,000 needs 5,000,000,000 bytes, which would overflow 32 bits. A
  // count of 3 needs at least 30 bytes left.
  if (count < 0 || Int64{count} * KeyStrokeRecordSize > left) throw EReadError(SReadError);
  std::vector<TKeyStrokeRecord> records;
  records.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) records.push_back(ReadRecord(AStream));
  // Reading is over at this point, so a read error can no longer strike once the old strokes are
  // cleared. The guard calls EndUpdate on an exception too, which keeps the pair balanced.
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  Clear();
  for (const TKeyStrokeRecord& r : records) {
    TSrcEditKeyStroke* k = Add();
    // The plain setters store the keys without a clash test, so a table with equal strokes loads
    // as it was saved.
    k->SetKey(r.Key);
    k->SetShift(WordToShift(r.Shift));
    k->SetKey2(r.Key2);
    k->SetShift2(WordToShift(r.Shift2));
    k->SetCommand(r.Command);
  }
}

// The layout LoadFromStream expects. The 82 default strokes take 4 + 82 * 10 = 824 bytes.
void TSrcEditKeyStrokes::SaveToStream(TStream* AStream) const {
  const int32_t count = Count();
  AStream->WriteBuffer(&count, sizeof count);
  for (int i = 0; i < Count(); ++i) Items(i)->SaveToStream(AStream);
}

// Replaces whatever the table holds. Row order matters where a command has several keys:
// FindCommand returns Alt+Backspace for ecUndo, since that row comes before Ctrl+Z.
void TSrcEditKeyStrokes::ResetDefaults() {
  const TShiftState none, shift{ssShift}, ctrl{ssCtrl}, alt{ssAlt}, shiftCtrl{ssShift, ssCtrl},
      shiftAlt{ssShift, ssAlt};
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  Clear();
  const struct {
    Word Key;
    TShiftState Shift;
    TSrcEditorCommand Command;
  } defaults[] = {
      {VK_UP, none, ecUp},
      {VK_UP, shift, ecSelUp},
      {VK_UP, ctrl, ecScrollUp},
      {VK_DOWN, none, ecDown},
      {VK_DOWN, shift, ecSelDown},
      {VK_DOWN, ctrl, ecScrollDown},
      {VK_LEFT, none, ecLeft},
      {VK_LEFT, shift, ecSelLeft},
      {VK_LEFT, ctrl, ecWordLeft},
      {VK_LEFT, shiftCtrl, ecSelWordLeft},
      {VK_RIGHT, none, ecRight},
      {VK_RIGHT, shift, ecSelRight},
      {VK_RIGHT, ctrl, ecWordRight},
      {VK_RIGHT, shiftCtrl, ecSelWordRight},
      {VK_NEXT, none, ecPageDown},
      {VK_NEXT, shift, ecSelPageDown},
      {VK_NEXT, ctrl, ecPageBottom},
      {VK_NEXT, shiftCtrl, ecSelPageBottom},
      {VK_PRIOR, none, ecPageUp},
      {VK_PRIOR, shift, ecSelPageUp},
      {VK_PRIOR, ctrl, ecPageTop},
      {VK_PRIOR, shiftCtrl, ecSelPageTop},
      {VK_HOME, none, ecLineStart},
      {VK_HOME, shift, ecSelLineStart},
      {VK_HOME, ctrl, ecEditorTop},
      {VK_HOME, shiftCtrl, ecSelEditorTop},
      {VK_END, none, ecLineEnd},
      {VK_END, shift, ecSelLineEnd},
      {VK_END, ctrl, ecEditorBottom},
      {VK_END, shiftCtrl, ecSelEditorBottom},
      {VK_INSERT, none, ecToggleMode},
      {VK_INSERT, ctrl, ecCopy},
      {VK_DELETE, shift, ecCut},
      {VK_INSERT, shift, ecPaste},
      {VK_DELETE, none, ecDeleteChar},
      {VK_BACK, none, ecDeleteLastChar},
      {VK_BACK, shift, ecDeleteLastChar},
      {VK_BACK, ctrl, ecDeleteLastWord},
      {VK_BACK, alt, ecUndo},
      {VK_BACK, shiftAlt, ecRedo},
      {VK_RETURN, none, ecLineBreak},
      {VK_RETURN, shift, ecLineBreak},
      {VK_TAB, none, ecTab},
      {VK_TAB, shift, ecShiftTab},
      {VK_F1, none, ecContextHelp},
      {'A', ctrl, ecSelectAll},
      {'C', ctrl, ecCopy},
      {'V', ctrl, ecPaste},
      {'X', ctrl, ecCut},
      {'I', shiftCtrl, ecBlockIndent},
      {'U', shiftCtrl, ecBlockUnindent},
      {'M', ctrl, ecLineBreak},
      {'N', ctrl, ecInsertLine},
      {'T', ctrl, ecDeleteWord},
      {'Y', ctrl, ecDeleteLine},
      {'Y', shiftCtrl, ecDeleteEOL},
      {'Z', ctrl, ecUndo},
      {'Z', shiftCtrl, ecRedo},
  };
  // These 58 rows, the 20 digit keys and the last 4 strokes make up the 82 defaults.
  for (const auto& d : defaults) AddKey(d.Command, d.Key, d.Shift);
  // Relies on the marker commands being numbered without gaps: digit 3 gives 301 + 3 = 304 on
  // Ctrl+3, and in the next loop 351 + 3 = 354 on Ctrl+Shift+3.
  for (Word digit = 0; digit <= 9; ++digit)
    AddKey(static_cast<TSrcEditorCommand>(ecGotoMarker0 + digit), static_cast<Word>('0' + digit), ctrl);
  for (Word digit = 0; digit <= 9; ++digit)
    AddKey(static_cast<TSrcEditorCommand>(ecSetMarker0 + digit), static_cast<Word>('0' + digit), shiftCtrl);
  AddKey(ecNormalSelect, 'N', shiftCtrl);
  AddKey(ecColumnSelect, 'C', shiftCtrl);
  AddKey(ecLineSelect, 'L', shiftCtrl);
  AddKey(ecMatchBracket, 'B', shiftCtrl);
}

// ---------------------------------------------------------------------------
// The unit

namespace {
// Adapters for RegisterIntegerConsts. They pass on the result of the look-up, so false tells the
// caller that the table has no such entry.
bool IdentToEditorCommand(const String& Ident, Integer& Value) { return EditorCommandNameToValue(Ident, Value); }
bool EditorCommandToIdent(Integer Value, String& Ident) { return EditorCommandValueToName(Value, Ident); }
}  // namespace

void RegisterKeyCmdsUnit() {
  // Registered for the alias type and not for Word, since TSrcEditorCommand is only another name
  // for Word and plain 16-bit properties must stay numbers.
  RegisterIntegerConsts(::TypeInfo<alias::TSrcEditorCommand>(), &IdentToEditorCommand, &EditorCommandToIdent);
}

void UnregisterKeyCmdsUnit() { UnregisterIntegerConsts(::TypeInfo<alias::TSrcEditorCommand>()); }

}  // namespace editor

QM_CLASS_INFO(editor::TSrcEditKeyStroke, "KeyCmds") {
  // The alias type ties this property to the identifiers registered in RegisterKeyCmdsUnit.
  d.Property<alias::TSrcEditorCommand>(u"Command", &TSrcEditKeyStroke::Command, &TSrcEditKeyStroke::SetCommand);
  // A shortcut equal to its default of 0 need not be stored, so a one-key stroke streams without
  // ShortCut2. Reading goes through the setters and so through their clash test.
  d.Property(u"ShortCut", &TSrcEditKeyStroke::ShortCut, &TSrcEditKeyStroke::SetShortCut).Default(0);
  d.Property(u"ShortCut2", &TSrcEditKeyStroke::ShortCut2, &TSrcEditKeyStroke::SetShortCut2).Default(0);
}

QM_CLASS_IMPL(editor::TSrcEditKeyStrokes)

QM_CLASS_IMPL(editor::ESrcKeyError)
