// The skin stream's header and primitives, and the window an image is
// read through: what is read, what is consumed, and what a damaged count
// does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kit/skins/Skins.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Png.h"

using namespace kit;

namespace {

TOwned<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // An empty vector may give a null data pointer, so nothing is written for it.
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  s->SetPosition(0);
  return s;
}

std::vector<uint8_t> BytesOf(TMemoryStream* s) {
  // Memory() is the start of the whole buffer, so the result does not depend on the stream's
  // position.
  const auto* p = static_cast<const uint8_t*>(s->Memory());
  return std::vector<uint8_t>(p, p + s->Size());
}

TEST(SkinStream, TheHeaderIsZerosTheSignatureAndVersionOnePointOne) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  qmSkinWriteStreamHeader(s.get());
  // Four zero bytes, six of signature and the version as an eight-byte little-endian double make
  // 18 bytes.
  EXPECT_EQ(BytesOf(s.get()), (std::vector<uint8_t>{0, 0, 0, 0, 0x71, 0x6D, 0x53, 0x6B, 0x69, 0x6E, 0x9A, 0x99, 0x99,
                                                    0x99, 0x99, 0x99, 0xF1, 0x3F}));
  s->SetPosition(0);
  double version = 0;
  EXPECT_TRUE(qmSkinReadStreamHeader(s.get(), version));
  EXPECT_EQ(version, 1.1);
  struct Case {
    const char* what;
    size_t cut;        // bytes kept
    int corruptAt;     // a byte changed, or -1
    double version;
  } refused[] = {{"short", 17, -1, 1.1}, {"no signature", 18, 5, 1.1}, {"version below 1.0", 18, -1, 0.99}};
  for (const Case& c : refused) {
    std::vector<uint8_t> bytes = BytesOf(s.get());
    // The version starts at offset 4 + 6 = 10. The buffer still has its full 18 bytes here;
    // shortening it first would let this copy run past the end.
    std::memcpy(bytes.data() + 10, &c.version, 8);
    // Byte 5 lies inside the signature, which covers bytes 4 to 9.
    if (c.corruptAt >= 0) bytes[static_cast<size_t>(c.corruptAt)] ^= 0x20;
    // Keeping 17 bytes leaves the version one byte short.
    bytes.resize(c.cut);
    EXPECT_FALSE(qmSkinReadStreamHeader(StreamOf(bytes).get(), version)) << c.what;
  }
}

TEST(SkinStream, StringsRoundTripAndANegativeCountConsumesOnlyItself) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  qmSkinWriteString(s.get(), u"Blue Glass");
  qmSkinWriteWideString(s.get(), u"Notes \u00e9\u4e2d");
  qmStreamWriteInteger(s.get(), -5);
  qmStreamWriteInteger(s.get(), 77);
  s->SetPosition(0);
  EXPECT_EQ(qmSkinReadString(s.get()), u"Blue Glass");
  EXPECT_EQ(qmSkinReadWideString(s.get()), u"Notes \u00e9\u4e2d");
  // The count of -5 reads as an empty string and takes just its own four bytes, so the 77 behind
  // it is read correctly.
  EXPECT_EQ(qmSkinReadString(s.get()), u"");
  EXPECT_EQ(qmSkinReadInteger(s.get()), 77);
}

// The wide count is chosen for overflow: 0x40000000 characters of two bytes are 0x80000000 bytes,
// one more than a signed 32-bit integer holds. A check multiplying in that width would see a
// negative size and let it pass.
TEST(SkinStream, ACountBeyondTheBytesLeftRaisesBeforeAnythingIsMade) {
  struct Case {
    const char* what;
    int32_t count;
    String (*read)(TStream*);
  } cases[] = {{"string", 0x7FFFFFFF, &qmSkinReadString},
               {"wide string", 0x40000000, &qmSkinReadWideString},
               {"string one byte too long", 37, &qmSkinReadString}};
  for (const Case& c : cases) {
    // Of the 40 bytes the count takes four, which leaves 36; a string of 37 is therefore the
    // smallest that must fail.
    std::vector<uint8_t> bytes(40, 'x');
    std::memcpy(bytes.data(), &c.count, 4);
    TOwned<TMemoryStream> s = StreamOf(bytes);
    try {
      c.read(s.get());
      ADD_FAILURE() << c.what;
    } catch (const EqmSkin& e) {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(e.Message().rfind(u"Skin stream damaged: ", 0), 0u) << c.what;
      EXPECT_NE(e.Message().find(u"at offset 4, 36 bytes left"), String::npos) << c.what;
    }
  }
  TOwned<TMemoryStream> s = StreamOf({1, 0, 0});
  // There is no count to judge here, so the stream's own read error comes through instead of
  // EqmSkin.
  EXPECT_THROW(qmSkinReadInteger(s.get()), EReadError);
  TOwned<TMemoryStream> list = StreamOf(std::vector<uint8_t>(12));
  // Three entries of at least four bytes fill the 12 bytes exactly and are allowed; four would
  // need 16.
  EXPECT_NO_THROW(qmSkinCheckCount(list.get(), 3, 4, u"property list"));
  EXPECT_THROW(qmSkinCheckCount(list.get(), 4, 4, u"property list"), EqmSkin);
}

TEST(SkinStream, AnImageFieldIsReadThroughItsWindowAndSkippedWhole) {
  // Ten bytes that are no picture: the image holds them and the stream goes
  // on after them.
  std::vector<uint8_t> bytes = {10, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xAB};
  TOwned<TMemoryStream> s = StreamOf(bytes);
  TOwned<TqmPNGImage> image = MakeOwned<TqmPNGImage>();
  qmSkinReadImage(s.get(), image.get());
  EXPECT_EQ(s->Position(), 14);
  ASSERT_NE(image->ImageData()->FData, nullptr);
  EXPECT_EQ(image->ImageData()->FData->Size(), 10);
  // A picture written and read back.
  TRGBColors px(4);
  for (RGBQUAD& q : px) q.rgbReserved = 255, q.rgbRed = 200;
  // CreateFromBits returns the base class; the cast holds because the PNG class is the one asked
  // for.
  TOwned<TqmPNGImage> picture(static_cast<TqmPNGImage*>(
      TqmGPImage::CreateFromBits(2, 2, px, true, TqmPNGImage::StaticClass())));
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  qmSkinWriteImage(out.get(), picture.get());
  TOwned<TqmPNGImage> empty = MakeOwned<TqmPNGImage>();
  qmSkinWriteImage(out.get(), empty.get());
  out->SetPosition(0);
  TOwned<TqmPNGImage> back = MakeOwned<TqmPNGImage>();
  qmSkinReadImage(out.get(), back.get());
  EXPECT_EQ(back->Width(), 2);
  EXPECT_EQ(back->GetBitmapBits()[3].rgbRed, 200);
  // The empty one is the count 0, which leaves an image as it was.
  qmSkinReadImage(out.get(), back.get());
  EXPECT_EQ(back->Width(), 2);
  EXPECT_EQ(out->Position(), out->Size());
}

TEST(SkinStream, APartStreamReadsAndSeeksOnlyInsideItsWindow) {
  TOwned<TMemoryStream> s = StreamOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The window covers offsets 3 to 6 of the stream below, and its own positions run from 0 to 4.
  TOwned<TqmSkinPartStream> part = MakeOwned<TqmSkinPartStream>(s.get(), 3, 4);
  EXPECT_EQ(part->Size(), 4);
  EXPECT_EQ(part->Seek(Int64(0), soBeginning), 0);
  uint8_t buffer[8] = {};
  EXPECT_EQ(part->Read(buffer, 8), 4);  // not the bytes after the window
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[3], 6);
  EXPECT_EQ(part->Read(buffer, 8), 0);
  // The window stands at 4 after the reads, and 4 - 10 = -6 is held at 0. The position is shared
  // with the stream below, which therefore stands at 3.
  EXPECT_EQ(part->Seek(Int64(-10), soCurrent), 0);  // clamped to the start
  EXPECT_EQ(s->Position(), 3);
  // Seeking past the end is held at the end as well: 4 + 5 = 9 becomes 4.
  EXPECT_EQ(part->Seek(Int64(5), soEnd), 4);
  EXPECT_EQ(part->Seek(Int64(-1), soEnd), 3);
  EXPECT_EQ(part->Read(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 6);
}

}  // namespace
