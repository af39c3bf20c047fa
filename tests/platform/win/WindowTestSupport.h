/*
 * Collects what window procedures receive, so that a test can act on real windows and then ask
 * what was sent, to whom and in which order. SetUp empties Log and Handler; the test makes windows
 * with Top and Child, and Proc records their messages while it runs; Messages, Sequence and Find
 * then search the record. Log and Handler are shared by all windows of both classes and have no
 * lock, so a test with several threads has to keep their procedures from running at the same time.
 */
#pragma once
// A window class whose procedure writes every message into a log and then
// asks the test's handler, falling back on DefWindowProc; and a fixture that
// destroys what a test made and drains the queue, so that tests start from
// an empty desktop.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"

struct TLoggedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class TWindowTest : public ::testing::Test {
 public:
  using THandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
  static inline std::vector<TLoggedMessage> Log;
  static inline THandler Handler;

  // Logs first, so a message is on record even if the handler answers it or throws. An empty
  // answer passes it on to the default procedure.
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log.push_back({h, m, w, l});
    if (Handler)
      if (auto r = Handler(h, m, w, l)) return *r;
    return DefWindowProc(h, m, w, l);
  }

  static constexpr const char16_t* kClass = u"QmTestWindow";
  static constexpr const char16_t* kDblClass = u"QmTestDblWindow";

 protected:
  void SetUp() override {
    // Runs once in the process: the classes stay registered between tests, and a second
    // registration would fail.
    static bool registered = [] {
      WNDCLASSW wc;
      wc.lpfnWndProc = &Proc;
      wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
      wc.lpszClassName = kClass;
      RegisterClass(&wc);
      wc.style = CS_DBLCLKS;
      wc.lpszClassName = kDblClass;
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    Log.clear();
    Handler = nullptr;
  }

  // The handler goes first, because it may refer to locals of the finished test and destroying
  // windows sends messages.
  void TearDown() override {
    Handler = nullptr;
    ReleaseCapture();
    while (HWND top = GetTopWindow(nullptr)) DestroyWindow(top);
    TestPumpUntilIdle();
    Log.clear();
  }

  HWND Top(int x = 100, int y = 100, int w = 300, int h = 200, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
           DWORD ex = 0, const char16_t* cls = kClass) {
    return CreateWindowEx(ex, cls, u"Top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = 1,
             const char16_t* cls = kClass) {
    return CreateWindowEx(0, cls, u"", style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }

  // The messages of the log that are in `only`, in order.
  static std::vector<UINT> Messages(std::initializer_list<UINT> only, HWND of = nullptr) {
    std::vector<UINT> out;
    for (const auto& m : Log)
      if ((!of || m.hwnd == of) && std::find(only.begin(), only.end(), m.msg) != only.end()) out.push_back(m.msg);
    return out;
  }
  // Like Messages, but with the window beside each message, for orders that run across several
  // windows.
  static std::vector<std::pair<HWND, UINT>> Sequence(std::initializer_list<UINT> only) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const auto& m : Log)
      if (std::find(only.begin(), only.end(), m.msg) != only.end()) out.emplace_back(m.hwnd, m.msg);
    return out;
  }
  // The first match, or null. The pointer leads into Log and is good only until the next message
  // is logged or the log is cleared.
  static const TLoggedMessage* Find(UINT msg, HWND of = nullptr) {
    for (const auto& m : Log)
      if (m.msg == msg && (!of || m.hwnd == of)) return &m;
    return nullptr;
  }
};
