#pragma once
// The extra controls a window is laid out with: panels with bevels, bevels,
// splitters that resize their neighbour, images, paint boxes and timers.
// All paint in the classic look from the system colours.

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forward.h"
#include "platform/vcl/UITypes.h"

inline constexpr const char16_t* SImageCanvasNeedsBitmap = u"Can only modify an image if it contains a bitmap";

enum TBevelShape : uint8_t { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle : uint8_t { bsLowered, bsRaised };
enum TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelKind : uint8_t { bkNone, bkTile, bkSoft, bkFlat };
enum TResizeStyle : uint8_t { rsNone, rsLine, rsUpdate, rsPattern };
QM_ENUM_INFO(TBevelShape, "TBevelShape",
             {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer"})
QM_ENUM_INFO(TBevelStyle, "TBevelStyle", {"bsLowered", "bsRaised"})
QM_ENUM_INFO(TPanelBevel, "TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"})
QM_ENUM_INFO(TBevelKind, "TBevelKind", {"bkNone", "bkTile", "bkSoft", "bkFlat"})
QM_ENUM_INFO(TResizeStyle, "TResizeStyle", {"rsNone", "rsLine", "rsUpdate", "rsPattern"})

// Draws `width` rings inside rect, top and left edges in topColor, bottom
// and right in bottomColor, and leaves rect as the area inside them.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, Integer width);

// ---------------------------------------------------------------------------
// Bevel

class TBevel : public TGraphicControl {
  QM_CLASS(TBevel, TGraphicControl)
 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle value);

 protected:
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// ---------------------------------------------------------------------------
// Panel

class TCustomPanel : public TCustomControl {
  QM_CLASS(TCustomPanel, TCustomControl)
 public:
  explicit TCustomPanel(TComponent* owner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  Integer BevelWidth() const { return FBevelWidth; }
  // At least 1, as a bevel of no width is no bevel (bvNone says that).
  void SetBevelWidth(Integer value);
  // An edge in the non-client area, around bevels and border.
  TBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TBevelKind value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool value);

 protected:
  void CreateParams(TCreateParams& params) override;
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
  void WndProc(TMessage& message) override;

 private:
  Integer BevelSize() const;
  Integer KindEdge() const;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  Integer FBevelWidth = 1;
  TBevelKind FBevelKind = bkNone;
  TBorderStyle FBorderStyle = bsNone;
  bool FShowCaption = true;
};

class TPanel : public TCustomPanel {
  QM_CLASS(TPanel, TCustomPanel)
 public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
};

// ---------------------------------------------------------------------------
// Splitter

using TSplitterCanResizeEvent = std::function<void(TObject* Sender, Integer& NewSize, bool& Accept)>;

// A bar between an aligned control and the rest of its parent: dragging it
// resizes that neighbour (the control on the side the splitter is aligned
// to), keeping the neighbour at least MinSize and the rest of the parent at
// least MinSize too.
class TSplitter : public TGraphicControl {
  QM_CLASS(TSplitter, TGraphicControl)
 public:
  explicit TSplitter(TComponent* owner);
  ~TSplitter() override;

  Integer MinSize() const { return FMinSize; }
  void SetMinSize(Integer value);
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool value) { FAutoSnap = value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool value);
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle value) { FResizeStyle = value; }
  // The control a drag resizes, as found from the splitter's position.
  TControl* FindControl();
  bool Sizing() const { return FControl != nullptr; }

  // Replaces the control's OnCanResize: asked each time the drag gives the
  // neighbour a new size, which it may change or refuse.
  TSplitterCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

 protected:
  void Paint() override;
  void RequestAlign() override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void WndProc(TMessage& message) override;
  using TGraphicControl::CanResize;
  virtual bool CanResize(Integer& newSize);
  bool DoCanResize(Integer& newSize);

 private:
  void CalcSplitSize(Integer x, Integer y, Integer& newSize, Integer& split);
  void UpdateControlSize(TControl* control);
  bool NeighbourStays();
  void StopSizing();
  // Escape ends a drag wherever the focus is: a keyboard hook of the
  // thread catches it while this splitter drags.
  void HookEscape();
  void UnhookEscape();
  static LRESULT EscapeHook(int code, WPARAM wParam, LPARAM lParam);
  void DrawLine();
  void ReleaseLineDC();
  bool Horizontal() const { return FAlign == alLeft || FAlign == alRight; }

  TControl* FControl = nullptr;
  TPoint FDownPos;
  Integer FMinSize = 30;
  Integer FMaxSize = 0;
  Integer FNewSize = 0;
  Integer FOldSize = -1;
  Integer FSplit = 0;
  bool FAutoSnap = true;
  bool FBeveled = false;
  TResizeStyle FResizeStyle = rsPattern;
  HDC FLineDC = nullptr;
  HWND FLineWindow = nullptr;
  HBRUSH FLineBrush = nullptr;
  HGDIOBJ FPrevBrush = nullptr;
  bool FLineVisible = false;
};

// ---------------------------------------------------------------------------
// Image and paint box

class TImage : public TGraphicControl {
  QM_CLASS(TImage, TGraphicControl)
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* value) { FPicture->Assign(value); }
  // What code draws on: the picture's bitmap, made as large as the image
  // when the picture is empty; EInvalidOperation for a picture that is no
  // bitmap. (The image paints itself through the control's own canvas.)
  TCanvas* Canvas();
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  // Where the picture is drawn, in client coordinates.
  TRect DestRect();

 protected:
  void Paint() override;
  bool CanAutoSize(Integer& newWidth, Integer& newHeight) override;

 private:
  void PictureChanged(TObject* sender);
  TOwned<TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FTransparent = false;
};

// A control that paints only through OnPaint, on its parent's window.
class TPaintBox : public TGraphicControl {
  QM_CLASS(TPaintBox, TGraphicControl)
 public:
  explicit TPaintBox(TComponent* owner);

 protected:
  void Paint() override;
};

// ---------------------------------------------------------------------------
// Timer

// Fires OnTimer every Interval milliseconds while Enabled, from a hidden
// utility window of its own, so its messages need no form.
class TTimer : public TComponent {
  QM_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal value);
  HWND Handle() const { return FWindowHandle; }
  TNotifyEvent OnTimer;

 protected:
  virtual void Timer();

 private:
  void UpdateTimer();
  void WndProc(TMessage& message);
  HWND FWindowHandle = nullptr;
  Cardinal FInterval = 1000;
  bool FEnabled = true;
  bool FRunning = false;
};

// The unit's start and end: its classes registered for form text.
void InitializeExtCtrlsUnit();
void FinalizeExtCtrlsUnit();
