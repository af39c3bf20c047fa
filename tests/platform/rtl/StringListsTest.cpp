/*
 * Checks string lists from file to memory and back: encodings and byte order marks, line breaks,
 * damaged text, delimited text, sorting, editing, change events and object ownership. Small
 * descendants defined at the top either fail at a chosen point or record the calls they get, which
 * shows how loading and saving pass through virtual methods. The file tests write exact bytes into
 * a temporary folder, load and save through the list, and compare the bytes again. Many tests run
 * a table of cases, and others make a chain of edits on a single list, where each expected value
 * depends on the edits before it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringLists.h"

#include "MessageOf.h"
#include "TempFolder.h"

namespace {

class StringListFiles : public ::testing::Test {
 protected:
  // Counting the names before and after a failed save reveals a temporary file that was left
  // behind.
  size_t Entries() const { return Tmp.Entries().size(); }
  TTempFolder Tmp;
};

// Reads through Count and Strings, so it serves any descendant of TStrings, whatever its storage,
// and shows the items in their present order.
std::vector<String> Lines(TStrings* list) {
  std::vector<String> out;
  for (Integer i = 0; i < list->Count(); ++i) out.push_back(list->Strings(i));
  return out;
}

// The list starts out unsorted and takes the items as given, so a test that switches sorting on
// later sees the reordering happen.
TOwned<TStringList> ListOf(std::initializer_list<const char16_t*> items) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  for (const char16_t* s : items) list->Add(s);
  return list;
}

// Counts the objects freed, to see who owns what.
int gFreed = 0;
class TTracked : public TObject {
  QM_CLASS(TTracked, TObject)
 public:
  // Marker objects on the stack of other tests count here as well when they die, so a test that
  // relies on the number sets it to zero first.
  ~TTracked() override { ++gFreed; }
};
QM_CLASS_IMPL(TTracked)

// An encoding that fails when asked for bytes, as a save can fail half-way.
class TFailingEncoding : public TEncoding {
  QM_CLASS(TFailingEncoding, TEncoding)
 public:
  TBytes GetPreamble() const override { return {}; }
  // The empty preamble above succeeds, so the failure comes when the text itself is converted.
  TBytes GetBytes(StringView) const override { throw EEncodingError(u"cannot encode"); }
  String GetString(const uint8_t*, size_t) const override { return String(); }
  Cardinal CodePage() const override { return 0; }
  String EncodingName() const override { return u"failing"; }
};
QM_CLASS_IMPL(TFailingEncoding)

// A list whose writer puts out some bytes and then fails.
class THalfWriter : public TStringList {
  QM_CLASS(THalfWriter, TStringList)
 public:
  using TStringList::SaveToStream;
  // This is the form that saving to a file ends up in, so the seven bytes reach the stream before
  // the exception does. The using line above keeps the other overloads visible, which this
  // override would otherwise hide.
  void SaveToStream(TStream* stream, TEncoding*) override {
    stream->WriteBuffer("partial", 7);
    throw EWriteError(u"Stream write error");
  }
};
QM_CLASS_IMPL(THalfWriter)

// The least a descendant of the abstract list writes, with a trace of the
// hooks the base goes through, as an editor's line buffer would have.
class TTraceStrings : public TStrings {
  QM_CLASS(TTraceStrings, TStrings)
 public:
  std::vector<String> Items;
  std::vector<std::string> Trace;
  using TStrings::LoadFromStream;
  // Notes the call and lets the base do the work, so the trace shows the base's own order of
  // steps.
  void LoadFromStream(TStream* stream) override {
    Trace.push_back("load");
    TStrings::LoadFromStream(stream);
  }
  // With Insert, Delete, Clear, Get and GetCount supplied, the base can do the rest; its exchange
  // and move are built on these.
  void Insert(Integer index, const String& s) override { Items.insert(Items.begin() + index, s); }
  void Delete(Integer index) override { Items.erase(Items.begin() + index); }
  void Clear() override { Items.clear(); }

 protected:
  // A negative index becomes a huge unsigned number, so at() rejects it as it does one past the
  // end.
  String Get(Integer index) const override { return Items.at(static_cast<size_t>(index)); }
  Integer GetCount() const override { return static_cast<Integer>(Items.size()); }
  void SetTextStr(const String& text) override {
    Trace.push_back("text");
    TStrings::SetTextStr(text);
  }
  // Called with true when an update begins and with false when it ends.
  void SetUpdateState(bool updating) override { Trace.push_back(updating ? "begin" : "end"); }
};
QM_CLASS_IMPL(TTraceStrings)

// A plain list's descendant that counts what Add sees.
class TCountingList : public TStringList {
  QM_CLASS(TCountingList, TStringList)
 public:
  int Adds = 0;
  // Counts and then passes on, which shows whether loading a plain list still goes through the
  // virtual Add.
  Integer Add(const String& s) override {
    ++Adds;
    return TStringList::Add(s);
  }
};
QM_CLASS_IMPL(TCountingList)

}  // namespace

// --- Text files ---

TEST_F(StringListFiles, EveryByteOfAFileWithoutMarkSurvivesLoadAndSave) {
  std::string bytes;
  std::vector<String> expected;
  // Starts at 1 because a NUL would end the text.
  for (int b = 1; b < 256; ++b) {
    if (b == '\r' || b == '\n') continue;  // these are the line breaks themselves
    bytes += static_cast<char>(b);
    // Every line is closed with CR LF, the form that saving writes, so the saved file can match
    // the loaded one byte for byte.
    bytes += "\r\n";
    expected.push_back(String(1, AnsiCharToWide(static_cast<uint8_t>(b))));
  }
  Tmp.Write("ansi.txt", bytes);
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->LoadFromFile(Tmp.Name("ansi.txt"));
  EXPECT_EQ(Lines(list.get()), expected);
  // The list remembers the encoding it was read with, and the save below uses it without being
  // told.
  EXPECT_EQ(list->Encoding(), TEncoding::ANSI());
  list->SaveToFile(Tmp.Name("ansi.txt"));
  EXPECT_EQ(Tmp.Read("ansi.txt"), bytes);
}

TEST_F(StringListFiles, FilesWithAMarkLoadAndSaveBackByteForByte) {
  // Lengths are given because the UTF-16 texts contain NUL bytes. The marks are separate literals
  // where a letter such as 'a' or 'c' follows, since a hex escape would swallow it as another
  // digit.
  struct TCase {
    const char* Name;
    std::string Bytes;
    TEncoding* Encoding;
  } cases[] = {
      {"utf16be", std::string("\xFE\xFF\0a\0\r\0\n\0b\x20\xAC\0\r\0\n", 16), TEncoding::BigEndianUnicode()},
      {"utf16le", std::string("\xFF\xFE" "a\0\r\0\n\0\xAC\x20\r\0\n\0", 14), TEncoding::Unicode()},
      {"utf8", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xF0\x9F\x98\x80\r\n", TEncoding::UTF8()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Tmp.Write(c.Name, c.Bytes);
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->LoadFromFile(Tmp.Name(c.Name));
    EXPECT_EQ(list->Count(), 2);
    // Pointers are compared, so the list has to report the shared encoding object itself and not
    // an equal copy.
    EXPECT_EQ(list->Encoding(), c.Encoding);
    list->SaveToFile(Tmp.Name(c.Name));
    EXPECT_EQ(Tmp.Read(c.Name), c.Bytes);
  }
  // The big-endian file has just been rewritten by the loop. Its bytes 20 AC must come out as
  // U+20AC, which shows that the byte order is honoured.
  TOwned<TStringList> be = MakeOwned<TStringList>();
  be->LoadFromFile(Tmp.Name("utf16be"));
  EXPECT_EQ(Lines(be.get()), (std::vector<String>{u"a", u"b\u20ac"}));
}

TEST_F(StringListFiles, LinesEndAtCrLfCrOrLfAndAtTheFirstNul) {
  // A break ends a line and does not start another, so "a\n\n" is two lines and "\r\n" is one
  // empty line. CR LF counts as one break, but LF CR counts as two.
  struct TCase {
    std::string Bytes;
    std::vector<String> Lines;
  } cases[] = {
      {"a\rb\nc\r\n", {u"a", u"b", u"c"}},
      {"a\r\nb", {u"a", u"b"}},
      {"a\n\n", {u"a", u""}},
      {"\n\r", {u"", u""}},
      {"\r\n", {u""}},
      {"", {}},
      {std::string("a\r\nb\0c\r\nd", 9), {u"a", u"b"}},
      {std::string("\0abc", 4), {}},
      {std::string("\xFF\xFE" "a\0\0\0b\0", 8), {u"a"}},  // a NUL character in UTF-16 ends the text too
  };
  // Gives each case a file name of its own, which also identifies it when a check fails.
  int n = 0;
  for (const TCase& c : cases) {
    std::string name = "lines" + std::to_string(n++);
    Tmp.Write(name, c.Bytes);
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->LoadFromFile(Tmp.Name(name));
    EXPECT_EQ(Lines(list.get()), c.Lines) << name;
  }
}

TEST_F(StringListFiles, SavingWritesCrLfAfterEveryLine) {
  Tmp.Write("unix.txt", "one\ntwo");
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->LoadFromFile(Tmp.Name("unix.txt"));
  list->SaveToFile(Tmp.Name("unix.txt"));
  // The breaks are normalised, and the last line gets one even though the file had none there.
  EXPECT_EQ(Tmp.Read("unix.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(list->Text(), u"one\r\ntwo\r\n");
}

TEST_F(StringListFiles, EncodingsCanBeGivenExplicitly) {
  Tmp.Write("plain.txt", "caf\xC3\xA9\r\n");
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->LoadFromFile(Tmp.Name("plain.txt"), TEncoding::UTF8());
  EXPECT_EQ(Lines(list.get()), std::vector<String>{u"caf\u00e9"});
  list->SaveToFile(Tmp.Name("out.txt"), TEncoding::Unicode());
  EXPECT_EQ(Tmp.Read("out.txt"), std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0", 14));
  // Turns off the mark but not the encoding: the accented letter is still written as two UTF-8
  // bytes.
  list->SetWriteBOM(false);
  list->SaveToFile(Tmp.Name("out.txt"), TEncoding::UTF8());
  EXPECT_EQ(Tmp.Read("out.txt"), "caf\xC3\xA9\r\n");
  // The given encoding's own mark is skipped; another encoding's is text.
  Tmp.Write("marked.txt", "\xEF\xBB\xBFx");
  list->LoadFromFile(Tmp.Name("marked.txt"), TEncoding::UTF8());
  EXPECT_EQ(Lines(list.get()), std::vector<String>{u"x"});
  // Read as ANSI, the three bytes of the UTF-8 mark are ordinary characters and stay in the first
  // line.
  list->LoadFromFile(Tmp.Name("marked.txt"), TEncoding::ANSI());
  EXPECT_EQ(Lines(list.get()), std::vector<String>{u"\u00ef\u00bb\u00bfx"});
  // Without an encoding read or given, the default one is used.
  TOwned<TStringList> fresh = ListOf({u"\u00e9"});
  // The default stands in because this list was never loaded. The saved file starts with the mark,
  // since writing it is on unless switched off.
  fresh->SetDefaultEncoding(TEncoding::UTF8());
  fresh->SaveToFile(Tmp.Name("default.txt"));
  EXPECT_EQ(Tmp.Read("default.txt"), "\xEF\xBB\xBF\xC3\xA9\r\n");
}

TEST_F(StringListFiles, DamagedFilesLoadWithReplacements) {
  // C3 announces a second byte, but '(' cannot be one, so just C3 is replaced and '(' is kept. In
  // the UTF-16 case a lone byte at the end is dropped without a visible sign, yet the flag must
  // still report the loss.
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::vector<String> Lines;
  } cases[] = {
      {"bad-utf8", "\xEF\xBB\xBF" "ok\r\n\xC3(", {u"ok", u"\uFFFD("}},
      {"cut-utf8", "\xEF\xBB\xBF" "ok\xE2\x82", {u"ok\uFFFD"}},
      {"odd-utf16", std::string("\xFF\xFE" "a\0b", 5), {u"a"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Tmp.Write(c.Name, c.Bytes);
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->LoadFromFile(Tmp.Name(c.Name));
    EXPECT_EQ(Lines(list.get()), c.Lines);
    EXPECT_TRUE(list->HasReplacements());
  }
  // Files without a mark are Windows-1252: every byte is a character.
  Tmp.Write("ansi", "\xC3(\x81\xFF");
  TOwned<TStringList> ansi = MakeOwned<TStringList>();
  ansi->LoadFromFile(Tmp.Name("ansi"));
  EXPECT_EQ(Lines(ansi.get()), std::vector<String>{u"\u00C3(\u0081\u00FF"});
  EXPECT_FALSE(ansi->HasReplacements());
  // With no replacement noted, the save goes through and the bytes return as they were, plus the
  // closing line break.
  ansi->SaveToFile(Tmp.Name("ansi"));
  EXPECT_EQ(Tmp.Read("ansi"), "\xC3(\x81\xFF\r\n");
}

// A rewrite must not turn a damaged file into a different one unasked.
TEST_F(StringListFiles, SavingDamagedTextIsRefusedUntilAccepted) {
  const std::string damaged = "\xEF\xBB\xBF" "caf\xC3\r\n";
  const String name = Tmp.Write("damaged.txt", damaged);
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->LoadFromFile(name);
  EXPECT_EQ(MessageOf<EEncodingError>([&] { list->SaveToFile(name); }),
            u"Damaged text was replaced when the list was read; it is not saved to \"" + name +
                u"\" without accepting the change");
  EXPECT_EQ(Tmp.Read("damaged.txt"), damaged);
  // Neither through a copy of the list.
  TOwned<TStringList> copy = MakeOwned<TStringList>();
  // Assign carries the replacement flag along with the strings, so copying the list is no way
  // around the refusal.
  copy->Assign(list.get());
  EXPECT_THROW(copy->SaveToFile(name), EEncodingError);

  // Clearing the flag is how a caller accepts the change. The stray C3 is then saved as EF BF BD,
  // the UTF-8 form of U+FFFD.
  list->SetHasReplacements(false);
  list->SaveToFile(name);
  EXPECT_EQ(Tmp.Read("damaged.txt"), "\xEF\xBB\xBF" "caf\xEF\xBF\xBD\r\n");
  // New text of the caller's own is no replacement either.
  copy->SetText(u"fresh");
  // Setting new text has cleared the flag, but the encoding taken over by Assign is still in
  // force, so the mark is written.
  copy->SaveToFile(name);
  EXPECT_EQ(Tmp.Read("damaged.txt"), "\xEF\xBB\xBF" "fresh\r\n");
  // A sound load forgets an earlier damaged one.
  copy->LoadFromFile(Tmp.Write("again.txt", damaged));
  copy->LoadFromFile(name);
  EXPECT_FALSE(copy->HasReplacements());
}

TEST_F(StringListFiles, LoadingAMissingFileNamesIt) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  String name = Tmp.Name("missing.pas");
  EXPECT_EQ(MessageOf<EFOpenError>([&] { list->LoadFromFile(name); }),
            u"Cannot open file \"" + name + u"\". No such file or directory");
}

TEST_F(StringListFiles, LoadingFindsTheFileWithoutRegardToCase) {
  std::filesystem::create_directory(Tmp.Path() + "/Src");
  Tmp.Write("Src/Unit1.PAS", "unit Unit1;\r\n");
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->LoadFromFile(Tmp.Name("src\\unit1.pas"));
  EXPECT_EQ(Lines(list.get()), std::vector<String>{u"unit Unit1;"});
  list->Add(u"end.");
  list->SaveToFile(Tmp.Name("SRC/UNIT1.pas"));  // replaces the existing file, adds no second one
  EXPECT_EQ(Tmp.Read("Src/Unit1.PAS"), "unit Unit1;\r\nend.\r\n");
  // The distance to a default-constructed iterator counts the folder's entries; a second file in
  // another case would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Tmp.Path() + "/Src"), {}), 1);
}

TEST_F(StringListFiles, AFailedSaveLeavesNothingHalfWritten) {
  Tmp.Write("keep.txt", "old contents\r\n");
  // Taken after the target exists, so any later difference comes from the saves.
  size_t before = Entries();

  TOwned<TStringList> list = ListOf({u"new"});
  TOwned<TFailingEncoding> failing = MakeOwned<TFailingEncoding>();
  // This save fails while converting the text; the one further down fails after bytes have already
  // been written. Both must leave the old content in place.
  EXPECT_THROW(list->SaveToFile(Tmp.Name("keep.txt"), failing.get()), EEncodingError);
  EXPECT_EQ(Tmp.Read("keep.txt"), "old contents\r\n");
  EXPECT_EQ(Entries(), before);  // no temporary file left behind

  TOwned<THalfWriter> half = MakeOwned<THalfWriter>();
  half->Add(u"new");
  EXPECT_THROW(half->SaveToFile(Tmp.Name("keep.txt")), EWriteError);
  EXPECT_EQ(Tmp.Read("keep.txt"), "old contents\r\n");
  EXPECT_EQ(Entries(), before);

  // A folder that does not exist is reported as a create error, as it is for the streams.
  EXPECT_THROW(list->SaveToFile(Tmp.Name("no/such/dir/x.txt")), EFCreateError);
}

TEST_F(StringListFiles, SavingKeepsPermissionsAndLinks) {
  Tmp.Write("target.txt", "old\r\n");
  ::chmod((Tmp.Path() + "/target.txt").c_str(), 0640);
  std::filesystem::create_symlink(Tmp.Path() + "/target.txt", Tmp.Path() + "/link.txt");
  TOwned<TStringList> list = ListOf({u"new"});
  // Saved through the link: the new content must land in the file it points to, and the link must
  // not be replaced by a regular file.
  list->SaveToFile(Tmp.Name("link.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(Tmp.Path() + "/link.txt"));
  EXPECT_EQ(Tmp.Read("target.txt"), "new\r\n");
  struct stat st;
  ASSERT_EQ(::stat((Tmp.Path() + "/target.txt").c_str(), &st), 0);
  // A replacement file would otherwise take the mode it was created with, so the old permissions
  // have to be carried over.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(StringLists, StreamsLoadFromTheirPositionAndSaveWithTheMark) {
  TOwned<TStringStream> in = MakeOwned<TStringStream>(TBytes{'s', 'k', 'i', 'p', 0xFE, 0xFF, 0, 'z'});
  // The mark is looked for where reading begins, here after four unrelated bytes, and not at the
  // start of the stream.
  in->SetPosition(4);
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->LoadFromStream(in.get());
  EXPECT_EQ(Lines(list.get()), std::vector<String>{u"z"});
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  list->SaveToStream(out.get());
  // The encoding found on loading is used again: two bytes of mark, two for the letter and four
  // for the line break.
  EXPECT_EQ(std::string(static_cast<const char*>(out->Memory()), static_cast<size_t>(out->Size())),
            std::string("\xFE\xFF\0z\0\r\0\n", 8));
}

TEST_F(StringListFiles, DescendantsSeeTheHooksOfLoading) {
  Tmp.Write("three.txt", "a\r\nb\nc");
  TOwned<TTraceStrings> list = MakeOwned<TTraceStrings>();
  list->LoadFromFile(Tmp.Name("three.txt"));
  EXPECT_EQ(list->Items, (std::vector<String>{u"a", u"b", u"c"}));
  // The text is set inside one update, so a descendant sees a single begin and end around the
  // whole load.
  EXPECT_EQ(list->Trace, (std::vector<std::string>{"load", "begin", "text", "end"}));
  // The base's own Put, Exchange and Move work through Insert and Delete.
  list->SetStrings(0, u"A");
  list->Exchange(0, 2);
  list->Move(0, 1);
  // Step by step from a, b, c: replacing gives A, b, c; exchanging the ends gives c, b, A; moving
  // the first item to 1 gives b, c, A.
  EXPECT_EQ(list->Items, (std::vector<String>{u"b", u"c", u"A"}));
  EXPECT_EQ(list->Text(), u"b\r\nc\r\nA\r\n");
  EXPECT_EQ(list->IndexOf(u"a"), 2);  // the base compares without regard to case

  TOwned<TCountingList> counting = MakeOwned<TCountingList>();
  counting->LoadFromFile(Tmp.Name("three.txt"));
  // One Add for each of the three lines, so a descendant that overrides Add sees what is loaded.
  EXPECT_EQ(counting->Adds, 3);
}

// --- Delimited text ---

TEST(StringLists, CommaTextQuotesWhatNeedsQuotingAndReadsBack) {
  TOwned<TStringList> list = ListOf({u"a b", u"c\"d", u""});
  // A blank or a quote forces quoting, and an inner quote is doubled. The empty last item leaves a
  // bare comma at the end, which reads back as an empty item.
  EXPECT_EQ(list->CommaText(), u"\"a b\",\"c\"\"d\",");
  TOwned<TStringList> back = MakeOwned<TStringList>();
  back->SetCommaText(list->CommaText());
  EXPECT_EQ(Lines(back.get()), (std::vector<String>{u"a b", u"c\"d", u""}));
}

TEST(StringLists, DelimitedTextFollowsTheQuotingRules) {
  // A delimiter at the start or end stands next to an empty item, so "a," is two items. Empty text
  // holds none, while a pair of quotes holds one empty string. In strict mode blanks are part of
  // the item and just the delimiter separates.
  struct TCase {
    const char16_t* Text;
    bool Strict;
    Char Delimiter;
    std::vector<String> Items;
  } cases[] = {
      {u"a,b", false, u',', {u"a", u"b"}},
      {u"  a , b  ", false, u',', {u"a", u"b"}},
      {u"a b", false, u',', {u"a", u"b"}},  // blanks split too unless strict
      {u"a b", true, u',', {u"a b"}},
      {u"\"a b\",c", false, u',', {u"a b", u"c"}},
      {u"\"x\"\"y\"", false, u',', {u"x\"y"}},
      {u"\"open", false, u',', {u"open"}},  // an unclosed quote runs to the end
      {u"a,", false, u',', {u"a", u""}},
      {u",a", false, u',', {u"", u"a"}},
      {u"a,,b", false, u',', {u"a", u"", u"b"}},
      {u"\"\"", false, u',', {u""}},
      {u"", false, u',', {}},
      {u"a b;c", true, u';', {u"a b", u"c"}},
      {u"a;b", false, u',', {u"a;b"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Text));
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->SetStrictDelimiter(c.Strict);
    list->SetDelimiter(c.Delimiter);
    list->SetDelimitedText(c.Text);
    EXPECT_EQ(Lines(list.get()), c.Items);
  }
  // A single empty item must be quoted, because plain empty text would read back as no items. With
  // two empty items the delimiter already tells them apart.
  struct TJoin {
    std::vector<const char16_t*> Items;
    bool Strict;
    const char16_t* Text;
  } joins[] = {
      {{}, false, u""},
      {{u""}, false, u"\"\""},
      {{u"a", u"b"}, false, u"a,b"},
      {{u"a,b"}, false, u"\"a,b\""},
      {{u"a b"}, true, u"a b"},
      {{u"tab\there"}, false, u"\"tab\there\""},
      // Empty items go unquoted unless one stands alone.
      {{u"a", u"", u"b"}, false, u"a,,b"},
      {{u"", u"a"}, false, u",a"},
      {{u"a", u""}, true, u"a,"},
      {{u"", u""}, false, u","},
  };
  for (const TJoin& j : joins) {
    TOwned<TStringList> list = MakeOwned<TStringList>();
    for (const char16_t* s : j.Items) list->Add(s);
    list->SetStrictDelimiter(j.Strict);
    EXPECT_EQ(list->DelimitedText(), j.Text);
    TOwned<TStringList> back = MakeOwned<TStringList>();
    back->SetStrictDelimiter(j.Strict);
    // Read back with the same strictness it was written with; an unquoted "a b" from a strict list
    // would otherwise become two items.
    back->SetDelimitedText(list->DelimitedText());
    EXPECT_EQ(Lines(back.get()), Lines(list.get())) << UTF8Encode(j.Text);
  }
}

TEST(StringLists, CommaTextIgnoresTheListsOwnDelimiterSettings) {
  TOwned<TStringList> list = ListOf({u"a;b", u"c d"});
  list->SetDelimiter(u';');
  list->SetQuoteChar(u'\'');
  list->SetStrictDelimiter(true);
  // The first item is quoted because it contains this list's delimiter; the blank in the second
  // needs no quotes in strict mode. CommaText reverses both, working with comma, double quote and
  // no strictness.
  EXPECT_EQ(list->DelimitedText(), u"'a;b';c d");
  EXPECT_EQ(list->CommaText(), u"a;b,\"c d\"");
  // The blank splits here although the list is strict. The three settings must be back in place
  // afterwards, which the checks below confirm.
  list->SetCommaText(u"x y,z");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"x", u"y", u"z"}));
  EXPECT_EQ(list->Delimiter(), u';');
  EXPECT_EQ(list->QuoteChar(), u'\'');
  EXPECT_TRUE(list->StrictDelimiter());
}

TEST(StringLists, TextJoinsAndSplitsAtTheLineBreak) {
  TOwned<TStringList> list = ListOf({u"a", u"", u"b"});
  EXPECT_EQ(list->Text(), u"a\r\n\r\nb\r\n");
  list->SetLineBreak(u"|");
  EXPECT_EQ(list->Text(), u"a||b|");
  // With a break of the caller's own, CR LF is ordinary text inside an item.
  list->SetText(u"x|y\r\nz|");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"x", u"y\r\nz"}));
  // Setting CR LF again also restores the lenient splitting, in which a lone CR ends a line.
  list->SetLineBreak(u"\r\n");
  list->SetText(u"p\rq");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"p", u"q"}));
}

TEST(StringLists, LongLinesSplitWhereverTheBreakFalls) {
  // Lines of every length up to a few machine words, with each kind of break
  // and a NUL at the end, split as short ones do.
  const String breaks[] = {u"\r\n", u"\r", u"\n"};
  String text;
  std::vector<String> expected;
  // The kind of break changes with the length, so the breaks fall at many different offsets in the
  // text. Length 0 comes first and gives an empty line.
  for (int len = 0; len < 40; ++len) {
    String line;
    for (int k = 0; k < len; ++k) line.push_back(static_cast<Char>(u'a' + k % 26));
    expected.push_back(line);
    text += line + breaks[len % 3];
  }
  text += u"tail without break";
  expected.push_back(u"tail without break");
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->SetText(text);
  EXPECT_EQ(Lines(list.get()), expected);
  // The NUL ends the text, so the lines after it must not appear and the expected list is the same
  // as before.
  list->SetText(text + String(1, u'\0') + u"ignored\r\nlines");
  EXPECT_EQ(Lines(list.get()), expected);
}

// --- Sorting and searching ---

TEST(StringLists, SortedCaseInsensitiveListFindsWithoutRegardToCase) {
  TOwned<TStringList> list = ListOf({u"Vcl", u"System", u"Classes", u"SysUtils"});
  list->SetSorted(true);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"Classes", u"System", u"SysUtils", u"Vcl"}));
  Integer index = -1;
  // Find reports the position through its second argument even when it returns false; it is then
  // the place for an insertion.
  EXPECT_TRUE(list->Find(u"vcl", index));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(list->IndexOf(u"VCL"), 3);
  EXPECT_FALSE(list->Find(u"Forms", index));
  EXPECT_EQ(index, 1);  // where it would go
  // The same search fails once case matters, while the exact spelling is still found at 3.
  list->SetCaseSensitive(true);
  EXPECT_FALSE(list->Find(u"vcl", index));
  EXPECT_EQ(list->IndexOf(u"Vcl"), 3);
  EXPECT_EQ(list->Add(u"Forms"), 1);  // sorted lists insert in place
}

// Unit scope names are tried in the order of their sorted list, so the list
// must sort and find as the locale collation does, not by code points.
TEST(StringLists, SortedListsFollowTheLocaleCollation) {
  // The hyphen has little weight, so "Form-Main" is placed by its M, after "FormAbout". The
  // underscore sorts before digits and digits before letters. Digits are compared one by one, not
  // as numbers, so "Unit10" comes before "Unit2".
  TOwned<TStringList> list = ListOf({u"Unit10", u"Unit2", u"Unit_Test", u"UnitA", u"unit1", u"Form-Main", u"FormAbout"});
  list->SetSorted(true);
  EXPECT_EQ(Lines(list.get()),
            (std::vector<String>{u"FormAbout", u"Form-Main", u"Unit_Test", u"unit1", u"Unit10", u"Unit2", u"UnitA"}));
  Integer index = -1;
  EXPECT_TRUE(list->Find(u"FORM-MAIN", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list->Find(u"FormMain", index));  // the hyphen still tells them apart
  EXPECT_EQ(index, 1);
  list->SetCaseSensitive(true);
  list->Add(u"unita");
  // Both spellings are now in the list, and with case respected each search must land on its own
  // one of the two neighbours.
  EXPECT_EQ(list->IndexOf(u"unita"), 6);  // lower case just before upper case
  EXPECT_EQ(list->IndexOf(u"UnitA"), 7);
}

TEST(StringLists, DuplicatesInASortedList) {
  struct TCase {
    TDuplicates Duplicates;
    Integer Count;
  } cases[] = {{dupIgnore, 2}, {dupAccept, 3}};
  for (const TCase& c : cases) {
    TOwned<TStringList> list = MakeOwned<TStringList>(c.Duplicates, true, false);
    list->Add(u"b");
    list->Add(u"a");
    // The list is a, b and case is ignored. dupIgnore returns the place of the existing "b" and
    // adds nothing; dupAccept puts the new string in at that place.
    EXPECT_EQ(list->Add(u"B"), 1);
    EXPECT_EQ(list->Count(), c.Count);
  }
  TOwned<TStringList> strict = MakeOwned<TStringList>(dupError, true, false);
  strict->Add(u"a");
  EXPECT_EQ(MessageOf<EStringListError>([&] { strict->Add(u"A"); }), u"String list does not allow duplicates");
  EXPECT_EQ(strict->Count(), 1);
  // Unsorted lists take every string.
  TOwned<TStringList> plain = MakeOwned<TStringList>(dupError, false, false);
  plain->Add(u"a");
  plain->Add(u"a");
  EXPECT_EQ(plain->Count(), 2);
}

TEST(StringLists, SortedListsRefuseToBeReordered) {
  TOwned<TStringList> list = ListOf({u"c", u"a", u"b"});
  list->SetSorted(true);
  // Run one after another on the same list, so each has to raise before it changes anything; the
  // check at the end would show a partial change.
  const std::function<void()> ops[] = {
      [&] { list->Insert(0, u"z"); },
      [&] { list->SetStrings(0, u"z"); },
      [&] { list->Move(0, 2); },
  };
  for (const auto& op : ops) EXPECT_EQ(MessageOf<EStringListError>(op), u"Operation not allowed on sorted list");
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"b", u"c"}));
}

TEST(StringLists, CustomSortSeesTheIndexesItIsGiven) {
  TOwned<TStringList> list = ListOf({u"ccc", u"a", u"bb", u"dd"});
  // The comparison gets positions and looks up the strings itself, so the list must be consistent
  // whenever it is called. The two strings of equal length keep their former order.
  list->CustomSort([](TStringList* l, Integer a, Integer b) {
    return static_cast<Integer>(l->Strings(a).size()) - static_cast<Integer>(l->Strings(b).size());
  });
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"bb", u"dd", u"ccc"}));
  // A comparison that is no order at all must not break the list.
  TOwned<TStringList> many = MakeOwned<TStringList>();
  for (int i = 0; i < 100; ++i) many->Add(ToString(std::to_string(i)));
  // Claims that a comes after b and also that b comes after a. A sort that trusted the answers to
  // stop its scan could run past the ends.
  many->CustomSort([](TStringList*, Integer, Integer) { return 1; });
  EXPECT_EQ(many->Count(), 100);
  // Nor one that answers at random: every item stays, once, and nothing
  // outside the list is read or written.
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    TOwned<TStringList> shuffled = MakeOwned<TStringList>();
    std::vector<String> items;
    // Sizes run from 2 to 61 as the seed changes, covering very short lists as well as longer
    // ones.
    for (uint32_t i = 0; i < 2 + seed % 60; ++i) items.push_back(ToString(std::to_string(i)));
    for (const String& item : items) shuffled->Add(item);
    uint32_t state = seed;
    shuffled->CustomSort([&state](TStringList*, Integer, Integer) {
      // A small generator with a fixed seed, so a failing run can be repeated from the number
      // printed. Unsigned arithmetic wraps without undefined behaviour.
      state = state * 1103515245u + 12345u;
      return (state >> 16) & 1 ? -1 : 1;
    });
    std::vector<String> kept = Lines(shuffled.get());
    // Both sides are ordered the same way first, because just the set of items matters here, not
    // where they ended up.
    std::sort(kept.begin(), kept.end());
    std::sort(items.begin(), items.end());
    ASSERT_EQ(kept, items) << seed;
  }
}

// --- Editing ---

TEST(StringLists, IndexErrorsNameTheIndex) {
  TOwned<TStringList> list = ListOf({u"a", u"b"});
  // The message carries the offending index as it was passed, also when it is the second argument,
  // as for Exchange and Move. Capacity 1 is refused because two strings are stored; the list does
  // not cut its content.
  const std::pair<std::function<void()>, const char16_t*> cases[] = {
      {[&] { list->Strings(2); }, u"List index out of bounds (2)"},
      {[&] { list->Strings(-1); }, u"List index out of bounds (-1)"},
      {[&] { list->Delete(5); }, u"List index out of bounds (5)"},
      {[&] { list->Insert(3, u"x"); }, u"List index out of bounds (3)"},
      {[&] { list->Objects(2); }, u"List index out of bounds (2)"},
      {[&] { list->SetObjects(-3, nullptr); }, u"List index out of bounds (-3)"},
      {[&] { list->Exchange(0, 7); }, u"List index out of bounds (7)"},
      {[&] { list->Move(0, 2); }, u"List index out of bounds (2)"},
      {[&] { list->SetCapacity(1); }, u"List capacity out of bounds (1)"},
  };
  for (const auto& [op, message] : cases) EXPECT_EQ(MessageOf<EStringListError>(op), message);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"a", u"b"}));
  list->Insert(2, u"c");  // the end is a place to insert
  EXPECT_EQ(list->Strings(2), u"c");
}

TEST(StringLists, ExchangeMoveAndAddStrings) {
  TOwned<TStringList> list = ListOf({u"a", u"b", u"c", u"d"});
  // Lives on the stack, which works because a list made by ListOf does not own its objects.
  TTracked marker;
  list->SetObjects(0, &marker);
  list->Exchange(0, 3);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"d", u"b", u"c", u"a"}));
  EXPECT_EQ(list->Objects(3), &marker);
  // Taking "a" out of 3 and putting it in at 1 shifts "b" and "c" up by one; the object travels
  // with its string.
  list->Move(3, 1);
  EXPECT_EQ(Lines(list.get()), (std::vector<String>{u"d", u"a", u"b", u"c"}));
  EXPECT_EQ(list->Objects(1), &marker);
  EXPECT_EQ(list->IndexOfObject(&marker), 1);
  // Reading the count afresh on each step would never end here, as the list grows while it is
  // being read.
  list->AddStrings(list.get());  // a list added to itself doubles once
  EXPECT_EQ(list->Count(), 8);
  list->AddStrings(TStringDynArray{u"x", u"y"});
  EXPECT_EQ(list->Strings(9), u"y");
}

TEST(StringLists, NamesAndValues) {
  TOwned<TStringList> list = ListOf({u"Path=C:\\src", u"Empty=", u"NoPair", u"a=b=c"});
  EXPECT_EQ(list->Names(0), u"Path");
  EXPECT_EQ(list->Names(2), u"");
  EXPECT_EQ(list->Values(u"path"), u"C:\\src");
  // The first separator splits the line, so the value may contain further ones.
  EXPECT_EQ(list->Values(u"a"), u"b=c");
  EXPECT_EQ(list->Values(u"missing"), u"");
  EXPECT_EQ(list->ValueFromIndex(2), u"");  // no separator, no value
  EXPECT_EQ(list->ValueFromIndex(3), u"b=c");
  EXPECT_EQ(list->IndexOfName(u"EMPTY"), 1);
  list->SetValues(u"Empty", u"now");
  EXPECT_EQ(list->Strings(1), u"Empty=now");
  list->SetValues(u"New", u"1");
  EXPECT_EQ(list->Strings(4), u"New=1");
  // Removing this line moves the rest up by one, so index 0 is now the "Empty" pair that is
  // changed below.
  list->SetValues(u"Path", u"");  // an empty value deletes the pair
  EXPECT_EQ(list->IndexOfName(u"Path"), -1);
  list->SetValueFromIndex(0, u"later");
  EXPECT_EQ(list->Strings(0), u"Empty=later");
  // Applies to how lines are read from now on; the strings already stored stay as they are.
  list->SetNameValueSeparator(u':');
  list->Add(u"key:value");
  EXPECT_EQ(list->Values(u"key"), u"value");
}

TEST(StringLists, ChangeEventsWaitForTheOutermostEndUpdate) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  int changing = 0, changed = 0;
  // OnChanging fires before a change and OnChange after it. A single Add outside an update raises
  // one of each.
  list->OnChanging = [&](TObject* sender) {
    EXPECT_EQ(sender, list.get());
    ++changing;
  };
  list->OnChange = [&](TObject*) { ++changed; };
  list->Add(u"a");
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  list->BeginUpdate();
  // Updates are counted: the first EndUpdate below just goes back to the outer level, and the
  // second one reports both edits as one change.
  list->BeginUpdate();
  list->Add(u"b");
  list->Delete(0);
  list->EndUpdate();
  EXPECT_EQ(changed, 1);
  list->EndUpdate();
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  // The count must not drop below zero, or the next BeginUpdate would merely bring it back to zero
  // and the events would not be held.
  list->EndUpdate();  // unpaired: no effect on what follows
  list->BeginUpdate();
  list->Add(u"c");
  EXPECT_EQ(changed, 2);
  list->EndUpdate();
  EXPECT_EQ(changed, 3);
  list->SetText(u"x\r\ny");  // one change for the whole text
  EXPECT_EQ(changed, 4);
}

TEST(StringLists, AssignCopiesStringsObjectsAndSettings) {
  TOwned<TStringList> src = ListOf({u"b", u"a"});
  TTracked marker;
  src->SetObjects(1, &marker);
  src->SetDelimiter(u';');
  src->SetCaseSensitive(true);
  // Sorting brings "a" to the front together with its object, which is why the marker is expected
  // at 0 in the copy.
  src->SetSorted(true);
  TOwned<TStringList> dst = ListOf({u"old"});
  dst->Assign(src.get());
  EXPECT_EQ(Lines(dst.get()), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(dst->Objects(0), &marker);
  EXPECT_EQ(dst->Delimiter(), u';');
  EXPECT_TRUE(dst->Sorted());
  EXPECT_TRUE(dst->CaseSensitive());
  // Clearing the target before reading the source would empty the list here.
  dst->Assign(dst.get());  // assigning to itself keeps everything
  EXPECT_EQ(dst->Count(), 2);
  EXPECT_TRUE(dst->Equals(src.get()));
  // A plain persistent object is no list, so the assignment ends in a conversion error.
  EXPECT_THROW(dst->Assign(MakeOwned<TPersistent>().get()), EConvertError);
}

TEST(StringLists, OwningListsFreeTheirObjects) {
  gFreed = 0;
  {
    // The true makes the list the owner of its objects, so those added below are not freed by the
    // test.
    TOwned<TStringList> list = MakeOwned<TStringList>(true);
    for (int i = 0; i < 4; ++i) list->AddObject(u"x", NewObject<TTracked>());
    list->Move(0, 3);  // moving is not deleting
    EXPECT_EQ(gFreed, 0);
    list->Delete(0);
    EXPECT_EQ(gFreed, 1);
    // Three objects are left after the Delete, which takes the count from 1 to 4; the one added
    // next is freed with the list and makes 5.
    list->Clear();
    EXPECT_EQ(gFreed, 4);
    list->AddObject(u"y", NewObject<TTracked>());
  }
  EXPECT_EQ(gFreed, 5);
  // Declared outside the block so that it outlives the list; its own destructor runs after the
  // last check and does not disturb the count.
  TTracked kept;
  {
    TOwned<TStringList> list = MakeOwned<TStringList>();
    list->AddObject(u"z", &kept);
  }
  EXPECT_EQ(gFreed, 5);  // a list that does not own leaves its objects alone
}
