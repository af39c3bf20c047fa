// The container popup's closing rules, through real input and messages.
#include <gtest/gtest.h>

#include <vector>

#include "MessageOf.h"
#include "containers/Container.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UtilityWindows.h"

using namespace containers;

namespace {

// Supplies a form with two buttons far apart. Counting the clicks on each shows whether a click
// that closes a popup also reaches the control under the mouse.
class TwkCustomPopupWindowTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(400, 300);
    Owner = Add<TButton>(Form);
    Owner->SetBounds(10, 10, 80, 24);
    Owner->OnClick = [this](TObject*) { ++OwnerClicks; };
    Other = Add<TButton>(Form);
    Other->SetBounds(200, 200, 80, 24);
    Other->OnClick = [this](TObject*) { ++OtherClicks; };
    Pump();
  }
  void TearDown() override {
    // Later popups go first because their owner may be a button inside an earlier one. All go
    // before the base tears down, since the outermost owners are controls on the form.
    for (auto it = Popups.rbegin(); it != Popups.rend(); ++it) FreeObject(*it);
    TControlFormTest::TearDown();
  }
  TwkCustomPopupWindow* NewPopup(TWinControl* owner, bool captureFocus = true) {
    auto* p = NewObject<TwkCustomPopupWindow>(owner);
    p->SetCaptureFocus(captureFocus);
    // Without modal mode Popup returns at once and the test can go on sending input. In modal mode
    // it would run its own message loop until the popup closes.
    p->SetModalMode(false);
    p->SetBounds(0, 0, 120, 80);
    p->OnClosed = [this, p](TObject*) { Closed.push_back(p); };
    // From here TearDown frees the popup, so a test must not free it.
    Popups.push_back(p);
    return p;
  }
  TwkCustomPopupWindow* Open(TWinControl* owner, bool captureFocus = true) {
    TwkCustomPopupWindow* p = NewPopup(owner, captureFocus);
    p->Popup(nullptr);
    Pump();
    return p;
  }
  TForm* Form = nullptr;
  TButton* Owner = nullptr;
  TButton* Other = nullptr;
  int OwnerClicks = 0, OtherClicks = 0;
  std::vector<TwkCustomPopupWindow*> Popups;
  // Filled in closing order, with a popup entered once for every OnClosed, so both order and
  // repetition can be checked.
  std::vector<TwkCustomPopupWindow*> Closed;
};

TEST_F(TwkCustomPopupWindowTest, OpensBelowItsOwnerAndCountsAsOpenUntilClosed) {
  TwkCustomPopupWindow* p = Open(Owner);
  ASSERT_TRUE(p->IsVisible());
  EXPECT_EQ(wkPopupVisibleController()->Count(), 1);
  // Popups are placed in screen coordinates, so the owner's bounds are needed in the same terms.
  const TRect owner = p->GetOwnerBoundsOnScreen();
  EXPECT_EQ(p->Top(), owner.Bottom);
  EXPECT_EQ(p->Left(), owner.Left);
  p->CloseUp();
  EXPECT_FALSE(p->IsVisible());
  EXPECT_FALSE(IsWindowVisible(p->Handle()));
  // Closing reports itself exactly once.
  EXPECT_EQ(Closed.size(), 1u);
}

TEST_F(TwkCustomPopupWindowTest, AClickOnTheOwnerClosesThePopupAndStillReachesTheOwner) {
  TwkCustomPopupWindow* p = Open(Owner);
  TestClick(Owner->Handle(), 20, 10);
  Pump();
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(OwnerClicks, 1);
}

TEST_F(TwkCustomPopupWindowTest, AClickOnAnotherControlClosesThePopupAndReachesThatControl) {
  TwkCustomPopupWindow* p = Open(Owner);
  TestClick(Other->Handle(), 20, 10);
  Pump();
  EXPECT_FALSE(p->IsVisible());
  EXPECT_EQ(OtherClicks, 1);
  EXPECT_EQ(OwnerClicks, 0);
}

TEST_F(TwkCustomPopupWindowTest, AClickInThePopupOrOneOpenedFromItKeepsBoth) {
  TwkCustomPopupWindow* first = Open(Owner);
  TButton* inner = Add<TButton>(first);
  inner->SetBounds(10, 10, 60, 20);
  Pump();
  // The inner button covers x 10 to 69 and y 10 to 29, so this click lands on the popup's own
  // surface.
  TestClick(first->Handle(), 100, 60);
  Pump();
  EXPECT_TRUE(first->IsVisible());
  // The owner is a control inside the first popup. That link makes a click in the second count as
  // belonging to the first, which would otherwise close as for a click elsewhere.
  TwkCustomPopupWindow* second = Open(inner);
  ASSERT_TRUE(second->IsVisible());
  TestClick(second->Handle(), 30, 30);
  Pump();
  EXPECT_TRUE(second->IsVisible());
  EXPECT_TRUE(first->IsVisible());
}

TEST_F(TwkCustomPopupWindowTest, DeactivatingTheApplicationClosesPopupsThatDoNotCaptureTheFocus) {
  TwkCustomPopupWindow* capturing = Open(Owner);
  // This one does not capture the focus, so the popup opened before it stays the active one.
  TwkCustomPopupWindow* tool = Open(Other, false);
  ASSERT_TRUE(tool->IsVisible());
  ASSERT_TRUE(capturing->Active());
  // Sent straight to the form, with FALSE for losing activation, so no other application has to
  // come to the front.
  SendMessage(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(tool->IsVisible());
  EXPECT_TRUE(capturing->IsVisible()) << "the active popup that holds the focus stays";
}

TEST_F(TwkCustomPopupWindowTest, HidingTheOwnersFormClosesPopupsFromTheTopmostDown) {
  TwkCustomPopupWindow* first = Open(Owner);
  TButton* inner = Add<TButton>(first);
  inner->SetBounds(10, 10, 60, 20);
  TwkCustomPopupWindow* second = Open(inner);
  ASSERT_EQ(wkPopupVisibleController()->Count(), 2);
  Form->Hide();
  Pump();
  // The popup opened last closes first; the other order would close an owner's window while a
  // popup still hangs on it.
  EXPECT_EQ(Closed, (std::vector<TwkCustomPopupWindow*>{second, first}));
}

TEST_F(TwkCustomPopupWindowTest, ANonModalPopupKeepsNavigationSysKeysAndDropsOthers) {
  TwkCustomPopupWindow* p = Open(Owner);
  TEdit* edit = Add<TEdit>(p);
  edit->SetBounds(5, 5, 100, 20);
  std::vector<Word> keys;
  edit->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
    // Alt itself also arrives as a key down with ssAlt set, so VK_MENU is left out to keep only
    // the keys pressed together with it.
    if (shift.Contains(ssAlt) && key != VK_MENU) keys.push_back(key);
  };
  Pump();
  edit->SetFocus();
  Pump();
  TestPressKey(VK_DOWN, TestAlt);
  TestPressKey('A', TestAlt);
  Pump();
  // Alt+Down reaches the edit, while Alt+A is swallowed before any key event.
  EXPECT_EQ(keys, (std::vector<Word>{VK_DOWN}));
  EXPECT_TRUE(p->IsSysKeyAccepted(VK_F4));
  EXPECT_FALSE(p->IsSysKeyAccepted(VK_RETURN));
}

TEST_F(TwkCustomPopupWindowTest, EscapeWhileThePopupHoldsTheCaptureOnlyReleasesIt) {
  TwkCustomPopupWindow* p = Open(Owner);
  SetCapture(p->Handle());
  ASSERT_TRUE(p->HasCapture());
  // The first thing Escape undoes is the capture, and that uses the key up: the popup must still
  // be open afterwards.
  TestPressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(p->HasCapture());
  EXPECT_TRUE(p->IsVisible());
}

TEST_F(TwkCustomPopupWindowTest, FreeingTheOwnerWhileOpenClosesThePopupAndEndsItsLoop) {
  TButton* doomed = Add<TButton>(Form);
  doomed->SetBounds(100, 10, 80, 24);
  Pump();
  TwkCustomPopupWindow* p = NewPopup(doomed);
  p->SetModalMode(true);
  // A plain message window carries the order to free the owner, as the test itself is stuck inside
  // Popup at that moment.
  HWND helper = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER) FreeObject(doomed);
  });
  // Posted, not sent: the owner is then freed from within the modal loop, after the showing code
  // has returned, and not in the middle of it.
  p->OnShowed = [helper](TObject*) { PostMessage(helper, WM_USER, 0, 0); };
  p->Popup(nullptr);  // returns once the loop ends
  DeallocateHWnd(helper);
  EXPECT_FALSE(p->IsVisible());
  // The popup must let go of its owner, which no longer exists.
  EXPECT_EQ(p->OwnerControl(), nullptr);
  // Every rule skips it now: a click anywhere reaches its control.
  TestClick(Other->Handle(), 20, 10);
  Pump();
  EXPECT_EQ(OtherClicks, 1);
}

TEST_F(TwkCustomPopupWindowTest, CloseForAnotherWindowLeavesAPopupWhoseOwnerHasNoForm) {
  // Created without an owner, so the test has to free it itself.
  TEdit* orphan = NewObject<TEdit>(static_cast<TComponent*>(nullptr));
  // Hangs the edit on a bare window handle instead of a parent control. It is visible on the form,
  // yet no parent form can be found for it.
  orphan->SetParentWindow(Form->Handle());
  orphan->SetBounds(10, 60, 100, 20);
  orphan->Show();
  Pump();
  ASSERT_EQ(GetParentForm(orphan), nullptr);
  ASSERT_TRUE(orphan->HandleAllocated());
  ASSERT_TRUE(IsWindowVisible(orphan->Handle()));
  TwkCustomPopupWindow* p = Open(orphan, false);
  ASSERT_TRUE(p->IsVisible());
  HWND another = AllocateHWnd([](TMessage&) {});
  // Closing an unrelated window makes the popups check whether their owner's form is the one
  // closing. An owner without a form must not be taken as a match.
  SendMessage(another, WM_CLOSE, 0, 0);
  DeallocateHWnd(another);
  Pump();
  EXPECT_TRUE(p->IsVisible());
  // Closed before its owner is freed, as the popup still refers to that control.
  p->CloseUp();
  FreeObject(orphan);
}

TEST_F(TwkCustomPopupWindowTest, RegisteringTwiceOrUnregisteringAClosedPopupIsAnAssertionFailure) {
  TwkCustomPopupWindow* p = Open(Owner);
  // Opening has already registered the popup, so this is the second time.
  const String twice = MessageOf<EAssertionFailed>([&] { wkPopupVisibleController()->Register(p); });
  EXPECT_NE(twice.find(u"Assertion failure"), String::npos);
  EXPECT_NE(twice.find(u"wkContainer"), String::npos);
  p->CloseUp();
  // CloseUp has already taken it off the list. MessageOf returns the marker text when nothing was
  // raised, so any other text means the assertion fired.
  EXPECT_NE(MessageOf<EAssertionFailed>([&] { wkPopupVisibleController()->UnRegister(p); }), u"<no exception>");
  EXPECT_NE(MessageOf<EAssertionFailed>([] { wkPopupVisibleController()->Register(nullptr); }), u"<no exception>");
}

}  // namespace
