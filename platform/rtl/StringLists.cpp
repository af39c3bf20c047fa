/*
 * Keeps lists of strings, each with an optional object, and turns them into and out of plain text,
 * delimited text, encoded files and form properties. The base class does nearly all of this
 * through a few virtual methods such as Get, Insert, Delete and Clear, so a descendant supplies
 * the storage; the plain list does so with an array it can keep sorted. Loading decodes the whole
 * stream to one text and hands it to SetTextStr, while saving runs GetTextStr through an encoder.
 * Bulk changes run between BeginUpdate and EndUpdate, whose shared counter reduces the change
 * events to one pair.
 */
#include "platform/rtl/StringLists.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/WholeReads.h"

namespace {

constexpr const char16_t* kListIndexError = u"List index out of bounds (%d)";
constexpr const char16_t* kListCapacityError = u"List capacity out of bounds (%d)";
constexpr const char16_t* kDuplicateString = u"String list does not allow duplicates";
constexpr const char16_t* kSortedListError = u"Operation not allowed on sorted list";

// BeginUpdate now, EndUpdate on every way out.
auto UpdateScope(TStrings* list) {
  // Called before the guard exists: if an OnChanging handler throws here, the count has not gone
  // up yet and no EndUpdate must follow.
  list->BeginUpdate();
  return TScopeExit([list] { list->EndUpdate(); });
}

// The text up to its first NUL: everything after it is not part of the text.
StringView UpToNul(const String& text) {
  // The view points into the caller's text, so that text has to outlive it.
  size_t n = text.find(u'\0');
  return n == String::npos ? StringView(text) : StringView(text.data(), n);
}

// The first CR, LF or NUL at or after p, or end: the scan every loaded
// file goes through, eight characters at a time where the machine allows.
const Char* FindLineEnd(const Char* p, const Char* end) {
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), nul = _mm_setzero_si128();
  // A load takes 16 bytes, so it is made only while eight whole characters remain; the shorter
  // tail goes to the plain loop below.
  while (end - p >= 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)), _mm_cmpeq_epi16(v, nul));
    int mask = _mm_movemask_epi8(hit);
    // The mask has one bit per byte, two per character. An LF as the third character sets bits 4
    // and 5, the lowest set bit is 4, and 4 / 2 gives index 2.
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    p += 8;
  }
#endif
  for (; p < end; ++p)
    if (*p == u'\r' || *p == u'\n' || *p == 0) return p;
  return p;
}

// A NUL forces quotes even in strict mode, where blanks and other control characters do not.
bool NeedsQuotes(const String& s, Char delimiter, Char quote, bool strict) {
  // An empty item needs nothing: two delimiters in a row, or one at either
  // end, read back as one. Only a list of one empty item is written "".
  for (Char c : s)
    if (c == quote || c == delimiter || c == 0 || (!strict && c <= u' ')) return true;
  return false;
}


}  // namespace

// --- TStrings ---

void TStrings::Error(const char16_t* msg, Integer data) {
  String text = msg;
  size_t at = text.find(u"%d");
  // Only the first %d is replaced; a message without one is raised unchanged.
  if (at != String::npos) text.replace(at, 2, IntToStr(data));
  throw EStringListError(text);
}

void TStrings::Error(const char16_t* msg) { throw EStringListError(String(msg)); }

void TStrings::SetCapacity(Integer) {
  // The abstract list keeps no storage of its own to size.
}

TObject* TStrings::GetObject(Integer) const { return nullptr; }

void TStrings::PutObject(Integer, TObject*) {}

void TStrings::Put(Integer index, const String& s) {
  // The base version replaces by deleting and inserting, so the object is fetched first or it
  // would go with the old string.
  TObject* obj = GetObject(index);
  Delete(index);
  InsertObject(index, s, obj);
}

Integer TStrings::Add(const String& s) {
  // The count before the insertion is the index of the new last string.
  Integer index = GetCount();
  Insert(index, s);
  return index;
}

Integer TStrings::AddObject(const String& s, TObject* obj) {
  Integer index = Add(s);
  PutObject(index, obj);
  return index;
}

void TStrings::InsertObject(Integer index, const String& s, TObject* obj) {
  Insert(index, s);
  PutObject(index, obj);
}

void TStrings::AddStrings(TStrings* strings) {
  // Objects are carried over as pointers, so afterwards both lists refer to the same ones.
  auto update = UpdateScope(this);
  Integer n = strings->Count();  // fixed first, so that adding a list to itself ends
  for (Integer i = 0; i < n; ++i) AddObject(strings->Get(i), strings->GetObject(i));
}

void TStrings::AddStrings(const TStringDynArray& strings) {
  auto update = UpdateScope(this);
  for (const String& s : strings) Add(s);
}

void TStrings::Exchange(Integer index1, Integer index2) {
  auto update = UpdateScope(this);
  // The first string and object are set aside because the Put on index1 overwrites them before
  // index2 has received them.
  String s = Get(index1);
  TObject* obj = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, s);
  PutObject(index2, obj);
}

void TStrings::Move(Integer curIndex, Integer newIndex) {
  // newIndex counts in the list as it is after the removal: moving 0 to 2 in A, B, C, D leaves B,
  // C, D, and inserting at 2 gives B, C, A, D.
  if (curIndex == newIndex) return;
  auto update = UpdateScope(this);
  String s = Get(curIndex);
  TObject* obj = GetObject(curIndex);
  // Detach the object first: an owning list would free it on Delete.
  PutObject(curIndex, nullptr);
  Delete(curIndex);
  InsertObject(newIndex, s, obj);
}

Integer TStrings::IndexOf(const String& s) const {
  // Scans from the front and returns the first match; what counts as equal is left to the virtual
  // CompareStrings.
  for (Integer i = 0, n = GetCount(); i < n; ++i)
    if (CompareStrings(Get(i), s) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const String& name) const {
  for (Integer i = 0, n = GetCount(); i < n; ++i) {
    String s = Get(i);
    // The first separator splits the pair, so "a=b=c" has the name "a" and the value "b=c". A
    // string without a separator matches no name, not even the empty one.
    size_t p = s.find(FNameValueSeparator);
    if (p != String::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* obj) const {
  for (Integer i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == obj) return i;
  return -1;
}

bool TStrings::Equals(TStrings* strings) const {
  // Compares the exact characters, whatever CompareStrings would ignore, and leaves the objects
  // out.
  Integer n = GetCount();
  if (n != strings->GetCount()) return false;
  for (Integer i = 0; i < n; ++i)
    if (Get(i) != strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* source) {
  // Without this, Clear would empty the source before its strings are read.
  if (source == this) return;
  if (auto* src = dynamic_cast<TStrings*>(source)) {
    auto update = UpdateScope(this);
    Clear();
    FNameValueSeparator = src->FNameValueSeparator;
    FQuoteChar = src->FQuoteChar;
    FDelimiter = src->FDelimiter;
    FLineBreak = src->FLineBreak;
    FStrictDelimiter = src->FStrictDelimiter;
    FWriteBOM = src->FWriteBOM;
    FDefaultEncoding = src->FDefaultEncoding;
    FEncoding = src->FEncoding;
    // The mark of damaged text travels with the strings, so SaveToFile refuses the copy as it
    // would the source.
    FHasReplacements = src->FHasReplacements;
    AddStrings(src);
    return;
  }
  inherited::Assign(source);
}

String TStrings::Names(Integer index) const {
  String s = Get(index);
  size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::Values(const String& name) const {
  // A missing name and a pair with an empty value both give an empty result; IndexOfName tells
  // them apart.
  Integer i = IndexOfName(name);
  return i < 0 ? String() : ValueFromIndex(i);
}

void TStrings::SetValues(const String& name, const String& value) {
  Integer i = IndexOfName(name);
  if (!value.empty()) {
    if (i < 0) i = Add(String());
    // The whole string is rebuilt with the name as passed in. A new name first gets an empty
    // string at the index Add returns, which is then overwritten here.
    Put(i, name + FNameValueSeparator + value);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(Integer index) const {
  if (index < 0) return String();
  String s = Get(index);
  size_t p = s.find(FNameValueSeparator);
  return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(Integer index, const String& value) {
  if (!value.empty()) {
    if (index < 0) index = Add(String());
    // For a string added just above, Names returns an empty name, so a negative index with the
    // value "x" ends up as "=x".
    Put(index, Names(index) + FNameValueSeparator + value);
  } else if (index >= 0) {
    Delete(index);
  }
}

String TStrings::GetTextStr() const {
  Integer n = GetCount();
  size_t total = 0;
  // A first pass adds up the lengths so that the result is allocated once: "ab" and "c" with CR LF
  // need 2 + 2 + 1 + 2 = 7 characters.
  for (Integer i = 0; i < n; ++i) total += Get(i).size() + FLineBreak.size();
  String result;
  result.reserve(total);
  for (Integer i = 0; i < n; ++i) {
    result += Get(i);
    result += FLineBreak;
  }
  return result;
}

void TStrings::SetTextStr(const String& value) {
  auto update = UpdateScope(this);
  Clear();
  StringView text = UpToNul(value);
  const Char* p = text.data();
  const Char* end = p + text.size();
  if (FLineBreak == u"\r\n") {
    // CR LF, a lone CR and a lone LF all end a line.
    while (p < end) {
      const Char* start = p;
      p = FindLineEnd(p, end);
      Add(String(start, p));
      // Taking an optional CR and then an optional LF makes CR LF one line end, while LF CR counts
      // as two: "a", LF, CR, "b" gives "a", an empty line and "b".
      if (p < end && *p == u'\r') ++p;
      if (p < end && *p == u'\n') ++p;
    }
    return;
  }
  StringView brk(FLineBreak);
  while (p < end) {
    StringView rest(p, static_cast<size_t>(end - p));
    // An empty line break would be found at position 0 over and over without advancing p, so it is
    // treated as not found and the whole text becomes one string.
    size_t at = brk.empty() ? StringView::npos : rest.find(brk);
    if (at == StringView::npos) {
      Add(String(rest));
      break;
    }
    Add(String(rest.substr(0, at)));
    // When the break was the last thing in the text, p now equals end and the loop stops without
    // adding an empty string.
    p += at + brk.size();
  }
}

void TStrings::SetUpdateState(bool) {}

Integer TStrings::CompareStrings(const String& s1, const String& s2) const { return AnsiCompareText(s1, s2); }

void TStrings::BeginUpdate() {
  // Called while the count is still 0, because TStringList::Changing stays silent at any other
  // count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;  // an unpaired EndUpdate must not unbalance later pairs
  // Lowered before SetUpdateState(false) for the same reason: Changed fires only at a count of 0.
  // In nested pairs only the outermost EndUpdate gets there.
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

String TStrings::DelimitedText() const { return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter); }

void TStrings::SetDelimitedText(const String& text) {
  SplitDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

String TStrings::CommaText() const { return JoinDelimited(u',', u'"', false); }

void TStrings::SetCommaText(const String& text) { SplitDelimited(text, u',', u'"', false); }

String TStrings::JoinDelimited(Char delimiter, Char quote, bool strict) const {
  Integer n = GetCount();
  // Joined plainly, a single empty string would give an empty text, which reads back as a list
  // with no strings.
  if (n == 1 && Get(0).empty()) return String(2, quote);
  String result;
  for (Integer i = 0; i < n; ++i) {
    String s = Get(i);
    if (i) result.push_back(delimiter);
    if (NeedsQuotes(s, delimiter, quote, strict)) result += AnsiQuotedStr(s, quote);
    else result += s;
  }
  return result;
}

void TStrings::SplitDelimited(const String& value, Char delimiter, Char quote, bool strict) {
  auto update = UpdateScope(this);
  Clear();
  StringView text = UpToNul(value);
  size_t i = 0, n = text.size();
  auto blank = [&](size_t k) { return k < n && text[k] >= 1 && text[k] <= u' '; };
  if (!strict)
    while (blank(i)) ++i;
  while (i < n) {
    String s;
    if (text[i] == quote) {
      StringView rest = text.substr(i);
      s = AnsiExtractQuotedStr(rest, quote);
      // The extraction shortens rest to what follows the closing quote, which gives the new
      // position. In "a b",c (7 characters, quotes included) two are left, so i becomes 5, the
      // comma.
      i = n - rest.size();
    } else {
      size_t start = i;
      while (i < n && text[i] != delimiter && (strict || text[i] > u' ')) ++i;
      // Outside strict mode a blank ends the string as well, and no delimiter has to follow: a b,c
      // gives three strings. Two delimiters in a row make this substring empty, which adds an
      // empty string.
      s = String(text.substr(start, i - start));
    }
    Add(s);
    if (!strict)
      while (blank(i)) ++i;
    if (i < n && text[i] == delimiter) {
      // The loop ends once i reaches n, so the empty string after a final delimiter has to be
      // added here: "a," gives "a" and an empty string.
      if (i + 1 == n) Add(String());  // a delimiter at the very end ends an empty last string
      do ++i;
      while (!strict && blank(i));
    }
  }
}

void TStrings::SetDefaultEncoding(TEncoding* encoding) { FDefaultEncoding = encoding; }

void TStrings::LoadFromFile(const String& fileName) {
  // Other readers may have the file open at the same time, but no writer, so the text cannot
  // change while it is read.
  TOwned<TFileStream> file = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  try {
    LoadFromStream(file.get());
  } catch (const EEncodingError& e) {
    // Which file is damaged is what the reader of the message needs most.
    throw EEncodingError(e.Message() + u" in file \"" + fileName + u"\"");
  }
}

void TStrings::LoadFromFile(const String& fileName, TEncoding* encoding) {
  TOwned<TFileStream> file = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  try {
    LoadFromStream(file.get(), encoding);
  } catch (const EEncodingError& e) {
    throw EEncodingError(e.Message() + u" in file \"" + fileName + u"\"");
  }
}

void TStrings::LoadFromStream(TStream* stream) { LoadFromStream(stream, nullptr); }

void TStrings::LoadFromStream(TStream* stream, TEncoding* encoding) {
  auto update = UpdateScope(this);
  TByteBlock buffer;
  ReadWhole(stream, buffer);
  TEncoding* fallback = FDefaultEncoding ? FDefaultEncoding : TEncoding::Default();
  // A null encoding is filled in by this call, from the mark or else from the fallback. The result
  // is the length of the mark in bytes, 0 when there is none.
  Integer mark = TEncoding::GetBufferEncoding(buffer.Data(), buffer.Size(), encoding, fallback);
  // Decode before touching the list: an encoding that refuses the text
  // leaves it as it was. A standard mark decodes to U+FEFF, so the whole
  // buffer is decoded and that character dropped.
  String text;
  bool replaced = false;
  if (mark > 0 && TEncoding::IsStandardEncoding(encoding)) {
    text = encoding->Decode(buffer.Data(), buffer.Size(), replaced);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  } else {
    text = encoding->Decode(buffer.Data() + mark, buffer.Size() - static_cast<size_t>(mark), replaced);
  }
  // Drops the raw bytes before the lines are built, so that bytes, decoded text and separate
  // strings are not all held at once.
  buffer = TByteBlock();
  // SetTextStr rather than SetText, which would also reset FHasReplacements. The encoding and the
  // flag are stored only after the lines are in, so they describe the text the list now holds.
  SetTextStr(text);
  FEncoding = encoding;
  FHasReplacements = replaced;
}

void TStrings::SaveToStream(TStream* stream) { SaveToStream(stream, nullptr); }

void TStrings::SaveToStream(TStream* stream, TEncoding* encoding) {
  // An encoding given by the caller wins, then the one the last load found, then the list's
  // default, then the general one.
  if (!encoding) encoding = FEncoding ? FEncoding : FDefaultEncoding ? FDefaultEncoding : TEncoding::Default();
  // Encoded before anything is written, so an encoding that raises an error leaves the stream
  // untouched.
  TBytes bytes = encoding->GetBytes(GetTextStr());
  if (FWriteBOM) {
    TBytes mark = encoding->GetPreamble();
    if (!mark.empty()) stream->WriteBuffer(mark, static_cast<Integer>(mark.size()));
  }
  // WriteBuffer takes the count as an Integer, which cannot hold a larger size.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw EWriteError(u"Stream write error");
  stream->WriteBuffer(bytes, static_cast<Integer>(bytes.size()));
}

void TStrings::SaveToFile(const String& fileName) { SaveToFile(fileName, nullptr); }

void TStrings::SaveToFile(const String& fileName, TEncoding* encoding) {
  // Checked before WriteFileWhole starts, so a refused save does not touch the file.
  if (FHasReplacements)
    throw EEncodingError(u"Damaged text was replaced when the list was read; it is not saved to \"" + fileName +
                         u"\" without accepting the change");
  // SaveToStream is virtual, so a descendant that writes its own format has it used for files too.
  WriteFileWhole(fileName, [&](TStream* stream) { SaveToStream(stream, encoding); });
}

// --- TStringList ---

TStringList::TStringList(TDuplicates duplicates, bool sorted, bool caseSensitive)
    : FDuplicates(duplicates), FSorted(sorted), FCaseSensitive(caseSensitive) {}

TStringList::~TStringList() {
  // Handlers are detached first, so that nothing done while the objects are freed calls back with
  // a list that is being destroyed.
  OnChange = nullptr;
  OnChanging = nullptr;
  // Each slot is set to null before its object is freed, so a destructor that looks into the list
  // finds no pointer to an object already gone.
  if (FOwnsObjects)
    for (TStringItem& item : FList) FreeObject(std::exchange(item.FObject, nullptr));
}

void TStringList::CheckIndex(Integer index) const {
  if (index < 0 || index >= GetCount()) Error(kListIndexError, index);
}

void TStringList::Changed() {
  // Silent inside an update; the outermost EndUpdate brings the count to 0 and calls this through
  // SetUpdateState.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) Changing();
  else Changed();
}

String TStringList::Get(Integer index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FString;
}

TObject* TStringList::GetObject(Integer index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FObject;
}

void TStringList::Put(Integer index, const String& s) {
  // New text at a fixed index could break the order that Find relies on.
  if (FSorted) Error(kSortedListError);
  CheckIndex(index);
  Changing();
  FList[static_cast<size_t>(index)].FString = s;
  Changed();
}

void TStringList::PutObject(Integer index, TObject* obj) {
  CheckIndex(index);
  Changing();
  // The former object is not freed, even by an owning list; TStrings::Move relies on this to
  // detach an object before deleting its string.
  FList[static_cast<size_t>(index)].FObject = obj;
  Changed();
}

void TStringList::SetCapacity(Integer newCapacity) {
  // Also catches negative values, since the count is at least 0. A value between the count and the
  // present capacity changes nothing, because reserve only grows.
  if (newCapacity < GetCount()) Error(kListCapacityError, newCapacity);
  FList.reserve(static_cast<size_t>(newCapacity));
}

Integer TStringList::Add(const String& s) { return AddObject(s, nullptr); }

Integer TStringList::AddObject(const String& s, TObject* obj) {
  Integer index;
  // Duplicates are looked for only on a sorted list; an unsorted one appends whatever it gets.
  if (!FSorted) {
    index = GetCount();
  } else if (Find(s, index)) {
    // The index returned is that of the string already there. obj is not stored, so it stays with
    // the caller even when the list owns its objects.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error(kDuplicateString);
  }
  // Find has set index in both cases: to the place that keeps the order, or, with dupAccept, to
  // the first equal string, which the new one then precedes.
  InsertItem(index, s, obj);
  return index;
}

void TStringList::Insert(Integer index, const String& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(Integer index, const String& s, TObject* obj) {
  if (FSorted) Error(kSortedListError);
  // An index equal to the count is allowed and appends.
  if (index < 0 || index > GetCount()) Error(kListIndexError, index);
  InsertItem(index, s, obj);
}

// Add and Insert both end here, so a descendant can override this one method to see them. It does
// not check the index; its callers have done so.
void TStringList::InsertItem(Integer index, const String& s, TObject* obj) {
  Changing();
  FList.insert(FList.begin() + index, TStringItem{s, obj});
  Changed();
}

void TStringList::Delete(Integer index) {
  CheckIndex(index);
  Changing();
  // Remembered before the erase and freed after it, so that the object's destructor sees a list
  // that no longer holds it.
  TObject* obj = FList[static_cast<size_t>(index)].FObject;
  FList.erase(FList.begin() + index);
  if (FOwnsObjects) FreeObject(obj);
  Changed();
}

void TStringList::Clear() {
  // An empty list raises no change events.
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> old;
  old.swap(FList);
  // Freed once the list is empty, so that no destructor sees a half-cleared list.
  if (FOwnsObjects)
    for (TStringItem& item : old) FreeObject(item.FObject);
  Changed();
}

void TStringList::Exchange(Integer index1, Integer index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

void TStringList::Move(Integer curIndex, Integer newIndex) {
  // Checked before anything moves: on a sorted list the string and its
  // object would otherwise be lost half-way.
  if (FSorted && curIndex != newIndex) Error(kSortedListError);
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  // The highest target is count - 1: with one item taken out, that is the position just past the
  // remaining ones.
  if (newIndex < 0 || newIndex >= GetCount()) Error(kListIndexError, newIndex);
  Changing();
  // The item is moved as a whole, object included, so an owning list frees nothing on the way.
  TStringItem item = std::move(FList[static_cast<size_t>(curIndex)]);
  FList.erase(FList.begin() + curIndex);
  FList.insert(FList.begin() + newIndex, std::move(item));
  Changed();
}

// Narrows to the first string not less than s. With dupAccept, looking for "b" in a, b, b, c hits
// index 1, sets hi to 0, finds "a" smaller and ends with lo = 1. Looking for "d" ends with lo = 4,
// where it would be appended.
bool TStringList::Find(const String& s, Integer& index) const {
  bool found = false;
  Integer lo = 0, hi = GetCount() - 1;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    Integer c = CompareStrings(FList[static_cast<size_t>(mid)].FString, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Unless duplicates are accepted, the match itself is the answer: lo = mid is now above hi
        // = mid - 1, which ends the loop.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

Integer TStringList::IndexOf(const String& s) const {
  if (!FSorted) return inherited::IndexOf(s);
  Integer index;
  // On a miss Find leaves the insertion place in index, so its result has to be tested before
  // index is used.
  return Find(s, index) ? index : -1;
}

Integer TStringList::CompareStrings(const String& s1, const String& s2) const {
  // IndexOf, IndexOfName, Find and Sort all compare through here. They have to agree, or the
  // binary search would look for an order the list was not sorted in.
  return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, Integer a, Integer b) {
    return list->CompareStrings(list->FList[static_cast<size_t>(a)].FString,
                                list->FList[static_cast<size_t>(b)].FString);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  // A sorted list is left alone, since another comparison could break the order Find needs.
  if (FSorted || FList.size() < 2) return;
  Changing();
  // Sort positions while the list stands still, so that the comparison
  // always sees the indexes it is given; the sort of positions also stays in
  // bounds with a comparison that is not consistent.
  std::vector<size_t> order = StableSortOrder(FList.size(), [&](size_t a, size_t b) {
    return compare(this, static_cast<Integer>(a), static_cast<Integer>(b)) < 0;
  });
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  // order holds old positions in their new sequence: 2, 0, 1 turns a, b, c into c, a, b. Each
  // position occurs once, so no item is read after it has been moved from.
  for (size_t i : order) sorted.push_back(std::move(FList[i]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool on) {
  if (FSorted == on) return;
  // Sorted before the flag is set, because CustomSort returns at once on a list marked sorted.
  // Switching off keeps the present order.
  if (on) Sort();
  FSorted = on;
}

void TStringList::SetCaseSensitive(bool on) {
  if (FCaseSensitive == on) return;
  FCaseSensitive = on;
  if (FSorted) {
    // The order was made by the old comparison. Clearing the flag lets SetSorted go through and
    // sort again by the new one.
    FSorted = false;
    SetSorted(true);
  }
}

void TStringList::Assign(TPersistent* source) {
  if (source == this) return;
  auto* src = dynamic_cast<TStringList*>(source);
  if (!src) {
    // A source of another class has no sorting rules to copy, so this list keeps its own, and a
    // sorted one places the incoming strings as Add does.
    inherited::Assign(source);
    return;
  }
  auto update = UpdateScope(this);
  // The strings come in the source's order; sorting is switched back on
  // afterwards so that the list is sorted by its own, copied, rules.
  FSorted = false;
  FCaseSensitive = src->FCaseSensitive;
  FDuplicates = src->FDuplicates;
  // With FSorted off, each string is appended and none is dropped or refused as a duplicate.
  // FOwnsObjects is not copied.
  inherited::Assign(source);
  SetSorted(src->FSorted);
}

void TStringList::SetTextStr(const String& value) {
  // A descendant may count on Add seeing every line; only the plain list
  // takes the short way.
  if (FSorted || LineBreak() != u"\r\n" || ClassType() != TStringList::StaticClass()) {
    // The base version calls Add for each line, which on a sorted list finds its place and applies
    // Duplicates; it also handles other line breaks.
    inherited::SetTextStr(value);
    return;
  }
  // The path every file load takes: lines go straight into the array, in
  // one pass that also stops at the first NUL.
  auto update = UpdateScope(this);
  Clear();
  const Char* p = value.data();
  const Char* end = p + value.size();
  // A first guess of one line per 32 characters, plus 4: a text of 3200 characters reserves 104
  // slots. With shorter lines the array simply grows.
  FList.reserve(value.size() / 32 + 4);
  while (p < end && *p != 0) {
    const Char* start = p;
    p = FindLineEnd(p, end);
    FList.push_back(TStringItem{String(start, p), nullptr});
    // The line before a NUL has already been added, so "ab", NUL, "cd" gives just "ab".
    if (p == end || *p == 0) break;
    if (*p == u'\r') ++p;
    if (p < end && *p == u'\n') ++p;
  }
}

namespace {

// Beside an ancestor the lines are written whenever they differ from its
// lines, also when they are none, or the ancestor's would be read back in
// their place.
bool LinesToWrite(TStrings* lines, TPersistent* ancestor) {
  if (!ancestor) return lines->Count() > 0;
  auto* old = dynamic_cast<TStrings*>(ancestor);
  // An ancestor that is not a string list cannot be compared, so the lines are written.
  return !old || !lines->Equals(old);
}

}  // namespace

void TStrings::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      u"Strings",
      [this](TReader* reader) {
        reader->ReadListBegin();
        BeginUpdate();
        TScopeExit done([this] { EndUpdate(); });
        // The lines read replace what the list held, for example lines already set from an
        // ancestor form.
        Clear();
        while (!reader->EndOfList()) Add(reader->ReadString());
        reader->ReadListEnd();
      },
      [this](TWriter* writer) {
        writer->WriteListBegin();
        // Only the strings are written; their objects are not part of the property.
        for (Integer i = 0; i < Count(); ++i) writer->WriteString(Strings(i));
        writer->WriteListEnd();
      },
      LinesToWrite(this, filer->Ancestor()));
}

QM_CLASS_IMPL(TStrings)
QM_CLASS_IMPL(TStringList)
