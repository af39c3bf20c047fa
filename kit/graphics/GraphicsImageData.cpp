// What the image list keeps in form data ("FormatVersion", "DesignInfo",
// "ImageInfo") and the run-length compressed form of a bitmap's data
// ("XDBM") that its items write when CompressData is on.

#include <cstring>

#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"

namespace kit {

namespace {

constexpr uint32_t kSignature = 0x4D424458;  // "XDBM"
constexpr uint16_t kWrittenVersion = 2;
constexpr Integer kHeaderSize = 10;  // body length, signature, version
constexpr Integer kMaxRun = 125;
constexpr Byte kLiteral = 0x80;
constexpr const char16_t* SUnknownDataVersion = u"Unknown compressed bitmap data version %d";

}  // namespace

// ---------------------------------------------------------------------------
// The compressed form

TBytes wkCompressBitmapData(const TBytes& plain, Integer blockSize) {
  const size_t b = static_cast<size_t>(blockSize);
  const size_t lead = plain.size() % b;
  const size_t count = plain.size() / b;
  TBytes body;
  body.reserve(2 + plain.size() + plain.size() / (b * kMaxRun) + 2);
  body.push_back(static_cast<Byte>(blockSize));
  body.push_back(static_cast<Byte>(lead));
  body.insert(body.end(), plain.begin(), plain.begin() + static_cast<ptrdiff_t>(lead));
  const uint8_t* blocks = plain.data() + lead;
  auto block = [&](size_t i) { return blocks + i * b; };
  auto same = [&](size_t i, size_t j) { return std::memcmp(block(i), block(j), b) == 0; };
  auto put = [&](size_t first, size_t n) { body.insert(body.end(), block(first), block(first) + n * b); };
  for (size_t i = 0; i < count;) {
    if (i + 1 == count) {
      body.push_back(kLiteral | 1);
      put(i, 1);
      break;
    }
    size_t run = 1;
    if (same(i, i + 1)) {
      while (run < kMaxRun && i + run < count && same(i, i + run)) ++run;
      body.push_back(static_cast<Byte>(run));
      put(i, 1);
    } else {
      // A literal run ends before a pair of equal blocks, which opens the
      // next repeat run.
      for (size_t j = i + 1; run < kMaxRun && j < count; ++j) {
        if (same(j, j - 1)) {
          --run;
          break;
        }
        ++run;
      }
      body.push_back(static_cast<Byte>(kLiteral | run));
      put(i, run);
    }
    i += run;
  }
  return body;
}

TBytes wkDecompressBitmapData(TStream* stream, Integer bodyLength, Integer version) {
  if (version != 1 && version != 2) throw EReadError(Format(SUnknownDataVersion, {version}));
  if (bodyLength < 0 || bodyLength > stream->Size() - stream->Position()) throw EReadError(SReadError);
  TBytes body(static_cast<size_t>(bodyLength));
  if (bodyLength > 0) stream->ReadBuffer(body.data(), bodyLength);
  size_t at = 0;
  auto take = [&](size_t n) {
    if (n > body.size() - at) throw EReadError(SReadError);
    const uint8_t* p = body.data() + at;
    at += n;
    return p;
  };
  TBytes plain;
  // The plain form's own length, once its first four bytes are there.
  auto full = [&plain] {
    if (plain.size() < 4) return false;
    int32_t size;
    std::memcpy(&size, plain.data(), sizeof size);
    const size_t whole = 4 + static_cast<size_t>(static_cast<uint32_t>(size));
    if (plain.size() < whole) return false;
    plain.resize(whole);
    return true;
  };
  size_t b = 1;
  if (version == 2) {
    b = *take(1);
    const size_t lead = *take(1);
    const uint8_t* p = take(lead);
    plain.assign(p, p + lead);
  }
  while (at < body.size() && !full()) {
    const Byte code = *take(1);
    const size_t n = code & 0x7F;
    if (code & kLiteral) {
      const uint8_t* p = take(n * b);
      plain.insert(plain.end(), p, p + n * b);
    } else {
      const uint8_t* p = take(b);
      for (size_t k = 0; k < n; ++k) plain.insert(plain.end(), p, p + b);
    }
  }
  full();
  return plain;
}

// ---------------------------------------------------------------------------
// TwkBitmap's data

void TwkBitmap::WriteData(TStream* stream) {
  if (!FCompressData) {
    TBitmap::WriteData(stream);
    return;
  }
  TOwned<TMemoryStream> plainStream = MakeOwned<TMemoryStream>();
  TBitmap::WriteData(plainStream.get());
  TBytes plain(static_cast<size_t>(plainStream->Size()));
  if (!plain.empty()) std::memcpy(plain.data(), plainStream->Memory(), plain.size());
  const TBytes body = wkCompressBitmapData(plain, std::max(1, wkBitmapBitsPerPixel(this) / 8));
  const auto length = static_cast<int32_t>(body.size());
  stream->WriteBuffer(&length, sizeof length);
  stream->WriteBuffer(&kSignature, sizeof kSignature);
  stream->WriteBuffer(&kWrittenVersion, sizeof kWrittenVersion);
  stream->WriteBuffer(body.data(), length);
}

void TwkBitmap::ReadData(TStream* stream) {
  const Int64 start = stream->Position();
  int32_t length = 0;
  uint32_t signature = 0;
  uint16_t version = 0;
  if (stream->Size() - start >= kHeaderSize) {
    stream->ReadBuffer(&length, sizeof length);
    stream->ReadBuffer(&signature, sizeof signature);
    stream->ReadBuffer(&version, sizeof version);
  }
  if (signature != kSignature) {
    stream->SetPosition(start);
    TBitmap::ReadData(stream);
    return;
  }
  // Decoded whole before the bitmap takes any of it, so that damaged data
  // leaves the bitmap as it was.
  const TBytes plain = wkDecompressBitmapData(stream, length, version);
  TOwned<TMemoryStream> plainStream = MakeOwned<TMemoryStream>();
  if (!plain.empty()) plainStream->WriteBuffer(plain.data(), static_cast<Integer>(plain.size()));
  plainStream->SetPosition(0);
  TBitmap::ReadData(plainStream.get());
}

// ---------------------------------------------------------------------------
// The image list's form data

void TwkImageList::DefineProperties(TFiler* filer) {
  filer->DefineProperty(
      u"FormatVersion", [this](TReader* reader) { FFormatVersion = reader->ReadInteger(); },
      [this](TWriter* writer) {
        FFormatVersion = 1;
        writer->WriteInteger(1);
      },
      true);
  if (ComponentState().Contains(csReading)) {
    // Older form data keeps the images as the class library's "Bitmap".
    TDragImageList::DefineProperties(filer);
    SynchronizeImageInfo();
  }
  auto* ancestor = dynamic_cast<TwkImageList*>(filer->Ancestor());
  filer->DefineProperty(
      u"DesignInfo", [this](TReader* reader) { SetDesignInfo(reader->ReadInteger()); },
      [this](TWriter* writer) { writer->WriteInteger(DesignInfo()); },
      !ancestor || ancestor->DesignInfo() != DesignInfo());
  filer->DefineProperty(
      u"ImageInfo",
      [this](TReader* reader) {
        // Whatever the data held, collection and system list agree
        // afterwards: what was read when it is whole, else what the
        // system list holds.
        bool read = false;
        TScopeExit agree([this, &read] {
          if (!read) SynchronizeImageInfo();
        });
        FImages->Clear();
        reader->ReadCollection(FImages.get());
        read = true;
        SynchronizeHandle();
      },
      [this](TWriter* writer) { writer->WriteCollection(FImages.get()); },
      ancestor ? !wkImageListsEqual(this, ancestor) : Count() > 0);
}

}  // namespace kit
