// The result views: the dependency tree's search box and the way its hits
// are drawn.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/UnitModel.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"

namespace app {

namespace {
// The background of a search hit, a light yellow.
constexpr TColor kSearchHitColor = static_cast<TColor>(0x8CFFFF);
constexpr Word kEnter = 13;
}  // namespace

void TfrmMain::CreateViewHandlers() {
  edtSearch->OnEditChange = [this](TObject* s) { edtSearchEditChange(s); };
  edtSearch->OnEditKeyDown = [this](TObject* s, Word& key, TShiftState shift) { edtSearchEditKeyDown(s, key, shift); };
  edtSearch->OnEditKeyPress = [this](TObject* s, Char& key) { edtSearchEditKeyPress(s, key); };
  edtSearch->OnSearchClick = [this](TObject* s) { edtSearchSearchClick(s); };
  treeUnits->OnBeforeItemErase = [this](tree::TBaseLazyTree* s, TCanvas* c, tree::PLazyNode n, const TRect& r,
                                        TColor& color, tree::TItemEraseAction& action) {
    treeUnitsBeforeItemErase(s, c, n, r, color, action);
  };
  treeUnits->OnPaintText = [this](tree::TBaseLazyTree* s, TCanvas* c, tree::PLazyNode n, tree::TColumnIndex column,
                                  tree::TVSTTextType t) { treeUnitsPaintText(s, c, n, column, t); };
}

// ---------------------------------------------------------------------------
// The tree's search

void TfrmMain::edtSearchEditChange(TObject*) { SearchUnitTree(edtSearch->Text(), true); }

void TfrmMain::edtSearchEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != kEnter) return;
  Key = 0;
  if (!edtSearch->Text().empty()) SearchUnitTree(edtSearch->Text(), false);
}

// The edit would beep at the carriage return of the Enter it cannot take.
void TfrmMain::edtSearchEditKeyPress(TObject*, Char& Key) {
  if (Key == u'\r') Key = 0;
}

void TfrmMain::edtSearchSearchClick(TObject*) { SearchUnitTree(edtSearch->Text(), false); }

bool TfrmMain::IsSearchHit(tree::PLazyNode Node) {
  if (!Node || FSearchText.empty()) return false;
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(treeUnits, Node);
  if (!data || !data->FDelphiFile || !data->FDelphiFile->FUnitInfo) return false;
  return LowerCase(data->FDelphiFile->FUnitInfo->DelphiUnitName()).find(FSearchText) != String::npos;
}

void TfrmMain::SearchUnitTree(const String& Text, bool FromStart) {
  treeUnits->BeginUpdate();
  {
    TScopeExit endUpdate([this] { treeUnits->EndUpdate(); });
    FSearchText = LowerCase(Text);
    // A hit hidden by the path filter is passed over.
    auto take = [this](tree::PLazyNode node) {
      if (!IsSearchHit(node) || !treeUnits->IsVisible(node)) return false;
      treeUnits->SelectNodeEx(node, true, true);
      return true;
    };
    tree::PLazyNode focused = treeUnits->FocusedNode();
    if (!focused || FromStart) {
      for (tree::PLazyNode node = treeUnits->GetFirst(); node; node = treeUnits->GetNext(node))
        if (take(node)) break;
    } else {
      // Once round from the node after the focused one, wrapping at the
      // end; the focused node itself is the one not tested.
      auto next = [this](tree::PLazyNode node) {
        tree::PLazyNode after = treeUnits->GetNext(node);
        return after ? after : treeUnits->GetFirst();
      };
      for (tree::PLazyNode node = next(focused); node != focused; node = next(node))
        if (take(node)) break;
    }
  }
  // The hits' background and the bold focused hit follow the new text.
  treeUnits->Invalidate();
}

void TfrmMain::treeUnitsBeforeItemErase(tree::TBaseLazyTree* Sender, TCanvas*, tree::PLazyNode Node, const TRect&,
                                        TColor& ItemColor, tree::TItemEraseAction& EraseAction) {
  if (Sender->Selected(Node) || !IsSearchHit(Node)) return;
  ItemColor = kSearchHitColor;
  EraseAction = tree::eaColor;
}

void TfrmMain::treeUnitsPaintText(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node,
                                  Integer Column, tree::TVSTTextType TextType) {
  if (TextType == tree::ttNormal && Column == 0 && Node == Sender->FocusedNode() && IsSearchHit(Node))
    TargetCanvas->Font()->SetStyle(TargetCanvas->Font()->Style() + fsBold);
}

}  // namespace app
