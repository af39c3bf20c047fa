/*
 * Plays the other X client in clipboard and drag-and-drop exchanges, as owner or reader of a
 * selection and as source or target of an XDND drag. Waiting goes through TImpl::Next, which
 * answers selection requests and continues incremental transfers itself and hands other events to
 * the method that is waiting. Offers are therefore served just while some method pumps events;
 * between calls a requestor gets no answer. The offers, the piece size, a held message and
 * unfinished transfers live in TImpl and carry over from one call to the next.
 */
#include "tests/platform/display/XPeer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {
using TClock = std::chrono::steady_clock;
}

struct TXPeer::TImpl {
  Display* dpy = nullptr;
  ::Window root = 0;
  ::Window source = 0;  // unmapped: owns selections, sends XDND messages
  ::Window drop = 0;    // the mapped XdndAware window, when made
  // A second client of the peer's owns the proxy window, so that what is
  // sent to the proxy is told apart from what is sent to the drop window.
  Display* far = nullptr;
  ::Window proxy = 0;
  // When set, XdndStatus and XdndFinished name the proxy as their sender instead of the window
  // that the incoming message named.
  bool answerAsProxy = false;
  // Tells the destructor that the root window carries a property of the peer's.
  bool rootProxied = false;
  // Replaced as a whole by DragTo, ServeFor and OfferClipboard; if two offers share a target,
  // Serve uses the first.
  std::vector<TOffer> offers;
  // Offers longer than this many bytes go out by INCR; 0 sets no such limit. OfferClipboard sets
  // it, and the value stays for later calls.
  size_t piece = 0;
  // One INCR transfer under way, found again by requestor and property. It keeps its own copy of
  // the bytes, so replacing the offers meanwhile does no harm to it.
  struct TIncr {
    ::Window requestor;
    Atom property, type;
    std::string bytes;
    size_t sent;
    bool endless;
    unsigned delayMs;
    size_t step;  // bytes a piece
  };
  std::vector<TIncr> incr;
  bool lastInPieces = false;
  // A message that Serve sends just ahead of its next answer; a zero `to` means that none is
  // waiting.
  struct THeldMessage {
    ::Window to = 0;
    Atom type = 0;
    long data[5] = {};
  } held;
  std::vector<Atom> requested;  // the target of every request served

  Atom A(const std::string& name) { return XInternAtom(dpy, name.c_str(), False); }
  std::string Name(Atom a) {
    if (!a) return "";
    char* n = XGetAtomName(dpy, a);
    std::string s = n ? n : "";
    if (n) XFree(n);
    return s;
  }

  // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, hence the plain
  // pointer to `value`. The sync makes the property visible to other clients before the caller
  // goes on.
  void SetLong(Display* d, ::Window w, const char* name, Atom type, long value) {
    XChangeProperty(d, w, XInternAtom(d, name, False), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(d, False);
  }

  // An unmapped XdndAware window of the second client; its own XdndProxy
  // is left for the caller to set.
  ::Window MakeProxy() {
    if (!far) far = XOpenDisplay(DisplayString(dpy));
    if (!far) return 0;
    ::Window p = XCreateWindow(far, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    // Announces XDND version 5.
    SetLong(far, p, "XdndAware", XA_ATOM, 5);
    return p;
  }

  void Send(::Window to, Atom type, const long (&l)[5]) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = to;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = l[i];
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(dpy, to, False, NoEventMask, &ev);
    XFlush(dpy);
  }

  void Serve(const XSelectionRequestEvent& r) {
    // Sent on the same connection before the reply, so the requestor finds this message ahead of
    // its answer. Clearing `to` makes it go out once.
    if (held.to) {
      Send(held.to, held.type, held.data);
      held.to = 0;
    }
    requested.push_back(r.target);
    // The property starts as None, which tells the requestor it was refused; it is filled in below
    // once a matching offer has been written.
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    Atom targetsAtom = A("TARGETS");
    if (r.target == targetsAtom) {
      std::vector<long> list{static_cast<long>(targetsAtom)};
      for (const TOffer& o : offers) list.push_back(static_cast<long>(A(o.target)));
      XChangeProperty(dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
      reply.property = r.property;
    } else {
      for (const TOffer& o : offers) {
        if (A(o.target) != r.target) continue;
        if (o.format == 32) {
          // Each byte becomes one 32-bit item: an offer of 3 bytes is written as 3 items, widened
          // to longs as Xlib expects.
          std::vector<long> units(o.bytes.begin(), o.bytes.end());
          XChangeProperty(dpy, r.requestor, r.property, r.target, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(units.data()), static_cast<int>(units.size()));
        } else if ((piece && o.bytes.size() > piece) || o.endless || o.pieceDelayMs) {
          // The requestor asks for the next piece by deleting the property, and this client hears
          // of that only after selecting property events on the requestor's window. Selecting
          // after the announcement could miss the first deletion.
          XSelectInput(dpy, r.requestor, PropertyChangeMask);
          AnnounceIncr(r.requestor, r.property, o.bytes.size());
          // With no piece size set, an endless or delayed offer still comes this way and moves one
          // byte at a time.
          incr.push_back(TIncr{r.requestor, r.property, r.target, o.bytes, 0, o.endless, o.pieceDelayMs,
                               piece ? piece : 1});
        } else {
          XChangeProperty(dpy, r.requestor, r.property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(o.bytes.data()), static_cast<int>(o.bytes.size()));
        }
        reply.property = r.property;
        break;
      }
    }
    XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy);
  }

  // An INCR property holds the total size instead of data; the requestor deletes it to start the
  // transfer.
  void AnnounceIncr(::Window requestor, Atom property, size_t bytes) {
    long size = static_cast<long>(bytes);
    XChangeProperty(dpy, requestor, property, A("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
  }

  // Runs once for each deletion by a requestor and writes one piece. With 10 bytes and a step of 4
  // the pieces are 4, 4, 2 and then 0 bytes.
  void ContinueIncr(const XPropertyEvent& p) {
    for (auto it = incr.begin(); it != incr.end(); ++it) {
      if (it->requestor != p.window || it->property != p.atom) continue;
      // Answers with the announcement again and leaves `sent` alone, so the requestor gets no data
      // and the transfer stays in the list.
      if (it->endless) {
        AnnounceIncr(it->requestor, it->property, it->bytes.size());
        XFlush(dpy);
        return;
      }
      // This blocks the peer's whole thread; other requests wait as well.
      if (it->delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(it->delayMs));
      size_t n = std::min(it->step, it->bytes.size() - it->sent);
      XChangeProperty(dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(it->bytes.data() + it->sent), static_cast<int>(n));
      it->sent += n;
      // The empty piece has just been written, which is the INCR end mark, so the transfer is
      // over. Erasing invalidates `it`, and the return below leaves the loop before it is used
      // again.
      if (n == 0) incr.erase(it);
      XFlush(dpy);
      return;
    }
  }

  // The next event (requests served on the way) until `deadline`; false
  // when none came.
  bool Next(XEvent& e, TClock::time_point deadline) {
    for (;;) {
      // Queued events are handled before the deadline is looked at, so a caller whose time is up
      // still gets what has already arrived.
      while (XPending(dpy)) {
        XNextEvent(dpy, &e);
        if (e.type == SelectionRequest) {
          Serve(e.xselectionrequest);
          continue;
        }
        // Deletions on `source` and `drop` come from the peer's own reads in Convert, so they do
        // not drive a transfer.
        if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete && e.xproperty.window != source &&
            e.xproperty.window != drop) {
          ContinueIncr(e.xproperty);
          continue;
        }
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
      if (left <= 0) return false;
      // Sleeps for 20 ms at most, then looks at Xlib's queue and the deadline again.
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 20)));
    }
  }

  ::Window AwareAt(int x, int y) {
    ::Window w = root;
    // Descends from the root through the mapped child under the point and stops at the first
    // window with the property, so an outer window wins over an inner one. The root itself is not
    // tested.
    Atom aware = A("XdndAware");
    for (int depth = 0; depth < 64; ++depth) {
      ::Window child = 0;
      int cx, cy;
      if (!XTranslateCoordinates(dpy, root, w, x, y, &cx, &cy, &child) || !child) return 0;
      w = child;
      Atom type;
      int format;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy, w, aware, 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data) == Success &&
          data && n == 1) {
        XFree(data);
        return w;
      }
      if (data) XFree(data);
    }
    return 0;
  }

  // A property of any window, format 8 (each unit a byte) or 32.
  void SetProperty(::Window w, const std::string& name, const std::string& type, int format,
                   const std::vector<long>& units) {
    // Packs one byte from each unit: {72, 105} becomes "Hi".
    if (format == 8) {
      std::string bytes(units.begin(), units.end());
      XChangeProperty(dpy, w, A(name), A(type), 8, PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
    } else {
      XChangeProperty(dpy, w, A(name), A(type), 32, PropModeReplace, reinterpret_cast<const unsigned char*>(units.data()),
                      static_cast<int>(units.size()));
    }
    XSync(dpy, False);
  }

  // Reads a converted selection into `out`, following INCR.
  bool Convert(Atom selection, Atom target, ::Window into, std::string& out, std::string& typeName, unsigned ms) {
    // The answer arrives in this property of `into`, which must have property events selected, or
    // the pieces of an INCR transfer would go unnoticed.
    Atom prop = A("PEER_SELECTION");
    lastInPieces = false;
    XConvertSelection(dpy, selection, target, prop, into, CurrentTime);
    XFlush(dpy);
    auto deadline = TClock::now() + std::chrono::milliseconds(ms);
    XEvent e;
    // Fetches the property and deletes it in the same request. That deletion is what makes an INCR
    // owner send the next piece, so one call matches one piece.
    auto read = [&](bool& incrType, bool& empty) {
      Atom type;
      int format;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(dpy, into, prop, 0, 1 << 24, True, AnyPropertyType, &type, &format, &n, &after, &data) !=
          Success)
        return false;
      incrType = type == A("INCR");
      empty = n == 0;
      typeName = Name(type);
      // The value of an INCR announcement is a size, not content, and is kept out of `out`.
      if (!incrType && data) {
        if (format == 8)
          out.append(reinterpret_cast<const char*>(data), n);
        else if (format == 32)
          for (unsigned long i = 0; i < n; ++i) {
            // Xlib returns 32-bit items as longs, so each adds sizeof(long) bytes to `out`;
            // ClipboardTargets relies on this layout.
            long v = reinterpret_cast<const long*>(data)[i];
            out.append(reinterpret_cast<const char*>(&v), sizeof v);
          }
      }
      if (data) XFree(data);
      return true;
    };
    while (Next(e, deadline)) {
      if (e.type != SelectionNotify || e.xselection.requestor != into) continue;
      // The owner refused the target: the property in the answer is None.
      if (e.xselection.property != prop) return false;
      bool isIncr = false, empty = false;
      if (!read(isIncr, empty)) return false;
      // The value came in one go; an empty one counts as success too.
      if (!isIncr) return true;
      lastInPieces = true;
      // Reading the announcement has already deleted it and so started the owner. From here each
      // new value of the property is a piece, all under the same deadline.
      while (Next(e, deadline)) {
        if (e.type != PropertyNotify || e.xproperty.window != into || e.xproperty.atom != prop ||
            e.xproperty.state != PropertyNewValue)
          continue;
        bool again = false;
        if (!read(again, empty)) continue;
        // An empty value that is not another announcement ends the transfer. An owner that keeps
        // announcing INCR holds this loop until the deadline.
        if (empty && !again) return true;
      }
      return false;
    }
    return false;
  }
};

std::unique_ptr<TXPeer> TXPeer::Open(const char* display) {
  Display* dpy = XOpenDisplay(display);
  if (!dpy) return nullptr;
  auto impl = std::make_unique<TImpl>();
  impl->dpy = dpy;
  impl->root = DefaultRootWindow(dpy);
  XSetWindowAttributes a{};
  // Convert needs these events to follow an INCR transfer into this window.
  a.event_mask = PropertyChangeMask;
  impl->source = XCreateWindow(dpy, impl->root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);
  XSync(dpy, False);
  return std::unique_ptr<TXPeer>(new TXPeer(std::move(impl)));
}

TXPeer::TXPeer(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}

TXPeer::~TXPeer() {
  // The root window outlives the peer, so its property has to be deleted by hand.
  if (F->rootProxied) XDeleteProperty(F->dpy, F->root, F->A("XdndProxy"));
  if (F->far) {
    if (F->proxy) XDestroyWindow(F->far, F->proxy);
    XCloseDisplay(F->far);
  }
  if (F->drop) XDestroyWindow(F->dpy, F->drop);
  XDestroyWindow(F->dpy, F->source);
  XCloseDisplay(F->dpy);
}

long TXPeer::AtomOf(const std::string& name) { return static_cast<long>(F->A(name)); }

unsigned long TXPeer::SourceWindow() const { return F->source; }

void TXPeer::OwnDragSelection() {
  XSetSelectionOwner(F->dpy, F->A("XdndSelection"), F->source, CurrentTime);
  XSync(F->dpy, False);
}

// Carries out a whole drag with a single position: enter, position, then drop or leave. The result
// shows how far it got, since fields of stages not reached keep their initial values. Both waits
// share the one deadline.
TXPeer::TDragResult TXPeer::DragTo(int x, int y, const std::vector<TOffer>& offers, const std::string& action,
                                   int version, unsigned ms) {
  TDragResult r;
  F->offers = offers;
  ::Window target = F->AwareAt(x, y);
  r.found = target != 0;
  if (!target) return r;
  OwnDragSelection();
  std::vector<long> types;
  for (const TOffer& o : offers) types.push_back(static_cast<long>(F->A(o.target)));
  // XdndEnter has room for three types; with more, the full list goes into a property of the
  // source window.
  if (types.size() > 3)
    XChangeProperty(F->dpy, F->source, F->A("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
  long src = static_cast<long>(F->source);
  // The version sits in the top byte and bit 0 points to the type list: version 5 with four types
  // gives 0x05000001.
  long enter[5] = {src, (static_cast<long>(version) << 24) | (types.size() > 3 ? 1 : 0), 0, 0, 0};
  for (size_t i = 0; i < 3 && i < types.size(); ++i) enter[2 + i] = types[i];
  F->Send(target, F->A("XdndEnter"), enter);
  // Root coordinates share one item, x in the upper 16 bits: (300, 200) gives 0x012C00C8.
  long position[5] = {src, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(F->A(action))};
  F->Send(target, F->A("XdndPosition"), position);
  auto deadline = TClock::now() + std::chrono::milliseconds(ms);
  XEvent e;
  while (!r.status && F->Next(e, deadline))
    if (e.type == ClientMessage && e.xclient.message_type == F->A("XdndStatus")) {
      r.status = true;
      r.accepted = (e.xclient.data.l[1] & 1) != 0;
      r.statusAction = F->Name(static_cast<Atom>(e.xclient.data.l[4]));
    }
  // Serves for both leave and drop; the third item is the drop's timestamp.
  long plain[5] = {src, 0, CurrentTime, 0, 0};
  // Taken as well when no status came in time, because `accepted` is then still false.
  if (!r.accepted) {
    F->Send(target, F->A("XdndLeave"), plain);
    return r;
  }
  F->Send(target, F->A("XdndDrop"), plain);
  // The target fetches the data during this wait, and Next serves those requests before
  // XdndFinished comes back.
  while (!r.finished && F->Next(e, deadline))
    if (e.type == ClientMessage && e.xclient.message_type == F->A("XdndFinished")) {
      r.finished = true;
      r.finishedAccepted = (e.xclient.data.l[1] & 1) != 0;
      r.finishedAction = F->Name(static_cast<Atom>(e.xclient.data.l[2]));
    }
  return r;
}

bool TXPeer::SendToAwareAt(int x, int y, const std::string& type, const long (&data)[5]) {
  ::Window target = F->AwareAt(x, y);
  if (!target) return false;
  F->Send(target, F->A(type), data);
  return true;
}

// Merely stores the message; it leaves when a later call pumps events and a selection request
// comes in. A second call before that replaces the first message.
bool TXPeer::SendToAwareAtBeforeNextAnswer(int x, int y, const std::string& type, const long (&data)[5]) {
  ::Window target = F->AwareAt(x, y);
  if (!target) return false;
  F->held.to = target;
  F->held.type = F->A(type);
  std::copy(std::begin(data), std::end(data), F->held.data);
  return true;
}

bool TXPeer::FocusAwareAt(int x, int y) {
  ::Window target = F->AwareAt(x, y);
  if (!target) return false;
  // X refuses the focus to a window that is not viewable; AwareAt descends through mapped windows,
  // so its result qualifies.
  XSetInputFocus(F->dpy, target, RevertToParent, CurrentTime);
  XSync(F->dpy, False);
  return true;
}

bool TXPeer::WindowNameAt(int x, int y, std::string& utf8, std::string& type) {
  ::Window target = F->AwareAt(x, y);
  XTextProperty name{};
  if (!target || !XGetWMName(F->dpy, target, &name)) return false;
  type = F->Name(name.encoding);
  char** list = nullptr;
  int count = 0;
  // Xutf8TextPropertyToTextList returns a positive count when characters could not be converted,
  // so comparing with Success accepts complete conversions only. `type` is set even if this fails.
  bool ok = Xutf8TextPropertyToTextList(F->dpy, &name, &list, &count) == Success && count == 1;
  if (ok) utf8 = list[0];
  if (list) XFreeStringList(list);
  XFree(name.value);
  return ok;
}

bool TXPeer::ShowsAwareAt(int x, int y) { return F->AwareAt(x, y) != 0; }

// Gives the keysym a keycode that has none yet, searching from the highest down, so existing keys
// keep their meaning. The mapping belongs to the server and applies to all its clients.
bool TXPeer::MapKeysym(unsigned long keysym) {
  int first = 0, last = 0, per = 0;
  XDisplayKeycodes(F->dpy, &first, &last);
  KeySym* map = XGetKeyboardMapping(F->dpy, static_cast<KeyCode>(first), last - first + 1, &per);
  if (!map) return false;
  int free = 0;
  for (int code = last; code >= first && !free; --code) {
    bool empty = true;
    // The map has `per` entries for each keycode: with first 8 and per 7, keycode 10 starts at
    // entry 14.
    for (int i = 0; i < per; ++i) empty &= map[(code - first) * per + i] == 0;
    if (empty) free = code;
  }
  XFree(map);
  if (!free) return false;
  KeySym sym = keysym;
  XChangeKeyboardMapping(F->dpy, free, 1, &sym, 1);
  XSync(F->dpy, False);
  return true;
}

void TXPeer::ServeFor(const std::vector<TOffer>& offers, unsigned ms) {
  F->offers = offers;
  auto deadline = TClock::now() + std::chrono::milliseconds(ms);
  XEvent e;
  // Next does the serving; the events it returns are dropped, and the loop ends at the deadline.
  // Ownership of a selection must have been taken before.
  while (F->Next(e, deadline)) {
  }
}

void TXPeer::SetSourceProperty(const std::string& name, const std::string& type, int format,
                               const std::vector<long>& units) {
  F->SetProperty(F->source, name, type, format, units);
}

bool TXPeer::SetPropertyOfAwareAt(int x, int y, const std::string& name, const std::string& type, int format,
                                  const std::vector<long>& units) {
  ::Window target = F->AwareAt(x, y);
  if (!target) return false;
  F->SetProperty(target, name, type, format, units);
  return true;
}

bool TXPeer::CreateDropWindow(int x, int y, int width, int height, TProxy proxy) {
  XSetWindowAttributes a{};
  // Keeps a window manager from framing or moving the window, so it stays at the coordinates asked
  // for.
  a.override_redirect = True;
  // Structure events bring the MapNotify awaited below; property events let Convert read into this
  // window.
  a.event_mask = StructureNotifyMask | PropertyChangeMask;
  F->drop = XCreateWindow(F->dpy, F->root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
  bool valid = proxy == TProxy::Valid || proxy == TProxy::ValidAnsweringAsProxy;
  // Through a valid proxy only the proxy is XdndAware.
  if (!valid) F->SetLong(F->dpy, F->drop, "XdndAware", XA_ATOM, 5);
  if (proxy != TProxy::Direct) {
    ::Window p = F->MakeProxy();
    if (!p) return false;
    F->SetLong(F->dpy, F->drop, "XdndProxy", XA_WINDOW, static_cast<long>(p));
    // The drop window's property goes on naming a window that no longer exists.
    if (proxy == TProxy::Gone) {
      XDestroyWindow(F->far, p);
      XSync(F->far, False);
    } else {
      F->proxy = p;
      F->answerAsProxy = proxy == TProxy::ValidAnsweringAsProxy;
      // A valid proxy names itself in its own XdndProxy, which is how a source checks it; in the
      // remaining case it names the drop window instead.
      F->SetLong(F->far, p, "XdndProxy", XA_WINDOW, static_cast<long>(valid ? p : F->drop));
    }
  }
  XMapRaised(F->dpy, F->drop);
  XSync(F->dpy, False);
  XEvent e;
  auto deadline = TClock::now() + std::chrono::seconds(4);
  while (F->Next(e, deadline))
    if (e.type == MapNotify && e.xmap.window == F->drop) return true;
  return false;
}

void TXPeer::ProxyRoot() {
  F->proxy = F->MakeProxy();
  if (!F->proxy) return;
  // The proxy names itself before the root points to it, and SetLong syncs each step, so a source
  // that finds the proxy through the root finds it complete.
  F->SetLong(F->far, F->proxy, "XdndProxy", XA_WINDOW, static_cast<long>(F->proxy));
  F->SetLong(F->dpy, F->root, "XdndProxy", XA_WINDOW, static_cast<long>(F->proxy));
  F->rootProxied = true;
}

unsigned long TXPeer::DropWindowId() const { return F->drop; }

unsigned long TXPeer::RootWindowId() const { return F->root; }

// Acts as the target until a drop has been handled or the time is up, accepting each position with
// `action`. Messages are counted by the connection they arrived on, which tells those sent to the
// proxy from those sent to the window.
TXPeer::TDropResult TXPeer::WaitForDrop(const std::string& wanted, const std::string& action, unsigned ms) {
  TDropResult r;
  auto deadline = TClock::now() + std::chrono::milliseconds(ms);
  XEvent e;
  ::Window source = 0;
  for (;;) {
    // The proxy's client first, then the peer's own for a moment.
    bool viaProxy = F->far && XPending(F->far) > 0;
    if (viaProxy)
      XNextEvent(F->far, &e);
    else if (TClock::now() >= deadline)
      break;
    else if (!F->Next(e, std::min(deadline, TClock::now() + std::chrono::milliseconds(20))))
      continue;
    // On the peer's own connection only messages naming the drop window count.
    if (e.type != ClientMessage || (!viaProxy && e.xclient.window != F->drop)) continue;
    std::string type = F->Name(e.xclient.message_type);
    if (type.rfind("Xdnd", 0) != 0) continue;
    ++(viaProxy ? r.throughProxy : r.direct);
    r.named.push_back(e.xclient.window);
    long self = static_cast<long>(F->answerAsProxy ? F->proxy : e.xclient.window);
    if (type == "XdndEnter") {
      r.entered = true;
      source = static_cast<::Window>(e.xclient.data.l[0]);
      r.types.clear();
      // Bit 0 says that the types are in the source's XdndTypeList; otherwise they are in the last
      // three items, where zero marks an unused slot.
      if (e.xclient.data.l[1] & 1) {
        Atom t;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(F->dpy, source, F->A("XdndTypeList"), 0, 64, False, XA_ATOM, &t, &format, &n, &after,
                               &data) == Success &&
            data)
          for (unsigned long i = 0; i < n; ++i) r.types.push_back(F->Name(reinterpret_cast<const long*>(data)[i]));
        if (data) XFree(data);
      } else {
        for (int i = 2; i < 5; ++i)
          if (e.xclient.data.l[i]) r.types.push_back(F->Name(static_cast<Atom>(e.xclient.data.l[i])));
      }
    } else if (type == "XdndPosition") {
      long status[5] = {self, 1, 0, 0, static_cast<long>(F->A(action))};
      F->Send(source, F->A("XdndStatus"), status);
    } else if (type == "XdndLeave") {
      // Does not end the wait: the drag may enter again.
      r.entered = false;
    } else if (type == "XdndDrop") {
      std::string typeName;
      // The data is read before XdndFinished is sent, since the source may let go of it after
      // that. The conversion has 3 seconds of its own, beyond `ms`. Without a drop window, as
      // after ProxyRoot, it goes into the source window.
      r.dropped =
          F->Convert(F->A("XdndSelection"), F->A(wanted), F->drop ? F->drop : F->source, r.data, typeName, 3000);
      long finished[5] = {self, r.dropped ? 1 : 0, r.dropped ? static_cast<long>(F->A(action)) : 0, 0, 0};
      F->Send(source, F->A("XdndFinished"), finished);
      return r;
    }
  }
  return r;
}

void TXPeer::OfferClipboard(const std::vector<TOffer>& offers, unsigned ms, const std::atomic<bool>* stop,
                            size_t piece) {
  F->offers = offers;
  F->piece = piece;
  XSetSelectionOwner(F->dpy, F->A("CLIPBOARD"), F->source, CurrentTime);
  XSync(F->dpy, False);  // owned once this returns, for a requestor that asks the server
  auto deadline = TClock::now() + std::chrono::milliseconds(ms);
  // Next gets slices of at most 20 ms so that `stop`, which may be null, is noticed soon.
  // Ownership is not given up on return.
  while (TClock::now() < deadline && !(stop && *stop)) {
    XEvent e;
    F->Next(e, std::min(deadline, TClock::now() + std::chrono::milliseconds(20)));
  }
}

bool TXPeer::ReadClipboard(const std::string& target, std::string& out, std::string& type, unsigned ms) {
  // Convert appends to its output, so old content has to go first.
  out.clear();
  return F->Convert(F->A("CLIPBOARD"), F->A(target), F->source, out, type, ms);
}

int TXPeer::RequestWithoutReading(const std::string& target, int count, unsigned ms) {
  // Each request names its own property, PEER_UNREAD_0 and so on, so the answers do not overwrite
  // one another. The properties are neither read nor deleted, which leaves an INCR owner waiting
  // for its first deletion.
  for (int i = 0; i < count; ++i)
    XConvertSelection(F->dpy, F->A("CLIPBOARD"), F->A(target), F->A("PEER_UNREAD_" + std::to_string(i)), F->source,
                      CurrentTime);
  XFlush(F->dpy);
  auto deadline = TClock::now() + std::chrono::milliseconds(ms);
  int answered = 0, granted = 0;
  XEvent e;
  while (answered < count && F->Next(e, deadline)) {
    if (e.type != SelectionNotify || e.xselection.requestor != F->source) continue;
    ++answered;
    // A refused request is answered with property None and counts as answered but not granted.
    if (e.xselection.property) ++granted;
  }
  return granted;
}

bool TXPeer::LastReadInPieces() const { return F->lastInPieces; }

// Counts since the peer was opened, including requests that were refused and those for TARGETS.
int TXPeer::RequestsFor(const std::string& target) {
  return static_cast<int>(std::count(F->requested.begin(), F->requested.end(), F->A(target)));
}

bool TXPeer::ClipboardTargets(std::vector<std::string>& out, unsigned ms) {
  std::string bytes, type;
  if (!F->Convert(F->A("CLIPBOARD"), F->A("TARGETS"), F->source, bytes, type, ms) || type != "ATOM") return false;
  // Takes the longs written by Convert apart again: with 8-byte longs, 24 bytes give three names.
  // They are added to whatever `out` already holds.
  for (size_t i = 0; i + sizeof(long) <= bytes.size(); i += sizeof(long)) {
    long v;
    std::memcpy(&v, bytes.data() + i, sizeof v);
    out.push_back(F->Name(static_cast<Atom>(v)));
  }
  return true;
}
