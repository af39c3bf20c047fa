#pragma once
// The control unit's windows that are forms: the popup window, a
// borderless form that stays on top beside a rectangle of an owner
// control, flipped to the side with more room and kept inside the work
// area, sized to its children and framed; and the drag images built on it.
// Apart from Controls.h, since their users need a form.

#include "kit/Forward.h"
#include "kit/core/LookAndFeels.h"
#include "platform/vcl/Forms.h"

namespace kit {

enum TwkBorder : uint8_t;
enum TwkArrowPlace : uint8_t;
enum TwkPopupBorderStyle : uint8_t;
enum TwkPopupAlignHorz : uint8_t { pahLeft, pahCenter, pahRight };
enum TwkPopupAlignVert : uint8_t { pavTop, pavCenter, pavBottom };
enum TwkPopupDirection : uint8_t { pdHorizontal, pdVertical };

class TwkPopupWindow : public TCustomForm, public virtual IqmSkinSupport2 {
  QM_CLASS(TwkPopupWindow, TCustomForm)
  QM_INTERFACES(IqmSkinSupport2)
 public:
  TwkPopupWindow();
  ~TwkPopupWindow() override;

  virtual void CloseUp();
  virtual void Popup();

  bool Adjustable() const { return FAdjustable; }
  void SetAdjustable(bool value) { FAdjustable = value; }
  TwkPopupAlignHorz AlignHorz() const { return FAlignHorz; }
  void SetAlignHorz(TwkPopupAlignHorz value) { FAlignHorz = value; }
  TwkPopupAlignVert AlignVert() const { return FAlignVert; }
  void SetAlignVert(TwkPopupAlignVert value) { FAlignVert = value; }
  // Both setters first take back what the last sizing moved the children by.
  Integer BorderSpace() const { return FBorderSpace; }
  void SetBorderSpace(Integer value);
  TwkPopupBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TwkPopupBorderStyle value);
  TwkCanvas* wkCanvas() const { return FCanvas.get(); }
  TwkPopupDirection Direction() const { return FDirection; }
  void SetDirection(TwkPopupDirection value) { FDirection = value; }
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor value) { FFrameColor = value; }
  // In the owner parent's client coordinates.
  const TRect& OwnerBounds() const { return FOwnerBounds; }
  void SetOwnerBounds(const TRect& value) { FOwnerBounds = value; }
  TControl* OwnerParent() const { return FOwnerParent; }
  void SetOwnerParent(TControl* value);
  HWND PrevActiveWindow() const { return FPrevActiveWindow; }

  TRect ClientBounds() { return GetClientBounds(); }
  TRect OwnerScreenBounds() { return GetOwnerScreenBounds(); }
  Integer BorderWidths(TwkBorder ABorder) { return GetBorderWidth(ABorder); }
  Integer FrameWidths(TwkBorder ABorder) { return GetFrameWidth(ABorder); }

  // IqmSkinSupport2: a popup is never skinned as a whole.
  bool IsSkinnable() override { return false; }

  void WndProc(TMessage& message) override;

 protected:
  virtual void CalculatePosition(TPoint& P);
  virtual void CalculateSize();
  virtual Integer GetBorderWidth(TwkBorder ABorder);
  virtual TRect GetClientBounds();
  virtual Integer GetFrameWidth(TwkBorder ABorder);
  virtual TRect GetOwnerScreenBounds();
  virtual void InitPopup();
  virtual void DrawFrame();
  virtual void PopupVisibleChanged() {}

  void Deactivate() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;

 private:
  void MoveChildren(Integer dx, Integer dy);
  // Takes the children back to where they stood before the last sizing.
  void UndoChildrenOffset();

  bool FAdjustable = true;
  TwkPopupAlignHorz FAlignHorz = pahLeft;
  TwkPopupAlignVert FAlignVert = pavBottom;
  Integer FBorderSpace = 0;
  TwkPopupBorderStyle FBorderStyle;
  TOwned<TwkCanvas> FCanvas;
  TwkPopupDirection FDirection = pdVertical;
  TColor FFrameColor = clWindowText;
  TRect FOwnerBounds{};
  TControl* FOwnerParent = nullptr;  // borrowed, watched
  HWND FPrevActiveWindow = nullptr;
  // What the last sizing moved the children by, so that a second popup
  // does not move them again.
  TPoint FChildrenOffset{};
};

// A window showing a picture under the pointer during a drag: translucent
// (180 of 255), shown without activation, and never taking the mouse.
class TwkCustomDragImage : public TwkPopupWindow {
  QM_CLASS(TwkCustomDragImage, TwkPopupWindow)
 public:
  TwkCustomDragImage();
  ~TwkCustomDragImage() override;

  // Takes the source's size; the grip point keeps its place in the image.
  void Init(const TRect& ASourceBounds, const TPoint& ASourcePoint);
  // Puts the grip point at APosition, making the window if needed.
  void MoveTo(const TPoint& APosition);
  // ShowWindow with the command, then an immediate repaint.
  void Show(int ACmdShow);
  void Hide();

  bool AlphaBlended() const { return AlphaBlend(); }
  const TPoint& PositionOffset() const { return FPositionOffset; }
  void SetPositionOffset(const TPoint& value) { FPositionOffset = value; }
  // Whether the window exists and shows; setting shows it without
  // activation, or hides it.
  bool Visible() const;
  void SetVisible(bool value);

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TPoint FPositionOffset{};
};

// A drag image of a bitmap of the window's size, drawn after the frame.
class TwkDragImage : public TwkCustomDragImage {
  QM_CLASS(TwkDragImage, TwkCustomDragImage)
 public:
  TwkDragImage();
  ~TwkDragImage() override;
  // The picture's canvas (the form's own is TCustomForm::Canvas).
  TwkCanvas* Canvas() const;
  TwkBitmap* Image() const { return FImage.get(); }

 protected:
  void Paint() override;
  void Resize() override;

 private:
  TOwned<TwkBitmap> FImage;
};

// The insertion arrow as a window of its own: keyed out around the arrow
// when transparent, else cut to the arrow's outline by a window region.
class TwkDragAndDropArrow : public TwkDragImage {
  QM_CLASS(TwkDragAndDropArrow, TwkDragImage)
 public:
  explicit TwkDragAndDropArrow(bool ATransparent);
  void AfterConstruction() override;

  using TwkCustomDragImage::Init;
  // Beside AAreaBounds of AOwner's client area (screen coordinates without
  // an owner).
  void Init(TControl* AOwner, const TRect& AAreaBounds, const TRect& AClientRect, TwkArrowPlace APlace);
  void Init(const TPoint& AOwnerOrigin, const TRect& AAreaBounds, const TRect& AClientRect, TwkArrowPlace APlace);
  bool Transparent() const { return FTransparent; }

 protected:
  // Magenta: the colour around the arrow.
  virtual TColor GetTransparentColor();

 private:
  bool FTransparent;
};

}  // namespace kit
