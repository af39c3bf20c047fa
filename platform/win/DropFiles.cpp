// DROPFILES blocks: made, read with their bounds checked, freed.
#include "platform/win/DropFiles.h"

#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/win/GlobalMemory.h"

namespace {

bool ReadHeader(const uint8_t* block, size_t size, DROPFILES& h) {
  if (!block || size < sizeof(DROPFILES)) return false;
  std::memcpy(&h, block, sizeof h);
  return h.pFiles >= sizeof(DROPFILES) && h.pFiles <= size;
}

// A locked view of an HDROP's block for the length of a call.
class TDropView {
 public:
  explicit TDropView(HDROP h) : FBlock(reinterpret_cast<HGLOBAL>(h)) {
    if (!FBlock || (GlobalFlags(FBlock) & GMEM_INVALID_HANDLE)) return;
    FSize = GlobalSize(FBlock);
    FData = static_cast<const uint8_t*>(GlobalLock(FBlock));
  }
  ~TDropView() {
    if (FData) GlobalUnlock(FBlock);
  }
  TDropView(const TDropView&) = delete;
  TDropView& operator=(const TDropView&) = delete;
  const uint8_t* Data() const { return FData; }
  size_t Size() const { return FData ? FSize : 0; }

 private:
  HGLOBAL FBlock;
  const uint8_t* FData = nullptr;
  size_t FSize = 0;
};

}  // namespace

std::vector<String> ReadDropFiles(const uint8_t* block, size_t size) {
  std::vector<String> names;
  DROPFILES h;
  if (!ReadHeader(block, size, h)) return names;
  size_t at = h.pFiles;
  if (h.fWide) {
    // Names are whole code units: a list starting at an odd offset is read
    // unit by unit through memcpy, never through a misaligned pointer.
    while (at + 2 <= size) {
      String name;
      bool ended = false;
      for (; at + 2 <= size; at += 2) {
        char16_t c;
        std::memcpy(&c, block + at, 2);
        if (c == 0) {
          ended = true;
          at += 2;
          break;
        }
        name.push_back(c);
      }
      if (!ended || name.empty()) break;  // cut off by the block's end, or the list's end
      names.push_back(std::move(name));
    }
  } else {
    while (at < size) {
      const void* zero = std::memchr(block + at, 0, size - at);
      if (!zero) break;
      size_t len = static_cast<const uint8_t*>(zero) - (block + at);
      if (len == 0) break;
      names.push_back(AnsiToString(std::string_view(reinterpret_cast<const char*>(block + at), len)));
      at += len + 1;
    }
  }
  return names;
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPWSTR buf, UINT cch) {
  TDropView v(hDrop);
  std::vector<String> names = ReadDropFiles(v.Data(), v.Size());
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(names.size());
  if (iFile >= names.size()) return 0;
  const String& name = names[iFile];
  if (!buf) return static_cast<UINT>(name.size());
  if (cch == 0) return 0;
  UINT n = static_cast<UINT>(std::min<size_t>(name.size(), cch - 1));
  std::memcpy(buf, name.data(), n * sizeof(char16_t));
  buf[n] = 0;
  return n;
}

BOOL DragQueryPoint(HDROP hDrop, POINT* pt) {
  TDropView v(hDrop);
  DROPFILES h;
  if (!ReadHeader(v.Data(), v.Size(), h)) return FALSE;
  if (pt) *pt = h.pt;
  return h.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP hDrop) {
  if (hDrop) GlobalFree(reinterpret_cast<HGLOBAL>(hDrop));
}

HDROP CreateDropFiles(const std::vector<String>& names, POINT pt, bool nonClient) {
  size_t units = 1;
  for (const String& n : names) units += n.size() + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(char16_t));
  if (!block) return nullptr;
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  DROPFILES h{sizeof(DROPFILES), pt, nonClient ? TRUE : FALSE, TRUE};
  std::memcpy(p, &h, sizeof h);
  size_t at = sizeof h;
  for (const String& n : names) {
    std::memcpy(p + at, n.c_str(), (n.size() + 1) * sizeof(char16_t));
    at += (n.size() + 1) * sizeof(char16_t);
  }
  GlobalUnlock(block);
  return reinterpret_cast<HDROP>(block);
}
