#pragma once
// The editor's text: TSrcEditStringList holds one record per line (the
// text without its break, the highlighter's range at the line's end and a
// cached display length; the line's object in a table beside them) and
// reports every change through six events. TSrcEditUndoList is the
// bounded stack of changes that undo and redo replay.

#include <deque>
#include <functional>
#include <vector>

#include "editor/MiscProcs.h"
#include "editor/Types.h"
#include "platform/rtl/Events.h"
#include "platform/rtl/StringLists.h"

namespace editor {

QM_EXCEPTION(ESrcEditStringList, ESrcError)

// The resource strings of the text buffer.
inline constexpr const char16_t* SSrcEditInvalidIndex = u"Invalid stringlist index %d";
inline constexpr const char16_t* SSrcEditCapacityBelowCount = u"Stringlist capacity cannot be smaller than count";

enum TSrcEditStringFlag : uint8_t { sfHasTabs, sfHasNoTabs, sfExpandedLengthUnknown };

}  // namespace editor

template <>
struct TSetTraits<editor::TSrcEditStringFlag> {
  static constexpr int Count = 3;
};

namespace editor {

using TSrcEditStringFlags = TSet<TSrcEditStringFlag>;

// The range slot of a line that no highlighter has scanned yet.
inline constexpr intptr_t NewLineRange = -1;

// One line. A file of short lines is held in these records and little
// else, so a record is the string and 8 bytes more: the range when it fits
// in 31 bits (every highlighter state here does), the flags as one bit
// beside it, and the display length. A wider range and the line's object
// live in the list's side table, which exists only once one is stored.
struct TSrcEditStringRec {
  // In fRange: the range is the side table's.
  static constexpr int32_t RangeInSideTable = -(1 << 30);
  static constexpr bool RangeFits(intptr_t Range) { return Range > RangeInSideTable && Range < (1 << 30); }

  String FString;
  int32_t fRange : 31 = static_cast<int32_t>(NewLineRange);
  // sfHasTabs; sfHasNoTabs is a known length without it, and
  // sfExpandedLengthUnknown a length of -1.
  uint32_t fHasTabs : 1 = 0;
  Integer fExpandedLength = -1;

  TSrcEditStringFlags Flags() const {
    TSrcEditStringFlags flags;
    if (fHasTabs) flags += sfHasTabs;
    if (fExpandedLength < 0) flags += sfExpandedLengthUnknown;
    else if (!fHasTabs) flags += sfHasNoTabs;
    return flags;
  }
};

// What a line holds beyond its record: its object (not owned) and a range
// too wide for the record.
struct TSrcEditLineExtra {
  TObject* Object = nullptr;
  intptr_t Range = NewLineRange;
};

// The line break a text is written with, and the one a loaded text used.
enum TSrcEditFileFormat : uint8_t { sffDos, sffUnix, sffMac, sffUnicode };

// The editor's wide-glyph expansion: a display string with filler cells in
// front of glyphs that take more than one cell.
using TExpandAtWideGlyphsFunc = std::function<String(const String& S)>;
using TStringListChangeEvent = std::function<void(TObject* Sender, Integer Index, Integer Count)>;

class TSrcEditStringList : public TStrings {
  QM_CLASS(TSrcEditStringList, TStrings)
 public:
  // Without a wide-glyph callback every character takes one cell.
  explicit TSrcEditStringList(TExpandAtWideGlyphsFunc AExpandAtWideGlyphsFunc);
  ~TSrcEditStringList() override;

  // Reads never fail: outside the list they give '', nil (for the object
  // and the range slot alike) and 0.
  String Get(Integer Index) const override;
  // The stored line without a copy, for the loops that read every line
  // (highlighting, painting); '' outside the list. Valid until the list
  // changes.
  const String& LineRef(Integer Index) const {
    return HasLine(Index) ? fList[static_cast<size_t>(Index)].FString : NoLine();
  }
  Integer GetCount() const final { return static_cast<Integer>(fList.size()); }
  // The count without the virtual call (GetCount is final), for the loops
  // over every line.
  Integer Count() const { return GetCount(); }
  TObject* GetObject(Integer Index) const override;
  intptr_t GetRange(Integer Index) const;
  intptr_t Ranges(Integer Index) const { return GetRange(Index); }
  // Index errors raise ESrcEditStringList "Invalid stringlist index %d" and
  // change nothing. Put at Count appends.
  void Put(Integer Index, const String& S) override;
  void PutObject(Integer Index, TObject* AObject) override;
  void PutRange(Integer Index, intptr_t ARange) {
    // With nobody listening (the common case, asked first), or inside an
    // update, the update pair around the store would fire nothing.
    if (HasLine(Index) && ((!OnChanging && !OnChange) || UpdateCount() > 0) && TSrcEditStringRec::RangeFits(ARange))
      fList[static_cast<size_t>(Index)].fRange = static_cast<int32_t>(ARange);
    else
      PutRangeInUpdate(Index, ARange);
  }
  void SetRanges(Integer Index, intptr_t ARange) { PutRange(Index, ARange); }

  Integer Add(const String& S) override;
  using TStrings::AddStrings;
  void AddStrings(TStrings* Strings) override;
  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void Exchange(Integer Index1, Integer Index2) override;
  // OnDeleted comes after the update pair has closed, and the pair is
  // opened only when lines follow the deleted ones.
  void DeleteLines(Integer Index, Integer NumLines);
  void InsertLines(Integer Index, Integer NumLines);
  // One OnInserted for the run, then an OnPutted for each line.
  void InsertStrings(Integer Index, TStrings* NewStrings);
  // NewText split at CR, LF and CR LF, as the plain string list splits it.
  void InsertText(Integer Index, const String& NewText);

  Integer GetCapacity() const override { return fCapacity; }
  // EListError "Stringlist capacity cannot be smaller than count" below Count.
  void SetCapacity(Integer NewCapacity) override;

  using TStrings::LoadFromStream;
  void LoadFromStream(TStream* Stream) override;
  using TStrings::SaveToStream;
  void SaveToStream(TStream* Stream, TEncoding* Encoding) override;

  // The line with its tabs expanded to runs of tab characters; its length
  // also counts the filler cells of wide glyphs. Both are cached per line.
  String GetExpandedString(Integer Index);
  String ExpandedStrings(Integer Index) { return GetExpandedString(Index); }
  Integer GetExpandedStringLength(Integer Index);
  Integer ExpandedStringLengths(Integer Index) { return GetExpandedStringLength(Index); }
  Integer LengthOfLongestLine();
  // The editor's font changed: every display length is computed anew.
  void FontChanged();

  bool AppendNewLineAtEOF() const { return fAppendNewLineAtEOF; }
  void SetAppendNewLineAtEOF(bool Value) { fAppendNewLineAtEOF = Value; }
  // Reads back the format a loaded text was found in; the line break that
  // Text and saving use changes only through SetFileFormat.
  TSrcEditFileFormat FileFormat() const { return fFileFormat; }
  void SetFileFormat(TSrcEditFileFormat Value);
  Integer TabWidth() const { return fTabWidth; }
  void SetTabWidth(Integer Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  TNotifyEvent OnCleared;
  TStringListChangeEvent OnDeleted;
  TStringListChangeEvent OnInserted;
  TStringListChangeEvent OnPutted;

 protected:
  String GetTextStr() const override;
  // Lines end at CR LF, CR, LF and U+2028; the text ends at its first NUL;
  // a final line break adds an empty last line.
  void SetTextStr(const String& Value) override;
  // Fires OnChanging and OnChange and nothing else; final, so that the
  // per-line range store may leave out an update pair that would do
  // nothing (the highlighter writes a range for every line it scans).
  void SetUpdateState(bool Updating) final;

 private:
  [[noreturn]] static void IndexError(Integer Index);
  static const String& NoLine();
  // Whether Index is that of a line: a negative one is beyond every size as
  // an unsigned number.
  bool HasLine(Integer Index) const { return static_cast<size_t>(Index) < fList.size(); }
  // PutRange's store inside its update pair, or of a wide range, or its
  // index error.
  void PutRangeInUpdate(Integer Index, intptr_t ARange);
  void StoreRange(Integer Index, intptr_t ARange);
  // The side table's entry of a line; the table is made, as long as the
  // list, when the first entry is asked for.
  TSrcEditLineExtra& Extra(Integer Index);
  // The side table follows the lines where it exists.
  void InsertExtras(Integer Index, Integer Count);
  void DeleteExtras(Integer Index, Integer Count);
  void ResizeStorage(Integer NewCapacity);
  void Grow();
  void InsertItem(Integer Index, const String& S);
  void AppendLine(const Char* Start, const Char* End);
  String ExpandString(Integer Index);
  void ResetExpandedLengths();

  std::vector<TSrcEditStringRec> fList;
  // Empty, or one entry a line.
  std::vector<TSrcEditLineExtra> FExtras;
  Integer fCapacity = 0;
  TSrcEditFileFormat fFileFormat = sffDos;
  bool fAppendNewLineAtEOF = false;
  TConvertTabsProc fConvertTabsProc;
  Integer fIndexOfLongestLine = -1;  // -1: to be found again
  Integer fTabWidth = 8;
  TExpandAtWideGlyphsFunc FExpandAtWideGlyphsFunc;
  bool FStreaming = false;
};

// ---------------------------------------------------------------------------
// Undo list

enum TSrcChangeReason : uint8_t {
  crInsert,
  crPaste,
  crDragDropInsert,
  crDeleteAfterCursor,
  crDelete,
  crLineBreak,
  crIndent,
  crUnindent,
  crSilentDelete,
  crSilentDeleteAfterCursor,
  crAutoCompleteBegin,
  crAutoCompleteEnd,
  crPasteBegin,
  crPasteEnd,
  crSpecial1Begin,
  crSpecial1End,
  crSpecial2Begin,
  crSpecial2End,
  crCaret,
  crSelection,
  crNothing,
  crGroupBreak,
  crDeleteAll,
  crWhiteSpaceAdd
};

// One change of the text, the caret or the selection; items with equal
// change numbers are undone as one step.
class TSrcEditUndoItem : public TPersistent {
  QM_CLASS(TSrcEditUndoItem, TPersistent)
 public:
  void Assign(TPersistent* Source) override;

  TSrcChangeReason ChangeReason() const { return fChangeReason; }
  TSrcSelectionMode ChangeSelMode() const { return fChangeSelMode; }
  TBufferCoord ChangeStartPos() const { return fChangeStartPos; }
  TBufferCoord ChangeEndPos() const { return fChangeEndPos; }
  const String& ChangeStr() const { return fChangeStr; }
  Integer ChangeNumber() const { return fChangeNumber; }

 private:
  friend class TSrcEditUndoList;
  TSrcChangeReason fChangeReason = crInsert;
  TSrcSelectionMode fChangeSelMode = smNormal;
  TBufferCoord fChangeStartPos;
  TBufferCoord fChangeEndPos;
  String fChangeStr;
  Integer fChangeNumber = 0;
};

// The change number after N: one more, from the top of the 32-bit range on
// to its bottom, and never 0 (which means "no block" and "empty list").
Integer NextUndoChangeNumber(Integer N);

// A bounded stack of owned undo items, the newest on top.
class TSrcEditUndoList : public TPersistent {
  QM_CLASS(TSrcEditUndoList, TPersistent)
 public:
  TSrcEditUndoList() = default;
  ~TSrcEditUndoList() override;
  TSrcEditUndoList(const TSrcEditUndoList&) = delete;
  TSrcEditUndoList& operator=(const TSrcEditUndoList&) = delete;

  // Copies the items and the state, but not the initial state or the event.
  void Assign(TPersistent* Source) override;

  // Records a change (nothing while locked). Outside a block each change
  // takes the next number; inside one, the block's.
  void AddChange(TSrcChangeReason AReason, const TBufferCoord& AStart, const TBufferCoord& AEnd,
                 const String& ChangeText, TSrcSelectionMode SelMode);
  void BeginBlock();
  // Only the outermost EndBlock closes the block; one without a block does nothing.
  void EndBlock();
  // One crGroupBreak on top, unless one is there already.
  void AddGroupBreak();
  TSrcEditUndoItem* PeekItem() const;
  // The newest item, now the caller's; nil when empty.
  TOwned<TSrcEditUndoItem> PopItem();
  // Takes the item (nil is ignored), keeps to the bound and tells
  // OnAddedUndo unless it is a group break.
  void PushItem(TOwned<TSrcEditUndoItem> Item);
  // Frees every item; numbers, blocks and the initial state stay.
  void Clear();
  void Lock() { ++fLockCount; }
  void Unlock();
  TSrcChangeReason LastChangeReason() const;

  // A bad index raises EListError "List index out of bounds (%d)".
  TSrcEditUndoItem* GetItems(Integer Index) const;
  TSrcEditUndoItem* Items(Integer Index) const { return GetItems(Index); }
  // Puts Item at Index and hands back the item that was there.
  TOwned<TSrcEditUndoItem> SetItems(Integer Index, TOwned<TSrcEditUndoItem> Item);
  void DeleteItem(Integer AIndex);
  Integer ItemCount() const { return static_cast<Integer>(fItems.size()); }
  bool CanUndo() const { return !fItems.empty(); }

  Integer BlockChangeNumber() const { return fBlockChangeNumber; }
  void SetBlockChangeNumber(Integer Value) { fBlockChangeNumber = Value; }
  Integer BlockCount() const { return fBlockCount; }
  bool FullUndoImpossible() const { return fFullUndoImposible; }
  Integer MaxUndoActions() const { return fMaxUndoActions; }
  // A negative bound is 0; a smaller one drops the oldest items at once.
  void SetMaxUndoActions(Integer Value);
  // Whether the newest item is the one that was marked as the unmodified
  // state (an empty list that was never marked otherwise counts as it).
  bool InitialState() const;
  void SetInitialState(bool Value);
  bool InsideRedo() const { return fInsideRedo; }
  void SetInsideRedo(bool Value) { fInsideRedo = Value; }

  TNotifyEvent OnAddedUndo;

 private:
  void EnsureMaxEntries();
  void CheckIndex(Integer Index) const;

  Integer fBlockChangeNumber = 0;
  Integer fBlockCount = 0;
  bool fFullUndoImposible = false;
  // A deque: at the bound each new item drops the oldest, which must not
  // move the whole list (a replace-all adds two items a match).
  std::deque<TOwned<TSrcEditUndoItem>> fItems;
  Integer fLockCount = 0;
  Integer fMaxUndoActions = 1024;
  Integer fNextChangeNumber = 1;
  Integer fInitialChangeNumber = 0;
  bool fInsideRedo = false;
};

}  // namespace editor
