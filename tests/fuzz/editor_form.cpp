// Arbitrary bytes as the form data of a form holding a source editor and a
// Pascal highlighter, by the first byte's choice as binary data or as form
// text converted to it first, so that the editor's published description,
// its key-stroke differences and the highlighter's attributes are read.
// Malformed data may raise EReadError, EParserError or EClassNotFound;
// anything else (another exception, a crash, a leaked block or handle, a
// hang) is a fault, and after a failure every editor's key strokes are a
// whole table: they save and read back the same.

#include <cstddef>
#include <cstdint>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace editor;

namespace {

TBytes Saved(const TSrcEditKeyStrokes* strokes) {
  TOwned<TBytesStream> out = MakeOwned<TBytesStream>();
  strokes->SaveToStream(out.get());
  TBytes bytes = out->Bytes();
  bytes.resize(static_cast<size_t>(out->Size()));
  return bytes;
}

void CheckStrokesWhole(TForm* form) {
  for (Integer i = 0; i < form->ComponentCount(); ++i) {
    auto* e = dynamic_cast<TCustomSrcEdit*>(form->Components(i));
    if (!e) continue;
    const TBytes saved = Saved(e->Keystrokes());
    TOwned<TSrcEditKeyStrokes> again = MakeOwned<TSrcEditKeyStrokes>(nullptr);
    TOwned<TBytesStream> in = MakeOwned<TBytesStream>(saved);
    again->LoadFromStream(in.get());
    Check(Saved(again.get()) == saved, "an editor's key strokes are no whole table");
  }
}

void TryForm(bool binary, const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  if (size) in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  TSrcEdit* edit = NewObject<TSrcEdit>(form.get());
  static_cast<TComponent*>(edit)->SetName(u"Edit");
  edit->SetParent(form.get());
  TSrcPasLex* lex = NewObject<TSrcPasLex>(form.get());
  lex->SetName(u"Lex");
  edit->SetHighlighter(lex);
  try {
    TOwned<TMemoryStream> converted;
    TStream* source = in.get();
    if (!binary) {
      converted = MakeOwned<TMemoryStream>();
      ObjectTextToBinary(in.get(), converted.get());
      converted->SetPosition(0);
      source = converted.get();
    }
    TOwned<TReader> reader = MakeOwned<TReader>(source);
    reader->ReadRootComponent(form.get());
  } catch (const EReadError&) {
    CheckStrokesWhole(form.get());
  } catch (const EParserError&) {
  } catch (const EClassNotFound&) {
    CheckStrokesWhole(form.get());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  RegisterClasses({TSrcEdit::StaticClass(), TSrcPasLex::StaticClass(), TImageList::StaticClass(),
                   TBitmap::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryForm(data[0] & 1, data + 1, size - 1); });
  return 0;
}
