// The editor's option objects: the gutter's line-number arithmetic and
// clamping, the change notifications, glyphs and the shared strip of mark
// images drawn into a line's height, and the gradient's bands.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "editor/MiscClasses.h"
#include "editor/MiscProcs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/PngImage.h"

using namespace editor;

namespace {

// Gives a bitmap filled with one colour, which the caller owns. At 24 bits a pixel the colours
// read back exactly, so tests can compare them with ==. The brush keeps the fill colour until a
// test sets another.
TOwned<TBitmap> NewCanvasBitmap(Integer w, Integer h, TColor fill) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(TRect{0, 0, w, h});
  return b;
}

// The counter runs through the whole test. Each of the first four setters gets a value out of
// range, and the clamped result still differs from the one before, which makes four notices.
TEST(GutterTest, SettersClampAndTellEachEffectiveChange) {
  TOwned<TSrcGutter> g = MakeOwned<TSrcGutter>();
  int changes = 0;
  g->OnChange = [&](TObject*) { ++changes; };
  g->SetDigitCount(1);
  EXPECT_EQ(g->DigitCount(), 2);
  g->SetDigitCount(20);
  EXPECT_EQ(g->DigitCount(), 12);
  EXPECT_EQ(g->AutoSizeDigits(), 12);
  g->SetGradientSteps(1);
  EXPECT_EQ(g->GradientSteps(), 2);
  g->SetWidth(-4);
  EXPECT_EQ(g->Width(), 0);
  EXPECT_EQ(changes, 4);
  // The value equals what 20 was clamped to, so nothing changes.
  g->SetDigitCount(12);  // unchanged: no word
  EXPECT_EQ(changes, 4);
  g->SetBorderStyle(g->BorderStyle());  // the one setter that always tells
  EXPECT_EQ(changes, 5);
  g->Font()->SetSize(11);  // the font's change is the gutter's
  EXPECT_EQ(changes, 6);
}

TEST(GutterTest, NegativeStartBecomesZeroStart) {
  TOwned<TSrcGutter> g = MakeOwned<TSrcGutter>();
  g->SetLineNumberStart(-5);
  EXPECT_EQ(g->LineNumberStart(), 0);
  EXPECT_TRUE(g->ZeroStart());
  g->SetDigitCount(2);
  EXPECT_EQ(g->FormatLineNumber(1), u" 0");
}

TEST(GutterTest, FormatsLineNumbers) {
  struct TCase {
    Integer Start;
    bool LeadingZeros;
    Integer Line;
    const char16_t* Shown;
  } cases[] = {
      {1, false, 7, u"   7"},  {1, true, 7, u"0007"},     {0, true, 1, u"0000"},
      {100, false, 1, u" 100"}, {1, false, 123456, u"123456"},  // a longer number is not cut
      {MaxInt, false, MaxInt, u"4294967293"},                  // beyond 32 bits, not wrapped round
  };
  for (const TCase& c : cases) {
    TOwned<TSrcGutter> g = MakeOwned<TSrcGutter>();
    g->SetLineNumberStart(c.Start);
    g->SetLeadingZeros(c.LeadingZeros);
    EXPECT_EQ(g->FormatLineNumber(c.Line), c.Shown) << c.Start << " " << c.Line;
  }
}

// The highest number is Start + Lines - 1: 100 and 950 give 1049 with four digits, 100 and 9901
// give 10000 with five. Three lines would need one digit, but the width does not fall below the
// digit count of 4.
TEST(GutterTest, AutoSizeCountsTheDigitsOfTheHighestNumberShown) {
  struct TCase {
    Integer Start;
    Integer Lines;
    Integer Digits;
  } cases[] = {{1, 1234, 4}, {1, 12345, 5}, {100, 950, 4}, {100, 9901, 5}, {1, 3, 4}};
  for (const TCase& c : cases) {
    TOwned<TSrcGutter> g = MakeOwned<TSrcGutter>();
    g->SetShowLineNumbers(true);
    g->SetAutoSize(true);
    g->SetLineNumberStart(c.Start);
    g->AutoSizeDigitCount(c.Lines);
    EXPECT_EQ(g->AutoSizeDigits(), c.Digits) << c.Start << " " << c.Lines;
  }
  // Without AutoSize the digit count stands, whatever the lines.
  TOwned<TSrcGutter> g = MakeOwned<TSrcGutter>();
  g->SetShowLineNumbers(true);
  g->AutoSizeDigitCount(123456);
  EXPECT_EQ(g->AutoSizeDigits(), 4);
}

TEST(GutterTest, RealWidthFollowsNumbersAndVisibility) {
  TOwned<TSrcGutter> g = MakeOwned<TSrcGutter>();
  EXPECT_EQ(g->RealGutterWidth(7), 30);
  g->SetShowLineNumbers(true);
  EXPECT_EQ(g->RealGutterWidth(7), 48);
  // Hiding the gutter makes both widths read 0, although line numbers are still switched on.
  g->SetVisible(false);
  EXPECT_EQ(g->RealGutterWidth(7), 0);
  EXPECT_EQ(g->Width(), 0);
}

TEST(GutterTest, AssignCopiesEverythingButTheEventAndTellsOnce) {
  TOwned<TSrcGutter> a = MakeOwned<TSrcGutter>();
  TOwned<TSrcGutter> b = MakeOwned<TSrcGutter>();
  a->SetShowLineNumbers(true);
  a->SetLeadingZeros(true);
  a->SetGradientSteps(7);
  a->Font()->SetName(u"Arial");
  int changes = 0;
  // The handler goes on b before copying from a, which has none. A count of 1 therefore shows that
  // b kept its handler and that the many copied values and the font gave a single notice.
  b->OnChange = [&](TObject*) { ++changes; };
  b->Assign(a.get());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b->ShowLineNumbers());
  EXPECT_TRUE(b->LeadingZeros());
  EXPECT_EQ(b->GradientSteps(), 7);
  EXPECT_EQ(b->Font()->Name(), u"Arial");
  EXPECT_FALSE(a->OnChange);
}

TEST(SelectedColorAndBookmarkOptionsTest, TellOnlyEffectiveChanges) {
  TOwned<TSrcSelectedColor> c = MakeOwned<TSrcSelectedColor>();
  int changes = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  // The background already has this colour, so only the foreground below counts.
  c->SetBackground(clHighlight);
  c->SetForeground(clRed);
  EXPECT_EQ(changes, 1);
  TOwned<TSrcBookMarkOpt> o = MakeOwned<TSrcBookMarkOpt>(nullptr);
  o->OnChange = [&](TObject*) { ++changes; };
  o->SetXoffset(12);
  o->SetLeftMargin(4);
  o->SetEnableKeys(false);  // stored without a word
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(o->EnableKeys());
}

TEST(GlyphTest, DrawsTheResourceBitmapCentredWithItsMaskTransparent) {
  TOwned<TSrcGlyph> g = MakeOwned<TSrcGlyph>(nullptr, u"SrcEditWrapped", clLime);
  ASSERT_EQ(g->Width(), 12);
  ASSERT_EQ(g->Height(), 12);
  TOwned<TBitmap> b = NewCanvasBitmap(20, 20, clWhite);
  // The picture of 12 rows is centred in a line of 16: (16 - 12) / 2 = 2 rows stay free above it,
  // so it covers rows and columns 2 to 13.
  g->Draw(b->Canvas(), 2, 0, 16);
  // Centred: two rows above the picture stay as they were.
  std::set<TColor> colours;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) colours.insert(b->Canvas()->Pixels(x, y));
  EXPECT_EQ(colours.count(clLime), 0u) << "the mask colour is transparent";
  // The white ground and a single ink colour; a leftover mask colour would make a third.
  EXPECT_EQ(colours.size(), 2u);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(b->Canvas()->Pixels(x, 1), clWhite) << x;
  Integer inked = 0;
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x) inked += b->Canvas()->Pixels(x, y) != clWhite;
  EXPECT_GT(inked, 10);
}

TEST(GlyphTest, ATallPictureShowsItsMiddleBand) {
  TOwned<TSrcGlyph> g = MakeOwned<TSrcGlyph>(nullptr, String(), clNone);
  EXPECT_EQ(g->Width(), 0);
  // Red above and below a blue band, so drawing from the wrong row would show up as red.
  TOwned<TBitmap> pic = NewCanvasBitmap(4, 10, clRed);
  pic->Canvas()->Brush()->SetColor(clBlue);
  pic->Canvas()->FillRect(TRect{0, 3, 4, 7});  // rows 3..6 blue
  int changes = 0;
  g->OnChange = [&](TObject*) { ++changes; };
  g->SetGlyph(pic.get());
  EXPECT_EQ(changes, 1);
  TOwned<TBitmap> b = NewCanvasBitmap(4, 6, clWhite);
  g->Draw(b->Canvas(), 0, 1, 4);  // the line holds 4 of the 10 rows: rows 3..6
  // Rows 0 and 5 lie just outside the line, and white there shows that the tall picture is cut to
  // the line's height.
  EXPECT_EQ(b->Canvas()->Pixels(1, 0), clWhite);
  for (int y = 1; y < 5; ++y) EXPECT_EQ(b->Canvas()->Pixels(1, y), clBlue) << y;
  EXPECT_EQ(b->Canvas()->Pixels(1, 5), clWhite);
}

TEST(InternalImageTest, StripsAreSharedAndFreedWithTheirLastUser) {
  // Checks go against this starting count, so strips held elsewhere do not matter.
  const Integer before = InternalImageResourceCount();
  {
    TOwned<TSrcInternalImage> a = MakeOwned<TSrcInternalImage>(nullptr, u"SrcEditInternalImages", 10);
    // The name differs only in case and still finds the same strip, so the count rises by one for
    // two users.
    TOwned<TSrcInternalImage> b = MakeOwned<TSrcInternalImage>(nullptr, u"srceditinternalimages", 10);
    EXPECT_EQ(InternalImageResourceCount(), before + 1);
    EXPECT_EQ(a->ImageWidth(), 11);
    EXPECT_EQ(a->ImageHeight(), 14);
  }
  EXPECT_EQ(InternalImageResourceCount(), before);
  EXPECT_THROW(MakeOwned<TSrcInternalImage>(nullptr, u"NoSuchStrip", 3), EResNotFound);
  // A constructor that throws leaves no entry behind in the shared list.
  EXPECT_EQ(InternalImageResourceCount(), before);
}

TEST(InternalImageTest, DrawsOneImageOfTheStripAndNothingOutsideIt) {
  TOwned<TSrcInternalImage> strip = MakeOwned<TSrcInternalImage>(nullptr, u"SrcEditInternalImages", 10);
  TOwned<TBitmap> b = NewCanvasBitmap(30, 15, clWhite);
  // The strip has images 0 to 9, so 10 and -1 are the nearest indexes outside it; both draw
  // nothing and raise nothing.
  strip->Draw(b->Canvas(), 10, 0, 0, 15);
  strip->Draw(b->Canvas(), -1, 0, 0, 15);
  for (int x = 0; x < 30; ++x) EXPECT_EQ(b->Canvas()->Pixels(x, 7), clWhite);
  // Image 3 at x 5 fills columns 5 to 15, so columns 4 and 16 must stay white.
  strip->Draw(b->Canvas(), 3, 5, 0, 15);
  // Opaque: the strip's face colour fills the cell, which is 11 wide.
  EXPECT_EQ(b->Canvas()->Pixels(4, 7), clWhite);
  EXPECT_NE(b->Canvas()->Pixels(5, 0), clWhite);
  EXPECT_NE(b->Canvas()->Pixels(15, 7), clWhite);
  EXPECT_EQ(b->Canvas()->Pixels(16, 7), clWhite);
  EXPECT_EQ(b->Canvas()->Pixels(5, 14), clWhite) << "14 rows centred in 15 leave the last one";
  // Starts at column 17, beyond the opaque image, so its corner is still white unless this call
  // paints it.
  strip->DrawTransparent(b->Canvas(), 4, 17, 0, 15, ColorToRGB(clBtnFace));
  EXPECT_EQ(b->Canvas()->Pixels(17, 0), clWhite) << "the face colour is left out";
}

// The wrap glyph and the ten bookmark images at the editor's line height,
// for a person to look at.
TEST(InternalImageTest, GalleryOfTheGutterImages) {
  TOwned<TSrcInternalImage> strip = MakeOwned<TSrcInternalImage>(nullptr, u"SrcEditInternalImages", 10);
  TOwned<TSrcGlyph> wrap = MakeOwned<TSrcGlyph>(nullptr, u"SrcEditWrapped", clLime);
  const Integer lineHeight = 15;
  // Room for eleven cells 14 apart plus margins, three lines high; the middle line gets the button
  // face colour and holds the images, with a window-coloured line above and below.
  TOwned<TBitmap> b = NewCanvasBitmap(8 + 11 * 14 + 20, lineHeight * 3, clWindow);
  b->Canvas()->Brush()->SetColor(clBtnFace);
  b->Canvas()->FillRect(TRect{0, lineHeight, b->Width(), 2 * lineHeight});
  for (Integer n = 0; n < 10; ++n) strip->Draw(b->Canvas(), n, 4 + n * 14, lineHeight, lineHeight);
  // The wrap glyph follows the ten images, at 4 + 140 + 4 = 148.
  wrap->Draw(b->Canvas(), 4 + 10 * 14 + 4, lineHeight, lineHeight);
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(b.get());
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // Creates missing parent folders too, and an existing folder is no error, so the test can run
  // repeatedly.
  std::filesystem::create_directories(dir);
  png->SaveToFile(UTF8ToString((dir / "editor_gutter_images.png").string()));
  EXPECT_TRUE(std::filesystem::exists(dir / "editor_gutter_images.png"));
}

TEST(SearchCustomTest, TheBaseHasNoSearch) {
  // The base can be created, but these calls raise instead of returning an empty result; a derived
  // engine has to supply them.
  TOwned<TSrcEditSearchCustom> s = MakeOwned<TSrcEditSearchCustom>(nullptr);
  EXPECT_THROW(s->FindAll(u"x"), EAbstractError);
  EXPECT_THROW(s->Pattern(), EAbstractError);
  EXPECT_THROW(s->Replace(u"a", u"b"), EAbstractError);
}

// Steps are held between 2 and 256: 1 paints two bands, 1000 paints 256. Black to full red has
// exactly 256 shades, and a width of 512 gives each of them two columns, so the set of colours
// counts the bands.
TEST(DrawColorGradientTest, PaintsClampedBandsFromTheFirstColourToTheSecond) {
  struct TCase {
    Integer Steps;
    size_t Bands;
  } cases[] = {{1, 2}, {5, 5}, {1000, 256}};
  for (const TCase& c : cases) {
    TOwned<TBitmap> b = NewCanvasBitmap(512, 4, clWhite);
    DrawColorGradient(b->Canvas(), clBlack, RGB(255, 0, 0), c.Steps, TRect{0, 0, 512, 4}, true);
    std::set<TColor> bands;
    for (int x = 0; x < 512; ++x) bands.insert(b->Canvas()->Pixels(x, 2));
    EXPECT_EQ(bands.size(), c.Bands) << c.Steps;
    // The first and last pixels must have the exact end colours, whatever the number of steps.
    EXPECT_EQ(b->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(b->Canvas()->Pixels(511, 3), static_cast<TColor>(RGB(255, 0, 0)));
  }
  // Top to bottom when not horizontal; system colours are resolved.
  TOwned<TBitmap> b = NewCanvasBitmap(3, 10, clWhite);
  // With two steps each band is one of the end colours, so row 0 must show the resolved button
  // face and row 9 black.
  DrawColorGradient(b->Canvas(), clBtnFace, clBlack, 2, TRect{0, 0, 3, 10}, false);
  EXPECT_EQ(b->Canvas()->Pixels(1, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(b->Canvas()->Pixels(1, 9), clBlack);
}

}  // namespace
