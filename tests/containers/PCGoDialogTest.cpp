// The go dialog: which tabs it lists and how, what a chosen item reports,
// and the adapter class a menu framework may put in place.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "containers/FakeTabControl.h"
#include "containers/PC.h"
#include "containers/PCGoDialog.h"
#include "containers/TestPainter.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinTestInput.h"

using namespace containers;
using namespace containers_test;

namespace {

struct TMenuEntry {
  String Caption;
  Integer Command;
  bool Checked;
  Integer ImageIndex;
  bool operator==(const TMenuEntry&) const = default;
};

// An adapter that records the items it is asked for and shows nothing.
class TRecordingPopupMenu : public TwkPCCustomInternalPopupMenu {
  QM_CLASS(TRecordingPopupMenu, TwkPCCustomInternalPopupMenu)
 public:
  TRecordingPopupMenu() = default;
  ~TRecordingPopupMenu() override { DestroyPopupMenu(); }
  TComponent* CreateMenuItem(const String& ACaption, Integer ACommand, bool AChecked, Integer AImageIndex) override {
    Entries.push_back({ACaption, ACommand, AChecked, AImageIndex});
    return nullptr;
  }
  TClass GetPopupMenuClass() override { return TComponent::StaticClass(); }
  void RecreatePopupMenu() override {
    TwkPCCustomInternalPopupMenu::RecreatePopupMenu();
    Entries.clear();
  }
  bool ShowPopup(Integer, Integer) override { return false; }
  void SetImages(TCustomImageList*) override {}
  std::vector<TMenuEntry> Entries;
};

}  // namespace

QM_CLASS_IMPL(TRecordingPopupMenu)

namespace {

class TwkPCGoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSavedClass = wkPCInternalPopupMenuClass;
    for (const char16_t* caption : {u"&Beta", u"Alpha", u"Off", u"Hidden", u"Gamma"}) Tabs()->Add(caption);
    Tabs()->Tabs(2)->SetEnabled(false);
    Tabs()->Tabs(3)->SetVisible(false);
    Control.ViewInfo->TabsViewInfo()->RebuildViewInfosIfNeeded();
    Dialog = MakeOwned<TwkPCGoDialog>(&Control);
    Dialog->OnClick = [this](Integer AVisibleIndex) { Clicked.push_back(AVisibleIndex); };
  }
  void TearDown() override { wkPCInternalPopupMenuClass = FSavedClass; }
  TwkTabs* Tabs() { return Control.Properties->Tabs(); }
  std::vector<TMenuEntry> Listed() {
    wkPCInternalPopupMenuClass = TRecordingPopupMenu::StaticClass();
    EXPECT_FALSE(Dialog->Popup(10, 10));
    return static_cast<TRecordingPopupMenu*>(Dialog->InternalPopup())->Entries;
  }

  TFakeTabControl Control;
  TOwned<TwkPCGoDialog> Dialog;
  std::vector<Integer> Clicked;

 private:
  TClass FSavedClass = nullptr;
};

TEST_F(TwkPCGoDialogTest, ListsTheEnabledReachableTabsInLayoutOrderWithTheSelectedOneChecked) {
  Control.Properties->SetTabIndex(1);
  // Visible indexes: &Beta 0, Alpha 1, Off 2, Gamma 3.
  EXPECT_EQ(Listed(), (std::vector<TMenuEntry>{{u"&Beta", 0, false, -1}, {u"Alpha", 1, true, -1},
                                               {u"Gamma", 3, false, -1}}));
  // Access to disabled tabs does not make a disabled tab enabled.
  Control.Properties->SetAllowDisabledTabAccess(true);
  Dialog->Popup(10, 10);
  EXPECT_EQ(static_cast<TRecordingPopupMenu*>(Dialog->InternalPopup())->Entries.size(), 3u);
}

TEST_F(TwkPCGoDialogTest, SortingGoesByTheTextWithoutAcceleratorsAndShowsTheCaptionAsStored) {
  TwkPCOptions options = Control.Properties->Options();
  options.Include(pcoSort);
  Control.Properties->SetOptions(options);
  std::vector<String> captions;
  for (const TMenuEntry& e : Listed()) captions.push_back(e.Caption);
  EXPECT_EQ(captions, (std::vector<String>{u"Alpha", u"&Beta", u"Gamma"}));
}

TEST_F(TwkPCGoDialogTest, AReplacedAdapterClassLeavesADialogThatHasItsAdapter) {
  Listed();
  TwkPCCustomInternalPopupMenu* adapter = Dialog->InternalPopup();
  wkPCInternalPopupMenuClass = TwkPCInternalPopupMenu::StaticClass();
  Dialog->Popup(10, 10);
  EXPECT_EQ(Dialog->InternalPopup(), adapter);
  EXPECT_TRUE(adapter->InheritsFrom(TRecordingPopupMenu::StaticClass()));
}

// Runs a script inside a menu loop: each time the loop goes idle the next
// step runs; a menu still open after the last step is ended.
class TMenuLoopScript {
 public:
  TMenuLoopScript() {
    Current = this;
    FHook = SetWindowsHookEx(WH_CALLWNDPROC, &IdleHook, nullptr, GetCurrentThreadId());
  }
  ~TMenuLoopScript() {
    UnhookWindowsHookEx(FHook);
    Current = nullptr;
  }
  TMenuLoopScript(const TMenuLoopScript&) = delete;
  TMenuLoopScript& operator=(const TMenuLoopScript&) = delete;

  void Run(const std::function<void()>& AStart, std::vector<std::function<void()>> AScript) {
    FScript = std::move(AScript);
    FNext = 0;
    AStart();
    Application()->ProcessMessages();
    // The key-ups of the last keys the loop took.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    Application()->ProcessMessages();
    EXPECT_EQ(FNext, FScript.size()) << "the menu closed before the script was over";
  }
  int Loops = 0;  // menu loops that went idle with the script over

 private:
  static inline TMenuLoopScript* Current = nullptr;
  static LRESULT IdleHook(int code, WPARAM wp, LPARAM lp) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    if (code == HC_ACTION && Current && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU)
      Current->Step(cwp->hwnd);
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  void Step(HWND owner) {
    if (FNext < FScript.size()) {
      FScript[FNext++]();
      PostMessage(owner, WM_NULL, 0, 0);
    } else {
      ++Loops;
      EndMenu();
    }
  }
  HHOOK FHook = nullptr;
  std::vector<std::function<void()>> FScript;
  size_t FNext = 0;
};

std::function<void()> Key(BYTE vk) {
  return [=] { TestPressKey(vk); };
}

// The standard adapter's menu, driven by keys from inside its loop.
class TwkPCInternalPopupMenuTest : public TwkPCGoDialogTest {
 protected:
  void SetUp() override {
    TwkPCGoDialogTest::SetUp();
    // An active window for the keys to go to.
    FForm = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    FForm->SetBounds(100, 100, 300, 200);
    FForm->Show();
    Application()->ProcessMessages();
  }
  void TearDown() override {
    FreeObject(FForm);
    TestPumpUntilIdle();
    TwkPCGoDialogTest::TearDown();
  }
  bool Drive(std::vector<std::function<void()>> script) {
    bool shown = false;
    Script.Run([&] { shown = Dialog->Popup(100, 100); }, std::move(script));
    return shown;
  }
  TMenuItem* Item(Integer AIndex) {
    return As<TPopupMenu>(Dialog->InternalPopup()->GetPopupMenu())->Items()->Items(AIndex);
  }
  TMenuLoopScript Script;

 private:
  TForm* FForm = nullptr;
};

TEST_F(TwkPCInternalPopupMenuTest, ChoosingAnItemReportsTheTabsVisibleIndex) {
  Control.Properties->SetTabIndex(4);
  bool checkedAndDefault[3] = {};
  const bool shown = Drive({[&] {
                              for (int i = 0; i < 3; ++i) checkedAndDefault[i] = Item(i)->Checked() && Item(i)->Default();
                            },
                            Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_TRUE(shown);
  EXPECT_FALSE(checkedAndDefault[0]);
  EXPECT_FALSE(checkedAndDefault[1]);
  EXPECT_TRUE(checkedAndDefault[2]);
  EXPECT_EQ(Item(2)->Caption(), u"Gamma");
  // Gamma is tab 4, the fourth tab shown.
  EXPECT_EQ(Clicked, std::vector<Integer>{3});
  Drive({Key(VK_ESCAPE)});
  EXPECT_EQ(Clicked.size(), 1u);
}

// The standard adapter, counting the menus it shows.
class TCountingPopupMenu : public TwkPCInternalPopupMenu {
  QM_CLASS(TCountingPopupMenu, TwkPCInternalPopupMenu)
 public:
  TCountingPopupMenu() = default;
  bool ShowPopup(Integer X, Integer Y) override {
    ++Shown;
    return TwkPCInternalPopupMenu::ShowPopup(X, Y);
  }
  static inline int Shown = 0;
};

}  // namespace

QM_CLASS_IMPL(TCountingPopupMenu)

namespace {

class TGoDialogOnPageControlTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    RegisterPCPainter(&wkPCTestPainterClass);
    FSavedClass = wkPCInternalPopupMenuClass;
    wkPCInternalPopupMenuClass = TCountingPopupMenu::StaticClass();
    TCountingPopupMenu::Shown = 0;
    TForm* form = NewForm(320, 240);
    Control = Add<TwkPageControl>(form);
    Control->SetStyleByStyleName(u"Test");
    Control->SetBounds(0, 0, 289, 193);
    Control->Properties()->SetOptions(Control->Properties()->Options() + TwkPCOptions{pcoGoDialog});
    for (const char16_t* caption : {u"One", u"Two", u"Three"}) {
      auto* page = NewObject<TwkTabSheet>(form);
      page->SetCaption(caption);
      page->SetPageControl(Control);
    }
    Control->UpdateLayout();
    Pump();
  }
  void TearDown() override {
    TControlFormTest::TearDown();
    wkPCInternalPopupMenuClass = FSavedClass;
    wkPCUnregisterPainterClass(&wkPCTestPainterClass);
  }
  TPoint GoButton() {
    TwkPCNavigatorButtonViewInfo* go = Control->ViewInfo()->GetNavigatorButtonInfoByType(nbGoDialog);
    EXPECT_NE(go, nullptr);
    if (!go) return TPoint{};
    const TRect& r = go->Bounds();
    return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  TwkPageControl* Control = nullptr;
  TMenuLoopScript Script;

 private:
  TClass FSavedClass = nullptr;
};

TEST_F(TGoDialogOnPageControlTest, AClickOnTheButtonWhileTheDialogIsOpenClosesItWithoutReopening) {
  const TPoint go = GoButton();
  HWND h = Control->Handle();
  Script.Run([&] { TestClick(h, go.X, go.Y); },
             {[&] { EXPECT_TRUE(Control->Controller()->IsGoDialogShowing()); },
              [&] { TestClick(h, go.X, go.Y); }});
  Pump();
  EXPECT_EQ(TCountingPopupMenu::Shown, 1);
  EXPECT_EQ(Script.Loops, 0);
  EXPECT_FALSE(Control->Controller()->IsGoDialogShowing());
  // Where the closing click reaches the control after the menu, as on
  // Windows, that press does not open the dialog again.
  const LPARAM at = MAKELPARAM(go.X, go.Y);
  PostMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessage(h, WM_LBUTTONUP, 0, at);
  Control->Controller()->GoDialogClick(-1);
  Script.Run([&] { Pump(); }, {});
  EXPECT_EQ(TCountingPopupMenu::Shown, 1);
  EXPECT_EQ(Script.Loops, 0);
  // The next click opens it again; choosing an item switches the page.
  Script.Run([&] { TestClick(h, go.X, go.Y); }, {Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(TCountingPopupMenu::Shown, 2);
  EXPECT_EQ(Control->ActivePage()->Caption(), u"Three");
}

}  // namespace
