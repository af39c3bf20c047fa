// The string tree's text: the Text property and its events, the default
// text, paths, the cached main-column widths and what resets them, the
// caption chunk of the tree stream and the stored properties.
#include "tree/LazyStringTree.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Supplies the text of each cell from a default and an event, and caches the pixel width of the
// main column's text per node. The cache is a slot reserved in each node's internal data, where 0
// means not measured; changes of text, font or node state set it back to 0. Captions are also
// written to and read from the tree stream as a chunk of their own, under this type number. On
// reading, the text goes through SetText, so the application receives it as if newly entered.
constexpr Integer CaptionChunk = 3;

}  // namespace

TCustomLazyStringTree::TCustomLazyStringTree(TComponent* owner) : TBaseLazyTree(owner), FDefaultText(u"Node") {}

void TCustomLazyStringTree::AfterConstruction() {
  inherited::AfterConstruction();
  // Before any node exists, so that every node has the slot.
  FInternalDataOffset = ReserveInternalData(sizeof(uint32_t));
  // A tree without a window gets no WM_SETFONT, yet measures and paints.
  MeasureFontCaches();
}

TClass TCustomLazyStringTree::GetOptionsClass() { return TCustomStringTreeOptions::StaticClass(); }

TCustomStringTreeOptions* TCustomLazyStringTree::GetOptions() const {
  // The cast holds because GetOptionsClass names this options class; an override must name it or a
  // descendant.
  return static_cast<TCustomStringTreeOptions*>(TreeOptions());
}

// ---------------------------------------------------------------------------
// Text

String TCustomLazyStringTree::GetText(PLazyNode node, TColumnIndex column) {
  LT_ASSERT(node != nullptr, SNodeNotNil);
  // Comes before the event, so the OnGetText handler sees an initialised node.
  EnsureInitialized(node);
  String text = FDefaultText;
  DoGetText(node, column, ttNormal, text);
  return text;
}

void TCustomLazyStringTree::SetText(PLazyNode node, TColumnIndex column, const String& value) {
  // The tree keeps no text itself: the new value goes to OnNewText, and the application has to
  // store it for OnGetText to return it.
  DoStoreNewText(node, column, value);
  // Also drops the node's cached width, which belonged to the former text.
  InvalidateNode(node);
}

String TCustomLazyStringTree::GetImageText(PLazyNode node, TLTImageKind kind, TColumnIndex column) {
  LT_ASSERT(node != nullptr, SNodeNotNil);
  EnsureInitialized(node);
  // Starts empty, not from the default text.
  String text;
  DoGetImageText(node, kind, column, text);
  return text;
}

void TCustomLazyStringTree::SetDefaultText(const String& value) {
  if (FDefaultText == value) return;
  FDefaultText = value;
  if (!Loading()) Invalidate();
}

String TCustomLazyStringTree::Path(PLazyNode node, TColumnIndex column, TVSTTextType textType, Char delimiter) {
  String result(1, delimiter);
  if (!node || node == RootNode()) return result;
  // Collected upwards, joined top first.
  result.clear();
  std::vector<String> parts;
  for (PLazyNode n = node; n && n != RootNode(); n = n->Parent) {
    // Starts from the default again at each level, so a node the handler leaves alone does not
    // take on its child's text. With '/', node b below a gives "a/b/".
    String text = FDefaultText;
    DoGetText(n, column, textType, text);
    parts.push_back(std::move(text));
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    result += *it;
    result += delimiter;
  }
  return result;
}

void TCustomLazyStringTree::DoGetText(PLazyNode node, TColumnIndex column, TVSTTextType textType, String& text) {
  if (OnGetText) OnGetText(this, node, column, textType, text);
}

void TCustomLazyStringTree::DoStoreNewText(PLazyNode node, TColumnIndex column, const String& text) {
  if (OnNewText) OnNewText(this, node, column, text);
  // Within an update block the scroll bar is left alone.
  if (UpdateCount() == 0) UpdateHorizontalScrollBar(false);
}

bool TCustomLazyStringTree::DoGetCellIsEmpty(PLazyNode node, TColumnIndex column) {
  // A cell with text is never empty; for one without, the base tree decides.
  if (!GetText(node, column).empty()) return false;
  return inherited::DoGetCellIsEmpty(node, column);
}

// Returns 0 for a match and 1 for none. With a handler assigned, the base tree's search decides
// instead.
Integer TCustomLazyStringTree::DoIncrementalSearch(PLazyNode node, const String& searchText) {
  if (OnIncrementalSearch) return inherited::DoIncrementalSearch(node, searchText);
  // An empty text has no position: neither an empty search text nor an
  // empty node text is a match.
  if (searchText.empty()) return 1;
  const String text = GetText(node, FocusedColumn());
  if (text.empty()) return 1;
  // A match is an exact, case-sensitive prefix: "ab" finds "abc" but neither "Abc" nor "a".
  return text.compare(0, searchText.size(), searchText) == 0 && text.size() >= searchText.size() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The cached main-column widths

uint32_t* TCustomLazyStringTree::CachedWidth(PLazyNode node) const {
  // An offset of 0 means that no slot has been reserved yet.
  if (!node || node == RootNode() || FInternalDataOffset == 0) return nullptr;
  return reinterpret_cast<uint32_t*>(InternalData(node, FInternalDataOffset));
}

void TCustomLazyStringTree::ResetCachedWidths() {
  if (!RootNode()) return;
  // Every node there is, without initialising any or creating children.
  for (PLazyNode n = RootNode()->FirstChild; n;) {
    if (uint32_t* width = CachedWidth(n)) *width = 0;
    if (n->FirstChild) {
      n = n->FirstChild;
      continue;
    }
    while (n && n != RootNode() && !n->NextSibling) n = n->Parent;
    n = n && n != RootNode() ? n->NextSibling : nullptr;
  }
}

TRect TCustomLazyStringTree::InvalidateNode(PLazyNode node) {
  const TRect result = inherited::InvalidateNode(node);
  if (uint32_t* width = CachedWidth(node)) {
    *width = 0;
    // A new text may need another height as well, so that is measured again too.
    node->States.Exclude(vsHeightMeasured);
  }
  return result;
}

void TCustomLazyStringTree::ReinitNode(PLazyNode node, bool recursive) {
  inherited::ReinitNode(node, recursive);
  // Initialising the node again may change its text, so the old width no longer counts.
  if (uint32_t* width = CachedWidth(node)) *width = 0;
}

void TCustomLazyStringTree::DropCachedNodeData() {
  inherited::DropCachedNodeData();
  ResetCachedWidths();
}

Integer TCustomLazyStringTree::DoGetNodeWidth(PLazyNode node, TColumnIndex column, TCanvas* canvas) {
  // Multi-line text wraps within its column, so the column's width is the answer and nothing is
  // measured. The node must not be nil.
  if (node->States.Contains(vsMultiline) && Header()->Columns()->IsValidColumn(column))
    return Header()->Columns()->Items(column)->Width();
  if (!canvas) canvas = Canvas();
  // Only the main column has a slot; other columns are measured on each call.
  if (column != Header()->MainColumn()) return DoMeasureCellWidth(canvas, node, column, GetText(node, column));
  uint32_t* cached = CachedWidth(node);
  if (!cached) return 0;
  // A text that measures 0 looks the same as one not measured, so it is measured again each time.
  // Negative results are raised to 0 before they go into the unsigned slot.
  if (*cached == 0)
    *cached = static_cast<uint32_t>(std::max(0, DoMeasureCellWidth(canvas, node, column, GetText(node, column))));
  return static_cast<Integer>(*cached);
}

// ---------------------------------------------------------------------------
// Fonts

void TCustomLazyStringTree::MeasureFontCaches(HFONT font) {
  // A memory device context needs no window, so this also works before the tree has a handle.
  HDC dc = CreateCompatibleDC(nullptr);
  const TScopeExit release([dc] { DeleteDC(dc); });
  const HGDIOBJ old = SelectObject(dc, font ? font : Font()->Handle());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  FTextHeight = metrics.tmHeight;
  SIZE size{};
  GetTextExtentPoint32W(dc, u"...", 3, &size);
  FEllipsisWidth = size.cx;
  // The former font goes back in before the scope guard deletes the device context.
  SelectObject(dc, old);
}

void TCustomLazyStringTree::WndProc(TMessage& message) {
  if (message.Msg != WM_SETFONT) {
    inherited::WndProc(message);
    return;
  }
  inherited::WndProc(message);
  // The message carries the new font handle; 0 falls back to the tree's own font.
  MeasureFontCaches(reinterpret_cast<HFONT>(message.WParam));
  // The stored widths were measured with the former font.
  ResetCachedWidths();
}

// ---------------------------------------------------------------------------
// The caption chunk

void TCustomLazyStringTree::WriteNodeChunks(TStream* stream, PLazyNode node) {
  inherited::WriteNodeChunks(stream, node);
  // A node not yet initialised is skipped, as GetText would initialise it just to save it.
  if (!GetOptions()->StringOptions().Contains(toSaveCaptions) || node == RootNode() ||
      !node->States.Contains(vsInitialized))
    return;
  const String text = GetText(node, Header()->MainColumn());
  // An empty caption leaves no chunk, so OnNewText is not called for that node on loading.
  if (text.empty()) return;
  // The size is in bytes and excludes the header: "ab" takes 4.
  const uint32_t bytes = static_cast<uint32_t>(text.size() * sizeof(Char));
  uint8_t header[8];
  const uint32_t type = CaptionChunk;
  // Shifts put the lowest byte first on any machine: for "ab" the header is 3 0 0 0 4 0 0 0.
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<uint8_t>(type >> (8 * i));
    header[4 + i] = static_cast<uint8_t>(bytes >> (8 * i));
  }
  stream->WriteBuffer(header, sizeof header);
  // UTF-16 little-endian, as the rest of the stream.
  std::vector<uint8_t> body(bytes);
  for (size_t i = 0; i < text.size(); ++i) {
    body[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    body[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  stream->WriteBuffer(body.data(), static_cast<Integer>(bytes));
}

bool TCustomLazyStringTree::ReadNodeChunk(TStream* stream, Integer version, PLazyNode node, Integer chunkType,
                                          Integer chunkSize) {
  // Chunks of other types belong to the base tree.
  if (chunkType != CaptionChunk) return inherited::ReadNodeChunk(stream, version, node, chunkType, chunkSize);
  // The size comes from the stream: it must lie inside the chunk around it
  // before anything is allocated for it.
  const Int64 start = stream->Position();
  // A negative size or one that runs past the limit raises an error. The sum is 64-bit, so a large
  // size cannot wrap round.
  if (chunkSize < 0 || start + chunkSize > ReadLimit(stream)) RaiseLazyTreeError(SCorruptStream2, 2006);
  // An odd size rounds down: 5 bytes give 2 characters. All 5 are still read, which leaves the
  // stream at the end of the chunk.
  const size_t count = static_cast<size_t>(chunkSize) / 2;
  std::vector<uint8_t> body(static_cast<size_t>(chunkSize));
  if (chunkSize > 0) stream->ReadBuffer(body.data(), chunkSize);
  String text(count, u'\0');
  for (size_t i = 0; i < count; ++i)
    text[i] = static_cast<Char>(body[2 * i] | (static_cast<uint16_t>(body[2 * i + 1]) << 8));
  // Runs even for a size of 0, which passes on an empty text.
  SetText(node, Header()->MainColumn(), text);
  return true;
}

// ---------------------------------------------------------------------------
// Stored properties

void TCustomLazyStringTree::DefineProperties(TFiler* filer) {
  inherited::DefineProperties(filer);
  // Written only when it differs from "Node". That literal must match the constructor's, or a
  // default would be lost or stored needlessly.
  filer->DefineProperty(
      u"WideDefaultText", [this](TReader* reader) { ReadWideDefaultText(reader); },
      [this](TWriter* writer) { WriteWideDefaultText(writer); }, FDefaultText != u"Node");
  // Read only: there is no writer, so the old property is never stored again.
  filer->DefineProperty(u"StringOptions", [this](TReader* reader) { ReadOldStringOptions(reader); }, nullptr,
                        false);
}

void TCustomLazyStringTree::ReadWideDefaultText(TReader* reader) { SetDefaultText(reader->ReadString()); }

void TCustomLazyStringTree::WriteWideDefaultText(TWriter* writer) { writer->WriteWideString(FDefaultText); }

void TCustomLazyStringTree::ReadOldStringOptions(TReader* reader) {
  NotifyDesignerModified();
  if (reader->NextValue() != vaSet) {
    // A value of another kind is still consumed, so the reader stands at the next property.
    reader->SkipValue();
    return;
  }
  TCustomStringTreeOptions* o = GetOptions();
  // Starts empty and replaces the whole set below: soSaveCaptions alone turns toSaveCaptions on
  // and toShowStaticText off. Unknown names are ignored.
  TLTStringOptions options;
  for (const String& ident : reader->ReadSet()) {
    if (ident == u"soSaveCaptions") options.Include(toSaveCaptions);
    else if (ident == u"soShowStaticText") options.Include(toShowStaticText);
  }
  o->SetStringOptions(options);
}

}  // namespace tree
