/*
 * Gives controls the constants and interfaces they need to describe themselves, and gives tests a
 * way to see what was announced. A control implements IAccessible and answers with the role, state
 * and child id values below. A change goes out through NotifyWinEvent, which appends a
 * TWinEventRecord to one log shared by the whole process. WinEventLog reads that log back as a
 * copy and ClearWinEventLog empties it, so a test clears first, acts, then reads.
 */
#pragma once
// Accessibility entry points. This platform has no screen-reader bridge:
// controls still answer WM_GETOBJECT and implement IAccessible, and
// NotifyWinEvent is recorded for tests, but LresultFromObject has no
// client to hand an object to and answers 0, so AccessibleObjectFromWindow
// finds nothing through a window. Code reaches a control's provider through
// QueryInterface instead.

#include <vector>

#include "platform/win/Com.h"
#include "platform/win/WinMessages.h"  // the scroll bars' object ids and states

// What an IAccessible member conventionally answers when the object has no such property or
// action. The top bit is set, so it counts as a failure, unlike S_FALSE, which says there is
// merely no value.
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);

// Zero and the negative ids name the standard parts of a window. They are signed, while
// AccessibleObjectFromWindow takes a DWORD, so a handler of WM_GETOBJECT has to compare the LPARAM
// as a signed value.
constexpr LONG OBJID_WINDOW = 0, OBJID_SYSMENU = -1, OBJID_TITLEBAR = -2, OBJID_MENU = -3,
               OBJID_SIZEGRIP = -7, OBJID_CARET = -8, OBJID_CURSOR = -9,
               OBJID_ALERT = -10, OBJID_SOUND = -11, OBJID_QUERYCLASSNAMEIDX = -12, OBJID_NATIVEOM = -16;
// As a child id, 0 means the object itself; its simple elements are numbered from 1, so an index
// from 0 needs 1 added.
constexpr LONG CHILDID_SELF = 0;

// Events about the system as a whole have low numbers, those about a single object start at
// 0x8000. NotifyWinEvent stores the number as given, without checking it against this list.
constexpr DWORD EVENT_SYSTEM_SOUND = 0x0001, EVENT_SYSTEM_ALERT = 0x0002, EVENT_SYSTEM_FOREGROUND = 0x0003,
                EVENT_SYSTEM_MENUSTART = 0x0004, EVENT_SYSTEM_MENUEND = 0x0005, EVENT_SYSTEM_MENUPOPUPSTART = 0x0006,
                EVENT_SYSTEM_MENUPOPUPEND = 0x0007, EVENT_SYSTEM_CAPTURESTART = 0x0008,
                EVENT_SYSTEM_CAPTUREEND = 0x0009, EVENT_SYSTEM_DRAGDROPSTART = 0x000E,
                EVENT_SYSTEM_DRAGDROPEND = 0x000F, EVENT_OBJECT_CREATE = 0x8000, EVENT_OBJECT_DESTROY = 0x8001,
                EVENT_OBJECT_SHOW = 0x8002, EVENT_OBJECT_HIDE = 0x8003, EVENT_OBJECT_REORDER = 0x8004,
                EVENT_OBJECT_FOCUS = 0x8005, EVENT_OBJECT_SELECTION = 0x8006, EVENT_OBJECT_SELECTIONADD = 0x8007,
                EVENT_OBJECT_SELECTIONREMOVE = 0x8008, EVENT_OBJECT_SELECTIONWITHIN = 0x8009,
                EVENT_OBJECT_STATECHANGE = 0x800A, EVENT_OBJECT_LOCATIONCHANGE = 0x800B,
                EVENT_OBJECT_NAMECHANGE = 0x800C, EVENT_OBJECT_DESCRIPTIONCHANGE = 0x800D,
                EVENT_OBJECT_VALUECHANGE = 0x800E, EVENT_OBJECT_PARENTCHANGE = 0x800F,
                EVENT_OBJECT_HELPCHANGE = 0x8010, EVENT_OBJECT_DEFACTIONCHANGE = 0x8011,
                EVENT_OBJECT_ACCELERATORCHANGE = 0x8012;

// Roles are plain numbers, not bits: an object has one, and it is compared with ==. Testing with &
// would go wrong, since ROLE_SYSTEM_SCROLLBAR (3) shares bits with both TITLEBAR (1) and MENUBAR
// (2).
constexpr LONG ROLE_SYSTEM_TITLEBAR = 0x1, ROLE_SYSTEM_MENUBAR = 0x2, ROLE_SYSTEM_SCROLLBAR = 0x3,
               ROLE_SYSTEM_GRIP = 0x4, ROLE_SYSTEM_SOUND = 0x5, ROLE_SYSTEM_CURSOR = 0x6, ROLE_SYSTEM_CARET = 0x7,
               ROLE_SYSTEM_ALERT = 0x8, ROLE_SYSTEM_WINDOW = 0x9, ROLE_SYSTEM_CLIENT = 0xA,
               ROLE_SYSTEM_MENUPOPUP = 0xB, ROLE_SYSTEM_MENUITEM = 0xC, ROLE_SYSTEM_TOOLTIP = 0xD,
               ROLE_SYSTEM_APPLICATION = 0xE, ROLE_SYSTEM_DOCUMENT = 0xF, ROLE_SYSTEM_PANE = 0x10,
               ROLE_SYSTEM_CHART = 0x11, ROLE_SYSTEM_DIALOG = 0x12, ROLE_SYSTEM_BORDER = 0x13,
               ROLE_SYSTEM_GROUPING = 0x14, ROLE_SYSTEM_SEPARATOR = 0x15, ROLE_SYSTEM_TOOLBAR = 0x16,
               ROLE_SYSTEM_STATUSBAR = 0x17, ROLE_SYSTEM_TABLE = 0x18, ROLE_SYSTEM_COLUMNHEADER = 0x19,
               ROLE_SYSTEM_ROWHEADER = 0x1A, ROLE_SYSTEM_COLUMN = 0x1B, ROLE_SYSTEM_ROW = 0x1C,
               ROLE_SYSTEM_CELL = 0x1D, ROLE_SYSTEM_LINK = 0x1E, ROLE_SYSTEM_HELPBALLOON = 0x1F,
               ROLE_SYSTEM_CHARACTER = 0x20, ROLE_SYSTEM_LIST = 0x21, ROLE_SYSTEM_LISTITEM = 0x22,
               ROLE_SYSTEM_OUTLINE = 0x23, ROLE_SYSTEM_OUTLINEITEM = 0x24, ROLE_SYSTEM_PAGETAB = 0x25,
               ROLE_SYSTEM_PROPERTYPAGE = 0x26, ROLE_SYSTEM_INDICATOR = 0x27, ROLE_SYSTEM_GRAPHIC = 0x28,
               ROLE_SYSTEM_STATICTEXT = 0x29, ROLE_SYSTEM_TEXT = 0x2A, ROLE_SYSTEM_PUSHBUTTON = 0x2B,
               ROLE_SYSTEM_CHECKBUTTON = 0x2C, ROLE_SYSTEM_RADIOBUTTON = 0x2D, ROLE_SYSTEM_COMBOBOX = 0x2E,
               ROLE_SYSTEM_DROPLIST = 0x2F, ROLE_SYSTEM_PROGRESSBAR = 0x30, ROLE_SYSTEM_DIAL = 0x31,
               ROLE_SYSTEM_HOTKEYFIELD = 0x32, ROLE_SYSTEM_SLIDER = 0x33, ROLE_SYSTEM_SPINBUTTON = 0x34,
               ROLE_SYSTEM_DIAGRAM = 0x35, ROLE_SYSTEM_ANIMATION = 0x36, ROLE_SYSTEM_EQUATION = 0x37,
               ROLE_SYSTEM_BUTTONDROPDOWN = 0x38, ROLE_SYSTEM_BUTTONMENU = 0x39,
               ROLE_SYSTEM_BUTTONDROPDOWNGRID = 0x3A, ROLE_SYSTEM_WHITESPACE = 0x3B,
               ROLE_SYSTEM_PAGETABLIST = 0x3C, ROLE_SYSTEM_CLOCK = 0x3D, ROLE_SYSTEM_SPLITBUTTON = 0x3E;

// States are bits to be joined: a control that can take the focus and has it reports 0x100000 |
// 0x4 = 0x100004. NORMAL is 0, the absence of the others, so it cannot be tested with &. The
// highest bit here, 0x40000000, still fits a signed LONG in a VARIANT.
constexpr DWORD STATE_SYSTEM_NORMAL = 0x0, STATE_SYSTEM_SELECTED = 0x2,
               STATE_SYSTEM_FOCUSED = 0x4, STATE_SYSTEM_CHECKED = 0x10,
               STATE_SYSTEM_MIXED = 0x20, STATE_SYSTEM_READONLY = 0x40, STATE_SYSTEM_HOTTRACKED = 0x80,
               STATE_SYSTEM_DEFAULT = 0x100, STATE_SYSTEM_EXPANDED = 0x200, STATE_SYSTEM_COLLAPSED = 0x400,
               STATE_SYSTEM_BUSY = 0x800, STATE_SYSTEM_FLOATING = 0x1000, STATE_SYSTEM_MARQUEED = 0x2000,
               STATE_SYSTEM_ANIMATED = 0x4000,
               STATE_SYSTEM_SIZEABLE = 0x20000, STATE_SYSTEM_MOVEABLE = 0x40000,
               STATE_SYSTEM_SELFVOICING = 0x80000, STATE_SYSTEM_FOCUSABLE = 0x100000,
               STATE_SYSTEM_SELECTABLE = 0x200000, STATE_SYSTEM_LINKED = 0x400000,
               STATE_SYSTEM_TRAVERSED = 0x800000, STATE_SYSTEM_MULTISELECTABLE = 0x1000000,
               STATE_SYSTEM_EXTSELECTABLE = 0x2000000, STATE_SYSTEM_ALERT_LOW = 0x4000000,
               STATE_SYSTEM_ALERT_MEDIUM = 0x8000000, STATE_SYSTEM_ALERT_HIGH = 0x10000000,
               STATE_SYSTEM_PROTECTED = 0x20000000, STATE_SYSTEM_HASPOPUP = 0x40000000;

// One direction per call, not bits. FIRSTCHILD and LASTCHILD step down into the object, the other
// six move among its neighbours.
constexpr LONG NAVDIR_UP = 1, NAVDIR_DOWN = 2, NAVDIR_LEFT = 3, NAVDIR_RIGHT = 4, NAVDIR_NEXT = 5,
               NAVDIR_PREVIOUS = 6, NAVDIR_FIRSTCHILD = 7, NAVDIR_LASTCHILD = 8;
// These are bits: TAKEFOCUS | TAKESELECTION = 3 moves the focus to the child and makes it the only
// one selected.
constexpr LONG SELFLAG_NONE = 0, SELFLAG_TAKEFOCUS = 1, SELFLAG_TAKESELECTION = 2, SELFLAG_EXTENDSELECTION = 4,
               SELFLAG_ADDSELECTION = 8, SELFLAG_REMOVESELECTION = 16;

// The base is virtual, so a class that implements several such interfaces holds a single
// IInterface. The price is that a pointer to the base cannot be brought back here with
// static_cast.
struct IOleWindow : virtual IInterface {
  QM_IID(IOleWindow, "{00000114-0000-0000-C000-000000000046}")
  virtual HRESULT GetWindow(HWND* phwnd) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL fEnterMode) = 0;
};

// In most members varChild picks the object itself (CHILDID_SELF) or one of its simple elements.
// Strings come out as BSTRs that the caller frees, and interface pointers carry a reference that
// the caller releases.
struct IAccessible : virtual IDispatch {
  QM_IID(IAccessible, "{618736E0-3C3D-11CF-810C-00AA00389B71}")
  virtual HRESULT get_accParent(IDispatch** ppdispParent) = 0;
  virtual HRESULT get_accChildCount(LONG* pcountChildren) = 0;
  // A simple element has no object of its own: the answer is then S_FALSE with a null pointer, and
  // the caller goes on asking this object with the child's id.
  virtual HRESULT get_accChild(VARIANT varChild, IDispatch** ppdispChild) = 0;
  virtual HRESULT get_accName(VARIANT varChild, BSTR* pszName) = 0;
  virtual HRESULT get_accValue(VARIANT varChild, BSTR* pszValue) = 0;
  virtual HRESULT get_accDescription(VARIANT varChild, BSTR* pszDescription) = 0;
  virtual HRESULT get_accRole(VARIANT varChild, VARIANT* pvarRole) = 0;
  virtual HRESULT get_accState(VARIANT varChild, VARIANT* pvarState) = 0;
  virtual HRESULT get_accHelp(VARIANT varChild, BSTR* pszHelp) = 0;
  // The child comes second here and last in accLocation, not first as in the other members that
  // take one.
  virtual HRESULT get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, LONG* pidTopic) = 0;
  virtual HRESULT get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) = 0;
  // The VARIANT's type tells the cases apart: empty for no focus inside, a number for this object
  // or a simple element, a dispatch pointer for a child with its own object.
  virtual HRESULT get_accFocus(VARIANT* pvarChild) = 0;
  virtual HRESULT get_accSelection(VARIANT* pvarChildren) = 0;
  virtual HRESULT get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) = 0;
  virtual HRESULT accSelect(LONG flagsSelect, VARIANT varChild) = 0;
  // Screen coordinates, with a size rather than a far corner: left 100 and width 50 end at 150.
  virtual HRESULT accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild) = 0;
  virtual HRESULT accNavigate(LONG navDir, VARIANT varStart, VARIANT* pvarEndUpAt) = 0;
  virtual HRESULT accHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild) = 0;
  virtual HRESULT accDoDefaultAction(VARIANT varChild) = 0;
  virtual HRESULT put_accName(VARIANT varChild, BSTR szName) = 0;
  virtual HRESULT put_accValue(VARIANT varChild, BSTR szValue) = 0;
};

// No client asks through WM_GETOBJECT here, so no object is ever handed
// over: 0 (the object keeps no reference from the call).
LRESULT LresultFromObject(REFIID riid, WPARAM wParam, IUnknown* punk);
// Sends WM_GETOBJECT with the object id to the window, as on Windows; as
// no answer can carry an object, *ppvObject stays nil and the answer is
// E_FAIL (E_INVALIDARG for no window).
HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject);
// Recorded in the event log below, oldest first; the log keeps the latest
// WinEventLogCapacity events, as nothing reads it outside tests.
void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild);
// A test that raises more than this many events between clearing and reading loses the earliest
// ones.
inline constexpr size_t WinEventLogCapacity = 4096;

// NotifyWinEvent fills this by position, so the order of the fields matters: ObjectId and ChildId
// have the same type, and swapping them would still compile. Window is just the handle's value and
// may name a window that has since been destroyed.
struct TWinEventRecord {
  DWORD Event = 0;
  HWND Window = nullptr;
  LONG ObjectId = 0;
  LONG ChildId = 0;
};
// The copy is taken under the log's lock; events raised afterwards do not show up in it.
std::vector<TWinEventRecord> WinEventLog();
void ClearWinEventLog();
