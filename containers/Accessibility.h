#pragma once
// The base of the accessibility helpers of painted elements (bars, bar
// items, dock controls, caption buttons): one helper per element answers
// the accessibility client's calls, turning child-id variants, strings and
// result codes into a few virtual operations that each helper overrides to
// describe its element.

#include "containers/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Types.h"
#include "platform/win/OleAcc.h"

namespace containers {

// The accessible-object interface the helpers answer.
using IwkAccessible = IAccessible;

struct IwkAccessibilityHelper : virtual IInterface {
  QM_IID(IwkAccessibilityHelper, "{D4890860-09B2-4648-BD9E-DFFBD140E5F1}")
  virtual TwkAccessibilityHelper* GetHelperObject() = 0;
  // The owner died: from now on nothing touches it.
  virtual void NotifyOwnerDestroyed() = 0;
};

using TwkAccessibleSimpleChildElementID = Integer;  // 0 .. MaxInt
enum TwkAccessibilityNavigationDirection : uint8_t { andLeft, andUp, andRight, andDown, andPrev, andNext };

// What GetSupportedProperties answers, as bits.
inline constexpr Integer wkaspDefaultAction = 1, wkaspDescription = 2, wkaspFocus = 4, wkaspLocation = 8,
                         wkaspKeyboardShortcut = 16, wkaspValue = 32;
// What HitTestChild answers.
inline constexpr Integer wkhtNone = 0, wkhtSelf = 1, wkhtChild = 2;

// Children are numbered by the client's child ids 1 .. ChildCount (0 is the
// object itself). The operations that describe an element take its child
// id; those that walk the children take a child's index (child id - 1).
class TwkAccessibilityHelper : public TInterfacedObject,
                               public virtual IwkAccessibilityHelper,
                               public virtual IwkAccessible,
                               public virtual IOleWindow {
  QM_CLASS(TwkAccessibilityHelper, TInterfacedObject)
  QM_INTERFACES(IwkAccessibilityHelper, IAccessible, IDispatch, IOleWindow)
 public:
  // AOwnerObject is borrowed: the owner reports its destruction.
  explicit TwkAccessibilityHelper(TObject* AOwnerObject);

  bool IsOwnerObjectLive() const { return FIsOwnerObjectLive; }
  TObject* OwnerObject() const { return FOwnerObject; }
  Integer ChildCount() { return GetChildCount(); }
  HWND OwnerObjectWindow() { return GetOwnerObjectWindow(); }
  TwkAccessibilityHelper* Parent() { return GetParentHelper(); }
  bool Selectable() { return GetSelectable(); }
  // Shown to the client: its own state lacks STATE_SYSTEM_INVISIBLE.
  bool IsShownToClient();
  bool Visible() { return IsShownToClient(); }
  // The helper at the top of the parent chain.
  TwkAccessibilityHelper* GetRootHelper();
  // The next child after AStart (before it when not forward) whose helper
  // is selectable, -1 when none is left; a negative start begins outside
  // the children, one at or beyond the count raises EqmException.
  Integer GetNextSelectableChildIndex(Integer AStart, bool AGoForward);

  // IwkAccessibilityHelper
  TwkAccessibilityHelper* GetHelperObject() override { return this; }
  void NotifyOwnerDestroyed() override { OwnerObjectDestroyed(); }

  // IDispatch: not implemented.
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                 VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

  // IAccessible. Every entry point answers S_OK at once once the owner is
  // gone, and E_FAIL when an operation it calls raises.
  HRESULT get_accParent(IDispatch** ppdispParent) override;
  HRESULT get_accChildCount(LONG* pcountChildren) override;
  HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
  HRESULT get_accName(VARIANT varChild, BSTR* pszName) override;
  HRESULT get_accValue(VARIANT varChild, BSTR* pszValue) override;
  HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
  HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
  HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) override;
  HRESULT get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
  HRESULT get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, LONG* pidTopic) override;
  HRESULT get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
  HRESULT get_accFocus(VARIANT* pvarChild) override;
  HRESULT get_accSelection(VARIANT* pvarChildren) override;
  HRESULT get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
  HRESULT accSelect(LONG flagsSelect, VARIANT varChild) override;
  HRESULT accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild) override;
  HRESULT accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override;
  HRESULT accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) override;
  HRESULT accDoDefaultAction(VARIANT varChild) override;
  HRESULT put_accName(VARIANT varChild, BSTR szName) override;
  HRESULT put_accValue(VARIANT varChild, BSTR szValue) override;

  // IOleWindow
  HRESULT GetWindow(HWND* phwnd) override;
  HRESULT ContextSensitiveHelp(BOOL fEnterMode) override;

 protected:
  // The operations a helper overrides, in the order of the base's slots.
  virtual void OwnerObjectDestroyed() { FIsOwnerObjectLive = false; }
  virtual bool IsSimpleChild(Integer AIndex);
  virtual void ExecuteDefaultAction(Integer AChildID) { (void)AChildID; }
  virtual bool GetFocusedChild(bool& AIsChild, Integer& AChildIndex);
  virtual TwkAccessibilityHelper* GetChild(Integer AIndex) {
    (void)AIndex;
    return nullptr;
  }
  virtual Integer GetChildCount() { return 0; }
  virtual Integer GetChildIndex(TwkAccessibilityHelper* AChild);
  virtual String GetDefaultActionDescription(Integer AChildID) {
    (void)AChildID;
    return {};
  }
  virtual String GetDescription(Integer AChildID) {
    (void)AChildID;
    return {};
  }
  virtual Integer HitTestChild(Integer AScreenX, Integer AScreenY, Integer& AChildIndex);
  // The shortcut is a TShortCut of the menus.
  virtual void GetKeyboardAccessParameters(Integer AChildID, Word& AShortCut, String& ACaptionWithAccelChars);
  virtual String GetName(Integer AChildID) {
    (void)AChildID;
    return {};
  }
  virtual HWND GetOwnerObjectWindow() { return nullptr; }
  virtual TwkAccessibilityHelper* GetParentHelper() { return nullptr; }
  virtual Integer GetRole(Integer AChildID) {
    (void)AChildID;
    return 0;
  }
  virtual bool GetSelectable() { return false; }
  virtual Cardinal GetState(Integer AChildID) {
    (void)AChildID;
    return 0;
  }
  virtual Integer GetSupportedProperties(Integer AChildID) {
    (void)AChildID;
    return 0;
  }
  virtual String GetValue(Integer AChildID);
  virtual Integer NavigateToChild(Integer ACurrentChildIndex, TwkAccessibilityNavigationDirection ADirection);
  virtual void SetValueText(Integer AChildID, const String& AText) {
    (void)AChildID;
    (void)AText;
  }
  virtual TRect GetScreenBounds(Integer AChildID) {
    (void)AChildID;
    return TRect{};
  }

 private:
  // The child id a variant holds; E_INVALIDARG unless it names the object
  // or a simple child.
  HRESULT DecodeChild(const VARIANT& AVarChild, Integer& AChildID);
  // A child id in a result turned into the child's own dispatch interface
  // where the child has a helper.
  void ReplaceChildIdByDispatch(VARIANT& AVariant);

  bool FIsOwnerObjectLive = true;
  TObject* FOwnerObject;
};

// The two entry points of "oleacc.dll", nil when the library is missing.
using TAccessibleObjectFromWindowProc = HRESULT (*)(HWND, DWORD, REFIID, void**);
using TLresultFromObjectProc = LRESULT (*)(REFIID, WPARAM, IUnknown*);
TAccessibleObjectFromWindowProc wkAccessibleObjectFromWindow();
TLresultFromObjectProc wkLresultFromObject();

void InitializeAccessibilityUnit();
void FinalizeAccessibilityUnit();

}  // namespace containers
