#pragma once
// A tree's life as its data objects and the tree references see it:
// registered when it is made; when it goes, its token is forgotten and the
// data objects it made, which the clipboard or OLE may still hold, are
// told that it is gone.

#include "tree/Forward.h"

namespace tree {
class TLTDataObject;
}

namespace tree_detail {
void RegisterLiveTree(tree::TBaseLazyTree* tree);
void UnregisterLiveTree(tree::TBaseLazyTree* tree);
void AddDataObject(tree::TBaseLazyTree* tree, tree::TLTDataObject* object);
void RemoveDataObject(tree::TLTDataObject* object);
}  // namespace tree_detail
