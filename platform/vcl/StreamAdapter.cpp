// TStreamAdapter: the COM stream calls answered by a TStream. The library's
// streams raise on failure; a COM caller expects an HRESULT, so every call
// turns an exception into a failure code instead of letting it cross.
#include "platform/vcl/StreamAdapter.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

TStreamAdapter::TStreamAdapter(TStream* stream, TStreamOwnership ownership)
    : FStream(stream), FOwnership(ownership) {}

TStreamAdapter::~TStreamAdapter() {
  if (FOwnership == soOwned) FreeObject(FStream);
}

HRESULT TStreamAdapter::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv) return STG_E_INVALIDPOINTER;
  try {
    Integer want = static_cast<Integer>(std::min<ULONG>(cb, 0x7FFFFFFF));
    Integer got = FStream->Read(pv, want);
    if (pcbRead) *pcbRead = static_cast<ULONG>(got);
    return static_cast<ULONG>(got) == cb ? S_OK : S_FALSE;
  } catch (const Exception&) {
    return S_FALSE;
  }
}

HRESULT TStreamAdapter::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv) return STG_E_INVALIDPOINTER;
  try {
    Integer want = static_cast<Integer>(std::min<ULONG>(cb, 0x7FFFFFFF));
    Integer put = FStream->Write(pv, want);
    if (pcbWritten) *pcbWritten = static_cast<ULONG>(put);
    return static_cast<ULONG>(put) == cb ? S_OK : STG_E_CANTSAVE;
  } catch (const Exception&) {
    return STG_E_CANTSAVE;
  }
}

HRESULT TStreamAdapter::Seek(Largeint move, DWORD origin, LargeUInt* newPos) {
  if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  try {
    Int64 pos = FStream->Seek(move, static_cast<TSeekOrigin>(origin));
    if (pos < 0) return STG_E_INVALIDFUNCTION;
    if (newPos) *newPos = static_cast<LargeUInt>(pos);
    return S_OK;
  } catch (const Exception&) {
    return STG_E_INVALIDPOINTER;
  }
}

HRESULT TStreamAdapter::SetSize(LargeUInt size) {
  if (size > static_cast<LargeUInt>(INT64_MAX)) return STG_E_INVALIDFUNCTION;
  try {
    FStream->SetSize(static_cast<Int64>(size));
    return FStream->Size() == static_cast<Int64>(size) ? S_OK : E_FAIL;
  } catch (const Exception&) {
    return E_FAIL;
  }
}

HRESULT TStreamAdapter::CopyTo(IStream* dest, LargeUInt cb, LargeUInt* pcbRead, LargeUInt* pcbWritten) {
  if (pcbRead) *pcbRead = 0;
  if (pcbWritten) *pcbWritten = 0;
  if (!dest) return STG_E_INVALIDPOINTER;
  LargeUInt read = 0, written = 0;
  HRESULT result = S_OK;
  uint8_t buf[64 * 1024];
  while (read < cb) {
    ULONG got = 0, put = 0;
    Read(buf, static_cast<ULONG>(std::min<LargeUInt>(sizeof buf, cb - read)), &got);
    if (!got) break;
    read += got;
    result = dest->Write(buf, got, &put);
    written += put;
    if (Failed(result) || put != got) {
      if (Succeeded(result)) result = STG_E_MEDIUMFULL;
      break;
    }
  }
  if (pcbRead) *pcbRead = read;
  if (pcbWritten) *pcbWritten = written;
  return result;
}

HRESULT TStreamAdapter::Commit(DWORD) { return S_OK; }
HRESULT TStreamAdapter::Revert() { return STG_E_REVERTED; }
HRESULT TStreamAdapter::LockRegion(LargeUInt, LargeUInt, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT TStreamAdapter::UnlockRegion(LargeUInt, LargeUInt, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT TStreamAdapter::Stat(STATSTG* st, DWORD) {
  if (!st) return STG_E_INVALIDPOINTER;
  try {
    *st = STATSTG();
    st->type = STGTY_STREAM;
    st->cbSize = static_cast<LargeUInt>(FStream->Size());
    st->grfMode = STGM_READWRITE;
    return S_OK;
  } catch (const Exception&) {
    return E_FAIL;
  }
}

HRESULT TStreamAdapter::Clone(IStream** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

QM_CLASS_IMPL(TStreamAdapter)
