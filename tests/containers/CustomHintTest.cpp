// Hint windows, hint style controllers, plain hint view infos and the
// global hint controller.
#include "containers/CustomHint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/GdiText.h"

using namespace containers;
using namespace kit;

namespace {

// A style whose window is the plain custom hint window.
class TTestHintStyle : public TwkCustomHintStyle {
  QM_CLASS_INLINE(TTestHintStyle, TwkCustomHintStyle)
 public:
  using TwkCustomHintStyle::TwkCustomHintStyle;
  TClass GetHintWindowClass() override { return TwkCustomHintWindow::StaticClass(); }
};

// Takes the registered hint styles out for a test and puts them back.
class TRegistryScope {
 public:
  explicit TRegistryScope(TClass only = nullptr) {
    TwkRegisteredClasses* r = GetRegisteredHintStyles();
    for (int i = 0; i < r->Count(); ++i) FSaved.push_back({r->GetItem(i), r->GetDescription(i)});
    r->Clear();
    if (only) r->Register(only, u"Test");
  }
  ~TRegistryScope() {
    TwkRegisteredClasses* r = GetRegisteredHintStyles();
    r->Clear();
    for (auto& [cls, text] : FSaved) r->Register(cls, text);
  }

 private:
  std::vector<std::pair<TClass, String>> FSaved;
};

class TwkBaseHintWindowTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Window.reset(NewObject<TwkCustomHintWindow>(nullptr));
  }
  void TearDown() override {
    Window.reset();
    TControlFormTest::TearDown();
  }
  void Activate(const String& text) {
    if (Window->HandleAllocated()) ShowWindow(Window->Handle(), SW_HIDE);
    Window->ActivateHint(TRect{100, 100, 200, 120}, text);
  }
  TTestClock Clock;
  TOwned<TwkCustomHintWindow> Window;
};

TEST_F(TwkBaseHintWindowTest, OnlyAHintAfterAPauseAndShorterThanAHundredCharactersIsAnimated) {
  Activate(u"First");
  EXPECT_TRUE(Window->HasAnimation());
  EXPECT_TRUE(IsWindowVisible(Window->Handle()));
  Clock.Advance(100);
  Activate(u"Second");
  EXPECT_FALSE(Window->HasAnimation()) << "within 250 ms of the first";
  Clock.Advance(300);
  Activate(String(100, u'x'));
  EXPECT_FALSE(Window->HasAnimation()) << "100 characters";
  Clock.Advance(300);
  Activate(String(99, u'x'));
  EXPECT_TRUE(Window->HasAnimation());
  Clock.Advance(300);
  Window->SetAnimationStyle(wkhaNone);
  Activate(u"Plain");
  EXPECT_FALSE(Window->HasAnimation());
}

TEST_F(TwkBaseHintWindowTest, BoundsOverTheWorkAreasRightEdgeEndAtIt) {
  const TRect area = wkWorkAreaAtPoint(TPoint{10, 10});
  Window->SetBounds(area.Right - 30, area.Top + 10, 100, 20);
  EXPECT_EQ(Window->Left() + Window->Width(), area.Right);
  EXPECT_EQ(Window->Top(), area.Top + 10);
  Window->SetBounds(area.Left - 50, area.Bottom - 5, 100, 20);
  EXPECT_EQ(Window->Left(), area.Left);
  EXPECT_EQ(Window->Top() + Window->Height(), area.Bottom);
}

TEST(TqmHintViewInfoHelperTest, APlainHintIsSixLargerThanItsTextWithTheTextInsetAndEmptyTextIsEmpty) {
  TOwned<TwkBitmap> bmp(TwkBitmap::CreateSize(200, 50));
  TqmHintViewInfoHelper helper(u"Open", u" (Ctrl+O)", TPoint{});
  EXPECT_EQ(helper.Text(), u"Open (Ctrl+O)");
  helper.Calculate(bmp->Canvas());
  RECT r{0, 0, 1000, 0};
  DrawText(bmp->Canvas()->Handle(), helper.Text().c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const TRect b = helper.BoundsRect();
  EXPECT_EQ(b, (TRect{0, 0, r.right + 6, r.bottom + 6}));
  EXPECT_EQ(helper.GetTextRect(), (TRect{3, 3, b.Right - 1, b.Bottom - 1}));

  TqmHintViewInfoHelper empty(u"", u" (Ctrl+O)", TPoint{});
  EXPECT_EQ(empty.Text(), u"");
  empty.Calculate(bmp->Canvas());
  EXPECT_EQ(empty.BoundsRect(), TRect{});
}

class TwkCustomHintStyleControllerTest : public TControlFormTest {};

TEST_F(TwkCustomHintStyleControllerTest, WithoutARegisteredStyleAControllerHasNoWindowAndRaisesNothing) {
  TRegistryScope none;
  const TClass before = Application()->HintWindowClass();
  TwkCustomHintStyleController* c = nullptr;
  ASSERT_NO_THROW(c = NewObject<TwkCustomHintStyleController>(nullptr));
  EXPECT_EQ(c->HintStyle(), nullptr);
  EXPECT_EQ(c->HintWindow(), nullptr);
  EXPECT_EQ(c->GetHintWindowClass(), before);
  EXPECT_EQ(Application()->HintShortPause(), 50);
  EXPECT_EQ(Application()->HintPause(), 500);
  EXPECT_EQ(Application()->HintHidePause(), 2500);
  EXPECT_NO_THROW(FreeObject(c));
  EXPECT_EQ(Application()->HintWindowClass(), before);
}

TEST_F(TwkCustomHintStyleControllerTest, TheControllersTakeOverTheApplicationsHintsUntilTheLastGoes) {
  TRegistryScope only(TTestHintStyle::StaticClass());
  const TClass before = Application()->HintWindowClass();
  int saved = 0;
  Application()->OnShowHint = [&](String&, bool&, THintInfo&) { ++saved; };
  TScopeExit restore([] { Application()->OnShowHint = nullptr; });

  TwkCustomHintStyleController* a = NewObject<TwkCustomHintStyleController>(nullptr);
  ASSERT_NE(a->HintStyle(), nullptr);
  EXPECT_TRUE(Is<TTestHintStyle>(a->HintStyle()));
  ASSERT_NE(a->HintWindow(), nullptr);
  EXPECT_EQ(Application()->HintWindowClass(), TwkCustomHintWindow::StaticClass());
  TwkCustomHintStyleController* b = NewObject<TwkCustomHintStyleController>(nullptr);
  EXPECT_EQ(wkHintController()->ControllerCount(), 2);

  // The installed handler still calls the one it replaced.
  String text = u"hint";
  bool canShow = true;
  THintInfo info;
  Application()->OnShowHint(text, canShow, info);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(info.HintWindowClass, TwkCustomHintWindow::StaticClass());

  FreeObject(a);
  EXPECT_EQ(Application()->HintWindowClass(), TwkCustomHintWindow::StaticClass());
  FreeObject(b);
  EXPECT_EQ(Application()->HintWindowClass(), before);
  saved = 0;
  Application()->OnShowHint(text, canShow, info);
  EXPECT_EQ(saved, 1) << "the saved handler is back";
}

TEST_F(TwkCustomHintStyleControllerTest, AShowHintHandlerThatEmptiesTheTextOrAFreedControlLeavesNoHintedControl) {
  TRegistryScope only(TTestHintStyle::StaticClass());
  TOwned<TwkCustomHintStyleController> c(NewObject<TwkCustomHintStyleController>(nullptr));
  TForm* form = NewForm();
  TButton* button = Add<TButton>(form);
  SetCursorPos(5000, 5000);  // over no window, so nothing stands in
  auto show = [&](const String& hint) {
    String text = hint;
    bool canShow = true;
    THintInfo info;
    info.HintControl = button;
    Application()->OnShowHint(text, canShow, info);
  };
  show(u"kept");
  EXPECT_EQ(GetHintedControl(), button);
  c->OnShowHint = [](TObject*, String& text, bool&, THintInfo&) { text.clear(); };
  show(u"emptied");
  EXPECT_EQ(GetHintedControl(), nullptr);
  c->OnShowHint = nullptr;
  show(u"kept again");
  ASSERT_EQ(GetHintedControl(), button);
  FreeObject(button);
  EXPECT_EQ(GetHintedControl(), nullptr);
}

}  // namespace

namespace {

// A helper for one control, as a control that feeds it would be.
class TTestHintHelper : public TwkCustomHintHelper {
  QM_CLASS_INLINE(TTestHintHelper, TwkCustomHintHelper)
 public:
  explicit TTestHintHelper(TWinControl* control) : FControl(control) {}

 protected:
  TWinControl* GetHintOwnerControl() override { return FControl; }

 private:
  TWinControl* FControl;  // borrowed
};

// An element of the control that keeps its hint for the hide pause.
class TTestElement : public TNoRefCountObject, public virtual IwkHintableObject {
  QM_CLASS_INLINE(TTestElement, TNoRefCountObject)
  QM_INTERFACES(IwkHintableObject)
 public:
  bool HasHintPoint(const TPoint& P) override { return TRect{0, 0, 100, 40}.Contains(P); }
  bool IsHintAtMousePos() override { return false; }
  bool UseHintHidePause() override { return true; }
};

class TwkCustomHintHelperTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm();
    Panel = Add<TPanel>(Form);
    Panel->SetBounds(10, 10, 200, 100);
    Pump();
    TestMouseMove(Panel->Handle(), 20, 20);
    Pump();
    Helper = std::make_unique<TTestHintHelper>(Panel);
  }
  void TearDown() override {
    Helper.reset();
    TControlFormTest::TearDown();
  }
  bool Shown() {
    THintWindow* w = Helper->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  void Show(TObject* element, const String& text) {
    Helper->ShowHint(TRect{0, 0, 100, 40}, TRect{5, 5, 60, 20}, text, false, element);
  }
  void Advance(Cardinal ms) {
    for (Cardinal t = 0; t < ms; t += 50) {
      Clock.Advance(50);
      Pump();
    }
  }
  TTestClock Clock;
  TForm* Form = nullptr;
  TPanel* Panel = nullptr;
  std::unique_ptr<TTestHintHelper> Helper;
  TTestElement Element, Other;
};

TEST_F(TwkCustomHintHelperTest, AHintShowsBelowTheTextAndHidesAfterTheHidePause) {
  Show(&Element, u"Cut caption");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Helper->HintableObject(), &Element);
  const TPoint text = Panel->ClientToScreen(TPoint{5, 5});
  RECT w;
  GetWindowRect(Helper->HintWindow()->Handle(), &w);
  EXPECT_LE(std::abs(w.left - text.X), 3);
  Advance(2400);
  EXPECT_TRUE(Shown());
  Advance(200);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Helper->HintableObject(), nullptr);
  Show(&Element, u"Cut caption");
  EXPECT_FALSE(Shown()) << "the same element and text shows nothing new";
  Show(&Other, u"Another");
  EXPECT_TRUE(Shown());
}

TEST_F(TwkCustomHintHelperTest, APressHidesTheHintAtOnceAndAHeldButtonWithinTheCheckPause) {
  Show(&Element, u"Caption");
  ASSERT_TRUE(Shown());
  Helper->MouseDown();
  EXPECT_FALSE(Shown());
  Helper->ResetLastHintElement();
  Show(&Element, u"Caption");
  ASSERT_TRUE(Shown());
  TestMouseDown(Panel->Handle(), 20, 20);
  Advance(100);
  EXPECT_FALSE(Shown());
  TestMouseUp(Panel->Handle(), 20, 20);
  Pump();
}

TEST_F(TwkCustomHintHelperTest, FreeingTheHelperOrItsControlWhileTheHintShowsLeavesNothingToFire) {
  Show(&Element, u"Caption");
  ASSERT_TRUE(Shown());
  Helper.reset();
  Advance(3000);
  Helper = std::make_unique<TTestHintHelper>(Panel);
  Show(&Element, u"Caption");
  ASSERT_TRUE(Shown());
  FreeObject(Panel);
  Panel = nullptr;
  Helper->HideHint();  // its owner goes with the control in a real one
  Advance(3000);
}

}  // namespace
