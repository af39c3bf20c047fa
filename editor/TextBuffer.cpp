/*
 * Holds the editor's text as a list of line records and its undo history as a list of change
 * items. A record keeps the string with a cached expanded length, a tab flag and a highlighter
 * range, while objects and ranges too wide for the record go to a side table made on first need.
 * Changes to lines run mostly inside an update pair, mark the longest line as stale and tell
 * listeners which lines were touched. Loading counts the lines first, reserves the records and
 * then splits the text. The undo list groups changes by a shared number and compares the last
 * number with a remembered one to recognise the initial state.
 */
#include "editor/TextBuffer.h"

#include <climits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/rtl/Format.h"

namespace editor {

namespace {

// BeginUpdate now, EndUpdate on every way out.
struct TUpdateScope {
  explicit TUpdateScope(TStrings* s) : List(s) { List->BeginUpdate(); }
  ~TUpdateScope() { List->EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;
  TStrings* List;
};

constexpr Char LineSeparator = 0x2028;

// The first CR, LF, U+2028 or NUL at or after p, or end: every loaded file
// goes through this scan, eight characters at a time where it can.
const Char* FindBreak(const Char* p, const Char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), nul = _mm_setzero_si128(),
                sep = _mm_set1_epi16(static_cast<short>(LineSeparator));
  // Full blocks of eight are loaded, so nothing past end is read; the plain loop below takes the
  // remainder.
  while (end - p >= 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)),
                               _mm_or_si128(_mm_cmpeq_epi16(v, nul), _mm_cmpeq_epi16(v, sep)));
    int mask = _mm_movemask_epi8(hit);
    // The byte mask has two bits a character: a hit in the third character sets bits 4 and 5, and
    // 4 / 2 gives offset 2.
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    p += 8;
  }
#endif
  for (; p < end; ++p)
    if (*p == u'\r' || *p == u'\n' || *p == 0 || *p == LineSeparator) return p;
  return p;
}

// Whether c, coming after Prev, starts a line break rather than going on
// with the break Prev is in: a break is U+2028, CR or LF, then a CR after
// U+2028, then an LF after either.
constexpr bool StartsBreak(Char Prev, Char c) {
  // CR LF thus counts once, at the CR, while LF CR counts twice, because a CR goes on only from
  // U+2028.
  if (c == u'\r') return Prev != LineSeparator;
  if (c == u'\n') return Prev != LineSeparator && Prev != u'\r';
  return c == LineSeparator;
}

// The number of lines SetTextStr makes of [p, end), without making them:
// one a break, one more for text after the last break, or for a final
// break unless AppendNewLineAtEOF; the text ends at its first NUL. Eight
// characters at a time where it can, since every load runs this first.
size_t CountLines(const Char* p, const Char* end, bool AppendNewLineAtEOF) {
  const Char* const text = p;
  size_t breaks = 0;
  Char prev = 0;
  // The first character is taken alone so that the load from p - 1 below stays inside the text. An
  // empty text, or one that starts with NUL, sets end to its start and counts 0 lines.
  if (p < end && *p != 0) {
    breaks += StartsBreak(prev, *p);
    prev = *p++;
  } else {
    end = p;
  }
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), nul = _mm_setzero_si128(),
                sep = _mm_set1_epi16(static_cast<short>(LineSeparator));
  while (end - p >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The same eight characters shifted back by one: each lane holds the predecessor of the
    // character in v, also across block borders.
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
    const __m128i isCR = _mm_cmpeq_epi16(v, cr), isLF = _mm_cmpeq_epi16(v, lf);
    const __m128i afterSep = _mm_cmpeq_epi16(before, sep);
    const __m128i starts = _mm_or_si128(
        _mm_or_si128(_mm_andnot_si128(afterSep, isCR),
                     _mm_andnot_si128(_mm_or_si128(afterSep, _mm_cmpeq_epi16(before, cr)), isLF)),
        _mm_cmpeq_epi16(v, sep));
    // One bit a character.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(starts)) & 0x5555u;
    const unsigned nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, nul)));
    if (nuls) {
      // This mask keeps both bits of a character. With a NUL in the fourth character, at is 6; the
      // lower six bits keep the breaks of the first three characters, and the text ends at p + 3.
      const unsigned at = static_cast<unsigned>(__builtin_ctz(nuls));
      breaks += static_cast<size_t>(__builtin_popcount(mask & ((1u << at) - 1)));
      end = p + at / 2;
      p = end;
      break;
    }
    breaks += static_cast<size_t>(__builtin_popcount(mask));
    p += 8;
  }
  // The plain loop needs the character before p, which the block loop did not keep in prev.
  if (p < end) prev = p[-1];
#endif
  for (; p < end; ++p) {
    if (*p == 0) {
      end = p;
      break;
    }
    breaks += StartsBreak(prev, *p);
    prev = *p;
  }
  if (end == text) return 0;
  // "a\r\nb" has one break and text after it, so 2 lines. "a\n" gives 1 line with
  // AppendNewLineAtEOF and 2 without, matching the extra empty line of SplitLines.
  const bool endsWithBreak = end[-1] == u'\r' || end[-1] == u'\n' || end[-1] == LineSeparator;
  return breaks + (!endsWithBreak || !AppendNewLineAtEOF ? 1 : 0);
}

// A record as every new or rewritten line starts: length not known yet.
void MarkUnknown(TSrcEditStringRec& rec) {
  rec.fExpandedLength = -1;
  rec.fHasTabs = 0;
}

// A new field in the record must fit into these 8 bytes or the build stops here; the cost is paid
// for each line of the text.
static_assert(sizeof(TSrcEditStringRec) == sizeof(String) + 8, "a line record is its string and 8 bytes");

}  // namespace

// --- TSrcEditStringList ---

TSrcEditStringList::TSrcEditStringList(TExpandAtWideGlyphsFunc AExpandAtWideGlyphsFunc)
    : fConvertTabsProc(SelectTabConverter(8)), FExpandAtWideGlyphsFunc(std::move(AExpandAtWideGlyphsFunc)) {
  // Sets the stored format and the line break together, so a new list writes CR LF.
  SetFileFormat(sffDos);
}

TSrcEditStringList::~TSrcEditStringList() {
  // No change events while the list goes away.
  OnChange = nullptr;
  OnChanging = nullptr;
  fList.clear();
  FExtras.clear();
  fCapacity = 0;
}

// Does not return; the callers go on to index the list without a further test.
void TSrcEditStringList::IndexError(Integer Index) {
  throw ESrcEditStringList(Format(SSrcEditInvalidIndex, {Index}));
}

String TSrcEditStringList::Get(Integer Index) const { return LineRef(Index); }

const String& TSrcEditStringList::NoLine() {
  static const String none;
  return none;
}

// An index outside the list gives nil here, and 0 in GetRange, where the writing methods raise an
// error.
TObject* TSrcEditStringList::GetObject(Integer Index) const {
  if (!HasLine(Index) || FExtras.empty()) return nullptr;
  return FExtras[static_cast<size_t>(Index)].Object;
}

intptr_t TSrcEditStringList::GetRange(Integer Index) const {
  if (!HasLine(Index)) return 0;
  const int32_t range = fList[static_cast<size_t>(Index)].fRange;
  // The marker value means that the range did not fit into the record. StoreRange makes the side
  // table before it sets the marker, so the table is there to be read.
  return range != TSrcEditStringRec::RangeInSideTable ? range : FExtras[static_cast<size_t>(Index)].Range;
}

// The side table is either empty or exactly as long as fList. It is made here at full length, so
// the line must already be in fList; InsertExtras and DeleteExtras keep the two in step
// afterwards.
TSrcEditLineExtra& TSrcEditStringList::Extra(Integer Index) {
  if (FExtras.empty()) FExtras.resize(fList.size());
  return FExtras[static_cast<size_t>(Index)];
}

void TSrcEditStringList::InsertExtras(Integer Index, Integer Count) {
  if (!FExtras.empty()) FExtras.insert(FExtras.begin() + Index, static_cast<size_t>(Count), TSrcEditLineExtra());
}

void TSrcEditStringList::DeleteExtras(Integer Index, Integer Count) {
  if (!FExtras.empty()) FExtras.erase(FExtras.begin() + Index, FExtras.begin() + Index + Count);
}

// A range that fits leaves an older side table entry as it is; GetRange reads that entry only
// while the record holds the marker.
void TSrcEditStringList::StoreRange(Integer Index, intptr_t ARange) {
  TSrcEditStringRec& rec = fList[static_cast<size_t>(Index)];
  if (TSrcEditStringRec::RangeFits(ARange)) {
    rec.fRange = static_cast<int32_t>(ARange);
  } else {
    Extra(Index).Range = ARange;
    rec.fRange = TSrcEditStringRec::RangeInSideTable;
  }
}

// NewCapacity must not be below the number of lines. Records may move, so references into fList do
// not outlive this call.
void TSrcEditStringList::ResizeStorage(Integer NewCapacity) {
  if (static_cast<size_t>(NewCapacity) > fList.capacity()) {
    fList.reserve(static_cast<size_t>(NewCapacity));
  } else if (static_cast<size_t>(NewCapacity) < fList.capacity()) {
    // reserve does not shrink a vector, so the records are moved into a smaller one. With no lines
    // and a capacity of 0 this gives the memory back.
    std::vector<TSrcEditStringRec> smaller;
    smaller.reserve(static_cast<size_t>(NewCapacity));
    for (TSrcEditStringRec& rec : fList) smaller.push_back(std::move(rec));
    fList.swap(smaller);
  }
  fCapacity = NewCapacity;
}

void TSrcEditStringList::SetCapacity(Integer NewCapacity) {
  if (NewCapacity < GetCount()) throw EListError(String(SSrcEditCapacityBelowCount));
  ResizeStorage(NewCapacity);
}

void TSrcEditStringList::Grow() {
  // A capacity of 64 grows by 16 to 80, one of 100 by a quarter to 125.
  const Integer delta = fCapacity > 64 ? fCapacity / 4 : 16;
  ResizeStorage(fCapacity + delta);
}

// Neither checks Index nor calls OnInserted; Add and Insert do that around it.
void TSrcEditStringList::InsertItem(Integer Index, const String& S) {
  TUpdateScope update(this);
  if (GetCount() >= fCapacity) Grow();
  TSrcEditStringRec rec;
  rec.FString = S;
  fList.insert(fList.begin() + Index, std::move(rec));
  InsertExtras(Index, 1);
  fIndexOfLongestLine = -1;
}

// The load path: one new line at the end, inside the update SetTextStr has
// open, so no update pair of its own is needed. The longest line goes stale
// with each line, as with Add: a listener may have measured the lines so far.
void TSrcEditStringList::AppendLine(const Char* Start, const Char* End) {
  if (GetCount() >= fCapacity) Grow();
  Integer index = GetCount();
  fList.emplace_back();
  fList.back().FString.assign(Start, End);
  InsertExtras(index, 1);
  fIndexOfLongestLine = -1;
  if (OnInserted) OnInserted(this, index, 1);
}

Integer TSrcEditStringList::Add(const String& S) {
  TUpdateScope update(this);
  Integer index = GetCount();
  InsertItem(index, S);
  // Called while the update is still open, so listeners learn which line came in before the
  // closing OnChange.
  if (OnInserted) OnInserted(this, index, 1);
  return index;
}

void TSrcEditStringList::Insert(Integer Index, const String& S) {
  // Index may equal the count, which appends.
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  TUpdateScope update(this);
  InsertItem(Index, S);
  if (OnInserted) OnInserted(this, Index, 1);
}

// An index equal to the count appends; beyond that it is an error.
void TSrcEditStringList::Put(Integer Index, const String& S) {
  if (Index == GetCount()) {
    Add(S);
    return;
  }
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  TUpdateScope update(this);
  fIndexOfLongestLine = -1;
  TSrcEditStringRec& rec = fList[static_cast<size_t>(Index)];
  // Length and tab flag belonged to the old text. The range and any side table entry stay with the
  // line.
  MarkUnknown(rec);
  rec.FString = S;
  if (OnPutted) OnPutted(this, Index, 1);
}

void TSrcEditStringList::PutObject(Integer Index, TObject* AObject) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  TUpdateScope update(this);
  // nil is what a line without an entry holds.
  if (AObject || !FExtras.empty()) Extra(Index).Object = AObject;
}

void TSrcEditStringList::PutRangeInUpdate(Integer Index, intptr_t ARange) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  // Inside an open update, or with no listener, a pair of its own would report nothing, so the
  // range is stored directly.
  if ((!OnChanging && !OnChange) || UpdateCount() > 0) {
    StoreRange(Index, ARange);  // a wide range, where the pair would fire nothing
    return;
  }
  TUpdateScope update(this);
  StoreRange(Index, ARange);
}

void TSrcEditStringList::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(Index);
  TUpdateScope update(this);
  fList.erase(fList.begin() + Index);
  DeleteExtras(Index, 1);
  fIndexOfLongestLine = -1;
  if (OnDeleted) OnDeleted(this, Index, 1);
}

// The count is cut to the lines that exist: with 10 lines, Index 8 and NumLines 5 delete 2. A
// count of zero or less returns before the index is checked.
void TSrcEditStringList::DeleteLines(Integer Index, Integer NumLines) {
  if (NumLines <= 0) return;
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  NumLines = std::min(NumLines, GetCount() - Index);
  if (NumLines == 0) return;  // at the end: nothing to delete, nothing to tell
  // Stale once the lines are gone and before the update pair closes: its
  // OnChanging may have measured the lines before, its OnChange may
  // measure them after.
  auto erase = [&] {
    fList.erase(fList.begin() + Index, fList.begin() + Index + NumLines);
    DeleteExtras(Index, NumLines);
    fIndexOfLongestLine = -1;
  };
  // Deleting through to the last line opens no update pair here. With 10 lines, Index 3 and
  // NumLines 7 take the second branch, and OnDeleted is what reports the change.
  if (Index + NumLines < GetCount()) {
    TUpdateScope update(this);
    erase();
  } else {
    erase();
  }
  // Comes after the update pair has closed, unlike in Delete, where it is still open.
  if (OnDeleted) OnDeleted(this, Index, NumLines);
}

void TSrcEditStringList::InsertLines(Integer Index, Integer NumLines) {
  if (Index < 0 || Index > GetCount()) IndexError(Index);
  if (NumLines <= 0) return;
  TUpdateScope update(this);
  // Sets the capacity to exactly the new count, which can also lower it: 100 lines in room for
  // 125, plus 5 new ones, leave room for 105.
  ResizeStorage(GetCount() + NumLines);
  fList.insert(fList.begin() + Index, static_cast<size_t>(NumLines), TSrcEditStringRec());
  InsertExtras(Index, NumLines);
  fIndexOfLongestLine = -1;
  if (OnInserted) OnInserted(this, Index, NumLines);
}

void TSrcEditStringList::InsertStrings(Integer Index, TStrings* NewStrings) {
  if (!NewStrings) return;
  const Integer n = NewStrings->Count();
  if (n == 0) return;
  TUpdateScope update(this);
  // Empty lines are made first and then filled by Put, so listeners get one OnInserted for the
  // block and an OnPutted for each line.
  InsertLines(Index, n);
  for (Integer i = 0; i < n; ++i) Put(Index + i, NewStrings->Strings(i));
}

void TSrcEditStringList::InsertText(Integer Index, const String& NewText) {
  if (NewText.empty()) return;
  // A temporary string list does the splitting into lines and is freed on return; its strings are
  // copied over one by one.
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->SetText(NewText);
  InsertStrings(Index, lines.get());
}

void TSrcEditStringList::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  const Integer n = Strings->Count();
  if (n == 0) return;
  TUpdateScope update(this);
  const Integer first = GetCount();
  // Rounds the capacity up to a multiple of 16: 20 lines give 35 / 16 * 16 = 32.
  if (fCapacity < first + n) ResizeStorage((first + n + 15) / 16 * 16);
  for (Integer i = 0; i < n; ++i) {
    fList.emplace_back();
    fList.back().FString = Strings->Strings(i);
    // The table must grow with each line before the object is stored. If it is still empty, the
    // first object makes it, with the current line included.
    InsertExtras(first + i, 1);
    if (TObject* object = Strings->Objects(i)) Extra(first + i).Object = object;
  }
  // Stale once the lines are in: the OnChanging just fired may have measured.
  fIndexOfLongestLine = -1;
  if (OnInserted) OnInserted(this, first, n);
}

void TSrcEditStringList::Clear() {
  if (GetCount() > 0) {
    TUpdateScope update(this);
    fList.clear();
    // Swapping with an empty vector frees the table's memory, and its emptiness again means that
    // no line has an entry.
    std::vector<TSrcEditLineExtra>().swap(FExtras);
    ResizeStorage(0);
    if (OnCleared) OnCleared(this);
  }
  fIndexOfLongestLine = -1;
}

// The record and its side table entry move together, so text, range and object stay with their
// line. The cached longest line follows the swap, since no length has changed.
void TSrcEditStringList::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= GetCount()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= GetCount()) IndexError(Index2);
  TUpdateScope update(this);
  std::swap(fList[static_cast<size_t>(Index1)], fList[static_cast<size_t>(Index2)]);
  if (!FExtras.empty()) std::swap(FExtras[static_cast<size_t>(Index1)], FExtras[static_cast<size_t>(Index2)]);
  if (fIndexOfLongestLine == Index1) fIndexOfLongestLine = Index2;
  else if (fIndexOfLongestLine == Index2) fIndexOfLongestLine = Index1;
}

// The update pair ends up here: opening fires OnChanging, closing fires OnChange.
void TSrcEditStringList::SetUpdateState(bool Updating) {
  if (Updating) {
    if (OnChanging) OnChanging(this);
  } else if (OnChange) {
    OnChange(this);
  }
}

// Also sets the line break that GetTextStr writes, which is how this differs from the format
// SetTextStr stores after a load.
void TSrcEditStringList::SetFileFormat(TSrcEditFileFormat Value) {
  fFileFormat = Value;
  switch (Value) {
    case sffDos: SetLineBreak(u"\r\n"); break;
    case sffUnix: SetLineBreak(u"\n"); break;
    case sffMac: SetLineBreak(u"\r"); break;
    case sffUnicode: SetLineBreak(String(1, LineSeparator)); break;
  }
}

void TSrcEditStringList::ResetExpandedLengths() {
  fIndexOfLongestLine = -1;
  // sfHasTabs stays; the unknown length takes sfHasNoTabs away.
  for (TSrcEditStringRec& rec : fList) rec.fExpandedLength = -1;
}

// A new width needs another converter and makes the cached lengths wrong, so both change together.
void TSrcEditStringList::SetTabWidth(Integer Value) {
  if (Value == fTabWidth) return;
  fTabWidth = Value;
  fConvertTabsProc = SelectTabConverter(Value);
  ResetExpandedLengths();
}

void TSrcEditStringList::FontChanged() { ResetExpandedLengths(); }

// Converts the tabs, and as a side effect fills in the record's length and tab flag. Index must be
// valid; the callers check it.
String TSrcEditStringList::ExpandString(Integer Index) {
  TSrcEditStringRec& rec = fList[static_cast<size_t>(Index)];
  if (rec.FString.empty()) {
    rec.fHasTabs = 0;
    rec.fExpandedLength = 0;
    return String();
  }
  bool hasTabs = false;
  String result = fConvertTabsProc(rec.FString, fTabWidth, hasTabs);
  // The wide glyph step affects just the measured length; the returned string has its tabs
  // converted and nothing more.
  const size_t cells = FExpandAtWideGlyphsFunc ? FExpandAtWideGlyphsFunc(result).size() : result.size();
  rec.fExpandedLength = static_cast<Integer>(std::min<size_t>(cells, MaxInt));
  rec.fHasTabs = hasTabs ? 1 : 0;
  return result;
}

String TSrcEditStringList::GetExpandedString(Integer Index) {
  if (Index < 0 || Index >= GetCount()) return String();
  const TSrcEditStringRec& rec = fList[static_cast<size_t>(Index)];
  // A line known to have no tabs is its own expansion. One with tabs is converted again on each
  // call, as just its length is kept.
  if (rec.Flags().Contains(sfHasNoTabs)) return rec.FString;
  return ExpandString(Index);
}

Integer TSrcEditStringList::GetExpandedStringLength(Integer Index) {
  if (Index < 0 || Index >= GetCount()) return 0;
  if (fList[static_cast<size_t>(Index)].fExpandedLength < 0) ExpandString(Index);
  return fList[static_cast<size_t>(Index)].fExpandedLength;
}

// A negative index means stale and starts a scan, which measures just the lines whose length is
// unknown. Among equally long lines the first wins. If no line is longer than 0, the index stays
// negative and the result is 0.
Integer TSrcEditStringList::LengthOfLongestLine() {
  if (fIndexOfLongestLine < 0) {
    Integer longest = 0;
    for (Integer i = 0; i < GetCount(); ++i) {
      Integer length = GetExpandedStringLength(i);
      if (length > longest) {
        longest = length;
        fIndexOfLongestLine = i;
      }
    }
  }
  if (fIndexOfLongestLine < 0 || fIndexOfLongestLine >= GetCount()) return 0;
  // The record's length is known here, because the methods that make a length unknown also reset
  // the index.
  return fList[static_cast<size_t>(fIndexOfLongestLine)].fExpandedLength;
}

String TSrcEditStringList::GetTextStr() const {
  const String& lineBreak = LineBreak();
  size_t total = 0;
  // Sums the sizes first so that the result is allocated once; the total includes the last break,
  // which is cut off again below.
  for (const TSrcEditStringRec& rec : fList) total += rec.FString.size() + lineBreak.size();
  String result;
  result.reserve(total);
  for (const TSrcEditStringRec& rec : fList) {
    result += rec.FString;
    result += lineBreak;
  }
  // The last line has no break of its own, unless a saved file is to end with one.
  if (!lineBreak.empty() && result.size() >= lineBreak.size() &&
      result.compare(result.size() - lineBreak.size(), lineBreak.size(), lineBreak) == 0)
    result.resize(result.size() - lineBreak.size());
  // With CR LF, the lines "a" and "b" give "a\r\nb" as Text; while streaming with
  // fAppendNewLineAtEOF they give "a\r\nb\r\n".
  if (FStreaming && fAppendNewLineAtEOF) result += lineBreak;
  return result;
}

namespace {

// The line breaks a text held.
struct TBreaksSeen {
  bool Separator = false, CR = false, LF = false;
};

// Calls Line(start, end) for each line of Value in order: a line ends at
// CR LF, CR, LF, U+2028 or U+2028 CR LF; the text ends at its first NUL;
// with AppendNewLineAtEOF False a final break adds an empty last line.
template <class TLine>
TBreaksSeen SplitLines(const String& Value, bool AppendNewLineAtEOF, TLine&& Line) {
  TBreaksSeen seen;
  const Char* p = Value.data();
  const Char* end = p + Value.size();
  while (p < end) {
    const Char* start = p;
    p = FindBreak(p, end);
    if (p < end && *p == 0) {
      // The text ends at its first NUL, as in every string list.
      if (p > start) Line(start, p);
      // Moving end here lets the test for a final break look at the text before the NUL.
      end = p;
      break;
    }
    Line(start, p);
    // The three tests run in this order and take at most one character each, so CR LF is one break
    // and LF CR is two. "a\r\n\nb" gives "a", an empty line and "b".
    if (p < end && *p == LineSeparator) {
      ++p;
      seen.Separator = true;
    }
    if (p < end && *p == u'\r') {
      ++p;
      seen.CR = true;
    }
    if (p < end && *p == u'\n') {
      ++p;
      seen.LF = true;
    }
  }
  const Char* text = Value.data();
  if (!AppendNewLineAtEOF && end > text && (end[-1] == u'\r' || end[-1] == u'\n' || end[-1] == LineSeparator))
    Line(end, end);
  return seen;
}

}  // namespace

void TSrcEditStringList::SetTextStr(const String& Value) {
  // Text with CR LF sets both CR and LF and ends up as sffDos, as does text with no break at all.
  // U+2028 outranks the others, and a lone kind of CR or LF gives sffMac or sffUnix.
  TBreaksSeen seen;
  {
    TUpdateScope update(this);
    Clear();
    // The lines are counted first, so that the records take one block of
    // just the size they need: grown while loading, the old block and the
    // new one would be held at once, and a file of short lines takes its
    // room in records more than in text.
    const size_t lines = CountLines(Value.data(), Value.data() + Value.size(), fAppendNewLineAtEOF);
    // Just a reservation: AppendLine still grows the list if the count were too low.
    ResizeStorage(static_cast<Integer>(std::min<size_t>(lines, MaxInt)));
    seen = SplitLines(Value, fAppendNewLineAtEOF, [this](const Char* Start, const Char* End) { AppendLine(Start, End); });
  }
  // Only the stored format: Text and saving keep the line break last set.
  if (seen.Separator) fFileFormat = sffUnicode;
  else if (seen.CR && !seen.LF) fFileFormat = sffMac;
  else if (seen.LF && !seen.CR) fFileFormat = sffUnix;
  else fFileFormat = sffDos;
}

namespace {

// Clears the flag on leaving, also after an exception. It sets False and not the earlier value, so
// scopes on one flag do not nest.
struct TStreamingScope {
  explicit TStreamingScope(bool& flag) : Flag(flag) { Flag = true; }
  ~TStreamingScope() { Flag = false; }
  TStreamingScope(const TStreamingScope&) = delete;
  TStreamingScope& operator=(const TStreamingScope&) = delete;
  bool& Flag;
};

}  // namespace

void TSrcEditStringList::LoadFromStream(TStream* Stream) {
  TStreamingScope streaming(FStreaming);
  inherited::LoadFromStream(Stream);
}

// FStreaming is set for the length of the save, so that GetTextStr can add the final line break
// that Text leaves out.
void TSrcEditStringList::SaveToStream(TStream* Stream, TEncoding* Encoding) {
  TStreamingScope streaming(FStreaming);
  inherited::SaveToStream(Stream, Encoding);
}

// --- TSrcEditUndoItem ---

void TSrcEditUndoItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSrcEditUndoItem*>(Source)) {
    fChangeReason = src->fChangeReason;
    fChangeSelMode = src->fChangeSelMode;
    fChangeStartPos = src->fChangeStartPos;
    fChangeEndPos = src->fChangeEndPos;
    fChangeStr = src->fChangeStr;
    fChangeNumber = src->fChangeNumber;
  } else {
    inherited::Assign(Source);
  }
}

// --- TSrcEditUndoList ---

Integer NextUndoChangeNumber(Integer N) {
  if (N == INT32_MAX) return INT32_MIN;
  if (N == -1) return 1;
  return N + 1;
}

TSrcEditUndoList::~TSrcEditUndoList() { Clear(); }

// Copies the items one by one, so the two lists share none. They are added directly and not
// through PushItem, so nothing is trimmed and OnAddedUndo is not called.
void TSrcEditUndoList::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSrcEditUndoList*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  Clear();
  for (const TOwned<TSrcEditUndoItem>& item : src->fItems) {
    TOwned<TSrcEditUndoItem> copy = MakeOwned<TSrcEditUndoItem>();
    copy->Assign(item.get());
    fItems.push_back(std::move(copy));
  }
  fBlockChangeNumber = src->fBlockChangeNumber;
  fBlockCount = src->fBlockCount;
  fFullUndoImposible = src->fFullUndoImposible;
  fLockCount = src->fLockCount;
  fMaxUndoActions = src->fMaxUndoActions;
  fNextChangeNumber = src->fNextChangeNumber;
  fInsideRedo = src->fInsideRedo;
}

// Changes made while the list is locked are dropped. Those inside a block share its number: with 5
// as the next number, two changes in a block both get 5, and the first one after EndBlock gets 6.
void TSrcEditUndoList::AddChange(TSrcChangeReason AReason, const TBufferCoord& AStart, const TBufferCoord& AEnd,
                                 const String& ChangeText, TSrcSelectionMode SelMode) {
  if (fLockCount > 0) return;
  TOwned<TSrcEditUndoItem> item = MakeOwned<TSrcEditUndoItem>();
  item->fChangeReason = AReason;
  item->fChangeSelMode = SelMode;
  item->fChangeStartPos = AStart;
  item->fChangeEndPos = AEnd;
  item->fChangeStr = ChangeText;
  if (fBlockChangeNumber != 0) {
    item->fChangeNumber = fBlockChangeNumber;
  } else {
    item->fChangeNumber = fNextChangeNumber;
    if (fBlockCount == 0) fNextChangeNumber = NextUndoChangeNumber(fNextChangeNumber);
  }
  PushItem(std::move(item));
}

void TSrcEditUndoList::BeginBlock() {
  ++fBlockCount;
  // A nested call stores the same number again, because AddChange does not advance
  // fNextChangeNumber while a block is open.
  fBlockChangeNumber = fNextChangeNumber;
}

// A call without an open block does nothing, and of nested calls just the outermost closes the
// block. The number moves on even if the block stayed empty.
void TSrcEditUndoList::EndBlock() {
  if (fBlockCount == 0) return;
  if (--fBlockCount > 0) return;
  const Integer block = fBlockChangeNumber;
  fBlockChangeNumber = 0;
  fNextChangeNumber = NextUndoChangeNumber(fNextChangeNumber);
  // A listener sees the completed block once more.
  if (!fItems.empty() && fItems.back()->fChangeNumber == block && OnAddedUndo) OnAddedUndo(this);
}

// Avoids two group breaks in a row. The break is an ordinary item that takes a number, but
// PushItem does not report it through OnAddedUndo.
void TSrcEditUndoList::AddGroupBreak() {
  if (fItems.empty() || LastChangeReason() != crGroupBreak)
    AddChange(crGroupBreak, TBufferCoord{}, TBufferCoord{}, String(), smNormal);
}

// The item still belongs to the list, and the pointer is good until the item is removed; PopItem
// hands over ownership instead.
TSrcEditUndoItem* TSrcEditUndoList::PeekItem() const { return fItems.empty() ? nullptr : fItems.back().get(); }

TOwned<TSrcEditUndoItem> TSrcEditUndoList::PopItem() {
  if (fItems.empty()) return nullptr;
  TOwned<TSrcEditUndoItem> item = std::move(fItems.back());
  fItems.pop_back();
  return item;
}

void TSrcEditUndoList::PushItem(TOwned<TSrcEditUndoItem> Item) {
  if (!Item) return;
  // Read before the move, after which Item is empty.
  const bool groupBreak = Item->fChangeReason == crGroupBreak;
  fItems.push_back(std::move(Item));
  EnsureMaxEntries();
  if (!groupBreak && OnAddedUndo) OnAddedUndo(this);
}

// Drops the oldest items from the front: 1002 items with a limit of 1000 lose the first 2. The
// flag records that undo can no longer reach the beginning; Clear resets it.
void TSrcEditUndoList::EnsureMaxEntries() {
  if (fItems.size() <= static_cast<size_t>(fMaxUndoActions)) return;
  fFullUndoImposible = true;
  const size_t drop = fItems.size() - static_cast<size_t>(fMaxUndoActions);
  fItems.erase(fItems.begin(), fItems.begin() + static_cast<std::ptrdiff_t>(drop));
}

// Leaves block, lock and change numbers as they are, so an open block goes on with its number.
void TSrcEditUndoList::Clear() {
  fItems.clear();
  fFullUndoImposible = false;
}

void TSrcEditUndoList::Unlock() {
  // Stops at 0, so a surplus Unlock does not cancel a later lock.
  if (fLockCount > 0) --fLockCount;
}

TSrcChangeReason TSrcEditUndoList::LastChangeReason() const {
  return fItems.empty() ? crNothing : fItems.back()->fChangeReason;
}

void TSrcEditUndoList::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= ItemCount()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
}

TSrcEditUndoItem* TSrcEditUndoList::GetItems(Integer Index) const {
  CheckIndex(Index);
  return fItems[static_cast<size_t>(Index)].get();
}

// Ownership goes both ways: the new item enters the list and the old one is returned to the
// caller.
TOwned<TSrcEditUndoItem> TSrcEditUndoList::SetItems(Integer Index, TOwned<TSrcEditUndoItem> Item) {
  CheckIndex(Index);
  Assert(Item != nullptr, u"TSrcEditUndoList.SetItems: the item must not be nil");
  std::swap(fItems[static_cast<size_t>(Index)], Item);
  return Item;
}

void TSrcEditUndoList::DeleteItem(Integer AIndex) {
  CheckIndex(AIndex);
  fItems.erase(fItems.begin() + AIndex);
}

void TSrcEditUndoList::SetMaxUndoActions(Integer Value) {
  // EnsureMaxEntries casts the limit to an unsigned type, where a negative value would turn into a
  // huge one.
  if (Value < 0) Value = 0;
  if (Value == fMaxUndoActions) return;
  fMaxUndoActions = Value;
  EnsureMaxEntries();
}

// Compares the last item's number with the one remembered by SetInitialState. If 7 was remembered,
// adding change 8 gives False and taking it off again gives True. An empty list matches just the
// value 0.
bool TSrcEditUndoList::InitialState() const {
  if (fItems.empty()) return fInitialChangeNumber == 0;
  return fItems.back()->fChangeNumber == fInitialChangeNumber;
}

void TSrcEditUndoList::SetInitialState(bool Value) {
  // False while already away from the initial state changes nothing, so undoing can still lead
  // back to the remembered item. Otherwise -1 replaces the number, and an empty list does not
  // match it either.
  if (Value) fInitialChangeNumber = fItems.empty() ? 0 : fItems.back()->fChangeNumber;
  else if (InitialState()) fInitialChangeNumber = -1;
}

}  // namespace editor

QM_CLASS_IMPL(editor::ESrcEditStringList)
QM_CLASS_IMPL(editor::TSrcEditStringList)
QM_CLASS_IMPL(editor::TSrcEditUndoItem)
QM_CLASS_IMPL(editor::TSrcEditUndoList)
