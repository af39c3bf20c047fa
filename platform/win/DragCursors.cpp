// The standard drag cursors, drawn here in a 32 by 32 raster: an arrow with
// a page for a move, a plus badge for a copy, a bent arrow for a link, two
// pages for a drag of several items, and a crossed ring where nothing can
// be dropped. Each part is filled white and bordered black over what lies
// beneath it, so that overlapping parts stay apart.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#include "platform/win/Gdi.h"
#include "platform/win/Ole.h"
#include "platform/win/WinUser.h"

namespace {

constexpr int kSize = 32;

class TCursorRaster {
 public:
  using TShape = std::function<bool(int x, int y)>;
  // A part: white inside, black on its border.
  void Part(const TShape& inside) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (!inside(x, y)) continue;
        bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1 || !inside(x - 1, y) || !inside(x + 1, y) ||
                    !inside(x, y - 1) || !inside(x, y + 1);
        Set(x, y, edge ? 0xFF000000u : 0xFFFFFFFFu);
      }
  }
  // Ink: black wherever the shape is.
  void Ink(const TShape& shape) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (shape(x, y)) Set(x, y, 0xFF000000u);
  }
  HCURSOR Make(int hotX, int hotY) const {
    // The mask is 1 where the screen shows through, rows of whole words.
    std::array<uint8_t, kSize * kSize / 8> mask{};
    std::array<uint32_t, kSize * kSize> color{};
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        size_t i = static_cast<size_t>(y) * kSize + x;
        if (!FOpaque[i]) mask[i / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        color[i] = FOpaque[i] ? FPixels[i] : 0;
      }
    ICONINFO ii;
    ii.fIcon = FALSE;
    ii.xHotspot = static_cast<DWORD>(hotX);
    ii.yHotspot = static_cast<DWORD>(hotY);
    ii.hbmMask = CreateBitmap(kSize, kSize, 1, 1, mask.data());
    ii.hbmColor = CreateBitmap(kSize, kSize, 1, 32, color.data());
    HCURSOR c = CreateIconIndirect(&ii);
    DeleteObject(ii.hbmMask);
    DeleteObject(ii.hbmColor);
    return c;
  }

 private:
  void Set(int x, int y, uint32_t v) {
    size_t i = static_cast<size_t>(y) * kSize + x;
    FPixels[i] = v;
    FOpaque[i] = true;
  }
  std::array<uint32_t, kSize * kSize> FPixels{};
  std::array<bool, kSize * kSize> FOpaque{};
};

// Whether the pixel's centre lies inside the polygon.
bool InPolygon(const std::vector<std::pair<double, double>>& p, int x, int y) {
  double px = x + 0.5, py = y + 0.5;
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    auto [xi, yi] = p[i];
    auto [xj, yj] = p[j];
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

TCursorRaster::TShape Box(int left, int top, int right, int bottom) {
  return [=](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
}

void Arrow(TCursorRaster& r) {
  static const std::vector<std::pair<double, double>> kArrow = {{0, 0},   {0, 18}, {4.5, 14}, {7.5, 21},
                                                                {10.5, 20}, {7.5, 13}, {13, 13}};
  r.Part([](int x, int y) { return InPolygon(kArrow, x, y); });
}

// The page dragged along, below the arrow's tip.
void Page(TCursorRaster& r, int dx = 0, int dy = 0) { r.Part(Box(9 + dx, 20 + dy, 20 + dx, 29 + dy)); }

HCURSOR Draw(TDragCursorKind kind) {
  TCursorRaster r;
  switch (kind) {
    case TDragCursorKind::NoDrop: {
      auto ring = [](int x, int y) {
        double dx = x - 15.5, dy = y - 15.5, d = std::sqrt(dx * dx + dy * dy);
        bool slash = std::fabs(dx - dy) < 2.6 && d < 11.5;
        return (d >= 7.5 && d <= 11.5) || slash;
      };
      r.Part(ring);
      return r.Make(15, 15);
    }
    case TDragCursorKind::Move:
      Arrow(r);
      Page(r);
      break;
    case TDragCursorKind::MultiDrag:
      Arrow(r);
      Page(r, 4, -3);
      Page(r);
      break;
    case TDragCursorKind::Copy:
      Arrow(r);
      Page(r);
      r.Part(Box(19, 21, 29, 31));
      r.Ink([](int x, int y) { return (x == 24 && y >= 23 && y <= 29) || (y == 26 && x >= 21 && x <= 27); });
      break;
    case TDragCursorKind::Link:
      Arrow(r);
      Page(r);
      r.Part(Box(19, 21, 29, 31));
      // A bent arrow: up from the lower left, then right to a head.
      r.Ink([](int x, int y) {
        bool stem = x == 22 && y >= 25 && y <= 29;
        bool bar = y == 25 && x >= 22 && x <= 26;
        bool head = (x == 26 && y >= 23 && y <= 27) || (x == 27 && y >= 24 && y <= 26);
        return stem || bar || head;
      });
      break;
  }
  return r.Make(0, 0);
}

}  // namespace

HCURSOR StandardDragCursor(TDragCursorKind kind) {
  static std::mutex lock;
  static std::map<TDragCursorKind, HCURSOR> made;
  std::lock_guard<std::mutex> guard(lock);
  auto it = made.find(kind);
  if (it == made.end()) it = made.emplace(kind, Draw(kind)).first;
  return it->second;
}

HCURSOR DefaultDragCursor(DWORD effect) {
  if (effect & DROPEFFECT_MOVE) return StandardDragCursor(TDragCursorKind::Move);
  if (effect & DROPEFFECT_COPY) return StandardDragCursor(TDragCursorKind::Copy);
  if (effect & DROPEFFECT_LINK) return StandardDragCursor(TDragCursorKind::Link);
  return StandardDragCursor(TDragCursorKind::NoDrop);
}
