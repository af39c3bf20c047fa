/*
 * Holds the colours and font style of each token kind, the base of the line scanners that split a
 * source line into tokens, and the list of registered highlighter classes. A scan starts with
 * SetLine or SetLineExpandedAtWideGlyphs, which step to the first token at once; the caller then
 * goes on with Next until GetEol. PrepareLine keeps two copies of the line, one as given for token
 * text and one folded for scanning, and the same positions serve both. Attributes report a change
 * through OnChange, while HighlightChanged informs the hooked events and holds back during updates
 * and form loading.
 */
#include "editor/Highlighter.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "editor/MiscProcs.h"
#include "editor/Unicode.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/GraphicsInfo.h"
#include "platform/win/Registry.h"

namespace editor {

namespace {

constexpr const char16_t* kBackground = u"Background";
constexpr const char16_t* kForeground = u"Foreground";
constexpr const char16_t* kStyle = u"Style";

// The position of a colour is the number stored for it in the registry, so the order must not
// change: 1 is clMaroon, 9 is clRed, 12 is clBlue.
constexpr TColor kPalette[16] = {clBlack, clMaroon, clGreen,  clOlive, clNavy, clPurple,  clTeal, clSilver,
                                 clGray,  clRed,    clLime,   clYellow, clBlue, clFuchsia, clAqua, clWhite};

// A palette index as the IDE stores it; false for anything but 0..15.
bool PaletteIndex(const String& Text, TColor& Color) {
  // Color is written on success alone: "12" gives clBlue, while "16" or "x" returns false and
  // leaves the caller's value as it was.
  Integer index = -1;
  if (!TryStrToInt(Trim(Text), index) || index < 0 || index > 15) return false;
  Color = kPalette[index];
  return true;
}

// The IDE's flags: anything but "FALSE" and "0" counts as true.
bool IdeFlag(const String& Text) { return !SameText(Text, u"FALSE") && Text != u"0"; }

}  // namespace

// An index outside 0..15 gives clNone instead of an error.
TColor PaletteColor(Integer Index) { return Index >= 0 && Index < 16 ? kPalette[Index] : clNone; }

// --- TSrcHighlighterAttributes ---

TSrcHighlighterAttributes::TSrcHighlighterAttributes(const String& AName, const String& AFriendlyName)
    : fFriendlyName(AFriendlyName), fName(AName) {}

// Takes over the name too, but not the friendly name. A source that differs in name alone raises
// no change event.
void TSrcHighlighterAttributes::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSrcHighlighterAttributes*>(Source)) {
    fName = src->fName;
    AssignColorAndStyle(src);
  } else {
    inherited::Assign(Source);
  }
}

// Compares first and notifies once at the end, so that a source differing in all three values
// causes one OnChange rather than three, and an equal one causes none. The name stays untouched,
// which lets Assign of a highlighter and LoadFromBorlandRegistry use it between different objects.
void TSrcHighlighterAttributes::AssignColorAndStyle(TSrcHighlighterAttributes* Source) {
  bool changed = false;
  if (fBackground != Source->fBackground) {
    fBackground = Source->fBackground;
    changed = true;
  }
  if (fForeground != Source->fForeground) {
    fForeground = Source->fForeground;
    changed = true;
  }
  if (!(fStyle == Source->fStyle)) {
    fStyle = Source->fStyle;
    changed = true;
  }
  if (changed) Changed();
}

// Makes the present values the defaults; SetAttributesOnChange calls it once the attributes are
// registered.
void TSrcHighlighterAttributes::InternalSaveDefaultValues() {
  fBackgroundDefault = fBackground;
  fForegroundDefault = fForeground;
  fStyleDefault = fStyle;
}

void TSrcHighlighterAttributes::Changed() {
  if (OnChange) OnChange(this);
}

void TSrcHighlighterAttributes::SetBackground(TColor Value) {
  if (fBackground == Value) return;
  fBackground = Value;
  Changed();
}

void TSrcHighlighterAttributes::SetForeground(TColor Value) {
  if (fForeground == Value) return;
  fForeground = Value;
  Changed();
}

void TSrcHighlighterAttributes::SetStyle(TFontStyles Value) {
  if (fStyle == Value) return;
  fStyle = Value;
  Changed();
}

bool TSrcHighlighterAttributes::LoadFromRegistry(TRegistry& Reg) {
  // The attribute's key is opened relative to the current one, so the parent's path is kept here
  // to return to it afterwards.
  const String key = Reg.CurrentPath();
  if (!Reg.OpenKeyReadOnly(fName)) return false;
  bool ok = true;
  try {
    // A value that is missing leaves the present one as it is. Each setter notifies by itself, and
    // a value applied before a later one fails to read stays applied.
    if (Reg.ValueExists(kBackground)) SetBackground(Reg.ReadInteger(kBackground));
    if (Reg.ValueExists(kForeground)) SetForeground(Reg.ReadInteger(kForeground));
    if (Reg.ValueExists(kStyle)) SetIntegerStyle(Reg.ReadInteger(kStyle));
  } catch (const Exception&) {
    ok = false;  // a value of another type: this attribute failed
  }
  // The leading backslash makes the path count from the root key. Without this step back, the next
  // attribute's key would be looked for beneath this one.
  Reg.OpenKeyReadOnly(u"\\" + key);
  return ok;
}

bool TSrcHighlighterAttributes::SaveToRegistry(TRegistry& Reg) {
  const String key = Reg.CurrentPath();
  // Creates the key where it does not exist yet, unlike the reopening of the parent below.
  if (!Reg.OpenKey(fName, true)) return false;
  bool ok = true;
  try {
    Reg.WriteInteger(kBackground, fBackground);
    Reg.WriteInteger(kForeground, fForeground);
    Reg.WriteInteger(kStyle, IntegerStyle());
  } catch (const Exception&) {
    ok = false;
  }
  Reg.OpenKey(u"\\" + key, false);
  return ok;
}

// A missing section is a failure, but a missing value is not: the present value serves as the
// default, and its setter then finds nothing to change.
bool TSrcHighlighterAttributes::LoadFromFile(TCustomIniFile* Ini) {
  if (!Ini->SectionExists(fName)) return false;
  SetBackground(Ini->ReadInteger(fName, kBackground, fBackground));
  SetForeground(Ini->ReadInteger(fName, kForeground, fForeground));
  SetIntegerStyle(Ini->ReadInteger(fName, kStyle, IntegerStyle()));
  return true;
}

bool TSrcHighlighterAttributes::SaveToFile(TCustomIniFile* Ini) {
  Ini->WriteInteger(fName, kBackground, fBackground);
  Ini->WriteInteger(fName, kForeground, fForeground);
  Ini->WriteInteger(fName, kStyle, IntegerStyle());
  return true;
}

bool TSrcHighlighterAttributes::LoadFromBorlandRegistry(HKEY RootKey, const String& AttrKey, const String& AttrName,
                                                        bool OldStyle) {
  // Everything is read into locals first and applied only once all of it
  // is there and sound: a failed read changes nothing.
  try {
    TOwned<TRegistry> reg = MakeOwned<TRegistry>(KEY_READ);
    reg->SetRootKey(RootKey);
    TColor background = clNone, foreground = clNone;
    TFontStyles style;
    if (OldStyle) {
      if (!reg->OpenKeyReadOnly(AttrKey) || !reg->ValueExists(AttrName)) return false;
      // Items 1 to 7; a value cut short or a palette index out of 0..15,
      // as an imported .reg file may hold, is refused.
      TStringDynArray items = SplitString(reg->ReadString(AttrName), u",");
      if (items.size() < 7) return false;
      // For example "a,b,BI,0,1,12,3" gives bold and italic; item 3 is not "1", so the foreground
      // is palette entry 12, clBlue; item 4 is "1", so the background is clWindow and item 6 is
      // not looked at.
      const String& styles = items[2];
      if (Pos(u'B', styles) > 0) style += fsBold;
      if (Pos(u'I', styles) > 0) style += fsItalic;
      if (Pos(u'U', styles) > 0) style += fsUnderline;
      if (Trim(items[3]) == u"1") foreground = clWindowText;
      else if (!PaletteIndex(items[5], foreground)) return false;
      if (Trim(items[4]) == u"1") background = clWindow;
      else if (!PaletteIndex(items[6], background)) return false;
    } else {
      if (!reg->OpenKeyReadOnly(AttrKey + u"\\" + AttrName)) return false;
      // The palette entry of the integer value, else the colour the text
      // value names.
      auto readColor = [&](const String& name, TColor& color) {
        // The integer value takes precedence: when it exists but lies outside 0..15 the load
        // fails, and the text value is not tried as a substitute.
        if (reg->ValueExists(name)) {
          Integer index = reg->ReadInteger(name);
          if (index < 0 || index > 15) return false;
          color = kPalette[index];
          return true;
        }
        if (reg->ValueExists(name + u" New")) {
          color = StringToColor(reg->ReadString(name + u" New"));
          return true;
        }
        return false;
      };
      if (!readColor(u"Foreground Color", foreground) || !readColor(u"Background Color", background)) return false;
      for (const char16_t* name : {u"Bold", u"Italic", u"Underline", u"Default Foreground", u"Default Background"})
        if (!reg->ValueExists(name)) return false;
      // The default flags come after the colours because they override them. Both colours must
      // still be readable, even where a flag then replaces them.
      if (IdeFlag(reg->ReadString(u"Default Background"))) background = clWindow;
      if (IdeFlag(reg->ReadString(u"Default Foreground"))) foreground = clWindowText;
      if (IdeFlag(reg->ReadString(u"Bold"))) style += fsBold;
      if (IdeFlag(reg->ReadString(u"Italic"))) style += fsItalic;
      if (IdeFlag(reg->ReadString(u"Underline"))) style += fsUnderline;
    }
    // A temporary attribute without an OnChange collects the values. Writing its fields directly
    // notifies nobody, and AssignColorAndStyle then brings them over with at most one change
    // event.
    TSrcHighlighterAttributes read(fName, fFriendlyName);
    read.fBackground = background;
    read.fForeground = foreground;
    read.fStyle = style;
    AssignColorAndStyle(&read);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// --- TSrcCustomHighlighter ---

TSrcCustomHighlighter::TSrcCustomHighlighter(TComponent* AOwner)
    : TComponent(AOwner), fAttributes(MakeOwned<TStringList>(dupError, true, false)), fAttrChangeHooks(this) {
  // The list frees the attributes together with itself. It is sorted and refuses duplicates, so
  // attribute indexes follow the names and not the order of registration.
  fAttributes->SetOwnsObjects(true);
}

TSrcCustomHighlighter::~TSrcCustomHighlighter() = default;

// Attributes are paired by name, so highlighters of different classes can share colours; an
// attribute without a counterpart in the source keeps its own.
void TSrcCustomHighlighter::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSrcCustomHighlighter*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  for (Integer i = 0; i < AttrCount(); ++i) {
    TSrcHighlighterAttributes* mine = GetAttribute(i);
    for (Integer j = 0; j < src->AttrCount(); ++j) {
      TSrcHighlighterAttributes* theirs = src->GetAttribute(j);
      if (mine->Name() == theirs->Name()) {
        mine->AssignColorAndStyle(theirs);
        break;
      }
    }
  }
  // The sample text is taken over between highlighters of exactly the same class, not from a base
  // or derived one.
  if (src->ClassType() == ClassType()) SetSampleSource(src->GetSampleSource());
  SetDefaultFilter(src->GetDefaultFilter());
  SetEnabled(src->Enabled());
}

// Changes made while the form loads are dropped by HighlightChanged. This one call makes up for
// them, and it must follow the inherited Loaded, which ends the csLoading state.
void TSrcCustomHighlighter::Loaded() {
  inherited::Loaded();
  HighlightChanged(this);
}

void TSrcCustomHighlighter::BeginUpdate() { ++fUpdateCount; }

// Updates nest: after two BeginUpdate calls and three changes, the first EndUpdate does nothing
// and the second fires the hooks once. A surplus call is ignored, so the count does not go below
// zero.
void TSrcCustomHighlighter::EndUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount == 0 && fUpdateChange) {
    // Cleared before firing, so that a hook which opens and closes an update of its own does not
    // set off another round.
    fUpdateChange = false;
    // The sender is nil because the single event may stand for several changes.
    HighlightChanged(nullptr);
  }
}

void TSrcCustomHighlighter::HookAttrChangeEvent(const TNotifyDelegate& ANotifyEvent) {
  fAttrChangeHooks.Add(ANotifyEvent);
}

void TSrcCustomHighlighter::UnhookAttrChangeEvent(const TNotifyDelegate& ANotifyEvent) {
  fAttrChangeHooks.Remove(ANotifyEvent);
}

void TSrcCustomHighlighter::HighlightChanged(TObject* Sender) {
  if (fUpdateCount > 0) {
    fUpdateChange = true;
    return;
  }
  if (ComponentState().Contains(csLoading)) return;
  // Fire takes no argument, so the chain has to be given the sender beforehand.
  fAttrChangeHooks.SetSender(Sender);
  fAttrChangeHooks.Fire();
}

// Takes ownership from the moment of the call: when the list refuses the attribute, as it does for
// a duplicate name, the attribute is freed before the exception goes on. The caller must not free
// it in either case.
void TSrcCustomHighlighter::RegisterAttribute(TSrcHighlighterAttributes* AAttrib) {
  try {
    fAttributes->AddObject(AAttrib->Name(), AAttrib);
  } catch (...) {
    FreeObject(AAttrib);
    throw;
  }
}

// Meant to follow the registration of the attributes: one registered later gets neither the event
// nor its defaults from this call. The values held now become the defaults.
void TSrcCustomHighlighter::SetAttributesOnChange(const TNotifyEvent& AEvent) {
  for (Integer i = fAttributes->Count() - 1; i >= 0; --i) {
    auto* attr = static_cast<TSrcHighlighterAttributes*>(fAttributes->Objects(i));
    attr->OnChange = AEvent;
    attr->InternalSaveDefaultValues();
  }
}

Integer TSrcCustomHighlighter::GetAttributeCount() const { return fAttributes->Count(); }

// Returns nil for an index out of range. The cast is unchecked, so fAttributes must hold nothing
// but attributes.
TSrcHighlighterAttributes* TSrcCustomHighlighter::GetAttribute(Integer Index) const {
  if (Index < 0 || Index >= fAttributes->Count()) return nullptr;
  return static_cast<TSrcHighlighterAttributes*>(fAttributes->Objects(Index));
}

TSrcHighlighterCapabilities TSrcCustomHighlighter::GetCapabilities() const {
  return TSrcHighlighterCapabilities{hcRegistry};
}

bool TSrcCustomHighlighter::IsKeyword(const String&) const { return false; }

void TSrcCustomHighlighter::SetEnabled(bool Value) {
  if (fEnabled == Value) return;
  fEnabled = Value;
  HighlightChanged(this);
}

// Worked out at the first call and cached, which is why a const method writes the field.
String TSrcCustomHighlighter::ExportName() const {
  if (FExportName.empty()) FExportName = StripClassPrefixAndLexSuffix(ClassName());
  return FExportName;
}

// Copies Count characters to Cased as they are and to Lower with A-Z
// lower-cased (when Fold is set), eight at a time where it can, reading
// each character once; whether any lies outside ASCII.
bool TSrcCustomHighlighter::CopyLine(const Char* From, Char* Cased, Char* Lower, size_t Count, bool Fold) {
  size_t i = 0;
  // Collects the bits of every character read. Bit 7 or a higher one ends up set exactly when some
  // character was 0x80 or above, so one test at the end replaces one per character.
  Char seen = 0;
#ifdef __SSE2__
  // Signed compares suffice: a code unit from U+8000 on counts as negative
  // and so as no capital letter.
  const __m128i beforeA = _mm_set1_epi16(u'A' - 1), afterZ = _mm_set1_epi16(u'Z' + 1),
                caseBit = _mm_set1_epi16(Fold ? 32 : 0);
  __m128i seenBlock = _mm_setzero_si128();
  // Runs while a whole block is left: of 19 characters, 0 to 15 go through here and 16 to 18
  // through the loop below, which does all the work where SSE2 is absent.
  for (; i + 8 <= Count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + i));
    // Each lane becomes all ones for A-Z and zero otherwise. Masking caseBit with it adds 32 to
    // capitals alone, so 65 becomes 97; without Fold it adds nothing.
    const __m128i capital = _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmplt_epi16(v, afterZ));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Cased + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Lower + i), _mm_add_epi16(v, _mm_and_si128(capital, caseBit)));
    seenBlock = _mm_or_si128(seenBlock, v);
  }
  // The mask keeps bits 7 to 15 of each lane. If all eight lanes are then zero, the comparison
  // yields 0xFFFF; anything else means a character outside ASCII was seen.
  const __m128i high = _mm_and_si128(seenBlock, _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) seen = 0x80;
#endif
  for (; i < Count; ++i) {
    const Char c = From[i];
    seen |= c;
    Cased[i] = c;
    // One unsigned comparison covers both ends of the range: "Z" gives 25, while "0" wraps round
    // to 65519 and so fails the test.
    Lower[i] = static_cast<Char>(c + (Fold && static_cast<Char>(c - u'A') < 26 ? 32 : 0));
  }
  return seen >= 0x80;
}

void TSrcCustomHighlighter::PrepareLine() {
  // fCasedLine points to the caller's line until here; it is copied once,
  // into fCasedLineStr as given and into fLineStr as scanned. The scanned
  // line is followed by LinePadding NULs, so that scans may look ahead and
  // read whole blocks past the end without a bound check. Both buffers
  // only grow: lines of one file are alike.
  const auto n = static_cast<size_t>(fLineLen);
  // Kept apart because fCasedLine is redirected to the highlighter's own copy further down.
  const Char* from = fCasedLine;
  fCasedLineStr.resize(n);
  if (fLineStr.size() < n + LinePadding) fLineStr.resize(n + LinePadding);
  Char* to = fLineStr.data();
  // One code unit to one: positions in the lower-case line are those of
  // the line as given. ASCII, nearly all of any source, is mapped in the
  // copy; every other character goes through the system's mapping.
  if (CopyLine(from, fCasedLineStr.data(), to, n, !fCaseSensitive) && !fCaseSensitive)
    for (size_t i = 0; i < n; ++i)
      if (to[i] >= 0x80) to[i] = UnicodeCharLower(to[i]);
  // Needed for each line, since the buffer is reused: after a line of 100 characters, one of 10
  // would otherwise be followed by the rest of the old text.
  std::fill(to + n, to + n + LinePadding, Char(0));
  // The pointers are set after the resizing, which may have moved the buffers.
  fLine = to;
  fCasedLine = fCasedLineStr.c_str();
  Run = 0;
  ExpandedRun = 0;
  fOldRun = 0;
}

// The first token is ready on return, so the caller reads it before calling Next.
void TSrcCustomHighlighter::SetLine(const String& NewValue, Integer LineNumber) {
  DoSetLine(NewValue, LineNumber);
  Next();
}

void TSrcCustomHighlighter::SetLineExpandedAtWideGlyphs(const String& Line, const String& ExpandedLine,
                                                        Integer LineNumber) {
  DoSetLine(Line, LineNumber);
  // The expanded line must be in place before Next, so that the first step of the scan can already
  // count along it.
  fExpandedLineStr = ExpandedLine;
  fExpandedLine = fExpandedLineStr.c_str();
  // Capped so that the length fits an Integer and one step past the end does not overflow.
  fExpandedLineLen = static_cast<Integer>(std::min<size_t>(fExpandedLineStr.size(), MaxInt - 1));
  Next();
}

// One step of the expanded line for every character the scan moved on,
// each step first passing the filler cells in front of a wide glyph.
void TSrcCustomHighlighter::AdvanceExpandedRun() {
  // For a narrow character followed by a wide one, the expanded line holds the narrow one, a
  // filler and the wide one. As Run goes from 1 to 2, ExpandedRun goes from 1 over the filler to
  // 3. Past the end of the expanded line it still moves one step per character.
  for (Integer delta = Run - fOldRun; delta > 0; --delta) {
    while (ExpandedRun < fExpandedLineLen && fExpandedLine[ExpandedRun] == WideGlyphFiller) ++ExpandedRun;
    ++ExpandedRun;
  }
}

void TSrcCustomHighlighter::NextToEol() {
  while (!GetEol()) Next();
}

String TSrcCustomHighlighter::GetToken() const { return LineText(fTokenPos, Run); }

String TSrcCustomHighlighter::LineText(Integer From, Integer To) const {
  // A scan may run into the padding behind the line, so both ends are cut to its length: with 5
  // characters, 3 to 7 gives characters 3 and 4. From must not be negative.
  const Integer start = std::min(From, fLineLen), end = std::min(To, fLineLen);
  return end > start ? String(fCasedLine + start, fCasedLine + end) : String();
}

// Cuts the token from the expanded line, fillers included; without an expanded line it is the
// plain token.
String TSrcCustomHighlighter::GetExpandedToken() const {
  if (!fExpandedLine) return GetToken();
  const Integer start = std::min(fExpandedTokenPos, fExpandedLineLen),
                end = std::min(ExpandedRun, fExpandedLineLen);
  return end > start ? String(fExpandedLine + start, fExpandedLine + end) : String();
}

Integer TSrcCustomHighlighter::GetExpandedTokenPos() const {
  return fExpandedLine ? fExpandedTokenPos : GetTokenPos();
}

Integer TSrcCustomHighlighter::PosToExpandedPos(Integer Pos) const {
  if (!fExpandedLine) return Pos;
  // Counts from the start of the line as AdvanceExpandedRun does. Fillers are passed with the
  // character behind them, so for a narrow and then a wide character position 1 gives 1, the
  // filler's cell, and position 2 gives 3.
  Integer result = 0;
  for (Integer i = 0; i < Pos; ++i) {
    while (result < fExpandedLineLen && fExpandedLine[result] == WideGlyphFiller) ++result;
    ++result;
  }
  return result;
}

bool TSrcCustomHighlighter::UseUserSettings(Integer) { return false; }

void TSrcCustomHighlighter::EnumUserSettings(TStrings* Settings) { Settings->Clear(); }

bool TSrcCustomHighlighter::LoadFromRegistry(HKEY RootKey, const String& Key) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>(KEY_READ);
  reg->SetRootKey(RootKey);
  if (!reg->OpenKeyReadOnly(Key)) return false;
  bool ok = true;
  // The attribute is loaded before ok is consulted; the other way round, the first failure would
  // keep the remaining attributes from being tried. Each attribute leaves the registry at Key
  // again for the next one.
  for (Integer i = 0; i < AttrCount(); ++i) ok = GetAttribute(i)->LoadFromRegistry(*reg) && ok;
  return ok;
}

bool TSrcCustomHighlighter::SaveToRegistry(HKEY RootKey, const String& Key) {
  // Opened with the default access instead of KEY_READ, because keys are created and written here.
  TOwned<TRegistry> reg = MakeOwned<TRegistry>();
  reg->SetRootKey(RootKey);
  if (!reg->OpenKey(Key, true)) return false;
  bool ok = true;
  for (Integer i = 0; i < AttrCount(); ++i) ok = GetAttribute(i)->SaveToRegistry(*reg) && ok;
  return ok;
}

// An exception becomes a false result, but attributes loaded before it keep their new values.
bool TSrcCustomHighlighter::LoadFromFile(const String& AFileName) {
  try {
    TOwned<TIniFile> ini = MakeOwned<TIniFile>(AFileName);
    bool ok = true;
    for (Integer i = 0; i < AttrCount(); ++i) ok = GetAttribute(i)->LoadFromFile(ini.get()) && ok;
    return ok;
  } catch (const Exception&) {
    return false;
  }
}

bool TSrcCustomHighlighter::SaveToFile(const String& AFileName) {
  try {
    TOwned<TIniFile> ini = MakeOwned<TIniFile>(AFileName);
    bool ok = true;
    for (Integer i = 0; i < AttrCount(); ++i) ok = GetAttribute(i)->SaveToFile(ini.get()) && ok;
    return ok;
  } catch (const Exception&) {
    return false;
  }
}

// Letters and digits outside ASCII do not count as part of an identifier here.
bool TSrcCustomHighlighter::IsIdentChar(Char AChar) const {
  return (AChar >= u'0' && AChar <= u'9') || (AChar >= u'A' && AChar <= u'Z') || AChar == u'_' ||
         (AChar >= u'a' && AChar <= u'z');
}

bool TSrcCustomHighlighter::IsWordBreakChar(Char AChar) const { return IsPlainWordBreakChar(AChar); }

bool TSrcCustomHighlighter::IsWhiteChar(Char AChar) const {
  // Control characters and the space are white in any case; a character above 32 is white when it
  // is neither an identifier character nor a word break.
  if (AChar <= 32) return true;
  return !IsIdentChar(AChar) && !IsWordBreakChar(AChar);
}

// --- TSrcHighlighterList ---

TClass TSrcHighlighterList::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {Index}));
  return hlList[static_cast<size_t>(Index)].Class;
}

// The first match in registration order wins, and a descendant matches its ancestor's entry. A
// base class registered before its descendant therefore hides the descendant's entry.
Integer TSrcHighlighterList::FindByClass(const TComponent* Comp) const {
  if (!Comp) return -1;
  for (Integer i = 0; i < Count(); ++i)
    if (Comp->InheritsFrom(hlList[static_cast<size_t>(i)].Class)) return i;
  return -1;
}

// The comparison is exact, case included; -1 means no entry has the name.
Integer TSrcHighlighterList::FindByName(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (hlList[static_cast<size_t>(i)].LanguageName() == Name) return i;
  return -1;
}

Integer TSrcHighlighterList::FindByFriendlyName(const String& FriendlyName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (hlList[static_cast<size_t>(i)].FriendlyLanguageName() == FriendlyName) return i;
  return -1;
}

// A class already listed keeps its first entry, even if the new one differs otherwise. New entries
// go to the end, so indexes handed out earlier stay valid.
void TSrcHighlighterList::Register(const TSrcHighlighterClass& Entry) {
  for (const TSrcHighlighterClass& e : hlList)
    if (e.Class == Entry.Class) return;
  hlList.push_back(Entry);
}

namespace {
TSrcHighlighterList* gHighlighterList = nullptr;
}

// Nil before InitializeHighlighterList and after FinalizeHighlighterList.
TSrcHighlighterList* GetPlaceableHighlighters() { return gHighlighterList; }

// A repeated call keeps the existing list with its entries.
void InitializeHighlighterList() {
  if (!gHighlighterList) gHighlighterList = NewObject<TSrcHighlighterList>();
}

void FinalizeHighlighterList() { FreeAndNil(gHighlighterList); }

}  // namespace editor

QM_CLASS_INFO(editor::TSrcHighlighterAttributes, "SrcHighlighter") {
  // Loading goes through the setters and so raises OnChange for a value that differs; the Stored
  // predicates decide whether a value is written to the form.
  d.Property<alias::TColor>(u"Background", &TSrcHighlighterAttributes::Background,
                            &TSrcHighlighterAttributes::SetBackground)
      .Stored(&TSrcHighlighterAttributes::IsBackgroundStored);
  d.Property<alias::TColor>(u"Foreground", &TSrcHighlighterAttributes::Foreground,
                            &TSrcHighlighterAttributes::SetForeground)
      .Stored(&TSrcHighlighterAttributes::IsForegroundStored);
  d.Property(u"Style", &TSrcHighlighterAttributes::Style, &TSrcHighlighterAttributes::SetStyle)
      .Stored(&TSrcHighlighterAttributes::IsStyleStored);
}

QM_CLASS_INFO(editor::TSrcCustomHighlighter, "SrcHighlighter") {
  d.Property(u"DefaultFilter", &TSrcCustomHighlighter::GetDefaultFilter, &TSrcCustomHighlighter::SetDefaultFilter)
      .Stored(&TSrcCustomHighlighter::IsDefaultFilterStored);
  // True is the default and is left out of the form, so a form without the entry relies on
  // fEnabled starting as true.
  d.Property(u"Enabled", &TSrcCustomHighlighter::Enabled, &TSrcCustomHighlighter::SetEnabled).Default(1);
}
QM_CLASS_IMPL(editor::TSrcHighlighterList)
