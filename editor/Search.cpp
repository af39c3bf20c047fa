// The plain-text and regular-expression search engines.
#include "editor/Search.h"

#include "editor/MiscProcs.h"
#include "editor/Unicode.h"
#include "platform/rtl/RegularExpressions.h"

namespace editor {

namespace {

constexpr const Char* SSearchIndexOutOfRange = u"Search result index out of range";

// Whether the Length characters at Position (1-based) of Line stand as a
// whole word: a line end or a word break on either side.
bool IsWholeWord(const String& Line, Integer Position, Integer Length) {
  const auto before = static_cast<size_t>(Position - 1);
  const size_t after = before + static_cast<size_t>(Length);
  if (before > 0 && !IsPlainWordBreakChar(Line[before - 1])) return false;
  return after >= Line.size() || IsPlainWordBreakChar(Line[after]);
}

void CheckIndex(Integer Index, size_t Count) {
  if (Index < 0 || static_cast<size_t>(Index) >= Count) throw EArgumentOutOfRangeException(SSearchIndexOutOfRange);
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain text

void TSrcEditTextSearch::SetPattern(const String& Value) {
  FPattern = Value;
  FFoldedPattern = UnicodeLowerCase(Value);
}

Integer TSrcEditTextSearch::GetLength(Integer aIndex) const {
  CheckIndex(aIndex, FResults.size());
  return static_cast<Integer>(FPattern.size());
}

Integer TSrcEditTextSearch::GetResult(Integer aIndex) const {
  CheckIndex(aIndex, FResults.size());
  return FResults[static_cast<size_t>(aIndex)];
}

void TSrcEditTextSearch::SetOptions(TSrcSearchOptions Value) {
  FMatchCase = Value.Contains(ssoMatchCase);
  FWholeWord = Value.Contains(ssoWholeWord);
}

Integer TSrcEditTextSearch::FindAll(const String& NewText) {
  FResults.clear();
  if (FPattern.empty()) return 0;
  // Case mapping is one code unit to one, so positions in the folded line
  // are those of the line.
  const String folded = FMatchCase ? String() : UnicodeLowerCase(NewText);
  const String& line = FMatchCase ? NewText : folded;
  const String& pattern = FMatchCase ? FPattern : FFoldedPattern;
  const auto length = static_cast<Integer>(pattern.size());
  size_t from = 0;
  while ((from = line.find(pattern, from)) != String::npos) {
    const auto position = static_cast<Integer>(from) + 1;
    if (FWholeWord && !IsWholeWord(NewText, position, length)) {
      ++from;
      continue;
    }
    FResults.push_back(position);
    from += pattern.size();
  }
  return GetResultCount();
}

String TSrcEditTextSearch::Replace(const String&, const String& aReplacement) { return aReplacement; }

// ---------------------------------------------------------------------------
// Regular expressions

TSrcEditRegExSearch::TSrcEditRegExSearch(TComponent* AOwner) : TSrcEditSearchCustom(AOwner) {}

TSrcEditRegExSearch::~TSrcEditRegExSearch() = default;

void TSrcEditRegExSearch::SetPattern(const String& Value) {
  if (Value == FPattern) return;
  FPattern = Value;
  FRegEx.reset();
  FLastReplace = false;
}

Integer TSrcEditRegExSearch::GetLength(Integer aIndex) const {
  CheckIndex(aIndex, FResults.size());
  return FResults[static_cast<size_t>(aIndex)].Length;
}

Integer TSrcEditRegExSearch::GetResult(Integer aIndex) const {
  CheckIndex(aIndex, FResults.size());
  return FResults[static_cast<size_t>(aIndex)].Position;
}

void TSrcEditRegExSearch::SetOptions(TSrcSearchOptions Value) {
  const bool matchCase = Value.Contains(ssoMatchCase);
  if (matchCase != FMatchCase) {
    FRegEx.reset();
    FLastReplace = false;
  }
  FMatchCase = matchCase;
  FWholeWord = Value.Contains(ssoWholeWord);
}

const TRegEx& TSrcEditRegExSearch::Compiled() {
  if (!FRegEx) {
    TRegExOptions options;
    if (!FMatchCase) options += rxIgnoreCase;
    FRegEx = std::make_unique<TRegEx>(FPattern, options);
  }
  return *FRegEx;
}

Integer TSrcEditRegExSearch::FindAll(const String& NewText) {
  FResults.clear();
  // All matches of the line in one call, so that they share one budget.
  const TMatchCollection matches = Compiled().Matches(NewText);
  FResults.reserve(static_cast<size_t>(matches.Count()));
  for (const TMatch& m : matches) {
    if (FWholeWord && !IsWholeWord(NewText, m.Index(), m.Length())) continue;
    FResults.push_back(TMatchSpan{m.Index(), m.Length()});
  }
  return GetResultCount();
}

String TSrcEditRegExSearch::Replace(const String& aOccurrence, const String& aReplacement) {
  // Without a reference the replacement stands as it is; and a replace-all
  // asks for the same occurrence and replacement again and again.
  if (aReplacement.find_first_of(u"$\\") == String::npos) return aReplacement;
  if (FLastReplace && FLastOccurrence == aOccurrence && FLastReplacement == aReplacement) return FLastResult;
  // A pattern that does not match its occurrence alone (one that looks
  // around it) fills every reference with ''.
  String result = Compiled().Match(aOccurrence).Result(aReplacement);
  FLastOccurrence = aOccurrence;
  FLastReplacement = aReplacement;
  FLastResult = result;
  FLastReplace = true;
  return result;
}

}  // namespace editor

QM_CLASS_IMPL(editor::TSrcEditTextSearch)
QM_CLASS_IMPL(editor::TSrcEditRegExSearch)
