#include "support/LinkLabelTree.h"

#include <atomic>

namespace support {

namespace {

std::atomic<Integer> gLinkCount{0};
std::atomic<Integer> gDynamicCount{0};

// Calls f for every string node below `node`, in document order, until it
// answers true; answers whether it did.
template <class F>
bool AnyStringNode(TParentNode* node, F&& f) {
  TNodeList& children = node->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    TNode* child = children[i];
    if (auto* s = NodeCast<TStringNode>(child)) {
      if (f(s)) return true;
    } else if (auto* p = NodeCast<TParentNode>(child)) {
      if (AnyStringNode(p, f)) return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TNode

TNode::~TNode() {
  FParent = nullptr;
  FRootNode = nullptr;
}

TNodeType TNode::GetNodeType() const {
  static const TClass classes[] = {TNode::StaticClass(),       TParentNode::StaticClass(),
                                   TAreaNode::StaticClass(),   TStyleNode::StaticClass(),
                                   TColorNode::StaticClass(),  TLinkNode::StaticClass(),
                                   TDynamicNode::StaticClass(), TRootNode::StaticClass(),
                                   TStringNode::StaticClass(), TActionNode::StaticClass(),
                                   TUnknownNode::StaticClass()};
  TClass cls = ClassType();
  for (size_t i = 0; i < std::size(classes); ++i)
    if (classes[i] == cls) return static_cast<TNodeType>(i);
  throw ENodeError(SUnknownNodeClass);
}

// ---------------------------------------------------------------------------
// TParentNode

TParentNode::~TParentNode() { DestroyChildren(); }

void TParentNode::AddChild(TNode* node, TRootNode* root) {
  FChildren.Add(node);
  node->SetParent(this);
  node->SetRoot(root);
}

void TParentNode::DestroyChildren() {
  if (!FOwnsChildren) return;
  while (FChildren.Count() > 0) {
    TNode* child = FChildren.Last();
    FChildren.Delete(FChildren.Count() - 1);
    FreeObject(child);
  }
}

Integer TParentNode::IndexOfChild(TNode* node) const { return FChildren.IndexOf(node); }

Ref<INodeEnumerator> TParentNode::GetTopLevelNodeEnumerator(TNodeClass nodeClass) {
  return Ref<INodeEnumerator>(NewObject<TTopLevelNodeEnumerator>(this, nodeClass));
}

TNode* TParentNode::GetFirstNodeOfClass(TNodeClass nodeClass) {
  for (Integer i = 0; i < FChildren.Count(); ++i) {
    TNode* child = FChildren[i];
    if (child->InheritsFrom(nodeClass)) return child;
    if (auto* p = NodeCast<TParentNode>(child))
      if (TNode* found = p->GetFirstNodeOfClass(nodeClass)) return found;
  }
  return nullptr;
}

TNode* TParentNode::GetSpecificNodeOfClass(Integer index, TNodeClass nodeClass) {
  Ref<INodeEnumerator> e = GetTopLevelNodeEnumerator(nodeClass);
  for (Integer i = 0; e->HasNext(); ++i) {
    TNode* node = e->GetNext();
    if (i == index) return node;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// TAreaNode

String TAreaNode::Text() {
  String text;
  AnyStringNode(this, [&](TStringNode* s) {
    text += s->Text();
    return false;
  });
  return text;
}

bool TAreaNode::IsPointInNode(const TPoint& p) {
  return AnyStringNode(this, [&](TStringNode* s) { return s->IsPointInNode(p); });
}

bool TAreaNode::IsPointInNodeClass(const TPoint& p, TNodeClass nodeClass) {
  Ref<INodeEnumerator> e = GetTopLevelNodeEnumerator(nodeClass);
  while (e->HasNext())
    if (auto* area = NodeCast<TAreaNode>(e->GetNext()); area && area->IsPointInNode(p)) return true;
  return false;
}

TNode* TAreaNode::GetNodeAtPointOfClass(const TPoint& p, TNodeClass nodeClass) {
  TNode* answer = nullptr;
  Ref<INodeEnumerator> e = GetTopLevelNodeEnumerator(TAreaNode::StaticClass());
  while (e->HasNext()) {
    auto* area = static_cast<TAreaNode*>(e->GetNext());
    if (!area->IsPointInNode(p)) continue;
    if (area->InheritsFrom(nodeClass)) return area;
    answer = area->GetNodeAtPointOfClass(p, nodeClass);
  }
  return answer;
}

Ref<IRectEnumerator> TAreaNode::GetRectEnumerator() {
  TOwned<TRectList> list = MakeOwned<TRectList>();
  AnyStringNode(this, [&](TStringNode* s) {
    for (const TRect& r : s->RectArray()) list->AddRect(r);
    return false;
  });
  return Ref<IRectEnumerator>(NewObject<TRectEnumerator>(std::move(list)));
}

// ---------------------------------------------------------------------------
// Concrete nodes

TColorNode::TColorNode(TColor color) : FColor(color == clNone ? TAreaNode::GetColor() : color) {}

TLinkNode::TLinkNode() : FNumber(gLinkCount++) {}

TColor TLinkNode::GetColor() {
  switch (FState) {
    case lsClicked:
      return clLinkClicked;
    case lsHot:
      return clLinkHot;
    default:
      return clLinkNormal;
  }
}

void TLinkNode::ResetCount() { gLinkCount = 0; }

TDynamicNode::TDynamicNode() : FNumber(gDynamicCount++) {}

void TDynamicNode::ResetCount() { gDynamicCount = 0; }

void ResetNodeNumbering() {
  TLinkNode::ResetCount();
  TDynamicNode::ResetCount();
}

void TRootNode::RetrieveRectsOfTLinkNodeChildren() {
  FRectArray.clear();
  Ref<INodeEnumerator> links = GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
  while (links->HasNext()) {
    Ref<IRectEnumerator> rects = static_cast<TLinkNode*>(links->GetNext())->GetRectEnumerator();
    TRect r;
    while (rects->HasNext()) {
      rects->GetNext(r);
      FRectArray.push_back(r);
    }
  }
}

bool TRootNode::IsPointInNodeClass(const TPoint& p, TNodeClass nodeClass) {
  if (nodeClass == TLinkNode::StaticClass() && !FRectArray.empty()) {
    for (const TRect& r : FRectArray)
      if (TGraphicTools::IsPointInRect(r, p)) return true;
    return false;
  }
  return TAreaNode::IsPointInNodeClass(p, nodeClass);
}

TStringNode::TStringNode(const String& text) : FText(TStringTools::DecodeAngleEntities(text)) {}

bool TStringNode::IsPointInNode(const TPoint& p) const {
  for (const TRect& r : FRectArray)
    if (TGraphicTools::IsPointInRect(r, p)) return true;
  return false;
}

void TStringNode::AddWordInfo(const TSpaceInfo& spaceInfo, Integer width) {
  FWordInfoArray.push_back(TWordInfo{spaceInfo, width});
}

bool TStringNode::IsWordInfoInArray(Integer pos) const {
  // A negative position would read before the measurements.
  return pos >= 0 && static_cast<size_t>(pos) < FWordInfoArray.size();
}

TWordInfo TStringNode::GetWordInfo(Integer pos) const {
  if (!IsWordInfoInArray(pos)) throw ENodeError(SWordInfoOutOfBounds);
  return FWordInfoArray[static_cast<size_t>(pos)];
}

// ---------------------------------------------------------------------------
// Enumerators

TTopLevelNodeEnumerator::TTopLevelNodeEnumerator(TParentNode* root, TNodeClass nodeClass)
    : FRoot(root), FNodeClass(nodeClass) {
  Collect(FRoot);
}

void TTopLevelNodeEnumerator::Collect(TParentNode* node) {
  TNodeList& children = node->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    TNode* child = children[i];
    if (child->InheritsFrom(FNodeClass)) FList.Add(child);
    else if (auto* p = NodeCast<TParentNode>(child)) Collect(p);
  }
}

TNode* TTopLevelNodeEnumerator::GetNext() {
  if (!HasNext()) throw ENodeError(SNoMoreNodes);
  return FList[FIndex++];
}

void TRectEnumerator::GetNext(TRect& rect) {
  if (!HasNext()) throw ENodeError(SNoMoreRects);
  rect = *FList->Get(FIndex++);
}

// ---------------------------------------------------------------------------
// TNodeTree

TNodeTree::TNodeTree() : FRoot(NewObject<TRootNode>()) {
  FRoot->SetStyles({});
  FRoot->SetColor(clWindowText);
}

TNodeTree::~TNodeTree() {
  Clear();
  FreeObject(FRoot);
}

void TNodeTree::Clear() { FRoot->DestroyChildren(); }

TNode* TNodeTree::GetNodeAtPointOfClass(const TPoint& p, TNodeClass nodeClass) {
  return FRoot->GetNodeAtPointOfClass(p, nodeClass);
}

TNode* TNodeTree::GetSpecificNodeOfClass(Integer index, TNodeClass nodeClass) {
  return FRoot->GetSpecificNodeOfClass(index, nodeClass);
}

Ref<INodeEnumerator> TNodeTree::GetTopLevelNodeEnumerator(TNodeClass nodeClass) {
  return FRoot->GetTopLevelNodeEnumerator(nodeClass);
}

bool TNodeTree::IsPointInNodeClass(const TPoint& p, TNodeClass nodeClass) {
  return FRoot->IsPointInNodeClass(p, nodeClass);
}

bool TNodeTree::IsPointInTree(const TPoint& p) { return FRoot->IsPointInNode(p); }

}  // namespace support

QM_CLASS_IMPL(support::ENodeError)
QM_CLASS_IMPL(support::TNode)
QM_CLASS_IMPL(support::TParentNode)
QM_CLASS_IMPL(support::TAreaNode)
QM_CLASS_IMPL(support::TStyleNode)
QM_CLASS_IMPL(support::TColorNode)
QM_CLASS_IMPL(support::TLinkNode)
QM_CLASS_IMPL(support::TDynamicNode)
QM_CLASS_IMPL(support::TRootNode)
QM_CLASS_IMPL(support::TStringNode)
QM_CLASS_IMPL(support::TActionNode)
QM_CLASS_IMPL(support::TUnknownNode)
QM_CLASS_IMPL(support::TTopLevelNodeEnumerator)
QM_CLASS_IMPL(support::TRectEnumerator)
QM_CLASS_IMPL(support::TNodeTree)
