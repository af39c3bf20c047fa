// Colour values, their identifiers and their texts.

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

namespace {

TEST(GraphicsColorTest, SystemColoursCarryTheirIndex) {
  EXPECT_EQ(static_cast<uint32_t>(clWindowText), 0xFF000008u);
  EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0xFF00000Fu);
  EXPECT_EQ(static_cast<uint32_t>(clMenuBar), 0xFF00001Eu);
  EXPECT_EQ(clNone, 0x1FFFFFFF);
  EXPECT_EQ(clDefault, 0x20000000);
}

TEST(GraphicsColorTest, ColorToRGBResolvesOnlySystemColours) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);   // a default desktop's button face
  EXPECT_EQ(ColorToRGB(clHighlight), 0xFF9933);  // 51,153,255 in BGR order
  EXPECT_EQ(ColorToRGB(clTeal), clTeal);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);
}

TEST(GraphicsColorTest, IdentifiersRoundTrip) {
  struct Case {
    TColor color;
    const char16_t* ident;
  } cases[] = {{clBlack, u"clBlack"},         {clWhite, u"clWhite"},     {clMedGray, u"clMedGray"},
               {clBtnFace, u"clBtnFace"},     {clNone, u"clNone"},       {clDefault, u"clDefault"},
               {cl3DDkShadow, u"cl3DDkShadow"}, {clMenuBar, u"clMenuBar"}, {clSilver, u"clSilver"}};
  for (const Case& c : cases) {
    String ident;
    ASSERT_TRUE(ColorToIdent(c.color, ident)) << c.color;
    EXPECT_EQ(ident, c.ident);
    Integer color = 0;
    ASSERT_TRUE(IdentToColor(c.ident, color));
    EXPECT_EQ(color, c.color);
  }
  // Aliases read but show by the first name.
  Integer color = 0;
  ASSERT_TRUE(IdentToColor(u"CLRED", color));
  EXPECT_EQ(color, clRed);
  EXPECT_EQ(ColorToString(clLtGray), u"clSilver");
}

TEST(GraphicsColorTest, UnknownIdentifiersLeaveTheOutputAlone) {
  String ident = u"keep";
  EXPECT_FALSE(ColorToIdent(0x123456, ident));
  EXPECT_EQ(ident, u"keep");
  Integer color = 7;
  EXPECT_FALSE(IdentToColor(u"clRedder", color));
  EXPECT_FALSE(IdentToColor(u"", color));
  EXPECT_EQ(color, 7);
}

TEST(GraphicsColorTest, ColorTextsReadAndWrite) {
  EXPECT_EQ(ColorToString(0x123456), u"$00123456");
  EXPECT_EQ(ColorToString(SystemColor(25)), u"$FF000019");
  struct Case {
    const char16_t* text;
    TColor color;
  } cases[] = {{u"clRed", clRed},          {u"clwindowtext", clWindowText}, {u"$FF", 0xFF},
               {u"255", 255},              {u"$FF000008", clWindowText},    {u"-16777208", clWindowText},
               {u"$00123456", 0x123456}};
  for (const Case& c : cases) EXPECT_EQ(StringToColor(c.text), c.color) << String(c.text).size();
  for (const char16_t* bad : {u"", u"clBogus", u"$", u"12abc", u"$1FFFFFFFF", u"-2147483649"})
    EXPECT_THROW(StringToColor(bad), EConvertError);
}

TEST(GraphicsFontStyleTest, StylesAreAOneByteSet) {
  TFontStyles styles{fsBold, fsUnderline};
  EXPECT_EQ(sizeof(styles), 1u);
  EXPECT_TRUE(styles.Contains(fsUnderline));
  EXPECT_FALSE(styles.Contains(fsItalic));
}

}  // namespace
