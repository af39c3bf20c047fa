// The system's facts: metrics and parameters of a default Windows 7 desktop
// at 96 dots per inch, the one monitor, the settings broadcasts, sounds that
// are recorded instead of played, and the entry points of input methods,
// visual styles and composition that report as unavailable.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/rtl/Threads.h"
#include "platform/win/LastError.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

// Answers questions about the desktop from constants in kMetrics, from the display's size and from
// one shared Settings object reached through St(). In SystemParametersInfo a query returns
// straight from its case, while a change falls out of the switch so that it can be broadcast to
// the top-level windows. Work() joins the display's size with a work area set by a program, and
// the metrics and monitor functions build on it. The sound functions append to a log that tests
// read and clear. AnimateWindow stands apart: it rewrites the pixels or the alpha of the window's
// surface frame by frame.
struct MetricEntry {
  int index;
  int value;
};

// The table tests rely on; the screen-sized entries come from the display.
constexpr MetricEntry kMetrics[] = {
    {SM_CXVSCROLL, 17},      {SM_CYHSCROLL, 17},     {SM_CYCAPTION, 22},       {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},        {SM_CXFIXEDFRAME, 3},   {SM_CYFIXEDFRAME, 3},     {SM_CYVTHUMB, 17},
    {SM_CXHTHUMB, 17},       {SM_CXICON, 32},        {SM_CYICON, 32},          {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},       {SM_CYMENU, 20},        {SM_CYKANJIWINDOW, 0},    {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 17},      {SM_CXHSCROLL, 17},     {SM_DEBUG, 0},            {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 132},         {SM_CYMIN, 38},         {SM_CXSIZE, 36},          {SM_CYSIZE, 22},
    {SM_CXSIZEFRAME, 4},     {SM_CYSIZEFRAME, 4},    {SM_CXMINTRACK, 132},     {SM_CYMINTRACK, 38},
    {SM_CXDOUBLECLK, 4},     {SM_CYDOUBLECLK, 4},    {SM_CXICONSPACING, 75},   {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0}, {SM_DBCSENABLED, 0},  {SM_CMOUSEBUTTONS, 3},    {SM_SECURE, 0},
    {SM_CXEDGE, 2},          {SM_CYEDGE, 2},         {SM_CXMINSPACING, 160},   {SM_CYMINSPACING, 28},
    {SM_CXSMICON, 16},       {SM_CYSMICON, 16},      {SM_CYSMCAPTION, 20},     {SM_CXSMSIZE, 20},
    {SM_CYSMSIZE, 20},       {SM_CXMENUSIZE, 19},    {SM_CYMENUSIZE, 19},      {SM_ARRANGE, 8},
    {SM_CXMINIMIZED, 160},   {SM_CYMINIMIZED, 28},   {SM_NETWORK, 3},          {SM_CLEANBOOT, 0},
    {SM_CXDRAG, 4},          {SM_CYDRAG, 4},         {SM_SHOWSOUNDS, 0},       {SM_CXMENUCHECK, 15},
    {SM_CYMENUCHECK, 15},    {SM_SLOWMACHINE, 0},    {SM_MIDEASTENABLED, 0},   {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},  {SM_YVIRTUALSCREEN, 0}, {SM_CMONITORS, 1},        {SM_SAMEDISPLAYFORMAT, 1},
    {SM_IMMENABLED, 0},      {SM_CXFOCUSBORDER, 1},  {SM_CYFOCUSBORDER, 1},    {SM_TABLETPC, 0},
    {SM_MEDIACENTER, 0},     {SM_CXPADDEDBORDER, 4}, {SM_REMOTESESSION, 0},
};

// One instance serves the whole process. The lock is taken around workSet, work and sounds; it is
// not recursive, so code that holds it must not call Work(), Record() or anything that leads to
// them.
struct Settings {
  std::mutex lock;
  UINT wheelLines = 3, wheelChars = 3;
  // These are BOOL and not bool because queries copy a field to the caller through Out, which
  // writes as many bytes as the field's type has.
  BOOL dragFullWindows = TRUE, dropShadow = TRUE, menuAnimation = TRUE, menuFade = TRUE,
       toolTipAnimation = TRUE, toolTipFade = TRUE, keyboardCues = FALSE, flatMenu = TRUE, gradientCaptions = TRUE,
       hotTracking = TRUE, comboAnimation = TRUE, listSmooth = TRUE, selectionFade = TRUE, cursorShadow = TRUE,
       uiEffects = TRUE, clientAnimation = TRUE, fontSmoothing = TRUE, beep = TRUE;
  UINT hoverTime = 400, hoverWidth = 4, hoverHeight = 4, menuShowDelay = 400, keyboardDelay = 1,
       keyboardSpeed = 31, caretWidth = 1, focusBorder = 1;
  // While this is false the work area is the whole display and follows its size; once set, the
  // stored rectangle is used as it stands.
  bool workSet = false;
  RECT work{};
  std::vector<TSoundRecord> sounds;
};
Settings& St() {
  // Built on the first call, so it is ready even for code that runs during static initialization.
  static Settings s;
  return s;
}

// The handle is a plain value that is compared and handed out, never followed as a pointer.
HMONITOR const kMonitor = reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x10001));

// Clears the whole record first, so every field not named here is zero. A negative height asks for
// the character height without internal leading: -12 at 96 dots per inch is 12 * 72 / 96 = 9
// points.
void Face(LOGFONTW& lf, int height, int weight) {
  lf = LOGFONTW{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = 1;  // DEFAULT_CHARSET
  lf.lfQuality = 5;  // CLEARTYPE_QUALITY, as the desktop asks for
  const char16_t name[] = u"Segoe UI";
  // The copy includes the terminator: 8 letters and the null make 9 units, within the 32 that
  // lfFaceName holds.
  std::memcpy(lf.lfFaceName, name, sizeof name);
}

// Right and bottom lie just outside the screen: a display of 1024 by 768 gives {0, 0, 1024, 768}.
RECT ScreenRect() {
  SIZE s = gdi::ScreenSize();
  return RECT{0, 0, s.cx, s.cy};
}

// Returns a copy made under the lock, so that a rectangle half written by SPI_SETWORKAREA is not
// seen. The caller must not hold the lock already.
RECT Work() {
  std::lock_guard<std::mutex> l(St().lock);
  return St().workSet ? St().work : ScreenRect();
}

// A buffer that is missing: refused with the error every action gives.
BOOL Refused() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// The type of v decides how many bytes are written through p, so it has to match what the action's
// caller passes. That is why constants are cast to BOOL, UINT, int or DWORD where they are handed
// in.
template <class T>
BOOL Out(PVOID p, T v) {
  if (!p) return Refused();
  *static_cast<T*>(p) = v;
  return TRUE;
}

// The log grows with each call until ClearSoundLog empties it.
void Record(const String& sound, DWORD flags) {
  std::lock_guard<std::mutex> l(St().lock);
  TSoundRecord r;
  r.Sound = sound;
  r.Flags = flags;
  St().sounds.push_back(r);
}

}  // namespace

// Searches the table from the front. An index that is not listed gives 0, the same as an entry
// whose value is 0, and the sizes that depend on the display are not found here; GetSystemMetrics
// works those out.
int Metric(int index) {
  for (const MetricEntry& m : kMetrics)
    if (m.index == index) return m.value;
  return 0;
}

}  // namespace wm

using namespace wm;

int GetSystemMetrics(int index) {
  SIZE s = gdi::ScreenSize();
  RECT work = Work();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    // The largest tracking size goes 12 pixels beyond the display: a width of 1024 gives 1036.
    case SM_CXMAXTRACK: return index == SM_CXMAXTRACK ? s.cx + 12 : s.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXTRACK: return index == SM_CYMAXTRACK ? s.cy + 12 : s.cy;
    case SM_CXFULLSCREEN: return work.right - work.left;
    // The client height of a full-screen window leaves out its caption: a work area 768 high gives
    // 768 - 22 = 746.
    case SM_CYFULLSCREEN: return work.bottom - work.top - Metric(SM_CYCAPTION);
    // A maximized window hangs over the work area by its frame on both sides: 2 * (4 + 4) = 16, so
    // a work area 1024 wide gives 1040.
    case SM_CXMAXIMIZED: return work.right - work.left + 2 * (Metric(SM_CXSIZEFRAME) + Metric(SM_CXPADDEDBORDER));
    // The padded border has one metric for both axes, so the CX index is right here too.
    case SM_CYMAXIMIZED: return work.bottom - work.top + 2 * (Metric(SM_CYSIZEFRAME) + Metric(SM_CXPADDEDBORDER));
    // Asked afresh each time, ahead of the table, so a swap of the buttons shows at once.
    case SM_SWAPBUTTON: return MouseButtonsSwapped() ? 1 : 0;
    default: return Metric(index);
  }
}

// Cases that read return at once and never reach the broadcast. Cases that write set changed and
// break, so a new writing case must do both or the windows will not hear of it. Of winIni only
// SPIF_SENDCHANGE is looked at.
BOOL SystemParametersInfo(UINT action, UINT uiParam, PVOID pv, UINT winIni) {
  Settings& s = St();
  BOOL ok = TRUE;
  bool changed = false;
  // For a read, pv is where the answer goes and null is refused. For a write, pv is the value
  // itself and not an address: null stores FALSE and anything else stores TRUE.
  auto flag = [&](BOOL& field, bool get) -> BOOL {
    if (get) return Out(pv, field);
    field = static_cast<BOOL>(reinterpret_cast<uintptr_t>(pv) != 0);
    changed = true;
    return TRUE;
  };
  switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(pv);
      // Programs written for systems before the padded border ask with the
      // record without its last field; they get all the rest, and nothing is
      // written past what they hold.
      constexpr UINT kWithoutPadding = sizeof(NONCLIENTMETRICSW) - sizeof(int);
      // The size is the only sign of which record the caller holds, so one that matches neither
      // form is refused before a field is written.
      if (!m || (m->cbSize != sizeof(NONCLIENTMETRICSW) && m->cbSize != kWithoutPadding)) return Refused();
      m->iBorderWidth = 1;
      m->iScrollWidth = Metric(SM_CXVSCROLL);
      m->iScrollHeight = Metric(SM_CYHSCROLL);
      m->iCaptionWidth = Metric(SM_CXSIZE);
      // One less than the metric, which counts a border line: 22 - 1 = 21 here, and 20 - 1 = 19
      // for the small caption below.
      m->iCaptionHeight = Metric(SM_CYCAPTION) - 1;
      Face(m->lfCaptionFont, -12, 400);
      m->iSmCaptionWidth = Metric(SM_CXSMSIZE);
      m->iSmCaptionHeight = Metric(SM_CYSMCAPTION) - 1;
      Face(m->lfSmCaptionFont, -12, 400);
      m->iMenuWidth = Metric(SM_CXMENUSIZE);
      m->iMenuHeight = Metric(SM_CYMENUSIZE);
      Face(m->lfMenuFont, -12, 400);
      Face(m->lfStatusFont, -12, 400);
      Face(m->lfMessageFont, -12, 400);
      if (m->cbSize == sizeof(NONCLIENTMETRICSW)) m->iPaddedBorderWidth = Metric(SM_CXPADDEDBORDER);
      return TRUE;
    }
    case SPI_GETICONMETRICS: {
      auto* m = static_cast<ICONMETRICSW*>(pv);
      if (!m) return Refused();
      m->iHorzSpacing = Metric(SM_CXICONSPACING);
      m->iVertSpacing = Metric(SM_CYICONSPACING);
      m->iTitleWrap = 1;
      Face(m->lfFont, -12, 400);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
      auto* lf = static_cast<LOGFONTW*>(pv);
      if (!lf) return Refused();
      Face(*lf, -12, 400);
      return TRUE;
    }
    // Work() has released the lock before Out writes to the caller's memory.
    case SPI_GETWORKAREA: return Out(pv, Work());
    case SPI_SETWORKAREA: {
      if (!pv) return Refused();
      // The guard ends with this block, before the broadcast after the switch. Held longer, it
      // would deadlock a window that asks for the work area while handling the message on this
      // thread.
      std::lock_guard<std::mutex> l(s.lock);
      s.work = *static_cast<RECT*>(pv);
      s.workSet = true;
      changed = true;
      break;
    }
    case SPI_GETWHEELSCROLLLINES: return Out(pv, s.wheelLines);
    // The new count comes in uiParam and pv is ignored.
    case SPI_SETWHEELSCROLLLINES: s.wheelLines = uiParam; changed = true; break;
    case SPI_GETWHEELSCROLLCHARS: return Out(pv, s.wheelChars);
    case SPI_GETDRAGFULLWINDOWS: return flag(s.dragFullWindows, true);
    case SPI_GETDROPSHADOW: return flag(s.dropShadow, true);
    case SPI_GETMENUANIMATION: return flag(s.menuAnimation, true);
    case SPI_GETMENUFADE: return flag(s.menuFade, true);
    case SPI_GETTOOLTIPANIMATION: return flag(s.toolTipAnimation, true);
    case SPI_GETTOOLTIPFADE: return flag(s.toolTipFade, true);
    case SPI_GETKEYBOARDCUES: return flag(s.keyboardCues, true);
    case SPI_SETKEYBOARDCUES: flag(s.keyboardCues, false); break;  // the value comes in pvParam
    case SPI_GETFLATMENU: return flag(s.flatMenu, true);
    case SPI_GETGRADIENTCAPTIONS: return flag(s.gradientCaptions, true);
    case SPI_GETHOTTRACKING: return flag(s.hotTracking, true);
    case SPI_GETCOMBOBOXANIMATION: return flag(s.comboAnimation, true);
    case SPI_GETLISTBOXSMOOTHSCROLLING: return flag(s.listSmooth, true);
    case SPI_GETSELECTIONFADE: return flag(s.selectionFade, true);
    case SPI_GETCURSORSHADOW: return flag(s.cursorShadow, true);
    case SPI_GETUIEFFECTS: return flag(s.uiEffects, true);
    case SPI_GETCLIENTAREAANIMATION: return flag(s.clientAnimation, true);
    case SPI_GETFONTSMOOTHING: return flag(s.fontSmoothing, true);
    case SPI_GETBEEP: return flag(s.beep, true);
    case SPI_GETMOUSEHOVERTIME: return Out(pv, s.hoverTime);
    case SPI_GETMOUSEHOVERWIDTH: return Out(pv, s.hoverWidth);
    case SPI_GETMOUSEHOVERHEIGHT: return Out(pv, s.hoverHeight);
    case SPI_GETMENUSHOWDELAY: return Out(pv, s.menuShowDelay);
    case SPI_GETKEYBOARDDELAY: return Out(pv, s.keyboardDelay);
    case SPI_GETKEYBOARDSPEED: return Out(pv, s.keyboardSpeed);
    case SPI_GETCARETWIDTH: return Out(pv, s.caretWidth);
    // Width and height share one field, so they cannot differ.
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT: return Out(pv, s.focusBorder);
    case SPI_GETFONTSMOOTHINGTYPE: return Out(pv, static_cast<UINT>(2));
    case SPI_GETFONTSMOOTHINGCONTRAST: return Out(pv, static_cast<UINT>(1200));
    // All of these are features that are off; they share one answer, written as a BOOL.
    case SPI_GETSCREENREADER:
    case SPI_GETSNAPTODEFBUTTON:
    case SPI_GETACTIVEWINDOWTRACKING:
    case SPI_GETMOUSESONAR:
    case SPI_GETMOUSECLICKLOCK:
    case SPI_GETMOUSEVANISH:
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
    case SPI_GETLOWPOWERACTIVE:
    case SPI_GETPOWEROFFACTIVE:
    case SPI_GETMENUDROPALIGNMENT: return Out(pv, static_cast<BOOL>(FALSE));
    case SPI_GETSHOWIMEUI:
    case SPI_GETICONTITLEWRAP:
    case SPI_GETFASTTASKSWITCH:
    // Of the four, the first two answer TRUE and the last two FALSE.
    case SPI_GETKEYBOARDPREF: return Out(pv, static_cast<BOOL>(action == SPI_GETSHOWIMEUI || action == SPI_GETICONTITLEWRAP));
    case SPI_GETBORDER: return Out(pv, static_cast<int>(1));
    case SPI_GETMOUSESPEED: return Out(pv, static_cast<int>(10));
    case SPI_GETSCREENSAVETIMEOUT: return Out(pv, static_cast<int>(0));
    case SPI_GETFOREGROUNDLOCKTIMEOUT: return Out(pv, static_cast<DWORD>(200000));
    case SPI_GETFOREGROUNDFLASHCOUNT: return Out(pv, static_cast<DWORD>(3));
    case SPI_GETMOUSE: {
      if (!pv) return Refused();
      // The caller must have room for three ints; nothing in the call tells their number.
      int* v = static_cast<int*>(pv);
      v[0] = 6;
      v[1] = 10;
      v[2] = 1;
      return TRUE;
    }
    case SPI_GETANIMATION: {
      auto* a = static_cast<ANIMATIONINFO*>(pv);
      if (!a) return Refused();
      // Only this field is written; cbSize stays as the caller set it.
      a->iMinAnimate = 1;
      return TRUE;
    }
    case SPI_GETHIGHCONTRAST: {
      auto* hc = static_cast<HIGHCONTRASTW*>(pv);
      if (!hc) return Refused();
      // With no flag set, high contrast reads as off, and the scheme name is null, so there is no
      // string for the caller to copy or free.
      hc->dwFlags = 0;
      hc->lpszDefaultScheme = nullptr;
      return TRUE;
    }
    // The time is not kept in Settings but handed to SetDoubleClickTime.
    case SPI_SETDOUBLECLICKTIME: SetDoubleClickTime(uiParam); changed = true; break;
    case SPI_SETDRAGFULLWINDOWS:  // the value comes in uiParam
      s.dragFullWindows = uiParam ? TRUE : FALSE;
      changed = true;
      break;
    // An action not listed fails, and ok being false also keeps it from being broadcast.
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      ok = FALSE;
  }
  // The action travels as wParam, so a window can tell which setting changed.
  if (ok && changed && (winIni & SPIF_SENDCHANGE)) BroadcastSettingChange(WM_SETTINGCHANGE, action, 0);
  return ok;
}

void BroadcastSettingChange(UINT message, WPARAM wp, LPARAM lp) {
  std::vector<HWND> tops;
  // The handles are copied before anything is sent, because a window that handles the message may
  // create or destroy others and so change the list being walked. Handles are kept instead of
  // pointers, since a window may be gone by its turn.
  for (Window* t : Desktop()->children) tops.push_back(t->hwnd);
  for (HWND t : tops) SendNotifyMessage(t, message, wp, lp);
}

// ---------------------------------------------------------------------------
// Monitors

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  RECT s = ScreenRect();
  // With one monitor, nearest and primary mean the same, so only MONITOR_DEFAULTTONULL can give
  // null, and only for a point off the screen. The right and bottom edges count as off: x = 1024
  // misses a display 1024 wide.
  if (PtInRect(&s, pt) || flags != MONITOR_DEFAULTTONULL) return kMonitor;
  return nullptr;
}

HMONITOR MonitorFromRect(const RECT* rc, DWORD flags) {
  // A missing rectangle is treated as one that touches no monitor.
  if (!rc) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  RECT s = ScreenRect(), i;
  // An empty rectangle intersects nothing, so it counts as off the screen wherever it lies.
  if (IntersectRect(&i, rc, &s) || flags != MONITOR_DEFAULTTONULL) return kMonitor;
  return nullptr;
}

HMONITOR MonitorFromWindow(HWND h, DWORD flags) {
  RECT r;
  // A handle without a rectangle gets the same answer as a window off the screen.
  if (!GetWindowRect(h, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kMonitor;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR m, MONITORINFO* mi) {
  if (m != kMonitor || !mi) return Refused();
  // MONITORINFOEXW is MONITORINFO with a device name at its end, so cbSize alone tells whether
  // there is room for the name. The cast below is valid only when this is true.
  bool ex = mi->cbSize == sizeof(MONITORINFOEXW);
  if (mi->cbSize != sizeof(MONITORINFO) && !ex) return Refused();
  mi->rcMonitor = ScreenRect();
  mi->rcWork = Work();
  mi->dwFlags = MONITORINFOF_PRIMARY;
  if (ex) {
    const char16_t name[] = u"\\\\.\\DISPLAY1";
    // The name is 12 characters and a null, 13 units in all, and szDevice holds 32.
    std::memcpy(static_cast<MONITORINFOEXW*>(mi)->szDevice, name, sizeof name);
  }
  return TRUE;
}

// Calls f at most once, with the part of the screen inside clip. The device context is not used
// and f receives null for it; its result is not needed, as there is no further monitor to stop at.
BOOL EnumDisplayMonitors(HDC, const RECT* clip, MONITORENUMPROC f, LPARAM data) {
  if (!f) return FALSE;
  RECT s = ScreenRect(), r = s;
  // A clip that misses the screen is a success with no call.
  if (clip && !IntersectRect(&r, clip, &s)) return TRUE;
  f(kMonitor, nullptr, &r, data);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Sounds

BOOL MessageBeep(UINT type) {
  // The beep type is kept in the record's Flags.
  Record(u"MessageBeep", type);
  return TRUE;
}

BOOL PlaySound(LPCWSTR sound, HMODULE, DWORD flags) {
  // The pointer may be a resource number in disguise, which must not be read as text; such a
  // sound, like a null one, is logged with an empty name.
  Record(sound && !IS_INTRESOURCE(sound) ? String(sound) : String(), flags);
  return TRUE;
}

BOOL Beep(DWORD freq, DWORD) {
  // Flags holds the frequency here, so Beep(440, 100) logs 440; the duration is not kept.
  Record(u"Beep", freq);
  return TRUE;
}

// Returns a copy, so sounds recorded later do not change what the caller holds.
std::vector<TSoundRecord> SoundLog() {
  std::lock_guard<std::mutex> l(St().lock);
  return St().sounds;
}

void ClearSoundLog() {
  std::lock_guard<std::mutex> l(St().lock);
  St().sounds.clear();
}

// ---------------------------------------------------------------------------
// Input methods, visual styles and composition: not here

HIMC ImmGetContext(HWND) { return nullptr; }
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }
HIMC ImmAssociateContext(HWND, HIMC) { return nullptr; }
BOOL ImmSetCompositionWindow(HIMC, LPVOID) { return FALSE; }
BOOL ImmSetCompositionFont(HIMC, LOGFONTW*) { return FALSE; }
BOOL ImmGetOpenStatus(HIMC) { return FALSE; }
// A length of 0 tells the caller that there is no composition text to fetch.
LONG ImmGetCompositionStringW(HIMC, DWORD, LPVOID, DWORD) { return 0; }

// Only the style bit changes; a handle that Check does not accept is ignored.
void DragAcceptFiles(HWND h, BOOL accept) {
  if (Window* w = Check(h)) {
    if (accept)
      w->exStyle |= WS_EX_ACCEPTFILES;
    else
      w->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

BOOL IsThemeActive() { return FALSE; }
BOOL IsAppThemed() { return FALSE; }
HTHEME OpenThemeData(HWND, LPCWSTR) { return nullptr; }
LONG CloseThemeData(HTHEME) { return 0; }
HPAINTBUFFER BeginBufferedPaint(HDC, const RECT*, DWORD, void*, HDC* dc) {
  // Cleared as well as returning null, so the caller is not left with an unset device context.
  if (dc) *dc = nullptr;
  return nullptr;
}
LONG EndBufferedPaint(HPAINTBUFFER, BOOL) { return static_cast<LONG>(0x80070006); }  // E_HANDLE
LONG BufferedPaintInit() { return 0; }
LONG BufferedPaintUnInit() { return 0; }
// Answers success with FALSE in *enabled: the question can be answered, and the answer is no.
LONG DwmIsCompositionEnabled(BOOL* enabled) {
  if (!enabled) return static_cast<LONG>(0x80070057);  // E_INVALIDARG
  *enabled = FALSE;
  return 0;
}

// ---------------------------------------------------------------------------
// Flashing and animation

BOOL FlashWindow(HWND h, BOOL invert) {
  Window* w = Check(h);
  if (!w) return FALSE;
  // Read before the state is toggled, because the result tells how the caption looked before this
  // call.
  BOOL wasActive = GetActiveWindow() == h || w->flashed;
  if (invert) w->flashed = !w->flashed;
  else w->flashed = false;
  // The active window is always told TRUE, so its caption stays active. For an inactive one, two
  // calls with invert send TRUE and then FALSE, and return FALSE and then TRUE.
  Send(h, WM_NCACTIVATE, GetActiveWindow() == h ? TRUE : w->flashed, 0);
  return wasActive;
}

BOOL FlashWindowEx(const FLASHWINFO* fi) {
  if (!fi || fi->cbSize != sizeof(FLASHWINFO)) return FALSE;
  // FLASHW_STOP is 0, so any flag at all toggles the caption once.
  return FlashWindow(fi->hwnd, fi->dwFlags != FLASHW_STOP);
}

// Shows or hides the window in frames of 10 ms and returns when the last one is done. Showing lets
// the window paint itself first, copies its pixels, and then draws growing parts of that copy;
// hiding does the same with shrinking parts.
BOOL AnimateWindow(HWND h, DWORD time, DWORD flags) {
  Window* w = Check(h);
  if (!w) return FALSE;
  bool hide = (flags & AW_HIDE) != 0;
  // Showing needs a hidden window and hiding a visible one. Blending and growing from the center
  // exclude each other.
  if (hide != w->Visible() || ((flags & AW_BLEND) && (flags & AW_CENTER))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Window* top = TopLevel(w);
  // What the window looks like shown, painted whole.
  if (!hide) {
    ShowWindow(h, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Showing and painting run the window's own code, which may destroy it, so the handle is
    // looked up again before w is used.
    if (!(w = Find(h))) return FALSE;
  }
  // Without a surface there are no pixels to animate, and the window just reaches its final state.
  if (!top || !top->surface) {
    if (hide) ShowWindow(h, SW_HIDE);
    return TRUE;
  }
  gdi::Surface& s = top->surface->s;
  POINT off = OffsetInTop(w);
  int W = w->Width(), H = w->Height();
  // Clamped sizes keep a negative width or height from becoming a huge count. Pixels off the
  // surface are not copied and stay 0.
  std::vector<uint32_t> image(static_cast<size_t>(std::max(W, 0)) * std::max(H, 0));
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height; };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (inside(off.x + x, off.y + y)) image[static_cast<size_t>(y) * W + x] = s.Row32(off.y + y)[off.x + x];
  uint32_t back = gdi::SysPixel(COLOR_3DFACE);
  // A time of 200 gives 20 frames; anything below 20, 0 included, gives a single one.
  int frames = std::max<int>(1, static_cast<int>(time / 10));
  bool blend = (flags & AW_BLEND) != 0;
  bool slide = (flags & AW_SLIDE) != 0;
  for (int f = 1; f <= frames; ++f) {
    double t = static_cast<double>(f) / frames;
    // The share of the window in view: with 4 frames it runs 0.25, 0.5, 0.75, 1 when showing and
    // 0.75, 0.5, 0.25, 0 when hiding.
    double shown = hide ? 1.0 - t : t;
    // Alpha belongs to a whole top-level window, so only there does blending leave the pixels
    // alone.
    if (blend && w == top) {
      w->alpha = static_cast<BYTE>(shown * 255);
      w->layered |= LWA_ALPHA;
    } else {
      // An axis without a direction keeps its full size, so AW_HOR_POSITIVE alone changes only the
      // width.
      int vw = (flags & (AW_HOR_POSITIVE | AW_HOR_NEGATIVE | AW_CENTER)) ? static_cast<int>(W * shown) : W;
      int vh = (flags & (AW_VER_POSITIVE | AW_VER_NEGATIVE | AW_CENTER)) ? static_cast<int>(H * shown) : H;
      // Where the visible part starts. With W = 100 and vw = 40 it is 60 for a negative direction,
      // 30 for the center and 0 otherwise.
      int x0 = (flags & AW_HOR_NEGATIVE) ? W - vw : (flags & AW_CENTER) ? (W - vw) / 2 : 0;
      int y0 = (flags & AW_VER_NEGATIVE) ? H - vh : (flags & AW_CENTER) ? (H - vh) / 2 : 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          if (!inside(off.x + x, off.y + y)) continue;
          bool in = x >= x0 && x < x0 + vw && y >= y0 && y < y0 + vh;
          int sx = x, sy = y;
          if (slide) {  // the image moves in; rolling uncovers it in place
            // With W = 100 and vw = 25, columns 0 to 24 show image columns 75 to 99, so the
            // window's right edge comes in first. The negative direction mirrors this: columns 75
            // to 99 show 0 to 24.
            if (flags & AW_HOR_POSITIVE) sx = x + (W - vw);
            if (flags & AW_HOR_NEGATIVE) sx = x - (W - vw);
            if (flags & AW_VER_POSITIVE) sy = y + (H - vh);
            if (flags & AW_VER_NEGATIVE) sy = y - (H - vh);
          }
          // What is not yet uncovered gets the face color, not what lies beneath the window.
          uint32_t px = back;
          if (in && sx >= 0 && sy >= 0 && sx < W && sy < H) px = image[static_cast<size_t>(sy) * W + sx];
          s.Row32(off.y + y)[off.x + x] = px;
        }
    }
    DamageSurface(top, RECT{off.x, off.y, off.x + W, off.y + H});
    FlushDisplay();
    Sleep(10);
    // The window may be gone after the pause, so it is looked up again before the next frame.
    if (!(w = Find(h))) return FALSE;
  }
  // The alpha state is taken back before the window is hidden, or it would still be see-through
  // when next shown.
  if (blend && w == top) {
    w->alpha = 255;
    w->layered &= ~LWA_ALPHA;
  }
  if (hide) {
    ShowWindow(h, SW_HIDE);
  } else {
    // Writes the whole copy over the last frame. The damage that follows is needed after a blend
    // too, as the alpha has just changed.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (inside(off.x + x, off.y + y)) s.Row32(off.y + y)[off.x + x] = image[static_cast<size_t>(y) * W + x];
    DamageSurface(top, RECT{off.x, off.y, off.x + W, off.y + H});
  }
  return TRUE;
}
