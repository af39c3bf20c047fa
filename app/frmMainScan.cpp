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
constexpr const Char* kYes = u"Yes";
constexpr const Char* kNo = u"No";
constexpr const Char* kNone = u"-";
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
    for (ui::TTarvixLazyTree* view : {treeUnits, treeUnitsList})
      if (!view->FocusedNode() && view->GetFirst()) view->SelectNodeEx(view->GetFirst(), false, false);
    treeUnits->ExpandAllBelow(nullptr);
    treeUnits->AutoFitColumns(false, tree::smaUseColumnOption, -1, -1, true);
  } catch (...) {
    for (ui::TTarvixLazyTree* view : views) view->EndUpdate();
    throw;
  }
  for (ui::TTarvixLazyTree* view : views) view->EndUpdate();
  FModel->FLastScanNode = nullptr;

  actStartScan->SetVisible(true);
  actStopScan->SetVisible(false);
  actStopScan->SetEnabled(false);
  SetBusyLayout(false);
  FModel->UpdateStatistics(true);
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

void TfrmMain::treeUnitsGetText(tree::TBaseLazyTree*, tree::PLazyNode Node, Integer Column, tree::TVSTTextType,
                                String& CellText) {
  CellText = kNone;
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(treeUnits, Node);
  if (!data || !data->FDelphiFile || !data->FDelphiFile->FUnitInfo) return;
  const TDelphiFile* file = data->FDelphiFile;
  foundation::IUnitInfo* info = file->FUnitInfo.Get();
  switch (Column) {
    case 0: CellText = info->DelphiUnitName(); break;
    case 1: CellText = info->PreviousUnitName(); break;
    case 2:
      if (file->FInSearchPath) CellText = foundation::DelphiFileTypeNames[info->DelphiFileType()];
      break;
    case 3:
      if (info->LineCount() > 0) CellText = IntToStr(info->LineCount());
      break;
    case 4: CellText = IntToStr(file->FUsedCount); break;
    case 5:
      if (info->UsedUnits()->Count() > 0) CellText = IntToStr(info->UsedUnits()->Count());
      break;
    case 6: {
      // The entry of the parent's uses clause that this node stands for is
      // the node's index among its siblings.
      const TNodeObject* parent = TLazyTreeNodeStore::NodeObject(treeUnits, treeUnits->NodeParent(Node));
      const Integer entry = treeUnits->GetUserIndex(Node);
      if (file->FInSearchPath && parent && parent->FDelphiFile && parent->FDelphiFile->FUnitInfo) {
        foundation::TUsedUnitList* used = parent->FDelphiFile->FUnitInfo->UsedUnits();
        if (entry >= 0 && entry < used->Count())
          CellText = foundation::UsedUnitTypeNames[used->Items(entry)->UsesType()];
      }
      break;
    }
    case 7: CellText = data->FCircularReference ? kYes : kNo; break;
    case 8: CellText = data->FLink ? kYes : kNo; break;
    case 9: CellText = info->Filename(); break;
    default: break;
  }
}

void TfrmMain::edtListSearchEditChange(TObject*) { FilterUnitList(treeUnitsList, edtListSearch->Text()); }

void TfrmMain::FilterUnitList(ui::TTarvixLazyTree* Tree, const String& Text) {
  const String text = LowerCase(Text);
  Tree->BeginUpdate();
  {
    TScopeExit endUpdate([Tree] { Tree->EndUpdate(); });
    for (tree::PLazyNode node = Tree->GetFirst(); node; node = Tree->GetNextSibling(node)) {
      const Integer index = Tree->GetUserIndex(node);
      const TDelphiFile* file =
          index >= 0 && index < FModel->FDelphiFileList->Count() ? FModel->FDelphiFileList->Items(index) : nullptr;
      bool visible = file != nullptr;
      if (visible && !text.empty()) {
        const String name = file->FUnitInfo ? LowerCase(file->FUnitInfo->DelphiUnitName()) : String();
        visible = name.find(text) != String::npos;
      }
      if (visible) visible = file->FInSearchPath || actShowUnitsNotInPath->Checked();
      Tree->SetIsVisible(node, visible);
    }
  }
  Tree->Invalidate();
}

void TfrmMain::treeUnitsListGetText(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column,
                                    tree::TVSTTextType, String& CellText) {
  CellText = kNone;
  const Integer index = static_cast<ui::TTarvixLazyTree*>(Sender)->GetUserIndex(Node);
  if (index < 0 || index >= FModel->FDelphiFileList->Count()) return;
  const TDelphiFile* file = FModel->FDelphiFileList->Items(index);
  if (!file->FUnitInfo) return;
  foundation::IUnitInfo* info = file->FUnitInfo.Get();
  switch (Column) {
    case 0: CellText = info->DelphiUnitName(); break;
    case 1:
      if (file->FInSearchPath) CellText = foundation::DelphiFileTypeNames[info->DelphiFileType()];
      break;
    case 2: CellText = IntToStr(info->LineCount()); break;
    case 3: CellText = IntToStr(file->FUsedCount); break;
    case 4: CellText = IntToStr(info->UsedUnits()->Count()); break;
    case 5: CellText = info->Filename(); break;
    default: break;
  }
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
