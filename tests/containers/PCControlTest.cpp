// The tab control: what a new one is, its styles, its change events and
// its page area in form data, a picture of it painted with the test
// painter, and the geometry routines the layout and painters share.
#include <gtest/gtest.h>

#include <filesystem>

#include "MessageOf.h"
#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "containers/TestPainter.h"
#include "kit/core/Core.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/FormText.h"

using namespace containers;
using namespace containers_test;
using kit::EqmException;

namespace {

// Notes the page area it gives its pages while form data is read.
class TLoadedTabControl : public TwkCustomTabControl {
  QM_CLASS(TLoadedTabControl, TwkCustomTabControl)
 public:
  using TwkCustomTabControl::TwkCustomTabControl;
  // The -1 values are no real page area, so a Loaded that never ran would show in the comparison.
  TRect PageWhileLoading{-1, -1, -1, -1};

 protected:
  void Loaded() override {
    // Asked before the inherited Loaded, while the control is still loading, so the area has to
    // come from the form data just read and not from a later layout.
    AdjustClientRect(PageWhileLoading);
    TwkCustomTabControl::Loaded();
  }
};

}  // namespace

QM_CLASS_IMPL(TLoadedTabControl)

namespace {

TEST(PCControlGeometryTest, MarginsTurnToEachTabPositionAndBack) {
  // Four different numbers, so two swapped sides cannot go unnoticed.
  const TRect m{1, 2, 3, 4};
  struct TCase {
    TwkTabPosition Position;
    TRect Turned;
  };
  // Read as left, top, right, bottom. For tpLeft the margins move round one place: the top margin
  // 2 becomes the left one and the left margin 1 the bottom one. tpRight moves them the other way,
  // and tpBottom swaps opposite sides.
  const TCase cases[] = {
      {tpTop, {1, 2, 3, 4}},
      {tpBottom, {3, 4, 1, 2}},
      {tpLeft, {2, 3, 4, 1}},
      {tpRight, {4, 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(wkPCRotateMargins(m, c.Position), c.Turned) << static_cast<int>(c.Position);
    EXPECT_EQ(wkPCRotateMarginsBack(c.Turned, c.Position), m) << static_cast<int>(c.Position);
  }
}

TEST(PCControlGeometryTest, ValidatingARectangleNeverLetsItTurnInsideOut) {
  struct TCase {
    TRect In, Out;
  };
  // Left and top stand firm and the other side is pulled up to them: right 5 becomes 10 to meet
  // left 10, and bottom -7 becomes 30 to meet top 30.
  const TCase cases[] = {
      {{10, 10, 5, 20}, {10, 10, 10, 20}},
      {{0, 30, 40, -7}, {0, 30, 40, 30}},
      {{2, 3, 4, 5}, {2, 3, 4, 5}},
  };
  for (const TCase& c : cases) {
    // A copy, as the routine changes its argument in place.
    TRect r = c.In;
    wkPCValidateRect(r);
    EXPECT_EQ(r, c.Out);
  }
}

// ---------------------------------------------------------------------------
// The tab control

class PCTabControlTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    // The painter class must be registered before a control is made, since making one with no
    // registered style raises.
    RegisterPCPainter(&wkPCTestPainterClass);
  }
  void TearDown() override {
    // The control goes first, while its parent form and its painter's class are still there; the
    // class is unregistered last.
    Control.reset();
    TControlFormTest::TearDown();
    wkPCUnregisterPainterClass(&wkPCTestPainterClass);
  }
  TwkCustomTabControl* Make() {
    // Made without an owner, so the TOwned member frees it. A second Make in one test would free
    // the earlier control.
    Control.reset(NewObject<TwkCustomTabControl>(nullptr));
    Control->SetStyleByStyleName(u"Test");
    return Control.get();
  }
  TOwned<TwkCustomTabControl> Control;
};

TEST_F(PCTabControlTest, ANewControlIsFocusableATabStopAndHasAPainter) {
  TwkCustomTabControl* c = Make();
  EXPECT_EQ(c->Width(), 289);
  EXPECT_EQ(c->Height(), 193);
  EXPECT_TRUE(c->Focusable());
  EXPECT_TRUE(c->TabStop());
  EXPECT_TRUE(Is<TwkPCTestPainter>(c->Painter()));
  EXPECT_EQ(c->Properties()->Owner(), c);
  IwkTabControl* control = nullptr;
  ASSERT_TRUE(SupportsObject(c, IwkTabControl::IID, reinterpret_cast<void**>(&control)));
  EXPECT_EQ(control->ControlViewInfo(), c->ViewInfo());
  c->SetFocusable(false);
  EXPECT_FALSE(c->CanFocus());
}

TEST_F(PCTabControlTest, StylesAreChosenByNameOrStandardStyleAndUnknownOnesRaise) {
  TwkCustomTabControl* c = Make();
  EXPECT_EQ(c->Properties()->Style(), 100);
  c->SetStyleByStyleName(u"Default");
  EXPECT_EQ(c->Properties()->Style(), 0);
  // The registered name Test is found whatever its case, but Default has to be spelled exactly:
  // the lower-case form below raises.
  c->SetStyleByStyleName(u"test");
  EXPECT_EQ(c->Properties()->Style(), 100);
  EXPECT_TRUE(Is<TwkPCTestPainter>(c->Painter()));
  EXPECT_EQ(MessageOf<EqmException>([&] { c->SetStyleByStyleName(u"default"); }),
            u"TwkCustomTabControl.SetStyleByName: default is an unregistered style name");
  EXPECT_EQ(MessageOf<EqmException>([&] { c->SetStandardStyle(tsButtons); }),
            u"TwkCustomTabControl.SetStandardStyle: tsButtons is an unsupported standard style");
  // Neither failed call has touched the style chosen before.
  EXPECT_EQ(c->Properties()->Style(), 100);
}

TEST_F(PCTabControlTest, WithoutAnyRegisteredStyleTheControlCannotBeMade) {
  // TearDown unregisters the same class again, so the routine also runs on a class that is no
  // longer registered.
  wkPCUnregisterPainterClass(&wkPCTestPainterClass);
  EXPECT_EQ(MessageOf<EqmException>([] { TOwned<TwkCustomTabControl> c(NewObject<TwkCustomTabControl>(nullptr)); }),
            u"TwkCustomTabControl.GetPainterInstance: PCPainterClass is nil");
}

TEST_F(PCTabControlTest, ATabChangeAskedForInsideOnChangingIsRefusedAndARaisingHandlerLeavesNoLock) {
  TwkCustomTabControl* c = Make();
  for (int i = 0; i < 3; ++i) c->Properties()->Tabs()->Add(u"Tab");
  int changes = 0;
  c->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, c);
    ++changes;
  };
  c->OnChanging = [&](TObject* Sender, bool&) {
    EXPECT_EQ(Sender, c);
    // Called while the change to tab 1 is still under way. The nested request is dropped without
    // an error, so the index ends at 1 and OnChange fires once.
    c->Properties()->SetTabIndex(2);
  };
  c->Properties()->SetTabIndex(1);
  EXPECT_EQ(c->Properties()->TabIndex(), 1);
  EXPECT_EQ(changes, 1);

  c->OnChanging = [](TObject*, bool&) { throw EqmException(u"refused"); };
  EXPECT_EQ(MessageOf<EqmException>([&] { c->Properties()->SetTabIndex(2); }), u"refused");
  // A lock left behind by the exception would block the change to tab 2 further down.
  EXPECT_FALSE(c->ChangeEventsLocked());
  c->OnChanging = nullptr;
  c->Properties()->SetTabIndex(2);
  EXPECT_EQ(c->Properties()->TabIndex(), 2);
  // One for the first change and one for the last; the attempt that raised counted nothing.
  EXPECT_EQ(changes, 2);
}

TEST_F(PCTabControlTest, FormDataKeepsThePageAreaAndLeavesOutALeftOfNothing) {
  // The form reader finds classes by name, so the class must be registered before ReadFormText
  // meets it in the text.
  RegisterClass(TLoadedTabControl::StaticClass());
  TwkCustomTabControl* c = Make();
  static_cast<TComponent*>(c)->SetName(u"Tabs");
  c->Properties()->Tabs()->Add(u"Tab");
  c->UpdateLayout();
  std::string text = TextOfForm(c);
  // Tabs on top: the page starts below the 20 of the row.
  EXPECT_NE(text.find("ClientRectTop = 20"), std::string::npos) << text;
  EXPECT_NE(text.find("ClientRectRight = 289"), std::string::npos) << text;
  EXPECT_NE(text.find("ClientRectBottom = 193"), std::string::npos) << text;
  EXPECT_EQ(text.find("ClientRectLeft"), std::string::npos) << text;

  // Turning the tabs to the left moves the 20 of the row from top to left. A top of 0 is written
  // out, unlike a left of 0.
  c->Properties()->SetTabPosition(tpLeft);
  text = TextOfForm(c);
  EXPECT_NE(text.find("ClientRectLeft = 20"), std::string::npos) << text;
  EXPECT_NE(text.find("ClientRectTop = 0"), std::string::npos) << text;
  const std::string::size_type at = text.find("object Tabs: TwkCustomTabControl");
  ASSERT_NE(at, std::string::npos) << text;
  // 32 is the length of the text replaced, 13 for the start up to the class name and 19 for the
  // name itself; a change to either needs a new count.
  text.replace(at, 32, "object Tabs: TLoadedTabControl");
  TOwned<TLoadedTabControl> copy(NewObject<TLoadedTabControl>(nullptr));
  ReadFormText(copy.get(), text);
  EXPECT_EQ(copy->PageWhileLoading, (TRect{20, 0, 289, 193}));
}

TEST_F(PCTabControlTest, TheTestPainterPaintsThePageTheMainTabAndTheOthers) {
  TForm* form = NewForm(320, 220);
  TwkCustomTabControl* c = Make();
  c->SetParent(form);
  c->SetBounds(10, 10, 289, 193);
  for (const char16_t* caption : {u"Units", u"Paths", u"A caption far too long", u"Scope"})
    c->Properties()->Tabs()->Add(caption);
  auto* painter = static_cast<TwkPCTestPainter*>(c->Painter());
  // Fixed lengths make the picture independent of fonts and captions. These are plain assignments
  // to the painter, so the layout is updated by hand below.
  painter->TabLengths = {60, 60, 80, 60};
  painter->GapAlongRow = 2;
  c->Properties()->Tabs()->Tabs(3)->SetEnabled(false);
  c->UpdateLayout();
  Pump();
  form->Repaint();
  Pump();
  EXPECT_EQ(c->ViewInfo()->GetPageClientRect(), (TRect{0, 20, 289, 193}));
  EXPECT_EQ(Pixel(c, 30, 3), Rgb(clWindow));    // the main tab
  // With a first tab of 60 and a gap of 2, the second tab runs from 62 to 122.
  EXPECT_EQ(Pixel(c, 90, 3), Rgb(clBtnFace));   // another
  EXPECT_EQ(Pixel(c, 250, 3), Rgb(clBtnFace));  // the control behind the row's end
  EXPECT_EQ(Pixel(c, 100, 100), Rgb(clWindow));  // the page
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // The folder must exist before the picture is saved; one that is already there is no error.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(form->Handle(), UTF8ToString((dir / "tab_control_test_painter.png").string())));
}

}  // namespace
