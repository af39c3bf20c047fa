// Arbitrary bytes as a link label caption. The first byte chooses how the
// rest is read (bit 0: a dynamic-node handler supplies the second half of
// the text for every DYNAMIC tag; bit 1: the rest is UTF-16 code units, so
// that lone surrogates and NUL reach the parser, else UTF-8). Parsing
// either gives a tree whose parent and root links hold together and whose
// walks and hit tests end, or fails with EParserError; anything else is a
// fault. Each tree is then drawn twice on a 160-pixel bitmap by the default
// renderer (the second pass from the word measurements of the first) and
// hit-tested across what was drawn.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Startup.h"
#include "support/LinkLabelParser.h"
#include "support/LinkLabelRenderer.h"
#include "tests/fuzz/Check.h"

using namespace support;

namespace {

class Supplier : public TInterfacedObject, public virtual IDynamicNodeHandler {
  QM_CLASS(Supplier, TInterfacedObject)
 public:
  void SupplyDynamicSource(String& source, TDynamicNode*) override { source = Source; }
  String Source;
};
QM_CLASS_IMPL(Supplier)

// Checks the links of every node below `node` and lays each string node out
// in a rectangle of its own; answers the number of nodes.
int Walk(TParentNode* node, TRootNode* root, int& column) {
  int count = 0;
  TNodeList& children = node->Children();
  for (Integer i = 0; i < children.Count(); ++i) {
    TNode* child = children[i];
    ++count;
    Check(child->Parent() == node, "a child's parent is not the node holding it");
    Check(child->Root() == root, "a node's root is not the tree's root");
    Check(node->IndexOfChild(child) == i, "IndexOfChild does not find a child");
    TNodeType type = child->GetNodeType();
    Check(type != ntRootNode && type != ntNode && type != ntParentNode && type != ntAreaNode,
          "the parser made a node of a base class");
    if (auto* s = NodeCast<TStringNode>(child)) {
      Check(!s->Text().empty(), "an empty string node");
      s->AddRect({column, 0, column + 9, 9});
      column += 10;
    } else if (auto* p = NodeCast<TParentNode>(child)) {
      count += Walk(p, root, column);
    }
  }
  return count;
}

void Explore(TNodeTree& tree) {
  int column = 0;
  Walk(tree.Root(), tree.Root(), column);
  // A handful of points across the layout keeps each run short.
  const int step = std::max(7, column / 8);
  const TClass classes[] = {TNode::StaticClass(), TAreaNode::StaticClass(), TLinkNode::StaticClass(),
                            TStringNode::StaticClass(), TDynamicNode::StaticClass()};
  for (TClass cls : classes) {
    Ref<INodeEnumerator> e = tree.GetTopLevelNodeEnumerator(cls);
    int n = 0;
    while (e->HasNext()) {
      Check(e->GetNext()->InheritsFrom(cls), "an enumerated node of another class");
      ++n;
    }
    Check(tree.GetSpecificNodeOfClass(n, cls) == nullptr, "a node past the enumeration's end");
    for (int x = -5; x < column + 5; x += step) {
      TNode* hit = tree.GetNodeAtPointOfClass({x, 4}, cls);
      Check(!hit || hit->InheritsFrom(cls), "a hit of another class");
      tree.IsPointInNodeClass({x, 4}, cls);
    }
  }
  tree.Root()->RetrieveRectsOfTLinkNodeChildren();
  for (int x = -5; x < column + 5; x += step) tree.IsPointInNodeClass({x, 4}, TLinkNode::StaticClass());
  Check(tree.IsPointInTree({0, 0}) == (column > 0), "the first string node's rectangle is missed");
  tree.Root()->Text();
}

void Render(TNodeTree& tree) {
  static TBitmap* bitmap = [] {
    auto* b = NewObject<TBitmap>(160, 64);
    return b;
  }();
  Ref<TDefaultRenderer> renderer(NewObject<TDefaultRenderer>());
  renderer->SetLinkColor(clBlue);
  renderer->SetLinkStyle({fsUnderline, fsBold});
  const TRect area = Rect(0, 0, 159, 63);
  renderer->RenderTree(bitmap->Canvas(), area, &tree);
  const Integer height = renderer->GetTextHeight();
  renderer->RenderTree(bitmap->Canvas(), area, &tree);
  Check(renderer->GetTextHeight() == height, "a second pass gives another text height");
  for (int y = -2; y < std::min<Integer>(height, 400) + 2; y += 5)
    for (int x = -2; x < 170; x += 9) {
      const TPoint p{x, y};
      TNode* hit = tree.GetNodeAtPointOfClass(p, TLinkNode::StaticClass());
      Check(!hit || hit->InheritsFrom(TLinkNode::StaticClass()), "a link hit of another class");
      if (tree.IsPointInNodeClass(p, TLinkNode::StaticClass()) && hit)
        static_cast<TLinkNode*>(hit)->SetState(lsHot);
    }
  // A node pass over each link, as the label draws a lit link.
  Ref<INodeEnumerator> links = tree.GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
  for (int n = 0; links->HasNext() && n < 16; ++n)
    renderer->RenderNode(bitmap->Canvas(), area, static_cast<TAreaNode*>(links->GetNext()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  String caption;
  if (mode & 2) {
    for (size_t i = 1; i + 1 < size; i += 2) caption += static_cast<Char>(data[i] | data[i + 1] << 8);
  } else {
    caption = UTF8ToString(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  ResetNodeNumbering();
  Ref<TDefaultParser> parser(NewObject<TDefaultParser>());
  if (mode & 1) {
    Ref<Supplier> supplier(NewObject<Supplier>());
    supplier->Source = caption.substr(caption.size() / 2);
    parser->SetDynamicNodeHandler(Ref<IDynamicNodeHandler>(supplier.Get()));
  }
  try {
    std::unique_ptr<TNodeTree> tree = parser->Parse(caption);
    Explore(*tree);
    Render(*tree);
  } catch (const EParserError&) {
  }
  parser->SetDynamicNodeHandler(nullptr);
  return 0;
}
