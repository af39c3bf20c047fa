#pragma once
// The graphics unit's image list: a system image list that keeps a second,
// ordered copy of every image as bitmaps, which is what it writes into form
// data and reads back, and which draws through the glyph painter so that
// alpha images keep their transparency. Apart from Graphics.h so that code
// that only draws does not take in the class library's controls.

#include <cstdint>

#include "kit/Forward.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

namespace kit {

// One image as bitmaps: the picture, an explicit mask (empty when there is
// none) and the colour that is transparent without a mask.
class TwkImageInfo : public TPersistent {
  QM_CLASS(TwkImageInfo, TPersistent)
 public:
  TwkImageInfo();
  ~TwkImageInfo() override;
  // From another image info its three values; else as the base assigns.
  void Assign(TPersistent* source) override;

  TBitmap* Image() const { return FImage.get(); }
  // Copies the bitmap into the owned one, which makes its handle at once.
  virtual void SetImage(TBitmap* value);
  TBitmap* Mask() const { return FMask.get(); }
  virtual void SetMask(TBitmap* value);
  TColor MaskColor() const { return FMaskColor; }
  void SetMaskColor(TColor value) { FMaskColor = value; }
  // The system list's mask of an image without one of its own, kept once
  // it was asked for.
  TBitmap* InternalMask() const { return FInternalMask.get(); }

 private:
  // Freed in the reverse order: internal mask, mask, image.
  TOwned<TBitmap> FImage;
  TOwned<TBitmap> FMask;
  TColor FMaskColor = clNone;
  TOwned<TBitmap> FInternalMask;
};

// One entry of the copy collection.
class TwkImageInfoItem : public TCollectionItem {
  QM_CLASS(TwkImageInfoItem, TCollectionItem)
 public:
  explicit TwkImageInfoItem(TCollection* collection = nullptr);
  TwkImageInfoItem(TCollection* collection, TBitmap* image, TBitmap* mask, TColor maskColor);
  ~TwkImageInfoItem() override;
  void Assign(TPersistent* source) override;

  TwkImageInfo* ImageInfo() const { return FImageInfo.get(); }
  TBitmap* Image() const { return FImageInfo->Image(); }
  void SetImage(TBitmap* value) { FImageInfo->SetImage(value); }
  TBitmap* Mask() const { return FImageInfo->Mask(); }
  void SetMask(TBitmap* value) { FImageInfo->SetMask(value); }
  TColor MaskColor() const { return FImageInfo->MaskColor(); }
  void SetMaskColor(TColor value) { FImageInfo->SetMaskColor(value); }
  // True only when both bitmaps compress their form data.
  bool CompressData() const;
  void SetCompressData(bool value);

 private:
  TOwned<TwkImageInfo> FImageInfo;
};

// The copies of an image list's images, owned by the list and streamed as
// its "ImageInfo".
class TwkImageInfoCollection : public TCollection {
  QM_CLASS(TwkImageInfoCollection, TCollection)
 public:
  // `imageList` is borrowed: it owns the collection.
  explicit TwkImageInfoCollection(TwkImageList* imageList);

  TCollectionItem* Add(TBitmap* image, TBitmap* mask, TColor maskColor);
  void Move(Integer currentIndex, Integer newIndex);
  // -1 deletes every item.
  void Delete(Integer index);
  TwkImageInfoItem* Items(Integer index) const { return static_cast<TwkImageInfoItem*>(TCollection::Items(index)); }
  // Given to every item now and to each new one.
  bool CompressData() const { return FCompressData; }
  void SetCompressData(bool value);

 protected:
  TPersistent* GetOwner() override;
  void Notify(TCollectionItem* item, TCollectionItemNotification action) override;

 private:
  bool FCompressData = false;
  TwkImageList* FImageList;  // borrowed: the owner
};

// An image list that keeps, beside the system list, one copy item per image
// in the same order (outside an update in progress), rebuilt from the system
// list whenever a change finds the two counts apart. Every operation but Add
// holds the update lock, so that one change notification tells of it.
class TwkImageList : public TDragImageList {
  QM_CLASS(TwkImageList, TDragImageList)
 public:
  explicit TwkImageList(TComponent* owner);
  ~TwkImageList() override;

  // Each answers the index of the first image added, -1 when none was.
  // Without a mask the image is fully opaque.
  Integer Add(TBitmap* image, TBitmap* mask);
  // clNone is Add without a mask.
  Integer AddMasked(TBitmap* image, TColor maskColor);
  Integer AddIcon(TIcon* icon);
  // Image and mask brought to the list's size first (wkResizeImageBitmap).
  Integer AddBitmap(TBitmap* image, TBitmap* mask, TColor maskColor, bool stretch, bool smooth);
  // A negative index copies every image; -1 for nil or an index past the end.
  Integer AddImage(TCustomImageList* value, Integer index);
  void AddImages(TCustomImageList* images);
  // A negative end index is the source's last image; nothing when the
  // start lies past the end.
  void CopyImages(TCustomImageList* images, Integer startIndex, Integer endIndex);

  // Each ignores an index outside 0..Count.
  void Insert(Integer index, TBitmap* image, TBitmap* mask);
  void InsertMasked(Integer index, TBitmap* image, TColor maskColor);
  void InsertIcon(Integer index, TIcon* icon);
  void Replace(Integer index, TBitmap* image, TBitmap* mask);
  void ReplaceMasked(Integer index, TBitmap* image, TColor maskColor);
  void ReplaceIcon(Integer index, TIcon* icon);

  void Move(Integer curIndex, Integer newIndex);
  // -1 deletes every image; an index not below Count raises
  // EInvalidOperation "Invalid ImageList Index" before anything changes.
  void Delete(Integer index);
  void Clear() { Delete(-1); }

  // Sides below 1 count as 1; a new size empties the list.
  void SetSize(Integer width, Integer height);
  void SetWidth(Integer value) { SetSize(value, Height()); }
  void SetHeight(Integer value) { SetSize(Width(), value); }

  // Nothing for an index outside the list. A 32-bit copy (and on the old
  // family every copy) answers from the collection, else the system list.
  void GetImageInfo(Integer index, TBitmap* image, TBitmap* mask);
  void GetImage(Integer index, TBitmap* image) { GetImageInfo(index, image, nullptr); }
  void GetMask(Integer index, TBitmap* mask) { GetImageInfo(index, nullptr, mask); }
  static void GetImageInfo(TCustomImageList* images, Integer index, TBitmap* image, TBitmap* mask);
  // Entry `index` of a system list (-1: its whole strip); a mask without a
  // mask bitmap is filled black.
  static void GetImageInfo(HIMAGELIST handle, Integer index, TBitmap* image, TBitmap* mask);
  // The bits per pixel of the system list's image bitmap; 0 when it has none.
  static Integer GetPixelFormat(HIMAGELIST handle);

  using TCustomImageList::Draw;
  void Draw(TCanvas* canvas, const TRect& r, Integer index, bool stretch, bool smoothResize, bool enabled);
  // Centred in r unless stretched, through the glyph painter while
  // AlphaBlending is on.
  void DrawImageInRect(TCanvas* canvas, const TRect& r, Integer index, UINT drawStyle, bool stretch, bool smoothResize,
                       bool enabled);

  bool LoadImage(const void* instance, const String& resourceName, TColor maskColor, Integer width,
                 TLoadResources flags);
  bool FileLoad(TResType resType, const String& name, TColor maskColor) override;
  bool GetResource(TResType resType, const String& name, Integer width, TLoadResources loadFlags,
                   TColor maskColor) override;
  bool GetInstRes(const void* instance, TResType resType, const String& name, Integer width, TLoadResources loadFlags,
                  TColor maskColor) override;
  bool GetInstRes(const void* instance, TResType resType, DWORD resID, Integer width, TLoadResources loadFlags,
                  TColor maskColor) override;
  bool ResourceLoad(TResType resType, const String& name, TColor maskColor) override;
  bool ResInstLoad(const void* instance, TResType resType, const String& name, TColor maskColor) override;

  // Takes over a foreign system list: its settings and images are copied
  // and the handle is destroyed, so the caller must not use it afterwards.
  void SetHandle(HIMAGELIST value);
  // Only image lists are taken; anything else, nil included, is ignored.
  void Assign(TPersistent* source) override;

  void BeginUpdate() { ++FLockCount; }
  void CancelUpdate() { --FLockCount; }
  void EndUpdate();
  // Nothing while locked, loading, reading or being destroyed; with the
  // counts apart only the collection is rebuilt, and nobody is told.
  void Change() override;

  bool AlphaBlending() const { return FAlphaBlending; }
  void SetAlphaBlending(bool value) { FAlphaBlending = value; }
  bool CompressData() const { return FImages->CompressData(); }
  void SetCompressData(bool value) { FImages->SetCompressData(value); }
  // The form-data version last read or written.
  Integer FormatVersion() const { return FFormatVersion; }
  // The copies, one item per image.
  TwkImageInfoCollection* ImageInfoCollection() const { return FImages.get(); }

 protected:
  void Initialize() override;
  void DoDraw(Integer index, TCanvas* canvas, Integer x, Integer y, UINT style, bool enabled = true) override;
  // "FormatVersion", "DesignInfo" and "ImageInfo"; while reading also the
  // class library's "Left", "Top" and "Bitmap" of older form data.
  void DefineProperties(TFiler* filer) override;

 private:
  Integer AddImageInfo(TwkImageInfo* imageInfo);
  void AddToInternalCollection(TBitmap* image, TBitmap* mask, TColor maskColor);
  void SynchronizeImageInfo();
  void SynchronizeHandle();
  template <class F>
  bool LoadUnderLock(F load);

  bool FAlphaBlending = false;
  Integer FFormatVersion = 0;
  TOwned<TwkImageInfoCollection> FImages;
  Integer FLockCount = 0;
  bool FSynchronization = false;
};

// The compressed form of bitmap data: the body of version 2 for the plain
// bytes in blocks of `blockSize` (1 to 4) bytes, and the plain bytes of a
// body of version 1 or 2 of `bodyLength` bytes read from the stream.
// Decoding stops at the body's end, and at the plain form's own length
// (4 + the Int32 that starts it) once that is read; a body longer than the
// stream raises EReadError "Stream read error", another version EReadError
// "Unknown compressed bitmap data version %d".
TBytes wkCompressBitmapData(const TBytes& plain, Integer blockSize);
TBytes wkDecompressBitmapData(TStream* stream, Integer bodyLength, Integer version);

}  // namespace kit
