// The entry points that nothing in the code base calls: each answers
// NotImplemented, so that a caller learns it cannot have the service
// instead of getting a made-up answer.
#include "platform/gdiplus/GdiPlusFlat.h"

// The parameters are unnamed and unread, so null or bad arguments get the same answer as good
// ones, and an output such as the brush handle here keeps whatever the caller had in it.
Status GdipCreateHatchBrush(GpHatchStyle, ARGB, ARGB, GpHatch**) { return NotImplemented; }
Status GdipGetHatchStyle(GpHatch*, GpHatchStyle*) { return NotImplemented; }
Status GdipGetHatchForegroundColor(GpHatch*, ARGB*) { return NotImplemented; }
Status GdipGetHatchBackgroundColor(GpHatch*, ARGB*) { return NotImplemented; }
Status GdipCreatePen2(GpBrush*, REAL, GpUnit, GpPen**) { return NotImplemented; }
// GpPen has a colour and no brush, so there is nowhere to keep one; the pen goes on with its
// colour.
Status GdipSetPenBrushFill(GpPen*, GpBrush*) { return NotImplemented; }
Status GdipGetPenBrushFill(GpPen*, GpBrush**) { return NotImplemented; }
Status GdipDrawBezierI(GpGraphics*, GpPen*, INT, INT, INT, INT, INT, INT, INT, INT) { return NotImplemented; }
Status GdipDrawCurve2I(GpGraphics*, GpPen*, const GpPoint*, INT, REAL) { return NotImplemented; }
Status GdipDrawClosedCurve2I(GpGraphics*, GpPen*, const GpPoint*, INT, REAL) { return NotImplemented; }
Status GdipFillClosedCurveI(GpGraphics*, GpBrush*, const GpPoint*, INT) { return NotImplemented; }
Status GdipCreateBitmapFromFile(const WCHAR*, GpBitmap**) { return NotImplemented; }
// The path is not opened.
Status GdipLoadImageFromFile(const WCHAR*, GpImage**) { return NotImplemented; }
Status GdipGetEncoderParameterListSize(GpImage*, const CLSID*, UINT*) { return NotImplemented; }
Status GdipGetEncoderParameterList(GpImage*, const CLSID*, UINT, EncoderParameters*) { return NotImplemented; }
Status GdipCreateBitmapFromGdiDib(const BITMAPINFO*, void*, GpBitmap**) { return NotImplemented; }
// BitmapData is not filled in, so a caller must look at the status before it uses the pixel
// pointer or the stride.
Status GdipBitmapLockBits(GpBitmap*, const GpRect*, UINT, PixelFormat, BitmapData*) { return NotImplemented; }
Status GdipBitmapUnlockBits(GpBitmap*, BitmapData*) { return NotImplemented; }
Status GdipCreateCachedBitmap(GpBitmap*, GpGraphics*, GpCachedBitmap**) { return NotImplemented; }
// Frees nothing, and GdipCreateCachedBitmap hands out nothing that would need freeing.
Status GdipDeleteCachedBitmap(GpCachedBitmap*) { return NotImplemented; }
Status GdipDrawCachedBitmap(GpGraphics*, GpCachedBitmap*, INT, INT) { return NotImplemented; }
Status GdipCreateBitmapFromGraphics(INT, INT, GpGraphics*, GpBitmap**) { return NotImplemented; }
Status GdipCloneBitmapAreaI(INT, INT, INT, INT, PixelFormat, GpBitmap*, GpBitmap**) { return NotImplemented; }
// GpRegion is an empty struct: no region is created, and the calls below that take one do not look
// at it.
Status GdipCreateRegion(GpRegion**) { return NotImplemented; }
Status GdipDeleteRegion(GpRegion*) { return NotImplemented; }
Status GdipGetClip(GpGraphics*, GpRegion*) { return NotImplemented; }
// The clip list in GpGraphics stays as it was, so later drawing is still bound by it.
Status GdipResetClip(GpGraphics*) { return NotImplemented; }
Status GdipSetClipRegion(GpGraphics*, GpRegion*, CombineMode) { return NotImplemented; }
Status GdipSetClipRectI(GpGraphics*, INT, INT, INT, INT, CombineMode) { return NotImplemented; }
