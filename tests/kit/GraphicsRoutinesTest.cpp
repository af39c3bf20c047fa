// The graphics unit's routines.

#include <gtest/gtest.h>

#include "kit/graphics/Graphics.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinTestInput.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeGuard.h"

using namespace kit;

namespace {

// Checks free graphics routines one by one: DPI scaling, colour arithmetic, text wrapping and
// measuring, painting a parent behind its child, and the reach of the cursor. Several tests change
// state beyond their own objects, such as the screen DPI, a system colour or the current cursor,
// and put it back before they end. The text tests share a fixture that wraps the canvas of a small
// bitmap.
TEST(GraphicsDPITest, ScalingFollowsTheScreenDPI) {
  EXPECT_EQ(wkCurrentDPI(), 96);
  EXPECT_EQ(wkScaleToCurrentDPI(16), 16);
  wkSetScreenPixelsPerInchForTests(TPoint{120, 120});
  // The DPI outlives the test, so the guard resets it on every way out; otherwise later tests
  // would scale by 120 / 96 = 1.25.
  TScopeExit restore([] { wkSetScreenPixelsPerInchForTests(TPoint{96, 96}); });
  EXPECT_EQ(wkScaleToCurrentDPI(16), 20);
  EXPECT_EQ(wkScaleRectToCurrentDPI(TRect{0, 8, 16, 32}), (TRect{0, 10, 20, 40}));
}

TEST(GraphicsColorTest, BrightnessMovesSaturationAndValue) {
  struct TCase {
    TColor Color;
    Integer Percent;
    TColor Expected;
  };
  // Grey 100 at +50 goes half the way to 255, 100 + 77.5, rounded to 178, and at -50 it is halved.
  // Red already has full value, so +50 lowers its saturation instead and lifts green and blue to
  // 128.
  const TCase cases[] = {
      {clRed, 50, static_cast<TColor>(RGB(255, 128, 128))},
      {clRed, -50, static_cast<TColor>(RGB(128, 0, 0))},
      {static_cast<TColor>(RGB(100, 100, 100)), 50, static_cast<TColor>(RGB(178, 178, 178))},
      {static_cast<TColor>(RGB(100, 100, 100)), -50, static_cast<TColor>(RGB(50, 50, 50))},
      {static_cast<TColor>(RGB(0, 128, 255)), 0, static_cast<TColor>(RGB(0, 128, 255))},
      {clBlack, -20, clBlack},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(wkAdjustColorBrightness(c.Color, c.Percent), c.Expected) << std::hex << c.Color << " " << std::dec
                                                                        << c.Percent;
}

TEST(GraphicsColorTest, SystemColourMixes) {
  // 240 * 14% + 255 * 44% (highlight red is 51) ... per channel, clamped.
  const TColor mixed = wkMixSystemColors(100, 0, 0);
  EXPECT_EQ(mixed, ColorToRGB(clBtnFace));
  // Three full shares add up to more than a channel can hold, so the sum has to be clamped.
  EXPECT_EQ(GetRValue(wkMixSystemColors(100, 100, 100)), 255);
  const INT element = COLOR_BTNFACE;
  // The old colour is read before the change, since the guard below needs it to restore the
  // setting, which applies to the whole desktop.
  const COLORREF face = GetSysColor(COLOR_BTNFACE), white = RGB(255, 255, 255);
  SetSysColors(1, &element, &white);
  TScopeExit restore([&] { SetSysColors(1, &element, &face); });
  // With a white button face the expected result is the plain highlight colour and not a weighted
  // mix.
  EXPECT_EQ(wkMixSystemColors(14, 44, 40), ColorToRGB(clHighlight));
  EXPECT_TRUE(wkIsRealColor(clRed));
  EXPECT_FALSE(wkIsRealColor(clNone));
  EXPECT_FALSE(wkIsRealColor(clDefault));
  EXPECT_EQ(wkClampColorChannel(-3), 0);
  EXPECT_EQ(wkClampColorChannel(300), 255);
}

struct TTextFixture : ::testing::Test {
  TOwned<TBitmap> Bitmap{NewObject<TBitmap>(10, 10)};
  // Built from the bitmap's canvas, so Bitmap has to be declared first: members are created in
  // order and destroyed in reverse.
  TOwned<TwkCanvas> Canvas{NewObject<TwkCanvas>(Bitmap->Canvas())};
  TOwned<TStringList> Lines{NewObject<TStringList>()};
  std::vector<String> Wrap(const String& text, Integer width) {
    // A test calls Wrap several times on the same list, so lines of the previous call must not
    // remain.
    Lines->Clear();
    wkWrapTextToList(text, Canvas.get(), TRect{0, 0, width, 100}, Lines.get());
    std::vector<String> out;
    for (Integer i = 0; i < Lines->Count(); ++i) out.push_back(Lines->Strings(i));
    return out;
  }
};

using GraphicsWrapTest = TTextFixture;

TEST_F(GraphicsWrapTest, WordsWrapAtTheWidthAndAtLineBreaks) {
  const Integer letter = Canvas->TextWidth(u"a");
  // One pixel less than the full text forces the break, and the space at the break belongs to
  // neither line.
  EXPECT_EQ(Wrap(u"a b", Canvas->TextWidth(u"a b") - 1), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(Wrap(u"a b", 1000), (std::vector<String>{u"a b"}));
  EXPECT_EQ(Wrap(u"one\r\ntwo", 1000), (std::vector<String>{u"one", u"two"}));
  // A first word wider than the rectangle comes after an empty line.
  EXPECT_EQ(Wrap(u"wide x", letter), (std::vector<String>{u"", u"wide", u"x"}));
  EXPECT_TRUE(Wrap(u"", 100).empty());
}

TEST_F(GraphicsWrapTest, MeasuredRectsFitTheRowCount) {
  const HDC dc = Canvas->Handle();
  TRect one;
  wkMeasureTextRect(dc, u"word", 2, one);
  EXPECT_EQ(one.Right, Canvas->TextWidth(u"word"));
  TRect two;
  wkMeasureTextRect(dc, u"some words to wrap", 2, two);
  const Integer line = wkDCTextHeight(dc);
  EXPECT_LE(two.Bottom, 2 * line);
  EXPECT_LT(two.Right, Canvas->TextWidth(u"some words to wrap"));
  // DT_CALCRECT draws nothing and only writes the height needed into Bottom. Needing a third line
  // at one pixel less proves that the measured width was minimal.
  TRect narrower{0, 0, two.Right - 1, 1};
  DrawTextW(dc, u"some words to wrap", -1, reinterpret_cast<RECT*>(&narrower),
            DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK);
  EXPECT_GT(narrower.Bottom, 2 * line);  // the narrowest width that still fits
  TRect limited;
  wkMeasureTextRect(dc, u"some words", 3, limited, TwkMaxRectHeight::Return);
  // Two words fill at most two rows, so three rows can only be the limit itself and not a measured
  // height.
  EXPECT_EQ(limited.Bottom, 3 * line);
}

TEST(GraphicsParentImageTest, ANestedPaintOfTheSameParentReturnsAtOnce) {
  TOwned<TForm> form(NewObject<TForm>(static_cast<TComponent*>(nullptr)));
  form->SetBorderStyle(bsNone);
  form->SetBounds(50, 50, 120, 80);
  form->SetColor(clRed);
  TPanel* panel = NewObject<TPanel>(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(10, 10, 40, 30);
  form->Show();
  TestPumpUntilIdle();
  TOwned<TBitmap> target(NewObject<TBitmap>());
  target->SetPixelFormat(pf32bit);
  target->SetSize(40, 30);
  int prints = 0;
  const TWndMethod previous = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_PRINT) {
      ++prints;
      // Painting the parent again from inside its own WM_PRINT must return at once. Otherwise each
      // print would send another, and the counter would pass 1.
      wkDrawParentImage(panel, target->Canvas(), TRect{0, 0, 40, 30}, false);
    }
    previous(m);
  };
  wkDrawParentImage(panel, target->Canvas(), TRect{0, 0, 40, 30}, false);
  // The hook refers to prints and target, which are destroyed before the form, so it is removed
  // while they still exist.
  form->WindowProc = previous;
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(target->Canvas()->Pixels(5, 5), clRed);  // the form behind the panel
}

// A cursor of a monochrome mask only: the mask's top rows (the AND part)
// are 0 where the cursor shows.
HCURSOR MaskCursor(int width, int height, int shownRows, DWORD hotspotY) {
  const int rowLength = (width + 15) / 16 * 2;  // a device bitmap pads rows to words
  std::vector<uint8_t> bits(static_cast<size_t>(rowLength * height), 0xFF);
  // Clearing the first byte of a row shows its eight leftmost pixels, which is enough to mark the
  // row as used.
  for (int y = 0; y < shownRows; ++y) bits[static_cast<size_t>(y * rowLength)] = 0x00;
  ICONINFO info{};
  info.fIcon = FALSE;
  info.yHotspot = hotspotY;
  info.hbmMask = CreateBitmap(width, height, 1, 1, bits.data());
  HCURSOR cursor = CreateIconIndirect(&info);
  // CreateIconIndirect copies the mask, so the bitmap is still the caller's to delete.
  DeleteObject(info.hbmMask);
  return cursor;
}

TEST(GraphicsCursorSizeTest, TheMaskTellsHowFarTheCursorReaches) {
  struct TCase {
    int Width, Height, ShownRows;
    DWORD HotspotY;
    TSize Expected;
  };
  // (bytes from the first shown row to the top, less one) div the row
  // length, less the hotspot; a mask less high than wide is scanned within
  // its own bytes.
  const TCase cases[] = {
      {32, 64, 6, 0, {32, 5}},
      {32, 64, 6, 2, {32, 3}},
      {32, 16, 6, 0, {32, 5}},
  };
  for (const TCase& c : cases) {
    HCURSOR cursor = MaskCursor(c.Width, c.Height, c.ShownRows, c.HotspotY);
    ASSERT_NE(cursor, nullptr);
    // The routine takes no argument and looks at the current cursor, so the test's cursor has to
    // be set first.
    HCURSOR previous = SetCursor(cursor);
    const TSize size = wkGetCursorSize();
    // The previous cursor goes back before the other is destroyed, because a cursor in use must
    // not be destroyed.
    SetCursor(previous);
    DestroyCursor(cursor);
    EXPECT_EQ(size.cx, c.Expected.cx) << c.Height;
    EXPECT_EQ(size.cy, c.Expected.cy) << c.Height << " " << c.HotspotY;
  }
}

TEST(GraphicsUnitTest, TheBitmapClassesAreKnownByName) {
  EXPECT_EQ(GetClass(u"TwkBitmap"), TwkBitmap::StaticClass());
  EXPECT_EQ(GetClass(u"TwkBitmap32"), TwkBitmap32::StaticClass());
}

}  // namespace
