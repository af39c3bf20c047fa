#pragma once
// The owner-drawn tree: the application draws and sizes every cell and
// hint itself through events; the tree paints only its background, lines
// and selection.

#include <functional>

#include "tree/LazyTrees.h"

namespace tree {

using TLTDrawNodeEvent = std::function<void(TBaseLazyTree* Sender, const TLTPaintInfo& PaintInfo)>;
using TLTGetCellContentMarginEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* HintCanvas, PLazyNode Node, TColumnIndex Column,
                       TLTCellContentMarginType CellContentMarginType, TPoint& CellContentMargin)>;
using TLTGetNodeWidthEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* HintCanvas, PLazyNode Node,
                                                TColumnIndex Column, Integer& NodeWidth)>;
using TLTGetHintSizeEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, TRect& R)>;
using TLTDrawHintEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* HintCanvas, PLazyNode Node,
                                            const TRect& R, TColumnIndex Column)>;

class TCustomLazyDrawTree : public TBaseLazyTree {
  QM_CLASS(TCustomLazyDrawTree, TBaseLazyTree)
 public:
  explicit TCustomLazyDrawTree(TComponent* owner) : TBaseLazyTree(owner) {}

  TLTDrawNodeEvent OnDrawNode;
  TLTGetCellContentMarginEvent OnGetCellContentMargin;
  TLTGetNodeWidthEvent OnGetNodeWidth;
  TLTGetHintSizeEvent OnGetHintSize;
  TLTDrawHintEvent OnDrawHint;

 protected:
  // The hint window sizes and paints this tree's hints through it.
  friend class TLazyTreeHintWindow;

  // --- Overrides of the base tree, in its slot order
  TPoint DoGetCellContentMargin(PLazyNode node, TColumnIndex column,
                                TLTCellContentMarginType marginType = ccmtAllSides,
                                TCanvas* canvas = nullptr) override;
  Integer DoGetNodeWidth(PLazyNode node, TColumnIndex column, TCanvas* canvas = nullptr) override;
  void PaintNodeContent(TLTPaintInfo& paintInfo) override;

  // --- The virtual operations this class introduces, in their slot order
  virtual void DoGetHintSize(PLazyNode node, TColumnIndex column, TRect& r);
  virtual void DoDrawHint(TCanvas* canvas, PLazyNode node, const TRect& r, TColumnIndex column);
};

}  // namespace tree
