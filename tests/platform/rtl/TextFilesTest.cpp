#include "platform/rtl/TextFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

#include "TempFolder.h"

namespace {

using namespace std::literals;

// What one reader made of some bytes: the text, its lines and encoding and
// whether it replaced damaged text, or the message of the error it raised.
struct TOutcome {
  String Text;
  Integer Lines = -1;
  TEncoding* Encoding = nullptr;
  bool Replaced = false;
  String Error;
};

bool operator==(const TOutcome& a, const TOutcome& b) {
  return a.Text == b.Text && a.Lines == b.Lines && a.Encoding == b.Encoding && a.Replaced == b.Replaced &&
         a.Error == b.Error;
}

std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
  out << "lines " << o.Lines << " encoding " << (o.Encoding ? UTF8Encode(o.Encoding->EncodingName()) : "nil");
  out << (o.Replaced ? " replaced" : "");
  out << " error \"" << UTF8Encode(o.Error) << "\" text";
  for (Char c : o.Text) out << ' ' << std::hex << static_cast<unsigned>(c) << std::dec;
  return out;
}

TOutcome Outcome(const std::function<void(TOutcome&)>& read) {
  TOutcome o;
  try {
    read(o);
  } catch (const Exception& e) {
    o = TOutcome();
    o.Error = e.Message();
  }
  return o;
}

TOutcome ByStringListFile(const String& file) {
  return Outcome([&](TOutcome& o) {
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->LoadFromFile(file);
    o.Text = list->Text();
    o.Lines = list->Count();
    o.Encoding = list->Encoding();
    o.Replaced = list->HasReplacements();
  });
}

TOutcome ByStringListStream(const std::string& bytes) {
  return Outcome([&](TOutcome& o) {
    TOwned<TBytesStream> stream = MakeOwned<TBytesStream>(TBytes(bytes.begin(), bytes.end()));
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->LoadFromStream(stream.get());
    o.Text = list->Text();
    o.Lines = list->Count();
    o.Encoding = list->Encoding();
    o.Replaced = list->HasReplacements();
  });
}

TOutcome ByReadTextFile(const String& file) {
  return Outcome([&](TOutcome& o) { o.Text = ReadTextFile(file, o.Encoding, &o.Lines, &o.Replaced); });
}

TOutcome ByDecodeText(const std::string& bytes) {
  return Outcome([&](TOutcome& o) {
    o.Text =
        DecodeText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), o.Encoding, &o.Lines, &o.Replaced);
  });
}

TOutcome ByReader(TTextFileReader& reader, const String& file) {
  return Outcome([&](TOutcome& o) {
    reader.ReadFile(file);
    o.Text = String(reader.Text());
    o.Lines = reader.LineCount();
    o.Encoding = reader.Encoding();
    o.Replaced = reader.HasReplacements();
  });
}

// A file decoded part by part: the line count is known before the rest is
// decoded, and each part only adds to the text before it.
TOutcome ByReaderInParts(TTextFileReader& reader, const String& file, size_t partBytes) {
  return Outcome([&](TOutcome& o) {
    reader.OpenFile(file, partBytes);
    o.Lines = reader.LineCount();
    o.Encoding = reader.Encoding();
    o.Replaced = reader.HasReplacements();
    String text(reader.Text());
    while (reader.DecodeMore()) {
      const StringView longer = reader.Text();
      if (longer.substr(0, text.size()) != text) ADD_FAILURE() << "a part changed the text before it";
      text = String(longer);
    }
    EXPECT_TRUE(reader.Whole());
    EXPECT_EQ(reader.LineCount(), o.Lines);
    o.Text = text;
  });
}

// Every way in must agree with the string list, bytes in memory with its
// stream loader and files with its file loader (whose messages name the file).
void ExpectSameAsStringList(const TTempFolder& tmp, TTextFileReader& reader, const std::string& bytes,
                            const std::string& what) {
  SCOPED_TRACE(what);
  const String file = tmp.Write("t.txt", bytes);
  const TOutcome expected = ByStringListFile(file);
  EXPECT_EQ(ByReadTextFile(file), expected);
  EXPECT_EQ(ByReader(reader, file), expected);
  for (size_t part : {0, 1, 2, 7, 16, 65, 100})
    EXPECT_EQ(ByReaderInParts(reader, file, part), expected) << "in parts of " << part;
  EXPECT_EQ(ByDecodeText(bytes), ByStringListStream(bytes));
}

// The same comparison for bytes in memory only: the decoders are the same
// as for a file, so most cases need no file of their own.
void ExpectSameAsStringListInMemory(const std::string& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(ByDecodeText(bytes), ByStringListStream(bytes));
}

// Where each character of the decoded text stands in the bytes: decoding
// the bytes from there (behind the file's mark) gives the rest of the
// text. A character the file writes as one unit but the text as two (a
// lone CR or LF, a pair from four UTF-8 bytes) answers for its second
// unit the byte after it, so that decoding from there gives the text
// after the character; the break the reader adds after a last line and the
// end of the text answer where the text ends.
void ExpectOffsetsMatchText(const std::string& bytes, const std::string& what) {
  SCOPED_TRACE(what);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  TEncoding* encoding = nullptr;
  const String text = DecodeText(data, bytes.size(), encoding);
  const size_t mark = static_cast<size_t>(TEncoding::GetBufferEncoding(data, bytes.size(), encoding));
  // Decoded as the same encoding: the rest of an ANSI file may begin with
  // bytes that look like a mark.
  auto rest = [&](Int64 offset) {
    const std::string tail = bytes.substr(0, mark) + bytes.substr(static_cast<size_t>(offset));
    TOwned<TBytesStream> stream = MakeOwned<TBytesStream>(TBytes(tail.begin(), tail.end()));
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->LoadFromStream(stream.get(), encoding);
    return list->Text();
  };
  const String closing = rest(TextIndexToByteOffset(data, bytes.size(), encoding, static_cast<Int64>(text.size())));
  EXPECT_EQ(closing, u"");
  // The walk also serves indexes once they no longer rise.
  TTextPlace late;
  TextIndexToByteOffset(data, bytes.size(), encoding, static_cast<Int64>(text.size()), &late);
  EXPECT_EQ(TextIndexToByteOffset(data, bytes.size(), encoding, 0, &late), static_cast<Int64>(mark));
  Int64 previous = static_cast<Int64>(mark);
  TTextPlace place;  // a walk that goes on from the last index, as a rewriter makes it
  for (size_t i = 0; i < text.size(); ++i) {
    const Int64 offset = TextIndexToByteOffset(data, bytes.size(), encoding, static_cast<Int64>(i));
    ASSERT_EQ(TextIndexToByteOffset(data, bytes.size(), encoding, static_cast<Int64>(i), &place), offset) << i;
    ASSERT_GE(offset, previous) << "at " << i;
    ASSERT_LE(offset, static_cast<Int64>(bytes.size())) << "at " << i;
    previous = offset;
    const String after = rest(offset);
    if (after == text.substr(i)) continue;
    const bool secondUnit = text[i] == u'\n' || (text[i] >= 0xDC00 && text[i] <= 0xDFFF);
    // The text after the last character is the break the reader adds, or nothing.
    const bool atEnd = after.empty() && (i + 2 >= text.size() || (secondUnit && i + 3 == text.size())) &&
                       text.ends_with(u"\r\n");
    EXPECT_TRUE((secondUnit && after == text.substr(i + 1)) || atEnd) << "at " << i;
  }
  EXPECT_EQ(TextIndexToByteOffset(data, bytes.size(), encoding, static_cast<Int64>(text.size()) + 1), -1);
  EXPECT_EQ(TextIndexToByteOffset(data, bytes.size(), encoding, -1), -1);
}

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string AllBytesFrom1To255() {
  std::string s;
  for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

const std::string kUtf8Mark = "\xEF\xBB\xBF", kLeMark = "\xFF\xFE", kBeMark = "\xFE\xFF";

// UTF-16 of 8-bit units, in either byte order, for building inputs.
std::string Utf16(const std::u16string& units, bool bigEndian) {
  std::string s;
  for (char16_t c : units) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    s += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return s;
}

TEST(TextFiles, AgreeWithTheStringListOnTrickyInputs) {
  const std::string all = AllBytesFrom1To255();
  const std::u16string utf16 = u"unit A;\r\n\u00E4\u20AC\r\xD83D\xDE00\n\xD800 lone\r\n\r\nx\0after"s;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"all bytes but NUL", all},
      {"all bytes backwards", std::string(all.rbegin(), all.rend())},
      {"all bytes, twice, lines between", all + "\r\n" + all + "\n" + all},
      {"CR only", "a\rb\rc"},
      {"LF only", "a\nb\nc\n"},
      {"mixed", "a\r\nb\rc\nd\n\re\r\r\nf"},
      {"breaks only", "\r\r\n\n\r\n\r"},
      {"LF CR is two breaks", "a\n\rb"},
      {"trailing breaks", "abc\r\n\r\n"},
      {"trailing CR", "abc\r"},
      {"one LF", "\n"},
      {"NUL in a line", std::string("ab\0cd\r\nef", 9)},
      {"NUL first", std::string("\0abc", 4)},
      {"NUL after a break", std::string("ab\r\n\0x", 6)},
      {"NUL between CR and LF", std::string("ab\r\0\n", 5)},
      {"long lines across blocks", std::string(37, 'x') + "\r" + std::string(16, 'y') + "\n" + std::string(15, 'z')},
      {"high bytes in a long run", std::string(40, '\xE9') + "\r\n" + std::string(17, '\x81')},
      {"UTF-8 mark only", kUtf8Mark},
      {"UTF-8 mark twice", kUtf8Mark + kUtf8Mark + "a"},
      {"UTF-8 text", kUtf8Mark + "unit \xC3\xA4;\r\n\xE2\x82\xAC \xF0\x9F\x98\x80\n" + std::string(20, 'q') + "\xC3\xA4"},
      {"UTF-8 NUL then valid text", kUtf8Mark + std::string("ab\0\xC3\xA4 rest", 10)},
      {"UTF-8 without a mark is ANSI", "\xC3\xA4\r\n"},
      {"UTF-8 stray continuation", kUtf8Mark + "ab\x80"},
      {"UTF-8 overlong NUL", kUtf8Mark + "ab\xC0\x80"},
      {"UTF-8 truncated at the end", kUtf8Mark + std::string(20, 'a') + "\xE2\x82"},
      {"UTF-8 surrogate", kUtf8Mark + "\xED\xA0\x80"},
      {"UTF-8 past U+10FFFF", kUtf8Mark + "\xF4\x90\x80\x80"},
      {"UTF-8 invalid lead bytes", kUtf8Mark + "\xF8\x80\x80\x80\x80"},
      {"UTF-8 cut short before a break", kUtf8Mark + "a\xF0\x9F\x98\r\nb\xE2\x82\nc\xC3"},
      {"UTF-8 damage in a long run", kUtf8Mark + std::string(70, 'x') + "\xFF" + std::string(70, 'y') + "\xED\xA0\x80"},
      {"UTF-8 damaged after a NUL", kUtf8Mark + std::string("ok\0", 3) + std::string(30, 'a') + "\xFF"},
      {"UTF-16 LE mark only", kLeMark},
      {"UTF-16 LE", kLeMark + Utf16(utf16, false)},
      {"UTF-16 BE", kBeMark + Utf16(utf16, true)},
      {"UTF-16 LE long", kLeMark + Utf16(std::u16string(50, u'\u0142') + u"\n" + std::u16string(9, u'a'), false)},
      {"UTF-16 BE long", kBeMark + Utf16(std::u16string(50, u'\u0142') + u"\r" + std::u16string(9, u'a'), true)},
      {"UTF-16 LE odd length", kLeMark + "a\0b"s},
      {"UTF-16 BE odd length", kBeMark + "\0a\0"s},
      {"UTF-16 odd length after a NUL", kLeMark + Utf16(u"a\0bcdefghijklmnop"s, false) + "z"},
      {"UTF-16 CR LF split over units", kLeMark + Bytes({'\r', 0, '\n', 0, 'a', 0, '\n', '\r'})},
      {"mark cut short", "\xEF\xBB"},
  };
  TTempFolder tmp;
  TTextFileReader reader;
  for (const auto& [what, bytes] : cases) {
    ExpectSameAsStringList(tmp, reader, bytes, what);
    ExpectOffsetsMatchText(bytes, what);
  }
}

// Random text from the characters that steer the decoders, at random
// distances from the blocks of sixteen the fast paths take.
TEST(TextFiles, AgreeWithTheStringListOnRandomText) {
  const std::vector<std::string> ansi = {"a", "Z", " ", "\r", "\n", "\r\n", std::string(1, '\0'), "\xE9", "\x80",
                                         "\x9D", std::string(16, 'w'), std::string(7, 'k'), "\t"};
  // Now and then damaged UTF-8, so that parts are cut next to ill-formed
  // sequences too.
  const std::vector<std::string> utf8 = {"a", " ", "\r", "\n", "\r\n", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                         std::string(16, 'w'), std::string(5, 'k'), "\xE2\x82", "\x80\x80",
                                         "\xF0\x9F\x98", "\xFF"};
  const std::vector<std::u16string> utf16 = {u"a", u"\r", u"\n", u"\r\n", u"\u0D0A", u"\u0A0D", u"\xD800",
                                             u"\u00E4", std::u16string(8, u'w'), std::u16string(3, u'k')};
  std::mt19937 random(20240613);
  TTempFolder tmp;
  TTextFileReader reader;
  for (int round = 0; round < 300; ++round) {
    const int pieces = static_cast<int>(random() % 60);
    std::string bytes;
    std::u16string units;
    const int kind = round % 4;
    for (int i = 0; i < pieces; ++i) {
      if (kind == 0) bytes += ansi[random() % ansi.size()];
      else if (kind == 1) bytes += utf8[random() % utf8.size()];
      else units += utf16[random() % utf16.size()];
    }
    if (kind == 1) bytes = kUtf8Mark + bytes;
    if (kind >= 2) bytes = (kind == 2 ? kLeMark : kBeMark) + Utf16(units, kind == 3);
    // Now and then a NUL and more text after it.
    if (random() % 5 == 0) bytes += (kind >= 2 ? std::string(2, '\0') : std::string(1, '\0')) + "tail text!";
    ExpectSameAsStringList(tmp, reader, bytes, "round " + std::to_string(round));
    ExpectOffsetsMatchText(bytes, "round " + std::to_string(round));
  }
}

// Breaks of every kind at every place of two blocks of sixty-four, with
// more than a block of text behind them and breaks close together, so
// that every shift the fast paths make when a lone CR or LF becomes CR LF
// is taken, and a CR LF split between two blocks. Every place is compared
// in memory; the places at and around the block edges go through files
// too, read whole and in parts.
TEST(TextFiles, AgreeWithTheStringListOnBreaksAtEveryPlaceOfABlock) {
  const std::vector<std::string> breaks = {"\n", "\r", "\r\n", "\n\n", "\r\r", "\n\r", "\r\n\n", "\n x\n y\r\nz\rw\n"};
  auto throughFiles = [](int at) { return at % 16 == 0 || at % 16 == 15 || at % 64 == 1; };
  TTempFolder tmp;
  TTextFileReader reader;
  for (const std::string& b : breaks) {
    for (int at = 0; at < 136; ++at) {
      const std::string text = std::string(static_cast<size_t>(at), 'x') + b + std::string(20, 'y') + b + "z" + b +
                               std::string(static_cast<size_t>(140 - at), 'q');
      const std::pair<std::string, std::string> cases[] = {
          {"break ", text},
          {"break and high byte ", text + "\xE9" + text},
          {"break and NUL ", text + std::string(1, '\0') + text},
      };
      for (const auto& [what, bytes] : cases) {
        if (throughFiles(at)) ExpectSameAsStringList(tmp, reader, bytes, what + std::to_string(at));
        else ExpectSameAsStringListInMemory(bytes, what + std::to_string(at));
      }
    }
  }
}

TEST(TextFiles, ReadsFilesWhoseNamesAreNotAscii) {
  TTempFolder tmp;
  const String name = tmp.Write("\xC3\xA4rger \xE2\x82\xAC.pas", "unit A;\nend.");
  TTextFileReader reader;
  reader.ReadFile(name);
  EXPECT_EQ(reader.Text(), u"unit A;\r\nend.\r\n");
  EXPECT_EQ(reader.LineCount(), 2);
}

TEST(TextFiles, ReaderServesFileAfterFileAndHoldsNothingAfterAFailure) {
  TTempFolder tmp;
  TTextFileReader reader;
  EXPECT_EQ(reader.Encoding(), nullptr);
  EXPECT_TRUE(reader.Text().empty());

  reader.ReadFile(tmp.Write("big.txt", kUtf8Mark + std::string(100000, 'x') + "\n"));
  EXPECT_EQ(reader.Text().size(), 100002u);
  EXPECT_EQ(reader.LineCount(), 1);
  EXPECT_EQ(reader.Encoding(), TEncoding::UTF8());

  // A smaller file after a large one must not show what is left of the first.
  reader.ReadFile(tmp.Write("small.txt", "a\nb"));
  EXPECT_EQ(reader.Text(), u"a\r\nb\r\n");
  EXPECT_EQ(reader.LineCount(), 2);
  EXPECT_EQ(reader.Encoding(), TEncoding::ANSI());

  const String missing = tmp.Name("missing.txt");
  EXPECT_THROW(reader.ReadFile(missing), EFOpenError);
  EXPECT_TRUE(reader.Text().empty());
  EXPECT_EQ(reader.LineCount(), 0);
  EXPECT_EQ(reader.Encoding(), nullptr);
  EXPECT_EQ(ByReader(reader, missing), ByStringListFile(missing));

  // Damaged text reads on, and the next file starts afresh.
  reader.ReadFile(tmp.Write("damaged.txt", kUtf8Mark + "ab\xFF"));
  EXPECT_EQ(reader.Text(), u"ab\uFFFD\r\n");
  EXPECT_TRUE(reader.HasReplacements());
  reader.ReadFile(tmp.Write("sound.txt", kUtf8Mark + "ab"));
  EXPECT_FALSE(reader.HasReplacements());
  reader.ReadFile(tmp.Name("damaged.txt"));
  EXPECT_THROW(reader.ReadFile(missing), EFOpenError);
  EXPECT_FALSE(reader.HasReplacements());

  // A folder is no file, as the string list says too.
  EXPECT_EQ(ByReader(reader, tmp.Dir()), ByStringListFile(tmp.Dir()));
  EXPECT_FALSE(ByReader(reader, tmp.Dir()).Error.empty());
}

TEST(TextFiles, FindsFilesWithoutRegardToCase) {
  TTempFolder tmp;
  tmp.Write("Sub/Unit1.PAS", "unit Unit1;");
  TEncoding* encoding = nullptr;
  Integer lines = 0;
  EXPECT_EQ(ReadTextFile(tmp.Name("sub/unit1.pas"), encoding, &lines), u"unit Unit1;\r\n");
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(encoding, TEncoding::ANSI());
}

}  // namespace
