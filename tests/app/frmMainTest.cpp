// The main window on the headless display: its first start, the settings
// file it reads and writes (also a broken one), the reopening of the last
// project, the caption, the busy guard, the enabling of its actions and the
// close that waits for a running scan.
#include "app/frmMainU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "TempFolder.h"
#include "ScanFixture.h"
#include "app/Project.h"
#include "app/frmQuillmapSettingU.h"
#include "app/frmRenameUnitU.h"
#include "app/frmSearchReplaceU.h"
#include "tests/app/DialogFixture.h"
#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "foundation/config/ConfigurationXML.h"
#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/EnvScope.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"
#include "ui/trees/LogTree.h"

namespace {

using app::TfrmMain;

std::string Utf8(const String& s) {
  const UTF8String u = UTF8Encode(s);
  return std::string(u.begin(), u.end());
}

// A temporary documents folder, a clock moved by hand and a responder for message boxes stand
// between the window and the machine. Shown texts collect in Boxes, so a test that expects silence
// checks that it is empty.
class TfrmMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv.emplace();
    FEnv->Set("XDG_DOCUMENTS_DIR", FDocuments.Path().c_str());
    FOldResponder = SetMessageBoxResponder([this](const String& text, const String&, UINT) {
      Boxes.push_back(Utf8(text));
      return Answer;
    });
  }
  // Freeing the form writes the settings file, so it has to happen while the environment still
  // points at the temporary folder and the responder can still answer. The form-change hook goes
  // first, as it may refer to locals of a finished test.
  void TearDown() override {
    Screen()->OnActiveFormChange = nullptr;
    FreeForm();
    TestPumpUntilIdle();
    SetMessageBoxResponder(FOldResponder);
    FEnv.reset();
  }
  // The form as the program makes it, then enough of its loop for the
  // one-shot timer reopening the last project (timers wait 10 ms at least).
  TfrmMain* Start() {
    Form = NewObject<TfrmMain>(static_cast<TComponent*>(nullptr));
    Form->Show();
    Pump(20);
    return Form;
  }
  // Clearing Form lets TearDown call this again after a test has freed the window itself, and lets
  // Start be called for the next window.
  void FreeForm() {
    if (Form) FreeObject(Form);
    Form = nullptr;
  }
  // Answers the next dialog of class T (see AnswerNextDialog); Answered
  // counts the forms answered.
  template <class T>
  void AnswerDialog(std::function<TButton*(T*)> fill) {
    app_test::AnswerNextDialog<T>(Answered, std::move(fill));
  }
  // The clock moves first, so that timers due within these milliseconds are handled by the message
  // pass that follows.
  void Pump(Cardinal ms) {
    Clock.Advance(ms);
    Application()->ProcessMessages();
  }
  static std::string SettingsPath() { return Utf8(TfrmMain::GetSettingsFileName()); }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    // The settings folder need not exist yet, as a test may write the file before a window has
    // run. The temporary stream closes at the end of its statement, so the file is complete on
    // return.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A settings file with these values, written through the configuration
  // the window reads it with.
  static void WriteSettings(const std::function<void(foundation::ITarvixFlatXMLConfiguration*)>& fill) {
    Ref<foundation::ITarvixFlatXMLConfiguration> c(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>());
    fill(c.Get());
    c->SaveToFile(TfrmMain::GetSettingsFileName());
  }
  // Reads the file anew instead of asking the window, so it shows what was really saved. Call it
  // after FreeForm: the window writes its settings as it goes.
  static Ref<foundation::ITarvixFlatXMLConfiguration> ReadSettings() {
    Ref<foundation::ITarvixFlatXMLConfiguration> c(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>());
    c->LoadFromFile(TfrmMain::GetSettingsFileName());
    return c;
  }
  static void WriteWindow(foundation::ITarvixFlatXMLConfiguration* c, TWindowState state, int l, int t, int w,
                          int h) {
    c->WriteEnumeratedType(u"WindowState", TypeInfo<TWindowState>(), &state);
    c->WriteInteger(u"MainFormLeft", l);
    c->WriteInteger(u"MainFormTop", t);
    c->WriteInteger(u"MainFormWidth", w);
    c->WriteInteger(u"MainFormHeight", h);
  }
  // A project file with one root.
  String WriteProject(const std::string& name) {
    app::TQuillmapProject project;
    project.FRootFiles->Add(u"/nowhere/Main.dpr");
    const String file = UTF8ToString(FDocuments.Path() + "/" + name);
    project.SaveProjectSettings(file);
    return file;
  }

  TTestClock Clock;
  TTempFolder FDocuments;
  TfrmMain* Form = nullptr;
  std::vector<std::string> Boxes;
  Integer Answer = mrOk;
  int Answered = 0;

 private:
  std::optional<TEnvScope> FEnv;
  TMessageBoxResponder FOldResponder;
};

TEST_F(TfrmMainTest, AFirstStartOpensCentredAtItsDesignedSizeAndWritesTheSettingsAtExit) {
  Start();
  EXPECT_EQ(Form->Width(), 1280);
  EXPECT_EQ(Form->Height(), 860);
  const TRect screen = Screen()->MonitorFromPoint(TPoint{0, 0}, mdPrimary)->BoundsRect();
  // Both halves are integer divisions, each of which may drop half a pixel, hence the tolerance of
  // 1.
  EXPECT_NEAR(Form->Left() + Form->Width() / 2, screen.Left + screen.Width() / 2, 1);
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap");
  // The empty project was "loaded": its lists are empty, even the scope names.
  EXPECT_EQ(Form->FProject->FUnitScopeNames->Count(), 0);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_FALSE(Form->tmrLoaded->Enabled());

  FreeForm();
  const std::string text = ReadFile(SettingsPath());
  EXPECT_NE(text.find("TWindowState"), std::string::npos) << text;
  auto c = ReadSettings();
  // The defaults passed to these reads (-1, false, "?") differ from the values expected, so a key
  // the window did not write fails the check instead of passing by its default.
  EXPECT_EQ(c->ReadInteger(u"StatusLogHeight", -1), 200);
  EXPECT_EQ(c->ReadInteger(u"TreeWidth", -1), 497);
  EXPECT_EQ(c->ReadInteger(u"ListWidth", -1), 497);
  EXPECT_TRUE(c->ReadBoolean(u"ShowUnitsNotInPath", false));
  EXPECT_EQ(c->ReadString(u"LastProject", u"?"), u"");
  EXPECT_TRUE(c->ReadBoolean(u"LoadLastProject", false));
  EXPECT_TRUE(c->ReadBoolean(u"RunScanOnLoad", false));
  EXPECT_EQ(c->ReadEnumeratedType(u"WindowState", TypeInfo<TWindowState>()), wsNormal);
  EXPECT_EQ(c->ReadInteger(u"MainFormWidth", -1), 1280);
  EXPECT_EQ(c->ReadInteger(u"MainFormHeight", -1), 860);
}

TEST_F(TfrmMainTest, SavedSettingsComeBackAndAMaximisedCloseKeepsTheEarlierBounds) {
  WriteSettings([](foundation::ITarvixFlatXMLConfiguration* c) {
    c->WriteInteger(u"StatusLogHeight", 150);
    c->WriteInteger(u"TreeWidth", 300);
    c->WriteInteger(u"ListWidth", 320);
    c->WriteBoolean(u"ShowUnitsNotInPath", false);
    c->WriteBoolean(u"RunScanOnLoad", false);
    WriteWindow(c, wsNormal, 40, 30, 900, 700);
  });
  Start();
  EXPECT_EQ(Form->pnlLog->Height(), 150);
  EXPECT_EQ(Form->pnlTree->Width(), 300);
  EXPECT_EQ(Form->pnlList->Width(), 320);
  EXPECT_FALSE(Form->actShowUnitsNotInPath->Checked());
  EXPECT_FALSE(Form->FProject->FRunScanOnLoad);
  EXPECT_EQ(Form->BoundsRect(), Bounds(40, 30, 900, 700));

  // The window closes maximised, but left 40 and width 900 are those of its normal state. Saving
  // the maximised rectangle would leave nothing to go back to when it is restored.
  Form->SetWindowState(wsMaximized);
  Pump(1);
  FreeForm();
  auto c = ReadSettings();
  EXPECT_EQ(c->ReadEnumeratedType(u"WindowState", TypeInfo<TWindowState>()), wsMaximized);
  EXPECT_EQ(c->ReadInteger(u"MainFormLeft", -1), 40);
  EXPECT_EQ(c->ReadInteger(u"MainFormWidth", -1), 900);
  // The default is true here, as the value expected is false; the check also shows that a setting
  // read at start survives the exit.
  EXPECT_FALSE(c->ReadBoolean(u"RunScanOnLoad", true));
}

TEST_F(TfrmMainTest, AWindowPutAwayMinimisedOrOffEveryMonitorStartsNormalOnThePrimaryOne) {
  struct TCase {
    const char* what;
    TWindowState state;
    // The last case makes Left + Width exceed 32 bits, so a check that adds them as plain integers
    // would overflow. -2147483647 - 1 is the smallest integer, which cannot be written as one
    // literal of type int.
    int l, t, w, h;
  } cases[] = {
      {"minimised", wsMinimized, 40, 30, 900, 700},
      {"far off to the right", wsNormal, 50000, 50000, 900, 700},
      {"far off to the left", wsNormal, -40000, 100, 900, 700},
      {"without a size", wsNormal, 40, 30, -5, 0},
      {"larger than every monitor", wsNormal, 0, 0, 1000000, 1000000},
      {"at the ends of the numbers", wsNormal, 2147483647, -2147483647 - 1, 2147483647, 2147483647},
  };
  const TRect area = Screen()->MonitorFromPoint(TPoint{0, 0}, mdPrimary)->WorkareaRect();
  for (const TCase& c : cases) {
    // Each case writes its file after the window of the one before is freed, as that window saves
    // its settings on the way out and would replace it.
    WriteSettings([&](foundation::ITarvixFlatXMLConfiguration* s) { WriteWindow(s, c.state, c.l, c.t, c.w, c.h); });
    Start();
    EXPECT_EQ(Form->WindowState(), wsNormal) << c.what;
    // The whole rectangle must lie in the primary monitor's work area, so both place and size are
    // corrected: the case of 1000000 by 1000000 has to be made smaller, not just moved.
    const TRect r = Form->BoundsRect();
    EXPECT_TRUE(r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom <= area.Bottom)
        << c.what << ": " << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height();
    EXPECT_TRUE(Boxes.empty()) << c.what;
    FreeForm();
  }
}

TEST_F(TfrmMainTest, ABrokenSettingsFileIsShownKeptAsideAndTheWindowStartsWithDefaults) {
  // The file breaks off inside a closing tag. TreeWidth 12 could be read up to there, yet the
  // window takes 497: a file that fails to load gives none of its values.
  const std::string garbage = "<?xml version=\"1.0\"?><Config><TreeWidth>12</Tree";
  WriteFile(SettingsPath(), garbage);
  Start();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("config.xml.rejected"), std::string::npos) << Boxes[0];
  // The copy holds the original bytes, so the user can still repair it. The main file is written
  // again at exit, which the second start below relies on.
  EXPECT_EQ(ReadFile(SettingsPath() + ".rejected"), garbage);
  EXPECT_EQ(Form->Width(), 1280);
  EXPECT_EQ(Form->pnlTree->Width(), 497);
  EXPECT_TRUE(Form->actShowUnitsNotInPath->Checked());
  // The next start reads the file this one writes, without a word.
  FreeForm();
  Boxes.clear();
  Start();
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(TfrmMainTest, PanelSizesBeyondTheWindowAreBroughtWithinIt) {
  WriteSettings([](foundation::ITarvixFlatXMLConfiguration* c) {
    // The two ends of the integer range and a width beyond the window. The checks ask for limits,
    // not for exact sizes.
    c->WriteInteger(u"StatusLogHeight", 2147483647);
    c->WriteInteger(u"TreeWidth", -2147483647 - 1);
    c->WriteInteger(u"ListWidth", 99999);
  });
  Start();
  EXPECT_LE(Form->pnlLog->Height(), Form->Height());
  EXPECT_GE(Form->pnlTree->Width(), 0);
  EXPECT_LE(Form->pnlList->Width(), Form->Width());
}

TEST_F(TfrmMainTest, TheLastProjectIsReopenedAndNamedInTheCaptionThenMarkedModified) {
  const String project = WriteProject("MyProj.qmprj");
  WriteSettings([&](foundation::ITarvixFlatXMLConfiguration* c) {
    c->WriteString(u"LastProject", project);
    // With scanning on load the window would go on to scan a root that does not exist.
    c->WriteBoolean(u"RunScanOnLoad", false);
  });
  Start();
  // The caption takes the file's name without folder or extension; the star is added for the
  // modified mark and goes with it.
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - MyProj");
  EXPECT_EQ(Form->FProject->FRootFiles->Count(), 1);
  Form->SetModified(true);
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - MyProj*");
  Form->SetModified(false);
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - MyProj");
}

TEST_F(TfrmMainTest, ALastProjectThatIsGoneOrUnreadableIsForgotten) {
  struct TCase {
    const char* what;
    const char* bytes;  // nullptr: no file
    // A project that has been deleted is dropped without a word, one that cannot be read is
    // reported once.
    size_t boxes;
  } cases[] = {
      {"gone", nullptr, 0},
      {"unreadable", "<Config><RootFiles><Count>x", 1},
  };
  for (const TCase& c : cases) {
    const std::string file = FDocuments.Path() + "/Broken.qmprj";
    // Both cases use the same name, so what an earlier round left must go; the first case needs
    // the file to be absent.
    std::filesystem::remove(file);
    if (c.bytes) WriteFile(file, c.bytes);
    WriteSettings([&](foundation::ITarvixFlatXMLConfiguration* s) { s->WriteString(u"LastProject", UTF8ToString(file)); });
    Boxes.clear();
    Start();
    EXPECT_EQ(Boxes.size(), c.boxes) << c.what;
    EXPECT_EQ(Form->Caption(), u"Delphi Quillmap") << c.what;
    FreeForm();
    // Saved as empty at exit, so the next start does not try the same file again.
    EXPECT_EQ(ReadSettings()->ReadString(u"LastProject", u"?"), u"") << c.what;
  }
}

TEST_F(TfrmMainTest, WhileBusyNewIsRefusedWithAMessageAndScanIsDisabled) {
  Start();
  // The flag alone stands for a running scan here; no thread is started. New stays enabled and
  // explains itself by a message, while Scan is disabled.
  Form->FBusy = true;
  Form->actNewProject->Execute();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Please stop the current scan first.");
  Form->UpdateActionStates();
  EXPECT_FALSE(Form->actStartScan->Enabled());
  Form->FBusy = false;
  Form->UpdateActionStates();
  EXPECT_TRUE(Form->actStartScan->Enabled());
}

TEST_F(TfrmMainTest, TheActionsAreEnabledByTheWindowsState) {
  struct TState {
    const char* what;
    bool busy, project, roots, focused, listPage;
  } states[] = {
      {"idle, nothing", false, false, false, false, false},
      {"idle, project and tree", false, true, true, true, false},
      {"idle, tree on the list page", false, false, true, false, true},
      {"busy, project and tree", true, true, true, true, false},
  };
  Start();
  for (const TState& s : states) {
    // One bare node stands for a scanned tree: the states ask whether the tree has a node and
    // whether one is focused, not what it holds.
    Form->treeUnits->Clear();
    if (s.roots) {
      tree::PLazyNode n = Form->treeUnits->AddChild(nullptr, nullptr, -1);
      if (s.focused) Form->treeUnits->SetFocusedNode(n);
    }
    Form->pcView->SetActivePageIndex(s.listPage ? 1 : 0);
    // A file name is what makes a project count as named; Save and Close depend on it, while Save
    // As does not.
    Form->FProject->FProjectFilename = s.project ? u"/p/MyProj.qmprj" : u"";
    Form->FBusy = s.busy;
    Form->UpdateActionStates();
    const bool idle = !s.busy;
    EXPECT_EQ(Form->actShowUnitsNotInPath->Enabled(), idle && s.roots) << s.what;
    EXPECT_EQ(Form->actSearchAndReplace->Enabled(), idle && s.roots) << s.what;
    // Expand All and Collapse All act on the dependency tree and so need its page, while Expand
    // and Collapse need a focused node. The path filter and Search and Replace above need a tree
    // with nodes, whichever page is open.
    EXPECT_EQ(Form->actExpandAll->Enabled(), idle && s.roots && !s.listPage) << s.what;
    EXPECT_EQ(Form->actCollapseAll->Enabled(), idle && s.roots && !s.listPage) << s.what;
    EXPECT_EQ(Form->actExpand->Enabled(), idle && s.focused) << s.what;
    EXPECT_EQ(Form->actCollapse->Enabled(), idle && s.focused) << s.what;
    EXPECT_EQ(Form->actLoadProject->Enabled(), idle) << s.what;
    EXPECT_EQ(Form->actSaveProjectAs->Enabled(), idle) << s.what;
    EXPECT_EQ(Form->actSettings->Enabled(), idle) << s.what;
    EXPECT_EQ(Form->actSaveProject->Enabled(), idle && s.project) << s.what;
    // Close depends on the project alone and stays enabled during a scan.
    EXPECT_EQ(Form->actCloseProject->Enabled(), s.project) << s.what;
    EXPECT_EQ(Form->actStartScan->Enabled(), idle) << s.what;
    // The node here comes from no scan, and Rename stays off even with the focus on it; the rename
    // test covers the enabled state.
    EXPECT_FALSE(Form->actRename->Enabled()) << s.what;
    EXPECT_TRUE(Form->actNewProject->Enabled() && Form->actExit->Enabled() && Form->actAbout->Enabled()) << s.what;
  }
  // Cleared so that teardown frees an idle window.
  Form->FBusy = false;
}

TEST_F(TfrmMainTest, ACloseWhileAScanOutlivesItsWaitLapsesAndTheNextOneCloses) {
  Start();
  Form->FBusy = true;
  // Close with a scan running starts a wait and does not close at once. FBusy stays set here, so
  // the wait ends without a close: the window remains and FClosing is false, which leaves it ready
  // for a later attempt.
  Form->Close();
  Pump(25);
  Pump(25);
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(Form->FClosing);
  Form->FBusy = false;
  Form->Close();
  EXPECT_TRUE(Form->Visible()) << "the close waits for the timer";
  Pump(25);
  Pump(1);
  EXPECT_TRUE(Form->FClosing);
  EXPECT_FALSE(Form->Visible());
}

TEST_F(TfrmMainTest, TheImagesAreTheDrawnGlyphs) {
  Start();
  EXPECT_EQ(Form->wkImageList1->Count(), 2);
  EXPECT_EQ(Form->wkImageList2->Count(), 5);
  EXPECT_EQ(Form->actStartScan->ImageIndex(), 0);
  EXPECT_EQ(Form->actStopScan->ImageIndex(), 3);
  EXPECT_EQ(Form->actStartScan->ShortCut(), VK_F9);
  EXPECT_EQ(Form->actStopScan->ShortCut(), scCtrl | VK_F2);
  // A letter's virtual-key code is its capital's character code, so 'R' can be combined with
  // scCtrl directly.
  EXPECT_EQ(Form->actSearchAndReplace->ShortCut(), scCtrl | 'R');
}

}  // namespace

// ---------------------------------------------------------------------------
// The scan from the window

class TfrmMainScanTest : public TfrmMainTest {
 protected:
  // A uses B, B uses C and Vcl.Forms (not found); each file in the folder.
  void WriteUnits() {
    WriteFile(FDocuments.Path() + "/A.pas", app_test::UnitText("A", "B"));
    WriteFile(FDocuments.Path() + "/B.pas", app_test::UnitText("B", "C, Vcl.Forms"));
    WriteFile(FDocuments.Path() + "/C.pas", app_test::UnitText("C"));
  }
  // Fills the project in memory without a file name, so the caption names no project. The roots
  // are cleared first but the search path is just added, so a second call on one window would list
  // it twice.
  void UseProject() {
    Form->FProject->FRootFiles->Clear();
    Form->FProject->FRootFiles->Add(UTF8ToString(FDocuments.Path() + "/A.pas"));
    Form->FProject->FSearchPaths->Add(UTF8ToString(FDocuments.Path()));
  }
  // Runs the loop, in real time, until the scan is over.
  void WaitForScan() {
    // The worker runs in real time, which the test clock does not move, hence the sleeps. Messages
    // are handled in each round so the window can take up the worker's results. After 20000
    // rounds, at least 20 seconds, the wait gives up.
    for (int i = 0; i < 20000 && Form->FBusy; ++i) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(Form->FBusy) << "the scan did not end";
    Application()->ProcessMessages();
  }
  String Cell(ui::TTarvixLazyTree* t, tree::PLazyNode n, int column) { return t->GetText(n, column); }
};

TEST_F(TfrmMainScanTest, F9ScansOnAWorkerAndFillsTheTreeTheListsAndTheStatistics) {
  WriteUnits();
  Start();
  UseProject();
  TestPressKey(VK_F9);
  Form->actStartScan->Execute();  // a second start while the first runs does nothing
  WaitForScan();

  ui::TTarvixLazyTree* t = Form->treeUnits;
  ASSERT_EQ(t->RootNodeCount(), 1u);
  tree::PLazyNode a = t->GetFirst();
  tree::PLazyNode b = t->GetFirstChild(a);
  ASSERT_NE(b, nullptr);
  tree::PLazyNode c = t->GetFirstChild(b);
  tree::PLazyNode forms = t->GetNextSibling(c);
  ASSERT_NE(forms, nullptr);
  EXPECT_EQ(Cell(t, a, 0), u"A");
  EXPECT_EQ(Cell(t, c, 0), u"C");
  EXPECT_EQ(Cell(t, a, 2), u"Pascal");
  EXPECT_EQ(Cell(t, b, 6), u"Interface");
  EXPECT_EQ(Cell(t, forms, 0), u"Vcl.Forms");
  EXPECT_EQ(Cell(t, forms, 3), u"-") << "a unit not found has no lines";
  EXPECT_EQ(Cell(t, forms, 9), u"");
  EXPECT_EQ(Cell(t, a, 7), u"No");
  EXPECT_TRUE(t->Expanded(b)) << "the tree is expanded after the scan";

  // One row per unit in each list, named by its index in the model.
  EXPECT_EQ(Form->treeUnitsList->RootNodeCount(), 4u);
  EXPECT_EQ(Form->treeUsedUnits->RootNodeCount(), 4u);
  tree::PLazyNode last = Form->treeUnitsList->GetLast();
  // Rows carry the unit's place in the model counted from 0, so the last of the four, A, B, C and
  // Vcl.Forms, has 3.
  EXPECT_EQ(Form->treeUnitsList->GetUserIndex(last), 3);
  EXPECT_EQ(Cell(Form->treeUnitsList, last, 0), u"Vcl.Forms");
  EXPECT_EQ(Cell(Form->treeUnitsList, last, 2), u"0") << "the lists show 0 lines";

  EXPECT_EQ(Form->treeStats->RootNodeCount(), 7u);
  EXPECT_EQ(Cell(Form->treeStats, Form->treeStats->GetFirst(), 0), u"Elapsed Time");
  EXPECT_TRUE(Form->pnlMain->Visible());
  EXPECT_TRUE(Form->pcView->Visible());
  EXPECT_TRUE(Form->actStartScan->Visible());
  EXPECT_FALSE(Form->actStopScan->Visible());
  // Browsing again: the log panel docked at the bottom with its height,
  // the pages above it.
  EXPECT_EQ(Form->pnlLog->Height(), 200);
  // The panel is docked at the bottom when its lower edge meets that of the client area; with the
  // height checked above, it shows that the browsing layout is back after the scan.
  EXPECT_EQ(Form->pnlLog->Top() + Form->pnlLog->Height(), Form->pnlMain->ClientHeight());
  EXPECT_GT(Form->pcView->Height(), 0);
  EXPECT_TRUE(Boxes.empty());

  // The worker's log lines reach the log view beside the statistics.
  ui::TLazyLogTree* log = Form->treeLog;
  EXPECT_EQ(log->Parent(), Form->pnlLog);
  ASSERT_EQ(log->Header()->Columns()->Count(), 2);
  EXPECT_EQ(log->Header()->Columns()->Items(0)->Text(), u"Date");
  EXPECT_EQ(log->Header()->Columns()->Items(1)->Text(), u"Log");
  EXPECT_EQ(log->Header()->Columns()->Items(0)->Width(), 170);
  // The worker's lines wait in a queue until the view takes them. The loop drains it by hand and
  // stops after 1000 rounds, so a queue that does not empty cannot hang the test.
  for (int i = 0; i < 1000 && log->QueuedCount() > 0; ++i) log->DrainLogQueue();
  std::vector<String> lines;
  for (tree::PLazyNode n = log->GetFirst(); n; n = log->GetNextSibling(n)) lines.push_back(log->GetCellText(n, 1));
  EXPECT_NE(std::find(lines.begin(), lines.end(), String(u"Parsing files")), lines.end());
}

TEST_F(TfrmMainScanTest, TheUnitListFollowsItsSearchBoxAndThePathFilter) {
  WriteUnits();
  Start();
  UseProject();
  TestPressKey(VK_F9);
  WaitForScan();
  EXPECT_EQ(Form->edtSearch->TextHint(), u"Search");
  EXPECT_EQ(Form->edtSearch->Parent(), Form->pnlTree);
  EXPECT_EQ(Form->edtListSearch->TextHint(), u"Search Unit List");
  EXPECT_EQ(Form->edtListSearch->Parent(), Form->pnlList);

  ui::TTarvixLazyTree* list = Form->treeUnitsList;
  auto shown = [&] {
    std::vector<String> names;
    // Filtered rows stay in the tree and are just marked hidden, so counting nodes would not do.
    // The names are sorted because the row order is not under test.
    for (tree::PLazyNode n = list->GetFirst(); n; n = list->GetNextSibling(n))
      if (list->IsVisible(n)) names.push_back(Cell(list, n, 0));
    std::sort(names.begin(), names.end());
    return names;
  };
  // A row shows when it passes both the text, matched in any case, and the path filter. With units
  // outside the path hidden, vcl gives nothing: the one unit it matches is not in the path.
  struct TCase {
    const char16_t* Text;
    bool ShowNotInPath;
    std::vector<String> Shown;
  };
  const TCase cases[] = {
      {u"", true, {u"A", u"B", u"C", u"Vcl.Forms"}},
      {u"VCL", true, {u"Vcl.Forms"}},  // any case
      {u"b", true, {u"B"}},
      {u"zz", true, {}},
      {u"", false, {u"A", u"B", u"C"}},  // a unit not found is outside the path
      {u"vcl", false, {}},                // hidden even though it matches
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Text));
    Form->actShowUnitsNotInPath->SetChecked(c.ShowNotInPath);
    // The text is changed to "-" first so that setting the case's text is a change in every round.
    // The first case would otherwise set the empty text the box already has.
    Form->edtListSearch->SetText(u"-");
    Form->edtListSearch->SetText(c.Text);
    EXPECT_EQ(shown(), c.Shown);
  }
}

TEST_F(TfrmMainScanTest, F9WithoutRootsAsksForOneAndDoesNotScan) {
  Start();
  // No declines the offer to add a root, so the test goes on with an empty project and no scan.
  Answer = mrNo;
  TestPressKey(VK_F9);
  Application()->ProcessMessages();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0],
            "You need to add at least one root file before you can scan the dependencies. Would you like to add a "
            "root file now?");
  EXPECT_FALSE(Form->FBusy);
  EXPECT_FALSE(Form->pnlMain->Visible());
}

TEST_F(TfrmMainScanTest, WhileAScanRunsNewIsRefusedAStopEndsItAndACloseLapses) {
  WriteUnits();
  Start();
  UseProject();
  // Both are atomic because the hook runs on the worker while the test reads and sets them. The
  // hook holds the scan until release is set, so the checks in between meet a scan that is surely
  // running.
  std::atomic<bool> release{false};
  std::atomic<int> parsing{0};
  Form->OnBeforeParse = [&](const String&) {
    ++parsing;
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  Form->actStartScan->Execute();
  // Waits up to about 5 seconds for the worker to reach the hook; without it the checks could run
  // before a file is being parsed.
  for (int i = 0; i < 5000 && parsing.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(Form->FBusy);
  Application()->ProcessMessages();
  EXPECT_FALSE(Form->pcView->Visible()) << "the views are hidden while busy";
  Form->UpdateActionStates();
  EXPECT_FALSE(Form->actStartScan->Enabled());

  Form->actNewProject->Execute();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], "Please stop the current scan first.");

  // The close waits 20 ms for the scan, which is held: it lapses.
  Form->Close();
  Pump(25);
  Pump(1);
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(Form->FClosing);

  // Stop is requested while the worker is still held, and release comes after, so the request is
  // in place before the scan can run on. The action is disabled at once while the scan winds down.
  Form->actStopScan->Execute();
  EXPECT_FALSE(Form->actStopScan->Enabled());
  release = true;
  WaitForScan();
  // What was built before the stop is shown: the root at least.
  EXPECT_EQ(Form->treeUnits->RootNodeCount(), 1u);
  EXPECT_TRUE(Form->pcView->Visible());
  // The next close goes through.
  Form->Close();
  Pump(25);
  Pump(1);
  EXPECT_TRUE(Form->FClosing);
}

TEST_F(TfrmMainScanTest, FreeingTheWindowDuringAScanWaitsForItFirst) {
  WriteUnits();
  Start();
  UseProject();
  std::atomic<bool> entered{false};
  Form->OnBeforeParse = [&](const String&) {
    entered = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  Form->actStartScan->Execute();
  // The window is freed once the worker is inside the hook, so a scan is running at that point. If
  // the window did not wait for it, the worker would go on using a form that is gone.
  for (int i = 0; i < 5000 && !entered.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  FreeForm();
  EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
}

// ---------------------------------------------------------------------------
// The source panes

class TfrmMainSourceTest : public TfrmMainScanTest {
 protected:
  // A uses its unit Bee as "bee" and Vcl.Forms (not found); the files end
  // their lines in LF alone, so that positions counted with CR LF differ
  // from the bytes by one a line.
  void WriteSources() {
    // bee stands at byte 38, after six LF breaks; counted with CR LF that is 44. A selection made
    // from the wrong count would miss the word by six characters.
    WriteFile(FDocuments.Path() + "/A.pas",
              "unit A;\n\ninterface\n\nuses\n  Classes,\n  bee, Vcl.Forms;\n\nimplementation\nend.\n");
    // Holds a comment, a directive, keywords and a string, one for each colour that the
    // highlighter test looks for.
    WriteFile(FDocuments.Path() + "/Bee.pas",
              "unit Bee;\n{ the second unit }\ninterface\n{$R *.res}\nconst\n  Name = 'Bee';\n"
              "implementation\nend.\n");
    WriteFile(FDocuments.Path() + "/Classes.pas", app_test::UnitText("Classes"));
  }
  void Scan() {
    WriteSources();
    Start();
    UseProject();
    Form->actStartScan->Execute();
    WaitForScan();
  }
  // The top-level node A, its entries Classes, bee and Vcl.Forms.
  tree::PLazyNode Node(int entry) {
    // Entries count from 0 in clause order; a negative number gives A itself. Past the last entry
    // the result is null, as the loop stops at the first null sibling.
    tree::PLazyNode a = Form->treeUnits->GetFirst();
    if (entry < 0) return a;
    tree::PLazyNode n = Form->treeUnits->GetFirstChild(a);
    for (int i = 0; i < entry && n; ++i) n = Form->treeUnits->GetNextSibling(n);
    return n;
  }
  // Focuses a node of the dependency tree or a row of the unit list, as a
  // click would; the window's focus handlers do the rest.
  void Select(ui::TTarvixLazyTree* view, tree::PLazyNode node) {
    // Focus moves by SelectNodeEx, or is taken away for a null node. The message pass afterwards
    // lets the focus handlers load the panes before the test looks at them.
    if (node)
      view->SelectNodeEx(node, false, false);
    else
      view->SetFocusedNode(nullptr);
    Application()->ProcessMessages();
  }
  tree::PLazyNode ListRow(const String& unit) {
    ui::TTarvixLazyTree* list = Form->treeUnitsList;
    for (tree::PLazyNode n = list->GetFirst(); n; n = list->GetNextSibling(n))
      if (Cell(list, n, 0) == unit) return n;
    return nullptr;
  }
};

TEST_F(TfrmMainSourceTest, ThePagesFollowTheNodeAndTheParentsEntryIsSelectedAsWritten) {
  Scan();
  // The end of the scan shows the first node's file.
  EXPECT_TRUE(Form->pcSource->Visible());
  EXPECT_EQ(Form->tabSelectedFile->Caption(), u"A.pas");
  EXPECT_FALSE(Form->tabParentFile->TabVisible());
  struct TCase {
    const char* what;
    int entry;  // -1: the top-level node
    bool parentShown, selectedShown;
    const char16_t* selectedCaption;
    const char16_t* selection;  // in the parent file
  } cases[] = {
      {"a found unit below its parent", 1, true, true, u"Bee.pas", u"bee"},
      {"the first entry", 0, true, true, u"Classes.pas", u"Classes"},
      {"a unit not found below its parent", 2, true, false, nullptr, u"Vcl.Forms"},
      {"the top-level node", -1, false, true, u"A.pas", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    tree::PLazyNode node = Node(c.entry);
    ASSERT_NE(node, nullptr);
    Select(Form->treeUnits, node);
    EXPECT_TRUE(Form->pcSource->Visible());
    EXPECT_EQ(Form->tabParentFile->TabVisible(), c.parentShown);
    EXPECT_EQ(Form->tabSelectedFile->TabVisible(), c.selectedShown);
    if (c.selectedCaption) {
      EXPECT_EQ(Form->tabSelectedFile->Caption(), c.selectedCaption);
      // The first line is derived from the caption: Bee.pas without its extension gives "unit
      // Bee;". A caption changed without loading the file would fail here.
      EXPECT_EQ(Form->memSelectedFile->Lines()->Get(0), u"unit " + ChangeFileExt(c.selectedCaption, u"") + u";");
    }
    if (c.selection) {
      EXPECT_EQ(Form->pcSource->ActivePage(), Form->tabParentFile);
      EXPECT_EQ(Form->tabParentFile->Caption(), u"A.pas");
      // The word is selected as the parent wrote it, bee and not Bee, so the selection comes from
      // the entry in the parent's text, not from the name the unit declares.
      EXPECT_EQ(Form->memParentFile->SelText(), c.selection);
    }
    EXPECT_FALSE(Form->memParentFile->Modified());
    EXPECT_FALSE(Form->memSelectedFile->Modified());
  }
  // Without a node the caption beneath shows.
  Select(Form->treeUnits, nullptr);
  EXPECT_FALSE(Form->pcSource->Visible());
  EXPECT_TRUE(Form->lblSelectFile->Visible());

  // A new scan starts with empty panes.
  Select(Form->treeUnits, Node(1));
  Form->actStartScan->Execute();
  // Checked straight after Execute, before the loop runs: the panes are emptied at the start of
  // the scan, not at its end. Node 1 was selected first, so both had text to lose.
  EXPECT_EQ(Form->memParentFile->Lines()->Count(), 0);
  EXPECT_EQ(Form->memSelectedFile->Lines()->Count(), 0);
  WaitForScan();
}

TEST_F(TfrmMainSourceTest, TheListPaneShowsTheRowsFileOrKeepsItsTextForAUnitNotFound) {
  Scan();
  // Bee comes first so the pane has text to keep. A unit without a file and a null selection both
  // leave that text, whereas the dependency tree's panes are hidden when no node is selected.
  Select(Form->treeUnitsList, ListRow(u"Bee"));
  EXPECT_EQ(Form->memListFile->Lines()->Get(0), u"unit Bee;");
  EXPECT_FALSE(Form->memListFile->Modified());
  Select(Form->treeUnitsList, ListRow(u"Vcl.Forms"));
  EXPECT_EQ(Form->memListFile->Lines()->Get(0), u"unit Bee;");
  Select(Form->treeUnitsList, nullptr);
  EXPECT_EQ(Form->memListFile->Lines()->Get(0), u"unit Bee;");
}

TEST_F(TfrmMainSourceTest, TypingIntoAPaneChangesNothing) {
  Scan();
  Select(Form->treeUnits, Node(1));
  Form->pcSource->SetActivePage(Form->tabSelectedFile);
  Application()->ProcessMessages();
  editor::TSrcEdit* pane = Form->memSelectedFile;
  const String before = pane->Text();
  // Keys go to the focused control, so without the focus the test would pass for the wrong reason.
  // Enter, Delete, Backspace and Ctrl+V take other ways into the text than typed letters do.
  pane->SetFocus();
  Application()->ProcessMessages();
  TestTypeText(u"xyz\r");
  TestPressKey(VK_DELETE);
  TestPressKey(VK_BACK);
  TestPressKey('V', TestCtrl);
  TestPumpUntilIdle();
  EXPECT_EQ(pane->Text(), before);
  EXPECT_FALSE(pane->Modified());
  EXPECT_TRUE(pane->ReadOnly());
}

TEST_F(TfrmMainSourceTest, ThePanesShareOneHighlighterThatDrawsInTheWindowsColours) {
  Scan();
  EXPECT_EQ(Form->SrcPasLex1->CommentAttri()->Foreground(), clGreen);
  EXPECT_EQ(Form->SrcPasLex1->DirectiveAttri()->Foreground(), clTeal);
  EXPECT_EQ(Form->SrcPasLex1->KeyAttri()->Foreground(), clNavy);
  EXPECT_EQ(Form->SrcPasLex1->StringAttri()->Foreground(), clBlue);
  for (editor::TSrcEdit* pane : {Form->memParentFile, Form->memSelectedFile, Form->memListFile}) {
    SCOPED_TRACE(Utf8(pane->Name()));
    // The panes point to one highlighter object, so a colour changed there changes in the three of
    // them.
    EXPECT_EQ(pane->Highlighter(), Form->SrcPasLex1);
    EXPECT_TRUE(pane->ReadOnly());
    EXPECT_EQ(pane->Font()->Name(), u"Courier New");
    // A negative height gives the character height without the internal leading, as in a Windows
    // LOGFONT.
    EXPECT_EQ(pane->Font()->Height(), -13);
    EXPECT_EQ(pane->Font()->Color(), clWindowText);
    EXPECT_TRUE(pane->Gutter()->AutoSize());
    EXPECT_TRUE(pane->Gutter()->ShowLineNumbers());
    EXPECT_EQ(pane->Gutter()->Font()->Name(), u"Courier New");
    EXPECT_EQ(pane->Gutter()->Font()->Height(), -11);
    EXPECT_EQ(pane->Align(), alClient);
    EXPECT_EQ(pane->Top(), 3) << "a gap of 3 pixels above";
  }

  // Each colour is drawn on the page the user sees.
  Select(Form->treeUnits, Node(1));
  Form->pcSource->SetActivePage(Form->tabSelectedFile);
  TestPumpUntilIdle();
  editor::TSrcEdit* pane = Form->memSelectedFile;
  // Compares exact colours, so a pixel blended by smoothing does not count. One match is enough to
  // show that a kind of text was drawn in its colour: comments green, directives teal, keywords
  // navy, strings blue.
  auto count = [pane](TColor colour) {
    int n = 0;
    for (int y = 0; y < pane->ClientHeight(); ++y)
      for (int x = 0; x < pane->ClientWidth(); ++x) n += TestReadPixel(pane->Handle(), x, y) == static_cast<COLORREF>(colour);
    return n;
  };
  for (TColor colour : {clGreen, clTeal, clNavy, clBlue}) EXPECT_GT(count(colour), 0) << std::hex << colour;

  // The picture of both pages for a person to look at.
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(Form->pcSource->Handle(), UTF8ToString((dir / "source_panes_selected.png").string())));
  Form->pcSource->SetActivePage(Form->tabParentFile);
  TestPumpUntilIdle();
  EXPECT_TRUE(TestSaveWindowPng(Form->pcSource->Handle(), UTF8ToString((dir / "source_panes_parent.png").string())));
}

// ---------------------------------------------------------------------------
// The project commands

class TfrmMainProjectTest : public TfrmMainScanTest {
 protected:
  // The file dialogs make the folder of the chosen file the current one,
  // as they do for the user; the test's folder goes at its end.
  void SetUp() override {
    TfrmMainScanTest::SetUp();
    FCurrentDir = std::filesystem::current_path();
  }
  void TearDown() override {
    TfrmMainScanTest::TearDown();
    std::filesystem::current_path(FCurrentDir);
  }
  // A project of the fixture's units, saved as `name` in the documents.
  String WriteUnitsProject(const std::string& name) {
    WriteUnits();
    app::TQuillmapProject project;
    project.FRootFiles->Add(UTF8ToString(FDocuments.Path() + "/A.pas"));
    project.FSearchPaths->Add(UTF8ToString(FDocuments.Path()));
    const String file = UTF8ToString(FDocuments.Path() + "/" + name);
    project.SaveProjectSettings(file);
    return file;
  }
  // Starts without reopening a project, then gives the window one with a
  // root, marked modified when asked.
  void StartWithProject(bool modified) {
    // Reopening is turned off so that the window starts without a project, whatever file an
    // earlier window of the same test named as the last one. The project then has a root but no
    // file name.
    WriteSettings([](foundation::ITarvixFlatXMLConfiguration* c) { c->WriteBoolean(u"LoadLastProject", false); });
    Start();
    UseProject();
    Form->SetModified(modified);
  }
  std::string Doc(const std::string& name) const { return FDocuments.Path() + "/" + name; }

 private:
  std::filesystem::path FCurrentDir;
};

TEST_F(TfrmMainProjectTest, TheFileDialogsAskForProjectFiles) {
  Start();
  const String filter = u"Quillmap Projects (*.qmprj)|*.qmprj|All Files (*.*)|*.*";
  EXPECT_EQ(Form->OpenDialog1->Title(), u"Open Project");
  EXPECT_EQ(Form->OpenDialog1->Filter(), filter);
  EXPECT_EQ(Form->OpenDialog1->DefaultExt(), u".qmprj");
  EXPECT_TRUE(Form->OpenDialog1->Options().Contains(ofFileMustExist));
  EXPECT_EQ(Form->SaveDialog1->Title(), u"Save Project");
  EXPECT_EQ(Form->SaveDialog1->Filter(), filter);
  EXPECT_EQ(Form->SaveDialog1->DefaultExt(), u".qmprj");
}

TEST_F(TfrmMainProjectTest, OpenFindsANameTypedWithoutItsExtensionAndScansTheProject) {
  const String file = WriteUnitsProject("MyProj.qmprj");
  Start();
  TDialogResponder answers;
  // A name that finds nothing is refused by the dialog, which stays open.
  answers.AnswerFiles({UTF8ToString(Doc("Missing"))}).AnswerButton(mrOk).AnswerFiles({UTF8ToString(Doc("MyProj"))});
  Form->actLoadProject->Execute();
  // The three scripted answers were used: the wrong name, the OK to its message, and the right
  // name.
  EXPECT_EQ(answers.Pending(), 0);
  ASSERT_EQ(answers.Messages().size(), 1u);
  // The message names Missing.qmprj, so the extension is added before the file is looked for.
  EXPECT_NE(Utf8(answers.Messages()[0]).find("Missing.qmprj\nFile not found."), std::string::npos);
  EXPECT_EQ(Form->FProject->FProjectFilename, file);
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - MyProj");
  EXPECT_TRUE(Form->FBusy) << "a loaded project is scanned at once";
  WaitForScan();
  ASSERT_EQ(Form->treeUnits->RootNodeCount(), 1u);
  EXPECT_EQ(Cell(Form->treeUnits, Form->treeUnits->GetFirst(), 0), u"A");
  // The project opened is the one reopened at the next start.
  FreeForm();
  EXPECT_EQ(ReadSettings()->ReadString(u"LastProject", u""), file);
}

TEST_F(TfrmMainProjectTest, OpenWithoutAChoiceOrOfABrokenFileChangesNothing) {
  WriteFile(Doc("Broken.qmprj"), "<Config><RootFiles><Count>x");
  StartWithProject(true);
  TDialogResponder answers;
  // The project is modified, so a save question is due, but it comes after a file is chosen: the
  // cancelled dialog brings none.
  answers.AnswerCancel();
  Form->actLoadProject->Execute();
  EXPECT_TRUE(answers.Messages().empty()) << "no question without a file to open";
  answers.AnswerFiles({UTF8ToString(Doc("Broken.qmprj"))}).AnswerButton(mrNo);
  // The error leaves the command as an exception. By then No has been answered to the save
  // question, yet the old project must be whole: one root, no file name and the star still in the
  // caption.
  EXPECT_THROW(Form->actLoadProject->Execute(), Exception);
  EXPECT_EQ(Form->FProject->FRootFiles->Count(), 1);
  EXPECT_EQ(Form->FProject->FProjectFilename, u"");
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap*");
}

TEST_F(TfrmMainProjectTest, SaveAsWritesTheFourValuesAndNamesTheProjectThenSaveNeedsNoDialog) {
  StartWithProject(true);
  TDialogResponder answers;
  answers.AnswerFiles({UTF8ToString(Doc("Saved"))});
  Form->actSaveProjectAs->Execute();
  EXPECT_EQ(answers.Pending(), 0);
  const std::string saved = Doc("Saved.qmprj");
  EXPECT_EQ(Form->FProject->FProjectFilename, UTF8ToString(saved));
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - Saved");
  // Exactly what a project of these four values holds.
  app::TQuillmapProject same;
  // A second project with the same lists is saved and the files are compared byte by byte. Values
  // not copied here must therefore be the same in a new project as in the window's.
  same.FRootFiles->Assign(Form->FProject->FRootFiles);
  same.FSearchPaths->Assign(Form->FProject->FSearchPaths);
  same.FUnitScopeNames->Assign(Form->FProject->FUnitScopeNames);
  same.SaveProjectSettings(UTF8ToString(Doc("same.qmprj")));
  EXPECT_EQ(ReadFile(saved), ReadFile(Doc("same.qmprj")));

  // Save writes to the project's file; a dialog would find nothing queued.
  Form->FProject->FRootFiles->Add(u"/second/Root.dpr");
  Form->SetModified(true);
  Form->actSaveProject->Execute();
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - Saved");
  EXPECT_NE(ReadFile(saved).find("/second/Root.dpr"), std::string::npos);
  // Unanswered lists dialogs that came up with nothing queued; none did, so Save went straight to
  // the file.
  EXPECT_TRUE(answers.Unanswered().empty());

  // Save As over a file that is there asks first; No keeps it.
  answers.AnswerFiles({UTF8ToString(Doc("same.qmprj"))}).AnswerButton(mrNo).AnswerCancel();
  Form->actSaveProjectAs->Execute();
  // The first message of the test is this overwrite question. No returns to the file dialog, which
  // is why Cancel is queued after it.
  EXPECT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(Form->FProject->FProjectFilename, UTF8ToString(saved));
}

TEST_F(TfrmMainProjectTest, TheModifiedQuestionBeforeCloseSavesKeepsOrAbandons) {
  struct TCase {
    const char* what;
    bool named;                         // the project has its file, Asked.qmprj
    // In second place mrOk means that a file is picked and mrCancel that the save dialog is
    // cancelled; without a second value no such dialog is expected.
    std::vector<TModalResult> answers;  // the question's, then the save dialog's
    bool written, closed;
    const char16_t* caption;
  } cases[] = {
      {"Yes saves to the project's file", true, {mrYes}, true, true, u"Delphi Quillmap"},
      {"Yes without a file asks for one", false, {mrYes, mrOk}, true, true, u"Delphi Quillmap"},
      {"No closes and keeps the mark", true, {mrNo}, false, true, u"Delphi Quillmap*"},
      {"Cancel stops silently", true, {mrCancel}, false, false, u"Delphi Quillmap - Asked*"},
      {"Yes, then Cancel in the save dialog, stops", false, {mrYes, mrCancel}, false, false, u"Delphi Quillmap*"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed before each round, since its existence afterwards is the proof that the project was
    // saved.
    std::filesystem::remove(Doc("Asked.qmprj"));
    StartWithProject(true);
    if (c.named) Form->FProject->FProjectFilename = UTF8ToString(Doc("Asked.qmprj"));
    Form->UpdateCaption();
    Form->pnlMain->SetVisible(true);  // as after a scan: the close hides it
    TDialogResponder answers;
    answers.AnswerButton(c.answers[0]);
    if (c.answers.size() > 1) {
      if (c.answers[1] == mrOk)
        answers.AnswerFiles({UTF8ToString(Doc("Asked"))});
      else
        answers.AnswerCancel();
    }
    // Cancel on the question raises EAbort, which ends the command without a message. Cancel in
    // the save dialog stops it too but returns normally, so the two are told apart here.
    bool aborted = false;
    try {
      Form->actCloseProject->Execute();
    } catch (const EAbort&) {
      aborted = true;
    }
    EXPECT_EQ(answers.Pending(), 0);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(Utf8(answers.Messages()[0]), "The project has been modified. Would you like to save it now?");
    EXPECT_EQ(aborted, c.answers[0] == mrCancel) << "only Cancel aborts";
    EXPECT_EQ(std::filesystem::exists(Doc("Asked.qmprj")), c.written);
    EXPECT_EQ(Form->pnlMain->Visible(), !c.closed);
    EXPECT_EQ(Form->FProject->FRootFiles->Count(), 1) << "the lists stay in any case";
    // The mark goes with a save alone. After No the project closes with its mark still set, so the
    // caption loses the name but keeps the star.
    EXPECT_EQ(Form->FProject->FModified, !c.written);
    EXPECT_EQ(Form->Caption(), c.caption);
    // Start makes a new window each time and overwrites Form, so the old one must be freed first.
    FreeForm();
  }
}

TEST_F(TfrmMainProjectTest, AnUnmodifiedProjectIsClosedOpenedAndRenewedWithoutAQuestion) {
  const String other = WriteUnitsProject("Other.qmprj");
  StartWithProject(false);
  // A scan started by opening Other would make New answer with its refusal.
  Form->FProject->FRunScanOnLoad = false;
  TDialogResponder answers;
  answers.AnswerFiles({other});
  Form->actLoadProject->Execute();
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - Other");
  Form->actCloseProject->Execute();
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap");
  // Queued before Execute, since the dialog is modal and Execute returns after it has closed.
  AnswerDialog<app::TfrmQuillmapSetting>([](app::TfrmQuillmapSetting* d) -> TButton* { return d->btnCancel; });
  Form->actNewProject->Execute();
  EXPECT_EQ(Answered, 1) << "the new project's settings are asked for";
  EXPECT_EQ(Form->FProject->FRootFiles->Count(), 0);
  EXPECT_TRUE(answers.Messages().empty());
  EXPECT_TRUE(answers.Unanswered().empty());
}

TEST_F(TfrmMainProjectTest, NewAsksThenStartsAnEmptyProjectAndNoSecondQuestion) {
  StartWithProject(true);
  TDialogResponder answers;
  // No belongs to the save question; the settings dialog comes afterwards and has its own answer.
  // Cancelling it still leaves the project empty and unmodified.
  answers.AnswerButton(mrNo);
  AnswerDialog<app::TfrmQuillmapSetting>([](app::TfrmQuillmapSetting* d) -> TButton* { return d->btnCancel; });
  Form->actNewProject->Execute();
  EXPECT_EQ(Answered, 1) << "the new project's settings are asked for";
  EXPECT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(Form->FProject->FRootFiles->Count() + Form->FProject->FSearchPaths->Count(), 0);
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap");
  // Nothing is left to save: closing the window asks nothing.
  Form->Close();
  Pump(25);
  Pump(1);
  EXPECT_TRUE(Form->FClosing);
  EXPECT_EQ(answers.Messages().size(), 1u);
}

TEST_F(TfrmMainProjectTest, AfterCloseTheCaptionNamesNoProjectAndScanScansItsRootsAgain) {
  const String file = WriteUnitsProject("MyProj.qmprj");
  // Scanning on load is left at its default, so the start goes on to scan and the test has to wait
  // for it.
  WriteSettings([&](foundation::ITarvixFlatXMLConfiguration* c) { c->WriteString(u"LastProject", file); });
  Start();
  WaitForScan();
  ASSERT_EQ(Form->treeUnits->RootNodeCount(), 1u);
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap - MyProj");
  Form->UpdateActionStates();
  EXPECT_TRUE(Form->actCloseProject->Enabled());

  Form->actCloseProject->Execute();
  EXPECT_EQ(Form->Caption(), u"Delphi Quillmap");
  EXPECT_EQ(Form->treeUnits->RootNodeCount(), 0u);
  EXPECT_FALSE(Form->pnlMain->Visible());
  Form->UpdateActionStates();
  EXPECT_FALSE(Form->actCloseProject->Enabled());
  EXPECT_FALSE(Form->actSaveProject->Enabled()) << "Save asks for a new name";

  // Closing cleared the view and the name but kept the roots, so F9 scans again instead of asking
  // for a root file.
  TestPressKey(VK_F9);
  WaitForScan();
  ASSERT_EQ(Form->treeUnits->RootNodeCount(), 1u);
  EXPECT_EQ(Cell(Form->treeUnits, Form->treeUnits->GetFirst(), 0), u"A");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(TfrmMainProjectTest, ClosingTheWindowAsksToSaveAModifiedProjectAndCancelKeepsItOpen) {
  StartWithProject(true);
  TDialogResponder answers;
  answers.AnswerCancel();
  // Cancel leaves Close as EAbort with the close timer off, so no later pass can close the window.
  // The pumps give a timer started by mistake the time to fire.
  EXPECT_THROW(Form->Close(), EAbort);
  Pump(25);
  Pump(1);
  EXPECT_TRUE(Form->Visible());
  EXPECT_FALSE(Form->tmrClose->Enabled());
  EXPECT_FALSE(Form->FClosing);

  answers.AnswerButton(mrNo);
  Form->Close();
  Pump(25);
  Pump(1);
  EXPECT_TRUE(Form->FClosing);
  EXPECT_EQ(answers.Messages().size(), 2u);
}

// ---------------------------------------------------------------------------
// Settings, Rename and Search and Replace

class TfrmMainToolsTest : public TfrmMainScanTest {
 protected:
  // U uses Foo (with its form file) and Baz, CR LF throughout.
  void WriteRenameUnits() {
    WriteFile(Doc("U.pas"), "unit U;\r\ninterface\r\nuses Foo in 'Foo.pas', Baz;\r\nimplementation\r\nend.\r\n");
    WriteFile(Doc("Foo.pas"), "unit Foo;\r\ninterface\r\nimplementation\r\nend.\r\n");
    WriteFile(Doc("Foo.dfm"), "object Form1: TForm1\r\nend\r\n");
    WriteFile(Doc("Baz.pas"), "unit Baz;\r\ninterface\r\nimplementation\r\nend.\r\n");
  }
  void ScanRenameUnits() {
    WriteRenameUnits();
    Start();
    Form->FProject->FRootFiles->Clear();
    Form->FProject->FRootFiles->Add(UTF8ToString(Doc("U.pas")));
    Form->FProject->FSearchPaths->Add(UTF8ToString(FDocuments.Path()));
    Form->actStartScan->Execute();
    WaitForScan();
  }
  std::vector<String> LogLines() {
    ui::TLazyLogTree* log = Form->treeLog;
    for (int i = 0; i < 1000 && log->QueuedCount() > 0; ++i) log->DrainLogQueue();
    std::vector<String> lines;
    for (tree::PLazyNode n = log->GetFirst(); n; n = log->GetNextSibling(n)) lines.push_back(log->GetCellText(n, 1));
    return lines;
  }
  bool PreviousNamesShown() {
    // Column 1 holds the previous unit names; it is hidden until a rename or a dummy run sets one.
    return Form->treeUnits->Header()->Columns()->Items(1)->Options().Contains(tree::coVisible);
  }
  std::string Doc(const std::string& name) const { return FDocuments.Path() + "/" + name; }
};

// Each way out of the dialog, and what the window takes from it: a
// program option acts at once but leaves the project unmodified; only a
// project value marks it.
TEST_F(TfrmMainToolsTest, SettingsCopiesAConfirmedChangeBackAndMarksTheProjectOnlyForAProjectValue) {
  using app::TfrmQuillmapSetting;
  auto toggle = [](TCheckBox* box) { box->SetChecked(!box->Checked()); };
  struct TCase {
    const char* what;
    std::function<void(TfrmQuillmapSetting*)> change;
    bool ok;
    // written means that the settings text differs from before. An added search path sets both
    // written and modified; the two check boxes set written alone.
    bool written, modified, runScanOnLoad, loadLastProject;
    Integer searchPaths;
  } cases[] = {
      {"OK without a change", [](TfrmQuillmapSetting*) {}, true, false, false, true, true, 1},
      {"Cancel after a change", [](TfrmQuillmapSetting* d) { d->memSearchPaths->Lines()->Add(u"/lib"); }, false,
       false, false, true, true, 1},
      {"a search path added", [](TfrmQuillmapSetting* d) { d->memSearchPaths->Lines()->Add(u"/lib"); }, true, true,
       true, true, true, 2},
      {"scan on load turned off", [&](TfrmQuillmapSetting* d) { toggle(d->chkRunScanOnLoad); }, true, true, false,
       false, true, 1},
      {"last project turned off", [&](TfrmQuillmapSetting* d) { toggle(d->chkLoadLastProject); }, true, true, false,
       true, false, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each window saves its settings when freed, so without this the box turned off in one case
    // would be off at the start of the next.
    std::filesystem::remove(SettingsPath());
    Start();
    UseProject();
    const String before = Form->FSettings->ToString();
    Answered = 0;
    AnswerDialog<TfrmQuillmapSetting>([&c](TfrmQuillmapSetting* d) -> TButton* {
      EXPECT_EQ(d->memRootFiles->Lines()->Count(), 1) << "the project as it is in memory";
      c.change(d);
      return c.ok ? d->btnOK : d->btnCancel;
    });
    EXPECT_TRUE(Form->actSettings->Visible());
    Form->actSettings->Execute();
    EXPECT_EQ(Answered, 1);
    EXPECT_EQ(Form->FSettings->ToString() != before, c.written);
    EXPECT_EQ(Form->FProject->FModified, c.modified);
    EXPECT_EQ(Form->Caption(), c.modified ? u"Delphi Quillmap*" : u"Delphi Quillmap");
    EXPECT_EQ(Form->FProject->FRunScanOnLoad, c.runScanOnLoad);
    EXPECT_EQ(Form->FLoadLastProject, c.loadLastProject);
    EXPECT_EQ(Form->FProject->FSearchPaths->Count(), c.searchPaths);
    EXPECT_EQ(Form->FProject->FRootFiles->Count(), 1);
    FreeForm();
  }
}

TEST_F(TfrmMainToolsTest, RenameOfTheFocusedNodeRewritesTheFilesTheTreeAndTheLog) {
  ScanRenameUnits();
  ui::TTarvixLazyTree* t = Form->treeUnits;
  tree::PLazyNode foo = t->GetFirstChild(t->GetFirst());
  ASSERT_EQ(Cell(t, foo, 0), u"Foo");
  EXPECT_FALSE(PreviousNamesShown());
  // With prompts off no question interrupts the rewrite, and Boxes can be checked to be empty at
  // the end.
  Form->FSettings->WriteBoolean(u"PromptBeforeUpdate", false);
  t->SetFocus();
  // F2 renames the unit of the focused node, so the tree gets the focus and Foo is selected in it
  // before the actions are updated.
  t->SelectNodeEx(foo, false, false);
  Form->UpdateActionStates();
  EXPECT_TRUE(Form->actRename->Visible());
  ASSERT_TRUE(Form->actRename->Enabled());
  AnswerDialog<app::TfrmRenameUnit>([](app::TfrmRenameUnit* d) -> TButton* {
    EXPECT_EQ(d->Caption(), u"Rename \"Foo\"");
    d->edtNewName->SetText(u"FooBar");
    return d->btnOK;
  });
  TestPressKey(VK_F2);
  Application()->ProcessMessages();
  EXPECT_EQ(Answered, 1);

  EXPECT_EQ(ReadFile(Doc("U.pas")), "unit U;\r\ninterface\r\nuses FooBar in 'FooBar.pas', Baz;\r\nimplementation\r\nend.\r\n");
  EXPECT_EQ(ReadFile(Doc("FooBar.pas")), "unit FooBar;\r\ninterface\r\nimplementation\r\nend.\r\n");
  EXPECT_TRUE(std::filesystem::exists(Doc("FooBar.dfm")));
  EXPECT_FALSE(std::filesystem::exists(Doc("Foo.pas")));
  // The node from before the rename is used again: the tree was updated in place and not built
  // anew by a scan. Column 0 has the new name, column 1 the old.
  EXPECT_EQ(Cell(t, foo, 0), u"FooBar");
  EXPECT_EQ(Cell(t, foo, 1), u"Foo");
  EXPECT_TRUE(PreviousNamesShown());
  const std::vector<String> lines = LogLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), String(u"Finished - Updated 1 uses clauses")), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), String(u"Parsing files")), lines.end())
      << "the scan's lines were cleared";
  // The panes follow the renamed files.
  EXPECT_EQ(Form->tabSelectedFile->Caption(), u"FooBar.pas");
  // The selection covers the longer name in the rewritten parent, so the text and the selected
  // range were both brought up to date.
  EXPECT_EQ(Form->memParentFile->SelText(), u"FooBar");
  EXPECT_TRUE(Boxes.empty());

  // A new project forgets the previous names.
  Form->ClearAll();
  EXPECT_FALSE(PreviousNamesShown());
}

TEST_F(TfrmMainToolsTest, SearchAndReplaceTakesTheFocusedListRowsUnitAndRunsAsADummyRun) {
  ScanRenameUnits();
  // The list page is opened and its tree focused so that the dialog takes its unit from the list,
  // not from the dependency tree.
  Form->pcView->SetActivePage(Form->tabList);
  ui::TTarvixLazyTree* list = Form->treeUnitsList;
  tree::PLazyNode baz = nullptr;
  for (tree::PLazyNode n = list->GetFirst(); n; n = list->GetNextSibling(n))
    if (Cell(list, n, 0) == u"Baz") baz = n;
  ASSERT_NE(baz, nullptr);
  list->SetFocus();
  list->SelectNodeEx(baz, false, false);
  Form->UpdateActionStates();
  EXPECT_TRUE(Form->actSearchAndReplace->Visible());
  EXPECT_TRUE(Form->actRename->Enabled()) << "a list row in the search path";
  String search;
  AnswerDialog<app::TfrmSearchAndReplace>([&search](app::TfrmSearchAndReplace* d) -> TButton* {
    search = d->edtSearch->Text();
    // The pattern matches whole names, and $1 is what the group caught: Foo would become QFoo and
    // Baz QBaz, while U does not match.
    d->edtSearch->SetText(u"^(Foo|Baz)$");
    d->edtReplace->SetText(u"Q$1");
    d->chkPromptBeforeUpdate->SetChecked(false);
    d->chkDummyRun->SetChecked(true);
    return d->btnOK;
  });
  const std::string before = ReadFile(Doc("U.pas"));
  TestPressKey('R', TestCtrl);
  Application()->ProcessMessages();
  EXPECT_EQ(Answered, 1);
  EXPECT_EQ(search, u"Baz");
  EXPECT_EQ(ReadFile(Doc("U.pas")), before);
  EXPECT_TRUE(std::filesystem::exists(Doc("Foo.pas")));
  const std::vector<String> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), u"THIS IS A DUMMY RUN. NO FILES WILL BE UPDATED!");
  EXPECT_EQ(lines.back(), u"THIS WAS A DUMMY RUN. NO FILES WERE UPDATED!");
  // Previous names are set by a dummy run too, so the column appears although no file has changed.
  EXPECT_TRUE(PreviousNamesShown());
  EXPECT_TRUE(Form->FSettings->ReadBoolean(u"DummyRun", false)) << "the options are kept";
}
