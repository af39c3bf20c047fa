#pragma once
// Two effects of the bar windows: the soft drop shadow a menu casts, made
// of small layered windows along its right and bottom edges and joined with
// the shadow of the item it dropped from, and the thread that unfolds or
// slides a menu open frame by frame from an off-screen image of it.

#include <array>
#include <atomic>

#include "bars/Bar.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/win/WinTypes.h"

namespace kit {
class TwkBitmap32;
class TwkObjectLink;
}  // namespace kit

namespace bars {

// ---------------------------------------------------------------------------
// Shadow

enum TqmBarShadowPartKind : uint8_t {
  spHorizontal,  // a strip under an edge
  spVertical     // a strip right of an edge
};
enum TqmBarShadowCorner : uint8_t { scLeft, scRight, scTop };
}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarShadowCorner> {
  static constexpr int Count = 3;
};

namespace bars {

// Which ends of a strip fade out.
using TqmBarShadowCorners = TSet<TqmBarShadowCorner>;

// The shadow's width: 4 pixels where the parts blend with what lies under
// them, 2 where they are plain windows.
Integer BarShadowSize();
// The parts blend when the system offers layered windows with per-pixel
// alpha and the screen has more than 8 bits per pixel.
bool IsBarShadowTransparent();

class TqmBarShadow;

// One strip of a shadow: a popup window owned by the shadow's bar window,
// just behind it in the z-order, that the mouse passes through and that
// never paints itself; where the shadow is transparent its pixels are
// pushed to the screen as a layered image.
class TqmBarShadowPart : public TCustomControl {
  QM_CLASS(TqmBarShadowPart, TCustomControl)
 public:
  TqmBarShadowPart(TqmBarShadow* AOwner, TqmBarShadowPartKind AKind, TqmBarShadowCorners ACorners);
  ~TqmBarShadowPart() override;

  // Takes the screen rectangle, makes the image of that size again and
  // shows the part when its shadow is visible.
  void UpdateBounds(const TRect& ABounds);
  // Nothing for a part too small for its fading ends.
  void Show();
  // Hides the window and lets its handle go.
  void Hide();

  TqmBarShadowPartKind Kind() const { return FKind; }
  TqmBarShadowCorners Corners() const { return FCorners; }
  // The strip's black pixels with their alpha, rebuilt by UpdateBounds.
  kit::TwkBitmap32* Image() const { return FImage.get(); }
  // A part with fading ends is drawn only when it is at least the shadow's
  // width wide and high, so that the ends have room to fade.
  bool CanBeShown();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  void RebuildImage();

  TqmBarShadowCorners FCorners;
  TOwned<kit::TwkBitmap32> FImage;
  TqmBarShadowPartKind FKind;
  TqmBarShadow* FOwner;  // borrowed: the shadow, which frees its parts
};

// The drop shadow of a bar window, joined with the shadow of the item the
// bar dropped from (its owner item), which lies above, below, left or
// right of it.
class TqmBarShadow : public TObject {
  QM_CLASS(TqmBarShadow, TObject)
 public:
  static constexpr int MaxParts = 5;

  // AOwner: the bar window that casts the shadow; it outlives the shadow.
  explicit TqmBarShadow(TWinControl* AOwner);
  ~TqmBarShadow() override;

  // Called after every move or resize of the bar with its owner item's
  // screen bounds (or an empty rectangle) and its own; makes the parts
  // again.
  void SetOwnerBounds(const TRect& AR1, const TRect& AR2);
  // Frees the parts and makes them again for the bounds last set.
  void Refresh();

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  TWinControl* Owner() const { return FOwner; }
  // The owner item lies above or below the bar, or there is none.
  bool Horizontal() const { return FHorizontal; }
  Integer PartCount() const;
  // Nil beyond the parts made.
  TqmBarShadowPart* Parts(Integer Index) const { return FParts.at(static_cast<size_t>(Index)).get(); }

 private:
  void DestroyParts();
  void AddPart(const TRect& R, TqmBarShadowPartKind AKind, TqmBarShadowCorners ACorners);

  bool FHorizontal = true;
  TWinControl* FOwner;  // borrowed: the bar window, which frees its shadow first
  std::array<TOwned<TqmBarShadowPart>, MaxParts> FParts;
  bool FVisible = false;
  TRect R1;  // the owner item's bounds, or empty
  TRect R2;  // the bar's bounds
};

// ---------------------------------------------------------------------------
// Show animation

// What a menu window gives the animation that shows it, beside being the
// window control it is. The menu window implements this; nothing else of it
// is reached, and all of it only on the GUI thread.
class TqmBarAnimatedMenu {
 public:
  // The menu's window control: its window is what grows, and an object
  // link to it tells the animation whether the menu still exists.
  virtual TWinControl* AnimationControl() = 0;
  // Paints the finished menu's client area, its top-left at (0, 0), into
  // the DC; the animation keeps that image and shows parts of it.
  virtual void PaintAnimationImage(HDC DC) = 0;
  // Select and realize the palette of the menu's light brush, or the
  // default palette, around each frame's copy (nothing without one).
  virtual void SelectLightPalette(HDC DC) = 0;
  virtual void RestoreDefaultPalette(HDC DC) = 0;
  // The animation is over: the menu paints itself again from now on.
  virtual void ClearShowAnimation() = 0;

 protected:
  ~TqmBarAnimatedMenu() = default;
};

struct TqmBarAnimationInfo {
  TqmBarAnimatedMenu* AnimationMenu = nullptr;  // borrowed, watched through an object link
  TqmBarMenuAnimations AnimationType = maUnfold;
  bool LeftDirection = false;                         // the menu grows toward the left: its right edge stays
  bool TopDirection = false;                          // the menu grows toward the top: its bottom edge stays
  Integer RealLeft = 0, RealTop = 0;                  // the final window position
  Integer RealClientWidth = 0, RealClientHeight = 0;  // the final client size
  Integer BorderWidth = 0, BorderHeight = 0;          // window size less client size
  Integer FirstValue = 0, Delta = 0, Step = 0;
  TRect OldClientRect;  // the client part already drawn
};

// The client size frame AFrame (from 1) of the animation shows.
TSize BarAnimationFrameSize(const TqmBarAnimationInfo& AInfo, Integer AFrame);
// The number of frames the animation plays.
Integer BarAnimationFrameCount(const TqmBarAnimationInfo& AInfo);

// Plays a menu's unfold or slide animation. The thread keeps the time, one
// frame at least a tick of the system timer apart; each frame is drawn on
// the GUI thread, which owns the menu's window, through Synchronize, so
// that the two threads share no window and no field without an order
// between them. A thread that runs to its end frees itself.
class TqmBarAnimationThread : public TThread {
  QM_CLASS(TqmBarAnimationThread, TThread)
 public:
  // Suspended, freeing itself on termination; takes the menu's finished
  // image. The menu starts it with Resume.
  explicit TqmBarAnimationThread(const TqmBarAnimationInfo& AAnimationInfo);
  ~TqmBarAnimationThread() override;

  // From the GUI thread, when the user acts on the menu or its window
  // goes: ANeedFinish puts the window at its final bounds, else it stays
  // at its last frame. The thread may be gone when this returns: the
  // caller forgets it.
  void TerminateAnimation(bool ANeedFinish);

  const TqmBarAnimationInfo& AnimationInfo() const { return FAnimationInfo; }

 protected:
  void Execute() override;
  // Fires OnTerminate while the menu exists (a handler of a freed menu is
  // never called), runs the final placement and frees the image, all in
  // one step on the GUI thread.
  void DoTerminate() override;

 private:
  TWinControl* LiveMenuControl() const;
  void ShowFrame(Integer AFrame);
  void FinishOnGuiThread();
  void ReleaseImage();

  TqmBarAnimationInfo FAnimationInfo;
  kit::TwkObjectLink* FAnimationWindowLink = nullptr;  // owned, released on the GUI thread
  HGDIOBJ FPrevGDIObject = nullptr;
  HDC FCompatibleDC = nullptr;
  // Written by the GUI thread while the animation thread may read it.
  std::atomic<bool> FNeedFinishAnimation{true};
  // Written by the animation thread while the GUI thread may read it.
  std::atomic<bool> FFinished{false};
};

}  // namespace bars
