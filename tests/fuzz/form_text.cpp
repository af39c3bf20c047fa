// Reads arbitrary bytes as a form's text and, by the first byte's choice,
// as a binary form stream. Malformed input may raise EParserError or the
// stream errors; anything else (a crash, a leak, a hang) is a fault. Text
// that converts must convert back, and the text written from a binary
// stream must read again into the same binary stream.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"

namespace {

TOwned<TMemoryStream> StreamOf(const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  if (size) s->WriteBuffer(data, static_cast<Integer>(size));
  s->SetPosition(0);
  return s;
}

std::string BytesOf(TMemoryStream* s) { return std::string(static_cast<const char*>(s->Memory()), s->Size()); }

void TextRoundTrip(TMemoryStream* binary) {
  binary->SetPosition(0);
  TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(binary, text.get());
  text->SetPosition(0);
  TOwned<TMemoryStream> again = MakeOwned<TMemoryStream>();
  try {
    ObjectTextToBinary(text.get(), again.get());
  } catch (const Exception&) {
    std::abort();  // we wrote text we cannot read
  }
  TOwned<TMemoryStream> text2 = MakeOwned<TMemoryStream>();
  again->SetPosition(0);
  ObjectBinaryToText(again.get(), text2.get());
  if (BytesOf(text.get()) != BytesOf(text2.get())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool binaryInput = data[0] & 1;
  TOwned<TMemoryStream> in = StreamOf(data + 1, size - 1);
  try {
    if (binaryInput) {
      TOwned<TMemoryStream> text = MakeOwned<TMemoryStream>();
      ObjectBinaryToText(in.get(), text.get());
      in->SetPosition(0);
      TextRoundTrip(in.get());
    } else {
      TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
      ObjectTextToBinary(in.get(), binary.get());
      TextRoundTrip(binary.get());
    }
  } catch (const EParserError&) {
  } catch (const EStreamError&) {
  }
  return 0;
}
