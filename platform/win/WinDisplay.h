#pragma once
// Where top-level windows appear. The window layer keeps each top-level
// window's pixels in a surface of its own; a display shows those surfaces to
// a person and reports back what the person does, through the Inject* and
// Display* calls below, which turn it into the messages Windows would send.
// With no display installed (the headless case) the surfaces simply stay in
// memory and input comes from the test helpers (WinTestInput.h).
//
// A display is used from the thread that installs it, the GUI thread.

#include <cstddef>

#include "platform/win/WinTypes.h"

struct IDataObject;

class TDisplay {
 public:
  virtual ~TDisplay() = default;
  virtual SIZE ScreenSize() = 0;
  // A top-level window was shown, hidden, moved or sized, retitled, or
  // destroyed (each with its handle still valid).
  virtual void WindowShown(HWND) {}
  virtual void WindowHidden(HWND) {}
  virtual void WindowMoved(HWND) {}
  virtual void WindowTextChanged(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  // Pixels of a top-level window's surface changed inside rc (window
  // coordinates); shown on the screen by the next Flush at the latest.
  virtual void SurfaceChanged(HWND, const RECT&) {}
  // Called whenever the GUI thread runs out of messages, before it waits.
  virtual void Flush() {}
  virtual void CursorChanged(HCURSOR) {}
  // Whether the display has events of its own to wait for; then the GUI
  // thread waits in WaitEvents instead of on its queue alone.
  virtual bool HasEvents() { return false; }
  // Handles the events at hand, waiting up to ms (INFINITE: until one
  // arrives or Wake is called) when there is none.
  virtual void WaitEvents(DWORD) {}
  // Breaks a WaitEvents from any thread: a message was posted.
  virtual void Wake() {}
  // The frame the desktop draws around a managed top-level window (left,
  // top, right, bottom widths), when the desktop reports one.
  virtual bool FrameExtents(HWND, RECT&) { return false; }
  // Offers and takes clipboard text where the desktop has a clipboard.
  virtual void ClipboardChanged() {}
  // DoDragDrop runs with this data, its source allowing the effects `ok`:
  // the display keeps the pointer's events coming wherever the pointer
  // goes, and may offer the drag to other programs' windows.
  virtual void DragBegun(IDataObject*, DWORD /*ok*/) {}
  // The drag is at pt. True when the point is over another program's
  // window, *effect then what that program takes as far as it has
  // answered; false leaves the point to the process's own windows.
  virtual bool DragOutside(POINT, DWORD /*keys*/, DWORD* /*effect*/) { return false; }
  // The source dropped where DragOutside last answered true: the effect
  // the other program took (0, none, when it refused or did not answer).
  virtual DWORD DropOutside(POINT, DWORD /*keys*/) { return 0; }
  // The drag is over, dropped or cancelled.
  virtual void DragEnded() {}
};

// Installs the display (nil: none, the headless case) and answers the one it
// replaces; the caller owns both. Visible top-level windows are announced to
// a newly installed display.
TDisplay* SetDisplay(TDisplay* display);
TDisplay* CurrentDisplay();

// Whether a top-level window's frame and caption are the desktop's (a
// managed form): captioned, not a tool window. Pop-ups, menus, hints and tool
// windows draw their own frames.
bool IsDesktopFramed(HWND top);
// The widths of the frame around the client part the layer paints for a
// desktop-framed window: borders and caption, not the menu band, scroll bars
// or client edge, which are inside the display's window.
RECT DesktopFrameWidths(HWND top);
// The smallest and largest size a person may give the window (its whole
// rectangle), as it answers WM_GETMINMAXINFO; false when it is gone.
bool DesktopTrackSizes(HWND top, SIZE& smallest, SIZE& largest);

// The IDC_ id of a system cursor (LoadCursor with no instance), 0 for others.
uintptr_t StockCursorId(HCURSOR cursor);

// The pixels of a top-level window's surface (32-bit BGRA, top row first),
// valid until the window is sized or destroyed; false for other windows.
struct TSurfaceView {
  const uint8_t* Bits = nullptr;
  int Width = 0, Height = 0;
  ptrdiff_t Pitch = 0;
};
bool GetWindowSurface(HWND top, TSurfaceView& view);
// The visible top-level windows, topmost first.
int VisibleTopLevelWindows(HWND* buffer, int count);

// What a person does, in screen coordinates. Buttons: 0 left, 1 right,
// 2 middle, 3 and 4 the X buttons. A key may carry the character the input
// method made of it, which TranslateMessage then delivers. Shift, Ctrl and
// Alt may be reported by side (VK_RSHIFT ...), which the key state keeps;
// their messages carry the generic code either way, and the generic code
// reported stands for the left key.
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down, int x, int y);
void InjectMouseWheel(int delta, bool horizontal, int x, int y);
void InjectKey(BYTE vk, bool down, WCHAR ch = 0);
// What the desktop does to a top-level window.
void DisplayWindowMoved(HWND top, const RECT& windowRect);
void DisplayWindowState(HWND top, int showCmd);  // SW_MINIMIZE, SW_MAXIMIZE, SW_RESTORE
void DisplayCloseRequested(HWND top);            // WM_SYSCOMMAND SC_CLOSE, as the close box sends it
void DisplayExposed(HWND top, const RECT& rc);   // window coordinates
void DisplayFocus(HWND top, bool focused);
