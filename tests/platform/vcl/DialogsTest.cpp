// Message, file and folder dialogs answered by the test responder and,
// without one, driven by simulated keys on the headless display; a dialog
// nobody answers fails at once instead of waiting for a person.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "TempFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Printers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/win/WinTestInput.h"

namespace {

// Application() outlives each test, while the idle handlers set below capture a test's locals by
// reference. TearDown runs after the test body has returned, also when an ASSERT ended it early,
// so it is the place where a handler still installed is dropped.
class TDialogsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The handler goes before the pump: the other way round, the idle rounds of the pump could
    // call a lambda whose captured locals are already gone.
    Application()->OnIdle = nullptr;
    TestPumpUntilIdle();
  }
};

// Gives the form's direct child buttons in the order of Controls, which is the order the caption
// checks compare. The pointers belong to the form, so they must not be used after it closes; tests
// copy captions and results out instead.
std::vector<TButton*> ButtonsOf(TForm* form) {
  std::vector<TButton*> list;
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(form->Controls(i))) list.push_back(b);
  return list;
}

// Ends the open modal form with a result no button gives.
void GiveUp() {
  // With no active form there is nothing to end and the call does nothing, so an idle handler may
  // call it in a round where the dialog has already gone.
  if (TCustomForm* f = Screen()->ActiveForm()) {
    f->SetModalResult(-1);
    // WM_NULL does nothing by itself. Posting it gives a loop that waits for messages something to
    // return with, so that it gets to look at the modal result just set.
    PostMessage(f->Handle(), WM_NULL, 0, 0);
  }
}

// Finds the first label among the form's direct children, which in a message dialog is its text.
// Null means there is none, so callers check before reading its bounds.
TLabel* TextOf(TForm* form) {
  for (Integer i = 0; i < form->ControlCount(); ++i)
    if (auto* l = dynamic_cast<TLabel*>(form->Controls(i))) return l;
  return nullptr;
}

TEST_F(TDialogsTest, AConfirmationAnsweredYesGivesYesAfterShowingItsButtons) {
  TDialogResponder responder;
  std::vector<String> captions;
  String title;
  // Both start at mrNone, so a dialog that marks no button as default or as cancel fails the
  // comparisons below instead of passing by chance.
  TModalResult defaultResult = mrNone, cancelResult = mrNone;
  // The callback runs while the dialog's form exists, before the answer is given. It copies values
  // into the test's locals because the expectations run after MessageDlg has returned.
  responder.AnswerButton(mrYes, [&](TForm* f) {
    title = f->Caption();
    for (TButton* b : ButtonsOf(f)) {
      captions.push_back(b->Caption());
      if (b->Default()) defaultResult = b->ModalResult();
      if (b->Cancel()) cancelResult = b->ModalResult();
    }
  });
  EXPECT_EQ(MessageDlg(u"Delete the file?", mtConfirmation, mbYesNoCancel, 0), mrYes);
  EXPECT_EQ(title, u"Confirm");
  EXPECT_EQ(captions, (std::vector<String>{u"&Yes", u"&No", u"Cancel"}));
  EXPECT_EQ(defaultResult, mrYes);
  EXPECT_EQ(cancelResult, mrCancel);
  // Pending counts the answers still queued. Zero shows that the one answer was taken by this
  // dialog and not left for a later one.
  EXPECT_EQ(responder.Pending(), 0);
  EXPECT_EQ(responder.Messages(), (std::vector<String>{u"Delete the file?"}));
}

TEST_F(TDialogsTest, EveryButtonKindHasItsCaptionAndResult) {
  struct Case {
    TMsgDlgBtn kind;
    const char16_t* caption;
    TModalResult result;
  };
  // Each row builds a dialog of that one button and expects its caption, with the accelerator
  // mark, and its result. Help is the row with no result of its own: cancelling a dialog of Help
  // alone gives mrNone.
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
        // This is overwritten for each button, so it describes the last one. The caption check
        // below proves there is exactly one, which makes the value unambiguous.
        isCancel = b->Cancel();
      }
    });
    // The kind is streamed as a number so that a failure tells which row of the table broke.
    EXPECT_EQ(MessageDlg(u"One button", mtInformation, TMsgDlgButtons{c.kind}, 0), c.result) << static_cast<int>(c.kind);
    EXPECT_EQ(captions, (std::vector<String>{c.caption}));
    EXPECT_TRUE(isCancel) << static_cast<int>(c.kind);
  }
}

TEST_F(TDialogsTest, EachKindTitlesItsDialogAndCustomCarriesTheApplicationsTitle) {
  // The title has to be set before any dialog is made: the mtCustom row and ShowMessage are both
  // expected to show this very string as their caption.
  Application()->SetTitle(u"Quillmap test");
  struct Case {
    TMsgDlgType kind;
    const char16_t* title;
  };
  for (Case c : {Case{mtInformation, u"Information"}, Case{mtConfirmation, u"Confirm"},
                 Case{mtWarning, u"Warning"}, Case{mtError, u"Error"}, Case{mtCustom, u"Quillmap test"}}) {
    // CreateMessageDialog hands the form to the caller, and TOwned frees it at the end of each
    // round. The form is never run modally here, so no answer has to be queued.
    TOwned<TForm> f(CreateMessageDialog(u"Text", c.kind, TMsgDlgButtons{mbOK}));
    EXPECT_EQ(f->Caption(), c.title);
  }
  TDialogResponder responder;
  String title;
  responder.AnswerButton(mrOk, [&](TForm* f) { title = f->Caption(); });
  ShowMessage(u"Done.");
  EXPECT_EQ(title, u"Quillmap test");
}

// Covers three ways to have no usable answer: an empty queue, a button the dialog does not have
// (Retry on Yes and No), and an answer meant for another sort of dialog (a folder). Each throws,
// but just the empty queue is recorded in Unanswered, which is why its size is 1 after three
// failures.
TEST_F(TDialogsTest, ADialogWithoutAnAnswerOrWithAnAnswerItCannotGiveFailsAtOnce) {
  TDialogResponder responder;
  EXPECT_THROW(MessageDlg(u"Nobody answers", mtWarning, TMsgDlgButtons{mbOK}, 0), EDialogUnanswered);
  responder.AnswerButton(mrRetry);
  EXPECT_THROW(MessageDlg(u"Yes or no", mtConfirmation, mbYesNo, 0), EDialogUnanswered);
  responder.AnswerFolder(u"/tmp");
  EXPECT_THROW(MessageDlg(u"Yes or no", mtConfirmation, mbYesNo, 0), EDialogUnanswered);
  EXPECT_EQ(responder.Unanswered().size(), 1u);  // the wrong answers were answers
  // Application's message box asks the same responder.
  EXPECT_THROW(Application()->MessageBox(u"Nobody answers", u"Quillmap", MB_OK), EDialogUnanswered);
}

// Asked from an event inside a window procedure, the missing answer cannot
// leave the window layer as an exception: the responder's hook hears of it,
// and the application's exception handler does not swallow it as its own.
TEST_F(TDialogsTest, AnUnansweredDialogFromAnEventReachesTheRespondersHook) {
  // The form gets no owner, so TOwned alone frees it. The button is created with the form as owner
  // and is freed along with it, hence no TOwned for the button.
  TOwned<TForm> f = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  f->SetBounds(100, 100, 200, 120);
  TButton* b = NewObject<TButton>(f.get());
  b->SetParent(f.get());
  b->SetBounds(10, 10, 80, 25);
  // Set only by the statement after MessageDlg in the click handler. It stays false when the
  // exception leaves the handler at the unanswered question.
  bool after = false;
  b->OnClick = [&](TObject*) {
    MessageDlg(u"Sure?", mtConfirmation, mbYesNo, 0);
    after = true;
  };
  int handled = 0;
  // Counts exceptions that reach the application's handler. The test wants 0 here and one entry in
  // the responder's hook, so that the failure is reported in one place only.
  Application()->OnException = [&](TObject*, Exception*) { ++handled; };
  f->Show();
  Application()->ProcessMessages();
  TDialogResponder responder;
  std::vector<String> heard;
  responder.OnUnanswered = [&](const String& what) { heard.push_back(what); };
  // The click is followed by a round of messages, so that OnClick has run, and the question has
  // failed, before anything is checked.
  TestClick(b->Handle(), 5, 5);
  Application()->ProcessMessages();
  // TearDown clears OnIdle but not OnException, and this lambda refers to the local counter. It
  // must be removed here, before any expectation, while the counter still exists.
  Application()->OnException = nullptr;
  EXPECT_EQ(heard, (std::vector<String>{u"No answer is queued for the message dialog \"Sure?\""}));
  EXPECT_EQ(responder.Unanswered(), heard);
  EXPECT_FALSE(after);  // the event did not go on as if answered
  EXPECT_EQ(handled, 0);
}

// While the inner responder lives it takes the dialogs, and the outer one's answer waits. First
// gets Cancel, Second gets Yes, then the inner one is destroyed and Third gets the outer one's No.
// The outer one has therefore seen a single message. MessageDlg and MessageBox draw on the same
// queue.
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
  // Sixty times five characters is 300 characters without a line break, so any extra height of
  // this dialog comes from wrapping and not from breaks in the text.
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
    // This has to be an ASSERT, because the text's bounds are read right below and a null label
    // would crash the run instead of failing the test.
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

// Each kind paints its own icon left of the text; pictures of them go to
// the build's gallery for a person to look at.
TEST_F(TDialogsTest, EachKindPaintsItsIconAndThePicturesGoToTheGallery) {
  struct Case {
    TMsgDlgType kind;
    int x, y;  // a point of the icon's face, away from its mark
    // Information and confirmation share the same blue, so this check does not tell those two
    // apart. It shows that an icon was painted at that point; the saved pictures show which one.
    COLORREF face;
    const char* file;
  };
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // Succeeds also when the folder is already there, so this test and the other one that writes
  // pictures may run in either order.
  std::filesystem::create_directories(dir);
  for (Case c : {Case{mtError, 12 + 6, 12 + 16, RGB(255, 0, 0), "message_error.png"},
                 Case{mtWarning, 12 + 16, 12 + 27, RGB(255, 255, 0), "message_warning.png"},
                 Case{mtInformation, 12 + 6, 12 + 16, RGB(0, 0, 255), "message_information.png"},
                 Case{mtConfirmation, 12 + 6, 12 + 16, RGB(0, 0, 255), "message_confirmation.png"}}) {
    TOwned<TForm> f(CreateMessageDialog(u"Replace the file?\nThe old one is lost.", c.kind, mbYesNoCancel));
    f->Show();
    // The messages are worked off before the pixel is read and the picture saved, so that the form
    // has been painted by then.
    Application()->ProcessMessages();
    TestPumpUntilIdle();
    EXPECT_EQ(TestReadPixel(f->Handle(), c.x, c.y), c.face) << c.file;
    EXPECT_TRUE(TestSaveWindowPng(f->Handle(), UTF8ToString((dir / c.file).string())));
  }
}

// Without a responder the dialog is a real modal form: keys reach it.
TEST_F(TDialogsTest, WithoutAResponderEnterTakesTheDefaultButtonAndEscapeTheCancelLikeOne) {
  struct Case {
    const char* name;
    BYTE key;
    TMsgDlgButtons buttons;
    // Passing mbHelp means that no particular default is asked for, and the dialog picks one
    // itself: OK or Yes if present, then Retry, then the first button. The row with Yes, No and
    // Help passes the same value and still expects Yes.
    TMsgDlgBtn defaultButton;
    TModalResult expected;
  };
  for (Case c : {
           Case{"Enter on Yes, No, Cancel", VK_RETURN, mbYesNoCancel, mbHelp, mrYes},
           Case{"Enter with No as the default", VK_RETURN, mbYesNoCancel, mbNo, mrNo},
           Case{"Escape on Yes, No, Cancel", VK_ESCAPE, mbYesNoCancel, mbHelp, mrCancel},
           Case{"Escape on Yes, No", VK_ESCAPE, mbYesNo, mbHelp, mrNo},
           Case{"Escape on OK alone", VK_ESCAPE, TMsgDlgButtons{mbOK}, mbHelp, mrOk},
           // Without OK or Yes, Retry; without it too, the button with the
           // focus, the first.
           Case{"Enter on Abort, Retry, Ignore", VK_RETURN, mbAbortRetryIgnore, mbHelp, mrRetry},
           Case{"Enter on Abort, Ignore", VK_RETURN, TMsgDlgButtons{mbAbort, mbIgnore}, mbHelp, mrAbort},
           Case{"Enter on Ignore, All", VK_RETURN, TMsgDlgButtons{mbIgnore, mbAll}, mbHelp, mrIgnore},
           // Help answers nothing: it is never the default unasked.
           Case{"Enter on Yes, No, Help", VK_RETURN, TMsgDlgButtons{mbYes, mbNo, mbHelp}, mbHelp, mrYes},
           Case{"Enter on OK, Help", VK_RETURN, TMsgDlgButtons{mbOK, mbHelp}, mbHelp, mrOk},
           Case{"Enter on Help, Close with Close as the default", VK_RETURN, TMsgDlgButtons{mbHelp, mbClose}, mbClose,
                mrClose},
       }) {
    int idles = 0;
    // The modal loop calls this when it has no messages left. Round 1 presses the key, which
    // normally ends the dialog. If it does not, done stays false so that the rounds go on, round
    // 50 ends the form with -1, and the expectation on the result fails. From round 51 on the loop
    // may wait again.
    Application()->OnIdle = [&](TObject*, bool& done) {
      ++idles;
      if (idles == 1) TestPressKey(c.key);
      // A key that went nowhere fails the case instead of waiting for a
      // person: the loop keeps idling until it gives up.
      if (idles == 50) GiveUp();
      done = idles > 50;
    };
    EXPECT_EQ(MessageDlg(u"Go on?", mtConfirmation, c.buttons, 0, c.defaultButton), c.expected) << c.name;
    // The handler refers to this round's counter and case. It is removed before they go out of
    // scope and before the next round installs its own.
    Application()->OnIdle = nullptr;
  }
  // A message box's MB_DEFBUTTON2 makes its second button the default.
  int idles = 0;
  // The expected No tells the two buttons apart: Yes is the first one and would be taken by Enter
  // if the flag were ignored.
  Application()->OnIdle = [&](TObject*, bool&) {
    if (++idles == 1) TestPressKey(VK_RETURN);
    if (idles == 50) GiveUp();
  };
  EXPECT_EQ(Application()->MessageBox(u"Replace?", u"Quillmap", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), mrNo);
}

// --- Open, save and folder dialogs ------------------------------------------

TEST_F(TDialogsTest, AnOpenDialogAnsweredWithTwoFilesHoldsBothAndTheFirstAsFileName) {
  TTempFolder tmp;
  // Write creates the file and gives back its full path, the form in which the dialog reports what
  // was chosen. A relative answer such as a.txt must therefore come back equal to this string.
  const String a = tmp.Write("a.txt", "A");
  const String b = tmp.Write("b.txt", "B");
  TOwned<TOpenDialog> d = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
  d->SetInitialDir(tmp.Dir());
  // ofNoChangeDir keeps the dialog from moving the process's current folder, which the tests share
  // and one of them below relies on.
  d->SetOptions(TOpenOptions{ofAllowMultiSelect, ofFileMustExist, ofNoChangeDir});
  TDialogResponder responder;
  responder.AnswerFiles({u"a.txt", b});  // relative names are taken in the folder shown
  ASSERT_TRUE(d->Execute());
  ASSERT_EQ(d->Files()->Count(), 2);
  EXPECT_EQ(d->Files()->Strings(0), a);
  EXPECT_EQ(d->Files()->Strings(1), b);
  EXPECT_EQ(d->FileName(), a);
  // Without multi-select, two names are a mistake of the test, not a choice.
  d->SetOptions(TOpenOptions{ofFileMustExist});
  responder.AnswerFiles({a, b});
  EXPECT_THROW(d->Execute(), EDialogUnanswered);
}

TEST_F(TDialogsTest, FileMustExistRefusesAMissingFileWithAMessageAndTheDialogStaysOpen) {
  TTempFolder tmp;
  const String there = tmp.Write("there.txt", "x");
  TOwned<TOpenDialog> d = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
  d->SetInitialDir(tmp.Dir());
  d->SetOptions(TOpenOptions{ofFileMustExist, ofNoChangeDir});
  TDialogResponder responder;
  // One queue serves the file dialog and the message box it raises, so the answers stand in the
  // order the windows ask. Here missing.txt is refused, OK closes the message, and there.txt is
  // accepted by the dialog that stayed open, all within one Execute.
  responder.AnswerFiles({u"missing.txt"}).AnswerButton(mrOk).AnswerFiles({u"there.txt"});
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->FileName(), there);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_NE(responder.Messages()[0].find(u"File not found."), String::npos);
  EXPECT_NE(responder.Messages()[0].find(u"missing.txt"), String::npos);
  // Refused and then cancelled: Execute is false and the name stays.
  responder.AnswerFiles({u"missing.txt"}).AnswerButton(mrOk).AnswerCancel();
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(d->FileName(), there);
  // A folder that is not there is refused even when the file need not exist.
  d->SetOptions(TOpenOptions{ofPathMustExist, ofNoChangeDir});
  responder.AnswerFiles({u"nowhere/new.txt"}).AnswerButton(mrOk).AnswerCancel();
  EXPECT_FALSE(d->Execute());
  // Messages keeps growing over all calls of Execute on this responder, so the newest refusal is
  // the last entry; the two before it were about the missing file.
  EXPECT_NE(responder.Messages().back().find(u"Path does not exist."), String::npos);
  // Nothing is left over from any of the three rounds, so each refusal really used its OK and each
  // cancel really reached the file dialog.
  EXPECT_EQ(responder.Pending(), 0);
}

TEST_F(TDialogsTest, SaveAsksBeforeReplacingAFileAndNoKeepsTheDialogOpen) {
  TTempFolder tmp;
  const String old = tmp.Write("old.txt", "keep");
  TOwned<TSaveDialog> d = MakeOwned<TSaveDialog>(static_cast<TComponent*>(nullptr));
  d->SetInitialDir(tmp.Dir());
  d->SetOptions(TOpenOptions{ofOverwritePrompt, ofNoChangeDir});
  TDialogResponder responder;
  String question;
  // The queue plays out as name, question, cancel. No must lead back to the open dialog: if it
  // ended Execute instead, the cancel would stay queued and be taken by the next call.
  responder.AnswerFiles({u"old.txt"}).AnswerButton(mrNo, [&](TForm* f) { question = f->Caption(); }).AnswerCancel();
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(question, u"Confirm");
  ASSERT_EQ(responder.Messages().size(), 1u);
  // The question names the full path although just old.txt was typed, so the name is resolved
  // against the folder shown before the user is asked.
  EXPECT_EQ(responder.Messages()[0], old + u" already exists.\nDo you want to replace it?");
  responder.AnswerFiles({u"old.txt"}).AnswerButton(mrYes);
  EXPECT_TRUE(d->Execute());
  EXPECT_EQ(d->FileName(), old);
  // A new name is not asked about; without the option nothing is asked.
  responder.AnswerFiles({u"new.txt"});
  EXPECT_TRUE(d->Execute());
  d->SetOptions(TOpenOptions{ofNoChangeDir});
  responder.AnswerFiles({u"old.txt"});
  EXPECT_TRUE(d->Execute());
  // The two messages are the question answered No and the one answered Yes. The rounds with a new
  // name and without ofOverwritePrompt added none.
  EXPECT_EQ(responder.Messages().size(), 2u);
}

TEST_F(TDialogsTest, WithoutAnInitialFolderANameTypedIsTakenInTheFileNamesFolder) {
  TTempFolder tmp;
  // Writing the file also creates the folder sub. The folder gone of the second case is never
  // made, and that difference is what the two rows test.
  tmp.Write("sub/old.txt", "x");
  struct Case {
    const char* name;
    String fileName;
    String expected;
  };
  for (const Case& c : {
           Case{"the file name's folder", tmp.Name("sub/old.txt"), tmp.Name("sub/new.txt")},
           Case{"a folder that is not there: the current one", tmp.Name("gone/old.txt"),
                IncludeTrailingPathDelimiter(GetCurrentDir()) + u"new.txt"},
       }) {
    TOwned<TSaveDialog> d = MakeOwned<TSaveDialog>(static_cast<TComponent*>(nullptr));
    // No initial folder is set, so the dialog has to derive the starting folder from this name.
    // With sub/old.txt, the typed new.txt becomes sub/new.txt; with gone/old.txt, it lands in the
    // current folder.
    d->SetFileName(c.fileName);
    d->SetOptions(TOpenOptions{ofNoChangeDir});
    TDialogResponder responder;
    responder.AnswerFiles({u"new.txt"});
    ASSERT_TRUE(d->Execute()) << c.name;
    EXPECT_EQ(d->FileName(), c.expected) << c.name;
  }
}

TEST_F(TDialogsTest, DefaultExtIsAddedOnlyToANameWithoutAnExtension) {
  TTempFolder tmp;
  struct Case {
    const char16_t* typed;
    const char16_t* defaultExt;
    const char* expected;
  };
  // The extension may be given with or without its dot: qmp and .qmp both turn report into
  // report.qmp. A name that has an extension keeps it, and an empty default adds nothing, not even
  // a dot.
  for (Case c : {Case{u"report", u"qmp", "report.qmp"}, Case{u"report", u".qmp", "report.qmp"},
                 Case{u"report.txt", u"qmp", "report.txt"}, Case{u"report", u"", "report"}}) {
    TOwned<TSaveDialog> d = MakeOwned<TSaveDialog>(static_cast<TComponent*>(nullptr));
    d->SetInitialDir(tmp.Dir());
    d->SetDefaultExt(c.defaultExt);
    d->SetOptions(TOpenOptions{ofNoChangeDir});
    TDialogResponder responder;
    responder.AnswerFiles({c.typed});
    ASSERT_TRUE(d->Execute());
    EXPECT_EQ(d->FileName(), tmp.Name(c.expected));
  }
}

TEST_F(TDialogsTest, FiltersWithoutAPatternListEveryFile) {
  struct Case {
    const char16_t* filter;
    std::vector<String> names;
    std::vector<std::vector<String>> masks;
  };
  // The filter alternates names and patterns between bars, with semicolons between the masks of
  // one entry. A||B|*.b| splits into A with an empty pattern, which becomes *, and B with *.b; the
  // last bar opens no third entry. An empty filter still gives one entry, so there is always
  // something to select.
  for (const Case& c : {
           Case{u"Text files|*.txt;*.log|All|*.*", {u"Text files", u"All"}, {{u"*.txt", u"*.log"}, {u"*.*"}}},
           Case{u"Text files", {u"Text files"}, {{u"*"}}},
           Case{u"A|", {u"A"}, {{u"*"}}},
           Case{u"A||B|*.b|", {u"A", u"B"}, {{u"*"}, {u"*.b"}}},
           Case{u"", {u""}, {{u"*"}}},
       }) {
    const std::vector<TFilterEntry> f = ParseDialogFilter(c.filter);
    // The sizes must agree before the loop, which uses one index for the parsed entries and for
    // both expected lists.
    ASSERT_EQ(f.size(), c.names.size());
    for (size_t i = 0; i < f.size(); ++i) {
      EXPECT_EQ(f[i].Name, c.names[i]);
      EXPECT_EQ(f[i].Masks, c.masks[i]);
    }
  }
  struct Match {
    const char16_t* name;
    const char16_t* mask;
    bool matches;
  };
  // Letter case is ignored, a question mark stands for exactly one character, and *.* takes names
  // without a dot too. The mask must cover the whole name: aXbX fails a*b*c because nothing is
  // left for the c, and notes.txt.bak fails *.txt because of its tail.
  for (Match m : {Match{u"Notes.TXT", u"*.txt", true}, Match{u"notes.txt.bak", u"*.txt", false},
                  Match{u"a.b", u"?.b", true}, Match{u"ab.b", u"?.b", false}, Match{u"noext", u"*.*", true},
                  Match{u"x", u"*", true}, Match{u"aXbXc", u"a*b*c", true}, Match{u"aXbX", u"a*b*c", false}}) {
    EXPECT_EQ(MatchesFileMask(m.name, m.mask), m.matches);
  }
}

TEST_F(TDialogsTest, SelectDirectoryTakesAnExistingFolderUnderItsRoot) {
  TTempFolder tmp;
  tmp.Write("sub/inner/x.txt", "x");
  TDialogResponder responder;
  // The last argument of SelectDirectory goes both ways: it comes in holding a folder and is
  // replaced when the choice is accepted. A refused or cancelled call leaves it as it was, which
  // the second part checks.
  String dir = tmp.Dir();
  responder.AnswerFolder(u"sub/inner");
  ASSERT_TRUE(SelectDirectory(u"Choose", tmp.Dir(), dir));
  EXPECT_EQ(dir, tmp.Name("sub/inner"));
  // A missing folder, or one outside the root, is refused with a message.
  dir = tmp.Dir();
  // With sub as the root, absent is refused because it does not exist and / because it lies
  // outside. Each refusal shows a message that needs its own OK, and the final cancel ends the
  // dialog that stayed open, which makes two messages.
  responder.AnswerFolder(u"absent").AnswerButton(mrOk).AnswerFolder(u"/").AnswerButton(mrOk).AnswerCancel();
  EXPECT_FALSE(SelectDirectory(u"Choose", tmp.Name("sub"), dir));
  EXPECT_EQ(dir, tmp.Dir());
  EXPECT_EQ(responder.Messages().size(), 2u);
  // A button is no answer to a folder dialog, so this fails in the same way as a folder given to a
  // message dialog.
  responder.AnswerButton(mrOk);
  EXPECT_THROW(SelectDirectory(u"Choose", String(), dir), EDialogUnanswered);
}

// Without a responder the open dialog is a form a person types into.
TEST_F(TDialogsTest, WithoutAResponderTheOpenDialogTakesATypedNameAndEscapeCancels) {
  TTempFolder tmp;
  const String a = tmp.Write("a.txt", "A");
  TOwned<TOpenDialog> d = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
  d->SetInitialDir(tmp.Dir());
  d->SetFilter(u"Text files|*.txt");
  d->SetOptions(TOpenOptions{ofFileMustExist, ofNoChangeDir});
  String typed = u"a.txt";
  BYTE last = VK_RETURN;
  int idles = 0;
  // The handler reads the text, the key and the counter by reference, so the same lambda serves
  // three dialogs. Before each further one the test changes the text or the key and sets the
  // counter back to 0, since the keys are sent in round 1 only.
  Application()->OnIdle = [&](TObject*, bool&) {
    ++idles;
    if (idles == 1) {
      // The characters go to whichever control has the focus. No click comes first, so the test
      // also relies on the name field being focused when the form opens.
      TestTypeText(typed);
      TestPressKey(last);
    }
    if (idles == 80) GiveUp();
  };
  EXPECT_TRUE(d->Execute());
  EXPECT_EQ(d->FileName(), a);
  // This time a name is typed and then abandoned with Escape. FileName must keep a.txt from the
  // first round and take nothing of the b.
  typed = u"b";
  last = VK_ESCAPE;
  idles = 0;
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(d->FileName(), a);
  // The folder dialog closes on Escape too, choosing nothing.
  String dir = tmp.Dir();
  // Nothing is typed into the folder dialog; Escape is still the last key from the round before.
  typed = String();
  idles = 0;
  EXPECT_FALSE(SelectDirectory(u"Choose", String(), dir));
  EXPECT_EQ(dir, tmp.Dir());
}

// --- The open and folder dialogs' forms, driven by the mouse and keys -------

// Runs one step on each idle round of a dialog's modal loop, with the
// dialog's form. Past the last step the dialog is ended with a result no
// button gives, so that a step that went nowhere fails instead of waiting.
class TDialogScript {
 public:
  using TStep = std::function<void(TCustomForm*)>;
  // Takes over the application's single idle handler for as long as the object lives, so only one
  // script can be active at a time. It is created before Execute, whose modal loop then drives it.
  // As a step runs once the messages of the step before are worked off, input sent in one step is
  // checked in the next.
  explicit TDialogScript(std::vector<TStep> steps) : FSteps(std::move(steps)) {
    Application()->OnIdle = [this](TObject*, bool& done) {
      // Keeps the loop idling even when a step left no message behind; otherwise it could wait for
      // input and the next step would never run.
      done = false;
      if (FNext < FSteps.size()) {
        // The index moves on before the step is called, so a step whose input makes the loop idle
        // again inside it is not started twice. ActiveForm may be null, and ControlNamed reports
        // that as a failure.
        FSteps[FNext++](Screen()->ActiveForm());
        return;
      }
      // Counts the idle rounds after the last step, giving the dialog time to close by itself. The
      // comparison is with one exact value, so GiveUp is called once and not in every later round.
      if (++FAfter == 200) GiveUp();
    };
  }
  // The handler holds this object's address and must not outlive it.
  ~TDialogScript() { Application()->OnIdle = nullptr; }
  // A copy would share a handler that points to the first object, and destroying either one would
  // remove it for both.
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;
  // True once each step has been started. It says nothing about whether their expectations held,
  // but it catches a dialog that closed before the script was through.
  bool Finished() const { return FNext == FSteps.size(); }

 private:
  std::vector<TStep> FSteps;
  size_t FNext = 0;
  int FAfter = 0;
};

template <class T>
T* ControlNamed(TCustomForm* f, const char16_t* name) {
  T* c = f ? dynamic_cast<T*>(f->FindComponent(name)) : nullptr;
  // EXPECT is used because the function returns a value, which ASSERT does not allow. A null form,
  // an unknown name and a control of another class all end here with null, so a caller gets a
  // failure and a null pointer.
  EXPECT_NE(c, nullptr) << "no control named " << UTF8Encode(name);
  return c;
}

std::vector<String> ItemsOf(TCustomListBox* l) {
  std::vector<String> items;
  // A null list gives an empty result, so a missing control shows up as a failed comparison and
  // not as a crash.
  for (Integer i = 0; l && i < l->Count(); ++i) items.push_back(l->Items()->Strings(i));
  return items;
}

// A click on an item of a list, by the mouse.
void ClickItem(TCustomListBox* l, const String& item, unsigned shift = 0) {
  const Integer i = l->Items()->IndexOf(item);
  // An ASSERT in a helper leaves only the helper: the click is skipped, and the step that called
  // it goes on.
  ASSERT_GE(i, 0) << UTF8Encode(item);
  // The point comes from the item's own rectangle, a little inside its top left corner, so the
  // click does not depend on the item height.
  TestClick(l->Handle(), 5, l->ItemRect(i).Top + 2, TTestButton::Left, shift);
}

void DoubleClickItem(TCustomListBox* l, const String& item) {
  const Integer i = l->Items()->IndexOf(item);
  ASSERT_GE(i, 0) << UTF8Encode(item);
  TestDoubleClick(l->Handle(), 5, l->ItemRect(i).Top + 2);
}

TEST_F(TDialogsTest, ChoosingAFilterInTheComboBoxChangesTheListedFiles) {
  TTempFolder tmp;
  tmp.Write("a.txt", "A");
  const String log = tmp.Write("b.log", "B");
  tmp.Write("c.txt", "C");
  tmp.Write("sub/x.txt", "x");
  TOwned<TOpenDialog> d = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
  d->SetInitialDir(tmp.Dir());
  d->SetFilter(u"Text files|*.txt|Logs|*.log");
  d->SetOptions(TOpenOptions{ofFileMustExist, ofNoChangeDir});
  // The steps follow a user: drop the filter list, pick Logs, pick the file, press Enter. The last
  // step also checks that choosing a file puts its name into the edit before Enter accepts it.
  TDialogScript script({
      [](TCustomForm* f) {
        auto* type = ControlNamed<TComboBox>(f, u"FileType");
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->Style(), csDropDownList);
        // x.txt is absent because it lies in sub: the file list shows just the folder it is in.
        // The folder list offers .. here since an open dialog has no root to stay under.
        EXPECT_EQ(ItemsOf(ControlNamed<TListBox>(f, u"FileList")), (std::vector<String>{u"a.txt", u"c.txt"}));
        EXPECT_EQ(ItemsOf(ControlNamed<TListBox>(f, u"FolderList")), (std::vector<String>{u"..", u"sub"}));
        EXPECT_EQ(type->Text(), u"Text files");
        TestClick(type->Handle(), 20, 10);  // drops the list
      },
      [](TCustomForm* f) {
        auto* type = ControlNamed<TComboBox>(f, u"FileType");
        ASSERT_TRUE(type->DroppedDown());
        // The dropped list is a control of its own, so the item is clicked there and not in the
        // combo box.
        ClickItem(type->ListControl(), u"Logs");
      },
      [](TCustomForm* f) {
        auto* files = ControlNamed<TListBox>(f, u"FileList");
        EXPECT_EQ(ItemsOf(files), (std::vector<String>{u"b.log"}));
        ClickItem(files, u"b.log");
      },
      [](TCustomForm* f) {
        EXPECT_EQ(ControlNamed<TEdit>(f, u"FileName")->Text(), u"b.log");
        TestPressKey(VK_RETURN);
      },
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(d->FileName(), log);
  // FilterIndex counts from 1: Text files is 1 and Logs is 2.
  EXPECT_EQ(d->FilterIndex(), 2);
}

// A double click opens a folder; Enter on a folder the list has chosen
// (here by typing its first letter) opens it too, and Enter on a file
// accepts it.
TEST_F(TDialogsTest, FoldersOpenByDoubleClickAndEnterAndAFileIsAcceptedFromTheList) {
  TTempFolder tmp;
  tmp.Write("top.txt", "t");
  tmp.Write("inner/x.txt", "x");
  const String deep = tmp.Write("inner/deeper/y.txt", "y");
  TOwned<TOpenDialog> d = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
  d->SetInitialDir(tmp.Dir());
  d->SetOptions(TOpenOptions{ofFileMustExist, ofNoChangeDir});
  TDialogScript script({
      [](TCustomForm* f) { DoubleClickItem(ControlNamed<TListBox>(f, u"FolderList"), u"inner"); },
      [](TCustomForm* f) {
        auto* folders = ControlNamed<TListBox>(f, u"FolderList");
        EXPECT_EQ(ItemsOf(folders), (std::vector<String>{u"..", u"deeper"}));
        EXPECT_EQ(ItemsOf(ControlNamed<TListBox>(f, u"FileList")), (std::vector<String>{u"x.txt"}));
        // A single click selects .. without opening it and puts the focus on the list. Typing d
        // then moves the selection to deeper, at index 1, as the next step checks.
        ClickItem(folders, u"..");
        TestTypeText(u"d");
      },
      [](TCustomForm* f) {
        EXPECT_EQ(ControlNamed<TListBox>(f, u"FolderList")->ItemIndex(), 1);
        TestPressKey(VK_RETURN);
      },
      [](TCustomForm* f) {
        EXPECT_EQ(ItemsOf(ControlNamed<TListBox>(f, u"FolderList")), (std::vector<String>{u".."}));
        auto* files = ControlNamed<TListBox>(f, u"FileList");
        EXPECT_EQ(ItemsOf(files), (std::vector<String>{u"y.txt"}));
        ClickItem(files, u"y.txt");
        // Enter goes to the file list that the click has focused and accepts the selected file,
        // with no use of the OK button.
        TestPressKey(VK_RETURN);
      },
  });
  ASSERT_TRUE(d->Execute());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(d->FileName(), deep);
}

// Ctrl+click adds a file with multi-select; without it the click chooses
// that file alone.
TEST_F(TDialogsTest, TwoFilesPickedByCtrlClickThenOKAreBothChosen) {
  TTempFolder tmp;
  const String a = tmp.Write("a.txt", "A");
  tmp.Write("b.txt", "B");
  const String c = tmp.Write("c.txt", "C");
  struct Case {
    bool multi;
    const char16_t* named;
    std::vector<String> chosen;
  };
  // The same clicks run in both modes. With multi-select the edit shows both names, quoted and
  // separated by a space; without it Ctrl has no effect, so c.txt replaces a.txt and stands there
  // unquoted.
  for (const Case& k : {Case{true, u"\"a.txt\" \"c.txt\"", {a, c}}, Case{false, u"c.txt", {c}}}) {
    TOwned<TOpenDialog> d = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
    d->SetInitialDir(tmp.Dir());
    TOpenOptions options{ofFileMustExist, ofNoChangeDir};
    if (k.multi) options.Include(ofAllowMultiSelect);
    d->SetOptions(options);
    TDialogScript script({
        [](TCustomForm* f) {
          auto* files = ControlNamed<TListBox>(f, u"FileList");
          ClickItem(files, u"a.txt");
          ClickItem(files, u"c.txt", TestCtrl);
        },
        [&k](TCustomForm* f) {
          EXPECT_EQ(ControlNamed<TEdit>(f, u"FileName")->Text(), k.named);
          TestClick(ControlNamed<TButton>(f, u"OK")->Handle(), 10, 10);
        },
    });
    ASSERT_TRUE(d->Execute()) << k.multi;
    EXPECT_TRUE(script.Finished());
    std::vector<String> files;
    for (Integer i = 0; i < d->Files()->Count(); ++i) files.push_back(d->Files()->Strings(i));
    EXPECT_EQ(files, k.chosen) << k.multi;
    // FileName is the first chosen file: a.txt with multi-select, c.txt without.
    EXPECT_EQ(d->FileName(), k.chosen.front());
  }
}

TEST_F(TDialogsTest, SelectDirectoryOpensFoldersFromItsListAndTakesTheOneShown) {
  TTempFolder tmp;
  tmp.Write("sub/inner/x.txt", "x");
  tmp.Write("other/y.txt", "y");
  String dir = tmp.Dir();
  // The way leads from the root into sub by double click and into inner by Enter. In the last step
  // nothing is selected, so OK has to return the folder being shown and not a list entry.
  TDialogScript script({
      [](TCustomForm* f) {
        auto* list = ControlNamed<TListBox>(f, u"FolderList");
        EXPECT_EQ(ItemsOf(list), (std::vector<String>{u"other", u"sub"}));  // no way above the root
        DoubleClickItem(list, u"sub");
      },
      [](TCustomForm* f) {
        auto* list = ControlNamed<TListBox>(f, u"FolderList");
        EXPECT_EQ(ItemsOf(list), (std::vector<String>{u"..", u"inner"}));
        ClickItem(list, u"inner");
        TestPressKey(VK_RETURN);
      },
      [](TCustomForm* f) {
        EXPECT_EQ(ItemsOf(ControlNamed<TListBox>(f, u"FolderList")), (std::vector<String>{u".."}));
        TestClick(ControlNamed<TButton>(f, u"OK")->Handle(), 10, 10);
      },
  });
  ASSERT_TRUE(SelectDirectory(u"Choose", tmp.Dir(), dir));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(dir, tmp.Name("sub/inner"));
}

TEST_F(TDialogsTest, MakeNewFolderMakesAFolderOfAFreeNameAndGoesIntoIt) {
  TTempFolder tmp;
  // Writing a file into New Folder creates that folder, which takes the name the dialog would
  // otherwise use first.
  tmp.Write("New Folder/x.txt", "x");
  String dir = tmp.Dir();
  TDialogScript script({
      [](TCustomForm* f) { TestClick(ControlNamed<TButton>(f, u"NewFolder")->Handle(), 10, 10); },
      [](TCustomForm* f) {
        // Inside the new, empty folder: only the way back up.
        EXPECT_EQ(ItemsOf(ControlNamed<TListBox>(f, u"FolderList")), (std::vector<String>{u".."}));
        TestClick(ControlNamed<TButton>(f, u"OK")->Handle(), 10, 10);
      },
  });
  // sdNewFolder asks for the button that the first step clicks.
  ASSERT_TRUE(SelectDirectory(u"Choose", tmp.Dir(), dir, TSelectDirExtOpts{sdNewFolder}));
  EXPECT_TRUE(script.Finished());
  // "New Folder" was taken: the next free name is the new one.
  EXPECT_EQ(dir, tmp.Name("New Folder (2)"));
  // The path alone would not prove much: the folder must also have been created on disk.
  EXPECT_TRUE(DirectoryExists(dir));
}

// Pictures of the open, save and folder dialogs go to the build's gallery
// for a person to look at.
TEST_F(TDialogsTest, TheFileAndFolderDialogsPicturesGoToTheGallery) {
  TTempFolder tmp;
  for (const char* name : {"notes.txt", "report.qmp", "summary.qmp", "docs/a.txt", "src/b.pas"}) tmp.Write(name, "x");
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  // Builds a script step for one dialog. The file name and caption are captured by value because
  // they are parameters and end with this call, while dir belongs to the test and outlives the
  // steps. A null caption skips the label check, as the folder dialog has no filter.
  auto picture = [&](const char* file, const char16_t* typeCaption) {
    return [&dir, file, typeCaption](TCustomForm* f) {
      if (typeCaption) {
        bool found = false;
        // It is not enough that the label is there: it must name the filter box as its focus
        // control, so that its accelerator leads to that box.
        for (Integer i = 0; i < f->ControlCount(); ++i)
          if (auto* l = dynamic_cast<TLabel*>(f->Controls(i)); l && l->Caption() == typeCaption)
            found = l->FocusControl() == ControlNamed<TComboBox>(f, u"FileType");
        EXPECT_TRUE(found) << UTF8Encode(typeCaption);
      }
      EXPECT_TRUE(TestSaveWindowPng(f->Handle(), UTF8ToString((dir / file).string())));
      // Escape comes after the picture has been saved and ends the dialog, which is why each
      // Execute here is expected to be false.
      TestPressKey(VK_ESCAPE);
    };
  };
  TOwned<TOpenDialog> open = MakeOwned<TOpenDialog>(static_cast<TComponent*>(nullptr));
  open->SetInitialDir(tmp.Dir());
  open->SetFilter(u"Quillmap projects (*.qmp)|*.qmp|All files (*.*)|*.*");
  {
    // Each script lives in its own block, so it has given up the idle handler before the next one
    // takes it.
    TDialogScript script({picture("open_dialog.png", u"Files of &type:")});
    EXPECT_FALSE(open->Execute());
    EXPECT_TRUE(script.Finished());
  }
  TOwned<TSaveDialog> save = MakeOwned<TSaveDialog>(static_cast<TComponent*>(nullptr));
  save->SetInitialDir(tmp.Dir());
  save->SetFilter(u"Text files (*.txt)|*.txt");
  save->SetFileName(u"notes.txt");
  {
    TDialogScript script({picture("save_dialog.png", u"Save as &type:")});
    EXPECT_FALSE(save->Execute());
    EXPECT_TRUE(script.Finished());
  }
  String folder = tmp.Dir();
  {
    TDialogScript script({picture("folder_dialog.png", nullptr)});
    EXPECT_FALSE(SelectDirectory(u"Choose a folder", String(), folder));
    EXPECT_TRUE(script.Finished());
  }
}

// --- Print dialogs ----------------------------------------------------------

TEST_F(TDialogsTest, ThePrintDialogSetsCopiesAndRangeAndRefusesPagesOutOfBounds) {
  TOwned<TPrintDialog> d = MakeOwned<TPrintDialog>(static_cast<TComponent*>(nullptr));
  d->SetOptions(TPrintDialogOptions{poPageNums, poPrintToFile});
  d->SetMinPage(1);
  d->SetMaxPage(9);
  TDialogResponder responder;
  TPrintAnswer pages;
  pages.Copies = 3;
  pages.AllPages = false;
  pages.FromPage = 2;
  pages.ToPage = 4;
  pages.PrintToFile = true;
  // The accepted answer reaches both the dialog and the printer: three copies in each, with pages
  // 2 to 4 lying inside the allowed 1 to 9.
  responder.AnswerPrint(pages);
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->Copies(), 3);
  EXPECT_EQ(Printer()->Copies(), 3);
  EXPECT_EQ(d->PrintRange(), prPageNums);
  EXPECT_EQ(d->FromPage(), 2);
  EXPECT_EQ(d->ToPage(), 4);
  EXPECT_TRUE(d->PrintToFile());
  // Pages beyond MaxPage are refused with a message; the dialog stays open.
  TPrintAnswer beyond = pages;
  beyond.ToPage = 12;
  // The copies differ as well, so that a refused answer applied in part would show up: after the
  // cancel both counts must still be 3, not 5.
  beyond.Copies = 5;
  responder.AnswerPrint(beyond).AnswerButton(mrOk).AnswerCancel();
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(d->Copies(), 3);
  EXPECT_EQ(Printer()->Copies(), 3);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_NE(responder.Messages()[0].find(u"between 1 and 9"), String::npos);
  // No copies at all are refused the same way.
  TPrintAnswer none = pages;
  none.Copies = 0;
  responder.AnswerPrint(none).AnswerButton(mrOk).AnswerCancel();
  EXPECT_FALSE(d->Execute());
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Messages()[1], u"The number of copies must be at least 1.");
  EXPECT_EQ(Printer()->Copies(), 3);
  // Without poPageNums a range cannot be chosen, and print to file needs its option.
  d->SetOptions(TPrintDialogOptions{});
  // The answer asks for pages 2 to 4, which this dialog no longer offers, so it counts as an
  // impossible answer and not as a user's mistake to be refused with a message.
  responder.AnswerPrint(pages);
  EXPECT_THROW(d->Execute(), EDialogUnanswered);
  // An answer left at its defaults means all pages and one copy. Print to file is asked for but
  // ignored without poPrintToFile, and the printer's copies go from 3 back to 1.
  TPrintAnswer all;
  all.PrintToFile = true;
  responder.AnswerPrint(all);
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->PrintRange(), prAllPages);
  EXPECT_FALSE(d->PrintToFile());
  EXPECT_EQ(Printer()->Copies(), 1);
}

TEST_F(TDialogsTest, ThePrinterSetupDialogSetsTheOrientation) {
  TOwned<TPrinterSetupDialog> d = MakeOwned<TPrinterSetupDialog>(static_cast<TComponent*>(nullptr));
  TDialogResponder responder;
  TPrintAnswer landscape;
  landscape.Landscape = true;
  // The first Execute takes the landscape answer and the second the cancel, which must leave the
  // orientation as it is.
  responder.AnswerPrint(landscape).AnswerCancel();
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
  EXPECT_FALSE(d->Execute());
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
  // A printer that is not there is the test's mistake.
  TPrintAnswer missing;
  // Indexes run from 0 to Count - 1, so Count is the first one that names no printer, however many
  // are installed.
  missing.PrinterIndex = Printer()->Printers()->Count();
  responder.AnswerPrint(missing);
  EXPECT_THROW(d->Execute(), EDialogUnanswered);
  // The printer is shared by the tests, so the orientation is put back for those that follow.
  Printer()->SetOrientation(poPortrait);
}

// Without a responder the print dialog is a form: Enter confirms its settings.
TEST_F(TDialogsTest, WithoutAResponderThePrintDialogTakesTheCopiesTyped) {
  TOwned<TPrintDialog> d = MakeOwned<TPrintDialog>(static_cast<TComponent*>(nullptr));
  int idles = 0;
  // Round 1 fills in the form and presses Enter. Round 80 ends a dialog that did not close.
  Application()->OnIdle = [&](TObject*, bool&) {
    if (++idles == 1) {
      // The copies edit is the first one in tab order after the printer list.
      TCustomForm* f = Screen()->ActiveForm();
      // The list shows the printers with the one chosen selected.
      auto* printers = f ? dynamic_cast<TListBox*>(f->FindComponent(u"PrinterList")) : nullptr;
      // This leaves only the lambda, not the test. The counter has already reached 1, so Enter is
      // never pressed and the dialog stays open until round 80 ends it.
      ASSERT_NE(printers, nullptr);
      EXPECT_EQ(printers->Count(), Printer()->Printers()->Count());
      EXPECT_EQ(printers->ItemIndex(), Printer()->PrinterIndex());
      for (Integer i = 0; f && i < f->ControlCount(); ++i)
        if (auto* e = dynamic_cast<TEdit*>(f->Controls(i))) {
          e->SetText(u"4");
          // Without the break, later edits of the form would be overwritten with 4 as well.
          break;
        }
      TestPressKey(VK_RETURN);
    }
    if (idles == 80) GiveUp();
  };
  ASSERT_TRUE(d->Execute());
  EXPECT_EQ(d->Copies(), 4);
  EXPECT_EQ(Printer()->Copies(), 4);
  // Puts the shared printer back to one copy for the tests that follow.
  Printer()->SetCopies(1);
}

// Without a responder the printer setup dialog is a form: the orientation
// clicked is the printer's once OK is pressed.
TEST_F(TDialogsTest, WithoutAResponderThePrinterSetupDialogTakesTheOrientationClicked) {
  TOwned<TPrinterSetupDialog> d = MakeOwned<TPrinterSetupDialog>(static_cast<TComponent*>(nullptr));
  // Starting from portrait makes both checks meaningful: the form has to open with that button
  // chosen, and landscape afterwards can only come from the click.
  Printer()->SetOrientation(poPortrait);
  // Stays false when no radio button with the portrait caption is found, so a missing button fails
  // the check too.
  bool portraitShown = false;
  int idles = 0;
  Application()->OnIdle = [&](TObject*, bool& done) {
    ++idles;
    if (idles == 1) {
      TCustomForm* f = Screen()->ActiveForm();
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Caption(), u"Print Setup");
      for (Integer i = 0; i < f->ControlCount(); ++i)
        if (auto* r = dynamic_cast<TRadioButton*>(f->Controls(i))) {
          if (r->Caption() == u"P&ortrait") portraitShown = r->Checked();
          if (r->Caption() == u"L&andscape") TestClick(r->Handle(), 5, 5);
        }
    }
    // Enter waits for the second round, so that the messages of the click are handled before the
    // dialog is confirmed.
    if (idles == 2) TestPressKey(VK_RETURN);
    if (idles == 80) GiveUp();
    done = idles > 80;
  };
  ASSERT_TRUE(d->Execute());
  EXPECT_TRUE(portraitShown) << "the dialog opens on the printer's orientation";
  EXPECT_EQ(Printer()->Orientation(), poLandscape);
  Printer()->SetOrientation(poPortrait);
}

}  // namespace
