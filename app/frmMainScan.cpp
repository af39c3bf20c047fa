// The scan from the window: the engine runs on a worker over a memory
// store while the window's loop goes on; the statistics and the path of the
// last node reach the window through the main thread's queue, and at the end
// the tree moves into the dependency tree and the lists get their rows.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/Project.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"

namespace app_detail {

// Runs one scan of the engine and ends; the window is told through
// OnTerminate, on its own thread.
class TScanThread : public TThread {
  QM_CLASS(TScanThread, TThread)
 public:
  TScanThread(app::TScanEngine* engine, const app::TQuillmapProject* project)  // both borrowed
      : TThread(true), FEngine(engine), FProject(project) {}

 protected:
  void Execute() override { FEngine->Run(*FProject); }

 private:
  app::TScanEngine* FEngine;
  const app::TQuillmapProject* FProject;
};

}  // namespace app_detail

QM_CLASS_IMPL(app_detail::TScanThread)

namespace app {

namespace {
constexpr const Char* kNeedRootFile =
    u"You need to add at least one root file before you can scan the dependencies. Would you like to add a root "
    u"file now?";
}  // namespace

void TfrmMain::actStartScanExecute(TObject*) {
  // A second scan would clear the model under the running one.
  if (FBusy) return;
  if (FProject->FRootFiles->Count() == 0) {
    if (MessageDlg(kNeedRootFile, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes) actSettings->Execute();
    return;
  }
  for (ui::TTarvixLazyTree* view : {treeUnits, treeUnitsList, treeUsedUnits, treeUsesUnits}) view->Clear();
  ClearSourcePanes();
  FModel->SetStore(FScanStore.get());
  FEngine->OnBeforeParse = OnBeforeParse;
  actStartScan->SetVisible(false);
  actStopScan->SetVisible(true);
  actStopScan->SetEnabled(true);
  FBusy = true;
  UpdateActionStates();
  pnlMain->SetVisible(true);
  SetBusyLayout(true);
  FScanThread = NewObject<app_detail::TScanThread>(FEngine.get(), FProject.get());
  FScanThread->OnTerminate = [this](TObject*) { ScanFinished(); };
  FScanThread->SetFreeOnTerminate(true);
  FScanThread->Start();
}

void TfrmMain::actStopScanExecute(TObject*) {
  FEngine->Cancel();
  actStopScan->SetEnabled(false);
}

void TfrmMain::ScanFinished() {
  TThread* thread = FScanThread;
  FScanThread = nullptr;
  const std::exception_ptr error = thread ? thread->FatalException() : nullptr;
  FBusy = false;
  if (FClosing) return;

  // The views are hidden while the scan runs: they are filled once, here,
  // inside one update each.
  ui::TTarvixLazyTree* views[] = {treeUnits, treeUnitsList, treeUsedUnits, treeUsesUnits};
  for (ui::TTarvixLazyTree* view : views) view->BeginUpdate();
  try {
    FModel->SetStore(FNodeStore.get());
    MoveUnitTree(*FScanStore, *FNodeStore, *FModel);
    for (Integer i = 0; i < FModel->FDelphiFileList->Count(); ++i)
      for (ui::TTarvixLazyTree* list : {treeUnitsList, treeUsedUnits, treeUsesUnits}) list->AddChild(nullptr, nullptr, i);
    ApplyNotInPathFilter();
    for (ui::TTarvixLazyTree* view : {treeUnits, treeUnitsList})
      if (!view->FocusedNode() && view->GetFirst()) view->SelectNodeEx(view->GetFirst(), false, false);
    ExpandAllAndFit();
  } catch (...) {
    for (ui::TTarvixLazyTree* view : views) view->EndUpdate();
    throw;
  }
  for (ui::TTarvixLazyTree* view : views) view->EndUpdate();
  FModel->FLastScanNode = nullptr;
  ShowListSelection(treeUnitsList->FocusedNode());

  actStartScan->SetVisible(true);
  actStopScan->SetVisible(false);
  actStopScan->SetEnabled(false);
  SetBusyLayout(false);
  FModel->UpdateStatistics(true);
  ShowNodeSource(treeUnits->FocusedNode());
  UpdateActionStates();
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (...) {
      Application()->HandleException(this);
    }
  }
}

void TfrmMain::SetBusyLayout(bool Busy) {
  pcView->SetVisible(!Busy);
  Splitter1->SetVisible(!Busy);
  if (Busy) {
    FpnlLogHeight = pnlLog->Height();
    pnlLog->SetHeight(pnlMain->ClientHeight());
  } else {
    pnlLog->SetHeight(FpnlLogHeight);
    Splitter1->SetTop(pnlLog->Top() - 1);
  }
}

void TfrmMain::treeUnitsFreeNode(tree::TBaseLazyTree* Sender, tree::PLazyNode Node) {
  TNodeObject* data = TLazyTreeNodeStore::NodeObject(Sender, Node);
  FreeObject(data);
}

void TfrmMain::treeStatsGetText(tree::TBaseLazyTree*, tree::PLazyNode Node, Integer Column, tree::TVSTTextType,
                                String& CellText) {
  CellText.clear();
  if (!Node || Node->Index >= FStatRows.size()) return;
  const String& row = FStatRows[Node->Index];
  const size_t eq = row.find(u'=');
  CellText = Column == 0 ? row.substr(0, eq) : (eq == String::npos ? String() : row.substr(eq + 1));
}

}  // namespace app
