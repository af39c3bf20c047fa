// PNG pictures of the class library: alpha kept and blended, damaged data,
// alpha bitmaps, copies, resizing and resources, opacity; and the picture
// that loads PNG and JPEG files by their extension.

#include <gtest/gtest.h>

#include "BitmapProbes.h"
#include "GraphicBytes.h"
#include "TempFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/Gdi.h"
#include "platform/win/Png.h"

namespace {

// A 4 x 1 PNG: opaque red, half-transparent green, clear, opaque white.
TBytes SamplePng() {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(4, 1);
  auto* row = static_cast<uint32_t*>(b->ScanLine(0));
  // Each pixel is a 32-bit word with alpha in the top byte, then red, green and blue. 0x8000FF00
  // is therefore alpha 128 with full green, and the colour is not scaled down by its alpha.
  row[0] = 0xFFFF0000;
  row[1] = 0x8000FF00;
  row[2] = 0x00000000;
  row[3] = 0xFFFFFFFF;
  return EncodePng(b->Handle(), true);
}
TEST(TPngImageTest, LoadsWithAlphaAndDrawsBlended) {
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  TBytes bytes = SamplePng();
  LoadBytes(png.get(), bytes);
  EXPECT_EQ(png->Width(), 4);
  EXPECT_EQ(png->Height(), 1);
  EXPECT_TRUE(png->HasAlpha());
  EXPECT_TRUE(png->Transparent());
  EXPECT_EQ(png->Pixel(1, 0), 0x8000FF00u);

  TOwned<TBitmap> dest = MakeBitmap(4, 1, clBlue);
  dest->Canvas()->Draw(0, 0, png.get());
  EXPECT_EQ(dest->Canvas()->Pixels(0, 0), clRed);
  TColor mixed = dest->Canvas()->Pixels(1, 0);
  // Over blue, alpha 128 of 255 gives green 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255
  // = 127. The tolerance of 2 leaves room for rounding in the blend.
  EXPECT_NEAR(GetGValue(mixed), 128, 2);
  EXPECT_NEAR(GetBValue(mixed), 127, 2);
  EXPECT_EQ(dest->Canvas()->Pixels(2, 0), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(3, 0), clWhite);

  EXPECT_EQ(Saved(png.get()), bytes) << "unchanged pictures are written as read";
}

TEST(TPngImageTest, DamagedDataRaisesAndKeepsThePicture) {
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  TBytes good = SamplePng();
  LoadBytes(png.get(), good);
  // Half of the file still begins with a valid PNG signature, so the loader must notice the
  // missing rest. The other two inputs have no PNG signature at all.
  TBytes truncated(good.begin(), good.begin() + good.size() / 2);
  TBytes garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  for (const TBytes& bad : {truncated, garbage, TBytes{}}) {
    try {
      LoadBytes(png.get(), bad);
      // FAIL records the failure and returns from the test, so the remaining inputs are not tried.
      // An exception of another type is not caught here and fails the test too.
      FAIL() << "loaded a damaged PNG";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"PNG image is not valid");
    }
    // The same object goes through all three failures, so width 4 can only come from the good
    // load. A loader that cleared the picture before decoding succeeded would break this.
    EXPECT_EQ(png->Width(), 4);
  }
}

TEST(TPngImageTest, BecomesAnAlphaBitmapAndBack) {
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  LoadBytes(png.get(), SamplePng());
  TOwned<TBitmap> bmp = MakeOwned<TBitmap>();
  bmp->Assign(png.get());
  EXPECT_EQ(bmp->PixelFormat(), pf32bit);
  EXPECT_EQ(bmp->AlphaFormat(), afDefined);
  // Green 0xFF above alpha 0x80 shows that the colour is stored unscaled; multiplied by alpha, the
  // pixel would be about 0x80008000.
  EXPECT_EQ(static_cast<uint32_t*>(bmp->ScanLine(0))[1], 0x8000FF00u);

  TOwned<TPngImage> back = MakeOwned<TPngImage>();
  back->Assign(bmp.get());
  EXPECT_EQ(back->Pixel(1, 0), 0x8000FF00u);
  // A bitmap without alpha gives an opaque picture.
  TOwned<TPngImage> opaque = MakeOwned<TPngImage>();
  // The temporary bitmap is destroyed at the end of this statement, so the picture needs its own
  // pixels for the checks that follow.
  opaque->Assign(MakeBitmap(2, 2, clRed).get());
  EXPECT_FALSE(opaque->HasAlpha());
  EXPECT_EQ(opaque->Pixel(1, 1), 0xFFFF0000u);
  TBytes saved = Saved(opaque.get());
  TOwned<TPngImage> reread = MakeOwned<TPngImage>();
  LoadBytes(reread.get(), saved);
  EXPECT_EQ(reread->Pixel(0, 0), 0xFFFF0000u);
}

TEST(TPngImageTest, CopiesResizesAndLoadsFromResources) {
  TBytes bytes = SamplePng();
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  LoadBytes(png.get(), bytes);
  TOwned<TPngImage> copy = MakeOwned<TPngImage>();
  copy->Assign(png.get());
  // The source goes away before the copy is read, so the copy may not depend on its lifetime.
  png.reset();
  EXPECT_EQ(copy->Pixel(1, 0), 0x8000FF00u);
  EXPECT_TRUE(copy->HasAlpha());
  EXPECT_EQ(Saved(copy.get()), bytes) << "a copy writes the same bytes";

  // A new size keeps what fits; new pixels are clear.
  copy->SetSize(5, 2);
  EXPECT_EQ(copy->Width(), 5);
  EXPECT_EQ(copy->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(copy->Pixel(3, 0), 0xFFFFFFFFu);
  // Column 4, row 1 lies outside the old 4 x 1 area in both directions.
  EXPECT_EQ(copy->Pixel(4, 1), 0u);
  // Bytes kept from loading must not be written after a resize, or the file would still hold the 4
  // x 1 picture.
  EXPECT_NE(Saved(copy.get()), bytes) << "changed pixels are encoded anew";
  copy->SetWidth(1);
  // The height is still 2 after the width shrinks, so row 1 remains readable.
  EXPECT_EQ(copy->Pixel(0, 1), 0u);
  copy->SetHeight(0);
  EXPECT_TRUE(copy->Empty());
  copy->Assign(nullptr);
  EXPECT_TRUE(copy->Empty());

  // Being static, the bytes stay at the same address until the program ends, so the registered
  // pointer outlives this test.
  static const TBytes resource = SamplePng();
  RegisterResource(u"RCDATA", u"PNGTESTSTRIP", resource.data(), resource.size());
  TOwned<TPngImage> fromResource = MakeOwned<TPngImage>();
  fromResource->LoadFromResourceName(nullptr, u"PNGTESTSTRIP");
  EXPECT_EQ(fromResource->Width(), 4);
  EXPECT_EQ(fromResource->Pixel(3, 0), 0xFFFFFFFFu);
  EXPECT_THROW(fromResource->LoadFromResourceName(nullptr, u"NOSUCHPNG"), EResNotFound);
  // A failed lookup leaves the earlier picture in place.
  EXPECT_EQ(fromResource->Width(), 4);
}

TEST(TPngImageTest, DrawnWithOpacityTheAlphaAndTheOpacityMultiply) {
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  LoadBytes(png.get(), SamplePng());
  TOwned<TBitmap> dest = MakeBitmap(4, 1, clBlue);
  dest->Canvas()->Draw(0, 0, png.get(), 128);
  TColor opaque = dest->Canvas()->Pixels(0, 0), half = dest->Canvas()->Pixels(1, 0);
  EXPECT_NEAR(GetRValue(opaque), 128, 2);
  EXPECT_NEAR(GetBValue(opaque), 127, 2);
  // Alpha 128 times opacity 128 over 255 is about 64, which leaves 255 - 64 = 191 of the blue.
  EXPECT_NEAR(GetGValue(half), 64, 2) << "a quarter green";
  EXPECT_NEAR(GetBValue(half), 191, 2);
  EXPECT_EQ(dest->Canvas()->Pixels(2, 0), clBlue);
}

TEST(TPictureTest, PicturesLoadThemByExtension) {
  // Declared first, the folder is destroyed last, after the pictures that use its files.
  TTempFolder tmp;
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  LoadBytes(png.get(), SamplePng());
  png->SaveToFile(tmp.Name("a.png"));
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->Assign(MakeBitmap(3, 5, clRed).get());
  jpg->SaveToFile(tmp.Name("b.jpeg"));

  TOwned<TPicture> pic = MakeOwned<TPicture>();
  pic->LoadFromFile(tmp.Name("a.png"));
  EXPECT_TRUE(Is<TPngImage>(pic->Graphic()));
  pic->LoadFromFile(tmp.Name("b.jpeg"));
  EXPECT_TRUE(Is<TJPEGImage>(pic->Graphic()));
  // The PNG is 1 pixel high and the JPEG 5, so this also shows that the second load replaced the
  // first.
  EXPECT_EQ(pic->Height(), 5);
  EXPECT_NE(TPicture::GraphicFilter(TGraphic::StaticClass()).find(u"Portable Network Graphics (*.png)|*.png"),
            String::npos);
}

}  // namespace
