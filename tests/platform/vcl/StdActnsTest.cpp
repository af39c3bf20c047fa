// The standard edit actions on an edit window of a form: what they do to
// the focused edit and when they are enabled, and an action bound to one
// control leaving the other edits alone.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "ActionsFormFixture.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdActns.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinEdit.h"

namespace {

class TEditActionTest : public TActionListFormTest {
 protected:
  void SetUp() override {
    TActionListFormTest::SetUp();
    Form->HandleNeeded();
    Edit = CreateWindowEx(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 22,
                          Form->Handle(), nullptr, nullptr, nullptr);
    Other = NewObject<TKeyBox>(Form);
    Other->SetParent(Form);
    Other->SetTop(60);
    for (TEditAction* a : std::initializer_list<TEditAction*>{
             SelectAll = NewObject<TEditSelectAll>(Form), Copy = NewObject<TEditCopy>(Form),
             Cut = NewObject<TEditCut>(Form), Paste = NewObject<TEditPaste>(Form), Delete = NewObject<TEditDelete>(Form)})
      a->SetActionList(List);
    ShowForm();
    ::SetFocus(Edit);
    Pump();
  }
  String EditText() {
    String s(static_cast<size_t>(GetWindowTextLength(Edit)) + 1, u'\0');
    s.resize(static_cast<size_t>(GetWindowText(Edit, s.data(), static_cast<int>(s.size()))));
    return s;
  }
  std::vector<bool> Enabled() {
    Idle();
    return {SelectAll->Enabled(), Copy->Enabled(), Cut->Enabled(), Paste->Enabled(), Delete->Enabled()};
  }
  HWND Edit = nullptr;
  TKeyBox* Other = nullptr;
  TEditAction *SelectAll = nullptr, *Copy = nullptr, *Cut = nullptr, *Paste = nullptr, *Delete = nullptr;
};

TEST_F(TEditActionTest, TheyWorkOnTheFocusedEditWindowAndEnableByWhatItCanDo) {
  Clipboard()->Clear();
  //                                           all    copy   cut    paste  delete
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false, false}));
  TestTypeText(u"hello world");
  Pump();
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, false, false}));

  EXPECT_TRUE(SelectAll->Execute());
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, false, true}));
  EXPECT_TRUE(Copy->Execute());
  EXPECT_EQ(Clipboard()->AsText(), u"hello world");
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true, true}));

  SendMessage(Edit, EM_SETSEL, 0, 6);
  EXPECT_TRUE(Cut->Execute());
  EXPECT_EQ(EditText(), u"world");
  EXPECT_EQ(Clipboard()->AsText(), u"hello ");
  SendMessage(Edit, EM_SETSEL, 5, 5);
  EXPECT_TRUE(Paste->Execute());
  EXPECT_EQ(EditText(), u"worldhello ");
  SendMessage(Edit, EM_SETSEL, 0, 5);
  EXPECT_TRUE(Delete->Execute());
  EXPECT_EQ(EditText(), u"hello ");

  // Read-only: only what leaves the text alone.
  SendMessage(Edit, EM_SETREADONLY, TRUE, 0);
  SendMessage(Edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_FALSE(Cut->Execute());
  EXPECT_EQ(EditText(), u"hello ");

  // With the focus on a control that is no edit, none of them applies.
  Form->SetActiveControl(Other);
  Other->SetFocus();
  Pump();
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false, false, false}));
  EXPECT_FALSE(SelectAll->Execute());
}

TEST_F(TEditActionTest, AnActionBoundToOneControlLeavesOtherEditsAlone) {
  TestTypeText(u"abc");
  Pump();
  SelectAll->SetControl(Other);
  EXPECT_FALSE(SelectAll->Execute());
  DWORD start = 1, end = 1;
  SendMessage(Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, end);
  // The control goes: the action is free again.
  FreeObject(Other);
  EXPECT_EQ(SelectAll->Control(), nullptr);
  EXPECT_TRUE(SelectAll->Execute());
  SendMessage(Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(end - start, 3u);
}

}  // namespace
