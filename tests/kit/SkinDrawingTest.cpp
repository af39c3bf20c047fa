// Drawing skins, judged by the pixels: which cell of a strip texture is
// drawn, where a cell that is not resized lands, when an alternate drawing
// stands in for the image, the placeholder element and the cache.
#include <gtest/gtest.h>

#include "kit/core/LookAndFeels.h"
#include "kit/skins/Skins.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"

using namespace kit;

namespace {

// A 32-bit memory DC of the given size, painted black.
class TTarget {
 public:
  TTarget(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down, so y 0 is the first row.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    FDC = CreateCompatibleDC(nullptr);
    FOld = SelectObject(FDC, FBitmap);
    const RECT all = {0, 0, width, height};
    // Black marks the places where nothing was drawn. The cases tell background from texture by
    // it.
    FillRect(FDC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ~TTarget() {
    // The bitmap has to be deselected before it can be deleted.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
  }
  HDC DC() const { return FDC; }
  // Keeps the 24 colour bits. Stay inside the target: the CLR_INVALID of a point outside it would
  // read as white.
  COLORREF At(int x, int y) const { return GetPixel(FDC, x, y) & 0xFFFFFF; }

 private:
  HBITMAP FBitmap;
  HDC FDC;
  HGDIOBJ FOld;
};

// Opaque pixels whose blue is the column and red the row.
void SetTexture(TqmSkinImage* image, int width, int height) {
  // The values are stored as bytes, so a column or row can be told apart up to 255. The pixel at
  // column 25 and row 5 reads back as RGB(5, 0, 25).
  TRGBColors bits(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bits[y * width + x] = RGBQUAD{static_cast<BYTE>(x), 0, static_cast<BYTE>(y), 255};
  // The temporary image is freed on return, so the texture has to keep its own content through
  // Assign.
  TOwned<TqmGPImage> made(TqmGPImage::CreateFromBits(width, height, bits, true, TqmPNGImage::StaticClass()));
  image->Texture()->Assign(made.get());
}

int BlueAt(const TTarget& t, int x, int y) { return GetBValue(t.At(x, y)); }

TEST(SkinDrawing, AMissingStateOrIndexDrawsTheCellItResolvesTo) {
  TqmSkinElement e;
  SetTexture(e.Image(), 60, 20);
  // Two images of two states cut the 60 pixels into four cells of 15. The states of image 0 start
  // at 0 and 15, those of image 1 at 30 and 45.
  e.Image()->SetImageCount(2);
  e.Image()->SetStates({esHot, esPressed});
  // Cells are not stretched, so column 5 of the target shows column firstColumn + 5 of the
  // texture.
  e.Image()->SetStretch(smNoResize);
  struct Case {
    int index;
    TqmSkinElementState state;
    int firstColumn;
  } cases[] = {{0, esDisabled, 0}, {0, esPressed, 15}, {7, esHot, 30}, {1, esPressed, 45}};
  for (const Case& c : cases) {
    TTarget t(15, 20);
    e.Draw(t.DC(), Rect(0, 0, 15, 20), c.index, c.state);
    EXPECT_EQ(BlueAt(t, 5, 5), c.firstColumn + 5) << c.index << " " << int(c.state);
  }
}

TEST(SkinDrawing, RemappedStatesKeepTheirCellsAndAnAddedStateIsEmpty) {
  TqmSkinElement e;
  SetTexture(e.Image(), 30, 10);
  e.Image()->SetStates({esNormal, esHot, esPressed});
  e.Image()->SetStretch(smNoResize);
  // The pressed cell moves from 20 to 10, the hot one is dropped, and the disabled state gets a
  // new empty cell at 20. The texture stays 30 wide.
  e.RemapStates({esNormal, esPressed, esDisabled});
  EXPECT_EQ(e.Image()->States(), (TqmSkinElementStates{esNormal, esPressed, esDisabled}));
  EXPECT_EQ(e.Image()->Texture()->Width(), 30);
  EXPECT_EQ(e.Image()->GetStateBounds(0, esPressed), Rect(10, 0, 20, 10));
  struct Case {
    TqmSkinElementState state;
    // The colours tell where a cell came from. Pressed shows blue 25, its old column, although its
    // cell now starts at 10. Disabled leaves the target black.
    COLORREF at55;
  } cases[] = {{esNormal, RGB(5, 0, 5)}, {esPressed, RGB(5, 0, 25)}, {esDisabled, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    TTarget t(10, 10);
    e.Draw(t.DC(), Rect(0, 0, 10, 10), 0, c.state);
    EXPECT_EQ(t.At(5, 5), c.at55) << int(c.state);
  }
}

TEST(SkinDrawing, ACellThatIsNotResizedIsCentred) {
  TqmSkinImage image;
  SetTexture(&image, 10, 10);
  image.SetStretch(smNoResize);
  TTarget t(15, 15);
  // The 5 spare pixels are halved and rounded down, so the cell begins at 2 and ends at 11. Pixels
  // 1 and 12 stay black.
  image.Draw(t.DC(), Rect(0, 0, 15, 15), 0, esNormal);
  EXPECT_EQ(t.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(BlueAt(t, 2, 2), 0);
  EXPECT_EQ(t.At(2, 2) & 0xFF, 0u);
  EXPECT_EQ(BlueAt(t, 11, 11), 9);
  EXPECT_EQ(t.At(12, 12), RGB(0, 0, 0));
}

TEST(SkinDrawing, TheCentreOfAnImageWithAGradientIsFilledNotTextured) {
  TqmSkinImage image;
  SetTexture(&image, 10, 10);
  // Margins of 2 leave a centre from 2 to 7. The gradient colour fills it, while the edges still
  // come from the texture.
  image.Margins()->SetRect(Rect(2, 2, 2, 2));
  image.SetGradientBeginColor(clLime);
  TTarget t(10, 10);
  image.Draw(t.DC(), Rect(0, 0, 10, 10), 0, esNormal);
  EXPECT_EQ(t.At(5, 5), RGB(0, 255, 0));
  EXPECT_EQ(BlueAt(t, 0, 5), 0);
  // The low byte of a COLORREF is red, which holds the row.
  EXPECT_EQ(t.At(0, 5) & 0xFF, 5u) << "the left edge comes from the texture";
}

TEST(SkinDrawing, AnAlternateDrawingStandsInForAnEmptyImageOrUnderTheAlternateSet) {
  TqmSkinElement e;
  // Belongs to the normal state of image 0, which is what Draw uses below when no index or state
  // is given.
  TqmSkinAlternateImageAttributes* alternate = e.AddAlternateImageAttributes(esNormal, 0);
  alternate->SetGradientBeginColor(clRed);
  alternate->Borders()->Left()->SetColor(clBlue);
  {
    TTarget t(10, 10);
    e.Draw(t.DC(), Rect(0, 0, 10, 10));
    EXPECT_EQ(t.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(t.At(0, 5), RGB(0, 0, 255));
  }
  SetTexture(e.Image(), 10, 10);
  {
    TTarget t(10, 10);
    e.Draw(t.DC(), Rect(0, 0, 10, 10));
    EXPECT_EQ(BlueAt(t, 5, 5), 5) << "a real image on a true-colour target";
  }
  qmSkinImageSet = imsAlternate;
  // Puts the global choice back even if an assertion ends the case early.
  TScopeExit reset([] { qmSkinImageSet = imsDefault; });
  TTarget t(10, 10);
  e.Draw(t.DC(), Rect(0, 0, 10, 10));
  EXPECT_EQ(t.At(5, 5), RGB(255, 0, 0));
  // Resetting the look-and-feel puts the choice back.
  ASSERT_NE(wkResetSkinImageSetHook, nullptr);
  wkResetSkinImageSetHook();
  EXPECT_EQ(qmSkinImageSet, imsDefault);
}

TEST(SkinDrawing, BordersAndGlyphDrawOverTheColour) {
  TqmSkinElement e;
  e.SetColor(clWhite);
  e.Borders()->Top()->SetColor(clRed);
  // A thickness of 2 covers rows 0 and 1, so row 2 already shows the white of the element.
  e.Borders()->Top()->SetThin(2);
  // An inset of 3 on each side leaves the glyph the pixels 3 to 6. (5, 5) is therefore blue and
  // (2, 5) still white.
  e.ContentOffset()->SetRect(Rect(3, 3, 3, 3));
  e.Glyph()->SetGradientBeginColor(clBlue);
  TTarget t(10, 10);
  e.Draw(t.DC(), Rect(0, 0, 10, 10));
  EXPECT_EQ(t.At(5, 1), RGB(255, 0, 0));
  EXPECT_EQ(t.At(5, 2), RGB(255, 255, 255));
  EXPECT_EQ(t.At(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(t.At(2, 5), RGB(255, 255, 255));
}

TEST(SkinDrawing, ThePlaceholderIsWhiteInARedFrame) {
  ASSERT_NE(qmSkinEmptyElement(), nullptr);
  TTarget t(10, 10);
  // With index 3 and the pressed state the frame is still one pixel wide, and the white begins at
  // (1, 1) and ends at (8, 8).
  qmSkinEmptyElement()->Draw(t.DC(), Rect(0, 0, 10, 10), 3, esPressed);
  EXPECT_EQ(t.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(t.At(9, 5), RGB(255, 0, 0));
  EXPECT_EQ(t.At(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(t.At(8, 8), RGB(255, 255, 255));
}

class TCountingElement : public TqmSkinElement {
  QM_CLASS_INLINE(TCountingElement, TqmSkinElement)
 public:
  int Renders = 0;
  // Counts real renderings. A draw served from the cache does not come through here.
  void DrawEx(TqmSkinCanvas* canvas, const TRect& r, int imageIndex, TqmSkinElementState state) override {
    ++Renders;
    TqmSkinElement::DrawEx(canvas, r, imageIndex, state);
  }
};

TEST(SkinDrawing, ACachedElementRendersOnceForEqualSizesAndAgainAfterAChange) {
  // With clNone the element has no fill, so the cached picture must keep its transparency: the
  // target's black shows through at (15, 5).
  for (TColor color : {clRed, clNone}) {  // opaque, then with alpha
    TCountingElement e;
    e.SetColor(color);
    e.Borders()->Bottom()->SetColor(clLime);
    e.SetUseCache(true);
    TTarget t(20, 10);
    e.Draw(t.DC(), Rect(0, 0, 10, 10));
    // Another place but the same 10 by 10 size, so the cached picture is used again and the count
    // stays at 1.
    e.Draw(t.DC(), Rect(10, 0, 20, 10));
    EXPECT_EQ(e.Renders, 1);
    EXPECT_EQ(t.At(15, 9), RGB(0, 255, 0));
    EXPECT_EQ(t.At(15, 5), color == clRed ? RGB(255, 0, 0) : RGB(0, 0, 0));
    // The change is made to a border and not to the element itself, and still has to make the
    // cached picture invalid.
    e.Borders()->Bottom()->SetColor(clBlue);
    e.Draw(t.DC(), Rect(10, 0, 20, 10));
    EXPECT_EQ(e.Renders, 2) << "a changed element is drawn anew";
    EXPECT_EQ(t.At(15, 9), RGB(0, 0, 255));
    // Nothing changed but the height, from 10 to 5. The cached picture does not fit that size, so
    // a third rendering follows.
    e.Draw(t.DC(), Rect(0, 0, 10, 5));
    EXPECT_EQ(e.Renders, 3);
  }
}

}  // namespace
