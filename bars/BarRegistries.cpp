// The bar unit's process-wide state: the list of all bar managers with the
// hooks that live as long as one manager does, the list of live bar
// controls, the item-class registry and the active bar control.
#include "bars/Bar.h"
#include "bars/BarItemLinks.h"
#include "bars/internal/BarEffectsUnit.h"
#include "bars/internal/BarRoutinesUnit.h"

#include "containers/Hooks.h"
#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace bars {

namespace {

TqmBarManagerList* gBarManagers = nullptr;                // owned: made at the unit's start
TList<TCustomqmBarControl*>* gLiveBarControls = nullptr;  // owned: made at the unit's start
TqmBarItemList* gItemClasses = nullptr;                   // owned: made on first use
TCustomqmBarControl* gActiveBarControl = nullptr;         // borrowed: cleared when it goes
TqmBarManagerNotifyProc gOnManagerAdded = nullptr;
TqmBarManagerNotifyProc gOnManagerRemoved = nullptr;
// Set from the unit's end on, so that a late caller does not make a
// registry again that nothing would free.
bool gFinalizing = false;

// The three procedures hold the bars' subscriptions to the thread hooks
// while a manager exists; what a bar window does with the keys and the
// mouse it sees through them comes with the bar windows.
void BarKeyboardHook(Integer, WPARAM, LPARAM, LRESULT&) {}
void BarMouseHook(Integer, WPARAM, LPARAM, LRESULT&) {}
void BarWndProcHook(Integer, WPARAM, LPARAM, LRESULT&) {}

}  // namespace

// ---------------------------------------------------------------------------
// Object lists

int TqmObjectList::Add(TObject* AObject) {
  if (!AObject || Contains(AObject)) return -1;
  return inherited::Add(AObject);
}

void TqmObjectList::AddList(const TList<TObject*>* AList) {
  if (!AList) return;
  for (TObject* o : *AList) Add(o);
}

void TqmObjectList::CopyFrom(const TList<TObject*>* ASource) {
  Clear();
  if (!ASource) return;
  SetCapacity(ASource->Capacity());
  for (TObject* o : *ASource) Add(o);
}

void TqmObjectList::CopyTo(TList<TObject*>* ADestination) const {
  if (!ADestination) return;
  ADestination->Clear();
  ADestination->SetCapacity(Capacity());
  auto* list = dynamic_cast<TqmObjectList*>(ADestination);
  for (TObject* o : *this) {
    if (list)
      list->Add(o);
    else
      ADestination->Add(o);
  }
}

void TqmObjectList::XorList(const TList<TObject*>* AListA, const TList<TObject*>* AListB) {
  // Through copies, so that this list may be one of the two.
  const std::vector<TObject*> a = AListA ? AListA->ToArray() : std::vector<TObject*>();
  const std::vector<TObject*> b = AListB ? AListB->ToArray() : std::vector<TObject*>();
  auto contains = [](const std::vector<TObject*>& v, TObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
  };
  Clear();
  for (TObject* o : a)
    if (!contains(b, o)) Add(o);
  for (TObject* o : b)
    if (!contains(a, o)) Add(o);
}

TObject* TqmObjectList::First() const { return GetItemOrNil(0); }

TObject* TqmObjectList::Last() const { return GetItemOrNil(Count() - 1); }

TObject* TqmObjectList::GetItemOrNil(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? Items(AIndex) : nullptr;
}

TqmBarManager* TqmBarManagerList::GetBarManager(int AIndex) const {
  return static_cast<TqmBarManager*>(GetItemOrNil(AIndex));
}

TqmBarManager* TqmBarManagerList::GetCustomizingBarManager() const {
  for (int i = 0; i < Count(); ++i)
    if (GetBarManager(i)->IsCustomizing()) return GetBarManager(i);
  return nullptr;
}

// ---------------------------------------------------------------------------
// Item classes

void TqmBarItemList::Add(TClass AItemClass, TClass AItemControlClass, bool AVisible) {
  FRecords.push_back({AItemClass, AItemControlClass, AVisible});
}

const TqmBarItemClassRecord& TqmBarItemList::Records(int AIndex) const {
  return FRecords.at(static_cast<size_t>(AIndex));
}

int TqmBarItemList::IndexOf(TClass AItemClass) const {
  for (size_t i = 0; i < FRecords.size(); ++i)
    if (FRecords[i].ItemClass == AItemClass) return static_cast<int>(i);
  return -1;
}

void RegisterBarItemClass(TClass AItemClass, TClass AItemControlClass, bool AVisible) {
  if (TqmBarItemList* registry = GetBarItemClassRegistry()) registry->Add(AItemClass, AItemControlClass, AVisible);
}

TqmBarItemList* GetBarItemClassRegistry() {
  if (!gItemClasses && !gFinalizing) gItemClasses = NewObject<TqmBarItemList>();
  return gItemClasses;
}

// ---------------------------------------------------------------------------
// Bar controls

TCustomqmBarControl::TCustomqmBarControl(TComponent* AOwner) : TCustomControl(AOwner) { RegisterLiveBarControl(this); }

TCustomqmBarControl::~TCustomqmBarControl() {
  // A step that may free the control holds an object link to it.
  kit::wkClearObjectLinks(this);
  if (gActiveBarControl == this) gActiveBarControl = nullptr;
  UnregisterLiveBarControl(this);
  // Freed before its links (its manager owns it too): they forget it.
  if (FItemLinks) FItemLinks->BarControlDestroyed(this);
}

TqmBarManager* TCustomqmBarControl::BarManager() const { return dynamic_cast<TqmBarManager*>(TComponent::Owner()); }

void TCustomqmBarControl::DrawBackgroundPart(HDC DC, const TRect& ADestRect, HBRUSH ABrush) {
  const RECT r{ADestRect.Left, ADestRect.Top, ADestRect.Right, ADestRect.Bottom};
  if (ABrush) FillRect(DC, &r, ABrush);
}

TCustomqmBarControl* GetActiveBarControl() { return gActiveBarControl; }

void SetActiveBarControl(TCustomqmBarControl* AControl) { gActiveBarControl = AControl; }

TqmBarManager* GetActiveBarManager() { return gActiveBarControl ? gActiveBarControl->BarManager() : nullptr; }

bool IsActiveBarControlEnabled() {
  return gActiveBarControl && gActiveBarControl->HandleAllocated() &&
         kit::wkIsWindowReallyEnabled(gActiveBarControl->Handle());
}

void RegisterLiveBarControl(TCustomqmBarControl* AControl) {
  if (gLiveBarControls && AControl && !gLiveBarControls->Contains(AControl)) gLiveBarControls->Add(AControl);
}

void UnregisterLiveBarControl(TCustomqmBarControl* AControl) {
  if (gLiveBarControls) gLiveBarControls->Remove(AControl);
}

bool IsLiveBarControl(const TCustomqmBarControl* AControl) {
  return AControl && gLiveBarControls && gLiveBarControls->Contains(const_cast<TCustomqmBarControl*>(AControl));
}

TBitmap* CreateNotifyingBitmap(const TNotifyEvent& AOnChange) {
  TBitmap* bitmap = kit::wkCreateBitmap(0, 0);
  bitmap->OnChange = AOnChange;
  return bitmap;
}

// ---------------------------------------------------------------------------
// Bar managers

TqmBarManagerList* BarManagerList() { return gBarManagers; }

void RegisterBarManager(TqmBarManager* AManager) {
  if (!gBarManagers || !AManager || gBarManagers->Contains(AManager)) return;
  if (gBarManagers->Count() == 0) {
    containers::AddSystemHookProc(containers::htKeyboard, &BarKeyboardHook);
    containers::AddSystemHookProc(containers::htMouse, &BarMouseHook);
    containers::AddSystemHookProc(containers::htWndProc, &BarWndProcHook);
  }
  gBarManagers->Add(AManager);
  if (gOnManagerAdded) gOnManagerAdded(AManager);
}

void UnregisterBarManager(TqmBarManager* AManager) {
  if (gBarManagers && gBarManagers->Remove(AManager) >= 0 && gBarManagers->Count() == 0) RemoveBarHooks();
  if (gOnManagerRemoved) gOnManagerRemoved(AManager);
}

void RemoveBarHooks() {
  containers::RemoveSystemHookProc(&BarWndProcHook);
  containers::RemoveSystemHookProc(&BarMouseHook);
  containers::RemoveSystemHookProc(&BarKeyboardHook);
}

void SetBarManagerNotifications(TqmBarManagerNotifyProc AAdded, TqmBarManagerNotifyProc ARemoved) {
  gOnManagerAdded = AAdded;
  gOnManagerRemoved = ARemoved;
}

// ---------------------------------------------------------------------------
// The unit

void InitializeBarUnit() {
  gFinalizing = false;
  gBarManagers = NewObject<TqmBarManagerList>();
  gLiveBarControls = NewObject<TList<TCustomqmBarControl*>>();
  // The shared drawing routines' screen colour depth and checker brush,
  // then the shadows' look-up, which reads that depth.
  bars_detail::StartBarRoutines();
  bars_detail::StartBarEffects();
}

void FinalizeBarUnit() {
  gFinalizing = true;
  bars_detail::StopBarEffects();
  bars_detail::StopBarRoutines();
  FreeAndNil(gItemClasses);
  FreeAndNil(gLiveBarControls);
  FreeAndNil(gBarManagers);
  gActiveBarControl = nullptr;
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmObjectList)
QM_CLASS_IMPL(bars::TqmBarManagerList)
QM_CLASS_IMPL(bars::TqmBarItemList)
QM_CLASS_IMPL(bars::TCustomqmBarControl)
