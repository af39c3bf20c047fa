// The graphic-control base: each component notification reaches its method
// and then the class library's processing; the mouse-over flag and the
// family's events; the hint colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/ControlFormFixture.h"
#include "support/ExControls.h"

using namespace support;

namespace {

// Notes each method and each message that reaches the class library's
// default handler, in order.
class TNotedControl : public TAuxExGraphicControl {
  QM_CLASS(TNotedControl, TAuxExGraphicControl)
 public:
  explicit TNotedControl(TComponent* owner) : TAuxExGraphicControl(owner) {}
  // Method names come from Note and "default N" entries from DefaultHandler, so one list shows the
  // order between the two. The tests clear it before each message they check, or entries left by
  // earlier calls would stand in front.
  std::vector<std::string> Log;
  TShiftState LastShift;
  // Both are taken from the message that reaches DefaultHandler, not from the arguments of
  // HandleDialogChar. That way they show what the base class put into it, and each further message
  // overwrites them.
  WPARAM LastKey = 0;
  LPARAM LastKeyData = 0;
  Integer HitX = 0, HitY = 0;
  // Public way in to the protected method. The call is virtual, so it runs the override below,
  // which logs and hands over to the base.
  bool DialogChar(Word key, TShiftState shift) { return HandleDialogChar(key, shift); }

 protected:
  void DefaultHandler(TMessage& m) override {
    // Logged before the base handler runs, so whatever that handler sets off is listed after it.
    Log.push_back("default " + std::to_string(m.Msg - CM_BASE));
    LastKey = m.WParam;
    LastKeyData = m.LParam;
    TAuxExGraphicControl::DefaultHandler(m);
  }
  // The base call travels as a lambda because the name has to be in the log before it runs: the
  // base is what leads on to DefaultHandler.
  void NotifyTextChanged() override { Note("text", [&] { TAuxExGraphicControl::NotifyTextChanged(); }); }
  bool HandleDialogChar(Word key, TShiftState shift) override {
    LastShift = shift;
    // Note returns nothing, so the base's answer leaves the lambda through this local, captured by
    // reference.
    bool r = false;
    Note("dialogchar", [&] { r = TAuxExGraphicControl::HandleDialogChar(key, shift); });
    return r;
  }
  bool HandleHitTest(Integer x, Integer y) override {
    HitX = x;
    HitY = y;
    bool r = false;
    Note("hittest", [&] { r = TAuxExGraphicControl::HandleHitTest(x, y); });
    return r;
  }
  void NotifyFocusChanged(TWinControl* c) override { Note("focus", [&] { TAuxExGraphicControl::NotifyFocusChanged(c); }); }
  void NotifyVisibleChanged() override { Note("visible", [&] { TAuxExGraphicControl::NotifyVisibleChanged(); }); }
  void NotifyEnabledChanged() override { Note("enabled", [&] { TAuxExGraphicControl::NotifyEnabledChanged(); }); }
  void NotifyColorChanged() override { Note("color", [&] { TAuxExGraphicControl::NotifyColorChanged(); }); }
  void NotifyFontChanged() override { Note("font", [&] { TAuxExGraphicControl::NotifyFontChanged(); }); }
  void NotifyParentFontChanged() override {
    Note("parentfont", [&] { TAuxExGraphicControl::NotifyParentFontChanged(); });
  }
  void NotifyParentColorChanged() override {
    Note("parentcolor", [&] { TAuxExGraphicControl::NotifyParentColorChanged(); });
  }
  void NotifyParentShowHintChanged() override {
    Note("parentshowhint", [&] { TAuxExGraphicControl::NotifyParentShowHintChanged(); });
  }
  bool HandleHintShow(THintInfo& info) override {
    bool r = false;
    Note("hintshow", [&] { r = TAuxExGraphicControl::HandleHintShow(info); });
    return r;
  }
  void HandleMouseEnter(TControl* c) override { Note("enter", [&] { TAuxExGraphicControl::HandleMouseEnter(c); }); }
  void HandleMouseLeave(TControl* c) override { Note("leave", [&] { TAuxExGraphicControl::HandleMouseLeave(c); }); }

 private:
  // Calls the lambda before returning, so the overrides can capture parameters and locals by
  // reference. Pushing the name after the call would put "default N" in front of it.
  template <class F>
  void Note(const char* name, F&& inherited) {
    Log.push_back(name);
    inherited();
  }
};
QM_CLASS_IMPL(TNotedControl)


class AuxExControlTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm();
    C = Add<TNotedControl>(Form);
    // Covers x 10 to 59 and y 10 to 29 of the form. The mouse test relies on this: (20, 15) falls
    // inside and (200, 150) outside.
    C->SetBounds(10, 10, 50, 20);
  }
  TForm* Form = nullptr;
  TNotedControl* C = nullptr;
};

TEST_F(AuxExControlTest, EachNotificationReachesItsMethodAndThenTheDefaultProcessing) {
  struct Case {
    UINT msg;
    const char* method;
  } cases[] = {
      {CM_DIALOGCHAR, "dialogchar"}, {CM_FOCUSCHANGED, "focus"}, {CM_VISIBLECHANGED, "visible"},
      {CM_ENABLEDCHANGED, "enabled"}, {CM_COLORCHANGED, "color"}, {CM_FONTCHANGED, "font"},
      {CM_TEXTCHANGED, "text"},
  };
  for (const Case& c : cases) {
    C->Log.clear();
    C->Perform(c.msg, 0, 0);
    // The whole log is compared, so a notification handled twice, or one that sets off another,
    // fails as well as a missing one.
    EXPECT_EQ(C->Log, (std::vector<std::string>{c.method, "default " + std::to_string(c.msg - CM_BASE)}))
        << c.method;
  }
  THintInfo info;
  C->Log.clear();
  // Sent apart from the table because its LParam has to point to a THintInfo, where the others get
  // by with 0. The 48 is CM_HINTSHOW - CM_BASE written out.
  C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(C->Log, (std::vector<std::string>{"hintshow", "default 48"}));

  // The messages the class library answers itself show their effect.
  C->Log.clear();
  // x sits in the low word and y in the high one: -3 becomes 0xFFFD and 7 becomes 0x70000,
  // together 0x7FFFD. The cast to uint16_t keeps the sign bits of x out of y. The control has to
  // extend the sign again, or HitX would be 65533.
  EXPECT_EQ(C->Perform(CM_HITTEST, 0, static_cast<LPARAM>(uint16_t(-3) | (7u << 16))), 1);
  // No "default" entry: this message is answered before it gets to DefaultHandler.
  EXPECT_EQ(C->Log, std::vector<std::string>{"hittest"});
  EXPECT_EQ(C->HitX, -3);
  EXPECT_EQ(C->HitY, 7);

  // Parent colour and font changes reach the control on their own first.
  C->SetParentColor(true);
  Form->SetColor(clYellow);
  Form->Font()->SetSize(21);
  EXPECT_EQ(C->Color(), clYellow);
  EXPECT_EQ(C->Font()->Size(), 21);
  for (auto [msg, method] : {std::pair{CM_PARENTCOLORCHANGED, "parentcolor"}, std::pair{CM_PARENTFONTCHANGED, "parentfont"},
                             std::pair{CM_PARENTSHOWHINTCHANGED, "parentshowhint"}}) {
    C->Log.clear();
    C->Perform(msg, 0, 0);
    // Stops the test here on an empty log, where front() would be undefined. Entries after the
    // first are left open.
    ASSERT_FALSE(C->Log.empty());
    EXPECT_EQ(C->Log.front(), method);
  }
  // The default processing of the parent's colour change fires the event.
  int parentColorChanges = 0;
  C->OnParentColorChanged = [&](TObject*) { ++parentColorChanges; };
  // The form is still clYellow from above, so this is a real change, and it must be reported
  // exactly once.
  Form->SetColor(clAqua);
  EXPECT_EQ(C->Color(), clAqua);
  EXPECT_EQ(parentColorChanges, 1);

  // A message of its own family asks for an interface no class answers.
  EXPECT_EQ(C->Perform(CM_AUXDESIGNQUERY, 0, 0), 0);
  // The control is one of the family through its own IInterface.
  EXPECT_TRUE(SupportsObject(C, IAuxExControl::IID));
}

TEST_F(AuxExControlTest, DialogCharRebuildsTheKeyDataFromTheShiftState) {
  // One bit for each modifier. The last row is their sum: 0x20000000 + 0x10000000 + 0x08000000 =
  // 0x38000000.
  const struct {
    TShiftState shift;
    LPARAM keyData;
  } cases[] = {{{}, 0},
               {{ssAlt}, 0x20000000},
               {{ssCtrl}, 0x10000000},
               {{ssShift}, 0x08000000},
               {{ssAlt, ssCtrl, ssShift}, 0x38000000}};
  for (const auto& c : cases) {
    // No message is sent here, so the key and key data noted afterwards come from the one the base
    // method builds itself.
    C->DialogChar('A', c.shift);
    EXPECT_EQ(C->LastKeyData, c.keyData);
    EXPECT_EQ(C->LastKey, 'A');
  }
}

TEST_F(AuxExControlTest, MouseOverIsSetBeforeEnterAndLeaveFiresAfterTheDefault) {
  std::vector<std::string> events;
  C->OnMouseEnter = [&](TObject*) { events.push_back(C->MouseOver() ? "enter over" : "enter not over"); };
  // Through C the name means the family's own event, which hides the one of the same name in
  // TControl. The cast below reaches the hidden one, so both can be set on one object.
  C->OnMouseLeave = [&](TObject*) { events.push_back(C->MouseOver() ? "leave over" : "leave not over"); };
  // The class library's own event fires in the default processing.
  static_cast<TControl*>(C)->OnMouseLeave = [&](TObject*) { events.push_back("library leave"); };
  TestMouseMove(Form->Handle(), 20, 15);
  Pump();
  // The first move has been pumped by now, so the control has seen the mouse arrive before it
  // leaves.
  TestMouseMove(Form->Handle(), 200, 150);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"enter over", "library leave", "leave not over"}));
}

TEST_F(AuxExControlTest, HintColourComesFromTheApplicationTheParentOrTheControl) {
  Application()->SetHintColor(clAqua);
  THintInfo info;
  info.HintColor = clLime;
  // Lime in the info, aqua in the application and red later in the control tell the sources apart.
  // clNone picks the application's colour.
  C->SetHintColor(clNone);
  C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintColor, clAqua);

  // The parent's answer: a form leaves the colour it was given.
  info.HintColor = clLime;
  // clDefault passes the question to the parent. The info was set back to lime first, as the step
  // before had left aqua in it.
  C->SetHintColor(clDefault);
  C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintColor, clLime);

  // The info still holds lime, so red can only come from the control.
  C->SetHintColor(clRed);
  C->SetHintWindowClass(THintWindow::StaticClass());
  C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.HintColor, clRed);
  EXPECT_EQ(info.HintWindowClass, THintWindow::StaticClass());

  // Without a parent the info keeps its own colour.
  TOwned<TNotedControl> lone = MakeOwned<TNotedControl>(static_cast<TComponent*>(nullptr));
  THintInfo own;
  own.HintColor = clLime;
  lone->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&own));
  EXPECT_EQ(own.HintColor, clLime);
}

// A hint window of its own class, which notes that it was made.
int gMadeHintWindows = 0;
// The application creates the window from a class reference, so the test holds no object to ask.
// That is why the count is a global.
class TNotedHintWindow : public THintWindow {
  QM_CLASS(TNotedHintWindow, THintWindow)
 public:
  explicit TNotedHintWindow(TComponent* owner) : THintWindow(owner) { ++gMadeHintWindows; }
};
QM_CLASS_IMPL(TNotedHintWindow)


TEST_F(AuxExControlTest, TheApplicationShowsAHintInTheWindowClassTheControlAsksFor) {
  C->SetHint(u"Tip");
  C->SetShowHint(true);
  C->SetHintWindowClass(TNotedHintWindow::StaticClass());
  // Counts from here, so the 1 expected below stands for windows made by ActivateHint.
  gMadeHintWindows = 0;
  // ActivateHint wants screen coordinates. (5, 5) lies within the 50 by 20 control.
  Application()->ActivateHint(C->ClientToScreen(Point(5, 5)));
  ASSERT_NE(Application()->HintWindow(), nullptr);
  EXPECT_EQ(Application()->HintWindow()->ClassType(), TNotedHintWindow::StaticClass());
  EXPECT_EQ(gMadeHintWindows, 1);
  Application()->CancelHint();
}

}  // namespace
