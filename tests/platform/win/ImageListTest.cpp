// The image list: adding, masks, drawing styles, overlays, copies and streams.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "GdiTestSurface.h"
#include "TempFolder.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

namespace {

// A 32-bit DDB of w by h filled with one colour, the top-left pixel magenta.
HBITMAP Picture(int w, int h, COLORREF fill, COLORREF corner = RGB(255, 0, 255)) {
  // The finished bitmap belongs to the caller, who must call DeleteObject on it. The default
  // corner colour is the one most tests pass as the mask colour, so a picture made without a
  // corner argument has exactly one transparent pixel, at (0, 0).
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateTopDownDib32(w, h, nullptr, dc);
  HGDIOBJ old = SelectObject(dc, b);
  HBRUSH br = CreateSolidBrush(fill);
  RECT r{0, 0, w, h};
  FillRect(dc, &r, br);
  // The brush was handed to FillRect and never selected into the DC, so it can be deleted straight
  // away.
  DeleteObject(br);
  SetPixel(dc, 0, 0, corner);
  // GDI lets a bitmap be selected into only one DC at a time, so it must be let go here before
  // PixelOf or the image list can select it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// Reads through a DC of its own, so the bitmap must not be selected anywhere else at the time of
// the call.
COLORREF PixelOf(HBITMAP b, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST(ImageListTest, AddMaskedMakesTheMaskAndBlackensTheBitmap) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  ASSERT_NE(il, nullptr);
  HBITMAP pic = Picture(8, 4, RGB(255, 0, 0));  // two images side by side
  // The result is the index of the first image added, not the number added: a bitmap 8 wide gives
  // 8 / 4 = 2 images, at indexes 0 and 1.
  EXPECT_EQ(ImageList_AddMasked(il, pic, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  EXPECT_EQ(PixelOf(pic, 0, 0), RGB(0, 0, 0));      // the caller's bitmap changed
  EXPECT_EQ(PixelOf(pic, 1, 0), RGB(255, 0, 0));
  TestSurface s(8, 4, RGB(0, 255, 0));
  ASSERT_TRUE(ImageList_Draw(il, 0, s.dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(s.At(0, 0), RGB(0, 255, 0));  // masked: the background shows
  EXPECT_EQ(s.At(1, 1), RGB(255, 0, 0));
  // With a background colour the masked pixels take it; ILD_MASK draws the mask.
  ImageList_SetBkColor(il, RGB(0, 0, 255));
  // Drawn at x = 4, beside the first drawing, so the image's masked corner lands on (4, 0).
  ImageList_Draw(il, 0, s.dc, 4, 0, ILD_NORMAL);
  EXPECT_EQ(s.At(4, 0), RGB(0, 0, 255));
  s.Fill(RGB(0, 255, 0));
  ImageList_Draw(il, 0, s.dc, 0, 0, ILD_MASK);
  // In a mask, opaque pixels are 0 and come out black. (1, 1) is an opaque pixel of the image.
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(il, 1, &info));
  // Image 1 starts one image width in: left 1 * 4 = 4, right 4 + 4 = 8.
  EXPECT_EQ(info.rcImage, (RECT{4, 0, 8, 4}));
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_NE(info.hbmMask, nullptr);
  DeleteObject(pic);
  ImageList_Destroy(il);
}

TEST(ImageListTest, Blend50WithAnOverlay) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP red = Picture(4, 4, RGB(255, 0, 0));
  HBITMAP dot = Picture(4, 4, RGB(255, 0, 255), RGB(0, 0, 255));  // only its corner is drawn
  ASSERT_EQ(ImageList_AddMasked(il, red, RGB(255, 0, 255)), 0);
  ASSERT_EQ(ImageList_AddMasked(il, dot, RGB(255, 0, 255)), 1);
  // The overlay's only pixel is at (0, 0): the mask colour came from its corner.
  ASSERT_TRUE(ImageList_SetOverlayImage(il, 1, 1));
  TestSurface s(4, 4);
  // INDEXTOOVERLAYMASK takes the overlay number given to SetOverlayImage, not the index of an
  // image. Here both happen to be 1.
  ASSERT_TRUE(ImageList_Draw(il, 0, s.dc, 0, 0, ILD_BLEND50 | INDEXTOOVERLAYMASK(1)));
  // Half red, half the highlight colour.
  COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  COLORREF c = s.At(2, 2);
  // Integer halves may round either way, hence the tolerance of 1 in the blend checks.
  EXPECT_NEAR(GetRValue(c), (255 + GetRValue(hl)) / 2, 1);
  EXPECT_NEAR(GetGValue(c), GetGValue(hl) / 2, 1);
  EXPECT_NEAR(GetBValue(c), GetBValue(hl) / 2, 1);
  // The overlay's one pixel lands on the image's transparent corner, unblended.
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
  // The rest of the overlay is masked, so a pixel next to the corner must equal the plain blended
  // colour read at (2, 2).
  EXPECT_EQ(s.At(1, 0), c);
  s.Fill(RGB(255, 255, 255));
  ImageList_Draw(il, 0, s.dc, 0, 0, ILD_BLEND25);
  // BLEND25 keeps three quarters of the image and takes one quarter of the highlight colour.
  EXPECT_NEAR(GetRValue(s.At(2, 2)), (255 * 3 + GetRValue(hl)) / 4, 1);
  // Without a blend colour the image is blended with what lies under it.
  s.Fill(RGB(0, 0, 200));
  ASSERT_TRUE(ImageList_DrawEx(il, 0, s.dc, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_BLEND50));
  c = s.At(2, 2);
  // Red 255 over (0, 0, 200) at one half gives 255 / 2 = 127 red and 200 / 2 = 100 blue.
  EXPECT_NEAR(GetRValue(c), 127, 1);
  EXPECT_EQ(GetGValue(c), 0);
  EXPECT_NEAR(GetBValue(c), 100, 1);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 200));  // the transparent corner stays
  DeleteObject(red);
  DeleteObject(dot);
  ImageList_Destroy(il);
}

TEST(ImageListTest, AlphaImagesBlendAndTheDisabledStateIsGrey) {
  // The list has no mask, so the alpha channel alone decides what shows through.
  HIMAGELIST il = ImageList_Create(2, 1, ILC_COLOR32, 1, 1);
  TestSurface src(2, 1);
  // Straight means that the colour is not scaled by its alpha; premultiplied, the same pixel would
  // be 0x80800000.
  src.bits[0] = 0x80FF0000;  // red at half alpha, straight
  src.bits[1] = 0xFF00FF00;  // opaque green
  ASSERT_EQ(ImageList_Add(il, src.bmp, nullptr), 0);
  TestSurface s(2, 1);
  ImageList_Draw(il, 0, s.dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(GetRValue(s.At(0, 0)), 255);
  // The new surface is white. Alpha 0x80 is 128 of 255, so 255 - 128 = 127 of the white's green
  // remains, while red is 255 from both sides.
  EXPECT_NEAR(GetGValue(s.At(0, 0)), 127, 2);
  EXPECT_EQ(s.At(1, 0), RGB(0, 255, 0));
  s.Fill(RGB(255, 255, 255));
  // Only five fields are set below; the others, position and size among them, keep the values the
  // structure starts with.
  IMAGELISTDRAWPARAMS p;
  p.himl = il;
  p.i = 0;
  p.hdcDst = s.dc;
  p.fStyle = ILD_NORMAL;
  p.fState = ILS_SATURATE;
  ASSERT_TRUE(ImageList_DrawIndirect(&p));
  // The opaque pixel is read, so the white background has no part in the colour. The checks ask
  // for equal channels, not for a particular shade of grey.
  COLORREF g = s.At(1, 0);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
  ImageList_Destroy(il);
}

TEST(ImageListTest, CountsSizesRemovalCopiesAndIcons) {
  HIMAGELIST il = ImageList_Create(3, 3, ILC_COLOR32 | ILC_MASK, 4, 4);
  // Corner and fill are the same colour, so each picture is uniform and its red value, 10 or 20,
  // tells which image was drawn.
  HBITMAP a = Picture(3, 3, RGB(10, 0, 0), RGB(10, 0, 0));
  HBITMAP b = Picture(3, 3, RGB(20, 0, 0), RGB(20, 0, 0));
  ImageList_Add(il, a, nullptr);
  ImageList_Add(il, b, nullptr);
  ASSERT_TRUE(ImageList_Copy(il, 0, il, 1, ILCF_SWAP));
  TestSurface s(3, 3);
  ImageList_Draw(il, 0, s.dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(s.At(1, 1), RGB(20, 0, 0));
  // Duplicated before the list is resized and emptied: the copy keeps its own two images whatever
  // happens to the original.
  HIMAGELIST other = ImageList_Duplicate(il);
  EXPECT_EQ(ImageList_GetImageCount(other), 2);
  EXPECT_FALSE(ImageList_Copy(other, 0, il, 1, ILCF_MOVE));  // copies stay within one list
  ASSERT_TRUE(ImageList_SetImageCount(il, 5));
  EXPECT_EQ(ImageList_GetImageCount(il), 5);
  ASSERT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 4);
  // Four images are left, so index 9 is out of range and nothing is removed; -1, by contrast, is
  // the request to remove them all.
  EXPECT_FALSE(ImageList_Remove(il, 9));
  ASSERT_TRUE(ImageList_Remove(il, -1));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(other, &cx, &cy);
  EXPECT_EQ(cx, 3);
  // Changing the size drops the images, as the count of 0 below shows, so a list must be filled
  // again afterwards.
  ASSERT_TRUE(ImageList_SetIconSize(other, 5, 6));
  ImageList_GetIconSize(other, &cx, &cy);
  EXPECT_EQ(cy, 6);
  EXPECT_EQ(ImageList_GetImageCount(other), 0);
  // An icon out and back in.
  ImageList_Add(il, a, nullptr);
  HICON icon = ImageList_GetIcon(il, 0, ILD_NORMAL);
  ASSERT_NE(icon, nullptr);
  // The emptied list numbers from 0 again: the picture took index 0, so the icon gets 1.
  EXPECT_EQ(ImageList_AddIcon(il, icon), 1);
  s.Fill(RGB(255, 255, 255));
  // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, 3 x 3, so (2, 2) is its
  // last pixel.
  ASSERT_TRUE(DrawIconEx(s.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(s.At(2, 2), RGB(10, 0, 0));
  s.Fill(RGB(255, 255, 255));
  ImageList_Draw(il, 1, s.dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(s.At(2, 2), RGB(10, 0, 0));
  DestroyIcon(icon);
  // Merging lays the second image over the first.
  HIMAGELIST merged = ImageList_Merge(il, 0, il, 1, 1, 1);
  ASSERT_NE(merged, nullptr);
  ImageList_GetIconSize(merged, &cx, &cy);
  // The second 3 x 3 image is shifted by (1, 1), so the merged image must reach 1 + 3 = 4 each
  // way.
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);
  ImageList_Destroy(merged);
  DeleteObject(a);
  DeleteObject(b);
  ImageList_Destroy(il);
  ImageList_Destroy(other);
}

TEST(ImageListTest, StreamsRoundTripAndTruncatedDataIsRefused) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  HBITMAP pic = Picture(8, 4, RGB(0, 0, 200));
  // CLR_DEFAULT takes the mask colour from the bitmap's top-left pixel. Only image 0 holds that
  // pixel, so image 1 is solid blue.
  ImageList_AddMasked(il, pic, CLR_DEFAULT);
  // Image 1 becomes overlay 2. It covers image 0's transparent corner, so if the stream lost the
  // overlay, the comparison below would differ at (0, 0).
  ImageList_SetOverlayImage(il, 1, 2);
  TBytesStream out;
  ASSERT_TRUE(ImageList_Write(il, &out));
  TBytes bytes = out.Bytes();
  // Trimmed to the stream's size, so that the cut at bytes.size() - 1 below really takes away the
  // last byte written.
  bytes.resize(static_cast<size_t>(out.Size()));
  TBytesStream in(bytes);
  HIMAGELIST back = ImageList_Read(&in);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(back), 2);
  TestSurface s1(4, 4), s2(4, 4);
  ImageList_Draw(il, 0, s1.dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2));
  ImageList_Draw(back, 0, s2.dc, 0, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s1.At(x, y), s2.At(x, y));
  // The cuts run from an empty stream to one that lacks just its last byte; each must give no list
  // rather than a partly filled one.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{40}, bytes.size() - 1}) {
    TBytesStream part(TBytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut)));
    EXPECT_EQ(ImageList_Read(&part), nullptr) << cut;
  }
  TBytes huge = bytes;
  huge[28] = 0xFF, huge[29] = 0xFF, huge[30] = 0xFF;  // an absurd image count
  TBytesStream h(huge);
  EXPECT_EQ(ImageList_Read(&h), nullptr);
  DeleteObject(pic);
  ImageList_Destroy(il);
  ImageList_Destroy(back);
}

TEST(ImageListTest, BadHandlesAndSizesFail) {
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
  EXPECT_EQ(ImageList_Create(16, -1, ILC_COLOR32, 1, 1), nullptr);
  HIMAGELIST il = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
  ImageList_Destroy(il);
  TestSurface s(2, 2);
  // The handle is used on purpose after its list is gone. Each call must recognise that and return
  // its own failure value: FALSE, 0 or -1.
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  EXPECT_EQ(ImageList_Add(il, s.bmp, nullptr), -1);
  EXPECT_FALSE(ImageList_Draw(il, 0, s.dc, 0, 0, ILD_NORMAL));
  HIMAGELIST ok = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
  // A DC handle is not a bitmap. The refusal must also leave the list empty, which the draw on the
  // next line relies on.
  EXPECT_EQ(ImageList_Add(ok, reinterpret_cast<HBITMAP>(s.dc), nullptr), -1);
  EXPECT_FALSE(ImageList_Draw(ok, 0, s.dc, 0, 0, ILD_NORMAL));  // no image 0 yet
  EXPECT_EQ(ImageList_Read(nullptr), nullptr);
  ImageList_Destroy(ok);
}

TEST(ImageListTest, DrawIndirectReadsOnlyTheStructureItIsGiven) {
  // A caller built for the older structure, which ends before fState, hands
  // over only that much memory; the state fields take their defaults.
  HIMAGELIST il = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
  HBITMAP blue = Picture(2, 2, RGB(0, 0, 255), RGB(0, 0, 255));
  ASSERT_EQ(ImageList_Add(il, blue, nullptr), 0);
  TestSurface s(3, 3);
  IMAGELISTDRAWPARAMS full;
  // The size of the older structure is exactly the offset of the first field it lacks.
  full.cbSize = offsetof(IMAGELISTDRAWPARAMS, fState);
  full.himl = il;
  full.hdcDst = s.dc;
  // A 2 x 2 image at (1, 1) covers (1, 1) to (2, 2) of the 3 x 3 surface, so (0, 0) must keep its
  // white.
  full.x = full.y = 1;
  // The buffer holds exactly cbSize bytes, so reading fState or anything after it would run off
  // the end of the allocation.
  std::vector<uint8_t> older(full.cbSize);
  std::memcpy(older.data(), &full, older.size());
  EXPECT_TRUE(ImageList_DrawIndirect(reinterpret_cast<IMAGELISTDRAWPARAMS*>(older.data())));
  EXPECT_EQ(s.At(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  full.cbSize = offsetof(IMAGELISTDRAWPARAMS, fState) - 1;  // shorter still: refused
  // The full structure is passed this time, so the refusal comes from cbSize alone.
  EXPECT_FALSE(ImageList_DrawIndirect(&full));
  DeleteObject(blue);
  ImageList_Destroy(il);
}

TEST(ImageListTest, PreserveAlphaPartialDrawsAndReplace) {
  HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP green = Picture(4, 4, RGB(0, 255, 0), RGB(0, 255, 0));
  ImageList_Add(il, green, nullptr);
  TestSurface s(4, 4);
  // Gives all 4 * 4 = 16 pixels an alpha that differs from the opaque 0xFF, so an overwritten
  // alpha would show.
  for (int i = 0; i < 16; ++i) s.bits[i] |= 0x7F000000;
  ImageList_Draw(il, 0, s.dc, 0, 0, ILD_NORMAL | ILD_PRESERVEALPHA);
  EXPECT_EQ(s.Raw(1, 1), 0x7F00FF00u);  // colour drawn, the destination's alpha kept
  // DrawEx draws only the given width and height.
  s.Fill(RGB(255, 255, 255));
  HBITMAP red = Picture(4, 4, RGB(255, 0, 0), RGB(255, 0, 0));
  ASSERT_TRUE(ImageList_Replace(il, 0, red, nullptr));
  // Width 2 and height 3 cover columns 0 to 1 and rows 0 to 2: (1, 2) is the last pixel drawn, and
  // (2, 2) and (1, 3) lie just outside.
  ImageList_DrawEx(il, 0, s.dc, 0, 0, 2, 3, CLR_NONE, CLR_NONE, ILD_NORMAL);
  EXPECT_EQ(s.At(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(s.At(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(s.At(1, 3), RGB(255, 255, 255));
  // The list holds one image, and Replace does not add: an index past the end fails.
  EXPECT_FALSE(ImageList_Replace(il, 3, red, nullptr));
  DeleteObject(green);
  DeleteObject(red);
  ImageList_Destroy(il);
}

TEST(ImageList, LoadImageCutsABitmapResourceOrFileIntoImages) {
  // A resource strip of 400 x 16 in images 16 wide, unmasked.
  HIMAGELIST strip = ImageList_LoadImage(reinterpret_cast<HINSTANCE>(1), u"LT_FLAT", 16, 4, CLR_NONE, IMAGE_BITMAP,
                                         LR_CREATEDIBSECTION);
  ASSERT_NE(strip, nullptr);
  // 400 / 16 = 25 images.
  EXPECT_EQ(ImageList_GetImageCount(strip), 25);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(strip, 0, &info));
  EXPECT_EQ(info.hbmMask, nullptr);
  ImageList_Destroy(strip);

  // A file of 32 x 8 with width 0: square images as high as the bitmap,
  // masked by the top-left pixel's colour.
  TTempFolder dir;
  HBITMAP picture = Picture(32, 8, RGB(0, 0, 255));
  TBytes bmp = WriteBmp(picture);
  DeleteObject(picture);
  // The length is passed explicitly because bitmap data contains zero bytes, which would end a
  // plain C string early.
  const String file = dir.Write("strip.bmp", std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size()));
  HIMAGELIST loaded = ImageList_LoadImage(nullptr, file.c_str(), 0, 4, CLR_DEFAULT, IMAGE_BITMAP, LR_LOADFROMFILE);
  ASSERT_NE(loaded, nullptr);
  // With the width taken from the height of 8, the strip gives 32 / 8 = 4 images.
  EXPECT_EQ(ImageList_GetImageCount(loaded), 4);
  TestSurface s(8, 8);
  s.Fill(RGB(255, 255, 255));
  ImageList_Draw(loaded, 0, s.dc, 0, 0, ILD_TRANSPARENT);
  // The picture's default corner is the masked pixel, so the white surface shows through there.
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 255));
  ImageList_Destroy(loaded);

  // Nothing to load: no list.
  const String notABitmap = dir.Write("text.bmp", "not a bitmap");
  EXPECT_EQ(ImageList_LoadImage(nullptr, notABitmap.c_str(), 8, 4, CLR_NONE, IMAGE_BITMAP, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(
      ImageList_LoadImage(nullptr, dir.Name("missing.bmp").c_str(), 8, 4, CLR_NONE, IMAGE_BITMAP, LR_LOADFROMFILE),
      nullptr);
  EXPECT_EQ(ImageList_LoadImage(reinterpret_cast<HINSTANCE>(1), u"NO_SUCH_BITMAP", 16, 4, CLR_NONE, IMAGE_BITMAP, 0),
            nullptr);
  // The same resource loaded above as a bitmap; here it is the image type that makes the call
  // fail, not the name.
  EXPECT_EQ(ImageList_LoadImage(reinterpret_cast<HINSTANCE>(1), u"LT_FLAT", 16, 4, CLR_NONE, IMAGE_ICON, 0), nullptr);
}

}  // namespace
