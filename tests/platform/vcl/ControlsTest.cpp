// Controls on the headless display: alignment, anchors and constraints,
// tab order and focus, painting with double buffering, screen points, mouse
// routing to graphic controls, controls freed by their own handlers, drag
// and drop, and what children take from their parents. Forms, the
// application and the screen are in FormsTest.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlFormFixture.h"
#include "FocusControls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"

namespace {

// Takes a left press itself through the handlers alone, before the
// automatic drag could start.
class TPressTaker : public TFocusBox {
  QM_CLASS(TPressTaker, TFocusBox)
 public:
  using TFocusBox::TFocusBox;

 protected:
  // Sending the left press straight to Dispatch runs the message handlers, so OnMouseDown still
  // fires, but skips the base WndProc, where the automatic drag would begin. The other messages
  // take the usual way through TFocusBox.
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_LBUTTONDOWN) Dispatch(message);
    else TFocusBox::WndProc(message);
  }
};
QM_CLASS_IMPL(TPressTaker)

// Starts its drags itself: the automatic start only counts.
class TOwnDragger : public TFocusBox {
  QM_CLASS(TOwnDragger, TFocusBox)
 public:
  using TFocusBox::TFocusBox;
  // Goes up in BeginAutoDrag alone, so a test can tell a press that asked for a drag from one that
  // did not.
  int AutoStarts = 0;

 protected:
  // The base method is left out on purpose: calling it would start a real drag, and the test that
  // counts here also expects that no drag-over reaches the target.
  void BeginAutoDrag() override { ++AutoStarts; }
};
QM_CLASS_IMPL(TOwnDragger)

// Paints its left half red and its right half blue, noting the DC it got.
class TPainter : public TCustomControl {
  QM_CLASS(TPainter, TCustomControl)
 public:
  // At 40 by 20 the two halves meet at x = 20, which is what the pixel positions read by the
  // painting test rely on.
  explicit TPainter(TComponent* owner) : TCustomControl(owner) { SetBounds(10, 10, 40, 20); }
  // Compared before and after an Invalidate to show that one request gives one paint.
  int Paints = 0;
  // Set at each paint from the DC in use. WindowFromDC gives null for a memory DC, so null here
  // means that the painting went to a buffer.
  HWND PaintWindow = nullptr;

 protected:
  // The two rectangles share the edge Width() / 2 and a right edge is exclusive, so at a width of
  // 40 the columns 0 to 19 turn red and 20 to 39 blue, with no gap and no overlap.
  void Paint() override {
    ++Paints;
    PaintWindow = WindowFromDC(Canvas()->Handle());
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(Rect(0, 0, Width() / 2, Height()));
    Canvas()->Brush()->SetColor(clBlue);
    Canvas()->FillRect(Rect(Width() / 2, 0, Width(), Height()));
  }
};
QM_CLASS_IMPL(TPainter)

class TSpot : public TGraphicControl {
  QM_CLASS(TSpot, TGraphicControl)
 public:
  // The 10 by 10 size is a start value; the tests that look at positions or pixels set their own
  // bounds.
  explicit TSpot(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 10, 10); }

 protected:
  // Fills from (0, 0) in its own coordinates although it has no window: the painting test checks
  // that this lands at the spot's place on the parent.
  void Paint() override {
    Canvas()->Brush()->SetColor(clLime);
    Canvas()->FillRect(Rect(0, 0, Width(), Height()));
  }
};
QM_CLASS_IMPL(TSpot)

// Notes when a drag of it was cancelled.
class TCancelNoter : public TBox {
  QM_CLASS(TCancelNoter, TBox)
 public:
  using TBox::TBox;
  // Borrowed from the test and not checked for null when used, so it must be set before a drag of
  // this control can be cancelled.
  std::vector<std::string>* Log = nullptr;

 protected:
  // Writes into the same list as the test's OnEndDrag handler, so the order of the two calls can
  // be read from it.
  void DragCanceled() override { Log->push_back("canceled"); }
};
QM_CLASS_IMPL(TCancelNoter)

// Notes each change of scale it is asked for.
class TScaleNoter : public TBox {
  QM_CLASS(TScaleNoter, TBox)
 public:
  using TBox::TBox;
  // Borrowed from the test; it must be set before the control or its parent is scaled, since
  // ChangeScale uses it without a check.
  std::vector<std::string>* Log = nullptr;

 protected:
  // Notes the fraction as asked, such as "3/2", then lets the base do the scaling, so the test can
  // check both the call and the resulting bounds.
  void ChangeScale(Integer M, Integer D) override {
    Log->push_back(std::to_string(M) + "/" + std::to_string(D));
    TBox::ChangeScale(M, D);
  }
};
QM_CLASS_IMPL(TScaleNoter)

class TControlsTest : public TControlFormTest {};

TEST_F(TControlsTest, ScalingAControlScalesItsChildrenEdgesAndOwnFontButKeepsItsPlace) {
  TForm* form = NewForm(400, 300);
  TBox* panel = Add<TBox>(form);
  panel->SetBounds(10, 20, 100, 50);
  std::vector<std::string> log;
  auto* a = Add<TScaleNoter>(panel);
  a->Log = &log;
  a->SetBounds(0, 0, 33, 20);
  // Starts at x = 33, exactly where the first child ends, so that a gap or an overlap after
  // scaling would show.
  TBox* b = Add<TBox>(panel);
  b->SetBounds(33, 0, 33, 20);
  // Gives this child a font of its own. Scaling then turns size 8 into 8 * 3 / 2 = 12, while its
  // neighbour, which still takes the parent's font, keeps the form's size.
  b->SetParentFont(false);
  b->Font()->SetSize(8);
  TBox* fixed = Add<TBox>(panel);
  // With csFixedWidth the width stays 40 while the vertical edges still scale: top 30 becomes 45
  // and bottom 40 becomes 60.
  fixed->SetControlStyle(fixed->ControlStyle() + TControlStyle{csFixedWidth});
  fixed->SetBounds(0, 30, 40, 10);

  panel->ScaleBy(3, 2);
  // The corner (10, 20) stays and the size goes from 100 x 50 to 150 x 75, which puts the right
  // edge at 160 and the bottom at 95.
  EXPECT_EQ(panel->BoundsRect(), Rect(10, 20, 160, 95));
  EXPECT_EQ(log, (std::vector<std::string>{"3/2"}));
  // Edges are scaled, so the two still meet: 33 * 1.5 rounds to 50.
  EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 50, 30));
  // The right edge is 66 * 1.5 = 99, so this child is 49 wide and its neighbour 50. Scaling the
  // width by itself would have rounded to 50 and moved the edge to 100.
  EXPECT_EQ(b->BoundsRect(), Rect(50, 0, 99, 30));
  EXPECT_EQ(b->Font()->Size(), 12);
  EXPECT_EQ(a->Font()->Size(), form->Font()->Size());
  EXPECT_EQ(fixed->BoundsRect(), Rect(0, 45, 40, 60));
  // The same scale asks for nothing.
  panel->ScaleBy(2, 2);
  // The second entry shows that the child is still called for the scale 2/2; the bounds checked
  // next show that a factor of one moves nothing.
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 50, 30));
}

TEST_F(TControlsTest, FivePanelsAlignAtThreeFormSizes) {
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TBox* top = Add<TBox>(f);
  TBox* bottom = Add<TBox>(f);
  TBox* left = Add<TBox>(f);
  TBox* right = Add<TBox>(f);
  TBox* client = Add<TBox>(f);
  // Just the thickness across the docking edge is given; the alignment supplies the other
  // dimension, and the client panel gets both from what is left.
  top->SetHeight(30);
  bottom->SetHeight(20);
  left->SetWidth(40);
  right->SetWidth(25);
  // The top and bottom panels span the full width, and the side panels share the height between
  // them. At 300 x 200 the sides run from y = 30 to 180 and the client panel fills (40, 30) to
  // (275, 180).
  top->SetAlign(alTop);
  bottom->SetAlign(alBottom);
  left->SetAlign(alLeft);
  right->SetAlign(alRight);
  client->SetAlign(alClient);
  f->Show();
  Pump();
  struct Case {
    int w, h;
  };
  // The sizes shrink and then grow, so the same panels are laid out again in both directions and
  // an error carried over from an earlier size would show.
  for (Case c : {Case{300, 200}, Case{160, 90}, Case{500, 400}}) {
    f->SetClientSize(c.w, c.h);
    ASSERT_EQ(f->ClientWidth(), c.w);
    ASSERT_EQ(f->ClientHeight(), c.h);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, c.w, 30)) << c.w;
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, c.h - 20, c.w, c.h)) << c.w;
    EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 40, c.h - 20)) << c.w;
    EXPECT_EQ(right->BoundsRect(), Rect(c.w - 25, 30, c.w, c.h - 20)) << c.w;
    EXPECT_EQ(client->BoundsRect(), Rect(40, 30, c.w - 25, c.h - 20)) << c.w;
    // The windows stand where the controls say.
    RECT r;
    // GetWindowRect answers in screen coordinates, so the corner is brought back to the form's
    // client area before it is compared with the control's own position.
    GetWindowRect(client->Handle(), &r);
    POINT tl{r.left, r.top};
    ScreenToClient(f->Handle(), &tl);
    EXPECT_EQ(tl.x, 40);
    EXPECT_EQ(tl.y, 30);
  }
}

TEST_F(TControlsTest, AlignmentHonoursConstraintsHiddenPanelsAndAnchors) {
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  f->SetClientSize(200, 100);
  TBox* left = Add<TBox>(f);
  // The limit is set before the width of 80 is asked for, and the panel ends up 30 wide. The
  // client panel must then begin at x = 30, which shows that the alignment uses the bounded width.
  left->Constraints()->SetMaxWidth(30);
  left->SetWidth(80);
  left->SetAlign(alLeft);
  TBox* hidden = Add<TBox>(f);
  // Hidden, this top panel takes no room, so the first checks see the others start at y = 0. Once
  // shown it pushes them down by its height of 50, which this test does not set itself.
  hidden->SetVisible(false);
  hidden->SetAlign(alTop);
  TBox* client = Add<TBox>(f);
  client->SetAlign(alClient);
  TBox* anchored = Add<TBox>(f);
  anchored->SetBounds(150, 60, 20, 10);
  // The distances to keep are 200 - 170 = 30 on the right and 100 - 70 = 30 at the bottom. At 260
  // x 140 the far corner therefore stands at (230, 110).
  anchored->SetAnchors(TAnchors{akRight, akBottom});
  f->Show();
  Pump();
  EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 30, 100));
  EXPECT_EQ(client->BoundsRect(), Rect(30, 0, 200, 100));
  f->SetClientSize(260, 140);
  EXPECT_EQ(anchored->BoundsRect(), Rect(210, 100, 230, 110));
  hidden->SetVisible(true);
  EXPECT_EQ(hidden->BoundsRect(), Rect(0, 0, 260, 50));
  // The left panel gives up the top 50 rows to the panel that appeared, yet keeps its bounded
  // width of 30.
  EXPECT_EQ(left->BoundsRect(), Rect(0, 50, 30, 140));
}

TEST_F(TControlsTest, OnCanResizeSeesTheAskedSizeAndConstraintsBoundWhatItAnswers) {
  TForm* f = NewForm();
  // A control can be resized before or after its window exists, and the handler and the limits
  // must give the same result in both states.
  for (bool withWindow : {false, true}) {
    TBox* b = Add<TBox>(f);
    if (withWindow) b->HandleNeeded();
    // Placed before the handler is attached, so this first resize does not appear in the list of
    // asked sizes.
    b->SetBounds(0, 0, 60, 40);
    b->Constraints()->SetMinWidth(50);
    b->Constraints()->SetMaxHeight(80);
    std::vector<std::pair<int, int>> asked;
    // The handler gets width and height by reference: it sees the request untouched and its answer
    // replaces it, which is why both values can be pushed out of range here.
    b->OnCanResize = [&](TObject*, Integer& w, Integer& h, bool&) {
      asked.emplace_back(w, h);
      w = 10;   // below the minimum width
      h = 200;  // above the maximum height
    };
    // The handler sees 20 x 100 once, although both numbers already break the limits. Its answer
    // of 10 x 200 is then bounded to 50 x 80, so the box ends at (5 + 50, 5 + 80).
    b->SetBounds(5, 5, 20, 100);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{20, 100}})) << "with window " << withWindow;
    EXPECT_EQ(b->BoundsRect(), Rect(5, 5, 55, 85)) << "with window " << withWindow;
    // The box lives until the fixture frees its form, while the list the handler writes to ends
    // with this pass of the loop, so the handler is taken off first.
    b->OnCanResize = nullptr;
  }
}

TEST_F(TControlsTest, TabMovesTheFocusInTabOrderAndShiftTabBack) {
  TForm* f = NewHiddenForm();
  TFocusBox* a = Add<TFocusBox>(f);
  TBox* group = Add<TBox>(f);
  TFocusBox* inner = Add<TFocusBox>(group);
  TFocusBox* b = Add<TFocusBox>(f);
  TFocusBox* skipped = Add<TFocusBox>(f);
  // This one and the hidden box below stand in the tab order but must be passed over, so the Tab
  // presses prove that both conditions are looked at.
  skipped->SetTabStop(false);
  TFocusBox* hidden = Add<TFocusBox>(f);
  hidden->SetVisible(false);
  // Tab order b, group (with inner), a.
  b->SetTabOrder(0);
  // A number past the end puts the control last. The form has five direct window children, so the
  // answer is 4; the box inside the group counts in the group's order, not in the form's.
  a->SetTabOrder(99);
  EXPECT_EQ(b->TabOrder(), 0);
  EXPECT_EQ(a->TabOrder(), 4);
  std::vector<std::string> log;
  // Each closure gets a name string of its own through the init-capture, since the loop's pair is
  // gone by the time the events fire. The log is shared by reference so that the order across
  // controls is kept.
  for (auto [c, n] : {std::pair<TFocusBox*, const char*>{a, "a"}, {inner, "inner"}, {b, "b"}}) {
    c->OnEnter = [&log, n = std::string(n)](TObject*) { log.push_back("enter " + n); };
    c->OnExit = [&log, n = std::string(n)](TObject*) { log.push_back("exit " + n); };
  }
  // Chosen before the form is shown, so that the focus is on the first box in the tab order when
  // the keys start.
  f->SetActiveControl(b);
  f->Show();
  SetForegroundWindow(f->Handle());
  Pump();
  ASSERT_TRUE(b->Focused());
  EXPECT_EQ(Screen()->ActiveControl(), b);
  // Drops what the first focusing has noted; the list checked at the end then holds just the moves
  // made by the keys.
  log.clear();
  // The group is next in the order, and the focus goes on into it to the box inside rather than
  // stopping at the group.
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_TRUE(inner->Focused());
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_TRUE(a->Focused());
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_TRUE(b->Focused()) << "wraps round";
  TestPressKey(VK_TAB, TestShift);
  Pump();
  EXPECT_TRUE(a->Focused());
  // Four key presses give four pairs, and in each pair the control that is left hears its exit
  // before the next one hears its entry.
  EXPECT_EQ(log, (std::vector<std::string>{"exit b", "enter inner", "exit inner", "enter a", "exit a", "enter b",
                                           "exit b", "enter a"}));
  EXPECT_EQ(f->ActiveControl(), a);
}

// An OnExit that frees its own control (an in-place editor that goes as the
// focus leaves it) or the container it stands in (a grid that drops its
// editor panel): the exits and entries that follow touch no freed control
// (the sanitizer build sees it if they do), a freed container hears no exit
// of its own while the containers round it still do, and the focus reaches
// the control it went to.
TEST_F(TControlsTest, AnOnExitThatFreesItsControlOrItsContainerLetsTheFocusMoveOn) {
  struct Case {
    bool freeContainer;
    // The expected order of events; it differs between the cases because a freed container can no
    // longer report its exit.
    std::vector<std::string> log;
  };
  // With just the editor freed, both containers are left in turn from the inside out. With the
  // group freed, its entry is missing and the outer box still reports.
  for (const Case& c : {Case{false, {"exit editor", "exit group", "exit outer", "enter other"}},
                        Case{true, {"exit editor", "exit outer", "enter other"}}}) {
    TForm* f = NewHiddenForm();
    TBox* outer = Add<TBox>(f);
    TBox* group = Add<TBox>(outer);
    TFocusBox* editor = Add<TFocusBox>(group);
    TFocusBox* other = Add<TFocusBox>(f);
    other->SetLeft(100);
    std::vector<std::string> log;
    // Frees the very control whose event is running, or its parent, which takes the editor with
    // it. After this handler returns the focus change has to work without the editor.
    editor->OnExit = [&](TObject*) {
      log.push_back("exit editor");
      if (c.freeContainer)
        FreeObject(group);
      else
        FreeObject(editor);
    };
    group->OnExit = [&](TObject*) { log.push_back("exit group"); };
    outer->OnExit = [&](TObject*) { log.push_back("exit outer"); };
    other->OnEnter = [&](TObject*) { log.push_back("enter other"); };
    f->SetActiveControl(editor);
    f->Show();
    SetForegroundWindow(f->Handle());
    Pump();
    ASSERT_TRUE(editor->Focused());
    other->SetFocus();
    Pump();
    EXPECT_EQ(log, c.log) << "container freed " << c.freeContainer;
    // The outer box lost its one child if the group was freed and still holds it otherwise; the
    // group is looked at further down only in the case where it still exists.
    EXPECT_EQ(outer->ControlCount(), c.freeContainer ? 0 : 1);
    if (!c.freeContainer) {
      EXPECT_EQ(group->ControlCount(), 0);
    }
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(f->ActiveControl(), other);
    EXPECT_EQ(Screen()->ActiveControl(), other);
  }
}

TEST_F(TControlsTest, FocusingAControlOnNoFormSaysItHasNoParentWindow) {
  TBox* box = NewObject<TBox>(static_cast<TComponent*>(nullptr));
  TFocusBox* inner = Add<TFocusBox>(box);
  static_cast<TComponent*>(box)->SetName(u"Box");
  static_cast<TComponent*>(inner)->SetName(u"Inner");
  // The first control has no parent and the second has one that leads to no window. Both must
  // fail, and the message must name the control that was asked, not the one at the top.
  for (TWinControl* c : {static_cast<TWinControl*>(box), static_cast<TWinControl*>(inner)}) {
    try {
      c->SetFocus();
      // Reached only when SetFocus returns without throwing, so a missing error fails the test
      // instead of passing unseen.
      ADD_FAILURE() << "no error";
    } catch (EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), u"Control '" + c->Name() + u"' has no parent window");
    }
  }
  // This box has no owner and is not in the fixture's list of forms, so the test frees it; the
  // inner box is owned by it and goes along.
  FreeObject(box);
}

TEST_F(TControlsTest, ACustomControlPaintsThroughPaintWithAndWithoutDoubleBuffering) {
  for (bool buffered : {false, true}) {
    TForm* f = NewHiddenForm(200, 120);
    f->SetBorderStyle(bsNone);
    // White differs from the painter's red and blue and from the spot's lime, so a pixel of the
    // form cannot be mistaken for one of theirs.
    f->SetColor(clWhite);
    TPainter* p = Add<TPainter>(f);
    p->SetDoubleBuffered(buffered);
    TSpot* spot = Add<TSpot>(p);
    // The spot covers x 15 to 18 and y 5 to 8, wholly inside the red half: (16, 6) must be lime,
    // while (12, 6) beside it stays red.
    spot->SetBounds(15, 5, 4, 4);
    f->Show();
    Pump();
    // Runs on until nothing is pending, so that the painting is done before pixels are read.
    TestPumpUntilIdle();
    ASSERT_GE(p->Paints, 1);
    EXPECT_EQ(TestReadPixel(p->Handle(), 2, 2), RGB(255, 0, 0)) << buffered;
    EXPECT_EQ(TestReadPixel(p->Handle(), 35, 15), RGB(0, 0, 255)) << buffered;
    // The graphic child is painted over its parent at its own origin.
    EXPECT_EQ(TestReadPixel(p->Handle(), 16, 6), RGB(0, 255, 0)) << buffered;
    EXPECT_EQ(TestReadPixel(p->Handle(), 12, 6), RGB(255, 0, 0)) << buffered;
    EXPECT_EQ(TestReadPixel(f->Handle(), 5, 5), RGB(255, 255, 255)) << buffered;
    // Buffered painting draws on a memory DC, never on the window's.
    EXPECT_EQ(p->PaintWindow, buffered ? nullptr : p->Handle());
    // Showing the form may paint more than once, so the count is taken here and just the
    // difference made by one Invalidate is checked.
    const int before = p->Paints;
    p->Invalidate();
    TestPumpUntilIdle();
    EXPECT_EQ(p->Paints, before + 1);
    EXPECT_FALSE(p->Canvas()->HandleAllocated()) << "the paint DC is not kept";
  }
}

// Screen points of controls on a form with a frame and a caption: what lies
// between the form's corner and its client area counts, for windowed and
// painted controls alike.
TEST_F(TControlsTest, ClientToScreenCountsTheFormsFrameAndCaption) {
  TForm* f = NewHiddenForm();
  f->SetBounds(100, 80, 300, 200);
  TSpot* spot = Add<TSpot>(f);
  spot->SetBounds(20, 30, 40, 40);
  f->Show();
  Pump();
  POINT client{0, 0};
  ::ClientToScreen(f->Handle(), &client);
  // The form's top is at 80. If the client area began there too, the checks below would pass even
  // with the frame left out of the sum, so the test stops when it does.
  ASSERT_GT(client.y, 80) << "a framed form's client area starts below its caption";
  EXPECT_EQ(f->ClientToScreen(Point(5, 6)), Point(client.x + 5, client.y + 6));
  // The spot has no window to ask, so its own place is added to the client origin: 20 + 1 = 21 and
  // 30 + 2 = 32. The line after it takes the same point back.
  EXPECT_EQ(spot->ClientToScreen(Point(1, 2)), Point(client.x + 21, client.y + 32));
  EXPECT_EQ(spot->ScreenToClient(Point(client.x + 21, client.y + 32)), Point(1, 2));
}

TEST_F(TControlsTest, ShowingAControlOnAHiddenPageTurnsToItsPage) {
  TForm* f = NewForm();
  TPageControl* pages = Add<TPageControl>(f);
  pages->SetBounds(0, 0, 300, 200);
  std::vector<TTabSheet*> sheets;
  for (int i = 0; i < 3; ++i) {
    // The form owns the sheets, and SetPageControl is what puts them on the page control.
    sheets.push_back(NewObject<TTabSheet>(f));
    sheets.back()->SetPageControl(pages);
  }
  pages->SetActivePage(sheets[0]);
  TBox* group = Add<TBox>(sheets[2]);
  TBox* inner = Add<TBox>(group);
  // Hidden first, so that the Show that follows really changes the control's state while its page
  // is not the active one.
  inner->Hide();
  inner->Show();
  EXPECT_EQ(pages->ActivePage(), sheets[2]) << "through a container on the page";
  EXPECT_TRUE(inner->Showing());
  sheets[1]->Show();
  EXPECT_EQ(pages->ActivePage(), sheets[1]) << "a page shown itself";
  // Turning to another page clears Visible on the sheet left behind, while the controls on it keep
  // their own Visible. Showing depends on the parents as well, so it becomes false for them.
  EXPECT_FALSE(sheets[2]->Visible());
  EXPECT_TRUE(inner->Visible());
  EXPECT_FALSE(inner->Showing()) << "on a page behind another";
  EXPECT_FALSE(group->Showing());
  sheets[2]->Show();
  EXPECT_TRUE(inner->Showing());
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
}

TEST_F(TControlsTest, ControlAtPosFindsWhatIsSeenAtThePoint) {
  TForm* f = NewForm();
  TBox* box = Add<TBox>(f);
  // Covers 10 to 60 both ways and so overlaps the spot placed from 40 to 80 below; the point (45,
  // 45) lies in both.
  box->SetBounds(10, 10, 50, 50);
  // Listed after the window, yet painted on the form beneath it.
  TSpot* under = Add<TSpot>(f);
  under->SetBounds(40, 40, 40, 40);
  TSpot* top = Add<TSpot>(f);
  // Overlaps the earlier spot between 70 and 80, so (75, 75) decides between two graphic controls,
  // and the one added later wins.
  top->SetBounds(70, 70, 20, 20);
  TSpot* off = Add<TSpot>(f);
  off->SetBounds(100, 10, 20, 20);
  off->SetEnabled(false);
  struct Case {
    TPoint at;
    bool allowDisabled, allowWindows;
    TControl* expected;
  };
  // At (45, 45) the window wins while windows are allowed, and the spot under it is found when
  // they are not. At (105, 15) there is just the disabled spot, which is found only if disabled
  // controls are allowed. At (5, 5) there is nothing, and the form does not answer with itself.
  for (const Case& c : {Case{Point(45, 45), false, true, box}, Case{Point(45, 45), false, false, under},
                        Case{Point(75, 75), false, true, top}, Case{Point(65, 45), false, true, under},
                        Case{Point(105, 15), false, true, nullptr}, Case{Point(105, 15), true, false, off},
                        Case{Point(5, 5), true, true, nullptr}})
    EXPECT_EQ(f->ControlAtPos(c.at, c.allowDisabled, c.allowWindows), c.expected)
        << c.at.X << "," << c.at.Y << " disabled " << c.allowDisabled << " windows " << c.allowWindows;
}

TEST_F(TControlsTest, GraphicControlsGetTheirMouseThroughTheParentWithCapture) {
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TSpot* spot = Add<TSpot>(f);
  spot->SetBounds(20, 30, 40, 40);
  std::vector<std::string> log;
  // The coordinates noted are those of the spot, not of the window that received the message: a
  // press at (25, 35) on the form is (5, 5) for a spot at (20, 30).
  spot->OnMouseDown = [&](TObject*, TMouseButton, TShiftState s, Integer x, Integer y) {
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(ssLeft) ? " left" : ""));
  };
  spot->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  spot->OnClick = [&](TObject*) { log.push_back("click"); };
  f->OnClick = [&](TObject*) { log.push_back("form click"); };
  f->Show();
  Pump();
  TestMouseDown(f->Handle(), 25, 35);
  // Leaves the spot with the button down. The release must still go to it, at 150 - 20 = 130 and
  // 150 - 30 = 120, which lies outside its 40 x 40 area and therefore makes no click.
  TestMouseMove(f->Handle(), 150, 150);
  TestMouseUp(f->Handle(), 150, 150);
  Pump();
  // Released outside: no click, but the up still went to the spot.
  EXPECT_EQ(log, (std::vector<std::string>{"down 5,5 left", "up 130,120"}));
  log.clear();
  TestClick(f->Handle(), 30, 40);
  TestClick(f->Handle(), 5, 5);
  Pump();
  // Within the spot the click comes before the button-up event. The second click, at (5, 5),
  // misses the spot and goes to the form.
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,10 left", "click", "up 10,10", "form click"}));
}

TEST_F(TControlsTest, APressCancelledByADialogEndsWithoutAClickLater) {
  TForm* f = NewForm();
  TSpot* spot = Add<TSpot>(f);
  spot->SetBounds(20, 30, 40, 40);
  TFocusBox* box = Add<TFocusBox>(f);
  box->SetBounds(100, 30, 40, 40);
  Pump();
  // One control without a window and one with its own, since the press is held by the form's
  // window in the first case and by the control's in the second. The list's type is spelled out
  // because the two pointers differ in type.
  for (TControl* c : std::initializer_list<TControl*>{spot, box}) {
    std::vector<std::string> log;
    c->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
      log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    c->OnClick = [&](TObject*) { log.push_back("click"); };
    // The spot is pressed through the form at (30, 40) and the box through its own window at (10,
    // 10); both come to (10, 10) within the control, so one expectation serves both.
    HWND w = c == box ? box->Handle() : f->Handle();
    const int x = c == box ? 10 : 30, y = c == box ? 10 : 40;
    TestMouseDown(w, x, y);
    Pump();
    // What a message box or a modal form does to the window holding the mouse.
    SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr) << c->ClassName();
    // The button comes up later, over the control, after the press ended.
    TestMouseUp(w, x, y);
    Pump();
    // The cancelled press reports a button-up at (-1, -1), and the real release later reports its
    // true place. No click appears, because the press had already ended when the button came up.
    EXPECT_EQ(log, (std::vector<std::string>{"up -1,-1", "up 10,10"})) << c->ClassName();
    // The handlers write to a list that ends with this pass, while the controls live on, so they
    // are detached here.
    c->OnMouseUp = nullptr;
    c->OnClick = nullptr;
  }
}

// A control freed by its own handler of a person's click: the mouse message
// that ran the handler must not touch the control afterwards (the sanitizer
// build sees it if it does), and the form and its other controls go on.
TEST_F(TControlsTest, AControlFreedByItsOwnMouseHandlerLeavesTheFormWorking) {
  enum TWhen { wClick, wDblClick, wLeftDown, wRightUp };
  struct Case {
    const char* name;
    // Builds the control on the form it is given. It may put a container of its own between the
    // two, so the parent is asked for afterwards instead of being taken to be the form.
    std::function<TControl*(TWinControl* parent)> make;
    TWhen when;
  };
  const auto button = [this](TWinControl* p) -> TControl* { return Add<TButton>(p); };
  const auto check = [this](TWinControl* p) -> TControl* { return Add<TCheckBox>(p); };
  const auto panel = [this](TWinControl* p) -> TControl* { return Add<TPanel>(p); };
  // Automatic sizing is turned off so that the label keeps the 60 x 20 given later; otherwise its
  // caption would decide how large the area to click is.
  const auto label = [this](TWinControl* p) -> TControl* {
    TLabel* l = Add<TLabel>(p);
    l->SetAutoSize(false);
    return l;
  };
  const auto paintBox = [this](TWinControl* p) -> TControl* { return Add<TPaintBox>(p); };
  // The tool button stands on a bar, which makes the bar its parent: the mouse goes through the
  // bar's window and the child count is taken there.
  const auto toolButton = [this](TWinControl* p) -> TControl* {
    TToolBar* bar = Add<TToolBar>(p);
    bar->SetBounds(0, 0, 200, 30);
    return Add<TToolButton>(bar);
  };
  const auto tabs = [this](TWinControl* p) -> TControl* {
    TTabControl* t = Add<TTabControl>(p);
    t->Tabs()->Add(u"One");
    return t;
  };
  const auto splitter = [this](TWinControl* p) -> TControl* { return Add<TSplitter>(p); };
  for (const Case& c : std::vector<Case>{
           {"button, OnClick", button, wClick},
           {"button, OnMouseDown", button, wLeftDown},
           {"button, OnMouseUp of the right button", button, wRightUp},
           {"check box, OnClick", check, wClick},
           {"panel, OnClick", panel, wClick},
           {"panel, OnDblClick", panel, wDblClick},
           {"panel, OnMouseUp of the right button", panel, wRightUp},
           {"label, OnClick", label, wClick},
           {"label, OnDblClick", label, wDblClick},
           {"label, OnMouseDown", label, wLeftDown},
           {"label, OnMouseUp of the right button", label, wRightUp},
           {"paint box, OnClick", paintBox, wClick},
           {"tool button, OnClick", toolButton, wClick},
           {"tool button, OnMouseUp of the right button", toolButton, wRightUp},
           {"tab control, OnMouseDown", tabs, wLeftDown},
           {"splitter, OnMouseDown", splitter, wLeftDown},
           {"splitter, OnMouseUp of the right button", splitter, wRightUp},
       }) {
    TForm* f = NewForm();
    f->SetBorderStyle(bsNone);
    int formClicks = 0;
    f->OnClick = [&](TObject*) { ++formClicks; };
    TControl* doomed = c.make(f);
    // Read now, because the control can no longer be asked for its parent once its handler has
    // run.
    TWinControl* parent = doomed->Parent();
    doomed->SetBounds(10, 5, 60, 20);
    const int before = parent->ControlCount();
    bool freed = false;
    // The failed assertion returns from this lambda before the second FreeObject, so a handler
    // that runs twice is reported without freeing the control again.
    const auto freeIt = [&] {
      ASSERT_FALSE(freed) << c.name << ": a handler ran on a freed control";
      freed = true;
      FreeObject(doomed);
    };
    // One handler alone is attached in each case, so the freeing happens at the chosen moment of
    // the click and at no other.
    switch (c.when) {
      case wClick: doomed->OnClick = [&](TObject*) { freeIt(); }; break;
      case wDblClick: doomed->OnDblClick = [&](TObject*) { freeIt(); }; break;
      case wLeftDown: doomed->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { freeIt(); }; break;
      case wRightUp:
        // A button-up event comes for either button, so the handler waits for the right one that
        // this case is about.
        doomed->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, Integer, Integer) {
          if (b == mbRight) freeIt();
        };
        break;
    }
    f->Show();
    Pump();
    // Through the window the control's mouse goes to, where a person's
    // click would land.
    auto* own = dynamic_cast<TWinControl*>(doomed);
    // A windowed control is clicked at (5, 5) of its own window. One without a window is clicked
    // through its parent, where the same spot lies at its Left and Top plus 5.
    const HWND hwnd = own ? own->Handle() : parent->Handle();
    const int x = own ? 5 : doomed->Left() + 5, y = own ? 5 : doomed->Top() + 5;
    if (c.when == wDblClick)
      TestDoubleClick(hwnd, x, y);
    else
      TestClick(hwnd, x, y, c.when == wRightUp ? TTestButton::Right : TTestButton::Left);
    Pump();
    EXPECT_TRUE(freed) << c.name;
    // One fewer than before shows that the parent has taken the freed control off its list.
    EXPECT_EQ(parent->ControlCount(), before - 1) << c.name;
    // The form still takes clicks, here on its own client area.
    TestClick(f->Handle(), 250, 150);
    Pump();
    // The count of one also shows that the click on the freed control did not go on to the form as
    // a second click. The point (250, 150) is well clear of the control and of the tool bar.
    EXPECT_EQ(formClicks, 1) << c.name;
  }
}

TEST_F(TControlsTest, AControlThatTakesThePressThroughDispatchStartsNoAutomaticDrag) {
  TForm* f = NewForm();
  TPressTaker* taker = Add<TPressTaker>(f);
  taker->SetBounds(10, 10, 40, 40);
  taker->SetDragMode(dmAutomatic);
  TFocusBox* plain = Add<TFocusBox>(f);
  plain->SetBounds(60, 10, 40, 40);
  plain->SetDragMode(dmAutomatic);
  TFocusBox* target = Add<TFocusBox>(f);
  target->SetBounds(150, 10, 40, 40);
  int presses = 0, overs = 0;
  // This box and the plain one share one counter, so the value rises by one with each of the two
  // drags if the press arrives in both.
  taker->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };
  plain->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };
  target->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) {
    ++overs;
    accept = true;
  };
  Pump();
  // Goes from inside the first box to inside the target at 150 to 190, so a drag, had one started,
  // would have passed over the target and raised the second counter.
  Drag(f->Handle(), POINT{20, 20}, POINT{160, 25});
  Pump();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(overs, 0);
  EXPECT_FALSE(taker->Dragging());
  // The same press on a control that leaves it to WndProc drags as before.
  Drag(f->Handle(), POINT{70, 20}, POINT{160, 25});
  Pump();
  EXPECT_EQ(presses, 2);
  EXPECT_GT(overs, 0);
}

TEST_F(TControlsTest, AnAutomaticDragStartsThroughBeginAutoDragWhichAControlMayReplace) {
  TForm* f = NewForm();
  TOwnDragger* own = Add<TOwnDragger>(f);
  own->SetBounds(10, 10, 40, 40);
  own->SetDragMode(dmAutomatic);
  TFocusBox* target = Add<TFocusBox>(f);
  target->SetBounds(150, 10, 40, 40);
  int presses = 0, overs = 0;
  // Counts presses that reach the handlers, which must happen even though BeginAutoDrag was asked
  // first.
  own->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };
  target->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) {
    ++overs;
    accept = true;
  };
  Pump();
  Drag(f->Handle(), POINT{20, 20}, POINT{160, 25});
  Pump();
  // Asked once for the press, which still reaches the handlers; no drag of
  // the library's ran.
  EXPECT_EQ(own->AutoStarts, 1);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(overs, 0);
  EXPECT_FALSE(own->Dragging());
  // Without the automatic mode it is not asked.
  own->SetDragMode(dmManual);
  Drag(f->Handle(), POINT{20, 20}, POINT{160, 25});
  Pump();
  // Still one after the second press, while the press count below has gone up: in the manual mode
  // the press goes to the handlers without the question.
  EXPECT_EQ(own->AutoStarts, 1);
  EXPECT_EQ(presses, 2);
}

TEST_F(TControlsTest, DragAndDropBetweenControls) {
  // Gives the test command of the time, so it can step past the double-click interval without
  // waiting.
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TFocusBox* source = Add<TFocusBox>(f);
  source->SetBounds(10, 10, 40, 40);
  source->SetDragMode(dmAutomatic);
  TFocusBox* target = Add<TFocusBox>(f);
  target->SetBounds(100, 10, 40, 40);
  TFocusBox* refuser = Add<TFocusBox>(f);
  refuser->SetBounds(200, 10, 40, 40);
  std::vector<std::string> log;
  target->OnDragOver = [&](TObject*, TObject* src, Integer, Integer, TDragState state, bool& accept) {
    // Acceptance depends on the control being dragged, so a drop also proves that the right source
    // was handed over.
    accept = src == source;
    if (state == dsDragEnter) log.push_back("enter");
    if (state == dsDragLeave) log.push_back("leave");
  };
  target->OnDragDrop = [&](TObject*, TObject* src, Integer x, Integer y) {
    log.push_back("drop " + std::to_string(x) + "," + std::to_string(y) + (src == source ? " source" : ""));
  };
  refuser->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = false; };
  refuser->OnDragDrop = [&](TObject*, TObject*, Integer, Integer) { log.push_back("refuser drop"); };
  // Sorts the end of a drag by what it ended on: the target, another object, or nothing.
  source->OnEndDrag = [&](TObject*, TObject* t, Integer x, Integer y) {
    log.push_back(std::string("end ") + (t == target ? "target " : t ? "other " : "none ") + std::to_string(x) +
                  "," + std::to_string(y));
  };
  f->Show();
  Pump();
  Drag(f->Handle(), POINT{20, 20}, POINT{110, 25});
  Pump();
  // The release at (110, 25) is (10, 15) for a target at (100, 10). The source hears the end after
  // the drop, with the same point.
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "drop 10,15 source", "end target 10,15"}));
  EXPECT_FALSE(source->Dragging());
  log.clear();
  // Past the double-click time, so that the next press is a press again.
  clock.Advance(1000);
  Drag(f->Handle(), POINT{20, 20}, POINT{210, 25});
  Pump();
  ASSERT_FALSE(log.empty());
  // Just the beginning of the last entry is compared. On its way the mouse crosses the first
  // target, at x = 115 in the third step, so entries from there may stand before it.
  EXPECT_EQ(log.back().rfind("end none", 0), 0u) << "a refused drop ends with no target";
  EXPECT_EQ(std::count(log.begin(), log.end(), "refuser drop"), 0);
  // A press and release short of the threshold ends the drag on nothing.
  log.clear();
  clock.Advance(1000);
  TestMouseDown(f->Handle(), 20, 20);
  Pump();
  // The press alone already counts as dragging, before the mouse has moved. The move by (2, 1)
  // that follows is too short to turn it into a visible drag, so the end is reported with no
  // target and (0, 0).
  EXPECT_TRUE(source->Dragging());
  TestMouseMove(f->Handle(), 22, 21);
  TestMouseUp(f->Handle(), 22, 21);
  Pump();
  EXPECT_FALSE(source->Dragging());
  EXPECT_EQ(log, (std::vector<std::string>{"end none 0,0"}));
}

// The control under a drag goes (a page closed by a timer, a list rebuilt):
// the drag hears of it and goes on to what is under the mouse next, without
// telling the freed control that the drag left it (the sanitizer build sees
// it if it does).
TEST_F(TControlsTest, ADragOverAControlThatIsFreedGoesOnWithoutIt) {
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TFocusBox* source = Add<TFocusBox>(f);
  source->SetBounds(10, 10, 40, 40);
  source->SetDragMode(dmAutomatic);
  TFocusBox* doomed = Add<TFocusBox>(f);
  doomed->SetBounds(100, 10, 40, 40);
  TFocusBox* target = Add<TFocusBox>(f);
  target->SetBounds(200, 10, 40, 40);
  doomed->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = true; };
  std::vector<std::string> log;
  target->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState state, bool& accept) {
    accept = true;
    if (state == dsDragEnter) log.push_back("enter target");
  };
  target->OnDragDrop = [&](TObject*, TObject*, Integer, Integer) { log.push_back("drop target"); };
  f->Show();
  Pump();
  TestMouseDown(f->Handle(), 20, 20);
  Pump();
  // The first step leaves the source and the next two are over the box at 100 to 140, so that box
  // is the drag's current target when it is freed.
  for (int x : {60, 110, 120}) {
    TestMouseMove(f->Handle(), x, 25);
    Pump();
  }
  // Freed in the middle of the drag. The next move would normally tell it that the mouse has left,
  // and must go straight to the new target instead.
  FreeObject(doomed);
  TestMouseMove(f->Handle(), 210, 25);
  Pump();
  TestMouseUp(f->Handle(), 210, 25);
  Pump();
  EXPECT_FALSE(source->Dragging());
  // Entering and dropping on the new target work as in an undisturbed drag, although the previous
  // target vanished.
  EXPECT_EQ(log, (std::vector<std::string>{"enter target", "drop target"}));
}

TEST_F(TControlsTest, ADragEndsOnNothingWhenEscapeTheRightButtonOrAnotherCaptureCancelsIt) {
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TFocusBox* focused = Add<TFocusBox>(f);
  focused->SetBounds(200, 100, 40, 20);
  TBox* source = Add<TBox>(f);
  source->SetBounds(10, 10, 40, 40);
  source->SetDragMode(dmAutomatic);
  TFocusBox* target = Add<TFocusBox>(f);
  target->SetBounds(100, 10, 40, 40);
  std::vector<std::string> log;
  target->OnDragOver = [&](TObject*, TObject*, Integer, Integer, TDragState state, bool& accept) {
    accept = true;
    if (state == dsDragEnter) log.push_back("enter");
    if (state == dsDragLeave) log.push_back("leave");
  };
  target->OnDragDrop = [&](TObject*, TObject*, Integer, Integer) { log.push_back("drop"); };
  source->OnEndDrag = [&](TObject*, TObject* t, Integer, Integer) { log.push_back(t ? "end on target" : "end none"); };
  f->Show();
  Pump();
  struct Case {
    const char* name;
    std::function<void()> cancel;
  };
  // Three ways to break off a drag that stands over an accepting target; each must give the same
  // leave and the same end on nothing.
  for (const Case& c : {
           // The key goes to the focused control, not to the source, which
           // cannot take the focus: the drag hears it all the same.
           Case{"Escape", [&] { TestPressKey(VK_ESCAPE); }},
           Case{"right button", [&] { TestMouseDown(f->Handle(), 110, 25, TTestButton::Right); }},
           Case{"another capture", [&] { SetCapture(focused->Handle()); }},
       }) {
    // Each case starts with the focus on this box, so that the Escape key has a window to go to
    // that is not the source.
    focused->SetFocus();
    log.clear();
    clock.Advance(1000);
    TestMouseDown(f->Handle(), 20, 20);
    Pump();
    for (int x : {40, 70, 110}) {
      TestMouseMove(f->Handle(), x, 25);
      Pump();
    }
    ASSERT_TRUE(source->Dragging()) << c.name;
    // Requires that the drag has really entered the target before it is broken off, or the leave
    // checked below would prove nothing.
    ASSERT_EQ(log, (std::vector<std::string>{"enter"})) << c.name;
    c.cancel();
    Pump();
    EXPECT_FALSE(source->Dragging()) << c.name;
    // The target is told that the drag left before the source hears of the end, and no drop stands
    // between the two.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave", "end none"})) << c.name;
    // The release that follows drops nothing.
    TestMouseUp(f->Handle(), 110, 25);
    // The right button is released as well, since one of the cases pressed it.
    TestMouseUp(f->Handle(), 110, 25, TTestButton::Right);
    Pump();
    // Three entries as before: neither release made a drop or a second end.
    EXPECT_EQ(log.size(), 3u) << c.name;
    // In the last case the test itself gave the capture to another window. Given back here, it
    // leaves no window holding the mouse after the case.
    ReleaseCapture();
    Pump();
  }
}

TEST_F(TControlsTest, ADragThatEndsWithoutATakenDropIsCanceledBeforeItsEnd) {
  TTestClock clock;
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TCancelNoter* source = Add<TCancelNoter>(f);
  source->SetBounds(10, 10, 40, 40);
  source->SetDragMode(dmAutomatic);
  TFocusBox* taker = Add<TFocusBox>(f);
  taker->SetBounds(100, 10, 40, 40);
  TFocusBox* refuser = Add<TFocusBox>(f);
  refuser->SetBounds(200, 10, 40, 40);
  std::vector<std::string> log;
  // Set before the form is shown, because the override writes through this pointer unchecked.
  source->Log = &log;
  taker->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = true; };
  taker->OnDragDrop = [&](TObject*, TObject*, Integer, Integer) { log.push_back("drop"); };
  refuser->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = false; };
  source->OnEndDrag = [&](TObject*, TObject* t, Integer, Integer) { log.push_back(t ? "end on target" : "end none"); };
  f->Show();
  Pump();
  struct Case {
    const char* name;
    POINT to;
    bool escape;
    std::vector<std::string> log;
  };
  // The first case alone ends in a taken drop and must not be called canceled. The third ends at
  // (160, 80), below both boxes. The last stands over the accepting box, so it is the key and not
  // the place that cancels it.
  const Case cases[] = {
      {"taken", {110, 25}, false, {"drop", "end on target"}},
      {"refused", {210, 25}, false, {"canceled", "end none"}},
      {"on nothing", {160, 80}, false, {"canceled", "end none"}},
      {"escape", {110, 25}, true, {"canceled", "end none"}},
  };
  for (const Case& c : cases) {
    log.clear();
    clock.Advance(1000);
    TestMouseDown(f->Handle(), 20, 20);
    Pump();
    // Multiplying before dividing makes the fourth step land exactly on the goal. On the way to
    // the refusing box the drag passes over the accepting one, at (115, 22), and that earlier
    // acceptance must not count at the end.
    for (int i = 1; i <= 4; ++i) {
      TestMouseMove(f->Handle(), 20 + (c.to.x - 20) * i / 4, 20 + (c.to.y - 20) * i / 4);
      Pump();
    }
    // The key comes while the button is still down; the release after it falls on the accepting
    // box and must not drop any more.
    if (c.escape) TestPressKey(VK_ESCAPE);
    TestMouseUp(f->Handle(), c.to.x, c.to.y);
    Pump();
    EXPECT_FALSE(source->Dragging()) << c.name;
    EXPECT_EQ(log, c.log) << c.name;
  }
}

TEST_F(TControlsTest, ABeginDragThatIsImmediateEntersTheTargetAtOnce) {
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  TBox* source = Add<TBox>(f);
  source->SetBounds(10, 10, 40, 40);
  TFocusBox* target = Add<TFocusBox>(f);
  target->SetBounds(100, 10, 40, 40);
  std::vector<std::string> log;
  // Notes the state together with the point, so the test sees both that the target was entered and
  // where.
  target->OnDragOver = [&](TObject*, TObject*, Integer x, Integer y, TDragState state, bool& accept) {
    accept = true;
    log.push_back((state == dsDragEnter ? "enter " : state == dsDragMove ? "move " : "leave ") +
                  std::to_string(x) + "," + std::to_string(y));
  };
  target->OnDragDrop = [&](TObject*, TObject*, Integer x, Integer y) {
    log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
  };
  f->Show();
  Pump();
  // A press on the target's spot, handled by code that starts the drag
  // there itself: no threshold to pass.
  TestMouseMove(f->Handle(), 105, 15);
  Pump();
  // The argument asks for an immediate start, so the drag is under way as soon as the press is
  // handled, with no distance to cover first.
  source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { source->BeginDrag(true); };
  TestMouseDown(f->Handle(), 20, 20);
  Pump();
  ASSERT_TRUE(source->Dragging());
  EXPECT_TRUE(log.empty()) << "the press was on the source";
  TestMouseMove(f->Handle(), 112, 20);
  Pump();
  // One mouse move gives both an enter and a move at the same point: 112 - 100 = 12 and 20 - 10 =
  // 10.
  EXPECT_EQ(log, (std::vector<std::string>{"enter 12,10", "move 12,10"}));
  // EndDrag drops where the drag stands, as the release would.
  log.clear();
  // Called with the button still down. The drop happens within the call, at the last point the
  // drag reached, so the result can be checked without running the loop.
  source->EndDrag(true);
  EXPECT_FALSE(source->Dragging());
  EXPECT_EQ(log, (std::vector<std::string>{"drop 12,10"}));
  // The button is still down from the press above; this release ends it after the drag is already
  // over.
  TestMouseUp(f->Handle(), 112, 20);
  Pump();
}

// A drag object of the program's own that frees itself once it hears the
// drop finished.
class TSelfFreeingDragObject : public TDragControlObject {
 public:
  // Keeps the caller's counter by pointer, because the count is read after this object has freed
  // itself.
  explicit TSelfFreeingDragObject(TControl* control, int* finished) : TDragControlObject(control), FFinished(finished) {}

 protected:
  // The base runs first and the counter is raised before the object goes. Freeing must stay the
  // last step, since no member may be touched after it.
  void Finished(TObject* target, Integer x, Integer y, bool accepted) override {
    TDragControlObject::Finished(target, x, y, accepted);
    ++*FFinished;
    FreeObject(this);
  }

 private:
  // Not owned; it points to a variable of the test that has to outlive the drag.
  int* FFinished;
};

TEST_F(TControlsTest, ADragObjectMayFreeItselfWhenTheDragEndsAndOnStartDragMayCancel) {
  TForm* f = NewForm();
  TBox* source = Add<TBox>(f);
  source->SetBounds(10, 10, 40, 40);
  int finished = 0;
  // Assigning to the reference puts the test's own object in place of the one the library would
  // make.
  source->OnStartDrag = [&](TObject*, TDragObject*& obj) { obj = NewObject<TSelfFreeingDragObject>(source, &finished); };
  source->BeginDrag(true);
  ASSERT_TRUE(source->Dragging());
  // Ending without a drop still calls Finished, which must happen exactly once, as a second call
  // would run on a freed object.
  source->EndDrag(false);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(source->Dragging());
  // A cancel while the drag starts leaves no drag, and the next one runs.
  source->OnStartDrag = [&](TObject*, TDragObject*&) { CancelDrag(); };
  source->BeginDrag(true);
  EXPECT_FALSE(source->Dragging());
  // Besides the control, the library's current drag object must be gone too, so that the next
  // BeginDrag finds no drag under way.
  EXPECT_EQ(DragObjectNow(), nullptr);
  source->OnStartDrag = nullptr;
  source->BeginDrag(true);
  EXPECT_TRUE(source->Dragging());
  source->EndDrag(false);
  ReleaseCapture();
}

TEST_F(TControlsTest, AnchorsKeepEdgesStretchOrCentreAsTheParentGrows) {
  struct Case {
    const char* name;
    TAnchors anchors;
    TRect expected;  // at a client size of 260 x 160, from (100, 60, 140, 80) at 200 x 100
  };
  // The client area grows by 60 both ways. An edge anchored to the right or bottom moves by 60,
  // and anchoring both opposite edges adds 60 to the size. With neither edge of a direction
  // anchored, the centre keeps its share of the parent.
  for (const Case& c : {
           Case{"left and top stay", TAnchors{akLeft, akTop}, Rect(100, 60, 140, 80)},
           Case{"right and bottom move", TAnchors{akRight, akBottom}, Rect(160, 120, 200, 140)},
           Case{"left and right stretch", TAnchors{akLeft, akRight, akTop}, Rect(100, 60, 200, 80)},
           Case{"top and bottom stretch", TAnchors{akLeft, akTop, akBottom}, Rect(100, 60, 140, 140)},
           Case{"all four stretch both ways", TAnchors{akLeft, akTop, akRight, akBottom}, Rect(100, 60, 200, 140)},
           // The centre (120, 70) of 200 x 100 goes to (156, 112) of 260 x 160.
           Case{"none keeps the centre in proportion", TAnchors{}, Rect(136, 102, 176, 122)},
           Case{"left and right alone stretch and keep the height's centre in proportion",
                TAnchors{akLeft, akRight}, Rect(100, 102, 200, 122)},
           Case{"top alone keeps the width's centre in proportion", TAnchors{akTop}, Rect(136, 60, 176, 80)},
       }) {
    TForm* f = NewHiddenForm();
    f->SetBorderStyle(bsNone);
    f->SetClientSize(200, 100);
    TBox* box = Add<TBox>(f);
    box->SetBounds(100, 60, 40, 20);
    box->SetAnchors(c.anchors);
    f->Show();
    Pump();
    f->SetClientSize(260, 160);
    EXPECT_EQ(box->BoundsRect(), c.expected) << c.name;
    // Back at the first size, the control is where it started.
    f->SetClientSize(200, 100);
    // Going back must restore the start exactly; an anchor worked out step by step from rounded
    // positions could drift.
    EXPECT_EQ(box->BoundsRect(), Rect(100, 60, 140, 80)) << c.name;
  }
}

TEST_F(TControlsTest, ControlsAlignedToOneEdgeStandInTheOrderOfTheirPositions) {
  TForm* f = NewHiddenForm();
  f->SetBorderStyle(bsNone);
  f->SetClientSize(200, 100);
  // Made in the opposite order of where they stand.
  TBox* second = Add<TBox>(f);
  second->SetBounds(0, 50, 10, 20);
  TBox* first = Add<TBox>(f);
  first->SetBounds(0, 5, 10, 30);
  TBox* outer = Add<TBox>(f);
  outer->SetBounds(190, 0, 10, 10);
  TBox* inner = Add<TBox>(f);
  inner->SetBounds(100, 0, 15, 10);
  // Holds the alignment back while the edges are assigned. Otherwise the first SetAlign would move
  // its control at once, and the order would no longer come from the positions given above.
  f->DisableAlign();
  for (TBox* b : {second, first}) b->SetAlign(alTop);
  for (TBox* b : {inner, outer}) b->SetAlign(alRight);
  f->EnableAlign();
  f->Show();
  Pump();
  // This box stood at y = 5 and the other at y = 50, so it goes on top although it was made later.
  // The two heights, 30 and 20, leave the area from y = 50 for the right-hand boxes.
  EXPECT_EQ(first->BoundsRect(), Rect(0, 0, 200, 30));
  EXPECT_EQ(second->BoundsRect(), Rect(0, 30, 200, 50));
  // For the right edge the box standing further right comes first: it takes x 190 to 200, and the
  // 15 wide one goes beside it from 175 to 190.
  EXPECT_EQ(outer->BoundsRect(), Rect(190, 50, 200, 100));
  EXPECT_EQ(inner->BoundsRect(), Rect(175, 50, 190, 100));
}

TEST_F(TControlsTest, ChildrenTakeTheParentsFontColourAndHintUntilTheyHaveTheirOwn) {
  TForm* f = NewHiddenForm();
  TBox* box = Add<TBox>(f);
  TSpot* spot = Add<TSpot>(box);
  // Changed after the children exist, so the values have to travel down from the form to the box
  // and on to the spot inside it.
  f->SetColor(clYellow);
  f->Font()->SetName(u"Courier New");
  f->SetShowHint(true);
  EXPECT_EQ(box->Color(), clYellow);
  EXPECT_EQ(spot->Color(), clYellow);
  EXPECT_EQ(spot->Font()->Name(), u"Courier New");
  EXPECT_TRUE(spot->ShowHint());
  // Giving the box its own colour ends its tie to the form, as the check of ParentColor shows. The
  // spot still follows the box, so it turns red and ignores the form's green.
  box->SetColor(clRed);
  f->SetColor(clGreen);
  EXPECT_EQ(box->Color(), clRed);
  EXPECT_FALSE(box->ParentColor());
  EXPECT_EQ(spot->Color(), clRed);
  // Tying the box to its parent again takes over the form's present colour at once, without
  // waiting for the next change.
  box->SetParentColor(true);
  EXPECT_EQ(box->Color(), clGreen);
  // Changing the size alone cuts the whole font loose, the name included, which is why the spot
  // keeps Courier New when the form goes over to Arial.
  spot->Font()->SetSize(20);
  f->Font()->SetName(u"Arial");
  EXPECT_EQ(box->Font()->Name(), u"Arial");
  EXPECT_EQ(spot->Font()->Name(), u"Courier New");
}

TEST_F(TControlsTest, ChildrenTakeTheParentsReadingDirectionUntilTheyHaveTheirOwn) {
  TForm* f = NewHiddenForm();
  TBox* box = Add<TBox>(f);
  TSpot* spot = Add<TSpot>(box);
  EXPECT_EQ(spot->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(spot->ParentBiDiMode());
  f->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(box->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(spot->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(spot->ParentBiDiMode());
  // A mode of its own unties the box from the form, and the spot inside goes with the box, so the
  // form's later change reaches neither of them.
  box->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_FALSE(box->ParentBiDiMode());
  f->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(box->BiDiMode(), bdRightToLeftReadingOnly);
  EXPECT_EQ(spot->BiDiMode(), bdRightToLeftReadingOnly);
  // Tying the box again brings back the form's current mode, not the one it had when the tie was
  // cut.
  box->SetParentBiDiMode(true);
  EXPECT_EQ(box->BiDiMode(), bdLeftToRight);
  // The fixed US locale reads left to right, whatever the mode asks.
  box->SetBiDiMode(bdRightToLeft);
  EXPECT_FALSE(box->UseRightToLeftAlignment());
  EXPECT_FALSE(box->UseRightToLeftReading());
  EXPECT_FALSE(box->UseRightToLeftScrollBar());
  // The mode's name can also be read from its type information.
  EXPECT_EQ(GetEnumName(TypeInfo<TBiDiMode>(), bdRightToLeftNoAlign), u"bdRightToLeftNoAlign");
}

TEST_F(TControlsTest, RecreatingTheWindowKeepsTextChildrenAndBounds) {
  TForm* f = NewHiddenForm();
  f->SetCaption(u"First");
  TBox* box = Add<TBox>(f);
  box->SetBounds(5, 6, 70, 80);
  f->Show();
  Pump();
  // Kept from before the change, to show later that these very windows are gone.
  HWND oldForm = f->Handle(), oldBox = box->Handle();
  EXPECT_EQ(GetWindowTextString(oldForm), u"First");
  // A new border style makes the form build its window anew, and since a child window is destroyed
  // along with its parent, the box gets a new one too.
  f->SetBorderStyle(bsDialog);
  EXPECT_FALSE(IsWindow(oldForm));
  EXPECT_FALSE(IsWindow(oldBox));
  EXPECT_NE(f->Handle(), oldForm);
  EXPECT_EQ(f->Caption(), u"First");
  EXPECT_TRUE(box->HandleAllocated());
  // The new child window must hang under the new form window, and the box needs no call from
  // outside for that.
  EXPECT_EQ(::GetParent(box->Handle()), f->Handle());
  EXPECT_EQ(box->BoundsRect(), Rect(5, 6, 75, 86));
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  // Looking the control up by its new handle shows that the recreated window is tied to the same
  // object.
  EXPECT_EQ(FindControl(box->Handle()), box);
  // A child without a parent window cannot make one.
  TOwned<TBox> orphan = MakeOwned<TBox>(static_cast<TComponent*>(nullptr));
  // A child window needs a parent to be made in, so asking for the handle must throw. The owning
  // holder frees the box at the end of the test, as no form does.
  EXPECT_THROW(orphan->Handle(), EInvalidOperation);
}

}  // namespace
