#pragma once
// What the tree's source files share and no user of the tree needs: the
// unit's assertion, its window timers and its messages.

#include "platform/rtl/Exceptions.h"
#include "platform/win/WinTypes.h"

// The tree checks its callers with assertions whose texts belong to its
// interface; they name the unit, as the rest of the tree's errors do.
#define LT_ASSERT(cond, msg) ((cond) ? (void)0 : ::AssertFailed(msg, "LazyTrees", __LINE__))

namespace tree_detail {

// The tree window's timers.
constexpr UINT_PTR ExpandTimer = 1;
constexpr UINT_PTR EditTimer = 2;
constexpr UINT_PTR HeaderTimer = 3;
constexpr UINT_PTR ScrollTimer = 4;
constexpr UINT_PTR ChangeTimer = 5;
constexpr UINT_PTR StructureChangeTimer = 6;
constexpr UINT_PTR SearchTimer = 7;

inline constexpr const char16_t* SInternalDataAfterNodes =
    u"Internal data allocation must be done before any node is created.";
inline constexpr const char16_t* SNodeNotNilNorRoot = u"Node must neither be nil nor the root node.";
inline constexpr const char16_t* SBothNodesAssigned = u"Both nodes must be Assigned.";
inline constexpr const char16_t* SNodeNotNil = u"Node must not be nil.";
inline constexpr const char16_t* SNodeDataSizeNotInitialized = u"NodeDataSize not initialized.";
inline constexpr const char16_t* SEndOperationWithoutStart =
    u"EndOperation must not be called when no operation in progress.";
inline constexpr const char16_t* SInvalidParameter = u"Invalid parameter.";
// The fully-visible setter's text has no full stop.
inline constexpr const char16_t* SInvalidParameterNoStop = u"Invalid parameter";
inline constexpr const char16_t* SInvalidParameters = u"Invalid parameters.";
inline constexpr const char16_t* SNodesNeverNil = u"Nodes must never be nil.";
inline constexpr const char16_t* SNodeNotNilBang = u"Node must not be nil!";
inline constexpr const char16_t* SEndNodeNotNil = u"EndNode must not be nil!";
inline constexpr const char16_t* SNodeNotRoot = u"Node must not be the hidden root node.";
inline constexpr const char16_t* SDeleteWhileIterating =
    u"Deleting nodes during tree iteration leads to invalid pointers.";
inline constexpr const char16_t* SSourceNotInTree = u"The source tree must contain the source node.";
inline constexpr const char16_t* SRootNotLoadable = u"The root node cannot be loaded from stream.";

// Errors raised with a help context.
inline constexpr const char16_t* SCannotSetUserData =
    u"Cannot set initial user data because there is not enough user data space allocated.";
inline constexpr const char16_t* SWrongMoveError = u"Target node cannot be a child node of the node to be moved.";
inline constexpr const char16_t* SWrongStreamFormat = u"Unable to load tree structure, the format is wrong.";
inline constexpr const char16_t* SWrongStreamVersion = u"Unable to load tree structure, the version is unknown.";
inline constexpr const char16_t* SStreamTooSmall = u"Unable to load tree structure, not enough data available.";
inline constexpr const char16_t* SCorruptStream1 = u"Stream data corrupt. A node's anchor chunk is missing.";
inline constexpr const char16_t* SCorruptStream2 = u"Stream data corrupt. Unexpected data after node's end position.";

inline constexpr const char16_t* SAlphaBlendBpp = u"Alpha blending error: bitmap must use 32 bpp.";
inline constexpr const char16_t* SAlphaBlendNoBits = u"Alpha blending DC error: no bitmap available.";

}  // namespace tree_detail
