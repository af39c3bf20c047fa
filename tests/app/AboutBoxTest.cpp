// The about box: what the window shows, where its addresses come from, how
// an address is written into the links' markup, which links a click opens,
// and the modal run that a click on a label ends.

#include "app/AboutBox.h"

#include <gtest/gtest.h>

#include <vector>

#include "LauncherRecorder.h"
#include "containers/PC.h"
#include "foundation/Help.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Version.h"
#include "support/LinkLabelTree.h"
#include "tests/app/DialogFixture.h"
#include "ui/TransparentLinkLabel.h"

namespace app_test {
namespace {

using app::TAboutBox;
using app::TfrmAbout;

// Builds the about box's window and compares its labels, links and picture with what the box was
// set to show. The fixture holds one box without an owner. A test either shows the window through
// ShowForm and leaves it to the box, or takes it unshown from CreateAboutForm and frees it at the
// end of a scope. Links reads a label's parsed markup, so that a link's target and its visible
// text are checked apart. What a click opens is read back from a launcher recorder, which has to
// exist before the click.
class TAboutBoxTest : public TAppDialogTest {
 protected:
  void SetUp() override {
    TAppDialogTest::SetUp();
    Box.reset(NewObject<TAboutBox>(static_cast<TComponent*>(nullptr)));
    Box->SetApplicationName(u"Quillmap");
  }
  void TearDown() override {
    // The box goes before the base teardown, because a window left open by ShowForm is freed with
    // it and should not outlast what the base fixture set up.
    Box.reset();
    TAppDialogTest::TearDown();
  }
  // The filled window, shown on the test display; the box frees it.
  TfrmAbout* ShowForm() {
    TfrmAbout* f = Box->CreateAboutForm();
    f->Show();
    Pump();
    return f;
  }
  // The links of a label's markup as (target, text as shown).
  static std::vector<std::pair<String, String>> Links(ui::TTransparentLinkLabel* label) {
    std::vector<std::pair<String, String>> links;
    // The index counts link nodes only and has no bound of its own: the first index without a node
    // ends the loop, so a label without links gives an empty list.
    for (Integer i = 0;; ++i) {
      auto* node = support::NodeCast<support::TLinkNode>(
          label->NodeTree()->Root()->GetSpecificNodeOfClass(i, support::TLinkNode::StaticClass()));
      if (!node) return links;
      links.emplace_back(node->Param(), node->Text());
    }
  }
  // A person's click on the link's first characters.
  static void ClickLink(TfrmAbout* f, ui::TTransparentLinkLabel* link) {
    // Left and Top are taken as positions in the window that gets the click, so a label at (100,
    // 40) is clicked at (106, 46).
    TestClick(f->Handle(), link->Left() + 6, link->Top() + 6);
    TestPumpUntilIdle();
  }
  static String ProjectVersion() {
    // Taken from the version compiled into the program, so that a new release needs no change
    // here. The build number is left out, as it is in the box's default text.
    const TExecutableVersion v = CompiledExecutableVersion();
    return Format(u"%d.%d.%d", {Integer(v.Major), Integer(v.Minor), Integer(v.Release)});
  }

  TOwned<TAboutBox> Box;
};

TEST_F(TAboutBoxTest, TheWindowShowsTheNameVersionNoticeAndOurAddressesBesideTheImage) {
  TfrmAbout* f = ShowForm();
  EXPECT_EQ(f->Caption(), u"About Quillmap");
  EXPECT_EQ(f->ClientWidth(), 348);
  EXPECT_EQ(f->Height(), 169);
  EXPECT_EQ(f->BorderStyle(), bsDialog);
  EXPECT_EQ(f->lblAppName->Caption(), u"Quillmap");
  EXPECT_TRUE(f->lblAppName->Font()->Style().Contains(fsBold));
  EXPECT_EQ(f->lblVersion->Caption(), u"V" + ProjectVersion());
  Word year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  EXPECT_EQ(f->lblCopyright->Caption(), Format(u"Copyright \u00A9 %d the Quillmap authors", {Integer(year)}));
  using TLinks = std::vector<std::pair<String, String>>;
  EXPECT_EQ(Links(f->urlSupport), (TLinks{{u"mailto:support@quillmap.invalid", u"support@quillmap.invalid"}}));
  EXPECT_EQ(Links(f->urlSales), (TLinks{{u"mailto:sales@quillmap.invalid", u"sales@quillmap.invalid"}}));
  EXPECT_EQ(Links(f->urlWeb), (TLinks{{u"http://www.quillmap.invalid", u"www.quillmap.invalid"}}));
  EXPECT_EQ(f->urlSupport->Hint(), u"support@quillmap.invalid");
  EXPECT_EQ(f->urlWeb->Hint(), u"www.quillmap.invalid");
  EXPECT_EQ(f->urlSales->Cursor(), crHandPoint);

  // With its tabs hidden the control gives its whole 128 by 128 pixels to the page, which is just
  // the size of the drawing.
  EXPECT_TRUE(f->pcImages->Properties()->HideTabs());
  EXPECT_EQ(f->pcImages->ActivePageIndex(), 0);
  EXPECT_EQ(f->pcImages->BoundsRect().Width(), 128);
  EXPECT_EQ(f->pcImages->BoundsRect().Height(), 128);
  EXPECT_EQ(f->tabImage->BoundsRect(), (TRect{0, 0, 128, 128})) << "the page fills the control";
  EXPECT_EQ(f->Image1->Picture()->Width(), 128);
  // The drawing's blue tile shows through the page at the image's middle.
  const COLORREF middle = TestReadPixel(f->tabImage->Handle(), 110, 70);
  // Bounds rather than an exact colour leave room for shading. White fails on red, and a grey,
  // with equal parts, cannot be above 150 and below 120 at once.
  EXPECT_GT(GetBValue(middle), 150);
  EXPECT_LT(GetRValue(middle), 120);
  SavePicture(f, "about_box.png");
}

TEST_F(TAboutBoxTest, TheVersionIsMajorMinorReleaseWithTheBuildOnlyWhenAsked) {
  const TExecutableVersion before = ExecutableVersion();
  // The version belongs to the whole process, and another test expects the compiled one, so it is
  // put back on every way out of this test.
  TScopeExit restore([before] { SetExecutableVersion(before); });
  SetExecutableVersion({4, 2, 7, 1103});
  for (const auto& [exclude, text] :
       {std::pair{true, u"V4.2.7"}, std::pair{false, u"V4.2.7 (Build 1103)"}}) {
    Box->SetExcludeBuildNumber(exclude);
    TOwned<TfrmAbout> f(Box->CreateAboutForm());
    EXPECT_EQ(f->lblVersion->Caption(), text) << exclude;
  }
  // A second box that was never told anything shows the default. The first box owns it and frees
  // it.
  EXPECT_TRUE(NewObject<TAboutBox>(Box.get())->ExcludeBuildNumber()) << "the default leaves the build out";
}

TEST_F(TAboutBoxTest, AHelpComponentsResellerAddressesReplaceOursUntilItGoes) {
  struct Case {
    const char16_t* web;
    const char16_t* target;
  };
  for (const Case& c : {Case{u"www.reseller.invalid", u"http://www.reseller.invalid"},
                        Case{u"https://shop.reseller.invalid/q", u"https://shop.reseller.invalid/q"}}) {
    auto* help = NewObject<foundation::TTarvixHelp>(static_cast<TComponent*>(nullptr));
    help->SetResellerSupportEmail(u"help@reseller.invalid");
    help->SetResellerSalesEmail(u"buy@reseller.invalid");
    help->SetResellerWeb(c.web);
    Box->SetTarvixHelp(help);
    {
      // This inner block ends the window's life before the help component is freed below.
      TOwned<TfrmAbout> f(Box->CreateAboutForm());
      using TLinks = std::vector<std::pair<String, String>>;
      EXPECT_EQ(Links(f->urlSupport), (TLinks{{u"mailto:help@reseller.invalid", u"help@reseller.invalid"}}));
      EXPECT_EQ(Links(f->urlSales), (TLinks{{u"mailto:buy@reseller.invalid", u"buy@reseller.invalid"}}));
      EXPECT_EQ(Links(f->urlWeb), (TLinks{{c.target, c.web}}));
      EXPECT_EQ(f->urlSales->Hint(), u"buy@reseller.invalid");
    }
    FreeObject(help);
    // The box drops its pointer when the component is freed. Without that, the next window would
    // ask a freed object for its addresses.
    EXPECT_EQ(Box->TarvixHelp(), nullptr);
    TOwned<TfrmAbout> f(Box->CreateAboutForm());
    EXPECT_EQ(Links(f->urlSupport).at(0).first, u"mailto:support@quillmap.invalid");
  }
}

TEST_F(TAboutBoxTest, AnAssignedImageReplacesTheDrawingAndFreeingItBringsTheDrawingBack) {
  auto* image = NewObject<TImage>(static_cast<TComponent*>(nullptr));
  // 40 pixels differ from the drawing's 128, so the width alone tells which picture the window
  // took.
  image->Picture()->Bitmap()->SetSize(40, 30);
  Box->SetImage(image);
  {
    TOwned<TfrmAbout> f(Box->CreateAboutForm());
    EXPECT_EQ(f->Image1->Picture()->Width(), 40);
  }
  // The image has no owner and the box only refers to it, so the test frees it; the box must then
  // forget it, as it does the help component.
  FreeObject(image);
  EXPECT_EQ(Box->Image(), nullptr);
  TOwned<TfrmAbout> f(Box->CreateAboutForm());
  EXPECT_EQ(f->Image1->Picture()->Width(), 128);
}

// An address is the box's setting or a configuration's reseller value: a
// tag in it must not become markup, nor a ">" end the link's tag early.
TEST_F(TAboutBoxTest, MarkupInAnAddressIsShownAsTextAndKeptInTheOneLinksTarget) {
  struct Case {
    const char16_t* address;
    const char16_t* target;
    const char16_t* shown;
  };
  // In the target "<" becomes "%3C", ">" becomes "%3E" and "&" becomes "%26", so "<b>" turns into
  // "%3Cb%3E", while "/", "?" and "=" stay. With its "&" written as "%26", the last address keeps
  // one cc parameter and gains no bcc.
  for (const Case& c : {
           Case{u"a>b</link><link=file:///etc/passwd>c", u"mailto:a%3Eb%3C/link%3E%3Clink=file:///etc/passwd%3Ec",
                u"a>b</link><link=file:///etc/passwd>c"},
           Case{u"<b>x</b>@y.invalid", u"mailto:%3Cb%3Ex%3C/b%3E@y.invalid", u"<b>x</b>@y.invalid"},
           Case{u"x@y.invalid?cc=z&bcc=w", u"mailto:x@y.invalid?cc=z%26bcc=w", u"x@y.invalid?cc=z&bcc=w"},
       }) {
    Box->SetSupportURL(c.address);
    TOwned<TfrmAbout> f(Box->CreateAboutForm());
    const auto links = Links(f->urlSupport);
    // A second link would mean that a tag in the address was parsed as markup. The assertion also
    // guards the indexing below.
    ASSERT_EQ(links.size(), 1u) << UTF8Encode(c.address);
    EXPECT_EQ(links[0].first, c.target);
    EXPECT_EQ(links[0].second, c.shown);
    EXPECT_EQ(f->urlSupport->Hint(), c.address);
  }
}

TEST_F(TAboutBoxTest, AClickOnALinkHandsItsMailAddressToTheLauncherAndLeavesTheWindowOpen) {
  TLauncherRecorder launcher;
  TfrmAbout* f = ShowForm();
  ClickLink(f, f->urlSupport);
  EXPECT_EQ(launcher.Take(), TLauncherRecorder::OneArgument("mailto:support@quillmap.invalid"));
  EXPECT_TRUE(f->Visible());
  ClickLink(f, f->urlWeb);
  // The web address is expected alone, so the Take above must have emptied the record.
  EXPECT_EQ(launcher.Take(), TLauncherRecorder::OneArgument("http://www.quillmap.invalid"));
}

// The link event opens only a mail address or a web page: anything else
// the launcher would open as a file or start as a program.
TEST_F(TAboutBoxTest, OnlyMailAndWebTargetsReachTheLauncher) {
  TLauncherRecorder launcher;
  TOwned<TfrmAbout> f(Box->CreateAboutForm());
  // Nothing is checked right after these calls. The first Take below expects one target only, so a
  // refused one that got through would show up there.
  for (const char16_t* refused : {u"file:///etc/passwd", u"/usr/bin/xterm", u"javascript:alert(1)", u"mailto",
                                  u"ftp://host.invalid", u""})
    f->urlSupportLinkClick(f->urlSupport, 0, u"x", refused);
  // The upper-case scheme shows that it is matched without case and handed on as written.
  for (const char* opened : {"MAILTO:a@b.invalid", "http://b.invalid", "https://c.invalid/x"}) {
    f->urlSupportLinkClick(f->urlSupport, 0, u"x", UTF8ToString(opened));
    EXPECT_EQ(launcher.Take(), TLauncherRecorder::OneArgument(opened)) << "only what was opened, in order";
  }
}

TEST_F(TAboutBoxTest, ExecuteShowsTheWindowModallyAndAClickOnTheVersionClosesAndFreesIt) {
  TfrmAbout* shown = nullptr;
  bool modal = false;
  // Execute returns only after the window has closed, so the test acts from this handler, while
  // the window becomes active.
  Screen()->OnActiveFormChange = [&](TObject*) {
    auto* f = dynamic_cast<TfrmAbout*>(Screen()->ActiveForm());
    // Later changes of the active form, such as the one on closing, must not click again.
    if (!f || shown) return;
    shown = f;
    modal = f->FormState().Contains(fsModal);
    const Integer x = f->lblVersion->Left() + 3, y = f->lblVersion->Top() + 3;
    // Posted rather than sent, so that the click waits in the queue until the modal loop takes it.
    PostMessage(f->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessage(f->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  };
  // The handler refers to this test's locals and has to be unhooked before they go.
  TScopeExit unhook([] { Screen()->OnActiveFormChange = nullptr; });
  Box->Execute();
  // Only the pointer's value is tested, since the window is already freed; that is why `modal` was
  // read inside the handler.
  EXPECT_NE(shown, nullptr);
  EXPECT_TRUE(modal);
  EXPECT_EQ(Box->ComponentCount(), 0) << "the window is freed after its run";
}

}  // namespace
}  // namespace app_test
