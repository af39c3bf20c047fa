// The drag image drawn on the screen: its radial alpha and colour key, its
// moves, its restrictions, and the screen left as it was.
#include <cmath>

#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// A TColor holds red in its low byte, so 0x0A is the red 10, 0x14 the green 20 and 0x1E the blue
// 30.
constexpr TColor kKey = static_cast<TColor>(0x1E140A);  // RGB(10, 20, 30)

// A picture of w x h in one colour with the key colour at one pixel.
TOwned<TBitmap> Picture(Integer w, Integer h, TColor color, TPoint keyed) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(color);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  // The key pixel is set after the fill, which would otherwise paint over it.
  b->Canvas()->SetPixels(keyed.X, keyed.Y, kKey);
  return b;
}

// The screen's pixels in a rectangle, row by row.
std::vector<COLORREF> Screen(const TRect& r) {
  // Right and Bottom are exclusive, so a 50 x 50 rectangle gives 2500 colours and an empty one
  // gives none. Two results compare pixel by pixel only when they were taken from the same
  // rectangle.
  std::vector<COLORREF> out;
  HDC dc = GetDC(nullptr);
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(nullptr, dc);
  return out;
}

class LazyTreeDragImageDrawing : public TLazyTreeTest {
 protected:
  void SetUp() override {
    TLazyTreeTest::SetUp();
    Owner = NewTree();
    Image = MakeOwned<TLTDragImage>(Owner);
    // Without this flag the image is never shown, as WithoutTheBlendingNoImageIsShown proves, so
    // the drawing tests depend on it. TearDown clears it again because it is a global that other
    // tests read too.
    MMXPresent = true;
  }
  void TearDown() override {
    // The image was made for Owner, so it goes before the base class takes down what the fixture
    // built.
    Image.reset();
    MMXPresent = false;
    TLazyTreeTest::TearDown();
  }
  TTestTree* Owner = nullptr;
  TOwned<TLTDragImage> Image;
};

TEST_F(LazyTreeDragImageDrawing, TheAlphaFadesFromTheCentreAndIsZeroAtTheKey) {
  TOwned<TBitmap> picture = Picture(40, 20, clRed, TPoint{3, 3});
  Image->SetColorKey(kKey);
  Image->PrepareDrag(picture.get(), TPoint{600, 400}, TPoint{20, 10}, nullptr);
  ASSERT_NE(Image->AlphaSource(), nullptr);
  // A pixel takes four bytes and the fourth is its alpha, so x = 20 reads byte 83 of its row.
  const auto alpha = [this](Integer x, Integer y) { return static_cast<uint8_t*>(Image->AlphaSource()->ScanLine(y))[x * 4 + 3]; };
  EXPECT_EQ(alpha(20, 10), 255);
  // The distance is 20 pixels and the larger side 40, so the exponent is -8 x 20 / 40 = -4, and
  // 255 x e^-4 = 4.67 rounds to 5.
  EXPECT_EQ(alpha(0, 10), 5);  // half the larger size from the centre: 255 x e^-4
  EXPECT_EQ(alpha(3, 3), 0);
  // The pixel beside the key is 16 across and 7 down from the centre. Both are divided by 40, the
  // larger side, which keeps the fade circular in an oblong picture. The result is about 7.76, so
  // 8: only the keyed pixel itself drops to 0.
  EXPECT_EQ(alpha(4, 3), std::lround(255 * std::exp(-8 * std::hypot(16 / 40.0, 7 / 40.0))));
  EXPECT_EQ(Image->States(), (TLTDragImageStates{disHidden, disInDrag, disPrepared}));
  EXPECT_FALSE(Image->Visible());
}

TEST_F(LazyTreeDragImageDrawing, AKeyedPixelStaysTransparentAtAnyTransparency) {
  TestPumpUntilIdle();
  // The keyed pixel (12, 12) of an image placed at (600, 400) falls on this screen point. It is
  // the middle of the picture, where the fade leaves a pixel most opaque, so a key that was
  // ignored would show here first.
  const COLORREF desktop = TestReadScreenPixel(612, 412);
  for (int transparency : {60, 140, 255}) {
    SCOPED_TRACE(transparency);
    TOwned<TBitmap> picture = Picture(24, 24, clBlue, TPoint{12, 12});
    Image->SetColorKey(kKey);
    Image->SetTransparency(static_cast<TLTTransparency>(transparency));
    Image->PrepareDrag(picture.get(), TPoint{600, 400}, TPoint{12, 12}, nullptr);
    Image->ShowDragImage();
    ASSERT_TRUE(Image->Visible());
    EXPECT_EQ(TestReadScreenPixel(612, 412), desktop);
    // The neighbour is plain blue. It is compared with the colour read one pixel to its right, so
    // the desktop must have one colour across both points.
    EXPECT_NE(TestReadScreenPixel(611, 412), desktop);
    Image->EndDrag();
    EXPECT_EQ(TestReadScreenPixel(611, 412), desktop);
  }
}

TEST_F(LazyTreeDragImageDrawing, MovesOnlyWhenThePointChangesAndKeepsItsRestriction) {
  TOwned<TBitmap> picture = Picture(30, 30, clGreen, TPoint{0, 0});
  Image->PrepareDrag(picture.get(), TPoint{500, 300}, TPoint{15, 15}, nullptr);
  Image->ShowDragImage();
  // The rectangle reaches 10 pixels past the 30 x 30 image on each side, so a stray copy beside it
  // would be noticed.
  const TRect area = Rect(490, 290, 540, 340);
  const std::vector<COLORREF> shown = Screen(area);
  // The image stands at (500, 300) and is held at (15, 15), so this is the point it already has:
  // no move and no drawing.
  EXPECT_FALSE(Image->DragTo(TPoint{515, 315}, false));
  EXPECT_EQ(Screen(area), shown);
  // A forced repaint reports true even in place. The pixels must still match, since blending the
  // image over its own earlier drawing would change them.
  EXPECT_TRUE(Image->DragTo(TPoint{515, 315}, true));
  EXPECT_EQ(Screen(area), shown);

  Image->SetMoveRestriction(dmrVerticalOnly);
  // Only the vertical part counts now. A change in x alone is no move, while y = 320 less the hot
  // spot's 15 puts the top at 305 and leaves the left edge at 500.
  EXPECT_FALSE(Image->WillMove(TPoint{525, 315}));
  EXPECT_FALSE(Image->DragTo(TPoint{525, 315}, false));
  EXPECT_EQ(Image->ImagePosition(), (TPoint{500, 300}));
  EXPECT_TRUE(Image->WillMove(TPoint{525, 320}));
  EXPECT_TRUE(Image->DragTo(TPoint{525, 320}, false));
  EXPECT_EQ(Image->ImagePosition(), (TPoint{500, 305}));
  EXPECT_EQ(Image->GetDragImageRect(), Rect(500, 305, 530, 335));
  Image->EndDrag();
  EXPECT_EQ(Image->GetDragImageRect(), TRect{});
}

TEST_F(LazyTreeDragImageDrawing, WithoutTheBlendingNoImageIsShown) {
  MMXPresent = false;
  TOwned<TBitmap> picture = Picture(30, 30, clGreen, TPoint{0, 0});
  const TRect area = Rect(500, 300, 530, 330);
  const std::vector<COLORREF> before = Screen(area);
  Image->PrepareDrag(picture.get(), TPoint{500, 300}, TPoint{15, 15}, nullptr);
  Image->ShowDragImage();
  EXPECT_FALSE(Image->Visible());
  // PrepareDrag leaves no state behind here, so neither the later show nor the forced DragTo has
  // anything to draw.
  EXPECT_TRUE(Image->States().Empty());
  Image->DragTo(TPoint{515, 315}, true);
  EXPECT_EQ(Screen(area), before);
}

TEST_F(LazyTreeDragImageDrawing, AfterADragOverTwoWindowsTheirPixelsAreAsTheyWere) {
  TTestTree* left = NewShownTree();
  TTestTree* right = NewShownTree();
  right->Parent()->SetBounds(320, 0, 300, 200);
  TestPumpUntilIdle();
  MMXPresent = true;
  RECT a{}, b{};
  GetWindowRect(left->Handle(), &a);
  GetWindowRect(right->Handle(), &b);
  // The area spans both windows and 40 pixels more to the right and below, so that remains of the
  // image outside them are compared as well.
  const TRect area = Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right) + 40,
                          std::max(a.bottom, b.bottom) + 40);
  const std::vector<COLORREF> before = Screen(area);

  TOwned<TBitmap> picture = Picture(40, 30, clYellow, TPoint{0, 0});
  Image->SetFade(true);
  Image->SetTransparency(200);
  TPoint p{a.left + 30, a.top + 30};
  Image->PrepareDrag(picture.get(), TPoint{p.X - 20, p.Y - 15}, TPoint{20, 15}, nullptr);
  Image->ShowDragImage();
  ASSERT_TRUE(Image->Visible());
  // Proves that the image did change these pixels; otherwise the comparison at the end would pass
  // with nothing drawn.
  ASSERT_NE(Screen(area), before);
  // Small moves in every direction, then jumps larger than the image.
  const TPoint steps[] = {{3, 0}, {0, 4}, {-2, 0}, {0, -3}, {5, 6}, {-4, 7}, {6, -5}, {-3, -2}, {70, 0}, {0, 45}};
  // One round adds up to (75, 52), so p drifts across the screen and each round crosses different
  // pixels. The small steps make the old and new places overlap, whereas 70 across and 45 down
  // clear the 40 x 30 image entirely.
  for (int round = 0; round < 3; ++round)
    for (TPoint s : steps) {
      p = TPoint{p.X + s.X, p.Y + s.Y};
      Image->DragTo(p, false);
    }
  Image->DragTo(TPoint{b.left + 40, b.top + 40}, false);
  // A small overlapping move inside the second window, after the jump into it.
  Image->DragTo(TPoint{b.left + 43, b.top + 41}, false);
  Image->EndDrag();
  EXPECT_EQ(Screen(area), before);
}

}  // namespace
}  // namespace tree_test
