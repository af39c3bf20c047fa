// The application object and its message loop, the screen and the mouse.

#include <algorithm>
#include <cstdio>

#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/internal/Controls.h"
#include "platform/win/GdiText.h"
#include "platform/win/Modules.h"
#include "platform/win/Ole.h"

using namespace vcl_detail;

namespace {

TApplication* gApplication = nullptr;
TScreen* gScreen = nullptr;
TMouse* gMouse = nullptr;
TMessageBoxResponder gResponder;

constexpr UINT_PTR kHintTimerId = 1;

// An exception leaving a window procedure goes to the application.
void ApplicationExceptionSink(TObject* sender) {
  if (gApplication)
    gApplication->HandleException(sender);
  else
    throw;
}

}  // namespace

TApplication* Application() { return gApplication; }
TScreen* Screen() { return gScreen; }
TMouse* Mouse() { return gMouse; }

TMessageBoxResponder SetMessageBoxResponder(TMessageBoxResponder responder) {
  TMessageBoxResponder old = std::move(gResponder);
  gResponder = std::move(responder);
  return old;
}

const TMessageBoxResponder& MessageBoxResponder() { return gResponder; }

// The application's forms go when the program ends, before any unit's
// finalisation: their controls may still need units above this one as they
// go (the source editor's shared fonts), which the forms would outlive if
// they went with the application at this unit's end.
namespace {
void DoneApplication() {
  if (!gApplication) return;
  gApplication->CancelHint();
  gApplication->DestroyComponents();
}
}  // namespace

void InitializeFormsUnit() {
  gMouse = NewObject<TMouse>();
  gScreen = NewObject<TScreen>(static_cast<TComponent*>(nullptr));
  gApplication = NewObject<TApplication>(static_cast<TComponent*>(nullptr));
  SetExceptionSink(ApplicationExceptionSink);
  AddExitProc(&DoneApplication);
}

void FinalizeFormsUnit() {
  SetExceptionSink(nullptr);
  // The application frees the forms it owns while the screen still lists
  // them.
  FreeObject(gApplication);
  gApplication = nullptr;
  FreeObject(gScreen);
  gScreen = nullptr;
  FreeObject(gMouse);
  gMouse = nullptr;
  gResponder = nullptr;
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  Char path[1024] = {};
  GetModuleFileName(nullptr, path, 1024);
  FExeName = path;
  String name = FExeName;
  const size_t slash = name.find_last_of(u'/');
  if (slash != String::npos) name = name.substr(slash + 1);
  const size_t dot = name.find_last_of(u'.');
  if (dot != String::npos && dot > 0) name = name.substr(0, dot);
  FTitle = name;
  FHintWindowClass = THintWindow::StaticClass();
}

TApplication::~TApplication() = default;

void TApplication::BeforeDestruction() {
  CancelHint();
  TComponent::BeforeDestruction();
  // The forms go first (they may still talk to the application as they
  // close), then the application's window.
  DestroyComponents();
  if (FHintWindow) {
    FHintWindow.reset();
  }
  if (FHandle) {
    SetSynchronizeHook(std::move(FOldWakeHook));
    DestroyWindow(FHandle);
    FHandle = nullptr;
  }
}

LRESULT TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TApplication* app = gApplication;
  if (app && hwnd == app->FHandle) {
    switch (msg) {
      case WM_TIMER:
        if (wParam == kHintTimerId) {
          try {
            app->HintTimerExpired();
          } catch (...) {
            app->HandleException(app);
          }
          return 0;
        }
        break;
      case WM_NULL:
        // Posted by the wake-up hook: another thread left work for this one.
        try {
          CheckSynchronize();
        } catch (...) {
          app->HandleException(app);
        }
        return 0;
      case CM_ACTIONEXECUTE:
      case CM_ACTIONUPDATE: {
        // An action no list or handler took: the active form's targets, then
        // the main form's.
        TCustomForm* form = gScreen ? gScreen->ActiveForm() : nullptr;
        if (form && SendMessage(form->Handle(), msg, wParam, lParam) == 1) return 1;
        TCustomForm* main = app->FMainForm;
        if (main && main != form && main->HandleAllocated() && SendMessage(main->Handle(), msg, wParam, lParam) == 1)
          return 1;
        return 0;
      }
      case WM_ACTIVATEAPP:
        app->FActive = wParam != 0;
        if (wParam) {
          if (app->OnActivate) app->OnActivate(app);
        } else {
          app->CancelHint();
          if (app->OnDeactivate) app->OnDeactivate(app);
        }
        break;
      default:
        break;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND vcl_detail::CreateUtilityWindow(const char16_t* className, WNDPROC proc, const String& title) {
  HINSTANCE inst = GetModuleHandle(nullptr);
  WNDCLASSW wc;
  if (!GetClassInfo(inst, className, &wc)) {
    wc = WNDCLASSW{};
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.lpszClassName = className;
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, className, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
}

HWND TApplication::Handle() {
  if (!FHandle) {
    // A hidden window that timers and application-wide messages go to.
    FHandle = CreateUtilityWindow(u"TApplication", AppWndProc, FTitle);
    // Work another thread leaves for the main thread (Synchronize, Queue)
    // wakes the loop with a message to this window, whose procedure runs it.
    if (FHandle) FOldWakeHook = SetSynchronizeHook([window = FHandle] { PostMessage(window, WM_NULL, 0, 0); });
  }
  return FHandle;
}

void TApplication::SetTitle(const String& value) {
  FTitle = value;
  if (FHandle) SetWindowText(FHandle, value.c_str());
}

void TApplication::Initialize() {
  // The units have started already (TUnitsScope); the window is made here
  // so that the first form has an application window to stand by.
  Handle();
  FTerminated = false;
}

void TApplication::FormCreated(TCustomForm* form) {
  if (!FMainForm && form) {
    form->HandleNeeded();
    FMainForm = form;
  }
}

void TApplication::CreateForm(TClass instanceClass, TComponent*& reference) {
  if (!instanceClass || !instanceClass->Factory)
    throw EInvalidOperation(Format(u"Cannot create a form of class %s",
                                   {instanceClass ? String(instanceClass->Name) : String(u"nil")}));
  TObject* obj = instanceClass->Factory(this);
  reference = dynamic_cast<TComponent*>(obj);
  FormCreated(dynamic_cast<TCustomForm*>(obj));
}

void TApplication::Run() {
  if (!FMainForm) return;
  if (FShowMainForm) FMainForm->SetVisible(true);
  do {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  } while (!FTerminated);
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::IsHintMessage(const MSG& msg) {
  if (FHintWindow && FHintActive && FHintWindow->IsHintMsg(msg)) CancelHint();
  return false;
}

bool TApplication::ProcessMessage(MSG& msg) {
  // The window the wake-up hook posts to must exist before the loop waits.
  Handle();
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool handled = false;
  if (OnMessage) OnMessage(msg, handled);
  if (handled || IsHintMessage(msg) || IsKeyMsg(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessage(&msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::Idle(const MSG&) {
  DoMouseIdle();
  bool done = true;
  try {
    if (OnIdle) OnIdle(this, done);
    // Work that arrived before the hook's message did runs now, and the
    // loop looks again instead of waiting.
    if (CheckSynchronize()) done = false;
    if (done && gScreen) {
      // The idle-time action update: each visible, enabled form asks its
      // controls' actions for their state.
      for (Integer i = 0; i < gScreen->FormCount(); ++i) {
        TCustomForm* f = gScreen->Forms(i);
        if (f->HandleAllocated() && IsWindowVisible(f->Handle()) && IsWindowEnabled(f->Handle())) f->UpdateActions();
      }
    }
  } catch (...) {
    HandleException(this);
  }
  if (done && !FTerminated) WaitMessage();
}

void TApplication::HandleException(TObject* sender) {
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  std::exception_ptr p = std::current_exception();
  if (!p) return;
  try {
    std::rethrow_exception(p);
  } catch (EAbort&) {
    // Silent by design.
  } catch (EDialogUnanswered&) {
    // A dialog a test left unanswered ends the test, whatever handles the
    // application's exceptions, instead of becoming one more message box.
    throw;
  } catch (Exception& e) {
    if (OnException)
      OnException(sender, &e);
    else
      ShowException(&e);
  } catch (std::exception& e) {
    Exception wrapped(String(e.what(), e.what() + std::char_traits<char>::length(e.what())));
    if (OnException)
      OnException(sender, &wrapped);
    else
      ShowException(&wrapped);
  }
}

void TApplication::ShowException(Exception* e) {
  String msg = e->Message();
  // The message as a sentence.
  if (!msg.empty() && msg.back() > u'.') msg += u'.';
  MessageBox(msg, FTitle, MB_OK | MB_ICONHAND);
}

Integer TApplication::MessageBox(const String& text, const String& caption, UINT flags) {
  // A test's dialog responder comes before the older message-box responder.
  if (gResponder && !TDialogResponder::Current()) return gResponder(text, caption, flags);
  return ::MessageBox(Handle(), text, caption, flags);
}

bool TApplication::HelpCommand(Word command, NativeInt data) {
  bool callHelp = true;
  bool result = false;
  if (OnHelp) result = OnHelp(command, data, callHelp);
  if (callHelp && FHelpHandler) result = FHelpHandler(FHelpFile, command, data);
  return result;
}

bool TApplication::HelpContext(Integer context) {
  constexpr Word kHelpContext = 0x0001;
  return HelpCommand(kHelpContext, context);
}

bool TApplication::HelpKeyword(const String& keyword) {
  // HELP_KEY: the data points at the zero-terminated keyword.
  constexpr Word kHelpKey = 0x0101;
  return HelpCommand(kHelpKey, reinterpret_cast<NativeInt>(keyword.c_str()));
}

void TApplication::SetHint(const String& value) {
  if (FHint == value) return;
  FHint = value;
  if (OnHint) OnHint(this);
}

void TApplication::SetShowHint(bool value) {
  if (FShowHint == value) return;
  FShowHint = value;
  if (!value) CancelHint();
}

// --- Hints ----------------------------------------------------------------------

void TApplication::DoMouseIdle() {
  POINT p;
  GetCursorPos(&p);
  TControl* c = FindDragTarget(Point(p.x, p.y), true);
  if (c == FMouseControl) {
    // Inside the same control a hint belongs to its cursor rectangle (a
    // cell, a column): leaving it asks for the next one.
    if (c && c == FHintRectControl && FShowHint && c->ShowHint() &&
        !FHintCursorRect.Contains(c->ScreenToClient(Point(p.x, p.y))))
      StartHintPause(c);
    return;
  }
  FMouseControl = c;
  SetHint(c ? LongHint(c->Hint()) : String());
  FHintRectControl = nullptr;
  // A new control under the mouse starts the hint pause again (shortly,
  // when a hint is showing already). A control without a hint text of its
  // own may still make one in its CM_HINTSHOW answer.
  if (!FShowHint) return;
  StartHintPause(c && c->ShowHint() ? c : nullptr);
}

void TApplication::StartHintPause(TControl* control) {
  const bool wasActive = FHintActive;
  if (FHintActive) {
    FHintActive = false;
    if (FHintWindow) FHintWindow->ReleaseHandle();
  }
  if (FHintTimer) {
    KillTimer(Handle(), kHintTimerId);
    FHintTimer = 0;
  }
  FHintTimerKind = htNone;
  FHintControl = nullptr;
  FHintRectControl = nullptr;
  if (!control) return;
  FHintControl = control;
  Integer pause = wasActive ? FHintShortPause : FHintPause;
  auto alive = vcl_detail::LifeWatch(control);
  control->Perform(CM_HINTSHOWPAUSE, wasActive ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
  if (!*alive || FHintControl != control) return;
  FHintTimerKind = htShow;
  FHintTimer = SetTimer(Handle(), kHintTimerId, static_cast<UINT>(std::max(pause, 0)), nullptr);
}

void TApplication::HintTimerExpired() {
  KillTimer(Handle(), kHintTimerId);
  FHintTimer = 0;
  if (FHintTimerKind == htHide) {
    CancelHint();
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ActivateHint(Point(p.x, p.y));
}

void TApplication::ActivateHint(const TPoint& cursorPos) {
  TControl* c = FHintControl ? FHintControl : FindDragTarget(cursorPos, true);
  if (!c || !FShowHint) return;
  THintInfo info;
  info.HintControl = c;
  info.CursorPos = c->ScreenToClient(cursorPos);
  info.HintPos = Point(cursorPos.X, cursorPos.Y + 20);
  info.HintMaxWidth = Screen()->Width();
  info.HintColor = FHintColor;
  info.CursorRect = c->ClientRect();
  info.HideTimeout = FHintHidePause;
  info.HintStr = ShortHint(c->Hint());
  info.HintWindowClass = FHintWindowClass;
  auto alive = vcl_detail::LifeWatch(c);
  bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (!*alive) return;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  canShow = canShow && !info.HintStr.empty();
  // A shown hint holds while the mouse stays in its cursor rectangle; a
  // refused one only while the mouse rests, so that moving on asks again.
  FHintRectControl = c;
  FHintCursorRect = canShow ? info.CursorRect
                            : Rect(info.CursorPos.X, info.CursorPos.Y, info.CursorPos.X + 1, info.CursorPos.Y + 1);
  if (!canShow) return;
  // A control may ask for a hint window of its own class: the window of
  // another class goes, and one of the asked class takes its place.
  if (FHintWindow && info.HintWindowClass && FHintWindow->ClassType() != info.HintWindowClass) FHintWindow.reset();
  if (!FHintWindow) {
    const TClass cls = info.HintWindowClass ? info.HintWindowClass : FHintWindowClass;
    TObject* obj = cls && cls->Factory ? cls->Factory(nullptr) : nullptr;
    FHintWindow.reset(dynamic_cast<THintWindow*>(obj));
    if (!FHintWindow) {
      FreeObject(obj);
      FHintWindow.reset(NewObject<THintWindow>(static_cast<TComponent*>(nullptr)));
    }
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // Moved to the hint's place as measured: a window may reach past its
  // text's corner (a tooltip covering a cell's border).
  r.Offset(info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  FHintActive = true;
  if (info.HideTimeout > 0) {
    FHintTimerKind = htHide;
    FHintTimer = SetTimer(Handle(), kHintTimerId, static_cast<UINT>(info.HideTimeout), nullptr);
  }
}

void TApplication::ControlDestroyed(TControl* control) {
  if (FMouseControl == control) FMouseControl = nullptr;
  if (FHintRectControl == control) FHintRectControl = nullptr;
  if (FHintControl == control) CancelHint();
}

void TApplication::CancelHint() {
  if (FHintTimer && FHandle) KillTimer(FHandle, kHintTimerId);
  FHintTimer = 0;
  FHintTimerKind = htNone;
  if (FHintWindow && FHintActive) FHintWindow->ReleaseHandle();
  FHintActive = false;
  FHintControl = nullptr;
}

// ---------------------------------------------------------------------------
// TScreen

namespace {

void FontFromLogFont(TFont* font, const LOGFONTW& lf) {
  font->SetName(lf.lfFaceName);
  font->SetHeight(lf.lfHeight);
  TFontStyles s;
  if (lf.lfWeight >= 700) s.Include(fsBold);
  if (lf.lfItalic) s.Include(fsItalic);
  font->SetStyle(s);
}

int EnumFontName(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* list = reinterpret_cast<TStringList*>(data);
  const String name = lf->lfFaceName;
  if (!name.empty() && name[0] != u'@' && list->IndexOf(name) < 0) list->Add(name);
  return 1;
}

}  // namespace

TScreen::TScreen(TComponent* owner) : TComponent(owner) {
  FHintFont.reset(NewObject<TFont>());
  FMenuFont.reset(NewObject<TFont>());
  FIconFont.reset(NewObject<TFont>());
  NONCLIENTMETRICSW ncm;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    FontFromLogFont(FHintFont.get(), ncm.lfStatusFont);
    FontFromLogFont(FMenuFont.get(), ncm.lfMenuFont);
    FontFromLogFont(FIconFont.get(), ncm.lfMessageFont);
  }
  FHintFont->SetColor(clInfoText);
  FMenuFont->SetColor(clMenuText);
  // The standard cursors, numbered as the class library numbers them.
  static constexpr std::pair<TCursor, uintptr_t> kStandard[] = {
      {crArrow, IDC_ARROW},       {crCross, IDC_CROSS},       {crIBeam, IDC_IBEAM},
      {crSizeNESW, IDC_SIZENESW}, {crSizeNS, IDC_SIZENS},     {crSizeNWSE, IDC_SIZENWSE},
      {crSizeWE, IDC_SIZEWE},     {crUpArrow, IDC_UPARROW},   {crHourGlass, IDC_WAIT},
      {crDrag, IDC_ARROW},        {crNoDrop, IDC_NO},         {crHSplit, IDC_SIZEWE},
      {crVSplit, IDC_SIZENS},     {crMultiDrag, IDC_ARROW},   {crSQLWait, IDC_WAIT},
      {crNo, IDC_NO},             {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},
      {crHandPoint, IDC_HAND},    {crSizeAll, IDC_SIZEALL},
  };
  for (const auto& [id, res] : kStandard) {
    // The drag cursors are the window layer's own drawings, not system ones.
    HCURSOR c = id == crDrag       ? StandardDragCursor(TDragCursorKind::Move)
                : id == crNoDrop    ? StandardDragCursor(TDragCursorKind::NoDrop)
                : id == crMultiDrag ? StandardDragCursor(TDragCursorKind::MultiDrag)
                                    : LoadCursor(nullptr, MAKEINTRESOURCE(res));
    FCursorList.emplace_back(id, c);
  }
  FCursorList.emplace_back(crDefault, LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
}

TScreen::~TScreen() {
  for (TMonitor* m : FMonitors) FreeObject(m);
  FFonts.reset();
  FIconFont.reset();
  FMenuFont.reset();
  FHintFont.reset();
}

void TScreen::AddForm(TCustomForm* form) {
  if (std::find(FForms.begin(), FForms.end(), form) == FForms.end()) FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
  if (FActiveForm == form) {
    FActiveForm = nullptr;
    FActiveControl = nullptr;
  }
  if (FActiveControl && GetParentForm(FActiveControl) == form) FActiveControl = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form) {
  if (FActiveForm == form) return;
  FActiveForm = form;
  // The active form is first in the list, as the z-order goes.
  auto it = std::find(FForms.begin(), FForms.end(), form);
  if (it != FForms.end()) std::rotate(FForms.begin(), it, it + 1);
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* control) {
  if (FActiveControl == control) return;
  FActiveControl = control;
  if (OnActiveControlChange) OnActiveControlChange(this);
}

HCURSOR TScreen::Cursors(TCursor index) {
  for (const auto& [id, h] : FCursorList)
    if (id == index) return h;
  return Cursors(crArrow);
}

void TScreen::SetCursors(TCursor index, HCURSOR handle) {
  if (index == crDefault) return;
  auto it = std::find_if(FCursorList.begin(), FCursorList.end(), [&](const auto& e) { return e.first == index; });
  if (it != FCursorList.end()) FCursorList.erase(it);
  if (handle) FCursorList.emplace_back(index, handle);
}

void TScreen::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  ::SetCursor(Cursors(value == crDefault ? crArrow : value));
}

TStrings* TScreen::Fonts() {
  if (!FFonts) {
    FFonts.reset(NewObject<TStringList>());
    HDC dc = GetDC(nullptr);
    // An empty face name asks for every family, once each.
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(dc, &lf, EnumFontName, reinterpret_cast<LPARAM>(FFonts.get()), 0);
    ReleaseDC(nullptr, dc);
    FFonts->Sort();
  }
  return FFonts.get();
}

TRect TScreen::WorkAreaRect() {
  RECT r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return ToTRect(r);
}

TRect TScreen::DesktopRect() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return Rect(x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

namespace {
BOOL CollectMonitor(HMONITOR h, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(h);
  return TRUE;
}
}  // namespace

void TScreen::LoadMonitors() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&handles));
  for (HMONITOR h : handles) {
    if (FindMonitor(h)) continue;
    auto* m = NewObject<TMonitor>();
    m->FHandle = h;
    m->FMonitorNum = static_cast<Integer>(FMonitors.size());
    FMonitors.push_back(m);
  }
}

TMonitor* TScreen::FindMonitor(HMONITOR handle) {
  for (TMonitor* m : FMonitors)
    if (m->FHandle == handle) return m;
  return nullptr;
}

Integer TScreen::MonitorCount() {
  LoadMonitors();
  return static_cast<Integer>(FMonitors.size());
}

TMonitor* TScreen::Monitors(Integer index) {
  LoadMonitors();
  if (index < 0 || index >= static_cast<Integer>(FMonitors.size()))
    throw EListError(Format(u"List index out of bounds (%d)", {index}));
  return FMonitors[static_cast<size_t>(index)];
}

namespace {
DWORD MonitorFlags(TMonitorDefaultTo d) {
  return d == mdNull ? MONITOR_DEFAULTTONULL : d == mdPrimary ? MONITOR_DEFAULTTOPRIMARY : MONITOR_DEFAULTTONEAREST;
}
}  // namespace

TMonitor* TScreen::MonitorFromPoint(const TPoint& point, TMonitorDefaultTo defaultTo) {
  HMONITOR h = ::MonitorFromPoint(POINT{point.X, point.Y}, MonitorFlags(defaultTo));
  if (!h) return nullptr;
  LoadMonitors();
  return FindMonitor(h);
}

TMonitor* TScreen::MonitorFromWindow(HWND handle, TMonitorDefaultTo defaultTo) {
  HMONITOR h = ::MonitorFromWindow(handle, MonitorFlags(defaultTo));
  if (!h) return nullptr;
  LoadMonitors();
  return FindMonitor(h);
}

TRect TMonitor::BoundsRect() {
  MONITORINFO mi;
  GetMonitorInfo(FHandle, &mi);
  return ToTRect(mi.rcMonitor);
}

TRect TMonitor::WorkareaRect() {
  MONITORINFO mi;
  GetMonitorInfo(FHandle, &mi);
  return ToTRect(mi.rcWork);
}

bool TMonitor::Primary() {
  MONITORINFO mi;
  GetMonitorInfo(FHandle, &mi);
  return (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

// ---------------------------------------------------------------------------
// TMouse

TPoint TMouse::CursorPos() {
  POINT p{};
  GetCursorPos(&p);
  return Point(p.x, p.y);
}

void TMouse::SetCursorPos(const TPoint& value) { ::SetCursorPos(value.X, value.Y); }

void TMouse::SetCapture(HWND value) {
  if (value)
    ::SetCapture(value);
  else
    ReleaseCapture();
}

Integer TMouse::WheelScrollLines() {
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return static_cast<Integer>(lines);
}
