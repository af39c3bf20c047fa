// The image list with its copy collection: adding, inserting, moving and
// deleting keep the system list and the copies in step, the copies are
// rebuilt from the system list (and the system list from the copies after
// a form read), and drawing goes through the glyph painter.

#include "kit/graphics/GraphicsImageList.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

namespace kit {

// ---------------------------------------------------------------------------
// TwkImageInfo

TwkImageInfo::TwkImageInfo()
    : FImage(TwkBitmap::Create()), FMask(TwkBitmap::Create()), FInternalMask(TwkBitmap::Create()) {}

TwkImageInfo::~TwkImageInfo() = default;

// Copies through the setters, so the target gets its own FImage and FMask contents and keeps its
// own bitmap objects. The internal mask isn't carried over. It is a cache that
// TwkImageList::GetImageInfo fills from the system list.
void TwkImageInfo::Assign(TPersistent* source) {
  if (auto* info = dynamic_cast<TwkImageInfo*>(source)) {
    SetImage(info->Image());
    SetMask(info->Mask());
    SetMaskColor(info->MaskColor());
    return;
  }
  TPersistent::Assign(source);
}

void TwkImageInfo::SetImage(TBitmap* value) {
  FImage->Assign(value);
  // The returned handle is dropped because the call is made for its effect: asking for it has the
  // bitmap realize its GDI handle now. The list later calls Dormant() on its copies to give the
  // handle up again.
  FImage->Handle();
}

void TwkImageInfo::SetMask(TBitmap* value) {
  FMask->Assign(value);
  FMask->Handle();
}

// ---------------------------------------------------------------------------
// TwkImageInfoItem

TwkImageInfoItem::TwkImageInfoItem(TCollection* collection)
    : TCollectionItem(collection), FImageInfo(MakeOwned<TwkImageInfo>()) {}

TwkImageInfoItem::TwkImageInfoItem(TCollection* collection, TBitmap* image, TBitmap* mask, TColor maskColor)
    : TwkImageInfoItem(collection) {
  SetImage(image);
  SetMask(mask);
  SetMaskColor(maskColor);
}

TwkImageInfoItem::~TwkImageInfoItem() = default;

void TwkImageInfoItem::Assign(TPersistent* source) {
  if (auto* item = dynamic_cast<TwkImageInfoItem*>(source)) {
    // The contents go into the TwkImageInfo the item already has, so a pointer got from
    // ImageInfo() stays valid across an assignment.
    FImageInfo->Assign(item->ImageInfo());
    return;
  }
  TCollectionItem::Assign(source);
}

namespace {

// A null pointer and a bitmap that isn't a TwkBitmap both fail the cast and count as not
// compressing.
bool Compresses(TBitmap* bitmap) {
  auto* own = dynamic_cast<TwkBitmap*>(bitmap);
  return own && own->CompressData();
}

void SetCompresses(TBitmap* bitmap, bool value) {
  if (auto* own = dynamic_cast<TwkBitmap*>(bitmap)) own->SetCompressData(value);
}

}  // namespace

// Both bitmaps must compress for the item to say yes. A pair in which just one does reads as
// false, so setting true still reaches both.
bool TwkImageInfoItem::CompressData() const { return Compresses(Image()) && Compresses(Mask()); }

void TwkImageInfoItem::SetCompressData(bool value) {
  if (value == CompressData()) return;
  SetCompresses(Image(), value);
  SetCompresses(Mask(), value);
}

// ---------------------------------------------------------------------------
// TwkImageInfoCollection

TwkImageInfoCollection::TwkImageInfoCollection(TwkImageList* imageList)
    : TCollection(TwkImageInfoItem::StaticClass()), FImageList(imageList) {}

// The item is built with this collection as its owner, so the collection frees it and a caller may
// ignore the returned pointer, as the image list does.
TCollectionItem* TwkImageInfoCollection::Add(TBitmap* image, TBitmap* mask, TColor maskColor) {
  return NewObject<TwkImageInfoItem>(this, image, mask, maskColor);
}

void TwkImageInfoCollection::Move(Integer currentIndex, Integer newIndex) { Items(currentIndex)->SetIndex(newIndex); }

// Index -1 stands for all items, the same convention the system list uses. TwkImageList::Delete
// can therefore pass one index to both sides unchanged.
void TwkImageInfoCollection::Delete(Integer index) {
  if (index == -1)
    Clear();
  else
    TCollection::Delete(index);
}

void TwkImageInfoCollection::SetCompressData(bool value) {
  if (value == FCompressData) return;
  // Stored before the items are visited, because Notify hands this value to items that join later.
  // The loop only covers those already here.
  FCompressData = value;
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetCompressData(value);
}

TPersistent* TwkImageInfoCollection::GetOwner() { return FImageList; }

void TwkImageInfoCollection::Notify(TCollectionItem* item, TCollectionItemNotification action) {
  // Every item, however it was made (the form reader makes them bare),
  // takes the collection's choice.
  if (action == TCollectionItemNotification::cnAdded)
    if (auto* info = dynamic_cast<TwkImageInfoItem*>(item)) info->SetCompressData(FCompressData);
  TCollection::Notify(item, action);
}

// ---------------------------------------------------------------------------
// TwkImageList: life and the update lock

TwkImageList::TwkImageList(TComponent* owner) : TDragImageList(owner) {}

TwkImageList::~TwkImageList() { FImages.reset(); }

void TwkImageList::Initialize() {
  // The lock keeps Change() quiet while the base class sets itself up and FImages doesn't exist
  // yet. It is released with CancelUpdate, since EndUpdate would run Change() on a list that has
  // only just been made.
  BeginUpdate();
  TDragImageList::Initialize();
  FImages.reset(NewObject<TwkImageInfoCollection>(this));
  FAlphaBlending = true;
  SetColorDepth(cd32Bit);
  CancelUpdate();
}

// Locks nest, and only the outermost release runs Change(). Insert, for example, holds the count
// at 1 while Add and each Move go to 2 and back, so a strip of three images ends in one Change().
void TwkImageList::EndUpdate() {
  --FLockCount;
  if (FLockCount == 0) Change();
}

void TwkImageList::Change() {
  // Without this test, a change reported between the system list's step and the collection's step
  // would find different counts and rebuild the collection halfway through an operation.
  if (FLockCount > 0 || !FImages) return;
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csDestroying)) return;
  // Only the counts are compared. Equal counts pass the notification on to the base class, while
  // different counts mean the system list was altered on its own, and the copies are made again
  // from it. Replaced pictures in the same number go unnoticed here, which is why LoadUnderLock
  // rebuilds without asking.
  if (Count() == FImages->Count())
    TDragImageList::Change();
  else
    SynchronizeImageInfo();
}

// The collection made again from the system list's images.
void TwkImageList::SynchronizeImageInfo() {
  FImages->BeginUpdate();
  TScopeExit endUpdate([this] { FImages->EndUpdate(); });
  FImages->Clear();
  // One pair of bitmaps serves all the images: each pass overwrites it, and Add assigns the
  // contents to the new item's own bitmaps.
  TOwned<TwkBitmap32> image(TwkBitmap32::CreateSize(Width(), Height()));
  TOwned<TwkBitmap> mask(TwkBitmap::CreateSize(Width(), Height(), pf1bit));
  for (Integer i = 0, n = Count(); i < n; ++i) {
    GetImageInfo(Handle(), i, image.get(), mask.get());
    // The system list holds a mask but not the colour it was made from, so rebuilt items carry the
    // mask and clNone, whatever mask colour they had before.
    FImages->Add(image.get(), mask.get(), clNone);
  }
}

// The system list made again from the collection; an item the system list
// refuses leaves the collection.
void TwkImageList::SynchronizeHandle() {
  BeginUpdate();
  TScopeExit endUpdate([this] {
    FSynchronization = false;
    EndUpdate();
  });
  // While this is set, Add, AddMasked, AddIcon, Move and Delete leave FImages alone. Otherwise
  // each AddImageInfo below would append another item to the collection being walked, and the loop
  // would not end.
  FSynchronization = true;
  // The qualified call empties the system list only. The collection is the source here and must
  // survive.
  TDragImageList::Delete(-1);
  for (Integer i = 0; i < FImages->Count();) {
    TwkImageInfoItem* item = FImages->Items(i);
    if (AddImageInfo(item->ImageInfo()) == -1) {
      // The index stays put after a deletion, as the next item has moved into this place. With
      // items A, B, C and B refused at index 1, C is tried at index 1 next, and both sides end
      // with two images.
      FImages->Delete(i);
      continue;
    }
    item->Image()->Dormant();
    item->Mask()->Dormant();
    ++i;
  }
}

// ---------------------------------------------------------------------------
// Adding

namespace {

// A monochrome bitmap of 0 bits: a mask that leaves every pixel opaque.
TOwned<TBitmap> OpaqueMask(Integer width, Integer height) {
  // Made at the list's own image size by Add, for callers that pass no mask.
  TOwned<TBitmap> mask = MakeOwned<TBitmap>();
  mask->SetMonochrome(true);
  mask->SetSize(width, height);
  RECT all{0, 0, width, height};
  // The brush is a stock object of the system, so it is not deleted afterwards.
  FillRect(mask->Canvas()->Handle(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return mask;
}

// A null bitmap and one without a picture mean the same to the callers: no mask was given.
bool HasPicture(TBitmap* bitmap) { return bitmap && !bitmap->Empty(); }

}  // namespace

// A mask with a picture wins over the mask colour. Without one, AddMasked gets the colour, and if
// that is clNone it falls back to Add with an opaque mask, so all three kinds of item find their
// way into the system list.
Integer TwkImageList::AddImageInfo(TwkImageInfo* imageInfo) {
  if (HasPicture(imageInfo->Mask())) return Add(imageInfo->Image(), imageInfo->Mask());
  return AddMasked(imageInfo->Image(), imageInfo->MaskColor());
}

// Adds the caller's picture to the collection after the system list has accepted it. A strip is
// cut into one item per image, so that indexes mean the same on both sides.
void TwkImageList::AddToInternalCollection(TBitmap* image, TBitmap* mask, TColor maskColor) {
  const Integer width = Width(), height = Height();
  const Integer first = FImages->Count();
  // A sheet must divide evenly both ways and exceed one image in at least one direction. In a 16
  // by 16 list, 48 by 16 is cut into three items and 16 by 16 is one plain item. A picture 40 by
  // 16 leaves a remainder of 8 and goes in uncut; if the counts then differ, Change() rebuilds the
  // collection.
  const bool sheet = image->Width() % width == 0 && image->Height() % height == 0 &&
                     (image->Width() > width || image->Height() > height);
  if (sheet) {
    const bool masked = HasPicture(mask);
    TOwned<TwkBitmap> imageTile(TwkBitmap::CreateSize(width, height, image->PixelFormat()));
    TOwned<TwkBitmap> maskTile;
    if (masked) maskTile.reset(TwkBitmap::CreateSize(width, height, mask->PixelFormat()));
    for (Integer row = 0; row < image->Height() / height; ++row)
      for (Integer column = 0; column < image->Width() / width; ++column) {
        // Tiles are taken left to right, then top to bottom. A 32 by 32 sheet in a 16 by 16 list
        // gives the origins (0,0), (16,0), (0,16) and (16,16).
        const TPoint from{column * width, row * height};
        imageTile->CopyBitmap(image, imageTile->ClientRect(), from);
        if (masked) maskTile->CopyBitmap(mask, maskTile->ClientRect(), from);
        FImages->Add(imageTile.get(), maskTile.get(), maskColor);
      }
  } else {
    FImages->Add(image, mask, maskColor);
  }
  // The copies keep their pixels in memory, not as GDI bitmaps.
  for (Integer i = first; i < FImages->Count(); ++i) {
    FImages->Items(i)->Image()->Dormant();
    FImages->Items(i)->Mask()->Dormant();
  }
}

Integer TwkImageList::Add(TBitmap* image, TBitmap* mask) {
  Integer result;
  {
    // The base class and the collection are updated one after the other, so their counts differ in
    // between. The lock ends with CancelUpdate, and Change() is then called once by hand when both
    // agree. Under a caller's lock that call returns at once.
    BeginUpdate();
    TScopeExit unlock([this] { CancelUpdate(); });
    TOwned<TBitmap> opaque;
    if (!mask) opaque = OpaqueMask(Width(), Height());
    result = TDragImageList::Add(image, mask ? mask : opaque.get());
    if (result >= 0 && !FSynchronization) AddToInternalCollection(image, mask, clNone);
  }
  Change();
  return result;
}

Integer TwkImageList::AddMasked(TBitmap* image, TColor maskColor) {
  // clNone names no transparent colour, so there is nothing to mask and the picture goes in
  // opaque.
  if (maskColor == clNone) return Add(image, nullptr);
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  // The class library adds a copy: the system call blackens the masked
  // pixels of what it is given, and the copies keep the caller's picture.
  Integer result = TDragImageList::AddMasked(image, maskColor);
  // An index past the end can't belong to an added image. Turning it into -1 gives callers one
  // failure value to test.
  if (result >= Count()) result = -1;
  if (result >= 0 && !FSynchronization) AddToInternalCollection(image, nullptr, maskColor);
  return result;
}

Integer TwkImageList::AddIcon(TIcon* icon) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  const Integer result = TDragImageList::AddIcon(icon);
  if (result >= 0 && !FSynchronization) {
    TOwned<TwkBitmap32> image(TwkBitmap32::CreateSize(Width(), Height()));
    TOwned<TwkBitmap> mask(TwkBitmap::CreateSize(Width(), Height(), pf1bit));
    // An icon offers no bitmap pair to store, so the copies are read back from the entry the
    // system list has just appended, which is the last one.
    GetImageInfo(Handle(), Count() - 1, image.get(), mask.get());
    AddToInternalCollection(image.get(), mask.get(), clNone);
  }
  return result;
}

// Adds the picture as a single image of the list's size. A strip is not cut up here as it is in
// Add: in a 16 by 16 list, a picture 48 by 16 has another width and is itself brought to 16 by 16.
Integer TwkImageList::AddBitmap(TBitmap* image, TBitmap* mask, TColor maskColor, bool stretch, bool smooth) {
  if (!image) return -1;
  // A picture of another size, copied as 32 bits and brought to the list's.
  auto fitted = [this, stretch](TBitmap* bitmap, TColor color, bool smoothly) {
    TOwned<TwkBitmap32> copy(TwkBitmap32::CreateSize(bitmap->Width(), bitmap->Height()));
    copy->CopyBitmap(bitmap);
    wkResizeImageBitmap(copy.get(), Width(), Height(), stretch, smoothly, color);
    return copy;
  };
  TOwned<TwkBitmap32> imageCopy, maskCopy;
  TBitmap* useImage = image;
  TBitmap* useMask = HasPicture(mask) ? mask : nullptr;
  if (image->Width() != Width() || image->Height() != Height()) {
    // Smoothing needs both a real stretch and a 32-bit source. The mask below is never smoothed,
    // because blending would produce values between black and white that a one-bit mask can't
    // express.
    imageCopy = fitted(image, maskColor, smooth && stretch && wkBitmapBitsPerPixel(image) == 32);
    useImage = imageCopy.get();
  }
  if (useMask && (mask->Width() != Width() || mask->Height() != Height())) {
    maskCopy = fitted(mask, clNone, false);
    useMask = maskCopy.get();
  }
  return useMask ? Add(useImage, useMask) : AddMasked(useImage, maskColor);
}

Integer TwkImageList::AddImage(TCustomImageList* value, Integer index) {
  if (!value || index >= value->Count()) return -1;
  // Taken before the copy: images are appended, so the old count is the index the new one gets.
  const Integer result = Count();
  CopyImages(value, index, index);
  return result;
}

void TwkImageList::AddImages(TCustomImageList* images) {
  if (images) CopyImages(images, 0, -1);
}

// Appends a range of another list's images, both ends included. A negative endIndex or one past
// the end means the last image. Of five images, (2, -1) copies 2 to 4 and (3, 9) copies 3 and 4.
// An empty list gives a last index of -1, below any start, and nothing is copied.
void TwkImageList::CopyImages(TCustomImageList* images, Integer startIndex, Integer endIndex) {
  if (!images) return;
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  const Integer last = images->Count() - 1;
  if (endIndex < 0 || endIndex > last) endIndex = last;
  startIndex = std::max(startIndex, 0);
  if (startIndex > endIndex) return;
  auto* source = dynamic_cast<TwkImageList*>(images);
  TOwned<TwkImageList> copy;
  // Only a TwkImageList has the items that AddImageInfo takes, so another kind of list is first
  // assigned to a temporary one, which lives until the loop is done.
  if (!source) {
    copy.reset(NewObject<TwkImageList>(nullptr));
    copy->Assign(images);
    source = copy.get();
  }
  // The end was fixed before the first addition, so a list copying from itself stops at its old
  // last image and doesn't chase the ones it appends.
  for (Integer i = startIndex; i <= endIndex && i < source->FImages->Count(); ++i)
    AddImageInfo(source->FImages->Items(i)->ImageInfo());
}

// ---------------------------------------------------------------------------
// Inserting, replacing, moving, deleting, size

void TwkImageList::Insert(Integer index, TBitmap* image, TBitmap* mask) {
  // An index equal to the count is allowed and leaves the new images at the end.
  if (index < 0 || index > Count() || !image) return;
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  const Integer before = Count();
  const Integer first = Add(image, mask);
  if (first < 0) return;
  // A sheet of rows adds only its first row to the system list: move what
  // was added, no more.
  const Integer added = std::min(wkImageCountInBitmap(image, Width(), Height()), Count() - before);
  // The images were appended and are now moved forward in order. For a strip of three put at 1 in
  // a list of five, the moves are 5 to 1, 6 to 2 and 7 to 3. Each move shifts only the images
  // between the two places, so the next one to move is still at first + k.
  for (Integer k = 0; k < added; ++k) Move(first + k, index + k);
}

void TwkImageList::InsertMasked(Integer index, TBitmap* image, TColor maskColor) {
  if (index < 0 || index > Count() || !image) return;
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  const Integer before = Count();
  const Integer first = AddMasked(image, maskColor);
  if (first < 0) return;
  const Integer added = std::min(wkImageCountInBitmap(image, Width(), Height()), Count() - before);
  for (Integer k = 0; k < added; ++k) Move(first + k, index + k);
}

void TwkImageList::InsertIcon(Integer index, TIcon* icon) {
  if (index < 0 || index > Count()) return;
  // There is no lock here, so outside a caller's lock AddIcon and Move each end in their own
  // Change(). ReplaceIcon holds one around the whole exchange.
  const Integer first = AddIcon(icon);
  if (first >= 0) Move(first, index);
}

void TwkImageList::Replace(Integer index, TBitmap* image, TBitmap* mask) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  // Deleting first keeps the index valid for the insertion, even for the last image: with four
  // images and index 3, three remain and Insert accepts 3 as the end. A strip puts several images
  // in the place of one.
  Delete(index);
  Insert(index, image, mask);
}

void TwkImageList::ReplaceMasked(Integer index, TBitmap* image, TColor maskColor) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  Delete(index);
  InsertMasked(index, image, maskColor);
}

void TwkImageList::ReplaceIcon(Integer index, TIcon* icon) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  Delete(index);
  InsertIcon(index, icon);
}

void TwkImageList::Move(Integer curIndex, Integer newIndex) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  // One swap with the neighbour a step, as the system list copies.
  TDragImageList::Move(curIndex, newIndex);
  // During synchronization the collection is the source and already has its order, so only the
  // system list moves.
  if (!FSynchronization && curIndex != newIndex) FImages->Move(curIndex, newIndex);
}

void TwkImageList::Delete(Integer index) {
  // Between the two deletions the counts differ by the images removed, and Change() must not see
  // that.
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  TDragImageList::Delete(index);
  if (!FSynchronization) FImages->Delete(index);
}

void TwkImageList::SetSize(Integer width, Integer height) {
  // At least 1 both ways, because AddToInternalCollection divides by the list's width and height.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == Width() && height == Height()) return;
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  // The stored images have the old size, so a real change of size empties the list first. Setting
  // the present size returned above and keeps them.
  Clear();
  TDragImageList::SetSize(width, height);
}

// ---------------------------------------------------------------------------
// Reading images back

void TwkImageList::GetImageInfo(Integer index, TBitmap* image, TBitmap* mask) {
  // An index outside either side returns with the caller's bitmaps untouched.
  if (index < 0 || index >= Count() || index >= FImages->Count()) return;
  TwkImageInfo* info = FImages->Items(index)->ImageInfo();
  // A 32-bit picture is answered from the collection's copy. Other depths are read from the system
  // list by handle, at the end of this method.
  if (wkBitmapBitsPerPixel(info->Image()) == 32 || qmOSWin9xPlatform) {
    if (image) {
      image->SetSize(info->Image()->Width(), info->Image()->Height());
      image->Assign(info->Image());
    }
    if (mask) {
      if (HasPicture(info->Mask())) {
        mask->Assign(info->Mask());
      } else {
        // The item has no mask of its own, so the one the system list made is fetched once and
        // kept in the item. Later calls find it filled and skip the system call.
        if (info->InternalMask()->Empty()) {
          info->InternalMask()->SetMonochrome(true);
          info->InternalMask()->SetSize(Width(), Height());
          GetImageInfo(Handle(), index, nullptr, info->InternalMask());
        }
        mask->Assign(info->InternalMask());
      }
    }
  } else {
    GetImageInfo(Handle(), index, image, mask);
  }
  info->Image()->Dormant();
}

void TwkImageList::GetImageInfo(TCustomImageList* images, Integer index, TBitmap* image, TBitmap* mask) {
  // Another TwkImageList answers through its own method and so can use its copies; any other list
  // is read by its handle. A null list leaves the bitmaps untouched.
  if (auto* list = dynamic_cast<TwkImageList*>(images))
    list->GetImageInfo(index, image, mask);
  else if (images)
    GetImageInfo(images->Handle(), index, image, mask);
}

namespace {

// The entry's rectangle of a strip bitmap (all of it for the whole strip)
// into the bitmap, through a copy that keeps the alpha bytes.
void CopyEntry(HBITMAP strip, const RECT& entry, bool wholeStrip, TBitmap* target) {
  TOwned<TBitmap> copy = MakeOwned<TBitmap>();
  // A bitmap object frees the handle it is given, and the strip belongs to the image list, so it
  // gets a duplicate.
  copy->SetHandle(wkCopyBitmapHandle(strip));
  if (wholeStrip) {
    target->Assign(copy.get());
    return;
  }
  target->SetSize(entry.right - entry.left, entry.bottom - entry.top);
  wkBlitRect(target->Canvas()->Handle(), copy->Canvas()->Handle(),
             TRect{0, 0, entry.right - entry.left, entry.bottom - entry.top}, SRCCOPY, TPoint{entry.left, entry.top});
  // The blit went straight to the device context, past the bitmap object, which has to be told
  // that its picture changed.
  target->SetModified(true);
}

}  // namespace

// Index -1 asks for the whole strip. Entry 0 is then queried only to learn the bitmap handles, and
// its rectangle is ignored. When the query fails, as it does for an empty list, the bitmaps stay
// as they were.
void TwkImageList::GetImageInfo(HIMAGELIST handle, Integer index, TBitmap* image, TBitmap* mask) {
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(handle, index == -1 ? 0 : index, &info)) return;
  const bool wholeStrip = index == -1;
  if (image) CopyEntry(info.hbmImage, info.rcImage, wholeStrip, image);
  if (!mask) return;
  if (!info.hbmMask) {
    if (!wholeStrip) mask->SetSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
    // Without a mask in the list every pixel is opaque, which a black mask expresses.
    wkFillBitmapBlack(mask);
    return;
  }
  CopyEntry(info.hbmMask, info.rcImage, wholeStrip, mask);
}

Integer TwkImageList::GetPixelFormat(HIMAGELIST handle) {
  IMAGEINFO info{};
  BITMAP data{};
  // The first entry speaks for all, as the images share one bitmap. An empty list gives 0.
  if (!ImageList_GetImageInfo(handle, 0, &info) || !wkGetBitmapInfo(info.hbmImage, data)) return 0;
  return data.bmBitsPixel;
}

// ---------------------------------------------------------------------------
// Drawing

void TwkImageList::Draw(TCanvas* canvas, const TRect& r, Integer index, bool stretch, bool smoothResize, bool enabled) {
  DrawImageInRect(canvas, r, index, wkImageListDrawStyleFlags(DrawingStyle(), ImageType()), stretch, smoothResize,
                  enabled);
}

void TwkImageList::DoDraw(Integer index, TCanvas* canvas, Integer x, Integer y, UINT style, bool enabled) {
  DrawImageInRect(canvas, TRect{x, y, x + Width(), y + Height()}, index, style, false, false, enabled);
}

void TwkImageList::DrawImageInRect(TCanvas* canvas, const TRect& r, Integer index, UINT drawStyle, bool stretch,
                                   bool smoothResize, bool enabled) {
  // A target of exactly the list's size needs no scaling, so it takes the cheaper unstretched
  // route.
  if (r.Right - r.Left == Width() && r.Bottom - r.Top == Height()) stretch = false;
  TRect target = r;
  if (!stretch) {
    // Centres the image in the rectangle. From 10 to 40 with a width of 16, left is (50 - 16) / 2
    // = 17, leaving 7 on each side. Floor matters when the sum is negative: from 0 to 15 it gives
    // -0.5 and so -1, where integer division would give 0.
    const Integer left = static_cast<Integer>(std::floor((r.Left + r.Right - Width()) / 2.0));
    const Integer top = static_cast<Integer>(std::floor((r.Top + r.Bottom - Height()) / 2.0));
    target = TRect{left, top, left + Width(), top + Height()};
  }
  const TwkImageDrawMode mode = enabled ? idmNormal : idmDisabled;
  // With alpha blending the glyph painter draws from the list itself, and drawStyle plays no part.
  // The two routes below honour it through the class library.
  if (FAlphaBlending) {
    wkDrawGlyphOrImage(canvas->Handle(), target, r, nullptr, this, index, mode, smoothResize, nullptr, clNone,
                       TwkGlyphTransparency::UseGlyphColor);
  } else if (!stretch) {
    // The qualified name is needed: this class's own DoDraw leads back into this method and would
    // recurse without end.
    TDragImageList::DoDraw(index, canvas, target.Left, target.Top, drawStyle, enabled);
  } else {
    // The class library draws at natural size only, so the image goes into a temporary bitmap
    // first and the painter scales that.
    TOwned<TBitmap> bitmap(wkCreateBitmap(Width(), Height()));
    TDragImageList::DoDraw(index, bitmap->Canvas(), 0, 0, drawStyle, enabled);
    wkDrawGlyphOrImage(canvas->Handle(), target, r, bitmap.get(), nullptr, -1, mode, smoothResize, nullptr, clNone,
                       TwkGlyphTransparency::UseGlyphColor);
  }
}

// ---------------------------------------------------------------------------
// Loading

bool TwkImageList::LoadImage(const void* instance, const String& resourceName, TColor maskColor, Integer width,
                             TLoadResources flags) {
  // Any module handle will do: the embedded resources are one module.
  HINSTANCE inst = instance ? static_cast<HINSTANCE>(const_cast<void*>(instance)) : reinterpret_cast<HINSTANCE>(1);
  HIMAGELIST loaded = ImageList_LoadImage(inst, resourceName.c_str(), width, AllocBy(), ImageListColor(maskColor),
                                          IMAGE_BITMAP, LR_CREATEDIBSECTION | LoadResourceFlags(flags));
  if (!loaded) return false;
  TOwned<TCustomImageList> temporary(NewObject<TCustomImageList>(nullptr));
  temporary->SetHandle(loaded);
  // The loaded images are appended to those already in the list. The temporary list frees the
  // loaded handle on return.
  CopyImages(temporary.get(), 0, -1);
  return true;
}

template <class F>
bool TwkImageList::LoadUnderLock(F load) {
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  const bool result = load();
  // Rebuilt whether or not the load succeeded, so the copies follow whatever the system list now
  // holds. The lock is still on, and when it ends Change() finds equal counts and notifies.
  SynchronizeImageInfo();
  return result;
}

bool TwkImageList::FileLoad(TResType resType, const String& name, TColor maskColor) {
  // The qualified call reaches the class library's loader, here and in the loaders below. A plain
  // call would land in this override again.
  return LoadUnderLock([&] { return TDragImageList::FileLoad(resType, name, maskColor); });
}

bool TwkImageList::GetResource(TResType resType, const String& name, Integer width, TLoadResources loadFlags,
                               TColor maskColor) {
  return LoadUnderLock([&] { return TDragImageList::GetResource(resType, name, width, loadFlags, maskColor); });
}

bool TwkImageList::GetInstRes(const void* instance, TResType resType, const String& name, Integer width,
                              TLoadResources loadFlags, TColor maskColor) {
  return LoadUnderLock(
      [&] { return TDragImageList::GetInstRes(instance, resType, name, width, loadFlags, maskColor); });
}

bool TwkImageList::GetInstRes(const void* instance, TResType resType, DWORD resID, Integer width,
                              TLoadResources loadFlags, TColor maskColor) {
  return LoadUnderLock(
      [&] { return TDragImageList::GetInstRes(instance, resType, resID, width, loadFlags, maskColor); });
}

bool TwkImageList::ResourceLoad(TResType resType, const String& name, TColor maskColor) {
  return LoadUnderLock([&] { return TDragImageList::ResourceLoad(resType, name, maskColor); });
}

bool TwkImageList::ResInstLoad(const void* instance, TResType resType, const String& name, TColor maskColor) {
  return LoadUnderLock([&] { return TDragImageList::ResInstLoad(instance, resType, name, maskColor); });
}

// ---------------------------------------------------------------------------
// Handle and assignment

void TwkImageList::SetHandle(HIMAGELIST value) {
  // The temporary list owns the handle, so freeing it destroys the handle.
  TOwned<TCustomImageList> temporary(NewObject<TCustomImageList>(nullptr));
  temporary->SetHandle(value);
  // The images are copied into this list's own handle. Afterwards value is gone and the caller
  // must not use it.
  Assign(temporary.get());
}

void TwkImageList::Assign(TPersistent* source) {
  auto* images = dynamic_cast<TCustomImageList*>(source);
  // Assigning a list to itself has to stop here, because Clear() below would empty the source too.
  if (!images || images == this) return;
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(); });
  TDragImageList::Assign(images);
  // The base class has brought over the settings and its images, but not the copies. The images
  // are dropped and added again one by one, which fills the system list and the collection
  // together.
  Clear();
  if (auto* list = dynamic_cast<TwkImageList*>(images)) {
    // Going item by item keeps each original picture with its mask or mask colour, which reading
    // the system list back would lose.
    for (Integer i = 0; i < list->FImages->Count(); ++i) AddImageInfo(list->FImages->Items(i)->ImageInfo());
    return;
  }
  TOwned<TwkBitmap32> image(TwkBitmap32::CreateSize(Width(), Height()));
  TOwned<TwkBitmap> mask(TwkBitmap::CreateSize(Width(), Height(), pf1bit));
  for (Integer i = 0, n = images->Count(); i < n; ++i) {
    GetImageInfo(images->Handle(), i, image.get(), mask.get());
    Add(image.get(), mask.get());
  }
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkImageInfo)
QM_CLASS_INFO(kit::TwkImageInfoItem, "wkGraphics") {
  using kit::TwkImageInfoItem;
  // These properties are what the "ImageInfo" collection stores for each item in form data, and
  // reading them back goes through the setters.
  d.Property(u"Image", &TwkImageInfoItem::Image, &TwkImageInfoItem::SetImage);
  d.Property(u"Mask", &TwkImageInfoItem::Mask, &TwkImageInfoItem::SetMask);
  d.Property<alias::TColor>(u"MaskColor", &TwkImageInfoItem::MaskColor, &TwkImageInfoItem::SetMaskColor)
      .Default(clNone);
}
QM_CLASS_IMPL(kit::TwkImageInfoCollection)
QM_CLASS_INFO(kit::TwkImageList, "wkGraphics") {
  using kit::TwkImageList;
  d.Property<alias::TColor>(u"BlendColor", &TwkImageList::BlendColor, &TwkImageList::SetBlendColor).Default(clNone);
  d.Property<alias::TColor>(u"BkColor", &TwkImageList::BkColor, &TwkImageList::SetBkColor).Default(clNone);
  // A property equal to its default is left out of the form data, so the default must match what a
  // new list has. Here it is the depth that Initialize sets.
  d.Property(u"ColorDepth", &TwkImageList::ColorDepth, &TwkImageList::SetColorDepth).Default(cd32Bit);
  d.Property(u"CompressData", &TwkImageList::CompressData, &TwkImageList::SetCompressData).Default(0);
  d.Property(u"DrawingStyle", &TwkImageList::DrawingStyle, &TwkImageList::SetDrawingStyle).Default(dsNormal);
  d.Property(u"Height", &TwkImageList::Height, &TwkImageList::SetHeight).Default(16);
  d.Property(u"Width", &TwkImageList::Width, &TwkImageList::SetWidth).Default(16);
  d.Property(u"ImageType", &TwkImageList::ImageType, &TwkImageList::SetImageType).Default(itImage);
  d.Property(u"ShareImages", &TwkImageList::ShareImages, &TwkImageList::SetShareImages).Default(0);
  d.Property(u"OnChange", &TwkImageList::OnChange, &TwkImageList::OnChange);
}
