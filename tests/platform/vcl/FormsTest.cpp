// Forms, the application and the screen on the headless display: keys a
// form previews, the modal loop, exceptions in handlers and in the loop,
// closing, the main form, placing and minimising forms, pop-up parents and
// hints.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ControlFormFixture.h"
#include "FocusControls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"

namespace {

class TFormTest : public TControlFormTest {};
class TApplicationTest : public TControlFormTest {};
class TScreenTest : public TControlFormTest {};

// The focused control, or a container round it, hidden, disabled, freed or
// moved to another parent: the form has no active control and takes the
// focus itself, so that keys still reach the form (a window system leaves
// no window focused as its focused window hides or goes), and Tab goes on
// from it. A hidden or disabled control hears its exit, and its OnExit may
// free it on the way; one that leaves the form's controls hears none.
TEST_F(TFormTest, TheFocusedControlGoingOutOfReachLeavesTheFocusOnTheForm) {
  enum TGo { goHide, goDisable, goFree, goMove };
  struct Case {
    const char* what;
    bool container;
    TGo go;
    bool freedByExit;
  };
  for (const Case& c : {Case{"hidden", false, goHide, false}, Case{"disabled", false, goDisable, false},
                        Case{"container hidden", true, goHide, false}, Case{"container disabled", true, goDisable, false},
                        Case{"hidden, freed by its OnExit", false, goHide, true},
                        Case{"disabled, freed by its OnExit", false, goDisable, true}, Case{"freed", false, goFree, false},
                        Case{"container freed", true, goFree, false}, Case{"moved", false, goMove, false}}) {
    TForm* f = NewHiddenForm();
    TBox* group = Add<TBox>(f);
    TFocusBox* a = Add<TFocusBox>(group);
    TFocusBox* b = Add<TFocusBox>(f);
    b->SetLeft(100);
    std::vector<std::string> log;
    a->OnExit = [&](TObject*) {
      log.push_back("exit a");
      if (c.freedByExit) FreeObject(a);
    };
    f->OnKeyDown = [&](TObject*, Word& key, TShiftState) { log.push_back("form " + std::to_string(key)); };
    f->OnKeyPress = [&](TObject*, Char& key) { log.push_back(std::string("press ") + static_cast<char>(key)); };
    f->SetActiveControl(a);
    f->Show();
    SetForegroundWindow(f->Handle());
    Pump();
    ASSERT_TRUE(a->Focused()) << c.what;
    TWinControl* gone = c.container ? static_cast<TWinControl*>(group) : a;
    switch (c.go) {
      case goHide: gone->SetVisible(false); break;
      case goDisable: gone->SetEnabled(false); break;
      case goFree: FreeObject(gone); break;
      case goMove: gone->SetParent(f); break;
    }
    Pump();
    EXPECT_EQ(GetFocus(), f->Handle()) << c.what;
    EXPECT_EQ(f->ActiveControl(), nullptr) << c.what;
    TestPressKey('K');
    Pump();
    std::vector<std::string> expected{"form 75", "press k"};
    if (c.go == goHide || c.go == goDisable) expected.insert(expected.begin(), "exit a");
    EXPECT_EQ(log, expected) << c.what;
    TestPressKey(VK_TAB);
    Pump();
    EXPECT_TRUE(b->Focused()) << c.what;
    EXPECT_EQ(f->ActiveControl(), b) << c.what;
  }
}

TEST_F(TFormTest, KeysReachTheFocusedControlAndTheFormFirstWithKeyPreview) {
  TForm* f = NewHiddenForm();
  TFocusBox* a = Add<TFocusBox>(f);
  std::vector<std::string> log;
  f->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    log.push_back("form " + std::to_string(key));
    if (key == 'X') key = 0;
  };
  a->OnKeyDown = [&](TObject*, Word& key, TShiftState) { log.push_back("a " + std::to_string(key)); };
  a->OnKeyPress = [&](TObject*, Char& key) { log.push_back(std::string("press ") + static_cast<char>(key)); };
  f->SetActiveControl(a);
  f->Show();
  SetForegroundWindow(f->Handle());
  Pump();
  TestPressKey('A');
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"a 65", "press a"}));
  log.clear();
  f->SetKeyPreview(true);
  TestPressKey('X');
  TestPressKey('B');
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"form 88", "press x", "form 66", "a 66", "press b"}));
}

// A form that previews keys and frees the focused control from its handler
// (an editor that goes on Escape) without taking the key: the freed control
// is not asked to handle the key after the form (the sanitizer build sees
// it if it is), and what follows of the key reaches the form.
TEST_F(TFormTest, AFormThatFreesTheFocusedControlAsItPreviewsAKeyLeavesTheKeyThere) {
  enum TStep { stDown, stPress, stUp };
  struct Case {
    TStep freesIn;
    std::vector<std::string> log;
  };
  for (const Case& c : {Case{stDown, {"form down", "form up"}},
                        Case{stPress, {"form down", "a down", "form press", "form up"}},
                        Case{stUp, {"form down", "a down", "form press", "a press", "form up"}}}) {
    TForm* f = NewHiddenForm();
    f->SetKeyPreview(true);
    TFocusBox* a = Add<TFocusBox>(f);
    std::vector<std::string> log;
    auto step = [&](TStep s, const char* what) {
      log.push_back(what);
      if (s == c.freesIn && a) {
        FreeObject(a);
        a = nullptr;
      }
    };
    f->OnKeyDown = [&](TObject*, Word&, TShiftState) { step(stDown, "form down"); };
    f->OnKeyPress = [&](TObject*, Char&) { step(stPress, "form press"); };
    f->OnKeyUp = [&](TObject*, Word&, TShiftState) { step(stUp, "form up"); };
    a->OnKeyDown = [&](TObject*, Word&, TShiftState) { log.push_back("a down"); };
    a->OnKeyPress = [&](TObject*, Char&) { log.push_back("a press"); };
    a->OnKeyUp = [&](TObject*, Word&, TShiftState) { log.push_back("a up"); };
    f->SetActiveControl(a);
    f->Show();
    SetForegroundWindow(f->Handle());
    Pump();
    // A person's key: the release goes to where the focus is by then.
    TestKeyDown('Q');
    Pump();
    TestKeyUp('Q');
    Pump();
    EXPECT_EQ(a, nullptr) << c.freesIn;
    EXPECT_EQ(log, c.log) << c.freesIn;
    EXPECT_EQ(GetFocus(), f->Handle()) << c.freesIn;
  }
}

TEST_F(TFormTest, AModalFormEndsWithTheResultAPostedClickSets) {
  TForm* main = NewHiddenForm();
  main->Show();
  Pump();
  TForm* dlg = NewHiddenForm(200, 100);
  TFocusBox* ok = Add<TFocusBox>(dlg);
  ok->SetBounds(10, 10, 60, 24);
  ok->OnClick = [&](TObject*) { dlg->SetModalResult(mrOk); };
  bool mainDisabled = false;
  dlg->OnShow = [&](TObject*) {
    PostMessage(ok->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessage(ok->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  };
  ok->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    mainDisabled = !IsWindowEnabled(main->Handle());
  };
  std::vector<std::string> closing;
  dlg->OnCloseQuery = [&](TObject*, bool&) { closing.push_back("query"); };
  dlg->OnClose = [&](TObject*, TCloseAction& a) {
    closing.push_back(a == caHide ? "close hide" : "close other");
  };
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_TRUE(mainDisabled) << "other windows are disabled while the modal loop runs";
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(dlg->Visible());
  EXPECT_FALSE(IsWindowVisible(dlg->Handle()));
  EXPECT_EQ(closing, (std::vector<std::string>{"query", "close hide"}));
  EXPECT_THROW(main->ShowModal(), EInvalidOperation) << "a visible form cannot go modal";
}

// A modal dialog that releases itself from a handler of its own ends its
// loop first and is freed after it (the sanitizer build sees a loop that
// goes on with a freed form), also when an exception leaves the loop on its
// way out: here a failing OnHide that the application's OnException passes
// on (the leak checker sees a dialog that is never freed).
TEST_F(TFormTest, AModalFormReleasedByItsOwnHandlerEndsTheLoopAndIsFreedAfterIt) {
  for (bool hideFails : {false, true}) {
    auto* dlg = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    dlg->SetBounds(100, 100, 200, 100);
    TFocusBox* done = Add<TFocusBox>(dlg);
    done->OnClick = [&](TObject*) { dlg->Release(); };
    dlg->OnShow = [&](TObject*) {
      PostMessage(done->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      PostMessage(done->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    };
    bool destroyed = false;
    dlg->OnDestroy = [&](TObject*) { destroyed = true; };
    if (hideFails) {
      dlg->OnHide = [](TObject*) { throw EInOutError(u"The layout could not be saved"); };
      Application()->OnException = [](TObject*, Exception* e) { throw EInOutError(e->Message()); };
      TScopeExit handled([] { Application()->OnException = nullptr; });
      EXPECT_THROW(dlg->ShowModal(), EInOutError);
    } else {
      EXPECT_EQ(dlg->ShowModal(), mrCancel);
    }
    EXPECT_FALSE(destroyed) << hideFails;
    EXPECT_FALSE(dlg->Visible()) << hideFails;
    Pump();
    EXPECT_TRUE(destroyed) << hideFails;
  }
}

TEST_F(TFormTest, AModalFormWhoseCloseQueryFailsStaysModalAndShowsTheError) {
  TForm* dlg = NewHiddenForm(200, 100);
  TFocusBox* ok = Add<TFocusBox>(dlg);
  ok->OnClick = [&](TObject*) { dlg->SetModalResult(mrOk); };
  dlg->OnShow = [&](TObject*) {
    for (int i = 0; i < 2; ++i) {
      PostMessage(ok->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      PostMessage(ok->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
  };
  int queries = 0;
  bool modalOnSecond = false;
  dlg->OnCloseQuery = [&](TObject*, bool&) {
    if (++queries == 1) throw EInOutError(u"The settings could not be saved");
    modalOnSecond = dlg->Visible() && dlg->ModalResult() == mrOk;
  };
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(queries, 2);
  EXPECT_TRUE(modalOnSecond) << "the failed close left the dialog up for another try";
  EXPECT_EQ(Boxes, (std::vector<String>{u"The settings could not be saved."}));
  EXPECT_FALSE(dlg->Visible());
}

// An exception that leaves the modal loop (here from the application's
// OnMessage, which no window procedure guards) takes the dialog down with
// the loop: hidden and no longer modal, the other windows enabled again,
// it can be shown modally once more.
TEST_F(TFormTest, AnExceptionOutOfTheModalLoopHidesTheDialog) {
  TForm* main = NewForm();
  TForm* dlg = NewHiddenForm(200, 100);
  bool fail = true;
  Application()->OnMessage = [&](MSG&, bool&) {
    if (fail) {
      fail = false;
      throw EInOutError(u"The queue could not be read");
    }
  };
  dlg->OnShow = [&](TObject*) { PostMessage(dlg->Handle(), WM_NULL, 0, 0); };
  EXPECT_THROW(dlg->ShowModal(), EInOutError);
  Application()->OnMessage = nullptr;
  EXPECT_FALSE(dlg->Visible());
  EXPECT_FALSE(IsWindowVisible(dlg->Handle()));
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  dlg->OnShow = [&](TObject*) { PostMessage(dlg->Handle(), WM_CLOSE, 0, 0); };
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
}

TEST_F(TFormTest, AFormWhoseOnShowOrOnHideFailsStillShowsOrHidesAndShowsTheError) {
  TForm* f = NewHiddenForm(200, 100);
  f->OnShow = [](TObject*) { throw EInOutError(u"The layout could not be read"); };
  f->OnHide = [](TObject*) { throw EInOutError(u"The layout could not be saved"); };
  f->Show();
  Pump();
  EXPECT_TRUE(f->Showing());
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  f->Hide();
  Pump();
  EXPECT_FALSE(f->Showing());
  EXPECT_FALSE(IsWindowVisible(f->Handle()));
  EXPECT_EQ(Boxes, (std::vector<String>{u"The layout could not be read.", u"The layout could not be saved."}));
  // Shown again, the form runs its handler again instead of staying stuck.
  int shows = 0;
  f->OnShow = [&](TObject*) { ++shows; };
  f->Show();
  Pump();
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
}

TEST_F(TFormTest, CloseActionsDecideWhatHappensToTheForm) {
  struct Case {
    TCloseAction action;
    bool allow;
    bool visibleAfter;
    bool freed;
  };
  for (Case c : {Case{caHide, true, false, false}, Case{caNone, true, true, false}, Case{caHide, false, true, false},
                 Case{caFree, true, false, true}, Case{caMinimize, true, true, false}}) {
    TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    bool destroyed = false;
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    f->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = c.allow; };
    f->OnClose = [&](TObject*, TCloseAction& a) { a = c.action; };
    f->Show();
    Pump();
    f->Close();
    Pump();
    EXPECT_EQ(destroyed, c.freed) << int(c.action) << c.allow;
    if (!destroyed) {
      EXPECT_EQ(f->Visible(), c.visibleAfter) << int(c.action) << c.allow;
      if (c.action == caMinimize) {
        EXPECT_EQ(f->WindowState(), wsMinimized);
      }
      FreeObject(f);
    }
  }
}

TEST_F(TFormTest, APositionPlacesTheFormAsItFirstShows) {
  const TRect work = Screen()->WorkAreaRect();
  const TRect desk = Screen()->DesktopRect();
  TForm* main = nullptr;
  Application()->CreateForm(main);
  main->SetBounds(100, 80, 400, 300);
  TForm* small = NewHiddenForm();  // the owner of the forms below
  small->SetBounds(10, 10, 100, 60);
  struct Case {
    const char* name;
    TPosition position;
    bool ownedBySmall;
    TPoint expected;  // for a form of 200 by 100
  };
  for (const Case& c : {
           Case{"designed", poDesigned, false, Point(30, 40)},
           Case{"screen centre", poScreenCenter, false,
                Point(work.Left + (work.Width() - 200) / 2, work.Top + (work.Height() - 100) / 2)},
           Case{"desktop centre", poDesktopCenter, false,
                Point(desk.Left + (desk.Width() - 200) / 2, desk.Top + (desk.Height() - 100) / 2)},
           Case{"main form centre", poMainFormCenter, false, Point(200, 180)},
           Case{"owner form centre", poOwnerFormCenter, true, Point(desk.Left, desk.Top)},
           Case{"owner form centre, owned by no form: the main form", poOwnerFormCenter, false, Point(200, 180)},
       }) {
    TComponent* owner = c.ownedBySmall ? static_cast<TComponent*>(small) : nullptr;
    TForm* f = NewObject<TForm>(owner);
    f->SetBounds(30, 40, 200, 100);
    f->SetPosition(c.position);
    f->Show();
    Pump();
    // Centred on a form smaller than itself near the desktop's corner, a
    // form keeps its caption on the desktop.
    EXPECT_EQ(Point(f->Left(), f->Top()), c.expected) << c.name;
    // Placed once: shown again, it stays where it was moved.
    f->Hide();
    f->SetBounds(50, 60, 200, 100);
    f->Show();
    Pump();
    EXPECT_EQ(Point(f->Left(), f->Top()), Point(50, 60)) << c.name;
    FreeObject(f);
  }
  FreeObject(main);
}

TEST_F(TFormTest, AMinimizedFormKeepsItsNormalBoundsAndItsChildrenTheirPlaces) {
  TForm* f = NewHiddenForm();
  f->SetBounds(100, 80, 400, 300);
  TBox* left = Add<TBox>(f);
  left->SetWidth(60);
  left->SetAlign(alLeft);
  TBox* client = Add<TBox>(f);
  client->SetAlign(alClient);
  f->Show();
  Pump();
  const TRect bounds = f->BoundsRect();
  const TRect clientBounds = client->BoundsRect();
  for (TWindowState state : {wsMinimized, wsNormal}) {
    f->SetWindowState(state);
    Pump();
    ASSERT_EQ(f->WindowState(), state);
    // Minimized, the form is where it comes back to, as a program that
    // keeps its windows' places between runs reads it.
    EXPECT_EQ(f->BoundsRect(), bounds) << state;
    EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 60, clientBounds.Height())) << state;
    EXPECT_EQ(client->BoundsRect(), clientBounds) << state;
  }
  // Moved and sized while minimized, it comes back there, its children
  // aligned to the new size all along.
  f->SetWindowState(wsMinimized);
  Pump();
  f->SetBounds(50, 60, 500, 350);
  const int clientWidth = f->ClientWidth(), clientHeight = f->ClientHeight();
  EXPECT_EQ(clientWidth, clientBounds.Width() + 60 + 100);
  EXPECT_EQ(clientHeight, clientBounds.Height() + 50);
  for (TWindowState state : {wsMinimized, wsNormal}) {
    f->SetWindowState(state);
    Pump();
    EXPECT_EQ(f->BoundsRect(), Rect(50, 60, 550, 410)) << state;
    EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 60, clientHeight)) << state;
    EXPECT_EQ(client->BoundsRect(), Rect(60, 0, clientWidth, clientHeight)) << state;
  }
}

TEST_F(TFormTest, AFormForgetsAPopupParentThatGoes) {
  TForm* child = NewHiddenForm();
  TForm* parent = NewObject<TForm>(static_cast<TComponent*>(nullptr));
  child->SetPopupParent(parent);
  EXPECT_EQ(child->PopupParent(), parent);
  FreeObject(parent);
  EXPECT_EQ(child->PopupParent(), nullptr);
  // Its window is made without the freed form as its owner.
  child->Show();
  Pump();
  EXPECT_EQ(GetWindow(child->Handle(), GW_OWNER), nullptr);
}

TEST_F(TApplicationTest, HandleExceptionShowsTheMessageAndTheLoopGoesOn) {
  TForm* dlg = NewHiddenForm(200, 100);
  TFocusBox* boom = Add<TFocusBox>(dlg);
  TFocusBox* ok = Add<TFocusBox>(dlg);
  ok->SetLeft(100);
  boom->OnClick = [](TObject*) { throw EConvertError(u"'x' is not a valid integer value"); };
  ok->OnClick = [&](TObject*) { dlg->SetModalResult(mrCancel); };
  dlg->OnShow = [&](TObject*) {
    for (HWND h : {boom->Handle(), ok->Handle()}) {
      PostMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
      PostMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
  };
  Application()->SetTitle(u"Quillmap test");
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], u"'x' is not a valid integer value.");
  EXPECT_EQ(Captions[0], u"Quillmap test");

  // OnException takes it instead; EAbort is silent.
  Boxes.clear();
  std::vector<String> seen;
  Application()->OnException = [&](TObject* sender, Exception* e) {
    seen.push_back(e->Message());
    EXPECT_EQ(sender, boom);
  };
  boom->OnClick = [](TObject*) { Abort(); };
  PostMessage(boom->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessage(boom->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  boom->OnDblClick = [](TObject*) { throw Exception(u"second"); };
  PostMessage(boom->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
  Pump();
  Application()->OnException = nullptr;
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(seen, (std::vector<String>{u"second"}));
}

TEST_F(TApplicationTest, TheFirstFormMadeIsTheMainFormAndClosingItEndsRun) {
  ASSERT_EQ(Application()->MainForm(), nullptr);
  TForm* main = nullptr;
  Application()->CreateForm(main);
  ASSERT_EQ(Application()->MainForm(), main);
  TForm* second = nullptr;
  Application()->CreateForm(second);
  EXPECT_EQ(Application()->MainForm(), main) << "only the first is the main form";
  // Through a class reference too, owned by the application.
  TComponent* third = nullptr;
  Application()->CreateForm(TForm::StaticClass(), third);
  ASSERT_NE(dynamic_cast<TForm*>(third), nullptr);
  EXPECT_EQ(third->Owner(), Application());
  TComponent* none = nullptr;
  EXPECT_THROW(Application()->CreateForm(nullptr, none), EInvalidOperation);
  EXPECT_EQ(none, nullptr);

  // Run shows the main form and goes on until it closes; another form
  // closing does not end it.
  bool shownInRun = false;
  int idles = 0;
  Application()->OnIdle = [&](TObject*, bool& done) {
    done = false;
    ++idles;
    if (idles == 1) {
      shownInRun = IsWindowVisible(main->Handle());
      second->Show();
      second->Close();
    }
    if (idles == 3) main->Close();
    // A loop that does not end fails instead of waiting.
    if (idles == 500) Application()->Terminate();
  };
  Application()->Run();
  Application()->OnIdle = nullptr;
  EXPECT_TRUE(shownInRun);
  EXPECT_LT(idles, 500);
  EXPECT_TRUE(Application()->Terminated());
  EXPECT_FALSE(IsWindowVisible(main->Handle()));
  // The next run starts afresh; a freed main form is the main form no more.
  Application()->Initialize();
  EXPECT_FALSE(Application()->Terminated());
  FreeObject(third);
  FreeObject(second);
  FreeObject(main);
  EXPECT_EQ(Application()->MainForm(), nullptr);
}

class TWorker : public TThread {
  QM_CLASS_INLINE(TWorker, TThread)
 public:
  explicit TWorker(std::function<void()> body) : TThread(false), FBody(std::move(body)) {}

 protected:
  void Execute() override { FBody(); }

 private:
  std::function<void()> FBody;
};

TEST_F(TApplicationTest, EachLoopRunsTheWorkAWorkerQueuesOrSynchronizesWhileItWaits) {
  // The worker waits a little first, so that the loop is asleep waiting for
  // a message when the work arrives: only the application's wake-up gets it
  // going. A timer bounds a loop that never wakes.
  struct TCase {
    const char* Pump;
    std::function<void(const std::function<bool()>& finished)> Run;
  };
  const std::vector<TCase> cases = {
      {"Run",
       [](const std::function<bool()>&) { Application()->Run(); }},
      {"HandleMessage",
       [](const std::function<bool()>& finished) {
         while (!finished()) Application()->HandleMessage();
       }},
      {"ProcessMessages",
       [](const std::function<bool()>& finished) {
         while (!finished()) {
           Application()->ProcessMessages();
           std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
       }},
  };
  TForm* main = nullptr;
  Application()->CreateForm(main);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pump);
    std::vector<std::string> ran;
    std::atomic<bool> synchronized{false};
    bool timedOut = false;
    bool onMain = true;
    TTimer* guard = NewObject<TTimer>(main);
    guard->SetInterval(5000);
    guard->OnTimer = [&](TObject*) {
      timedOut = true;
      main->Close();
    };
    const bool endsByClosing = std::string(c.Pump) == "Run";
    auto finished = [&] { return synchronized.load() || timedOut; };
    TWorker* worker = NewObject<TWorker>([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      TThread::Queue(nullptr, [&] {
        onMain = onMain && GetCurrentThreadId() == MainThreadID;
        ran.push_back("queued");
      });
      TThread::Synchronize(nullptr, [&] {
        onMain = onMain && GetCurrentThreadId() == MainThreadID;
        ran.push_back("synchronized");
        if (endsByClosing) main->Close();
      });
      synchronized = true;
    });
    if (!endsByClosing) main->Show();
    guard->SetEnabled(true);
    c.Run(finished);
    FreeObject(guard);
    worker->WaitFor();
    FreeObject(worker);
    EXPECT_FALSE(timedOut) << "the loop slept through the worker's work";
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "synchronized"}));
    EXPECT_TRUE(onMain);
    main->Hide();
    Application()->Initialize();
  }
  FreeObject(main);
}

TEST_F(TApplicationTest, AHintShowsAfterThePauseAndHidesAfterTheHidePause) {
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TFocusBox* a = Add<TFocusBox>(f);
  a->SetBounds(10, 10, 50, 30);
  a->SetHint(u"Short|The long part");
  a->SetShowHint(true);
  String status;
  Application()->OnHint = [&](TObject*) { status = Application()->Hint(); };
  f->Show();
  Pump();
  TestMouseMove(f->Handle(), 20, 20);
  Pump();
  // One idle pass notices the control under the mouse; no waiting after it.
  Application()->OnIdle = [](TObject*, bool& done) { done = false; };
  Application()->HandleMessage();
  Application()->OnIdle = nullptr;
  EXPECT_EQ(status, u"The long part") << "the status line shows the long part, as a menu item's does";
  clock.Advance(Application()->HintPause() + 10);
  Pump();
  THintWindow* hint = Application()->HintWindow();
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Caption(), u"Short");
  clock.Advance(Application()->HintHidePause() + 10);
  Pump();
  EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  // A control freed while its hint waits takes the hint with it.
  TFocusBox* b = Add<TFocusBox>(f);
  b->SetBounds(100, 10, 50, 30);
  b->SetHint(u"Going");
  b->SetShowHint(true);
  TestMouseMove(f->Handle(), 110, 20);
  Pump();
  Application()->OnIdle = [](TObject*, bool& done) { done = false; };
  Application()->HandleMessage();
  EXPECT_EQ(status, u"Going");
  FreeObject(b);
  clock.Advance(Application()->HintPause() + 10);
  Pump();
  Application()->HandleMessage();
  Application()->OnIdle = nullptr;
  EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  Application()->OnHint = nullptr;
  Application()->CancelHint();
}

// A control that makes its hints itself, as a grid does for its cells: no
// Hint text of its own, one hint a 20-pixel column, and a pause it sets.
class TCellHintBox : public TCustomControl {
  QM_CLASS_INLINE(TCellHintBox, TCustomControl)
 public:
  explicit TCellHintBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 100, 30); }
  struct TPauseAsked {
    WPARAM showing;
    Integer pause;
  };
  std::vector<TPauseAsked> Pauses;
  std::vector<Integer> Shows;  // the cell asked for at each CM_HINTSHOW
  Integer NextPause = -1;      // kept when negative

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_HINTSHOWPAUSE) {
      auto* pause = reinterpret_cast<Integer*>(message.LParam);
      Pauses.push_back({message.WParam, *pause});
      if (NextPause >= 0) *pause = NextPause;
      return;
    }
    if (message.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(message.LParam);
      const Integer cell = info->CursorPos.X / 20;
      Shows.push_back(cell);
      info->CursorRect = Rect(cell * 20, 0, cell * 20 + 20, Height());
      info->HintStr = u"Cell " + IntToStr(cell);
      message.Result = 0;
      return;
    }
    TCustomControl::WndProc(message);
  }
};

// A control with ShowHint but no Hint text is asked for a hint all the
// same; every pause is offered to it first (showing or not, writable); and
// a move out of the shown hint's cursor rectangle inside the control hides
// the hint and asks again after the short pause, so each cell gets its own.
TEST_F(TApplicationTest, AControlMakesItsOwnHintsPerCursorRectangleAndSetsThePause) {
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TCellHintBox* box = Add<TCellHintBox>(f);
  box->SetBounds(10, 10, 100, 30);
  box->SetShowHint(true);
  f->Show();
  Pump();
  auto idle = [] {
    Application()->OnIdle = [](TObject*, bool& done) { done = false; };
    Application()->HandleMessage();
    Application()->OnIdle = nullptr;
  };
  TestMouseMove(f->Handle(), 15, 20);
  Pump();
  idle();
  ASSERT_EQ(box->Pauses.size(), 1u);
  EXPECT_EQ(box->Pauses[0].showing, 0u);
  EXPECT_EQ(box->Pauses[0].pause, Application()->HintPause());
  clock.Advance(Application()->HintPause() + 10);
  Pump();
  THintWindow* hint = Application()->HintWindow();
  ASSERT_TRUE(hint);
  EXPECT_TRUE(IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Caption(), u"Cell 0");
  // Inside the same cell nothing is asked again.
  TestMouseMove(f->Handle(), 25, 22);
  Pump();
  idle();
  EXPECT_EQ(box->Pauses.size(), 1u);
  EXPECT_EQ(box->Shows.size(), 1u);
  // The next cell: hidden, then the short pause, which the control makes 0.
  box->NextPause = 0;
  TestMouseMove(f->Handle(), 35, 20);
  Pump();
  idle();
  ASSERT_EQ(box->Pauses.size(), 2u);
  EXPECT_EQ(box->Pauses[1].showing, 1u);
  EXPECT_EQ(box->Pauses[1].pause, Application()->HintShortPause());
  EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  clock.Advance(USER_TIMER_MINIMUM);  // the least a timer waits
  Pump();
  ASSERT_EQ(box->Shows.size(), 2u);
  EXPECT_EQ(box->Shows[1], 1);
  ASSERT_TRUE(Application()->HintWindow());
  EXPECT_EQ(Application()->HintWindow()->Caption(), u"Cell 1");
  Application()->CancelHint();
}

// The hint window is of the class the control's CM_HINTSHOW names, made
// anew when it differs from the one there.
class TOwnHintWindow : public THintWindow {
  QM_CLASS_INLINE(TOwnHintWindow, THintWindow)
 public:
  explicit TOwnHintWindow(TComponent* owner) : THintWindow(owner) {}
};
class TOwnHintBox : public TCustomControl {
  QM_CLASS_INLINE(TOwnHintBox, TCustomControl)
 public:
  explicit TOwnHintBox(TComponent* owner) : TCustomControl(owner) {}
  bool OwnWindow = true;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == CM_HINTSHOW && OwnWindow)
      reinterpret_cast<THintInfo*>(message.LParam)->HintWindowClass = TOwnHintWindow::StaticClass();
    TCustomControl::WndProc(message);
  }
};

TEST_F(TApplicationTest, TheHintWindowIsOfTheClassTheControlAsksFor) {
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TOwnHintBox* box = Add<TOwnHintBox>(f);
  box->SetBounds(10, 10, 50, 30);
  box->SetHint(u"Mine");
  box->SetShowHint(true);
  f->Show();
  Pump();
  auto showAt = [&](int x) {
    TestMouseMove(f->Handle(), x, 20);
    Pump();
    Application()->OnIdle = [](TObject*, bool& done) { done = false; };
    Application()->HandleMessage();
    Application()->OnIdle = nullptr;
    clock.Advance(Application()->HintPause() + 10);
    Pump();
  };
  showAt(20);
  ASSERT_TRUE(Application()->HintWindow());
  EXPECT_EQ(Application()->HintWindow()->ClassType(), TOwnHintWindow::StaticClass());
  EXPECT_EQ(Application()->HintWindow()->Caption(), u"Mine");
  Application()->CancelHint();
  box->OwnWindow = false;
  showAt(100);  // off the control, then back onto it
  showAt(20);
  ASSERT_TRUE(Application()->HintWindow());
  EXPECT_EQ(Application()->HintWindow()->ClassType(), THintWindow::StaticClass());
  Application()->CancelHint();
}

TEST_F(TScreenTest, TheScreenListsTheInstalledFontsOnceEachAndSorted) {
  TStrings* fonts = Screen()->Fonts();
  ASSERT_NE(fonts, nullptr);
  ASSERT_GT(fonts->Count(), 0);
  EXPECT_GE(fonts->IndexOf(u"DejaVu Sans"), 0);
  EXPECT_GE(fonts->IndexOf(u"DejaVu Sans Mono"), 0);
  for (Integer i = 1; i < fonts->Count(); ++i)
    EXPECT_LT(AnsiCompareText(fonts->Strings(i - 1), fonts->Strings(i)), 0) << "at " << i;
  EXPECT_EQ(Screen()->Fonts(), fonts) << "made once";
}

}  // namespace
