#pragma once
// The control unit's process-wide services and shared routines: hidden
// message windows, the system-setting cache and its listeners, message
// locking and blocking, mouse-leave tracking by polling, chains of window
// procedures, and the window, input, caption and buffered-painting
// routines that the controls above share. The unit's start loads the
// family's cursors.

#include <array>
#include <vector>

#include "kit/Forward.h"
#include "kit/core/Core.h"
#include "kit/core/Classes.h"
#include "kit/core/CoreClasses.h"
#include "kit/core/LookAndFeels.h"
#include "platform/rtl/Interfaces.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinUser.h"

class TCustomForm;
class TPopupMenu;

namespace kit {

// The cursors the unit loads into the class library's cursor table.
constexpr TCursor wkDragCopyCursor = 2100, wkFullScrollCursor = 2101, wkHorScrollCursor = 2102,
                  wkVerScrollCursor = 2103, wkUpScrollCursor = 2104, wkRightScrollCursor = 2105,
                  wkDownScrollCursor = 2106, wkLeftScrollCursor = 2107, wkRemoveCursor = 2108,
                  wkVertSizeCursor = 2109, wkHorzSizeCursor = 2110, wkMultiDragCursor = 2111,
                  wkNoDropCursor = 2112, wkDragCursor = 2113, wkColorPickerCursor = 2114,
                  wkMultiDragCopyCursor = 2115, wkHandCursor = 2116, wkHandDragCursor = 2117,
                  wkSystemHandCursor = -2099;

inline constexpr TRect wkNullRect{0, 0, 0, 0};
inline constexpr TPoint wkInvalidPoint{-1, -1};
inline constexpr TPoint wkNullPoint{0, 0};

// ---------------------------------------------------------------------------
// Hidden message windows

// A hidden utility window whose messages reach ProcessWindowMessage. A
// raise there goes to the application's exception handler and never
// leaves the window procedure.
class TwkMessageWindow : public TwkIUnknownObject {
  QM_CLASS(TwkMessageWindow, TwkIUnknownObject)
 public:
  TwkMessageWindow();
  TwkMessageWindow(const TwkMessageWindow&) = delete;
  TwkMessageWindow& operator=(const TwkMessageWindow&) = delete;
  ~TwkMessageWindow() override;
  HWND Handle() const { return FHandle; }

 protected:
  // The base answers every message with DefWindowProc.
  virtual void ProcessWindowMessage(TMessage& message);

 private:
  void WndProc(TMessage& message);
  HWND FHandle = nullptr;
};

// Made at unit start. A library would route the threads' synchronisation
// requests through its window; an executable has the main loop for that,
// so here it only holds its window.
class TwkSystemController : public TwkMessageWindow {
  QM_CLASS(TwkSystemController, TwkMessageWindow)
};

struct IqmSystemInfoListener : virtual IInterface {
  QM_IID(IqmSystemInfoListener, "{F137963E-6165-47F9-A4C7-96BB4EB91AE0}")
  // The SPI_SET* code of the setting that changed.
  virtual void SystemInfoChanged(Integer AParameter) = 0;
};

// A cache of system parameters that tells its listeners when a setting
// changes (WM_SETTINGCHANGE with the setting's code).
class TqmSystemInfo : public TwkMessageWindow {
  QM_CLASS(TqmSystemInfo, TwkMessageWindow)
 public:
  TqmSystemInfo();
  ~TqmSystemInfo() override;

  void AddListener(IqmSystemInfoListener* listener);
  void RemoveListener(IqmSystemInfoListener* listener);
  bool GetParameter(UINT parameter, void* value);

  bool IsDropShadow() const { return FIsDropShadow; }
  bool IsRemoteSession() const;
  const NONCLIENTMETRICSW& NonClientMetrics() const { return FNonClientMetrics; }

 protected:
  void ProcessWindowMessage(TMessage& message) override;

 private:
  void UpdateCache(UINT parameter);
  bool FIsDropShadow = false;
  std::vector<Ref<IqmSystemInfoListener>> FListeners;
  NONCLIENTMETRICSW FNonClientMetrics;
};

// Locks message numbers for the controls that ask, removes waiting
// messages, and blocks the next message of one window.
class TqmMessagesController : public TObject {
  QM_CLASS(TqmMessagesController, TObject)
 public:
  ~TqmMessagesController() override;

  bool IsMessageInQueue(HWND wnd, UINT message);
  // Removes the window's waiting messages in [min, max] (max 0: min
  // alone), or only the first with `killAll` false. A WM_QUIT met on the
  // way is posted again and ends the removal. True when anything but a
  // WM_QUIT was removed.
  bool KillMessages(HWND wnd, UINT msgFilterMin, UINT msgFilterMax = 0, bool killAllMessages = true);

  bool IsMessageLocked(UINT message) const;
  void LockMessages(std::initializer_list<UINT> messages);
  void UnlockMessages(std::initializer_list<UINT> messages);

  // Swallows the next message the window receives (answering it 1) and
  // gives the window its own procedure back. One block at a time: a second
  // before the first took effect raises EqmException "qmLockMessage fails".
  void BlockMessage(HWND handle);
  void BlockLockedMessage(HWND handle, UINT& message);

 private:
  static LRESULT BlockingWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  std::vector<UINT> FLockedMessages;
  WNDPROC FOldWndProc = nullptr;
  HWND FBlockedWindow = nullptr;
};

enum TwkDesignState : uint8_t { dsDesignerModifying };

}  // namespace kit

template <>
struct TSetTraits<kit::TwkDesignState> {
  static constexpr int Count = 1;
};

namespace kit {

using TwkDesignStates = TSet<TwkDesignState>;

class TwkDesignController : public TObject {
  QM_CLASS(TwkDesignController, TObject)
 public:
  virtual void DesignerModified(TCustomForm* form);
  bool IsDesignerModifiedLocked() const { return FLockDesignerModifiedCount > 0; }
  void LockDesignerModified() { ++FLockDesignerModifiedCount; }
  void UnLockDesignerModified() {
    if (FLockDesignerModifiedCount > 0) --FLockDesignerModifiedCount;
  }

 private:
  int32_t FLockDesignerModifiedCount = 0;
  TwkDesignStates FState;
};

// There is no form designer here: nothing is told.
void wkNotifyDesignerModified(TComponent* component);

// ---------------------------------------------------------------------------
// Mouse-leave tracking

struct IwkMouseTrackingCaller : virtual IInterface {
  QM_IID(IwkMouseTrackingCaller, "{84A4BCBE-E001-4D60-B7A6-75E2B0DCD3E9}")
  virtual void MouseLeave() = 0;
};

struct IwkMouseTrackingCaller2 : virtual IwkMouseTrackingCaller {
  QM_IID(IwkMouseTrackingCaller2, "{3A5D973B-F016-4F22-80B6-1D35668D7743}")
  // P in the tracked control's client coordinates.
  virtual bool IsPointInTrackedArea(const TPoint& P) = 0;
};

// Polls the cursor every 10 ms until it leaves `bounds` (client
// coordinates of `control`, screen coordinates without one), then sends the
// control CM_MOUSELEAVE when it left the client area too and tells the
// caller. One tracking per caller: a second start is ignored.
void wkBeginMouseTracking(TWinControl* control, const TRect& bounds, IwkMouseTrackingCaller* caller);
void wkEndMouseTracking(IwkMouseTrackingCaller* caller);
bool wkIsMouseTracking(IwkMouseTrackingCaller* caller);

// ---------------------------------------------------------------------------
// Window-procedure chains

using TwkWndProc = TWndMethod;

class TwkSubclassingHelper;

// One hook of a chain; DefaultProc hands a message to the hook before it,
// down to the window's own procedure.
class TwkWindowProcLinkedObject : public TwkDoublyLinkedObject {
  QM_CLASS(TwkWindowProcLinkedObject, TwkDoublyLinkedObject)
 public:
  TControl* Control() const { return FControl; }
  HWND Handle() const { return FHandle; }
  void DefaultProc(TMessage& message);
  const TwkWndProc& WindowProc() const { return FWindowProc; }

 private:
  friend class TwkWindowProcLinkedObjectList;
  TControl* FControl = nullptr;  // borrowed; nil for a handle chain
  HWND FHandle = nullptr;
  TwkWndProc FWindowProc;
};

class TwkWindowProcLinkedObjectList : public TwkDoublyLinkedObjectList {
  QM_CLASS(TwkWindowProcLinkedObjectList, TwkDoublyLinkedObjectList)
 public:
  TwkWindowProcLinkedObjectList(TControl* control, HWND handle);
  ~TwkWindowProcLinkedObjectList() override;
  TwkWindowProcLinkedObject* AddProc(const TwkWndProc& proc);
  TControl* Control() const { return FControl; }
  HWND Handle() const { return FHandle; }
  // Hands the message to the newest hook.
  void WndProc(TMessage& message);

 protected:
  TClass ItemClass() const override { return TwkWindowProcLinkedObject::StaticClass(); }

 private:
  TControl* FControl;  // borrowed
  HWND FHandle;
  std::unique_ptr<TwkSubclassingHelper> FHelper;
};

class TwkWindowProcController : public TObject {
  QM_CLASS(TwkWindowProcController, TObject)
 public:
  TwkWindowProcController();
  ~TwkWindowProcController() override;
  // Nil for a nil control or a zero handle.
  TwkWindowProcLinkedObject* Add(TControl* control, const TwkWndProc& wndProc);
  TwkWindowProcLinkedObject* Add(HWND handle, const TwkWndProc& wndProc);
  void Remove(TwkWindowProcLinkedObject*& wndProcObject);
  int ChainCount() const;

 private:
  TwkWindowProcLinkedObjectList* Find(TControl* control, HWND handle) const;
  std::unique_ptr<TwkObjectList> FWindowProcObjects;
};

WNDPROC wkSetWindowProc(HWND wnd, WNDPROC wndProc);

// ---------------------------------------------------------------------------
// Global services: made at the first request, nil once the unit has ended.

TwkMessageWindow* wkGlobalMessageWindow();
TqmMessagesController* qmGlobalMessagesController();
TqmSystemInfo* qmGlobalSystemInfo();
TwkWindowProcController* wkGlobalWindowProcController();

// ---------------------------------------------------------------------------
// Rectangles and coordinates: a failing query answers the empty rectangle.

TRect wkSafeGetWindowRect(HWND wnd);
TRect wkSafeGetControlWindowRect(TWinControl* control);
TRect wkWindowClientRect(HWND wnd);
TRect wkWindowBounds(HWND wnd);
TRect wkControlWindowBounds(TWinControl* control);
TPoint wkWindowClientOrigin(HWND wnd);
void wkMapWindowPoint(HWND from, HWND to, TPoint& p);
TPoint wkMapPoint(HWND from, HWND to, const TPoint& p);
void wkMapWindowRect(HWND from, HWND to, TRect& r);
TRect wkMapRectToWindow(HWND from, HWND to, const TRect& r, bool clientCoordinates);
TPoint wkMapClientToScreen(HWND wnd, const TPoint& p);
TRect wkMonitorWorkArea(HMONITOR monitor);
TRect wkWorkAreaAtPoint(const TPoint& p);
void wkFitRectToWorkArea(TRect& bounds, const TPoint& desktopPoint);
HWND wkWindowAtPoint(const TPoint& p);

// Window state
bool wkHasChildStyle(HWND wnd);
bool wkIsSameOrChildWindow(HWND parent, HWND wnd);
bool wkHasParentWindow(HWND parent, HWND wnd);
bool wkIsWindowReallyEnabled(HWND wnd);
bool wkIsControlShowing(TWinControl* control);
bool wkCanHaveHandle(TWinControl* control);
TWinControl* wkFindControlOfWindow(HWND wnd);
TComponent* wkFindOwnedComponentOfClass(TComponent* owner, TClass cls);
bool wkIsMDIChildForm(TCustomForm* form);
bool wkIsMDIParentForm(TCustomForm* form);
void qmSetWindowZOrder(HWND handle, HWND insertAfter, bool activate, UINT flags = 0);
void wkSetWindowAlpha(HWND wnd, BYTE alpha);
// The class library has no style services.
bool wkStyleServicesEnabled();

// Keyboard and mouse
TPoint wkQueryCursorPos();
WPARAM wkMouseKeysState();
WPARAM wkShiftStateToMouseKeys(TShiftState shift);
bool wkIsShiftStateEmpty(TShiftState shift);
bool wkIsCtrlPressed();
Char wkCharFromVirtualKey(UINT key);
bool wkIsNonControlChar(Char c);
bool wkIsPointInDragArea(const TPoint& mouseDownPos, int x, int y);

enum TwkDragDetect : uint8_t { ddNone = 0, ddDrag = 1, ddCancel = 2 };
// The modal drag-detection loop: released (0), drag (1) or cancelled (2).
TwkDragDetect wkDragDetect(HWND wnd, const TPoint& screenPoint);

// Text and components
// "&&" gives "&", "&x" gives "x"; a trailing "&" gives "_" when marked.
String wkStripAccelChars(const String& caption, bool markTrailing = false);
String wkComponentPathName(TComponent* component);

struct IwkPopupMenu : virtual IInterface {
  QM_IID(IwkPopupMenu, "{61EEDA7D-88CC-45BF-8A00-5C25174D6501}")
  virtual bool IsShortCut(TMessage& Message) = 0;
  virtual void Popup(Integer X, Integer Y) = 0;
};
bool wkShowPopupMenu(TComponent* control, TComponent* menu, int x, int y);

// Buffered painting: the window paints itself through WM_ERASEBKGND and
// WM_PRINTCLIENT into a buffer that is copied to the DC in one go (into the
// DC directly when buffered painting cannot start).
// Unless keepAlpha, the painted area's alpha is made opaque in the buffer.
void wkBufferedPaint(HWND wnd, HDC dc, const TRect& r, bool keepAlpha = false);
void wkBufferedPaintWindow(HWND wnd, bool keepAlpha = false);
void wkBufferedPaintClientArea(HWND wnd, bool keepAlpha = false);

// ---------------------------------------------------------------------------
// Insertion arrows: the small arrow beside an area that marks where a
// dragged thing would go, 9 pixels long and 11 across.

// Where the arrow stands relative to the area; it points towards it.
enum TwkArrowPlace : uint8_t { apLeft, apTop, apRight, apBottom };
using TwkDropArrowPoints = std::array<TPoint, 7>;

// Centred on the area's top edge (left and right places) or left edge (top
// and bottom places), with the area first clamped into a non-empty client
// rectangle.
TRect wkDropArrowBounds(const TRect& AAreaBounds, const TRect& AClientRect, TwkArrowPlace APlace);
// The arrow's outline in R; a region takes its right and bottom edges one
// pixel further out than a drawn polygon does.
void wkDropArrowPolygon(const TRect& R, TwkArrowPlace APlace, TwkDropArrowPoints& Points, bool AForRegion);
// Pure green with a black outline.
void wkDrawDropArrow(TwkCanvas* ACanvas, const TRect& R, TwkArrowPlace APlace);

// ---------------------------------------------------------------------------
// The base control

class TwkControl;
class TwkControlScrollBar;
class TwkSizeGrip;
class TwkDragImageList;
class TwkCustomLookAndFeelPainter;

enum TwkControlBorderStyle : uint8_t { wkcbsNone, wkcbsDefault };
enum TwkDragAndDropState : uint8_t { ddsNone, ddsStarting, ddsInProcess };
enum TwkKey : uint8_t { kAll, kArrows, kChars, kTab };
// What the mouse wheel scrolls.
enum TwkMouseWheelScrollingKind : uint8_t { mwskNone, mwskHorizontal, mwskVertical };

}  // namespace kit

template <>
struct TSetTraits<kit::TwkKey> {
  static constexpr int Count = 4;
};

namespace kit {

using TwkKeys = TSet<TwkKey>;

struct IwkFontListener : virtual IInterface {
  QM_IID(IwkFontListener, "{B5D3A1C4-6E0F-4B7A-9C21-7F2E4D8A3B10}")
  virtual void Changed(TObject* Sender, TFont* AFont) = 0;
};

// One operation of the control's own drag and drop (moving things inside
// the control): made at its first use, freed when the operation finishes.
class TwkDragAndDropObject : public TObject {
  QM_CLASS(TwkDragAndDropObject, TObject)
 public:
  // `AControl` is the TwkControl (or nil); made through the class's factory.
  explicit TwkDragAndDropObject(TComponent* AControl);

  void DoBeginDragAndDrop();
  void DoDragAndDrop(const TPoint& P, bool& Accepted);
  void DoEndDragAndDrop(bool Accepted);

  TwkCanvas* Canvas() const { return FCanvas; }
  TwkControl* Control() const { return FControl; }
  bool Dirty() const { return FDirty; }
  bool ImmediateStart() { return GetImmediateStart(); }

  TPoint CurMousePos{-1, -1};
  TPoint PrevMousePos{-1, -1};

 protected:
  virtual void DirtyStateChanged() {}
  virtual TPoint GetCursorClientPos();
  virtual TCursor GetDropCursor(bool Accepted);
  virtual bool GetImmediateStart() { return false; }
  virtual void DragAndDropFinished(bool Accepted) { (void)Accepted; }
  virtual void BeginDragAndDrop() { DirtyStateChanged(); }
  virtual void DragAndDrop(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  void SetDirty(bool value);

 private:
  TwkCanvas* FCanvas = nullptr;   // borrowed: the control's
  TwkControl* FControl = nullptr;  // borrowed
  bool FDirty = false;
};

// The class library's drag object for a TwkControl: frees itself when the
// drop is over and shows the copy cursor for a copying drop.
class TwkDragControlObject : public TDragControlObject {
  QM_CLASS(TwkDragControlObject, TDragControlObject)
 public:
  explicit TwkDragControlObject(TControl* control = nullptr) : TDragControlObject(control) {}
  TDragImageList* GetDragImages() override;
  TCursor GetDragCursor(bool accepted, Integer x, Integer y) override;

 protected:
  void Finished(TObject* target, Integer x, Integer y, bool accepted) override;
};

class TwkDragImageList : public TDragImageList {
  QM_CLASS(TwkDragImageList, TDragImageList)
 public:
  using TDragImageList::TDragImageList;
};

// A component that belongs to a TwkControl without being a control; its
// parent component is that control.
class TwkControlChildComponent : public TwkComponent {
  QM_CLASS(TwkControlChildComponent, TwkComponent)
 public:
  explicit TwkControlChildComponent(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // With the control's owner as owner when AAssignOwner, else none.
  static TwkControlChildComponent* CreateEx(TClass AClass, TwkControl* AControl, bool AAssignOwner = true);

  TwkControl* Control() const { return FControl; }
  void SetControl(TwkControl* value) { SetControlValue(value); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }

  bool HasParent() override { return FControl != nullptr; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* value) override;

 protected:
  virtual void Initialize() {}
  virtual void SetControlValue(TwkControl* value) { FControl = value; }

 private:
  TwkControl* FControl = nullptr;  // borrowed
};

// The windowed base control of the family: a kit canvas, a look-and-feel,
// a painter-drawn border, its own scroll bars with a size grip, its own
// drag and drop beside the class library's, focus on click, a popup menu
// of either kind, and double-buffered painting.
class TwkControl : public TCustomControl,
                   public virtual IqmSystemInfoListener,
                   public virtual IqmLocalizerListener,
                   public virtual IwkLookAndFeelContainer {
  QM_CLASS(TwkControl, TCustomControl)
  QM_INTERFACES(IqmSystemInfoListener, IqmLocalizerListener, IwkLookAndFeelContainer)
 public:
  explicit TwkControl(TComponent* AOwner);
  // The parts a descendant chooses (drag images, scroll bars, TabStop).
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TwkControl() override;

  // A screen canvas while the window does not exist, else the control's.
  TwkCanvas* ActiveCanvas();
  TRect Bounds() { return GetBounds(); }
  TRect ClientBounds() { return GetClientBounds(); }
  TwkCanvas* Canvas() const { return FCanvas.get(); }
  TwkDragAndDropObject* DragAndDropObject();
  TClass DragAndDropObjectClass() { return GetDragAndDropObjectClass(); }
  void SetDragAndDropObjectClass(TClass value) { FDragAndDropObjectClass = value; }
  TwkDragAndDropState DragAndDropState() const { return FDragAndDropState; }
  void SetDragAndDropState(TwkDragAndDropState value);
  bool IsDesigning() { return GetIsDesigning(); }
  bool IsFocused() { return GetIsFocused(); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  void SetMouseCaptureObject(TObject* value);
  const TPoint& MouseDownPos() const { return FMouseDownPos; }
  TwkKeys Keys() const { return FKeys; }
  void SetKeys(TwkKeys value) { FKeys = value; }
  bool FocusOnClick() const { return FFocusOnClick; }
  void SetFocusOnClick(bool value) { FFocusOnClick = value; }
  TwkControlBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TwkControlBorderStyle value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TwkControlScrollBar* HScrollBar() const { return FHScrollBar; }
  TwkControlScrollBar* VScrollBar() const { return FVScrollBar; }
  TwkSizeGrip* SizeGrip() const { return FSizeGrip; }
  bool IsScrollingContent() const { return FIsScrollingContent; }

  void InvalidateRect(const TRect& R, bool EraseBackground);
  void InvalidateRgn(TwkRegion* ARegion, bool EraseBackground);
  void InvalidateWithChildren();
  void UpdateWithChildren();
  TPoint GetMouseCursorClientPos();
  void PostMouseMove();
  void PostMouseMove(const TPoint& AMousePos);
  // CM_INVALIDATE's work for any windowed control.
  static void InvalidateWindowedControl(TWinControl* AControl, bool AInvalidateSelf, bool AInvalidateChildren);

  // One arrow-like step of content scrolling.
  void ScrollContent(TwkDirection ADirection);
  void ScrollWindow(Integer DX, Integer DY, const TRect& AScrollRect);
  // Fills the bar's data from InitScrollBarsParameters; never raises: a
  // range with nothing to scroll hides the bar or shows it disabled.
  void SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                        Integer APos, bool AAllowShow, bool AAllowHide);
  void LockScrollBars();
  void UnlockScrollBars();

  void BeginDragAndDrop();
  void FinishDragAndDrop(bool Accepted);
  // Nil unless HasDragImages and the list holds an image.
  TDragImageList* GetDragImages();

  void AddFontListener(IwkFontListener* AListener);
  void RemoveFontListener(IwkFontListener* AListener);
  bool IsPopupMenuShortCut(TMessage& Message);

  TNotifyEvent OnFocusChanged;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void WndProc(TMessage& message) override;
  void DoEndDrag(TObject* target, Integer x, Integer y) override;
  void DragOver(TObject* source, Integer x, Integer y, TDragState state, bool& accept) override;
  void SetParentBackground(bool value) override;
  TwkLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  void TranslationChanged() override {}
  void SystemInfoChanged(Integer AParameter) override;

 protected:
  // Virtual operations, in their order.
  virtual bool DoShowPopupMenu(TComponent* AMenu, Integer X, Integer Y);
  virtual bool UseStandardDoubleBuffering() { return false; }
  virtual void SetDesignerModified();
  virtual void EraseBackground(HDC DC);
  virtual void DrawBackground(TwkCanvas* ACanvas, const TRect& ARect);
  virtual void AfterMouseDown(TMouseButton AButton, Integer X, Integer Y);
  virtual void BeforeMouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y);
  virtual void BringInternalControlsToFront();
  virtual void FinishMouseOperations();
  virtual void DoPaint();
  virtual Integer GetBorderSize();
  virtual TRect GetBounds();
  virtual TRect GetClientBounds();
  virtual TCursor GetCurrentCursor(Integer X, Integer Y);
  virtual bool GetIsDesigning();
  virtual bool GetIsFocused();
  virtual TwkMouseWheelScrollingKind GetMouseWheelScrollingKind();
  virtual bool GetPaintBlackOpaqueOnGlass();
  virtual TClass GetScrollBarClass(TScrollBarKind AKind);
  virtual TClass GetSizeGripClass();
  virtual void InitScrollBars();
  virtual void IntersectClientRect();
  virtual bool CanUseBufferedPaint() { return true; }
  virtual bool CanFocusOnClick();
  virtual bool CanFocusOnClickAt(Integer X, Integer Y);
  virtual bool FocusWhenChildIsClicked(TControl* AChild);
  virtual bool HasBackground() { return false; }
  virtual bool IsInternalControl(TControl* AControl);
  virtual bool NeedsRedrawOnResize() { return false; }
  virtual bool AdjustMousePosOnFocus() { return true; }
  virtual void ParentBackgroundChanged() {}
  // (GetLookAndFeel stands here.)
  virtual TwkCustomLookAndFeelPainter* GetPainter();
  virtual void HandleLookAndFeelChange(TwkLookAndFeel* Sender, TwkLookAndFeelValues AChangedValues);
  virtual bool CanScrollContentWithoutScrollBars(TwkDirection ADirection);
  virtual bool NeedsScrollBars() { return HasScrollBars(); }
  virtual void UpdateScrollBars();
  virtual TRect GetHScrollBarBounds();
  virtual TRect GetSizeGripBounds();
  virtual TScrollStyle GetSystemSizeScrollBars() { return ssBoth; }
  virtual TRect GetVScrollBarBounds();
  virtual void InitScrollBarsParameters() {}
  virtual bool IsPixelScrollBar(TScrollBarKind AKind);
  virtual bool IsSizeGripVisible();
  virtual bool HasScrollBars() { return true; }
  virtual bool NeedsBringInternalControlsToFront() { return !IsDesigning(); }
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos);
  virtual void SetInternalControlsBounds();
  virtual void UpdateInternalControlsState();
  virtual void RefreshScrollBars();
  virtual bool AllowAutoDragAndDropAtDesignTime(Integer X, Integer Y, TShiftState AShift);
  virtual bool CancelDragAndDropOnCaptureLoss() { return true; }
  virtual TwkDragAndDropObject* CreateDragAndDropObject();
  virtual TClass GetDragAndDropObjectClass();
  virtual void DrawDragImage(TwkCanvas* ACanvas, const TRect& R);
  virtual TClass GetDragImagesClass();
  virtual TPoint GetDragImagesSize() { return TPoint{0, 0}; }
  virtual bool IsCopyDragDrop();
  virtual bool HasDragImages() { return false; }
  virtual void InitDragImages(TwkDragImageList* AImages);
  virtual bool CanFocusEx();
  virtual bool AcceptMousePosForClick(Integer X, Integer Y);
  virtual bool IsMouseInPressedArea(Integer X, Integer Y);
  // (TranslationChanged and SystemInfoChanged stand here.)

  // Late-bound notifications, in their order.
  virtual void AddChildComponent(TwkControlChildComponent* AComponent);
  virtual void RemoveChildComponent(TwkControlChildComponent* AComponent);
  virtual void CancelMouseOperations();
  virtual bool GetDesignHitTest(Integer X, Integer Y, TShiftState AShift);
  virtual TClass GetDragObjectClass();
  virtual void MouseEnter(TControl* AControl);
  virtual void MouseLeave(TControl* AControl);
  virtual void FocusEnter() {}
  virtual void FocusLeave() {}
  virtual bool MayFocus() { return true; }
  virtual void BoundsChanged();
  virtual void ControlColorChanged() {}
  virtual void CursorChanged();
  virtual void FocusChanged();
  virtual void FontChanged();
  virtual void TextChanged() {}
  virtual void VisibleChanged() {}
  virtual bool AllowsMouseDownWithoutFocus() { return false; }
  virtual void DragAndDrop(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  virtual bool StartDragAndDrop(const TPoint& P);
  virtual bool CanDrag(Integer X, Integer Y);
  virtual bool StartDrag(TDragObject* DragObject);

  TwkLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TwkLookAndFeel* value);
  // Hides the class library's: either kind of menu (see IwkPopupMenu).
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* value);
  TwkDragImageList* DragImages() const { return FDragImages.get(); }
  // The class library's drag over the control now, whose image painting hides.
  TDragObject* CurrentDragObject() const {
    return FCurrentDragObject && FCurrentDragObject == DragObjectNow() ? FCurrentDragObject : nullptr;
  }

  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void PaintWindow(HDC dc) override;
  void Paint() override;
  void Resize() override;
  void Notification(TComponent* component, TOperation operation) override;
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  bool DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) override;
  void DoContextPopup(const TPoint& mousePos, bool& handled) override;
  void DoStartDrag(TDragObject*& dragObject) override;

 private:
  friend class TwkControlScrollBar;
  friend class TwkDragControlObject;
  friend class TwkControlChildComponent;
  // Each answers whether the message was taken here.
  bool HandleMessage(TMessage& message);
  void AfterMessage(UINT msg, const TMessage& message, TwkObjectLink* link);
  bool BypassesClassLibrary(const TMessage& message);
  void WMPaint(TMessage& message);
  void WMEraseBkgnd(TMessage& message);
  void WMGetDlgCode(TMessage& message);
  void WMSetCursor(TMessage& message);
  void CNKeyDown(TMessage& message);
  void CMInvalidate(TMessage& message);
  void WMScrollBarSize();
  void LookAndFeelChanged(TwkLookAndFeel* Sender, TwkLookAndFeelValues AChangedValues);
  void InheritedWndProc(TMessage& message) { TCustomControl::WndProc(message); }

  // Scroll bars
  void CreateInternalControls();
  void DestroyInternalControls();
  bool IsScrollBarShown(TwkControlScrollBar* bar) const;
  void CalculateScrollBarsParams();
  void ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);
  void PanContent();

  TOwned<TwkCanvas> FActiveCanvas;
  TwkControlBorderStyle FBorderStyle = wkcbsNone;
  bool FCalculatingScrollBarsParams = false;
  TOwned<TwkCanvas> FCanvas;
  bool FCreatingWindow = false;
  TCursor FDefaultCursor = crDefault;
  TOwned<TwkDragAndDropObject> FDragAndDropObject;
  TClass FDragAndDropObjectClass = nullptr;
  TCursor FDragAndDropPrevCursor = crDefault;
  TwkDragAndDropState FDragAndDropState = ddsNone;
  TOwned<TwkDragImageList> FDragImages;
  bool FFinishingDragAndDrop = false;
  bool FFocusOnClick = true;
  std::vector<Ref<IwkFontListener>> FFontListenerList;
  // Freed by the control (the class library here frees no child with its
  // parent); nil while HasScrollBars is false.
  TwkControlScrollBar* FHScrollBar = nullptr;
  TwkControlScrollBar* FVScrollBar = nullptr;
  bool FInitialHScrollBarVisible = false;
  bool FInitialVScrollBarVisible = false;
  bool FIsInitialScrollBarsParams = false;
  TwkKeys FKeys;
  TOwned<TwkLookAndFeel> FLookAndFeel;
  bool FMouseButtonPressed = false;
  TObject* FMouseCaptureObject = nullptr;  // borrowed
  TPoint FMouseDownPos{};
  TComponent* FPopupMenu = nullptr;  // borrowed, free-notified
  TScrollStyle FScrollBars = ssBoth;
  Integer FScrollBarsLockCount = 0;
  bool FScrollBarsUpdateNeeded = false;
  TwkSizeGrip* FSizeGrip = nullptr;
  bool FUpdatingScrollBars = false;
  bool FIsScrollingContent = false;
  TDragObject* FCurrentDragObject = nullptr;  // borrowed: the class library's drag over the control
  bool FRegisteredSystemInfo = false;
};

// The unit's start and end, for the unit list. The end raises EqmException
// "MouseTrackingTimerList.Count <> 0" while a tracking is still running.
void InitializeControlsUnit();
void FinalizeControlsUnit();

}  // namespace kit
