// The bar item: its data, what a change of it tells the links and the
// manager, the click, the action it may follow and its form-file values.
#include <algorithm>

#include "bars/Bar.h"
#include "bars/BarItemLinks.h"
#include "bars/BarStrs.h"
#include "containers/ScreenTip.h"
#include "containers/Styles.h"
#include "kit/core/Core.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace bars {

namespace {

// The manager a new item joins: the owner itself, the one the owner holds,
// or, failing both, the first of the process.
TqmBarManager* ManagerForOwner(TComponent* AOwner) {
  if (auto* manager = dynamic_cast<TqmBarManager*>(AOwner)) return manager;
  TqmBarManagerList* managers = BarManagerList();
  if (!managers || managers->Count() == 0) return nullptr;
  for (int i = 0; i < managers->Count(); ++i)
    if (TqmBarManager* manager = managers->GetBarManager(i); manager->TComponent::Owner() == AOwner) return manager;
  return managers->GetBarManager(0);
}

String ShortHintPart(const String& AHint) { return AHint.substr(0, AHint.find(u'|')); }

String RemoveFirst(const String& AText, StringView APart) {
  String result = AText;
  if (const size_t at = result.find(APart); at != String::npos) result.erase(at, APart.size());
  return result;
}

String CleanCaption(const String& ACaption) { return RemoveFirst(RemoveFirst(ACaption, u"&"), u"..."); }

}  // namespace

// ---------------------------------------------------------------------------
// Life

TqmBarItem::TqmBarItem(TComponent* AOwner)
    : TqmBarComponent(AOwner),
      FGlyph(CreateNotifyingBitmap([this](TObject*) { ImageChanged(); })),
      FLargeGlyph(CreateNotifyingBitmap([this](TObject*) { LargeImageChanged(); })) {
  if (TqmBarManager* manager = ManagerForOwner(AOwner)) SetBarManager(manager);
}

TqmBarItem::~TqmBarItem() {
  // A link leaves FLinks when it is freed.
  while (!FLinks.empty()) FreeObject(FLinks.back());
  // The action link first: freeing it must not reach a half-gone item.
  FActionLink.reset();
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
}

void TqmBarItem::BeforeDestruction() {
  TqmBarComponent::BeforeDestruction();
  if (OnDestroy) OnDestroy(this);
  RemoveAllLinks();
}

void TqmBarItem::RemoveAllLinks() {
  bool update = false;
  if (FBarManager && !FBarManager->IsDestroying() && !FBarManager->IsUpdateLocked())
    update = std::any_of(FLinks.begin(), FLinks.end(), [](TqmBarItemLink* l) { return l->BarControl() != nullptr; });
  if (update) FBarManager->BeginUpdate();
  TScopeExit endUpdate([this, update] {
    if (update) FBarManager->EndUpdate();
  });
  while (!FLinks.empty()) FreeObject(FLinks.back());
}

void TqmBarItem::SetBarManager(TqmBarManager* AValue) {
  if (AValue == FBarManager) return;
  if (FBarManager) FBarManager->ItemList()->Remove(this);
  TqmBarComponent::SetBarManager(AValue);
  if (FBarManager) FBarManager->ItemList()->Add(this);
}

void TqmBarItem::SetName(const String& AName) {
  TqmBarComponent::SetName(AName);
  if (!(IsDesigning() && AName.empty())) NotifyChangeListeners(false);
}

TComponent* TqmBarItem::GetParentComponent() { return HasParent() ? FBarManager : nullptr; }

void TqmBarItem::SetParentComponent(TComponent* AParent) {
  if (IsLoading()) return;
  // Nil takes the item out of its manager.
  auto* manager = dynamic_cast<TqmBarManager*>(AParent);
  if (AParent && !manager) RaiseInvalidCast(AParent, TqmBarManager::StaticClass());
  SetBarManager(manager);
  BarManagerChanged();
}

void TqmBarItem::Loaded() {
  TqmBarComponent::Loaded();
  if (TBasicAction* action = GetAction()) TakeActionProperties(action, true);
  if (OnCreate) OnCreate(this);
}

void TqmBarItem::Notification(TComponent* AComponent, TOperation AOperation) {
  TqmBarComponent::Notification(AComponent, AOperation);
  if (IsDestroying() || AOperation != opRemove) return;
  if (AComponent == GetAction()) SetAction(nullptr);
  if (AComponent == FScreenTip) FScreenTip = nullptr;
}

// ---------------------------------------------------------------------------
// Copies

void TqmBarItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqmBarItem*>(Source);
  if (!source) {
    TqmBarComponent::Assign(Source);
    return;
  }
  SetAction(source->GetAction());
  SetAlign(source->Align());
  SetCaption(source->Caption());
  SetCategory(source->Category());
  SetDescription(source->Description());
  SetEnabled(source->GetEnabled());
  FHelpContext = source->FHelpContext;
  SetHint(source->Hint());
  FKeyTip = source->FKeyTip;
  FMergeKind = source->FMergeKind;
  SetMergeOrder(source->MergeOrder());
  SetScreenTip(source->ScreenTip());
  SetVisible(source->Visible());
  FData = source->FData;
  SetGlyph(source->Glyph());
  SetImageIndex(source->ImageIndex());
  SetLargeGlyph(source->LargeGlyph());
  SetLargeImageIndex(source->LargeImageIndex());
  SetShortCut(source->ShortCut());
  FOnClick = source->FOnClick;
  FOnClickFromAction = source->FOnClickFromAction;
}

void TqmBarItem::AssignTo(TPersistent* Dest) {
  auto* action = dynamic_cast<TCustomAction*>(Dest);
  if (!action) {
    TqmBarComponent::AssignTo(Dest);
    return;
  }
  action->SetCaption(Caption());
  action->SetEnabled(GetEnabled());
  action->SetHelpContext(FHelpContext);
  action->SetHint(Hint());
  action->SetImageIndex(ImageIndex());
  action->SetShortCut(FShortCut);
  if (Visible() != ivInCustomizing) action->SetVisible(Visible() == ivAlways);
  action->SetOnExecute(FOnClick);
}


// ---------------------------------------------------------------------------
// Properties

void TqmBarItem::SetAlign(TqmBarItemAlign AValue) {
  if (FAlign == AValue) return;
  FAlign = AValue;
}

String TqmBarItem::HintFollowing(const String& ACaption) const {
  const size_t bar = FHint.find(u'|');
  return bar != String::npos ? CleanCaption(ACaption) + FHint.substr(bar) : CleanCaption(ACaption);
}

void TqmBarItem::SetCaption(const String& AValue) {
  if (FCaption == AValue) return;
  // Decided on the old caption: a hint that was the caption stays it.
  const bool hintFollows = !FCheckDefaults && CaptionSetsHint() && (FHint.empty() || IsHintFromCaption());
  FCaption = AValue;
  if (IsLoading()) return;
  if (hintFollows) SetHint(HintFollowing(FCaption));
  CaptionChanged();
}

void TqmBarItem::SetCategory(Integer AValue) {
  if (IsLoading()) {
    FCategory = AValue;
    return;
  }
  if (!FBarManager || !FBarManager->Categories()->IndexInRange(AValue)) return;
  const Integer index = Index();
  if (index < 0) return;
  TList<TqmBarItem*> items;
  if (FBarManager->GetAllItemsByCategory(AValue, &items) > 0) {
    const Integer last = FBarManager->ItemList()->IndexOf(items.Last());
    const Integer target = last < index ? last + 1 : last;
    FBarManager->ItemList()->Move(index, target);
  }
  FCategory = AValue;
  NotifyChangeListeners(true);
}

void TqmBarItem::SetDescription(const String& AValue) {
  if (FDescription == AValue) return;
  FDescription = AValue;
  NotifyChangeListeners(false);
}

bool TqmBarItem::GetEnabled() const {
  if (!IsDesigning() && FBarManager && FBarManager->IsCustomizing() && FCategory >= 0) return true;
  return TqmBarComponent::GetEnabled();
}

void TqmBarItem::SetEnabled(bool AValue) {
  if (TqmBarComponent::GetEnabled() == AValue) return;
  TqmBarComponent::SetEnabled(AValue);
  if (!IsLoading()) EnabledChanged();
}

void TqmBarItem::SetMergeOrder(Integer AValue) { FMergeOrder = std::max(AValue, 0); }

void TqmBarItem::SetScreenTip(containers::TqmScreenTip* AValue) {
  if (FScreenTip == AValue) return;
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  FScreenTip = AValue;
  if (FScreenTip) FScreenTip->FreeNotification(this);
}

void TqmBarItem::SetVisible(TqmBarItemVisible AValue) {
  if (TqmBarComponent::GetVisible() == AValue) return;
  TqmBarComponent::SetVisible(AValue);
  if (IsDesigning()) return;
  if (!IsLoading() || (FBarManager && FBarManager->InternalState().Contains(bisAfterLoading))) VisibleChanged();
}

void TqmBarItem::SetGlyph(TBitmap* AValue) { FGlyph->Assign(AValue); }

void TqmBarItem::SetImageIndex(Integer AValue) {
  if (FImageIndex == AValue) return;
  FImageIndex = AValue;
  ImageChanged();
}

Integer TqmBarItem::Index() const { return FBarManager ? FBarManager->ItemList()->IndexOf(const_cast<TqmBarItem*>(this)) : -1; }

void TqmBarItem::SetIndex(Integer AValue) {
  const Integer index = Index();
  if (index < 0 || index == AValue) return;
  FBarManager->ItemList()->Move(index, AValue);
}

void TqmBarItem::SetLargeGlyph(TBitmap* AValue) { FLargeGlyph->Assign(AValue); }

void TqmBarItem::SetLargeImageIndex(Integer AValue) {
  if (FLargeImageIndex == AValue) return;
  FLargeImageIndex = AValue;
  LargeImageChanged();
}

TqmBarItemLink* TqmBarItem::Links(int AIndex) const {
  return AIndex >= 0 && AIndex < LinkCount() ? FLinks[static_cast<size_t>(AIndex)] : nullptr;
}

void TqmBarItem::SetShortCut(TShortCut AValue) {
  if (FShortCut == AValue) return;
  FShortCut = AValue;
  if (!IsLoading()) ShortCutChanged();
}

void TqmBarItem::SetOnClick(const TNotifyEvent& AValue) {
  FOnClick = AValue;
  FOnClickFromAction = false;
}

void TqmBarItem::SetPaintStyle(TqmBarPaintStyle AValue) {
  if (FPaintStyle == AValue) return;
  FPaintStyle = AValue;
  if (!IsLoading()) PaintStyleChanged();
}

void TqmBarItem::SetShowCaption(bool AValue) {
  if (FShowCaption == AValue) return;
  FShowCaption = AValue;
}

void TqmBarItem::SetWidth(Integer AValue) {
  if (AValue < 0 || FWidth == AValue) return;
  FWidth = AValue;
  if (!IsLoading()) WidthChanged();
}

// ---------------------------------------------------------------------------
// Queries

bool TqmBarItem::GetActuallyVisible() const {
  const bool customizing = FBarManager && FBarManager->IsCustomizing();
  switch (Visible()) {
    case ivAlways: return HasContent() || customizing;
    case ivInCustomizing: return customizing;
    case ivNever: break;
  }
  return false;
}

TqmBarItemLink* TqmBarItem::CurItemLink() const {
  // Item controls, which hold the active state, are not made yet.
  return nullptr;
}

bool TqmBarItem::VisibleForUser() const {
  return std::any_of(FLinks.begin(), FLinks.end(), [](TqmBarItemLink* l) { return l->CanVisibleIndex() != -1; });
}

String TqmBarItem::GetCleanCaption() const { return CleanCaption(Caption()); }

bool TqmBarItem::IsHintFromCaption() const { return ShortHintPart(Hint()) == GetCleanCaption(); }

TqmBarItemLink* TqmBarItem::GetSelectableLink() const { return FLinks.empty() ? nullptr : FLinks.front(); }

TClass TqmBarItem::GetItemControlClass() const {
  TqmBarItemList* registry = GetBarItemClassRegistry();
  if (!registry) return nullptr;
  const int index = registry->IndexOf(ClassType());
  return index >= 0 ? registry->Records(index).ItemControlClass : nullptr;
}

TCustomImageList* TqmBarItem::GetCurImages() const { return FBarManager ? FBarManager->Images() : nullptr; }

bool TqmBarItem::HasValidImage() const { return kit::wkIsImageIndexValid(GetCurImages(), ImageIndex()); }

String TqmBarItem::GetDefaultCaption() const { return kit::qmLoadResString(&qmSBAR_NEWITEMCAPTION); }

containers::TqmScreenTip* TqmBarItem::GetScreenTipToShow() {
  containers::TqmScreenTip* tip = ScreenTip();
  if (OnGetScreenTip) OnGetScreenTip(this, tip);
  return tip;
}

void TqmBarItem::GetStyleViewParams(containers::TwkStyle* AStyle, TqmBarItemViewParams& AParams) {
  AParams = TqmBarItemViewParams{};
  if (!AStyle) return;
  const containers::TwkStyleValues values = AStyle->AssignedValues();
  if (values.Contains(containers::svBitmap)) AParams.Bitmap = AStyle->Bitmap();
  if (values.Contains(containers::svColor)) AParams.Color = AStyle->Color();
  if (values.Contains(containers::svFont)) AParams.Font = AStyle->Font();
  if (values.Contains(containers::svTextColor)) AParams.TextColor = AStyle->TextColor();
}

// ---------------------------------------------------------------------------
// What a change tells

void TqmBarItem::CaptionChanged() { NotifyChangeListeners(false); }

void TqmBarItem::EnabledChanged() { NotifyChangeListeners(false); }

void TqmBarItem::ImageChanged() { NotifyChangeListeners(false); }

void TqmBarItem::LargeImageChanged() { NotifyChangeListeners(false); }

void TqmBarItem::ShortCutChanged() { NotifyChangeListeners(false); }

void TqmBarItem::VisibleChanged() {
  if (FBarManager) FBarManager->BeginUpdate();
  {
    TScopeExit endUpdate([this] {
      if (FBarManager) FBarManager->EndUpdate();
    });
    // Over a copy: a refreshed link may change the item's links.
    const std::vector<TqmBarItemLink*> links = FLinks;
    for (TqmBarItemLink* link : links) link->UpdateRecentVisibility();
  }
  NotifyChangeListeners(false);
}


// ---------------------------------------------------------------------------
// The click

void TqmBarItem::Click() {
  if (AcceptsClick()) DirectClick();
}

void TqmBarItem::DirectClick() {
  if (!GetEnabled()) return;
  try {
    if (FBarManager) FBarManager->DoClickItem(this);
    DoClick();
  } catch (...) {
    // A failing command is the application's to report; the bar that ran
    // it goes on. Without an application nobody would see it.
    TApplication* application = Application();
    if (!application) throw;
    application->HandleException(this);
  }
}

void TqmBarItem::DoClick() {
  if (!FOnClick || (FActionLink && FOnClickFromAction)) {
    if (!IsDesigning() && FActionLink) FActionLink->Execute(this);
    return;
  }
  // A copy: the handler may free the item.
  const TNotifyEvent handler = FOnClick;
  handler(this);
}

void TqmBarItem::ClickThroughLink(TqmBarItemLink* ALink) {
  kit::TwkObjectLink* alive = kit::wkAddObjectLink(this);
  FClickItemLink = ALink ? ALink->RealItemLink() : nullptr;
  TScopeExit reset([alive] {
    if (auto* item = static_cast<TqmBarItem*>(alive->Ref)) item->FClickItemLink = nullptr;
    kit::wkRemoveObjectLink(alive);
  });
  DirectClick();
}

bool TqmBarItem::HandleShortCut(TShortCut AShortCut) {
  if (!Enabled()) return false;
  if (AcceptsClick() && AShortCut == FShortCut) {
    Click();
    return true;
  }
  // An item with a menu asks the items its menu can offer, in turn.
  TqmBarItemLinks* links = GetItemLinks();
  if (!links) return false;
  for (int i = 0; i < links->AvailableItemCount(); ++i)
    if (TqmBarItem* item = links->AvailableItems(i)->Item(); item && item->HandleShortCut(AShortCut)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// The action

TBasicAction* TqmBarItem::GetAction() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TqmBarItem::SetAction(TBasicAction* AValue) {
  if (AValue == GetAction()) return;
  if (!AValue) {
    FActionLink.reset();
    return;
  }
  const bool loading = AValue->ComponentState().Contains(csLoading);
  if (loading && FBarManager) FBarManager->LockDesignerModified(true);
  TScopeExit unlock([this, loading] {
    if (loading && FBarManager) FBarManager->LockDesignerModified(false, std::uncaught_exceptions() == 0);
  });
  if (!FActionLink) {
    FActionLink.reset(new TqmBarItemActionLink(this));
    FActionLink->AfterConstruction();
  }
  FActionLink->SetAction(AValue);
  FActionLink->OnChange = [this](TObject* Sender) { DoActionChange(Sender); };
  TakeActionProperties(AValue, loading);
  AValue->FreeNotification(this);
}

void TqmBarItem::DoActionChange(TObject* Sender) {
  if (Sender == GetAction()) TakeActionProperties(GetAction(), false);
}

void TqmBarItem::TakeActionProperties(TBasicAction* AAction, bool ACheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(AAction);
  if (!action) return;
  if (!ACheckDefaults || Caption().empty()) {
    FCheckDefaults = ACheckDefaults;
    TScopeExit reset([this] { FCheckDefaults = false; });
    SetCaption(action->Caption());
  }
  if (!ACheckDefaults || TqmBarComponent::GetEnabled()) SetEnabled(action->Enabled());
  if (!ACheckDefaults || FHelpContext == 0) FHelpContext = action->HelpContext();
  if (!ACheckDefaults || Hint().empty()) SetHint(action->Hint());
  if (!ACheckDefaults || GetActionImageIndex() == -1) SetActionImageIndex(action->ImageIndex());
  if (!ACheckDefaults || FShortCut == 0) SetShortCut(action->ShortCut());
  if (!ACheckDefaults || Visible() == ivAlways) SetVisible(action->Visible() ? ivAlways : ivNever);
  if (!ACheckDefaults || !FOnClick) {
    FOnClick = action->OnExecute();
    FOnClickFromAction = static_cast<bool>(FOnClick);
  }
}

void TqmBarItem::UpdateActionLink() {
  if (FActionLink) FActionLink->Update();
}

bool TqmBarItem::ActionLinked(bool (TqmBarItemActionLink::*AIsLinked)()) const {
  return FActionLink && (FActionLink.get()->*AIsLinked)();
}

bool TqmBarItem::IsCaptionStored() const { return !ActionLinked(&TqmBarItemActionLink::IsCaptionLinked); }
bool TqmBarItem::IsEnabledStored() const { return !ActionLinked(&TqmBarItemActionLink::IsEnabledLinked); }
bool TqmBarItem::IsHelpContextStored() const { return !ActionLinked(&TqmBarItemActionLink::IsHelpContextLinked); }
bool TqmBarItem::IsHintStored() const { return !ActionLinked(&TqmBarItemActionLink::IsHintLinked); }
bool TqmBarItem::IsImageIndexStored() const { return !ActionLinked(&TqmBarItemActionLink::IsImageIndexLinked); }
bool TqmBarItem::IsShortCutStored() const { return !ActionLinked(&TqmBarItemActionLink::IsShortCutLinked); }
bool TqmBarItem::IsVisibleStored() const { return !ActionLinked(&TqmBarItemActionLink::IsVisibleLinked); }
bool TqmBarItem::IsOnClickStored() const { return !ActionLinked(&TqmBarItemActionLink::IsOnExecuteLinked); }

// ---------------------------------------------------------------------------
// TqmBarItemActionLink

void TqmBarItemActionLink::AssignClient(TObject* AClient) {
  FClient = dynamic_cast<TqmBarItem*>(AClient);
  if (!FClient) RaiseInvalidCast(AClient, TqmBarItem::StaticClass());
}

bool TqmBarItemActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}

bool TqmBarItemActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient->GetEnabled() == CustomAction()->Enabled();
}

bool TqmBarItemActionLink::IsHelpContextLinked() {
  return TActionLink::IsHelpContextLinked() && FClient->HelpContext() == CustomAction()->HelpContext();
}

bool TqmBarItemActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() &&
         (FClient->Hint() == CustomAction()->Hint() || FClient->IsHintFromCaption());
}

bool TqmBarItemActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient->GetActionImageIndex() == CustomAction()->ImageIndex();
}

bool TqmBarItemActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}

bool TqmBarItemActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient->Visible() == (CustomAction()->Visible() ? ivAlways : ivNever);
}

bool TqmBarItemActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && FClient->FOnClickFromAction;
}

void TqmBarItemActionLink::SetCaption(const String& AValue) {
  if (IsCaptionLinked()) FClient->SetCaption(AValue);
}

void TqmBarItemActionLink::SetEnabled(bool AValue) {
  if (IsEnabledLinked()) FClient->SetEnabled(AValue);
}

void TqmBarItemActionLink::SetHelpContext(Integer AValue) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(AValue);
}

void TqmBarItemActionLink::SetHint(const String& AValue) {
  if (IsHintLinked()) FClient->SetHint(AValue);
}

void TqmBarItemActionLink::SetImageIndex(Integer AValue) {
  if (IsImageIndexLinked()) FClient->SetActionImageIndex(AValue);
}

void TqmBarItemActionLink::SetShortCut(TShortCut AValue) {
  if (IsShortCutLinked()) FClient->SetShortCut(AValue);
}

void TqmBarItemActionLink::SetVisible(bool AValue) {
  if (IsVisibleLinked()) FClient->SetVisible(AValue ? ivAlways : ivNever);
}

void TqmBarItemActionLink::SetOnExecute(const TNotifyEvent& AValue) {
  if (!IsOnExecuteLinked()) return;
  FClient->FOnClick = AValue;
  FClient->FOnClickFromAction = static_cast<bool>(AValue);
}

// ---------------------------------------------------------------------------
// Designer and customization

// An item that bars show can always leave them; freeing it is the
// manager's to allow.
bool TqmBarItem::AllowsDeletion() { return !FLinks.empty() || TqmBarComponent::AllowsDeletion(); }

void TqmBarItem::DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) {
  if (!ADestruction && !FLinks.empty()) {
    // A selected item that a bar shows leaves the bars first.
    RemoveAllLinks();
    return;
  }
  // Freeing is the manager's to allow, links or not.
  if (!TqmBarComponent::AllowsDeletion()) return;
  AReference = nullptr;
  FreeObject(this);
}

void TqmBarItem::GetMasterObjects(TqmObjectList* AList) {
  if (AList && FBarManager) AList->Add(FBarManager->TComponent::Owner());
}

void TqmBarItem::GetNextSelectableItem(IqmBarSelectableItem*& AItem) {
  AItem = nullptr;
  TqmBarItemLink* start = GetSelectableLink();
  TqmBarItemLinks* links = start ? start->Links() : nullptr;
  if (!links) return;
  for (int i = links->IndexOf(start) + 1; i < links->Count(); ++i) {
    TqmBarItem* item = links->Items(i)->Item();
    if (item && item != this) {
      AItem = item;
      return;
    }
  }
}

TqmBarCustomizationActions TqmBarItem::GetAllowedCustomizationActions() {
  if (IsDesigning()) return {caDelete};
  return {caReset, caDeleteLink, caChangeCaption, caChangeBeginGroup};
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarItemActionLink)
QM_CLASS_INFO(bars::TqmBarItem, "qmBar") {
  using I = bars::TqmBarItem;
  d.Property(u"Action", &I::GetAction, &I::SetAction);
  d.Property(u"Align", &I::Align, &I::SetAlign).Default(bars::iaLeft);
  d.Property(u"Caption", &I::Caption, &I::SetCaption).Stored(&I::IsCaptionStored);
  d.Property(u"Category", &I::Category, &I::SetCategory);
  d.Property(u"Description", &I::Description, &I::SetDescription);
  d.Property(u"Enabled", &I::Enabled, &I::SetEnabled).Default(1).Stored(&I::IsEnabledStored);
  d.Property(u"HelpContext", &I::HelpContext, &I::SetHelpContext).Default(0).Stored(&I::IsHelpContextStored);
  d.Property(u"Hint", &I::Hint, &I::SetHint).Stored(&I::IsHintStored);
  d.Property(u"KeyTip", &I::KeyTip, &I::SetKeyTip);
  d.Property(u"MergeKind", &I::MergeKind, &I::SetMergeKind).Default(bars::mkAdd);
  d.Property(u"MergeOrder", &I::MergeOrder, &I::SetMergeOrder).Default(0);
  d.Property(u"ScreenTip", &I::ScreenTip, &I::SetScreenTip);
  d.Property(u"Visible", &I::Visible, &I::SetVisible).Stored(&I::IsVisibleStored);
  d.Property(u"OnDestroy", &I::OnDestroy, &I::OnDestroy);
  d.Property(u"OnGetScreenTip", &I::OnGetScreenTip, &I::OnGetScreenTip);
}
QM_CLASS_IMPL(bars::TqmBarSeparator)
