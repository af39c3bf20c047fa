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

#include "kit/Forward.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/StringLists.h"
#include "tree/LazyStringTree.h"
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
using TOnSearchComparison =
    std::function<void(TObject* Sender, tree::PLazyNode Node, const TStrings* SearchTerms, bool& IsMatch)>;

// What a compare handler leaves to say it has no verdict.
inline constexpr Integer kNoCompareVerdict = -3;

class TTarvixBaseCustomLazyTree : public tree::TCustomLazyStringTree {
  QM_CLASS(TTarvixBaseCustomLazyTree, tree::TCustomLazyStringTree)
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

  // --- The virtual operations this class introduces, in their slot order
  virtual void DoUserMessage(const String& UserMessage);
  // Appends the images of a PNG resource to the internal list and shows
  // that list; a resource that cannot be read is reported in a message box.
  virtual void LoadImagesFromResource(const String& ResourceName);
  virtual void AddStopWatch(const String& Description, bool PauseAfterAdd = false);
  virtual void RemoveStopWatch(bool UnPauseBeforeRemove = false);
  // Fires OnSearchComparison when there are terms and a handler; otherwise
  // IsMatch stays as it came.
  virtual void DoSearchComparison(tree::PLazyNode Node, const TStrings* SearchTerms, bool& IsMatch);
  // Nil and -1 are no index: -1 removes the node's entry.
  virtual void SetUserIndex(tree::PLazyNode Node, Integer UserIndex);
  virtual Integer GetUserIndex(tree::PLazyNode Node) const;
  virtual Integer GetFocusedUserIndex() const;

 protected:
  // --- Overrides of the class library
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

  // --- Overrides of the base tree
  Integer DoCompareNodes(tree::PLazyNode node1, tree::PLazyNode node2, tree::TColumnIndex column) override;
  void DoFocusChanged(tree::PLazyNode node, tree::TColumnIndex column) override;
  void DoFreeNode(tree::PLazyNode node) override;
  void DoHeaderClick(const tree::TLTHeaderHitInfo& hitInfo) override;
  Integer DoIncrementalSearch(tree::PLazyNode node, const String& searchText) override;
  void DoInitNode(tree::PLazyNode parentNode, tree::PLazyNode node, tree::TLazyNodeInitStates& initialStates) override;
  TClass GetOptionsClass() override;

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
};

// The tree the forms place: the base with its properties published.
class TTarvixLazyTree : public TTarvixBaseCustomLazyTree {
  QM_CLASS(TTarvixLazyTree, TTarvixBaseCustomLazyTree)
 public:
  explicit TTarvixLazyTree(TComponent* owner) : TTarvixBaseCustomLazyTree(owner) {}
};

}  // namespace ui
