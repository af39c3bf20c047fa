#pragma once
// Maker's trees for tests, without a window or on a shown form, with
// top-level nodes whose texts follow them through sorts.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/ControlFormFixture.h"
#include "ui/trees/LazyTrees.h"

namespace ui_test {

using namespace ui;
using namespace tree;

class TTarvixLazyTreeTest : public TControlFormTest {
 protected:
  void TearDown() override {
    // Handlers hold the tests' locals, and freeing a tree tells them.
    for (TTarvixLazyTree* t : FTrees) {
      t->OnGetText = nullptr;
      t->OnCompareNodes = nullptr;
      t->OnSearchComparison = nullptr;
      FreeObject(t);
    }
    for (TTarvixLazyTree* t : FShown) {
      t->OnGetText = nullptr;
      t->OnCompareNodes = nullptr;
      t->OnSearchComparison = nullptr;
    }
    TControlFormTest::TearDown();
  }
  TTarvixLazyTree* NewTree() {
    auto* t = NewObject<TTarvixLazyTree>(static_cast<TComponent*>(nullptr));
    FTrees.push_back(t);
    return t;
  }
  TTarvixLazyTree* NewShownTree() {
    TForm* f = NewForm(300, 200);
    auto* t = Add<TTarvixLazyTree>(f);
    FShown.push_back(t);
    t->SetBounds(0, 0, 300, 200);
    t->HandleNeeded();
    Pump();
    return t;
  }
  // Top-level nodes showing `texts`, each text found by the node's user
  // index, which stays with the node when a sort moves it.
  static void Fill(TTarvixLazyTree* t, const std::vector<String>& texts) {
    t->OnGetText = [t, texts](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType, String& text) {
      const Integer i = t->GetUserIndex(node);
      if (i >= 0) text = texts[static_cast<size_t>(i)];
    };
    for (size_t i = 0; i < texts.size(); ++i) t->AddChild(nullptr, nullptr, static_cast<Integer>(i));
  }
  // The top-level texts in their order, as column 0 shows them.
  static String Order(TTarvixLazyTree* t) {
    String r;
    for (PLazyNode n = t->GetFirstChild(nullptr); n; n = t->GetNextSibling(n)) {
      if (!r.empty()) r += u",";
      r += t->GetText(n, 0);
    }
    return r;
  }

 private:
  std::vector<TTarvixLazyTree*> FTrees, FShown;
};

}  // namespace ui_test
