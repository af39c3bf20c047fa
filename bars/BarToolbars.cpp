// The toolbar: made, joining a manager, freed, copied, its properties and
// what each change sets off, its tests and its listeners.
#include <algorithm>

#include "bars/BarToolbars.h"
#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace bars {

// Holds a toolbar's settings and carries changes to its window, its manager and its listeners. A
// bar gets links only when SetParentComponent gives it a manager, and those links own the window
// that Control() looks up, so without either many methods just store a value or do nothing. The
// typical setter returns on an equal value, stores the new one, then refreshes the window, and
// some also call Changed. Font edits pass through FontChanged, where FInternalFontChange tells the
// manager's font from one set on the bar. BeforeDestruction cuts the ties to manager, dock row and
// links before the destructor runs.
TqmBar::TqmBar(TComponent* AOwner) : TwkComponentCollectionItem(AOwner) {
  FEditFont = MakeOwned<TFont>();
  FFont = MakeOwned<TFont>();
  // From here on an edit of the font object itself, not just a call of SetFont, reaches
  // FontChanged.
  FFont->OnChange = TNotifyDelegate(this, &TqmBar::FontChanged);
  FGlyph = MakeOwned<TBitmap>();
  FBackgroundBitmap = MakeOwned<TBitmap>();
}

// Everything that needs the manager runs while the bar is still in its bars.
void TqmBar::BeforeDestruction() {
  // The handler runs first, so it still finds the links, the window and the manager in place.
  if (OnDestroy) OnDestroy(this);
  // A manager that is itself being destroyed raises no OnBarDelete.
  if (FBarManager && !FBarManager->IsDestroying() && FBarManager->OnBarDelete) FBarManager->OnBarDelete(FBarManager, this);
  if (FItemLinks) FItemLinks->DestroyBarControl();
  // Written directly instead of through SetVisible, so the listeners are not told that a dying bar
  // was hidden.
  FVisible = false;
  LeaveDockRow(true);
  // The manager only borrows this pointer and would otherwise keep the address of a freed bar.
  if (FBarManager && FBarManager->FMainMenuBar == this) FBarManager->FMainMenuBar = nullptr;
  // Pays back the BeginUpdate that SetLockUpdate(true) made; otherwise the manager's update count
  // would stay raised after the bar is gone.
  if (FLockUpdate && FBarManager) FBarManager->EndUpdate(false);
  FLockUpdate = false;
  FItemLinks.reset();
  FListeners.clear();
  TwkComponentCollectionItem::BeforeDestruction();
}

TqmBar::~TqmBar() {
  // The handler is bound to this bar, so it is cut before the fields are torn down.
  FFont->OnChange = nullptr;
  kit::wkClearObjectLinks(this);
}

kit::TwkComponentCollection* TqmBar::CollectionOfParent(TComponent* AParent) {
  auto* manager = dynamic_cast<TqmBarManager*>(AParent);
  return manager ? manager->Bars() : nullptr;
}

void TqmBar::SetParentComponent(TComponent* AValue) {
  auto* manager = dynamic_cast<TqmBarManager*>(AValue);
  // Setting the same manager again must not rebuild the links, since that would drop the items
  // they hold. The collection test lets a bar through that is in no collection yet, even when both
  // manager pointers are null.
  if (manager == FBarManager && Collection()) return;
  // The window belongs to the old links and the old manager, so it goes before either is replaced.
  if (FItemLinks) FItemLinks->DestroyBarControl();
  TwkComponentCollectionItem::SetParentComponent(AValue);
  FBarManager = manager;
  FItemLinks.reset();
  if (!manager) return;
  // Links are bound to one manager, so a move to another starts with a new set. They are made only
  // here, which is why a bar with links also has a manager.
  FItemLinks = MakeOwned<TqmBarItemLinks>(manager, this);
  TakeManagerFont();
  // While the manager loads, a joining bar is neither announced nor counted as a change.
  if (!manager->IsLoading()) {
    if (manager->OnBarAdd) manager->OnBarAdd(manager, this);
    Changed();
  }
}

void TqmBar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqmBar*>(Source);
  if (!source) {
    TwkComponentCollectionItem::Assign(Source);
    return;
  }
  SetAllowClose(source->AllowClose());
  SetAllowCustomizing(source->AllowCustomizing());
  SetAllowQuickCustomizing(source->AllowQuickCustomizing());
  SetAllowReset(source->AllowReset());
  SetBorderStyle(source->BorderStyle());
  SetCaption(source->Caption());
  SetDockedDockControl(source->DockedDockControl());
  // Copied as a field because the getter answers with the dock control's style whenever one is
  // set, which would lose the source's own fallback value.
  FDockedDockingStyle = source->FDockedDockingStyle;
  SetDockedLeft(source->DockedLeft());
  SetDockedTop(source->DockedTop());
  SetFloatLeft(source->FloatLeft());
  SetFloatTop(source->FloatTop());
  SetFloatClientWidth(source->FloatClientWidth());
  SetFloatClientHeight(source->FloatClientHeight());
  SetHidden(source->Hidden());
  SetIsMainMenu(source->IsMainMenu());
  SetItemLinks(source->ItemLinks());
  SetNotDocking(source->NotDocking());
  SetOldName(source->OldName());
  SetOneOnRow(source->OneOnRow());
  SetRotateWhenVertical(source->RotateWhenVertical());
  SetRow(source->Row());
  SetShowMark(source->ShowMark());
  SetSizeGrip(source->SizeGrip());
  SetWholeRow(source->WholeRow());
  ChangeDockingStyle(source->DockingStyle(), source->DockControl());
  SetUseRecentItems(source->UseRecentItems());
  SetUseRestSpace(source->UseRestSpace());
  SetColor(source->Color());
  SetFont(source->Font());
  // Must follow SetFont, whose change notice switches FUseOwnFont on. With a source that uses the
  // manager's font, SetFont leaves the flag true, and this call with false then sees a difference
  // and takes the manager's font back.
  SetUseOwnFont(source->UseOwnFont());
  // Comes last, so that the bar is shown or hidden with the copied settings already in place.
  SetVisible(source->Visible());
}

TqmBars* TqmBar::Bars() const { return FBarManager ? FBarManager->Bars() : nullptr; }

// Null without links, without a window, or when the links' window is of another class, so callers
// test the result every time.
TqmBarControl* TqmBar::Control() const {
  return FItemLinks ? dynamic_cast<TqmBarControl*>(FItemLinks->BarControl()) : nullptr;
}

bool TqmBar::ManagerLoading() const { return FBarManager && FBarManager->IsLoading(); }

void TqmBar::Changed() {
  FChanged = true;
  TwkComponentCollectionItem::Changed(false);
}

void TqmBar::RepaintControl() {
  if (TqmBarControl* control = Control()) control->RepaintBar();
}

bool TqmBar::CanContainItem(TqmBarItem* AItem, String& AErrorText) {
  (void)AErrorText;
  // Only a null item is refused, and AErrorText is then left as the caller passed it.
  return AItem != nullptr;
}

TqmBarControl* TqmBar::CreateBarControlForLinks() { return NewObject<TqmBarControl>(FBarManager, this); }

// ---------------------------------------------------------------------------
// Tests

bool TqmBar::IsVertical() const {
  // The side alone does not decide: a bar docked at dsLeft with FRotateWhenVertical off still
  // counts as horizontal.
  const TqmBarDockingStyle style = DockingStyle();
  return (style == dsLeft || style == dsRight) && FRotateWhenVertical;
}

bool TqmBar::IsStatusBarStyle() const {
  return FBorderStyle == bbsNone && DockingStyle() == dsBottom && FWholeRow;
}

bool TqmBar::ShowsSizeGrip() const {
  // SetSizeGrip relies on this test: outside the status bar style the flag has no visible effect,
  // so it skips the refresh there.
  if (!IsStatusBarStyle() || !FSizeGrip) return false;
  TCustomForm* form = FBarManager ? FBarManager->MainForm() : nullptr;
  if (form && form->WindowState() == wsMaximized) return false;
  // The grip only makes sense where dragging it drags the form's corner:
  // every window from the bar up sits on its parent's bottom edge.
  for (TControl* control = Control(); control && control->Parent(); control = control->Parent()) {
    // For example, a bar with Top 560 and Height 20 passes in a parent whose ClientHeight is 580,
    // but fails at 600. Without a window the loop does not run and the result is true.
    if (control->Top() + control->Height() != control->Parent()->ClientHeight()) return false;
    // An MDI child has a corner of its own to drag, so the climb ends there. The bar's side has
    // already been checked against the child's bottom edge, and the child's place in its parent
    // does not matter.
    if (auto* child = dynamic_cast<TCustomForm*>(control->Parent()); child && child->FormStyle() == fsMDIChild) break;
  }
  return true;
}

bool TqmBar::CanDock() const {
  const TqmBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  // Sets are compared whole: the bar's or the manager's set blocks docking only if it alone holds
  // all five styles, and the two are not combined.
  if (FNotDocking == all) return false;
  return !(FBarManager && FBarManager->NotDocking() == all);
}

// ---------------------------------------------------------------------------
// Selection

bool TqmBar::CanDelete() { return !FBarManager || FBarManager->CanDeleteComponent(this); }

void TqmBar::DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) {
  (void)ADestruction;
  if (!CanDelete()) return;
  // The caller's pointer is cleared before the object goes, so it cannot dangle. After a refusal
  // it stays set, which lets the caller tell the two outcomes apart. Nothing may touch a member
  // after FreeObject.
  AReference = nullptr;
  FreeObject(this);
}

void TqmBar::GetMasterObjects(TqmObjectList* AList) {
  if (AList && FBarManager) AList->Add(FBarManager->TComponent::Owner());
}

TqmBar* TqmBar::GetNextBar() const {
  TqmBars* bars = Bars();
  // With three bars, index 0 gives next 1, while index 2 gives 3, which fails the Count test and
  // yields null. A missing manager gives 0, as does an index of -1, and the test for next > 0
  // rejects both.
  const Integer next = bars ? bars->IndexOf(this) + 1 : 0;
  return next > 0 && next < bars->Count() ? bars->Items(next) : nullptr;
}

TqmBarSelectionStatus TqmBar::GetSelectionStatus() {
  return FBarManager ? FBarManager->GetSelectionStatus(this) : ssUnselected;
}

void TqmBar::InvalidateSelection() {
  if (TqmBarControl* control = Control()) control->Invalidate();
}

bool TqmBar::IsSelected() { return FBarManager && FBarManager->IsActiveSelected(this); }

void TqmBar::SelectComponent(TqmBarSelectionOperation ASelectionOperation) {
  if (FBarManager) FBarManager->DesignerSelectComponent(this, ASelectionOperation);
}

bool TqmBar::SelectParentComponent() {
  if (FBarManager) FBarManager->DesignerSelectComponent(FBarManager, soExclusive);
  return true;
}

// ---------------------------------------------------------------------------
// Listeners

void TqmBar::AddListener(IqmBarListener* AListener) {
  // Null and repeated registrations are ignored, so a listener hears one change once.
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TqmBar::RemoveListener(IqmBarListener* AListener) { std::erase(FListeners, AListener); }

void TqmBar::DoVisibleChanged() {
  Changed();
  // A listener may remove itself while it hears.
  const std::vector<IqmBarListener*> listeners = FListeners;
  // The loop walks a copy, because a removal would invalidate iterators of FListeners. The lookup
  // compares only addresses, so a listener that was removed, and perhaps freed, earlier in this
  // round is skipped without being touched. One added during the round first hears the next
  // change.
  for (IqmBarListener* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
      listener->BarVisibilityChanged(this);
}

// ---------------------------------------------------------------------------
// Fonts

void TqmBar::TakeManagerFont() {
  // Assigning FFont calls FontChanged, which without this flag would take the manager's font for
  // one chosen on the bar. The guard clears the flag even if an Assign throws. Callers make sure
  // that FBarManager is set.
  FInternalFontChange = true;
  TScopeExit done([this] { FInternalFontChange = false; });
  FFont->Assign(FBarManager->Font());
  // Assigned after FFont, because FontChanged may have just copied FFont over the edit font.
  FEditFont->Assign(FBarManager->EditFont());
}

// An edit from outside makes the bar keep its own font, and the edit font then follows it. An
// internal change leaves the flag as it is.
void TqmBar::FontChanged(TObject*) {
  if (!FInternalFontChange) FUseOwnFont = true;
  if (FUseOwnFont) FEditFont->Assign(FFont.get());
  if (TqmBarControl* control = Control()) control->Perform(CM_FONTCHANGED, 0, 0);
}

void TqmBar::SetUseOwnFont(bool AValue) {
  if (FUseOwnFont == AValue) return;
  // Stored before FontChanged runs, since that method reads the flag to decide whether the edit
  // font is copied from FFont.
  FUseOwnFont = AValue;
  if (!FBarManager) return;
  FInternalFontChange = true;
  TScopeExit done([this] { FInternalFontChange = false; });
  if (AValue)
    FontChanged(FFont.get());
  else
    TakeManagerFont();
}

// ---------------------------------------------------------------------------
// Other setters

void TqmBar::SetAllowClose(bool AValue) {
  if (FAllowClose == AValue) return;
  FAllowClose = AValue;
  if (TqmBarControl* control = Control(); control && IsFloating()) control->CaptionChanged();
  Changed();
}

void TqmBar::SetAllowQuickCustomizing(bool AValue) {
  if (FAllowQuickCustomizing == AValue) return;
  FAllowQuickCustomizing = AValue;
  TqmBarControl* control = Control();
  // A window implies links and links imply a manager, so FBarManager is used below without a test.
  if (!control) return;
  if (IsFloating())
    control->CaptionChanged();
  else if (FBarManager->CanShowRecentItems())
    control->RepaintBar();
}

void TqmBar::SetBackgroundBitmap(TBitmap* AValue) {
  // Read before Assign overwrites it: clearing a bitmap that was already empty is the one case
  // that needs no repaint.
  const bool wasEmpty = FBackgroundBitmap->Empty();
  FBackgroundBitmap->Assign(AValue);
  if (AValue || !wasEmpty) RepaintControl();
}

void TqmBar::SetBorderStyle(TqmBarBorderStyle AValue) {
  if (FBorderStyle == AValue) return;
  FBorderStyle = AValue;
  if (TqmBarControl* control = Control()) control->UpdateFrameAndRepaint();
}

void TqmBar::SetCaption(const String& AValue) {
  // This test also keeps a bar that is given its own caption again away from the manager's lookup,
  // which could find the bar itself.
  if (FCaption == AValue) return;
  // Captions name bars to the user: two bars never share one.
  if (FBarManager && FBarManager->BarByCaption(AValue)) return;
  FCaption = AValue;
  if (TqmBarControl* control = Control()) control->CaptionChanged();
  Changed();
}

void TqmBar::SetColor(TColor AValue) {
  if (FColor == AValue) return;
  FColor = AValue;
  if (TqmBarControl* control = Control()) control->UpdateFrameAndRepaint();
}

void TqmBar::SetDockedDockControl(TqmBarDockControl* AValue) {
  // A dock of another manager is silently ignored. Null is accepted and makes DockedDockingStyle
  // fall back to the stored style.
  if (AValue && AValue->BarManager() != FBarManager) return;
  if (FDockedDockControl == AValue) return;
  FDockedDockControl = AValue;
  Changed();
}

TqmBarDockingStyle TqmBar::DockedDockingStyle() const {
  // With a dock control at dsLeft and a stored dsTop the answer is dsLeft; the stored value counts
  // only without a dock control.
  return FDockedDockControl ? FDockedDockControl->DockingStyle() : FDockedDockingStyle;
}

void TqmBar::SetGlyph(TBitmap* AValue) {
  FGlyph->Assign(AValue);
  RepaintControl();
}

void TqmBar::SetHidden(bool AValue) {
  if (FHidden == AValue) return;
  FHidden = AValue;
  Changed();
}

void TqmBar::SetIsMainMenu(bool AValue) {
  if (FIsMainMenu == AValue) return;
  if (FBarManager) FBarManager->BeginUpdate();
  // Balances BeginUpdate on every way out, including the early return while loading.
  TScopeExit endUpdate([this] {
    if (FBarManager) FBarManager->EndUpdate();
  });
  // A manager has one main menu bar, so the present one steps down first. Its own call sets
  // FMainMenuBar to null, so this bar may enter itself only afterwards.
  if (AValue && FBarManager && FBarManager->FMainMenuBar && FBarManager->FMainMenuBar != this)
    FBarManager->FMainMenuBar->SetIsMainMenu(false);
  // Must be stored before SetMultiLine(false), which refuses to clear the flag while FIsMainMenu
  // is still true.
  FIsMainMenu = AValue;
  if (FBarManager) FBarManager->FMainMenuBar = AValue ? this : nullptr;
  SetWholeRow(AValue);
  SetMultiLine(AValue);
  if (ManagerLoading()) return;
  if (TqmBarControl* control = Control()) {
    if (IsFloating())
      control->CaptionChanged();
    else
      control->RepaintBar();
  }
  Changed();
}

void TqmBar::SetItemLinks(TqmBarItemLinks* AValue) {
  if (FItemLinks) FItemLinks->Assign(AValue);
}

void TqmBar::SetLockUpdate(bool AValue) {
  // The equality test keeps BeginUpdate and EndUpdate in pairs: setting true twice raises the
  // manager's count only once. Without a manager the request is dropped and the flag stays false.
  if (FLockUpdate == AValue || !FBarManager) return;
  FLockUpdate = AValue;
  if (AValue)
    FBarManager->BeginUpdate();
  else
    FBarManager->EndUpdate();
}

void TqmBar::SetMultiLine(bool AValue) {
  if (FMultiLine == AValue || (!AValue && FIsMainMenu)) return;
  FMultiLine = AValue;
  if (!IsFloating()) RepaintControl();
}

void TqmBar::SetNotDocking(TqmBarDockingStyles AValue) {
  if (FNotDocking == AValue) return;
  FNotDocking = AValue;
  RepaintControl();
}

void TqmBar::SetOneOnRow(bool AValue) {
  TqmBarDockControl* dock = RealDockControl();
  // While the dock destroys its bars' windows, a new value is dropped and the bar keeps the
  // setting it had.
  if (dock && dock->FIsBarHandleDestroying) return;
  FOneOnRow = AValue;
}

void TqmBar::SetRotateWhenVertical(bool AValue) {
  if (FRotateWhenVertical == AValue) return;
  FRotateWhenVertical = AValue;
  if (TqmBarControl* control = Control()) control->Perform(CM_FONTCHANGED, 0, 0);
}

void TqmBar::SetShowMark(bool AValue) {
  if (FShowMark == AValue) return;
  FShowMark = AValue;
  RepaintControl();
}

void TqmBar::SetSizeGrip(bool AValue) {
  if (FSizeGrip == AValue) return;
  FSizeGrip = AValue;
  if (TqmBarControl* control = Control(); control && IsStatusBarStyle()) control->UpdateFrameAndRepaint();
}

// Without links the answer is true, the same as the default registered below.
bool TqmBar::UseRecentItems() const { return FItemLinks ? FItemLinks->UseRecentItems() : true; }

void TqmBar::SetUseRecentItems(bool AValue) {
  // The value lives in the links, so it is not remembered for a bar that has none.
  if (!FItemLinks || FItemLinks->UseRecentItems() == AValue) return;
  FItemLinks->SetUseRecentItems(AValue);
  RepaintControl();
}

void TqmBar::SetUseRestSpace(bool AValue) {
  if (FUseRestSpace == AValue) return;
  FUseRestSpace = AValue;
  RepaintControl();
}

void TqmBar::SetWholeRow(bool AValue) {
  if (FWholeRow == AValue) return;
  FWholeRow = AValue;
  // The dock lays the row out anew only for a window that docks again.
  if (Control() && !IsFloating()) {
    SetVisible(false);
    SetVisible(true);
  }
}

}  // namespace bars

// Each Default repeats the value a new bar starts with, such as 255 for AlphaBlendValue. Change
// the two together: in VCL streaming a value equal to its default is not written, so a loaded bar
// keeps the initial one.
QM_CLASS_INFO(bars::TqmBar, "qmBarToolbars") {
  using B = bars::TqmBar;
  d.Property(u"AllowClose", &B::AllowClose, &B::SetAllowClose).Default(1);
  d.Property(u"AllowCustomizing", &B::AllowCustomizing, &B::SetAllowCustomizing).Default(1);
  d.Property(u"AllowQuickCustomizing", &B::AllowQuickCustomizing, &B::SetAllowQuickCustomizing).Default(1);
  d.Property(u"AllowReset", &B::AllowReset, &B::SetAllowReset).Default(1);
  d.Property(u"BorderStyle", &B::BorderStyle, &B::SetBorderStyle).Default(bars::bbsSingle);
  d.Property(u"Caption", &B::Caption, &B::SetCaption);
  d.Property(u"Color", &B::Color, &B::SetColor).Default(clDefault);
  d.Property(u"DockControl", &B::DockControl, &B::SetDockControl);
  d.Property(u"DockedDockControl", &B::DockedDockControl, &B::SetDockedDockControl);
  // Stored only without a docked dock control, because otherwise the getter reports that control's
  // style and not the bar's own field.
  d.Property(u"DockedDockingStyle", &B::DockedDockingStyle, &B::SetDockedDockingStyle)
      .Stored(&B::IsDockedDockingStyleStored);
  d.Property(u"DockedLeft", &B::DockedLeft, &B::SetDockedLeft);
  d.Property(u"DockedTop", &B::DockedTop, &B::SetDockedTop);
  d.Property(u"DockingStyle", &B::DockingStyle, &B::SetDockingStyle).Stored(&B::IsDockingStyleStored);
  d.Property(u"FloatLeft", &B::FloatLeft, &B::SetFloatLeft);
  d.Property(u"FloatTop", &B::FloatTop, &B::SetFloatTop);
  d.Property(u"FloatClientWidth", &B::FloatClientWidth, &B::SetFloatClientWidth);
  d.Property(u"FloatClientHeight", &B::FloatClientHeight, &B::SetFloatClientHeight);
  // Stored only for a bar with its own font. Loading a font goes through SetFont, and its change
  // notice would switch UseOwnFont on for a bar that merely follows its manager.
  d.Property(u"Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  d.Property(u"Glyph", &B::Glyph, &B::SetGlyph);
  d.Property(u"Hidden", &B::Hidden, &B::SetHidden).Default(0);
  d.Property(u"IsMainMenu", &B::IsMainMenu, &B::SetIsMainMenu).Default(0);
  d.Property(u"ItemLinks", &B::ItemLinks, &B::SetItemLinks);
  d.Property(u"KeyTip", &B::KeyTip, &B::SetKeyTip);
  d.Property(u"MultiLine", &B::MultiLine, &B::SetMultiLine).Default(0);
  d.Property(u"NotDocking", &B::NotDocking, &B::SetNotDocking).Default(0);
  d.Property(u"OldName", &B::OldName, &B::SetOldName);
  d.Property(u"OneOnRow", &B::OneOnRow, &B::SetOneOnRow);
  d.Property(u"RotateWhenVertical", &B::RotateWhenVertical, &B::SetRotateWhenVertical).Default(1);
  d.Property(u"Row", &B::Row, &B::SetRow);
  d.Property(u"ShowMark", &B::ShowMark, &B::SetShowMark).Default(1);
  d.Property(u"SizeGrip", &B::SizeGrip, &B::SetSizeGrip).Default(1);
  d.Property(u"UseOwnFont", &B::UseOwnFont, &B::SetUseOwnFont);
  d.Property(u"UseRecentItems", &B::UseRecentItems, &B::SetUseRecentItems).Default(1);
  d.Property(u"UseRestSpace", &B::UseRestSpace, &B::SetUseRestSpace).Default(0);
  d.Property(u"Visible", &B::Visible, &B::SetVisible);
  d.Property(u"WholeRow", &B::WholeRow, &B::SetWholeRow);
  d.Property(u"BackgroundBitmap", &B::BackgroundBitmap, &B::SetBackgroundBitmap);
  d.Property(u"AlphaBlendValue", &B::AlphaBlendValue, &B::SetAlphaBlendValue).Default(255);
}
