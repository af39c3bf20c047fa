#pragma once
// What the files of the X11 display share: the state of one connection and
// the steps each file takes on it. The display is split by concern:
//   X11Display.cpp        the connection, its atoms, waiting for events
//   X11WindowManager.cpp  our X windows and what the desktop's manager
//                         reads and writes on them (names, hints, frames,
//                         states, the places it answers with)
//   X11Surfaces.cpp       the pixels, through MIT-SHM when offered
//   X11Input.cpp          events, pointer and keys, cursors, the test input
//   X11Selections.cpp     CLIPBOARD and the conversions of its targets
//   X11DragDrop.cpp       drags to and from other programs (XDND)
// Only those files include this header (tools/check-layers refuses it and
// Xlib's headers anywhere else), and each includes it after every other
// header of the layer: Xlib's macros (None, Bool, Status, ...) would
// change their meaning.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/X11Display.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace display_detail {

// One visible top-level window of ours and the X window that shows it.
struct TXWindow {
  HWND hwnd = nullptr;
  ::Window xwin = 0;
  bool managed = false;
  bool mapped = false;
  bool unmapping = false;  // we unmapped it: the UnmapNotify is ours, not a minimise
  RECT inner{};            // where the X window is, in screen coordinates
  // The request of our last move: the server's answers to earlier ones
  // come before it and tell of a place the window has left.
  unsigned long moveSerial = 0;
  // Where our moves since the manager's last answer asked the X window to
  // be, oldest first, after the place the first of them left. A manager
  // answers a request after it has read the next one too, and its answer
  // then comes after that request's serial: only what the answer says
  // tells whose it is.
  std::vector<RECT> asked;
  RECT frame{};              // the desktop's frame widths around it
  std::vector<RECT> damage;  // window coordinates
  XImage* shmImage = nullptr;
  XShmSegmentInfo seg{};
  XIC ic = nullptr;
};

}  // namespace display_detail

struct TX11Display::TImpl {
  using TXWindow = display_detail::TXWindow;

  // ------------------------------------------------------------------------
  // The connection (X11Display.cpp).

  Display* dpy = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 24;
  GC gc = nullptr;
  int wakeFd = -1;
  bool dead = false;
  bool shm = false;
  XIM im = nullptr;
  Atom wmDelete = 0, wmProtocols = 0, netWmName = 0, utf8 = 0, netFrameExtents = 0;
  Atom netWmState = 0, maxVert = 0, maxHorz = 0, hidden = 0;
  std::map<HWND, TXWindow> wins;
  std::map<::Window, HWND> byX;

  ~TImpl();

  static void OnIoErrorExit(Display*, void* self) { static_cast<TImpl*>(self)->dead = true; }
  bool Usable() const { return dpy && !dead; }
  TXWindow* Of(HWND h);
  // Handles every event that has come.
  void Pump();

  // ------------------------------------------------------------------------
  // Our windows and the window manager (X11WindowManager.cpp).

  // The window whose place the server reported, while the layer takes it.
  HWND applying = nullptr;
  RECT applyingRect{};

  void Create(HWND h);
  void Drop(TXWindow& w);
  RECT Inner(HWND h, RECT& frame);
  void SetTitle(TXWindow& w);
  // Where the form asked to be and how small and large a person may make
  // it, in the X window's terms. The gravity is static: the position is
  // the X window's own, not the desktop's frame's, so the client part sits
  // where the window layer has it whatever frame the desktop draws around
  // it, and the places the desktop reports back mean the same.
  void SetSizeHints(const TXWindow& w);
  // The server placed or sized a window, on the manager's word or ours.
  void Configured(HWND h, const XConfigureEvent& c);
  // Whether `got`, the place an answer gives, is the manager's answer to a
  // move that a later move of ours has replaced. Only a synthetic answer's
  // position is where the window was then: a real one's is found by asking
  // the server now, which tells the place of the latest move.
  static bool AnswersReplacedMove(TXWindow& w, const RECT& got, bool synthetic);
  void Mapped(HWND h);
  void Unmapped(HWND h);
  // The window manager maximised, restored or hid a form.
  void ReadWmState(TXWindow& w);
  // The window's rectangle around `inner` by our own frame widths, which is
  // what the window's inner size is made from again: the desktop's frame,
  // whatever it reports, is drawn around the inner part. Summed in 64 bits
  // and kept within a LONG, whatever a synthetic event gave.
  static RECT Outside(const RECT& inner, const RECT& own);
  bool ReadFrameExtents(::Window xwin, RECT& out);

  // ------------------------------------------------------------------------
  // Pixels (X11Surfaces.cpp).

  void FreeImage(TXWindow& w);
  void MakeImage(TXWindow& w);
  // Puts the changed parts of the window's surface on the server.
  void Present(TXWindow& w);

  // ------------------------------------------------------------------------
  // Events, input and cursors (X11Input.cpp).

  std::map<unsigned, Cursor> cursors;
  std::map<HCURSOR, Cursor> imageCursors;  // cursors of our own drawing
  Cursor blank = 0;
  Cursor current = 0;

  void Handle(XEvent& e);
  void HandleKey(HWND h, XKeyEvent& key);
  // A modifier let go while another program had the keyboard (the Alt of
  // a switch between programs) never came up here. On Windows the key
  // state is one for all programs: before a window of ours is active
  // again the state follows the server's, without messages (a lone Alt up
  // would open the menu bar).
  void ReleaseModifiersLetGoElsewhere();
  bool OverOurs(POINT pt) const;
  // The modifier keys and buttons held now, as the drop calls take them.
  DWORD PointerKeys();
  // A cursor of the layer's own drawing, made into an X cursor of two
  // colours: its opaque pixels, dark ones black and light ones white.
  Cursor ImageCursor(HCURSOR c);

  // ------------------------------------------------------------------------
  // Selections: what CLIPBOARD and XdndSelection carry, in which X targets
  // (X11Selections.cpp).

  // The CLIPBOARD selection, bridged to the in-process clipboard: text set
  // here is offered to other programs, text they offer is taken in.
  Atom clipboard = 0, targets = 0, transfer = 0, incr = 0;
  Atom uriList = 0, textPlainUtf8 = 0, textPlain = 0, textHtml = 0, textRtf = 0, textCsv = 0;
  ::Window util = 0;  // an unmapped window that owns and receives selections
  DWORD clipboardSeq = 0;
  ::Window lastOwner = 0;
  std::chrono::steady_clock::time_point ownerChecked;
  bool offering = false;  // serving `offered` instead of the clipboard (the test helper)
  String offered;

  // An X target and the layer's format behind it.
  enum class TFlavourKind { Utf8Text, AnsiText, Html, Rtf, Csv, UriList };
  struct TFlavour {
    Atom target;
    UINT format;
    TFlavourKind kind;
  };
  std::vector<TFlavour> flavours;  // in the order we prefer to take them

  // What a selection we own holds: the clipboard, or the data of a drag.
  struct TSource {
    std::function<bool(UINT)> has;
    std::function<bool(UINT, TBytes&)> render;
  };

  TSource ClipboardSource();
  static TSource DataSource(IDataObject* data);
  std::vector<Atom> TargetsOf(const TSource& src);
  // The bytes up to the first zero of a block holding text of `unit` bytes
  // a character.
  static std::string_view UpToZero(const TBytes& b, size_t unit);
  static String Utf16Of(const TBytes& b);
  static TBytes BlockOf(std::string_view bytes);
  static TBytes BlockOf(const String& text);
  bool Render(const TFlavour& f, const TSource& src, std::string& out);
  // The block of the layer's format made of what another program sent.
  bool Take(const TFlavour& f, const std::string& bytes, TBytes& block);

  // Above this a property goes in pieces (INCR): one request must stay
  // below the server's limit.
  size_t MaxPiece() const { return static_cast<size_t>(XMaxRequestSize(dpy)) * 4 - 1024; }

  struct TIncrOut {
    ::Window requestor;
    Atom property, type;
    std::shared_ptr<const std::string> bytes;  // shared by the transfers of one rendering
    size_t sent = 0;
    std::chrono::steady_clock::time_point touched;
  };
  std::vector<TIncrOut> incrOut;
  // The clipboard's last rendering for a target, kept while the clipboard
  // holds what it was made of: requestors asking again and again cost one.
  struct TRendered {
    DWORD seq = 0;
    bool offering = false;
    Atom target = 0;
    std::shared_ptr<const std::string> bytes;
  } rendered;

  bool IsOurs(::Window w) const { return w == util || byX.count(w) != 0; }

  // What is held for requestors that take an answer in pieces: other
  // programs ask as often as they like and need not read what they asked.
  static constexpr size_t kIncrPerRequestor = 4;
  static constexpr size_t kIncrHeldBytes = 64u << 20;
  static constexpr auto kIncrUnread = std::chrono::seconds(5);

  // Gives up the transfers whose requestors have not read for a while.
  void DropUnreadIncr();
  // Puts an answer on the requestor's property, announced as INCR when it
  // is larger than one request; false when it is more than we hold for it.
  bool PutProperty(::Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> bytes);
  // The requestor took the last piece away: the next one, and after the
  // last an empty one that ends the transfer.
  void ContinueIncr(const XPropertyEvent& p);
  void Serve(const XSelectionRequestEvent& r);
  // Someone else copied: what they offer is taken in.
  void LostClipboard(const XSelectionClearEvent& c);

  using TDeadline = std::chrono::steady_clock::time_point;
  static TDeadline DeadlineIn(DWORD ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }

  // Waits up to `ms` for an event `want` picks, serving other programs'
  // requests meanwhile: two programs asking each other at once both get
  // their answers.
  bool WaitFor(XEvent& out, const std::function<bool(const XEvent&)>& want, DWORD ms);
  bool WaitFor(XEvent& out, const std::function<bool(const XEvent&)>& want, TDeadline deadline);

  // Reads a property of ours and deletes it; false when it is absent or
  // larger than we take.
  bool ReadProperty(Atom property, Atom& type, int& format, std::string& bytes);
  static constexpr long kMaxSelection = 64L << 20;
  // The longest a fetch that runs inside the message loop (another
  // program's clipboard taken in, a drop's data) holds it, in all.
  static constexpr DWORD kLoopFetchMs = 2000;

  // Asks the owner of `selection` for `target` and waits until `deadline`
  // for the whole answer, taken in pieces when it comes as INCR: an owner
  // that sends each piece just in time would otherwise hold us as long as
  // it likes.
  bool Fetch(Atom selection, Atom target, Time time, std::string& bytes, Atom& type, int& format,
             TDeadline deadline);
  // The last Fetch got no answer in time: an owner that hangs is asked
  // nothing more, so that it holds us up once, not once a target.
  bool fetchTimedOut = false;
  // The targets the owner of a selection offers; false when it answers none.
  bool FetchTargets(Atom selection, Time time, std::vector<Atom>& out, TDeadline deadline);
  // What another program offers on a selection, as the layer's blocks: per
  // format the first target that came through. None when the owner did not
  // answer by `deadline`: what came of a transfer given up is not taken.
  TFormatBlocks FetchBlocks(Atom selection, const std::vector<Atom>& offered, Time time, TDeadline deadline);
  // Someone else owns CLIPBOARD: their text and registered formats are
  // taken into the clipboard, in place of what it held.
  void TakeClipboard();
  // Called as the GUI thread goes idle: what is copied here is offered to
  // the desktop, and a new owner there is noticed (twice a second at most).
  void SyncClipboard();

  // ------------------------------------------------------------------------
  // Drag and drop with other programs (X11DragDrop.cpp).

  Atom xdndAware = 0, xdndEnter = 0, xdndPosition = 0, xdndStatus = 0, xdndLeave = 0, xdndDrop = 0, xdndFinished = 0;
  Atom xdndSelection = 0, xdndTypeList = 0, xdndActionCopy = 0, xdndActionMove = 0, xdndActionLink = 0;
  Atom xdndProxy = 0;

  static constexpr long kXdndVersion = 5;
  static constexpr long kXdndOldest = 3;

  static Atom AtomAt(const XClientMessageEvent& m, int i);
  DWORD EffectOfAction(Atom a) const;
  Atom ActionOfEffect(DWORD effect, Atom preferred) const;
  // A client message about window `to`, delivered to `via` when given (a
  // drop proxy of `to`).
  void SendClient(::Window to, Atom type, long l0, long l1, long l2, long l3, long l4, ::Window via = 0);

  // A drag another program runs over one of our windows.
  struct TIncoming {
    ::Window source = 0, xwin = 0;
    long version = 0;
    std::vector<Atom> types;
    bool fetched = false;
    Ref<IDataObject> data;
    std::shared_ptr<TDropTracker> tracker;  // held on the stack too while a target runs
    POINT pt{};
    DWORD ok = DROPEFFECT_NONE;
    Atom action = 0;
  };
  std::unique_ptr<TIncoming> incoming;

  // An atom (or window) list property of another program's window, at most
  // `max` long. A window that is gone answers BadWindow, which the error
  // handler lets pass, and reads as no property.
  bool ReadAtoms(::Window w, Atom property, std::vector<Atom>& out, long max, Atom kind = XA_ATOM);
  void LeaveIncoming();
  void XdndTargetMessage(const XClientMessageEvent& m);

  // A drag of ours (DoDragDrop) over other programs' windows.
  struct TOutgoing {
    Ref<IDataObject> data;
    DWORD ok = DROPEFFECT_NONE;
    std::vector<Atom> types;
    bool grabbed = false;
    ::Window target = 0;  // the window under the pointer, named in every message
    ::Window proxy = 0;   // where the messages go instead, when the target has a proxy
    long version = 0;
    bool waiting = false;  // a position went out and its status has not come
    bool pending = false;  // a newer position waits for that status
    POINT pendingPt{};
    Atom pendingAction = 0;
    POINT pt{};
    bool accepted = false;
    Atom action = 0;  // what the target said it would do
    bool finished = false;
    bool finishedOk = false;
    Atom finishedAction = 0;
  };
  std::unique_ptr<TOutgoing> outgoing;

  long AwareVersion(::Window w);
  ::Window ProxyProperty(::Window w);
  // Whether drops on `w` are taken: the XDND version (0 when not), and the
  // window the messages go to. A window may hand them to a proxy (desktops
  // do so for the root window); the proxy then is the one that must be
  // XdndAware. A proxy that does not name itself as its own proxy, or that
  // is gone, was left behind by a program that ended: it is ignored.
  long DropTargetVersion(::Window w, ::Window& proxy);
  // What is under the point, from the top: false for one of our windows,
  // else true with the XDND-aware window found on the way down (or none),
  // and the proxy that takes its messages (or none). Over the bare root
  // window the root itself is asked.
  bool ForeignTargetAt(POINT pt, ::Window& aware, ::Window& proxy, long& version);
  // An XDND message of our drag to the target, through its proxy if it has one.
  void SendToTarget(Atom type, long l1, long l2, long l3, long l4);
  void LeaveTarget();
  void SendPosition(POINT pt, Atom action);
  Atom ActionForKeys(DWORD keys, DWORD ok) const;
  DWORD OutgoingEffect() const;
  // Answers of the program we drag over, sent to our selection window. A
  // proxy may answer in the target's name or in its own.
  void XdndSourceMessage(const XClientMessageEvent& m);
  bool IsSourceAnswer(const XEvent& x) const;
};
