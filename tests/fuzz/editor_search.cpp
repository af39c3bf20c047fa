// Arbitrary patterns, replacements, lines and options through the editor's
// SearchReplace with the regular-expression engine, from a caret and over
// a selection in each selection mode, with prompts answered from the input.
// Only ERegularExpressionError (a bad pattern, a spent budget) may escape;
// a crash, a hang, a leaked block or handle or any other exception is a
// fault. Whatever the outcome no paint lock or undo block is left open, a
// search that replaces nothing leaves the text as it was, and an unprompted
// replace-all, finished or stopped by the engine, is one undo step.
//
// Byte 0 is the options (the set's own byte); byte 1 picks the selection
// mode (bits 0 and 1), the text's decoding (bit 2: UTF-16 code units,
// lone surrogates included, else UTF-8) and the prompt's answers (bits 3 to
// 7); bytes 2 to 5 place the caret and the selection's anchor. The rest is
// the pattern, the replacement and the text, parted by zeros.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "editor/Search.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/Forms.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace editor;

namespace {

// The three texts, each up to the next zero unit.
std::vector<String> Parts(bool wide, const uint8_t* data, size_t size) {
  String all;
  if (wide) {
    all.resize(size / 2);
    std::memcpy(all.data(), data, all.size() * 2);
  } else {
    all = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data), size));
  }
  std::vector<String> parts;
  size_t from = 0;
  for (int i = 0; i < 2; ++i) {
    const size_t zero = all.find(u'\0', from);
    if (zero == String::npos) break;
    parts.push_back(all.substr(from, zero - from));
    from = zero + 1;
  }
  parts.push_back(all.substr(std::min(from, all.size())));
  while (parts.size() < 3) parts.insert(parts.begin(), String());
  return parts;
}

void TrySearch(const uint8_t* data, size_t size) {
  const TSrcSearchOptions options = TSrcSearchOptions::FromBits(data[0]);
  const uint8_t flags = data[1];
  const std::vector<String> parts = Parts(flags & 4, data + 6, size - 6);

  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 320, 220);
  TSrcEdit* e = NewObject<TSrcEdit>(form.get());
  e->SetParent(form.get());
  e->SetBounds(0, 0, 300, 200);
  TSrcEditRegExSearch* engine = NewObject<TSrcEditRegExSearch>(form.get());
  e->SetSearchEngine(engine);
  e->SetText(parts[2]);
  e->SetSelectionMode(static_cast<TSrcSelectionMode>((flags & 3) % 3));
  const TBufferCoord caret{data[2] % 40 + 1, data[3] % 8 + 1};
  const TBufferCoord anchor{data[4] % 40 + 1, data[5] % 8 + 1};
  e->SetCaretAndSelection(caret, anchor, caret);
  Integer asked = 0;
  e->OnReplaceText = [&](TObject*, const String&, const String&, Integer, Integer, TSrcReplaceAction& action) {
    // Two bits an answer, from the input's five; the sixth question and
    // later ones are answered "replace".
    action = asked < 5 ? static_cast<TSrcReplaceAction>(((flags >> 3) + asked) & 3) : raReplace;
    ++asked;
  };
  const String before = e->Text();
  try {
    e->SearchReplace(parts[0], parts[1], options);
  } catch (const ERegularExpressionError&) {
  }
  Check(e->PaintLock() == 0, "a search left the paint lock taken");
  Check(e->UndoList()->BlockCount() == 0, "a search left its undo block open");
  const bool replaces = options.Contains(ssoReplace) || options.Contains(ssoReplaceAll);
  if (!replaces) Check(e->Text() == before, "a search without replacing changed the text");
  if (options.Contains(ssoReplaceAll) && !options.Contains(ssoPrompt)) {
    e->Undo();
    Check(e->Text() == before, "one undo did not take a replace-all back");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  RunLeavingNoHandle([&] { TrySearch(data, size); });
  return 0;
}
