#pragma once
// The unit file index: which file the scan reads for a unit name. Before a
// scan walks any uses clause it lists the folder of every root file and
// then every search path, each folder by itself; the first file found for a
// name wins and every later one is reported and ignored. Look-ups try the
// name as written, then with each unit scope name in front, in the sorted
// order of the scope names.
//
// Once indexing is over the index is read only, so that the parse-ahead
// threads may look names up beside the scan.

#include <atomic>
#include <functional>
#include <vector>

#include "app/Forward.h"
#include "foundation/Types.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/StringLists.h"

namespace app_detail {
class TLoopRunner;
}

namespace app {

// Whether the index logs what it does.
enum class TIndexLogging : uint8_t { Logged, Quiet };

class TUnitFileIndex {
 public:
  explicit TUnitFileIndex(ILogSink* log);  // log borrowed, may be nil
  ~TUnitFileIndex();
  TUnitFileIndex(const TUnitFileIndex&) = delete;
  TUnitFileIndex& operator=(const TUnitFileIndex&) = delete;

  // The project's lists the next indexing and look-ups read, borrowed: the
  // scope names sorted. They must not change while a scan runs.
  void SetLists(TStrings* rootFiles, TStrings* searchPaths, TStrings* unitScopeNames);

  // Lists the roots' folders and then the search paths into FFiles (which
  // is not cleared first: the scan clears it).
  void IndexSearchDirectories(TIndexLogging logging);
  // Looks the name up as written and, with `useScopes`, behind each scope
  // name; FileName is empty when nothing is found.
  bool FindUnitFile(const String& UnitName, String& FileName, bool useScopes) const;
  bool FindUnitFileWithScopes(const String& UnitName, String& FileName) const;
  // The same, scopes tried, as the index's own string, or nil: the same
  // string for every name that finds one file, which stays put until the
  // index is cleared or indexes again.
  const String* FindUnitFilePath(const String& UnitName) const;

  Integer Count() const { return FFiles->Count(); }
  // Threads that ask the file system side by side while indexing.
  void SetThreads(Integer threads) { FThreads = threads < 1 ? 1 : threads; }
  // Threads the scan keeps, borrowed, used in place of the threads the
  // indexing would otherwise start; nil: its own.
  void SetRunner(app_detail::TLoopRunner* runner) { FRunner = runner; }
  void Clear() {
    FFiles->Clear();
    FRootPaths.clear();
  }

  // Asked after each unit file listed, on the indexing thread: the model's
  // unforced statistics refresh.
  std::function<void()> OnProgress;
  // Asked once the roots are located (FRootPaths is filled) and before any
  // folder is listed, on the indexing thread: the scan starts parsing them.
  std::function<void()> OnRootsLocated;
  // Set: listing stops at the next file (the next entry is still taken).
  const std::atomic<bool>* Cancelled = nullptr;  // borrowed

  // Key: the file name without folder and last extension, upper-cased in
  // ASCII letters; value: the file's path as found.
  TDictionary<String, String>* FFiles;  // owned
  TStrings* FRootFiles;                 // borrowed, never nil
  TStrings* FSearchPaths;               // borrowed, never nil
  TStrings* FUnitScopeNames;            // borrowed, never nil
  // Each root's path as the index spelled it, empty for a root that is
  // missing or a folder; in the roots' order, filled by the indexing, so
  // that the scan does not look each root up a second time; the scan's
  // build takes them.
  std::vector<String> FRootPaths;

 private:
  struct TPlace;
  struct TListing;
  struct TWarning;
  class TFolderCache;
  TPlace Locate(const String& entry, TFolderCache& folders) const;
  TListing ListFolder(const String& folder) const;
  void AddFolder(const String& folder, TListing& listing, std::vector<TWarning>& warnings);
  // FindUnitFile for a name upper-cased already.
  bool FindKey(const String& key, String& FileName) const;
  const String* FindKeyPath(const String& key) const;
  bool IsCancelled() const;
  void Log(const String& text, foundation::TLogLevel level) const;

  ILogSink* FLog;  // borrowed
  Integer FThreads = 1;
  app_detail::TLoopRunner* FRunner = nullptr;  // borrowed
  TOwned<TStringList> FNoList;  // what the lists are before SetLists
};

}  // namespace app
