/*
 * Presents a lazy tree as a node store by casting node handles and passing calls on; the tree
 * holds all the nodes and this class keeps none. The link from a node to its TNodeObject is a
 * pointer stored as raw bytes in the node's data: AddChild writes it and NodeObject reads it back.
 * The tree must therefore reserve at least a pointer's size for each node.
 */
#include "app/LazyTreeNodeStore.h"

#include <cstring>

#include "ui/trees/LazyTrees.h"

namespace app {

namespace {
// These casts only relabel the pointer, and null stays null.
tree::PLazyNode L(PUnitNode node) { return reinterpret_cast<tree::PLazyNode>(node); }
PUnitNode U(tree::PLazyNode node) { return reinterpret_cast<PUnitNode>(node); }
}  // namespace

TNodeObject* TLazyTreeNodeStore::NodeObject(tree::TBaseLazyTree* tree, tree::PLazyNode node) {
  void* data = node ? tree->GetNodeData(node) : nullptr;
  if (!data) return nullptr;
  TNodeObject* object = nullptr;
  std::memcpy(&object, data, sizeof(object));
  return object;
}

PUnitNode TLazyTreeNodeStore::AddChild(PUnitNode parent, TNodeObject* data, Integer userIndex) {
  tree::PLazyNode node = FTree->AddChild(L(parent), nullptr, userIndex);
  // Copies the pointer's bytes, not the object. This happens after the tree's AddChild has
  // returned, so code the tree runs during that call cannot find the object yet.
  if (void* slot = FTree->GetNodeData(node)) std::memcpy(slot, &data, sizeof(data));
  return U(node);
}

void TLazyTreeNodeStore::SetUserIndex(PUnitNode node, Integer index) { FTree->SetUserIndex(L(node), index); }
Integer TLazyTreeNodeStore::GetUserIndex(PUnitNode node) const { return FTree->GetUserIndex(L(node)); }

void TLazyTreeNodeStore::SelectNodeEx(PUnitNode node, TSelectScroll scroll) {
  // Null means no node at all: selection and focus are both cleared.
  if (!node) {
    FTree->ClearSelection();
    FTree->SetFocusedNode(nullptr);
    return;
  }
  // None gives false and false, Centred gives true and true, and any other value scrolls without
  // centring.
  FTree->SelectNodeEx(L(node), scroll != TSelectScroll::None, scroll == TSelectScroll::Centred);
}

TNodeObject* TLazyTreeNodeStore::GetNodeData(PUnitNode node) const { return NodeObject(FTree, L(node)); }
PUnitNode TLazyTreeNodeStore::GetNodeParent(PUnitNode node) const { return U(FTree->NodeParent(L(node))); }
PUnitNode TLazyTreeNodeStore::GetFirst() const { return U(FTree->GetFirst()); }
PUnitNode TLazyTreeNodeStore::GetNext(PUnitNode node) const { return U(FTree->GetNext(L(node))); }
PUnitNode TLazyTreeNodeStore::GetFirstChild(PUnitNode parent) const { return U(FTree->GetFirstChild(L(parent))); }
PUnitNode TLazyTreeNodeStore::GetNextSibling(PUnitNode node) const { return U(FTree->GetNextSibling(L(node))); }
Integer TLazyTreeNodeStore::ChildCount(PUnitNode parent) const {
  return static_cast<Integer>(FTree->ChildCount(L(parent)));
}
// Reads the node record directly, so unlike GetNodeData it must not be given null.
Integer TLazyTreeNodeStore::Index(PUnitNode node) const { return static_cast<Integer>(L(node)->Index); }
bool TLazyTreeNodeStore::IsVisible(PUnitNode node) const { return FTree->IsVisible(L(node)); }
void TLazyTreeNodeStore::SetVisible(PUnitNode node, bool visible) { FTree->SetIsVisible(L(node), visible); }
PUnitNode TLazyTreeNodeStore::FocusedNode() const { return U(FTree->FocusedNode()); }
void TLazyTreeNodeStore::BeginUpdate() { FTree->BeginUpdate(); }
void TLazyTreeNodeStore::EndUpdate() { FTree->EndUpdate(); }
void TLazyTreeNodeStore::Clear() { FTree->Clear(); }

}  // namespace app
