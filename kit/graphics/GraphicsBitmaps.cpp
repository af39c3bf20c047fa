// Bitmaps with a kit canvas and update locking, 32-bit bitmaps with their
// colour operations, the colour list, and the routines that copy bitmaps
// and bitmap handles.

#include <cmath>
#include <cstring>

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

namespace kit {

// ---------------------------------------------------------------------------
// TwkBitmap

TwkBitmap::TwkBitmap(Integer width, Integer height) : FInitialWidth(width), FInitialHeight(height) {}

TwkBitmap::TwkBitmap(Integer width, Integer height, TPixelFormat format)
    : FInitialWidth(width), FInitialHeight(height), FInitialFormat(format) {}

TwkBitmap::~TwkBitmap() { FwkCanvas.reset(); }

void TwkBitmap::AfterConstruction() {
  TBitmap::AfterConstruction();
  // Here rather than in the constructor, so that a descendant's format and
  // its check of every change apply from the first notification.
  Initialize(FInitialWidth, FInitialHeight, FInitialFormat.value_or(DefaultPixelFormat()));
}

// The format and the size change under one lock, so observers and the Update check see only the
// finished bitmap. Force makes the notification come even if neither call changed anything.
void TwkBitmap::Initialize(Integer width, Integer height, TPixelFormat format) {
  BeginUpdate();
  SetPixelFormat(format);
  SetSize(width, height);
  EndUpdate(TUpdateEnd::Force);
}

// The wrapper is made on first use and stays owned by the bitmap; it draws on the bitmap's own
// canvas.
TwkCanvas* TwkBitmap::wkCanvas() {
  if (!FwkCanvas) FwkCanvas.reset(NewObject<TwkCanvas>(Canvas()));
  return FwkCanvas.get();
}

// Must pair with a BeginUpdate. Only the outermost call notifies, and then only if something
// changed meanwhile or the caller forces it.
void TwkBitmap::EndUpdate(TUpdateEnd end) {
  --FLockCount;
  if (FLockCount == 0 && (end == TUpdateEnd::Force || FModified)) Changed(this);
}

// While locked, a change is merely noted for EndUpdate. Otherwise the base class notifies first
// and Update runs after it; if Update throws, FModified is not cleared.
void TwkBitmap::Changed(TObject* sender) {
  if (FLockCount > 0) {
    FModified = true;
    return;
  }
  TBitmap::Changed(sender);
  Update();
  FModified = false;
}

void TwkBitmap::SetSize(Integer width, Integer height) {
  // Negative sizes count as 0. An unchanged size returns early and sends no notification.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  BeginUpdate();
  // Releases the lock even if the resizing throws.
  TScopeExit end([&] { EndUpdate(); });
  TBitmap::SetSize(width, height);
}

void TwkBitmap::CopyBitmap(TBitmap* srcBitmap, DWORD copyMode) {
  CopyBitmap(srcBitmap, ClientRect(), TPoint{0, 0}, copyMode);
}

void TwkBitmap::CopyBitmap(TBitmap* srcBitmap, const TRect& destRect, const TPoint& srcTopLeft, DWORD copyMode) {
  wkBlitRect(Canvas()->Handle(), srcBitmap->Canvas()->Handle(), destRect, copyMode, srcTopLeft);
}

void TwkBitmap::Rotate(TwkRotationAngle rotationAngle, bool flipVertically) {
  wkCanvas()->RotateBitmap(this, rotationAngle, flipVertically);
}

// ---------------------------------------------------------------------------
// TwkBitmap32

TwkBitmap32* TwkBitmap32::CreateSize(Integer width, Integer height, TClearing clearing) {
  // The caller owns the bitmap. Without TClearing::Clear its pixels are not set here, so the
  // caller has to fill them.
  auto* bitmap = NewObject<TwkBitmap32>(width, height);
  if (clearing == TClearing::Clear) bitmap->Clear();
  return bitmap;
}

// Called from Changed, so a bitmap that ends an update with another depth than 32 bits throws
// there.
void TwkBitmap32::Update() {
  if (wkBitmapBitsPerPixel(this) != 32) throw EqmException(u"Wrong PixelFormat");
}

bool TwkBitmap32::IsAlphaUsed() { return qmBitmapUsesAlpha(this); }

void TwkBitmap32::LoadFromStream(TStream* stream) {
  // The stream may hold a bitmap of another depth. The lock keeps Update from rejecting it before
  // the guard has converted it to 32 bits, which happens also when loading throws.
  BeginUpdate();
  TScopeExit end([&] {
    SetPixelFormat(pf32bit);
    EndUpdate(TUpdateEnd::Force);
  });
  TwkBitmap::LoadFromStream(stream);
}

// An empty list tells the caller that the pixels could not be read.
void TwkBitmap32::GetBitmapColors(TRGBColors& colors) {
  if (!qmGetBitmapColors(this, colors, false)) colors.clear();
}

void TwkBitmap32::SetBitmapColors(const TRGBColors& colors) {
  // A list that does not match the size is ignored. This keeps the copy within the list and makes
  // an empty one from a failed read harmless.
  if (colors.size() != static_cast<size_t>(Width()) * static_cast<size_t>(Height())) return;
  qmSetBitmapColors(this, colors.data(), false);
}

void TwkBitmap32::Clear() { wkFillBitmapBlack(this); }

namespace {

// Reads the pixels, changes each in memory and writes them back once.
template <class F>
void ForEachPixel(TwkBitmap32* bitmap, F change) {
  TRGBColors colors;
  bitmap->GetBitmapColors(colors);
  if (colors.empty()) return;
  for (RGBQUAD& q : colors) change(q);
  bitmap->SetBitmapColors(colors);
}

}  // namespace

void TwkBitmap32::SetAlphaChannel(Byte alpha) {
  ForEachPixel(this, [alpha](RGBQUAD& q) { q.rgbReserved = alpha; });
}

// The percentage is the brightness that remains: 80 turns 200 into 160, and 100 changes nothing.
// It must lie between 0 and 100 for the result to fit a byte.
void TwkBitmap32::Darken(Integer percent) {
  auto darken = [percent](BYTE c) { return static_cast<BYTE>(percent * c / 100); };
  ForEachPixel(this, [&](RGBQUAD& q) {
    q.rgbBlue = darken(q.rgbBlue);
    q.rgbGreen = darken(q.rgbGreen);
    q.rgbRed = darken(q.rgbRed);
  });
}

// The percentage is the part of the distance to white that remains: 50 turns 155 into 255 - 0.5 *
// 100 = 205, 100 changes nothing and 0 gives white.
void TwkBitmap32::Lighten(Integer percent) {
  auto lighten = [percent](BYTE c) {
    return static_cast<BYTE>(static_cast<Integer>(std::trunc(255.0 - percent / 100.0 * (255 - c))));
  };
  ForEachPixel(this, [&](RGBQUAD& q) {
    q.rgbBlue = lighten(q.rgbBlue);
    q.rgbGreen = lighten(q.rgbGreen);
    q.rgbRed = lighten(q.rgbRed);
  });
}

void TwkBitmap32::Invert() { CopyBitmap(this, NOTSRCCOPY); }

// Turns pixels black where the mask is white and keeps them where it is black.
void TwkBitmap32::Filter(TwkBitmap32* maskBitmap) {
  constexpr DWORD DestinationAndNotSource = 0x00220326;
  CopyBitmap(maskBitmap, DestinationAndNotSource);
}

// Pixels of the key colour become 0 in all channels, whatever their alpha was. Others become
// opaque if their alpha is 0 and keep a partial alpha.
void TwkBitmap32::RecoverTransparency(TColor transparentColor) {
  const uint32_t key = qmMakeRGBQuad(transparentColor, 0) & 0x00FFFFFF;
  ForEachPixel(this, [key](RGBQUAD& q) {
    const uint32_t rgb = q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16);
    if (rgb == key)
      q = RGBQUAD{0, 0, 0, 0};
    else if (q.rgbReserved == 0)
      q.rgbReserved = 255;
  });
}

// This bitmap is the source, taken whole; the rectangle lies in the destination.
void TwkBitmap32::AlphaBlend(TwkBitmap32* destBitmap, const TRect& r, bool smoothImage, Byte constantAlpha) {
  wkAlphaBlendBitmap(destBitmap, this, r, ClientRect(), smoothImage, constantAlpha);
}

// ---------------------------------------------------------------------------
// TwkColorList

Integer TwkColorList::Add(TColor color) {
  FItems.push_back(qmMakeRGBQuad(color, 0));
  return Count() - 1;
}

// ---------------------------------------------------------------------------
// Routines

void wkResizeImageBitmap(TwkBitmap32* bitmap, Integer width, Integer height, bool stretch, bool smooth,
                         TColor maskColor) {
  // The picture is saved first, because the same bitmap is then resized and cleared.
  TOwned<TwkBitmap32> copy(TwkBitmap32::CreateSize(bitmap->Width(), bitmap->Height()));
  copy->CopyBitmap(bitmap);
  bitmap->SetSize(width, height);
  if (stretch || maskColor == clNone)
    bitmap->Clear();
  else
    bitmap->wkCanvas()->FillRect(bitmap->ClientRect(), maskColor);
  if (stretch) {
    // Blends over what is there, which is why the bitmap was cleared before.
    copy->AlphaBlend(bitmap, bitmap->ClientRect(), smooth, 255);
    return;
  }
  const Integer w = copy->Width(), h = copy->Height();
  // Floor rounds down for negative margins too: an image 21 wide in a width of 16 starts at
  // floor(-2.5) = -3, where integer division would give -2.
  const Integer left = static_cast<Integer>(std::floor((width - w) / 2.0));
  const Integer top = static_cast<Integer>(std::floor((height - h) / 2.0));
  bitmap->CopyBitmap(copy.get(), TRect{left, top, left + w, top + h}, TPoint{0, 0});
}

void wkDrawBitmapInto(TBitmap* dest, TBitmap* source) {
  wkBlitBitmap(dest->Canvas()->Handle(), source, TRect{0, 0, dest->Width(), dest->Height()}, SRCCOPY);
  // The blit goes straight to the DC, so the change is flagged by hand.
  dest->SetModified(true);
}

TBitmap* wkDuplicateBitmap(TBitmap* bitmap) {
  TBitmap* copy = NewObject<TBitmap>();
  copy->Assign(bitmap);
  return copy;
}

// The caller owns the returned handle. 32-bit bitmaps on the old platform are copied by hand into
// a new DIB section; the others go through CopyImage, where sizes of 0 keep the original size.
HBITMAP wkCopyBitmapHandle(HBITMAP handle) {
  BITMAP info{};
  if (qmOSWin9xPlatform && GetObjectW(handle, sizeof(info), &info) && info.bmBitsPixel == 32) {
    // The old family's image copy loses the alpha bytes of 32-bit bitmaps.
    BITMAPINFO header{};
    qmInitBitmapInfoHeader32(header.bmiHeader, info.bmWidth, info.bmHeight, false);
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy) return nullptr;
    // Rows of 32-bit pixels need no padding, so the size is simply the pixel count times 4.
    const size_t size = static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight) * 4;
    // Only a DIB section exposes its bits. For other bitmaps GetDIBits fetches them, and the
    // screen DC it needs is given back at once.
    if (info.bmBits) {
      std::memcpy(bits, info.bmBits, size);
    } else if (TwkScreenCanvas* screen = wkGlobalScreenCanvas()) {
      GetDIBits(screen->Handle(), handle, 0, static_cast<UINT>(info.bmHeight), bits, &header, DIB_RGB_COLORS);
      screen->Dormant();
    }
    return copy;
  }
  return static_cast<HBITMAP>(CopyImage(handle, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// A 64 by 32 bitmap with images of 16 by 16 holds 4 * 2 = 8. If a side does not divide evenly, the
// bitmap counts as a single image.
Integer wkImageCountInBitmap(TBitmap* bitmap, Integer width, Integer height) {
  if (width <= 0 || height <= 0 || bitmap->Width() % width != 0 || bitmap->Height() % height != 0) return 1;
  return (bitmap->Width() / width) * (bitmap->Height() / height);
}

// Compares what the lists write to a stream, byte by byte. The counts are checked first, which
// spares the writing for lists of different length and for empty ones.
bool wkImageListsEqual(TCustomImageList* list1, TCustomImageList* list2) {
  if (list1->Count() != list2->Count()) return false;
  if (list1->Count() == 0) return true;
  TMemoryStream stream1, stream2;
  ImageList_Write(list1->Handle(), &stream1);
  ImageList_Write(list2->Handle(), &stream2);
  return stream1.Size() == stream2.Size() &&
         std::memcmp(stream1.Memory(), stream2.Memory(), static_cast<size_t>(stream1.Size())) == 0;
}

}  // namespace kit
