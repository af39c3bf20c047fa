// Arbitrary bytes as a small code base: the input cut at "|" into up to
// twelve files F0.pas ... F11.pas (the first one the root) in a temporary
// folder, scanned with one thread and with four. Whatever the files hold,
// both scans give the same dump; the tree has one node per processed
// entry; every unit has exactly one node that is not a repeat, and it is
// the unit's base node; an expanded node's children are its unit's entries
// in order. Only a file that cannot be read may end a scan with an error.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/ScanDump.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"

using namespace app;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "scan_tree: %s\n", what);
    std::abort();
  }
}

// The run's folder, removed when the run ends.
struct TFuzzFolder {
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() / ("qm-fuzz-scan-tree-" + std::to_string(::getpid()));
  ~TFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
};

const std::filesystem::path& Folder() {
  static const TFuzzFolder folder;
  return folder.Path;
}

struct TScan {
  TMemoryNodeStore Store;
  TUnitFileIndex Index{nullptr};
  TUnitModel Model{&Store, &Index};
  TScanEngine Engine{Model, Index, Store, nullptr};
  bool Failed = false;

  void Run(TQuillmapProject& project, Integer threads) {
    Engine.SetThreads(threads);
    try {
      Engine.Run(project);
    } catch (const EStreamError&) {
      Failed = true;  // the files are all readable, but a reading error is allowed to end a scan
    } catch (const EInOutError&) {
      Failed = true;
    }
  }
};

// The structure every scan must have.
void CheckTree(const TScan& s) {
  const IUnitNodeStore& store = s.Store;
  Integer nodes = 0;
  std::unordered_map<const TDelphiFile*, int> bases;
  for (PUnitNode n = store.GetFirst(); n; n = store.GetNext(n)) {
    ++nodes;
    const TNodeObject* data = store.GetNodeData(n);
    Check(data && data->FDelphiFile, "a node without its unit");
    if (data->FDelphiFile->FBaseNode == n) ++bases[data->FDelphiFile];
    Check(store.GetUserIndex(n) == store.Index(n), "a user index that is not the node's index");
    if (data->FLink) Check(data->FLink == data->FDelphiFile->FBaseNode, "a link that is not the base node");
    const Integer children = store.ChildCount(n);
    // A failed scan may stop inside a unit's entries.
    if (children > 0 && !s.Failed) {
      Check(data->FDelphiFile->FBaseNode == n, "a repeat that is expanded");
      auto* entries = data->FDelphiFile->FUnitInfo->UsedUnits();
      Check(children == entries->Count(), "an expanded unit without a child for each entry");
      Integer i = 0;
      for (PUnitNode c = store.GetFirstChild(n); c; c = store.GetNextSibling(c), ++i) {
        String file;
        const String written = entries->Items(i)->DelphiUnitName();
        const TDelphiFile* expected = s.Index.FindUnitFileWithScopes(written, file)
                                          ? s.Model.FindDelphiFileByFilename(file)
                                          : s.Model.FindDelphiFile(written);
        Check(store.GetNodeData(c)->FDelphiFile == expected, "a child that is not its entry's unit");
      }
    }
  }
  if (!s.Failed) {
    Check(nodes == s.Model.FScannedFiles, "nodes and processed entries differ");
    for (Integer i = 0; i < s.Model.FDelphiFileList->Count(); ++i)
      Check(bases[s.Model.FDelphiFileList->Items(i)] == 1, "a unit without exactly one base node");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  std::filesystem::create_directories(Folder());
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t from = 0;
  while (parts.size() < 12) {
    const size_t bar = input.find('|', from);
    parts.push_back(input.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::ofstream out(Folder() / ("F" + std::to_string(i) + ".pas"), std::ios::binary);
    out.write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
  }

  TQuillmapProject project;
  project.FRootFiles->Add(UTF8ToString((Folder() / "F0.pas").string()));
  project.FUnitScopeNames->Add(u"F");  // so that "F.F1" and "F1" can meet
  project.FLinkUnits = size % 2 == 0;

  TScan one, four;
  one.Run(project, 1);
  four.Run(project, 4);
  Check(one.Failed == four.Failed, "one scan failed and the other did not");
  CheckTree(one);
  CheckTree(four);
  if (!one.Failed) {
    const String root = UTF8ToString(Folder().string());
    Check(ScanDump(one.Store, one.Model, root) == ScanDump(four.Store, four.Model, root),
          "one thread and four give different scans");
  }
  return 0;
}
