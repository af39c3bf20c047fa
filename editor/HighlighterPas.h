#pragma once
// The Object Pascal highlighter: comments, compiler directives, strings,
// character literals, numbers, reserved words, identifiers, symbols and
// assembler code. Unfinished comments and the asm, property and exports
// contexts carry over to the next line as the range, and the language
// version decides which context-dependent words are reserved.

#include <cstdint>
#include <vector>

#include "editor/Highlighter.h"
#include "platform/rtl/Processor.h"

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

  // SetLine scans the whole line at once into the token list; Next steps
  // through it, and past the line's end reads one empty tkNull a call. The
  // current token is the one state the steps keep: what the framework
  // counts in Run is worked out from it where it is needed.
  void SetLine(const String& NewValue, Integer LineNumber) override;
  void Next() override {
    if (fCur != fLast) {
      ++fCur;
    } else {
      ++fCur->Pos;
      ++fCur[1].Pos;
    }
    // Only a line with display positions has anything more to follow.
    if (fExpandedLine) {
      Run = fCur[1].Pos;
      inherited::Next();
    }
  }
  // The tkNull at the line's end is never seen before the end.
  bool GetEol() const override { return fCur == fLast; }
  Integer GetTokenPos() const override { return fCur->Pos; }
  String GetToken() const override;
  // Inside asm every token but comments, directives, blanks and the line's
  // end is assembler.
  TtkTokenKind GetTokenID() const { return fCur->Kind; }
  Integer GetTokenKind() const override { return fCur->Kind; }
  TSrcHighlighterAttributes* GetTokenAttribute() const override { return fTokenAttributes[fCur->Kind]; }
  // The range ordinal once the current token is scanned; a value that is
  // none (such as the -1 of a line no scan has reached) starts afresh. A
  // change inside a line applies from the current token's end on, as a
  // scan token by token would.
  intptr_t GetRange() const override { return fCur->Range; }
  void SetRange(intptr_t Value) override;
  void ResetRange() override { ChangeRange(rsUnKnown); }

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

  // One attribute for the form description, read and written in place.
  template <TSrcHighlighterAttributes* TSrcPasLex::*Field>
  TSrcHighlighterAttributes* Attri() const {
    return this->*Field;
  }
  template <TSrcHighlighterAttributes* TSrcPasLex::*Field>
  void SetAttri(TSrcHighlighterAttributes* Value) {
    if (Value) (this->*Field)->AssignColorAndStyle(Value);
  }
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
  // One scanned token: where it starts, its kind as read (asm applied),
  // the range after it, and what the asm rule needs should the range be
  // changed while it is current.
  struct TToken {
    Integer Pos;
    TtkTokenKind Kind;
    TRangeState Range;
    TtkTokenKind Scanned;
    bool AsmStart;
  };

  void PrepareLine() override;
  // The copy of the line taken, from From, and its scan, with the entry
  // before the line current (a step to come) or, when Stepped, the line's
  // first token.
  void StartLine(bool Stepped, const Char* From);
  // StartLine's steps after the line's fields are set, each its caller's
  // last: the buffers' growth (then StartLine again), the copy with the
  // wide vectors or without, and the scan of a copied line that the class
  // walk does not take (the lower-case copy first for one beyond ASCII).
  [[gnu::noinline, gnu::cold]] void GrowAndStartLine(bool Stepped, const Char* From);
  [[QM_WIDE_TARGET]] void CopyAndScanWide(const Char* From, Char* To, size_t Count, TRangeState Start);
  [[gnu::noinline]] void CopyAndScan(const Char* From, Char* To, size_t Count, TRangeState Start);
  void ScanCopied(bool BeyondAscii, TRangeState Start);
  // Scans the line from From on, starting in Range, into the token list
  // from Into on, ending with the tkNull at the line's end (fLast) and an
  // entry whose position is one past it.
  void ScanFrom(Integer From, TRangeState Range, TToken* Into);
  // The same for a whole line of ASCII starting in rsUnKnown, by
  // character classes worked out 64 characters at a time with the wide
  // vectors.
  [[QM_WIDE_TARGET, gnu::noinline]] void ScanWide(TToken* Into);
  // After a change of range or version inside a line: the rest of it again.
  void RescanRest();
  void ChangeRange(TRangeState Value);
  bool ReadIdeAttribute(const String& Version, const String& Name, TSrcHighlighterAttributes* Into);

  // The tokens of the line: a first entry standing before the line (it
  // carries the starting range), the line's tokens, fLast, and the entry
  // after it. The list and the line's copies only grow, and are reused.
  std::vector<TToken> fTokens;
  // The longest line both the copy and the list have room for (none
  // before the first), so that a line is checked against them with one
  // compare; only GrowAndStartLine changes their sizes.
  Integer fRoom = -1;
  TToken* fCur = nullptr;
  TToken* fLast = nullptr;
  String fLowerLineStr;
  bool fWide = HasWideVectors();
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
