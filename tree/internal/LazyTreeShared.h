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
inline constexpr const char16_t* SAlphaBlendBpp = u"Alpha blending error: bitmap must use 32 bpp.";
inline constexpr const char16_t* SAlphaBlendNoBits = u"Alpha blending DC error: no bitmap available.";

}  // namespace tree_detail
