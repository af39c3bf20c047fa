// The dock controls and their rows as far as the toolbars need them, the
// toolbar window's part that the bar drives, and the manager's collection
// of bars with its four built-in dock controls.
#include <algorithm>

#include "bars/BarToolbars.h"
#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"

namespace bars {

// ---------------------------------------------------------------------------
// TqmDockRow

void TqmDockRow::InsertBar(TqmBar* ABar) {
  // A null bar or one already listed is ignored. The bar's own FDockRow is not touched here;
  // TqmBar::SetDockRow sets both sides together.
  if (ABar && std::find(FBars.begin(), FBars.end(), ABar) == FBars.end()) FBars.push_back(ABar);
}

// Takes the bar off the list only. TqmBar::LeaveDockRow clears the bar's pointer and decides
// whether an emptied row is deleted.
void TqmDockRow::RemoveBar(TqmBar* ABar) { std::erase(FBars, ABar); }

// ---------------------------------------------------------------------------
// TqmBarDockControl

TqmBarDockControl::TqmBarDockControl(TComponent* AOwner) : TCustomControl(AOwner) {}

TqmBarDockControl::~TqmBarDockControl() {
  // The bars in its rows must not keep rows that go with it.
  while (!FRows.empty()) {
    // Each LeaveDockRow call shortens the row by one, which ends the inner loop. It gets false
    // because true would have the bar delete the emptied row through DeleteRow while this loop
    // still uses it, and pop_back would then take a second row.
    TqmDockRow* row = FRows.back().get();
    while (row->BarCount() > 0) row->Bars(row->BarCount() - 1)->LeaveDockRow(false);
    FRows.pop_back();
  }
  // Notification clears FBarManager when the manager goes first, so a dock that outlives it skips
  // this step. Otherwise every bar drops its pointers to this dock, and the collection empties the
  // slot if the dock was a built-in one.
  if (TqmBars* bars = FBarManager ? FBarManager->Bars() : nullptr) {
    for (Integer i = bars->Count() - 1; i >= 0; --i) bars->Items(i)->DockControlDestroyed(this);
    bars->DockControlDestroyed(this);
  }
}

void TqmBarDockControl::SetBarManager(TqmBarManager* AValue) {
  if (FBarManager == AValue) return;
  if (FBarManager) FBarManager->RemoveFreeNotification(this);
  FBarManager = AValue;
  // Asks the manager to report its own destruction, which Notification turns into a null
  // FBarManager.
  if (FBarManager) FBarManager->FreeNotification(this);
}

void TqmBarDockControl::Notification(TComponent* AComponent, TOperation AOperation) {
  TCustomControl::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FBarManager) FBarManager = nullptr;
}

// The side follows from the alignment alone. Anything but left, right or bottom, alNone included,
// counts as dsTop, so this never answers dsNone.
TqmBarDockingStyle TqmBarDockControl::DockingStyle() const {
  switch (Align()) {
    case alLeft:
      return dsLeft;
    case alRight:
      return dsRight;
    case alBottom:
      return dsBottom;
    default:
      return dsTop;
  }
}

int TqmBarDockControl::IndexOfRow(const TqmDockRow* ARow) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].get() == ARow) return static_cast<int>(i);
  return -1;
}

// FRows owns the row. The returned pointer stays valid when the list grows, until DeleteRow or the
// destructor removes that row.
TqmDockRow* TqmBarDockControl::AddRow() {
  FRows.push_back(MakeOwned<TqmDockRow>(this));
  return FRows.back().get();
}

void TqmBarDockControl::DeleteRow(TqmDockRow* ARow) {
  const int index = IndexOfRow(ARow);
  // A row that is not in this dock, or is no longer in it, is left alone.
  if (index < 0) return;
  while (ARow->BarCount() > 0) ARow->Bars(ARow->BarCount() - 1)->LeaveDockRow(false);
  // Later rows move down one index: with rows 0, 1 and 2, deleting row 1 makes the former row 2
  // answer 1 in IndexOfRow. This is why bars hold a row pointer while docked and not a number.
  FRows.erase(FRows.begin() + index);
}

void TqmBarDockControl::DockBarControlAt(TqmBarControl* AControl, TPoint AClientPoint) {
  TqmBar* bar = AControl->Bar();
  // Looks redundant but seats the bar. A bar that was hidden has no row, so Row() gives the
  // remembered number and SetRow finds or adds a row for it. A bar already in a row returns early
  // from SetRow.
  bar->SetRow(bar->Row());
  const TPoint size = AControl->CalcSizeForDockingStyle(DockingStyle());
  AControl->SetBounds(AClientPoint.X, AClientPoint.Y, size.X, size.Y);
}

TqmDockControl* TqmDockControl::CreateEx(TComponent* AOwner, TqmBarDockingStyle AStyle, TqmBarManager* AManager) {
  auto* dock = NewObject<TqmDockControl>(AOwner);
  dock->FStyle = AStyle;
  dock->SetBarManager(AManager);
  // Indexed by AStyle, so the order must match the values of TqmBarDockingStyle.
  static constexpr TAlign kAligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  dock->SetAlign(kAligns[AStyle]);
  // Empty docks take no room along their edge.
  if (AStyle == dsLeft || AStyle == dsRight)
    dock->SetWidth(0);
  else
    dock->SetHeight(0);
  return dock;
}

// ---------------------------------------------------------------------------
// TqmBarControl

TqmBarControl::TqmBarControl(TComponent* AOwner, TqmBar* ABar) : TCustomqmBarControl(AOwner), FBar(ABar) {
  // The bar decides when its window shows.
  SetVisible(false);
}

TqmBarControl::~TqmBarControl() = default;

void TqmBarControl::ChangeDockControl(TqmBarDockControl* ADockControl, TqmBarDockingStyle AStyle) {
  // Style and dock are stored before the reparenting, so anything SetParent sets off already reads
  // the new place. A floating bar passes a null dock and dsNone.
  FDockingStyle = AStyle;
  FDockControl = ADockControl;
  SetParent(ADockControl);
}

TPoint TqmBarControl::CalcSizeForDockingStyle(TqmBarDockingStyle AStyle) {
  // A floating window takes the size stored in the bar; a docked one keeps the size it has now.
  if (AStyle == dsNone) return TPoint{FBar->FloatClientWidth(), FBar->FloatClientHeight()};
  return TPoint{Width(), Height()};
}

void TqmBarControl::SavePosition() {
  if (FSavingPosition) return;
  // Storing a value in the bar can lead back to UpdateControlPosition, which returns while this
  // flag is set. Without it, a window dragged from 10,10 to 50,60 would be put at 50,10 as soon as
  // the left was stored, and the top of 60 would be lost.
  FSavingPosition = true;
  TScopeExit done([this] { FSavingPosition = false; });
  if (FDockingStyle != dsNone) {
    FBar->SetDockedLeft(Left());
    FBar->SetDockedTop(Top());
  } else {
    FBar->SetFloatLeft(Left());
    FBar->SetFloatTop(Top());
    FBar->SetFloatClientWidth(ClientWidth());
    FBar->SetFloatClientHeight(ClientHeight());
  }
}

// ---------------------------------------------------------------------------
// TqmBars

TqmBars::TqmBars(TqmBarManager* ABarManager)
    : TwkComponentCollection(ABarManager, TqmBar::StaticClass()), FBarManager(ABarManager) {
  // Null when the manager's owner is not a window control; the docks are then created without a
  // parent.
  auto* parent = dynamic_cast<TWinControl*>(ABarManager->TComponent::Owner());
  for (TqmBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
    // Created with no owner, so the destructor of this collection has to free them.
    TqmDockControl* dock = TqmDockControl::CreateEx(nullptr, style, ABarManager);
    FDockControls[style] = dock;
    dock->SetParent(parent);
  }
}

TqmBars::~TqmBars() {
  // The bars go before the docks their rows live in.
  Clear();
  // The slot is emptied before the dock is freed, so no slot points at a dock that is being
  // destroyed.
  for (TqmDockControl*& dock : FDockControls) FreeObject(std::exchange(dock, nullptr));
}

TqmDockControl* TqmBars::DockControls(TqmBarDockingStyle AStyle) const { return FDockControls[AStyle]; }

bool TqmBars::IsBuiltInDockControl(const TqmBarDockControl* ADockControl) const {
  // The null test matters: a slot emptied by DockControlDestroyed holds null and would otherwise
  // match a null argument.
  return ADockControl &&
         std::find(FDockControls.begin(), FDockControls.end(), ADockControl) != FDockControls.end();
}

void TqmBars::DockControlDestroyed(TqmBarDockControl* ADockControl) {
  for (TqmDockControl*& dock : FDockControls)
    if (dock == ADockControl) dock = nullptr;
}

String TqmBars::GetUniqueToolbarName(const String& ABaseName) const {
  return FBarManager->GetUniqueToolbarName(ABaseName);
}

void TqmBars::SetItemName(kit::TwkComponentCollectionItem* AItem) {
  // A manager named Main gives the base name MainBar, which the manager then makes unique.
  AItem->SetName(GetUniqueToolbarName(FBarManager->Name() + u"Bar"));
}

void TqmBars::NotifyChange(kit::TwkComponentCollectionItem* AItem, kit::TwkComponentCollectionNotification AAction) {
  TwkComponentCollection::NotifyChange(AItem, AAction);
  if (AAction == kit::ccnChanged) FBarManager->NotifyDesignerModified();
}

void TqmBars::DockBarControl(TqmBar* ABar, TqmBarDockControl* ADockControl, TPoint AClientPoint) {
  if (TqmBarControl* control = ABar->Control()) ADockControl->DockBarControlAt(control, AClientPoint);
}

void TqmBars::RepaintBarControls() {
  for (Integer i = 0; i < Count(); ++i)
    if (TqmBarControl* control = Items(i)->Control()) control->RepaintBar();
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmDockRow)
QM_CLASS_IMPL(bars::TqmBarDockControl)
QM_CLASS_IMPL(bars::TqmDockControl)
QM_CLASS_IMPL(bars::TqmBarControl)
QM_CLASS_IMPL(bars::TqmBars)
