#pragma once
// What every bar element's accessibility object shares beyond the
// accessibility tree: the keyboard moves between elements (arrows by
// screen position, Tab in tree order), the navigation selection the unit's
// navigation controller keeps, and the key tips, made unique before they
// show. Beside it, the window in which the bar manager shows item hints and
// screen tips.

#include "bars/Bar.h"
#include "containers/Accessibility.h"
#include "containers/CustomHint.h"
#include "platform/rtl/Interfaces.h"
#include "platform/vcl/Controls.h"

namespace bars {

using containers::TwkAccessibilityNavigationDirection;

// ---------------------------------------------------------------------------
// Accessibility base

// Every TqmBarAccessibilityHelper answers this interface; the navigation
// controller and the elements hold each other through it.
struct IqmBarAccessibilityHelper : virtual IInterface {
  QM_IID(IqmBarAccessibilityHelper, "{5AE17753-A04D-4496-B5A3-08B2CEDE40F7}")
  virtual TqmBarAccessibilityHelper* GetBarHelperObject() = 0;
  // The bar manager of the element; raises EqmException unless a
  // descendant answers.
  virtual TqmBarManager* GetHelperBarManager() = 0;
  // The accessibility object of the toolbar window the element lies on;
  // raises EqmException unless a descendant answers.
  virtual Ref<IqmBarAccessibilityHelper> GetBarControlHelper() = 0;
  virtual Ref<IqmBarAccessibilityHelper> GetDefaultSelectableObject(TwkAccessibilityNavigationDirection ADirection) = 0;
  virtual Ref<IqmBarAccessibilityHelper> GetNextSelectableInDirection(TwkAccessibilityNavigationDirection ADirection) = 0;
  virtual Ref<IqmBarAccessibilityHelper> GetNextLogicalObject(TShiftState AShift) = 0;
  virtual bool AllowsChildNavigation(Word AKey) = 0;
  virtual bool ProcessNavigationKey(Word AKey) = 0;
  virtual bool WantsNavigationKey(Word AKey) = 0;
  virtual void MakeNavigationSelection(bool ASetFocus) = 0;
  virtual void ClearNavigationSelection() = 0;
  virtual void HandleKeyTipsEscape() = 0;
  virtual bool IsNavigationSelected() = 0;
};

class TqmBarAccessibilityHelper : public containers::TwkAccessibilityHelper, public virtual IqmBarAccessibilityHelper {
  QM_CLASS(TqmBarAccessibilityHelper, containers::TwkAccessibilityHelper)
  QM_INTERFACES(IqmBarAccessibilityHelper)
 public:
  using TwkAccessibilityHelper::TwkAccessibilityHelper;

  // IqmBarAccessibilityHelper
  TqmBarAccessibilityHelper* GetBarHelperObject() override { return this; }
  TqmBarManager* GetHelperBarManager() override;
  Ref<IqmBarAccessibilityHelper> GetBarControlHelper() override;
  Ref<IqmBarAccessibilityHelper> GetDefaultSelectableObject(TwkAccessibilityNavigationDirection ADirection) override;
  Ref<IqmBarAccessibilityHelper> GetNextSelectableInDirection(TwkAccessibilityNavigationDirection ADirection) override;
  Ref<IqmBarAccessibilityHelper> GetNextLogicalObject(TShiftState AShift) override;
  bool AllowsChildNavigation(Word AKey) override {
    (void)AKey;
    return true;
  }
  bool ProcessNavigationKey(Word AKey) override {
    (void)AKey;
    return false;
  }
  bool WantsNavigationKey(Word AKey) override {
    (void)AKey;
    return false;
  }
  // ASetFocus is for the descendants that move the focus too.
  void MakeNavigationSelection(bool ASetFocus) override;
  void ClearNavigationSelection() override;
  // Escape while key tips show: back to the key tips of the container
  // above, or the end of the keyboard handling at the top.
  void HandleKeyTipsEscape() override;
  bool IsNavigationSelected() override;

  // Key tips. The manager that shows their windows comes from the key-tip
  // parent; without one the element has no key tips.
  virtual bool SupportsKeyTips(Ref<IqmBarKeyTipWindowsManager>& AKeyTipWindowsManager);
  virtual void GetExplicitKeyTip(String& AKeyTip) = 0;
  virtual void GetFallbackKeyTip(String& AKeyTip) = 0;
  // The explicit key tip, else the fallback one, cut to three characters.
  virtual void GetKeyTipText(String& AKeyTip);
  // Owned by the caller.
  virtual TqmBarKeyTipData* CreateKeyTipData();
  virtual void GetKeyTipInfo(TqmBarKeyTipInfo& AKeyTipInfo);
  virtual void AddKeyTipData(TqmObjectList* AList);
  virtual void AddChildrenKeyTipData(TqmObjectList* AList);
  virtual TqmBarAccessibilityHelper* GetKeyTipParent() { return GetBarParent(); }
  virtual bool IsKeyTipContainerObject() { return Selectable(); }
  virtual void ExecuteKeyTip(TObject* Sender) { (void)Sender; }
  // The key tips of the element's children, made unique; the caller
  // frees the data objects the list is given.
  void CollectKeyTipsData(TqmObjectList* AList);

  // The children in Tab order.
  virtual TqmBarAccessibilityHelper* GetLogicalChild(Integer AIndex) { return InternalGetChild(AIndex); }
  virtual Integer GetLogicalChildCount() { return ChildCount(); }
  virtual Integer GetLogicalChildIndex(TqmBarAccessibilityHelper* AChild) { return GetChildIndex(AChild); }
  virtual Ref<IqmBarAccessibilityHelper> GetNextLogicalChild(Integer AIndex, TShiftState AShift);

  // Nil for an invisible element; the element when it is selectable; else
  // the first selectable one below it, depth first.
  TqmBarAccessibilityHelper* GetFirstSelectableObject();
  TqmBarAccessibilityHelper* GetLastSelectableObject();
  TqmBarAccessibilityHelper* InternalGetChild(Integer AIndex);
  TqmBarAccessibilityHelper* GetBarParent();
  Ref<IqmBarAccessibilityHelper> GetRootBarHelper();
  TRect ScreenBounds() { return GetScreenBounds(0); }

 protected:
  // The owner's end also ends any navigation selection of this element.
  void OwnerObjectDestroyed() override;
  // The next object in Tab order from the child at AIndex: the children
  // first, then the parent's, and around the whole tree at the top.
  TqmBarAccessibilityHelper* StepLogicalChild(Integer AIndex, bool AForward);

 private:
  bool IsNavigable() { return Visible() && Selectable(); }
  void CollectNavigationCandidates(TqmBarAccessibilityHelper* AObject, TqmBarAccessibilityHelper* ASkipped,
                                   TwkAccessibilityNavigationDirection ADirection, const TRect& ABounds,
                                   std::vector<TqmBarAccessibilityHelper*>& ACandidates);
};

// Numbers the entries (TqmBarKeyTipData) whose key tips are equal, or that
// begin another entry's key tip, until every key tip is unique; key tips
// compare as they show, in capitals.
void MakeKeyTipsUnique(TqmObjectList* AList);

// The nearest key-tip container above AObject, nil at the top.
TqmBarAccessibilityHelper* GetKeyTipContainerParentHelper(TqmBarAccessibilityHelper* AObject);

// The accessibility object nearest to ASource in the direction, among
// ACandidates by their screen bounds; nil for andPrev and andNext.
TqmBarAccessibilityHelper* FindNearestAccessibleInDirection(TqmBarAccessibilityHelper* ASource,
                                                            const std::vector<TqmBarAccessibilityHelper*>& ACandidates,
                                                            TwkAccessibilityNavigationDirection ADirection, bool AWrap);

// The bars' keyboard-navigation controller, as far as the accessibility
// objects reach it: the selected object and its parent, the container whose
// key tips show, and the end of the keyboard handling. The key handling
// itself builds on this.
class TqmBarNavigationController : public TObject {
  QM_CLASS(TqmBarNavigationController, TObject)
 public:
  const Ref<IqmBarAccessibilityHelper>& GetSelectedObject() const { return FSelectedObject; }
  const Ref<IqmBarAccessibilityHelper>& GetSelectedObjectParent() const { return FSelectedObjectParent; }
  void SetSelection(const Ref<IqmBarAccessibilityHelper>& AObject, const Ref<IqmBarAccessibilityHelper>& AParent);
  // AObject takes the navigation selection; nil drops it.
  virtual void ChangeSelectedObject(const Ref<IqmBarAccessibilityHelper>& AObject);
  // The key tips of AContainer's children show from now on.
  virtual void SetKeyTipsShowingState(const Ref<IqmBarAccessibilityHelper>& AContainer);
  const Ref<IqmBarAccessibilityHelper>& KeyTipsContainer() const { return FKeyTipsContainer; }
  // Drops the selection and the key tips.
  virtual void StopKeyboardHandling();
  // An object that goes: no reference to it is kept.
  void UnassignObject(IqmBarAccessibilityHelper* AObject);

 private:
  Ref<IqmBarAccessibilityHelper> FSelectedObject;
  Ref<IqmBarAccessibilityHelper> FSelectedObjectParent;
  Ref<IqmBarAccessibilityHelper> FKeyTipsContainer;
};

// The unit's controller; nil outside the unit's life.
TqmBarNavigationController* GetBarNavigationController();

// ---------------------------------------------------------------------------
// Hint window

// The layout and painting of one hint.
class TqmBarCustomHintViewInfo : public containers::TqmCustomHintViewInfo {
  QM_CLASS(TqmBarCustomHintViewInfo, containers::TqmCustomHintViewInfo)
 public:
  // The window the hint shows in; borrowed, nil before it is bound.
  TWinControl* HintWindow() const { return FHintWindow; }
  void BindToWindow(TWinControl* AWindow) { FHintWindow = AWindow; }

 private:
  TWinControl* FHintWindow = nullptr;
};

// A plain item hint: the text with the shortcut after it, at the cursor.
class TqmBarHintViewInfo : public TqmBarCustomHintViewInfo {
  QM_CLASS(TqmBarHintViewInfo, TqmBarCustomHintViewInfo)
 public:
  // ABarManager is borrowed.
  TqmBarHintViewInfo(TqmBarManager* ABarManager, const TPoint& ACursorPos, const String& AShortCut,
                     const String& AHint)
      : FBarManager(ABarManager), FCursorPos(ACursorPos), FShortCut(AShortCut), FHint(AHint) {}
  TqmBarManager* BarManager() const { return FBarManager; }

 protected:
  containers::TqmCustomHintViewInfoHelper* CreateHelper() override;

 private:
  TqmBarManager* FBarManager;
  TPoint FCursorPos;
  String FShortCut;
  String FHint;
};

class TqmBarHintWindow : public containers::TwkBaseHintWindow {
  QM_CLASS(TqmBarHintWindow, containers::TwkBaseHintWindow)
 public:
  explicit TqmBarHintWindow(TComponent* AOwner);
  ~TqmBarHintWindow() override;

  // AData is the bar manager whose hint shows.
  TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData) override;
  void MakeBoundsVisibleOnDesktop(TRect& ARect) override;
  bool IsScreenTip() override { return FIsScreenTipWindow; }
  void SetIsScreenTipWindow(bool AValue) { FIsScreenTipWindow = AValue; }
  // In milliseconds.
  Integer GetHidePause() const { return FIsScreenTipWindow ? 200000 : 10000; }
  Integer GetShowPause() const { return FIsScreenTipWindow ? 900 : 1000; }
  TqmBarCustomHintViewInfo* ViewInfo() const { return FViewInfo.get(); }

  void WndProc(TMessage& Message) override;

 protected:
  void UpdateWindowShape() override;
  void Paint() override;

 private:
  bool FIsScreenTipWindow = false;
  TOwned<TqmBarCustomHintViewInfo> FViewInfo;
};

void InitializeBarAccessibilityUnit();
void FinalizeBarAccessibilityUnit();

}  // namespace bars
