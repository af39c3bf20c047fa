#pragma once
// A folder of a test's own under the system's temporary folder, removed with
// everything in it when the test ends. Every test program shares this one.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Types.h"

class TTempFolder {
 public:
  TTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    FPath = tmpl;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder itself, as bytes and as a String.
  const std::string& Path() const { return FPath; }
  String Dir() const { return UTF8ToString(FPath); }
  // A name inside the folder ("sub/x.pas" is fine), as bytes and as a String.
  std::string File(const std::string& name) const { return FPath + "/" + name; }
  String Name(const std::string& name) const { return UTF8ToString(File(name)); }

  // Writes the bytes to the file (folders on the way are made) and answers its path.
  String Write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path p = File(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return UTF8ToString(p.string());
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
  // The names in the folder itself, sorted: what a save left behind.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(FPath)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string FPath;
};
