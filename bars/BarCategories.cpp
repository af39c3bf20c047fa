// The manager's categories, which keep every item's category number right,
// the data of one key tip, and the manager's image options.
#include <algorithm>

#include "bars/Bar.h"
#include "bars/BarStrs.h"
#include "kit/core/CoreClasses.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ImgList.h"

namespace bars {

// ---------------------------------------------------------------------------
// TqmBarManagerCategories

TqmBarManagerCategories::TqmBarManagerCategories(TqmBarManager* AOwner) : FOwner(AOwner) {
  // A manager that is loading starts with an empty list; any other starts with the default
  // category, so a new item has a category 0 to belong to.
  if (!FOwner->IsLoading()) Add(kit::wkGetResString(&qmSBAR_DEFAULTCATEGORYNAME));
  // Set after the Add above, so the default name does not reach the designer as a change.
  OnChange = [this](TObject*) { FOwner->NotifyDesignerModified(); };
}

TqmBarManagerCategories::~TqmBarManagerCategories() {
  // Cleared first: FreeData writes to the list, and a change reported now would call into the
  // manager during teardown.
  OnChange = nullptr;
  FreeData();
}

// Frees the data objects the list owns but keeps the names. Each slot is emptied before its object
// is freed, so the list does not point at a dead object in between.
void TqmBarManagerCategories::FreeData() {
  for (Integer i = 0; i < Count(); ++i) {
    TObject* data = Objects(i);
    TStringList::PutObject(i, nullptr);
    FreeObject(data);
  }
}

// Leaves the items' category numbers alone and, unlike Delete, puts no default name back: Count()
// is 0 afterwards.
void TqmBarManagerCategories::Clear() {
  FreeData();
  TStringList::Clear();
}

// Makes a deep copy: the two lists never own the same data object. The items of this manager keep
// their numbers, which then count into the new names.
void TqmBarManagerCategories::Assign(TPersistent* Source) {
  auto* strings = dynamic_cast<TStrings*>(Source);
  if (!strings) {
    TStringList::Assign(Source);
    return;
  }
  // Without this, Clear below would empty the source before it is read.
  if (strings == this) return;
  // Null for a plain string list; then only the names are copied and each category starts without
  // data.
  auto* categories = dynamic_cast<TqmBarManagerCategories*>(Source);
  BeginUpdate();
  TScopeExit done([this] { EndUpdate(); });
  Clear();
  for (Integer i = 0; i < strings->Count(); ++i) {
    TqmBarCategoryData* copy = nullptr;
    if (const TqmBarCategoryData* data = categories ? categories->Data(i) : nullptr) {
      copy = NewObject<TqmBarCategoryData>();
      *copy = *data;
    }
    // Appends through the base method, as no item needs a new number when nothing lies behind the
    // insertion point.
    TStringList::InsertObject(Count(), strings->Strings(i), copy);
  }
}

// Null means either an index out of range or a category without data. The cast holds only while
// the objects stored here are TqmBarCategoryData, so callers of InsertObject must pass that type
// or null.
TqmBarCategoryData* TqmBarManagerCategories::Data(Integer AIndex) const {
  return IndexInRange(AIndex) ? static_cast<TqmBarCategoryData*>(Objects(AIndex)) : nullptr;
}

// Returns a snapshot, so callers may change FCategory or free the items while they walk it.
std::vector<TqmBarItem*> TqmBarManagerCategories::ItemsOf(Integer ACategory) const {
  TList<TqmBarItem*> items;
  FOwner->GetAllItemsByCategory(ACategory, &items);
  return items.ToArray();
}

// Moves the items of category A to number B. Items already at B would mix with them for good, so
// callers first empty B and choose their loop direction for that. B may equal Count(), which
// InsertObject needs before the new name exists.
void TqmBarManagerCategories::Renumber(Integer A, Integer B) {
  if (!IndexInRange(A) || B < 0) return;
  for (TqmBarItem* item : ItemsOf(A)) item->FCategory = B;
}

void TqmBarManagerCategories::Delete(Integer AIndex) {
  // During Move the base list takes the name out and puts it in again. The items are already
  // renumbered by then, and the branch below would free those at AIndex.
  if (FMoving) {
    TStringList::Delete(AIndex);
    return;
  }
  if (IndexInRange(AIndex)) {
    {
      // The category's items go with it.
      TObjectList<TqmBarItem> doomed(true);
      // The list owns what it is given and frees it at the end of this block, before the loop
      // below gives the number AIndex to the next category's items.
      for (TqmBarItem* item : ItemsOf(AIndex)) doomed.Add(item);
    }
    // Upward, so that each target number is already empty. Deleting 1 of 4 categories: the items
    // of 1 are gone, then 2 becomes 1 and 3 becomes 2.
    for (Integer k = AIndex + 1; k < Count(); ++k) Renumber(k, k - 1);
    TObject* data = Objects(AIndex);
    // Detached before it is freed, as in FreeData; the name goes last, since Objects(AIndex) needs
    // the entry.
    TStringList::PutObject(AIndex, nullptr);
    FreeObject(data);
    TStringList::Delete(AIndex);
  }
  // Deleting the last category leaves one with the default name, so the list does not stay empty.
  if (Count() == 0) Add(kit::wkGetResString(&qmSBAR_DEFAULTCATEGORYNAME));
}

void TqmBarManagerCategories::Insert(Integer AIndex, const String& S) { InsertObject(AIndex, S, nullptr); }

void TqmBarManagerCategories::InsertObject(Integer AIndex, const String& S, TObject* AObject) {
  // Downward, the reverse of Delete. Inserting at 1 before three categories turns 2 into 3, then 1
  // into 2, and leaves 1 free for the new name; upward, the items of 1 would land in 2 and be
  // moved on to 3 with the rest. An index equal to Count() appends and shifts nothing.
  if (!FMoving && IndexInRange(AIndex))
    for (Integer k = Count() - 1; k >= AIndex; --k) Renumber(k, k + 1);
  TStringList::InsertObject(AIndex, S, AObject);
}

// Swaps two names and the numbers of their items; a bad index is ignored. Two calls of Renumber
// would not do: after 1 to 2, the call for 2 to 1 would bring both sets to 1.
void TqmBarManagerCategories::Exchange(Integer AIndex1, Integer AIndex2) {
  if (!IndexInRange(AIndex1) || !IndexInRange(AIndex2)) return;
  // Both sets before either changes.
  const std::vector<TqmBarItem*> first = ItemsOf(AIndex1), second = ItemsOf(AIndex2);
  for (TqmBarItem* item : first) item->FCategory = AIndex2;
  for (TqmBarItem* item : second) item->FCategory = AIndex1;
  TStringList::Exchange(AIndex1, AIndex2);
}

// Moves a category and shifts those between by one place. From 1 to 3: the items of 1 are parked,
// 2 becomes 1, 3 becomes 2, and the parked items get 3. From 3 to 1 the shift runs the other way:
// 2 becomes 3, then 1 becomes 2.
void TqmBarManagerCategories::Move(Integer ACurIndex, Integer ANewIndex) {
  if (!IndexInRange(ACurIndex) || !IndexInRange(ANewIndex) || ACurIndex == ANewIndex) return;
  // A number no category has, while the others close ranks.
  constexpr Integer kMovingCategory = -1000;
  const std::vector<TqmBarItem*> moved = ItemsOf(ACurIndex);
  for (TqmBarItem* item : moved) item->FCategory = kMovingCategory;
  if (ACurIndex < ANewIndex)
    for (Integer k = ACurIndex + 1; k <= ANewIndex; ++k) Renumber(k, k - 1);
  else
    for (Integer k = ACurIndex - 1; k >= ANewIndex; --k) Renumber(k, k + 1);
  // Uses the list taken at the start, because Renumber refuses the parking number as out of range.
  for (TqmBarItem* item : moved) item->FCategory = ANewIndex;
  // Tells Delete and InsertObject to touch only the strings while the base class moves the entry;
  // the guard below resets it even when the move throws.
  FMoving = true;
  TScopeExit done([this] { FMoving = false; });
  TStringList::Move(ACurIndex, ANewIndex);
}

// Sorts through Exchange, so the items follow their categories. A list that keeps itself sorted is
// left as it is.
void TqmBarManagerCategories::CustomSort(const TStringListSortCompare& ACompare) {
  if (Sorted() || Count() < 2) return;
  BeginUpdate();
  TScopeExit done([this] { EndUpdate(); });
  QuickSort(0, Count() - 1, ACompare);
}

// Sorts L to R in place: recurses into the left part and loops on the right one. ACompare gets
// indexes, not values, so the pivot is an index that must follow its entry. For C, A, B the pivot
// is 1 (A); exchanging 0 and 1 gives A, C, B and the pivot becomes 0. The next round works on 1 to
// 2 and gives A, B, C.
void TqmBarManagerCategories::QuickSort(Integer L, Integer R, const TStringListSortCompare& ACompare) {
  while (L < R) {
    Integer i = L, j = R, pivot = (L + R) / 2;
    while (i <= j) {
      while (ACompare(this, i, pivot) < 0) ++i;
      while (ACompare(this, j, pivot) > 0) --j;
      if (i <= j) {
        if (i != j) Exchange(i, j);
        // The pivot moves with the exchange.
        if (pivot == i)
          pivot = j;
        else if (pivot == j)
          pivot = i;
        ++i;
        --j;
      }
    }
    if (L < j) QuickSort(L, j, ACompare);
    L = i;
  }
}

bool TqmBarManagerCategories::GetVisible(Integer AIndex) const { return FOwner->GetCategoryVisible(AIndex); }

void TqmBarManagerCategories::SetVisible(Integer AIndex, bool AValue) { FOwner->SetCategoryVisible(AIndex, AValue); }

TqmBarItemVisible TqmBarManagerCategories::GetItemsVisible(Integer AIndex) const {
  return FOwner->GetCategoryItemsVisible(AIndex);
}

void TqmBarManagerCategories::SetItemsVisible(Integer AIndex, TqmBarItemVisible AValue) {
  FOwner->SetCategoryItemsVisible(AIndex, AValue);
}

// Decides whether the list is streamed. Values are matched by position, so without an ancestor, or
// with another number of categories, it counts as different.
bool TqmBarManagerCategories::ItemsVisiblesDiffer(TqmBarManagerCategories* AAncestor) const {
  if (!AAncestor || AAncestor->Count() != Count()) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (AAncestor->GetItemsVisible(i) != GetItemsVisible(i)) return true;
  return false;
}

bool TqmBarManagerCategories::VisiblesDiffer(TqmBarManagerCategories* AAncestor) const {
  if (!AAncestor || AAncestor->Count() != Count()) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (AAncestor->GetVisible(i) != GetVisible(i)) return true;
  return false;
}

void TqmBarManagerCategories::DefineProperties(TFiler* AFiler) {
  // The base class goes first, so the names come ahead of the two lists below. Their readers match
  // values to categories by position and drop what lies beyond Count().
  TStringList::DefineProperties(AFiler);
  auto* ancestor = dynamic_cast<TqmBarManagerCategories*>(AFiler->Ancestor());
  AFiler->DefineProperty(
      u"ItemsVisibles",
      [this](TReader* r) {
        BeginUpdate();
        TScopeExit done([this] { EndUpdate(); });
        r->ReadListBegin();
        // Values beyond the categories are read and dropped.
        for (Integer k = 0; !r->EndOfList(); ++k) {
          const Integer value = r->ReadInteger();
          // The range check comes before the cast to the enumeration. A value outside it leaves
          // that category as it was, and the next value still goes to the next category.
          if (k < Count() && value >= ivNever && value <= ivAlways)
            SetItemsVisible(k, static_cast<TqmBarItemVisible>(value));
        }
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) w->WriteInteger(GetItemsVisible(i));
        w->WriteListEnd();
      },
      ItemsVisiblesDiffer(ancestor));
  AFiler->DefineProperty(
      u"Visibles",
      [this](TReader* r) {
        BeginUpdate();
        TScopeExit done([this] { EndUpdate(); });
        r->ReadListBegin();
        for (Integer k = 0; !r->EndOfList(); ++k) {
          const bool value = r->ReadBoolean();
          // A surplus value has already been read at this point, so the reader still arrives at
          // the end of the list.
          if (k < Count()) SetVisible(k, value);
        }
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) w->WriteBoolean(GetVisible(i));
        w->WriteListEnd();
      },
      VisiblesDiffer(ancestor));
}

// ---------------------------------------------------------------------------
// TqmBarKeyTipData

String TqmBarKeyTipData::NormalizedKeyTip() const { return AnsiUpperCase(FKeyTipInfo.KeyTip); }

void TqmBarKeyTipData::ShowKeyTipWindow(IqmBarKeyTipWindowsManager* AKeyTipWindowsManager) {
  // FKeyTipWindow doubles as the mark that a window is up, so a repeated call adds no second one.
  // HideKeyTipWindow clears it, after which the tip can be shown again.
  if (FKeyTipWindow || !AKeyTipWindowsManager) return;
  AKeyTipWindowsManager->Add(NormalizedKeyTip(), FKeyTipInfo.BasePoint, FKeyTipWindow, FKeyTipInfo.Enabled,
                             FKeyTipInfo.VertAlign, FKeyTipInfo.HorzAlign);
}

void TqmBarKeyTipData::HideKeyTipWindow(IqmBarKeyTipWindowsManager* AKeyTipWindowsManager) {
  if (!FKeyTipWindow || !AKeyTipWindowsManager) return;
  AKeyTipWindowsManager->Delete(FKeyTipWindow);
  FKeyTipWindow = nullptr;
}

// ---------------------------------------------------------------------------
// TqmBarPersistent and TqmBarImageOptions

TPersistent* TqmBarPersistent::GetOwner() { return FBarManager; }

TqmBarImageOptions::TqmBarImageOptions(TqmBarManager* ABarManager)
    : TqmBarPersistent(ABarManager),
      FImageListBkColor(clFuchsia),
      FImagesChangeLink(MakeOwned<TChangeLink>()),
      FLargeImagesChangeLink(MakeOwned<TChangeLink>()),
      FHotImagesChangeLink(MakeOwned<TChangeLink>()),
      FDisabledImagesChangeLink(MakeOwned<TChangeLink>()),
      FDisabledLargeImagesChangeLink(MakeOwned<TChangeLink>()),
      FNotifyComponent(MakeOwned<kit::TwkFreeNotificator>(nullptr)) {
  // One notificator serves all five image lists; ImageListFreed finds out which fields held the
  // freed one.
  FNotifyComponent->OnFreeNotification = [this](TComponent* c) { ImageListFreed(c); };
  UpdateGlyphSize();
}

TqmBarImageOptions::~TqmBarImageOptions() {
  // The lists forget the links and the notifications before they go.
  for (TCustomImageList** field : {&FDisabledLargeImages, &FDisabledImages, &FHotImages, &FImages, &FLargeImages}) {
    TChangeLink* link = field == &FDisabledLargeImages ? FDisabledLargeImagesChangeLink.get()
                        : field == &FDisabledImages    ? FDisabledImagesChangeLink.get()
                        : field == &FHotImages         ? FHotImagesChangeLink.get()
                        : field == &FImages            ? FImagesChangeLink.get()
                                                       : FLargeImagesChangeLink.get();
    // Called directly rather than through the setters, because SetLargeImages could fire an event
    // from an object that is being destroyed.
    kit::wkAssignImageList(nullptr, *field, link, FNotifyComponent.get());
  }
}

// The common path of the five setters. The field goes by reference, together with the change link
// that belongs to it; a wrong pair would leave a link registered with another field's list.
void TqmBarImageOptions::Assign(TCustomImageList* AValue, TCustomImageList*& AField, TChangeLink* ALink) {
  kit::wkAssignImageList(AValue, AField, ALink, FNotifyComponent.get());
}

void TqmBarImageOptions::Changed() { kit::wkInvokeNotifyEvent(this, OnImageOptionsChange); }

void TqmBarImageOptions::LargeIconsChanged() { kit::wkInvokeNotifyEvent(this, OnLargeIconsChange); }

void TqmBarImageOptions::SetDisabledImages(TCustomImageList* AValue) {
  Assign(AValue, FDisabledImages, FDisabledImagesChangeLink.get());
}

void TqmBarImageOptions::SetDisabledLargeImages(TCustomImageList* AValue) {
  Assign(AValue, FDisabledLargeImages, FDisabledLargeImagesChangeLink.get());
}

void TqmBarImageOptions::SetHotImages(TCustomImageList* AValue) {
  Assign(AValue, FHotImages, FHotImagesChangeLink.get());
}

void TqmBarImageOptions::SetImages(TCustomImageList* AValue) { Assign(AValue, FImages, FImagesChangeLink.get()); }

void TqmBarImageOptions::SetLargeImages(TCustomImageList* AValue) {
  if (AValue == FLargeImages) return;
  Assign(AValue, FLargeImages, FLargeImagesChangeLink.get());
  // Only with both flags set do the large images determine how large icons look; otherwise the new
  // list is stored without an event.
  if (FLargeIcons && FUseLargeImagesForLargeIcons) LargeIconsChanged();
}

void TqmBarImageOptions::SetImageListBkColor(TColor AValue) {
  if (FImageListBkColor == AValue) return;
  FImageListBkColor = AValue;
  Changed();
}

void TqmBarImageOptions::SetLargeIcons(bool AValue) {
  if (FLargeIcons == AValue) return;
  FLargeIcons = AValue;
  LargeIconsChanged();
}

void TqmBarImageOptions::SetMakeDisabledImagesFaded(bool AValue) {
  if (FMakeDisabledImagesFaded == AValue) return;
  FMakeDisabledImagesFaded = AValue;
  Changed();
}

void TqmBarImageOptions::SetUseLargeImagesForLargeIcons(bool AValue) {
  if (FUseLargeImagesForLargeIcons == AValue) return;
  FUseLargeImagesForLargeIcons = AValue;
  Changed();
}

void TqmBarImageOptions::SetUseLeftBottomPixelAsTransparent(bool AValue) {
  if (FUseLeftBottomPixelAsTransparent == AValue) return;
  FUseLeftBottomPixelAsTransparent = AValue;
  Changed();
}

void TqmBarImageOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TqmBarImageOptions*>(Source);
  if (!source) {
    TqmBarPersistent::Assign(Source);
    return;
  }
  // The setters take the pointers, so both objects then use the same image lists, and this
  // object's own links are registered with them.
  SetDisabledImages(source->DisabledImages());
  SetDisabledLargeImages(source->DisabledLargeImages());
  SetHotImages(source->HotImages());
  SetImageListBkColor(source->ImageListBkColor());
  SetImages(source->Images());
  SetLargeImages(source->LargeImages());
  // After SetLargeImages, so that a handler of this change already finds the new list.
  SetLargeIcons(source->LargeIcons());
  SetMakeDisabledImagesFaded(source->MakeDisabledImagesFaded());
  SetSmoothGlyphs(source->SmoothGlyphs());
  SetStretchGlyphs(source->StretchGlyphs());
  SetUseLargeImagesForLargeIcons(source->UseLargeImagesForLargeIcons());
  SetUseLeftBottomPixelAsTransparent(source->UseLeftBottomPixelAsTransparent());
}

// True while at least one assigned list is still being read from a stream; empty fields are
// skipped.
bool TqmBarImageOptions::AnyImageListLoading() const {
  for (TCustomImageList* list : {FImages, FLargeImages, FHotImages, FDisabledImages, FDisabledLargeImages})
    if (list && list->ComponentState().Contains(csLoading)) return true;
  return false;
}

// Small icons are 16 pixels, large ones 32 unless the large image list sets the size: a list 24
// wide gives 24. Only the width counts. UsesLargeImagesForLargeIcons() must be true only while
// FLargeImages is set, as it is read here without a check.
void TqmBarImageOptions::UpdateGlyphSize() {
  if (!FLargeIcons)
    FGlyphSize = 16;
  else
    FGlyphSize = UsesLargeImagesForLargeIcons() ? FLargeImages->Width() : 32;
}

// Separate tests rather than a chain, since one list may fill several fields and each must let it
// go. FLargeImages comes last because its setter can fire an event, and by then no other field
// holds the freed list.
void TqmBarImageOptions::ImageListFreed(TComponent* AComponent) {
  if (AComponent == FDisabledLargeImages) SetDisabledLargeImages(nullptr);
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
  if (AComponent == FHotImages) SetHotImages(nullptr);
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarCategoryData)
QM_CLASS_IMPL(bars::TqmBarManagerCategories)
QM_CLASS_IMPL(bars::TqmBarKeyTipData)
QM_CLASS_IMPL(bars::TqmBarPersistent)
QM_CLASS_INFO(bars::TqmBarImageOptions, "qmBar") {
  using O = bars::TqmBarImageOptions;
  // A value equal to its default is left out of the stream, so each default must match what a new
  // object starts with; otherwise that value is lost on loading.
  d.Property(u"CacheGlyphs", &O::CacheGlyphs, &O::SetCacheGlyphs).Default(1);
  d.Property(u"DisabledImages", &O::DisabledImages, &O::SetDisabledImages);
  d.Property(u"DisabledLargeImages", &O::DisabledLargeImages, &O::SetDisabledLargeImages);
  d.Property(u"HotImages", &O::HotImages, &O::SetHotImages);
  // The same colour the constructor sets; change the two together.
  d.Property(u"ImageListBkColor", &O::ImageListBkColor, &O::SetImageListBkColor).Default(clFuchsia);
  d.Property(u"Images", &O::Images, &O::SetImages);
  d.Property(u"LargeImages", &O::LargeImages, &O::SetLargeImages);
  d.Property(u"LargeIcons", &O::LargeIcons, &O::SetLargeIcons).Default(0);
  d.Property(u"MakeDisabledImagesFaded", &O::MakeDisabledImagesFaded, &O::SetMakeDisabledImagesFaded).Default(0);
  d.Property(u"SmoothGlyphs", &O::SmoothGlyphs, &O::SetSmoothGlyphs).Default(0);
  d.Property(u"StretchGlyphs", &O::StretchGlyphs, &O::SetStretchGlyphs).Default(1);
  d.Property(u"UseLargeImagesForLargeIcons", &O::UseLargeImagesForLargeIcons, &O::SetUseLargeImagesForLargeIcons)
      .Default(0);
  d.Property(u"UseLeftBottomPixelAsTransparent", &O::UseLeftBottomPixelAsTransparent,
             &O::SetUseLeftBottomPixelAsTransparent)
      .Default(1);
}
