// Reads arbitrary bytes into a form that may hold container style
// controllers (assigned values, "IsFontAssigned", links between
// controllers), a hint style controller with the screen-tip style and its
// links, and a screen-tip repository with tips, fonts and assigned fonts,
// by the first byte's choice as binary form data or as form text converted
// to it first. Malformed data may raise EReadError, EParserError,
// EStreamError, EFilerError or (for a class name nobody registered)
// EClassNotFound; anything else (another exception, a crash, a
// leak, a hang) is a fault, and so are a cycle of style controllers and a
// tip whose width is not above 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "containers/Container.h"
#include "containers/CustomHint.h"
#include "containers/ScreenTip.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace containers;

namespace {

void CheckForm(TForm* form) {
  const Integer count = form->ComponentCount();
  for (Integer i = 0; i < count; ++i) {
    TComponent* c = form->Components(i);
    if (auto* sc = dynamic_cast<TwkStyleController*>(c)) {
      // A chain longer than the components there are goes round.
      Integer steps = 0;
      for (TwkStyleController* s = sc->Style()->StyleController(); s; s = s->Style()->StyleController())
        Check(++steps <= count, "a cycle of style controllers");
    }
    if (auto* r = dynamic_cast<TqmScreenTipRepository*>(c))
      for (Integer t = 0; t < r->Items()->Count(); ++t)
        Check(r->Items()->Items(t)->GetWidth() > 0, "a screen tip's width not above 0");
  }
}

void TryForm(bool binary, const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  if (size) in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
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
  } catch (const EParserError&) {
  } catch (const EStreamError&) {  // EFilerError among them
  } catch (const EClassNotFound&) {
  }
  CheckForm(form.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  RegisterClasses({TForm::StaticClass(), TwkStyleController::StaticClass(),
                   TwkCustomHintStyleController::StaticClass(), TqmScreenTipRepository::StaticClass(),
                   TEdit::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryForm(data[0] & 1, data + 1, size - 1); });
  return 0;
}
