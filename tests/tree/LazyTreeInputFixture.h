#pragma once
// A tree driven by a person's mouse and keyboard on the headless display:
// its nodes answer a text (for their label's width and the incremental
// search), it may be told that nodes can be edited, and it counts the
// edits begun. Rows are 18 pixels; a top-level label spans x 22 to 82.

#include <map>

#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {

class TInputTree : public TTestTree {
  QM_CLASS(TInputTree, TTestTree)
 public:
  explicit TInputTree(TComponent* owner) : TTestTree(owner) {}
  using TBaseLazyTree::InitNode;
  using TBaseLazyTree::SetFocusedNodeAndColumn;
  HWND PanningWindow() const { return FPanningWindow; }
  TBitmap* PanningImage() const { return FPanningImage.get(); }

  std::map<PLazyNode, String> Texts;
  bool Editable = false;
  int Edits = 0;

  PLazyNode AddText(const String& text, PLazyNode parent = nullptr) {
    PLazyNode n = Add(parent);
    Texts[n] = text;
    return n;
  }

 protected:
  Integer DoGetNodeWidth(PLazyNode, TColumnIndex, TCanvas*) override { return 60; }
  Integer DoIncrementalSearch(PLazyNode node, const String& text) override {
    const auto it = Texts.find(node);
    const String own = it == Texts.end() ? String() : it->second;
    return own.compare(0, text.size(), text) == 0 ? 0 : 1;
  }
  bool CanEdit(PLazyNode, TColumnIndex) override { return Editable; }
  void DoEdit() override {
    ++Edits;
    TTestTree::DoEdit();
  }
};

class TLazyTreeInputTest : public TLazyTreeTest {
 protected:
  // A shown tree of 200x120 with the focus.
  TInputTree* NewInputTree() {
    TInputTree* t = NewShownTree<TInputTree>();
    t->SetBounds(0, 0, 200, 120);
    t->SetFocus();
    TestPumpUntilIdle();
    return t;
  }
  // The middle of a top-level row's label.
  static POINT Label(int row) { return POINT{40, row * 18 + 9}; }
  static void Click(TBaseLazyTree* t, POINT p, unsigned shift = 0) {
    TestClick(t->Handle(), p.x, p.y, TTestButton::Left, shift);
    TestPumpUntilIdle();
  }
  static void Key(BYTE vk, unsigned shift = 0) {
    TestPressKey(vk, shift);
    TestPumpUntilIdle();
  }
  static std::vector<PLazyNode> Selected(TBaseLazyTree* t) {
    std::vector<PLazyNode> r;
    for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
      if (n->States.Contains(vsSelected)) r.push_back(n);
    return r;
  }
  static void SetSelection(TBaseLazyTree* t, TLTSelectionOptions add) {
    t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + add);
  }
  static void SetMisc(TBaseLazyTree* t, TLTMiscOptions add, TLTMiscOptions remove = {}) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + add - remove);
  }
};

}  // namespace tree_test
