// Drag and drop with other X programs under an Xvfb server of the test's
// own: a peer client (tests/platform/display/XPeer.h) drops files and text
// on our registered drop target, takes a drop of ours, and sends damaged
// messages that must leave everything as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/X11Display.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "tests/platform/display/X11TestSupport.h"
#include "tests/platform/display/XPeer.h"
#include "tests/platform/win/OleDataTest.h"

namespace {

// Takes whatever effect the source allows and notes what it was given.
class TNotingTarget : public TInterfacedObject, public virtual IDropTarget {
  QM_CLASS(TNotingTarget, TInterfacedObject)
  QM_INTERFACES(IDropTarget)
 public:
  // Drops and Text outlive a single drag, so a test that runs several drags on the one target
  // resets what it checks before each.
  int Enters = 0, Leaves = 0, Drops = 0;
  std::vector<String> Files;
  String Text;
  POINTL DropPoint;
  // The effect mask as it stood on entry to Drop, which shows how the source's action was mapped.
  DWORD Offered = 0;

  // Leaves the effect untouched here and in DragOver and Drop, so the value passed in goes back as
  // the answer. That is how this target agrees to anything.
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override {
    ++Enters;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  HRESULT DragLeave() override {
    ++Leaves;
    return S_OK;
  }
  // Tries both formats on each drop. A format that cannot be rendered leaves its field as it was,
  // so a stale Text or Files would survive into a later check unless cleared. Text is read up to
  // its first NUL and relies on the block being terminated.
  HRESULT Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
    ++Drops;
    DropPoint = pt;
    Offered = *effect;
    TBytes bytes;
    if (RenderDataObjectFormat(data, CF_HDROP, bytes)) Files = ReadDropFiles(bytes.data(), bytes.size());
    if (RenderDataObjectFormat(data, CF_UNICODETEXT, bytes)) Text = reinterpret_cast<const char16_t*>(bytes.data());
    return S_OK;
  }
};
QM_CLASS_IMPL(TNotingTarget)

// Drops when the button is up, cancels on Escape, and lets the loop show
// the standard cursors.
class TButtonSource : public TInterfacedObject, public virtual IDropSource {
  QM_CLASS(TButtonSource, TInterfacedObject)
  QM_INTERFACES(IDropSource)
 public:
  // Escape is tested first and so wins even while the button is held. Otherwise the drag lasts
  // exactly as long as MK_LBUTTON is set, which means a drag started before the press is known
  // would drop at its first query.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};
QM_CLASS_IMPL(TButtonSource)

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class X11DragDropTest : public TX11PeerTest {
 protected:
  void SetUp() override {
    TX11PeerTest::SetUp();
    // A skip or a failed ASSERT in the base SetUp returns from that function only, so this one has
    // to check for itself before touching Display.
    if (!Ready()) return;
    ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));
    WNDCLASSW wc;
    wc.lpfnWndProc = &PlainProc;
    wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
    wc.lpszClassName = u"QmX11Drop";
    RegisterClass(&wc);
    // Covers x 40 to 339 and y 30 to 229. The points (100, 100) and (200, 150) used by the tests
    // lie inside it, and the peer's drop window, which starts at x 400, lies clear of it.
    Window = CreateWindowEx(0, u"QmX11Drop", u"", WS_POPUP | WS_VISIBLE, 40, 30, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_TRUE(Window);
    // The raw pointer is for reading the counters, while Target holds the reference that keeps the
    // object alive. TargetObj must not be used once Target is released in TearDown.
    TargetObj = NewObject<TNotingTarget>();
    Target = TargetObj;
    ASSERT_EQ(RegisterDragDrop(Window, Target.Get()), S_OK);
    // The window has to exist on the server before a peer on its own connection can find it under
    // the pointer, so pending work is pumped and sent out first.
    TestPumpUntilIdle();
    Display->Flush();
    Display->Sync();
  }
  // Undoes SetUp in reverse: the target is revoked while its window still exists, our reference
  // goes before OLE is shut down, and the base puts the former display back last. Without a server
  // Display is null and only the base part runs.
  void TearDown() override {
    if (Display) {
      if (Window) {
        RevokeDragDrop(Window);
        DestroyWindow(Window);
      }
      Target = nullptr;
      OleUninitialize();
    }
    TX11PeerTest::TearDown();
  }

  struct TOurDrag {
    // The starting values of hr and effect are ones that no finished copy yields, so a drag that
    // never ran cannot pass the checks.
    HRESULT hr = E_FAIL;
    DWORD effect = 0xFFFF;
    TXPeer::TDropResult got;
  };
  // Our DoDragDrop of two files and a text, begun at (100, 100) in our
  // window and moved in steps to `end` (root coordinates), where the
  // button goes up; `peer` takes the drop meanwhile.
  TOurDrag DragOursTo(TXPeer& peer, POINT end) {
    // The raw pointer serves the Offer calls below; the reference in data owns the object.
    TTestDataObject* obj = NewObject<TTestDataObject>();
    Ref<IDataObject> data(obj);
    HDROP files = CreateDropFiles({u"/tmp/drag me.txt", u"/tmp/\u00fc"}, POINT{0, 0});
    // The bytes are taken out before DragFinish frees the handle, and the data object is then
    // filled from them.
    TBytes block = GlobalBlockBytes(reinterpret_cast<HGLOBAL>(files));
    DragFinish(files);
    obj->Offer(CF_HDROP, TYMED_HGLOBAL, block.data(), block.size());
    obj->OfferText(u"also text", TYMED_HGLOBAL);
    Ref<IDropSource> source(NewObject<TButtonSource>());

    // The button goes down in our window, as a drag begins there.
    Display->FakeMouseMove(100, 100);
    Display->FakeButton(1, true);
    // DoDragDrop must not start before our side has seen the press: TButtonSource would find no
    // MK_LBUTTON and report a drop at once.
    EXPECT_TRUE(PumpUntil(*Display, [] { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }));

    TOurDrag r;
    std::atomic<bool> dropped{false};
    // DoDragDrop keeps this thread until the drag ends, so the peer's side and the hand on the
    // mouse each need a thread. The flag is set after the result is stored, and r is read only
    // after the join.
    std::thread taker([&] {
      r.got = peer.WaitForDrop("text/uri-list", "XdndActionCopy", 15000);
      dropped = true;
    });
    std::thread driver([&] {
      // Moves the mouse over a connection of its own, since Display is busy with the drag loop on
      // the main thread.
      auto hand = TX11Display::Open(Server.Name());
      const int steps = 8;
      for (int i = 0; i < steps; ++i) {
        // For an end of (475, 175) x runs 120, 164, 208, 253, 297, 341, 386, 430. The drag starts
        // over our window, leaves it at the sixth step and is over the peer's window at the
        // eighth, so entering and leaving are both exercised.
        hand->FakeMouseMove(120 + (end.x - 120) * i / steps, 150 + (end.y - 150) * i / steps);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
      hand->FakeMouseMove(end.x, end.y);
      // Leaves the last move time to be handled and answered before the release, which would
      // otherwise follow right behind it.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      hand->FakeButton(1, false);
      hand->Sync();
    });
    r.hr = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &r.effect);
    driver.join();
    // The taker may still be reading the data when DoDragDrop returns, and this thread has to go
    // on answering it. Joining straight away would leave the peer waiting for us.
    PumpUntil(*Display, [&] { return dropped.load(); });
    taker.join();
    return r;
  }

  HWND Window = nullptr;
  TNotingTarget* TargetObj = nullptr;
  Ref<IDropTarget> Target;
};

}  // namespace

TEST_F(X11DragDropTest, FilesFromAnotherProgramArriveAsLocalNamesInDrop) {
  // Remote hosts, other schemes, comments and broken escapes are left out.
  std::string list =
      "# a comment\r\n"
      "file:///tmp/a%20b.txt\r\n"
      "file://elsewhere.example/etc/passwd\r\n"
      "http://example.com/x\r\n"
      "file://localhost/tmp/%C3%BCber\r\n"
      "file:///tmp/bad%2\r\n"
      "file:///tmp/nul%00name\r\n"
      "file:///tmp/last";
  TXPeer::TDragResult r;
  // The peer runs on another thread while this one pumps, because the drop is handled by our own
  // message loop.
  WithPeer([&] { r = Peer->DragTo(100, 100, {{"text/uri-list", list}}, "XdndActionCopy"); });
  ASSERT_TRUE(r.found);
  EXPECT_TRUE(r.status && r.accepted);
  EXPECT_EQ(r.statusAction, "XdndActionCopy");
  EXPECT_TRUE(r.finished && r.finishedAccepted);
  EXPECT_EQ(r.finishedAction, "XdndActionCopy");
  EXPECT_EQ(TargetObj->Drops, 1);
  // Three entries remain, in list order: %20 becomes a space, localhost counts as this machine
  // with %C3%BC read as UTF-8, and the last line needs no line break.
  EXPECT_EQ(TargetObj->Files, (std::vector<String>{u"/tmp/a b.txt", u"/tmp/\u00fcber", u"/tmp/last"}));
  // Root coordinates: relative to a window at (40, 30) the same point would be (60, 70).
  EXPECT_EQ(TargetObj->DropPoint.x, 100);
  EXPECT_EQ(TargetObj->DropPoint.y, 100);
}

TEST_F(X11DragDropTest, TextFromAnotherProgramArrivesAsUnicodeTextWithTheActionMapped) {
  struct TCase {
    std::vector<TXPeer::TOffer> offers;  // more than three go through the type list
    const char* action;
    DWORD effect;
    const char16_t* text;
  };
  // The third case offers four types with text/plain last, so it can be found only through the
  // type list. Expecting "linked" and not "latin" also checks that text/plain is preferred to
  // STRING.
  const TCase cases[] = {
      {{{"UTF8_STRING", "Gr\xC3\xBC\xC3\x9F" "e"}}, "XdndActionCopy", DROPEFFECT_COPY, u"Gr\u00fc\u00dfe"},
      {{{"text/plain;charset=utf-8", "moved \xE2\x82\xAC"}}, "XdndActionMove", DROPEFFECT_MOVE, u"moved \u20ac"},
      {{{"text/html", "<b>x</b>"}, {"text/rtf", "{\\rtf1 x}"}, {"STRING", "latin"}, {"text/plain", "linked"}},
       "XdndActionLink", DROPEFFECT_LINK, u"linked"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.action);
    TargetObj->Drops = 0;
    TargetObj->Text.clear();
    TXPeer::TDragResult r;
    WithPeer([&] { r = Peer->DragTo(200, 150, c.offers, c.action); });
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.finishedAction, c.action);
    EXPECT_EQ(TargetObj->Drops, 1);
    EXPECT_EQ(TargetObj->Offered, c.effect);
    EXPECT_EQ(TargetObj->Text, c.text);
  }
}

TEST_F(X11DragDropTest, AWindowWithoutTargetAndDataWeCannotUseAreRefused) {
  TXPeer::TDragResult r;
  // Only a remote file: nothing a target could take.
  WithPeer([&] { r = Peer->DragTo(100, 100, {{"text/uri-list", "file://far.example/x\r\n"}}, "XdndActionCopy"); });
  EXPECT_TRUE(r.status);
  EXPECT_FALSE(r.accepted);
  // The refusal comes before the target is involved: it does not even see a DragEnter.
  EXPECT_EQ(TargetObj->Enters, 0);

  RevokeDragDrop(Window);
  WithPeer([&] { r = Peer->DragTo(100, 100, {{"UTF8_STRING", "text"}}, "XdndActionCopy"); });
  EXPECT_TRUE(r.status);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(TargetObj->Drops, 0);
  // Registers the target again, so that TearDown finds the window as SetUp left it.
  ASSERT_EQ(RegisterDragDrop(Window, Target.Get()), S_OK);
}

TEST_F(X11DragDropTest, DamagedMessagesAndPropertiesAreIgnoredAndNothingDrops) {
  long src = static_cast<long>(Peer->SourceWindow());
  // One client message: its type by name and the five longs it carries, the first being the source
  // window.
  struct TStep {
    const char* type;
    long l[5];
  };
  struct TCase {
    const char* what;
    std::vector<TStep> steps;
    std::vector<long> typeList;  // set as XdndTypeList when not empty
    const char* typeListType;
    int typeListFormat;
    std::vector<TXPeer::TOffer> offers;
  };
  // A type list of {-1} stands for one holding the atom of text/uri-list.
  const long kVersion5 = 5L << 24, kMore = 1, uri = Peer->AtomOf("text/uri-list");
  // A window that exists but does not own the drag selection, used as a false source.
  const long root = static_cast<long>(Peer->RootWindowId());
  const std::vector<TXPeer::TOffer> files = {{"text/uri-list", "file:///tmp/x\r\n"}};
  // In XdndEnter the top byte of the second long is the version and its lowest bit announces a
  // type list. In XdndPosition the third long packs the root point, x high and y low, so (100,
  // 100) is 0x00640064.
  const TCase cases[] = {
      {"a version we do not speak",
       {{"XdndEnter", {src, (99L << 24), uri, 0, 0}}, {"XdndPosition", {src, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {src, 0, 0, 0, 0}}},
       {}, "", 0, files},
      {"an old version",
       {{"XdndEnter", {src, (2L << 24), uri, 0, 0}}, {"XdndPosition", {src, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {src, 0, 0, 0, 0}}},
       {}, "", 0, files},
      {"more types announced, no type list",
       {{"XdndEnter", {src, kVersion5 | kMore, 0, 0, 0}}, {"XdndPosition", {src, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {src, 0, 0, 0, 0}}},
       {}, "", 0, files},
      {"a type list of bytes",
       {{"XdndEnter", {src, kVersion5 | kMore, 0, 0, 0}}, {"XdndPosition", {src, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {src, 0, 0, 0, 0}}},
       {1, 2, 3}, "STRING", 8, files},
      {"position and drop without enter",
       {{"XdndPosition", {src, 0, (100L << 16) | 100, 0, 0}}, {"XdndDrop", {src, 0, 0, 0, 0}}},
       {}, "", 0, files},
      {"position and drop from another source",
       {{"XdndEnter", {src, kVersion5 | kMore, 0, 0, 0}}, {"XdndPosition", {src + 1, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {src + 1, 0, 0, 0, 0}}},
       {-1}, "ATOM", 32, files},
      {"a source that does not own the selection",
       {{"XdndEnter", {root, kVersion5, uri, 0, 0}}, {"XdndPosition", {root, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {root, 0, 0, 0, 0}}},
       {}, "", 0, files},
      {"a file list in the wrong unit",
       {{"XdndEnter", {src, kVersion5 | kMore, 0, 0, 0}}, {"XdndPosition", {src, 0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", {src, 0, 0, 0, 0}}},
       {-1}, "ATOM", 32, {{"text/uri-list", "file:///tmp/x\r\n", 32}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TargetObj->Drops = TargetObj->Enters = 0;
    WithPeer([&] {
      // The peer owns the selection in each case, so a missing owner cannot be what stops the drop
      // where something else is under test.
      Peer->OwnDragSelection();
      if (!c.typeList.empty()) {
        std::vector<long> list = c.typeList;
        if (list == std::vector<long>{-1}) list = {Peer->AtomOf("text/uri-list")};
        // Set before the messages go out, since XdndEnter is what announces the list.
        Peer->SetSourceProperty("XdndTypeList", c.typeListType, c.typeListFormat, list);
      }
      for (const TStep& s : c.steps) Peer->SendToAwareAt(100, 100, s.type, s.l);
      // Goes on answering requests for the data, so that a drop wrongly let through would complete
      // and be counted.
      Peer->ServeFor(c.offers, 600);
      // Ends a drag that an enter from src may have left open, so that it does not reach into the
      // next case.
      long leave[5] = {src, 0, 0, 0, 0};
      Peer->SendToAwareAt(100, 100, "XdndLeave", leave);
    });
    EXPECT_EQ(TargetObj->Drops, 0);
  }
  // The window still takes a good drop afterwards.
  TXPeer::TDragResult r;
  WithPeer([&] { r = Peer->DragTo(100, 100, files, "XdndActionCopy"); });
  EXPECT_TRUE(r.finishedAccepted);
  // The last case reset the count, so this is the good drop alone.
  EXPECT_EQ(TargetObj->Drops, 1);
}

// A source that sends its drop's data one byte every 0.3 s holds the loop
// for the drop's own limit only, and drops nothing.
TEST_F(X11DragDropTest, ASourceThatTricklesItsDataDropsNothing) {
  TXPeer::TDragResult r;
  auto start = std::chrono::steady_clock::now();
  // Forty bytes at 300 ms each would take 12 s, so finishing within 6 s shows that the transfer
  // was cut off and not waited out.
  WithPeer([&] { r = Peer->DragTo(100, 100, {{"UTF8_STRING", std::string(40, 'x'), 8, false, 300}}, "XdndActionCopy"); });
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(r.status);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(TargetObj->Drops, 0);
  EXPECT_LT(took, std::chrono::milliseconds(6000));
}

TEST_F(X11DragDropTest, OurDragDropsFilesOnAnotherProgramsWindow) {
  // Spans x 400 to 549 and y 100 to 249, which puts the end point (475, 175) in its middle.
  ASSERT_TRUE(Peer->CreateDropWindow(400, 100, 150, 150));
  TOurDrag r = DragOursTo(*Peer, POINT{475, 175});
  const TXPeer::TDropResult& got = r.got;

  EXPECT_EQ(r.hr, DRAGDROP_S_DROP);
  EXPECT_EQ(r.effect, DROPEFFECT_COPY);
  EXPECT_TRUE(got.dropped);
  // The space and the two UTF-8 bytes of the umlaut are percent-encoded, and each entry, the last
  // included, ends in CRLF.
  EXPECT_EQ(got.data, "file:///tmp/drag%20me.txt\r\nfile:///tmp/%C3%BC\r\n");
  EXPECT_NE(std::find(got.types.begin(), got.types.end(), "text/uri-list"), got.types.end());
  EXPECT_NE(std::find(got.types.begin(), got.types.end(), "UTF8_STRING"), got.types.end());
  EXPECT_EQ(TargetObj->Drops, 0);  // our own window was only passed over
  // The drag loop must have given up the mouse capture by the time it returns.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(X11DragDropTest, OurDragFollowsOnlyAProxyThatNamesItselfAndNamesTheWindowUnderThePointer) {
  using P = TXPeer::TProxy;
  struct TCase {
    const char* what;
    P proxy;
    bool root;     // no peer window: the bare root window takes the drop through the proxy
    bool through;  // the messages must go to the proxy
  };
  // A proxy that fails the check does not end the drag: the drop is still expected, with the
  // messages sent straight to the window.
  const TCase cases[] = {
      {"a proxy naming itself", P::Valid, false, true},
      {"a proxy answering in its own name", P::ValidAnsweringAsProxy, false, true},
      {"a proxy whose own property names another window", P::NotItsOwn, false, false},
      {"a proxy window that is gone", P::Gone, false, false},
      {"the root window's proxy", P::Direct, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto peer = TXPeer::Open(Server.Name());
    ASSERT_TRUE(peer);
    POINT end{475, 175};
    if (c.root) {
      peer->ProxyRoot();
      // On the 640x480 screen, clear of our window and of the area where the other cases put the
      // peer's, so only the root window is under the pointer.
      end = POINT{600, 420};
    } else {
      ASSERT_TRUE(peer->CreateDropWindow(400, 100, 150, 150, c.proxy));
    }
    TOurDrag r = DragOursTo(*peer, end);
    EXPECT_EQ(r.hr, DRAGDROP_S_DROP);
    EXPECT_EQ(r.effect, DROPEFFECT_COPY);
    EXPECT_TRUE(r.got.dropped);
    EXPECT_EQ(r.got.data, "file:///tmp/drag%20me.txt\r\nfile:///tmp/%C3%BC\r\n");
    // Enter, at least one position and the drop, all the same way and
    // each naming the window under the pointer.
    EXPECT_GE(r.got.direct + r.got.throughProxy, 3);
    // The wrong route must count zero; with at least three messages in all, the right one then
    // carried them.
    EXPECT_EQ(c.through ? r.got.direct : r.got.throughProxy, 0);
    unsigned long under = c.root ? peer->RootWindowId() : peer->DropWindowId();
    // A proxy changes only where a message is sent. The window it names stays the one under the
    // pointer, so the count of matches must equal the whole list.
    EXPECT_EQ(std::count(r.got.named.begin(), r.got.named.end(), under),
              static_cast<std::ptrdiff_t>(r.got.named.size()));
  }
  // Each drag began over our own window, yet none of the five may have dropped there.
  EXPECT_EQ(TargetObj->Drops, 0);
}
