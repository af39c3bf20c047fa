// The string tree's text exports: tab- or separator-separated ANSI and
// Unicode text, the custom export's events, the CSV file, and the text
// formats rendered into global memory for the clipboard.
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/StringLists.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Locale.h"
#include "tree/LazyStringTree.h"

namespace tree {

// Turns the nodes of a string tree into text and hands that text on. The separated-text exports
// walk the nodes with FirstOfSource and NextOfSource, measure the deepest level first, and write
// one line per node into a growing buffer, padding the main column so that the columns after it
// line up. ContentToClipboard picks the export for a clipboard format and copies its result into
// global memory; RenderDataObjectMedium puts that block into a storage medium when the base class
// has not served the request. The custom export writes nothing and just calls events along the
// same walk, while the CSV file has its own walk and quoting.
QM_CLASS_IMPL(TBufferedAnsiString)
QM_CLASS_IMPL(TWideBufferedString)

bool TBaseLazyTree::NodePassesExportMode(PLazyNode node) const {
  // This filter comes on top of the walk: a node is exported when the source yields it and its
  // state passes here. The state is compared exactly, so a node that is neither csCheckedNormal
  // nor csUncheckedNormal passes under emAll alone.
  switch (FOptions->ExportMode()) {
    case emChecked:
      return node->CheckState == csCheckedNormal;
    case emUnchecked:
      return node->CheckState == csUncheckedNormal;
    case emAll:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Walks

PLazyNode TCustomLazyStringTree::FirstOfSource(TVSTTextSourceType source) {
  // Returns null when the source has no node, which ends the callers' loops before their first
  // round. tstAll leaves the switch and takes the plain walk below.
  switch (source) {
    case tstInitialized:
      return GetFirstInitialized();
    case tstSelected:
      return GetFirstSelected();
    case tstCutCopySet:
      return GetFirstCutCopy();
    case tstVisible:
      return GetFirstVisible(nullptr, false);
    case tstChecked:
      return GetFirstChecked(csCheckedNormal);
    case tstAll:
      break;
  }
  return GetFirst();
}

// The counterpart of FirstOfSource. Both must be called with the same source through a whole walk,
// since each case continues the order that the matching first call began.
PLazyNode TCustomLazyStringTree::NextOfSource(PLazyNode node, TVSTTextSourceType source) {
  switch (source) {
    case tstInitialized:
      return GetNextInitialized(node);
    case tstSelected:
      return GetNextSelected(node);
    case tstCutCopySet:
      return GetNextCutCopy(node);
    case tstVisible:
      return GetNextVisible(node, false);
    case tstChecked:
      return GetNextChecked(node, csCheckedNormal);
    case tstAll:
      break;
  }
  return GetNext(node);
}

// The deepest level among the nodes of a source, 0 for an empty walk. It takes a full walk of its
// own, because the padding and column spans must be known before the first line is written. With
// exportMode set, nodes that the export mode drops do not count.
uint32_t TCustomLazyStringTree::MaxSourceLevel(TVSTTextSourceType source, bool exportMode) {
  uint32_t result = 0;
  for (PLazyNode n = FirstOfSource(source); n; n = NextOfSource(n, source))
    if (!exportMode || NodePassesExportMode(n)) result = std::max(result, GetNodeLevel(n));
  return result;
}

// An empty result means that the header uses no columns or shows none. The callers then export the
// tree as a single column, read with ColumnNone.
std::vector<TLazyTreeColumn*> TCustomLazyStringTree::ExportColumns() const {
  if (!FHeader->UseColumns()) return {};
  return FHeader->Columns()->GetVisibleColumns();
}

// ---------------------------------------------------------------------------
// Separated text

namespace {

// Gives an empty text for a count of 0, which is what a top-level node needs: Repeated(";", 3) is
// ";;;", Repeated(";", 0) is "".
template <class S>
S Repeated(const S& s, uint32_t count) {
  S result;
  result.reserve(s.size() * count);
  for (uint32_t i = 0; i < count; ++i) result += s;
  return result;
}

// A field as the separated text writes it: enclosed in double quotes,
// inner ones doubled, when it holds the separator, a quote (where quotes
// count) or a line break, so that a reader splits the line where the tree
// meant it to.
template <class S>
S Field(const S& text, const S& separator, bool quoteQuotes) {
  using C = typename S::value_type;
  const C quote = C('"');
  // An empty separator is ruled out first, because find reports an empty text as found at position
  // 0 and every field would come out quoted. With quoteQuotes set, a"b becomes "a""b"; without it
  // the same text is returned as it is.
  const bool quoted = (!separator.empty() && text.find(separator) != S::npos) ||
                      (quoteQuotes && text.find(quote) != S::npos) || text.find(C('\r')) != S::npos ||
                      text.find(C('\n')) != S::npos;
  if (!quoted) return text;
  S result(1, quote);
  for (C c : text) {
    // Once a field is enclosed, its inner quotes are doubled whatever quoteQuotes says, or a
    // reader would take the first of them for the end of the field.
    if (c == quote) result += quote;
    result += c;
  }
  result += quote;
  return result;
}

}  // namespace

AnsiString TCustomLazyStringTree::ContentToText(TVSTTextSourceType source, char separator) {
  return ContentToText(source, AnsiString(1, separator));
}

// A line gives the main column maxLevel extra fields, split around its text by the node's level.
// With a tab, maxLevel 2 and a node "A" of level 1 in the main column, the line is one tab, A, one
// tab for the rest, the separating tab, then the next column's text. That text is the fourth
// field, as is its heading, which follows three tabs.
AnsiString TCustomLazyStringTree::ContentToText(TVSTTextSourceType source, const AnsiString& separator) {
  TBufferedAnsiString buffer;
  // Taken over the whole source without the export mode, so it is at least the level of any node
  // written below. The unsigned maxLevel - level therefore cannot wrap around.
  const uint32_t maxLevel = MaxSourceLevel(source, false);
  const AnsiString indent = Repeated(separator, maxLevel);
  const std::vector<TLazyTreeColumn*> columns = ExportColumns();
  const TColumnIndex mainColumn = FHeader->MainColumn();

  if (!columns.empty()) {
    for (size_t i = 0; i < columns.size(); ++i) {
      buffer.Add(StringToAnsi(columns[i]->Text()));
      if (i + 1 < columns.size()) {
        // The heading is not indented itself; all the padding goes behind it.
        if (columns[i]->Index() == mainColumn) buffer.Add(indent);
        buffer.Add(separator);
      }
    }
    buffer.AddNewLine();
  }

  for (PLazyNode n = FirstOfSource(source); n; n = NextOfSource(n, source)) {
    if (!NodePassesExportMode(n)) continue;
    // An unset event exports the node, and a handler that returns false leaves it out before
    // anything of its line is in the buffer.
    if (OnBeforeNodeExport && !OnBeforeNodeExport(this, etText, n)) continue;
    const uint32_t level = GetNodeLevel(n);
    if (columns.empty()) {
      buffer.Add(Repeated(separator, level));
      // Field gets the text after its conversion to ANSI, so the test for separators and quotes
      // sees the same bytes that are written.
      buffer.Add(Field(StringToAnsi(GetText(n, ColumnNone)), separator, true));
      buffer.AddNewLine();
      if (OnAfterNodeExport) OnAfterNodeExport(this, etText, n);
      continue;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
      const TColumnIndex column = columns[i]->Index();
      const AnsiString text = Field(StringToAnsi(GetText(n, column)), separator, true);
      if (column == mainColumn) {
        buffer.Add(Repeated(separator, level));
        buffer.Add(text);
        buffer.Add(Repeated(separator, maxLevel - level));
      } else {
        buffer.Add(text);
      }
      if (i + 1 < columns.size()) buffer.Add(separator);
    }
    if (OnAfterNodeExport) OnAfterNodeExport(this, etText, n);
    buffer.AddNewLine();
  }
  return buffer.AsString();
}

String TCustomLazyStringTree::ContentToUnicode(TVSTTextSourceType source, Char separator) {
  return ContentToUnicode(source, String(1, separator));
}

// Lays lines out like the ANSI export, with the same level padding; a change to the column
// arithmetic belongs in both.
String TCustomLazyStringTree::ContentToUnicode(TVSTTextSourceType source, const String& separator) {
  TWideBufferedString buffer;
  const uint32_t maxLevel = MaxSourceLevel(source, false);
  const String indent = Repeated(separator, maxLevel);
  const std::vector<TLazyTreeColumn*> columns = ExportColumns();
  const TColumnIndex mainColumn = FHeader->MainColumn();

  if (!columns.empty()) {
    for (size_t i = 0; i < columns.size(); ++i) {
      buffer.Add(columns[i]->Text());
      if (i + 1 < columns.size()) {
        if (columns[i]->Index() == mainColumn) buffer.Add(indent);
        buffer.Add(separator);
      }
    }
    buffer.AddNewLine();
  }

  // Every source node: the Unicode text takes neither the export mode nor
  // the node events, and leaves quotes unquoted unless the field is.
  for (PLazyNode n = FirstOfSource(source); n; n = NextOfSource(n, source)) {
    const uint32_t level = GetNodeLevel(n);
    if (columns.empty()) {
      buffer.Add(Repeated(separator, level));
      buffer.Add(Field(GetText(n, ColumnNone), separator, false));
      buffer.AddNewLine();
      continue;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
      const TColumnIndex column = columns[i]->Index();
      const String text = Field(GetText(n, column), separator, false);
      if (column == mainColumn) {
        buffer.Add(Repeated(separator, level));
        buffer.Add(text);
        buffer.Add(Repeated(separator, maxLevel - level));
      } else {
        buffer.Add(text);
      }
      if (i + 1 < columns.size()) buffer.Add(separator);
    }
    buffer.AddNewLine();
  }
  return buffer.AsString();
}

// ---------------------------------------------------------------------------
// The custom export

void TCustomLazyStringTree::ContentToCustom(TVSTTextSourceType source) {
  if (OnBeforeTreeExport) OnBeforeTreeExport(this, etCustom);
  // The header events need a visible header, whereas the text exports write their headings
  // whenever there are visible columns.
  if (FHeader->UseColumns() && FHeader->Options().Contains(hoVisible)) {
    if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etCustom);
    for (TLazyTreeColumn* column : FHeader->Columns()->GetVisibleColumns()) {
      if (OnBeforeColumnExport) OnBeforeColumnExport(this, etCustom, column);
      if (OnColumnExport) OnColumnExport(this, etCustom, column);
      if (OnAfterColumnExport) OnAfterColumnExport(this, etCustom, column);
    }
    if (OnAfterHeaderExport) OnAfterHeaderExport(this, etCustom);
  }
  for (PLazyNode n = FirstOfSource(source); n; n = NextOfSource(n, source)) {
    if (!NodePassesExportMode(n)) continue;
    if (OnBeforeNodeExport) OnBeforeNodeExport(this, etCustom, n);
    if (OnNodeExport) OnNodeExport(this, etCustom, n);
    if (OnAfterNodeExport) OnAfterNodeExport(this, etCustom, n);
  }
  if (OnAfterTreeExport) OnAfterTreeExport(this, etCustom);
}

// ---------------------------------------------------------------------------
// CSV file

namespace {

// Encloses every cell without testing it, so commas and line breaks inside need no further care;
// a"b becomes "a""b".
String CsvQuoted(const String& text) {
  String result(1, u'"');
  for (Char c : text) {
    if (c == u'"') result += u'"';
    result += c;
  }
  result += u'"';
  return result;
}

}  // namespace

// Returns false for an empty file name and for nothing else. The lines are gathered in memory
// first, so the file is not touched until all cell texts have been read.
bool TCustomLazyStringTree::SaveToCSVFile(const String& fileNameWithPath, bool includeHeading) {
  if (fileNameWithPath.empty()) return false;
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  TLazyTreeColumns* columns = FHeader->Columns();
  // Builds one line from a function that gives the text for a column position, shared by the
  // heading and the nodes. It runs over all columns by index, not just the visible ones.
  const auto line = [&](auto cell) {
    String s;
    for (Integer i = 0; i < columns->Count(); ++i) {
      if (i > 0) s += u',';
      s += CsvQuoted(cell(i));
    }
    lines->Add(s);
  };
  if (includeHeading) line([&](Integer i) { return columns->Items(i)->Text(); });
  // Follows sibling links from the first node, so child nodes get no line, and neither the export
  // mode nor the node events apply.
  for (PLazyNode n = GetFirst(); n; n = GetNextSibling(n))
    line([&](Integer i) {
      String text = GetText(n, i);
      return text.empty() ? String(u" ") : text;
    });
  lines->SaveToFile(fileNameWithPath);
  return true;
}

// ---------------------------------------------------------------------------
// Clipboard blocks

namespace {

// The byte of the locale's list separator, "," when the locale has none.
char ListSeparator() {
  Char buffer[8] = {};
  // The returned length counts the terminating null: 0 is a failure and 1 an empty separator,
  // hence the test for more than 1. Of a longer separator the first character alone is used.
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buffer, 8) > 1) return static_cast<char>(buffer[0] & 0xFF);
  return ',';
}

// The clipboard requires movable memory, so the block has to be locked to get an address for the
// copy. The caller owns the returned handle; null means the allocation failed. Callers pass at
// least one byte, the terminator.
HGLOBAL GlobalBlock(const void* bytes, size_t count) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, count);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  std::memcpy(p, bytes, count);
  GlobalUnlock(block);
  return block;
}

}  // namespace

// Null stands both for a format that is not rendered here and for a failed allocation. Otherwise
// the caller owns the block.
HGLOBAL TCustomLazyStringTree::ContentToClipboard(Word format, TVSTTextSourceType source) {
  if (format == CF_UNICODETEXT) {
    const String text = ContentToUnicode(source, u'\t');
    // The size is in bytes and includes the two-byte terminator: "ab" takes 6 bytes.
    return GlobalBlock(text.c_str(), (text.size() + 1) * sizeof(Char));
  }
  AnsiString bytes;
  if (format == CF_TEXT)
    bytes = ContentToText(source, '\t');
  else if (format == CsvFormat)
    bytes = ContentToText(source, ListSeparator());
  else if (format == RtfFormat || format == RtfNoObjectsFormat)
    bytes = ContentToRTF(source);
  else if (format == HtmlFormat) {
    bytes = ContentToHTML(source);
    AddCfHtmlHeader(bytes);
  } else
    return nullptr;
  return GlobalBlock(bytes.c_str(), bytes.size() + 1);
}

HRESULT TCustomLazyStringTree::RenderDataObjectMedium(const FORMATETC& formatEtcIn, STGMEDIUM& medium,
                                                      bool forClipboard) {
  // The base class goes first, and its failure code is kept to be returned for formats this tree
  // does not render either.
  const HRESULT result = inherited::RenderDataObjectMedium(formatEtcIn, medium, forClipboard);
  if (Succeeded(result)) return result;
  HGLOBAL block = nullptr;
  try {
    // The clipboard gets the nodes that were cut or copied, which may differ from the selection by
    // the time the data is asked for.
    block = ContentToClipboard(formatEtcIn.cfFormat, forClipboard ? tstCutCopySet : tstSelected);
  } catch (...) {
    // A failing text event must not cross the data object into the
    // program that asked for the data.
    return E_FAIL;
  }
  if (!block) return result;
  // The medium is filled in only once the block exists. With a null pUnkForRelease, the receiver
  // frees the memory itself through ReleaseStgMedium, so the handle must not be freed or kept
  // here.
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = nullptr;
  return S_OK;
}

}  // namespace tree
