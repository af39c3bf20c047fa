// Frames read from their own form text as they are made, and placed on a
// form through the form's text (`inline`), where the form's text changes
// the frame's components by name and they stay the frame's own.

#include <gtest/gtest.h>

#include <string>

#include "FormText.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streaming.h"
#include "platform/vcl/Forms.h"

namespace {

class TFrameBox : public TCustomControl {
  QM_CLASS(TFrameBox, TCustomControl)
 public:
  // The size set here is what a box keeps when its text gives no Width or Height. The expected
  // rectangles below count on 40 by 20, so changing it changes them too.
  explicit TFrameBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 40, 20); }
};
QM_CLASS_IMPL(TFrameBox)

class TPickFrame : public TFrame {
  QM_CLASS(TPickFrame, TFrame)
 public:
  explicit TPickFrame(TComponent* owner) : TFrame(owner) {}
  // Counted per frame, so a test can tell that a handler was bound to this very instance.
  int Clicks = 0;
  void BoxClick(TObject*) { ++Clicks; }
};
// Publishes the method under the name the frame's text uses. `OnClick = BoxClick` is looked up by
// this string, so the two must stay spelled alike.
QM_CLASS_INFO(TPickFrame, "Frames") { d.Method(u"BoxClick", &TPickFrame::BoxClick); }

// Has no form text until the damaged-text test registers one under this class name.
class TBrokenFrame : public TFrame {
  QM_CLASS(TBrokenFrame, TFrame)
 public:
  explicit TBrokenFrame(TComponent* owner) : TFrame(owner) {}
};
QM_CLASS_IMPL(TBrokenFrame)

class TSelfFrame : public TFrame {
  QM_CLASS(TSelfFrame, TFrame)
 public:
  explicit TSelfFrame(TComponent* owner) : TFrame(owner) {}
};
QM_CLASS_IMPL(TSelfFrame)


class TOuterFrame : public TFrame {
  QM_CLASS(TOuterFrame, TFrame)
 public:
  explicit TOuterFrame(TComponent* owner) : TFrame(owner) {}
};
QM_CLASS_IMPL(TOuterFrame)


class TInnerFrame : public TFrame {
  QM_CLASS(TInnerFrame, TFrame)
 public:
  explicit TInnerFrame(TComponent* owner) : TFrame(owner) {}
};
QM_CLASS_IMPL(TInnerFrame)


class THostForm : public TForm {
  // Publishes no handlers and gets no text of its own here, so whatever a test finds on it came
  // from the text that test read into it.
  QM_CLASS(THostForm, TForm)
 public:
  explicit THostForm(TComponent* owner) : TForm(owner) {}
};
QM_CLASS_IMPL(THostForm)

const std::string kPickFrameText =
    "object PickFrame: TPickFrame\n"
    "  Width = 200\n"
    "  Height = 100\n"
    "  object Box1: TFrameBox\n"
    "    Left = 10\n"
    "    Top = 12\n"
    "    OnClick = BoxClick\n"
    "  end\n"
    "end\n";

class TFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Form text names classes as plain strings, so each class a text mentions has to be registered
    // before that text is read. This runs again before every test.
    RegisterClasses({TFrameBox::StaticClass(), TPickFrame::StaticClass(), TBrokenFrame::StaticClass(),
                     TSelfFrame::StaticClass(), TOuterFrame::StaticClass(), TInnerFrame::StaticClass(),
                     THostForm::StaticClass()});
    // The resource carries the class name, which is how making a TPickFrame finds its text.
    RegisterResource(u"RCDATA", u"TPickFrame", kPickFrameText.data(), kPickFrameText.size());
  }
};

TEST_F(TFrameTest, AFrameClassIsReadFromItsOwnTextAsItIsMade) {
  TOwned<TPickFrame> f = MakeOwned<TPickFrame>(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(f->Name(), u"PickFrame");
  EXPECT_EQ(f->Width(), 200);
  auto* box = dynamic_cast<TFrameBox*>(f->FindComponent(u"Box1"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Owner(), f.get());
  EXPECT_EQ(box->Parent(), f.get());
  // Left 10 and Top 12 come from the text, the size from the constructor: 10 + 40 = 50 and 12 + 20
  // = 32.
  EXPECT_EQ(box->BoundsRect(), Rect(10, 12, 50, 32));
  ASSERT_TRUE(box->OnClick);
  // Called directly, so no window or mouse input is needed to show that the binding works.
  box->OnClick(box);
  EXPECT_EQ(f->Clicks, 1);
  // Written on its own, the frame writes its component and the handler.
  const std::string written = TextOfForm(f.get());
  for (const char* part : {"object PickFrame: TPickFrame", "  object Box1: TFrameBox", "    OnClick = BoxClick"})
    EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
}

TEST_F(TFrameTest, AnInlineFrameOnAFormKeepsItsComponentsAndTakesTheFormsChanges) {
  TOwned<THostForm> form = MakeOwned<THostForm>(static_cast<TComponent*>(nullptr));
  // `inline` makes the frame, which brings its own Box1; `inherited` then changes that box, while
  // `object` adds a new one.
  ReadFormText(form.get(),
               "object HostForm: THostForm\n"
               "  inline Picker: TPickFrame\n"
               "    Left = 5\n"
               "    Top = 6\n"
               "    inherited Box1: TFrameBox\n"
               "      Width = 77\n"
               "    end\n"
               "    object Extra: TFrameBox\n"
               "    end\n"
               "  end\n"
               "end\n");
  auto* frame = dynamic_cast<TPickFrame*>(form->FindComponent(u"Picker"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Parent(), form.get());
  EXPECT_TRUE(frame->ComponentState().Contains(csInline));
  // The position is the form's, the size the frame's own: 5 + 200 = 205 and 6 + 100 = 106.
  EXPECT_EQ(frame->BoundsRect(), Rect(5, 6, 205, 106));
  // The frame's component, with the frame's own values and the form's change.
  auto* box = dynamic_cast<TFrameBox*>(frame->FindComponent(u"Box1"));
  ASSERT_NE(box, nullptr);
  // The box is owned by the frame, so its name is not among the form's. Two frames of one class
  // could otherwise not stand on the same form.
  EXPECT_EQ(form->FindComponent(u"Box1"), nullptr);
  // Three sources meet here: Left 10 and Top 12 from the frame's text, Width 77 from the form's,
  // and height 20 from the constructor, giving 10 + 77 = 87 and 12 + 20 = 32.
  EXPECT_EQ(box->BoundsRect(), Rect(10, 12, 87, 32));
  ASSERT_TRUE(box->OnClick);
  box->OnClick(box);
  // The handler is still the frame's method, although the form's text was being read when the
  // frame was made.
  EXPECT_EQ(frame->Clicks, 1);
  // A component the form's text adds inside the frame belongs to the frame.
  auto* extra = frame->FindComponent(u"Extra");
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(dynamic_cast<TControl*>(extra)->Parent(), frame);
}

TEST_F(TFrameTest, DamagedFrameTextFailsNamingThePropertyAndLeavesNothing) {
  static const std::string text =
      "object BrokenFrame: TBrokenFrame\n"
      "  object Box1: TFrameBox\n"
      "    NoSuchProperty = 1\n"
      "  end\n"
      "end\n";
  RegisterResource(u"RCDATA", u"TBrokenFrame", text.data(), text.size());
  try {
    TOwned<TBrokenFrame> f = MakeOwned<TBrokenFrame>(static_cast<TComponent*>(nullptr));
    // Reached only when nothing was thrown. It records the failure and lets the test go on.
    ADD_FAILURE() << "a frame made from damaged text";
  } catch (const EReadError& e) {
    // Only the component and property are looked for, so the rest of the message may be reworded
    // freely.
    EXPECT_NE(e.Message().find(u"Box1.NoSuchProperty"), String::npos) << UTF8Encode(e.Message());
  }
  // On a form, the form's reading fails the same way and keeps nothing of it.
  TOwned<THostForm> form = MakeOwned<THostForm>(static_cast<TComponent*>(nullptr));
  EXPECT_THROW(ReadFormText(form.get(),
                            "object HostForm: THostForm\n"
                            "  inline Broken: TBrokenFrame\n"
                            "  end\n"
                            "end\n"),
               EReadError);
  // The name lookup covers ownership and the control count covers parentage; a half-made frame
  // could linger in either one.
  EXPECT_EQ(form->FindComponent(u"Broken"), nullptr);
  EXPECT_EQ(form->ControlCount(), 0);
}

// A frame whose text places the frame itself, directly or through another
// frame, would be made and read again until the stack ran out.
TEST_F(TFrameTest, AFramePlacedInsideItselfFailsNamingItsClassAndLeavesNothing) {
  static const std::string self =
      "object SelfFrame: TSelfFrame\n"
      "  inline Again: TSelfFrame\n"
      "  end\n"
      "end\n";
  // The longer loop: Outer places Inner, which places Outer again.
  static const std::string outer =
      "object OuterFrame: TOuterFrame\n"
      "  inline Inner: TInnerFrame\n"
      "  end\n"
      "end\n";
  static const std::string inner =
      "object InnerFrame: TInnerFrame\n"
      "  inline Back: TOuterFrame\n"
      "  end\n"
      "end\n";
  RegisterResource(u"RCDATA", u"TSelfFrame", self.data(), self.size());
  RegisterResource(u"RCDATA", u"TOuterFrame", outer.data(), outer.size());
  RegisterResource(u"RCDATA", u"TInnerFrame", inner.data(), inner.size());
  try {
    TOwned<TSelfFrame> f = MakeOwned<TSelfFrame>(static_cast<TComponent*>(nullptr));
    ADD_FAILURE() << "a frame made inside itself";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"A frame of class TSelfFrame is placed inside itself");
  }
  try {
    TOwned<TOuterFrame> f = MakeOwned<TOuterFrame>(static_cast<TComponent*>(nullptr));
    ADD_FAILURE() << "a frame made inside itself through another";
  } catch (const EReadError& e) {
    // The class named is the one met a second time, TOuterFrame, not TInnerFrame, whose text
    // places it.
    EXPECT_EQ(e.Message(), u"A frame of class TOuterFrame is placed inside itself");
  }
  // The failed reads leave no count behind: a form places the frame that
  // is sound once, and the one that is not fails again the same way.
  TOwned<THostForm> form = MakeOwned<THostForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(form.get(),
               "object HostForm: THostForm\n"
               "  inline Picker: TPickFrame\n"
               "  end\n"
               "end\n");
  EXPECT_NE(form->FindComponent(u"Picker"), nullptr);
  // A fresh form, since the first already holds Picker and its control count could not show that
  // nothing was left.
  TOwned<THostForm> second = MakeOwned<THostForm>(static_cast<TComponent*>(nullptr));
  EXPECT_THROW(ReadFormText(second.get(),
                            "object HostForm: THostForm\n"
                            "  inline Self1: TSelfFrame\n"
                            "  end\n"
                            "end\n"),
               EReadError);
  EXPECT_EQ(second->ControlCount(), 0);
}

}  // namespace
