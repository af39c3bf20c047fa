// The main window's state as the user sees it: the caption, the busy guard
// and the rule by which each action is enabled, and the commands that need
// nothing beyond the window itself.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"

#include "app/Project.h"
#include "app/UnitModel.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "ui/trees/LazyTrees.h"

namespace app {

namespace {
// Keeps the caption, the enabled states and the emptied views in line with the project, the scan
// and the focused node. FBusy is the shared state behind most of the rules: it is set while a scan
// runs and disables the commands that would disturb it. UpdateActionStates recomputes everything
// from current values, so it can be called at any time once the controls and the project exist.
constexpr const Char* kCaption = u"Delphi Quillmap";
constexpr const Char* kStopScanFirst = u"Please stop the current scan first.";
}  // namespace

// A modified project saved as Demo.qmprj gives "Delphi Quillmap - Demo*"; without a file name the
// middle part is left out.
void TfrmMain::UpdateCaption() {
  String caption = kCaption;
  if (FProject && !FProject->FProjectFilename.empty())
    caption += u" - " + ChangeFileExt(ExtractFileName(FProject->FProjectFilename), String());
  if (FProject && FProject->FModified) caption += u"*";
  SetCaption(caption);
}

// Set the flag through here, or the star in the caption goes stale. The project must exist.
void TfrmMain::SetModified(bool Value) {
  FProject->FModified = Value;
  UpdateCaption();
}

// True means the command may go on; otherwise the user has already been told why not.
bool TfrmMain::CheckNotBusy() {
  if (!FBusy) return true;
  MessageDlg(kStopScanFirst, mtInformation, TMsgDlgButtons{mbOK}, 0);
  return false;
}

void TfrmMain::ActionManager1Update(TBasicAction*, bool& Handled) {
  UpdateActionStates();
  // Tells the manager that no further update is needed for this action.
  Handled = true;
}

bool TfrmMain::FocusedUnitInSearchPath() {
  const TDelphiFile* file = FocusedUnit();
  return file && file->FInSearchPath;
}

void TfrmMain::UpdateActionStates() {
  const bool idle = !FBusy;
  const bool hasRoots = treeUnits->RootNodeCount() > 0;
  const bool hasFocus = treeUnits->FocusedNode() != nullptr;
  actShowUnitsNotInPath->SetEnabled(idle && hasRoots);
  actRename->SetEnabled(idle && FocusedUnitInSearchPath());
  actSearchAndReplace->SetEnabled(idle && hasRoots);
  actExpandAll->SetEnabled(idle && pcView->ActivePage() == tabTree && hasRoots);
  actCollapseAll->SetEnabled(idle && pcView->ActivePage() == tabTree && hasRoots);
  actExpand->SetEnabled(idle && hasFocus);
  actCollapse->SetEnabled(idle && hasFocus);
  actLoadProject->SetEnabled(idle);
  actSaveProjectAs->SetEnabled(idle);
  actSettings->SetEnabled(idle);
  actSaveProject->SetEnabled(idle && !FProject->FProjectFilename.empty());
  // Not tied to idle: pnlMain is visible during a scan, so Close stays enabled and CheckNotBusy
  // answers the click.
  actCloseProject->SetEnabled(pnlMain->Visible() || !FProject->FProjectFilename.empty());
  // A second scan would clear the model under the running one.
  actStartScan->SetEnabled(idle);
}

// Empties the views before the model whose files they show.
void TfrmMain::ClearAll() {
  treeUnits->Clear();
  treeUnitsList->Clear();
  treeUsedUnits->Clear();
  treeUsesUnits->Clear();
  treeStats->Clear();
  FStatRows.clear();
  if (FModel) FModel->Clear();
  pnlMain->SetVisible(false);
  pcSource->SetVisible(false);
  pcList->SetVisible(false);
  StatusBar1->Panels()->Items(0)->SetText(String());
  SetPreviousNameColumnVisible(false);
}

void TfrmMain::actExitExecute(TObject*) { Close(); }

void TfrmMain::actExpandAllExecute(TObject*) { ExpandAllAndFit(); }

void TfrmMain::actCollapseAllExecute(TObject*) { treeUnits->Collapse(nullptr); }

void TfrmMain::actExpandExecute(TObject*) { treeUnits->ExpandAllBelow(treeUnits->FocusedNode()); }

// A null node would mean the whole tree, as in the command above, so this action is enabled only
// with a focused node.
void TfrmMain::actCollapseExecute(TObject*) { treeUnits->Collapse(treeUnits->FocusedNode()); }

}  // namespace app
