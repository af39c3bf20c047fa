/*
 * Tests two ini stores through the values they read back and the exact bytes they leave on disk.
 * TMemIniFile loads its file when it is made or renamed with a reload, works in memory and saves
 * only in UpdateFile; TIniFile saves within each write, so its file can be checked straight after
 * the call. Tests that need files use a fresh TTempFolder: Name gives the path passed to a store,
 * while File, Read and Write reach the same file from outside. The expected texts depend on the
 * order of the writes before them, so moving a write changes what a later check must say.
 */
#include "platform/rtl/IniFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

#include "TempFolder.h"

namespace {


// Puts a bar after each item, the last one included, so one comparison covers count, order and
// content. An empty item shows as two bars in a row: the items a=1 and an empty line give "a=1||".
String Joined(TStrings* list) {
  String s;
  for (Integer i = 0; i < list->Count(); ++i) s += list->Strings(i) + u"|";
  return s;
}

TOwned<TStringList> NewList() { return MakeOwned<TStringList>(); }

}  // namespace

TEST(IniFiles, MemIniFileWritesTheTextFormAndReadsItBack) {
  TTempFolder tmp;
  {
    // The block ends this store before the file is read again, so the second store can only know
    // what UpdateFile wrote.
    TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(tmp.Name("a.ini"));
    ini->WriteString(u"Form1.qmBarManager1.Main", u"Caption", u"Main menu");
    ini->WriteInteger(u"Form1.qmBarManager1.Main", u"Version", 20120105);
    ini->WriteBool(u"Form1.qmBarManager1.Main", u"LargeIcons", true);
    ini->WriteBool(u"Form1.qmBarManager1.Main", u"ShowHint", false);
    ini->WriteFloat(u"Numbers", u"Ratio", 0.25);
    ini->WriteString(u"Numbers", u"Empty", u"");
    // Sections and keys match without regard to case, so this replaces the first key instead of
    // adding one. The entry keeps its place but takes the spelling of this write, while the
    // section keeps the spelling it was created with.
    ini->WriteString(u"form1.QMBARMANAGER1.main", u"caption", u"Replaced in place");
    // Nothing reaches the file before UpdateFile.
    EXPECT_FALSE(std::filesystem::exists(tmp.File("a.ini")));
    ini->UpdateFile();
  }
  // Booleans are stored as 1 and 0, and a blank line follows each section, the last one too.
  EXPECT_EQ(tmp.Read("a.ini"),
            "[Form1.qmBarManager1.Main]\r\ncaption=Replaced in place\r\nVersion=20120105\r\nLargeIcons=1\r\n"
            "ShowHint=0\r\n\r\n[Numbers]\r\nRatio=0.25\r\nEmpty=\r\n\r\n");

  TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(tmp.Name("a.ini"));
  EXPECT_EQ(ini->ReadString(u"FORM1.qmBarManager1.Main", u"CAPTION", u"-"), u"Replaced in place");
  EXPECT_EQ(ini->ReadInteger(u"Form1.qmBarManager1.Main", u"Version", 0), 20120105);
  EXPECT_TRUE(ini->ReadBool(u"Form1.qmBarManager1.Main", u"LargeIcons", false));
  EXPECT_FALSE(ini->ReadBool(u"Form1.qmBarManager1.Main", u"ShowHint", true));
  EXPECT_DOUBLE_EQ(ini->ReadFloat(u"Numbers", u"Ratio", 0), 0.25);
  // An empty value is there; a missing one gives the default.
  EXPECT_EQ(ini->ReadString(u"Numbers", u"Empty", u"default"), u"");
  EXPECT_EQ(ini->ReadString(u"Numbers", u"Missing", u"default"), u"default");
  // Ratio exists in Numbers only; a key of another section must not answer here.
  EXPECT_EQ(ini->ReadString(u"Nowhere", u"Ratio", u"default"), u"default");
}

TEST(IniFiles, TypedReadsFallBackToTheDefault) {
  TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(String());
  // One text is read in three ways. $1F and 0x1F are 31 as an integer but no valid real, so the
  // real falls back to -1; 99999999999 is too large for the integer read yet fits a Double.
  struct Case {
    const char16_t* text;
    Integer integer;
    bool boolean;
    Double real;
  } cases[] = {
      {u"12", 12, true, 12},           {u"-3", -3, true, -3},       {u"0", 0, false, 0},
      {u"$1F", 31, true, -1},          {u"0x1F", 31, true, -1},     {u"0X1f", 31, true, -1},
      {u"abc", -1, true, -1},          {u"true", -1, true, -1},     {u"", -1, true, -1},
      {u"1.5", -1, true, 1.5},         {u"2E3", -1, true, 2000},    {u"99999999999", -1, true, 99999999999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.text));
    ini->WriteString(u"S", u"V", c.text);
    EXPECT_EQ(ini->ReadInteger(u"S", u"V", -1), c.integer);
    // Only the row holding 0 turns the default of true into false. A nonzero number gives true,
    // and text that is no whole number keeps the default.
    EXPECT_EQ(ini->ReadBool(u"S", u"V", true), c.boolean);
    EXPECT_DOUBLE_EQ(ini->ReadFloat(u"S", u"V", -1), c.real);
  }
  // The last argument, the milliseconds, is 0 because the stored text ends at the seconds; a
  // fraction would not survive the round trip.
  TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
  ini->WriteDateTime(u"S", u"When", when);
  EXPECT_EQ(ini->ReadString(u"S", u"When", u""), u"2/29/2024 1:45:10 PM");
  EXPECT_DOUBLE_EQ(ini->ReadDateTime(u"S", u"When", 0), when);
  // V still holds 99999999999 from the last row of the table. That is not a date, so the default
  // comes back.
  EXPECT_DOUBLE_EQ(ini->ReadDateTime(u"S", u"V", 7.5), 7.5);
}

TEST(IniFiles, BinaryStreamsAreHexText) {
  TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(String());
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  const uint8_t bytes[] = {0x00, 0xFF, 0x10, 0xA5, 0x7E};
  in->WriteBuffer(bytes, sizeof bytes);
  in->SetPosition(1);  // from the position to the end
  ini->WriteBinaryStream(u"B", u"Data", in.get());
  // The first byte, 0x00, lies before the position and is left out. The digits are written in
  // upper case.
  EXPECT_EQ(ini->ReadString(u"B", u"Data", u""), u"FF10A57E");

  struct Case {
    const char16_t* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {u"FF10A57E", {0xFF, 0x10, 0xA5, 0x7E}},
      {u"ff10", {0xFF, 0x10}},
      {u"ABC", {0xAB}},          // an odd digit at the end is not a byte
      {u"00G1FF", {0x00}},       // decoding stops at the first pair that is not hex
      {u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.text));
    ini->WriteString(u"B", u"V", c.text);
    TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
    // One byte already in the stream puts its position at 1, so the checks below show that decoded
    // bytes are written from there and the earlier byte is not overwritten.
    out->WriteBuffer("x", 1);
    // The result counts decoded bytes, not digits. For 00G1FF it is 1: the pair 00 is taken, G1
    // stops the decoding, and the FF behind it is never reached.
    EXPECT_EQ(ini->ReadBinaryStream(u"B", u"V", out.get()), static_cast<Integer>(c.bytes.size()));
    EXPECT_EQ(out->Position(), 1 + static_cast<Int64>(c.bytes.size()));
    // Skips the byte written beforehand and takes the rest up to Size, so extra bytes after the
    // decoded ones would fail the comparison as well.
    std::vector<uint8_t> got(static_cast<const uint8_t*>(out->Memory()) + 1,
                             static_cast<const uint8_t*>(out->Memory()) + out->Size());
    EXPECT_EQ(got, c.bytes);
  }
}

TEST(IniFiles, SectionsAndKeysAreListedErasedAndDeleted) {
  TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(String());
  TOwned<TStringList> list = NewList();
  // The list gathers what the parser must tell apart: a line before any section, comments, blanks
  // around names and values, a section without values, and a section that differs from an earlier
  // one only in case.
  list->SetText(
      u"ignored=before any section\r\n"
      u"; a comment\r\n"
      u"[ One ]\r\n"
      u"  a = 1 \r\n"
      u"b=two words\r\n"
      u";c=commented out\r\n"
      u"\r\n"
      u"[Two]\r\n"
      u"x=\r\n"
      u"[Empty]\r\n"
      u"[one]\r\n"
      u"a=shadowed\r\n");
  ini->SetStrings(list.get());

  TOwned<TStringList> out = NewList();
  ini->ReadSections(out.get());
  // Blanks inside the brackets are dropped, and "one" is listed beside "One" although lookups
  // treat the two names as equal.
  EXPECT_EQ(Joined(out.get()), u"One|Two|Empty|one|");
  ini->ReadSection(u"ONE", out.get());
  // The list still held the section names, so ReadSection replaces its content rather than adding
  // to it. ONE finds the first matching section only; the later one adds no second "a".
  EXPECT_EQ(Joined(out.get()), u"a|b|");
  ini->ReadSectionValues(u"one", out.get());
  // Blanks around the key and at both ends of the value are gone, while the one inside "two words"
  // stays.
  EXPECT_EQ(Joined(out.get()), u"a=1|b=two words|");
  EXPECT_EQ(ini->ReadString(u"One", u"A", u""), u"1");

  EXPECT_TRUE(ini->SectionExists(u"two"));
  EXPECT_FALSE(ini->SectionExists(u"Empty"));  // a section counts once it holds a value
  EXPECT_FALSE(ini->SectionExists(u"Three"));
  EXPECT_TRUE(ini->ValueExists(u"Two", u"X"));
  EXPECT_FALSE(ini->ValueExists(u"Two", u"y"));
  EXPECT_FALSE(ini->ValueExists(u"Three", u"x"));

  // B is removed from the first section that matches. Deleting a missing key or erasing a missing
  // section does nothing and raises no error.
  ini->DeleteKey(u"one", u"B");
  ini->DeleteKey(u"one", u"missing");
  ini->EraseSection(u"two");
  ini->EraseSection(u"missing");
  TOwned<TStringList> text = NewList();
  ini->GetStrings(text.get());
  // The double bars are the blank lines after the sections. Comments and the line before the first
  // section are not kept, but Empty is, even though SectionExists says no to it.
  EXPECT_EQ(Joined(text.get()), u"[One]|a=1||[Empty]||[one]|a=shadowed||");

  // The switch also applies to data already loaded. "one" now reaches the second section, hidden
  // behind "One" until here, and the key A no longer matches "a".
  ini->SetCaseSensitive(true);
  EXPECT_EQ(ini->ReadString(u"one", u"a", u""), u"shadowed");
  EXPECT_EQ(ini->ReadString(u"One", u"A", u"-"), u"-");
}

TEST(IniFiles, WhatALineCannotHoldIsRefused) {
  TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(String());
  ini->WriteString(u"S", u"Name", u"kept");
  // Each row would break the line format if it were written as it stands. The first value would
  // open a section Injected with Evil=1 in it, a line break in a section name would cut its header
  // in two, and an equals sign in a key would move the point where key and value are split.
  const struct {
    String section, ident, value;
  } cases[] = {
      {u"S", u"Name", u"a\r\n[Injected]\r\nEvil=1"},
      {u"S", u"Name", u"line\nfeed"},
      {u"S", u"Name", String(u"nul") + Char(0) + u"after"},
      {u"S\r\n[T]", u"Name", u"v"},
      {u"S", u"Na=me", u"v"},
      {u"S", u"Na\rme", u"v"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(ini->WriteString(c.section, c.ident, c.value), EIniFileException) << UTF8Encode(c.value);
  }
  TOwned<TStringList> out = NewList();
  ini->GetStrings(out.get());
  // The refused writes changed nothing: Name keeps its value and no section T has appeared, so an
  // exception leaves the store usable.
  EXPECT_EQ(Joined(out.get()), u"[S]|Name=kept||");
  // Characters that fit a line are fine.
  ini->WriteString(u"S [x]", u"Name", u"=;[]\"'\t");
  EXPECT_EQ(ini->ReadString(u"S [x]", u"Name", u""), u"=;[]\"'\t");
}

TEST(IniFiles, FilesKeepTheirEncodingAndNeverLoseCharacters) {
  TTempFolder tmp;
  // The literal "\x80" "5" is written in two parts because a hex escape takes every hex digit that
  // follows; in one piece, the 5 would become part of the escape. The byte 80 is the euro sign in
  // the ANSI code page expected here.
  struct Case {
    const char* what;
    std::string before;    // the file as it was ("" for none)
    String value;          // written into it
    std::string expected;  // the file afterwards
  } cases[] = {
      {"ANSI stays ANSI", "[S]\r\nOld=caf\xE9\r\n", u"\u20AC5", "[S]\r\nOld=caf\xE9\r\nNew=\x80" "5\r\n\r\n"},
      {"UTF-8 stays UTF-8", "\xEF\xBB\xBF[S]\r\nOld=caf\xC3\xA9\r\n", u"x",
       "\xEF\xBB\xBF[S]\r\nOld=caf\xC3\xA9\r\nNew=x\r\n\r\n"},
      {"ANSI that cannot hold it becomes UTF-8", "[S]\r\nOld=caf\xE9\r\n", u"\u4E2D",
       "\xEF\xBB\xBF[S]\r\nOld=caf\xC3\xA9\r\nNew=\xE4\xB8\xAD\r\n\r\n"},
      {"a new file", "", u"plain", "[S]\r\nNew=plain\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a row would inherit the keys and the byte order mark left by the row before.
    // It matters most for the row that expects a new file and so writes none itself.
    std::filesystem::remove(tmp.File("e.ini"));
    if (!c.before.empty()) tmp.Write("e.ini", c.before);
    TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(tmp.Name("e.ini"));
    ini->WriteString(u"S", u"New", c.value);
    ini->UpdateFile();
    // Old must keep its text in each row that starts with it. When the file changes from ANSI to
    // UTF-8, its last letter goes from the byte E9 to C3 A9 and the mark EF BB BF is put in front.
    EXPECT_EQ(tmp.Read("e.ini"), c.expected);
    TOwned<TMemIniFile> again = MakeOwned<TMemIniFile>(tmp.Name("e.ini"));
    // A second store gets no hint about the encoding, so it has to recognise it from the file.
    EXPECT_EQ(again->ReadString(u"S", u"New", u""), c.value);
  }
  // An encoding given explicitly reads and writes the file.
  TOwned<TMemIniFile> wide = MakeOwned<TMemIniFile>(tmp.Name("w.ini"), TEncoding::Unicode());
  wide->WriteString(u"S", u"K", u"v");
  wide->UpdateFile();
  // The length is given because the text contains zero bytes and would otherwise end at the first
  // one. It is 2 bytes for the mark plus 2 for each of the 12 characters, 26 in all.
  EXPECT_EQ(tmp.Read("w.ini"), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0v\0\r\0\n\0\r\0\n\0", 26));
  TOwned<TMemIniFile> ansi = MakeOwned<TMemIniFile>(tmp.Name("a.ini"), TEncoding::ANSI());
  ansi->WriteString(u"S", u"K", u"\u4E2D");
  ansi->UpdateFile();
  // An encoding passed by the caller is kept even when it cannot hold the text: the character
  // becomes a question mark. The change to UTF-8 seen above happens when the store chooses for
  // itself.
  EXPECT_EQ(tmp.Read("a.ini"), "[S]\r\nK=?\r\n\r\n");

  // The file kept by TIniFile follows the same rule, write after write.
  TOwned<TIniFile> file = MakeOwned<TIniFile>(tmp.Name("f.ini"));
  file->WriteString(u"S", u"A", u"caf\u00E9");
  // A new file starts as ANSI without a mark. Unlike the text saved by UpdateFile, it has no blank
  // line at the end.
  EXPECT_EQ(tmp.Read("f.ini"), "[S]\r\nA=caf\xE9\r\n");
  // One character outside ANSI converts the whole file, including the value of A that is already
  // in it.
  file->WriteString(u"S", u"B", u"\u4E2D");
  EXPECT_EQ(tmp.Read("f.ini"), "\xEF\xBB\xBF[S]\r\nA=caf\xC3\xA9\r\nB=\xE4\xB8\xAD\r\n");
  // Removing the key that needed UTF-8 does not turn the file back into ANSI.
  file->DeleteKey(u"S", u"B");
  EXPECT_EQ(tmp.Read("f.ini"), "\xEF\xBB\xBF[S]\r\nA=caf\xC3\xA9\r\n");
}

// Damaged text reads on with replacements, but no write puts them into the
// file in place of what was there.
TEST(IniFiles, DamagedFilesReadOnAndAreNotRewritten) {
  TTempFolder tmp;
  // C3 opens a two-byte UTF-8 sequence, but a carriage return follows, so it cannot be decoded.
  // The mark in front matters: it declares the file as UTF-8, whereas in ANSI text C3 would be an
  // ordinary letter.
  const std::string damaged = "\xEF\xBB\xBF[S]\r\nK=caf\xC3\r\n";
  const String name = tmp.Write("d.ini", damaged);
  TOwned<TMemIniFile> mem = MakeOwned<TMemIniFile>(name);
  EXPECT_EQ(mem->ReadString(u"S", u"K", u""), u"caf\uFFFD");
  mem->WriteString(u"S", u"New", u"x");
  // The change itself was accepted in memory; the error comes with the save. TIniFile saves within
  // the write, so there WriteString is the call that throws.
  EXPECT_THROW(mem->UpdateFile(), EEncodingError);
  TOwned<TIniFile> file = MakeOwned<TIniFile>(name);
  EXPECT_EQ(file->ReadString(u"S", u"K", u""), u"caf\uFFFD");
  EXPECT_THROW(file->WriteString(u"S", u"New", u"x"), EEncodingError);
  EXPECT_EQ(tmp.Read("d.ini"), damaged);
}

// After a rename FileName names the file that UpdateFile writes and a
// reload reads, not the one the object was made on.
TEST(IniFiles, MemIniFileRenameAndReload) {
  TTempFolder tmp;
  tmp.Write("one.ini", "[S]\r\nK=1\r\n");
  tmp.Write("two.ini", "[S]\r\nK=2\r\n");
  tmp.Write("three.ini", "[S]\r\nK=3\r\n");
  TOwned<TMemIniFile> ini = MakeOwned<TMemIniFile>(tmp.Name("one.ini"));
  // With false nothing is read: the values loaded from one.ini stay in memory under the new name,
  // and UpdateFile then overwrites the K=2 in two.ini.
  ini->Rename(tmp.Name("two.ini"), false);
  EXPECT_EQ(ini->FileName(), tmp.Name("two.ini"));
  EXPECT_EQ(ini->ReadString(u"S", u"K", u""), u"1");
  ini->UpdateFile();
  EXPECT_EQ(tmp.Read("two.ini"), "[S]\r\nK=1\r\n\r\n");
  // The missing blank line at the end shows that one.ini was not saved again, since UpdateFile
  // would have added it.
  EXPECT_EQ(tmp.Read("one.ini"), "[S]\r\nK=1\r\n");
  ini->Rename(tmp.Name("three.ini"), true);
  EXPECT_EQ(ini->FileName(), tmp.Name("three.ini"));
  EXPECT_EQ(ini->ReadString(u"S", u"K", u""), u"3");
  // Reloading from a file that does not exist empties the store without an error, so the 3 from
  // three.ini must not linger.
  ini->Rename(tmp.Name("none.ini"), true);
  EXPECT_EQ(ini->FileName(), tmp.Name("none.ini"));
  EXPECT_EQ(ini->ReadString(u"S", u"K", u"gone"), u"gone");
}

TEST(IniFiles, IniFileSectionValuesGiveEachNameItsFirstValue) {
  TTempFolder tmp;
  tmp.Write("d.ini",
            "[S]\r\n"
            "A=1\r\n"
            "b='two'\r\n"
            "; a comment\r\n"
            "a=3\r\n"
            "B=4\r\n"
            "c=\"q\"\r\n"
            "[T]\r\n"
            "A=other\r\n");
  TOwned<TIniFile> ini = MakeOwned<TIniFile>(tmp.Name("d.ini"));
  TOwned<TStringList> list = NewList();
  // Repeated names stay in the list with their own spelling, but each shows the first value that
  // matches without regard to case: "a=3" is listed as a=1 and "B=4" as B=two. The A in section T
  // must not mix in.
  ini->ReadSectionValues(u"s", list.get());
  // As ReadString reads each name: the first of its kind, without quotes.
  EXPECT_EQ(Joined(list.get()), u"A=1|b=two|a=1|B=two|c=q|");
  TOwned<TStringList> names = NewList();
  ini->ReadSection(u"S", names.get());
  // Checks the rule against the store itself: both lists must hold the same names in the same
  // order, and each value must be what ReadString returns for that name.
  for (Integer i = 0; i < names->Count(); ++i)
    EXPECT_EQ(list->Strings(i), names->Strings(i) + u"=" + ini->ReadString(u"S", names->Strings(i), u""));
  // The list still holds five items, so a count of 0 shows that asking for an unknown section
  // clears it.
  ini->ReadSectionValues(u"None", list.get());
  EXPECT_EQ(list->Count(), 0);
}

TEST(IniFiles, IniFileWritesAtOnceAndKeepsTheFilesLayout) {
  TTempFolder tmp;
  tmp.Write("p.ini",
            "; settings of the tool\r\n"
            "[Main]\r\n"
            "  Width = 640 \r\n"
            "; the caption is quoted\r\n"
            "Caption=\"Hello World\"\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=value\r\n");
  TOwned<TIniFile> ini = MakeOwned<TIniFile>(tmp.Name("p.ini"));
  EXPECT_EQ(ini->ReadInteger(u"main", u"width", 0), 640);
  EXPECT_EQ(ini->ReadString(u"Main", u"Caption", u""), u"Hello World");

  // Only the line of this key is rewritten, and it loses its blanks: "  Width = 640 " becomes
  // "Width=800". Comments and the quotes around Caption stay.
  ini->WriteInteger(u"Main", u"Width", 800);
  // A new key goes after the last key of its section, ahead of the blank line before [Other]. The
  // new section that follows goes to the end of the file, parted by a blank line.
  ini->WriteString(u"Main", u"Height", u"480");
  ini->WriteString(u"New", u"A", u"1");
  EXPECT_EQ(tmp.Read("p.ini"),
            "; settings of the tool\r\n"
            "[Main]\r\n"
            "Width=800\r\n"
            "; the caption is quoted\r\n"
            "Caption=\"Hello World\"\r\n"
            "Height=480\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=value\r\n"
            "\r\n"
            "[New]\r\n"
            "A=1\r\n");
  // Another reader sees every change at once.
  TOwned<TMemIniFile> mem = MakeOwned<TMemIniFile>(tmp.Name("p.ini"));
  EXPECT_EQ(mem->ReadString(u"Main", u"Height", u""), u"480");

  TOwned<TStringList> list = NewList();
  ini->ReadSections(list.get());
  EXPECT_EQ(Joined(list.get()), u"Main|Other|New|");
  ini->ReadSection(u"main", list.get());
  EXPECT_EQ(Joined(list.get()), u"Width|Caption|Height|");
  ini->ReadSectionValues(u"Main", list.get());
  EXPECT_EQ(Joined(list.get()), u"Width=800|Caption=Hello World|Height=480|");
  EXPECT_TRUE(ini->ValueExists(u"other", u"KEY"));

  ini->DeleteKey(u"Main", u"Caption");
  // The blank line behind Other goes with it, so a single one is left between Main and New. The
  // comment above Caption stays even though its key is gone.
  ini->EraseSection(u"Other");
  EXPECT_EQ(tmp.Read("p.ini"),
            "; settings of the tool\r\n"
            "[Main]\r\n"
            "Width=800\r\n"
            "; the caption is quoted\r\n"
            "Height=480\r\n"
            "\r\n"
            "[New]\r\n"
            "A=1\r\n");

  // A change made by someone else shows in the next read.
  tmp.Write("p.ini", "[Main]\r\nWidth=1024\r\nExtra=yes\r\n");
  EXPECT_EQ(ini->ReadString(u"Main", u"Extra", u""), u"yes");
  EXPECT_EQ(ini->ReadInteger(u"Main", u"Width", 0), 1024);
}

TEST(IniFiles, IniFileWithoutItsFile) {
  TTempFolder tmp;
  TOwned<TIniFile> ini = MakeOwned<TIniFile>(tmp.Name("none.ini"));
  // A TIniFile can be made on a missing file. Reads then give the default, lists come back empty,
  // and the first write creates the file.
  EXPECT_EQ(ini->ReadString(u"S", u"K", u"def"), u"def");
  TOwned<TStringList> list = NewList();
  ini->ReadSections(list.get());
  EXPECT_EQ(list->Count(), 0);
  ini->WriteString(u"S", u"K", u"v");
  EXPECT_EQ(tmp.Read("none.ini"), "[S]\r\nK=v\r\n");

  // A change that cannot reach the disk (no folder for it, a folder in the
  // file's place) raises the ini file's own error naming the file, and is
  // not seen afterwards.
  std::filesystem::create_directory(tmp.File("folder.ini"));
  for (const char* name : {"missing/x.ini", "folder.ini"}) {
    SCOPED_TRACE(name);
    TOwned<TIniFile> lost = MakeOwned<TIniFile>(tmp.Name(name));
    try {
      lost->WriteString(u"S", u"K", u"v");
      // Reached only if the write did not throw. It records the failure without leaving the loop,
      // so the second path is still tried.
      ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), u"Unable to write to " + tmp.Name(name));
    }
    EXPECT_EQ(lost->ReadString(u"S", u"K", u"def"), u"def");
  }
  EXPECT_THROW(ini->WriteString(u"S", u"K", u"two\r\nlines"), EIniFileException);
  // The refused value did no harm to the file, which still holds the earlier K=v.
  EXPECT_EQ(tmp.Read("none.ini"), "[S]\r\nK=v\r\n");
}

TEST(IniFiles, BaseInterfaceReachesEveryStore) {
  TTempFolder tmp;
  TOwned<TMemIniFile> mem = MakeOwned<TMemIniFile>(String());
  TOwned<TIniFile> file = MakeOwned<TIniFile>(tmp.Name("b.ini"));
  // The casts give both list elements the same pointer type, without which the loop could not
  // deduce the type of the list.
  for (TCustomIniFile* ini : {static_cast<TCustomIniFile*>(mem.get()), static_cast<TCustomIniFile*>(file.get())}) {
    SCOPED_TRACE(UTF8Encode(ini->ClassName()));
    ini->WriteBool(u"S", u"On", true);
    ini->WriteInteger(u"S", u"N", -42);
    EXPECT_TRUE(ini->ReadBool(u"S", u"On", false));
    EXPECT_EQ(ini->ReadInteger(u"S", u"N", 0), -42);
    EXPECT_TRUE(ini->SectionExists(u"s"));
    EXPECT_TRUE(ini->ValueExists(u"S", u"n"));
    ini->EraseSection(u"S");
    EXPECT_FALSE(ini->SectionExists(u"S"));
    // Code that holds only the base class may call this on either store; an exception from either
    // one would fail the test.
    ini->UpdateFile();
  }
}
