#pragma once
// The page control's translatable texts, registered as the product
// "RuduzozIdorEdorovi", and the message its classes raise with.

#include "kit/core/Core.h"

namespace containers {

extern const kit::TqmResString swkPCImageListIndexError;
extern const kit::TqmResString swkPCNoBaseImages;
extern const kit::TqmResString swkPCNoRegisteredStyles;
extern const kit::TqmResString swkPCPageIndexError;
extern const kit::TqmResString swkPCPainterClassError;
extern const kit::TqmResString swkPCStandardStyleError;
extern const kit::TqmResString swkPCStyleNameError;
extern const kit::TqmResString swkPCTabCountEqualsZero;
extern const kit::TqmResString swkPCTabIndexError;
extern const kit::TqmResString swkPCTabVisibleIndexOutsOfBounds;
extern const kit::TqmResString swkPCVisibleTabListEmpty;
extern const kit::TqmResString swkPCAllowRotateError;
extern const kit::TqmResString swkPCDefaultHintCloseButton;
extern const kit::TqmResString swkPCDefaultHintGoDialogButton;
extern const kit::TqmResString swkPCDefaultHintTopLeftButton;
extern const kit::TqmResString swkPCDefaultHintBottomRightButton;
extern const kit::TqmResString swkPCDefaultHintTabCloseButton;
extern const kit::TqmResString swkPCDefaultHintNewButton;

inline constexpr const char16_t* wkPCProductName = u"RuduzozIdorEdorovi";

// "<class>.<operation>: <text>", the form of every error of the page control.
[[noreturn]] void wkPCError(const String& AClassName, const String& AOperation, const String& AText);

void InitializePCStringsUnit();
void FinalizePCStringsUnit();

}  // namespace containers
