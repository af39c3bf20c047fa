// Arbitrary bytes as a project file through LoadProject. A file that is no
// configuration raises EXmlParseError, one whose values do not convert
// EConvertError, and either leaves the project as it was; nothing else may
// escape. A file that loads gives lists that save and load back the same.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Project.h"
#include "foundation/config/Interfaces.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/xml/XmlDom.h"

using namespace app;

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "project_file: %s\n", what);
    std::abort();
  }
}

// One file for the whole run, removed when the run ends.
struct TFuzzFile {
  std::string Path =
      (std::filesystem::temp_directory_path() / ("qm-fuzz-project-" + std::to_string(::getpid()) + ".qmprj")).string();
  ~TFuzzFile() { ::unlink(Path.c_str()); }
};

const std::string& FilePath() {
  static const TFuzzFile file;
  return file.Path;
}

// Everything LoadProject may change.
std::string State(TQuillmapProject& p) {
  return UTF8Encode(p.FRootFiles->Text() + u"|" + p.FSearchPaths->Text() + u"|" + p.FUnitScopeNames->Text() + u"|" +
                    (p.FLinkUnits ? u"1" : u"0") + (p.FModified ? u"1" : u"0") + p.FProjectFilename + u"|" +
                    p.FProjectSettings->ToString());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TQuillmapProject project;
  project.FRootFiles->Add(u"/old/Root.dpr");
  project.FSearchPaths->Add(u"/old/lib");
  project.FLinkUnits = false;
  project.SetModified(true);
  int scans = 0;
  project.OnStartScan = [&] { ++scans; };
  const std::string before = State(project);
  const String file = UTF8ToString(FilePath());
  try {
    Check(project.LoadProject(file, true), "an existing file reported missing");
  } catch (const EXmlParseError&) {
    Check(State(project) == before, "a file that is no configuration changed the project");
    return 0;
  } catch (const EConvertError&) {
    Check(State(project) == before, "a value that does not convert changed the project");
    return 0;
  }
  Check(!project.FModified && project.FProjectFilename == file, "a loaded file left the project unnamed or modified");
  Check(scans == (project.FRootFiles->Count() > 0 ? 1 : 0), "the scan started when it should not, or not at all");
  // What was read saves and reads back as it was.
  project.SaveProjectSettings(file);
  TQuillmapProject again;
  Check(again.LoadProject(file, false), "a saved project cannot be found");
  Check(UTF8Encode(again.FRootFiles->Text() + again.FSearchPaths->Text() + again.FUnitScopeNames->Text()) ==
            UTF8Encode(project.FRootFiles->Text() + project.FSearchPaths->Text() + project.FUnitScopeNames->Text()),
        "the lists do not survive a save");
  Check(again.FLinkUnits == project.FLinkUnits, "LinkUnits does not survive a save");
  return 0;
}
