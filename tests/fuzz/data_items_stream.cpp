// Arbitrary bytes as binary form data read into a component that publishes
// an item list. The first byte chooses how (bit 0: the rest is the value of
// the list's "Items" property inside a well-formed component, so that the
// entries' own parts are reached at once; else the rest is the whole form
// data). Reading either succeeds or fails with a streaming error (or the
// class library's error for a component name that is no name); anything
// else (a crash, a leak, a list whose count stays suspended) is a fault.

#include <cstddef>
#include <cstdint>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "support/DataItemTexts.h"
#include "support/DataItems.h"
#include "tests/fuzz/Check.h"

using namespace support;

namespace {

class TFuzzHolder : public TComponent {
  QM_CLASS(TFuzzHolder, TComponent)
 public:
  explicit TFuzzHolder(TComponent* owner) : TComponent(owner), FList(NewObject<TAuxDataItemsList>()) {}
  TAuxDataItemsList* Data() const { return static_cast<TAuxDataItemsList*>(FList->ImplementingObject()); }
  void SetData(TAuxDataItemsList*) {}

 private:
  Ref<IAuxDataItems> FList;

};
QM_CLASS_INFO(TFuzzHolder, "FuzzDataItems") { d.Property(u"Data", &TFuzzHolder::Data, &TFuzzHolder::SetData); }


}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  RegisterClass(TFuzzHolder::StaticClass());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  if (data[0] & 1) {
    TOwned<TWriter> writer = MakeOwned<TWriter>(stream.get());
    writer->WriteSignature();
    writer->WriteStr(u"TFuzzHolder");
    writer->WriteStr(u"Holder");
    writer->WriteStr(u"Data.Items");
    if (size > 1) writer->Write(data + 1, static_cast<Integer>(size - 1));
    writer->WriteListEnd();
    writer->WriteListEnd();
  } else if (size > 1) {
    stream->WriteBuffer(data + 1, static_cast<Integer>(size - 1));
  }
  stream->SetPosition(0);
  TOwned<TFuzzHolder> holder = MakeOwned<TFuzzHolder>(static_cast<TComponent*>(nullptr));
  const int32_t before = holder->Data()->RefCount();
  try {
    TOwned<TReader> reader = MakeOwned<TReader>(stream.get());
    reader->ReadRootComponent(holder.get());
  } catch (const EStreamError&) {
  } catch (const EClassNotFound&) {
  } catch (const EComponentError&) {
    // A form that names its component with something no identifier is.
  }
  Check(holder->Data()->RefCount() == before, "the list's count stayed suspended");
  return 0;
}
