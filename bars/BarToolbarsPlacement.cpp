// Where a toolbar lives and whether it shows: visibility, docking style and
// dock control, rows, docked and floating positions, and the moves between
// docks.
#include "bars/BarToolbars.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"

namespace bars {

// ---------------------------------------------------------------------------
// Showing and hiding

bool TqmBar::Visible() const { return FVisible; }

void TqmBar::SetVisible(bool AValue) {
  // While the manager is being destroyed a bar can still be hidden, but not shown.
  if (!FBarManager || (AValue && FBarManager->IsDestroying())) return;
  // While loading, the value is only kept in FLoadedVisible; no window is created or destroyed.
  if (ManagerLoading()) {
    if (AValue != FVisible) FInternallyHidden = false;
    FLoadedVisible = AValue;
    return;
  }
  if (AValue == FVisible) return;
  FInternallyHidden = false;
  if (!AValue) {
    // The position must be read before DestroyBarControl below, while the window still has its
    // bounds.
    if (TqmBarControl* control = Control()) control->SavePosition();
  }
  FVisible = AValue;
  if (AValue) {
    FItemLinks->CreateBarControl();
    PlaceBarControl();
  } else {
    FItemLinks->DestroyBarControl();
    // The row goes with the window; the bar asks for the same row when it
    // shows again.
    FRow = Row();
    // FRow has to be taken first, since Row() falls back to it once the bar is out of its row. An
    // emptied row is deleted here, so a bar hidden alone on row 1 of three joins whatever is row 1
    // when it shows again.
    LeaveDockRow(true);
  }
  DoVisibleChanged();
}

void TqmBar::PlaceBarControl() {
  TqmBarControl* control = Control();
  if (!control) return;
  // Holds the window locked while parent and bounds change. The scope guard unlocks it at the end
  // of the block, before the window is shown.
  control->InternalLock(true);
  {
    TScopeExit unlock([control] { control->InternalLock(false); });
    if (DockingStyle() != dsNone) {
      TqmBarDockControl* dock = RealDockControl();
      // The parent comes first, because the docked position is in the client coordinates of the
      // dock.
      control->ChangeDockControl(dock, DockingStyle());
      Bars()->DockBarControl(this, dock, TPoint{FDockedLeft, FDockedTop});
    } else {
      control->ChangeDockControl(nullptr, dsNone);
      const TPoint size = control->CalcSizeForDockingStyle(dsNone);
      control->SetBounds(FFloatLeft, FFloatTop, size.X, size.Y);
    }
  }
  // A floating bar shows only over a form the user sees and works in.
  TCustomForm* form = FBarManager->MainForm();
  const bool show = DockingStyle() != dsNone ||
                    (FBarManager->IsOwnerShownNotMinimized() &&
                     (!FBarManager->HideFloatingBarsWhenInactive() || FBarManager->IsCustomizing() ||
                      (form && form->Active())));
  // This only ever shows the window. If the conditions fail, its visibility stays as it was.
  if (show) control->SetVisible(true);
}

void TqmBar::UpdateControlPosition() {
  TqmBarControl* control = Control();
  // While the bars are being moved or the window is saving its position, the window is the source
  // of the values and must not be set back from the fields.
  if (!control || Bars()->IsMoving() || control->IsSavingPosition()) return;
  if (DockingStyle() != dsNone)
    PlaceBarControl();
  else
    control->SetBounds(FFloatLeft, FFloatTop, FFloatClientWidth, FFloatClientHeight);
}

// ---------------------------------------------------------------------------
// Docking style and dock control

TqmBarDockControl* TqmBar::RealDockControl() const {
  // A dock control set explicitly wins. Without one, a docked style leads to the built-in dock of
  // that side, and dsNone gives null.
  if (FDockControl || FDockingStyle == dsNone) return FDockControl;
  return Bars() ? Bars()->DockControls(FDockingStyle) : nullptr;
}

TqmBarDockControl* TqmBar::DockControl() const { return FDockControl; }

// An explicit dock control decides the side, whatever FDockingStyle holds.
TqmBarDockingStyle TqmBar::DockingStyle() const { return FDockControl ? FDockControl->DockingStyle() : FDockingStyle; }

// SetDockingStyle and SetDockControl call each other to keep style and dock in step.
// FChangingDockingStyle marks the inner call, which changes its field but neither hides and shows
// the bar nor reports the change; the outer call does that once.
void TqmBar::SetDockingStyle(TqmBarDockingStyle AValue) {
  if (ManagerLoading()) {
    FLoadedDockingStyle = AValue;
    return;
  }
  if (AValue == FDockingStyle) return;
  TqmBarControl* control = Control();
  const bool move = control && !FChangingDockingStyle && control->DockingStyle() != AValue;
  // Hiding saves the old position and leaves the old row. SetVisible(true) further down then
  // creates a window at the new place, which is why Control() is asked for again there.
  if (move) SetVisible(false);
  FDockingStyle = AValue;
  if (!FChangingDockingStyle) {
    FChangingDockingStyle = true;
    TScopeExit done([this] { FChangingDockingStyle = false; });
    // Drops an explicit dock control, which would otherwise go on deciding the result of
    // DockingStyle().
    SetDockControl(nullptr);
  }
  if (FItemLinks) FItemLinks->SetRecentItemCount(-1);
  if (move) {
    SetVisible(true);
    if (TqmBarControl* moved = Control()) moved->DockingStyleChanged();
  }
  if (!FChangingDockingStyle && FBarManager) {
    FBarManager->DoBarDockingStyleChange(this);
    FChanged = true;
  }
}

void TqmBar::SetDockControl(TqmBarDockControl* AValue) {
  // A dock control of another manager is refused.
  if (AValue && AValue->BarManager() != FBarManager) return;
  if (ManagerLoading()) {
    FLoadedDockControl = AValue;
    return;
  }
  if (AValue == FDockControl) return;
  // Read before FDockControl changes. When the dock is set to null, the bar keeps this side: from
  // an explicit dock aligned left it goes to the built-in left dock.
  const TqmBarDockingStyle style = DockingStyle();
  TqmBarControl* control = Control();
  bool move = false;
  // The window moves if it is not yet in the new dock. For null, it moves only if the bar is
  // docked somewhere other than in a built-in dock.
  if (control && !FChangingDockingStyle)
    move = AValue ? control->DockControl() != AValue
                  : style != dsNone && !Bars()->IsBuiltInDockControl(control->DockControl());
  if (move) SetVisible(false);
  FDockControl = AValue;
  if (FItemLinks) FItemLinks->SetRecentItemCount(-1);
  if (!FChangingDockingStyle) {
    FChangingDockingStyle = true;
    TScopeExit done([this] { FChangingDockingStyle = false; });
    SetDockingStyle(AValue ? AValue->DockingStyle() : style);
  }
  if (move) SetVisible(true);
  if (TqmBarControl* shown = Control()) shown->SetDockControl(RealDockControl());
  if (!FChangingDockingStyle && FBarManager) {
    FBarManager->DoBarDockingStyleChange(this);
    FChanged = true;
  }
}

void TqmBar::DockControlDestroyed(TqmBarDockControl* ADockControl) {
  if (FDockedDockControl == ADockControl) FDockedDockControl = nullptr;
  if (FLoadedDockControl == ADockControl) FLoadedDockControl = nullptr;
  if (FDockControl != ADockControl) return;
  const bool visible = FVisible;
  // Takes the window off the dock while FDockControl still names it. Showing again below uses the
  // built-in dock of the same side.
  SetVisible(false);
  // Keeps the side: the style the dock gave the bar stays in FDockingStyle.
  FDockControl = nullptr;
  SetVisible(visible);
}

void TqmBar::ChangeDockingStyle(TqmBarDockingStyle AStyle, TqmBarDockControl* ADockControl) {
  // A built-in dock is expressed by its style with a null dock control, so it is never stored as
  // an explicit one.
  if (Bars() && Bars()->IsBuiltInDockControl(ADockControl)) ADockControl = nullptr;
  // An unchanged style still has to go through SetDockControl. A bar in an explicit top dock that
  // is sent to the built-in top dock has the same style before and after, and SetDockingStyle
  // would return at once.
  if (AStyle == DockingStyle() || (ADockControl && ADockControl != FDockControl))
    SetDockControl(ADockControl);
  else
    SetDockingStyle(AStyle);
}

// ---------------------------------------------------------------------------
// Rows

Integer TqmBar::Row() const {
  // The live index is used while the bar is in a row, since it shifts when earlier rows are
  // deleted. Otherwise the last requested or saved number is given.
  if (FDockRow) return FDockRow->DockControl()->IndexOfRow(FDockRow);
  return FRow;
}

void TqmBar::SetRow(Integer AValue) {
  AValue = std::max<Integer>(AValue, 0);
  // An equal number is not enough: a bar without a row reports FRow and must still be seated.
  // Without a dock, only the number is stored.
  if (AValue == Row() && FDockRow) return;
  FRow = AValue;
  TqmBarDockControl* dock = RealDockControl();
  if (dock) {
    TqmDockRow* row = nullptr;
    // With one row present, asking for row 4 while loading adds rows 1 to 4 and joins row 4. At
    // run time it adds only row 1, and Row() then answers 1.
    if (AValue >= dock->RowCount()) {
      // Rows read in one go arrive in any order: each keeps its index. At
      // run time a row beyond the last is simply a new last row.
      if (FBarManager && (FBarManager->IsUpdateLocked() || FBarManager->BarsLoading())) {
        while (dock->RowCount() <= AValue) row = dock->AddRow();
        row = dock->Rows(AValue);
      } else {
        row = dock->AddRow();
      }
    } else {
      row = dock->Rows(AValue);
    }
    SetDockRow(row);
  }
  Changed();
  if (dock) dock->RefreshLayout();
}

void TqmBar::SetDockRow(TqmDockRow* AValue) {
  if (AValue == FDockRow || (FBarManager && FBarManager->IsDestroying())) return;
  // Leaving may delete the old row. AValue stays valid because rows are separate objects, but its
  // index can drop: a bar alone on row 0 that moves to row 1 ends up on row 0.
  LeaveDockRow(true);
  if (!AValue) return;
  AValue->InsertBar(this);
  FDockRow = AValue;
}

void TqmBar::LeaveDockRow(bool AFreeEmptyRow) {
  // The pointer is cleared before the row is touched, so a second call finds nothing to do. Pass
  // false when the caller removes the row itself.
  TqmDockRow* row = std::exchange(FDockRow, nullptr);
  if (!row) return;
  row->RemoveBar(this);
  if (AFreeEmptyRow && row->BarCount() == 0) row->DockControl()->DeleteRow(row);
}

// ---------------------------------------------------------------------------
// Positions

void TqmBar::SetPosition(int AIndex, Integer AValue) {
  // Docked positions are held at zero or above; index 1 is the left, any other the top.
  AValue = std::max<Integer>(AValue, 0);
  Integer& field = AIndex == 1 ? FDockedLeft : FDockedTop;
  if (field == AValue) return;
  field = AValue;
  PositionChanged();
}

void TqmBar::SetFloatPosition(int AIndex, Integer AValue) {
  // AIndex runs from 1 to 4 in this order. Values are not clamped, as a screen left of the primary
  // one has negative coordinates.
  Integer* const fields[] = {&FFloatLeft, &FFloatTop, &FFloatClientWidth, &FFloatClientHeight};
  Integer& field = *fields[AIndex - 1];
  if (field == AValue) return;
  field = AValue;
  PositionChanged();
}

void TqmBar::PositionChanged() {
  // Between Updating and Updated, changes are only noted, so setting several positions moves the
  // window once.
  if (ComponentState().Contains(csUpdating))
    FNeedUpdateControlPosition = true;
  else
    UpdateControlPosition();
  Changed();
}

void TqmBar::Updating() {
  TwkComponentCollectionItem::Updating();
  FNeedUpdateControlPosition = false;
}

void TqmBar::Updated() {
  TwkComponentCollectionItem::Updated();
  if (std::exchange(FNeedUpdateControlPosition, false)) UpdateControlPosition();
}

// The position along the dock: the top in a vertical one, the left otherwise, also when there is
// no dock.
Integer TqmBar::GetDockedPosition() const {
  TqmBarDockControl* dock = RealDockControl();
  return dock && dock->IsVertical() ? FDockedTop : FDockedLeft;
}

// ---------------------------------------------------------------------------
// Moves

void TqmBar::Move(Integer X, Integer Y) {
  SetDockingStyle(dsNone);
  SetFloatLeft(X);
  SetFloatTop(Y);
}

void TqmBar::Move(TqmBarDockControl* ADockControl, Integer ARow, Integer APosition) {
  TqmBarDockControl* real = RealDockControl();
  if (!real && !ADockControl) return;
  if (ADockControl && ADockControl->BarManager() != FBarManager) return;
  // A null dock control means the dock the bar is in; a floating bar was already turned away
  // above.
  if (!ADockControl) ADockControl = real;
  if (ADockControl == real && ARow == Row() && APosition == GetDockedPosition()) return;
  const bool oneOnRow = FOneOnRow;
  const bool visible = FVisible;
  // With the window gone, the steps below change only the stored state. The final SetVisible
  // places the bar once.
  SetVisible(false);
  if (Bars()->IsBuiltInDockControl(ADockControl))
    SetDockingStyle(ADockControl->DockingStyle());
  else
    FDockControl = ADockControl;
  // Makes sure the requested row exists: for row 2 in a dock with two rows, the added row gets
  // index 2 and SetRow joins it.
  if (ARow >= ADockControl->RowCount()) ADockControl->AddRow();
  if (ADockControl->IsVertical())
    SetDockedTop(APosition);
  else
    SetDockedLeft(APosition);
  SetRow(ARow);
  SetOneOnRow(oneOnRow);
  SetVisible(visible);
  ADockControl->AssignColumnPositions();
}

void TqmBar::Move(TqmBarDockingStyle ADockingStyle, Integer ARow, Integer APosition) {
  if (Bars()) Move(Bars()->DockControls(ADockingStyle), ARow, APosition);
}

void TqmBar::Move(TqmBar* ABar, bool AInsertAfter) {
  if (!ABar || !ABar->RealDockControl() || ABar->BarManager() != FBarManager) return;
  // Placing after ABar needs its window for the size.
  if (AInsertAfter && !ABar->Control()) return;
  Integer position = ABar->GetDockedPosition();
  // With ABar at 40 and 120 wide in a horizontal dock, the new position is 160; without
  // AInsertAfter it is 40.
  if (AInsertAfter) position += ABar->IsVertical() ? ABar->Control()->Height() : ABar->Control()->Width();
  // Must come before the move, which saves this flag and restores it at the end.
  SetOneOnRow(false);
  Move(ABar->RealDockControl(), ABar->Row(), position);
}

}  // namespace bars
