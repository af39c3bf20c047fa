#pragma once
// Controls: the base of everything that sits on a form. TControl has bounds,
// alignment, the parent chain, the mouse and the class library's internal
// messages; TWinControl owns a window of the window layer and its children;
// TCustomControl paints through a canvas on its own window, TGraphicControl
// on its parent's. The class library's drag and drop and the hint window
// live here too, as both are made of controls and their messages.

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forward.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/GraphicsInfo.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/UITypes.h"
#include "platform/win/WinUser.h"

// ---------------------------------------------------------------------------
// Messages

// A message as the class library's procedures see it.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};
using TWndMethod = std::function<void(TMessage& Message)>;

// The class library's own messages, numbered as its documentation numbers
// them, so that code sending them by value means the same.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_GOTFOCUS = CM_BASE + 2,
               CM_LOSTFOCUS = CM_BASE + 3, CM_CANCELMODE = CM_BASE + 4, CM_DIALOGKEY = CM_BASE + 5,
               CM_DIALOGCHAR = CM_BASE + 6, CM_FOCUSCHANGED = CM_BASE + 7, CM_PARENTFONTCHANGED = CM_BASE + 8,
               CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_HITTEST = CM_BASE + 10, CM_VISIBLECHANGED = CM_BASE + 11,
               CM_ENABLEDCHANGED = CM_BASE + 12, CM_COLORCHANGED = CM_BASE + 13, CM_FONTCHANGED = CM_BASE + 14,
               CM_CURSORCHANGED = CM_BASE + 15, CM_CTL3DCHANGED = CM_BASE + 16,
               CM_PARENTCTL3DCHANGED = CM_BASE + 17, CM_TEXTCHANGED = CM_BASE + 18, CM_MOUSEENTER = CM_BASE + 19,
               CM_MOUSELEAVE = CM_BASE + 20, CM_MENUCHANGED = CM_BASE + 21, CM_APPKEYDOWN = CM_BASE + 22,
               CM_APPSYSCOMMAND = CM_BASE + 23, CM_BUTTONPRESSED = CM_BASE + 24,
               CM_SHOWINGCHANGED = CM_BASE + 25, CM_ENTER = CM_BASE + 26, CM_EXIT = CM_BASE + 27,
               CM_DESIGNHITTEST = CM_BASE + 28, CM_ICONCHANGED = CM_BASE + 29, CM_WANTSPECIALKEY = CM_BASE + 30,
               CM_INVOKEHELP = CM_BASE + 31, CM_WINDOWHOOK = CM_BASE + 32, CM_RELEASE = CM_BASE + 33,
               CM_SHOWHINTCHANGED = CM_BASE + 34, CM_PARENTSHOWHINTCHANGED = CM_BASE + 35,
               CM_SYSCOLORCHANGE = CM_BASE + 36, CM_WININICHANGE = CM_BASE + 37, CM_FONTCHANGE = CM_BASE + 38,
               CM_TIMECHANGE = CM_BASE + 39, CM_TABSTOPCHANGED = CM_BASE + 40, CM_UIACTIVATE = CM_BASE + 41,
               CM_UIDEACTIVATE = CM_BASE + 42, CM_DOCWINDOWACTIVATE = CM_BASE + 43,
               CM_CONTROLLISTCHANGE = CM_BASE + 44, CM_GETDATALINK = CM_BASE + 45, CM_CHILDKEY = CM_BASE + 46,
               CM_DRAG = CM_BASE + 47, CM_HINTSHOW = CM_BASE + 48, CM_DIALOGHANDLE = CM_BASE + 49,
               CM_ISTOOLCONTROL = CM_BASE + 50, CM_RECREATEWND = CM_BASE + 51, CM_INVALIDATE = CM_BASE + 52,
               CM_SYSFONTCHANGED = CM_BASE + 53, CM_CONTROLCHANGE = CM_BASE + 54, CM_CHANGED = CM_BASE + 55,
               CM_DOCKCLIENT = CM_BASE + 56, CM_UNDOCKCLIENT = CM_BASE + 57, CM_FLOAT = CM_BASE + 58,
               CM_BORDERCHANGED = CM_BASE + 59, CM_BIDIMODECHANGED = CM_BASE + 60,
               CM_PARENTBIDIMODECHANGED = CM_BASE + 61, CM_ALLCHILDRENFLIPPED = CM_BASE + 62,
               CM_ACTIONUPDATE = CM_BASE + 63, CM_ACTIONEXECUTE = CM_BASE + 64, CM_HINTSHOWPAUSE = CM_BASE + 65,
               CM_DOCKNOTIFICATION = CM_BASE + 66, CM_MOUSEWHEEL = CM_BASE + 67, CM_ISSHORTCUT = CM_BASE + 68,
               CM_INVALIDATEDOCKHOST = CM_BASE + 70, CM_SETACTIVECONTROL = CM_BASE + 71,
               CM_POPUPHWNDDESTROY = CM_BASE + 72, CM_CREATEPOPUP = CM_BASE + 73, CM_DESTROYHANDLE = CM_BASE + 74,
               CM_MOUSEACTIVATE = CM_BASE + 75, CM_CONTROLLISTCHANGING = CM_BASE + 76,
               CM_BUFFEREDPRINTCLIENT = CM_BASE + 77, CM_UNTHEMECONTROL = CM_BASE + 78,
               CM_DOUBLEBUFFEREDCHANGED = CM_BASE + 79, CM_PARENTDOUBLEBUFFEREDCHANGED = CM_BASE + 80;

// Notifications a parent reflects back to the child they are about.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_CHARTOITEM = CN_BASE + WM_CHARTOITEM, CN_COMMAND = CN_BASE + WM_COMMAND,
               CN_COMPAREITEM = CN_BASE + WM_COMPAREITEM, CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
               CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG, CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT,
               CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX, CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX,
               CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR,
               CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC, CN_DELETEITEM = CN_BASE + WM_DELETEITEM,
               CN_DRAWITEM = CN_BASE + WM_DRAWITEM, CN_HSCROLL = CN_BASE + WM_HSCROLL,
               CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM, CN_PARENTNOTIFY = CN_BASE + WM_PARENTNOTIFY,
               CN_VKEYTOITEM = CN_BASE + WM_VKEYTOITEM, CN_VSCROLL = CN_BASE + WM_VSCROLL,
               CN_KEYDOWN = CN_BASE + WM_KEYDOWN, CN_KEYUP = CN_BASE + WM_KEYUP, CN_CHAR = CN_BASE + WM_CHAR,
               CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN, CN_SYSCHAR = CN_BASE + WM_SYSCHAR,
               CN_NOTIFY = CN_BASE + WM_NOTIFY;

// CM_DRAG's WParam.
enum TDragMessage : uint8_t { dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget };
// CM_DRAG's LParam points at one of these.
struct TDragRec {
  TPoint Pos;
  TDragObject* Source = nullptr;
  void* Target = nullptr;
  bool Docking = false;
};

// ---------------------------------------------------------------------------
// Kinds and sets

// How text stands in a control's width and height.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
QM_ENUM_INFO(TAlignment, "TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"})
QM_ENUM_INFO(TVerticalAlignment, "TVerticalAlignment", {"taAlignTop", "taAlignBottom", "taVerticalCenter"})
// Check boxes use the first two (TLeftRight).
using TLeftRight = TAlignment;
// The reading direction of a control's text and the side its scroll bar
// and alignment take.
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
QM_ENUM_INFO(TBiDiMode, "TBiDiMode",
             {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"})

enum TControlStyleItem : uint8_t {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents,
  csNeedsBorderPaint,
  csParentBackground,
  csPannable,
  csAlignWithMargins,
  csGestures,
  csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint,
};
template <>
struct TSetTraits<TControlStyleItem> {
  static constexpr int Count = 24;
};
using TControlStyle = TSet<TControlStyleItem>;

// What of a control a change of scale scales: while a form loads, only
// what its text gave.
enum TScalingFlag : uint8_t { sfLeft, sfTop, sfWidth, sfHeight, sfFont, sfDesignSize };
template <>
struct TSetTraits<TScalingFlag> {
  static constexpr int Count = 6;
};
using TScalingFlags = TSet<TScalingFlag>;

enum TDragMode : uint8_t { dmManual, dmAutomatic };
enum TDragKind : uint8_t { dkDrag, dkDock };
QM_ENUM_INFO(TDragMode, "TDragMode", {"dmManual", "dmAutomatic"})
QM_ENUM_INFO(TDragKind, "TDragKind", {"dkDrag", "dkDock"})
enum TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// Shift state from a mouse message's key flags and from the keyboard.
TShiftState KeysToShiftState(WORD keys);
TShiftState KeyDataToShiftState(LPARAM keyData);

// ---------------------------------------------------------------------------
// Events

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TCanResizeEvent = std::function<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;
// MousePos is in the control's client coordinates, -1, -1 when the request
// came from the keyboard.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TAlignPositionEvent = std::function<void(TWinControl* Sender, TControl* Control, Integer& NewLeft,
                                               Integer& NewTop, Integer& NewWidth, Integer& NewHeight,
                                               TRect& AlignRect)>;

// ---------------------------------------------------------------------------
// Size constraints

class TSizeConstraints : public TPersistent {
  QM_CLASS(TSizeConstraints, TPersistent)
 public:
  explicit TSizeConstraints(TControl* control) : FControl(control) {}
  void Assign(TPersistent* source) override;
  Integer MinWidth() const { return FMinWidth; }
  Integer MinHeight() const { return FMinHeight; }
  Integer MaxWidth() const { return FMaxWidth; }
  Integer MaxHeight() const { return FMaxHeight; }
  // 0 means no limit; a maximum below the minimum lifts the minimum to it.
  void SetMinWidth(Integer value);
  void SetMinHeight(Integer value);
  void SetMaxWidth(Integer value);
  void SetMaxHeight(Integer value);
  TNotifyEvent OnChange;

 private:
  void Change();
  TControl* FControl;
  Integer FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// The parts of a hint "short|long" (a hint without a "|" is both): the
// pop-up shows the short one, a status line the long one.
String GetShortHint(const String& hint);
String GetLongHint(const String& hint);

// Tells whether the object that made it still lives: a control takes a
// watch before it calls an event handler and, when the handler freed the
// control, returns at once without touching itself.
class TLifeToken {
 public:
  TLifeToken() = default;
  TLifeToken(const TLifeToken&) = delete;
  TLifeToken& operator=(const TLifeToken&) = delete;
  ~TLifeToken() { *FAlive = false; }
  std::shared_ptr<const bool> Watch() const { return FAlive; }

 private:
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// ---------------------------------------------------------------------------
// TControl

namespace vcl_detail {
bool ContextPopup(TControl* control, TMessage& message);
// The watch on a control's life, for code of the library outside the
// control that runs handlers which may free it.
std::shared_ptr<const bool> LifeWatch(const TControl* control);
}  // namespace vcl_detail

class TControl : public TComponent {
  QM_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  void BeforeDestruction() override;

  // Geometry, in the parent's client coordinates.
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  void SetLeft(Integer value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(Integer value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(Integer value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(Integer value) { SetBounds(FLeft, FTop, FWidth, value); }
  TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual void SetBounds(Integer aLeft, Integer aTop, Integer aWidth, Integer aHeight);
  Integer ClientWidth() { return ClientRect().Right; }
  Integer ClientHeight() { return ClientRect().Bottom; }
  void SetClientWidth(Integer value);
  void SetClientHeight(Integer value);
  void SetClientSize(Integer w, Integer h);
  virtual TRect ClientRect();
  // The client area's top left corner on the screen.
  virtual TPoint ClientOrigin();

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* value) { FConstraints->Assign(value); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool value);

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Visible, and shown by its parents too: a page control turns to the
  // page that holds the control.
  void Show();
  void Hide() { SetVisible(false); }
  // Visible and every parent up to a window that shows.
  virtual bool Showing();
  virtual bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool value);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* value);
  // Controls stand on a parent (form files nest them under it).
  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* value) override;

  String Caption() { return GetText(); }
  void SetCaption(const String& value) { SetText(value); }
  String Text() { return GetText(); }
  void SetText(const String& value);
  Integer GetTextLen();

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  // A control takes its parent's mode while ParentBiDiMode holds; setting
  // a mode of its own clears it. Children hear of a change through
  // CM_PARENTBIDIMODECHANGED.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool value);
  // Whether the mode and the system's locale ask for right-to-left
  // alignment, reading and scroll bar; the locale is the fixed US one, so
  // all three are false.
  bool IsRightToLeft();
  virtual bool UseRightToLeftAlignment();
  virtual bool UseRightToLeftReading();
  virtual bool UseRightToLeftScrollBar();

  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);
  // The menu shown on a right click; the menus themselves come with the
  // menu unit, so here it is only a reference.
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* value);
  Integer HelpContext() const { return FHelpContext; }
  // The action the control shows (caption, enabled state, hint,
  // visibility) and runs when clicked without an OnClick of its own; nil
  // for none, and nil again once the action goes.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  // Asks the action to update itself (the idle-time update).
  void InitiateAction();
  void SetHelpContext(Integer value) { FHelpContext = value; }
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& value) { FHelpKeyword = value; }

  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  TDragKind DragKind() const { return FDragKind; }
  void SetDragKind(TDragKind value) { FDragKind = value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor value) { FDragCursor = value; }
  // Starts dragging this control: at once, or once the mouse has moved
  // `threshold` pixels (-1: the mouse's drag threshold).
  void BeginDrag(bool immediate, Integer threshold = -1);
  void EndDrag(bool drop);
  bool Dragging();

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle value) { FControlStyle = value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState value) { FControlState = value; }

  // What every message to the control goes through; code may replace it
  // (keeping the previous one to call) to watch or change messages.
  TWndMethod WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  template <class T>
    requires std::is_base_of_v<TObject, T>
  LRESULT Perform(UINT msg, WPARAM wParam, T* object) {
    return Perform(msg, wParam, reinterpret_cast<LPARAM>(object));
  }

  virtual void Invalidate();
  void Repaint();
  virtual void Refresh() { Repaint(); }
  virtual void Update();
  void BringToFront();
  void SendToBack();

  TPoint ClientToScreen(const TPoint& point);
  TPoint ScreenToClient(const TPoint& point);
  TPoint ClientToParent(const TPoint& point, TWinControl* parent = nullptr);
  TPoint ParentToClient(const TPoint& point, TWinControl* parent = nullptr);

  // Whether the control takes the mouse at a point of its client area.
  bool MouseCapture();
  void SetMouseCapture(bool value);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TContextPopupEvent OnContextPopup;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;

  // Handles the message: what WindowProc points at. A left press of a
  // control in dmAutomatic drag mode starts its drag here, before the
  // handlers run.
  virtual void WndProc(TMessage& message);
  // The control's own message handlers alone, without the automatic drag
  // start, so that a control can take a press itself.
  void Dispatch(TMessage& message);
  // Where a message nothing handled ends.
  virtual void DefaultHandler(TMessage& message);

  virtual void Click();
  virtual void DblClick();
  // Tells the control (and, on a form, the message loop) that a drag ended
  // on `target` at a point of its client area.
  virtual void DoEndDrag(TObject* target, Integer x, Integer y);
  // Told before DoEndDrag when a drag of this control ended without a
  // drop that a target took (cancelled, or refused where it ended), so
  // that the control can take back what it showed for the drag.
  virtual void DragCanceled() {}
  virtual void DragDrop(TObject* source, Integer x, Integer y);
  virtual void DragOver(TObject* source, Integer x, Integer y, TDragState state, bool& accept);

  // The control's own text; windowed controls keep it in the window.
  virtual String GetText();
  void SetTextBuf(const String& value) { SetText(value); }

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void SetName(const String& value) override;
  virtual void Changed() { Perform(CM_CHANGED, 0, this); }
  virtual void SetParentValue(TWinControl* value);
  virtual void RequestAlign();
  virtual void Resize();
  virtual bool CanResize(Integer& newWidth, Integer& newHeight);
  virtual bool CanAutoSize(Integer& newWidth, Integer& newHeight);
  void AdjustSize();
  virtual void DoAutoSize();
  void ConstrainedResize(Integer& newWidth, Integer& newHeight);
  // The size a SetBounds may take: within the constraints, and the old one
  // when OnCanResize refuses the new.
  void CheckNewSize(Integer& aWidth, Integer& aHeight);
  virtual void UpdateBoundsRect(const TRect& r);
  virtual void SetZOrder(bool topMost);
  virtual void VisibleChanging() {}
  // Scales the position, size and own font by M / D (edges rounded, so
  // neighbours stay neighbours); a windowed control scales its children
  // first. A control that loads scales only its ScalingFlags, which are
  // cleared either way.
  virtual void ChangeScale(Integer M, Integer D);
  TScalingFlags ScalingFlags() const { return FScalingFlags; }
  void SetScalingFlags(TScalingFlags value) { FScalingFlags = value; }
  virtual void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void MouseMove(TShiftState shift, Integer x, Integer y);
  virtual bool DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos);
  // Calls OnContextPopup as a context menu is asked for, before the
  // control's PopupMenu shows.
  virtual void DoContextPopup(const TPoint& mousePos, bool& handled);
  virtual void DoStartDrag(TDragObject*& dragObject);
  // What a left press of a control in dmAutomatic drag mode does: starts
  // the library's drag. A control that starts its drags itself overrides
  // it to start nothing.
  virtual void BeginAutoDrag();
  virtual void SetTextValue(const String& value);
  virtual void FontChanged(TObject* sender);
  virtual TColor ParentColorValue();
  // The window the control's painting and mouse go through.
  virtual HWND GetDeviceContextWindow();
  TControlActionLink* ActionLink() const { return FActionLink.get(); }
  // Takes the action's properties; with checkDefaults only those the
  // control still has at their defaults.
  virtual void ActionChange(TObject* sender, bool checkDefaults);
  virtual TControlActionLink* CreateActionLink();

  TControlStyle FControlStyle;
  TControlState FControlState;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  // The size and anchor distances the parent last laid the control out at.
  TPoint FAnchorRules;
  Integer FAnchorWidth = 0, FAnchorHeight = 0;
  TPoint FOriginalParentSize;
  TScalingFlags FScalingFlags;
  TAlign FAlign = alNone;
  TAnchors FAnchors;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  bool FMouseInControl = false;
  TWinControl* FParent = nullptr;
  TColor FColor = clWindow;
  TOwned<TFont> FFont;
  TOwned<TSizeConstraints> FConstraints;
  // Watched around the handlers a control calls, which may free it.
  TLifeToken FLife;

 private:
  friend class TWinControl;
  friend class TDragObject;
  friend bool vcl_detail::ContextPopup(TControl* control, TMessage& message);
  friend std::shared_ptr<const bool> vcl_detail::LifeWatch(const TControl* control);
  void UpdateAnchorRules();
  enum class TAutoDrag : uint8_t { Skip, Start };
  void WMMouse(TMessage& message, TMouseButton button, bool down, bool dbl, TAutoDrag autoDrag = TAutoDrag::Skip);
  bool StartsAutoDrag(const TMessage& message) const;
  void WMMouseMove(TMessage& message);
  void WMCancelMode(TMessage& message);
  void WMWindowPosChanged(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void CMHitTest(TMessage& message);
  void CMVisibleChanged(TMessage& message);
  void CMParentColorChanged(TMessage& message);
  void CMParentBiDiModeChanged(TMessage& message);
  void CMParentFontChanged(TMessage& message);
  void CMParentShowHintChanged(TMessage& message);
  void CMDrag(TMessage& message);
  void CMMouseWheel(TMessage& message);
  String FText;
  String FHint;
  TCursor FCursor = crDefault;
  TComponent* FPopupMenu = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  Integer FHelpContext = 0;
  String FHelpKeyword;
  TDragMode FDragMode = dmManual;
  TDragKind FDragKind = dkDrag;
  TCursor FDragCursor = crDrag;
  TOwned<TControlActionLink> FActionLink;

  // What the form files read and write.
  String StoredCaption() const { return const_cast<TControl*>(this)->GetText(); }
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsShowHintStored() const { return !FParentShowHint; }
  bool IsCaptionStored() const { return FControlStyle.Contains(csSetCaption) || !FText.empty(); }
  bool EnabledValue() const { return FEnabled; }
};

// ---------------------------------------------------------------------------
// Windowed controls

struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASSW WindowClass;
  String WinClassName;
};

using TTabOrder = int16_t;

class TWinControl : public TControl {
  QM_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;
  void BeforeDestruction() override;
  // For a control that stands in a window it did not make (a plug-in's).
  static TWinControl* CreateParented(HWND parentWindow);

  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void SetParent(TWinControl* value) override;
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND value);
  // Destroys the window and makes it anew with the current parameters.
  void RecreateWnd();

  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
  TControl* Controls(Integer index) const { return FControls[static_cast<size_t>(index)]; }
  bool ContainsControl(TControl* control);
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  TControl* ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls = false);
  TControl* FindChildControl(const String& controlName);
  // Sends the message to every child until one answers it (Result != 0).
  void Broadcast(TMessage& message);
  void NotifyControls(UINT msg);

  TTabOrder TabOrder();
  void SetTabOrder(TTabOrder value);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool value);
  // The windowed children in tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list);
  TWinControl* FindNextControl(TWinControl* curControl, bool goForward, bool checkTabStop, bool checkParent);
  void SelectNext(TWinControl* curControl, bool goForward, bool checkTabStop);

  virtual bool CanFocus();
  virtual bool Focused();
  virtual void SetFocus();

  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool value);
  bool ParentBackground() const { return FControlStyle.Contains(csParentBackground); }
  // Virtual, so that a control that draws its own background can follow.
  virtual void SetParentBackground(bool value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool value);
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer value);
  bool Showing() override { return FShowing; }
  TRect ClientRect() override;
  TPoint ClientOrigin() override;

  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel != 0; }
  // Scales the children and the size by M / D, the position kept.
  void ScaleBy(Integer M, Integer D);

  void Invalidate() override;
  void Update() override;
  void Repaint() { TControl::Repaint(); }
  void PaintTo(HDC dc, Integer x, Integer y);
  void SetBounds(Integer aLeft, Integer aTop, Integer aWidth, Integer aHeight) override;
  String GetText() override;
  // Its child controls that the root owns, in z-order.
  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TAlignPositionEvent OnAlignPosition;

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  // The window procedure the control's window had before the library's.
  void DefWndProc(TMessage& message);
  void MainWndProc(TMessage& message);

  // Key handling as the application's loop drives it: each key message to
  // a library window goes first to its control as CN_KEYDOWN/CN_CHAR/...;
  // an answer of 1 means it was handled there.
  virtual bool DoKeyDown(TMessage& message);
  virtual bool DoKeyUp(TMessage& message);
  virtual bool DoKeyPress(TMessage& message);

 protected:
  void Loaded() override;
  // Puts the children read from a form text at the tab orders it gave.
  void FixupTabList();
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void DestroyHandle();
  virtual void CreateSubClass(TCreateParams& params, LPCWSTR controlClassName);
  virtual void InitializeWnd() {}
  virtual void AlignControls(TControl* aControl, TRect& rect);
  virtual void AdjustClientRect(TRect& rect);
  void ChangeScale(Integer M, Integer D) override;
  void ScaleControls(Integer M, Integer D);
  virtual bool CustomAlignInsertBefore(TControl*, TControl*) { return false; }
  virtual void CustomAlignPosition(TControl* control, Integer& newLeft, Integer& newTop, Integer& newWidth,
                                   Integer& newHeight, TRect& alignRect);
  void AlignControl(TControl* aControl);
  virtual void PaintWindow(HDC dc);
  void PaintControls(HDC dc, TControl* first);
  virtual void PaintHandler(TMessage& message);
  virtual void KeyDown(Word& key, TShiftState shift);
  virtual void KeyUp(Word& key, TShiftState shift);
  virtual void KeyPress(Char& key);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void SetZOrder(bool topMost) override;
  void UpdateBoundsRect(const TRect& r) override;
  void UpdateShowing();
  void UpdateControlState();
  virtual void ShowControl(TControl* control);
  void SetTextValue(const String& value) override;
  void FontChanged(TObject* sender) override;
  HWND GetDeviceContextWindow() override { return Handle(); }
  void SetWindowHandleValue(HWND h) { FHandle = h; }
  TRect FAlignRectCache;

 private:
  friend class TControl;
  friend class TDragObject;
  friend LRESULT ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  void TrackMouseControl(const TPoint& p);
  bool IsControlMouseMsg(TMessage& message);
  void WMPaint(TMessage& message);
  bool WMPrintClient(TMessage& message);
  void WMEraseBkgnd(TMessage& message);
  void WMWindowPosChanged(TMessage& message);
  void WMSetFocus(TMessage& message);
  void WMKillFocus(TMessage& message);
  void WMCancelMode(TMessage& message);
  void WMMouseLeave(TMessage& message);
  bool WMMouseWheel(TMessage& message);
  bool WMSetCursor(TMessage& message);
  void WMSysColorChange(TMessage& message);
  void CNKeyDown(TMessage& message);
  void CNChar(TMessage& message);
  void CNSysChar(TMessage& message);
  void CMDialogKey(TMessage& message);
  void CMFocusChanged(TMessage& message);
  void CMShowingChanged(TMessage& message);
  void CMVisibleChanged(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void CMColorChanged(TMessage& message);
  void CMBiDiModeChanged(TMessage& message);
  void CMFontChanged(TMessage& message);
  void CMParentCtl3DChanged(TMessage& message);
  void CMSysColorChange(TMessage& message);
  void DoAlign(TAlign align, TRect& rect, TControl* aControl);
  bool DoKeyDownOrUp(TMessage& message, bool down);
  void UpdateUIState(WORD charCode) { (void)charCode; }
  HWND FHandle = nullptr;
  HWND FParentWindow = nullptr;
  WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;    // every child, in z-order (bottom first)
  std::vector<TWinControl*> FTabList;  // windowed children in tab order
  bool FTabStop = false;
  bool FShowing = false;
  bool FDoubleBuffered = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  Integer FBorderWidth = 0;
  Integer FAlignLevel = 0;
  // The tab order a form text gave, taken once all the siblings are read.
  TTabOrder FReadTabOrder = -1;
  bool IsCtl3DStored() const { return !FParentCtl3D; }
  TTabOrder StoredTabOrder() const { return const_cast<TWinControl*>(this)->TabOrder(); }
};

// The window behind a handle when the class library made it; nil otherwise.
TWinControl* FindControl(HWND handle);
// The library's control whose window is under the screen point (the
// nearest window of the library going up from the one there), or nil.
TWinControl* FindVCLWindow(const TPoint& pos);
// The library control at a point of the screen.
TControl* FindDragTarget(const TPoint& pos, bool allowDisabled);
// The form (or the outermost windowed control) the control stands on.
TCustomForm* GetParentForm(TControl* control, bool topForm = true);
// The key-translation step of the application's loop: a key message for a
// library window goes to its control as CN_KEYDOWN, CN_CHAR, ...; true when
// the control handled it and it must not be dispatched.
bool IsKeyMsg(MSG& msg);

// ---------------------------------------------------------------------------
// Painted controls

// A canvas on a control's device context: made on demand, released when
// the control paints again or the canvas is freed.
class TControlCanvas : public TCanvas {
  QM_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  void FreeHandle();
  void UpdateTextFlags() {}
  TControl* Control() const { return FControl; }
  void SetControl(TControl* value);

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

class TCustomControl : public TWinControl {
  QM_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  TNotifyEvent OnPaint;

 protected:
  virtual void Paint();
  void PaintWindow(HDC dc) override;
  void WndProc(TMessage& message) override;

 private:
  TOwned<TControlCanvas> FCanvas;
};

class TGraphicControl : public TControl {
  QM_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }
  TNotifyEvent OnPaint;

 protected:
  virtual void Paint();
  void WndProc(TMessage& message) override;

 private:
  TOwned<TControlCanvas> FCanvas;
};

// ---------------------------------------------------------------------------
// Drag and drop

class TDragImageList : public TCustomImageList {
  QM_CLASS(TDragImageList, TCustomImageList)
 public:
  explicit TDragImageList(TComponent* owner) : TCustomImageList(owner) {}
  bool BeginDrag(HWND window, Integer x, Integer y);
  bool DragMove(Integer x, Integer y);
  bool EndDrag();
  bool ShowDragImage();
  bool HideDragImage();
  bool SetDragImage(Integer index, Integer hotSpotX, Integer hotSpotY);
  bool Dragging() const { return FDragging; }
  TPoint HotSpot() const { return FDragHotspot; }
  TPoint DragPos() const { return FDragPos; }

 private:
  Integer FDragIndex = 0;
  TPoint FDragHotspot;
  TPoint FDragPos;
  HWND FDragWindow = nullptr;
  bool FDragging = false;
  bool FShown = false;
};

class TDragObject : public TObject {
  QM_CLASS(TDragObject, TObject)
 public:
  TDragObject() = default;
  virtual void Assign(TDragObject* source);
  virtual TDragImageList* GetDragImages() { return nullptr; }
  virtual TCursor GetDragCursor(bool accepted, Integer x, Integer y);
  virtual void HideDragImage();
  virtual void ShowDragImage();
  virtual String GetName() { return ClassName(); }
  TPoint DragPos() const { return FDragPos; }
  void* DragTarget() const { return FDragTarget; }
  TPoint DragTargetPos() const { return FDragTargetPos; }
  bool Cancelling() const { return FCancelling; }
  bool Dropped() const { return FDropped; }
  HWND DragHandle() const { return FDragHandle; }
  // Whether the library frees the object when the drag ends (the objects
  // it made itself).
  bool AutoRelease() const { return FAutoRelease; }
  void SetAutoRelease(bool value) { FAutoRelease = value; }

 protected:
  friend class TControl;
  friend void DragTo(const TPoint& pos);
  friend void DragDone(bool drop);
  virtual void Finished(TObject* target, Integer x, Integer y, bool accepted) {
    (void)target, (void)x, (void)y, (void)accepted;
  }
  TPoint FDragPos;
  void* FDragTarget = nullptr;
  TPoint FDragTargetPos;
  HWND FDragHandle = nullptr;
  bool FCancelling = false;
  bool FDropped = false;
  bool FAutoRelease = false;
};

class TBaseDragControlObject : public TDragObject {
  QM_CLASS(TBaseDragControlObject, TDragObject)
 public:
  explicit TBaseDragControlObject(TControl* control = nullptr) : FControl(control) {}
  void Assign(TDragObject* source) override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* value) { FControl = value; }

 protected:
  void Finished(TObject* target, Integer x, Integer y, bool accepted) override;
  TControl* FControl;
};

class TDragControlObject : public TBaseDragControlObject {
  QM_CLASS(TDragControlObject, TBaseDragControlObject)
 public:
  explicit TDragControlObject(TControl* control = nullptr) : TBaseDragControlObject(control) {}
  TDragImageList* GetDragImages() override;
  TCursor GetDragCursor(bool accepted, Integer x, Integer y) override;
};

// The drag now under way, if any.
TDragObject* DragObjectNow();
// Moves and ends the drag under way, as the mouse does.
void DragTo(const TPoint& pos);
void DragDone(bool drop);
void CancelDrag();

// ---------------------------------------------------------------------------
// Hints

class TCustomHintWindow : public TCustomControl {
  QM_CLASS(TCustomHintWindow, TCustomControl)
 public:
  explicit TCustomHintWindow(TComponent* owner);
  // Shows the hint text at `rect` (screen coordinates) above every window,
  // without taking the activation.
  virtual void ActivateHint(TRect rect, const String& hint);
  virtual void ActivateHintData(TRect rect, const String& hint, void* data) {
    (void)data;
    ActivateHint(rect, hint);
  }
  // The rectangle (from 0, 0) the hint needs, wrapping at maxWidth.
  virtual TRect CalcHintRect(Integer maxWidth, const String& hint, void* data);
  // Whether a message ends the hint (a click, a key, leaving the control).
  virtual bool IsHintMsg(const MSG& msg);
  void ReleaseHandle();
  bool Active() const { return FActive; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;

 private:
  bool FActive = false;
};

class THintWindow : public TCustomHintWindow {
  QM_CLASS(THintWindow, TCustomHintWindow)
 public:
  explicit THintWindow(TComponent* owner) : TCustomHintWindow(owner) {}
};
using THintWindowClass = TClass;

// The registered window class of every library control: tells
// ControlWindowProc to hand messages to the control.
LRESULT ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
