// Operations of the tree whose work belongs to parts of the control that
// are not built yet: hints, painting, geometry, scrolling, the
// position cache's worker, editing, clipboard and drag and drop. Each
// answers its neutral value here, so that the class has every slot; a part
// that is built moves its operations into the file of its concern.
#include "platform/win/Ole.h"
#include "tree/LazyTrees.h"

namespace tree {

// Painting
void TBaseLazyTree::DoPaintDropMark(TCanvas*, PLazyNode, const TRect&) {}
void TBaseLazyTree::PaintWindowBorder(HRGN) {}
void TBaseLazyTree::UpdateWindowAndDragImage(TBaseLazyTree*, const TRect&, bool, bool) {}
TSize TBaseLazyTree::GetBorderDimensions() { return TSize{0, 0}; }

// Invalidation
TRect TBaseLazyTree::InvalidateNode(PLazyNode node) {
  // Without row geometry the whole client area stands for the row.
  if (FUpdateCount == 0 && HandleAllocated() && node && node != FRoot) InvalidateRect(Handle(), nullptr, FALSE);
  return TRect{};
}

// Hints
THintAnimationType TBaseLazyTree::GetHintAnimationType() { return FAnimationType; }

// Editing
bool TBaseLazyTree::CanEdit(PLazyNode, TColumnIndex) { return false; }
bool TBaseLazyTree::EditNode(PLazyNode, TColumnIndex) { return false; }
void TBaseLazyTree::UpdateEditBounds() {}

// Clipboard and drag and drop
void TBaseLazyTree::CopyToClipBoard() {}
void TBaseLazyTree::CutToClipBoard() {}
bool TBaseLazyTree::PasteFromClipboard() { return false; }
HRESULT TBaseLazyTree::RenderDataObjectMedium(const FORMATETC&, STGMEDIUM&, bool) { return E_NOTIMPL; }
bool TBaseLazyTree::CanShowDragImage() { return false; }
TDropMode TBaseLazyTree::DetermineDropMode(const TPoint&, THitInfo&, TRect&) { return dmNowhere; }
void TBaseLazyTree::DoDragging(TPoint) {}
void TBaseLazyTree::DoDragExpand() {}
void TBaseLazyTree::DragAndDrop(DWORD, IDataObject*, DWORD& dragEffect) { dragEffect = DROPEFFECT_NONE; }
HRESULT TBaseLazyTree::DragDrop(IDataObject*, DWORD, const TPoint&, DWORD& effect) {
  effect = DROPEFFECT_NONE;
  return S_OK;
}
HRESULT TBaseLazyTree::DragEnter(DWORD, const TPoint&, DWORD& effect) {
  effect = DROPEFFECT_NONE;
  return S_OK;
}
void TBaseLazyTree::DragFinished() {}
void TBaseLazyTree::DragLeave() {}
HRESULT TBaseLazyTree::DragOver(TObject*, DWORD, TDragState, const TPoint&, DWORD& effect) {
  effect = DROPEFFECT_NONE;
  return S_OK;
}
void TLTDragImage::PrepareDrag(TBitmap*, const TPoint& imagePosition, const TPoint& hotSpot, IDataObject*) {
  FImagePosition = imagePosition;
  FLastPosition = TPoint{imagePosition.X + hotSpot.X, imagePosition.Y + hotSpot.Y};
  FStates = {disPrepared};
}
void TLTDragImage::ShowDragImage() {
  if (FStates.Contains(disPrepared)) FStates.Include(disInDrag);
}
bool TLTDragImage::DragTo(const TPoint& p, bool) {
  FImagePosition = TPoint{FImagePosition.X + p.X - FLastPosition.X, FImagePosition.Y + p.Y - FLastPosition.Y};
  FLastPosition = p;
  return false;
}
void TLTDragImage::EndDrag() { FStates = {}; }
TBaseLazyTree* TBaseLazyTree::GetTreeFromDataObject(IDataObject*) { return nullptr; }
DWORD TBaseLazyTree::SuggestDropEffect(TObject*, TShiftState, const TPoint&, DWORD) { return DROPEFFECT_NONE; }

}  // namespace tree
