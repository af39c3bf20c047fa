/*
 * Exercises the XML store from single values up to whole files. Values are written through section
 * paths, and the tests then look at the document's text, read the values back, or load them into a
 * second store. Three rules recur: reading creates nothing, a refused value or a failed load keeps
 * what was there, and whatever the store accepts must load again. Tests that expect a failure take
 * the text beforehand and compare it afterwards, so partial changes show up too. Damaged or
 * hand-made input comes in through FromString or files in the test's own folder.
 */
#include "foundation/config/ConfigurationXML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "ConfigTestTypes.h"
#include "GrowthRatio.h"
#include "TempFolder.h"
#include "foundation/config/CipherProcs.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"
#include "platform/xml/XmlDom.h"

namespace foundation {
namespace {

using namespace config_test;
// Each test gets a new fixture, hence an empty store and a folder of its own. Config is an owning
// pointer, so a test can also swap in a new store halfway.
class XmlConfigurationTest : public ::testing::Test {
 protected:
  TOwned<TBaseTarvixXMLConfiguration> Config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  TTempFolder Dir;

  String Text() { return Config->ToString(); }
  String File(const std::string& name) { return Dir.Name(name); }
};

// The text of a store without sections: the root closes itself, and lines end in CR LF.
const char16_t* const EmptyStore = u"<?xml version=\"1.0\"?>\r\n<Tarvix/>\r\n";

// One value of each basic kind is saved to pin down the exact bytes, then loaded into a second
// store. Elements stand in the order they were first written, two blanks per level, and the
// attribute name tells the kind of value.
TEST_F(XmlConfigurationTest, SavedFileHasTheExactLayout) {
  Config->WriteString(u"Paths", u"Source", u"C:\\Code & <Co> \"main\"");
  Config->WriteInteger(u"Paths", u"Depth", -12);
  Config->WriteBoolean(u"Tree\\Header", u"Visible", true);
  TSortDirection dir = sdDescending;
  Config->WriteEnumeratedType(u"Tree\\Header", u"Sort", TypeInfo<TSortDirection>(), &dir);
  THeaderOptions options{hoDrag, hoAutoResize};
  Config->WriteSet(u"Tree\\Header", u"Options", TypeInfo<THeaderOptions>(), &options);
  TOwned<TMemoryStream> bytes = MakeOwned<TMemoryStream>();
  // The length is passed explicitly because the first byte is zero and would end a C string.
  bytes->WriteBuffer("\x00\x7F\xAB", 3);
  Config->WriteStream(u"Tree", u"Layout", bytes.get());
  // The position was 3 before WriteStream as well, and yet the file below holds 007FAB: the stream
  // is written from its start, and the position ends up at its end.
  EXPECT_EQ(bytes->Position(), 3);

  // Neither "sub" nor "dir" exists yet; saving has to make both.
  String name = File("sub/dir/settings.xml");
  Config->SaveToFile(name);
  EXPECT_EQ(Dir.Read("sub/dir/settings.xml"),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n"
            "<Tarvix>\r\n"
            "  <Paths Type=\"section\">\r\n"
            "    <Source String=\"C:\\Code &amp; &lt;Co&gt; &quot;main&quot;\"/>\r\n"
            "    <Depth Int=\"-12\"/>\r\n"
            "  </Paths>\r\n"
            "  <Tree Type=\"section\">\r\n"
            "    <Header Type=\"section\">\r\n"
            "      <Visible Bool=\"true\"/>\r\n"
            "      <Sort TSortDirection=\"sdDescending\"/>\r\n"
            "      <Options THeaderOptions=\"[hoAutoResize,hoDrag]\"/>\r\n"
            "    </Header>\r\n"
            "    <Layout Stream=\"007FAB\"/>\r\n"
            "  </Tree>\r\n"
            "</Tarvix>\r\n");
  // ToString is the same text without the mark.
  EXPECT_EQ(UTF8Encode(Text()), Dir.Read("sub/dir/settings.xml").substr(3));

  // Everything comes back from the file.
  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  other->LoadFromFile(name);
  EXPECT_EQ(other->ReadString(u"Paths", u"Source", u""), u"C:\\Code & <Co> \"main\"");
  EXPECT_EQ(other->ReadInteger(u"Paths", u"Depth", 0), -12);
  EXPECT_TRUE(other->ReadBoolean(u"Tree\\Header", u"Visible", false));
  EXPECT_EQ(other->ReadEnumeratedType(u"Tree\\Header", u"Sort", TypeInfo<TSortDirection>()), sdDescending);
  THeaderOptions read;
  other->ReadSet(u"Tree\\Header", u"Options", TypeInfo<THeaderOptions>(), &read);
  EXPECT_EQ(read, options);
  TOwned<TMemoryStream> back = MakeOwned<TMemoryStream>();
  EXPECT_TRUE(other->ReadStream(u"Tree", u"Layout", back.get()));
  // A fatal check, because the comparison that follows reads three bytes from the block.
  ASSERT_EQ(back->Size(), 3);
  EXPECT_EQ(0, std::memcmp(back->Memory(), "\x00\x7F\xAB", 3));
  // Loading and writing out again gives the same text, so repeated saves do not drift.
  EXPECT_EQ(other->ToString(), Text());
}

// A single write makes both levels, A and B, marks them as sections and puts the value in an
// element of its own.
TEST_F(XmlConfigurationTest, AWriteMakesItsSectionsAndOneAttribute) {
  EXPECT_EQ(Text(), EmptyStore);
  Config->WriteString(u"A\\B", u"V", u"text");
  EXPECT_EQ(Text(),
            u"<?xml version=\"1.0\"?>\r\n<Tarvix>\r\n  <A Type=\"section\">\r\n    <B Type=\"section\">\r\n"
            u"      <V String=\"text\"/>\r\n    </B>\r\n  </A>\r\n</Tarvix>\r\n");
  // V exists but has a String attribute and no Int, so a read of another kind gives the caller's
  // default and raises nothing.
  EXPECT_EQ(Config->ReadInteger(u"A\\B", u"V", 42), 42);
  EXPECT_FALSE(Config->ReadBoolean(u"A\\B", u"V", false));
  EXPECT_EQ(Config->ReadString(u"A\\B\\", u"V", u""), u"text");
  EXPECT_EQ(Config->ReadString(u"a\\b", u"V", u"case"), u"case");  // names match exactly
}

// The kind lies in the attribute's name, so a write must remove the attributes of other kinds. If
// Int="7" stayed beside String="seven", the integer read would still find 7 where -1 is expected.
TEST_F(XmlConfigurationTest, AValueThatChangesKindKeepsOnlyItsNewAttribute) {
  Config->WriteInteger(u"S", u"V", 7);
  Config->WriteString(u"S", u"V", u"seven");
  EXPECT_NE(Text().find(u"<V String=\"seven\"/>"), String::npos) << UTF8Encode(Text());
  EXPECT_EQ(Text().find(u"Int="), String::npos);
  EXPECT_EQ(Config->ReadInteger(u"S", u"V", -1), -1);
  Config->WriteBoolean(u"S", u"V", false);
  EXPECT_NE(Text().find(u"<V Bool=\"false\"/>"), String::npos);
  EXPECT_EQ(Config->ReadString(u"S", u"V", u"none"), u"none");
  // A set read from a value of another kind comes out empty.
  THeaderOptions set{hoDrag};
  Config->ReadSet(u"S", u"V", TypeInfo<THeaderOptions>(), &set);
  EXPECT_TRUE(set.Empty());
}

// The five paths cover the root, a section that exists, a missing one, a missing one below a
// missing one, and a missing one below an existing one. A read that made its sections on the way
// would change the text in at least one of them.
TEST_F(XmlConfigurationTest, ReadsNeverCreateAnything) {
  Config->WriteString(u"Kept", u"V", u"x");
  String before = Text();
  TOwned<TStringList> list = MakeOwned<TStringList>();
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  THeaderOptions set{hoDrag};
  for (const char16_t* path : {u"", u"Kept", u"Missing", u"Missing\\Deeper", u"Kept\\Inner"}) {
    EXPECT_EQ(Config->ReadString(path, u"Nope", u"d"), u"d");
    EXPECT_EQ(Config->ReadInteger(path, u"Nope", 5), 5);
    EXPECT_TRUE(Config->ReadBoolean(path, u"Nope", true));
    EXPECT_EQ(Config->ReadEncodedString(path, u"Nope", u"", u"key"), u"");
    // This read takes no default: a missing value gives ordinal 0, here sdAscending.
    EXPECT_EQ(Config->ReadEnumeratedType(path, u"Nope", TypeInfo<TSortDirection>()), 0);
    Config->ReadSet(path, u"Nope", TypeInfo<THeaderOptions>(), &set);
    EXPECT_EQ(set, THeaderOptions{hoDrag});
    EXPECT_FALSE(Config->ReadStream(path, u"Nope", stream.get()));
    Config->ReadStringList(path, u"Nope", list.get());
    EXPECT_EQ(list->Count(), 0);
    Config->GetValueNames(path, list.get());
    Config->GetSectionNames(path, list.get(), true);
    // The answers of these calls do not matter here; they run so that the final comparison can
    // show that they added nothing.
    Config->ValueNameExists(path, u"Nope");
    Config->DeleteValue(path, u"Nope");
  }
  EXPECT_FALSE(Config->SectionPathExists(u"Missing"));
  EXPECT_FALSE(Config->DeleteSection(u"Missing\\Deeper"));
  EXPECT_EQ(Text(), before);
  EXPECT_EQ(stream->Size(), 0);
}

// Children fall into two groups: values and sections. A string list is stored as a section, so
// "List" is reported beside "Sub" and not among the values.
TEST_F(XmlConfigurationTest, ValueNamesAndSectionNames) {
  Config->WriteString(u"S", u"One", u"1");
  Config->WriteInteger(u"S", u"Two", 2);
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->Add(u"line");
  Config->WriteStringList(u"S", u"List", lines.get());
  Config->WriteBoolean(u"S", u"Three", true);
  Config->WriteString(u"S\\Sub", u"V", u"");

  TOwned<TStringList> names = MakeOwned<TStringList>();
  // Present so that the exact comparison shows the target list is cleared before it is filled.
  names->Add(u"stale");
  Config->GetValueNames(u"S", names.get());
  EXPECT_EQ(names->Text(), u"One\r\nTwo\r\nThree\r\n");
  Config->GetSectionNames(u"S", names.get(), false);
  EXPECT_EQ(names->Text(), u"List\r\nSub\r\n");
  // With true, names come with their full path and can be passed straight back as section paths;
  // below the root there is nothing to put in front.
  Config->GetSectionNames(u"S", names.get(), true);
  EXPECT_EQ(names->Text(), u"S\\List\r\nS\\Sub\r\n");
  Config->GetSectionNames(u"", names.get(), true);
  EXPECT_EQ(names->Text(), u"S\r\n");
  // Unlike GetValueNames, this check finds sections too. V lies one level deeper, in Sub, and is
  // therefore not found in S.
  EXPECT_TRUE(Config->ValueNameExists(u"S", u"List"));
  EXPECT_TRUE(Config->ValueNameExists(u"S", u"Sub"));
  EXPECT_FALSE(Config->ValueNameExists(u"S", u"V"));
}

// Many names in one section, and a long list, are written in time linear
// in their number: no name is looked for among all the others.
TEST_F(XmlConfigurationTest, ManyNamesInASectionAndLongListsAreWrittenInLinearTime) {
  // Puts a new store in place between runs, so that one run does not pay for names left by
  // another.
  auto fresh = [&](int) { Config = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr); };
  // The first loop adds new names and the second finds existing ones, so both ways through a write
  // are measured.
  auto integers = [&](int names) {
    for (Integer i = 0; i < names; ++i) Config->WriteInteger(u"Many", u"Name" + IntToStr(i), i);
    for (Integer i = 0; i < names; ++i) Config->WriteInteger(u"Many", u"Name" + IntToStr(i), i + 1);
  };
  // Eight times the names should take about eight times as long; a search through all names on
  // each write would make it about 64 times. The limit of 10 leaves room for noise in the timing.
  EXPECT_LE(GrowthFromNTo8N(2000, integers, fresh), 10.0);
  // The larger run uses 8 * 2000 names, so the last is Name15999, and the second loop left it at
  // 15999 + 1.
  EXPECT_EQ(Config->ReadInteger(u"Many", u"Name15999", 0), 16000);
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  auto list = [&](int count) {
    // The list is shared by the runs and must be emptied, or the counts would add up.
    lines->Clear();
    for (Integer i = 0; i < count; ++i) lines->Add(u"line " + IntToStr(i));
    Config->WriteStringList(u"Lists", u"Long", lines.get());
  };
  EXPECT_LE(GrowthFromNTo8N(5000, list, fresh), 10.0);
  TOwned<TStringList> read = MakeOwned<TStringList>();
  Config->ReadStringList(u"Lists", u"Long", read.get());
  // 8 * 5000 lines, the last of them with index 39999.
  ASSERT_EQ(read->Count(), 40000);
  EXPECT_EQ(read->Strings(39999), u"line 39999");
}

// The parser keeps every distinct name in a dictionary of bounded size, a
// guard against files made to exhaust memory: a file of more names is
// refused saying so, and what was held stays.
TEST_F(XmlConfigurationTest, AFileOfMoreDistinctNamesThanCanBeReadIsRefusedSayingSo) {
  Config->WriteInteger(u"Kept", u"Value", 7);
  // Numbering starts at 1000000 so that the names all have the same length: 11 characters, seven
  // digits and an "x" make 19.
  std::string text = "<Tarvix>";
  for (int i = 0; i < 1200000; ++i) text += "<value_name_" + std::to_string(1000000 + i) + "x/>";
  text += "</Tarvix>";
  Dir.Write("many.xml", text);
  try {
    Config->LoadFromFile(File("many.xml"));
    FAIL() << "a file of 1,200,000 distinct names of 19 characters loaded";
  } catch (const EXmlParseError& e) {
    const String reason = e.Reason();
    // rfind with position 0 matches at the very start or not at all, so this tests the beginning
    // of the message and leaves the number in it open.
    EXPECT_EQ(reason.rfind(u"The configuration file has more distinct names than can be read (more than ", 0), 0u)
        << UTF8Encode(reason);
  }
  // The value was written before the load, so finding it shows that the old document was not given
  // up for the refused one.
  EXPECT_EQ(Config->ReadInteger(u"Kept", u"Value", 0), 7);
}

TEST_F(XmlConfigurationTest, AShrunkListKeepsStaleLinesButReadsOnlyCount) {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  // The object slot carries a plain integer in the shape of a pointer; nothing may follow it. It
  // is stored as the attribute Value, and a line with a null slot gets no such attribute.
  lines->AddObject(u"first", reinterpret_cast<TObject*>(static_cast<intptr_t>(-5)));
  lines->Add(u"second");
  lines->AddObject(u"third", reinterpret_cast<TObject*>(static_cast<intptr_t>(77)));
  Config->WriteStringList(u"Config", u"RootFiles", lines.get());
  TOwned<TStringList> read = MakeOwned<TStringList>();
  Config->ReadStringList(u"Config", u"RootFiles", read.get());
  ASSERT_EQ(read->Count(), 3);
  EXPECT_EQ(read->Strings(2), u"third");
  EXPECT_EQ(reinterpret_cast<intptr_t>(read->Objects(0)), -5);
  EXPECT_EQ(read->Objects(1), nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(read->Objects(2)), 77);

  TOwned<TStringList> one = MakeOwned<TStringList>();
  one->Add(u"only");
  // Writing one line over three sets Count to 1 and rewrites s-0, which also loses its old Value
  // of -5. The elements s-1 and s-2 stay in the document, so a reader has to go by Count and not
  // by the elements present.
  Config->WriteStringList(u"Config", u"RootFiles", one.get());
  EXPECT_EQ(Text(),
            u"<?xml version=\"1.0\"?>\r\n<Tarvix>\r\n  <Config Type=\"section\">\r\n"
            u"    <RootFiles Type=\"section\">\r\n      <Strings Type=\"section\" Count=\"1\">\r\n"
            u"        <s-0 String=\"only\"/>\r\n        <s-1 String=\"second\"/>\r\n"
            u"        <s-2 String=\"third\" Value=\"77\"/>\r\n      </Strings>\r\n    </RootFiles>\r\n"
            u"  </Config>\r\n</Tarvix>\r\n");
  Config->ReadStringList(u"Config", u"RootFiles", read.get());
  ASSERT_EQ(read->Count(), 1);
  EXPECT_EQ(read->Strings(0), u"only");
  EXPECT_EQ(read->Objects(0), nullptr);

  // A line element that went missing is skipped.
  Config->FromString(
      u"<Tarvix><L><Strings Count=\"3\"><s-0 String=\"a\"/><s-2 String=\"c\"/></Strings></L></Tarvix>");
  // Count says 3, but s-1 is absent: the result has two lines, and "c" moves up to index 1. The
  // elements here have no Type attribute, and reading does not need one.
  Config->ReadStringList(u"", u"L", read.get());
  EXPECT_EQ(read->Text(), u"a\r\nc\r\n");

  // Only the exact line names count, in their order, the first of each;
  // a huge count from a damaged file reads the lines that are there.
  Config->FromString(
      u"<Tarvix><L><Strings Count=\"2147483647\"><s-1 String=\"b\"/><s-01 String=\"x\"/><s-0 String=\"a\"/>"
      u"<s-1 String=\"dup\"/><s-2x String=\"y\"/><s-9 String=\"j\" Value=\"-1\"/></Strings></L>"
      u"<M><Strings Count=\"-4\"><s-0 String=\"a\"/></Strings></M>"
      u"<N><Strings Count=\"1\"><s-1 String=\"past\"/><s-0/></Strings></N></Tarvix>");
  // Sorted by number, s-0, s-1 and s-9 give a, b, j. The names s-01 and s-2x are not exact, and
  // the second s-1 comes too late. The huge Count must not become a loop over two billion names.
  Config->ReadStringList(u"", u"L", read.get());
  EXPECT_EQ(read->Text(), u"a\r\nb\r\nj\r\n");
  // s-9 is the third line found, so its Value belongs to index 2 in the result, not to index 9.
  EXPECT_EQ(reinterpret_cast<intptr_t>(read->Objects(2)), -1);
  // A negative Count reads as an empty list.
  Config->ReadStringList(u"", u"M", read.get());
  EXPECT_EQ(read->Count(), 0);
  // Count 1 admits s-0 alone, which rules out s-1, and s-0 has no String attribute, so no line is
  // left.
  Config->ReadStringList(u"", u"N", read.get());
  EXPECT_EQ(read->Count(), 0);
}

// Three cases to keep apart: a missing element leaves the caller's set as it was, so a default can
// be put there beforehand; an element without the type's attribute empties it; so does an
// attribute with an unknown name in it.
TEST_F(XmlConfigurationTest, ReadSetLeavesTheSetWhenTheValueIsMissing) {
  THeaderOptions set{hoVisible};
  Config->ReadSet(u"S", u"Options", TypeInfo<THeaderOptions>(), &set);
  EXPECT_EQ(set, THeaderOptions{hoVisible});
  Config->FromString(u"<Tarvix><S Type=\"section\"><Options Other=\"1\"/><Bad THeaderOptions=\"[hoDrag,x]\"/>"
                     u"<Spaced THeaderOptions=\"[hoDrag, hoVisible]\"/></S></Tarvix>");
  Config->ReadSet(u"S", u"Options", TypeInfo<THeaderOptions>(), &set);
  EXPECT_TRUE(set.Empty());
  // Filled again, since the set is already empty and the next check would otherwise prove nothing.
  set = {hoVisible};
  Config->ReadSet(u"S", u"Bad", TypeInfo<THeaderOptions>(), &set);
  EXPECT_TRUE(set.Empty());
  Config->ReadSet(u"S", u"Spaced", TypeInfo<THeaderOptions>(), &set);
  EXPECT_EQ(set, (THeaderOptions{hoDrag, hoVisible}));
}

// The values use the upper bytes on purpose: bk17 and bk19 lie in the third byte of a four-byte
// set, and wk11 in the second of two.
TEST_F(XmlConfigurationTest, EnumerationsAndSetsRoundTripInEveryWidth) {
  TWideKind wide = wk10;
  Config->WriteEnumeratedType(u"E", u"Wide", TypeInfo<TWideKind>(), &wide);
  TBigKinds big{bk0, bk17, bk19};
  Config->WriteSet(u"E", u"Big", TypeInfo<TBigKinds>(), &big);
  TWideKinds wides{wk1, wk11};
  Config->WriteSet(u"E", u"Wides", TypeInfo<TWideKinds>(), &wides);
  THeaderOptions none;
  Config->WriteSet(u"E", u"None", TypeInfo<THeaderOptions>(), &none);
  // An empty set is written as "[]" and not left out, because a missing value would leave the
  // reader's set untouched; noneBack starts with hoDrag to show the difference.
  EXPECT_NE(Text().find(u"<None THeaderOptions=\"[]\"/>"), String::npos);

  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  other->FromString(Text());
  EXPECT_EQ(other->ReadEnumeratedType(u"E", u"Wide", TypeInfo<TWideKind>()), wk10);
  TBigKinds bigBack;
  other->ReadSet(u"E", u"Big", TypeInfo<TBigKinds>(), &bigBack);
  EXPECT_EQ(bigBack, big);
  TWideKinds widesBack;
  other->ReadSet(u"E", u"Wides", TypeInfo<TWideKinds>(), &widesBack);
  EXPECT_EQ(widesBack, wides);
  THeaderOptions noneBack{hoDrag};
  other->ReadSet(u"E", u"None", TypeInfo<THeaderOptions>(), &noneBack);
  EXPECT_TRUE(noneBack.Empty());
  // An unknown or absent name reads as ordinal 0; any case matches.
  other->FromString(u"<Tarvix><E><A TWideKind=\"wk99\"/><B TWideKind=\"WK3\"/></E></Tarvix>");
  EXPECT_EQ(other->ReadEnumeratedType(u"E", u"A", TypeInfo<TWideKind>()), 0);
  EXPECT_EQ(other->ReadEnumeratedType(u"E", u"B", TypeInfo<TWideKind>()), 3);
}

TEST_F(XmlConfigurationTest, EncodedStringsRoundTrip) {
  Config->WriteEncodedString(u"S", u"Key", u"p", u"");
  Config->WriteEncodedString(u"S", u"Own", u"password", u"my key");
  Config->WriteEncodedString(u"S", u"Empty", u"", u"");
  // Encoded values have the attribute EncString, so a plain string read does not show the stored
  // ciphertext and gives its default.
  String stored = Config->ReadString(u"S", u"Key", u"");  // not a String value
  EXPECT_EQ(stored, u"");
  EXPECT_NE(Text().find(u"<Key EncString=\"" + EncryptStringWithPassPhrase(u"p", BuiltInPassPhrase) + u"\"/>"),
            String::npos)
      << UTF8Encode(Text());
  EXPECT_NE(Text().find(u"<Empty EncString=\"\"/>"), String::npos);
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"Key", u"", u""), u"p");
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"Own", u"", u"my key"), u"password");
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"Empty", u"x", u""), u"");
  // The default passes through the same decoding.
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"Missing", EncryptStringWithPassPhrase(u"dflt", u"k"), u"k"), u"dflt");
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"Missing", u"", u"k"), u"");
  // A damaged value raises to the reader and changes nothing.
  Config->FromString(u"<Tarvix><S><Bad EncString=\"@@@@\"/><Short EncString=\"AAAA\"/></S></Tarvix>");
  String before = Text();
  // "@@@@" already fails as Base64, with a general exception, while "AAAA" decodes to three bytes,
  // less than one cipher block of eight, and fails in the cipher. A caller that catches
  // ECipherException alone would miss the first case.
  EXPECT_THROW(Config->ReadEncodedString(u"S", u"Bad", u"", u""), Exception);
  EXPECT_THROW(Config->ReadEncodedString(u"S", u"Short", u"", u""), ECipherException);
  EXPECT_EQ(Text(), before);
}

TEST_F(XmlConfigurationTest, ThePassPhraseSettingReplacesTheBuiltInOne) {
  // The text is copied because setenv may make the pointer from getenv invalid.
  const char* old = std::getenv(PassPhraseVariable);
  std::string saved = old ? old : "";
  ::setenv(PassPhraseVariable, "site phrase", 1);
  Config->WriteEncodedString(u"S", u"V", u"secret", u"");
  // Reading with the phrase spelled out shows which phrase the write had used.
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"V", u"", u"site phrase"), u"secret");
  EXPECT_EQ(Config->ReadEncodedString(u"S", u"V", u"", u""), u"secret");
  ::unsetenv(PassPhraseVariable);
  // Decoding with another phrase has two legitimate outcomes: the count in the last block is
  // impossible and raises, or it happens to fit and other text comes out. Either way the secret
  // must not appear.
  try {
    EXPECT_NE(Config->ReadEncodedString(u"S", u"V", u"", u""), u"secret");
  } catch (const ECipherException&) {
  }
  // If the variable was not set before, the unsetenv above has already restored that state.
  if (old) ::setenv(PassPhraseVariable, saved.c_str(), 1);
}

// A list or section is deleted and then written again under the same path. A store that still held
// on to the deleted element would write into it, and the value would be missing from the document.
TEST_F(XmlConfigurationTest, DeletingForgetsTheCachedSection) {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->Add(u"a");
  Config->WriteStringList(u"S", u"List", lines.get());
  // DeleteValue also removes a list, which is stored as a section, and tells by its result whether
  // there was something to remove.
  EXPECT_TRUE(Config->DeleteValue(u"S", u"List"));
  EXPECT_FALSE(Config->DeleteValue(u"S", u"List"));
  Config->WriteStringList(u"S", u"List", lines.get());
  TOwned<TStringList> read = MakeOwned<TStringList>();
  Config->ReadStringList(u"S", u"List", read.get());
  EXPECT_EQ(read->Text(), u"a\r\n");
  EXPECT_NE(Text().find(u"<s-0 String=\"a\"/>"), String::npos);

  Config->WriteString(u"S\\T", u"V", u"x");
  EXPECT_TRUE(Config->SectionPathExists(u"S\\T"));
  // Deleting S takes T with it, so neither path exists afterwards, and the next write has to make
  // both levels again.
  EXPECT_TRUE(Config->DeleteSection(u"S"));
  EXPECT_FALSE(Config->SectionPathExists(u"S\\T"));
  EXPECT_FALSE(Config->SectionPathExists(u"S"));
  EXPECT_FALSE(Config->DeleteSection(u"S"));
  Config->WriteString(u"S\\T", u"V", u"y");
  EXPECT_EQ(Config->ReadString(u"S\\T", u"V", u""), u"y");
  // The root stays a root: deleting it empties it.
  EXPECT_TRUE(Config->DeleteSection(u""));
  // After deleting the root's contents the text equals that of a new store, root element included.
  EXPECT_EQ(Text(), EmptyStore);
}

// The same path text names other sections under another delimiter: "A.B"
// is one section under a backslash and two under ".".
TEST_F(XmlConfigurationTest, AnotherDelimiterForgetsTheCachedSection) {
  // First a single section named "A.B" is made, then, under ".", a section B inside A. Both writes
  // use the same path text and the same value name, so reusing the first section would overwrite
  // "flat" with "nested".
  Config->WriteString(u"A.B", u"V", u"flat");
  Config->SetSectionDelimiter(u'.');
  Config->WriteString(u"A.B", u"V", u"nested");
  EXPECT_EQ(Config->ReadString(u"A.B", u"V", u""), u"nested");
  Config->SetSectionDelimiter(u'\\');
  EXPECT_EQ(Config->ReadString(u"A.B", u"V", u""), u"flat");
  // What was written as "A.B" under "." is found as "A\B" here: the document stores levels and not
  // the delimiter that made them.
  EXPECT_EQ(Config->ReadString(u"A\\B", u"V", u""), u"nested");
  // Under the backslash "A/B" is one name, and there is no such section; with "/" in force the
  // same text leads to B inside A.
  EXPECT_FALSE(Config->SectionPathExists(u"A/B"));
  Config->SetSectionDelimiter(u'/');
  EXPECT_TRUE(Config->SectionPathExists(u"A/B"));
}

// Line breaks, tabs and blanks at either end are kept by the attribute
// escapes, in plain values and in list lines alike.
TEST_F(XmlConfigurationTest, TextSurvivesASaveAndALoadAsItWas) {
  // Each text has something a parser may change. In an attribute, unescaped tabs and line breaks
  // would be read back as blanks, so they must be written as character references. The list also
  // holds outer blanks, markup characters, a character beyond 16 bits, and an empty text.
  const String texts[] = {u"tab\there",         u"line\r\nbreak",        u"lf\nonly\n",
                          u"  blanks around  ", u"&amp; <a> \"q\" 'a'", u"\u00e4 \U0001F600 \uFFFD",
                          u""};
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  for (size_t i = 0; i < std::size(texts); ++i) {
    Config->WriteString(u"S", u"V" + IntToStr(static_cast<Integer>(i)), texts[i]);
    lines->Add(texts[i]);
  }
  Config->WriteStringList(u"S", u"L", lines.get());
  String name = File("texts.xml");
  Config->SaveToFile(name);
  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  other->LoadFromFile(name);
  // The default "?" tells a lost value from the empty text, which is one of the cases.
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(other->ReadString(u"S", u"V" + IntToStr(static_cast<Integer>(i)), u"?"), texts[i])
        << UTF8Encode(texts[i]);
  TOwned<TStringList> read = MakeOwned<TStringList>();
  other->ReadStringList(u"S", u"L", read.get());
  // A fatal check, since the loop then uses the same index in both lists.
  ASSERT_EQ(read->Count(), lines->Count());
  for (Integer i = 0; i < read->Count(); ++i) EXPECT_EQ(read->Strings(i), lines->Strings(i));
}

// The document refuses text XML cannot hold (control characters, a lone
// surrogate). Such a write must fail before it touches anything: the value
// it would have replaced stays, and a refused list keeps every old line.
TEST_F(XmlConfigurationTest, ARefusedWriteKeepsWhatWasThere) {
  Config->WriteString(u"S", u"V", u"old");
  TOwned<TStringList> old = MakeOwned<TStringList>();
  old->Add(u"a");
  old->AddObject(u"b", reinterpret_cast<TObject*>(static_cast<intptr_t>(7)));
  old->Add(u"c");
  Config->WriteStringList(u"S", u"L", old.get());
  const String before = Text();
  // The first literal is split so that the "b" does not become part of the hex escape. The last
  // one is given a length because a text taken from a bare pointer would end at the inner NUL.
  const String refused[] = {u"a\x01" u"b", String(1, u'\xD800'), u"vertical\x0Btab", String(u"nul\0inside", 11)};
  for (const String& text : refused) {
    EXPECT_THROW(Config->WriteString(u"S", u"V", text), EXmlError);
    // The section New does not exist; the refused write must not leave it behind, which the
    // comparison of the text would reveal.
    EXPECT_THROW(Config->WriteString(u"S\\New", u"V", text), EXmlError);
    TOwned<TStringList> lines = MakeOwned<TStringList>();
    lines->Add(u"x");
    // The unacceptable line stands second on purpose: a list checked line by line while writing
    // would already have replaced "a" with "x" when the refusal comes.
    lines->Add(text);
    EXPECT_THROW(Config->WriteStringList(u"S", u"L", lines.get()), EXmlError);
    EXPECT_EQ(Text(), before) << UTF8Encode(text);
  }
  EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"old");
  TOwned<TStringList> read = MakeOwned<TStringList>();
  Config->ReadStringList(u"S", u"L", read.get());
  EXPECT_EQ(read->Text(), old->Text());
}

TEST_F(XmlConfigurationTest, EverythingTheStoreAcceptsLoadsAgain) {
  // The deepest section path a value may have: the root element and the
  // value itself take the other two levels of the file.
  auto pathOf = [](int sections) {
    // Builds nested sections that share one name: pathOf(3) gives "s\s\s".
    String path;
    for (int i = 0; i < sections; ++i) path += (i ? u"\\" : u"") + String(u"s");
    return path;
  };
  // XmlMaxDepth - 2 sections, plus the root and the value element, reach the limit exactly; one
  // section more goes beyond it.
  const String deepest = pathOf(XmlMaxDepth - 2);
  Config->WriteString(deepest, u"V", u"deep");
  Config->WriteString(u"Top", u"V", u"kept");
  const String before = Text();
  EXPECT_THROW(Config->WriteString(pathOf(XmlMaxDepth - 1), u"V", u"x"), EXmlError);
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->Add(u"line");
  // A list needs more levels than a value: its own element, Strings inside it, and the lines
  // inside that. At this path a plain value still fits, but a list does not.
  EXPECT_THROW(Config->WriteStringList(pathOf(XmlMaxDepth - 2), u"L", lines.get()), EXmlError);
  EXPECT_EQ(Text(), before);  // refused whole, no section made on the way
  Config->SaveToFile(File("deep.xml"));
  TOwned<TBaseTarvixXMLConfiguration> again = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  again->LoadFromFile(File("deep.xml"));
  EXPECT_EQ(again->ReadString(deepest, u"V", u""), u"deep");
  EXPECT_EQ(again->ReadString(u"Top", u"V", u""), u"kept");

  // A file whose entities would nest the tree too deeply is refused on
  // loading, not loaded and then saved in a form that cannot be read.
  std::string dtd = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Tarvix [\r\n";
  // Entity e0 opens 200 elements and refers to e1 in the middle, which opens 200 more. No single
  // body nests deeper than 200, but the expanded reference reaches 400 below the root, so the
  // depth has to be judged after expansion.
  for (int e = 1; e >= 0; --e) {
    std::string body;
    for (int i = 0; i < 200; ++i) body += "<s Type=\"section\">";
    if (e == 0) body += "&e1;";
    for (int i = 0; i < 200; ++i) body += "</s>";
    dtd += "<!ENTITY e" + std::to_string(e) + " '" + body + "'>\r\n";
  }
  Dir.Write("entities.xml", dtd + "]>\r\n<Tarvix>&e0;</Tarvix>\r\n");
  EXPECT_THROW(again->LoadFromFile(File("entities.xml")), EXmlParseError);
  // The store still has the document from deep.xml, so the refused load did not replace it.
  EXPECT_EQ(again->ReadString(u"Top", u"V", u""), u"kept");

  // The longest value the parser reads back, as written with its escapes;
  // one byte more is refused before anything changes.
  const String longest = String(XmlMaxValueBytes - 5, u'x') + u"&";
  Config->WriteString(u"Big", u"V", longest);
  const String withLongest = Text();
  EXPECT_THROW(Config->WriteString(u"Big", u"V", longest + u"x"), EXmlError);
  // This character takes three bytes in UTF-8, so a third of the limit plus one character is too
  // long: the limit counts bytes and not characters.
  EXPECT_THROW(Config->WriteString(u"Other", u"V", String(XmlMaxValueBytes / 3 + 1, u'\u4E2D')), EXmlError);
  EXPECT_EQ(Text(), withLongest);
  Config->SaveToFile(File("big.xml"));
  again->LoadFromFile(File("big.xml"));
  EXPECT_EQ(again->ReadString(u"Big", u"V", u""), longest);
  // The deepest value was saved along with the longest one, so a document that reaches both limits
  // still loads.
  EXPECT_EQ(again->ReadString(deepest, u"V", u""), u"deep");
}

TEST_F(XmlConfigurationTest, ANameWithANamespacePrefixIsRefusedBeforeItSpoilsTheFile) {
  // The file declares no namespaces, so an element named "a:b" could never
  // be written: every later save would fail.
  Config->WriteString(u"Top", u"V", u"kept");
  const String before = Text();
  // The prefix is refused in a value's name as well as, on the next line, in a section's name.
  EXPECT_THROW(Config->WriteString(u"Top", u"a:b", u"x"), EXmlError);
  EXPECT_THROW(Config->WriteInteger(u"p:s", u"V", 1), EXmlError);
  EXPECT_EQ(Text(), before);
  // Levels made before the refused one stay, as for any name the file
  // cannot hold, and the file still saves and loads.
  EXPECT_THROW(Config->WriteString(u"New\\p:s", u"V", u"x"), EXmlError);
  Config->SaveToFile(File("prefix.xml"));
  TOwned<TBaseTarvixXMLConfiguration> again = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  again->LoadFromFile(File("prefix.xml"));
  EXPECT_EQ(again->ReadString(u"Top", u"V", u""), u"kept");
  // Unlike a path that is too deep, which is refused before a section is made, a bad name further
  // down leaves the levels above it: New stays, without a value.
  EXPECT_TRUE(again->SectionPathExists(u"New"));
}

TEST_F(XmlConfigurationTest, BadNumbersRaiseConversionErrors) {
  // Here the attribute has the right name but its text does not fit. That raises instead of giving
  // the default, so a damaged setting is not mistaken for a missing one. "TRUE" is accepted, since
  // letter case does not matter for booleans.
  Config->FromString(u"<Tarvix><S><I Int=\"12x\"/><B Bool=\"maybe\"/><T Bool=\"TRUE\"/>"
                     u"<L><Strings Count=\"two\"/></L><H Stream=\"0G\"/></S></Tarvix>");
  EXPECT_THROW(Config->ReadInteger(u"S", u"I", 0), EConvertError);
  EXPECT_THROW(Config->ReadBoolean(u"S", u"B", false), EConvertError);
  EXPECT_TRUE(Config->ReadBoolean(u"S", u"T", false));
  TOwned<TStringList> read = MakeOwned<TStringList>();
  // Count is converted as a number as well, so "two" raises here, while a negative number merely
  // gives an empty list.
  EXPECT_THROW(Config->ReadStringList(u"S", u"L", read.get()), EConvertError);
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  EXPECT_THROW(Config->ReadStream(u"S", u"H", stream.get()), EConvertError);
}

TEST_F(XmlConfigurationTest, LoadingADamagedOrMissingFileKeepsTheValues) {
  Config->WriteString(u"S", u"V", u"kept");
  String before = Text();
  // A file that does not exist is no error: the load does nothing, so a program can start with the
  // values it already has.
  Config->LoadFromFile(File("does-not-exist.xml"));
  EXPECT_EQ(Text(), before);

  String good = File("good.xml");
  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  other->WriteString(u"S", u"V", u"from file");
  other->SaveToFile(good);
  std::string bytes = Dir.Read("good.xml");
  // Four kinds of damage: a file cut in half, bytes that are not XML, no content, and a second
  // root element.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"truncated.xml", bytes.substr(0, bytes.size() / 2)},
      {"garbage.xml", "\x01\x02not xml at all"},
      {"empty.xml", ""},
      {"two-roots.xml", "<Tarvix/><Tarvix/>"},
  };
  for (const Case& c : cases) {
    String name = Dir.Write(c.name, c.content);
    try {
      Config->LoadFromFile(name);
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const EXmlParseError& e) {
      // The message has to contain the file's name, so that the person can tell which file is
      // damaged.
      EXPECT_NE(e.Message().find(UTF8ToString(c.name)), String::npos) << UTF8Encode(e.Message());
    }
    EXPECT_EQ(Text(), before) << c.name;
    EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"kept");
  }
  for (const char16_t* text : {u"<Tarvix>", u"", u"<a></b>"}) {
    // Text and streams obey the same rule as files: the new document has to parse completely
    // before it takes the old one's place.
    EXPECT_THROW(Config->FromString(text), EXmlParseError);
    EXPECT_EQ(Text(), before);
  }
  TOwned<TMemoryStream> junk = MakeOwned<TMemoryStream>();
  junk->WriteBuffer("<Tarvix><", 9);
  // Writing left the position at the end; back at the start, the load meets the unfinished element
  // and not an empty rest.
  junk->SetPosition(0);
  EXPECT_THROW(Config->LoadFromStream(junk.get()), EXmlParseError);
  EXPECT_EQ(Text(), before);

  // After all those failures a sound file still loads, so the errors left the store in working
  // order.
  Config->LoadFromFile(good);
  EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"from file");
}

TEST_F(XmlConfigurationTest, SavingMakesFoldersAndReplacesTheFileWhole) {
  Config->WriteString(u"S", u"V", u"one");
  String name = File("a/b/c/config.xml");
  Config->SaveToFile(name);
  // The second save meets an existing file and has to replace its content, which the load into
  // another store confirms.
  Config->WriteString(u"S", u"V", u"two");
  Config->SaveToFile(name);
  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  other->LoadFromFile(name);
  EXPECT_EQ(other->ReadString(u"S", u"V", u""), u"two");
  // Nothing is left beside the file.
  int entries = 0;
  // Counting the folder's entries shows that saving leaves no helper file behind: one entry, the
  // settings file itself.
  for (const auto& e : std::filesystem::directory_iterator(Dir.File("a/b/c"))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);

  // A name without a folder.
  try {
    // A bare file name has no folder part, and that is refused instead of being taken as the
    // current folder; the check below makes sure that nothing was written there.
    Config->SaveToFile(u"config.xml");
    ADD_FAILURE() << "saved without a folder";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), u"Unable to create directory");
  }
  EXPECT_FALSE(std::filesystem::exists("config.xml"));
  // A folder that cannot be made fails as the file's own error, which
  // names the file the person asked for.
  Dir.Write("blocker", "a file where a folder should be");
  // "blocker" is an ordinary file, so no folder can be made beneath it. The error has to name the
  // full target path and not the folder where the attempt stopped.
  const String blocked = File("blocker/sub/config.xml");
  try {
    Config->SaveToFile(blocked);
    ADD_FAILURE() << "saved below a file";
  } catch (const EFCreateError& e) {
    EXPECT_NE(e.Message().find(blocked), String::npos) << UTF8Encode(e.Message());
  }
  // The obstacle itself must be left alone, neither removed nor turned into a folder.
  EXPECT_EQ(Dir.Read("blocker"), "a file where a folder should be");
  EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"two");
  // A file that cannot be written keeps the old one and the document.
  if (::geteuid() != 0) {
    ::chmod(UTF8Encode(File("a/b/c")).c_str(), 0555);
    // With the folder set to 0555 no entry can be added or replaced in it. The superuser is not
    // bound by these bits and would succeed, hence the condition around this part. The mode is set
    // back before the fixture has to remove the folder.
    Config->WriteString(u"S", u"V", u"three");
    EXPECT_THROW(Config->SaveToFile(name), EStreamError);
    ::chmod(UTF8Encode(File("a/b/c")).c_str(), 0755);
    // The file on disk still says "two", while the store keeps the unsaved "three", so the save
    // can be tried again later.
    other->LoadFromFile(name);
    EXPECT_EQ(other->ReadString(u"S", u"V", u""), u"two");
    EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"three");
  }
}

TEST_F(XmlConfigurationTest, PathMacrosAreExpandedForSavingAndLoading) {
  // {Tmp} is the temporary folder the test folder lives in.
  std::string leaf = std::filesystem::path(Dir.Path()).filename().string();
  // No separator follows the macro, since its expansion already ends in one; the folder's own last
  // name completes the path to the test folder.
  String name = u"{Tmp}" + UTF8ToString(leaf) + u"/macro/settings.xml";
  Config->WriteInteger(u"S", u"V", 9);
  Config->SaveToFile(name);
  // Looked up through the test folder and not through the macro, so the file is shown to be in the
  // real place and not in a folder literally named "{Tmp}".
  EXPECT_TRUE(Dir.Exists("macro/settings.xml"));
  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  other->LoadFromFile(name);
  EXPECT_EQ(other->ReadInteger(u"S", u"V", 0), 9);
}

TEST_F(XmlConfigurationTest, StreamsCarryTheDocumentsOwnDeclaration) {
  Config->WriteString(u"S", u"V", u"\u00e4 & \U0001F600");
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  // The stream form differs from the saved file: no byte order mark, the encoding named in the
  // declaration, and the elements without line breaks or indentation. Both forms can be loaded.
  Config->SaveToStream(stream.get());
  std::string bytes(static_cast<const char*>(stream->Memory()), static_cast<size_t>(stream->Size()));
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Tarvix><S Type=\"section\"><V String=\"\xC3\xA4 &amp; "
            "\xF0\x9F\x98\x80\"/></S></Tarvix>\r\n");
  TOwned<TBaseTarvixXMLConfiguration> other = MakeOwned<TBaseTarvixXMLConfiguration>(nullptr);
  // Present before the load to show that loading replaces the document and does not merge the two.
  other->WriteString(u"Old", u"V", u"gone");
  // Saving left the position at the end, so the stream has to be rewound before it is read.
  stream->SetPosition(0);
  other->LoadFromStream(stream.get());
  EXPECT_EQ(other->ReadString(u"S", u"V", u""), u"\u00e4 & \U0001F600");
  EXPECT_FALSE(other->SectionPathExists(u"Old"));
}

// Whoever holds a store only as an object (a log line, a debugger's view)
// asks it for its text and gets the document, not the class name.
TEST_F(XmlConfigurationTest, TheObjectsTextIsTheDocument) {
  Config->WriteString(u"S", u"V", u"x");
  // Seen as a TObject, the call gets the document only if ToString is virtual and the store
  // overrides it.
  const TObject& store = *Config;
  EXPECT_EQ(store.ToString(), Text());

  Ref<ITarvixFlatXMLConfiguration> flat = NewObject<TTarvixThreadSafeXMLConfiguration>();
  flat->WriteString(u"V", u"y");
  // The variable is an interface reference; the cast finds the object behind it, so the text can
  // be asked for through the common base class. The flat interface takes a value name without a
  // section path.
  const TObject& facade = *dynamic_cast<TObject*>(flat.Get());
  EXPECT_EQ(facade.ToString(), flat->ToString());
  EXPECT_NE(facade.ToString().find(u"<V String=\"y\"/>"), String::npos) << UTF8Encode(facade.ToString());
}

TEST_F(XmlConfigurationTest, ADocumentHandedInBecomesTheOneInUse) {
  Config->WriteString(u"S", u"V", u"old");
  TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
  doc->LoadFromXML(u"<Tarvix><S><V String=\"new\"/></S></Tarvix>");
  // The address is noted before the move, because the owner is empty afterwards. Finding it again
  // in GetXMLDoc shows that the store took over this very document and did not copy it.
  TXmlDocument* raw = doc.get();
  Config->SetXMLDoc(std::move(doc));
  EXPECT_EQ(Config->GetXMLDoc(), raw);
  EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"new");
  // A document without a root gets one from the first write.
  Config->SetXMLDoc(MakeOwned<TXmlDocument>());
  // Reading from a document without a root gives the default; the write after it makes the root
  // along with the section.
  EXPECT_EQ(Config->ReadString(u"S", u"V", u"none"), u"none");
  Config->WriteString(u"S", u"V", u"again");
  EXPECT_EQ(Config->ReadString(u"S", u"V", u""), u"again");
  // Handing in null does not leave the store without a document: it is back to an empty one that
  // can be written out.
  Config->SetXMLDoc(nullptr);
  EXPECT_EQ(Text(), EmptyStore);
  // The store answers its interface.
  Ref<ITarvixConfiguration> intf;
  // The query goes through the plain object type, as a caller who does not know the store's class
  // would do it, and must fill the interface reference as well as answer true.
  EXPECT_TRUE(Supports(static_cast<TObject*>(Config.get()), intf));
  EXPECT_TRUE(intf);
}

}  // namespace
}  // namespace foundation
