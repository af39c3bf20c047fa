#pragma once
// The OLE clipboard and OLE drag and drop.
//
// The OLE clipboard sits on the plain clipboard: a data object set on it
// offers its formats there by delayed rendering, so that plain-clipboard
// readers (and the X11 bridge) see them, and OleGetClipboard answers a data
// object over the plain clipboard's contents when no data object of this
// process is current.
//
// DoDragDrop is a modal loop over the calling thread's queue: it captures
// the mouse, follows the mouse and keyboard messages the display (or the
// test helpers) deliver, and calls the registered drop target under the
// cursor.

#include "platform/win/Com.h"

// --------------------------------------------------------------------------
// The OLE clipboard

constexpr HRESULT CLIPBRD_E_CANT_OPEN = MakeHResult(0x800401D0u);
constexpr HRESULT CLIPBRD_E_CANT_EMPTY = MakeHResult(0x800401D1u);
constexpr HRESULT CLIPBRD_E_CANT_SET = MakeHResult(0x800401D2u);
constexpr HRESULT CLIPBRD_E_BAD_DATA = MakeHResult(0x800401D3u);
constexpr HRESULT CLIPBRD_E_CANT_CLOSE = MakeHResult(0x800401D4u);

// Puts the data object on the clipboard (each of its global-memory and
// stream formats, rendered when asked for); nil empties what this process
// put there. CO_E_NOTINITIALIZED before OleInitialize, CLIPBRD_E_CANT_OPEN
// while another thread holds the clipboard open.
HRESULT OleSetClipboard(IDataObject* pDataObj);
// The current data object of this process, or one over the plain
// clipboard's contents (each format as TYMED_HGLOBAL or TYMED_ISTREAM).
HRESULT OleGetClipboard(IDataObject** ppDataObj);
// Renders every format of the current data object into the clipboard and
// lets the object go; the data stays readable after it is gone.
HRESULT OleFlushClipboard();
// S_OK when pDataObj is the current data object, S_FALSE otherwise.
HRESULT OleIsCurrentClipboard(IDataObject* pDataObj);

// --------------------------------------------------------------------------
// Drag and drop

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4,
                     DROPEFFECT_SCROLL = 0x80000000u;

constexpr HRESULT DRAGDROP_S_DROP = MakeHResult(0x00040100u);
constexpr HRESULT DRAGDROP_S_CANCEL = MakeHResult(0x00040101u);
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = MakeHResult(0x00040102u);
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = MakeHResult(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = MakeHResult(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = MakeHResult(0x80040102u);

// Key states passed to the drop source and target (the MK_ flags of the
// mouse messages, and MK_ALT for the Alt key).
constexpr DWORD MK_ALT = 0x20;

struct POINTL {
  LONG x = 0;
  LONG y = 0;
};

struct IDropSource : virtual IInterface {
  QM_IID(IDropSource, "{00000121-0000-0000-C000-000000000046}")
  // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL ends the drag.
  virtual HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS lets the loop show the standard cursor
  // for the effect; S_OK means the source set a cursor itself.
  virtual HRESULT GiveFeedback(DWORD dwEffect) = 0;
};

struct IDropTarget : virtual IInterface {
  QM_IID(IDropTarget, "{00000122-0000-0000-C000-000000000046}")
  // Points are screen coordinates; *pdwEffect comes in as the effects the
  // source allows and goes out as the one the target would take.
  virtual HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) = 0;
};

// The window's drop target is held (counted) until revoked or the window
// goes. DRAGDROP_E_INVALIDHWND for no window, E_OUTOFMEMORY before
// OleInitialize (as documented), DRAGDROP_E_ALREADYREGISTERED.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* pDropTarget);
HRESULT RevokeDragDrop(HWND hwnd);
// The drop target registered for the window, nil when none; counted.
Ref<IDropTarget> GetRegisteredDropTarget(HWND hwnd);

// Runs the drag until the source drops or cancels: DRAGDROP_S_DROP with
// *pdwEffect the effect the target took, DRAGDROP_S_CANCEL with
// DROPEFFECT_NONE. A drop on no target (or one that refuses) answers
// DRAGDROP_S_DROP with DROPEFFECT_NONE. The mouse is captured for the drag
// and released on every path, also when a target raises.
HRESULT DoDragDrop(IDataObject* pDataObj, IDropSource* pDropSource, DWORD dwOKEffects, DWORD* pdwEffect);

// Where a drag's data goes inside the process as the cursor moves: the
// registered drop target under the point (entered, moved over, left and
// dropped on), or else a window taking file drops (WM_DROPFILES, for data
// offering CF_HDROP). DoDragDrop follows its own drags with one; the X11
// display follows drags coming from other programs with another. `ok` is
// what the source allows; the answers are the effect the target takes.
class TDropTracker {
 public:
  explicit TDropTracker(IDataObject* data);
  // A target still entered is left.
  ~TDropTracker();
  TDropTracker(const TDropTracker&) = delete;
  TDropTracker& operator=(const TDropTracker&) = delete;
  DWORD Over(POINT pt, DWORD keys, DWORD ok);
  DWORD Drop(POINT pt, DWORD keys, DWORD ok);
  void Leave();

 private:
  bool PostFileDrop(HWND window, POINT pt);
  IDataObject* FData;
  HWND FWindow = nullptr;
  HWND FFileWindow = nullptr;
  Ref<IDropTarget> FTarget;
  DWORD FEffect = DROPEFFECT_NONE;
};

// The standard drag cursors, Quillmap's own drawing: no drop, a page moved,
// copied or linked, and several items dragged (the class library's
// crNoDrop, crDrag and crMultiDrag). Made once, never destroyed.
enum class TDragCursorKind { NoDrop, Move, Copy, Link, MultiDrag };
HCURSOR StandardDragCursor(TDragCursorKind kind);
// The cursors the loop shows for DRAGDROP_S_USEDEFAULTCURSORS: no drop for
// DROPEFFECT_NONE, else the move, copy or link cursor.
HCURSOR DefaultDragCursor(DWORD effect);

// The shell's drag-image helpers: declared, but no class is registered
// under CLSID_DragDropHelper, so CoCreateInstance answers
// REGDB_E_CLASSNOTREG and callers draw their own drag image.
constexpr CLSID CLSID_DragDropHelper = MakeGUID("{4657278A-411B-11D2-839A-00C04FD918D0}");

struct SHDRAGIMAGE {
  SIZE sizeDragImage;
  POINT ptOffset;
  HBITMAP hbmpDragImage = nullptr;
  COLORREF crColorKey = 0;
};

struct IDropTargetHelper : virtual IInterface {
  QM_IID(IDropTargetHelper, "{4657278B-411B-11D2-839A-00C04FD918D0}")
  virtual HRESULT DragEnter(HWND hwndTarget, IDataObject* pDataObject, POINT* ppt, DWORD dwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT DragOver(POINT* ppt, DWORD dwEffect) = 0;
  virtual HRESULT Drop(IDataObject* pDataObject, POINT* ppt, DWORD dwEffect) = 0;
  virtual HRESULT Show(BOOL fShow) = 0;
};

struct IDragSourceHelper : virtual IInterface {
  QM_IID(IDragSourceHelper, "{DE5BF786-477A-11D2-839D-00C04FD918D0}")
  virtual HRESULT InitializeFromBitmap(SHDRAGIMAGE* pshdi, IDataObject* pDataObject) = 0;
  virtual HRESULT InitializeFromWindow(HWND hwnd, POINT* ppt, IDataObject* pDataObject) = 0;
};
