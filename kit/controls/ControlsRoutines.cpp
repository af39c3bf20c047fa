// The control unit's window, input, caption and buffered-painting
// routines, its global services and its start and end.
#include <cstdlib>

#include "kit/controls/Controls.h"
#include "kit/core/Core.h"
#include "kit/core/UxTheme.h"
#include "kit/internal/ControlsInternal.h"
#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Locale.h"
#include "platform/win/Modules.h"

namespace kit {

namespace {

// Set at the start of FinalizeControlsUnit and cleared by InitializeControlsUnit. While it is true
// the service getters below return null, so a destructor that asks for a service during the
// teardown cannot create it anew after it was freed.
bool gFinalizing = false;
TwkSystemController* gSystemController = nullptr;
TwkMessageWindow* gMessageWindow = nullptr;
TqmMessagesController* gMessagesController = nullptr;
TqmSystemInfo* gSystemInfo = nullptr;


}  // namespace

// ---------------------------------------------------------------------------
// Global services

TwkMessageWindow* wkGlobalMessageWindow() {
  // The flag is tested before the pointer, so even a window that still exists is no longer handed
  // out once finalization has begun.
  if (gFinalizing) return nullptr;
  if (!gMessageWindow) gMessageWindow = NewObject<TwkMessageWindow>();
  return gMessageWindow;
}

// Made by the first call and freed by FinalizeControlsUnit. The result is null during
// finalization, so callers that can run that late have to test it.
TqmMessagesController* qmGlobalMessagesController() {
  if (gFinalizing) return nullptr;
  if (!gMessagesController) gMessagesController = NewObject<TqmMessagesController>();
  return gMessagesController;
}

// TwkControl registers its scroll bar listener here and takes it off again. Both places test for
// null, since a control may be destroyed while the unit is finalizing.
TqmSystemInfo* qmGlobalSystemInfo() {
  if (gFinalizing) return nullptr;
  if (!gSystemInfo) gSystemInfo = NewObject<TqmSystemInfo>();
  return gSystemInfo;
}

// ---------------------------------------------------------------------------
// Rectangles and coordinates

TRect wkSafeGetWindowRect(HWND wnd) {
  // A failed call, for instance on a destroyed window, gives wkNullRect instead of an error.
  RECT r{};
  return GetWindowRect(wnd, &r) ? ToTRect(r) : wkNullRect;
}

// HandleAllocated is asked first because reading Handle() of a VCL control would create its
// window, and a mere query must not do that.
TRect wkSafeGetControlWindowRect(TWinControl* control) {
  return control && control->HandleAllocated() ? wkSafeGetWindowRect(control->Handle()) : wkNullRect;
}

TRect wkWindowClientRect(HWND wnd) {
  RECT r{};
  return GetClientRect(wnd, &r) ? ToTRect(r) : wkNullRect;
}

// The window's own coordinates, with the origin at its top left corner including the frame: a
// window at (100, 50)-(300, 250) gives (0, 0, 200, 200).
TRect wkWindowBounds(HWND wnd) {
  const TRect r = wkSafeGetWindowRect(wnd);
  return TRect{0, 0, r.Width(), r.Height()};
}

TRect wkControlWindowBounds(TWinControl* control) {
  return control && control->HandleAllocated() ? wkWindowBounds(control->Handle()) : wkNullRect;
}

// How far the client area lies inside the window, both measured on the screen. A client origin at
// (108, 131) in a window at (100, 100) gives (8, 31).
TPoint wkWindowClientOrigin(HWND wnd) {
  POINT p{0, 0};
  ClientToScreen(wnd, &p);
  const TRect r = wkSafeGetWindowRect(wnd);
  return TPoint{p.x - r.Left, p.y - r.Top};
}

// As in MapWindowPoints, a null window on either side stands for the screen.
void wkMapWindowPoint(HWND from, HWND to, TPoint& p) {
  POINT pt{p.X, p.Y};
  MapWindowPoints(from, to, &pt, 1);
  p = TPoint{pt.x, pt.y};
}

TPoint wkMapPoint(HWND from, HWND to, const TPoint& p) {
  TPoint result = p;
  wkMapWindowPoint(from, to, result);
  return result;
}

// Both corners go in one call: given two points, MapWindowPoints treats them as a rectangle and
// keeps left and right in order when one of the windows is mirrored.
void wkMapWindowRect(HWND from, HWND to, TRect& r) {
  POINT pts[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
  MapWindowPoints(from, to, pts, 2);
  r = TRect{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

// With clientCoordinates the rectangle is relative to the client areas; otherwise it is relative
// to the windows' outer corners, and the difference of the two corners is added. From a window at
// (100, 100) to one at (40, 60) everything moves by (60, 40).
TRect wkMapRectToWindow(HWND from, HWND to, const TRect& r, bool clientCoordinates) {
  TRect result = r;
  if (clientCoordinates) {
    wkMapWindowRect(from, to, result);
    return result;
  }
  const TRect f = wkSafeGetWindowRect(from), t = wkSafeGetWindowRect(to);
  const int dx = f.Left - t.Left, dy = f.Top - t.Top;
  return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

TPoint wkMapClientToScreen(HWND wnd, const TPoint& p) {
  POINT pt{p.X, p.Y};
  ClientToScreen(wnd, &pt);
  return TPoint{pt.x, pt.y};
}

TRect wkMonitorWorkArea(HMONITOR monitor) {
  MONITORINFO info;
  if (monitor && GetMonitorInfo(monitor, &info)) return ToTRect(info.rcWork);
  return Screen() ? Screen()->WorkAreaRect() : wkNullRect;
}

TRect wkWorkAreaAtPoint(const TPoint& p) { return wkMonitorWorkArea(MonitorFromPoint(POINT{p.X, p.Y}, MONITOR_DEFAULTTONEAREST)); }

// Moves the rectangle without resizing it. The area is that of the monitor nearest to
// desktopPoint, which need not lie in the rectangle.
void wkFitRectToWorkArea(TRect& bounds, const TPoint& desktopPoint) {
  const TRect area = wkWorkAreaAtPoint(desktopPoint);
  auto moveBy = [&bounds](int dx, int dy) { bounds = TRect{bounds.Left + dx, bounds.Top + dy, bounds.Right + dx, bounds.Bottom + dy}; };
  if (bounds.Right > area.Right) moveBy(area.Right - bounds.Right, 0);
  if (bounds.Bottom > area.Bottom) moveBy(0, area.Bottom - bounds.Bottom);
  // Left and top come last so that they win when the rectangle is larger than the area. In an area
  // from 0 to 1000, bounds of 0 to 1200 first go to -200 to 1000 and then back to 0 to 1200,
  // keeping the left edge in view.
  if (bounds.Left < area.Left) moveBy(area.Left - bounds.Left, 0);
  if (bounds.Top < area.Top) moveBy(0, area.Top - bounds.Top);
}

// WindowFromPoint passes over disabled windows, so the search goes on downwards from its answer,
// skipping just the invisible children. A disabled child under the point is therefore found.
HWND wkWindowAtPoint(const TPoint& p) {
  HWND wnd = WindowFromPoint(POINT{p.X, p.Y});
  if (!wnd) return nullptr;
  for (;;) {
    POINT local{p.X, p.Y};
    // ChildWindowFromPointEx looks at direct children only and wants client coordinates of the
    // window searched, so the screen point is converted anew at each level.
    ScreenToClient(wnd, &local);
    HWND child = ChildWindowFromPointEx(wnd, local, CWP_SKIPINVISIBLE);
    // Getting the window itself back means no child lies there; null means the point is outside
    // its client area, for example on the frame.
    if (!child || child == wnd) return wnd;
    wnd = child;
  }
}

// ---------------------------------------------------------------------------
// Window state

bool wkHasChildStyle(HWND wnd) { return (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD) != 0; }

bool wkIsSameOrChildWindow(HWND parent, HWND wnd) { return parent && (wnd == parent || IsChild(parent, wnd)); }

// Unlike IsChild, GetParent also leads from a popup to its owner, so owned windows count as well.
// The window itself does not count as its own parent.
bool wkHasParentWindow(HWND parent, HWND wnd) {
  if (!parent) return false;
  for (HWND p = GetParent(wnd); p; p = GetParent(p))
    if (p == parent) return true;
  return false;
}

// A child takes input only if its whole chain of parents is enabled, hence the recursion. It stops
// at the first window without WS_CHILD, because GetParent would then give the owner, and a
// disabled owner does not disable the windows it owns.
bool wkIsWindowReallyEnabled(HWND wnd) {
  if (!IsWindowEnabled(wnd)) return false;
  if (wkHasChildStyle(wnd)) {
    HWND parent = GetParent(wnd);
    if (parent) return wkIsWindowReallyEnabled(parent);
  }
  return true;
}

// IsWindowVisible also looks at the parents, so a control with its own visible style inside a
// hidden parent is not showing.
bool wkIsControlShowing(TWinControl* control) {
  return control && control->HandleAllocated() && IsWindowVisible(control->Handle());
}

// Tells whether asking for the handle could succeed, without creating one. A control being
// destroyed is refused unless its window still exists; otherwise the question passes up the
// parents until one has a window or the chain ends.
bool wkCanHaveHandle(TWinControl* control) {
  if (!control) return false;
  if (control->HandleAllocated()) return true;
  if (control->ComponentState().Contains(csDestroying)) return false;
  if (control->ParentWindow()) return true;
  if (TWinControl* parent = control->Parent()) return wkCanHaveHandle(parent);
  // At the top of the chain only forms and frames can do without a parent, and this needs the
  // application's window.
  return Application() && Application()->Handle() && (Is<TCustomForm>(control) || Is<TCustomFrame>(control));
}

// Finds the nearest control for a native window that has none itself, such as an inner edit.
// GA_PARENT follows real parents only, so the search does not stray to an owner window.
TWinControl* wkFindControlOfWindow(HWND wnd) {
  for (HWND w = wnd; w; w = GetAncestor(w, GA_PARENT))
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

// Looks at direct components in their index order and returns the first match; descendants of the
// class match too.
TComponent* wkFindOwnedComponentOfClass(TComponent* owner, TClass cls) {
  if (!owner) return nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i)->InheritsFrom(cls)) return owner->Components(i);
  return nullptr;
}

// A form being designed only carries the style as a property and does not act as an MDI child, so
// it is ruled out.
bool wkIsMDIChildForm(TCustomForm* form) {
  return form && !form->ComponentState().Contains(csDesigning) && form->FormStyle() == fsMDIChild;
}

bool wkIsMDIParentForm(TCustomForm* form) {
  return form && !form->ComponentState().Contains(csDesigning) && form->FormStyle() == fsMDIForm;
}

// The zero position and size are ignored because of the two flags that are always set; the
// caller's flags can only add to them.
void qmSetWindowZOrder(HWND handle, HWND insertAfter, bool activate, UINT flags) {
  UINT f = SWP_NOMOVE | SWP_NOSIZE | flags;
  if (!activate) f |= SWP_NOACTIVATE;
  SetWindowPos(handle, insertAfter, 0, 0, 0, 0, f);
}

void wkSetWindowAlpha(HWND wnd, BYTE alpha) {
  const LONG exStyle = GetWindowLong(wnd, GWL_EXSTYLE);
  if (alpha < 255) {
    // The style has to be there first, since SetLayeredWindowAttributes fails on a window that is
    // not layered.
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLong(wnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(wnd, 0, alpha, LWA_ALPHA);
  } else if (exStyle & WS_EX_LAYERED) {
    SetWindowLong(wnd, GWL_EXSTYLE, exStyle & ~static_cast<LONG>(WS_EX_LAYERED));
    // Once the window is no longer layered its picture has to be drawn again, frame and children
    // included. An alpha of 255 on a window that was not layered changes nothing.
    RedrawWindow(wnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

bool wkStyleServicesEnabled() { return false; }

// ---------------------------------------------------------------------------
// Keyboard and mouse

TPoint wkQueryCursorPos() {
  POINT p{};
  return GetCursorPos(&p) ? TPoint{p.x, p.y} : wkInvalidPoint;
}

namespace {
// The high bit says the key is down now. The low bit, pressed since an earlier call, is masked
// out.
bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
}  // namespace

// Builds the key flags of a mouse message from the keys as they are at the call, which may differ
// from their state when the current message was posted.
WPARAM wkMouseKeysState() {
  WPARAM keys = 0;
  if (KeyDown(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (KeyDown(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (KeyDown(VK_SHIFT)) keys |= MK_SHIFT;
  if (KeyDown(VK_CONTROL)) keys |= MK_CONTROL;
  if (KeyDown(VK_MBUTTON)) keys |= MK_MBUTTON;
  return keys;
}

// ssAlt and ssDouble have no counterpart among these flags and are dropped, so a shift state that
// is not empty can still give 0.
WPARAM wkShiftStateToMouseKeys(TShiftState shift) {
  WPARAM keys = 0;
  if (shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

bool wkIsShiftStateEmpty(TShiftState shift) {
  for (TShiftStateItem s : {ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble})
    if (shift.Contains(s)) return false;
  return true;
}

bool wkIsCtrlPressed() { return KeyDown(VK_CONTROL); }

// The current keyboard state takes part, so with Shift down the shifted character comes back. Only
// an answer of exactly one character counts; a dead key, or a key without a character, gives 0.
Char wkCharFromVirtualKey(UINT key) {
  const UINT scan = MapVirtualKey(key, MAPVK_VK_TO_VSC);
  BYTE state[256] = {};
  GetKeyboardState(state);
  Char buffer[2] = {};
  return ToUnicode(key, scan, state, buffer, 1, 0) == 1 ? buffer[0] : Char(0);
}

bool wkIsNonControlChar(Char c) { return (qmCharTypeFlags(c) & C1_CNTRL) == 0; }

// Both points must be in the same coordinates. The comparison is strict: with a threshold of 5 an
// offset of 4 is still inside and one of 5 is outside, in either direction.
bool wkIsPointInDragArea(const TPoint& mouseDownPos, int x, int y) {
  const int threshold = Mouse() ? Mouse()->DragThreshold() : 5;
  return std::abs(x - mouseDownPos.X) < threshold && std::abs(y - mouseDownPos.Y) < threshold;
}

namespace {

// One examined message of the drag-detection loop; false goes on.
bool DragLoopAnswer(HWND wnd, const MSG& msg, const TRect& square, TwkDragDetect& answer) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Pressing or releasing Escape cancels; other keys leave the detection running.
      if (msg.wParam == VK_ESCAPE) {
        answer = ddCancel;
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
      if (msg.hwnd == wnd) {
        // The coordinates are signed 16-bit values, because a captured mouse also reports
        // positions left of or above the client area: 0xFFFB is -5, not 65531.
        const TPoint p = wkMapClientToScreen(wnd, TPoint{static_cast<int16_t>(msg.lParam & 0xFFFF),
                                                         static_cast<int16_t>((msg.lParam >> 16) & 0xFFFF)});
        // The right and bottom edges are outside the square. Starting at 100 with a threshold of
        // 5, positions 95 to 104 go on waiting, while 94 or 105 begin a drag.
        if (!(p.X >= square.Left && p.X < square.Right && p.Y >= square.Top && p.Y < square.Bottom)) {
          answer = ddDrag;
          return true;
        }
      }
      return false;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Releasing a button inside the square makes it a plain click, whichever of the three
      // buttons it was.
      answer = ddNone;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Runs a message loop of its own until the mouse leaves the square, a button goes up or Escape is
// hit. Other messages are dispatched meanwhile, so handlers run during the call and the caller's
// state may have changed on return.
TwkDragDetect wkDragDetect(HWND wnd, const TPoint& screenPoint) {
  const int threshold = Mouse() ? Mouse()->DragThreshold() : 5;
  const TRect square{screenPoint.X - threshold, screenPoint.Y - threshold, screenPoint.X + threshold,
                     screenPoint.Y + threshold};
  TwkDragDetect answer = ddCancel;
  SetCapture(wnd);
  TScopeExit release([wnd] {
    // Another window may have taken the capture by now, and that one must keep it.
    if (GetCapture() == wnd) ReleaseCapture();
  });
  // Losing the capture ends the loop with ddCancel, since moves outside the window would no longer
  // arrive.
  while (GetCapture() == wnd) {
    MSG msg;
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // The quit message was meant for the main loop, so it is posted again with its exit code;
      // swallowed here, the program would not end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // The message is judged before it is dispatched, while the window is still as it was, but the
    // deciding message is dispatched too, so the window still sees its button release.
    const bool done = DragLoopAnswer(wnd, msg, square, answer);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (done) return answer;
  }
  return ddCancel;
}

// ---------------------------------------------------------------------------
// Text and components

String wkStripAccelChars(const String& caption, bool markTrailing) {
  // "&Open" becomes "Open" and "A && B" becomes "A & B". A lone ampersand at the very end marks
  // nothing: it turns into an underscore with markTrailing and vanishes without it.
  String result;
  result.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      result += caption[i];
      continue;
    }
    if (i + 1 == caption.size()) {
      if (markTrailing) result += u'_';
    } else if (caption[i + 1] == u'&') {
      result += u'&';
      // Skips the second ampersand of the pair so that it is not read as a mark of its own: "&&&x"
      // gives "&x".
      ++i;
    }
  }
  return result;
}

// Builds the path from the inside out, as in "Form1.Button1", and stops at the first owner without
// a name.
String wkComponentPathName(TComponent* component) {
  if (!component) return String();
  String path = component->Name();
  for (TComponent* owner = component->Owner(); owner && !owner->Name().empty(); owner = owner->Owner())
    path = owner->Name() + u"." + path;
  return path;
}

// The result tells whether a menu was opened. A menu with the interface goes first and is not
// asked about AutoPopup, while a plain TPopupMenu with AutoPopup off gives false.
bool wkShowPopupMenu(TComponent* control, TComponent* menu, int x, int y) {
  if (!menu) return false;
  Ref<IwkPopupMenu> popup;
  if (Supports(static_cast<TObject*>(menu), popup)) {
    popup->Popup(x, y);
    return true;
  }
  if (auto* pm = dynamic_cast<TPopupMenu*>(menu); pm && pm->AutoPopup()) {
    // Set before Popup, because the menu's own handlers run inside that call and may ask which
    // component it was opened for.
    pm->SetPopupComponent(control);
    pm->Popup(x, y);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Buffered painting

namespace {

void PaintInto(HWND wnd, HDC dc) {
  // The device context goes into both parameters because a double-buffered VCL control takes equal
  // values as the sign to really fill its background.
  SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  SendMessage(wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
}

}  // namespace

// Draws the window into a memory buffer and copies it over in one step, which avoids flicker. An
// empty rectangle does nothing, and if no buffer can be had the window is painted straight onto
// dc.
void wkBufferedPaint(HWND wnd, HDC dc, const TRect& r, bool keepAlpha) {
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const RECT rc = ToRECT(r);
  HDC bufferDC = nullptr;
  HPAINTBUFFER buffer = kit::BeginBufferedPaint(dc, &rc, BPBF_TOPDOWNDIB, nullptr, &bufferDC);
  if (!buffer) {
    PaintInto(wnd, dc);
    return;
  }
  PaintInto(wnd, bufferDC);
  // GDI drawing leaves the alpha channel at zero, which would look transparent on a composed
  // surface, so the whole area is made opaque unless the window supplies its own alpha.
  if (!keepAlpha) kit::BufferedPaintSetAlpha(buffer, &rc, 255);
  const bool focused = GetFocus() == wnd;
  // The caret is drawn by inverting pixels, so copying over a visible one would leave traces.
  // Hiding is counted, so the ShowCaret below has to match it; the focus is read once to keep the
  // pair together.
  if (focused) HideCaret(wnd);
  kit::EndBufferedPaint(buffer, TRUE);
  if (focused) ShowCaret(wnd);
}

// For use while handling WM_PAINT: BeginPaint validates the update region, and only that region's
// bounding rectangle is drawn.
void wkBufferedPaintWindow(HWND wnd, bool keepAlpha) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  TScopeExit endPaint([&] { EndPaint(wnd, &ps); });
  wkBufferedPaint(wnd, dc, ToTRect(ps.rcPaint), keepAlpha);
}

// For use outside WM_PAINT: it draws the whole client area and leaves a pending update region as
// it was.
void wkBufferedPaintClientArea(HWND wnd, bool keepAlpha) {
  HDC dc = GetDC(wnd);
  TScopeExit release([&] { ReleaseDC(wnd, dc); });
  wkBufferedPaint(wnd, dc, wkWindowClientRect(wnd), keepAlpha);
}

// ---------------------------------------------------------------------------
// Unit start and end

namespace {

struct TCursorResource {
  TCursor Index;
  const char16_t* Name;
};

// In the order they are loaded; the system hand sits between 2113 and 2114.
const TCursorResource kCursors[] = {
    {wkDragCopyCursor, u"WK_DRAGCOPYCURSOR"},       {wkFullScrollCursor, u"WK_FULLSCROLLCURSOR"},
    {wkHorScrollCursor, u"WK_HORSCROLLCURSOR"},     {wkVerScrollCursor, u"WK_VERSCROLLCURSOR"},
    {wkUpScrollCursor, u"WK_UPSCROLLCURSOR"},       {wkRightScrollCursor, u"WK_RIGHTSCROLLCURSOR"},
    {wkDownScrollCursor, u"WK_DOWNSCROLLCURSOR"},   {wkLeftScrollCursor, u"WK_LEFTSCROLLCURSOR"},
    {wkRemoveCursor, u"WK_REMOVECURSOR"},           {wkVertSizeCursor, u"WK_VERTSIZECURSOR"},
    {wkHorzSizeCursor, u"WK_HORZSIZECURSOR"},       {wkMultiDragCursor, u"WK_MULTIDRAGCURSOR"},
    {wkNoDropCursor, u"WK_NODROPCURSOR"},           {wkDragCursor, u"WK_DRAGCURSOR"},
    {wkSystemHandCursor, nullptr},                  {wkColorPickerCursor, u"WK_COLORPICKERCURSOR"},
    {wkMultiDragCopyCursor, u"WK_MULTIDRAGCOPYCURSOR"}, {wkHandCursor, u"WK_HANDCURSOR"},
    {wkHandDragCursor, u"WK_HANDDRAGCURSOR"},
};

// Counts nested starts, so only the first start and the last end do the work.
int gUnitStarts = 0;

}  // namespace

void InitializeControlsUnit() {
  if (gUnitStarts++ > 0) return;
  // Needed when the unit is started again after a complete end, which left the flag set.
  gFinalizing = false;
  if (TScreen* screen = Screen()) {
    HINSTANCE instance = GetModuleHandle(nullptr);
    for (const TCursorResource& c : kCursors) {
      // An entry without a name takes the hand cursor from the system; the others come from the
      // resources of the program's main module.
      HCURSOR cursor = c.Name ? LoadCursor(instance, c.Name) : LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND));
      screen->SetCursors(c.Index, cursor);
    }
  }
  // The base control's child components stream with the controls.
  GroupDescendentsWith(TwkControlChildComponent::StaticClass(), TControl::StaticClass());
  gSystemController = NewObject<TwkSystemController>();
}

void FinalizeControlsUnit() {
  // An end without a start is ignored, and while other starts are open only the count goes down.
  if (gUnitStarts == 0 || --gUnitStarts > 0) return;
  gFinalizing = true;
  FreeAndNil(gSystemController);
  // The mouse tracking list has to be empty by now. A leftover entry raises here, before the list
  // and the remaining services are freed.
  if (kit_detail::MouseTrackingCount() != 0) throw EqmException(u"MouseTrackingTimerList.Count <> 0");
  kit_detail::FreeMouseTrackingList();
  FreeAndNil(gMessageWindow);
  kit_detail::FreeGlobalWindowProcController();
  FreeAndNil(gMessagesController);
  FreeAndNil(gSystemInfo);
}

}  // namespace kit

bool kit_detail::ControlsUnitFinalizing() { return kit::gFinalizing; }
