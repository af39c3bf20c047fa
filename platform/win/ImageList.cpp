// The image list: images kept as 32-bit pixels with a mask each, drawn
// straight into the destination surface.
#include "platform/win/ImageList.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"

using namespace gdi;

namespace {

// One picture of the list. Both arrays hold cx * cy entries row by row, so the pixel at (x, y)
// sits at y * cx + x in each; code that fills one must fill the other to the same size.
struct Image {
  std::vector<uint32_t> px;   // 0xAARRGGBB, straight alpha
  std::vector<uint8_t> mask;  // 1 where the image is transparent
  bool alpha = false;         // uses its alpha channel
};

// The object behind an HIMAGELIST. Each entry of images has the list's cx and cy, which is why
// changing the size empties the list.
struct ImageListObj {
  int cx = 0, cy = 0;
  UINT flags = 0;
  // Kept for duplicates and streams; the vector decides by itself how to grow.
  int grow = 4;
  COLORREF bk = CLR_NONE;
  std::vector<Image> images;
  // Indexed by overlay number, 1 to 15, with -1 for no image. Slot 0 stays unused because number 0
  // in a draw style means no overlay.
  int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // The images as one bitmap (four to a row), made when GetImageInfo asks.
  HBITMAP gridImage = nullptr, gridMask = nullptr;
  bool gridValid = false;

  bool HasMask() const { return (flags & ILC_MASK) != 0; }
  // 0xFE leaves out the lowest bit, ILC_MASK, so a masked 32-bit list still compares equal to
  // ILC_COLOR32.
  bool Color32() const { return (flags & 0xFE) == ILC_COLOR32; }
  size_t Pixels() const { return static_cast<size_t>(cx) * cy; }
  // With a mask the new image is wholly transparent; without one it is black and opaque.
  Image Blank() const {
    Image im;
    im.px.assign(Pixels(), 0);
    im.mask.assign(Pixels(), HasMask() ? 1 : 0);
    return im;
  }
  // Must run after each change to the images or their size, or GetImageInfo would keep answering
  // the old grid. It deletes the grid bitmaps, so handles a caller got from GetImageInfo end here.
  void Changed() {
    gridValid = false;
    if (gridImage) DeleteObject(gridImage);
    if (gridMask) DeleteObject(gridMask);
    gridImage = gridMask = nullptr;
  }
  ~ImageListObj() { Changed(); }
};

// Guards the handle table and gNext, not the contents of the lists.
std::mutex gLock;
// The map is never deleted, so it stays usable while other static objects are destroyed at exit.
std::unordered_map<uintptr_t, std::unique_ptr<ImageListObj>>& Lists() {
  static auto* m = new std::unordered_map<uintptr_t, std::unique_ptr<ImageListObj>>;
  return *m;
}
// Raised by 0x10 before each use and never lowered, so the first handle is 0x7000010 and the
// handle of a destroyed list does not come to name a newer one.
uintptr_t gNext = 0x7000000;

ImageListObj* Get(HIMAGELIST h) {
  std::lock_guard<std::mutex> g(gLock);
  auto it = Lists().find(reinterpret_cast<uintptr_t>(h));
  return it == Lists().end() ? nullptr : it->second.get();
}

// Takes ownership. The handle is a key into the table, not the object's address.
HIMAGELIST Put(std::unique_ptr<ImageListObj> o) {
  std::lock_guard<std::mutex> g(gLock);
  gNext += 0x10;
  Lists().emplace(gNext, std::move(o));
  return reinterpret_cast<HIMAGELIST>(gNext);
}

// Also keeps byte counts within a 32-bit Integer: 4096 * 4096 pixels of 4 bytes are 67,108,864
// bytes, which the stream functions pass in one call.
constexpr int kMaxSide = 4096;
constexpr size_t kMaxImages = 1 << 16;

// Cuts a bitmap into images of the list's size, left to right.
std::vector<Image> Slice(const ImageListObj& l, const BitmapObj* img, const BitmapObj* mask) {
  std::vector<Image> out;
  const Surface& s = img->surface;
  // Columns left over at the right are dropped: a bitmap 40 wide in a list of 16 gives two images,
  // and the last 8 columns go unused.
  int n = s.width / l.cx;
  if (s.width > 0 && n == 0 && s.height >= 1) n = 1;  // a narrower bitmap makes one image
  for (int k = 0; k < n; ++k) {
    Image im = l.Blank();
    bool anyAlpha = false;
    for (int y = 0; y < l.cy; ++y)
      for (int x = 0; x < l.cx; ++x) {
        int sx = k * l.cx + x;
        size_t i = static_cast<size_t>(y) * l.cx + x;
        // Outside the bitmap the image stays blank, and transparent if the list has a mask. Rows
        // of the bitmap below cy are not read at all.
        if (sx >= s.width || y >= s.height) {
          im.mask[i] = l.HasMask() ? 1 : 0;
          continue;
        }
        uint32_t v = s.Get(sx, y);
        // The top byte counts as alpha just for a 32-bit bitmap going into a 32-bit list;
        // otherwise it is cleared here, so it cannot set anyAlpha.
        if (!(s.bitCount == 32 && l.Color32())) v &= 0xFFFFFF;
        anyAlpha |= (v >> 24) != 0;
        im.px[i] = v;
        if (l.HasMask()) {
          if (mask) {
            const Surface& m = mask->surface;
            // Any colour but black in the mask means transparent, and so does a place the mask
            // bitmap does not cover.
            im.mask[i] = sx < m.width && y < m.height ? static_cast<uint8_t>((m.Get(sx, y) & 0xFFFFFF) != 0) : 1;
          } else {
            im.mask[i] = 0;
          }
        }
      }
    // A 32-bit bitmap whose top bytes are all 0 is taken as plain opaque colour. Treating those
    // zeros as alpha would make the whole image invisible.
    im.alpha = anyAlpha && l.Color32();
    out.push_back(std::move(im));
  }
  return out;
}

void BuildGrid(ImageListObj& l) {
  if (l.gridValid) return;
  // Frees bitmaps that may be left from before, so that the handles written below replace nothing
  // still owned.
  l.Changed();
  int n = static_cast<int>(l.images.size());
  // Rounds up: 5 images need (5 + 3) / 4 = 2 rows. The four columns must agree with the rectangle
  // ImageList_GetImageInfo works out.
  int cols = 4, rows = std::max(1, (n + cols - 1) / cols);
  BitmapObj* img = MakeBitmap(l.cx * cols, l.cy * rows, 32, true, true, &l.gridImage);
  BitmapObj* mask = l.HasMask() ? MakeBitmap(l.cx * cols, l.cy * rows, 1, false, true, &l.gridMask) : nullptr;
  if (img) {
    img->header.biSize = sizeof(BITMAPINFOHEADER);
    img->header.biWidth = l.cx * cols;
    // A negative height marks the rows of a DIB as stored from the top down.
    img->header.biHeight = -(l.cy * rows);
    img->header.biPlanes = 1;
    img->header.biBitCount = 32;
  }
  for (int k = 0; k < n; ++k) {
    int ox = (k % cols) * l.cx, oy = (k / cols) * l.cy;
    for (int y = 0; y < l.cy; ++y)
      for (int x = 0; x < l.cx; ++x) {
        size_t i = static_cast<size_t>(y) * l.cx + x;
        if (img) img->surface.Put(ox + x, oy + y, l.images[k].px[i]);
        if (mask) mask->surface.PutIndex(ox + x, oy + y, l.images[k].mask[i]);
      }
  }
  l.gridValid = true;
}

// Mixes two colours, with f256 as the share of b in 256ths: 0 gives a and 256 gives b. For
// channels 100 and 200 with f256 = 64 the result is (100 * 192 + 200 * 64) >> 8 = 125. The top
// byte comes from a unchanged, which Paint relies on when it later reads the alpha of a blended
// pixel.
uint32_t Mix(uint32_t a, uint32_t b, unsigned f256) {
  uint32_t out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    unsigned x = (a >> sh) & 0xFF, y = (b >> sh) & 0xFF;
    out |= ((x * (256 - f256) + y * f256) >> 8) << sh;
  }
  return out | (a & 0xFF000000);
}

// One image to paint. The pointers are borrowed for the call; x and y are in the DC's coordinates,
// sx and sy are the offset into the image. The colours may still be CLR_NONE or CLR_DEFAULT, which
// Paint resolves, and frame is the constant alpha when state has ILS_ALPHA.
struct DrawJob {
  const ImageListObj* l;
  const Image* im;
  DCObj* d;
  int x, y, w, h, sx, sy;
  COLORREF bk, fg;
  UINT style;
  DWORD state, frame, rop;
};

void Paint(const DrawJob& j) {
  Surface* t = j.d->Target();
  if (!t) return;
  POINT o = j.d->ToSurface(j.x, j.y);
  bool mirrored = (j.d->s.layout & LAYOUT_RTL) != 0;
  // In a mirrored DC the start point is the rightmost column, so the origin moves to the leftmost.
  // With w = 16 and a start at 100, o.x becomes 85; below, image column 0 lands on 100 and column
  // 15 on 85.
  if (mirrored) o.x -= j.w - 1;
  UINT kind = j.style & (ILD_MASK | ILD_IMAGE);
  bool transparent = (j.style & ILD_TRANSPARENT) || j.bk == CLR_NONE;
  COLORREF bkc = j.bk == CLR_DEFAULT ? j.l->bk : j.bk;
  // Tested again after CLR_DEFAULT is replaced, because the list's own background can be CLR_NONE
  // too.
  if (bkc == CLR_NONE) transparent = true;
  // The 0 stands in for CLR_NONE, which is a marker and no colour; bkPx is not used in that case,
  // as transparent is then set.
  uint32_t bkPx = ToPixel(Resolve(bkc == CLR_NONE ? 0 : bkc));
  // The share of the blend colour in 256ths, as Mix takes it. ILD_BLEND50 wins if both styles are
  // set.
  unsigned blend = (j.style & ILD_BLEND50) ? 128 : (j.style & ILD_BLEND25) ? 64 : 0;
  // No blend colour (CLR_NONE) blends the image with what it is drawn on.
  const bool blendUnder = j.fg == CLR_NONE;
  uint32_t fgPx = ToPixel(Resolve(j.fg == CLR_DEFAULT || blendUnder ? GetSysColor(COLOR_HIGHLIGHT) : j.fg));
  unsigned constAlpha = (j.state & ILS_ALPHA) ? std::min<DWORD>(j.frame, 255) : 255;
  const Region& clip = j.d->Clip();
  for (int yy = 0; yy < j.h; ++yy) {
    int iy = j.sy + yy, dy = o.y + yy;
    // Rows outside the image or the surface are skipped, so a source offset or a position partly
    // off the surface draws just the part that exists.
    if (iy < 0 || iy >= j.l->cy || dy < 0 || dy >= t->height) continue;
    for (int xx = 0; xx < j.w; ++xx) {
      int ix = j.sx + xx, dx = o.x + (mirrored ? j.w - 1 - xx : xx);
      if (ix < 0 || ix >= j.l->cx || dx < 0 || dx >= t->width || !clip.Contains(dx, dy)) continue;
      size_t i = static_cast<size_t>(iy) * j.l->cx + ix;
      uint32_t src = j.im->px[i];
      bool masked = j.l->HasMask() && j.im->mask[i];
      uint32_t dst = t->Get(dx, dy);
      uint32_t out;
      if (kind == ILD_MASK) {
        // The mask itself: white where transparent, black where the image is.
        out = masked ? 0xFFFFFF : 0;
        // Leaves the destination as it is instead of painting the transparent part white.
        if (transparent && masked) continue;
      } else {
        // ILD_IMAGE ignores mask and alpha alike, so each pixel is drawn with a = 255.
        if (kind == ILD_IMAGE) masked = false;
        unsigned a = j.im->alpha && kind != ILD_IMAGE ? src >> 24 : (masked ? 0 : 255);
        // In an image with alpha the mask still hides a pixel, whatever its alpha is.
        if (j.im->alpha && masked && kind != ILD_IMAGE) a = 0;
        if (j.state & ILS_SATURATE) {
          unsigned r = (src >> 16) & 0xFF, g = (src >> 8) & 0xFF, b = src & 0xFF;
          // The weights add up to 256, so white stays 255 after the shift. Pure red gives (255 *
          // 77) >> 8 = 76.
          unsigned grey = (r * 77 + g * 151 + b * 28) >> 8;
          src = (src & 0xFF000000) | (grey << 16) | (grey << 8) | grey;
        }
        // Both alphas multiply: a pixel alpha of 128 with a constant alpha of 128 gives 128 * 128
        // / 255 = 64.
        a = a * constAlpha / 255;
        uint32_t under = transparent ? dst : bkPx;
        // Blending changes the colour before the alpha is applied, so soft edges and masked parts
        // keep their coverage.
        if (blend) src = Mix(src, blendUnder ? under : fgPx, blend);
        if (a == 0) {
          if (transparent) continue;
          out = bkPx;
        } else if (a == 255) {
          out = src;
        } else {
          // a + (a >> 7) stretches 0..255 towards the 256ths Mix expects: 127 stays 127, 128
          // becomes 129 and 254 becomes 255.
          out = Mix(under, src, a + (a >> 7));
        }
        // The raster operation combines the finished pixel, as source, with the surface;
        // transparent pixels have already been skipped. Its code is in bits 16 to 23, so SRCCOPY,
        // 0x00CC0020, gives 0xCC.
        if (j.style & ILD_ROP) out = Rop3(static_cast<uint8_t>(j.rop >> 16), 0, out, dst);
      }
      uint32_t outAlpha = 0;
      // Decides the top byte of the result: kept from the surface on request, combined for an
      // image with alpha, otherwise 0.
      if (j.style & ILD_PRESERVEALPHA) outAlpha = dst & 0xFF000000;
      else if (j.im->alpha && kind != ILD_MASK) {
        // Source over destination: sa = 128 on da = 128 gives 128 + 128 * 127 / 255 = 191.
        unsigned sa = ((src >> 24) * constAlpha / 255), da = dst >> 24;
        outAlpha = static_cast<uint32_t>(std::min(255u, sa + da * (255 - sa) / 255)) << 24;
      }
      uint32_t v = (out & 0xFFFFFF) | outAlpha;
      if (t->Is32()) t->Row32(dy)[dx] = v;
      else t->Put(dx, dy, v & 0xFFFFFF);
    }
  }
}

BOOL DrawImpl(const IMAGELISTDRAWPARAMS& p) {
  ImageListObj* l = Get(p.himl);
  DCObj* d = LookupDC(p.hdcDst);
  if (!l || !d || p.i < 0 || p.i >= static_cast<int>(l->images.size())) return FALSE;
  // A width or height of 0 or less means the whole image, and a larger one is cut to the list's
  // size, so nothing is stretched: in a list of 16, 0 and 40 both become 16 while 8 stays 8.
  DrawJob j{l, &l->images[static_cast<size_t>(p.i)], d, p.x, p.y,
            p.cx > 0 ? std::min(p.cx, l->cx) : l->cx, p.cy > 0 ? std::min(p.cy, l->cy) : l->cy, p.xBitmap, p.yBitmap,
            p.rgbBk, p.rgbFg, p.fStyle, p.fState, p.Frame, p.dwRop};
  Paint(j);
  // The overlay number sits in bits 8 to 11 of the style: 0x0300 picks overlays[3].
  UINT ov = (p.fStyle & ILD_OVERLAYMASK) >> 8;
  if (ov >= 1 && ov <= 15 && !(p.fStyle & (ILD_MASK | ILD_IMAGE))) {
    int oi = l->overlays[ov];
    // Checked at each draw because ImageList_SetImageCount and ImageList_SetIconSize can drop
    // images without touching the overlay slots.
    if (oi >= 0 && oi < static_cast<int>(l->images.size())) {
      DrawJob o = j;
      o.im = &l->images[static_cast<size_t>(oi)];
      // The overlay goes on top of the image just painted, in the same box. It is drawn
      // transparent, or its background would cover that image, and without the blend, raster
      // operation or state of the first pass.
      o.style = ILD_TRANSPARENT | (p.fStyle & ILD_PRESERVEALPHA);
      o.state = ILS_NORMAL;
      Paint(o);
    }
  }
  // Tells that list, DC and index were valid, not that a pixel changed.
  return TRUE;
}

}  // namespace

void InitCommonControls() {}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide || initial < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto l = std::make_unique<ImageListObj>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  l->grow = std::max(grow, 1);
  // The initial count is just a hint for memory, capped at 256; the new list still has no images.
  l->images.reserve(std::min<size_t>(static_cast<size_t>(initial), 256));
  return Put(std::move(l));
}

BOOL ImageList_Destroy(HIMAGELIST h) {
  // Holds the object until the lock has been released, so its destructor, which deletes the grid
  // bitmaps, runs outside the lock.
  std::unique_ptr<ImageListObj> doomed;
  {
    std::lock_guard<std::mutex> g(gLock);
    auto it = Lists().find(reinterpret_cast<uintptr_t>(h));
    if (it == Lists().end()) return FALSE;
    doomed = std::move(it->second);
    Lists().erase(it);
  }
  return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
  ImageListObj* l = Get(h);
  BitmapObj* b = GetBitmap(image);
  BitmapObj* m = mask ? GetBitmap(mask) : nullptr;
  // A mask handle that is no bitmap fails the call instead of adding images without their mask.
  if (!l || !b || (mask && !m)) return -1;
  std::vector<Image> add = Slice(*l, b, m);
  // The limit is checked before anything is appended, so either all the slices are added or none.
  if (add.empty() || l->images.size() + add.size() > kMaxImages) return -1;
  int first = static_cast<int>(l->images.size());
  for (Image& im : add) l->images.push_back(std::move(im));
  l->Changed();
  return first;
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF maskColor) {
  ImageListObj* l = Get(h);
  BitmapObj* b = GetBitmap(image);
  if (!l || !b) return -1;
  Surface& s = b->surface;
  // CLR_DEFAULT takes the top left pixel as the key. It has to be read before the loop below,
  // which may blacken that very pixel.
  uint32_t key = maskColor == CLR_DEFAULT ? s.Get(0, 0) & 0xFFFFFF : ToPixel(Resolve(maskColor));
  // The mask: white where the bitmap has the key colour.
  HBITMAP maskBmp = CreateBitmap(s.width, s.height, 1, 1, nullptr);
  BitmapObj* m = GetBitmap(maskBmp);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if ((s.Get(x, y) & 0xFFFFFF) == key) {
        m->surface.PutIndex(x, y, 1);
        if (l->HasMask()) s.Put(x, y, 0);  // the documented change to the caller's bitmap
      }
  // Comes after the loop so that the slices pick up the blackened pixels. Without a mask in the
  // list, the key colour stays in the image as ordinary colour.
  int r = ImageList_Add(h, image, l->HasMask() ? maskBmp : nullptr);
  DeleteObject(maskBmp);
  return r;
}

namespace {

bool IconImage(const ImageListObj& l, HICON icon, Image& out) {
  ICONINFO ii;
  // GetIconInfo makes new bitmaps that belong to the caller; they are deleted at the end whether
  // or not the image could be made.
  if (!GetIconInfo(icon, &ii)) return false;
  BitmapObj* c = GetBitmap(ii.hbmColor);
  BitmapObj* m = GetBitmap(ii.hbmMask);
  bool ok = m != nullptr;
  if (ok) {
    out = l.Blank();
    // An icon without a colour bitmap has a mask of double height, with the transparency in the
    // upper half and the picture in the lower: a 32 x 64 mask means a 32 x 32 icon.
    int ih = c ? m->surface.height : m->surface.height / 2;
    int iw = m->surface.width;
    bool anyAlpha = false;
    // Picks the nearest source pixel without smoothing: from a 32-pixel icon to a list of 16,
    // column 5 reads column 10.
    for (int y = 0; y < l.cy; ++y)
      for (int x = 0; x < l.cx; ++x) {
        // The icon is scaled to the list's size.
        int sx = x * iw / l.cx, sy = y * ih / l.cy;
        size_t i = static_cast<size_t>(y) * l.cx + x;
        // For an icon of one colour, adding ih moves the read into the lower half of the mask.
        uint32_t v = c ? c->surface.Get(sx, sy) : m->surface.Get(sx, sy + ih);
        if (!(c && c->surface.bitCount == 32 && l.Color32())) v &= 0xFFFFFF;
        anyAlpha |= (v >> 24) != 0;
        out.px[i] = v;
        out.mask[i] = l.HasMask() ? static_cast<uint8_t>((m->surface.Get(sx, sy) & 0xFFFFFF) != 0) : 0;
      }
    out.alpha = anyAlpha && l.Color32();
    // An image with alpha also gets its fully clear pixels set in the mask, so that drawing the
    // mask alone shows the same outline.
    if (out.alpha)
      for (size_t i = 0; i < out.px.size(); ++i)
        if ((out.px[i] >> 24) == 0) out.mask[i] = l.HasMask() ? 1 : 0;
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return ok;
}

}  // namespace

int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon) {
  ImageListObj* l = Get(h);
  if (!l || index < -1 || index >= static_cast<int>(l->images.size())) return -1;
  Image im;
  if (!IconImage(*l, icon, im)) return -1;
  // Index -1 appends; any other valid index overwrites that image in place.
  if (index == -1) {
    if (l->images.size() >= kMaxImages) return -1;
    l->images.push_back(std::move(im));
    index = static_cast<int>(l->images.size()) - 1;
  } else {
    l->images[static_cast<size_t>(index)] = std::move(im);
  }
  l->Changed();
  return index;
}

BOOL ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
  ImageListObj* l = Get(h);
  BitmapObj* b = GetBitmap(image);
  BitmapObj* m = mask ? GetBitmap(mask) : nullptr;
  if (!l || !b || (mask && !m) || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  std::vector<Image> add = Slice(*l, b, m);
  if (add.empty()) return FALSE;
  // Just the first slice is used; the rest of a wider bitmap is ignored.
  l->images[static_cast<size_t>(index)] = std::move(add[0]);
  l->Changed();
  return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
  ImageListObj* l = Get(h);
  if (!l) return FALSE;
  if (index == -1) {
    l->images.clear();
  } else {
    if (index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
    // Later images move down by one, so indexes a caller keeps past this one change their meaning.
    l->images.erase(l->images.begin() + index);
  }
  for (int& o : l->overlays)
    if (o >= static_cast<int>(l->images.size())) o = -1;
  l->Changed();
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  ImageListObj* l = Get(h);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST h, UINT count) {
  ImageListObj* l = Get(h);
  if (!l || count > kMaxImages) return FALSE;
  // resize is used for cutting alone: images it added would have empty arrays, whereas Blank gives
  // them the full size.
  if (count < l->images.size()) l->images.resize(count);
  while (l->images.size() < count) l->images.push_back(l->Blank());
  l->Changed();
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ImageListObj* l = Get(h);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST h, int cx, int cy) {
  ImageListObj* l = Get(h);
  if (!l || cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return FALSE;
  l->cx = cx;
  l->cy = cy;
  // The old arrays were sized for the former cx and cy and would be indexed wrongly. The list is
  // emptied even if the new size equals the old one.
  l->images.clear();
  l->Changed();
  return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int index, IMAGEINFO* info) {
  ImageListObj* l = Get(h);
  if (!l || !info || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  BuildGrid(*l);
  info->hbmImage = l->gridImage;
  info->hbmMask = l->gridMask;
  // Image 5 in a 16 x 16 list is in column 1, row 1, so its rectangle is (16, 16, 32, 32).
  int ox = (index % 4) * l->cx, oy = (index / 4) * l->cy;
  info->rcImage = RECT{ox, oy, ox + l->cx, oy + l->cy};
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF color) {
  ImageListObj* l = Get(h);
  if (!l) return CLR_NONE;
  // The grid needs no rebuilding, as it holds no background colour.
  return std::exchange(l->bk, color);
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
  ImageListObj* l = Get(h);
  return l ? l->bk : CLR_NONE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST h, int image, int overlay) {
  ImageListObj* l = Get(h);
  // An image of -1 is accepted and clears the slot.
  if (!l || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(l->images.size())) return FALSE;
  l->overlays[overlay] = image;
  return TRUE;
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p) {
  // The structure must reach at least up to fState, since every field before it is used.
  if (!p || p->cbSize < offsetof(IMAGELISTDRAWPARAMS, fState)) return FALSE;
  // An older, shorter structure ends before the state fields: read only
  // the bytes the caller says it has.
  IMAGELISTDRAWPARAMS q;
  std::memcpy(&q, p, std::min<size_t>(p->cbSize, sizeof(IMAGELISTDRAWPARAMS)));
  // Any size short of the full one resets all three fields, even if some of them were copied.
  if (p->cbSize < sizeof(IMAGELISTDRAWPARAMS)) q.fState = ILS_NORMAL, q.Frame = 0, q.crEffect = 0;
  return DrawImpl(q);
}

BOOL ImageList_DrawEx(HIMAGELIST h, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  IMAGELISTDRAWPARAMS p;
  p.himl = h;
  p.i = index;
  p.hdcDst = dc;
  p.x = x;
  p.y = y;
  p.cx = dx;
  p.cy = dy;
  p.rgbBk = bk;
  p.rgbFg = fg;
  p.fStyle = style;
  return DrawImpl(p);
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, UINT style) {
  // Zero sizes mean the whole image, and CLR_DEFAULT means the list's background and the highlight
  // colour for blending.
  return ImageList_DrawEx(h, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_Copy(HIMAGELIST dest, int iDest, HIMAGELIST src, int iSrc, UINT flags) {
  ImageListObj* d = Get(dest);
  ImageListObj* s = Get(src);
  // Copies work within one list, as documented.
  if (!d || !s || d != s) return FALSE;
  int n = static_cast<int>(d->images.size());
  if (iDest < 0 || iSrc < 0 || iDest >= n || iSrc >= n) return FALSE;
  if (flags & ILCF_SWAP) std::swap(d->images[static_cast<size_t>(iDest)], d->images[static_cast<size_t>(iSrc)]);
  else d->images[static_cast<size_t>(iDest)] = d->images[static_cast<size_t>(iSrc)];
  d->Changed();
  return TRUE;
}

HIMAGELIST ImageList_Merge(HIMAGELIST a, int ia, HIMAGELIST b, int ib, int dx, int dy) {
  ImageListObj* la = Get(a);
  ImageListObj* lb = Get(b);
  if (!la || !lb || ia < 0 || ib < 0 || ia >= static_cast<int>(la->images.size()) ||
      ib >= static_cast<int>(lb->images.size()))
    return nullptr;
  // The first image with the second laid over it at (dx, dy), in a box
  // that holds both.
  int l = std::min(0, dx), t = std::min(0, dy);
  // Two 16 x 16 images with dx = -4 and dy = 8 give l = -4, t = 0, r = 16 and btm = 24: a box of
  // 20 x 24 with the first image at (4, 0) and the second at (0, 8).
  int r = std::max(la->cx, dx + lb->cx), btm = std::max(la->cy, dy + lb->cy);
  if (r - l > kMaxSide || btm - t > kMaxSide) return nullptr;
  HIMAGELIST out = ImageList_Create(r - l, btm - t, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageListObj* lo = Get(out);
  // Starts wholly transparent, so places neither image covers stay clear.
  Image im = lo->Blank();
  auto lay = [&](const ImageListObj& src, const Image& s, int ox, int oy) {
    for (int y = 0; y < src.cy; ++y)
      for (int x = 0; x < src.cx; ++x) {
        size_t si = static_cast<size_t>(y) * src.cx + x;
        bool masked = src.HasMask() && s.mask[si];
        // Clear pixels are skipped so that the first image shows through the second. A partly
        // clear pixel replaces what is there and is not mixed with it.
        if (masked || (s.alpha && (s.px[si] >> 24) == 0)) continue;
        size_t di = static_cast<size_t>(y + oy) * lo->cx + (x + ox);
        // The merged image uses alpha, so pixels from an image without it must be given 255 or
        // they would vanish.
        im.px[di] = s.alpha ? s.px[si] : s.px[si] | 0xFF000000;
        im.mask[di] = 0;
      }
  };
  lay(*la, la->images[static_cast<size_t>(ia)], -l, -t);
  lay(*lb, lb->images[static_cast<size_t>(ib)], dx - l, dy - t);
  im.alpha = true;
  lo->images.push_back(std::move(im));
  return out;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST h) {
  ImageListObj* l = Get(h);
  if (!l) return nullptr;
  // The grid bitmaps are left out: each list deletes its own, and sharing the handles would delete
  // them twice.
  auto c = std::make_unique<ImageListObj>();
  c->cx = l->cx;
  c->cy = l->cy;
  c->flags = l->flags;
  c->grow = l->grow;
  c->bk = l->bk;
  c->images = l->images;
  std::copy(std::begin(l->overlays), std::end(l->overlays), std::begin(c->overlays));
  return Put(std::move(c));
}

namespace {

// The bytes of a BMP file as a DIB section; null when the file cannot be
// read or holds no bitmap.
HBITMAP BitmapFile(LPCWSTR name) {
  try {
    TFileStream file(name, fmOpenRead | fmShareDenyWrite);
    const Int64 size = file.Size();
    // The size must fit the Integer that ReadBuffer takes.
    if (size <= 0 || size > MaxInt) return nullptr;
    TBytes data(static_cast<size_t>(size));
    file.ReadBuffer(data.data(), static_cast<Integer>(size));
    return ReadBmp(data.data(), data.size());
  } catch (const Exception&) {
    return nullptr;
  }
}

UINT ColorFlagsOf(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 4: return ILC_COLOR4;
    case 8: return ILC_COLOR8;
    case 16: return ILC_COLOR16;
    case 24: return ILC_COLOR24;
    case 32: return ILC_COLOR32;
    default: return ILC_COLOR;
  }
}

}  // namespace

HIMAGELIST ImageList_LoadImage(HINSTANCE inst, LPCWSTR name, int cx, int grow, COLORREF maskColor, UINT type,
                               UINT flags) {
  if (type != IMAGE_BITMAP || !name) return nullptr;
  HBITMAP bitmap = (flags & LR_LOADFROMFILE)
                       ? BitmapFile(name)
                       : static_cast<HBITMAP>(
                             LoadImageW(inst, name, IMAGE_BITMAP, 0, 0, flags & (LR_MONOCHROME | LR_CREATEDIBSECTION)));
  if (!bitmap) return nullptr;
  // Frees the bitmap on every return below; the list keeps its own copy of the pixels.
  TScopeExit freeBitmap([bitmap] { DeleteObject(bitmap); });
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
  // Without a width the images are square: a 64 x 16 strip gives four images of 16 x 16.
  const int width = cx > 0 ? cx : info.bmHeight;
  // CLR_DEFAULT also asks for a mask, with the key colour then taken from the top left pixel.
  const UINT listFlags = ColorFlagsOf(info.bmBitsPixel) | (maskColor != CLR_NONE ? ILC_MASK : 0);
  HIMAGELIST list = ImageList_Create(width, info.bmHeight, listFlags, std::max(1, info.bmWidth / width), grow);
  if (!list) return nullptr;
  const int added =
      maskColor != CLR_NONE ? ImageList_AddMasked(list, bitmap, maskColor) : ImageList_Add(list, bitmap, nullptr);
  if (added < 0) {
    // The list is already in the table, so it must be destroyed here or it would stay there
    // without an owner.
    ImageList_Destroy(list);
    return nullptr;
  }
  return list;
}

HICON ImageList_GetIcon(HIMAGELIST h, int index, UINT flags) {
  ImageListObj* l = Get(h);
  if (!l || index < 0 || index >= static_cast<int>(l->images.size())) return nullptr;
  const Image& im = l->images[static_cast<size_t>(index)];
  HBITMAP color, mask;
  BitmapObj* c = MakeBitmap(l->cx, l->cy, 32, false, true, &color);
  mask = CreateBitmap(l->cx, l->cy, 1, 1, nullptr);
  BitmapObj* m = GetBitmap(mask);
  if (!c || !m) return nullptr;
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x) {
      size_t i = static_cast<size_t>(y) * l->cx + x;
      // With ILD_IMAGE the icon's mask is left empty, which makes the icon opaque.
      bool masked = l->HasMask() && im.mask[i] && !(flags & ILD_IMAGE);
      // Windows combines an icon's colour with the background by XOR where the mask is set, so
      // masked pixels must be black or they would tint it. Images with alpha keep their pixels.
      c->surface.Put(x, y, masked && !im.alpha ? 0 : im.px[i]);
      m->surface.PutIndex(x, y, masked ? 1 : 0);
    }
  ICONINFO ii;
  ii.fIcon = TRUE;
  ii.hbmColor = color;
  ii.hbmMask = mask;
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so these can go.
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

// ---------------------------------------------------------------------------
// Streams: "QMIL", a version, the sizes, flags, background colour, overlays,
// then for each image its pixels and its mask, all little-endian.

namespace {

constexpr uint32_t kMagic = 0x4C494D51;  // "QMIL"
constexpr uint32_t kVersion = 1;

bool WriteU32(TStream* s, uint32_t v) { return s->Write(&v, 4) == 4; }
bool ReadU32(TStream* s, uint32_t& v) { return s->Read(&v, 4) == 4; }

}  // namespace

BOOL ImageList_Write(HIMAGELIST h, TStream* s) {
  ImageListObj* l = Get(h);
  if (!l || !s) return FALSE;
  // The order of the fields must match ImageList_Read. The chain stops at the first failed write,
  // and what was written before it stays in the stream.
  bool ok = WriteU32(s, kMagic) && WriteU32(s, kVersion) && WriteU32(s, static_cast<uint32_t>(l->cx)) &&
            WriteU32(s, static_cast<uint32_t>(l->cy)) && WriteU32(s, l->flags) &&
            WriteU32(s, static_cast<uint32_t>(l->grow)) && WriteU32(s, l->bk) &&
            WriteU32(s, static_cast<uint32_t>(l->images.size()));
  // Slot 0 is not stored, which makes 15 values; an empty slot goes out as 0xFFFFFFFF.
  for (int i = 1; ok && i < 16; ++i) ok = WriteU32(s, static_cast<uint32_t>(l->overlays[i]));
  for (const Image& im : l->images) {
    if (!ok) break;
    ok = WriteU32(s, im.alpha ? 1 : 0) &&
         s->Write(im.px.data(), static_cast<Integer>(im.px.size() * 4)) == static_cast<Integer>(im.px.size() * 4) &&
         s->Write(im.mask.data(), static_cast<Integer>(im.mask.size())) == static_cast<Integer>(im.mask.size());
  }
  return ok ? TRUE : FALSE;
}

HIMAGELIST ImageList_Read(TStream* s) {
  if (!s) return nullptr;
  uint32_t magic, version, cx, cy, flags, grow, bk, count;
  if (!ReadU32(s, magic) || magic != kMagic || !ReadU32(s, version) || version != kVersion || !ReadU32(s, cx) ||
      !ReadU32(s, cy) || !ReadU32(s, flags) || !ReadU32(s, grow) || !ReadU32(s, bk) || !ReadU32(s, count))
    return nullptr;
  // Must come before the size is computed: within these limits the total is at most about 5.5e12
  // bytes, far below what 64 bits hold.
  if (cx == 0 || cy == 0 || cx > kMaxSide || cy > kMaxSide || count > kMaxImages) return nullptr;
  // The data must be there before anything is allocated for it.
  unsigned long long need = 15ull * 4 + count * (4ull + 5ull * cx * cy);
  // Two 16 x 16 images need 60 bytes of overlays and 2 * (4 + 5 * 256) for the images, 2628 in
  // all. The stream must know its size and position for this test.
  Int64 left = s->Size() - s->Position();
  if (left < 0 || need > static_cast<unsigned long long>(left)) return nullptr;
  auto l = std::make_unique<ImageListObj>();
  l->cx = static_cast<int>(cx);
  l->cy = static_cast<int>(cy);
  l->flags = flags;
  l->grow = static_cast<int>(std::max<uint32_t>(grow, 1));
  l->bk = bk;
  for (int i = 1; i < 16; ++i) {
    uint32_t o;
    if (!ReadU32(s, o)) return nullptr;
    // An index past the last image becomes -1. A stored 0xFFFFFFFF turns into -1 in the cast and
    // passes as it is.
    l->overlays[i] = static_cast<int>(o) < static_cast<int>(count) ? static_cast<int>(o) : -1;
  }
  for (uint32_t k = 0; k < count; ++k) {
    Image im = l->Blank();
    uint32_t alpha;
    if (!ReadU32(s, alpha)) return nullptr;
    im.alpha = alpha != 0;
    Integer pb = static_cast<Integer>(im.px.size() * 4), mb = static_cast<Integer>(im.mask.size());
    if (s->Read(im.px.data(), pb) != pb || s->Read(im.mask.data(), mb) != mb) return nullptr;
    // Brings each mask byte to 0 or 1, since BuildGrid hands it on as a pixel index of a 1-bit
    // bitmap.
    for (uint8_t& m : im.mask) m = m ? 1 : 0;
    l->images.push_back(std::move(im));
  }
  // The list gets a handle after everything has been read; an earlier return frees the partial
  // list with its pointer.
  return Put(std::move(l));
}
