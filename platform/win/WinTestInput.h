#pragma once
// What GUI tests drive windows with: a clock they move themselves, a person's
// mouse and keyboard as the display would report them, pumping until the
// queue is idle, and reading back pixels. Points are client coordinates of
// the window named; input goes through the same path as a display's, so
// hit testing, activation, capture, hooks and double clicks all apply.

#include <atomic>
#include <vector>

#include "platform/rtl/Threads.h"
#include "platform/win/WinUser.h"

// While one exists, the tick counts, timeGetTime, GetMessageTime and Sleep
// follow it instead of the system's clock, and Sleep advances it. Timers
// fall due only as it is advanced.
class TTestClock : public TTickClock {
 public:
  explicit TTestClock(uint64_t start = 10000000);
  ~TTestClock() override;
  TTestClock(const TTestClock&) = delete;
  TTestClock& operator=(const TTestClock&) = delete;
  uint64_t Now() override;
  void Sleep(Cardinal ms) override;
  void Advance(Cardinal ms);

 private:
  std::atomic<uint64_t> FNow;
  TTickClock* FPrevious = nullptr;
};

enum class TTestButton { Left, Right, Middle };

// Shift states as the keys held around an action.
constexpr unsigned TestShift = 1, TestCtrl = 2, TestAlt = 4;

void TestMouseMove(HWND hwnd, int x, int y);
void TestMouseDown(HWND hwnd, int x, int y, TTestButton button = TTestButton::Left);
void TestMouseUp(HWND hwnd, int x, int y, TTestButton button = TTestButton::Left);
void TestClick(HWND hwnd, int x, int y, TTestButton button = TTestButton::Left, unsigned shift = 0);
void TestDoubleClick(HWND hwnd, int x, int y, TTestButton button = TTestButton::Left);
// Presses at `from`, moves in steps to `to`, releases there.
void TestDrag(HWND hwnd, POINT from, POINT to, int steps = 4);
// A drag that a modal loop begun by the press follows (sizing a window, a
// scroll thumb), beyond the window too: the press and a first move go in at
// once, and the moves to `to` and the release go in from the loop's message
// filter (`msgFilter`, an MSGF_ code) once the loop holds the mouse. With
// `escape`, Escape is pressed before the release. Pumps until idle; where
// no loop begins, the rest goes in afterwards, so nothing stays held.
void TestDragInLoop(HWND hwnd, POINT from, POINT to, int steps, int msgFilter, bool escape = false);
// Notches of 120; positive turns away from the user.
void TestWheel(HWND hwnd, int x, int y, int notches, bool horizontal = false);
void TestKeyDown(BYTE vk);
void TestKeyUp(BYTE vk);
// Down and up, with the shift keys held around it.
void TestPressKey(BYTE vk, unsigned shift = 0);
// Each character as the keys that type it on the US layout.
void TestTypeText(const String& text);

// Retrieves and dispatches (translating keys) until nothing is left, at most
// `limit` messages; answers how many it handled.
int TestPumpUntilIdle(int limit = 100000);

// A pixel of the window's client area as it stands on its surface (before
// anything drawn on the screen over it); CLR_INVALID outside.
COLORREF TestReadPixel(HWND hwnd, int x, int y);
// A pixel of the virtual screen as shown.
COLORREF TestReadScreenPixel(int x, int y);
// The window (its whole window rectangle) or, for a null window, the whole
// virtual screen, as a PNG file; false when it cannot be written.
bool TestSaveWindowPng(HWND hwnd, const String& path);

// What MessageBeep, PlaySound and Beep were asked to sound, oldest first.
struct TSoundRecord {
  String Sound;  // "MessageBeep", "Beep" or the sound's name
  DWORD Flags = 0;
};
std::vector<TSoundRecord> SoundLog();
void ClearSoundLog();
