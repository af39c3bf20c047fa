// The maker's tree: construction, user indices, node index mode, images,
// the links to the status log and the stop watch, and the overrides of the
// base tree's sorting, header clicks, incremental search, focus and node
// life.

#include "ui/trees/LazyTrees.h"

#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "tree/LazyTreeHeader.h"
#include "ui/ExtImgList.h"
#include "ui/HourGlass.h"
#include "ui/StatusLog.h"
#include "ui/StopWatch.h"

using namespace tree;

namespace ui {

namespace {

constexpr const char16_t* kNodeCannotBeNil = u"Node cannot be nil";
constexpr const char16_t* kUnableToLoadResource = u"Unable to load resource \"%s\": %s";

}  // namespace

TTarvixBaseCustomLazyTree::TTarvixBaseCustomLazyTree(TComponent* owner) : TCustomLazyStringTree(owner) {}

void TTarvixBaseCustomLazyTree::AfterConstruction() {
  inherited::AfterConstruction();
  FInternalImages = MakeOwned<kit::TwkImageList>(this);
  FSearchStrings = MakeOwned<TStringList>();
  FExportColumnWidths = MakeOwned<TList<Integer>>();
  FNodeUserIndices = MakeOwned<TDictionary<PLazyNode, Integer>>();
  Header()->SetOptions(Header()->Options() + hoDblClickResize - hoShowSortGlyphs);
  TreeOptions()->SetAutoOptions(TreeOptions()->AutoOptions() - toDisableAutoscrollOnFocus);
  FTreeOptions2 = TTreeOptions2{toAutoCheckSelectedNodes};
}

TTarvixBaseCustomLazyTree::~TTarvixBaseCustomLazyTree() {
  // Each field is cleared before its object goes, so that nothing reached
  // from the base tree's destructor finds a freed one.
  FInternalImages.reset();
  FSearchStrings.reset();
  FExportColumnWidths.reset();
  FNodeUserIndices.reset();
}

TClass TTarvixBaseCustomLazyTree::GetOptionsClass() { return TStringTreeOptions::StaticClass(); }

TStringTreeOptions* TTarvixBaseCustomLazyTree::TreeOptions() const {
  return As<TStringTreeOptions>(inherited::TreeOptions());
}

void TTarvixBaseCustomLazyTree::SetTreeOptions(TCustomLazyTreeOptions* value) { inherited::TreeOptions()->Assign(value); }

void TTarvixBaseCustomLazyTree::SetImages(TCustomImageList* value) {
  inherited::SetImages(value ? value : FInternalImages.get());
}

void TTarvixBaseCustomLazyTree::SetStatusLog(TStatusLog* value) {
  if (FStatusLog == value) return;
  if (FStatusLog) FStatusLog->RemoveFreeNotification(this);
  FStatusLog = value;
  if (FStatusLog) FStatusLog->FreeNotification(this);
}

void TTarvixBaseCustomLazyTree::Loaded() {
  inherited::Loaded();
  // The streamed header options replaced the constructor's.
  Header()->SetOptions(Header()->Options() + hoDblClickResize);
}

void TTarvixBaseCustomLazyTree::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FStatusLog) FStatusLog = nullptr;
}

// ---------------------------------------------------------------------------
// User indices and node indices

void TTarvixBaseCustomLazyTree::SetTreeOptions2(TTreeOptions2 value) {
  const bool indexModeOn = value.Contains(toUseDataAsNodeIndex) && !FTreeOptions2.Contains(toUseDataAsNodeIndex);
  FTreeOptions2 = value;
  // Node index mode needs four bytes of data a node. Changing the size
  // makes the nodes anew, which is safe here and not once a node is being
  // initialised.
  if (indexModeOn && NodeDataSize() <= 0) SetNodeDataSize(sizeof(Cardinal));
}

PLazyNode TTarvixBaseCustomLazyTree::AddChild(PLazyNode Parent, void* UserData, Integer UserIndex) {
  PLazyNode node = inherited::AddChild(Parent, UserData);
  SetUserIndex(node, UserIndex);
  return node;
}

void TTarvixBaseCustomLazyTree::SetUserIndex(PLazyNode Node, Integer UserIndex) {
  if (!Node || !FNodeUserIndices) return;
  if (UserIndex != -1) FNodeUserIndices->AddOrSetValue(Node, UserIndex);
  else FNodeUserIndices->Remove(Node);
}

Integer TTarvixBaseCustomLazyTree::GetUserIndex(PLazyNode Node) const {
  Integer index = -1;
  if (!Node || !FNodeUserIndices || !FNodeUserIndices->TryGetValue(Node, index)) return -1;
  return index;
}

Integer TTarvixBaseCustomLazyTree::GetFocusedUserIndex() const { return GetUserIndex(FocusedNode()); }

Cardinal TTarvixBaseCustomLazyTree::GetRealNodeIndex(PLazyNode Node) {
  Assert(Node != nullptr, kNodeCannotBeNil);
  if (!Node->States.Contains(vsInitialized)) InitNode(Node);
  if (FTreeOptions2.Contains(toUseDataAsNodeIndex))
    if (auto* data = static_cast<Cardinal*>(GetNodeData(Node))) return *data;
  return Node->Index;
}

PLazyNode TTarvixBaseCustomLazyTree::GetNodeFromIndex(Cardinal Index, PLazyNode ParentNode) {
  for (PLazyNode node = GetFirstChild(ParentNode); node; node = GetNextSibling(node))
    if (node->Index == Index) return node;
  return nullptr;
}

void TTarvixBaseCustomLazyTree::DoInitNode(PLazyNode parentNode, PLazyNode node, TLazyNodeInitStates& initialStates) {
  // The data size was settled when the mode was turned on: setting it here
  // would make every node anew under the one being initialised.
  if (FTreeOptions2.Contains(toUseDataAsNodeIndex) && NodeDataSize() >= static_cast<Integer>(sizeof(Cardinal)))
    *static_cast<Cardinal*>(GetNodeData(node)) = node->Index;
  inherited::DoInitNode(parentNode, node, initialStates);
  // Nodes made after a search are filtered as the others were.
  if (node->States.Contains(vsVisible)) {
    bool isMatch = true;
    DoSearchComparison(node, FSearchStrings.get(), isMatch);
    SetIsVisible(node, isMatch);
  }
}

void TTarvixBaseCustomLazyTree::DoFreeNode(PLazyNode node) {
  // Before the node's memory goes, so that a later node at the same address
  // starts without an index.
  SetUserIndex(node, -1);
  inherited::DoFreeNode(node);
}

// ---------------------------------------------------------------------------
// Sorting, header clicks, incremental search, focus

Integer TTarvixBaseCustomLazyTree::DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column) {
  Integer result = kNoCompareVerdict;
  if (OnCompareNodes) OnCompareNodes(this, node1, node2, column, result);
  if (result != kNoCompareVerdict) return result;
  if (!FTreeOptions2.Contains(toSortOnNodeValues)) return 0;
  String text1, text2;
  DoGetText(node1, column, ttNormal, text1);
  DoGetText(node2, column, ttNormal, text2);
  return CompareStr(text1, text2);
}

void TTarvixBaseCustomLazyTree::DoHeaderClick(const TLTHeaderHitInfo& hitInfo) {
  inherited::DoHeaderClick(hitInfo);
  ShowHourGlass();
  TScopeExit hide([] { HideHourGlass(); });
  TLTHeader* header = Header();
  if (hitInfo.Column != header->SortColumn()) {
    header->SetSortColumn(hitInfo.Column);
    header->SetSortDirection(sdAscending);
  } else {
    header->SetSortDirection(header->SortDirection() == sdAscending ? sdDescending : sdAscending);
  }
  Sort(nullptr, header->SortColumn(), header->SortDirection(), true);
  Invalidate();
}

Integer TTarvixBaseCustomLazyTree::DoIncrementalSearch(PLazyNode node, const String& searchText) {
  Integer result = inherited::DoIncrementalSearch(node, searchText);
  if (!FTreeOptions2.Contains(toSortOnNodeValues) || !node) return result;
  const TColumnIndex column =
      TreeOptions()->SelectionOptions().Contains(toExtendedFocus) ? FocusedColumn() : FIncrementalSearchColumn;
  String text;
  DoGetText(node, column, ttNormal, text);
  return SameText(StringView(text).substr(0, searchText.size()), searchText) ? 0 : 1;
}

void TTarvixBaseCustomLazyTree::DoFocusChanged(PLazyNode node, TColumnIndex column) {
  inherited::DoFocusChanged(node, column);
  if (!FTreeOptions2.Contains(toDisableAutoScrollOnFocusChange)) ScrollIntoView(node, false, false);
}

// ---------------------------------------------------------------------------
// Messages, images, stop watch

void TTarvixBaseCustomLazyTree::DoUserMessage(const String& UserMessage) {
  if (OnUserMessage) OnUserMessage(this, UserMessage);
}

void TTarvixBaseCustomLazyTree::LoadImagesFromResource(const String& ResourceName) {
  try {
    TExtImageList::AddPNGFromResource(FInternalImages.get(), ResourceName);
  } catch (const Exception& e) {
    ShowMessage(Format(kUnableToLoadResource, {ResourceName, e.Message()}));
  }
  SetImages(FInternalImages.get());
}

void TTarvixBaseCustomLazyTree::AddStopWatch(const String& Description, bool PauseAfterAdd) {
  if (FStopWatch) FStopWatch->AddStopWatch(Description, PauseAfterAdd);
}

void TTarvixBaseCustomLazyTree::RemoveStopWatch(bool UnPauseBeforeRemove) {
  if (FStopWatch) FStopWatch->RemoveStopWatch(UnPauseBeforeRemove);
}

}  // namespace ui

QM_CLASS_IMPL(ui::TTarvixBaseCustomLazyTree)
QM_CLASS_INFO(ui::TTarvixLazyTree, "LazyTrees") {
  using ui::TTarvixLazyTree;
  d.Property(u"SaveLoadWithParentForm", &TTarvixLazyTree::SaveLoadWithParentForm,
             &TTarvixLazyTree::SetSaveLoadWithParentForm)
      .Default(0);
  d.Property(u"TreeOptions2", &TTarvixLazyTree::TreeOptions2, &TTarvixLazyTree::SetTreeOptions2);
  // The base tree's properties the forms set, until the tree publishes them.
  d.Property(u"Header", &TTarvixLazyTree::Header, &TTarvixLazyTree::SetHeader);
  d.Property(u"Images", &TTarvixLazyTree::Images, &TTarvixLazyTree::SetImages);
  d.Property(u"TreeOptions", &TTarvixLazyTree::TreeOptions, &TTarvixLazyTree::SetTreeOptions);
}
