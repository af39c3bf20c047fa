#pragma once
// Effects of the bar windows: the soft drop shadow a menu casts, made of
// small layered windows along its right and bottom edges and joined with
// the shadow of the item it dropped from.

#include <array>

#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/win/WinTypes.h"

namespace kit {
class TwkBitmap32;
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

}  // namespace bars
