// Drag and drop of the tree: the tree as the OLE drag source and drop
// target, the class library's drags, the drop mode, the drop mark and the
// expand-on-hover.
#include <cstring>

#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyTreeDataObject.h"
#include "tree/LazyTrees.h"

namespace tree {

TBaseLazyTree* TBaseLazyTree::GetTreeFromDataObject(IDataObject* dataObject) {
  // The reference is outside data like any other: a block too short, or one
  // naming no live tree of this process, gives no tree.
  if (!dataObject || LazyTreeReferenceFormat == 0) return nullptr;
  FORMATETC format;
  format.cfFormat = LazyTreeReferenceFormat;
  format.tymed = TYMED_HGLOBAL;
  STGMEDIUM medium;
  try {
    if (dataObject->GetData(&format, &medium) != S_OK) return nullptr;
  } catch (...) {
    return nullptr;
  }
  TScopeExit release([&medium] { ReleaseStgMedium(&medium); });
  if (medium.tymed != TYMED_HGLOBAL || GlobalSize(medium.hGlobal) < sizeof(TTreeReference)) return nullptr;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
  if (!p) return nullptr;
  TTreeReference reference;
  std::memcpy(&reference.ProcessId, p, 4);
  std::memcpy(&reference.Token, p + 4, 4);
  GlobalUnlock(medium.hGlobal);
  return TreeOfReference(reference);
}

}  // namespace tree
