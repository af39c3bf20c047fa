// Positions, tab expansion, scans and the Unicode and clipboard helpers.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/MiscProcs.h"
#include "editor/Types.h"
#include "editor/Unicode.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

using namespace editor;

namespace {

const String kTab = u"\t";

String Expand(const String& line, Integer width, bool* hasTabs = nullptr) {
  bool tabs = false;
  String result = SelectTabConverter(width)(line, width, tabs);
  if (hasTabs) *hasTabs = tabs;
  return result;
}

}  // namespace

TEST(TextHelpers, NumberHelpers) {
  EXPECT_EQ(ClampToRange(5, 1, 0), 1);  // crossed bounds: the lower one wins
  EXPECT_EQ(ClampToRange(0, 1, 10), 1);
  EXPECT_EQ(ClampToRange(12, 1, 10), 10);
  EXPECT_EQ(ClampToRange(7, 1, 10), 7);
  EXPECT_EQ(CeilOfIntDiv(14, 7), 2);
  EXPECT_EQ(CeilOfIntDiv(15, 7), 3);
  EXPECT_EQ(EarlierBufferCoord(MakeBufferCoord(5, 2), MakeBufferCoord(1, 3)), MakeBufferCoord(5, 2));
  EXPECT_EQ(EarlierBufferCoord(MakeBufferCoord(5, 3), MakeBufferCoord(1, 3)), MakeBufferCoord(1, 3));
  EXPECT_EQ(TrimTrailingBlanks(u" a \t \t"), u" a");
  EXPECT_EQ(TrimWideString(u" \t\x01\r\n "), u"");
  EXPECT_EQ(TrimWideString(u"\x01 ab c\x1f"), u"ab c");
}

TEST(TextHelpers, TabConvertersAreChosenByWidth) {
  EXPECT_EQ(SelectTabConverter(0), &ConvertTabsToSingleSpaces);
  EXPECT_EQ(SelectTabConverter(1), &ConvertTabsToSingleSpaces);
  EXPECT_EQ(SelectTabConverter(4), &ExpandTabsByMask);
  EXPECT_EQ(SelectTabConverter(65536), &ExpandTabsByMask);
  EXPECT_EQ(SelectTabConverter(3), &ExpandTabsByModulo);
  EXPECT_EQ(SelectTabConverter(131072), &ExpandTabsByModulo);
  EXPECT_FALSE(IsPowerOfTwoTabWidth(1));
  EXPECT_TRUE(IsPowerOfTwoTabWidth(32768));
}

TEST(TextHelpers, TabExpansion) {
  struct Case {
    String Line;
    Integer Width;
    String Expanded;
  };
  const Case cases[] = {
      {u"\tx", 4, u"\t\t\t\tx"},
      {u"\tx", 8, String(8, u'\t') + u"x"},
      {u"x\t", 8, u"x" + String(7, u'\t')},
      {u"a\tb", 3, u"a\t\tb"},
      {u"ab\t\tc", 4, u"ab\t\t\t\t\t\tc"},
      {u"a\tb", 1, u"a b"},
      {u"a\tb", 0, u"a b"},
      {u"\t", 65536, String(65536, u'\t')},
      {u"xy\t", 131072, u"xy" + String(131070, u'\t')},
  };
  for (const Case& c : cases) {
    bool hasTabs = false;
    EXPECT_EQ(Expand(c.Line, c.Width, &hasTabs), c.Expanded) << "width " << c.Width;
    EXPECT_TRUE(hasTabs);
    EXPECT_EQ(ExpandedTextLength(c.Line, c.Width), c.Width <= 1 ? Integer(c.Line.size())
                                                                  : Integer(c.Expanded.size()));
  }
  // Both column-filling forms agree wherever both apply.
  bool tabs = false;
  EXPECT_EQ(ExpandTabsByMask(u"a\tbcd\t\te", 8, tabs), ExpandTabsByModulo(u"a\tbcd\t\te", 8, tabs));
  // A line without a tab comes back as it is.
  bool hasTabs = true;
  EXPECT_EQ(Expand(u"plain", 4, &hasTabs), u"plain");
  EXPECT_FALSE(hasTabs);
  EXPECT_EQ(ExpandedTextLength(u"", 4), 0);
  EXPECT_EQ(ExpandedTextLength(kTab, 4), 4);
}

TEST(TextHelpers, CharIndexToColumn) {
  EXPECT_EQ(CharIndexToColumn(4, u"xy\tz", 4), 5);
  EXPECT_EQ(CharIndexToColumn(1, u"\t\tz", 4), 1);
  EXPECT_EQ(CharIndexToColumn(0, u"abc", 4), 1);
  EXPECT_EQ(CharIndexToColumn(3, u"\t\tz", 4), 9);
  EXPECT_EQ(CharIndexToColumn(3, u"abc", 4), 3);    // no tab
  EXPECT_EQ(CharIndexToColumn(3, u"ab\tc", 4), 3);  // the tab comes later
  EXPECT_EQ(CharIndexToColumn(3, u"\tb", 1), 3);    // width 1: a tab is one column
  // Beyond the line's end each further index adds one column.
  EXPECT_EQ(CharIndexToColumn(4, u"\t", 4), 7);
}

TEST(TextHelpers, Scans) {
  auto isSpace = [](Char c) { return c == u' '; };
  const String line = u"ab cd ef";
  EXPECT_EQ(ScanForCharOfCategory(line, 1, isSpace), 3);
  EXPECT_EQ(ScanForCharOfCategory(line, 4, isSpace), 6);
  EXPECT_EQ(ScanForCharOfCategory(line, 7, isSpace), 0);
  EXPECT_EQ(ScanForCharOfCategory(line, 0, isSpace), 0);
  EXPECT_EQ(ScanForCharOfCategory(line, 9, isSpace), 0);
  EXPECT_EQ(ReverseScanForCharOfCategory(line, 8, isSpace), 6);
  EXPECT_EQ(ReverseScanForCharOfCategory(line, 2, isSpace), 0);
  EXPECT_EQ(ReverseScanForCharOfCategory(line, 9, isSpace), 0);

  Integer before = -1;
  EXPECT_TRUE(FindFirstTab(u"ab\tc", before));
  EXPECT_EQ(before, 2);
  EXPECT_FALSE(FindFirstTab(u"abc", before));
  EXPECT_FALSE(FindFirstTab(nullptr, before));
  const Char* text = u"ab\r\ncd";
  EXPECT_EQ(FindEndOfLine(text), text + 2);
  EXPECT_EQ(FindEndOfLine(nullptr), nullptr);
}

TEST(TextHelpers, StripClassPrefixAndLexSuffix) {
  EXPECT_EQ(StripClassPrefixAndLexSuffix(u"TSrcPasLex"), u"Pas");
  EXPECT_EQ(StripClassPrefixAndLexSuffix(u"TMyLex"), u"My");
  EXPECT_EQ(StripClassPrefixAndLexSuffix(u"tsrcCLEX"), u"C");
  EXPECT_EQ(StripClassPrefixAndLexSuffix(u"Plain"), u"Plain");
}

TEST(TextHelpers, CaseMappingKeepsPositions) {
  // One code unit to one, also where a full mapping would change the length.
  const String mixed = u"Stra\u00DFe \u0130x \u00C9t\u00E9";
  const String lower = UnicodeLowerCase(mixed);
  ASSERT_EQ(lower.size(), mixed.size());
  EXPECT_EQ(lower[0], u's');
  EXPECT_EQ(lower[4], u'\u00DF');
  EXPECT_EQ(lower[10], u'\u00E9');
  EXPECT_EQ(UnicodeUpperCase(u"stra\u00DFe"), u"STRA\u00DFE");
  EXPECT_EQ(UnicodeCharUpper(u'\u00E9'), u'\u00C9');
  EXPECT_EQ(UnicodeCharLower(u'A'), u'a');
  EXPECT_EQ(UnicodeLowerCase(u""), u"");
  EXPECT_EQ(RepeatWideChar(u'x', 3), u"xxx");
  EXPECT_EQ(RepeatWideChar(u'x', -1), u"");
}

TEST(TextHelpers, CodePages) {
  EXPECT_TRUE(IsAnsiRepresentable(u'\u20AC'));
  EXPECT_FALSE(IsAnsiRepresentable(u'\u0416'));
  EXPECT_EQ(CodePageOfLocale(0x0409), 1252u);
  EXPECT_EQ(MultiByteToUnicode("\x80 a", 1252), u"\u20AC a");
  EXPECT_EQ(MultiByteToUnicode("", 1252), u"");
}

// --- Clipboard text ---

namespace {

// Puts blocks of the given formats and bytes on the clipboard, as another
// program could.
void Offer(std::initializer_list<std::pair<UINT, std::string>> blocks) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  for (const auto& [format, bytes] : blocks) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_NE(h, nullptr);
    if (!bytes.empty()) {
      std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
      GlobalUnlock(h);
    }
    SetClipboardData(format, h);
  }
  CloseClipboard();
}

std::string Utf16Bytes(const String& s) { return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2); }

// Leaves the clipboard empty: its blocks live until someone empties it.
class ClipboardText : public ::testing::Test {
 protected:
  void TearDown() override { Offer({}); }
};

}  // namespace

TEST_F(ClipboardText, SetPutsTheTextWithItsZero) {
  Offer({});
  SetClipboardTextW(u"h\u00E9");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 6u);
  const auto* p = static_cast<const Char*>(GlobalLock(h));
  EXPECT_EQ(String(p, 3), String(u"h\u00E9\0", 3));
  GlobalUnlock(h);
  CloseClipboard();
  EXPECT_TRUE(ClipboardHasText());
  EXPECT_EQ(GetClipboardTextW(), u"h\u00E9");

  SetClipboardTextW(u"");  // nothing for '': the old text stays
  EXPECT_EQ(GetClipboardTextW(), u"h\u00E9");
}

TEST_F(ClipboardText, EightBitTextInTheLocalesCodePage) {
  Offer({{CF_LOCALE, std::string("\x09\x04\0\0", 4)}, {CF_TEXT, std::string("\x80x\0", 3)}});
  EXPECT_EQ(GetClipboardTextW(), u"\u20ACx");
}

TEST_F(ClipboardText, BlocksAreReadWithinTheirSize) {
  struct Case {
    const char* What;
    std::initializer_list<std::pair<UINT, std::string>> Blocks;
    String Text;
  };
  const Case cases[] = {
      {"Unicode without terminator", {{CF_UNICODETEXT, Utf16Bytes(u"abc")}}, u"abc"},
      {"Unicode with an odd last byte", {{CF_UNICODETEXT, Utf16Bytes(u"ab") + "x"}}, u"ab"},
      {"Unicode up to its first zero", {{CF_UNICODETEXT, Utf16Bytes(String(u"a\0b", 3))}}, u"a"},
      {"a single byte of Unicode", {{CF_UNICODETEXT, "x"}}, u""},
      {"8-bit without terminator", {{CF_TEXT, "ab"}}, u"ab"},
      {"8-bit with a short locale", {{CF_LOCALE, "\x09\x04"}, {CF_TEXT, std::string("\x80", 1)}}, u"\u20AC"},
  };
  for (const Case& c : cases) {
    Offer(c.Blocks);
    EXPECT_EQ(GetClipboardTextW(), c.Text) << c.What;
  }
  Offer({});
  EXPECT_FALSE(ClipboardHasText());
  EXPECT_EQ(GetClipboardTextW(), u"");
}
