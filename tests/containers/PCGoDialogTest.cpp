// The go dialog: which tabs it lists and how, what a chosen item reports,
// and the adapter class a menu framework may put in place.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "containers/FakeTabControl.h"
#include "containers/PC.h"
#include "containers/PCGoDialog.h"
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

// The standard adapter's menu, driven by keys from inside its loop: each
// time the loop goes idle the next step of the script runs.
class TwkPCInternalPopupMenuTest : public TwkPCGoDialogTest {
 protected:
  static inline TwkPCInternalPopupMenuTest* Current = nullptr;
  void SetUp() override {
    TwkPCGoDialogTest::SetUp();
    Current = this;
    FHook = SetWindowsHookEx(WH_CALLWNDPROC, &IdleHook, nullptr, GetCurrentThreadId());
    // An active window for the keys to go to.
    FForm = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    FForm->SetBounds(100, 100, 300, 200);
    FForm->Show();
    Application()->ProcessMessages();
  }
  void TearDown() override {
    FreeObject(FForm);
    TestPumpUntilIdle();
    UnhookWindowsHookEx(FHook);
    Current = nullptr;
    TwkPCGoDialogTest::TearDown();
  }
  bool Drive(std::vector<std::function<void()>> script) {
    FScript = std::move(script);
    FNext = 0;
    const bool shown = Dialog->Popup(100, 100);
    Application()->ProcessMessages();
    // The key-ups of the last keys the loop took.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    Application()->ProcessMessages();
    EXPECT_EQ(FNext, FScript.size()) << "the menu closed before the script was over";
    return shown;
  }
  static std::function<void()> Key(BYTE vk) {
    return [=] { TestPressKey(vk); };
  }
  TMenuItem* Item(Integer AIndex) {
    return As<TPopupMenu>(Dialog->InternalPopup()->GetPopupMenu())->Items()->Items(AIndex);
  }

 private:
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
      EndMenu();
    }
  }
  HHOOK FHook = nullptr;
  TForm* FForm = nullptr;
  std::vector<std::function<void()>> FScript;
  size_t FNext = 0;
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

}  // namespace
