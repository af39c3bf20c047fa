// The X11 display's selections: the in-process clipboard offered on
// CLIPBOARD and taken in from other programs, the targets it is carried in,
// answers in pieces (INCR) both ways, and the waits that serve other
// programs meanwhile. The drag-and-drop files share the conversions.
#include "platform/display/SelectionFormats.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/display/internal/X11Impl.h"

#include <poll.h>
#include <unistd.h>

// Carries data between Windows clipboard formats and X selection targets in both directions.
// Outward, Serve answers a request by rendering a TSource through the flavours table, and
// PutProperty writes the result whole or starts pieces that ContinueIncr sends on. Inward, Fetch
// has the owner write to a property of util, and Take turns the bytes into a clipboard block.
// WaitFor answers other programs while we wait for one, so Serve and ContinueIncr can run in the
// middle of a Fetch. SyncClipboard compares clipboardSeq and lastOwner with the present state to
// decide whether to claim the selection or take in another owner's data.
auto TX11Display::TImpl::ClipboardSource() -> TSource {
  if (offering)
    return TSource{[](UINT f) { return f == CF_UNICODETEXT; },
                   [this](UINT f, TBytes& out) {
                     if (f != CF_UNICODETEXT) return false;
                     const uint8_t* p = reinterpret_cast<const uint8_t*>(offered.c_str());
                     // The extra unit is the closing zero, as in a real CF_UNICODETEXT block: "Hi"
                     // makes 6 bytes.
                     out.assign(p, p + (offered.size() + 1) * sizeof(char16_t));
                     return true;
                   }};
  return TSource{[](UINT f) { return IsClipboardFormatAvailable(f) != FALSE; },
                 [](UINT f, TBytes& out) {
                   if (!OpenClipboard(nullptr)) return false;
                   HANDLE h = GetClipboardData(f);
                   // The handle still belongs to the clipboard, so its bytes are taken out before
                   // the clipboard is closed.
                   if (h) out = GlobalBlockBytes(static_cast<HGLOBAL>(h));
                   CloseClipboard();
                   return h != nullptr;
                 }};
}

// The functions hold the bare pointer without a reference of their own, so the data object has to
// outlive the source.
auto TX11Display::TImpl::DataSource(IDataObject* data) -> TSource {
  return TSource{[data](UINT f) {
                   FORMATETC fe;
                   fe.cfFormat = static_cast<CLIPFORMAT>(f);
                   fe.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
                   // Clipboard formats have 16 bits. Without the range check the cast would turn
                   // 0x1000D into 13, which is CF_UNICODETEXT.
                   return f <= 0xFFFF && data->QueryGetData(&fe) == S_OK;
                 },
                 [data](UINT f, TBytes& out) {
                   return f <= 0xFFFF && RenderDataObjectFormat(data, static_cast<CLIPFORMAT>(f), out);
                 }};
}

// Lists the targets in the table's order. Several flavours may share one format, so each format's
// answer is kept and the source is asked about it once.
std::vector<Atom> TX11Display::TImpl::TargetsOf(const TSource& src) {
  std::vector<Atom> out;
  std::map<UINT, bool> has;
  for (const TFlavour& f : flavours) {
    auto it = has.find(f.format);
    if (it == has.end()) it = has.emplace(f.format, src.has(f.format)).first;
    if (it->second) out.push_back(f.target);
  }
  return out;
}

// Gives the whole units before the first zero unit, or all whole units if there is none; a block
// may be larger than its text. The bytes 41 00 42 00 00 00 give 4 with a unit of 2, but 1 with a
// unit of 1. The view points into b and is valid only as long as b is.
std::string_view TX11Display::TImpl::UpToZero(const TBytes& b, size_t unit) {
  size_t n = 0;
  // An odd byte at the end is not a whole unit and is left out: 5 bytes with a unit of 2 give at
  // most 4.
  while (n + unit <= b.size()) {
    bool zero = true;
    for (size_t i = 0; i < unit; ++i) zero &= b[n + i] == 0;
    if (zero) break;
    n += unit;
  }
  return std::string_view(reinterpret_cast<const char*>(b.data()), n);
}

String TX11Display::TImpl::Utf16Of(const TBytes& b) {
  std::string_view v = UpToZero(b, 2);
  String s(v.size() / 2, u'\0');
  if (!v.empty()) std::memcpy(s.data(), v.data(), v.size());
  return s;
}

// Adds the closing zero by which readers of a text block, UpToZero among them, find its end.
TBytes TX11Display::TImpl::BlockOf(std::string_view bytes) {
  TBytes b(bytes.begin(), bytes.end());
  b.push_back(0);
  return b;
}

TBytes TX11Display::TImpl::BlockOf(const String& text) {
  TBytes b((text.size() + 1) * sizeof(char16_t), 0);
  if (!text.empty()) std::memcpy(b.data(), text.data(), text.size() * sizeof(char16_t));
  return b;
}

// False means the source could not give the format or there are no names to send. Empty text is
// still a success and leaves out empty.
bool TX11Display::TImpl::Render(const TFlavour& f, const TSource& src, std::string& out) {
  TBytes b;
  if (!src.render(f.format, b)) return false;
  switch (f.kind) {
    case TFlavourKind::Utf8Text: out = UTF8Encode(Utf16Of(b)); return true;
    case TFlavourKind::AnsiText: out = StringToAnsi(Utf16Of(b)); return true;
    case TFlavourKind::Html: out = HtmlFromClipboardHtml(UpToZero(b, 1)); return true;
    case TFlavourKind::Rtf: out = std::string(UpToZero(b, 1)); return true;
    // The clipboard's CSV is ANSI text and the target's is UTF-8; Take converts the other way.
    case TFlavourKind::Csv: out = UTF8Encode(AnsiToString(UpToZero(b, 1))); return true;
    case TFlavourKind::UriList: {
      std::vector<String> names = ReadDropFiles(b.data(), b.size());
      if (names.empty()) return false;
      out = UriListFromNames(names);
      return !out.empty();
    }
  }
  return false;
}

// The reverse of Render: bytes from another program become a block in the layout Windows readers
// expect. Of the text kinds none can fail here; a list of files fails when no name comes out of
// it.
bool TX11Display::TImpl::Take(const TFlavour& f, const std::string& bytes, TBytes& block) {
  switch (f.kind) {
    case TFlavourKind::Utf8Text: block = BlockOf(UTF8Decode(bytes)); return true;
    case TFlavourKind::AnsiText: block = BlockOf(AnsiToString(bytes)); return true;
    case TFlavourKind::Html: block = BlockOf(ClipboardHtmlFromHtml(bytes)); return true;
    case TFlavourKind::Rtf: block = BlockOf(bytes); return true;
    case TFlavourKind::Csv: block = BlockOf(std::string_view(StringToAnsi(UTF8Decode(bytes)))); return true;
    case TFlavourKind::UriList: {
      char host[256] = {};
      // The array starts zeroed and its last byte is withheld, so the name ends in a zero even if
      // it is cut short.
      gethostname(host, sizeof host - 1);
      std::vector<String> names = NamesFromUriList(bytes, host);
      if (names.empty()) return false;
      HDROP drop = CreateDropFiles(names, POINT{0, 0});
      if (!drop) return false;
      // The block is read out before DragFinish, which frees the drop's memory.
      block = GlobalBlockBytes(reinterpret_cast<HGLOBAL>(drop));
      DragFinish(drop);
      return true;
    }
  }
  return false;
}

// Forgets transfers whose requestor has stopped reading, as their bytes would otherwise be held
// for good. Each piece sent renews touched, so a slow reader that keeps going is not cut off.
void TX11Display::TImpl::DropUnreadIncr() {
  if (incrOut.empty()) return;
  auto now = std::chrono::steady_clock::now();
  std::erase_if(incrOut, [&](const TIncrOut& t) { return now - t.touched > kIncrUnread; });
}

// Writes small data at once. Larger data is only announced here, with the type INCR, and kept
// until the requestor's deletions call for the pieces. False means that nothing was written, and
// Serve then answers with a refusal.
bool TX11Display::TImpl::PutProperty(::Window requestor, Atom property, Atom type,
                                     std::shared_ptr<const std::string> bytes) {
  if (bytes->size() <= MaxPiece() || IsOurs(requestor)) {
    XChangeProperty(dpy, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size()));
    return true;
  }
  // A new request on a property replaces the transfer on it.
  DropUnreadIncr();
  std::erase_if(incrOut, [&](const TIncrOut& t) { return t.requestor == requestor && t.property == property; });
  auto now = std::chrono::steady_clock::now();
  size_t held = 0, ofRequestor = 0;
  for (const TIncrOut& t : incrOut) {
    held += t.bytes->size();
    if (t.requestor == requestor) ++ofRequestor;
  }
  // Taking the smaller of the two keeps the unsigned subtraction from going below zero. With a
  // limit of 100 and 90 held, 10 more bytes would pass and 11 would not.
  if (ofRequestor >= kIncrPerRequestor || bytes->size() > kIncrHeldBytes - std::min(held, kIncrHeldBytes))
    return false;
  // The notices must be asked for before the announcement is written, or the requestor could
  // delete it unnoticed and the transfer would never start.
  XSelectInput(dpy, requestor, PropertyChangeMask);
  // Xlib takes 32-bit property items as an array of long, whatever the size of long is.
  long size = static_cast<long>(bytes->size());
  XChangeProperty(dpy, requestor, property, incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                  1);
  incrOut.push_back(TIncrOut{requestor, property, type, std::move(bytes), 0, now});
  return true;
}

// Sends one piece for each deletion the requestor makes, then an empty one as the end mark. With
// pieces of 100, 250 bytes go as 100, 100, 50 and 0.
void TX11Display::TImpl::ContinueIncr(const XPropertyEvent& p) {
  for (auto it = incrOut.begin(); it != incrOut.end(); ++it) {
    if (it->requestor != p.window || it->property != p.atom) continue;
    size_t n = std::min(MaxPiece(), it->bytes->size() - it->sent);
    XChangeProperty(dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(it->bytes->data() + it->sent), static_cast<int>(n));
    it->sent += n;
    it->touched = std::chrono::steady_clock::now();
    if (n == 0) {
      ::Window w = it->requestor;
      // Erasing invalidates it, which is why the window is copied first and the loop is left right
      // after.
      incrOut.erase(it);
      bool more = std::any_of(incrOut.begin(), incrOut.end(), [&](const TIncrOut& t) { return t.requestor == w; });
      // The event mask belongs to the window, not to one property, so it is dropped only when no
      // other transfer to that window remains.
      if (!more) XSelectInput(dpy, w, NoEventMask);
    }
    return;
  }
}

// Sends exactly one answer to each request. Its property starts as 0, which tells the requestor it
// was refused, and is set only once data or an announcement has been written.
void TX11Display::TImpl::Serve(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = r.display;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = 0;
  // Old requestors name no property; the convention is then to use the target's atom as the
  // property.
  Atom property = r.property ? r.property : r.target;
  std::optional<TSource> src;
  if (r.owner == util && r.selection == clipboard) src = ClipboardSource();
  if (r.owner == util && r.selection == xdndSelection && outgoing) src = DataSource(outgoing->data.Get());
  if (src) {
    if (r.target == targets) {
      std::vector<Atom> list = TargetsOf(*src);
      list.insert(list.begin(), targets);
      // Format 32 wants an array of long, so the atoms are copied into one.
      std::vector<long> wire(list.begin(), list.end());
      XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(wire.data()), static_cast<int>(wire.size()));
      reply.property = property;
    } else {
      const bool ofClipboard = r.selection == clipboard;
      // The number is read before rendering: if the clipboard changes meanwhile, the result is
      // filed under the old number and won't be used for the new contents.
      const DWORD seq = GetClipboardSequenceNumber();
      for (const TFlavour& f : flavours) {
        if (f.target != r.target || !src->has(f.format)) continue;
        std::shared_ptr<const std::string> bytes;
        if (ofClipboard && rendered.bytes && rendered.seq == seq && rendered.offering == offering &&
            rendered.target == f.target) {
          bytes = rendered.bytes;
        } else {
          std::string made;
          // A flavour that can't be rendered leaves the way open for a later one with the same
          // target.
          if (!Render(f, *src, made)) continue;
          bytes = std::make_shared<const std::string>(std::move(made));
          // Kept so that repeated requests for the same contents don't render them again; a
          // transfer in pieces shares the same bytes. A drag's data is never kept here, because
          // the sequence number says nothing about it.
          if (ofClipboard) rendered = TRendered{seq, offering, f.target, bytes};
        }
        if (PutProperty(r.requestor, property, r.target, std::move(bytes))) reply.property = property;
        break;
      }
    }
  }
  // Refusals are sent too, or the requestor would wait until its own time ran out.
  XSendEvent(dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
}

void TX11Display::TImpl::LostClipboard(const XSelectionClearEvent& c) {
  if (c.selection != clipboard || c.window != util) return;
  // This must be cleared before TakeClipboard, which throws away what it fetched while offering is
  // set.
  offering = false;
  // Take what they offer in, and know them as the owner, so that the next
  // look does not take it in again.
  lastOwner = XGetSelectionOwner(dpy, clipboard);
  TakeClipboard();
}

bool TX11Display::TImpl::WaitFor(XEvent& out, const std::function<bool(const XEvent&)>& want, DWORD ms) {
  // A fixed deadline makes the time spent serving others count against the wait.
  return WaitFor(out, want, DeadlineIn(ms));
}

// Takes the first event that want accepts out of the queue and leaves the rest in order for
// Handle, apart from requests and deletions that other programs wait on. False means the time ran
// out or the display became unusable.
bool TX11Display::TImpl::WaitFor(XEvent& out, const std::function<bool(const XEvent&)>& want, TDeadline deadline) {
  // Xlib wants a plain function, so the std::function travels through arg. Such a predicate may
  // not call Xlib back; want should judge by the event and by values already at hand.
  auto match = [](Display*, XEvent* e, XPointer arg) -> int {
    return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(arg))(*e) ? True : False;
  };
  auto serving = [](Display*, XEvent* e, XPointer arg) -> int {
    auto* self = reinterpret_cast<TImpl*>(arg);
    if (e->type == SelectionRequest) return True;
    return e->type == PropertyNotify && e->xproperty.state == PropertyDelete && !self->IsOurs(e->xproperty.window);
  };
  for (;;) {
    if (!Usable()) return false;
    XFlush(dpy);
    // The queue is looked at before the clock, so an answer that has already come is returned even
    // when the deadline has passed.
    if (XCheckIfEvent(dpy, &out, match,
                      reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&want))))
      return true;
    XEvent other;
    while (Usable() && XCheckIfEvent(dpy, &other, serving, reinterpret_cast<XPointer>(this))) {
      if (other.type == SelectionRequest)
        Serve(other.xselectionrequest);
      else
        ContinueIncr(other.xproperty);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The sleep is at most 20 ms, however much time is left: events Xlib has already read in no
    // longer show on the connection, and the next round finds them. With 5 ms left it sleeps 5.
    pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
  }
}

// Reads a property of util and deletes it in the same request; for a transfer in pieces that
// deletion asks the owner for the next one. A type of 0 afterwards means the property was not
// there, which Fetch uses to recognise a stale notice.
bool TX11Display::TImpl::ReadProperty(Atom property, Atom& type, int& format, std::string& bytes) {
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length is counted in units of 4 bytes, hence the division. If more remains than the limit
  // allows, after is not zero and the read counts as failed.
  if (XGetWindowProperty(dpy, util, property, 0, kMaxSelection / 4, True, AnyPropertyType, &type, &format, &count,
                         &after, &data) != Success) {
    if (data) XFree(data);
    return false;
  }
  bool ok = type != 0 && after == 0;
  // count is in items, not bytes. Items of format 32 arrive as long, so 3 atoms take 24 bytes
  // where long has 8.
  if (ok && format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
  else if (ok && format == 32) bytes.assign(reinterpret_cast<const char*>(data), count * sizeof(long));
  else ok = ok && count == 0;
  if (data) XFree(data);
  return ok;
}

// Asks the owner to convert the selection into util's transfer property, waits for its notice and
// reads the result. One deadline covers all of it, pieces included. On false, fetchTimedOut tells
// an owner that did not answer in time from one that refused or sent something unusable.
bool TX11Display::TImpl::Fetch(Atom selection, Atom target, Time time, std::string& bytes, Atom& type, int& format,
           TDeadline deadline) {
  fetchTimedOut = false;
  if (!Usable()) return false;
  // Clears any value left by an earlier fetch, which could be mistaken for this answer.
  XDeleteProperty(dpy, util, transfer);
  XConvertSelection(dpy, selection, target, transfer, util, time);
  XEvent e;
  if (!WaitFor(e, [&](const XEvent& x) {
        return x.type == SelectionNotify && x.xselection.requestor == util && x.xselection.selection == selection;
      }, deadline)) {
    fetchTimedOut = true;
    return false;
  }
  // The owner names no property when it refuses the target.
  if (e.xselection.property != transfer) return false;
  if (!ReadProperty(transfer, type, format, bytes)) return false;
  // Reading the announcement has also deleted it, and that starts the owner on its first piece.
  if (type != incr) return true;
  // In pieces: each new value is read and deleted, an empty one ends it.
  bytes.clear();
  for (;;) {
    if (!WaitFor(e, [&](const XEvent& x) {
          return x.type == PropertyNotify && x.xproperty.window == util && x.xproperty.atom == transfer &&
                 x.xproperty.state == PropertyNewValue;
        }, deadline)) {
      fetchTimedOut = true;
      return false;
    }
    std::string piece;
    Atom t = 0;
    int f = 0;
    if (!ReadProperty(transfer, t, f, piece)) {
      if (t == 0) continue;  // an old notice of a value already taken
      return false;          // larger than we take, or in no unit we read
    }
    // An owner that announces a transfer again instead of sending its
    // data would hold us here for as long as it goes on.
    if (t == incr) return false;
    type = t;
    format = f;
    if (piece.empty()) return true;
    // ReadProperty limits one piece only; this limits their sum.
    if (bytes.size() + piece.size() > static_cast<size_t>(kMaxSelection)) return false;
    bytes += piece;
  }
}

// Asks the owner which targets it offers and appends them to out. An answer that is not a list of
// atoms counts as none.
bool TX11Display::TImpl::FetchTargets(Atom selection, Time time, std::vector<Atom>& out, TDeadline deadline) {
  std::string bytes;
  Atom type = 0;
  int format = 0;
  if (!Fetch(selection, targets, time, bytes, type, format, deadline) || type != XA_ATOM || format != 32) return false;
  const long* v = reinterpret_cast<const long*>(bytes.data());
  // The items sit in longs, so the mask keeps just the 32 bits that were sent.
  for (size_t i = 0; i < bytes.size() / sizeof(long); ++i) out.push_back(static_cast<Atom>(v[i] & 0xFFFFFFFFul));
  return true;
}

// The order of our table, not the owner's list, decides which target is preferred: the first
// flavour taken for a format wins, and later ones of that format are skipped. A refused or
// unreadable flavour leaves its format open for the next.
TFormatBlocks TX11Display::TImpl::FetchBlocks(Atom selection, const std::vector<Atom>& offered, Time time,
                                              TDeadline deadline) {
  TFormatBlocks blocks;
  for (const TFlavour& f : flavours) {
    if (std::find(offered.begin(), offered.end(), f.target) == offered.end()) continue;
    bool have = std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.first == f.format; });
    if (have) continue;
    std::string bytes;
    Atom type = 0;
    int format = 0;
    if (!Fetch(selection, f.target, time, bytes, type, format, deadline) || format != 8) {
      // A timeout gives up what was already fetched too; TakeClipboard knows this case by an empty
      // result with fetchTimedOut set.
      if (fetchTimedOut) return {};
      continue;
    }
    TBytes block;
    if (Take(f, bytes, block)) blocks.emplace_back(static_cast<CLIPFORMAT>(f.format), std::move(block));
  }
  return blocks;
}

void TX11Display::TImpl::TakeClipboard() {
  // One deadline for the whole of it: this runs inside the message loop.
  const TDeadline deadline = DeadlineIn(kLoopFetchMs);
  std::vector<Atom> offered;
  if (!FetchTargets(clipboard, CurrentTime, offered, deadline)) {
    // An owner that did not answer in time is not asked again for text, which would hold up the
    // message loop further.
    if (fetchTimedOut) return;
    offered = {utf8, XA_STRING};  // an old owner without TARGETS may still have text
  }
  TFormatBlocks blocks = FetchBlocks(clipboard, offered, CurrentTime, deadline);
  // What the new owner holds replaces ours even when we can take none of
  // it, or what we copied before would still paste; an owner that hangs
  // changes nothing.
  if (offering || (blocks.empty() && fetchTimedOut)) return;
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  for (const auto& [format, block] : blocks)
    if (HGLOBAL mem = GlobalBlockFrom(block.data(), block.size()))
      if (!SetClipboardData(format, mem)) GlobalFree(mem);
  CloseClipboard();
  clipboardSeq = GetClipboardSequenceNumber();  // ours now, not to be offered back
}

// Works in both directions: a changed sequence number means something was copied here and the
// selection is claimed; a changed owner means another program copied and its data is taken in.
void TX11Display::TImpl::SyncClipboard() {
  DropUnreadIncr();
  DWORD seq = GetClipboardSequenceNumber();
  if (seq != clipboardSeq) {
    clipboardSeq = seq;
    // Contents that no flavour can carry claim nothing, so the present owner keeps the selection.
    if (!TargetsOf(ClipboardSource()).empty()) {
      offering = false;
      XSetSelectionOwner(dpy, clipboard, util, CurrentTime);
    }
  }
  auto now = std::chrono::steady_clock::now();
  // Asking for the owner is a round trip to the server, so it is done at most twice a second.
  // Changes made on our side, handled above, don't wait for this.
  if (now - ownerChecked < std::chrono::milliseconds(500)) return;
  ownerChecked = now;
  ::Window owner = XGetSelectionOwner(dpy, clipboard);
  if (owner != lastOwner) {
    // Noted before the data is fetched, so an owner that hangs is tried once and not again every
    // half second.
    lastOwner = owner;
    if (owner && owner != util) TakeClipboard();
  }
}

// Offers the text to other programs without putting it on the Windows clipboard; ClipboardSource
// serves it from offered while offering is set.
void TX11Display::OfferText(const String& text) {
  if (!F->Usable()) return;
  F->offering = true;
  F->offered = text;
  // The text changes here without a change of the sequence number, so a kept rendering of the
  // previous text would still match and has to go.
  F->rendered = {};
  XSetSelectionOwner(F->dpy, F->clipboard, F->util, CurrentTime);
  XFlush(F->dpy);
}

// Asks the selection's owner directly and leaves the Windows clipboard alone. When util itself is
// the owner, the request comes back to us and WaitFor answers it through Serve. On failure text
// keeps its old value.
bool TX11Display::RequestText(String& text, DWORD ms) {
  if (!F->Usable()) return false;
  std::string bytes;
  Atom type = 0;
  int format = 0;
  if (!F->Fetch(F->clipboard, F->utf8, CurrentTime, bytes, type, format, F->DeadlineIn(ms)) || type != F->utf8 ||
      format != 8)
    return false;
  text = UTF8Decode(bytes);
  return true;
}
