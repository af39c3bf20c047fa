// Bitmaps: made from pixels, GDI bitmaps and encoded bytes, drawn with a
// constant alpha, handed out as GDI bitmaps and encoded again; start-up,
// the encoder list and the module's names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win/Modules.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"
#include "tests/platform/win/GdiTestSurface.h"

namespace {

// The status is handed out only when asked for, and image starts as null, so a failed load that
// stores nothing comes back as an empty ImagePtr. On success the ImagePtr owns the image.
ImagePtr Load(const std::vector<uint8_t>& bytes, Status* status = nullptr) {
  Ref<IStream> s = StreamOver(bytes);
  GpImage* image = nullptr;
  Status st = GdipLoadImageFromStream(s.Get(), &image);
  if (status) *status = st;
  return ImagePtr(image);
}

// The pixels of a GDI bitmap, top-down.
std::vector<uint32_t> DibPixels(HBITMAP h) {
  DIBSECTION ds;
  GetObjectW(h, sizeof ds, &ds);
  std::vector<uint32_t> out(static_cast<size_t>(ds.dsBm.bmWidth) * ds.dsBm.bmHeight);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = ds.dsBm.bmWidth;
  // A negative height asks GetDIBits for rows from the top down, whichever way the bitmap is
  // stored, so pixel (x, y) is at index y * width + x.
  bi.bmiHeader.biHeight = -ds.dsBm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, h, 0, static_cast<UINT>(ds.dsBm.bmHeight), out.data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  return out;
}

// Goes through a temporary GDI bitmap. With the default background of 0 the premultiplied pixels
// keep their alpha; an opaque background is composed under them. A failed conversion gives an
// empty vector.
std::vector<uint32_t> PixelsOf(GpImage* image, ARGB background = 0) {
  HBITMAP h = nullptr;
  if (GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(image), &h, background) != Ok) return {};
  std::vector<uint32_t> px = DibPixels(h);
  DeleteObject(h);
  return px;
}

TEST(GdiPlusImages, APngIsDecodedIntoPremultipliedPixels) {
  Status st;
  ImagePtr image = Load(PngOf({0x80FF0000, 0xFF00FF00}), &st);
  ASSERT_EQ(st, Ok);
  REAL w = 0, h = 0;
  GdipGetImageDimension(image.get(), &w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  GUID format;
  GdipGetImageRawFormat(image.get(), &format);
  EXPECT_EQ(format, ImageFormatPNG);
  // Half-transparent red is stored with 255 * 128 / 255 = 128 in its red channel. Over white,
  // below, the background adds its remaining 127 to each channel: red 128 + 127 = 255, green and
  // blue 127 = 0x7F.
  EXPECT_EQ(PixelsOf(image.get()), (std::vector<uint32_t>{0x80800000, 0xFF00FF00}));
  // Composed over an opaque background: the usual blend.
  EXPECT_EQ(PixelsOf(image.get(), 0xFFFFFFFF)[0], 0xFFFF7F7Fu);
}

// A premultiplied pixel passes as it is, a straight one has its channels scaled by its alpha, and
// one without alpha becomes opaque whatever its top byte says. The stride of 4 is one pixel a row,
// so the second value checks the step to the next row.
TEST(GdiPlusImages, ScanZeroFormatsBecomePremultipliedPixels) {
  struct Case {
    PixelFormat format;
    uint32_t in, out;
  } cases[] = {{PixelFormat32bppPARGB, 0x80400000, 0x80400000},
               {PixelFormat32bppARGB, 0x80FF0000, 0x80800000},
               {PixelFormat32bppRGB, 0x00123456, 0xFF123456}};
  for (const Case& c : cases) {
    uint32_t px[2] = {c.in, c.in};
    GpBitmap* bmp = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(1, 2, 4, c.format, reinterpret_cast<BYTE*>(px), &bmp), Ok);
    ImagePtr image(bmp);
    EXPECT_EQ(PixelsOf(bmp), (std::vector<uint32_t>{c.out, c.out})) << c.format;
  }
  GpBitmap* bmp = nullptr;
  // A side of 0 is an invalid argument, while 20000 x 20000 is well formed but needs 1.6 GB at 4
  // bytes a pixel, so the two get different statuses.
  EXPECT_EQ(GdipCreateBitmapFromScan0(0, 2, 0, PixelFormat32bppPARGB, nullptr, &bmp), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromScan0(20000, 20000, 0, PixelFormat32bppPARGB, nullptr, &bmp), OutOfMemory);
}

TEST(GdiPlusImages, UndecodableBytesAnswerAStatusAndNoImage) {
  std::vector<uint8_t> hugePng = PngOf({0xFF000000});
  // The header's width and height, big-endian, raised to 20000 x 20000.
  for (int at : {16, 20}) {
    // A PNG opens with 8 bytes of signature and 8 of chunk length and name, so the width lies at
    // 16 and the height at 20; 0x4E20 is 20000. The chunk's checksum is not recomputed, so the
    // size has to be refused before a checksum failure could answer UnknownImageFormat.
    hugePng[at] = 0;
    hugePng[at + 1] = 0;
    hugePng[at + 2] = 0x4E;
    hugePng[at + 3] = 0x20;
  }
  std::vector<uint8_t> widestPng = hugePng;  // each side 2^32 - 1: no product of them fits
  for (int at = 16; at < 24; ++at) widestPng[at] = 0xFF;
  std::vector<uint8_t> damagedPng = PngOf({0xFF000000, 0xFF00FF00});
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the last 8 bytes of the
  // chunk before it.
  damagedPng.resize(damagedPng.size() - 20);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Status status;
  } cases[] = {{"nothing", {}, UnknownImageFormat},
               {"text", {'h', 'e', 'l', 'l', 'o'}, UnknownImageFormat},
               {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, UnknownImageFormat},
               {"a TIFF", {'I', 'I', 42, 0, 8, 0, 0, 0}, UnknownImageFormat},
               {"a cut PNG", damagedPng, UnknownImageFormat},
               {"a PNG of 1.6 GB", hugePng, OutOfMemory},
               {"a PNG of sides 2^32 - 1", widestPng, OutOfMemory},
               {"a cut JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}, UnknownImageFormat}};
  for (const Case& c : cases) {
    Status st = Ok;
    ImagePtr image = Load(c.bytes, &st);
    EXPECT_EQ(st, c.status) << c.what;
    EXPECT_EQ(image, nullptr) << c.what;
  }
}

TEST(GdiPlusImages, SavedImagesLoadAgainWithTheirFormatAndPixels) {
  uint32_t px[2] = {0x80800000, 0xFF0000FF};
  GpBitmap* bmp = nullptr;
  GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(px), &bmp);
  ImagePtr image(bmp);
  struct Case {
    const CLSID* encoder;
    const GUID* format;
    uint32_t first;  // a BMP picture reads back opaque
  } cases[] = {{&EncoderClsidPNG, &ImageFormatPNG, 0x80800000}, {&EncoderClsidBMP, &ImageFormatBMP, 0xFFFF0000}};
  for (const Case& c : cases) {
    Ref<IStream> out = StreamOver({});
    ASSERT_EQ(GdipSaveImageToStream(bmp, out.Get(), c.encoder, nullptr), Ok);
    ImagePtr again = Load(StreamBytes(out.Get()));
    ASSERT_TRUE(again);
    GUID format;
    GdipGetImageRawFormat(again.get(), &format);
    EXPECT_EQ(format, *c.format);
    // BMP loses the alpha but not the colour: the premultiplied red is divided back, 128 * 255 /
    // 128 = 255, and reads as 0xFFFF0000.
    std::vector<uint32_t> got = PixelsOf(again.get());
    EXPECT_EQ(got, (std::vector<uint32_t>{c.first, 0xFF0000FF}));
  }
  // JPEG keeps the colours near enough, and no alpha.
  std::vector<uint32_t> blue(64, 0xFF0000FF);
  GpBitmap* opaque = nullptr;
  GdipCreateBitmapFromScan0(8, 8, 32, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(blue.data()), &opaque);
  ImagePtr opaqueImage(opaque);
  Ref<IStream> jpeg = StreamOver({});
  ASSERT_EQ(GdipSaveImageToStream(opaque, jpeg.Get(), &EncoderClsidJPEG, nullptr), Ok);
  ImagePtr again = Load(StreamBytes(jpeg.Get()));
  ASSERT_TRUE(again);
  GUID format;
  GdipGetImageRawFormat(again.get(), &format);
  EXPECT_EQ(format, ImageFormatJPEG);
  uint32_t px0 = PixelsOf(again.get())[0];
  EXPECT_EQ(px0 >> 24, 0xFFu);
  EXPECT_GT(px0 & 0xFF, 240u);
  EXPECT_LT((px0 >> 16) & 0xFF, 16u);
  Ref<IStream> out = StreamOver({});
  EXPECT_EQ(GdipSaveImageToStream(bmp, out.Get(), &EncoderClsidGIF, nullptr), NotImplemented);
  EXPECT_EQ(GdipSaveImageToStream(bmp, out.Get(), &EncoderClsidTIFF, nullptr), NotImplemented);
}

TEST(GdiPlusImages, AGdiBitmapIsTakenOpaque) {
  TestSurface s(2, 1, RGB(10, 20, 30));
  s.bits[1] = 0x00FF0000;  // alpha 0, as GDI leaves it
  // A bitmap should not be selected into a DC while GDI+ reads it, so it is taken out first and
  // selected again afterwards.
  SelectObject(s.dc, s.old);
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(s.bmp, nullptr, &bmp), Ok);
  s.old = SelectObject(s.dc, s.bmp);
  ImagePtr image(bmp);
  // RGB(10, 20, 30) is 0x0A141E in a pixel's order, and the second pixel gets alpha 0xFF although
  // it was stored with 0.
  EXPECT_EQ(PixelsOf(bmp), (std::vector<uint32_t>{0xFF0A141E, 0xFFFF0000}));
  GUID format;
  GdipGetImageRawFormat(bmp, &format);
  EXPECT_EQ(format, ImageFormatMemoryBMP);
}

TEST(GdiPlusImages, DrawingScalesTheSourceAndItsAlpha) {
  uint32_t px[2] = {0xFFFF0000, 0xFF0000FF};
  GpBitmap* bmp = nullptr;
  GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(px), &bmp);
  ImagePtr image(bmp);
  TestSurface s(4, 2);
  GraphicsPtr g = GraphicsOn(s.dc);
  GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor);
  // Two source pixels over four columns give red to columns 0 and 1 and blue to 2 and 3; nearest
  // neighbour keeps them from mixing at the seam.
  ASSERT_EQ(GdipDrawImageRectRectI(g.get(), bmp, 0, 0, 4, 1, 0, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr), Ok);
  GpImageAttributes* attributes = nullptr;
  GdipCreateImageAttributes(&attributes);
  ColorMatrix m;
  for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
  // This entry scales alpha, so the blue source pixel drawn below covers the white by half: blue
  // stays 255 and red becomes about 128.
  m.m[3][3] = 0.5f;
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &m, nullptr,
                                              ColorMatrixFlagsDefault),
            Ok);
  ASSERT_EQ(GdipDrawImageRectRectI(g.get(), bmp, 0, 1, 4, 1, 1, 0, 1, 1, UnitPixel, attributes, nullptr, nullptr),
            Ok);
  m.m[0][1] = 1;  // a recolouring, which nothing asks for
  EXPECT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &m, nullptr,
                                              ColorMatrixFlagsDefault),
            NotImplemented);
  GdipDisposeImageAttributes(attributes);
  g.reset();
  EXPECT_EQ(s.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(s.At(2, 0), RGB(0, 0, 255));
  COLORREF half = s.At(0, 1);
  EXPECT_NEAR(GetBValue(half), 255, 1);
  EXPECT_NEAR(GetRValue(half), 128, 2);
}

TEST(GdiPlusImages, AnImagesGraphicsAndDcDrawIntoItsPixels) {
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 3, 0, PixelFormat32bppPARGB, nullptr, &bmp), Ok);
  ImagePtr image(bmp);
  GpGraphics* raw = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(bmp, &raw), Ok);
  GraphicsPtr g(raw);
  BrushPtr red = Solid(0xFFFF0000);
  GdipFillRectangleI(g.get(), red.get(), 0, 0, 1, 1);
  // The refused call leaves the bitmap alive, still owned by image. Being declared after image, g
  // is destroyed before it even when an assertion leaves the test early.
  EXPECT_EQ(GdipDisposeImage(bmp), ObjectBusy);  // its graphics still draws on it
  HDC dc = nullptr;
  ASSERT_EQ(GdipGetDC(g.get(), &dc), Ok);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  SetPixel(dc, 2, 2, RGB(0, 255, 0));
  GdipReleaseDC(g.get(), dc);
  g.reset();
  std::vector<uint32_t> px = PixelsOf(bmp);
  EXPECT_EQ(px[0], 0xFFFF0000u);
  // In rows of 3, index 8 is pixel (2, 2) and index 4 the middle one. Alpha is masked off for the
  // pixel that GDI set; the middle one was not drawn on and is still transparent.
  EXPECT_EQ(px[8] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(px[4], 0u);
}

TEST(GdiPlusImages, TheEncoderListHasTheFiveBuiltInEncoders) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  ASSERT_EQ(count, 5u);
  std::vector<uint8_t> buffer(size);
  auto* list = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  // The size is in bytes for the whole list, so a buffer one byte short is refused.
  EXPECT_EQ(GdipGetImageEncoders(count, size - 1, list), InvalidParameter);
  ASSERT_EQ(GdipGetImageEncoders(count, size, list), Ok);
  std::u16string mimes;
  for (UINT i = 0; i < count; ++i) mimes += std::u16string(list[i].MimeType) + u" ";
  EXPECT_EQ(mimes, u"image/bmp image/jpeg image/gif image/tiff image/png ");
  EXPECT_EQ(list[4].Clsid, EncoderClsidPNG);
  EXPECT_EQ(list[4].FormatID, ImageFormatPNG);
}

TEST(GdiPlusImages, StartUpTakesVersionOneAndHandsOutTheHooks) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input;
  input.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  input.GdiplusVersion = 1;
  input.SuppressBackgroundThread = TRUE;
  // Without the background thread the caller has to run the hooks itself, so a null output, which
  // could not hand them over, is refused.
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), InvalidParameter);
  GdiplusStartupOutput output;
  int before = GdiPlusStartupCount();
  ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
  ULONG_PTR hookToken = 0;
  ASSERT_NE(output.NotificationHook, nullptr);
  EXPECT_EQ(output.NotificationHook(&hookToken), Ok);
  output.NotificationUnhook(hookToken);
  GdiplusShutdown(token);
  EXPECT_EQ(GdiPlusStartupCount(), before);
}

TEST(GdiPlusImages, TheModuleExportsEveryNameAndTheUnusedOnesSayNotImplemented) {
  HMODULE m = LoadLibrary(u"gdiplus.dll");
  ASSERT_NE(m, nullptr);
  std::ifstream names(QM_SOURCE_DIR "/platform/gdiplus/Units.cpp");
  std::string text((std::istreambuf_iterator<char>(names)), std::istreambuf_iterator<char>());
  int found = 0;
  for (size_t at = text.find("{\"Gdi"); at != std::string::npos; at = text.find("{\"Gdi", at + 1)) {
    // Skips the brace and the quote that the search matched and takes the name up to the next
    // quote: with a match at 0 and the closing quote at 11, the name is the 9 characters from 2 to
    // 10.
    std::string name = text.substr(at + 2, text.find('"', at + 2) - at - 2);
    EXPECT_NE(GetProcAddress(m, name.c_str()), nullptr) << name;
    ++found;
  }
  // A source file that could not be opened gives an empty text and a count of 0, so this check
  // keeps the loop from passing without having looked at a name. The number has to change with the
  // table.
  EXPECT_EQ(found, 115);
  auto clip = ProcAs<decltype(&GdipSetClipRectI)>(GetProcAddress(m, "GdipSetClipRectI"));
  EXPECT_EQ(clip(nullptr, 0, 0, 1, 1, CombineModeReplace), NotImplemented);
  FreeLibrary(m);
}

}  // namespace
