#include "ui/ExtImgList.h"

#include "kit/gdiplus/GPImage.h"
#include "kit/graphics/Graphics.h"
#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

namespace ui {

namespace {

constexpr const char16_t* kNilGraphic = u"TExtImageList.AddFromGraphic : nil Graphic";
constexpr const char16_t* kNilImage = u"TExtImageList.GetDefaultTransparentColor : nil Image";

bool HasPicture(TBitmap* bitmap) { return bitmap && !bitmap->Empty(); }

// The PNG's own conversion: a premultiplied 32-bit bitmap, marked so, so that
// the transparency rule sees its alpha.
void CopyPngInto(kit::TqmPNGImage* png, TBitmap* image) {
  TOwned<TBitmap> bitmap(png->GetAsBitmap());
  image->Assign(bitmap.get());
  image->SetAlphaFormat(afPremultiplied);
}

// The platform's PNG class goes through its bytes, which the component
// family's PNG image reads.
void CopyPlatformPngInto(TGraphic* graphic, TBitmap* image) {
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  graphic->SaveToStream(stream.get());
  stream->SetPosition(0);
  TOwned<kit::TqmPNGImage> png = MakeOwned<kit::TqmPNGImage>();
  png->LoadFromStream(stream.get());
  CopyPngInto(png.get(), image);
}

}  // namespace

Integer TExtImageList::AddFromGraphic(kit::TwkImageList* list, TGraphic* graphic) {
  Assert(graphic != nullptr, kNilGraphic);
  if (auto* icon = dynamic_cast<TIcon*>(graphic)) return list->AddIcon(icon);

  TOwned<kit::TwkImageInfo> info = MakeOwned<kit::TwkImageInfo>();
  info->SetMaskColor(clNone);
  TBitmap* image = info->Image();
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
    info->SetImage(bitmap);
  } else if (auto* png = dynamic_cast<kit::TqmPNGImage*>(graphic)) {
    CopyPngInto(png, image);
  } else if (SameText(graphic->ClassName(), u"TPNGImage")) {
    CopyPlatformPngInto(graphic, image);
  } else {
    image->Assign(graphic);
  }
  info->SetMaskColor(GetDefaultTransparentColor(info->Image(), info->Mask()));
  if (HasPicture(info->Mask())) return list->Add(info->Image(), info->Mask());
  return list->AddMasked(info->Image(), info->MaskColor());
}

void TExtImageList::AddPNGFromResource(kit::TwkImageList* list, const String& name) {
  TOwned<TPngImage> resource = MakeOwned<TPngImage>();
  resource->LoadFromResourceName(GetModuleHandle(nullptr), name);
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  resource->SaveToStream(stream.get());
  stream->SetPosition(0);
  TOwned<kit::TqmPNGImage> png = MakeOwned<kit::TqmPNGImage>();
  png->LoadFromStream(stream.get());
  AddFromGraphic(list, png.get());
}

TColor TExtImageList::GetDefaultTransparentColor(TBitmap* image, TBitmap* mask) {
  Assert(image != nullptr, kNilImage);
  if (HasPicture(mask) || IsAlphaBitmap(image)) return clNone;
  return image->Canvas()->Pixels(0, image->Height() - 1);
}

bool TExtImageList::IsAlphaBitmap(TBitmap* bitmap) {
  if (auto* own = dynamic_cast<kit::TwkBitmap*>(bitmap)) return own->AlphaFormat() != afIgnored;
  TOwned<kit::TwkBitmap> copy(kit::TwkBitmap::Create());
  copy->Assign(bitmap);
  return copy->AlphaFormat() != afIgnored;
}

}  // namespace ui
