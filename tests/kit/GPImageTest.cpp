// GDI+ canvases, paint canvases and the image graphic: what reaches the
// pixels and what GDI+ is asked to do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kit/gdiplus/GPImage.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/SystemInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Png.h"
#include "platform/win/Printing.h"
#include "tests/kit/GdiPlusFixture.h"
#include "tests/platform/win/GdiTestSurface.h"
#include "GalleryDir.h"

using namespace kit;

namespace {

using GPCanvas = CountingGdiPlus;
using GPImage = CountingGdiPlus;

// Takes 0xAARRGGBB apart and puts the alpha into rgbReserved. The colours are not premultiplied:
// 0x80FF0000 gives red 255 with alpha 128.
RGBQUAD Quad(uint32_t argb) {
  RGBQUAD q;
  q.rgbBlue = static_cast<BYTE>(argb);
  q.rgbGreen = static_cast<BYTE>(argb >> 8);
  q.rgbRed = static_cast<BYTE>(argb >> 16);
  q.rgbReserved = static_cast<BYTE>(argb >> 24);
  return q;
}

// A 10 x 10 opaque image, red but for its last column, which is blue.
TOwned<TqmGPImage> RedWithBlueEdge() {
  TRGBColors bits(100, Quad(0xFFFF0000));
  // The rows of ten lie one after another, so y * 10 + 9 is the last pixel of row y.
  for (int y = 0; y < 10; ++y) bits[y * 10 + 9] = Quad(0xFF0000FF);
  return TOwned<TqmGPImage>(TqmGPImage::CreateFromBits(10, 10, bits, true));
}

// Builds a one-coloured picture as a PNG in memory and returns the stream, owned by the caller,
// ready to be loaded. The colour goes in as straight alpha; whatever premultiplying a test sees
// happens on loading.
TOwned<TMemoryStream> PngStream(uint32_t straightArgb, int width = 1, int height = 1) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Rows of 32-bit pixels need no padding, so one running index reaches them all.
  for (int i = 0; i < width * height; ++i) static_cast<uint32_t*>(bits)[i] = straightArgb;
  TBytes png = EncodePng(dib, true);
  // The encoded bytes are in a buffer of their own by now, so the bitmap can go.
  DeleteObject(dib);
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  s->WriteBuffer(png.data(), static_cast<Integer>(png.size()));
  // Loading starts at the current position. Without the rewind the stream would be at its end and
  // the image would come out empty.
  s->SetPosition(0);
  return s;
}

// Enlarged from 10 to 20, the image is drawn from a source only 9 wide, so the blue last column
// does not appear. At its own size the full 10 are used and blue shows.
TEST_F(GPCanvas, AStretchedSourceLeavesOutItsLastRowAndColumn) {
  TOwned<TqmGPImage> image = RedWithBlueEdge();
  struct Case {
    int size;
    bool blueShows;
  } cases[] = {{20, false}, {10, true}};
  for (const Case& c : cases) {
    TestSurface s(c.size, c.size);
    TOwned<TqmGPCanvas> canvas = MakeOwned<TqmGPCanvas>(s.dc);
    // Nearest neighbour mixes no colours, so a blue pixel is either exactly blue or not there, and
    // an exact count is meaningful.
    canvas->SetInterpolationMode(InterpolationModeNearestNeighbor);
    GdiPlusCalls().DrawSources.clear();
    canvas->Draw(image.get(), Rect(0, 0, c.size, c.size));
    // The canvas is let go before the pixels are read, so that its drawing has reached the
    // surface.
    canvas.reset();
    ASSERT_EQ(GdiPlusCalls().DrawSources.size(), 1u);
    EXPECT_EQ(GdiPlusCalls().DrawSources[0].Width, c.blueShows ? 10 : 9);
    EXPECT_EQ(s.Count(RGB(0, 0, 255)) > 0, c.blueShows) << c.size;
  }
}

// At alpha 128 no texture is used and each tile is a draw of its own. Tiles 16 wide in a width of
// 30 start at 0 and 16, and the second has 14 left. Its source is cut to 14 as well, so the tile
// is clipped and not squeezed.
TEST_F(GPCanvas, TilingWithAlphaDrawsTileByTileAndCutsTheLast) {
  TOwned<TqmGPImage> image(TqmGPImage::CreateSize(TSize{16, 4}, 0xFF00FF00));
  TestSurface s(40, 4);
  TOwned<TqmGPCanvas> canvas = MakeOwned<TqmGPCanvas>(s.dc);
  canvas->DrawTile(image.get(), Rect(0, 0, 30, 4), 128);
  EXPECT_EQ(GdiPlusCalls().Textures, 0);
  ASSERT_EQ(GdiPlusCalls().Draws.size(), 2u);
  EXPECT_EQ(GdiPlusCalls().Draws[0].Width, 16);
  EXPECT_EQ(GdiPlusCalls().Draws[1].X, 16);
  EXPECT_EQ(GdiPlusCalls().Draws[1].Width, 14);
  EXPECT_EQ(GdiPlusCalls().DrawSources[1].X, 0);
  EXPECT_EQ(GdiPlusCalls().DrawSources[1].Width, 14);
  // Opaque, one texture fill draws it all.
  GdiPlusCalls().Draws.clear();
  canvas->DrawTile(image.get(), Rect(0, 0, 30, 4), 255);
  canvas.reset();
  EXPECT_EQ(GdiPlusCalls().Textures, 1);
  EXPECT_TRUE(GdiPlusCalls().Draws.empty());
  EXPECT_EQ(s.At(29, 2), RGB(0, 255, 0));
  // The right edge is exclusive: 29 is the last column filled and 30 keeps the white of the
  // surface.
  EXPECT_EQ(s.At(30, 2), RGB(255, 255, 255));
}

// A radius of 50 is asked for on a side of 30. It is limited to 10, and an arc is given by its
// full width, hence 20. There is one arc for each corner.
TEST_F(GPCanvas, RoundedCornersAreAtMostAThirdOfTheSide) {
  TestSurface s(40, 40);
  TOwned<TqmGPCanvas> canvas = MakeOwned<TqmGPCanvas>(s.dc);
  canvas->RoundRect(Rect(0, 0, 30, 30), clBlack, clRed, 50, 4);
  canvas.reset();
  ASSERT_EQ(GdiPlusCalls().ArcWidths.size(), 4u);
  for (REAL w : GdiPlusCalls().ArcWidths) EXPECT_EQ(w, 20);  // twice a third of 30
  EXPECT_EQ(s.At(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(s.At(1, 1), RGB(255, 255, 255));  // cut away by the corner
}

// From 0, at three o'clock, a sweep of 90 fills the upper right quarter. GDI+ itself counts angles
// clockwise, so an angle passed on with its sign unchanged would fill the lower right one, where
// 15, 15 must stay white.
TEST_F(GPCanvas, APieTurnsCounterClockwise) {
  TestSurface s(20, 20);
  TOwned<TqmGPCanvas> canvas = MakeOwned<TqmGPCanvas>(s.dc);
  canvas->Pie(Rect(0, 0, 20, 20), 0, 90, clNone, clRed);
  canvas.reset();
  EXPECT_EQ(s.At(15, 5), RGB(255, 0, 0));
  EXPECT_EQ(s.At(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.At(15, 15), RGB(255, 255, 255));
}

// clNone means that no GDI+ object is created at all, not that a transparent one is. The counters
// tell the two apart, which the pixels could not.
TEST_F(GPCanvas, ANonePenOrBrushIsNotMade) {
  struct Case {
    TColor pen, brush;
    int pens, brushes;
    bool red;
  } cases[] = {{clNone, clRed, 0, 1, true}, {clBlack, clNone, 1, 0, false}, {clNone, clNone, 0, 0, false}};
  for (const Case& c : cases) {
    // The counters run on through the whole test, so each case has to start them at 0.
    GdiPlusCalls().PenCreates = GdiPlusCalls().BrushCreates = 0;
    TestSurface s(12, 12);
    TOwned<TqmGPCanvas> canvas = MakeOwned<TqmGPCanvas>(s.dc);
    canvas->Rectangle(Rect(2, 2, 10, 10), c.pen, c.brush);
    canvas.reset();
    EXPECT_EQ(GdiPlusCalls().PenCreates, c.pens);
    EXPECT_EQ(GdiPlusCalls().BrushCreates, c.brushes);
    EXPECT_EQ(s.At(5, 5) == RGB(255, 0, 0), c.red);
  }
}

// The ellipse call is made to fail after the pen and brush exist. The exception must still reach
// the caller, and both objects must be deleted on the way out.
TEST_F(GPCanvas, AFailingShapeStillDeletesItsPenAndBrush) {
  TestSurface s(12, 12);
  TOwned<TqmGPCanvas> canvas = MakeOwned<TqmGPCanvas>(s.dc);
  GdiPlusCalls().FailEllipse = true;
  EXPECT_THROW(canvas->Ellipse(Rect(0, 0, 10, 10), clBlack, clRed), EqmGdipException);
  EXPECT_EQ(GdiPlusCalls().PenCreates, GdiPlusCalls().PenDeletes);
  EXPECT_EQ(GdiPlusCalls().BrushCreates, GdiPlusCalls().BrushDeletes);
  // Without this the comparisons above would also hold if no pen had been made, as 0 equals 0.
  EXPECT_EQ(GdiPlusCalls().PenCreates, 1);
}

// The handle, the DC, the rectangle and the buffer belong to the current painting. An inner
// BeginPaint replaces them and its EndPaint brings the outer ones back, so calls must be paired
// and nested.
TEST_F(GPCanvas, NestedPaintingsGiveBackAllFourFields) {
  TestSurface outerDC(10, 10), innerDC(10, 10);
  // The paint canvas is shared, not created for this test. A painting left open here would still
  // be open for whoever uses it next, so the counter has to end at 0.
  TqmGPPaintCanvas* canvas = qmGpPaintCanvas();
  canvas->BeginPaint(outerDC.dc, Rect(1, 1, 5, 5));
  GpGraphics* outer = canvas->Handle();
  canvas->BeginPaint(innerDC.dc, Rect(2, 2, 8, 8));
  EXPECT_NE(canvas->Handle(), outer);
  EXPECT_EQ(canvas->DrawDC(), innerDC.dc);
  canvas->EndPaint();
  EXPECT_EQ(canvas->Handle(), outer);
  EXPECT_EQ(canvas->DrawDC(), outerDC.dc);
  EXPECT_EQ(canvas->DrawRect(), Rect(1, 1, 5, 5));
  EXPECT_EQ(canvas->Buffer(), nullptr);
  canvas->EndPaint();
  EXPECT_EQ(canvas->Handle(), nullptr);
  EXPECT_EQ(canvas->Counter(), 0);
  // Both paintings are over, so each graphics that was made must have been deleted.
  EXPECT_EQ(GdiPlusCalls().Graphics, GdiPlusCalls().GraphicsDeletes);
}

// When BeginPaint raises, it has changed nothing: the counter stays at 1 and the outer handle and
// DC are still current. The caller therefore owes no EndPaint for the failed call, and the single
// one below closes the outer painting.
TEST_F(GPCanvas, APaintingThatCannotBeginLeavesTheOuterOne) {
  TestSurface outerDC(10, 10), mirrored(10, 10);
  SetLayout(mirrored.dc, LAYOUT_RTL);  // GDI+ has no graphics for it
  TqmGPPaintCanvas* canvas = qmGpPaintCanvas();
  canvas->BeginPaint(outerDC.dc, Rect(0, 0, 10, 10));
  GpGraphics* outer = canvas->Handle();
  EXPECT_THROW(canvas->BeginPaint(mirrored.dc, Rect(0, 0, 10, 10)), EqmGdipException);
  EXPECT_EQ(canvas->Counter(), 1);
  EXPECT_EQ(canvas->Handle(), outer);
  EXPECT_EQ(canvas->DrawDC(), outerDC.dc);
  canvas->EndPaint();
  EXPECT_EQ(canvas->Counter(), 0);
}

// A printer DC is not drawn on directly: BeginPaint sets up a buffer and EndPaint brings it to the
// page. An ordinary surface needs no buffer.
TEST_F(GPCanvas, APrinterIsPaintedThroughABufferOnePixelLarger) {
  HDC printer = CreatePrinterDC(100, SIZE{200, 200}, POINT{0, 0}, SIZE{200, 200});
  ASSERT_NE(printer, nullptr);
  uint32_t* pagePixels = nullptr;
  HBITMAP page = CreateTopDownDib32(200, 200, &pagePixels);
  // Makes the page white, so that a pixel which the painting did not touch can be recognised.
  std::memset(pagePixels, 0xFF, 200 * 200 * 4);
  HGDIOBJ oldPage = SelectObject(printer, page);
  EXPECT_TRUE(qmGpNeedsDoubleBuffer(printer));
  TestSurface screen(4, 4);
  EXPECT_FALSE(qmGpNeedsDoubleBuffer(screen.dc));
  TqmGPCustomPaintCanvas* canvas = qmGpBeginPaint(printer, Rect(10, 20, 30, 50));
  ASSERT_NE(canvas->Buffer(), nullptr);
  // The rectangle is 20 by 30, from 10 to 30 and from 20 to 50; with one more pixel each way the
  // buffer is 21 by 31.
  EXPECT_EQ(canvas->Buffer()->Width(), 21);
  EXPECT_EQ(canvas->Buffer()->Height(), 31);
  // Callers go on using page coordinates although the buffer starts at 10, 20. The red pixel found
  // at 15, 25 on the page depends on that offset being applied.
  canvas->Rectangle(Rect(10, 20, 30, 50), clNone, clRed);
  // Ends the painting and also sets the caller's variable to null, so the canvas cannot be used by
  // mistake afterwards.
  qmGpEndPaint(canvas);
  EXPECT_EQ(canvas, nullptr);
  EXPECT_EQ(GetPixel(printer, 15, 25), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(printer, 5, 25), RGB(255, 255, 255));
  // GDI does not delete a bitmap properly while it is selected into a DC, so the old one goes back
  // first.
  SelectObject(printer, oldPage);
  DeleteObject(page);
  DeleteDC(printer);
}

TEST_F(GPCanvas, UnderWow64TheAlphaBlendDrawsThroughGdiPlus) {
  qmInitOSVersionFlags(VER_PLATFORM_WIN32_NT, 6, 1, TqmWow64Source::Yes);
  // Puts the global flags back however the test ends; otherwise later tests would run as under
  // Wow64.
  TScopeExit restore([] { qmInitOSVersionFlags(); });
  TOwned<TwkBitmap32> dest(TwkBitmap32::CreateSize(4, 4, TwkBitmap32::TClearing::Clear));
  dest->SetBitmapColors(TRGBColors(16, Quad(0xFFFFFFFF)));
  TOwned<TwkBitmap32> source(TwkBitmap32::CreateSize(4, 4, TwkBitmap32::TClearing::Clear));
  source->SetBitmapColors(TRGBColors(16, Quad(0xFFFF0000)));
  wkAlphaBlendBitmap(dest.get(), source.get(), dest->ClientRect(), source->ClientRect(), false, 128);
  // The counter shows which way was taken: a graphics was made for the blend, and it was deleted
  // again.
  EXPECT_EQ(GdiPlusCalls().Graphics, 1);
  EXPECT_EQ(GdiPlusCalls().GraphicsDeletes, 1);
  TRGBColors after;
  dest->GetBitmapColors(after);
  EXPECT_EQ(after[5].rgbRed, 255);
  // Red at alpha 128 over white leaves 255 - 128 = 127 of the green and blue, while red is 255 in
  // both and does not change. The tolerance allows for rounding.
  EXPECT_NEAR(after[5].rgbGreen, 127, 2);
  EXPECT_NEAR(after[5].rgbBlue, 127, 2);
}

// With the last argument false the alpha given is ignored: 0x10 and 0x00 both become 255, and the
// colours are kept as they are and not scaled.
TEST_F(GPImage, BitsWithoutAlphaAreOpaque) {
  TOwned<TqmGPImage> image(TqmGPImage::CreateFromBits(2, 1, {Quad(0x10FF0000), Quad(0x000000FF)}, false));
  TRGBColors bits = image->GetBitmapBits();
  ASSERT_EQ(bits.size(), 2u);
  EXPECT_EQ(bits[0].rgbReserved, 255);
  EXPECT_EQ(bits[1].rgbReserved, 255);
  EXPECT_EQ(bits[0].rgbRed, 255);
  EXPECT_FALSE(image->IsAlphaUsed());
  // Pixels that are not one a place load nothing rather than be read past.
  TOwned<TqmGPImage> short_(TqmGPImage::CreateFromBits(2, 2, {Quad(0xFF000000)}, false));
  // A 2 by 2 image needs four pixels and one was given.
  EXPECT_TRUE(short_->Empty());
}

// Nothing left to read is not an error: the image is simply empty, with no size and no handle.
// Bytes that are there but cannot be decoded are another matter and raise at first use.
TEST_F(GPImage, AStreamAtItsEndLoadsAnEmptyImage) {
  TOwned<TMemoryStream> s = PngStream(0xFF00FF00);
  s->SetPosition(s->Size());
  TOwned<TqmPNGImage> image = MakeOwned<TqmPNGImage>();
  image->LoadFromStream(s.get());
  EXPECT_TRUE(image->Empty());
  EXPECT_EQ(image->Width(), 0);
  EXPECT_EQ(image->Handle(), nullptr);
}

// Straight red 255 at alpha 0x80 becomes 255 * 128 / 255 = 128 in the bitmap. Code that reads
// these colours must not multiply by the alpha again.
TEST_F(GPImage, APngPixelComesOutPremultiplied) {
  TOwned<TqmPNGImage> image = MakeOwned<TqmPNGImage>();
  TOwned<TMemoryStream> s = PngStream(0x80FF0000);
  image->LoadFromStream(s.get());
  ASSERT_NE(image->ImageData()->FData, nullptr) << "loading only copies the bytes";
  EXPECT_EQ(image->ImageDataFormat(), qmImagePng);
  // The bitmap is a new object that belongs to the caller.
  TOwned<TBitmap> bitmap(image->GetAsBitmap());
  EXPECT_EQ(bitmap->PixelFormat(), pf32bit);
  TRGBColors colors;
  ASSERT_TRUE(qmGetBitmapColors(bitmap.get(), colors, true));
  EXPECT_EQ(colors[0].rgbBlue, 0);
  EXPECT_EQ(colors[0].rgbGreen, 0);
  EXPECT_EQ(colors[0].rgbRed, 128);
  EXPECT_EQ(colors[0].rgbReserved, 128);
  EXPECT_TRUE(image->IsAlphaUsed());
  EXPECT_TRUE(image->Transparent());
}

// Resizing has to decode the picture first. The encoded bytes would then no longer match the
// pixels, so they are dropped and the format becomes a bitmap. On saving, the class decides: the
// smart image writes a BMP, the PNG image encodes a PNG.
TEST_F(GPImage, AResizeBeforeFirstUseMakesABitmapThatSavesByItsKind) {
  struct Case {
    TClass cls;
    uint8_t first, second;
  } cases[] = {{TqmSmartImage::StaticClass(), 'B', 'M'}, {TqmPNGImage::StaticClass(), 0x89, 'P'}};
  for (const Case& c : cases) {
    TOwned<TMemoryStream> png = PngStream(0xFF0000FF, 4, 4);
    TOwned<TqmGPImage> image(TqmGPImage::CreateFromStream(png.get(), c.cls));
    image->Resize(16, 16);
    EXPECT_EQ(image->Width(), 16);
    EXPECT_EQ(image->ImageDataFormat(), qmImageBitmap);
    EXPECT_TRUE(image->ImageData()->Empty()) << "the encoded data is dropped";
    TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
    image->SaveToStream(out.get());
    // Guards the reading of the first two bytes below.
    ASSERT_GT(out->Size(), 2);
    auto* bytes = static_cast<const uint8_t*>(out->Memory());
    EXPECT_EQ(bytes[0], c.first);
    EXPECT_EQ(bytes[1], c.second);
  }
}

// The last four header bytes hold a little-endian size. Of 108 bytes, 8 are header, so 100 is the
// right size and only the rest is loaded. With 99 the size does not fit, the bytes are taken as
// plain data and all 108 stay.
TEST_F(GPImage, AFieldValueLosesItsGraphicHeaderOnlyWhenItsSizeIsRight) {
  struct Case {
    uint8_t sizeByte;
    Int64 loaded;
  } cases[] = {{100, 100}, {99, 108}};
  for (const Case& c : cases) {
    // The filling is no picture, which does no harm as long as the test only asks for the data's
    // size. Asking for the width would decode it and raise.
    TBytes bytes(108, 0x55);
    const uint8_t header[8] = {0x01, 0x00, 0x00, 0x01, c.sizeByte, 0x00, 0x00, 0x00};
    std::memcpy(bytes.data(), header, 8);
    TOwned<TqmGPImage> image = MakeOwned<TqmGPImage>();
    image->LoadFromFieldValue(Variant(bytes));
    ASSERT_NE(image->ImageData()->FData, nullptr);
    EXPECT_EQ(image->ImageData()->FData->Size(), c.loaded);
  }
  TOwned<TqmGPImage> image = MakeOwned<TqmGPImage>();
  // Neither three bytes, fewer than a header has, nor a value that is not binary loads any data,
  // and neither raises.
  image->LoadFromFieldValue(Variant(TBytes{1, 2, 3}));
  EXPECT_TRUE(image->ImageData()->Empty());
  image->LoadFromFieldValue(Variant(42));
  EXPECT_TRUE(image->ImageData()->Empty());
}

// LoadFromStream accepts any bytes, since decoding waits until the image is used. Callers have to
// expect the exception from a harmless looking getter such as Width.
TEST_F(GPImage, UndecodableBytesRaiseAtFirstUseAndCanBeReplaced) {
  TOwned<TMemoryStream> junk = MakeOwned<TMemoryStream>();
  junk->WriteBuffer("not a picture", 13);
  junk->SetPosition(0);
  TOwned<TqmSmartImage> image = MakeOwned<TqmSmartImage>();
  image->LoadFromStream(junk.get());
  try {
    image->Width();
    // Reached only if Width returns instead of raising.
    FAIL();
  } catch (const EqmGdipException& e) {
    EXPECT_EQ(e.Status(), UnknownImageFormat);
  }
  TOwned<TMemoryStream> png = PngStream(0xFF00FF00, 3, 2);
  // The failed decoding must leave nothing behind: a new load on the same object works as on a
  // fresh one.
  image->LoadFromStream(png.get());
  EXPECT_EQ(image->Width(), 3);
  image->Clear();
  EXPECT_TRUE(image->Empty());
}

TEST_F(GPImage, CopiesKeepTheirClassAndPixels) {
  // The stream is a temporary and is gone after this statement, yet the image is decoded later. It
  // works because the image keeps its own copy of the bytes.
  TOwned<TqmGPImage> source(TqmGPImage::CreateFromStream(PngStream(0x80FF0000, 2, 2).get(), TqmPNGImage::StaticClass()));
  TOwned<TqmGPImage> copy(source->Clone());
  EXPECT_EQ(copy->ClassType(), TqmPNGImage::StaticClass());
  EXPECT_TRUE(copy->Compare(source.get()));
  TOwned<TqmGPImage> other(TqmGPImage::CreateSize(TSize{2, 2}, 0xFF000000));
  EXPECT_FALSE(copy->Compare(other.get()));
  TOwned<TqmGPImage> empty1 = MakeOwned<TqmGPImage>(), empty2 = MakeOwned<TqmGPImage>();
  // Two images without content count as equal.
  EXPECT_TRUE(empty1->Compare(empty2.get()));
  // From a handle: no data, so a bitmap copy carries it over.
  TestSurface s(3, 3, RGB(0, 0, 255));
  // GDI+ must not be given a bitmap that is still selected into a DC, so it is taken out for the
  // call and selected again afterwards.
  SelectObject(s.dc, s.old);
  TOwned<TqmGPImage> fromHandle(TqmGPImage::CreateFromHBitmap(s.bmp));
  s.old = SelectObject(s.dc, s.bmp);
  EXPECT_EQ(fromHandle->ImageDataFormat(), qmImageUnknown);
  // An image made from a handle has no encoded data and no known format, so there is nothing to
  // say how it should be written and saving raises.
  EXPECT_THROW(fromHandle->SaveToStream(MakeOwned<TMemoryStream>().get()), EqmException);
  TOwned<TqmPNGImage> png = MakeOwned<TqmPNGImage>();
  png->Assign(fromHandle.get());
  // Index 4 is the middle pixel of the 3 by 3 image: row 1, column 1.
  EXPECT_EQ(png->GetBitmapBits()[4].rgbBlue, 255);
}

TEST_F(GPImage, StretchDrawBlendsAtTheAlphaGiven) {
  TOwned<TqmGPImage> image(TqmGPImage::CreateSize(TSize{4, 4}, 0xFF000000));
  TestSurface s(8, 8);
  image->StretchDraw(s.dc, Rect(0, 0, 8, 8), 128);
  // Black at 128 over white leaves 127. The point lies well inside the enlarged image, away from
  // its edges.
  EXPECT_NEAR(GetRValue(s.At(4, 4)), 127, 2);
  // The shared paint canvas must have no painting open once the image has been drawn.
  EXPECT_EQ(qmGpPaintCanvas()->Counter(), 0);
}

// The single overlay pixel reaches even the far corner, index 3, so it is stretched over the whole
// image. At 255 it hides the red completely; in the second composition, at 0, none of its blue may
// come through.
TEST_F(GPImage, ACompositionDrawsTheOverlayOverTheImage) {
  TOwned<TqmGPImage> base(TqmGPImage::CreateSize(TSize{2, 2}, 0xFFFF0000));
  TOwned<TqmGPImage> overlay(TqmGPImage::CreateSize(TSize{1, 1}, 0xFF0000FF));
  TOwned<TqmGPImage> both(base->MakeComposition(overlay.get(), 255, 128));
  TRGBColors bits = both->GetBitmapBits();
  ASSERT_EQ(bits.size(), 4u);
  EXPECT_EQ(bits[3].rgbBlue, 255);
  EXPECT_EQ(bits[3].rgbRed, 0);
  // Where the overlay half covers nothing, neither colour is made up.
  TOwned<TqmGPImage> clear(TqmGPImage::CreateSize(TSize{2, 2}, 0));
  TOwned<TqmGPImage> faint(clear->MakeComposition(overlay.get(), 0, 255));
  EXPECT_EQ(faint->GetBitmapBits()[0].rgbBlue, 0);
}

TEST(GPImageUnit, RegistersThePngAndAllGraphicsFormats) {
  EXPECT_EQ(TPicture::FindGraphicClass(u"png"), TqmPNGImage::StaticClass());
  EXPECT_NE(TPicture::GraphicFilter(TqmSmartImage::StaticClass()).find(u"All graphics"), String::npos);
  EXPECT_NE(GetClass(u"TqmPNGImage"), nullptr);
}

// Takes the unit down, then the library, and starts the unit without it: it must come up quietly
// and leave its classes unregistered. The second half restores everything, as the tests that
// follow need GDI+.
TEST(GPImageUnit, WithoutGdiPlusRegistersNothing) {
  FinalizeGPImageUnit();
  qmGdiPlusUnload();
  UnregisterModule(u"gdiplus.dll");
  InitializeGPImageUnit();
  // Compared with the class and not with null, so the check holds whether or not another class
  // answers for png.
  EXPECT_NE(TPicture::FindGraphicClass(u"png"), TqmPNGImage::StaticClass());
  EXPECT_EQ(GetClass(u"TqmSmartImage"), nullptr);
  FinalizeGPImageUnit();
  // The module has to be back before the unit starts, because the unit registers its classes only
  // if it finds the library.
  RegisterGdiPlusModule();
  InitializeGPImageUnit();
  EXPECT_EQ(TPicture::FindGraphicClass(u"png"), TqmPNGImage::StaticClass());
}

}  // namespace

namespace {

// A 12 x 12 cell for each of three states side by side: a frame of 4
// pixels around a plain middle, the frame darker with each state.
TOwned<TqmGPImage> ThreeStates() {
  TRGBColors bits(36 * 12);
  for (int state = 0; state < 3; ++state)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool frame = x < 4 || x >= 8 || y < 4 || y >= 8;
        // Gives 200, 130 and 60 for the three states.
        const BYTE edge = static_cast<BYTE>(200 - state * 70);
        // Corners also get green 0x80, which the edges lack, so a corner that was stretched or
        // misplaced can be seen. For the first state a corner is 200, 128, 200 and an edge 200, 0,
        // 200.
        const bool corner = (x < 4 || x >= 8) && (y < 4 || y >= 8);
        // The cells share each row of 36 pixels, so a state starts 12 pixels after the one before
        // it.
        bits[static_cast<size_t>(y) * 36 + state * 12 + x] =
            frame ? Quad(0xFF000000u | (corner ? 0x8000u : 0u) | (static_cast<uint32_t>(edge) << 16) | edge)
                  : Quad(0xFFF0F0F0);
      }
  return TOwned<TqmGPImage>(TqmGPImage::CreateFromBits(36, 12, bits, true));
}

// The nine parts of a cell: corners as they are, edges and middle stretched.
void DrawNineParts(TqmGPCanvas* canvas, TqmGPImage* image, int cell, const TRect& r) {
  const int m = 4, s = 12, x0 = cell * s;
  // The margins keep their 4 pixels at any size and the middle takes the rest. The target must be
  // more than 8 pixels each way, or the middle has no extent left.
  const int xs[4] = {r.Left, r.Left + m, r.Right - m, r.Right}, ys[4] = {r.Top, r.Top + m, r.Bottom - m, r.Bottom};
  // The same cuts in the source, moved to the chosen cell: for cell 1 the columns are 12, 16, 20
  // and 24.
  const int sx[4] = {x0, x0 + m, x0 + s - m, x0 + s}, sy[4] = {0, m, s - m, s};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      canvas->Draw(image, Rect(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect(sx[i], sy[j], sx[i + 1], sy[j + 1]));
}

// Draws one sheet for the eye and checks a few points whose colour is exact. Positions are fixed,
// so moving an element means adjusting the checks at the end too.
TEST(GdiPlusGallery, ShapesGradientsAlphaAndNineParts) {
  TestSurface s(420, 300, RGB(236, 233, 216));
  {
    // The canvas ends with this block, before the checkerboard is written straight into the
    // surface's pixels, so no drawing can arrive late on top of it.
    TOwned<TqmGPCanvas> c = MakeOwned<TqmGPCanvas>(s.dc);
    // Aliased, then anti-aliased: the same row of shapes.
    for (int row = 0; row < 2; ++row) {
      // The first row is without smoothing, which is why the check inside the ellipse can ask for
      // an exact colour there.
      c->SetSmoothingMode(row ? SmoothingModeAntiAlias : SmoothingModeNone);
      const int y = 10 + row * 60;
      c->Ellipse(Rect(10, y, 60, y + 50), clNavy, clSkyBlue, 2);
      c->Pie(Rect(70, y, 120, y + 50), 30, 120, clMaroon, clYellow);
      c->RoundRect(Rect(130, y, 190, y + 50), clGreen, clMoneyGreen, 10, 10, 2);
      c->Polygon({TPoint{200, y + 50}, TPoint{225, y}, TPoint{250, y + 50}}, clPurple, clFuchsia, 1, psSolid, 255,
                 128);
      const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
      for (int i = 0; i < 5; ++i) c->Line(260, y + 5 + i * 10, 330, y + 5 + i * 10, clBlack, 2, styles[i]);
      c->Rectangle(Rect(340, y, 410, y + 50), clRed, clNone, 3);
    }
    // The four gradient modes.
    for (int mode = 0; mode < 4; ++mode)
      qmGpFillRectByGradient(c->Handle(), Rect(10 + mode * 100, 130, 100 + mode * 100, 180),
                             qmMakeGpColor(clRed, 255), qmMakeGpColor(clBlue, 255), mode);
  }
  // An alpha PNG over a checkerboard, opaque and at half.
  for (int y = 190; y < 290; ++y)
    for (int x = 10; x < 230; ++x) s.bits[y * s.w + x] = ((x / 10 + y / 10) % 2) ? 0xFFFFFF : 0xA0A0A0;
  TRGBColors straight(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int dx = x - 32, dy = y - 32;
      // The alpha falls with the square of the distance from the middle: 255 at the centre, 192 at
      // 16 pixels (256 * 255 / 1024 = 63 less) and 0 at 32. The corners would come out negative,
      // and the limit at 0 keeps them from wrapping round to a visible value.
      const BYTE a = static_cast<BYTE>(std::max(0, 255 - (dx * dx + dy * dy) * 255 / 1024));
      // x * 4 is at most 252, so it stays within the blue byte and does not spill into green.
      straight[static_cast<size_t>(y) * 64 + x] = Quad((static_cast<uint32_t>(a) << 24) | 0x00FF4000u | (x * 4));
    }
  TOwned<TqmGPImage> pixels(TqmGPImage::CreateFromBits(64, 64, straight, true));
  TOwned<TMemoryStream> png = MakeOwned<TMemoryStream>();
  {
    // Through PNG bytes, as the image road takes pictures.
    TOwned<TBitmap> b(pixels->GetAsBitmap());
    TBytes bytes = EncodePng(b->Handle(), true);
    png->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    // Back to the start, since the picture loads from the current position.
    png->SetPosition(0);
  }
  TOwned<TqmPNGImage> picture = MakeOwned<TqmPNGImage>();
  picture->LoadFromStream(png.get());
  picture->StretchDraw(s.dc, Rect(20, 200, 100, 280), 255);
  picture->StretchDraw(s.dc, Rect(130, 200, 210, 280), 128);
  // A nine-part element in three states.
  TOwned<TqmGPImage> states = ThreeStates();
  {
    TOwned<TqmGPCanvas> c = MakeOwned<TqmGPCanvas>(s.dc);
    // Keeps the stretched parts in their flat colours; a smoothing mode would blend across the
    // cuts and the exact checks below would not hold.
    c->SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The states are drawn 32 pixels apart and 25 high, so 7 rows of background stay between them.
    // Each middle is stretched from 4 by 4 to 152 by 17.
    for (int state = 0; state < 3; ++state) DrawNineParts(c.get(), states.get(), state, Rect(250, 195 + state * 32, 410, 220 + state * 32));
  }
  EXPECT_EQ(s.At(35, 35), static_cast<COLORREF>(clSkyBlue));  // inside the aliased ellipse
  EXPECT_EQ(s.At(250, 195), RGB(200, 128, 200));  // the first state's corner, as drawn
  EXPECT_EQ(s.At(330, 207), RGB(240, 240, 240));  // its stretched middle
  const std::filesystem::path path = GalleryDir() / "kit_gdiplus.png";
  // The surface is saved after the checks, which do not stop the test, so the picture is written
  // even if a colour is off.
  ASSERT_TRUE(SavePng(s.bmp, UTF8ToString(path.string())));
}

}  // namespace
