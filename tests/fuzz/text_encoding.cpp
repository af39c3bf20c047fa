// Decodes arbitrary bytes as text in each standard encoding, as every file
// and string list reader does after looking for a byte-order mark. A read
// outside the bytes, a crash or a hang is a fault, and so is any of these
// broken: UTF-8 is replaced exactly when it is not well formed, and text
// that needed no replacing writes back to the same bytes, text that did
// writes bytes that decode to it unreplaced; decoding in two parts cut
// before a byte that is no continuation gives the whole's text; the string
// and TEncoding decoders agree; every Windows-1252 byte and every UTF-16
// unit survives a round trip; a detected mark is the found encoding's own
// preamble; a range outside the bytes raises EEncodingError.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "text_encoding: %s\n", what);
    std::abort();
  }
}

void TryUtf8(const uint8_t* data, size_t size) {
  TEncoding* utf8 = TEncoding::UTF8();
  bool replaced = false;
  const String text = utf8->Decode(data, size, replaced);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(replaced == !IsValidUTF8(bytes), "replaced text and the validity check disagree");
  Check(text == UTF8ToString(bytes), "the string decoder and TEncoding disagree");
  Check(text == utf8->GetString(data, size), "Decode and GetString disagree");
  const TBytes written = utf8->GetBytes(text);
  const UTF8String encoded = UTF8Encode(text);
  Check(TBytes(encoded.begin(), encoded.end()) == written, "the two UTF-8 encoders disagree");
  if (!replaced) {
    Check(written == TBytes(data, data + size), "well-formed UTF-8 did not write back the same bytes");
  } else {
    bool again = false;
    Check(utf8->Decode(written.data(), written.size(), again) == text && !again,
          "replaced text does not read back as it is");
  }
  // Cut before every byte that can start a sequence in a sample of places.
  for (size_t cut = 1; cut < size; cut += 1 + size / 16) {
    if ((data[cut] & 0xC0) == 0x80) continue;
    bool r1 = false, r2 = false;
    const String parts = utf8->Decode(data, cut, r1) + utf8->Decode(data + cut, size - cut, r2);
    Check(parts == text, "decoding in two parts gives other text");
    Check((r1 || r2) == replaced, "decoding in two parts replaces differently");
  }
}

void TryOthers(const uint8_t* data, size_t size) {
  TEncoding* ansi = TEncoding::ANSI();
  bool replaced = false;
  const String text = ansi->Decode(data, size, replaced);
  Check(!replaced, "Windows-1252 text replaced");
  Check(text.size() == size, "Windows-1252 text of another length");
  Check(text == AnsiToString(std::string_view(reinterpret_cast<const char*>(data), size)),
        "the string decoder and TEncoding disagree on Windows-1252");
  Check(ansi->GetBytes(text) == TBytes(data, data + size), "a Windows-1252 byte did not survive");

  for (TEncoding* unicode : {TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    bool odd = false;
    const String units = unicode->Decode(data, size, odd);
    Check(odd == (size % 2 == 1), "UTF-16 replaced other than an odd last byte");
    Check(units.size() == size / 2, "UTF-16 text of another length");
    Check(unicode->GetBytes(units) == TBytes(data, data + size - size % 2), "a UTF-16 unit did not survive");
  }
}

void TryMarks(const uint8_t* data, size_t size) {
  TEncoding* found = nullptr;
  const Integer length = TEncoding::GetBufferEncoding(data, size, found);
  Check(found != nullptr, "no encoding found");
  const TBytes mark = found->GetPreamble();
  if (length > 0) {
    Check(static_cast<size_t>(length) == mark.size() && mark.size() <= size &&
              std::memcmp(data, mark.data(), mark.size()) == 0,
          "a detected mark is not the encoding's preamble");
  } else {
    Check(found == TEncoding::Default(), "no mark but not the default encoding");
  }
  for (TEncoding* given : {TEncoding::ANSI(), TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    TEncoding* e = given;
    const Integer n = TEncoding::GetBufferEncoding(data, size, e);
    Check(e == given && n >= 0 && static_cast<size_t>(n) <= size, "a given encoding's mark runs outside the bytes");
  }
}

// A range taken from the input's own first bytes, in bounds or not.
void TryRange(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const TBytes bytes(data + 2, data + size);
  const Integer index = static_cast<int8_t>(data[0]), count = static_cast<int8_t>(data[1]);
  const bool inside = index >= 0 && count >= 0 && static_cast<size_t>(index) + static_cast<size_t>(count) <= bytes.size();
  for (TEncoding* e : {TEncoding::ANSI(), TEncoding::UTF8(), TEncoding::Unicode()}) {
    try {
      e->GetString(bytes, index, count);
      Check(inside, "a range outside the bytes decoded");
    } catch (const EEncodingError&) {
      Check(!inside, "a range inside the bytes refused");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TryUtf8(data, size);
  TryOthers(data, size);
  TryMarks(data, size);
  TryRange(data, size);
  return 0;
}
