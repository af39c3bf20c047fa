#pragma once
// Fonts and text of the graphics layer: logical fonts, metrics, extents,
// TextOut/ExtTextOut and DrawText with its layout flags, and the list of
// installed families. Glyphs come from FreeType through fontconfig with
// fixed hinting and rendering settings, so that metrics are the same on
// every machine with the same font files. Windows face names map to the
// installed fonts: "Tahoma", "Segoe UI", "MS Sans Serif" and "Arial" (and
// any face not installed) to DejaVu Sans, "Courier New" and "Consolas" to
// DejaVu Sans Mono.

#include "platform/win/Gdi.h"

constexpr int LF_FACESIZE = 32;
constexpr int LF_FULLFACESIZE = 64;

struct LOGFONTW {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  WCHAR lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTW;

struct TEXTMETRICW {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  WCHAR tmFirstChar = 0;
  WCHAR tmLastChar = 0;
  WCHAR tmDefaultChar = 0;
  WCHAR tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICW;

struct NEWTEXTMETRICW : TEXTMETRICW {
  DWORD ntmFlags = 0;
  UINT ntmSizeEM = 0;
  UINT ntmCellHeight = 0;
  UINT ntmAvgWidth = 0;
};

struct ENUMLOGFONTEXW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE] = {};
  WCHAR elfStyle[LF_FACESIZE] = {};
  WCHAR elfScript[LF_FACESIZE] = {};
};

struct ABC {
  int abcA = 0;
  UINT abcB = 0;
  int abcC = 0;
};

struct DRAWTEXTPARAMS {
  UINT cbSize = sizeof(DRAWTEXTPARAMS);
  int iTabLength = 0;
  int iLeftMargin = 0;
  int iRightMargin = 0;
  UINT uiLengthDrawn = 0;
};

// Weights, character sets, qualities, pitches and families.
constexpr LONG FW_DONTCARE = 0, FW_THIN = 100, FW_EXTRALIGHT = 200, FW_LIGHT = 300, FW_NORMAL = 400,
               FW_REGULAR = 400, FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_BOLD = 700, FW_EXTRABOLD = 800,
               FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;
constexpr BYTE OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
               ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5, CLEARTYPE_NATURAL_QUALITY = 6;
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
               FF_DECORATIVE = 0x50;
constexpr BYTE TMPF_FIXED_PITCH = 0x01, TMPF_VECTOR = 0x02, TMPF_TRUETYPE = 0x04, TMPF_DEVICE = 0x08;
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
               TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_GLYPH_INDEX = 0x0010, ETO_RTLREADING = 0x0080,
               ETO_IGNORELANGUAGE = 0x1000, ETO_PDY = 0x2000;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000, DT_LEFT = 0x00000000, DT_CENTER = 0x00000001, DT_RIGHT = 0x00000002,
               DT_VCENTER = 0x00000004, DT_BOTTOM = 0x00000008, DT_WORDBREAK = 0x00000010,
               DT_SINGLELINE = 0x00000020, DT_EXPANDTABS = 0x00000040, DT_TABSTOP = 0x00000080,
               DT_NOCLIP = 0x00000100, DT_EXTERNALLEADING = 0x00000200, DT_CALCRECT = 0x00000400,
               DT_NOPREFIX = 0x00000800, DT_INTERNAL = 0x00001000, DT_EDITCONTROL = 0x00002000,
               DT_PATH_ELLIPSIS = 0x00004000, DT_END_ELLIPSIS = 0x00008000, DT_MODIFYSTRING = 0x00010000,
               DT_RTLREADING = 0x00020000, DT_WORD_ELLIPSIS = 0x00040000, DT_NOFULLWIDTHCHARBREAK = 0x00080000,
               DT_HIDEPREFIX = 0x00100000, DT_PREFIXONLY = 0x00200000;

HFONT CreateFontIndirectW(const LOGFONTW* lf);
inline HFONT CreateFontIndirect(const LOGFONTW* lf) { return CreateFontIndirectW(lf); }
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                        DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, face);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* tm) { return GetTextMetricsW(dc, tm); }
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR s, int count, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR s, int count, SIZE* size) {
  return GetTextExtentPoint32W(dc, s, count, size);
}
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR s, int count, int maxExtent, INT* fit, INT* dx, SIZE* size);
inline BOOL GetTextExtentExPoint(HDC dc, LPCWSTR s, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
  return GetTextExtentExPointW(dc, s, count, maxExtent, fit, dx, size);
}
BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths);
inline BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths) { return GetCharWidth32W(dc, first, last, widths); }
BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* abc);
inline BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, ABC* abc) { return GetCharABCWidthsW(dc, first, last, abc); }
int GetTextFaceW(HDC dc, int count, LPWSTR face);
inline int GetTextFace(HDC dc, int count, LPWSTR face) { return GetTextFaceW(dc, count, face); }
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR s, int count);
inline BOOL TextOut(HDC dc, int x, int y, LPCWSTR s, int count) { return TextOutW(dc, x, y, s, count); }
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT count, const INT* dx);
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT count, const INT* dx) {
  return ExtTextOutW(dc, x, y, options, rc, s, count, dx);
}
// The height of the text drawn (from the top of the rectangle to the bottom
// of the text for DT_VCENTER and DT_BOTTOM), 0 on failure. A count of -1
// means a zero-terminated string; DT_MODIFYSTRING writes the shortened text
// back, which needs room for four more characters.
int DrawTextW(HDC dc, LPCWSTR s, int count, LPRECT rc, UINT format);
inline int DrawText(HDC dc, LPCWSTR s, int count, LPRECT rc, UINT format) { return DrawTextW(dc, s, count, rc, format); }
int DrawTextExW(HDC dc, LPWSTR s, int count, LPRECT rc, UINT format, DRAWTEXTPARAMS* params);
inline int DrawTextEx(HDC dc, LPWSTR s, int count, LPRECT rc, UINT format, DRAWTEXTPARAMS* params) {
  return DrawTextExW(dc, s, count, rc, format, params);
}

using FONTENUMPROCW = int (*)(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD fontType, LPARAM data);
// Calls back once per installed family (and style when the face is given);
// answers the last value the callback returned.
int EnumFontFamiliesExW(HDC dc, LOGFONTW* lf, FONTENUMPROCW proc, LPARAM data, DWORD flags);
inline int EnumFontFamiliesEx(HDC dc, LOGFONTW* lf, FONTENUMPROCW proc, LPARAM data, DWORD flags) {
  return EnumFontFamiliesExW(dc, lf, proc, data, flags);
}
