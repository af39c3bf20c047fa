#pragma once
// The application's dialogs shown on the test display, typed into through
// real input, and saved as pictures for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinTestInput.h"
#include "platform/vcl/ControlFormFixture.h"

namespace app_test {

class TAppDialogTest : public TControlFormTest {
 protected:
  void TearDown() override {
    for (auto it = FDialogs.rbegin(); it != FDialogs.rend(); ++it) FreeObject(*it);
    TControlFormTest::TearDown();
  }
  template <class T>
  T* NewDialog() {
    T* d = NewObject<T>(static_cast<TComponent*>(nullptr));
    FDialogs.push_back(d);
    return d;
  }
  template <class T>
  T* NewShownDialog() {
    T* d = NewDialog<T>();
    d->Show();
    Pump();
    return d;
  }
  // Types at the end of `edit` as a person would: focus, then the keys.
  void Type(TEdit* edit, const String& text) {
    edit->SetFocus();
    Pump();
    edit->SetSelStart(static_cast<Integer>(edit->Text().size()));
    TestTypeText(text);
    TestPumpUntilIdle();
  }
  // Saves the dialog's window in the build's gallery folder.
  static void SavePicture(TForm* form, const char* name) {
    const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(TestSaveWindowPng(form->Handle(), UTF8ToString((dir / name).string())));
  }

 private:
  std::vector<TForm*> FDialogs;
};

}  // namespace app_test
