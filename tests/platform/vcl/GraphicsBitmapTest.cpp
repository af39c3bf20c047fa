// Bitmaps of the graphics unit, checked on their pixels: sizes, pixel
// formats, scan lines, files and streams, dormant and transparent bitmaps,
// alpha, masks, resources and the clipboard.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <vector>

#include <png.h>

#include "BitmapProbes.h"
#include "GraphicBytes.h"
#include "TempFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/GdiText.h"
#include "platform/win/Png.h"

namespace {

// From 4x4 to 6x3 the bitmap grows one way and shrinks the other: (3, 2) lies in both sizes and
// stays red, while column 5 is new and takes the brush colour, which has to be set before the
// resize.
TEST(TBitmapTest, ResizingKeepsWhatFitsAndFillsTheRestWithTheBrush) {
  TOwned<TBitmap> b = MakeBitmap(4, 4, clRed);
  b->Canvas()->Brush()->SetColor(clBlue);
  b->SetSize(6, 3);
  EXPECT_EQ(b->Width(), 6);
  EXPECT_EQ(b->Height(), 3);
  EXPECT_EQ(Px(b.get(), 3, 2), clRed);
  EXPECT_EQ(Px(b.get(), 5, 0), clBlue);
  b->SetSize(0, 0);
  EXPECT_TRUE(b->Empty());
}

TEST(TBitmapTest, WidthAndHeightAreKeptApartWhileTheOtherIsZero) {
  // The usual way to size a new bitmap: one side after the other.
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // One side alone gives no pixels: the width is remembered, but the bitmap counts as empty until
  // the height is more than zero too.
  b->SetWidth(5);
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 0);
  EXPECT_TRUE(b->Empty());
  b->SetHeight(3);
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 3);
  ASSERT_FALSE(b->Empty());
  b->Canvas()->SetPixels(4, 2, clRed);
  EXPECT_EQ(Px(b.get(), 4, 2), clRed);
  // Emptying one side keeps the other for when the first comes back.
  b->SetHeight(0);
  EXPECT_TRUE(b->Empty());
  EXPECT_EQ(b->Width(), 5);
  b->SetHeight(2);
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 2);
  EXPECT_FALSE(b->Empty());
}

TEST(TBitmapTest, PixelFormatsKeepTheirColours) {
  // Black and white are the two colours even a one-bit bitmap can hold, so the same pixels can be
  // expected after every conversion. In this list pfDevice alone yields a device-dependent bitmap;
  // the others yield DIBs.
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
    SCOPED_TRACE(static_cast<int>(f));
    TOwned<TBitmap> b = MakeBitmap(5, 5, clWhite);
    b->Canvas()->SetPixels(2, 3, clBlack);
    b->SetPixelFormat(f);
    EXPECT_EQ(b->PixelFormat(), f);
    EXPECT_EQ(b->HandleType(), f == pfDevice ? bmDDB : bmDIB);
    EXPECT_EQ(Px(b.get(), 2, 3), clBlack);
    EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
  }
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // pfCustom is no format a bitmap can be converted to, so asking for it raises, even on an empty
  // bitmap.
  EXPECT_THROW(b->SetPixelFormat(pfCustom), EInvalidGraphic);
}

TEST(TBitmapTest, ScanLinesAreRowsFromTheTop) {
  TOwned<TBitmap> b = MakeBitmap(3, 4, clBlack, pf24bit);
  auto* row = static_cast<uint8_t*>(b->ScanLine(1));
  // A 24-bit row holds three bytes a pixel in the order blue, green, red, so pixel 1 starts at
  // byte 3. The check on row 2 shows that the write landed in row 1 counted from the top.
  row[3] = 0xFF;  // blue of pixel (1, 1)
  EXPECT_EQ(Px(b.get(), 1, 1), clBlue);
  EXPECT_EQ(Px(b.get(), 1, 2), clBlack);
  // With four rows the valid indexes are 0 to 3, so -1 and 4 are the nearest wrong ones on either
  // side.
  for (int bad : {-1, 4}) {
    try {
      b->ScanLine(bad);
      FAIL() << bad;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), u"Scan line index out of range");
    }
  }
  // A device bitmap becomes a DIB to have scan lines.
  TOwned<TBitmap> d = MakeBitmap(2, 2, clRed);
  // Asking for a scan line is itself what converts the bitmap: the type and format checked after
  // it are results of this call.
  EXPECT_NE(d->ScanLine(0), nullptr);
  EXPECT_EQ(d->HandleType(), bmDIB);
  EXPECT_EQ(d->PixelFormat(), pf32bit);
}

TEST(TBitmapTest, BmpFilesReadBackByteForByte) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    TOwned<TBitmap> b = MakeBitmap(7, 5, clWhite, f);
    b->Canvas()->SetPixels(6, 4, clBlack);
    // A one-bit bitmap has no red to keep, so its corner is black instead. The two marked pixels
    // are opposite corners, and the width of 7 makes rows that need padding in the formats below
    // 32 bits.
    b->Canvas()->SetPixels(0, 0, f == pf1bit ? clBlack : clRed);
    TBytes first = Saved(b.get());
    // A BMP file opens with a 14-byte file header and a 40-byte info header, 54 bytes together, so
    // anything with pixels must be longer.
    ASSERT_GT(first.size(), 54u);
    EXPECT_EQ(first[0], 'B');
    TOwned<TBitmap> c = MakeOwned<TBitmap>();
    LoadBytes(c.get(), first);
    EXPECT_EQ(c->PixelFormat(), f);
    EXPECT_EQ(c->Width(), 7);
    EXPECT_EQ(Px(c.get(), 6, 4), clBlack);
    // Saving the loaded copy again compares headers, colour table and padding as well, which the
    // single pixel checks would miss.
    EXPECT_EQ(Saved(c.get()), first);
  }
}

TEST(TBitmapTest, DamagedStreamsRaiseAndKeepThePicture) {
  TOwned<TBitmap> b = MakeBitmap(2, 2, clRed);
  TBytes good = Saved(b.get());
  // Thirty bytes hold the 14-byte file header and only 16 bytes of the info header, so the data
  // begins well and then stops. The other cases have a wrong signature and half a signature.
  TBytes truncated(good.begin(), good.begin() + 30);
  TBytes notBmp = {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const TBytes& bad : {truncated, notBmp, TBytes{'B'}}) {
    try {
      LoadBytes(b.get(), bad);
      FAIL() << "loaded damaged data";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"Bitmap image is not valid");
    }
    // The same bitmap goes through all the bad streams, so a load that fails must leave size and
    // pixels as they were before the next one is tried.
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(Px(b.get(), 1, 1), clRed);
  }
  // No bytes at all is a valid input, unlike a cut one, and it clears the picture. That is why it
  // comes after the checks that need the red pixels.
  LoadBytes(b.get(), {});
  EXPECT_TRUE(b->Empty()) << "an empty stream is an empty bitmap";
}

TEST(TBitmapTest, DormantBitmapsComeBackWithTheirPixels) {
  TOwned<TBitmap> b = MakeBitmap(3, 3, clTeal);
  b->Canvas()->SetPixels(2, 2, clYellow);
  b->Dormant();
  // This is checked before any pixel is read, because reading pixels needs a handle and so brings
  // one back.
  EXPECT_FALSE(b->HandleAllocated());
  EXPECT_EQ(b->Width(), 3);
  EXPECT_EQ(Px(b.get(), 2, 2), clYellow);
  EXPECT_EQ(Px(b.get(), 0, 0), clTeal);
  EXPECT_EQ(b->HandleType(), bmDDB);
  // The BMP file keeps 16-bit pixels as 24-bit ones; the bitmap comes back
  // in its own format, so its scan lines are still the rows it says.
  struct Case {
    TPixelFormat format;
    // Full red as one 16-bit pixel: five bits of ones above ten others in 15-bit form (31 << 10 =
    // 0x7C00), and above eleven others in 16-bit form (31 << 11 = 0xF800).
    uint16_t red;
  } cases[] = {{pf15bit, 0x7C00}, {pf16bit, 0xF800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    TOwned<TBitmap> d = MakeBitmap(3, 2, clBlack, c.format);
    d->Dormant();
    EXPECT_EQ(d->PixelFormat(), c.format);
    // Index 2 is pixel 2 only if a pixel takes two bytes. Had the bitmap come back as 24-bit, the
    // write would hit bytes 4 and 5, which belong to pixel 1, and both checks below would fail.
    static_cast<uint16_t*>(d->ScanLine(1))[2] = c.red;
    EXPECT_EQ(Px(d.get(), 2, 1), clRed);
    EXPECT_EQ(Px(d.get(), 1, 1), clBlack);
  }
}

TEST(TBitmapTest, TransparentDrawingLeavesTheKeyColourOut) {
  TOwned<TBitmap> glyph = MakeBitmap(4, 4, clLime);
  glyph->Canvas()->SetPixels(1, 1, clRed);
  glyph->Canvas()->SetPixels(0, 3, clFuchsia);
  // The masks here and in later tests drop the top byte, so only the red, green and blue parts are
  // compared.
  EXPECT_EQ(glyph->TransparentColor() & 0xFFFFFF, clFuchsia) << "the bottom-left pixel by default";
  // Naming a colour also switches the mode to fixed, so the fuchsia corner no longer decides and
  // is drawn like any other pixel.
  glyph->SetTransparentColor(clLime);
  EXPECT_EQ(glyph->TransparentMode(), tmFixed);
  glyph->SetTransparent(true);
  TOwned<TBitmap> dest = MakeBitmap(6, 6, clWhite);
  // Drawing at (1, 1) shifts everything by one: the red of (1, 1) lands on (2, 2) and the fuchsia
  // of (0, 3) on (1, 4), while the lime of (0, 0) leaves (1, 1) white.
  dest->Canvas()->Draw(1, 1, glyph.get());
  EXPECT_EQ(Px(dest.get(), 2, 2), clRed);
  EXPECT_EQ(Px(dest.get(), 1, 4), clFuchsia);
  EXPECT_EQ(Px(dest.get(), 1, 1), clWhite) << "lime is transparent";
  // The mask is 1 (white) where the key colour is.
  TOwned<TBitmap> mask = MakeOwned<TBitmap>();
  // The mask leaves the glyph as a bare handle; putting it into a bitmap of its own lets its
  // pixels be read like those of other bitmaps.
  mask->SetHandle(glyph->ReleaseMaskHandle());
  EXPECT_TRUE(mask->Monochrome());
  EXPECT_EQ(Px(mask.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(mask.get(), 1, 1), clBlack);
}

TEST(TBitmapTest, AlphaBitmapsBlend) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(2, 1);
  auto* row = static_cast<uint32_t*>(b->ScanLine(0));
  // Each pixel is 0xAARRGGBB. Alpha 0x80 is 128 of 255, so over blue the result has red 255 * 128
  // / 255 = 128 and keeps blue 255 * 127 / 255 = 127.
  row[0] = 0x80FF0000;  // red at half alpha, straight
  row[1] = 0x00000000;  // clear
  b->SetAlphaFormat(afDefined);
  TOwned<TBitmap> dest = MakeBitmap(2, 1, clBlue);
  dest->Canvas()->Draw(0, 0, b.get());
  TColor mixed = Px(dest.get(), 0, 0);
  EXPECT_NEAR(GetRValue(mixed), 128, 2);
  EXPECT_NEAR(GetBValue(mixed), 127, 2);
  EXPECT_EQ(Px(dest.get(), 1, 0), clBlue);
  // Premultiplying and back keeps the colours.
  b->SetAlphaFormat(afPremultiplied);
  // Premultiplied, the red becomes 0xFF * 0x80 / 0xFF = 0x80, and dividing by the alpha later
  // restores 0xFF. The scan line is asked for again after each change instead of using the earlier
  // row pointer.
  EXPECT_EQ(static_cast<uint32_t*>(b->ScanLine(0))[0], 0x80800000u);
  b->SetAlphaFormat(afDefined);
  EXPECT_EQ(static_cast<uint32_t*>(b->ScanLine(0))[0], 0x80FF0000u);
}

TEST(TBitmapTest, AlphaBitmapsDrawnWithAnOpacityMultiplyBoth) {
  for (TAlphaFormat format : {afDefined, afPremultiplied}) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(2, 1);
    auto* row = static_cast<uint32_t*>(b->ScanLine(0));
    row[0] = 0xFFFF0000;                                                 // opaque red
    // Both values mean blue at half alpha, straight or already multiplied. They are written before
    // the format is set, and that first setting only says how to read them: converting them again
    // would make the blue too weak.
    row[1] = format == afDefined ? 0x800000FFu : 0x80000080u;           // half blue
    b->SetAlphaFormat(format);
    TOwned<TBitmap> dest = MakeBitmap(2, 1, clWhite);
    // The opacity of 128 multiplies the alpha of each pixel. Opaque red covers half, so green
    // falls from 255 to 127. Half blue covers about a quarter, so red falls from 255 to 191 and
    // blue stays at 255.
    dest->Canvas()->Draw(0, 0, b.get(), 128);
    TColor red = Px(dest.get(), 0, 0), blue = Px(dest.get(), 1, 0);
    EXPECT_NEAR(GetRValue(red), 255, 2) << int(format);
    EXPECT_NEAR(GetGValue(red), 127, 2) << int(format);
    EXPECT_NEAR(GetBValue(blue), 255, 2) << int(format);
    EXPECT_NEAR(GetRValue(blue), 191, 2) << int(format) << ": a quarter covered";
  }
}

TEST(TBitmapTest, DrawingWithOpacityMixes) {
  TOwned<TBitmap> src = MakeBitmap(2, 2, clWhite);
  TOwned<TBitmap> dest = MakeBitmap(2, 2, clBlack);
  // A source without alpha is mixed by the opacity alone: white over black at 128 of 255 gives 128
  // in each channel.
  dest->Canvas()->Draw(0, 0, src.get(), 128);
  EXPECT_NEAR(GetGValue(Px(dest.get(), 1, 1)), 128, 2);
}

TEST(TBitmapTest, ChangesOfTheCanvasAreChangesOfTheBitmap) {
  TOwned<TBitmap> b = MakeBitmap(2, 2, clWhite);
  int changes = 0;
  // The handler is attached after the bitmap has been made, so only the one fill below is counted,
  // and one drawing call must report exactly one change.
  b->OnChange = [&](TObject*) { ++changes; };
  b->Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b->Modified());
}

TEST(TBitmapTest, AssignCopiesPixelsNotTheHandle) {
  TOwned<TBitmap> a = MakeBitmap(3, 2, clMaroon, pf24bit);
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->Assign(a.get());
  EXPECT_NE(b->Handle(), a->Handle());
  EXPECT_EQ(b->PixelFormat(), pf24bit);
  // Painting on the source after the copy shows that the two do not share pixels, which different
  // handles alone would not prove.
  a->Canvas()->SetPixels(0, 0, clWhite);
  EXPECT_EQ(Px(b.get(), 0, 0), clMaroon);
}

TEST(TBitmapTest, AssignAndResizeKeepABitmapsOwnColours) {
  // Palette bitmaps read from files carry their own colour tables; entry 1 is
  // here a colour none of the standard tables has.
  const RGBQUAD own = {30, 200, 10, 0};
  const TColor ownColor = RGB(10, 200, 30);
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    TOwned<TBitmap> a = MakeBitmap(4, 3, clBlack, f);
    // The colour table belongs to the DIB selected into the device context, so it is set through
    // the canvas handle. It has to come before the pixel is drawn, so that the colour finds an
    // exact entry.
    SetDIBColorTable(a->Canvas()->Handle(), 1, 1, &own);
    a->Canvas()->SetPixels(2, 1, ownColor);
    ASSERT_EQ(Px(a.get(), 2, 1), ownColor);
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->Assign(a.get());
    EXPECT_EQ(Px(b.get(), 2, 1), ownColor) << "Assign";
    // Equal streams mean equal colour tables too, including entries that no pixel uses.
    EXPECT_EQ(Saved(b.get()), Saved(a.get())) << "Assign";
    a->SetSize(6, 5);
    EXPECT_EQ(Px(a.get(), 2, 1), ownColor) << "SetSize";
  }
}


TEST(TBitmapTest, MaskTurnsTheTransparentColourWhiteAndTheRestBlack) {
  TOwned<TBitmap> b = MakeBitmap(4, 2, clFuchsia);
  b->Canvas()->SetPixels(1, 0, clRed);
  b->Canvas()->SetPixels(2, 1, clBlack);
  // Mask changes the bitmap itself into a monochrome one of the same size. Red and black both
  // become black, as the only question asked of a pixel is whether it has the given colour.
  b->Mask(clFuchsia);
  EXPECT_TRUE(b->Monochrome());
  EXPECT_EQ(b->Width(), 4);
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(b.get(), 1, 0), clBlack);
  EXPECT_EQ(Px(b.get(), 2, 1), clBlack);
  EXPECT_EQ(Px(b.get(), 3, 1), clWhite);
}

TEST(TBitmapTest, TheTransparentColourFollowsTheCornerUntilFixed) {
  TOwned<TBitmap> b = MakeBitmap(3, 3, clLime);
  EXPECT_EQ(b->TransparentColor() & 0xFFFFFF, clLime) << "the bottom-left pixel";
  // Switching to fixed without naming a colour freezes the present one, lime. The corner is then
  // painted red to show that it no longer counts, and going back to automatic reads it afresh.
  b->SetTransparentMode(tmFixed);
  b->Canvas()->SetPixels(0, 2, clRed);
  EXPECT_EQ(b->TransparentMode(), tmFixed);
  EXPECT_EQ(b->TransparentColor() & 0xFFFFFF, clLime) << "fixed at the colour it had";
  b->SetTransparentMode(tmAuto);
  EXPECT_EQ(b->TransparentColor() & 0xFFFFFF, clRed);
}

TEST(TBitmapTest, ResourcesLoadByNameAndNumber) {
  // Registration is given a pointer and a size, and static storage keeps the bytes in place after
  // this test has ended.
  static const TBytes bmp = Saved(MakeBitmap(5, 3, clTeal, pf24bit).get());
  RegisterResource(u"BITMAP", u"GFXTESTBITMAP", bmp.data(), bmp.size());
  // A name made of # and digits stands for a resource number, so this entry is the one the load by
  // ID 4711 finds. The named entry is asked for in another case, as resource names ignore case.
  RegisterResource(u"BITMAP", u"#4711", bmp.data(), bmp.size());
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->LoadFromResourceName(nullptr, u"GfxTestBitmap");
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(Px(b.get(), 4, 2), clTeal);
  TOwned<TBitmap> byNumber = MakeOwned<TBitmap>();
  byNumber->LoadFromResourceID(nullptr, 4711);
  EXPECT_EQ(byNumber->Height(), 3);
  try {
    b->LoadFromResourceName(nullptr, u"NOSUCHBITMAP");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Resource NOSUCHBITMAP not found");
  }
  EXPECT_EQ(b->Width(), 5) << "the picture stays";
}

// A packed DIB in global memory, as the clipboard holds one.
HGLOBAL PackedDib(int bits, const std::vector<uint32_t>& table, bool bitfields, const std::vector<uint8_t>& pixels,
                  int width, int height) {
  // The block is laid out as header, then colour table or masks, then pixels, with no gaps. Rows
  // must already be padded to four bytes in the pixels passed in.
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
  // Channel masks take the same place as a colour table but are not counted as colours, so the
  // count is zero for them. With three masks the pixels still start at 40 + 12 = 52.
  h.biClrUsed = static_cast<DWORD>(bitfields ? 0 : table.size());
  size_t size = sizeof h + 4 * table.size() + pixels.size();
  // The caller owns the returned block and has to free it with GlobalFree.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
  auto* p = static_cast<uint8_t*>(GlobalLock(g));
  std::memcpy(p, &h, sizeof h);
  if (!table.empty()) std::memcpy(p + sizeof h, table.data(), 4 * table.size());
  std::memcpy(p + sizeof h + 4 * table.size(), pixels.data(), pixels.size());
  GlobalUnlock(g);
  return g;
}

TEST(TBitmapTest, ClipboardFormsCarryThePixels) {
  TOwned<TBitmap> source = MakeBitmap(3, 2, clMaroon);
  Word format = 0;
  HANDLE data = nullptr;
  HPALETTE palette = nullptr;
  source->SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, CF_BITMAP);
  ASSERT_NE(data, nullptr);
  TOwned<TBitmap> copy = MakeOwned<TBitmap>();
  copy->LoadFromClipboardFormat(CF_BITMAP, data, nullptr);
  EXPECT_EQ(copy->Width(), 3);
  EXPECT_EQ(Px(copy.get(), 2, 1), clMaroon);
  // The saved handle belongs to the caller, who deletes it here. The copy still shows its maroon
  // at the end of the test, so loading did not tie it to this handle.
  DeleteObject(data);

  // Packed DIBs: the pixels start after the colour table or the masks.
  struct Dib {
    const char* what;
    int bits;
    std::vector<uint32_t> table;
    bool bitfields;
    std::vector<uint8_t> pixels;  // two pixels, one row, bottom-up
    TColor first, second;
  };
  // The 24-bit row is six bytes of blue, green, red padded to eight. In the 8-bit row, indexes 1
  // and 0 pick yellow before blue, so a swapped table would show. The 16-bit pixels are 0xF800 and
  // 0x001F with the low byte first.
  const Dib dibs[] = {
      {"24-bit", 24, {}, false, {0, 0, 255, 0, 255, 0, 0, 0}, clRed, clLime},
      {"8-bit with a table", 8, {0x000000FF, 0x00FFFF00}, false, {1, 0, 0, 0}, clYellow, clBlue},
      {"16-bit 5-6-5", 16, {0xF800, 0x07E0, 0x001F}, true, {0x00, 0xF8, 0x1F, 0x00, }, clRed, clBlue},
  };
  for (const Dib& d : dibs) {
    HGLOBAL g = PackedDib(d.bits, d.table, d.bitfields, d.pixels, 2, 1);
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->LoadFromClipboardFormat(CF_DIB, g, nullptr);
    EXPECT_EQ(b->Width(), 2) << d.what;
    EXPECT_EQ(Px(b.get(), 0, 0), d.first) << d.what;
    EXPECT_EQ(Px(b.get(), 1, 0), d.second) << d.what;
    GlobalFree(g);
  }

  // Eight bytes cannot hold even the 40-byte header, so the load has to raise.
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_THROW(copy->LoadFromClipboardFormat(CF_DIB, tiny, nullptr), EInvalidGraphic);
  GlobalFree(tiny);
  try {
    copy->LoadFromClipboardFormat(CF_TEXT, data, nullptr);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Unsupported clipboard format");
  }
  EXPECT_EQ(Px(copy.get(), 0, 0), clMaroon) << "a refused form leaves the picture";
}

TEST(TBitmapTest, AnyGraphicBecomesABitmapDrawnOnWhite) {
  TOwned<TIcon> icon = MakeIcon(16, clRed);  // its top-left pixel is transparent
  // The target starts with another size and format, so the test shows that both are replaced by
  // those of the drawn icon.
  TOwned<TBitmap> b = MakeBitmap(2, 2, clBlack, pf32bit);
  int changes = 0;
  b->OnChange = [&](TObject*) { ++changes; };
  b->Assign(icon.get());
  EXPECT_GE(changes, 1);
  EXPECT_EQ(b->Width(), 16);
  EXPECT_EQ(b->PixelFormat(), pfDevice);
  EXPECT_EQ(Px(b.get(), 8, 8), clRed);
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
}

}  // namespace
