// The search-and-replace dialog through typed input: the live result, the
// invalid pattern in red, OK only with a pattern, a replacement and a
// valid pattern, and typed blanks dropped.

#include "app/frmSearchReplaceU.h"

#include <gtest/gtest.h>

#include "platform/vcl/Clipbrd.h"
#include "tests/app/DialogFixture.h"

namespace app_test {
namespace {

using app::TfrmSearchAndReplace;

TEST_F(TAppDialogTest, TheSearchDialogShowsTheReplacementOfTheTestText) {
  auto* d = NewDialog<TfrmSearchAndReplace>();
  EXPECT_EQ(d->Caption(), u"Search and Replace Unit Names");
  EXPECT_TRUE(d->edtResult->ReadOnly());
  // The group takes what follows Foo, so for FooUnit $1 is "Unit" and the result is "Bar" plus
  // "Unit". The three texts are set before Show, and the result must be there once the dialog
  // appears.
  d->edtSearch->SetText(u"^Foo(.*)");
  d->edtReplace->SetText(u"Bar$1");
  d->edtTest->SetText(u"FooUnit");
  d->Show();
  Pump();
  EXPECT_EQ(d->edtResult->Text(), u"BarUnit");
  EXPECT_EQ(d->edtResult->Font()->Color(), clWindowText);
  // Tag tells the two states of the result apart: 0 for a replacement, 1 for the error text.
  EXPECT_EQ(d->edtResult->Tag(), 0);
  EXPECT_TRUE(d->btnOK->Enabled());
  // The test field is free to try other names; the result follows.
  Type(d->edtTest, u"X");
  // The X is typed behind FooUnit, so the group now holds "UnitX".
  EXPECT_EQ(d->edtResult->Text(), u"BarUnitX");
  SavePicture(d, "search_and_replace.png");
}

TEST_F(TAppDialogTest, TheSearchDialogsOkNeedsAPatternAReplacementAndAValidPattern) {
  struct Case {
    const char16_t* search;
    const char16_t* replace;
    bool ok;
    const char16_t* result;
  };
  auto* d = NewShownDialog<TfrmSearchAndReplace>();
  d->edtTest->SetText(u"Foo");
  // An empty pattern matches before each letter of Foo and at its end, which puts Bar in four
  // places: Bar F Bar o Bar o Bar. The result is shown although OK is off. An empty replacement
  // likewise gives a result, the text without its match, and still no OK.
  for (const Case& c : {Case{u"Foo", u"Bar", true, u"Bar"}, Case{u"Foo", u"", false, u""},
                        Case{u"", u"Bar", false, u"BarFBaroBaroBar"}, Case{u"(", u"Bar", false, u"Invalid Regular Expression"},
                        Case{u"(Foo)", u"Bar", true, u"Bar"}}) {
    d->edtSearch->SetText(c.search);
    d->edtReplace->SetText(c.replace);
    EXPECT_EQ(d->btnOK->Enabled(), c.ok) << UTF8Encode(c.search) << " / " << UTF8Encode(c.replace);
    EXPECT_EQ(d->edtResult->Text(), c.result) << UTF8Encode(c.search) << " / " << UTF8Encode(c.replace);
  }
}

TEST_F(TAppDialogTest, TheSearchDialogShowsAnInvalidPatternInRedUntilItIsCorrected) {
  auto* d = NewShownDialog<TfrmSearchAndReplace>();
  d->edtTest->SetText(u"Foo");
  d->edtReplace->SetText(u"Bar");
  // A lone parenthesis opens a group that is not closed, a state anyone typing a group passes
  // through.
  Type(d->edtSearch, u"(");
  EXPECT_EQ(d->edtResult->Text(), u"Invalid Regular Expression");
  EXPECT_EQ(d->edtResult->Font()->Color(), clRed);
  EXPECT_EQ(d->edtResult->Tag(), 1);
  EXPECT_FALSE(d->btnOK->Enabled());
  SavePicture(d, "search_and_replace_invalid.png");
  // Typed behind the parenthesis already there, which completes the pattern to (Foo). Text,
  // colour, tag and OK must all return to the valid state.
  Type(d->edtSearch, u"Foo)");
  EXPECT_EQ(d->edtResult->Text(), u"Bar");
  EXPECT_EQ(d->edtResult->Font()->Color(), clWindowText);
  EXPECT_EQ(d->edtResult->Tag(), 0);
  EXPECT_TRUE(d->btnOK->Enabled());
}

TEST_F(TAppDialogTest, TheSearchDialogDropsTypedBlanksInEveryEditButKeepsPastedOnes) {
  auto* d = NewShownDialog<TfrmSearchAndReplace>();
  // The blank is dropped in the pattern and the test text as well as in the replacement.
  for (TEdit* e : {d->edtSearch, d->edtReplace, d->edtTest}) {
    Type(e, u"A B");
    EXPECT_EQ(e->Text(), u"AB");
  }
  Clipboard()->SetAsText(u" C");
  // The filter acts on typing alone, so the pasted blank stays, behind the AB left by the loop.
  d->edtTest->PasteFromClipboard();
  EXPECT_EQ(d->edtTest->Text(), u"AB C");
}

}  // namespace
}  // namespace app_test
