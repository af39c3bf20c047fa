#pragma once
// The string tree: a tree that shows text in each cell. It asks the
// application for a cell's text through OnGetText, measures, shortens and
// paints it, keeps the width of each node's main-column text in a slot of
// the node's internal data, computes the height of multi-line nodes and
// adds the caption chunk to the tree stream.

#include <functional>

#include "tree/LazyTreeExport.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"

namespace tree {

enum TVSTTextType : uint8_t { ttNormal, ttStatic };
QM_ENUM_INFO(TVSTTextType, "TVSTTextType", {"ttNormal", "ttStatic"})
// The string options of older forms, read from "StringOptions".
enum TOldLTStringOption : uint8_t { soSaveCaptions, soShowStaticText };
QM_ENUM_INFO(TOldLTStringOption, "TOldLTStringOption", {"soSaveCaptions", "soShowStaticText"})

using TLTPaintText = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                        TColumnIndex Column, TVSTTextType TextType)>;
using TVSTGetTextEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column,
                                            TVSTTextType TextType, String& CellText)>;
using TVSTGetHintEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column,
                                            TLTTooltipLineBreakStyle& LineBreakStyle, String& HintText)>;
using TVSTNewTextEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, const String& NewText)>;
using TVSTShortenStringEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, TColumnIndex Column,
                       const String& S, Integer TextSpace, String& Result, bool& Done)>;
using TLTMeasureTextEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                               TColumnIndex Column, const String& Text, Integer& Extent)>;
using TLTDrawTextEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, TColumnIndex Column,
                       const String& Text, const TRect& CellRect, bool& DefaultDraw)>;

// The DrawTextW formats of a cell's text: one line centred vertically, or
// wrapped lines ending in an ellipsis where they run out of room.
constexpr UINT SingleLineTextFlags = DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE;
constexpr UINT MultiLineTextFlags = DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS | DT_EDITCONTROL;
// DT_LEFT, DT_RIGHT or DT_CENTER for an alignment.
UINT AlignmentTextFlag(TAlignment alignment);

class TCustomLazyStringTree : public TBaseLazyTree {
  QM_CLASS(TCustomLazyStringTree, TBaseLazyTree)
 public:
  explicit TCustomLazyStringTree(TComponent* owner);
  void AfterConstruction() override;

  // The Text[Node, Column] property. Reading initialises the node and
  // starts from DefaultText, which OnGetText may change.
  String GetText(PLazyNode node, TColumnIndex column);
  void SetText(PLazyNode node, TColumnIndex column, const String& value);
  String GetImageText(PLazyNode node, TLTImageKind kind, TColumnIndex column);
  const String& DefaultText() const { return FDefaultText; }
  void SetDefaultText(const String& value);
  // The texts from the top-level ancestor down to the node, each followed
  // by the delimiter; the delimiter alone for nil or the root.
  String Path(PLazyNode node, TColumnIndex column, TVSTTextType textType, Char delimiter);
  TCustomStringTreeOptions* GetOptions() const;
  void SetOptions(TCustomStringTreeOptions* value) { SetTreeOptions(value); }

  void GetTextInfo(PLazyNode node, TColumnIndex column, TFont* aFont, TRect& r, String& text) override;
  TRect InvalidateNode(PLazyNode node) override;
  void ReinitNode(PLazyNode node, bool recursive) override;

  // --- Exports of the source's nodes, with the visible columns in display
  // order. The ANSI text is Windows-1252; HTML is UTF-8 text in ASCII
  // markup; RTF writes every character as an escape.
  AnsiString ContentToText(TVSTTextSourceType source, char separator);
  AnsiString ContentToText(TVSTTextSourceType source, const AnsiString& separator);
  String ContentToUnicode(TVSTTextSourceType source, Char separator);
  String ContentToUnicode(TVSTTextSourceType source, const String& separator);
  // Fires the export events only, for an application that writes its own
  // format.
  void ContentToCustom(TVSTTextSourceType source);
  AnsiString ContentToHTML(TVSTTextSourceType source, const String& caption = String());
  AnsiString ContentToRTF(TVSTTextSourceType source);
  // The top-level rows as quoted, comma-separated lines; False for an
  // empty name. A file that cannot be written raises the library's error.
  bool SaveToCSVFile(const String& fileNameWithPath, bool includeHeading);
  // A global block holding the format's text with its terminator; 0 for
  // a format the string tree does not render.
  HGLOBAL ContentToClipboard(Word format, TVSTTextSourceType source);

  TLTPaintText OnPaintText;
  TVSTGetTextEvent OnGetText;
  TVSTGetHintEvent OnGetHint;
  TVSTNewTextEvent OnNewText;
  TVSTShortenStringEvent OnShortenString;
  TLTMeasureTextEvent OnMeasureTextWidth;
  TLTMeasureTextEvent OnMeasureTextHeight;
  TLTDrawTextEvent OnDrawText;

 protected:
  // The hint window styles a tooltip as the cell through DoPaintText.
  friend class TLazyTreeHintWindow;

  // --- Overrides of the class library
  void DefineProperties(TFiler* filer) override;
  void WndProc(TMessage& message) override;

  // --- Overrides of the base tree, in its slot order
  TColumnIndex NextCellStartColumn(TLTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty) override;
  bool DoGetCellIsEmpty(PLazyNode node, TColumnIndex column) override;
  Ref<ILTEditLink> DoCreateEditor(PLazyNode node, TColumnIndex column) override;
  String QueryNodeHint(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle) override;
  String QueryNodeTooltip(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle) override;
  Integer DoGetNodeWidth(PLazyNode node, TColumnIndex column, TCanvas* canvas = nullptr) override;
  Integer DoIncrementalSearch(PLazyNode node, const String& searchText) override;
  void PaintNodeContent(TLTPaintInfo& paintInfo) override;
  // The base tree's own format first; the text formats when it has none
  // for the request: the cut and copy set for the clipboard, the selection
  // for a drag.
  HRESULT RenderDataObjectMedium(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard) override;
  TClass GetOptionsClass() override;
  void DropCachedNodeData() override;
  bool ReadNodeChunk(TStream* stream, Integer version, PLazyNode node, Integer chunkType,
                     Integer chunkSize) override;
  void WriteNodeChunks(TStream* stream, PLazyNode node) override;

  // --- The virtual operations this class introduces, in their slot order
  virtual Integer DoMeasureCellWidth(TCanvas* canvas, PLazyNode node, TColumnIndex column, const String& text);
  virtual void DoGetText(PLazyNode node, TColumnIndex column, TVSTTextType textType, String& text);
  virtual void DoStoreNewText(PLazyNode node, TColumnIndex column, const String& text);
  virtual void DoPaintText(PLazyNode node, TCanvas* canvas, TColumnIndex column, TVSTTextType textType);
  virtual String DoShortenCellText(TCanvas* canvas, PLazyNode node, TColumnIndex column, const String& s,
                                   Integer width, Integer ellipsisWidth = 0);
  virtual void DoDrawCellText(TLTPaintInfo& paintInfo, const String& text, TRect cellRect, UINT drawFormat);
  virtual TSize DoMeasureTextExtent(TCanvas* canvas, PLazyNode node, TColumnIndex column, const String& text);

 public:
  // The height the text of a multi-line cell needs with the canvas's
  // font; the cell's own text when s is empty.
  virtual Integer ComputeNodeHeight(TCanvas* canvas, PLazyNode node, TColumnIndex column, String s = String());

 protected:
  // The cached pixel width of a node's main-column text, 0 when not
  // measured; nil and the root have none.
  uint32_t* CachedWidth(PLazyNode node) const;
  void ResetCachedWidths();
  // The text height and the width of "..." in a font (nil: the tree's).
  void MeasureFontCaches(HFONT font = nullptr);
  // Canvas.Font := the tree font, then hot tracking and the selection
  // colours as the cell's state asks.
  void ApplyTextFont(const TLTPaintInfo& paintInfo, bool forStatic);
  void PaintNormalText(TLTPaintInfo& paintInfo, String text);
  void PaintStaticText(const TLTPaintInfo& paintInfo, const String& text);
  // The selection colour applies: drop target, or selected in a focused
  // tree or a popup-mode tree.
  bool CellShowsSelectionText(PLazyNode node) const;

  // The export walks: the first and next node of a source.
  PLazyNode FirstOfSource(TVSTTextSourceType source);
  PLazyNode NextOfSource(PLazyNode node, TVSTTextSourceType source);
  // The highest level among the source's nodes (with `exportMode` only
  // those the export mode takes).
  uint32_t MaxSourceLevel(TVSTTextSourceType source, bool exportMode);
  // The visible columns in display order; empty without columns in use.
  std::vector<TLazyTreeColumn*> ExportColumns() const;

  String FDefaultText;
  Integer FTextHeight = 0;
  Integer FEllipsisWidth = 0;
  uint32_t FInternalDataOffset = 0;

 private:
  void ReadWideDefaultText(TReader* reader);
  void WriteWideDefaultText(TWriter* writer);
  void ReadOldStringOptions(TReader* reader);
};

}  // namespace tree
