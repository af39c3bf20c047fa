#pragma once
// The brackets the maker's tree puts around work on many nodes: an update
// and the busy cursor, each closed on every way out.

#include "tree/LazyTrees.h"
#include "ui/HourGlass.h"

namespace ui_detail {

class TTreeUpdate {
 public:
  explicit TTreeUpdate(tree::TBaseLazyTree* tree) : FTree(tree) { FTree->BeginUpdate(); }
  ~TTreeUpdate() { FTree->EndUpdate(); }
  TTreeUpdate(const TTreeUpdate&) = delete;
  TTreeUpdate& operator=(const TTreeUpdate&) = delete;

 private:
  tree::TBaseLazyTree* FTree;  // borrowed: outlives the scope
};

class THourGlass {
 public:
  THourGlass() { ui::ShowHourGlass(); }
  ~THourGlass() { ui::HideHourGlass(); }
  THourGlass(const THourGlass&) = delete;
  THourGlass& operator=(const THourGlass&) = delete;
};

}  // namespace ui_detail
