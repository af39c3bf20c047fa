// Arbitrary bytes as a Pascal source in the editor's line buffer, read
// through a memory stream, and every line highlighted with the range
// carried from line to line. Whatever the input (unterminated comments and
// strings, a long run of "{", NUL, lone surrogates, damaged UTF-8), the
// load fails exactly when the string list's does, the lines are the string
// list's (apart from the lines a U+2028 ends and the empty line a final
// break adds), the tokens of a line run from 0 to its end without a gap,
// the end comes within length + 1 steps, and every range is one of the
// highlighter's.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "editor/HighlighterPas.h"
#include "editor/TextBuffer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "tests/fuzz/Check.h"

using namespace editor;

namespace {

// Loads the bytes into `list`; the message of the error, '' when none.
String Load(TStrings* list, const uint8_t* data, size_t size) {
  TOwned<TBytesStream> stream = MakeOwned<TBytesStream>(TBytes(data, data + size));
  try {
    list->LoadFromStream(stream.get());
  } catch (const Exception& e) {
    return e.Message().empty() ? String(u"?") : e.Message();
  }
  return String();
}

bool HoldsLineSeparator(TStrings* list) {
  for (Integer i = 0; i < list->Count(); ++i)
    if (list->Strings(i).find(u'\u2028') != String::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TOwned<TStringList> plain = MakeOwned<TStringList>();
  const String plainError = Load(plain.get(), data, size);
  TOwned<TSrcEditStringList> buffer = MakeOwned<TSrcEditStringList>(nullptr);
  const String bufferError = Load(buffer.get(), data, size);
  Check(plainError == bufferError, "the buffer and the string list fail differently");
  if (!bufferError.empty()) return 0;

  if (!HoldsLineSeparator(plain.get())) {
    // Without the extra empty line the lines are exactly the string list's.
    TOwned<TSrcEditStringList> exact = MakeOwned<TSrcEditStringList>(nullptr);
    exact->SetAppendNewLineAtEOF(true);
    Load(exact.get(), data, size);
    Check(exact->Count() == plain->Count(), "line count differs from the string list's");
    for (Integer i = 0; i < plain->Count(); ++i)
      Check(exact->Get(i) == plain->Strings(i), "a line differs from the string list's");
    Check(buffer->Count() == plain->Count() || (buffer->Count() == plain->Count() + 1 &&
                                                buffer->Get(buffer->Count() - 1).empty()),
          "more than one line added to the string list's");
    for (Integer i = 0; i < plain->Count(); ++i) Check(buffer->Get(i) == plain->Strings(i), "a line differs");
  }

  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
  lex->SetDelphiVersion(static_cast<TDelphiVersion>(size % (dvDelphi2005 + 1)));
  lex->ResetRange();
  for (Integer i = 0; i < buffer->Count(); ++i) {
    const String& line = buffer->LineRef(i);
    const auto length = static_cast<Integer>(line.size());
    lex->SetLine(line, i + 1);
    Integer expected = 0, steps = 0;
    while (!lex->GetEol()) {
      Check(lex->GetTokenPos() == expected, "a gap or an overlap between tokens");
      const String token = lex->GetToken();
      Check(expected + static_cast<Integer>(token.size()) <= length, "a token beyond the line");
      Check(token == line.substr(static_cast<size_t>(expected), token.size()), "a token that is not the line's text");
      Check(lex->GetTokenKind() >= tkAsm && lex->GetTokenKind() <= tkChar, "a token kind out of range");
      expected += static_cast<Integer>(token.size());
      if (lex->GetTokenKind() == tkNull) Check(token.empty() || token == String(1, u'\0'), "a null token with text");
      Check(++steps <= length + 1, "the line's end did not come within length + 1 steps");
      lex->Next();
    }
    Check(expected == length, "the tokens do not reach the line's end");
    const intptr_t range = lex->GetRange();
    Check(range >= rsANil && range <= rsUnKnown, "a range that is none of the highlighter's");
    buffer->PutRange(i, range);
    lex->SetRange(buffer->GetRange(i));
  }
  return 0;
}
