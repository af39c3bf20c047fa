#pragma once
// Regular expressions over PCRE, with the class library's TRegEx records.
//
// Patterns and subjects are Strings; PCRE works on their UTF-8 form in its
// UTF-8 mode, and every position handed back is mapped to UTF-16 code units
// and counted from 1, as Pascal strings are (a surrogate pair is two units).
// The texts of matches and groups are cut from the subject as it was given,
// so what went in comes out unchanged. CR LF, a lone CR and a lone LF each
// end a line (for "^", "$" and "."), and an empty match never falls
// between the CR and the LF of a break.
//
// A bad pattern raises ERegularExpressionError "Error in regular expression
// at offset %d: %s" with PCRE's message and the 0-based UTF-16 offset at
// which PCRE stopped. Matching runs with limits on backtracking and on
// recursion depth: a pattern that would backtrack for ever raises
// ERegularExpressionError instead of hanging. The backtracking limit holds
// for a whole search across all its start positions, and for all the
// searches of one Replace, Matches or Split together; it grows with the
// length of the subject, so that a long text is still searched whole.
//
// Replacement texts refer to groups as \0..\9 or $0..$9 (one digit; 0 is the
// whole match), ${name} or \{name} (a named or numbered group) and $& or \&
// (the whole match); $$ and \\ stand for the character itself. A group that
// did not take part in the match, or does not exist, gives ''. Any other
// character is copied as it stands.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"

enum TRegExOption : uint8_t {
  rxNone,
  rxIgnoreCase,
  rxMultiLine,          // ^ and $ also at line breaks
  rxExplicitCapture,    // only named groups capture
  rxCompiled,           // studied once, for patterns used often
  rxSingleLine,         // . matches line breaks too
  rxIgnorePatternSpace  // white space and # comments in the pattern are ignored
};
template <>
struct TSetTraits<TRegExOption> {
  static constexpr int Count = 7;
};
using TRegExOptions = TSet<TRegExOption>;

namespace qm_detail {
struct TRegExCode;
struct TRegExSubject;
struct TRegExBudget;
}  // namespace qm_detail
class TRegExSearch;

class TGroup {
 public:
  TGroup() = default;
  TGroup(bool success, Integer index, Integer length, String value)
      : FSuccess(success), FIndex(index), FLength(length), FValue(std::move(value)) {}
  // Whether the group took part in the match; Index is 0 and Value '' when not.
  bool Success() const { return FSuccess; }
  Integer Index() const { return FIndex; }  // 1-based, in UTF-16 code units
  Integer Length() const { return FLength; }
  const String& Value() const { return FValue; }

 private:
  bool FSuccess = false;
  Integer FIndex = 0;
  Integer FLength = 0;
  String FValue;
};

// Group 0 is the whole match, then one group for each capturing group of the
// pattern. A number out of range or an unknown name raises
// ERegularExpressionError.
class TGroupCollection {
 public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TGroup& Item(Integer index) const;
  const TGroup& Item(const String& name) const;
  const TGroup& operator[](Integer index) const { return Item(index); }
  const TGroup& operator[](const String& name) const { return Item(name); }
  std::vector<TGroup>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TGroup>::const_iterator end() const { return FItems.end(); }

 private:
  friend class TMatch;
  friend class TRegExSearch;
  std::vector<TGroup> FItems;
  std::shared_ptr<const qm_detail::TRegExCode> FCode;
};

class TMatch {
 public:
  // An unsuccessful match.
  TMatch() = default;

  bool Success() const { return FSuccess; }
  Integer Index() const { return Group().Index(); }
  Integer Length() const { return Group().Length(); }
  String Value() const { return Group().Value(); }
  const TGroupCollection& Groups() const { return FGroups; }
  // The next match in the same subject, after this one; an unsuccessful
  // match answers another unsuccessful one.
  TMatch NextMatch() const;
  // The replacement text with its group references filled in from this match.
  String Result(const String& replacement) const;

 private:
  friend class TRegExSearch;
  const TGroup& Group() const;

  bool FSuccess = false;
  TGroupCollection FGroups;
  std::shared_ptr<const qm_detail::TRegExSubject> FSubject;
  // Where the search goes on, in bytes of the subject's UTF-8 form, and
  // whether the match that ended there was empty.
  int FEnd8 = 0;
  bool FEmpty = false;
  int FLimit8 = 0;  // the end of the part of the subject being searched
};

class TMatchCollection {
 public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TMatch& Item(Integer index) const;  // EArgumentOutOfRangeException outside 0..Count-1
  const TMatch& operator[](Integer index) const { return Item(index); }
  std::vector<TMatch>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TMatch>::const_iterator end() const { return FItems.end(); }

 private:
  friend class TRegEx;
  std::vector<TMatch> FItems;
};

using TMatchEvaluator = std::function<String(const TMatch& Match)>;

// A compiled pattern. Copies share the compiled form, which several threads
// may use at once.
class TRegEx {
 public:
  explicit TRegEx(const String& pattern, TRegExOptions options = {});

  // startPos is 1-based in UTF-16 code units; `length` limits the search to
  // that many code units from startPos.
  bool IsMatch(const String& input) const;
  bool IsMatch(const String& input, Integer startPos) const;
  TMatch Match(const String& input) const;
  TMatch Match(const String& input, Integer startPos) const;
  TMatch Match(const String& input, Integer startPos, Integer length) const;
  TMatchCollection Matches(const String& input) const;
  TMatchCollection Matches(const String& input, Integer startPos) const;
  // Every match, or the first `count` of them (all for a negative count).
  String Replace(const String& input, const String& replacement) const;
  String Replace(const String& input, const String& replacement, Integer count) const;
  String Replace(const String& input, const TMatchEvaluator& evaluator) const;
  String Replace(const String& input, const TMatchEvaluator& evaluator, Integer count) const;
  // The texts between the matches; an empty match does not split, and an
  // empty input gives no parts. With a positive `count` there are at most
  // that many parts, the last holding the rest of the input.
  TStringDynArray Split(const String& input) const;
  TStringDynArray Split(const String& input, Integer count) const;
  TStringDynArray Split(const String& input, Integer count, Integer startPos) const;

  static bool IsMatch(const String& input, const String& pattern, TRegExOptions options = {});
  static TMatch Match(const String& input, const String& pattern, TRegExOptions options = {});
  static TMatchCollection Matches(const String& input, const String& pattern, TRegExOptions options = {});
  static String Replace(const String& input, const String& pattern, const String& replacement,
                        TRegExOptions options = {});
  static String Replace(const String& input, const String& pattern, const TMatchEvaluator& evaluator,
                        TRegExOptions options = {});
  static TStringDynArray Split(const String& input, const String& pattern, TRegExOptions options = {});

 private:
  // The first match from startPos, spending from a budget that the searches
  // after it share.
  TMatch First(const String& input, Integer startPos, qm_detail::TRegExBudget& budget) const;
  std::shared_ptr<const qm_detail::TRegExCode> FCode;
};
