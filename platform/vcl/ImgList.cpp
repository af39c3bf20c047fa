/*
 * Wraps a system image list in a component that creates the handle only when it is first needed,
 * so an unused or empty list may have none and its properties are then just stored. Additions go
 * through Add, AddMasked or AddIcon, which append at the end; the insert methods append too and
 * then move the new images into place. Drawing passes through DoDraw, which takes the system style
 * flags and paints the normal or the greyed form. Changes end in Change, which tells the
 * registered links and OnChange, or waits while BeginUpdate is in force. FHandle, FShareImages and
 * FOwnHandle together decide whether the system list is destroyed with the component.
 */
#include "platform/vcl/ImgList.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/GraphicsDib.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

namespace {

UINT StyleOf(TDrawingStyle style, TImageType type) {
  // Indexed by TDrawingStyle, so the entries must stay in the order of that enum.
  static constexpr UINT Styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  return Styles[style] | (type == itMask ? ILD_MASK : 0);
}

// The images in the system list's stream form; empty without a handle.
std::string StreamedImages(TCustomImageList* list) {
  // Handle() would create a list, so the test comes first and a mere comparison leaves an unused
  // list without one.
  if (!list->HandleAllocated()) return {};
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  ImageList_Write(list->Handle(), stream.get());
  return std::string(static_cast<const char*>(stream->Memory()), static_cast<size_t>(stream->Size()));
}

}  // namespace

// Both special colours are tested before ColorToRGB, so that they reach the system list as its own
// markers and not as converted RGB values.
COLORREF ImageListColor(TColor color) {
  if (color == clNone) return CLR_NONE;
  if (color == clDefault) return CLR_DEFAULT;
  return static_cast<COLORREF>(ColorToRGB(color));
}

UINT LoadResourceFlags(TLoadResources options) {
  // Indexed by TLoadResource in enum order. A set of lrDefaultSize and lrMonoChrome, for instance,
  // gives LR_DEFAULTSIZE | LR_MONOCHROME.
  static constexpr UINT Flags[] = {
      0, LR_DEFAULTSIZE, LR_LOADFROMFILE, LR_LOADMAP3DCOLORS, LR_LOADTRANSPARENT, LR_MONOCHROME};
  UINT result = 0;
  for (int i = 0; i < TSetTraits<TLoadResource>::Count; ++i)
    if (options.Contains(static_cast<TLoadResource>(i))) result |= Flags[i];
  return result;
}

// The list holds a bare pointer to the link, so the link has to leave it before its memory goes.
// FSender is null if the list died first.
TChangeLink::~TChangeLink() {
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

// A link knows one sender at a time, so it leaves the old list before it joins the new one. With
// no new list the link object stays, unregistered, ready for a later call.
void FollowImages(TOwned<TChangeLink>& link, TCustomImageList* list, TNotifyEvent changed) {
  if (link && link->Sender()) link->Sender()->UnRegisterChanges(link.get());
  if (!list) return;
  if (!link) link.reset(NewObject<TChangeLink>());
  link->OnChange = std::move(changed);
  list->RegisterChanges(link.get());
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

// Initialize is virtual; called from the constructor it would not reach a descendant's override.
void TCustomImageList::AfterConstruction() {
  TComponent::AfterConstruction();
  Initialize();
}

TCustomImageList::~TCustomImageList() {
  // Links may outlive the list. Clearing their sender keeps their destructors from calling back
  // into a list that is gone.
  for (TChangeLink* link : FClients) link->SetSender(nullptr);
  FClients.clear();
  FreeHandle();
}

// The list is made without an owner, so it belongs to the caller. SetSize raises for a size out of
// range, and the half-made list is then freed before the exception goes on.
TCustomImageList* TCustomImageList::CreateSize(Integer width, Integer height) {
  TCustomImageList* list = NewObject<TCustomImageList>(nullptr);
  try {
    list->SetSize(width, height);
  } catch (...) {
    FreeObject(list);
    throw;
  }
  return list;
}

// Without ShareImages the handle is destroyed in either case; with it, only when FOwnHandle says
// the list made or loaded the handle itself. It sends no notice: callers run Change when one is
// due.
void TCustomImageList::FreeHandle() {
  if (FHandle && (!FShareImages || FOwnHandle)) ImageList_Destroy(FHandle);
  FHandle = nullptr;
  FOwnHandle = false;
}

void TCustomImageList::HandleNeeded() {
  if (FHandle) return;
  // Indexed by TColorDepth in enum order. Depth and mask are fixed when the system list is
  // created, which is why changing either goes through Recreate.
  static constexpr UINT Depths[] = {ILC_COLORDDB, ILC_COLOR4, ILC_COLOR8, ILC_COLOR16, ILC_COLOR24, ILC_COLOR32};
  UINT flags = Depths[FColorDepth] | (FMasked ? ILC_MASK : 0);
  // FAllocBy serves as both the initial room and the growth step; it is read only here and in the
  // resource loader, so a later change does not affect an existing handle.
  FHandle = ImageList_Create(FWidth, FHeight, flags, FAllocBy, FAllocBy);
  if (!FHandle) throw EInvalidOperation(SInvalidImageList);
  FOwnHandle = true;
  // The colour may have been set while there was no handle, so it is passed on now.
  ImageList_SetBkColor(FHandle, ImageListColor(FBkColor));
}

HIMAGELIST TCustomImageList::Handle() {
  HandleNeeded();
  return FHandle;
}

// FreeHandle leaves FOwnHandle false, so under ShareImages the given handle is not destroyed
// later. A caller that hands over a list nobody else holds must set FOwnHandle after this call. A
// null value keeps the current size and colours.
void TCustomImageList::SetHandle(HIMAGELIST value) {
  if (value == FHandle) return;
  FreeHandle();
  FHandle = value;
  if (value) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(value, &cx, &cy);
    FWidth = cx;
    FHeight = cy;
    FBkColor = static_cast<TColor>(ImageList_GetBkColor(value));
    // The system's "no colour" value is turned back into clNone, so that ImageListColor recognises
    // it later.
    if (static_cast<COLORREF>(FBkColor) == CLR_NONE) FBkColor = clNone;
  }
  Change();
}

// Properties that shape the system list make a new one, keeping the images.
void TCustomImageList::Recreate() {
  // With no handle there is nothing to convert: the new setting is picked up when HandleNeeded
  // first runs.
  if (!FHandle) return;
  HIMAGELIST old = FHandle;
  // Read before HandleNeeded, which sets FOwnHandle for the new list; afterwards it would no
  // longer tell who owns the old one.
  bool shared = FShareImages && !FOwnHandle;
  // Clearing the field makes HandleNeeded create a second list while the old one stays alive as
  // the source of the copies.
  FHandle = nullptr;
  HandleNeeded();
  for (int i = 0, n = ImageList_GetImageCount(old); i < n; ++i) {
    IMAGEINFO info;
    if (ImageList_GetImageInfo(old, i, &info)) {
      // Copy image i of the old list through a bitmap pair of one image.
      TDibSurface image(FWidth, FHeight);
      ImageList_DrawEx(old, i, image.DC(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_IMAGE);
      HBITMAP mask = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
      HDC m = CreateCompatibleDC(nullptr);
      HGDIOBJ om = SelectObject(m, mask);
      // The mask draws only its opaque part: what stays white is transparent.
      PatBlt(m, 0, 0, FWidth, FHeight, WHITENESS);
      ImageList_Draw(old, i, m, 0, 0, ILD_MASK);
      // The mask is deselected first, since GDI does not delete a bitmap that is still selected
      // into a device context.
      SelectObject(m, om);
      DeleteDC(m);
      ImageList_Add(FHandle, image.Bitmap(), FMasked ? mask : nullptr);
      DeleteObject(mask);
    }
  }
  if (!shared) ImageList_Destroy(old);
  Change();
}

Integer TCustomImageList::Count() { return FHandle ? ImageList_GetImageCount(FHandle) : 0; }

// With three images the valid indexes are 0 to 2, or 0 to 3 with allowEnd, where 3 means behind
// the last one. On an empty list only 0 with allowEnd passes.
void TCustomImageList::CheckIndex(Integer index, bool allowEnd) {
  if (index < 0 || index > Count() - (allowEnd ? 0 : 1)) throw EInvalidOperation(SImageIndexError);
}

Integer TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  HandleNeeded();
  // The handle has been created by now, even if there turns out to be nothing to add.
  if (!image || image->Empty()) return -1;
  Integer result = ImageList_Add(FHandle, image->Handle(), mask && !mask->Empty() ? mask->Handle() : nullptr);
  Change();
  return result;
}

Integer TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  HandleNeeded();
  if (!image || image->Empty()) return -1;
  // The system list blackens the masked pixels of what it is given.
  TOwned<TBitmap> copy = MakeOwned<TBitmap>();
  copy->Assign(image);
  COLORREF key = maskColor == clNone ? CLR_DEFAULT : static_cast<COLORREF>(ColorToRGB(maskColor));
  Integer result = ImageList_AddMasked(FHandle, copy->Handle(), key);
  Change();
  return result;
}

Integer TCustomImageList::AddIcon(TIcon* image) {
  HandleNeeded();
  if (!image || image->Empty()) return -1;
  Integer result = ImageList_AddIcon(FHandle, image->Handle());
  Change();
  return result;
}

// Renders the image and its mask into two bitmaps of the source list's size and hands them to Add.
// The index is checked against the source list, not this one.
Integer TCustomImageList::AddImage(TCustomImageList* value, Integer index) {
  if (!value) return -1;
  value->CheckIndex(index);
  HandleNeeded();
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  TOwned<TBitmap> mask = MakeOwned<TBitmap>();
  image->SetSize(value->Width(), value->Height());
  // Made monochrome before it gets its size, as a mask holds one bit per pixel.
  mask->SetMonochrome(true);
  mask->SetSize(value->Width(), value->Height());
  // The mask draws only its opaque part: what stays white is transparent.
  mask->Canvas()->Brush()->SetColor(clWhite);
  mask->Canvas()->FillRect(Rect(0, 0, value->Width(), value->Height()));
  ImageList_DrawEx(value->Handle(), index, image->Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_IMAGE);
  ImageList_Draw(value->Handle(), index, mask->Canvas()->Handle(), 0, 0, ILD_MASK);
  return Add(image.get(), mask.get());
}

void TCustomImageList::AddImages(TCustomImageList* value) {
  // Adding a list to itself does nothing. The update bracket below turns the notices of the single
  // additions into one.
  if (!value || value == this) return;
  BeginUpdate();
  for (Integer i = 0, n = value->Count(); i < n; ++i) AddImage(value, i);
  EndUpdate();
}

// Each move shifts only the images between target and source, so the added ones still waiting keep
// their places. With A B C and X Y added at 3 and 4, index 1: Move(3, 1) gives A X B C Y, then
// Move(4, 2) gives A X Y B C.
void TCustomImageList::MoveLast(Integer first, Integer count, Integer index) {
  // The added images stand at the end: move them, first to last, to index.
  for (Integer k = 0; k < count; ++k) Move(first + k, index + k);
}

void TCustomImageList::Insert(Integer index, TBitmap* image, TBitmap* mask) {
  CheckIndex(index, true);
  // A wide bitmap can add several images, so the number to move is found by comparing the counts
  // before and after.
  Integer before = Count();
  BeginUpdate();
  Integer first = Add(image, mask);
  if (first < 0) {
    // The update count must be balanced before the raise, or later changes would stay held back.
    EndUpdate();
    throw EInvalidOperation(SInsertImage);
  }
  MoveLast(first, Count() - before, index);
  EndUpdate();
}

void TCustomImageList::InsertMasked(Integer index, TBitmap* image, TColor maskColor) {
  CheckIndex(index, true);
  Integer before = Count();
  BeginUpdate();
  Integer first = AddMasked(image, maskColor);
  // Nothing was added, so there is nothing to move; the update is closed before the raise.
  if (first < 0) {
    EndUpdate();
    throw EInvalidOperation(SInsertImage);
  }
  MoveLast(first, Count() - before, index);
  EndUpdate();
}

void TCustomImageList::InsertIcon(Integer index, TIcon* image) {
  CheckIndex(index, true);
  BeginUpdate();
  Integer first = AddIcon(image);
  if (first < 0) {
    EndUpdate();
    throw EInvalidOperation(SInsertImage);
  }
  // An icon is one image, so no count is taken before and after.
  MoveLast(first, 1, index);
  EndUpdate();
}

void TCustomImageList::Replace(Integer index, TBitmap* image, TBitmap* mask) {
  HandleNeeded();
  if (!image || !ImageList_Replace(FHandle, index, image->Handle(), mask && !mask->Empty() ? mask->Handle() : nullptr))
    throw EInvalidOperation(SReplaceImage);
  Change();
}

// The system list has no masked replace, so the image is appended with its mask, copied over the
// old one and then removed from the end. In a list of five, replacing index 2 adds at 5, copies 5
// to 2 and removes 5.
void TCustomImageList::ReplaceMasked(Integer index, TBitmap* newImage, TColor maskColor) {
  CheckIndex(index);
  if (!newImage || newImage->Empty()) throw EInvalidOperation(SReplaceImage);
  BeginUpdate();
  Integer added = AddMasked(newImage, maskColor);
  if (added < 0) {
    EndUpdate();
    throw EInvalidOperation(SReplaceImage);
  }
  ImageList_Copy(FHandle, index, FHandle, added, ILCF_MOVE);
  // ILCF_MOVE leaves the source image where it was, so the appended one must be removed here.
  ImageList_Remove(FHandle, added);
  Change();
  EndUpdate();
}

void TCustomImageList::ReplaceIcon(Integer index, TIcon* image) {
  HandleNeeded();
  if (!image || ImageList_ReplaceIcon(FHandle, index, image->Handle()) < 0) throw EInvalidOperation(SReplaceImage);
  Change();
}

void TCustomImageList::Delete(Integer index) {
  // -1 deletes every image, as the system list's removal does.
  if (index != -1) CheckIndex(index);
  // Without a handle there is nothing to remove; the index check has by then refused anything but
  // -1, since Count is 0.
  if (FHandle) ImageList_Remove(FHandle, index);
  Change();
}

void TCustomImageList::Clear() {
  if (FHandle) ImageList_Remove(FHandle, -1);
  Change();
}

// Swaps the image with its neighbour step by step, so the others keep their order. Move(0, 2) on A
// B C gives B A C, then B C A; a single swap of the ends would give C B A.
void TCustomImageList::Move(Integer curIndex, Integer newIndex) {
  if (curIndex == newIndex) return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  int step = newIndex > curIndex ? 1 : -1;
  for (Integer i = curIndex; i != newIndex; i += step) ImageList_Copy(FHandle, i + step, FHandle, i, ILCF_SWAP);
  Change();
}

bool TCustomImageList::Overlay(Integer imageIndex, TOverlay overlay) {
  if (!FHandle || overlay > 3) return false;
  // Overlays count from 0 here but from 1 in the system list, so overlay 0 becomes 1 and 3 becomes
  // 4.
  return ImageList_SetOverlayImage(FHandle, imageIndex, overlay + 1) != 0;
}

void TCustomImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, bool enabled) {
  Draw(canvas, x, y, index, FDrawingStyle, FImageType, enabled);
}

void TCustomImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, TDrawingStyle drawingStyle,
                            TImageType imageType, bool enabled) {
  if (FHandle) DoDraw(index, canvas, x, y, StyleOf(drawingStyle, imageType), enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* canvas, Integer x, Integer y, Integer imageIndex, TOverlay overlay,
                                   bool enabled) {
  // The overlay number travels inside the style flags, again counted from 1: overlay 2 becomes
  // INDEXTOOVERLAYMASK(3), which is 0x300.
  if (FHandle && overlay <= 3)
    DoDraw(imageIndex, canvas, x, y, StyleOf(FDrawingStyle, FImageType) | INDEXTOOVERLAYMASK(overlay + 1), enabled);
}

void TCustomImageList::DoDraw(Integer index, TCanvas* canvas, Integer x, Integer y, UINT style, bool enabled) {
  if (!FHandle || index < 0 || index >= Count()) return;
  HDC dc = canvas->Handle();
  if (enabled) {
    // A width and height of 0 draw the image at its full size.
    ImageList_DrawEx(FHandle, index, dc, x, y, 0, 0, ImageListColor(FBkColor), ImageListColor(FBlendColor), style);
    return;
  }
  // Disabled: the image's shape embossed, a highlight one pixel down and to
  // the right under a shadow, as the classic look draws greyed glyphs.
  TDibSurface image(FWidth, FHeight);
  if (!image.Valid()) return;
  RECT all{0, 0, FWidth, FHeight};
  FillRect(image.DC(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(FHandle, index, image.DC(), 0, 0, ILD_TRANSPARENT);
  HBITMAP shape = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  HDC m = CreateCompatibleDC(nullptr);
  HGDIOBJ om = SelectObject(m, shape);
  // Colour to monochrome: the white background turns 1, the image 0; then
  // invert so that the image is 1.
  ::SetBkColor(image.DC(), RGB(255, 255, 255));
  BitBlt(m, 0, 0, FWidth, FHeight, image.DC(), 0, 0, NOTSRCCOPY);
  // Blitting a monochrome bitmap to a colour context turns 0 bits into the text colour and 1 bits
  // into the background colour. Black and white make them all-zero and all-one masks for the
  // raster operation.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
  // The operation computes D ^ (S & (P ^ D)): where the shape is 1 the brush is painted, where it
  // is 0 the destination stays as it was.
  constexpr DWORD DSPDxax = 0x00E20746;
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  BitBlt(dc, x + 1, y + 1, FWidth, FHeight, m, 0, 0, DSPDxax);
  // The shadow comes second, so it covers the highlight where the two overlap. System colour
  // brushes belong to the system and are not deleted.
  SelectObject(dc, GetSysColorBrush(COLOR_BTNSHADOW));
  BitBlt(dc, x, y, FWidth, FHeight, m, 0, 0, DSPDxax);
  // The canvas's own brush and colours go back, since the context is only borrowed from it.
  SelectObject(dc, oldBrush);
  SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBk);
  SelectObject(m, om);
  DeleteDC(m);
  DeleteObject(shape);
}

bool TCustomImageList::GetBitmap(Integer index, TBitmap* image) {
  // Tested before SetSize, so a refused call leaves the caller's bitmap untouched.
  if (!image || !FHandle || index < 0 || index >= Count()) return false;
  image->SetSize(FWidth, FHeight);
  Draw(image->Canvas(), 0, 0, index);
  return true;
}

void TCustomImageList::GetIcon(Integer index, TIcon* image) {
  if (!image || !FHandle) return;
  // ImageList_GetIcon makes a new icon, which is handed on to the image.
  image->SetHandle(ImageList_GetIcon(FHandle, index, ILD_NORMAL));
}

// The bitmap holds the images of the whole list, not just image 0, and still belongs to the system
// list: callers must not delete it.
HBITMAP TCustomImageList::GetImageBitmap() {
  IMAGEINFO info;
  if (FHandle && Count() > 0 && ImageList_GetImageInfo(FHandle, 0, &info)) return info.hbmImage;
  return nullptr;
}

HBITMAP TCustomImageList::GetMaskBitmap() {
  IMAGEINFO info;
  if (FHandle && Count() > 0 && ImageList_GetImageInfo(FHandle, 0, &info)) return info.hbmMask;
  return nullptr;
}

bool TCustomImageList::ResourceLoad(TResType resType, const String& name, TColor maskColor) {
  return ResInstLoad(nullptr, resType, name, maskColor);
}

bool TCustomImageList::ResInstLoad(const void* instance, TResType resType, const String& name, TColor maskColor) {
  if (resType != rtBitmap) return false;
  TOwned<TBitmap> strip = MakeOwned<TBitmap>();
  try {
    strip->LoadFromResourceName(instance, name);
  } catch (const EResNotFound&) {
    return false;
  }
  return AddMasked(strip.get(), maskColor) >= 0;
}

bool TCustomImageList::FileLoad(TResType resType, const String& name, TColor maskColor) {
  if (resType != rtBitmap) return false;
  TOwned<TBitmap> strip = MakeOwned<TBitmap>();
  try {
    strip->LoadFromFile(name);
  } catch (const EFOpenError&) {
    return false;
  }
  return AddMasked(strip.get(), maskColor) >= 0;
}

bool TCustomImageList::GetResource(TResType resType, const String& name, Integer width, TLoadResources loadFlags,
                                   TColor maskColor) {
  return GetInstRes(nullptr, resType, name, width, loadFlags, maskColor);
}

bool TCustomImageList::GetInstRes(const void* instance, TResType resType, const String& name, Integer width,
                                  TLoadResources loadFlags, TColor maskColor) {
  // Indexed by TResType in enum order.
  static constexpr UINT Types[] = {IMAGE_BITMAP, IMAGE_CURSOR, IMAGE_ICON};
  // Any module handle will do: the embedded resources are one module.
  HINSTANCE inst = instance ? static_cast<HINSTANCE>(const_cast<void*>(instance)) : reinterpret_cast<HINSTANCE>(1);
  HIMAGELIST list = ImageList_LoadImage(inst, name.c_str(), width, FAllocBy, ImageListColor(maskColor), Types[resType],
                                        LoadResourceFlags(loadFlags));
  if (!list) return false;
  SetHandle(list);
  // Set after SetHandle, whose FreeHandle clears it. The loaded list has no other holder, so it
  // must be freed even under ShareImages.
  FOwnHandle = true;
  return true;
}

bool TCustomImageList::GetInstRes(const void* instance, TResType resType, DWORD resID, Integer width,
                                  TLoadResources loadFlags, TColor maskColor) {
  // A number is passed as a name in the "#" form, so 101 becomes "#101".
  return GetInstRes(instance, resType, u"#" + IntToStr(static_cast<Int64>(resID)), width, loadFlags, maskColor);
}

void TCustomImageList::DefineProperties(TFiler* filer) {
  TComponent::DefineProperties(filer);
  bool write = Count() > 0;
  // The counts are compared first, so the two streams are built only when they agree. A list
  // emptied against an ancestor with images is still written; Handle() then creates the empty list
  // to write.
  if (auto* ancestor = dynamic_cast<TCustomImageList*>(filer->Ancestor()))
    write = ancestor->Count() != Count() || StreamedImages(ancestor) != StreamedImages(this);
  filer->DefineBinaryProperty(
      u"Bitmap",
      [this](TStream* stream) {
        HIMAGELIST list = ImageList_Read(stream);
        if (!list) throw EReadError(SImageReadFail);
        SetHandle(list);
        FOwnHandle = true;
      },
      [this](TStream* stream) { ImageList_Write(Handle(), stream); }, write);
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }

// Only the outermost call sends the held notice, and only if something changed in between. An
// EndUpdate too many does not take the count below zero.
void TCustomImageList::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0 && FChanged) {
    FChanged = false;
    Change();
  }
}

// Within an update only FChanged is set. The flag is cleared before the handlers run, so a change
// made by a handler is recorded anew.
void TCustomImageList::Change() {
  FChanged = true;
  if (FUpdateCount > 0) return;
  FChanged = false;
  // A link may unregister itself from inside its handler.
  std::vector<TChangeLink*> clients = FClients;
  // The loop runs over a copy, and each link is looked up in the live list first. A link that an
  // earlier handler unregistered or freed is thus compared by address only, not called.
  for (TChangeLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
  if (OnChange) OnChange(this);
}

// Registering twice has no effect, so a link hears each change once. The list does not own the
// link.
void TCustomImageList::RegisterChanges(TChangeLink* value) {
  if (!value || std::find(FClients.begin(), FClients.end(), value) != FClients.end()) return;
  value->SetSender(this);
  FClients.push_back(value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* value) {
  auto it = std::find(FClients.begin(), FClients.end(), value);
  if (it == FClients.end()) return;
  value->SetSender(nullptr);
  FClients.erase(it);
}

void TCustomImageList::SetSize(Integer width, Integer height) {
  if (width < 1 || height < 1 || width > 32768 || height > 32768) throw EInvalidOperation(SInvalidImageSize);
  // Returning early matters: ImageList_SetIconSize removes all images even when the size stays the
  // same.
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  if (FHandle) ImageList_SetIconSize(FHandle, width, height);
  Change();
}

void TCustomImageList::SetBkColor(TColor value) {
  FBkColor = value;
  if (FHandle) ImageList_SetBkColor(FHandle, ImageListColor(value));
  Change();
}

// The style is read at drawing time, so the system list needs no change; listeners are told so
// that they can repaint.
void TCustomImageList::SetDrawingStyle(TDrawingStyle value) {
  if (value == FDrawingStyle) return;
  FDrawingStyle = value;
  Change();
}

void TCustomImageList::SetImageType(TImageType value) {
  if (value == FImageType) return;
  FImageType = value;
  Change();
}

void TCustomImageList::SetMasked(bool value) {
  if (value == FMasked) return;
  FMasked = value;
  Recreate();
}

void TCustomImageList::SetColorDepth(TColorDepth value) {
  if (value == FColorDepth) return;
  FColorDepth = value;
  Recreate();
}

void TCustomImageList::Assign(TPersistent* source) {
  if (auto* list = dynamic_cast<TCustomImageList*>(source)) {
    // Must come before FreeHandle, which would otherwise destroy the very images to be copied.
    if (list == this) return;
    BeginUpdate();
    FreeHandle();
    FWidth = list->FWidth;
    FHeight = list->FHeight;
    FAllocBy = list->FAllocBy;
    FBkColor = list->FBkColor;
    FBlendColor = list->FBlendColor;
    FDrawingStyle = list->FDrawingStyle;
    FImageType = list->FImageType;
    FMasked = list->FMasked;
    FColorDepth = list->FColorDepth;
    // The images below are a duplicate of this list's own, so nothing is shared any more.
    // Registered links and OnChange are not copied: this list keeps its own listeners.
    FShareImages = false;
    if (list->FHandle) {
      FHandle = ImageList_Duplicate(list->FHandle);
      FOwnHandle = FHandle != nullptr;
    }
    Change();
    EndUpdate();
    return;
  }
  // A null source removes the images and leaves size, colours and styles alone.
  if (!source) {
    Clear();
    return;
  }
  TComponent::Assign(source);
}

QM_CLASS_IMPL(TChangeLink)
QM_CLASS_IMPL(TCustomImageList)
QM_CLASS_IMPL(TImageList)
