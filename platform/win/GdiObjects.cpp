// The handle table, stock objects, device contexts and their state.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Format.h"

#include "platform/win/GdiObjects.h"
#include "platform/win/GdiText.h"
#include "platform/win/LastError.h"

namespace gdi {

namespace {

// Owns each live object, keyed by its handle value. The lock guards both the map and the counter,
// so a handle is drawn and its entry inserted as one step.
struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
  // Handles are never reused, so that a stale handle stays invalid.
  uintptr_t next = 0x10000;
};

Table& TheTable() {
  // The table is allocated on first use and not freed, so code running during static destruction
  // can still look up and unregister handles.
  static Table* t = new Table;  // outlives every static that might still hold handles
  return *t;
}

SIZE gScreen{1920, 1080};

}  // namespace

HGDIOBJ Register(std::unique_ptr<Object> obj) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  // The counter moves before it is used, so the first handle is 0x10010 and the next 0x10020. Zero
  // is not among them, which lets Lookup treat null as no object.
  t.next += 0x10;
  uintptr_t h = t.next;
  t.objects.emplace(h, std::move(obj));
  return reinterpret_cast<HGDIOBJ>(h);
}

// The lock covers the search and not the use of the result. The pointer is borrowed from the table
// and stays valid until Unregister is called for that handle, so callers must not keep it past
// that. A null or unknown handle answers null.
Object* Lookup(const void* handle) {
  if (!handle) return nullptr;
  Table& t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second.get();
}

void Unregister(const void* handle) {
  // Declared outside the locked block so that the object is destroyed after the mutex is released.
  // The mutex is not recursive, so a destructor that came back to the table while it was held
  // would deadlock.
  std::unique_ptr<Object> doomed;
  Table& t = TheTable();
  {
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) return;
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
}

size_t ObjectCount() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  return t.objects.size();
}

void SetScreenSize(int width, int height) { gScreen = SIZE{width, height}; }
SIZE ScreenSize() { return gScreen; }

// Turns a COLORREF into a plain 0x00BBGGRR value. A high byte of 0x01 marks a palette index:
// 0x01000007 gives entry 7, RGB(192, 192, 192), and index 20 wraps round to entry 0. For other
// high bytes the low three bytes are taken as the colour.
COLORREF Resolve(COLORREF c) {
  if ((c >> 24) == 0x01) {
    // A palette index into the default palette: the 20 static colours.
    static const COLORREF kStatic[20] = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
        RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
    return kStatic[(c & 0xFFFF) % 20];
  }
  return c & 0x00FFFFFF;
}

// ---------------------------------------------------------------------------
// Surfaces

bool Surface::IsMono() const {
  if (bitCount != 1) return false;
  // A device bitmap, or a table too short to hold two colours, counts as black and white.
  // Otherwise entry 0 must be exactly black and entry 1 exactly white, so a reversed table is not
  // mono and goes through the general palette search.
  if (monoDDB || colors.size() < 2) return true;
  auto rgb = [](const RGBQUAD& q) { return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue; };
  return rgb(colors[0]) == 0 && rgb(colors[1]) == 0xFFFFFF;
}

// Reads the stored index without turning it into a colour. The leftmost pixel sits in the highest
// bits: at 1 bit, x = 10 is byte 1, bit 5; at 4 bits, even x is the high nibble. Depths above 8
// have no index and answer 0. The coordinates are not checked, so callers must keep them on the
// surface.
int Surface::RawIndex(int x, int y) const {
  const uint8_t* r = Row(y);
  switch (bitCount) {
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case 8: return r[x];
    default: return 0;
  }
}

// Changes the bits of one pixel and keeps its neighbours in the same byte. At 4 bits, writing
// index 0xA at x = 3 turns byte 1 from 0x5C into 0x5A. Index bits beyond the depth are masked off,
// and depths above 8 are left alone.
void Surface::PutIndex(int x, int y, int index) {
  uint8_t* r = Row(y);
  switch (bitCount) {
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (index & 1) r[x >> 3] |= bit; else r[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case 4:
      if (x & 1) r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0xF0) | (index & 0x0F));
      else r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
      break;
    case 8: r[x] = static_cast<uint8_t>(index); break;
    default: break;
  }
}

int Surface::NearestIndex(uint32_t px) const {
  // Pixels here are 0x00RRGGBB, with red and blue the other way round from a COLORREF.
  int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  if (bitCount == 1 && IsMono()) {
    // Nearer to white than to black.
    long dw = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    // Squared distances are compared, and a tie goes to white. Grey 127 is nearer to black and
    // gives 0, while grey 128 gives 1.
    long db = r * r + g * g + b * b;
    return dw <= db ? 1 : 0;
  }
  int best = 0;
  long bestD = -1;
  // The search stops at the shorter of the colour table and what the depth can index, so the
  // result always fits in a pixel. An empty table answers 0. Of equally near entries the lowest
  // index wins, because a later one must be strictly closer.
  int n = std::min<int>(static_cast<int>(colors.size()), 1 << bitCount);
  for (int i = 0; i < n; ++i) {
    const RGBQUAD& q = colors[i];
    long d = (q.rgbRed - r) * (q.rgbRed - r) + (q.rgbGreen - g) * (q.rgbGreen - g) + (q.rgbBlue - b) * (q.rgbBlue - b);
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Gives a pixel as 0xRRGGBB at each depth, except that a 32-bit pixel comes back whole, with
// whatever its top byte holds. Like RawIndex, it relies on the caller for coordinates on the
// surface.
uint32_t Surface::Get(int x, int y) const {
  switch (bitCount) {
    case 32: return Row32(y)[x];
    case 24: {
      const uint8_t* p = Row(y) + x * 3;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    case 16: {
      const uint8_t* p = Row(y) + x * 2;
      unsigned v = p[0] | (p[1] << 8);
      if (rgb565) {
        // Scaling by 255/31 and 255/63 makes the full level exactly 255, which a plain shift would
        // not. Level 16 of 31 becomes 131, and Put takes 131 back to 16 by dropping the low three
        // bits, so a read followed by a write keeps the channel levels.
        unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return ((r * 255 / 31) << 16) | ((g * 255 / 63) << 8) | (b * 255 / 31);
      }
      unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return ((r * 255 / 31) << 16) | ((g * 255 / 31) << 8) | (b * 255 / 31);
    }
    default: {
      int i = RawIndex(x, y);
      if (bitCount == 1 && IsMono()) return i ? 0xFFFFFF : 0;
      // An index past the end of a short colour table reads as black.
      if (i < static_cast<int>(colors.size())) {
        const RGBQUAD& q = colors[i];
        return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
      }
      return 0;
    }
  }
}

void Surface::Put(int x, int y, uint32_t px) {
  switch (bitCount) {
    case 32: Row32(y)[x] = px; break;
    case 24: {
      uint8_t* p = Row(y) + x * 3;
      p[0] = static_cast<uint8_t>(px);
      p[1] = static_cast<uint8_t>(px >> 8);
      p[2] = static_cast<uint8_t>(px >> 16);
      break;
    }
    case 16: {
      uint8_t* p = Row(y) + x * 2;
      // Each channel keeps its top bits without rounding. For 0xFF8000 the 5-6-5 layout gives 31,
      // 32 and 0, packed as 0xFC00; the 5-5-5 layout gives 31, 16 and 0, packed as 0x7E00. The
      // bytes are stored low first, matching how Get reads them.
      unsigned v = rgb565 ? (((px >> 19) & 31) << 11) | (((px >> 10) & 63) << 5) | ((px >> 3) & 31)
                          : (((px >> 19) & 31) << 10) | (((px >> 11) & 31) << 5) | ((px >> 3) & 31);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    // Paletted depths search the colour table for each pixel. A caller that already knows the
    // index can use PutIndex and skip the search.
    default: PutIndex(x, y, NearestIndex(px)); break;
  }
}

uint32_t DevicePixel(const Surface* s, uint32_t px) {
  if (!s || s->bitCount == 32 || s->bitCount == 24) return px & 0x00FFFFFF;
  if (s->bitCount == 1 && s->IsMono()) return s->NearestIndex(px) ? 0xFFFFFF : 0;
  return px & 0x00FFFFFF;
}

// Creates a zero-filled bitmap and registers it. The handle table owns the object and the returned
// pointer is borrowed from it. On failure both the result and the handle are null; a size over the
// limits also sets the last error, while a zero or negative size or an unsupported depth does not.
BitmapObj* MakeBitmap(int w, int h, int bitCount, bool dib, bool topDown, HBITMAP* handle) {
  *handle = nullptr;
  if (w <= 0 || h <= 0) return nullptr;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return nullptr;
  // DIB rows pad to 4 bytes, device bitmaps to 2; surfaces always to 4 so that
  // 32-bit rows stay aligned.
  long long rowBits = static_cast<long long>(w) * bitCount;
  // For 10 pixels at 24 bits, 240 bits round up to 8 units of 32 bits, a stride of 32 bytes. The
  // same bitmap as a device bitmap reports 30 bytes in bmWidthBytes, so that field must not be
  // used to walk the storage. The 64-bit type keeps the product with the height from overflowing
  // before the limit is checked.
  long long stride = ((rowBits + 31) / 32) * 4;
  long long total = stride * h;
  if (w > 65536 || h > 65536 || total > (1LL << 31)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto bmp = std::make_unique<BitmapObj>();
  bmp->storage.assign(static_cast<size_t>(total), 0);
  bmp->dib = dib;
  bmp->topDown = topDown;
  bmp->bmWidthBytes = dib ? static_cast<int>(stride) : static_cast<int>(((rowBits + 15) / 16) * 2);
  Surface& s = bmp->surface;
  s.width = w;
  s.height = h;
  s.bitCount = bitCount;
  if (dib && !topDown) {
    // A bottom-up DIB keeps its last row first in memory. Starting at the end with a negative
    // pitch lets the rest of the code count y from the top: with 3 rows of 32 bytes, base is at
    // offset 64 and row 2 lands at offset 0.
    s.base = bmp->storage.data() + (h - 1) * stride;
    s.pitch = -static_cast<ptrdiff_t>(stride);
  } else {
    s.base = bmp->storage.data();
    s.pitch = static_cast<ptrdiff_t>(stride);
  }
  if (bitCount == 1 && !dib) s.monoDDB = true;
  if (bitCount == 1) s.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  // Taken before the move, which leaves bmp null.
  BitmapObj* raw = bmp.get();
  *handle = static_cast<HBITMAP>(Register(std::move(bmp)));
  return raw;
}

HBITMAP DefaultBitmap() {
  // Made once and shared by the memory DCs that start with it. The stock mark makes this possible:
  // stock bitmaps are not tied to one DC, are not counted as selected, and DeleteObject leaves
  // them in place.
  static HBITMAP bmp = [] {
    HBITMAP h;
    BitmapObj* b = MakeBitmap(1, 1, 1, false, true, &h);
    b->stock = true;
    return h;
  }();
  return bmp;
}

Region* GetRegion(HRGN r) {
  RegionObj* o = LookupAs<RegionObj>(r, Kind::Region);
  return o ? &o->rgn : nullptr;
}

HRGN NewRegion(Region r) {
  auto o = std::make_unique<RegionObj>();
  o->rgn = std::move(r);
  return static_cast<HRGN>(Register(std::move(o)));
}

// ---------------------------------------------------------------------------
// Device contexts

Surface* DCObj::Target() const {
  // A DC made over a surface draws there whatever its bitmap slot holds. For a memory DC the
  // bitmap is looked up on each call, so the result is null if the handle no longer resolves.
  if (external) return external;
  BitmapObj* b = GetBitmap(s.bitmap);
  return b ? &b->surface : nullptr;
}

SIZE DCObj::Extent() const {
  if (external) {
    // A window's DC is as large as the window, however little of it shows.
    if (size) return *size;
    if (vis) {
      // The visible region is in surface coordinates, so the origin is taken off to get a size: a
      // right edge of 500 with an origin of 100 gives a width of 400.
      RECT b = vis->Box();
      return SIZE{b.right - origin.x, b.bottom - origin.y};
    }
    return SIZE{external->width - origin.x, external->height - origin.y};
  }
  Surface* t = Target();
  return t ? SIZE{t->width, t->height} : SIZE{0, 0};
}

const Region& DCObj::Clip() {
  // The cached region is reused until InvalidateClip is called, so a change of bitmap, visible
  // region or clip region must be followed by that call. The reference returned points into the DC
  // and its contents change with the next rebuild.
  if (clipValid) return clipCache;
  Surface* t = Target();
  // The clip is built in surface coordinates: the surface bounds, cut by the visible region, then
  // by the selected clip. Without a target the bounds are empty, and so is the result.
  Region r = Region::FromRect(RECT{0, 0, t ? t->width : 0, t ? t->height : 0});
  if (vis) r = Region::Combine(r, *vis, RGN_AND);
  if (s.clip) {
    Region c = *s.clip;
    // The selected clip is relative to the DC's origin. A copy is shifted, so the stored one stays
    // as it was for later rebuilds, SaveDC and RestoreDC.
    c.Offset(origin.x, origin.y);
    r = Region::Combine(r, c, RGN_AND);
  }
  clipCache = std::move(r);
  clipValid = true;
  return clipCache;
}

// Maps a logical point to one relative to the DC, without adding the DC's origin on the surface.
// With viewOrg.x = 5, x = 10 becomes 15; in a right-to-left DC 200 wide it is then mirrored to
// 184. Results are pinned to plus or minus 2^27, which leaves later int arithmetic room before it
// overflows.
POINT DCObj::ToDevice(int x, int y) const {
  long long dx = static_cast<long long>(x) - s.winOrg.x + s.viewOrg.x;
  long long dy = static_cast<long long>(y) - s.winOrg.y + s.viewOrg.y;
  if (s.layout & LAYOUT_RTL) dx = Extent().cx - 1 - dx;
  auto clampi = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -(1LL << 27), 1LL << 27)); };
  return POINT{clampi(dx), clampi(dy)};
}

POINT DCObj::ToLogical(int devX, int devY) const {
  long long dx = devX;
  // The steps of ToDevice are undone in reverse, so the mirror comes off before the origins. With
  // a width of 200 and viewOrg.x = 5, device 184 goes to 15 and then to 10.
  if (s.layout & LAYOUT_RTL) dx = Extent().cx - 1 - dx;
  // Wide arithmetic, as the other way: origins near the ends of the int
  // range give logical points pinned at its edge.
  auto pin = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
  return POINT{pin(dx + s.winOrg.x - s.viewOrg.x), pin(static_cast<long long>(devY) + s.winOrg.y - s.viewOrg.y)};
}

RECT DCObj::ToDevice(const RECT& rc) const {
  POINT a = ToDevice(rc.left, rc.top);
  POINT b = ToDevice(rc.right, rc.bottom);
  RECT r;
  if (s.layout & LAYOUT_RTL) {
    // Edges, not pixels, mirror: pixel x lands on W-1-x, so edge x on W-x.
    a.x += 1;
    b.x += 1;
  }
  // Mirroring swaps left and right, so the edges are sorted again. In a right-to-left DC 200 wide,
  // logical 10 to 20 gives 189 and 179, then 190 and 180 after the shift, and ends as 180 to 190.
  // Sorting also puts a rectangle given with reversed corners in order.
  r.left = std::min(a.x, b.x);
  r.right = std::max(a.x, b.x);
  r.top = std::min(a.y, b.y);
  r.bottom = std::max(a.y, b.y);
  return r;
}

namespace {

// The pen, brush and font of a state count as selected while the state
// holds them: the current state and every saved one.
void HoldObjects(const DCState& st) {
  // Each hold needs a matching ReleaseObjects, or DeleteObject will keep refusing the object. The
  // bitmap is absent because SelectObject and ReleaseBitmap count it themselves, and the palette
  // is not counted.
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(st.pen), static_cast<HGDIOBJ>(st.brush), st.font})
    if (Object* obj = Lookup(o)) ++obj->selected;
}

// One selection fewer, never below none, whichever thread gives it back.
void Unselect(Object* o) {
  int n = o->selected.load();
  // A failed exchange reloads n, so the test for zero is repeated against the current count. Two
  // threads releasing the last selection therefore cannot drive it to -1.
  while (n > 0 && !o->selected.compare_exchange_weak(n, n - 1)) {
  }
}

void ReleaseObject(HGDIOBJ h) {
  if (Object* o = Lookup(h)) Unselect(o);
}

void ReleaseObjects(const DCState& st) {
  ReleaseObject(st.pen);
  ReleaseObject(st.brush);
  ReleaseObject(st.font);
}

// What a new device context starts with.
void SelectDefaults(DCState& st) {
  st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  st.font = GetStockObject(SYSTEM_FONT);
  st.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // Counted once the slots are filled, since HoldObjects reads the handles from the state.
  HoldObjects(st);
}

}  // namespace

// The DC keeps a bare pointer to the surface and does not own it, so the surface must outlive the
// DC. The visible region is copied, so the caller's may go at once. Both origin and region are in
// surface coordinates. A null surface gives a null handle.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region* visible, std::optional<SIZE> size) {
  if (!surface) return nullptr;
  auto dc = std::make_unique<DCObj>();
  dc->memory = false;
  dc->external = surface;
  dc->origin = origin;
  if (visible) dc->vis = *visible;
  dc->size = size;
  SelectDefaults(dc->s);
  return static_cast<HDC>(Register(std::move(dc)));
}

const DWORD* PlainMasks(int bitCount) {
  // Masks are in the order red, green, blue. 16 bits means 5-5-5 here; a 5-6-5 section has to
  // carry its own masks. The arrays are static, so the pointer stays valid.
  static const DWORD k555[3] = {0x7C00, 0x03E0, 0x001F}, k888[3] = {0xFF0000, 0xFF00, 0xFF};
  return bitCount == 16 ? k555 : k888;
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Stock objects

namespace {

HGDIOBJ MakeStockBrush(UINT style, COLORREF c, bool dc = false) {
  auto b = std::make_unique<BrushObj>();
  b->style = style;
  b->color = c;
  b->stock = true;
  b->dcBrush = dc;
  return Register(std::move(b));
}

HGDIOBJ MakeStockPen(int style, COLORREF c, bool dc = false) {
  auto p = std::make_unique<PenObj>();
  p->style = static_cast<DWORD>(style);
  p->color = c;
  // GetObjectW reports this width: 1 for the null pen and 0 for the others, which GDI treats as
  // one pixel wide.
  p->width = style == static_cast<int>(PS_NULL) ? 1 : 0;
  p->stock = true;
  p->dcPen = dc;
  return Register(std::move(p));
}

HGDIOBJ MakeStockPalette() {
  auto p = std::make_unique<PaletteObj>();
  p->stock = true;
  for (int i = 0; i < 20; ++i) {
    // The entries come from the table in Resolve, so a palette index and the same entry of the
    // stock palette name the same colour.
    COLORREF c = Resolve(PALETTEINDEX(static_cast<WORD>(i)));
    p->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
  }
  return Register(std::move(p));
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  static HGDIOBJ stock[20] = {};
  static std::once_flag once;
  // All the non-font objects are made on the first call, whichever index is asked for, and threads
  // that arrive meanwhile wait. Nothing called inside may ask for a stock object, because
  // re-entering the same once_flag would deadlock.
  std::call_once(once, [] {
    stock[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    stock[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    stock[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    stock[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    stock[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    stock[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    stock[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    stock[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    stock[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    stock[DEFAULT_PALETTE] = MakeStockPalette();
    stock[DC_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255), true);
    stock[DC_PEN] = MakeStockPen(PS_SOLID, 0, true);
  });
  if (index < 0 || index >= 20 || index == 9) return nullptr;
  // The font indexes run from 10 to 17 with the palette at 15 among them, so the palette is
  // excluded here and served from the array.
  if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != DEFAULT_PALETTE) return StockFont(index);
  return stock[index];
}

DWORD GetObjectType(HGDIOBJ h) {
  Object* o = Lookup(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind) {
    case Kind::DC: return static_cast<DCObj*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Pen: return static_cast<PenObj*>(o)->ext ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Font: return OBJ_FONT;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Icon: return 0;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC dc) {
  // Null is accepted as the reference DC, but any other handle must resolve. Nothing else is taken
  // from it: the new DC starts with the 1 by 1 stock bitmap and the default objects, so a caller
  // selects its own bitmap before drawing.
  if (dc && !LookupDC(dc)) return nullptr;
  auto m = std::make_unique<DCObj>();
  m->memory = true;
  m->s.bitmap = DefaultBitmap();
  SelectDefaults(m->s);
  return static_cast<HDC>(Register(std::move(m)));
}

namespace {

// A bitmap leaves the memory DC it was selected into.
void ReleaseBitmap(HBITMAP h) {
  if (BitmapObj* b = GetBitmap(h)) {
    if (!b->stock) {
      b->selectedInto = nullptr;
      Unselect(b);
    }
  }
}

}  // namespace

BOOL DeleteDC(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The holds are given back before Unregister, which destroys the DCObj that d points to. Without
  // this the pens, brushes, fonts and bitmap would stay marked as selected and could not be
  // deleted.
  ReleaseObjects(d->s);
  ReleaseBitmap(d->s.bitmap);
  // The saved states hold their objects too.
  for (const DCState& st : d->saved) ReleaseObjects(st);
  Unregister(dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ h) {
  DCObj* d = LookupDC(dc);
  Object* o = Lookup(h);
  if (!d || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    // A region's failure is told apart from its answers (region kinds, which
    // start at 0 for ERROR) by HGDI_ERROR; every other kind fails with null.
    return o && o->kind == Kind::Region ? HGDI_ERROR : nullptr;
  }
  auto swap = [&](auto& slot) -> HGDIOBJ {
    HGDIOBJ old = slot;
    // Selecting the object already in the slot is harmless: its count goes from 1 to 0 and back to
    // 1. The old handle is returned so that the caller can put it back later.
    ReleaseObject(old);
    slot = static_cast<std::remove_reference_t<decltype(slot)>>(h);
    ++o->selected;
    return old;
  };
  switch (o->kind) {
    case Kind::Pen: return swap(d->s.pen);
    case Kind::Brush: return swap(d->s.brush);
    case Kind::Font: return swap(d->s.font);
    case Kind::Region: {
      // A region fills no slot here. The answer is the region kind cast to a handle, not a
      // previous object, so it must not be selected back.
      int k = SelectClipRgn(dc, static_cast<HRGN>(h));
      return k == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(k));
    }
    case Kind::Bitmap: {
      BitmapObj* b = static_cast<BitmapObj*>(o);
      if (!d->memory) return nullptr;
      // Returning early keeps the count and the owner as they are when the bitmap is already in
      // place.
      if (h == d->s.bitmap) return h;
      // A bitmap belongs to one device context at a time.
      if (!b->stock && b->selectedInto && b->selectedInto != dc) return nullptr;
      HGDIOBJ old = d->s.bitmap;
      ReleaseBitmap(d->s.bitmap);
      d->s.bitmap = static_cast<HBITMAP>(h);
      if (!b->stock) {
        b->selectedInto = dc;
        ++b->selected;
      }
      // The clip starts from the bounds of the target surface, and a new bitmap may have another
      // size.
      d->InvalidateClip();
      return old;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DCObj* d = LookupDC(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: case OBJ_EXTPEN: return d->s.pen;
    case OBJ_BRUSH: return d->s.brush;
    case OBJ_FONT: return d->s.font;
    case OBJ_BITMAP: return d->memory ? static_cast<HGDIOBJ>(d->s.bitmap) : nullptr;
    case OBJ_PAL: return d->s.palette;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ h) {
  Object* o = Lookup(h);
  if (!o || o->kind == Kind::DC || o->kind == Kind::Icon) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stock objects and system colour brushes answer success but stay in the table. This is tested
  // before the selection count, so a stock object held by some DC does not report failure.
  if (o->stock) return TRUE;
  if (o->kind == Kind::Brush && static_cast<BrushObj*>(o)->sysColor) return TRUE;
  // An object still selected into a device context stays: the documented failure.
  if (o->selected > 0) return FALSE;
  Unregister(h);
  return TRUE;
}

int GetObjectW(HGDIOBJ h, int size, LPVOID buffer) {
  Object* o = Lookup(h);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Shared ending for the fixed-size kinds: a null buffer asks for the size needed, a short one
  // gets 0 and is left untouched, and otherwise the byte count is returned.
  auto put = [&](const void* data, int need) -> int {
    if (!buffer) return need;
    if (size < need) return 0;
    std::memcpy(buffer, data, static_cast<size_t>(need));
    return need;
  };
  switch (o->kind) {
    case Kind::Bitmap: {
      BitmapObj* b = static_cast<BitmapObj*>(o);
      DIBSECTION ds;
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->surface.width;
      ds.dsBm.bmHeight = b->surface.height;
      ds.dsBm.bmWidthBytes = b->bmWidthBytes;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(b->surface.bitCount);
      // This is the lowest address of the pixels, whichever way the rows run, so for a bottom-up
      // section it points at the bottom row. A device bitmap does not expose its bits.
      ds.dsBm.bmBits = b->dib ? b->storage.data() : nullptr;
      if (!b->dib) return put(&ds.dsBm, static_cast<int>(sizeof(BITMAP)));
      ds.dsBmih = b->header;
      // The masks of a format above 8 bits: those the section was made
      // with, else the ones its plain layout implies.
      if (b->header.biCompression == BI_BITFIELDS) {
        std::copy_n(b->masks, 3, ds.dsBitfields);
      } else if (b->surface.bitCount > 8) {
        std::copy_n(PlainMasks(b->surface.bitCount), 3, ds.dsBitfields);
      }
      // A size query for a section answers with the full DIBSECTION. A buffer smaller than that
      // but large enough for a BITMAP receives the BITMAP part alone.
      if (!buffer) return static_cast<int>(sizeof(DIBSECTION));
      if (size >= static_cast<int>(sizeof(DIBSECTION))) return put(&ds, static_cast<int>(sizeof(DIBSECTION)));
      return put(&ds.dsBm, static_cast<int>(sizeof(BITMAP)));
    }
    case Kind::Pen: {
      PenObj* p = static_cast<PenObj*>(o);
      if (!p->ext) {
        LOGPEN lp;
        lp.lopnStyle = p->style;
        lp.lopnWidth = POINT{p->width, 0};
        lp.lopnColor = p->color;
        return put(&lp, static_cast<int>(sizeof(LOGPEN)));
      }
      // EXTLOGPEN is declared with one style entry, so the size is counted from that field and not
      // with sizeof. Three entries need the offset plus 12 bytes, and none need the offset alone.
      int need = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * p->user.size());
      if (!buffer) return need;
      if (size < need) return 0;
      EXTLOGPEN ep;
      ep.elpPenStyle = p->style;
      ep.elpWidth = static_cast<DWORD>(p->width);
      ep.elpBrushStyle = p->brushStyle;
      ep.elpColor = p->color;
      ep.elpHatch = p->hatch;
      ep.elpNumEntries = static_cast<DWORD>(p->user.size());
      std::memcpy(buffer, &ep, offsetof(EXTLOGPEN, elpStyleEntry));
      if (!p->user.empty())
        std::memcpy(static_cast<char*>(buffer) + offsetof(EXTLOGPEN, elpStyleEntry), p->user.data(),
                    sizeof(DWORD) * p->user.size());
      return need;
    }
    case Kind::Brush: {
      BrushObj* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb;
      lb.lbStyle = b->style;
      lb.lbColor = b->color;
      lb.lbHatch = b->style == BS_HATCHED ? static_cast<ULONG_PTR>(b->hatch) : b->lbHatch;
      return put(&lb, static_cast<int>(sizeof(LOGBRUSH)));
    }
    case Kind::Palette: {
      WORD n = static_cast<WORD>(static_cast<PaletteObj*>(o)->entries.size());
      return put(&n, static_cast<int>(sizeof(WORD)));
    }
    case Kind::Font: return GetFontObject(o, size, buffer);
    default: return 0;
  }
}

int SaveDC(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d) return 0;
  d->saved.push_back(d->s);
  // Saved objects stay in use: they come back on RestoreDC.
  HoldObjects(d->s);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  int n = static_cast<int>(d->saved.size());
  // Negative levels count back from the newest: with three saved states, -1 means level 3 and -3
  // means level 1. A level out of range changes nothing.
  int target = level < 0 ? n + level + 1 : level;  // the level to come back to (1-based)
  if (level == 0 || target < 1 || target > n) return FALSE;
  // Drop the states above the target, releasing what they held.
  while (static_cast<int>(d->saved.size()) > target) {
    ReleaseObjects(d->saved.back());
    d->saved.pop_back();
  }
  DCState st = std::move(d->saved.back());
  d->saved.pop_back();
  HBITMAP wantBitmap = st.bitmap;
  // Current objects go; the saved ones are already counted as selected.
  ReleaseObjects(d->s);
  HBITMAP curBitmap = d->s.bitmap;
  d->s = std::move(st);
  // The current bitmap stays in the slot for now, because its count and owner still belong to it.
  // Putting the saved handle in directly would skip that bookkeeping, so the change is left to
  // SelectObject below.
  d->s.bitmap = curBitmap;
  // Objects deleted while only a saved state held them fall back to the stock ones.
  auto fallback = [](auto& slot, HGDIOBJ stock) {
    if (Lookup(slot)) return;
    slot = static_cast<std::remove_reference_t<decltype(slot)>>(stock);
    // The hold counted for the deleted object went with it, so the stock object needs one of its
    // own to match the later release.
    if (Object* o = Lookup(stock)) ++o->selected;
  };
  fallback(d->s.pen, GetStockObject(BLACK_PEN));
  fallback(d->s.brush, GetStockObject(WHITE_BRUSH));
  fallback(d->s.font, GetStockObject(SYSTEM_FONT));
  // If the saved bitmap was deleted meanwhile, or SelectObject refuses it because another DC holds
  // it, the current bitmap remains selected.
  if (d->memory && wantBitmap != curBitmap && GetBitmap(wantBitmap)) SelectObject(dc, wantBitmap);
  d->InvalidateClip();
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  DCObj* d = LookupDC(dc);
  if (!d) return 0;
  if (d->printer) {
    const PrinterPage& p = *d->printer;
    switch (index) {
      case TECHNOLOGY: return DT_RASPRINTER;
      case LOGPIXELSX: case LOGPIXELSY: return p.dpi;
      case HORZRES: return p.printable.cx;
      case VERTRES: return p.printable.cy;
      // Pixels to millimetres at 25.4 to the inch, scaled by ten to stay in integers: 4800 pixels
      // at 600 dpi is 4800 * 254 / 6000, rounded to 203.
      case HORZSIZE: return MulDiv(p.printable.cx, 254, p.dpi * 10);
      case VERTSIZE: return MulDiv(p.printable.cy, 254, p.dpi * 10);
      case PHYSICALWIDTH: return p.physical.cx;
      case PHYSICALHEIGHT: return p.physical.cy;
      case PHYSICALOFFSETX: return p.offset.x;
      case PHYSICALOFFSETY: return p.offset.y;
      case ASPECTX: case ASPECTY: return p.dpi;
      case ASPECTXY: return MulDiv(p.dpi, 1414, 1000);
      case VREFRESH: case DESKTOPHORZRES: case DESKTOPVERTRES: return 0;
      default: break;  // the rest as for the display's memory DCs
    }
  }
  // A memory DC answers for the display it is compatible with, whatever
  // bitmap it holds.
  int bits = 32;
  SIZE scr = ScreenSize();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // The same conversion at the fixed 96 dpi reported below: 1920 pixels give 508 mm.
    case HORZSIZE: return scr.cx * 254 / 960;
    case VERTSIZE: return scr.cy * 254 / 960;
    case HORZRES: case DESKTOPHORZRES: return scr.cx;
    case VERTRES: case DESKTOPVERTRES: return scr.cy;
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX: case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: case LOGPIXELSY: return 96;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL |
             RC_STRETCHDIB;
    case CURVECAPS: case LINECAPS: case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0x7800;
    case CLIPCAPS: return 1;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    case SHADEBLENDCAPS:
      return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA | SB_GRAD_RECT | SB_GRAD_TRI;
    default: return 0;
  }
}

BOOL GdiFlush() { return TRUE; }

// Describes the target's memory for direct pixel access. A right-to-left DC is refused because a
// base, pitch and offset cannot express mirroring. Bits is borrowed and lasts as long as the
// surface's storage; Pitch is negative for a bottom-up DIB. Offset takes logical 0, 0 to the
// surface, and Clip is in surface coordinates, so callers must apply both themselves.
BOOL GetDCSurfaceView(HDC dc, TDCSurfaceView* view) {
  gdi::DCObj* d = gdi::LookupDC(dc);
  if (!d || !view || (d->s.layout & LAYOUT_RTL)) return FALSE;
  gdi::Surface* t = d->Target();
  if (!t || !t->base || t->width <= 0 || t->height <= 0) return FALSE;
  view->Bits = t->base;
  view->Pitch = t->pitch;
  view->Width = t->width;
  view->Height = t->height;
  view->BitCount = t->bitCount;
  view->Offset = d->ToSurface(0, 0);
  view->Clip = d->Clip().Rects();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Simple state: each value lives in the DC's state, read and replaced the
// same way; a bad handle answers the function's own failure value.

namespace {

// The member pointer picks the field, and its type must match that of the failure value, since
// both deduce T.
template <class T>
T ReadState(HDC dc, T DCState::*field, T fail) {
  DCObj* d = LookupDC(dc);
  return d ? d->s.*field : fail;
}

template <class T>
T ExchangeState(HDC dc, T DCState::*field, T value, T fail) {
  DCObj* d = LookupDC(dc);
  return d ? std::exchange(d->s.*field, value) : fail;
}

// A mode that must be one of the documented values: anything else answers 0
// and changes nothing.
int ExchangeMode(HDC dc, int DCState::*field, int mode, bool valid) {
  DCObj* d = LookupDC(dc);
  if (!d || !valid) return 0;
  return std::exchange(d->s.*field, mode);
}

// The brush origin and the two origins of the coordinate mapping.
BOOL SetPointState(HDC dc, POINT DCState::*field, POINT value, LPPOINT old) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  // The old value is copied out before the field is overwritten. A caller that does not need it
  // passes null.
  if (old) *old = d->s.*field;
  d->s.*field = value;
  return TRUE;
}

BOOL GetPointState(HDC dc, POINT DCState::*field, LPPOINT out) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  if (out) *out = d->s.*field;
  return TRUE;
}

BOOL OffsetPointState(HDC dc, POINT DCState::*field, int dx, int dy, LPPOINT old) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  POINT p = d->s.*field;
  if (old) *old = p;
  // Wide arithmetic: an origin moved past the int range stops at its edge.
  auto add = [](LONG v, int delta) {
    // An origin 5 below INT32_MAX moved by 10 stops at INT32_MAX instead of wrapping to a negative
    // value.
    return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(v) + delta, INT32_MIN, INT32_MAX));
  };
  d->s.*field = POINT{add(p.x, dx), add(p.y, dy)};
  return TRUE;
}

}  // namespace

// Colours are stored as given and not passed through Resolve, so a palette index reads back as the
// same index.
COLORREF SetTextColor(HDC dc, COLORREF c) { return ExchangeState(dc, &DCState::textColor, c, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return ReadState(dc, &DCState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF c) { return ExchangeState(dc, &DCState::bkColor, c, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return ReadState(dc, &DCState::bkColor, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
  return ExchangeMode(dc, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC dc) { return ReadState(dc, &DCState::bkMode, 0); }
int SetROP2(HDC dc, int rop2) { return ExchangeMode(dc, &DCState::rop2, rop2, rop2 >= R2_BLACK && rop2 <= R2_WHITE); }
int GetROP2(HDC dc) { return ReadState(dc, &DCState::rop2, 0); }
int SetStretchBltMode(HDC dc, int mode) {
  // The stretch modes are consecutive constants from 1 to 4, so a range test accepts exactly
  // those.
  return ExchangeMode(dc, &DCState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE);
}
int GetStretchBltMode(HDC dc) { return ReadState(dc, &DCState::stretchMode, 0); }
int SetPolyFillMode(HDC dc, int mode) {
  return ExchangeMode(dc, &DCState::polyFill, mode, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC dc) { return ReadState(dc, &DCState::polyFill, 0); }
int SetArcDirection(HDC dc, int dir) {
  return ExchangeMode(dc, &DCState::arcDir, dir, dir == AD_CLOCKWISE || dir == AD_COUNTERCLOCKWISE);
}
int GetArcDirection(HDC dc) { return ReadState(dc, &DCState::arcDir, 0); }
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPointState(dc, &DCState::brushOrg, POINT{x, y}, old); }
BOOL GetBrushOrgEx(HDC dc, LPPOINT org) { return GetPointState(dc, &DCState::brushOrg, org); }
COLORREF SetDCBrushColor(HDC dc, COLORREF c) { return ExchangeState(dc, &DCState::dcBrush, c, CLR_INVALID); }
COLORREF GetDCBrushColor(HDC dc) { return ReadState(dc, &DCState::dcBrush, CLR_INVALID); }
COLORREF SetDCPenColor(HDC dc, COLORREF c) { return ExchangeState(dc, &DCState::dcPen, c, CLR_INVALID); }
COLORREF GetDCPenColor(HDC dc) { return ReadState(dc, &DCState::dcPen, CLR_INVALID); }
// Only MM_TEXT: one logical unit is one pixel.
int SetMapMode(HDC dc, int mode) { return ExchangeMode(dc, &DCState::mapMode, mode, mode == MM_TEXT); }
int GetMapMode(HDC dc) { return ReadState(dc, &DCState::mapMode, 0); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  return SetPointState(dc, &DCState::viewOrg, POINT{x, y}, old);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT org) { return GetPointState(dc, &DCState::viewOrg, org); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  return OffsetPointState(dc, &DCState::viewOrg, dx, dy, old);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetPointState(dc, &DCState::winOrg, POINT{x, y}, old); }
BOOL GetWindowOrgEx(HDC dc, LPPOINT org) { return GetPointState(dc, &DCState::winOrg, org); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  return OffsetPointState(dc, &DCState::winOrg, dx, dy, old);
}
BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt) { return GetPointState(dc, &DCState::curPos, pt); }

namespace {

// LPtoDP and DPtoLP: every point through one of the DC's mappings.
template <class F>
BOOL MapPoints(HDC dc, LPPOINT pts, int count, F&& map) {
  DCObj* d = LookupDC(dc);
  // An empty array succeeds even with a null pointer. The checks come before the loop, so a failed
  // call leaves the points untouched; a successful one overwrites them in place.
  if (!d || count < 0 || (count > 0 && !pts)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = map(d, pts[i]);
  return TRUE;
}

}  // namespace

// The results are relative to the DC and carry the limits of ToDevice, so a coordinate beyond 2^27
// is pinned and DPtoLP cannot recover it.
BOOL LPtoDP(HDC dc, LPPOINT pts, int count) {
  return MapPoints(dc, pts, count, [](DCObj* d, POINT p) { return d->ToDevice(p.x, p.y); });
}
BOOL DPtoLP(HDC dc, LPPOINT pts, int count) {
  return MapPoints(dc, pts, count, [](DCObj* d, POINT p) { return d->ToLogical(p.x, p.y); });
}
DWORD SetLayout(HDC dc, DWORD layout) {
  // Bits other than these two are dropped without an error. The previous layout is returned, and a
  // bad handle answers GDI_ERROR, because 0 is the ordinary left-to-right layout.
  return ExchangeState(dc, &DCState::layout, layout & (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED), GDI_ERROR);
}
DWORD GetLayout(HDC dc) { return ReadState(dc, &DCState::layout, GDI_ERROR); }
