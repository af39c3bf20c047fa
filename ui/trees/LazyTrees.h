#pragma once
// The maker's tree and grid control: a string tree with a second option
// set, a user index per node kept beside the nodes, an optional mode in
// which each node's data holds its own index, sorting on cell texts when
// the compare handler gives no verdict, sorting by header clicks, an
// internal image list filled from PNG resources, and links to a status log
// and a stop watch. Its definitions are split by concern over
// ui/trees/LazyTrees*.cpp.

#include <cstdint>
#include <functional>

#include <vector>

#include "foundation/config/Interfaces.h"
#include "kit/Forward.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/StringLists.h"
#include "tree/LazyStringTree.h"
#include "tree/LazyTreeHeader.h"
#include "ui/DataExportEngine.h"
#include "ui/Forward.h"

namespace ui {

enum TTreeOption2 : uint8_t {
  to2DoubleClickHeaderResize,
  toAutoCheckSelectedNodes,
  toHTMLSupport,
  toUseDataAsNodeIndex,
  toSortOnNodeValues,
  toDisableAutoScrollOnFocusChange,
};

}  // namespace ui

template <>
struct TSetTraits<ui::TTreeOption2> {
  static constexpr int Count = 6;
};

namespace ui {

using TTreeOptions2 = TSet<TTreeOption2>;
QM_ENUM_INFO(TTreeOption2, "TTreeOption2",
             {"to2DoubleClickHeaderResize", "toAutoCheckSelectedNodes", "toHTMLSupport", "toUseDataAsNodeIndex",
              "toSortOnNodeValues", "toDisableAutoScrollOnFocusChange"})
QM_SET_INFO(TTreeOptions2, "TTreeOptions2")

using TOnUserMessage = std::function<void(TObject* Sender, const String& UserMessage)>;
using TOnGetExportDescription = std::function<void(TObject* Sender, String& ExportControlDescription)>;
using TOnGetExportType = std::function<void(TObject* Sender, TExportType& ExportType)>;
using TOnSearchComparison =
    std::function<void(TObject* Sender, tree::PLazyNode Node, const TStrings* SearchTerms, bool& IsMatch)>;

enum TCheckTypes : uint8_t { lcCheck, lcUnCheck, lcReverseCheck };

using TNodeProc = std::function<bool(tree::PLazyNode Node)>;

// The search terms of a text: blanks (codes 1 to 32) and commas separate
// terms, double quotes group (a doubled one inside stands for one), every
// item is a term, also an empty one, and a comma that ends the text adds an
// empty term. A NUL ends the text. `terms` is cleared first.
void SplitSearchTerms(StringView text, TStrings* terms);
// Whether a term list holds an empty term, which occurs in no text.
bool HoldsEmptyTerm(const TStrings* terms);

// A markup colour value: empty is black, "CL..." a colour name (an
// EConvertError when the platform knows none), "#RRGGBB" hexadecimal pairs
// (an EConvertError for fewer digits or another character), anything else
// an integer (0 when it is none).
TColor MarkupColor(const String& value);
// The text without the tags the markup renderer reads; a "<" that opens no
// tag stays, with what follows it.
String StripMarkupTags(StringView text);

// What a compare handler leaves to say it has no verdict.
inline constexpr Integer kNoCompareVerdict = -3;

class TTarvixBaseCustomLazyTree : public tree::TCustomLazyStringTree,
                                  public virtual IDataExportProvider,
                                  public virtual foundation::IConfigurationProvider {
  QM_CLASS(TTarvixBaseCustomLazyTree, tree::TCustomLazyStringTree)
  QM_INTERFACES(IExportProvider, IDataExportProvider, foundation::IConfigurationProvider)

 public:
  explicit TTarvixBaseCustomLazyTree(TComponent* owner);
  // The string tree's, then the internal list, the defaults of the header
  // and auto options and the second option set: header and options exist
  // only once the inherited one has run.
  void AfterConstruction() override;
  ~TTarvixBaseCustomLazyTree() override;

  using tree::TCustomLazyStringTree::AddChild;
  // A child of Parent (the root for nil) holding UserIndex.
  tree::PLazyNode AddChild(tree::PLazyNode Parent, void* UserData, Integer UserIndex);
  // An assertion failure "Node cannot be nil" for nil; initialises the
  // node, then its data's first 32 bits in node index mode, else its Index.
  Cardinal GetRealNodeIndex(tree::PLazyNode Node);
  Cardinal GetRealFocusedNodeIndex() { return GetRealNodeIndex(FocusedNode()); }
  // The child of ParentNode (the top level for nil) whose Index is Index.
  tree::PLazyNode GetNodeFromIndex(Cardinal Index, tree::PLazyNode ParentNode);

  // The options object, which must be a TStringTreeOptions (EInvalidCast);
  // setting copies the values into it.
  // --- Search and operations on many nodes
  // Lower-cases the text (A to Z), splits it into terms and filters the
  // top-level nodes; only the visible ones when the new text narrows the
  // last one.
  void Search(const String& SearchText);
  const TStrings* SearchStrings() const { return FSearchStrings.get(); }
  // Clears the selection, then focuses and selects Node (nothing more for
  // nil) and scrolls it into view when asked.
  void SelectNodeEx(tree::PLazyNode Node, bool ScrollNodeIntoView = true, bool Centre = false);
  void SelectNodeByIndex(Cardinal Index, tree::PLazyNode ParentNode) {
    SelectNodeEx(GetNodeFromIndex(Index, ParentNode), true, false);
  }
  void SelectSiblings(tree::PLazyNode Node);
  // Every selected node, the next one looked up after each call; True when
  // every call was.
  bool IterateSelectedNodes(const TNodeProc& NodeProc);
  tree::PLazyNode GetLastSelected();
  tree::PLazyNode GetNextNodeAfterSelectedNodesRemoved();
  void DeleteSelectedNodesRefocus();
  void HideSelectedNodesRefocus(bool DoHide);
  // Node and its descendants, every node for nil.
  void Collapse(tree::PLazyNode Node);
  void CollapseAllBelow(tree::PLazyNode Node);
  tree::TLazyTreeColumn* ColumnByName(const String& ColumnName) const;
  void CheckItems(TCheckTypes CheckType, bool OnlySelected);
  // The header's fit, then each column widened to its caption + 15 within
  // its limits.
  void AutoFitColumns(bool Animated, tree::TSmartAutoFitType SmartAutoFitType, Integer RangeStartCol,
                      Integer RangeEndCol, bool IncludeHeader);
  void AutoFitColumnsAndHeader(Integer MaxRows, bool IncludeStaticText);
  // One quoted, comma-separated line per top-level node, after the
  // captions when asked.
  void ToStrings(TStrings* Values, bool IncludeHeader);

  tree::TStringTreeOptions* TreeOptions() const;
  void SetTreeOptions(tree::TCustomLazyTreeOptions* value);
  // Nil at run time gives the internal list back, so a running tree always
  // has one.
  void SetImages(TCustomImageList* value);
  kit::TwkImageList* InternalImages() const { return FInternalImages.get(); }

  TTreeOptions2 TreeOptions2() const { return FTreeOptions2; }
  // Turning node index mode on gives nodes four bytes of data when they
  // have none.
  void SetTreeOptions2(TTreeOptions2 value);
  bool SaveLoadWithParentForm() const { return FSaveLoadWithParentForm; }
  void SetSaveLoadWithParentForm(bool value) { FSaveLoadWithParentForm = value; }
  TStatusLog* StatusLog() const { return FStatusLog; }
  void SetStatusLog(TStatusLog* value);
  TTarvixStopWatch* StopWatch() const { return FStopWatch; }
  void SetStopWatch(TTarvixStopWatch* value) { FStopWatch = value; }

  TOnUserMessage OnUserMessage;
  TOnSearchComparison OnSearchComparison;
  TOnGetExportDescription OnGetExportDescription;
  TOnGetExportType OnGetExportType;

  // IConfigurationProvider: the header layout.
  void SaveToConfig(foundation::ITarvixConfiguration* config, const String& rootKey) override {
    SaveHeaderLayout(config, rootKey);
  }
  void LoadFromConfig(foundation::ITarvixConfiguration* config, const String& rootKey) override {
    LoadHeaderLayout(config, rootKey);
  }

  // --- The virtual operations this class introduces, in their slot order
  // The captions, widths and positions of the columns and the sort column
  // and direction, in the section "Header" under rootKey (replaced whole).
  virtual void SaveHeaderLayout(foundation::ITarvixConfiguration* Config, const String& RootKey);
  // Each saved entry applies to the first column of its caption (A to Z
  // in any case); only the "Column-%d" sections that exist are read.
  virtual void LoadHeaderLayout(foundation::ITarvixConfiguration* Config, const String& RootKey);
  virtual void DoUserMessage(const String& UserMessage);
  // Draws Text's characters one after another from Rect's left edge (less
  // the indent and text margin), reading the markup tags; a line that does
  // not fit above the bottom is measured but not drawn. Answers the width
  // of the widest line.
  virtual Integer DrawMarkupText(const TRect& Rect, TCanvas* Canvas, const String& Text);
  // Appends the images of a PNG resource to the internal list and shows
  // that list; a resource that cannot be read is reported in a message box.
  virtual void LoadImagesFromResource(const String& ResourceName);
  // Under toAutoCheckSelectedNodes, from DoChecked: a check on a selected
  // node of the focused node's level goes to every visible selected node.
  virtual void ApplyCheckToSelection(tree::PLazyNode Node, bool Checked);
  // Checked and unchecked normal states only, without events or repaint.
  virtual void SetNodeCheck(tree::PLazyNode Node, bool Checked);
  virtual void AddStopWatch(const String& Description, bool PauseAfterAdd = false);
  virtual void RemoveStopWatch(bool UnPauseBeforeRemove = false);
  // Fires OnSearchComparison when there are terms and a handler; otherwise
  // IsMatch stays as it came.
  virtual void DoSearchComparison(tree::PLazyNode Node, const TStrings* SearchTerms, bool& IsMatch);
  // The export provider, over the visible nodes (or the selection under
  // eoSelectedOnly) and the header's columns.
  // "Tree", or what OnGetExportDescription makes of it.
  virtual void GetDefaultExportDescription(String& Description);
  bool ExportEof() override { return FExportNode == nullptr; }
  void ExportFirst() override;
  // Without a cursor, the first row again.
  void ExportNext() override;
  // The cursor's text in the item's column, static text, hierarchy prefix
  // and padding as the options ask, tags stripped under toHTMLSupport.
  void GetExportValue(TExportColumn* Column, Variant& Value) override;
  Integer GetExportRecordCount() override;
  // One item per header column, or one named "Value" without columns.
  void GetExportColumns(TExportColumns* Columns) override;
  void SetExportOptions(TExportOptions Options) override;
  void GetExportDescription(String& Description) override;
  TExportOptions GetSupportedExportOptions() override;
  Integer GetExportSelectedCount() override { return SelectedCount(); }
  void BeginExport() override { FExportingData = true; }
  void EndExport() override { FExportingData = false; }
  bool GetHasColumnHeadings() override;
  TExportType GetExportType() override;
  // In characters, one a column: the widest text (and caption, when
  // `includeHeadings`) over the visible nodes.
  void ComputeExportColumnWidths(bool includeHeadings);
  const TList<Integer>* ExportColumnWidths() const { return FExportColumnWidths.get(); }
  bool ExportingData() const { return FExportingData; }

  // In an update under the busy cursor: Node and its descendants, every
  // node for nil.
  virtual void ExpandAllBelow(tree::PLazyNode Node);
  // Nil and -1 are no index: -1 removes the node's entry.
  virtual void SetUserIndex(tree::PLazyNode Node, Integer UserIndex);
  virtual Integer GetUserIndex(tree::PLazyNode Node) const;
  virtual Integer GetFocusedUserIndex() const;

 protected:
  // --- Overrides of the class library
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  // --- Overrides of the base tree
  void DoAfterCellPaint(TCanvas* canvas, tree::PLazyNode node, tree::TColumnIndex column,
                        const TRect& cellRect) override;
  void DoChecked(tree::PLazyNode node) override;
  Integer DoCompareNodes(tree::PLazyNode node1, tree::PLazyNode node2, tree::TColumnIndex column) override;
  void DoFocusChanged(tree::PLazyNode node, tree::TColumnIndex column) override;
  void DoFreeNode(tree::PLazyNode node) override;
  void DoHeaderClick(const tree::TLTHeaderHitInfo& hitInfo) override;
  Integer DoIncrementalSearch(tree::PLazyNode node, const String& searchText) override;
  void DoInitNode(tree::PLazyNode parentNode, tree::PLazyNode node, tree::TLazyNodeInitStates& initialStates) override;
  void PaintNodeContent(tree::TLTPaintInfo& paintInfo) override;
  TClass GetOptionsClass() override;

  // Replaces the columns by one per name; a width of 0 or less makes its
  // column the auto-size one. Mismatched lengths raise Exception "Number of
  // column names must match the number of column widths." with no columns
  // left.
  void DefineColumns(const std::vector<String>& Names, const std::vector<Integer>& Widths);
  void ApplySearchFilter(bool onlyVisible);

  bool FChecking = false;
  String FSearchText;
  TOwned<TStringList> FSearchStrings;
  // Keyed by the node's address; an entry lives only as long as its node.
  TOwned<TDictionary<tree::PLazyNode, Integer>> FNodeUserIndices;
  TStatusLog* FStatusLog = nullptr;  // borrowed: watched through Notification
  bool FSaveLoadWithParentForm = false;
  TTreeOptions2 FTreeOptions2;
  TOwned<kit::TwkImageList> FInternalImages;
  tree::TColumnIndex FIncrementalSearchColumn = 0;
  TTarvixStopWatch* FStopWatch = nullptr;  // borrowed: the application keeps it as long as the tree
  tree::PLazyNode FExportNode = nullptr;
  TOwned<TList<Integer>> FExportColumnWidths;
  TExportOptions FExportOptions;
  bool FExportingData = false;

 private:
  // A node's text for an export: tags stripped under toHTMLSupport.
  String ExportText(tree::PLazyNode node, tree::TColumnIndex column);
  bool HasComputedWidth(Integer index) const;
};

// The tree the forms place: the base with its properties published.
class TTarvixLazyTree : public TTarvixBaseCustomLazyTree {
  QM_CLASS(TTarvixLazyTree, TTarvixBaseCustomLazyTree)
 public:
  explicit TTarvixLazyTree(TComponent* owner) : TTarvixBaseCustomLazyTree(owner) {}
};

}  // namespace ui
