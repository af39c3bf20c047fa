/*
 * Declares a C-style drawing interface in which objects are opaque pointers and results come back
 * through pointer parameters. Apart from GdipAlloc, GdipFree and GdiplusShutdown, the entry points
 * return a Status. A caller creates a graphics from a device context or an image, creates pens,
 * brushes and paths beside it, and passes them together to the draw and fill calls. What a create,
 * clone or load call hands out goes back through the matching delete or dispose call. GdipGetDC
 * and GdipReleaseDC bracket the time in which GDI draws on the same target, and drawing through
 * the graphics is refused in between.
 */
#pragma once
// GDI+'s flat interface: the documented types, constants, image-format and
// encoder identifiers and the 115 entry points that the component base
// binds by name from "gdiplus.dll". The layer draws with cairo straight into
// the pixels of device contexts (GetDCSurfaceView) and of its images, which
// keep premultiplied 32-bit pixels in top-down DIB sections. The entry
// points the code base calls behave as documented; the others answer
// NotImplemented. Every entry point is registered under "gdiplus.dll" at
// the layer's unit start; code reaches them through GetProcAddress, as it
// would reach the system's library.

#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/win/Com.h"
#include "platform/win/WinTypes.h"

// A forward declaration is enough here, because only a pointer to it appears, in
// GdipCreateBitmapFromGdiDib.
struct BITMAPINFO;

// Ok must stay zero: the drawing code writes "if (Status s = Usable(g)) return s;", which takes
// any other value as a failure. The numbers are spelled out because callers that bind the
// functions by name compare against these very values.
enum Status : int32_t {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20
};
using GpStatus = Status;

using ARGB = DWORD;
using REAL = float;
using PixelFormat = INT;
using GUID = TGUID;
using PROPID = ULONG;

// In GDI+ pixel formats the second lowest byte holds the bits per pixel: (0x00021808 >> 8) & 0xFF
// is 0x18, or 24, and the three formats below give 0x20, or 32.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Premultiplied: the colour channels are already scaled by alpha. Half-transparent red, 0x80FF0000
// as plain ARGB, is stored as 0x80800000. This is also the pixel layout of cairo's ARGB32
// surfaces.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// Whole coordinates name the corner between pixels when a shape is filled, and the centre of a
// pixel when it is stroked, since the stroking code adds half a pixel to both axes.
struct GpPoint {
  INT X = 0, Y = 0;
};
struct GpPointF {
  REAL X = 0, Y = 0;
};
// Holds a size, where RECT holds the far edges: X 10 with Width 30 is the same span as a RECT with
// left 10 and right 40. Converting between the two needs the addition or subtraction.
struct GpRect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
};
struct GpRectF {
  REAL X = 0, Y = 0, Width = 0, Height = 0;
};

// GdipCreatePen1 takes only UnitWorld and UnitPixel and answers NotImplemented to the rest.
enum GpUnit : int32_t { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
// Alternate becomes cairo's even-odd rule, Winding its non-zero rule. In a figure that crosses
// itself, such as a five-pointed star drawn in one stroke, the first leaves the middle empty and
// the second fills it.
enum GpFillMode : int32_t { FillModeAlternate, FillModeWinding };
// The setters check the range from WrapModeTile to WrapModeClamp, so those two must stay the first
// and the last. When a brush is turned into a cairo pattern, the three flip modes are all drawn as
// one reflection.
enum GpWrapMode : int32_t { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
// The values serve as row numbers into the table of gradient end points in BrushPattern, so a
// change of order here must be made there too.
enum LinearGradientMode : int32_t {
  LinearGradientModeHorizontal,
  LinearGradientModeVertical,
  LinearGradientModeForwardDiagonal,
  LinearGradientModeBackwardDiagonal
};
enum GpBrushType : int32_t {
  BrushTypeSolidColor,
  BrushTypeHatchFill,
  BrushTypeTextureFill,
  BrushTypePathGradient,
  BrushTypeLinearGradient
};
using GpHatchStyle = int32_t;
// Takes its numbers from GpBrushType, so that a pen's type and the type of the brush it is filled
// with compare equal. The extra value -1 lies outside the brush range.
enum GpPenType : int32_t {
  PenTypeSolidColor = BrushTypeSolidColor,
  PenTypeHatchFill = BrushTypeHatchFill,
  PenTypeTextureFill = BrushTypeTextureFill,
  PenTypePathGradient = BrushTypePathGradient,
  PenTypeLinearGradient = BrushTypeLinearGradient,
  PenTypeUnknown = -1
};
enum GpPenAlignment : int32_t { PenAlignmentCenter, PenAlignmentInset };
// GdipSetPenDashStyle accepts the range from DashStyleSolid to DashStyleCustom, so a new style has
// to go between them to be let through.
enum GpDashStyle : int32_t {
  DashStyleSolid,
  DashStyleDash,
  DashStyleDot,
  DashStyleDashDot,
  DashStyleDashDotDot,
  DashStyleCustom
};
// Two names share the value 4, so a switch can't have a case for both of them. The setter accepts
// 0 to 5, which keeps SmoothingModeInvalid out of a graphics.
enum SmoothingMode : int32_t {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x4 = 4,
  SmoothingModeAntiAlias8x8 = 5
};
// The setter accepts 0 to 7. The numbers don't rise with quality: nearest neighbour, the coarsest,
// is 5, so code must test for names and not compare sizes.
enum InterpolationMode : int32_t {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7
};
// SourceOver blends by alpha, while SourceCopy replaces the target's pixels, alpha included.
// Drawing a fully transparent colour changes nothing under the first and erases under the second.
enum CompositingMode : int32_t { CompositingModeSourceOver, CompositingModeSourceCopy };
enum CompositingQuality : int32_t {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4
};
enum ColorAdjustType : int32_t {
  ColorAdjustTypeDefault,
  ColorAdjustTypeBitmap,
  ColorAdjustTypeBrush,
  ColorAdjustTypePen,
  ColorAdjustTypeText
};
enum ColorMatrixFlags : int32_t { ColorMatrixFlagsDefault, ColorMatrixFlagsSkipGrays, ColorMatrixFlagsAltGray };
enum CombineMode : int32_t {
  CombineModeReplace,
  CombineModeIntersect,
  CombineModeUnion,
  CombineModeXor,
  CombineModeExclude,
  CombineModeComplement
};
// These are bits to be joined: reading and writing together is 1 | 2, or 3.
constexpr UINT ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4;

// The default is all zeros and not the identity. A caller that wants colours left alone must set
// the five diagonal entries to 1 itself.
struct ColorMatrix {
  REAL m[5][5] = {};
};

// Describes locked pixels: row n begins at Scan0 plus n times Stride, counted in bytes. Stride is
// signed, so in a bottom-up layout the rows run towards lower addresses. Use Stride, not Width
// times the pixel size, to step from row to row, because rows may be padded.
struct BitmapData {
  UINT Width = 0;
  UINT Height = 0;
  INT Stride = 0;
  // The member has the same name as the type alias, which it hides inside the struct, so it is
  // declared with the underlying INT.
  INT PixelFormat = 0;  // a PixelFormat value
  void* Scan0 = nullptr;
  UINT_PTR Reserved = 0;
};

// Start-up: version 1 only. With the background thread suppressed the
// caller gets the notification hook and unhook in the output record.
using DebugEventProc = void (*)(int32_t level, char* message);
using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);
// The defaults make a value-initialised record a valid request for version 1, with no debug
// callback and nothing suppressed.
struct GdiplusStartupInput {
  UINT GdiplusVersion = 1;
  DebugEventProc DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook = nullptr;
  NotificationUnhookProc NotificationUnhook = nullptr;
};

using DrawImageAbort = BOOL (*)(void* data);

// One installed codec; the texts point into the buffer that
// GdipGetImageEncoders filled.
struct ImageCodecInfo {
  // Because the text pointers lead into the same buffer as the records, copying a record out
  // doesn't keep its texts alive. Copy the strings themselves before freeing the buffer.
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName = nullptr;
  const WCHAR* DllName = nullptr;
  const WCHAR* FormatDescription = nullptr;
  const WCHAR* FilenameExtension = nullptr;
  const WCHAR* MimeType = nullptr;
  DWORD Flags = 0;
  DWORD Version = 0;
  // SigPattern and SigMask each hold SigCount entries of SigSize bytes, laid end to end: two
  // signatures of 8 bytes take 16 bytes in either array.
  DWORD SigCount = 0;
  DWORD SigSize = 0;
  const BYTE* SigPattern = nullptr;
  const BYTE* SigMask = nullptr;
};
constexpr DWORD ImageCodecFlagsEncoder = 0x1, ImageCodecFlagsDecoder = 0x2, ImageCodecFlagsSupportBitmap = 0x4,
                ImageCodecFlagsBuiltin = 0x10000;

// NumberOfValues counts values and not bytes. Their size follows from Type, and Value points to
// the first of them.
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues = 0;
  ULONG Type = 0;
  void* Value = nullptr;
};
struct EncoderParameters {
  UINT Count = 0;
  // The array is declared with one entry but stands for Count entries lying behind each other in a
  // larger block. For n parameters allocate sizeof(EncoderParameters) plus n - 1 times
  // sizeof(EncoderParameter), so three parameters need room for two more.
  EncoderParameter Parameter[1];
};

// The published image-format identifiers (the raw format of an image).
constexpr GUID ImageFormatMemoryBMP = {0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// The format identifiers differ from one another only in their first field, so a comparison must
// include it. They say what an image's data is, and are not the identifiers that the save call
// takes.
constexpr GUID ImageFormatBMP = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatEMF = {0xB96B3CAC, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatWMF = {0xB96B3CAD, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatJPEG = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatPNG = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatGIF = {0xB96B3CB0, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatTIFF = {0xB96B3CB1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr GUID ImageFormatIcon = {0xB96B3CB5, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The built-in encoders' class identifiers.
constexpr CLSID EncoderClsidBMP = {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// A class identifier chooses an encoder in GdipSaveImageToStream and in the parameter-list calls.
// The numbering has a gap between GIF and TIFF, so one can't be computed from another by position.
constexpr CLSID EncoderClsidJPEG = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID EncoderClsidGIF = {0x557CF402, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID EncoderClsidTIFF = {0x557CF405, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
constexpr CLSID EncoderClsidPNG = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The object types, opaque outside the layer. They are classes only so
// that a bitmap passes as an image and a solid fill as a brush, as the flat
// interface's callers expect.
struct GpImage {
  // The virtual destructor lets an image be deleted through a base pointer, and gives the type the
  // run-time information that dynamic_cast needs.
  virtual ~GpImage() = default;

 protected:
  // The protected constructor keeps anyone from creating a bare GpImage. Objects are created as
  // classes derived from it.
  GpImage() = default;
};
struct GpBitmap : GpImage {
 protected:
  GpBitmap() = default;
};
struct GpBrush {
  // GdipDeleteBrush deletes through this base, so the destructor must be virtual for a texture to
  // release its surface. The brush calls also tell the kinds apart with dynamic_cast, which works
  // only on a class with a virtual function.
  virtual ~GpBrush() = default;

 protected:
  GpBrush() = default;
};
// The pointer type alone doesn't prove the object's kind, since callers may cast. The solid-fill
// calls therefore check it again at run time and answer InvalidParameter on a mismatch.
struct GpSolidFill : GpBrush {
 protected:
  GpSolidFill() = default;
};
struct GpLineGradient : GpBrush {
 protected:
  GpLineGradient() = default;
};
struct GpTexture : GpBrush {
 protected:
  GpTexture() = default;
};
struct GpHatch : GpBrush {
 protected:
  GpHatch() = default;
};

// ---------------------------------------------------------------------------
// Entry points, in the order the component base looks them up.

void* GdipAlloc(size_t size);
// Memory from GdipAlloc must come back here and not go to free or delete, because the two
// functions form a pair of their own.
void GdipFree(void* ptr);
// The token written here is what GdiplusShutdown takes, so the caller must keep it for as long as
// it uses the library.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);
// The clone is a separate brush that the caller owns and deletes. Later changes to the colours or
// the wrap mode of one don't reach the other.
Status GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush);
Status GdipDeleteBrush(GpBrush* brush);
Status GdipGetBrushType(GpBrush* brush, GpBrushType* type);
Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
Status GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// An empty rectangle is answered with OutOfMemory, not InvalidParameter, so a caller that tells
// errors apart must expect both.
Status GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                    GpWrapMode wrapMode, GpLineGradient** lineGradient);
Status GdipGetLineRectI(GpLineGradient* brush, GpRect* rect);
Status GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
// Writes two values, so colors must point to an array of at least two, not to a single ARGB.
Status GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
Status GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode);
Status GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode);
Status GdipCreateHatchBrush(GpHatchStyle hatchStyle, ARGB foreColor, ARGB backColor, GpHatch** brush);
Status GdipGetHatchStyle(GpHatch* brush, GpHatchStyle* hatchStyle);
Status GdipGetHatchForegroundColor(GpHatch* brush, ARGB* foreColor);
Status GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* backColor);
Status GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
Status GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
Status GdipClonePen(GpPen* pen, GpPen** clonePen);
Status GdipDeletePen(GpPen* pen);
Status GdipGetPenFillType(GpPen* pen, GpPenType* type);
Status GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
Status GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
Status GdipSetPenColor(GpPen* pen, ARGB argb);
Status GdipGetPenColor(GpPen* pen, ARGB* argb);
Status GdipSetPenMode(GpPen* pen, GpPenAlignment penMode);
Status GdipGetPenMode(GpPen* pen, GpPenAlignment* penMode);
Status GdipSetPenWidth(GpPen* pen, REAL width);
Status GdipGetPenWidth(GpPen* pen, REAL* width);
Status GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashStyle);
Status GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle);
// The graphics keeps the device context and may still copy pixels to it when it is deleted. Delete
// the graphics first and release the device context afterwards.
Status GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
Status GdipDeleteGraphics(GpGraphics* graphics);
// After this call the drawing functions answer ObjectBusy until GdipReleaseDC is given the same
// handle.
Status GdipGetDC(GpGraphics* graphics, HDC* hdc);
Status GdipReleaseDC(GpGraphics* graphics, HDC hdc);
Status GdipGraphicsClear(GpGraphics* graphics, ARGB color);
Status GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
Status GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
// Angles are in degrees and, with y running down, grow clockwise from the positive x axis. The
// second one is the extent of the arc and not its end: 90 and 180 run from the bottom over the
// left to the top.
Status GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle);
Status GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4,
                       INT y4);
Status GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
Status GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
Status GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle);
Status GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
Status GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension);
Status GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension);
Status GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode fillMode);
Status GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
Status GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle);
Status GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count);
Status GdipLoadImageFromStream(IStream* stream, GpImage** image);
Status GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
Status GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
Status GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background);
Status GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
Status GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
Status GdipDisposeImage(GpImage* image);
// Call this first, allocate size bytes, and then pass both numbers on to GdipGetImageEncoders. The
// buffer holds the texts behind the records, so numEncoders times sizeof(ImageCodecInfo) is too
// small.
Status GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                             const EncoderParameters* encoderParams);
Status GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap);
Status GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result);
Status GdipIsVisibleRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, BOOL* result);
// Works in two steps as well: this gives the byte size of the buffer that
// GdipGetEncoderParameterList is then to fill.
Status GdipGetEncoderParameterListSize(GpImage* image, const CLSID* clsidEncoder, UINT* size);
Status GdipGetEncoderParameterList(GpImage* image, const CLSID* clsidEncoder, UINT size, EncoderParameters* buffer);
Status GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo, void* gdiBitmapData, GpBitmap** bitmap);
Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap** bitmap);
// Pair it with GdipBitmapUnlockBits and hand that call the same BitmapData record, since it
// describes what was locked.
Status GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                          BitmapData* lockedBitmapData);
Status GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* lockedBitmapData);
// The destination comes first and the source second. If the sizes differ the image is scaled, with
// the graphics's interpolation mode choosing the filter.
Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth, INT dstheight,
                              INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                              const GpImageAttributes* imageAttributes, DrawImageAbort callback,
                              void* callbackData);
Status GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                             REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                             const GpImageAttributes* imageAttributes, DrawImageAbort callback, void* callbackData);
Status GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                              REAL srcwidth, REAL srcheight, GpUnit srcUnit);
Status GdipCloneImage(GpImage* image, GpImage** cloneImage);
Status GdipCreateTexture2I(GpImage* image, GpWrapMode wrapMode, INT x, INT y, INT width, INT height,
                           GpTexture** texture);
Status GdipCreateImageAttributes(GpImageAttributes** imageattr);
Status GdipDisposeImageAttributes(GpImageAttributes* imageattr);
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, ColorAdjustType type, BOOL enableFlag,
                                         const ColorMatrix* colorMatrix, const ColorMatrix* grayMatrix,
                                         ColorMatrixFlags flags);
// Adds to the path's current figure: an arc after a line is joined to it by a straight line.
// GdipStartPathFigure before it prevents the join.
Status GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
Status GdipClosePathFigure(GpPath* path);
Status GdipCreatePath(GpFillMode brushMode, GpPath** path);
Status GdipDeletePath(GpPath* path);
Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
Status GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
Status GdipStartPathFigure(GpPath* path);
Status GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode interpolationMode);
Status GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* interpolationMode);
Status GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics, GpCachedBitmap** cachedBitmap);
Status GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap);
Status GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, INT x, INT y);
Status GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap);
// The graphics draws into the image's own pixels, so delete it before disposing of the image.
Status GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
Status GdipGetImageWidth(GpImage* image, UINT* width);
Status GdipGetImageHeight(GpImage* image, UINT* height);
Status GdipSetCompositingMode(GpGraphics* graphics, CompositingMode compositingMode);
Status GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* compositingMode);
Status GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality compositingQuality);
Status GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* compositingQuality);
Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode smoothingMode);
Status GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* smoothingMode);
Status GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* srcBitmap,
                            GpBitmap** dstBitmap);
Status GdipGetImageRawFormat(GpImage* image, GUID* format);
Status GdipCreateRegion(GpRegion** region);
Status GdipDeleteRegion(GpRegion* region);
// Takes a region that the caller has already created with GdipCreateRegion. It is passed by plain
// pointer, so no new region comes back to be deleted.
Status GdipGetClip(GpGraphics* graphics, GpRegion* region);
Status GdipResetClip(GpGraphics* graphics);
Status GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode combineMode);
Status GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode combineMode);

// Registers every entry point above under "gdiplus.dll": the layer's unit
// start, and tests that took the library away.
void RegisterGdiPlusModule();
// How many start-ups are not yet shut down, for tests.
int GdiPlusStartupCount();
