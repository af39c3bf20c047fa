#pragma once
// The window system: window classes and procedures, windows with their
// geometry and z-order, the message queue of each thread, timers, the
// painting protocol, focus, activation and input, capture, carets, cursors,
// standard scroll bars, thread hooks, monitors and the system metrics.
// Behaviour follows the Windows documentation; what differs is written at
// the function. Every top-level window paints into a surface of its own;
// where it is shown is the display's business (WinDisplay.h).
//
// Windows belong to the thread that creates them and are used from it;
// PostMessage, PostThreadMessage, SendMessage, SendNotifyMessage,
// SendMessageTimeout and IsWindow may be called from any thread.

#include "platform/win/GdiText.h"
#include "platform/win/WinMessages.h"

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASSW* lpWndClass);
ATOM RegisterClassEx(const WNDCLASSEXW* lpwcx);
// FALSE with ERROR_CLASS_HAS_WINDOWS while windows of it exist.
BOOL UnregisterClass(LPCWSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCWSTR lpClassName, WNDCLASSW* lpWndClass);
BOOL GetClassInfoEx(HINSTANCE hInstance, LPCWSTR lpszClass, WNDCLASSEXW* lpwcx);
int GetClassName(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
ULONG_PTR GetClassLongPtr(HWND hWnd, int nIndex);
ULONG_PTR SetClassLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
// The 32-bit forms read and write four of the extra bytes at an offset, so
// that slots of that size may lie side by side; the named indexes are those
// of the pointer-sized forms, cut to 32 bits.
DWORD GetClassLong(HWND hWnd, int nIndex);
DWORD SetClassLong(HWND hWnd, int nIndex, LONG dwNewLong);
// Class names are looked up without regard to case; an atom may stand for
// a name as MAKEINTATOM does.
inline LPCWSTR MAKEINTATOM(ATOM a) { return reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(a)); }

// ---------------------------------------------------------------------------
// Windows

HWND CreateWindowEx(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
inline HWND CreateWindow(LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                         int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, hInstance,
                        lpParam);
}
// Owned windows first, then the window: WM_DESTROY to it and then to its
// children, WM_NCDESTROY to the children and then to it. Called again for a
// window already being destroyed it answers TRUE and does nothing more.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* lpdwProcessId);

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
// As for the class longs, the 32-bit forms take four extra bytes at an offset.
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

BOOL SetProp(HWND hWnd, LPCWSTR lpString, HANDLE hData);
HANDLE GetProp(HWND hWnd, LPCWSTR lpString);
HANDLE RemoveProp(HWND hWnd, LPCWSTR lpString);
// Ids from 0xC000 on, the same for the same name without regard to case.
UINT RegisterWindowMessage(LPCWSTR lpString);

BOOL SetWindowText(HWND hWnd, LPCWSTR lpString);
int GetWindowText(HWND hWnd, LPWSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
// The window's text as a String (WM_GETTEXT for windows of this thread).
String GetWindowTextString(HWND hWnd);

// The menu bar (a menu of WinMenu.h) a top-level window was made with: the
// non-client area keeps a band for it.
HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU hMenu);
BOOL DrawMenuBar(HWND hWnd);

// ---------------------------------------------------------------------------
// Geometry, order and relations

BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL ShowOwnedPopups(HWND hWnd, BOOL fShow);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
HANDLE BeginDeferWindowPos(int nNumWindows);
HANDLE DeferWindowPos(HANDLE hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                      UINT uFlags);
BOOL EndDeferWindowPos(HANDLE hWinPosInfo);
BOOL BringWindowToTop(HWND hWnd);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
inline BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
  return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
HWND RealChildWindowFromPoint(HWND hwndParent, POINT ptParentClientCoords);
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
HWND GetWindow(HWND hWnd, UINT uCmd);
HWND GetTopWindow(HWND hWnd);
inline HWND GetNextWindow(HWND hWnd, UINT wCmd) { return GetWindow(hWnd, wCmd); }
HWND GetLastActivePopup(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
HWND GetDesktopWindow();
HWND FindWindow(LPCWSTR lpClassName, LPCWSTR lpWindowName);
HWND FindWindowEx(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsWindowUnicode(HWND hWnd);
int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw);
int GetWindowRgn(HWND hWnd, HRGN hRgn);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* pcrKey, BYTE* pbAlpha, DWORD* pdwFlags);
BOOL UpdateLayeredWindow(HWND hWnd, HDC hdcDst, POINT* pptDst, SIZE* psize, HDC hdcSrc, POINT* pptSrc,
                         COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags);
// Frames of the slide, roll or blend drawn on the window's surface, ending
// in the shown or hidden state; the frames take the time the clock says.
BOOL AnimateWindow(HWND hWnd, DWORD dwTime, DWORD dwFlags);
BOOL FlashWindow(HWND hWnd, BOOL bInvert);
BOOL FlashWindowEx(const FLASHWINFO* pfwi);
BOOL LockWindowUpdate(HWND hWndLock);
BOOL OpenIcon(HWND hWnd);
BOOL CloseWindow(HWND hWnd);

// ---------------------------------------------------------------------------
// Messages

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           DWORD_PTR* lpdwResult);
BOOL SendNotifyMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL SendMessageCallback(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, SENDASYNCPROC lpResultCallBack,
                         ULONG_PTR dwData);
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL TranslateMessage(const MSG* lpMsg);
// Calls the window procedure (or a WM_TIMER's timer procedure). An exception
// the procedure raises stays inside: it is reported (SetMessageExceptionReporter)
// and DispatchMessage answers 0.
LRESULT DispatchMessage(const MSG* lpMsg);
BOOL WaitMessage();
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD dwMilliseconds, DWORD dwWakeMask,
                                  DWORD dwFlags);
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
DWORD GetMessagePos();
LONG GetMessageTime();
LPARAM GetMessageExtraInfo();
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID lpReserved);
BOOL ReplyMessage(LRESULT lResult);
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);

// Where an exception that a window procedure, timer procedure or hook raises
// inside the message pump goes: by default a line on the standard error.
using TMessageExceptionReporter = void (*)(const char* what);
TMessageExceptionReporter SetMessageExceptionReporter(TMessageExceptionReporter reporter);

// ---------------------------------------------------------------------------
// Timers and time

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
// No effect here: the layer's timers are as fine as the clock.
UINT timeBeginPeriod(UINT uPeriod);
UINT timeEndPeriod(UINT uPeriod);
constexpr UINT TIMERR_NOERROR = 0;

// ---------------------------------------------------------------------------
// Painting

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
BOOL UpdateWindow(HWND hWnd);
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
// A null window gives the virtual screen: what is drawn on it shows over
// every window until they repaint, and reading it gives what is shown.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
int ReleaseDC(HWND hWnd, HDC hDC);
HWND WindowFromDC(HDC hDC);
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags);
BOOL ScrollDC(HDC hDC, int dx, int dy, const RECT* lprcScroll, const RECT* lprcClip, HRGN hrgnUpdate,
              LPRECT lprcUpdate);
BOOL GdiFlushWindows();
int ExcludeUpdateRgn(HDC hDC, HWND hWnd);
BOOL PaintDesktop(HDC hdc);

// ---------------------------------------------------------------------------
// Focus, activation, enabled state

HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);

// ---------------------------------------------------------------------------
// Mouse and keyboard

HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack);
BOOL DragDetect(HWND hwnd, POINT pt);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT uInterval);
BOOL SwapMouseButton(BOOL fSwap);

SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
BOOL GetKeyboardState(BYTE* lpKeyState);
BOOL SetKeyboardState(BYTE* lpKeyState);
UINT MapVirtualKey(UINT uCode, UINT uMapType);
int ToUnicode(UINT wVirtKey, UINT wScanCode, const BYTE* lpKeyState, LPWSTR pwszBuff, int cchBuff, UINT wFlags);
int ToAscii(UINT uVirtKey, UINT uScanCode, const BYTE* lpKeyState, WORD* lpChar, UINT uFlags);
SHORT VkKeyScan(WCHAR ch);
// US English, code page 1252.
HKL GetKeyboardLayout(DWORD idThread);
int GetKeyNameText(LONG lParam, LPWSTR lpString, int cchSize);
// Recorded, not sounded: tests read what was asked (SoundLog).
BOOL MessageBeep(UINT uType);
BOOL PlaySound(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);
BOOL Beep(DWORD dwFreq, DWORD dwDuration);

// ---------------------------------------------------------------------------
// Cursors and the caret

HCURSOR LoadCursor(HINSTANCE hInstance, LPCWSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int X, int Y);
int ShowCursor(BOOL bShow);
BOOL ClipCursor(const RECT* lpRect);
BOOL GetClipCursor(LPRECT lpRect);
HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName);

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hWnd);
BOOL HideCaret(HWND hWnd);
BOOL SetCaretPos(int X, int Y);
BOOL GetCaretPos(LPPOINT lpPoint);

// The GUI state of a thread: its active, focus and capture windows and the
// caret's window and rectangle (in that window's client coordinates).
constexpr DWORD GUI_CARETBLINKING = 0x00000001, GUI_INMOVESIZE = 0x00000002, GUI_INMENUMODE = 0x00000004,
                GUI_SYSTEMMENUMODE = 0x00000008, GUI_POPUPMENUMODE = 0x00000010;
struct GUITHREADINFO {
  DWORD cbSize = sizeof(GUITHREADINFO);
  DWORD flags = 0;
  HWND hwndActive = nullptr;
  HWND hwndFocus = nullptr;
  HWND hwndCapture = nullptr;
  HWND hwndMenuOwner = nullptr;
  HWND hwndMoveSize = nullptr;
  HWND hwndCaret = nullptr;
  RECT rcCaret{};
};
using LPGUITHREADINFO = GUITHREADINFO*;
// idThread 0 is the calling thread; there is only the one GUI thread here.
BOOL GetGUIThreadInfo(DWORD idThread, LPGUITHREADINFO pgui);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT uMSeconds);

// ---------------------------------------------------------------------------
// Scroll bars

int SetScrollInfo(HWND hwnd, int nBar, const SCROLLINFO* lpsi, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, SCROLLINFO* lpsi);
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);
BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, SCROLLBARINFO* psbi);

// ---------------------------------------------------------------------------
// Hooks (threads of this process only)

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
BOOL CallMsgFilter(LPMSG lpMsg, int nCode);

// ---------------------------------------------------------------------------
// Monitors, metrics and settings

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi);
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, LPRECT, LPARAM);
BOOL EnumDisplayMonitors(HDC hdc, const RECT* lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData);

int GetSystemMetrics(int nIndex);

struct NONCLIENTMETRICSW {
  UINT cbSize = sizeof(NONCLIENTMETRICSW);
  int iBorderWidth = 0, iScrollWidth = 0, iScrollHeight = 0, iCaptionWidth = 0, iCaptionHeight = 0;
  LOGFONTW lfCaptionFont;
  int iSmCaptionWidth = 0, iSmCaptionHeight = 0;
  LOGFONTW lfSmCaptionFont;
  int iMenuWidth = 0, iMenuHeight = 0;
  LOGFONTW lfMenuFont, lfStatusFont, lfMessageFont;
  int iPaddedBorderWidth = 0;
};
using NONCLIENTMETRICS = NONCLIENTMETRICSW;
struct ICONMETRICSW {
  UINT cbSize = sizeof(ICONMETRICSW);
  int iHorzSpacing = 0, iVertSpacing = 0, iTitleWrap = 0;
  LOGFONTW lfFont;
};
struct ANIMATIONINFO {
  UINT cbSize = sizeof(ANIMATIONINFO);
  int iMinAnimate = 0;
};
struct HIGHCONTRASTW {
  UINT cbSize = sizeof(HIGHCONTRASTW);
  DWORD dwFlags = 0;
  LPWSTR lpszDefaultScheme = nullptr;
};
// The answers of a default Windows 7 desktop; the settings a program may
// change here (double-click time, wheel lines, drag full windows, ...) are
// kept for the process. WM_SETTINGCHANGE goes to the top-level windows when
// SPIF_SENDCHANGE asks for it.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
// WM_SETTINGCHANGE and WM_SYSCOLORCHANGE to every top-level window, as the
// system sends them when the desktop's settings change.
void BroadcastSettingChange(UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Odds and ends the libraries call

// Input methods: no context, so that input-method branches are skipped.
using HIMC = HANDLE;
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
HIMC ImmAssociateContext(HWND hWnd, HIMC hIMC);
constexpr DWORD CFS_DEFAULT = 0x0000, CFS_RECT = 0x0001, CFS_POINT = 0x0002, CFS_FORCE_POSITION = 0x0020,
                CFS_CANDIDATEPOS = 0x0040, CFS_EXCLUDE = 0x0080;
// Where the input method's composition window goes.
struct COMPOSITIONFORM {
  DWORD dwStyle = CFS_DEFAULT;
  POINT ptCurrentPos{};
  RECT rcArea{};
};
BOOL ImmSetCompositionWindow(HIMC hIMC, LPVOID lpCompForm);
BOOL ImmSetCompositionFont(HIMC hIMC, LOGFONTW* lplf);
BOOL ImmGetOpenStatus(HIMC hIMC);
// What ImmGetCompositionStringW reads, and the input method's notice that
// its open status changed (WM_IME_NOTIFY).
constexpr DWORD GCS_RESULTSTR = 0x0800;
constexpr WPARAM IMN_SETOPENSTATUS = 0x0008;
// The bytes of the composition's part asked for (into lpBuf when it holds
// dwBufLen bytes); 0 without a context, which is always here.
LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
// Windows that accept dropped files get WM_EX_ACCEPTFILES; delivering
// WM_DROPFILES is the data-transfer code's.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);

// Visual styles and desktop composition report as unavailable, so that
// every control takes its classic painting path.
using HTHEME = HANDLE;
using HPAINTBUFFER = HANDLE;
BOOL IsThemeActive();
BOOL IsAppThemed();
HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
LONG CloseThemeData(HTHEME hTheme);
HPAINTBUFFER BeginBufferedPaint(HDC hdcTarget, const RECT* prcTarget, DWORD dwFormat, void* pPaintParams,
                                HDC* phdc);
LONG EndBufferedPaint(HPAINTBUFFER hBufferedPaint, BOOL fUpdateTarget);
LONG BufferedPaintInit();
LONG BufferedPaintUnInit();
LONG DwmIsCompositionEnabled(BOOL* pfEnabled);
