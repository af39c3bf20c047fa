#pragma once
// The class library's image lists: a component over a system image list,
// with change links that tell the controls showing its images.

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forward.h"
#include "platform/vcl/Graphics.h"

inline constexpr const char16_t* SImageIndexError = u"Invalid ImageList Index";
inline constexpr const char16_t* SReplaceImage = u"Unable to Replace Image";
inline constexpr const char16_t* SInsertImage = u"Unable to Insert Image";
inline constexpr const char16_t* SInvalidImageSize = u"Invalid image size";
inline constexpr const char16_t* SInvalidImageList = u"Invalid ImageList";

enum TDrawingStyle : uint8_t { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType : uint8_t { itImage, itMask };
enum TResType : uint8_t { rtBitmap, rtCursor, rtIcon };
enum TColorDepth : uint8_t { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
using TOverlay = uint8_t;  // 0 to 3
QM_ENUM_INFO(TDrawingStyle, "TDrawingStyle", {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"})
QM_ENUM_INFO(TImageType, "TImageType", {"itImage", "itMask"})
QM_ENUM_INFO(TColorDepth, "TColorDepth", {"cdDeviceDependent", "cd4Bit", "cd8Bit", "cd16Bit", "cd24Bit", "cd32Bit"})
enum TLoadResource : uint8_t { lrDefaultColor, lrDefaultSize, lrFromFile, lrMap3DColors, lrTransparent, lrMonoChrome };
template <>
struct TSetTraits<TLoadResource> {
  static constexpr int Count = 6;
};
using TLoadResources = TSet<TLoadResource>;
inline constexpr const char16_t* SImageReadFail = u"Failed to read ImageList data from stream";

// The system list's colour of a class-library colour: CLR_NONE for clNone,
// CLR_DEFAULT for clDefault, else the RGB value.
COLORREF ImageListColor(TColor color);
// The LR_* load flags of a set of load options (lrDefaultColor adds none).
UINT LoadResourceFlags(TLoadResources options);

// What a control holds to hear of an image list's changes; freeing it
// unregisters it.
class TChangeLink : public TObject {
  QM_CLASS(TChangeLink, TObject)
 public:
  ~TChangeLink() override;
  virtual void Change();

  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* value) { FSender = value; }
  TNotifyEvent OnChange;

 private:
  TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
  QM_CLASS(TCustomImageList, TComponent)
 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;
  // Runs Initialize, so that a descendant's set-up runs for every list made.
  void AfterConstruction() override;
  static TCustomImageList* CreateSize(Integer width, Integer height);
  void Assign(TPersistent* source) override;

  HIMAGELIST Handle();
  // Takes over a system image list (its size becomes the list's).
  void SetHandle(HIMAGELIST value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  Integer Count();

  // A bitmap as wide as several images adds them all; answers the index of
  // the first, -1 when nothing was added.
  Integer Add(TBitmap* image, TBitmap* mask);
  // The mask from the pixels of a colour (clNone: the top-left pixel's);
  // the caller's bitmap is left as it is.
  Integer AddMasked(TBitmap* image, TColor maskColor);
  Integer AddIcon(TIcon* image);
  Integer AddImage(TCustomImageList* value, Integer index);
  void AddImages(TCustomImageList* value);
  // EInvalidOperation "Invalid ImageList Index" for an index past the end.
  void Insert(Integer index, TBitmap* image, TBitmap* mask);
  void InsertMasked(Integer index, TBitmap* image, TColor maskColor);
  void InsertIcon(Integer index, TIcon* image);
  // EInvalidOperation "Unable to Replace Image" when the list refuses.
  void Replace(Integer index, TBitmap* image, TBitmap* mask);
  void ReplaceMasked(Integer index, TBitmap* newImage, TColor maskColor);
  void ReplaceIcon(Integer index, TIcon* image);
  // -1 deletes every image; any other index outside the list raises
  // EInvalidOperation "Invalid ImageList Index".
  void Delete(Integer index);
  void Clear();
  void Move(Integer curIndex, Integer newIndex);
  bool Overlay(Integer imageIndex, TOverlay overlay);

  void Draw(TCanvas* canvas, Integer x, Integer y, Integer index, bool enabled = true);
  void Draw(TCanvas* canvas, Integer x, Integer y, Integer index, TDrawingStyle drawingStyle, TImageType imageType,
            bool enabled = true);
  void DrawOverlay(TCanvas* canvas, Integer x, Integer y, Integer imageIndex, TOverlay overlay, bool enabled = true);
  // The image drawn into a bitmap of the list's size.
  bool GetBitmap(Integer index, TBitmap* image);
  void GetIcon(Integer index, TIcon* image);
  HBITMAP GetImageBitmap();
  HBITMAP GetMaskBitmap();

  // A strip of images from a bitmap resource or file (only bitmaps are
  // read), added to the list; False when there is none. A file that is no
  // bitmap raises EInvalidGraphic.
  virtual bool ResourceLoad(TResType resType, const String& name, TColor maskColor);
  virtual bool ResInstLoad(const void* instance, TResType resType, const String& name, TColor maskColor);
  virtual bool FileLoad(TResType resType, const String& name, TColor maskColor);
  // The list becomes the one the system loader makes of a bitmap resource
  // (or, with lrFromFile, a BMP file) cut into images `width` wide; False,
  // and the list unchanged, when there is no such bitmap.
  virtual bool GetResource(TResType resType, const String& name, Integer width, TLoadResources loadFlags,
                           TColor maskColor);
  virtual bool GetInstRes(const void* instance, TResType resType, const String& name, Integer width,
                          TLoadResources loadFlags, TColor maskColor);
  virtual bool GetInstRes(const void* instance, TResType resType, DWORD resID, Integer width, TLoadResources loadFlags,
                          TColor maskColor);

  void BeginUpdate();
  void EndUpdate();
  virtual void Change();
  void RegisterChanges(TChangeLink* value);
  void UnRegisterChanges(TChangeLink* value);

  Integer Width() const { return FWidth; }
  void SetWidth(Integer value) { SetSize(value, FHeight); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer value) { SetSize(FWidth, value); }
  // A new size empties the list. EInvalidOperation "Invalid image size"
  // for a side below 1 or above 32768.
  void SetSize(Integer width, Integer height);
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer value) { FAllocBy = value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor value) { FBlendColor = value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType value);
  bool Masked() const { return FMasked; }
  void SetMasked(bool value);
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth value);
  // A shared system list is not freed with the component.
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool value) { FShareImages = value; }

  TNotifyEvent OnChange;

 protected:
  // The set-up every constructor runs (from AfterConstruction).
  virtual void Initialize() {}
  virtual void DoDraw(Integer index, TCanvas* canvas, Integer x, Integer y, UINT style, bool enabled = true);
  void HandleNeeded();
  // Besides "Left" and "Top", the images as the binary property "Bitmap"
  // in the system list's stream form: written when the list holds images
  // (with an ancestor, when they differ from its); data the system list
  // cannot read raises EReadError "Failed to read ImageList data from
  // stream".
  void DefineProperties(TFiler* filer) override;

 private:
  void FreeHandle();
  void Recreate();
  void CheckIndex(Integer index, bool allowEnd = false);
  void MoveLast(Integer first, Integer count, Integer index);

  HIMAGELIST FHandle = nullptr;
  Integer FWidth = 16, FHeight = 16;
  Integer FAllocBy = 4;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  TColorDepth FColorDepth = cdDeviceDependent;
  bool FShareImages = false;
  // The list made the current handle itself (HandleNeeded, Recreate,
  // Assign): it is freed with the list even when ShareImages is set, since
  // nobody else holds it.
  bool FOwnHandle = false;
  Integer FUpdateCount = 0;
  bool FChanged = false;
  std::vector<TChangeLink*> FClients;
};

// Points `link` at `list` (nil: at none), so that a change of the list's
// images runs `changed`; the link is made on first use and held by its
// holder.
void FollowImages(TOwned<TChangeLink>& link, TCustomImageList* list, TNotifyEvent changed);

class TImageList : public TCustomImageList {
  QM_CLASS(TImageList, TCustomImageList)
 public:
  using TCustomImageList::TCustomImageList;
};
