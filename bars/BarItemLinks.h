#pragma once
// Item links: an item exists once per manager and shows on a toolbar, in a
// sub menu or in a popup menu through a link, its place in one collection.
// The link carries what the user set for that place (group start, caption,
// glyph, paint style, width, view levels, visibility) and the usage
// statistics that let menus show the most recently used commands first;
// the collection keeps, besides its links, the lists of the links that
// can show and that do show, and the order in which they were used.

#include <vector>

#include "bars/Bar.h"
#include "kit/core/Classes.h"
#include "platform/rtl/Sets.h"

namespace bars {

enum TqmBarButtonGroupPosition : uint8_t { bgpNone, bgpStart, bgpMember };
QM_ENUM_INFO(TqmBarButtonGroupPosition, "TqmBarButtonGroupPosition", {"bgpNone", "bgpStart", "bgpMember"})

// Where a link stands on a bar of several rows.
enum TqmBarItemPosition : uint8_t { ipBeginsNewRow, ipBeginsNewColumn, ipContinuesRow };
QM_ENUM_INFO(TqmBarItemPosition, "TqmBarItemPosition", {"ipBeginsNewRow", "ipBeginsNewColumn", "ipContinuesRow"})

// Which of the link's own values stand instead of the item's.
enum TqmBarUserDefine : uint8_t { udCaption, udGlyph, udPaintStyle, udWidth };
QM_ENUM_INFO(TqmBarUserDefine, "TqmBarUserDefine", {"udCaption", "udGlyph", "udPaintStyle", "udWidth"})

enum TqmBarItemViewLayout : uint8_t { ivlGlyphCaptionControl, ivlGlyphControlCaption };
QM_ENUM_INFO(TqmBarItemViewLayout, "TqmBarItemViewLayout", {"ivlGlyphCaptionControl", "ivlGlyphControlCaption"})

}  // namespace bars

template <>
struct TSetTraits<bars::TqmBarUserDefine> {
  static constexpr int Count = 4;
};

namespace bars {

using TqmBarUserDefines = TSet<TqmBarUserDefine>;
QM_SET_INFO(TqmBarUserDefines, "TqmBarUserDefines")

// Every view level a link may take.
inline const TqmBarItemViewLevels kAllItemViewLevels{ivlLargeIconWithText, ivlLargeControlOnly, ivlSmallIconWithText,
                                                     ivlSmallIcon, ivlControlOnly};

// Set while a bar is put back as the manager's saved layout has it: a copied
// link then finds its item by name among the components of the manager's
// owner.
bool IsResettingBarFromSavedState();
void SetResettingBarFromSavedState(bool AValue);

class TqmBarItemLink : public kit::TwkInterfacedCollectionItem {
  QM_CLASS(TqmBarItemLink, kit::TwkInterfacedCollectionItem)
 public:
  explicit TqmBarItemLink(TCollection* ACollection = nullptr);
  ~TqmBarItemLink() override;
  // Joining links takes the manager's use count of recent commands, the
  // last place of the recent list and tells the manager; leaving them
  // leaves the recent list.
  void SetCollection(TCollection* AValue) override;
  // Tells the manager, clears the bar control's references and leaves the
  // item, while the link still belongs to its links.
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;

  TqmBarItemLinks* Links() const;
  TqmBarManager* BarManager() const;
  TCustomqmBarControl* BarControl() const;
  // The component behind the links' owner.
  TComponent* Owner() const;

  TqmBarItem* Item() const;
  // Nil frees the link; an item the owner refuses frees the link and raises
  // EqmException with the owner's reason.
  void SetItem(TqmBarItem* AValue);
  // The link this one stands for, or the link itself.
  TqmBarItemLink* RealItemLink() { return FOriginalItemLink ? FOriginalItemLink : this; }
  TqmBarItemLink* OriginalItemLink() const { return FOriginalItemLink; }
  void SetOriginalItemLink(TqmBarItemLink* AValue) { FOriginalItemLink = AValue; }

  // The effective values: the link's own where UserDefine says so.
  String Caption() const;
  TBitmap* Glyph() const;
  TqmBarPaintStyle PaintStyle() const;
  Integer Width() const;

  // The effective group start: a stored start counts unless the previous
  // shown link is a separator; a hidden link's start passes to the next
  // shown one.
  bool BeginGroup();
  void SetBeginGroup(bool AValue);
  bool StoredBeginGroup() const { return FBeginGroup; }
  // Before the link is dragged away: its group start passes to the next
  // link that can show.
  void PassBeginGroupToNext();
  TqmBarButtonGroupPosition ButtonGroup() const { return FButtonGroup; }
  void SetButtonGroup(TqmBarButtonGroupPosition AValue);
  bool Distributed() const { return FDistributed; }
  void SetDistributed(bool AValue);
  // As the item's view decides it: stored without a change notification.
  void ApplyDistributed(bool AValue);
  bool MostRecentlyUsed() const { return FMostRecentlyUsed; }
  void SetMostRecentlyUsed(bool AValue);
  TqmBarItemPosition Position() const { return FPosition; }
  void SetPosition(TqmBarItemPosition AValue);
  const String& UserCaption() const { return FUserCaption; }
  void SetUserCaption(const String& AValue);
  TqmBarUserDefines UserDefine() const { return FUserDefine; }
  void SetUserDefine(TqmBarUserDefines AValue);
  TBitmap* UserGlyph() const { return FUserGlyph.get(); }
  // Takes a copy.
  void SetUserGlyph(TBitmap* AValue);
  TqmBarPaintStyle UserPaintStyle() const { return FUserPaintStyle; }
  void SetUserPaintStyle(TqmBarPaintStyle AValue);
  Integer UserWidth() const { return FUserWidth; }
  void SetUserWidth(Integer AValue);
  TqmBarItemViewLayout ViewLayout() const { return FViewLayout; }
  void SetViewLayout(TqmBarItemViewLayout AValue);
  TqmBarItemViewLevels ViewLevels() const { return FViewLevels; }
  void SetViewLevels(TqmBarItemViewLevels AValue);
  bool Visible() const { return FVisible; }
  // While the manager loads or the links are being copied only recorded,
  // and applied when that ends.
  void SetVisible(bool AValue);
  Integer Data() const { return FData; }
  void SetData(Integer AValue) { FData = AValue; }
  const TRect& ItemRect() const { return FItemRect; }
  void SetItemRect(const TRect& AValue) { FItemRect = AValue; }

  // The positions in the collection's derived lists; -1 when not there.
  int AvailableIndex() const;
  int CanVisibleIndex() const;
  int VisibleIndex() const;

  // Whether the link's item is, or holds in its menus at any depth, AItem.
  bool ContainsItem(TqmBarItem* AItem) const;
  // Whether the links owner behind the item is AOwner or is referenced by it.
  bool ReferencesLinksOwner(IqmBarLinksOwner* AOwner) const;
  // The item is actually visible and the link's own flag is set.
  bool IsActuallyShown() const;
  // The caption's hot key pressed: digits only without shift keys, other
  // characters as the keyboard types them; never with Ctrl.
  bool MatchesAccelerator(Word AKey, TShiftState AShift) const;

  // Usage statistics.
  Integer UseCount() const { return FUseCount; }
  void SetUseCount(Integer AValue) { FUseCount = AValue; }
  // The place in the owner's recent list; -1 without links.
  int RecentIndex() const;
  void MoveInRecentList(int APlace);
  void MoveToTopOfRecentList(bool AIncCount);
  // A command used: the link (and the chain of menus above it) goes first.
  void BringToTopInRecentList(bool AIncCount);
  void SendToBottomInRecentList();
  void ApplyMostRecentlyUsed();
  void UpdateRecentVisibility();
  void RememberRecentIndex() { FPrevRecentIndex = RecentIndex(); }
  void RestorePrevRecentIndex() { MoveInRecentList(FPrevRecentIndex); }
  void CopyRecentStateFrom(TqmBarItemLink* ALink);

  // Form and layout reading: the item's name, resolved once the owner has
  // loaded, and the recent state to apply then.
  const String& LoadedItemName() const { return FLoadedItemName; }
  void SetLoadedItemName(const String& AValue) { FLoadedItemName = AValue; }
  void SetLoadedRecentState(int ARecentIndex, Integer AUseCount) {
    FLoadedRecentIndex = ARecentIndex;
    FLoadedUseCount = AUseCount;
  }
  void ResolveLoadedItem();

  TNotifyEvent OnViewLevelChanged;

 protected:
  void DefineProperties(TFiler* AFiler) override;
  // The user glyph changed; the item controls refine the reaction.
  virtual void GlyphChanged() {}

 private:
  friend class TqmBarItemLinks;
  void UserGlyphChanged(TObject* Sender);
  void SetUserDefineFlag(TqmBarUserDefine AFlag);
  void ReadItemName(TReader* AReader);
  void WriteItemName(TWriter* AWriter);
  bool ItemNameDiffersFrom(const TqmBarItemLink* AAncestor) const;
  bool HasHiddenGroupStartBefore(int AVisibleIndex);
  TqmBarItemLink* NextCanVisible() const;

  bool FBeginGroup = false;
  TqmBarButtonGroupPosition FButtonGroup = bgpNone;
  Integer FData = 0;
  bool FDistributed = true;
  bool FIsMarkedForDeletion = false;
  TqmBarItem* FItem = nullptr;  // borrowed: the item keeps the link in its FLinks
  TRect FItemRect{};
  String FLoadedItemName;
  int FLoadedRecentIndex = -1;
  Integer FLoadedUseCount = 0;
  bool FLoadedVisible = true;
  bool FMostRecentlyUsed = true;
  TqmBarItemLink* FOriginalItemLink = nullptr;  // borrowed: a link of another collection
  TqmBarItemPosition FPosition = ipBeginsNewRow;
  String FPrevItemName;
  int FPrevRecentIndex = -1;
  Integer FRowHeight = 0;
  Integer FUseCount = 0;
  String FUserCaption;
  TqmBarUserDefines FUserDefine;
  TOwned<TBitmap> FUserGlyph;
  TqmBarPaintStyle FUserPaintStyle = psStandard;
  Integer FUserWidth = 0;
  TqmBarItemViewLayout FViewLayout = ivlGlyphCaptionControl;
  TqmBarItemViewLevels FViewLevels = kAllItemViewLevels;
  bool FVisible = true;
};

// The ordered links of one owner (a bar, a sub item, a popup menu, a menu of
// its own), with the links that can show and that show, derived from them
// on every change, and all of them in the order they were last used.
class TqmBarItemLinks : public TCollection {
  QM_CLASS(TqmBarItemLinks, TCollection)
 public:
  // ALinksOwner may be nil for links that no owner holds.
  TqmBarItemLinks(TqmBarManager* ABarManager, IqmBarLinksOwner* ALinksOwner);
  ~TqmBarItemLinks() override;

  TqmBarItemLink* Items(int AIndex) const { return static_cast<TqmBarItemLink*>(TCollection::Items(AIndex)); }
  TqmBarItemLink* Add() { return static_cast<TqmBarItemLink*>(TCollection::Add()); }
  TqmBarItemLink* Insert(int AIndex) { return static_cast<TqmBarItemLink*>(TCollection::Insert(AIndex)); }
  // A new link showing the item (the link is freed again when the owner
  // refuses the item).
  TqmBarItemLink* Add(TqmBarItem* AItem);
  // A new item of the class, owned by AOwner or else by the manager's owner,
  // and a link to it; the item is freed again when linking it fails.
  TqmBarItemLink* AddNewItemLink(TClass AItemClass, TComponent* AOwner = nullptr);
  TqmBarItemLink* AddItem(TClass AItemClass) { return AddNewItemLink(AItemClass); }
  // Moves within an update when both places exist and differ; repaints the
  // bar control in any case.
  void Move(int ACurIndex, int ANewIndex);
  void Assign(TPersistent* Source) override;

  TqmBarManager* BarManager() const { return FBarManager; }
  IqmBarLinksOwner* LinksOwner() const { return FLinksOwner; }
  TComponent* Owner() const;
  TCustomqmBarControl* BarControl() const { return FBarControl; }
  // The links owner makes it; the links own it.
  void CreateBarControl();
  void DestroyBarControl();
  // Told by the control as it goes.
  void BarControlDestroyed(TCustomqmBarControl* AControl);
  // Links that hide no designer change: no designer notification on update.
  bool Internal() const { return FInternal; }
  void SetInternal(bool AValue) { FInternal = AValue; }
  bool Assigning() const { return FAssigning; }

  // -1 for nil or a foreign link.
  int IndexOf(const TqmBarItemLink* ALink) const;
  int AvailableIndexOf(const TqmBarItemLink* ALink) const;
  int CanVisibleIndexOf(const TqmBarItemLink* ALink) const;
  int VisibleIndexOf(const TqmBarItemLink* ALink) const;
  // The first link whose item has that name; -1 when none.
  int IndexOfItemName(const String& AName) const;
  bool HasItem(TqmBarItem* AItem) const;
  // The owner's links are these, or one of them leads to it: a sub item may
  // not stand in its own menus.
  bool IsReferencedBy(IqmBarLinksOwner* ALinksOwner) const;
  virtual bool CanContainItem(TqmBarItem* AItem, String& AErrorText);
  bool CanContainItem(TqmBarItem* AItem);

  int AvailableItemCount() const { return static_cast<int>(FAvailableItems.size()); }
  int CanVisibleItemCount() const { return static_cast<int>(FCanVisibleItems.size()); }
  int VisibleItemCount() const { return static_cast<int>(FVisibleItems.size()); }
  TqmBarItemLink* AvailableItems(int AIndex) const { return FAvailableItems.at(static_cast<size_t>(AIndex)); }
  TqmBarItemLink* CanVisibleItems(int AIndex) const { return FCanVisibleItems.at(static_cast<size_t>(AIndex)); }
  TqmBarItemLink* VisibleItems(int AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  // Runs on every structural change.
  void RebuildVisibleLists();

  // Recent items: how many of the can-visible links show (-1: all).
  int RecentItemCount() const { return FRecentItemCount; }
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool AValue) { FUseRecentItems = AValue; }
  bool CanUseRecentItems() const;
  // From the spread of the can-visible links' use counts and the manager's
  // percentage of recent items.
  int CalcRecentItemCount() const;
  void SetRecentItemCount(int AValue);
  void RestoreRecentItemCount();
  int RecentItemsCount() const { return static_cast<int>(FRecentItems.size()); }
  TqmBarItemLink* RecentItems(int APlace) const { return FRecentItems.at(static_cast<size_t>(APlace)); }
  // The can-visible links lead the recent list, in their recency order.
  void CompactRecentList();
  void ApplyLoadedRecentState(bool AApplyVisibility);
  // After the owner loaded: every link finds its item by name.
  void ResolveLoadedItems();
  void ClearItemRects();

  // Keyboard access: how many of the visible links the bar really shows
  // (a toolbar may cut some off), and the link whose accelerator the key
  // is, searched after AStart; Alt does not count.
  virtual bool ShowsAllVisibleItems() const { return true; }
  int RealVisibleItemCount() const;
  TqmBarItemLink* FindLinkByAccelerator(Word AKey, TShiftState AShift, TqmBarItemLink* AStart);

  // The links of the parent bar of the bar control; nil when none.
  TqmBarItemLinks* GetParentLinks() const;
  // The designer hears of the change, unless the links are internal.
  void NotifyOwnerModified();

  TNotifyEvent OnChange;

 protected:
  // Nil: the whole collection changed, and the derived lists are rebuilt.
  void Update(TCollectionItem* Item) override;
  // Each kind of bar searches its own way; links that no bar shows find
  // nothing.
  virtual TqmBarItemLink* DoFindLinkByAccelerator(Word AKey, TShiftState AShift, TqmBarItemLink* AStart);

 private:
  friend class TqmBarItemLink;
  int PlaceInRecentList(const TqmBarItemLink* ALink) const;
  void MoveInRecentList(TqmBarItemLink* ALink, int APlace);
  void RemoveFromRecentList(TqmBarItemLink* ALink);
  void RepaintBarControl();
  bool IsOwnerDestroying() const;
  bool IsOwnerLoading() const;
  void PruneSeparators();

  bool FAssigning = false;
  std::vector<TqmBarItemLink*> FAvailableItems;    // borrowed: links of this collection
  std::vector<TqmBarItemLink*> FCanVisibleItems;   // borrowed: links of this collection
  std::vector<TqmBarItemLink*> FVisibleItems;      // borrowed: links of this collection
  // Owned, unless it is freed first (its manager owns it as a component):
  // then it tells the links.
  TCustomqmBarControl* FBarControl = nullptr;
  TqmBarManager* FBarManager;  // borrowed: the manager outlives its links
  bool FInternal = false;
  std::vector<TqmBarItemLink*> FPrimaryForDistributionItems;  // borrowed: links of this collection
  int FPrevRecentItemCount = -1;
  std::vector<TqmBarItemLink*> FRecentItems;  // borrowed: every link of this collection
  int FRecentItemCount = -1;
  bool FUseRecentItems = true;
  IqmBarLinksOwner* FLinksOwner;  // borrowed: the owner holds the links
  bool FListsExist = true;
};

// The links of a menu: all its visible links show, and an accelerator is
// searched among the links that can show, from the one after the start
// round to the start itself.
class TqmBarSubMenuControlItemLinks : public TqmBarItemLinks {
  QM_CLASS(TqmBarSubMenuControlItemLinks, TqmBarItemLinks)
 public:
  using TqmBarItemLinks::TqmBarItemLinks;
  bool ShowsAllVisibleItems() const override { return true; }

 protected:
  TqmBarItemLink* DoFindLinkByAccelerator(Word AKey, TShiftState AShift, TqmBarItemLink* AStart) override;
};

}  // namespace bars
