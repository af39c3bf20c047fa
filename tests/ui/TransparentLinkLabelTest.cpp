// The about box's link label on a coloured form, through real input: its
// background is the form's, its links blue in every state, and a click is
// the link under the release.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/FileUtils.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/TransparentLinkLabel.h"

#include "LauncherRecorder.h"

using namespace support;
using namespace ui;

namespace {

// Shows a label with two links on a coloured form and drives it with mouse input sent to the
// form's window. SetUp builds the form and label and records link clicks and plain mouse events;
// the tests then compare pixels or the recorded clicks. LinkRect finds a link in the label's node
// tree, OverLink turns it into a form point to aim at, and BlueIn counts its blue pixels. Pump
// runs after input or a change of caption, before results are read.
class TransparentLinkLabelTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(320, 100);
    Form->SetColor(kFormColor);
    L = Add<TTransparentLinkLabel>(Form);
    L->SetBounds(10, 10, 300, 17);
    L->Font()->SetSize(14);
    L->OnLinkClick = [this](TObject*, Integer n, const String& text, const String& param) {
      Clicks.push_back({n, text, param});
    };
    L->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++MouseEvents; };
    L->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++MouseEvents; };
    // The links count from 0 in caption order: "first" is 0 and "second" is 1.
    L->SetCaption(u"See <LINK=one>first</LINK> and <LINK=two>second</LINK> here");
    Pump();
  }
  // A point on the form over the middle of a link.
  POINT OverLink(Integer index) {
    const TRect r = LinkRect(index);
    // The rectangle is in label coordinates while the input goes to the form, so the label's own
    // position is added.
    return POINT{L->Left() + (r.Left + r.Right) / 2, L->Top() + (r.Top + r.Bottom) / 2};
  }
  TRect LinkRect(Integer index) {
    // The index counts link nodes only, and the link must exist, as the result is used unchecked.
    auto* link = static_cast<TLinkNode*>(L->NodeTree()->GetSpecificNodeOfClass(index, TLinkNode::StaticClass()));
    Ref<IRectEnumerator> rects = link->GetRectEnumerator();
    TRect r;
    // Only the first rectangle is taken, which covers the link as long as it stays on one line.
    rects->GetNext(r);
    // Node rectangles are relative to where the root node starts, so that offset is added to get
    // label coordinates.
    const TPoint s = L->NodeTree()->Root()->StartingPoint();
    return Rect(r.Left + s.X, r.Top + s.Y, r.Right + s.X, r.Bottom + s.Y);
  }
  int BlueIn(Integer index) { return CountColor(L, LinkRect(index), Rgb(clBlue)); }

  struct TClick {
    Integer Number;
    String Text, Param;
  };
  // Red sits in the lowest byte, then green, then blue: red 200, green 220, blue 240. This differs
  // from clBlue, so BlueIn does not count the background.
  static constexpr TColor kFormColor = static_cast<TColor>(200 | 220 << 8 | 240 << 16);
  TForm* Form = nullptr;
  TTransparentLinkLabel* L = nullptr;
  std::vector<TClick> Clicks;
  int MouseEvents = 0;
};

TEST_F(TransparentLinkLabelTest, StartsWithTheDefaultsTheFormsRelyOn) {
  // Built without an owner and apart from the fixture's label, so the values are the constructor's
  // own and not those set in SetUp.
  TOwned<TTransparentLinkLabel> fresh = MakeOwned<TTransparentLinkLabel>(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(fresh->Width(), 160);
  EXPECT_EQ(fresh->Height(), 17);
  EXPECT_EQ(fresh->LinkCursor(), -21);
  EXPECT_EQ(fresh->LinkStyle(), TFontStyles{fsUnderline});
  EXPECT_TRUE(fresh->AutoHeight());
  EXPECT_TRUE(fresh->Transparent());
  EXPECT_FALSE(fresh->HotLinks());
  EXPECT_TRUE(fresh->ParentColor());
  for (TColor c : {fresh->LinkColor(), fresh->LinkColorClicked(), fresh->LinkColorHot()}) EXPECT_EQ(c, clBlue);
}

TEST_F(TransparentLinkLabelTest, TheBackgroundIsTheFormsColourAndLinksStayBlueWhilePressedOrHot) {
  // The label's corner and the gap after its text show the form.
  EXPECT_EQ(Pixel(L, 1, 1), Rgb(kFormColor));
  // The label is 300 by 17, so this point is near its right edge at half height, past the end of
  // the text.
  EXPECT_EQ(Pixel(L, 295, 8), Rgb(kFormColor));
  // The count at rest is the yardstick: a link drawn in another colour while hot or pressed would
  // change it.
  const int normal = BlueIn(0);
  EXPECT_GT(normal, 0);
  // Hot links are off by default; without this the hover below would not put the hot colour to the
  // test.
  L->SetHotLinks(true);
  const POINT p = OverLink(0);
  TestMouseMove(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_EQ(BlueIn(0), normal);
  TestMouseDown(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_EQ(BlueIn(0), normal);
  TestMouseUp(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_EQ(BlueIn(0), normal);
}

TEST_F(TransparentLinkLabelTest, TheReleasePointNamesTheLinkAndTheMouseEventsStaySilent) {
  const POINT first = OverLink(0), second = OverLink(1);
  TestClick(Form->Handle(), second.x, second.y);
  Pump();
  // An assertion, not an expectation, because the lines below index into Clicks.
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0].Number, 1);
  EXPECT_EQ(Clicks[0].Text, u"second");
  EXPECT_EQ(Clicks[0].Param, u"two");
  // Pressed on the first, released on the second: the second.
  Drag(Form->Handle(), first, second);
  ASSERT_EQ(Clicks.size(), 2u);
  EXPECT_EQ(Clicks[1].Number, 1);
  EXPECT_EQ(Clicks[1].Param, u"two");
  // Pressed on a link, released beside the text: nothing.
  Drag(Form->Handle(), first, POINT{L->Left() + 295, L->Top() + 8});
  // This point is inside the label but on no link, so it adds no click either.
  TestClick(Form->Handle(), L->Left() + 1, L->Top() + 1);
  Pump();
  EXPECT_EQ(Clicks.size(), 2u);
  // None of the presses and releases above, on a link or beside one, reached OnMouseDown or
  // OnMouseUp.
  EXPECT_EQ(MouseEvents, 0);
}

TEST_F(TransparentLinkLabelTest, AParameterWithShellCharactersReachesTheLauncherAsOneArgument) {
  // Spaces, quotes, semicolons, pipes, backticks and a command substitution would each split or
  // run something if a shell read this text.
  const String param = u"mailto:a@b?x=$(touch p);rm -rf ~|`id`&y='\"";
  TLauncherRecorder recorder;
  // Replaces the handler from SetUp: it still records the click, then opens the parameter as a
  // program would.
  L->OnLinkClick = [&](TObject*, Integer n, const String& text, const String& linkParam) {
    Clicks.push_back({n, text, linkParam});
    foundation::ShellOpen(nullptr, linkParam, u"", 0);
  };
  L->SetCaption(u"<LINK=" + param + u">mail</LINK>");
  Pump();
  const POINT p = OverLink(0);
  TestClick(Form->Handle(), p.x, p.y);
  Pump();
  ASSERT_EQ(Clicks.size(), 1u);
  // The label hands the parameter back exactly as it stood in the tag.
  EXPECT_EQ(Clicks[0].Param, param);
  EXPECT_EQ(recorder.Take(), TLauncherRecorder::OneArgument(UTF8Encode(param)));
  // The command substitution in the parameter never ran.
  EXPECT_FALSE(recorder.Dir.Exists("p"));
  // The touch command would leave a file named p, so both the recorder's folder and the current
  // one are checked.
  EXPECT_FALSE(std::filesystem::exists("p"));
}

}  // namespace
