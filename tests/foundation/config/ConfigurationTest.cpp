/*
 * Checks the common ground of the configuration classes: how section paths are joined, what the
 * switches do, how file operations rest on stream operations, and how enumerations and sets become
 * text and back. The path and switch tests work on an XML store, while the base's own stream and
 * file routines are reached through a small subclass. The text tests pass a type description
 * together with a pointer to the value, so the same helpers serve values stored in one, two or
 * four bytes. The test enumerations supply those widths.
 */
#include "foundation/config/Configuration.h"

#include <gtest/gtest.h>

#include "ConfigTestTypes.h"
#include "TempFolder.h"
#include "foundation/Types.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace foundation {
namespace {

using namespace config_test;

// The first four checks fix the defaults of a new store, which the later steps change on the same
// object.
TEST(BaseConfigurationTest, FullSectionPathsAndAppendSection) {
  TOwned<TBaseTarvixXMLConfiguration> config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  EXPECT_EQ(config->GetSectionDelimiter(), u'\\');
  EXPECT_TRUE(config->GetCreateSectionPaths());
  EXPECT_FALSE(config->GetReadOnly());
  EXPECT_FALSE(config->GetRaiseExceptions());

  // The base and the path are joined by a single delimiter, whether or not the base already ends
  // in one, and trailing delimiters are dropped, even doubled ones. "Root" with "A\B\" gives
  // "Root\A\B"; an empty part adds no delimiter at either end.
  struct Case {
    const char16_t* base;
    const char16_t* path;
    const char16_t* full;
  } full[] = {
      {u"", u"A", u"A"},           {u"", u"A\\B\\", u"A\\B"},     {u"Root", u"A\\B\\", u"Root\\A\\B"},
      {u"Root\\", u"A", u"Root\\A"}, {u"Root", u"", u"Root"},      {u"", u"", u""},
      {u"", u"A\\\\", u"A"},
  };
  for (const Case& c : full) {
    config->SetBaseSectionPath(c.base);
    EXPECT_EQ(config->GetFullSectionPath(c.path), c.full) << UTF8Encode(c.base) << " + " << UTF8Encode(c.path);
  }

  // AppendSection follows the same rule for one more level: an empty root yields just the name,
  // and a root that ends in the delimiter does not get a second one.
  struct Join {
    const char16_t* root;
    const char16_t* add;
    const char16_t* result;
  } joins[] = {{u"", u"Header", u"Header"}, {u"Tree1", u"Header", u"Tree1\\Header"},
               {u"Tree1\\", u"Header", u"Tree1\\Header"}};
  for (const Join& j : joins) EXPECT_EQ(config->AppendSection(j.root, j.add), j.result);

  // Another delimiter rules both.
  config->SetBaseSectionPath(u"Root");
  // The base path "Root" was set under the old delimiter; the join uses the one in force at the
  // time of the call.
  config->SetSectionDelimiter(u'/');
  EXPECT_EQ(config->GetFullSectionPath(u"A/B//"), u"Root/A/B");
  EXPECT_EQ(config->AppendSection(u"Tree1/", u"Header"), u"Tree1/Header");
}

// The values chosen are the opposite of the defaults. Even so, a write goes through with read-only
// on, the sections A and B are made with section creation off, and a missing section gives the
// default with exceptions on.
TEST(BaseConfigurationTest, SwitchesAreKeptButChangeNothing) {
  TOwned<TBaseTarvixXMLConfiguration> config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  config->SetReadOnly(true);
  config->SetCreateSectionPaths(false);
  config->SetRaiseExceptions(true);
  EXPECT_TRUE(config->GetReadOnly());
  EXPECT_FALSE(config->GetCreateSectionPaths());
  EXPECT_TRUE(config->GetRaiseExceptions());
  config->WriteString(u"A\\B", u"V", u"x");
  EXPECT_EQ(config->ReadString(u"A\\B", u"V", u""), u"x");
  EXPECT_EQ(config->ReadString(u"Missing\\Section", u"V", u"def"), u"def");
}

// The base's own stream operations, reached past the store's overrides.
class TBaseRoutines : public TBaseTarvixXMLConfiguration {
  QM_CLASS(TBaseRoutines, TBaseTarvixXMLConfiguration)
 public:
  using TBaseTarvixXMLConfiguration::TBaseTarvixXMLConfiguration;
  // The class-qualified names switch off virtual dispatch; a plain call would run the XML store's
  // override.
  void BaseSaveToStream(TStream* stream) { TBaseTarvixConfiguration::SaveToStream(stream); }
  void BaseLoadFromStream(TStream* stream) { TBaseTarvixConfiguration::LoadFromStream(stream); }
  // Only the outer call is fixed to the base. The stream routine it uses inside is still chosen by
  // the object's class, which is why the file ends up holding the XML text.
  void BaseSaveToFile(const String& name) { TBaseTarvixConfiguration::SaveToFile(name); }
  void BaseLoadFromFile(const String& name) { TBaseTarvixConfiguration::LoadFromFile(name); }
};
QM_CLASS_IMPL(TBaseRoutines)

TEST(BaseConfigurationTest, StreamsAreAbstractAndFilesGoThroughThem) {
  TOwned<TBaseRoutines> config = MakeOwned<TBaseRoutines>(nullptr);
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  EXPECT_THROW(config->BaseSaveToStream(stream.get()), EAbstractError);
  EXPECT_THROW(config->BaseLoadFromStream(stream.get()), EAbstractError);

  // The file holds exactly what the subclass's SaveToStream writes.
  TTempFolder dir;
  // The value is written before both saves, so the stream and the file describe the same document
  // and can be compared byte for byte.
  config->WriteString(u"S", u"V", u"through the stream");
  config->SaveToStream(stream.get());
  config->BaseSaveToFile(dir.Name("base.xml"));
  EXPECT_EQ(dir.Read("base.xml"), std::string(static_cast<const char*>(stream->Memory()),
                                               static_cast<size_t>(stream->Size())));
  TOwned<TBaseRoutines> other = MakeOwned<TBaseRoutines>(nullptr);
  other->BaseLoadFromFile(dir.Name("base.xml"));
  EXPECT_EQ(other->ReadString(u"S", u"V", u""), u"through the stream");
  // Unlike the store's, the base's load wants the file to be there.
  EXPECT_THROW(other->BaseLoadFromFile(dir.Name("missing.xml")), EStreamError);
}

// Names are matched without regard to case, and an unknown or empty name gives -1, which is no
// ordinal of the type. wk11 is stored in two bytes, so reading it checks a second width.
TEST(EnumTextTest, EnumerationValuesAsText) {
  TSortDirection d = sdDescending;
  EXPECT_EQ(EnumValueToText(TypeInfo<TSortDirection>(), &d), u"sdDescending");
  EXPECT_EQ(TextToEnumValue(TypeInfo<TSortDirection>(), u"SDDESCENDING"), 1);
  EXPECT_EQ(TextToEnumValue(TypeInfo<TSortDirection>(), u"sdAscending"), 0);
  EXPECT_EQ(TextToEnumValue(TypeInfo<TSortDirection>(), u"sdSideways"), -1);
  EXPECT_EQ(TextToEnumValue(TypeInfo<TSortDirection>(), u""), -1);
  TWideKind w = wk11;
  EXPECT_EQ(EnumValueToText(TypeInfo<TWideKind>(), &w), u"wk11");
}

// Log levels reach settings and form files by their names, in their order.
TEST(EnumTextTest, LogLevelsGoByTheirNames) {
  // The array index is the expected ordinal, so inserting or reordering a level breaks this test
  // as well as the meaning of ordinals used elsewhere.
  const char16_t* names[] = {u"llNone", u"llError", u"llWarning", u"llInfo", u"llDebug", u"llDebug2", u"llDebug3"};
  for (int i = 0; i < 7; ++i) {
    TLogLevel level = static_cast<TLogLevel>(i);
    EXPECT_EQ(EnumValueToText(TypeInfo<TLogLevel>(), &level), names[i]);
    EXPECT_EQ(TextToEnumValue(TypeInfo<TLogLevel>(), names[i]), i);
  }
  TOwned<TBaseTarvixXMLConfiguration> config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  TLogLevel level = llDebug2;
  // The attribute takes its name from the type: the element Level carries TLogLevel="llDebug2".
  config->WriteEnumeratedType(u"Log", u"Level", TypeInfo<TLogLevel>(), &level);
  EXPECT_NE(config->ToString().find(u"<Level TLogLevel=\"llDebug2\"/>"), String::npos) << UTF8Encode(config->ToString());
  EXPECT_EQ(config->ReadEnumeratedType(u"Log", u"Level", TypeInfo<TLogLevel>()), llDebug2);
}

TEST(EnumTextTest, OrdinalValuesByTheirStoredWidth) {
  // Bytes beyond the width are neither read nor written.
  uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0xEE, 0xEE, 0xEE, 0xEE};
  // The lowest byte comes first: the two-byte set reads 01 02 as 0x0201 and the four-byte set
  // reads 01 02 03 04 as 0x04030201. The 0xEE bytes behind them would show up in a read that went
  // too far.
  EXPECT_EQ(GetOrdValueBySize(TypeInfo<TSortDirection>(), bytes), 0x01u);
  EXPECT_EQ(GetOrdValueBySize(TypeInfo<TWideKinds>(), bytes), 0x0201u);
  EXPECT_EQ(GetOrdValueBySize(TypeInfo<TBigKinds>(), bytes), 0x04030201u);
  // Two bytes are stored, so 0xAABBCCDD leaves DD and CC, its upper half is dropped, and the third
  // byte keeps its 0x03.
  SetOrdValueBySize(TypeInfo<TWideKind>(), bytes, 0xAABBCCDDu);
  EXPECT_EQ(bytes[0], 0xDD);
  EXPECT_EQ(bytes[1], 0xCC);
  EXPECT_EQ(bytes[2], 0x03);
  // Four bytes are stored as 44 33 22 11: index 3 takes the highest, and index 4 must still hold
  // its filler.
  SetOrdValueBySize(TypeInfo<TBigKinds>(), bytes, 0x11223344u);
  EXPECT_EQ(bytes[3], 0x11);
  EXPECT_EQ(bytes[4], 0xEE);
}

// Names come out in the order of the enumeration, not in that of the initialiser: the third case
// lists hoVisible first but prints it last. The text is therefore the same for equal sets.
TEST(SetTextTest, SetsAsText) {
  struct Case {
    THeaderOptions set;
    const char16_t* bare;
    const char16_t* bracketed;
  } cases[] = {
      {{}, u"", u"[]"},
      {{hoDrag}, u"hoDrag", u"[hoDrag]"},
      {{hoVisible, hoAutoResize, hoDrag}, u"hoAutoResize,hoDrag,hoVisible", u"[hoAutoResize,hoDrag,hoVisible]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetToText(TypeInfo<THeaderOptions>(), &c.set, false), c.bare);
    EXPECT_EQ(SetToText(TypeInfo<THeaderOptions>(), &c.set, true), c.bracketed);
  }
  // bk19 needs bit 19, in the third byte of the set, which a reader of one or two bytes would
  // lose.
  TBigKinds big{bk0, bk19};
  EXPECT_EQ(SetToText(TypeInfo<TBigKinds>(), &big, true), u"[bk0,bk19]");
  TWideKinds wide{wk3, wk10};
  EXPECT_EQ(SetToText(TypeInfo<TWideKinds>(), &wide, false), u"wk3,wk10");
}

// Brackets, blanks, empty items and letter case do not matter, but one unknown name empties the
// whole result: "[hoDrag,hoNothing]" does not keep hoDrag. Text after the closing bracket does the
// same, unless it is blank.
TEST(SetTextTest, TextToSetReadsEveryFormAndRefusesForeignNames) {
  const THeaderOptions two{hoColumnResize, hoVisible};
  struct Case {
    const char16_t* text;
    THeaderOptions expected;
  } cases[] = {
      {u"[hoColumnResize,hoVisible]", two},
      {u"[hoColumnResize, hoVisible]", two},
      {u"hoColumnResize,hoVisible", two},
      {u"  [ hovisible ,, HOCOLUMNRESIZE ]", two},
      {u"[]", {}},
      {u"", {}},
      {u"[hoNothing]", {}},
      {u"[hoDrag,hoNothing]", {}},
      {u"[hoDrag] ", {hoDrag}},
      {u"[hoDrag]junk", {}},
  };
  for (const Case& c : cases) {
    // hoAutoResize is in none of the expected results, so a bit left over from before the read
    // fails the comparison.
    THeaderOptions set{hoAutoResize, hoDrag};  // cleared by every read
    TextToSet(TypeInfo<THeaderOptions>(), &set, c.text);
    EXPECT_EQ(set, c.expected) << UTF8Encode(c.text);
  }
  TBigKinds big{bk5};
  TextToSet(TypeInfo<TBigKinds>(), &big, u"[bk19,bk1]");
  EXPECT_EQ(big, (TBigKinds{bk1, bk19}));
}

}  // namespace
}  // namespace foundation
