// The shared thread hooks, driven through real input on the GUI thread.
#include "containers/Hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"
#include "MessageOf.h"
#include "containers/internal/Hooks.h"
#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"

using namespace containers;

namespace {

std::vector<int> gCalls;
LRESULT gSeen = 0;
LRESULT gWrite = 0;
bool gRawCalled = false;

bool IsLeftDown(Integer code, WPARAM wParam) { return code == HC_ACTION && wParam == WM_LBUTTONDOWN; }

void First(Integer code, WPARAM wParam, LPARAM, LRESULT& result) {
  if (!IsLeftDown(code, wParam)) return;
  gCalls.push_back(1);
  gSeen = result;
}
void Second(Integer code, WPARAM wParam, LPARAM, LRESULT& result) {
  if (!IsLeftDown(code, wParam)) return;
  gCalls.push_back(2);
  result = gWrite;
}
void Late(Integer code, WPARAM wParam, LPARAM, LRESULT&) {
  if (IsLeftDown(code, wParam)) gCalls.push_back(3);
}
// Subscribes Late to the hook it is called from.
void Adding(Integer code, WPARAM wParam, LPARAM, LRESULT&) {
  if (!IsLeftDown(code, wParam)) return;
  gCalls.push_back(4);
  if (!qmHookController()->SystemHook(htMouse)->Contains(&Late)) AddSystemHookProc(htMouse, &Late);
}
// Removes the two subscribed before it while the call runs.
void Removing(Integer code, WPARAM wParam, LPARAM, LRESULT&) {
  if (!IsLeftDown(code, wParam)) return;
  gCalls.push_back(5);
  RemoveSystemHookProc(&First);
  RemoveSystemHookProc(&Second);
}
void Raising(Integer code, WPARAM wParam, LPARAM, LRESULT&) {
  if (IsLeftDown(code, wParam)) throw Exception(u"subscriber failed");
}
void KeyWatcher(Integer code, WPARAM, LPARAM, LRESULT&) {
  if (code == HC_ACTION) gCalls.push_back(6);
}
LRESULT RawKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) gRawCalled = true;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

class TqmSystemHookTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    gCalls.clear();
    gSeen = gWrite = 0;
    gRawCalled = false;
    Form = NewForm();
    Button = Add<TButton>(Form);
    Button->SetBounds(10, 10, 80, 30);
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Pump();
  }
  void TearDown() override {
    for (TqmHookProc p : {&First, &Second, &Late, &Adding, &Removing, &Raising, &KeyWatcher}) RemoveSystemHookProc(p);
    TControlFormTest::TearDown();
  }
  // Each click lands away from the one before, so none turns into a double click.
  void ClickButton() {
    TestClick(Button->Handle(), 10 + 30 * (ClickCount++ % 2), 15);
    Pump();
  }
  TqmSystemHook* Hook(TqmHookType t) { return qmHookController()->SystemHook(t); }
  TForm* Form = nullptr;
  TButton* Button = nullptr;
  int Clicks = 0;
  int ClickCount = 0;
};

TEST_F(TqmSystemHookTest, StartUpInstallsExactlyTheThreePopupHooks) {
  const bool expected[kHookTypeCount] = {false, true, true, true, false};
  for (int t = 0; t < kHookTypeCount; ++t) {
    TqmSystemHook* h = Hook(static_cast<TqmHookType>(t));
    EXPECT_EQ(h->Handle() != nullptr, expected[t]) << t;
    EXPECT_EQ(h->Count(), expected[t] ? 1 : 0) << t;
  }
}

TEST_F(TqmSystemHookTest, SubscribersRunLastFirstSharingTheResultAndANonZeroOneDiscardsTheClick) {
  AddSystemHookProc(htMouse, &First);
  AddSystemHookProc(htMouse, &Second);
  ClickButton();
  EXPECT_EQ(gCalls, (std::vector<int>{2, 1}));
  EXPECT_EQ(gSeen, 0);
  EXPECT_EQ(Clicks, 1);

  gCalls.clear();
  gWrite = 1;
  ClickButton();
  EXPECT_EQ(gCalls, (std::vector<int>{2, 1}));
  EXPECT_EQ(gSeen, 1);
  EXPECT_EQ(Clicks, 1) << "the press was discarded, so no click";
}

TEST_F(TqmSystemHookTest, ARawHookInstalledBeforeStillGetsTheCall) {
  HHOOK raw = SetWindowsHookEx(WH_KEYBOARD, &RawKeyboardHook, nullptr, 0);
  ASSERT_NE(raw, nullptr);
  TScopeExit unhook([&] { UnhookWindowsHookEx(raw); });
  AddSystemHookProc(htKeyboard, &KeyWatcher);
  Button->SetFocus();
  TestPressKey('A');
  Pump();
  EXPECT_FALSE(gCalls.empty());
  EXPECT_TRUE(gRawCalled);
}

TEST_F(TqmSystemHookTest, ChangesDuringADispatchApplyFromTheNextCall) {
  AddSystemHookProc(htMouse, &First);
  AddSystemHookProc(htMouse, &Second);
  AddSystemHookProc(htMouse, &Adding);
  AddSystemHookProc(htMouse, &Removing);
  ClickButton();
  // Removing ran first and took First and Second out before their turn;
  // Late, added by Adding, waits for the next call.
  EXPECT_EQ(gCalls, (std::vector<int>{5, 4}));
  gCalls.clear();
  ClickButton();
  EXPECT_EQ(gCalls, (std::vector<int>{3, 5, 4}));
}

TEST_F(TqmSystemHookTest, ASubscriberThatRaisesGoesToTheApplicationAndTheOthersStillRun) {
  std::vector<String> reported;
  TExceptionEvent old = Application()->OnException;
  Application()->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
  TScopeExit restore([&] { Application()->OnException = old; });
  AddSystemHookProc(htMouse, &First);
  AddSystemHookProc(htMouse, &Raising);
  ClickButton();
  EXPECT_EQ(reported, (std::vector<String>{u"subscriber failed"}));
  EXPECT_EQ(gCalls, (std::vector<int>{1}));
  EXPECT_EQ(Clicks, 1);
}

TEST_F(TqmSystemHookTest, SubscribingTwiceIsRefusedAndChangesNothing) {
  AddSystemHookProc(htMouse, &First);
  const int count = Hook(htMouse)->Count();
  const String message = MessageOf<EAssertionFailed>([] { AddSystemHookProc(htMouse, &First); });
  EXPECT_EQ(message.substr(0, 17), u"Assertion failure");
  EXPECT_NE(message.find(u"qmHooks"), String::npos);
  EXPECT_EQ(Hook(htMouse)->Count(), count);
}

TEST_F(TqmSystemHookTest, RemovingTheLastSubscriberUnhooksOnlyItsType) {
  AddSystemHookProc(htKeyboard, &First);
  AddSystemHookProc(htCBT, &First);
  AddSystemHookProc(htMouse, &Second);
  const int mice = Hook(htMouse)->Count();
  const HHOOK mouse = Hook(htMouse)->Handle();
  ASSERT_NE(Hook(htKeyboard)->Handle(), nullptr);
  Hook(htKeyboard)->RemoveProc(&First);
  EXPECT_EQ(Hook(htKeyboard)->Handle(), nullptr);
  EXPECT_NE(Hook(htCBT)->Handle(), nullptr);
  RemoveSystemHookProc(&First);
  EXPECT_EQ(Hook(htCBT)->Handle(), nullptr);
  EXPECT_EQ(Hook(htMouse)->Handle(), mouse);
  RemoveSystemHookProc(&Late);  // never subscribed: nothing changes
  EXPECT_EQ(Hook(htMouse)->Count(), mice);
}

HHOOK FailingInstaller(int, HOOKPROC, HINSTANCE, DWORD) { return nullptr; }

TEST_F(TqmSystemHookTest, AHookThatCannotBeInstalledRaisesAndSubscribesNothing) {
  containers_detail::THookInstaller old = containers_detail::HookInstaller();
  containers_detail::HookInstaller() = &FailingInstaller;
  TScopeExit restore([&] { containers_detail::HookInstaller() = old; });
  EXPECT_EQ(MessageOf<kit::EqmException>([] { AddSystemHookProc(htKeyboard, &First); }),
            u"Cannot install the thread hook htKeyboard (WH_KEYBOARD)");
  EXPECT_EQ(Hook(htKeyboard)->Count(), 0);
  EXPECT_EQ(Hook(htKeyboard)->Handle(), nullptr);
  containers_detail::HookInstaller() = old;
  AddSystemHookProc(htKeyboard, &First);  // the failure left nothing behind
  EXPECT_NE(Hook(htKeyboard)->Handle(), nullptr);
}

TEST(TqmHookControllerTest, AFreshControllerShutsDownWithoutRaising) {
  TqmHookController* c = NewObject<TqmHookController>();
  c->SetHook(htKeyboard, &First);
  c->ReleaseHook(&First);
  EXPECT_NO_THROW(FreeObject(c));
}

}  // namespace
