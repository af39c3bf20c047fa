// The binary form format and its text form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"

namespace {

TOwned<TMemoryStream> StreamOf(const std::string& bytes) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  s->SetPosition(0);
  return s;
}

std::string BytesOf(TMemoryStream* s) { return std::string(static_cast<const char*>(s->Memory()), s->Size()); }

std::string TextToBinary(const std::string& text) {
  TOwned<TMemoryStream> in = StreamOf(text), out = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(in.get(), out.get());
  return BytesOf(out.get());
}

std::string BinaryToText(const std::string& binary) {
  TOwned<TMemoryStream> in = StreamOf(binary), out = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(in.get(), out.get());
  return BytesOf(out.get());
}

std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// A reader of a binary form standing on its first property, past the
// signature and the header of the component `name` of class `className`.
TOwned<TReader> ReaderAtFirstProperty(TMemoryStream* s, const String& className, const String& name) {
  TOwned<TReader> r = MakeOwned<TReader>(s);
  r->ReadSignature();
  TFilerFlags flags;
  Integer position;
  r->ReadPrefix(flags, position);
  EXPECT_EQ(r->ReadStr(), className);
  EXPECT_EQ(r->ReadStr(), name);
  return r;
}

// A stream of the value `write` writes, followed by the integer 7 to show
// where reading the value stopped.
TOwned<TMemoryStream> ValueThenSeven(const std::function<void(TWriter*)>& write) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  TOwned<TWriter> w = MakeOwned<TWriter>(s.get());
  write(w.get());
  w->WriteInteger(7);
  s->SetPosition(0);
  return s;
}

TEST(FormText, ConvertsToBinaryAndBackUnchanged) {
  std::string text = Lines({
      "object frmMain: TfrmMain",
      "  Left = -8",
      "  Top = 300",
      "  Width = 70000",
      "  Big = 5000000000",
      "  Caption = 'Quillmap'",
      "  Hint = 'it'#39's here'#13#10'next'",
      "  Greek = #945#946'c'",
      "  Empty = ''",
      "  Ratio = 1.500000000000000000",
      "  Scale = 0.5s",
      "  Price = 15000c",
      "  Visible = False",
      "  Enabled = True",
      "  PopupMenu = nil",
      "  Align = alClient",
      "  ActiveControl = Other.Button1",
      "  Anchors = [akLeft, akTop]",
      "  NoFlags = []",
      "  Font.Style = [fsBold]",
      "  Items.Strings = (",
      "    'one'",
      "    'two')",
      "  Columns = <",
      "    item",
      "      Width = 10",
      "    end",
      "    item [3]",
      "      Caption = 'b'",
      "    end>",
      "  Glyph.Data = {",
      "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
      "    2021}",
      "  Tiny.Data = {0A0B}",
      "  OnClick = FormClick",
      "  object pnlTop: TPanel",
      "    Height = 41",
      "    object lblPath: TLabel",
      "    end",
      "  end",
      "  inherited Frame1: TFrame1 [2]",
      "  end",
      "  inline Frame2: TFrame2",
      "  end",
      "end",
  });
  std::string binary = TextToBinary(text);
  ASSERT_EQ(binary.substr(0, 4), "TPF0");
  EXPECT_EQ(BinaryToText(binary), text);
  // A doubled quote reads as the quote it stands for.
  EXPECT_EQ(TextToBinary("object A: TA\r\n  S = 'it''s'\r\nend\r\n"),
            TextToBinary("object A: TA\r\n  S = 'it'#39's'\r\nend\r\n"));
}

TEST(FormText, LongStringsBreakAtSixtyFourCharacters) {
  std::string long100(100, 'x');
  std::string text = "object A: TA\r\n  S = '" + long100 + "'\r\nend\r\n";
  std::string expected = Lines({"object A: TA", "  S = ", "    '" + std::string(64, 'x') + "' +",
                                "    '" + std::string(36, 'x') + "'", "end"});
  EXPECT_EQ(BinaryToText(TextToBinary(text)), expected);
  EXPECT_EQ(BinaryToText(TextToBinary(expected)), expected);
}

TEST(FormBinary, ValuesTakeTheirShortestForm) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  TOwned<TWriter> w = MakeOwned<TWriter>(s.get());
  w->WriteInteger(5);
  w->WriteInteger(1000);
  w->WriteInteger(100000);
  w->WriteInteger(Int64(1) << 40);
  w->WriteString(u"abc");
  w->WriteString(String(300, u'a'));
  w->WriteString(u"caf\u00E9 au lait");
  w->WriteString(u"\u0416\u0416");
  w->WriteIdent(u"true");
  w->WriteIdent(u"alNone");
  s->SetPosition(0);
  TOwned<TReader> r = MakeOwned<TReader>(s.get());
  const TValueType expected[] = {vaInt8, vaInt16, vaInt32, vaInt64, vaString, vaLString, vaUTF8String, vaWString,
                                 vaTrue, vaIdent};
  std::vector<TValueType> got;
  while (s->Position() < s->Size()) {
    got.push_back(r->NextValue());
    r->SkipValue();
  }
  EXPECT_EQ(got, std::vector<TValueType>(std::begin(expected), std::end(expected)));
  s->SetPosition(0);
  EXPECT_EQ(r->ReadInteger(), 5);
  EXPECT_EQ(r->ReadInteger(), 1000);
  EXPECT_EQ(r->ReadInteger(), 100000);
  EXPECT_EQ(r->ReadInt64(), Int64(1) << 40);
  EXPECT_EQ(r->ReadString(), u"abc");
  EXPECT_EQ(r->ReadString().size(), 300u);
  EXPECT_EQ(r->ReadString(), u"caf\u00E9 au lait");
  EXPECT_EQ(r->ReadString(), u"\u0416\u0416");
  EXPECT_TRUE(r->ReadBoolean());
  EXPECT_EQ(r->ReadIdent(), u"alNone");
}

TEST(FormBinary, OldEightBitStringsReadInTheAnsiCodePage) {
  std::string bytes = {char(vaString), 3, 'a', char(0x80), char(0xE9)};
  TOwned<TMemoryStream> s = StreamOf(bytes);
  TOwned<TReader> r = MakeOwned<TReader>(s.get());
  EXPECT_EQ(r->ReadString(), u"a\u20AC\u00E9");
}

TEST(FormBinary, DamagedStreamsRaiseReadErrors) {
  std::string good = TextToBinary(Lines({"object A: TA", "  S = 'hello'", "  N = 1", "end"}));
  // Cut at every place: nothing may read past the end or succeed.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(BinaryToText(good.substr(0, cut)), EReadError);
  }
  std::string badSignature = good;
  badSignature[0] = 'X';
  EXPECT_THROW(BinaryToText(badSignature), EReadError);
  // A long string that claims two gigabytes is refused without allocating.
  std::string huge = std::string("TPF0") + char(2) + "TA" + char(1) + "A" + char(1) + "S" + char(vaLString) +
                     std::string("\xFF\xFF\xFF\x7F", 4);
  EXPECT_THROW(BinaryToText(huge), EReadError);
  std::string badType = std::string("TPF0") + char(2) + "TA" + char(1) + "A" + char(1) + "S" + char(99);
  EXPECT_THROW(BinaryToText(badType), EReadError);
}

TEST(FormText, MalformedTextRaisesAParserErrorWithTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object A: TA\r\n  X = @\r\nend\r\n", "Invalid property value on line 2"},
      {"object A: TA\r\n  X = 'open\r\nend\r\n", "Invalid string constant on line 2"},
      {"object A: TA\r\n  X = {0A0}\r\nend\r\n", "Invalid binary value on line 2"},
      {"thing A: TA\r\nend\r\n", "'OBJECT' expected on line 1"},
      {"object A: TA\r\n  X = 1\r\n", "'END' expected on line 3"},
      {"object A: TA\r\n  X 1\r\nend\r\n", "'=' expected on line 2"},
      {"object A: TA\r\n  X = 1e30c\r\nend\r\n", "Invalid property value on line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      TextToBinary(c.text);
      FAIL() << "converted malformed text";
    } catch (const EParserError& e) {
      EXPECT_EQ(UTF8Encode(e.Message()), c.message);
    }
  }
}

TEST(FormText, DeepNestingIsRefusedNotOverflowed) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "object A: TA\r\n";
  EXPECT_THROW(TextToBinary(text), EParserError);
  std::string lists = "object A: TA\r\n  X = " + std::string(100000, '(') + "\r\nend\r\n";
  EXPECT_THROW(TextToBinary(lists), EParserError);
  std::string binary = "TPF0";
  binary += char(2) + std::string("TA") + char(1) + "A" + char(1) + "X";
  binary += std::string(100000, char(vaList));
  EXPECT_THROW(BinaryToText(binary), EReadError);
}

TEST(FormBinary, SkipValuePassesOverNestedListsAndCollectionsWhole) {
  std::string binary = TextToBinary(Lines({
      "object A: TA",
      "  L = (",
      "    1",
      "    (",
      "      'a'",
      "      2))",
      "  C = <",
      "    item",
      "      Width = 10",
      "      Sub = (",
      "        1",
      "        2)",
      "      Nothing = Null",
      "      Inner = <",
      "        item",
      "          Big = 5000000000",
      "        end>",
      "    end",
      "    item [3]",
      "      Caption = 'b'",
      "    end>",
      "  Empty = <>",
      "  N = Null",
      "  After = 7",
      "end",
  }));
  TOwned<TMemoryStream> s = StreamOf(binary);
  TOwned<TReader> r = ReaderAtFirstProperty(s.get(), u"TA", u"A");
  std::vector<String> names;
  while (!r->EndOfList()) {
    names.push_back(r->ReadStr());
    r->SkipValue();
  }
  EXPECT_EQ(names, (std::vector<String>{u"L", u"C", u"Empty", u"N", u"After"}));
  r->ReadListEnd();
  r->ReadListEnd();
  EXPECT_EQ(s->Position(), s->Size());
}

TEST(FormText, QuotedTextReadsAsUtf8OrElseInTheAnsiCodePage) {
  struct Case {
    const char* quoted;
    String text;
  } cases[] = {
      {"'caf\xC3\xA9'", u"caf\u00E9"},
      {"'\xE2\x82\xAC 5'", u"\u20AC 5"},
      {"'caf\xE9'", u"caf\u00E9"},
      {"'a\x80'", u"a\u20AC"},
      {"'it''s \xC3\xA9'#233'\xE9'", u"it's \u00E9\u00E9\u00E9"},
  };
  std::string text = "object A: TA\r\n  S = 'caf\xC3\xA9'\r\nend\r\n";
  EXPECT_EQ(TextToBinary("\xEF\xBB\xBF" + text), TextToBinary(text)) << "a byte order mark is no token";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    TOwned<TMemoryStream> s = StreamOf(TextToBinary("object A: TA\r\n  S = " + std::string(c.quoted) + "\r\nend\r\n"));
    TOwned<TReader> r = ReaderAtFirstProperty(s.get(), u"TA", u"A");
    EXPECT_EQ(r->ReadStr(), u"S");
    EXPECT_EQ(r->ReadString(), c.text);
  }
}

TEST(FormBinary, NumberReadersTakeEveryNumberTypeTheFormatStores) {
  struct Case {
    const char* what;
    std::function<void(TWriter*)> write;
    double value;
  } cases[] = {
      {"8-bit integer", [](TWriter* w) { w->WriteInteger(-5); }, -5},
      {"32-bit integer", [](TWriter* w) { w->WriteInteger(100000); }, 100000},
      {"64-bit integer", [](TWriter* w) { w->WriteInteger(Int64(1) << 40); }, 1099511627776.0},
      {"extended", [](TWriter* w) { w->WriteFloat(2.5L); }, 2.5},
      {"double", [](TWriter* w) { w->WriteDouble(0.25); }, 0.25},
      {"single", [](TWriter* w) { w->WriteSingle(1.5f); }, 1.5},
      {"currency", [](TWriter* w) { w->WriteCurrency(Currency::FromScaled(12345)); }, 1.2345},
      {"date", [](TWriter* w) { w->WriteDate(45000.5); }, 45000.5},
  };
  struct Reader {
    const char* name;
    std::function<double(TReader*)> read;
  } readers[] = {
      {"ReadFloat", [](TReader* r) { return static_cast<double>(r->ReadFloat()); }},
      {"ReadDouble", [](TReader* r) { return r->ReadDouble(); }},
      {"ReadDate", [](TReader* r) { return r->ReadDate(); }},
      {"ReadCurrency", [](TReader* r) { return r->ReadCurrency().ToDouble(); }},
  };
  for (const Case& c : cases) {
    for (const Reader& reader : readers) {
      SCOPED_TRACE(std::string(reader.name) + " of " + c.what);
      TOwned<TMemoryStream> s = ValueThenSeven(c.write);
      TOwned<TReader> r = MakeOwned<TReader>(s.get());
      EXPECT_NEAR(reader.read(r.get()), c.value, 1e-9);
      EXPECT_EQ(r->ReadInteger(), 7) << "the reader stops at the value's end";
    }
  }
}

TEST(FormBinary, AValueOfTheWrongTypeIsPassedOverAndRefused) {
  struct Case {
    const char* what;
    std::function<void(TWriter*)> write;
    std::function<void(TReader*)> read;
  } cases[] = {
      {"a number as a boolean", [](TWriter* w) { w->WriteInteger(1); }, [](TReader* r) { r->ReadBoolean(); }},
      {"a string as an integer", [](TWriter* w) { w->WriteString(u"12"); }, [](TReader* r) { r->ReadInteger(); }},
      {"a string as a float", [](TWriter* w) { w->WriteString(u"1.5"); }, [](TReader* r) { r->ReadFloat(); }},
      {"a number as a string", [](TWriter* w) { w->WriteInteger(300); }, [](TReader* r) { r->ReadString(); }},
      {"a string as a name", [](TWriter* w) { w->WriteString(u"alNone"); }, [](TReader* r) { r->ReadIdent(); }},
      {"a list as a set", [](TWriter* w) {
         w->WriteListBegin();
         w->WriteInteger(1);
         w->WriteListEnd();
       }, [](TReader* r) { r->ReadSet(); }},
      {"a set as binary data", [](TWriter* w) { w->WriteSet({u"a", u"b"}); }, [](TReader* r) { r->ReadBinary(); }},
      {"a float too large for a currency", [](TWriter* w) { w->WriteFloat(1e30L); },
       [](TReader* r) { r->ReadCurrency(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TOwned<TMemoryStream> s = ValueThenSeven(c.write);
    TOwned<TReader> r = MakeOwned<TReader>(s.get());
    EXPECT_THROW(c.read(r.get()), EReadError);
    EXPECT_EQ(r->ReadInteger(), 7) << "the refused value is passed over";
  }
}

TEST(FormText, ValuesInEveryNotationReadAsTheTextFormWritesThem) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"$1F", "31"},
      {"$7FFFFFFF", "2147483647"},
      {"$FFFFFFFFFF", "1099511627775"},
      {"-12", "-12"},
      {"1e3", "1000.000000000000000000"},
      {"1.5E-2", "0.015000000000000000"},
      {"1E-30", "1E-30"},
      {"-2.5e-20", "-2.5E-20"},
      {"1e20", "1E20"},
      {"45000.5d", "45000.5d"},
      {"45000D", "45000d"},
      {"2.5S", "2.5s"},
      {"Null", "Null"},
      {"{0a0B}", "{0A0B}"},
      {"[1, 3]", "[1, 3]"},
      {"'a' + #$42 + 'c'", "'aBc'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string text = "object A: TA\r\n  X = " + std::string(c.value) + "\r\nend\r\n";
    EXPECT_EQ(BinaryToText(TextToBinary(text)), "object A: TA\r\n  X = " + std::string(c.written) + "\r\nend\r\n");
  }
  const char* refused[] = {"$", "$G", "$11112222333344445", "99999999999999999999", "1.5.5", "#", "#70000"};
  for (const char* value : refused) {
    SCOPED_TRACE(value);
    EXPECT_THROW(TextToBinary("object A: TA\r\n  X = " + std::string(value) + "\r\nend\r\n"), EParserError);
  }
}

// Infinities and NaN of every float type are written in a form the text
// reader takes back to a value of the same kind and type; a currency, which
// holds neither, refuses them.
// The binary form stores a name in at most 255 bytes: text with a longer
// one is refused as damaged text, with its line, and one of 255 converts.
TEST(FormText, NamesLongerThanTheBinaryFormHoldsAreRefused) {
  const std::string longest(255, 'N'), tooLong(256, 'N');
  EXPECT_NO_THROW(TextToBinary("object " + longest + ": TA\r\n  " + longest + " = " + longest + "\r\nend\r\n"));
  const std::string texts[] = {
      "object " + tooLong + ": TA\r\nend\r\n",
      "object A: " + tooLong + "\r\nend\r\n",
      "object A: TA\r\n  " + tooLong + " = 1\r\nend\r\n",
      "object A: TA\r\n  " + longest + ".X = 1\r\nend\r\n",
      "object A: TA\r\n  X = " + tooLong + "\r\nend\r\n",
      "object A: TA\r\n  X = [" + tooLong + "]\r\nend\r\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    try {
      TextToBinary(text);
      ADD_FAILURE() << "converted";
    } catch (const EParserError& e) {
      EXPECT_NE(e.Message().find(u"A name of more than 255 characters"), String::npos) << UTF8Encode(e.Message());
    }
  }
}

TEST(FormBinary, InfinitiesAndNaNReadBackFromTheirText) {
  const float fInf = std::numeric_limits<float>::infinity();
  const double dInf = std::numeric_limits<double>::infinity();
  const long double xInf = std::numeric_limits<long double>::infinity();
  struct Case {
    const char* name;
    std::function<void(TWriter*)> write;
    const char* text;
    TValueType type;  // of the value read back
  } cases[] = {
      {"single -inf", [&](TWriter* w) { w->WriteSingle(-fInf); }, "-INFs", vaSingle},
      {"single +inf", [&](TWriter* w) { w->WriteSingle(fInf); }, "+INFs", vaSingle},
      {"single nan", [&](TWriter* w) { w->WriteSingle(std::nanf("")); }, "NANs", vaSingle},
      {"double -inf", [&](TWriter* w) { w->WriteDouble(-dInf); }, "-INF", vaExtended},
      {"double nan", [&](TWriter* w) { w->WriteDouble(std::nan("")); }, "NAN", vaExtended},
      {"extended +inf", [&](TWriter* w) { w->WriteFloat(xInf); }, "+INF", vaExtended},
      {"extended nan", [&](TWriter* w) { w->WriteFloat(-std::nanl("")); }, "NAN", vaExtended},
      {"date +inf", [&](TWriter* w) { w->WriteDate(dInf); }, "+INFd", vaDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    TOwned<TWriter> w = MakeOwned<TWriter>(s.get());
    w->WriteSignature();
    w->WriteStr(u"TA");
    w->WriteStr(u"A");
    w->WriteStr(u"X");
    c.write(w.get());
    w->WriteListEnd();
    w->WriteListEnd();
    w.reset();
    const std::string text = BinaryToText(BytesOf(s.get()));
    ASSERT_EQ(text, Lines({"object A: TA", std::string("  X = ") + c.text, "end"}));
    TOwned<TMemoryStream> again = StreamOf(TextToBinary(text));
    TOwned<TReader> r = ReaderAtFirstProperty(again.get(), u"TA", u"A");
    EXPECT_EQ(r->ReadStr(), u"X");
    EXPECT_EQ(r->NextValue(), c.type);
    const Extended v = r->ReadFloat();
    const Extended want = c.text[0] == 'N' ? std::nanl("") : c.text[0] == '-' ? -xInf : xInf;
    EXPECT_EQ(std::isnan(v), std::isnan(want));
    if (!std::isnan(want)) {
      EXPECT_EQ(v, want);
    }
  }
  // A currency holds no infinity or NaN: text of one is refused, and so is a
  // float of one read as a currency.
  for (const char* value : {"+INFc", "-INFc", "NANc"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(TextToBinary("object A: TA\r\n  X = " + std::string(value) + "\r\nend\r\n"), EParserError);
  }
  TOwned<TMemoryStream> inf = ValueThenSeven([&](TWriter* w) { w->WriteFloat(xInf); });
  TOwned<TReader> r = MakeOwned<TReader>(inf.get());
  EXPECT_THROW(r->ReadCurrency(), EReadError);
  // Names that only begin like the forms are names, and numbers the forms
  // do not make are refused.
  EXPECT_EQ(BinaryToText(TextToBinary("object A: TA\r\n  X = NANO\r\n  Y = INF\r\nend\r\n")),
            Lines({"object A: TA", "  X = NANO", "  Y = INF", "end"}));
  for (const char* value : {"+INFINITY", "-INF5", "+IN"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(TextToBinary("object A: TA\r\n  X = " + std::string(value) + "\r\nend\r\n"), EParserError);
  }
}

TEST(FormBinary, DoublesAndDatesReadAsText) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  TOwned<TWriter> w = MakeOwned<TWriter>(s.get());
  w->WriteSignature();
  w->WriteStr(u"TA");
  w->WriteStr(u"A");
  w->WriteStr(u"D");
  w->WriteDouble(0.125);
  w->WriteStr(u"When");
  w->WriteDate(45000.25);
  w->WriteListEnd();
  w->WriteListEnd();
  EXPECT_EQ(BinaryToText(BytesOf(s.get())),
            Lines({"object A: TA", "  D = 0.125000000000000000", "  When = 45000.25d", "end"}));
}

TEST(FormBinary, NumbersInSetsAreWrittenAsTheTextReadsThemBack) {
  auto binaryWithSet = [](const std::vector<String>& elements) {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    TOwned<TWriter> w = MakeOwned<TWriter>(s.get());
    w->WriteSignature();
    w->WriteStr(u"TA");
    w->WriteStr(u"A");
    w->WriteStr(u"S");
    w->WriteSet(elements);
    w->WriteListEnd();
    w->WriteListEnd();
    return BytesOf(s.get());
  };
  const std::string text = BinaryToText(binaryWithSet({u"0577", u"3", u"-012", u"-0", u"b"}));
  EXPECT_EQ(text, Lines({"object A: TA", "  S = [577, 3, -12, 0, b]", "end"}));
  EXPECT_EQ(BinaryToText(TextToBinary(text)), text) << "the text reads back to the same numbers";
  // A number no text can hold is a damaged stream, not text we cannot read.
  EXPECT_THROW(BinaryToText(binaryWithSet({u"99999999999999999999"})), EReadError);
  EXPECT_THROW(BinaryToText(binaryWithSet({u"-"})), EReadError);
}

}  // namespace
