#pragma once
// The component family's drawing layer: regions for clip arithmetic, the
// canvas every painter draws on with its three save stacks, the shared
// screen and paint canvases, and the smooth resampler of 32-bit bitmaps.

#include <memory>
#include <vector>

#include "kit/Forward.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"

namespace kit {

// ---------------------------------------------------------------------------
// Regions

enum TwkRegionOperation : uint8_t { roSet, roAdd, roSubtract, roIntersect };
// Whether a region handed to a combining call is freed by it.
enum class TwkRegionDisposal : uint8_t { Keep, Destroy };
// Whether a clip region is in the caller's logical coordinates (the DC's
// origin taken into account) or in the device's.
enum class TwkClipOrigin : uint8_t { Ignore, Consider };

// Owns one GDI region handle, deleted with the object.
class TwkRegion : public TObject {
  QM_CLASS(TwkRegion, TObject)
 public:
  // An empty region (the rectangle 0, 0, 0, 0).
  TwkRegion();
  // Takes ownership of the handle.
  explicit TwkRegion(HRGN handle);
  explicit TwkRegion(const TRect& bounds);
  TwkRegion(Integer left, Integer top, Integer right, Integer bottom);
  ~TwkRegion() override;

  // A rounded rectangle from (left + 1, top + 1) to (right, bottom): the
  // system's rounded regions leave out the right and bottom edge.
  static TwkRegion* CreateRoundCorners(const TRect& bounds, Integer widthEllipse, Integer heightEllipse);
  static TwkRegion* CreateRoundCorners(Integer left, Integer top, Integer right, Integer bottom,
                                       Integer widthEllipse, Integer heightEllipse);

  HRGN Handle() const { return FHandle; }
  // Replaces the handle; the old one is not deleted (the caller keeps it).
  void SetHandle(HRGN value) { FHandle = value; }
  TRect BoundsRect() const;
  bool IsEmpty() const;

  // roSet copies `region`; the others combine in place (this minus region
  // for roSubtract).
  void Combine(TwkRegion* region, TwkRegionOperation operation,
               TwkRegionDisposal disposal = TwkRegionDisposal::Destroy);
  bool IsEqual(TwkRegion* region) const;
  bool IsEqual(HRGN regionHandle) const;
  void Offset(const TPoint& p) { Offset(p.X, p.Y); }
  void Offset(Integer dx, Integer dy);
  bool PtInRegion(const TPoint& pt) const { return PtInRegion(pt.X, pt.Y); }
  bool PtInRegion(Integer x, Integer y) const;
  bool RectInRegion(const TRect& r) const;
  bool RectInRegion(Integer left, Integer top, Integer right, Integer bottom) const {
    return RectInRegion(TRect{left, top, right, bottom});
  }

 private:
  HRGN FHandle = nullptr;
};

// ---------------------------------------------------------------------------
// Canvas

struct TwkViewParams {
  TBitmap* Bitmap = nullptr;  // borrowed
  TColor Color = 0;
  TFont* Font = nullptr;  // borrowed
  TColor TextColor = 0;
};

struct TwkDCState {
  HDC Handle = nullptr;
  Integer State = 0;
};

// A thin wrapper of a class-library canvas that it does not own: stacks to
// save and restore the device context, the clip region and the tools, clip
// arithmetic in the coordinates the caller draws in, and the forwarders.
class TwkCanvas : public TObject {
  QM_CLASS(TwkCanvas, TObject)
 public:
  // `canvas` is borrowed.
  explicit TwkCanvas(TCanvas* canvas);
  ~TwkCanvas() override;
  TwkCanvas(const TwkCanvas&) = delete;
  TwkCanvas& operator=(const TwkCanvas&) = delete;

  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* value) { FCanvas = value; }
  TBrush* Brush() const;
  void SetBrush(TBrush* value);
  TFont* Font() const;
  void SetFont(TFont* value);
  TPen* Pen() const;
  void SetPen(TPen* value);
  Integer CopyMode() const;
  void SetCopyMode(Integer value);
  HDC Handle() const;
  bool HandleAllocated() const;
  // Viewport origin minus window origin.
  TPoint DCOrigin() const;
  TPoint ViewportOrg() const;
  void SetViewportOrg(const TPoint& value);
  TPoint WindowOrg() const;
  void SetWindowOrg(const TPoint& value);

  // The three stacks. RestoreState also restores the DC its SaveState saved;
  // a restore on an empty stack does nothing.
  void SaveDC();
  void RestoreDC();
  void SaveClipRegion();
  void RestoreClipRegion();
  void SaveState();
  void RestoreState();

  // A new region (the caller owns it) with the DC's clip; a DC without a
  // clip answers (0, 0, 30000, 30000). With TwkClipOrigin::Consider the region is
  // in the logical coordinates the caller draws in.
  TwkRegion* GetClipRegion(TwkClipOrigin origin = TwkClipOrigin::Consider);
  void SetClipRegion(TwkRegion* region, TwkRegionOperation operation, TwkRegionDisposal disposal = TwkRegionDisposal::Destroy,
                     TwkClipOrigin origin = TwkClipOrigin::Consider);
  void ExcludeClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  bool RectVisible(const TRect& r) const;
  bool RectFullyVisible(const TRect& r);

  void BeginPath();
  void EndPath();
  void WidenPath();
  TwkRegion* PathToRegion(TwkClipOrigin origin = TwkClipOrigin::Consider);

  void GetParams(TwkViewParams& params) const;
  void SetParams(const TwkViewParams& params);
  void SetBrushColor(TColor value);
  // Escapement in degrees; a turned font is made TrueType only.
  void SetFontAngle(Integer value);
  void Refresh();

  // Forwarders to the wrapped canvas.
  void AngleArc(Integer x, Integer y, Cardinal radius, Single startAngle, Single sweepAngle);
  void Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void ArcTo(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color);
  void Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
  void Draw(Integer x, Integer y, TGraphic* graphic);
  void Draw(Integer x, Integer y, TGraphic* graphic, Byte opacity);
  void Ellipse(Integer x1, Integer y1, Integer x2, Integer y2);
  void Ellipse(const TRect& r);
  void FloodFill(Integer x, Integer y, TColor color, TFillStyle fillStyle);
  void LineTo(Integer x, Integer y);
  void MoveTo(Integer x, Integer y);
  void PolyBezier(const std::vector<TPoint>& points);
  void PolyBezierTo(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void Rectangle(Integer x1, Integer y1, Integer x2, Integer y2);
  void Rectangle(const TRect& r);
  void RoundRect(const TRect& r, Integer cx, Integer cy);
  void StretchDraw(const TRect& r, TGraphic* graphic);
  void TextOut(Integer x, Integer y, const String& text);
  void SetPixel(Integer x, Integer y, TColor color);
  void Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4);

 protected:
  TCanvas* FCanvas;  // borrowed, except in TwkScreenCanvas

 private:
  struct TwkCanvasState;
  std::vector<TwkDCState> FSavedDCs;
  std::vector<std::unique_ptr<TwkRegion, TObjectDeleter>> FSavedRegions;
  std::vector<TwkCanvasState> FSavedStates;

 public:
  QM_CLASS_INFO("wkGraphics") {}
};

// ---------------------------------------------------------------------------
// Screen and paint canvases

// A canvas on the desktop's DC, taken when the handle is first asked for
// and given back by Release (or by Dormant of the owner).
class TScreenCanvas;

// The shared measuring canvas: callers measure and then call Dormant.
class TwkScreenCanvas : public TwkCanvas {
  QM_CLASS(TwkScreenCanvas, TwkCanvas)
 public:
  TwkScreenCanvas();
  ~TwkScreenCanvas() override;
  // Releases the desktop DC; the next use of Handle takes a new one.
  void Dormant();

 public:
  QM_CLASS_INFO("wkGraphics") {}
};

struct TwkPaintCanvasState {
  TCanvas* PrevCanvas = nullptr;  // borrowed
  Integer FSaveDC = 0;            // 0 for a canvas level
  bool OwnsCanvas = false;        // a DC level's own canvas, freed at its end
};

// Wraps a given canvas or a bare DC for the span of a BeginPaint/EndPaint
// pair; the levels nest.
class TwkPaintCanvas : public TwkCanvas {
  QM_CLASS(TwkPaintCanvas, TwkCanvas)
 public:
  TwkPaintCanvas();
  ~TwkPaintCanvas() override;
  // A DC level paints through a canvas of its own that starts with the
  // font, brush and pen the DC has selected; the DC is saved and restored.
  void BeginPaint(HDC dc);
  void BeginPaint(TCanvas* canvas);
  void EndPaint();
  Integer Counter() const { return FCounter; }
  // The length of the level array, which grows by at least four.
  Integer SavedStatesCapacity() const { return static_cast<Integer>(FSavedStates.size()); }

 private:
  void PushLevel(TCanvas* canvas, Integer saveIndex);
  Integer FCounter = 0;
  std::vector<TwkPaintCanvasState> FSavedStates;

 public:
  QM_CLASS_INFO("wkGraphics") {}
};

// The shared instances, made on first call; nil once the unit's end began.
TwkScreenCanvas* wkGlobalScreenCanvas();
TwkPaintCanvas* wkGlobalPaintCanvas();
// Makes the font's handle again without anti-aliasing.
void wkSetFontNonAntialiased(TFont* font);

// ---------------------------------------------------------------------------
// Smooth resize

enum class TwkResizeMode : uint8_t { SystemWhenAvailable, Force };
// Fills `dest` at its size with `source` resampled by a Lanczos3 filter,
// all four channels alike. On the NT family without Force, StretchBlt in
// HALFTONE mode does it.
void wkLanczosResizeBitmap(TBitmap* source, TBitmap* dest, TwkResizeMode mode);

// ---------------------------------------------------------------------------
// DPI

// The screen's pixels per inch as read at the unit's start (vertical, and
// both); tests set other values.
Integer wkCurrentDPI();
TPoint wkScreenPixelsPerInch();
void wkSetScreenPixelsPerInchForTests(const TPoint& value);
Integer wkScaleToCurrentDPI(Integer value);
TRect wkScaleRectToCurrentDPI(const TRect& r);

// ---------------------------------------------------------------------------
// Unit start and end

void InitializeGraphicsUnit();
void FinalizeGraphicsUnit();

}  // namespace kit
