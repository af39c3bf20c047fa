/*
 * Builds hints in layers. A style controller owns a hint style, a hint window and a look and feel,
 * while the process-wide controller keeps borrowed pointers to the registered style controllers
 * and to the hinted control. A style names its window class and may step in before a hint shows.
 * The per-control helper has its own window and timers, and learns about its control through
 * virtual methods that descendants override. Plain view infos have no window: they pass
 * calculating and painting to an owned helper that works on the caller's canvas.
 */
#pragma once
// Hints: the hint window both libraries show instead of the class
// library's plain one, pluggable hint styles with the component that holds
// one and the application's hint timings, small view infos for a plain
// hint, the per-control engine that decides when a hint shows and hides,
// and the process-wide controller that links the application's hints to
// the hint style controllers.

#include <memory>
#include <vector>

#include "containers/Forward.h"
#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/core/CoreClasses.h"
#include "kit/core/LookAndFeels.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace containers {

// Stored in one byte. A hint window starts with wkhaAuto, which is not the zero value, so
// zero-filled memory would mean wkhaSlideFromLeft instead of the default.
enum TwkHintAnimationStyle : uint8_t {
  wkhaSlideFromLeft,
  wkhaSlideFromRight,
  wkhaSlideDownward,
  wkhaSlideUpward,
  wkhaSlideFromCenter,
  wkhaHide,
  wkhaActivate,
  wkhaFadeIn,
  wkhaAuto,
  wkhaNone
};

// Lets a caller that holds some hint window hand it the hinted area without knowing its class.
struct IwkHintWindowHelper : virtual IInterface {
  QM_IID(IwkHintWindowHelper, "{BE228118-851E-4C8D-8A31-58E26AA4F88B}")
  virtual void SetHintAreaBounds(const TRect& ABounds, bool AUseMousePos) = 0;
};

// Owns the canvas it paints with. Descendants vary it through the protected virtuals;
// UpdateWindowShape is empty here, so a window that wants a shape of its own has to override it.
class TwkBaseHintWindow : public THintWindow, public virtual IwkHintWindowHelper {
  QM_CLASS(TwkBaseHintWindow, THintWindow)
  QM_INTERFACES(IwkHintWindowHelper)
 public:
  explicit TwkBaseHintWindow(TComponent* AOwner);
  ~TwkBaseHintWindow() override;
  void ActivateHint(TRect ARect, const String& AHint) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  virtual void MakeBoundsVisibleOnDesktop(TRect& ARect);
  // The bars' hint window answers True.
  virtual bool IsScreenTip() { return false; }
  void SetHintAreaBounds(const TRect& ABounds, bool AUseMousePos) override;

  TwkHintAnimationStyle AnimationStyle() const { return FAnimationStyle; }
  void SetAnimationStyle(TwkHintAnimationStyle Value) { FAnimationStyle = Value; }
  Integer AnimationDelay() const { return FAnimationDelay; }
  void SetAnimationDelay(Integer Value) { FAnimationDelay = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value) { FBorderStyle = Value; }
  // Lent to the caller: the canvas belongs to the window and goes with it.
  kit::TwkCanvas* wkCanvas() const { return FwkCanvas.get(); }
  bool NeedEraseBackground() const { return FNeedEraseBackground; }
  void SetNeedEraseBackground(bool Value) { FNeedEraseBackground = Value; }
  // Whether the last activation was animated.
  bool HasAnimation() const { return FHasAnimation; }
  const TRect& HintAreaBounds() const { return FHintAreaBounds; }
  bool UseMousePos() const { return FUseMousePos; }

  void WndProc(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void ClearWindowRegion();
  virtual void UpdateWindowShape() {}
  // Follows IsScreenTip, so a descendant that answers True there also counts as shaped unless it
  // overrides this as well.
  virtual bool HasWindowShape() { return IsScreenTip(); }
  virtual void ShowHintWindow(const TRect& ARect, const String& AHint);

  bool FActivating = false;
  bool FStandardHint = false;

 private:
  TwkHintAnimationStyle FAnimationStyle = wkhaAuto;
  Integer FAnimationDelay = 100;
  TBorderStyle FBorderStyle = bsSingle;
  TOwned<kit::TwkCanvas> FwkCanvas;
  bool FHasAnimation = false;
  // All zeros on a new window, with FUseMousePos False, so an empty rectangle is what readers get
  // before an area is set.
  TRect FHintAreaBounds{};
  Cardinal FLastActive = 0;
  bool FNeedEraseBackground = false;
  bool FUseMousePos = false;
};

// Adds a caption and an entry point that takes a position and both texts, which is the kind of
// window a style controller owns.
class TwkCustomHintWindow : public TwkBaseHintWindow {
  QM_CLASS(TwkCustomHintWindow, TwkBaseHintWindow)
 public:
  using TwkBaseHintWindow::TwkBaseHintWindow;
  // Does nothing here. A descendant that does not override it shows nothing when it is called this
  // way.
  virtual void ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint, Integer AMaxWidth) {
    (void)X, (void)Y, (void)ACaption, (void)AHint, (void)AMaxWidth;
  }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  bool StandardHint() const { return FStandardHint; }
  // The flag itself is a protected field of the base window; public access to it starts with this
  // class.
  void SetStandardHint(bool Value);

 private:
  String FCaption;
};

// ---------------------------------------------------------------------------
// Hint styles and their controller

class TwkCustomHintStyle : public kit::TwkInterfacedPersistent {
  QM_CLASS(TwkCustomHintStyle, kit::TwkInterfacedPersistent)
 public:
  explicit TwkCustomHintStyle(TPersistent* AOwner) : TwkInterfacedPersistent(AOwner) {}
  // This and ControllerFreed are empty by default. A style that remembers its controller overrides
  // ControllerFreed to forget it, or it would keep a dangling pointer.
  virtual void ControllerChanged(TwkCustomHintStyleController*) {}
  virtual void ControllerFreed(TwkCustomHintStyleController*) {}
  // All three arguments come by reference, so an override can change the text, refuse the hint
  // through CanShow or alter the hint info. The default leaves them as they came.
  virtual void StyleShowHint(String& HintStr, bool& CanShow, THintInfo& HintInfo) {
    (void)HintStr, (void)CanShow, (void)HintInfo;
  }
  // A style that points to other components overrides this to drop the pointer when one goes.
  virtual void ComponentRemoved(TComponent*) {}
  // Pure, so a concrete style has to name the window class that shows its hints.
  virtual TClass GetHintWindowClass() = 0;
  TNotifyEvent OnChanged;
};

// The registry of hint style classes by name, made on first use.
kit::TwkRegisteredClasses* GetRegisteredHintStyles();

using TwkHintStyleChangedEvent = std::function<void(TObject* Sender, TObject* AStyle)>;
using TwkShowHintEvent = std::function<void(TObject* Sender, String& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TwkShowHintExEvent =
    std::function<void(TObject* Sender, String& Caption, String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

// Owns the style, the window and the look and feel, but merely borrows its listeners. Style and
// window are made and freed as a pair, because the style decides the window's class.
class TwkCustomHintStyleController : public TComponent, public virtual kit::IwkLookAndFeelContainer {
  QM_CLASS(TwkCustomHintStyleController, TComponent)
  QM_INTERFACES(kit::IwkLookAndFeelContainer)
 public:
  explicit TwkCustomHintStyleController(TComponent* AOwner);
  void AfterConstruction() override;
  ~TwkCustomHintStyleController() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;

  // Counts, so calls may nest: two in a row leave FUpdateCount at 2, and each needs its own
  // EndUpdate.
  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate();
  virtual void AddListener(TwkCustomHintStyle* AListener);
  // The list holds plain pointers, so a listener has to be taken out before it is freed.
  virtual void RemoveListener(TwkCustomHintStyle* AListener);
  // The class library's control at the point becomes the hinted control.
  void ShowHint(Integer X, Integer Y, const String& ACaption, const String& AHint, Integer AMaxWidth = 0);
  void HideHint();
  // The hint style's window class; the application's without a style.
  virtual TClass GetHintWindowClass();

  bool Global() const { return FGlobal; }
  void SetGlobal(bool Value) { FGlobal = Value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer Value);
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value);
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value);
  // Both this and HintWindow lend a pointer that may be nil. The controller keeps ownership, so do
  // not hold one across a change of style.
  TwkCustomHintStyle* HintStyle() const { return FHintStyle.get(); }
  TwkCustomHintWindow* HintWindow() const { return FHintWindow.get(); }
  kit::TwkLookAndFeel* GetLookAndFeel() override { return FLookAndFeel.get(); }
  // Goes through FLookAndFeel without a check, so it needs the look and feel to exist;
  // GetLookAndFeel simply returns nil when there is none.
  kit::TwkCustomLookAndFeelPainter* LookAndFeelPainter() const { return FLookAndFeel->GetAvailablePainter(); }
  bool UseHintControlLookAndFeel() const { return FUseHintControlLookAndFeel; }
  void SetUseHintControlLookAndFeel(bool Value) { FUseHintControlLookAndFeel = Value; }
  String StyleClassName() const;
  void SetStyleClassName(const String& Value);

  TwkHintStyleChangedEvent OnHintStyleChanged;
  TwkShowHintEvent OnShowHint;
  // Passes the caption by reference too, so a handler can change it along with the text;
  // OnShowHint leaves it out.
  TwkShowHintExEvent OnShowHintEx;

 protected:
  // Free notifications of other components arrive here, the moment to let go of borrowed pointers
  // to them.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The stored class, else the first registered one (nil with none).
  virtual TClass GetHintStyleClass();
  virtual void NotifyHintListener(TwkCustomHintStyle* AListener);

 private:
  // Gives the process-wide controller access to private members such as ApplyPauses.
  friend class TwkHintController;
  void CreateStyleAndWindow();
  void FreeStyleAndWindow();
  void ApplyPauses();
  void HintStyleChanged(TObject* Sender);

  bool FGlobal = true;
  // The three pauses are in milliseconds and match the class library's own defaults: 50 when
  // another hint has just shown, 500 before a first hint and 2500 until it hides.
  Integer FHintShortPause = 50;
  Integer FHintPause = 500;
  Integer FHintHidePause = 2500;
  TClass FHintStyleClass = nullptr;
  TOwned<TwkCustomHintWindow> FHintWindow;
  std::vector<TwkCustomHintStyle*> FListeners;  // borrowed: each removes itself
  TOwned<kit::TwkLookAndFeel> FLookAndFeel;
  Integer FUpdateCount = 0;
  bool FUseHintControlLookAndFeel = false;
  // Declared after the window and the look and feel. Members are destroyed in reverse order, so
  // unless the style is freed earlier it still goes before both of them.
  TOwned<TwkCustomHintStyle> FHintStyle;
  bool FDestroying = false;
};

// ---------------------------------------------------------------------------
// Plain hint view infos

class TqmCustomHintViewInfoHelper : public TObject {
  QM_CLASS(TqmCustomHintViewInfoHelper, TObject)
 public:
  virtual void Calculate(TCanvas* ACanvas) = 0;
  virtual void Paint(TCanvas* ACanvas) = 0;
  const TRect& BoundsRect() const { return FBoundsRect; }

 protected:
  // Zeros at first, and nothing in this class fills it: BoundsRect means something once a
  // descendant has stored its result here.
  TRect FBoundsRect{};
};

// Forwards to a helper that the descendant chooses in CreateHelper, so the same view info
// interface can serve different ways of drawing.
class TqmCustomHintViewInfo : public TObject {
  QM_CLASS(TqmCustomHintViewInfo, TObject)
 public:
  // Runs when the whole object is built, so a call to CreateHelper from here reaches the
  // descendant. From this class's constructor it would hit a pure virtual. BeforeDestruction is
  // the matching point for DestroyHelper, while the descendant is still intact.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Calculate and Paint both need the helper to exist. GetHintBoundsRect can be asked without one
  // and then gives an empty rectangle.
  virtual void Calculate(TCanvas* ACanvas) { FHelper->Calculate(ACanvas); }
  virtual void Paint(TCanvas* ACanvas) { FHelper->Paint(ACanvas); }
  TRect GetHintBoundsRect() const { return FHelper ? FHelper->BoundsRect() : TRect{}; }
  TqmCustomHintViewInfoHelper* Helper() const { return FHelper.get(); }

 protected:
  virtual TqmCustomHintViewInfoHelper* CreateHelper() = 0;
  virtual void DestroyHelper() { FHelper.reset(); }

 private:
  TOwned<TqmCustomHintViewInfoHelper> FHelper;
};

class TqmHintViewInfoHelper : public TqmCustomHintViewInfoHelper {
  QM_CLASS(TqmHintViewInfoHelper, TqmCustomHintViewInfoHelper)
 public:
  TqmHintViewInfoHelper(const String& AHint, const String& AShortCut, const TPoint& ACursorPos);
  void Calculate(TCanvas* ACanvas) override;
  void Paint(TCanvas* ACanvas) override;
  virtual TRect GetTextRect();
  const String& Text() const { return FText; }

 protected:
  // Takes the size by reference, so an override changes the value its caller goes on with.
  virtual void AdjustHintSize(TSize& ASize);
  virtual void DrawHintText(TCanvas* ACanvas);
  virtual void InitHintFont(TCanvas* ACanvas);
  virtual void SetHintTextColor(TCanvas* ACanvas);

  String FText;
  TPoint FPos;
};

// ---------------------------------------------------------------------------
// The hint helper and the global controller

struct IwkHintableObject : virtual IInterface {
  // An element implements this to answer for itself questions the helper also has as virtuals:
  // IsPointInHintArea, HintAtMousePos and UsesHidePause.
  QM_IID(IwkHintableObject, "{228FF1F5-6D0C-40F0-9F7B-8C71CE12CEC8}")
  virtual bool HasHintPoint(const TPoint& P) = 0;
  virtual bool IsHintAtMousePos() = 0;
  virtual bool UseHintHidePause() = 0;
};

// Receives the mouse tracking callbacks and passes them to protected virtuals. A descendant
// therefore overrides HintMouseLeave or IsPointInHintArea and leaves the interface methods alone.
class TwkCustomHintHelper : public kit::TwkIUnknownObject, public virtual kit::IwkMouseTrackingCaller2 {
  QM_CLASS(TwkCustomHintHelper, kit::TwkIUnknownObject)
  QM_INTERFACES(kit::IwkMouseTrackingCaller, kit::IwkMouseTrackingCaller2)
 public:
  TwkCustomHintHelper();
  ~TwkCustomHintHelper() override;

  // The rectangles are in the client coordinates of GetHintedWinControl.
  void ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText, bool AIsHintMultiLine,
                TObject* AHintObject, TFont* AFont = nullptr);
  void HideHint();
  void CancelHint();
  void ResetLastHintElement();
  virtual void MouseDown();

  TObject* HintableObject() const { return FHintableObject; }
  THintWindow* HintWindow() const { return FHintWindow.get(); }

  // IwkMouseTrackingCaller2
  void MouseLeave() override { HintMouseLeave(); }
  bool IsPointInTrackedArea(const TPoint& P) override { return IsPointInHintArea(P); }

 protected:
  // Leaving the tracked area cancels the hint unless a descendant decides otherwise.
  virtual void HintMouseLeave() { CancelHint(); }
  virtual bool IsPointInHintArea(const TPoint& P);
  virtual bool IsHintAllowed();
  virtual void InflateForHintWindowFrame(TRect& R);
  // The same control as the hint's owner by default. Override it when the rectangles given to
  // ShowHint are measured in another control.
  virtual TWinControl* GetHintedWinControl() { return GetHintOwnerControl(); }
  virtual void GetDefaultHintArea(TRect& R);
  virtual Integer GetHintHidePause();
  virtual TClass GetHelperHintWindowClass();
  virtual void CalculateHintRect(const TRect& AHintArea, const TRect& ATextRect, TRect& R, bool AIsHintMultiLine,
                                 const String& AText);
  // Nil here, so a descendant has to name its control; until then GetHintedWinControl answers nil
  // as well.
  virtual TWinControl* GetHintOwnerControl() { return nullptr; }
  virtual bool HintAtMousePos();
  virtual bool HidesHintOnMouseDown() { return true; }
  virtual bool UsesHidePause();

 private:
  void StartTimers();
  void StopTimers();

  TObject* FHintableObject = nullptr;  // borrowed: the element tells the helper when it goes
  TRect FHintAreaBounds{};
  // Both timers are owned and go with the helper, whose state their handlers work on.
  TOwned<kit::TwkTimer> FHintCheckerTimer;
  TOwned<kit::TwkTimer> FHintHideTimer;
  Integer FHintHidePause = 0;
  TObject* FLastHintableObject = nullptr;  // compared only, never read
  TPoint FLastHintMousePos{};
  String FLastHintText;
  TRect FHintTextRect{};
  TOwned<THintWindow> FHintWindow;
};

// Stands between the application's hint event and the style controllers. It has room for the
// handler and the hint window class the application had before, so both can be put back.
class TwkHintController : public TComponent {
  QM_CLASS(TwkHintController, TComponent)
 public:
  explicit TwkHintController(TComponent* AOwner);
  ~TwkHintController() override;

  void Register(TwkCustomHintStyleController* AController);
  // Has to happen before the controller is freed, since the list does not own it.
  void UnRegister(TwkCustomHintStyleController* AController);
  TControl* HintedControl();
  void SetHintedControl(TControl* Value);
  TwkCustomHintStyleController* ActiveController();
  int ControllerCount() const { return static_cast<int>(FControllerList.size()); }

 protected:
  // Lets a hinted control that is being freed be forgotten before FHintedControl dangles.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Has the shape of the application's show-hint event. Text, permission and hint info come by
  // reference, so changes made here reach the application.
  void ApplicationShowHint(String& HintStr, bool& CanShow, THintInfo& HintInfo);

  TControl* FHintedControl = nullptr;                        // borrowed, free-notified
  std::vector<TwkCustomHintStyleController*> FControllerList;  // borrowed: each unregisters itself
  TShowHintEvent FSavedApplicationOnShowHint;
  TClass FSavedHintWindowClass = nullptr;
};

// The process's controller, nil outside the unit's life.
TwkHintController* wkHintController();
// This and the next functions spare callers the way through wkHintController and its nil case.
TwkCustomHintStyleController* GetActiveHintStyleController();
TwkCustomHintStyle* GetActiveHintStyle();
TClass GetActiveHintWindowClass();
TControl* GetHintedControl();
void ClearHintedControl();
// Takes the owning pointer itself, so the window is replaced in place. A raw pointer taken from
// AWindow before the call must not be used after it.
void RecreateHintWindow(TOwned<THintWindow>& AWindow, TClass AClass, TColor AColor);
void ActivateHintWindow(THintWindow* AWindow, const TRect& ARect, const String& AText);
// AHintInfo, AWindow and ARect are passed by reference and may come back changed; the control and
// the hint object are plain pointers.
bool FillHintInfo(THintInfo& AHintInfo, TOwned<THintWindow>& AWindow, TControl* AControl, Integer AHidePause,
                  TObject* AHintObject, TRect& ARect, const String& AText);

// Brackets the life of the process's controller; FinalizeCustomHintUnit is its counterpart.
void InitializeCustomHintUnit();
void FinalizeCustomHintUnit();

}  // namespace containers
