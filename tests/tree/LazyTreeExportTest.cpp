// The string tree's exports: separated ANSI and Unicode text, the custom
// export's events, the CSV file, the clipboard blocks, HTML and RTF.
#include <map>
#include <vector>

#include "TempFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "tests/tree/LazyStringTreeFixture.h"

namespace tree_test {
namespace {

class LazyTreeExport : public TLazyTreeTest {
 protected:
  // A tree whose cells come from FCells (column -1 reads the first cell),
  // with a column for each caption; no caption, no columns.
  TTextTree* NewExportTree(std::vector<String> captions) {
    TTextTree* t = NewTree<TTextTree>();
    for (const String& caption : captions) t->Header()->Columns()->Add()->SetText(caption);
    t->OnGetText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
      const auto it = FCells.find(node);
      const size_t index = column < 0 ? 0 : static_cast<size_t>(column);
      text = it != FCells.end() && index < it->second.size() ? it->second[index] : String();
    };
    return t;
  }
  PLazyNode Row(TTextTree* t, PLazyNode parent, std::vector<String> cells) {
    PLazyNode n = t->Add(parent);
    FCells[n] = std::move(cells);
    return n;
  }
  // "Name" (main) and "Count"; A (1) with its child B (2).
  TTextTree* NameCountTree() {
    TTextTree* t = NewExportTree({u"Name", u"Count"});
    PLazyNode a = Row(t, nullptr, {u"A", u"1"});
    Row(t, a, {u"B", u"2"});
    return t;
  }
  static std::string Bytes(HGLOBAL block) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    std::string result(p, GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
  }

  std::map<PLazyNode, std::vector<String>> FCells;
};

TEST_F(LazyTreeExport, SeparatedTextShiftsTheMainColumnByLevelAndQuotesWhatAReaderWouldSplit) {
  TTextTree* t = NameCountTree();
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "Name\t\tCount\r\nA\t\t1\r\n\tB\t2\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"Name\t\tCount\r\nA\t\t1\r\n\tB\t2\r\n");
  EXPECT_EQ(t->ContentToText(tstAll, AnsiString("; ")), "Name; ; Count\r\nA; ; 1\r\n; B; 2\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, String(u"||")), u"Name||||Count\r\nA||||1\r\n||B||2\r\n");

  struct TCase {
    String Cell;
    AnsiString Ansi;
    String Unicode;
  };
  const TCase cases[] = {
      {u"x\"y", "\"x\"\"y\"", u"x\"y"},  // a quote alone is quoted in ANSI text only
      {u"a\tb\"c", "\"a\tb\"\"c\"", u"\"a\tb\"\"c\""},
      {u"two\r\nlines", "\"two\r\nlines\"", u"\"two\r\nlines\""},
      {u"a<&>b", "a<&>b", u"a<&>b"},
      {u"\u20AC\u4E2D", "\x80?", u"\u20AC\u4E2D"},  // Windows-1252 holds the euro sign only
  };
  TTextTree* one = NewExportTree({u"C"});
  PLazyNode n = Row(one, nullptr, {});
  for (const TCase& c : cases) {
    FCells[n] = {c.Cell};
    EXPECT_EQ(one->ContentToText(tstAll, '\t'), "C\r\n" + c.Ansi + "\r\n");
    EXPECT_EQ(one->ContentToUnicode(tstAll, u'\t'), u"C\r\n" + c.Unicode + u"\r\n");
  }
}

TEST_F(LazyTreeExport, WithoutColumnsEachNodeIsOneIndentedLineAndAnEmptySourceNoText) {
  TTextTree* t = NewExportTree({});
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"");
  PLazyNode a = Row(t, nullptr, {u"A"});
  Row(t, a, {u"B"});
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "A\r\n\tB\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u','), u"A\r\n,B\r\n");

  TTextTree* headed = NewExportTree({u"Name", u"Count"});
  EXPECT_EQ(headed->ContentToText(tstAll, '\t'), "Name\tCount\r\n");
  EXPECT_EQ(headed->ContentToUnicode(tstSelected, u'\t'), u"Name\tCount\r\n");
}

TEST_F(LazyTreeExport, TheExportModeAndTheNodeEventsFilterTheAnsiTextButNotTheUnicodeText) {
  TTextTree* t = NewExportTree({u"N"});
  PLazyNode a = Row(t, nullptr, {u"a"});
  PLazyNode b = Row(t, nullptr, {u"b"});
  PLazyNode c = Row(t, nullptr, {u"c"});
  for (PLazyNode n : {a, b, c}) t->SetCheckType(n, ctCheckBox);
  t->SetCheckState(a, csCheckedNormal);
  t->SetCheckState(c, csCheckedNormal);
  t->TreeOptions()->SetExportMode(emChecked);
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "N\r\na\r\nc\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"N\r\na\r\nb\r\nc\r\n");
  t->TreeOptions()->SetExportMode(emUnchecked);
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "N\r\nb\r\n");

  // A node the event refuses is left out alone; the others are told after.
  t->TreeOptions()->SetExportMode(emAll);
  std::vector<PLazyNode> after;
  t->OnBeforeNodeExport = [&](TBaseLazyTree*, TLTExportType type, PLazyNode n) {
    EXPECT_EQ(type, etText);
    return n != a;
  };
  t->OnAfterNodeExport = [&](TBaseLazyTree*, TLTExportType, PLazyNode n) { after.push_back(n); };
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "N\r\nb\r\nc\r\n");
  EXPECT_EQ(after, (std::vector<PLazyNode>{b, c}));
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"N\r\na\r\nb\r\nc\r\n");
  EXPECT_EQ(after.size(), 2u);

  // The source picks the walk: selected nodes only, checked ones only.
  t->SetSelected(b, true);
  EXPECT_EQ(t->ContentToUnicode(tstSelected, u'\t'), u"N\r\nb\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstChecked, u'\t'), u"N\r\na\r\nc\r\n");
}

TEST_F(LazyTreeExport, TheCustomExportFiresTheHeaderColumnAndNodeEventsInOrder) {
  TTextTree* t = NameCountTree();
  t->Header()->SetOptions(t->Header()->Options() + hoVisible);
  t->TreeOptions()->SetExportMode(emChecked);
  PLazyNode a = t->GetFirst();
  t->SetCheckType(a, ctCheckBox);
  t->SetCheckState(a, csCheckedNormal);
  std::vector<std::string> log;
  const auto tree = [&](const char* name) {
    return [&log, name](TBaseLazyTree*, TLTExportType type) {
      EXPECT_EQ(type, etCustom);
      log.push_back(name);
    };
  };
  const auto column = [&](const char* name) {
    return [&log, name](TBaseLazyTree*, TLTExportType, TLazyTreeColumn* c) {
      log.push_back(name + std::to_string(c->Index()));
    };
  };
  t->OnBeforeTreeExport = tree("tree{");
  t->OnAfterTreeExport = tree("}tree");
  t->OnBeforeHeaderExport = tree("header{");
  t->OnAfterHeaderExport = tree("}header");
  t->OnBeforeColumnExport = column("<");
  t->OnColumnExport = column("=");
  t->OnAfterColumnExport = column(">");
  t->OnBeforeNodeExport = [&](TBaseLazyTree*, TLTExportType, PLazyNode n) {
    log.push_back("<" + UTF8Encode(t->GetText(n, 0)));
    return false;  // answers are ignored here
  };
  t->OnNodeExport = [&](TBaseLazyTree*, TLTExportType, PLazyNode n) {
    log.push_back("=" + UTF8Encode(t->GetText(n, 0)));
    return true;
  };
  t->OnAfterNodeExport = [&](TBaseLazyTree*, TLTExportType, PLazyNode n) {
    log.push_back(">" + UTF8Encode(t->GetText(n, 0)));
  };
  t->Header()->Columns()->Items(1)->SetPosition(0);
  t->ContentToCustom(tstAll);
  EXPECT_EQ(log, (std::vector<std::string>{"tree{", "header{", "<1", "=1", ">1", "<0", "=0", ">0", "}header", "<A",
                                           "=A", ">A", "}tree"}));

  // A hidden header exports no header events.
  log.clear();
  t->Header()->SetOptions(t->Header()->Options() - hoVisible);
  t->ContentToCustom(tstAll);
  EXPECT_EQ(log, (std::vector<std::string>{"tree{", "<A", "=A", ">A", "}tree"}));
}

TEST_F(LazyTreeExport, TheCsvFileHoldsTheTopLevelRowsQuotedWithEveryColumnInIndexOrder) {
  TTempFolder dir;
  TTextTree* t = NameCountTree();
  Row(t, nullptr, {u"say \"hi\"", u""});
  t->Header()->Columns()->Items(1)->SetOptions(t->Header()->Columns()->Items(1)->Options() - coVisible);
  t->Header()->Columns()->Items(1)->SetPosition(0);
  EXPECT_TRUE(t->SaveToCSVFile(dir.Name("t.csv"), true));
  EXPECT_EQ(dir.Read("t.csv"), "\"Name\",\"Count\"\r\n\"A\",\"1\"\r\n\"say \"\"hi\"\"\",\" \"\r\n");
  EXPECT_TRUE(t->SaveToCSVFile(dir.Name("t.csv"), false));
  EXPECT_EQ(dir.Read("t.csv"), "\"A\",\"1\"\r\n\"say \"\"hi\"\"\",\" \"\r\n");

  TTextTree* bare = NewExportTree({});
  PLazyNode a = Row(bare, nullptr, {u"A"});
  Row(bare, a, {u"B"});
  Row(bare, nullptr, {u"C"});
  EXPECT_TRUE(bare->SaveToCSVFile(dir.Name("bare.csv"), true));
  EXPECT_EQ(dir.Read("bare.csv"), "\r\n\r\n\r\n");

  EXPECT_FALSE(t->SaveToCSVFile(u"", true));
  dir.Write("keep.csv", "old");
  EXPECT_THROW(t->SaveToCSVFile(dir.Name("missing/t.csv"), true), EFCreateError);
  EXPECT_EQ(dir.Read("keep.csv"), "old");
}

TEST_F(LazyTreeExport, ClipboardBlocksHoldTheTextWithItsTerminatorAndUnknownFormatsNothing) {
  TTextTree* empty = NewExportTree({});
  EXPECT_EQ(Bytes(empty->ContentToClipboard(CF_TEXT, tstSelected)), std::string(1, '\0'));
  EXPECT_EQ(Bytes(empty->ContentToClipboard(CF_UNICODETEXT, tstSelected)), std::string(2, '\0'));

  TTextTree* t = NameCountTree();
  EXPECT_EQ(Bytes(t->ContentToClipboard(CF_TEXT, tstAll)), std::string("Name\t\tCount\r\nA\t\t1\r\n\tB\t2\r\n") + '\0');
  const std::string wide = Bytes(t->ContentToClipboard(CF_UNICODETEXT, tstAll));
  ASSERT_EQ(wide.size(), 2u * 26u);
  EXPECT_EQ(wide.substr(0, 4), std::string("N\0a\0", 4));
  EXPECT_EQ(wide.substr(wide.size() - 4), std::string("\n\0\0\0", 4));
  // The locale's list separator, a comma in English (United States).
  EXPECT_EQ(Bytes(t->ContentToClipboard(CsvFormat, tstAll)), std::string("Name,,Count\r\nA,,1\r\n,B,2\r\n") + '\0');
  EXPECT_EQ(t->ContentToClipboard(CF_BITMAP, tstAll), nullptr);
}

}  // namespace
}  // namespace tree_test
