// PNG and JPEG pictures of the class library.

#include <gtest/gtest.h>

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

// Builds tiny bitmaps in memory, turns them into PNG and JPEG pictures, and compares what comes
// back pixel by pixel or byte by byte. The PNG tests share one four-pixel sample, while the JPEG
// tests get their bytes by assigning a bitmap and saving the picture. Damaged input is made by
// cutting or patching good bytes. Those tests load a good picture first, so that they can also
// show that a refused load leaves the earlier picture in place.
TOwned<TBitmap> Filled(int w, int h, TColor c) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(c);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

// A 4 x 1 PNG: opaque red, half-transparent green, clear, opaque white.
TBytes SamplePng() {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // The 32-bit format has to be in place before the row is written as uint32_t: with 24 bits a row
  // of four pixels has 12 bytes, and the writes below take 16.
  b->SetPixelFormat(pf32bit);
  b->SetSize(4, 1);
  auto* row = static_cast<uint32_t*>(b->ScanLine(0));
  row[0] = 0xFFFF0000;
  // From the top byte down a pixel is alpha, red, green, blue, so this one is full green with
  // alpha 0x80, 128 of 255.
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

  TOwned<TBitmap> dest = Filled(4, 1, clBlue);
  dest->Canvas()->Draw(0, 0, png.get());
  EXPECT_EQ(dest->Canvas()->Pixels(0, 0), clRed);
  TColor mixed = dest->Canvas()->Pixels(1, 0);
  // Alpha 128 over blue gives 255 * 128 / 255 = 128 green and leaves 255 * 127 / 255 = 127 blue.
  // The tolerance allows for rounding in the blend.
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
  // Half the file starts as a real PNG and then ends early, the second case is wrong from its
  // first byte, and the empty one has nothing to read.
  TBytes truncated(good.begin(), good.begin() + good.size() / 2);
  TBytes garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  for (const TBytes& bad : {truncated, garbage, TBytes{}}) {
    try {
      LoadBytes(png.get(), bad);
      FAIL() << "loaded a damaged PNG";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"PNG image is not valid");
    }
    // The same object goes through all three loads, so a single failure that cleared it would show
    // here.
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
  // The colour is stored unscaled: green stays 0xFF beside alpha 0x80. Premultiplied pixels would
  // have green near 0x80.
  EXPECT_EQ(static_cast<uint32_t*>(bmp->ScanLine(0))[1], 0x8000FF00u);

  TOwned<TPngImage> back = MakeOwned<TPngImage>();
  back->Assign(bmp.get());
  EXPECT_EQ(back->Pixel(1, 0), 0x8000FF00u);
  // A bitmap without alpha gives an opaque picture.
  TOwned<TPngImage> opaque = MakeOwned<TPngImage>();
  // The temporary bitmap lives until the end of this statement, so the picture must hold its own
  // pixels by the time the next lines read them.
  opaque->Assign(Filled(2, 2, clRed).get());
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
  // The source is freed before the copy is read, so the copy cannot lean on its pixels or its
  // saved bytes.
  png.reset();
  EXPECT_EQ(copy->Pixel(1, 0), 0x8000FF00u);
  EXPECT_TRUE(copy->HasAlpha());
  EXPECT_EQ(Saved(copy.get()), bytes) << "a copy writes the same bytes";

  // A new size keeps what fits; new pixels are clear.
  copy->SetSize(5, 2);
  EXPECT_EQ(copy->Width(), 5);
  EXPECT_EQ(copy->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(copy->Pixel(3, 0), 0xFFFFFFFFu);
  // Pixel (4, 1) lies in both the added column and the added row. Zero means alpha 0 as well as
  // black.
  EXPECT_EQ(copy->Pixel(4, 1), 0u);
  EXPECT_NE(Saved(copy.get()), bytes) << "changed pixels are encoded anew";
  // The height stays 2 here, so (0, 1) is still there and is a clear pixel from the row added
  // above.
  copy->SetWidth(1);
  EXPECT_EQ(copy->Pixel(0, 1), 0u);
  // A height of zero is accepted and makes the picture empty; it does not raise.
  copy->SetHeight(0);
  EXPECT_TRUE(copy->Empty());
  copy->Assign(nullptr);
  EXPECT_TRUE(copy->Empty());

  // The registration gets a bare pointer and a size. Static storage keeps these bytes valid after
  // the test has ended.
  static const TBytes resource = SamplePng();
  RegisterResource(u"RCDATA", u"PNGTESTSTRIP", resource.data(), resource.size());
  TOwned<TPngImage> fromResource = MakeOwned<TPngImage>();
  fromResource->LoadFromResourceName(nullptr, u"PNGTESTSTRIP");
  EXPECT_EQ(fromResource->Width(), 4);
  EXPECT_EQ(fromResource->Pixel(3, 0), 0xFFFFFFFFu);
  EXPECT_THROW(fromResource->LoadFromResourceName(nullptr, u"NOSUCHPNG"), EResNotFound);
  // The failed lookup raises and leaves the picture loaded before it.
  EXPECT_EQ(fromResource->Width(), 4);
}

TEST(TPngImageTest, DrawnWithOpacityTheAlphaAndTheOpacityMultiply) {
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  LoadBytes(png.get(), SamplePng());
  TOwned<TBitmap> dest = Filled(4, 1, clBlue);
  dest->Canvas()->Draw(0, 0, png.get(), 128);
  TColor opaque = dest->Canvas()->Pixels(0, 0), half = dest->Canvas()->Pixels(1, 0);
  // Full alpha with opacity 128 mixes like alpha 128: 128 red over 127 blue.
  EXPECT_NEAR(GetRValue(opaque), 128, 2);
  EXPECT_NEAR(GetBValue(opaque), 127, 2);
  // Both factors apply: 128 * 128 / 255 is about 64 green, which leaves 255 - 64 = 191 of the
  // blue.
  EXPECT_NEAR(GetGValue(half), 64, 2) << "a quarter green";
  EXPECT_NEAR(GetBValue(half), 191, 2);
  EXPECT_EQ(dest->Canvas()->Pixels(2, 0), clBlue);
}

TEST(TJPEGImageTest, PicturesGoThroughTheCodec) {
  TOwned<TBitmap> b = Filled(16, 16, clWhite);
  b->Canvas()->Brush()->SetColor(clRed);
  // The colours meet at x = 8, and the pixels read later, at x = 2 and x = 13, keep away from that
  // edge, where the lossy coding may mix them.
  b->Canvas()->FillRect(Rect(0, 0, 8, 16));
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->Assign(b.get());
  EXPECT_EQ(jpg->Width(), 16);
  TBytes bytes = Saved(jpg.get());
  ASSERT_GT(bytes.size(), 2u);
  // 0xFF 0xD8 is the start-of-image marker that opens a JPEG file.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);

  TOwned<TJPEGImage> read = MakeOwned<TJPEGImage>();
  LoadBytes(read.get(), bytes);
  TOwned<TBitmap> out = MakeOwned<TBitmap>();
  out->Assign(read.get());
  TColor left = out->Canvas()->Pixels(2, 8), right = out->Canvas()->Pixels(13, 8);
  // Only ranges are checked, since JPEG does not promise to give back exact colours.
  EXPECT_GT(GetRValue(left), 230);
  EXPECT_LT(GetGValue(left), 30);
  EXPECT_GT(GetGValue(right), 230);
  // Encoding decoded pixels again could give other bytes, so equality means that the bytes read
  // are the ones written.
  EXPECT_EQ(Saved(read.get()), bytes) << "unchanged pictures are written as read";

  read->SetScale(jsHalf);
  EXPECT_EQ(read->Width(), 8);
  read->SetGrayscale(true);
  out->Assign(read.get());
  // The pixel comes from the red half, so equal red and green can only come from the grayscale
  // setting.
  TColor gray = out->Canvas()->Pixels(1, 4);
  EXPECT_EQ(GetRValue(gray), GetGValue(gray));
}

TEST(TJPEGImageTest, DamagedDataRaisesAndKeepsThePicture) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->Assign(Filled(4, 4, clRed).get());
  TBytes good = Saved(jpg.get());
  // Loading its own saved bytes puts the picture in the state of one read from a file, which the
  // failed load must then keep.
  LoadBytes(jpg.get(), good);
  TBytes notJpeg = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8};
  try {
    LoadBytes(jpg.get(), notJpeg);
    FAIL() << "loaded a damaged JPEG";
  } catch (const EJPEG& e) {
    // Searching backwards from position 0 is a test for a prefix; the error number after it is
    // left open.
    EXPECT_EQ(e.Message().rfind(u"JPEG error #", 0), 0u);
  }
  EXPECT_EQ(jpg->Width(), 4);
  EXPECT_EQ(Saved(jpg.get()), good);
}

TEST(TJPEGImageTest, AProgressiveFileClaimingAHugePictureIsRefusedWhenScaledDown) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  // This must come before the save: 0xC2, searched for below, marks a progressive frame, and a
  // baseline file has another code.
  jpg->SetProgressiveEncoding(true);
  jpg->Assign(Filled(16, 16, clRed).get());
  TBytes good = Saved(jpg.get());
  // The same file with its frame header saying 65000 x 65000: an eighth of
  // that is a picture we draw, but the decoder would hold the coefficients
  // of the whole, gigabytes of them, for a file of a few hundred bytes.
  TBytes huge = good;
  size_t frame = 0;
  while (frame + 9 < huge.size() && !(huge[frame] == 0xFF && huge[frame + 1] == 0xC2)) ++frame;
  ASSERT_LT(frame + 9, huge.size()) << "no progressive frame header";
  // The marker takes two bytes, the length two and the precision one, so the height starts at
  // frame + 5 and the width at frame + 7. Both are stored high byte first: 65000 is 253 * 256 +
  // 232.
  for (size_t at : {frame + 5, frame + 7}) {
    huge[at] = 65000 >> 8;
    huge[at + 1] = 65000 & 0xFF;
  }
  LoadBytes(jpg.get(), good);
  // The scale is set before the bad load and gives 16 / 8 = 2. The huge file would come out 8125
  // pixels wide at this scale, so the refusal has to look at the full size.
  jpg->SetScale(jsEighth);
  ASSERT_EQ(jpg->Width(), 2);
  EXPECT_THROW(LoadBytes(jpg.get(), huge), EJPEG);
  EXPECT_EQ(jpg->Width(), 2);
  EXPECT_EQ(Saved(jpg.get()), good);
}

// The offset of the first marker `code` (0xFF, code) of a JPEG file.
size_t MarkerAt(const TBytes& file, uint8_t code) {
  // The search starts after the two bytes of the start-of-image marker. If the marker is absent,
  // the result is the last offset of the file, so callers check that enough bytes follow.
  size_t at = 2;
  while (at + 1 < file.size() && !(file[at] == 0xFF && file[at + 1] == code)) ++at;
  return at;
}

// A progressive file takes a pass over its coefficients for each scan:
// one with more scans than any encoder writes is refused, as is one whose
// data ends before its first scan (a picture made up in full of nothing).
TEST(TJPEGImageTest, AProgressiveFileOfTooManyScansOrNoScanIsRefused) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->SetProgressiveEncoding(true);
  jpg->Assign(Filled(16, 16, clRed).get());
  const TBytes good = Saved(jpg.get());
  // The file ends with the two-byte end-of-image marker. New scans have to go in front of it.
  const size_t eoi = good.size() - 2;
  ASSERT_EQ(good[eoi], 0xFF);
  ASSERT_EQ(good[eoi + 1], 0xD9);
  // The last scan (a refinement, with its data) once more, and then a
  // hundred and fifty times more.
  size_t last = eoi;
  while (last > 2 && !(good[last] == 0xFF && good[last + 1] == 0xDA)) --last;
  const TBytes scan(good.begin() + static_cast<ptrdiff_t>(last), good.begin() + static_cast<ptrdiff_t>(eoi));
  // Drops the end marker, appends the last scan `extra` times and closes the file again, so only
  // the number of scans differs from the good file.
  auto withScans = [&](int extra) {
    TBytes file(good.begin(), good.begin() + static_cast<ptrdiff_t>(eoi));
    for (int i = 0; i < extra; ++i) file.insert(file.end(), scan.begin(), scan.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
  };
  // One repeated scan is still accepted, which shows that the refusal below is about the number
  // and not about the repetition.
  LoadBytes(jpg.get(), withScans(1));
  EXPECT_EQ(jpg->Width(), 16);
  EXPECT_THROW(LoadBytes(jpg.get(), withScans(150)), EInvalidGraphic);
  // Cut right after the first scan's header, the frame saying 8192 x 8192.
  const size_t sos = MarkerAt(good, 0xDA);
  ASSERT_LT(sos + 4, good.size());
  // The length stored in a header counts its own two bytes but not the marker. A scan header for
  // three components has length 12, so the cut would fall at sos + 14, before any coefficient
  // data.
  TBytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(sos + 2 + (good[sos + 2] << 8 | good[sos + 3])));
  const size_t frame = MarkerAt(cut, 0xC2);
  for (size_t at : {frame + 5, frame + 7}) {
    cut[at] = 8192 >> 8;
    cut[at + 1] = 8192 & 0xFF;
  }
  EXPECT_THROW(LoadBytes(jpg.get(), cut), EInvalidGraphic);
  // The width is that of the file with one extra scan, the last one that loaded.
  EXPECT_EQ(jpg->Width(), 16);
}

TEST(TJPEGImageTest, CopiesKeepThePictureAndItsSettings) {
  TOwned<TJPEGImage> fresh = MakeOwned<TJPEGImage>();
  fresh->Assign(Filled(6, 4, clRed).get());
  fresh->SetCompressionQuality(75);
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetSize(6, 4);

  // Pixels not yet encoded are copied as they are.
  TOwned<TJPEGImage> copy = MakeOwned<TJPEGImage>();
  copy->Assign(fresh.get());
  ASSERT_FALSE(copy->Empty());
  EXPECT_EQ(copy->Width(), 6);
  EXPECT_EQ(copy->CompressionQuality(), 75);
  b->Canvas()->Draw(0, 0, copy.get());
  // The colour is compared exactly, which works because these pixels have not been through the
  // lossy codec.
  EXPECT_EQ(b->Canvas()->Pixels(3, 2), clRed);
  fresh.reset();
  b->Canvas()->Draw(0, 0, copy.get());
  EXPECT_EQ(b->Canvas()->Pixels(5, 3), clRed) << "the copy owns its pixels";

  // A picture holds a copy of what it is given.
  TOwned<TPicture> pic = MakeOwned<TPicture>();
  pic->SetGraphic(copy.get());
  ASSERT_TRUE(Is<TJPEGImage>(pic->Graphic()));
  EXPECT_FALSE(pic->Graphic()->Empty());
  EXPECT_EQ(pic->Height(), 4);

  // A picture read from bytes copies the bytes, written back as read.
  TBytes bytes = Saved(copy.get());
  TOwned<TJPEGImage> read = MakeOwned<TJPEGImage>();
  LoadBytes(read.get(), bytes);
  TOwned<TJPEGImage> again = MakeOwned<TJPEGImage>();
  again->Assign(read.get());
  EXPECT_EQ(Saved(again.get()), bytes);

  again->Assign(nullptr);
  EXPECT_TRUE(again->Empty());
  // An empty picture saves as no bytes at all and does not raise.
  EXPECT_TRUE(Saved(again.get()).empty());
}

TEST(TJPEGImageTest, DrawsStretchedAndKeepsItsSize) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  TOwned<TBitmap> source = Filled(4, 4, clWhite);
  source->Canvas()->Brush()->SetColor(clBlue);
  source->Canvas()->FillRect(Rect(0, 0, 2, 4));
  jpg->Assign(source.get());
  TOwned<TBitmap> dest = Filled(8, 8, clBlack);
  dest->Canvas()->StretchDraw(Rect(0, 0, 8, 8), jpg.get());
  // The drawing doubles the size, so (1, 6) shows source pixel (0, 3) in the blue half and (6, 1)
  // shows (3, 0) in the white half.
  EXPECT_EQ(dest->Canvas()->Pixels(1, 6), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(6, 1), clWhite);
  // The plus sign turns each lambda into a plain function pointer. Without it the two would have
  // different types and the braced list would not compile.
  for (auto set : {+[](TJPEGImage* j) { j->SetWidth(8); }, +[](TJPEGImage* j) { j->SetHeight(8); }}) {
    try {
      set(jpg.get());
      FAIL() << "a JPEG took a new size";
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), u"Cannot change the size of a JPEG image");
    }
  }
  EXPECT_EQ(jpg->Width(), 4);
}

TEST(TPictureTest, PicturesLoadThemByExtension) {
  TTempFolder tmp;
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  LoadBytes(png.get(), SamplePng());
  png->SaveToFile(tmp.Name("a.png"));
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->Assign(Filled(3, 5, clRed).get());
  jpg->SaveToFile(tmp.Name("b.jpeg"));

  TOwned<TPicture> pic = MakeOwned<TPicture>();
  pic->LoadFromFile(tmp.Name("a.png"));
  EXPECT_TRUE(Is<TPngImage>(pic->Graphic()));
  // The same TPicture takes both files in turn, so this load has to replace a PNG graphic with a
  // JPEG one.
  pic->LoadFromFile(tmp.Name("b.jpeg"));
  EXPECT_TRUE(Is<TJPEGImage>(pic->Graphic()));
  EXPECT_EQ(pic->Height(), 5);
  EXPECT_NE(TPicture::GraphicFilter(TGraphic::StaticClass()).find(u"Portable Network Graphics (*.png)|*.png"),
            String::npos);
}

}  // namespace
