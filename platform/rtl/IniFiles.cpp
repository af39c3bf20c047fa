/*
 * Implements two ini file stores over a common base that turns integers, booleans, floats, dates
 * and binary data into text and passes them through ReadString and WriteString. TMemIniFile parses
 * the file once into sections of "name=value" lines, edits them in memory and writes them out only
 * in UpdateFile, without the comments and blank lines it dropped in parsing. TIniFile keeps the
 * file's lines as they are: its reads and edits first call Refresh, which reloads the file if it
 * changed on disk, and an edit ends with Store, which saves at once. Both find names by linear
 * search, and the first match wins.
 */
#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr const Char* SIniFileWriteError = u"Unable to write to %s";

// What a line of the text form cannot carry, so that what is written reads
// back the same.
void CheckStorable(const String& section, const String& ident, const String& value) {
  // The length 3 is given because a view made from the bare literal would end at the NUL, and NUL
  // is one of the characters refused.
  auto breaks = [](const String& s) { return s.find_first_of(StringView(u"\r\n\0", 3)) != String::npos; };
  if (breaks(section)) throw EIniFileException(Format(u"The section name \"%s\" holds a line break", {section}));
  // Reading splits a line at its first "=", so the name "a=b" with value "c" would come back as
  // name "a" with value "b=c".
  if (breaks(ident) || ident.find(u'=') != String::npos)
    throw EIniFileException(Format(u"The name \"%s\" cannot be stored in an ini file", {ident}));
  if (breaks(value)) throw EIniFileException(Format(u"The value of \"%s\" holds a line break", {ident}));
}

// A section header: "[name]" once blanks around it are gone.
bool IsHeader(const String& trimmed) {
  // The size test comes first because front() and back() need a non-empty string.
  return trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']';
}

// Call only on text that IsHeader accepted: with fewer than two characters, size() - 2 would wrap
// around. "[ Main ]" gives "Main".
String HeaderName(const String& trimmed) { return Trim(StringView(trimmed).substr(1, trimmed.size() - 2)); }

// A null encoding counts as ANSI, so callers may pass on an encoding that was never set.
bool IsAnsi(const TEncoding* encoding) { return !encoding || encoding->CodePage() == 1252; }

// The encoding to write lines in: the one asked for, else the ANSI code page
// unless the text holds a character it has none for; then UTF-8 with its
// mark, which every reader here recognises, rather than "?".
TEncoding* EncodingFor(TEncoding* wanted, const TStrings& lines) {
  // A fixed encoding is taken without looking at the text; the scan below runs only when none is
  // set.
  if (wanted) return wanted;
  for (Integer i = 0; i < lines.Count(); ++i)
    for (Char c : lines.Strings(i))
      if (c >= 0x80 && WideCharToAnsi(c) < 0) return TEncoding::UTF8();
  return TEncoding::ANSI();
}

// BeginUpdate now, EndUpdate on every way out.
struct TUpdateScope {
  explicit TUpdateScope(TStrings* strings) : FStrings(strings) { FStrings->BeginUpdate(); }
  // Destructors are noexcept by default, so without noexcept(false) an exception leaving EndUpdate
  // would end the program instead of reaching the caller.
  ~TUpdateScope() noexcept(false) { FStrings->EndUpdate(); }
  // Not copyable, since a copy would call EndUpdate a second time for one BeginUpdate.
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;
  TStrings* FStrings;
};

int HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomIniFile

Integer TCustomIniFile::ReadInteger(const String& section, const String& ident, Integer def) {
  // A missing key reads as empty text, which is no number, so StrToIntDef answers `def` for it as
  // it does for bad text.
  String text = ReadString(section, ident, String());
  // C-style hex is rewritten to Pascal's form: "0x1F" becomes "$1F" and reads as 31. A bare "0x"
  // has no digits and is left alone.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) text = u"$" + text.substr(2);
  return StrToIntDef(text, def);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) {
  // Any number but 0 is true. Words such as "True" are not integers and so give `def`.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? u"1" : u"0");
}

Double TCustomIniFile::ReadFloat(const String& section, const String& ident, Double def) {
  String text = ReadString(section, ident, String());
  Double value;
  // `value` is uninitialised until the conversion succeeds, so it is used only when both tests
  // hold.
  return !text.empty() && TryStrToFloat(text, value) ? value : def;
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, Double value) {
  WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& section, const String& ident, TDateTime def) {
  String text = ReadString(section, ident, String());
  TDateTime value;
  return !text.empty() && TryStrToDateTime(text, value) ? value : def;
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, TDateTime value) {
  WriteString(section, ident, DateTimeToStr(value));
}

Integer TCustomIniFile::ReadBinaryStream(const String& section, const String& ident, TStream* value) {
  // Checked before the key is read, so a null stream is reported even when the key is missing.
  if (!value) throw EArgumentNilException(u"ReadBinaryStream needs a stream");
  String text = ReadString(section, ident, String());
  TBytes bytes;
  bytes.reserve(text.size() / 2);
  // Takes two digits per byte and stops at the first pair that is not hex; an odd last digit is
  // ignored. "0AFFG1" gives the bytes 0A and FF and the result 2.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  if (!bytes.empty()) value->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return static_cast<Integer>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& section, const String& ident, TStream* value) {
  if (!value) throw EArgumentNilException(u"WriteBinaryStream needs a stream");
  // Only what lies between the stream's position and its end is stored; a caller who wants the
  // whole stream must rewind it first.
  Int64 count = value->Size() - value->Position();
  // A position past the end makes `count` negative, which would become a huge size in the cast.
  // With nothing left to read, an empty value is written.
  TBytes bytes(static_cast<size_t>(count > 0 ? count : 0));
  if (!bytes.empty()) value->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  String text;
  AppendHexBytes(text, bytes.data(), bytes.size());
  WriteString(section, ident, text);
}

// A section counts as existing only if ReadSection lists something for it, so a bare header with
// nothing below it gives false.
bool TCustomIniFile::SectionExists(const String& section) {
  TOwned<TStringList> names = MakeOwned<TStringList>();
  ReadSection(section, names.get());
  return names->Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& section, const String& ident) {
  TOwned<TStringList> names = MakeOwned<TStringList>();
  ReadSection(section, names.get());
  return names->IndexOf(ident) >= 0;
}

// ---------------------------------------------------------------------------
// TMemIniFile

struct TMemIniFile::TSection {
  // Kept in the spelling it was read or first written with; lookups compare it through Same.
  String Name;
  std::vector<String> Lines;  // "name=value", or a line of the file without "="
};

TMemIniFile::TMemIniFile(const String& fileName, TEncoding* encoding)
    : TCustomIniFile(fileName), FEncoding(encoding) {
  // The content is loaded at construction; later changes to the file are not noticed until
  // LoadValues runs again.
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

// The one comparison for both section names and key names, so FCaseSensitive governs both alike.
bool TMemIniFile::Same(const String& a, const String& b) const {
  return FCaseSensitive ? a == b : AnsiSameText(a, b);
}

// The pointer is owned by FSections and is good only until that section is erased or the content
// is replaced.
TMemIniFile::TSection* TMemIniFile::FindSection(const String& name) {
  for (auto& s : FSections)
    if (Same(s->Name, name)) return s.get();
  return nullptr;
}

// Compares the text before the first "=", and skips lines without one. The index is valid only
// until the section's lines change.
Integer TMemIniFile::FindKey(const TSection& section, const String& ident) const {
  for (size_t i = 0; i < section.Lines.size(); ++i) {
    const String& line = section.Lines[i];
    size_t eq = line.find(u'=');
    if (eq != String::npos && Same(line.substr(0, eq), ident)) return static_cast<Integer>(i);
  }
  return -1;
}

void TMemIniFile::LoadValues() {
  if (FileName().empty() || !FileExists(FileName())) {
    Clear();
    // Reset along with the content, so that a flag from an earlier load does not cling to an empty
    // store.
    FHasReplacements = false;
    return;
  }
  TOwned<TStringList> list = MakeOwned<TStringList>();
  // If loading throws, FSections has not been touched and the former content stays.
  list->LoadFromFile(FileName(), FEncoding);
  // A file read in UTF-8 or UTF-16 is written back in it, not in ANSI.
  if (!FEncoding && !IsAnsi(list->Encoding())) FEncoding = list->Encoding();
  SetStrings(list.get());
  FHasReplacements = list->HasReplacements();
}

void TMemIniFile::Clear() { FSections.clear(); }

void TMemIniFile::SetStrings(TStrings* list) {
  // Parsed aside first, so that an exception cannot leave half a content.
  std::vector<std::unique_ptr<TSection>> parsed;
  // The section that lines go to; null until the first header, so lines before it are dropped.
  TSection* current = nullptr;
  for (Integer i = 0; i < list->Count(); ++i) {
    String line = Trim(list->Strings(i));
    // Blank lines and ";" comments are not kept, so a later UpdateFile writes the file without
    // them.
    if (line.empty() || line[0] == u';') continue;
    if (IsHeader(line)) {
      parsed.push_back(std::make_unique<TSection>(TSection{HeaderName(line), {}}));
      // Each section is its own heap object, so this pointer stays good when `parsed` grows and
      // moves its elements.
      current = parsed.back().get();
    } else if (current) {
      // Only the first "=" splits: " a = b = c " is stored as "a=b = c". Trimming here lets
      // FindKey compare names without trimming them.
      size_t eq = line.find(u'=');
      if (eq != String::npos)
        line = Trim(StringView(line).substr(0, eq)) + u"=" + Trim(StringView(line).substr(eq + 1));
      current->Lines.push_back(line);
    }
  }
  FSections.swap(parsed);
}

// Appends to `list` without clearing it, with a blank line after each section.
void TMemIniFile::GetStrings(TStrings* list) {
  TUpdateScope update(list);
  for (auto& s : FSections) {
    list->Add(u"[" + s->Name + u"]");
    for (const String& line : s->Lines) list->Add(line);
    list->Add(String());
  }
}

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def) {
  if (TSection* s = FindSection(section)) {
    Integer i = FindKey(*s, ident);
    if (i >= 0) {
      const String& line = s->Lines[i];
      // Everything after the first "=" is the value, further "=" signs and any quotes included;
      // TIniFile strips a pair of enclosing quotes, this class does not.
      return line.substr(line.find(u'=') + 1);
    }
  }
  return def;
}

// Changes memory only; the file is written by UpdateFile. Checking comes first, so a refused value
// leaves no new empty section behind.
void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  CheckStorable(section, ident, value);
  TSection* s = FindSection(section);
  if (!s) {
    FSections.push_back(std::make_unique<TSection>(TSection{section, {}}));
    s = FSections.back().get();
  }
  Integer i = FindKey(*s, ident);
  // The line keeps its place in the section but takes the name's spelling from this call.
  if (i >= 0) s->Lines[i] = ident + u"=" + value;
  else s->Lines.push_back(ident + u"=" + value);
}

void TMemIniFile::ReadSection(const String& section, TStrings* strings) {
  TUpdateScope update(strings);
  strings->Clear();
  if (TSection* s = FindSection(section))
    for (const String& line : s->Lines) {
      size_t eq = line.find(u'=');
      // A line without "=" is listed as an empty name, so there is one entry per line of the
      // section.
      strings->Add(eq == String::npos ? String() : line.substr(0, eq));
    }
}

void TMemIniFile::ReadSections(TStrings* strings) {
  TUpdateScope update(strings);
  strings->Clear();
  for (auto& s : FSections) strings->Add(s->Name);
}

void TMemIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  TUpdateScope update(strings);
  strings->Clear();
  if (TSection* s = FindSection(section))
    for (const String& line : s->Lines) strings->Add(line);
}

void TMemIniFile::EraseSection(const String& section) {
  for (auto it = FSections.begin(); it != FSections.end(); ++it)
    if (Same((*it)->Name, section)) {
      FSections.erase(it);
      // erase has invalidated `it`, so the loop must not go on.
      return;
    }
}

void TMemIniFile::DeleteKey(const String& section, const String& ident) {
  if (TSection* s = FindSection(section)) {
    Integer i = FindKey(*s, ident);
    if (i >= 0) s->Lines.erase(s->Lines.begin() + i);
  }
}

// Looks the key up directly instead of building a list of names as the base method does.
bool TMemIniFile::ValueExists(const String& section, const String& ident) {
  TSection* s = FindSection(section);
  return s && FindKey(*s, ident) >= 0;
}

void TMemIniFile::UpdateFile() {
  if (FileName().empty()) return;
  TOwned<TStringList> list = MakeOwned<TStringList>();
  GetStrings(list.get());
  // Damaged text read from the file is not written back over it unasked.
  list->SetHasReplacements(FHasReplacements);
  list->SaveToFile(FileName(), EncodingFor(FEncoding, *list));
}

// Without `reload` the content in memory is kept, and the next UpdateFile writes it under the new
// name.
void TMemIniFile::Rename(const String& fileName, bool reload) {
  SetFileName(fileName);
  if (reload) LoadValues();
}

// ---------------------------------------------------------------------------
// TIniFile

struct TIniFile::TState {
  std::vector<String> Lines;  // the file as it is, line by line
  // Null stands for ANSI; EncodingFor may then still choose UTF-8 when a line needs it.
  TEncoding* Encoding = nullptr;
  bool Replaced = false;  // damaged text was replaced in reading it
  // What the lines were read from, to see whether the file changed since.
  bool Loaded = false;
  // Device and inode reveal another file put in place under the same name; size and modification
  // time reveal an edit of the same file.
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  struct timespec Modified {};

  // Where a section starts (its header) and ends (the next header or the
  // end), -1 when there is none.
  Integer Find(const String& section, Integer& end) const {
    // Both results are indexes into Lines, with `end` exclusive. For "[A]", "x=1", "[B]", looking
    // for "a" answers 0 with `end` 2. A second section of the same name further down is not
    // reached.
    for (size_t i = 0; i < Lines.size(); ++i) {
      String t = Trim(Lines[i]);
      if (IsHeader(t) && AnsiSameText(HeaderName(t), section)) {
        size_t j = i + 1;
        while (j < Lines.size() && !IsHeader(Trim(Lines[j]))) ++j;
        end = static_cast<Integer>(j);
        return static_cast<Integer>(i);
      }
    }
    end = -1;
    return -1;
  }

  // A "name=value" line's parts; false for blanks, comments and others.
  static bool Split(const String& line, String& name, String& value) {
    // `name` and `value` are set only when the answer is true.
    String t = Trim(line);
    if (t.empty() || t[0] == u';' || IsHeader(t)) return false;
    size_t eq = t.find(u'=');
    if (eq == String::npos) return false;
    name = Trim(StringView(t).substr(0, eq));
    value = Trim(StringView(t).substr(eq + 1));
    return true;
  }

  // The profile functions hand values back without their quotes.
  static String Unquoted(const String& value) {
    // One matching pair is removed, and the size test keeps a lone quote from serving as both
    // ends. "\"a'" stays as it is, since its ends differ.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
      return value.substr(1, value.size() - 2);
    return value;
  }

  // Searches from `from` up to but not including `end`; callers pass the header's index plus one.
  // `value` may be null when only the position matters, and is untouched when nothing is found.
  Integer FindKey(Integer from, Integer end, const String& ident, String* value) const {
    String name, v;
    for (Integer i = from; i < end; ++i)
      if (Split(Lines[i], name, v) && AnsiSameText(name, ident)) {
        if (value) *value = v;
        return i;
      }
    return -1;
  }
};

// The file is not touched here; the first read or write loads it through Refresh.
TIniFile::TIniFile(const String& fileName) : TCustomIniFile(fileName), FState(std::make_unique<TState>()) {}

TIniFile::~TIniFile() = default;

namespace {

bool StatFile(const String& fileName, struct stat& st) {
  std::string path = UTF8Encode(ResolvePathCase(fileName));
  // Anything but a regular file, a directory for instance, counts as no file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Must run before Lines is used, since it may replace them all; indexes from an earlier Find do
// not survive it.
void TIniFile::Refresh() {
  TState& s = *FState;
  struct stat st;
  if (!StatFile(FileName(), st)) {
    // A missing file reads as empty, and a write then starts from no lines.
    s.Lines.clear();
    s.Loaded = false;
    return;
  }
  if (s.Loaded && s.Device == st.st_dev && s.Inode == st.st_ino && s.Size == st.st_size &&
      s.Modified.tv_sec == st.st_mtim.tv_sec && s.Modified.tv_nsec == st.st_mtim.tv_nsec)
    return;
  TOwned<TStringList> list = MakeOwned<TStringList>();
  // Cleared before loading, so that if loading throws, the next call reads again instead of
  // trusting the old lines.
  s.Loaded = false;
  list->LoadFromFile(FileName());
  s.Lines.clear();
  for (Integer i = 0; i < list->Count(); ++i) s.Lines.push_back(list->Strings(i));
  s.Encoding = IsAnsi(list->Encoding()) ? nullptr : list->Encoding();
  s.Replaced = list->HasReplacements();
  s.Loaded = true;
  // These come from the stat made before the file was read. A change during the read therefore
  // shows up as a difference next time and causes a reload.
  s.Device = st.st_dev;
  s.Inode = st.st_ino;
  s.Size = st.st_size;
  s.Modified = st.st_mtim;
}

void TIniFile::Store() {
  TState& s = *FState;
  TOwned<TStringList> list = MakeOwned<TStringList>();
  for (const String& line : s.Lines) list->Add(line);
  // A change never writes damaged text back over the file unasked.
  list->SetHasReplacements(s.Replaced);
  TEncoding* encoding = EncodingFor(s.Encoding, *list);
  try {
    list->SaveToFile(FileName(), encoding);
  } catch (const EEncodingError&) {
    // Damaged text read from the file: the caller must accept the change.
    s.Loaded = false;
    // Rethrown as it is, so the caller can tell it from the EIniFileException raised for other
    // failures.
    throw;
  } catch (const Exception&) {
    // The change did not reach the file: the next read takes the file as
    // it is, not the change. Callers of the profile functions know a
    // failed write by this class and message, whatever the system said.
    s.Loaded = false;
    throw EIniFileException(Format(SIniFileWriteError, {FileName()}));
  }
  // An encoding picked by EncodingFor is kept: once a character forced UTF-8, later saves stay in
  // UTF-8.
  s.Encoding = IsAnsi(encoding) ? nullptr : encoding;
  // What is on disk now is what we hold, so the next read need not read it.
  struct stat st;
  // Taken after the save, which changed size and time. If it fails, Loaded is false and the next
  // Refresh starts afresh.
  s.Loaded = StatFile(FileName(), st);
  if (s.Loaded) {
    s.Device = st.st_dev;
    s.Inode = st.st_ino;
    s.Size = st.st_size;
    s.Modified = st.st_mtim;
  }
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) {
  Refresh();
  Integer end;
  Integer start = FState->Find(section, end);
  String value;
  // The test of `start` must come first, as there is no range to search without a section. An
  // existing key with an empty value gives the empty text, not `def`.
  if (start < 0 || FState->FindKey(start + 1, end, ident, &value) < 0) return def;
  return TState::Unquoted(value);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  CheckStorable(section, ident, value);
  // The file is brought up to date before the edit, so that saving all the lines does not undo
  // what another program wrote meanwhile.
  Refresh();
  std::vector<String>& lines = FState->Lines;
  Integer end;
  Integer start = FState->Find(section, end);
  String line = ident + u"=" + value;
  if (start < 0) {
    // Sets the new section off with one blank line, unless the file is empty or already ends in
    // one.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back(String());
    lines.push_back(u"[" + section + u"]");
    lines.push_back(line);
  } else {
    Integer at = FState->FindKey(start + 1, end, ident, nullptr);
    if (at >= 0) {
      // Replaces the whole line, so its old indentation, blanks around "=" and spelling of the
      // name go.
      lines[at] = line;
    } else {
      // After the section's last line that is not blank.
      Integer place = end;
      while (place > start + 1 && Trim(lines[place - 1]).empty()) --place;
      // With "[A]", "x=1", "", "[B]", `place` moves from 3 back to 2, so the new line follows
      // "x=1" and the blank line still parts the sections. It never moves above the header.
      lines.insert(lines.begin() + place, line);
    }
  }
  Store();
}

void TIniFile::ReadSection(const String& section, TStrings* strings) {
  // Done before `strings` is cleared, so a failed load leaves the caller's list as it was.
  Refresh();
  TUpdateScope update(strings);
  strings->Clear();
  Integer end;
  Integer start = FState->Find(section, end);
  String name, value;
  for (Integer i = start + 1; start >= 0 && i < end; ++i)
    if (TState::Split(FState->Lines[i], name, value)) strings->Add(name);
}

void TIniFile::ReadSections(TStrings* strings) {
  Refresh();
  TUpdateScope update(strings);
  strings->Clear();
  std::vector<String> seen;
  for (const String& line : FState->Lines) {
    String t = Trim(line);
    if (!IsHeader(t)) continue;
    String name = HeaderName(t);
    bool dup = false;
    // The first spelling of a repeated name is the one listed, matching Find, which also takes the
    // first header.
    for (const String& s : seen) dup = dup || AnsiSameText(s, name);
    if (!dup) {
      seen.push_back(name);
      strings->Add(name);
    }
  }
}

void TIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  Refresh();
  TUpdateScope update(strings);
  strings->Clear();
  Integer end;
  Integer start = FState->Find(section, end);
  std::vector<std::pair<String, String>> pairs;
  String name, value;
  for (Integer i = start + 1; start >= 0 && i < end; ++i)
    if (TState::Split(FState->Lines[i], name, value)) pairs.emplace_back(name, value);
  // A name given twice reads as its first value, as ReadString reads it.
  // The equal names are found by one stable sort rather than by a search
  // of the section for every name, which made a large section quadratic.
  std::vector<size_t> order(pairs.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // `order` holds indexes into `pairs`, so the file's order is not lost. Stability puts the
  // earliest of several equal names at the head of its run.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return AnsiCompareText(pairs[a].first, pairs[b].first) < 0; });
  std::vector<size_t> first(pairs.size());
  for (size_t k = 0; k < order.size(); ++k) {
    bool same = k > 0 && AnsiSameText(pairs[order[k - 1]].first, pairs[order[k]].first);
    // Each entry takes over the answer of its neighbour in the run, so the whole run points to its
    // first line. For a=1, b=2, A=3 `order` is 0, 2, 1 and `first` becomes 0, 1, 0.
    first[order[k]] = same ? first[order[k - 1]] : order[k];
  }
  // Output follows the file's order and keeps repeated names: the example gives a=1, b=2, A=1.
  for (size_t i = 0; i < pairs.size(); ++i)
    strings->Add(pairs[i].first + u"=" + TState::Unquoted(pairs[first[i]].second));
}

void TIniFile::EraseSection(const String& section) {
  Refresh();
  Integer end;
  Integer start = FState->Find(section, end);
  if (start < 0) return;
  // Removes the header and all up to the next header, comments and blank lines included.
  FState->Lines.erase(FState->Lines.begin() + start, FState->Lines.begin() + end);
  Store();
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Refresh();
  Integer end;
  Integer start = FState->Find(section, end);
  Integer at = start < 0 ? -1 : FState->FindKey(start + 1, end, ident, nullptr);
  // Nothing to delete means no save, so the file keeps its modification time.
  if (at < 0) return;
  FState->Lines.erase(FState->Lines.begin() + at);
  Store();
}

// Nothing is pending here: each change was already saved by Store.
void TIniFile::UpdateFile() {}

QM_CLASS_IMPL(EIniFileException)
QM_CLASS_IMPL(TCustomIniFile)
QM_CLASS_IMPL(TMemIniFile)
QM_CLASS_IMPL(TIniFile)
