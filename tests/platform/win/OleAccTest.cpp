// Accessibility entry points: WM_GETOBJECT reaches the window, no object
// crosses through an LRESULT, and events are recorded.

#include <gtest/gtest.h>

#include "platform/win/OleAcc.h"
#include "tests/platform/win/WindowTestSupport.h"

namespace {
class OleAccTest : public TWindowTest {};
}  // namespace

TEST_F(OleAccTest, WindowIsAskedButNoObjectCrossesAnLresult) {
  HWND w = Top();
  LPARAM asked = 0;
  Handler = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (h == w && m == WM_GETOBJECT) {
      asked = l;
      return LresultFromObject(IAccessible::IID, 0, nullptr);
    }
    return std::nullopt;
  };
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), IAccessible::IID, &obj), E_FAIL);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(static_cast<LONG>(asked), OBJID_CLIENT);
  EXPECT_EQ(AccessibleObjectFromWindow(nullptr, 0, IAccessible::IID, &obj), E_INVALIDARG);
}

TEST_F(OleAccTest, EventsAreRecordedInOrder) {
  ClearWinEventLog();
  HWND w = Top();
  NotifyWinEvent(EVENT_OBJECT_FOCUS, w, OBJID_CLIENT, 3);
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w, OBJID_CLIENT, CHILDID_SELF);
  auto log = WinEventLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Event, EVENT_OBJECT_FOCUS);
  EXPECT_EQ(log[0].ChildId, 3);
  EXPECT_EQ(log[1].Event, EVENT_OBJECT_NAMECHANGE);
  EXPECT_EQ(log[1].Window, w);
}

// Controls report events for as long as the program runs and nobody reads
// them outside tests: the log keeps only the latest, or it would grow
// without end.
TEST_F(OleAccTest, TheEventLogKeepsOnlyTheLatestEvents) {
  ClearWinEventLog();
  HWND w = Top();
  const LONG reported = static_cast<LONG>(WinEventLogCapacity) + 10;
  for (LONG i = 0; i < reported; ++i) NotifyWinEvent(EVENT_OBJECT_FOCUS, w, OBJID_CLIENT, i);
  auto log = WinEventLog();
  ASSERT_EQ(log.size(), WinEventLogCapacity);
  EXPECT_EQ(log.front().ChildId, 10);
  EXPECT_EQ(log.back().ChildId, reported - 1);
}
