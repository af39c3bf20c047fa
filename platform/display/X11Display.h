#pragma once
// The X11 display: each visible top-level window is an X window holding the
// part of its surface inside the desktop's frame (all of it for pop-ups,
// menus, hints and tool windows, which are override-redirect and draw their
// own frames). Changed parts of surfaces go to the server when the GUI
// thread runs out of messages, through shared memory when the server offers
// it. X events come back as the input and window changes Windows reports.
// What is on the in-process clipboard (text, HTML, RTF, CSV, files) is
// offered on the CLIPBOARD selection, and what another program puts there
// is taken into it. Drags go both ways through XDND: other programs drop
// on our registered drop targets, and DoDragDrop drops on theirs.
// Xlib's headers stay inside the display's X11 files, over
// internal/X11Impl.h: their macros clash with the layer's names.

#include <memory>
#include <vector>

#include "platform/win/WinDisplay.h"

class TX11Display : public TDisplay {
 public:
  // Nil when the server cannot be reached.
  static std::unique_ptr<TX11Display> Open(const char* name);
  ~TX11Display() override;

  SIZE ScreenSize() override;
  void WindowShown(HWND hwnd) override;
  void WindowHidden(HWND hwnd) override;
  void WindowMoved(HWND hwnd) override;
  void WindowTextChanged(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void SurfaceChanged(HWND hwnd, const RECT& rc) override;
  void Flush() override;
  void CursorChanged(HCURSOR cursor) override;
  bool HasEvents() override;
  void WaitEvents(DWORD ms) override;
  void Wake() override;
  bool FrameExtents(HWND hwnd, RECT& extents) override;
  void DragBegun(IDataObject* data, DWORD ok) override;
  bool DragOutside(POINT pt, DWORD keys, DWORD* effect) override;
  DWORD DropOutside(POINT pt, DWORD keys) override;
  void DragEnded() override;

  // False once the server has gone away; the windows live on in memory.
  bool Connected() const;
  bool UsesSharedMemory() const;
  // What tests and the demo drive the server with: pointer input through
  // the server's test extension, and the screen as the server shows it
  // (0x00RRGGBB, top row first).
  bool FakeMouseMove(int x, int y);
  bool FakeButton(int button, bool down);  // 1 left, 2 middle, 3 right
  bool FakeKey(unsigned long keysym, bool down);  // an X keysym (XK_a is 'a')
  bool CaptureScreen(std::vector<uint32_t>& pixels, int& width, int& height);
  // Another program's side of the clipboard: offers text on CLIPBOARD from
  // this connection (serving requests as its events are handled), or asks
  // the current owner for its text and waits up to `ms` for the answer.
  void OfferText(const String& text);
  bool RequestText(String& text, DWORD ms);
  // Waits until the server has handled every request, then handles its events.
  void Sync();

 private:
  struct TImpl;
  explicit TX11Display(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> F;
};
