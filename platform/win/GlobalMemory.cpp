#include "platform/win/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/win/LastError.h"

namespace {

struct TBlock {
  void* Data = nullptr;  // nil for a discarded block
  SIZE_T Size = 0;
  UINT Flags = 0;
  UINT Locks = 0;
};

struct TGlobalHeap {
  std::mutex Lock;
  std::map<uintptr_t, TBlock> Blocks;  // by handle; a fixed block's handle is its address
  // Movable handles are small values that no heap address takes, never
  // given out twice.
  uintptr_t NextMovable = 0x10000;
};

TGlobalHeap& Heap() {
  static TGlobalHeap heap;
  return heap;
}

void* Allocate(SIZE_T n, bool zero) {
  // malloc(0) may answer nil; a block of 0 bytes must still be a block.
  size_t bytes = n ? n : 1;
  return zero ? std::calloc(1, bytes) : std::malloc(bytes);
}

TBlock* Find(TGlobalHeap& heap, HGLOBAL h) {
  auto it = heap.Blocks.find(reinterpret_cast<uintptr_t>(h));
  return it == heap.Blocks.end() ? nullptr : &it->second;
}

// Runs `work(heap, block)` under the heap's lock; a handle that is no block
// answers `fail` with ERROR_INVALID_HANDLE, as every global-memory function
// documents.
template <class R, class F>
R WithBlock(HGLOBAL h, R fail, F work) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  TBlock* b = Find(heap, h);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return fail;
  }
  return work(heap, *b);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  TGlobalHeap& heap = Heap();
  bool movable = uFlags & GMEM_MOVEABLE;
  void* data = nullptr;
  if (!movable || dwBytes > 0) {
    data = Allocate(dwBytes, uFlags & GMEM_ZEROINIT);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  std::lock_guard<std::mutex> lock(heap.Lock);
  uintptr_t h;
  if (movable) {
    h = heap.NextMovable;
    heap.NextMovable += 0x10;
  } else {
    h = reinterpret_cast<uintptr_t>(data);
  }
  heap.Blocks[h] = TBlock{data, dwBytes, uFlags & (GMEM_MOVEABLE | GMEM_SHARE | GMEM_DISCARDABLE), 0};
  return reinterpret_cast<HGLOBAL>(h);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  return WithBlock(hMem, HGLOBAL(nullptr), [&](TGlobalHeap& heap, TBlock& b) -> HGLOBAL {
    if (uFlags & GMEM_MODIFY) {
      b.Flags = (b.Flags & GMEM_MOVEABLE) | (uFlags & (GMEM_SHARE | GMEM_DISCARDABLE));
      return hMem;
    }
    bool movable = b.Flags & GMEM_MOVEABLE;
    // A fixed block, or a locked one, keeps its address unless the caller
    // allows it to move.
    bool inPlace = (!movable || b.Locks > 0) && !(uFlags & GMEM_MOVEABLE);
    if (inPlace && dwBytes > b.Size) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // Discarding frees the memory, and a locked block's address is still in
    // use: the system refuses that.
    if (movable && dwBytes == 0 && b.Locks > 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (inPlace && b.Data) {
      // realloc may move even a shrinking block; keeping the larger memory
      // is what holds the address.
      b.Size = dwBytes;
      return hMem;
    }
    void* data = nullptr;
    if (!movable || dwBytes > 0) {
      data = b.Data ? std::realloc(b.Data, dwBytes ? dwBytes : 1) : Allocate(dwBytes, false);
      if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
      if ((uFlags & GMEM_ZEROINIT) && dwBytes > b.Size)
        std::memset(static_cast<char*>(data) + b.Size, 0, dwBytes - b.Size);
    } else {
      std::free(b.Data);  // a movable block shrunk to nothing is discarded
    }
    b.Data = data;
    b.Size = dwBytes;
    if (movable) return hMem;
    TBlock moved = b;
    heap.Blocks.erase(reinterpret_cast<uintptr_t>(hMem));
    heap.Blocks[reinterpret_cast<uintptr_t>(data)] = moved;
    return data;
  });
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  return WithBlock(hMem, hMem, [&](TGlobalHeap& heap, TBlock& b) -> HGLOBAL {
    std::free(b.Data);
    heap.Blocks.erase(reinterpret_cast<uintptr_t>(hMem));
    return nullptr;
  });
}

LPVOID GlobalLock(HGLOBAL hMem) {
  return WithBlock(hMem, LPVOID(nullptr), [](TGlobalHeap&, TBlock& b) -> LPVOID {
    if (!(b.Flags & GMEM_MOVEABLE)) return b.Data;
    if (!b.Data) {
      SetLastError(ERROR_DISCARDED);
      return nullptr;
    }
    if (b.Locks < GMEM_LOCKCOUNT) ++b.Locks;
    return b.Data;
  });
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  return WithBlock(hMem, BOOL(FALSE), [](TGlobalHeap&, TBlock& b) -> BOOL {
    if (b.Locks == 0) {
      SetLastError(ERROR_NOT_LOCKED);
      return FALSE;
    }
    if (--b.Locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  });
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  return WithBlock(hMem, SIZE_T(0), [](TGlobalHeap&, TBlock& b) { return b.Data ? b.Size : SIZE_T(0); });
}

UINT GlobalFlags(HGLOBAL hMem) {
  return WithBlock(hMem, GMEM_INVALID_HANDLE, [](TGlobalHeap&, TBlock& b) {
    UINT flags = b.Locks & GMEM_LOCKCOUNT;
    if ((b.Flags & GMEM_MOVEABLE) && !b.Data) flags |= GMEM_DISCARDED;
    return flags | (b.Flags & (GMEM_DISCARDABLE | GMEM_SHARE));
  });
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  for (const auto& [h, b] : heap.Blocks)
    if (b.Data == pMem && pMem) return reinterpret_cast<HGLOBAL>(h);
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

LPVOID CoTaskMemAlloc(SIZE_T cb) { return Allocate(cb, false); }

LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
  if (!pv) return Allocate(cb, false);
  if (cb == 0) {
    std::free(pv);
    return nullptr;
  }
  return std::realloc(pv, cb);
}

void CoTaskMemFree(LPVOID pv) { std::free(pv); }
