#pragma once
// The scan: from the project's root files it looks each used unit up in the
// index, parses each unit's file once, and builds the dependency tree, one
// node per uses entry, depth first, while it fills the model. A unit is
// expanded only under the node that registered it; later nodes of it are
// leaves, linked to the first with LinkUnits on, and a node whose unit
// stands among its ancestors is marked circular.
//
// There is no message loop here: the window runs Run on a worker thread and
// Cancel from its own. Cancel is safe from any thread and takes effect at
// the next file of the indexing, the next root or the next uses entry.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/Forward.h"
#include "foundation/Types.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/Objects.h"

namespace app_detail {
class TParseAheadPool;
struct TParseSlot;
class TWorkerTeam;
}

namespace app {

// Where the scan's progress goes: the window's log view. Safe from any
// thread; a stamp of 0 means now.
struct ILogSink {
  virtual ~ILogSink() = default;
  virtual void Log(const String& text, foundation::TLogLevel level, TDateTime stamp) = 0;
};

// A log kept in memory, for tests and the benchmark.
class TMemoryLog final : public ILogSink {
 public:
  struct TEntry {
    String Text;
    foundation::TLogLevel Level;
  };
  void Log(const String& text, foundation::TLogLevel level, TDateTime stamp) override;
  std::vector<TEntry> Entries() const;
  void Clear();

 private:
  mutable std::mutex FLock;
  std::vector<TEntry> FEntries;
};

class TScanEngine {
 public:
  // All borrowed; `log` may be nil.
  TScanEngine(TUnitModel& model, TUnitFileIndex& index, IUnitNodeStore& store, ILogSink* log);
  ~TScanEngine();
  TScanEngine(const TScanEngine&) = delete;
  TScanEngine& operator=(const TScanEngine&) = delete;

  // Clears the index, the model and the store and scans the project's roots
  // with its search paths, scope names and LinkUnits option. A file that
  // cannot be read ends the scan with its error once the store's update has
  // ended; what was built stays. EInvalidOperation while a scan runs.
  void Run(const TQuillmapProject& project);
  void Cancel() { FCancelled.store(true); }
  bool Cancelled() const { return FCancelled.load(); }
  bool Busy() const { return FBusy.load(); }

  // Threads that parse files; 1 parses everything on the scan's own thread.
  void SetThreads(Integer threads) { FThreads = threads < 1 ? 1 : threads; }
  Integer Threads() const { return FThreads; }

  // The scan's steps, run by Run.
  void BuildUnitTree();
  // Visits one uses entry and everything below it.
  void ScanUnit(PUnitNode ParentNode, foundation::IUsedUnitInfo* UsedUnit);
  PUnitNode AddUnitNode(PUnitNode ParentNode, foundation::IUnitInfo* UnitInfo, bool InSearchPath);
  // Whether an ancestor of the node shows the unit.
  bool IsCircularReference(PUnitNode Node, const TDelphiFile* File) const;

  bool FLinkUnits = true;
  // Called on whichever thread is about to parse a file: tests slow files
  // down with it to shake the order in which threads finish.
  std::function<void(const String& FileName)> OnBeforeParse;

 private:
  struct TFrame;
  // Registers and adds the node of one entry; answers the node and whether
  // it is to be expanded.
  bool VisitEntry(PUnitNode parent, foundation::IUsedUnitInfo* used, const String& knownPath, TFrame& expand);
  void Walk(PUnitNode parent, foundation::IUsedUnitInfo* used, const String& knownPath);
  // Without threads: the file parsed here.
  bool ParseFile(const String& path, Ref<foundation::IUnitInfo>& info);
  // The file's slot in the pool; `indexed`: the path is the index's own
  // string.
  app_detail::TParseSlot& SlotFor(const String& path, bool indexed);
  // AddUnitNode with the unit's file looked up: for a found unit `path` is
  // its file's and `file` the unit registered for it, or nil.
  PUnitNode AddNode(PUnitNode ParentNode, foundation::IUnitInfo* UnitInfo, bool inSearchPath, const String& path,
                    TDelphiFile* file);
  void Log(const String& text, foundation::TLogLevel level) const;
  // The threads beside the scan's own, made when first needed and kept
  // from scan to scan while the number of threads stays.
  app_detail::TWorkerTeam& Team();

  TUnitModel& FModel;
  TUnitFileIndex& FIndex;
  IUnitNodeStore& FStore;
  ILogSink* FLog;
  TOwned<foundation::TPascalUnitExtractor> FPascalUnitExtractor;
  std::unique_ptr<app_detail::TWorkerTeam> FTeam;      // with threads
  // While a scan or a build runs with threads, on FTeam: made before the
  // indexing by Run, by BuildUnitTree when it runs alone.
  std::unique_ptr<app_detail::TParseAheadPool> FPool;
  std::unordered_map<const TDelphiFile*, Integer> FOnPath;  // expanded units on the walk's path
  // The pool's slots by the index's strings of their paths, during a build.
  std::unordered_map<const String*, app_detail::TParseSlot*> FSlotOfPath;
  std::atomic<bool> FCancelled{false};
  std::atomic<bool> FBusy{false};
  Integer FThreads = 1;
};

}  // namespace app
