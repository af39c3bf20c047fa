// Fuzzes the .reg loader: any input either loads or is refused with the
// roots untouched, and what loads saves to a file that loads back to the
// same tree.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/win/internal/RegistryFile.h"

namespace {

std::string SaveAll(TRegKeyNode (&roots)[RegRootCount]) {
  std::string all;
  for (int i = 0; i < RegRootCount; ++i) all += SaveRegFile(static_cast<TRegRoot>(i), roots[i]);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TRegKeyNode roots[RegRootCount];
  roots[rrCurrentUser].AddSubKey(u"Software").SetValue(u"Kept", 4, {1, 2, 3, 4});
  std::string before = SaveAll(roots);
  TRegFileError error;
  if (!ApplyRegFile(bytes, roots, error)) {
    if (SaveAll(roots) != before) std::abort();  // a refused file changed something
    return 0;
  }
  std::string saved = SaveAll(roots);
  TRegKeyNode again[RegRootCount];
  for (int i = 0; i < RegRootCount; ++i) {
    std::string file = SaveRegFile(static_cast<TRegRoot>(i), roots[i]);
    if (!ApplyRegFile(file, again, error)) std::abort();  // our own file refused
  }
  if (SaveAll(again) != saved) std::abort();  // the round trip changed the tree
  return 0;
}
