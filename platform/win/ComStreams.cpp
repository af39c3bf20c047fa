// Streams over global memory blocks.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/win/Com.h"

namespace {

// The block and its size, shared by a stream and its clones.
struct TSharedBlock {
  HGLOBAL block = nullptr;
  bool deleteOnRelease = false;
  // The stream's logical length, which may be less than the block's. Reserve leaves it alone, so
  // callers raise it themselves once the new range is ready.
  LargeUInt size = 0;
  ~TSharedBlock() {
    // Runs when the last stream sharing the block goes, so releasing one clone never frees memory
    // another still uses.
    if (deleteOnRelease && block) GlobalFree(block);
  }
  // The stream's size, never more than the block holds now: another holder
  // of the handle may have made the block smaller (GlobalReAlloc) or freed it.
  LargeUInt Size() {
    size = std::min<LargeUInt>(size, GlobalSize(block));
    return size;
  }
  // Makes the block hold at least `want` bytes, zeroing what grows.
  bool Reserve(LargeUInt want) {
    // Also keeps the cast to SIZE_T below from losing bits.
    if (want > SIZE_MAX / 2) return false;
    SIZE_T have = GlobalSize(block);
    if (want <= have) return true;
    HGLOBAL grown = GlobalReAlloc(block, static_cast<SIZE_T>(want), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return false;
    // Growing may answer a different handle. Storing it here lets every clone see it, since none
    // keeps a copy of its own.
    block = grown;
    return true;
  }
};

// Each stream holds its own position but shares the block and size, so a write or resize through
// one clone shows in the others.
class THGlobalStream : public TInterfacedObject, public virtual IStream {
  QM_CLASS(THGlobalStream, TInterfacedObject)
  QM_INTERFACES(ISequentialStream, IStream)
 public:
  THGlobalStream(std::shared_ptr<TSharedBlock> shared, LargeUInt pos) : FShared(std::move(shared)), FPos(pos) {}
  HGLOBAL Block() const { return FShared->block; }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv) return STG_E_INVALIDPOINTER;
    ULONG n = 0;
    const LargeUInt size = FShared->Size();
    // The test keeps size - FPos from wrapping when the position lies past the end. With size 10,
    // position 8 and cb 4, n is 2 and the answer is S_FALSE.
    if (FPos < size) n = static_cast<ULONG>(std::min<LargeUInt>(cb, size - FPos));
    if (n) {
      const auto* p = static_cast<const uint8_t*>(GlobalLock(FShared->block));
      if (!p) return E_FAIL;
      std::memcpy(pv, p + FPos, n);
      GlobalUnlock(FShared->block);
    }
    FPos += n;
    if (pcbRead) *pcbRead = n;
    return n == cb ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv) return STG_E_INVALIDPOINTER;
    // An empty write never extends the stream, even with the position past its end.
    if (!cb) return S_OK;
    LargeUInt end = FPos + cb;
    if (end > FShared->Size()) {
      if (!FShared->Reserve(end)) return STG_E_MEDIUMFULL;
      // Bytes left from before a shrink are still in the block, and Reserve zeroes only what it
      // adds. After a cut from 100 to 10, writing 4 bytes at 50 clears 10 to 49 and makes the size
      // 54.
      ZeroGap(FShared->size, FPos);
      FShared->size = end;
    }
    auto* p = static_cast<uint8_t*>(GlobalLock(FShared->block));
    if (!p) return E_FAIL;
    std::memcpy(p + FPos, pv, cb);
    GlobalUnlock(FShared->block);
    FPos = end;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(Largeint move, DWORD origin, LargeUInt* newPos) override {
    Largeint base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<Largeint>(FPos); break;
      case STREAM_SEEK_END: base = static_cast<Largeint>(FShared->Size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    Largeint to;
    // A position past the end is allowed; one below zero or overflowing is refused and leaves FPos
    // as it was. With size 10, STREAM_SEEK_END and -3 give 7, while -11 fails.
    if (__builtin_add_overflow(base, move, &to) || to < 0) return STG_E_INVALIDFUNCTION;
    FPos = static_cast<LargeUInt>(to);
    if (newPos) *newPos = FPos;
    return S_OK;
  }

  HRESULT SetSize(LargeUInt size) override {
    if (size > FShared->Size()) {
      if (!FShared->Reserve(size)) return STG_E_MEDIUMFULL;
      ZeroGap(FShared->size, size);
    }
    // Shrinking lowers only the recorded size: the block keeps its memory, and stream positions
    // stay put even if now past the end.
    FShared->size = size;
    return S_OK;
  }

  HRESULT CopyTo(IStream* dest, LargeUInt cb, LargeUInt* pcbRead, LargeUInt* pcbWritten) override {
    if (pcbRead) *pcbRead = 0;
    if (pcbWritten) *pcbWritten = 0;
    if (!dest) return STG_E_INVALIDPOINTER;
    LargeUInt read = 0, written = 0;
    uint8_t buf[64 * 1024];
    while (read < cb) {
      // A cb of 100000 goes as 65536 and then 34464 bytes, if the source holds that many.
      ULONG want = static_cast<ULONG>(std::min<LargeUInt>(sizeof buf, cb - read)), got = 0, put = 0;
      // Read unlocks the block before returning, so no lock is held here while dest writes, even
      // if dest is a clone that grows the same block.
      Read(buf, want, &got);
      if (!got) break;
      read += got;
      HRESULT hr = dest->Write(buf, got, &put);
      // Counted before the result is checked, so a partial write that fails is still reported.
      written += put;
      if (Failed(hr)) {
        if (pcbRead) *pcbRead = read;
        if (pcbWritten) *pcbWritten = written;
        return hr;
      }
    }
    if (pcbRead) *pcbRead = read;
    if (pcbWritten) *pcbWritten = written;
    return S_OK;
  }

  // Writes go straight into the block, so there is nothing to commit or roll back.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(LargeUInt, LargeUInt, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(LargeUInt, LargeUInt, DWORD) override { return STG_E_INVALIDFUNCTION; }

  HRESULT Stat(STATSTG* st, DWORD) override {
    if (!st) return STG_E_INVALIDPOINTER;
    *st = STATSTG();
    st->type = STGTY_STREAM;
    st->cbSize = FShared->Size();
    st->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    // The clone starts at this stream's position and moves independently from then on.
    Ref<IStream> s = Ref<IStream>(NewObject<THGlobalStream>(FShared, FPos));
    *out = s.Detach();
    return S_OK;
  }

 private:
  void ZeroGap(LargeUInt from, LargeUInt to) {
    if (to <= from) return;
    auto* p = static_cast<uint8_t*>(GlobalLock(FShared->block));
    if (!p) return;
    std::memset(p + from, 0, static_cast<size_t>(to - from));
    GlobalUnlock(FShared->block);
  }

  std::shared_ptr<TSharedBlock> FShared;
  LargeUInt FPos;
};
QM_CLASS_IMPL(THGlobalStream)

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL h, BOOL deleteOnRelease, IStream** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto shared = std::make_shared<TSharedBlock>();
  if (h) {
    if (GlobalFlags(h) & GMEM_INVALID_HANDLE) return E_INVALIDARG;
    shared->block = h;
    // A block passed in counts as full: its whole GlobalSize becomes the stream's length.
    shared->size = GlobalSize(h);
  } else {
    shared->block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
    if (!shared->block) return E_OUTOFMEMORY;
  }
  // Set after the error returns above, so a rejected handle stays the caller's.
  shared->deleteOnRelease = deleteOnRelease != 0;
  Ref<IStream> s = Ref<IStream>(NewObject<THGlobalStream>(std::move(shared), 0));
  *out = s.Detach();
  return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // Null or another IStream implementation gives null here and is refused.
  auto* s = dynamic_cast<THGlobalStream*>(stream);
  if (!s) return E_INVALIDARG;
  *out = s->Block();
  return S_OK;
}
