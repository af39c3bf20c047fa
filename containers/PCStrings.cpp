// The page control's resource strings and their product registration.
#include "containers/PCStrings.h"

namespace containers {

// Two spaces after "value." as the text has always had them.
const kit::TqmResString swkPCImageListIndexError{u"Index (%d) must be between 0 and %d"};
const kit::TqmResString swkPCNoBaseImages{u"BaseImages is not assigned"};
const kit::TqmResString swkPCNoRegisteredStyles{u"There are no styles registered"};
// Takes two integers in this order: the rejected index, then the highest one allowed. A
// translation has to keep both placeholders and their order.
const kit::TqmResString swkPCPageIndexError{u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d"};
const kit::TqmResString swkPCPainterClassError{u"PCPainterClass is nil"};
// The placeholder takes a string here, unlike the index messages, which take integers.
const kit::TqmResString swkPCStandardStyleError{u"%s is an unsupported standard style"};
const kit::TqmResString swkPCStyleNameError{u"%s is an unregistered style name"};
const kit::TqmResString swkPCTabCountEqualsZero{u"Tabs.Count = 0"};
const kit::TqmResString swkPCTabIndexError{u"Tab's index (%d) out of bounds"};
const kit::TqmResString swkPCTabVisibleIndexOutsOfBounds{u"TabVisibleIndex (%d) must be between 0 and %d"};
const kit::TqmResString swkPCVisibleTabListEmpty{u"There are no visible tabs"};
const kit::TqmResString swkPCAllowRotateError{u"%s style does not support rotation of tabs"};
// The hints from here on have no placeholders and can be shown as they are.
const kit::TqmResString swkPCDefaultHintCloseButton{u"Close active tab"};
const kit::TqmResString swkPCDefaultHintGoDialogButton{u"Open go dialog"};
const kit::TqmResString swkPCDefaultHintTopLeftButton{u"Previous tab"};
const kit::TqmResString swkPCDefaultHintBottomRightButton{u"Next tab"};
const kit::TqmResString swkPCDefaultHintTabCloseButton{u"Close tab"};
const kit::TqmResString swkPCDefaultHintNewButton{u"New tab"};

// AText is appended as it stands, so a text with placeholders must be formatted by the caller
// first. "TwkTabs", "Delete" and "Tabs.Count = 0" give "TwkTabs.Delete: Tabs.Count = 0".
void wkPCError(const String& AClassName, const String& AOperation, const String& AText) {
  throw kit::EqmException(AClassName + u"." + AOperation + u": " + AText);
}

namespace {

// The callback that fills the product. It hands over addresses, which stay good because the
// strings are constants at namespace scope.
void AddPCResourceStrings(kit::TqmProductResourceStrings* product) {
  struct TNamed {
    const char16_t* Name;
    const kit::TqmResString* Address;
  };
  // A new string has to be listed here as well as defined and declared, or the product will not
  // know it. The name is a separate literal, so renaming a constant means changing both halves of
  // its row.
  static const TNamed kStrings[] = {
      {u"swkPCImageListIndexError", &swkPCImageListIndexError},
      {u"swkPCNoBaseImages", &swkPCNoBaseImages},
      {u"swkPCNoRegisteredStyles", &swkPCNoRegisteredStyles},
      {u"swkPCPageIndexError", &swkPCPageIndexError},
      {u"swkPCPainterClassError", &swkPCPainterClassError},
      {u"swkPCStandardStyleError", &swkPCStandardStyleError},
      {u"swkPCStyleNameError", &swkPCStyleNameError},
      {u"swkPCTabCountEqualsZero", &swkPCTabCountEqualsZero},
      {u"swkPCTabIndexError", &swkPCTabIndexError},
      {u"swkPCTabVisibleIndexOutsOfBounds", &swkPCTabVisibleIndexOutsOfBounds},
      {u"swkPCVisibleTabListEmpty", &swkPCVisibleTabListEmpty},
      {u"swkPCAllowRotateError", &swkPCAllowRotateError},
      {u"swkPCDefaultHintCloseButton", &swkPCDefaultHintCloseButton},
      {u"swkPCDefaultHintGoDialogButton", &swkPCDefaultHintGoDialogButton},
      {u"swkPCDefaultHintTopLeftButton", &swkPCDefaultHintTopLeftButton},
      {u"swkPCDefaultHintBottomRightButton", &swkPCDefaultHintBottomRightButton},
      {u"swkPCDefaultHintTabCloseButton", &swkPCDefaultHintTabCloseButton},
      {u"swkPCDefaultHintNewButton", &swkPCDefaultHintNewButton},
  };
  for (const TNamed& s : kStrings) product->Add(s.Name, s.Address);
}

}  // namespace

// Passes the filling function and not the strings themselves. Without a repository nothing is
// registered, and the constants still exist.
void InitializePCStringsUnit() {
  if (kit::TqmResourceStringsRepository* r = kit::qmGlobalResourceStringsRepository())
    r->RegisterProduct(wkPCProductName, &AddPCResourceStrings);
}

// The repository is asked for again and may be null by now. The product name must be the one used
// to register.
void FinalizePCStringsUnit() {
  if (kit::TqmResourceStringsRepository* r = kit::qmGlobalResourceStringsRepository())
    r->UnRegisterProduct(wkPCProductName);
}

}  // namespace containers
