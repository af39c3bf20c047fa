#include "app/UnitFileIndex.h"

#include <unordered_set>

#include "app/AppStrings.h"
#include "app/ScanEngine.h"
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
// Files only: no folders, and no devices or pipes, which a read could hang on.
constexpr Integer kListedAttributes = faReadOnly | faHidden | faArchive | faNormal | faSymLink;

bool IsUnitFileName(const String& name) {
  const String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".dpk" || ext == u".dpr";
}

struct TIdentityHash {
  size_t operator()(const TFileIdentity& id) const { return std::hash<uint64_t>()(id.Inode * 31 + id.Device); }
};

}  // namespace

// The folders one indexing has listed, by identity, so that a folder named
// twice (two roots in it, a root's folder that is also a search path, a
// link, another spelling) is read once.
class TUnitFileIndex::TListedFolders {
 public:
  // True the first time a folder is met.
  bool Add(const String& folder) {
    TFileIdentity id;
    if (!GetFileIdentity(folder, id)) return true;
    return FSeen.insert(id).second;
  }

 private:
  std::unordered_set<TFileIdentity, TIdentityHash> FSeen;
};

TUnitFileIndex::TUnitFileIndex(ILogSink* log)
    : FFiles(NewObject<TDictionary<String, String>>()),
      FRootFiles(NewObject<TStringList>()),
      FSearchPaths(NewObject<TStringList>()),
      FUnitScopeNames(NewObject<TStringList>()),
      FLog(log) {
  FUnitScopeNames->SetSorted(true);
}

TUnitFileIndex::~TUnitFileIndex() {
  FreeObject(FUnitScopeNames);
  FreeObject(FSearchPaths);
  FreeObject(FRootFiles);
  FreeObject(FFiles);
}

void TUnitFileIndex::Assign(TStrings* rootFiles, TStrings* searchPaths, TStrings* unitScopeNames) {
  FRootFiles->Assign(rootFiles);
  FSearchPaths->Assign(searchPaths);
  FUnitScopeNames->Assign(unitScopeNames);
  // A list copied from an unsorted one comes unsorted; look-ups go by the
  // alphabet, not by the order the user typed.
  FUnitScopeNames->SetSorted(true);
}

void TUnitFileIndex::Log(const String& text, foundation::TLogLevel level) const {
  if (FLog) FLog->Log(text, level, 0);
}

void TUnitFileIndex::IndexSearchDirectories(TIndexLogging logging) {
  const bool logged = logging == TIndexLogging::Logged;
  if (logged) Log(Format(SScanningSearchDirectories, {FRootFiles->Count() + FSearchPaths->Count()}), llInfo);
  TListedFolders listed;
  IndexEntries(FRootFiles, false, listed);
  IndexEntries(FSearchPaths, true, listed);
  if (logged) Log(Format(SMatchingFilesFound, {FFiles->Count()}), llInfo);
}

void TUnitFileIndex::IndexEntries(TStrings* entries, bool searchPaths, TListedFolders& listed) {
  for (Integer i = 0; i < entries->Count(); ++i) {
    const String entry = entries->Strings(i);
    String folder = FileExists(entry) ? ExtractFileDir(entry) : entry;
    if (!DirectoryExists(folder)) {
      // A missing root is the scan's to report, with the root's own name.
      if (searchPaths) Log(Format(SSearchPathNotFound, {entry}), llWarning);
      continue;
    }
    if (listed.Add(folder)) IndexFolder(folder);
  }
}

void TUnitFileIndex::IndexFolder(const String& folder) {
  const String dir = IncludeTrailingPathDelimiter(ExpandFileName(folder));
  TSearchRec sr;
  const Integer rc = FindFirst(dir + u"*.*", kListedAttributes, sr);
  if (rc == kFolderUnreadable) {
    Log(Format(SUnableToReadFolder, {ExcludeTrailingPathDelimiter(dir)}), llWarning);
    return;
  }
  if (rc != 0) return;  // an empty folder
  do {
    if (Cancelled && Cancelled->load(std::memory_order_relaxed)) break;
    if (OnProgress) OnProgress();
    if (!IsUnitFileName(sr.Name)) continue;
    const String path = dir + sr.Name;
    const String key = UpperCase(foundation::ExtractFileNameNoExt(sr.Name));
    String existing;
    if (FindUnitFile(key, existing, true)) {
      TFileIdentity a, b;
      const bool same = GetFileIdentity(existing, a) && GetFileIdentity(path, b) && a == b;
      if (!same)
        Log(Format(SFoundInMultiplePaths, {foundation::ExtractFileNameNoExt(sr.Name), existing, path}), llWarning);
      continue;
    }
    FFiles->Add(key, path);
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

bool TUnitFileIndex::FindUnitFile(const String& UnitName, String& FileName, bool useScopes) const {
  const String name = UpperCase(UnitName);
  if (FFiles->TryGetValue(name, FileName)) return true;
  if (useScopes) {
    for (Integer i = 0; i < FUnitScopeNames->Count(); ++i)
      if (FFiles->TryGetValue(UpperCase(FUnitScopeNames->Strings(i)) + u"." + name, FileName)) return true;
  }
  FileName.clear();
  return false;
}

bool TUnitFileIndex::FindUnitFileWithScopes(const String& UnitName, String& FileName) const {
  return FindUnitFile(UnitName, FileName, true);
}

}  // namespace app
