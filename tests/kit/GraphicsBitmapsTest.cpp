// Bitmaps with update locking, 32-bit bitmaps and their colour operations,
// and the bitmap routines.

#include <gtest/gtest.h>

#include "kit/core/Core.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"

using namespace kit;

namespace {

// Counts notifications through a handler that keeps this object's address, so the counter must not
// move while a bitmap still uses it.
struct TChanges {
  int Count = 0;
  TNotifyEvent Handler() {
    return [this](TObject*) { ++Count; };
  }
};

// A 32-bit bitmap whose pixels are all `q`.
TOwned<TwkBitmap32> Filled(int w, int h, RGBQUAD q) {
  TOwned<TwkBitmap32> b(TwkBitmap32::CreateSize(w, h));
  // The number of colours has to equal the number of pixels, because a list of any other length is
  // not written.
  b->SetBitmapColors(TRGBColors(static_cast<size_t>(w * h), q));
  return b;
}

// Colours are stored bottom-up, so this is the bottom left pixel. On an empty bitmap at() throws.
RGBQUAD First(TwkBitmap32* b) {
  TRGBColors c;
  b->GetBitmapColors(c);
  return c.at(0);
}

// Without a format TwkBitmap takes 24 bits and TwkBitmap32 takes 32. A format passed in wins for
// TwkBitmap, and Create without a size leaves the bitmap empty.
TEST(GraphicsBitmapTest, FactoriesGiveEachClassItsFormat) {
  TOwned<TwkBitmap> plain(TwkBitmap::CreateSize(10, 10));
  EXPECT_EQ(plain->PixelFormat(), pf24bit);
  EXPECT_EQ(plain->ClientRect(), (TRect{0, 0, 10, 10}));
  TOwned<TwkBitmap32> wide(TwkBitmap32::CreateSize(TRect{0, 0, 10, 4}));
  EXPECT_EQ(wide->PixelFormat(), pf32bit);
  EXPECT_EQ(wide->Height(), 4);
  TOwned<TwkBitmap> mono(TwkBitmap::CreateSize(8, 8, pf1bit));
  EXPECT_EQ(mono->PixelFormat(), pf1bit);
  TOwned<TwkBitmap> empty(TwkBitmap::Create());
  EXPECT_TRUE(empty->Empty());
}

// Each side is limited on its own: -5 becomes 0 while the height of 3 is kept.
TEST(GraphicsBitmapTest, NegativeSizesCountAsZero) {
  TOwned<TwkBitmap> b(TwkBitmap::CreateSize(4, 4));
  b->SetSize(-5, 3);
  EXPECT_EQ(b->Width(), 0);
  EXPECT_EQ(b->Height(), 3);
}

// Three size changes inside the lock give one notification at its end. A lock without a change
// gives none unless it is ended with Force. Outside a lock each real change is told at once, and
// setting the present size again is no change.
TEST(GraphicsBitmapTest, LockedChangesFoldIntoOneNotification) {
  TOwned<TwkBitmap> b(TwkBitmap::CreateSize(4, 4));
  TChanges changes;
  b->OnChange = changes.Handler();
  b->BeginUpdate();
  b->SetSize(5, 5);
  b->SetSize(6, 6);
  b->SetSize(7, 7);
  EXPECT_EQ(changes.Count, 0);
  b->EndUpdate();
  EXPECT_EQ(changes.Count, 1);
  b->BeginUpdate();
  b->EndUpdate();
  EXPECT_EQ(changes.Count, 1);
  b->BeginUpdate();
  b->EndUpdate(TwkBitmap::TUpdateEnd::Force);
  EXPECT_EQ(changes.Count, 2);
  b->SetSize(7, 7);  // unchanged
  EXPECT_EQ(changes.Count, 2);
  b->SetSize(8, 7);
  EXPECT_EQ(changes.Count, 3);
}

TEST(GraphicsBitmap32Test, LeavingThirtyTwoBitsRaises) {
  TOwned<TwkBitmap32> b(TwkBitmap32::CreateSize(4, 4));
  try {
    b->SetPixelFormat(pf24bit);
    // Reached only when the call above did not raise. ADD_FAILURE marks the test as failed and
    // lets it go on to the part with the lock.
    ADD_FAILURE() << "no exception";
  } catch (const EqmException& e) {
    EXPECT_EQ(e.Message(), u"Wrong PixelFormat");
  }
  // Inside an update the check waits for the end.
  b->BeginUpdate();
  b->SetPixelFormat(pf24bit);
  b->SetPixelFormat(pf32bit);
  // Passes because the format is back at 32 bits when the check runs. Ending the lock at 24 bits
  // is what the check is there to refuse.
  b->EndUpdate();
}

// The stream holds a 24-bit picture, so loading has to convert it. The format must also be 32 bits
// after a load that failed, or later colour operations would meet pixels of another size.
TEST(GraphicsBitmap32Test, LoadingAnyBitmapLeavesThirtyTwoBits) {
  TOwned<TBitmap> source(NewObject<TBitmap>());
  source->SetPixelFormat(pf24bit);
  source->SetSize(3, 2);
  TMemoryStream stream;
  source->SaveToStream(&stream);
  stream.SetPosition(0);
  TOwned<TwkBitmap32> b(TwkBitmap32::CreateSize(1, 1));
  b->LoadFromStream(&stream);
  EXPECT_EQ(b->PixelFormat(), pf32bit);
  EXPECT_EQ(b->Width(), 3);
  TMemoryStream junk;
  junk.Write("no bitmap", 9);
  junk.SetPosition(0);
  EXPECT_ANY_THROW(b->LoadFromStream(&junk));
  EXPECT_EQ(b->PixelFormat(), pf32bit);
}

TEST(GraphicsBitmap32Test, ColourOperationsChangeTheChannelsAsTold) {
  struct TCase {
    const char* Name;
    void (*Operation)(TwkBitmap32*);
    BYTE In, Out;
  };
  // Results are cut, not rounded. Darken by 50 halves: 255 gives 127 and 1 gives 0. Lighten adds
  // half of what is missing to 255: 0 gives 127, and 254 + 0.5 stays 254. Invert gives 255 - 200 =
  // 55.
  const TCase cases[] = {
      {"darken 255", [](TwkBitmap32* b) { b->Darken(50); }, 255, 127},
      {"darken 1", [](TwkBitmap32* b) { b->Darken(50); }, 1, 0},
      {"lighten 0", [](TwkBitmap32* b) { b->Lighten(50); }, 0, 127},
      {"lighten 254", [](TwkBitmap32* b) { b->Lighten(50); }, 254, 254},
      {"invert", [](TwkBitmap32* b) { b->Invert(); }, 200, 55},
  };
  for (const TCase& c : cases) {
    TOwned<TwkBitmap32> b = Filled(3, 3, RGBQUAD{c.In, c.In, c.In, 77});
    c.Operation(b.get());
    const RGBQUAD q = First(b.get());
    EXPECT_EQ(q.rgbBlue, c.Out) << c.Name;
    EXPECT_EQ(q.rgbRed, c.Out) << c.Name;
    // Darken and lighten must keep the alpha of 77. For invert the alpha is left unchecked.
    if (std::string(c.Name) != "invert") {
      EXPECT_EQ(q.rgbReserved, 77) << c.Name;
    }
  }
  TOwned<TwkBitmap32> b = Filled(2, 2, RGBQUAD{1, 2, 3, 4});
  b->MakeOpaque();
  EXPECT_EQ(First(b.get()).rgbReserved, 255);
  EXPECT_EQ(First(b.get()).rgbGreen, 2);
  b->Clear();
  const RGBQUAD cleared = First(b.get());
  // Joining the channels with "or" gives 0 only when both are 0. With the alpha cleared
  // everywhere, the bitmap no longer counts as using it.
  EXPECT_EQ(cleared.rgbRed | cleared.rgbReserved, 0);
  EXPECT_FALSE(b->IsAlphaUsed());
}

// The first pixel is fuchsia with alpha 255, while the colour asked for carries none. It still
// matches and is cleared to zero, alpha included. The other pixel gets alpha 255 although it had
// 0.
TEST(GraphicsBitmap32Test, RecoverTransparencyIgnoresTheAlphaOfTheColour) {
  TOwned<TwkBitmap32> b = Filled(2, 1, RGBQUAD{255, 0, 255, 255});
  TRGBColors c;
  b->GetBitmapColors(c);
  c[1] = RGBQUAD{10, 20, 30, 0};
  b->SetBitmapColors(c);
  b->RecoverTransparency(clFuchsia);
  b->GetBitmapColors(c);
  EXPECT_EQ(c[0].rgbBlue | c[0].rgbRed | c[0].rgbReserved, 0);
  EXPECT_EQ(c[1].rgbReserved, 255);
  EXPECT_EQ(c[1].rgbBlue, 10);
}

// White in the mask clears the pixel at the same place, and a zero mask pixel keeps it.
TEST(GraphicsBitmap32Test, FilterClearsWhereTheMaskIsWhite) {
  TOwned<TwkBitmap32> b = Filled(2, 1, RGBQUAD{50, 60, 70, 255});
  TOwned<TwkBitmap32> mask = Filled(2, 1, RGBQUAD{0, 0, 0, 0});
  TRGBColors m;
  mask->GetBitmapColors(m);
  m[0] = RGBQUAD{255, 255, 255, 255};
  mask->SetBitmapColors(m);
  b->Filter(mask.get());
  TRGBColors c;
  b->GetBitmapColors(c);
  EXPECT_EQ(c[0].rgbGreen | c[0].rgbReserved, 0);
  EXPECT_EQ(c[1].rgbGreen, 60);
}

TEST(GraphicsBitmap32Test, ColoursOfAnotherCountAreNotWritten) {
  TOwned<TwkBitmap32> b = Filled(4, 4, RGBQUAD{9, 9, 9, 9});
  // Three colours for sixteen pixels are refused as a whole, so not even the first pixel changes.
  b->SetBitmapColors(TRGBColors(3, RGBQUAD{1, 1, 1, 1}));
  EXPECT_EQ(First(b.get()).rgbBlue, 9);
}

// A TColor has red in its lowest byte and a quad read as a number has blue there, so 1, 2, 3 is
// stored as 0x00010203. A system colour such as clBtnFace is resolved to its actual value first.
TEST(GraphicsColorListTest, ColoursAreStoredAsQuadsWithoutAlpha) {
  TOwned<TwkColorList> list(NewObject<TwkColorList>());
  EXPECT_EQ(list->Add(static_cast<TColor>(RGB(1, 2, 3))), 0);
  EXPECT_EQ(list->Add(clBtnFace), 1);
  EXPECT_EQ(list->Items(0), 0x00010203u);
  EXPECT_EQ(list->Items(1), 0x00F0F0F0u);
}

// A 16 x 16 picture whose pixel (x, y) has red x and green y.
TOwned<TwkBitmap32> Ramp() {
  TOwned<TwkBitmap32> b(TwkBitmap32::CreateSize(16, 16));
  TRGBColors c(256);
  // The colour array is bottom-up, hence 15 - y: the top left pixel (0, 0) goes to index 15 * 16 =
  // 240.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c[static_cast<size_t>((15 - y) * 16 + x)] = RGBQUAD{0, BYTE(y), BYTE(x), 255};
  b->SetBitmapColors(c);
  return b;
}

// Takes y from the top and turns it into the bottom-up index. In a 16 x 16 bitmap (5, 3) reads
// index (16 - 1 - 3) * 16 + 5 = 197.
RGBQUAD PixelAt(TwkBitmap32* b, int x, int y) {
  TRGBColors c;
  b->GetBitmapColors(c);
  return c.at(static_cast<size_t>((b->Height() - 1 - y) * b->Width() + x));
}

TEST(GraphicsResizeImageTest, UnstretchedPicturesAreCentredOrCropped) {
  TOwned<TwkBitmap32> b = Ramp();
  // The margin is (20 - 16) / 2 = 2, so the picture covers 2 to 17 and (1, 1) lies outside it.
  wkResizeImageBitmap(b.get(), 20, 20, false, false, clNone);
  EXPECT_EQ(PixelAt(b.get(), 2, 2).rgbReserved, 255);
  EXPECT_EQ(PixelAt(b.get(), 2, 2).rgbRed, 0);
  EXPECT_EQ(PixelAt(b.get(), 17, 17).rgbRed, 15);
  EXPECT_EQ(PixelAt(b.get(), 1, 1).rgbReserved, 0);  // transparent around it

  // The resize works in place, so each case starts from a fresh ramp.
  b = Ramp();
  wkResizeImageBitmap(b.get(), 12, 12, false, false, clNone);
  // Cropping takes (16 - 12) / 2 = 2 pixels off each side, so the new corner shows the old pixel
  // (2, 2).
  EXPECT_EQ(PixelAt(b.get(), 0, 0).rgbRed, 2);
  EXPECT_EQ(PixelAt(b.get(), 0, 0).rgbGreen, 2);

  b = Ramp();
  // With a colour instead of clNone the margin is painted rather than left transparent.
  wkResizeImageBitmap(b.get(), 20, 20, false, false, clRed);
  EXPECT_EQ(PixelAt(b.get(), 0, 0).rgbRed, 255);
}

TEST(GraphicsResizeImageTest, StretchedPicturesCoverTheNewArea) {
  TOwned<TwkBitmap32> b = Ramp();
  wkResizeImageBitmap(b.get(), 32, 32, true, true, clNone);
  EXPECT_EQ(b->Width(), 32);
  // Doubled from 16 to 32, the last pixel comes from source column 31 / 2 = 15.
  EXPECT_EQ(PixelAt(b.get(), 31, 31).rgbRed, 15);
  EXPECT_EQ(PixelAt(b.get(), 0, 0).rgbReserved, 255);
}

TEST(GraphicsBitmapRoutinesTest, CopiesCountsAndListComparison) {
  TOwned<TwkBitmap32> b = Ramp();
  HBITMAP copy = wkCopyBitmapHandle(b->Handle());
  ASSERT_NE(copy, nullptr);
  TOwned<TBitmap> back(NewObject<TBitmap>());
  // Hands the copied handle over to this bitmap, so the test does not delete it itself.
  back->SetHandle(copy);
  EXPECT_EQ(back->Width(), 16);
  EXPECT_EQ(back->Canvas()->Pixels(5, 3), static_cast<TColor>(RGB(5, 3, 0)));

  TOwned<TBitmap> strip(NewObject<TBitmap>(64, 16));
  EXPECT_EQ(wkImageCountInBitmap(strip.get(), 16, 16), 4);
  // 64 is no multiple of 15, so the strip counts as one image, not as four with a rest.
  EXPECT_EQ(wkImageCountInBitmap(strip.get(), 15, 16), 1);

  // The duplicate is a new object that the caller has to free, here through TOwned.
  TOwned<TBitmap> duplicate(wkDuplicateBitmap(b.get()));
  EXPECT_EQ(duplicate->Canvas()->Pixels(7, 9), static_cast<TColor>(RGB(7, 9, 0)));

  TOwned<TCustomImageList> a(TCustomImageList::CreateSize(16, 16));
  TOwned<TCustomImageList> c(TCustomImageList::CreateSize(16, 16));
  // The lists are compared by content: two empty lists are equal, then the counts differ, then
  // equal pictures match again.
  EXPECT_TRUE(wkImageListsEqual(a.get(), c.get()));
  a->Add(b.get(), nullptr);
  EXPECT_FALSE(wkImageListsEqual(a.get(), c.get()));
  c->Add(b.get(), nullptr);
  EXPECT_TRUE(wkImageListsEqual(a.get(), c.get()));
  // The first list keeps its own copy of the picture, so inverting the bitmap reaches only the
  // second list, through Replace.
  b->Invert();
  c->Replace(0, b.get(), nullptr);
  EXPECT_FALSE(wkImageListsEqual(a.get(), c.get()));
}

}  // namespace
