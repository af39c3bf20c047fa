#pragma once
// A stream of the run-time library seen as a COM stream, so that data
// objects can hand out any TStream (a memory stream of the tree's nodes, a
// file) as TYMED_ISTREAM.

#include "platform/rtl/Forward.h"
#include "platform/win/Com.h"

enum TStreamOwnership : uint8_t { soReference, soOwned };

class TStreamAdapter : public TInterfacedObject, public virtual IStream {
  QM_CLASS(TStreamAdapter, TInterfacedObject)
  QM_INTERFACES(ISequentialStream, IStream)
 public:
  // With soOwned the adapter frees the stream when it goes.
  explicit TStreamAdapter(TStream* stream, TStreamOwnership ownership = soReference);
  ~TStreamAdapter() override;
  TStream* Stream() const { return FStream; }
  TStreamOwnership StreamOwnership() const { return FOwnership; }
  void SetStreamOwnership(TStreamOwnership value) { FOwnership = value; }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT Seek(Largeint dlibMove, DWORD dwOrigin, LargeUInt* plibNewPosition) override;
  HRESULT SetSize(LargeUInt libNewSize) override;
  HRESULT CopyTo(IStream* pstm, LargeUInt cb, LargeUInt* pcbRead, LargeUInt* pcbWritten) override;
  // Nothing is buffered: S_OK.
  HRESULT Commit(DWORD grfCommitFlags) override;
  // A stream of the library cannot undo writes: STG_E_REVERTED.
  HRESULT Revert() override;
  HRESULT LockRegion(LargeUInt libOffset, LargeUInt cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(LargeUInt libOffset, LargeUInt cb, DWORD dwLockType) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  // Two adapters over one stream would share its position: E_NOTIMPL.
  HRESULT Clone(IStream** ppstm) override;

 private:
  TStream* FStream;
  TStreamOwnership FOwnership;
};
