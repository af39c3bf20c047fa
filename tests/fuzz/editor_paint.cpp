// Arbitrary bytes loaded as a file into a source editor with the Pascal
// highlighter (NULs, lone surrogates, damaged UTF-8 after a mark, runs of
// CR all reach it), then painted into its 300 by 200 window with word wrap
// off and on, special characters shown (first byte, bit 0) and a column
// block across the text selected. Nothing may crash, hang or leak a block
// or a handle.

#include <cstddef>
#include <cstdint>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tests/fuzz/HandleCount.h"

using namespace editor;

namespace {

void Paint(TSrcEdit* e) {
  InvalidateRect(e->Handle(), nullptr, FALSE);
  UpdateWindow(e->Handle());
}

void TryPaint(uint8_t flags, const uint8_t* data, size_t size) {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 320, 220);
  TSrcEdit* e = NewObject<TSrcEdit>(form.get());
  e->SetParent(form.get());
  e->SetBounds(0, 0, 300, 200);
  TSrcPasLex* lex = NewObject<TSrcPasLex>(form.get());
  e->SetHighlighter(lex);
  e->Gutter()->SetShowLineNumbers(true);
  if (flags & 1) e->SetOptions(e->Options() + eoShowSpecialChars);
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  if (size) in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  e->Lines()->LoadFromStream(in.get());
  form->Show();
  e->SetSelectionMode(smColumn);
  const Integer lines = e->Lines()->Count();
  e->SetCaretAndSelection({7, lines}, {2, 1}, {7, lines});
  Paint(e);
  e->SetWordWrap(true);
  Paint(e);
  e->SetTopLine(e->DisplayLineCount());
  Paint(e);
  e->SetWordWrap(false);
  e->SetLeftChar(40);
  Paint(e);
  e->SetHighlighter(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryPaint(data[0], data + 1, size - 1); });
  return 0;
}
