// Pictures of what the graphics layer draws, for a person to look at: shapes,
// edges, frame controls, text and image lists, written as PNG files into
// $QM_GALLERY_DIR (default: the "gallery" folder of the build folder, wherever
// the program runs from). Also checks that PNG files read back as written and
// that a few pixels of each picture are what was drawn there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GdiTestSurface.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/ImageList.h"
#include "platform/win/Png.h"
#include "GalleryDir.h"

namespace {

// An ASSERT returns from this helper alone, so a failed save or load still lets the calling test
// run its own pixel checks.
void Save(const TestSurface& s, const char* name) {
  std::filesystem::path p = GalleryDir() / name;
  ASSERT_TRUE(SavePng(s.bmp, UTF8ToString(p.string())));
  // What was written reads back pixel for pixel.
  HBITMAP back = LoadPng(UTF8ToString(p.string()));
  ASSERT_NE(back, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, back);
  // Compares a grid, each fifth column of each seventh row: a 480 by 360 picture takes 96 * 52 =
  // 4992 comparisons.
  for (int y = 0; y < s.h; y += 7)
    for (int x = 0; x < s.w; x += 5) ASSERT_EQ(GetPixel(dc, x, y), s.At(x, y)) << name << " " << x << "," << y;
  // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
  // is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(back);
}

// The caller owns the font and deletes it once it is out of the DC. A negative h asks for a
// character height, a positive one for a cell height that includes internal leading. esc is in
// tenths of a degree and is passed as both escapement and orientation, so the glyphs turn with
// their baseline.
HFONT Font(int h, const char16_t* face, int weight = FW_NORMAL, int esc = 0, BYTE italic = 0, BYTE under = 0,
           BYTE strike = 0, BYTE quality = DEFAULT_QUALITY) {
  return CreateFont(h, 0, esc, esc, weight, italic, under, strike, DEFAULT_CHARSET, 0, 0, quality, 0, face);
}

// Puts back the font it found, but leaves the transparent background mode and the black text
// colour set on dc, so whatever the caller draws next inherits them.
void Label(HDC dc, int x, int y, const char16_t* s) {
  HFONT f = Font(-11, u"Tahoma");
  HGDIOBJ old = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, x, y, s, static_cast<int>(std::char_traits<char16_t>::length(s)));
  SelectObject(dc, old);
  DeleteObject(f);
}

// Everything goes onto one surface at fixed coordinates, and the checks at the end read some of
// those places. Moving the rectangle, the first gradient or the glass means moving its check too.
TEST(GalleryTest, Shapes) {
  TestSurface s(480, 360);
  HDC dc = s.dc;
  Label(dc, 8, 4, u"Pens: solid, dash, dot, dash-dot, dash-dot-dot, alternate, 1..6 wide");
  const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
  for (int i = 0; i < 5; ++i) {
    HPEN p = CreatePen(styles[i], 1, RGB(0, 0, 160));
    HGDIOBJ o = SelectObject(dc, p);
    MoveToEx(dc, 10, 24 + i * 6, nullptr);
    LineTo(dc, 200, 24 + i * 6);
    SelectObject(dc, o);
    DeleteObject(p);
  }
  // PS_ALTERNATE exists only for cosmetic pens made by ExtCreatePen, which takes the colour from a
  // LOGBRUSH rather than as an argument.
  LOGBRUSH lb{BS_SOLID, RGB(160, 0, 0), 0};
  HPEN alt = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  HGDIOBJ o = SelectObject(dc, alt);
  MoveToEx(dc, 10, 56, nullptr);
  LineTo(dc, 200, 56);
  SelectObject(dc, o);
  DeleteObject(alt);
  for (int w = 1; w <= 6; ++w) {
    HPEN p = CreatePen(PS_SOLID, w, RGB(0, 120, 0));
    o = SelectObject(dc, p);
    // Each line slants 10 pixels right over 38 down. The widest, w = 6, runs from (340, 22) to
    // (350, 60) and so stays clear of the fan, which reaches left to x = 385.
    MoveToEx(dc, 220 + w * 20, 22, nullptr);
    LineTo(dc, 230 + w * 20, 60);
    SelectObject(dc, o);
    DeleteObject(p);
  }
  // A fan of one-pixel lines.
  for (int a = 0; a < 16; ++a) {
    // LineTo moves the current position, so each spoke has to start again from the centre. Steps
    // of pi/8 make 16 spokes a full circle; the casts cut towards zero, so a = 2 ends at (420 +
    // 24, 45 + 24).
    MoveToEx(dc, 420, 45, nullptr);
    LineTo(dc, 420 + static_cast<int>(35 * std::cos(a * M_PI / 8)), 45 + static_cast<int>(35 * std::sin(a * M_PI / 8)));
  }
  Label(dc, 8, 84, u"Rectangle, RoundRect, Ellipse, Pie, Chord, Arc, Polygon (alternate, winding), Bezier");
  HBRUSH face = CreateSolidBrush(RGB(255, 220, 120));
  // This brush stays selected for all the closed shapes up to the second star, while their
  // outlines come from the DC's own pen.
  HGDIOBJ ob = SelectObject(dc, face);
  Rectangle(dc, 10, 100, 60, 140);
  RoundRect(dc, 70, 100, 120, 140, 14, 14);
  Ellipse(dc, 130, 100, 180, 140);
  // The last two points only give directions from the centre, here (215, 120): from due right
  // counterclockwise to straight up, which leaves the upper right quarter.
  Pie(dc, 190, 100, 240, 140, 240, 120, 215, 100);
  Chord(dc, 250, 100, 300, 140, 300, 110, 250, 110);
  Arc(dc, 310, 100, 360, 140, 360, 120, 310, 120);
  // The points are ordered so that the edges cross and the middle is enclosed twice. The alternate
  // rule therefore leaves the middle empty, and the winding rule used for the second star fills
  // it.
  const POINT star[5] = {{395, 100}, {410, 140}, {375, 115}, {415, 115}, {380, 140}};
  Polygon(dc, star, 5);
  SetPolyFillMode(dc, WINDING);
  POINT star2[5];
  for (int i = 0; i < 5; ++i) star2[i] = POINT{star[i].x + 50, star[i].y};
  Polygon(dc, star2, 5);
  // The fill mode is state of the DC, not of the polygon, so it is put back for later drawing.
  SetPolyFillMode(dc, ALTERNATE);
  const POINT bez[4] = {{10, 190}, {60, 140}, {110, 240}, {160, 190}};
  PolyBezier(dc, bez, 4);
  SelectObject(dc, ob);
  DeleteObject(face);
  Label(dc, 180, 150, u"Hatches and a pattern brush");
  for (int h = 0; h < 6; ++h) {
    HBRUSH hb = CreateHatchBrush(h, RGB(0, 0, 128));
    // Cells are 32 wide at a pitch of 36; the sixth ends at x = 392, just before the pattern
    // brush's box at 396.
    RECT r{180 + h * 36, 166, 212 + h * 36, 196};
    FillRect(dc, &r, hb);
    DeleteObject(hb);
  }
  // Only the upper left quarter of the tile is dark, so the repeats of the pattern can be told
  // apart in the filled box.
  TestSurface tile(8, 8, RGB(255, 240, 200));
  RECT dot{0, 0, 4, 4};
  FillRect(tile.dc, &dot, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
  HBRUSH pat = CreatePatternBrush(tile.bmp);
  RECT pr{396, 166, 470, 196};
  FillRect(dc, &pr, pat);
  DeleteObject(pat);
  Label(dc, 8, 214, u"GradientFill, AlphaBlend, clip to a complex region, focus rectangle");
  TRIVERTEX v[2];
  // Vertex channels are 16 bits wide with the usual 8-bit value in the high byte: 0x3300 stands
  // for 0x33. That is why the check at the end expects RGB(0x33, 0x99, 0xFF) in the first column.
  v[0].x = 10, v[0].y = 230, v[0].Red = 0x3300, v[0].Green = 0x9900, v[0].Blue = 0xFF00;
  v[1].x = 130, v[1].y = 260, v[1].Red = 0xFF00, v[1].Green = 0xFF00, v[1].Blue = 0xFF00;
  GRADIENT_RECT gr{0, 1};
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
  // Only the y values change; the same two colours now run from top to bottom.
  v[0].y = 265, v[1].y = 295;
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
  TRIVERTEX tv[3];
  tv[0].x = 140, tv[0].y = 295, tv[0].Red = 0xFF00;
  tv[1].x = 200, tv[1].y = 230, tv[1].Green = 0xFF00;
  tv[2].x = 260, tv[2].y = 295, tv[2].Blue = 0xFF00;
  GRADIENT_TRIANGLE gt{0, 1, 2};
  GradientFill(dc, tv, 3, &gt, 1, GRADIENT_FILL_TRIANGLE);
  TestSurface glass(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Alpha rises from 0 in column 0 to exactly 255 in column 39, the two columns the checks
      // read at x = 280 and x = 319.
      unsigned a = static_cast<unsigned>(x * 255 / 39);
      // AC_SRC_ALPHA expects colour already scaled by alpha. Column 20 has alpha 130 and so green
      // 130 * 200 / 255 = 101; the last column has the full 200.
      glass.bits[y * 40 + x] = (a << 24) | ((a * 200 / 255) << 8);  // premultiplied green
    }
  RECT back{270, 230, 330, 295};
  FillRect(dc, &back, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  AlphaBlend(dc, 280, 240, 40, 40, glass.dc, 0, 0, 40, 40, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  HRGN a = CreateEllipticRgn(340, 230, 400, 295);
  HRGN b = CreateRectRgn(370, 240, 420, 270);
  // XOR keeps what lies in exactly one of the two regions, so the overlap of ellipse and rectangle
  // becomes a hole. The result replaces a.
  CombineRgn(a, a, b, RGN_XOR);
  SelectClipRgn(dc, a);
  HBRUSH cross = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
  // Larger than the region on every side, so the clip alone gives the hatched area its shape.
  RECT all{330, 225, 430, 300};
  FillRect(dc, &all, cross);
  DeleteObject(cross);
  // The clip must go before the focus rectangle is drawn: that starts at x = 435, while the region
  // ends by x = 420.
  SelectClipRgn(dc, nullptr);
  FrameRgn(dc, a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
  DeleteObject(a);
  DeleteObject(b);
  RECT focus{435, 230, 470, 295};
  DrawFocusRect(dc, &focus);
  Save(s, "shapes.png");
  // A few places whose colour is plain from what was drawn there.
  EXPECT_EQ(s.At(10, 120), RGB(0, 0, 0));          // the rectangle's pen
  EXPECT_EQ(s.At(35, 120), RGB(255, 220, 120));    // and its brush
  EXPECT_EQ(s.At(10, 245), RGB(0x33, 0x99, 0xFF)); // the gradient's first column
  EXPECT_EQ(s.At(280, 260), RGB(0, 0, 0));         // glass of no alpha keeps the black
  EXPECT_EQ(s.At(319, 260), RGB(0, 200, 0));       // opaque glass covers it
}

// Lays the controls out in grids, one loop for the kind and one for the state, then checks three
// pixels of the first edge cell only. The other controls are judged by eye.
TEST(GalleryTest, EdgesAndFrameControls) {
  TestSurface s(520, 330, GetSysColor(COLOR_BTNFACE));
  HDC dc = s.dc;
  Label(dc, 8, 4, u"DrawEdge: raised, sunken, etched, bump; plain, soft, flat, mono; diagonal");
  const UINT edges[4] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP};
  const UINT mods[4] = {0, BF_SOFT, BF_FLAT, BF_MONO};
  for (int e = 0; e < 4; ++e)
    for (int m = 0; m < 4; ++m) {
      // Kinds go across and modifiers down. Right and bottom are exclusive, so the first cell,
      // {10, 22, 90, 46}, ends at pixel (89, 45), where the dark shadow is checked.
      RECT r{10 + e * 90, 22 + m * 30, 90 + e * 90, 46 + m * 30};
      DrawEdge(dc, &r, edges[e], BF_RECT | BF_MIDDLE | mods[m]);
    }
  RECT d1{380, 22, 420, 62}, d2{430, 22, 470, 62};
  DrawEdge(dc, &d1, EDGE_RAISED, BF_DIAGONAL_ENDTOPRIGHT);
  DrawEdge(dc, &d2, EDGE_SUNKEN, BF_DIAGONAL_ENDBOTTOMRIGHT);
  Label(dc, 8, 146, u"Buttons: push, check, radio, 3-state; normal, checked, pushed, inactive, flat, mono");
  const UINT kinds[4] = {DFCS_BUTTONPUSH, DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  const UINT states[6] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_INACTIVE | DFCS_CHECKED, DFCS_FLAT | DFCS_CHECKED,
                          DFCS_MONO | DFCS_CHECKED};
  for (int k = 0; k < 4; ++k)
    for (int st = 0; st < 6; ++st) {
      RECT r = k == 0 ? RECT{10 + st * 50, 164, 50 + st * 50, 186}
                      : RECT{200 + st * 20 + k * 0, 164 + k * 18, 213 + st * 20, 177 + k * 18};
      // Moves the small buttons right of the push buttons, which end at x = 300, and up by one
      // row: the first check box lands at (340, 164), level with them.
      if (k > 0) OffsetRect(&r, 140, -18);
      DrawFrameControl(dc, &r, DFC_BUTTON, kinds[k] | states[st]);
    }
  Label(dc, 8, 232, u"Scroll arrows (normal, pushed, inactive), combo, size grip; captions; menu glyphs");
  const UINT arrows[5] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT, DFCS_SCROLLCOMBOBOX};
  for (int i = 0; i < 5; ++i)
    for (int st = 0; st < 3; ++st) {
      RECT r{10 + i * 20, 250 + st * 20, 27 + i * 20, 267 + st * 20};
      DrawFrameControl(dc, &r, DFC_SCROLL, arrows[i] | (st == 1 ? DFCS_PUSHED : st == 2 ? DFCS_INACTIVE : 0));
    }
  RECT grip{120, 250, 137, 267};
  DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  const UINT caps[5] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP};
  for (int i = 0; i < 5; ++i)
    for (int st = 0; st < 2; ++st) {
      RECT r{160 + i * 22, 250 + st * 22, 178 + i * 22, 268 + st * 22};
      DrawFrameControl(dc, &r, DFC_CAPTION, caps[i] | (st ? DFCS_INACTIVE : 0));
    }
  const UINT menus[3] = {DFCS_MENUARROW, DFCS_MENUCHECK, DFCS_MENUBULLET};
  for (int i = 0; i < 3; ++i) {
    RECT r{290 + i * 22, 250, 306 + i * 22, 266};
    DrawFrameControl(dc, &r, DFC_MENU, menus[i]);
  }
  // A null instance asks for one of the system's predefined bitmaps. The same memory DC serves
  // this one and the arrow below, each taken out before it is deleted.
  HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, boxes);
  BitBlt(dc, 380, 250, 52, 39, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(boxes);
  HBITMAP up = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_DNARROW));
  old = SelectObject(mem, up);
  BitBlt(dc, 440, 250, 17, 17, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(up);
  DeleteDC(mem);
  Save(s, "edges_and_frame_controls.png");
  // The first raised edge: its outer dark shadow at the bottom right, its
  // middle filled with the face colour.
  EXPECT_EQ(s.At(89, 45), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.At(10, 22), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(50, 34), GetSysColor(COLOR_BTNFACE));
}

// Positions below the sample lines are fixed, while the samples themselves are stacked by measured
// height; taller or additional samples can run into the frames that start at y = 220.
TEST(GalleryTest, Text) {
  TestSurface s(520, 400);
  HDC dc = s.dc;
  SetBkMode(dc, TRANSPARENT);
  struct Sample {
    const char16_t* face;
    int h, weight;
    BYTE italic, under, strike, quality;
  } samples[] = {
      {u"Tahoma", -11, FW_NORMAL, 0, 0, 0, 0},          {u"Segoe UI", -12, FW_NORMAL, 0, 0, 0, 0},
      {u"MS Sans Serif", -11, FW_BOLD, 0, 0, 0, 0},      {u"Arial", -14, FW_NORMAL, 1, 0, 0, 0},
      {u"Courier New", -13, FW_NORMAL, 0, 0, 0, 0},      {u"Consolas", -13, FW_BOLD, 0, 0, 0, 0},
      {u"Tahoma", -11, FW_NORMAL, 0, 1, 0, 0},           {u"Tahoma", -11, FW_NORMAL, 0, 0, 1, 0},
      {u"Tahoma", -11, FW_NORMAL, 0, 0, 0, NONANTIALIASED_QUALITY}, {u"Tahoma", 24, FW_NORMAL, 0, 0, 0, 0},
  };
  int y = 4;
  for (const Sample& sm : samples) {
    HFONT f = Font(sm.h, sm.face, sm.weight, 0, sm.italic, sm.under, sm.strike, sm.quality);
    HGDIOBJ o = SelectObject(dc, f);
    std::u16string line = std::u16string(sm.face) + u": unit Quillmap.Scan; uses SysUtils, Classes; { 0123 }";
    TextOut(dc, 8, y, line.c_str(), static_cast<int>(line.size()));
    // Measured while the font is still selected, because the metrics describe the DC's current
    // font. The next line is placed by them, not by the requested height.
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    y += tm.tmHeight + 2;
    SelectObject(dc, o);
    DeleteObject(f);
  }
  HFONT f = Font(-11, u"Tahoma");
  HGDIOBJ o = SelectObject(dc, f);
  RECT wrap{8, 220, 168, 300};
  FrameRect(dc, &wrap, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  DrawText(dc, u"DT_WORDBREAK wraps this sentence at the words that no longer fit in the frame.", -1, &wrap,
           DT_WORDBREAK);
  RECT ell{180, 220, 300, 236}, path{180, 240, 300, 256}, pre{180, 260, 300, 276}, ctr{180, 280, 300, 300};
  for (RECT* r : {&ell, &path, &pre, &ctr}) FrameRect(dc, r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // The same path goes into two frames of equal width, so the two ways of shortening it can be
  // compared.
  DrawText(dc, u"/usr/src/project/unit.pas", -1, &ell, DT_SINGLELINE | DT_END_ELLIPSIS);
  DrawText(dc, u"/usr/src/project/unit.pas", -1, &path, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  // Without DT_NOPREFIX each ampersand is taken as a mark to underline the next letter, here F and
  // x, and is not drawn.
  DrawText(dc, u"&File and E&xit", -1, &pre, DT_SINGLELINE);
  DrawText(dc, u"centred", -1, &ctr, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  SelectObject(dc, o);
  DeleteObject(f);
  for (int esc : {900, 2700}) {
    HFONT r = Font(-12, u"Tahoma", FW_NORMAL, esc);
    o = SelectObject(dc, r);
    SetTextAlign(dc, TA_BASELINE);
    // 900 is a quarter turn counterclockwise, so that text reads upwards and starts near the
    // bottom at y = 390; 2700 reads downwards and starts at y = 220.
    TextOut(dc, esc == 900 ? 340 : 380, esc == 900 ? 390 : 220, u"Rotated tab text", 16);
    SelectObject(dc, o);
    DeleteObject(r);
  }
  // Alignment stays with the DC; left at TA_BASELINE, the highlighted text below would sit on y =
  // 230 instead of hanging from it.
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  HFONT g = Font(-11, u"Tahoma");
  o = SelectObject(dc, g);
  // The highlight colour is painted behind the text only in opaque mode, and the test has been in
  // transparent mode since its start.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  TextOut(dc, 400, 230, u"Selected node", 13);
  SelectObject(dc, o);
  DeleteObject(g);
  Save(s, "text.png");
  // The first line has ink; the margin left of it has none.
  int ink = 0, margin = 0;
  // Counts non-white pixels in the first sample's rows. Its text starts at x = 8, the margin
  // covers columns 0 to 6, and column 7 is counted in neither.
  for (int y = 4; y < 18; ++y) {
    for (int x = 8; x < 300; ++x) ink += s.At(x, y) != RGB(255, 255, 255);
    for (int x = 0; x < 7; ++x) margin += s.At(x, y) != RGB(255, 255, 255);
  }
  EXPECT_GT(ink, 200);
  EXPECT_EQ(margin, 0);
}

TEST(GalleryTest, ImageListStyles) {
  TestSurface s(260, 60);
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
  // Magenta is the key colour: AddMasked turns pixels of it transparent, so the corners the disc
  // does not reach show what lies beneath.
  TestSurface pic(16, 16, RGB(255, 0, 255));
  HBRUSH blue = CreateSolidBrush(RGB(0, 90, 200));
  SelectObject(pic.dc, blue);
  SelectObject(pic.dc, GetStockObject(BLACK_PEN));
  Ellipse(pic.dc, 1, 1, 15, 15);
  ImageList_AddMasked(il, pic.bmp, RGB(255, 0, 255));
  TestSurface over(16, 16, RGB(255, 0, 255));
  RECT mark{0, 10, 6, 16};
  FillRect(over.dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ImageList_AddMasked(il, over.bmp, RGB(255, 0, 255));
  // Image 1 becomes overlay 1. Overlay numbers are a separate series counted from 1, and
  // INDEXTOOVERLAYMASK below takes that number, not the image index.
  ImageList_SetOverlayImage(il, 1, 1);
  const UINT styles[] = {ILD_NORMAL, ILD_BLEND25, ILD_BLEND50, ILD_MASK, ILD_NORMAL | INDEXTOOVERLAYMASK(1)};
  for (int i = 0; i < 5; ++i) ImageList_Draw(il, 0, s.dc, 8 + i * 24, 8, styles[i]);
  IMAGELISTDRAWPARAMS p;
  p.himl = il;
  p.hdcDst = s.dc;
  // The sixth cell, x = 128, after the five styles. Saturation is a state rather than a draw
  // style, so it goes through ImageList_DrawIndirect.
  p.x = 8 + 5 * 24;
  p.y = 8;
  p.fState = ILS_SATURATE;
  ImageList_DrawIndirect(&p);
  DeleteObject(blue);
  ImageList_Destroy(il);
  Save(s, "image_list.png");
  EXPECT_EQ(s.At(16, 16), RGB(0, 90, 200));       // the first image's disc
  EXPECT_EQ(s.At(8, 8), RGB(255, 255, 255));      // and its masked corner
  // The fifth cell starts at x = 104, so this is image pixel (2, 13): inside the mark but outside
  // the disc, where black can come only from the overlay.
  EXPECT_EQ(s.At(8 + 4 * 24 + 2, 8 + 13), RGB(0, 0, 0));  // the overlay's mark
}

}  // namespace
