// The control unit's services and routines: message control, the system
// settings cache, window and caption routines, cursors, drag detection,
// mouse-leave tracking, window-procedure chains and buffered painting.

#include <gtest/gtest.h>

#include <vector>

#include "kit/controls/Controls.h"
#include "kit/core/UxTheme.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/UtilityWindows.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinTestInput.h"

using namespace kit;

namespace {

// Forms on the headless display, freed at the end.
class TControlsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) FreeObject(*it);
    TestPumpUntilIdle();
  }
  TForm* NewForm(int w = 300, int h = 200) {
    TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, w, h);
    f->Show();
    FForms.push_back(f);
    TestPumpUntilIdle();
    return f;
  }
  template <class T>
  T* Add(TWinControl* parent, int l, int t, int w, int h) {
    T* c = NewObject<T>(parent);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
  }

 private:
  std::vector<TForm*> FForms;
};

// A window whose messages are noted: WM_USER and above.
class TNotedWindow {
 public:
  TNotedWindow() {
    FHandle = AllocateHWnd([this](TMessage& m) {
      if (m.Msg >= WM_USER) Seen.push_back(m.Msg);
      m.Result = m.Msg >= WM_USER ? 7 : DefWindowProc(FHandle, m.Msg, m.WParam, m.LParam);
    });
  }
  ~TNotedWindow() { DeallocateHWnd(FHandle); }
  HWND Handle() const { return FHandle; }
  std::vector<UINT> Seen;

 private:
  HWND FHandle;
};

// ---------------------------------------------------------------------------
// Messages controller

TEST(MessagesControllerTest, KillMessagesWithoutAMaximumTakesOnlyThatNumber) {
  TNotedWindow w;
  TqmMessagesController* c = qmGlobalMessagesController();
  PostMessage(w.Handle(), WM_USER + 1, 0, 0);
  PostMessage(w.Handle(), WM_USER + 2, 0, 0);
  PostMessage(w.Handle(), WM_USER + 1, 0, 0);
  EXPECT_TRUE(c->IsMessageInQueue(w.Handle(), WM_USER + 1));
  EXPECT_TRUE(c->KillMessages(w.Handle(), WM_USER + 1));
  EXPECT_FALSE(c->IsMessageInQueue(w.Handle(), WM_USER + 1));
  EXPECT_TRUE(c->IsMessageInQueue(w.Handle(), WM_USER + 2));
  EXPECT_FALSE(c->KillMessages(w.Handle(), WM_USER + 1));
  TestPumpUntilIdle();
  EXPECT_EQ(w.Seen, std::vector<UINT>{WM_USER + 2});
}

TEST(MessagesControllerTest, KillingOneAtATimeAndGivingAQuitBack) {
  TNotedWindow w;
  TqmMessagesController* c = qmGlobalMessagesController();
  PostMessage(w.Handle(), WM_USER + 1, 0, 0);
  PostMessage(w.Handle(), WM_USER + 2, 0, 0);
  EXPECT_TRUE(c->KillMessages(w.Handle(), WM_USER + 1, WM_USER + 2, false));
  EXPECT_FALSE(c->IsMessageInQueue(w.Handle(), WM_USER + 1));
  EXPECT_TRUE(c->IsMessageInQueue(w.Handle(), WM_USER + 2));

  PostQuitMessage(3);
  EXPECT_TRUE(c->KillMessages(nullptr, 0, WM_USER + 10));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
  TestPumpUntilIdle();
}

TEST(MessagesControllerTest, ALockCountsEachLocking) {
  TqmMessagesController* c = qmGlobalMessagesController();
  c->LockMessages({WM_USER + 5, WM_USER + 5});
  c->UnlockMessages({WM_USER + 5});
  EXPECT_TRUE(c->IsMessageLocked(WM_USER + 5));
  c->UnlockMessages({WM_USER + 5});
  EXPECT_FALSE(c->IsMessageLocked(WM_USER + 5));
}

TEST(MessagesControllerTest, ABlockSwallowsExactlyTheNextMessage) {
  TNotedWindow w;
  TqmMessagesController* c = qmGlobalMessagesController();
  c->BlockMessage(w.Handle());
  try {
    c->BlockMessage(w.Handle());
    ADD_FAILURE() << "a second block was taken";
  } catch (const EqmException& e) {
    EXPECT_EQ(e.Message(), u"qmLockMessage fails");
  }
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 1, 0, 0), 1);
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 2, 0, 0), 7);
  EXPECT_EQ(w.Seen, std::vector<UINT>{WM_USER + 2});

  UINT message = WM_USER + 3;
  c->BlockLockedMessage(w.Handle(), message);  // not locked: nothing blocked
  EXPECT_EQ(message, WM_USER + 3u);
  c->LockMessages({WM_USER + 3});
  c->BlockLockedMessage(w.Handle(), message);
  EXPECT_EQ(message, 0u);
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 4, 0, 0), 1);
  c->UnlockMessages({WM_USER + 3});
}

// ---------------------------------------------------------------------------
// System information

class TSettingListener : public TInterfacedObject, public virtual IqmSystemInfoListener {
  QM_CLASS(TSettingListener, TInterfacedObject)
  QM_INTERFACES(IqmSystemInfoListener)
 public:
  void SystemInfoChanged(Integer parameter) override { Codes.push_back(parameter); }
  std::vector<Integer> Codes;
};
QM_CLASS_IMPL(TSettingListener)


TEST(SystemInfoTest, OnlyANamedSettingReachesTheListeners) {
  TqmSystemInfo* info = qmGlobalSystemInfo();
  ASSERT_NE(info, nullptr);
  Ref<TSettingListener> listener(NewObject<TSettingListener>());
  info->AddListener(listener.Get());
  SendMessage(info->Handle(), WM_SETTINGCHANGE, 0, 0);
  EXPECT_TRUE(listener->Codes.empty());
  SendMessage(info->Handle(), WM_SETTINGCHANGE, 0x1025, 0);
  EXPECT_EQ(listener->Codes, std::vector<Integer>{0x1025});
  info->RemoveListener(listener.Get());
  SendMessage(info->Handle(), WM_SETTINGCHANGE, 0x1025, 0);
  EXPECT_EQ(listener->Codes.size(), 1u);
  EXPECT_GT(info->NonClientMetrics().iScrollWidth, 0);
  EXPECT_FALSE(info->IsRemoteSession());
}

// ---------------------------------------------------------------------------
// Routines

TEST(ControlsRoutinesTest, AcceleratorsAreStripped) {
  EXPECT_EQ(wkStripAccelChars(u"&File &&Edit&", true), u"File &Edit_");
  EXPECT_EQ(wkStripAccelChars(u"&File &&Edit&", false), u"File &Edit");
  EXPECT_EQ(wkStripAccelChars(u"&&&x", false), u"&x");
  EXPECT_EQ(wkStripAccelChars(u"", true), u"");
}

TEST(ControlsRoutinesTest, ShiftStatesBecomeMouseKeys) {
  EXPECT_EQ(wkShiftStateToMouseKeys(TShiftState{ssAlt, ssDouble}), 0u);
  EXPECT_EQ(wkShiftStateToMouseKeys(TShiftState{ssLeft, ssCtrl, ssMiddle}), MK_LBUTTON | MK_CONTROL | MK_MBUTTON);
  EXPECT_TRUE(wkIsShiftStateEmpty(TShiftState{}));
  EXPECT_FALSE(wkIsShiftStateEmpty(TShiftState{ssDouble}));
}

TEST(ControlsRoutinesTest, AnOversizedRectangleFitsAtTheWorkAreasTopLeft) {
  const TRect area = wkWorkAreaAtPoint(TPoint{10, 10});
  TRect r{area.Right - 10, area.Bottom - 10, area.Right + area.Width() + 50, area.Bottom + area.Height() + 50};
  wkFitRectToWorkArea(r, TPoint{10, 10});
  EXPECT_EQ(r.Left, area.Left);
  EXPECT_EQ(r.Top, area.Top);
  TRect inside{area.Left + 5, area.Top + 5, area.Left + 25, area.Top + 25};
  const TRect before = inside;
  wkFitRectToWorkArea(inside, TPoint{10, 10});
  EXPECT_EQ(inside, before);
}

TEST(ControlsRoutinesTest, TheFamilysCursorsAreLoaded) {
  for (TCursor c = 2100; c <= 2117; ++c) EXPECT_NE(Screen()->Cursors(c), Screen()->Cursors(crDefault)) << c;
  EXPECT_NE(Screen()->Cursors(wkSystemHandCursor), nullptr);
  EXPECT_NE(Screen()->Cursors(wkDragCopyCursor), Screen()->Cursors(wkHandCursor));
}

TEST(ControlsRoutinesTest, PathNamesFollowTheNamedOwners) {
  TOwned<TComponent> root(NewObject<TComponent>(nullptr));
  root->SetName(u"Root");
  TComponent* a = NewObject<TComponent>(root.get());
  a->SetName(u"A");
  TComponent* b = NewObject<TComponent>(a);
  b->SetName(u"B");
  EXPECT_EQ(wkComponentPathName(b), u"Root.A.B");
  EXPECT_EQ(wkFindOwnedComponentOfClass(root.get(), TComponent::StaticClass()), a);
  EXPECT_EQ(wkFindOwnedComponentOfClass(root.get(), TForm::StaticClass()), nullptr);
}

class TOwnPopup : public TComponent, public virtual IwkPopupMenu {
  QM_CLASS(TOwnPopup, TComponent)
  QM_INTERFACES(IwkPopupMenu)
 public:
  using TComponent::TComponent;
  bool IsShortCut(TMessage&) override { return false; }
  void Popup(Integer x, Integer y) override { At = TPoint{x, y}; }
  TPoint At{-1, -1};
};
QM_CLASS_IMPL(TOwnPopup)


TEST(ControlsRoutinesTest, APopupMenuOfTheFamilyShowsThroughItsInterface) {
  TOwned<TOwnPopup> own(NewObject<TOwnPopup>(nullptr));
  EXPECT_TRUE(wkShowPopupMenu(nullptr, own.get(), 12, 34));
  EXPECT_EQ(own->At, (TPoint{12, 34}));
  TOwned<TPopupMenu> manual(NewObject<TPopupMenu>(nullptr));
  manual->SetAutoPopup(false);
  EXPECT_FALSE(wkShowPopupMenu(nullptr, manual.get(), 0, 0));
  EXPECT_FALSE(wkShowPopupMenu(nullptr, nullptr, 0, 0));
  TOwned<TComponent> plain(NewObject<TComponent>(nullptr));
  EXPECT_FALSE(wkShowPopupMenu(nullptr, plain.get(), 0, 0));
}

TEST_F(TControlsTest, AWindowBecomesLayeredBelowFullAlphaOnly) {
  TForm* form = NewForm();
  HWND h = form->Handle();
  wkSetWindowAlpha(h, 128);
  EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(h, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(flags & LWA_ALPHA);
  wkSetWindowAlpha(h, 255);
  EXPECT_FALSE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(TControlsTest, TheWindowAtAPointSkipsHiddenChildren) {
  TForm* form = NewForm();
  TPanel* panel = Add<TPanel>(form, 10, 10, 100, 100);
  TPanel* inner = Add<TPanel>(panel, 10, 10, 50, 50);
  TestPumpUntilIdle();
  const TPoint p = form->ClientToScreen(TPoint{30, 30});
  EXPECT_EQ(wkWindowAtPoint(p), inner->Handle());
  inner->SetVisible(false);
  TestPumpUntilIdle();
  EXPECT_EQ(wkWindowAtPoint(p), panel->Handle());
  EXPECT_EQ(wkFindControlOfWindow(panel->Handle()), panel);
  EXPECT_TRUE(wkIsSameOrChildWindow(form->Handle(), panel->Handle()));
  EXPECT_TRUE(wkHasParentWindow(form->Handle(), inner->Handle()));
  EXPECT_FALSE(wkHasParentWindow(nullptr, inner->Handle()));
  EXPECT_EQ(wkSafeGetWindowRect(nullptr), wkNullRect);
  EXPECT_EQ(wkWindowBounds(panel->Handle()), (TRect{0, 0, 100, 100}));
  EXPECT_TRUE(wkCanHaveHandle(inner));
  form->SetEnabled(false);
  EXPECT_FALSE(wkIsWindowReallyEnabled(inner->Handle()));
  form->SetEnabled(true);
  EXPECT_TRUE(wkIsWindowReallyEnabled(inner->Handle()));
}

TEST_F(TControlsTest, DragDetectionAnswersCancelReleaseOrDrag) {
  TForm* form = NewForm();
  HWND h = form->Handle();
  const TPoint start = form->ClientToScreen(TPoint{50, 50});
  const int inside = MAKELPARAM(52, 51), outside = MAKELPARAM(50 + Mouse()->DragThreshold(), 50);
  struct Case {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    TwkDragDetect answer;
  } cases[] = {
      {WM_KEYDOWN, VK_ESCAPE, 0, ddCancel},
      {WM_LBUTTONUP, 0, inside, ddNone},
      {WM_MOUSEMOVE, MK_LBUTTON, outside, ddDrag},
  };
  for (const Case& c : cases) {
    // A move that stays inside the square goes on first.
    PostMessage(h, WM_MOUSEMOVE, MK_LBUTTON, inside);
    PostMessage(h, c.msg, c.wParam, c.lParam);
    EXPECT_EQ(wkDragDetect(h, start), c.answer) << c.msg;
    EXPECT_NE(GetCapture(), h);
  }
}

// ---------------------------------------------------------------------------
// Mouse-leave tracking

class TTrackingCaller : public TInterfacedObject, public virtual IwkMouseTrackingCaller {
  QM_CLASS(TTrackingCaller, TInterfacedObject)
  QM_INTERFACES(IwkMouseTrackingCaller)
 public:
  void MouseLeave() override { ++Left; }
  int Left = 0;
};
QM_CLASS_IMPL(TTrackingCaller)


// A panel that notes the CM_MOUSELEAVE it is sent.
class TLeavePanel : public TPanel {
  QM_CLASS(TLeavePanel, TPanel)
 public:
  using TPanel::TPanel;
  int Leaves = 0;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == CM_MOUSELEAVE) ++Leaves;
    inherited::WndProc(m);
  }
};
QM_CLASS_IMPL(TLeavePanel)


class TTrackingTest : public TControlsTest {
 protected:
  TTestClock Clock;
  void Tick() {
    Clock.Advance(10);
    TestPumpUntilIdle();
  }
};

TEST_F(TTrackingTest, TrackingTwiceKeepsTheFirstBounds) {
  TForm* form = NewForm();
  TLeavePanel* panel = Add<TLeavePanel>(form, 0, 0, 200, 100);
  TestPumpUntilIdle();
  Ref<TTrackingCaller> caller(NewObject<TTrackingCaller>());
  TestMouseMove(panel->Handle(), 20, 20);
  wkBeginMouseTracking(panel, TRect{0, 0, 50, 50}, caller.Get());
  wkBeginMouseTracking(panel, TRect{100, 0, 150, 50}, caller.Get());  // ignored
  EXPECT_TRUE(wkIsMouseTracking(caller.Get()));
  Tick();
  EXPECT_EQ(caller->Left, 0);
  EXPECT_TRUE(wkIsMouseTracking(caller.Get()));
  wkEndMouseTracking(caller.Get());
  EXPECT_FALSE(wkIsMouseTracking(caller.Get()));
}

TEST_F(TTrackingTest, LeavingTheBoundsInsideTheClientAreaTellsOnlyTheCaller) {
  TForm* form = NewForm();
  TLeavePanel* panel = Add<TLeavePanel>(form, 0, 0, 200, 100);
  TestPumpUntilIdle();
  Ref<TTrackingCaller> caller(NewObject<TTrackingCaller>());
  TestMouseMove(panel->Handle(), 20, 20);
  wkBeginMouseTracking(panel, TRect{0, 0, 50, 50}, caller.Get());
  const int leavesBefore = panel->Leaves;
  TestMouseMove(panel->Handle(), 120, 20);
  Tick();
  EXPECT_EQ(caller->Left, 1);
  EXPECT_EQ(panel->Leaves, leavesBefore);
  EXPECT_FALSE(wkIsMouseTracking(caller.Get()));

  wkBeginMouseTracking(panel, TRect{0, 0, 50, 50}, caller.Get());
  TestMouseMove(form->Handle(), 250, 150);
  Tick();
  EXPECT_EQ(caller->Left, 2);
  EXPECT_GT(panel->Leaves, leavesBefore);
}

TEST_F(TTrackingTest, ADisabledControlEndsTheTrackingAtTheNextTick) {
  TForm* form = NewForm();
  TLeavePanel* panel = Add<TLeavePanel>(form, 0, 0, 200, 100);
  TestPumpUntilIdle();
  Ref<TTrackingCaller> caller(NewObject<TTrackingCaller>());
  TestMouseMove(panel->Handle(), 20, 20);
  wkBeginMouseTracking(panel, TRect{0, 0, 50, 50}, caller.Get());
  panel->SetEnabled(false);
  const int leavesBefore = panel->Leaves;
  Tick();
  EXPECT_EQ(caller->Left, 1);
  EXPECT_GT(panel->Leaves, leavesBefore);
  EXPECT_FALSE(wkIsMouseTracking(caller.Get()));
}

TEST(ControlsUnitTest, TheUnitEndRefusesWhileATrackingRuns) {
  Ref<TTrackingCaller> caller(NewObject<TTrackingCaller>());
  wkBeginMouseTracking(nullptr, TRect{0, 0, 10, 10}, caller.Get());
  try {
    FinalizeControlsUnit();
    ADD_FAILURE() << "the unit ended with a tracking running";
  } catch (const EqmException& e) {
    EXPECT_EQ(e.Message(), u"MouseTrackingTimerList.Count <> 0");
  }
  // While the unit ends nothing new starts.
  EXPECT_FALSE(wkIsMouseTracking(caller.Get()));
  EXPECT_EQ(wkGlobalWindowProcController(), nullptr);
  wkEndMouseTracking(caller.Get());
  InitializeControlsUnit();
  EXPECT_NE(wkGlobalWindowProcController(), nullptr);
}

// ---------------------------------------------------------------------------
// Window-procedure chains

TEST_F(TControlsTest, TheNewestHookSeesAMessageFirstAndHooksLeaveInAnyOrder) {
  TForm* form = NewForm();
  TLeavePanel* panel = Add<TLeavePanel>(form, 0, 0, 100, 100);
  TestPumpUntilIdle();
  TwkWindowProcController* c = wkGlobalWindowProcController();
  std::vector<std::string> log;
  TwkWindowProcLinkedObject* a = nullptr;
  TwkWindowProcLinkedObject* b = nullptr;
  a = c->Add(panel, [&](TMessage& m) {
    if (m.Msg == CM_MOUSELEAVE) log.push_back("A");
    a->DefaultProc(m);
  });
  b = c->Add(panel, [&](TMessage& m) {
    if (m.Msg == CM_MOUSELEAVE) log.push_back("B");
    b->DefaultProc(m);
  });
  EXPECT_EQ(c->ChainCount(), 1);
  const int before = panel->Leaves;
  panel->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(panel->Leaves, before + 1);

  c->Remove(a);
  EXPECT_EQ(a, nullptr);
  panel->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(log.back(), "B");
  EXPECT_EQ(panel->Leaves, before + 2);
  c->Remove(b);
  EXPECT_EQ(c->ChainCount(), 0);
  log.clear();
  panel->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(panel->Leaves, before + 3);
  TwkWindowProcLinkedObject* none = nullptr;
  c->Remove(none);
  EXPECT_EQ(c->Add(static_cast<TControl*>(nullptr), [](TMessage&) {}), nullptr);
}

TEST(WindowProcChainTest, ABareWindowGetsItsOwnProcedureBack) {
  TNotedWindow w;
  TwkWindowProcController* c = wkGlobalWindowProcController();
  std::vector<UINT> hooked;
  TwkWindowProcLinkedObject* link = nullptr;
  link = c->Add(w.Handle(), [&](TMessage& m) {
    if (m.Msg >= WM_USER) hooked.push_back(m.Msg);
    if (m.Msg == WM_USER + 1) {
      m.Result = 99;  // kept from the window
      return;
    }
    link->DefaultProc(m);
  });
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 1, 0, 0), 99);
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 2, 0, 0), 7);
  EXPECT_EQ(w.Seen, std::vector<UINT>{WM_USER + 2});
  c->Remove(link);
  EXPECT_EQ(SendMessage(w.Handle(), WM_USER + 1, 0, 0), 7);
  EXPECT_EQ(hooked, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

// ---------------------------------------------------------------------------
// Buffered painting

class TRedControl : public TCustomControl {
  QM_CLASS(TRedControl, TCustomControl)
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
};
QM_CLASS_IMPL(TRedControl)


TEST_F(TControlsTest, BufferedPaintingWithoutTheLibraryPaintsIntoTheWindowsDC) {
  TForm* form = NewForm();
  TRedControl* control = Add<TRedControl>(form, 0, 0, 40, 30);
  TestPumpUntilIdle();
  HDC dc = GetDC(control->Handle());
  SelectClipRgn(dc, nullptr);
  const RECT all{0, 0, 40, 30};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  ReleaseDC(control->Handle(), dc);
  EXPECT_EQ(TestReadPixel(control->Handle(), 10, 10), RGB(255, 255, 255));
  wkBufferedPaintClientArea(control->Handle());
  EXPECT_EQ(TestReadPixel(control->Handle(), 10, 10), RGB(255, 0, 0));
  EXPECT_EQ(TestReadPixel(control->Handle(), 39, 29), RGB(255, 0, 0));
}

// A stand-in paint buffer: a memory DC over a bitmap of the target's
// rectangle, copied to the target when the painting ends.
struct TFakeBuffer {
  HDC Target = nullptr;
  RECT Rect{};
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  std::vector<BYTE> Alphas;
};
TFakeBuffer gBuffer;

HANDLE FakeBeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT, void*, HDC* dc) {
  gBuffer.Target = target;
  gBuffer.Rect = *rect;
  gBuffer.DC = CreateCompatibleDC(target);
  gBuffer.Bitmap = CreateCompatibleBitmap(target, rect->right - rect->left, rect->bottom - rect->top);
  gBuffer.Old = SelectObject(gBuffer.DC, gBuffer.Bitmap);
  *dc = gBuffer.DC;
  return &gBuffer;
}
HRESULT FakeEndBufferedPaint(HANDLE, BOOL update) {
  const RECT& r = gBuffer.Rect;
  if (update) BitBlt(gBuffer.Target, r.left, r.top, r.right - r.left, r.bottom - r.top, gBuffer.DC, 0, 0, SRCCOPY);
  SelectObject(gBuffer.DC, gBuffer.Old);
  DeleteObject(gBuffer.Bitmap);
  DeleteDC(gBuffer.DC);
  return 0;
}
HRESULT FakeBufferedPaintSetAlpha(HANDLE, const RECT*, BYTE alpha) {
  gBuffer.Alphas.push_back(alpha);
  return 0;
}

TEST_F(TControlsTest, BufferedPaintingPaintsThroughTheBufferAndMakesItOpaque) {
  RegisterModuleEntries(u"uxtheme.dll", {{"BeginBufferedPaint", ModuleProc(&FakeBeginBufferedPaint)},
                                         {"EndBufferedPaint", ModuleProc(&FakeEndBufferedPaint)},
                                         {"BufferedPaintSetAlpha", ModuleProc(&FakeBufferedPaintSetAlpha)}});
  FinalizeUxThemeUnit();
  InitializeUxThemeUnit();
  TScopeExit restore([] {
    UnregisterModule(u"uxtheme.dll");
    FinalizeUxThemeUnit();
    InitializeUxThemeUnit();
  });
  gBuffer = TFakeBuffer{};
  TForm* form = NewForm();
  TRedControl* control = Add<TRedControl>(form, 0, 0, 40, 30);
  TestPumpUntilIdle();
  wkBufferedPaintClientArea(control->Handle());
  EXPECT_EQ(gBuffer.Alphas, std::vector<BYTE>{255});
  EXPECT_EQ(TestReadPixel(control->Handle(), 20, 15), RGB(255, 0, 0));
  wkBufferedPaintClientArea(control->Handle(), true);
  EXPECT_EQ(gBuffer.Alphas.size(), 1u);
  HDC dc = GetDC(control->Handle());
  wkBufferedPaint(control->Handle(), dc, TRect{5, 5, 5, 20});  // empty: nothing starts
  ReleaseDC(control->Handle(), dc);
  EXPECT_EQ(gBuffer.Alphas.size(), 1u);
}

}  // namespace
