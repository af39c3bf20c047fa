#pragma once
// The COM objects that join a tree to the OLE clipboard and to drag and
// drop: the data object a tree hands out, the enumerator of its formats,
// the drag manager (the tree's drop target and drop source) and the
// read-only stream over a dropped block.

#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/win/Ole.h"
#include "tree/LazyTrees.h"

namespace tree {

class TEnumFormatEtc : public TInterfacedObject, public virtual IEnumFORMATETC {
  QM_CLASS(TEnumFormatEtc, TInterfacedObject)
  QM_INTERFACES(IEnumFORMATETC)
 public:
  // Keeps its own copy of the formats; the tree may be nil.
  TEnumFormatEtc(TBaseLazyTree* tree, const TFormatEtcArray& formats);
  HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override;
  HRESULT Skip(ULONG celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumFORMATETC** ppenum) override;

 private:
  TBaseLazyTree* FTree;  // borrowed; not used after the enumerator is made
  TFormatEtcArray FFormatEtcArray;
  Integer FCurrentIndex = 0;
};

// Data set on a data object by others, by clipboard format.
struct TInternalStgMedium {
  CLIPFORMAT Format = 0;
  STGMEDIUM Medium;
};
using TInternalStgMediumArray = std::vector<TInternalStgMedium>;

class TLTDataObject : public TInterfacedObject, public virtual IDataObject {
  QM_CLASS(TLTDataObject, TInterfacedObject)
  QM_INTERFACES(IDataObject)
 public:
  // Offers the owner's native formats; made for the clipboard or a drag.
  TLTDataObject(TBaseLazyTree* owner, bool forClipboard);
  ~TLTDataObject() override;
  // The owner is going: its formats are no longer answered (the data
  // others set stays), and nothing is asked of it again.
  void DetachOwner() { FOwner = nullptr; }
  TBaseLazyTree* Owner() const { return FOwner; }
  bool ForClipboard() const { return FForClipboard; }

  HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
  HRESULT DUnadvise(DWORD dwConnection) override;
  HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override;
  HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
  HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
  HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
  HRESULT QueryGetData(FORMATETC* pformatetc) override;
  HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;

 protected:
  // The stored medium of a format, nil when none was set.
  TInternalStgMedium* FindInternalStgMedium(CLIPFORMAT format);
  // Copies a medium (copy mode) or shares it with this object as release
  // object (share mode), as the medium's kind allows.
  HRESULT StgMediumIncRef(const STGMEDIUM& in, STGMEDIUM& out, bool copyInMedium);

  TBaseLazyTree* FOwner;  // borrowed; nil once the owner is gone
  bool FForClipboard;
  TFormatEtcArray FFormatEtcArray;
  TInternalStgMediumArray FInternalStgMediumArray;
  Ref<IDataAdviseHolder> FAdviseHolder;
};

class TLTDragManager : public TInterfacedObject,
                       public virtual ILTDragManager,
                       public virtual IDropTarget,
                       public virtual IDropSource {
  QM_CLASS(TLTDragManager, TInterfacedObject)
  QM_INTERFACES(ILTDragManager, IDropTarget, IDropSource)
 public:
  explicit TLTDragManager(TBaseLazyTree* owner);
  ~TLTDragManager() override;
  // The owner is going: the manager, which OLE may still hold as the
  // window's drop target, stops talking to it.
  void DetachOwner() { FOwner = nullptr; }

  void ForceDragLeave() override;
  Ref<IDataObject> QueryDataObject() override;
  TBaseLazyTree* QueryDragSourceTree() override { return FDragSource; }
  bool QueryDropHelperPresent() override { return FDropTargetHelper != nullptr; }
  bool QueryIsDropTarget() override { return FIsDropTarget; }

  HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

  HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
  HRESULT GiveFeedback(DWORD dwEffect) override;

 private:
  bool HelperActive() const { return FDropTargetHelper && FFullDragging; }

  TBaseLazyTree* FOwner;       // borrowed: the tree holds its manager
  TBaseLazyTree* FDragSource;  // borrowed: a live tree of this process, or nil
  bool FIsDropTarget = false;
  Ref<IDataObject> FDataObject;
  Ref<IDropTargetHelper> FDropTargetHelper;
  BOOL FFullDragging = FALSE;
};

// A read-only stream over a locked global block, for a dropped or pasted
// block of nodes.
class TOLEMemoryStream : public TCustomMemoryStream {
  QM_CLASS(TOLEMemoryStream, TCustomMemoryStream)
 public:
  TOLEMemoryStream(void* memory, NativeInt size) { SetPointer(memory, size); }
  // Raises EStreamError "Can't write to a read-only resource stream".
  Integer Write(const void* buffer, Integer count) override;
};

// The "Lazy Tree Reference" block: this process's id and a token that names
// one live tree. A token is drawn at random for each tree when it is made
// and forgotten when it goes, so that data naming a tree that is gone, or
// forged by another program, names none.
struct TTreeReference {
  uint32_t ProcessId = 0;
  uint32_t Token = 0;
};
TTreeReference ReferenceOfTree(TBaseLazyTree* tree);
// The live tree the reference names in this process, else nil.
TBaseLazyTree* TreeOfReference(const TTreeReference& reference);

}  // namespace tree
