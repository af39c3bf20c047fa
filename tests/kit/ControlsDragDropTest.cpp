// The insertion arrow (its bounds beside an area, its outline, its
// drawing and its window), the translucent drag image, and the base
// control's part in the class library's drag: detection, its drag object
// and its drag images.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsPopup.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinTestInput.h"

using namespace kit;

namespace {

// One row of the bounds table: the area and the client rectangle share one coordinate system, and
// Wanted is in it too.
struct TBoundsCase {
  TRect Area, Client;
  TwkArrowPlace Place;
  TRect Wanted;
};

TEST(wkDropArrowTest, BoundsStandBesideTheAreaAndInsideTheClientRectangle) {
  const TRect client{0, 0, 100, 50};
  // The arrow is 9 pixels deep and 11 across, with its middle on the area's Top for the left and
  // right places and on its Left for the others: apLeft gives 20 - 9 = 11 and 10 - 5 = 5. Clamping
  // stops at the last pixel inside, so a right edge of 140 becomes 99 and a bottom of 80 becomes
  // 49. The arrow itself is not clamped and may lie outside the client rectangle.
  const TBoundsCase cases[] = {
      {{20, 10, 40, 30}, client, apLeft, {11, 5, 20, 16}},
      {{20, 10, 40, 30}, client, apRight, {40, 5, 49, 16}},
      {{20, 10, 40, 30}, client, apTop, {15, 1, 26, 10}},
      {{20, 10, 40, 30}, client, apBottom, {15, 30, 26, 39}},
      // An area reaching past the client rectangle is clamped into it first.
      {{-30, -20, 140, 80}, client, apLeft, {-9, -5, 0, 6}},
      {{-30, -20, 140, 80}, client, apRight, {99, -5, 108, 6}},
      {{-30, -20, 140, 80}, client, apBottom, {-5, 49, 6, 58}},
      // An empty client rectangle clamps nothing.
      {{-30, -20, 140, 80}, TRect{}, apTop, {-35, -29, -24, -20}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const TRect r = wkDropArrowBounds(cases[i].Area, cases[i].Client, cases[i].Place);
    EXPECT_EQ(r, cases[i].Wanted);
    // An arrow beside the area lies on its side, so its width and height swap against one above or
    // below.
    const bool across = cases[i].Place == apLeft || cases[i].Place == apRight;
    EXPECT_EQ(r.Width(), across ? 9 : 11);
    EXPECT_EQ(r.Height(), across ? 11 : 9);
  }
}

TEST(wkDropArrowTest, ARegionsOutlineReachesOnePixelFurtherRightAndDown) {
  const TRect r{10, 20, 19, 31};
  TwkDropArrowPoints drawn, region;
  // The same rectangle and place for both calls, so the last argument alone accounts for the
  // difference. In the drawn outline the tip is the last column inside, 19 - 1 = 18, on the middle
  // row, 20 + 5. GDI leaves the right and bottom edges out of a polygon region, hence the extra
  // pixel there.
  wkDropArrowPolygon(r, apLeft, drawn, false);
  wkDropArrowPolygon(r, apLeft, region, true);
  EXPECT_EQ(drawn[6], (TPoint{18, 25}));  // the tip, pointing right at the area
  EXPECT_EQ(region[6], (TPoint{19, 25}));
  EXPECT_EQ(region[0], (TPoint{13, 19}));
  EXPECT_EQ(region[5], (TPoint{13, 31}));
}

// Each arrow drawn on magenta: the tip and the shaft are green or black,
// the corners beside the tip stay magenta.
TEST(wkDropArrowTest, DrawsAGreenArrowOutlinedInBlackPointingAtTheArea) {
  // Points are relative to the bitmap: one within the green body, the outermost pixel towards the
  // area, and a corner next to that tip.
  struct TCase {
    TwkArrowPlace Place;
    TRect R;
    TPoint Inside, Tip, Outside;
  };
  const TCase cases[] = {
      {apLeft, {0, 0, 9, 11}, {4, 5}, {8, 5}, {8, 0}},
      {apRight, {0, 0, 9, 11}, {4, 5}, {0, 5}, {0, 0}},
      {apTop, {0, 0, 11, 9}, {5, 4}, {5, 8}, {0, 8}},
      {apBottom, {0, 0, 11, 9}, {5, 4}, {5, 0}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << int(c.Place));
    TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(c.R));
    // Magenta is neither of the arrow's colours, so a corner that is still magenta afterwards
    // proves the drawing left it alone.
    bitmap->wkCanvas()->FillRect(c.R, RGB(255, 0, 255));
    wkDrawDropArrow(bitmap->wkCanvas(), c.R, c.Place);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.Inside.X, c.Inside.Y), clLime);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.Tip.X, c.Tip.Y), clBlack);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.Outside.X, c.Outside.Y), RGB(255, 0, 255));
  }
}

// A white form behind the windows, at a known place of the screen.
class TwkDragImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Back = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
    // Without a border the client area starts at the window's corner, so client point (50, 50) is
    // screen point (150, 150). The arrow test counts on that.
    Back->SetBorderStyle(bsNone);
    Back->SetColor(clWhite);
    Back->SetBounds(100, 100, 200, 200);
    Back->Show();
    TestPumpUntilIdle();
  }
  void TearDown() override {
    Back.reset();
    TestPumpUntilIdle();
  }
  static COLORREF Screen(Integer x, Integer y) {
    // Pending paints are carried out first; otherwise the pixel could still show what stood there
    // before the last change.
    TestPumpUntilIdle();
    return TestReadScreenPixel(x, y);
  }
  TOwned<TForm> Back;
};

// Leaves room for rounding in the alpha blend.
bool Near(int a, int b) { return std::abs(a - b) <= 2; }

TEST_F(TwkDragImageTest, ShowsItsPictureAt180Of255UnderTheGripPointAndNeverTakesTheMouse) {
  TOwned<TwkDragImage> image = MakeOwned<TwkDragImage>();
  EXPECT_TRUE(image->AlphaBlended());
  EXPECT_EQ(image->AlphaBlendValue(), 180);
  EXPECT_EQ(image->PopupMode(), pmExplicit);
  // The grip point uses the coordinates of the rectangle, not of the picture: 15 - 10 = 5 and 20 -
  // 10 = 10 give the offset, and the picture is 40 x 30.
  image->Init(TRect{10, 10, 50, 40}, TPoint{15, 20});
  EXPECT_EQ(image->PositionOffset(), (TPoint{5, 10}));
  ASSERT_EQ(image->Image()->Width(), 40);
  image->Canvas()->FillRect(TRect{0, 0, 40, 30}, clRed);
  // MoveTo takes the screen point the grip should lie on, so the window's corner is that point
  // less the offset: 155 - 5 and 160 - 10. Neither Init nor MoveTo shows the window.
  image->MoveTo(TPoint{155, 160});
  EXPECT_EQ(image->Left(), 150);
  EXPECT_EQ(image->Top(), 150);
  EXPECT_FALSE(image->Visible());
  image->SetVisible(true);
  EXPECT_TRUE(image->Visible());
  // This is picture pixel (10, 10) with the white form behind it. Red is 255 in both layers; green
  // is 0 in the picture and 255 behind, so 255 * (255 - 180) / 255 = 75 remains.
  const COLORREF c = Screen(160, 160);
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_TRUE(Near(GetGValue(c), 75)) << GetGValue(c);  // white behind at 75 of 255
  // HTTRANSPARENT passes the mouse on to the window beneath, so the image under the pointer does
  // not hide the drop target from it.
  EXPECT_EQ(image->Perform(WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  image->SetVisible(false);
  EXPECT_EQ(Screen(160, 160), RGB(255, 255, 255));
}

// Both arrows show only the green, black-outlined arrow: one cut to the
// arrow by a region, one keyed out around it by its magenta.
TEST_F(TwkDragImageTest, AnArrowWindowShowsOnlyTheArrow) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "region");
    TOwned<TwkDragAndDropArrow> arrow = MakeOwned<TwkDragAndDropArrow>(transparent);
    EXPECT_FALSE(arrow->AlphaBlended());
    EXPECT_EQ(arrow->Transparent(), transparent);
    EXPECT_EQ(arrow->TransparentColor(), transparent);
    // The area and client rectangle are in the form's client coordinates, while the window's
    // bounds are on the screen. The arrow belongs at {41, 45, 50, 56} in the form, and the form's
    // corner at (100, 100) is added.
    arrow->Init(Back.get(), TRect{50, 50, 80, 80}, TRect{0, 0, 200, 200}, apLeft);
    EXPECT_EQ(arrow->BoundsRect(), (TRect{141, 145, 150, 156}));
    arrow->SetVisible(true);
    EXPECT_EQ(Screen(145, 150), RGB(0, 255, 0));   // the shaft
    EXPECT_EQ(Screen(144, 146), RGB(0, 0, 0));     // the outline of the head's back
    EXPECT_EQ(Screen(149, 145), RGB(255, 255, 255));  // beside the tip: the form behind
    EXPECT_EQ(Screen(141, 145), RGB(255, 255, 255));
  }
}

// Takes part in the class library's drag in automatic mode; with images, a
// blue square of 16 pixels.
class TDragSourceControl : public TwkControl {
  QM_CLASS(TDragSourceControl, TwkControl)
 public:
  using TwkControl::DragImages;
  using TwkControl::TwkControl;
  // Static, so the image test can turn it on before the second control is made. It holds for every
  // control of the class, and the fixture's SetUp turns it off again for the next test.
  static inline bool WithImages = false;
  // Makes StartDrag turn down the class library's drag after OnStartDrag has run.
  bool RefusesDrag = false;
  // Called at the end of the control's own drag; it may free the control.
  std::function<void()> OnOwnEnd;
  bool StartsOwnDrag = false;

 protected:
  bool HasDragImages() override { return WithImages; }
  TPoint GetDragImagesSize() override { return WithImages ? TPoint{16, 16} : TPoint{0, 0}; }
  void DrawDragImage(TwkCanvas* ACanvas, const TRect& R) override { ACanvas->FillRect(R, clBlue); }
  bool StartDrag(TDragObject*) override { return !RefusesDrag; }
  bool StartDragAndDrop(const TPoint&) override { return StartsOwnDrag; }
  void EndDragAndDrop(bool Accepted) override {
    // The base class has to finish first, because the handler after it may free this object.
    TwkControl::EndDragAndDrop(Accepted);
    if (OnOwnEnd) OnOwnEnd();
  }
};

class TwkControlDragTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    TDragSourceControl::WithImages = false;
  }
  // Adds a control at (10, 10) that starts a drag by itself on a press and a move. Its start
  // handler leaves the drag object unset, so the control supplies its own, and both handlers write
  // to Log.
  TDragSourceControl* NewSource(TForm* form) {
    TDragSourceControl* c = Add<TDragSourceControl>(form);
    c->SetBounds(10, 10, 100, 80);
    c->SetDragMode(dmAutomatic);
    c->OnStartDrag = [this](TObject*, TDragObject*&) { Log.push_back("start"); };
    c->OnEndDrag = [this](TObject*, TObject* target, Integer, Integer) {
      Log.push_back(target ? "end on target" : "end");
    };
    Pump();
    return c;
  }
  std::vector<std::string> Log;
};

TEST_F(TwkControlDragTest, EscapeOrAReleaseInsideTheSquareNeverDragsAndLeavingItDoes) {
  TForm* form = NewForm();
  TDragSourceControl* c = NewSource(form);
  // The distances come from the mouse settings: one pixel less than the threshold stays in the
  // square, the threshold itself is already outside.
  const int t = Mouse()->DragThreshold();
  struct TCase {
    const char* Name;
    int MoveX;
    bool Escape;
    bool Drags;
  };
  for (const TCase& k : {TCase{"released inside", t - 1, false, false}, TCase{"escape", t - 1, true, false},
                         TCase{"moved out of the square", t, false, true}}) {
    SCOPED_TRACE(k.Name);
    Log.clear();
    HWND w = c->Handle();
    // The whole gesture goes in before the loop reads it.
    TestMouseDown(w, 40, 40);
    TestMouseMove(w, 40 + k.MoveX, 40);
    if (k.Escape) TestPressKey(VK_ESCAPE);
    // Dragging can be seen between the move and the release alone, so this case runs the queue
    // halfway through.
    if (k.Drags) {
      Pump();
      EXPECT_TRUE(c->Dragging());
      EXPECT_NE(dynamic_cast<TwkDragControlObject*>(DragObjectNow()), nullptr);
    }
    TestMouseUp(w, 40 + k.MoveX, 40);
    Pump();
    EXPECT_FALSE(c->Dragging());
    // The entry is "end" and not "end on target", since nothing here accepts the drop. The cases
    // that stay in the square fire neither event.
    EXPECT_EQ(Log, k.Drags ? (std::vector<std::string>{"start", "end"}) : std::vector<std::string>{});
    EXPECT_NE(GetCapture(), w);
  }
}

TEST_F(TwkControlDragTest, ARefusedDragObjectIsFreedAndNoDragRuns) {
  TForm* form = NewForm();
  TDragSourceControl* c = NewSource(form);
  c->RefusesDrag = true;
  TestMouseDown(c->Handle(), 40, 40);
  TestMouseMove(c->Handle(), 60, 40);
  Pump();
  EXPECT_FALSE(c->Dragging());
  EXPECT_EQ(DragObjectNow(), nullptr);
  TestMouseUp(c->Handle(), 60, 40);
  Pump();
  // OnStartDrag runs before the refusal, so "start" is logged, but a drag that never ran gets no
  // end event.
  EXPECT_EQ(Log, std::vector<std::string>{"start"});
}

TEST_F(TwkControlDragTest, TheDragObjectShowsTheCopyCursorForAnAcceptedDropWithCtrl) {
  TForm* form = NewForm();
  TDragSourceControl* c = NewSource(form);
  // The object is made directly for the control, so its cursor choice is tested without a running
  // drag.
  TOwned<TwkDragControlObject> object = MakeOwned<TwkDragControlObject>(c);
  EXPECT_EQ(object->GetDragCursor(true, 0, 0), c->DragCursor());
  EXPECT_EQ(object->GetDragCursor(false, 0, 0), crNoDrop);
  TestKeyDown(VK_CONTROL);
  EXPECT_EQ(object->GetDragCursor(true, 0, 0), wkDragCopyCursor);
  EXPECT_EQ(object->GetDragCursor(false, 0, 0), crNoDrop);
  // The key must go up again, or Ctrl would still count as held in later tests.
  TestKeyUp(VK_CONTROL);
  Pump();
}

TEST_F(TwkControlDragTest, DragImagesAreMadeOnlyWhenAskedForAndGoWithTheDrag) {
  TForm* form = NewForm();
  TDragSourceControl* plain = NewSource(form);
  EXPECT_EQ(plain->GetDragImages(), nullptr);
  EXPECT_FALSE(plain->ControlStyle().Contains(csDisplayDragImage));
  // Set before the second control is made, so that its style is checked with images on from the
  // start.
  TDragSourceControl::WithImages = true;
  TDragSourceControl* c = NewSource(form);
  // Moves it clear of the first control, which covers 10 to 110, so the press lands on this one.
  c->SetLeft(150);
  Pump();
  EXPECT_TRUE(c->ControlStyle().Contains(csDisplayDragImage));
  TestMouseDown(c->Handle(), 40, 40);
  TestMouseMove(c->Handle(), 60, 40);
  Pump();
  ASSERT_TRUE(c->Dragging());
  TDragImageList* images = DragObjectNow()->GetDragImages();
  ASSERT_NE(images, nullptr);
  // The drag object hands out the control's own list and not a copy.
  EXPECT_EQ(images, c->GetDragImages());
  EXPECT_EQ(images->Count(), 1);
  EXPECT_EQ(images->Width(), 16);
  TestMouseUp(c->Handle(), 60, 40);
  Pump();
  // Read through DragImages and not GetDragImages, so that the check does not itself ask for a
  // list.
  EXPECT_EQ(c->DragImages(), nullptr);
}

TEST_F(TwkControlDragTest, AnEndOfEitherDragThatFreesTheControlTouchesItNoMore) {
  TForm* form = NewForm();
  // The class library's drag, ended by the release.
  TDragSourceControl* c = NewSource(form);
  // Replaces the logging handler with one that frees the control while its drag is still being
  // ended.
  c->OnEndDrag = [c](TObject*, TObject*, Integer, Integer) { FreeObject(c); };
  TestMouseDown(c->Handle(), 40, 40);
  TestMouseMove(c->Handle(), 60, 40);
  Pump();
  ASSERT_TRUE(c->Dragging());
  // The release goes to the form, whose (70, 50) is the control's (60, 40), as the control stands
  // at (10, 10).
  TestMouseUp(form->Handle(), 70, 50);
  Pump();
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_EQ(DragObjectNow(), nullptr);
  // The control's own drag, ended by the release.
  TDragSourceControl* own = NewSource(form);
  // Manual mode keeps the class library's drag out, so the press and move reach the control's own
  // StartDragAndDrop.
  own->SetDragMode(dmManual);
  own->StartsOwnDrag = true;
  own->OnOwnEnd = [own] { FreeObject(own); };
  TestMouseDown(own->Handle(), 40, 40);
  TestMouseMove(own->Handle(), 60, 40);
  Pump();
  // Confirms that the drag is running, as the release frees the control only by way of
  // EndDragAndDrop.
  ASSERT_EQ(own->DragAndDropState(), ddsInProcess);
  TestMouseUp(own->Handle(), 60, 40);
  Pump();
  EXPECT_EQ(form->ControlCount(), 0);
}

}  // namespace

QM_CLASS_IMPL(TDragSourceControl)
