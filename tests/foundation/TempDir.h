#pragma once
// The foundation tests' view of the shared temporary folder: the same
// folder and clean-up, with its path as a std::filesystem::path.

#include <filesystem>
#include <string>
#include <string_view>

#include "TempFolder.h"

namespace foundation_test {

class TTempDir {
 public:
  TTempDir() : FPath(FFolder.Path()) {}

  const std::filesystem::path& Path() const { return FPath; }
  String Dir() const { return FFolder.Dir(); }
  // Writes the bytes to the file `name` (folders below are made as needed)
  // and answers its full path.
  String Write(const std::string& name, std::string_view bytes) const { return FFolder.Write(name, bytes); }

 private:
  TTempFolder FFolder;
  std::filesystem::path FPath;
};

}  // namespace foundation_test
