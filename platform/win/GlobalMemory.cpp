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
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  TBlock* b = Find(heap, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (uFlags & GMEM_MODIFY) {
    b->Flags = (b->Flags & GMEM_MOVEABLE) | (uFlags & (GMEM_SHARE | GMEM_DISCARDABLE));
    return hMem;
  }
  bool movable = b->Flags & GMEM_MOVEABLE;
  // A fixed block, or a locked one, keeps its address unless the caller
  // allows it to move.
  if ((!movable || b->Locks > 0) && !(uFlags & GMEM_MOVEABLE) && dwBytes > b->Size) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = nullptr;
  if (!movable || dwBytes > 0) {
    data = b->Data ? std::realloc(b->Data, dwBytes ? dwBytes : 1) : Allocate(dwBytes, false);
    if (!data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->Size) std::memset(static_cast<char*>(data) + b->Size, 0, dwBytes - b->Size);
  } else {
    std::free(b->Data);  // a movable block shrunk to nothing is discarded
  }
  b->Data = data;
  b->Size = dwBytes;
  if (movable) return hMem;
  TBlock moved = *b;
  heap.Blocks.erase(reinterpret_cast<uintptr_t>(hMem));
  heap.Blocks[reinterpret_cast<uintptr_t>(data)] = moved;
  return data;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  auto it = heap.Blocks.find(reinterpret_cast<uintptr_t>(hMem));
  if (it == heap.Blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  std::free(it->second.Data);
  heap.Blocks.erase(it);
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  TBlock* b = Find(heap, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!(b->Flags & GMEM_MOVEABLE)) return b->Data;
  if (!b->Data) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  if (b->Locks < GMEM_LOCKCOUNT) ++b->Locks;
  return b->Data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  TBlock* b = Find(heap, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (b->Locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->Locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  TBlock* b = Find(heap, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->Data ? b->Size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
  TGlobalHeap& heap = Heap();
  std::lock_guard<std::mutex> lock(heap.Lock);
  TBlock* b = Find(heap, hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  UINT flags = b->Locks & GMEM_LOCKCOUNT;
  if ((b->Flags & GMEM_MOVEABLE) && !b->Data) flags |= GMEM_DISCARDED;
  return flags | (b->Flags & (GMEM_DISCARDABLE | GMEM_SHARE));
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
