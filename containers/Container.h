/*
 * Carries style settings through to a drawn frame: a container picks one of its four styles from
 * the enabled, focus and hot state, copies the resulting colours, edges and rectangles into a view
 * info, and paints from that copy. Changes take the same road, because a style reports through
 * OnChanged and the container answers by recalculating, moving its inner control and updating its
 * clip region. Styles, controllers, inner controls and popups refer to one another through
 * borrowed pointers, so the side that goes first has to unlink itself. Refreshing, aligning and
 * popup deactivation are held off by counters, whose lock and unlock calls must come in pairs.
 */
#pragma once
// Container controls and their popups: per-state visual styles that fall
// back to a shared style controller and then to look-and-feel defaults, the
// view info that turns them into a border, shadow and background, the
// control that draws them around a hosted inner window control, and the
// drop-down popup window with the thread hooks that close it when the user
// clicks elsewhere, deactivates the application or hides its owner.

#include <array>
#include <cstdint>
#include <vector>

#include "containers/Forward.h"
#include "kit/controls/Controls.h"
#include "kit/controls/ControlsPopup.h"
#include "kit/core/Classes.h"
#include "kit/core/CoreClasses.h"
#include "kit/core/LookAndFeels.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Sets.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace containers {

using kit::TwkBorder;
using kit::TwkBorders;
using kit::TwkContainerBorderStyle;

// The numbers index the style array of TwkContainerStyles, so the order and the four slots there
// must stay in step with this list. Items combine in a set: a focused container under the cursor
// can have csActive and csHotTrack, and ChooseActiveStyle ranks disabled before active before hot.
enum TwkContainerStateItem : uint8_t { csNormal, csActive, csDisabled, csHotTrack };
enum TwkContainerHotState : uint8_t { chsNoHotTrack, chsNormal, chsSelected };

// The ten style values by number; a set of them holds up to 32.
enum TwkContainerStyleValue : uint8_t {
  csvBorderColor,
  csvBorderStyle,
  csvColor,
  csvEdges,
  csvFont,
  csvHotTrack,
  csvShadow,
  csvTextColor,
  csvTextStyle,
  csvTransparentBorder
};

}  // namespace containers

// These specializations cannot be declared inside the containers namespace and must come before
// the first use of a TSet of that element type, so the namespace is closed here and opened again
// for the aliases below.
template <>
struct TSetTraits<containers::TwkContainerStateItem> {
  static constexpr int Count = 4;
};
template <>
struct TSetTraits<containers::TwkContainerStyleValue> {
  static constexpr int Count = 32;
};

namespace containers {

using TwkContainerState = TSet<TwkContainerStateItem>;
using TwkContainerStyleValues = TSet<TwkContainerStyleValue>;
// How many values the base style defines, against the capacity of 32 in the set traits. A new item
// in the enum needs this number raised; a derived style with more values can report its own count
// through the virtual GetStyleValueCount.
constexpr int kContainerStyleValueCount = 10;

struct TwkContainerStyleData {
  TColor Color = clWindow;
  TFont* Font = nullptr;  // owned by a normal style, borrowed in direct-access mode
  TColor FontColor = clWindowText;
};

// The cache behind TwkContainer::ResolveActiveStyle. The pair holds as long as ContainerState
// equals the state in the view info; another state or a nil ActiveStyle makes the container choose
// again.
struct TwkContainerActiveStyleData {
  TwkContainerState ContainerState;
  TwkContainerStyle* ActiveStyle = nullptr;  // borrowed: one of the container's styles
};

struct TwkContainerInnerControlBounds {
  // True means that the child lies wholly inside the client rectangle and needs no clip region; it
  // does not mean that the child has no area.
  bool IsEmpty = true;
  // In the child's own coordinates, with its top left corner at (0, 0); it counts when IsEmpty is
  // false.
  TRect Rect{};
};

struct TwkContainerSizeGripData {
  TRect Bounds{};
  bool Visible = false;
};

// ---------------------------------------------------------------------------
// Styles

class TwkContainerStyle : public kit::TwkInterfacedPersistent, public virtual kit::IqmSkinSupport {
  // Holds the settings for one state. The normal style has no parent and carries the look and feel
  // and the controller link, while a hot, focused or disabled style points back at the normal one.
  // Defaults and several reads are virtual, so a derived class changes an outcome there and leaves
  // the public getters alone.
  QM_CLASS(TwkContainerStyle, kit::TwkInterfacedPersistent)
  QM_INTERFACES(kit::IqmSkinSupport)
 public:
  // Leaving AParentStyle nil makes this a base style. A style given a parent keeps a borrowed
  // pointer to it, so the parent has to be built first and freed last. With ADirectAccessMode the
  // font in StyleData is borrowed instead of owned.
  TwkContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TwkContainerStyle* AParentStyle = nullptr,
                    TwkContainerStateItem AState = csNormal);
  ~TwkContainerStyle() override;
  void Assign(TPersistent* Source) override;

  void BeginUpdate();
  void EndUpdate();
  // True for one of the ten names, compared without case.
  bool GetStyleValue(const String& APropertyName, TwkContainerStyleValue& StyleValue);
  virtual Integer GetStyleValueCount() { return kContainerStyleValueCount; }
  virtual bool GetStyleValueName(TwkContainerStyleValue AStyleValue, String& StyleValueName);
  // The font with the effective text colour and style.
  TFont* GetVisibleFont();
  virtual bool HasBorder();
  virtual bool IsExtendedStylePropertyPublished(const String& APropertyName);
  // Set here or on the same-state style of the active controller.
  virtual bool IsValueAssigned(TwkContainerStyleValue AValue);
  virtual void RestoreDefaults();

  TwkStyleController* ActiveStyleController();
  TwkContainerStyle* BaseStyle() { return FParentStyle ? FParentStyle : this; }
  TwkContainer* Container();
  bool DirectAccessMode() const { return FDirectAccessMode; }
  TwkContainerStateItem State() const { return FState; }
  TPersistent* Owner() const { return FOwner; }

  TwkContainerStyleValues AssignedValues();
  void SetAssignedValues(TwkContainerStyleValues Value);
  TColor BorderColor();
  void SetBorderColor(TColor Value);
  TwkContainerBorderStyle BorderStyle();
  void SetBorderStyle(TwkContainerBorderStyle Value);
  // Color, TextColor and TextStyle forward to protected virtuals, so overriding ReadColor,
  // ReadTextColor or ReadTextStyle changes the public and the published getters together.
  TColor Color() { return ReadColor(); }
  void SetColor(TColor Value);
  TwkBorders Edges();
  void SetEdges(TwkBorders Value);
  TFont* Font();
  void SetFont(TFont* Value);
  bool HotTrack();
  void SetHotTrack(bool Value);
  kit::TwkLookAndFeel* LookAndFeel();
  void SetLookAndFeel(kit::TwkLookAndFeel* Value);
  bool Shadow();
  void SetShadow(bool Value);
  TwkStyleController* StyleController();
  void SetStyleController(TwkStyleController* Value);
  TColor TextColor() { return ReadTextColor(); }
  void SetTextColor(TColor Value);
  TFontStyles TextStyle() { return ReadTextStyle(); }
  void SetTextStyle(TFontStyles Value);
  bool TransparentBorder();
  void SetTransparentBorder(bool Value);

  TwkContainerStyleData StyleData;
  // In a container the handler leads to ContainerStyleChanged, which recalculates the frame; the
  // container clears it before freeing its styles.
  TNotifyEvent OnChanged;

 protected:
  void DefineProperties(TFiler* Filer) override;

  virtual void MarkChanged();
  virtual void ControllerChanged(TwkStyleController* AController);
  virtual void ControllerFreed(TwkStyleController* AController);
  virtual TColor GetDefaultBorderColor();
  virtual TwkContainerBorderStyle GetDefaultBorderStyle();
  virtual TColor GetDefaultColor();
  virtual TwkBorders GetDefaultEdges() { return kit::wkAllBorders; }
  virtual bool GetDefaultHotTrack() { return true; }
  virtual bool GetDefaultShadow() { return false; }
  virtual TColor GetDefaultTextColor();
  virtual TFontStyles GetDefaultTextStyle();
  virtual bool GetDefaultTransparentBorder() { return true; }
  virtual void FontChanged(TObject* Sender);
  virtual TColor ReadColor();
  virtual TwkStyleController* GetDefaultStyleController() { return nullptr; }
  virtual TColor GetEffectiveColor();
  virtual TColor ReadTextColor();
  virtual TFontStyles ReadTextStyle();
  virtual TwkContainerStyleValues GetNotPublishedExtendedStyleValues();

  // The same-state style of the active controller, nil without one.
  TwkContainerStyle* ControllerStyle();
  bool IsBaseStyle() const { return FParentStyle == nullptr; }
  void RefreshFont();

 private:
  friend class TwkStyleController;
  // Needed because the container edits private state directly: it takes csvColor out of
  // FAssignedValues when the parent's colour changes, and raises FFontAssignedValueLockCount while
  // copying its font.
  friend class TwkContainer;
  friend class TwkContainerStyles;
  void CheckChanges();
  bool IsStored(TwkContainerStyleValue AValue) const;
  bool IsBorderColorStored() const { return IsStored(csvBorderColor); }
  bool IsBorderStyleStored() const { return IsStored(csvBorderStyle); }
  bool IsColorStored() const { return IsStored(csvColor); }
  bool IsEdgesStored() const { return IsStored(csvEdges); }
  bool IsFontStored() const { return IsStored(csvFont); }
  bool IsHotTrackStored() const { return IsStored(csvHotTrack); }
  bool IsShadowStored() const { return IsStored(csvShadow); }
  bool IsTextColorStored() const { return IsStored(csvTextColor); }
  bool IsTextStyleStored() const { return IsStored(csvTextStyle); }
  bool IsTransparentBorderStored() const { return IsStored(csvTransparentBorder); }
  bool IsStyleControllerStored() const;
  void ReadIsFontAssigned(TReader* Reader);
  void WriteIsFontAssigned(TWriter* Writer);
  void LookAndFeelChanged(kit::TwkLookAndFeel* Sender, kit::TwkLookAndFeelValues AChangedValues);
  // The published getters: the reads above through a const object.
  TwkContainerStyle* Self() const { return const_cast<TwkContainerStyle*>(this); }
  TColor PublishedBorderColor() const { return Self()->BorderColor(); }
  TwkContainerBorderStyle PublishedBorderStyle() const { return Self()->BorderStyle(); }
  TColor PublishedColor() const { return Self()->Color(); }
  TwkBorders PublishedEdges() const { return Self()->Edges(); }
  TFont* PublishedFont() const { return Self()->Font(); }
  bool PublishedHotTrack() const { return Self()->HotTrack(); }
  kit::TwkLookAndFeel* PublishedLookAndFeel() const { return Self()->LookAndFeel(); }
  bool PublishedShadow() const { return Self()->Shadow(); }
  TwkStyleController* PublishedStyleController() const { return Self()->StyleController(); }
  TColor PublishedTextColor() const { return Self()->TextColor(); }
  TFontStyles PublishedTextStyle() const { return Self()->TextStyle(); }
  bool PublishedTransparentBorder() const { return Self()->TransparentBorder(); }

  TColor FBorderColor = clWindowFrame;
  TwkContainerBorderStyle FBorderStyle = kit::cbsNone;
  TwkBorders FEdges = kit::wkAllBorders;
  bool FHotTrack = true;
  bool FShadow = false;
  bool FTransparentBorder = true;
  // Has no initialiser here, so the constructor has to set it; the same holds for FOwner,
  // FParentStyle and FState.
  bool FDirectAccessMode;
  // Above zero while TwkContainer::FontChanged copies the control's font into a style with no
  // assigned font, which lets that copy be told apart from a font set on the style itself.
  Integer FFontAssignedValueLockCount = 0;
  bool FIsDestroying = false;
  TOwned<kit::TwkLookAndFeel> FLookAndFeel;  // the normal style's only
  bool FModified = false;
  TPersistent* FOwner;              // borrowed: the container, popup or controller
  TwkContainerStyle* FParentStyle;  // borrowed: the normal style of a state style
  TwkContainerStateItem FState;
  TFontStyles FTextStyle;
  Integer FUpdateCount = 0;
  TOwned<TFont> FVisibleFont;
  // Marks the values that were set on this style itself. For a value outside the set, the field
  // above holds just a starting value and the effective one comes from further along the fallback
  // chain.
  TwkContainerStyleValues FAssignedValues;
  TwkStyleController* FStyleController = nullptr;  // borrowed: it tells its listeners when it goes
  TOwned<TFont> FFont;                             // StyleData.Font of a normal style
};

// Four styles by state; the normal one is the parent of the others.
class TwkContainerStyles : public TObject {
  QM_CLASS(TwkContainerStyles, TObject)
 public:
  // AStyleClass must be TwkContainerStyle or a class derived from it, since the slots hold that
  // type. The normal style has to exist before the other three, which take it as their parent.
  TwkContainerStyles(TPersistent* AOwner, TClass AStyleClass);
  ~TwkContainerStyles() override;

  TwkContainerStyle* Styles(TwkContainerStateItem AState) const { return FStyles[AState].get(); }
  // Assigns into the existing style.
  void SetStyles(TwkContainerStateItem AState, TwkContainerStyle* Value);
  TwkContainerStyle* Style() const { return Styles(csNormal); }
  TwkContainerStyle* StyleFocused() const { return Styles(csActive); }
  TwkContainerStyle* StyleDisabled() const { return Styles(csDisabled); }
  TwkContainerStyle* StyleHot() const { return Styles(csHotTrack); }
  void SetOnChanged(const TNotifyEvent& Value);
  void RestoreDefaults();

 private:
  // Slot 0 is csNormal. An array destroys its elements from last to first, so left to itself it
  // frees the normal style after the three that point at it.
  std::array<TOwned<TwkContainerStyle>, 4> FStyles;
};

// Makes a style of a class derived from TwkContainerStyle.
TwkContainerStyle* wkCreateContainerStyle(TClass AStyleClass, TPersistent* AOwner, bool ADirectAccessMode,
                                          TwkContainerStyle* AParentStyle, TwkContainerStateItem AState);

// Shares one set of four styles among several containers. A normal style that uses the controller
// is entered in FListeners, and a style of a given state then reads the controller's style of the
// same state for values it has not set itself.
class TwkStyleController : public kit::TwkScalableComponent {
  QM_CLASS(TwkStyleController, kit::TwkScalableComponent)
 public:
  explicit TwkStyleController(TComponent* AOwner);
  ~TwkStyleController() override;
  void Loaded() override;

  void RestoreStyles();
  TwkContainerStyle* GetInternalStyle(TwkContainerStateItem AState) const { return FStyles->Styles(AState); }
  void SetInternalStyle(TwkContainerStateItem AState, TwkContainerStyle* Value) { FStyles->SetStyles(AState, Value); }
  TwkContainerStyles* Styles() const { return FStyles.get(); }
  TwkContainerStyle* Style() const { return FStyles->Style(); }
  void SetStyle(TwkContainerStyle* Value) { SetInternalStyle(csNormal, Value); }
  TwkContainerStyle* StyleFocused() const { return FStyles->StyleFocused(); }
  void SetStyleFocused(TwkContainerStyle* Value) { SetInternalStyle(csActive, Value); }
  TwkContainerStyle* StyleDisabled() const { return FStyles->StyleDisabled(); }
  void SetStyleDisabled(TwkContainerStyle* Value) { SetInternalStyle(csDisabled, Value); }
  TwkContainerStyle* StyleHot() const { return FStyles->StyleHot(); }
  void SetStyleHot(TwkContainerStyle* Value) { SetInternalStyle(csHotTrack, Value); }
  int ListenerCount() const { return static_cast<int>(FListeners.size()); }
  TwkStyleController* FakeStyleController() const;
  // Ignores its argument, so a write through this property leaves the controller as it was.
  void SetFakeStyleController(TwkStyleController*) {}

  TNotifyEvent OnStyleChanged;

 protected:
  void ApplyScale(Integer M, Integer D) override;
  virtual void AddListener(TwkContainerStyle* AStyle);
  virtual TClass GetStyleClass();
  virtual TClass GetStylesClass();
  virtual void RemoveListener(TwkContainerStyle* AStyle);

 private:
  friend class TwkContainerStyle;
  void StyleChanged(TObject* Sender);
  bool FIsDestruction = false;
  std::vector<TwkContainerStyle*> FListeners;  // borrowed: normal styles that unlink themselves
  TOwned<TwkContainerStyles> FStyles;
};

// Moves each side in by AWidth where the side carries no border.
void InflateRectByBorderWidth(TRect& R, Integer AWidth, TwkBorders AEdges);

// ---------------------------------------------------------------------------
// View info

class TwkContainerViewInfo : public TObject {
  // A snapshot of what is to be drawn. TwkContainer::CalculateViewInfo fills the public fields in
  // one pass and painting works from them later, so a field changed by hand lasts no longer than
  // the next calculation.
  QM_CLASS(TwkContainerViewInfo, TObject)
 public:
  TwkContainerViewInfo();
  virtual void DrawBorder(kit::TwkCanvas* ACanvas, const TRect& R);
  virtual TwkContainerBorderStyle GetDrawnBorderStyle() { return BorderStyle; }
  virtual void DrawBackgroundAndBorder(kit::TwkCanvas* ACanvas);
  virtual void AssignBackgroundColor(TColor AColor) { FBackgroundColor = AColor; }
  virtual void Assign(TObject* Source);
  // A new empty region, owned by the caller.
  virtual kit::TwkRegion* GetUpdateRegion(TwkContainerViewInfo* AViewInfo);
  virtual void Offset(Integer DX, Integer DY);
  virtual void Paint(kit::TwkCanvas* ACanvas) { DrawBackgroundAndBorder(ACanvas); }
  virtual void UpdateStyle(TwkContainerStyle* AStyle);

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value) { AssignBackgroundColor(Value); }

  TColor FBackgroundColor = clWindow;
  TColor BorderColor = clWindowFrame;
  // The area inside the border, not the border's outer edge: Bounds less the distances from
  // GetBorderExtent. A container of 100 by 25 with a transparent border and no shadow gets (2, 2,
  // 98, 23), and the strips between that and Bounds are the frame.
  TRect BorderRect{};
  TwkContainerBorderStyle BorderStyle = kit::cbsNone;
  Integer BorderWidth = 0;
  TRect Bounds{};
  TRect ClientRect{};
  TwkContainerState ContainerState{csNormal};
  TwkBorders Edges = kit::wkAllBorders;
  TwkContainerHotState HotState = chsNormal;
  Integer NativePart = 0;
  Integer NativeState = 0;
  bool NativeStyle = false;
  kit::TwkCustomLookAndFeelPainter* Painter = nullptr;  // borrowed: the look and feel's
  bool Shadow = false;
  kit::TqmThemedObjectType ThemedObjectType{};
  bool UseSkins = false;
};

// Fills the shadow below and right of R with clBtnShadow and keeps it out
// of the canvas's clip region.
void wkDrawContainerShadow(kit::TwkCanvas* ACanvas, const TRect& ARect);

// ---------------------------------------------------------------------------
// The container control

constexpr UINT DXM_CONTAINER_REFRESH = 0x807F;
// The four DXM_ messages run from 0x807D to 0x8080, inside the WM_APP range of 0x8000 to 0xBFFF
// that Windows leaves to applications, and have to stay distinct. This one is posted by
// UpdateScrollBarsParameters, and TwkContainer's own handler simply ends it.
constexpr UINT DXM_CONTAINER_SCROLLBARS = 0x8080;

// The inner controls that mirror their system scroll bars answer this.
struct IwkContainerInnerControl : virtual IInterface {
  QM_IID(IwkContainerInnerControl, "{1B111318-D9C9-4C35-9EFF-5D95793C0106}")
  virtual TWinControl* GetControl() = 0;
};

struct TwkPopupHooks;

// Hosts at most one inner window control and draws a styled frame round it. Mouse, focus, style
// and handle events end in RefreshContainer, which recalculates the view info, then places and
// styles the inner control, sets the clip region and invalidates. That order matters because the
// later steps read the view info.
class TwkContainer : public kit::TwkControl, public virtual kit::IwkMouseTrackingCaller {
  QM_CLASS(TwkContainer, kit::TwkControl)
  QM_INTERFACES(kit::IwkMouseTrackingCaller)
 public:
  explicit TwkContainer(TComponent* AOwner);
  ~TwkContainer() override;
  void Loaded() override;

  bool Focused() override;
  void SetFocus() override;
  void Invalidate() override;
  void Update() override;
  void WndProc(TMessage& Message) override;

  // Whether a style value of that name is published by this container;
  // AExtended asks for a state style.
  virtual bool IsStylePropertyPublished(const String& APropertyName, bool AExtended);
  virtual bool UsesParentColorByDefault() { return false; }
  virtual bool IsInplace() { return false; }
  virtual bool HasPopupWindow() { return false; }
  virtual TRect GetVisibleBounds();

  bool HasInnerControl() const { return FInnerControl != nullptr; }
  // In the VCL, reading Handle creates a missing window, so code that wants to send messages to
  // the inner control asks here first.
  bool HasInnerControlHandle() const { return FInnerControl && FInnerControl->HandleAllocated(); }
  TWinControl* InnerControl() const { return FInnerControl; }
  void SetInnerControl(TWinControl* Value);
  bool InnerControlMouseDown() const { return FInnerControlMouseDown; }
  TWinControl* ActiveControl() { return FInnerControl ? FInnerControl : this; }
  TRect VisibleBounds() { return GetVisibleBounds(); }
  void LockAlignControls(bool ALock);
  void LockPopupMenu(bool ALock);
  void RestoreStyles() { FStyles->RestoreDefaults(); }
  // Recalculates with the cursor's position when it is over the container.
  void ShortRefreshContainer(bool AIsMouseEvent);
  void UpdateScrollBarsParameters();
  void ClearSavedChildControlRegions();

  TwkContainerStyles* Styles() const { return FStyles.get(); }
  TwkContainerStyle* Style() const { return FStyles->Style(); }
  void SetStyle(TwkContainerStyle* Value) { SetInternalStyle(csNormal, Value); }
  TwkContainerStyle* StyleFocused() const { return FStyles->StyleFocused(); }
  void SetStyleFocused(TwkContainerStyle* Value) { SetInternalStyle(csActive, Value); }
  TwkContainerStyle* StyleDisabled() const { return FStyles->StyleDisabled(); }
  void SetStyleDisabled(TwkContainerStyle* Value) { SetInternalStyle(csDisabled, Value); }
  TwkContainerStyle* StyleHot() const { return FStyles->StyleHot(); }
  void SetStyleHot(TwkContainerStyle* Value) { SetInternalStyle(csHotTrack, Value); }
  TwkContainerStyle* GetInternalStyle(TwkContainerStateItem AState) const { return FStyles->Styles(AState); }
  void SetInternalStyle(TwkContainerStateItem AState, TwkContainerStyle* Value) { FStyles->SetStyles(AState, Value); }
  TwkContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TwkContainerStyle* ActiveStyle() { return ResolveActiveStyle(); }
  TwkStyleController* FakeStyleController() const { return Style()->StyleController(); }
  void SetFakeStyleController(TwkStyleController*) {}

  // IwkMouseTrackingCaller
  void MouseLeave() override { MouseTrackingLeave(); }

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseEnter(TControl* AControl) override;
  void MouseLeave(TControl* AControl) override;
  void DoContextPopup(const TPoint& MousePos, bool& Handled) override;
  TRect GetClientBounds() override;
  bool CanFocusOnClick() override;
  bool HasScrollBars() override { return false; }
  void RefreshScrollBars() override;
  void ControlColorChanged() override;
  void FontChanged() override;
  void FocusChanged() override;

  virtual void UpdateInnerControlStyle();
  virtual void CalculateViewInfo(const TPoint& P, bool AHotTrackAllowed);
  virtual bool HandlesTabKey() { return true; }
  virtual bool NeedsTransparentBorderRegion();
  virtual bool CanRefreshContainer();
  virtual bool CanShowPopupMenuAt(const TPoint&) { return true; }
  virtual void ContainerStyleChanged(TObject* Sender);
  virtual kit::TwkRegion* GetWindowRegion();
  virtual void RefreshContainer(const TPoint& P, TMouseButton Button, TShiftState Shift, bool AIsMouseEvent);
  virtual bool HandleInnerControlMessage(TMessage&) { return false; }
  // Called after a mouse-driven refresh, once that refresh has released its lock, so an override
  // may refresh again; FInAfterMouseEventRefresh keeps this from recursing.
  virtual void AfterMouseEventRefresh() {}
  virtual void RecalculateAndInvalidate(const TPoint& P, TMouseButton Button, TShiftState Shift);
  virtual void MouseTrackingLeave();
  virtual TwkContainerStyle* ResolveActiveStyle();
  virtual TColor CalcBackgroundColor();
  virtual TColor CalcBorderColor();
  // The four numbers are distances inwards from the sides of Bounds, not the corners of a
  // rectangle. The result of GetShadowExtent is used in the same way, to trim the shadow's part of
  // the region.
  virtual TRect GetBorderExtent();
  virtual void CalculateInnerControlBounds(const TRect& AClientRect, TControl* AControl,
                                           TwkContainerInnerControlBounds& Bounds);
  virtual TRect GetBorderOuterRect();
  virtual TRect GetShadowExtent() { return TRect{}; }
  virtual TClass GetStyleClass() { return TwkContainerStyle::StaticClass(); }
  virtual TClass GetViewInfoClass() { return TwkContainerViewInfo::StaticClass(); }
  virtual TRect GetExtraRegionRect() { return TRect{}; }
  virtual bool HasShadow();
  virtual TwkContainerStyle* ChooseActiveStyle(TwkContainerState AState);
  virtual TwkContainerStyleValues GetNotPublishedStyleValues() { return {}; }
  virtual bool IsFocusedForSetFocus() { return Focused(); }
  virtual bool UsesDefaultAlignment() { return false; }
  virtual bool IsNativeStyle() { return false; }
  virtual bool IsReadOnly() { return false; }
  virtual void SetInnerControlBounds(const TRect& R);
  virtual void UpdateWindowRegion();
  virtual void FocusInnerControl();

 private:
  friend struct TwkPopupHooks;
  void ComputeState(const TPoint& P, bool AHotTrackAllowed);
  void InvalidateFrame();

  TwkContainerActiveStyleData FActiveStyleData;
  // Set by each refresh request, even a refused one, and cleared just before the recalculation. If
  // it is set again by the end, a request arrived in the meantime and was refused by the lock, so
  // the view info is not marked as calculated and the next Paint works it out anew.
  bool FHasChanges = false;
  TWinControl* FInnerControl = nullptr;  // borrowed, free-notified
  // The clip last given to the inner control, kept so that AlignControls can skip setting the same
  // region again.
  TwkContainerInnerControlBounds FInnerControlBounds;
  bool FInnerControlMouseDown = false;
  // Paint uses the view info as it stands when this is true and recalculates first when it is
  // false.
  bool FIsViewInfoCalculated = false;
  Integer FLockAlignControlsCount = 0;
  Integer FPopupMenuLockCount = 0;
  // Above zero while a recalculation runs. It refuses nested refreshes and makes WndProc answer
  // WM_NCCALCSIZE with 0 straight away.
  Integer FRefreshLockCount = 0;
  // Marks colour and font writes that the container makes on itself. Without it,
  // ControlColorChanged and FontChanged would copy those values back into the style as if the user
  // had set them.
  bool FInternalSetting = false;
  bool FIsCreating = false;
  bool FInAfterMouseEventRefresh = false;
  TOwned<TwkContainerStyles> FStyles;
  TOwned<TwkContainerViewInfo> FViewInfo;
};

// ---------------------------------------------------------------------------
// Popup windows

constexpr UINT DXM_POPUPCLOSE = 0x807D;
constexpr UINT DXM_POPUPREPOPUP = 0x807E;

// A window that drops down for an owner control.
struct IqmPopupControl : virtual IInterface {
  QM_IID(IqmPopupControl, "{6E6D3F6C-2B8E-4F0A-9C1B-3D5A7E2F4C81}")
  virtual TWinControl* GetOwnerControl() = 0;
};

// The popups that are open, in the order they opened (the last is on top).
class TwkPopupVisibleController : public TObject {
  QM_CLASS(TwkPopupVisibleController, TObject)
 public:
  // Registering nil or a registered window, or unregistering one that is
  // not, raises EAssertionFailed.
  void Register(TwkCustomPopupWindow* AWindow);
  void UnRegister(TwkCustomPopupWindow* AWindow);
  bool IsVisible(const TwkCustomPopupWindow* AWindow) const;
  bool IsAnyVisible() const { return !FItems.empty(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Makes no range test: AIndex runs from 0 to Count() - 1, and the topmost popup is the item at
  // Count() - 1.
  TwkCustomPopupWindow* Items(Integer AIndex) const { return FItems[AIndex]; }

 private:
  std::vector<TwkCustomPopupWindow*> FItems;  // borrowed: each unregisters itself when it goes
};

// Made on first use, freed by the unit's end.
TwkPopupVisibleController* wkPopupVisibleController();

// A drop-down form tied to the control it was opened for, with a style and view info of its own
// for the frame. Its owner can be reached through IqmPopupControl, which lets window relations be
// followed from a popup back to the control that opened it.
class TwkCustomPopupWindow : public kit::TwkPopupWindow, public virtual IqmPopupControl {
  QM_CLASS(TwkCustomPopupWindow, kit::TwkPopupWindow)
  QM_INTERFACES(IqmPopupControl)
 public:
  explicit TwkCustomPopupWindow(TWinControl* AOwnerControl);
  ~TwkCustomPopupWindow() override;
  void BeforeDestruction() override;

  void CloseUp() override;
  void Popup() override { Popup(nullptr); }
  virtual void Popup(TWinControl* AFocusedControl);
  // Posts the request to close; the handler closes and gives the owner the focus back.
  void ClosePopup();
  bool IsVisible() const;
  bool Focused() override;
  bool CanFocus() override { return Visible(); }
  bool HasCapture();
  bool IsShortCut(TMessage& Message) override;
  // Locks and unlocks must balance exactly. The count has no floor at zero and IsDeactivateLocked
  // tests for non-zero, so one unlock too many leaves -1, which reads as locked. The container's
  // own lock methods stop at zero instead.
  void LockDeactivate(bool ALock) { FDeactivateLockCount += ALock ? 1 : -1; }
  bool IsDeactivateLocked() const { return FDeactivateLockCount != 0; }
  bool SetFocusedControl(TWinControl* Control) override;
  virtual void CorrectBoundsWithDesktopWorkArea(TPoint& APosition);
  virtual bool IsSysKeyAccepted(Word Key);
  virtual bool ConsumeOutsideMouseDown(HWND AWindow, UINT AMessage, const TPoint& APoint, TShiftState AShift);
  TRect GetOwnerBoundsOnScreen() { return GetOwnerScreenBounds(); }

  bool CaptureFocus() const { return FCaptureFocus; }
  void SetCaptureFocus(bool Value);
  TWinControl* FocusedControl() const { return FFocusedControl; }
  // Records the pointer and does nothing else; SetFocusedControl above is a separate method that
  // overrides the form's.
  void SetFocusedControlValue(TWinControl* Value) { FFocusedControl = Value; }
  bool IsTopMost() const { return FIsTopMost; }
  void SetIsTopMost(bool Value);
  // Reading clears it.
  bool JustClosed();
  bool ModalMode() const { return FModalMode; }
  void SetModalMode(bool Value) { FModalMode = Value; }
  TWinControl* OwnerControl() const { return FOwnerControl; }
  bool TerminateOnDestroy() const { return FTerminateOnDestroy; }
  void SetTerminateOnDestroy(bool Value) { FTerminateOnDestroy = Value; }
  TwkContainerStyle* Style() const { return FStyle.get(); }
  TwkContainerViewInfo* ViewInfo() const { return FViewInfo.get(); }
  bool IsPopupShowing() const { return FIsPopup; }

  TWinControl* GetOwnerControl() override { return FOwnerControl; }

  TNotifyEvent OnClosed;
  TNotifyEvent OnClosing;
  TNotifyEvent OnShowed;
  TNotifyEvent OnShowing;

  void WndProc(TMessage& Message) override;

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  TRect GetOwnerScreenBounds() override;
  void InitPopup() override {}
  void Deactivate() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  void PopupVisibleChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

  virtual bool IsBoundsCorrectionNeeded() { return false; }
  virtual void DoClosed();
  virtual void DoClosing();
  virtual void DoShowed();
  virtual void DoShowing();
  virtual bool NeedsEraseBackground() { return false; }
  virtual void CloseOnModalResult() { CloseUp(); }
  virtual void PopupStyleChanged(TObject*) {}
  virtual TClass GetStyleClass() { return TwkContainerStyle::StaticClass(); }
  virtual TClass GetViewInfoClass() { return TwkContainerViewInfo::StaticClass(); }
  virtual void PopupMouseEnter(TControl*) {}
  virtual void PopupMouseLeave(TControl*) {}

 private:
  friend struct TwkPopupHooks;
  void ClosePopupNow();
  void RunModalLoop();

  bool FCaptureFocus = true;
  Integer FDeactivateLockCount = 0;
  bool FDeactivation = false;
  TWinControl* FFocusedControl = nullptr;  // borrowed, free-notified
  bool FIsPopup = false;
  bool FIsTopMost = false;
  bool FJustClosed = false;
  bool FModalMode = true;
  bool FTerminateOnDestroy = false;
  TWinControl* FOwnerControl;  // borrowed, free-notified: its going closes the popup
  TOwned<TwkContainerStyle> FStyle;
  TOwned<TwkContainerViewInfo> FViewInfo;
};

// Window routines the bars share.
bool IsFormEffectivelyActive(TCustomForm* AForm);
HWND FindNonChildAncestorWindow(HWND AWindow);
void DisableWindowAndRemember(std::vector<HWND>& AList, HWND AWindow);
void EnableRememberedWindows(const std::vector<HWND>* AList);
inline bool IsBarHidingSuppressed() { return false; }
bool wkCanShowHintForControl(TControl* AControl);
// B is A or inside it, also through the owners of popups.
bool IsRelatedWindow(HWND A, HWND B);
bool WindowBelongsToControl(TWinControl* AControl, HWND AWindow, bool ACheckChildren);

// Whether user32 has GetScrollBarInfo (found at the unit's start).
bool wkScrollBarInfoApiExists();

// Run this before the rest of the unit is used and its counterpart after the last use: the scroll
// bar routine is looked up at the start, and the shared popup controller is freed at the end.
void InitializeContainerUnit();
void FinalizeContainerUnit();

}  // namespace containers
