// The skin stream's header, primitives and part stream.
#include <cstring>
#include <vector>

#include "kit/skins/Skins.h"
#include "kit/skins/internal/SkinsInternal.h"
#include "platform/rtl/Format.h"
#include "platform/win/Locale.h"

namespace kit {

// Reads and writes the basic records of a skin stream: the header, integers, two kinds of text and
// embedded images. Variable-length records begin with a count, which is compared with the bytes
// left before memory is taken for it; a count that cannot fit ends in RaiseDamaged. An image is
// decoded through a TqmSkinPartStream, a window that shares the source's position and hides the
// bytes after the image.
const TqmResString sqmSkinInvalidStreamFormat(u"Invalid stream format");
const TqmResString sqmSkinStreamDamaged(u"Skin stream damaged: %s");

namespace {

// Six characters without a terminating zero, so sizeof gives exactly the 6 bytes compared and
// copied.
constexpr char Signature[6] = {'q', 'm', 'S', 'k', 'i', 'n'};

// The bytes of a record whose size was just read, checked before they are
// allocated.
std::vector<uint8_t> ReadBytes(TStream* stream, int32_t size, const char16_t* record) {
  const Int64 offset = stream->Position();
  const Int64 left = kit_detail::BytesLeft(stream);
  // Must come before the vector is made, or a damaged size would be allocated first. Callers have
  // already dealt with sizes of 0 or less.
  if (size > left) kit_detail::RaiseDamaged(record, offset, size, left);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0) stream->ReadBuffer(bytes.data(), size);
  return bytes;
}

}  // namespace

bool qmSkinReadStreamHeader(TStream* stream, double& version) {
  uint8_t header[qmSkinHeaderSize];
  // Read rather than ReadBuffer, so a short stream gives false instead of raising; version is then
  // left untouched.
  if (stream->Read(header, qmSkinHeaderSize) != qmSkinHeaderSize) return false;
  std::memcpy(&version, header + 10, sizeof version);
  return std::memcmp(header + 4, Signature, sizeof Signature) == 0 && version >= 1.0;
}

void qmSkinWriteStreamHeader(TStream* stream) {
  uint8_t header[qmSkinHeaderSize] = {};
  std::memcpy(header + 4, Signature, sizeof Signature);
  const double version = qmSkinStreamVersion;
  std::memcpy(header + 10, &version, sizeof version);
  stream->WriteBuffer(header, qmSkinHeaderSize);
}

int32_t qmSkinReadInteger(TStream* stream) {
  uint8_t b[4];
  stream->ReadBuffer(b, 4);
  // Lowest byte first: 2C 01 00 00 is 300. The bytes are widened to unsigned before shifting,
  // because a top byte of 80 or more would overflow a signed int.
  return static_cast<int32_t>(uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) |
                              (uint32_t{b[3]} << 24));
}

String qmSkinReadString(TStream* stream) {
  const int32_t count = qmSkinReadInteger(stream);
  if (count <= 0) return String();
  std::vector<uint8_t> bytes = ReadBytes(stream, count, u"string");
  return qmMultiByteToWide(AnsiString(bytes.begin(), bytes.end()), CP_ACP);
}

void qmSkinWriteString(TStream* stream, const String& text) {
  const AnsiString bytes = qmWideToMultiByte(text, CP_ACP);
  // Counts the converted bytes, not the characters, which can differ in a multi-byte code page.
  qmStreamWriteInteger(stream, static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

String qmSkinReadWideString(TStream* stream) {
  const int32_t count = qmSkinReadInteger(stream);
  if (count <= 0) return String();
  const Int64 offset = stream->Position(), left = kit_detail::BytesLeft(stream);
  // Compares with half the bytes left so that an unchecked count is not doubled in 32 bits. With
  // 10 bytes left, 5 units pass and 6 raise, reported as 12 bytes.
  if (count > left / 2) kit_detail::RaiseDamaged(u"wide string", offset, Int64{count} * 2, left);
  std::vector<uint8_t> bytes = ReadBytes(stream, count * 2, u"wide string");
  String text(static_cast<size_t>(count), u'\0');
  for (int32_t i = 0; i < count; ++i)
    text[static_cast<size_t>(i)] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

void qmSkinWriteWideString(TStream* stream, const String& text) {
  qmStreamWriteInteger(stream, static_cast<int32_t>(text.size()));
  std::vector<uint8_t> bytes(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<uint8_t>(text[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void qmSkinReadImage(TStream* stream, TqmPNGImage* image) {
  const int32_t size = qmSkinReadInteger(stream);
  if (size <= 0) return;
  const Int64 start = stream->Position(), left = kit_detail::BytesLeft(stream);
  if (size > left) kit_detail::RaiseDamaged(u"image", start, size, left);
  TOwned<TqmSkinPartStream> window = MakeOwned<TqmSkinPartStream>(stream, start, size);
  try {
    image->LoadFromStream(window.get());
  } catch (...) {
    // Moves past the image even when decoding fails, so a caller that catches the error stands at
    // the next record.
    stream->SetPosition(start + size);
    throw;
  }
  stream->SetPosition(start + size);
}

void qmSkinWriteImage(TStream* stream, TqmPNGImage* image) {
  if (!image || image->Empty()) {
    qmStreamWriteInteger(stream, 0);
    return;
  }
  // The encoded size must precede the data but is known only after encoding, hence the detour
  // through memory.
  TOwned<TMemoryStream> temp = MakeOwned<TMemoryStream>();
  image->SaveToStream(temp.get());
  qmStreamWriteInteger(stream, static_cast<int32_t>(temp->Size()));
  stream->CopyFrom(temp.get(), 0);
}

void qmSkinCheckCount(TStream* stream, int32_t count, int32_t recordSize, const char16_t* record) {
  const Int64 left = kit_detail::BytesLeft(stream);
  // Multiplied in 64 bits: 300000000 records of 16 bytes would overflow 32. Counts of 0 or less
  // pass, and the caller handles them.
  if (count > 0 && Int64{count} * recordSize > left)
    kit_detail::RaiseDamaged(record, stream->Position(), Int64{count} * recordSize, left);
}

// ---------------------------------------------------------------------------
// TqmSkinPartStream

TqmSkinPartStream::TqmSkinPartStream(TStream* source, Int64 start, Int64 size)
    : FSource(source), FPosStart(start), FPosEnd(start + size) {}

Integer TqmSkinPartStream::Read(void* buffer, Integer count) {
  // Only the window's bytes: a loader that asks for more gets what is there.
  const Int64 at = FSource->Position();
  if (at < FPosStart || at >= FPosEnd || count <= 0) return 0;
  // In a window from 100 to 150 with the source at 140, a request for 64 bytes gets at most 10.
  return FSource->Read(buffer, static_cast<Integer>(std::min<Int64>(count, FPosEnd - at)));
}

Integer TqmSkinPartStream::Write(const void* buffer, Integer count) {
  const Integer written = FSource->Write(buffer, count);
  FPosEnd = FSource->Position();
  return written;
}

Int64 TqmSkinPartStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 base = FPosStart;
  if (origin == soCurrent) base = FSource->Position();
  else if (origin == soEnd) base = FPosEnd;
  // For the window 100 to 150, offset 80 from the start is clamped to 150 and returned as 50.
  const Int64 target = std::clamp(base + offset, FPosStart, FPosEnd);
  FSource->SetPosition(target);
  return FSource->Position() - FPosStart;
}

QM_CLASS_IMPL(EqmSkin)
QM_CLASS_IMPL(TqmSkinPartStream)

}  // namespace kit

namespace kit_detail {

Int64 BytesLeft(TStream* stream) {
  const Int64 left = stream->Size() - stream->Position();
  // A position beyond the end counts as nothing left, not as a negative amount.
  return left > 0 ? left : 0;
}

void RaiseDamaged(const char16_t* record, Int64 offset, Int64 size, Int64 left) {
  // The detail is formatted first and then put into the resource text, as in "Skin stream damaged:
  // string of 500 bytes at offset 40, 12 bytes left".
  const String what = Format(u"%s of %d bytes at offset %d, %d bytes left", {String(record), size, offset, left});
  throw kit::EqmSkin(Format(kit::qmLoadResString(&kit::sqmSkinStreamDamaged), {what}));
}

}  // namespace kit_detail
