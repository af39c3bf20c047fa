#pragma once
// The common controls' image list: equal-sized images with optional masks,
// drawn with the documented ILD_ styles, overlays, blending and states, and
// stored to and read from streams in a format of the project's own.

#include "platform/rtl/Forward.h"
#include "platform/win/Gdi.h"

constexpr UINT ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLORDDB = 0x00FE, ILC_COLOR4 = 0x0004,
               ILC_COLOR8 = 0x0008, ILC_COLOR16 = 0x0010, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020,
               ILC_PALETTE = 0x0800, ILC_MIRROR = 0x2000, ILC_PERITEMMIRROR = 0x8000;
constexpr UINT ILD_NORMAL = 0x0000, ILD_TRANSPARENT = 0x0001, ILD_BLEND25 = 0x0002, ILD_BLEND50 = 0x0004,
               ILD_MASK = 0x0010, ILD_IMAGE = 0x0020, ILD_ROP = 0x0040, ILD_OVERLAYMASK = 0x0F00,
               ILD_PRESERVEALPHA = 0x1000, ILD_SCALE = 0x2000, ILD_DPISCALE = 0x4000, ILD_ASYNC = 0x8000,
               ILD_SELECTED = ILD_BLEND50, ILD_FOCUS = ILD_BLEND25, ILD_BLEND = ILD_BLEND50;
constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }
constexpr DWORD ILS_NORMAL = 0x0000, ILS_GLOW = 0x0001, ILS_SHADOW = 0x0002, ILS_SATURATE = 0x0004,
                ILS_ALPHA = 0x0008;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF, CLR_DEFAULT = 0xFF000000, CLR_HILIGHT = CLR_DEFAULT;
constexpr UINT ILCF_MOVE = 0x0000, ILCF_SWAP = 0x0001;

struct IMAGEINFO {
  HBITMAP hbmImage = nullptr;
  HBITMAP hbmMask = nullptr;
  int Unused1 = 0;
  int Unused2 = 0;
  RECT rcImage;
};

struct IMAGELISTDRAWPARAMS {
  DWORD cbSize = sizeof(IMAGELISTDRAWPARAMS);
  HIMAGELIST himl = nullptr;
  int i = 0;
  HDC hdcDst = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  int xBitmap = 0, yBitmap = 0;
  COLORREF rgbBk = CLR_DEFAULT;
  COLORREF rgbFg = CLR_DEFAULT;
  UINT fStyle = ILD_NORMAL;
  DWORD dwRop = SRCCOPY;
  DWORD fState = ILS_NORMAL;
  DWORD Frame = 0;
  COLORREF crEffect = 0;
};

// The common controls need no start-up here: their classes exist from the
// first window made. Kept for code that calls it before its first window.
void InitCommonControls();

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Makes the mask from the pixels of the given colour (CLR_DEFAULT: the
// top-left pixel's) and, as documented, turns those pixels of the bitmap black.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor);
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
BOOL ImageList_Remove(HIMAGELIST list, int index);  // -1 removes all
inline BOOL ImageList_RemoveAll(HIMAGELIST list) { return ImageList_Remove(list, -1); }
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);  // removes every image
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style);
BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params);
BOOL ImageList_Copy(HIMAGELIST dest, int iDest, HIMAGELIST src, int iSrc, UINT flags);
HIMAGELIST ImageList_Merge(HIMAGELIST a, int ia, HIMAGELIST b, int ib, int dx, int dy);
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// A list made of a bitmap resource, or with LR_LOADFROMFILE of a BMP file,
// cut into images `cx` wide (0: square, as high as the bitmap) and as high
// as the bitmap; masked by `maskColor` unless it is CLR_NONE (CLR_DEFAULT:
// the top-left pixel's colour). Only IMAGE_BITMAP is loaded; null when
// there is no such bitmap. LR_LOADTRANSPARENT and LR_LOADMAP3DCOLORS
// recolour colour tables, which the bitmaps loaded here do not keep, so
// they change nothing.
HIMAGELIST ImageList_LoadImage(HINSTANCE inst, LPCWSTR name, int cx, int grow, COLORREF maskColor, UINT type,
                               UINT flags);
// Streams: the list written at the stream's position, and read back from it;
// null on malformed or truncated data.
HIMAGELIST ImageList_Read(TStream* stream);
BOOL ImageList_Write(HIMAGELIST list, TStream* stream);
