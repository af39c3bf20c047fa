#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"

namespace {

struct TStandardCase {
  const char* Name;
  TEncoding* (*Get)();
  TBytes Preamble;
  Cardinal CodePage;
};

const TStandardCase kStandard[] = {
    {"ANSI", &TEncoding::ANSI, {}, 1252},
    {"UTF8", &TEncoding::UTF8, {0xEF, 0xBB, 0xBF}, 65001},
    {"Unicode", &TEncoding::Unicode, {0xFF, 0xFE}, 1200},
    {"BigEndianUnicode", &TEncoding::BigEndianUnicode, {0xFE, 0xFF}, 1201},
};

}  // namespace

TEST(Encoding, StandardEncodingsHaveTheirMarksAndCodePages) {
  for (const TStandardCase& c : kStandard) {
    SCOPED_TRACE(c.Name);
    TEncoding* e = c.Get();
    EXPECT_EQ(e->GetPreamble(), c.Preamble);
    EXPECT_EQ(e->CodePage(), c.CodePage);
    EXPECT_EQ(TEncoding::GetEncoding(static_cast<Integer>(c.CodePage)), e);
    EXPECT_TRUE(TEncoding::IsStandardEncoding(e));
    TEncoding::FreeEncoding(e);  // must leave a standard encoding alone
    EXPECT_EQ(c.Get(), e);
  }
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
}

TEST(Encoding, UnicodeEncodingsRoundTripEveryKindOfCharacter) {
  const String texts[] = {u"", u"plain", u"caf\u00e9 \u20ac", u"\u4e2d\u6587", u"\U0001F600 and \U00010400",
                          String(1, u'\0') + u"after nul"};
  for (TEncoding* e : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    for (const String& s : texts) {
      SCOPED_TRACE(UTF8Encode(e->EncodingName()) + ": " + UTF8Encode(s));
      EXPECT_EQ(e->GetString(e->GetBytes(s)), s);
    }
  }
}

TEST(Encoding, ByteOrderOfUtf16IsAsNamed) {
  EXPECT_EQ(TEncoding::Unicode()->GetBytes(u"A\u20ac"), (TBytes{0x41, 0x00, 0xAC, 0x20}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetBytes(u"A\u20ac"), (TBytes{0x00, 0x41, 0x20, 0xAC}));
  // A lone surrogate is a code unit like any other in UTF-16 and survives.
  String lone(1, static_cast<Char>(0xD800));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetString(TEncoding::BigEndianUnicode()->GetBytes(lone)), lone);
}

TEST(Encoding, AnsiKeepsEveryByteAndMarksWhatItCannotHold) {
  TBytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  String s = TEncoding::ANSI()->GetString(all);
  ASSERT_EQ(s.size(), 256u);
  EXPECT_EQ(s[0x80], u'\u20ac');
  EXPECT_EQ(s[0x81], u'\u0081');  // undefined in the code page, kept one to one
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(s), all);
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(u"a\u4e2db"), (TBytes{'a', '?', 'b'}));
}

// The code page's own mapping of 0x80 to 0x9F, written out rather than
// computed, so that a slip in the table (two bytes swapped, one off) fails
// here. The undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D stay themselves.
TEST(Encoding, Windows1252HighBytesMapAsTheCodePageSays) {
  const char16_t kExpected[32] = {
      u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
      u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
      u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
      u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};
  std::string bytes;
  for (int b = 0x80; b < 0xA0; ++b) bytes.push_back(static_cast<char>(b));
  const String expected(kExpected, 32);
  EXPECT_EQ(AnsiToString(bytes), expected);
  EXPECT_EQ(TEncoding::ANSI()->GetString(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), expected);
  EXPECT_EQ(StringToAnsi(expected), bytes);
  for (int b = 0; b < 256; ++b) {
    const Char c = b >= 0x80 && b < 0xA0 ? kExpected[b - 0x80] : static_cast<Char>(b);
    EXPECT_EQ(Windows1252Table()[static_cast<size_t>(b)], c) << "byte " << b;
  }
}

TEST(Encoding, GetBufferEncodingDetectsTheMark) {
  struct TCase {
    TBytes Buffer;
    TEncoding* Expected;
    Integer MarkLength;
  } cases[] = {
      {{0xEF, 0xBB, 0xBF, 'a'}, TEncoding::UTF8(), 3},
      {{0xFF, 0xFE, 'a', 0}, TEncoding::Unicode(), 2},
      {{0xFE, 0xFF, 0, 'a'}, TEncoding::BigEndianUnicode(), 2},
      {{0xEF, 0xBB}, TEncoding::ANSI(), 0},  // a mark cut short is no mark
      {{'a', 'b'}, TEncoding::ANSI(), 0},
      {{}, TEncoding::ANSI(), 0},
  };
  for (const TCase& c : cases) {
    TEncoding* found = nullptr;
    EXPECT_EQ(TEncoding::GetBufferEncoding(c.Buffer, found), c.MarkLength);
    EXPECT_EQ(found, c.Expected);
  }
  TEncoding* fallback = nullptr;
  EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{'x'}, fallback, TEncoding::UTF8()), 0);
  EXPECT_EQ(fallback, TEncoding::UTF8());

  // With the encoding given only its own mark counts.
  TEncoding* given = TEncoding::Unicode();
  EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xEF, 0xBB, 0xBF}, given), 0);
  EXPECT_EQ(given, TEncoding::Unicode());
  EXPECT_EQ(TEncoding::GetBufferEncoding(TBytes{0xFF, 0xFE, 1, 0}, given), 2);
}

// Each maximal ill-formed part of UTF-8 is one U+FFFD: the longest start of
// a well-formed sequence, or else a single byte.
TEST(Encoding, DamagedTextDecodesWithReplacements) {
  struct TCase {
    TBytes Bytes;
    const char16_t* Text;
  } cases[] = {
      {{0xC3}, u"\uFFFD"},                                  // truncated two-byte sequence
      {{'a', 0xE2, 0x82}, u"a\uFFFD"},                      // truncated three-byte sequence at the end
      {{0xE2, 0x82, 'A'}, u"\uFFFDA"},                      // a continuation missing: the next byte stays
      {{0xF0, 0x9F, 0x98, 'A'}, u"\uFFFDA"},
      {{0xF0, 0x9F, 0xE2, 0x82, 0xAC}, u"\uFFFD\u20AC"},     // cut short by the start of the next one
      {{0x80, 0xBF}, u"\uFFFD\uFFFD"},                       // continuation bytes without a lead
      {{0xC0, 0xAF}, u"\uFFFD\uFFFD"},                       // overlong "/": C0 starts nothing
      {{0xE0, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {{0xED, 0xA0, 0x80}, u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
      {{0xF4, 0x90, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {{0xC3, 'a', 0xFF, 'b'}, u"\uFFFDa\uFFFDb"},
  };
  for (const TCase& c : cases) {
    bool replaced = false;
    EXPECT_EQ(TEncoding::UTF8()->Decode(c.Bytes.data(), c.Bytes.size(), replaced), c.Text) << UTF8Encode(c.Text);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(TEncoding::UTF8()->GetString(c.Bytes), c.Text);
    EXPECT_EQ(UTF8ToString(std::string(c.Bytes.begin(), c.Bytes.end())), c.Text);
    // The check without decoding agrees with the decoder.
    EXPECT_FALSE(IsValidUTF8(std::string_view(reinterpret_cast<const char*>(c.Bytes.data()), c.Bytes.size())));
  }
  // Half a unit at the end of UTF-16 is dropped.
  struct TWide {
    TEncoding* Encoding;
    TBytes Bytes;
    const char16_t* Text;
  } wide[] = {
      {TEncoding::Unicode(), {'a', 0, 'b'}, u"a"},
      {TEncoding::BigEndianUnicode(), {0, 'a', 0}, u"a"},
      {TEncoding::BigEndianUnicode(), {0}, u""},
  };
  for (const TWide& w : wide) {
    bool replaced = false;
    EXPECT_EQ(w.Encoding->Decode(w.Bytes.data(), w.Bytes.size(), replaced), w.Text);
    EXPECT_TRUE(replaced);
  }
  // Sound text replaces nothing; ANSI never does.
  const TBytes sound = {'o', 'k', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80};
  const TBytes high = {0x80, 0xFF, 0x81};
  bool replaced = false;
  EXPECT_EQ(TEncoding::UTF8()->Decode(sound.data(), sound.size(), replaced), u"ok\u00E9\U0001F600");
  EXPECT_EQ(TEncoding::ANSI()->Decode(high.data(), high.size(), replaced), u"\u20AC\u00FF\u0081");
  EXPECT_EQ(TEncoding::Unicode()->Decode(sound.data(), sound.size(), replaced).size(), 4u);
  EXPECT_FALSE(replaced);
  EXPECT_TRUE(IsValidUTF8(""));
  EXPECT_TRUE(IsValidUTF8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
}

TEST(Encoding, BadArgumentsRaiseEncodingError) {
  try {
    TEncoding::GetEncoding(932);
    FAIL() << "no error";
  } catch (const EEncodingError& e) {
    EXPECT_EQ(e.Message(), u"Code page 932 is not supported");
  }
  TBytes bytes{'a', 'b', 'c'};
  EXPECT_EQ(TEncoding::ANSI()->GetString(bytes, 1, 2), u"bc");
  EXPECT_EQ(TEncoding::ANSI()->GetString(bytes, 3, 0), u"");
  EXPECT_THROW(TEncoding::ANSI()->GetString(bytes, 2, 2), EEncodingError);
  EXPECT_THROW(TEncoding::ANSI()->GetString(bytes, -1, 1), EEncodingError);
  EXPECT_THROW(TEncoding::ANSI()->GetString(bytes, 4, 0), EEncodingError);
}

TEST(Encoding, LongTextsDecodeAsShortOnesDo) {
  // Long runs take the wide paths of the decoders; the result must not depend on where
  // a non-ASCII character falls relative to them.
  for (size_t len = 0; len < 70; ++len) {
    for (size_t at : {size_t(0), size_t(15), size_t(16), size_t(31), len}) {
      String s(len, u'x');
      if (at < len) s[at] = u'\u00e9';
      SCOPED_TRACE(std::to_string(len) + "/" + std::to_string(at));
      EXPECT_EQ(TEncoding::UTF8()->GetString(TEncoding::UTF8()->GetBytes(s)), s);
      EXPECT_EQ(TEncoding::ANSI()->GetString(TEncoding::ANSI()->GetBytes(s)), s);
    }
  }
  TBytes bad(40, 'a');
  bad.push_back(0xC3);
  bad.push_back('(');
  EXPECT_EQ(TEncoding::UTF8()->GetString(bad), String(40, u'a') + u"\uFFFD(");
}
