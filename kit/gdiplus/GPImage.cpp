// The GDI+ image graphic, its data, its stream helpers and the unit that
// registers the PNG and smart images as picture formats.
#include <cstring>

#include "kit/gdiplus/GPImage.h"
#include "kit/gdiplus/internal/GdiPlusProcs.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Variants.h"

namespace kit {

using kit_detail::GdiPlus;

// ---------------------------------------------------------------------------
// TqmGPMemoryStream

TqmGPMemoryStream::~TqmGPMemoryStream() { Clear(); }

// newCapacity goes both ways: zero or less frees the block and comes back as 0 with a nil answer.
// The memory comes from GdipAlloc, so it has to go back through GdipFree and no other allocator.
void* TqmGPMemoryStream::Realloc(NativeInt& newCapacity) {
  void* old = Memory();
  const NativeInt oldCapacity = Capacity();
  if (newCapacity <= 0) {
    newCapacity = 0;
    if (old) GdiPlus().GdipFree(old);
    return nullptr;
  }
  if (newCapacity == oldCapacity && old) return old;
  // The new block is taken before the old one goes: when this fails, the stream still has its
  // contents.
  void* block = GdiPlus().GdipAlloc(static_cast<size_t>(newCapacity));
  if (!block) throw EStreamError(u"Out of memory while expanding memory stream");
  if (old) {
    std::memcpy(block, old, static_cast<size_t>(std::min(oldCapacity, newCapacity)));
    GdiPlus().GdipFree(old);
  }
  return block;
}

// ---------------------------------------------------------------------------
// TqmGPStreamAdapter

HRESULT TqmGPStreamAdapter::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
  if (!pstatstg) return S_OK;
  *pstatstg = STATSTG();
  // GDI+ calls this through the IStream interface, and an exception must not pass a COM call, so
  // it becomes an HRESULT.
  try {
    return TStreamAdapter::Stat(pstatstg, grfStatFlag);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// ---------------------------------------------------------------------------
// TqmGPImageData

TqmGPImageData::~TqmGPImageData() { FreeAndNil(FData); }

void TqmGPImageData::Clear() {
  FreeAndNil(FData);
  TRGBColors().swap(FBits);
  FBitsBounds = TSize{0, 0};
  FNewSize = TSize{0, 0};
}

// Clears first, so source must be another object; AssignFromGPImage turns self-assignment away.
// The encoded bytes are copied, not shared, since each data object frees its own FData. A resize
// still waiting in FNewSize is copied along.
void TqmGPImageData::Assign(TqmGPImageData* source) {
  Clear();
  FBits = source->FBits;
  FBitsBounds = source->FBitsBounds;
  FNewSize = source->FNewSize;
  if (source->FData) {
    TOwned<TqmGPMemoryStream> data = MakeOwned<TqmGPMemoryStream>();
    data->LoadFromStream(source->FData);
    data->SetPosition(0);
    FData = data.release();
  }
}

void TqmGPImageData::LoadFromBits(const TRGBColors& bits, const TSize& size, bool hasAlphaChannel) {
  Clear();
  // Pixels that are not one a place would be read past their end.
  if (size.cx <= 0 || size.cy <= 0 || bits.size() != static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy))
    return;
  FBits = bits;
  FBitsBounds = size;
  // Pixels without an alpha channel often carry 0 in the reserved byte, which would be read as
  // fully transparent, so it is set to opaque.
  if (!hasAlphaChannel)
    for (RGBQUAD& q : FBits) q.rgbReserved = 255;
}

void TqmGPImageData::LoadFromStream(TStream* stream) {
  Clear();
  const Int64 rest = stream->Size() - stream->Position();
  // Must return here: CopyFrom with a count of 0 means the whole stream from its start, the way
  // SaveToStreamByCodec uses it.
  if (rest <= 0) return;
  TOwned<TqmGPMemoryStream> data = MakeOwned<TqmGPMemoryStream>();
  data->CopyFrom(stream, rest);
  data->SetPosition(0);
  FData = data.release();
}

// ---------------------------------------------------------------------------
// TqmGPImage: making

namespace {

TqmGPImage* NewImage(TClass cls) {
  if (!cls) return NewObject<TqmGPImage>();
  TOwned<TObject> made(CreateInstance(cls));
  auto* image = dynamic_cast<TqmGPImage*>(made.get());
  if (!image) RaiseInvalidCast(made.get(), TqmGPImage::StaticClass());
  return static_cast<TqmGPImage*>(made.release());
}

TqmImageDataFormat FormatOf(const GUID& raw) {
  // Images built in memory answer the memory bitmap format, so one that was resized or converted
  // counts as a bitmap whatever it was loaded from. Metafiles and icons are counted here too.
  if (raw == ImageFormatBMP || raw == ImageFormatMemoryBMP || raw == ImageFormatEMF || raw == ImageFormatWMF ||
      raw == ImageFormatIcon)
    return qmImageBitmap;
  if (raw == ImageFormatJPEG) return qmImageJpeg;
  if (raw == ImageFormatPNG) return qmImagePng;
  if (raw == ImageFormatTIFF) return qmImageTiff;
  if (raw == ImageFormatGIF) return qmImageGif;
  return qmImageUnknown;
}

// A graphics on an image, deleted when the scope ends.
struct TImageGraphics {
  GpGraphics* Handle = nullptr;
  explicit TImageGraphics(GpImage* image) { qmGpCheckStatus(GdiPlus().GdipGetImageGraphicsContext(image, &Handle)); }
  ~TImageGraphics() { GdiPlus().GdipDeleteGraphics(Handle); }
  TImageGraphics(const TImageGraphics&) = delete;
  TImageGraphics& operator=(const TImageGraphics&) = delete;
};

// The image drawn into a new bitmap of the size given, GDI+'s default
// interpolation.
GpBitmap* RedrawnAt(GpImage* image, int width, int height) {
  GpBitmap* bitmap = qmGpCreateBitmap(width, height);
  TScopeExit disposeOnRaise([&] {
    if (bitmap) GdiPlus().GdipDisposeImage(bitmap);
  });
  {
    TImageGraphics g(bitmap);
    qmGpCheckStatus(GdiPlus().GdipDrawImageRectI(g.Handle, image, 0, 0, width, height));
  }
  GpBitmap* result = bitmap;
  bitmap = nullptr;
  return result;
}

}  // namespace

TqmGPImage::TqmGPImage() : FImageData(NewObject<TqmGPImageData>()) {}

TqmGPImage::~TqmGPImage() {
  // Only what exists goes: pending data is not decoded on the way out.
  if (FHandle && qmGdiPlusLoaded) GdiPlus().GdipDisposeImage(FHandle);
  // After the handle, not before: an image loaded from a stream may go on reading FData as long as
  // it lives.
  FreeAndNil(FImageData);
}

TqmGPImage* TqmGPImage::CreateSize(const TSize& size, Cardinal color, TClass cls) {
  TOwned<TqmGPImage> image(NewImage(cls));
  if (size.cx > 0 && size.cy > 0) {
    RGBQUAD q;
    // The colour is packed with alpha on top: 0xFF3366CC gives alpha FF, red 33, green 66 and blue
    // CC. A size that is not positive makes an empty image.
    q.rgbBlue = static_cast<BYTE>(color);
    q.rgbGreen = static_cast<BYTE>(color >> 8);
    q.rgbRed = static_cast<BYTE>(color >> 16);
    q.rgbReserved = static_cast<BYTE>(color >> 24);
    image->FImageData->LoadFromBits(TRGBColors(static_cast<size_t>(size.cx) * size.cy, q), size, true);
  }
  return image.release();
}

TqmGPImage* TqmGPImage::CreateFromBitmap(TBitmap* bitmap, TClass cls) {
  TOwned<TqmGPImage> image(NewImage(cls));
  image->SetBitmap(bitmap);
  return image.release();
}

TqmGPImage* TqmGPImage::CreateFromHBitmap(HBITMAP bitmap, TClass cls) {
  TOwned<TqmGPImage> image(NewImage(cls));
  GpBitmap* handle = nullptr;
  qmGpCheckStatus(GdiPlus().GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &handle));
  // Straight from the handle: no data is kept and the format stays unknown.
  image->FHandle = handle;
  return image.release();
}

TqmGPImage* TqmGPImage::CreateFromBits(int width, int height, const TRGBColors& bits, bool hasAlphaChannel,
                                       TClass cls) {
  TOwned<TqmGPImage> image(NewImage(cls));
  image->FImageData->LoadFromBits(bits, TSize{width, height}, hasAlphaChannel);
  return image.release();
}

TqmGPImage* TqmGPImage::CreateFromStream(TStream* stream, TClass cls) {
  TOwned<TqmGPImage> image(NewImage(cls));
  image->FImageData->LoadFromStream(stream);
  return image.release();
}

// ---------------------------------------------------------------------------
// The GDI+ image

bool TqmGPImage::HasHandleOrNoData() { return FHandle != nullptr || FImageData->Empty(); }

GpImage* TqmGPImage::Handle() {
  // The image is made on the first call that needs it, so bytes GDI+ cannot read raise here and
  // not while loading. An empty image answers nil, which callers have to expect.
  if (!HasHandleOrNoData()) CreateHandle();
  return FHandle;
}

void TqmGPImage::CreateHandle() {
  const auto& gp = GdiPlus();
  if (FImageData->FData && FImageData->FBits.empty()) {
    FImageData->FData->SetPosition(0);
    // soReference leaves FData with FImageData: the adapter only borrows it. GDI+ may keep the
    // adapter and read later, so the stream must outlive FHandle.
    Ref<IStream> adapter(NewObject<TqmGPStreamAdapter>(FImageData->FData, soReference));
    qmGpCheckStatus(gp.GdipLoadImageFromStream(adapter.Get(), &FHandle));
  } else {
    const TSize& size = FImageData->FBitsBounds;
    GpBitmap* bitmap = nullptr;
    // Each row is size.cx * 4 bytes, so 10 pixels take 40. GDI+ works on this memory without
    // copying it: FBits must not be resized or freed while the handle lives, so the loading
    // methods call FreeHandle first.
    qmGpCheckStatus(gp.GdipCreateBitmapFromScan0(size.cx, size.cy, size.cx * 4, PixelFormat32bppPARGB,
                                                 reinterpret_cast<BYTE*>(FImageData->FBits.data()), &bitmap));
    FHandle = bitmap;
  }
  // Taken as a copy, because Resize ends in SetHandle, which clears the data and FNewSize with it.
  // From then on the redrawn bitmap is all there is.
  const TSize pending = FImageData->FNewSize;
  if (pending.cx > 0 && pending.cy > 0) Resize(pending);
  UpdateImageDataFormat();
}

void TqmGPImage::UpdateImageDataFormat() {
  FImageDataFormat = qmImageUnknown;
  if (!FHandle) return;
  GUID raw;
  qmGpCheckStatus(GdiPlus().GdipGetImageRawFormat(FHandle, &raw));
  FImageDataFormat = FormatOf(raw);
}

void TqmGPImage::FreeHandle() {
  // Pending data is dropped without being decoded: an image whose bytes
  // GDI+ cannot read can still be cleared and loaded afresh.
  if (FHandle) GdiPlus().GdipDisposeImage(FHandle);
  FHandle = nullptr;
  FImageData->Clear();
  FImageDataFormat = qmImageUnknown;
}

void TqmGPImage::SetHandle(GpImage* value) {
  // Nil for nil is a no-op only when no data waits. With undecoded bytes present it goes on, so
  // that Clear() drops them. The image takes over the handle it is given and disposes the old one.
  if (value == FHandle && (FHandle || FImageData->Empty())) return;
  FreeHandle();
  FHandle = value;
  UpdateImageDataFormat();
  Changed(this);
}

TqmImageDataFormat TqmGPImage::ImageDataFormat() {
  Handle();
  return FImageDataFormat;
}

Integer TqmGPImage::Width() {
  GpImage* h = Handle();
  if (!h) return 0;
  REAL w = 0, ht = 0;
  qmGpCheckStatus(GdiPlus().GdipGetImageDimension(h, &w, &ht));
  return static_cast<Integer>(w);
}

Integer TqmGPImage::Height() {
  GpImage* h = Handle();
  if (!h) return 0;
  REAL w = 0, ht = 0;
  qmGpCheckStatus(GdiPlus().GdipGetImageDimension(h, &w, &ht));
  return static_cast<Integer>(ht);
}

bool TqmGPImage::Empty() {
  TRect r = ClientRect();
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

bool TqmGPImage::IsAlphaUsed() {
  // The scan copies the whole image out, so its answer is kept until Changed. It stops at the
  // first pixel that is not fully opaque.
  if (!FIsAlphaUsedAssigned) {
    FIsAlphaUsed = false;
    if (!Empty())
      for (const RGBQUAD& q : GetBitmapBits())
        if (q.rgbReserved != 255) {
          FIsAlphaUsed = true;
          break;
        }
    FIsAlphaUsedAssigned = true;
  }
  return FIsAlphaUsed;
}

void TqmGPImage::Changed(TObject* sender) {
  // Before the inherited call, whose listeners may ask IsAlphaUsed and must not get the old
  // answer.
  FIsAlphaUsedAssigned = false;
  TGraphic::Changed(sender);
}

// ---------------------------------------------------------------------------
// Loading and saving

void TqmGPImage::LoadFromStream(TStream* stream) {
  // The old handle has to go first, since Handle() would go on answering it while new data waits.
  FreeHandle();
  FImageData->LoadFromStream(stream);
  Changed(this);
}

void TqmGPImage::LoadFromBits(int width, int height, const TRGBColors& bits, bool hasAlphaChannel) {
  FreeHandle();
  FImageData->LoadFromBits(bits, TSize{width, height}, hasAlphaChannel);
  Changed(this);
}

void TqmGPImage::SetBitmap(TBitmap* bitmap) {
  FreeHandle();
  TRGBColors colors;
  // The alpha bytes are kept only for 32 bits a pixel; a bitmap of fewer becomes opaque. A nil
  // bitmap, or one whose colours cannot be read, leaves the image empty.
  if (bitmap && qmGetBitmapColors(bitmap, colors, true))
    FImageData->LoadFromBits(colors, TSize{bitmap->Width(), bitmap->Height()}, wkBitmapBitsPerPixel(bitmap) >= 32);
  Changed(this);
}

void TqmGPImage::LoadFromResource(const void* instance, const String& resName, const String& resType) {
  TOwned<TResourceStream> stream = MakeOwned<TResourceStream>(instance, resName, resType);
  LoadFromStream(stream.get());
}

void TqmGPImage::LoadFromFieldValue(const Variant& value) {
  if (!qmVariantIsBinary(value)) return;
  const AnsiString bytes = qmVariantToAnsiBytes(value);
  if (bytes.size() < 8) return;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  // Little-endian: two bytes of count, two of type, four of size. A value of 1008 bytes that
  // starts 01 00 00 01 E8 03 00 00 gives count 1, type $0100 and size 1000 = 1008 - 8, so the
  // picture starts at byte 8. When one of the three differs, the bytes are taken as a bare picture
  // from byte 0.
  const uint32_t count = p[0] | (p[1] << 8), type = p[2] | (p[3] << 8);
  const uint32_t size = static_cast<uint32_t>(p[4]) | (static_cast<uint32_t>(p[5]) << 8) |
                        (static_cast<uint32_t>(p[6]) << 16) | (static_cast<uint32_t>(p[7]) << 24);
  // The graphic field's header: one picture of type $0100 and its size.
  const size_t skip = count == 1 && type == 0x0100 && size == bytes.size() - 8 ? 8 : 0;
  if (bytes.size() <= skip) return;
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  stream->WriteBuffer(p + skip, static_cast<Integer>(bytes.size() - skip));
  stream->SetPosition(0);
  LoadFromStream(stream.get());
}

void TqmGPImage::LoadFromClipboardFormat(Word format, HANDLE data, HPALETTE palette) {
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetHandleType(bmDIB);
  bitmap->LoadFromClipboardFormat(format, data, palette);
  SetBitmap(bitmap.get());
}

void TqmGPImage::SaveToStream(TStream* stream) { SaveToStreamByCodec(stream, ImageDataFormat()); }

void TqmGPImage::SaveToStreamByCodec(TStream* stream, TqmImageDataFormat format) {
  GpImage* h = Handle();
  if (!h) return;
  const TGUID encoder = qmGetImageEncoder(format);
  // An encoder may seek and write back, which the caller's stream need not allow, so it works in
  // memory. The caller's stream also gets nothing when encoding fails.
  TOwned<TMemoryStream> temp = MakeOwned<TMemoryStream>();
  {
    Ref<IStream> adapter(NewObject<TqmGPStreamAdapter>(temp.get(), soReference));
    qmGpCheckStatus(GdiPlus().GdipSaveImageToStream(h, adapter.Get(), &encoder, nullptr));
  }
  stream->CopyFrom(temp.get(), 0);
}

void TqmGPImage::SaveToClipboardFormat(Word& format, HANDLE& data, HPALETTE& palette) {
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(Width(), Height());
  // White lies under the image, so its transparent parts come out white for programs that ignore
  // alpha.
  bitmap->Canvas()->Brush()->SetColor(static_cast<TColor>(0xFFFFFF));
  bitmap->Canvas()->FillRect(ClientRect());
  StretchDraw(bitmap->Canvas()->Handle(), ClientRect(), 255);
  bitmap->SaveToClipboardFormat(format, data, palette);
}

void TqmPNGImage::SaveToStream(TStream* stream) { SaveToStreamByCodec(stream, qmImagePng); }

// ---------------------------------------------------------------------------
// Copies

void TqmGPImage::Assign(TPersistent* source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    SetBitmap(bitmap);
  } else if (auto* image = dynamic_cast<TqmGPImage*>(source)) {
    AssignFromGPImage(image);
  } else {
    TGraphic::Assign(source);
  }
}

void TqmGPImage::AssignTo(TPersistent* dest) {
  if (auto* image = dynamic_cast<TqmGPImage*>(dest)) {
    image->Assign(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    TOwned<TBitmap> copy(GetAsBitmap());
    bitmap->Assign(copy.get());
  } else {
    TGraphic::AssignTo(dest);
  }
}

void TqmGPImage::AssignFromGPImage(TqmGPImage* source) {
  // Self-assignment must stop here, as FreeHandle below would destroy the source.
  if (!source || source == this) return;
  if (source->Empty()) {
    Clear();
  } else if (!source->FImageData->Empty()) {
    // The encoded bytes or raw pixels are copied as they are, so nothing is encoded again and no
    // quality is lost; the copy decodes them for itself when needed.
    FreeHandle();
    FImageData->Assign(source->FImageData);
    Changed(this);
  } else if (source->FHandle &&
             (source->ImageDataFormat() == qmImageBitmap || source->ImageDataFormat() == qmImageUnknown)) {
    // Pixels without data: a copy of them. An image made from a GDI bitmap
    // has no format and no encoder, so it takes this road too rather than
    // fail to save itself.
    TOwned<TBitmap> copy(source->GetAsBitmap());
    SetBitmap(copy.get());
  } else {
    TOwned<TMemoryStream> temp = MakeOwned<TMemoryStream>();
    source->SaveToStream(temp.get());
    temp->SetPosition(0);
    LoadFromStream(temp.get());
  }
}

TqmGPImage* TqmGPImage::Clone() {
  TOwned<TqmGPImage> copy(NewImage(ClassType()));
  copy->AssignFromGPImage(this);
  return copy.release();
}

bool TqmGPImage::Compare(TqmGPImage* image) {
  if (Width() != image->Width() || Height() != image->Height()) return false;
  if (Empty() || image->Empty()) return true;
  const TRGBColors a = GetBitmapBits(), b = image->GetBitmapBits();
  // The size test keeps memcmp within b. Pixels are compared with their alpha, so two images of
  // different formats are equal when they decode alike.
  return a.size() <= b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(RGBQUAD)) == 0;
}

void TqmGPImage::Clear() { SetHandle(nullptr); }

TBitmap* TqmGPImage::GetAsBitmap() {
  HBITMAP h = nullptr;
  qmGpCheckStatus(GdiPlus().GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(Handle()), &h, 0));
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetHandle(h);
  bitmap->SetPixelFormat(pf32bit);
  return bitmap.release();
}

TRGBColors TqmGPImage::GetBitmapBits() {
  TOwned<TBitmap> bitmap(GetAsBitmap());
  TRGBColors colors;
  qmGetBitmapColors(bitmap.get(), colors, true);
  return colors;
}

TqmGPImage* TqmGPImage::MakeComposition(TqmGPImage* overlay, Byte overlayAlpha) {
  return MakeComposition(overlay, overlayAlpha, 255);
}

TqmGPImage* TqmGPImage::MakeComposition(TqmGPImage* overlay, Byte overlayAlpha, Byte sourceAlpha) {
  // Transparent black to draw on: a colour under alpha 0 would be added to
  // every pixel the two images leave less than opaque.
  TOwned<TqmGPImage> result(CreateSize(TSize{Width(), Height()}, 0));
  if (!result->Empty()) {
    TImageGraphics g(result->Handle());
    TqmGPPaintCanvas* canvas = qmGpPaintCanvas();
    canvas->BeginPaint(g.Handle);
    // Declared after g, so it runs before the graphics is deleted. EndPaint leaves g's handle
    // alone and gives the shared canvas back to a painting this one may have interrupted.
    TScopeExit endPaint([&] { canvas->EndPaint(); });
    const TRect all = result->ClientRect();
    canvas->Draw(this, all, sourceAlpha);
    canvas->Draw(overlay, all, overlay->ClientRect(), overlayAlpha);
  }
  return result.release();
}

void TqmGPImage::ConvertToBitmap() {
  GpImage* h = Handle();
  if (!h) return;
  // The redrawn copy is finished before SetHandle disposes h. The loaded bytes and their format go
  // with it; the format becomes that of a bitmap.
  SetHandle(RedrawnAt(h, Width(), Height()));
}

void TqmGPImage::Resize(int width, int height) {
  // Remembered for an image not decoded yet: CreateHandle then draws it at this size, and of
  // several calls only the last counts. With a handle the redraw happens now, and SetHandle clears
  // the size again.
  FImageData->FNewSize = TSize{width, height};
  if (FHandle) SetHandle(RedrawnAt(FHandle, width, height));
}

// Width() and Height() decode the image, so a waiting one is resized at once. MulDiv rounds to
// nearest: 101 scaled by 3 and 2 gives 151.5 and so 152.
void TqmGPImage::Scale(int m, int d) { Resize(MulDiv(Width(), m, d), MulDiv(Height(), m, d)); }

void TqmGPImage::StretchDraw(HDC dc, const TRect& dest, Byte alpha) { StretchDraw(dc, dest, ClientRect(), alpha); }

void TqmGPImage::StretchDraw(HDC dc, const TRect& dest, const TRect& source, Byte alpha) {
  if (!Handle()) return;
  TqmGPPaintCanvas* canvas = qmGpPaintCanvas();
  canvas->BeginPaint(dc, dest);
  // Set only after BeginPaint, which restores the canvas itself when it raises; an EndPaint on top
  // would restore twice.
  TScopeExit endPaint([&] { canvas->EndPaint(); });
  canvas->Draw(this, dest, source, alpha);
}

void TqmGPImage::Draw(TCanvas* canvas, const TRect& rect) { StretchDraw(canvas->Handle(), rect, 255); }

// ---------------------------------------------------------------------------
// The unit

namespace {

void RegisterImageFormats() {
  if (!qmGdiPlusAvailable(false)) return;
  qmGpLoadImageEncoderClsids();
  RegisterClasses({TqmPNGImage::StaticClass(), TqmSmartImage::StaticClass()});
  TPicture::RegisterFileFormat(u"PNG", u"PNG graphics", TqmPNGImage::StaticClass());
  TPicture::RegisterFileFormat(u"TIF;*.GIF;*.BMP", u"All graphics", TqmSmartImage::StaticClass());
}

void UnregisterImageFormats() {
  // The shared canvas and attributes go first, while the library can still delete their handles;
  // the rest undoes the registration in reverse.
  kit_detail::FreeGPCanvasShared();
  TPicture::UnregisterGraphicClass(TqmSmartImage::StaticClass());
  TPicture::UnregisterGraphicClass(TqmPNGImage::StaticClass());
  UnRegisterClasses({TqmSmartImage::StaticClass(), TqmPNGImage::StaticClass()});
}

}  // namespace

void InitializeGPImageUnit() {
  if (TqmUnitsLoader* loader = qmGlobalUnitsLoader()) loader->AddUnit(&RegisterImageFormats, &UnregisterImageFormats);
}

void FinalizeGPImageUnit() {
  // Without a loader the clean-up is called directly, which still frees the shared objects.
  if (TqmUnitsLoader* loader = qmGlobalUnitsLoader()) loader->RemoveUnit(&UnregisterImageFormats);
  else UnregisterImageFormats();
}

QM_CLASS_IMPL(TqmGPMemoryStream)
QM_CLASS_IMPL(TqmGPStreamAdapter)
QM_CLASS_IMPL(TqmGPImageData)
QM_CLASS_IMPL(TqmGPImage)
QM_CLASS_IMPL(TqmSmartImage)
QM_CLASS_IMPL(TqmPNGImage)

}  // namespace kit
