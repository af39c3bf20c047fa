#pragma once
// The tokeniser under the unit parser. The dependency scan looks for a few
// keywords and splits clauses, nothing more, so we keep this deliberately
// coarse: each read names the texts that may end the token, the comments
// ("//", "{ }", "(* *)") are cut out wherever they stand, and strings,
// numbers and keywords mean nothing here. That way a file that does not
// compile, or uses syntax newer than ours, still yields its uses clauses.
// Letters compare with ASCII case folded, as Pascal names do; positions are
// 1-based and count UTF-16 code units, the units the rename edits in.

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Types.h"

namespace foundation {

struct TTokenStarters;  // the tokeniser's own look-up table

// Text that comes in parts. A tokeniser given one asks it for more whenever
// a scan reaches the end of what it has, so that a caller who decodes a
// file as it goes decodes only as far as tokens are read; tokens, positions
// and Eof() are what the whole text would give.
class TTokeniserText {
 public:
  // The text so far with at least one more character, or the same text
  // when there is no more. What was handed out before stays where it is.
  virtual StringView More() = 0;

 protected:
  ~TTokeniserText() = default;
};

struct TPascalToken {
  String Text;            // the token's characters, comments removed
  Integer Position = -1;  // 1-based index in the code of its first character; -1 while empty
};

// It derives from TInterfacedObject for the class tree only: the parser owns
// its tokenisers outright and frees them itself, and no interface reference
// ever keeps one alive.
class TPascalTokeniser : public TInterfacedObject {
  QM_CLASS(TPascalTokeniser, TInterfacedObject)
 public:
  TPascalTokeniser();
  ~TPascalTokeniser() override;

  StringView Code() const { return FCode; }
  // Stores the text and positions the tokeniser on its first token. The
  // text is copied into storage the tokeniser keeps from one code to the
  // next, so that setting the code of file after file reuses its memory.
  void SetCode(StringView value);
  // The same without the copy: the tokeniser reads the caller's text, which
  // must stay alive and unchanged until the next SetCode or UseCode. With
  // `more`, `value` is the first part of the text and `more` gives the rest.
  void UseCode(StringView value, TTokeniserText* more = nullptr);

  void First();
  bool Eof() const { return FPosition > static_cast<Integer>(FCode.size()); }

  // Reads the next token with the default separators (blank, TAB, CR LF, ";").
  void Next();
  void Next(std::span<const StringView> separators);
  void Next(std::initializer_list<StringView> separators) {
    Next(std::span<const StringView>(separators.begin(), separators.size()));
  }
  // The same, and which separator ended the token (empty when the code ran
  // out): in a clause a "," means more entries follow and a ";" ends it.
  void Next(std::span<const StringView> separators, String& separator);
  void Next(std::initializer_list<StringView> separators, String& separator) {
    Next(std::span<const StringView>(separators.begin(), separators.size()), separator);
  }

  // Moves on to the next token equal to `token` (or to one of `tokens`),
  // looking at the current one first, so that asking twice after a hit
  // stays put. The test only runs while code is left after the token, so a
  // file whose last word is the keyword counts as not having it: there is
  // no clause after it to read anyway.
  bool FindNextToken(StringView token);
  bool FindNextToken(std::span<const StringView> tokens);
  bool FindNextToken(std::initializer_list<StringView> tokens) {
    return FindNextToken(std::span<const StringView>(tokens.begin(), tokens.size()));
  }

  Integer Position() const { return FToken.Position; }
  TPascalToken Token() const { return {TokenText(), FToken.Position}; }
  // The current token's text without copying it.
  const String& TokenText() const;

  // The 0-based index in the code of the character at the 0-based `index`
  // of the current token's text. A token is its code with comments cut out,
  // so its characters are not always contiguous in the code; the unit
  // parser needs the true place of a character inside a uses entry.
  // -1 for an index outside the token.
  Integer CodeIndexOfTokenChar(Integer index) const;

 private:
  // One stretch of the token's text that stands contiguously in the code.
  struct TRun {
    Integer CodeIndex;  // 0-based in the code
    Integer Length;
  };

  // Whether the current token's text equals `word`, without making the text.
  bool TokenIs(StringView word) const;
  // Takes more of the text for a scan that began at `scanStart` (0-based)
  // and reached the end; false when there is no more.
  bool Grow(size_t scanStart);
  void SkipWhitespace();
  // Next() with the default separators, whose look-up costs one switch.
  void ReadDefaultToken();
  // Any other separators.
  void ReadToken(std::span<const StringView> separators, String* separator);
  void ReadTokenInText(std::span<const StringView> separators, String* separator);

  Integer FPosition = 1;
  // The token's text is made from its runs only when someone asks for it:
  // FindNextToken walks most of a file and compares tokens in place.
  mutable TPascalToken FToken;
  mutable bool FTextValid = true;
  StringView FCode;  // FOwnCode or the caller's text
  TTokeniserText* FMore = nullptr;  // the rest of the caller's text
  String FOwnCode;
  std::vector<TRun> FRuns;
  Integer FTokenLength = 0;
  // The look-up table of the last separators other than the default ones.
  std::unique_ptr<TTokenStarters> FCustomStarters;
  std::vector<String> FStartersFor;
};

}  // namespace foundation
