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

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/X11Display.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Ole.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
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

TEST(X11Display, ShowsPaintsAndTakesAClickThroughTheServer) {
  TXvfb server;
  if (!server.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  auto display = TX11Display::Open(server.Name());
  ASSERT_TRUE(display);
  TDisplay* before = SetDisplay(display.get());
  EXPECT_EQ(display->ScreenSize(), (SIZE{640, 480}));

  WNDCLASSW wc;
  wc.lpfnWndProc = &PaintedProc;
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  wc.lpszClassName = u"QmX11Painted";
  RegisterClass(&wc);
  gPaints = 0;
  gDown = TSeen{};
  HWND top = CreateWindowEx(0, u"QmX11Painted", u"Quillmap under X", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300,
                            200, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(0, u"QmX11Painted", u"", WS_CHILD | WS_VISIBLE, 20, 20, 100, 60, top, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(top && child);
  ASSERT_TRUE(PumpUntil(*display, [] { return gPaints >= 2; }));

  POINT p{30, 25};
  ClientToScreen(child, &p);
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
  TestPumpUntilIdle();
  display->Flush();
  display->Sync();
  std::vector<uint32_t> screen;
  int sw = 0, sh = 0;
  ASSERT_TRUE(display->CaptureScreen(screen, sw, sh));
  TSurfaceView view;
  ASSERT_TRUE(GetWindowSurface(top, view));
  RECT wr, frame = DesktopFrameWidths(top);
  GetWindowRect(top, &wr);
  int mismatches = 0, compared = 0;
  for (int y = wr.top + frame.top; y < wr.bottom - frame.bottom; ++y)
    for (int x = wr.left + frame.left; x < wr.right - frame.right; ++x) {
      const uint8_t* px = view.Bits + (y - wr.top) * view.Pitch + (x - wr.left) * 4;
      uint32_t surface = (static_cast<uint32_t>(px[2]) << 16) | (px[1] << 8) | px[0];
      ++compared;
      if (screen[static_cast<size_t>(y) * sw + x] != surface) ++mismatches;
    }
  EXPECT_GT(compared, 250 * 150);
  EXPECT_EQ(mismatches, 0);
  POINT c{5, 5};
  ClientToScreen(child, &c);
  EXPECT_EQ(screen[static_cast<size_t>(c.y) * sw + c.x], 0xC81E1Eu);  // the child's red

  // Text copied here is offered to other programs on CLIPBOARD, and text
  // another program copies is taken in.
  {
    auto other = TX11Display::Open(server.Name());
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
  server.Stop();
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
  SetDisplay(before);
}

// A data object on the OLE clipboard reaches other programs as text through
// CLIPBOARD, and their text comes back through OleGetClipboard.
TEST(X11Display, OleClipboardTextCrossesTheServer) {
  TXvfb server;
  if (!server.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  auto display = TX11Display::Open(server.Name());
  auto other = TX11Display::Open(server.Name());
  ASSERT_TRUE(display && other);
  TDisplay* before = SetDisplay(display.get());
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
  SetDisplay(before);
}

TEST(Display, WithoutDisplayVariableTheHeadlessOneIsChosen) {
  const char* old = std::getenv("DISPLAY");
  std::string saved = old ? old : "";
  ::unsetenv("DISPLAY");
  TDisplay* d = OpenDefaultDisplay();
  EXPECT_NE(dynamic_cast<THeadlessDisplay*>(d), nullptr);
  EXPECT_EQ(CurrentDisplay(), d);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), d->ScreenSize().cx);
  CloseDisplay();
  EXPECT_EQ(CurrentDisplay(), nullptr);
  if (old) ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
