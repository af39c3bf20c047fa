// The X11 display's pixels: the changed parts of each window's surface go
// to the server through a shared-memory image when it offers MIT-SHM, in
// image requests otherwise; and the screen read back for the tests.
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>

#include "platform/display/internal/X11Impl.h"

#include <sys/ipc.h>
#include <sys/shm.h>

using display_detail::TXWindow;

// Does nothing without an image, so Drop and MakeImage call it freely. XDestroyImage releases only
// the structure of a shared-memory image; the pixels stay mapped until shmdt.
void TX11Display::TImpl::FreeImage(TXWindow& w) {
  if (!w.shmImage) return;
  XShmDetach(dpy, &w.seg);
  XDestroyImage(w.shmImage);
  shmdt(w.seg.shmaddr);
  w.shmImage = nullptr;
}

// On any failure shmImage stays null, which Present reads as the sign to send plain image
// requests; Present tries again here each time while shm is set.
void TX11Display::TImpl::MakeImage(TXWindow& w) {
  FreeImage(w);
  if (!shm) return;
  int width = w.inner.right - w.inner.left, height = w.inner.bottom - w.inner.top;
  w.shmImage = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &w.seg,
                               static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!w.shmImage) return;
  // The row length is Xlib's, padding included, so the segment can be sized only once the image
  // structure exists.
  w.seg.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(w.shmImage->bytes_per_line) * height, IPC_CREAT | 0600);
  if (w.seg.shmid < 0) {
    XDestroyImage(w.shmImage);
    w.shmImage = nullptr;
    return;
  }
  void* at = shmat(w.seg.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    // Not mapped here: the segment goes, and the pixels travel in requests.
    shmctl(w.seg.shmid, IPC_RMID, nullptr);
    XDestroyImage(w.shmImage);
    w.shmImage = nullptr;
    return;
  }
  w.seg.shmaddr = w.shmImage->data = static_cast<char*>(at);
  w.seg.readOnly = False;
  XShmAttach(dpy, &w.seg);
  // Waits until the server has handled the attach; the segment is marked for removal only after
  // that.
  XSync(dpy, False);
  shmctl(w.seg.shmid, IPC_RMID, nullptr);  // gone as soon as both sides let go
}

void TX11Display::TImpl::Present(TXWindow& w) {
  // An unmapped window keeps its damage for a later call.
  if (w.damage.empty() || !w.mapped) return;
  TSurfaceView view;
  if (!GetWindowSurface(w.hwnd, view)) {
    w.damage.clear();
    return;
  }
  int width = w.inner.right - w.inner.left, height = w.inner.bottom - w.inner.top;
  if (w.shmImage && (w.shmImage->width != width || w.shmImage->height != height)) MakeImage(w);
  if (!w.shmImage && shm) MakeImage(w);
  RECT all{0, 0, width, height};
  for (const RECT& d : w.damage) {
    // Damage counts from the window's corner, the X window starts inside the frame. With a frame
    // of 8 left and 30 top, {0,0,100,50} becomes {-8,-30,92,20} and is clipped to {0,0,92,20}.
    RECT r{d.left - w.frame.left, d.top - w.frame.top, d.right - w.frame.left, d.bottom - w.frame.top};
    RECT on;
    if (!IntersectRect(&on, &r, &all)) continue;
    // The surface covers the frame too and may be smaller than the X window: without this limit
    // the copy would read past its rows.
    on.right = std::min<LONG>(on.right, view.Width - w.frame.left);
    on.bottom = std::min<LONG>(on.bottom, view.Height - w.frame.top);
    if (on.right <= on.left || on.bottom <= on.top) continue;
    int cw = on.right - on.left, ch = on.bottom - on.top;
    if (w.shmImage) {
      // Row by row, as the image and the surface have their own strides; a pixel takes 4 bytes in
      // both.
      for (int y = on.top; y < on.bottom; ++y)
        std::memcpy(w.shmImage->data + static_cast<ptrdiff_t>(y) * w.shmImage->bytes_per_line + on.left * 4,
                    view.Bits + (y + w.frame.top) * view.Pitch + (on.left + w.frame.left) * 4,
                    static_cast<size_t>(cw) * 4);
      XShmPutImage(dpy, w.xwin, gc, w.shmImage, on.left, on.top, on.left, on.top, static_cast<unsigned>(cw),
                   static_cast<unsigned>(ch), False);
    } else {
      // Wraps the surface's own memory without a copy, so the source offsets below include the
      // frame.
      XImage* img = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint8_t*>(view.Bits)),
                                 static_cast<unsigned>(view.Width), static_cast<unsigned>(view.Height), 32,
                                 static_cast<int>(view.Pitch));
      if (!img) continue;
      XPutImage(dpy, w.xwin, gc, img, on.left + w.frame.left, on.top + w.frame.top, on.left, on.top,
                static_cast<unsigned>(cw), static_cast<unsigned>(ch));
      img->data = nullptr;  // the surface's pixels are not Xlib's to free
      XDestroyImage(img);
    }
  }
  w.damage.clear();
}

void TX11Display::SurfaceChanged(HWND h, const RECT& rc) {
  if (!F->Usable()) return;
  if (TXWindow* w = F->Of(h)) {
    // Many small changes make one: a paint of many children is one put.
    if (w->damage.size() >= 16) {
      RECT u = w->damage.front();
      for (const RECT& d : w->damage) UnionRect(&u, &u, &d);
      w->damage.assign(1, u);
    }
    w->damage.push_back(rc);
  }
}

// Fills `pixels` row by row from the top, as 0xRRGGBB on the usual visuals with the top byte
// cleared. When the read fails, width and height are already set but `pixels` is untouched.
bool TX11Display::CaptureScreen(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!F->Usable()) return false;
  width = DisplayWidth(F->dpy, F->screen);
  height = DisplayHeight(F->dpy, F->screen);
  XImage* img = XGetImage(F->dpy, F->root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
  if (!img) return false;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = XGetPixel(img, x, y) & 0xFFFFFF;
  XDestroyImage(img);
  return true;
}
