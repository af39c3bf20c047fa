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
#include "kit/core/CoreClasses.h"
#include "platform/rtl/Interfaces.h"
#include "platform/vcl/Controls.h"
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

// The unit's start and end, for the unit list. The end raises EqmException
// "MouseTrackingTimerList.Count <> 0" while a tracking is still running.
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

void InitializeControlsUnit();
void FinalizeControlsUnit();

}  // namespace kit
