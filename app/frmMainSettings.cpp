// The main window's start and end: the settings file read at start and
// written at the end, the reopening of the last project once the loop runs,
// and the close that waits for a running scan to unwind.
#include "app/frmMainU.h"

#include <algorithm>

#include "app/LazyTreeNodeStore.h"
#include "app/LogTreeSink.h"
#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "foundation/FileUtils.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "ui/trees/LazyTrees.h"

namespace app {

namespace {

constexpr const Char* kKeyStatusLogHeight = u"StatusLogHeight";
constexpr const Char* kKeyTreeWidth = u"TreeWidth";
constexpr const Char* kKeyListWidth = u"ListWidth";
constexpr const Char* kKeyShowUnitsNotInPath = u"ShowUnitsNotInPath";
constexpr const Char* kKeyLastProject = u"LastProject";
constexpr const Char* kKeyLoadLastProject = u"LoadLastProject";
constexpr const Char* kKeyRunScanOnLoad = u"RunScanOnLoad";
constexpr const Char* kKeyWindowState = u"WindowState";
constexpr const Char* kKeyLeft = u"MainFormLeft";
constexpr const Char* kKeyTop = u"MainFormTop";
constexpr const Char* kKeyWidth = u"MainFormWidth";
constexpr const Char* kKeyHeight = u"MainFormHeight";
constexpr const Char* kRejectedSuffix = u".rejected";
constexpr const Char* kBrokenSettings = u"The settings file \"%s\" could not be read and was kept as \"%s\": %s";

}  // namespace

String TfrmMain::GetSettingsFileName() {
  return foundation::ExpandPathMacros(u"{LocalUserDir}") + u"/Delphi Quillmap/config.xml";
}

void TfrmMain::FormCreate(TObject*) {
  pcSource->SetActivePageIndex(0);
  pcView->SetActivePageIndex(0);
  pcList->SetActivePageIndex(0);
  FSettings = Ref<foundation::ITarvixFlatXMLConfiguration>(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>());
  FProject = std::make_unique<TQuillmapProject>();
  FProject->OnModifiedChanged = [this] { UpdateCaption(); };
  FProject->OnStartScan = [this] { actStartScan->Execute(); };
  FLogSink = std::make_unique<TLogTreeSink>(treeLog);
  FNodeStore = std::make_unique<TLazyTreeNodeStore>(treeUnits);
  FScanStore = std::make_unique<TMemoryNodeStore>();
  FFiles = std::make_unique<TUnitFileIndex>(FLogSink.get());
  FModel = std::make_unique<TUnitModel>(FScanStore.get(), FFiles.get());
  FEngine = std::make_unique<TScanEngine>(*FModel, *FFiles, *FScanStore, FLogSink.get());
  // Refreshed on the worker during a scan: the window takes a copy through
  // its own thread's queue.
  FModel->OnStatistics = [this](TStrings* rows, const String& path) {
    std::vector<String> copy;
    for (Integer i = 0; i < rows->Count(); ++i) copy.push_back(rows->Strings(i));
    TThread::Queue(nullptr, [this, copy = std::move(copy), path]() mutable {
      FStatRows = std::move(copy);
      treeStats->SetRootNodeCount(static_cast<uint32_t>(FStatRows.size()));
      treeStats->Invalidate();
      if (!path.empty()) StatusBar1->Panels()->Items(0)->SetText(path);
    });
  };
  // No node and no row are shown yet.
  ShowNodeSource(nullptr);
  ShowListSelection(nullptr);
  FLoadLastProject = true;
  FLinkUnits = true;
  FProject->FRunScanOnLoad = true;

  // A settings file that cannot be read must not keep the program from
  // starting: the user hears why, the file is kept aside for a look, and the
  // window starts as on a first start.
  const TRect bounds = BoundsRect();
  const Integer logHeight = pnlLog->Height(), treeWidth = pnlTree->Width(), listWidth = pnlList->Width();
  try {
    LoadSettings();
  } catch (const Exception& e) {
    const String file = GetSettingsFileName();
    const String rejected = file + kRejectedSuffix;
    DeleteFile(rejected);
    RenameFile(file, rejected);
    FSettings = Ref<foundation::ITarvixFlatXMLConfiguration>(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>());
    FLoadLastProject = true;
    FProject->FRunScanOnLoad = true;
    FProject->FProjectFilename.clear();
    actShowUnitsNotInPath->SetChecked(true);
    pnlLog->SetHeight(logHeight);
    pnlTree->SetWidth(treeWidth);
    pnlList->SetWidth(listWidth);
    SetWindowState(wsNormal);
    SetBoundsRect(bounds);
    MessageDlg(Format(kBrokenSettings, {file, rejected, e.Message()}), mtError, TMsgDlgButtons{mbOK}, 0);
  }
  UpdateCaption();
}

void TfrmMain::LoadSettings() {
  const String file = GetSettingsFileName();
  if (!FileExists(file)) return;
  FSettings->LoadFromFile(file);
  pnlLog->SetHeight(FSettings->ReadInteger(kKeyStatusLogHeight, pnlLog->Height()));
  pnlTree->SetWidth(FSettings->ReadInteger(kKeyTreeWidth, pnlTree->Width()));
  pnlList->SetWidth(FSettings->ReadInteger(kKeyListWidth, pnlList->Width()));
  actShowUnitsNotInPath->SetChecked(FSettings->ReadBoolean(kKeyShowUnitsNotInPath, actShowUnitsNotInPath->Checked()));
  FProject->FProjectFilename = FSettings->ReadString(kKeyLastProject, FProject->FProjectFilename);
  FLoadLastProject = FSettings->ReadBoolean(kKeyLoadLastProject, FLoadLastProject);
  FProject->FRunScanOnLoad = FSettings->ReadBoolean(kKeyRunScanOnLoad, FProject->FRunScanOnLoad);
  if (FSettings->ValueNameExists(kKeyWindowState)) {
    auto state = static_cast<TWindowState>(FSettings->ReadEnumeratedType(kKeyWindowState, TypeInfo<TWindowState>()));
    TRect r = BoundsRect();
    r = Bounds(FSettings->ReadInteger(kKeyLeft, r.Left), FSettings->ReadInteger(kKeyTop, r.Top),
               FSettings->ReadInteger(kKeyWidth, r.Width()), FSettings->ReadInteger(kKeyHeight, r.Height()));
    // A window whose monitor is gone (or whose numbers are nonsense) comes
    // back on the primary monitor, at most as large as its work area.
    const TPoint centre{r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    if (r.Width() <= 0 || r.Height() <= 0 || !Screen()->MonitorFromPoint(centre, mdNull)) {
      const TRect area = Screen()->MonitorFromPoint(TPoint{0, 0}, mdPrimary)->WorkareaRect();
      const Integer w = std::clamp(r.Width(), 200, std::max(200, area.Width()));
      const Integer h = std::clamp(r.Height(), 150, std::max(150, area.Height()));
      r = Bounds(area.Left + (area.Width() - w) / 2, area.Top + (area.Height() - h) / 2, w, h);
    }
    SetPosition(poDesigned);
    SetBoundsRect(r);
    // A window put away minimised would start where nobody sees it.
    SetWindowState(state == wsMaximized ? wsMaximized : wsNormal);
  }
  // Panels no larger than the window, so that every part stays reachable.
  pnlLog->SetHeight(std::clamp(pnlLog->Height(), 0, std::max(0, Height())));
  pnlTree->SetWidth(std::clamp(pnlTree->Width(), 0, std::max(0, Width())));
  pnlList->SetWidth(std::clamp(pnlList->Width(), 0, std::max(0, Width())));
}

void TfrmMain::SaveSettings() {
  FSettings->WriteInteger(kKeyStatusLogHeight, pnlLog->Height());
  FSettings->WriteInteger(kKeyTreeWidth, pnlTree->Width());
  FSettings->WriteInteger(kKeyListWidth, pnlList->Width());
  FSettings->WriteBoolean(kKeyShowUnitsNotInPath, actShowUnitsNotInPath->Checked());
  FSettings->WriteString(kKeyLastProject, FProject->FProjectFilename);
  FSettings->WriteBoolean(kKeyLoadLastProject, FLoadLastProject);
  FSettings->WriteBoolean(kKeyRunScanOnLoad, FProject->FRunScanOnLoad);
  const TWindowState state = WindowState();
  FSettings->WriteEnumeratedType(kKeyWindowState, TypeInfo<TWindowState>(), &state);
  if (state != wsMaximized) {
    FSettings->WriteInteger(kKeyLeft, Left());
    FSettings->WriteInteger(kKeyTop, Top());
    FSettings->WriteInteger(kKeyWidth, Width());
    FSettings->WriteInteger(kKeyHeight, Height());
  }
  FSettings->SaveToFile(GetSettingsFileName());
}

void TfrmMain::tmrLoadedTimer(TObject*) {
  tmrLoaded->SetEnabled(false);
  if (!FLoadLastProject) return;
  try {
    if (!FProject->LoadProject(FProject->FProjectFilename, true)) {
      FProject->FProjectFilename.clear();
      ClearAll();
    }
  } catch (...) {
    // A last project that cannot be read would fail at every start: say why
    // once, then forget it.
    Application()->HandleException(this);
    FProject->FProjectFilename.clear();
    ClearAll();
  }
  UpdateCaption();
}

void TfrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  if (FClosing) {
    ClearAll();
    CanClose = true;
    return;
  }
  CanClose = false;
  // Cancel here aborts the close: the window stays as it was.
  if (!AskSaveModified()) return;
  actStopScan->Execute();
  tmrClose->SetEnabled(true);
}

void TfrmMain::tmrCloseTimer(TObject*) {
  tmrClose->SetEnabled(false);
  // A scan that has not unwound yet lets this close lapse; the next one
  // finds it gone.
  if (FBusy) return;
  FClosing = true;
  Close();
}

void TfrmMain::FormDestroy(TObject*) {
  // A running scan is stopped and waited for before anything it uses goes;
  // its end, run while waiting, finds the window closing and leaves the
  // views alone.
  if (TThread* thread = FScanThread) {
    FClosing = true;
    FEngine->Cancel();
    thread->SetFreeOnTerminate(false);
    thread->WaitFor();
    FreeObject(thread);
  }
  CheckSynchronize();
  try {
    SaveSettings();
  } catch (...) {
    Application()->HandleException(this);
  }
}

}  // namespace app
