#pragma once
// The clipboard: registered formats by name, and an in-process store of
// global memory blocks under format ids. One thread at a time holds it
// open; the window it names becomes the owner when it empties it.
//
// Windows do not exist at this level, so delayed rendering (data set as nil
// and rendered on demand, WM_RENDERFORMAT on Windows) goes through a render
// procedure that the window layer installs and that stands for sending the
// message to the owner window.

#include <functional>

#include "platform/win/WinTypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;
constexpr UINT CF_PENDATA = 10;
constexpr UINT CF_RIFF = 11;
constexpr UINT CF_WAVE = 12;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;
constexpr UINT CF_LOCALE = 16;
constexpr UINT CF_DIBV5 = 17;
constexpr UINT CF_MAX = 18;
constexpr UINT CF_OWNERDISPLAY = 0x0080;
constexpr UINT CF_DSPTEXT = 0x0081;
constexpr UINT CF_DSPBITMAP = 0x0082;
constexpr UINT CF_DSPMETAFILEPICT = 0x0083;
constexpr UINT CF_DSPENHMETAFILE = 0x008E;
constexpr UINT CF_PRIVATEFIRST = 0x0200;
constexpr UINT CF_PRIVATELAST = 0x02FF;
constexpr UINT CF_GDIOBJFIRST = 0x0300;
constexpr UINT CF_GDIOBJLAST = 0x03FF;

// Ids from 0xC000 on; the same name (without regard to case) always gets
// the same id. 0 for an empty name or one longer than 255 characters.
UINT RegisterClipboardFormat(LPCWSTR lpszFormat);
// The registered name into a buffer of cchMaxCount characters (cut short to
// fit), answering the characters copied; 0 for a standard or unknown id.
int GetClipboardFormatName(UINT format, LPWSTR lpszFormatName, int cchMaxCount);

// FALSE with ERROR_ACCESS_DENIED while another thread holds it open; the
// holding thread may open it again (naming another window).
BOOL OpenClipboard(HWND hWndNewOwner);
// FALSE with ERROR_CLIPBOARD_NOT_OPEN unless the calling thread holds it.
BOOL CloseClipboard();
// Frees every block and makes the opening window the owner.
BOOL EmptyClipboard();
// The clipboard owns the block from now on (it frees the one it replaces,
// and all at EmptyClipboard; a bitmap or palette it deletes); handles of
// the private and GDI-object ranges stay the owner's. Nil data asks for
// delayed rendering. Needs the
// clipboard open by the calling thread, or a render procedure at work.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
// The block of a format, still owned by the clipboard; nil when the format
// is absent. CF_TEXT and CF_UNICODETEXT stand in for each other (Windows-
// 1252), and CF_LOCALE (0x0409) comes with text, as the system synthesises
// them. A delayed format is rendered first.
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// The format after `format` (0 starts), in the order they were set, the
// synthesised ones last; 0 at the end with ERROR_SUCCESS.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
DWORD GetClipboardSequenceNumber();

// Renders a delayed format of `owner`'s by calling SetClipboardData for it;
// an exception it raises passes out of GetClipboardData.
using TClipboardRenderProc = std::function<void(HWND owner, UINT format)>;
void SetClipboardRenderProc(TClipboardRenderProc proc);

// Tells the owner that another owner emptied the clipboard under it (what
// WM_DESTROYCLIPBOARD tells an owner window), from EmptyClipboard after the
// clipboard's own state is settled, so that the procedure may use it.
using TClipboardDestroyProc = std::function<void(HWND previousOwner)>;
void SetClipboardDestroyProc(TClipboardDestroyProc proc);

// The unit's end: the clipboard lives in the process, so what it still holds
// goes with the process (a later Windows program could not read it anyway).
void FinalizeClipboard();
