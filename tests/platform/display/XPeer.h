#pragma once
// Another X program, for the tests: an Xlib client of its own that drags to
// and takes drops from our windows and owns or reads CLIPBOARD, each written
// from the protocol's description without any of the display's code. Its
// calls block (up to their time limit), so a test runs them on a thread of
// their own while the test's thread pumps the display.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TXPeer {
 public:
  // What the peer offers under one target; `format` 32 makes a property
  // of the wrong unit for text.
  struct TOffer {
    std::string target;
    std::string bytes;
    int format = 8;
    // A broken owner's INCR transfer: each piece taken is followed by
    // another INCR announcement instead of the data, without end.
    bool endless = false;
    // A trickling owner: sent by INCR (one byte a piece unless a piece
    // size is given), each piece this long after the last one was taken.
    unsigned pieceDelayMs = 0;
  };
  struct TDragResult {
    bool found = false;     // an XdndAware window under the point
    bool status = false;    // an XdndStatus came back
    bool accepted = false;  // ... accepting the drop
    std::string statusAction;
    bool finished = false;  // XdndFinished came back
    bool finishedAccepted = false;
    std::string finishedAction;
  };
  struct TDropResult {
    bool entered = false;
    std::vector<std::string> types;
    bool dropped = false;
    std::string data;  // of the target asked for
    // Which way the XDND messages came (to the drop window itself or to
    // the proxy, a window of a second client of the peer's), and the
    // windows their `window` fields named.
    int direct = 0, throughProxy = 0;
    std::vector<unsigned long> named;
  };
  // How a drop window of the peer takes drops: itself, through a proxy
  // (that answers in the window's name or its own), or XdndAware itself
  // with a proxy property that must be ignored: one naming a proxy whose
  // own property does not point to itself, or one naming a window that
  // is gone.
  enum class TProxy { Direct, Valid, ValidAnsweringAsProxy, NotItsOwn, Gone };

  // Nil when the server cannot be reached.
  static std::unique_ptr<TXPeer> Open(const char* display);
  ~TXPeer();

  // Drags the offers over the XdndAware window at (x, y), root coordinates,
  // asking for `action` ("XdndActionCopy", ...) in XDND `version`, and
  // drops when the target accepts.
  TDragResult DragTo(int x, int y, const std::vector<TOffer>& offers, const std::string& action, int version = 5,
                     unsigned ms = 10000);
  // The peer's source window, and a client message of any content sent to
  // the XdndAware window at (x, y) from it (offers served meanwhile for `ms`).
  unsigned long SourceWindow() const;
  bool SendToAwareAt(int x, int y, const std::string& type, const long (&data)[5]);
  // The same message, held back and sent just before the peer answers its
  // next selection request, so that it reaches the requestor while it waits.
  bool SendToAwareAtBeforeNextAnswer(int x, int y, const std::string& type, const long (&data)[5]);
  void ServeFor(const std::vector<TOffer>& offers, unsigned ms);
  // Sets a property of the source window (format 8 or 32, as raw units).
  void SetSourceProperty(const std::string& name, const std::string& type, int format, const std::vector<long>& units);
  // The same on the XdndAware window at (x, y), as any program may set one
  // on any window; false when there is none.
  bool SetPropertyOfAwareAt(int x, int y, const std::string& name, const std::string& type, int format,
                            const std::vector<long>& units);
  // Gives the keyboard focus to the XdndAware window at (x, y), as a
  // desktop does when a person switches programs.
  bool FocusAwareAt(int x, int y);
  // The name (WM_NAME) of the XdndAware window at (x, y), decoded from
  // the text type it is stored in, and that type's name.
  bool WindowNameAt(int x, int y, std::string& utf8, std::string& type);
  // Whether the server shows an XdndAware window at (x, y): a window that is
  // mapped, and under a manager framed and placed there.
  bool ShowsAwareAt(int x, int y);
  // Binds a keycode that has no symbols to `keysym`, as a layout that types
  // it would; false when every keycode is taken.
  bool MapKeysym(unsigned long keysym);
  // Owns XdndSelection (for messages sent by hand), and an atom's number.
  void OwnDragSelection();
  long AtomOf(const std::string& name);

  // An XdndAware window at the rectangle, mapped when this returns; then
  // WaitForDrop answers positions accepting `action` and, on a drop, reads
  // `wanted` from the source.
  bool CreateDropWindow(int x, int y, int width, int height, TProxy proxy = TProxy::Direct);
  // The root window takes drops through a proxy of the peer's, as some
  // desktops have it (removed again with the peer).
  void ProxyRoot();
  unsigned long DropWindowId() const;
  unsigned long RootWindowId() const;
  TDropResult WaitForDrop(const std::string& wanted, const std::string& action, unsigned ms = 5000);

  // CLIPBOARD: owns it with the offers and serves them (INCR when larger
  // than `piece`) until `ms` pass or `stop` is set; reads one target.
  void OfferClipboard(const std::vector<TOffer>& offers, unsigned ms, const std::atomic<bool>* stop, size_t piece = 0);
  bool ReadClipboard(const std::string& target, std::string& out, std::string& type, unsigned ms = 10000);
  bool ClipboardTargets(std::vector<std::string>& out, unsigned ms = 10000);
  // Asks for `target` of CLIPBOARD `count` times, each into a property of
  // its own, and reads none of the answers, as a hostile requestor would;
  // how many were answered with the property (not refused) within `ms`.
  int RequestWithoutReading(const std::string& target, int count, unsigned ms = 10000);
  // Whether the last read came in INCR pieces.
  bool LastReadInPieces() const;
  // How many requests for `target` the peer has answered as an owner.
  int RequestsFor(const std::string& target);

 private:
  struct TImpl;
  explicit TXPeer(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> F;
};
