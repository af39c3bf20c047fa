// The page control and its tab sheets: pages kept in step with their tabs,
// the switch between pages with its order of events and focus moves, and
// the pages' OnShow and OnHide held back until a switch is done.
#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "kit/controls/Controls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"

namespace containers {

namespace {

// Weak references across handlers, dropped on every way out.
class TLink {
 public:
  explicit TLink(TObject* AObject) : FLink(kit::wkAddObjectLink(AObject)) {}
  ~TLink() { kit::wkRemoveObjectLink(FLink); }
  TLink(const TLink&) = delete;
  TLink& operator=(const TLink&) = delete;
  bool Alive() const { return !FLink || FLink->Ref; }

 private:
  kit::TwkObjectLink* FLink;
};

// The form's active control becomes the first control inside AControl that
// takes the focus by tab stop, else the first at all.
void SelectFirstControl(TWinControl* AControl) {
  TCustomForm* form = GetParentForm(AControl);
  if (!form) return;
  TWinControl* first = AControl->FindNextControl(nullptr, true, true, false);
  if (!first) first = AControl->FindNextControl(nullptr, true, false, false);
  if (first) form->SetActiveControl(first);
}

bool ParentCanFocus(TWinControl* AControl) {
  TWinControl* parent = AControl->Parent();
  return !parent || parent->CanFocus();
}

}  // namespace

// ---------------------------------------------------------------------------
// TwkPageControlProperties

TwkPageControlProperties::TwkPageControlProperties(TPersistent* AOwner)
    : TwkCustomTabControlProperties(AOwner), FTabSheetClass(TwkTabSheet::StaticClass()) {}

TwkPageControlProperties::~TwkPageControlProperties() {
  for (TEventInfo& e : FLockedEvents) kit::wkRemoveObjectLink(e.Link);
  FLockedEvents.clear();
  for (TwkTabSheet* page : FPages) {
    page->FPageControl = nullptr;
    page->FTab = nullptr;
  }
  FPages.clear();
  FActivePage = nullptr;
}

void TwkPageControlProperties::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TwkPageControlProperties*>(Source)) {
    BeginUpdate();
    TScopeExit endUpdate([this] { EndUpdate(); });
    SetActivePage(source->ActivePage());
    OnPageChanging = source->OnPageChanging;
    TwkCustomTabControlProperties::Assign(Source);
    return;
  }
  TwkCustomTabControlProperties::Assign(Source);
}

TwkPageControl* TwkPageControlProperties::PageControl() const {
  return dynamic_cast<TwkPageControl*>(GetOwnerTabControl() ? GetOwnerTabControl()->ControlInstance() : nullptr);
}

Integer TwkPageControlProperties::IndexOfPage(const TwkTabSheet* APage) const {
  for (size_t i = 0; i < FPages.size(); ++i)
    if (FPages[i] == APage) return static_cast<Integer>(i);
  return -1;
}

TwkTabSheet* TwkPageControlProperties::GetPage(Integer ATabIndex) {
  return ATabIndex >= 0 && ATabIndex < PageCount() ? FPages[static_cast<size_t>(ATabIndex)] : nullptr;
}

TwkTabSheet* TwkPageControlProperties::FindNextPage(TwkTabSheet* ACurrentPage, bool AGoForward,
                                                    bool ACheckTabAccessibility, bool ACircular) {
  const Integer count = PageCount();
  if (count == 0) return nullptr;
  const Integer step = AGoForward ? 1 : -1;
  const Integer current = IndexOfPage(ACurrentPage);
  Integer candidates = count - 1;
  Integer index;
  if (current == -1) {
    index = AGoForward ? 0 : count - 1;
    candidates = count;
  } else {
    index = current + step;
  }
  auto wrap = [&](Integer& i) {
    if (i >= 0 && i < count) return true;
    if (!ACircular) return false;
    i = AGoForward ? 0 : count - 1;
    return true;
  };
  for (; candidates > 0; --candidates) {
    if (!wrap(index)) return nullptr;
    TwkTabSheet* page = FPages[static_cast<size_t>(index)];
    const bool skipped =
        ACheckTabAccessibility && (!page->TabVisible() || (!page->Enabled() && !AllowDisabledTabAccess()));
    if (!skipped) return page;
    index += step;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Keeping tabs in step with pages

void TwkPageControlProperties::SyncTabWithPage(TwkTabSheet* APage) {
  if (OwnerLoading() || !APage->FTab) return;
  TwkTab* tab = APage->FTab;
  tab->SetAllowCloseButton(APage->AllowCloseButton());
  tab->SetCaption(APage->Caption());
  tab->SetEnabled(APage->Enabled());
  tab->SetImageIndex(APage->ImageIndex());
  tab->SetHighlighted(APage->Highlighted());
  tab->SetVisible(APage->TabVisible());
  if (APage == FActivePage) SetTabIndex(APage->TabVisible() ? tab->Index() : -1);
}

void TwkPageControlProperties::SyncAllTabsWithPages() {
  for (TwkTabSheet* page : std::vector<TwkTabSheet*>(FPages)) SyncTabWithPage(page);
}

void TwkPageControlProperties::ImagesChanged(TObject* Sender) {
  if (!FPageInserting && !OwnerDestroying())
    for (TwkTabSheet* page : FPages)
      if (page->FTab) page->FTab->SetImageIndex(page->ImageIndex());
  TwkCustomTabControlProperties::ImagesChanged(Sender);
}

void TwkPageControlProperties::AddPage(TwkTabSheet* APage) {
  TwkPageControl* control = PageControl();
  if (control && kit::wkCanHaveHandle(control)) control->HandleNeeded();
  TwkTab* tab;
  {
    FPageInserting = true;
    TScopeExit inserted([this] { FPageInserting = false; });
    FPages.push_back(APage);
    APage->AttachToPageControl(control);
    tab = Tabs()->Tabs(Tabs()->Add(APage->Caption()));
  }
  APage->FTab = tab;
  SyncTabWithPage(APage);
}

void TwkPageControlProperties::DetachPage(TwkTabSheet* APage) {
  const Integer index = IndexOfPage(APage);
  if (index == -1) return;
  TwkTabSheet* next = FActivePage;
  if (APage == FActivePage) {
    const bool check = !OwnerDesigning();
    next = FindNextPage(APage, true, check, false);
    if (!next || next == APage) next = FindNextPage(APage, false, check, false);
    if (next == APage) next = nullptr;
  }
  FPages.erase(FPages.begin() + index);
  // The tab goes without the closing protocol: TabIndex is set anew below.
  Tabs()->Delete(index);
  APage->FTab = nullptr;
  SetTabIndexField(-1);
  if (APage == FActivePage) FActivePage = nullptr;
  SetActivePage(next);
  APage->AttachToPageControl(nullptr);
}

void TwkPageControlProperties::MovePage(TwkTabSheet* APage, Integer ANewIndex) {
  const Integer index = IndexOfPage(APage);
  if (index == ANewIndex) return;
  FPages.erase(FPages.begin() + index);
  FPages.insert(FPages.begin() + ANewIndex, APage);
  Tabs()->Move(index, ANewIndex);
  APage->FTab = Tabs()->Tabs(ANewIndex);
  SyncTabWithPage(APage);
  TwkPageControl* control = PageControl();
  {
    // The selection follows the active page without a change event.
    if (control) control->LockChangeEvents(true);
    TScopeExit unlock([control] {
      if (control) control->LockChangeEvents(false);
    });
    BeginUpdate();
    TScopeExit endUpdate([this] { CancelUpdate(); });
    SetTabIndexField(FActivePage && FActivePage->TabVisible() ? FActivePage->FTab->Index() : -1);
  }
  Changed(pctHard);
  if (!OwnerDestroying())
    for (size_t i = 0; i < FPages.size(); ++i) FPages[i]->SetTabOrder(static_cast<TTabOrder>(i));
}

// ---------------------------------------------------------------------------
// Switching pages

void TwkPageControlProperties::SetActivePage(TwkTabSheet* APage) {
  if (FActivePageSetting || OwnerDestroying()) return;
  if (APage && APage->PageControl() != PageControl()) return;
  ActivatePage(APage);
  if (APage != FActivePage) return;
  BeginUpdate();
  FActivePageSetting = true;
  TScopeExit done([this] {
    FActivePageSetting = false;
    EndUpdate();
  });
  SetTabIndex(APage && APage->TabVisible() && APage->FTab ? APage->FTab->Index() : -1);
}

void TwkPageControlProperties::ActivatePage(TwkTabSheet* APage) {
  if (APage == FActivePage) return;
  TLink pageAlive(APage);
  if (!CanChangePage(APage)) return;
  // A handler that freed the new page leaves nothing to switch to.
  if (APage && !pageAlive.Alive()) return;
  TwkPageControl* control = PageControl();
  bool reverted = false;
  {
    LockNotifications();
    TScopeExit unlock([this] { UnlockNotifications(); });
    TwkTabSheet* oldPage = FActivePage;
    TCustomForm* form = control ? GetParentForm(control) : nullptr;
    bool oldPageHadFocus = false;
    if (form && oldPage && form->ActiveControl() && oldPage->ContainsControl(form->ActiveControl())) {
      form->SetActiveControl(oldPage);
      if (form->ActiveControl() != oldPage) {
        // The focus would not leave the old page.
        SetTabIndex(oldPage->FTab ? oldPage->FTab->Index() : -1);
        reverted = true;
      } else {
        oldPageHadFocus = true;
      }
    }
    if (!reverted) {
      TWinControl* newFocus = nullptr;
      if (APage && form && oldPageHadFocus) {
        if (APage->Enabled() && control->Visible() && control->Enabled() && ParentCanFocus(control))
          newFocus = APage;
        else
          newFocus = control;
      }
      if (oldPage) oldPage->SetVisible(false);
      FActivePage = APage;
      if (APage) {
        APage->BringToFront();
        APage->SetVisible(true);
        APage->Invalidate();
      }
      if (newFocus) {
        form->SetActiveControl(newFocus);
        if (form->ActiveControl() == APage) SelectFirstControl(APage);
      }
    }
  }
  if (!reverted) FireChangeOnly();
}

void TwkPageControlProperties::UnlockNotifications() {
  if (--FLockCount > 0) return;
  std::vector<TEventInfo> events = std::move(FLockedEvents);
  FLockedEvents.clear();
  TScopeExit unlink([&events] {
    for (TEventInfo& e : events) kit::wkRemoveObjectLink(e.Link);
  });
  for (TEventInfo& e : events)
    if (e.Event && (!e.Link || e.Link->Ref)) e.Event(e.Sender);
}

void TwkPageControlProperties::QueueNotifyEvent(const TNotifyEvent& AEvent, TObject* ASender) {
  FLockedEvents.push_back({AEvent, ASender, kit::wkAddObjectLink(ASender)});
}

bool TwkPageControlProperties::CanChangePage(TwkTabSheet* APage) {
  bool allow = true;
  FirePageChanging(APage, allow);
  return allow;
}

void TwkPageControlProperties::FirePageChanging(TwkTabSheet* APage, bool& AllowChange) {
  if (!IsLockedForUpdate() && OnPageChanging) OnPageChanging(this, APage, AllowChange);
}

void TwkPageControlProperties::FireChangeOnly() {
  TLink alive(PageControl());
  TwkCustomTabControlProperties::FireChange();
  if (alive.Alive() && !OwnerLoading()) DesignerModified();
}

bool TwkPageControlProperties::CanChangeTab(Integer ANewTabIndex) {
  if (!TwkCustomTabControlProperties::CanChangeTab(ANewTabIndex)) return false;
  return ANewTabIndex == -1 || CanChangePage(GetPage(ANewTabIndex));
}

void TwkPageControlProperties::FireChange() {
  // The switch neither asks OnPageChanging again nor fires OnChange itself.
  {
    BeginUpdate();
    TScopeExit cancel([this] { CancelUpdate(); });
    SynchronizeActivePage();
  }
  TwkCustomTabControlProperties::FireChange();
}

void TwkPageControlProperties::SynchronizeActivePage() {
  SetActivePage(TabIndex() == -1 ? nullptr : GetPage(TabIndex()));
}

// ---------------------------------------------------------------------------
// Tabs made, closed and moved by the user

Integer TwkPageControlProperties::CreateNewTab() {
  TwkPageControl* control = PageControl();
  auto* page = As<TwkTabSheet>(CreateInstance(FTabSheetClass, nullptr));
  page->SetPageControl(control);
  const Integer index = page->FTab ? page->FTab->Index() : -1;
  page->SetImageIndex(index);
  return index;
}

void TwkPageControlProperties::RemoveTabAt(Integer AIndex) {
  if (TwkTabSheet* page = GetPage(AIndex)) FreeObject(page);
}

void TwkPageControlProperties::MoveTabTo(Integer ACurrentIndex, Integer ANewIndex) {
  if (TwkTabSheet* page = GetPage(ACurrentIndex)) page->SetPageIndex(ANewIndex);
}

bool TwkPageControlProperties::IsTabCloseButtonAllowed(TwkTab* ATab) {
  TwkTabSheet* page = GetPage(ATab->Index());
  return page ? page->AllowCloseButton() : TwkCustomTabControlProperties::IsTabCloseButtonAllowed(ATab);
}

void TwkPageControlProperties::GetDefaultTabHint(TwkTab* ATab, bool& ACanShow, String& AHint) {
  TwkTabSheet* page = GetPage(ATab->Index());
  if (page && !page->TabHint().empty()) {
    AHint = page->TabHint();
    ACanShow = true;
    return;
  }
  TwkCustomTabControlProperties::GetDefaultTabHint(ATab, ACanShow, AHint);
}

// ---------------------------------------------------------------------------
// TwkTabSheet

TwkTabSheet::TwkTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  SetAlign(alClient);
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetVisible(false);
  SetTabStop(false);
}

TwkTabSheet::~TwkTabSheet() { kit::wkClearObjectLinks(this); }

void TwkTabSheet::BeforeDestruction() {
  if (FPageControl) FPageControl->Properties()->DetachPage(this);
  TCustomControl::BeforeDestruction();
}

void TwkTabSheet::AttachToPageControl(TwkPageControl* APageControl) {
  FPageControl = APageControl;
  TCustomControl::SetParent(APageControl);
}

void TwkTabSheet::SetParent(TWinControl* AParent) {
  if (AParent && !dynamic_cast<TwkPageControl*>(AParent)) Abort();
  auto* control = static_cast<TwkPageControl*>(AParent);
  if (control && control != FPageControl) {
    SetPageControl(control);
    return;
  }
  TCustomControl::SetParent(AParent);
}

void TwkTabSheet::SetPageControl(TwkPageControl* AControl) {
  if (AControl == FPageControl) return;
  if (FPageControl) FPageControl->Properties()->DetachPage(this);
  if (!AControl) return;
  AControl->Properties()->AddPage(this);
  if (!AControl->IsLoading() && !AControl->ActivePage() && FTabVisible) AControl->SetActivePage(this);
}

Integer TwkTabSheet::PageIndex() const { return FPageControl ? FPageControl->Properties()->IndexOfPage(this) : -1; }

void TwkTabSheet::SetPageIndex(Integer Value) {
  if (!FPageControl) return;
  TwkPageControlProperties* properties = FPageControl->Properties();
  const Integer last = properties->PageCount() - 1;
  // Below 0 is as far out of the pages as beyond the last.
  if (Value < 0 || Value > last)
    throw EListError(Format(kit::wkGetResString(&swkPCPageIndexError), {Value, last}));
  properties->MovePage(this, Value);
}

Integer TwkTabSheet::TabIndex() const { return FTab && FTab->ViewInfo() ? FTab->VisibleIndex() : -1; }

void TwkTabSheet::SyncTab() {
  if (FPageControl) FPageControl->Properties()->SyncTabWithPage(this);
}

void TwkTabSheet::SetAllowCloseButton(bool Value) {
  if (FAllowCloseButton == Value) return;
  FAllowCloseButton = Value;
  SyncTab();
}

void TwkTabSheet::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  SyncTab();
}

void TwkTabSheet::SetImageIndex(TImageIndex Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  SyncTab();
}

void TwkTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  SyncTab();
  if (Value && FPageControl && FPageControl->PageCount() == 1 && !FPageControl->ActivePage())
    FPageControl->SetActivePage(this);
}

void TwkTabSheet::DoShow() {
  TwkPageControlProperties* properties = FPageControl ? FPageControl->Properties() : nullptr;
  if (properties && properties->NotificationsLocked())
    properties->QueueNotifyEvent(OnShow, this);
  else if (OnShow)
    OnShow(this);
}

void TwkTabSheet::DoHide() {
  TwkPageControlProperties* properties = FPageControl ? FPageControl->Properties() : nullptr;
  if (properties && properties->NotificationsLocked())
    properties->QueueNotifyEvent(OnHide, this);
  else if (OnHide)
    OnHide(this);
}

void TwkTabSheet::EraseWithPageControl(HDC ADC) {
  TwkPCCustomPainter* painter = FPageControl->Painter();
  if (painter && painter->PaintsNatively()) {
    painter->PaintNativeTabSheetBackground(ADC, this);
    return;
  }
  TRect area{};
  if (painter) painter->CalculatePageClientArea(area);
  const int saved = SaveDC(ADC);
  TScopeExit restore([ADC, saved] { RestoreDC(ADC, saved); });
  // The page stands on the page area, so the control's coordinates there
  // are the page's shifted by the area's corner.
  OffsetWindowOrgEx(ADC, area.Left, area.Top, nullptr);
  FPageControl->EraseBackground(ADC);
}

void TwkTabSheet::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND && FPageControl && Message.WParam) {
    EraseWithPageControl(reinterpret_cast<HDC>(Message.WParam));
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED: SyncTab(); break;
    case CM_SHOWINGCHANGED:
      // A raising handler must not stop the switch.
      try {
        if (Showing())
          DoShow();
        else
          DoHide();
      } catch (Exception&) {
        Application()->HandleException(this);
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// TwkPageControlViewInfo

TColor TwkPageControlViewInfo::GetActivePageColor() const {
  TwkTabSheet* page = PageProperties()->ActivePage();
  return page ? page->Color() : TwkCustomTabControlViewInfo::GetActivePageColor();
}

TColor TwkPageControlViewInfo::GetTabColor(TwkTabViewInfo* ATab) const {
  const TColor inherited = TwkCustomTabControlViewInfo::GetTabColor(ATab);
  if (ATab->IsNewTabButton() || inherited != clDefault) return inherited;
  TwkTabSheet* page = PageProperties()->GetPage(ATab->Index());
  if (!page) return inherited;
  if (!Properties()->Options().Contains(pcoUsePageColorForTab) && !Painter()->UsesPageColorForTabs())
    return inherited;
  return page->ParentColor() ? inherited : page->Color();
}

bool TwkPageControlViewInfo::HasShownPage() const { return PageProperties()->ActivePage() != nullptr; }

bool TwkPageControlViewInfo::UsesOwnPageColor() const {
  TwkTabSheet* page = PageProperties()->ActivePage();
  return page && !page->ParentColor();
}

// ---------------------------------------------------------------------------
// TwkPageControl

TwkCustomTabControlProperties* TwkPageControl::CreateProperties() {
  auto* properties = NewObject<TwkPageControlProperties>(this);
  // Like OnChanging: refused while the control's change events are locked,
  // run with the lock held.
  properties->OnPageChanging = [this](TObject*, TwkTabSheet* ANewPage, bool& AllowChange) {
    if (!OnPageChanging) return;
    if (ChangeEventsLocked()) {
      AllowChange = false;
      return;
    }
    LockChangeEvents(true);
    TScopeExit unlock([this] { LockChangeEvents(false); });
    OnPageChanging(this, ANewPage, AllowChange);
  };
  return properties;
}

TwkCustomTabControlViewInfo* TwkPageControl::CreateViewInfo() { return NewObject<TwkPageControlViewInfo>(this); }

Integer TwkPageControl::ActivePageIndex() const { return ActivePage() ? ActivePage()->PageIndex() : -1; }

void TwkPageControl::SetActivePageIndex(Integer Value) {
  SetActivePage(Value >= 0 && Value < PageCount() ? Pages(Value) : nullptr);
}

void TwkPageControl::SelectNextPage(bool AGoForward, bool ACheckTabVisible) {
  TwkTabSheet* page = FindNextPage(ActivePage(), AGoForward, ACheckTabVisible);
  if (page && page != ActivePage()) SetActivePage(page);
}

void TwkPageControl::UpdateLayout() {
  TwkCustomTabControl::UpdateLayout();
  if (TwkTabSheet* page = ActivePage()) page->Invalidate();
}

void TwkPageControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) {
  for (Integer i = 0; i < PageCount(); ++i) Proc(Pages(i));
}

void TwkPageControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* page = dynamic_cast<TwkTabSheet*>(Child)) page->SetPageIndex(Order);
}

void TwkPageControl::InitializeTabIndex() {
  {
    Properties()->BeginUpdate();
    TScopeExit endUpdate([this] { Properties()->EndUpdate(); });
    TwkCustomTabControl::InitializeTabIndex();
    Properties()->SyncAllTabsWithPages();
  }
  TwkTabSheet* page = ActivePage();
  if (!IsDesigning() && page && !page->Enabled() && !Properties()->AllowDisabledTabAccess()) SetActivePage(nullptr);
}

}  // namespace containers

QM_CLASS_INFO(containers::TwkPageControlProperties, "wkPC") {
  using S = containers::TwkPageControlProperties;
  d.Property(u"ActivePage", &S::ActivePage, &S::SetActivePage);
}
QM_CLASS_INFO(containers::TwkTabSheet, "wkPC") {
  using S = containers::TwkTabSheet;
  d.Property(u"AllowCloseButton", &S::AllowCloseButton, &S::SetAllowCloseButton).Default(1);
  d.Property(u"Highlighted", &S::Highlighted, &S::SetHighlighted).Default(0);
  d.Property(u"ImageIndex", &S::ImageIndex, &S::SetImageIndex).Default(-1);
  d.Property(u"PageIndex", &S::PageIndex, &S::SetPageIndex).Stored(false);
  d.Property(u"TabHint", &S::TabHint, &S::SetTabHint);
  d.Property(u"TabVisible", &S::TabVisible, &S::SetTabVisible).Default(1);
}
QM_CLASS_IMPL(containers::TwkPageControlViewInfo)
QM_CLASS_INFO(containers::TwkPageControl, "wkPC") {
  using S = containers::TwkPageControl;
  d.Property(u"Properties", &S::Properties, &S::SetProperties);
  // Read from older form data; the selection is written with the properties.
  d.Property(u"ActivePage", &S::ActivePage, &S::SetActivePage).Stored(false);
}
