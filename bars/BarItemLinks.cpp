// The links of one owner: making and moving links, the tests of what they
// hold, their notifications, the lists of links that can show and that
// show, and the recent list behind menus that show used commands first.
#include <algorithm>
#include <climits>

#include "bars/BarItemLinks.h"
#include "kit/core/Core.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"

namespace bars {

namespace {
// A linear search that returns -1 for a null link as well as for one not in the list.
int PlaceOf(const std::vector<TqmBarItemLink*>& AList, const TqmBarItemLink* ALink) {
  if (!ALink) return -1;
  auto it = std::find(AList.begin(), AList.end(), ALink);
  return it == AList.end() ? -1 : static_cast<int>(it - AList.begin());
}
}  // namespace

// The class handed to TCollection is the one its Add creates, which is why items of this
// collection can be cast to TqmBarItemLink. Both the manager and the owner may be null.
TqmBarItemLinks::TqmBarItemLinks(TqmBarManager* ABarManager, IqmBarLinksOwner* ALinksOwner)
    : TCollection(TqmBarItemLink::StaticClass()), FBarManager(ABarManager), FLinksOwner(ALinksOwner) {}

TqmBarItemLinks::~TqmBarItemLinks() {
  // The links go while the lists they leave still exist.
  BeginUpdate();
  // Clearing frees the links, and each one takes itself out of the recent list as it goes. The
  // update opened above is never closed, so no change is announced meanwhile.
  Clear();
  // From here on RebuildVisibleLists and Update return early, so freeing the bar control cannot
  // build the lists again.
  FListsExist = false;
  DestroyBarControl();
}

// The owner is known by its interface. When the object behind it is no component the result is
// null, so callers test it first.
TComponent* TqmBarItemLinks::Owner() const { return dynamic_cast<TComponent*>(FLinksOwner); }

bool TqmBarItemLinks::IsOwnerDestroying() const {
  return Owner() && Owner()->ComponentState().Contains(csDestroying);
}

bool TqmBarItemLinks::IsOwnerLoading() const { return Owner() && Owner()->ComponentState().Contains(csLoading); }

// ---------------------------------------------------------------------------
// Making and moving links

TqmBarItemLink* TqmBarItemLinks::Add(TqmBarItem* AItem) {
  // The update spans both steps, so listeners do not see the link while it has no item. The lists
  // are rebuilt once, when the outermost update ends.
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  TqmBarItemLink* link = Add();
  link->SetItem(AItem);
  return link;
}

TqmBarItemLink* TqmBarItemLinks::AddNewItemLink(TClass AItemClass, TComponent* AOwner) {
  // Without an explicit owner the new item goes to the component that owns the manager, usually
  // the form.
  TComponent* owner = AOwner ? AOwner : (FBarManager ? FBarManager->TComponent::Owner() : nullptr);
  TObject* made = CreateInstance(AItemClass, owner);
  auto* item = dynamic_cast<TqmBarItem*>(made);
  if (!item) {
    FreeObject(made);
    RaiseInvalidCast(nullptr, TqmBarItem::StaticClass());
  }
  // The manager is set before the link is made, so the item already belongs to it when the owner
  // decides whether to accept it.
  if (FBarManager) item->SetBarManager(FBarManager);
  try {
    return Add(item);
  } catch (...) {
    // If the owner refuses the item, SetItem has already freed the link. The item was made here
    // and nobody else holds it, so it is freed too.
    FreeObject(item);
    throw;
  }
}

void TqmBarItemLinks::Move(int ACurIndex, int ANewIndex) {
  {
    BeginUpdate();
    TScopeExit endUpdate([this] { EndUpdate(); });
    // Indexes out of range and a move onto the same place are ignored without an error. The inner
    // block ends the update before the repaint below, so the bar is drawn from the rebuilt lists.
    if (ACurIndex >= 0 && ACurIndex < Count() && ANewIndex >= 0 && ANewIndex < Count() && ACurIndex != ANewIndex)
      Items(ACurIndex)->SetIndex(ANewIndex);
  }
  RepaintBarControl();
}

void TqmBarItemLinks::Assign(TPersistent* Source) {
  // The copy replaces the present links, so the item of a leading system menu link is remembered
  // here and gets a new link at index 0 afterwards.
  TqmBarItem* systemMenu = nullptr;
  if (Count() > 0 && Items(0)->Item() && Items(0)->Item()->ClassName() == u"TSystemMenuSubItem")
    systemMenu = Items(0)->Item();
  // While this is set, SetVisible only records its value in FLoadedVisible.
  FAssigning = true;
  // The visibility recorded while copying is applied also when the copy fails.
  TScopeExit cleanUp([this, systemMenu] {
    // Must be cleared before the loop, or SetVisible would just record the values once more.
    FAssigning = false;
    for (int i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->FLoadedVisible);
    if (systemMenu) Add(systemMenu)->SetIndex(0);
  });
  TCollection::Assign(Source);
}

// ---------------------------------------------------------------------------
// The bar control

void TqmBarItemLinks::CreateBarControl() {
  if (FBarControl || !FLinksOwner) return;
  // The owner decides which control to make and may return none, so FBarControl can still be null
  // after this call.
  FBarControl = FLinksOwner->CreateBarControl();
  if (FBarControl) FBarControl->SetItemLinks(this);
}

void TqmBarItemLinks::DestroyBarControl() {
  // The field is emptied first, so a call to BarControlDestroyed while the control is being freed
  // finds nothing left to clear.
  TCustomqmBarControl* control = std::exchange(FBarControl, nullptr);
  if (!control) return;
  // One its owner frees already must not reach these links later.
  if (control->IsDestroying())
    control->SetItemLinks(nullptr);
  else
    FreeObject(control);
}

void TqmBarItemLinks::BarControlDestroyed(TCustomqmBarControl* AControl) {
  // Clears the pointer only for the control now in use. A late notice from a replaced one leaves
  // the new control alone.
  if (FBarControl == AControl) FBarControl = nullptr;
}

void TqmBarItemLinks::RepaintBarControl() {
  if (FBarControl && !FBarControl->IsDestroying()) FBarControl->RepaintBar();
}

TqmBarItemLinks* TqmBarItemLinks::GetParentLinks() const { return nullptr; }

// ---------------------------------------------------------------------------
// Lookups and containment

int TqmBarItemLinks::IndexOf(const TqmBarItemLink* ALink) const {
  // A link of another collection gives -1 and not its index over there.
  return ALink && ALink->Collection() == this ? ALink->Index() : -1;
}

int TqmBarItemLinks::AvailableIndexOf(const TqmBarItemLink* ALink) const { return PlaceOf(FAvailableItems, ALink); }

int TqmBarItemLinks::CanVisibleIndexOf(const TqmBarItemLink* ALink) const {
  return PlaceOf(FCanVisibleItems, ALink);
}

int TqmBarItemLinks::VisibleIndexOf(const TqmBarItemLink* ALink) const { return PlaceOf(FVisibleItems, ALink); }

int TqmBarItemLinks::IndexOfItemName(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FItem && Items(i)->FItem->Name() == AName) return i;
  return -1;
}

// Searches submenus as well, through ContainsItem. IndexOfItemName, by contrast, looks at this
// level alone.
bool TqmBarItemLinks::HasItem(TqmBarItem* AItem) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ContainsItem(AItem)) return true;
  return false;
}

// True when the owner's links are this list or can be reached from it through submenus. A null
// owner is referenced by nothing.
bool TqmBarItemLinks::IsReferencedBy(IqmBarLinksOwner* ALinksOwner) const {
  if (!ALinksOwner) return false;
  if (ALinksOwner->GetItemLinks() == this) return true;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ReferencesLinksOwner(ALinksOwner)) return true;
  return false;
}

bool TqmBarItemLinks::CanContainItem(TqmBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  // Without an owner nothing restricts the items. Otherwise the owner decides and may fill in the
  // text that SetItem throws.
  return !FLinksOwner || FLinksOwner->CanContainItem(AItem, AErrorText);
}

bool TqmBarItemLinks::CanContainItem(TqmBarItem* AItem) {
  String errorText;
  return CanContainItem(AItem, errorText);
}

// ---------------------------------------------------------------------------
// Notifications

void TqmBarItemLinks::NotifyOwnerModified() {
  if (!FInternal && FBarManager) FBarManager->NotifyDesignerModified();
}

void TqmBarItemLinks::Update(TCollectionItem* Item) {
  // A null item means that the collection as a whole changed, by adding, removing, moving or the
  // end of an update. A change to one link does not rebuild the lists here, so setters that affect
  // visibility do so themselves.
  if (!Item) RebuildVisibleLists();
  if (IsOwnerDestroying() || !FListsExist) return;
  TCollection::Update(Item);
  if (!FInternal) NotifyOwnerModified();
  if (Item) {
    if (FBarManager) FBarManager->DoItemLinkChange(static_cast<TqmBarItemLink*>(Item));
    // A change to a single link goes to the manager and stops here, without a repaint or OnChange.
    return;
  }
  if (FBarControl && FBarControl->Enabled()) RepaintBarControl();
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// Keyboard access

int TqmBarItemLinks::RealVisibleItemCount() const {
  if (ShowsAllVisibleItems() || !FBarControl) return VisibleItemCount();
  const TRect client = FBarControl->ClientRect();
  int count = 0;
  for (TqmBarItemLink* link : FVisibleItems) {
    const TRect& r = link->FItemRect;
    const bool inside = r.Left >= client.Left && r.Top >= client.Top && r.Right <= client.Right &&
                        r.Bottom <= client.Bottom;
    // Counting stops at the first link that has an empty rectangle or is not wholly inside the
    // client area, so the result is an unbroken run from the start. If the third of five links
    // crosses the edge, the result is 2.
    if (r.Right <= r.Left || r.Bottom <= r.Top || !inside) break;
    ++count;
  }
  return count;
}

TqmBarItemLink* TqmBarItemLinks::FindLinkByAccelerator(Word AKey, TShiftState AShift, TqmBarItemLink* AStart) {
  // Alt is what calls up an accelerator, so it is dropped before the shift state is compared.
  // Otherwise a digit, which needs an empty state, would not match together with Alt.
  AShift.Exclude(ssAlt);
  return DoFindLinkByAccelerator(AKey, AShift, AStart);
}

TqmBarItemLink* TqmBarItemLinks::DoFindLinkByAccelerator(Word, TShiftState, TqmBarItemLink*) { return nullptr; }

TqmBarItemLink* TqmBarSubMenuControlItemLinks::DoFindLinkByAccelerator(Word AKey, TShiftState AShift,
                                                                       TqmBarItemLink* AStart) {
  const int count = CanVisibleItemCount();
  if (count == 0) return nullptr;
  int start = CanVisibleIndexOf(AStart);
  // A start that cannot show begins the walk at the first link, as none does.
  if (start < 0) start = 0;
  // The walk begins after the start link and reaches the start itself last. With three links and a
  // start at 1 the order is 2, 0, 1, so pressing a key shared by several links goes round them in
  // turn.
  for (int step = 1; step <= count; ++step) {
    TqmBarItemLink* link = CanVisibleItems((start + step) % count);
    TqmBarItem* item = link->Item();
    if (item && item->IsEnabledForLink(link) && link->MatchesAccelerator(AKey, AShift)) return link;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The derived lists

void TqmBarItemLinks::RebuildVisibleLists() {
  if (!FListsExist) return;
  FAvailableItems.clear();
  FCanVisibleItems.clear();
  FVisibleItems.clear();
  const bool designing = FBarManager && FBarManager->Designing();
  for (int i = 0; i < Count(); ++i) {
    TqmBarItemLink* link = Items(i);
    if (!link->FItem) continue;
    if (designing) {
      FAvailableItems.push_back(link);
      FCanVisibleItems.push_back(link);
      FVisibleItems.push_back(link);
      continue;
    }
    if (!link->FItem->GetActuallyVisible()) continue;
    FAvailableItems.push_back(link);
    if (!link->FVisible) continue;
    FCanVisibleItems.push_back(link);
    // A recent count of -1 means no limit, so a link that can show is shown. With 0 nothing is
    // added, and a positive count is filled from the recent list below.
    if (FRecentItemCount == -1) FVisibleItems.push_back(link);
  }
  if (!designing && FRecentItemCount > 0) {
    for (TqmBarItemLink* link : FRecentItems) {
      if (static_cast<int>(FVisibleItems.size()) >= FRecentItemCount) break;
      if (CanVisibleIndexOf(link) >= 0) FVisibleItems.push_back(link);
    }
    // The links were picked by recent use but are shown in collection order. With A, B, C, D that
    // can show, recent order D, A, C, B and a count of 2, D and A are picked and shown as A, D.
    std::sort(FVisibleItems.begin(), FVisibleItems.end(), [this](TqmBarItemLink* A, TqmBarItemLink* B) {
      return CanVisibleIndexOf(A) < CanVisibleIndexOf(B);
    });
  }
  // While an update runs the separators stay. The rebuild at its end prunes them, when the links
  // are all in place.
  if (!(FBarManager && FBarManager->IsCustomizing()) && UpdateCount() == 0) PruneSeparators();
}

// From the end: a separator goes when nothing shown follows it or another
// separator does; one that starts the list stays.
void TqmBarItemLinks::PruneSeparators() {
  auto isSeparator = [](TqmBarItemLink* ALink) { return dynamic_cast<TqmBarSeparator*>(ALink->FItem) != nullptr; };
  // Works on a copy, so indexes and neighbours stay put while the lists shrink. From A, sep, sep,
  // B, sep the last separator goes and so does the first of the pair, which leaves A, sep, B.
  const std::vector<TqmBarItemLink*> shown = FVisibleItems;
  for (int i = static_cast<int>(shown.size()) - 1; i > 0; --i) {
    if (!isSeparator(shown[static_cast<size_t>(i)])) continue;
    const bool last = i == static_cast<int>(shown.size()) - 1;
    if (!last && !isSeparator(shown[static_cast<size_t>(i + 1)])) continue;
    // It leaves the list of links that can show as well, so keyboard walks and the recent count
    // skip it too.
    std::erase(FCanVisibleItems, shown[static_cast<size_t>(i)]);
    std::erase(FVisibleItems, shown[static_cast<size_t>(i)]);
  }
}

void TqmBarItemLinks::ClearItemRects() {
  // An empty rectangle makes RealVisibleItemCount stop, so links do not count as on screen until
  // the bar lays them out again.
  for (int i = 0; i < Count(); ++i) Items(i)->FItemRect = TRect{};
}

void TqmBarItemLinks::ResolveLoadedItems() {
  // Resolving an item can free its link. Going from the end keeps the indexes still to come valid,
  // and the test against Count() covers the case where more than one link went.
  for (int i = Count() - 1; i >= 0; --i)
    if (i < Count()) Items(i)->ResolveLoadedItem();
  ApplyLoadedRecentState(true);
}

// ---------------------------------------------------------------------------
// Recent items

bool TqmBarItemLinks::CanUseRecentItems() const {
  if (!FBarManager || !FBarManager->CanShowRecentItems() || !FUseRecentItems) return false;
  TqmBarItemLinks* parent = GetParentLinks();
  // A submenu follows its parents: if any list above it cannot use recent items, neither can this
  // one.
  return !parent || parent->CanUseRecentItems();
}

// Works out how many places of the recent list to show, with -1 for all. It looks at the first
// CanVisibleItemCount() places only, so links that cannot show must stand behind the others, as
// CompactRecentList arranges.
int TqmBarItemLinks::CalcRecentItemCount() const {
  if (!CanUseRecentItems()) return -1;
  Integer lowest = INT_MAX, highest = 0;
  for (TqmBarItemLink* link : FCanVisibleItems) {
    lowest = std::min(lowest, link->FUseCount);
    highest = std::max(highest, link->FUseCount);
  }
  // With use counts from 2 to 10 and 75 percent, the threshold is 2 + 8 * 25 / 100 = 4. When all
  // counts are equal it is that count, so all links pass.
  const Integer threshold = lowest + MulDiv(highest - lowest, 100 - FBarManager->MostRecentItemsPercents(), 100);
  int result = 0;
  for (int place = CanVisibleItemCount() - 1; place >= 0; --place) {
    if (place >= RecentItemsCount()) continue;
    TqmBarItemLink* link = FRecentItems[static_cast<size_t>(place)];
    if (link->FUseCount >= threshold && link->Collection() == this) {
      // The search runs from the back, so the last place that reaches the threshold settles the
      // count. Less used links in front of it are shown too.
      result = place + 1;
      break;
    }
  }
  // Showing every link that can show is the same as having no limit. An empty list ends here as
  // well and gives -1.
  return result == CanVisibleItemCount() ? -1 : result;
}

void TqmBarItemLinks::SetRecentItemCount(int AValue) {
  if (!CanUseRecentItems()) AValue = -1;
  // Stored even when the value stays the same, so RestoreRecentItemCount goes back to the count
  // before the latest call and no further.
  FPrevRecentItemCount = FRecentItemCount;
  if (AValue == FRecentItemCount) return;
  FRecentItemCount = AValue;
  RebuildVisibleLists();
}

void TqmBarItemLinks::RestoreRecentItemCount() {
  FRecentItemCount = FPrevRecentItemCount;
  RebuildVisibleLists();
}

int TqmBarItemLinks::PlaceInRecentList(const TqmBarItemLink* ALink) const { return PlaceOf(FRecentItems, ALink); }

void TqmBarItemLinks::MoveInRecentList(TqmBarItemLink* ALink, int APlace) {
  const int from = PlaceInRecentList(ALink);
  if (from < 0 || from == APlace) return;
  FRecentItems.erase(FRecentItems.begin() + from);
  // The place counts after the removal: moving A to 2 in A, B, C, D gives B, C, A, D. The caller
  // must keep APlace within the list, and must rebuild the visible lists.
  FRecentItems.insert(FRecentItems.begin() + APlace, ALink);
}

void TqmBarItemLinks::RemoveFromRecentList(TqmBarItemLink* ALink) { std::erase(FRecentItems, ALink); }

// Brings the links that can show to the front and keeps the order within both groups. With X and Y
// unable to show, X, A, Y, B becomes A, X, Y, B and then A, B, X, Y.
void TqmBarItemLinks::CompactRecentList() {
  int free = 0;
  while (free < RecentItemsCount() && CanVisibleIndexOf(FRecentItems[static_cast<size_t>(free)]) >= 0) ++free;
  for (int place = free + 1; place < RecentItemsCount(); ++place) {
    TqmBarItemLink* link = FRecentItems[static_cast<size_t>(place)];
    if (CanVisibleIndexOf(link) < 0) continue;
    MoveInRecentList(link, free++);
  }
}

void TqmBarItemLinks::ApplyLoadedRecentState(bool AApplyVisibility) {
  // Each link goes to the top in turn, so running from the last to the first leaves the first link
  // on top. This is the order for links without a loaded place.
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->FItem) Items(i)->ApplyMostRecentlyUsed();
  if (AApplyVisibility)
    for (int i = Count() - 1; i >= 0; --i) Items(i)->SetVisible(Items(i)->FLoadedVisible);
  // Places are filled in rising order, because putting a link at a place does not disturb those
  // before it. In another order later moves would shift links already placed.
  for (int place = 0; place < Count(); ++place)
    for (int i = 0; i < Count(); ++i) {
      TqmBarItemLink* link = Items(i);
      if (link->FLoadedRecentIndex != place) continue;
      // Loaded counts go in after ApplyMostRecentlyUsed, which would have overwritten them.
      link->FUseCount = link->FLoadedUseCount;
      link->MoveInRecentList(place);
      // Marks the loaded place as used, so a later call does not move the link again.
      link->FLoadedRecentIndex = -1;
    }
  if (FBarControl) FBarControl->UpdateFromLinks();
}

// ---------------------------------------------------------------------------
// A link's place in the recent list

int TqmBarItemLink::RecentIndex() const {
  TqmBarItemLinks* links = Links();
  return links ? links->PlaceInRecentList(this) : -1;
}

void TqmBarItemLink::MoveInRecentList(int APlace) {
  TqmBarItemLinks* links = Links();
  if (!links) {
    FPrevRecentIndex = APlace;
    return;
  }
  // A link missing from the list is left out. The list therefore has at least one entry when the
  // clamp below uses its size.
  if (RecentIndex() < 0) return;
  APlace = std::clamp(APlace, 0, links->RecentItemsCount() - 1);
  if (APlace == RecentIndex()) return;
  links->MoveInRecentList(this, APlace);
  links->RebuildVisibleLists();
}

void TqmBarItemLink::MoveToTopOfRecentList(bool AIncCount) {
  TqmBarItemLinks* links = Links();
  // While recent items are not in use, neither the place nor the use count changes.
  if (links && !links->CanUseRecentItems()) return;
  MoveInRecentList(0);
  if (AIncCount) ++FUseCount;
}

void TqmBarItemLink::BringToTopInRecentList(bool AIncCount) {
  if (!IsActuallyShown()) return;
  // Taken before the move, since the move rebuilds the lists. Only a link that was not on show
  // until now makes the bar lay itself out again.
  const int wasVisible = VisibleIndex();
  MoveToTopOfRecentList(AIncCount);
  if (CanVisibleIndex() < 0) return;
  if (wasVisible < 0)
    if (TCustomqmBarControl* control = BarControl()) control->LayoutChanged();
}

void TqmBarItemLink::SendToBottomInRecentList() {
  const int wasVisible = VisibleIndex();
  if (TqmBarItemLinks* links = Links()) MoveInRecentList(links->RecentItemsCount() - 1);
  if (wasVisible >= 0)
    if (TCustomqmBarControl* control = BarControl()) control->LayoutChanged();
}

// Resets the use count as well as the place: a link marked as recently used gets the manager's
// count and goes to the top, any other gets 0 and goes to the bottom.
void TqmBarItemLink::ApplyMostRecentlyUsed() {
  if (FMostRecentlyUsed) {
    if (TqmBarManager* manager = BarManager()) FUseCount = manager->MostRecentlyUsedUseCount();
    BringToTopInRecentList(false);
  } else {
    FUseCount = 0;
    SendToBottomInRecentList();
  }
}

void TqmBarItemLink::UpdateRecentVisibility() {
  // Rebuilt first, because a move to the place the link already has returns without rebuilding,
  // and the new visibility would then not show in the lists.
  if (TqmBarItemLinks* links = Links()) links->RebuildVisibleLists();
  TCustomqmBarControl* control = BarControl();
  if (IsActuallyShown()) {
    BringToTopInRecentList(false);
  } else {
    SendToBottomInRecentList();
  }
  if (control) control->RepaintBar();
}

void TqmBarItemLink::CopyRecentStateFrom(TqmBarItemLink* ALink) {
  if (!ALink) return;
  FUseCount = ALink->FUseCount;
  // The place comes from another list that may be longer, and MoveInRecentList limits it: place 7
  // in a list of four links becomes 3.
  MoveInRecentList(ALink->RecentIndex());
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarItemLinks)
QM_CLASS_IMPL(bars::TqmBarSubMenuControlItemLinks)
