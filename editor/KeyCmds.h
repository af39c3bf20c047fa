#pragma once
// The editor's command vocabulary and the table that binds keys to
// commands: a command is a 16-bit number, each editor owns a collection of
// key strokes (one or two keys with their shift states and a command),
// filled with the defaults at its construction. Commands stream as their
// identifiers ("ecUndo") in form files.

#include "editor/Types.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Controls.h"

namespace alias {
// Command properties stream as their identifiers.
struct TSrcEditorCommand : TTypeAlias<uint16_t> {};
QM_ALIAS_INFO(TSrcEditorCommand, "TSrcEditorCommand")
}  // namespace alias

namespace editor {

using TSrcEditorCommand = Word;


inline constexpr TSrcEditorCommand ecNone = 0, ecLeft = 1, ecRight = 2, ecUp = 3, ecDown = 4, ecWordLeft = 5,
                                   ecWordRight = 6, ecLineStart = 7, ecLineEnd = 8, ecPageUp = 9, ecPageDown = 10,
                                   ecPageLeft = 11, ecPageRight = 12, ecPageTop = 13, ecPageBottom = 14,
                                   ecEditorTop = 15, ecEditorBottom = 16, ecGotoXY = 17;
// The navigation commands' selecting twins.
inline constexpr TSrcEditorCommand ecSelection = 100;
inline constexpr TSrcEditorCommand ecSelLeft = 101, ecSelRight = 102, ecSelUp = 103, ecSelDown = 104,
                                   ecSelWordLeft = 105, ecSelWordRight = 106, ecSelLineStart = 107,
                                   ecSelLineEnd = 108, ecSelPageUp = 109, ecSelPageDown = 110, ecSelPageLeft = 111,
                                   ecSelPageRight = 112, ecSelPageTop = 113, ecSelPageBottom = 114,
                                   ecSelEditorTop = 115, ecSelEditorBottom = 116, ecSelGotoXY = 117,
                                   ecSelWord = 198, ecSelectAll = 199;
inline constexpr TSrcEditorCommand ecCopy = 201, ecScrollUp = 211, ecScrollDown = 212, ecScrollLeft = 213,
                                   ecScrollRight = 214, ecInsertMode = 221, ecOverwriteMode = 222,
                                   ecToggleMode = 223, ecNormalSelect = 231, ecColumnSelect = 232,
                                   ecLineSelect = 233, ecMatchBracket = 250, ecCommentBlock = 251;
inline constexpr TSrcEditorCommand ecGotoMarker0 = 301, ecGotoMarker9 = 310, ecSetMarker0 = 351,
                                   ecSetMarker9 = 360;
inline constexpr TSrcEditorCommand ecContextHelp = 490, ecDeleteLastChar = 501, ecDeleteChar = 502,
                                   ecDeleteWord = 503, ecDeleteLastWord = 504, ecDeleteBOL = 505,
                                   ecDeleteEOL = 506, ecDeleteLine = 507, ecClearAll = 508, ecLineBreak = 509,
                                   ecInsertLine = 510, ecChar = 511, ecImeStr = 550;
inline constexpr TSrcEditorCommand ecUndo = 601, ecRedo = 602, ecCut = 603, ecPaste = 604, ecBlockIndent = 610,
                                   ecBlockUnindent = 611, ecTab = 612, ecShiftTab = 613, ecUpperCase = 620,
                                   ecLowerCase = 621, ecToggleCase = 622, ecTitleCase = 623,
                                   ecUpperCaseBlock = 625, ecLowerCaseBlock = 626, ecToggleCaseBlock = 627,
                                   ecString = 630, ecAutoCompletion = 650, ecUserFirst = 1001;

// The command map's look-ups, first match in the map's order.
bool EditorCommandNameToValue(const String& Ident, Integer& Int);
bool EditorCommandValueToName(Integer Int, String& Ident);
// The identifier, or the number when the map has none.
String EditorCommandToText(TSrcEditorCommand Cmd);
// The command map's pairs, in their order (101 of them).
Integer EditorCommandCount();

QM_EXCEPTION(ESrcKeyError, ESrcError)
inline constexpr const char16_t* SSrcEditDuplicateShortCut = u"Shortcut already exists";

class TSrcEditKeyStrokes;

class TSrcEditKeyStroke : public TCollectionItem {
  QM_CLASS(TSrcEditKeyStroke, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;

  // The 10-byte record: Key, Shift, Key2, Shift2, Command, 16 bits each.
  void LoadFromStream(TStream* AStream);
  void SaveToStream(TStream* AStream) const;

  TSrcEditorCommand Command() const { return FCommand; }
  void SetCommand(TSrcEditorCommand Value) { FCommand = Value; }
  Word Key() const { return FKey; }
  void SetKey(Word Value) { FKey = Value; }
  Word Key2() const { return FKey2; }
  void SetKey2(Word Value) { FKey2 = Value; }
  TShiftState Shift() const { return FShift; }
  void SetShift(TShiftState Value) { FShift = Value; }
  TShiftState Shift2() const { return FShift2; }
  void SetShift2(TShiftState Value) { FShift2 = Value; }
  // Menu shortcut values. A write that would give this stroke the keys of
  // another one raises ESrcKeyError "Shortcut already exists" and keeps the
  // keys; 0 clears them.
  Word ShortCut() const;
  void SetShortCut(Word Value);
  Word ShortCut2() const;
  void SetShortCut2(Word Value);

 protected:
  String GetDisplayName() override;

 private:
  TSrcEditKeyStrokes* Strokes() const;
  Word FKey = 0;
  TShiftState FShift;
  Word FKey2 = 0;
  TShiftState FShift2;
  TSrcEditorCommand FCommand = ecNone;
};

class TSrcEditKeyStrokes : public TCollection {
  QM_CLASS(TSrcEditKeyStrokes, TCollection)
 public:
  // AOwner: borrowed, the collection's owner for name paths.
  explicit TSrcEditKeyStrokes(TPersistent* AOwner);
  TSrcEditKeyStroke* Add() { return static_cast<TSrcEditKeyStroke*>(TCollection::Add()); }
  // A new stroke; when its keys clash with another one's the stroke goes
  // again and the error passes on.
  void AddKey(TSrcEditorCommand ACmd, Word AKey, TShiftState AShift);
  void Assign(TPersistent* Source) override;
  TSrcEditKeyStroke* Items(int Index) const { return static_cast<TSrcEditKeyStroke*>(TCollection::Items(Index)); }

  // Indexes, -1 when none.
  int FindCommand(TSrcEditorCommand Cmd) const;
  int FindKeycode(Word Code, TShiftState SS) const;
  int FindKeycode2(Word Code1, TShiftState SS1, Word Code2, TShiftState SS2) const;
  int FindShortcut(Word SC) const;
  int FindShortcut2(Word SC, Word SC2) const;

  // The count (32 bits) and that many records. A stream that ends early, or
  // whose count is more than it holds, raises EReadError and leaves the
  // table as it was.
  void LoadFromStream(TStream* AStream);
  void SaveToStream(TStream* AStream) const;
  // The 82 default strokes.
  void ResetDefaults();

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;  // borrowed
};

void RegisterKeyCmdsUnit();
void UnregisterKeyCmdsUnit();

}  // namespace editor

