// Message dialogs answered by the test responder and,
// without one, driven by simulated keys on the headless display; a dialog
// nobody answers fails at once instead of waiting for a person.

#include <gtest/gtest.h>

#include "platform/vcl/Dialogs.h"
#include "platform/win/WinTestInput.h"

namespace {

class TDialogsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application()->OnIdle = nullptr;
    TestPumpUntilIdle();
  }
};

std::vector<TButton*> ButtonsOf(TForm* form) {
  std::vector<TButton*> list;
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(form->Controls(i))) list.push_back(b);
  return list;
}

// Ends the open modal form with a result no button gives.
void GiveUp() {
  if (TCustomForm* f = Screen()->ActiveForm()) {
    f->SetModalResult(-1);
    PostMessage(f->Handle(), WM_NULL, 0, 0);
  }
}

TLabel* TextOf(TForm* form) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* l = dynamic_cast<TLabel*>(form->Controls(i))) return l;
  return nullptr;
}

TEST_F(TDialogsTest, AConfirmationAnsweredYesGivesYesAfterShowingItsButtons) {
  TDialogResponder responder;
  std::vector<String> captions;
  String title;
  TModalResult defaultResult = mrNone, cancelResult = mrNone;
  responder.AnswerButton(mrYes, [&](TForm* f) {
    title = f->Caption();
    for (TButton* b : ButtonsOf(f)) {
      captions.push_back(b->Caption());
      if (b->Default()) defaultResult = b->ModalResult();
      if (b->Cancel()) cancelResult = b->ModalResult();
    }
  });
  EXPECT_EQ(MessageDlg(u"Delete the file?", mtConfirmation, mbYesNoCancel, 0), mrYes);
  EXPECT_EQ(title, u"Confirmation");
  EXPECT_EQ(captions, (std::vector<String>{u"&Yes", u"&No", u"Cancel"}));
  EXPECT_EQ(defaultResult, mrYes);
  EXPECT_EQ(cancelResult, mrCancel);
  EXPECT_EQ(responder.Pending(), 0);
  EXPECT_EQ(responder.Messages(), (std::vector<String>{u"Delete the file?"}));
}

TEST_F(TDialogsTest, EveryButtonKindHasItsCaptionAndResult) {
  struct Case {
    TMsgDlgBtn kind;
    const char16_t* caption;
    TModalResult result;
  };
  for (Case c : {
           Case{mbYes, u"&Yes", mrYes},
           Case{mbNo, u"&No", mrNo},
           Case{mbOK, u"OK", mrOk},
           Case{mbCancel, u"Cancel", mrCancel},
           Case{mbAbort, u"&Abort", mrAbort},
           Case{mbRetry, u"&Retry", mrRetry},
           Case{mbIgnore, u"&Ignore", mrIgnore},
           Case{mbAll, u"&All", mrAll},
           Case{mbNoToAll, u"N&o to All", mrNoToAll},
           Case{mbYesToAll, u"Yes to &All", mrYesToAll},
           Case{mbHelp, u"&Help", mrNone},
           Case{mbClose, u"&Close", mrClose},
       }) {
    TDialogResponder responder;
    std::vector<String> captions;
    bool isCancel = false;
    // A dialog of one button: the responder's cancel takes it, as Escape does.
    responder.AnswerCancel([&](TForm* f) {
      for (TButton* b : ButtonsOf(f)) {
        captions.push_back(b->Caption());
        isCancel = b->Cancel();
      }
    });
    EXPECT_EQ(MessageDlg(u"One button", mtInformation, TMsgDlgButtons{c.kind}, 0), c.result) << static_cast<int>(c.kind);
    EXPECT_EQ(captions, (std::vector<String>{c.caption}));
    EXPECT_TRUE(isCancel) << static_cast<int>(c.kind);
  }
}

TEST_F(TDialogsTest, EachKindTitlesItsDialogAndCustomCarriesTheApplicationsTitle) {
  Application()->SetTitle(u"Quillmap test");
  struct Case {
    TMsgDlgType kind;
    const char16_t* title;
  };
  for (Case c : {Case{mtInformation, u"Information"}, Case{mtConfirmation, u"Confirmation"},
                 Case{mtWarning, u"Warning"}, Case{mtError, u"Error"}, Case{mtCustom, u"Quillmap test"}}) {
    TOwned<TForm> f(CreateMessageDialog(u"Text", c.kind, TMsgDlgButtons{mbOK}));
    EXPECT_EQ(f->Caption(), c.title);
  }
  TDialogResponder responder;
  String title;
  responder.AnswerButton(mrOk, [&](TForm* f) { title = f->Caption(); });
  ShowMessage(u"Done.");
  EXPECT_EQ(title, u"Quillmap test");
}

TEST_F(TDialogsTest, ADialogWithoutAnAnswerOrWithAnAnswerItCannotGiveFailsAtOnce) {
  TDialogResponder responder;
  EXPECT_THROW(MessageDlg(u"Nobody answers", mtWarning, TMsgDlgButtons{mbOK}, 0), EDialogUnanswered);
  responder.AnswerButton(mrRetry);
  EXPECT_THROW(MessageDlg(u"Yes or no", mtConfirmation, mbYesNo, 0), EDialogUnanswered);
  responder.AnswerFolder(u"/tmp");
  EXPECT_THROW(MessageDlg(u"Yes or no", mtConfirmation, mbYesNo, 0), EDialogUnanswered);
  // Application's message box asks the same responder.
  EXPECT_THROW(Application()->MessageBox(u"Nobody answers", u"Quillmap", MB_OK), EDialogUnanswered);
}

TEST_F(TDialogsTest, RespondersNestAndAnswerInTheOrderTheDialogsOpen) {
  TDialogResponder outer;
  outer.AnswerButton(mrNo);
  {
    TDialogResponder inner;
    inner.AnswerButton(mrCancel).AnswerButton(mrYes);
    EXPECT_EQ(MessageDlg(u"First", mtConfirmation, mbYesNoCancel, 0), mrCancel);
    EXPECT_EQ(Application()->MessageBox(u"Second", u"Quillmap", MB_YESNO), mrYes);
  }
  EXPECT_EQ(MessageDlg(u"Third", mtConfirmation, mbYesNo, 0), mrNo);
  EXPECT_EQ(outer.Messages(), (std::vector<String>{u"Third"}));
}

TEST_F(TDialogsTest, TheDialogIsSizedToItsTextAndWrapsLongLines) {
  TOwned<TForm> small(CreateMessageDialog(u"Short.", mtInformation, TMsgDlgButtons{mbOK}));
  TOwned<TForm> lines(CreateMessageDialog(u"One.\nTwo.\nThree.\nFour.", mtInformation, TMsgDlgButtons{mbOK}));
  String longText;
  for (int i = 0; i < 60; ++i) longText += u"word ";
  TOwned<TForm> wide(CreateMessageDialog(longText, mtInformation, TMsgDlgButtons{mbOK}));
  EXPECT_GT(lines->ClientHeight(), small->ClientHeight());
  EXPECT_GT(wide->ClientWidth(), small->ClientWidth());
  // A long line wraps instead of making a window wider than a screen.
  EXPECT_LT(wide->ClientWidth(), 640);
  EXPECT_GT(wide->ClientHeight(), small->ClientHeight());
  // The text and the buttons lie inside the form, the buttons below the text.
  for (TForm* f : {small.get(), lines.get(), wide.get()}) {
    TLabel* text = TextOf(f);
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->Left() + text->Width(), f->ClientWidth());
    for (TButton* b : ButtonsOf(f)) {
      EXPECT_GE(b->Top(), text->Top() + text->Height());
      EXPECT_LE(b->Top() + b->Height(), f->ClientHeight());
      EXPECT_GE(b->Left(), 0);
      EXPECT_LE(b->Left() + b->Width(), f->ClientWidth());
    }
  }
}

// Without a responder the dialog is a real modal form: keys reach it.
TEST_F(TDialogsTest, WithoutAResponderEnterTakesTheDefaultButtonAndEscapeTheCancelLikeOne) {
  struct Case {
    const char* name;
    BYTE key;
    TMsgDlgButtons buttons;
    TMsgDlgBtn defaultButton;
    TModalResult expected;
  };
  for (Case c : {
           Case{"Enter on Yes, No, Cancel", VK_RETURN, mbYesNoCancel, mbHelp, mrYes},
           Case{"Enter with No as the default", VK_RETURN, mbYesNoCancel, mbNo, mrNo},
           Case{"Escape on Yes, No, Cancel", VK_ESCAPE, mbYesNoCancel, mbHelp, mrCancel},
           Case{"Escape on Yes, No", VK_ESCAPE, mbYesNo, mbHelp, mrNo},
           Case{"Escape on OK alone", VK_ESCAPE, TMsgDlgButtons{mbOK}, mbHelp, mrOk},
           Case{"Enter on Abort, Retry, Ignore", VK_RETURN, mbAbortRetryIgnore, mbHelp, mrAbort},
       }) {
    int idles = 0;
    Application()->OnIdle = [&](TObject*, bool&) {
      ++idles;
      if (idles == 1) TestPressKey(c.key);
      // A key that went nowhere fails the case instead of waiting for a person.
      if (idles == 50) GiveUp();
    };
    EXPECT_EQ(MessageDlg(u"Go on?", mtConfirmation, c.buttons, 0, c.defaultButton), c.expected) << c.name;
    Application()->OnIdle = nullptr;
  }
  // A message box's MB_DEFBUTTON2 makes its second button the default.
  int idles = 0;
  Application()->OnIdle = [&](TObject*, bool&) {
    if (++idles == 1) TestPressKey(VK_RETURN);
    if (idles == 50) GiveUp();
  };
  EXPECT_EQ(Application()->MessageBox(u"Replace?", u"Quillmap", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), mrNo);
}

}  // namespace
