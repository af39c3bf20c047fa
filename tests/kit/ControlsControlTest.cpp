// The base control on forms of the headless display, driven through the
// test input: focus on click, the press position, keys, the context menu,
// mouse enter and leave, invalidation and its own double-buffered painting.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsScrollBars.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ClassGroups.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"

using namespace kit;

namespace {

// Ends its operations at once or on the first move, as asked.
class TTestDragObject : public TwkDragAndDropObject {
  QM_CLASS(TTestDragObject, TwkDragAndDropObject)
 public:
  using TwkDragAndDropObject::TwkDragAndDropObject;
  static inline bool Immediate = false;
  static inline std::vector<bool> Finished;

 protected:
  bool GetImmediateStart() override { return Immediate; }
  void DragAndDropFinished(bool Accepted) override { Finished.push_back(Accepted); }
};

class TTestControl : public TwkControl {
  QM_CLASS(TTestControl, TwkControl)
 public:
  using TwkControl::LookAndFeel;
  using TwkControl::PopupMenu;
  using TwkControl::SetPopupMenu;
  using TwkControl::TwkControl;

  bool StartsDrag = false;
  bool PaintsWhole = false;
  TCursor RightHalfCursor = crDefault;  // what the right half asks for  // fills the control green after the border
  std::vector<TPoint> AfterDown;
  std::vector<bool> ErasesSelfSent;
  std::function<void()> OnEnd;

 protected:
  bool StartDragAndDrop(const TPoint&) override { return StartsDrag; }
  TCursor GetCurrentCursor(Integer X, Integer Y) override {
    return X >= Width() / 2 && RightHalfCursor != crDefault ? RightHalfCursor : TwkControl::GetCurrentCursor(X, Y);
  }
  void AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) override {
    AfterDown.push_back(TPoint{X, Y});
    TwkControl::AfterMouseDown(AButton, X, Y);
  }
  void EndDragAndDrop(bool Accepted) override {
    TwkControl::EndDragAndDrop(Accepted);
    if (OnEnd) OnEnd();
  }
  void DrawBackground(TwkCanvas* ACanvas, const TRect& ARect) override { ACanvas->FillRect(ARect, clRed); }
  void DoPaint() override {
    TwkControl::DoPaint();
    if (PaintsWhole) Canvas()->FillRect(Bounds(), clLime);
  }
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_ERASEBKGND) ErasesSelfSent.push_back(message.WParam == static_cast<WPARAM>(message.LParam));
    TwkControl::WndProc(message);
  }
};

// Hears the control's font changes.
class TFontListener : public TInterfacedObject, public virtual IwkFontListener {
  QM_CLASS(TFontListener, TInterfacedObject)
  QM_INTERFACES(IwkFontListener)
 public:
  std::vector<std::pair<TObject*, Integer>> Heard;
  void Changed(TObject* Sender, TFont* AFont) override { Heard.emplace_back(Sender, AFont->Size()); }
};

// A menu of the family's own kind: remembers where it was asked to open.
class TTestPopupMenu : public TComponent, public virtual IwkPopupMenu {
  QM_CLASS(TTestPopupMenu, TComponent)
  QM_INTERFACES(IwkPopupMenu)
 public:
  using TComponent::TComponent;
  std::vector<TPoint> Popups;
  WPARAM ShortCutKey = 0;
  bool IsShortCut(TMessage& Message) override { return ShortCutKey != 0 && Message.WParam == ShortCutKey; }
  void Popup(Integer X, Integer Y) override { Popups.push_back(TPoint{X, Y}); }
};

class TwkControlTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    TTestDragObject::Immediate = false;
    TTestDragObject::Finished.clear();
  }
  TTestControl* NewControl(TForm* form, const TRect& bounds = TRect{10, 10, 110, 90}) {
    TTestControl* c = Add<TTestControl>(form);
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    Pump();
    return c;
  }
};

TEST_F(TwkControlTest, ADoubleClickNeitherFocusesNorStartsADragAndEndsAPendingOne) {
  TForm* form = NewForm();
  TEdit* edit = Add<TEdit>(form);
  edit->SetBounds(150, 10, 80, 20);
  TTestControl* c = NewControl(form);
  c->SetDragMode(dmAutomatic);
  c->StartsDrag = true;
  c->SetDragAndDropState(ddsStarting);
  edit->SetFocus();
  Pump();
  c->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
  Pump();
  EXPECT_TRUE(edit->Focused());
  EXPECT_FALSE(c->Dragging());
  EXPECT_EQ(c->DragAndDropState(), ddsNone);
  EXPECT_TRUE(c->AfterDown.empty()) << "a double click runs no drag detection";
  ReleaseCapture();
}

TEST_F(TwkControlTest, APressTheFormRefusesReleasesTheCaptureAndFiresNoMouseDown) {
  TForm* form = NewForm();
  TEdit* edit = Add<TEdit>(form);
  edit->SetBounds(150, 10, 80, 20);
  TTestControl* c = NewControl(form);
  int downs = 0;
  c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; };
  edit->SetFocus();
  Pump();
  // The edit takes the focus back as it leaves.
  edit->OnExit = [&](TObject*) { edit->SetFocus(); };
  TestMouseDown(c->Handle(), 20, 20);
  Pump();
  EXPECT_TRUE(edit->Focused());
  EXPECT_EQ(downs, 0);
  EXPECT_NE(GetCapture(), c->Handle());
  TestMouseUp(c->Handle(), 20, 20);
  Pump();
  // A press on a control that may take the focus goes on as usual.
  edit->OnExit = nullptr;
  // (Away from the first press, so that it is no double click.)
  TestClick(c->Handle(), 70, 60);
  Pump();
  EXPECT_TRUE(c->Focused());
  EXPECT_EQ(downs, 1);
}

TEST_F(TwkControlTest, TheDialogCodeSumsTheKeysAskedForAndLeavesTabToCtrl) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  struct TCase {
    TwkKeys Keys;
    LRESULT Code, WithCtrl;
  };
  for (const TCase& k : {TCase{{}, 0, 0}, TCase{{kTab}, 2, 0}, TCase{{kAll}, 4, 4}, TCase{{kArrows, kChars}, 129, 129},
                         TCase{{kAll, kArrows, kChars, kTab}, 135, 133}}) {
    c->SetKeys(k.Keys);
    EXPECT_EQ(c->Perform(WM_GETDLGCODE, 0, 0), k.Code);
    TestKeyDown(VK_CONTROL);
    EXPECT_EQ(c->Perform(WM_GETDLGCODE, 0, 0), k.WithCtrl);
    TestKeyUp(VK_CONTROL);
    Pump();
  }
}

TEST_F(TwkControlTest, AKeyDuringTheControlsOwnDragEndsItUnacceptedRestoresTheCursorAndIsSwallowed) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  c->StartsDrag = true;
  c->SetDragAndDropObjectClass(TTestDragObject::StaticClass());
  int keys = 0;
  c->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++keys; };
  TestMouseDown(c->Handle(), 20, 20);
  Pump();
  EXPECT_EQ(c->DragAndDropState(), ddsStarting);
  // Exactly the threshold away leaves the pressed area.
  TestMouseMove(c->Handle(), 20 + Mouse()->DragThreshold(), 20);
  Pump();
  ASSERT_EQ(c->DragAndDropState(), ddsInProcess);
  TestMouseMove(c->Handle(), 30, 20);
  Pump();
  EXPECT_EQ(Screen()->Cursor(), crNoDrop);
  TestPressKey('A');
  Pump();
  EXPECT_EQ(c->DragAndDropState(), ddsNone);
  EXPECT_EQ(TTestDragObject::Finished, std::vector<bool>{false});
  EXPECT_EQ(Screen()->Cursor(), crDefault);
  EXPECT_EQ(keys, 0);
  EXPECT_NE(GetCapture(), c->Handle());
  TestMouseUp(c->Handle(), 25, 20);
  Pump();
  EXPECT_EQ(TTestDragObject::Finished.size(), 1u) << "the release after the end finishes nothing more";
}

TEST_F(TwkControlTest, AReleaseEndsTheOwnDragAcceptedAndAnImmediateOneStartsAtThePress) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  c->StartsDrag = true;
  c->SetDragAndDropObjectClass(TTestDragObject::StaticClass());
  TTestDragObject::Immediate = true;
  TestMouseDown(c->Handle(), 20, 20);
  Pump();
  EXPECT_EQ(c->DragAndDropState(), ddsInProcess);
  EXPECT_EQ(c->DragAndDropObject()->CurMousePos, (TPoint{20, 20}));
  TestMouseMove(c->Handle(), 22, 21);
  Pump();
  EXPECT_EQ(c->DragAndDropObject()->PrevMousePos, (TPoint{20, 20}));
  EXPECT_EQ(c->DragAndDropObject()->CurMousePos, (TPoint{22, 21}));
  TestMouseUp(c->Handle(), 22, 21);
  Pump();
  EXPECT_EQ(TTestDragObject::Finished, std::vector<bool>{true});
  // Finishing again, from the end's own messages, does nothing.
  c->FinishDragAndDrop(false);
  EXPECT_EQ(TTestDragObject::Finished.size(), 1u);
}

TEST_F(TwkControlTest, TheKeyboardsContextMenuOpensAtTheControlsTopLeft) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  TTestPopupMenu* menu = NewObject<TTestPopupMenu>(form);
  c->SetPopupMenu(menu);
  ASSERT_EQ(c->PopupMenu(), menu);
  SendMessage(c->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c->Handle()), MAKELPARAM(-1, -1));
  ASSERT_EQ(menu->Popups.size(), 1u);
  EXPECT_EQ(menu->Popups[0], c->ClientToScreen(TPoint{0, 0}));
  // A right click opens it under the pointer.
  TestClick(c->Handle(), 30, 40, TTestButton::Right);
  Pump();
  ASSERT_EQ(menu->Popups.size(), 2u);
  EXPECT_EQ(menu->Popups[1], c->ClientToScreen(TPoint{30, 40}));
  // A component of neither kind is no menu, and a freed menu leaves none.
  c->SetPopupMenu(NewObject<TComponent>(form));
  EXPECT_EQ(c->PopupMenu(), nullptr);
  c->SetPopupMenu(menu);
  FreeObject(menu);
  EXPECT_EQ(c->PopupMenu(), nullptr);
}

TEST_F(TwkControlTest, APressOnAControlWiderThanTheCoordinatesCarryStillComesWhereItWas) {
  TForm* form = NewForm(400, 200);
  // 40000 pixels wide, reaching far to the left of the form: the press
  // lies beyond 32767 in the control.
  TTestControl* narrow = NewControl(form, TRect{200, 100, 300, 190});
  TestClick(narrow->Handle(), 60, 30, TTestButton::Right);
  Pump();
  EXPECT_EQ(narrow->AfterDown, std::vector<TPoint>{(TPoint{60, 30})});
  TTestControl* wide = NewControl(form, TRect{-35000, 10, 5000, 90});
  TestClick(wide->Handle(), 35150, 30);
  Pump();
  ASSERT_EQ(wide->AfterDown.size(), 1u);
  EXPECT_EQ(wide->AfterDown[0], (TPoint{35150, 30}));
}

TEST_F(TwkControlTest, TheActiveCanvasIsTheScreensBeforeTheWindowAndTheControlsAfter) {
  TForm* form = NewHiddenForm();
  TTestControl* c = NewObject<TTestControl>(form);
  TwkCanvas* before = c->ActiveCanvas();
  EXPECT_NE(dynamic_cast<TwkScreenCanvas*>(before), nullptr);
  EXPECT_EQ(c->ActiveCanvas(), before) << "made once and kept";
  c->SetParent(form);
  c->HandleNeeded();
  EXPECT_EQ(c->ActiveCanvas(), c->Canvas());
}

TEST_F(TwkControlTest, InvalidationTellsTheParentWithWParamOne) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  std::vector<WPARAM> told;
  TWndMethod old = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_INVALIDATE) told.push_back(m.WParam);
    old(m);
  };
  ValidateRect(c->Handle(), nullptr);
  c->Perform(CM_INVALIDATE, 1, 0);
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(c->Handle(), &r, FALSE)) << "wParam 1 leaves the control itself alone";
  c->Perform(CM_INVALIDATE, 0, 0);
  EXPECT_TRUE(GetUpdateRect(c->Handle(), &r, FALSE));
  EXPECT_EQ(told, (std::vector<WPARAM>{1, 1}));
  form->WindowProc = old;
}

TEST_F(TwkControlTest, MouseEnterAndLeaveFireTheirEvents) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  std::vector<std::string> log;
  c->OnMouseEnter = [&](TObject* s) { log.push_back(s == c ? "enter" : "?"); };
  c->OnMouseLeave = [&](TObject* s) { log.push_back(s == c ? "leave" : "?"); };
  TestMouseMove(form->Handle(), 200, 150);
  Pump();
  TestMouseMove(c->Handle(), 20, 20);
  Pump();
  TestMouseMove(form->Handle(), 200, 150);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(TwkControlTest, PaintingErasesAndPaintsIntoItsOwnBufferAndTheBorderClipsTheContent) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  c->LookAndFeel()->SetKind(lfStandard);
  c->LookAndFeel()->SetNativeStyle(false);
  c->Invalidate();
  Pump();
  // Only the control's own erase, into the buffer, paints the background.
  ASSERT_FALSE(c->ErasesSelfSent.empty());
  EXPECT_TRUE(c->ErasesSelfSent.back());
  EXPECT_EQ(Pixel(c, 50, 40), Rgb(clRed));
  c->PaintsWhole = true;
  c->SetBorderStyle(wkcbsDefault);
  Pump();
  const Integer border = c->LookAndFeel()->Painter()->BorderSize();
  ASSERT_GT(border, 0);
  EXPECT_EQ(Pixel(c, 50, 40), Rgb(clLime));
  EXPECT_NE(Pixel(c, 0, 40), Rgb(clLime)) << "the border is the painter's";
  EXPECT_NE(Pixel(c, 50, 79), Rgb(clLime));
  EXPECT_EQ(c->ClientBounds(), (TRect{border, border, 100 - border, 80 - border}));
}

TEST_F(TwkControlTest, OnlyItsOwnBufferedEraseOrABackgroundOfItsOwnPaintsTheBackground) {
  TForm* form = NewForm();
  TwkControl* c = Add<TwkControl>(form);
  c->SetBounds(10, 10, 40, 30);
  c->SetColor(clYellow);
  Pump();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const auto wp = reinterpret_cast<WPARAM>(dc);
  EXPECT_EQ(c->Perform(WM_ERASEBKGND, wp, 0), 0);
  EXPECT_EQ(GetPixel(dc, 20, 15), RGB(0, 0, 0)) << "another erase draws nothing";
  EXPECT_EQ(c->Perform(WM_ERASEBKGND, wp, static_cast<LPARAM>(wp)), 1);
  EXPECT_EQ(GetPixel(dc, 20, 15), RGB(255, 255, 0)) << "its own erase fills with its colour";
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(TwkControlTest, AChildComponentHasItsControlAsParentAndLeavesItWhenFreed) {
  TForm* form = NewHiddenForm();
  TTestControl* c = NewControl(form);
  auto* owned = TwkControlChildComponent::CreateEx(TwkControlChildComponent::StaticClass(), c, true);
  auto* free = TwkControlChildComponent::CreateEx(TwkControlChildComponent::StaticClass(), c, false);
  EXPECT_EQ(owned->Owner(), form);
  EXPECT_EQ(free->Owner(), nullptr);
  EXPECT_TRUE(free->HasParent());
  EXPECT_EQ(free->GetParentComponent(), c);
  // Reading a form sets the parent through the control.
  TTestControl* other = NewControl(form);
  free->SetParentComponent(other);
  EXPECT_EQ(free->Control(), other);
  FreeObject(free);
  owned->SetControl(nullptr);
  EXPECT_FALSE(owned->HasParent());
  EXPECT_EQ(ClassGroupOf(TwkControlChildComponent::StaticClass()), ClassGroupOf(TControl::StaticClass()));
}

TEST_F(TwkControlTest, AnOnMouseDownThatFreesTheControlEndsThePressThere) {
  TForm* form = NewForm();
  for (TTestButton button : {TTestButton::Left, TTestButton::Middle, TTestButton::Right}) {
    TTestControl* c = NewControl(form);
    c->OnMouseDown = [c](TObject*, TMouseButton, TShiftState, Integer, Integer) { FreeObject(c); };
    HWND wnd = c->Handle();
    TestMouseDown(wnd, 20, 20, button);
    Pump();
    TestMouseUp(form->Handle(), 30, 30, button);
    Pump();
    EXPECT_EQ(form->ControlCount(), 0);
  }
}

TEST_F(TwkControlTest, ThePartsCursorShowsWhileTheDefaultCursorStays) {
  TForm* form = NewForm();
  TTestControl* c = NewControl(form);
  c->SetCursor(crIBeam);
  c->RightHalfCursor = crHandPoint;
  TestMouseMove(c->Handle(), 80, 20);
  Pump();
  EXPECT_EQ(c->Cursor(), crHandPoint);
  TestMouseMove(c->Handle(), 10, 20);
  Pump();
  EXPECT_EQ(c->Cursor(), crIBeam) << "the default survives a part's cursor";
}

TEST_F(TwkControlTest, FocusChangesAndFontChangesReachTheirListeners) {
  TForm* form = NewForm();
  TEdit* edit = Add<TEdit>(form);
  edit->SetBounds(150, 10, 80, 20);
  TTestControl* c = NewControl(form);
  EXPECT_TRUE(c->TabStop());
  int focusChanges = 0;
  c->OnFocusChanged = [&](TObject*) { ++focusChanges; };
  c->SetFocus();
  EXPECT_EQ(focusChanges, 1);
  edit->SetFocus();
  EXPECT_EQ(focusChanges, 2);
  TFontListener* listener = NewObject<TFontListener>();
  Ref<IwkFontListener> keep(listener);
  c->AddFontListener(listener);
  c->Font()->SetSize(14);
  ASSERT_EQ(listener->Heard.size(), 1u);
  EXPECT_EQ(listener->Heard[0], (std::pair<TObject*, Integer>{c, 14}));
  c->RemoveFontListener(listener);
  c->Font()->SetSize(9);
  EXPECT_EQ(listener->Heard.size(), 1u);
}

TEST_F(TwkControlTest, AShortcutOfTheControlsOrAParentsMenuTakesTheKeyFirst) {
  TForm* form = NewForm();
  TTestControl* parent = NewControl(form, TRect{0, 0, 250, 150});
  TTestControl* c = Add<TTestControl>(parent);
  c->SetBounds(10, 10, 100, 80);
  Pump();
  TTestPopupMenu* own = NewObject<TTestPopupMenu>(form);
  own->ShortCutKey = 'K';
  parent->SetPopupMenu(own);
  // A class-library menu of the control with its own shortcut.
  TPopupMenu* menu = NewObject<TPopupMenu>(form);
  TMenuItem* item = NewObject<TMenuItem>(menu);
  item->SetShortCut(ShortCut('L', TShiftState{ssCtrl}));
  int clicks = 0;
  item->OnClick = [&](TObject*) { ++clicks; };
  menu->Items()->Add(item);
  c->SetPopupMenu(menu);
  EXPECT_EQ(static_cast<TControl*>(c)->PopupMenu(), menu) << "the class library sees its own kind";
  c->SetFocus();
  int keys = 0;
  c->OnKeyDown = [&](TObject*, Word& key, TShiftState) { keys += key != VK_CONTROL; };
  TestPressKey('K');
  TestPressKey('L', TestCtrl);
  Pump();
  EXPECT_EQ(keys, 0);
  EXPECT_EQ(clicks, 1);
  TestPressKey('M');
  Pump();
  EXPECT_EQ(keys, 1);
}

TEST_F(TwkControlTest, AClickOnItsScrollBarFocusesTheControl) {
  TForm* form = NewForm();
  TEdit* edit = Add<TEdit>(form);
  edit->SetBounds(150, 10, 80, 20);
  TTestControl* c = NewControl(form);
  c->SetScrollBarInfo(sbVertical, 0, 99, 1, 10, 0, true, true);
  c->VScrollBar()->ApplyData();
  c->VScrollBar()->SetBounds(83, 0, 17, 80);
  edit->SetFocus();
  Pump();
  TestClick(c->VScrollBar()->Handle(), 8, 40);
  Pump();
  EXPECT_TRUE(c->Focused());
  c->SetFocusOnClick(false);
  edit->SetFocus();
  TestClick(c->VScrollBar()->Handle(), 8, 60);
  Pump();
  EXPECT_TRUE(edit->Focused());
}

}  // namespace

QM_CLASS_IMPL(TFontListener)
QM_CLASS_IMPL(TTestDragObject)
QM_CLASS_IMPL(TTestControl)
QM_CLASS_IMPL(TTestPopupMenu)
