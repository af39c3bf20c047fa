#pragma once
// The lazy tree: a tree and grid control that keeps no item objects. Every
// node is one heap block, the fixed record TLazyNode followed by the
// internal data areas of the tree's classes and the user data area its
// owner defines; counts and heights of whole subtrees are cached in each
// node, so that finding the node at a pixel, sizing the scroll range and
// counting nodes need no walk. Every notification and question to the
// owner goes through one protected virtual "Do" operation named after its
// event, which descendants override; their names, argument order and
// defaults are a contract with those descendants.

#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Com.h"
#include "platform/win/OleAcc.h"
#include "tree/Forward.h"

enum TFormBorderStyle : uint8_t;
class TPopupMenu;
class TBasicAction;
class TCustomImageList;
class TImageList;
class TChangeLink;
class TPicture;
class TBitmap;

namespace tree_detail {
class TWorkerThread;
void ReleaseWorkerThreadReference(tree::TBaseLazyTree* tree);
class TImageCopies;
class TNodePool;
}  // namespace tree_detail

namespace tree {

// ---------------------------------------------------------------------------
// Nodes

enum TLazyNodeState : uint8_t {
  vsInitialized,
  vsChecking,
  vsCutOrCopy,
  vsDisabled,
  vsDeleting,
  vsExpanded,
  vsHasChildren,
  vsVisible,
  vsSelected,
  vsInitialUserData,
  vsAllChildrenHidden,
  vsClearing,
  vsMultiline,
  vsHeightMeasured,
  vsToggling,
  vsFiltered,
};
}  // namespace tree
template <>
struct TSetTraits<tree::TLazyNodeState> {
  static constexpr int Count = 16;
};
namespace tree {
using TLazyNodeStates = TSet<TLazyNodeState>;
QM_ENUM_INFO(TLazyNodeState, "TLazyNodeState",
             {"vsInitialized", "vsChecking", "vsCutOrCopy", "vsDisabled", "vsDeleting", "vsExpanded",
              "vsHasChildren", "vsVisible", "vsSelected", "vsInitialUserData", "vsAllChildrenHidden", "vsClearing",
              "vsMultiline", "vsHeightMeasured", "vsToggling", "vsFiltered"})
QM_SET_INFO(TLazyNodeStates, "TLazyNodeStates")

enum TCheckType : uint8_t { ctNone, ctTriStateCheckBox, ctCheckBox, ctRadioButton, ctButton };
QM_ENUM_INFO(TCheckType, "TCheckType", {"ctNone", "ctTriStateCheckBox", "ctCheckBox", "ctRadioButton", "ctButton"})
enum TCheckState : uint8_t {
  csUncheckedNormal,
  csUncheckedPressed,
  csCheckedNormal,
  csCheckedPressed,
  csMixedNormal,
  csMixedPressed,
};
QM_ENUM_INFO(TCheckState, "TCheckState",
             {"csUncheckedNormal", "csUncheckedPressed", "csCheckedNormal", "csCheckedPressed", "csMixedNormal",
              "csMixedPressed"})

// One node: the fixed record. The internal data areas and then the user
// data follow it in the same block (Data()). Blocks are 8-byte aligned and
// never move, so a node pointer stays valid until the node is freed and its
// lowest bit is free for the selection's removal marks.
struct TLazyNode {
  uint32_t Index;
  uint32_t ChildCount;
  uint16_t NodeHeight;
  TLazyNodeStates States;
  uint8_t Align;
  TCheckState CheckState;
  TCheckType CheckType;
  uint8_t Dummy;
  uint32_t TotalCount;
  uint32_t TotalHeight;
  PLazyNode Parent;
  PLazyNode PrevSibling;
  PLazyNode NextSibling;
  PLazyNode FirstChild;
  PLazyNode LastChild;

  // The start of the variable tail.
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this) + sizeof(TLazyNode); }
};
static_assert(sizeof(TLazyNode) % 8 == 0, "the tail after a node stays 8-byte aligned");

using TNodeArray = std::vector<PLazyNode>;

// A column's index in the header's collection (creation order) and its
// display position.
using TColumnIndex = int32_t;
using TColumnPosition = uint32_t;
constexpr TColumnIndex ColumnNone = -1;
constexpr TColumnIndex ColumnInvalid = -2;

struct TCacheEntry {
  PLazyNode Node = nullptr;
  uint32_t AbsoluteTop = 0;
};
using TCache = std::vector<TCacheEntry>;

enum TLazyTreeState : uint8_t {
  tsCancelHintAnimation,
  tsChangePending,
  tsCheckPropagation,
  tsCollapsing,
  tsToggleFocusedSelection,
  tsClearPending,
  tsClipboardFlushing,
  tsCopyPending,
  tsCutPending,
  tsDrawSelPending,
  tsDrawSelecting,
  tsEditing,
  tsEditPending,
  tsExpanding,
  tsNodeHeightTracking,
  tsNodeHeightTrackPending,
  tsHint,
  tsInAnimation,
  tsIncrementalSearching,
  tsIncrementalSearchPending,
  tsIterating,
  tsKeyCheckPending,
  tsLeftButtonDown,
  tsLeftDblClick,
  tsMouseCheckPending,
  tsMiddleButtonDown,
  tsMiddleDblClick,
  tsNeedScale,
  tsNeedRootCountUpdate,
  tsOLEDragging,
  tsOLEDragPending,
  tsPainting,
  tsRightButtonDown,
  tsRightDblClick,
  tsPopupMenuShown,
  tsScrolling,
  tsScrollPending,
  tsSizing,
  tsStopValidation,
  tsStructureChangePending,
  tsSynchMode,
  tsThumbTracking,
  tsToggling,
  tsUpdateHiddenChildrenNeeded,
  tsUpdating,
  tsUseCache,
  tsUserDragObject,
  tsUseThemes,
  tsValidating,
  tsValidationNeeded,
  tsVCLDragging,
  tsVCLDragPending,
  tsVCLDragFinished,
  tsWheelPanning,
  tsWheelScrolling,
  tsWindowCreating,
  tsUseExplorerTheme,
};
}  // namespace tree
template <>
struct TSetTraits<tree::TLazyTreeState> {
  static constexpr int Count = 57;
};
namespace tree {
using TLazyTreeStates = TSet<TLazyTreeState>;
static_assert(TLazyTreeStates::ByteSize == 8, "the tree's states are a 64-bit set");

// The position cache's worker tells a tree's window which validation states
// to enter (WParam) and leave (LParam), each a bit set: 1 tsStopValidation,
// 2 tsUseCache, 4 tsValidating, 8 tsValidationNeeded.
constexpr UINT WM_TREESTATES = 0x8020;

// ---------------------------------------------------------------------------
// Option sets

enum TLTPaintOption : uint8_t {
  toHideFocusRect,
  toHideSelection,
  toHotTrack,
  toPopupMode,
  toShowBackground,
  toShowButtons,
  toShowDropmark,
  toShowHorzGridLines,
  toShowRoot,
  toShowTreeLines,
  toShowVertGridLines,
  toThemeAware,
  toUseBlendedImages,
  toGhostedIfUnfocused,
  toFullVertGridLines,
  toAlwaysHideSelection,
  toUseBlendedSelection,
  toStaticBackground,
  toChildrenAbove,
  toFixedIndent,
  toUseExplorerTheme,
  toHideTreeLinesIfThemed,
  toShowFilteredNodes,
};
enum TLTAnimationOption : uint8_t { toAnimatedToggle, toAdvancedAnimatedToggle };
enum TLTAutoOption : uint8_t {
  toAutoDropExpand,
  toAutoExpand,
  toAutoScroll,
  toAutoScrollOnExpand,
  toAutoSort,
  toAutoSpanColumns,
  toAutoTristateTracking,
  toAutoHideButtons,
  toAutoDeleteMovedNodes,
  toDisableAutoscrollOnFocus,
  toAutoChangeScale,
  toAutoFreeOnCollapse,
  toDisableAutoscrollOnEdit,
  toAutoBidiColumnOrdering,
};
enum TLTSelectionOption : uint8_t {
  toDisableDrawSelection,
  toExtendedFocus,
  toFullRowSelect,
  toLevelSelectConstraint,
  toMiddleClickSelect,
  toMultiSelect,
  toRightClickSelect,
  toSiblingSelectConstraint,
  toCenterScrollIntoView,
  toSimpleDrawSelection,
};
enum TLTMiscOption : uint8_t {
  toAcceptOLEDrop,
  toCheckSupport,
  toEditable,
  toFullRepaintOnResize,
  toGridExtensions,
  toInitOnSave,
  toReportMode,
  toToggleOnDblClick,
  toWheelPanning,
  toReadOnly,
  toVariableNodeHeight,
  toFullRowDrag,
  toNodeHeightResize,
  toNodeHeightDblClickResize,
  toEditOnClick,
  toEditOnDblClick,
};
enum TLTStringOption : uint8_t { toSaveCaptions, toShowStaticText, toAutoAcceptEditChange };
enum TLTExportMode : uint8_t { emAll, emChecked, emUnchecked };
// The format an export writes, passed to the export events.
enum TLTExportType : uint8_t { etRTF, etHTML, etText, etExcel, etWord, etCustom };

// The options of forms written by older versions of the control, read by
// the tree's legacy "Options" property.
enum TOldLTOption : uint8_t {
  voAcceptOLEDrop,
  voAnimatedToggle,
  voAutoDropExpand,
  voAutoExpand,
  voAutoScroll,
  voAutoSort,
  voAutoSpanColumns,
  voAutoTristateTracking,
  voCheckSupport,
  voDisableDrawSelection,
  voEditable,
  voExtendedFocus,
  voFullRowSelect,
  voGridExtensions,
  voHideFocusRect,
  voHideSelection,
  voHotTrack,
  voInitOnSave,
  voLevelSelectConstraint,
  voMiddleClickSelect,
  voMultiSelect,
  voRightClickSelect,
  voPopupMode,
  voShowBackground,
  voShowButtons,
  voShowDropmark,
  voShowHorzGridLines,
  voShowRoot,
  voShowTreeLines,
  voShowVertGridLines,
  voSiblingSelectConstraint,
  voToggleOnDblClick,
};
}  // namespace tree
template <>
struct TSetTraits<tree::TLTPaintOption> {
  static constexpr int Count = 23;
};
template <>
struct TSetTraits<tree::TLTAnimationOption> {
  static constexpr int Count = 2;
};
template <>
struct TSetTraits<tree::TLTAutoOption> {
  static constexpr int Count = 14;
};
template <>
struct TSetTraits<tree::TLTSelectionOption> {
  static constexpr int Count = 10;
};
template <>
struct TSetTraits<tree::TLTMiscOption> {
  static constexpr int Count = 16;
};
template <>
struct TSetTraits<tree::TLTStringOption> {
  static constexpr int Count = 3;
};
template <>
struct TSetTraits<tree::TOldLTOption> {
  static constexpr int Count = 32;
};
namespace tree {
using TLTPaintOptions = TSet<TLTPaintOption>;
using TLTAnimationOptions = TSet<TLTAnimationOption>;
using TLTAutoOptions = TSet<TLTAutoOption>;
using TLTSelectionOptions = TSet<TLTSelectionOption>;
using TLTMiscOptions = TSet<TLTMiscOption>;
using TLTStringOptions = TSet<TLTStringOption>;
using TOldLTOptions = TSet<TOldLTOption>;

QM_ENUM_INFO(TLTPaintOption, "TLTPaintOption",
             {"toHideFocusRect", "toHideSelection", "toHotTrack", "toPopupMode", "toShowBackground", "toShowButtons",
              "toShowDropmark", "toShowHorzGridLines", "toShowRoot", "toShowTreeLines", "toShowVertGridLines",
              "toThemeAware", "toUseBlendedImages", "toGhostedIfUnfocused", "toFullVertGridLines",
              "toAlwaysHideSelection", "toUseBlendedSelection", "toStaticBackground", "toChildrenAbove",
              "toFixedIndent", "toUseExplorerTheme", "toHideTreeLinesIfThemed", "toShowFilteredNodes"})
QM_SET_INFO(TLTPaintOptions, "TLTPaintOptions")
QM_ENUM_INFO(TLTAnimationOption, "TLTAnimationOption", {"toAnimatedToggle", "toAdvancedAnimatedToggle"})
QM_SET_INFO(TLTAnimationOptions, "TLTAnimationOptions")
QM_ENUM_INFO(TLTAutoOption, "TLTAutoOption",
             {"toAutoDropExpand", "toAutoExpand", "toAutoScroll", "toAutoScrollOnExpand", "toAutoSort",
              "toAutoSpanColumns", "toAutoTristateTracking", "toAutoHideButtons", "toAutoDeleteMovedNodes",
              "toDisableAutoscrollOnFocus", "toAutoChangeScale", "toAutoFreeOnCollapse", "toDisableAutoscrollOnEdit",
              "toAutoBidiColumnOrdering"})
QM_SET_INFO(TLTAutoOptions, "TLTAutoOptions")
QM_ENUM_INFO(TLTSelectionOption, "TLTSelectionOption",
             {"toDisableDrawSelection", "toExtendedFocus", "toFullRowSelect", "toLevelSelectConstraint",
              "toMiddleClickSelect", "toMultiSelect", "toRightClickSelect", "toSiblingSelectConstraint",
              "toCenterScrollIntoView", "toSimpleDrawSelection"})
QM_SET_INFO(TLTSelectionOptions, "TLTSelectionOptions")
QM_ENUM_INFO(TLTMiscOption, "TLTMiscOption",
             {"toAcceptOLEDrop", "toCheckSupport", "toEditable", "toFullRepaintOnResize", "toGridExtensions",
              "toInitOnSave", "toReportMode", "toToggleOnDblClick", "toWheelPanning", "toReadOnly",
              "toVariableNodeHeight", "toFullRowDrag", "toNodeHeightResize", "toNodeHeightDblClickResize",
              "toEditOnClick", "toEditOnDblClick"})
QM_SET_INFO(TLTMiscOptions, "TLTMiscOptions")
QM_ENUM_INFO(TLTStringOption, "TLTStringOption", {"toSaveCaptions", "toShowStaticText", "toAutoAcceptEditChange"})
QM_SET_INFO(TLTStringOptions, "TLTStringOptions")
QM_ENUM_INFO(TLTExportMode, "TLTExportMode", {"emAll", "emChecked", "emUnchecked"})
QM_ENUM_INFO(TLTExportType, "TLTExportType", {"etRTF", "etHTML", "etText", "etExcel", "etWord", "etCustom"})
QM_ENUM_INFO(TOldLTOption, "TOldLTOption",
             {"voAcceptOLEDrop", "voAnimatedToggle", "voAutoDropExpand", "voAutoExpand", "voAutoScroll",
              "voAutoSort", "voAutoSpanColumns", "voAutoTristateTracking", "voCheckSupport",
              "voDisableDrawSelection", "voEditable", "voExtendedFocus", "voFullRowSelect", "voGridExtensions",
              "voHideFocusRect", "voHideSelection", "voHotTrack", "voInitOnSave", "voLevelSelectConstraint",
              "voMiddleClickSelect", "voMultiSelect", "voRightClickSelect", "voPopupMode", "voShowBackground",
              "voShowButtons", "voShowDropmark", "voShowHorzGridLines", "voShowRoot", "voShowTreeLines",
              "voShowVertGridLines", "voSiblingSelectConstraint", "voToggleOnDblClick"})
QM_SET_INFO(TOldLTOptions, "TOldLTOptions")

// ---------------------------------------------------------------------------
// Kinds the tree's properties and events speak of

enum TLTNodeAttachMode : uint8_t { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };
QM_ENUM_INFO(TLTNodeAttachMode, "TLTNodeAttachMode",
             {"amNoWhere", "amInsertBefore", "amInsertAfter", "amAddChildFirst", "amAddChildLast"})
enum TChangeReason : uint8_t {
  crIgnore,
  crAccumulated,
  crChildAdded,
  crChildDeleted,
  crNodeAdded,
  crNodeCopied,
  crNodeMoved,
};
enum TLTUpdateState : uint8_t { usBegin, usBeginSynch, usSynch, usUpdate, usEnd, usEndSynch };
enum TLTOperationKind : uint8_t { okAutoFitColumns, okGetMaxColumnWidth, okSortNode, okSortTree };
enum TCheckImageKind : uint8_t {
  ckLightCheck,
  ckDarkCheck,
  ckLightTick,
  ckDarkTick,
  ckFlat,
  ckXP,
  ckCustom,
  ckSystemFlat,
  ckSystemDefault,
};
QM_ENUM_INFO(TCheckImageKind, "TCheckImageKind",
             {"ckLightCheck", "ckDarkCheck", "ckLightTick", "ckDarkTick", "ckFlat", "ckXP", "ckCustom",
              "ckSystemFlat", "ckSystemDefault"})
enum TLTButtonStyle : uint8_t { bsRectangle, bsTriangle };
QM_ENUM_INFO(TLTButtonStyle, "TLTButtonStyle", {"bsRectangle", "bsTriangle"})
enum TLTButtonFillMode : uint8_t { fmTreeColor, fmWindowColor, fmShaded, fmTransparent };
QM_ENUM_INFO(TLTButtonFillMode, "TLTButtonFillMode", {"fmTreeColor", "fmWindowColor", "fmShaded", "fmTransparent"})
enum TLTDragType : uint8_t { dtOLE, dtVCL };
QM_ENUM_INFO(TLTDragType, "TLTDragType", {"dtOLE", "dtVCL"})
enum TDragOperation : uint8_t { doCopy, doMove, doLink };
}  // namespace tree
template <>
struct TSetTraits<tree::TDragOperation> {
  static constexpr int Count = 3;
};
namespace tree {
using TDragOperations = TSet<TDragOperation>;
QM_ENUM_INFO(TDragOperation, "TDragOperation", {"doCopy", "doMove", "doLink"})
QM_SET_INFO(TDragOperations, "TDragOperations")
enum TLTDragImageKind : uint8_t { diComplete, diMainColumnOnly, diNoImage };
QM_ENUM_INFO(TLTDragImageKind, "TLTDragImageKind", {"diComplete", "diMainColumnOnly", "diNoImage"})
enum THintAnimationType : uint8_t { hatNone, hatFade, hatSlide, hatSystemDefault };
QM_ENUM_INFO(THintAnimationType, "THintAnimationType", {"hatNone", "hatFade", "hatSlide", "hatSystemDefault"})
enum TLTHintMode : uint8_t { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
QM_ENUM_INFO(TLTHintMode, "TLTHintMode", {"hmDefault", "hmHint", "hmHintAndDefault", "hmTooltip"})
enum TLTTooltipLineBreakStyle : uint8_t { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };
enum TLTIncrementalSearch : uint8_t { isAll, isNone, isInitializedOnly, isVisibleOnly };
QM_ENUM_INFO(TLTIncrementalSearch, "TLTIncrementalSearch", {"isAll", "isNone", "isInitializedOnly", "isVisibleOnly"})
enum TLTSearchDirection : uint8_t { sdForward, sdBackward };
QM_ENUM_INFO(TLTSearchDirection, "TLTSearchDirection", {"sdForward", "sdBackward"})
enum TLTSearchStart : uint8_t { ssAlwaysStartOver, ssLastHit, ssFocusedNode };
QM_ENUM_INFO(TLTSearchStart, "TLTSearchStart", {"ssAlwaysStartOver", "ssLastHit", "ssFocusedNode"})
enum TLTNodeAlignment : uint8_t { naFromBottom, naFromTop, naProportional };
QM_ENUM_INFO(TLTNodeAlignment, "TLTNodeAlignment", {"naFromBottom", "naFromTop", "naProportional"})
enum TLTLineStyle : uint8_t { lsCustomStyle, lsDotted, lsSolid };
QM_ENUM_INFO(TLTLineStyle, "TLTLineStyle", {"lsCustomStyle", "lsDotted", "lsSolid"})
enum TLTLineMode : uint8_t { lmNormal, lmBands };
QM_ENUM_INFO(TLTLineMode, "TLTLineMode", {"lmNormal", "lmBands"})
enum TLTDrawSelectionMode : uint8_t { smDottedRectangle, smBlendedRectangle };
QM_ENUM_INFO(TLTDrawSelectionMode, "TLTDrawSelectionMode", {"smDottedRectangle", "smBlendedRectangle"})
enum TSortDirection : uint8_t { sdAscending, sdDescending };
QM_ENUM_INFO(TSortDirection, "TSortDirection", {"sdAscending", "sdDescending"})
enum TLTImageKind : uint8_t { ikNormal, ikSelected, ikState, ikOverlay };
enum TLTCellPaintMode : uint8_t { cpmPaint, cpmGetContentMargin };
enum TLTCellContentMarginType : uint8_t { ccmtAllSides, ccmtTopLeftOnly, ccmtBottomRightOnly };
enum TItemEraseAction : uint8_t { eaColor, eaDefault, eaNone };
enum TDropMode : uint8_t { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TLTLineType : uint8_t {
  ltNone,
  ltBottomRight,
  ltTopDown,
  ltTopDownRight,
  ltRight,
  ltTopRight,
  ltLeft,
  ltLeftBottom,
};
using TLineImage = std::vector<TLTLineType>;
enum TScrollDirection : uint8_t { sdLeft, sdUp, sdRight, sdDown };
enum TScrollUpdateOption : uint8_t { suoRepaintHeader, suoRepaintScrollBars, suoScrollClientArea, suoUpdateNCArea };
enum THitPosition : uint8_t {
  hiAbove,
  hiBelow,
  hiNowhere,
  hiOnItem,
  hiOnItemButton,
  hiOnItemButtonExact,
  hiOnItemCheckbox,
  hiOnItemIndent,
  hiOnItemLabel,
  hiOnItemLeft,
  hiOnItemRight,
  hiOnNormalIcon,
  hiOnStateIcon,
  hiToLeft,
  hiToRight,
  hiUpperSplitter,
  hiLowerSplitter,
};
enum TLTHeaderHitPosition : uint8_t { hhiNoWhere, hhiOnColumn, hhiOnIcon, hhiOnCheckbox };
enum THeaderPaintElement : uint8_t { hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText };
enum TLTHeaderOption : uint8_t {
  hoAutoResize,
  hoColumnResize,
  hoDblClickResize,
  hoDrag,
  hoHotTrack,
  hoOwnerDraw,
  hoRestrictDrag,
  hoShowHint,
  hoShowImages,
  hoShowSortGlyphs,
  hoVisible,
  hoAutoSpring,
  hoFullRepaintOnResize,
  hoDisableAnimatedResize,
  hoHeightResize,
  hoHeightDblClickResize,
  hoHeaderClickAutoSort,
};
enum THeaderState : uint8_t {
  hsAutoSizing,
  hsDragging,
  hsDragPending,
  hsLoading,
  hsColumnWidthTracking,
  hsColumnWidthTrackPending,
  hsHeightTracking,
  hsHeightTrackPending,
  hsResizing,
  hsScaling,
  hsNeedScaling,
};
enum TLTHeaderStyle : uint8_t { hsThickButtons, hsFlatButtons, hsPlates };
enum TLTColumnOption : uint8_t {
  coAllowClick,
  coDraggable,
  coEnabled,
  coParentBidiMode,
  coParentColor,
  coResizable,
  coShowDropMark,
  coVisible,
  coAutoSpring,
  coFixed,
  coSmartResize,
  coAllowFocus,
  coDisableAnimatedResize,
  coWrapCaption,
  coUseCaptionAlignment,
};
enum TLazyTreeColumnStyle : uint8_t { vsText, vsOwnerDraw };
enum TLTHeaderColumnLayout : uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TSmartAutoFitType : uint8_t { smaAllColumns, smaNoColumn, smaUseColumnOption };
enum TLTDropMarkMode : uint8_t { dmmNone, dmmLeft, dmmRight };
using TLTConstraintPercent = uint8_t;
enum TLTDragMoveRestriction : uint8_t { dmrNone, dmrHorizontalOnly, dmrVerticalOnly };
QM_ENUM_INFO(TLTDragMoveRestriction, "TLTDragMoveRestriction", {"dmrNone", "dmrHorizontalOnly", "dmrVerticalOnly"})
enum TLTDragImageState : uint8_t { disHidden, disInDrag, disPrepared, disSystemSupport };
enum TScrollBarStyle : uint8_t { sbmRegular, sbm3D };
QM_ENUM_INFO(TScrollBarStyle, "TScrollBarStyle", {"sbmRegular", "sbm3D"})
}  // namespace tree
template <>
struct TSetTraits<tree::TScrollDirection> {
  static constexpr int Count = 4;
};
template <>
struct TSetTraits<tree::TScrollUpdateOption> {
  static constexpr int Count = 4;
};
template <>
struct TSetTraits<tree::THitPosition> {
  static constexpr int Count = 17;
};
template <>
struct TSetTraits<tree::TLTHeaderHitPosition> {
  static constexpr int Count = 4;
};
template <>
struct TSetTraits<tree::THeaderPaintElement> {
  static constexpr int Count = 5;
};
template <>
struct TSetTraits<tree::TLTHeaderOption> {
  static constexpr int Count = 17;
};
template <>
struct TSetTraits<tree::THeaderState> {
  static constexpr int Count = 11;
};
template <>
struct TSetTraits<tree::TLTColumnOption> {
  static constexpr int Count = 15;
};
template <>
struct TSetTraits<tree::TLTDragImageState> {
  static constexpr int Count = 4;
};
namespace tree {
using TScrollDirections = TSet<TScrollDirection>;
using TScrollUpdateOptions = TSet<TScrollUpdateOption>;
using THitPositions = TSet<THitPosition>;
static_assert(THitPositions::ByteSize == 4, "hit positions are a 32-bit set");
using TLTHeaderHitPositions = TSet<TLTHeaderHitPosition>;
using THeaderPaintElements = TSet<THeaderPaintElement>;
using TLTHeaderOptions = TSet<TLTHeaderOption>;
using THeaderStates = TSet<THeaderState>;
using TLTDragImageStates = TSet<TLTDragImageState>;
QM_ENUM_INFO(TLTHeaderOption, "TLTHeaderOption",
             {"hoAutoResize", "hoColumnResize", "hoDblClickResize", "hoDrag", "hoHotTrack", "hoOwnerDraw",
              "hoRestrictDrag", "hoShowHint", "hoShowImages", "hoShowSortGlyphs", "hoVisible", "hoAutoSpring",
              "hoFullRepaintOnResize", "hoDisableAnimatedResize", "hoHeightResize", "hoHeightDblClickResize",
              "hoHeaderClickAutoSort"})
QM_SET_INFO(TLTHeaderOptions, "TLTHeaderOptions")
QM_ENUM_INFO(TLTHeaderStyle, "TLTHeaderStyle", {"hsThickButtons", "hsFlatButtons", "hsPlates"})
QM_ENUM_INFO(THeaderState, "THeaderState",
             {"hsAutoSizing", "hsDragging", "hsDragPending", "hsLoading", "hsColumnWidthTracking",
              "hsColumnWidthTrackPending", "hsHeightTracking", "hsHeightTrackPending", "hsResizing", "hsScaling",
              "hsNeedScaling"})
QM_SET_INFO(THeaderStates, "THeaderStates")
using TLTColumnOptions = TSet<TLTColumnOption>;
static_assert(TLTColumnOptions::ByteSize == 2, "column options are a 16-bit set");
QM_ENUM_INFO(TLTColumnOption, "TLTColumnOption",
             {"coAllowClick", "coDraggable", "coEnabled", "coParentBidiMode", "coParentColor", "coResizable",
              "coShowDropMark", "coVisible", "coAutoSpring", "coFixed", "coSmartResize", "coAllowFocus",
              "coDisableAnimatedResize", "coWrapCaption", "coUseCaptionAlignment"})
QM_SET_INFO(TLTColumnOptions, "TLTColumnOptions")
QM_ENUM_INFO(TLazyTreeColumnStyle, "TLazyTreeColumnStyle", {"vsText", "vsOwnerDraw"})
QM_ENUM_INFO(TLTHeaderColumnLayout, "TLTHeaderColumnLayout",
             {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"})
QM_ENUM_INFO(TSmartAutoFitType, "TSmartAutoFitType", {"smaAllColumns", "smaNoColumn", "smaUseColumnOption"})
QM_ENUM_INFO(TLTDropMarkMode, "TLTDropMarkMode", {"dmmNone", "dmmLeft", "dmmRight"})
// The published defaults: set values 2303 and 522.
constexpr TLTColumnOptions DefaultColumnOptions{coAllowClick, coDraggable,    coEnabled, coParentBidiMode, coParentColor,
                                                coResizable,  coShowDropMark, coVisible, coAllowFocus};
constexpr TLTHeaderOptions DefaultHeaderOptions{hoColumnResize, hoDrag, hoShowSortGlyphs};

struct THitInfo {
  PLazyNode HitNode = nullptr;
  THitPositions HitPositions;
  TColumnIndex HitColumn = ColumnInvalid;
};

struct TLTHeaderHitInfo {
  Integer X = 0, Y = 0;
  TMouseButton Button = mbLeft;
  TShiftState Shift;
  TColumnIndex Column = ColumnInvalid;
  TLTHeaderHitPositions HitPosition;
};

using TFormatEtcArray = std::vector<FORMATETC>;

// ---------------------------------------------------------------------------
// The interfaces the tree drives its editor and its drag manager through

struct ILTEditLink : virtual IInterface {
  QM_IID(ILTEditLink, "{2BE3EAFA-5ACB-45B4-9D9A-B58BCC496E17}")
  virtual bool BeginEdit() = 0;
  virtual bool CancelEdit() = 0;
  virtual bool EndEdit() = 0;
  virtual bool PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column) = 0;
  virtual TRect GetBounds() = 0;
  virtual void ProcessMessage(TMessage& message) = 0;
  virtual void SetBounds(const TRect& r) = 0;
};

struct ILTDragManager : virtual IInterface {
  QM_IID(ILTDragManager, "{C4B25559-14DA-446B-8901-0C879000EB16}")
  virtual void ForceDragLeave() = 0;
  virtual Ref<IDataObject> QueryDataObject() = 0;
  virtual TBaseLazyTree* QueryDragSourceTree() = 0;
  virtual bool QueryDropHelperPresent() = 0;
  virtual bool QueryIsDropTarget() = 0;
};

// ---------------------------------------------------------------------------
// Events (Sender is the tree, or its header for the header events)

// What the application answers when a node is initialised; ivsReInit is
// given to it, never read back.
enum TLazyNodeInitState : uint8_t {
  ivsDisabled,
  ivsExpanded,
  ivsHasChildren,
  ivsMultiline,
  ivsSelected,
  ivsFiltered,
  ivsReInit,
};
}  // namespace tree
template <>
struct TSetTraits<tree::TLazyNodeInitState> {
  static constexpr int Count = 7;
};
namespace tree {
using TLazyNodeInitStates = TSet<TLazyNodeInitState>;
QM_ENUM_INFO(TLazyNodeInitState, "TLazyNodeInitState",
             {"ivsDisabled", "ivsExpanded", "ivsHasChildren", "ivsMultiline", "ivsSelected", "ivsFiltered",
              "ivsReInit"})
QM_SET_INFO(TLazyNodeInitStates, "TLazyNodeInitStates")

using TLTChangeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node)>;
using TLTStructureChangeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TChangeReason Reason)>;
using TLTChangingEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, bool& Allowed)>;
using TLTCheckChangingEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TCheckState& NewState, bool& Allowed)>;
using TLTNodeClickEvent = std::function<void(TBaseLazyTree* Sender, const THitInfo& HitInfo)>;
using TLTFocusChangingEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode OldNode, PLazyNode NewNode, TColumnIndex OldColumn,
                       TColumnIndex NewColumn, bool& Allowed)>;
using TLTFocusChangeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column)>;
using TLTStateChangeEvent =
    std::function<void(TBaseLazyTree* Sender, const TLazyTreeStates& Enter, const TLazyTreeStates& Leave)>;
using TLTOperationEvent = std::function<void(TBaseLazyTree* Sender, TLTOperationKind OperationKind)>;
using TLTUpdatingEvent = std::function<void(TBaseLazyTree* Sender, TLTUpdateState State)>;
using TLTFreeNodeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node)>;
using TLTGetNodeDataSizeEvent = std::function<void(TBaseLazyTree* Sender, Integer& NodeDataSize)>;
using TLTInitNodeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode ParentNode, PLazyNode Node,
                                            TLazyNodeInitStates& InitialStates)>;
using TLTInitChildrenEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, uint32_t& ChildCount)>;
using TLTGetCellIsEmptyEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, bool& IsEmpty)>;
using TLTAfterCellPaintEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                                  TColumnIndex Column, const TRect& CellRect)>;
using TLTAfterItemEraseEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, const TRect& ItemRect)>;
using TLTAfterItemPaintEvent = TLTAfterItemEraseEvent;
using TLTPaintEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas)>;
using TLTDragAllowedEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, bool& Allowed)>;
using TLTBeforeCellPaintEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, TColumnIndex Column,
                       TLTCellPaintMode CellPaintMode, TRect CellRect, TRect& ContentRect)>;
using TLTBeforeItemEraseEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, const TRect& ItemRect,
                       TColor& ItemColor, TItemEraseAction& EraseAction)>;
using TLTBeforeItemPaintEvent = std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node,
                                                   const TRect& ItemRect, bool& CustomDraw)>;
using TLTEditCancelEvent = std::function<void(TBaseLazyTree* Sender, TColumnIndex Column)>;
using TLTEditChangingEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, bool& Allowed)>;
using TLTEditChangeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column)>;
using TLTCanSplitterResizeNodeEvent =
    std::function<void(TBaseLazyTree* Sender, TPoint P, PLazyNode Node, TColumnIndex Column, bool& Allowed)>;
using TLTColumnClickEvent = std::function<void(TBaseLazyTree* Sender, TColumnIndex Column, TShiftState Shift)>;
using TLTColumnDblClickEvent = TLTColumnClickEvent;
using TLTHeaderNotifyEvent = std::function<void(TLTHeader* Sender, TColumnIndex Column)>;
using TLTBeforeGetMaxColumnWidthEvent =
    std::function<void(TLTHeader* Sender, TColumnIndex Column, bool& UseSmartColumnWidth)>;
using TLTAfterGetMaxColumnWidthEvent =
    std::function<void(TLTHeader* Sender, TColumnIndex Column, Integer& MaxWidth)>;
using TLTCompareEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node1, PLazyNode Node2,
                                           TColumnIndex Column, Integer& Result)>;
using TLTCreateDataObjectEvent = std::function<void(TBaseLazyTree* Sender, Ref<IDataObject>& IDataObject)>;
using TLTCreateDragManagerEvent = std::function<void(TBaseLazyTree* Sender, Ref<ILTDragManager>& DragManager)>;
using TLTCreateEditorEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, Ref<ILTEditLink>& EditLink)>;
using TLTBeforeDrawLineImageEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, Integer Level, Integer& PosX)>;
using TLTDragOverEvent =
    std::function<void(TBaseLazyTree* Sender, TObject* Source, TShiftState Shift, TDragState State, TPoint Pt,
                       TDropMode Mode, DWORD& Effect, bool& Accept)>;
using TLTDragDropEvent =
    std::function<void(TBaseLazyTree* Sender, TObject* Source, IDataObject* DataObject,
                       const std::vector<CLIPFORMAT>& Formats, TShiftState Shift, TPoint Pt, DWORD& Effect,
                       TDropMode Mode)>;
using TLTGetCursorEvent = std::function<void(TBaseLazyTree* Sender, TCursor& Cursor)>;
using TLTGetHeaderCursorEvent = std::function<void(TLTHeader* Sender, HCURSOR& Cursor)>;
using TLTGetImageEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TLTImageKind Kind,
                                            TColumnIndex Column, bool& Ghosted, Integer& ImageIndex)>;
using TLTGetImageExEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TLTImageKind Kind, TColumnIndex Column,
                       bool& Ghosted, Integer& ImageIndex, TCustomImageList*& ImageList)>;
using TLTGetImageTextEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TLTImageKind Kind,
                                                TColumnIndex Column, String& ImageText)>;
using TLTGetLineStyleEvent = std::function<void(TBaseLazyTree* Sender, const void*& Bits)>;
using TLTPopupEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, const TPoint& P,
                                         bool& AskParent, TPopupMenu*& PopupMenu)>;
// The export events: the tree and its header, each column of the header,
// and each node; a node event answering False skips the node.
using TLTTreeExportEvent = std::function<void(TBaseLazyTree* Sender, TLTExportType ExportType)>;
using TLTColumnExportEvent =
    std::function<void(TBaseLazyTree* Sender, TLTExportType ExportType, TLazyTreeColumn* Column)>;
using TLTNodeExportEvent = std::function<bool(TBaseLazyTree* Sender, TLTExportType ExportType, PLazyNode Node)>;
using TLTNodeExportedEvent = std::function<void(TBaseLazyTree* Sender, TLTExportType ExportType, PLazyNode Node)>;
using TLTGetUserClipboardFormatsEvent = std::function<void(TBaseLazyTree* Sender, TFormatEtcArray& Formats)>;
using TLTHeaderClickEvent = std::function<void(TLTHeader* Sender, TLTHeaderHitInfo HitInfo)>;
using TLTHeaderDraggedEvent = std::function<void(TLTHeader* Sender, TColumnIndex Column, Integer OldPosition)>;
using TLTHeaderDraggedOutEvent = std::function<void(TLTHeader* Sender, TColumnIndex Column, TPoint DropPosition)>;
using TLTHeaderDraggingEvent = std::function<void(TLTHeader* Sender, TColumnIndex Column, bool& Allowed)>;
using TLTHeaderPaintEvent = std::function<void(TLTHeader* Sender, TCanvas* HeaderCanvas, TLazyTreeColumn* Column,
                                               TRect R, bool Hover, bool Pressed, TLTDropMarkMode DropMark)>;
using TLTHeaderPaintQueryElementsEvent =
    std::function<void(TLTHeader* Sender, TLTHeaderPaintInfo& PaintInfo, THeaderPaintElements& Elements)>;
using TLTAdvancedHeaderPaintEvent =
    std::function<void(TLTHeader* Sender, TLTHeaderPaintInfo& PaintInfo, const THeaderPaintElements& Elements)>;
using TLTHeaderMouseEvent =
    std::function<void(TLTHeader* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TLTHeaderMouseMoveEvent = std::function<void(TLTHeader* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TLTHeaderEvent = std::function<void(TLTHeader* Sender)>;
using TLTBeforeAutoFitColumnEvent = std::function<void(TLTHeader* Sender, TColumnIndex Column,
                                                       TSmartAutoFitType& SmartAutoFitType, bool& Allowed)>;
using TLTBeforeAutoFitColumnsEvent = std::function<void(TLTHeader* Sender, TSmartAutoFitType& SmartAutoFitType)>;
using TLTBeforeColumnWidthTrackingEvent =
    std::function<void(TLTHeader* Sender, TColumnIndex Column, TShiftState Shift)>;
using TLTBeforeHeaderHeightTrackingEvent = std::function<void(TLTHeader* Sender, TShiftState Shift)>;
using TLTCanSplitterResizeColumnEvent =
    std::function<void(TLTHeader* Sender, TPoint P, TColumnIndex Column, bool& Allowed)>;
using TLTCanSplitterResizeHeaderEvent = std::function<void(TLTHeader* Sender, TPoint P, bool& Allowed)>;
using TLTColumnWidthDblClickResizeEvent =
    std::function<void(TLTHeader* Sender, TColumnIndex Column, TShiftState Shift, TPoint P, bool& Allowed)>;
using TLTColumnWidthTrackingEvent = std::function<void(TLTHeader* Sender, TColumnIndex Column, TShiftState Shift,
                                                       TPoint& TrackPoint, TPoint P, bool& Allowed)>;
using TLTHeaderHeightTrackingEvent =
    std::function<void(TLTHeader* Sender, TPoint& P, TShiftState Shift, bool& Allowed)>;
using TLTHeaderHeightDblClickResizeEvent = TLTHeaderHeightTrackingEvent;
using TLTHotNodeChangeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode OldNode, PLazyNode NewNode)>;
using TLTIncrementalSearchEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, const String& SearchText, Integer& Result)>;
using TLTKeyActionEvent =
    std::function<void(TBaseLazyTree* Sender, Word& CharCode, TShiftState& Shift, bool& DoDefault)>;
using TLTSaveNodeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TStream* Stream)>;
using TLTSaveTreeEvent = std::function<void(TBaseLazyTree* Sender, TStream* Stream)>;
using TLTGetNodeProc = std::function<void(TBaseLazyTree* Sender, PLazyNode Node, void* Data, bool& Abort)>;
using TLTMeasureItemEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, PLazyNode Node, Integer& NodeHeight)>;
using TLTNodeCopiedEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node)>;
using TLTNodeCopyingEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, PLazyNode Target, bool& Allowed)>;
using TLTNodeHeightDblClickResizeEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node,
                                                            TColumnIndex Column, TShiftState Shift, TPoint P,
                                                            bool& Allowed)>;
using TLTNodeHeightTrackingEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, TShiftState Shift,
                       TPoint& TrackPoint, TPoint P, bool& Allowed)>;
using TLTNodeMovedEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node)>;
using TLTGetHelpContextEvent =
    std::function<void(TBaseLazyTree* Sender, PLazyNode Node, TColumnIndex Column, Integer& HelpContext)>;
using TLTNodeMovingEvent = TLTNodeCopyingEvent;
using TLTBackgroundPaintEvent =
    std::function<void(TBaseLazyTree* Sender, TCanvas* TargetCanvas, TRect R, bool& Handled)>;
using TLTRenderOLEDataEvent = std::function<void(TBaseLazyTree* Sender, const FORMATETC& FormatEtcIn,
                                                 STGMEDIUM& Medium, bool ForClipboard, HRESULT& Result)>;
using TLTScrollEvent = std::function<void(TBaseLazyTree* Sender, Integer DeltaX, Integer DeltaY)>;
using TLTScrollBarShowEvent = std::function<void(TBaseLazyTree* Sender, Integer Bar, bool Show)>;
using TLTRemoveFromSelectionEvent = std::function<void(TBaseLazyTree* Sender, PLazyNode Node)>;

// ---------------------------------------------------------------------------
// Errors

QM_EXCEPTION(ELazyTreeError, Exception)

// ---------------------------------------------------------------------------
// The option sets

class TCustomLazyTreeOptions : public TPersistent {
  QM_CLASS(TCustomLazyTreeOptions, TPersistent)
 public:
  // The owner is the tree; the class factory hands it as a component.
  explicit TCustomLazyTreeOptions(TComponent* owner);

  TBaseLazyTree* Owner() const { return FOwner; }
  TLTPaintOptions PaintOptions() const { return FPaintOptions; }
  void SetPaintOptions(TLTPaintOptions value);
  TLTAnimationOptions AnimationOptions() const { return FAnimationOptions; }
  void SetAnimationOptions(TLTAnimationOptions value);
  TLTAutoOptions AutoOptions() const { return FAutoOptions; }
  void SetAutoOptions(TLTAutoOptions value);
  TLTSelectionOptions SelectionOptions() const { return FSelectionOptions; }
  void SetSelectionOptions(TLTSelectionOptions value);
  TLTMiscOptions MiscOptions() const { return FMiscOptions; }
  void SetMiscOptions(TLTMiscOptions value);
  TLTExportMode ExportMode() const { return FExportMode; }
  void SetExportMode(TLTExportMode value) { FExportMode = value; }

 protected:
  void AssignTo(TPersistent* dest) override;
  TPersistent* GetOwner() override;

 private:
  friend class TBaseLazyTree;
  TBaseLazyTree* FOwner;  // borrowed: the tree owns this object
  TLTPaintOptions FPaintOptions;
  TLTAnimationOptions FAnimationOptions;
  TLTAutoOptions FAutoOptions;
  TLTSelectionOptions FSelectionOptions;
  TLTMiscOptions FMiscOptions;
  TLTExportMode FExportMode = emAll;
};

class TCustomStringTreeOptions : public TCustomLazyTreeOptions {
  QM_CLASS(TCustomStringTreeOptions, TCustomLazyTreeOptions)
 public:
  explicit TCustomStringTreeOptions(TComponent* owner);
  TLTStringOptions StringOptions() const { return FStringOptions; }
  void SetStringOptions(TLTStringOptions value);

 protected:
  void AssignTo(TPersistent* dest) override;

 private:
  TLTStringOptions FStringOptions;
};

// The string options with every set published, as forms store them.
class TStringTreeOptions : public TCustomStringTreeOptions {
  QM_CLASS(TStringTreeOptions, TCustomStringTreeOptions)
 public:
  explicit TStringTreeOptions(TComponent* owner) : TCustomStringTreeOptions(owner) {}
};

// ---------------------------------------------------------------------------
// Colours, scroll-bar options, the clipboard-format list

class TLTColors : public TPersistent {
  QM_CLASS(TLTColors, TPersistent)
 public:
  explicit TLTColors(TBaseLazyTree* owner);
  void Assign(TPersistent* source) override;

  TColor Color(Integer index) const { return FColors[index]; }
  void SetColor(Integer index, TColor value);

  TColor DisabledColor() const { return FColors[0]; }
  void SetDisabledColor(TColor v) { SetColor(0, v); }
  TColor DropMarkColor() const { return FColors[1]; }
  void SetDropMarkColor(TColor v) { SetColor(1, v); }
  TColor DropTargetColor() const { return FColors[2]; }
  void SetDropTargetColor(TColor v) { SetColor(2, v); }
  TColor FocusedSelectionColor() const { return FColors[3]; }
  void SetFocusedSelectionColor(TColor v) { SetColor(3, v); }
  TColor GridLineColor() const { return FColors[4]; }
  void SetGridLineColor(TColor v) { SetColor(4, v); }
  TColor TreeLineColor() const { return FColors[5]; }
  void SetTreeLineColor(TColor v) { SetColor(5, v); }
  TColor UnfocusedSelectionColor() const { return FColors[6]; }
  void SetUnfocusedSelectionColor(TColor v) { SetColor(6, v); }
  TColor BorderColor() const { return FColors[7]; }
  void SetBorderColor(TColor v) { SetColor(7, v); }
  TColor HotColor() const { return FColors[8]; }
  void SetHotColor(TColor v) { SetColor(8, v); }
  TColor FocusedSelectionBorderColor() const { return FColors[9]; }
  void SetFocusedSelectionBorderColor(TColor v) { SetColor(9, v); }
  TColor UnfocusedSelectionBorderColor() const { return FColors[10]; }
  void SetUnfocusedSelectionBorderColor(TColor v) { SetColor(10, v); }
  TColor DropTargetBorderColor() const { return FColors[11]; }
  void SetDropTargetBorderColor(TColor v) { SetColor(11, v); }
  TColor SelectionRectangleBlendColor() const { return FColors[12]; }
  void SetSelectionRectangleBlendColor(TColor v) { SetColor(12, v); }
  TColor SelectionRectangleBorderColor() const { return FColors[13]; }
  void SetSelectionRectangleBorderColor(TColor v) { SetColor(13, v); }
  TColor HeaderHotColor() const { return FColors[14]; }
  void SetHeaderHotColor(TColor v) { SetColor(14, v); }
  TColor SelectionTextColor() const { return FColors[15]; }
  void SetSelectionTextColor(TColor v) { SetColor(15, v); }

 protected:
  TPersistent* GetOwner() override;

 private:
  TBaseLazyTree* FOwner;  // borrowed: the tree owns this object
  TColor FColors[16];
};

using TLTScrollIncrement = uint16_t;

class TScrollBarOptions : public TPersistent {
  QM_CLASS(TScrollBarOptions, TPersistent)
 public:
  explicit TScrollBarOptions(TBaseLazyTree* owner);
  void Assign(TPersistent* source) override;

  bool AlwaysVisible() const { return FAlwaysVisible; }
  void SetAlwaysVisible(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  TScrollBarStyle ScrollBarStyle() const { return FScrollBarStyle; }
  void SetScrollBarStyle(TScrollBarStyle value);
  TLTScrollIncrement HorizontalIncrement() const { return FIncrementX; }
  void SetHorizontalIncrement(TLTScrollIncrement value) { FIncrementX = value; }
  TLTScrollIncrement VerticalIncrement() const { return FIncrementY; }
  void SetVerticalIncrement(TLTScrollIncrement value) { FIncrementY = value; }

 protected:
  TPersistent* GetOwner() override;

 private:
  void RecreateOwnerWindow();
  bool FAlwaysVisible = false;
  TBaseLazyTree* FOwner;  // borrowed: the tree owns this object
  TScrollStyle FScrollBars;
  TScrollBarStyle FScrollBarStyle = sbmRegular;
  TLTScrollIncrement FIncrementX = 20;
  TLTScrollIncrement FIncrementY = 20;
};

// The names of the clipboard formats a tree offers: sorted, each once, and
// only names the format registry knows for the owner tree's class or an
// ancestor of it.
class TClipboardFormats : public TStringList {
  QM_CLASS(TClipboardFormats, TStringList)
 public:
  explicit TClipboardFormats(TBaseLazyTree* owner);
  Integer Add(const String& s) override;
  void Insert(Integer index, const String& s) override;
  TBaseLazyTree* Owner() const { return FOwner; }

 private:
  bool Accepts(const String& s) const;
  TBaseLazyTree* FOwner;  // borrowed: the tree owns this list
};

// ---------------------------------------------------------------------------
// The clipboard format registry

// A tree class reference: TBaseLazyTree or a descendant.
using TLazyTreeClass = TClass;

struct TClipboardFormatListEntry {
  String Description;
  TLazyTreeClass TreeClass = nullptr;
  uint32_t Priority = 0;
  FORMATETC FormatEtc;
};

// Which formats exist, which tree classes render each and in which order
// they are offered: sorted by priority, lowest first.
class TClipboardFormatList {
 public:
  TClipboardFormatList() = default;
  TClipboardFormatList(const TClipboardFormatList&) = delete;
  TClipboardFormatList& operator=(const TClipboardFormatList&) = delete;

  void Clear();
  void Add(const String& formatString, TLazyTreeClass aClass, uint32_t priority, const FORMATETC& aFormatEtc);
  // The formats of treeClass or an ancestor, in list order; with
  // allowedFormats only those it names.
  void EnumerateFormats(TLazyTreeClass treeClass, TFormatEtcArray& formats,
                        const TClipboardFormats* allowedFormats = nullptr) const;
  void EnumerateFormats(TLazyTreeClass treeClass, TStrings* formats) const;
  // Searches from the last entry, names without regard to case.
  const TClipboardFormatListEntry* FindFormat(const String& formatString) const;
  TLazyTreeClass FindFormat(const String& formatString, CLIPFORMAT& fmt) const;
  TLazyTreeClass FindFormat(CLIPFORMAT fmt, String& description) const;
  Integer Count() const { return static_cast<Integer>(FList.size()); }

 private:
  void Sort();
  std::vector<std::unique_ptr<TClipboardFormatListEntry>> FList;
};

// The process-wide registry: made by the first registration, freed by the
// unit's end.
TClipboardFormatList* ClipboardFormatRegistry();
void RegisterTreeClipboardFormat(CLIPFORMAT aFormat, TLazyTreeClass treeClass, uint32_t priority);
Word RegisterTreeClipboardFormat(const String& description, TLazyTreeClass treeClass, uint32_t priority,
                                 DWORD tymed = TYMED_HGLOBAL, DVTARGETDEVICE* ptd = nullptr,
                                 DWORD dwAspect = DVASPECT_CONTENT, LONG lindex = -1);
// The names of the standard formats 1 to 17 (index 0 is unused).
extern const char16_t* const StandardFormatNames[18];

extern Word LazyTreeReferenceFormat;
extern Word LazyTreeDataFormat;
extern Word HtmlFormat;
extern Word RtfNoObjectsFormat;
extern Word RtfFormat;
extern Word CsvFormat;

// The columns and the header are declared in tree/LazyTreeHeader.h.

// ---------------------------------------------------------------------------
// The drag image and the hint window (their drawing comes with drag and drop
// and hints)

using TLTTransparency = uint8_t;
using TLTBias = int8_t;

class TLTDragImage : public TObject {
  QM_CLASS(TLTDragImage, TObject)
 public:
  explicit TLTDragImage(TBaseLazyTree* owner);
  ~TLTDragImage() override;
  TColor ColorKey() const { return FColorKey; }
  void SetColorKey(TColor value) { FColorKey = value; }
  bool Fade() const { return FFade; }
  void SetFade(bool value) { FFade = value; }
  TLTDragMoveRestriction MoveRestriction() const { return FRestriction; }
  void SetMoveRestriction(TLTDragMoveRestriction value) { FRestriction = value; }
  TLTBias PostBlendBias() const { return FPostBlendBias; }
  void SetPostBlendBias(TLTBias value) { FPostBlendBias = value; }
  TLTBias PreBlendBias() const { return FPreBlendBias; }
  void SetPreBlendBias(TLTBias value) { FPreBlendBias = value; }
  TLTTransparency Transparency() const { return FTransparency; }
  void SetTransparency(TLTTransparency value) { FTransparency = value; }
  bool Visible() const { return FStates == TLTDragImageStates{disInDrag, disPrepared}; }
  TLTDragImageStates States() const { return FStates; }
  // The drag's picture, drawn on the screen over whatever lies below:
  // taken at the start (the screen position of the image's top-left
  // corner, the hot spot inside the image), shown, moved with the mouse
  // (true when it moved or was repainted) and taken away at the end, which
  // puts the screen back as it was.
  void PrepareDrag(TBitmap* dragImage, const TPoint& imagePosition, const TPoint& hotSpot, IDataObject* dataObject);
  void ShowDragImage();
  void HideDragImage();
  bool DragTo(const TPoint& p, bool forceRepaint);
  bool WillMove(const TPoint& p);
  void EndDrag();
  TRect GetDragImageRect();
  // Paints what the tree shows in r (client coordinates) into the saved
  // background under the image, inside the visible region (screen
  // coordinates), with the frame when asked, and draws the image again.
  void RecaptureBackground(TBaseLazyTree* tree, const TRect& r, HRGN visibleRegion, bool captureNCArea,
                           bool reshowDragImage);
  TPoint ImagePosition() const { return FImagePosition; }
  // The image as composed with its alpha channel (nil unless prepared).
  TBitmap* AlphaSource() const { return FDragImage.get(); }

 private:
  TPoint MoveFor(const TPoint& p) const;
  void MakeAlphaChannel(TBitmap* source, TBitmap* target);
  void DrawDragImageOnScreen(HDC screen);
  Integer ImageWidth() const;
  Integer ImageHeight() const;

  TBaseLazyTree* FOwner;  // borrowed: the tree owns its drag image
  std::unique_ptr<TBitmap, TObjectDeleter> FBackImage;
  std::unique_ptr<TBitmap, TObjectDeleter> FAlphaImage;
  std::unique_ptr<TBitmap, TObjectDeleter> FDragImage;
  TPoint FImagePosition;
  TPoint FLastPosition;
  TLTTransparency FTransparency = 128;
  TLTBias FPreBlendBias = 0;
  TLTBias FPostBlendBias = 0;
  bool FFade = false;
  TLTDragMoveRestriction FRestriction = dmrNone;
  TColor FColorKey = clNone;
  TLTDragImageStates FStates;
};

// What a tree tells its hint window about the hint it accepted; the window
// copies it and fills in the text.
struct TLTHintData {
  TBaseLazyTree* Tree = nullptr;  // borrowed
  PLazyNode Node = nullptr;
  TColumnIndex Column = ColumnNone;
  TRect HintRect;
  String DefaultHint;
  String HintText;
  TBiDiMode BidiMode = bdLeftToRight;
  TAlignment Alignment = taLeftJustify;
  TLTTooltipLineBreakStyle LineBreakStyle = hlbDefault;
};

// The window of trees' hints and cell tooltips: sized from the tree's hint
// data, painted by itself and shown with the tree's hint animation.
class TLazyTreeHintWindow : public THintWindow {
  QM_CLASS(TLazyTreeHintWindow, THintWindow)
 public:
  explicit TLazyTreeHintWindow(TComponent* owner);
  ~TLazyTreeHintWindow() override;
  void ActivateHint(TRect rect, const String& hint) override;
  void ActivateHintData(TRect rect, const String& hint, void* data) override;
  TRect CalcHintRect(Integer maxWidth, const String& hint, void* data) override;
  bool IsHintMsg(const MSG& msg) override;
  const TLTHintData& HintData() const { return FHintData; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void WndProc(TMessage& message) override;
  // One step of the animation (false ends it) and the painting of one.
  bool HintAnimationStep(uint32_t step, uint32_t stepSize, void* data);
  void PaintHintStep(Integer step, Integer stepSize);

 private:
  // The plain hint or tooltip into the draw buffer, its text at y.
  void PaintHintText(TCanvas* canvas, Integer y);
  TLTHintData FHintData;
  // The screen under the hint, the rendered hint and the blend of both,
  // each 32 bits a pixel.
  std::unique_ptr<TBitmap, TObjectDeleter> FBackground;
  std::unique_ptr<TBitmap, TObjectDeleter> FDrawBuffer;
  std::unique_ptr<TBitmap, TObjectDeleter> FTarget;
  Integer FTextHeight = 0;
};

// Set when a tree hint window goes, cleared when one is made or hidden: a
// running hint animation stops on it.
extern bool HintWindowGone;

// ---------------------------------------------------------------------------
// The tree

enum TLTInternalPaintOption : uint8_t {
  poBackground,
  poColumnColor,
  poDrawFocusRect,
  poDrawSelection,
  poDrawDropMark,
  poGridLines,
  poMainOnly,
  poSelectedOnly,
  poUnbuffered,
};
}  // namespace tree
template <>
struct TSetTraits<tree::TLTInternalPaintOption> {
  static constexpr int Count = 9;
};
namespace tree {
using TLTInternalPaintOptions = TSet<TLTInternalPaintOption>;
using TLTAnimationCallback = std::function<bool(uint32_t Step, uint32_t StepSize, void* Data)>;

enum TLTNodeEnumerationMode : uint8_t {
  vneAll,
  vneChecked,
  vneChild,
  vneCutCopy,
  vneInitialized,
  vneLeaf,
  vneLevel,
  vneNoInit,
  vneSelected,
  vneVisible,
  vneVisibleChild,
  vneVisibleNoInitChild,
  vneVisibleNoInit,
};

struct TLTNodeEnumeration;

// Walks an enumeration's set; in a range-for the current node is the
// element and the walk ends at the sentinel.
struct TLTNodeEnumerator {
  PLazyNode FNode = nullptr;
  bool FCanModeNext = true;
  TLTNodeEnumeration* FEnumeration = nullptr;  // borrowed: the enumeration being walked

  PLazyNode Current() const { return FNode; }
  bool MoveNext();
  PLazyNode operator*() const { return FNode; }
  TLTNodeEnumerator& operator++() {
    MoveNext();
    return *this;
  }
  bool operator==(std::default_sentinel_t) const { return !FCanModeNext; }
};

// One of the tree's node sets with its parameters (Nodes, VisibleNodes...).
struct TLTNodeEnumeration {
  TLTNodeEnumerationMode FMode = vneAll;
  TBaseLazyTree* FTree = nullptr;  // borrowed
  bool FConsiderChildrenAbove = false;
  PLazyNode FNode = nullptr;
  uint32_t FNodeLevel = 0;
  TCheckState FState = csCheckedNormal;
  bool FIncludeFiltered = true;

  TLTNodeEnumerator GetEnumerator() { return TLTNodeEnumerator{nullptr, true, this}; }
  TLTNodeEnumerator begin() {
    TLTNodeEnumerator e = GetEnumerator();
    e.MoveNext();
    return e;
  }
  std::default_sentinel_t end() const { return {}; }
};

// One image of a cell as the painter draws it: its index (-1 for none),
// its place on the target canvas, whether it is ghosted and its list.
struct TLTImageInfo {
  Integer Index = -1;
  Integer XPos = 0;
  Integer YPos = 0;
  bool Ghosted = false;
  TCustomImageList* Images = nullptr;  // borrowed
};

// What the painter hands between its routines and to owner drawing. The
// image entries: 0 the normal or selected image, 1 the state image, 2 the
// check image, 3 the overlay.
struct TLTPaintInfo {
  TCanvas* Canvas = nullptr;  // borrowed
  TLTInternalPaintOptions PaintOptions;
  PLazyNode Node = nullptr;
  TColumnIndex Column = ColumnNone;
  TColumnPosition Position = 0;
  TRect CellRect;
  TRect ContentRect;
  Integer NodeWidth = 0;
  TAlignment Alignment = taLeftJustify;
  TAlignment CaptionAlignment = taLeftJustify;
  TBiDiMode BidiMode = bdLeftToRight;
  TPoint BrushOrigin;
  TLTImageInfo ImageInfo[4];
};

// How one of the two rectangles of the toggle animation moves.
enum TToggleAnimationMode : uint8_t { tamScrollUp, tamScrollDown, tamNoScroll };

// What the expand and collapse animation scrolls with each step.
struct TToggleAnimationData {
  HDC DC = nullptr;
  HBRUSH Brush = nullptr;
  TRect R1, R2;
  TToggleAnimationMode Mode1 = tamNoScroll, Mode2 = tamNoScroll;
  double ScaleFactor = 0;
  double MissedSteps = 0;
};

class TBaseLazyTree : public TCustomControl {
  QM_CLASS(TBaseLazyTree, TCustomControl)
 public:
  explicit TBaseLazyTree(TComponent* owner);
  ~TBaseLazyTree() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // --- The node store
  PLazyNode RootNode() const { return FRoot; }
  Integer NodeDataSize() const { return FNodeDataSize; }
  void SetNodeDataSize(Integer value);
  uint32_t TotalInternalDataSize() const { return FTotalInternalDataSize; }
  // The nodes below the hidden root.
  // Creates every child list first, so the count is the whole tree's.
  uint32_t TotalCount();
  uint32_t VisibleCount() const { return FVisibleCount; }
  uint32_t RootNodeCount() const { return FRoot ? FRoot->ChildCount : 0; }
  void SetRootNodeCount(uint32_t value);
  // The user data of a node other than the root; nil while NodeDataSize is
  // not positive.
  void* GetNodeData(PLazyNode node);
  // Counted from the block's start.
  uint8_t* InternalData(PLazyNode node, uint32_t offset) const {
    return reinterpret_cast<uint8_t*>(node) + offset;
  }
  Integer RangeX() const { return FRangeX; }
  Integer RangeY() const { return FRangeY; }
  Integer OffsetX() const { return FOffsetX; }
  Integer OffsetY() const { return FOffsetY; }
  TLazyTreeStates TreeStates() const { return FStates; }
  uint32_t UpdateCount() const { return FUpdateCount; }
  PLazyNode FocusedNode() const { return FFocusedNode; }
  TColumnIndex FocusedColumn() const { return FFocusedColumn; }
  void SetFocusedColumn(TColumnIndex value);
  Integer SelectedCount() const { return FSelectionCount; }
  PLazyNode HotNode() const { return FCurrentHotNode; }
  PLazyNode DropTargetNode() const { return FDropTargetNode; }
  TRect HeaderRect() const { return FHeaderRect; }
  // Whether a node and its ancestors below the root are visible and open.
  bool FullyVisible(PLazyNode node) const;
  bool IsEffectivelyVisible(PLazyNode node) const;
  bool IsEffectivelyFiltered(PLazyNode node) const;

  // --- Update control
  void BeginSynch();
  void EndSynch();
  void CancelOperation();
  bool OperationCanceled() const { return FOperationCount > 0 && FOperationCanceled; }
  void StartOperation(TLTOperationKind operationKind);
  void EndOperation(TLTOperationKind operationKind);
  void InvalidateChildren(PLazyNode node, bool recursive);
  void InvalidateColumn(TColumnIndex column);
  void InvalidateToBottom(PLazyNode node);
  void RepaintNode(PLazyNode node);
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  bool CanFocus() override;
  TAlignment GetControlsAlignment() const { return FAlignment; }
  void ToggleHeaderColumnCheck(TLazyTreeColumn* column);
  void MarkPositionCacheInvalid();

  // --- Properties with plain setters
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  uint32_t AnimationDuration() const { return FAnimationDuration; }
  void SetAnimationDuration(uint32_t value);
  uint32_t AutoExpandDelay() const { return FAutoExpandDelay; }
  void SetAutoExpandDelay(uint32_t value) { FAutoExpandDelay = value; }
  uint32_t AutoScrollDelay() const { return FAutoScrollDelay; }
  void SetAutoScrollDelay(uint32_t value) { FAutoScrollDelay = value; }
  uint32_t AutoScrollInterval() const { return FAutoScrollInterval; }
  void SetAutoScrollInterval(uint32_t value) { FAutoScrollInterval = value; }
  TPicture* Background() const { return FBackground.get(); }
  void SetBackground(TPicture* value);
  Integer BackgroundOffsetX() const { return FBackgroundOffsetX; }
  void SetBackgroundOffsetX(Integer value);
  Integer BackgroundOffsetY() const { return FBackgroundOffsetY; }
  void SetBackgroundOffsetY(Integer value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  uint32_t BottomSpace() const { return FBottomSpace; }
  void SetBottomSpace(uint32_t value);
  TLTButtonFillMode ButtonFillMode() const { return FButtonFillMode; }
  void SetButtonFillMode(TLTButtonFillMode value);
  TLTButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TLTButtonStyle value);
  uint32_t ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(uint32_t value) { FChangeDelay = value; }
  TCheckImageKind CheckImageKind() const { return FCheckImageKind; }
  void SetCheckImageKind(TCheckImageKind value);
  TCustomImageList* CheckImages() const { return FCheckImages; }
  TClipboardFormats* ClipboardFormats() const { return FClipboardFormats.get(); }
  void SetClipboardFormats(TClipboardFormats* value);
  TLTColors* Colors() const { return FColors.get(); }
  void SetColors(TLTColors* value);
  TCustomImageList* CustomCheckImages() const { return FCustomCheckImages; }
  void SetCustomCheckImages(TCustomImageList* value);
  uint32_t DefaultNodeHeight() const { return FDefaultNodeHeight; }
  void SetDefaultNodeHeight(uint32_t value);
  TLTNodeAttachMode DefaultPasteMode() const { return FDefaultPasteMode; }
  void SetDefaultPasteMode(TLTNodeAttachMode value) { FDefaultPasteMode = value; }
  Integer DragHeight() const { return FDragHeight; }
  void SetDragHeight(Integer value) { FDragHeight = value; }
  Integer DragWidth() const { return FDragWidth; }
  void SetDragWidth(Integer value) { FDragWidth = value; }
  TLTDragImageKind DragImageKind() const { return FDragImageKind; }
  void SetDragImageKind(TLTDragImageKind value) { FDragImageKind = value; }
  TLTDragImage* DragImage() const { return FDragImage.get(); }
  TDragOperations DragOperations() const { return FDragOperations; }
  void SetDragOperations(TDragOperations value) { FDragOperations = value; }
  TLTDragType DragType() const { return FDragType; }
  void SetDragType(TLTDragType value) { FDragType = value; }
  TLTDrawSelectionMode DrawSelectionMode() const { return FDrawSelectionMode; }
  void SetDrawSelectionMode(TLTDrawSelectionMode value) { FDrawSelectionMode = value; }
  uint32_t EditDelay() const { return FEditDelay; }
  void SetEditDelay(uint32_t value) { FEditDelay = value; }
  const String& EmptyListMessage() const { return FEmptyListMessage; }
  void SetEmptyListMessage(const String& value);
  TLTHeader* Header() const { return FHeader.get(); }
  void SetHeader(TLTHeader* value);
  THintAnimationType HintAnimation() const { return FAnimationType; }
  void SetHintAnimation(THintAnimationType value) { FAnimationType = value; }
  TLTHintMode HintMode() const { return FHintMode; }
  void SetHintMode(TLTHintMode value) { FHintMode = value; }
  TCursor HotCursor() const { return FHotCursor; }
  void SetHotCursor(TCursor value) { FHotCursor = value; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TLTIncrementalSearch IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(TLTIncrementalSearch value);
  TLTSearchDirection IncrementalSearchDirection() const { return FSearchDirection; }
  void SetIncrementalSearchDirection(TLTSearchDirection value) { FSearchDirection = value; }
  TLTSearchStart IncrementalSearchStart() const { return FSearchStart; }
  void SetIncrementalSearchStart(TLTSearchStart value) { FSearchStart = value; }
  uint32_t IncrementalSearchTimeout() const { return FSearchTimeout; }
  void SetIncrementalSearchTimeout(uint32_t value) { FSearchTimeout = value; }
  uint32_t Indent() const { return FIndent; }
  void SetIndent(uint32_t value);
  TLTLineMode LineMode() const { return FLineMode; }
  void SetLineMode(TLTLineMode value);
  TLTLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TLTLineStyle value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer value);
  TLTNodeAlignment NodeAlignment() const { return FNodeAlignment; }
  void SetNodeAlignment(TLTNodeAlignment value);
  TScrollBarOptions* ScrollBarOptions() const { return FScrollBarOptions.get(); }
  void SetScrollBarOptions(TScrollBarOptions* value);
  uint8_t SelectionBlendFactor() const { return FSelectionBlendFactor; }
  void SetSelectionBlendFactor(uint8_t value) { FSelectionBlendFactor = value; }
  uint32_t SelectionCurveRadius() const { return FSelectionCurveRadius; }
  void SetSelectionCurveRadius(uint32_t value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* value);
  Integer TextMargin() const { return FTextMargin; }
  void SetTextMargin(Integer value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  // The options object; descendants publish it as TreeOptions.
  TCustomLazyTreeOptions* TreeOptions() const { return FOptions.get(); }
  void SetTreeOptions(TCustomLazyTreeOptions* value);
  Ref<ILTDragManager> DragManager();

  // --- Public operations of later parts of the tree (their work comes
  // with those parts; see the neutral answers)
  virtual PLazyNode AddChild(PLazyNode parent, void* userData = nullptr);
  virtual void BeginUpdate();
  virtual bool CanEdit(PLazyNode node, TColumnIndex column);
  virtual void Clear();
  virtual void CopyToClipBoard();
  virtual void CutToClipBoard();
  virtual void DeleteSelectedNodes();
  virtual bool EditNode(PLazyNode node, TColumnIndex column);
  virtual void EndUpdate();
  virtual void FullCollapse(PLazyNode node = nullptr);
  virtual void FullExpand(PLazyNode node = nullptr);
  virtual void GetHitTestInfoAt(Integer x, Integer y, bool relative, THitInfo& hitInfo);
  virtual Integer GetMaxColumnWidth(TColumnIndex column, bool useSmartColumnWidth = false);
  virtual void GetTextInfo(PLazyNode node, TColumnIndex column, TFont* aFont, TRect& r, String& text);
  virtual TRect InvalidateNode(PLazyNode node);
  virtual void LoadFromFile(const String& fileName);
  virtual void LoadFromStream(TStream* stream);
  virtual void PaintTree(TCanvas* targetCanvas, const TRect& window, const TPoint& target,
                         TLTInternalPaintOptions paintOptions, TPixelFormat pixelFormat = pfDevice);
  virtual bool PasteFromClipboard();
  virtual void ReinitChildren(PLazyNode node, bool recursive);
  virtual void ReinitNode(PLazyNode node, bool recursive);
  virtual void ResetNode(PLazyNode node);
  virtual void SaveToStream(TStream* stream, PLazyNode node = nullptr);
  virtual void Sort(PLazyNode node, TColumnIndex column, TSortDirection direction, bool doInit = true);
  virtual void SortTree(TColumnIndex column, TSortDirection direction, bool doInit = true);
  virtual void UpdateScrollBars(bool doRepaint);
  void SelectAll(bool visibleOnly);
  void ClearSelection();
  bool ScrollIntoView(PLazyNode node, bool center, bool horizontally = false);

  // --- The clipboard and drag and drop (LazyTreeClipboard.cpp,
  // LazyTreeDragDrop.cpp)
  void CancelCutOrCopy();
  void FinishCutOrCopy();
  void FlushClipboard();
  bool ProcessOLEData(TBaseLazyTree* source, IDataObject* dataObject, PLazyNode targetNode, TLTNodeAttachMode mode,
                      bool optimized);
  bool ProcessDrop(IDataObject* dataObject, PLazyNode targetNode, DWORD& effect, TLTNodeAttachMode mode);
  void PrepareDragImage(TPoint hotSpot, IDataObject* dataObject);
  // The tree's own drag start (the class library's one is not virtual).
  void BeginDrag(bool immediate, Integer threshold = -1);
  bool Dragging();
  // The class library's end of a drag, then the tree's own.
  void DoEndDrag(TObject* target, Integer x, Integer y) override;
  bool ScrollIntoView(TColumnIndex column, bool center);
  void UpdateHorizontalRange();
  void UpdateRanges();
  bool EndEditNode();
  bool CancelEditNode();
  bool IsEditing() const { return FStates.Contains(tsEditing); }
  // A rubber band is pending or being drawn.
  bool IsMouseSelecting() const { return FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting); }
  void ToggleNode(PLazyNode node);
  TRect GetDisplayRect(PLazyNode node, TColumnIndex column, bool textOnly, bool unclipped = false,
                       bool applyCellContentMargin = false);
  // The node whose row covers y (client coordinates); x is not used.
  PLazyNode GetNodeAt(Integer x, Integer y);
  // With `relative` y and nodeTop are client coordinates, else tree ones.
  PLazyNode GetNodeAt(Integer x, Integer y, bool relative, Integer& nodeTop);
  // (0, 0, tree width, tree height).
  TRect GetTreeRect();
  // Paints the whole tree (with its header when asked and shown) once at
  // screen resolution and prints it in pages, scaled by the ratio of the
  // printer's text height to the screen's; nothing for nil.
  void Print(TPrinter* printer, bool printHeader);
  // Whether an export takes the node under the tree's export mode.
  bool NodePassesExportMode(PLazyNode node) const;
  void MeasureItemHeight(TCanvas* canvas, PLazyNode node);
  void UpdateHorizontalScrollBar(bool doRepaint);
  void UpdateVerticalScrollBar(bool doRepaint);
  Integer ApplyScrollBarInfo(Integer bar, Integer client, Integer range, Integer position, bool doRepaint);

  // --- Node properties: each setter keeps the cached totals, the visible
  // count and the hidden-children flags, and repaints what changed
  TCheckState CheckState(PLazyNode node) const { return node->CheckState; }
  void SetCheckState(PLazyNode node, TCheckState value);
  TCheckType CheckType(PLazyNode node) const { return node->CheckType; }
  void SetCheckType(PLazyNode node, TCheckType value);
  // Nil stands for the root.
  uint32_t ChildCount(PLazyNode node) const { return (node ? node : FRoot)->ChildCount; }
  void SetChildCount(PLazyNode node, uint32_t newChildCount);
  bool ChildrenInitialized(PLazyNode node) const;
  bool Expanded(PLazyNode node) const { return node && node->States.Contains(vsExpanded); }
  void SetExpanded(PLazyNode node, bool value);
  void SetFullyVisible(PLazyNode node, bool value);
  bool HasChildren(PLazyNode node) const { return (node ? node : FRoot)->States.Contains(vsHasChildren); }
  void SetHasChildren(PLazyNode node, bool value);
  bool IsDisabled(PLazyNode node) const { return node && node->States.Contains(vsDisabled); }
  void SetIsDisabled(PLazyNode node, bool value);
  bool IsFiltered(PLazyNode node) const { return node->States.Contains(vsFiltered); }
  void SetIsFiltered(PLazyNode node, bool value);
  bool IsVisible(PLazyNode node);
  void SetIsVisible(PLazyNode node, bool value);
  bool MultiLine(PLazyNode node) const { return node && node != FRoot && node->States.Contains(vsMultiline); }
  void SetMultiLine(PLazyNode node, bool value);
  uint32_t NodeHeight(PLazyNode node);
  void SetNodeHeight(PLazyNode node, uint32_t value);
  PLazyNode NodeParent(PLazyNode node) const { return node && node->Parent != FRoot ? node->Parent : nullptr; }
  void SetNodeParent(PLazyNode node, PLazyNode value);
  bool Selected(PLazyNode node) const { return node && node->States.Contains(vsSelected); }
  void SetSelected(PLazyNode node, bool value);
  uint8_t VerticalAlignment(PLazyNode node) const { return node->Align; }
  void SetVerticalAlignment(PLazyNode node, uint8_t value);
  bool VisiblePath(PLazyNode node) const;
  void SetVisiblePath(PLazyNode node, bool value);
  PLazyNode TopNode();
  void SetTopNode(PLazyNode node);
  PLazyNode BottomNode();
  void SetBottomNode(PLazyNode node);
  uint32_t CheckedCount();
  uint32_t CutCopyCount();
  TPoint OffsetXY() const { return TPoint{FOffsetX, FOffsetY}; }
  void SetOffsetX(Integer value);
  void SetOffsetY(Integer value);
  void SetOffsetXY(const TPoint& value);
  void SetFocusedNode(PLazyNode value);
  // Negative when node1 comes first in tree order (a parent before its
  // children unless they are shown above it).
  Integer CompareNodeOrder(PLazyNode node1, PLazyNode node2, bool considerChildrenAbove = false);

  // --- Initialisation
  void ValidateNode(PLazyNode node, bool recursive);
  void ValidateChildren(PLazyNode node, bool recursive);

  // --- Node operations
  PLazyNode InsertNode(PLazyNode node, TLTNodeAttachMode mode, void* userData = nullptr);
  void DeleteNode(PLazyNode node, bool reindex = true);
  void DeleteChildren(PLazyNode node, bool resetHasChildren = false);
  PLazyNode CopyTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly);
  PLazyNode CopyTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly);
  void MoveTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly);
  void MoveTo(PLazyNode node, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly);
  void Assign(TPersistent* source) override;

  // --- Iteration. The forms without NoInit initialise what they return
  // and create the children they look into; the NoInit forms only follow
  // the links and never call the application.
  PLazyNode GetFirst(bool considerChildrenAbove = false);
  PLazyNode GetFirstNoInit(bool considerChildrenAbove = false);
  PLazyNode GetNext(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetNextNoInit(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetPrevious(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetPreviousNoInit(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetLast(PLazyNode node = nullptr, bool considerChildrenAbove = false);
  PLazyNode GetLastNoInit(PLazyNode node = nullptr, bool considerChildrenAbove = false);
  PLazyNode GetFirstInitialized(bool considerChildrenAbove = false);
  PLazyNode GetNextInitialized(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetPreviousInitialized(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetLastInitialized(PLazyNode node = nullptr, bool considerChildrenAbove = false);
  PLazyNode GetFirstChecked(TCheckState state = csCheckedNormal, bool considerChildrenAbove = false);
  PLazyNode GetNextChecked(PLazyNode node, TCheckState state, bool considerChildrenAbove = false);
  PLazyNode GetNextChecked(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetPreviousChecked(PLazyNode node, TCheckState state = csCheckedNormal, bool considerChildrenAbove = false);
  PLazyNode GetFirstCutCopy(bool considerChildrenAbove = false);
  PLazyNode GetNextCutCopy(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetPreviousCutCopy(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetFirstSelected(bool considerChildrenAbove = false);
  PLazyNode GetNextSelected(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetPreviousSelected(PLazyNode node, bool considerChildrenAbove = false);
  PLazyNode GetFirstLeaf();
  PLazyNode GetNextLeaf(PLazyNode node);
  PLazyNode GetPreviousLeaf(PLazyNode node);
  PLazyNode GetFirstLevel(uint32_t nodeLevel);
  PLazyNode GetNextLevel(PLazyNode node, uint32_t nodeLevel);
  PLazyNode GetPreviousLevel(PLazyNode node, uint32_t nodeLevel);
  PLazyNode GetFirstChild(PLazyNode node);
  PLazyNode GetNextSibling(PLazyNode node);
  PLazyNode GetPreviousSibling(PLazyNode node);
  PLazyNode GetLastChild(PLazyNode node);
  PLazyNode GetLastChildNoInit(PLazyNode node);
  PLazyNode GetFirstVisible(PLazyNode node = nullptr, bool considerChildrenAbove = true, bool includeFiltered = true);
  PLazyNode GetNextVisible(PLazyNode node, bool considerChildrenAbove = true);
  PLazyNode GetPreviousVisible(PLazyNode node, bool considerChildrenAbove = true);
  PLazyNode GetLastVisible(PLazyNode node = nullptr, bool considerChildrenAbove = true, bool includeFiltered = true);
  PLazyNode GetFirstVisibleNoInit(PLazyNode node = nullptr, bool considerChildrenAbove = true,
                                  bool includeFiltered = true);
  PLazyNode GetNextVisibleNoInit(PLazyNode node, bool considerChildrenAbove = true);
  PLazyNode GetPreviousVisibleNoInit(PLazyNode node, bool considerChildrenAbove = true);
  PLazyNode GetLastVisibleNoInit(PLazyNode node = nullptr, bool considerChildrenAbove = true,
                                 bool includeFiltered = true);
  PLazyNode GetFirstVisibleChild(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetNextVisibleSibling(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetPreviousVisibleSibling(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetLastVisibleChild(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetFirstVisibleChildNoInit(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetNextVisibleSiblingNoInit(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetPreviousVisibleSiblingNoInit(PLazyNode node, bool includeFiltered = true);
  PLazyNode GetLastVisibleChildNoInit(PLazyNode node, bool includeFiltered = true);
  PLazyNode IterateSubtree(PLazyNode node, const TLTGetNodeProc& callback, void* data, TLazyNodeStates filter = {},
                           bool doInit = false, bool childNodesOnly = false);
  uint32_t AbsoluteIndex(PLazyNode node);
  uint32_t GetNodeLevel(PLazyNode node) const;
  bool HasAsParent(PLazyNode node, PLazyNode potentialParent) const;
  PLazyNode GetVisibleParent(PLazyNode node, bool includeFiltered = false);
  TNodeArray GetSortedSelection(bool resolve);
  TNodeArray GetSortedCutCopySet(bool resolve);
  void ClearChecked();
  bool GetEffectivelyFiltered(PLazyNode node) const { return node && IsEffectivelyFiltered(node); }
  bool GetEffectivelyVisible(PLazyNode node) const { return node && IsEffectivelyVisible(node); }
  TLTNodeEnumeration Nodes(bool considerChildrenAbove = false);
  TLTNodeEnumeration CheckedNodes(TCheckState state = csCheckedNormal, bool considerChildrenAbove = false);
  TLTNodeEnumeration ChildNodes(PLazyNode node);
  TLTNodeEnumeration CutCopyNodes(bool considerChildrenAbove = false);
  TLTNodeEnumeration InitializedNodes(bool considerChildrenAbove = false);
  TLTNodeEnumeration LeafNodes();
  TLTNodeEnumeration LevelNodes(uint32_t nodeLevel);
  TLTNodeEnumeration NoInitNodes(bool considerChildrenAbove = false);
  TLTNodeEnumeration SelectedNodes(bool considerChildrenAbove = false);
  TLTNodeEnumeration VisibleNodes(PLazyNode node = nullptr, bool considerChildrenAbove = true,
                                  bool includeFiltered = true);
  TLTNodeEnumeration VisibleChildNodes(PLazyNode node, bool includeFiltered = true);
  TLTNodeEnumeration VisibleChildNoInitNodes(PLazyNode node, bool includeFiltered = true);
  TLTNodeEnumeration VisibleNoInitNodes(PLazyNode node = nullptr, bool considerChildrenAbove = true,
                                        bool includeFiltered = true);

  // --- Selection
  void InvertSelection(bool visibleOnly);

  // --- Streams
  void SaveToFile(const String& fileName);
  void AddFromStream(TStream* stream, PLazyNode targetNode);

  // --- Events
  TLTChangeEvent OnAddToSelection;
  TLTAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;
  TLTHeaderNotifyEvent OnAfterAutoFitColumn;
  TLTHeaderEvent OnAfterAutoFitColumns;
  TLTHeaderNotifyEvent OnAfterColumnWidthTracking;
  TLTHeaderEvent OnAfterHeaderHeightTracking;
  TLTBeforeAutoFitColumnEvent OnBeforeAutoFitColumn;
  TLTBeforeAutoFitColumnsEvent OnBeforeAutoFitColumns;
  TLTBeforeColumnWidthTrackingEvent OnBeforeColumnWidthTracking;
  TLTBeforeHeaderHeightTrackingEvent OnBeforeHeaderHeightTracking;
  TLTCanSplitterResizeColumnEvent OnCanSplitterResizeColumn;
  TLTCanSplitterResizeHeaderEvent OnCanSplitterResizeHeader;
  TLTColumnWidthDblClickResizeEvent OnColumnWidthDblClickResize;
  TLTColumnWidthTrackingEvent OnColumnWidthTracking;
  TLTHeaderHeightDblClickResizeEvent OnHeaderHeightDblClickResize;
  TLTHeaderHeightTrackingEvent OnHeaderHeightTracking;
  TLTAfterCellPaintEvent OnAfterCellPaint;
  TLTAfterItemEraseEvent OnAfterItemErase;
  TLTAfterItemPaintEvent OnAfterItemPaint;
  TLTPaintEvent OnAfterPaint;
  TLTBeforeCellPaintEvent OnBeforeCellPaint;
  TLTBeforeGetMaxColumnWidthEvent OnBeforeGetMaxColumnWidth;
  TLTAfterGetMaxColumnWidthEvent OnAfterGetMaxColumnWidth;
  TLTBeforeDrawLineImageEvent OnBeforeDrawLineImage;
  TLTBeforeItemEraseEvent OnBeforeItemErase;
  TLTBeforeItemPaintEvent OnBeforeItemPaint;
  TLTPaintEvent OnBeforePaint;
  TLTCanSplitterResizeNodeEvent OnCanSplitterResizeNode;
  TLTChangeEvent OnChange;
  TLTChangeEvent OnChecked;
  TLTCheckChangingEvent OnChecking;
  TLTChangeEvent OnCollapsed;
  TLTChangingEvent OnCollapsing;
  TLTColumnClickEvent OnColumnClick;
  TLTColumnDblClickEvent OnColumnDblClick;
  TLTHeaderNotifyEvent OnColumnResize;
  TLTCompareEvent OnCompareNodes;
  TLTCreateDataObjectEvent OnCreateDataObject;
  TLTCreateDragManagerEvent OnCreateDragManager;
  TLTCreateEditorEvent OnCreateEditor;
  TLTDragAllowedEvent OnDragAllowed;
  TLTDragOverEvent OnDragOver;
  TLTDragDropEvent OnDragDrop;
  TLTEditCancelEvent OnEditCancelled;
  TLTEditChangingEvent OnEditing;
  TLTEditChangeEvent OnEdited;
  TLTOperationEvent OnEndOperation;
  TLTChangeEvent OnExpanded;
  TLTChangingEvent OnExpanding;
  TLTFocusChangeEvent OnFocusChanged;
  TLTFocusChangingEvent OnFocusChanging;
  TLTFreeNodeEvent OnFreeNode;
  TLTGetCellIsEmptyEvent OnGetCellIsEmpty;
  TLTGetCursorEvent OnGetCursor;
  TLTGetHeaderCursorEvent OnGetHeaderCursor;
  TLTGetImageEvent OnGetImageIndex;
  TLTGetImageExEvent OnGetImageIndexEx;
  TLTGetImageTextEvent OnGetImageText;
  TLTGetLineStyleEvent OnGetLineStyle;
  TLTGetHelpContextEvent OnGetHelpContext;
  TLTGetNodeDataSizeEvent OnGetNodeDataSize;
  TLTPopupEvent OnGetPopupMenu;
  TLTGetUserClipboardFormatsEvent OnGetUserClipboardFormats;
  TLTTreeExportEvent OnBeforeTreeExport;
  TLTTreeExportEvent OnAfterTreeExport;
  TLTTreeExportEvent OnBeforeHeaderExport;
  TLTTreeExportEvent OnAfterHeaderExport;
  TLTColumnExportEvent OnBeforeColumnExport;
  TLTColumnExportEvent OnColumnExport;
  TLTColumnExportEvent OnAfterColumnExport;
  TLTNodeExportEvent OnBeforeNodeExport;
  TLTNodeExportEvent OnNodeExport;
  TLTNodeExportedEvent OnAfterNodeExport;
  TLTHeaderClickEvent OnHeaderClick;
  TLTHeaderClickEvent OnHeaderDblClick;
  TLTHeaderDraggedEvent OnHeaderDragged;
  TLTHeaderDraggedOutEvent OnHeaderDraggedOut;
  TLTHeaderDraggingEvent OnHeaderDragging;
  TLTHeaderPaintEvent OnHeaderDraw;
  TLTHeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
  TLTHeaderMouseEvent OnHeaderMouseDown;
  TLTHeaderMouseMoveEvent OnHeaderMouseMove;
  TLTHeaderMouseEvent OnHeaderMouseUp;
  TLTHotNodeChangeEvent OnHotChange;
  TLTIncrementalSearchEvent OnIncrementalSearch;
  TLTInitChildrenEvent OnInitChildren;
  TLTInitNodeEvent OnInitNode;
  TLTKeyActionEvent OnKeyAction;
  TLTSaveNodeEvent OnLoadNode;
  TLTSaveTreeEvent OnLoadTree;
  TLTMeasureItemEvent OnMeasureItem;
  TLTNodeClickEvent OnNodeClick;
  TLTNodeCopiedEvent OnNodeCopied;
  TLTNodeCopyingEvent OnNodeCopying;
  TLTNodeClickEvent OnNodeDblClick;
  TLTNodeHeightDblClickResizeEvent OnNodeHeightDblClickResize;
  TLTNodeHeightTrackingEvent OnNodeHeightTracking;
  TLTNodeMovedEvent OnNodeMoved;
  TLTNodeMovingEvent OnNodeMoving;
  TLTBackgroundPaintEvent OnPaintBackground;
  TLTRemoveFromSelectionEvent OnRemoveFromSelection;
  TLTRenderOLEDataEvent OnRenderOLEData;
  TLTChangeEvent OnResetNode;
  TLTSaveNodeEvent OnSaveNode;
  TLTSaveTreeEvent OnSaveTree;
  TLTScrollEvent OnScroll;
  TLTScrollBarShowEvent OnShowScrollbar;
  TLTOperationEvent OnStartOperation;
  TLTStateChangeEvent OnStateChange;
  TLTStructureChangeEvent OnStructureChange;
  TLTUpdatingEvent OnUpdating;

 protected:
  // --- Overrides of the class library
  void DefineProperties(TFiler* filer) override;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  using TControl::DragDrop;
  using TControl::DragOver;

  // --- Node allocation and totals
  PLazyNode AllocateNode();
  void CreateRootNode(uint32_t oldSize);
  void PropagateTotalCount(PLazyNode node, Integer value, bool relative);
  void PropagateTotalHeight(PLazyNode node, Integer value, bool relative);
  void RecountTotalCount(PLazyNode node);
  void RecountTotalHeight(PLazyNode node);
  void UpdateVerticalRange();
  void LockWindowRedraw(bool lock);
  void KillTreeTimer(UINT_PTR id);
  void SetTreeTimer(UINT_PTR id, uint32_t ms);
  void StopBackgroundValidation();
  bool ApplyCheckStateWithPropagation(PLazyNode node, TCheckState newState);
  PLazyNode LookUpPositionCacheByNode(PLazyNode node, uint32_t& absoluteTop);
  PLazyNode LookUpPositionCacheByTop(uint32_t position, uint32_t& absoluteTop);
  uint32_t GetCacheEntryCount() const;
  // Drops the entries marked for removal (lowest address bit set), keeping
  // the order; the number left, or -1 for an empty array.
  static Integer PackNodeArray(TNodeArray& nodes, Integer count);
  bool InternalAddToSelection(PLazyNode node, bool forceInsert);
  bool InternalAddToSelection(TNodeArray& newItems, Integer newLength, bool forceInsert);
  // The children stored in a stream chunk, linked below `node`.
  void ReadChildren(TStream* stream, Integer version, PLazyNode node, uint32_t count, Int64 chunkEnd);
  // The base chunk's body and the children in it.
  void ReadBaseChunk(TStream* stream, Integer version, PLazyNode node, Integer chunkSize);
  void ReadHeaderAndNodes(TStream* stream, PLazyNode target, bool whole);
  bool ReadOnly() const;
  Int64 ReadLimit(TStream* stream) const;
  void SettleLoadedSelection(PLazyNode node);
  PLazyNode MergeSiblings(PLazyNode left, PLazyNode right, TColumnIndex column, bool descending);
  PLazyNode SortSiblings(PLazyNode& list, uint32_t count, TColumnIndex column, bool descending);
  void SortSubtree(PLazyNode node, TColumnIndex column, TSortDirection direction, bool doInit);
  // The two halves of ToggleNode; `heightChange` gets the change of the
  // node's total height (negative when collapsing).
  bool CollapseNode(PLazyNode node, Integer& heightChange);
  bool ExpandNode(PLazyNode node, Integer& heightChange);
  // Scrolls the window's rows pixel by pixel as a toggle of `node` by
  // `heightChange` will move them, before the change is made.
  void AnimateToggle(PLazyNode node, Integer heightChange);
  bool ToggleAnimationAreas(PLazyNode node, Integer heightChange, TToggleAnimationData& data, uint32_t& steps);
  // Where the window stands after a toggle that changed the node's height.
  void ScrollAfterToggle(PLazyNode node, Integer heightChange);
  void DoAddToSelection(PLazyNode node);
  void DoRemoveFromSelection(PLazyNode node);
  void PackSelectionArray();
  // The walks behind the iteration families; `init` makes every node
  // handed out and every child list looked into.
  bool ChildrenAboveOrder(bool considerChildrenAbove) const;
  PLazyNode Touch(PLazyNode node, bool init);
  PLazyNode FirstChildOf(PLazyNode node, bool init);
  PLazyNode LastChildOf(PLazyNode node, bool init);
  PLazyNode DeepestFirst(PLazyNode node, bool init);
  PLazyNode NextBeyondSubtree(PLazyNode node) const;
  PLazyNode WalkFirst(bool cca, bool init);
  PLazyNode WalkNext(PLazyNode node, bool cca, bool init);
  PLazyNode WalkLast(PLazyNode node, bool cca, bool init);
  PLazyNode WalkPrevious(PLazyNode node, bool cca, bool init);
  PLazyNode SearchForward(PLazyNode node, bool cca, const std::function<bool(PLazyNode)>& test, bool initResult);
  PLazyNode SearchBackward(PLazyNode node, bool cca, const std::function<bool(PLazyNode)>& test, bool initResult);
  bool CutCopyPending() const;
  bool Shown(PLazyNode node, bool includeFiltered) const;
  bool Opened(PLazyNode node) const;
  PLazyNode VisibleSibling(PLazyNode node, bool forward, bool includeFiltered, bool init);
  PLazyNode VisibleChild(PLazyNode node, bool first, bool includeFiltered, bool init);
  PLazyNode VisibleStep(PLazyNode node, bool forward, bool cca, bool init);
  PLazyNode FirstVisibleBelow(PLazyNode node, bool cca, bool includeFiltered, bool init);
  PLazyNode LastVisibleBelow(PLazyNode node, bool cca, bool includeFiltered, bool init);
  TNodeArray SortedSet(TLazyNodeState state, bool resolve);
  TLTNodeEnumeration Enumeration(TLTNodeEnumerationMode mode, PLazyNode node, bool cca, bool includeFiltered);
  void SetInitialUserData(PLazyNode node, void* userData);
  void CancelRunningEdit();
  void WriteSubtrees(TStream* stream, PLazyNode source, bool childrenOnly);
  void AfterVisibleCountChange(uint32_t oldVisibleCount);
  // Opens every collapsed ancestor of a node.
  void OpenAncestors(PLazyNode node);
  // Initialises a node that is not initialised yet.
  void EnsureInitialized(PLazyNode node) {
    if (!node->States.Contains(vsInitialized)) InitNode(node);
  }
  // Creates children that were announced (vsHasChildren) but never made.
  void EnsureChildren(PLazyNode node) {
    if (node->States.Contains(vsHasChildren) && node->ChildCount == 0) InitChildren(node);
  }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  // The geometry's pieces: whether a column is laid out as the main one,
  // the indent of a row at a level, the room of a node's check image and
  // of its state or normal image in a column (0 when it has none), the
  // tree's size and a row's top in tree coordinates.
  bool IsMainColumn(TColumnIndex column) const;
  Integer IndentOfLevel(uint32_t level) const;
  Integer CheckRoom(PLazyNode node) const;
  Integer ImageRoom(PLazyNode node, TLTImageKind kind, TColumnIndex column);
  // The widest cell of each column (before the grid line), as
  // GetMaxColumnWidth measures one, for several columns in one walk over
  // the nodes: each node is reached, and its data fetched, once for all its
  // cells instead of once a column.
  void MeasureColumnWidths(const TColumnIndex* columns, Integer* widths, size_t count, bool useSmartColumnWidth);
  Integer TreeWidth();
  Integer TreeHeight();
  uint32_t AbsoluteTopOf(PLazyNode node);

  // --- The painter's small routines
  // Makes the four button bitmaps and the tree-line brush anew.
  void BuildButtonBitmaps(bool needButtons, bool needLines);
  void ComputeNodeVerticalAlignment(bool hasNormalImage, bool hasStateImage, PLazyNode node, Integer& vAlign,
                                    Integer& buttonY);
  void EraseNodeRow(TLTPaintInfo& paintInfo, bool showBackground, TRect r, bool absolutePosition);
  void DrawTreeLinePiece(const TLTPaintInfo& paintInfo, Integer x, Integer y, Integer h, Integer vAlign,
                         TLTLineType lineType, bool reverse);
  bool AnyLaterSiblingVisible(PLazyNode node) const;
  bool AnyEarlierSiblingVisible(PLazyNode node) const;
  bool IsFirstShownChild(PLazyNode parent, PLazyNode node) const;
  bool IsLastShownChild(PLazyNode parent, PLazyNode node) const;
  void PaintStaticBackground(TPicture* picture, TCanvas* canvas, const TRect& target, const TPoint& offset);
  void PaintTiledBackground(TPicture* picture, TCanvas* canvas, const TRect& r, const TPoint& offset);
  void SetFirstColumnInPaintInfo(TLTPaintInfo& paintInfo);
  void AdjustPaintInfoIndent(TLTPaintInfo& paintInfo, Integer levels);
  // The toggle animation's step: scrolls what the data describes.
  bool ToggleScrollStep(uint32_t step, uint32_t stepSize, void* data);
  TBitmap* PlusBitmap() const { return FPlusBM.get(); }
  TBitmap* MinusBitmap() const { return FMinusBM.get(); }
  HBRUSH DottedBrush() const { return FDottedBrush; }
  // The scroll-bar and wheel messages (true when handled), their steps and
  // the scroll timer.
  bool HandleScrollMessage(TMessage& message);
  void VerticalScrollMessage(UINT code);
  void HorizontalScrollMessage(UINT code);
  void MouseWheelMessage(TMessage& message);
  void ScrollTimerFired();
  // The window's own messages (true when handled), focus loss, and the
  // tree-view queries with the node handles they are given checked.
  bool HandleWindowMessage(TMessage& message);
  // The mouse: the button messages with their states, the mouse leaving,
  // the cursor, moves, and the row splitter a press may drag.
  bool HandleMouseMessage(TMessage& message);
  void MouseButtonMessage(TMessage& message);
  void MouseLeaveMessage(TMessage& message);
  bool SetCursorMessage(TMessage& message);
  void MouseMove(TShiftState shift, Integer x, Integer y) override;
  bool CanResizeNodeAt(const TPoint& p, PLazyNode node, TColumnIndex column);
  // A check box shown pressed until the button or key is released.
  bool StartPendingCheck(PLazyNode node, TLazyTreeStates pendingState);
  void EndPendingCheck(bool apply);
  // The rubber band's selection and the selection a click with Shift or
  // Ctrl makes.
  bool UpdateRubberBandSelection();
  bool CollectRubberBandNodesLTR(TColumnIndex mainColumn, Integer columnLeft, const TRect& newRect,
                                 const TRect& oldRect, TAlignment alignment, Integer columnRight);
  bool CollectRubberBandNodesRTL(TColumnIndex mainColumn, Integer columnLeft, const TRect& newRect,
                                 const TRect& oldRect, TAlignment alignment, Integer columnRight);
  void MarkRubberBandNode(PLazyNode node, bool inNew);
  void ApplyClickSelection(PLazyNode node, bool deferToggle, TShiftState shift);
  // The keyboard and the incremental search.
  bool HandleKeyMessage(TMessage& message);
  void KeyDownMessage(TMessage& message);
  bool NavigationKey(Word charCode, TShiftState shift, bool extendSelection, bool& rangeSelection,
                     PLazyNode lastFocused);
  void CharacterKey(Word& charCode, TShiftState shift);
  void KeyUpMessage(TMessage& message);
  void CharMessage(TMessage& message);
  void SearchTimerFired();
  static char16_t CharCodeToUnicode(Word charCode);
  // The edit timer's end and the panning window's class and shape.
  void EditTimerFired();
  HRGN PanningRegion(TBitmap* image);
  static LRESULT PanningWindowRoute(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
  void LoseFocusWork();
  // Paints the header band into the window frame, or into `dc` (whose
  // origin is the window's top left) when one is given.
  void PaintHeaderBand(HDC dc = nullptr);
  // WM_PRINTCLIENT: the client area painted into the caller's `dc`.
  void PrintClient(HDC dc);
  // WM_NCDESTROY: what goes with the window.
  void WindowGoing();
  PLazyNode NodeOfHandle(uintptr_t handle) const;
  LRESULT TreeViewItemRect(WPARAM textOnly, LPARAM rect);
  LRESULT TreeViewNextItem(WPARAM code, LPARAM reference);
  bool TreeViewItem(TVITEMW* item);
  // One cell of a row and the area below the last row, for PaintTree.
  void PaintCell(TLTPaintInfo& info, const TLineImage& lineImage, const TRect& cell, Integer buttonOffset,
                 bool lastColumn);
  void PaintBelowRows(TCanvas* targetCanvas, const TRect& window, const TPoint& target, Integer rowTop,
                      Integer targetY, bool unbuffered, bool useBackground, int& savedTarget);

  // --- The virtual operations, in their slot order
  virtual void AddToSelection(PLazyNode node);
  virtual void AddToSelection(TNodeArray& newItems, Integer newLength, bool forceInsert = false);
  virtual void PlaceCellImage(TCustomImageList* images, TBiDiMode bidiMode, Integer vAlign, TRect& r,
                              TLTImageInfo& imageInfo);
  virtual TColumnIndex NextCellStartColumn(TLTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty);
  virtual void AdjustPanningCursor(Integer x, Integer y);
  virtual void AdviseChangeEvent(bool structureChange, PLazyNode node, TChangeReason reason);
  virtual uint32_t ReserveInternalData(uint32_t size);
  virtual void Animate(uint32_t steps, uint32_t duration, const TLTAnimationCallback& callback, void* data);
  virtual bool CalculateSelectionRect(Integer x, Integer y);
  virtual bool CanAutoScroll();
  virtual bool CanShowDragImage();
  virtual void Change(PLazyNode node);
  virtual bool CheckParentCheckState(PLazyNode node, TCheckState newCheckState);
  virtual void ClearTempCache();
  virtual bool DoGetCellIsEmpty(PLazyNode node, TColumnIndex column);
  virtual Integer GetRightToLeftShift(bool excludeScrollBar);
  virtual Integer LevelDifference(PLazyNode node1, PLazyNode node2);
  virtual uint32_t CountShownDescendants(PLazyNode node);
  virtual TDropMode DetermineDropMode(const TPoint& p, THitInfo& hitInfo, TRect& nodeRect);
  virtual void RefreshHiddenChildrenFlag(PLazyNode node);
  virtual void RefreshAllHiddenChildrenFlags();
  virtual void ComputeHitPositionsLTR(THitInfo& hitInfo, Integer offset, Integer right, TAlignment alignment);
  virtual void ComputeHitPositionsRTL(THitInfo& hitInfo, Integer offset, Integer right, TAlignment alignment);
  virtual Integer BuildLineImage(PLazyNode node, TLineImage& lineImage);
  virtual TCheckState GetNextCheckState(TCheckType checkType, TCheckState checkState);
  virtual TScrollDirections DetermineScrollDirections(Integer x, Integer y);
  virtual void DoAdvancedHeaderDraw(TLTHeaderPaintInfo& paintInfo, const THeaderPaintElements& elements);
  virtual void DoAfterCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column, const TRect& cellRect);
  virtual void DoAfterItemErase(TCanvas* canvas, PLazyNode node, const TRect& itemRect);
  virtual void DoAfterItemPaint(TCanvas* canvas, PLazyNode node, const TRect& itemRect);
  virtual void DoAfterPaint(TCanvas* canvas);
  virtual void DoAutoScroll(Integer x, Integer y);
  virtual bool DoDragAllowed(PLazyNode node, TColumnIndex column);
  virtual void DoBeforeCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column, TLTCellPaintMode cellPaintMode,
                                 const TRect& cellRect, TRect& contentRect);
  virtual void DoBeforeItemErase(TCanvas* canvas, PLazyNode node, const TRect& itemRect, TColor& color,
                                 TItemEraseAction& eraseAction);
  virtual bool DoBeforeItemPaint(TCanvas* canvas, PLazyNode node, const TRect& itemRect);
  virtual void DoBeforePaint(TCanvas* canvas);
  virtual bool DoCancelEdit();
  virtual void DoEditing(PLazyNode node, TColumnIndex column, bool& allowed);
  virtual void DoCanSplitterResizeNode(const TPoint& p, PLazyNode node, TColumnIndex column, bool& allowed);
  virtual void DoChange(PLazyNode node);
  virtual void DoCheckClick(PLazyNode node, TCheckState newCheckState);
  virtual void DoChecked(PLazyNode node);
  virtual bool DoChecking(PLazyNode node, TCheckState& newCheckState);
  virtual void DoCollapsed(PLazyNode node);
  virtual bool DoCollapsing(PLazyNode node);
  virtual void DoColumnClick(TColumnIndex column, TShiftState shift);
  virtual void DoColumnDblClick(TColumnIndex column, TShiftState shift);
  virtual void DoColumnResize(TColumnIndex column);
  virtual Integer DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column);
  virtual Ref<IDataObject> DoCreateDataObject();
  virtual Ref<ILTDragManager> DoCreateDragManager();
  virtual Ref<ILTEditLink> DoCreateEditor(PLazyNode node, TColumnIndex column);
  virtual void DoDragging(TPoint p);
  virtual void DoDragExpand();
  virtual void DoBeforeDrawLineImage(PLazyNode node, Integer level, Integer& posX);
  virtual bool DoDragOver(TObject* source, TShiftState shift, TDragState state, const TPoint& pt, TDropMode mode,
                          DWORD& effect);
  virtual void DoDragDrop(TObject* source, IDataObject* dataObject, const std::vector<CLIPFORMAT>& formats,
                          TShiftState shift, const TPoint& pt, DWORD& effect, TDropMode mode);
  virtual void DoEdit();
  virtual bool DoEndEdit();
  virtual void DoEndOperation(TLTOperationKind operationKind);
  virtual void DoExpanded(PLazyNode node);
  virtual bool DoExpanding(PLazyNode node);
  virtual void DoFocusChanged(PLazyNode node, TColumnIndex column);
  virtual bool DoFocusChanging(PLazyNode oldNode, PLazyNode newNode, TColumnIndex oldColumn,
                               TColumnIndex newColumn);
  virtual void DoFocusNode(PLazyNode node, bool ask);
  virtual void DoFreeNode(PLazyNode node);
  virtual THintAnimationType GetHintAnimationType();
  virtual TPoint DoGetCellContentMargin(PLazyNode node, TColumnIndex column,
                                        TLTCellContentMarginType marginType = ccmtAllSides,
                                        TCanvas* canvas = nullptr);
  virtual void DoGetCursor(TCursor& cursor);
  virtual void DoGetHeaderCursor(HCURSOR& cursor);
  virtual TCustomImageList* DoGetImageIndex(PLazyNode node, TLTImageKind kind, TColumnIndex column, bool& ghosted,
                                            Integer& index);
  virtual void DoGetImageText(PLazyNode node, TLTImageKind kind, TColumnIndex column, String& imageText);
  virtual void DoGetLineStyle(const void*& bits);
  virtual String QueryNodeHint(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle);
  virtual String QueryNodeTooltip(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& lineBreakStyle);
  virtual Integer DoGetNodeWidth(PLazyNode node, TColumnIndex column, TCanvas* canvas = nullptr);
  virtual TPopupMenu* DoGetPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& position);
  virtual void DoGetUserClipboardFormats(TFormatEtcArray& formats);
  virtual void DoHeaderClick(const TLTHeaderHitInfo& hitInfo);
  virtual void DoHeaderDblClick(const TLTHeaderHitInfo& hitInfo);
  virtual void DoHeaderDragged(TColumnIndex column, TColumnPosition oldPosition);
  virtual void DoHeaderDraggedOut(TColumnIndex column, const TPoint& dropPosition);
  virtual bool DoHeaderDragging(TColumnIndex column);
  virtual void DoHeaderDraw(TCanvas* canvas, TLazyTreeColumn* column, const TRect& r, bool hover, bool pressed,
                            TLTDropMarkMode dropMark);
  virtual void DoHeaderDrawQueryElements(TLTHeaderPaintInfo& paintInfo, THeaderPaintElements& elements);
  virtual void DoHeaderMouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void DoHeaderMouseMove(TShiftState shift, Integer x, Integer y);
  virtual void DoHeaderMouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void DoHotChange(PLazyNode oldNode, PLazyNode newNode);
  virtual Integer DoIncrementalSearch(PLazyNode node, const String& searchText);
  virtual void DoInitChildren(PLazyNode node, uint32_t& childCount);
  virtual void DoInitNode(PLazyNode parentNode, PLazyNode node, TLazyNodeInitStates& initialStates);
  virtual bool DoKeyAction(Word& charCode, TShiftState& shift);
  virtual void DoLoadUserData(PLazyNode node, TStream* stream);
  virtual void DoMeasureItem(TCanvas* canvas, PLazyNode node, Integer& nodeHeight);
  virtual void DoNodeCopied(PLazyNode node);
  virtual bool DoNodeCopying(PLazyNode node, PLazyNode target);
  virtual void DoNodeClick(const THitInfo& hitInfo);
  virtual void DoNodeDblClick(const THitInfo& hitInfo);
  virtual bool DoNodeHeightDblClickResize(PLazyNode node, TColumnIndex column, TShiftState shift, const TPoint& p);
  virtual bool DoNodeHeightTracking(PLazyNode node, TColumnIndex column, TShiftState shift, TPoint& trackPoint,
                                    const TPoint& p);
  virtual void DoNodeMoved(PLazyNode node);
  virtual bool DoNodeMoving(PLazyNode node, PLazyNode target);
  virtual bool DoPaintBackground(TCanvas* canvas, const TRect& r);
  virtual void DoPaintDropMark(TCanvas* canvas, PLazyNode node, const TRect& r);
  virtual void PaintNodeContent(TLTPaintInfo& paintInfo);
  virtual void DoPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& position);
  virtual HRESULT DoRenderOLEData(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard);
  virtual void DoReset(PLazyNode node);
  virtual void DoSaveUserData(PLazyNode node, TStream* stream);
  virtual void DoScroll(Integer deltaX, Integer deltaY);
  virtual bool DoSetOffsetXY(TPoint value, TScrollUpdateOptions options, const TRect* clipRect = nullptr);
  virtual void DoShowScrollbar(Integer bar, bool show);
  virtual void DoStartOperation(TLTOperationKind operationKind);
  virtual void DoStateChange(const TLazyTreeStates& enter, const TLazyTreeStates& leave = {});
  virtual void DoStructureChange(PLazyNode node, TChangeReason reason);
  virtual void DoTimerScroll();
  virtual void DoUpdating(TLTUpdateState state);
  virtual bool DoValidateCache();
  bool ExtendPositionCache();
  virtual void DragAndDrop(DWORD allowedEffects, IDataObject* dataObject, DWORD& dragEffect);
  virtual HRESULT DragDrop(IDataObject* dataObject, DWORD keyState, const TPoint& pt, DWORD& effect);
  virtual HRESULT DragEnter(DWORD keyState, const TPoint& pt, DWORD& effect);
  virtual void DragFinished();
  virtual void DragLeave();
  virtual HRESULT DragOver(TObject* source, DWORD keyState, TDragState dragState, const TPoint& pt, DWORD& effect);
  virtual void DrawDottedHorzLine(const TLTPaintInfo& paintInfo, Integer left, Integer right, Integer top);
  virtual void DrawDottedVertLine(const TLTPaintInfo& paintInfo, Integer top, Integer bottom, Integer left);
  virtual bool FindNodeInSelection(PLazyNode p, Integer& index, Integer lowBound, Integer highBound);
  virtual void PatchChunkSize(TStream* stream, Int64 startPos, Int64 endPos);
  // The canvas font's change handler while cells paint (RedirectFontChange);
  // a change of the control's own font goes to the inherited handling.
  void FontChanged(TObject* sender) override;
  virtual TSize GetBorderDimensions();
  virtual Integer GetCheckImage(PLazyNode node, TCheckType imgCheckType = ctNone,
                                TCheckState imgCheckState = csUncheckedNormal, bool imgEnabled = true);
  virtual TCustomImageList* CheckImagesForKind(TCheckImageKind kind);
  virtual TClass GetColumnClass();
  virtual TClass GetHeaderClass();
  virtual TClass GetHintWindowClass();
  virtual void FetchImageInfo(TLTPaintInfo& paintInfo, TLTImageKind kind, Integer infoIndex,
                              TCustomImageList* defaultImages);
  virtual Integer GetRowsRightExtent();
  virtual void ListNativeFormats(TFormatEtcArray& formats);
  virtual TClass GetOptionsClass();
  virtual TBaseLazyTree* GetTreeFromDataObject(IDataObject* dataObject);
  virtual void HandleHotTrack(Integer x, Integer y);
  virtual void HandleIncrementalSearch(Word charCode);
  virtual void HandleMouseDblClick(TMessage& message, const THitInfo& hitInfo);
  virtual void HandleMouseDown(TMessage& message, THitInfo& hitInfo);
  virtual void HandleMouseUp(TMessage& message, const THitInfo& hitInfo);
  virtual bool NodeHasImage(PLazyNode node, TLTImageKind kind, TColumnIndex column);
  virtual bool HasPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& pos);
  virtual void InitChildren(PLazyNode node);
  virtual void InitNode(PLazyNode node);
  virtual void LoadNodeFromStream(TStream* stream, uint32_t version, PLazyNode node);
  virtual void InternalCacheNode(PLazyNode node);
  virtual void InternalClearSelection();
  virtual void LinkNode(PLazyNode node, PLazyNode destination, TBaseLazyTree* target, TLTNodeAttachMode mode);
  virtual void UnlinkNode(PLazyNode node, bool keepFocus, bool reindex);
  virtual void InternalRemoveFromSelection(PLazyNode node);
  virtual void DropCachedNodeData();
  virtual void FlagCutCopyNodes();
  virtual void PaintWindowBorder(HRGN region);
  virtual void PaintCheckImage(TCanvas* canvas, const TLTImageInfo& imageInfo, bool selected);
  virtual void PaintImage(TLTPaintInfo& paintInfo, TLTImageKind imageInfoIndex, bool doOverlay);
  virtual void PaintNodeButton(TCanvas* canvas, PLazyNode node, TColumnIndex column, const TRect& r,
                               Integer buttonX, Integer buttonY, TBiDiMode bidiMode);
  virtual void PaintTreeLines(const TLTPaintInfo& paintInfo, Integer vAlignment, Integer indentSize,
                              const TLineImage& lineImage);
  virtual void PaintSelectionRectangle(TCanvas* canvas, Integer windowOrgX, const TRect& selectionRect,
                                       const TRect& targetRect);
  virtual void PanningWindowProc(TMessage& message);
  virtual void PaintCellSelection(const TLTPaintInfo& paintInfo, const TRect& r);
  virtual bool ReadNodeChunk(TStream* stream, Integer version, PLazyNode node, Integer chunkType, Integer chunkSize);
  virtual void ReadNode(TStream* stream, Integer version, PLazyNode node);
  virtual void RedirectFontChange(TCanvas* canvas);
  virtual void RemoveFromSelection(PLazyNode node);
  virtual HRESULT RenderDataObjectMedium(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard);
  virtual void ResetRangeAnchor();
  virtual void RestoreFontChange(TCanvas* canvas);
  virtual void SelectNodeRange(PLazyNode startNode, PLazyNode endNode, bool addOnly = false);
  virtual void SetFocusedNodeAndColumn(PLazyNode node, TColumnIndex column);
  virtual void SkipNode(TStream* stream);
  virtual void StartWheelPanning(const TPoint& position);
  // Printing's picture: the whole tree in 32 bits on white, below the
  // header when it is asked for and shown, in the fonts as they are.
  void PaintPrintImage(TBitmap* image, bool printHeader);
  virtual void StopWheelPanning();
  virtual void StructureChange(PLazyNode node, TChangeReason reason);
  virtual DWORD SuggestDropEffect(TObject* source, TShiftState shift, const TPoint& pt, DWORD allowedEffects);
  virtual void ToggleSelectionRange(PLazyNode startNode, PLazyNode endNode);
  virtual void UnselectNodeRange(PLazyNode startNode, PLazyNode endNode);
  virtual void NotifyDesignerModified();
  virtual void UpdateEditBounds();
  virtual void UpdateHeaderRect();
  virtual void UpdateWindowAndDragImage(TBaseLazyTree* tree, const TRect& treeRect, bool updateNCArea,
                                        bool reshowDragImage);
  virtual void StartBackgroundValidation();
  virtual void QueryNodeDataSize(Integer& size);
  virtual void WriteNodeChunks(TStream* stream, PLazyNode node);
  virtual void WriteNode(TStream* stream, PLazyNode node);

  // --- State the later parts of the tree share (kept here so that they
  // add behaviour, not fields)
  PLazyNode FRoot = nullptr;
  std::unique_ptr<TLTHeader, TObjectDeleter> FHeader;
  std::unique_ptr<TCustomLazyTreeOptions, TObjectDeleter> FOptions;
  Integer FNodeDataSize = -1;
  uint32_t FTotalInternalDataSize = 0;
  uint32_t FDefaultNodeHeight = 18;
  uint32_t FIndent = 18;
  uint32_t FVisibleCount = 0;
  TNodeArray FSelection;
  Integer FSelectionCount = 0;
  bool FSelectionLocked = false;
  PLazyNode FRangeAnchor = nullptr;
  Integer FLastSelectionLevel = -1;
  PLazyNode FFocusedNode = nullptr;
  TColumnIndex FFocusedColumn = ColumnNone;
  PLazyNode FCurrentHotNode = nullptr;
  PLazyNode FDropTargetNode = nullptr;
  PLazyNode FLastChangedNode = nullptr;
  PLazyNode FLastStructureChangeNode = nullptr;
  TChangeReason FLastStructureChangeReason = crIgnore;
  uint32_t FUpdateCount = 0;
  uint32_t FSynchUpdateCount = 0;
  TLazyTreeStates FStates;
  TCache FPositionCache;
  // Since the cache was last whole, nodes were only added after the last
  // child of the root: every entry still holds, and the cache grows from
  // its end instead of being built again (ExtendPositionCache).
  bool FCacheTailOnly = false;
  uint32_t FStartIndex = 0;
  TNodeArray FTempNodeCache;
  uint32_t FTempNodeCount = 0;
  TNodeArray FSingletonNodeArray;
  Integer FOffsetX = 0, FOffsetY = 0;
  Integer FEffectiveOffsetX = 0;
  Integer FRangeX = 0, FRangeY = 0;
  uint32_t FBottomSpace = 0;
  TRect FHeaderRect;
  uint32_t FOperationCount = 0;
  bool FOperationCanceled = false;
  // The columns a running fit of the header will ask widths of in the full
  // walk (not the smart one), measured together at the first such request;
  // empty outside a fit that allows it.
  struct TFitPlan {
    std::vector<TColumnIndex> Columns;
    std::vector<Integer> Widths;
    bool Measured = false;
  };
  TFitPlan FFitPlan;
  Ref<ILTEditLink> FEditLink;
  TColumnIndex FEditColumn = ColumnNone;
  TNotifyDelegate FOldFontChange;
  bool FFontChanged = false;
  String FSearchBuffer;
  PLazyNode FLastSearchNode = nullptr;
  std::unique_ptr<TClipboardFormats, TObjectDeleter> FClipboardFormats;
  uint32_t FCheckPropagationCount = 0;
  // The end of the stream chunk being read, -1 outside one.
  Int64 FChunkLimit = -1;
  uint32_t FReadDepth = 0;
  bool FReadSelected = false;  // a node read since the last load began was stored selected
  TStream* FInPlaceStream = nullptr;  // borrowed: the memory stream being loaded, read in place
  PLazyNode FCheckNode = nullptr;
  TCheckState FPendingCheckState = csUncheckedNormal;

 private:
  friend class TCustomLazyTreeOptions;
  friend class TLazyTreeColumn;
  friend class TLazyTreeColumns;
  friend class TLTHeader;
  friend class TLTDataObject;
  friend class TLTDragManager;
  void ImageListChange(TObject* sender);
  void ReadOldOptions(TReader* reader);
  void SetPaintOptionsFiltered(bool added);
  void ChangeTimerFired(UINT_PTR id);
  void PackSelection();
  void DoLeaveStatesDirectly(const TLazyTreeStates& states) { FStates -= states; }

  TAlignment FAlignment = taLeftJustify;
  uint32_t FAnimationDuration = 200;
  uint32_t FAutoExpandDelay = 1000;
  uint32_t FAutoScrollDelay = 1000;
  uint32_t FAutoScrollInterval = 1;
  std::unique_ptr<TPicture, TObjectDeleter> FBackground;
  Integer FBackgroundOffsetX = 0, FBackgroundOffsetY = 0;
  TFormBorderStyle FBorderStyle;
  TLTButtonFillMode FButtonFillMode = fmTreeColor;
  TLTButtonStyle FButtonStyle = bsRectangle;
  uint32_t FChangeDelay = 0;
  TCheckImageKind FCheckImageKind = ckSystemDefault;
  TCustomImageList* FCheckImages = nullptr;        // borrowed: a shared list or CustomCheckImages
  TCustomImageList* FCustomCheckImages = nullptr;  // borrowed
  TCustomImageList* FImages = nullptr;             // borrowed
  TCustomImageList* FStateImages = nullptr;        // borrowed
  std::unique_ptr<TChangeLink, TObjectDeleter> FImageChangeLink;
  std::unique_ptr<TChangeLink, TObjectDeleter> FStateChangeLink;
  std::unique_ptr<TChangeLink, TObjectDeleter> FCustomCheckChangeLink;
  std::unique_ptr<TLTColors, TObjectDeleter> FColors;
  std::unique_ptr<TScrollBarOptions, TObjectDeleter> FScrollBarOptions;
  std::unique_ptr<TLTDragImage, TObjectDeleter> FDragImage;
  // The four expand and collapse buttons: plus, hot plus, minus, hot minus.
  std::unique_ptr<TBitmap, TObjectDeleter> FPlusBM, FHotPlusBM, FMinusBM, FHotMinusBM;
  TLTNodeAttachMode FDefaultPasteMode = amAddChildLast;
  Integer FDragHeight = 350, FDragWidth = 200;
  TLTDragImageKind FDragImageKind = diComplete;
  TDragOperations FDragOperations{doCopy, doMove};
  TLTDragType FDragType = dtOLE;
  Ref<ILTDragManager> FDragManager;
  TLTDrawSelectionMode FDrawSelectionMode = smDottedRectangle;
  uint32_t FEditDelay = 1000;
  String FEmptyListMessage;
  THintAnimationType FAnimationType = hatSystemDefault;
  TLTHintMode FHintMode = hmDefault;
  TCursor FHotCursor = crDefault;
  TLTIncrementalSearch FIncrementalSearch = isNone;
  TLTSearchDirection FSearchDirection = sdForward;
  TLTSearchStart FSearchStart = ssFocusedNode;
  uint32_t FSearchTimeout = 1000;
  TLTLineMode FLineMode = lmNormal;
  TLTLineStyle FLineStyle = lsDotted;
  Integer FMargin = 4;
  Integer FTextMargin = 4;
  TLTNodeAlignment FNodeAlignment = naProportional;
  uint8_t FSelectionBlendFactor = 128;
  uint32_t FSelectionCurveRadius = 0;
  bool FWantTabs = false;

  // --- The position cache's worker (LazyTreeWorker.cpp) and the
  // accessibility factory's objects (AccessibilityFactory.cpp)
 public:
  // Whether the worker holds this tree now, between its two state messages.
  bool IsBeingValidated() const;
  Ref<IAccessible> Accessible() const { return FAccessible; }
  Ref<IAccessible> AccessibleItem() const { return FAccessibleItem; }

 protected:
  // The worker's state message: the validation states it names, and the
  // scroll bars once a cache of variable heights is in use. Answers 1, so
  // that the worker knows the window took it.
  void WMTreeStates(TMessage& message);
  // The accessible objects come from the factory's providers; without one
  // the client's request answers 0.
  void WMGetObject(TMessage& message);
  // Set while validation is asked to stop: a cache builder of a descendant
  // looks at it as it walks, on the worker's thread.
  bool ValidationStopRequested() const { return FValidationStopRequested.load(); }

 private:
  friend class tree_detail::TWorkerThread;
  friend void tree_detail::ReleaseWorkerThreadReference(TBaseLazyTree* tree);
  friend class TLTAccessibilityFactory;
  // The stop request as the worker reads it while it walks the nodes: the
  // tree's states belong to the window's thread.
  std::atomic<bool> FValidationStopRequested{false};
  // The window the worker tells, taken when the tree is queued.
  std::atomic<HWND> FValidationWindow{nullptr};
  // Nested WM_TREESTATES handlers of this tree running now: the worker waits
  // for their answer, so nothing inside them may wait for the worker.
  uint32_t FTreeStatesDepth = 0;
  bool FHoldsWorker = false;
  Ref<IAccessible> FAccessible;
  Ref<IAccessible> FAccessibleItem;
  HBRUSH FDottedBrush = nullptr;
  // After how many rows the line brush's pattern repeats.
  int FLinePatternPeriod = 8;
  // The check images as painting puts them into the pixels, made by the
  // first paint.
  std::unique_ptr<tree_detail::TImageCopies> FImageCopies;
  // Where every node but the root is made and freed, from the first node on.
  std::unique_ptr<tree_detail::TNodePool> FNodePool;
  TScrollDirections FScrollDirections;
  Cardinal FDragScrollStart = 0;
  TPoint FLastClickPos;

  // --- Drag and drop's state
 protected:
  // The tree's own press handling starts its drags: the class library's
  // automatic start does nothing.
  void BeginAutoDrag() override;
  void DoStartDrag(TDragObject*& dragObject) override;
  // CM_DRAG and a pending drag's mouse moves; true when
  // the message was taken.
  bool HandleDragMessage(TMessage& message);
  void CMDragMessage(TMessage& message);
  TNodeArray FDragSelection;  // the sorted selection while this tree is the OLE drag source
  TDropMode FLastDropMode = dmNowhere;
  PLazyNode FLastVCLDragTarget = nullptr;
  DWORD FVCLDragEffect = 0;
  Integer FDragThreshold = 0;

 protected:
  // --- The mouse, the rubber band and panning (LazyTreeMouse.cpp,
  // LazyTreeRubberBand.cpp, LazyTreePanning.cpp)
  TColumnIndex FCurrentHotColumn = ColumnNone;
  bool FHotNodeButtonHit = false;
  PLazyNode FHeightTrackNode = nullptr;
  TColumnIndex FHeightTrackColumn = ColumnNone;
  TPoint FHeightTrackPoint;
  TShiftState FDrawSelShiftState;
  // Absolute tree coordinates: client x plus the effective horizontal
  // offset, client y minus the vertical offset.
  TRect FNewSelRect, FLastSelRect;
  HWND FPanningWindow = nullptr;
  std::unique_ptr<TBitmap, TObjectDeleter> FPanningImage;
  HCURSOR FPanningCursor = nullptr;

  // --- Hints and tooltips (LazyTreeHints.cpp); the string tree's editor
  // drives the edit through the event layer (LazyTreeEdit.cpp)
  friend class TLazyTreeHintWindow;
  friend class TLTEdit;

 public:
  const TRect& LastHintRect() const { return FLastHintRect; }

 protected:
  // CM_HINTSHOW, CM_HINTSHOWPAUSE and the mouse leaving (true when the
  // message was taken).
  bool HandleHintMessage(TMessage& message);
  void CMHintShow(TMessage& message);
  void CMHintShowPause(TMessage& message);
  // The hint of a node's cell: its cursor rectangle and place; false when
  // there is none (a tooltip of a text that fits).
  bool NodeHint(THintInfo& info, const THitInfo& hit);

 private:
  TLTHintData FHintData;
  TRect FLastHintRect;
};

// ---------------------------------------------------------------------------
// Unit routines and shared resources

extern bool TreeGlobalsReady;
extern bool OleInitializedByTrees;
extern bool MMXPresent;
extern bool SystemIsVistaOrLater;
extern TCriticalSection* GlobalTreeLock;

void InitializeTreeGlobals();
void FinalizeTreeGlobals();
// The unit's start and end: the lock, then the resources and the format
// registry.
void InitializeTreeUnit();
void FinalizeTreeUnit();

// The shared check image list of a kind (nil for ckCustom), and the
// utility images (drop marks, sort glyphs).
TImageList* SharedCheckImages(TCheckImageKind kind);
TImageList* UtilityImages();
// Draws the shared lists that take the system's colours again, after the
// colours changed.
void ReloadColourMappedImages();

bool ProcessorSupportsMMX();
void AlphaBlendBitmaps(HDC source, HDC target, const TRect& r, const TPoint& targetPoint, Integer mode,
                       Integer constantAlpha, Integer bias);
uint32_t ColorToBlendColor(TColor color);
String ShortenTextWithEllipsis(HDC dc, const String& s, Integer width, Integer ellipsisWidth = 0);
String WrapTextToWidth(HDC dc, const String& text, const TRect& r, UINT flags, bool rightToLeft);
void GetTextBoundsRect(HDC dc, const String& text, TRect& r, UINT flags);
void LoadStripBitmapIntoImageList(TCustomImageList* list, const String& resourceName, bool mapped);
void SetCanvasClipRegion(TCanvas* canvas, const TRect& r, HRGN region = nullptr);
void MoveCanvasWindowOrigin(TCanvas* canvas, Integer x, Integer y);
void SetBrushOriginLogical(TCanvas* canvas, Integer x, Integer y);
void StretchBitmapBits(TCanvas* canvas, const TRect& r, TBitmap* bitmap);
TRect RectWithOrderedCorners(const TRect& r);
TBaseLazyTree* OwnerTreeOfNode(PLazyNode node);
void QuickSortNodesByAddress(TNodeArray& nodes, Integer low, Integer high);
[[noreturn]] void RaiseLazyTreeError(const String& message, Integer helpContext);

// Where the drag image's saved background and the screen exchange strips
// when the image moves by (dX, dY), in image coordinates: the scroll
// rectangle is shifted by the move, the sample strips are copied from the
// screen after it and the draw strips back to the screen before it. A
// strip that is not written stays all zero.
struct TDragImageStrip {
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const TDragImageStrip&, const TDragImageStrip&) = default;
};
struct TDragImageRects {
  TRect Clip;
  TRect Scroll;
  TDragImageStrip Sample1, Sample2;
  TDragImageStrip Draw1, Draw2;
};
TDragImageRects ComputeDragImageRects(Integer w, Integer h, Integer dX, Integer dY);

}  // namespace tree
