// The visual-style library's binding.
#include "kit/core/UxTheme.h"

#include "platform/rtl/Interfaces.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"
#include "platform/win/Modules.h"

namespace kit {

namespace {

// Binds the visual-style library at run time, so the program also starts where the library cannot
// be loaded. InitializeUxThemeUnit loads it and fills this table; each wrapper below then forwards
// through its entry, or gives a fixed fallback when the entry is null: E_FAIL, a null handle or
// FALSE. Callers can therefore call the wrappers without testing for the library, but must check
// the results. FinalizeUxThemeUnit empties the table again, after which the wrappers fall back as
// before loading.
struct TUxThemeEntries {
  HMODULE Module = nullptr;
  uxtheme::TOpenThemeData OpenThemeData = nullptr;
  uxtheme::TCloseThemeData CloseThemeData = nullptr;
  uxtheme::TDrawThemeBackground DrawThemeBackground = nullptr;
  uxtheme::TDrawThemeEdge DrawThemeEdge = nullptr;
  uxtheme::TDrawThemeParentBackground DrawThemeParentBackground = nullptr;
  uxtheme::TDrawThemeText DrawThemeText = nullptr;
  uxtheme::TGetCurrentThemeName GetCurrentThemeName = nullptr;
  uxtheme::TGetThemeBackgroundContentRect GetThemeBackgroundContentRect = nullptr;
  uxtheme::TGetThemeBackgroundRegion GetThemeBackgroundRegion = nullptr;
  uxtheme::TGetThemeColor GetThemeColor = nullptr;
  uxtheme::TGetThemeMargins GetThemeMargins = nullptr;
  uxtheme::TGetThemePartSize GetThemePartSize = nullptr;
  uxtheme::TIsThemeActive IsThemeActive = nullptr;
  uxtheme::TIsThemeBackgroundPartiallyTransparent IsThemeBackgroundPartiallyTransparent = nullptr;
  uxtheme::TBeginBufferedPaint BeginBufferedPaint = nullptr;
  uxtheme::TEndBufferedPaint EndBufferedPaint = nullptr;
  uxtheme::TBufferedPaintSetAlpha BufferedPaintSetAlpha = nullptr;
};

TUxThemeEntries gUx;

// F is deduced from the entry, so the cast follows the entry's own signature. Nothing ties the
// name to the entry, though: the two must be kept in step by hand. A name the library does not
// export leaves the entry null.
template <class F>
void Bind(F& entry, const char* name) {
  entry = ProcAs<F>(GetProcAddress(gUx.Module, name));
}

}  // namespace

// Tells only that the module is loaded; a single entry may still be null, which is why each
// wrapper tests its own.
bool qmUxThemeLoaded() { return gUx.Module != nullptr; }

// Null stands both for a missing library and for a class the theme does not have;
// qmOpenThemeHandle treats the two alike.
HTHEME OpenThemeData(HWND wnd, LPCWSTR classList) {
  return gUx.OpenThemeData ? gUx.OpenThemeData(wnd, classList) : nullptr;
}

HRESULT CloseThemeData(HTHEME theme) { return gUx.CloseThemeData ? gUx.CloseThemeData(theme) : E_FAIL; }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect, const RECT* clipRect) {
  return gUx.DrawThemeBackground ? gUx.DrawThemeBackground(theme, dc, partId, stateId, rect, clipRect) : E_FAIL;
}

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const RECT& rect) {
  return DrawThemeBackground(theme, dc, partId, stateId, &rect, nullptr);
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, LPCWSTR text, int charCount, DWORD textFlags,
                      DWORD textFlags2, const RECT* rect) {
  return gUx.DrawThemeText ? gUx.DrawThemeText(theme, dc, partId, stateId, text, charCount, textFlags, textFlags2, rect)
                           : E_FAIL;
}

// Passes the length along with the pointer, so the library does not have to look for the
// terminating null.
HRESULT DrawThemeText(HTHEME theme, HDC dc, int partId, int stateId, const String& text, DWORD textFlags,
                      DWORD textFlags2, const RECT& rect) {
  return DrawThemeText(theme, dc, partId, stateId, text.c_str(), static_cast<int>(text.size()), textFlags, textFlags2,
                       &rect);
}

// The fallback writes nothing to content, so its value means something only when the result is a
// success. The other wrappers with output parameters and an E_FAIL fallback work the same way.
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int partId, int stateId, const RECT* bounds,
                                      RECT* content) {
  return gUx.GetThemeBackgroundContentRect
             ? gUx.GetThemeBackgroundContentRect(theme, dc, partId, stateId, bounds, content)
             : E_FAIL;
}

HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect, THEMESIZE size,
                         SIZE* result) {
  return gUx.GetThemePartSize ? gUx.GetThemePartSize(theme, dc, partId, stateId, rect, size, result) : E_FAIL;
}

// Taking the addresses of rect and result selects the pointer overload above; passing them on as
// they are would call this function again.
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, const RECT& rect, THEMESIZE size,
                         SIZE& result) {
  return GetThemePartSize(theme, dc, partId, stateId, &rect, size, &result);
}

// For sizes that do not depend on a destination rectangle: the library is given a null one.
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int partId, int stateId, THEMESIZE size, SIZE& result) {
  return GetThemePartSize(theme, dc, partId, stateId, nullptr, size, &result);
}

HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect, HRGN* region) {
  return gUx.GetThemeBackgroundRegion ? gUx.GetThemeBackgroundRegion(theme, dc, partId, stateId, rect, region)
                                      : E_FAIL;
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int partId, int stateId, const RECT* destRect, UINT edge, UINT flags,
                      RECT* content) {
  return gUx.DrawThemeEdge ? gUx.DrawThemeEdge(theme, dc, partId, stateId, destRect, edge, flags, content) : E_FAIL;
}

// FALSE reads as opaque, so without the library a caller is not told to paint the parent behind
// the part.
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int partId, int stateId) {
  return gUx.IsThemeBackgroundPartiallyTransparent ? gUx.IsThemeBackgroundPartiallyTransparent(theme, partId, stateId)
                                                   : FALSE;
}

HRESULT GetThemeColor(HTHEME theme, int partId, int stateId, int propId, COLORREF& color) {
  return gUx.GetThemeColor ? gUx.GetThemeColor(theme, partId, stateId, propId, &color) : E_FAIL;
}

HRESULT GetThemeMargins(HTHEME theme, HDC dc, int partId, int stateId, int propId, const RECT* rect,
                        MARGINS& margins) {
  return gUx.GetThemeMargins ? gUx.GetThemeMargins(theme, dc, partId, stateId, propId, rect, &margins) : E_FAIL;
}

HRESULT GetCurrentThemeName(LPWSTR fileName, int maxFileNameChars, LPWSTR colorBuff, int maxColorChars,
                            LPWSTR sizeBuff, int maxSizeChars) {
  return gUx.GetCurrentThemeName
             ? gUx.GetCurrentThemeName(fileName, maxFileNameChars, colorBuff, maxColorChars, sizeBuff, maxSizeChars)
             : E_FAIL;
}

HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* targetRect, BP_BUFFERFORMAT format, void* paintParams,
                                HDC* dc) {
  if (!gUx.BeginBufferedPaint) {
    // Clears the caller's DC variable, so that it does not keep an old value to draw on. A null
    // buffer means that no buffered paint has begun and there is none to end.
    if (dc) *dc = nullptr;
    return nullptr;
  }
  return gUx.BeginBufferedPaint(target, targetRect, format, paintParams, dc);
}

// Ends the buffer whether or not it is shown; updateTarget decides if its content is copied to the
// target DC.
HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget) {
  return gUx.EndBufferedPaint ? gUx.EndBufferedPaint(buffer, updateTarget) : E_FAIL;
}

HRESULT BufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT* rect, BYTE alpha) {
  return gUx.BufferedPaintSetAlpha ? gUx.BufferedPaintSetAlpha(buffer, rect, alpha) : E_FAIL;
}

HRESULT DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect) {
  if (!gUx.DrawThemeParentBackground) return E_FAIL;
  // The parent paints into this same DC and may leave its own font selected. The caller's font is
  // noted first and put back whatever the result, or text drawn afterwards could come out in the
  // parent's font. Other DC state is not restored here.
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  const HRESULT result = gUx.DrawThemeParentBackground(wnd, dc, rect);
  SelectObject(dc, font);
  return result;
}

BOOL IsThemeActive() { return gUx.IsThemeActive ? gUx.IsThemeActive() : FALSE; }

void InitializeUxThemeUnit() {
  InitCommonControls();
  gUx = TUxThemeEntries{};
  gUx.Module = LoadLibrary(u"UxTheme.dll");
  // With every entry just reset to null, leaving here is enough to put all wrappers on their
  // fallbacks.
  if (!gUx.Module) return;
  Bind(gUx.CloseThemeData, "CloseThemeData");
  Bind(gUx.DrawThemeBackground, "DrawThemeBackground");
  Bind(gUx.DrawThemeEdge, "DrawThemeEdge");
  Bind(gUx.DrawThemeParentBackground, "DrawThemeParentBackground");
  Bind(gUx.DrawThemeText, "DrawThemeText");
  Bind(gUx.GetCurrentThemeName, "GetCurrentThemeName");
  Bind(gUx.GetThemeBackgroundContentRect, "GetThemeBackgroundContentRect");
  Bind(gUx.GetThemeBackgroundRegion, "GetThemeBackgroundRegion");
  Bind(gUx.GetThemeColor, "GetThemeColor");
  Bind(gUx.GetThemeMargins, "GetThemeMargins");
  Bind(gUx.GetThemePartSize, "GetThemePartSize");
  Bind(gUx.IsThemeActive, "IsThemeActive");
  Bind(gUx.IsThemeBackgroundPartiallyTransparent, "IsThemeBackgroundPartiallyTransparent");
  Bind(gUx.OpenThemeData, "OpenThemeData");
  Bind(gUx.BeginBufferedPaint, "BeginBufferedPaint");
  Bind(gUx.EndBufferedPaint, "EndBufferedPaint");
  Bind(gUx.BufferedPaintSetAlpha, "BufferedPaintSetAlpha");
}

void FinalizeUxThemeUnit() {
  // The entries point into the library's code and must not be called once it is unloaded, so the
  // table is reset right after. Theme handles have to be closed before this: later, CloseThemeData
  // only returns E_FAIL. A second call finds no module and frees nothing.
  if (gUx.Module) FreeLibrary(gUx.Module);
  gUx = TUxThemeEntries{};
}

}  // namespace kit
