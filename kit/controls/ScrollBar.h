#pragma once
// A scroll bar drawn wholly by the look-and-feel painter: two arrows, a
// thumb and two page areas with hot and pressed states, repeat while an
// arrow or a page area is held, and a thumb drag that snaps back when the
// pointer strays far from the bar.

#include <memory>

#include "kit/Forward.h"
#include "kit/core/LookAndFeels.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

namespace kit {

enum TwkScrollBarPart : uint8_t;
enum TwkButtonState : uint8_t;
class TqmThemeChangedNotificator;
class TwkCustomLookAndFeelPainter;

struct TwkScrollBarState {
  TwkScrollBarPart PressedPart;
  TwkScrollBarPart HotPart;
};

// The rectangles of the five parts, in the bar's client coordinates.
class TwkScrollBarViewInfo : public TObject {
  QM_CLASS(TwkScrollBarViewInfo, TObject)
 public:
  // `AScrollBar` is a TwkScrollBar, which owns this object.
  explicit TwkScrollBarViewInfo(TComponent* AScrollBar);

  virtual void CalculateRects();
  virtual void Calculate() { CalculateRects(); }
  // Both page areas are empty while the thumb is.
  void AdjustPageRects();
  void CalculateMinThumnailSize();
  // A disabled bar, or one whose track is shorter than the thumb, has none.
  void CalculateThumbnailRect();
  // Moves the thumb along the bar so that it starts at APos.
  void SetThumbnailPos(Integer APos);

  const TRect& BottomRightArrowRect() const { return FBottomRightArrowRect; }
  const TRect& PageDownRect() const { return FPageDownRect; }
  const TRect& PageUpRect() const { return FPageUpRect; }
  TwkScrollBar* ScrollBar() const { return FScrollBar; }
  const TRect& ThumbnailRect() const { return FThumbnailRect; }
  Integer ThumbnailSize() const { return FThumbnailSize; }
  const TRect& TopLeftArrowRect() const { return FTopLeftArrowRect; }

 private:
  TRect FBottomRightArrowRect{};
  TRect FPageDownRect{};
  TRect FPageUpRect{};
  TwkScrollBar* FScrollBar;  // borrowed: the owner
  TRect FThumbnailRect{};
  Integer FThumbnailSize = 0;
  TRect FTopLeftArrowRect{};
};

class TwkScrollBar : public TCustomControl, public virtual IqmSkinSupport {
  QM_CLASS(TwkScrollBar, TCustomControl)
  QM_INTERFACES(IqmSkinSupport)
 public:
  explicit TwkScrollBar(TComponent* owner);
  // Makes the view info of GetViewInfoClass, so that a descendant's applies.
  void AfterConstruction() override;
  ~TwkScrollBar() override;

  // Raises EInvalidOperation "Scrollbar property out of range" for a
  // minimum above the maximum or a page above their difference, and then
  // changes nothing.
  void SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw = true);
  void SetParams(Integer APosition, Integer AMin, Integer AMax) { SetScrollParams(AMin, AMax, APosition, FPageSize); }

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  Integer LargeChange() const { return FLargeChange; }
  void SetLargeChange(Integer value) { FLargeChange = value; }
  Integer SmallChange() const { return FSmallChange; }
  void SetSmallChange(Integer value) { FSmallChange = value; }
  TwkLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TwkLookAndFeel* value) { FLookAndFeel->Assign(value); }
  Integer Max() const { return FMax; }
  void SetMax(Integer value) { SetScrollParams(FMin, value, FPosition, FPageSize); }
  Integer Min() const { return FMin; }
  void SetMin(Integer value) { SetScrollParams(value, FMax, FPosition, FPageSize); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer value) { SetScrollParams(FMin, FMax, FPosition, value); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer value) { SetScrollParams(FMin, FMax, value, FPageSize); }
  bool UnlimitedTracking() const { return FUnlimitedTracking; }
  void SetUnlimitedTracking(bool value) { FUnlimitedTracking = value; }
  // True when the class library's value or the user's is set (a skin
  // switches the former off and keeps the latter).
  bool Ctl3D() const;
  void SetCtl3D(bool value);

  TwkButtonState GetPartState(TwkScrollBarPart APart);
  const TwkScrollBarState& State() const { return FState; }
  TwkScrollBarViewInfo* ViewInfo() const { return FViewInfo.get(); }
  // The part at a client point.
  TwkScrollBarPart GetScrollBarPart(const TPoint& P);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

 protected:
  virtual void DoChange();
  virtual TClass GetViewInfoClass();
  virtual void DrawScrollBar(TwkCanvas* ACanvas);
  virtual void DrawScrollBarBackground(TwkCanvas* ACanvas, const TRect& R);
  virtual void DrawScrollBarPart(TwkCanvas* ACanvas, const TRect& R, TwkScrollBarPart APart, TwkButtonState AState);
  virtual void DrawPart(TwkCanvas* ACanvas, const TRect& R, TwkScrollBarPart APart);
  virtual bool IsButtonHotTrack();
  virtual void DoScroll(TScrollCode AScrollCode, Integer& AScrollPos);
  virtual Integer GetMinimalThumbSize();

  void Paint() override;
  void Resize() override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;

  // The painter for scroll bars; nil once the painters have gone.
  TwkCustomLookAndFeelPainter* Painter();

 private:
  friend class TwkScrollBarViewInfo;
  // Each answers false when a handler freed the bar.
  bool Scroll(TScrollCode code);
  bool CancelPress();
  bool ScrollByPart(TwkScrollBarPart part) { return Scroll(ScrollCodeOf(part)); }
  static TScrollCode ScrollCodeOf(TwkScrollBarPart part);
  Integer PositionFromThumb() const;
  void Recalculate();
  void TimerTick(TObject* sender);
  void LookAndFeelChanged(TwkLookAndFeel* sender, TwkLookAndFeelValues changed);
  void ThemeChanged();
  bool IsVertical() const { return FKind == sbVertical; }

  TPoint FDownMousePos{};
  TScrollBarKind FKind = sbHorizontal;
  Integer FLargeChange = 1;
  Integer FSmallChange = 1;
  TOwned<TwkLookAndFeel> FLookAndFeel;
  Integer FMax = 100;
  Integer FMin = 0;
  Integer FPageSize = 0;
  Integer FPosition = 0;
  bool FRealCtl3D = true;
  Integer FSavePosition = 0;
  TPoint FSaveThumbnailPos{};
  std::unique_ptr<TqmThemeChangedNotificator> FThemeChangedNotificator;
  TOwned<TwkTimer> FTimer;
  bool FUnlimitedTracking = false;
  TwkScrollBarState FState;
  TOwned<TwkScrollBarViewInfo> FViewInfo;
};

}  // namespace kit
