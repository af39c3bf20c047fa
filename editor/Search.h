#pragma once
// The two search engines an editor's search and replace can be given: plain
// text, and regular expressions over the run-time library's TRegEx. Both
// search one line at a time and answer every match of it, in order.
//
// Whole words: a match counts only when the characters beside it are line
// ends or word-break characters, by the editor's rule for an editor without
// a highlighter.

#include <memory>
#include <vector>

#include "editor/MiscClasses.h"

class TRegEx;

namespace editor {

// Plain text, case-sensitive with ssoMatchCase; the matches of one line do
// not overlap.
class TSrcEditTextSearch : public TSrcEditSearchCustom {
  QM_CLASS(TSrcEditTextSearch, TSrcEditSearchCustom)
 public:
  explicit TSrcEditTextSearch(TComponent* AOwner) : TSrcEditSearchCustom(AOwner) {}
  String GetPattern() const override { return FPattern; }
  void SetPattern(const String& Value) override;
  Integer GetLength(Integer aIndex) const override;
  Integer GetResult(Integer aIndex) const override;
  Integer GetResultCount() const override { return static_cast<Integer>(FResults.size()); }
  void SetOptions(TSrcSearchOptions Value) override;
  Integer FindAll(const String& NewText) override;
  // The replacement as it stands.
  String Replace(const String& aOccurrence, const String& aReplacement) override;

 private:
  String FPattern;
  String FFoldedPattern;  // lower case, for a search without ssoMatchCase
  bool FMatchCase = false;
  bool FWholeWord = false;
  std::vector<Integer> FResults;  // 1-based positions; every match is the pattern's length
};

// Regular expressions, without regard to case unless ssoMatchCase. Matching
// runs within TRegEx's budget, so a pattern that would backtrack for ever
// raises ERegularExpressionError. A pattern that does not compile raises it
// at the first FindAll.
class TSrcEditRegExSearch : public TSrcEditSearchCustom {
  QM_CLASS(TSrcEditRegExSearch, TSrcEditSearchCustom)
 public:
  explicit TSrcEditRegExSearch(TComponent* AOwner);
  ~TSrcEditRegExSearch() override;
  TSrcEditRegExSearch(const TSrcEditRegExSearch&) = delete;
  TSrcEditRegExSearch& operator=(const TSrcEditRegExSearch&) = delete;
  String GetPattern() const override { return FPattern; }
  void SetPattern(const String& Value) override;
  Integer GetLength(Integer aIndex) const override;
  Integer GetResult(Integer aIndex) const override;
  Integer GetResultCount() const override { return static_cast<Integer>(FResults.size()); }
  void SetOptions(TSrcSearchOptions Value) override;
  Integer FindAll(const String& NewText) override;
  // The replacement with its group references ($n, \n, ${name}) filled in
  // from the pattern's match on the occurrence alone.
  String Replace(const String& aOccurrence, const String& aReplacement) override;

 private:
  struct TMatchSpan {
    Integer Position;  // 1-based
    Integer Length;
  };
  // The compiled pattern for the current pattern and case option.
  const TRegEx& Compiled();
  String FPattern;
  bool FMatchCase = false;
  bool FWholeWord = false;
  std::unique_ptr<TRegEx> FRegEx;  // made when first needed after a change
  std::vector<TMatchSpan> FResults;
  // The last replacement made, for the same pattern and case option.
  bool FLastReplace = false;
  String FLastOccurrence, FLastReplacement, FLastResult;
};

}  // namespace editor
