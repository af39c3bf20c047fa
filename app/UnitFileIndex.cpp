#include "app/UnitFileIndex.h"

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/AppStrings.h"
#include "app/ScanEngine.h"
#include "app/internal/ParallelFor.h"
#include "app/internal/WorkerTeam.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/FileIdentity.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace app {

using foundation::llInfo;
using foundation::llWarning;

namespace {

// What FindFirst answers for a folder it cannot open.
constexpr Integer kFolderUnreadable = 3;

bool IsUnitFileName(const String& name) {
  const String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".dpk" || ext == u".dpr";
}

struct TIdentityHash {
  size_t operator()(const TFileIdentity& id) const { return std::hash<uint64_t>()(id.Inode * 31 + id.Device); }
};

}  // namespace

TUnitFileIndex::TUnitFileIndex(ILogSink* log)
    : FFiles(NewObject<TDictionary<String, String>>()), FLog(log), FNoList(MakeOwned<TStringList>()) {
  FRootFiles = FSearchPaths = FUnitScopeNames = FNoList.get();
}

TUnitFileIndex::~TUnitFileIndex() {
  FreeObject(FFiles);
}

void TUnitFileIndex::SetLists(TStrings* rootFiles, TStrings* searchPaths, TStrings* unitScopeNames) {
  FRootFiles = rootFiles;
  FSearchPaths = searchPaths;
  FUnitScopeNames = unitScopeNames;
}

void TUnitFileIndex::Log(const String& text, foundation::TLogLevel level) const {
  if (FLog) FLog->Log(text, level, 0);
}

// Where an entry of the lists points: the folder it stands for, if any.
struct TUnitFileIndex::TPlace {
  String Folder;
  String File;  // the entry's own path when it is a file
  TFileIdentity Identity;
  bool Exists = false;
};

// The identities of the folders of the roots' files, each looked up once:
// a code base's roots share few folders. Filled by the threads that locate
// the entries side by side; a folder two threads meet at once may be looked
// up twice, which costs less than making one wait for the other. The
// folders are kept in shards by their hash, each with a lock of its own:
// with one lock for all, the threads spent over a quarter of their time
// locating on it.
class TUnitFileIndex::TFolderCache {
 public:
  bool Find(const String& folder, TFileIdentity& identity) {
    TShard& shard = FShards[std::hash<String>()(folder) % kShards];
    {
      std::lock_guard<std::mutex> lock(shard.Lock);
      auto it = shard.Known.find(folder);
      if (it != shard.Known.end()) {
        identity = it->second;
        return identity.Folder;
      }
    }
    GetFileIdentity(folder, identity);
    std::lock_guard<std::mutex> lock(shard.Lock);
    shard.Known.emplace(folder, identity);
    return identity.Folder;
  }

 private:
  static constexpr size_t kShards = 64;
  struct TShard {
    std::mutex Lock;
    std::unordered_map<String, TFileIdentity> Known;
  };
  std::array<TShard, kShards> FShards;
};

// One folder's unit files, in the order the folder lists them, with their
// paths and keys, made on the threads that list, so that the one thread
// that adds them to the index only looks them up; the index takes them
// over.
struct TUnitFileIndex::TListing {
  bool Unreadable = false;
  std::vector<String> Paths, Keys;
};

// A folder that could not be read, or a unit file whose name an earlier
// one took, which is reported unless the two are one file.
struct TUnitFileIndex::TWarning {
  bool Unreadable = false;
  bool Shown = true;
  String Name, Existing, Path;  // for a folder, its path alone
};

void TUnitFileIndex::IndexSearchDirectories(TIndexLogging logging) {
  const bool logged = logging == TIndexLogging::Logged;
  const Integer roots = FRootFiles->Count(), entries = roots + FSearchPaths->Count();
  if (logged) Log(Format(SScanningSearchDirectories, {entries}), llInfo);

  // Asking the file system is what takes the time, and it answers threads
  // side by side; what the answers mean (which folder comes first, which
  // file wins a name, what is reported) is decided afterwards in order.
  std::unique_ptr<app_detail::TWorkerTeam> ownTeam;
  app_detail::TLoopRunner* team = FRunner;
  if (!team && FThreads > 1) {
    ownTeam = std::make_unique<app_detail::TWorkerTeam>(FThreads - 1);
    team = ownTeam.get();
  }
  // A folder named twice (two roots in it, a root's folder that is also a
  // search path, a link, another spelling) is read once.
  std::vector<String> listed;
  {
    // What locating made is freed before the scan's threads may start
    // parsing the roots: freed later, from this thread, it would wait on
    // their heaps' locks.
    std::vector<TPlace> places(static_cast<size_t>(entries));
    TFolderCache folders;
    app_detail::ParallelFor(places.size(), team, [&](size_t i) {
      if (IsCancelled()) return;
      const auto k = static_cast<Integer>(i);
      places[i] = Locate(k < roots ? FRootFiles->Strings(k) : FSearchPaths->Strings(k - roots), folders);
    });
    if (IsCancelled()) {
      // Entries left unlooked-at are not missing: nothing is reported for them.
      if (logged) Log(Format(SMatchingFilesFound, {FFiles->Count()}), llInfo);
      return;
    }
    FRootPaths.assign(static_cast<size_t>(roots), String());
    for (Integer k = 0; k < roots; ++k)
      FRootPaths[static_cast<size_t>(k)] = std::move(places[static_cast<size_t>(k)].File);
    std::unordered_set<TFileIdentity, TIdentityHash> seen;
    for (Integer k = 0; k < entries; ++k) {
      TPlace& place = places[static_cast<size_t>(k)];
      if (!place.Exists) {
        // A missing root is the scan's to report, with the root's own name.
        if (k >= roots) Log(Format(SSearchPathNotFound, {FSearchPaths->Strings(k - roots)}), llWarning);
        continue;
      }
      if (seen.insert(place.Identity).second) listed.push_back(std::move(place.Folder));
    }
  }
  if (OnRootsLocated) OnRootsLocated();

  std::vector<TListing> listings(listed.size());
  app_detail::ParallelFor(listed.size(), team, [&](size_t i) { listings[i] = ListFolder(listed[i]); });
  std::vector<TWarning> warnings;
  for (size_t i = 0; i < listed.size(); ++i) AddFolder(listed[i], listings[i], warnings);
  // Whether a name met twice is one file met twice takes two look-ups; they
  // are asked side by side, and what they show is reported in order.
  app_detail::ParallelFor(warnings.size(), team, [&](size_t i) {
    TWarning& w = warnings[i];
    if (w.Unreadable) return;
    TFileIdentity a, b;
    w.Shown = !(GetFileIdentity(w.Existing, a) && GetFileIdentity(w.Path, b) && a == b);
  });
  for (const TWarning& w : warnings) {
    if (w.Unreadable) Log(Format(SUnableToReadFolder, {w.Path}), llWarning);
    else if (w.Shown) Log(Format(SFoundInMultiplePaths, {w.Name, w.Existing, w.Path}), llWarning);
  }
  if (logged) Log(Format(SMatchingFilesFound, {FFiles->Count()}), llInfo);
}

TUnitFileIndex::TPlace TUnitFileIndex::Locate(const String& entry, TFolderCache& folders) const {
  TPlace place;
  // Spelled as on disk: a path from a project made on Windows may differ in
  // case, and the files' paths must be the same strings whichever way a
  // file is reached, as a root or through a uses entry.
  String path;
  if (!GetFileIdentity(entry, place.Identity, path)) return place;
  if (place.Identity.Folder) {
    place.Folder = IncludeTrailingPathDelimiter(path);
    place.Exists = true;
  } else {
    // A file stands for its folder; expanded first, so that a file named
    // without a folder stands for the current one.
    place.File = path;
    place.Folder = IncludeTrailingPathDelimiter(ExtractFileDir(path));
    place.Exists = folders.Find(place.Folder, place.Identity);
  }
  return place;
}

bool TUnitFileIndex::IsCancelled() const { return Cancelled && Cancelled->load(std::memory_order_relaxed); }

TUnitFileIndex::TListing TUnitFileIndex::ListFolder(const String& folder) const {
  TListing listing;
  // Files only: no folders, and no devices or pipes, which a read could
  // hang on; by name, without FindFirst's look-up of each entry.
  std::vector<String> names;
  const Integer rc = FindFileNames(folder, names);
  listing.Unreadable = rc == kFolderUnreadable;
  for (const String& name : names) {
    if (IsCancelled()) break;
    if (!IsUnitFileName(name)) continue;
    // Made to its length: the index keeps it, and `folder + name` would
    // leave it room for half as much again.
    String& path = listing.Paths.emplace_back();
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    listing.Keys.push_back(UpperCase(foundation::ExtractFileNameNoExt(name)));
  }
  return listing;
}

void TUnitFileIndex::AddFolder(const String& folder, TListing& listing, std::vector<TWarning>& warnings) {
  if (listing.Unreadable) {
    TWarning& w = warnings.emplace_back();
    w.Unreadable = true;
    w.Path = ExcludeTrailingPathDelimiter(folder);
  }
  for (size_t i = 0; i < listing.Paths.size(); ++i) {
    if (IsCancelled()) break;
    if (OnProgress) OnProgress();
    String& path = listing.Paths[i];
    String& key = listing.Keys[i];
    String existing;
    if (FindKey(key, existing)) {
      TWarning& w = warnings.emplace_back();
      w.Name = foundation::ExtractFileNameNoExt(path);
      w.Existing = std::move(existing);
      w.Path = std::move(path);
      continue;
    }
    // Taken over, not copied: the strings were made on the listing
    // threads, and freeing them here, while those threads parse, would
    // queue this thread on their heaps' locks.
    FFiles->Add(std::move(key), std::move(path));
  }
}

bool TUnitFileIndex::FindUnitFile(const String& UnitName, String& FileName, bool useScopes) const {
  const String name = UpperCase(UnitName);
  if (useScopes) return FindKey(name, FileName);
  if (FFiles->TryGetValue(name, FileName)) return true;
  FileName.clear();
  return false;
}

bool TUnitFileIndex::FindKey(const String& key, String& FileName) const {
  if (const String* file = FindKeyPath(key)) {
    FileName = *file;
    return true;
  }
  FileName.clear();
  return false;
}

const String* TUnitFileIndex::FindKeyPath(const String& key) const {
  if (const String* file = FFiles->Find(key)) return file;
  for (Integer i = 0; i < FUnitScopeNames->Count(); ++i)
    if (const String* file = FFiles->Find(UpperCase(FUnitScopeNames->Strings(i)) + u"." + key)) return file;
  return nullptr;
}

bool TUnitFileIndex::FindUnitFileWithScopes(const String& UnitName, String& FileName) const {
  return FindUnitFile(UnitName, FileName, true);
}

const String* TUnitFileIndex::FindUnitFilePath(const String& UnitName) const {
  return FindKeyPath(UpperCase(UnitName));
}

}  // namespace app
