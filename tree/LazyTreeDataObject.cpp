// The tree's data object and format enumerator, its drag manager, the
// read-only block stream, and the table of live trees that tree references
// and data objects are checked against.
#include "tree/LazyTreeDataObject.h"

#include <cstring>
#include <mutex>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "platform/win/Processes.h"
#include "platform/win/WinUser.h"
#include "tree/internal/LazyTreeLiveTrees.h"

namespace tree {

// Lets trees be named and handed out through OLE without anyone holding a bare pointer to a tree
// that is gone. A registered tree has a random token; a reference pairs it with the process id and
// is turned back into a pointer only by a table lookup. Data objects enter the same table, so a
// tree that unregisters can detach the ones that outlive it. A data object answers from media
// stored by SetData first and otherwise asks its owner to render. The drag manager passes OLE's
// drop calls to its owner tree, and reports no drop effect once that owner is detached.
QM_CLASS_IMPL(TEnumFormatEtc)
QM_CLASS_IMPL(TLTDataObject)
QM_CLASS_IMPL(TLTDragManager)
QM_CLASS_IMPL(TOLEMemoryStream)

// ---------------------------------------------------------------------------
// Live trees

namespace {

// Trees by token and the data objects each made. A tree may be made and
// freed on any thread, so the table has its own lock.
struct TLiveTrees {
  // Guards all the maps and the generator below. It is not recursive, so code holding it must not
  // call another function here that takes it.
  std::mutex Lock;
  // ByToken and Tokens are inverses of each other: registering fills both and unregistering erases
  // from both under one lock.
  std::unordered_map<uint32_t, TBaseLazyTree*> ByToken;
  std::unordered_map<TBaseLazyTree*, uint32_t> Tokens;
  // Does not own the objects. An object takes itself out in its destructor, or the whole set goes
  // when its tree unregisters.
  std::unordered_map<TBaseLazyTree*, std::unordered_set<TLTDataObject*>> DataObjects;
  std::mt19937 Random{std::random_device{}()};
};

TLiveTrees& LiveTrees() {
  static TLiveTrees* live = new TLiveTrees;  // lives to the process's end: trees may outlive statics
  return *live;
}

}  // namespace

// A tree that is not registered gets token 0, which TreeOfReference refuses, so the result is
// always well formed but may name nothing.
TTreeReference ReferenceOfTree(TBaseLazyTree* tree) {
  TLiveTrees& live = LiveTrees();
  std::lock_guard lock(live.Lock);
  auto it = live.Tokens.find(tree);
  return TTreeReference{GetCurrentProcessId(), it == live.Tokens.end() ? 0u : it->second};
}

TBaseLazyTree* TreeOfReference(const TTreeReference& reference) {
  // Tokens mean something only in the process that dealt them: a reference from another process
  // could match a local token by chance, so the process id is compared before the table is
  // searched.
  if (reference.ProcessId != GetCurrentProcessId() || reference.Token == 0) return nullptr;
  TLiveTrees& live = LiveTrees();
  std::lock_guard lock(live.Lock);
  auto it = live.ByToken.find(reference.Token);
  return it == live.ByToken.end() ? nullptr : it->second;
}

}  // namespace tree

namespace tree_detail {

using namespace tree;

void RegisterLiveTree(TBaseLazyTree* tree) {
  TLiveTrees& live = LiveTrees();
  std::lock_guard lock(live.Lock);
  // Zero stands for "no tree", so the loop starts from it and draws again until the number is
  // neither zero nor in use by a live tree.
  uint32_t token = 0;
  while (token == 0 || live.ByToken.contains(token)) token = static_cast<uint32_t>(live.Random());
  live.ByToken[token] = tree;
  live.Tokens[tree] = token;
}

void UnregisterLiveTree(TBaseLazyTree* tree) {
  // The set is moved out under the lock and the objects are detached after it is released. Were
  // the lock still held, a DetachOwner that came back to this table would deadlock. A tree with no
  // entries passes through without effect.
  std::unordered_set<TLTDataObject*> objects;
  {
    TLiveTrees& live = LiveTrees();
    std::lock_guard lock(live.Lock);
    auto it = live.Tokens.find(tree);
    if (it != live.Tokens.end()) {
      live.ByToken.erase(it->second);
      live.Tokens.erase(it);
    }
    auto d = live.DataObjects.find(tree);
    if (d != live.DataObjects.end()) {
      objects = std::move(d->second);
      live.DataObjects.erase(d);
    }
  }
  for (TLTDataObject* object : objects) object->DetachOwner();
}

void AddDataObject(TBaseLazyTree* tree, TLTDataObject* object) {
  TLiveTrees& live = LiveTrees();
  std::lock_guard lock(live.Lock);
  // The index operator makes an empty set for a tree's first data object.
  live.DataObjects[tree].insert(object);
}

void RemoveDataObject(TLTDataObject* object) {
  TLiveTrees& live = LiveTrees();
  std::lock_guard lock(live.Lock);
  // The owner is read under the lock. A detached object has none, and its entry went with the
  // tree's set, so nothing is left to erase.
  if (!object->Owner()) return;
  auto d = live.DataObjects.find(object->Owner());
  if (d != live.DataObjects.end()) d->second.erase(object);
}

}  // namespace tree_detail

namespace tree {

namespace {

// Leaves tymed out on purpose of its callers' needs: GetData accepts an overlap of media, while
// SetData wants the same media exactly.
bool SameFormat(const FORMATETC& a, const FORMATETC& b) {
  return a.cfFormat == b.cfFormat && a.ptd == b.ptd && a.dwAspect == b.dwAspect && a.lindex == b.lindex;
}

// COM identity: an object must answer every query for IUnknown with the same pointer, whichever
// interface is asked, so two results can be compared. The reference is given back before
// returning, so the result serves for comparison and does not keep the object alive.
IUnknown* CanonicalUnknown(IInterface* intf) {
  if (!intf) return nullptr;
  void* p = nullptr;
  if (Failed(intf->QueryInterface(IID_IUnknown, &p))) return nullptr;
  auto* unknown = static_cast<IUnknown*>(p);
  unknown->_Release();
  return unknown;
}

}  // namespace

// ---------------------------------------------------------------------------
// The format enumerator

TEnumFormatEtc::TEnumFormatEtc(TBaseLazyTree* tree, const TFormatEtcArray& formats)
    : FTree(tree), FFormatEtcArray(formats) {}

HRESULT TEnumFormatEtc::Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) {
  const auto count = static_cast<ULONG>(FFormatEtcArray.size());
  ULONG fetched = 0;
  // Copies until the request or the list is used up. With five formats and the position at 3, a
  // request for four copies two and leaves the position at 5; the next call copies none.
  while (fetched < celt && static_cast<ULONG>(FCurrentIndex) < count) {
    rgelt[fetched++] = FFormatEtcArray[static_cast<size_t>(FCurrentIndex)];
    ++FCurrentIndex;
  }
  if (pceltFetched) *pceltFetched = fetched;
  return fetched > 0 ? S_OK : S_FALSE;
}

HRESULT TEnumFormatEtc::Skip(ULONG celt) {
  // The sum is made in 64 bits so that a huge celt cannot wrap round. A skip past the end moves
  // nothing: with five formats and the position at 3, Skip(2) reaches 5, while Skip(3) returns
  // S_FALSE and stays at 3.
  if (static_cast<uint64_t>(FCurrentIndex) + celt > FFormatEtcArray.size()) return S_FALSE;
  FCurrentIndex += static_cast<Integer>(celt);
  return S_OK;
}

HRESULT TEnumFormatEtc::Reset() {
  FCurrentIndex = 0;
  return S_OK;
}

HRESULT TEnumFormatEtc::Clone(IEnumFORMATETC** ppenum) {
  if (!ppenum) return E_INVALIDARG;
  *ppenum = nullptr;
  try {
    auto* clone = NewObject<TEnumFormatEtc>(nullptr, FFormatEtcArray);
    // The clone goes on from the current position, not from the start.
    clone->FCurrentIndex = FCurrentIndex;
    Ref<IEnumFORMATETC> held(clone);
    *ppenum = held.Detach();
    return S_OK;
  } catch (...) {
    // An exception must not cross a COM call, so it becomes a result code.
    return E_FAIL;
  }
}

// ---------------------------------------------------------------------------
// The data object

TLTDataObject::TLTDataObject(TBaseLazyTree* owner, bool forClipboard) : FOwner(owner), FForClipboard(forClipboard) {
  // Without an owner the object starts with no formats and offers just what SetData adds.
  if (FOwner) {
    FOwner->ListNativeFormats(FFormatEtcArray);
    tree_detail::AddDataObject(FOwner, this);
  }
}

TLTDataObject::~TLTDataObject() {
  if (FOwner) {
    // Taken out of the table first, so that the tree can no longer reach an object that is being
    // destroyed.
    tree_detail::RemoveDataObject(this);
    // When a clipboard object goes, the tree's cut or copy ends with it, except during a flush,
    // when the release is part of the flush itself.
    if (FForClipboard && !FOwner->FStates.Contains(tsClipboardFlushing)) FOwner->CancelCutOrCopy();
  }
  for (TInternalStgMedium& stored : FInternalStgMediumArray) ReleaseStgMedium(&stored.Medium);
}

// Media are kept by clipboard format alone, so there is at most one for each cfFormat. The pointer
// is good until the array next grows.
TInternalStgMedium* TLTDataObject::FindInternalStgMedium(CLIPFORMAT format) {
  for (TInternalStgMedium& stored : FInternalStgMediumArray)
    if (stored.Format == format) return &stored;
  return nullptr;
}

// Makes out a medium that its receiver can release on its own. GetData passes false to share what
// is stored; SetData passes true to get a copy of a memory block that stays the caller's.
HRESULT TLTDataObject::StgMediumIncRef(const STGMEDIUM& in, STGMEDIUM& out, bool copyInMedium) {
  out = in;
  HRESULT result = S_OK;
  switch (in.tymed) {
    case TYMED_HGLOBAL:
      if (copyInMedium) {
        const SIZE_T size = GlobalSize(in.hGlobal);
        out.hGlobal = GlobalAlloc(GHND, size);
        if (!out.hGlobal) {
          result = E_OUTOFMEMORY;
          break;
        }
        const void* from = GlobalLock(in.hGlobal);
        void* to = GlobalLock(out.hGlobal);
        if (from && to && size > 0) std::memcpy(to, from, size);
        if (to) GlobalUnlock(out.hGlobal);
        if (from) GlobalUnlock(in.hGlobal);
      } else {
        // The block itself is shared. With a release object set, ReleaseStgMedium releases that
        // object instead of freeing the block, so this data object lives as long as the receiver
        // holds the medium.
        out.pUnkForRelease = static_cast<IDataObject*>(this);
      }
      break;
    case TYMED_FILE: {
      const size_t length = in.lpszFileName ? std::char_traits<char16_t>::length(in.lpszFileName) : 0;
      // One more character for the terminator: a name of 5 characters takes (5 + 1) * 2 = 12
      // bytes. A null name becomes an empty string.
      out.lpszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc((length + 1) * sizeof(OLECHAR)));
      if (!out.lpszFileName) {
        result = E_OUTOFMEMORY;
        break;
      }
      if (length) std::memcpy(out.lpszFileName, in.lpszFileName, length * sizeof(OLECHAR));
      out.lpszFileName[length] = 0;
      break;
    }
    case TYMED_ISTREAM:
      if (out.pstm) out.pstm->_AddRef();
      break;
    case TYMED_ISTORAGE:
      if (out.pstg) out.pstg->_AddRef();
      break;
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
      if (copyInMedium) result = DV_E_TYMED;
      else out.pUnkForRelease = static_cast<IDataObject*>(this);
      break;
    default:
      result = DV_E_TYMED;
  }
  if (result == S_OK) {
    // Pays for the pointer copied or set above; the receiver's ReleaseStgMedium gives this count
    // back.
    if (out.pUnkForRelease) out.pUnkForRelease->_AddRef();
  } else {
    // Wipes the handles copied from in at the start, so that a failed call leaves the receiver
    // nothing of the source's to release.
    out = STGMEDIUM();
  }
  return result;
}

HRESULT TLTDataObject::DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) {
  // The OLE advise holder is made at the first request; until then there are no connections to end
  // or list, and SetData notifies nobody.
  if (!FAdviseHolder) {
    IDataAdviseHolder* holder = nullptr;
    if (Failed(CreateDataAdviseHolder(&holder))) return E_OUTOFMEMORY;
    FAdviseHolder = Ref<IDataAdviseHolder>::Attach(holder);
  }
  return FAdviseHolder->Advise(this, pformatetc, advf, pAdvSink, pdwConnection);
}

HRESULT TLTDataObject::DUnadvise(DWORD dwConnection) {
  return FAdviseHolder ? FAdviseHolder->Unadvise(dwConnection) : E_NOTIMPL;
}

HRESULT TLTDataObject::EnumDAdvise(IEnumSTATDATA** ppenumAdvise) {
  return FAdviseHolder ? FAdviseHolder->EnumAdvise(ppenumAdvise) : OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TLTDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) {
  if (!ppenumFormatEtc) return E_INVALIDARG;
  *ppenumFormatEtc = nullptr;
  if (dwDirection != DATADIR_GET) return OLE_S_USEREG;
  Ref<IEnumFORMATETC> result(NewObject<TEnumFormatEtc>(FOwner, FFormatEtcArray));
  *ppenumFormatEtc = result.Detach();
  return S_OK;
}

HRESULT TLTDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) { return DATA_S_SAMEFORMATETC; }

HRESULT TLTDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) {
  if (!pformatetcIn || !pmedium) return E_INVALIDARG;
  try {
    *pmedium = STGMEDIUM();
    // Answered ahead of the format list. The test against zero keeps a request for format 0 from
    // matching while the reference format is unregistered.
    if (pformatetcIn->cfFormat == LazyTreeReferenceFormat && LazyTreeReferenceFormat != 0) {
      if (!FOwner) return DV_E_FORMATETC;
      if (FOwner->FStates.Contains(tsClipboardFlushing)) return E_FAIL;
      HGLOBAL block = GlobalAlloc(GHND | GMEM_SHARE, sizeof(TTreeReference));
      if (!block) return E_OUTOFMEMORY;
      const TTreeReference reference = ReferenceOfTree(FOwner);
      auto* p = static_cast<uint8_t*>(GlobalLock(block));
      // The block holds eight bytes: the process id in bytes 0 to 3 and the token in bytes 4 to 7.
      std::memcpy(p, &reference.ProcessId, 4);
      std::memcpy(p + 4, &reference.Token, 4);
      GlobalUnlock(block);
      pmedium->tymed = TYMED_HGLOBAL;
      pmedium->hGlobal = block;
      return S_OK;
    }
    HRESULT result = QueryGetData(pformatetcIn);
    if (result != S_OK) return result;
    for (const FORMATETC& offered : FFormatEtcArray) {
      if (!SameFormat(offered, *pformatetcIn) || !(offered.tymed & pformatetcIn->tymed)) continue;
      if (TInternalStgMedium* stored = FindInternalStgMedium(offered.cfFormat);
          stored && stored->Medium.tymed != TYMED_NULL)
        return StgMediumIncRef(stored->Medium, *pmedium, false);
      // What the owner renders needs the owner. It renders on a medium the
      // format is offered on, so that what a reader asking for several gets
      // (a clipboard flush asks for a block or a stream) reads back as that
      // format's medium.
      if (!FOwner) return DV_E_FORMATETC;
      FORMATETC asked = *pformatetcIn;
      // Narrows the request to what is offered: for a block or a stream, 1 | 4 = 5, against an
      // offer of a block, 1, the owner is asked for 5 & 1 = 1.
      asked.tymed &= offered.tymed;
      return FOwner->RenderDataObjectMedium(asked, *pmedium, FForClipboard);
    }
    return DV_E_FORMATETC;
  } catch (...) {
    *pmedium = STGMEDIUM();
    return E_FAIL;
  }
}

HRESULT TLTDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT TLTDataObject::QueryGetData(FORMATETC* pformatetc) {
  if (!pformatetc) return E_INVALIDARG;
  // An exact match anywhere in the list wins at once. Otherwise the answer describes the last
  // entry with the same clipboard format, or DV_E_FORMATETC if there was none.
  HRESULT result = DV_E_FORMATETC;
  for (const FORMATETC& offered : FFormatEtcArray) {
    if (offered.cfFormat != pformatetc->cfFormat) continue;
    if (!(offered.tymed & pformatetc->tymed)) {
      result = DV_E_TYMED;
    } else if (offered.dwAspect != pformatetc->dwAspect) {
      result = DV_E_DVASPECT;
    } else if (offered.lindex != pformatetc->lindex) {
      result = DV_E_LINDEX;
    } else {
      return S_OK;
    }
  }
  return result;
}

HRESULT TLTDataObject::SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) {
  if (!pformatetc || !pmedium) return E_INVALIDARG;
  bool known = false;
  for (const FORMATETC& offered : FFormatEtcArray)
    if (SameFormat(offered, *pformatetc) && offered.tymed == pformatetc->tymed) known = true;
  TInternalStgMedium* stored = FindInternalStgMedium(pformatetc->cfFormat);
  if (!known) FFormatEtcArray.push_back(*pformatetc);
  if (stored) {
    ReleaseStgMedium(&stored->Medium);
    stored->Medium = STGMEDIUM();
  } else {
    FInternalStgMediumArray.push_back(TInternalStgMedium{pformatetc->cfFormat, STGMEDIUM()});
    // Taken after push_back, which may move the array's elements.
    stored = &FInternalStgMediumArray.back();
  }
  HRESULT result = S_OK;
  if (fRelease) {
    // With fRelease the medium now belongs to this object, so it is kept as it is, without a copy
    // or a further reference.
    stored->Medium = *pmedium;
  } else {
    result = StgMediumIncRef(*pmedium, stored->Medium, true);
    // A medium whose release object is this object would keep it alive
    // for ever.
    IUnknown* release = stored->Medium.pUnkForRelease;
    // Both sides are brought to their IUnknown first, since the release object may be another
    // interface pointer of this same object.
    if (release && CanonicalUnknown(release) == CanonicalUnknown(static_cast<IDataObject*>(this))) {
      stored->Medium.pUnkForRelease = nullptr;
      // Gives back the reference StgMediumIncRef has just taken.
      release->_Release();
    }
  }
  if (FAdviseHolder) FAdviseHolder->SendOnDataChange(this, 0, 0);
  return result;
}

// ---------------------------------------------------------------------------
// The drag manager

TLTDragManager::TLTDragManager(TBaseLazyTree* owner) : FOwner(owner), FDragSource(nullptr) {
  void* helper = nullptr;
  // A failure here is no error: the helper stays empty, and the calls to it below are made only
  // when HelperActive says so.
  if (Succeeded(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IDropTargetHelper::IID, &helper)))
    FDropTargetHelper = Ref<IDropTargetHelper>::Attach(static_cast<IDropTargetHelper*>(helper));
}

TLTDragManager::~TLTDragManager() = default;

Ref<IDataObject> TLTDragManager::QueryDataObject() {
  // While something is dragged over the tree, the incoming object is the answer. Otherwise the
  // owner's event is asked, then a plain data object is made; it is not kept here, so the next
  // call makes another.
  if (FDataObject) return FDataObject;
  if (!FOwner) return nullptr;
  Ref<IDataObject> result = FOwner->DoCreateDataObject();
  if (!result) result = NewObject<TLTDataObject>(FOwner, false);
  return result;
}

HRESULT TLTDragManager::DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  FDataObject = pDataObj;
  FIsDropTarget = true;
  SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &FFullDragging, 0);
  // A null window lifts a drawing lock, so the tree can paint its drop feedback when full window
  // dragging is off.
  if (!FFullDragging) LockWindowUpdate(nullptr);
  POINT p{pt.x, pt.y};
  if (FOwner && HelperActive()) FDropTargetHelper->DragEnter(FOwner->Handle(), pDataObj, &p, *pdwEffect);
  if (!FOwner) {
    *pdwEffect = DROPEFFECT_NONE;
    return S_OK;
  }
  // Found once on entry and kept for the DragOver calls that follow.
  FDragSource = FOwner->GetTreeFromDataObject(pDataObj);
  DWORD effect = *pdwEffect;
  const HRESULT result = FOwner->DragEnter(grfKeyState, TPoint{pt.x, pt.y}, effect);
  *pdwEffect = effect;
  return result;
}

HRESULT TLTDragManager::DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  POINT p{pt.x, pt.y};
  if (HelperActive()) FDropTargetHelper->DragOver(&p, *pdwEffect);
  if (!FOwner) {
    *pdwEffect = DROPEFFECT_NONE;
    return S_OK;
  }
  DWORD effect = *pdwEffect;
  const HRESULT result = FOwner->DragOver(FDragSource, grfKeyState, dsDragMove, TPoint{pt.x, pt.y}, effect);
  *pdwEffect = effect;
  return result;
}

HRESULT TLTDragManager::DragLeave() {
  if (HelperActive()) FDropTargetHelper->DragLeave();
  if (FOwner) FOwner->DragLeave();
  // The state of the drag ends after the owner has been told, and the incoming data object is let
  // go.
  FIsDropTarget = false;
  FDragSource = nullptr;
  FDataObject = nullptr;
  return S_OK;
}

HRESULT TLTDragManager::Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) {
  if (!pdwEffect) return E_INVALIDARG;
  POINT p{pt.x, pt.y};
  if (HelperActive()) FDropTargetHelper->Drop(pDataObj, &p, *pdwEffect);
  HRESULT result = E_FAIL;
  DWORD effect = *pdwEffect;
  if (FOwner) result = FOwner->DragDrop(pDataObj, grfKeyState, TPoint{pt.x, pt.y}, effect);
  *pdwEffect = FOwner ? effect : DROPEFFECT_NONE;
  FIsDropTarget = false;
  // Let go only after DragDrop returns, so QueryDataObject still gives the dropped object while
  // the owner handles it.
  FDataObject = nullptr;
  return result;
}

HRESULT TLTDragManager::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
  const bool left = grfKeyState & MK_LBUTTON, right = grfKeyState & MK_RBUTTON;
  // Escape, or both buttons down at once, cancels; one button held goes on; none held drops. A key
  // state with MK_LBUTTON | MK_RBUTTON cancels, MK_LBUTTON alone continues.
  if (fEscapePressed || (left && right)) return DRAGDROP_S_CANCEL;
  if (left || right) return S_OK;
  return DRAGDROP_S_DROP;
}

HRESULT TLTDragManager::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Tells just the helper; the owner, the drop target flag and the held data object stay as they
// are, unlike in DragLeave.
void TLTDragManager::ForceDragLeave() {
  if (HelperActive()) FDropTargetHelper->DragLeave();
}

// ---------------------------------------------------------------------------
// The block stream

Integer TOLEMemoryStream::Write(const void*, Integer) {
  // Thrown for any call, even one of zero bytes, so a caller never sees a short count.
  throw EStreamError(u"Can't write to a read-only resource stream");
}

}  // namespace tree
