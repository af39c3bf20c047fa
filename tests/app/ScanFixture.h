#pragma once
// A scan on a memory store, as the window would run it, over unit files a
// test writes into its own temporary folder.

#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/ScanDump.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "platform/rtl/CodePages.h"

namespace app_test {

// A five-line unit: its name, then its interface uses clause when any.
inline std::string UnitText(const std::string& name, const std::string& uses = "") {
  return "unit " + name + ";\ninterface\n" + (uses.empty() ? "" : "uses " + uses + ";") +
         "\nimplementation\nend.\n";
}

struct TScanRig {
  app::TMemoryLog Log;
  app::TMemoryNodeStore Store;
  app::TUnitFileIndex Index{&Log};
  app::TUnitModel Model{&Store, &Index};
  app::TScanEngine Engine{Model, Index, Store, &Log};
  app::TQuillmapProject Project;

  explicit TScanRig(const std::vector<String>& roots = {}, const std::vector<String>& paths = {}) {
    Project.FUnitScopeNames->Clear();
    for (const String& r : roots) Project.FRootFiles->Add(r);
    for (const String& p : paths) Project.FSearchPaths->Add(p);
  }
  void Run() { Engine.Run(Project); }
  std::string Dump(const String& root) const { return app::ScanDump(Store, Model, root); }
  // The tree part of the dump, without the statistics.
  std::string Tree(const String& root) const {
    std::string d = Dump(root);
    return d.substr(0, d.find("\n\n") + 1);
  }
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    for (const auto& e : Log.Entries()) lines.push_back(UTF8Encode(e.Text));
    return lines;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& l : LogLines())
      if (l == text) return true;
    return false;
  }
};

}  // namespace app_test
