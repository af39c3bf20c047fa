// The X11 display's connection: opening it, the atoms every part speaks
// in, and waiting for the server's events or a wake from another thread.
// The other concerns have their own files (internal/X11Impl.h lists them).
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Threads.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstdio>

#include "platform/display/internal/X11Impl.h"

#include <X11/XKBlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/shm.h>
#include <unistd.h>

using display_detail::TXWindow;

namespace {

// Which display an error belongs to is not needed: errors of a request are
// reported and otherwise ignored, as a window vanishing under us is normal.
int OnError(Display*, XErrorEvent*) { return 0; }

// The server went away: Xlib would end the process after saying so; the
// display instead notes it, and the windows live on in memory.
std::map<Display*, bool*> gDeadFlags;
int OnIoError(Display* dpy) {
  auto it = gDeadFlags.find(dpy);
  if (it != gDeadFlags.end() && !*it->second) {
    *it->second = true;
    std::fprintf(stderr, "Quillmap: the X server went away; windows stay in memory\n");
  }
  return 0;
}

}  // namespace

TX11Display::TImpl::~TImpl() {
  if (dpy) {
    // After the server went away only Xlib's own memory is let go.
    if (!dead) {
      for (auto& [h, w] : wins) Drop(w);
      for (auto& [shape, c] : cursors) XFreeCursor(dpy, c);
      for (auto& [h, c] : imageCursors) XFreeCursor(dpy, c);
      if (blank) XFreeCursor(dpy, blank);
      if (im) XCloseIM(im);
      if (util) XDestroyWindow(dpy, util);
    } else {
      for (auto& [h, w] : wins)
        if (w.shmImage) {
          XDestroyImage(w.shmImage);
          shmdt(w.seg.shmaddr);
        }
    }
    if (gc) XFreeGC(dpy, gc);
    XCloseDisplay(dpy);
    gDeadFlags.erase(dpy);
  }
  if (wakeFd >= 0) ::close(wakeFd);
}

TXWindow* TX11Display::TImpl::Of(HWND h) {
  auto it = wins.find(h);
  return it == wins.end() ? nullptr : &it->second;
}

void TX11Display::TImpl::Pump() {
  while (Usable() && XPending(dpy) > 0) {
    XEvent e;
    XNextEvent(dpy, &e);
    Handle(e);
  }
}

std::unique_ptr<TX11Display> TX11Display::Open(const char* name) {
  Display* dpy = XOpenDisplay(name);
  if (!dpy) return nullptr;
  auto impl = std::make_unique<TImpl>();
  impl->dpy = dpy;
  XSetErrorHandler(&OnError);
  XSetIOErrorHandler(&OnIoError);
  gDeadFlags[dpy] = &impl->dead;
  XSetIOErrorExitHandler(dpy, &TImpl::OnIoErrorExit, impl.get());
  impl->screen = DefaultScreen(dpy);
  impl->root = RootWindow(dpy, impl->screen);
  impl->visual = DefaultVisual(dpy, impl->screen);
  impl->depth = DefaultDepth(dpy, impl->screen);
  if (impl->depth != 24 && impl->depth != 32) {
    // The surfaces are 32-bit BGRA: other visuals are not worth a converter.
    XCloseDisplay(dpy);
    impl->dpy = nullptr;
    return nullptr;
  }
  impl->gc = XCreateGC(dpy, impl->root, 0, nullptr);
  impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  impl->shm = XShmQueryExtension(dpy) == True;
  // A held key repeats as presses alone, as on Windows, rather than as a
  // release and a press each time: a release there means the key came up
  // (a button held down with Space would click at every repeat).
  Bool repeatsDetectably = False;
  XkbSetDetectableAutoRepeat(dpy, True, &repeatsDetectably);
  impl->wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  impl->wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  impl->netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  impl->utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  impl->netFrameExtents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
  impl->netWmState = XInternAtom(dpy, "_NET_WM_STATE", False);
  impl->maxVert = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  impl->maxHorz = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  impl->hidden = XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False);
  impl->clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  impl->targets = XInternAtom(dpy, "TARGETS", False);
  impl->transfer = XInternAtom(dpy, "QUILLMAP_SELECTION", False);
  impl->incr = XInternAtom(dpy, "INCR", False);
  impl->uriList = XInternAtom(dpy, "text/uri-list", False);
  impl->textPlainUtf8 = XInternAtom(dpy, "text/plain;charset=utf-8", False);
  impl->textPlain = XInternAtom(dpy, "text/plain", False);
  impl->textHtml = XInternAtom(dpy, "text/html", False);
  impl->textRtf = XInternAtom(dpy, "text/rtf", False);
  impl->textCsv = XInternAtom(dpy, "text/csv", False);
  impl->xdndAware = XInternAtom(dpy, "XdndAware", False);
  impl->xdndEnter = XInternAtom(dpy, "XdndEnter", False);
  impl->xdndPosition = XInternAtom(dpy, "XdndPosition", False);
  impl->xdndStatus = XInternAtom(dpy, "XdndStatus", False);
  impl->xdndLeave = XInternAtom(dpy, "XdndLeave", False);
  impl->xdndDrop = XInternAtom(dpy, "XdndDrop", False);
  impl->xdndFinished = XInternAtom(dpy, "XdndFinished", False);
  impl->xdndSelection = XInternAtom(dpy, "XdndSelection", False);
  impl->xdndTypeList = XInternAtom(dpy, "XdndTypeList", False);
  impl->xdndActionCopy = XInternAtom(dpy, "XdndActionCopy", False);
  impl->xdndActionMove = XInternAtom(dpy, "XdndActionMove", False);
  impl->xdndActionLink = XInternAtom(dpy, "XdndActionLink", False);
  impl->xdndProxy = XInternAtom(dpy, "XdndProxy", False);
  using K = TImpl::TFlavourKind;
  UINT html = RegisterClipboardFormat(u"HTML Format"), rtf = RegisterClipboardFormat(u"Rich Text Format"),
       csv = RegisterClipboardFormat(u"CSV");
  impl->flavours = {{impl->utf8, CF_UNICODETEXT, K::Utf8Text},     {impl->textPlainUtf8, CF_UNICODETEXT, K::Utf8Text},
                    {impl->textPlain, CF_UNICODETEXT, K::Utf8Text}, {XA_STRING, CF_UNICODETEXT, K::AnsiText},
                    {impl->textHtml, html, K::Html},               {impl->textRtf, rtf, K::Rtf},
                    {impl->textCsv, csv, K::Csv},                  {impl->uriList, CF_HDROP, K::UriList}};
  XSetWindowAttributes ua{};
  ua.event_mask = PropertyChangeMask;
  impl->util = XCreateWindow(dpy, impl->root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &ua);
  impl->clipboardSeq = GetClipboardSequenceNumber();
  XSetLocaleModifiers("");
  impl->im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  return std::unique_ptr<TX11Display>(new TX11Display(std::move(impl)));
}

TX11Display::TX11Display(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}

TX11Display::~TX11Display() = default;

bool TX11Display::Connected() const { return F->Usable(); }

bool TX11Display::UsesSharedMemory() const { return F->shm; }

SIZE TX11Display::ScreenSize() {
  if (!F->Usable()) return SIZE{0, 0};
  return SIZE{DisplayWidth(F->dpy, F->screen), DisplayHeight(F->dpy, F->screen)};
}

void TX11Display::Flush() {
  if (!F->Usable()) return;
  for (auto& [h, w] : F->wins) F->Present(w);
  F->SyncClipboard();
  XFlush(F->dpy);
}

bool TX11Display::HasEvents() { return F->Usable(); }

void TX11Display::WaitEvents(DWORD ms) {
  if (!F->Usable()) return;
  F->Pump();
  if (!F->Usable()) return;
  Flush();
  pollfd fds[2] = {{ConnectionNumber(F->dpy), POLLIN, 0}, {F->wakeFd, POLLIN, 0}};
  int timeout = ms == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(ms, 0x7FFFFFFF));
  // What the flush asked the server (the clipboard's owner, a fetch from
  // it) read the events that came meanwhile off the connection: they wait
  // in Xlib's queue, where poll cannot see them.
  if (XEventsQueued(F->dpy, QueuedAlready) > 0) timeout = 0;
  if (::poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
    uint64_t v;
    while (::read(F->wakeFd, &v, sizeof v) > 0) {
    }
  }
  F->Pump();
}

void TX11Display::Wake() {
  uint64_t one = 1;
  if (F->wakeFd >= 0) (void)!::write(F->wakeFd, &one, sizeof one);
}

void TX11Display::Sync() {
  if (!F->Usable()) return;
  XSync(F->dpy, False);
  F->Pump();
}
