#pragma once
// Guards for reading and writing clipboard blocks: the clipboard open for
// as long as a scope needs it, and a block locked while it is read.

#include <cstddef>
#include <cstdint>

#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace editor_detail {

// A locked clipboard block, read no further than its size; unlocked on
// every way out.
class TLockedBlock {
 public:
  explicit TLockedBlock(HANDLE h) : FHandle(h) {
    if (!h) return;
    FData = static_cast<const uint8_t*>(GlobalLock(h));
    if (FData) FSize = GlobalSize(h);
  }
  ~TLockedBlock() {
    if (FData) GlobalUnlock(FHandle);
  }
  TLockedBlock(const TLockedBlock&) = delete;
  TLockedBlock& operator=(const TLockedBlock&) = delete;
  const uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }

 private:
  HANDLE FHandle;
  const uint8_t* FData = nullptr;
  size_t FSize = 0;
};

struct TClipboardOpen {
  bool Opened = OpenClipboard(nullptr) != FALSE;
  ~TClipboardOpen() {
    if (Opened) CloseClipboard();
  }
};


}  // namespace editor_detail
