// Reads arbitrary bytes as a DROPFILES block, as a drop from another
// program or a data object's CF_HDROP would hand it over: through the byte
// reader and through DragQueryFile on a global block of the same bytes.
// Reading past the block (a sanitizer report), a name that the two readers
// see differently, or a copy that overruns its buffer is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/DropFiles.h"
#include "platform/win/GlobalMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<String> names = ReadDropFiles(data, size);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!block) return 0;
  if (size) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  HDROP drop = reinterpret_cast<HDROP>(block);
  UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  if (count != names.size()) std::abort();
  for (UINT i = 0; i < count; ++i) {
    UINT len = DragQueryFile(drop, i, nullptr, 0);
    if (len != names[i].size()) std::abort();
    char16_t small[4];
    UINT copied = DragQueryFile(drop, i, small, 4);
    if (copied > 3 || small[copied] != 0 || String(small, copied) != names[i].substr(0, copied)) std::abort();
  }
  POINT pt;
  DragQueryPoint(drop, &pt);
  DragFinish(drop);
  return 0;
}
