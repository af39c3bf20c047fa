#pragma once
// Forms, frames, the application object with its message loop, the screen
// and the mouse. Application(), Screen() and Mouse() exist between the
// forms unit's start and its end.

#include <functional>
#include <vector>

#include "platform/rtl/Forward.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/UITypes.h"

enum TBorderIcon : uint8_t { biSystemMenu, biMinimize, biMaximize, biHelp };
template <>
struct TSetTraits<TBorderIcon> {
  static constexpr int Count = 4;
};
using TBorderIcons = TSet<TBorderIcon>;
QM_ENUM_INFO(TBorderIcon, "TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"})
QM_SET_INFO(TBorderIcons, "TBorderIcons")
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
// The monitor a form is placed on when it is positioned for itself.
enum TDefaultMonitor : uint8_t { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TPosition : uint8_t {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TWindowState : uint8_t { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };
enum TPopupMode : uint8_t { pmNone, pmAuto, pmExplicit };
QM_ENUM_INFO(TFormStyle, "TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"})
QM_ENUM_INFO(TDefaultMonitor, "TDefaultMonitor", {"dmDesktop", "dmPrimary", "dmMainForm", "dmActiveForm"})
QM_ENUM_INFO(TPosition, "TPosition",
             {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"})
QM_ENUM_INFO(TWindowState, "TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"})
QM_ENUM_INFO(TPopupMode, "TPopupMode", {"pmNone", "pmAuto", "pmExplicit"})
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using THelpEvent = std::function<bool(Word Command, NativeInt Data, bool& CallHelp)>;
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;
  Integer HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;
  TPoint CursorPos;
  Integer ReshowTimeout = 0;
  Integer HideTimeout = 0;
  String HintStr;
  // The class of the window to show the hint in; the application's until
  // the control's CM_HINTSHOW answer names another.
  THintWindowClass HintWindowClass = nullptr;
  void* HintData = nullptr;
};
using TShowHintEvent = std::function<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TCustomForm : public TCustomControl {
  QM_CLASS(TCustomForm, TCustomControl)
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons value);
  TFormStyle FormStyle() const { return FFormStyle; }
  // There are no MDI frames here, so no form has an active MDI child.
  TCustomForm* ActiveMDIChild() const { return nullptr; }
  void SetFormStyle(TFormStyle value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition value) { FPosition = value; }
  TWindowState WindowState();
  void SetWindowState(TWindowState value);
  TPopupMode PopupMode() const { return FPopupMode; }
  void SetPopupMode(TPopupMode value);
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor value) { FDefaultMonitor = value; }
  // A top-level form with either of these is a layered window: drawn at
  // AlphaBlendValue of 255 over what lies behind it, and without its pixels
  // of TransparentColorValue.
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte value);
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool value);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor value);
  TCustomForm* PopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm* value);
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(TIcon* value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  TFormState FormState() const { return FFormState; }
  bool Active() const { return FActive; }
  // The menu the form's menu bar shows; one main menu serves one form.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* value);

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  void FocusControl(TWinControl* control);
  // Takes the active control off `control` and its children (it is hidden,
  // disabled or going); `removing` also moves the form's focus record.
  void DefocusControl(TWinControl* control, bool removing);
  // Called as a control takes the focus: the exits and entries between the
  // control that had it and the new one. False refuses the change.
  virtual bool SetFocusedControl(TWinControl* control);

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult value) { FModalResult = value; }
  virtual TModalResult ShowModal();
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages it is handling are done.
  void Release();
  void Show();
  void Hide() { SetVisible(false); }
  void SetFocus() override;
  bool CanFocus() override { return FVisible && FEnabled; }
  // Updates the actions of the form's action lists and of its visible
  // controls; the application calls it when idle.
  virtual void UpdateActions();
  // A key message (WParam the key, LParam its key data) that may be a
  // shortcut: the form's main menu looks for an enabled item with it, then
  // the form's action lists (and those of what it owns) for an enabled
  // action. True when one ran.
  virtual bool IsShortCut(TMessage& message);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void WndProc(TMessage& message) override;
  // Without a window yet, the client area the frame of the border style
  // leaves, so that a form read from its text gets its client size.
  TRect ClientRect() override;
  // The controls on it, then the components it owns that stand on nothing.
  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void Resize() override;
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();
  void CloseModal();

 private:
  void CMShowingChanged(TMessage& message);
  void CMDialogKeyForm(TMessage& message);
  // CM_ACTIONEXECUTE / CM_ACTIONUPDATE: finds a target for the action.
  void CMActionDispatch(TMessage& message);
  void WMActivate(TMessage& message);
  void PlaceOnShow();
  void SetWindowFocus();
  // Gives the window the layered style and attributes the four properties
  // ask for, or takes the style away when none is on.
  void SetLayeredAttribs();
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  TPopupMode FPopupMode = pmNone;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = 0;
  TCustomForm* FPopupParent = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  TOwned<TIcon> FIcon;
  TMainMenu* FMenu = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  bool FKeyPreview = false;
  bool FActive = false;
  bool FPlaced = false;
  TFormState FFormState;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TModalResult FModalResult = mrNone;
  // Released while modal: freed once the modal loop has ended.
  bool FReleaseAfterModal = false;
  TWindowState StoredWindowState() const { return FWindowState; }
  Integer StoredClientWidth() const { return const_cast<TCustomForm*>(this)->ClientWidth(); }
  Integer StoredClientHeight() const { return const_cast<TCustomForm*>(this)->ClientHeight(); }
};

class TForm : public TCustomForm {
  QM_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// A reusable group of controls, placed on forms like a panel.
// A frame class with a form text of its own (RCDATA named after the class)
// is read from it as it is made, as forms are; placed on a form (`inline`
// in the form's text) it keeps owning its components, so that the form's
// text can change them by name (`inherited Button1: TButton`).
class TCustomFrame : public TCustomControl {
  QM_CLASS(TCustomFrame, TCustomControl)
 public:
  explicit TCustomFrame(TComponent* owner);
  void AfterConstruction() override;
  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
};
class TFrame : public TCustomFrame {
  QM_CLASS(TFrame, TCustomFrame)
 public:
  explicit TFrame(TComponent* owner) : TCustomFrame(owner) {}
};

// ---------------------------------------------------------------------------
// The screen and the mouse

class TMonitor : public TObject {
  QM_CLASS(TMonitor, TObject)
 public:
  TMonitor() = default;
  HMONITOR Handle() const { return FHandle; }
  Integer MonitorNum() const { return FMonitorNum; }
  TRect BoundsRect();
  TRect WorkareaRect();
  bool Primary();
  Integer Left() { return BoundsRect().Left; }
  Integer Top() { return BoundsRect().Top; }
  Integer Width() { return BoundsRect().Width(); }
  Integer Height() { return BoundsRect().Height(); }

 private:
  friend class TScreen;
  HMONITOR FHandle = nullptr;
  Integer FMonitorNum = 0;
};

enum TMonitorDefaultTo : uint8_t { mdNearest, mdNull, mdPrimary };

class TScreen : public TComponent {
  QM_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* owner);
  ~TScreen() override;

  Integer FormCount() const { return static_cast<Integer>(FForms.size()); }
  TCustomForm* Forms(Integer index) const { return FForms[static_cast<size_t>(index)]; }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

  // The cursor handle of a standard or registered cursor; an unknown
  // number gives the arrow.
  HCURSOR Cursors(TCursor index);
  // Registers a cursor under a positive number (0 removes it); the screen
  // does not free handles it is given.
  void SetCursors(TCursor index, HCURSOR handle);
  // A cursor shown over every control while it is not crDefault.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor value);

  TStrings* Fonts();
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* MenuFont() const { return FMenuFont.get(); }
  TFont* IconFont() const { return FIconFont.get(); }
  Integer Width() { return GetSystemMetrics(SM_CXSCREEN); }
  Integer Height() { return GetSystemMetrics(SM_CYSCREEN); }
  TRect WorkAreaRect();
  TRect DesktopRect();
  Integer MonitorCount();
  TMonitor* Monitors(Integer index);
  TMonitor* MonitorFromPoint(const TPoint& point, TMonitorDefaultTo defaultTo = mdNearest);
  TMonitor* MonitorFromWindow(HWND handle, TMonitorDefaultTo defaultTo = mdNearest);
  Integer PixelsPerInch() const { return 96; }

 private:
  friend class TCustomForm;
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form);
  void SetActiveControl(TWinControl* control);
  void LoadMonitors();
  TMonitor* FindMonitor(HMONITOR handle);
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  std::vector<std::pair<TCursor, HCURSOR>> FCursorList;
  TCursor FCursor = crDefault;
  TOwned<TStringList> FFonts;
  TOwned<TFont> FHintFont;
  TOwned<TFont> FMenuFont;
  TOwned<TFont> FIconFont;
  std::vector<TMonitor*> FMonitors;
};

class TMouse : public TObject {
  QM_CLASS(TMouse, TObject)
 public:
  TMouse() = default;
  TPoint CursorPos();
  void SetCursorPos(const TPoint& value);
  HWND Capture() { return GetCapture(); }
  void SetCapture(HWND value);
  Integer DragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(Integer value) { FDragThreshold = value; }
  Integer WheelScrollLines();
  bool MousePresent() { return true; }

 private:
  Integer FDragThreshold = 5;
};

// ---------------------------------------------------------------------------
// The application

class TApplication : public TComponent {
  QM_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;
  void BeforeDestruction() override;

  void Initialize();
  // Makes a form of class T owned by the application into `reference`; the
  // first form made this way is the main form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = NewObject<T>(this);
    FormCreated(reference);
  }
  // The same through a class reference (a class read from a name).
  void CreateForm(TClass instanceClass, TComponent*& reference);
  void Run();
  // Handles the messages waiting, without waiting for more.
  void ProcessMessages();
  // Handles one message, or, when there is none, does the idle work and
  // waits for one.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Whether one of the application's windows is active: true from the
  // start, then as WM_ACTIVATEAPP last said.
  bool Active() const { return FActive; }
  // Takes the exception being handled (call it inside a catch block):
  // OnException gets it, or it is shown; EAbort passes silently.
  void HandleException(TObject* sender);
  void ShowException(Exception* e);
  Integer MessageBox(const String& text, const String& caption, UINT flags = MB_OK);

  HWND Handle();
  TCustomForm* MainForm() const { return FMainForm; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool value) { FMainFormOnTaskBar = value; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool value) { FShowMainForm = value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value);
  const String& ExeName() const { return FExeName; }

  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& value) { FHelpFile = value; }
  // Help goes to OnHelp first, then to the help handler a help unit
  // registered (SetHelpHandler); false when nobody took it.
  bool HelpContext(Integer context);
  bool HelpKeyword(const String& keyword);
  bool HelpCommand(Word command, NativeInt data);
  using THelpHandler = std::function<bool(const String& HelpFile, Word Command, NativeInt Data)>;
  void SetHelpHandler(THelpHandler handler) { FHelpHandler = std::move(handler); }

  // The status hint of the control under the mouse.
  const String& Hint() const { return FHint; }
  void SetHint(const String& value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool value);
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer value) { FHintPause = value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer value) { FHintHidePause = value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer value) { FHintShortPause = value; }
  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor value) { FHintColor = value; }
  void ActivateHint(const TPoint& cursorPos);
  void CancelHint();
  THintWindow* HintWindow() const { return FHintWindow.get(); }
  // Forgets a control that goes (the one under the mouse, the hint's).
  void ControlDestroyed(TControl* control);
  TClass HintWindowClass() const { return FHintWindowClass; }
  void SetHintWindowClass(TClass value) { FHintWindowClass = value; }
  // An action's run or update that its list did not take: OnActionExecute
  // or OnActionUpdate hears of it before the action's own handler; true
  // when the handler said Handled.
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;

  TIdleEvent OnIdle;
  TExceptionEvent OnException;
  TMessageEvent OnMessage;
  TNotifyEvent OnHint;
  TShowHintEvent OnShowHint;
  THelpEvent OnHelp;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TActionEvent OnActionExecute;
  TActionEvent OnActionUpdate;

 private:
  friend class TCustomForm;
  void FormCreated(TCustomForm* form);
  bool ProcessMessage(MSG& msg);
  void Idle(const MSG& msg);
  void DoMouseIdle();
  // Hides a shown hint and waits the pause for `control`'s next one: the
  // short pause when a hint was showing; the control may change it.
  void StartHintPause(TControl* control);
  void HintTimerExpired();
  bool IsHintMessage(const MSG& msg);
  static LRESULT AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND FHandle = nullptr;
  // The wake-up hook that was in place before the application's window
  // took it over; put back when the window goes.
  std::function<void()> FOldWakeHook;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FActive = true;
  bool FMainFormOnTaskBar = false;
  bool FShowMainForm = true;
  bool FHandleCreated = false;
  String FTitle;
  String FExeName;
  String FHelpFile;
  THelpHandler FHelpHandler;
  String FHint;
  bool FShowHint = true;
  Integer FHintPause = 500;
  Integer FHintHidePause = 2500;
  Integer FHintShortPause = 50;
  TColor FHintColor = clInfoBk;
  TClass FHintWindowClass = nullptr;
  TOwned<THintWindow> FHintWindow;
  TControl* FMouseControl = nullptr;
  TControl* FHintControl = nullptr;
  // Where the last hint asked of a control holds (its client coordinates):
  // a move out of it inside the same control asks for a new hint.
  TControl* FHintRectControl = nullptr;
  TRect FHintCursorRect;
  bool FHintActive = false;
  UINT_PTR FHintTimer = 0;
  enum { htNone, htShow, htHide } FHintTimerKind = htNone;
};

// The application's objects; nil outside the forms unit's life.
TApplication* Application();
TScreen* Screen();
TMouse* Mouse();

// What answers message boxes instead of a person: tests set it, and the
// window layer's own dialogs can take its place. It gets the text, the
// caption and the MB_ flags and answers the button's id (mr values).
using TMessageBoxResponder = std::function<Integer(const String& Text, const String& Caption, UINT Flags)>;
TMessageBoxResponder SetMessageBoxResponder(TMessageBoxResponder responder);
const TMessageBoxResponder& MessageBoxResponder();

void InitializeFormsUnit();
void FinalizeFormsUnit();
