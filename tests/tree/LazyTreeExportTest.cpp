// The string tree's exports: separated ANSI and Unicode text, the custom
// export's events, the CSV file, the clipboard blocks, HTML and RTF.
#include <cstring>
#include <map>
#include <vector>

#include "TempFolder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "tests/tree/LazyStringTreeFixture.h"
#include "tree/LazyTreeDataObject.h"

namespace tree_test {

// A string tree whose rendering for data objects is open to tests.
class TExportTree : public TTextTree {
  QM_CLASS(TExportTree, TTextTree)
 public:
  explicit TExportTree(TComponent* owner) : TTextTree(owner) {}
  using TCustomLazyStringTree::RenderDataObjectMedium;
};

}  // namespace tree_test

QM_CLASS_IMPL(tree_test::TExportTree)

namespace tree_test {
namespace {

// OnGetText looks each cell up in FCells at the moment of the export. A test can therefore change
// what a tree exports by changing the map, without touching the tree.
class LazyTreeExport : public TLazyTreeTest {
 protected:
  // A tree whose cells come from FCells (column -1 reads the first cell),
  // with a column for each caption; no caption, no columns.
  TExportTree* NewExportTree(std::vector<String> captions) {
    TExportTree* t = NewTree<TExportTree>();
    for (const String& caption : captions) t->Header()->Columns()->Add()->SetText(caption);
    t->OnGetText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
      // A node without an entry and a row shorter than the column count both read as empty text.
      const auto it = FCells.find(node);
      // Column -1 is mapped to 0 before the cast. Cast as it is, it would become a huge unsigned
      // index and fail the range check.
      const size_t index = column < 0 ? 0 : static_cast<size_t>(column);
      text = it != FCells.end() && index < it->second.size() ? it->second[index] : String();
    };
    return t;
  }
  PLazyNode Row(TTextTree* t, PLazyNode parent, std::vector<String> cells) {
    // The node has to exist first, because its pointer is the key. Text asked for while Add runs
    // finds no entry and reads as empty.
    PLazyNode n = t->Add(parent);
    FCells[n] = std::move(cells);
    return n;
  }
  // "Name" (main) and "Count"; A (1) with its child B (2).
  TExportTree* NameCountTree() {
    TExportTree* t = NewExportTree({u"Name", u"Count"});
    PLazyNode a = Row(t, nullptr, {u"A", u"1"});
    Row(t, a, {u"B", u"2"});
    return t;
  }
  // Takes over the block and frees it, so a handle may be passed only once. The copy goes by the
  // block's size and not up to the first NUL, because the terminators are part of what the tests
  // check.
  static std::string Bytes(HGLOBAL block) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    std::string result(p, GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
  }

  // All trees of a test share this map, and the node pointers keep their rows apart.
  std::map<PLazyNode, std::vector<String>> FCells;
};

TEST_F(LazyTreeExport, SeparatedTextShiftsTheMainColumnByLevelAndQuotesWhatAReaderWouldSplit) {
  TTextTree* t = NameCountTree();
  // With two levels the main column takes two fields. A puts its text in the first and leaves the
  // second empty, B does the reverse, and the heading is padded like A. Each line thus has three
  // fields and Count stays aligned.
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "Name\t\tCount\r\nA\t\t1\r\n\tB\t2\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"Name\t\tCount\r\nA\t\t1\r\n\tB\t2\r\n");
  // A separator longer than one character is repeated whole for each level.
  EXPECT_EQ(t->ContentToText(tstAll, AnsiString("; ")), "Name; ; Count\r\nA; ; 1\r\n; B; 2\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, String(u"||")), u"Name||||Count\r\nA||||1\r\n||B||2\r\n");

  struct TCase {
    String Cell;
    AnsiString Ansi;
    String Unicode;
  };
  // Each cell is given with the ANSI and the Unicode text expected for it. A cell holding the
  // separator or a line break is wrapped in quotes, with the quotes inside doubled: a, tab, b,
  // quote, c gains an outer pair and a second inner quote. Markup characters pass through
  // unchanged, since this is plain text.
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
    // One tree serves all cases, as the next export reads the new cell from the map.
    FCells[n] = {c.Cell};
    EXPECT_EQ(one->ContentToText(tstAll, '\t'), "C\r\n" + c.Ansi + "\r\n");
    EXPECT_EQ(one->ContentToUnicode(tstAll, u'\t'), u"C\r\n" + c.Unicode + u"\r\n");
  }
}

TEST_F(LazyTreeExport, WithoutColumnsEachNodeIsOneIndentedLineAndAnEmptySourceNoText) {
  TTextTree* t = NewExportTree({});
  // With neither columns nor nodes there is no heading line either, so the text is entirely empty.
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"");
  PLazyNode a = Row(t, nullptr, {u"A"});
  Row(t, a, {u"B"});
  // The level shows as leading separators: none for A, one for B.
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "A\r\n\tB\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u','), u"A\r\n,B\r\n");

  TTextTree* headed = NewExportTree({u"Name", u"Count"});
  // With no rows there are no deeper levels to make room for, so a single separator stands between
  // the headings. The heading line is written even when the source selects nothing.
  EXPECT_EQ(headed->ContentToText(tstAll, '\t'), "Name\tCount\r\n");
  EXPECT_EQ(headed->ContentToUnicode(tstSelected, u'\t'), u"Name\tCount\r\n");
}

TEST_F(LazyTreeExport, TheExportModeAndTheNodeEventsFilterTheAnsiTextButNotTheUnicodeText) {
  TTextTree* t = NewExportTree({u"N"});
  PLazyNode a = Row(t, nullptr, {u"a"});
  PLazyNode b = Row(t, nullptr, {u"b"});
  PLazyNode c = Row(t, nullptr, {u"c"});
  // The nodes need a check type before the check states below are given to them.
  for (PLazyNode n : {a, b, c}) t->SetCheckType(n, ctCheckBox);
  t->SetCheckState(a, csCheckedNormal);
  t->SetCheckState(c, csCheckedNormal);
  // The export mode drops b from the ANSI text. The Unicode text, exported from the same tree with
  // the same source, still has all three rows.
  t->TreeOptions()->SetExportMode(emChecked);
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "N\r\na\r\nc\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"N\r\na\r\nb\r\nc\r\n");
  t->TreeOptions()->SetExportMode(emUnchecked);
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "N\r\nb\r\n");

  // A node the event refuses is left out alone; the others are told after.
  t->TreeOptions()->SetExportMode(emAll);
  std::vector<PLazyNode> after;
  // Returning false leaves out the row and also its after-event, so the list filled below holds b
  // and c but not a.
  t->OnBeforeNodeExport = [&](TBaseLazyTree*, TLTExportType type, PLazyNode n) {
    EXPECT_EQ(type, etText);
    return n != a;
  };
  t->OnAfterNodeExport = [&](TBaseLazyTree*, TLTExportType, PLazyNode n) { after.push_back(n); };
  EXPECT_EQ(t->ContentToText(tstAll, '\t'), "N\r\nb\r\nc\r\n");
  EXPECT_EQ(after, (std::vector<PLazyNode>{b, c}));
  EXPECT_EQ(t->ContentToUnicode(tstAll, u'\t'), u"N\r\na\r\nb\r\nc\r\n");
  // The count is still 2 after a Unicode export, which shows that this export did not raise the
  // after-event.
  EXPECT_EQ(after.size(), 2u);

  // The source picks the walk: selected nodes only, checked ones only.
  t->SetSelected(b, true);
  // Rows of the Unicode text are narrowed by the source argument, here to the selected node b.
  EXPECT_EQ(t->ContentToUnicode(tstSelected, u'\t'), u"N\r\nb\r\n");
  EXPECT_EQ(t->ContentToUnicode(tstChecked, u'\t'), u"N\r\na\r\nc\r\n");
}

TEST_F(LazyTreeExport, TheCustomExportFiresTheHeaderColumnAndNodeEventsInOrder) {
  TTextTree* t = NameCountTree();
  t->Header()->SetOptions(t->Header()->Options() + hoVisible);
  // Only A is checked below, so its child B is missing from the log although the source is tstAll.
  t->TreeOptions()->SetExportMode(emChecked);
  PLazyNode a = t->GetFirst();
  t->SetCheckType(a, ctCheckBox);
  t->SetCheckState(a, csCheckedNormal);
  std::vector<std::string> log;
  // Builds a handler that logs a fixed name. The name is captured by value, because the parameter
  // is gone once the outer lambda returns, and the log by reference.
  const auto tree = [&](const char* name) {
    return [&log, name](TBaseLazyTree*, TLTExportType type) {
      EXPECT_EQ(type, etCustom);
      log.push_back(name);
    };
  };
  const auto column = [&](const char* name) {
    return [&log, name](TBaseLazyTree*, TLTExportType, TLazyTreeColumn* c) {
      // Logs the column's index and not its position, which lets the test see in which order the
      // columns are visited.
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
  // Moves the second column to the front. The log then shows column 1 before column 0, so the
  // column events follow the position on screen.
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
  // The second column is hidden and moved to the front, yet the file has it in second place: the
  // CSV export heeds neither visibility nor position.
  t->Header()->Columns()->Items(1)->SetOptions(t->Header()->Columns()->Items(1)->Options() - coVisible);
  t->Header()->Columns()->Items(1)->SetPosition(0);
  EXPECT_TRUE(t->SaveToCSVFile(dir.Name("t.csv"), true));
  // B is missing because it is a child node. Quotes within a cell are doubled, and the empty cell
  // is written as a quoted single space.
  EXPECT_EQ(dir.Read("t.csv"), "\"Name\",\"Count\"\r\n\"A\",\"1\"\r\n\"say \"\"hi\"\"\",\" \"\r\n");
  // Without the heading line the same file is written again, and its old content is replaced, not
  // added to.
  EXPECT_TRUE(t->SaveToCSVFile(dir.Name("t.csv"), false));
  EXPECT_EQ(dir.Read("t.csv"), "\"A\",\"1\"\r\n\"say \"\"hi\"\"\",\" \"\r\n");

  TTextTree* bare = NewExportTree({});
  PLazyNode a = Row(bare, nullptr, {u"A"});
  Row(bare, a, {u"B"});
  Row(bare, nullptr, {u"C"});
  // With no columns a line has no fields but still gets its line end: one for the heading and one
  // each for A and C. The child B adds none.
  EXPECT_TRUE(bare->SaveToCSVFile(dir.Name("bare.csv"), true));
  EXPECT_EQ(dir.Read("bare.csv"), "\r\n\r\n\r\n");

  // An empty name is turned down by the return value, while a path that cannot be created throws.
  EXPECT_FALSE(t->SaveToCSVFile(u"", true));
  dir.Write("keep.csv", "old");
  EXPECT_THROW(t->SaveToCSVFile(dir.Name("missing/t.csv"), true), EFCreateError);
  EXPECT_EQ(dir.Read("keep.csv"), "old");
}

TEST_F(LazyTreeExport, ClipboardBlocksHoldTheTextWithItsTerminatorAndUnknownFormatsNothing) {
  TTextTree* empty = NewExportTree({});
  // Even an empty text gives a valid block that holds just the terminator, which is one byte in
  // ANSI and two in UTF-16.
  EXPECT_EQ(Bytes(empty->ContentToClipboard(CF_TEXT, tstSelected)), std::string(1, '\0'));
  EXPECT_EQ(Bytes(empty->ContentToClipboard(CF_UNICODETEXT, tstSelected)), std::string(2, '\0'));

  TTextTree* t = NameCountTree();
  EXPECT_EQ(Bytes(t->ContentToClipboard(CF_TEXT, tstAll)), std::string("Name\t\tCount\r\nA\t\t1\r\n\tB\t2\r\n") + '\0');
  const std::string wide = Bytes(t->ContentToClipboard(CF_UNICODETEXT, tstAll));
  // The three lines have 13, 6 and 6 characters with their line ends. That makes 25, and the
  // terminator is the 26th unit of two bytes.
  ASSERT_EQ(wide.size(), 2u * 26u);
  // The length is given explicitly, as the literal holds NUL bytes that would otherwise cut the
  // string short.
  EXPECT_EQ(wide.substr(0, 4), std::string("N\0a\0", 4));
  EXPECT_EQ(wide.substr(wide.size() - 4), std::string("\n\0\0\0", 4));
  // The locale's list separator, a comma in English (United States).
  EXPECT_EQ(Bytes(t->ContentToClipboard(CsvFormat, tstAll)), std::string("Name,,Count\r\nA,,1\r\n,B,2\r\n") + '\0');
  // A format the tree cannot write gives a null handle and not an empty block.
  EXPECT_EQ(t->ContentToClipboard(CF_BITMAP, tstAll), nullptr);
}

// The CF_HTML header's offsets for fragments of several sizes, read back
// out of the payload they describe.
TEST_F(LazyTreeExport, TheHtmlPayloadsOffsetsCountItsBytes) {
  AnsiString empty;
  AddCfHtmlHeader(empty);
  // The five description lines are 97 bytes long, which is where the HTML starts. The fragment
  // starts at 269 and is empty, and the 32 bytes of closing text bring the total to 301.
  EXPECT_EQ(empty.substr(0, 97),
            "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000301\r\nStartFragment:00000269\r\nEndFragment:00000269\r\n");
  EXPECT_EQ(empty.size(), 301u);
  EXPECT_EQ(empty.substr(97, 62), "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
  EXPECT_EQ(empty.substr(269), "<!--EndFragment--></body></html>");

  // Reads the eight digits that follow a name. Because the numbers have a fixed width, the
  // description keeps its length and the first offsets stay the same for fragments of any size.
  const auto number = [](const AnsiString& payload, const char* name) {
    const size_t at = payload.find(name) + std::strlen(name);
    return std::stoul(payload.substr(at, 8));
  };
  // The second fragment has 6 characters but 9 bytes in UTF-8, so its end must be 278 and would be
  // 275 if characters were counted. The third needs five digits for its end, 70269.
  for (const AnsiString& fragment : {AnsiString("<b>x</b>"), EncodeUtf8(u"caf\u00E9 \u4E2D"), AnsiString(70000, 'y')}) {
    AnsiString payload = fragment;
    AddCfHtmlHeader(payload);
    EXPECT_EQ(payload.substr(0, 41), "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:");
    const size_t start = number(payload, "StartFragment:"), end = number(payload, "EndFragment:");
    EXPECT_EQ(start, 269u);
    EXPECT_EQ(end, 269u + fragment.size());
    EXPECT_EQ(payload.substr(start, end - start), fragment);
    EXPECT_EQ(number(payload, "EndHTML:"), payload.size());
    EXPECT_EQ(payload.substr(number(payload, "StartHTML:"), 9), "<!DOCTYPE");
  }
}

TEST_F(LazyTreeExport, ColoursFontsAndUtf8AreWrittenAsTheHtmlWants) {
  EXPECT_EQ(HtmlColor(clRed), "#FF0000");
  EXPECT_EQ(HtmlColor(clBlue), "#0000FF");
  // A TColor keeps red in its lowest byte and HTML writes red first, so 0x123456 comes out as 56,
  // 34, 12.
  EXPECT_EQ(HtmlColor(static_cast<TColor>(0x123456)), "#563412");

  TOwned<TFont> font = MakeOwned<TFont>();
  font->SetName(u"Arial");
  font->SetSize(9);
  font->SetStyle(TFontStyles{fsBold});
  font->SetColor(clBlack);
  // With a name the result is a style sheet rule for that class. With an empty name it is a style
  // attribute, leading space included, ready to be put inside a tag.
  EXPECT_EQ(WriteFontStyle("default", font.get()),
            ".default{font-family: 'Arial'; font-size: 9pt; font-style: normal; font-weight: bold; "
            "text-decoration: none; color: #000000;}");
  // The quote has to be escaped, because in the attribute form it would end the attribute's value
  // early.
  font->SetName(u"A\"B");
  font->SetStyle(TFontStyles{fsItalic, fsUnderline});
  font->SetColor(clLime);
  EXPECT_EQ(WriteFontStyle("", font.get()),
            " style=\"{font-family: 'A&quot;B'; font-size: 9pt; font-style: italic; font-weight: normal; "
            "text-decoration: underline; color: #00FF00;}\"");

  struct TCase {
    String Text;
    AnsiString Utf8;
  };
  const TCase cases[] = {
      {u"", ""},
      {u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
      {String(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80"},                  // a pair is one code point
      {String(u"\xDC00\xDC00"), "\xEF\xBF\xBD\xEF\xBF\xBD"},          // two low surrogates are two faults
      {String(u"\xD800" u"a"), "\xEF\xBF\xBD" "a"},                    // a lone high one is one
  };
  for (const TCase& c : cases) EXPECT_EQ(EncodeUtf8(c.Text), c.Utf8);
}

TEST_F(LazyTreeExport, TheHtmlTableIndentsLevelsEscapesEveryTextAndTakesThePaintedFont) {
  // One level without columns: the whole document, without spans or
  // indentation cells.
  TTextTree* flat = NewExportTree({});
  Row(flat, nullptr, {u"A"});
  // The whole text is compared here, so any change to the fixed parts of the document shows up in
  // this one place.
  EXPECT_EQ(flat->ContentToHTML(tstAll),
            "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><style type=\"text/css\">\r\n"
            ".default{font-family: 'Tahoma'; font-size: 8pt; font-style: normal; font-weight: normal; "
            "text-decoration: none; color: #000000;}\r\n"
            ".header{font-family: 'Tahoma'; font-size: 8pt; font-style: normal; font-weight: normal; "
            "text-decoration: none; color: #000000;}\r\n"
            ".noborder{border-style:none;padding-left:4px;padding-right:4px;}\r\n"
            ".normalborder {border-top:none; border-left:none; vertical-align:top;border-right:none;"
            "border-bottom:none;padding-left:4px;padding-right:4px;}</style>\r\n"
            "<table class=\"default\" bgcolor=#FFFFFF  border=\"1\" frame=box cellspacing=\"0\" cellpadding=4>\r\n"
            " <tr class=\"default\">\r\n"
            " <td class=\"normalborder\"  height=\"18px\" align=left>A</td> </tr>\r\n"
            "</table>");

  TTextTree* t = NameCountTree();
  PLazyNode a = t->GetFirst();
  // The new texts hold the characters HTML gives a meaning to, in a cell with a span and in one
  // without.
  FCells[a] = {u"R&D <x>", u"\"q\""};
  t->Header()->Columns()->Items(1)->SetText(u"<Count>");
  t->Header()->Columns()->Items(1)->SetAlignment(taRightJustify);
  const AnsiString html = t->ContentToHTML(tstAll, u"a\"b<c>");
  EXPECT_NE(html.find(" caption=\"a&quot;b&lt;c&gt;\" border="), AnsiString::npos) << html;
  // Two levels make the main column two cells wide. The heading and the top-level node A span
  // both.
  EXPECT_NE(html.find("colspan=\"2\" bgcolor=#F0F0F0 width=\"50px\">Name</th>"), AnsiString::npos) << html;
  EXPECT_NE(html.find(">&lt;Count&gt;</th>"), AnsiString::npos) << html;
  EXPECT_NE(html.find("align=left colspan=\"2\">R&amp;D &lt;x&gt;</td>"), AnsiString::npos) << html;
  EXPECT_NE(html.find("align=right>&quot;q&quot;</td>"), AnsiString::npos) << html;
  // B, one level down, is one indentation cell and its text without a span.
  EXPECT_NE(html.find(" <td height=\"18px\" class=\"normalborder\">&nbsp;</td> <td class=\"normalborder\"  "
                      "height=\"18px\" align=left>B</td>"),
            AnsiString::npos)
      << html;

  // A column with its own colour paints the indentation cells in it, and
  // a font the paint-text event changes is written on the cell.
  TLazyTreeColumn* name = t->Header()->Columns()->Items(0);
  name->SetColor(clYellow);
  t->OnPaintText = [t](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex column, TVSTTextType) {
    // Only the main cell of the top-level row turns red, so only that cell should carry a style of
    // its own.
    if (column == 0 && t->GetNodeLevel(node) == 0) canvas->Font()->SetColor(clRed);
  };
  const AnsiString painted = t->ContentToHTML(tstAll);
  EXPECT_NE(painted.find("<td class=\"noborder\" width=\"18\" height=\"18px\" bgcolor=#FFFF00>&nbsp;</td>"),
            AnsiString::npos)
      << painted;
  EXPECT_NE(painted.find(" <td class=\"normalborder\"  style=\"{font-family: 'Tahoma'; font-size: 8pt; "
                         "font-style: normal; font-weight: normal; text-decoration: none; color: #FF0000;}\" "
                         "height=\"18px\" align=left colspan=\"2\" bgcolor=#FFFF00>R&amp;D"),
            AnsiString::npos)
      << painted;
  t->OnPaintText = nullptr;

  // The clipboard block is the payload with its NUL.
  AnsiString payload = t->ContentToHTML(tstAll);
  AddCfHtmlHeader(payload);
  EXPECT_EQ(Bytes(t->ContentToClipboard(HtmlFormat, tstAll)), payload + '\0');
}

TEST_F(LazyTreeExport, TheRtfDocumentCollectsItsTablesAndEscapesEveryUnit) {
  TTextTree* t = NewExportTree({u"Name", u"Count"});
  // A pixel is written as 15 units, so the first column ends at 100 * 15 = 1500. The second, 50
  // pixels wide, ends at 2250.
  t->Header()->Columns()->Items(0)->SetWidth(100);
  // RTF takes character numbers as signed 16-bit values, so 0x8000 (32768) has to be written as
  // -32768.
  PLazyNode a = Row(t, nullptr, {u"A", String(u"\x8000")});
  PLazyNode b = Row(t, a, {u"B", u"x\r\ny"});
  Row(t, b, {u"C", u""});
  const AnsiString font = StringToAnsi(t->Font()->Name());
  const AnsiString rtf = t->ContentToRTF(tstAll);
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 " + font + ";}}{\\colortbl;", 0), 0u)
      << rtf;
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;}\\paperw15840\\paperh12240"
                     "\\margl720\\margr720\\margt720\\margb720\\uc1\\trowd\\trgaph70\\cellx1500\\cellx2250\\pard\\intbl\\ql"),
            AnsiString::npos)
      << rtf;
  EXPECT_NE(rtf.find("\\pard\\intbl \\u65\\'3f\\cell\\pard\\intbl \\u-32768\\'3f\\cell\\row"), AnsiString::npos) << rtf;
  // B is one level down and gets one tab. The two characters of the line break become a single
  // paragraph mark.
  EXPECT_NE(rtf.find("\\pard\\intbl\\tab  \\u66\\'3f\\cell\\pard\\intbl \\u120\\'3f{\\par}\\u121\\'3f\\cell\\row"),
            AnsiString::npos)
      << rtf;
  // An empty cell writes no text at all.
  EXPECT_NE(rtf.find("\\tab\\tab  \\u67\\'3f\\cell\\pard\\intbl\\cell\\row\\pard\\par}"), AnsiString::npos) << rtf;

  // A font and colour from the paint-text event join the tables, and the
  // styles switched on are switched off after the text.
  t->OnPaintText = [a](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex column, TVSTTextType) {
    // Only the second cell of A is styled. The cells written after it have to return to the tree's
    // own font.
    if (column != 1 || node != a) return;
    canvas->Font()->SetName(u"Courier New");
    canvas->Font()->SetColor(clRed);
    canvas->Font()->SetSize(12);
    canvas->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
  };
  const AnsiString painted = t->ContentToRTF(tstAll);
  EXPECT_NE(painted.find("{\\fonttbl{\\f0 " + font + ";}{\\f1 Courier New;}}"), AnsiString::npos) << painted;
  // The first entry of an RTF colour table is the empty one before the first semicolon. Black is
  // therefore number 1 and the added red number 2, the \cf2 checked below.
  EXPECT_NE(painted.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), AnsiString::npos) << painted;
  // RTF counts font sizes in half points, so 12 points are written as 24.
  EXPECT_NE(painted.find("\\i\\b\\f1\\cf2\\fs24 \\u-32768\\'3f\\i0\\b0\\cell"), AnsiString::npos) << painted;
  // The next cell in the tree's font names font 0, colour 1 and size 16 again, since the settings
  // of the styled cell would otherwise carry on.
  EXPECT_NE(painted.find("\\pard\\intbl\\tab \\f0\\cf1\\fs16 \\u66"), AnsiString::npos) << painted;
  t->OnPaintText = nullptr;

  EXPECT_EQ(RtfPaperSize(u"0"), "\\paperw16840\\paperh11907");
  EXPECT_EQ(RtfPaperSize(u"1"), "\\paperw15840\\paperh12240");
  // An empty setting gives the same paper size as the value 1.
  EXPECT_EQ(RtfPaperSize(u""), "\\paperw15840\\paperh12240");

  for (Word format : {RtfFormat, RtfNoObjectsFormat})
    EXPECT_EQ(Bytes(t->ContentToClipboard(format, tstAll)), t->ContentToRTF(tstAll) + '\0');
}

TEST_F(LazyTreeExport, NodeEventsAndTheExportModeShapeTheHtmlAndRtfRows) {
  TTextTree* t = NewExportTree({u"N"});
  PLazyNode a = Row(t, nullptr, {u"keep"});
  PLazyNode b = Row(t, a, {u"skip"});
  std::vector<TLTExportType> types;
  t->OnBeforeNodeExport = [&](TBaseLazyTree*, TLTExportType type, PLazyNode n) {
    types.push_back(type);
    // Refuses the child only, so its row must be missing from both documents.
    return n != b;
  };
  const AnsiString html = t->ContentToHTML(tstAll);
  const AnsiString rtf = t->ContentToRTF(tstAll);
  EXPECT_EQ(html.find("skip"), AnsiString::npos);
  EXPECT_NE(html.find(">keep</td>"), AnsiString::npos);
  // The RTF spells letters as numbers, so searching it for the plain word would find nothing even
  // if the row were there.
  EXPECT_EQ(rtf.find("\\u115\\'3f\\u107"), AnsiString::npos);  // "sk"
  // Each export asks once per node and passes its own type, so working out the number of levels in
  // advance raises no extra events.
  EXPECT_EQ(types, (std::vector<TLTExportType>{etHTML, etHTML, etRTF, etRTF}));

  // The HTML's span counts only the levels the export mode takes.
  t->OnBeforeNodeExport = nullptr;
  t->SetCheckType(a, ctCheckBox);
  t->SetCheckState(a, csCheckedNormal);
  // Only the top-level node is checked, which leaves one level in the export and so nothing to
  // span.
  t->TreeOptions()->SetExportMode(emChecked);
  EXPECT_EQ(t->ContentToHTML(tstAll).find("colspan"), AnsiString::npos);
}

TEST_F(LazyTreeExport, DataObjectsGetTheTextOfTheCopySetOrOfTheDraggedSelection) {
  TExportTree* t = NameCountTree();
  PLazyNode a = t->GetFirst();
  PLazyNode b = t->GetNext(a);
  // Requests one format, checks the result code and the medium, and returns the bytes. After a
  // failure the medium must hold no block. After a success pUnkForRelease is null, which leaves
  // the block to the receiver, and Bytes frees it.
  const auto render = [&](CLIPFORMAT format, bool forClipboard, HRESULT expected) {
    FORMATETC f;
    f.cfFormat = format;
    f.tymed = TYMED_HGLOBAL;
    STGMEDIUM m;
    EXPECT_EQ(t->RenderDataObjectMedium(f, m, forClipboard), expected);
    if (Failed(expected)) {
      EXPECT_EQ(m.hGlobal, nullptr);
      return std::string();
    }
    EXPECT_EQ(m.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(m.pUnkForRelease, nullptr);
    return Bytes(m.hGlobal);
  };

  t->SetSelected(b, true);
  t->CopyToClipBoard();  // B is the copy set
  // The copy set and the selection now name different nodes, so the text shows which of them a
  // request was served from.
  t->ClearSelection();
  t->SetSelected(a, true);
  // For the clipboard the text is B's row. B lies one level down, which is why the heading has two
  // separators here, while the selected A below needs only one.
  EXPECT_EQ(render(CF_TEXT, true, S_OK), std::string("Name\t\tCount\r\n\tB\t2\r\n") + '\0');
  EXPECT_EQ(render(CF_TEXT, false, S_OK), std::string("Name\tCount\r\nA\t1\r\n") + '\0');
  EXPECT_EQ(render(CsvFormat, false, S_OK), std::string("Name,Count\r\nA,1\r\n") + '\0');
  EXPECT_EQ(render(RtfFormat, false, S_OK), t->ContentToRTF(tstSelected) + '\0');

  // The tree's own format is still the base tree's; a format no one
  // renders keeps the base's answer.
  const std::string own = render(LazyTreeDataFormat, false, S_OK);
  EXPECT_GT(own.size(), 4u);
  // The block in the tree's own format is not the exported text, as the heading does not occur in
  // it.
  EXPECT_EQ(own.find("Name"), std::string::npos);
  FORMATETC bitmap;
  bitmap.cfFormat = CF_BITMAP;
  bitmap.tymed = TYMED_HGLOBAL;
  STGMEDIUM none;
  // Called directly and not through the helper, because only failure matters here and not which
  // code is returned.
  EXPECT_TRUE(Failed(t->RenderDataObjectMedium(bitmap, none, false)));
  EXPECT_EQ(none.hGlobal, nullptr);

  // A text event that throws fails the request and nothing more.
  t->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, String&) {
    // The exception must not leave RenderDataObjectMedium. It becomes E_FAIL, and the helper
    // checks that no block was left in the medium.
    throw Exception(u"no text");
  };
  render(CF_UNICODETEXT, false, E_FAIL);
}

TEST_F(LazyTreeExport, TheTreesDataObjectHandsOutItsUnicodeText) {
  TExportTree* t = NameCountTree();
  t->SetSelected(t->GetFirst(), true);
  // The format is put on the tree's list by name before the data object is made from the tree.
  t->ClipboardFormats()->Add(u"Unicode text");
  Ref<IDataObject> data(NewObject<TLTDataObject>(t, false));
  FORMATETC f;
  f.cfFormat = CF_UNICODETEXT;
  f.tymed = TYMED_HGLOBAL;
  STGMEDIUM m;
  ASSERT_EQ(data->GetData(&f, &m), S_OK);
  const std::string bytes = Bytes(m.hGlobal);
  const String expected = u"Name\tCount\r\nA\t1\r\n";
  // The text has 17 characters, so with the terminator the block is 18 units or 36 bytes long.
  ASSERT_EQ(bytes.size(), (expected.size() + 1) * 2);
  // Compares the raw bytes of the text and leaves out the terminator, which the size check has
  // already counted.
  EXPECT_EQ(std::memcmp(bytes.data(), expected.data(), expected.size() * 2), 0);
}

}  // namespace
}  // namespace tree_test
