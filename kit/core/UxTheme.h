#pragma once
// The visual-style library, bound by name at unit start: thin wrappers
// over the entries the painters need. The library is optional; a wrapper
// whose entry is missing answers failure (E_FAIL, 0, nothing drawn)
// instead of calling through nil.
//
// The window layer declares stubs of a few of these names in the global
// namespace (OpenThemeData, BeginBufferedPaint, ...). Argument-dependent
// lookup finds those too, so calls that pass a window or a DC are written
// kit::OpenThemeData(...): an unqualified one does not compile.

#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

namespace kit {

using HTHEME = HANDLE;
using HPAINTBUFFER = HANDLE;

struct MARGINS {
  // The four widths in the order the theme library's record keeps them.
  int LeftWidth = 0, RightWidth = 0, TopHeight = 0, BottomHeight = 0;
};
enum THEMESIZE : int { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };
enum BP_BUFFERFORMAT : DWORD { BPBF_COMPATIBLEBITMAP = 0, BPBF_DIB = 1, BPBF_TOPDOWNDIB = 2, BPBF_TOPDOWNMONODIB = 3 };

// The library's entries, as a stand-in registers them.
namespace uxtheme {
using TOpenThemeData = HTHEME (*)(HWND, LPCWSTR);
using TCloseThemeData = HRESULT (*)(HTHEME);
using TDrawThemeBackground = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using TDrawThemeEdge = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*);
using TDrawThemeParentBackground = HRESULT (*)(HWND, HDC, const RECT*);
using TDrawThemeText = HRESULT (*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
using TGetCurrentThemeName = HRESULT (*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
using TGetThemeBackgroundContentRect = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, RECT*);
using TGetThemeBackgroundRegion = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, HRGN*);
using TGetThemeColor = HRESULT (*)(HTHEME, int, int, int, COLORREF*);
using TGetThemeMargins = HRESULT (*)(HTHEME, HDC, int, int, int, const RECT*, MARGINS*);
using TGetThemePartSize = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*);
using TIsThemeActive = BOOL (*)();
using TIsThemeBackgroundPartiallyTransparent = BOOL (*)(HTHEME, int, int);
using TBeginBufferedPaint = HPAINTBUFFER (*)(HDC, const RECT*, BP_BUFFERFORMAT, void*, HDC*);
using TEndBufferedPaint = HRESULT (*)(HPAINTBUFFER, BOOL);
using TBufferedPaintSetAlpha = HRESULT (*)(HPAINTBUFFER, const RECT*, BYTE);
}  // namespace uxtheme

bool qmUxThemeLoaded();

HTHEME OpenThemeData(HWND wnd, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect, const RECT* clipRect);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const RECT& rect);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, LPCWSTR text, int charCount, DWORD textFlags,
                      DWORD textFlags2, const RECT* rect);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, const String& text, DWORD textFlags,
                      DWORD textFlags2, const RECT& rect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int partId, int stateId, const RECT* bounds,
                                      RECT* content);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect, THEMESIZE size,
                         SIZE* result);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const RECT& rect, THEMESIZE size,
                         SIZE& result);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, THEMESIZE size, SIZE& result);
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect, HRGN* region);
// Answers the content rectangle in `content`.
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int partId, int stateId, const RECT* destRect, UINT edge, UINT flags,
                      RECT* content);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int partId, int stateId);
HRESULT GetThemeColor(HTHEME theme, int partId, int stateId, int propId, COLORREF& color);
HRESULT GetThemeMargins(HTHEME theme, HDC dc, int partId, int stateId, int propId, const RECT* rect,
                        MARGINS& margins);
HRESULT GetCurrentThemeName(LPWSTR fileName, int maxFileNameChars, LPWSTR colorBuff, int maxColorChars,
                            LPWSTR sizeBuff, int maxSizeChars);
HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* targetRect, BP_BUFFERFORMAT format, void* paintParams,
                                HDC* dc);
HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget);
HRESULT BufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT* rect, BYTE alpha);
// Puts back the font the library call may leave selected.
HRESULT DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect);
// 0 when the entry is not bound.
BOOL IsThemeActive();

void InitializeUxThemeUnit();
void FinalizeUxThemeUnit();

}  // namespace kit
