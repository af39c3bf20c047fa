#pragma once
// Where the tests leave the pictures a person looks at: $QM_GALLERY_DIR, or
// the "gallery" folder of the build folder. Every test program shares it, so
// that all pictures of a build land in one place.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path GalleryDir() {
  const char* env = std::getenv("QM_GALLERY_DIR");
  std::filesystem::path p = env && *env ? std::filesystem::path(env) : std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(p);
  return p;
}
