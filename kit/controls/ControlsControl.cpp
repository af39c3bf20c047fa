// The base control: construction, the window procedure with its message
// table, the mouse, keys, cursor and painting, and the child components.
#include <cstdlib>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsScrollBars.h"
#include "kit/core/DWMApi.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

// The private message that sizes the bars to the system's scroll bars.
constexpr UINT kScrollBarSizeMessage = WM_APP + 0x65;

// Beyond this size a press's 16-bit coordinates in lParam wrap.
constexpr Integer kMaxPackedCoordinate = 32768;

// An object link held for one call: a handler that frees the control
// clears it, and every later step asks Alive first.
class TLinkGuard {
 public:
  explicit TLinkGuard(TObject* object) : FLink(wkAddObjectLink(object)) {}
  ~TLinkGuard() { wkRemoveObjectLink(FLink); }
  TLinkGuard(const TLinkGuard&) = delete;
  TLinkGuard& operator=(const TLinkGuard&) = delete;
  bool Alive() const { return FLink && FLink->Ref; }

 private:
  TwkObjectLink* FLink;
};

TPoint PointOfLParam(LPARAM lParam) {
  return TPoint{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

bool IsApplicationDestroying() { return Application() && Application()->ComponentState().Contains(csDestroying); }

}  // namespace

// ---------------------------------------------------------------------------
// TwkControlChildComponent

TwkControlChildComponent::TwkControlChildComponent(TComponent* AOwner) : TwkComponent(AOwner) {}

void TwkControlChildComponent::AfterConstruction() {
  TwkComponent::AfterConstruction();
  Initialize();
}

void TwkControlChildComponent::BeforeDestruction() {
  if (FControl) FControl->RemoveChildComponent(this);
  TwkComponent::BeforeDestruction();
}

TwkControlChildComponent* TwkControlChildComponent::CreateEx(TClass AClass, TwkControl* AControl, bool AAssignOwner) {
  TComponent* owner = AAssignOwner && AControl ? AControl->Owner() : nullptr;
  TObject* made = AClass && AClass->Factory ? AClass->Factory(owner) : nullptr;
  auto* result = As<TwkControlChildComponent>(made);
  if (result) result->SetControl(AControl);
  return result;
}

TComponent* TwkControlChildComponent::GetParentComponent() { return FControl; }

void TwkControlChildComponent::SetParentComponent(TComponent* value) {
  if (auto* control = dynamic_cast<TwkControl*>(value)) control->AddChildComponent(this);
}

// ---------------------------------------------------------------------------
// Construction and destruction

TwkControl::TwkControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FCanvas = MakeOwned<TwkCanvas>(TCustomControl::Canvas());
  FDefaultCursor = Cursor();
  FFocusOnClick = true;
  FLookAndFeel = MakeOwned<TwkLookAndFeel>(this);
  FLookAndFeel->OnChanged = MakeDelegate(this, &TwkControl::LookAndFeelChanged);
  FScrollBars = ssBoth;
}

void TwkControl::AfterConstruction() {
  TCustomControl::AfterConstruction();
  if (HasDragImages()) FControlStyle.Include(csDisplayDragImage);
  CreateInternalControls();
  SetTabStop(MayFocus());
  if (TqmResourceStringsRepository* repository = qmGlobalResourceStringsRepository()) repository->AddListener(this);
}

void TwkControl::BeforeDestruction() {
  if (TqmResourceStringsRepository* repository = qmGlobalResourceStringsRepository()) repository->RemoveListener(this);
  EndDrag(false);
  // The class library here frees no child with its parent: the bars and
  // the grip go with the control.
  DestroyInternalControls();
  TCustomControl::BeforeDestruction();
}

TwkControl::~TwkControl() {
  FDragAndDropObject.reset();
  FDragImages.reset();
  FFontListenerList.clear();
  FActiveCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  wkClearObjectLinks(this);
}

void TwkControl::LookAndFeelChanged(TwkLookAndFeel* Sender, TwkLookAndFeelValues AChangedValues) {
  if (IsApplicationDestroying() || IsDestroying()) return;
  HandleLookAndFeelChange(Sender, AChangedValues);
}

// ---------------------------------------------------------------------------
// Properties

TwkCanvas* TwkControl::ActiveCanvas() {
  if (HandleAllocated()) {
    FActiveCanvas.reset();
    return FCanvas.get();
  }
  if (!FActiveCanvas) FActiveCanvas = TOwned<TwkCanvas>(NewObject<TwkScreenCanvas>());
  return FActiveCanvas.get();
}

void TwkControl::SetBorderStyle(TwkControlBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  BoundsChanged();
  Invalidate();
}

void TwkControl::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  BoundsChanged();
}

void TwkControl::SetLookAndFeel(TwkLookAndFeel* value) { FLookAndFeel->Assign(value); }

void TwkControl::SetPopupMenu(TComponent* value) {
  Ref<IwkPopupMenu> popup;
  if (value && !dynamic_cast<TPopupMenu*>(value) && !Supports(static_cast<TObject*>(value), popup)) value = nullptr;
  if (FPopupMenu == value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
  // The class library sees the menu only when it is its own kind.
  TCustomControl::SetPopupMenu(dynamic_cast<TPopupMenu*>(value));
}

void TwkControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

void TwkControl::SetMouseCaptureObject(TObject* value) {
  if (FMouseCaptureObject == value) return;
  const bool hadCapture = MouseCapture();
  FMouseCaptureObject = value;
  SetMouseCapture(value != nullptr);
  if (hadCapture && !MouseCapture() && FDragAndDropState == ddsStarting && CancelDragAndDropOnCaptureLoss())
    Perform(WM_CANCELMODE, 0, 0);
}

// ---------------------------------------------------------------------------
// Invalidation and the mouse position

void TwkControl::InvalidateRect(const TRect& R, bool EraseBackground) {
  if (!HandleAllocated()) return;
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ::InvalidateRect(Handle(), &r, EraseBackground);
}

void TwkControl::InvalidateRgn(TwkRegion* ARegion, bool EraseBackground) {
  if (HandleAllocated() && ARegion && !ARegion->IsEmpty())
    ::InvalidateRgn(Handle(), ARegion->Handle(), EraseBackground);
}

void TwkControl::InvalidateWithChildren() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
}

void TwkControl::UpdateWithChildren() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TPoint TwkControl::GetMouseCursorClientPos() { return ScreenToClient(wkQueryCursorPos()); }

void TwkControl::PostMouseMove() { PostMouseMove(GetMouseCursorClientPos()); }

void TwkControl::PostMouseMove(const TPoint& AMousePos) {
  if (!HandleAllocated() || GetCapture() != nullptr) return;
  const LPARAM packed = static_cast<LPARAM>((AMousePos.X & 0xFFFF) | ((AMousePos.Y & 0xFFFF) << 16));
  PostMessage(Handle(), WM_MOUSEMOVE, 0, packed);
}

void TwkControl::InvalidateWindowedControl(TWinControl* AControl, bool AInvalidateSelf, bool AInvalidateChildren) {
  if (!AControl || !AControl->HandleAllocated()) return;
  if (TWinControl* parent = AControl->Parent()) parent->Perform(CM_INVALIDATE, 1, 0);
  if (!AInvalidateSelf) return;
  ::InvalidateRect(AControl->Handle(), nullptr, !AControl->ControlStyle().Contains(csOpaque));
  if (!AInvalidateChildren) return;
  for (Integer i = 0; i < AControl->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(AControl->Controls(i));
    if (!child || !child->HandleAllocated()) continue;
    const TControlStyle style = child->ControlStyle();
    if (!style.Contains(csOpaque) || style.Contains(csParentBackground))
      ::InvalidateRect(child->Handle(), nullptr, !style.Contains(csOpaque));
  }
}

// ---------------------------------------------------------------------------
// The window procedure

bool TwkControl::BypassesClassLibrary(const TMessage& message) {
  if (message.Msg != WM_LBUTTONDOWN && message.Msg != WM_LBUTTONDBLCLK) return false;
  if (Dragging()) return false;
  if (IsDesigning())
    return GetDesignHitTest(PointOfLParam(message.LParam).X, PointOfLParam(message.LParam).Y, TShiftState{ssLeft});
  return DragMode() == dmAutomatic;
}

void TwkControl::WndProc(TMessage& message) {
  TLinkGuard link(this);
  const TMessage received = message;
  if (BypassesClassLibrary(message)) {
    // The class library would begin its automatic drag at once; the control
    // detects the drag itself after the press.
    TControl* child = ControlAtPos(PointOfLParam(message.LParam), false);
    if (child && !dynamic_cast<TWinControl*>(child)) {
      InheritedWndProc(message);
    } else {
      FControlState.Include(csLButtonDown);
      Dispatch(message);
      if (link.Alive()) FControlState.Exclude(csLButtonDown);
    }
  } else if (!HandleMessage(message)) {
    InheritedWndProc(message);
  }
  if (!link.Alive() || IsDestroying()) return;
  switch (received.Msg) {
    case WM_SETFOCUS:
      FocusEnter();
      if (link.Alive()) FocusChanged();
      break;
    case WM_KILLFOCUS:
      FocusLeave();
      if (link.Alive()) FocusChanged();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const TMouseButton button = received.Msg == WM_LBUTTONDOWN   ? mbLeft
                                  : received.Msg == WM_RBUTTONDOWN ? mbRight
                                                                   : mbMiddle;
      TPoint p = PointOfLParam(received.LParam);
      if (HandleAllocated() && (Width() > kMaxPackedCoordinate || Height() > kMaxPackedCoordinate))
        p = GetMouseCursorClientPos();
      AfterMouseDown(button, p.X, p.Y);
      break;
    }
    default: break;
  }
}

bool TwkControl::HandleMessage(TMessage& message) {
  TLinkGuard link(this);
  switch (message.Msg) {
    case WM_PAINT: WMPaint(message); return true;
    case WM_ERASEBKGND: WMEraseBkgnd(message); return true;
    case WM_CANCELMODE:
      InheritedWndProc(message);
      if (!link.Alive()) return true;
      FinishDragAndDrop(false);
      if (link.Alive()) CancelMouseOperations();
      return true;
    case WM_SETCURSOR: WMSetCursor(message); return true;
    case WM_NCCALCSIZE:
      InheritedWndProc(message);
      if (link.Alive() && HandleAllocated()) PostMessage(Handle(), kScrollBarSizeMessage, 0, 0);
      return true;
    case WM_GETDLGCODE: WMGetDlgCode(message); return true;
    case kScrollBarSizeMessage: WMScrollBarSize(); return true;
    case CM_VISIBLECHANGED:
      InheritedWndProc(message);
      if (link.Alive()) VisibleChanged();
      return true;
    case CM_COLORCHANGED:
      ControlColorChanged();
      if (link.Alive()) InheritedWndProc(message);
      return true;
    case CM_FONTCHANGED:
      InheritedWndProc(message);
      if (link.Alive()) FontChanged();
      return true;
    case CM_CURSORCHANGED:
      CursorChanged();
      if (link.Alive()) InheritedWndProc(message);
      return true;
    case CM_TEXTCHANGED:
      InheritedWndProc(message);
      if (link.Alive()) TextChanged();
      return true;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      InheritedWndProc(message);
      if (!link.Alive()) return true;
      auto* control = message.LParam ? reinterpret_cast<TControl*>(message.LParam) : this;
      if (message.Msg == CM_MOUSEENTER)
        MouseEnter(control);
      else
        MouseLeave(control);
      return true;
    }
    case CM_DESIGNHITTEST:
      InheritedWndProc(message);
      if (link.Alive() && message.Result == 0) {
        const TPoint p = PointOfLParam(message.LParam);
        message.Result = GetDesignHitTest(p.X, p.Y, KeysToShiftState(static_cast<WORD>(message.WParam))) ? 1 : 0;
      }
      return true;
    case CM_INVALIDATE: CMInvalidate(message); return true;
    case CN_KEYDOWN: CNKeyDown(message); return true;
    case CN_SYSKEYDOWN:
      if (IsPopupMenuShortCut(message))
        message.Result = 1;
      else if (link.Alive())
        InheritedWndProc(message);
      return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Keys and cursor

void TwkControl::WMGetDlgCode(TMessage& message) {
  LRESULT code = 0;
  if (FKeys.Contains(kAll)) code += DLGC_WANTALLKEYS;
  if (FKeys.Contains(kArrows)) code += DLGC_WANTARROWS;
  if (FKeys.Contains(kChars)) code += DLGC_WANTCHARS;
  // Ctrl+Tab leaves the control, even for one that takes Tab.
  if (FKeys.Contains(kTab) && !wkIsCtrlPressed()) code += DLGC_WANTTAB;
  message.Result = code;
}

void TwkControl::CNKeyDown(TMessage& message) {
  TLinkGuard link(this);
  if (IsPopupMenuShortCut(message)) {
    message.Result = 1;
    return;
  }
  if (!link.Alive()) return;
  if (FDragAndDropState != ddsNone) {
    // Every key ends the control's own drag and goes no further.
    FinishDragAndDrop(false);
    message.Result = 1;
    return;
  }
  InheritedWndProc(message);
}

bool TwkControl::IsPopupMenuShortCut(TMessage& Message) {
  if (IsDesigning()) return false;
  for (TControl* c = this; c; c = c->Parent()) {
    auto* control = dynamic_cast<TwkControl*>(c);
    if (!control || !control->FPopupMenu) continue;
    Ref<IwkPopupMenu> popup;
    if (Supports(static_cast<TObject*>(control->FPopupMenu), popup)) {
      if (popup->IsShortCut(Message)) return true;
    } else if (auto* menu = dynamic_cast<TPopupMenu*>(control->FPopupMenu); menu && menu->IsShortCut(Message)) {
      return true;
    }
  }
  return false;
}

void TwkControl::WMSetCursor(TMessage& message) {
  if (IsDesigning() && FDragAndDropState == ddsNone) {
    const TPoint p = GetMouseCursorClientPos();
    if (GetDesignHitTest(p.X, p.Y, TShiftState{ssLeft})) {
      ::SetCursor(Screen()->Cursors(GetCurrentCursor(p.X, p.Y)));
      message.Result = 1;
      return;
    }
  }
  InheritedWndProc(message);
}

// ---------------------------------------------------------------------------
// The mouse

void TwkControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  FMouseDownPos = TPoint{x, y};
  TLinkGuard link(this);
  if (CanFocusOnClickAt(x, y) && !shift.Contains(ssDouble)) {
    const TRect before = BoundsRect();
    SetFocus();
    if (!link.Alive()) return;
    TCustomForm* form = GetParentForm(this);
    if (form && form->ActiveControl() == this && !Focused()) ::SetFocus(Handle());
    if (!link.Alive()) return;
    if (!Focused() && !AllowsMouseDownWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
    if (AdjustMousePosOnFocus()) {
      x += before.Left - Left();
      y += before.Top - Top();
    }
  }
  if (button == mbLeft && !shift.Contains(ssDouble) && StartDragAndDrop(TPoint{x, y})) {
    if (!link.Alive()) return;
    if (DragAndDropObject()->ImmediateStart())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else if (link.Alive()) {
    FinishDragAndDrop(false);
  }
  if (!link.Alive()) return;
  BeforeMouseDown(button, shift, x, y);
  if (!link.Alive()) return;
  TCustomControl::MouseDown(button, shift, x, y);
  if (link.Alive() && MouseCapture()) FMouseButtonPressed = true;
}

void TwkControl::MouseMove(TShiftState shift, Integer x, Integer y) {
  TLinkGuard link(this);
  const TCursor defaultCursor = FDefaultCursor;
  SetCursor(GetCurrentCursor(x, y));
  FDefaultCursor = defaultCursor;
  TCustomControl::MouseMove(shift, x, y);
  if (!link.Alive()) return;
  if (FDragAndDropState == ddsStarting && !IsMouseInPressedArea(x, y)) {
    BeginDragAndDrop();
  } else if (FDragAndDropState == ddsInProcess) {
    bool accepted = false;
    DragAndDrop(TPoint{x, y}, accepted);
  }
}

void TwkControl::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  TLinkGuard link(this);
  FMouseButtonPressed = false;
  FinishMouseOperations();
  if (link.Alive()) TCustomControl::MouseUp(button, shift, x, y);
}

bool TwkControl::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  TLinkGuard link(this);
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (!link.Alive()) return true;
  const TwkMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  if (kind == mwskNone) return false;
  TwkDirection direction;
  if (kind == mwskVertical)
    direction = wheelDelta > 0 ? dirUp : dirDown;
  else
    direction = wheelDelta > 0 ? dirLeft : dirRight;
  const Integer lines = Mouse() ? Mouse()->WheelScrollLines() : 3;
  for (Integer i = 0; i < lines && link.Alive(); ++i) ScrollContent(direction);
  return true;
}

void TwkControl::DoContextPopup(const TPoint& mousePos, bool& handled) {
  TLinkGuard link(this);
  TCustomControl::DoContextPopup(mousePos, handled);
  if (handled || !link.Alive()) return;
  TPoint p = mousePos;
  // The keyboard asks with (-1, -1): the menu opens at the top left.
  if (p.X == -1 && p.Y == -1) p = TPoint{0, 0};
  p = ClientToScreen(p);
  handled = DoShowPopupMenu(FPopupMenu, p.X, p.Y);
}

void TwkControl::Resize() {
  TLinkGuard link(this);
  TCustomControl::Resize();
  if (link.Alive()) BoundsChanged();
}

// ---------------------------------------------------------------------------
// Painting

void TwkControl::WMPaint(TMessage& message) {
  TDragObject* drag = CurrentDragObject();
  if (message.WParam != 0 || (!DoubleBuffered() && !qmOSWindows7)) {
    if (drag) drag->HideDragImage();
    TScopeExit show([drag] {
      if (drag && drag == DragObjectNow()) drag->ShowDragImage();
    });
    InheritedWndProc(message);
    return;
  }
  if (wkDwmCompositionEnabled() && CanUseBufferedPaint()) {
    wkBufferedPaintWindow(Handle(), GetPaintBlackOpaqueOnGlass());
    return;
  }
  if (UseStandardDoubleBuffering()) {
    InheritedWndProc(message);
    return;
  }
  // Erase and paint the update rectangle into a bitmap of its size, then
  // copy it in one go.
  HWND wnd = Handle();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  TScopeExit endPaint([&] { EndPaint(wnd, &ps); });
  const RECT& r = ps.rcPaint;
  const Integer w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  HDC memDC = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(memDC, bitmap);
  TScopeExit release([&] {
    SelectObject(memDC, old);
    DeleteObject(bitmap);
    DeleteDC(memDC);
  });
  SetWindowOrgEx(memDC, r.left, r.top, nullptr);
  TLinkGuard link(this);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), reinterpret_cast<LPARAM>(memDC));
  if (!link.Alive()) return;
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(memDC), 0);
  if (!link.Alive()) return;
  BitBlt(dc, r.left, r.top, w, h, memDC, r.left, r.top, SRCCOPY);
}

void TwkControl::WMEraseBkgnd(TMessage& message) {
  // The control's own buffered painting sends the DC in both parameters.
  const bool selfSent = message.WParam == static_cast<WPARAM>(message.LParam);
  if (!selfSent && !HasBackground()) {
    message.Result = 0;
    return;
  }
  if (selfSent || !DoubleBuffered()) {
    auto dc = reinterpret_cast<HDC>(message.WParam);
    const int saved = ::SaveDC(dc);
    TScopeExit restore([dc, saved] { ::RestoreDC(dc, saved); });
    EraseBackground(dc);
  }
  message.Result = 1;
}

void TwkControl::EraseBackground(HDC DC) {
  TwkPaintCanvas* canvas = wkGlobalPaintCanvas();
  if (!canvas) return;
  canvas->BeginPaint(DC);
  TScopeExit end([canvas] { canvas->EndPaint(); });
  DrawBackground(canvas, ClientRect());
}

void TwkControl::DrawBackground(TwkCanvas* ACanvas, const TRect& ARect) {
  if (wkStyleServicesEnabled() && Parent() && FControlStyle.Contains(csParentBackground))
    wkDrawParentBackground(this, ACanvas->Canvas(), ARect);
  else
    ACanvas->FillRect(ARect, Color());
}

void TwkControl::PaintWindow(HDC dc) {
  if (!FCanvas->HandleAllocated()) {
    TCustomControl::PaintWindow(dc);
    return;
  }
  FCanvas->SaveDC();
  TScopeExit restore([this] { FCanvas->RestoreDC(); });
  TCustomControl::PaintWindow(dc);
}

void TwkControl::Paint() { DoPaint(); }

void TwkControl::DoPaint() {
  if (FBorderStyle == wkcbsDefault) {
    const TRect bounds = Bounds();
    if (TwkCustomLookAndFeelPainter* painter = GetPainter()) painter->DrawBorder(FCanvas.get(), bounds);
    const Integer border = GetBorderSize();
    FCanvas->IntersectClipRect(
        TRect{bounds.Left + border, bounds.Top + border, bounds.Right - border, bounds.Bottom - border});
    IntersectClientRect();
  }
  UpdateInternalControlsState();
}

void TwkControl::IntersectClientRect() { FCanvas->IntersectClipRect(ClientBounds()); }

void TwkControl::CMInvalidate(TMessage& message) {
  if (!HandleAllocated() || IsDestroying()) return;
  InvalidateWindowedControl(this, message.WParam == 0, NeedsRedrawOnResize());
}

void TwkControl::SetParentBackground(bool value) {
  const bool before = ParentBackground();
  TCustomControl::SetParentBackground(value);
  if (before != ParentBackground()) ParentBackgroundChanged();
}

// ---------------------------------------------------------------------------
// The window

void TwkControl::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN;
}

void TwkControl::CreateWnd() {
  FCreatingWindow = true;
  TScopeExit done([this] { FCreatingWindow = false; });
  TCustomControl::CreateWnd();
  if (HasScrollBars()) {
    if (!FHScrollBar) CreateInternalControls();
  } else {
    DestroyInternalControls();
  }
  InitScrollBars();
}

void TwkControl::DestroyWnd() {
  FControlState.Exclude(csClicked);
  TCustomControl::DestroyWnd();
}

// ---------------------------------------------------------------------------
// Virtual operations

bool TwkControl::DoShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) { return wkShowPopupMenu(this, AMenu, X, Y); }

void TwkControl::SetDesignerModified() { wkNotifyDesignerModified(this); }

void TwkControl::AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) {
  if (AButton == mbMiddle) {
    PanContent();
    return;
  }
  if (AButton != mbLeft || DragMode() != dmAutomatic || !MouseCapture()) return;
  if (IsDesigning() && !AllowAutoDragAndDropAtDesignTime(X, Y, TShiftState{})) return;
  if (!CanDrag(X, Y)) return;
  TLinkGuard link(this);
  if (wkDragDetect(Handle(), ClientToScreen(TPoint{X, Y})) == ddDrag && link.Alive()) BeginDrag(true, -1);
}

void TwkControl::BeforeMouseDown(TMouseButton, TShiftState, Integer, Integer) {}

void TwkControl::FinishMouseOperations() {
  TLinkGuard link(this);
  FinishDragAndDrop(true);
  if (link.Alive()) SetMouseCaptureObject(nullptr);
}

Integer TwkControl::GetBorderSize() {
  if (FBorderStyle == wkcbsNone) return 0;
  TwkCustomLookAndFeelPainter* painter = GetPainter();
  return painter ? painter->BorderSize() : 0;
}

TRect TwkControl::GetBounds() {
  if (HandleAllocated()) return ClientRect();
  return TRect{0, 0, Width(), Height()};
}

TCursor TwkControl::GetCurrentCursor(Integer, Integer) { return FDefaultCursor; }

bool TwkControl::GetIsDesigning() { return ComponentState().Contains(csDesigning); }

bool TwkControl::GetIsFocused() { return Focused(); }

bool TwkControl::GetPaintBlackOpaqueOnGlass() { return FControlStyle.Contains(csPaintBlackOpaqueOnGlass); }

bool TwkControl::CanFocusOnClick() { return !IsDesigning() && FFocusOnClick && MayFocus() && CanFocus(); }

bool TwkControl::CanFocusOnClickAt(Integer, Integer) { return CanFocusOnClick(); }

bool TwkControl::FocusWhenChildIsClicked(TControl*) { return CanFocusOnClick(); }

bool TwkControl::IsInternalControl(TControl* AControl) {
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

TwkCustomLookAndFeelPainter* TwkControl::GetPainter() { return FLookAndFeel ? FLookAndFeel->Painter() : nullptr; }

void TwkControl::HandleLookAndFeelChange(TwkLookAndFeel*, TwkLookAndFeelValues) {}

bool TwkControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm(this);
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

bool TwkControl::AcceptMousePosForClick(Integer X, Integer Y) {
  return DragMode() == dmManual || IsMouseInPressedArea(X, Y);
}

bool TwkControl::IsMouseInPressedArea(Integer X, Integer Y) {
  const Integer threshold = Mouse() ? Mouse()->DragThreshold() : 5;
  return std::abs(X - FMouseDownPos.X) < threshold && std::abs(Y - FMouseDownPos.Y) < threshold;
}

void TwkControl::SystemInfoChanged(Integer) {
  if (HandleAllocated()) SendNotifyMessage(Handle(), kScrollBarSizeMessage, 0, 0);
}

// ---------------------------------------------------------------------------
// Late-bound notifications

void TwkControl::AddChildComponent(TwkControlChildComponent* AComponent) { AComponent->SetControl(this); }

void TwkControl::RemoveChildComponent(TwkControlChildComponent* AComponent) { AComponent->SetControl(nullptr); }

void TwkControl::CancelMouseOperations() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

bool TwkControl::GetDesignHitTest(Integer, Integer, TShiftState) {
  return FDragAndDropState != ddsNone || FMouseButtonPressed;
}

void TwkControl::MouseEnter(TControl*) {
  if (TNotifyEvent handler = OnMouseEnter) handler(this);
}

void TwkControl::MouseLeave(TControl*) {
  if (TNotifyEvent handler = OnMouseLeave) handler(this);
}

void TwkControl::BoundsChanged() {
  TLinkGuard link(this);
  RefreshScrollBars();
  if (link.Alive() && NeedsRedrawOnResize()) Invalidate();
}

void TwkControl::CursorChanged() { FDefaultCursor = Cursor(); }

void TwkControl::FocusChanged() {
  if (TNotifyEvent handler = OnFocusChanged) handler(this);
}

void TwkControl::FontChanged() {
  TLinkGuard link(this);
  // A copy: a listener may remove itself.
  const std::vector<Ref<IwkFontListener>> listeners = FFontListenerList;
  for (const Ref<IwkFontListener>& listener : listeners) {
    listener->Changed(this, Font());
    if (!link.Alive()) return;
  }
  Invalidate();
}

void TwkControl::AddFontListener(IwkFontListener* AListener) {
  if (AListener) FFontListenerList.emplace_back(AListener);
}

void TwkControl::RemoveFontListener(IwkFontListener* AListener) {
  auto it = std::find_if(FFontListenerList.begin(), FFontListenerList.end(),
                         [AListener](const Ref<IwkFontListener>& l) { return l.Get() == AListener; });
  if (it != FFontListenerList.end()) FFontListenerList.erase(it);
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkControlChildComponent)

QM_CLASS_INFO(kit::TwkControl, "wkControls") {
  d.Property(u"TabStop", &TwkControl::TabStop, &TwkControl::SetTabStop).Default(1);
}
