#pragma once
// The result of a scan as a small object model: one TDelphiFile per unit,
// one TNodeObject per node of the dependency tree, the dictionary and the
// list that own and index the units, the counters and the statistics table
// drawn from them.

#include <functional>
#include <unordered_map>

#include "app/Forward.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/StringLists.h"

namespace app {

// One unit met in a scan.
class TDelphiFile : public TObject {
  QM_CLASS(TDelphiFile, TObject)
 public:
  // The parsed information; for a unit not found, an empty one carrying
  // only the name as written in the uses entry.
  Ref<foundation::IUnitInfo> FUnitInfo;
  // Nodes that name the unit as a use: 0 for a root when first registered,
  // 1 for any other unit, one more for every later node.
  Integer FUsedCount = 0;
  bool FInSearchPath = false;
  // The unit's first node, the one whose subtree is expanded; borrowed
  // from the store.
  PUnitNode FBaseNode = nullptr;
};

// The data of one node of the dependency tree, owned by the store.
class TNodeObject : public TObject {
  QM_CLASS(TNodeObject, TObject)
 public:
  TDelphiFile* FDelphiFile = nullptr;  // borrowed from the model
  // With LinkUnits on, the base node of a unit met before; else nil.
  PUnitNode FLink = nullptr;
  // An ancestor of this node shows the same unit.
  bool FCircularReference = false;
};

// The clock of the statistics throttle, so that tests can step it.
using TModelClock = std::function<TDateTime()>;
// After each statistics refresh: the rows ("Caption=Value") and, during a
// scan, the path of the node the scan added last.
using TStatisticsEvent = std::function<void(TStrings* Rows, const String& Path)>;

class TUnitModel {
 public:
  // `store` holds the tree; `index` gives "Search Path Files" (may be nil).
  TUnitModel(IUnitNodeStore* store, const TUnitFileIndex* index);
  ~TUnitModel();
  TUnitModel(const TUnitModel&) = delete;
  TUnitModel& operator=(const TUnitModel&) = delete;

  // Registers an empty unit under `UnitName` upper-cased in ASCII letters;
  // a name that is there already is the dictionary's error. `FileName`,
  // when given, is the found file the unit stands for.
  TDelphiFile* NewDelphiFile(const String& UnitName, const String& FileName = String());
  // The unit registered under the upper-cased name, or nil.
  TDelphiFile* FindDelphiFile(const String& UnitName) const;
  // The unit registered for a found file, or nil.
  TDelphiFile* FindDelphiFileByFilename(const String& FileName) const;
  // Nil for nil.
  TNodeObject* GetNodeObject(PUnitNode Node) const;
  // Nil for nil; the node's link when set, else the node.
  PUnitNode GetLinkedNode(PUnitNode Node) const;
  void ResetScanCounters();
  // Refreshes the table, unless closing; unforced, at most once per 50 ms.
  void UpdateStatistics(bool Force);
  // The declared names from the top level down to the node, " -> " between.
  String GetNodePath(PUnitNode Node) const;
  // Frees every unit and empties the table; the store is its owner's to clear.
  void Clear();

  void SetClosing(bool value) { FClosing = value; }
  bool Closing() const { return FClosing; }
  // A scan runs: the table has its eighth row.
  void SetBusy(bool value) { FBusy = value; }
  bool Busy() const { return FBusy; }
  IUnitNodeStore* Store() const { return FStore; }
  // The window builds the tree in one store and moves it into another.
  void SetStore(IUnitNodeStore* store) { FStore = store; }

  TModelClock Clock;
  TStatisticsEvent OnStatistics;

  // The form's fields, by their names.
  TObjectDictionary<String, TDelphiFile*>* FDelphiFiles;  // owned; owns the units
  Integer FLineCount = 0;
  TObjectList<TDelphiFile>* FDelphiFileList;  // owned; the units in registration order
  TStringList* FStats;                         // owned
  Integer FScannedFiles = 0;
  Integer FScanDepth = 0;
  TDateTime FStartTime = 0;
  Integer FParsedFileCount = 0;
  TDateTime FNextStatusUpdate = 0;
  Integer FDeppestScanDepth = 0;
  PUnitNode FLastScanNode = nullptr;

 private:
  void WriteRow(Integer row, const String& caption, const String& value);

  IUnitNodeStore* FStore;          // borrowed
  const TUnitFileIndex* FIndex;    // borrowed
  // Found file -> unit, by the hash of the file's path: the unit's
  // information holds the path already, and a second copy of every path
  // would cost more than the rest of the unit's entry.
  std::unordered_multimap<size_t, TDelphiFile*> FFilesByName;
  bool FClosing = false;
  bool FBusy = false;
};

}  // namespace app
