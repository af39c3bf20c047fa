#include "platform/rtl/RegularExpressions.h"

#include <pcre.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// The unit's messages.
constexpr const Char* STextTooLong = u"The text is too long for a regular expression";
constexpr const Char* SMatchError = u"Error matching the regex: %s";
constexpr const Char* SBacktracksTooMuch = u"the pattern backtracks too much for this text";
constexpr const Char* SNestsTooDeeply = u"the pattern nests too deeply for this text";
constexpr const Char* SCompileError = u"Error in regular expression at offset %d: %s";
constexpr const Char* SNulInPattern = u"a pattern cannot hold a NUL character (write \\x00)";
constexpr const Char* SStudyError = u"Error studying the regex: %s";
constexpr const Char* SIndexOutOfBounds = u"Index out of bounds (%d)";
constexpr const Char* SInvalidGroupName = u"Invalid group name (%s)";
constexpr const Char* SArgumentOutOfRange = u"Argument out of range";

}  // namespace

namespace qm_detail {

struct TRegExCode {
  pcre* Code = nullptr;
  pcre_extra* Study = nullptr;
  pcre_extra Extra{};  // the match limits, and the study data when there is any
  int CaptureCount = 0;

  TRegExCode() = default;
  TRegExCode(const TRegExCode&) = delete;
  TRegExCode& operator=(const TRegExCode&) = delete;
  ~TRegExCode() {
    if (Study) pcre_free_study(Study);
    if (Code) pcre_free(Code);
  }
};

// A subject in the form PCRE reads, with the way back to UTF-16 positions.
struct TRegExSubject {
  String Text;
  UTF8String Utf8;
  // For each byte of Utf8 the UTF-16 index of the character it belongs to,
  // and one more entry for the end.
  std::vector<int32_t> To16;

  explicit TRegExSubject(const String& text) : Text(text), Utf8(UTF8Encode(text)) {
    if (Utf8.size() > static_cast<size_t>(INT_MAX) - 1)
      throw ERegularExpressionError(STextTooLong);
    To16.resize(Utf8.size() + 1);
    int32_t unit = 0;
    size_t i = 0;
    // UTF8Encode writes well-formed UTF-8 (a lone surrogate becomes one
    // three-byte U+FFFD), so the lead byte tells the length; only a
    // four-byte sequence stands for two UTF-16 units.
    while (i < Utf8.size()) {
      auto lead = static_cast<uint8_t>(Utf8[i]);
      size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      n = std::min(n, Utf8.size() - i);
      for (size_t k = 0; k < n; ++k) To16[i + k] = unit;
      i += n;
      unit += n == 4 ? 2 : 1;
    }
    To16[Utf8.size()] = static_cast<int32_t>(Text.size());
  }

  int Length8() const { return static_cast<int>(Utf8.size()); }

  // The byte offset of the 0-based UTF-16 index; an index inside a
  // surrogate pair moves on to the next character.
  int To8(int32_t index16) const {
    if (index16 <= 0) return 0;
    auto it = std::lower_bound(To16.begin(), To16.end(), index16);
    return static_cast<int>(it - To16.begin());
  }

  bool IsBoundary(int pos8) const {
    return pos8 <= 0 || pos8 >= Length8() || (static_cast<uint8_t>(Utf8[pos8]) & 0xC0) != 0x80;
  }
  // The first character boundary at or after pos8.
  int Boundary(int pos8) const {
    while (!IsBoundary(pos8)) ++pos8;
    return pos8;
  }
};

// PCRE's own default, made explicit: what one attempt at one start position
// may cost before it stops.
constexpr unsigned long kMatchLimit = 10000000;

// PCRE counts its limit afresh at every start position, so a pattern that
// backtracks a little less than the limit at each of many places runs for a
// minute. Every step of the matcher therefore also calls back (compiled with
// automatic callouts) and spends from one budget for the whole search (and
// for all the searches of one Replace, Matches or Split): the limit of one
// attempt plus a share for each byte of the subject, so that large texts
// still search whole while a runaway pattern stops within a second.
constexpr long long kStepsPerByte = 100;

struct TRegExBudget {
  long long Left = 0;
  bool Started = false;
  // Set by the first search that spends from it, which knows the subject.
  void Start(const TRegExSubject& subject) {
    if (Started) return;
    Left = static_cast<long long>(kMatchLimit) + kStepsPerByte * subject.Length8();
    Started = true;
  }
};

}  // namespace qm_detail

using qm_detail::kMatchLimit;
using qm_detail::TRegExBudget;
using qm_detail::TRegExCode;
using qm_detail::TRegExSubject;

namespace {


const unsigned char* CharTables() {
  static const unsigned char* tables = pcre_maketables();
  return tables;
}

// PCRE recurses on the machine stack, one frame per level; the limit keeps
// the deepest match within a few megabytes, well inside a thread's stack.
unsigned long RecursionLimit() {
  static const unsigned long limit = [] {
    int frame = -pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
    if (frame <= 0) frame = 1024;
    return std::clamp<unsigned long>((4ul << 20) / static_cast<unsigned long>(frame), 1000, 100000);
  }();
  return limit;
}

constexpr int kBudgetSpent = -1000;  // what the callout answers, passed on by pcre_exec

int SpendStep(pcre_callout_block* block) {
  auto* budget = static_cast<TRegExBudget*>(block->callout_data);
  return budget && --budget->Left < 0 ? kBudgetSpent : 0;
}

[[noreturn]] void RaiseExecError(int rc) {
  switch (rc) {
    case PCRE_ERROR_MATCHLIMIT:
    case kBudgetSpent:
      throw ERegularExpressionError(Format(SMatchError, {SBacktracksTooMuch}));
    case PCRE_ERROR_RECURSIONLIMIT:
      throw ERegularExpressionError(Format(SMatchError, {SNestsTooDeeply}));
    case PCRE_ERROR_NOMEMORY:
      throw EOutOfMemory(SOutOfMemory);
    default:
      throw ERegularExpressionError(Format(SMatchError, {IntToStr(rc)}));
  }
}

std::shared_ptr<const TRegExCode> Compile(const String& pattern, TRegExOptions options) {
  // pcre_compile reads a NUL-terminated pattern: a NUL in it would quietly
  // cut the pattern short.
  size_t nul = pattern.find(u'\0');
  if (nul != String::npos)
    throw ERegularExpressionError(Format(SCompileError, {static_cast<Int64>(nul), SNulInPattern}));
  // One process-wide hook; each search brings its own budget.
  static const bool hooked = (pcre_callout = SpendStep, true);
  (void)hooked;
  // Any of CR LF, CR and LF ends a line, as in the texts we read: "$" then
  // matches at the end of a CR LF line and "." takes no CR. Those three
  // only: a form feed or a Unicode line separator ends no line of a text
  // here, so "." takes it as it takes any other character.
  int flags = PCRE_UTF8 | PCRE_NO_UTF8_CHECK | PCRE_AUTO_CALLOUT | PCRE_NEWLINE_ANYCRLF;
  if (options.Contains(rxIgnoreCase)) flags |= PCRE_CASELESS;
  if (options.Contains(rxMultiLine)) flags |= PCRE_MULTILINE;
  if (options.Contains(rxExplicitCapture)) flags |= PCRE_NO_AUTO_CAPTURE;
  if (options.Contains(rxSingleLine)) flags |= PCRE_DOTALL;
  if (options.Contains(rxIgnorePatternSpace)) flags |= PCRE_EXTENDED;

  TRegExSubject text(pattern);
  auto code = std::make_shared<TRegExCode>();
  const char* error = nullptr;
  int offset = 0;
  code->Code = pcre_compile(text.Utf8.c_str(), flags, &error, &offset, CharTables());
  if (!code->Code) {
    int at = text.To16[static_cast<size_t>(std::clamp(offset, 0, text.Length8()))];
    throw ERegularExpressionError(Format(SCompileError, {at, UTF8ToString(error ? error : "unknown error")}));
  }
  if (options.Contains(rxCompiled)) {
    code->Study = pcre_study(code->Code, 0, &error);
    if (!code->Study && error)
      throw ERegularExpressionError(Format(SStudyError, {UTF8ToString(error)}));
    if (code->Study) code->Extra = *code->Study;
  }
  code->Extra.flags |= PCRE_EXTRA_MATCH_LIMIT | PCRE_EXTRA_MATCH_LIMIT_RECURSION;
  code->Extra.match_limit = kMatchLimit;
  code->Extra.match_limit_recursion = RecursionLimit();
  pcre_fullinfo(code->Code, code->Study, PCRE_INFO_CAPTURECOUNT, &code->CaptureCount);
  return code;
}

// Where a search starts, in bytes, and whether the match that ended there
// was empty (the next one must not be empty at the same place).
struct TCursor {
  int Pos;
  bool AfterEmpty;
};

TMatch NoMatch() { return TMatch(); }

}  // namespace

// One search from the cursor; builds the match or answers an unsuccessful one.
class TRegExSearch {
 public:
  static TMatch Find(const std::shared_ptr<const TRegExCode>& code, const std::shared_ptr<const TRegExSubject>& subject,
                     TCursor cur, int limit8, TRegExBudget& budget) {
    const TRegExSubject& s = *subject;
    std::vector<int> ov(static_cast<size_t>(code->CaptureCount + 1) * 3);
    budget.Start(s);
    pcre_extra extra = code->Extra;
    extra.flags |= PCRE_EXTRA_CALLOUT_DATA;
    extra.callout_data = &budget;
    cur.Pos = s.Boundary(cur.Pos);
    while (cur.Pos <= limit8) {
      int flags = PCRE_NO_UTF8_CHECK | (cur.AfterEmpty ? PCRE_NOTEMPTY_ATSTART | PCRE_ANCHORED : 0);
      int rc = pcre_exec(code->Code, &extra, s.Utf8.data(), limit8, cur.Pos, flags, ov.data(),
                         static_cast<int>(ov.size()));
      if (rc < 0 && rc != PCRE_ERROR_NOMATCH) RaiseExecError(rc);
      if (rc >= 0) {
        // \K can report a match that ends before it starts, or before the
        // search began; the search must still move on.
        int end = std::max(ov[0], ov[1]);
        bool empty = ov[1] <= ov[0];
        if (end <= cur.Pos) {
          end = cur.Pos;
          empty = true;
        }
        if (!(cur.AfterEmpty && end == cur.Pos)) return Build(code, subject, ov, rc, end, empty, limit8);
      }
      if (!cur.AfterEmpty) break;
      // After an empty match that cannot be followed by another at the same
      // place, the search goes on one character further; a CR LF counts as
      // one, so that no match falls between its halves.
      if (cur.Pos >= limit8) break;
      bool crlf = s.Utf8[cur.Pos] == '\r' && cur.Pos + 1 < limit8 && s.Utf8[cur.Pos + 1] == '\n';
      cur.Pos = s.Boundary(cur.Pos + (crlf ? 2 : 1));
      cur.AfterEmpty = false;
    }
    return NoMatch();
  }

  // The match after `m`, spending from the budget of the calls before.
  static TMatch Next(const TMatch& m, TRegExBudget& budget) {
    if (!m.FSuccess) return TMatch();
    return Find(m.FGroups.FCode, m.FSubject, TCursor{m.FEnd8, m.FEmpty}, m.FLimit8, budget);
  }

  static TMatch Build(const std::shared_ptr<const TRegExCode>& code, const std::shared_ptr<const TRegExSubject>& subject,
                      const std::vector<int>& ov, int rc, int end8, bool empty, int limit8) {
    const TRegExSubject& s = *subject;
    TMatch m;
    m.FSuccess = true;
    m.FSubject = subject;
    m.FEnd8 = end8;
    m.FEmpty = empty;
    m.FLimit8 = limit8;
    m.FGroups.FCode = code;
    m.FGroups.FItems.reserve(static_cast<size_t>(code->CaptureCount + 1));
    for (int g = 0; g <= code->CaptureCount; ++g) {
      int a = ov[2 * g], b = ov[2 * g + 1];
      if (g >= rc || a < 0 || b < 0) {
        m.FGroups.FItems.emplace_back();
        continue;
      }
      int32_t from = s.To16[static_cast<size_t>(a)];
      int32_t to = std::max(from, s.To16[static_cast<size_t>(b)]);
      m.FGroups.FItems.emplace_back(true, from + 1, to - from, s.Text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    }
    return m;
  }
};

// ---------------------------------------------------------------- groups

const TGroup& TGroupCollection::Item(Integer index) const {
  if (index < 0 || index >= Count()) throw ERegularExpressionError(Format(SIndexOutOfBounds, {index}));
  return FItems[static_cast<size_t>(index)];
}

const TGroup& TGroupCollection::Item(const String& name) const {
  int n = PCRE_ERROR_NOSUBSTRING;
  if (FCode && name.find(u'\0') == String::npos) n = pcre_get_stringnumber(FCode->Code, UTF8Encode(name).c_str());
  if (n < 0 || n >= Count()) throw ERegularExpressionError(Format(SInvalidGroupName, {name}));
  return FItems[static_cast<size_t>(n)];
}

// ---------------------------------------------------------------- matches

const TGroup& TMatch::Group() const {
  static const TGroup none;
  return FGroups.FItems.empty() ? none : FGroups.FItems.front();
}

TMatch TMatch::NextMatch() const {
  if (!FSuccess) return TMatch();
  TRegExBudget budget;
  return TRegExSearch::Next(*this, budget);
}

String TMatch::Result(const String& replacement) const {
  auto group = [this](int n) -> String {
    if (n < 0 || n >= FGroups.Count()) return String();
    return FGroups.FItems[static_cast<size_t>(n)].Value();
  };
  String out;
  size_t n = replacement.size();
  for (size_t i = 0; i < n; ++i) {
    Char c = replacement[i];
    if ((c != u'\\' && c != u'$') || i + 1 >= n) {
      out += c;
      continue;
    }
    Char d = replacement[i + 1];
    if (d >= u'0' && d <= u'9') {
      out += group(d - u'0');
      ++i;
    } else if (d == u'&') {
      out += group(0);
      ++i;
    } else if (d == c) {
      out += c;
      ++i;
    } else if (d == u'{') {
      size_t close = replacement.find(u'}', i + 2);
      if (close == String::npos) {
        out += c;
        continue;
      }
      String name = replacement.substr(i + 2, close - i - 2);
      bool digits = !name.empty() && name.size() <= 6 &&
                    std::all_of(name.begin(), name.end(), [](Char ch) { return ch >= u'0' && ch <= u'9'; });
      if (digits) {
        out += group(std::stoi(UTF8Encode(name)));
      } else if (FGroups.FCode && name.find(u'\0') == String::npos) {
        out += group(pcre_get_stringnumber(FGroups.FCode->Code, UTF8Encode(name).c_str()));
      }
      i = close;
    } else {
      out += c;
    }
  }
  return out;
}

const TMatch& TMatchCollection::Item(Integer index) const {
  if (index < 0 || index >= Count()) throw EArgumentOutOfRangeException(SArgumentOutOfRange);
  return FItems[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- TRegEx

TRegEx::TRegEx(const String& pattern, TRegExOptions options) : FCode(Compile(pattern, options)) {}

TMatch TRegEx::Match(const String& input) const { return Match(input, 1); }

TMatch TRegEx::Match(const String& input, Integer startPos) const {
  TRegExBudget budget;
  return First(input, startPos, budget);
}

TMatch TRegEx::First(const String& input, Integer startPos, TRegExBudget& budget) const {
  auto subject = std::make_shared<const TRegExSubject>(input);
  if (startPos > static_cast<Integer>(input.size()) + 1) return TMatch();
  return TRegExSearch::Find(FCode, subject, TCursor{subject->To8(startPos - 1), false}, subject->Length8(), budget);
}

TMatch TRegEx::Match(const String& input, Integer startPos, Integer length) const {
  auto subject = std::make_shared<const TRegExSubject>(input);
  Integer size = static_cast<Integer>(input.size());
  if (startPos < 1) startPos = 1;
  if (startPos > size + 1) return TMatch();
  Integer last = length <= 0 ? startPos - 1 : static_cast<Integer>(std::min<int64_t>(int64_t{startPos} - 1 + length, size));
  int limit8 = subject->To8(last);
  TRegExBudget budget;
  return TRegExSearch::Find(FCode, subject, TCursor{subject->To8(startPos - 1), false}, limit8, budget);
}

bool TRegEx::IsMatch(const String& input) const { return Match(input).Success(); }
bool TRegEx::IsMatch(const String& input, Integer startPos) const { return Match(input, startPos).Success(); }

TMatchCollection TRegEx::Matches(const String& input) const { return Matches(input, 1); }

TMatchCollection TRegEx::Matches(const String& input, Integer startPos) const {
  TMatchCollection result;
  TRegExBudget budget;
  for (TMatch m = First(input, startPos, budget); m.Success(); m = TRegExSearch::Next(m, budget))
    result.FItems.push_back(m);
  return result;
}

String TRegEx::Replace(const String& input, const String& replacement) const { return Replace(input, replacement, -1); }

String TRegEx::Replace(const String& input, const String& replacement, Integer count) const {
  return Replace(input, [&](const TMatch& m) { return m.Result(replacement); }, count);
}

String TRegEx::Replace(const String& input, const TMatchEvaluator& evaluator) const { return Replace(input, evaluator, -1); }

String TRegEx::Replace(const String& input, const TMatchEvaluator& evaluator, Integer count) const {
  if (count == 0) return input;
  String out;
  size_t done = 0;  // the input up to here is in `out`
  Integer replaced = 0;
  TRegExBudget budget;
  for (TMatch m = First(input, 1, budget); m.Success() && (count < 0 || replaced < count);
       m = TRegExSearch::Next(m, budget), ++replaced) {
    size_t from = static_cast<size_t>(m.Index() - 1);
    if (from > done) out.append(input, done, from - done);
    out += evaluator(m);
    done = std::max(done, from + static_cast<size_t>(m.Length()));
  }
  if (done < input.size()) out.append(input, done, String::npos);
  return out;
}

TStringDynArray TRegEx::Split(const String& input) const { return Split(input, 0, 1); }
TStringDynArray TRegEx::Split(const String& input, Integer count) const { return Split(input, count, 1); }

TStringDynArray TRegEx::Split(const String& input, Integer count, Integer startPos) const {
  TStringDynArray parts;
  if (input.empty()) return parts;
  size_t done = 0;
  TRegExBudget budget;
  for (TMatch m = First(input, startPos, budget); m.Success(); m = TRegExSearch::Next(m, budget)) {
    if (count > 0 && static_cast<Integer>(parts.size()) >= count - 1) break;
    if (m.Length() == 0) continue;
    size_t from = static_cast<size_t>(m.Index() - 1);
    if (from < done) continue;
    parts.push_back(input.substr(done, from - done));
    done = from + static_cast<size_t>(m.Length());
  }
  parts.push_back(input.substr(done));
  return parts;
}

bool TRegEx::IsMatch(const String& input, const String& pattern, TRegExOptions options) {
  return TRegEx(pattern, options).IsMatch(input);
}

TMatch TRegEx::Match(const String& input, const String& pattern, TRegExOptions options) {
  return TRegEx(pattern, options).Match(input);
}

TMatchCollection TRegEx::Matches(const String& input, const String& pattern, TRegExOptions options) {
  return TRegEx(pattern, options).Matches(input);
}

String TRegEx::Replace(const String& input, const String& pattern, const String& replacement, TRegExOptions options) {
  return TRegEx(pattern, options).Replace(input, replacement);
}

String TRegEx::Replace(const String& input, const String& pattern, const TMatchEvaluator& evaluator,
                       TRegExOptions options) {
  return TRegEx(pattern, options).Replace(input, evaluator);
}

TStringDynArray TRegEx::Split(const String& input, const String& pattern, TRegExOptions options) {
  return TRegEx(pattern, options).Split(input);
}
