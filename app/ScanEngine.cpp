#include "app/ScanEngine.h"

#include <algorithm>

#include "app/AppStrings.h"
#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "app/internal/ParseAheadPool.h"
#include "app/internal/WorkerTeam.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileIdentity.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"

namespace app {

using foundation::IUnitInfo;
using foundation::IUsedUnitInfo;
using foundation::llInfo;
using foundation::llWarning;
using foundation::TUnitInfo;
using foundation::TUsedUnitInfo;

void TMemoryLog::Log(const String& text, foundation::TLogLevel level, TDateTime) {
  std::lock_guard<std::mutex> lock(FLock);
  FEntries.push_back(TEntry{text, level});
}

std::vector<TMemoryLog::TEntry> TMemoryLog::Entries() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FEntries;
}

void TMemoryLog::Clear() {
  std::lock_guard<std::mutex> lock(FLock);
  FEntries.clear();
}

namespace {

// The paths of the roots found, in order.
std::vector<String> ExistingRoots(const std::vector<String>& paths) {
  std::vector<String> existing;
  existing.reserve(paths.size());
  for (const String& path : paths)
    if (!path.empty()) existing.push_back(path);
  return existing;
}

}  // namespace

// An expanded node on the walk's stack and the entry of its unit to visit next.
struct TScanEngine::TFrame {
  PUnitNode Node = nullptr;
  Ref<IUnitInfo> Info;
  TDelphiFile* File = nullptr;
  Integer Next = 0;
};

TScanEngine::TScanEngine(TUnitModel& model, TUnitFileIndex& index, IUnitNodeStore& store, ILogSink* log)
    : FModel(model),
      FIndex(index),
      FStore(store),
      FLog(log),
      FPascalUnitExtractor(MakeOwned<foundation::TPascalUnitExtractor>(nullptr)) {}

TScanEngine::~TScanEngine() = default;

app_detail::TWorkerTeam& TScanEngine::Team() {
  const auto size = static_cast<size_t>(FThreads - 1);
  if (!FTeam || FTeam->Size() != size) FTeam = std::make_unique<app_detail::TWorkerTeam>(FThreads - 1);
  return *FTeam;
}

void TScanEngine::Log(const String& text, foundation::TLogLevel level) const {
  if (FLog) FLog->Log(text, level, 0);
}

void TScanEngine::Run(const TQuillmapProject& project) {
  bool idle = false;
  if (!FBusy.compare_exchange_strong(idle, true)) throw EInvalidOperation(SScanAlreadyRunning);
  auto done = TScopeExit([&] {
    FPool.reset();
    FIndex.OnRootsLocated = nullptr;
    FIndex.SetRunner(nullptr);
    FModel.SetBusy(false);
    FModel.UpdateStatistics(true);
    FIndex.Cancelled = nullptr;
    FBusy.store(false);
  });
  FLinkUnits = project.FLinkUnits;
  FIndex.SetLists(project.FRootFiles, project.FSearchPaths, project.FUnitScopeNames);
  FIndex.Clear();
  FStore.Clear();
  FModel.Clear();
  FModel.ResetScanCounters();
  FModel.FStartTime = FModel.Clock();
  FCancelled.store(false);
  FModel.SetBusy(true);

  FModel.UpdateStatistics(true);
  FIndex.Cancelled = &FCancelled;
  FIndex.SetThreads(FThreads);
  FIndex.OnProgress = [this] { FModel.UpdateStatistics(false); };
  if (FThreads > 1) {
    // The roots are parsed while the folders are listed: the pool's
    // workers run the indexing's loops first and parse in their gaps and
    // while the index is filled on this thread.
    FPool = std::make_unique<app_detail::TParseAheadPool>(FIndex, Team(), OnBeforeParse,
                                                          app_detail::TIndexState::Building);
    FIndex.SetRunner(FPool.get());
    FIndex.OnRootsLocated = [this] { FPool->Expect(ExistingRoots(FIndex.FRootPaths)); };
  }
  FIndex.IndexSearchDirectories(TIndexLogging::Logged);
  FIndex.OnRootsLocated = nullptr;
  FIndex.SetRunner(nullptr);
  if (FPool) FPool->IndexBuilt();
  if (!FCancelled.load()) BuildUnitTree();
}

void TScanEngine::BuildUnitTree() {
  FStore.Clear();
  FModel.Clear();
  FOnPath.clear();
  Log(SParsingFiles, llInfo);
  FStore.BeginUpdate();
  auto done = TScopeExit([&] {
    // Its table of buckets too: a finished scan holds on to nothing of it.
    FSlotOfPath = {};
    FPool.reset();
    // The extractor keeps the text of the last file it read for the next
    // one; a finished scan does not hold on to it.
    FPascalUnitExtractor = MakeOwned<foundation::TPascalUnitExtractor>(nullptr);
    FStore.EndUpdate();
    FModel.FLastScanNode = nullptr;
    FModel.UpdateStatistics(true);
  });

  TStrings* roots = FIndex.FRootFiles;
  // The roots' paths, empty when missing: as the indexing found them, or
  // looked up here when no indexing of these roots came first. Taken from
  // the index, not copied: a finished scan would otherwise hold every
  // root's path once more than its units do.
  std::vector<String> existing = std::move(FIndex.FRootPaths);
  FIndex.FRootPaths = std::vector<String>();
  if (existing.size() != static_cast<size_t>(roots->Count())) {
    existing.assign(static_cast<size_t>(roots->Count()), String());
    for (Integer i = 0; i < roots->Count(); ++i) {
      TFileIdentity id;
      String path;  // spelled as the index spells it
      if (GetFileIdentity(roots->Strings(i), id, path) && !id.Folder) existing[static_cast<size_t>(i)] = std::move(path);
    }
  }
  if (FThreads > 1 && !FPool) {
    // The walk parses too, so the pool adds one thread fewer than asked.
    FPool = std::make_unique<app_detail::TParseAheadPool>(FIndex, Team(), OnBeforeParse);
    FPool->Expect(ExistingRoots(existing));
  }
  for (Integer i = 0; i < roots->Count() && !FCancelled.load(); ++i) {
    const String root = roots->Strings(i);
    if (existing[static_cast<size_t>(i)].empty()) {
      Log(Format(SRootFileNotFound, {root}), llWarning);
      continue;
    }
    // Each root by its own path: two roots of one name in two folders are
    // two files, which a look-up by name would make one.
    Ref<IUsedUnitInfo> seed(NewObject<TUsedUnitInfo>());
    seed->SetDelphiUnitName(foundation::ExtractFileNameNoExt(root));
    Walk(nullptr, seed.Get(), existing[static_cast<size_t>(i)]);
  }
  if (!FStore.FocusedNode() && FStore.GetFirst()) FStore.SelectNodeEx(FStore.GetFirst(), TSelectScroll::IntoView);
  Log(Format(SUsedUnitsFound, {FModel.FDelphiFiles->Count(), FModel.FLineCount}), llInfo);
}

void TScanEngine::ScanUnit(PUnitNode ParentNode, IUsedUnitInfo* UsedUnit) { Walk(ParentNode, UsedUnit, String()); }

void TScanEngine::Walk(PUnitNode parent, IUsedUnitInfo* used, const String& knownPath) {
  // An explicit stack: a chain of units as long as a code base can make
  // would overflow the thread's stack if each unit were a call.
  std::vector<TFrame> stack;
  TFrame frame;
  if (VisitEntry(parent, used, knownPath, frame)) {
    ++FOnPath[frame.File];
    stack.push_back(std::move(frame));
  }
  while (!stack.empty()) {
    TFrame& top = stack.back();
    foundation::TUsedUnitList* entries = top.Info->UsedUnits();
    if (FCancelled.load(std::memory_order_relaxed) || top.Next >= entries->Count()) {
      --FOnPath[top.File];
      stack.pop_back();
      if (FModel.FScanDepth > 0) --FModel.FScanDepth;
      continue;
    }
    Ref<IUsedUnitInfo> entry = entries->Items(top.Next++);
    PUnitNode node = top.Node;  // `top` moves when the stack grows
    TFrame child;
    if (VisitEntry(node, entry.Get(), String(), child)) {
      ++FOnPath[child.File];
      stack.push_back(std::move(child));
    }
  }
}

bool TScanEngine::VisitEntry(PUnitNode parent, IUsedUnitInfo* used, const String& knownPath, TFrame& expand) {
  if (FCancelled.load(std::memory_order_relaxed)) return false;
  FModel.UpdateStatistics(false);
  ++FModel.FScannedFiles;
  ++FModel.FScanDepth;
  FModel.FDeppestScanDepth = std::max(FModel.FDeppestScanDepth, FModel.FScanDepth);

  const String name = used->DelphiUnitName();
  // The index's own string of the path, which stays put during the build.
  const String* path = knownPath.empty() ? FIndex.FindUnitFilePath(name) : &knownPath;
  const bool found = path != nullptr;
  Ref<IUnitInfo> info;
  TDelphiFile* registered = nullptr;
  // With threads the file's slot in the pool also knows its unit.
  app_detail::TParseSlot* slot = nullptr;
  bool parsedNow = false, known = false;
  if (found) {
    // A file is parsed once a scan, whatever name reached it.
    if (FPool) {
      slot = &SlotFor(*path, knownPath.empty());
      registered = slot->Registered;
    } else {
      registered = FModel.FindDelphiFileByFilename(*path);
    }
    if (registered) {
      info = registered->FUnitInfo;
    } else {
      known = slot ? FPool->Take(*slot, *path, *FPascalUnitExtractor, info) : ParseFile(*path, info);
      parsedNow = true;
      ++FModel.FParsedFileCount;
    }
  } else {
    info = Ref<IUnitInfo>(NewObject<TUnitInfo>());
    info->SetDelphiUnitName(name);
  }
  // A file just parsed is nobody's yet: the look-up above answered for it.
  PUnitNode node = AddNode(parent, info.Get(), found, found ? *path : String(), registered);
  FModel.FLastScanNode = node;
  TNodeObject* data = FStore.GetNodeData(node);
  if (slot && parsedNow) slot->Registered = data->FDelphiFile;
  if (!FCancelled.load(std::memory_order_relaxed) && parsedNow && known && !data->FCircularReference &&
      !data->FLink) {
    expand.Node = node;
    expand.Info = info;
    expand.File = data->FDelphiFile;
    expand.Next = 0;
    return true;
  }
  if (FModel.FScanDepth > 0) --FModel.FScanDepth;
  return false;
}

app_detail::TParseSlot& TScanEngine::SlotFor(const String& path, bool indexed) {
  if (!indexed) return FPool->SlotFor(path);
  // One index string a file: its address is the key, which asks the pool's
  // shared table (the path hashed, a lock taken) once a file, not once an
  // entry.
  auto [it, added] = FSlotOfPath.try_emplace(&path, nullptr);
  if (added) it->second = &FPool->SlotFor(path);
  return *it->second;
}

bool TScanEngine::ParseFile(const String& path, Ref<IUnitInfo>& info) {
  if (OnBeforeParse) OnBeforeParse(path);
  return FPascalUnitExtractor->GetUsedUnits(path, info);
}

PUnitNode TScanEngine::AddUnitNode(PUnitNode ParentNode, IUnitInfo* UnitInfo, bool InSearchPath) {
  // A found unit is known by its file, one not found by its name.
  const String path = InSearchPath ? UnitInfo->Filename() : String();
  TDelphiFile* file = InSearchPath ? FModel.FindDelphiFileByFilename(path) : nullptr;
  return AddNode(ParentNode, UnitInfo, InSearchPath, path, file);
}

PUnitNode TScanEngine::AddNode(PUnitNode ParentNode, IUnitInfo* UnitInfo, bool inSearchPath, const String& path,
                               TDelphiFile* file) {
  TNodeObject* data = NewObject<TNodeObject>();
  PUnitNode node = FStore.AddChild(ParentNode, data, -1);
  String name;
  if (!inSearchPath) {
    name = UnitInfo->DelphiUnitName();
    file = FModel.FindDelphiFile(name);
  }
  if (file) {
    ++file->FUsedCount;
    if (FLinkUnits) data->FLink = file->FBaseNode;
  } else {
    // A file declaring nothing, or a name another file has, is registered
    // under its path, so that two such files stay two units.
    if (inSearchPath) name = UnitInfo->DelphiUnitName();
    const bool byPath = inSearchPath && (name.empty() || FModel.FindDelphiFile(name));
    file = FModel.NewDelphiFile(byPath ? path : name, path);
    file->FUnitInfo = Ref<IUnitInfo>(UnitInfo);
    file->FUsedCount = FModel.FScanDepth == 1 ? 0 : 1;
    file->FInSearchPath = inSearchPath;
    file->FBaseNode = node;
    FModel.FLineCount += UnitInfo->LineCount();
  }
  FStore.SetUserIndex(node, FStore.Index(node));
  data->FDelphiFile = file;
  auto onPath = FOnPath.find(file);
  data->FCircularReference = onPath != FOnPath.end() && onPath->second > 0;
  return node;
}

bool TScanEngine::IsCircularReference(PUnitNode Node, const TDelphiFile* File) const {
  for (PUnitNode n = Node ? FStore.GetNodeParent(Node) : nullptr; n; n = FStore.GetNodeParent(n)) {
    const TNodeObject* data = FStore.GetNodeData(n);
    if (data && data->FDelphiFile == File) return true;
  }
  return false;
}

}  // namespace app
