// Compiles arbitrary bytes as a pattern and runs it over a subject taken
// from the same input. A bad pattern or a runaway match may raise
// ERegularExpressionError; anything else (a crash, a leak, a hang, a match
// whose position does not fit its text) is a fault.
//
// Input: one byte of options, the pattern as UTF-8 up to the first NUL byte
// (invalid sequences become U+FFFD), then the subject as little-endian
// UTF-16 code units, so that lone surrogates reach the matcher too.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RegularExpressions.h"

namespace {

// Short subjects keep every run well inside the time a run may take, even
// when each search comes close to the backtracking limit.
constexpr size_t kMaxSubject = 48;

void CheckSpan(const String& subject, bool success, Integer index, Integer length, const String& value) {
  if (!success) {
    if (index != 0 || length != 0 || !value.empty()) std::abort();
    return;
  }
  auto size = static_cast<Integer>(subject.size());
  if (index < 1 || length < 0 || index - 1 + length > size) std::abort();
  if (subject.compare(static_cast<size_t>(index - 1), static_cast<size_t>(length), value) != 0) std::abort();
}

void CheckMatch(const String& subject, const TMatch& m) {
  CheckSpan(subject, m.Success(), m.Index(), m.Length(), m.Value());
  for (const TGroup& g : m.Groups()) CheckSpan(subject, g.Success(), g.Index(), g.Length(), g.Value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TRegExOptions options;
  for (int bit = 0; bit < 7; ++bit)
    if (data[0] & (1u << bit)) options.Include(static_cast<TRegExOption>(bit));
  const auto* begin = reinterpret_cast<const char*>(data + 1);
  const auto* end = reinterpret_cast<const char*>(data + size);
  const char* nul = begin;
  while (nul < end && *nul != '\0') ++nul;
  String pattern = UTF8ToString(std::string_view(begin, static_cast<size_t>(nul - begin)));
  String subject;
  for (const char* p = nul + (nul < end ? 1 : 0); p + 1 < end && subject.size() < kMaxSubject; p += 2)
    subject += static_cast<Char>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));

  try {
    TRegEx re(pattern, options);
    re.IsMatch(subject);
    // Each search starts further on than the one before, or at the same
    // byte once after an empty match: there are at most two searches for
    // each byte of the subject's UTF-8 form, and one more at its end.
    size_t places = 2 * (UTF8Encode(subject).size() + 1);
    TMatch m = re.Match(subject);
    for (size_t i = 0; m.Success() && i <= places; ++i) {
      CheckMatch(subject, m);
      m = m.NextMatch();
    }
    if (m.Success()) std::abort();  // the search went round in circles
    re.Replace(subject, u"[$1\\0${name}$&]");
    re.Split(subject);
    re.Match(subject, 2, 3);
  } catch (const ERegularExpressionError&) {
  }
  return 0;
}
