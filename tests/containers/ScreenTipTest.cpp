// Screen tips: widths, names, links, shortcuts, layout and the window.
#include "containers/ScreenTip.h"

#include <gtest/gtest.h>

#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/GdiText.h"
#include "GalleryDir.h"
#include "platform/rtl/CodePages.h"

using namespace containers;
using namespace kit;

namespace {

// Each test starts with one tip with an empty header, in a repository of its own, and a bitmap
// whose canvas serves for measuring. Tests that need a hint style add a controller with MakeStyle.
class TqmScreenTipTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Repository.reset(NewObject<TqmScreenTipRepository>(nullptr));
    // The repository's collection owns the tip. Tip is a plain pointer and is valid only as long
    // as that item lives.
    Tip = Repository->Items()->Add();
    Tip->Header()->SetText(String());  // a new tip's header starts as its name
    Bitmap.reset(TwkBitmap::CreateSize(400, 200));
  }
  void TearDown() override {
    // The controller goes first, since its style may hold links to the repository's tips, and both
    // go before the base class tears down.
    Controller.reset();
    Repository.reset();
    TControlFormTest::TearDown();
  }
  static void SetGlyph(TqmCustomScreenTipBand* band, int w, int h) {
    // The bitmap is freed on return, so a band must not go on using the pointer it is given.
    TOwned<TwkBitmap> g(TwkBitmap::CreateSize(w, h));
    band->SetGlyph(g.get());
  }
  // A controller with the screen-tip style, the one hint style registered.
  TqmScreenTipStyle* MakeStyle() {
    // Replaces any earlier controller, which invalidates a style returned before. The style
    // belongs to the controller, and the cast gives null if the class name did not select it.
    Controller.reset(NewObject<TwkCustomHintStyleController>(nullptr));
    Controller->SetStyleClassName(u"TqmScreenTipStyle");
    return dynamic_cast<TqmScreenTipStyle*>(Controller->HintStyle());
  }
  // Measures with the band's own font, so expected sizes follow the fonts of the machine.
  // DT_CALCRECT only widens the rectangle and draws nothing, and as it starts at 0, 0 its right
  // and bottom are the size.
  TSize TextSize(TqmCustomScreenTipBand* band, const String& text) {
    Bitmap->Canvas()->Font()->Assign(band->BandFont());
    RECT r{0, 0, 1000, 0};
    DrawText(Bitmap->Canvas()->Handle(), text.c_str(), -1, &r, DT_CALCRECT | DT_NOPREFIX);
    return TSize{r.right, r.bottom};
  }
  TOwned<TqmScreenTipRepository> Repository;
  TqmScreenTip* Tip = nullptr;
  TOwned<TwkBitmap> Bitmap;
  TOwned<TwkCustomHintStyleController> Controller;
};

TEST_F(TqmScreenTipTest, TheDefaultWidthDependsOnADescriptionGlyphAndTheScreensDpi) {
  EXPECT_EQ(Tip->GetWidth(), 210);
  const TPoint old = wkScreenPixelsPerInch();
  wkSetScreenPixelsPerInchForTests(TPoint{120, 120});
  // Puts the old value back even if the test is left by an exception, since the setting is shared
  // with other tests.
  TScopeExit restore([old] { wkSetScreenPixelsPerInchForTests(old); });
  // 210 * 120 / 96 = 262.5, so the width grows with the screen's dpi.
  EXPECT_EQ(Tip->GetWidth(), 263) << "262.5 rounds up";
  // Restored before the glyph check, as 318 is the width at the original dpi.
  wkSetScreenPixelsPerInchForTests(old);
  SetGlyph(Tip->Description(), 32, 32);
  EXPECT_EQ(Tip->GetWidth(), 318);
  // A width set by hand wins over the default, glyph or not.
  Tip->SetWidth(150);
  EXPECT_EQ(Tip->GetWidth(), 150);
}

TEST_F(TqmScreenTipTest, RenamingATipRenamesAHeaderThatEqualsItsName) {
  Tip->SetName(u"Save");
  Tip->Header()->SetText(u"Save");
  // The header equals the old name "Save", so it follows the new one. Later the header reads "Save
  // everything" while the name is "SaveAll", so that rename leaves it alone.
  Tip->SetName(u"SaveAll");
  EXPECT_EQ(Tip->Header()->Text(), u"SaveAll");
  Tip->Header()->SetText(u"Save everything");
  Tip->SetName(u"SaveEverything");
  EXPECT_EQ(Tip->Header()->Text(), u"Save everything");
  EXPECT_EQ(Tip->DisplayName(), u"SaveEverything - 'Save everything'");
}

TEST_F(TqmScreenTipTest, BandFontsAreTheRepositoryDefaultsUntilOneIsSet) {
  TFont* header = Tip->Header()->BandFont();
  EXPECT_EQ(header->Color(), kScreenTipDefaultTextColor);
  EXPECT_TRUE(header->Style().Contains(fsBold));
  EXPECT_FALSE(Tip->Description()->BandFont()->Style().Contains(fsBold));
  TOwned<TFont> f = MakeOwned<TFont>();
  f->SetColor(clRed);
  Repository->SetHeaderFont(f.get());
  EXPECT_EQ(Repository->AssignedFonts(), TqmScreenTipRepositoryFonts{stbHeader});
  // Asked for again instead of read through the earlier pointer, since a font that has been set
  // may be another object.
  EXPECT_EQ(Tip->Header()->BandFont()->Color(), clRed);
  EXPECT_FALSE(Tip->Header()->IsDefaultTextColor());
  // Setting the header font marks only the header, so the description stays on the default colour.
  EXPECT_TRUE(Tip->Description()->IsDefaultTextColor());
}

TEST_F(TqmScreenTipTest, AHeaderOnlyTipIsOneBandOfTheTextHeightAndSixAboveAndBelow) {
  Tip->Header()->SetText(u"Paste");
  TqmScreenTipViewInfoHelper helper(Tip, String(), String(), nullptr);
  // Bands and bounds exist only after Calculate, which needs a canvas to measure the text.
  helper.Calculate(Bitmap->Canvas());
  ASSERT_EQ(helper.BandViewInfosCount(), 1);
  const TSize text = TextSize(Tip->Header(), u"Paste");
  // The description has no text and so gets no band. What is left is the default width of 210 and
  // the text height with 6 on either side.
  EXPECT_EQ(helper.BoundsRect(), (TRect{0, 0, 210, 6 + text.cy + 6}));
  EXPECT_EQ(helper.BandViewInfos(0)->TextBounds().Left, 6);
  // An index past the last band gives null instead of an error.
  EXPECT_EQ(helper.BandViewInfos(1), nullptr);
}

TEST_F(TqmScreenTipTest, AWideDescriptionGlyphIsScaledDownToItsColumn) {
  Tip->Description()->SetText(u"Puts the clipboard's text here.");
  // 188 is twice the column's 94, so the glyph is halved in both directions: 188 x 50 becomes 94 x
  // 25 and keeps its shape.
  SetGlyph(Tip->Description(), 188, 50);
  TqmScreenTipViewInfoHelper helper(Tip, String(), String(), nullptr);
  helper.Calculate(Bitmap->Canvas());
  // The header is empty, so the description is the first and only band.
  ASSERT_EQ(helper.BandViewInfosCount(), 1);
  TqmScreenTipBandViewInfo* vi = helper.BandViewInfos(0);
  EXPECT_EQ(vi->GlyphColumnWidth(), 94);
  EXPECT_EQ(vi->GlyphSize().cx, 94);
  EXPECT_EQ(vi->GlyphSize().cy, 25);
  // Text starts at 122: a margin of 14, the column of 94 and another 14.
  EXPECT_EQ(vi->TextBounds().Left, 14 + 94 + 14) << "text right of the glyph column";
  EXPECT_EQ(helper.BoundsRect().Right, 318);
}

TEST_F(TqmScreenTipTest, TheStandardFooterStandsInWhenTheTipAsksForIt) {
  Tip->Header()->SetText(u"Cut");
  Repository->StandardFooter()->SetText(u"Press F1 for more help.");
  Tip->SetUseStandardFooter(true);
  // The repository's own footer object is returned, not a copy, so one text serves the tips that
  // ask for it.
  EXPECT_EQ(Tip->GetBandForCalculation(stbFooter), Repository->StandardFooter());
  TqmScreenTipViewInfoHelper helper(Tip, String(), String(), nullptr);
  helper.Calculate(Bitmap->Canvas());
  ASSERT_EQ(helper.BandViewInfosCount(), 2);
  EXPECT_EQ(helper.BandViewInfos(1)->Band(), Repository->StandardFooter());
  // Bands are stacked without a gap, the lower one starting where the upper one ends.
  EXPECT_EQ(helper.BandViewInfos(1)->Bounds().Top, helper.BandViewInfos(0)->Bounds().Bottom);
}

TEST_F(TqmScreenTipTest, AControlWithAShortcutActionShowsTheActionsTipAndShortcut) {
  TqmScreenTipStyle* style = MakeStyle();
  ASSERT_NE(style, nullptr);
  TForm* form = NewForm();
  TButton* button = Add<TButton>(form);
  TAction* action = NewObject<TAction>(form);
  action->SetShortCut(ShortCut('S', TShiftState{ssCtrl}));
  button->SetAction(action);
  TqmScreenTipActionLink* link = style->ScreenTipActionLinks()->Add();
  // Only the action is linked, not the button. The search must go from the button to its action
  // and from there to the tip.
  link->SetAction(action);
  link->SetScreenTip(Tip);
  TqmScreenTip* found = nullptr;
  String shortCut;
  ASSERT_TRUE(style->FindScreenTip(button, found, shortCut));
  EXPECT_EQ(found, Tip);
  // Comes with a leading space and brackets, ready to be put behind a header.
  EXPECT_EQ(shortCut, u" (Ctrl+S)");

  // With an empty hint the header becomes the hint text, a space for none.
  String hint;
  bool canShow = true;
  THintInfo info;
  // Tells the style which control the hint is for, and so which tip to look up.
  info.HintControl = button;
  style->StyleShowHint(hint, canShow, info);
  EXPECT_EQ(hint, u" ");
  Tip->Header()->SetText(u"Save");
  // The string is both input and output. The space left by the first call would otherwise count as
  // a hint already given.
  hint.clear();
  style->StyleShowHint(hint, canShow, info);
  EXPECT_EQ(hint, u"Save");
}

TEST_F(TqmScreenTipTest, FreeingALinkedControlOrTipClearsTheLink) {
  TqmScreenTipStyle* style = MakeStyle();
  TForm* form = NewForm();
  TButton* button = Add<TButton>(form);
  TqmScreenTipLink* link = style->ScreenTipLinks()->Add();
  link->SetControl(button);
  link->SetScreenTip(Tip);
  EXPECT_EQ(style->ScreenTipLinks()->FindScreenTipByControl(button), Tip);
  FreeObject(button);
  EXPECT_EQ(link->Control(), nullptr);
  // Only the side whose target went is cleared; the link itself and its tip stay.
  EXPECT_EQ(link->ScreenTip(), Tip);
  // The fixture's Tip dangles from here on, so nothing after this may use it.
  FreeObject(Tip);
  EXPECT_EQ(link->ScreenTip(), nullptr);
}

TEST_F(TqmScreenTipTest, WithoutDescriptionsATipShowsItsHeaderInTheHintLikeLook) {
  TOwned<TqmScreenTipLikeHintViewInfo> vi(
      NewObject<TqmScreenTipLikeHintViewInfo>(wkLookAndFeelPaintersManager()->GetPainter(lfsStandard), TPoint{}, String(), u"Open"));
  vi->Calculate(Bitmap->Canvas());
  // The limit of 1000 matches the one given to CalcHintRect below, so both measurements wrap
  // alike.
  RECT r{0, 0, 1000, 0};
  DrawText(Bitmap->Canvas()->Handle(), u"Open", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  const TRect b = vi->GetHintBoundsRect();
  // 11 is the sum of the margins: 5 left and 6 right, 6 above and 5 below.
  EXPECT_EQ(b, (TRect{0, 0, r.right + 11, r.bottom + 11}));
  auto* helper = dynamic_cast<TqmScreenTipLikeHintViewInfoHelper*>(vi->Helper());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->GetTextRect(), (TRect{5, 6, b.Right - 6, b.Bottom - 5}));

  MakeStyle();
  Tip->Header()->SetText(u"Open");
  // Turning descriptions off makes the window choose the plain hint look.
  Repository->SetShowDescription(false);
  auto* window = dynamic_cast<TqmScreenTipWindow*>(Controller->HintWindow());
  ASSERT_NE(window, nullptr);
  window->SetScreenTip(Tip);
  window->CalcHintRect(1000, String(), nullptr);
  // The tip is needed only during CalcHintRect. The view info made there stays, and is what the
  // checks below read.
  window->SetScreenTip(nullptr);
  EXPECT_TRUE(Is<TqmScreenTipLikeHintViewInfo>(window->ViewInfo()));
  EXPECT_EQ(window->ViewInfo()->GetHintBoundsRect(), b);
}

TEST_F(TqmScreenTipTest, AScreenTipShownThroughTheStylePaintsItsBands) {
  TqmScreenTipStyle* style = MakeStyle();
  Tip->Header()->SetText(u"Paste (Ctrl+V)");
  Tip->Description()->SetText(u"Puts what the clipboard holds at the cursor.");
  SetGlyph(Tip->Description(), 32, 32);
  Repository->StandardFooter()->SetText(u"Press F1 for more help.");
  Tip->SetUseStandardFooter(true);
  style->ShowScreenTip(200, 200, Tip);
  Pump();
  auto* window = dynamic_cast<TqmScreenTipWindow*>(Controller->HintWindow());
  // The order matters: asking for Handle would create the window, so HandleAllocated is checked
  // first.
  ASSERT_TRUE(window && window->HandleAllocated() && IsWindowVisible(window->Handle()));
  EXPECT_EQ(window->Width(), 318 + 1) << "one more for the rounded shape";
  EXPECT_EQ(window->ScreenTip(), nullptr) << "set only for the call";
  // Saves a picture for people to look at; nothing is compared with it.
  TestSaveWindowPng(window->Handle(), UTF8ToString((GalleryDir() / "screen-tip.png").string()));
  // Hidden through Windows instead of the controller, so the window has to notice the hiding
  // itself.
  ShowWindow(window->Handle(), SW_HIDE);
  EXPECT_EQ(window->ViewInfo(), nullptr) << "hiding frees the view info";
}

}  // namespace

namespace {

// The header and footer bands both publish what their common base declares,
// with the same defaults, since form data writes either kind of band.
TEST(TqmScreenTipBandTest, BothBandKindsPublishTheBandPropertiesWithTheirDefaults) {
  struct TExpected {
    const char16_t* Name;
    int32_t Default;
  };
  const TExpected expected[] = {
      {u"Glyph", NoDefault},
      {u"GlyphFixedWidth", 1},
      {u"Text", NoDefault},
      {u"TextAlign", static_cast<int32_t>(stbtaRight)},
  };
  for (TClass cls : {TqmScreenTipBand::StaticClass(), TqmScreenTipFooterBand::StaticClass()}) {
    for (const TExpected& e : expected) {
      const PPropInfo info = GetPropInfo(cls, e.Name);
      // Stops before info is used, as a property that is not published gives null.
      ASSERT_NE(info, nullptr) << UTF8Encode(e.Name);
      EXPECT_EQ(info->Default, e.Default) << UTF8Encode(e.Name);
    }
  }
}

}  // namespace
