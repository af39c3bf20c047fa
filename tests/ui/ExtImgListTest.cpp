// Adding graphics and PNG resources to image lists, and the transparency
// each one gets.

#include <gtest/gtest.h>

#include <vector>

#include "kit/gdiplus/GPImage.h"
#include "kit/graphics/Graphics.h"
#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/PngImage.h"
#include "ui/ExtImgList.h"

using namespace ui;

namespace {

// A 24-bit strip of `count` 16 x 16 tiles; the bottom-left pixel is blue.
TOwned<TBitmap> Strip(Integer count) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16 * count, 16);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect{0, 0, 16 * count, 16});
  // Row 15 is the last of the 16, so this pixel is the bottom-left one, from which the default
  // transparent colour is taken. It differs from the red fill so that the tests can tell where the
  // colour came from.
  b->Canvas()->SetPixels(0, 15, clBlue);
  return b;
}

// PNG bytes of a strip, half of each pixel's alpha gone.
std::vector<uint8_t> PngBytes(Integer count) {
  TOwned<TBitmap> strip = Strip(count);
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(strip.get());
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  png->SaveToStream(stream.get());
  const auto* bytes = static_cast<const uint8_t*>(stream->Memory());
  // The bytes are copied because the stream and its memory go away when the function returns.
  return std::vector<uint8_t>(bytes, bytes + stream->Size());
}

TOwned<kit::TwkImageList> List() {
  TOwned<kit::TwkImageList> list = MakeOwned<kit::TwkImageList>(nullptr);
  list->SetSize(16, 16);
  return list;
}

}  // namespace

TEST(TExtImageListTest, APngStripOfSevenTilesGivesSevenImagesAndTheFirstIndex) {
  // The resource's bytes must outlive the registry's entry.
  static const std::vector<uint8_t> kStrip = PngBytes(7);
  RegisterResource(u"RCDATA", u"TestStrip", kStrip.data(), kStrip.size());
  TOwned<kit::TwkImageList> list = List();
  // One image goes in first, so that the strip is added to a list that is not empty and the
  // indexes below do not start at 0.
  TOwned<TBitmap> one = Strip(1);
  ASSERT_EQ(TExtImageList::AddFromGraphic(list.get(), one.get()), 0);

  TExtImageList::AddPNGFromResource(list.get(), u"TestStrip");
  // The 112 x 16 strip is cut into seven tiles of the list's 16 x 16 size: 1 + 7 = 8.
  EXPECT_EQ(list->Count(), 8);

  TOwned<kit::TqmPNGImage> png = MakeOwned<kit::TqmPNGImage>();
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  stream->WriteBuffer(kStrip.data(), static_cast<Integer>(kStrip.size()));
  // Writing leaves the position at the end of the data; without going back, the load would find
  // nothing to read.
  stream->SetPosition(0);
  png->LoadFromStream(stream.get());
  // The result is the index of the first image added: eight were there, so the new ones take 8 to
  // 14 and the count becomes 15.
  EXPECT_EQ(TExtImageList::AddFromGraphic(list.get(), png.get()), 8);
  EXPECT_EQ(list->Count(), 15);
}

TEST(TExtImageListTest, APlatformPngGoesThroughItsBytes) {
  static const std::vector<uint8_t> kStrip = PngBytes(2);
  // This is the platform's PNG class, not the TqmPNGImage used above; its two tiles must arrive
  // just the same.
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  stream->WriteBuffer(kStrip.data(), static_cast<Integer>(kStrip.size()));
  stream->SetPosition(0);
  png->LoadFromStream(stream.get());
  TOwned<kit::TwkImageList> list = List();
  EXPECT_EQ(TExtImageList::AddFromGraphic(list.get(), png.get()), 0);
  EXPECT_EQ(list->Count(), 2);
}

TEST(TExtImageListTest, AMissingResourceRaisesTheReadersErrorAndAddsNothing) {
  TOwned<kit::TwkImageList> list = List();
  try {
    TExtImageList::AddPNGFromResource(list.get(), u"Nope");
    FAIL() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Resource Nope not found");
  }
  // The error comes before the list is changed, so no partial result stays behind.
  EXPECT_EQ(list->Count(), 0);
}

TEST(TExtImageListTest, TransparentColourIsTheBottomLeftPixelUnlessAlphaOrAMaskDecides) {
  TOwned<TBitmap> plain = Strip(1);
  EXPECT_FALSE(TExtImageList::IsAlphaBitmap(plain.get()));
  EXPECT_EQ(TExtImageList::GetDefaultTransparentColor(plain.get(), nullptr), clBlue);

  TOwned<TBitmap> emptyMask = MakeOwned<TBitmap>();
  // A mask without a size counts as no mask, so the bottom-left pixel still decides.
  EXPECT_EQ(TExtImageList::GetDefaultTransparentColor(plain.get(), emptyMask.get()), clBlue);
  TOwned<TBitmap> mask = MakeOwned<TBitmap>();
  mask->SetSize(16, 16);
  // With a real mask the transparency is already settled, so no colour is given.
  EXPECT_EQ(TExtImageList::GetDefaultTransparentColor(plain.get(), mask.get()), clNone);

  TOwned<kit::TwkBitmap32> alpha(kit::TwkBitmap32::CreateSize(16, 16));
  // The alpha format is what marks the bitmap; no pixel has been drawn, yet clNone replaces the
  // pixel's colour from here on.
  alpha->SetAlphaFormat(afDefined);
  EXPECT_TRUE(TExtImageList::IsAlphaBitmap(alpha.get()));
  EXPECT_EQ(TExtImageList::GetDefaultTransparentColor(alpha.get(), nullptr), clNone);
  // A class-library bitmap is judged by its copy.
  TOwned<TBitmap> foreign = MakeOwned<TBitmap>();
  foreign->Assign(alpha.get());
  EXPECT_TRUE(TExtImageList::IsAlphaBitmap(foreign.get()));
}

TEST(TExtImageListTest, NilGraphicAndNilImageFailTheirAssertions) {
  TOwned<kit::TwkImageList> list = List();
  // Returns the message of a failed assertion, or an empty string if the call went through, which
  // then fails the prefix check. Other exceptions are not caught and fail the test by themselves.
  auto messageOf = [](auto call) {
    try {
      call();
    } catch (const EAssertionFailed& e) {
      return e.Message();
    }
    return String();
  };
  // Just the beginning is compared, up to the opening parenthesis; what follows it is left open.
  EXPECT_TRUE(StartsStr(u"TExtImageList.AddFromGraphic : nil Graphic (",
                        messageOf([&] { TExtImageList::AddFromGraphic(list.get(), nullptr); })));
  EXPECT_TRUE(StartsStr(u"TExtImageList.GetDefaultTransparentColor : nil Image (",
                        messageOf([&] { TExtImageList::GetDefaultTransparentColor(nullptr, nullptr); })));
}
