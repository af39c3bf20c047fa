// The X11 display against an Xvfb server of the test's own: windows shown
// as X windows, a click through the server arriving as WM_LBUTTONDOWN, the
// server's screen matching the surface, and the server going away.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/X11Display.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Ole.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "tests/TempFolder.h"
#include "tests/platform/display/X11TestSupport.h"
#include "tests/platform/win/OleDataTest.h"

namespace {

struct TSeen {
  HWND hwnd = nullptr;
  LPARAM lParam = 0;
};
TSeen gDown;
int gPaints = 0;
std::vector<std::pair<UINT, WPARAM>> gKeys;

// Our display on a server of the test's own, the window layer's display
// until it goes.
struct TOwnDisplay {
  TXvfb Server;
  std::unique_ptr<TX11Display> Display;
  TDisplay* Before = nullptr;
  // False when no server starts here.
  bool Start(std::initializer_list<const char*> extra = {}) {
    if (!Server.Start(extra)) return false;
    Display = TX11Display::Open(Server.Name());
    if (Display) Before = SetDisplay(Display.get());
    return true;
  }
  ~TOwnDisplay() {
    if (Display) SetDisplay(Before);
  }
};

// A window class of the tests' own.
void RegisterTestClass(const char16_t* name, WNDPROC proc, HCURSOR cursor = nullptr) {
  WNDCLASSW wc;
  wc.lpfnWndProc = proc;
  wc.hCursor = cursor;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

LRESULT PaintedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD ? RGB(200, 30, 30) : RGB(30, 90, 200));
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    ++gPaints;
    return 0;
  }
  if (m == WM_LBUTTONDOWN) gDown = TSeen{h, l};
  if (m == WM_KEYDOWN || m == WM_CHAR) gKeys.emplace_back(m, w);
  return DefWindowProc(h, m, w, l);
}

String ClipboardText() {
  String text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    if (auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  CloseClipboard();
  return text;
}

void SetClipboardText(const String& text) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
  auto* p = static_cast<char16_t*>(GlobalLock(mem));
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = 0;
  GlobalUnlock(mem);
  SetClipboardData(CF_UNICODETEXT, mem);
  CloseClipboard();
}

struct TScreenComparison {
  int Compared = 0;
  int Mismatches = 0;
};

// Compares the server's screen inside the window's frame with the window's
// surface, pixel by pixel.
TScreenComparison CompareScreenWithSurface(TX11Display& display, HWND top) {
  TScreenComparison result;
  std::vector<uint32_t> screen;
  int sw = 0, sh = 0;
  TSurfaceView view;
  if (!display.CaptureScreen(screen, sw, sh) || !GetWindowSurface(top, view)) return result;
  RECT wr, frame = DesktopFrameWidths(top);
  GetWindowRect(top, &wr);
  for (int y = std::max<int>(0, wr.top + frame.top); y < std::min<int>(sh, wr.bottom - frame.bottom); ++y)
    for (int x = std::max<int>(0, wr.left + frame.left); x < std::min<int>(sw, wr.right - frame.right); ++x) {
      const uint8_t* px = view.Bits + (y - wr.top) * view.Pitch + (x - wr.left) * 4;
      uint32_t surface = (static_cast<uint32_t>(px[2]) << 16) | (px[1] << 8) | px[0];
      ++result.Compared;
      if (screen[static_cast<size_t>(y) * sw + x] != surface) ++result.Mismatches;
    }
  return result;
}

// The server's screen inside the window's frame comes to match the window's
// surface. It is asked again while it does not: under a window manager the
// frame may still be settling (placed, then moved) when the first look is
// taken, and a busy machine stretches that time.
void ExpectScreenShowsSurface(TX11Display& display, HWND top) {
  TScreenComparison seen;
  PumpUntil(display, [&] {
    seen = CompareScreenWithSurface(display, top);
    return seen.Compared > 250 * 150 && seen.Mismatches == 0;
  });
  EXPECT_GT(seen.Compared, 250 * 150);
  EXPECT_EQ(seen.Mismatches, 0);
}

TEST(X11DisplayTest, ShowsPaintsAndTakesAClickThroughTheServer) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  EXPECT_EQ(display->ScreenSize(), (SIZE{640, 480}));

  RegisterTestClass(u"QmX11Painted", &PaintedProc, LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
  gPaints = 0;
  gDown = TSeen{};
  HWND top = CreateWindowEx(0, u"QmX11Painted", u"Quillmap under X", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300,
                            200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, u"QmX11Painted", u"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 60, top, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(top && child);
  ASSERT_TRUE(PumpUntil(*display, [] { return gPaints >= 2; }));
  auto inChild = [child] {
    POINT p{30, 25};
    ClientToScreen(child, &p);
    return p;
  };
  ASSERT_TRUE(PumpUntilShownAt(*display, own.Server.Name(), inChild));

  POINT p = inChild();
  display->FakeMouseMove(p.x, p.y);
  display->FakeButton(1, true);
  display->FakeButton(1, false);
  ASSERT_TRUE(PumpUntil(*display, [] { return gDown.hwnd != nullptr; }));
  EXPECT_EQ(gDown.hwnd, child);
  EXPECT_EQ(gDown.lParam, MAKELPARAM(30, 25));

  // Keys through the server become key messages and, translated, characters.
  gKeys.clear();
  SetFocus(child);
  display->FakeKey(0x0061, true);  // XK_a
  display->FakeKey(0x0061, false);
  ASSERT_TRUE(PumpUntil(*display, [] { return gKeys.size() >= 2; }));
  EXPECT_EQ(gKeys[0], (std::pair<UINT, WPARAM>{WM_KEYDOWN, 'A'}));
  EXPECT_EQ(gKeys[1], (std::pair<UINT, WPARAM>{WM_CHAR, 'a'}));

  // What the server shows of the window is what its surface holds, inside
  // the frame the desktop would draw.
  ExpectScreenShowsSurface(*display, top);
  std::vector<uint32_t> screen;
  int sw = 0, sh = 0;
  ASSERT_TRUE(display->CaptureScreen(screen, sw, sh));
  POINT c{5, 5};
  ClientToScreen(child, &c);
  EXPECT_EQ(screen[static_cast<size_t>(c.y) * sw + c.x], 0xC81E1Eu);  // the child's red

  // Text copied here is offered to other programs on CLIPBOARD, and text
  // another program copies is taken in.
  {
    auto other = TX11Display::Open(own.Server.Name());
    ASSERT_TRUE(other);
    SetClipboardText(u"Quillmap \u00fcber X");
    display->Flush();
    String got;
    RunBeside(*display, [&] { other->RequestText(got, 4000); });
    EXPECT_EQ(got, u"Quillmap \u00fcber X");

    EXPECT_TRUE(PumpWhileOffering(*display, *other, u"copied elsewhere",
                                  [] { return ClipboardText() == u"copied elsewhere"; }));
  }

  // The server goes away: the windows go on in memory, nothing hangs.
  own.Server.Stop();
  InvalidateRect(top, nullptr, TRUE);
  TestPumpUntilIdle();
  display->Flush();
  display->Sync();
  display->WaitEvents(10);
  EXPECT_FALSE(display->Connected());
  InvalidateRect(child, nullptr, TRUE);
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(child, 1, 1), RGB(200, 30, 30));

  DestroyWindow(top);
}

// A data object on the OLE clipboard reaches other programs as text through
// CLIPBOARD, and their text comes back through OleGetClipboard.
TEST(X11DisplayTest, OleClipboardTextCrossesTheServer) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  auto other = TX11Display::Open(own.Server.Name());
  ASSERT_TRUE(own.Display && other);
  TX11Display* display = own.Display.get();
  ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));

  TTestDataObject* obj = NewObject<TTestDataObject>();
  Ref<IDataObject> data(obj);
  obj->OfferText(u"Unit \u00e4 from a data object", TYMED_ISTREAM);
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  TestPumpUntilIdle();
  display->Flush();
  String got;
  RunBeside(*display, [&] { other->RequestText(got, 4000); });
  EXPECT_EQ(got, u"Unit \u00e4 from a data object");

  String pasted;
  PumpWhileOffering(*display, *other, u"pasted back", [&] {
    IDataObject* raw = nullptr;
    if (OleGetClipboard(&raw) != S_OK) return false;
    Ref<IDataObject> clip = Ref<IDataObject>::Attach(raw);
    TBytes text;
    if (RenderDataObjectFormat(clip.Get(), CF_UNICODETEXT, text))
      pasted = reinterpret_cast<const char16_t*>(text.data());
    return pasted == u"pasted back";
  });
  EXPECT_EQ(pasted, u"pasted back");
  EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_FALSE);

  OleSetClipboard(nullptr);
  OleUninitialize();
}

// A server without shared memory (one across a network) is sent the pixels
// in requests: the screen shows the same.
TEST(X11DisplayTest, ShowsTheSurfaceWithoutSharedMemory) {
  TOwnDisplay own;
  if (!own.Start({"-extension", "MIT-SHM"})) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  EXPECT_FALSE(display->UsesSharedMemory());
  RegisterTestClass(u"QmX11Painted", &PaintedProc);
  gPaints = 0;
  HWND top = CreateWindowEx(0, u"QmX11Painted", u"No shared memory", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 300,
                            200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, u"QmX11Painted", u"", WS_CHILD | WS_VISIBLE, 30, 10, 100, 60, top, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(top && child);
  ASSERT_TRUE(PumpUntil(*display, [] { return gPaints >= 2; }));
  ASSERT_TRUE(PumpUntilShownAt(*display, own.Server.Name(), [top] {
    POINT p{150, 100};
    ClientToScreen(top, &p);
    return p;
  }));
  ExpectScreenShowsSurface(*display, top);
  // A part painted again reaches the screen too.
  SetWindowPos(child, nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil(*display, [] { return gPaints >= 3; }));
  ExpectScreenShowsSurface(*display, top);
  DestroyWindow(top);
}

std::vector<RECT> gMoves;

LRESULT MovedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_WINDOWPOSCHANGED) {
    RECT r;
    GetWindowRect(h, &r);
    gMoves.push_back(r);
  }
  return PaintedProc(h, m, w, l);
}

// A window placed by code goes where it was put, through the server and
// back: the server's answers to earlier moves do not take it back there,
// nor give it an earlier size at the later place. A window manager answers
// the first move after it has read the second.
TEST(X11DisplayTest, WindowsMovedByCodeStayWhereTheyWerePut) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  RegisterTestClass(u"QmX11Moved", &MovedProc);
  const struct {
    const char* what;
    RECT first, last;  // left, top, width, height
  } kCases[] = {
      {"moved and sized twice", {120, 90, 320, 220}, {200, 150, 280, 180}},
      {"moved twice at one size", {120, 90, 300, 200}, {200, 150, 300, 200}},
      {"sized twice in one place", {40, 30, 320, 220}, {40, 30, 280, 180}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    gPaints = 0;
    HWND top = CreateWindowEx(0, u"QmX11Moved", u"Moved", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_TRUE(top);
    ASSERT_TRUE(PumpUntil(*display, [] { return gPaints >= 1; }));
    gMoves.clear();
    SetWindowPos(top, nullptr, c.first.left, c.first.top, c.first.right, c.first.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    display->Flush();
    SetWindowPos(top, nullptr, c.last.left, c.last.top, c.last.right, c.last.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    display->Flush();
    const RECT last{c.last.left, c.last.top, c.last.left + c.last.right, c.last.top + c.last.bottom};
    // Long enough for the server to answer both moves.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    PumpUntil(*display, [&] { return std::chrono::steady_clock::now() > until; });
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r, last);
    ASSERT_FALSE(gMoves.empty());
    EXPECT_EQ(gMoves.back(), last);
    size_t reached = 0;
    while (reached < gMoves.size() && !EqualRect(&gMoves[reached], &last)) ++reached;
    for (size_t i = reached; i < gMoves.size(); ++i) EXPECT_EQ(gMoves[i], last) << i;
    ExpectScreenShowsSurface(*display, top);
    DestroyWindow(top);
  }
}

// What a person's keys and buttons cause, message by message.
std::vector<std::pair<UINT, WPARAM>> gInput;
int gInputPaints = 0;

LRESULT InputProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      gInput.emplace_back(m, w);
      break;
    case WM_XBUTTONDOWN: case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL:
      gInput.emplace_back(m, HIWORD(w));  // the button, or the signed distance
      break;
    case WM_SYSCOMMAND:
      gInput.emplace_back(m, w & 0xFFF0);
      return 0;  // no menu bar to select here
    case WM_PAINT:
      ++gInputPaints;
      break;
    default: break;
  }
  return DefWindowProc(h, m, w, l);
}

using TInput = std::vector<std::pair<UINT, WPARAM>>;

// A pop-up of a class of the test's own at (40, 30), 300 by 200, shown and
// painted through the server (its procedure ends in InputProc); `focused`
// also rests the pointer on it and gives it the focus, as keys go where the
// pointer is on a server without a window manager. Nil when that fails.
HWND ShowPopup(TX11Display& display, const char* server, const char16_t* cls, WNDPROC proc, bool focused = false) {
  RegisterTestClass(cls, proc);
  gInputPaints = 0;
  HWND top = CreateWindowEx(0, cls, cls, WS_POPUP | WS_VISIBLE, 40, 30, 300, 200, nullptr, nullptr, nullptr, nullptr);
  if (!top) return nullptr;
  if (!PumpUntil(display, [] { return gInputPaints > 0; }) ||
      !PumpUntilShownAt(display, server, [] { return POINT{40 + 150, 30 + 100}; })) {
    DestroyWindow(top);
    return nullptr;
  }
  if (focused) {
    display.FakeMouseMove(40 + 150, 30 + 100);
    // A manager holds the server's focus itself, and hands it on to the
    // window a person switches to.
    if (TXvfb::Managed()) {
      auto desktop = TXPeer::Open(server);
      if (!desktop || !desktop->FocusAwareAt(40 + 150, 30 + 100)) {
        DestroyWindow(top);
        return nullptr;
      }
    }
    SetFocus(top);
    TestPumpUntilIdle();
  }
  return top;
}

TEST(X11DisplayTest, KeysAndButtonsArriveAsTheSameMessagesAsOnWindows) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  RegisterTestClass(u"QmX11Input", &InputProc);
  gInputPaints = 0;
  HWND top = CreateWindowEx(0, u"QmX11Input", u"Input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_TRUE(top);
  // Keys go where the pointer is on a server without a window manager: a
  // click there first also shows that the window is on the screen.
  RECT wr;
  ASSERT_TRUE(PumpUntil(*display, [] { return gInputPaints > 0; }));
  ASSERT_TRUE(PumpUntilShownAt(*display, own.Server.Name(), [&] {
    GetWindowRect(top, &wr);
    return POINT{wr.left + 150, wr.top + 100};
  }));
  gInput.clear();
  display->FakeMouseMove(wr.left + 150, wr.top + 100);
  display->FakeButton(1, true);
  display->FakeButton(1, false);
  ASSERT_TRUE(PumpUntil(*display, [&] { return !gInput.empty(); }));
  EXPECT_EQ(gInput.front(), (std::pair<UINT, WPARAM>{WM_LBUTTONDOWN, MK_LBUTTON}));
  SetFocus(top);
  TestPumpUntilIdle();

  // Keysyms by number: this test does not include the server's headers.
  const WPARAM kKeyMenu = SC_KEYMENU;
  struct Key {
    const char* what;
    unsigned long keysym;
    TInput expected;  // for a press and a release
  } keys[] = {
      {"Return", 0xFF0D, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, u'\r'}, {WM_KEYUP, VK_RETURN}}},
      {"Tab", 0xFF09, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, u'\t'}, {WM_KEYUP, VK_TAB}}},
      {"Escape", 0xFF1B, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYUP, VK_ESCAPE}}},
      {"BackSpace", 0xFF08, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}}},
      {"space", 0x20, {{WM_KEYDOWN, VK_SPACE}, {WM_CHAR, u' '}, {WM_KEYUP, VK_SPACE}}},
      {"7", 0x37, {{WM_KEYDOWN, '7'}, {WM_CHAR, u'7'}, {WM_KEYUP, '7'}}},
      {"comma", 0x2C, {{WM_KEYDOWN, VK_OEM_COMMA}, {WM_CHAR, u','}, {WM_KEYUP, VK_OEM_COMMA}}},
      {"Left", 0xFF51, {{WM_KEYDOWN, VK_LEFT}, {WM_KEYUP, VK_LEFT}}},
      {"Down", 0xFF54, {{WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_DOWN}}},
      {"Prior", 0xFF55, {{WM_KEYDOWN, VK_PRIOR}, {WM_KEYUP, VK_PRIOR}}},
      {"Home", 0xFF50, {{WM_KEYDOWN, VK_HOME}, {WM_KEYUP, VK_HOME}}},
      {"Delete", 0xFFFF, {{WM_KEYDOWN, VK_DELETE}, {WM_KEYUP, VK_DELETE}}},
      {"F5", 0xFFC2, {{WM_KEYDOWN, VK_F5}, {WM_KEYUP, VK_F5}}},
      {"F12", 0xFFC9, {{WM_KEYDOWN, VK_F12}, {WM_KEYUP, VK_F12}}},
      // The keypad's 5 without Num Lock.
      {"KP_Begin", 0xFF9D, {{WM_KEYDOWN, VK_CLEAR}, {WM_KEYUP, VK_CLEAR}}},
      // The messages carry the one code of a modifier; only the key state
      // tells the sides apart.
      {"Shift_L", 0xFFE1, {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}}},
      {"Shift_R", 0xFFE2, {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYUP, VK_SHIFT}}},
      {"Control_L", 0xFFE3, {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, VK_CONTROL}}},
      // Alt pressed and released alone selects the menu bar.
      {"Alt_L", 0xFFE9, {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_SYSCOMMAND, kKeyMenu}}},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.what);
    gInput.clear();
    ASSERT_TRUE(display->FakeKey(k.keysym, true));
    ASSERT_TRUE(display->FakeKey(k.keysym, false));
    PumpUntil(*display, [&] { return gInput.size() >= k.expected.size(); });
    TestPumpUntilIdle();
    EXPECT_EQ(gInput, k.expected);
  }

  // The key state knows which side the server's key was on.
  struct Side {
    const char* what;
    unsigned long keysym;
    BYTE side, otherSide;
  } sides[] = {
      {"Shift_L", 0xFFE1, VK_LSHIFT, VK_RSHIFT},       {"Shift_R", 0xFFE2, VK_RSHIFT, VK_LSHIFT},
      {"Control_L", 0xFFE3, VK_LCONTROL, VK_RCONTROL}, {"Control_R", 0xFFE4, VK_RCONTROL, VK_LCONTROL},
  };
  for (const Side& k : sides) {
    SCOPED_TRACE(k.what);
    gInput.clear();
    ASSERT_TRUE(display->FakeKey(k.keysym, true));
    PumpUntil(*display, [&] { return !gInput.empty(); });
    EXPECT_TRUE(GetKeyState(k.side) & 0x8000);
    EXPECT_FALSE(GetKeyState(k.otherSide) & 0x8000);
    ASSERT_TRUE(display->FakeKey(k.keysym, false));
    PumpUntil(*display, [&] { return gInput.size() >= 2; });
    EXPECT_FALSE(GetKeyState(k.side) & 0x8000);
  }

  // Shift with a letter: the capital, as the layout makes it.
  gInput.clear();
  display->FakeKey(0xFFE1, true);
  display->FakeKey(0x61, true);
  display->FakeKey(0x61, false);
  display->FakeKey(0xFFE1, false);
  PumpUntil(*display, [&] { return gInput.size() >= 5; });
  EXPECT_EQ(gInput, (TInput{{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, u'A'}, {WM_KEYUP, 'A'},
                            {WM_KEYUP, VK_SHIFT}}));

  // The key that picks a layout's third characters is no Alt: what is typed
  // with it stays a character, not a menu accelerator.
  gInput.clear();
  if (display->FakeKey(0xFE03, true)) {  // ISO_Level3_Shift
    display->FakeKey(0x61, true);
    display->FakeKey(0x61, false);
    display->FakeKey(0xFE03, false);
    PumpUntil(*display, [&] { return gInput.size() >= 3; });
    TestPumpUntilIdle();
    for (const auto& [m, w] : gInput) {
      EXPECT_NE(m, static_cast<UINT>(WM_SYSKEYDOWN)) << w;
      EXPECT_NE(m, static_cast<UINT>(WM_SYSCHAR)) << w;
      EXPECT_NE(m, static_cast<UINT>(WM_SYSCOMMAND)) << w;
    }
    EXPECT_NE(std::find(gInput.begin(), gInput.end(), std::pair<UINT, WPARAM>{WM_KEYDOWN, 'A'}), gInput.end());
    EXPECT_EQ(std::count_if(gInput.begin(), gInput.end(), [](const auto& i) { return i.first == WM_CHAR; }), 1);
  }

  // The other buttons by their X numbers: middle, right, the wheel both ways, then the
  // side buttons.
  struct Button {
    int button;
    TInput expected;  // for a press and a release
  } buttons[] = {
      {2, {{WM_MBUTTONDOWN, MK_MBUTTON}}},
      {3, {{WM_RBUTTONDOWN, MK_RBUTTON}}},
      {4, {{WM_MOUSEWHEEL, WHEEL_DELTA}}},
      {5, {{WM_MOUSEWHEEL, static_cast<WORD>(-WHEEL_DELTA)}}},
      {6, {{WM_MOUSEHWHEEL, static_cast<WORD>(-WHEEL_DELTA)}}},
      {7, {{WM_MOUSEHWHEEL, WHEEL_DELTA}}},
      {8, {{WM_XBUTTONDOWN, XBUTTON1}}},
      {9, {{WM_XBUTTONDOWN, XBUTTON2}}},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.button);
    gInput.clear();
    ASSERT_TRUE(display->FakeButton(b.button, true));
    ASSERT_TRUE(display->FakeButton(b.button, false));
    PumpUntil(*display, [&] { return !gInput.empty(); });
    TestPumpUntilIdle();
    EXPECT_EQ(gInput, b.expected);
  }

  DestroyWindow(top);
}

// Mouse messages with their positions (client coordinates) and buttons.
struct TMouse {
  UINT msg;
  WPARAM keys;
  POINT pt;
  bool operator==(const TMouse& o) const { return msg == o.msg && keys == o.keys && pt.x == o.pt.x && pt.y == o.pt.y; }
};
void PrintTo(const TMouse& m, std::ostream* os) {
  *os << "{" << m.msg << ", " << m.keys << ", (" << m.pt.x << ", " << m.pt.y << ")}";
}
std::vector<TMouse> gMouse;

LRESULT MouseProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP)
    gMouse.push_back(TMouse{m, w & MK_LBUTTON, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}});
  return InputProc(h, m, w, l);
}

// Moves that the server reports between a press and a release keep their
// place among them: a drag ends where the button came up, and a move after
// it is no drag.
TEST(X11DisplayTest, MovesStayInOrderWithTheButtons) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  HWND top = ShowPopup(*display, own.Server.Name(), u"QmX11Mouse", &MouseProc);
  ASSERT_TRUE(top);
  gMouse.clear();
  display->FakeMouseMove(40 + 10, 30 + 10);
  ASSERT_TRUE(PumpUntil(*display, [] { return !gMouse.empty(); }));
  gMouse.clear();
  // All of it waits in the queue before any of it is handled.
  display->FakeButton(1, true);
  display->FakeMouseMove(40 + 50, 30 + 40);
  display->FakeMouseMove(40 + 60, 30 + 50);
  display->FakeButton(1, false);
  display->FakeMouseMove(40 + 200, 30 + 150);
  display->Sync();
  TestPumpUntilIdle();
  EXPECT_EQ(gMouse, (std::vector<TMouse>{{WM_LBUTTONDOWN, MK_LBUTTON, {10, 10}},
                                         {WM_MOUSEMOVE, MK_LBUTTON, {60, 50}},
                                         {WM_LBUTTONUP, 0, {60, 50}},
                                         {WM_MOUSEMOVE, 0, {200, 150}}}));
  DestroyWindow(top);
}

class X11PeerDisplayTest : public TX11PeerTest {};

// Events that came in while the display waited for another program (here
// while it fetched what that program copied) are handled before the display
// waits for more, not when the next event happens to arrive.
TEST_F(X11PeerDisplayTest, EventsReadWhileFetchingTheClipboardAreNotLeftWaiting) {
  if (!Ready()) return;
  HWND top = ShowPopup(*Display, Server.Name(), u"QmX11Input", &InputProc);
  ASSERT_TRUE(top);
  // The peer asks our window to close just before it answers our first
  // request for what it copied.
  const long close[5] = {Peer->AtomOf("WM_DELETE_WINDOW"), 0, 0, 0, 0};
  ASSERT_TRUE(Peer->SendToAwareAtBeforeNextAnswer(40 + 150, 30 + 100, "WM_PROTOCOLS", close));
  Peer->OfferClipboard({{"UTF8_STRING", "copied there"}}, 0, nullptr);
  std::atomic<bool> stop{false};
  std::thread owner([&] { Peer->OfferClipboard({{"UTF8_STRING", "copied there"}}, 30000, &stop); });
  gInput.clear();
  // The display looks for a new owner at most twice a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  auto start = std::chrono::steady_clock::now();
  Display->WaitEvents(20000);
  auto waited = std::chrono::steady_clock::now() - start;
  stop = true;
  owner.join();
  TestPumpUntilIdle();
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_EQ(gInput, (TInput{{WM_SYSCOMMAND, SC_CLOSE}}));
  EXPECT_EQ(ClipboardText(), u"copied there");
  DestroyWindow(top);
}

// Characters that no virtual key stands for (as an input method or a
// layout of symbols types them) arrive as VK_PACKET keys, one per UTF-16
// unit, as Windows delivers such input: a character beyond the first
// plane as its two surrogates.
TEST_F(X11PeerDisplayTest, CharactersWithoutAKeyArriveWhole) {
  if (!Ready()) return;
  HWND top = ShowPopup(*Display, Server.Name(), u"QmX11Input", &InputProc, true);
  ASSERT_TRUE(top);
  struct Case {
    const char* what;
    unsigned long keysym;  // a Unicode character's keysym is 0x1000000 plus its code point
    TInput expected;
  } cases[] = {
      {"white smiling face", 0x100263A, {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0x263A}, {WM_KEYUP, VK_PACKET}}},
      {"grinning face",
       0x101F600,
       {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0xD83D}, {WM_KEYUP, VK_PACKET},
        {WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0xDE00}, {WM_KEYUP, VK_PACKET}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Peer->MapKeysym(c.keysym));
    Display->Sync();  // the server's notice of the new mapping
    gInput.clear();
    ASSERT_TRUE(Display->FakeKey(c.keysym, true));
    ASSERT_TRUE(Display->FakeKey(c.keysym, false));
    PumpUntil(*Display, [&] { return gInput.size() >= c.expected.size(); });
    TestPumpUntilIdle();
    EXPECT_EQ(gInput, c.expected);
  }
  DestroyWindow(top);
}

// Key messages with whether the key was down before (bit 30 of the key data).
std::vector<std::pair<UINT, bool>> gHeld;

LRESULT HeldProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if ((m == WM_KEYDOWN || m == WM_KEYUP) && w == 'A') gHeld.emplace_back(m, (l & (1 << 30)) != 0);
  return InputProc(h, m, w, l);
}

// A key held down repeats as Windows repeats it: more presses, each saying
// the key was down already, and one release at the end, so that a button
// held down with Space clicks once, when it comes up.
TEST(X11DisplayTest, AHeldKeyRepeatsWithoutReleases) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  HWND top = ShowPopup(*display, own.Server.Name(), u"QmX11Held", &HeldProc, true);
  ASSERT_TRUE(top);
  gHeld.clear();
  ASSERT_TRUE(display->FakeKey(0x61, true));  // XK_a, held until the server has repeated it
  auto presses = [] { return std::count_if(gHeld.begin(), gHeld.end(), [](const auto& k) { return k.first == WM_KEYDOWN; }); };
  bool repeated = PumpUntil(*display, [&] { return presses() >= 3; });
  ASSERT_TRUE(display->FakeKey(0x61, false));
  PumpUntil(*display, [] { return !gHeld.empty() && gHeld.back().first == WM_KEYUP; });
  TestPumpUntilIdle();
  DestroyWindow(top);
  if (!repeated) GTEST_SKIP() << "the server does not repeat held keys";
  ASSERT_FALSE(gHeld.empty());
  EXPECT_EQ(gHeld.front(), (std::pair<UINT, bool>{WM_KEYDOWN, false}));
  for (size_t i = 1; i + 1 < gHeld.size(); ++i) EXPECT_EQ(gHeld[i], (std::pair<UINT, bool>{WM_KEYDOWN, true})) << i;
  EXPECT_EQ(gHeld.back(), (std::pair<UINT, bool>{WM_KEYUP, true}));
}

int gLeaves = 0;

// Tracks the pointer as hot-tracking controls do: a leave asked for at every move.
LRESULT TrackingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_MOUSEMOVE) {
    TRACKMOUSEEVENT t{};
    t.cbSize = sizeof t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = h;
    TrackMouseEvent(&t);
  }
  if (m == WM_MOUSELEAVE) ++gLeaves;
  return MouseProc(h, m, w, l);
}

// The pointer leaving our windows for the desktop or another program's
// window, where no move of it reaches us, still ends the tracking: the
// window hears WM_MOUSELEAVE.
TEST(X11DisplayTest, ThePointerLeavingOurWindowsIsNoticed) {
  TOwnDisplay own;
  if (!own.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  HWND top = ShowPopup(*display, own.Server.Name(), u"QmX11Tracking", &TrackingProc);
  ASSERT_TRUE(top);
  gMouse.clear();
  gLeaves = 0;
  display->FakeMouseMove(40 + 290, 30 + 100);
  ASSERT_TRUE(PumpUntil(*display, [] { return !gMouse.empty(); }));
  EXPECT_EQ(gLeaves, 0);
  display->FakeMouseMove(500, 400);
  EXPECT_TRUE(PumpUntil(*display, [] { return gLeaves > 0; }));
  POINT at{};
  GetCursorPos(&at);
  EXPECT_EQ(at, (POINT{500, 400}));
  DestroyWindow(top);
}

// Text an input method makes of several keys may be longer than a first
// look at it holds: all of it arrives. Xlib's own input method stands in,
// with a compose sequence of the test's own that types a whole phrase.
TEST(X11DisplayTest, ALongComposedTextArrivesWhole) {
  const std::string phrase = "a phrase longer than one look at a key holds";
  TTempFolder temp;
  String compose = temp.Write("Compose", "<Multi_key> <a> : \"" + phrase + "\"\n");
  const char* old = std::getenv("XCOMPOSEFILE");
  std::string saved = old ? old : "";
  ::setenv("XCOMPOSEFILE", UTF8Encode(compose).c_str(), 1);
  TOwnDisplay own;
  bool started = own.Start();  // the input method reads the sequences as it opens
  if (old) ::setenv("XCOMPOSEFILE", saved.c_str(), 1);
  else ::unsetenv("XCOMPOSEFILE");
  if (!started) GTEST_SKIP() << "Xvfb cannot be started here";
  ASSERT_TRUE(own.Display);
  TX11Display* display = own.Display.get();
  auto peer = TXPeer::Open(own.Server.Name());
  ASSERT_TRUE(peer);
  ASSERT_TRUE(peer->MapKeysym(0xFF20));  // Multi_key
  display->Sync();
  HWND top = ShowPopup(*display, own.Server.Name(), u"QmX11Input", &InputProc, true);
  ASSERT_TRUE(top);
  gInput.clear();
  String typed;
  for (unsigned long keysym : {0xFF20ul, 0x61ul}) {
    ASSERT_TRUE(display->FakeKey(keysym, true));
    ASSERT_TRUE(display->FakeKey(keysym, false));
  }
  PumpUntil(*display, [&] {
    typed.clear();
    for (const auto& [m, w] : gInput)
      if (m == WM_CHAR) typed += static_cast<Char>(w);
    return typed.size() >= phrase.size();
  });
  EXPECT_EQ(typed, ToString(phrase));
  DestroyWindow(top);
}

// A window's title reaches desktops that read WM_NAME in that property's
// own text types: Latin-1 (STRING) where it suffices, compound text beyond.
TEST_F(X11PeerDisplayTest, TitlesAreNamedInTheTextTypesOfX) {
  if (!Ready()) return;
  HWND top = ShowPopup(*Display, Server.Name(), u"QmX11Input", &InputProc);
  ASSERT_TRUE(top);
  struct Case {
    String title;
    const char* type;
  } cases[] = {{u"Quillmap \u00fcber X", "STRING"}, {u"\u041a\u0430\u0440\u0442\u0430 \u20ac", "COMPOUND_TEXT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetWindowText(top, c.title.c_str());
    TestPumpUntilIdle();
    Display->Flush();
    Display->Sync();
    std::string name, type;
    ASSERT_TRUE(Peer->WindowNameAt(40 + 150, 30 + 100, name, type));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(name, UTF8Encode(c.title));
  }
  DestroyWindow(top);
}

// The desktop's word on a form's state (_NET_WM_STATE) is read as the list
// of atoms it must be; any program may set that property on our window, and
// one in another unit is not taken for such a list.
TEST_F(X11PeerDisplayTest, AWindowStateInAnotherUnitIsNoList) {
  if (!Ready()) return;
  // A manager owns _NET_WM_STATE and writes it over whatever the test sets.
  if (TXvfb::Managed()) GTEST_SKIP() << "only a window manager sets _NET_WM_STATE";
  RegisterTestClass(u"QmX11Input", &InputProc);
  gInputPaints = 0;
  HWND top = CreateWindowEx(0, u"QmX11Input", u"State", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_TRUE(top);
  ASSERT_TRUE(PumpUntil(*Display, [] { return gInputPaints > 0; }));
  RECT frame = DesktopFrameWidths(top);
  const int x = 40 + frame.left + 20, y = 30 + frame.top + 20;
  const long vert = Peer->AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"), horz = Peer->AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ");
  // The bytes of the two atoms as longs, set as a property of bytes.
  std::vector<long> bytes;
  for (long atom : {vert, horz})
    for (size_t i = 0; i < sizeof(long); ++i) bytes.push_back((static_cast<unsigned long>(atom) >> (8 * i)) & 0xFF);
  ASSERT_TRUE(Peer->SetPropertyOfAwareAt(x, y, "_NET_WM_STATE", "ATOM", 8, bytes));
  Display->Sync();
  TestPumpUntilIdle();
  EXPECT_FALSE(IsZoomed(top));
  // The same atoms as a list do maximise it.
  ASSERT_TRUE(Peer->SetPropertyOfAwareAt(x, y, "_NET_WM_STATE", "ATOM", 32, {vert, horz}));
  EXPECT_TRUE(PumpUntil(*Display, [&] { return IsZoomed(top) != FALSE; }));
  DestroyWindow(top);
}

// Any program may set _NET_FRAME_EXTENTS on our window: widths no frame on
// this screen can have are cut to the screen, and the window's rectangle
// after a move neither wraps nor overflows.
TEST_F(X11PeerDisplayTest, FrameExtentsFromAnotherProgramAreCutToTheScreen) {
  if (!Ready()) return;
  // A manager owns _NET_FRAME_EXTENTS and writes its own frame over the forged one.
  if (TXvfb::Managed()) GTEST_SKIP() << "only a window manager sets _NET_FRAME_EXTENTS";
  RegisterTestClass(u"QmX11Input", &InputProc);
  gInputPaints = 0;
  HWND top = CreateWindowEx(0, u"QmX11Input", u"Extents", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_TRUE(top);
  ASSERT_TRUE(PumpUntil(*Display, [] { return gInputPaints > 0; }));
  RECT frame = DesktopFrameWidths(top);
  const int x = 40 + frame.left + 20, y = 30 + frame.top + 20;
  ASSERT_TRUE(Peer->SetPropertyOfAwareAt(x, y, "_NET_FRAME_EXTENTS", "CARDINAL", 32,
                                         {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}));
  Display->Sync();
  // Read back, the forged frame is cut to the screen's size.
  const SIZE screen = Display->ScreenSize();
  RECT extents{};
  ASSERT_TRUE(Display->FrameExtents(top, extents));
  EXPECT_EQ(extents, (RECT{screen.cx, screen.cy, screen.cx, screen.cy}));
  SetWindowPos(top, nullptr, 60, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window goes where it was asked, at its own size: the server's
  // answers are read through our own frame widths, whatever frame another
  // program claims, and the place is taken once, not moved again at every
  // answer.
  const RECT placed{60, 50, 360, 250};
  RECT wr{};
  ASSERT_TRUE(PumpUntil(*Display, [&] {
    GetWindowRect(top, &wr);
    return EqualRect(&wr, &placed) != FALSE;
  })) << wr.left << "," << wr.top << " " << wr.right - wr.left << "x" << wr.bottom - wr.top;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  PumpUntil(*Display, [&] { return std::chrono::steady_clock::now() > until; });
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr, placed);
  DestroyWindow(top);
}

// A modifier let go while another program had the keyboard (Ctrl or Alt
// of a switch between programs) is up when we have it again, as the key
// state is one for all programs on Windows: what is typed next is no
// shortcut and no menu key.
TEST_F(X11PeerDisplayTest, ModifiersLetGoElsewhereAreUpWhenTheFocusComesBack) {
  if (!Ready()) return;
  HWND top = ShowPopup(*Display, Server.Name(), u"QmX11Input", &InputProc, true);
  ASSERT_TRUE(top);
  ASSERT_TRUE(Peer->CreateDropWindow(400, 300, 100, 80));
  struct Case {
    const char* what;
    unsigned long keysym;
    BYTE vk, side;
  } cases[] = {{"Alt_L", 0xFFE9, VK_MENU, VK_LMENU}, {"Control_L", 0xFFE3, VK_CONTROL, VK_LCONTROL},
               {"Shift_R", 0xFFE2, VK_SHIFT, VK_RSHIFT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Peer->FocusAwareAt(40 + 150, 30 + 100));
    ASSERT_TRUE(PumpUntil(*Display, [&] { return GetActiveWindow() == top; }));
    SetFocus(top);
    gInput.clear();
    ASSERT_TRUE(Display->FakeKey(c.keysym, true));
    ASSERT_TRUE(PumpUntil(*Display, [&] { return (GetKeyState(c.vk) & 0x8000) != 0; }));
    // Away to the other program, the key let go there, and back.
    ASSERT_TRUE(Peer->FocusAwareAt(450, 340));
    ASSERT_TRUE(PumpUntil(*Display, [] { return GetActiveWindow() == nullptr; }));
    ASSERT_TRUE(Display->FakeKey(c.keysym, false));
    Display->Sync();
    ASSERT_TRUE(Peer->FocusAwareAt(40 + 150, 30 + 100));
    ASSERT_TRUE(PumpUntil(*Display, [&] { return GetActiveWindow() == top; }));
    SetFocus(top);
    EXPECT_FALSE(GetKeyState(c.vk) & 0x8000);
    EXPECT_FALSE(GetKeyState(c.side) & 0x8000);
    EXPECT_FALSE(GetAsyncKeyState(c.vk) & 0x8000);
    gInput.clear();
    ASSERT_TRUE(Display->FakeKey(0x61, true));
    ASSERT_TRUE(Display->FakeKey(0x61, false));
    PumpUntil(*Display, [] { return gInput.size() >= 3; });
    TestPumpUntilIdle();
    EXPECT_EQ(gInput, (TInput{{WM_KEYDOWN, 'A'}, {WM_CHAR, u'a'}, {WM_KEYUP, 'A'}}));
  }
  DestroyWindow(top);
}

}  // namespace
