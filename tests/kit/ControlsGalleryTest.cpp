// A picture for a person to look at, written to $QM_GALLERY_DIR (default:
// the "gallery" folder of the build folder) as kit_controls.png: the
// look-and-feel scroll bar under each look with a hot and a pressed part,
// the three popup frames, the four insertion arrows, and a bordered base
// control with both its bars and the size grip under each look.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsPopup.h"
#include "kit/controls/ControlsScrollBars.h"
#include "kit/controls/ScrollBar.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Png.h"
#include "platform/win/WinTestInput.h"
#include "GalleryDir.h"

using namespace kit;

namespace {

// Lets the gallery draw the bar into its own picture.
class TGalleryBar : public TwkScrollBar {
  QM_CLASS(TGalleryBar, TwkScrollBar)
 public:
  using TwkScrollBar::TwkScrollBar;
  // Draws the bar as it stands, hot or pressed, without going through its window. The bar goes
  // into a bitmap of its own size first, since DrawScrollBar gets no position; the copy then
  // places it at x, y.
  void DrawInto(TwkBitmap* target, Integer x, Integer y) {
    TOwned<TwkBitmap> own(TwkBitmap::CreateSize(Width(), Height()));
    DrawScrollBar(own->wkCanvas());
    target->Canvas()->Draw(x, y, own.get());
  }
};

// Content larger than the control both ways, on the window colour.
class TGalleryControl : public TwkControl {
  QM_CLASS(TGalleryControl, TwkControl)
 public:
  using TwkControl::LookAndFeel;
  using TwkControl::RefreshScrollBars;
  using TwkControl::TwkControl;

 protected:
  // Ranges of 300 and 200 units against pages of at most 80 and 70 pixels keep both bars needed.
  // The positions 40 and 20 move the thumbs off their starts.
  void InitScrollBarsParameters() override {
    const TRect cb = ClientBounds();
    SetScrollBarInfo(sbHorizontal, 0, 299, 1, cb.Width(), 40, true, true);
    SetScrollBarInfo(sbVertical, 0, 199, 1, cb.Height(), 20, true, true);
  }
  void DoPaint() override {
    // The base class paints first, so the window colour lies on top of whatever it drew within
    // Bounds.
    TwkControl::DoPaint();
    Canvas()->FillRect(Bounds(), clWindow);
  }
};

// Reads the window pixel by pixel, so the window must have been painted, with the queue run,
// before the call.
void CopyWindow(HWND window, Integer width, Integer height, TwkBitmap* target, Integer x, Integer y) {
  for (Integer j = 0; j < height; ++j)
    for (Integer i = 0; i < width; ++i) target->Canvas()->SetPixels(x + i, y + j, TestReadPixel(window, i, j));
}

TEST(TwkControlsGallery, ScrollBarsPopupFramesAndArrows) {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, 300, 60);
  form->Show();
  // The rows are laid out by hand: bars from y = 10 in steps of 27, with the disabled one at 10 +
  // 5 * 27 = 145, popups at 180, arrows at 190 and controls from 285 to 355. A new look or a
  // taller part needs these numbers and the bitmap's size changed together.
  TOwned<TwkBitmap> gallery(TwkBitmap::CreateSize(460, 370, pf32bit));
  gallery->wkCanvas()->FillRect(TRect{0, 0, 460, 370}, clBtnFace);

  struct TLook {
    TwkLookAndFeelKind Kind;
    bool Native;
  };
  const TLook looks[] = {{lfStandard, false}, {lfFlat, false}, {lfUltraFlat, false}, {lfOffice11, false},
                         {lfStandard, true}};
  Integer y = 10;
  for (const TLook& look : looks) {
    // Each look gets a new bar, freed at the end of the pass, so that the next one stands at the
    // same place with no hot or pressed part left over.
    TGalleryBar* bar = NewObject<TGalleryBar>(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(0, 0, 200, 17);
    bar->LookAndFeel()->SetKind(look.Kind);
    bar->LookAndFeel()->SetNativeStyle(look.Native);
    bar->SetScrollParams(0, 99, 30, 20);
    TestPumpUntilIdle();
    // Hot thumb (where the look tracks it), then the pressed right arrow.
    const TRect thumb = bar->ViewInfo()->ThumbnailRect();
    // The middle of the thumb, at half the bar's height of 17.
    TestMouseMove(bar->Handle(), (thumb.Left + thumb.Right) / 2, 8);
    TestPumpUntilIdle();
    bar->DrawInto(gallery.get(), 10, y);
    // Five pixels from the right end of the 200 pixel bar, which is inside its right arrow.
    TestMouseDown(bar->Handle(), 195, 8);
    TestPumpUntilIdle();
    bar->DrawInto(gallery.get(), 220, y);
    // Ends the press before the bar is freed, so that no held button carries over to the next
    // look.
    TestMouseUp(bar->Handle(), 195, 8);
    TestPumpUntilIdle();
    FreeObject(bar);
    y += 27;
  }
  // A disabled bar.
  TGalleryBar* disabled = NewObject<TGalleryBar>(form.get());
  disabled->SetParent(form.get());
  disabled->SetBounds(0, 0, 200, 17);
  disabled->SetEnabled(false);
  disabled->DrawInto(gallery.get(), 10, y);
  FreeObject(disabled);

  Integer x = 10;
  for (TwkPopupBorderStyle style : {pbsUltraFlat, pbsFlat, pbs3D}) {
    TOwned<TwkPopupWindow> popup = MakeOwned<TwkPopupWindow>();
    popup->SetBorderStyle(style);
    // The popup has no children to take a size from, so it must keep the 60 x 40 set below.
    popup->SetAdjustable(false);
    popup->SetBounds(0, 0, 60, 40);
    popup->SetOwnerBounds(TRect{300, 300, 360, 320});
    popup->Popup();
    TestPumpUntilIdle();
    // Copied from the popup's window while it is open; the popup goes away at the end of the pass.
    CopyWindow(popup->Handle(), 60, 40, gallery.get(), x, 180);
    x += 80;
  }

  x = 260;
  const TRect area{0, 0, 20, 20};
  for (TwkArrowPlace place : {apLeft, apTop, apRight, apBottom}) {
    // The empty client rectangle turns clamping off. Just the size is wanted from these bounds, 9
    // x 11 or 11 x 9, as the next lines move them to the arrow's place in the picture.
    const TRect r = wkDropArrowBounds(area, TRect{}, place);
    TRect at = r;
    at.Offset(x - r.Left, 190 - r.Top);
    wkDrawDropArrow(gallery->wkCanvas(), at, place);
    x += 30;
  }

  // A bordered base control with both bars and the grip, under each look.
  form->SetBounds(20, 20, 460, 100);
  x = 10;
  // Five controls of 80 pixels in steps of 88 reach from 10 to 362 + 80 = 442, inside the
  // picture's 460.
  for (const TLook& look : looks) {
    TGalleryControl* control = NewObject<TGalleryControl>(form.get());
    control->SetParent(form.get());
    control->SetBounds(0, 0, 80, 70);
    control->SetBorderStyle(wkcbsDefault);
    control->LookAndFeel()->SetKind(look.Kind);
    control->LookAndFeel()->SetNativeStyle(look.Native);
    // Asks for the bars again once the look is set, so they are in place before the checks and the
    // copy.
    control->RefreshScrollBars();
    TestPumpUntilIdle();
    EXPECT_TRUE(control->HScrollBar()->Visible());
    // The grip shows when both bars do, so this covers the vertical bar as well.
    EXPECT_TRUE(control->SizeGrip()->Visible());
    control->Invalidate();
    // The bars and the grip have windows of their own, so each is invalidated by itself beside the
    // control.
    for (TWinControl* part : {static_cast<TWinControl*>(control->HScrollBar()),
                              static_cast<TWinControl*>(control->VScrollBar()),
                              static_cast<TWinControl*>(control->SizeGrip())})
      part->Invalidate();
    TestPumpUntilIdle();
    CopyWindow(control->Handle(), 80, 70, gallery.get(), x, 285);
    // Each part is read through its own handle and laid over the control's picture at its position
    // within the control.
    for (TWinControl* part : {static_cast<TWinControl*>(control->HScrollBar()),
                              static_cast<TWinControl*>(control->VScrollBar()),
                              static_cast<TWinControl*>(control->SizeGrip())})
      CopyWindow(part->Handle(), part->Width(), part->Height(), gallery.get(), x + part->Left(), 285 + part->Top());
    FreeObject(control);
    x += 88;
  }

  const std::filesystem::path path = GalleryDir() / "kit_controls.png";
  ASSERT_TRUE(SavePng(gallery->Handle(), UTF8ToString(path.string())));
  // Destroys the form and runs the queue inside this test, so that its last messages do not reach
  // the next one.
  form.reset();
  TestPumpUntilIdle();
}

}  // namespace

QM_CLASS_IMPL(TGalleryBar)
QM_CLASS_IMPL(TGalleryControl)
