// Paints a 1280 by 1024 32-bit surface the way the tree view paints a full
// window: 50 rows, each with its background, dotted tree lines, a 16 by 16
// alpha icon from an image list and about 80 characters of text, and the
// selected row with a highlight and a focus rectangle. It compares the time
// of one such paint with a plain FillRect of the same surface in the same
// run (best of 30 each), once straight into the surface and once the lazy
// tree's way, each row into a row bitmap that is then blitted. Glyphs come
// from the glyph cache after the first paint.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/rtl/Startup.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/ImageList.h"
#include "tests/platform/win/GdiTestSurface.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024, kRows = 50, kRowHeight = 20;

using Clock = std::chrono::steady_clock;

template <class F>
double BestMs(int rounds, F&& f) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    f();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    best = std::min(best, ms);
  }
  return best;
}

HIMAGELIST MakeIcons() {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
  uint32_t* px = nullptr;
  HBITMAP strip = CreateTopDownDib32(64, 16, &px);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      int cx = x % 16 - 8, cy = y - 8;
      int d2 = cx * cx + cy * cy;
      uint32_t a = d2 < 49 ? 255 : d2 < 64 ? 128 : 0;
      uint32_t rgb = (x / 16 == 0 ? 0x2060C0 : x / 16 == 1 ? 0xC08020 : x / 16 == 2 ? 0x20A040 : 0x808080);
      px[y * 64 + x] = (a << 24) | rgb;
    }
  ImageList_Add(il, strip, nullptr);
  DeleteObject(strip);
  return il;
}

}  // namespace

int main() {
  TUnitsScope units;
  HBITMAP surface = CreateTopDownDib32(kWidth, kHeight);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBmp = SelectObject(dc, surface);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  HIMAGELIST icons = MakeIcons();
  LOGBRUSH lb{BS_SOLID, RGB(160, 160, 160), 0};
  HPEN dotted = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);

  std::vector<std::u16string> texts;
  for (int r = 0; r < kRows; ++r) {
    std::string s = "Quillmap.Scan.Unit" + std::to_string(r) + ".pas  uses SysUtils, Classes, Quillmap.Model, Types (" +
                    std::to_string(100 + r * 37 % 900) + " lines)";
    texts.emplace_back(s.begin(), s.end());
  }
  const RECT all{0, 0, kWidth, kHeight};

  // One row as the tree paints it, at `top` in `target`.
  auto paintRow = [&](HDC target, int r, int top) {
    HGDIOBJ oldPen = SelectObject(target, dotted);
    HGDIOBJ oldF = SelectObject(target, font);
    int level = r % 5;
    bool selected = r == 7;
    RECT row{0, top, kWidth, top + kRowHeight};
    FillRect(target, &row, window);
    // Tree lines: a vertical line for each level and the horizontal stub.
    for (int l = 0; l <= level; ++l) {
      int x = 8 + l * 18;
      MoveToEx(target, x, top, nullptr);
      LineTo(target, x, top + kRowHeight);
    }
    MoveToEx(target, 8 + level * 18, top + kRowHeight / 2, nullptr);
    LineTo(target, 18 + level * 18, top + kRowHeight / 2);
    int x = 22 + level * 18;
    ImageList_Draw(icons, r % 4, target, x, top + 2, ILD_TRANSPARENT);
    x += 20;
    SIZE ext{};
    const std::u16string& t = texts[r];
    GetTextExtentPoint32(target, t.c_str(), static_cast<int>(t.size()), &ext);
    RECT cell{x, top, x + ext.cx + 4, top + kRowHeight};
    if (selected) {
      FillRect(target, &cell, highlight);
      SetTextColor(target, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(target, GetSysColor(COLOR_WINDOWTEXT));
    }
    SetBkMode(target, TRANSPARENT);
    DrawText(target, t.c_str(), static_cast<int>(t.size()), &cell,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
    if (selected) DrawFocusRect(target, &cell);
    SelectObject(target, oldF);
    SelectObject(target, oldPen);
  };
  auto paintTree = [&] {
    for (int r = 0; r < kRows; ++r) paintRow(dc, r, r * kRowHeight);
    // The rest of the window below the last row.
    RECT rest{0, kRows * kRowHeight, kWidth, kHeight};
    FillRect(dc, &rest, window);
  };
  // The lazy tree's way: each row into a row bitmap, then blitted.
  HBITMAP rowBmp = CreateTopDownDib32(kWidth, kRowHeight);
  HDC rowDC = CreateCompatibleDC(dc);
  HGDIOBJ oldRow = SelectObject(rowDC, rowBmp);
  auto paintBuffered = [&] {
    for (int r = 0; r < kRows; ++r) {
      paintRow(rowDC, r, 0);
      BitBlt(dc, 0, r * kRowHeight, kWidth, kRowHeight, rowDC, 0, 0, SRCCOPY);
    }
    RECT rest{0, kRows * kRowHeight, kWidth, kHeight};
    FillRect(dc, &rest, window);
  };
  auto fill = [&] { FillRect(dc, &all, window); };

  paintTree();  // fills the glyph cache
  const int rounds = 30;
  double fillMs = BestMs(rounds, fill);
  double treeMs = BestMs(rounds, paintTree);
  double bufferedMs = BestMs(rounds, paintBuffered);
  double ratio = treeMs / fillMs;
  std::printf("surface %dx%d, %d rows of about %zu characters\n", kWidth, kHeight, kRows, texts[0].size());
  std::printf("FillRect of the surface: %.3f ms\n", fillMs);
  std::printf("tree paint:              %.3f ms\n", treeMs);
  std::printf("ratio: %.2f (target at most 10)\n", ratio);
  std::printf("rows through a row bitmap: %.3f ms, ratio %.2f\n", bufferedMs, bufferedMs / fillMs);

  SelectObject(rowDC, oldRow);
  DeleteDC(rowDC);
  DeleteObject(rowBmp);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteObject(font);
  DeleteObject(dotted);
  ImageList_Destroy(icons);
  DeleteDC(dc);
  DeleteObject(surface);
  return 0;
}
