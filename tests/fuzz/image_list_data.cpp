// Reads arbitrary bytes into an image list through the form reader, by the
// first byte's choice as the "Data" of an item's image (plain or
// compressed bitmap data) or as the whole "ImageInfo" value. Damaged data
// may raise stream errors (EReadError among them), EInvalidGraphic, or, for
// bytes that run on past the value into components of classes nobody
// registered, EClassNotFound; anything else (another exception, a crash, a leaked block or handle, a
// hang) is a fault. Whatever happened, the list's system images and its
// copies agree in number, and the list writes itself and reads back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

namespace {

void PutStr(std::string& out, const std::string& s) {
  out += static_cast<char>(s.size());
  out += s;
}

// A binary form of one image list whose "ImageInfo" is `value`.
std::string FormWith(const std::string& value) {
  std::string form = "TPF0";
  PutStr(form, "TwkImageList");
  PutStr(form, "Images");
  PutStr(form, "ImageInfo");
  form += value;
  form += static_cast<char>(vaNull);  // the list's properties
  form += static_cast<char>(vaNull);  // its children
  return form;
}

// One item whose image data is `data`.
std::string ItemWithData(const uint8_t* data, size_t size) {
  std::string value(1, static_cast<char>(vaCollection));
  value += static_cast<char>(vaList);
  PutStr(value, "Image.Data");
  value += static_cast<char>(vaBinary);
  const auto length = static_cast<uint32_t>(size);
  value.append(reinterpret_cast<const char*>(&length), 4);
  value.append(reinterpret_cast<const char*>(data), size);
  value += static_cast<char>(vaNull);  // the item
  value += static_cast<char>(vaNull);  // the collection
  return value;
}

void Read(const std::string& form, kit::TwkImageList* list) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(form.data(), static_cast<Integer>(form.size()));
  in->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(in.get());
  reader->ReadRootComponent(list);
}

void TryList(bool asWholeValue, const uint8_t* data, size_t size) {
  const std::string value =
      asWholeValue ? std::string(reinterpret_cast<const char*>(data), size) : ItemWithData(data, size);
  TOwned<kit::TwkImageList> list(NewObject<kit::TwkImageList>(nullptr));
  try {
    Read(FormWith(value), list.get());
  } catch (const EStreamError&) {
  } catch (const EInvalidGraphic&) {
  } catch (const EClassNotFound&) {
  }
  Check(list->Count() == list->ImageInfoCollection()->Count(), "system list and copies differ in number");
  // What was read writes and reads back to as many images.
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(out.get());
  writer->WriteRootComponent(list.get());
  writer.reset();
  TOwned<kit::TwkImageList> again(NewObject<kit::TwkImageList>(nullptr));
  Read(std::string(static_cast<const char*>(out->Memory()), static_cast<size_t>(out->Size())), again.get());
  Check(again->Count() == list->Count(), "the list's own form data read back to another count");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryList(data[0] & 1, data + 1, size - 1); });
  return 0;
}
