// One item link: its life in its links, the item it shows, the values the
// user set for its place and the effective values drawn from them, its
// group start and its copy.
#include <algorithm>

#include "bars/BarItemLinks.h"
#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"

namespace bars {

namespace {
// One flag for the whole process, not one per bar. While it is true, Assign finds the item of a
// copied link by name among the components of the manager's owner instead of taking the source's
// item itself.
bool gResettingBarFromSavedState = false;
}  // namespace

bool IsResettingBarFromSavedState() { return gResettingBarFromSavedState; }
void SetResettingBarFromSavedState(bool AValue) { gResettingBarFromSavedState = AValue; }

// The bitmap calls back into this link whenever it changes, so an edit made directly on the user
// glyph reaches GlyphChanged without going through SetUserGlyph.
TqmBarItemLink::TqmBarItemLink(TCollection* ACollection)
    : kit::TwkInterfacedCollectionItem(ACollection),
      FUserGlyph(CreateNotifyingBitmap([this](TObject* Sender) { UserGlyphChanged(Sender); })) {}

TqmBarItemLink::~TqmBarItemLink() = default;

void TqmBarItemLink::SetCollection(TCollection* AValue) {
  if (AValue == Collection()) return;
  // Links() follows the current collection, so the old list has to be left before the base call
  // changes what Links() returns.
  if (TqmBarItemLinks* old = Links()) old->RemoveFromRecentList(this);
  kit::TwkInterfacedCollectionItem::SetCollection(AValue);
  TqmBarItemLinks* links = Links();
  if (!links) return;
  // A new link enters at the end of the recent list. ApplyMostRecentlyUsed moves it to its proper
  // place later, once it has an item.
  links->FRecentItems.push_back(this);
  if (TqmBarManager* manager = links->BarManager()) {
    FUseCount = manager->MostRecentlyUsedUseCount();
    if (!manager->IsLoading() && manager->OnItemLinkAdd) manager->OnItemLinkAdd(manager, this);
  }
}

void TqmBarItemLink::BeforeDestruction() {
  TqmBarManager* manager = BarManager();
  // The event fires while the link still has its item and its collection, so a handler can read
  // both. The steps below take them away.
  if (manager && !manager->IsDestroying() && manager->OnItemLinkDelete) manager->OnItemLinkDelete(manager, this);
  if (TCustomqmBarControl* control = BarControl(); control && !control->IsDestroying()) {
    // The control keeps plain pointers to links. Clearing the two that may name this one keeps the
    // control from following a freed link.
    if (control->FSelectedLink == this) control->FSelectedLink = nullptr;
    if (control->FPrevTrackedLink == this) control->FPrevTrackedLink = nullptr;
  }
  // Item and link point at each other, so the item's list must forget the link before the link
  // forgets the item.
  if (FItem) std::erase(FItem->FLinks, this);
  FItem = nullptr;
  if (TqmBarItemLinks* links = Links()) {
    links->RemoveFromRecentList(this);
    std::erase(links->FPrimaryForDistributionItems, this);
  }
  // Leaving the collection rebuilds its lists without this link.
  kit::TwkInterfacedCollectionItem::BeforeDestruction();
}

TqmBarItemLinks* TqmBarItemLink::Links() const { return dynamic_cast<TqmBarItemLinks*>(Collection()); }

TqmBarManager* TqmBarItemLink::BarManager() const {
  TqmBarItemLinks* links = Links();
  return links ? links->BarManager() : nullptr;
}

TCustomqmBarControl* TqmBarItemLink::BarControl() const {
  TqmBarItemLinks* links = Links();
  return links ? links->BarControl() : nullptr;
}

TComponent* TqmBarItemLink::Owner() const {
  TqmBarItemLinks* links = Links();
  return links ? links->Owner() : nullptr;
}

// ---------------------------------------------------------------------------
// The item

TqmBarItem* TqmBarItemLink::Item() const {
  // An inherited form's ancestor is read before its links are resolved.
  if (!FLoadedItemName.empty() && BarManager() && Owner() && IsLoadingAsAncestor(Owner()))
    for (Integer i = 0; i < BarManager()->ItemCount(); ++i)
      if (BarManager()->Items(i)->Name() == FLoadedItemName) return BarManager()->Items(i);
  // Outside ancestor loading this stays null until SetItem or ResolveLoadedItem has given the link
  // an item.
  return FItem;
}

// Giving a link another item can end the link's life: null in place of a present item frees it,
// and so does an item the owner refuses, which also throws. After such a call the caller must not
// use the link. Setting the item it already has does nothing.
void TqmBarItemLink::SetItem(TqmBarItem* AValue) {
  if (AValue == FItem) return;
  TqmBarItemLinks* links = Links();
  if (links) links->BeginUpdate();
  // The update ends also when the link is freed or the item refused.
  TScopeExit endUpdate([links] {
    // The guard holds a copy of the links pointer and not this, because the link may be gone when
    // the guard runs.
    if (links) links->EndUpdate();
  });
  if (FItem) std::erase(FItem->FLinks, this);
  FItem = nullptr;
  if (!AValue) {
    FreeObject(this);
    return;
  }
  String errorText;
  if (links && !links->CanContainItem(AValue, errorText)) {
    // The message sits in a local string, so it can still be thrown after the link has been freed.
    FreeObject(this);
    throw kit::EqmException(errorText);
  }
  FItem = AValue;
  AValue->FLinks.push_back(this);
  if (!links) return;
  links->RebuildVisibleLists();
  // While the owner loads, use counts and recent places are left alone, since
  // ApplyLoadedRecentState sets them when loading is done.
  if (Owner() && !Owner()->ComponentState().Contains(csLoading)) ApplyMostRecentlyUsed();
  // A count of 1 means that the update opened above is the only one running. Inside an outer
  // update, such as the one in TqmBarItemLinks::Add, the manager is not told from here.
  if (links->UpdateCount() == 1 && BarManager()) BarManager()->DoItemLinkChange(this);
}

void TqmBarItemLink::ResolveLoadedItem() {
  if (FLoadedItemName.empty()) return;
  TqmBarManager* manager = BarManager();
  // The name is taken out before SetItem runs, because SetItem may free this link. It also makes a
  // second call do nothing. When no item of the manager has the name, the link keeps the item it
  // had.
  const String name = std::exchange(FLoadedItemName, String());
  if (!manager) return;
  for (Integer i = 0; i < manager->ItemCount(); ++i)
    if (manager->Items(i)->Name() == name) {
      SetItem(manager->Items(i));
      return;
    }
}

// True for the link's own item and for one held at any depth below it: HasItem asks the links of a
// submenu, and these call back here. The test against Links() stops a submenu that holds this very
// list from being searched again.
bool TqmBarItemLink::ContainsItem(TqmBarItem* AItem) const {
  if (!FItem) return false;
  if (FItem == AItem) return true;
  TqmBarItemLinks* links = FItem->GetItemLinks();
  return links && links != Links() && links->HasItem(AItem);
}

// Asks whether following this link leads to AOwner, either because the item is that owner or
// because something in the item's own links leads there. It and IsReferencedBy call each other
// down the menu tree.
bool TqmBarItemLink::ReferencesLinksOwner(IqmBarLinksOwner* AOwner) const {
  void* p = nullptr;
  if (!FItem || !SupportsObject(FItem, IqmBarLinksOwner::IID, &p) || !p) return false;
  auto* owner = static_cast<IqmBarLinksOwner*>(p);
  if (owner == AOwner) return true;
  TqmBarItemLinks* ownerLinks = AOwner ? AOwner->GetItemLinks() : nullptr;
  TqmBarItemLinks* itemLinks = owner->GetItemLinks();
  // A menu that leads back to itself would never end the walk.
  return ownerLinks && itemLinks && itemLinks != Links() && itemLinks->IsReferencedBy(AOwner);
}

// Three things must hold: an item, the item's own visibility and the link's. RebuildVisibleLists
// applies the same tests outside the designer.
bool TqmBarItemLink::IsActuallyShown() const { return FItem && FItem->GetActuallyVisible() && FVisible; }

// ---------------------------------------------------------------------------
// Effective values

String TqmBarItemLink::Caption() const {
  // The user's value wins when its flag is set, and it also stands in when there is no item to
  // ask. Glyph and PaintStyle choose the same way.
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->Caption();
}

TBitmap* TqmBarItemLink::Glyph() const {
  if (FUserDefine.Contains(udGlyph) || !FItem) return FUserGlyph.get();
  return FItem->Glyph();
}

TqmBarPaintStyle TqmBarItemLink::PaintStyle() const {
  return FUserDefine.Contains(udPaintStyle) || !FItem ? FUserPaintStyle : FItem->PaintStyle();
}

// Items supply no width here, so 0 means that the user has set none.
Integer TqmBarItemLink::Width() const { return FUserDefine.Contains(udWidth) ? FUserWidth : 0; }

// ---------------------------------------------------------------------------
// User defines

void TqmBarItemLink::SetUserDefine(TqmBarUserDefines AValue) {
  for (TqmBarUserDefine flag : {udCaption, udGlyph, udPaintStyle, udWidth}) {
    if (AValue.Contains(flag) == FUserDefine.Contains(flag)) continue;
    if (AValue.Contains(flag)) {
      // Taking a flag does not touch its value. Assign relies on this: it stores the values first
      // and sets the flags afterwards.
      FUserDefine.Include(flag);
      continue;
    }
    // A dropped flag forgets its value, so that taking it again starts afresh.
    FUserDefine.Exclude(flag);
    switch (flag) {
      case udCaption: FUserCaption.clear(); break;
      case udGlyph: FUserGlyph->Assign(nullptr); break;
      case udPaintStyle: FUserPaintStyle = psStandard; break;
      case udWidth: FUserWidth = 0; break;
    }
  }
  // Runs even when no flag differed, which is how a new value under a flag already set gets
  // announced.
  Changed(false);
}

// The flag counts as changed even when it was set already.
void TqmBarItemLink::SetUserDefineFlag(TqmBarUserDefine AFlag) {
  // Excluded directly and not through SetUserDefine, which would clear the value the caller has
  // just stored. SetUserDefine then sees the flag as newly added and leaves the value alone.
  FUserDefine.Exclude(AFlag);
  TqmBarUserDefines value = FUserDefine;
  value.Include(AFlag);
  SetUserDefine(value);
}

void TqmBarItemLink::SetUserCaption(const String& AValue) {
  if (AValue == FUserCaption) return;
  FUserCaption = AValue;
  SetUserDefineFlag(udCaption);
}

void TqmBarItemLink::SetUserGlyph(TBitmap* AValue) {
  if (AValue == FUserGlyph.get()) return;
  FUserGlyph->Assign(AValue);
  SetUserDefineFlag(udGlyph);
}

void TqmBarItemLink::SetUserPaintStyle(TqmBarPaintStyle AValue) {
  // The comparison is with the effective style, not the stored one. Choosing the style the item
  // already gives therefore stores nothing and sets no flag, and the link goes on following its
  // item.
  if (AValue == PaintStyle()) return;
  FUserPaintStyle = AValue;
  SetUserDefineFlag(udPaintStyle);
}

void TqmBarItemLink::SetUserWidth(Integer AValue) {
  // Width() is 0 while the flag is off, so setting 0 then changes nothing and sets no flag.
  if (AValue == Width()) return;
  FUserWidth = AValue;
  SetUserDefineFlag(udWidth);
}

void TqmBarItemLink::UserGlyphChanged(TObject*) { GlyphChanged(); }

// ---------------------------------------------------------------------------
// Other settings

void TqmBarItemLink::SetBeginGroup(bool AValue) {
  if (AValue == FBeginGroup) return;
  FBeginGroup = AValue;
  if (TCustomqmBarControl* control = BarControl()) control->RepaintBar();
  Changed(false);
}

void TqmBarItemLink::SetButtonGroup(TqmBarButtonGroupPosition AValue) {
  if (AValue == FButtonGroup) return;
  FButtonGroup = AValue;
  // Changed(true) reports the whole collection, which rebuilds the visible lists and repaints the
  // bar. Changed(false), used by SetBeginGroup, reports this link alone, so that setter repaints
  // the bar itself.
  Changed(true);
}

void TqmBarItemLink::SetPosition(TqmBarItemPosition AValue) {
  if (AValue == FPosition) return;
  FPosition = AValue;
  Changed(true);
}

void TqmBarItemLink::SetViewLayout(TqmBarItemViewLayout AValue) {
  if (AValue == FViewLayout) return;
  FViewLayout = AValue;
  Changed(true);
}

void TqmBarItemLink::SetViewLevels(TqmBarItemViewLevels AValue) {
  if (AValue == FViewLevels) return;
  FViewLevels = AValue;
  Changed(true);
}

void TqmBarItemLink::SetDistributed(bool AValue) {
  if (AValue == FDistributed) return;
  FDistributed = AValue;
  // The link is noted at most once, and before Changed runs, so whatever reacts to the change
  // already finds it in the list. ApplyDistributed takes it out again.
  if (TqmBarItemLinks* links = Links(); links && std::find(links->FPrimaryForDistributionItems.begin(), links->FPrimaryForDistributionItems.end(), this) ==
                                                 links->FPrimaryForDistributionItems.end())
    links->FPrimaryForDistributionItems.push_back(this);
  Changed(true);
}

// Sets the flag without calling Changed, so it starts no rebuild and no repaint. The owner is
// marked modified only when the value differs, but the link leaves the primary list either way.
void TqmBarItemLink::ApplyDistributed(bool AValue) {
  TqmBarItemLinks* links = Links();
  if (AValue != FDistributed) {
    FDistributed = AValue;
    if (links) links->NotifyOwnerModified();
  }
  if (links) std::erase(links->FPrimaryForDistributionItems, this);
}

void TqmBarItemLink::SetVisible(bool AValue) {
  TqmBarManager* manager = BarManager();
  TqmBarItemLinks* links = Links();
  if ((manager && manager->IsLoading()) || (links && links->Assigning())) {
    // During loading or a collection copy the value is only recorded. ApplyLoadedRecentState or
    // the clean-up in TqmBarItemLinks::Assign passes it back through this setter, when the items
    // are in place and the lists can be built properly.
    FLoadedVisible = AValue;
    return;
  }
  if (AValue == FVisible) return;
  FVisible = AValue;
  // In the designer RebuildVisibleLists shows links whatever their visibility, so the recent list
  // is left as it is.
  if (!(manager && manager->Designing())) UpdateRecentVisibility();
  Changed(false);
}

void TqmBarItemLink::SetMostRecentlyUsed(bool AValue) {
  if (AValue == FMostRecentlyUsed) return;
  FMostRecentlyUsed = AValue;
  ApplyMostRecentlyUsed();
  if (TCustomqmBarControl* control = BarControl()) control->RepaintBar();
  Changed(false);
}

int TqmBarItemLink::AvailableIndex() const {
  TqmBarItemLinks* links = Links();
  return links ? links->AvailableIndexOf(this) : -1;
}

// The three index methods give places in three different lists, or -1 when the link is not in that
// list or has no links at all. A place from one list must not be used in another.
int TqmBarItemLink::CanVisibleIndex() const {
  TqmBarItemLinks* links = Links();
  return links ? links->CanVisibleIndexOf(this) : -1;
}

int TqmBarItemLink::VisibleIndex() const {
  TqmBarItemLinks* links = Links();
  return links ? links->VisibleIndexOf(this) : -1;
}

// ---------------------------------------------------------------------------
// Group start

bool TqmBarItemLink::HasHiddenGroupStartBefore(int AVisibleIndex) {
  TqmBarItemLinks* links = Links();
  const int from = links->IndexOf(links->VisibleItems(AVisibleIndex - 1)) + 1;
  const int to = links->IndexOf(this);
  for (int i = from; i < to; ++i)
    if (links->Items(i)->BeginGroup()) return true;
  return false;
}

// The effective group start, which can differ from the stored flag. The first visible link never
// starts a group, and a link right after a separator does not repeat the break its own flag asks
// for. A hidden link answers with its flag, which HasHiddenGroupStartBefore relies on.
bool TqmBarItemLink::BeginGroup() {
  TCustomqmBarControl* control = BarControl();
  if (control && !control->ShowsGroupSeparators()) return false;
  const int v = VisibleIndex();
  TqmBarItemLinks* links = Links();
  if (FBeginGroup && v != 0)
    return v == -1 || !dynamic_cast<TqmBarSeparator*>(links->VisibleItems(v - 1)->Item());
  return v > 0 && HasHiddenGroupStartBefore(v);
}

TqmBarItemLink* TqmBarItemLink::NextCanVisible() const {
  TqmBarItemLinks* links = Links();
  const int c = CanVisibleIndex();
  return links && c >= 0 && c + 1 < links->CanVisibleItemCount() ? links->CanVisibleItems(c + 1) : nullptr;
}

// Has to be called while this link is still in its lists, since the next link is found from its
// place there. If this link is first, the next one will lead the bar and loses its group start.
// Otherwise a start held here moves on, so A, B (start), C still breaks before C once B has gone.
void TqmBarItemLink::PassBeginGroupToNext() {
  TqmBarItemLink* next = FItem ? NextCanVisible() : nullptr;
  if (!next) return;
  if (CanVisibleIndex() == 0) {
    if (next->BeginGroup()) next->SetBeginGroup(false);
  } else if (BeginGroup() && !next->BeginGroup()) {
    next->SetBeginGroup(true);
  }
}

// ---------------------------------------------------------------------------
// Accelerators

bool TqmBarItemLink::MatchesAccelerator(Word AKey, TShiftState AShift) const {
  if (AShift.Contains(ssCtrl)) return false;
  const Char hotKey = GetHotkey(Caption());
  if (hotKey == 0) return false;
  // A digit key has the same virtual key code as its character, so the two compare directly. Shift
  // must be up, or Shift+1 would match a hot key of 1.
  if (hotKey >= u'0' && hotKey <= u'9') return AKey == hotKey && AShift.Empty();
  // The low byte of VkKeyScan is the virtual key and the high byte its shift state. Dropping the
  // high byte lets the key match with or without Shift.
  return AKey == (static_cast<Word>(VkKeyScan(hotKey)) & 0xFF);
}

// ---------------------------------------------------------------------------
// Copying

void TqmBarItemLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqmBarItemLink*>(Source);
  if (!source) {
    kit::TwkInterfacedCollectionItem::Assign(Source);
    return;
  }
  // The values go straight into the fields. The setters would turn on flags that the source may
  // not have.
  FData = source->FData;
  FUserCaption = source->FUserCaption;
  FUserGlyph->Assign(source->FUserGlyph.get());
  FUserPaintStyle = source->FUserPaintStyle;
  FUserWidth = source->FUserWidth;

  TqmBarItem* sourceItem = source->Item();
  TqmBarItem* item = sourceItem;
  TqmBarManager* manager = BarManager();
  auto managerItemNamed = [manager](const String& AName) -> TqmBarItem* {
    for (Integer i = 0; manager && i < manager->ItemCount(); ++i)
      if (manager->Items(i)->Name() == AName) return manager->Items(i);
    return nullptr;
  };
  if (IsResettingBarFromSavedState()) {
    item = nullptr;
    TComponent* root = manager ? manager->TComponent::Owner() : nullptr;
    // The source's item may be another object than the one living in this form, so its name is
    // what links the two. No match gives null.
    if (root && sourceItem) item = dynamic_cast<TqmBarItem*>(root->FindComponent(sourceItem->Name()));
  } else if (sourceItem && manager &&
             (manager->ComponentState().Contains(csUpdating) ||
              (Owner() && Owner()->ComponentState().Contains(csUpdating)))) {
    item = managerItemNamed(sourceItem->Name());
  }
  // A nil item frees this link: nothing more may touch it then.
  SetItem(item);
  if (!item) return;
  // Comes after the values: a flag the source lacks is dropped here together with the value that
  // went with it.
  SetUserDefine(source->FUserDefine);
  // This reads the effective group start, so a start the source took over from a hidden link
  // before it becomes the copy's own stored flag.
  SetBeginGroup(source->BeginGroup());
  SetButtonGroup(source->FButtonGroup);
  SetDistributed(source->FDistributed);
  SetPosition(source->FPosition);
  SetViewLayout(source->FViewLayout);
  SetViewLevels(source->FViewLevels);
  SetVisible(source->FVisible);
}

// ---------------------------------------------------------------------------
// Form files: the item by its name

bool TqmBarItemLink::ItemNameDiffersFrom(const TqmBarItemLink* AAncestor) const {
  // Without an ancestor the name is worth writing as soon as there is an item. With one, it is
  // written only when the two links name different items.
  if (!AAncestor) return FItem != nullptr;
  if ((FItem == nullptr) != (AAncestor->FItem == nullptr)) return true;
  return FItem && FItem->Name() != AAncestor->FItem->Name();
}

void TqmBarItemLink::DefineProperties(TFiler* AFiler) {
  kit::TwkInterfacedCollectionItem::DefineProperties(AFiler);
  const auto* ancestor = dynamic_cast<TqmBarItemLink*>(AFiler->Ancestor());
  // The item is a component of its own, so the form file holds just its name. Reading keeps that
  // name in FLoadedItemName, and ResolveLoadedItem turns it into an item when the manager's items
  // exist.
  AFiler->DefineProperty(
      u"ItemName", [this](TReader* r) { ReadItemName(r); }, [this](TWriter* w) { WriteItemName(w); },
      ItemNameDiffersFrom(ancestor));
}

void TqmBarItemLink::ReadItemName(TReader* AReader) { FLoadedItemName = AReader->ReadString(); }

void TqmBarItemLink::WriteItemName(TWriter* AWriter) { AWriter->WriteString(FItem ? FItem->Name() : String()); }

}  // namespace bars

QM_CLASS_INFO(bars::TqmBarItemLink, "qmBar") {
  using L = bars::TqmBarItemLink;
  // Reads the stored flag rather than BeginGroup(), whose answer depends on which links happen to
  // be visible.
  d.Property(u"BeginGroup", &L::StoredBeginGroup, &L::SetBeginGroup).Default(0);
  d.Property(u"ButtonGroup", &L::ButtonGroup, &L::SetButtonGroup).Default(bars::bgpNone);
  d.Property(u"Distributed", &L::Distributed, &L::SetDistributed).Default(1);
  d.Property(u"MostRecentlyUsed", &L::MostRecentlyUsed, &L::SetMostRecentlyUsed).Default(1);
  d.Property(u"Position", &L::Position, &L::SetPosition).Default(bars::ipBeginsNewRow);
  d.Property(u"UserCaption", &L::UserCaption, &L::SetUserCaption);
  d.Property(u"UserGlyph", &L::UserGlyph, &L::SetUserGlyph);
  d.Property(u"UserPaintStyle", &L::UserPaintStyle, &L::SetUserPaintStyle).Default(bars::psStandard);
  d.Property(u"UserWidth", &L::UserWidth, &L::SetUserWidth).Default(0);
  d.Property(u"ViewLayout", &L::ViewLayout, &L::SetViewLayout).Default(bars::ivlGlyphCaptionControl);
  // Setting this drops the value of any flag missing from the new set, while the setters of the
  // user values above turn their own flags on.
  d.Property(u"UserDefine", &L::UserDefine, &L::SetUserDefine).Default(0);
  d.Property(u"ViewLevels", &L::ViewLevels, &L::SetViewLevels).Default(31);
  d.Property(u"Visible", &L::Visible, &L::SetVisible);
}
