// The background routines: a plain fill, and a parent's own background
// painted under a control, with the device context put back afterwards.

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/Gdi.h"
#include "support/Themes.h"

using namespace support;

namespace {

COLORREF PatternAt(int x, int y) { return RGB(x & 0xFF, y & 0xFF, 0x80); }

// A parent that paints a position pattern when a child asks it to erase,
// so that each pixel tells where in the parent it came from.
class TPatternParent : public TCustomControl {
  QM_CLASS(TPatternParent, TCustomControl)
 public:
  explicit TPatternParent(TComponent* owner) : TCustomControl(owner) {}
  bool Pattern = false;
  bool Raise = false;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_ERASEBKGND && Pattern) {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      RECT box;
      GetClipBox(dc, &box);
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) SetPixel(dc, x, y, PatternAt(x, y));
      m.Result = 1;
      if (Raise) throw std::runtime_error("erase failed");
      return;
    }
    TCustomControl::WndProc(m);
  }
};
QM_CLASS_IMPL(TPatternParent)


class ThemesTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(300, 200);
    Parent = Add<TPatternParent>(Form);
    Parent->SetBounds(0, 0, 300, 200);
    Parent->SetColor(clWhite);
  }
  // A graphic control whose paint asks the parent for its background.
  TGraphicControl* ControlAt(int left, int top) {
    auto* c = Add<TGraphicControl>(Parent);
    c->SetBounds(left, top, 20, 10);
    c->OnPaint = [this, c](TObject*) {
      Parent->Pattern = true;
      PaintParentBackground(c, c->Canvas()->Handle(), Rect(c->Left(), c->Top(), c->Left() + 20, c->Top() + 10));
      Parent->Pattern = false;
    };
    return c;
  }
  TForm* Form = nullptr;
  TPatternParent* Parent = nullptr;
};

TEST_F(ThemesTest, TheParentsOwnPixelsShowUnderTheControl) {
  // (0, 40) moves the parent's picture too: one offset of zero is no reason
  // to show the parent's top rows.
  for (TPoint at : {Point(30, 40), Point(0, 40), Point(30, 0)}) {
    TGraphicControl* c = ControlAt(at.X, at.Y);
    c->Repaint();
    Pump();
    for (TPoint p : {Point(0, 0), Point(19, 9), Point(7, 3)})
      EXPECT_EQ(Pixel(c, p.X, p.Y), PatternAt(at.X + p.X, at.Y + p.Y)) << at.X << "," << at.Y;
    // Nothing outside the control was painted with the pattern.
    if (at.X > 0) {
      EXPECT_EQ(TestReadPixel(Parent->Handle(), at.X - 1, at.Y), Rgb(clWhite));
    }
    FreeObject(c);
    Pump();
  }
}

TEST_F(ThemesTest, OriginAndClipRegionAreBackAfterwardsAlsoWhenTheEraseRaises) {
  TGraphicControl* c = Add<TGraphicControl>(Parent);
  c->SetBounds(30, 40, 20, 10);
  HDC dc = c->Canvas()->Handle();
  for (bool raise : {false, true}) {
    HRGN before = CreateRectRgn(0, 0, 1, 1);
    ASSERT_EQ(GetClipRgn(dc, before), 1);
    RECT beforeBox;
    GetRgnBox(before, &beforeBox);
    POINT org;
    GetWindowOrgEx(dc, &org);
    Parent->Pattern = true;
    Parent->Raise = raise;
    if (raise)
      EXPECT_THROW(PaintParentBackground(c, dc, Rect(32, 42, 40, 48)), std::runtime_error);
    else
      PaintParentBackground(c, dc, Rect(32, 42, 40, 48));
    Parent->Pattern = false;
    Parent->Raise = false;
    POINT after;
    GetWindowOrgEx(dc, &after);
    EXPECT_EQ(after.x, org.x);
    EXPECT_EQ(after.y, org.y);
    HRGN now = CreateRectRgn(0, 0, 1, 1);
    ASSERT_EQ(GetClipRgn(dc, now), 1);
    RECT nowBox;
    GetRgnBox(now, &nowBox);
    EXPECT_TRUE(EqualRect(&nowBox, &beforeBox));
    DeleteObject(before);
    DeleteObject(now);
  }
  // A context without a clip region has none again afterwards.
  HDC mem = CreateCompatibleDC(nullptr);
  Parent->Pattern = true;
  PaintParentBackgroundAtOffset(c, mem, Point(0, 0), Rect(0, 0, 5, 5));
  Parent->Pattern = false;
  HRGN none = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetClipRgn(mem, none), 0);
  DeleteObject(none);
  DeleteDC(mem);
}

TEST_F(ThemesTest, WithoutVisualStylesTheFillIsPlainAndTheBrushColourStays) {
  TOwned<TBitmap> bmp = MakeOwned<TBitmap>(10, 10);
  TGraphicControl* c = Add<TGraphicControl>(Parent);
  c->SetParentColor(true);
  c->SetControlStyle(c->ControlStyle() + csOpaque);
  TCanvas* canvas = bmp->Canvas();
  canvas->Brush()->SetColor(clGreen);
  // The parent's colour and a parent-background style would ask for the
  // parent's themed background; there is none to ask for.
  AddThemeControlStyle(c, {csParentBackground, csOpaque});
  EXPECT_EQ(GetThemeControlStyle(c), TControlStyle{csParentBackground});
  FillControlBackgroundWithColor(c, canvas, Rect(0, 0, 10, 10), TParentBackgroundUse::WhenStyled, c->Color());
  EXPECT_EQ(canvas->Pixels(5, 5), ColorToRGB(c->Color()));
  EXPECT_EQ(canvas->Brush()->Color(), clGreen);
  FillControlBackground(c, canvas, Rect(0, 0, 4, 4), TParentBackgroundUse::Ignore);
  EXPECT_EQ(canvas->Pixels(1, 1), clGreen);
  RemoveThemeControlStyle(c, {csParentBackground, csOpaque});
  EXPECT_TRUE(GetThemeControlStyle(c).Empty());
  EXPECT_TRUE(c->ControlStyle().Contains(csOpaque));
}

}  // namespace
