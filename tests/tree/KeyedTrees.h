#pragma once
// Trees whose nodes carry a number through the tree stream, written and
// read as a shape ("1 2(3 4) 5": siblings by spaces, children in
// parentheses), for the clipboard and drag and drop tests.

#include <cctype>
#include <string>

#include "platform/rtl/Streams.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {

class TKeyedTree : public TTestTree {
  QM_CLASS_INLINE(TKeyedTree, TTestTree)
 public:
  explicit TKeyedTree(TComponent* owner) : TTestTree(owner) {}
  void AfterConstruction() override {
    TTestTree::AfterConstruction();
    SetNodeDataSize(8);
    TreeOptions()->SetSelectionOptions(TreeOptions()->SelectionOptions() + toMultiSelect);
    OnSaveNode = [](TBaseLazyTree* s, PLazyNode n, TStream* st) { st->WriteBuffer(s->GetNodeData(n), 4); };
    OnLoadNode = [](TBaseLazyTree* s, PLazyNode n, TStream* st) { st->ReadBuffer(s->GetNodeData(n), 4); };
    ClipboardFormats()->Add(u"Lazy Tree Data");
  }
  using TBaseLazyTree::DoDragging;
  using TBaseLazyTree::DragDrop;
  using TBaseLazyTree::DragEnter;
  using TBaseLazyTree::DragLeave;
  using TBaseLazyTree::DragOver;
  using TBaseLazyTree::DetermineDropMode;
  using TBaseLazyTree::GetTreeFromDataObject;
  using TBaseLazyTree::RenderDataObjectMedium;
  using TBaseLazyTree::SuggestDropEffect;
  TNodeArray& DragSelection() { return FDragSelection; }
  TDropMode LastDropMode() const { return FLastDropMode; }

  uint32_t Key(PLazyNode n) { return *static_cast<uint32_t*>(GetNodeData(n)); }
  PLazyNode Node(uint32_t key) {
    for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
      if (Key(n) == key) return n;
    return nullptr;
  }
  void Build(const std::string& shape) {
    size_t at = 0;
    BuildList(shape, at, nullptr);
    // Only initialised nodes are written with their children.
    ValidateNode(nullptr, true);
  }
  std::string Shape() { return ShapeOf(RootNode()); }
  void SelectKeys(std::initializer_list<uint32_t> keys) {
    ClearSelection();
    for (uint32_t k : keys) SetSelected(Node(k), true);
  }

 private:
  void BuildList(const std::string& s, size_t& at, PLazyNode parent) {
    PLazyNode last = nullptr;
    while (at < s.size() && s[at] != ')') {
      if (s[at] == ' ') {
        ++at;
      } else if (s[at] == '(') {
        ++at;
        BuildList(s, at, last);
        ++at;
      } else {
        uint32_t key = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) key = key * 10 + (s[at++] - '0');
        last = AddChild(parent);
        *static_cast<uint32_t*>(GetNodeData(last)) = key;
      }
    }
  }
  std::string ShapeOf(PLazyNode parent) {
    std::string out;
    for (PLazyNode c = parent->FirstChild; c; c = c->NextSibling) {
      if (!out.empty()) out += ' ';
      out += std::to_string(Key(c));
      if (c->FirstChild) out += "(" + ShapeOf(c) + ")";
    }
    return out;
  }
};

}  // namespace tree_test
