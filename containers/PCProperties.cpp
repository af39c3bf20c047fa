// The settings of a tab control: which change asks for which relayout, how
// the selected tab changes, closing and creating tabs, hints and images.
#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "kit/controls/ControlsPopup.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers {

// The change handlers capture a bare this. That holds because FImages and FTabSlants belong to
// this object and are released in its destructor, so neither outlives the pointer it calls back
// through.
TwkCustomTabControlProperties::TwkCustomTabControlProperties(TPersistent* AOwner) : kit::TwkOwnedPersistent(AOwner) {
  FTabs = MakeOwned<TwkTabs>(this);
  FImages = MakeOwned<TwkPCImageList>(this);
  FImages->OnChange = [o = this](TObject* Sender) { o->ImagesChanged(Sender); };
  FTabSlants = MakeOwned<TwkTabSlants>(this);
  FTabSlants->OnChange = [o = this](TObject* Sender) { o->TabSlantsChanged(Sender); };
  FDragImage = MakeOwned<TBitmap>();
  FCustomButtons = MakeOwned<TwkPCCustomButtons>(this);
}

// Releases the parts in the reverse of the order they were made, so FTabs goes last and the others
// are torn down while the tabs still exist.
TwkCustomTabControlProperties::~TwkCustomTabControlProperties() {
  FCustomButtons.reset();
  FDragImage.reset();
  FTabSlants.reset();
  FImages.reset();
  FTabs.reset();
}

// ---------------------------------------------------------------------------
// Change notification and the owner's state

bool TwkCustomTabControlProperties::IsLockedForUpdate() const { return FLockCount > 0 || OwnerLoading(); }

// While an update is open or the owner is loading, the notice is dropped, not queued. Nothing
// records which AType was lost, which is why EndUpdate sends the strongest one itself.
void TwkCustomTabControlProperties::Changed(TwkCustomTabControlPropertiesChangedType AType) {
  if (!IsLockedForUpdate()) FireChanged(AType);
}

void TwkCustomTabControlProperties::FireChanged(TwkCustomTabControlPropertiesChangedType AType) {
  if (OnChanged) OnChanged(this, AType);
}

// Each call closes one BeginUpdate. With two nested updates the first call takes the count from 2
// to 1 and Changed stays silent; the second reaches 0 and one pctHard goes out. It goes out even
// if no setting changed in between.
void TwkCustomTabControlProperties::EndUpdate() {
  --FLockCount;
  Changed(pctHard);
}

namespace {

// Returns null both for a missing owner and for one without the interface. The three Owner...
// queries below then answer false, so such an owner counts as neither designing, being destroyed
// nor loading.
IwkControlComponentState* ComponentState(TPersistent* owner) {
  IwkControlComponentState* state = nullptr;
  if (owner && SupportsObject(owner, IwkControlComponentState::IID, reinterpret_cast<void**>(&state))) return state;
  return nullptr;
}

}  // namespace

bool TwkCustomTabControlProperties::OwnerDesigning() const {
  IwkControlComponentState* s = ComponentState(const_cast<TwkCustomTabControlProperties*>(this)->Owner());
  return s && s->IsDesignTime();
}

bool TwkCustomTabControlProperties::OwnerDestroying() const {
  IwkControlComponentState* s = ComponentState(const_cast<TwkCustomTabControlProperties*>(this)->Owner());
  return s && s->IsBeingDestroyed();
}

bool TwkCustomTabControlProperties::OwnerLoading() const {
  IwkControlComponentState* s = ComponentState(const_cast<TwkCustomTabControlProperties*>(this)->Owner());
  return s && s->IsBeingLoaded();
}

// The result is null when the owner is not a tab control, so callers must test it, as
// GetOwnerViewInfo and DesignerModified do.
IwkTabControl* TwkCustomTabControlProperties::GetOwnerTabControl() const {
  IwkTabControl* control = nullptr;
  TPersistent* owner = const_cast<TwkCustomTabControlProperties*>(this)->Owner();
  if (owner && SupportsObject(owner, IwkTabControl::IID, reinterpret_cast<void**>(&control))) return control;
  return nullptr;
}

TwkCustomTabControlViewInfo* TwkCustomTabControlProperties::GetOwnerViewInfo() const {
  IwkTabControl* control = GetOwnerTabControl();
  return control ? control->ControlViewInfo() : nullptr;
}

void TwkCustomTabControlProperties::DesignerModified() {
  if (IwkTabControl* control = GetOwnerTabControl()) control->NotifyDesignerModified();
}

// Unlike Changed, this does not look at the update lock, so a style change is reported at once
// even between BeginUpdate and EndUpdate.
void TwkCustomTabControlProperties::FireStyleChanged() { kit::wkInvokeNotifyEvent(this, OnStyleChanged); }

void TwkCustomTabControlProperties::TabSlantsChanged(TObject*) { Changed(pctHard); }

void TwkCustomTabControlProperties::ImagesChanged(TObject*) { Changed(pctHard); }

// ---------------------------------------------------------------------------
// Setters

void TwkCustomTabControlProperties::SetBoolHard(bool& AField, bool Value) {
  // An equal value ends here without a notice, so writing the same setting again costs no
  // relayout. The new value is stored before Changed runs, so an OnChanged handler already reads
  // it.
  if (AField == Value) return;
  AField = Value;
  Changed(pctHard);
}

void TwkCustomTabControlProperties::SetActivateFocusedTab(bool Value) {
  if (FActivateFocusedTab == Value) return;
  FActivateFocusedTab = Value;
  // Only switching the setting on asks for a relayout; switching it off just stores the value.
  if (Value) Changed(pctHard);
}

void TwkCustomTabControlProperties::SetAllowDisabledTabAccess(bool Value) {
  SetBoolHard(FAllowDisabledTabAccess, Value);
}

void TwkCustomTabControlProperties::SetCloseButtonMode(TwkPCButtonMode Value) {
  if (FCloseButtonMode == Value) return;
  FCloseButtonMode = Value;
  Changed(pctHard);
}

void TwkCustomTabControlProperties::SetDragImage(TBitmap* Value) { FDragImage->Assign(Value); }

void TwkCustomTabControlProperties::SetHideTabs(bool Value) { SetBoolHard(FHideTabs, Value); }
void TwkCustomTabControlProperties::SetHotTrack(bool Value) { SetBoolHard(FHotTrack, Value); }
void TwkCustomTabControlProperties::SetIsTabsContainer(bool Value) { SetBoolHard(FIsTabsContainer, Value); }
void TwkCustomTabControlProperties::SetMultiLine(bool Value) { SetBoolHard(FMultiLine, Value); }
void TwkCustomTabControlProperties::SetRotate(bool Value) { SetBoolHard(FRotate, Value); }
void TwkCustomTabControlProperties::SetScrollOpposite(bool Value) { SetBoolHard(FScrollOpposite, Value); }
void TwkCustomTabControlProperties::SetShowFrame(bool Value) { SetBoolHard(FShowFrame, Value); }
void TwkCustomTabControlProperties::SetTabsScroll(bool Value) { SetBoolHard(FTabsScroll, Value); }

void TwkCustomTabControlProperties::SetImageBorder(Integer Value) {
  // A negative border is ignored and the old one stays, whereas SetRotatedTabsMaxWidth turns a
  // negative value into 0.
  if (Value < 0 || FImageBorder == Value) return;
  FImageBorder = Value;
  Changed(pctHard);
}

void TwkCustomTabControlProperties::SetNavigatorPosition(TwkPCNavigatorPosition Value) {
  if (FNavigatorPosition == Value) return;
  FNavigatorPosition = Value;
  Changed(pctHard);
}

// The mode has no field of its own: it is read from the new button's visibility, and the setter
// writes it back there. Any value other than nbmTab hides the button.
TwkPCNewButtonMode TwkCustomTabControlProperties::NewButtonMode() const {
  return NewButton()->Visible() ? nbmTab : nbmNone;
}

void TwkCustomTabControlProperties::SetNewButtonMode(TwkPCNewButtonMode Value) {
  NewButton()->SetVisible(Value == nbmTab);
}

void TwkCustomTabControlProperties::SetOptions(TwkPCOptions Value) {
  // The exclusive or leaves just the options that differ. Going from {pcoCloseButton, pcoGoDialog}
  // to {pcoCloseButton, pcoGradient} gives {pcoGoDialog, pcoGradient}.
  const TwkPCOptions changed = TwkPCOptions::FromBits(FOptions.ToBits() ^ Value.ToBits());
  if (changed.Empty()) return;
  FOptions = Value;
  static constexpr TwkPCOptions kHard{
      pcoAlwaysShowGoDialogButton, pcoCloseButton, pcoFixedTabWidthWhenRotated, pcoGoDialog, pcoGradient,
      pcoGradientClientArea,       pcoNoArrows,    pcoTopToBottomText};
  static constexpr TwkPCOptions kLight{pcoGradient, pcoGradientClientArea, pcoUsePageColorForTab};
  // The hard set is tested first, so an option in both sets, such as pcoGradient, asks for
  // pctHard. A change of pcoUsePageColorForTab alone gives pctLight, and an option in neither set
  // is stored without a notice.
  if (!(changed * kHard).Empty())
    Changed(pctHard);
  else if (!(changed * kLight).Empty())
    Changed(pctLight);
}

void TwkCustomTabControlProperties::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Changed(pctLight);
}

void TwkCustomTabControlProperties::SetRaggedRight(bool Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  // With a single line of tabs the value is only stored. Turning MultiLine on later sends its own
  // pctHard, so the stored value is picked up then.
  if (FMultiLine) Changed(pctHard);
}

void TwkCustomTabControlProperties::SetRotatedTabsMaxWidth(Integer Value) {
  // Clamping comes before the comparison, so -5 on a stored 0 counts as no change.
  if (Value < 0) Value = 0;
  if (FRotatedTabsMaxWidth == Value) return;
  FRotatedTabsMaxWidth = Value;
  Changed(pctMedium);
}

void TwkCustomTabControlProperties::SetStyle(TwkPCStyleID Value) {
  if (FStyle == Value) return;
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  // A style with no registered painter class, or any style while there is no factory, falls back
  // to 0, so FStyle does not keep an id that cannot be painted.
  FStyle = factory && factory->GetPainterClass(Value) ? Value : 0;
  FireStyleChanged();
}

void TwkCustomTabControlProperties::SetTabCaptionAlignment(TAlignment Value) {
  if (FTabCaptionAlignment == Value) return;
  FTabCaptionAlignment = Value;
  Changed(pctHard);
}

void TwkCustomTabControlProperties::SetTabHeight(SmallInt Value) {
  if (FTabHeight == Value) return;
  FTabHeight = Value;
  Changed(pctHard);
}

void TwkCustomTabControlProperties::SetTabWidth(SmallInt Value) {
  if (FTabWidth == Value) return;
  FTabWidth = Value;
  Changed(pctHard);
}

void TwkCustomTabControlProperties::SetTabPosition(TwkTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  Changed(pctHard);
}

// ---------------------------------------------------------------------------
// The selected tab

void TwkCustomTabControlProperties::SetTabIndex(Integer Value) {
  // During loading the index is taken as it comes, with no range check, no OnChanging and no
  // notice, so it may not match the tabs present at that moment.
  if (OwnerLoading()) {
    FTabIndex = Value;
    return;
  }
  // The value -1 means no selected tab and is accepted; anything else outside the list is ignored
  // and the selection stays.
  if (Value < -1 || Value >= FTabs->Count()) return;
  // A hidden tab is not refused but turned into -1, so asking for one clears the current selection
  // when selected tabs must be visible. This comes before the next comparison so that a repeated
  // request ends there.
  if (Value != -1 && SelectedTabMustBeVisible() && !FTabs->Tabs(Value)->Visible()) Value = -1;
  if (Value == FTabIndex) return;
  // OnChanging is asked before anything is touched, so a veto leaves both the index and the tabs'
  // selected flags as they were.
  if (!CanChangeTab(Value)) return;
  DeselectAllTabs();
  // The index is set before the notices, so OnChange handlers read the new TabIndex.
  FTabIndex = Value;
  DesignerModified();
  FireChange();
  Changed(pctHard);
}

void TwkCustomTabControlProperties::DeselectAllTabs() {
  for (Integer i = 0; i < FTabs->Count(); ++i) FTabs->Tabs(i)->SetSelected(false);
}

// While locked, OnChanging is not asked and the change is allowed. RemoveTabAt relies on this: a
// handler cannot veto the index correction after a deletion.
bool TwkCustomTabControlProperties::CanChangeTab(Integer) {
  bool allow = true;
  if (!IsLockedForUpdate() && OnChanging) OnChanging(this, allow);
  return allow;
}

void TwkCustomTabControlProperties::FireChange() {
  if (!IsLockedForUpdate()) kit::wkInvokeNotifyEvent(this, OnChange);
}

// ---------------------------------------------------------------------------
// Closing and creating tabs

void TwkCustomTabControlProperties::CloseActiveTab() { CloseTab(FTabIndex); }

void TwkCustomTabControlProperties::TabCloseButtonClick(Integer AIndex) { CloseTab(AIndex); }

// OnCanClose may itself delete tabs: only the tab it was asked about goes,
// and only while it still stands at that index.
void TwkCustomTabControlProperties::CloseTab(Integer AIndex) {
  if (AIndex < 0 || AIndex >= FTabs->Count()) return;
  // This pointer is only compared after OnCanClose, never followed, since the handler may have
  // deleted the tab.
  TwkTab* asked = FTabs->Tabs(AIndex);
  const uint64_t version = FTabs->StructureVersion();
  if (!CanCloseTab(AIndex)) return;
  // Say tab 2 was asked about and the handler deletes tab 0. The asked tab now stands at 1, so
  // index 2 holds another tab or lies past the end, and nothing more is closed.
  if (FTabs->StructureVersion() != version && (AIndex >= FTabs->Count() || FTabs->Tabs(AIndex) != asked)) return;
  RemoveTabAt(AIndex);
}

bool TwkCustomTabControlProperties::CanCloseTab(Integer AIndex) {
  // With no handler, or one that leaves the flag alone, the tab may be closed.
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, AIndex, canClose);
  return canClose;
}

void TwkCustomTabControlProperties::FireClose(Integer AIndex) {
  if (OnClose) OnClose(this, AIndex);
}

// The selected tab keeps its selection when another goes. When it goes
// itself, the tab that takes its index is selected, else the one before,
// so that TabIndex never points past the list.
void TwkCustomTabControlProperties::RemoveTabAt(Integer AIndex) {
  {
    BeginUpdate();
    // Guards run in reverse order of declaration, so the link is removed first and the update ends
    // last, also when an exception leaves the block.
    TScopeExit endUpdate([this] { EndUpdate(); });
    // Stays null when the selected tab itself is being removed or none is selected.
    TwkTab* remembered =
        AIndex != FTabIndex && FTabIndex >= 0 && FTabIndex < FTabs->Count() ? FTabs->Tabs(FTabIndex) : nullptr;
    // The link shows after the deletion whether the remembered tab is still alive; the bare
    // pointer could not tell.
    kit::TwkObjectLink* link = remembered ? kit::wkAddObjectLink(remembered) : nullptr;
    TScopeExit unlink([link] {
      if (link) kit::wkRemoveObjectLink(link);
    });
    // Taken before Delete, so the answer does not depend on what the deletion does to FTabIndex.
    const bool removedSelected = AIndex == FTabIndex;
    FTabs->Delete(AIndex);
    if (link && link->Ref) {
      // With tabs A, B, C and C selected at 2, removing A leaves C at 1, and the selection follows
      // it there.
      SetTabIndex(remembered->Index());
    } else if (removedSelected || (link && !link->Ref)) {
      const Integer count = FTabs->Count();
      // Removing the selected tab 3 of four leaves three, and min(3, 2) selects tab 2. Removing
      // the only tab gives -1. SetTabIndex may still turn a hidden neighbour into -1.
      SetTabIndex(count == 0 ? -1 : std::min(AIndex, count - 1));
    }
    // The tab is already gone here, so AIndex is its former place and may now name its successor.
    FireClose(AIndex);
  }
  // The lock swallowed the FireChange inside SetTabIndex, so OnChange is raised here, after the
  // update has ended. It runs for each removal, also when the same tab stays selected, but stays
  // silent inside an outer update.
  FireChange();
}

Integer TwkCustomTabControlProperties::CreateNewTab() { return FTabs->Add(String()); }

void TwkCustomTabControlProperties::NewTabButtonClick() {
  // A handler that reports the click as handled takes over completely: no tab is added and
  // OnNewTabCreate is not raised.
  if (FireNewTabButtonClick()) return;
  const Integer index = CreateNewTab();
  // OnChanging may veto this selection. The tab exists all the same, and OnNewTabCreate still
  // receives its index.
  SetTabIndex(index);
  FireNewTabCreate(index);
}

bool TwkCustomTabControlProperties::FireNewTabButtonClick() {
  bool handled = false;
  if (OnNewTabButtonClick) OnNewTabButtonClick(this, handled);
  return handled;
}

void TwkCustomTabControlProperties::FireNewTabCreate(Integer AIndex) {
  if (OnNewTabCreate) OnNewTabCreate(this, AIndex);
}

void TwkCustomTabControlProperties::MoveTabTo(Integer ACurrentIndex, Integer ANewIndex) {
  FTabs->Move(ACurrentIndex, ANewIndex);
}

bool TwkCustomTabControlProperties::IsTabCloseButtonAllowed(TwkTab* ATab) { return ATab->AllowCloseButton(); }

// ---------------------------------------------------------------------------
// Images, hints and owner drawing

Integer TwkCustomTabControlProperties::GetTabImageIndex(TwkTab* ATab) {
  Integer index = ATab->StoredImageIndex();
  // The handler starts from the stored index and may replace it; the result is checked afterwards,
  // so a bad index from either source ends as -1. An index valid in just one of the two lists is
  // enough.
  if (OnGetImageIndex) OnGetImageIndex(this, ATab->Index(), index);
  if (kit::wkIsImageIndexValid(FImages->BaseImages(), index)) return index;
  if (kit::wkIsImageIndexValid(FImages->BaseHotImages(), index)) return index;
  return -1;
}

void TwkCustomTabControlProperties::GetTabHint(TwkTab* ATab, String& AHint) {
  AHint = String();
  // With hints switched off the hint is empty and OnGetTabHint is not raised.
  if (!ShowTabHints) return;
  bool canShow = true;
  if (ATab->IsNewButton())
    AHint = kit::wkGetResString(&swkPCDefaultHintNewButton);
  else
    GetDefaultTabHint(ATab, canShow, AHint);
  // The handler comes last, so it sees the default text and can change it or veto the hint. A veto
  // wins over any text it has set.
  FireGetTabHint(ATab, AHint, canShow);
  if (!canShow) AHint = String();
}

void TwkCustomTabControlProperties::FireGetTabHint(TwkTab* ATab, String& AHint, bool& ACanShow) {
  if (OnGetTabHint) OnGetTabHint(this, ATab->Index(), AHint, ACanShow);
}

// For example, with only pcoGoDialog set, tabs that fit give no buttons, while tabs that do not
// fit give both arrows and nbGoDialog. Adding pcoAlwaysShowGoDialogButton keeps nbGoDialog in
// either case.
TwkPCNavigatorButtons TwkCustomTabControlProperties::GetNavigatorButtons(bool ATabsFit) const {
  if (FMultiLine) return {};
  TwkPCNavigatorButtons result;
  if (FOptions.Contains(pcoCloseButton)) result += nbClose;
  if (!ATabsFit && !FOptions.Contains(pcoNoArrows)) result += TwkPCNavigatorButtons{nbTopLeft, nbBottomRight};
  if (FOptions.Contains(pcoGoDialog) && (!ATabsFit || FOptions.Contains(pcoAlwaysShowGoDialogButton)))
    result += nbGoDialog;
  return result;
}

TwkTab* TwkCustomTabControlProperties::TabAtVisibleIndex(Integer ATabVisibleIndex) const {
  return FTabs->GetVisibleTab(ATabVisibleIndex);
}

// True means the handler has drawn the tab. It must clear defaultDraw to say so; without owner
// drawing or a handler the answer is false.
bool TwkCustomTabControlProperties::DrawTabByOwner(Integer ATabVisibleIndex) {
  if (!FOwnerDraw || !OnDrawTab) return false;
  bool defaultDraw = true;
  OnDrawTab(this, TabAtVisibleIndex(ATabVisibleIndex), defaultDraw);
  return !defaultDraw;
}

void TwkCustomTabControlProperties::FireDrawTabEx(Integer ATabVisibleIndex, TFont* AFont) {
  if (OnDrawTabEx) OnDrawTabEx(this, TabAtVisibleIndex(ATabVisibleIndex), AFont);
}

void TwkCustomTabControlProperties::FirePrepareTabCanvasFont(TwkTab* ATab, TCanvas* ACanvas) {
  if (OnPrepareTabCanvasFont) OnPrepareTabCanvasFont(this, ATab, ACanvas);
}

void TwkCustomTabControlProperties::FireTabClick(Integer ATabVisibleIndex, TShiftState AShift) {
  if (OnTabClick) OnTabClick(this, ATabVisibleIndex, AShift);
}

bool TwkCustomTabControlProperties::PaintDragImage(kit::TwkDragImage* ADragImage) {
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bool done = false;
  if (OnPaintDragImage) OnPaintDragImage(this, bitmap.get(), done);
  // The stored image is used only when the handler did not supply one. If neither does, the result
  // is false and ADragImage is left untouched.
  if (!done && kit::wkIsBitmapAssigned(FDragImage.get())) {
    bitmap->Assign(FDragImage.get());
    done = true;
  }
  if (done) {
    // The bounds must be set before ClientRect is read below, because the copy takes its size from
    // that rectangle.
    ADragImage->SetBounds(0, 0, bitmap->Width(), bitmap->Height());
    ADragImage->SetTransparentColorValue(bitmap->TransparentColor());
    ADragImage->SetTransparentColor(true);
    const TRect client = ADragImage->ClientRect();
    ADragImage->Canvas()->Canvas()->CopyRect(client, bitmap->Canvas(),
                                             TRect{0, 0, client.Right - client.Left, client.Bottom - client.Top});
  }
  return done;
}

void TwkCustomTabControlProperties::Assign(TPersistent* Source) {
  if (!Is<TwkCustomTabControlProperties>(Source)) {
    kit::TwkOwnedPersistent::Assign(Source);
    return;
  }
  auto* s = static_cast<TwkCustomTabControlProperties*>(Source);
  // Holds back the pctHard, pctMedium and pctLight notices of the setters below, so the copy ends
  // in a single pctHard. OnStyleChanged is not held back and may run midway.
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  SetActivateFocusedTab(s->ActivateFocusedTab());
  SetAllowDisabledTabAccess(s->AllowDisabledTabAccess());
  AllowTabDragDrop = s->AllowTabDragDrop;
  SetCloseButtonMode(s->CloseButtonMode());
  SetHideTabs(s->HideTabs());
  SetHotTrack(s->HotTrack());
  SetImageBorder(s->ImageBorder());
  SetIsTabsContainer(s->IsTabsContainer());
  SetMultiLine(s->MultiLine());
  SetNavigatorPosition(s->NavigatorPosition());
  SetNewButtonMode(s->NewButtonMode());
  SetOptions(s->Options());
  SetOwnerDraw(s->OwnerDraw());
  SetRaggedRight(s->RaggedRight());
  SetRotate(s->Rotate());
  SetRotatedTabsMaxWidth(s->RotatedTabsMaxWidth());
  SetScrollOpposite(s->ScrollOpposite());
  SetShowFrame(s->ShowFrame());
  SetStyle(s->Style());
  SetTabCaptionAlignment(s->TabCaptionAlignment());
  SetTabHeight(s->TabHeight());
  // The index is checked against this object's own tabs, as the tabs are not copied here. A source
  // index of 5 with three tabs here is ignored and the current selection stays, unless the owner
  // is loading.
  SetTabIndex(s->TabIndex());
  SetTabPosition(s->TabPosition());
  SetTabSlants(s->TabSlants());
  SetTabsScroll(s->TabsScroll());
  SetTabWidth(s->TabWidth());
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkCustomTabControlProperties)
