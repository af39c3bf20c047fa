// Icons of the graphics unit: the icon file format (images as DIBs with an
// AND mask, or as PNG) read into icon handles, and written back.

#include <algorithm>
#include <cstring>

#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Png.h"

using vcl_detail::DeleteGdiHandle;

namespace {

#pragma pack(push, 1)
// Turns the bytes of an icon file into one icon handle, and a bare handle back into a file. An
// icon object holds either file bytes, from which a handle is made on first use and can be remade
// at another size, or a handle alone. Making one parses the directory, chooses the entry nearest
// the wanted size and decodes it as PNG or DIB. Loading decodes in a temporary object first, so a
// failed load leaves the target as it was. Saving prefers the kept bytes to the handle.
struct IconDir {
  WORD Reserved;
  WORD Type;  // 1 for icons, 2 for cursors
  WORD Count;
};
// Packing matters because these structs are copied straight from and to the file: 6 bytes of
// directory, then 16 for each entry. The image of a one-entry file so starts at offset 22.
struct IconDirEntry {
  BYTE Width;   // 0 stands for 256
  BYTE Height;  // 0 stands for 256
  BYTE ColorCount;
  BYTE Reserved;
  WORD Planes;
  WORD BitCount;
  DWORD BytesInRes;
  DWORD ImageOffset;
};
#pragma pack(pop)

constexpr int MaxIconSide = 256;

// Data points into the parsed byte array and owns nothing, so that array must stay alive and
// unchanged while entries are in use.
struct Entry {
  int Width, Height, Bits;
  const uint8_t* Data;
  size_t Size;
};

// The entries of an icon file, every one checked to lie inside the data.
bool ParseIconFile(const TBytes& data, std::vector<Entry>& entries) {
  // One bad entry refuses the whole file. Entries accepted before it stay in the vector, so
  // callers use the vector only after a true result.
  if (data.size() < sizeof(IconDir)) return false;
  IconDir dir;
  std::memcpy(&dir, data.data(), sizeof dir);
  if (dir.Reserved != 0 || (dir.Type != 1 && dir.Type != 2) || dir.Count == 0) return false;
  if (sizeof(IconDir) + static_cast<size_t>(dir.Count) * sizeof(IconDirEntry) > data.size()) return false;
  for (int i = 0; i < dir.Count; ++i) {
    IconDirEntry e;
    std::memcpy(&e, data.data() + sizeof(IconDir) + i * sizeof(IconDirEntry), sizeof e);
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With 100 bytes of data, offset 90 and length 20 fail because 20 exceeds the
    // 10 left.
    if (e.ImageOffset > data.size() || e.BytesInRes > data.size() - e.ImageOffset || e.BytesInRes < 8) return false;
    entries.push_back(Entry{e.Width ? e.Width : 256, e.Height ? e.Height : 256, e.BitCount,
                            data.data() + e.ImageOffset, e.BytesInRes});
  }
  return true;
}

// A DIB of the bytes of one image part, read through the BMP reader with a
// file header put in front.
HBITMAP DibFromParts(const BITMAPINFOHEADER& header, const uint8_t* colors, size_t colorBytes, const uint8_t* bits,
                     size_t bitBytes) {
  TBytes file(sizeof(BITMAPFILEHEADER) + sizeof header + colorBytes + bitBytes);
  BITMAPFILEHEADER fh;
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(file.size());
  // Pixels follow both headers and the colour table: 14 + 40 bytes, plus 8 for a two-colour mask,
  // gives 62.
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + sizeof header + colorBytes);
  uint8_t* p = file.data();
  std::memcpy(p, &fh, sizeof fh);
  std::memcpy(p + sizeof fh, &header, sizeof header);
  if (colorBytes) std::memcpy(p + sizeof fh + sizeof header, colors, colorBytes);
  std::memcpy(p + fh.bfOffBits, bits, bitBytes);
  return ReadBmp(file.data(), file.size());
}

// Bytes in one DIB row, rounded up to a multiple of four. A 33 pixel row at 1 bit gives (33 + 31)
// / 32 = 2 words, so 8 bytes.
size_t Stride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// An icon handle of one image; nil when the image is damaged.
HICON IconFromEntry(const Entry& e) {
  static const uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ICONINFO info;
  info.fIcon = TRUE;
  if (e.Size >= 8 && std::memcmp(e.Data, PngSignature, 8) == 0) {
    // The header's size, checked before anything is decoded: a few
    // kilobytes of PNG may hold 64 Mi pixels, which an entry of at most
    // 256 x 256 never shows. The header (IHDR) comes first, its width and
    // height big-endian at bytes 16 and 20.
    static const uint8_t Ihdr[4] = {'I', 'H', 'D', 'R'};
    // 24 bytes reach just past the height field, so the reads below stay inside the entry.
    if (e.Size < 24 || std::memcmp(e.Data + 12, Ihdr, 4) != 0) return nullptr;
    auto be32 = [&](size_t at) {
      return uint32_t{e.Data[at]} << 24 | uint32_t{e.Data[at + 1]} << 16 | uint32_t{e.Data[at + 2]} << 8 | e.Data[at + 3];
    };
    // A picture smaller than its entry states is accepted, a larger one is not: a 48 x 48 entry
    // with a header of 1024 x 1024 stops here.
    if (be32(16) > static_cast<uint32_t>(e.Width) || be32(20) > static_cast<uint32_t>(e.Height)) return nullptr;
    HBITMAP color = DecodePng(e.Data, e.Size);
    if (!color) return nullptr;
    BITMAP bm;
    GetObjectW(color, sizeof bm, &bm);
    if (bm.bmWidth > MaxIconSide || bm.bmHeight > MaxIconSide) {
      DeleteObject(color);
      return nullptr;
    }
    // The alpha channel decides; the AND mask only keeps fully clear pixels out.
    info.hbmColor = color;
    info.hbmMask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  } else {
    if (e.Size < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, e.Data, sizeof h);
    // The stored height counts the colour rows and the mask rows together, so a 32 pixel icon says
    // 64. A negative height fails the test below.
    int width = h.biWidth, height = h.biHeight / 2;
    if (h.biSize < sizeof h || h.biSize > e.Size || width <= 0 || height <= 0 || width > MaxIconSide ||
        height > MaxIconSide || h.biPlanes != 1 || h.biCompression != BI_RGB)
      return nullptr;
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
    // A count of zero, or one too large for the depth, means the full table: 4-bit data with
    // biClrUsed 0 has 16 colours, hence 64 bytes.
    size_t colors = bits <= 8 ? (h.biClrUsed && h.biClrUsed <= (1u << bits) ? h.biClrUsed : (1u << bits)) : 0;
    size_t xorBytes = Stride(width, bits) * height;
    size_t andBytes = Stride(width, 1) * height;
    // The stated header size is used, not that of the struct, so the extra fields of a longer
    // header are skipped.
    size_t at = h.biSize;
    if (at + 4 * colors + xorBytes > e.Size) return nullptr;
    // The BMP reader gets the colour rows alone, so the copied header needs the halved height, the
    // plain header size and the colour count worked out above.
    BITMAPINFOHEADER xh = h;
    xh.biSize = sizeof xh;
    xh.biHeight = height;
    xh.biSizeImage = 0;
    xh.biClrUsed = static_cast<DWORD>(colors);
    info.hbmColor = DibFromParts(xh, e.Data + at, 4 * colors, e.Data + at + 4 * colors, xorBytes);
    // Some icons leave the AND mask out: then every pixel is opaque.
    TBytes andMask(andBytes, 0);
    size_t maskAt = at + 4 * colors + xorBytes;
    // The mask is copied whole or not at all; one that is cut short counts as left out.
    if (maskAt + andBytes <= e.Size) std::memcpy(andMask.data(), e.Data + maskAt, andBytes);
    BITMAPINFOHEADER mh;
    mh.biSize = sizeof mh;
    mh.biWidth = width;
    mh.biHeight = height;
    mh.biPlanes = 1;
    mh.biBitCount = 1;
    mh.biClrUsed = 2;
    // Black for a clear bit and white for a set one, so the mask bits keep their meaning: set is
    // transparent.
    const uint8_t mono[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    info.hbmMask = DibFromParts(mh, mono, sizeof mono, andMask.data(), andBytes);
  }
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not it succeeds.
  // If just one was made, it is freed too and the result is nil.
  HICON icon = info.hbmColor && info.hbmMask ? CreateIconIndirect(&info) : nullptr;
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return icon;
}

// Writes a one-image icon file of a handle: 32-bit colour and the AND mask.
TBytes IconFileOf(HICON icon) {
  ICONINFO info;
  // GetIconInfo creates bitmaps that the caller must delete, which is why the size test below
  // skips the writing but not the clean-up.
  if (!GetIconInfo(icon, &info)) return {};
  BITMAP bm;
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  // An icon without a colour bitmap keeps two images stacked in its mask, so a 32 x 64 mask
  // belongs to a 32 x 32 icon.
  int width = bm.bmWidth, height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
  TBytes out;
  if (width > 0 && height > 0 && width <= MaxIconSide && height <= MaxIconSide) {
    // For 32 x 32 this is 4096 bytes of colour and 128 of mask; with the headers, 22 + 40 + 4224 =
    // 4286 bytes of file.
    size_t xorBytes = Stride(width, 32) * height, andBytes = Stride(width, 1) * height;
    BITMAPINFOHEADER h;
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height * 2;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biSizeImage = static_cast<DWORD>(xorBytes + andBytes);
    size_t imageBytes = sizeof h + xorBytes + andBytes;
    out.resize(sizeof(IconDir) + sizeof(IconDirEntry) + imageBytes);
    IconDir dir{0, 1, 1};
    // Masking turns 256 into 0, which is how the directory spells it.
    IconDirEntry e{static_cast<BYTE>(width & 0xFF), static_cast<BYTE>(height & 0xFF), 0, 0, 1, 32,
                   static_cast<DWORD>(imageBytes), static_cast<DWORD>(sizeof dir + sizeof e)};
    std::memcpy(out.data(), &dir, sizeof dir);
    std::memcpy(out.data() + sizeof dir, &e, sizeof e);
    uint8_t* img = out.data() + e.ImageOffset;
    std::memcpy(img, &h, sizeof h);
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    if (info.hbmColor) GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(height), img + sizeof h, &bi, DIB_RGB_COLORS);
    // GetDIBits writes a two-entry colour table for 1-bit output, while BITMAPINFO has room for
    // one; this struct supplies the second.
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD c[2];
    } mi{};
    mi.h = bi.bmiHeader;
    mi.h.biBitCount = 1;
    GetDIBits(dc, info.hbmMask, 0, static_cast<UINT>(height), img + sizeof h + xorBytes,
              reinterpret_cast<BITMAPINFO*>(&mi), DIB_RGB_COLORS);
    DeleteDC(dc);
  }
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return out;
}

}  // namespace

TIcon::TIcon() { FTransparent = true; }

TIcon::~TIcon() { FreeHandle(); }

// File bytes and sizes stay, so an icon with bytes can make its handle again.
void TIcon::FreeHandle() {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
}

void TIcon::HandleNeeded() {
  if (FHandle || FData.empty()) return;
  std::vector<Entry> entries;
  if (!ParseIconFile(FData, entries)) throw EInvalidGraphic(SInvalidIcon);
  // A side that was not asked for counts as 32.
  int wantW = FRequestedWidth ? FRequestedWidth : 32, wantH = FRequestedHeight ? FRequestedHeight : 32;
  auto distance = [&](const Entry& e) { return std::abs(e.Width - wantW) + std::abs(e.Height - wantH); };
  // A successful parse leaves at least one entry, since a count of zero is refused.
  const Entry* best = &entries[0];
  // Sums the differences of both sides; a tie goes to more bits, then to the earlier entry. For a
  // wish of 40 x 40, entries of 32 x 32 and 48 x 48 both score 16, so depth decides.
  for (const Entry& e : entries)
    if (distance(e) < distance(*best) || (distance(e) == distance(*best) && e.Bits > best->Bits)) best = &e;
  FHandle = IconFromEntry(*best);
  if (!FHandle) throw EInvalidGraphic(SInvalidIcon);
  FWidth = best->Width;
  FHeight = best->Height;
}

// Nil means an empty icon; damaged bytes throw instead. The handle stays owned by this object.
HICON TIcon::Handle() {
  HandleNeeded();
  return FHandle;
}

// Takes ownership of the handle. Setting the current one again must return early, or it would be
// destroyed while still in use.
void TIcon::SetHandle(HICON value) {
  if (value == FHandle) return;
  FreeHandle();
  // The old bytes describe another icon, and saving would prefer them to the new handle.
  FData.clear();
  FHandle = value;
  FWidth = FHeight = 0;
  ICONINFO info;
  if (value && GetIconInfo(value, &info)) {
    BITMAP bm;
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  Changed(this);
}

// The caller must destroy the result. The bytes go as well, so the object is left empty and does
// not build a second handle; OnChange is not raised.
HICON TIcon::ReleaseHandle() {
  HandleNeeded();
  HICON h = FHandle;
  FHandle = nullptr;
  FData.clear();
  FWidth = FHeight = 0;
  return h;
}

bool TIcon::Empty() { return !FHandle && FData.empty(); }

// Asking for the size may decode the image, and so may throw, because the size comes from the
// chosen entry.
Integer TIcon::Width() {
  if (!FHandle && !FData.empty()) HandleNeeded();
  return FWidth;
}

Integer TIcon::Height() {
  if (!FHandle && !FData.empty()) HandleNeeded();
  return FHeight;
}

void TIcon::SetSize(Integer width, Integer height) {
  // Only an icon made from a handle has one size for good; an empty one
  // keeps the size for the icon file it is given next.
  if (FData.empty() && FHandle) {
    if (width != FWidth || height != FHeight) throw EInvalidGraphicOperation(SChangeIconSize);
    return;
  }
  // This is a wish, not a result: dropping the handle makes the next use choose again, and Width
  // and Height then report the entry found.
  FRequestedWidth = width;
  FRequestedHeight = height;
  FreeHandle();
  Changed(this);
}

// The other side keeps its earlier wish, or else the present size. On an empty icon that is 0,
// which later counts as 32.
void TIcon::SetWidth(Integer value) { SetSize(value, FRequestedHeight ? FRequestedHeight : Height()); }

void TIcon::SetHeight(Integer value) { SetSize(FRequestedWidth ? FRequestedWidth : Width(), value); }

void TIcon::Assign(TPersistent* source) {
  if (!source) {
    FreeHandle();
    FData.clear();
    FWidth = FHeight = 0;
    Changed(this);
    return;
  }
  if (auto* icon = dynamic_cast<TIcon*>(source)) {
    if (icon == this) return;
    FreeHandle();
    FData = icon->FData;
    FRequestedWidth = icon->FRequestedWidth;
    FRequestedHeight = icon->FRequestedHeight;
    FWidth = icon->FWidth;
    FHeight = icon->FHeight;
    // With file bytes the copy makes its own handle when needed. A bare handle is duplicated,
    // since each object destroys the one it holds.
    if (FData.empty() && icon->FHandle) FHandle = CopyIcon(icon->FHandle);
    Changed(this);
    return;
  }
  TGraphic::Assign(source);
}

// Takes everything from the current position to the end of the stream as one icon file.
void TIcon::LoadFromStream(TStream* stream) {
  Int64 rest = stream->Size() - stream->Position();
  if (rest <= 0 || rest > MaxInt) throw EInvalidGraphic(SInvalidIcon);
  TBytes data(static_cast<size_t>(rest));
  stream->ReadBuffer(data.data(), static_cast<Integer>(rest));
  std::vector<Entry> entries;
  if (!ParseIconFile(data, entries)) throw EInvalidGraphic(SInvalidIcon);
  // Make the handle now, so that damaged data fails here and not when drawn.
  TIcon probe;
  probe.FData = data;
  probe.FRequestedWidth = FRequestedWidth;
  probe.FRequestedHeight = FRequestedHeight;
  probe.HandleNeeded();
  FreeHandle();
  FData = std::move(data);
  FHandle = probe.FHandle;
  // The handle has moved to this object; without this line the probe's destructor would destroy
  // it.
  probe.FHandle = nullptr;
  FWidth = probe.FWidth;
  FHeight = probe.FHeight;
  Changed(this);
}

void TIcon::SaveToStream(TStream* stream) {
  // The kept bytes preserve every size in the file, while a bare handle yields a single 32-bit
  // image. An empty icon writes nothing.
  TBytes bytes = !FData.empty() ? FData : FHandle ? IconFileOf(FHandle) : TBytes{};
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
  HICON icon = Handle();
  if (!icon) return;
  DrawIconEx(canvas->Handle(), rect.Left, rect.Top, icon, rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}
