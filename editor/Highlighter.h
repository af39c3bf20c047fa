#pragma once
// The highlighter framework: a highlighter cuts one line at a time into
// tokens and names each token's display attribute (colours and font
// style); the editor keeps each line's end state, the range, so that
// comments and other constructs carry on into the next line.
//
// Per line the editor calls SetRange (the previous line's GetRange, or
// ResetRange for the first line), SetLine, then reads GetTokenPos, GetToken,
// GetTokenAttribute and GetTokenKind and calls Next until GetEol, and keeps
// GetRange for the next line.

#include <algorithm>
#include <bitset>
#include <vector>

#include "editor/MiscClasses.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Events.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"

class TRegistry;
class TCustomIniFile;
class TStrings;
class TStringList;

namespace editor {

// The framework's resource strings.
inline constexpr const char16_t* SSrcLangUnknown = u"<Unknown>";

// A token's colours and style. clNone stands for the editor's own colour.
class TSrcHighlighterAttributes : public TPersistent {
  QM_CLASS(TSrcHighlighterAttributes, TPersistent)
 public:
  // Both colours none, no style.
  TSrcHighlighterAttributes(const String& AName, const String& AFriendlyName);

  // From another attribute: the name too.
  void Assign(TPersistent* Source) override;
  // The colours and the style, with one notification when any differed.
  void AssignColorAndStyle(TSrcHighlighterAttributes* Source);
  // The current values become the defaults.
  void InternalSaveDefaultValues();

  // The values of the open key's subkey named after the attribute (false
  // when it is missing); the registry is back at that key afterwards.
  bool LoadFromRegistry(TRegistry& Reg);
  bool SaveToRegistry(TRegistry& Reg);
  // The ini section named after the attribute; false for a missing or empty one.
  bool LoadFromFile(TCustomIniFile* Ini);
  bool SaveToFile(TCustomIniFile* Ini);
  // Reads the attribute from an installed IDE's colour settings under
  // RootKey: a comma-separated value named AttrName under AttrKey (old
  // style) or the values of the key AttrKey\AttrName (new style). False,
  // with nothing applied, when anything is missing or malformed.
  virtual bool LoadFromBorlandRegistry(HKEY RootKey, const String& AttrKey, const String& AttrName, bool OldStyle);

  TColor Background() const { return fBackground; }
  void SetBackground(TColor Value);
  TColor Foreground() const { return fForeground; }
  void SetForeground(TColor Value);
  TFontStyles Style() const { return fStyle; }
  void SetStyle(TFontStyles Value);
  // The style as bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
  Integer IntegerStyle() const { return static_cast<Integer>(fStyle.ToBits()); }
  void SetIntegerStyle(Integer Value) { SetStyle(TFontStyles::FromBits(static_cast<uint32_t>(Value))); }
  TColor BackgroundDefault() const { return fBackgroundDefault; }
  TColor ForegroundDefault() const { return fForegroundDefault; }
  TFontStyles StyleDefault() const { return fStyleDefault; }
  // A form stores each value only when it differs from its default.
  bool IsBackgroundStored() const { return fBackground != fBackgroundDefault; }
  bool IsForegroundStored() const { return fForeground != fForegroundDefault; }
  bool IsStyleStored() const { return fStyle != fStyleDefault; }
  const String& FriendlyName() const { return fFriendlyName; }
  const String& Name() const { return fName; }

  TNotifyEvent OnChange;

 protected:
  // Tells OnChange, with the attribute as sender.
  virtual void Changed();

 private:
  TColor fBackground = clNone;
  TColor fBackgroundDefault = clNone;
  TColor fForeground = clNone;
  TColor fForegroundDefault = clNone;
  String fFriendlyName;
  String fName;
  TFontStyles fStyle;
  TFontStyles fStyleDefault;
};

enum TSrcHighlighterCapability : uint8_t { hcUserSettings, hcRegistry };

}  // namespace editor

template <>
struct TSetTraits<editor::TSrcHighlighterCapability> {
  static constexpr int Count = 2;
};

namespace editor {

using TSrcHighlighterCapabilities = TSet<TSrcHighlighterCapability>;
// A set of 8-bit characters.
using TSrcCharSet = std::bitset<256>;

class TSrcCustomHighlighter : public TComponent {
  QM_CLASS(TSrcCustomHighlighter, TComponent)
 public:
  explicit TSrcCustomHighlighter(TComponent* AOwner);
  ~TSrcCustomHighlighter() override;

  // From another highlighter: the attributes of equal names, the sample
  // when it is of the same class, the default filter and Enabled.
  void Assign(TPersistent* Source) override;
  void Loaded() override;

  // Attribute changes inside an update reach the hooks once, at the end of
  // the outermost one.
  void BeginUpdate();
  void EndUpdate();
  void HookAttrChangeEvent(const TNotifyDelegate& ANotifyEvent);
  void UnhookAttrChangeEvent(const TNotifyDelegate& ANotifyEvent);

  virtual Integer GetAttributeCount() const;
  // In alphabetical order of the names; nil out of range.
  virtual TSrcHighlighterAttributes* GetAttribute(Integer Index) const;
  virtual TSrcHighlighterAttributes* GetDefaultAttribute(Integer Index) const = 0;
  virtual TSrcHighlighterCapabilities GetCapabilities() const;
  virtual String GetLanguageName() const { return LanguageName(); }
  virtual String GetFriendlyLanguageName() const { return FriendlyLanguageName(); }
  // The language names of the class, had without an instance.
  static String LanguageName() { return u"<Unknown>"; }
  static String FriendlyLanguageName() { return SSrcLangUnknown; }
  virtual String GetDefaultFilter() const { return fDefaultFilter; }
  virtual void SetDefaultFilter(const String& Value) { fDefaultFilter = Value; }
  virtual bool IsDefaultFilterStored() const { return true; }
  virtual String GetSampleSource() const { return String(); }
  virtual void SetSampleSource(const String& Value) { (void)Value; }
  virtual String GetKeyWords() const { return String(); }
  virtual bool IsKeyword(const String& AKeyword) const;

  // The scan of one line.
  virtual void SetLine(const String& NewValue, Integer LineNumber);
  // The same, with a copy of the line in which each wide glyph has its
  // U+E000 filler cells in front, for display positions.
  virtual void SetLineExpandedAtWideGlyphs(const String& Line, const String& ExpandedLine, Integer LineNumber);
  virtual bool GetEol() const = 0;
  // Moves the display position along with the scan; a subclass's Next scans
  // one token and then calls this.
  virtual void Next() {
    if (fOldRun == Run) return;
    fExpandedTokenPos = ExpandedRun;
    if (fExpandedLine) AdvanceExpandedRun();
    fOldRun = Run;
  }
  void NextToEol();
  virtual String GetToken() const;
  virtual Integer GetTokenPos() const { return fTokenPos; }
  virtual String GetExpandedToken() const;
  virtual Integer GetExpandedTokenPos() const;
  virtual TSrcHighlighterAttributes* GetTokenAttribute() const = 0;
  virtual Integer GetTokenKind() const = 0;
  // The display position of a position in the line: Pos characters through
  // the expanded line, fillers skipped.
  Integer PosToExpandedPos(Integer Pos) const;
  virtual intptr_t GetRange() const { return 0; }
  virtual void SetRange(intptr_t Value) { (void)Value; }
  virtual void ResetRange() {}

  // The IDE colour import of highlighters that know one.
  virtual bool UseUserSettings(Integer VersionIndex);
  virtual void EnumUserSettings(TStrings* Settings);
  // Every attribute under Key (each in a subkey of its name); true when
  // each one was read or written.
  virtual bool LoadFromRegistry(HKEY RootKey, const String& Key);
  virtual bool SaveToRegistry(HKEY RootKey, const String& Key);
  // Every attribute in the ini section of its name.
  bool LoadFromFile(const String& AFileName);
  bool SaveToFile(const String& AFileName);

  // Character classes for word movement and selection.
  virtual bool IsIdentChar(Char AChar) const;
  virtual bool IsWhiteChar(Char AChar) const;
  virtual bool IsWordBreakChar(Char AChar) const;

  TSrcHighlighterAttributes* Attribute(Integer Index) const { return GetAttribute(Index); }
  Integer AttrCount() const { return GetAttributeCount(); }
  TSrcHighlighterCapabilities Capabilities() const { return GetCapabilities(); }
  String DefaultFilter() const { return GetDefaultFilter(); }
  String SampleSource() const { return GetSampleSource(); }
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool Value);
  const TSrcCharSet& AdditionalIdentChars() const { return FAdditionalIdentChars; }
  void SetAdditionalIdentChars(const TSrcCharSet& Value) { FAdditionalIdentChars = Value; }
  const TSrcCharSet& AdditionalWordBreakChars() const { return FAdditionalWordBreakChars; }
  void SetAdditionalWordBreakChars(const TSrcCharSet& Value) { FAdditionalWordBreakChars = Value; }
  // The class name without its prefix and "Lex" suffix.
  String ExportName() const;
  TSrcHighlighterAttributes* CommentAttribute() const { return GetDefaultAttribute(0); }
  TSrcHighlighterAttributes* IdentifierAttribute() const { return GetDefaultAttribute(1); }
  TSrcHighlighterAttributes* KeywordAttribute() const { return GetDefaultAttribute(2); }
  TSrcHighlighterAttributes* StringAttribute() const { return GetDefaultAttribute(3); }
  TSrcHighlighterAttributes* WhitespaceAttribute() const { return GetDefaultAttribute(4); }
  TSrcHighlighterAttributes* SymbolAttribute() const { return GetDefaultAttribute(5); }

 protected:
  // The highlighter owns the attribute from now on, also when a second one
  // of the same name is refused (with the string list's duplicate error).
  void RegisterAttribute(TSrcHighlighterAttributes* AAttrib);
  // Wires every attribute to the handler and makes its values its defaults.
  void SetAttributesOnChange(const TNotifyEvent& AEvent);
  // Fires the hooks with Sender, or only notes the change inside an update
  // or while the component loads.
  void HighlightChanged(TObject* Sender);
  // The line to scan: lower case unless the highlighter is case-sensitive,
  // and followed by LinePadding NULs whatever its case.
  virtual void PrepareLine();
  static constexpr Integer LinePadding = 16;
  // Copies Count characters to Cased as they are and to Lower with A-Z
  // lower-cased when Fold is set (Cased and Lower may be one buffer when it
  // is not); whether any lies outside ASCII.
  static bool CopyLine(const Char* From, Char* Cased, Char* Lower, size_t Count, bool Fold);
  // The line as given from From up to To, both cut to its end.
  String LineText(Integer From, Integer To) const;
  // Whether Run is at the end of the line or at a line break inside it.
  virtual bool IsLineEnd(Integer ARun) const { return AtLineEnd(ARun); }
  // The same rule for the scans themselves, without a virtual call per character.
  bool AtLineEnd(Integer ARun) const {
    return ARun >= fLineLen || fLine[ARun] == u'\n' || fLine[ARun] == u'\r';
  }
  // The character at I, or NUL past the end: scans look ahead through this.
  Char CharAt(Integer I) const { return I >= 0 && I < fLineLen ? fLine[I] : Char(0); }

  bool fCaseSensitive = false;
  String fDefaultFilter;
  const Char* fCasedLine = nullptr;
  String fCasedLineStr;
  const Char* fExpandedLine = nullptr;
  Integer fExpandedLineLen = 0;
  String fExpandedLineStr;
  Integer fExpandedTokenPos = 0;
  const Char* fLine = nullptr;
  Integer fLineLen = 0;
  String fLineStr;
  Integer fLineNumber = 0;
  Integer fStringLen = 0;
  Integer fToIdent = 0;
  Integer fTokenPos = 0;
  Integer Run = 0;
  Integer ExpandedRun = 0;
  Integer fOldRun = 0;

  // SetLine's work before the first step, for a subclass's own SetLine.
  void DoSetLine(const String& Value, Integer LineNumber) {
    TakeLine(Value, LineNumber);
    fCasedLine = Value.c_str();
    fTokenPos = 0;
    fExpandedTokenPos = 0;
    PrepareLine();
  }
  // Of that, what a subclass that copies the line its own way and keeps
  // its own token position needs: the line's length and number, and no
  // display positions.
  void TakeLine(const String& Value, Integer LineNumber) {
    // Only a line given with display positions set them (fExpandedLine is
    // never null then, even for an empty one).
    if (fExpandedLine) {
      fExpandedLineStr.clear();
      fExpandedLine = nullptr;
      fExpandedLineLen = 0;
    }
    fLineLen = static_cast<Integer>(std::min<size_t>(Value.size(), MaxInt - 1));
    fLineNumber = LineNumber;
  }

 private:
  void AdvanceExpandedRun();

  TOwned<TStringList> fAttributes;
  TSrcNotifyEventChain fAttrChangeHooks;
  Integer fUpdateCount = 0;
  bool fEnabled = true;
  TSrcCharSet FAdditionalWordBreakChars;
  TSrcCharSet FAdditionalIdentChars;
  mutable String FExportName;
  bool fUpdateChange = false;
};

// The highlighter classes the program knows, with their language names.
struct TSrcHighlighterClass {
  TClass Class = nullptr;
  String (*LanguageName)() = nullptr;
  String (*FriendlyLanguageName)() = nullptr;
};

class TSrcHighlighterList : public TObject {
  QM_CLASS(TSrcHighlighterList, TObject)
 public:
  Integer Count() const { return static_cast<Integer>(hlList.size()); }
  TClass Items(Integer Index) const;
  // The first class the component is an instance of, else -1.
  Integer FindByClass(const TComponent* Comp) const;
  // The first class whose language name is exactly Name, else -1.
  Integer FindByName(const String& Name) const;
  Integer FindByFriendlyName(const String& FriendlyName) const;
  template <class T>
  void RegisterHighlighterClass() {
    Register(TSrcHighlighterClass{T::StaticClass(), &T::LanguageName, &T::FriendlyLanguageName});
  }
  // Adds the class unless it is listed already.
  void Register(const TSrcHighlighterClass& Entry);

 private:
  std::vector<TSrcHighlighterClass> hlList;
};

// The one list, between the unit's start and end (nil outside).
TSrcHighlighterList* GetPlaceableHighlighters();
void InitializeHighlighterList();
void FinalizeHighlighterList();

// The sixteen colours of the IDE palette, by index.
TColor PaletteColor(Integer Index);

}  // namespace editor
