// The tab list, its tabs and new-tab button, and the tab image list that
// draws an image turned with the tabs' text.
#include <algorithm>

#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "containers/internal/PC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers {

namespace {

// CheckIndex and Insert both end here; they differ in whether an index equal to Count() is
// accepted.
[[noreturn]] void ListIndexError(Integer Index) { throw EListError(Format(u"List index out of bounds (%d)", {Index})); }

}  // namespace

// ---------------------------------------------------------------------------
// TwkTab

TwkTab::TwkTab(TwkTabs* ATabs) : FTabs(ATabs) {}

// The destroy handlers run first, while the tab still has its list and position. Detach comes next
// and takes the tab out of the list, so the list holds no pointer to it once the memory goes.
TwkTab::~TwkTab() {
  FDestroyHandlers.CallEvents(this);
  Detach();
  kit::wkClearObjectLinks(this);
}

void TwkTab::Detach() {
  if (FTabs) FTabs->TabDetached(this);
}

TClass TwkTab::GetViewInfoClass() const { return nullptr; }

Integer TwkTab::GetIndex() const { return FIndex; }

// A tab that has left its list has a null FTabs, so changing it then notifies no one.
void TwkTab::Changed(TwkPCTabChange AType) {
  if (FTabs) FTabs->Changed(this, AType);
}

void TwkTab::AssignTo(TPersistent* Dest) {
  TwkTab* dest = Is<TwkTab>(Dest) ? static_cast<TwkTab*>(Dest) : nullptr;
  if (!dest) {
    TPersistent::AssignTo(Dest);
    return;
  }
  dest->FCaption = FCaption;
  dest->FEnabled = FEnabled;
  dest->FHighlighted = FHighlighted;
  dest->FObject = FObject;
  // Takes the result of ImageIndex(), which the properties may supply, rather than the source's
  // stored FImageIndex.
  dest->SetImageIndex(ImageIndex());
  dest->SetVisible(FVisible);
  // Goes through the setter, so a target that has a view info may turn the selection down.
  dest->SetSelected(FSelected);
}

// Like the setters below, it returns early on an equal value, so listeners hear only of real
// changes. The field is stored before Changed, so a handler already reads the new value.
void TwkTab::SetAllowCloseButton(bool Value) {
  if (FAllowCloseButton == Value) return;
  FAllowCloseButton = Value;
  Changed(tcLayout);
}

void TwkTab::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(tcLayout);
}

void TwkTab::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed(tcColor);
}

void TwkTab::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(tcEnabled);
}

void TwkTab::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  Changed(tcHighlighted);
}

TImageIndex TwkTab::ImageIndex() const {
  return FTabs && FTabs->Properties() ? FTabs->Properties()->GetTabImageIndex(const_cast<TwkTab*>(this)) : FImageIndex;
}

void TwkTab::SetImageIndex(TImageIndex Value) {
  // Every negative index is stored as -1, so going from -1 to -5 counts as no change.
  if (Value < 0) Value = -1;
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(tcLayout);
}

void TwkTab::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(tcVisible);
}

// Without a view info the flag is just stored, with no checks and no notification. With one, the
// outcome depends on whether that view info accepts multiple selection.
void TwkTab::SetSelected(bool Value) {
  if (FSelected == Value) return;
  TwkTabViewInfo* viewInfo = ViewInfo();
  if (!viewInfo) {
    FSelected = Value;
    return;
  }
  TwkCustomTabControlProperties* properties = FTabs->Properties();
  if (containers_detail::TabViewInfoAcceptsMultiSelection(viewInfo)) {
    // Selecting a second tab switches multi-selection on. If tab 0 is selected and tab 2 is now
    // being selected, the loop stops at tab 0 and sets MultiSelect before tab 2's own flag
    // changes.
    if (Value && !properties->MultiSelect()) {
      for (Integer i = 0; i < FTabs->Count(); ++i)
        if (FTabs->Tabs(i) != this && FTabs->Tabs(i)->Selected()) {
          properties->SetMultiSelect(true);
          break;
        }
    }
  } else if (Value && Index() != properties->TabIndex()) {
    return;
  }
  FSelected = Value;
  Changed(tcSelected);
}

// ---------------------------------------------------------------------------
// TwkPCNewButton

TwkPCNewButton::TwkPCNewButton(TwkTabs* ATabs) : TwkTab(ATabs) { FVisible = false; }

void TwkPCNewButton::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  Changed(tcLayout);
}

// ---------------------------------------------------------------------------
// TwkTabs

TwkTabs::TwkTabs(TwkCustomTabControlProperties* AProperties) : FProperties(AProperties) {}

void TwkTabs::AfterConstruction() {
  TStrings::AfterConstruction();
  CreateNewButton();
}

TwkTabs::~TwkTabs() {
  FDestroyHandlers.CallEvents(this);
  // The button's destructor calls back into TabDetached, so it is freed while the list is still
  // intact. The button is not in FTabItems, so that call changes nothing.
  DestroyNewButton();
  // Keeps TabDetached from sending a change for each tab freed below.
  FIsTabsCleaning = true;
  FreeAllTabs();
}

TClass TwkTabs::GetNewButtonClass() const { return TwkPCNewButton::StaticClass(); }

void TwkTabs::CreateNewButton() { FNewButton.reset(NewObject<TwkPCNewButton>(this)); }

void TwkTabs::DestroyNewButton() { FNewButton.reset(); }

void TwkTabs::CheckIndex(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
}

TwkTab* TwkTabs::Tabs(Integer Index) const {
  CheckIndex(Index);
  return FTabItems[Index];
}

String TwkTabs::Get(Integer Index) const { return Tabs(Index)->Caption(); }

void TwkTabs::Put(Integer Index, const String& S) { Tabs(Index)->SetCaption(S); }

TObject* TwkTabs::GetObject(Integer Index) const { return Tabs(Index)->FObject; }

void TwkTabs::PutObject(Integer Index, TObject* AObject) { Tabs(Index)->FObject = AObject; }

// Restores the rule that a tab's FIndex equals its position in FTabItems, which TabDetached relies
// on. Positions before AFrom must already be right. The structure version goes up even if no tab
// needed a new number.
void TwkTabs::Renumber(Integer AFrom) {
  for (Integer i = std::max(AFrom, 0); i < Count(); ++i) FTabItems[i]->FIndex = i;
  ++FStructureVersion;
}

void TwkTabs::Insert(Integer Index, const String& S) {
  // Index may equal Count(), which appends; CheckIndex would refuse that.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  BeginUpdate();
  // Insert sends no change itself: the outermost EndUpdate reaches SetUpdateState(false), which
  // reports tcLayout once the tab is fully set up.
  TScopeExit endUpdate([this] { EndUpdate(); });
  TwkTab* tab = NewObject<TwkTab>(this);
  FTabItems.insert(FTabItems.begin() + Index, tab);
  Renumber(Index);
  // A new tab starts with the image of its position.
  tab->FImageIndex = Index;
  tab->FCaption = S;
  // The first tab put into an empty list becomes the current one if none was. The field is written
  // directly, bypassing any setter.
  if (FProperties && !FProperties->OwnerLoading() && FProperties->TabIndex() == -1 && Count() == 1)
    FProperties->FTabIndex = 0;
}

// Freeing is enough: the tab's destructor removes it from FTabItems through TabDetached.
void TwkTabs::Delete(Integer Index) { FreeObject(Tabs(Index)); }

// Called by a tab as it goes: wherever it stands now, since the tab's destroy
// handlers may have moved it.
void TwkTabs::TabDetached(TwkTab* ATab) {
  const Integer index = ATab->FIndex;
  // The identity test ignores an object that does not stand at its recorded index, such as the
  // new-tab button or a tab already detached.
  if (index < 0 || index >= Count() || FTabItems[index] != ATab) return;
  FTabItems.erase(FTabItems.begin() + index);
  ATab->FIndex = -1;
  ATab->FTabs = nullptr;
  Renumber(index);
  if (!FIsTabsCleaning) Changed(nullptr, tcLayout);
}

// NewIndex is the final position, counted after removal. Moving 0 to 2 in A, B, C, D first leaves
// B, C, D and then gives B, C, A, D; renumbering starts at 0, the lower of the two.
void TwkTabs::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  TwkTab* tab = FTabItems[CurIndex];
  FTabItems.erase(FTabItems.begin() + CurIndex);
  FTabItems.insert(FTabItems.begin() + NewIndex, tab);
  Renumber(std::min(CurIndex, NewIndex));
  Changed(nullptr, tcLayout);
}

void TwkTabs::FreeAllTabs() {
  // From the end, so that each tab's detaching finds itself last.
  while (!FTabItems.empty()) FreeObject(FTabItems.back());
}

// One tcLayout for the whole list, also when freeing a tab raised.
void TwkTabs::Clear() {
  // Scope guards run in reverse order, so FIsTabsCleaning is false again before this notification
  // goes out.
  TScopeExit changed([this] { Changed(nullptr, tcLayout); });
  FIsTabsCleaning = true;
  TScopeExit cleaned([this] { FIsTabsCleaning = false; });
  FreeAllTabs();
}

void TwkTabs::SetUpdateState(bool Updating) {
  if (!Updating) Changed(nullptr, tcLayout);
}

void TwkTabs::Changed(TwkTab* ATab, TwkPCTabChange AType) {
  // Listeners hear nothing while the owner loads or is destroyed. A null ATab stands for a change
  // to the list as a whole.
  if (FProperties && (FProperties->OwnerLoading() || FProperties->OwnerDestroying())) return;
  const TwkPCTabsChangedEventArgs args{ATab, AType};
  FChangedHandlers.CallEvents(this, &args);
}

// ---------------------------------------------------------------------------
// TwkPCImageList

TwkPCImageList::TwkPCImageList(TwkCustomTabControlProperties* AProperties)
    : FBaseHotImageChangeLink(MakeOwned<TChangeLink>()),
      FBaseImageChangeLink(MakeOwned<TChangeLink>()),
      FFreeNotificator(MakeOwned<kit::TwkFreeNotificator>(nullptr)),
      FProperties(AProperties) {
  FBaseHotImageChangeLink->OnChange = [o = this](TObject* Sender) { o->Change(Sender); };
  FBaseImageChangeLink->OnChange = [o = this](TObject* Sender) { o->Change(Sender); };
  FFreeNotificator->OnFreeNotification = [this](TComponent* Sender) { FreeNotification(Sender); };
}

TwkPCImageList::~TwkPCImageList() {
  // The links leave the lists they are registered with before they go,
  // telling no one: the owner is going too.
  OnChange = nullptr;
  SetBaseImages(nullptr);
  SetBaseHotImages(nullptr);
}

void TwkPCImageList::SetBaseImages(TCustomImageList* Value) {
  kit::wkAssignImageList(Value, FBaseImages, FBaseImageChangeLink.get(), FFreeNotificator.get());
}

void TwkPCImageList::SetBaseHotImages(TCustomImageList* Value) {
  kit::wkAssignImageList(Value, FBaseHotImages, FBaseHotImageChangeLink.get(), FFreeNotificator.get());
}

void TwkPCImageList::FreeNotification(TComponent* Sender) {
  // Two separate tests, since one image list may serve in both roles and must then be dropped from
  // both.
  if (Sender == FBaseImages) SetBaseImages(nullptr);
  if (Sender == FBaseHotImages) SetBaseHotImages(nullptr);
}

void TwkPCImageList::Change(TObject*) {
  if (OnChange) OnChange(this);
}

TSize TwkPCImageList::BaseImageSize() const {
  // The normal list decides the size, even for hot drawing; the hot list counts only when there is
  // no normal one.
  TCustomImageList* list = FBaseImages ? FBaseImages : FBaseHotImages;
  return list ? TSize{list->Width(), list->Height()} : TSize{0, 0};
}

TSize TwkPCImageList::RotatedImageSize() const {
  TSize size = BaseImageSize();
  if (ImageRotationAngle != kit::ra0) std::swap(size.cx, size.cy);
  return size;
}

void TwkPCImageList::Draw(kit::TwkCanvas* ACanvas, Integer X, Integer Y, Integer AIndex, TColor, bool AIsNativePainting,
                          bool AEnabled, bool AHot) {
  TCustomImageList* list = AHot && FBaseHotImages ? FBaseHotImages : FBaseImages;
  if (!list) wkPCError(u"TwkPCImageList", u"Draw", kit::wkGetResString(&swkPCNoBaseImages));
  // Checked against the list chosen above: with three hot images, a hot draw accepts 0 to 2,
  // however many the normal list has.
  if (AIndex < 0 || AIndex >= list->Count())
    wkPCError(u"TwkPCImageList", u"Draw",
              Format(kit::wkGetResString(&swkPCImageListIndexError), {AIndex, list->Count() - 1}));
  if (ImageRotationAngle == kit::ra0) {
    list->Draw(ACanvas->Canvas(), X, Y, AIndex, AEnabled);
    return;
  }
  const TSize size = RotatedImageSize();
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(size.cx, size.cy, pf32bit));
  bitmap->SetHandleType(bmDDB);
  if (AIsNativePainting) bitmap->SetTransparent(true);
  // The canvas background is copied in first, so that parts the image leaves unpainted still show
  // it when the bitmap is drawn back.
  bitmap->Canvas()->CopyRect(TRect{0, 0, size.cx, size.cy}, ACanvas->Canvas(), TRect{X, Y, X + size.cx, Y + size.cy});
  // Turned back first, so that the image lands on the background as it
  // stands on screen; half a turn is its own inverse.
  static constexpr kit::TwkRotationAngle kInverse[] = {kit::ra0, kit::raMinus90, kit::raPlus90, kit::ra180};
  // The table is indexed by the enum's value, so its order must follow TwkRotationAngle. For a
  // 16x24 image at raPlus90 the bitmap starts as 24x16, is turned to 16x24 to take the upright
  // image, and is then turned to 24x16 again.
  bitmap->Rotate(kInverse[ImageRotationAngle]);
  list->Draw(bitmap->Canvas(), 0, 0, AIndex, AEnabled);
  bitmap->Rotate(ImageRotationAngle);
  ACanvas->Canvas()->Draw(X, Y, bitmap.get());
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkTab)
QM_CLASS_IMPL(containers::TwkPCNewButton)
QM_CLASS_IMPL(containers::TwkTabs)
QM_CLASS_IMPL(containers::TwkPCImageList)
