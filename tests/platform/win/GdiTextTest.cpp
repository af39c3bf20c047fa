// Fonts, metrics, text output and DrawText layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/internal/FontEngine.h"

namespace {

HFONT MakeFont(int height, const char16_t* face, int weight = FW_NORMAL, int escapement = 0,
               BYTE quality = DEFAULT_QUALITY) {
  return CreateFont(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, quality, 0, face);
}

// A surface with a font selected; text black on white.
struct TextSurface : TestSurface {
  HFONT font;
  HGDIOBJ oldFont;
  TextSurface(int w, int h, HFONT f) : TestSurface(w, h), font(f) {
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextSurface() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  int Width(const std::u16string& s) {
    SIZE sz{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    return sz.cx;
  }
  // The box of the pixels that differ from white.
  RECT Ink() const {
    RECT r{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y) != RGB(255, 255, 255)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
};

TEST(GdiTextTest, FaceNamesMapToTheDejaVuFamilies) {
  struct Case {
    const char16_t* face;
    const char16_t* family;
  } cases[] = {{u"Tahoma", u"DejaVu Sans"},           {u"Segoe UI", u"DejaVu Sans"},
               {u"MS Sans Serif", u"DejaVu Sans"},    {u"Arial", u"DejaVu Sans"},
               {u"Courier New", u"DejaVu Sans Mono"}, {u"Consolas", u"DejaVu Sans Mono"},
               {u"No Such Face 42", u"DejaVu Sans"},  {u"", u"DejaVu Sans"}};
  for (const Case& c : cases) {
    TextSurface s(4, 4, MakeFont(-11, c.face));
    WCHAR face[LF_FACESIZE] = {};
    ASSERT_GT(GetTextFace(s.dc, LF_FACESIZE, face), 0) << std::string(c.face, c.face + 3).size();
    EXPECT_EQ(std::u16string(face), std::u16string(c.family));
  }
}

TEST(GdiTextTest, MetricsFollowTheRequestedHeight) {
  TextSurface s(4, 4, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);  // a negative height is the character height
  // The numbers of DejaVu Sans at 11 pixels, the same wherever the font is.
  EXPECT_EQ(tm.tmAscent, 10);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_GT(tm.tmAveCharWidth, 4);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);  // set for variable pitch, as documented
  // A positive height is the cell height.
  TextSurface cell(4, 4, MakeFont(20, u"Arial"));
  GetTextMetrics(cell.dc, &tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  // A fixed-pitch face has one advance for all.
  TextSurface mono(4, 4, MakeFont(-12, u"Courier New"));
  EXPECT_EQ(mono.Width(u"iiii"), mono.Width(u"WWWW"));
  GetTextMetrics(mono.dc, &tm);
  EXPECT_FALSE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
  // Bold is wider.
  TextSurface bold(4, 4, MakeFont(-11, u"Tahoma", FW_BOLD));
  EXPECT_GT(bold.Width(u"Dependencies"), s.Width(u"Dependencies"));
}

// As on Windows: the widest advance is the maximum character width, a
// fixed pitch outweighs a proportional face's name, and a character the face
// lacks comes from a face that has it (two cells for a CJK ideograph).
TEST(GdiTextTest, MaxWidthPitchMappingAndLinkedGlyphs) {
  TextSurface mono(4, 4, MakeFont(-13, u"Courier New"));
  TEXTMETRIC tm{};
  GetTextMetrics(mono.dc, &tm);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmMaxCharWidth, 8) << "the glyph box of DejaVu Sans Mono is 17 wide; the advances are all 8";
  EXPECT_EQ(mono.Width(u"i"), 8);
  EXPECT_EQ(mono.Width(u"\u4E2D"), 13) << "the ideograph's own width, not a one-cell box";
  TextSurface fixed(4, 4, CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, u"Arial"));
  EXPECT_EQ(fixed.Width(u"iiii"), fixed.Width(u"WWWW"));
  EXPECT_EQ(fixed.Width(u"M"), 8);
  TextSurface plain(4, 4, MakeFont(-13, u"Arial"));
  EXPECT_LT(plain.Width(u"iiii"), plain.Width(u"WWWW"));
}

// The em a height asks for: the cell of a face that reports none (a
// damaged font) is taken as its em box, not divided by.
TEST(GdiTextTest, TheEmFollowsTheHeightAndAFaceWithoutACellKeepsItsEm) {
  struct Case {
    long height;
    int unitsPerEm;
    long cell;
    int em;
  } cases[] = {
      {-12, 2048, 2384, 12},   {-5000, 2048, 2384, 2000}, {12, 2048, 2384, 10},
      {0, 2048, 2384, 14},     {12, 2048, 0, 12},         {0, 2048, -10, 16},
      {-12, 1000, 0, 12},      {1, 2048, 100000, 1},      {5000, 65535, 1, 2000 * 65535},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gdi::EmForHeight(c.height, c.unitsPerEm, c.cell), c.em)
        << c.height << " in a face of " << c.unitsPerEm << " units, cell " << c.cell;
}

TEST(GdiTextTest, ExtentsWidthsAndFits) {
  TextSurface s(4, 4, MakeFont(-11, u"Tahoma"));
  const std::u16string text = u"unit.pas";
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32(s.dc, text.c_str(), 8, &sz));
  INT dx[8] = {};
  INT fit = 0;
  SIZE sz2{};
  ASSERT_TRUE(GetTextExtentExPoint(s.dc, text.c_str(), 8, dx[3], &fit, dx, &sz2));
  EXPECT_EQ(sz2.cx, sz.cx);
  EXPECT_EQ(dx[7], sz.cx);
  INT dx2[8] = {};
  GetTextExtentExPoint(s.dc, text.c_str(), 8, dx[3], &fit, dx2, nullptr);
  EXPECT_EQ(fit, 4);
  INT w = 0;
  ASSERT_TRUE(GetCharWidth32(s.dc, 'u', 'u', &w));
  EXPECT_EQ(w, dx[0]);
  ABC abc[1];
  ASSERT_TRUE(GetCharABCWidths(s.dc, 'W', 'W', abc));
  INT ww = 0;
  GetCharWidth32(s.dc, 'W', 'W', &ww);
  EXPECT_EQ(abc[0].abcA + static_cast<int>(abc[0].abcB) + abc[0].abcC, ww);
  // Character extra widens every character.
  SetTextCharacterExtra(s.dc, 2);
  SIZE wider{};
  GetTextExtentPoint32(s.dc, text.c_str(), 8, &wider);
  EXPECT_EQ(wider.cx, sz.cx + 16);
}

TEST(GdiTextTest, TextOutDrawsInsideItsCellAndHonoursAlignment) {
  TextSurface s(80, 20, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  int w = s.Width(u"Hello");
  ASSERT_TRUE(TextOut(s.dc, 5, 2, u"Hello", 5));
  RECT ink = s.Ink();
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 5 + w + 1);
  EXPECT_GE(ink.top, 2);
  EXPECT_LE(ink.bottom, 2 + tm.tmHeight);
  // Right-aligned text ends at the reference point.
  s.Fill(RGB(255, 255, 255));
  SetTextAlign(s.dc, TA_RIGHT | TA_BASELINE);
  TextOut(s.dc, 70, 15, u"Hello", 5);
  ink = s.Ink();
  EXPECT_LE(ink.right, 71);
  EXPECT_GE(ink.left, 70 - w - 1);
  EXPECT_LE(ink.bottom, 15 + tm.tmDescent);
  // An opaque background fills the whole cell.
  s.Fill(RGB(255, 255, 255));
  SetTextAlign(s.dc, TA_LEFT | TA_TOP);
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(0, 0, 255));
  TextOut(s.dc, 0, 0, u"Hi", 2);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.At(s.Width(u"Hi") - 1, tm.tmHeight - 1), RGB(0, 0, 255));
  EXPECT_EQ(s.At(s.Width(u"Hi"), 0), RGB(255, 255, 255));
}

TEST(GdiTextTest, NonAntialiasedQualityGivesOneBitGlyphs) {
  for (BYTE q : {NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY}) {
    TextSurface s(60, 20, MakeFont(-13, u"Tahoma", FW_NORMAL, 0, q));
    TextOut(s.dc, 2, 2, u"Quality", 7);
    int grey = 0, black = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        COLORREF c = s.At(x, y);
        if (c == RGB(0, 0, 0)) ++black;
        else if (c != RGB(255, 255, 255)) ++grey;
      }
    EXPECT_GT(black, 10);
    if (q == NONANTIALIASED_QUALITY) {
      EXPECT_EQ(grey, 0);
    } else {
      EXPECT_GT(grey, 0);
    }
  }
}

TEST(GdiTextTest, ExtTextOutOpaqueClippedAndAdvances) {
  TextSurface s(60, 20, MakeFont(-11, u"Tahoma"));
  SetBkColor(s.dc, RGB(255, 255, 0));
  RECT r{10, 2, 30, 16};
  ASSERT_TRUE(ExtTextOut(s.dc, 5, 2, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWWWWW", 8, nullptr));
  EXPECT_EQ(s.At(10, 2), RGB(255, 255, 0));
  EXPECT_EQ(s.At(29, 15), RGB(255, 255, 0));
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (x < 10 || x >= 30 || y < 2 || y >= 16) {
        EXPECT_EQ(s.At(x, y), RGB(255, 255, 255)) << x << "," << y;
      }
  // Given advances place each character.
  s.Fill(RGB(255, 255, 255));
  INT dx[2] = {30, 0};
  ExtTextOut(s.dc, 0, 0, 0, nullptr, u"ll", 2, dx);
  RECT ink = s.Ink();
  EXPECT_LT(ink.left, 5);
  EXPECT_GE(ink.right, 30);
}

// ETO_OPAQUE fills the rectangle given; without one it has nothing to fill,
// and an opaque background mode still fills the character cells.
TEST(GdiTextTest, AnOpaqueBackgroundModeFillsTheCellsWhenNoRectangleIsFilled) {
  TextSurface s(60, 20, MakeFont(-11, u"Tahoma"));
  SetBkMode(s.dc, OPAQUE);
  SetBkColor(s.dc, RGB(0, 0, 255));
  RECT away{40, 0, 60, 20};
  struct Case {
    UINT options;
    const RECT* rc;
  } cases[] = {{0, nullptr}, {ETO_OPAQUE, nullptr}, {ETO_CLIPPED, nullptr}, {0, &away}};
  for (const Case& c : cases) {
    s.Fill(RGB(255, 255, 255));
    ASSERT_TRUE(ExtTextOut(s.dc, 0, 0, c.options, c.rc, u"Hi", 2, nullptr));
    EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255)) << c.options;
    EXPECT_EQ(s.At(s.Width(u"Hi"), 0), RGB(255, 255, 255)) << c.options;
  }
}

TEST(GdiTextTest, RotatedTextRunsUpAndDown) {
  for (int esc : {900, 2700}) {
    TextSurface s(40, 120, MakeFont(-12, u"Tahoma", FW_NORMAL, esc));
    SetTextAlign(s.dc, TA_LEFT | TA_BASELINE);
    ASSERT_TRUE(TextOut(s.dc, 20, 60, u"UNIT HEADER", 11));
    RECT ink = s.Ink();
    ASSERT_GT(ink.right, ink.left);
    EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left)) << esc;
    if (esc == 900) {
      // Upwards from the reference point, the letters to the left of the baseline.
      EXPECT_LE(ink.bottom, 61);
      EXPECT_LE(ink.right, 21);
    } else {
      EXPECT_GE(ink.top, 59);
      EXPECT_GE(ink.left, 19);
    }
  }
}

TEST(GdiTextTest, DrawTextWrapsAtTheWordAndReportsTheHeight) {
  TextSurface s(200, 60, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  int two = s.Width(u"alpha beta");
  RECT r{0, 0, two + 2, 0};
  int h = DrawText(s.dc, u"alpha beta gamma", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 2 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
  EXPECT_EQ(r.right, two);
  // Drawn, the second line starts at the left again.
  RECT d{0, 0, two + 2, 60};
  DrawText(s.dc, u"alpha beta gamma", -1, &d, DT_WORDBREAK);
  RECT ink = s.Ink();
  EXPECT_LE(ink.right, two + 2);
  EXPECT_GT(ink.bottom, tm.tmHeight);
  EXPECT_LE(ink.bottom, 2 * tm.tmHeight);
  // Line breaks in the text break lines; DT_SINGLELINE ignores them.
  RECT m{0, 0, 200, 0};
  EXPECT_EQ(DrawText(s.dc, u"one\r\ntwo\nthree", -1, &m, DT_CALCRECT), 3 * tm.tmHeight);
  RECT one{0, 0, 200, 0};
  EXPECT_EQ(DrawText(s.dc, u"one\r\ntwo", -1, &one, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  RECT none{5, 5, 200, 5};
  EXPECT_EQ(DrawText(s.dc, u"", -1, &none, DT_CALCRECT), 0);
  EXPECT_EQ(none, (RECT{5, 5, 5, 5}));
  // A word wider than the line stays whole unless it is an edit control's.
  int word = s.Width(u"Dependencies");
  RECT narrow{0, 0, word / 2, 0};
  EXPECT_EQ(DrawText(s.dc, u"Dependencies", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);
  RECT edit{0, 0, word / 2, 0};
  EXPECT_GE(DrawText(s.dc, u"Dependencies", -1, &edit, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), 2 * tm.tmHeight);
}

// A tab on a wrapped line steps from that line's start, where it is drawn;
// breaking the line by the tab stops of the paragraph's start let a line
// run past the rectangle.
TEST(GdiTextTest, TabsOnAWrappedLineStepFromThatLinesStart) {
  TextSurface s(400, 80, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  const int tab = 8 * tm.tmAveCharWidth;
  // A first line that ends just short of a tab stop: counted from the
  // paragraph's start, the tab on the next line would be narrow.
  std::u16string first = u"a";
  while (s.Width(first) < 2 * tab || s.Width(first + u" ") % tab < tab * 3 / 4) first += u"a";
  const int avail = s.Width(first) + 1;
  // A word that fits after a whole tab, and one more that does not.
  std::u16string word = u"b";
  while (tab + s.Width(word + u"b") <= avail) word += u"b";
  ASSERT_GT(tab + s.Width(word + u" cc"), avail);
  const std::u16string text = first + u" \t" + word + u" cc";
  RECT r{0, 0, avail, 0};
  EXPECT_EQ(DrawText(s.dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS), 3 * tm.tmHeight);
  EXPECT_LE(r.right, avail);
}

std::u16string Shortened(TextSurface& s, const std::u16string& text, int width, UINT flags) {
  // The room for the four more characters that DT_MODIFYSTRING may write.
  std::u16string buf = text + std::u16string(5, u'\0');
  RECT r{0, 0, width, 20};
  DrawText(s.dc, buf.data(), static_cast<int>(text.size()), &r, flags | DT_MODIFYSTRING | DT_SINGLELINE);
  return std::u16string(buf.c_str());
}

TEST(GdiTextTest, EndAndPathEllipsesShortenToFit) {
  TextSurface s(200, 20, MakeFont(-11, u"Tahoma"));
  const std::u16string path = u"/usr/src/project/unit.pas";
  int avail = s.Width(path) * 2 / 3;
  std::u16string end = Shortened(s, path, avail, DT_END_ELLIPSIS);
  ASSERT_GE(end.size(), 4u);
  EXPECT_EQ(end.substr(end.size() - 3), u"...");
  std::u16string kept = end.substr(0, end.size() - 3);
  EXPECT_EQ(path.compare(0, kept.size(), kept), 0);
  EXPECT_LE(s.Width(end), avail);
  EXPECT_GT(s.Width(path.substr(0, kept.size() + 1) + u"..."), avail);

  std::u16string mid = Shortened(s, path, avail, DT_PATH_ELLIPSIS);
  EXPECT_NE(mid.find(u"..."), std::u16string::npos) << std::string(mid.begin(), mid.end());
  EXPECT_EQ(mid.substr(mid.size() - 9), u"/unit.pas");
  EXPECT_EQ(mid.substr(0, 4), u"/usr");
  EXPECT_LE(s.Width(mid), avail);
  // Text that fits is left alone.
  EXPECT_EQ(Shortened(s, path, 1000, DT_PATH_ELLIPSIS), path);
  // Without a separator the middle of the text goes.
  const std::u16string plain = u"DependencyViewerMainForm";
  std::u16string inner = Shortened(s, plain, s.Width(plain) / 2, DT_PATH_ELLIPSIS);
  size_t dots = inner.find(u"...");
  ASSERT_NE(dots, std::u16string::npos) << std::string(inner.begin(), inner.end());
  EXPECT_GT(dots, 0u);
  EXPECT_LT(dots + 3, inner.size());
  EXPECT_EQ(plain.compare(0, dots, inner, 0, dots), 0);
  EXPECT_EQ(plain.compare(plain.size() - (inner.size() - dots - 3), std::u16string::npos, inner, dots + 3), 0);
  EXPECT_LE(s.Width(inner), s.Width(plain) / 2);
}

// An end ellipsis shows where the text is cut at its end; a line before the
// last that is too wide (a long word, or a line of its own) is cut off at
// the edge without one.
TEST(GdiTextTest, AnEndEllipsisMarksOnlyTheEndOfTheText) {
  TextSurface s(400, 60, MakeFont(-11, u"Tahoma"));
  const int avail = s.Width(u"Dependencies") * 2 / 3;
  struct Case {
    const char* name;
    const char16_t* text;
    UINT flags;
    bool shortened;  // the widest line's ink stays inside the rectangle
  } cases[] = {
      {"a line before the last", u"Dependencies\nab", 0, false},
      {"a long word before the last", u"Dependencies ab", DT_WORDBREAK, false},
      {"the last line", u"ab\nDependencies", 0, true},
      {"a long last word", u"ab Dependencies", DT_WORDBREAK, true},
      {"every word with a word ellipsis", u"Dependencies\nab", DT_WORD_ELLIPSIS, true},
  };
  for (const Case& c : cases) {
    s.Fill(RGB(255, 255, 255));
    RECT r{0, 0, avail, 60};
    UINT flags = c.flags | DT_NOCLIP | (c.flags & DT_WORD_ELLIPSIS ? 0 : DT_END_ELLIPSIS);
    DrawText(s.dc, c.text, -1, &r, flags);
    EXPECT_EQ(s.Ink().right <= avail, c.shortened) << c.name;
  }
}

// An edit control's text does not show a partly visible last line: when
// lines are left out below, the last line shown carries the end ellipsis,
// as the end of the text does not fit.
TEST(GdiTextTest, AnEditControlsEndEllipsisMarksTheLastLineShown) {
  TextSurface s(200, 60, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  const int lineH = tm.tmHeight;
  // Three lines, "alpha beta", "gamma delta" and "epsilon"; the first two
  // have room for their dots.
  const int avail = std::max(s.Width(u"alpha beta..."), s.Width(u"gamma delta..."));
  ASSERT_GT(s.Width(u"alpha beta gamma"), avail);
  ASSERT_GT(s.Width(u"gamma delta epsilon"), avail);
  struct Case {
    int height;
    std::vector<std::u16string> shown;
  } cases[] = {
      {lineH, {u"alpha beta..."}},
      {2 * lineH + lineH / 2, {u"alpha beta", u"gamma delta..."}},
      {3 * lineH, {u"alpha beta", u"gamma delta", u"epsilon"}},
  };
  for (const Case& c : cases) {
    TextSurface want(200, 60, MakeFont(-11, u"Tahoma"));
    for (size_t i = 0; i < c.shown.size(); ++i)
      TextOut(want.dc, 0, static_cast<int>(i) * lineH, c.shown[i].c_str(), static_cast<int>(c.shown[i].size()));
    s.Fill(RGB(255, 255, 255));
    RECT r{0, 0, avail, c.height};
    DrawText(s.dc, u"alpha beta gamma delta epsilon", -1, &r,
             DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX);
    int differ = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) differ += s.At(x, y) != want.At(x, y);
    EXPECT_EQ(differ, 0) << c.shown.size() << " lines shown";
  }
}

// At every width an end ellipsis keeps the longest start that fits with
// its dots, tabs expanded as they are drawn.
TEST(GdiTextTest, EndEllipsisKeepsTheLongestStartThatFitsAtEveryWidth) {
  TextSurface s(400, 20, MakeFont(-11, u"Tahoma"));
  const UINT flags = DT_END_ELLIPSIS | DT_EXPANDTABS | DT_NOPREFIX;
  const std::u16string text = u"Unit\tMain.pas\tline 12";
  auto measured = [&](const std::u16string& t) {
    RECT r{0, 0, 0, 0};
    DrawText(s.dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    return static_cast<int>(r.right);
  };
  const int full = measured(text);
  for (int avail = 0; avail <= full + 2; ++avail) {
    std::u16string want = text;
    if (full > avail) {
      size_t n = 0;
      while (n < text.size() && measured(text.substr(0, n + 1) + u"...") <= avail) ++n;
      want = text.substr(0, n) + u"...";
    }
    EXPECT_EQ(Shortened(s, text, avail, flags), want) << "at " << avail;
  }
}

// Characters beyond the first plane take two units: however narrow the
// space, a shortened text never keeps half of one.
TEST(GdiTextTest, EllipsesNeverSplitACharacterOfTwoUnits) {
  TextSurface s(400, 20, MakeFont(-11, u"Tahoma"));
  const std::u16string path = u"/home/\U0001D538\U0001D539\U0001D53B\U0001D53C/src/unit.pas";
  auto lone = [](const std::u16string& t) {
    for (size_t i = 0; i < t.size(); ++i) {
      bool high = t[i] >= 0xD800 && t[i] < 0xDC00, low = t[i] >= 0xDC00 && t[i] < 0xE000;
      if (low) return true;
      if (high) {
        if (i + 1 >= t.size() || t[i + 1] < 0xDC00 || t[i + 1] >= 0xE000) return true;
        ++i;
      }
    }
    return false;
  };
  int full = s.Width(path);
  for (UINT flags : {DT_PATH_ELLIPSIS, DT_END_ELLIPSIS}) {
    for (int avail = s.Width(u"..."); avail < full; ++avail) {
      std::u16string t = Shortened(s, path, avail, flags);
      EXPECT_FALSE(lone(t)) << flags << " at " << avail << ": " << std::string(t.begin(), t.end());
    }
  }
}

TEST(GdiTextTest, PrefixesUnderlineAndAmpersandsDouble) {
  TextSurface s(100, 20, MakeFont(-11, u"Tahoma"));
  RECT r{0, 0, 100, 0};
  DrawText(s.dc, u"&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, s.Width(u"File"));
  RECT n{0, 0, 100, 0};
  DrawText(s.dc, u"&File", -1, &n, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(n.right, s.Width(u"&File"));
  RECT a{0, 0, 100, 0};
  DrawText(s.dc, u"a&&b", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.right, s.Width(u"a&b"));
  // The underline sits below the baseline under the first letter only.
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  RECT d{0, 0, 100, 20};
  DrawText(s.dc, u"&File", -1, &d, DT_SINGLELINE);
  int fw = s.Width(u"F");
  int row = -1;
  for (int y = tm.tmAscent + 1; y < tm.tmHeight && row < 0; ++y)
    if (s.At(fw / 2, y) == RGB(0, 0, 0)) row = y;
  ASSERT_GT(row, 0);
  EXPECT_EQ(s.At(fw + 3, row), RGB(255, 255, 255));
  // Hidden prefixes draw no underline.
  s.Fill(RGB(255, 255, 255));
  DrawText(s.dc, u"&File", -1, &d, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(s.At(fw / 2, row), RGB(255, 255, 255));
  // A prefixed space that a wrapped line drops from its end takes its
  // underline with it: nothing is drawn past the line's last letter.
  for (const char16_t* text : {u"ab& ", u"ab&  cd"}) {
    s.Fill(RGB(255, 255, 255));
    RECT w{0, 0, s.Width(u"ab "), 20};
    EXPECT_GT(DrawText(s.dc, text, -1, &w, DT_WORDBREAK | DT_NOCLIP), 0);
    for (int x = s.Width(u"ab") + 1; x < 100; ++x) EXPECT_EQ(s.At(x, row), RGB(255, 255, 255)) << x;
  }
}

// A path ellipsis takes characters out before the prefixed letter: its
// underline moves with it, and stays under it alone.
TEST(GdiTextTest, APathEllipsisKeepsThePrefixUnderlineUnderItsLetter) {
  TextSurface s(300, 20, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  // No letter here reaches below the baseline: ink there is underline.
  const std::u16string path = u"/usr/src/common/&unit.dat";
  const int avail = s.Width(u"/usr/src/common/unit.dat") * 3 / 4;
  const std::u16string shown = Shortened(s, path, avail, DT_PATH_ELLIPSIS);
  ASSERT_NE(shown.find(u"..."), std::u16string::npos);
  const size_t at = shown.find(u"unit");
  ASSERT_NE(at, std::u16string::npos);
  s.Fill(RGB(255, 255, 255));
  RECT r{0, 0, avail, 20};
  DrawText(s.dc, path.c_str(), -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
  auto inkBelowBaseline = [&](int x0, int x1) {
    for (int y = tm.tmAscent + 1; y < tm.tmHeight; ++y)
      for (int x = x0; x < x1; ++x)
        if (s.At(x, y) != RGB(255, 255, 255)) return true;
    return false;
  };
  const int ux = s.Width(shown.substr(0, at)), uw = s.Width(u"u");
  EXPECT_TRUE(inkBelowBaseline(ux + 1, ux + uw - 1));
  EXPECT_FALSE(inkBelowBaseline(0, ux - 1));
  EXPECT_FALSE(inkBelowBaseline(ux + uw + 1, avail));
}

TEST(GdiTextTest, AlignmentTabsAndTheReturnedOffset) {
  TextSurface s(200, 40, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  RECT r{0, 0, 200, 40};
  EXPECT_EQ(DrawText(s.dc, u"x", 1, &r, DT_SINGLELINE | DT_VCENTER), (40 - tm.tmHeight) / 2 + tm.tmHeight);
  EXPECT_EQ(DrawText(s.dc, u"x", 1, &r, DT_SINGLELINE | DT_BOTTOM), 40);
  s.Fill(RGB(255, 255, 255));
  DrawText(s.dc, u"right", -1, &r, DT_SINGLELINE | DT_RIGHT);
  EXPECT_GE(s.Ink().left, 200 - s.Width(u"right") - 1);
  s.Fill(RGB(255, 255, 255));
  DrawText(s.dc, u"mid", -1, &r, DT_SINGLELINE | DT_CENTER);
  RECT ink = s.Ink();
  EXPECT_NEAR((ink.left + ink.right) / 2, 100, 3);
  RECT t{0, 0, 200, 0};
  DrawText(s.dc, u"a\tb", -1, &t, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(t.right, 8 * tm.tmAveCharWidth + s.Width(u"b"));
  RECT t4{0, 0, 200, 0};
  DRAWTEXTPARAMS dtp;
  dtp.iTabLength = 4;
  std::u16string tab = u"a\tb";
  DrawTextEx(s.dc, tab.data(), -1, &t4, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, &dtp);
  EXPECT_EQ(t4.right, 4 * tm.tmAveCharWidth + s.Width(u"b"));
  // DT_TABSTOP takes the tab size from the high byte of the format's low word.
  s.Fill(RGB(255, 255, 255));
  RECT t2{0, 0, 200, 20};
  DrawText(s.dc, u"\tb", -1, &t2, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (2 << 8));
  EXPECT_GE(s.Ink().left, 2 * tm.tmAveCharWidth);
  EXPECT_LT(s.Ink().left, 3 * tm.tmAveCharWidth);
  // Without DT_NOCLIP nothing is drawn outside the rectangle.
  s.Fill(RGB(255, 255, 255));
  RECT small{0, 0, 10, 8};
  DrawText(s.dc, u"Clipped text", -1, &small, DT_SINGLELINE);
  ink = s.Ink();
  EXPECT_LE(ink.right, 10);
  EXPECT_LE(ink.bottom, 8);
}

// A clipped DrawText shows exactly what an unclipped one draws inside both
// the rectangle and the DC's own clip, with or without a window origin,
// in either background mode, with and without underlined prefixes, and
// leaves the DC's clip as it was.
TEST(GdiTextTest, DrawTextKeepsToTheRectangleAndTheDcClip) {
  struct Case {
    const char16_t* text;
    UINT flags;
    int bkMode;
    bool dcClip;
    POINT org;
  } cases[] = {
      {u"File name", DT_NOPREFIX, TRANSPARENT, false, {0, 0}},
      {u"File name", DT_NOPREFIX, OPAQUE, true, {0, 0}},
      {u"File name", DT_NOPREFIX, OPAQUE, false, {5, 3}},
      {u"File name", DT_NOPREFIX, TRANSPARENT, true, {-4, 2}},
      {u"&File n&ame", 0, OPAQUE, true, {5, 3}},
      {u"&File n&ame", 0, TRANSPARENT, false, {0, 0}},
  };
  const RECT box{2, 2, 40, 12};                  // logical
  const RECT clipBox{10, 0, 60, 30};             // device
  for (const Case& c : cases) {
    TextSurface clipped(70, 30, MakeFont(-11, u"Tahoma"));
    TextSurface free(70, 30, MakeFont(-11, u"Tahoma"));
    for (TextSurface* s : {&clipped, &free}) {
      SetBkMode(s->dc, c.bkMode);
      SetBkColor(s->dc, RGB(0, 200, 0));
      SetWindowOrgEx(s->dc, c.org.x, c.org.y, nullptr);
    }
    HRGN rgn = CreateRectRgn(clipBox.left, clipBox.top, clipBox.right, clipBox.bottom);
    if (c.dcClip) SelectClipRgn(clipped.dc, rgn);
    DeleteObject(rgn);
    RECT before{};
    const int kind = GetClipBox(clipped.dc, &before);
    RECT r = box, u = box;
    DrawText(clipped.dc, c.text, -1, &r, c.flags | DT_SINGLELINE);
    DrawText(free.dc, c.text, -1, &u, c.flags | DT_SINGLELINE | DT_NOCLIP);
    RECT after{};
    EXPECT_EQ(GetClipBox(clipped.dc, &after), kind);
    EXPECT_TRUE(EqualRect(&before, &after));
    RECT shown{box.left - c.org.x, box.top - c.org.y, box.right - c.org.x, box.bottom - c.org.y};
    if (c.dcClip) IntersectRect(&shown, &shown, &clipBox);
    int differing = 0, inkInside = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 70; ++x) {
        const POINT p{x, y};
        const COLORREF want = PtInRect(&shown, p) ? free.At(x, y) : RGB(255, 255, 255);
        if (clipped.At(x, y) != want) ++differing;
        if (PtInRect(&shown, p) && want != RGB(255, 255, 255)) ++inkInside;
      }
    EXPECT_EQ(differing, 0) << static_cast<int>(c.flags) << " " << c.bkMode << " " << c.dcClip;
    EXPECT_GT(inkInside, 0);
  }
}

// Callers measure and draw into rectangles that reach MaxInt (or start far
// to the left or above); the layout's widths and places stay in range.
TEST(GdiTextTest, RectanglesReachingTheEndsOfTheIntRange) {
  TextSurface s(100, 30, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  const int lineH = tm.tmHeight;
  struct Case {
    RECT r;
    UINT fmt;
    int answer;
  } cases[] = {
      {{-10, -10, INT_MAX, INT_MAX}, DT_SINGLELINE | DT_VCENTER,
       static_cast<int>((static_cast<long long>(INT_MAX) + 10 - lineH) / 2 + lineH)},
      {{INT_MIN, 0, INT_MAX, 20}, DT_SINGLELINE | DT_CENTER, lineH},
      {{0, INT_MIN, 100, 20}, DT_SINGLELINE | DT_BOTTOM, INT_MAX},
      {{-5, 0, INT_MAX, INT_MAX}, DT_WORDBREAK | DT_RIGHT, lineH},
  };
  for (const Case& c : cases) {
    RECT r = c.r;
    EXPECT_EQ(DrawText(s.dc, u"abc", -1, &r, c.fmt), c.answer) << c.fmt;
  }
  // Drawn at the bottom of a rectangle that starts at INT_MIN.
  s.Fill(RGB(255, 255, 255));
  RECT tall{0, INT_MIN, 100, 20};
  DrawText(s.dc, u"abc", -1, &tall, DT_SINGLELINE | DT_BOTTOM);
  RECT ink = s.Ink();
  EXPECT_GE(ink.top, 20 - lineH);
  EXPECT_LE(ink.bottom, 20);
  // Measured where the right edge would pass MaxInt: it stops there.
  RECT edge{INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX};
  EXPECT_EQ(DrawText(s.dc, u"abc", -1, &edge, DT_CALCRECT | DT_SINGLELINE), lineH);
  EXPECT_EQ(edge, (RECT{INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}));
}

TEST(GdiTextTest, FontObjectsEnumerationAndBadInput) {
  LOGFONTW lf;
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  std::u16string face = u"Segoe UI";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT f = CreateFontIndirect(&lf);
  LOGFONTW back;
  ASSERT_EQ(GetObject(f, sizeof(back), &back), static_cast<int>(sizeof(LOGFONTW)));
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(std::u16string(back.lfFaceName), face);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  DeleteObject(f);
  EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);

  TestSurface s(4, 4);
  struct Found {
    bool sans = false, mono = false;
  } found;
  LOGFONTW any;
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(s.dc, &any,
                     [](const LOGFONTW* l, const TEXTMETRICW*, DWORD, LPARAM p) {
                       auto* fd = reinterpret_cast<Found*>(p);
                       std::u16string n(l->lfFaceName);
                       fd->sans |= n == u"DejaVu Sans";
                       fd->mono |= n == u"DejaVu Sans Mono";
                       return 1;
                     },
                     reinterpret_cast<LPARAM>(&found), 0);
  EXPECT_TRUE(found.sans);
  EXPECT_TRUE(found.mono);

  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);
  RECT r{0, 0, 10, 10};
  TEXTMETRIC tm;
  SIZE sz;
  EXPECT_EQ(DrawText(dead, u"x", 1, &r, 0), 0);
  EXPECT_EQ(DrawText(s.dc, u"x", 1, nullptr, 0), 0);
  EXPECT_EQ(DrawText(s.dc, nullptr, 3, &r, 0), 0);
  EXPECT_FALSE(GetTextMetrics(dead, &tm));
  EXPECT_FALSE(GetTextExtentPoint32(s.dc, u"x", -1, &sz));
  EXPECT_FALSE(TextOut(dead, 0, 0, u"x", 1));
  EXPECT_FALSE(TextOut(s.dc, 0, 0, u"x", -2));
  // A huge height is bounded, not fatal.
  HFONT huge = MakeFont(-1000000, u"Tahoma");
  HGDIOBJ old = SelectObject(s.dc, huge);
  EXPECT_TRUE(TextOut(s.dc, 0, 0, u"A", 1));
  SelectObject(s.dc, old);
  DeleteObject(huge);
}

// A face name picks its family whatever the case of its letters, as it
// does when a font is made: one call for each style, naming the family as
// installed.
TEST(GdiTextTest, EnumeratingAFaceFindsItsStylesInAnyCase) {
  TestSurface s(4, 4);
  struct Found {
    int calls = 0;
    bool other = false;
    std::u16string family;
  };
  auto styles = [&](const char16_t* face, const char16_t* family) {
    LOGFONTW lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::copy_n(face, std::char_traits<char16_t>::length(face), lf.lfFaceName);
    Found f;
    f.family = family;
    EnumFontFamiliesEx(s.dc, &lf,
                       [](const LOGFONTW* l, const TEXTMETRICW*, DWORD, LPARAM p) {
                         auto* fd = reinterpret_cast<Found*>(p);
                         ++fd->calls;
                         fd->other |= std::u16string(l->lfFaceName) != fd->family;
                         return 1;
                       },
                       reinterpret_cast<LPARAM>(&f), 0);
    EXPECT_FALSE(f.other) << std::string(face, face + std::char_traits<char16_t>::length(face));
    return f.calls;
  };
  const int sans = styles(u"DejaVu Sans", u"DejaVu Sans");
  const int mono = styles(u"DejaVu Sans Mono", u"DejaVu Sans Mono");
  ASSERT_GT(sans, 0);
  ASSERT_GT(mono, 0);
  EXPECT_EQ(styles(u"dejavu sans", u"DejaVu Sans"), sans);
  EXPECT_EQ(styles(u"DEJAVU SANS MONO", u"DejaVu Sans Mono"), mono);
}

TEST(GdiTextTest, WordEllipsisNoClipAndFullWidthBreaks) {
  TextSurface s(200, 40, MakeFont(-11, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(s.dc, &tm);
  std::u16string buf = u"Quillmap\0\0\0\0\0";
  RECT r{0, 0, s.Width(u"Quill"), 20};
  DrawText(s.dc, buf.data(), 8, &r, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_MODIFYSTRING);
  std::u16string got(buf.c_str());
  EXPECT_EQ(got.substr(got.size() - 3), u"...");
  EXPECT_LE(s.Width(got), s.Width(u"Quill"));
  // DT_NOCLIP lets text run past the rectangle.
  RECT small{0, 0, 6, 6};
  DrawText(s.dc, u"Unclipped", -1, &small, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(s.Ink().right, 6);
  // Full-width characters break anywhere unless told otherwise.
  const std::u16string cjk = u"\u6F22\u5B57\u6F22\u5B57\u6F22\u5B57";
  int w = s.Width(cjk);
  ASSERT_GT(w, 0);
  RECT a{0, 0, w / 2, 0}, b{0, 0, w / 2, 0};
  EXPECT_GT(DrawText(s.dc, cjk.c_str(), -1, &a, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);
  EXPECT_EQ(DrawText(s.dc, cjk.c_str(), -1, &b, DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK), tm.tmHeight);
  // External leading adds to each line when asked for.
  RECT one{0, 0, 100, 0}, lead{0, 0, 100, 0};
  EXPECT_EQ(DrawText(s.dc, u"a\nb", -1, &one, DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(DrawText(s.dc, u"a\nb", -1, &lead, DT_CALCRECT | DT_EXTERNALLEADING),
            2 * (tm.tmHeight + tm.tmExternalLeading));
}

TEST(GdiTextTest, WidthScalesTheCharactersAcross) {
  TextSurface normal(4, 4, MakeFont(-12, u"Tahoma"));
  TEXTMETRIC tm{};
  GetTextMetrics(normal.dc, &tm);
  TextSurface wide(4, 4, CreateFont(-12, 2 * tm.tmAveCharWidth, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                    u"Tahoma"));
  TEXTMETRIC wt{};
  GetTextMetrics(wide.dc, &wt);
  EXPECT_NEAR(wt.tmAveCharWidth, 2 * tm.tmAveCharWidth, 1);
  EXPECT_EQ(wt.tmHeight, tm.tmHeight);
  EXPECT_GT(wide.Width(u"Dependencies"), normal.Width(u"Dependencies") * 3 / 2);
}

}  // namespace
