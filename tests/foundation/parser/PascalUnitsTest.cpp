// The unit parser on small fixture files: kinds, names, positions, clauses,
// orders and in-file positions.
#include "foundation/parser/PascalUnits.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

using namespace foundation;

namespace {

// One expected entry of a uses or contains clause. Its order is not stored, because ExpectEntries
// takes it from the place in the vector. Positions are zero-based UTF-16 code units in the decoded
// text, where a line break counts as two.
struct TEntry {
  String Name;
  Integer Position;
  // Position of the unit's name inside the quoted file name, or 0 when there is no in clause or
  // the quoted file has another name. "Foo in 'Bar.pas'" gives 0, while "Unit1 in 'src\Unit1.pas'"
  // gives the place after the backslash.
  Integer InFilePosition;
  TUsedUnitType UsesType;
};

// One fixture file and all that the parser must report for it. Content is written byte for byte,
// so a row chooses its own encoding, byte order mark and line breaks.
struct TParseCase {
  const char* Name;
  std::string FileName;
  std::string Content;  // the file's bytes
  // False in the rows where no unit keyword is found; even then the parser must hand back an info
  // object, with kind ftUnknown.
  bool Result;
  // Follows the leading keyword and not the extension: "library L" in L.dpr is ftLIB, though
  // "program P" in P.dpr is ftDPR.
  TDelphiFileType Kind;
  String UnitName;
  // Stays 0 when the unit's name differs from the file's name without its last extension. "unit
  // Foo;" gives 5 in Foo.pas and 0 in Bar.pas; case does not matter, so FOO.PAS also gives 5.
  Integer NamePosition;
  // A last line without a break counts, but a final break does not open another line: "program
  // P;\r\nuses A, B;" has 2 lines. An empty file has 0.
  Integer LineCount;
  std::vector<TEntry> Entries;
};

// Parses with an extractor of its own, so nothing carries over between calls. The extractor is
// freed on return while the info lives on through its reference; the result must therefore not
// depend on the extractor.
Ref<IUnitInfo> Parse(const String& fileName, bool* result = nullptr) {
  TOwned<TPascalUnitExtractor> extractor = MakeOwned<TPascalUnitExtractor>(nullptr);
  Ref<IUnitInfo> info;
  bool ok = extractor->GetUsedUnits(fileName, info);
  if (result) *result = ok;
  return info;
}

// Compares the whole list, in order. The count is asserted first because the loop indexes the
// expected vector by the list's count. A failed assertion leaves only this helper, so the calling
// test carries on.
void ExpectEntries(IUnitInfo* info, const std::vector<TEntry>& expected, const char* name) {
  TUsedUnitList* list = info->UsedUnits();
  ASSERT_EQ(list->Count(), static_cast<Integer>(expected.size())) << name;
  for (Integer i = 0; i < list->Count(); ++i) {
    Ref<IUsedUnitInfo> e = list->Items(i);
    const TEntry& x = expected[static_cast<size_t>(i)];
    EXPECT_EQ(UTF8Encode(e->DelphiUnitName()), UTF8Encode(x.Name)) << name << " entry " << i;
    EXPECT_EQ(e->Position(), x.Position) << name << " entry " << i;
    EXPECT_EQ(e->InFilePosition(), x.InFilePosition) << name << " entry " << i;
    EXPECT_EQ(e->UsesType(), x.UsesType) << name << " entry " << i;
    // The order runs on through the whole file and does not restart at the implementation clause:
    // with "uses A, B" in the interface and "uses C" below, C has order 2.
    EXPECT_EQ(e->Order(), i) << name << " entry " << i;
  }
}

// A case prints as its name, in failures and in the test list.
void PrintTo(const TParseCase& c, std::ostream* out) { *out << c.Name << " (" << c.FileName << ")"; }

class UnitParserCases : public ::testing::TestWithParam<TParseCase> {};

TEST_P(UnitParserCases, ReadsKindNamePositionsAndClauses) {
  const TParseCase& c = GetParam();
  TTempFolder dir;
  String file = dir.Write(c.FileName, c.Content);
  bool ok = false;
  Ref<IUnitInfo> info = Parse(file, &ok);
  // The checks below go through this pointer, and the rows with a false result need an object too.
  ASSERT_TRUE(info);
  EXPECT_EQ(ok, c.Result) << c.Name;
  EXPECT_EQ(info->Filename(), file);
  EXPECT_EQ(info->DelphiFileType(), c.Kind) << c.Name;
  EXPECT_EQ(UTF8Encode(info->DelphiUnitName()), UTF8Encode(c.UnitName)) << c.Name;
  EXPECT_EQ(info->DelphiUnitNamePosition(), c.NamePosition) << c.Name;
  EXPECT_EQ(info->LineCount(), c.LineCount) << c.Name;
  // Parsing leaves this name empty; it holds a value only after SetPreviousUnitName.
  EXPECT_TRUE(info->PreviousUnitName().empty());
  ExpectEntries(info.Get(), c.Entries, c.Name);
}

// Short names for the clause kinds in the rows below. The uses clause of a program or library is
// expected as utImplementation, since such a file has no interface section.
constexpr TUsedUnitType I = utInterface, M = utImplementation, C = utContains;

// Positions can be checked by adding up lengths. In ProgramWithInFile, "program P;" and its break
// take 12 units and "uses" with its break 6, so after two blanks Forms stands at 20. Unit1 follows
// at 30, and its file name, past " in '", at 40.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, UnitParserCases,
    ::testing::Values(
        TParseCase{"UnitMatchingItsFile", "Foo.pas", "unit Foo;\r\ninterface\r\nimplementation\r\nend.\r\n", true,
                   ftPAS, u"Foo", 5, 4, {}},
        TParseCase{"UnitInAnotherFile", "Bar.pas", "unit Foo;\r\ninterface\r\nimplementation\r\nend.\r\n", true,
                   ftPAS, u"Foo", 0, 4, {}},
        TParseCase{"NameMatchesWithoutCase", "FOO.PAS", "unit foo;\r\ninterface\r\nimplementation\r\nend.\r\n", true,
                   ftPAS, u"foo", 5, 4, {}},
        TParseCase{"DottedNameOnlyLastExtensionGoes", "Foo.Bar.pas", "unit Foo.Bar;\r\ninterface\r\nend.\r\n", true,
                   ftPAS, u"Foo.Bar", 5, 3, {}},
        TParseCase{"CommentBeforeTheKeyword", "Foo.pas", "{ header }\r\n(* more *) UNIT Foo;\r\n", true, ftPAS,
                   u"Foo", 28, 2, {}},
        TParseCase{"ProgramWithInFile",
                   "P.dpr",
                   "program P;\r\nuses\r\n  Forms,\r\n  Unit1 in 'Unit1.pas' {Form1};\r\nbegin\r\nend.\r\n",
                   true,
                   ftDPR,
                   u"P",
                   8,
                   6,
                   {{u"Forms", 20, 0, M}, {u"Unit1", 30, 40, M}}},
        // The in-file position is that of the file's own name, after its folder.
        TParseCase{"InFilePositionSkipsTheFolder",
                   "P.dpr",
                   "program P;\r\nuses Unit1 in 'src\\Unit1.pas', Foo in 'Bar.pas', Foo in 'Foo\\Bar.pas', "
                   "Baz in 'lib/Baz.pas';\r\nbegin end.\r\n",
                   true,
                   ftDPR,
                   u"P",
                   8,
                   3,
                   {{u"Unit1", 17, 31, M}, {u"Foo", 43, 0, M}, {u"Foo", 61, 0, M}, {u"Baz", 83, 95, M}}},
        TParseCase{"InFilePositionThroughAComment", "P.dpr", "program P;\r\nuses U1 in {c}'U1.pas';\r\nbegin end.\r\n",
                   true, ftDPR, u"P", 8, 3, {{u"U1", 17, 27, M}}},
        TParseCase{"BothSectionsCountOrderOn",
                   "U.pas",
                   "unit U;\r\ninterface\r\nuses A, B;\r\nimplementation\r\nuses C;\r\nend.\r\n",
                   true,
                   ftPAS,
                   u"U",
                   5,
                   6,
                   {{u"A", 25, 0, I}, {u"B", 28, 0, I}, {u"C", 53, 0, M}}},
        TParseCase{"ImplementationClauseOnly",
                   "U.pas",
                   "unit U;\r\ninterface\r\nconst X = 1;\r\nimplementation\r\nuses C, D;\r\nend.\r\n",
                   true,
                   ftPAS,
                   u"U",
                   5,
                   6,
                   {{u"C", 55, 0, M}, {u"D", 58, 0, M}}},
        TParseCase{"NoInterfaceNoEntries", "U.pas", "unit U;\r\nuses A;\r\nend.\r\n", true, ftPAS, u"U", 5, 3, {}},
        TParseCase{"PackageReadsOnlyContains",
                   "P.dpk",
                   "package P;\r\nrequires rtl, vcl;\r\ncontains A in 'A.pas', B in 'B.pas';\r\nend.\r\n",
                   true,
                   ftDPK,
                   u"P",
                   8,
                   4,
                   {{u"A", 41, 47, C}, {u"B", 55, 61, C}}},
        TParseCase{"Library", "L.dpr", "library L;\r\nuses A;\r\nbegin end.\r\n", true, ftLIB, u"L", 8, 3,
                   {{u"A", 17, 0, M}}},
        // Every branch of a conditional clause is read, and the blanks
        // before a separator are not part of a one-word name.
        TParseCase{"ConditionalsAndBlanksBeforeSeparators",
                   "U.pas",
                   "unit U;\r\ninterface\r\nuses SysUtils {$IFDEF X}, Foo{$ENDIF} , Sys{c}Utils2\r\n  , Last ;\r\n"
                   "implementation\r\nend.\r\n",
                   true,
                   ftPAS,
                   u"U",
                   5,
                   6,
                   {{u"SysUtils", 25, 0, I}, {u"Foo", 46, 0, I}, {u"SysUtils2", 60, 0, I}, {u"Last", 78, 0, I}}},
        // Tabs after the keywords and inside entries separate words as blanks do.
        TParseCase{"TabsSeparateWords",
                   "U.pas",
                   "unit\tU;\r\ninterface\t\r\nuses\tA,\tB\tin\t'B.pas'\t;\r\nimplementation\t// c\r\n"
                   "uses\tC\t;\r\nend.\r\n",
                   true,
                   ftPAS,
                   u"U",
                   5,
                   6,
                   {{u"A", 26, 0, I}, {u"B", 29, 35, I}, {u"C", 71, 0, M}}},
        TParseCase{"LastEntryBeforeTheEndOfTheFile", "P.dpr", "program P;\r\nuses A, B;", true, ftDPR, u"P", 8, 2,
                   {{u"A", 17, 0, M}, {u"B", 20, 0, M}}},
        TParseCase{"ClauseWithoutSemicolonLosesItsLastEntry", "P.dpr", "program P;\r\nuses A, B", true, ftDPR, u"P", 8,
                   2, {{u"A", 17, 0, M}}},
        TParseCase{"EmptyEntryHasNoPosition", "P.dpr", "program P;\r\nuses A,,B;\r\nbegin end.\r\n", true, ftDPR,
                   u"P", 8, 3, {{u"A", 17, 0, M}, {u"", 0, 0, M}, {u"B", 20, 0, M}}},
        TParseCase{"EmptyFile", "E.pas", "", false, ftUnknown, u"", 0, 0, {}},
        TParseCase{"NotPascal", "E.pas", "hello world\r\nuses A;\r\n", false, ftUnknown, u"", 0, 2, {}},
        TParseCase{"LineFeedsCountAsTwo", "Foo.pas", "unit Foo;\ninterface\nuses A;\n", true, ftPAS, u"Foo", 5, 3,
                   {{u"A", 27, 0, I}}},
        TParseCase{"CarriageReturnsCountAsTwo", "Foo.pas", "unit Foo;\rinterface\ruses A;\r", true, ftPAS, u"Foo", 5,
                   3, {{u"A", 27, 0, I}}},
        TParseCase{"NulEndsTheText", "Foo.pas", std::string("unit Foo;\r\ninterface\r\nuses A;\0B, C;", 33), true,
                   ftPAS, u"Foo", 5, 3, {{u"A", 27, 0, I}}},
        // Positions count UTF-16 code units: a surrogate pair counts two.
        TParseCase{"Utf8WithMark",
                   "Foo.pas",
                   "\xEF\xBB\xBFunit Foo;\r\ninterface\r\nuses \xC3\x84x, \xF0\x9F\x98\x80y, Z;\r\n",
                   true,
                   ftPAS,
                   u"Foo",
                   5,
                   3,
                   {{u"\u00C4x", 27, 0, I}, {u"\U0001F600y", 31, 0, I}, {u"Z", 36, 0, I}}},
        TParseCase{"AnsiWithoutMark", "Foo.pas", "unit Foo;\r\ninterface\r\nuses \xC4x, \x80y;\r\n", true, ftPAS,
                   u"Foo", 5, 3, {{u"\u00C4x", 27, 0, I}, {u"\u20ACy", 31, 0, I}}}),
    [](const ::testing::TestParamInfo<TParseCase>& info) { return std::string(info.param.Name); });

// Encodes the text as a UTF-16 file: the byte order mark, then two bytes for each code unit.
// U+00C4 becomes 00 C4 in big-endian order and C4 00 in little-endian. A surrogate pair needs no
// special case, as its halves are already separate units.
std::string Utf16(const String& s, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (Char c : s) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

// The expected positions equal those of the Utf8WithMark row, because they count decoded code
// units and the mark is not part of the text. Z stands at 36 and not 35, since the character
// before y takes two units.
TEST(UnitParser, ReadsUtf16InBothByteOrders) {
  const String text = u"unit Foo;\r\ninterface\r\nuses \u00C4x, \U0001F600y, Z;\r\n";
  for (bool bigEndian : {false, true}) {
    TTempFolder dir;
    Ref<IUnitInfo> info = Parse(dir.Write("Foo.pas", Utf16(text, bigEndian)));
    EXPECT_EQ(info->DelphiFileType(), ftPAS);
    ExpectEntries(info.Get(), {{u"\u00C4x", 27, 0, I}, {u"\U0001F600y", 31, 0, I}, {u"Z", 36, 0, I}},
                  bigEndian ? "BE" : "LE");
  }
}

// A file that cannot be read raises, whether it is missing or a folder
// (which opens on this system but reads as nothing): it is never reported
// as a file that is no unit. The extractor then reads the next file whole.
TEST(UnitParser, UnreadableFileRaisesAndLeavesTheNewInfo) {
  TTempFolder dir;
  TOwned<TPascalUnitExtractor> extractor = MakeOwned<TPascalUnitExtractor>(nullptr);
  Ref<IUnitInfo> good;
  // A successful parse comes first, so that the extractor has something it could wrongly carry
  // into the failing calls.
  ASSERT_TRUE(extractor->GetUsedUnits(dir.Write("A.pas", "unit A;\r\ninterface\r\nuses X, Y;\r\n"), good));
  std::filesystem::create_directories(dir.File("Folder.pas"));
  for (const String& unreadable : {dir.Dir() + u"/Missing.pas", dir.Name("Folder.pas")}) {
    SCOPED_TRACE(UTF8Encode(unreadable));
    // The variable starts with an object already filled in. This shows that the extractor puts a
    // new info in its place before the read fails, instead of leaving the stale name for a caller
    // who catches the exception.
    Ref<IUnitInfo> info(NewObject<TUnitInfo>());
    info->SetDelphiUnitName(u"Old");
    // Kept for comparing addresses only. Once info is replaced the old object may be gone, so
    // nothing may be read through this pointer.
    IUnitInfo* before = info.Get();
    EXPECT_THROW(extractor->GetUsedUnits(unreadable, info), Exception);
    ASSERT_TRUE(info);
    EXPECT_NE(info.Get(), before);
    // The file name is the one value set before the exception; the checks after it expect the
    // defaults of a new object.
    EXPECT_EQ(info->Filename(), unreadable);
    EXPECT_EQ(info->DelphiUnitName(), u"");
    EXPECT_EQ(info->DelphiFileType(), ftUnknown);
    EXPECT_EQ(info->UsedUnits()->Count(), 0);
  }
  Ref<IUnitInfo> next;
  ASSERT_TRUE(extractor->GetUsedUnits(dir.Write("B.dpr", "program B;\r\nuses Z in 'Z.pas';\r\n"), next));
  ExpectEntries(next.Get(), {{u"Z", 17, 23, utImplementation}}, "after the failures");
  // The list from before the failures must still be complete, so later calls may neither clear nor
  // reuse it.
  ExpectEntries(good.Get(), {{u"X", 25, 0, utInterface}, {u"Y", 28, 0, utInterface}}, "the first file");
}

// Holds both results at once. A list shared between parses would show up as a wrong count in the
// second info or as a changed entry in the first.
TEST(UnitParser, OneExtractorServesManyFiles) {
  TTempFolder dir;
  TOwned<TPascalUnitExtractor> extractor = MakeOwned<TPascalUnitExtractor>(nullptr);
  Ref<IUnitInfo> first, second;
  EXPECT_TRUE(extractor->GetUsedUnits(dir.Write("A.pas", "unit A;\r\ninterface\r\nuses X, Y;\r\n"), first));
  EXPECT_TRUE(extractor->GetUsedUnits(dir.Write("B.dpr", "program B;\r\nuses Z;\r\n"), second));
  EXPECT_EQ(first->UsedUnits()->Count(), 2);
  ASSERT_EQ(second->UsedUnits()->Count(), 1);
  EXPECT_EQ(second->UsedUnits()->Items(0)->DelphiUnitName(), u"Z");
  // The first result is not touched by the second parse.
  EXPECT_EQ(first->UsedUnits()->Items(1)->DelphiUnitName(), u"Y");
}

// Pins the defaults that the parser's results rest on: a file with no unit keyword keeps
// ftUnknown, and a position that was never set stays 0.
TEST(UnitInfo, NewObjectsAreEmptyAndAccessorsStore) {
  Ref<IUnitInfo> info(NewObject<TUnitInfo>());
  EXPECT_EQ(info->DelphiFileType(), ftUnknown);
  EXPECT_EQ(info->LineCount(), 0);
  EXPECT_EQ(info->DelphiUnitNamePosition(), 0);
  EXPECT_EQ(info->UsedUnits()->Count(), 0);
  info->SetPreviousUnitName(u"Before");
  info->SetDelphiUnitNamePosition(7);
  EXPECT_EQ(info->PreviousUnitName(), u"Before");
  EXPECT_EQ(info->DelphiUnitNamePosition(), 7);

  Ref<IUsedUnitInfo> used(NewObject<TUsedUnitInfo>());
  // A new entry counts as an interface entry until told otherwise, so code that builds entries for
  // another clause has to set the kind itself.
  EXPECT_EQ(used->UsesType(), utInterface);
  EXPECT_EQ(used->Position(), 0);
  EXPECT_EQ(used->DelphiUnitName(), u"");
  used->SetUsesType(utContains);
  used->SetInFilePosition(12);
  EXPECT_EQ(used->UsesType(), utContains);
  EXPECT_EQ(used->InFilePosition(), 12);
}

// The ids are compared as text, so an accidental change to either constant fails here. Supports
// asks the object itself: a TUnitInfo answers for IUnitInfo but not for IUsedUnitInfo.
TEST(UnitInfo, AnswersItsInterfacesByGuid) {
  Ref<IUnitInfo> info(NewObject<TUnitInfo>());
  EXPECT_EQ(GUIDToString(IUnitInfo::IID), u"{F8DDA5FC-AF2B-4B35-A662-F15120502477}");
  EXPECT_EQ(GUIDToString(IUsedUnitInfo::IID), u"{C44B91EB-DA95-49DC-91F0-E0E3B2828610}");
  EXPECT_TRUE(Supports<IUnitInfo>(info));
  EXPECT_FALSE(Supports<IUsedUnitInfo>(info));
}

// The name tables are indexed by the enum values. Inserting or reordering a value without the same
// change in its table would pair kinds with wrong names, which these checks catch.
TEST(UnitInfo, DisplayNames) {
  EXPECT_EQ(String(DelphiFileTypeNames[ftUnknown]), u"Unknown");
  EXPECT_EQ(String(DelphiFileTypeNames[ftPAS]), u"Pascal");
  EXPECT_EQ(String(DelphiFileTypeNames[ftDPR]), u"Program");
  EXPECT_EQ(String(DelphiFileTypeNames[ftDPK]), u"Package");
  EXPECT_EQ(String(DelphiFileTypeNames[ftLIB]), u"Library");
  EXPECT_EQ(String(UsedUnitTypeNames[utInterface]), u"Interface");
  EXPECT_EQ(String(UsedUnitTypeNames[utImplementation]), u"Implementation");
  EXPECT_EQ(String(UsedUnitTypeNames[utContains]), u"Contains");
}

}  // namespace

#include "platform/rtl/StringLists.h"

namespace {

// The source panes and the rewriting read files with the string list; the
// positions must mean the same in its text.
TEST(UnitParser, PositionsAgreeWithTheStringListsText) {
  // Mixed breaks make raw offsets differ from reported positions. In the first input A is at raw
  // offset 28, but the lone CR after interface and the lone LF after uses count as two each,
  // giving 30. The explicit length keeps the bytes behind the NUL, and \x41 is an A written so
  // that it is not read as part of the escape before it.
  const std::string inputs[] = {
      "unit U;\r\ninterface\ruses\n\r\n  A,\n\n B\r\r, C;\n",
      "unit U;\ninterface\nuses A, B;",                        // no final line break
      std::string("unit U;\r\ninterface\r\nuses A,\r\n B;\0\r\nC", 37),  // text ends at the NUL
      "\xEF\xBB\xBFunit U;\rinterface\ruses \xE2\x82\xAC\x41, Z;\r",
  };
  for (const std::string& input : inputs) {
    TTempFolder dir;
    String file = dir.Write("U.pas", input);
    Ref<IUnitInfo> info = Parse(file);
    TOwned<TStringList> lines = MakeOwned<TStringList>();
    lines->LoadFromFile(file);
    const String code = lines->Text();
    EXPECT_EQ(info->LineCount(), lines->Count()) << input;
    // The unit matches its file name, so the position must be the real one. A position left at 0
    // would yield the small u of "unit" and fail.
    EXPECT_EQ(code.substr(static_cast<size_t>(info->DelphiUnitNamePosition()), 1), u"U") << input;
    // Without a minimum count the loop below would pass on an empty list.
    ASSERT_GE(info->UsedUnits()->Count(), 2) << input;
    for (Integer i = 0; i < info->UsedUnits()->Count(); ++i) {
      Ref<IUsedUnitInfo> e = info->UsedUnits()->Items(i);
      // Cutting the name's length out of the list's text must give the name back. This holds only
      // for names without a comment inside, so new inputs should avoid those.
      EXPECT_EQ(code.substr(static_cast<size_t>(e->Position()), e->DelphiUnitName().size()), e->DelphiUnitName())
          << input << " entry " << i;
    }
  }
}

TEST(UnitParser, HostileInputEndsCleanly) {
  TTempFolder dir;
  // A million "(" is one long token of text, not a pile of comments.
  Ref<IUnitInfo> parens = Parse(dir.Write("P.pas", std::string(1000000, '(')));
  EXPECT_EQ(parens->DelphiFileType(), ftUnknown);

  // The comma ends entry A before the comment opens. The comment is never closed and swallows the
  // rest, braces included, so no second entry is completed and the clause ends with the file.
  Ref<IUnitInfo> open = Parse(dir.Write("O.pas", "unit O; interface uses A, (* " + std::string(100000, '{')));
  EXPECT_EQ(open->DelphiFileType(), ftPAS);
  ASSERT_EQ(open->UsedUnits()->Count(), 1);
  EXPECT_EQ(open->UsedUnits()->Items(0)->DelphiUnitName(), u"A");

  // Each of the 50000 commas ends an empty entry and the semicolon ends one more, which makes
  // 50001. An empty entry has no place in the text, so its position is 0.
  Ref<IUnitInfo> many = Parse(dir.Write("M.pas", "unit M; interface uses " + std::string(50000, ',') + ";"));
  EXPECT_EQ(many->UsedUnits()->Count(), 50001);
  EXPECT_EQ(many->UsedUnits()->Items(50000)->Position(), 0);

  // UTF-16 of odd length loses its last half unit and reads on.
  Ref<IUnitInfo> odd = Parse(dir.Write("Odd.pas", std::string("\xFF\xFEu\0n\0i\0t\0 ", 11)));
  // The two mark bytes and four full units leave a single byte, half of the blank. The text is
  // therefore just "unit": the keyword alone decides the kind, and the name stays empty.
  EXPECT_EQ(odd->DelphiFileType(), ftPAS);
  EXPECT_EQ(odd->DelphiUnitName(), u"");
}

// The reader hands the tokeniser a file in parts as it reads on; a comment
// that spans hundreds of them is read in time that grows with its length
// only (the bench long_comment_bench measures that), and what lies beyond
// it is found where it stands.
TEST(UnitParser, CommentsOverManyPartsReadAsShortOnes) {
  TTempFolder dir;
  // Two MiB for each comment, and each file holds three of them: before both uses clauses and
  // before the implementation keyword, so each search has to cross one.
  const std::string body = std::string(2 * 1024 * 1024, 'x');
  const std::pair<const char*, std::string> comments[] = {
      {"braces", "{" + body + "}"}, {"parentheses", "(*" + body + "*)"}, {"line", "//" + body}};
  for (const auto& [kind, comment] : comments) {
    SCOPED_TRACE(kind);
    const std::string text = "unit L;\r\ninterface\r\n" + comment + "\r\nuses A;\r\n" + comment +
                             "\r\nimplementation\r\n" + comment + "\r\nuses B;\r\nend.\r\n";
    Ref<IUnitInfo> info = Parse(dir.Write("L.pas", text));
    // Adds the length of "uses " to reach the name. Byte offsets serve as positions here because
    // the text is plain ASCII with CR LF breaks throughout. In the braces case A lands at 20 +
    // 2097154 + 2 + 5 = 2097181.
    const auto at = [&](const char* what) { return static_cast<Integer>(text.find(what) + 5); };
    ExpectEntries(info.Get(), {{u"A", at("uses A;"), 0, utInterface}, {u"B", at("uses B;"), 0, utImplementation}},
                  kind);
  }
}

// One damaged byte must not cost a unit its uses clauses: the scan reads on
// as the string list reads on, and a rewrite of the list is refused unless
// the change is accepted.
TEST(UnitParser, DamagedUtf8ReadsOnWithTheSameEntries) {
  // The two files differ only after "caf". The sound one has C3 A9, a single code unit once
  // decoded; the damaged one has C3 alone, which becomes the single unit U+FFFD. Every later
  // position is therefore the same in both.
  const std::string head = "\xEF\xBB\xBFunit U;\r\ninterface\r\n{ caf";
  const std::string tail = " }\r\nuses \xC3\x84x, B;\r\nimplementation\r\nuses C;\r\nend.\r\n";
  TTempFolder dir;
  const String soundFile = dir.Write("sound/U.pas", head + "\xC3\xA9" + tail);
  const String damagedFile = dir.Write("damaged/U.pas", head + "\xC3" + tail);  // a lead byte alone
  Ref<IUnitInfo> sound = Parse(soundFile);
  Ref<IUnitInfo> damaged = Parse(damagedFile);
  ASSERT_EQ(damaged->DelphiFileType(), ftPAS);
  EXPECT_EQ(damaged->LineCount(), sound->LineCount());
  // The sound file's entries serve as the expected values, so the test compares the two parses
  // directly and needs no positions written out.
  std::vector<TEntry> entries;
  for (Integer i = 0; i < sound->UsedUnits()->Count(); ++i) {
    Ref<IUsedUnitInfo> e = sound->UsedUnits()->Items(i);
    entries.push_back({e->DelphiUnitName(), e->Position(), e->InFilePosition(), e->UsesType()});
  }
  // Guards the reference itself: if the sound file gave no entries, an equally empty damaged
  // result would pass.
  ASSERT_EQ(entries.size(), 3u);
  ExpectEntries(damaged.Get(), entries, "damaged");

  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->LoadFromFile(damagedFile);
  EXPECT_NE(lines->Text().find(u"caf\uFFFD }"), String::npos);
  // The loaded text no longer holds the original byte, so saving would change the file beyond the
  // caller's edits. The list refuses, and the next check shows that the file on disk was left as
  // it was.
  EXPECT_THROW(lines->SaveToFile(damagedFile), EEncodingError);
  EXPECT_EQ(dir.Read("damaged/U.pas"), head + "\xC3" + tail);
  // Clearing the flag is how a caller accepts the loss. The save then writes U+FFFD as EF BF BD
  // where C3 stood, and the mark and all other bytes come out unchanged.
  lines->SetHasReplacements(false);
  lines->SaveToFile(damagedFile);
  EXPECT_EQ(dir.Read("damaged/U.pas"), head + "\xEF\xBF\xBD" + tail);
}

}  // namespace
