// The cell markup: what its tags draw, pixel for pixel against the same
// characters drawn one by one on the same kind of canvas, its colours, its
// line breaks, the width it answers, and the stripper on the same tags.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Gdi.h"
#include "tests/ui/LazyTreesFixture.h"

namespace ui_test {
namespace {

class TMarkupTest : public TTarvixLazyTreeTest {
 protected:
  void SetUp() override {
    TTarvixLazyTreeTest::SetUp();
    Tree = NewTree();
    Tree->Font()->SetName(u"Tahoma");
    Tree->Font()->SetSize(10);
  }
  TOwned<TBitmap> Canvas(Integer w = 200, Integer h = 40) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect{0, 0, w, h});
    return b;
  }
  // Draws the markup into a fresh canvas.
  TOwned<TBitmap> Markup(const String& text, Integer* width = nullptr, Integer h = 40) {
    TOwned<TBitmap> b = Canvas(200, h);
    const Integer w = Tree->DrawMarkupText(TRect{0, 0, 200, h}, b->Canvas(), text);
    if (width) *width = w;
    return b;
  }
  // The pieces drawn by hand, each character on its own, from where the
  // renderer starts.
  struct TPiece {
    String Text;
    TFontStyles Style;
  };
  TOwned<TBitmap> ByHand(const std::vector<TPiece>& pieces) {
    TOwned<TBitmap> b = Canvas();
    TCanvas* c = b->Canvas();
    c->Font()->Assign(Tree->Font());
    Integer x = static_cast<Integer>(Tree->Indent()) + Tree->TextMargin();
    for (const TPiece& p : pieces) {
      c->Font()->SetStyle(p.Style);
      for (Char ch : p.Text) {
        c->Brush()->SetStyle(bsClear);
        c->TextOut(x, 1, String(1, ch));
        x += c->TextWidth(String(1, ch));
      }
    }
    return b;
  }
  static bool Same(TBitmap* a, TBitmap* b) {
    for (Integer y = 0; y < a->Height(); ++y)
      for (Integer x = 0; x < a->Width(); ++x)
        if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) return false;
    return true;
  }
  static Integer Count(TBitmap* b, TColor colour, Integer fromY = 0, Integer toY = -1) {
    if (toY < 0) toY = b->Height();
    Integer n = 0;
    for (Integer y = fromY; y < toY; ++y)
      for (Integer x = 0; x < b->Width(); ++x) n += b->Canvas()->Pixels(x, y) == colour;
    return n;
  }
  static Integer Inked(TBitmap* b, Integer fromY, Integer toY) {
    Integer n = 0;
    for (Integer y = fromY; y < toY; ++y)
      for (Integer x = 0; x < b->Width(); ++x) n += b->Canvas()->Pixels(x, y) != clWhite;
    return n;
  }
  TTarvixLazyTree* Tree = nullptr;
};

TEST_F(TMarkupTest, TagsSwitchTheStyleAndTakeNoWidth) {
  TOwned<TBitmap> drawn = Markup(u"x<b>y</B>z");
  TOwned<TBitmap> expected = ByHand({{u"x", {}}, {u"y", {fsBold}}, {u"z", {}}});
  EXPECT_TRUE(Same(drawn.get(), expected.get()));
  TOwned<TBitmap> plain = ByHand({{u"xyz", {}}});
  EXPECT_FALSE(Same(drawn.get(), plain.get()));
}

TEST_F(TMarkupTest, WhatIsNoTagIsDrawnAsText) {
  struct Case {
    const char16_t* markup;
    const char16_t* drawn;
  } cases[] = {
      {u"1<2", u"1<2"},                    // opens the unknown tag "2"
      {u"<x>", u"<x>"},                    // unknown
      {u"<font-size=>a", u"<font-size=>a"},  // a value tag without its value
      {u"a<b=1>", u"a<b=1>"},              // no value tag of that name
      {u"a<verylongtagname>", u"a<verylongtagname>"},
      {u"a\tb\r\n", u"ab"},                // control characters are skipped
  };
  for (const Case& c : cases) {
    TOwned<TBitmap> drawn = Markup(c.markup);
    TOwned<TBitmap> expected = ByHand({{c.drawn, {}}});
    EXPECT_TRUE(Same(drawn.get(), expected.get())) << std::u16string(c.markup).size();
  }
  // An unclosed tag at the very end still takes effect, and takes no width.
  Integer plain = 0, unclosed = 0;
  Markup(u"ab", &plain);
  Markup(u"ab<b", &unclosed);
  EXPECT_EQ(unclosed, plain);
  Integer sized = 0;
  Markup(u"<font-size=12>ab", &sized);
  EXPECT_GT(sized, plain);
}

TEST_F(TMarkupTest, FontColoursReadHexNamesAndIntegersAndNestRestoresTheOuterColour) {
  const TColor red = clRed;
  struct Case {
    const char16_t* value;
    bool red;
  } cases[] = {{u"#FF0000", true}, {u"255", true}, {u"clred", true}, {u"#F00", false}, {u"clNoSuch", false}};
  for (const Case& c : cases) {
    TOwned<TBitmap> b = Markup(String(u"<font-size=20><font-color=") + c.value + u">HHHH");
    EXPECT_EQ(Count(b.get(), red) > 0, c.red) << std::u16string(c.value).size();
  }
  // y and z after the closers: the first closer restores red, and so does
  // the second.
  TOwned<TBitmap> nested = Markup(
      u"<font-size=20><font-color=clRed>w<font-color=clBlue>x</font-color>HH</font-color>HH");
  TOwned<TBitmap> reference = Markup(u"<font-size=20><font-color=clRed>w<font-color=clBlue>x</font-color>HHHH");
  EXPECT_TRUE(Same(nested.get(), reference.get()));
  EXPECT_GT(Count(nested.get(), clBlue), 0);
}

TEST_F(TMarkupTest, ASecondLineIsDrawnOnlyAboveTheBottomAndTheWidestLineIsTheWidth) {
  Integer oneLine = 0, twoLines = 0, wide = 0;
  Markup(u"abc", &oneLine);
  TOwned<TBitmap> tall = Markup(u"abc<br>abc", &twoLines, 60);
  EXPECT_EQ(twoLines, oneLine);  // the widest line, not the sum
  Markup(u"a<br>abc<br>ab", &wide, 60);
  EXPECT_EQ(wide, oneLine);
  EXPECT_GT(Inked(tall.get(), 20, 60), 0);

  // A cell of one line's height: the second line is measured, not drawn.
  const Integer h = 18;
  Integer measured = 0;
  TOwned<TBitmap> low = Markup(u"abc<br>HHHHHHHH", &measured, h);
  TOwned<TBitmap> first = Markup(u"abc", nullptr, h);
  EXPECT_TRUE(Same(low.get(), first.get()));
  Integer second = 0;
  Markup(u"HHHHHHHH", &second);
  EXPECT_EQ(measured, std::max(oneLine, second));
}

TEST_F(TMarkupTest, LongValuesAndManyOpenersReadInOnePass) {
  // A megabyte of value and 100,000 "<": both only as long as the text.
  String family = u"<font-family=" + String(1 << 20, u'A') + u">x";
  Integer w = 0;
  Markup(family, &w);
  EXPECT_GT(w, 0);
  String openers(100000, u'<');
  EXPECT_EQ(StripMarkupTags(openers), openers);
  String colour = u"<font-color=" + String(1 << 20, u'1') + u">x";
  Markup(colour, &w);
  // NUL and lone surrogates are characters like any other: nothing read
  // outside the text.
  const char16_t odd[] = {u'a', 0, 0xD800, u'b', 0xDC00, u'<'};
  Markup(String(odd, 6), &w);
  EXPECT_GT(w, 0);
}

TEST(MarkupColorTest, ValuesAndConversionErrors) {
  EXPECT_EQ(MarkupColor(u""), 0);
  EXPECT_EQ(MarkupColor(u"#FF0000"), clRed);
  EXPECT_EQ(MarkupColor(u"#0000ff"), clBlue);
  EXPECT_EQ(MarkupColor(u"CLRED"), clRed);
  EXPECT_EQ(MarkupColor(u"CLBTNFACE"), clBtnFace);
  EXPECT_EQ(MarkupColor(u"255"), 255);
  EXPECT_EQ(MarkupColor(u"$FF00"), 0xFF00);
  EXPECT_EQ(MarkupColor(u"RED"), 0);
  for (const char16_t* bad : {u"#F00", u"#GG0000", u"CLNOSUCH"}) EXPECT_THROW(MarkupColor(bad), EConvertError);
}

TEST(StripMarkupTagsTest, OnlyWhatTheRendererReadsAsATagGoes) {
  struct Case {
    const char16_t* markup;
    const char16_t* stripped;
  } cases[] = {
      {u"if a<b and c>d", u"if a<b and c>d"},
      {u"<font-color=clRed>x -> y</font-color>", u"x -> y"},
      {u"<B>bold</b><br>next<colour=#FFFF00>", u"boldnext"},
      {u"1<2", u"1<2"},
      {u"ab<b", u"ab"},
      {u"<font-size=>", u"<font-size=>"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripMarkupTags(c.markup), c.stripped);
}

}  // namespace
}  // namespace ui_test
