// Container styles, their controller and the view info's painting.
#include <gtest/gtest.h>

#include "containers/Container.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/Graphics.h"

using namespace containers;
using namespace kit;

namespace {

class TwkContainerStyleTest : public ::testing::Test {
 protected:
  // The styles are made without a container, so values come from the styles and their defaults
  // alone, not from a control.
  TwkContainerStyleTest() : Styles(MakeOwned<TwkContainerStyles>(nullptr, TwkContainerStyle::StaticClass())) {}
  TOwned<TwkContainerStyles> Styles;
};

TEST_F(TwkContainerStyleTest, AnUnassignedStateStyleReadsTheNormalOneAndTheDisabledOneShowsShadowColours) {
  TwkContainerStyle* normal = Styles->Style();
  normal->SetBorderColor(clRed);
  normal->SetColor(clYellow);
  normal->SetTextColor(clNavy);
  normal->SetTextStyle(TFontStyles{fsBold});
  normal->SetShadow(true);
  TwkContainerStyle* focused = Styles->StyleFocused();
  EXPECT_EQ(focused->BorderColor(), clRed);
  EXPECT_EQ(focused->Color(), clYellow);
  EXPECT_EQ(focused->TextColor(), clNavy);
  EXPECT_EQ(focused->TextStyle(), TFontStyles{fsBold});
  EXPECT_TRUE(focused->Shadow());
  // Reading a value through to the normal style must not mark it as assigned here, or later
  // changes to the normal style would no longer show.
  EXPECT_TRUE(focused->AssignedValues().Empty());

  TwkContainerStyle* disabled = Styles->StyleDisabled();
  EXPECT_EQ(disabled->TextColor(), clBtnShadow);
  EXPECT_EQ(disabled->BorderColor(), clBtnShadow);
  EXPECT_EQ(disabled->Color(), clYellow) << "without a container the disabled style takes the normal colour";
}

TEST_F(TwkContainerStyleTest, BaseOnlyValuesSetOnAStateStyleLandInTheNormalOne) {
  Styles->StyleFocused()->SetEdges(TwkBorders{bLeft, bTop});
  // Edges exist once for all states, so the setter of a state style passes them on to the normal
  // one.
  EXPECT_EQ(Styles->Style()->Edges(), (TwkBorders{bLeft, bTop}));
  EXPECT_TRUE(Styles->Style()->AssignedValues().Contains(csvEdges));
  EXPECT_FALSE(Styles->StyleFocused()->AssignedValues().Contains(csvEdges));
  // AssignedValues lists only what a style holds itself. IsValueAssigned also looks at the style
  // it falls back on, so the hot style says yes although nothing was set on it.
  EXPECT_TRUE(Styles->StyleHot()->IsValueAssigned(csvEdges));
}

TEST_F(TwkContainerStyleTest, SettingAnAssignedValueToItselfFiresNoChange) {
  int changes = 0;
  Styles->SetOnChanged([&](TObject*) { ++changes; });
  TwkContainerStyle* s = Styles->Style();
  s->SetBorderColor(clGreen);
  EXPECT_EQ(changes, 1);
  s->SetBorderColor(clGreen);
  // Assigning the value just read still counts the first time: it turns a default into an assigned
  // value.
  s->SetTextColor(s->TextColor());
  EXPECT_EQ(changes, 2) << "the text colour was not assigned before, so that one counts";
  s->SetTextColor(s->TextColor());
  EXPECT_EQ(changes, 2);
  // Changes are held back until the matching EndUpdate and then reported as one, so two setters
  // raise the count from 2 to 3.
  s->BeginUpdate();
  s->SetBorderColor(clBlue);
  s->SetColor(clAqua);
  EXPECT_EQ(changes, 2);
  s->EndUpdate();
  EXPECT_EQ(changes, 3);
  s->EndUpdate();  // below zero: nothing
  EXPECT_EQ(changes, 3);
}

TEST_F(TwkContainerStyleTest, TheDefaultBorderStyleFollowsTheLookAndFeelAndTheStateTable) {
  TwkContainerStyle* normal = Styles->Style();
  struct TCase {
    TwkLookAndFeelKind Kind;
    TwkContainerBorderStyle Normal, Focused;
  };
  // With no border style assigned the look and feel decides. Only the flat kind differs by state,
  // going from cbsFlat to cbs3D when focused.
  const TCase cases[] = {{lfFlat, cbsFlat, cbs3D}, {lfStandard, cbs3D, cbs3D},
                         {lfUltraFlat, cbsUltraFlat, cbsUltraFlat}, {lfOffice11, cbsOffice11, cbsOffice11}};
  for (const TCase& c : cases) {
    normal->LookAndFeel()->SetKind(c.Kind);
    EXPECT_EQ(normal->BorderStyle(), c.Normal) << int(c.Kind);
    EXPECT_EQ(Styles->StyleFocused()->BorderStyle(), c.Focused) << int(c.Kind);
  }
  normal->SetBorderStyle(cbsSingle);
  // From here the normal style has an assigned border, and the state styles derive theirs from it:
  // single becomes thick when hot and stays single when disabled.
  EXPECT_EQ(Styles->StyleHot()->BorderStyle(), cbsThick);
  EXPECT_EQ(Styles->StyleDisabled()->BorderStyle(), cbsSingle);
  normal->SetHotTrack(false);
  EXPECT_EQ(Styles->StyleHot()->BorderStyle(), cbsSingle) << "without hot tracking the normal row";
}

TEST_F(TwkContainerStyleTest, StyleValueNamesAreFoundWithoutCase) {
  TwkContainerStyleValue v{};
  ASSERT_TRUE(Styles->Style()->GetStyleValue(u"textcolor", v));
  // Pins the position of the text colour in the enumeration; inserting a value before it would
  // break this check.
  EXPECT_EQ(static_cast<int>(v), 7);
  EXPECT_FALSE(Styles->Style()->GetStyleValue(u"Margin", v));
  // Starts with some text so that the failed lookup below is seen to clear it.
  String name = u"x";
  EXPECT_FALSE(Styles->Style()->GetStyleValueName(static_cast<TwkContainerStyleValue>(10), name));
  EXPECT_EQ(name, u"");
  EXPECT_TRUE(Styles->Style()->GetStyleValueName(csvTransparentBorder, name));
  EXPECT_EQ(name, u"TransparentBorder");
}

TEST_F(TwkContainerStyleTest, AControllerSuppliesUnassignedValuesAndRefusesACycle) {
  // Both controllers are local and die before the fixture's Styles, so they have to detach from
  // styles that are still alive.
  TOwned<TwkStyleController> a(NewObject<TwkStyleController>(nullptr));
  TOwned<TwkStyleController> b(NewObject<TwkStyleController>(nullptr));
  a->Style()->SetBorderColor(clMaroon);
  a->StyleFocused()->SetColor(clLime);
  // Set on the normal style, the controller serves the other states too: the focused style gets
  // its colour from the controller's focused style.
  Styles->Style()->SetStyleController(a.get());
  EXPECT_EQ(Styles->Style()->BorderColor(), clMaroon);
  EXPECT_EQ(Styles->StyleFocused()->Color(), clLime);
  EXPECT_TRUE(Styles->StyleFocused()->IsValueAssigned(csvColor));

  b->Style()->SetStyleController(a.get());
  // b already reads from a, so accepting this link would make a lookup of an unassigned value run
  // in a circle. The link is dropped without an exception.
  a->Style()->SetStyleController(b.get());  // a -> b -> a: refused
  EXPECT_EQ(a->Style()->StyleController(), nullptr);
  a->Style()->SetStyleController(a.get());  // itself: refused
  EXPECT_EQ(a->Style()->StyleController(), nullptr);
  // The refused link leaves the existing one from b to a untouched.
  EXPECT_EQ(b->Style()->StyleController(), a.get());
  EXPECT_EQ(b->Style()->BorderColor(), clMaroon) << "through the chain";
}

TEST_F(TwkContainerStyleTest, FreeingAControllerClearsItsUsersAndTheyFallBackToDefaults) {
  // A plain pointer, because the controller is freed in the middle of the test.
  TwkStyleController* c = NewObject<TwkStyleController>(nullptr);
  c->Style()->SetBorderColor(clMaroon);
  TOwned<TwkContainerStyles> other = MakeOwned<TwkContainerStyles>(nullptr, TwkContainerStyle::StaticClass());
  Styles->Style()->SetStyleController(c);
  // Set through the focused style, yet the normal style reads from it as well: the link belongs to
  // the whole set of styles.
  other->StyleFocused()->SetStyleController(c);
  // Each set of styles counts as one listener, however many of its styles read from the
  // controller.
  EXPECT_EQ(c->ListenerCount(), 2);
  EXPECT_EQ(other->Style()->BorderColor(), clMaroon);
  FreeObject(c);
  EXPECT_EQ(Styles->Style()->StyleController(), nullptr);
  EXPECT_EQ(other->Style()->StyleController(), nullptr);
  // With the controller gone the border colour returns to the built-in default.
  EXPECT_EQ(other->Style()->BorderColor(), clWindowFrame);
}

TEST_F(TwkContainerStyleTest, AssignCopiesValuesAndWhatWasAssigned) {
  TwkContainerStyle* s = Styles->Style();
  s->SetBorderColor(clPurple);
  s->SetEdges(TwkBorders{bBottom});
  s->Font()->SetName(u"Courier New");
  TOwned<TwkContainerStyles> copy = MakeOwned<TwkContainerStyles>(nullptr, TwkContainerStyle::StaticClass());
  copy->Style()->Assign(s);
  EXPECT_EQ(copy->Style()->BorderColor(), clPurple);
  EXPECT_EQ(copy->Style()->Edges(), TwkBorders{bBottom});
  EXPECT_EQ(copy->Style()->Font()->Name(), u"Courier New");
  // The marks must match too. Copying only the values would turn every default of the source into
  // an assigned value, or lose the assigned ones.
  EXPECT_EQ(copy->Style()->AssignedValues(), s->AssignedValues());
  EXPECT_TRUE(copy->Style()->AssignedValues().Contains(csvFont));
}

TEST(InflateRectByBorderWidthTest, OnlySidesWithoutABorderMoveIn) {
  TRect r{0, 0, 20, 10};
  InflateRectByBorderWidth(r, 2, TwkBorders{bLeft, bBottom});
  // Left and bottom have a border and stay. Top moves from 0 to 2 and right from 20 to 18.
  EXPECT_EQ(r, (TRect{0, 2, 18, 10}));
}

TEST(TwkContainerViewInfoTest, AShadowIsThreeButtonShadowPixelsRightAndBelowOffsetByThree) {
  TOwned<TwkBitmap> bmp(TwkBitmap::CreateSize(40, 30));
  TwkCanvas canvas(bmp->Canvas());
  // White marks what the painting leaves alone, which the checks beside the shadow rely on.
  canvas.FillRect(TRect{0, 0, 40, 30}, clWhite);
  TwkContainerViewInfo vi;
  vi.Painter = wkLookAndFeelPaintersManager()->GetPainter(lfsStandard);
  // Large enough for the 30 by 20 bordered rectangle plus three pixels of shadow on the right and
  // at the bottom.
  vi.Bounds = TRect{0, 0, 33, 23};
  vi.BorderWidth = 1;
  // Lies inside the border: one pixel in from each side of the 30 by 20 rectangle.
  vi.BorderRect = TRect{1, 1, 29, 19};
  vi.BorderStyle = cbsSingle;
  vi.BorderColor = clBlack;
  vi.Shadow = true;
  vi.SetBackgroundColor(clYellow);
  vi.Paint(&canvas);
  SelectClipRgn(canvas.Handle(), nullptr);  // the painted shadow stays out of the clip, for the rest
  const TColor shadow = ColorToRGB(clBtnShadow);
  auto px = [&](int x, int y) { return bmp->Canvas()->Pixels(x, y); };
  // The bordered rectangle is (0, 0, 30, 20): the shadow runs below it from
  // x 3 and right of it from y 3, three pixels deep.
  EXPECT_EQ(px(3, 20), shadow);
  // Row 22 is the last of the three shadow rows 20 to 22.
  EXPECT_EQ(px(29, 22), shadow);
  EXPECT_EQ(px(2, 21), ColorToRGB(clWhite));
  EXPECT_EQ(px(30, 3), shadow);
  EXPECT_EQ(px(32, 22), shadow);
  // Column 33 is the first one past the shadow's columns 30 to 32.
  EXPECT_EQ(px(33, 10), ColorToRGB(clWhite));
  EXPECT_EQ(px(31, 2), ColorToRGB(clWhite));
  EXPECT_EQ(px(0, 0), ColorToRGB(clBlack));
  EXPECT_EQ(px(10, 10), ColorToRGB(clYellow));
}

}  // namespace

#include "containers/ScreenTip.h"
#include "platform/vcl/FormText.h"
#include "platform/vcl/Forms.h"

namespace {

TEST(TwkStyleControllerStreamingTest, StyleValuesFontsControllerLinksAndTipsComeBackFromFormText) {
  // The reader creates components from the class names in the text, so the classes have to be
  // registered before the form is read back.
  RegisterClasses({TForm::StaticClass(), TwkStyleController::StaticClass(), TqmScreenTipRepository::StaticClass()});
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  static_cast<TComponent*>(form.get())->SetName(u"Form1");
  auto* base = NewObject<TwkStyleController>(form.get());
  base->SetName(u"Base");
  base->Style()->SetBorderColor(clRed);
  base->Style()->Font()->SetName(u"Courier New");  // fonts keep no properties in form data here
  base->StyleFocused()->SetTextColor(clNavy);
  auto* derived = NewObject<TwkStyleController>(form.get());
  derived->SetName(u"Derived");
  // No value is set on this style, so whatever border colour it shows comes through the link.
  derived->Style()->SetStyleController(base);
  auto* repository = NewObject<TqmScreenTipRepository>(form.get());
  repository->SetName(u"Tips");
  TqmScreenTip* tip = repository->Items()->Add();
  tip->Header()->SetText(u"Open");
  tip->SetWidth(-40);
  EXPECT_EQ(tip->GetWidth(), 210) << "a negative width counts as none";

  const std::string text = TextOfForm(form.get());
  // The font itself is not in the text, so this flag is what lets the reader mark it as assigned
  // again.
  EXPECT_NE(text.find("IsFontAssigned = True"), std::string::npos) << text;
  // The link is written as the component's name, which is why the controllers need names.
  EXPECT_NE(text.find("StyleController = Base"), std::string::npos) << text;

  TOwned<TForm> again = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(again.get(), text);
  auto* base2 = dynamic_cast<TwkStyleController*>(again->FindComponent(u"Base"));
  auto* derived2 = dynamic_cast<TwkStyleController*>(again->FindComponent(u"Derived"));
  auto* tips2 = dynamic_cast<TqmScreenTipRepository*>(again->FindComponent(u"Tips"));
  // Stops here if a component is missing, since the checks below dereference all three.
  ASSERT_TRUE(base2 && derived2 && tips2);
  EXPECT_EQ(base2->Style()->BorderColor(), clRed);
  EXPECT_TRUE(base2->Style()->AssignedValues().Contains(csvFont));
  EXPECT_EQ(base2->StyleFocused()->TextColor(), clNavy);
  // The name has to resolve to the controller on the new form, not to the one on the first form,
  // which is still alive.
  EXPECT_EQ(derived2->Style()->StyleController(), base2);
  // The red was stored only with Base, so it arrives here through the restored link.
  EXPECT_EQ(derived2->Style()->BorderColor(), clRed);
  ASSERT_EQ(tips2->Items()->Count(), 1);
  EXPECT_EQ(tips2->Items()->Items(0)->Header()->Text(), u"Open");
}

}  // namespace
