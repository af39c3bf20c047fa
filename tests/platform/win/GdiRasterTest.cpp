// Raster operations, monochrome conversion, alpha blending, gradients and
// pixels, checked pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/win/Gdi.h"
#include "platform/win/LastError.h"

namespace {

// Draws onto small surfaces of known colours and compares the pixels read back with values worked
// out by hand or by a truth table. A surface supplies the DC to draw on, direct access to its bits
// and a way to read a pixel as a COLORREF. The raster tests share one pattern, source and
// destination colour, so one expected value covers a whole blit. GDI objects follow one order
// throughout: create, select, draw, put the old object back, then delete. Refusals are tested
// beside successes, often with a check that the surface stayed as it was.
struct RopCase {
  const char* name;
  DWORD rop;
  // A plain function pointer, so the table's lambdas must capture nothing. The result may carry
  // bits above the 24 colour bits, as `~s` does; the caller masks them off.
  uint32_t (*expect)(uint32_t p, uint32_t s, uint32_t d);
};

// Pattern, source and destination bytes chosen so that every bit pattern of
// the three inputs occurs in some channel.
constexpr COLORREF kP = RGB(0xF0, 0xCC, 0x0F);
// Each channel alone covers all eight (p, s, d) combinations. Red, read from its top bit down,
// gives 111, 110, 101 and so on to 000. Changing one of the three constants can lose a
// combination, and a wrong raster code could then pass.
constexpr COLORREF kS = RGB(0xCC, 0xAA, 0x33);
constexpr COLORREF kD = RGB(0xAA, 0xF0, 0x55);

TEST(GdiRasterTest, EveryTernaryCodeOnKnownBytes) {
  const RopCase cases[] = {
      {"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {"NOTSRCERASE", NOTSRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {"PATPAINT", PATPAINT, [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFFFu; }},
      {"DSna", 0x00220326, [](uint32_t, uint32_t s, uint32_t d) { return d & ~s; }},
      {"DSPDxax", 0x00E20746, [](uint32_t p, uint32_t s, uint32_t d) { return (s & p) | (~s & d); }},
      {"PDSnaa", 0x00200F09, [](uint32_t p, uint32_t s, uint32_t d) { return p & ~s & d; }},
  };
  for (const RopCase& c : cases) {
    // Fresh surfaces for each code, as many codes read the destination and would otherwise work on
    // the previous result.
    TestSurface dst(3, 2, kD), src(3, 2, kS);
    HBRUSH br = CreateSolidBrush(kP);
    HGDIOBJ old = SelectObject(dst.dc, br);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
    // The brush has to leave the DC before it is deleted, since a selected object must not be
    // deleted.
    SelectObject(dst.dc, old);
    DeleteObject(br);
    // A COLORREF made by RGB has a zero top byte, while the inverting codes set it: `~kS` begins
    // with 0xFF. Without the mask those cases would fail on bits that are no colour.
    uint32_t want = c.expect(kP, kS, kD) & 0xFFFFFF;
    EXPECT_EQ(dst.At(1, 0), want) << c.name;
    EXPECT_EQ(dst.At(2, 1), want) << c.name;
    // The blit starts at x = 1, so column 0 must keep the destination colour.
    EXPECT_EQ(dst.At(0, 0), kD) << c.name << ": outside the rectangle";
  }
}

// The answer of a ternary code, bit by bit from its truth table: bit
// (p << 2 | s << 1 | d) of the code is the output for those input bits.
uint32_t ByTruthTable(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    // For SRCCOPY, code 0xCC, bits 2, 3, 6 and 7 are set, which are the indices with s = 1. Input
    // bits p = 1, s = 0, d = 1 give i = 5, and bit 5 of 0xCC is 0, equal to s.
    unsigned i = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
    out |= static_cast<uint32_t>((code >> i) & 1) << bit;
  }
  return out;
}

// The expected value comes from the truth table and not from named operations, so codes without a
// name are covered as well.
TEST(GdiRasterTest, EachOfTheTwoHundredFiftySixCodesFollowsItsTruthTable) {
  // Every code through BitBlt; the codes that need no source through PatBlt
  // too; and every code as MaskBlt's background code, where the mask is clear.
  uint8_t maskBits[2] = {0x80, 0};  // pixel 0 set: the foreground code (DSTCOPY) leaves it
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
  HBRUSH br = CreateSolidBrush(kP);
  for (int code = 0; code < 256; ++code) {
    const uint8_t c = static_cast<uint8_t>(code);
    const uint32_t want = ByTruthTable(c, kP, kS, kD);
    // Only the index byte in bits 16 to 23 is filled in. The low word stays 0, where SRCCOPY has
    // 0x0020, so the result has to follow from the index alone.
    const DWORD rop = static_cast<DWORD>(code) << 16;
    TestSurface dst(3, 1, kD), src(3, 1, kS);
    HGDIOBJ old = SelectObject(dst.dc, br);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 1, 1, src.dc, 1, 0, rop)) << code;
    EXPECT_EQ(dst.At(1, 0), want) << "BitBlt code " << code;
    EXPECT_EQ(dst.At(0, 0), kD) << code;
    EXPECT_EQ(dst.At(2, 0), kD) << code;
    // Moving the code right by two lays the outputs for s = 1 over those for s = 0, and 0x33 keeps
    // indices 0, 1, 4 and 5, where s is 0. A difference means the source matters. For 0xF0
    // (PATCOPY), 0x3C ^ 0xF0 is 0xCC, and with 0x33 that is 0: no source. For 0xCC, 0x33 ^ 0xCC is
    // 0xFF, which leaves 0x33: source needed.
    const bool needsSource = (((c >> 2) ^ c) & 0x33) != 0;
    // BitBlt has already changed the middle pixel, so the destination is set back before the next
    // call reads it.
    dst.Fill(kD);
    EXPECT_EQ(PatBlt(dst.dc, 1, 0, 1, 1, rop) != FALSE, !needsSource) << code;
    if (!needsSource) {
      EXPECT_EQ(dst.At(1, 0), want) << "PatBlt code " << code;
    }
    dst.Fill(kD);
    // MAKEROP4 puts the background index in the top byte: background 0xCC with this foreground
    // gives 0xCCAA0029. Mask pixel 0 falls on x = 1 and takes index 0xAA, which is the destination
    // itself; mask pixel 1 falls on x = 2 and takes the code under test.
    ASSERT_TRUE(MaskBlt(dst.dc, 1, 0, 2, 1, src.dc, 1, 0, mask, 0, 0, MAKEROP4(0x00AA0029, rop))) << code;
    EXPECT_EQ(dst.At(1, 0), kD) << "MaskBlt foreground, code " << code;
    EXPECT_EQ(dst.At(2, 0), want) << "MaskBlt background, code " << code;
    // The brush outlives the surface of this round, so it is taken out of the DC here and deleted
    // only after the loop.
    SelectObject(dst.dc, old);
  }
  DeleteObject(br);
  DeleteObject(mask);
}

TEST(GdiRasterTest, PatBltRefusesCodesThatNeedASource) {
  TestSurface s(4, 4);
  EXPECT_FALSE(PatBlt(s.dc, 0, 0, 4, 4, SRCCOPY));
  // Index 0 gives 0 for every input, so it depends on no source and PatBlt accepts it.
  EXPECT_TRUE(PatBlt(s.dc, 0, 0, 4, 4, BLACKNESS));
  EXPECT_EQ(s.At(3, 3), RGB(0, 0, 0));
}

TEST(GdiRasterTest, MonochromeToColourUsesTextAndBackgroundColours) {
  // Bits 0 become the destination's text colour, bits 1 its background colour.
  const uint8_t rows[2] = {0xA0, 0x00};  // 1010 0000 / 0000 0000, WORD padded below
  // CreateBitmap wants each row padded to 16 bits, so a four-pixel row takes one byte of pixels
  // and one of padding.
  uint8_t bits[4] = {rows[0], 0, rows[1], 0};
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
  ASSERT_NE(mono, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  TestSurface dst(4, 2);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 2, mdc, 0, 0, SRCCOPY));
  // Row 0 begins with the bits 1010: pixels 0 and 2 are set and turn blue, pixels 1 and 3 turn
  // red. Row 1 is all zero bits, hence red.
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(3, 1), RGB(255, 0, 0));
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

TEST(GdiRasterTest, ColourToMonochromeMatchesTheSourceBackground) {
  TestSurface src(3, 1, RGB(10, 20, 30));
  SetPixel(src.dc, 1, 0, RGB(200, 0, 0));
  // The background colour is set on the source DC, because that is the one compared here. Pixels
  // equal to it become 1 bits, which read back as white, and the others become 0 bits, which read
  // back as black.
  SetBkColor(src.dc, RGB(10, 20, 30));
  HDC mdc = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(mdc, 3, 1);  // a fresh memory DC is monochrome
  BITMAP bm{};
  ASSERT_EQ(GetObject(mono, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(mdc, mono);
  ASSERT_TRUE(BitBlt(mdc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mdc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mdc, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mdc, 2, 0), RGB(255, 255, 255));
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

TEST(GdiRasterTest, MaskBltChoosesForegroundWhereTheMaskIsSet) {
  uint8_t bits[2] = {0x80, 0};  // only the first pixel set
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, bits);
  TestSurface dst(2, 1, RGB(1, 2, 3)), src(2, 1, RGB(9, 9, 9));
  // Index 0xAA as the background operation leaves the destination alone, so the clear mask pixel
  // keeps its old colour.
  ASSERT_TRUE(MaskBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(dst.At(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(dst.At(1, 0), RGB(1, 2, 3));
  // A mask that does not cover the rectangle is refused, and nothing is drawn.
  for (auto [x, y, w, h] : {std::array{1, 0, 2, 1}, std::array{0, 0, 3, 1}, std::array{0, 0, 2, 2},
                            std::array{-1, 0, 1, 1}, std::array{0, 0, -3, 1}}) {
    // Here x and y are the offset into the 2 by 1 mask, and w and h the size drawn. The cases in
    // turn run past the right edge through the offset, past it through the width, past the bottom,
    // before the left edge, and over a mirrored width of three.
    SCOPED_TRACE(testing::Message() << x << "," << y << " " << w << "x" << h);
    TestSurface fresh(2, 1, RGB(1, 2, 3));
    // Both operations are SRCCOPY, so any pixel drawn would turn to (9, 9, 9) whatever the mask
    // says.
    EXPECT_FALSE(MaskBlt(fresh.dc, 0, 0, w, h, src.dc, 0, 0, mask, x, y, MAKEROP4(SRCCOPY, SRCCOPY)));
    EXPECT_EQ(fresh.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(fresh.At(1, 0), RGB(1, 2, 3));
  }
  // A live GDI handle of the wrong kind, so the refusal must come from the object's type and not
  // from a dead or null handle.
  HBRUSH notMask = reinterpret_cast<HBRUSH>(CreateSolidBrush(0));
  EXPECT_FALSE(MaskBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, reinterpret_cast<HBITMAP>(notMask), 0, 0, SRCCOPY));
  DeleteObject(notMask);
  DeleteObject(mask);
}

TEST(GdiRasterTest, OverlappingBlitWithinOneSurfaceMovesAsAWhole) {
  TestSurface s(6, 1);
  for (int x = 0; x < 6; ++x) SetPixel(s.dc, x, 0, RGB(x * 10, 0, 0));
  // Source and destination overlap by four pixels. A plain left-to-right copy would read x = 1
  // after overwriting it and spread pixel 0 along the row; pixel 5 must instead end up with pixel
  // 4's old red of 40.
  ASSERT_TRUE(BitBlt(s.dc, 1, 0, 5, 1, s.dc, 0, 0, SRCCOPY));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(s.At(x, 0), RGB((x - 1) * 10, 0, 0)) << x;
}

TEST(GdiRasterTest, StretchBltHalftoneAveragesAndMirrorsWithNegativeWidth) {
  TestSurface src(2, 1), dst(1, 1), wide(4, 1);
  SetPixel(src.dc, 0, 0, RGB(0, 0, 0));
  SetPixel(src.dc, 1, 0, RGB(200, 100, 50));
  SetStretchBltMode(dst.dc, HALFTONE);
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
  // The mean of the two pixels: (0 + 200) / 2, (0 + 100) / 2 and (0 + 50) / 2.
  EXPECT_EQ(dst.At(0, 0), RGB(100, 50, 25));
  // A width of -4 from x = 3 covers pixels 3 down to 0, so the first source pixel lands at the
  // right end and each source pixel fills two.
  ASSERT_TRUE(StretchBlt(wide.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(wide.At(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(wide.At(3, 0), RGB(0, 0, 0));
}

// A shrink of two source pixels onto one, in each stretch mode: the mean,
// the AND that keeps black, the OR that keeps white, or one sample. The
// second row mirrors the destination, which swaps the two results.
TEST(GdiRasterTest, StretchBltShrinksAsTheStretchModeSays) {
  struct Case {
    int mode;
    COLORREF left, right;  // of the 2x1 destination, from source pairs (a, b) and (c, d)
  } cases[] = {
      {HALFTONE, RGB(0x48, 0x28, 0x48), RGB(0x90, 0x90, 0x48)},
      {BLACKONWHITE, RGB(0x00, 0x00, 0x00), RGB(0x30, 0x30, 0x00)},
      {WHITEONBLACK, RGB(0x90, 0x50, 0x90), RGB(0xF0, 0xF0, 0x90)},
      {COLORONCOLOR, RGB(0x80, 0x40, 0x10), RGB(0xF0, 0xF0, 0x00)},
  };
  // The pairs give different answers in each mode. For red on the left, 0x10 and 0x80 have the
  // mean 0x48, the AND 0x00 and the OR 0x90, while the single sample is the pair's second pixel,
  // 0x80.
  TestSurface src(4, 1);
  SetPixel(src.dc, 0, 0, RGB(0x10, 0x10, 0x80));
  SetPixel(src.dc, 1, 0, RGB(0x80, 0x40, 0x10));
  SetPixel(src.dc, 2, 0, RGB(0x30, 0x30, 0x90));
  SetPixel(src.dc, 3, 0, RGB(0xF0, 0xF0, 0x00));
  for (const Case& c : cases) {
    TestSurface dst(2, 2);
    SetStretchBltMode(dst.dc, c.mode);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    // Starting at x = 1 with width -2 fills the second row from right to left. COLORONCOLOR must
    // still take the second pixel of each source pair, so the choice follows the source order and
    // not the drawing direction.
    ASSERT_TRUE(StretchBlt(dst.dc, 1, 1, -2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.At(0, 0), c.left) << c.mode;
    EXPECT_EQ(dst.At(1, 0), c.right) << c.mode;
    EXPECT_EQ(dst.At(0, 1), c.right) << c.mode;
    EXPECT_EQ(dst.At(1, 1), c.left) << c.mode;
  }
}

TEST(GdiRasterTest, AlphaBlendOfAPremultipliedHalfPixel) {
  TestSurface dst(2, 1);
  TestSurface src(1, 1);
  src.bits[0] = 0x80800000;  // red at 50 %, premultiplied
  // A constant alpha of 255 leaves the per-pixel alpha as the only weight.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 1, 1, bf));
  COLORREF c = dst.At(0, 0);
  // Over white, red is 128 from the source plus 255 * 127 / 255 = 127 from the destination,
  // exactly 255. Green and blue have only the destination's 127, where a rounding difference of
  // one is allowed.
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_NEAR(GetGValue(c), 127, 1);
  EXPECT_NEAR(GetBValue(c), 127, 1);
  EXPECT_EQ(dst.At(1, 0), RGB(255, 255, 255));
  // Constant alpha only: a plain mix of source and destination.
  TestSurface black(1, 1, RGB(0, 0, 0));
  // Without AC_SRC_ALPHA the source's alpha byte plays no part. Black at 128 / 255 over the still
  // white second pixel leaves 255 * 127 / 255 = 127.
  BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
  ASSERT_TRUE(AlphaBlend(dst.dc, 1, 0, 1, 1, black.dc, 0, 0, 1, 1, half));
  EXPECT_NEAR(GetRValue(dst.At(1, 0)), 127, 1);
  // A source rectangle outside the source fails.
  EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, bf));
}

TEST(GdiRasterTest, TransparentBltSkipsTheKeyColour) {
  TestSurface src(2, 1, RGB(255, 0, 255)), dst(2, 1, RGB(1, 1, 1));
  SetPixel(src.dc, 1, 0, RGB(0, 128, 0));
  ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, RGB(255, 0, 255)));
  EXPECT_EQ(dst.At(0, 0), RGB(1, 1, 1));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 128, 0));
}

// Every way of copying an image into a mirrored DC puts it in the same
// place, mirrored with the DC: logical x 1 to 3 are device pixels 8 down to
// 6, the first source pixel on the first logical one. A DC that keeps its
// bitmaps' orientation puts them there unmirrored.
TEST(GdiRasterTest, CopiesIntoAMirroredDCLandWhereTheirRectangleIs) {
  TestSurface src(3, 1);
  const COLORREF px[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (int x = 0; x < 3; ++x) SetPixel(src.dc, x, 0, px[x]);
  // Full constant alpha without per-pixel alpha makes AlphaBlend a plain copy, so it can share the
  // expected pixels. TransparentBlt gets a key colour that is not in the source for the same
  // reason.
  const BLENDFUNCTION opaque{AC_SRC_OVER, 0, 255, 0};
  const std::pair<const char*, std::function<BOOL(HDC)>> calls[] = {
      {"BitBlt", [&](HDC dc) { return BitBlt(dc, 1, 0, 3, 1, src.dc, 0, 0, SRCCOPY); }},
      {"StretchBlt", [&](HDC dc) { return StretchBlt(dc, 1, 0, 3, 1, src.dc, 0, 0, 3, 1, SRCCOPY); }},
      {"TransparentBlt", [&](HDC dc) { return TransparentBlt(dc, 1, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(1, 2, 3)); }},
      {"AlphaBlend", [&](HDC dc) { return AlphaBlend(dc, 1, 0, 3, 1, src.dc, 0, 0, 3, 1, opaque); }},
  };
  for (DWORD layout : {LAYOUT_RTL, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED})
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(testing::Message() << name << (layout & LAYOUT_BITMAPORIENTATIONPRESERVED ? ", kept" : ""));
      TestSurface s(10, 1);
      SetLayout(s.dc, layout);
      ASSERT_TRUE(call(s.dc));
      const bool kept = (layout & LAYOUT_BITMAPORIENTATIONPRESERVED) != 0;
      for (int x = 0; x < 10; ++x) {
        // The surface is ten wide, so logical x is device 9 - x. Mirrored, device 8 shows px[0]
        // and device 6 shows px[2]; with the orientation kept, device 6 shows px[0]. The seven
        // other pixels stay white.
        COLORREF want = x >= 6 && x < 9 ? px[kept ? x - 6 : 8 - x] : RGB(255, 255, 255);
        EXPECT_EQ(s.At(x, 0), want) << x;
      }
    }
}

// Both say why they refused, as the system does.
TEST(GdiRasterTest, RefusedBlendsAndTransparentCopiesSetTheLastError) {
  TestSurface src(2, 1), dst(2, 1);
  const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
  const std::pair<const char*, std::function<BOOL()>> calls[] = {
      {"AlphaBlend of a negative width", [&] { return AlphaBlend(dst.dc, 0, 0, -1, 1, src.dc, 0, 0, 1, 1, bf); }},
      {"AlphaBlend of no source", [&] { return AlphaBlend(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, bf); }},
      // Per-pixel alpha from a source without an alpha byte.
      {"AlphaBlend of a 24-bit source with AC_SRC_ALPHA",
       [&] {
         HDC mem = CreateCompatibleDC(dst.dc);
         HBITMAP rgb = CreateBitmap(1, 1, 1, 24, nullptr);
         HGDIOBJ old = SelectObject(mem, rgb);
         // The result is held while the objects are released. The caller reads the last error only
         // after this cleanup, so the cleanup must not change it either.
         BOOL ok = AlphaBlend(dst.dc, 0, 0, 1, 1, mem, 0, 0, 1, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
         SelectObject(mem, old);
         DeleteObject(rgb);
         DeleteDC(mem);
         return ok;
       }},
      {"TransparentBlt of a negative width",
       [&] { return TransparentBlt(dst.dc, 0, 0, -1, 1, src.dc, 0, 0, 1, 1, RGB(0, 0, 0)); }},
      {"TransparentBlt of no source",
       [&] { return TransparentBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, 1, 1, RGB(0, 0, 0)); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    // Cleared before each call, so that an error left by the previous case cannot satisfy the
    // check.
    SetLastError(0);
    EXPECT_FALSE(call());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(GdiRasterTest, GradientFillRunsFromFirstToLastColour) {
  TestSurface s(5, 3);
  TRIVERTEX v[2];
  v[0].x = 0, v[0].y = 0, v[0].Red = 0, v[0].Green = 0, v[0].Blue = 0;
  // Vertex channels are 16 bits wide with the colour in the high byte: 0xFF00 is 255 and 0x8000 is
  // 128. The corner (5, 3) is exclusive, yet the last column, x = 4, must reach the full end
  // colour.
  v[1].x = 5, v[1].y = 3, v[1].Red = 0xFF00, v[1].Green = 0x8000, v[1].Blue = 0;
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(GradientFill(s.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(s.At(0, 1), RGB(0, 0, 0));
  EXPECT_EQ(s.At(4, 1), RGB(255, 128, 0));
  EXPECT_LT(GetRValue(s.At(1, 0)), GetRValue(s.At(3, 0)));
  // The vertical fill replaces the horizontal one. Column 3 was already coloured in its top row,
  // so finding black there shows that the direction really changed.
  ASSERT_TRUE(GradientFill(s.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V));
  EXPECT_EQ(s.At(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(s.At(3, 2), RGB(255, 128, 0));
  // Index 7 lies beyond the two vertices handed over, and the call must refuse it.
  GRADIENT_RECT bad{0, 7};
  EXPECT_FALSE(GradientFill(s.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(GdiRasterTest, SetPixelGetPixelAndFloodFill) {
  TestSurface s(6, 6);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, red);
  // A black square frame; the fill stays inside it.
  RECT fr{1, 1, 5, 5};
  // The right and bottom edges of the rectangle are exclusive, so the frame occupies coordinates 1
  // and 4 and encloses the four pixels from (2, 2) to (3, 3).
  FrameRect(s.dc, &fr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ASSERT_TRUE(FloodFill(s.dc, 2, 2, RGB(0, 0, 0)));
  EXPECT_EQ(s.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(s.At(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
  // In border mode a start on the border colour itself leaves nothing to fill, which counts as
  // failure.
  EXPECT_FALSE(ExtFloodFill(s.dc, 1, 1, RGB(0, 0, 0), FLOODFILLBORDER));
  // Surface mode spreads over connected pixels of the given colour. The white margin runs all
  // round the frame, so a start at (0, 0) reaches (5, 5).
  ASSERT_TRUE(ExtFloodFill(s.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
  EXPECT_EQ(s.At(5, 5), RGB(255, 0, 0));
  SelectObject(s.dc, old);
  DeleteObject(red);
  // Coordinates run from 0 to 5, so x = 6 is the first column outside; setting and reading outside
  // both answer CLR_INVALID.
  EXPECT_EQ(SetPixel(s.dc, 6, 0, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(GetPixel(s.dc, -1, 0), CLR_INVALID);
}

TEST(GdiRasterTest, HatchAndPatternBrushesFollowTheBrushOrigin) {
  TestSurface s(16, 8);
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  RECT r{0, 0, 16, 8};
  FillRect(s.dc, &r, hatch);
  // One vertical line every eight pixels.
  int dark = 0;
  for (int x = 0; x < 16; ++x) dark += s.At(x, 0) == RGB(0, 0, 0);
  EXPECT_EQ(dark, 2);
  COLORREF col3 = s.At(3, 0);
  // Moving the origin right by one moves the pattern by one, so column 4 must now look as column 3
  // did. The comparison does not depend on which column holds the line.
  SetBrushOrgEx(s.dc, 1, 0, nullptr);
  FillRect(s.dc, &r, hatch);
  EXPECT_EQ(s.At(4, 0), col3);
  DeleteObject(hatch);

  // A monochrome pattern: 0 bits in the text colour, 1 bits in the background colour.
  uint8_t pat[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP pb = CreateBitmap(8, 8, 1, 1, pat);
  HBRUSH pbr = CreatePatternBrush(pb);
  DeleteObject(pb);  // the brush keeps its own copy
  SetBrushOrgEx(s.dc, 0, 0, nullptr);
  // The colours are set after the brush was made: a monochrome pattern holds only bits, and the DC
  // supplies both colours when it fills.
  SetTextColor(s.dc, RGB(0, 255, 0));
  SetBkColor(s.dc, RGB(0, 0, 255));
  FillRect(s.dc, &r, pbr);
  // The first row is 0xAA, with even pixels set, and the second 0x55, with odd pixels set. So (0,
  // 0) is blue while (1, 0) and (0, 1) are green, and x = 8 starts the next tile.
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.At(1, 0), RGB(0, 255, 0));
  EXPECT_EQ(s.At(0, 1), RGB(0, 255, 0));
  EXPECT_EQ(s.At(8, 0), RGB(0, 0, 255));
  DeleteObject(pbr);
}

TEST(GdiRasterTest, AllSixteenBinaryModesOnAPenLine) {
  // The upper four bits of these bytes pair a pen bit of 1, and the lower four a pen bit of 0,
  // with both destination values, so one pixel shows all four entries of the table.
  const uint32_t P = 0xF0, D = 0xCC;
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    TestSurface s(2, 1, RGB(D, D, D));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(P, P, P));
    HGDIOBJ old = SelectObject(s.dc, pen);
    SetROP2(s.dc, mode);
    MoveToEx(s.dc, 0, 0, nullptr);
    // LineTo leaves out its end point, so only pixel 0 is drawn and pixel 1 must keep the
    // destination colour.
    LineTo(s.dc, 1, 0);
    SelectObject(s.dc, old);
    DeleteObject(pen);
    // The mode less one is a truth table over pen (high bit) and destination.
    unsigned t = static_cast<unsigned>(mode - 1);
    uint32_t want = 0;
    for (int bit = 0; bit < 8; ++bit) {
      unsigned p = (P >> bit) & 1, d = (D >> bit) & 1;
      // R2_COPYPEN is 13, so t is 12, binary 1100: entries 2 and 3, where the pen bit is 1, give
      // 1, and the result is the pen.
      want |= ((t >> (p * 2 + d)) & 1u) << bit;
    }
    EXPECT_EQ(GetRValue(s.At(0, 0)), want) << "mode " << mode;
    EXPECT_EQ(s.At(1, 0), RGB(D, D, D)) << "mode " << mode;
  }
}

TEST(GdiRasterTest, PackedDibPatternBrushesOfEachLayout) {
  // An 8 by 8 top-down packed DIB: header, then masks or colour table, then
  // the pixels, sized exactly, so that a read past its end is seen. The
  // top-left pixel differs from all the others.
  struct Case {
    const char* name;
    WORD bits;
    DWORD compression;
    // Colour table entries are stored blue, green, red, reserved: 0x10, 0x20, 0x30, 0 is RGB(0x30,
    // 0x20, 0x10). The masks describe the same layout as plain 32-bit pixels, so both 32-bit cases
    // expect the same colours.
    std::vector<uint8_t> between;  // masks or colour table
    COLORREF corner, rest;
  } cases[] = {
      {"32 bits", 32, BI_RGB, {}, RGB(255, 0, 0), RGB(0, 0, 255)},
      {"32 bits with masks", 32, BI_BITFIELDS, {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, RGB(255, 0, 0),
       RGB(0, 0, 255)},
      {"8 bits", 8, BI_RGB, {0, 0xFF, 0, 0, 0x10, 0x20, 0x30, 0}, RGB(0x30, 0x20, 0x10), RGB(0, 255, 0)},
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 8, -8, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
    // With 0 here an 8-bit DIB is taken to have 256 colours, and the pixels would be looked for
    // 1024 bytes after the header instead of 8.
    if (c.bits == 8) h.biClrUsed = 2;
    std::vector<uint8_t> dib(sizeof(h));
    std::memcpy(dib.data(), &h, sizeof(h));
    dib.insert(dib.end(), c.between.begin(), c.between.end());
    for (int i = 0; i < 64; ++i) {
      // Eight pixels take 8 or 32 bytes, both multiples of four, so the rows need no padding.
      if (c.bits == 8) {
        dib.push_back(i == 0 ? 1 : 0);
      } else {
        uint32_t px = i == 0 ? 0x00FF0000 : 0x000000FF;
        // Low byte first: 0x00FF0000 is stored as 0, 0, 0xFF, 0, which is blue, green, red and an
        // unused byte.
        for (int k = 0; k < 4; ++k) dib.push_back(static_cast<uint8_t>(px >> (8 * k)));
      }
    }
    std::vector<uint8_t> exact(dib);  // a block of exactly its own size
    HBRUSH br = CreateDIBPatternBrushPt(exact.data(), DIB_RGB_COLORS);
    ASSERT_NE(br, nullptr) << c.name;
    TestSurface s(8, 8);
    RECT r{0, 0, 8, 8};
    FillRect(s.dc, &r, br);
    EXPECT_EQ(s.At(0, 0), c.corner) << c.name;
    EXPECT_EQ(s.At(1, 0), c.rest) << c.name;
    EXPECT_EQ(s.At(7, 7), c.rest) << c.name;
    DeleteObject(br);
  }
}

TEST(GdiRasterTest, ColourPatternBrushTilesFromTheBrushOrigin) {
  TestSurface tile(8, 8, RGB(0, 0, 0));
  SetPixel(tile.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(tile.dc, 7, 7, RGB(0, 0, 255));
  HBRUSH br = CreatePatternBrush(tile.bmp);
  ASSERT_NE(br, nullptr);
  TestSurface s(20, 20);
  RECT r{0, 0, 20, 20};
  FillRect(s.dc, &r, br);
  EXPECT_EQ(s.At(0, 0), RGB(255, 0, 0));
  // Tiles repeat every eight pixels from the origin: (8, 16) is a tile's first pixel, and (15, 15)
  // is 7 modulo 8 both ways, its last.
  EXPECT_EQ(s.At(8, 16), RGB(255, 0, 0));
  EXPECT_EQ(s.At(15, 15), RGB(0, 0, 255));
  EXPECT_EQ(s.At(1, 0), RGB(0, 0, 0));
  SetBrushOrgEx(s.dc, 3, 2, nullptr);
  FillRect(s.dc, &r, br);
  EXPECT_EQ(s.At(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(s.At(11, 10), RGB(255, 0, 0));
  // With the origin at (3, 2) this pixel is one left of and one above it, so it is the last pixel
  // of the tile before: the pattern must also wrap for negative offsets.
  EXPECT_EQ(s.At(2, 1), RGB(0, 0, 255));
  DeleteObject(br);
}

}  // namespace
