/*
 * Declares the records, constants and functions through which painting code draws, plus a few
 * inline helpers and one scope guard. Control runs through a device context: a caller selects a
 * bitmap, pen, brush or clip region into it, sets its modes and origins, calls the drawing
 * functions, and then puts the old state back. Objects are passed as handles, and whoever creates
 * one has to delete it once no device context holds it. Bitmaps move in and out either as
 * described blocks of bits or, for code that rasterises by itself, through a direct view of the
 * surface.
 */
#pragma once
// The graphics device interface: device contexts over 32-bit BGRA surfaces,
// bitmaps and DIB sections, pens, brushes, regions and clipping, paths,
// raster operations, shapes, edges and frame controls, icons, system colours
// and palettes. Names, constants, structure layouts and answers are the
// documented Windows ones; fonts and text live in GdiText.h.

#include <cstddef>
#include <vector>

#include "platform/win/WinTypes.h"

// ---------------------------------------------------------------------------
// Structures

struct RGBQUAD {
  // Blue comes first in memory, the reverse of a COLORREF. Pure red is stored as the bytes 00 00
  // FF 00, which a little-endian DWORD read gives as 0x00FF0000, while RGB(255, 0, 0) is
  // 0x000000FF. Converting between the two therefore means swapping red and blue.
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};
struct RGBTRIPLE {
  // One pixel of a 24-bit DIB. Rows are padded to a multiple of four bytes, so an array of these
  // cannot run on from one row to the next: five pixels take 15 bytes, but the next row starts at
  // byte 16.
  BYTE rgbtBlue = 0, rgbtGreen = 0, rgbtRed = 0;
};

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  // The distance from one row to the next, padding included. Step rows by this and not by width
  // times pixel size.
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 0;
  WORD bmBitsPixel = 0;
  LPVOID bmBits = nullptr;
};

#pragma pack(push, 2)
// Two-byte packing keeps the record at the 14 bytes it has on disk. With natural alignment bfSize
// would move from offset 2 to offset 4, and every later field of a file read into it would be
// wrong.
struct BITMAPFILEHEADER {
  WORD bfType = 0;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
#pragma pack(pop)

struct BITMAPINFOHEADER {
  // Starts at zero, so the caller has to store sizeof(BITMAPINFOHEADER) here before passing the
  // record on; the size is what tells the header versions apart.
  DWORD biSize = 0;
  LONG biWidth = 0;
  // The sign carries the row order: a positive height means the first row in memory is the bottom
  // one, a negative height means it is the top one. Take the absolute value before using it as a
  // count of rows.
  LONG biHeight = 0;
  WORD biPlanes = 0;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  // Zero stands for the full table of the bit depth, not for an empty one: at 8 bits per pixel it
  // means 256 colours.
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

// A header followed by a table of variable length, of which only the first entry is declared. A
// 256-colour bitmap needs 40 + 256 * 4 = 1064 bytes, so allocate by that sum and not by sizeof.
// Raw memory cast to this type gets none of the default values above.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // With BI_BITFIELDS the first three entries hold the red, green and blue masks as DWORDs instead
  // of colours.
  RGBQUAD bmiColors[1];
};

struct DIBSECTION {
  // Has to stay first: a caller that asks GetObject for just sizeof(BITMAP) bytes gets this part,
  // and one that asks for the whole record learns that the bitmap is a DIB section.
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3] = {0, 0, 0};
  HANDLE dshSection = nullptr;
  DWORD dsOffset = 0;
};

struct LOGPEN {
  UINT lopnStyle = 0;
  // A POINT although a pen has one width: x holds it and y is ignored.
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};

struct EXTLOGPEN {
  DWORD elpPenStyle = 0;
  DWORD elpWidth = 0;
  UINT elpBrushStyle = 0;
  COLORREF elpColor = 0;
  ULONG_PTR elpHatch = 0;
  DWORD elpNumEntries = 0;
  DWORD elpStyleEntry[1] = {0};
};

struct LOGBRUSH {
  UINT lbStyle = 0;
  COLORREF lbColor = 0;
  // Wide enough for a pointer because its meaning follows lbStyle: an HS_* value for a hatched
  // brush, a bitmap handle for a pattern, a handle or pointer to a DIB for the DIB patterns.
  // Passing it through a 32-bit integer would cut a handle or pointer short on 64-bit builds.
  ULONG_PTR lbHatch = 0;
};

struct PALETTEENTRY {
  BYTE peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};
// Ends in an array declared with one entry, so a palette of n colours needs sizeof(LOGPALETTE) +
// (n - 1) * sizeof(PALETTEENTRY) bytes. Code that allocates raw bytes must also set palVersion
// itself, since the 0x300 default is applied only when the object is constructed.
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};

struct RGNDATAHEADER {
  DWORD dwSize = 0;
  DWORD iType = 0;
  DWORD nCount = 0;
  DWORD nRgnSize = 0;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  // The start of nCount RECTs laid end to end, not text. With a 32-byte header and 16 bytes a
  // rectangle, a region of three rectangles takes 32 + 3 * 16 = 80 bytes.
  char Buffer[1];
};

struct BLENDFUNCTION {
  BYTE BlendOp = 0;
  BYTE BlendFlags = 0;
  // Scales the whole source: 255 leaves it as it is and 0 makes it invisible, so a blend record
  // left at its defaults draws nothing.
  BYTE SourceConstantAlpha = 0;
  // AC_SRC_ALPHA asks for the alpha of each pixel, and the source colours must then be
  // premultiplied by it: half-transparent pure red is red 128 with alpha 128, not red 255.
  BYTE AlphaFormat = 0;
};

using COLOR16 = USHORT;
struct TRIVERTEX {
  LONG x = 0, y = 0;
  // Sixteen bits a channel with the usual byte in the high half: 0x80 goes in as 0x8000. A plain
  // byte value stored here would come out nearly black.
  COLOR16 Red = 0, Green = 0, Blue = 0, Alpha = 0;
};
// The fields are indexes into the vertex array handed to GradientFill, not coordinates, so each
// must be below nVertices.
struct GRADIENT_RECT {
  ULONG UpperLeft = 0, LowerRight = 0;
};
struct GRADIENT_TRIANGLE {
  ULONG Vertex1 = 0, Vertex2 = 0, Vertex3 = 0;
};

struct ICONINFO {
  // FALSE makes a cursor, for which the hotspot fields count; an icon has its hotspot at the
  // centre whatever they say.
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  // When hbmColor is null this bitmap is twice the icon's height, the AND mask in the upper half
  // and the XOR mask in the lower: a 32 by 32 black-and-white icon has a 32 by 64 mask. Halve the
  // height in that case when measuring an icon.
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

// ---------------------------------------------------------------------------
// Constants

// Object types (GetObjectType, GetCurrentObject).
constexpr UINT OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_METADC = 4, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
               OBJ_REGION = 8, OBJ_METAFILE = 9, OBJ_MEMDC = 10, OBJ_EXTPEN = 11, OBJ_ENHMETADC = 12;

// Stock objects.
constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
              HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, OEM_FIXED_FONT = 10,
              ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14,
              DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19;

// Bitmap compression and DIB colour use.
constexpr DWORD BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
// With DIB_PAL_COLORS the colour table holds 16-bit indexes into the selected palette instead of
// RGBQUADs, so its entries are two bytes and not four.
constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;
constexpr DWORD CBM_INIT = 4;

// Background modes, mapping modes, fill modes, arc directions.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
constexpr int MM_TEXT = 1;
// The two differ where outlines overlap: for two nested squares drawn in the same direction
// ALTERNATE leaves the inner one a hole, while WINDING fills it.
constexpr int ALTERNATE = 1, WINDING = 2;
constexpr int AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2;

// Binary raster operations.
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4, R2_MASKPENNOT = 5, R2_NOT = 6,
              R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9, R2_NOTXORPEN = 10, R2_NOP = 11,
              R2_MERGENOTPEN = 12, R2_COPYPEN = 13, R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;

// Ternary raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008, NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA,
                MERGEPAINT = 0x00BB0226, PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062, NOMIRRORBITMAP = 0x80000000,
                CAPTUREBLT = 0x40000000;
// Packs two ternary codes for MaskBlt, keeping only the operation byte of the background one.
// MAKEROP4(SRCCOPY, PATCOPY) shifts 0x00F00021 to 0xF0002100, masks it to 0xF0000000 and gives
// 0xF0CC0020. The top byte of `fore` must be clear, or it mixes with the background's code.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000) | fore; }

// Stretch modes.
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4, STRETCH_ANDSCANS = BLACKONWHITE,
              STRETCH_ORSCANS = WHITEONBLACK, STRETCH_DELETESCANS = COLORONCOLOR, STRETCH_HALFTONE = HALFTONE;

// Pen styles.
constexpr DWORD PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8, PS_STYLE_MASK = 0x0000000F,
                PS_ENDCAP_ROUND = 0x00000000, PS_ENDCAP_SQUARE = 0x00000100, PS_ENDCAP_FLAT = 0x00000200,
                PS_ENDCAP_MASK = 0x00000F00, PS_JOIN_ROUND = 0x00000000, PS_JOIN_BEVEL = 0x00001000,
                PS_JOIN_MITER = 0x00002000, PS_JOIN_MASK = 0x0000F000, PS_COSMETIC = 0x00000000,
                PS_GEOMETRIC = 0x00010000, PS_TYPE_MASK = 0x000F0000;

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL, BS_HATCHED = 2, BS_PATTERN = 3, BS_INDEXED = 4,
               BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6, BS_PATTERN8X8 = 7, BS_DIBPATTERN8X8 = 8;
constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
              HS_DIAGCROSS = 5;

// Region kinds and combine modes.
constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = ERROR;
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
constexpr DWORD RDH_RECTANGLES = 1;

// Flood fill.
constexpr UINT FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;

// Alpha blending and gradients.
constexpr BYTE AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01;
constexpr ULONG GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2;

// Layout.
constexpr DWORD LAYOUT_RTL = 0x00000001, LAYOUT_BITMAPORIENTATIONPRESERVED = 0x00000008;
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
// Cannot clash with a real RGB colour, whose top byte is zero; white is 0x00FFFFFF. Compare with
// this value, and not with zero, which is black.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// A macro because a reinterpret_cast is not allowed in a constant expression, so this cannot be a
// constexpr like its neighbours.
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// GetDeviceCaps indexes and answers.
constexpr int DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10,
              BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18, NUMMARKERS = 20, NUMFONTS = 22,
              NUMCOLORS = 24, PDEVICESIZE = 26, CURVECAPS = 28, LINECAPS = 30, POLYGONALCAPS = 32, TEXTCAPS = 34,
              CLIPCAPS = 36, RASTERCAPS = 38, ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44, LOGPIXELSX = 88,
              LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108, PHYSICALWIDTH = 110,
              PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113, VREFRESH = 116,
              DESKTOPVERTRES = 117, DESKTOPHORZRES = 118, BLTALIGNMENT = 119, SHADEBLENDCAPS = 120,
              COLORMGMTCAPS = 121;
// Answers for TECHNOLOGY, to be compared for equality. The RC_* and SB_* values below are bits and
// are tested with &.
constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 1, RC_BANDING = 2, RC_SCALING = 4, RC_BITMAP64 = 8, RC_GDI20_OUTPUT = 0x0010,
              RC_DI_BITMAP = 0x0080, RC_PALETTE = 0x0100, RC_DIBTODEV = 0x0200, RC_STRETCHBLT = 0x0800,
              RC_FLOODFILL = 0x1000, RC_STRETCHDIB = 0x2000;
constexpr int SB_CONST_ALPHA = 0x00000001, SB_PIXEL_ALPHA = 0x00000002, SB_PREMULT_ALPHA = 0x00000004,
              SB_GRAD_RECT = 0x00000010, SB_GRAD_TRI = 0x00000020;

// Image loading.
constexpr UINT IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2;
constexpr UINT LR_DEFAULTCOLOR = 0x0000, LR_MONOCHROME = 0x0001, LR_COPYRETURNORG = 0x0004, LR_COPYDELETEORG = 0x0008,
               LR_LOADFROMFILE = 0x0010, LR_LOADTRANSPARENT = 0x0020, LR_DEFAULTSIZE = 0x0040,
               LR_LOADMAP3DCOLORS = 0x1000, LR_CREATEDIBSECTION = 0x2000, LR_SHARED = 0x8000;

// Stock system bitmaps (LoadBitmap with a null instance).
constexpr int OBM_CLOSE = 32754, OBM_UPARROW = 32753, OBM_DNARROW = 32752, OBM_RGARROW = 32751,
              OBM_LFARROW = 32750, OBM_REDUCE = 32749, OBM_ZOOM = 32748, OBM_RESTORE = 32747, OBM_REDUCED = 32746,
              OBM_ZOOMD = 32745, OBM_RESTORED = 32744, OBM_UPARROWD = 32743, OBM_DNARROWD = 32742,
              OBM_RGARROWD = 32741, OBM_LFARROWD = 32740, OBM_MNARROW = 32739, OBM_COMBO = 32738,
              OBM_UPARROWI = 32737, OBM_DNARROWI = 32736, OBM_RGARROWI = 32735, OBM_LFARROWI = 32734,
              OBM_SIZE = 32766, OBM_BTSIZE = 32761, OBM_CHECK = 32760, OBM_CHECKBOXES = 32759, OBM_BTNCORNERS = 32758;

// Icons.
constexpr UINT DI_MASK = 0x0001, DI_IMAGE = 0x0002, DI_NORMAL = 0x0003, DI_COMPAT = 0x0004, DI_DEFAULTSIZE = 0x0008,
               DI_NOMIRROR = 0x0010;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001, BDR_SUNKENOUTER = 0x0002, BDR_RAISEDINNER = 0x0004,
               BDR_SUNKENINNER = 0x0008, BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER,
               BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER, BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
               BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
// Each edge pairs an outer line with an inner one. Matching pairs look raised (1 | 4 = 5) or
// sunken (2 | 8 = 10); opposite pairs give the groove of EDGE_ETCHED (2 | 4 = 6) and the ridge of
// EDGE_BUMP (1 | 8 = 9).
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
               EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001, BF_TOP = 0x0002, BF_RIGHT = 0x0004, BF_BOTTOM = 0x0008,
               BF_TOPLEFT = BF_TOP | BF_LEFT, BF_TOPRIGHT = BF_TOP | BF_RIGHT, BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
               BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT, BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
               BF_DIAGONAL = 0x0010, BF_DIAGONAL_ENDTOPRIGHT = BF_DIAGONAL | BF_TOP | BF_RIGHT,
               BF_DIAGONAL_ENDTOPLEFT = BF_DIAGONAL | BF_TOP | BF_LEFT,
               BF_DIAGONAL_ENDBOTTOMLEFT = BF_DIAGONAL | BF_BOTTOM | BF_LEFT,
               BF_DIAGONAL_ENDBOTTOMRIGHT = BF_DIAGONAL | BF_BOTTOM | BF_RIGHT, BF_MIDDLE = 0x0800,
               BF_SOFT = 0x1000, BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000;

// DrawFrameControl.
constexpr UINT DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5;
// The low bits of a state mean something only together with its DFC_* type: 0x0001 is a minimise
// button under DFC_CAPTION, a check mark under DFC_MENU and a down arrow under DFC_SCROLL.
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000, DFCS_CAPTIONMIN = 0x0001, DFCS_CAPTIONMAX = 0x0002,
               DFCS_CAPTIONRESTORE = 0x0003, DFCS_CAPTIONHELP = 0x0004;
constexpr UINT DFCS_MENUARROW = 0x0000, DFCS_MENUCHECK = 0x0001, DFCS_MENUBULLET = 0x0002,
               DFCS_MENUARROWRIGHT = 0x0004;
constexpr UINT DFCS_SCROLLUP = 0x0000, DFCS_SCROLLDOWN = 0x0001, DFCS_SCROLLLEFT = 0x0002,
               DFCS_SCROLLRIGHT = 0x0003, DFCS_SCROLLCOMBOBOX = 0x0005, DFCS_SCROLLSIZEGRIP = 0x0008,
               DFCS_SCROLLSIZEGRIPRIGHT = 0x0010;
constexpr UINT DFCS_BUTTONCHECK = 0x0000, DFCS_BUTTONRADIOIMAGE = 0x0001, DFCS_BUTTONRADIOMASK = 0x0002,
               DFCS_BUTTONRADIO = 0x0004, DFCS_BUTTON3STATE = 0x0008, DFCS_BUTTONPUSH = 0x0010;
// Modifiers from 0x0100 upwards, clear of the low bits that pick the picture, so they can be
// combined with a state of any type.
constexpr UINT DFCS_INACTIVE = 0x0100, DFCS_PUSHED = 0x0200, DFCS_CHECKED = 0x0400, DFCS_TRANSPARENT = 0x0800,
               DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000, DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000;

// System colours.
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_DESKTOP = 1, COLOR_ACTIVECAPTION = 2,
              COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6,
              COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
              COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14,
              COLOR_BTNFACE = 15, COLOR_3DFACE = 15, COLOR_BTNSHADOW = 16, COLOR_3DSHADOW = 16,
              COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DHIGHLIGHT = 20, COLOR_3DHILIGHT = 20, COLOR_BTNHILIGHT = 20, COLOR_3DDKSHADOW = 21,
              COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24, COLOR_HOTLIGHT = 26,
              COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28, COLOR_MENUHILIGHT = 29,
              COLOR_MENUBAR = 30;

// ---------------------------------------------------------------------------
// Objects and device contexts

HGDIOBJ GetStockObject(int index);
// Returns the object that was selected before; keep it and select it back before deleting the new
// one. For a region the answer is a region kind instead of a handle, and the clip is a copy, so
// the region stays the caller's.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
DWORD GetObjectType(HGDIOBJ obj);
// A null buffer asks for the size needed, which matters for records of variable length such as
// EXTLOGPEN.
int GetObjectW(HGDIOBJ obj, int size, LPVOID buffer);
inline int GetObject(HGDIOBJ obj, int size, LPVOID buffer) { return GetObjectW(obj, size, buffer); }

HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// A positive `saved` names a level that SaveDC returned, and saves made after it are dropped with
// it. A negative one counts back from the present, -1 being the latest.
BOOL RestoreDC(HDC dc, int saved);

// Quillmap's own: the state of a device context saved for the length of a
// scope and restored when the scope ends, a raise included, so that painting
// code cannot forget a RestoreDC on one of its ways out. A saver made with
// `save` false saves nothing and restores nothing (a clip asked for only
// sometimes).
class DCStateSaver {
 public:
  // Zero in FSaved means nothing to restore. It covers both a saver made with `save` false and a
  // SaveDC that failed, since SaveDC reports failure as 0.
  explicit DCStateSaver(HDC dc, bool save = true) : FDC(dc), FSaved(save ? SaveDC(dc) : 0) {}
  // Restores to the exact level taken at the start, so a SaveDC left unmatched inside the scope is
  // undone as well. The device context must still exist here, and a pen or brush selected during
  // the scope may be deleted only after this has run.
  ~DCStateSaver() {
    if (FSaved) RestoreDC(FDC, FSaved);
  }
  // A copy would hold the same level and restore it a second time, when that number might already
  // belong to a later save.
  DCStateSaver(const DCStateSaver&) = delete;
  DCStateSaver& operator=(const DCStateSaver&) = delete;

 private:
  HDC FDC;
  int FSaved;
};
int GetDeviceCaps(HDC dc, int index);
// Call it before touching the bits of a DIB section directly, so that drawing still queued is in
// the pixels first.
BOOL GdiFlush();

// Quillmap's own: the pixels behind a device context, for a rasteriser of
// its own (the GDI+ layer's) that draws straight into them. Row y starts at
// Bits + y * Pitch (Pitch is negative for a bottom-up bitmap); logical
// (0, 0) lies at Offset on the surface; drawing may touch only the surface
// rectangles of Clip (the clip region, the visible part and the surface
// itself). FALSE, with nothing filled, for a DC that draws on no surface and
// for one with a right-to-left layout, which a plain offset cannot express.
struct TDCSurfaceView {
  void* Bits = nullptr;
  // In bytes and signed, so compute y * Pitch in a signed type. For a bottom-up 32-bit surface
  // four pixels wide Pitch is -16, and Bits points at the top row, which lies last in memory.
  ptrdiff_t Pitch = 0;
  int Width = 0, Height = 0;
  int BitCount = 0;
  // Add it to a logical point to reach the surface: with Offset (10, 20), logical (3, 4) is pixel
  // (13, 24), at Bits + 24 * Pitch + 13 * BitCount / 8. The Clip rectangles are in surface
  // coordinates already and must not be shifted again.
  POINT Offset = {0, 0};
  std::vector<RECT> Clip;
};
BOOL GetDCSurfaceView(HDC dc, TDCSurfaceView* view);

// Like the other setters of this group it hands back the previous value, so a caller can restore
// one attribute without a full SaveDC.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// A code minus one is a truth table of four bits, indexed by pen * 2 + destination. R2_COPYPEN is
// 13, so 12 or 1100 in binary: set exactly where the pen bit is 1. R2_XORPEN is 7, so 6 or 0110:
// set where the two differ, which is why drawing twice restores the picture.
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetArcDirection(HDC dc, int dir);
int GetArcDirection(HDC dc);
// Patterns and hatches are aligned to this origin and not to the shape being filled, so it has to
// move with scrolled content or the pattern shows a seam. Set it again after choosing the HALFTONE
// stretch mode.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC dc, LPPOINT org);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF GetDCBrushColor(HDC dc);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
COLORREF GetDCPenColor(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT org);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT org);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
// In MM_TEXT a point maps by subtracting the window origin and adding the viewport origin: x = 50
// with window origin 30 and viewport origin 5 gives 25. The points are converted in place.
BOOL LPtoDP(HDC dc, LPPOINT pts, int count);
BOOL DPtoLP(HDC dc, LPPOINT pts, int count);
DWORD SetLayout(HDC dc, DWORD layout);
DWORD GetLayout(HDC dc);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt);

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// Pass the target's device context and not a fresh memory one: the latter holds a one-bit bitmap
// of one pixel, and the result would be monochrome like it.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The pointer stored in `bits` belongs to the bitmap and dies with it in DeleteObject; do not free
// it.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// Null `bits` asks only for the description, written into `info`. The bitmap should not be
// selected into a device context during the call. A table of colours is written behind the header,
// so `info` must have room for it.
int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bmp, SIZE* size);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

// Bitmaps from the embedded resources (by name or MAKEINTRESOURCE id) and,
// with a null instance, the stock system bitmaps (OBM_*).
HBITMAP LoadBitmapW(HINSTANCE inst, LPCWSTR name);
inline HBITMAP LoadBitmap(HINSTANCE inst, LPCWSTR name) { return LoadBitmapW(inst, name); }
HANDLE LoadImageW(HINSTANCE inst, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImage(HINSTANCE inst, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  return LoadImageW(inst, name, type, cx, cy, flags);
}
// Carries a number in a pointer parameter by keeping its low 16 bits: 32754 becomes the pointer
// value 0x7FF2. The result must never be dereferenced.
inline LPCWSTR MAKEINTRESOURCEW(uintptr_t id) { return reinterpret_cast<LPCWSTR>(id & 0xFFFF); }
inline LPCWSTR MAKEINTRESOURCE(uintptr_t id) { return MAKEINTRESOURCEW(id); }
// True when nothing lies above the low 16 bits, so a null pointer counts as an id as well. Test
// this before reading a name as a string.
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// A BMP file (file header, info header, colour table, bits) read into a DIB
// section, and a bitmap written as one; null or empty on malformed input.
HBITMAP ReadBmp(const void* data, size_t size);
TBytes WriteBmp(HBITMAP bmp);

// ---------------------------------------------------------------------------
// Pens and brushes

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bmp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
// The brush belongs to the system: do not delete it.
HBRUSH GetSysColorBrush(int index);

// ---------------------------------------------------------------------------
// Colours and palettes

DWORD GetSysColor(int index);
BOOL SetSysColors(int count, const INT* elements, const COLORREF* values);
COLORREF GetNearestColor(HDC dc, COLORREF color);
HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE CreateHalftonePalette(HDC dc);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
// The top byte marks how the colour is to be matched: red becomes 0x020000FF, taken as the nearest
// entry of the selected palette. PALETTEINDEX marks 1 instead and carries an entry number, so
// neither may be used where a plain RGB value is expected.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000 | RGB(r, g, b); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000 | i; }

// ---------------------------------------------------------------------------
// Regions and clipping

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int wEllipse, int hEllipse);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int fillMode);
HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data);
// Takes two calls: one with null `data` for the size in bytes, then one with a buffer of that
// size.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data);
// `dest` must already be a region, for example an empty one from CreateRectRgn; its old content is
// replaced, and it may be one of the sources. RGN_DIFF keeps src1 without src2, so the order
// matters there.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, LPRECT rc);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);

// The clip is a copy in device units, so shifting origins later does not move it and the caller
// still deletes the region. A null region removes the clip.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
// Copies into a region that already exists. The answer is 1 for a clip, 0 for none and -1 for
// failure, so a plain test for nonzero would take failure for a clip.
int GetClipRgn(HDC dc, HRGN rgn);
int GetClipBox(HDC dc, LPRECT rc);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
BOOL RectVisible(HDC dc, const RECT* rc);
BOOL PtVisible(HDC dc, int x, int y);

// Paths.
BOOL BeginPath(HDC dc);
// Closes the bracket opened by BeginPath; the stroke, fill, region and clip calls below work only
// on a closed path, and use it up.
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL StrokePath(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL WidenPath(HDC dc);
BOOL FlattenPath(HDC dc);
HRGN PathToRegion(HDC dc);
BOOL SelectClipPath(HDC dc, int mode);

// ---------------------------------------------------------------------------
// Raster operations

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
// Has no source, so only codes without one fit, such as PATCOPY, PATINVERT, DSTINVERT, BLACKNESS
// and WHITENESS.
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL MaskBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask, int yMask,
             DWORD rop4);
BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent);
// With a constant alpha of 128 and no pixel alpha, source 200 over destination 100 gives (200 *
// 128 + 100 * 127) / 255, about 150.
BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend);
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG nVertices, void* mesh, ULONG nMesh, ULONG mode);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL FloodFill(HDC dc, int x, int y, COLORREF color);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);

// ---------------------------------------------------------------------------
// Lines and shapes

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
// Stops short of the end point: from (0, 0) to (5, 0) it paints x = 0 to 4, then makes (5, 0) the
// current position, so joined lines do not paint a corner twice.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* pts, int count);
BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polyCount);
BOOL Polygon(HDC dc, const POINT* pts, int count);
BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polyCount);
// Needs three points a curve after the first: two curves take 7. PolyBezierTo starts from the
// current position and takes 6.
BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int wEllipse, int hEllipse);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// A line from the current position to the arc's start, then the arc of the
// circle around (x, y), angles in degrees counter-clockwise from 3 o'clock.
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
// Leaves out the right and bottom edges. The brush may also be a system colour index plus one,
// cast to HBRUSH; the one is added because index 0 would look like a null handle.
int FillRect(HDC dc, const RECT* rc, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rc, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rc);
// Drawn by XOR, so a second call with the same rectangle removes it; keep the calls paired.
BOOL DrawFocusRect(HDC dc, const RECT* rc);
// The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge.
BOOL DrawEdge(HDC dc, RECT* rc, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, RECT* rc, UINT type, UINT state);

// Rectangle helpers of the window manager that painting code leans on.
BOOL SetRect(LPRECT rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rc);
BOOL CopyRect(LPRECT dest, const RECT* src);
BOOL InflateRect(LPRECT rc, int dx, int dy);
BOOL OffsetRect(LPRECT rc, int dx, int dy);
BOOL IsRectEmpty(const RECT* rc);
// The left and top edges are inside, the right and bottom ones are not: a rectangle from 0 to 10
// holds 9 but not 10.
BOOL PtInRect(const RECT* rc, POINT pt);
BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b);
// The result has to be a rectangle, so `b` is cut off only where it spans `a` completely in one
// direction; otherwise `dest` is all of `a`.
BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------
// Icons and cursors as images

HICON CreateIconIndirect(const ICONINFO* info);
// Creates new bitmaps for hbmMask and hbmColor, which the caller must delete after each call.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);
inline BOOL DestroyCursor(HCURSOR c) { return DestroyIcon(c); }
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);

// The graphics layer's unit start, for the library's unit list: registers
// the entry points that code binds by name at run time ("msimg32.dll":
// AlphaBlend, GradientFill, TransparentBlt; "gdi32.dll": GetLayout,
// SetLayout) with the modules. Everything else starts on first use.
void InitializeGdiUnit();
