// The main window's "About": shown in the Help menu, it runs the about box
// for Quillmap modally over the window.
#include <gtest/gtest.h>

#include <optional>

#include "TempFolder.h"
#include "app/AboutBox.h"
#include "app/frmMainU.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/EnvScope.h"
#include "platform/win/WinTestInput.h"

namespace {

using app::TfrmAbout;
using app::TfrmMain;

class TfrmMainAboutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv.emplace();
    // Set before the form is made and undone after it is freed, so the window sees the temporary
    // documents folder throughout.
    FEnv->Set("XDG_DOCUMENTS_DIR", FDocuments.Path().c_str());
    FOldResponder = SetMessageBoxResponder([](const String&, const String&, UINT) { return mrOk; });
    Form = NewObject<TfrmMain>(static_cast<TComponent*>(nullptr));
    Form->Show();
    Clock.Advance(20);
    Application()->ProcessMessages();
  }
  void TearDown() override {
    FreeObject(Form);
    TestPumpUntilIdle();
    SetMessageBoxResponder(FOldResponder);
    FEnv.reset();
  }

  TTestClock Clock;
  TTempFolder FDocuments;
  TfrmMain* Form = nullptr;

 private:
  std::optional<TEnvScope> FEnv;
  TMessageBoxResponder FOldResponder;
};

TEST_F(TfrmMainAboutTest, AboutIsShownAndRunsTheAboutBoxModallyOverTheWindow) {
  EXPECT_TRUE(Form->actAbout->Visible());
  EXPECT_TRUE(Form->actAbout->Enabled());
  String caption, name;
  bool mainDisabled = false;
  // Execute returns after the box has closed, so the checks on the open box have to run from this
  // hook. Once caption is filled, later calls do nothing. WM_CLOSE is posted, not sent, so the
  // box's own modal loop ends it.
  Screen()->OnActiveFormChange = [&](TObject*) {
    auto* about = dynamic_cast<TfrmAbout*>(Screen()->ActiveForm());
    if (!about || !caption.empty()) return;
    caption = about->Caption();
    name = about->lblAppName->Caption();
    mainDisabled = !IsWindowEnabled(Form->Handle());
    PostMessage(about->Handle(), WM_CLOSE, 0, 0);
  };
  // The hook holds references to this function's locals, so it must be gone before they are,
  // however the test ends.
  TScopeExit unhook([] { Screen()->OnActiveFormChange = nullptr; });
  EXPECT_TRUE(Form->actAbout->Execute());
  EXPECT_EQ(caption, u"About Quillmap");
  EXPECT_EQ(name, u"Quillmap");
  EXPECT_TRUE(mainDisabled) << "the box is modal";
  EXPECT_EQ(Form->AboutBox1->ComponentCount(), 0) << "the window is freed after its run";
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
}

}  // namespace
