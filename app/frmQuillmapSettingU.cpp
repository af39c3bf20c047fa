/*
 * Builds the modal settings dialog in code and moves values between its controls and two
 * configurations, one for the application and one for the project. Execute loads the controls,
 * clears the change flags, shows the dialog and writes back only if it was closed with OK after a
 * change. Adding files or scanning folders runs between SetIdle(false) and SetIdle(true), which
 * lock the pages and leave Cancel usable. The loops poll FCancelled on the reader, the flag Cancel
 * sets while the form is busy. Project files are handed to the reader, which was given the form at
 * construction and so can reach back to it.
 */
#include "app/frmQuillmapSettingU.h"

#include "app/AppStrings.h"
#include "app/DelphiPaths.h"
#include "app/internal/DialogParts.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "foundation/config/Interfaces.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"

namespace app {

QM_CLASS_INFO(TfrmQuillmapSetting, "frmQuillmapSettingU") {}

namespace {

// These four keys belong to the application's settings; the SKey names used further down belong to
// the project. A renamed key no longer finds its stored value, and the control falls back to its
// default.
constexpr const Char* kKeyLoadLastProject = u"LoadLastProject";
constexpr const Char* kKeyRunScanOnLoad = u"RunScanOnLoad";
constexpr const Char* kKeySearchPathBrowseDir = u"SearchPathBrowseDir";
constexpr const Char* kKeyProjectScanBrowseDir = u"ProjectScanBrowseDir";
constexpr const Char* kNeedRootFile = u"Please enter at least one root file.";
constexpr const Char* kSelectPath = u"Select a Path";
constexpr const Char* kFindingFiles = u"Finding files and directories...";
constexpr const Char* kRootFileFilter =
    u"Delphi Files (*.pas;*.dpr;*.dpk;*.groupproj)|*.pas;*.dpr;*.dpk;*.groupproj|All Files (*.*)|*.*";

// ASCII letters without case: the extensions are ours, not the user's text.
bool HasExt(const String& FileName, const Char* Ext) {
  // Only the file's extension is lowered, so Ext must be passed in lower case and with its dot:
  // "Main.DPR" matches ".dpr", but asking for ".DPR" would match nothing.
  const String ext = ExtractFileExt(FileName);
  const String want = Ext;
  if (ext.size() != want.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    Char a = ext[i], b = want[i];
    // Lower-case letters lie 32 above their capitals in ASCII: 'D' is 68 and becomes 100, which is
    // 'd'.
    if (a >= u'A' && a <= u'Z') a = static_cast<Char>(a + 32);
    if (a != b) return false;
  }
  return true;
}

// Compares whole lines without regard to case, as suits Windows paths. The spelling still counts:
// the same folder with and without a closing backslash makes two different lines.
bool ListHolds(TStrings* Lines, const String& Text) {
  for (Integer i = 0; i < Lines->Count(); ++i)
    if (SameText(Lines->Strings(i), Text)) return true;
  return false;
}

// The page is owned by the page control's owner, which is the form, and not by the page control.
// AddTo depends on this when it looks up the owner of a page.
TTabSheet* AddPage(TPageControl* Pages, const String& Caption) {
  auto* page = NewObject<TTabSheet>(Pages->Owner());
  page->SetPageControl(Pages);
  page->SetCaption(Caption);
  return page;
}

// Creates a control of type T on Parent. If Parent is not a form itself, its owner is taken, and
// one step up is enough because the pages are owned by the form.
template <class T>
T* AddTo(TWinControl* Parent, Integer Left, Integer Top, Integer Width, Integer Height) {
  // The form owns everything, whatever it is placed on.
  TComponent* owner = dynamic_cast<TForm*>(Parent) != nullptr ? Parent : Parent->Owner();
  auto* control = NewObject<T>(owner);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

TButton* AddButton(TWinControl* Parent, const String& Caption, Integer Left, Integer Top, Integer Width) {
  auto* button = AddTo<TButton>(Parent, Left, Top, Width, 26);
  button->SetCaption(Caption);
  return button;
}

TCheckBox* AddBox(TWinControl* Parent, const String& Caption, bool Checked, Integer Left, Integer Top) {
  auto* box = AddTo<TCheckBox>(Parent, Left, Top, 420, 20);
  box->SetCaption(Caption);
  box->SetChecked(Checked);
  return box;
}

// The height follows from Top, so that the memo's lower edge is always at 250: a Top of 66 gives a
// height of 184, a Top of 8 gives 242.
TMemo* AddList(TWinControl* Parent, Integer Top) {
  auto* memo = AddTo<TMemo>(Parent, 8, Top, 440, 250 - Top);
  memo->SetScrollBars(ssBoth);
  return memo;
}

}  // namespace

// The reader receives the form twice, by reference, for the two roles the form plays towards it.
// It lives in a member of the form, so it does not outlast what it refers to.
TfrmQuillmapSetting::TfrmQuillmapSetting(TComponent* owner)
    : TForm(owner), FReader(std::make_unique<TMSBuildReader>(*this, *this)) {
  SetCaption(u"Settings");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(480);
  SetClientHeight(340);

  pcSettings = AddTo<TPageControl>(this, 8, 8, 464, 284);
  TTabSheet* roots = AddPage(pcSettings, u"Root Files");
  btnAddFile = AddButton(roots, u"Add Root Files", 8, 8, 120);
  btnScanForProjects = AddButton(roots, u"Scan for Projects", 136, 8, 120);
  chkIncludeProjectSearchPaths = AddBox(roots, u"Automatically add Project Search Paths", true, 8, 40);
  memRootFiles = AddList(roots, 66);

  TTabSheet* paths = AddPage(pcSettings, u"Search Paths");
  btnAddPath = AddButton(paths, u"Add Search Paths", 8, 8, 120);
  chkRecursive = AddBox(paths, u"Recursive", false, 136, 12);
  memSearchPaths = AddList(paths, 40);
  popDelphiPaths = NewObject<TPopupMenu>(this);
  miWindowsPaths = NewObject<TMenuItem>(this);
  miWindowsPaths->SetCaption(u"Browse for Path...");
  miWindowsPaths->OnClick = [this](TObject* Sender) { miWindowsPathsClick(Sender); };
  popDelphiPaths->Items()->Add(miWindowsPaths);
  // A caption of "-" makes a menu item a separator line.
  auto* separator = NewObject<TMenuItem>(this);
  separator->SetCaption(u"-");
  popDelphiPaths->Items()->Add(separator);
  // The version's tag travels with its menu item. It later tells UpdateDelphiMenu which IDE to
  // look for and the shared click handler which library paths to add.
  for (const TDelphiVersion& version : kDelphiVersions) {
    auto* item = NewObject<TMenuItem>(this);
    item->SetCaption(version.Caption);
    item->SetTag(version.Tag);
    item->OnClick = [this](TObject* Sender) { miDelphiXE3Click(Sender); };
    popDelphiPaths->Items()->Add(item);
  }

  TTabSheet* scopes = AddPage(pcSettings, u"Unit Scope Names");
  memUnitScopeNames = AddList(scopes, 8);

  TTabSheet* scan = AddPage(pcSettings, u"Scan");
  chkLinkUnits = AddBox(scan, u"Link Units that are found multiple times", true, 8, 12);
  chkRunScanOnLoad = AddBox(scan, u"Start the scan when a project is loaded", true, 8, 36);

  TTabSheet* environment = AddPage(pcSettings, u"Environment");
  chkLoadLastProject = AddBox(environment, u"Open last Project on Startup", true, 8, 12);

  lblStatus = app_detail::AddLabel(this, u"", 8, 300);
  lblStatus->SetAutoSize(false);
  lblStatus->SetWidth(290);
  lblStatus->SetEllipsisPosition(epPathEllipsis);
  app_detail::AddOkCancel(this, 340, btnOK, btnCancel);
  // Both decide in their handlers: OK needs a root file, Cancel while busy
  // only stops the running addition.
  btnOK->SetEnabled(true);
  btnOK->SetModalResult(mrNone);
  btnCancel->SetModalResult(mrNone);

  btnOK->OnClick = [this](TObject* Sender) { btnOKClick(Sender); };
  btnCancel->OnClick = [this](TObject* Sender) { btnCancelClick(Sender); };
  btnAddFile->OnClick = [this](TObject* Sender) { btnAddFileClick(Sender); };
  btnAddPath->OnClick = [this](TObject* Sender) { btnAddPathClick(Sender); };
  btnScanForProjects->OnClick = [this](TObject* Sender) { btnScanForProjectsClick(Sender); };
  for (TMemo* memo : {memRootFiles, memSearchPaths, memUnitScopeNames})
    memo->OnChange = [this](TObject* Sender) { OnSettingChange(Sender); };
  // The Recursive box and the one for project search paths are left out on purpose here: they
  // steer how entries are added and are not stored, so clicking them is no change to the settings.
  for (TCheckBox* box : {chkLinkUnits, chkRunScanOnLoad, chkLoadLastProject})
    box->OnClick = [this](TObject* Sender) { OnSettingChange(Sender); };
  // Called by hand at the very end, because it needs the finished page control and the filled
  // menu.
  FormCreate(this);
}

TfrmQuillmapSetting::~TfrmQuillmapSetting() = default;

void TfrmQuillmapSetting::FormCreate(TObject* /*Sender*/) {
  pcSettings->SetActivePageIndex(0);
  UpdateDelphiMenu();
}

void TfrmQuillmapSetting::UpdateDelphiMenu() {
  // Only the IDEs whose keys the registry holds are offered.
  for (Integer i = 0; i < popDelphiPaths->Items()->Count(); ++i) {
    TMenuItem* item = popDelphiPaths->Items()->Items(i);
    // The browse item and the separator have the default tag of 0, so they are passed over and
    // stay visible.
    if (item->Tag() > 0) item->SetVisible(IsDelphiInstalled(static_cast<Integer>(item->Tag())));
  }
}

// Both configurations must be given, as loading uses them unchecked. They are borrowed for the
// length of the call and forgotten before it returns. The result is true only if something was
// changed and saved.
bool TfrmQuillmapSetting::Execute(foundation::ITarvixFlatXMLConfiguration* Settings,
                                  foundation::ITarvixFlatXMLConfiguration* ProjectSettings) {
  FSettings = Settings;
  FProjectSettings = ProjectSettings;
  LoadFromSettings();
  // Filling the controls fired their change events.
  FModified = false;
  FProjectModified = false;
  // ShowModal has to stand first: FModified is then read after the user's edits. Closing with OK
  // but without a change returns false and writes nothing.
  const bool changed = ShowModal() == mrOk && FModified;
  if (changed) SaveToSettings();
  FSettings = FProjectSettings = nullptr;
  return changed;
}

// The present state of a control or field serves as the default, so a missing key leaves it as the
// constructor set it, or as it was when the dialog is shown again.
void TfrmQuillmapSetting::LoadFromSettings() {
  chkLoadLastProject->SetChecked(FSettings->ReadBoolean(kKeyLoadLastProject, chkLoadLastProject->Checked()));
  chkRunScanOnLoad->SetChecked(FSettings->ReadBoolean(kKeyRunScanOnLoad, chkRunScanOnLoad->Checked()));
  FSearchPathBrowseDir = FSettings->ReadString(kKeySearchPathBrowseDir, FSearchPathBrowseDir);
  FProjectScanBrowseDir = FSettings->ReadString(kKeyProjectScanBrowseDir, FProjectScanBrowseDir);
  chkLinkUnits->SetChecked(FProjectSettings->ReadBoolean(SKeyLinkUnits, chkLinkUnits->Checked()));
  FProjectSettings->ReadStringList(SKeyRootFiles, memRootFiles->Lines());
  FProjectSettings->ReadStringList(SKeySearchPaths, memSearchPaths->Lines());
  FProjectSettings->ReadStringList(SKeyUnitScopeNames, memUnitScopeNames->Lines());
}

// The counterpart of LoadFromSettings. A setting added to one needs the same key and the same
// configuration in the other.
void TfrmQuillmapSetting::SaveToSettings() {
  FSettings->WriteBoolean(kKeyLoadLastProject, chkLoadLastProject->Checked());
  FSettings->WriteBoolean(kKeyRunScanOnLoad, chkRunScanOnLoad->Checked());
  FSettings->WriteString(kKeySearchPathBrowseDir, FSearchPathBrowseDir);
  FSettings->WriteString(kKeyProjectScanBrowseDir, FProjectScanBrowseDir);
  FProjectSettings->WriteBoolean(SKeyLinkUnits, chkLinkUnits->Checked());
  FProjectSettings->WriteStringList(SKeyRootFiles, memRootFiles->Lines());
  FProjectSettings->WriteStringList(SKeySearchPaths, memSearchPaths->Lines());
  FProjectSettings->WriteStringList(SKeyUnitScopeNames, memUnitScopeNames->Lines());
}

// Any wired control marks the settings as changed. The two boxes kept in the application's
// settings do not mark the project, so toggling only those leaves FProjectModified false.
void TfrmQuillmapSetting::OnSettingChange(TObject* Sender) {
  FModified = true;
  if (Sender != chkRunScanOnLoad && Sender != chkLoadLastProject) FProjectModified = true;
}

// Switches the form between busy and idle. The reader's flags are cleared both ways: a Cancel from
// one run must not stop the next, nor the recursive search for paths, which reads FCancelled
// without calling this method. Cancel lies outside the page control and so stays enabled.
void TfrmQuillmapSetting::SetIdle(bool Idle) {
  FReader->FCancelled = false;
  FReader->FIgnoreAllErrors = false;
  SetControlsEnabled(pcSettings, Idle);
  btnOK->SetEnabled(Idle);
  FBusy = !Idle;
  lblStatus->SetCaption(u"");
}

// Goes down through all windowed children, because disabling the parent alone would block them but
// still draw them as usable. Controls without a window, such as labels, are skipped.
void TfrmQuillmapSetting::SetControlsEnabled(TControl* Control, bool Enabled) {
  Control->SetEnabled(Enabled);
  auto* parent = dynamic_cast<TWinControl*>(Control);
  if (parent == nullptr) return;
  for (Integer i = 0; i < parent->ControlCount(); ++i)
    if (auto* child = dynamic_cast<TWinControl*>(parent->Controls(i))) SetControlsEnabled(child, Enabled);
}

void TfrmQuillmapSetting::btnOKClick(TObject* /*Sender*/) {
  // Trimming makes a memo of blanks and empty lines count as empty. The early return leaves the
  // modal result unset, so the dialog stays open.
  if (Trim(memRootFiles->Text()).empty()) {
    MessageDlg(kNeedRootFile, mtWarning, TMsgDlgButtons{mbOK}, 0);
    return;
  }
  SetModalResult(mrOk);
}

// During a run the click only raises the flag, and the loop ends at its next check. The dialog
// closes on a further click, once the form is idle again.
void TfrmQuillmapSetting::btnCancelClick(TObject* /*Sender*/) {
  if (FBusy) {
    FReader->FCancelled = true;
    return;
  }
  SetModalResult(mrCancel);
}

void TfrmQuillmapSetting::btnAddFileClick(TObject* /*Sender*/) {
  auto* dialog = NewObject<TOpenDialog>(this);
  TScopeExit release([dialog] { FreeObject(dialog); });
  dialog->SetTitle(u"Select Root File");
  dialog->SetFilter(kRootFileFilter);
  dialog->SetDefaultExt(u".pas");
  TOpenOptions options = dialog->Options();
  options.Include(ofAllowMultiSelect);
  dialog->SetOptions(options);
  if (!dialog->Execute()) return;
  SetIdle(false);
  // The scope guards run in reverse order: the memo's update ends, the form becomes idle, and last
  // the file dialog is freed. This also holds if adding a file throws.
  TScopeExit idle([this] { SetIdle(true); });
  memRootFiles->Lines()->BeginUpdate();
  TScopeExit update([this] { memRootFiles->Lines()->EndUpdate(); });
  // The flag is read again before each file, so stopping keeps the files added so far.
  for (Integer i = 0; i < dialog->Files()->Count() && !FReader->FCancelled; ++i)
    AddRootFile(dialog->Files()->Strings(i));
}

// Adds one root file, with its project's search paths if the box is checked. The result tells
// whether the list gained this file; for a group project it is the reader's answer, and the group
// file itself is not listed here.
bool TfrmQuillmapSetting::AddRootFile(const String& FileName) {
  if (HasExt(FileName, u".groupproj")) return FReader->AddGroupProject(FileName);
  const bool added = FileExists(FileName) && !ListHolds(memRootFiles->Lines(), FileName);
  if (added) memRootFiles->Lines()->Add(ExpandFileName(FileName));
  // Read even for a file already listed: its project may have gained paths.
  if (chkIncludeProjectSearchPaths->Checked()) {
    if (HasExt(FileName, u".dpr")) FReader->AddDprProjectSearchPaths(FileName);
    else if (HasExt(FileName, u".dproj")) FReader->AddProjectSearchPaths(FileName);
  }
  return added;
}

void TfrmQuillmapSetting::btnScanForProjectsClick(TObject* /*Sender*/) {
  String folder = FProjectScanBrowseDir;
  if (!SelectDirectory(kSelectPath, u"", folder, TSelectDirExtOpts{sdNewUI, sdNewFolder})) return;
  FProjectScanBrowseDir = folder;
  SetIdle(false);
  TScopeExit idle([this] { SetIdle(true); });
  // The search for entries below blocks the form, so the message is set and the queue handled
  // first; otherwise the label would not be repainted until the search was over.
  lblStatus->SetCaption(kFindingFiles);
  Application()->ProcessMessages();
  // FindFiles hands over a list that the caller must free, which the unique_ptr does on any way
  // out.
  std::unique_ptr<foundation::TFileInfoList> entries(foundation::FindFiles(folder, u"*.*", true, true, true));
  for (Integer i = 0; i < entries->Count() && !FReader->FCancelled; ++i) {
    const foundation::TFileInfo* entry = entries->Items(i);
    if (!entry->IsDir()) {
      // Showing every name would slow the loop, so the caption changes only when the index is a
      // multiple of 20, such as 0, 20 or 40, and the entry there is a file.
      if (i % 20 == 0) lblStatus->SetCaption(entry->Filename());
      if (HasExt(entry->Filename(), u".dpr") || HasExt(entry->Filename(), u".dpk")) {
        lblStatus->SetCaption(u"Found " + entry->Filename());
        AddRootFile(entry->Filename());
      }
    }
    // Lets Cancel be clicked: it is the only way out of a long search.
    Application()->ProcessMessages();
  }
}

void TfrmQuillmapSetting::btnAddPathClick(TObject* /*Sender*/) {
  // The point (0, Height) is the button's lower left corner. Popup expects screen coordinates, so
  // it is converted and the menu drops down just below the button.
  const TPoint corner = btnAddPath->ClientToScreen(TPoint{0, btnAddPath->Height()});
  popDelphiPaths->Popup(corner.X, corner.Y);
}

void TfrmQuillmapSetting::miWindowsPathsClick(TObject* /*Sender*/) {
  String folder = FSearchPathBrowseDir;
  if (!SelectDirectory(kSelectPath, u"", folder, TSelectDirExtOpts{sdNewUI, sdNewFolder})) return;
  // The folder is remembered as the starting point of the next browse; leaving the dialog without
  // a choice keeps the old one.
  FSearchPathBrowseDir = folder;
  AddSearchPath(folder);
}

void TfrmQuillmapSetting::miDelphiXE3Click(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  // The reader writes straight into the memo's lines, and the item's tag names the Delphi version.
  if (item != nullptr) FReader->AddDelphiLibraryPaths(memSearchPaths->Lines(), static_cast<Integer>(item->Tag()));
}

// The folder's own line and its subfolders are handled apart: with Recursive checked, a folder
// that is already listed is still searched, so its subfolders can be added later.
void TfrmQuillmapSetting::AddSearchPath(const String& Folder) {
  if (!ListHolds(memSearchPaths->Lines(), Folder) && DirectoryExists(Folder)) memSearchPaths->Lines()->Add(Folder);
  if (!chkRecursive->Checked()) return;
  AddSearchPathStep(Folder);
}

// A link to a folder is neither added nor entered: it may lead back up the
// tree, and the folder it names is reached on its own path anyway.
void TfrmQuillmapSetting::AddSearchPathStep(const String& Folder) {
  // The descent is done here, level by level, so that each entry can be tested for being a link
  // before it is entered.
  std::unique_ptr<foundation::TFileInfoList> entries(foundation::FindFiles(Folder, u"*.*", false, true, true));
  for (Integer i = 0; i < entries->Count() && !FReader->FCancelled; ++i) {
    const foundation::TFileInfo* entry = entries->Items(i);
    if (!entry->IsDir() || entry->IsLink()) continue;
    // A folder already in the list is not added twice, yet the search still goes down into it.
    if (!ListHolds(memSearchPaths->Lines(), entry->Filename())) memSearchPaths->Lines()->Add(entry->Filename());
    AddSearchPathStep(entry->Filename());
  }
}

// Translates the user's choice into the reader's terms. Any result other than Cancel or All counts
// as Ignore.
TLoadErrorAnswer TfrmQuillmapSetting::AskLoadError(const String& Message) {
  switch (MessageDlg(Message, mtError, TMsgDlgButtons{mbCancel, mbIgnore, mbAll}, 0)) {
    case mrCancel: return TLoadErrorAnswer::Cancel;
    case mrAll: return TLoadErrorAnswer::All;
    default: return TLoadErrorAnswer::Ignore;
  }
}

}  // namespace app
