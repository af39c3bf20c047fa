// The rename commands as the window runs them: the dialogs shown modally
// and answered through their controls, the options kept in the settings,
// the prompts as warning boxes answered by the responder, and what the
// window is asked to do around a run.
#include "app/UnitRename.h"

#include <gtest/gtest.h>

#include <functional>

#include "ScanFixture.h"
#include "app/UnitModel.h"
#include "app/frmRenameUnitU.h"
#include "app/frmSearchReplaceU.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/vcl/Dialogs.h"
#include "tests/app/DialogFixture.h"

namespace app_test {
namespace {

using namespace app;

// Puts a carriage return before every line feed without looking at what stands there, so the input
// must have bare line feeds; text that already has CRLF would get a second carriage return.
std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The window's part, recorded.
struct TRecordingHost : IRenameHost {
  // Null stands for no focused unit.
  TDelphiFile* Focused = nullptr;
  // Calls are kept in the order they come in, so tests can check the sequence as well as the set.
  std::vector<std::string> Calls;
  TDelphiFile* FocusedUnit() override { return Focused; }
  void ClearLog() override { Calls.push_back("clear log"); }
  void ShowTreePage() override { Calls.push_back("tree page"); }
  void ShowPreviousNameColumn() override { Calls.push_back("previous names"); }
  void RefreshViews() override { Calls.push_back("refresh"); }
};

// Every test starts with a small scanned project on disk and a renamer working on it, with
// in-memory settings and a recording host. Prepare can be called again within a test to return to
// that state.
class UnitRenameTest : public TAppDialogTest {
 protected:
  void SetUp() override {
    TAppDialogTest::SetUp();
    Prepare();
  }
  // The example files and their scan, made anew.
  void Prepare() {
    // The renamer is built on the model and log inside Rig, so it goes first, then the rig, and
    // the folder is replaced last.
    Renamer.reset();
    Rig.reset();
    DirPtr = std::make_unique<TTempFolder>();
    TTempFolder& Dir = *DirPtr;
    // The clause has both forms of entry, one with a file path and one without, so a rename has to
    // handle each.
    Dir.Write("U.pas", Crlf("unit U;\ninterface\nuses Foo in 'Foo.pas', Baz;\nimplementation\nend.\n"));
    Dir.Write("Foo.pas", Crlf("unit Foo;\ninterface\nimplementation\nend.\n"));
    Dir.Write("Foo.dfm", "object Form1: TForm1\r\nend\r\n");
    Dir.Write("Baz.pas", Crlf("unit Baz;\ninterface\nimplementation\nend.\n"));
    // U.pas is the one root; Foo and Baz come into the model through its uses clause.
    Rig = std::make_unique<TScanRig>(std::vector<String>{Dir.Name("U.pas")});
    Rig->Run();
    // The scan's own lines are dropped, so a later match in the log can come only from the rename.
    Rig->Log.Clear();
    Settings = NewObject<foundation::TTarvixThreadSafeXMLConfiguration>();
    Renamer = std::make_unique<TUnitRenamer>(Rig->Model, Files, Rig->Log, Settings.Get(), Host);
    // The renamer was given this same object, so it is emptied in place: the focus and the
    // recorded calls go, the object stays.
    Host = TRecordingHost{};
  }
  void TearDown() override {
    // Screen outlives the test. A handler left waiting for a dialog that did not come would
    // otherwise still be there for the next test, after the locals it uses are gone.
    Screen()->OnActiveFormChange = nullptr;
    TAppDialogTest::TearDown();
  }
  // Answers the next dialog of class T (see AnswerNextDialog).
  template <class T>
  void AnswerDialog(std::function<TButton*(T*)> fill) {
    // The callback reads and sets the controls and returns the button that ends the dialog.
    // Answered tells a test whether the dialog came at all.
    app_test::AnswerNextDialog<T>(Answered, std::move(fill));
  }
  TDelphiFile* Unit(const String& name) const { return Rig->Model.FindDelphiFile(name); }

  TTempFolder& Dir() const { return *DirPtr; }

  std::unique_ptr<TTempFolder> DirPtr;
  std::unique_ptr<TScanRig> Rig;
  TDiskRewriteFiles Files;
  Ref<foundation::ITarvixFlatXMLConfiguration> Settings;
  TRecordingHost Host;
  std::unique_ptr<TUnitRenamer> Renamer;
  int Answered = 0;
};

TEST_F(UnitRenameTest, ARenameConfirmedInTheDialogRunsWithItsOptionsAndKeepsThemInTheSettings) {
  Settings->WriteBoolean(u"PromptBeforeUpdate", false);
  String caption, shownName;
  bool promptShown = true;
  AnswerDialog<TfrmRenameUnit>([&](TfrmRenameUnit* d) -> TButton* {
    caption = d->Caption();
    shownName = d->edtNewName->Text();
    promptShown = d->chkPromptBeforeUpdate->Checked();
    d->edtNewName->SetText(u"FooBar");
    d->chkRenameHistoryFiles->SetChecked(false);
    return d->btnOK;
  });
  Host.Focused = Unit(u"Foo");
  Renamer->RenameOrReplaceFocused(TRenameCommand::Rename);
  EXPECT_EQ(Answered, 1);
  EXPECT_EQ(caption, u"Rename \"Foo\"");
  EXPECT_EQ(shownName, u"Foo");
  EXPECT_FALSE(promptShown) << "the option comes from the settings";
  // The unit name and its path in the clause change together, Baz is left alone, and comparing the
  // whole text shows that the CRLF line ends survive.
  EXPECT_EQ(Dir().Read("U.pas"), Crlf("unit U;\ninterface\nuses FooBar in 'FooBar.pas', Baz;\nimplementation\nend.\n"));
  // The form file follows its unit to the new name.
  EXPECT_TRUE(Dir().Exists("FooBar.dfm"));
  // The model still finds the unit under its old name after the rename.
  EXPECT_EQ(Unit(u"Foo")->FUnitInfo->PreviousUnitName(), u"Foo");
  EXPECT_TRUE(Rig->Logged("Finished - Updated 1 uses clauses"));
  // With the prompt off, the tree page is not asked for; the prompted runs further down do get it.
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"clear log", "refresh", "previous names"}));
  // The default passed to each read is the opposite of the expected value, so a setting that was
  // not written would fail the check.
  EXPECT_FALSE(Settings->ReadBoolean(u"PromptBeforeUpdate", true));
  EXPECT_FALSE(Settings->ReadBoolean(u"DummyRun", true));
  EXPECT_FALSE(Settings->ReadBoolean(u"RenameHistoryFiles", true));
}

TEST_F(UnitRenameTest, ACancelledDialogRunsNothingAndWritesNoOption) {
  for (TRenameCommand command : {TRenameCommand::Rename, TRenameCommand::SearchAndReplace}) {
    // The counter adds up over a test, so it starts again for each of the two commands.
    Answered = 0;
    if (command == TRenameCommand::Rename)
      AnswerDialog<TfrmRenameUnit>([](TfrmRenameUnit* d) -> TButton* {
        d->edtNewName->SetText(u"FooBar");
        return d->btnCancel;
      });
    else
      AnswerDialog<TfrmSearchAndReplace>([](TfrmSearchAndReplace* d) -> TButton* { return d->btnCancel; });
    EXPECT_FALSE(Renamer->ExecuteRenameDialog(Unit(u"Foo"), command));
    EXPECT_EQ(Answered, 1);
  }
  EXPECT_TRUE(Host.Calls.empty());
  EXPECT_TRUE(Dir().Exists("Foo.pas"));
  // Asks whether the name exists, because reading the value would return the default and hide that
  // nothing was written.
  EXPECT_FALSE(Settings->ValueNameExists(u"DummyRun"));
}

TEST_F(UnitRenameTest, RenameWithoutAFocusedUnitShowsNoDialog) {
  // Answered should it come, so that a fault fails the case instead of
  // leaving it waiting.
  AnswerDialog<TfrmRenameUnit>([](TfrmRenameUnit* d) -> TButton* { return d->btnCancel; });
  Renamer->RenameOrReplaceFocused(TRenameCommand::Rename);
  EXPECT_EQ(Answered, 0);
  EXPECT_TRUE(Host.Calls.empty());
}

TEST_F(UnitRenameTest, SearchAndReplaceFillsItsFieldsFromTheUnitAndRunsThePattern) {
  String search, replace, test;
  AnswerDialog<TfrmSearchAndReplace>([&](TfrmSearchAndReplace* d) -> TButton* {
    search = d->edtSearch->Text();
    replace = d->edtReplace->Text();
    test = d->edtTest->Text();
    // The anchors make the pattern match whole names, so Foo becomes QFoo and Baz becomes QBaz,
    // while U does not match.
    d->edtSearch->SetText(u"^(Foo|Baz)$");
    d->edtReplace->SetText(u"Q$1");
    d->chkPromptBeforeUpdate->SetChecked(false);
    d->chkDummyRun->SetChecked(true);
    return d->btnOK;
  });
  // Baz merely fills the fields. The run covers the units that match the pattern, so Foo takes
  // part too.
  EXPECT_TRUE(Renamer->ExecuteRenameDialog(Unit(u"Baz"), TRenameCommand::SearchAndReplace));
  EXPECT_EQ(search, u"Baz");
  EXPECT_EQ(replace, u"Baz");
  EXPECT_EQ(test, u"Baz");
  // Both entries stand in the single clause of U.pas, so the figure counts changed entries and not
  // files. A dummy run counts them as well.
  EXPECT_TRUE(Rig->Logged("Finished - Updated 2 uses clauses"));
  EXPECT_TRUE(Rig->Logged("THIS WAS A DUMMY RUN. NO FILES WERE UPDATED!"));
  EXPECT_TRUE(Dir().Exists("Foo.pas")) << "a dummy run";
  EXPECT_TRUE(Settings->ReadBoolean(u"DummyRun", false));
}

// Each answer of the warning box and what the run does with the entries
// of U (Foo, then Baz) that the pattern matches.
TEST_F(UnitRenameTest, ThePromptIsAWarningWhoseAnswersSteerTheRun) {
  struct Case {
    std::vector<TModalResult> answers;
    int asked;
    const char* uses;
  };
  // Cancel at Foo ends the run, so Baz is not asked about and both names stay. No keeps Foo and
  // the run goes on to Baz, which Yes changes, making two questions. Yes to all at Foo covers Baz
  // without a second question.
  const Case cases[] = {
      {{mrCancel}, 1, "uses Foo in 'Foo.pas', Baz;"},
      {{mrNo, mrYes}, 2, "uses Foo in 'Foo.pas', QBaz;"},
      {{mrYesToAll}, 1, "uses QFoo in 'QFoo.pas', QBaz;"},
  };
  for (const Case& c : cases) {
    // An earlier case may have rewritten the files, so each one needs a new folder, scan and
    // renamer.
    Prepare();
    TDialogResponder responder;
    std::vector<String> captions;
    for (TModalResult a : c.answers)
      responder.AnswerButton(a, [&](TForm* box) {
        captions.push_back(box->Caption());
        EXPECT_NE(box->FindComponent(u"YesToAll"), nullptr);
      });
    Renamer->UpdateUnitNames(u"^(Foo|Baz)$", u"Q$1", {.Prompt = true}, TRewriteMode::SearchAndReplace);
    // This must stop the test on a mismatch, because the checks below read the first message and
    // caption.
    ASSERT_EQ(responder.Messages().size(), static_cast<size_t>(c.asked)) << c.uses;
    // The question names the file whose clause would change, not the unit being renamed.
    EXPECT_EQ(responder.Messages()[0], u"Update the uses clause in \"" + Dir().Name("U.pas") + u"\"?");
    EXPECT_EQ(captions[0], u"Warning");
    EXPECT_NE(Dir().Read("U.pas").find(c.uses), std::string::npos) << c.uses;
    // The calls are the same for all three cases: even a cancelled run ends with a refresh.
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"clear log", "tree page", "refresh"})) << c.uses;
    Host.Calls.clear();
  }
}

}  // namespace
}  // namespace app_test
