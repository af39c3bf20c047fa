// The tree on the clipboard: cut and copy marks, pasting, rendering the
// tree's own format for the clipboard and for drags, processing dropped
// data and the suggested drop effect.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/StreamAdapter.h"
#include "tree/LazyTreeDataObject.h"
#include "tree/LazyTrees.h"

namespace tree {

namespace {

// Carries nodes between trees through OLE data objects. Copy and cut place a data object on the
// clipboard, mark the nodes with vsCutOrCopy and set a pending state; CancelCutOrCopy later
// removes the marks, while FinishCutOrCopy deletes the marked nodes of a cut.
// RenderDataObjectMedium writes nodes into a stream or memory block, and ProcessOLEData, shared by
// pasting and dropping, reads them back. When the source tree is known and a move is wanted,
// ProcessOLEData skips the stream and has the source move its nodes directly.
constexpr const char16_t* SClipboardFailed = u"Clipboard operation failed.";

// Everything an IStream holds from its start, for the node reader.
void ReadWholeStream(IStream* from, TMemoryStream* to) {
  // The stream may stand anywhere when it arrives, for instance at its end after writing.
  from->Seek(0, STREAM_SEEK_SET, nullptr);
  uint8_t buffer[64 * 1024];
  ULONG got = 0;
  while (Succeeded(from->Read(buffer, sizeof buffer, &got)) && got > 0) to->WriteBuffer(buffer, static_cast<Integer>(got));
  // The node reader starts at the current position, which is the end after the copying above.
  to->SetPosition(0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Copy, cut, paste and flush

void TBaseLazyTree::CopyToClipBoard() {
  // Without a selection the clipboard keeps what it holds.
  if (FSelectionCount == 0) return;
  Ref<IDataObject> data(NewObject<TLTDataObject>(this, true));
  // The clipboard lets go of what it held first, which ends an earlier cut
  // or copy of this tree.
  if (OleSetClipboard(data.Get()) != S_OK) return;
  FlagCutCopyNodes();
  DoStateChange({tsCopyPending});
  Invalidate();
}

void TBaseLazyTree::CutToClipBoard() {
  if (FSelectionCount == 0 || ReadOnly()) return;
  Ref<IDataObject> data(NewObject<TLTDataObject>(this, true));
  if (OleSetClipboard(data.Get()) != S_OK) return;
  FlagCutCopyNodes();
  // The cut takes the place of a pending copy, so a later paste finds tsCutPending and moves the
  // nodes.
  DoStateChange({tsCutPending}, {tsCopyPending});
  Invalidate();
}

bool TBaseLazyTree::PasteFromClipboard() {
  if (ReadOnly()) return false;
  IDataObject* raw = nullptr;
  if (OleGetClipboard(&raw) != S_OK || !raw) RaiseLazyTreeError(SClipboardFailed, 2007);
  // OleGetClipboard returns a reference the caller must release; Attach takes it over without
  // counting another.
  Ref<IDataObject> data = Ref<IDataObject>::Attach(raw);
  TBaseLazyTree* source = GetTreeFromDataObject(data.Get());
  // Only a pending cut may move the nodes directly. Copied nodes must stay in the source, so they
  // go through the stream.
  const bool optimized = source && source->FStates.Contains(tsCutPending);
  const bool result = ProcessOLEData(source, data.Get(), FFocusedNode, FDefaultPasteMode, optimized);
  // After a mere copy FinishCutOrCopy finds no tsCutPending and returns at once, so the source
  // keeps its nodes.
  if (source) {
    // Pasted into itself, the cut nodes were moved; elsewhere the source
    // deletes what was cut.
    if (source == this) DoStateChange({}, {tsCutPending});
    else source->FinishCutOrCopy();
  }
  return result;
}

void TBaseLazyTree::FlushClipboard() {
  if (!FStates.Contains(tsCutPending) && !FStates.Contains(tsCopyPending)) return;
  DoStateChange({tsClipboardFlushing});
  TScopeExit leave([this] { DoStateChange({}, {tsClipboardFlushing}); });
  // Flushing has the data rendered, and rendering for the clipboard collects the marked nodes. The
  // marks may therefore be cancelled only afterwards.
  OleFlushClipboard();
  CancelCutOrCopy();
}

// ---------------------------------------------------------------------------
// Cut and copy marks

void TBaseLazyTree::CancelCutOrCopy() {
  if (!FStates.Contains(tsCutPending) && !FStates.Contains(tsCopyPending)) return;
  for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n)) n->States.Exclude(vsCutOrCopy);
  DoStateChange({}, {tsCutPending, tsCopyPending});
}

void TBaseLazyTree::FinishCutOrCopy() {
  if (!FStates.Contains(tsCutPending)) return;
  PLazyNode n = GetFirstNoInit();
  while (n) {
    if (!n->States.Contains(vsCutOrCopy)) {
      n = GetNextNoInit(n);
      continue;
    }
    // The subtree goes with the node: the walk goes on after it.
    PLazyNode next = n;
    while (next != FRoot && !next->NextSibling) next = next->Parent;
    // The climb stopped at the root or at the nearest node with a next sibling. If A has the
    // children A1 and A2 and is followed by B, then after A2 the walk climbs to A and goes on with
    // B. This must be known before the deletion, as the links of n are gone after it.
    next = next == FRoot ? nullptr : next->NextSibling;
    DeleteNode(n);
    n = next;
  }
  DoStateChange({}, {tsCutPending});
}

// ---------------------------------------------------------------------------
// The tree's own format

HRESULT TBaseLazyTree::RenderDataObjectMedium(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard) {
  medium = STGMEDIUM();
  if (formatEtcIn.cfFormat != LazyTreeDataFormat || LazyTreeDataFormat == 0 ||
      !(formatEtcIn.tymed & (TYMED_ISTREAM | TYMED_HGLOBAL)))
    return DoRenderOLEData(formatEtcIn, medium, forClipboard);
  // The clipboard gets the nodes marked when cutting or copying, since the selection may have
  // changed by now; a drag gets the current selection.
  const TNodeArray nodes = forClipboard ? GetSortedCutCopySet(true) : GetSortedSelection(true);
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  // The nodes follow one another without a count; the reader goes on until the stream ends.
  for (PLazyNode node : nodes) WriteNode(stream.get(), node);
  if (formatEtcIn.tymed & TYMED_ISTREAM) {
    stream->SetPosition(0);
    // The adapter takes over the memory stream, and Detach passes the adapter's reference to the
    // medium, whose receiver releases it. The rewind comes first because writing left the position
    // at the end.
    Ref<IStream> adapter(NewObject<TStreamAdapter>(stream.release(), soOwned));
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = adapter.Detach();
    return S_OK;
  }
  const Int64 size = stream->Size();
  // The limit leaves room for the four bytes of the count and keeps the size within an int32_t.
  if (size == 0 || size > MaxInt - 4) return E_FAIL;
  // GlobalAlloc may round a block up, so the true length is stored in front: 100 bytes of nodes
  // ask for a block of 104, with the count at 0 and the data from 4.
  HGLOBAL block = GlobalAlloc(GHND | GMEM_SHARE, static_cast<SIZE_T>(size) + 4);
  if (!block) return E_OUTOFMEMORY;
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  const auto count = static_cast<int32_t>(size);
  std::memcpy(p, &count, 4);
  std::memcpy(p + 4, stream->Memory(), static_cast<size_t>(size));
  GlobalUnlock(block);
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  return S_OK;
}

// ---------------------------------------------------------------------------
// Taking data in

bool TBaseLazyTree::ProcessOLEData(TBaseLazyTree* source, IDataObject* dataObject, PLazyNode targetNode,
                                   TLTNodeAttachMode mode, bool optimized) {
  if (!dataObject || LazyTreeDataFormat == 0) return false;
  FORMATETC format;
  format.cfFormat = LazyTreeDataFormat;
  format.tymed = TYMED_ISTREAM | TYMED_HGLOBAL;
  if (dataObject->QueryGetData(&format) != S_OK) return false;
  // The format was recognised, so the answer is true, though a read-only tree takes nothing in.
  if (ReadOnly()) return true;

  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  if (!targetNode) targetNode = FRoot;
  // The root has no siblings, so a place before or after it becomes the first or last place among
  // its children.
  if (targetNode == FRoot) {
    if (mode == amInsertBefore) mode = amAddChildFirst;
    else if (mode == amInsertAfter) mode = amAddChildLast;
  }

  if (optimized && source) {
    const TNodeArray nodes =
        source->FStates.Contains(tsOLEDragging) ? source->FDragSelection : source->GetSortedCutCopySet(true);
    // Moved so that they keep their order at the target.
    const bool forward = mode == amInsertBefore || mode == amAddChildLast;
    // Inserting A, B, C before T in order gives A B C T. After T, or as first child, each node
    // lands in front of the one placed before it, so the list is walked from its end.
    for (size_t i = 0; i < nodes.size(); ++i) {
      PLazyNode node = nodes[forward ? i : nodes.size() - 1 - i];
      // A node cannot move to itself or into its own subtree, so it stays where it is.
      if (source == this && (node == targetNode || HasAsParent(targetNode, node))) continue;
      source->MoveTo(node, targetNode, mode, false);
    }
    return true;
  }

  STGMEDIUM medium;
  if (dataObject->GetData(&format, &medium) != S_OK) return false;
  TScopeExit release([&medium] { ReleaseStgMedium(&medium); });
  TOwned<TCustomMemoryStream> stream;
  HGLOBAL locked = nullptr;
  // The memory stream reads straight from the locked block, so the lock lasts until loading is
  // over. Being declared after the release guard, this one runs first, and the block is unlocked
  // before the medium is released.
  TScopeExit unlock([&locked] {
    if (locked) GlobalUnlock(locked);
  });
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    TOwned<TMemoryStream> bytes = MakeOwned<TMemoryStream>();
    ReadWholeStream(medium.pstm, bytes.get());
    stream = std::move(bytes);
  } else if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    // The count is outside data: it is held to the block's own size.
    const SIZE_T blockSize = GlobalSize(medium.hGlobal);
    auto* p = static_cast<uint8_t*>(GlobalLock(medium.hGlobal));
    if (!p) return false;
    locked = medium.hGlobal;
    int32_t count = 0;
    if (blockSize >= 4) std::memcpy(&count, p, 4);
    const auto room = static_cast<int64_t>(blockSize >= 4 ? blockSize - 4 : 0);
    // In a block of 104 bytes a count of 100 stays 100, 5000 becomes 100 and -1 becomes 0. A block
    // too short for the count yields an empty stream, and no node is made.
    const int64_t size = std::clamp<int64_t>(count, 0, room);
    stream.reset(NewObject<TOLEMemoryStream>(p + 4, static_cast<NativeInt>(size)));
  } else {
    return false;
  }

  const TChangeReason reason = source == this ? crNodeCopied : crNodeAdded;
  PLazyNode target = targetNode;
  while (stream->Position() < stream->Size()) {
    PLazyNode node = AllocateNode();
    // The node is in the tree before its data is loaded, so a failed load and a refused copy both
    // have to delete it.
    LinkNode(node, target, this, mode);
    try {
      LoadNodeFromStream(stream.get(), 2, node);
    } catch (...) {
      // Nothing beyond the last whole node stays.
      DeleteNode(node);
      throw;
    }
    // The root is passed to the handler as null. A refused node has already been read, so the
    // stream stands at the next one.
    if (DoNodeCopying(node, target == FRoot ? nullptr : target)) {
      DoNodeCopied(node);
      StructureChange(node, reason);
      // The next node goes after this one: T, A, B. With a fixed target it would become T, B, A.
      if (mode == amInsertAfter) target = node;
    } else {
      DeleteNode(node);
    }
  }
  return true;
}

bool TBaseLazyTree::ProcessDrop(IDataObject* dataObject, PLazyNode targetNode, DWORD& effect, TLTNodeAttachMode mode) {
  if (mode == amNoWhere) {
    effect = DROPEFFECT_NONE;
    return false;
  }
  TBaseLazyTree* source = GetTreeFromDataObject(dataObject);
  TBaseLazyTree* other = source && source != this ? source : nullptr;
  BeginUpdate();
  // A move changes the source tree too, so its updates are held back as well.
  if (other) other->BeginUpdate();
  TScopeExit end([this, other] {
    if (other) other->EndUpdate();
    EndUpdate();
  });
  bool result = false;
  try {
    if ((effect & DROPEFFECT_MOVE) && source) {
      // A move inside the process, also when copying was allowed too: the
      // tree moves the nodes itself, so the drag source must delete none.
      result = ProcessOLEData(source, dataObject, targetNode, mode, true);
      effect = DROPEFFECT_NONE;
    } else if (effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) {
      result = ProcessOLEData(source, dataObject, targetNode, mode, false);
    }
  } catch (...) {
    // An exception ends here and is reported as a drop without effect.
    effect = DROPEFFECT_NONE;
    result = false;
  }
  return result;
}

DWORD TBaseLazyTree::SuggestDropEffect(TObject* source, TShiftState shift, const TPoint&, DWORD allowedEffects) {
  DWORD result = allowedEffects;
  const DWORD preferred = source == this ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  // Inside the same tree a move is the default, from elsewhere a copy. If that is not allowed, the
  // result stays the full set of allowed effects.
  if (allowedEffects & preferred) result = preferred;
  const auto pick = [allowedEffects, &result](DWORD effect) {
    if (allowedEffects & effect) result = effect;
  };
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt), shiftKey = shift.Contains(ssShift);
  // Both keys are tested before either one alone. A key whose effect is not allowed leaves the
  // default: with copy and move allowed from another source, Shift gives a move, while Ctrl with
  // Shift stays a copy.
  if (ctrl && shiftKey) pick(DROPEFFECT_LINK);
  else if (ctrl) pick(DROPEFFECT_COPY);
  else if (shiftKey) pick(DROPEFFECT_MOVE);
  else if (alt) pick(DROPEFFECT_LINK);
  return result;
}

}  // namespace tree
