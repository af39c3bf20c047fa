// Bitmaps of the graphics unit: device bitmaps and DIB sections, their
// memory-DC canvas, the BMP file format, masks and transparent drawing.

#include <algorithm>
#include <cstring>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/GraphicsDib.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"

using vcl_detail::DeleteGdiHandle;

// ---------------------------------------------------------------------------
// A scratch 32-bit surface

namespace vcl_detail {

// The caller owns the returned bitmap. The address stored in `pixels` points into the bitmap's own
// memory, so it dies with the handle.
HBITMAP NewTopDownDib(int width, int height, int bits, void** pixels) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down: row 0 in memory is the top row of the picture.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, pixels, nullptr, 0);
  if (!h) throw EOutOfResources(SOutOfResources);
  return h;
}

// Runs a writer against a memory stream and returns what it wrote, so that DefineProperties can
// compare two graphics by their stored bytes.
TBytes WrittenBytes(const std::function<void(TStream*)>& write) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  write(s.get());
  const auto* p = static_cast<const uint8_t*>(s->Memory());
  return TBytes(p, p + s->Size());
}

}  // namespace vcl_detail

// A width or height of 0 or less creates no GDI object. Callers that may pass an empty rectangle
// have to test Valid() before using the DC.
TDibSurface::TDibSurface(int width, int height) : FWidth(width), FHeight(height) {
  if (width <= 0 || height <= 0) return;
  void* bits = nullptr;
  FBitmap = vcl_detail::NewTopDownDib(width, height, 32, &bits);
  FDC = CreateCompatibleDC(nullptr);
  FOld = SelectObject(FDC, FBitmap);
  FBits = static_cast<uint32_t*>(bits);
}

TDibSurface::~TDibSurface() {
  if (FDC) {
    // The old bitmap goes back in first, because GDI does not delete a bitmap while it is selected
    // into a DC.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  if (FBitmap) DeleteObject(FBitmap);
}

// Works in place and keeps no record of having run: a second call would multiply the colours by
// alpha again.
void TDibSurface::Premultiply() {
  // GDI may batch its drawing. Flushing makes earlier blits land in memory before the pixels are
  // read directly.
  GdiFlush();
  for (int y = 0; y < FHeight; ++y) {
    uint32_t* row = Row(y);
    for (int x = 0; x < FWidth; ++x) row[x] = Premultiplied(row[x]);
  }
}

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::SetSize(Integer width, Integer height) {
  SetWidth(width);
  SetHeight(height);
}

void TGraphic::LoadFromFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, static_cast<Word>(fmOpenRead | fmShareDenyWrite));
  try {
    LoadFromStream(stream.get());
  } catch (Exception& e) {
    // What the reader says is about bytes; the person needs to know which
    // file they were. The exception keeps its class for handlers.
    e.SetMessage(Format(SCannotLoadPicture, {fileName, e.Message()}));
    throw;
  }
}

void TGraphic::SaveToFile(const String& fileName) {
  // A picture is the user's data: it replaces the old file only when whole.
  WriteFileWhole(fileName, [this](TStream* stream) { SaveToStream(stream); });
}

// The base class knows no clipboard format. TBitmap handles its own formats and passes the rest
// here, where they end in the exception.
void TGraphic::LoadFromClipboardFormat(Word, HANDLE, HPALETTE) { throw EInvalidGraphic(SUnknownClipboardFormat); }

void TGraphic::SaveToClipboardFormat(Word&, HANDLE&, HPALETTE&) { throw EInvalidGraphic(SUnknownClipboardFormat); }

// Decides whether the picture goes into the form file. With no ancestor, a non-empty one is
// written. With a graphic as ancestor, it is written when the class or the stored bytes differ,
// which covers an emptied bitmap over an inherited full one: four zero bytes against a length and
// an image.
void TGraphic::DefineProperties(TFiler* filer) {
  TPersistent* ancestor = filer->Ancestor();
  bool write = !Empty();
  if (auto* a = dynamic_cast<TGraphic*>(ancestor)) {
    // What an inherited form already holds is not written again.
    write = a->ClassType() != ClassType() ||
            vcl_detail::WrittenBytes([this](TStream* s) { WriteData(s); }) !=
                vcl_detail::WrittenBytes([a](TStream* s) { a->WriteData(s); });
  } else if (ancestor) {
    write = true;
  }
  filer->DefineBinaryProperty(
      u"Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, write);
}

void TGraphic::ReadData(TStream* stream) { LoadFromStream(stream); }

void TGraphic::WriteData(TStream* stream) { SaveToStream(stream); }

void TGraphic::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Changed(this);
}

// Setting true goes through Changed and so notifies OnChange; setting false clears the flag
// silently.
void TGraphic::SetModified(bool value) {
  if (value)
    Changed(this);
  else
    FModified = false;
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  if (OnChange) OnChange(this);
}

// Draws any graphic at partial opacity. The target area is copied to a scratch surface, the
// graphic is drawn over the copy at full strength, and the result is blended back. With opacity
// 128, a target value of 100 under a graphic value of 200 ends near 150. Where the graphic paints
// nothing, the target is blended with itself and stays as it was.
void TGraphic::DrawTransparent(TCanvas* canvas, const TRect& rect, Byte opacity) {
  int w = rect.Width(), h = rect.Height();
  TDibSurface copy(w, h);
  if (!copy.Valid()) return;
  HDC dest = canvas->Handle();
  BitBlt(copy.DC(), 0, 0, w, h, dest, rect.Left, rect.Top, SRCCOPY);
  TOwned<TCanvas> scratch = MakeOwned<TCanvas>();
  scratch->SetHandle(copy.DC());
  Draw(scratch.get(), Rect(0, 0, w, h));
  // The DC belongs to `copy`, which deletes it in its destructor, so the canvas must let go of it
  // first.
  scratch->SetHandle(nullptr);
  // The last field is 0, so AlphaBlend ignores the alpha bytes of the scratch pixels and uses the
  // constant opacity alone.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, 0};
  AlphaBlend(dest, rect.Left, rect.Top, w, h, copy.DC(), 0, 0, w, h, blend);
}

// ---------------------------------------------------------------------------
// The bitmap's canvas: a memory DC with the bitmap selected

class TBitmapCanvas : public TCanvas {
  QM_CLASS(TBitmapCanvas, TCanvas)
 public:
  explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // Takes the bitmap out of the DC and deletes the DC; CreateHandle builds a new one when it is
  // next needed. GDI lets a bitmap be selected into one DC at a time, so this has to run before
  // the bitmap is deleted, handed out or selected elsewhere.
  void FreeContext() {
    HDC dc = HandleAllocated() ? TCanvas::Handle() : nullptr;
    if (!dc) return;
    SetHandle(nullptr);
    if (FOldBitmap) SelectObject(dc, FOldBitmap);
    FOldBitmap = nullptr;
    DeleteDC(dc);
  }

 protected:
  // The bitmap's handle may not exist yet, or may be dormant, so it is brought into being first.
  // For an empty bitmap the DC is still made, with nothing of ours selected and FOldBitmap left
  // null.
  void CreateHandle() override {
    FBitmap->HandleNeeded();
    HDC dc = CreateCompatibleDC(nullptr);
    if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
    SetHandle(dc);
  }

 private:
  // A plain back pointer: the bitmap owns this canvas and destroys it in its own destructor.
  TBitmap* FBitmap;
  HGDIOBJ FOldBitmap = nullptr;
};
QM_CLASS_IMPL(TBitmapCanvas)

namespace {

// Sixteen bits fit two layouts, so the bit count alone is not enough there and `rgb565` chooses
// between them.
TPixelFormat FormatOfBitCount(int bits, bool rgb565) {
  switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return rgb565 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
  }
}

// The bits of a pixel of a DIB section of the format.
WORD BitsOf(TPixelFormat format) {
  // Indexed by the enumerator's value, so the entries must keep the order of TPixelFormat. The 0
  // at the end stands for pfCustom, which MakeBitmap rejects before it looks here.
  static constexpr WORD Bits[] = {32, 1, 4, 8, 16, 16, 24, 32, 0};
  return Bits[format];
}

// The colours of 4- and 8-bit bitmaps: the sixteen colours of the standard
// palette, then (8 bits) a 6 x 6 x 6 cube and a ramp of greys.
std::vector<RGBQUAD> DefaultColors(int bits) {
  static constexpr COLORREF Sixteen[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                           RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                           RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                           RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
  // COLORREF holds red in its lowest byte, while RGBQUAD starts with blue, so the channels are
  // reordered.
  auto quad = [](COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
  std::vector<RGBQUAD> colors;
  if (bits == 1) return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  for (COLORREF c : Sixteen) colors.push_back(quad(c));
  if (bits == 8) {
    // Six levels per channel, 51 apart, run from 0 to 255. Blue varies fastest, so a colour sits
    // at 16 + 36r + 6g + b: pure red (5, 0, 0) is entry 196.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          colors.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
    // 16 + 216 leaves 24 of the 256 entries, filled with greys from 8 to 238 in steps of 10.
    for (int i = 0; colors.size() < 256; ++i) {
      BYTE v = static_cast<BYTE>(8 + i * 10);
      colors.push_back(RGBQUAD{v, v, v, 0});
    }
  }
  return colors;
}

// Runs `work` with `dest` and `src` selected into memory DCs of their own.
template <class F>
void WithBothSelected(HBITMAP dest, HBITMAP src, F work) {
  // Neither bitmap may be selected into another DC at this point, or SelectObject fails. That is
  // why the methods below call FreeContext before they copy.
  HDC d = CreateCompatibleDC(nullptr);
  HDC s = CreateCompatibleDC(nullptr);
  HGDIOBJ od = SelectObject(d, dest);
  HGDIOBJ os = SelectObject(s, src);
  work(d, s);
  SelectObject(d, od);
  SelectObject(s, os);
  DeleteDC(d);
  DeleteDC(s);
}

// Copies what fits of one bitmap into another.
void CopyPixels(HBITMAP dest, HBITMAP src, int width, int height) {
  WithBothSelected(dest, src, [&](HDC d, HDC s) { BitBlt(d, 0, 0, width, height, s, 0, 0, SRCCOPY); });
}

// A bitmap made again in the same format takes the colour table of the one
// it replaces: a palette read from a file is no standard one, and its colours
// would otherwise be matched to the nearest standard ones.
void CopyColorTable(HBITMAP dest, HBITMAP src) {
  WithBothSelected(dest, src, [](HDC d, HDC s) {
    RGBQUAD colors[256];
    // A bitmap without a colour table yields 0 entries, and the destination then keeps the table
    // it was made with.
    UINT n = GetDIBColorTable(s, 0, 256, colors);
    if (n) SetDIBColorTable(d, 0, n, colors);
  });
}

void FillBitmap(HBITMAP bmp, int width, int height, HBRUSH brush) {
  HDC d = CreateCompatibleDC(nullptr);
  HGDIOBJ od = SelectObject(d, bmp);
  RECT r{0, 0, width, height};
  FillRect(d, &r, brush);
  SelectObject(d, od);
  DeleteDC(d);
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer width, Integer height) { SetSize(width, height); }

TBitmap::~TBitmap() {
  // The order matters: the DC releases the bitmap, then the canvas that points back here goes, and
  // the GDI handles are deleted last.
  FreeContext();
  FCanvas.reset();
  if (FHandle) DeleteGdiHandle(FHandle);
  if (FMaskHandle) DeleteGdiHandle(FMaskHandle);
}

// Creates a bitmap that the caller owns, or returns null when a side is not positive. The pair
// bmDDB and pfDevice gives a 32-bit device bitmap; other accepted pairs give a DIB section.
// Palette formats start with the standard colours, so a caller that wants to keep a bitmap's own
// palette has to copy it over afterwards.
HBITMAP TBitmap::MakeBitmap(Integer width, Integer height, TPixelFormat format, TBitmapHandleType type) const {
  if (width <= 0 || height <= 0) return nullptr;
  if (format == pfCustom) throw EInvalidGraphic(SInvalidPixelFormat);
  if (type == bmDDB && format == pfDevice) return CreateBitmap(width, height, 1, 32, nullptr);
  WORD bits = BitsOf(format);
  std::vector<RGBQUAD> colors = bits <= 8 ? DefaultColors(bits) : std::vector<RGBQUAD>{};
  // The header is followed by either the colour table or three colour masks, so there is room for
  // at least three entries: 40 + 4 * 256 = 1064 bytes for 8 bits, 40 + 12 = 52 for 24 bits.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 4 * std::max<size_t>(colors.size(), 3));
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = bits;
  h->biClrUsed = static_cast<DWORD>(colors.size());
  // Without masks GDI reads 16-bit pixels as 5-5-5. The 5-6-5 layout has to be spelled out, and
  // NewImage recognises it by the same green mask, 0x07E0.
  if (format == pf16bit) {
    h->biCompression = BI_BITFIELDS;
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
  } else if (!colors.empty()) {
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), colors.data(), 4 * colors.size());
  }
  void* pixels = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &pixels,
                                 nullptr, 0);
  if (!bmp) throw EOutOfResources(SOutOfResources);
  return bmp;
}

// Creates the GDI bitmap on demand. An existing handle is kept; otherwise a dormant image is
// decoded; otherwise a new bitmap is made from the recorded size and format. If a side is 0,
// FHandle stays null, so callers still have to check it.
void TBitmap::HandleNeeded() {
  if (FHandle) return;
  if (!FDormantImage.empty()) {
    TBytes image = std::move(FDormantImage);
    FDormantImage.clear();
    HBITMAP h = ReadBmp(image.data(), image.size());
    if (!h) throw EInvalidGraphic(SInvalidBitmap);
    FHandle = h;
    // The file keeps a device bitmap, and a 16-bit one, in another format;
    // the bitmap comes back in its own, as its scan lines are read by it.
    DIBSECTION ds;
    // GetObjectW fills the whole DIBSECTION only for a DIB section; a device bitmap returns the
    // smaller size of a BITMAP.
    bool sameFormat = FHandleType == bmDIB && GetObjectW(h, sizeof ds, &ds) == sizeof ds &&
                      ds.dsBmih.biBitCount == BitsOf(FPixelFormat);
    if (!sameFormat) {
      HBITMAP kept = MakeBitmap(FWidth, FHeight, FPixelFormat, FHandleType);
      CopyPixels(kept, h, FWidth, FHeight);
      DeleteObject(h);
      FHandle = kept;
    }
    return;
  }
  if (FWidth <= 0 || FHeight <= 0) return;
  FHandle = MakeBitmap(FWidth, FHeight, FPixelFormat, FHandleType);
  // A new bitmap takes the canvas's brush as background, but only if a canvas has already been
  // asked for.
  if (FCanvas) FillBitmap(FHandle, FWidth, FHeight, FCanvas->Brush()->Handle());
}

HBITMAP TBitmap::Handle() {
  HandleNeeded();
  return FHandle;
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

// Takes ownership of `handle`, drops the previous bitmap, mask and dormant image, and reads size,
// type and format back from the new bitmap. It does not notify: callers follow it with Changed
// once their own fields are set.
void TBitmap::NewImage(HBITMAP handle) {
  FreeContext();
  if (FHandle && FHandle != handle) DeleteGdiHandle(FHandle);
  if (FMaskHandle) DeleteGdiHandle(FMaskHandle);
  FMaskHandle = nullptr;
  FMaskValid = false;
  FDormantImage.clear();
  FHandle = handle;
  FWidth = FHeight = 0;
  if (!handle) return;
  DIBSECTION ds;
  int got = GetObjectW(handle, sizeof ds, &ds);
  // DIBSECTION begins with a BITMAP, so these two fields are filled for device bitmaps as well.
  FWidth = ds.dsBm.bmWidth;
  FHeight = std::abs(ds.dsBm.bmHeight);
  if (got == sizeof ds) {
    FHandleType = bmDIB;
    FPixelFormat = FormatOfBitCount(ds.dsBmih.biBitCount,
                                    ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0);
  } else {
    FHandleType = bmDDB;
    FPixelFormat = ds.dsBm.bmBitsPixel == 1 ? pf1bit : pfDevice;
  }
}

void TBitmap::SetHandle(HBITMAP value) {
  if (value == FHandle) return;
  NewImage(value);
  Changed(this);
}

// Hands the bitmap to the caller, who must delete it. The size goes to 0 as well, or HandleNeeded
// would make a blank replacement. A mask left in FMaskHandle is marked stale and deleted by the
// next MaskHandle call.
HBITMAP TBitmap::ReleaseHandle() {
  HandleNeeded();
  FreeContext();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  FMaskValid = false;
  return h;
}

// Returns the cached mask, rebuilding it after a change; the bitmap keeps ownership. For an empty
// bitmap a null mask is cached as valid.
HBITMAP TBitmap::MaskHandle() {
  if (!FMaskValid) {
    if (FMaskHandle) DeleteGdiHandle(FMaskHandle);
    FMaskHandle = nullptr;
    HandleNeeded();
    if (FHandle) {
      FMaskHandle = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
      // TransparentColor sets a flag in the top byte; the background colour has to be a plain RGB
      // value.
      COLORREF key = static_cast<COLORREF>(ColorToRGB(TransparentColor())) & 0x00FFFFFF;
      HDC m = CreateCompatibleDC(nullptr);
      HGDIOBJ om = SelectObject(m, FMaskHandle);
      // The bitmap may already be selected into its canvas's DC, so that DC is used as the source
      // instead of a second one.
      HDC src = Canvas()->Handle();
      // In a blit from colour to monochrome, GDI turns pixels equal to the source DC's background
      // colour white and the others black. Transparent pixels therefore become 1 in the mask and
      // the picture becomes 0.
      COLORREF oldBk = SetBkColor(src, key);
      BitBlt(m, 0, 0, FWidth, FHeight, src, 0, 0, SRCCOPY);
      SetBkColor(src, oldBk);
      SelectObject(m, om);
      DeleteDC(m);
    }
    FMaskValid = true;
  }
  return FMaskHandle;
}

// Takes ownership of the mask. It counts as valid until the next Changed, after which MaskHandle
// replaces it with one derived from the transparent colour.
void TBitmap::SetMaskHandle(HBITMAP value) {
  if (FMaskHandle == value) return;
  if (FMaskHandle) DeleteGdiHandle(FMaskHandle);
  FMaskHandle = value;
  FMaskValid = true;
}

// The caller owns the returned mask; the next MaskHandle call builds another.
HBITMAP TBitmap::ReleaseMaskHandle() {
  HBITMAP h = MaskHandle();
  FMaskHandle = nullptr;
  FMaskValid = false;
  return h;
}

// The canvas is made on first use, and its DC only when its handle is asked for. Drawing reported
// through its OnChange comes back to Changed, which also makes the mask stale.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas.reset(NewObject<TBitmapCanvas>(this));
    FCanvas->OnChange = [this](TObject* sender) { Changed(sender); };
  }
  return FCanvas.get();
}

void TBitmap::Changed(TObject* sender) {
  FMaskValid = false;
  TGraphic::Changed(sender);
}

void TBitmap::SetSize(Integer width, Integer height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  HandleNeeded();
  FreeContext();
  HBITMAP old = FHandle;
  // The new bitmap is made before the old one is deleted, so the old picture survives if creation
  // throws.
  HBITMAP fresh = MakeBitmap(width, height, FPixelFormat, FHandleType);
  if (fresh) {
    // The colour table goes in before any pixel, because the fill and the blit match colours
    // against the table they find.
    if (old) CopyColorTable(fresh, old);
    // Fills first, then copies the overlap over it. Going from 100 x 50 to 80 x 60 copies 80 x 50
    // and leaves the lower 10 rows in the brush colour.
    if (FCanvas) FillBitmap(fresh, width, height, FCanvas->Brush()->Handle());
    if (old) CopyPixels(fresh, old, std::min(width, FWidth), std::min(height, FHeight));
  }
  if (old) DeleteGdiHandle(old);
  FHandle = fresh;
  // A side stays as set while the other is still 0: a new bitmap is sized
  // one side after the other, and the handle comes once both are there.
  FWidth = width;
  FHeight = height;
  FMaskValid = false;
  Changed(this);
}

// Redraws the picture into a bitmap of the new format and lets GDI translate the colours. A
// palette format gets the standard colours here, so other colours move to a near match. Without a
// handle, just the format and type are recorded for HandleNeeded to use later.
void TBitmap::Convert(TPixelFormat format, TBitmapHandleType type) {
  HandleNeeded();
  FreeContext();
  if (FHandle) {
    HBITMAP fresh = MakeBitmap(FWidth, FHeight, format, type);
    CopyPixels(fresh, FHandle, FWidth, FHeight);
    DeleteGdiHandle(FHandle);
    FHandle = fresh;
  }
  FPixelFormat = format;
  FHandleType = type;
  FMaskValid = false;
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == FPixelFormat) return;
  if (value == pfCustom) throw EInvalidGraphic(SInvalidPixelFormat);
  // The type follows from the format: pfDevice goes with a device bitmap, the other formats with a
  // DIB section.
  Convert(value, value == pfDevice ? bmDDB : bmDIB);
}

// A DIB section needs a definite layout, so pfDevice becomes pf32bit on the way there.
void TBitmap::SetHandleType(TBitmapHandleType value) {
  if (value == FHandleType) return;
  if (value == bmDDB)
    Convert(pfDevice, bmDDB);
  else
    Convert(FPixelFormat == pfDevice ? pf32bit : FPixelFormat, bmDIB);
}

void TBitmap::SetMonochrome(bool value) {
  if (value == Monochrome()) return;
  SetPixelFormat(value ? pf1bit : pfDevice);
}

// Pixels are rewritten only in a switch between straight and premultiplied alpha on a 32-bit
// bitmap; red 200 at alpha 128 becomes about 100. Going to or from afIgnored changes just how the
// same bytes are interpreted.
void TBitmap::SetAlphaFormat(TAlphaFormat value) {
  if (value == FAlphaFormat) return;
  bool convert = (value == afPremultiplied) != (FAlphaFormat == afPremultiplied) && FPixelFormat == pf32bit &&
                 value != afIgnored && FAlphaFormat != afIgnored;
  if (convert) {
    for (Integer y = 0; y < FHeight; ++y) {
      auto* row = static_cast<uint32_t*>(ScanLine(y));
      for (Integer x = 0; x < FWidth; ++x) {
        row[x] = value == afPremultiplied ? Premultiplied(row[x]) : Unpremultiplied(row[x]);
      }
    }
  }
  FAlphaFormat = value;
  Changed(this);
}

// Returns the address of a row counted from the top. A device bitmap is converted to a DIB section
// first, since it has no memory to point at. The pointer lasts until the handle is replaced, for
// example by a change of size or format, or by Dormant.
void* TBitmap::ScanLine(Integer row) {
  HandleNeeded();
  if (FHandleType != bmDIB) SetHandleType(bmDIB);
  if (!FHandle || row < 0 || row >= FHeight) throw EInvalidGraphicOperation(SScanLine);
  GdiFlush();
  DIBSECTION ds;
  GetObjectW(FHandle, sizeof ds, &ds);
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, so the stride is 16
  // bytes, not 15.
  size_t stride = ((static_cast<size_t>(ds.dsBm.bmWidth) * ds.dsBm.bmBitsPixel + 31) / 32) * 4;
  // A positive height means bottom-up storage: in a bitmap 10 rows high, row 0 is stored as row 9.
  Integer stored = ds.dsBmih.biHeight > 0 ? FHeight - 1 - row : row;
  // The caller may write through the pointer unnoticed, so the mask is given up in advance.
  // OnChange is not raised.
  FMaskValid = false;
  return static_cast<uint8_t*>(ds.dsBm.bmBits) + stride * static_cast<size_t>(stored);
}

// In automatic mode the colour is that of the bottom left pixel, so drawing there changes what is
// transparent. Monochrome and empty bitmaps use white.
TColor TBitmap::TransparentColor() {
  TColor result = FTransparentColor;
  if (FTransparentMode == tmAuto || result == clDefault) {
    if (Monochrome())
      result = clWhite;
    else if (!Empty())
      result = Canvas()->Pixels(0, FHeight - 1);
    else
      result = clWhite;
  }
  // Palette-relative, as the bitmap's own colours are matched.
  return result | 0x02000000;
}

// clDefault stands for the automatic mode, so colour and mode are set together here.
void TBitmap::SetTransparentColor(TColor value) {
  if (value == FTransparentColor) return;
  FTransparentMode = value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = value;
  Changed(this);
}

// Leaving the automatic mode pins the colour that is in effect at that moment.
void TBitmap::SetTransparentMode(TTransparentMode value) {
  if (value == FTransparentMode) return;
  if (value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor() & 0x00FFFFFF);
}

// Swaps the GDI bitmap for its encoded file image in memory. Size, format and type stay in their
// fields, because HandleNeeded uses them to restore the bitmap as it was.
void TBitmap::Dormant() {
  if (!FHandle) return;
  FreeContext();
  FDormantImage = WriteBmp(FHandle);
  DeleteGdiHandle(FHandle);
  FHandle = nullptr;
  if (FMaskHandle) DeleteGdiHandle(FMaskHandle);
  FMaskHandle = nullptr;
  FMaskValid = false;
}

void TBitmap::FreeImage() {
  // Without a handle the dormant image is the sole copy of the picture, so it is kept.
  if (FHandle) FDormantImage.clear();
}

// Replaces the picture with its own monochrome mask: pixels of the given colour turn white, the
// others black.
void TBitmap::Mask(TColor transparentColor) {
  HandleNeeded();
  if (!FHandle) return;
  HBITMAP mask = CreateBitmap(FWidth, FHeight, 1, 1, nullptr);
  HDC m = CreateCompatibleDC(nullptr);
  HGDIOBJ om = SelectObject(m, mask);
  HDC src = Canvas()->Handle();
  COLORREF oldBk = SetBkColor(src, static_cast<COLORREF>(ColorToRGB(transparentColor)) & 0x00FFFFFF);
  BitBlt(m, 0, 0, FWidth, FHeight, src, 0, 0, SRCCOPY);
  SetBkColor(src, oldBk);
  SelectObject(m, om);
  DeleteDC(m);
  NewImage(mask);
  Changed(this);
}

void TBitmap::Assign(TPersistent* source) {
  if (!source) {
    NewImage(nullptr);
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(source)) {
    if (b == this) return;
    HBITMAP copy = nullptr;
    if (!b->Empty()) {
      b->HandleNeeded();
      // A bitmap selected into its canvas's DC cannot be selected elsewhere.
      b->FreeContext();
      // The copy is finished before NewImage drops the current picture, so a failure here leaves
      // this bitmap's image in place.
      copy = MakeBitmap(b->FWidth, b->FHeight, b->FPixelFormat, b->FHandleType);
      CopyColorTable(copy, b->FHandle);
      CopyPixels(copy, b->FHandle, b->FWidth, b->FHeight);
    }
    NewImage(copy);
    // NewImage derives these fields from a handle, and an empty source has none; copying them
    // carries its format and size over too.
    FPixelFormat = b->FPixelFormat;
    FHandleType = b->FHandleType;
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FAlphaFormat = b->FAlphaFormat;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    FTransparent = b->FTransparent;
    Changed(this);
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::DrawFrom(TGraphic* graphic) {
  NewImage(nullptr);
  // Format and type are set before SetSize, which creates the bitmap from them.
  FPixelFormat = pfDevice;
  FHandleType = bmDDB;
  FAlphaFormat = afIgnored;
  SetSize(graphic->Width(), graphic->Height());
  if (!Empty()) {
    // The graphic may leave parts unpainted, so the surface is made white first.
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(Rect(0, 0, FWidth, FHeight));
    Canvas()->Draw(0, 0, graphic);
  }
  Changed(this);
}

void TGraphic::AssignTo(TPersistent* dest) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
    bitmap->DrawFrom(this);
    return;
  }
  TPersistent::AssignTo(dest);
}

void TBitmap::ReadBytes(const uint8_t* data, size_t size) {
  // Decoding comes before NewImage, so unreadable data leaves the present picture untouched.
  HBITMAP h = ReadBmp(data, size);
  if (!h) throw EInvalidGraphic(SInvalidBitmap);
  NewImage(h);
  Changed(this);
}

void TBitmap::LoadFromStream(TStream* stream) {
  Int64 rest = stream->Size() - stream->Position();
  // Nothing left in the stream means an empty bitmap, matching SaveToStream, which writes nothing
  // for one.
  if (rest <= 0) {
    NewImage(nullptr);
    Changed(this);
    return;
  }
  BITMAPFILEHEADER fh;
  if (rest < static_cast<Int64>(sizeof fh)) throw EInvalidGraphic(SInvalidBitmap);
  Int64 start = stream->Position();
  stream->ReadBuffer(&fh, sizeof fh);
  // The letters "BM" read as a little-endian word.
  if (fh.bfType != 0x4D42) throw EInvalidGraphic(SInvalidBitmap);
  // The file's own size when it is sound; some writers leave it 0 or wrong.
  Int64 size = fh.bfSize >= sizeof fh && fh.bfSize <= rest ? static_cast<Int64>(fh.bfSize) : rest;
  if (size > MaxInt) throw EInvalidGraphic(SInvalidBitmap);
  TBytes data(static_cast<size_t>(size));
  std::memcpy(data.data(), &fh, sizeof fh);
  stream->ReadBuffer(data.data() + sizeof fh, static_cast<Integer>(size - static_cast<Int64>(sizeof fh)));
  try {
    ReadBytes(data.data(), data.size());
  } catch (...) {
    // The header and data were already consumed; after a failed decode the stream stands where it
    // stood on entry.
    stream->SetPosition(start);
    throw;
  }
}

// Reads the form-file layout: a 32-bit length, then that many bytes of BMP file. The length is
// checked against the rest of the stream before memory is allocated for it, and 0 means an empty
// bitmap.
void TBitmap::ReadData(TStream* stream) {
  Int64 rest = stream->Size() - stream->Position();
  int32_t size = 0;
  if (rest < static_cast<Int64>(sizeof size)) throw EInvalidGraphic(SInvalidBitmap);
  stream->ReadBuffer(&size, sizeof size);
  rest -= static_cast<Int64>(sizeof size);
  if (size < 0 || size > rest) throw EInvalidGraphic(SInvalidBitmap);
  if (size == 0) {
    NewImage(nullptr);
    Changed(this);
    return;
  }
  TBytes data(static_cast<size_t>(size));
  stream->ReadBuffer(data.data(), size);
  ReadBytes(data.data(), data.size());
}

void TBitmap::WriteData(TStream* stream) {
  // The length has to precede the image, so the image is written to memory first. An empty bitmap
  // comes out as four zero bytes.
  TOwned<TMemoryStream> image = MakeOwned<TMemoryStream>();
  SaveToStream(image.get());
  auto size = static_cast<int32_t>(image->Size());
  stream->WriteBuffer(&size, sizeof size);
  if (size) stream->WriteBuffer(image->Memory(), size);
}

void TBitmap::SaveToStream(TStream* stream) {
  if (Empty()) return;
  // A dormant bitmap is saved from its encoded image, without creating a GDI handle for it.
  TBytes bytes = FHandle || FDormantImage.empty() ? WriteBmp(Handle()) : FDormantImage;
  stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TBitmap::LoadFromResourceName(const void* instance, const String& resName) {
  // Any module handle will do: the embedded resources are one module.
  HINSTANCE inst = instance ? static_cast<HINSTANCE>(const_cast<void*>(instance)) : reinterpret_cast<HINSTANCE>(1);
  // LR_CREATEDIBSECTION keeps the resource's own pixel format instead of converting it to the
  // display's.
  HANDLE h = LoadImageW(inst, resName.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!h) throw EResNotFound(Format(u"Resource %s not found", {resName}));
  NewImage(static_cast<HBITMAP>(h));
  Changed(this);
}

void TBitmap::LoadFromResourceID(const void* instance, Integer resID) {
  // The resource functions read a name such as "#123" as the number 123.
  LoadFromResourceName(instance, u"#" + IntToStr(resID));
}

void TBitmap::LoadFromClipboardFormat(Word format, HANDLE data, HPALETTE) {
  if (format == CF_BITMAP && data) {
    // The clipboard keeps its own handle, while NewImage takes ownership of what it is given, so
    // it gets a copy.
    HANDLE copy = CopyImage(data, IMAGE_BITMAP, 0, 0, 0);
    if (!copy) throw EInvalidGraphic(SInvalidBitmap);
    NewImage(static_cast<HBITMAP>(copy));
    Changed(this);
    return;
  }
  if (format == CF_DIB && data) {
    // A packed DIB in global memory: read as a file with a header before it.
    size_t size = GlobalSize(data);
    const void* p = GlobalLock(data);
    if (!p || size < sizeof(BITMAPINFOHEADER)) {
      if (p) GlobalUnlock(data);
      throw EInvalidGraphic(SInvalidBitmap);
    }
    TBytes file(sizeof(BITMAPFILEHEADER) + size);
    std::memcpy(file.data() + sizeof(BITMAPFILEHEADER), p, size);
    GlobalUnlock(data);
    BITMAPINFOHEADER h;
    std::memcpy(&h, file.data() + sizeof(BITMAPFILEHEADER), sizeof h);
    // Up to 8 bits a colour table follows the header, and a biClrUsed of 0 means a full one: 256
    // entries for 8 bits.
    size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    // The plain header is followed by three separate masks; the longer headers hold the masks
    // themselves.
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) colors += 3;
    BITMAPFILEHEADER fh;
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(file.size());
    // The pixels start after both headers and the table: 14 + 40 + 4 * 256 = 1078 for a full 8-bit
    // palette, 54 for plain 24-bit data.
    fh.bfOffBits = static_cast<DWORD>(sizeof fh + std::min<size_t>(h.biSize, size) + 4 * colors);
    std::memcpy(file.data(), &fh, sizeof fh);
    ReadBytes(file.data(), file.size());
    return;
  }
  TGraphic::LoadFromClipboardFormat(format, data, nullptr);
}

void TBitmap::SaveToClipboardFormat(Word& format, HANDLE& data, HPALETTE& palette) {
  format = CF_BITMAP;
  // The clipboard format receives an independent copy, so later changes to this bitmap do not
  // reach it.
  data = Empty() ? nullptr : CopyImage(Handle(), IMAGE_BITMAP, 0, 0, 0);
  palette = nullptr;
}

// Transparency by key colour comes first, then per-pixel alpha, then a plain copy. The canvas's
// CopyMode has an effect only in the plain copy.
void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
  HandleNeeded();
  if (!FHandle) return;
  HDC dest = canvas->Handle();
  HDC src = Canvas()->Handle();
  int w = rect.Width(), h = rect.Height();
  bool stretched = w != FWidth || h != FHeight;
  // When shrinking, BLACKONWHITE favours black pixels, which keeps thin lines of a monochrome
  // picture; COLORONCOLOR simply drops rows and columns.
  int oldMode = stretched ? SetStretchBltMode(dest, Monochrome() ? BLACKONWHITE : COLORONCOLOR) : 0;
  if (Transparent()) {
    COLORREF key = static_cast<COLORREF>(ColorToRGB(TransparentColor())) & 0x00FFFFFF;
    TransparentBlt(dest, rect.Left, rect.Top, w, h, src, 0, 0, FWidth, FHeight, key);
  } else if (FAlphaFormat != afIgnored && FPixelFormat == pf32bit) {
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (FAlphaFormat == afPremultiplied) {
      AlphaBlend(dest, rect.Left, rect.Top, w, h, src, 0, 0, FWidth, FHeight, blend);
    } else {
      // AlphaBlend expects premultiplied colours. Straight alpha is converted in a scratch copy,
      // so the bitmap's own pixels stay as they are.
      TDibSurface pre(FWidth, FHeight);
      BitBlt(pre.DC(), 0, 0, FWidth, FHeight, src, 0, 0, SRCCOPY);
      pre.Premultiply();
      AlphaBlend(dest, rect.Left, rect.Top, w, h, pre.DC(), 0, 0, FWidth, FHeight, blend);
    }
  } else {
    StretchBlt(dest, rect.Left, rect.Top, w, h, src, 0, 0, FWidth, FHeight, static_cast<DWORD>(canvas->CopyMode()));
  }
  if (stretched) SetStretchBltMode(dest, oldMode);
}

void TBitmap::DrawTransparent(TCanvas* canvas, const TRect& rect, Byte opacity) {
  HandleNeeded();
  if (!FHandle) return;
  // Without usable per-pixel alpha, or with a key colour, the general route through a copy of the
  // target is taken.
  if (FAlphaFormat == afIgnored || FPixelFormat != pf32bit || Transparent()) {
    TGraphic::DrawTransparent(canvas, rect, opacity);
    return;
  }
  HDC dest = canvas->Handle();
  TDibSurface pre(FWidth, FHeight);
  BitBlt(pre.DC(), 0, 0, FWidth, FHeight, Canvas()->Handle(), 0, 0, SRCCOPY);
  if (FAlphaFormat == afDefined) pre.Premultiply();
  // The constant opacity scales each pixel's own alpha: alpha 128 at opacity 128 covers the target
  // by about a quarter.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  AlphaBlend(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), pre.DC(), 0, 0, FWidth, FHeight, blend);
}
