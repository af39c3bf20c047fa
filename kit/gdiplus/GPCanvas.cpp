// The canvases over a GDI+ graphics, the paint canvases, the shared alpha
// attributes and the drawing routines.
#include <algorithm>
#include <memory>

#include "kit/gdiplus/GPImage.h"
#include "kit/gdiplus/internal/GdiPlusProcs.h"
#include "platform/rtl/ScopeGuard.h"

namespace kit {

using kit_detail::GdiPlus;

namespace {

// Made on first use by qmGpPaintCanvas and freed by FreeGPCanvasShared. One object serves nested
// paintings, because its SaveState and RestoreState stack the painting in progress.
TOwned<TqmGPPaintCanvas> gPaintCanvas;
TOwned<TqmGPAlphaBlendAttributes> gAlphaBlendAttributes;

GpDashStyle DashStyleOf(TPenStyle style) {
  switch (style) {
    case psSolid:
      return DashStyleSolid;
    case psDash:
      return DashStyleDash;
    case psDot:
      return DashStyleDot;
    case psDashDot:
      return DashStyleDashDot;
    case psDashDotDot:
      return DashStyleDashDotDot;
    default:
      // psClear, psInsideFrame and the user and alternate styles: custom,
      // which without dashes of its own draws solid.
      return DashStyleCustom;
  }
}

// A pen or a brush made for one call and deleted when the call ends,
// whichever way it ends.
struct TPenOwner {
  GpPen* Pen = nullptr;
  ~TPenOwner() {
    if (Pen) GdiPlus().GdipDeletePen(Pen);
  }
};
struct TBrushOwner {
  GpBrush* Brush = nullptr;
  ~TBrushOwner() {
    if (Brush) GdiPlus().GdipDeleteBrush(Brush);
  }
};

void MakeStyledPen(TPenOwner& owner, TColor color, float width, TPenStyle style, Byte alpha) {
  // The pen goes straight into the owner, so it is still deleted when the dash style call after it
  // fails. UnitPixel makes the width a count of device pixels.
  qmGpCheckStatus(GdiPlus().GdipCreatePen1(qmMakeGpColor(color, alpha), width, UnitPixel, &owner.Pen));
  qmGpCheckStatus(GdiPlus().GdipSetPenDashStyle(owner.Pen, DashStyleOf(style)));
}

void MakeSolidBrush(TBrushOwner& owner, TColor color, Byte alpha) {
  GpSolidFill* brush = nullptr;
  qmGpCheckStatus(GdiPlus().GdipCreateSolidFill(qmMakeGpColor(color, alpha), &brush));
  owner.Brush = brush;
}

std::vector<GpPoint> GpPoints(const std::vector<TPoint>& points) {
  std::vector<GpPoint> out;
  out.reserve(points.size());
  for (const TPoint& p : points) out.push_back(GpPoint{p.X, p.Y});
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TqmGPCanvas

TqmGPCanvas::TqmGPCanvas(GpGraphics* handle) : FHandle(handle) {}

TqmGPCanvas::TqmGPCanvas(HDC dc) { qmGpCheckStatus(GdiPlus().GdipCreateFromHDC(dc, &FHandle)); }

TqmGPCanvas::~TqmGPCanvas() {
  // The base canvas owns its handle, also one passed to the constructor. A canvas destroyed after
  // the library is unloaded lets the handle go without a call.
  if (FHandle && qmGdiPlusLoaded) GdiPlus().GdipDeleteGraphics(FHandle);
}

int TqmGPCanvas::InterpolationMode() {
  ::InterpolationMode mode = InterpolationModeDefault;
  qmGpCheckStatus(GdiPlus().GdipGetInterpolationMode(FHandle, &mode));
  return mode;
}
void TqmGPCanvas::SetInterpolationMode(int value) {
  qmGpCheckStatus(GdiPlus().GdipSetInterpolationMode(FHandle, static_cast<::InterpolationMode>(value)));
}
int TqmGPCanvas::SmoothingMode() {
  ::SmoothingMode mode = SmoothingModeDefault;
  qmGpCheckStatus(GdiPlus().GdipGetSmoothingMode(FHandle, &mode));
  return mode;
}
void TqmGPCanvas::SetSmoothingMode(int value) {
  qmGpCheckStatus(GdiPlus().GdipSetSmoothingMode(FHandle, static_cast<::SmoothingMode>(value)));
}

void TqmGPCanvas::Clear(TColor color) {
  qmGpCheckStatus(GdiPlus().GdipGraphicsClear(FHandle, qmMakeGpColor(color, 255)));
}

void TqmGPCanvas::Draw(TqmGPImage* graphic, const TRect& r, Byte alpha) {
  Draw(graphic, r, graphic->ClientRect(), alpha);
}

void TqmGPCanvas::Draw(TqmGPImage* graphic, const TRect& dest, const TRect& source, Byte alpha) {
  qmGpDrawImage(FHandle, dest, source, alpha, graphic->Handle());
}

void TqmGPCanvas::DrawBitmap(TBitmap* bitmap, const TRect& r, Byte alpha) {
  if (!bitmap || bitmap->Empty()) return;
  TOwned<TqmGPImage> image(TqmGPImage::CreateFromBitmap(bitmap));
  Draw(image.get(), r, alpha);
}

void TqmGPCanvas::DrawTile(TqmGPImage* graphic, const TRect& r, Byte alpha) {
  qmGpTileImage(FHandle, r, graphic->ClientRect(), alpha, graphic->Handle());
}

void TqmGPCanvas::Ellipse(const TRect& r, TColor penColor, TColor brushColor, float penWidth, TPenStyle penStyle,
                          Byte penAlpha, Byte brushAlpha) {
  // The fill comes first and the outline goes over it; the other way round the fill would cover
  // the inner half of a wide pen. clNone leaves out its half, and the same order holds in the
  // other closed shapes.
  if (brushColor != clNone) {
    TBrushOwner brush;
    MakeSolidBrush(brush, brushColor, brushAlpha);
    qmGpCheckStatus(GdiPlus().GdipFillEllipseI(FHandle, brush.Brush, r.Left, r.Top, r.Width(), r.Height()));
  }
  if (penColor != clNone) {
    TPenOwner pen;
    MakeStyledPen(pen, penColor, penWidth, penStyle, penAlpha);
    qmGpCheckStatus(GdiPlus().GdipDrawEllipseI(FHandle, pen.Pen, r.Left, r.Top, r.Width(), r.Height()));
  }
}

void TqmGPCanvas::Rectangle(const TRect& r, TColor penColor, TColor brushColor, float penWidth,
                            TPenStyle penStyle, Byte penAlpha, Byte brushAlpha) {
  if (brushColor != clNone) {
    TBrushOwner brush;
    MakeSolidBrush(brush, brushColor, brushAlpha);
    qmGpCheckStatus(GdiPlus().GdipFillRectangleI(FHandle, brush.Brush, r.Left, r.Top, r.Width(), r.Height()));
  }
  if (penColor != clNone) {
    TPenOwner pen;
    MakeStyledPen(pen, penColor, penWidth, penStyle, penAlpha);
    qmGpCheckStatus(GdiPlus().GdipDrawRectangleI(FHandle, pen.Pen, r.Left, r.Top, r.Width(), r.Height()));
  }
}

// Angles are whole degrees counted from three o'clock. A start of 0 and a sweep of 90 reach GDI+
// as 0 and -90, which is the upper right quarter.
void TqmGPCanvas::Pie(const TRect& r, int startAngle, int sweepAngle, TColor penColor, TColor brushColor,
                      float penWidth, TPenStyle penStyle, Byte penAlpha, Byte brushAlpha) {
  // GDI+ turns clockwise; the callers' angles turn the other way.
  const auto start = static_cast<REAL>(-startAngle), sweep = static_cast<REAL>(-sweepAngle);
  if (brushColor != clNone) {
    TBrushOwner brush;
    MakeSolidBrush(brush, brushColor, brushAlpha);
    qmGpCheckStatus(
        GdiPlus().GdipFillPieI(FHandle, brush.Brush, r.Left, r.Top, r.Width(), r.Height(), start, sweep));
  }
  if (penColor != clNone) {
    TPenOwner pen;
    MakeStyledPen(pen, penColor, penWidth, penStyle, penAlpha);
    qmGpCheckStatus(GdiPlus().GdipDrawPieI(FHandle, pen.Pen, r.Left, r.Top, r.Width(), r.Height(), start, sweep));
  }
}

void TqmGPCanvas::Polygon(const std::vector<TPoint>& points, TColor penColor, TColor brushColor, float penWidth,
                          TPenStyle penStyle, Byte penAlpha, Byte brushAlpha) {
  if (points.empty()) return;
  std::vector<GpPoint> gp = GpPoints(points);
  const auto count = static_cast<INT>(gp.size());
  if (brushColor != clNone) {
    TBrushOwner brush;
    MakeSolidBrush(brush, brushColor, brushAlpha);
    qmGpCheckStatus(GdiPlus().GdipFillPolygonI(FHandle, brush.Brush, gp.data(), count, FillModeWinding));
  }
  if (penColor != clNone) {
    TPenOwner pen;
    MakeStyledPen(pen, penColor, penWidth, penStyle, penAlpha);
    qmGpCheckStatus(GdiPlus().GdipDrawPolygonI(FHandle, pen.Pen, gp.data(), count));
  }
}

void TqmGPCanvas::Polyline(const std::vector<TPoint>& points, TColor penColor, float penWidth, TPenStyle penStyle,
                           Byte penAlpha) {
  if (penColor == clNone || points.empty()) return;
  std::vector<GpPoint> gp = GpPoints(points);
  TPenOwner pen;
  MakeStyledPen(pen, penColor, penWidth, penStyle, penAlpha);
  qmGpCheckStatus(GdiPlus().GdipDrawLinesI(FHandle, pen.Pen, gp.data(), static_cast<INT>(gp.size())));
}

void TqmGPCanvas::Line(int x1, int y1, int x2, int y2, TColor penColor, float penWidth, TPenStyle penStyle,
                       Byte penAlpha) {
  if (penColor == clNone) return;
  TPenOwner pen;
  MakeStyledPen(pen, penColor, penWidth, penStyle, penAlpha);
  qmGpCheckStatus(GdiPlus().GdipDrawLineI(FHandle, pen.Pen, x1, y1, x2, y2));
}

void TqmGPCanvas::RoundRect(const TRect& r, TColor penColor, TColor brushColor, int radiusX, int radiusY,
                            int penWidth, Byte penAlpha, Byte brushAlpha) {
  // Each radius is held to a third of its side, so that a straight piece is left between two
  // corners. A rectangle 30 by 12 with radii of 8 gets rx = min(8, 10) = 8 and ry = min(8, 4) = 4.
  const int rx = std::min(radiusX, r.Width() / 3), ry = std::min(radiusY, r.Height() / 3);
  const auto L = static_cast<REAL>(r.Left), T = static_cast<REAL>(r.Top), R = static_cast<REAL>(r.Right),
             B = static_cast<REAL>(r.Bottom), x = static_cast<REAL>(rx), y = static_cast<REAL>(ry);
  const auto& gp = GdiPlus();
  GpPath* path = nullptr;
  qmGpCheckStatus(gp.GdipCreatePath(FillModeAlternate, &path));
  TScopeExit deletePath([&] { gp.GdipDeletePath(path); });
  // The building calls' answers are not looked at: a degenerate arc only
  // leaves its corner square.
  gp.GdipStartPathFigure(path);
  // An arc is given by its whole ellipse's box, 2x by 2y, and GDI+ joins it to the point before by
  // a straight line, so a line may stop short. With L = 0, R = 30 and x = 8 this one runs from 8
  // to 14; the arc's box spans 14 to 30 and the arc starts at 22, which the joining line reaches.
  gp.GdipAddPathLine(path, L + x, T, R - 2 * x, T);
  gp.GdipAddPathArc(path, R - 2 * x, T, 2 * x, 2 * y, 270, 90);
  gp.GdipAddPathLine(path, R, T + y, R, B - 2 * y);
  gp.GdipAddPathArc(path, R - 2 * x, B - 2 * y, 2 * x, 2 * y, 0, 90);
  gp.GdipAddPathLine(path, R - 2 * x, B, L + x, B);
  gp.GdipAddPathArc(path, L, B - 2 * y, 2 * x, 2 * y, 90, 90);
  gp.GdipAddPathLine(path, L, B - 2 * y, L, T + y);
  gp.GdipAddPathArc(path, L, T, 2 * x, 2 * y, 180, 90);
  gp.GdipClosePathFigure(path);
  if (brushColor != clNone) {
    TBrushOwner brush;
    MakeSolidBrush(brush, brushColor, brushAlpha);
    qmGpCheckStatus(gp.GdipFillPath(FHandle, brush.Brush, path));
  }
  if (penColor != clNone) {
    TPenOwner pen;
    qmGpCheckStatus(gp.GdipCreatePen1(qmMakeGpColor(penColor, penAlpha), static_cast<REAL>(penWidth), UnitPixel,
                                      &pen.Pen));
    qmGpCheckStatus(gp.GdipDrawPath(FHandle, pen.Pen, path));
  }
}

// While the DC is out, GDI+ answers other calls on this graphics with a busy error, so each GetHDC
// needs its ReleaseHDC before drawing goes on.
HDC TqmGPCanvas::GetHDC() {
  HDC dc = nullptr;
  qmGpCheckStatus(GdiPlus().GdipGetDC(FHandle, &dc));
  return dc;
}

void TqmGPCanvas::ReleaseHDC(HDC dc) { qmGpCheckStatus(GdiPlus().GdipReleaseDC(FHandle, dc)); }

// ---------------------------------------------------------------------------
// Paint canvases

void TqmGPCustomPaintCanvas::BeginPaint(HDC dc, const TRect& r) {
  // Saved before any field changes and outside the try: the handler below restores, so it may run
  // only once this has succeeded.
  SaveState();
  FDrawRect = r;
  FDrawDC = dc;
  // Both are cleared so that the handler sees only what this call made. Left alone, FBuffer could
  // still be the interrupted painting's buffer and would be freed here.
  FHandle = nullptr;
  FBuffer = nullptr;
  try {
    if (qmGpNeedsDoubleBuffer(dc)) {
      TOwned<TBitmap> buffer = MakeOwned<TBitmap>();
      buffer->SetPixelFormat(pf32bit);
      // The extra pixel each way gives room to outlines, which reach the column at r.Right and the
      // row at r.Bottom.
      buffer->SetSize(r.Width() + 1, r.Height() + 1);
      // The canvas stays locked for the whole painting, since the graphics draws on its DC;
      // EndPaint or the handler unlocks it.
      buffer->Canvas()->Lock();
      HDC bufferDC = buffer->Canvas()->Handle();
      // The buffer starts with what the DC already shows, so that translucent pixels blend with
      // the true background and untouched ones are copied back unchanged.
      BitBlt(bufferDC, 0, 0, buffer->Width(), buffer->Height(), dc, r.Left, r.Top, SRCCOPY);
      // The painting goes on in the DC's own coordinates.
      SetWindowOrgEx(bufferDC, r.Left, r.Top, nullptr);
      // FBuffer takes over before the graphics is made: if that fails, the handler finds the
      // buffer and unlocks its canvas before freeing it.
      FBuffer = buffer.release();
      qmGpCheckStatus(GdiPlus().GdipCreateFromHDC(bufferDC, &FHandle));
    } else {
      qmGpCheckStatus(GdiPlus().GdipCreateFromHDC(dc, &FHandle));
    }
  } catch (...) {
    // A painting that never began leaves the one it interrupted as it was.
    if (FBuffer) {
      FBuffer->Canvas()->Unlock();
      FreeAndNil(FBuffer);
    }
    FHandle = nullptr;
    RestoreState();
    throw;
  }
}

void TqmGPCustomPaintCanvas::BeginPaint(GpGraphics* handle) {
  SaveState();
  FDrawRect = Rect(0, 0, 0, 0);
  // A nil FDrawDC marks the graphics as the caller's: EndPaint then neither deletes it nor copies
  // a buffer.
  FDrawDC = nullptr;
  FHandle = handle;
  FBuffer = nullptr;
}

void TqmGPCustomPaintCanvas::EndPaint() {
  if (FDrawDC) {
    if (FHandle) GdiPlus().GdipDeleteGraphics(FHandle);
    FHandle = nullptr;
  }
  if (FBuffer) {
    TOwned<TBitmap> buffer(FBuffer);
    FBuffer = nullptr;
    TOwned<TCanvas> canvas = MakeOwned<TCanvas>();
    {
      DCStateSaver saved(FDrawDC);
      canvas->Lock();
      canvas->SetHandle(FDrawDC);
      // Draw reads the buffer from 0,0, so the origin set by BeginPaint must go first. For a
      // rectangle at 100,50 that origin put the point 100,50 on the buffer's first pixel; left in
      // place, the copy would start outside the bitmap.
      SetWindowOrgEx(buffer->Canvas()->Handle(), 0, 0, nullptr);
      canvas->Draw(FDrawRect.Left, FDrawRect.Top, buffer.get());
      canvas->SetHandle(nullptr);
      canvas->Unlock();
    }
    buffer->Canvas()->Unlock();
  }
  // Last, because it may overwrite FDrawRect and FDrawDC, which the copy above still needs.
  RestoreState();
}

void TqmGPPaintCanvas::SaveState() {
  // The list grows by four: empty, it gets 4 entries at the first save, and the fifth nested
  // painting makes it 8. An entry holds the interrupted painting's graphics and buffer as plain
  // pointers until RestoreState gives them back.
  if (static_cast<int>(FSavedStates.size()) < FCounter + 1)
    FSavedStates.resize(std::max<size_t>(FSavedStates.size() + 4, static_cast<size_t>(FCounter) + 1));
  FSavedStates[static_cast<size_t>(FCounter)] = TqmGPPaintCanvasState{FHandle, FBuffer, FDrawRect, FDrawDC};
  ++FCounter;
}

void TqmGPPaintCanvas::RestoreState() {
  // Needs a matching SaveState: paintings end in the reverse order of their beginning, and a
  // RestoreState too many would index below the first entry.
  --FCounter;
  const TqmGPPaintCanvasState& s = FSavedStates[static_cast<size_t>(FCounter)];
  FHandle = s.Handle;
  FBuffer = s.Buffer;
  FDrawRect = s.DrawRect;
  FDrawDC = s.DC;
}

// ---------------------------------------------------------------------------
// The alpha attributes

TqmGPAlphaBlendAttributes::TqmGPAlphaBlendAttributes() : FColorMatrix(qmGpIdentityColorMatrix) {
  qmGpCheckStatus(GdiPlus().GdipCreateImageAttributes(&FHandle));
  SetAlpha(255);
}

TqmGPAlphaBlendAttributes::~TqmGPAlphaBlendAttributes() {
  if (FHandle && qmGdiPlusLoaded) GdiPlus().GdipDisposeImageAttributes(FHandle);
}

void TqmGPAlphaBlendAttributes::SetAlpha(Byte value) {
  if (value == FAlpha) return;
  FAlpha = value;
  // The cell that scales a pixel's own alpha. With value 128 it is about 0.502, so a pixel of
  // alpha 200 is drawn with about 100 and a transparent one stays transparent.
  FColorMatrix.m[3][3] = static_cast<REAL>(value) / 255.0f;
  qmGpCheckStatus(GdiPlus().GdipSetImageAttributesColorMatrix(FHandle, ColorAdjustTypeBitmap, TRUE, &FColorMatrix,
                                                              nullptr, ColorMatrixFlagsDefault));
}

// ---------------------------------------------------------------------------
// Routines

TqmGPCustomPaintCanvas* qmGpBeginPaint(HDC dc, const TRect& r) {
  // The owner frees the canvas when BeginPaint raises; on success the caller holds it and must
  // give it to qmGpEndPaint, which ends the painting and destroys it.
  TOwned<TqmGPCustomPaintCanvas> canvas = MakeOwned<TqmGPCustomPaintCanvas>();
  canvas->BeginPaint(dc, r);
  return canvas.release();
}

TqmGPCustomPaintCanvas* qmGpBeginPaintOnGraphics(GpGraphics* handle) {
  TOwned<TqmGPCustomPaintCanvas> canvas = MakeOwned<TqmGPCustomPaintCanvas>();
  canvas->BeginPaint(handle);
  return canvas.release();
}

void qmGpEndPaint(TqmGPCustomPaintCanvas*& canvas) {
  TOwned<TqmGPCustomPaintCanvas> owned(canvas);
  // The caller's pointer is cleared first, so it does not dangle even when EndPaint raises. The
  // canvas passed in must not be nil.
  canvas = nullptr;
  owned->EndPaint();
}

TqmGPPaintCanvas* qmGpPaintCanvas() {
  if (!gPaintCanvas) gPaintCanvas = MakeOwned<TqmGPPaintCanvas>();
  return gPaintCanvas.get();
}

// Use the answer at once: a later call with another alpha changes this same object.
TqmGPAlphaBlendAttributes* qmGpAlphaBlendAttributes(Byte alpha) {
  if (!gAlphaBlendAttributes) gAlphaBlendAttributes = MakeOwned<TqmGPAlphaBlendAttributes>();
  gAlphaBlendAttributes->SetAlpha(alpha);
  return gAlphaBlendAttributes.get();
}

bool qmGpNeedsDoubleBuffer(HDC dc) {
  // True for 16 bits a pixel or less, for printers and for devices with a colour table. A 32-bit
  // screen answers false: 32 is not below 17, it is no printer, and NUMCOLORS is -1 above 8 bits a
  // pixel.
  return GetDeviceCaps(dc, BITSPIXEL) < 17 || GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER ||
         GetDeviceCaps(dc, NUMCOLORS) > 1;
}

bool qmGpIsRectVisible(GpGraphics* graphics, const TRect& r) {
  BOOL result = FALSE;
  qmGpCheckStatus(GdiPlus().GdipIsVisibleRectI(graphics, r.Left, r.Top, r.Width(), r.Height(), &result));
  return result != FALSE;
}

void qmGpDrawImage(GpGraphics* graphics, const TRect& dest, const TRect& source, Byte alpha, GpImage* image) {
  int sw = source.Width(), sh = source.Height();
  if (sw < 1 || sh < 1 || dest.Width() < 1 || dest.Height() <= 0 || !qmGpIsRectVisible(graphics, dest)) return;
  // Stretching reads one pixel beyond the source at its far edges; a pixel
  // less of the source keeps those edges clean.
  if (sh < dest.Height() && sh > 1) --sh;
  if (sw < dest.Width() && sw > 1) --sw;
  GpImageAttributes* attributes = alpha == 255 ? nullptr : qmGpAlphaBlendAttributes(alpha)->Handle();
  qmGpCheckStatus(GdiPlus().GdipDrawImageRectRectI(graphics, image, dest.Left, dest.Top, dest.Width(), dest.Height(),
                                                   source.Left, source.Top, sw, sh, UnitPixel, attributes, nullptr,
                                                   nullptr));
}

namespace {

// One fill with a texture brush into a bitmap of the destination's size,
// one draw of that bitmap: false when no texture brush could be made.
bool TileByTexture(GpGraphics* graphics, const TRect& dest, const TRect& source, GpImage* image) {
  const auto& gp = GdiPlus();
  GpTexture* texture = nullptr;
  // A refusal is no error here: false sends qmGpTileImage on to its tile loop. Failures after this
  // point raise.
  if (gp.GdipCreateTexture2I(image, WrapModeTile, source.Left, source.Top, source.Width(), source.Height(),
                             &texture) != Ok)
    return false;
  TScopeExit deleteTexture([&] { gp.GdipDeleteBrush(texture); });
  GpBitmap* bitmap = qmGpCreateBitmap(dest.Width(), dest.Height());
  TScopeExit disposeBitmap([&] { gp.GdipDisposeImage(bitmap); });
  GpGraphics* onBitmap = nullptr;
  qmGpCheckStatus(gp.GdipGetImageGraphicsContext(bitmap, &onBitmap));
  {
    TScopeExit deleteGraphics([&] { gp.GdipDeleteGraphics(onBitmap); });
    // A texture brush is laid out from the graphics' origin. On the bitmap that is the corner of
    // the destination, so the first tile starts whole; filled directly on the target, the pattern
    // would shift with dest.Left and dest.Top.
    qmGpCheckStatus(gp.GdipFillRectangleI(onBitmap, texture, 0, 0, dest.Width(), dest.Height()));
  }
  qmGpCheckStatus(gp.GdipDrawImageRectI(graphics, bitmap, dest.Left, dest.Top, dest.Width(), dest.Height()));
  return true;
}

}  // namespace

void qmGpTileImage(GpGraphics* graphics, const TRect& dest, const TRect& source, Byte alpha, GpImage* image) {
  const int sw = source.Width(), sh = source.Height();
  if (sw <= 0 || sh <= 0 || !qmGpIsRectVisible(graphics, dest)) return;
  if (alpha == 255 && (dest.Width() > sw || dest.Height() > sh) && TileByTexture(graphics, dest, source, image))
    return;
  // Rounded up, so a part tile counts as one: a width of 100 with tiles of 32 gives (100 + 31) /
  // 32 = 4 columns.
  const int columns = (dest.Width() + sw - 1) / sw, rows = (dest.Height() + sh - 1) / sh;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      TRect tile = Rect(dest.Left + column * sw, dest.Top + row * sh, dest.Left + (column + 1) * sw,
                        dest.Top + (row + 1) * sh);
      // The last tile loses the same number of pixels in source and destination, so it is cut and
      // not squeezed. With a width of 100 and tiles of 32 the fourth runs from 96 to 128, 28 too
      // far: it ends at 100 and reads 4 source columns.
      TRect part = source;
      if (tile.Right > dest.Right) {
        part.Right -= tile.Right - dest.Right;
        tile.Right = dest.Right;
      }
      if (tile.Bottom > dest.Bottom) {
        part.Bottom -= tile.Bottom - dest.Bottom;
        tile.Bottom = dest.Bottom;
      }
      qmGpDrawImage(graphics, tile, part, alpha, image);
    }
  }
}

void qmGpFillRect(GpGraphics* graphics, const TRect& r, ARGB color) {
  TBrushOwner brush;
  GpSolidFill* solid = nullptr;
  qmGpCheckStatus(GdiPlus().GdipCreateSolidFill(color, &solid));
  brush.Brush = solid;
  qmGpCheckStatus(GdiPlus().GdipFillRectangleI(graphics, brush.Brush, r.Left, r.Top, r.Width(), r.Height()));
}

void qmGpFillRectByGradient(GpGraphics* graphics, const TRect& r, ARGB color1, ARGB color2, int mode) {
  // Laid on the rectangle grown by a pixel, so that its edge pixels are
  // the colours themselves and not a blend with the next tile's.
  GpRect area = qmGpMakeRect(r.Left - 1, r.Top - 1, r.Width() + 2, r.Height() + 2);
  TBrushOwner brush;
  GpLineGradient* gradient = nullptr;
  qmGpCheckStatus(GdiPlus().GdipCreateLineBrushFromRectI(&area, color1, color2, static_cast<LinearGradientMode>(mode),
                                                         WrapModeTile, &gradient));
  brush.Brush = gradient;
  // Only r itself is filled: for a width of 0 to 100 the gradient runs from -1 to 101, so the
  // place where WrapModeTile starts over lies outside.
  qmGpCheckStatus(GdiPlus().GdipFillRectangleI(graphics, brush.Brush, r.Left, r.Top, r.Width(), r.Height()));
}

QM_CLASS_IMPL(TqmGPCanvas)
QM_CLASS_IMPL(TqmGPGraphics)
QM_CLASS_IMPL(TqmGPCustomPaintCanvas)
QM_CLASS_IMPL(TqmGPPaintCanvas)
QM_CLASS_IMPL(TqmGPAlphaBlendAttributes)

}  // namespace kit

void kit_detail::FreeGPCanvasShared() {
  // Has to run while GDI+ is still loaded, since the attributes' destructor skips the handle
  // otherwise. A later use would make both objects anew.
  kit::gAlphaBlendAttributes.reset();
  kit::gPaintCanvas.reset();
}
