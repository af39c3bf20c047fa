#pragma once
// The Object Pascal highlighter: comments, compiler directives, strings,
// character literals, numbers, reserved words, identifiers, symbols and
// assembler code. Unfinished comments and the asm, property and exports
// contexts carry over to the next line as the range, and the language
// version decides which context-dependent words are reserved.

#include "editor/Highlighter.h"

namespace editor {

enum TtkTokenKind : uint8_t {
  tkAsm,
  tkComment,
  tkIdentifier,
  tkKey,
  tkNull,
  tkNumber,
  tkSpace,
  tkString,
  tkSymbol,
  tkUnknown,
  tkFloat,
  tkHex,
  tkDirec,
  tkChar
};

enum TRangeState : uint8_t {
  rsANil,
  rsAnsi,
  rsAnsiAsm,
  rsAsm,
  rsBor,
  rsBorAsm,
  rsProperty,
  rsExports,
  rsDirective,
  rsDirectiveAsm,
  rsUnKnown
};

enum TDelphiVersion : uint8_t {
  dvDelphi1,
  dvDelphi2,
  dvDelphi3,
  dvDelphi4,
  dvDelphi5,
  dvDelphi6,
  dvDelphi7,
  dvDelphi8,
  dvDelphi2005
};

// The highlighter's resource strings.
inline constexpr const char16_t* SSrcFilterPascal =
    u"Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc";
inline constexpr const char16_t* SSrcLangPascal = u"Object Pascal";

// The number of keyword slots of the hash.
inline constexpr Integer PascalKeywordSlots = 389;

class TSrcPasLex final : public TSrcCustomHighlighter {
  QM_CLASS(TSrcPasLex, TSrcCustomHighlighter)
 public:
  explicit TSrcPasLex(TComponent* AOwner);

  static String LanguageName() { return u"ObjectPascal"; }
  static String FriendlyLanguageName() { return SSrcLangPascal; }
  String GetLanguageName() const override { return LanguageName(); }
  String GetFriendlyLanguageName() const override { return FriendlyLanguageName(); }
  TSrcHighlighterCapabilities GetCapabilities() const override;
  TSrcHighlighterAttributes* GetDefaultAttribute(Integer Index) const override;
  bool IsDefaultFilterStored() const override;
  String GetSampleSource() const override;

  void Next() override;
  bool GetEol() const override { return Run > fLineLen; }
  // Inside asm every token but comments, directives, blanks and the line's
  // end is assembler.
  TtkTokenKind GetTokenID() const {
    if (fRange == rsAsm && !fAsmStart && fTokenID != tkComment && fTokenID != tkNull && fTokenID != tkSpace &&
        fTokenID != tkDirec)
      return tkAsm;
    return fTokenID;
  }
  Integer GetTokenKind() const override { return GetTokenID(); }
  TSrcHighlighterAttributes* GetTokenAttribute() const override { return fTokenAttributes[GetTokenID()]; }
  // The range ordinal; a value that is none (such as the -1 of a line no
  // scan has reached) starts afresh.
  intptr_t GetRange() const override { return fRange; }
  void SetRange(intptr_t Value) override;
  void ResetRange() override { fRange = rsUnKnown; }

  // The versions of the installed IDEs whose colours can be imported, and
  // the import of one of them.
  void EnumUserSettings(TStrings* Settings) override;
  bool UseUserSettings(Integer VersionIndex) override;

  // The slot of the reserved word (lower case) in the hash, or of any
  // identifier: what the scan looks words up by.
  static Integer HashKey(const Char* Word, Integer Length);
  // The word in each slot, -1 for an empty one.
  static const int16_t* KeywordSlots();

  TDelphiVersion DelphiVersion() const { return fDelphiVersion; }
  void SetDelphiVersion(TDelphiVersion Value);
  bool PackageSource() const { return fPackageSource; }
  void SetPackageSource(bool Value);

  TSrcHighlighterAttributes* AsmAttri() const { return fAsmAttri; }
  TSrcHighlighterAttributes* CommentAttri() const { return fCommentAttri; }
  TSrcHighlighterAttributes* DirectiveAttri() const { return fDirecAttri; }
  TSrcHighlighterAttributes* IdentifierAttri() const { return fIdentifierAttri; }
  TSrcHighlighterAttributes* KeyAttri() const { return fKeyAttri; }
  TSrcHighlighterAttributes* NumberAttri() const { return fNumberAttri; }
  TSrcHighlighterAttributes* FloatAttri() const { return fFloatAttri; }
  TSrcHighlighterAttributes* HexAttri() const { return fHexAttri; }
  TSrcHighlighterAttributes* SpaceAttri() const { return fSpaceAttri; }
  TSrcHighlighterAttributes* StringAttri() const { return fStringAttri; }
  TSrcHighlighterAttributes* CharAttri() const { return fCharAttri; }
  TSrcHighlighterAttributes* SymbolAttri() const { return fSymbolAttri; }

 private:
  TtkTokenKind IdentKind(Integer At);
  void AnsiProc();
  void BorProc();
  void NumberProc();
  void StringProc();
  void SpaceProc();
  void CRProc();
  void SymbolProc(Char Second, Char OrSecond = 0);
  bool ReadIdeAttribute(const String& Version, const String& Name, TSrcHighlighterAttributes* Into);

  bool fAsmStart = false;
  TRangeState fRange = rsUnKnown;
  TtkTokenKind fTokenID = tkNull;
  TSrcHighlighterAttributes* fStringAttri;
  TSrcHighlighterAttributes* fCharAttri;
  TSrcHighlighterAttributes* fNumberAttri;
  TSrcHighlighterAttributes* fFloatAttri;
  TSrcHighlighterAttributes* fHexAttri;
  TSrcHighlighterAttributes* fKeyAttri;
  TSrcHighlighterAttributes* fSymbolAttri;
  TSrcHighlighterAttributes* fAsmAttri;
  TSrcHighlighterAttributes* fCommentAttri;
  TSrcHighlighterAttributes* fDirecAttri;
  TSrcHighlighterAttributes* fIdentifierAttri;
  TSrcHighlighterAttributes* fSpaceAttri;
  TDelphiVersion fDelphiVersion = dvDelphi2005;
  bool fPackageSource = true;
  // The attribute of each token kind (none for the line's end).
  TSrcHighlighterAttributes* fTokenAttributes[tkChar + 1] = {};
};

// Enters the Pascal highlighter in the list of highlighter classes.
void RegisterPascalHighlighter();

}  // namespace editor
