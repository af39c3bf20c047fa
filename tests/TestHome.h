#pragma once
// A home of its own for a test process in a temporary folder, so that no
// test reads or writes the user's registry store, settings or documents.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Without a home of its own a test would read and write the user's real
// registry store and settings, so a failure to make one ends the program.
class TTestHome {
 public:
  TTestHome() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "qm-home-XXXXXX").string();
    if (ec || !::mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "test home: cannot make a temporary folder from %s: %s\n", tmpl.c_str(),
                   std::strerror(errno));
      std::exit(2);
    }
    FPath = tmpl;
    Set("QUILLMAP_REGISTRY_DIR", "registry");
    Set("XDG_CONFIG_HOME", "config");
    Set("XDG_DATA_HOME", "data");
    Set("XDG_DOCUMENTS_DIR", "Documents");
    // Named mutexes and mappings live here rather than in the user's runtime folder.
    Set("XDG_RUNTIME_DIR", "runtime");
  }
  ~TTestHome() {
    std::error_code ec;
    if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
  }

 private:
  void Set(const char* name, const char* sub) {
    std::string dir = FPath + "/" + sub;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || ::setenv(name, dir.c_str(), 1) != 0) {
      std::fprintf(stderr, "test home: cannot make %s: %s\n", dir.c_str(), ec ? ec.message().c_str() : "setenv failed");
      std::exit(2);
    }
  }
  std::string FPath;
};
