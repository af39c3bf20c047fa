// The settings dialog on the test display: what counts as a change, what is
// written back, and how root files and search paths are added, with the
// file and folder dialogs answered by the responder.

#include "app/frmQuillmapSettingU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "RegistryScope.h"
#include "TempFolder.h"
#include "app/AppStrings.h"
#include "foundation/config/ConfigurationXML.h"
#include "foundation/config/Interfaces.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Dialogs.h"
#include "tests/app/DialogFixture.h"

namespace app_test {
namespace {

using app::TfrmQuillmapSetting;
using foundation::ITarvixFlatXMLConfiguration;

// Wraps the given property groups in an MSBuild root element, so that a case states just the
// groups it needs. The text goes in as it is, so it must already be well-formed XML.
std::string Project(const std::string& groups) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">" + groups + "</Project>";
}

// Gives a case two new configurations and a temporary folder. Cases about what OK answers or
// writes go through Run, which hands both configurations to the dialog. The others work the
// controls of a shown dialog directly and leave the configurations alone.
class TSettingsDialogTest : public TAppDialogTest {
 protected:
  void SetUp() override {
    TAppDialogTest::SetUp();
    NewConfigurations();
  }
  // Replaces both configurations with new ones. SetUp calls it for the first pair, and the table
  // of changes calls it again for each row, so that a value stored by one row cannot be the
  // starting point of the next.
  void NewConfigurations() {
    Settings = Ref<ITarvixFlatXMLConfiguration>(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>());
    ProjectSettings = Ref<ITarvixFlatXMLConfiguration>(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>());
  }
  // Runs the dialog; `change` works it once it shows, then OK is clicked
  // as a person would, from inside the modal loop.
  bool Run(TfrmQuillmapSetting* d, std::function<void()> change) {
    // The handler keeps its own copy of `change`, because it runs later, from inside Execute.
    // PostMessage just queues the two mouse messages, so the click is handled after this handler
    // has returned and the loop reads the queue. By then the change is complete.
    d->OnShow = [d, change](TObject*) {
      change();
      PostMessage(d->btnOK->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      PostMessage(d->btnOK->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    // Blocks until the dialog closes and passes on its answer. Call it with a root file in
    // ProjectSettings when `change` alters a setting: OK without one keeps the dialog open, and
    // this call would not come back.
    return d->Execute(Settings.Get(), ProjectSettings.Get());
  }
  // Copies the memo's lines, so that a case can compare them in one expectation and sort them
  // without touching the memo.
  static std::vector<String> Lines(TMemo* memo) {
    std::vector<String> out;
    for (Integer i = 0; i < memo->Lines()->Count(); ++i) out.push_back(memo->Lines()->Strings(i));
    return out;
  }
  // These references keep the configurations alive while Execute works with the bare pointers, and
  // let a case read them after the dialog has closed.
  Ref<ITarvixFlatXMLConfiguration> Settings, ProjectSettings;
  TTempFolder Dir;
};

TEST_F(TSettingsDialogTest, TheDialogOpensOnItsFirstPageWithTheDefaults) {
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  EXPECT_EQ(d->Caption(), u"Settings");
  EXPECT_EQ(d->pcSettings->ActivePageIndex(), 0);
  EXPECT_EQ(d->pcSettings->PageCount(), 5);
  EXPECT_TRUE(d->chkIncludeProjectSearchPaths->Checked());
  EXPECT_FALSE(d->chkRecursive->Checked());
  EXPECT_TRUE(d->chkLinkUnits->Checked());
  EXPECT_TRUE(d->chkRunScanOnLoad->Checked());
  EXPECT_TRUE(d->chkLoadLastProject->Checked());
  EXPECT_EQ(d->lblStatus->EllipsisPosition(), epPathEllipsis);
  // The defaults are checked by now; this line just gives the picture some content, and the pump
  // lets pending painting finish before it is taken.
  d->memRootFiles->Lines()->Add(u"/src/Program.dpr");
  TestPumpUntilIdle();
  SavePicture(d, "settings.png");
}

// Each change the dialog can be confirmed with: whether it counts, and
// whether it is a project value (which alone marks the project modified).
TEST_F(TSettingsDialogTest, OkAnswersTrueOnlyForAChangeAndTellsWhetherTheProjectChanged) {
  struct Case {
    const char* what;
    std::function<void(TfrmQuillmapSetting*)> change;
    // `changed` is the expected answer of Run, and `project` whether ProjectModified goes with it.
    // A row with `project` set has `changed` set too.
    bool changed, project;
  };
  // The check box rows invert the present state instead of setting a fixed one, so a row stays a
  // real change whatever the default of its box is.
  const Case cases[] = {
      {"nothing", [](TfrmQuillmapSetting*) {}, false, false},
      {"recursive ticked", [](TfrmQuillmapSetting* d) { d->chkRecursive->SetChecked(!d->chkRecursive->Checked()); }, false, false},
      {"project paths unticked", [](TfrmQuillmapSetting* d) { d->chkIncludeProjectSearchPaths->SetChecked(!d->chkIncludeProjectSearchPaths->Checked()); }, false,
       false},
      {"scan on load off", [](TfrmQuillmapSetting* d) { d->chkRunScanOnLoad->SetChecked(!d->chkRunScanOnLoad->Checked()); }, true, false},
      {"last project off", [](TfrmQuillmapSetting* d) { d->chkLoadLastProject->SetChecked(!d->chkLoadLastProject->Checked()); }, true, false},
      {"link units off", [](TfrmQuillmapSetting* d) { d->chkLinkUnits->SetChecked(!d->chkLinkUnits->Checked()); }, true, true},
      {"search path", [](TfrmQuillmapSetting* d) { d->memSearchPaths->Lines()->Add(u"/lib"); }, true, true},
      {"scope name", [](TfrmQuillmapSetting* d) { d->memUnitScopeNames->Lines()->Add(u"Vcl"); }, true, true},
  };
  for (const Case& c : cases) {
    NewConfigurations();
    // A root file is stored first, because OK would otherwise stop at the message that asks for
    // one, and the modal loop would go on running.
    TStringList roots;
    roots.Add(u"/src/P.dpr");
    ProjectSettings->WriteStringList(app::SKeyRootFiles, &roots);
    // Taken after the root file is stored, so a later difference can come from the dialog alone.
    const String before = Settings->ToString(), projectBefore = ProjectSettings->ToString();
    auto* d = NewDialog<TfrmQuillmapSetting>();
    // `c` is captured by reference, which holds because the handler runs inside Run, while the row
    // is still there.
    const bool result = Run(d, [d, &c] { c.change(d); });
    EXPECT_EQ(result, c.changed) << c.what;
    // ProjectModified is asked just after a confirmed change; for the other rows the expression is
    // false without it.
    EXPECT_EQ(result && d->ProjectModified(), c.project) << c.what;
    if (!c.changed) {
      EXPECT_EQ(Settings->ToString(), before) << c.what << ": nothing is written";
      EXPECT_EQ(ProjectSettings->ToString(), projectBefore) << c.what;
    }
  }
}

TEST_F(TSettingsDialogTest, TurningTheScanOnLoadOffWritesOnlyThatOption) {
  TStringList roots;
  roots.Add(u"/src/P.dpr");
  ProjectSettings->WriteStringList(app::SKeyRootFiles, &roots);
  auto* d = NewDialog<TfrmQuillmapSetting>();
  ASSERT_TRUE(Run(d, [d] { d->chkRunScanOnLoad->SetChecked(!d->chkRunScanOnLoad->Checked()); }));
  // Each default is the opposite of the expected answer, so neither check can pass on a missing
  // value: without a stored entry RunScanOnLoad would read as true and LoadLastProject as false.
  EXPECT_FALSE(Settings->ReadBoolean(u"RunScanOnLoad", true));
  EXPECT_TRUE(Settings->ReadBoolean(u"LoadLastProject", false));
  TStringList back;
  ProjectSettings->ReadStringList(app::SKeyRootFiles, &back);
  EXPECT_EQ(back.Text(), roots.Text());
}

TEST_F(TSettingsDialogTest, OkWithoutRootFilesSaysSoAndStaysOpen) {
  // Must exist before OK is clicked, since the message box opens inside Click and needs its answer
  // there.
  TDialogResponder responder;
  responder.AnswerButton(mrOk);
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  // Leaves a change waiting to be saved, so the refusal is seen with something at stake.
  d->chkLinkUnits->SetChecked(!d->chkLinkUnits->Checked());
  d->btnOK->Click();
  // mrNone is what keeps a modal dialog running; any other result would close it.
  EXPECT_EQ(d->ModalResult(), mrNone);
  d->btnCancel->Click();
  EXPECT_EQ(d->ModalResult(), mrCancel);
  // Counted after Cancel as well, so the single message also shows that Cancel brought up none of
  // its own.
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0], u"Please enter at least one root file.");
}

TEST_F(TSettingsDialogTest, AddingAListedRootFileAddsNothingButStillReadsItsProjectPaths) {
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  const String dpr = Dir.Write("P.dpr", "program P;\r\nbegin\r\nend.\r\n");
  std::filesystem::create_directories(Dir.File("lib"));
  // The project file has the base name and folder of P.dpr, which is how the root file leads to
  // it. Its search path is relative and resolves against that folder: "lib" becomes the temporary
  // folder plus "/lib".
  Dir.Write("P.dproj", Project("<PropertyGroup><DCC_UnitSearchPath>lib</DCC_UnitSearchPath></PropertyGroup>"));
  d->memRootFiles->Lines()->Add(dpr);
  // The answer tells whether a line was added to the root files. It is false here although the
  // search paths do gain a line.
  EXPECT_FALSE(d->AddRootFile(dpr));
  EXPECT_EQ(Lines(d->memRootFiles), std::vector<String>{dpr});
  EXPECT_EQ(Lines(d->memSearchPaths), std::vector<String>{Dir.Dir() + u"/lib"});
  EXPECT_FALSE(d->AddRootFile(Dir.Dir() + u"/Missing.dpr")) << "a missing file is not added";
}

TEST_F(TSettingsDialogTest, AddRootFilesTakesEveryChosenFile) {
  const String a = Dir.Write("A.dpr", "program A;"), b = Dir.Write("B.pas", "unit B;");
  TDialogResponder responder;
  // Both files come from one answer of the file dialog, as with a multiple selection.
  responder.AnswerFiles({a, b});
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  d->btnAddFile->Click();
  EXPECT_EQ(Lines(d->memRootFiles), (std::vector<String>{a, b}));
  // The addition must leave the dialog idle again; a busy dialog keeps OK disabled.
  EXPECT_FALSE(d->Busy());
  EXPECT_TRUE(d->btnOK->Enabled());
}

TEST_F(TSettingsDialogTest, ScanForProjectsAddsEveryProgramAndPackageBelowTheFolder) {
  // The upper-case extension shows that the match ignores case. Unit1.pas lies beside One.dpr and
  // must not turn up among the roots.
  const String p = Dir.Write("apps/one/One.dpr", "program One;"), k = Dir.Write("pkgs/Two.DPK", "package Two;");
  Dir.Write("apps/one/Unit1.pas", "unit Unit1;");
  TDialogResponder responder;
  responder.AnswerFolder(Dir.Dir());
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  d->btnScanForProjects->Click();
  std::vector<String> roots = Lines(d->memRootFiles);
  // The order in which a folder is listed is not fixed, so the lines are sorted; "apps" then comes
  // before "pkgs".
  std::sort(roots.begin(), roots.end());
  EXPECT_EQ(roots, (std::vector<String>{p, k}));
  EXPECT_EQ(d->FProjectScanBrowseDir, Dir.Dir());
  EXPECT_EQ(d->lblStatus->Caption(), u"");
}

// A link back up the tree would make a recursive add run forever; a link
// to a folder elsewhere would add a path the user did not browse to.
TEST_F(TSettingsDialogTest, ARecursiveAddTakesEveryFolderBelowButNoFolderLink) {
  for (const char* folder : {"a/b/c", "a/d", "elsewhere"}) std::filesystem::create_directories(Dir.File(folder));
  // Following this link would go from a to a/b/loop, which is a again, and on to a/b/loop/b/loop
  // without end.
  std::filesystem::create_directory_symlink(Dir.File("a"), Dir.File("a/b/loop"));
  std::filesystem::create_directory_symlink(Dir.File("elsewhere"), Dir.File("a/away"));
  TDialogResponder responder;
  responder.AnswerFolder(Dir.Dir() + u"/a");
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  d->chkRecursive->SetChecked(true);
  d->memSearchPaths->Lines()->Add(Dir.Dir() + u"/a/b");  // listed already: not again, but entered
  d->miWindowsPaths->Click();
  std::vector<String> paths = Lines(d->memSearchPaths);
  std::sort(paths.begin(), paths.end());
  const String a = Dir.Dir() + u"/a";
  // The browsed folder itself counts too. a/b appears once, from the line entered by hand, and
  // a/b/c shows that the listed folder was still searched. Neither a/b/loop nor a/away is there.
  EXPECT_EQ(paths, (std::vector<String>{a, a + u"/b", a + u"/b/c", a + u"/d"}));
  EXPECT_EQ(d->FSearchPathBrowseDir, a);
}

TEST_F(TSettingsDialogTest, CancelWhileBusyOnlyStopsTheRunningAddition) {
  auto* d = NewShownDialog<TfrmQuillmapSetting>();
  // Puts the dialog into its busy state by hand, so the case needs no long addition to interrupt.
  d->SetIdle(false);
  EXPECT_FALSE(d->btnOK->Enabled());
  EXPECT_FALSE(d->memRootFiles->Enabled()) << "everything inside the pages is off";
  // While busy, Cancel raises a flag and leaves ModalResult alone, so the dialog stays open.
  d->btnCancel->Click();
  EXPECT_TRUE(d->Cancelled());
  EXPECT_EQ(d->ModalResult(), mrNone);
  // Going idle clears the flag as well; if it stayed set, the next addition would start out
  // cancelled.
  d->SetIdle(true);
  EXPECT_FALSE(d->Cancelled());
  EXPECT_TRUE(d->memRootFiles->Enabled());
}

// The IDE items of "Add Search Paths" follow the registry: an IDE shows
// when its key names a root folder.
TEST_F(TSettingsDialogTest, TheIdeItemsShowOnlyForTheInstalledIdes) {
  // Comes before the first dialog, because a dialog reads the registry while it is created.
  TRegistryScope registry;
  // Collects the captions of the visible items; an item for an IDE that is not installed may be in
  // the menu but hidden.
  auto shown = [](TfrmQuillmapSetting* d) {
    std::vector<String> captions;
    for (Integer i = 0; i < d->popDelphiPaths->Items()->Count(); ++i) {
      TMenuItem* item = d->popDelphiPaths->Items()->Items(i);
      if (item->Visible()) captions.push_back(item->Caption());
    }
    return captions;
  };
  auto* d = NewDialog<TfrmQuillmapSetting>();
  EXPECT_EQ(shown(d), (std::vector<String>{u"Browse for Path...", u"-"}));

  registry.Write(u"\\Software\\Embarcadero\\BDS\\9.0", {{u"RootDir", u"/opt/xe2/"}});
  registry.Write(u"\\Software\\Embarcadero\\BDS\\10.0", {{u"Other", u"x"}});  // no root folder
  // An existing dialog keeps the menu from its creation until it is told to look again. Key 9.0
  // then shows as Delphi XE2, while key 10.0 exists but has no RootDir and adds nothing.
  d->UpdateDelphiMenu();
  EXPECT_EQ(shown(d), (std::vector<String>{u"Browse for Path...", u"-", u"Delphi XE2"}));
  EXPECT_EQ(shown(NewDialog<TfrmQuillmapSetting>()), shown(d)) << "a new dialog asks at its creation";
}

}  // namespace
}  // namespace app_test
