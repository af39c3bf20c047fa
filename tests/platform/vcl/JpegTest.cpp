// JPEG pictures of the class library: pictures through the codec, damaged
// and hostile files refused, copies keeping their settings, stretched
// drawing.

#include <gtest/gtest.h>

#include "BitmapProbes.h"
#include "GraphicBytes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/Gdi.h"

namespace {

TEST(TJPEGImageTest, PicturesGoThroughTheCodec) {
  TOwned<TBitmap> b = MakeBitmap(16, 16, clWhite);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(Rect(0, 0, 8, 16));
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->Assign(b.get());
  EXPECT_EQ(jpg->Width(), 16);
  TBytes bytes = Saved(jpg.get());
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);

  TOwned<TJPEGImage> read = MakeOwned<TJPEGImage>();
  LoadBytes(read.get(), bytes);
  TOwned<TBitmap> out = MakeOwned<TBitmap>();
  out->Assign(read.get());
  TColor left = out->Canvas()->Pixels(2, 8), right = out->Canvas()->Pixels(13, 8);
  EXPECT_GT(GetRValue(left), 230);
  EXPECT_LT(GetGValue(left), 30);
  EXPECT_GT(GetGValue(right), 230);
  EXPECT_EQ(Saved(read.get()), bytes) << "unchanged pictures are written as read";

  read->SetScale(jsHalf);
  EXPECT_EQ(read->Width(), 8);
  read->SetGrayscale(true);
  out->Assign(read.get());
  TColor gray = out->Canvas()->Pixels(1, 4);
  EXPECT_EQ(GetRValue(gray), GetGValue(gray));
}

TEST(TJPEGImageTest, DamagedDataRaisesAndKeepsThePicture) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->Assign(MakeBitmap(4, 4, clRed).get());
  TBytes good = Saved(jpg.get());
  LoadBytes(jpg.get(), good);
  TBytes notJpeg = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8};
  try {
    LoadBytes(jpg.get(), notJpeg);
    FAIL() << "loaded a damaged JPEG";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Message().rfind(u"JPEG error #", 0), 0u);
  }
  EXPECT_EQ(jpg->Width(), 4);
  EXPECT_EQ(Saved(jpg.get()), good);
}

TEST(TJPEGImageTest, AProgressiveFileClaimingAHugePictureIsRefusedWhenScaledDown) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  jpg->SetProgressiveEncoding(true);
  jpg->Assign(MakeBitmap(16, 16, clRed).get());
  TBytes good = Saved(jpg.get());
  // The same file with its frame header saying 65000 x 65000: an eighth of
  // that is a picture we draw, but the decoder would hold the coefficients
  // of the whole, gigabytes of them, for a file of a few hundred bytes.
  TBytes huge = good;
  size_t frame = 0;
  while (frame + 9 < huge.size() && !(huge[frame] == 0xFF && huge[frame + 1] == 0xC2)) ++frame;
  ASSERT_LT(frame + 9, huge.size()) << "no progressive frame header";
  for (size_t at : {frame + 5, frame + 7}) {
    huge[at] = 65000 >> 8;
    huge[at + 1] = 65000 & 0xFF;
  }
  LoadBytes(jpg.get(), good);
  jpg->SetScale(jsEighth);
  ASSERT_EQ(jpg->Width(), 2);
  EXPECT_THROW(LoadBytes(jpg.get(), huge), EJPEG);
  EXPECT_EQ(jpg->Width(), 2);
  EXPECT_EQ(Saved(jpg.get()), good);
}

// The offset of the first marker `code` (0xFF, code) of a JPEG file.
size_t MarkerAt(const TBytes& file, uint8_t code) {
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
  jpg->Assign(MakeBitmap(16, 16, clRed).get());
  const TBytes good = Saved(jpg.get());
  const size_t eoi = good.size() - 2;
  ASSERT_EQ(good[eoi], 0xFF);
  ASSERT_EQ(good[eoi + 1], 0xD9);
  // The last scan (a refinement, with its data) once more, and then a
  // hundred and fifty times more.
  size_t last = eoi;
  while (last > 2 && !(good[last] == 0xFF && good[last + 1] == 0xDA)) --last;
  const TBytes scan(good.begin() + static_cast<ptrdiff_t>(last), good.begin() + static_cast<ptrdiff_t>(eoi));
  auto withScans = [&](int extra) {
    TBytes file(good.begin(), good.begin() + static_cast<ptrdiff_t>(eoi));
    for (int i = 0; i < extra; ++i) file.insert(file.end(), scan.begin(), scan.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
  };
  LoadBytes(jpg.get(), withScans(1));
  EXPECT_EQ(jpg->Width(), 16);
  EXPECT_THROW(LoadBytes(jpg.get(), withScans(150)), EInvalidGraphic);
  // Cut right after the first scan's header, the frame saying 8192 x 8192.
  const size_t sos = MarkerAt(good, 0xDA);
  ASSERT_LT(sos + 4, good.size());
  TBytes cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(sos + 2 + (good[sos + 2] << 8 | good[sos + 3])));
  const size_t frame = MarkerAt(cut, 0xC2);
  for (size_t at : {frame + 5, frame + 7}) {
    cut[at] = 8192 >> 8;
    cut[at + 1] = 8192 & 0xFF;
  }
  EXPECT_THROW(LoadBytes(jpg.get(), cut), EInvalidGraphic);
  EXPECT_EQ(jpg->Width(), 16);
}

TEST(TJPEGImageTest, CopiesKeepThePictureAndItsSettings) {
  TOwned<TJPEGImage> fresh = MakeOwned<TJPEGImage>();
  fresh->Assign(MakeBitmap(6, 4, clRed).get());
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
  EXPECT_TRUE(Saved(again.get()).empty());
}

TEST(TJPEGImageTest, DrawsStretchedAndKeepsItsSize) {
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  TOwned<TBitmap> source = MakeBitmap(4, 4, clWhite);
  source->Canvas()->Brush()->SetColor(clBlue);
  source->Canvas()->FillRect(Rect(0, 0, 2, 4));
  jpg->Assign(source.get());
  TOwned<TBitmap> dest = MakeBitmap(8, 8, clBlack);
  dest->Canvas()->StretchDraw(Rect(0, 0, 8, 8), jpg.get());
  EXPECT_EQ(dest->Canvas()->Pixels(1, 6), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(6, 1), clWhite);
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

}  // namespace
