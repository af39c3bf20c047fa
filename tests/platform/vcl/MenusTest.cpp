// Menus on the headless display: a form's main menu reached with Alt and a
// letter, by a click on its bar and along it with the arrows; a pop-up menu
// opened by a right click and driven by keys, the nearest parent's menu for
// a control without one, and Shift+F10 or the menu key; an edit's own menu
// and OnContextPopup before any menu; shortcuts as text
// and as keys dispatched from the form; menu items kept in step with their
// handles; a menu read from form text and written back; handlers that free
// what they were called for; and items showing images from image lists and
// bitmaps.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FormText.h"
#include "SquareImages.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinTestInput.h"

namespace {

// A control that takes the focus, for keys and right clicks to go to.
class TMenuTarget : public TCustomControl {
  QM_CLASS(TMenuTarget, TCustomControl)
 public:
  explicit TMenuTarget(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(10, 10, 120, 60);
  }
};
QM_CLASS_IMPL(TMenuTarget)

// A graphic control, whose right clicks come through its parent's window.
class TMenuSpot : public TGraphicControl {
  QM_CLASS(TMenuSpot, TGraphicControl)
 public:
  explicit TMenuSpot(TComponent* owner) : TGraphicControl(owner) {}
};
QM_CLASS_IMPL(TMenuSpot)

// Each time a menu loop goes idle (WM_ENTERIDLE, seen by a call hook since
// the menu's owner may be a window of the menus unit) the next step of the
// script runs; a menu still open after the last step is ended and fails
// the test, so that nothing waits for a person.
class TMenusTest : public ::testing::Test {
 protected:
  static inline TMenusTest* Current = nullptr;

  void SetUp() override {
    Current = this;
    FHook = SetWindowsHookEx(WH_CALLWNDPROC, &IdleHook, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) FreeObject(*it);
    TestPumpUntilIdle();
    UnhookWindowsHookEx(FHook);
    Current = nullptr;
  }
  TForm* NewForm() {
    TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    f->SetBounds(100, 100, 400, 300);
    FForms.push_back(f);
    return f;
  }
  void Pump() { Application()->ProcessMessages(); }
  // Input that starts a menu, then the script inside its loop.
  void Drive(const std::function<void()>& start, std::vector<std::function<void()>> script) {
    FScript = std::move(script);
    FNext = 0;
    FOverran = false;
    start();
    Pump();
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    Pump();
    EXPECT_FALSE(FOverran) << "a menu was still open after the script";
    EXPECT_EQ(FNext, FScript.size()) << "the menu closed before the script was over";
  }
  static std::function<void()> Key(BYTE vk, unsigned shift = 0) {
    return [=] { TestPressKey(vk, shift); };
  }
  // The owner of the last menu loop that went idle: the menus unit's
  // window for the class library's menus, the edit itself for its own.
  HWND IdleOwner = nullptr;
  // An item with a handler that counts its clicks.
  TMenuItem* Item(TComponent* owner, TMenuItem* parent, const String& caption, int* clicks = nullptr) {
    TMenuItem* i = NewObject<TMenuItem>(owner);
    i->SetCaption(caption);
    if (clicks) i->OnClick = [clicks](TObject*) { ++*clicks; };
    parent->Add(i);
    return i;
  }

 private:
  static LRESULT IdleHook(int code, WPARAM wp, LPARAM lp) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    if (code == HC_ACTION && Current && cwp->message == WM_ENTERIDLE && cwp->wParam == MSGF_MENU) Current->Step(cwp->hwnd);
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  void Step(HWND owner) {
    IdleOwner = owner;
    if (FNext < FScript.size()) {
      FScript[FNext++]();
      PostMessage(owner, WM_NULL, 0, 0);  // wakes the loop for a step without input
    } else {
      FOverran = true;
      EndMenu();
    }
  }
  std::vector<TForm*> FForms;
  HHOOK FHook = nullptr;
  std::vector<std::function<void()>> FScript;
  size_t FNext = 0;
  bool FOverran = false;
};

// A form with File (New, Open Ctrl+O, -, Exit) and Edit (Copy, Paste) in
// its main menu, and a target control with the focus.
class TMainMenuTest : public TMenusTest {
 protected:
  TForm* Form = nullptr;
  TMainMenu* Main = nullptr;
  TMenuTarget* Target = nullptr;
  TMenuItem *File = nullptr, *New = nullptr, *Open = nullptr, *Exit = nullptr, *Edit = nullptr, *Copy = nullptr,
            *Paste = nullptr;
  int FileOpened = 0, NewClicks = 0, OpenClicks = 0, CopyClicks = 0, PasteClicks = 0;

  void SetUp() override {
    TMenusTest::SetUp();
    Form = NewForm();
    Main = NewObject<TMainMenu>(Form);
    File = Item(Form, Main->Items(), u"&File", &FileOpened);
    New = Item(Form, File, u"&New", &NewClicks);
    Open = Item(Form, File, u"&Open...", &OpenClicks);
    Open->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
    Item(Form, File, u"-");
    Exit = Item(Form, File, u"E&xit");
    Edit = Item(Form, Main->Items(), u"&Edit");
    Copy = Item(Form, Edit, u"&Copy", &CopyClicks);
    Paste = Item(Form, Edit, u"&Paste", &PasteClicks);
    Form->SetMenu(Main);
    Target = NewObject<TMenuTarget>(Form);
    Target->SetParent(Form);
    Form->Show();
    Pump();
    Target->SetFocus();
    Pump();
  }
  // The middle of a bar item, in the form's client coordinates.
  POINT BarPoint(UINT index) {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(Form->Handle(), Main->Handle(), index, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(Form->Handle(), &p);
    return p;
  }
};

TEST_F(TMainMenuTest, TheFormShowsItsMenuInItsBar) {
  EXPECT_EQ(GetMenu(Form->Handle()), Main->Handle());
  EXPECT_EQ(Main->WindowHandle(), Form->Handle());
  EXPECT_EQ(GetMenuItemCount(Main->Handle()), 2);
  const Integer withBar = Form->ClientHeight();
  Form->SetMenu(nullptr);
  EXPECT_EQ(GetMenu(Form->Handle()), nullptr);
  EXPECT_EQ(Form->ClientHeight() - withBar, GetSystemMetrics(SM_CYMENU));
  Form->SetMenu(Main);
  EXPECT_EQ(Form->ClientHeight(), withBar);
  // One main menu serves one form.
  TForm* other = NewForm();
  other->Show();
  EXPECT_THROW(other->SetMenu(Main), EInvalidOperation);
  // A form made again keeps its menu; freeing the menu takes it off the form.
  Form->RecreateWnd();
  Pump();
  EXPECT_EQ(GetMenu(Form->Handle()), Main->Handle());
  FreeObject(Main);
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(GetMenu(Form->Handle()), nullptr);
}

// A shortcut's text is shown beside commands, not beside an item that opens
// a sub-menu nor on the bar.
TEST_F(TMainMenuTest, ShortcutTextStandsBesideCommandsOnly) {
  auto text = [](HMENU m, UINT pos) {
    WCHAR buf[64];
    int n = GetMenuString(m, pos, buf, 64, MF_BYPOSITION);
    return String(buf, static_cast<size_t>(n));
  };
  TMenuItem* recent = Item(Form, File, u"&Recent");
  Item(Form, recent, u"Unit1.pas");
  recent->SetShortCut(TextToShortCut(u"Ctrl+R"));
  Edit->SetShortCut(TextToShortCut(u"F1"));
  Pump();
  EXPECT_EQ(text(Main->Handle(), 1), u"&Edit");
  EXPECT_EQ(text(File->Handle(), 4), u"&Recent");
  EXPECT_EQ(text(File->Handle(), 1), u"&Open...\tCtrl+O");
  // Its sub-items gone, the item is a command and shows its shortcut.
  recent->Delete(0);
  Pump();
  EXPECT_EQ(text(File->Handle(), 4), u"&Recent\tCtrl+R");
}

TEST_F(TMainMenuTest, AltFThenEnterClicksTheFirstItem) {
  Drive(Key('F', TestAlt), {Key(VK_RETURN)});
  EXPECT_EQ(NewClicks, 1);
  EXPECT_EQ(FileOpened, 1) << "an item hears Click as its drop-down opens, to bring it up to date";
  EXPECT_EQ(OpenClicks + CopyClicks, 0);
  // Alt alone selects the bar; the arrows go along it into Edit.
  Drive(Key(VK_MENU), {Key(VK_RIGHT), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(PasteClicks, 1);
  // A disabled item is passed over by Enter and its handler does not run.
  New->SetEnabled(false);
  Drive(Key('F', TestAlt), {Key(VK_RETURN), Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_EQ(NewClicks, 1);
  // An invisible item is not in the menu: Down from New passes the line to
  // Exit, which has no handler.
  New->SetEnabled(true);
  Open->SetVisible(false);
  Drive(Key('F', TestAlt), {Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(OpenClicks, 0);
}

TEST_F(TMainMenuTest, AClickOnTheBarAndTheArrowsBetweenItsItems) {
  Drive(
      [&] {
        POINT p = BarPoint(0);
        TestMouseMove(Form->Handle(), p.x, p.y);
        TestClick(Form->Handle(), p.x, p.y);
      },
      {Key(VK_RIGHT), Key(VK_RETURN)});
  EXPECT_EQ(CopyClicks, 1);
  Drive(
      [&] {
        POINT p = BarPoint(1);
        TestClick(Form->Handle(), p.x, p.y);
      },
      {Key(VK_LEFT), Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(OpenClicks, 1);
  EXPECT_EQ(NewClicks, 0);
}

TEST_F(TMainMenuTest, ShortcutsRunTheFirstEnabledItemThatHasThem) {
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(OpenClicks, 1);
  // The key went to the menu, not on to the control.
  Open->SetEnabled(false);
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(OpenClicks, 1);
  // Two items with one shortcut: the first enabled one wins, wherever it is.
  Paste->SetShortCut(Open->ShortCut());
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(PasteClicks, 1);
  Open->SetEnabled(true);
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(OpenClicks, 2);
  EXPECT_EQ(PasteClicks, 1);
  // Under a disabled parent no item takes its shortcut.
  File->SetEnabled(false);
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(OpenClicks, 2);
  EXPECT_EQ(PasteClicks, 2);
  // The target's own pop-up menu is asked before the form's.
  TPopupMenu* pm = NewObject<TPopupMenu>(Form);
  int local = 0;
  Item(Form, pm->Items(), u"Local", &local)->SetShortCut(Open->ShortCut());
  Target->SetPopupMenu(pm);
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(local, 1);
  EXPECT_EQ(PasteClicks, 2);
}

TEST_F(TMainMenuTest, AnItemMayFreeItselfOrItsMenuFromItsOwnHandler) {
  // The handler goes on using what it captured after the item is gone.
  auto note = std::make_shared<std::vector<String>>();
  New->OnClick = [note, this](TObject* sender) {
    FreeObject(static_cast<TMenuItem*>(sender));
    note->push_back(u"freed New");
    New = nullptr;
  };
  Drive(Key('F', TestAlt), {Key(VK_RETURN)});
  EXPECT_EQ(*note, std::vector<String>{u"freed New"});
  EXPECT_EQ(File->Count(), 3);
  EXPECT_EQ(GetMenuItemCount(File->Handle()), 3);
  // By shortcut the same; then an item that frees its whole menu.
  Open->OnClick = [note](TObject* sender) {
    FreeObject(static_cast<TMenuItem*>(sender));
    note->push_back(u"freed Open");
  };
  TestPressKey('O', TestCtrl);
  Pump();
  EXPECT_EQ(note->back(), u"freed Open");
  Copy->OnClick = [this](TObject*) { FreeObject(Main); };
  Drive(Key('E', TestAlt), {Key(VK_RETURN)});
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(GetMenu(Form->Handle()), nullptr);
}

TEST_F(TMainMenuTest, AnItemFollowsAndRunsItsAction) {
  TActionList* list = NewObject<TActionList>(Form);
  TAction* save = NewObject<TAction>(Form);
  save->SetActionList(list);
  save->SetCaption(u"&Save");
  save->SetShortCut(TextToShortCut(u"Ctrl+S"));
  save->SetHint(u"Saves the file");
  int saves = 0;
  save->SetOnExecute([&](TObject*) { ++saves; });
  TMenuItem* item = Item(Form, File, u"");  // File's last item
  item->SetAction(save);
  EXPECT_EQ(item->Action(), save);
  EXPECT_EQ(item->Caption(), u"&Save");
  EXPECT_EQ(item->Hint(), u"Saves the file");
  auto text = [&] {
    WCHAR buf[64];
    int n = GetMenuString(File->Handle(), item->Command(), buf, 64, MF_BYCOMMAND);
    return String(buf, static_cast<size_t>(n));
  };
  EXPECT_EQ(text(), u"&Save\tCtrl+S");

  // Run from the menu and by its shortcut (which the menu and the list
  // both know: it runs once).
  Drive(Key('F', TestAlt), {Key(VK_UP), Key(VK_RETURN)});
  EXPECT_EQ(saves, 1);
  TestPressKey('S', TestCtrl);
  Pump();
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(save->ActionComponent(), nullptr) << "only while it runs";

  // The action's changes reach the item and its handle.
  save->SetCaption(u"Save &As");
  save->SetChecked(true);
  EXPECT_EQ(text(), u"Save &As\tCtrl+S");
  EXPECT_EQ(GetMenuState(File->Handle(), item->Command(), MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

  // An action its update disables: the item is grayed as the drop-down
  // opens, and neither Enter nor the shortcut runs it.
  bool allow = false;
  save->OnUpdate = [&](TObject*) { save->SetEnabled(allow); };
  UINT state = 0;
  Drive(Key('F', TestAlt),
        {[&] { state = GetMenuState(File->Handle(), item->Command(), MF_BYCOMMAND); }, Key(VK_UP), Key(VK_RETURN),
         Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_EQ(state & MF_GRAYED, MF_GRAYED);
  TestPressKey('S', TestCtrl);
  Pump();
  EXPECT_EQ(saves, 2);
  allow = true;
  TestPressKey('S', TestCtrl);
  Pump();
  EXPECT_EQ(saves, 3) << "the shortcut asks the action afresh";

  // A handler of the item's own wins over its action; a caption of its own
  // stays when the action's changes; freeing the action unlinks the item.
  int own = 0;
  item->OnClick = [&](TObject*) { ++own; };
  item->Click();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(saves, 3);
  item->SetCaption(u"Keep");
  save->SetCaption(u"Other");
  EXPECT_EQ(item->Caption(), u"Keep");
  FreeObject(save);
  EXPECT_EQ(item->Action(), nullptr);
  item->OnClick = nullptr;
  item->Click();
}

TEST_F(TMainMenuTest, AnItemFollowsEachOfItsActionsPropertiesUntilItHasItsOwn) {
  TActionList* list = NewObject<TActionList>(Form);
  TAction* action = NewObject<TAction>(Form);
  action->SetActionList(list);
  action->SetCaption(u"&Refresh");
  New->SetAction(action);
  // Each property the action changes reaches the item; one the item was
  // given itself (after the link) stays.
  action->SetHint(u"Reads the files again");
  EXPECT_EQ(New->Hint(), u"Reads the files again");
  action->SetImageIndex(3);
  EXPECT_EQ(New->ImageIndex(), 3);
  action->SetShortCut(TextToShortCut(u"F5"));
  EXPECT_EQ(New->ShortCut(), TextToShortCut(u"F5"));
  action->SetGroupIndex(2);
  EXPECT_EQ(New->GroupIndex(), 2);
  action->SetVisible(false);
  EXPECT_FALSE(New->Visible());
  action->SetVisible(true);
  EXPECT_TRUE(New->Visible());
  WCHAR buf[64];
  int n = GetMenuString(File->Handle(), New->Command(), buf, 64, MF_BYCOMMAND);
  EXPECT_EQ(String(buf, static_cast<size_t>(n)), u"&Refresh\tF5");

  New->SetHint(u"Mine");
  New->SetShortCut(TextToShortCut(u"Ctrl+R"));
  action->SetHint(u"Other");
  action->SetShortCut(TextToShortCut(u"F6"));
  EXPECT_EQ(New->Hint(), u"Mine");
  EXPECT_EQ(New->ShortCut(), TextToShortCut(u"Ctrl+R"));
  // Unlinked, the item keeps what it shows and hears no more.
  New->SetAction(nullptr);
  EXPECT_EQ(New->Action(), nullptr);
  action->SetImageIndex(5);
  EXPECT_EQ(New->ImageIndex(), 3);
  EXPECT_EQ(New->Caption(), u"&Refresh");
}

TEST_F(TMainMenuTest, TheSelectedItemsHintIsTheApplications) {
  New->SetHint(u"New|Makes a new file");
  String during;
  Drive(Key('F', TestAlt), {[&] { during = Application()->Hint(); }, Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_EQ(during, u"Makes a new file") << "the long part of the hint";
  EXPECT_EQ(Application()->Hint(), u"") << "cleared as the menu closes";
}

TEST_F(TMainMenuTest, APictureOfAnOpenMenuForAPersonToLookAt) {
  Open->SetChecked(true);
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  bool saved = false;
  Drive(Key('F', TestAlt),
        {Key(VK_DOWN), [&] { saved = TestSaveWindowPng(nullptr, UTF8ToString((dir / "main_menu.png").string())); },
         Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_TRUE(saved);
}

// A target with a pop-up menu (Cut, Copy, Paste).
class TPopupMenuTest : public TMenusTest {
 protected:
  TForm* Form = nullptr;
  TMenuTarget* Target = nullptr;
  TPopupMenu* Popup = nullptr;
  TMenuItem* Paste = nullptr;
  int CutClicks = 0, PasteClicks = 0, Popups = 0;
  void SetUp() override {
    TMenusTest::SetUp();
    Form = NewForm();
    Popup = NewObject<TPopupMenu>(Form);
    Popup->OnPopup = [this](TObject*) { ++Popups; };
    Item(Form, Popup->Items(), u"Cu&t", &CutClicks);
    Item(Form, Popup->Items(), u"&Copy");
    Paste = Item(Form, Popup->Items(), u"&Paste", &PasteClicks);
    Target = NewObject<TMenuTarget>(Form);
    Target->SetParent(Form);
    Target->SetPopupMenu(Popup);
    Form->Show();
    Pump();
  }
  void RightClick(const std::vector<std::function<void()>>& script) {
    Drive([&] { TestClick(Target->Handle(), 30, 20, TTestButton::Right); }, script);
  }
};

TEST_F(TPopupMenuTest, ARightClickOpensItAndTheKeyboardChooses) {
  RightClick({Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(PasteClicks, 1);
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(Popup->PopupComponent(), Target);
  EXPECT_EQ(Popup->PopupPoint(), Target->ClientToScreen(Point(30, 20)));
  // An accelerator chooses at once; Escape chooses nothing.
  RightClick({Key('T')});
  EXPECT_EQ(CutClicks, 1);
  RightClick({Key(VK_ESCAPE)});
  EXPECT_EQ(CutClicks + PasteClicks, 2);
  // Without AutoPopup a right click opens nothing (no script runs).
  Popup->SetAutoPopup(false);
  RightClick({});
  EXPECT_EQ(Popups, 3);
}

TEST_F(TPopupMenuTest, PopupTracksAtAPointAndAlignsToIt) {
  // The right edge of a right-aligned menu is at the point.
  RECT shown{};
  Popup->SetAlignment(paRight);
  Drive([&] { Popup->Popup(300, 200); },
        {[&] { EXPECT_TRUE(GetMenuItemRect(nullptr, Popup->Handle(), 0, &shown)); }, Key(VK_ESCAPE)});
  EXPECT_LE(shown.right, 300);
  EXPECT_GT(shown.right, 280);
  Popup->SetAlignment(paLeft);
  Drive([&] { Popup->Popup(300, 200); },
        {[&] { EXPECT_TRUE(GetMenuItemRect(nullptr, Popup->Handle(), 0, &shown)); }, Key(VK_ESCAPE)});
  EXPECT_GE(shown.left, 300);
}

TEST_F(TPopupMenuTest, HandlersThatFreeTheirItemOrMenuAndAMenuFreedFirst) {
  Paste->OnClick = [](TObject* sender) { FreeObject(static_cast<TMenuItem*>(sender)); };
  RightClick({Key('P')});
  EXPECT_EQ(Popup->Items()->Count(), 2);
  EXPECT_EQ(GetMenuItemCount(Popup->Handle()), 2);
  Popup->Items()->Items(0)->OnClick = [this](TObject*) {
    FreeObject(Popup);
    Popup = nullptr;
  };
  RightClick({Key('T')});
  EXPECT_EQ(Popup, nullptr);
  // The control forgot the menu that went: a right click opens nothing.
  EXPECT_EQ(Target->PopupMenu(), nullptr);
  RightClick({});
}

// Controls inside the target, none with a menu of its own at first: a
// window in a window, a graphic control, and beside the target on the form
// a control without a menu, the form holding a menu of its own.
class TContextMenuTest : public TPopupMenuTest {
 protected:
  TMenuTarget *Inner = nullptr, *Innermost = nullptr, *Loner = nullptr;
  TMenuSpot* Spot = nullptr;
  TPopupMenu *FormPopup = nullptr, *Own = nullptr;
  int FormPopups = 0, OwnPopups = 0;
  void SetUp() override {
    TPopupMenuTest::SetUp();
    Target->SetBounds(10, 10, 150, 80);
    Inner = Make<TMenuTarget>(Target, 5, 5, 60, 60);
    Innermost = Make<TMenuTarget>(Inner, 2, 2, 20, 20);
    Spot = Make<TMenuSpot>(Target, 100, 5, 30, 30);
    Loner = Make<TMenuTarget>(Form, 200, 10, 80, 40);
    FormPopup = MenuOf(Form, u"&Form item", &FormPopups);
    Form->SetPopupMenu(FormPopup);
    Own = MenuOf(Form, u"&Own item", &OwnPopups);
    Pump();
  }
  template <class T>
  T* Make(TWinControl* parent, int x, int y, int w, int h) {
    T* c = NewObject<T>(Form);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
  }
  TPopupMenu* MenuOf(TComponent* owner, const String& caption, int* popups) {
    TPopupMenu* m = NewObject<TPopupMenu>(owner);
    m->OnPopup = [popups](TObject*) { ++*popups; };
    Item(owner, m->Items(), caption);
    return m;
  }
  // Which menu opened ("" for none, "edit" for an edit's own) and for what
  // control; a menu that opens is closed again with Escape.
  std::string Opened(const std::function<void()>& input, bool expectMenu) {
    const int popups = Popups, form = FormPopups, own = OwnPopups;
    IdleOwner = nullptr;
    Drive(input, expectMenu ? std::vector<std::function<void()>>{Key(VK_ESCAPE)} : std::vector<std::function<void()>>{});
    std::string s;
    if (Popups != popups) s += "target";
    if (FormPopups != form) s += "form";
    if (OwnPopups != own) s += "own";
    if (IdleOwner && dynamic_cast<TCustomEdit*>(FindControl(IdleOwner))) s += "edit";
    return s;
  }
};

TEST_F(TContextMenuTest, ARightClickOnAControlWithoutAMenuOpensItsNearestParentsMenu) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    TControl* clicked;
    const char* menu;
    TControl* component;
  };
  for (const Case& c : std::vector<Case>{
           {"a window in the target", nullptr, Inner, "target", Target},
           {"a window two levels down", nullptr, Innermost, "target", Target},
           {"a graphic control in the target", nullptr, Spot, "target", Target},
           {"a control on the form", nullptr, Loner, "form", Form},
           {"a window with a menu of its own", [this] { Inner->SetPopupMenu(Own); }, Inner, "own", Inner},
           {"a window below one with a menu", [this] { Inner->SetPopupMenu(Own); }, Innermost, "own", Inner},
           {"a graphic control with a menu of its own", [this] { Spot->SetPopupMenu(Own); }, Spot, "own", Spot},
           // The menu is the program's to show: the click goes on up.
           {"a window whose menu does not pop up by itself",
            [this] {
              Inner->SetPopupMenu(Own);
              Own->SetAutoPopup(false);
            },
            Inner, "target", Target},
           {"a graphic control whose menu does not pop up by itself",
            [this] {
              Spot->SetPopupMenu(Own);
              Own->SetAutoPopup(false);
            },
            Spot, "target", Target},
       }) {
    Inner->SetPopupMenu(nullptr);
    Spot->SetPopupMenu(nullptr);
    Own->SetAutoPopup(true);
    if (c.setup) c.setup();
    const TPoint at = c.clicked->ClientToScreen(Point(5, 6));
    const std::string menu = Opened(
        [&] {
          if (auto* w = dynamic_cast<TWinControl*>(c.clicked))
            TestClick(w->Handle(), 5, 6, TTestButton::Right);
          else
            TestClick(c.clicked->Parent()->Handle(), c.clicked->Left() + 5, c.clicked->Top() + 6, TTestButton::Right);
        },
        true);
    EXPECT_EQ(menu, c.menu) << c.name;
    TPopupMenu* shown = menu == "own" ? Own : menu == "form" ? FormPopup : Popup;
    EXPECT_EQ(shown->PopupComponent(), c.component) << c.name;
    EXPECT_EQ(shown->PopupPoint(), at) << c.name;
  }
  // An edit's context menu is its own: a right click in one without a
  // PopupMenu opens the edit's menu, not the form's; with a PopupMenu, that.
  TEdit* edit = Make<TEdit>(Form, 200, 100, 100, 21);
  Pump();
  EXPECT_EQ(Opened([&] { TestClick(edit->Handle(), 5, 5, TTestButton::Right); }, true), "edit");
  Own->SetAutoPopup(true);
  edit->SetPopupMenu(Own);
  EXPECT_EQ(Opened([&] { TestClick(edit->Handle(), 5, 5, TTestButton::Right); }, true), "own");
  EXPECT_EQ(Own->PopupComponent(), edit);
  edit->SetPopupMenu(nullptr);
  // Where nobody up the chain has a menu, nothing opens.
  Form->SetPopupMenu(nullptr);
  EXPECT_EQ(Opened([&] { TestClick(Loner->Handle(), 5, 5, TTestButton::Right); }, false), "");
}

// Shift+F10 and the menu key open the menu of the focused control, or of
// its nearest parent with one, at the client origin of the control whose
// menu it is; the form's menu bar stays closed.
TEST_F(TContextMenuTest, ShiftF10AndTheMenuKeyOpenTheFocusedControlsMenuAtItsOrigin) {
  TMainMenu* bar = NewObject<TMainMenu>(Form);
  Item(Form, bar->Items(), u"&File");
  Form->SetMenu(bar);
  TEdit* edit = Make<TEdit>(Form, 200, 100, 100, 21);
  edit->SetPopupMenu(Own);
  Pump();
  struct Case {
    const char* name;
    TWinControl* focus;
    BYTE vk;
    unsigned shift;
    const char* menu;
    TControl* component;
  };
  for (const Case& c : std::vector<Case>{
           {"Shift+F10 on the target", Target, VK_F10, TestShift, "target", Target},
           {"the menu key on the target", Target, VK_APPS, 0, "target", Target},
           {"Shift+F10 in a window without a menu", Innermost, VK_F10, TestShift, "target", Target},
           {"the menu key on a control of the form", Loner, VK_APPS, 0, "form", Form},
           {"the menu key in an edit", edit, VK_APPS, 0, "own", edit},
           {"Shift+F10 in an edit", edit, VK_F10, TestShift, "own", edit},
           // An edit's context menu is its own: never its parent's.
           {"the menu key in an edit without a menu", edit, VK_APPS, 0, "edit", nullptr},
       }) {
    if (!c.component) edit->SetPopupMenu(nullptr);
    c.focus->SetFocus();
    Pump();
    ASSERT_TRUE(c.focus->Focused()) << c.name;
    const std::string menu = Opened([&] { TestPressKey(c.vk, c.shift); }, true);
    EXPECT_EQ(menu, c.menu) << c.name;
    if (!c.component) continue;
    TPopupMenu* shown = menu == "own" ? Own : menu == "form" ? FormPopup : Popup;
    EXPECT_EQ(shown->PopupComponent(), c.component) << c.name;
    EXPECT_EQ(shown->PopupPoint(), c.component->ClientToScreen(Point(0, 0))) << c.name;
  }
}

// OnContextPopup comes before any menu, with the point in the control's
// client coordinates (-1, -1 from the keyboard): Handled stops the menu and
// the request, which then reaches no parent and no edit's own menu.
TEST_F(TContextMenuTest, OnContextPopupComesFirstAndHandledShowsNothing) {
  TEdit* edit = Make<TEdit>(Form, 200, 100, 100, 21);
  Pump();
  struct Case {
    const char* name;
    TControl* handler;  // the control whose OnContextPopup answers
    bool handled;
    TWinControl* at;  // where the right click or the key goes
    bool keyboard;
    const char* menu;
    TPoint mousePos;
  };
  for (const Case& c : std::vector<Case>{
           {"handled on the target", Target, true, Target, false, "", Point(5, 6)},
           {"not handled on the target", Target, false, Target, false, "target", Point(5, 6)},
           {"handled from the keyboard", Target, true, Target, true, "", Point(-1, -1)},
           {"handled on a child without a menu", Inner, true, Inner, false, "", Point(5, 6)},
           // The request climbs: the parent hears it in its own coordinates.
           {"handled on the parent of the child clicked", Target, true, Inner, false, "", Point(10, 11)},
           {"handled on an edit", edit, true, edit, false, "", Point(5, 6)},
           {"not handled on an edit", edit, false, edit, false, "edit", Point(5, 6)},
           {"handled on an edit from the keyboard", edit, true, edit, true, "", Point(-1, -1)},
       }) {
    int calls = 0;
    TPoint seen;
    Target->OnContextPopup = nullptr;
    Inner->OnContextPopup = nullptr;
    edit->OnContextPopup = nullptr;
    c.handler->OnContextPopup = [&](TObject* sender, TPoint mousePos, bool& handled) {
      EXPECT_EQ(sender, c.handler) << c.name;
      ++calls;
      seen = mousePos;
      handled = c.handled;
    };
    if (c.keyboard) {
      c.at->SetFocus();
      Pump();
    }
    const std::string menu = Opened(
        [&] {
          if (c.keyboard)
            TestPressKey(VK_APPS);
          else
            TestClick(c.at->Handle(), 5, 6, TTestButton::Right);
        },
        *c.menu != 0);
    EXPECT_EQ(menu, c.menu) << c.name;
    EXPECT_EQ(calls, 1) << c.name;
    EXPECT_EQ(seen, c.mousePos) << c.name;
  }
  // A handler that frees its control ends the request there.
  Inner->OnContextPopup = [this](TObject*, TPoint, bool&) {
    FreeObject(Inner);
    Inner = Innermost = nullptr;
  };
  TWinControl* doomed = Inner;
  EXPECT_EQ(Opened([&] { TestClick(doomed->Handle(), 5, 6, TTestButton::Right); }, false), "");
}

// The edit's own menu chosen from the keyboard works on the class
// library's edit as on the window, which hears the change.
TEST_F(TContextMenuTest, AnEditsOwnMenuChoosesFromTheKeyboard) {
  TEdit* edit = Make<TEdit>(Form, 200, 100, 100, 21);
  edit->SetText(u"hello world");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  // Taking the focus selects all of it (AutoSelect): Select All is grayed
  // then, and its accelerator chooses nothing.
  edit->SetFocus();
  Pump();
  ASSERT_EQ(edit->SelLength(), 11);
  Drive([&] { TestClick(edit->Handle(), 5, 5, TTestButton::Right); }, {Key('A'), Key(VK_ESCAPE)});
  edit->SetSelStart(0);
  Drive([&] { TestClick(edit->Handle(), 5, 5, TTestButton::Right); }, {Key('A')});
  EXPECT_EQ(edit->SelLength(), 11);
  Drive([&] { TestPressKey(VK_F10, TestShift); }, {Key('T')});
  EXPECT_EQ(edit->Text(), u"");
  EXPECT_EQ(changes, 1);
  Drive([&] { TestPressKey(VK_APPS); }, {Key('U')});
  EXPECT_EQ(edit->Text(), u"hello world");
}

// The picture a menu handle holds for an item, and one of its pixels as
// 0xAARRGGBB (premultiplied); 0 for a pixel of no picture.
HBITMAP PictureOf(HMENU menu, UINT pos) {
  MENUITEMINFOW mi;
  mi.fMask = MIIM_BITMAP;
  EXPECT_TRUE(GetMenuItemInfo(menu, pos, TRUE, &mi));
  return mi.hbmpItem;
}
uint32_t PicturePixel(HBITMAP b, int x, int y) {
  BITMAP bm;
  if (!b || !GetObject(b, sizeof bm, &bm) || !bm.bmBits || bm.bmBitsPixel != 32) return 0;
  // Rows may run bottom up: the DIB section's own header says.
  DIBSECTION ds;
  GetObject(b, sizeof ds, &ds);
  int row = ds.dsBmih.biHeight > 0 ? bm.bmHeight - 1 - y : y;
  return static_cast<const uint32_t*>(bm.bmBits)[row * (bm.bmWidthBytes / 4) + x];
}

// The pop-up menu with images: Cut and Copy take red from the menu's
// Images (Copy disabled), Paste shows a green bitmap, and More holds Blue,
// whose image comes from More's SubMenuImages.
class TMenuImagesTest : public TPopupMenuTest {
 protected:
  TImageList *Reds = nullptr, *Blues = nullptr;
  TMenuItem *More = nullptr, *Blue = nullptr;
  void SetUp() override {
    TPopupMenuTest::SetUp();
    Reds = SquareList(Form, {clRed});
    Blues = SquareList(Form, {clBlue});
    Popup->SetImages(Reds);
    Popup->Items()->Items(0)->SetImageIndex(0);
    Popup->Items()->Items(1)->SetImageIndex(0);
    Popup->Items()->Items(1)->SetEnabled(false);
    TOwned<TBitmap> green(SquareOn(clLime));
    Paste->SetBitmap(green.get());
    More = Item(Form, Popup->Items(), u"&More");
    More->SetSubMenuImages(Blues);
    Blue = Item(Form, More, u"&Blue");
    Blue->SetImageIndex(0);
  }
};

TEST_F(TMenuImagesTest, ItemsShowTheirImagesInTheOpenMenu) {
  // The check column is as wide as an image and its margins (20), the
  // image in it two pixels in from the item's top left.
  std::vector<COLORREF> middles, corners;
  auto look = [&] {
    for (UINT i = 0; i < 3; ++i) {
      RECT r{};
      EXPECT_TRUE(GetMenuItemRect(nullptr, Popup->Handle(), i, &r));
      int x = r.left + 2, y = r.top + (r.bottom - r.top - 16) / 2;
      middles.push_back(TestReadScreenPixel(x + 8, y + 8));
      corners.push_back(TestReadScreenPixel(x + 1, y + 1));
    }
  };
  RightClick({look, Key(VK_ESCAPE)});
  ASSERT_EQ(middles.size(), 3u);
  EXPECT_EQ(middles[0], RGB(255, 0, 0)) << "the menu's image list";
  EXPECT_EQ(middles[1], GetSysColor(COLOR_BTNSHADOW)) << "a disabled item's image greyed as the list draws it";
  EXPECT_EQ(middles[2], RGB(0, 255, 0)) << "the bitmap";
  for (COLORREF c : corners) EXPECT_EQ(c, GetSysColor(COLOR_MENU)) << "masked and transparent parts show the menu";
}

TEST_F(TMenuImagesTest, AnOpenMenuKeepsItsImagesWhenASubMenuChangesTheItems) {
  // More brings its items up to date as it opens, which fills the handles
  // afresh while the first level shows: that level still shows its images.
  More->OnClick = [this](TObject*) { Blue->SetCaption(u"&Blue again"); };
  COLORREF cut = CLR_INVALID;
  RightClick({Key(VK_UP), Key(VK_RIGHT),
              [&] {
                RECT r{};
                EXPECT_TRUE(GetMenuItemRect(nullptr, Popup->Handle(), 0, &r));
                // The first level is drawn again after the selection moved.
                POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                HWND first = WindowFromPoint(mid);
                InvalidateRect(first, nullptr, TRUE);
                UpdateWindow(first);
                cut = TestReadScreenPixel(r.left + 2 + 8, r.top + (r.bottom - r.top - 16) / 2 + 8);
              },
              Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_EQ(Blue->Caption(), u"&Blue again");
  EXPECT_EQ(cut, RGB(255, 0, 0));
}

TEST_F(TMenuImagesTest, ImagesAddedOrReplacedInAListShowInTheMenu) {
  HMENU menu = Popup->Handle();
  constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
  Paste->SetImageIndex(1);  // not there yet: the bitmap shows
  Blue->SetImageIndex(1);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8), green);
  EXPECT_EQ(PictureOf(More->Handle(), 0), nullptr);
  TOwned<TBitmap> blueSquare(SquareOn(clBlue)), redSquare(SquareOn(clRed));
  Reds->AddMasked(blueSquare.get(), clFuchsia);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8), blue) << "the menu's Images";
  Blues->AddMasked(redSquare.get(), clFuchsia);
  EXPECT_EQ(PicturePixel(PictureOf(More->Handle(), 0), 8, 8), red) << "a parent's SubMenuImages";
  Reds->ReplaceMasked(0, blueSquare.get(), clFuchsia);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 0), 8, 8), blue);
  // A list the menu no longer uses is not followed.
  Popup->SetImages(nullptr);
  More->SetSubMenuImages(nullptr);
  Reds->Clear();
  Blues->Clear();
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8), green);
}

TEST_F(TMenuImagesTest, WhereEachItemTakesItsPictureFrom) {
  HMENU menu = Popup->Handle();
  constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
  EXPECT_EQ(PicturePixel(PictureOf(menu, 0), 8, 8), red);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 0), 1, 1), 0u) << "clear where the mask is";
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8), green);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 0, 15), 0u) << "clear in the bitmap's transparent colour";
  EXPECT_EQ(PictureOf(menu, 3), nullptr) << "More has no image of its own";
  EXPECT_EQ(PicturePixel(PictureOf(More->Handle(), 0), 8, 8), blue) << "the parent's SubMenuImages first";
  // Without SubMenuImages a sub-item falls back to the menu's Images.
  More->SetSubMenuImages(nullptr);
  EXPECT_EQ(PicturePixel(PictureOf(More->Handle(), 0), 8, 8), red);
  // The image list's image comes before the bitmap; an index past the
  // list's end leaves the bitmap.
  Paste->SetImageIndex(0);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8), red);
  Paste->SetImageIndex(5);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8), green);
  // A disabled item's bitmap is greyed as an image list's image is.
  Paste->SetEnabled(false);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 8, 8),
            0xFF000000u | (GetRValue(shadow) << 16) | (GetGValue(shadow) << 8) | GetBValue(shadow));
  EXPECT_EQ(PicturePixel(PictureOf(menu, 2), 1, 1), 0u);
  Paste->SetEnabled(true);
  // Enabling an item gives it its image in colour again.
  Popup->Items()->Items(1)->SetEnabled(true);
  EXPECT_EQ(PicturePixel(PictureOf(menu, 1), 8, 8), red);
  // An image list that goes takes its images out of the menu.
  FreeObject(Reds);
  Reds = nullptr;
  EXPECT_EQ(Popup->Images(), nullptr);
  EXPECT_EQ(PictureOf(Popup->Handle(), 0), nullptr);
  EXPECT_EQ(PictureOf(More->Handle(), 0), nullptr);
  More->SetSubMenuImages(Blues);
  FreeObject(Blues);
  Blues = nullptr;
  EXPECT_EQ(More->SubMenuImages(), nullptr);
  EXPECT_EQ(PicturePixel(PictureOf(Popup->Handle(), 2), 8, 8), green) << "the bitmap stays";
}

TEST_F(TMainMenuTest, APictureOfImagesInAWrappedMenuBarForAPersonToLookAt) {
  TImageList* reds = SquareList(Form, {clRed});
  TOwned<TBitmap> blue(SquareOn(clBlue));
  reds->AddMasked(blue.get(), clFuchsia);
  Main->SetImages(reds);
  File->SetImageIndex(0);
  for (const char16_t* caption : {u"&View", u"&Tools", u"&Window", u"&Help"}) Item(Form, Main->Items(), caption);
  TMenuItem* window = Main->Items()->Items(4);
  TMenuItem* cascade = Item(Form, window, u"&Cascade");
  cascade->SetImageIndex(1);
  cascade->SetChecked(true);
  Item(Form, window, u"&Tile")->SetImageIndex(0);
  TMenuItem* arrange = Item(Form, window, u"&Arrange icons");
  arrange->SetImageIndex(1);
  arrange->SetEnabled(false);
  Item(Form, window, u"-");
  Item(Form, window, u"&Bitmap")->SetBitmap(blue.get());
  Form->SetWidth(200);
  Pump();
  RECT first{}, last{};
  ASSERT_TRUE(GetMenuItemRect(Form->Handle(), Main->Handle(), 0, &first));
  ASSERT_TRUE(GetMenuItemRect(Form->Handle(), Main->Handle(), 4, &last));
  EXPECT_GT(last.top, first.top) << "the bar wraps at this width";
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  bool saved = false;
  Drive(Key('W', TestAlt),
        {Key(VK_DOWN),
         [&] { saved = TestSaveWindowPng(nullptr, UTF8ToString((dir / "menu_images.png").string())); },
         Key(VK_ESCAPE), Key(VK_ESCAPE)});
  EXPECT_TRUE(saved);
}

TEST(TShortCutTest, TextAndBack) {
  struct Case {
    TShortCut shortCut;
    const char16_t* text;
  };
  const Case cases[] = {
      {static_cast<TShortCut>(scCtrl | VK_F2), u"Ctrl+F2"},
      {VK_F9, u"F9"},
      {static_cast<TShortCut>(scShift | scCtrl | 'A'), u"Shift+Ctrl+A"},
      {static_cast<TShortCut>(scCtrl | scAlt | VK_DELETE), u"Ctrl+Alt+Del"},
      {static_cast<TShortCut>(scAlt | VK_BACK), u"Alt+BkSp"},
      {VK_RETURN, u"Enter"},
      {VK_ESCAPE, u"Esc"},
      {VK_SPACE, u"Space"},
      {VK_PRIOR, u"PgUp"},
      {VK_NEXT, u"PgDn"},
      {VK_INSERT, u"Ins"},
      {VK_TAB, u"Tab"},
      {static_cast<TShortCut>(scShift | VK_LEFT), u"Shift+Left"},
      {static_cast<TShortCut>(scCtrl | '0'), u"Ctrl+0"},
      {VK_F24, u"F24"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text) << c.shortCut;
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << UTF8Encode(c.text);
  }
  EXPECT_EQ(ShortCut('O', TShiftState{ssCtrl}), static_cast<TShortCut>(scCtrl | 'O'));
  EXPECT_EQ(ShortCut(0x1234, TShiftState{ssCtrl}), 0) << "no key of a byte";
  Word key = 0;
  TShiftState shift;
  ShortCutToKey(static_cast<TShortCut>(scShift | scAlt | VK_F5), key, shift);
  EXPECT_EQ(key, VK_F5);
  EXPECT_EQ(shift, (TShiftState{ssShift, ssAlt}));
  // Shift names in any order and case; text that names no key is 0.
  EXPECT_EQ(TextToShortCut(u"ctrl+SHIFT+a"), static_cast<TShortCut>(scShift | scCtrl | 'A'));
  for (const char16_t* bad : {u"", u"Ctrl+", u"Ctrl+Nothing", u"F25", u"Ctrl F2", u"Hyper+A"})
    EXPECT_EQ(TextToShortCut(bad), 0) << UTF8Encode(bad);
  EXPECT_EQ(ShortCutToText(0), u"");
  // A leading "^" is Ctrl, as older texts write it.
  EXPECT_EQ(TextToShortCut(u"^A"), 16449);
  EXPECT_EQ(TextToShortCut(u"Shift+^F2"), static_cast<TShortCut>(scShift | scCtrl | VK_F2));
  EXPECT_EQ(TextToShortCut(u"^"), 0);
}

TEST(TShortCutTest, TheHotkeyIsTheLastMarkedCharacterAsWritten) {
  struct Case {
    const char16_t* caption;
    Char key;
  };
  for (const Case& c : {Case{u"E&xit", u'x'}, Case{u"&File", u'F'}, Case{u"&One &two", u't'},
                        Case{u"Save && &quit", u'q'}, Case{u"Fish && chips", 0}, Case{u"Trailing&", 0},
                        Case{u"None", 0}})
    EXPECT_EQ(GetHotkey(c.caption), c.key) << UTF8Encode(c.caption);
}

// Items in one tree, kept in step with the handles of their menu.
TEST_F(TMenusTest, ItemsKeepTheirHandlesInStep) {
  TOwned<TPopupMenu> pm = MakeOwned<TPopupMenu>(static_cast<TComponent*>(nullptr));
  TMenuItem* root = pm->Items();
  TMenuItem* a = Item(pm.get(), root, u"&Alpha");
  TMenuItem* line = Item(pm.get(), root, u"-");
  TMenuItem* b = Item(pm.get(), root, u"&Beta");
  HMENU h = pm->Handle();
  auto text = [](HMENU m, UINT pos) {
    WCHAR buf[64];
    int n = GetMenuString(m, pos, buf, 64, MF_BYPOSITION);
    return String(buf, static_cast<size_t>(n));
  };
  EXPECT_EQ(GetMenuItemCount(h), 3);
  EXPECT_EQ(GetMenuState(h, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  EXPECT_TRUE(line->IsLine());
  EXPECT_EQ(GetMenuItemID(h, 2), b->Command());
  EXPECT_NE(a->Command(), b->Command());

  b->SetShortCut(TextToShortCut(u"Ctrl+B"));
  b->SetChecked(true);
  a->SetEnabled(false);
  EXPECT_EQ(text(h, 2), u"&Beta\tCtrl+B");
  EXPECT_EQ(GetMenuState(h, 2, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuState(h, 0, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  b->SetDefault(true);
  EXPECT_EQ(GetMenuDefaultItem(h, TRUE, 0), 2u);

  // Sub-items make a sub-menu; hidden items are left out; moving, deleting.
  TMenuItem* sub = Item(pm.get(), a, u"Sub");
  EXPECT_EQ(GetSubMenu(h, 0), a->Handle());
  EXPECT_EQ(GetMenuItemID(a->Handle(), 0), sub->Command());
  line->SetVisible(false);
  EXPECT_EQ(GetMenuItemCount(h), 2);
  b->SetMenuIndex(0);
  EXPECT_EQ(text(h, 0), u"&Beta\tCtrl+B");
  EXPECT_EQ(root->IndexOf(a), 1);
  EXPECT_EQ(root->Find(u"beta"), b) << "without regard to case and the accelerator";
  EXPECT_EQ(root->Find(u"Gamma"), nullptr);
  a->Delete(0);
  EXPECT_EQ(GetSubMenu(h, 1), nullptr) << "the last sub-item gone, Alpha is a command again";
  EXPECT_EQ(sub->Parent(), nullptr);
  FreeObject(sub);

  // Radio items of one group index check one at a time.
  TMenuItem* r1 = Item(pm.get(), root, u"One");
  TMenuItem* r2 = Item(pm.get(), root, u"Two");
  TMenuItem* r3 = Item(pm.get(), root, u"Three");
  for (TMenuItem* r : {r1, r2, r3}) {
    r->SetRadioItem(true);
    r->SetGroupIndex(1);
  }
  r3->SetGroupIndex(2);
  r1->SetChecked(true);
  r3->SetChecked(true);
  r2->SetChecked(true);
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(r2->Checked());
  EXPECT_TRUE(r3->Checked()) << "another group";
  MENUITEMINFOW mi;
  mi.fMask = MIIM_FTYPE;
  ASSERT_TRUE(GetMenuItemInfo(h, r2->Command(), FALSE, &mi));
  EXPECT_TRUE(mi.fType & MFT_RADIOCHECK);

  // Bad insertions raise and change nothing.
  EXPECT_THROW(root->Add(b), EMenuError);
  TMenuItem* c = Item(pm.get(), b, u"Inner");
  root->Remove(b);
  EXPECT_THROW(c->Add(b), EMenuError) << "an item inside its own sub-items";
  EXPECT_THROW(root->Insert(99, b), EMenuError);
  EXPECT_THROW(root->Remove(b), EMenuError);
  EXPECT_THROW(root->Items(root->Count()), EMenuError);
  EXPECT_EQ(b->Parent(), nullptr);
  FreeObject(b);
  EXPECT_EQ(GetMenuItemCount(h), root->Count() - 1) << "all but the hidden line";
}

// A form text with a main menu of nested items and a pop-up menu.
const char* const kMenuFormText =
    "object MenuForm: TForm\n"
    "  Left = 10\n"
    "  Top = 10\n"
    "  Caption = 'Menus'\n"
    "  ClientHeight = 200\n"
    "  ClientWidth = 300\n"
    "  Menu = MainMenu1\n"
    "  PopupMenu = PopupMenu1\n"
    "  object MainMenu1: TMainMenu\n"
    "    object File1: TMenuItem\n"
    "      Caption = '&File'\n"
    "      object Open1: TMenuItem\n"
    "        Caption = '&Open...'\n"
    "        ShortCut = 16463\n"
    "        Hint = 'Open|Opens a file'\n"
    "        OnClick = OpenClick\n"
    "      end\n"
    "      object N1: TMenuItem\n"
    "        Caption = '-'\n"
    "      end\n"
    "      object Recent1: TMenuItem\n"
    "        Caption = '&Recent'\n"
    "        Enabled = False\n"
    "        object First1: TMenuItem\n"
    "          Caption = 'First'\n"
    "          Tag = 7\n"
    "        end\n"
    "      end\n"
    "    end\n"
    "    object View1: TMenuItem\n"
    "      Caption = '&View'\n"
    "      object Big1: TMenuItem\n"
    "        Caption = 'Big'\n"
    "        Checked = True\n"
    "        GroupIndex = 1\n"
    "        RadioItem = True\n"
    "      end\n"
    "      object Hidden1: TMenuItem\n"
    "        Caption = 'Hidden'\n"
    "        Visible = False\n"
    "      end\n"
    "      object Refresh1: TMenuItem\n"
    "        Action = RefreshAction\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object ActionList1: TActionList\n"
    "    object RefreshAction: TAction\n"
    "      Caption = '&Refresh'\n"
    "      ShortCut = 116\n"
    "    end\n"
    "  end\n"
    "  object PopupMenu1: TPopupMenu\n"
    "    Alignment = paRight\n"
    "    AutoPopup = False\n"
    "    OnPopup = MenuPopup\n"
    "    object Cut1: TMenuItem\n"
    "      Caption = 'Cu&t'\n"
    "    end\n"
    "  end\n"
    "end\n";

// The handlers the menu form text names.
class TMenuForm : public TForm {
  QM_CLASS(TMenuForm, TForm)
 public:
  explicit TMenuForm(TComponent* owner) : TForm(owner) {}
  std::vector<TObject*> Opened, Popped;
  void OpenClick(TObject* sender) { Opened.push_back(sender); }
  void MenuPopup(TObject* sender) { Popped.push_back(sender); }
};
QM_CLASS_INFO(TMenuForm, "MenusTest") {
  d.Method(u"OpenClick", &TMenuForm::OpenClick);
  d.Method(u"MenuPopup", &TMenuForm::MenuPopup);
}

TEST_F(TMenusTest, AMenuIsReadFromFormTextAndWrittenBack) {
  TOwned<TMenuForm> owned = MakeOwned<TMenuForm>(static_cast<TComponent*>(nullptr));
  TMenuForm* f = owned.get();
  f->SetBounds(100, 100, 400, 300);
  ReadFormText(f, kMenuFormText);
  auto* main = dynamic_cast<TMainMenu*>(f->FindComponent(u"MainMenu1"));
  auto* popup = dynamic_cast<TPopupMenu*>(f->FindComponent(u"PopupMenu1"));
  ASSERT_TRUE(main && popup);
  EXPECT_EQ(f->Menu(), main);
  EXPECT_EQ(f->PopupMenu(), popup);
  ASSERT_EQ(main->Items()->Count(), 2);
  TMenuItem* file = main->Items()->Items(0);
  EXPECT_EQ(file->Name(), u"File1");
  EXPECT_EQ(file->Owner(), f);
  EXPECT_EQ(file->GetParentComponent(), main);
  ASSERT_EQ(file->Count(), 3);
  TMenuItem* open = file->Items(0);
  EXPECT_EQ(open->ShortCut(), TextToShortCut(u"Ctrl+O"));
  EXPECT_EQ(open->Hint(), u"Open|Opens a file");
  // The handlers named are bound to the form's methods.
  open->Click();
  EXPECT_EQ(f->Opened, std::vector<TObject*>{open});
  EXPECT_TRUE(file->Items(1)->IsLine());
  EXPECT_FALSE(file->Items(2)->Enabled());
  EXPECT_EQ(file->Items(2)->Items(0)->Tag(), 7);
  EXPECT_EQ(file->Items(2)->Items(0)->GetParentComponent(), file->Items(2));
  TMenuItem* big = main->Items()->Items(1)->Items(0);
  EXPECT_TRUE(big->Checked() && big->RadioItem());
  EXPECT_EQ(big->GroupIndex(), 1);
  EXPECT_FALSE(main->Items()->Items(1)->Items(1)->Visible());
  TMenuItem* refresh = main->Items()->Items(1)->Items(2);
  EXPECT_EQ(refresh->Action(), f->FindComponent(u"RefreshAction"));
  EXPECT_EQ(refresh->Caption(), u"&Refresh");
  EXPECT_EQ(refresh->ShortCut(), VK_F5);
  EXPECT_EQ(popup->Alignment(), paRight);
  EXPECT_FALSE(popup->AutoPopup());
  EXPECT_EQ(popup->Items()->Items(0)->Caption(), u"Cu&t");
  ASSERT_TRUE(popup->OnPopup);
  popup->OnPopup(popup);
  EXPECT_EQ(f->Popped, std::vector<TObject*>{popup});

  // Written back, the text nests the items as it was read, and reads again
  // into the same text.
  const std::string written = TextOfForm(f);
  for (const char* part : {"  object MainMenu1: TMainMenu\r\n    object File1: TMenuItem\r\n      Caption = '&File'\r\n",
                           "        object First1: TMenuItem\r\n          Caption = 'First'\r\n          Tag = 7\r\n",
                           "        ShortCut = 16463\r\n", "  Menu = MainMenu1\r\n", "        Action = RefreshAction\r\n",
                           "        OnClick = OpenClick\r\n", "    OnPopup = MenuPopup\r\n"})
    EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
  // Shown, the bar holds the two menus; the hidden item is left out.
  f->Show();
  Pump();
  HMENU bar = GetMenu(f->Handle());
  ASSERT_EQ(bar, main->Handle());
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 0)), 3);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(bar, 1)), 2);
  EXPECT_EQ(f->ClientHeight(), 200) << "the client size read is the one below the bar";

  TOwned<TMenuForm> again = MakeOwned<TMenuForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(again.get(), written);
  EXPECT_EQ(TextOfForm(again.get()), written);
}

}  // namespace
