// Reads arbitrary bytes as a project (.dproj) and as a project group
// (.groupproj), the error box answering Ignore. Whatever the bytes, the
// readers answer or ask about the file: an exception that leaves them, a
// crash or a leak is a fault, and so is a question asked although every
// error is to be ignored, or a cancel flag set by Ignore.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Check.h"
#include "app/MSBuildFiles.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"

namespace {

struct TFuzzFiles {
  std::string Folder = (std::filesystem::temp_directory_path() /
                        ("qm-fuzz-msbuild-" + std::to_string(::getpid()))).string();
  TFuzzFiles() { std::filesystem::create_directories(Folder); }
  ~TFuzzFiles() {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

const std::string& Folder() {
  static const TFuzzFiles files;
  return files.Folder;
}

class TIgnoring : public app::IProjectLists, public app::ILoadErrorResponder {
 public:
  bool AddRootFile(const String& FileName) override { return FileExists(FileName); }
  void AddSearchPath(const String& Folder) override { DirectoryExists(Folder); }
  app::TLoadErrorAnswer AskLoadError(const String&) override {
    ++Asked;
    return app::TLoadErrorAnswer::Ignore;
  }
  int Asked = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"/p.dproj", "/g.groupproj"}) {
    const std::string path = Folder() + name;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TIgnoring dialog;
    app::TMSBuildReader reader(dialog, dialog);
    reader.AddProjectSearchPaths(UTF8ToString(path));
    reader.AddGroupProject(UTF8ToString(path));
    Check(dialog.Asked <= 2, "one question a file at most");
    Check(!reader.FCancelled && !reader.FIgnoreAllErrors, "Ignore changes no flag");
    reader.FIgnoreAllErrors = true;
    const int before = dialog.Asked;
    reader.AddProjectSearchPaths(UTF8ToString(path));
    reader.AddGroupProject(UTF8ToString(path));
    Check(dialog.Asked == before, "All silences the questions");
  }
  return 0;
}
