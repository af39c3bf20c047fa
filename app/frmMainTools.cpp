// The window's commands that run a dialog over the project or the last
// scan: Settings..., which edits the project and the program options, and
// Rename and Search and Replace, which rewrite units and uses clauses
// through TUnitRenamer with the window as its host.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/LogTreeSink.h"
#include "app/Project.h"
#include "app/RewritePlan.h"
#include "app/UnitModel.h"
#include "app/frmQuillmapSettingU.h"
#include "foundation/config/Interfaces.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"
#include "ui/trees/LogTree.h"

namespace app {

namespace {
constexpr const Char* kKeyLoadLastProject = u"LoadLastProject";
constexpr const Char* kKeyRunScanOnLoad = u"RunScanOnLoad";
constexpr Integer kPreviousNameColumn = 1;
}  // namespace

void TfrmMain::CreateTools() {
  actSettings->SetOnExecute([this](TObject* s) { actSettingsExecute(s); });
  actRename->SetOnExecute([this](TObject* s) { actRenameExecute(s); });
  actSearchAndReplace->SetOnExecute([this](TObject* s) { actSearchAndReplaceExecute(s); });
}

void TfrmMain::actSettingsExecute(TObject*) {
  TOwned<TfrmQuillmapSetting> dialog(NewObject<TfrmQuillmapSetting>(this));
  // The dialog edits the project through its configuration: the lists as
  // they are now go there first.
  FProject->SaveProjectSettings(String());
  if (!dialog->Execute(FSettings.Get(), FProject->FProjectSettings.Get())) return;
  FProject->LoadProject(String(), false);
  FLoadLastProject = FSettings->ReadBoolean(kKeyLoadLastProject, FLoadLastProject);
  FProject->FRunScanOnLoad = FSettings->ReadBoolean(kKeyRunScanOnLoad, FProject->FRunScanOnLoad);
  // A program option alone is no change of the project: it is not to be
  // saved with it.
  if (dialog->ProjectModified()) SetModified(true);
}

void TfrmMain::actRenameExecute(TObject*) { RenameOrReplaceFocused(TRenameCommand::Rename); }

void TfrmMain::actSearchAndReplaceExecute(TObject*) { RenameOrReplaceFocused(TRenameCommand::SearchAndReplace); }

void TfrmMain::RenameOrReplaceFocused(TRenameCommand Command) {
  // While a scan runs the model is the scan's.
  if (!CheckNotBusy()) return;
  TDiskRewriteFiles files;
  TUnitRenamer renamer(*FModel, files, *FLogSink, FSettings.Get(), *this);
  renamer.RenameOrReplaceFocused(Command);
}

TDelphiFile* TfrmMain::FocusedUnit() {
  for (ui::TTarvixLazyTree* view : {treeUnits, treeUnitsList, treeUsedUnits, treeUsesUnits}) {
    if (!view->Focused()) continue;
    const tree::PLazyNode node = view->FocusedNode();
    if (!node) return nullptr;
    if (view == treeUnits) {
      const TNodeObject* data = TLazyTreeNodeStore::NodeObject(view, node);
      return data ? data->FDelphiFile : nullptr;
    }
    // The lists' rows name their units by index into the model.
    const Integer index = view->GetUserIndex(node);
    return index >= 0 && index < FModel->FDelphiFileList->Count() ? FModel->FDelphiFileList->Items(index) : nullptr;
  }
  return nullptr;
}

void TfrmMain::ClearLog() {
  // Lines still queued belong to what came before: they go with the rest.
  while (treeLog->QueuedCount() > 0) treeLog->DrainLogQueue();
  treeLog->Clear();
}

void TfrmMain::ShowTreePage() { pcView->SetActivePage(tabTree); }

void TfrmMain::ShowPreviousNameColumn() { SetPreviousNameColumnVisible(true); }

void TfrmMain::SetPreviousNameColumnVisible(bool Visible) {
  tree::TLazyTreeColumn* column = treeUnits->Header()->Columns()->Items(kPreviousNameColumn);
  tree::TLTColumnOptions options = column->Options();
  if (Visible)
    options += tree::coVisible;
  else
    options -= tree::coVisible;
  column->SetOptions(options);
}

void TfrmMain::RefreshViews() {
  ShowNodeSource(treeUnits->FocusedNode());
  ShowListSelection(treeUnitsList->FocusedNode());
  FilterUnitList(treeUnitsList, edtListSearch->Text());
  // The names and files shown may have changed.
  treeUnits->Invalidate();
  treeUsedUnits->Invalidate();
}

}  // namespace app
