// What a new tree looks like, the order in which a tree lets its parts go,
// and the tree's plain property setters.
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Ole.h"
#include "tree/LazyTreeDataObject.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeImageCopies.h"
#include "tree/internal/LazyTreeLiveTrees.h"
#include "tree/internal/LazyTreeNodePool.h"
#include "tree/internal/LazyTreeShared.h"
#include "tree/internal/LazyTreeWorker.h"

namespace tree {

using namespace tree_detail;

namespace {

template <class T, class... Args>
std::unique_ptr<T, TObjectDeleter> Make(Args&&... args) {
  return std::unique_ptr<T, TObjectDeleter>(NewObject<T>(std::forward<Args>(args)...));
}

std::unique_ptr<TChangeLink, TObjectDeleter> MakeChangeLink(TBaseLazyTree* tree, void (TBaseLazyTree::*handler)(TObject*)) {
  auto link = Make<TChangeLink>();
  link->OnChange = [tree, handler](TObject* sender) { (tree->*handler)(sender); };
  return link;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TBaseLazyTree::TBaseLazyTree(TComponent* owner) : TCustomControl(owner), FBorderStyle(bsSingle) {
  // The first tree of the process makes what all trees share.
  if (!TreeGlobalsReady) InitializeTreeGlobals();
  FControlStyle.Exclude(csSetCaption);
  FControlStyle += TControlStyle{csCaptureMouse, csOpaque, csReplicatable, csDisplayDragImage, csReflector};
  FWidth = 200;
  FHeight = 100;
  SetTabStop(true);
  SetParentColor(false);
  FScrollBarOptions = Make<TScrollBarOptions>(this);
  FPlusBM = Make<TBitmap>();
  FHotPlusBM = Make<TBitmap>();
  FMinusBM = Make<TBitmap>();
  FHotMinusBM = Make<TBitmap>();
  SetDoubleBuffered(false);
  FCheckImages = CheckImagesForKind(ckSystemDefault);
  FImageChangeLink = MakeChangeLink(this, &TBaseLazyTree::ImageListChange);
  FStateChangeLink = MakeChangeLink(this, &TBaseLazyTree::ImageListChange);
  FCustomCheckChangeLink = MakeChangeLink(this, &TBaseLazyTree::ImageListChange);
  FBackground = Make<TPicture>();
  FColors = Make<TLTColors>(this);
  FDragImage = Make<TLTDragImage>(this);
  FDragImage->SetFade(true);
  FDragImage->SetTransparency(200);
  FSingletonNodeArray.resize(1);
  FClipboardFormats = Make<TClipboardFormats>(this);
  // Last, so that only a whole tree counts on the worker.
  tree_detail::AddWorkerThreadReference();
  FHoldsWorker = true;
  tree_detail::RegisterLiveTree(this);
}

void TBaseLazyTree::AfterConstruction() {
  inherited::AfterConstruction();
  // Made from the class factories once the object is whole, so that a
  // descendant's classes are the ones used.
  FHeader.reset(As<TLTHeader>(CreateInstance(GetHeaderClass(), this)));
  FOptions.reset(As<TCustomLazyTreeOptions>(CreateInstance(GetOptionsClass(), this)));
  if (!FRoot) CreateRootNode(0);
}

void TBaseLazyTree::BeforeDestruction() {
  inherited::BeforeDestruction();
  // Clearing deletes nodes, which a read-only tree refuses.
  if (FOptions) FOptions->FMiscOptions.Exclude(toReadOnly);
  // While the window still answers the worker's messages: a validation of
  // this tree ends before anything of it goes.
  if (FHoldsWorker) tree_detail::ReleaseWorkerThreadReference(this);
  FHoldsWorker = false;
  StopWheelPanning();
  if (FStates.Contains(tsEditing)) DoCancelEdit();
  FEditLink = nullptr;
  FClipboardFormats.reset();
  if (FRoot) Clear();
  // The clipboard, OLE or a drag may hold this tree's data objects and its
  // drag manager beyond it: they are told it is gone, and its token no
  // longer names it.
  if (auto* manager = dynamic_cast<TLTDragManager*>(FDragManager.Get())) manager->DetachOwner();
  tree_detail::UnregisterLiveTree(this);
}

namespace {

// Whatever nodes are left go without events: their owner has been told all
// it will be told. Each goes to its own pool, as it may have come from
// another tree.
void FreeSubtree(PLazyNode node) {
  PLazyNode child = node->FirstChild;
  while (child) {
    PLazyNode next = child->NextSibling;
    FreeSubtree(child);
    tree_detail::TNodePool::Free(child);
    child = next;
  }
}

}  // namespace

TBaseLazyTree::~TBaseLazyTree() {
  FDragImage.reset();
  FColors.reset();
  FBackground.reset();
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  if (FStateImages) FStateImages->UnRegisterChanges(FStateChangeLink.get());
  if (FCustomCheckImages) FCustomCheckImages->UnRegisterChanges(FCustomCheckChangeLink.get());
  FImageChangeLink.reset();
  FStateChangeLink.reset();
  FCustomCheckChangeLink.reset();
  FScrollBarOptions.reset();
  if (HandleAllocated()) DestroyHandle();
  FOptions.reset();
  FHeader.reset();
  if (FRoot) {
    FreeSubtree(FRoot);
    std::free(FRoot);
    FRoot = nullptr;
  }
  FPlusBM.reset();
  FHotPlusBM.reset();
  FMinusBM.reset();
  FHotMinusBM.reset();
  if (FDottedBrush) DeleteObject(FDottedBrush);
}

void TBaseLazyTree::ImageListChange(TObject*) {
  if (!ComponentState().Contains(csDestroying)) Invalidate();
}

void TBaseLazyTree::CreateParams(TCreateParams& params) {
  inherited::CreateParams(params);
  params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  switch (FScrollBarOptions->ScrollBars()) {
    case ssVertical: params.Style |= WS_VSCROLL; break;
    case ssHorizontal: params.Style |= WS_HSCROLL; break;
    case ssBoth: params.Style |= WS_VSCROLL | WS_HSCROLL; break;
    default: break;
  }
  // Painting covers what it is asked to; a full repaint on every resize is
  // a choice.
  constexpr UINT redraw = CS_HREDRAW | CS_VREDRAW;
  if (FOptions->MiscOptions().Contains(toFullRepaintOnResize)) params.WindowClass.style |= redraw;
  else params.WindowClass.style &= ~redraw;
  params.Style &= ~static_cast<DWORD>(WS_BORDER);
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) params.ExStyle |= WS_EX_CLIENTEDGE;
    else params.Style |= WS_BORDER;
  }
}

void TBaseLazyTree::CreateWnd() {
  DoStateChange({tsWindowCreating});
  {
    const TScopeExit created([this] { DoStateChange({}, {tsWindowCreating}); });
    inherited::CreateWnd();
  }
  // The platform has no visual styles: only the classic look is painted.
  DoStateChange({}, {tsUseThemes, tsUseExplorerTheme});
  if (FHeader->States().Contains(hsNeedScaling)) FHeader->ReapplyHeaderScaling();
  if (FHeader->Options().Contains(hoAutoResize)) FHeader->Columns()->FitAutoSizeColumn(false);
  BuildButtonBitmaps(true, true);
  if (!ComponentState().Contains(csDesigning) && FOptions->MiscOptions().Contains(toAcceptOLEDrop))
    if (Ref<IDropTarget> target = QueryRef<IDropTarget>(DragManager())) RegisterDragDrop(Handle(), target.Get());
  UpdateScrollBars(true);
  UpdateHeaderRect();
  // The old window's end stopped the position cache's worker and left the
  // cache; a tree with enough rows for one has it built again.
  if (FUpdateCount == 0 && GetCacheEntryCount() > 1 && !ComponentState().Contains(csLoading)) {
    MarkPositionCacheInvalid();
    StartBackgroundValidation();
  }
  // Changes whose timers went with an old window are told by new ones
  // (inside an update they wait for its end, as always).
  if (FUpdateCount == 0 && FStates.Contains(tsChangePending)) SetTreeTimer(ChangeTimer, FChangeDelay);
  if (FUpdateCount == 0 && FStates.Contains(tsStructureChangePending))
    SetTreeTimer(StructureChangeTimer, FChangeDelay);
}

// ---------------------------------------------------------------------------
// The legacy "Options" property

void TBaseLazyTree::DefineProperties(TFiler* filer) {
  inherited::DefineProperties(filer);
  // Read only: older forms stored one set of options; new ones store the
  // option sets of TreeOptions.
  filer->DefineProperty(u"Options", [this](TReader* reader) { ReadOldOptions(reader); }, nullptr, false);
  // The columns are stored by the tree, not by the header's own
  // properties; an inherited form stores them only when they changed.
  TLTHeader* header = FHeader.get();
  bool hasColumns = header->ShouldWriteColumns();
  if (auto* ancestor = dynamic_cast<TBaseLazyTree*>(filer->Ancestor()))
    hasColumns = hasColumns && !ancestor->Header()->Columns()->Equals(header->Columns());
  filer->DefineProperty(
      u"Columns", [header](TReader* reader) { header->ReadColumns(reader); },
      [header](TWriter* writer) { header->WriteColumns(writer); }, hasColumns);
}

void TBaseLazyTree::ReadOldOptions(TReader* reader) {
  NotifyDesignerModified();
  if (reader->NextValue() != vaSet) {
    reader->SkipValue();
    return;
  }
  TCustomLazyTreeOptions* o = FOptions.get();
  o->SetAnimationOptions({});
  o->SetAutoOptions({});
  o->SetMiscOptions({});
  o->SetPaintOptions({});
  o->SetSelectionOptions({});
  for (const String& ident : reader->ReadSet()) {
    // Names that are no old option, or none of today's, are passed over:
    // the form still loads.
    if (GetEnumValue(TypeInfo<TOldLTOption>(), ident) < 0 || ident.size() < 3) continue;
    const String name = u"to" + ident.substr(2);
    if (int v = GetEnumValue(TypeInfo<TLTAnimationOption>(), name); v >= 0)
      o->SetAnimationOptions(o->AnimationOptions() + static_cast<TLTAnimationOption>(v));
    else if (int v = GetEnumValue(TypeInfo<TLTAutoOption>(), name); v >= 0)
      o->SetAutoOptions(o->AutoOptions() + static_cast<TLTAutoOption>(v));
    else if (int v = GetEnumValue(TypeInfo<TLTMiscOption>(), name); v >= 0)
      o->SetMiscOptions(o->MiscOptions() + static_cast<TLTMiscOption>(v));
    else if (int v = GetEnumValue(TypeInfo<TLTPaintOption>(), name); v >= 0)
      o->SetPaintOptions(o->PaintOptions() + static_cast<TLTPaintOption>(v));
    else if (int v = GetEnumValue(TypeInfo<TLTSelectionOption>(), name); v >= 0)
      o->SetSelectionOptions(o->SelectionOptions() + static_cast<TLTSelectionOption>(v));
  }
}

// ---------------------------------------------------------------------------
// Plain setters

void TBaseLazyTree::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  if (!Loading()) Invalidate();
}

void TBaseLazyTree::SetAnimationDuration(uint32_t value) {
  FAnimationDuration = value;
  // A direct write: the duration decides the animation, not an option event.
  if (value == 0) FOptions->FAnimationOptions.Exclude(toAnimatedToggle);
  else FOptions->FAnimationOptions.Include(toAnimatedToggle);
}

void TBaseLazyTree::SetBackground(TPicture* value) {
  FBackground->Assign(value);
  Invalidate();
}

void TBaseLazyTree::SetBackgroundOffsetX(Integer value) {
  if (FBackgroundOffsetX == value) return;
  FBackgroundOffsetX = value;
  Invalidate();
}

void TBaseLazyTree::SetBackgroundOffsetY(Integer value) {
  if (FBackgroundOffsetY == value) return;
  FBackgroundOffsetY = value;
  Invalidate();
}

void TBaseLazyTree::SetBorderStyle(TFormBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TBaseLazyTree::SetBottomSpace(uint32_t value) {
  if (FBottomSpace == value) return;
  FBottomSpace = value;
  UpdateVerticalRange();
  UpdateVerticalScrollBar(true);
}

void TBaseLazyTree::SetButtonFillMode(TLTButtonFillMode value) {
  if (FButtonFillMode == value) return;
  FButtonFillMode = value;
  if (!Loading() && HandleAllocated()) {
    BuildButtonBitmaps(true, false);
    Invalidate();
  }
}

void TBaseLazyTree::SetButtonStyle(TLTButtonStyle value) {
  if (FButtonStyle == value) return;
  FButtonStyle = value;
  if (!Loading() && HandleAllocated()) {
    BuildButtonBitmaps(true, false);
    Invalidate();
  }
}

TCustomImageList* TBaseLazyTree::CheckImagesForKind(TCheckImageKind kind) { return SharedCheckImages(kind); }

void TBaseLazyTree::SetCheckImageKind(TCheckImageKind value) {
  if (FCheckImageKind == value) return;
  FCheckImageKind = value;
  FCheckImages = CheckImagesForKind(value);
  if (!FCheckImages) FCheckImages = FCustomCheckImages;
  if (HandleAllocated() && FUpdateCount == 0 && !Loading()) InvalidateRect(Handle(), nullptr, FALSE);
}

void TBaseLazyTree::SetClipboardFormats(TClipboardFormats* value) {
  FClipboardFormats->Clear();
  for (Integer i = 0; i < value->Count(); ++i) FClipboardFormats->Add(value->Strings(i));
}

void TBaseLazyTree::SetColors(TLTColors* value) { FColors->Assign(value); }

namespace {

// Moves a change link and the free notification from one image list to
// another.
void FollowList(TBaseLazyTree* tree, TCustomImageList*& field, TCustomImageList* value, TChangeLink* link) {
  if (field) {
    field->UnRegisterChanges(link);
    field->RemoveFreeNotification(tree);
  }
  field = value;
  if (field) {
    field->RegisterChanges(link);
    field->FreeNotification(tree);
  }
}

}  // namespace

void TBaseLazyTree::SetCustomCheckImages(TCustomImageList* value) {
  if (FCustomCheckImages == value) return;
  if (FCustomCheckImages && FCustomCheckImages == FCheckImages) FCheckImages = nullptr;
  FollowList(this, FCustomCheckImages, value, FCustomCheckChangeLink.get());
  if (FCheckImageKind == ckCustom) FCheckImages = value;
  if (!Loading()) Invalidate();
}

void TBaseLazyTree::SetDefaultNodeHeight(uint32_t value) {
  if (value == 0) value = 18;
  if (FDefaultNodeHeight == value) return;
  const int64_t difference = static_cast<int64_t>(value) - FDefaultNodeHeight;
  FDefaultNodeHeight = value;
  DoStateChange({tsNeedScale});
  // Existing nodes keep their heights; only the root's row follows.
  FRoot->NodeHeight = static_cast<uint16_t>(value);
  FRoot->TotalHeight = static_cast<uint32_t>(FRoot->TotalHeight + difference);
  UpdateVerticalRange();
  MarkPositionCacheInvalid();
  if (FUpdateCount == 0 && HandleAllocated() && !Loading()) {
    UpdateScrollBars(true);
    ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView), true);
    Invalidate();
  }
}

void TBaseLazyTree::SetEmptyListMessage(const String& value) {
  if (FEmptyListMessage == value) return;
  FEmptyListMessage = value;
  Invalidate();
}

void TBaseLazyTree::SetFocusedColumn(TColumnIndex value) {
  if (FFocusedColumn == value) return;
  if (!DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, value)) return;
  if (FStates.Contains(tsEditing)) DoCancelEdit();
  InvalidateColumn(FFocusedColumn);
  InvalidateColumn(value);
  FFocusedColumn = value;
  if (FFocusedNode && !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus) &&
      ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView), true))
    InvalidateNode(FFocusedNode);
  if (FDropTargetNode) InvalidateNode(FDropTargetNode);
  DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::SetHeader(TLTHeader* value) { FHeader->Assign(value); }

void TBaseLazyTree::SetImages(TCustomImageList* value) {
  if (FImages == value) return;
  FollowList(this, FImages, value, FImageChangeLink.get());
  if (!Loading()) Invalidate();
}

void TBaseLazyTree::SetStateImages(TCustomImageList* value) {
  if (FStateImages == value) return;
  FollowList(this, FStateImages, value, FStateChangeLink.get());
  if (!Loading() && HandleAllocated()) Invalidate();
}

void TBaseLazyTree::SetIncrementalSearch(TLTIncrementalSearch value) {
  if (FIncrementalSearch == value) return;
  FIncrementalSearch = value;
  if (value == isNone) {
    KillTreeTimer(SearchTimer);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
  }
}

void TBaseLazyTree::SetIndent(uint32_t value) {
  if (FIndent == value) return;
  FIndent = value;
  if (!Loading() && FUpdateCount == 0 && HandleAllocated()) {
    UpdateScrollBars(true);
    Invalidate();
  }
}

void TBaseLazyTree::SetLineMode(TLTLineMode value) {
  if (FLineMode == value) return;
  FLineMode = value;
  if (HandleAllocated() && !Loading()) Invalidate();
}

void TBaseLazyTree::SetLineStyle(TLTLineStyle value) {
  if (FLineStyle == value) return;
  FLineStyle = value;
  if (!Loading() && HandleAllocated()) {
    BuildButtonBitmaps(false, true);
    Invalidate();
  }
}

void TBaseLazyTree::SetMargin(Integer value) {
  if (FMargin == value) return;
  FMargin = value;
  if (HandleAllocated() && !Loading()) Invalidate();
}

void TBaseLazyTree::SetNodeAlignment(TLTNodeAlignment value) {
  if (FNodeAlignment == value) return;
  FNodeAlignment = value;
  if (HandleAllocated() && !ComponentState().Contains(csReading)) Invalidate();
}

void TBaseLazyTree::SetNodeDataSize(Integer value) {
  if (value < -1) value = -1;
  if (FNodeDataSize == value) return;
  FNodeDataSize = value;
  if (!Loading() && !ComponentState().Contains(csDesigning)) {
    // Every node is made anew, uninitialised, with the new size.
    const uint32_t count = RootNodeCount();
    Clear();
    SetRootNodeCount(count);
  }
}

void TBaseLazyTree::SetScrollBarOptions(TScrollBarOptions* value) { FScrollBarOptions->Assign(value); }

void TBaseLazyTree::SetSelectionCurveRadius(uint32_t value) {
  if (FSelectionCurveRadius == value) return;
  FSelectionCurveRadius = value;
  if (HandleAllocated() && !Loading()) Invalidate();
}

void TBaseLazyTree::SetTextMargin(Integer value) {
  if (FTextMargin == value) return;
  FTextMargin = value;
  if (!Loading()) Invalidate();
}

void TBaseLazyTree::SetTreeOptions(TCustomLazyTreeOptions* value) { FOptions->Assign(value); }

Ref<ILTDragManager> TBaseLazyTree::DragManager() {
  // The application's manager, asked through the event, or the tree's own.
  if (!FDragManager) FDragManager = DoCreateDragManager();
  if (!FDragManager) FDragManager = NewObject<TLTDragManager>(this);
  return FDragManager;
}

}  // namespace tree
