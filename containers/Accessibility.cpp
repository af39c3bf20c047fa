#include "containers/Accessibility.h"

#include "kit/core/Core.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace containers {

namespace {

HMODULE gOleAccLibrary = nullptr;
TAccessibleObjectFromWindowProc gAccessibleObjectFromWindow = nullptr;
TLresultFromObjectProc gLresultFromObject = nullptr;

[[noreturn]] void RaiseBaseOperation() { throw kit::EqmException(String()); }

// Runs an entry point's body: an operation it calls that raises must not
// cross over to the client, which gets E_FAIL instead.
template <class F>
HRESULT Guarded(F&& AStep) {
  try {
    return AStep();
  } catch (...) {
    return E_FAIL;
  }
}

BSTR ToBSTR(const String& AText) {
  return AText.empty() ? nullptr : SysAllocStringLen(AText.data(), static_cast<UINT>(AText.size()));
}

// S_OK for a non-empty string, S_FALSE for an empty one.
HRESULT ReturnString(const String& AText, BSTR* AResult) {
  *AResult = ToBSTR(AText);
  return AText.empty() ? S_FALSE : S_OK;
}

void SetI4(VARIANT& AVariant, LONG AValue) {
  AVariant.vt = VT_I4;
  AVariant.lVal = AValue;
}

bool HasProperty(Integer AProperties, Integer AFlag) { return (AProperties & AFlag) != 0; }

// The integer a child-id variant holds; an empty one names the object.
bool ChildIdOf(const VARIANT& AVariant, LONG& AChildID) {
  switch (AVariant.vt) {
    case VT_EMPTY: AChildID = CHILDID_SELF; return true;
    case VT_I4: case VT_INT: AChildID = AVariant.lVal; return true;
    case VT_I2: AChildID = AVariant.iVal; return true;
    default: return false;
  }
}

IDispatch* DispatchOf(TwkAccessibilityHelper* AHelper) {
  if (!AHelper) return nullptr;
  IDispatch* dispatch = static_cast<IAccessible*>(AHelper);
  dispatch->_AddRef();
  return dispatch;
}

}  // namespace

TwkAccessibilityHelper::TwkAccessibilityHelper(TObject* AOwnerObject) : FOwnerObject(AOwnerObject) {}

bool TwkAccessibilityHelper::IsShownToClient() { return (GetState(CHILDID_SELF) & STATE_SYSTEM_INVISIBLE) == 0; }

TwkAccessibilityHelper* TwkAccessibilityHelper::GetRootHelper() {
  TwkAccessibilityHelper* helper = this;
  while (TwkAccessibilityHelper* parent = helper->Parent()) helper = parent;
  return helper;
}

Integer TwkAccessibilityHelper::GetNextSelectableChildIndex(Integer AStart, bool AGoForward) {
  const Integer count = ChildCount();
  if (AStart >= count) RaiseBaseOperation();
  Integer index = AStart;
  if (index < 0) index = AGoForward ? -1 : count;
  const Integer step = AGoForward ? 1 : -1;
  for (index += step; index >= 0 && index < count; index += step) {
    // A child without a helper of its own cannot be selected.
    TwkAccessibilityHelper* child = GetChild(index);
    if (child && child->Selectable()) return index;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// The base operations

bool TwkAccessibilityHelper::IsSimpleChild(Integer) { RaiseBaseOperation(); }

bool TwkAccessibilityHelper::GetFocusedChild(bool& AIsChild, Integer& AChildIndex) {
  AIsChild = false;
  AChildIndex = -1;
  return false;
}

Integer TwkAccessibilityHelper::GetChildIndex(TwkAccessibilityHelper*) { RaiseBaseOperation(); }

Integer TwkAccessibilityHelper::HitTestChild(Integer, Integer, Integer& AChildIndex) {
  AChildIndex = -1;
  return wkhtNone;
}

void TwkAccessibilityHelper::GetKeyboardAccessParameters(Integer, Word& AShortCut, String& ACaptionWithAccelChars) {
  AShortCut = 0;
  ACaptionWithAccelChars.clear();
}

String TwkAccessibilityHelper::GetValue(Integer) { RaiseBaseOperation(); }

Integer TwkAccessibilityHelper::NavigateToChild(Integer, TwkAccessibilityNavigationDirection) {
  RaiseBaseOperation();
}

// ---------------------------------------------------------------------------
// Child ids

HRESULT TwkAccessibilityHelper::DecodeChild(const VARIANT& AVarChild, Integer& AChildID) {
  LONG id;
  if (!ChildIdOf(AVarChild, id)) return E_INVALIDARG;
  AChildID = id;
  if (id == CHILDID_SELF) return S_OK;
  // A negative id names no child either.
  if (id < 0 || id > ChildCount()) return E_INVALIDARG;
  // A child with a helper of its own answers for itself.
  return IsSimpleChild(id - 1) ? S_OK : E_INVALIDARG;
}

void TwkAccessibilityHelper::ReplaceChildIdByDispatch(VARIANT& AVariant) {
  if (AVariant.vt != VT_I4 || AVariant.lVal == CHILDID_SELF) return;
  const Integer index = AVariant.lVal - 1;
  if (IsSimpleChild(index)) return;
  if (IDispatch* dispatch = DispatchOf(GetChild(index))) {
    AVariant.vt = VT_DISPATCH;
    AVariant.pdispVal = dispatch;
  }
}

// ---------------------------------------------------------------------------
// IDispatch

HRESULT TwkAccessibilityHelper::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT TwkAccessibilityHelper::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT TwkAccessibilityHelper::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TwkAccessibilityHelper::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

// ---------------------------------------------------------------------------
// IAccessible

HRESULT TwkAccessibilityHelper::get_accParent(IDispatch** ppdispParent) {
  *ppdispParent = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    if (TwkAccessibilityHelper* parent = Parent()) {
      *ppdispParent = DispatchOf(parent);
    } else if (HWND wnd = OwnerObjectWindow()) {
      // The standard object of the window the owner's window stands in.
      HWND host = (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD) ? GetParent(wnd) : GetDesktopWindow();
      void* object = nullptr;
      if (gAccessibleObjectFromWindow &&
          gAccessibleObjectFromWindow(host, static_cast<DWORD>(OBJID_WINDOW), IDispatch::IID, &object) == S_OK)
        *ppdispParent = static_cast<IDispatch*>(object);
    }
    return *ppdispParent ? S_OK : S_FALSE;
  });
}

HRESULT TwkAccessibilityHelper::get_accChildCount(LONG* pcountChildren) {
  *pcountChildren = 0;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    *pcountChildren = ChildCount();
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::get_accChild(VARIANT varChild, IDispatch** ppdispChild) {
  *ppdispChild = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    LONG id;
    // The object itself is no child of its own.
    if (varChild.vt == VT_EMPTY || !ChildIdOf(varChild, id) || id <= 0 || id > ChildCount()) return E_INVALIDARG;
    if (IsSimpleChild(id - 1)) return S_FALSE;
    *ppdispChild = DispatchOf(GetChild(id - 1));
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::get_accName(VARIANT varChild, BSTR* pszName) {
  *pszName = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    return ReturnString(GetName(child), pszName);
  });
}

HRESULT TwkAccessibilityHelper::get_accValue(VARIANT varChild, BSTR* pszValue) {
  *pszValue = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(child), wkaspValue)) return DISP_E_MEMBERNOTFOUND;
    *pszValue = ToBSTR(GetValue(child));
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::get_accDescription(VARIANT varChild, BSTR* pszDescription) {
  *pszDescription = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(child), wkaspDescription)) return DISP_E_MEMBERNOTFOUND;
    return ReturnString(GetDescription(child), pszDescription);
  });
}

HRESULT TwkAccessibilityHelper::get_accRole(VARIANT varChild, VARIANT* pvarRole) {
  VariantInit(pvarRole);
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    SetI4(*pvarRole, GetRole(child));
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::get_accState(VARIANT varChild, VARIANT* pvarState) {
  VariantInit(pvarState);
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    SetI4(*pvarState, static_cast<LONG>(GetState(child)));
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::get_accHelp(VARIANT, BSTR* pszHelp) {
  *pszHelp = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TwkAccessibilityHelper::get_accHelpTopic(BSTR* pszHelpFile, VARIANT, LONG* pidTopic) {
  *pszHelpFile = nullptr;
  *pidTopic = 0;
  if (!FIsOwnerObjectLive) return S_OK;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TwkAccessibilityHelper::get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) {
  *pszKeyboardShortcut = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(child), wkaspKeyboardShortcut)) return DISP_E_MEMBERNOTFOUND;
    Word shortCut = 0;
    String caption;
    GetKeyboardAccessParameters(child, shortCut, caption);
    const Char accel = GetHotkey(caption);
    const String text = accel ? UpperCase(String(1, accel)) : ShortCutToText(shortCut);
    return ReturnString(text, pszKeyboardShortcut);
  });
}

HRESULT TwkAccessibilityHelper::get_accFocus(VARIANT* pvarChild) {
  VariantInit(pvarChild);
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    if (!HasProperty(GetSupportedProperties(CHILDID_SELF), wkaspFocus)) return DISP_E_MEMBERNOTFOUND;
    bool isChild = false;
    Integer index = -1;
    if (!GetFocusedChild(isChild, index)) return S_FALSE;
    SetI4(*pvarChild, isChild ? index + 1 : CHILDID_SELF);
    ReplaceChildIdByDispatch(*pvarChild);
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::get_accSelection(VARIANT* pvarChildren) {
  VariantInit(pvarChildren);
  if (!FIsOwnerObjectLive) return S_OK;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TwkAccessibilityHelper::get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) {
  *pszDefaultAction = nullptr;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(child), wkaspDefaultAction)) return DISP_E_MEMBERNOTFOUND;
    *pszDefaultAction = ToBSTR(GetDefaultActionDescription(child));
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::accSelect(LONG, VARIANT) {
  if (!FIsOwnerObjectLive) return S_OK;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TwkAccessibilityHelper::accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                            VARIANT varChild) {
  *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(CHILDID_SELF), wkaspLocation)) return DISP_E_MEMBERNOTFOUND;
    const TRect r = GetScreenBounds(child);
    *pxLeft = r.Left;
    *pyTop = r.Top;
    *pcxWidth = r.Right - r.Left;
    *pcyHeight = r.Bottom - r.Top;
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpAt) {
  VariantInit(pvarEndUpAt);
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    LONG start;
    if (!ChildIdOf(varStart, start)) return E_INVALIDARG;
    const bool canNavigate = HasProperty(GetSupportedProperties(CHILDID_SELF), wkaspLocation);
    if (navDir == NAVDIR_FIRSTCHILD || navDir == NAVDIR_LASTCHILD) {
      if (start != CHILDID_SELF) return E_INVALIDARG;
      if (!canNavigate) return DISP_E_MEMBERNOTFOUND;
      const Integer count = ChildCount();
      if (count == 0) return S_FALSE;
      SetI4(*pvarEndUpAt, navDir == NAVDIR_FIRSTCHILD ? 1 : count);
      ReplaceChildIdByDispatch(*pvarEndUpAt);
      return S_OK;
    }
    if (start == CHILDID_SELF) {
      // Among its siblings: the parent navigates from this helper's child id.
      TwkAccessibilityHelper* parent = Parent();
      if (!parent) return S_FALSE;
      if (!parent->IsOwnerObjectLive()) return S_OK;
      if (!HasProperty(parent->GetSupportedProperties(CHILDID_SELF), wkaspLocation)) return S_FALSE;
      VARIANT fromHere;
      SetI4(fromHere, parent->GetChildIndex(this) + 1);
      return parent->accNavigate(navDir, fromHere, pvarEndUpAt) == S_OK ? S_OK : S_FALSE;
    }
    if (start < 0 || start > ChildCount()) return E_INVALIDARG;
    if (!canNavigate) return DISP_E_MEMBERNOTFOUND;
    TwkAccessibilityNavigationDirection direction;
    switch (navDir) {
      case NAVDIR_DOWN: direction = andDown; break;
      case NAVDIR_LEFT: direction = andLeft; break;
      case NAVDIR_RIGHT: direction = andRight; break;
      case NAVDIR_NEXT: direction = andNext; break;
      case NAVDIR_PREVIOUS: direction = andPrev; break;
      default: direction = andUp; break;
    }
    const Integer index = NavigateToChild(start - 1, direction);
    if (index == start - 1) return S_FALSE;
    SetI4(*pvarEndUpAt, index + 1);
    ReplaceChildIdByDispatch(*pvarEndUpAt);
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) {
  VariantInit(pvarChild);
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    if (!HasProperty(GetSupportedProperties(CHILDID_SELF), wkaspLocation)) return DISP_E_MEMBERNOTFOUND;
    if (GetScreenBounds(CHILDID_SELF).Contains(TPoint{xLeft, yTop})) {
      Integer index = -1;
      switch (HitTestChild(xLeft, yTop, index)) {
        case wkhtSelf: SetI4(*pvarChild, CHILDID_SELF); break;
        case wkhtChild:
          SetI4(*pvarChild, index + 1);
          ReplaceChildIdByDispatch(*pvarChild);
          break;
        default: break;
      }
    }
    return pvarChild->vt == VT_EMPTY ? S_FALSE : S_OK;
  });
}

HRESULT TwkAccessibilityHelper::accDoDefaultAction(VARIANT varChild) {
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(child), wkaspDefaultAction)) return DISP_E_MEMBERNOTFOUND;
    ExecuteDefaultAction(child);
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::put_accName(VARIANT, BSTR) {
  if (!FIsOwnerObjectLive) return S_OK;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TwkAccessibilityHelper::put_accValue(VARIANT varChild, BSTR szValue) {
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    Integer child;
    if (HRESULT r = DecodeChild(varChild, child); r != S_OK) return r;
    if (!HasProperty(GetSupportedProperties(child), wkaspValue)) return DISP_E_MEMBERNOTFOUND;
    SetValueText(child, szValue ? String(szValue, SysStringLen(szValue)) : String());
    return S_OK;
  });
}

// ---------------------------------------------------------------------------
// IOleWindow

HRESULT TwkAccessibilityHelper::GetWindow(HWND* phwnd) {
  if (!FIsOwnerObjectLive) return S_OK;
  return Guarded([&]() -> HRESULT {
    *phwnd = OwnerObjectWindow();
    return S_OK;
  });
}

HRESULT TwkAccessibilityHelper::ContextSensitiveHelp(BOOL) { return S_OK; }

// ---------------------------------------------------------------------------

TAccessibleObjectFromWindowProc wkAccessibleObjectFromWindow() { return gAccessibleObjectFromWindow; }
TLresultFromObjectProc wkLresultFromObject() { return gLresultFromObject; }

// The library is one of the platform's registered modules: LoadLibrary
// never reads a file of that name.
void InitializeAccessibilityUnit() {
  gOleAccLibrary = LoadLibrary(u"oleacc.dll");
  if (!gOleAccLibrary) return;
  gAccessibleObjectFromWindow =
      ProcAs<TAccessibleObjectFromWindowProc>(GetProcAddress(gOleAccLibrary, "AccessibleObjectFromWindow"));
  gLresultFromObject = ProcAs<TLresultFromObjectProc>(GetProcAddress(gOleAccLibrary, "LresultFromObject"));
}

void FinalizeAccessibilityUnit() {
  gAccessibleObjectFromWindow = nullptr;
  gLresultFromObject = nullptr;
  if (gOleAccLibrary) FreeLibrary(gOleAccLibrary);
  gOleAccLibrary = nullptr;
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkAccessibilityHelper)
