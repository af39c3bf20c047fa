#pragma once
// The application's dialogs shown on the test display, typed into through
// real input, and saved as pictures for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinTestInput.h"
#include "platform/vcl/ControlFormFixture.h"

namespace app_test {

// The next form of class T that becomes active (a dialog shown modally) is
// handed to `fill`, which works it and names the button to click; the click
// is posted, so that it comes once the modal loop runs, as a person's would.
// `answered` counts the forms answered.
template <class T>
void AnswerNextDialog(int& answered, std::function<TButton*(T*)> fill) {
  Screen()->OnActiveFormChange = [&answered, fill = std::move(fill)](TObject*) {
    auto* form = dynamic_cast<T*>(Screen()->ActiveForm());
    if (!form) return;
    ++answered;
    // Clearing the handler frees this lambda: what it needs goes first.
    const std::function<TButton*(T*)> answer = fill;
    Screen()->OnActiveFormChange = nullptr;
    TButton* button = answer(form);
    PostMessage(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessage(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  };
}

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
