// DROPFILES blocks: made, read with their bounds checked, freed.
#include "platform/win/DropFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

namespace {

// Where one name of a list lies in its block: its first byte and its
// length in bytes, without the terminator.
struct TNameSpan {
  size_t At, Bytes;
};

// The names of a DROPFILES block, each checked to lie inside it and to end
// in its terminator; a list cut off by the block's end stops there.
std::vector<TNameSpan> NameSpans(const uint8_t* block, size_t size, bool& wide) {
  std::vector<TNameSpan> spans;
  DROPFILES h;
  if (!ReadHeader(block, size, h)) return spans;
  wide = h.fWide;
  size_t at = h.pFiles;
  if (h.fWide) {
    // Names are whole code units: a list starting at an odd offset is read
    // unit by unit through memcpy, never through a misaligned pointer.
    while (at + 2 <= size) {
      size_t start = at;
      bool ended = false;
      for (; at + 2 <= size; at += 2) {
        char16_t c;
        std::memcpy(&c, block + at, 2);
        if (c == 0) {
          ended = true;
          break;
        }
      }
      if (!ended || at == start) break;  // cut off by the block's end, or the list's end
      spans.push_back({start, at - start});
      at += 2;
    }
  } else {
    while (at < size) {
      const void* zero = std::memchr(block + at, 0, size - at);
      if (!zero) break;
      size_t len = static_cast<const uint8_t*>(zero) - (block + at);
      if (len == 0) break;
      spans.push_back({at, len});
      at += len + 1;
    }
  }
  return spans;
}

String NameAt(const uint8_t* block, const TNameSpan& span, bool wide) {
  if (!wide) return AnsiToString(std::string_view(reinterpret_cast<const char*>(block + span.At), span.Bytes));
  String name(span.Bytes / 2, u'\0');
  std::memcpy(name.data(), block + span.At, span.Bytes);
  return name;
}

// The spans of the block a thread asked about last: a caller takes every
// file of a drop by index, and finding each one from the list's start
// again made that quadratic in the number of files. A span is used only
// while the block is the same one (handle, address and size) and the span
// is still a whole name there; every read stays inside the block.
struct TSpanCache {
  HGLOBAL Block = nullptr;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  bool Wide = false;
  std::vector<TNameSpan> Spans;
};

bool StillAName(const uint8_t* block, size_t size, const TNameSpan& span, bool wide) {
  const size_t unit = wide ? 2 : 1;
  if (span.Bytes == 0 || span.At > size || span.Bytes > size - span.At || size - span.At - span.Bytes < unit)
    return false;
  auto zeroAt = [&](size_t at) {
    for (size_t i = 0; i < unit; ++i)
      if (block[at + i] != 0) return false;
    return true;
  };
  if (!zeroAt(span.At + span.Bytes)) return false;
  for (size_t at = span.At; at < span.At + span.Bytes; at += unit)
    if (zeroAt(at)) return false;
  return true;
}

}  // namespace

std::vector<String> ReadDropFiles(const uint8_t* block, size_t size) {
  bool wide = false;
  std::vector<String> names;
  for (const TNameSpan& span : NameSpans(block, size, wide)) names.push_back(NameAt(block, span, wide));
  return names;
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPWSTR buf, UINT cch) {
  TDropView v(hDrop);
  thread_local TSpanCache cache;
  const HGLOBAL block = reinterpret_cast<HGLOBAL>(hDrop);
  if (cache.Block != block || cache.Data != v.Data() || cache.Size != v.Size() || !v.Data()) {
    cache = TSpanCache{block, v.Data(), v.Size(), false, {}};
    cache.Spans = NameSpans(v.Data(), v.Size(), cache.Wide);
  }
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(cache.Spans.size());
  if (iFile >= cache.Spans.size()) return 0;
  if (!StillAName(v.Data(), v.Size(), cache.Spans[iFile], cache.Wide)) {
    // Changed in place since it was read: read again.
    cache.Spans = NameSpans(v.Data(), v.Size(), cache.Wide);
    if (iFile >= cache.Spans.size()) return 0;
  }
  const String name = NameAt(v.Data(), cache.Spans[iFile], cache.Wide);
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
