// The X11 display's drags with other programs (XDND): theirs dropped on our
// registered drop targets, ours (DoDragDrop) dropped on their windows.
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

#include <algorithm>

#include "platform/display/internal/X11Impl.h"

// Xlib hands 32-bit message items over as longs, which may be sign-extended where long has 64
// bits; the mask brings 0xFFFFFFFF80000001 back to 0x80000001, so that it compares equal to an
// atom or window id.
Atom TX11Display::TImpl::AtomAt(const XClientMessageEvent& m, int i) {
  return static_cast<Atom>(static_cast<unsigned long>(m.data.l[i]) & 0xFFFFFFFFul);
}

DWORD TX11Display::TImpl::EffectOfAction(Atom a) const {
  if (a == xdndActionMove) return DROPEFFECT_MOVE;
  if (a == xdndActionLink) return DROPEFFECT_LINK;
  return DROPEFFECT_COPY;  // copy, ask and private actions
}

// Prefers the very action the other side named, even an ask or private one, as long as the effect
// covers it. Otherwise the first of copy, move and link in the effect is taken: a move effect
// against a preferred copy gives XdndActionMove. No effect gives 0, which the callers send as a
// refusal.
Atom TX11Display::TImpl::ActionOfEffect(DWORD effect, Atom preferred) const {
  if (effect & EffectOfAction(preferred)) return preferred;
  if (effect & DROPEFFECT_COPY) return xdndActionCopy;
  if (effect & DROPEFFECT_MOVE) return xdndActionMove;
  if (effect & DROPEFFECT_LINK) return xdndActionLink;
  return 0;
}

// The event's window field names the real target even when the event is delivered to a proxy
// through `via`, so the proxy can tell whom it is for.
void TX11Display::TImpl::SendClient(::Window to, Atom type, long l0, long l1, long l2, long l3, long l4, ::Window via) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = dpy;
  ev.xclient.window = to;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = l0;
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  ev.xclient.data.l[4] = l4;
  XSendEvent(dpy, via ? via : to, False, NoEventMask, &ev);
}

// Appends to `out` and leaves it alone on failure. A property of another type or format counts as
// a failure, and an empty one can still succeed, so callers that need an item check for emptiness
// too. `max` limits the 32-bit items read.
bool TX11Display::TImpl::ReadAtoms(::Window w, Atom property, std::vector<Atom>& out, long max, Atom kind) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int rc = XGetWindowProperty(dpy, w, property, 0, max, False, kind, &type, &format, &count, &after, &data);
  bool ok = rc == Success && type == kind && format == 32 && data;
  if (ok) {
    // Xlib returns format 32 data as an array of longs, whatever the size of long.
    const long* v = reinterpret_cast<const long*>(data);
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<Atom>(v[i] & 0xFFFFFFFFul));
  }
  if (data) XFree(data);
  return ok;
}

// `incoming` is emptied before the target hears of the leave, so code run from Leave finds no drag
// in progress and cannot leave it twice.
void TX11Display::TImpl::LeaveIncoming() {
  if (!incoming) return;
  std::unique_ptr<TIncoming> gone = std::move(incoming);
  if (gone->tracker) gone->tracker->Leave();
}

void TX11Display::TImpl::XdndTargetMessage(const XClientMessageEvent& m) {
  ::Window source = AtomAt(m, 0);
  if (m.message_type == xdndEnter) {
    // The version sits in the top byte and bit 0 says that there are more than three types:
    // 0x05000001 is version 5 with its types in the source's XdndTypeList property rather than in
    // the message.
    long version = (static_cast<unsigned long>(m.data.l[1]) >> 24) & 0xFF;
    if (version < kXdndOldest || version > kXdndVersion || !source) return;
    LeaveIncoming();  // a new drag replaces one that never left
    auto in = std::make_unique<TIncoming>();
    in->source = source;
    in->xwin = m.window;
    in->version = version;
    if (m.data.l[1] & 1) {
      if (!ReadAtoms(source, xdndTypeList, in->types, 1024)) return;
    } else {
      for (int i = 2; i < 5; ++i)
        if (Atom a = AtomAt(m, i)) in->types.push_back(a);
    }
    incoming = std::move(in);
    return;
  }
  // Messages from another source, or for another of our windows, than the drag that entered are
  // ignored, as are those without an accepted enter before them.
  if (!incoming || source != incoming->source || m.window != incoming->xwin) return;
  if (m.message_type == xdndPosition) {
    unsigned long xy = static_cast<unsigned long>(m.data.l[2]);
    // The root coordinates come packed in one item, x in the upper 16 bits: 0x012C00C8 is (300,
    // 200).
    incoming->pt = POINT{static_cast<LONG>((xy >> 16) & 0xFFFF), static_cast<LONG>(xy & 0xFFFF)};
    Time time = static_cast<Time>(static_cast<unsigned long>(m.data.l[3]) & 0xFFFFFFFFul);
    incoming->action = AtomAt(m, 4);
    incoming->ok = EffectOfAction(incoming->action);
    // There is one fetch per drag, successful or not. Without data no tracker is made, and each
    // later position is answered with a refusal.
    if (!incoming->fetched) {
      // The data is taken at the first position, so that the targets see
      // it from DragEnter on.
      incoming->fetched = true;
      TFormatBlocks blocks;
      if (XGetSelectionOwner(dpy, xdndSelection) == incoming->source)
        blocks = FetchBlocks(xdndSelection, incoming->types, time, DeadlineIn(kLoopFetchMs));
      if (!incoming) return;  // the source gave up meanwhile
      if (!blocks.empty()) {
        incoming->data = CreateBlockDataObject(std::move(blocks));
        incoming->tracker = std::make_shared<TDropTracker>(incoming->data.Get());
      }
    }
    // The windows are copied because the target's code may end the drag before the answer goes
    // out; the answer then no longer reads `incoming`.
    DWORD effect = DROPEFFECT_NONE;
    ::Window to = incoming->source, from = incoming->xwin;
    {
      // A raising target still gets its refusal sent.
      TScopeExit answer([&] {
        Atom a = ActionOfEffect(effect, incoming ? incoming->action : xdndActionCopy);
        // Bit 0 accepts the drop. Bit 1, with the empty rectangle, asks for a position at every
        // move, so the effect can follow the pointer and the keys.
        SendClient(to, xdndStatus, static_cast<long>(from), (a ? 1 : 0) | 2, 0, 0, static_cast<long>(a));
      });
      // These copies keep the tracker and its data alive through Over, even if `incoming` is reset
      // during the call.
      std::shared_ptr<TDropTracker> tracker = incoming->tracker;
      Ref<IDataObject> data = incoming->data;
      if (tracker) effect = tracker->Over(incoming->pt, PointerKeys(), incoming->ok);
    }
    return;
  }
  if (m.message_type == xdndLeave) {
    LeaveIncoming();
    return;
  }
  if (m.message_type == xdndDrop) {
    // The drag is taken out of `incoming` first, so messages handled during the drop cannot touch
    // it. `finish` is declared after `in` and so runs before it is freed, also when the target
    // raises; the source waits for this message before it lets go of the data.
    std::unique_ptr<TIncoming> in = std::move(incoming);
    DWORD effect = DROPEFFECT_NONE;
    TScopeExit finish([&] {
      Atom a = ActionOfEffect(effect, in->action);
      // The result flag and the action belong to version 5 of the protocol; older sources get
      // zeros there.
      bool v5 = in->version >= 5;
      SendClient(in->source, xdndFinished, static_cast<long>(in->xwin), v5 && a ? 1 : 0, v5 ? static_cast<long>(a) : 0,
                 0, 0);
      XFlush(dpy);
    });
    if (in->tracker) effect = in->tracker->Drop(in->pt, PointerKeys(), in->ok);
  }
}

// Gives the version to speak with the window, the lower of its own and ours, or 0 when it takes no
// XDND drops or only a version that is too old.
long TX11Display::TImpl::AwareVersion(::Window w) {
  std::vector<Atom> v;
  if (!ReadAtoms(w, xdndAware, v, 1) || v.empty()) return 0;
  long version = static_cast<long>(v[0]);
  return version >= kXdndOldest ? std::min(version, kXdndVersion) : 0;
}

::Window TX11Display::TImpl::ProxyProperty(::Window w) {
  std::vector<Atom> v;
  return ReadAtoms(w, xdndProxy, v, 1, XA_WINDOW) && !v.empty() ? static_cast<::Window>(v[0]) : 0;
}

long TX11Display::TImpl::DropTargetVersion(::Window w, ::Window& proxy) {
  proxy = 0;
  ::Window p = ProxyProperty(w);
  // A proxy counts only if its own XdndProxy property names itself. That rules out a property left
  // behind by a program that is gone, whose window id may since belong to another window.
  if (p && p != w && ProxyProperty(p) == p) {
    long v = AwareVersion(p);
    if (v) proxy = p;
    return v;
  }
  return AwareVersion(w);
}

// False means that the point is over one of our own windows, which the layer handles itself. True
// with `aware` 0 means foreign ground that takes no drop. The walk goes down from the root and
// stops at the outermost window that accepts drops.
bool TX11Display::TImpl::ForeignTargetAt(POINT pt, ::Window& aware, ::Window& proxy, long& version) {
  aware = proxy = 0;
  version = 0;
  ::Window w = root;
  for (int depth = 0; depth < 64; ++depth) {
    ::Window child = 0;
    int cx, cy;
    if (!XTranslateCoordinates(dpy, root, w, pt.x, pt.y, &cx, &cy, &child)) return true;
    // No child under the point means that w, already examined in the round before, was the
    // innermost window. The root is let through, since it may have a drop target of its own.
    if (!child && w != root) return true;
    if (child) w = child;
    if (IsOurs(w)) return false;
    if (long v = DropTargetVersion(w, proxy)) {
      aware = w;
      version = v;
      return true;
    }
    if (!child) return true;
  }
  return true;
}

void TX11Display::TImpl::SendToTarget(Atom type, long l1, long l2, long l3, long l4) {
  SendClient(outgoing->target, type, static_cast<long>(util), l1, l2, l3, l4, outgoing->proxy);
}

// Clears the answer state along with the target, so that a status owed by the old target does not
// hold back positions for the next one.
void TX11Display::TImpl::LeaveTarget() {
  if (!outgoing || !outgoing->target) return;
  SendToTarget(xdndLeave, 0, 0, 0, 0);
  outgoing->target = outgoing->proxy = 0;
  outgoing->waiting = outgoing->pending = outgoing->accepted = false;
  XFlush(dpy);
}

void TX11Display::TImpl::SendPosition(POINT pt, Atom action) {
  TOutgoing& o = *outgoing;
  // One position is under way at a time. While its status is outstanding only the newest point and
  // action are kept, and XdndSourceMessage sends them once the answer is in.
  if (o.waiting) {
    o.pending = true;
    o.pendingPt = pt;
    o.pendingAction = action;
    return;
  }
  long xy = (static_cast<long>(pt.x & 0xFFFF) << 16) | (pt.y & 0xFFFF);
  SendToTarget(xdndPosition, 0, xy, CurrentTime, static_cast<long>(action));
  o.waiting = true;
  XFlush(dpy);
}

Atom TX11Display::TImpl::ActionForKeys(DWORD keys, DWORD ok) const {
  DWORD want = (keys & MK_CONTROL) && (keys & MK_SHIFT) ? DROPEFFECT_LINK
               : (keys & MK_CONTROL)                    ? DROPEFFECT_COPY
               : (keys & MK_SHIFT)                      ? DROPEFFECT_MOVE
                                                        : DROPEFFECT_MOVE;
  // An effect the source does not allow falls back to move, then copy, then link: Ctrl asks for a
  // copy, but with only a move allowed the action is move.
  if (!(ok & want)) want = ok & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : ok & DROPEFFECT_COPY ? DROPEFFECT_COPY
                                                                                         : DROPEFFECT_LINK;
  return want == DROPEFFECT_COPY ? xdndActionCopy : want == DROPEFFECT_MOVE ? xdndActionMove : xdndActionLink;
}

DWORD TX11Display::TImpl::OutgoingEffect() const {
  if (!outgoing->accepted) return DROPEFFECT_NONE;
  return EffectOfAction(outgoing->action) & outgoing->ok;
}

void TX11Display::TImpl::XdndSourceMessage(const XClientMessageEvent& m) {
  if (!outgoing || !outgoing->target) return;
  ::Window from = AtomAt(m, 0);
  // A proxy may answer in its own name, so both windows are accepted; late messages of a target
  // already left are dropped.
  if (from != outgoing->target && (!outgoing->proxy || from != outgoing->proxy)) return;
  TOutgoing& o = *outgoing;
  if (m.message_type == xdndStatus) {
    DWORD before = OutgoingEffect();
    // Cleared before the pending position is sent, as SendPosition would otherwise only store it
    // again.
    o.waiting = false;
    o.accepted = (m.data.l[1] & 1) != 0;
    o.action = o.accepted ? AtomAt(m, 4) : 0;
    if (o.accepted && !o.action) o.action = xdndActionCopy;
    if (o.pending) {
      o.pending = false;
      SendPosition(o.pendingPt, o.pendingAction);
    } else if (OutgoingEffect() != before) {
      InjectMouseMove(o.pt.x, o.pt.y);  // the drag loop shows the new effect
    }
  } else if (m.message_type == xdndFinished) {
    o.finished = true;
    // Before version 5 the finished message carries no result, so the drop counts as done with the
    // action of the last status.
    o.finishedOk = o.version < 5 || (m.data.l[1] & 1) != 0;
    o.finishedAction = o.version >= 5 ? AtomAt(m, 2) : o.action;
  }
}

bool TX11Display::TImpl::IsSourceAnswer(const XEvent& x) const {
  return x.type == ClientMessage && x.xclient.window == util && x.xclient.format == 32 &&
         (x.xclient.message_type == xdndStatus || x.xclient.message_type == xdndFinished);
}

void TX11Display::DragBegun(IDataObject* data, DWORD ok) {
  if (!F->Usable() || !data) return;
  F->outgoing = std::make_unique<TImpl::TOutgoing>();
  TImpl::TOutgoing& o = *F->outgoing;
  o.data = Ref<IDataObject>(data);
  o.ok = ok;
  o.types = F->TargetsOf(TImpl::DataSource(data));
  // Format 32 property data has to be handed to Xlib as longs.
  std::vector<long> wire(o.types.begin(), o.types.end());
  XChangeProperty(F->dpy, F->util, F->xdndTypeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(wire.data()), static_cast<int>(wire.size()));
  XSetSelectionOwner(F->dpy, F->xdndSelection, F->util, CurrentTime);
  // The pointer's events keep coming to us wherever it goes.
  for (auto& [h, w] : F->wins)
    if (w.mapped && XGrabPointer(F->dpy, w.xwin, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                 GrabModeAsync, GrabModeAsync, 0, F->current, CurrentTime) == GrabSuccess) {
      o.grabbed = true;
      break;
    }
  XFlush(F->dpy);
}

bool TX11Display::DragOutside(POINT pt, DWORD keys, DWORD* effect) {
  if (!F->Usable() || !F->outgoing) return false;
  ::Window aware = 0, proxy = 0;
  long version = 0;
  if (!F->ForeignTargetAt(pt, aware, proxy, version)) {
    F->LeaveTarget();
    return false;
  }
  TImpl::TOutgoing& o = *F->outgoing;
  o.pt = pt;
  // The proxy is compared too, as a change of it alone needs a fresh leave and enter. With no
  // types to offer there is no enter, and the effect stays none.
  if (aware != o.target || proxy != o.proxy) {
    F->LeaveTarget();
    if (aware && !o.types.empty()) {
      o.target = aware;
      o.proxy = proxy;
      o.version = version;
      // Four types at version 5 give 0x05000001: the message holds the first three, and bit 0
      // sends the target to the full list that DragBegun stored on `util`.
      long flags = (version << 24) | (o.types.size() > 3 ? 1 : 0);
      long t[3] = {0, 0, 0};
      for (size_t i = 0; i < 3 && i < o.types.size(); ++i) t[i] = static_cast<long>(o.types[i]);
      F->SendToTarget(F->xdndEnter, flags, t[0], t[1], t[2]);
    }
  }
  if (o.target) F->SendPosition(pt, F->ActionForKeys(keys, o.ok));
  *effect = o.target ? F->OutgoingEffect() : DROPEFFECT_NONE;
  return true;
}

DWORD TX11Display::DropOutside(POINT, DWORD) {
  if (!F->Usable() || !F->outgoing || !F->outgoing->target) return DROPEFFECT_NONE;
  TImpl::TOutgoing& o = *F->outgoing;
  XEvent e;
  auto answer = [this](const XEvent& x) { return F->IsSourceAnswer(x); };
  // The answer to the last position decides whether the drop goes ahead.
  while (F->outgoing && (o.waiting || o.pending) && F->WaitFor(e, answer, 2000)) F->XdndSourceMessage(e.xclient);
  // Without an answer in time, or after a refusal, the target gets a leave instead of a drop, so
  // that it does not keep showing the drag.
  if (!F->outgoing || o.waiting || !o.accepted) {
    F->LeaveTarget();
    return DROPEFFECT_NONE;
  }
  F->SendToTarget(F->xdndDrop, 0, CurrentTime, 0, 0);
  // The target takes the data now; we serve it until it says it is done.
  while (!o.finished && F->WaitFor(e, answer, 5000)) F->XdndSourceMessage(e.xclient);
  // The drop has ended the exchange with this target; with the field cleared, DragEnded sends no
  // leave after it.
  o.target = o.proxy = 0;
  if (!o.finished || !o.finishedOk) return DROPEFFECT_NONE;
  // An action outside the effects the source allowed is reported as no effect.
  return F->EffectOfAction(o.finishedAction) & o.ok;
}

void TX11Display::DragEnded() {
  if (!F->Usable() || !F->outgoing) {
    F->outgoing.reset();
    return;
  }
  F->LeaveTarget();
  if (F->outgoing->grabbed) XUngrabPointer(F->dpy, CurrentTime);
  // The selection is given up only while `util` still owns it, so that a drag begun by another
  // program meanwhile keeps its own.
  if (XGetSelectionOwner(F->dpy, F->xdndSelection) == F->util)
    XSetSelectionOwner(F->dpy, F->xdndSelection, 0, CurrentTime);
  F->outgoing.reset();
  XFlush(F->dpy);
}
