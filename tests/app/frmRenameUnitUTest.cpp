// The rename dialog through typed input: OK waits for a valid unit name,
// typed blanks are dropped and pasted ones kept.

#include "app/frmRenameUnitU.h"

#include <gtest/gtest.h>

#include "platform/vcl/Clipbrd.h"
#include "tests/app/DialogFixture.h"

namespace app_test {
namespace {

using app::TfrmRenameUnit;

TEST_F(TAppDialogTest, TheRenameDialogStartsWithOkOffAndTheOptionsAsDefaults) {
  auto* d = NewShownDialog<TfrmRenameUnit>();
  EXPECT_EQ(d->Caption(), u"Rename Unit");
  EXPECT_FALSE(d->btnOK->Enabled());
  EXPECT_TRUE(d->btnOK->Default());
  EXPECT_TRUE(d->btnCancel->Cancel());
  EXPECT_TRUE(d->chkPromptBeforeUpdate->Checked());
  EXPECT_FALSE(d->chkDummyRun->Checked());
  EXPECT_TRUE(d->chkRenameHistoryFiles->Checked());
  // A valid name, set after the checks of the starting state, so the picture shows the dialog
  // filled in.
  d->edtNewName->SetText(u"Foo");
  TestPumpUntilIdle();
  SavePicture(d, "rename_unit.png");
}

TEST_F(TAppDialogTest, TheRenameDialogsOkFollowsWhetherTheNameIsAUnitName) {
  struct Case {
    const char16_t* name;
    bool ok;
  };
  auto* d = NewShownDialog<TfrmRenameUnit>();
  // Dots may join several parts, but no part may be empty or begin with a digit: Vcl.Forms passes,
  // Foo..Bar and 1Foo do not. The valid names come first, so the rows after them also show OK
  // being switched off again.
  for (const Case& c : {Case{u"FooBar", true}, Case{u"Vcl.Forms", true}, Case{u"", false}, Case{u"Foo..Bar", false},
                        Case{u"1Foo", false}, Case{u"Foo/Bar", false}, Case{u"Foo-Bar", false},
                        Case{u"Foo Bar", false}}) {
    d->edtNewName->SetText(c.name);
    EXPECT_EQ(d->btnOK->Enabled(), c.ok) << UTF8Encode(c.name);
  }
}

TEST_F(TAppDialogTest, TheRenameDialogDropsTypedBlanksButKeepsPastedOnes) {
  auto* d = NewShownDialog<TfrmRenameUnit>();
  // Type goes through keyboard input, where the blank is dropped; SetText in the case above
  // bypasses that and keeps "Foo Bar" whole.
  Type(d->edtNewName, u"Foo Bar");
  EXPECT_EQ(d->edtNewName->Text(), u"FooBar");
  EXPECT_TRUE(d->btnOK->Enabled());
  Clipboard()->SetAsText(u" X");
  // The paste lands at the caret behind "FooBar". Its blank stays, so it is the name check that
  // turns OK off.
  d->edtNewName->PasteFromClipboard();
  EXPECT_EQ(d->edtNewName->Text(), u"FooBar X");
  EXPECT_FALSE(d->btnOK->Enabled()) << "a blank is no part of a unit name";
}

}  // namespace
}  // namespace app_test
