#pragma once
// The component family's drawing layer: regions for clip arithmetic, the
// canvas every painter draws on with its three save stacks and its frames,
// fills and text, the shared screen and paint canvases, bitmaps with update
// locking, 32-bit and alpha bitmaps with their pixel transformations, the
// glyph painter, the smooth resampler, and the text, colour and window
// routines around them.

#include <memory>
#include <optional>
#include <vector>

#include "kit/Forward.h"
#include "kit/core/Core.h"
#include "platform/rtl/Objects.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTypes.h"

class TCustomImageList;
class TChangeLink;
class TControl;
class TComponent;
class TStrings;
struct LOGFONTW;
enum TAlignment : uint8_t;
enum TDrawingStyle : uint8_t;
enum TImageType : uint8_t;

namespace kit {
enum TwkAlignmentVert : uint8_t;
enum TwkBorder : uint8_t { bLeft, bTop, bRight, bBottom };
}  // namespace kit
template <>
struct TSetTraits<kit::TwkBorder> {
  static constexpr int Count = 4;
};

namespace kit {

using TwkBorders = TSet<TwkBorder>;
inline constexpr TwkBorders wkAllBorders{bLeft, bTop, bRight, bBottom};
QM_ENUM_INFO(TwkBorder, "TwkBorder", {"bLeft", "bTop", "bRight", "bBottom"})
QM_SET_INFO(TwkBorders, "TwkBorders")

// raPlus90 is a quarter turn counter-clockwise, raMinus90 one clockwise.
enum TwkRotationAngle : uint8_t { ra0, raPlus90, raMinus90, ra180 };

// The component family's text-flag word; wkTextFlagsToDrawTextFlags makes
// DrawText flags of it.
inline constexpr Integer wktfLeft = 0x0001, wktfRight = 0x0002, wktfCenterX = 0x0004, wktfTop = 0x0008,
                         wktfBottom = 0x0010, wktfCenterY = 0x0020, wktfSingleLine = 0x0040,
                         wktfNoClip = 0x0080, wktfExpandTabs = 0x0100, wktfShowPrefix = 0x0200,
                         wktfWordBreak = 0x0400, wktfEndEllipsis = 0x0800, wktfCalcRect = 0x1000,
                         wktfPathEllipsis = 0x2000, wktfDontBreakChars = 0x4000,
                         wktfNoFullWidthCharBreak = 0x8000;
UINT wkTextFlagsToDrawTextFlags(Integer flags);

// ---------------------------------------------------------------------------
// Regions

enum TwkRegionOperation : uint8_t { rgoSet, rgoAdd, rgoSubtract, rgoIntersect };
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

  // rgoSet copies `region`; the others combine in place (this minus region
  // for rgoSubtract).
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

  // Fills and frames: clNone draws nothing, clDefault keeps the brush colour.
  // A true `excludeRect` (`excludeFrame`) takes what was drawn out of the clip.
  void FillRect(const TRect& r, TColor color = clDefault);
  // Tiled from the canvas origin, so neighbouring fills line up.
  void FillRect(const TRect& r, TBitmap* bitmap, bool excludeRect = false);
  void FillRect(TRect r, const TwkViewParams& params, TwkBorders borders = {}, TColor borderColor = clDefault,
                Integer lineWidth = 1, bool excludeRect = false);
  void FrameRect(const TRect& r, TColor color = clDefault, Integer lineWidth = 1, TwkBorders borders = wkAllBorders,
                 bool excludeFrame = false);
  void ExcludeFrameRect(const TRect& r, Integer lineWidth = 1, TwkBorders borders = wkAllBorders);
  void DrawComplexFrame(const TRect& r, TColor leftTopColor, TColor rightBottomColor,
                        TwkBorders borders = wkAllBorders, Integer borderWidth = 1);
  void DrawEdge(const TRect& r, bool sunken, bool outer, TwkBorders borders = wkAllBorders);
  void InvertRect(const TRect& r);
  void InvertFrame(const TRect& r, Integer borderSize);
  void DrawFocusRect(const TRect& r);
  // Only the sides in `borders` show.
  void DrawFocusRectEx(const TRect& r, TwkBorders borders, bool exclude = false);
  void DrawDesignSelection(TRect r, Integer width);
  void FillRegion(TwkRegion* region, TColor color = clDefault);
  void FillRegion(HRGN region, TColor color = clDefault);
  void FrameRegion(TwkRegion* region, TColor color = clDefault, Integer borderWidth = 1, Integer borderHeight = 1);
  void FrameRegion(HRGN region, TColor color = clDefault, Integer borderWidth = 1, Integer borderHeight = 1);
  void DrawRegion(TwkRegion* region, TColor contentColor = clDefault, TColor borderColor = clDefault,
                  Integer borderWidth = 1, Integer borderHeight = 1);
  void DrawRegion(HRGN region, TColor contentColor = clDefault, TColor borderColor = clDefault,
                  Integer borderWidth = 1, Integer borderHeight = 1);

  void Pie(const TRect& r, const TPoint& radial1, const TPoint& radial2);
  // Degrees counter-clockwise from three o'clock.
  void Pie(const TRect& r, Integer startAngle, Integer sweepAngle);

  void DrawGlyph(Integer x, Integer y, TBitmap* glyph, bool enabled = true, TColor backgroundColor = clNone);
  void DrawImage(TCustomImageList* images, Integer x, Integer y, Integer index, bool enabled = true);
  // The bitmap blended with a constant opacity over `background` (nil: what
  // the canvas shows there).
  void TransparentDraw(Integer x, Integer y, TBitmap* bitmap, Byte alpha, TBitmap* background = nullptr);
  void RotateBitmap(TBitmap* bitmap, TwkRotationAngle rotationAngle, bool flipVertically = false);
  void FlipHorizontally(TBitmap* bitmap);

  TSize TextExtent(const String& text);
  Integer TextWidth(const String& text) { return TextExtent(text).cx; }
  Integer TextHeight(const String& text) { return TextExtent(text).cy; }
  Integer FontHeight(TFont* font);
  // Where the text lies inside r when drawn with the flags.
  void TextExtent(const String& text, TRect& r, Integer flags);
  void DrawTexT(const String& text, TRect& r, Integer flags, bool enabled = true,
                TwkRotationAngle rotationAngle = ra0);
  void DrawTexT(const String& text, const TRect& r, TAlignment alignmentHorz, TwkAlignmentVert alignmentVert,
                bool multiLine, bool showEndEllipsis);
  void AlignMultiLineTextRectVertically(TRect& r, const String& text, TwkAlignmentVert alignmentVert,
                                        bool wordBreak, bool showPrefix, bool enabled = true,
                                        bool dontBreakChars = false, bool endEllipsis = false);
  // One rectangle per output line of the text laid out in r.
  void GetTextStringsBounds(String text, const TRect& r, Integer flags, bool enabled, std::vector<TRect>& bounds);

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

};

// ---------------------------------------------------------------------------
// Screen and paint canvases

// The canvas of the desktop's DC that TwkScreenCanvas wraps (private to
// the unit's source).
class TScreenCanvas;

// The shared measuring canvas: callers measure and then call Dormant.
class TwkScreenCanvas : public TwkCanvas {
  QM_CLASS(TwkScreenCanvas, TwkCanvas)
 public:
  TwkScreenCanvas();
  ~TwkScreenCanvas() override;
  // Releases the desktop DC; the next use of Handle takes a new one.
  void Dormant();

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

};

// The shared instances, made on first call; nil once the unit's end began.
TwkScreenCanvas* wkGlobalScreenCanvas();
TwkPaintCanvas* wkGlobalPaintCanvas();
// Makes the font's handle again without anti-aliasing.
void wkSetFontNonAntialiased(TFont* font);

// ---------------------------------------------------------------------------
// Bitmaps

// A bitmap with a kit canvas of its own, update locking that folds changes
// into one notification, and rotation. Made at its final size and format
// with one change notification.
class TwkBitmap : public TBitmap {
  QM_CLASS(TwkBitmap, TBitmap)
 public:
  // The caller owns what the factories make. A descendant's CreateSize
  // without a format takes its own default format.
  static TwkBitmap* Create() { return CreateSize(0, 0); }
  static TwkBitmap* CreateSize(Integer width, Integer height) { return NewObject<TwkBitmap>(width, height); }
  static TwkBitmap* CreateSize(const TRect& r) { return CreateSize(r.Right - r.Left, r.Bottom - r.Top); }
  static TwkBitmap* CreateSize(Integer width, Integer height, TPixelFormat format) {
    return NewObject<TwkBitmap>(width, height, format);
  }
  static TwkBitmap* CreateSize(const TRect& r, TPixelFormat format) {
    return CreateSize(r.Right - r.Left, r.Bottom - r.Top, format);
  }
  TwkBitmap() : TwkBitmap(0, 0) {}
  TwkBitmap(Integer width, Integer height);
  TwkBitmap(Integer width, Integer height, TPixelFormat format);
  ~TwkBitmap() override;
  void AfterConstruction() override;

  TRect ClientRect() { return TRect{0, 0, Width(), Height()}; }
  TwkCanvas* wkCanvas();

  void BeginUpdate() { ++FLockCount; }
  void CancelUpdate() { --FLockCount; }
  enum class TUpdateEnd : uint8_t { IfChanged, Force };
  void EndUpdate(TUpdateEnd end = TUpdateEnd::IfChanged);

  // Negative sizes count as 0; an unchanged size does nothing.
  void SetSize(Integer width, Integer height) override;
  void SetSize(const TRect& r) { SetSize(r.Right - r.Left, r.Bottom - r.Top); }
  void CopyBitmap(TBitmap* srcBitmap, DWORD copyMode = static_cast<DWORD>(cmSrcCopy));
  void CopyBitmap(TBitmap* srcBitmap, const TRect& destRect, const TPoint& srcTopLeft, DWORD copyMode = static_cast<DWORD>(cmSrcCopy));
  void Rotate(TwkRotationAngle rotationAngle, bool flipVertically = false);
  // Form data keeps the pixels run-length compressed ("XDBM", version 2)
  // while this is set; either form reads back.
  bool CompressData() const { return FCompressData; }
  void SetCompressData(bool value) { FCompressData = value; }

 protected:
  void Changed(TObject* sender) override;
  void ReadData(TStream* stream) override;
  void WriteData(TStream* stream) override;
  virtual TPixelFormat DefaultPixelFormat() const { return pf24bit; }
  virtual void Initialize(Integer width, Integer height, TPixelFormat format);
  // Runs after every change that arrives unlocked.
  virtual void Update() {}

 private:
  Integer FInitialWidth, FInitialHeight;
  std::optional<TPixelFormat> FInitialFormat;
  TOwned<TwkCanvas> FwkCanvas;
  Integer FLockCount = 0;
  bool FModified = false;
  bool FCompressData = false;

};

// A bitmap that is always 32 bits per pixel, with whole-bitmap colour
// operations that read the pixels once and write them back once.
class TwkBitmap32 : public TwkBitmap {
  QM_CLASS(TwkBitmap32, TwkBitmap)
 public:
  enum class TClearing : uint8_t { Keep, Clear };
  static TwkBitmap32* CreateSize(Integer width, Integer height, TClearing clearing = TClearing::Keep);
  static TwkBitmap32* CreateSize(const TRect& r, TClearing clearing = TClearing::Keep) {
    return CreateSize(r.Right - r.Left, r.Bottom - r.Top, clearing);
  }
  using TwkBitmap::TwkBitmap;
  TwkBitmap32() : TwkBitmap(0, 0) {}

  bool IsAlphaUsed();
  // Whatever the stream held, the bitmap is 32-bit afterwards.
  void LoadFromStream(TStream* stream) override;
  // All pixels, rows bottom-up; colours of another count than the pixels'
  // are not written.
  void GetBitmapColors(TRGBColors& colors);
  void SetBitmapColors(const TRGBColors& colors);

  // Transparent black everywhere.
  virtual void Clear();
  void MakeOpaque() { SetAlphaChannel(255); }
  void SetAlphaChannel(Byte alpha);
  void Darken(Integer percent);
  void Lighten(Integer percent);
  void Invert();
  // Pixels under the white of the mask become 0.
  void Filter(TwkBitmap32* maskBitmap);
  // The colour's pixels become transparent black (their alpha not looked
  // at); other pixels without alpha become opaque.
  void RecoverTransparency(TColor transparentColor);
  void AlphaBlend(TwkBitmap32* destBitmap, const TRect& r, bool smoothImage, Byte constantAlpha = 255);

 protected:
  TPixelFormat DefaultPixelFormat() const override { return pf32bit; }
  // Raises EqmException "Wrong PixelFormat" when another format was left.
  void Update() override;

};

// Colours as RGBQUAD values with alpha 0.
class TwkColorList : public TObject {
  QM_CLASS(TwkColorList, TObject)
 public:
  Integer Add(TColor color);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  uint32_t Items(Integer index) const { return FItems.at(static_cast<size_t>(index)); }
  void Clear() { FItems.clear(); }

 private:
  std::vector<uint32_t> FItems;

};

// ---------------------------------------------------------------------------
// Alpha bitmap

struct TwkHatchData {
  RGBQUAD Color1{};
  Byte Alpha1 = 0;
  RGBQUAD Color2{};
  Byte Alpha2 = 0;
  Byte Step = 0;  // 0 counts as 1
};

enum TwkBitmapTransformationMode : uint8_t {
  btmDingy,
  btmDirty,
  btmGrayScale,
  btmSetOpaque,
  btmMakeMask,
  btmFade,
  btmDisable,
  btmCorrectBlend,
  btmHatch,
  btmClear,
  btmResetAlpha
};

// The 32-bit surface the glyph painter prepares images on. A pixel is
// transparent when its whole value is the background colour, or when its
// red, green and blue are those of a colour of the transparent list.
class TwkAlphaBitmap : public TwkBitmap32 {
  QM_CLASS(TwkAlphaBitmap, TwkBitmap32)
 public:
  static TwkAlphaBitmap* CreateSize(Integer width, Integer height) {
    return NewObject<TwkAlphaBitmap>(width, height, RGBQUAD{});
  }
  static TwkAlphaBitmap* CreateSize(Integer width, Integer height, RGBQUAD transparentBkColor) {
    return NewObject<TwkAlphaBitmap>(width, height, transparentBkColor);
  }
  TwkAlphaBitmap(Integer width, Integer height, RGBQUAD transparentBkColor);
  ~TwkAlphaBitmap() override;

  RGBQUAD TransparentBkColor() const { return FTransparentBkColor; }
  void SetTransparentBkColor(RGBQUAD value) { FTransparentBkColor = value; }
  TwkColorList* TransparentPixels() const { return FTransparentPixels.get(); }
  // The pixel the running transformation is at; y counts from the bottom.
  TPoint CurrentColorIndex() const { return FCurrentColorIndex; }

  // The background colour everywhere when it is not see-through.
  void Clear() override;
  void RefreshImage(Integer width, Integer height);
  void RefreshImage(const TRect& r) { RefreshImage(r.Right - r.Left, r.Bottom - r.Top); }
  // Pixels without alpha become opaque, except those of the colour.
  void RecoverAlphaChannel(TColor transparentColor);
  void DrawHatch(const TwkHatchData& hatchData);
  void DrawHatch(TColor color1, TColor color2, Byte step, Byte alpha1, Byte alpha2);
  void Shade(TwkAlphaBitmap* maskBitmap);
  // A shadow of the mask's shape below and right of the picture; with
  // inflateSize the bitmap grows by the shadow's size.
  void DrawShadow(TwkAlphaBitmap* maskBitmap, Integer shadowSize, TColor shadowColor, bool inflateSize);
  // One pass over the pixels, rows from the bottom.
  void TransformBitmap(TwkBitmapTransformationMode mode);
  bool IsColorTransparent(const RGBQUAD& color) const;

 private:
  RGBQUAD FTransparentBkColor;
  TOwned<TwkColorList> FTransparentPixels;
  TPoint FCurrentColorIndex{};
  TwkHatchData FHatchData;

};

// A new size keeping the picture: stretched over the new area, or unscaled
// and centred on the mask colour (clNone: transparent black).
void wkResizeImageBitmap(TwkBitmap32* bitmap, Integer width, Integer height, bool stretch, bool smooth,
                         TColor maskColor);
void wkDrawBitmapInto(TBitmap* dest, TBitmap* source);
// The caller owns the copy.
TBitmap* wkDuplicateBitmap(TBitmap* bitmap);
HBITMAP wkCopyBitmapHandle(HBITMAP handle);
Integer wkImageCountInBitmap(TBitmap* bitmap, Integer width, Integer height);
bool wkImageListsEqual(TCustomImageList* list1, TCustomImageList* list2);

// ---------------------------------------------------------------------------
// Blits and blends

void wkBlitRect(HDC dest, HDC source, const TRect& destRect, DWORD rop, const TPoint& sourceTopLeft = TPoint{0, 0});
void wkBlitBitmap(HDC dest, TBitmap* source, const TRect& destRect, DWORD rop,
                  const TPoint& sourceTopLeft = TPoint{0, 0});
void wkFillBitmapBlack(TBitmap* bitmap);
// The source rectangle (premultiplied, times the constant alpha) over the
// destination rectangle, stretched when they differ, smoothly when asked.
void wkAlphaBlendBitmap(TwkBitmap32* dest, TwkBitmap32* source, const TRect& destRect, const TRect& sourceRect,
                        bool smooth, Byte constantAlpha = 255);
void wkBlendPixel(const RGBQUAD& source, RGBQUAD& dest, Byte constantAlpha);
// Image-list draw flags (ILD_*) of a drawing style and image type.
UINT wkImageListDrawStyleFlags(TDrawingStyle drawingStyle, TImageType imageType);

enum TwkImageDrawMode : uint8_t { idmNormal, idmDisabled, idmFaded, idmGrayScale, idmDingy, idmShadowed };
// Draws the glyph, or else the list's image, into imageRect (stretched when
// the sizes differ) in the look of the mode, repainting all of drawRect:
// on the brush, or on what the DC showed there without one. Transparent
// are the image's alpha, the list's mask, `transparentColor` (unless
// clNone) and, when asked, the glyph's transparent colour. Uses the unit's
// work bitmaps, so it is not re-entrant.
enum class TwkGlyphTransparency : uint8_t { Ignore, UseGlyphColor };
void wkDrawGlyphOrImage(HDC dc, const TRect& imageRect, const TRect& drawRect, TBitmap* glyph,
                        TCustomImageList* images, Integer imageIndex, TwkImageDrawMode mode, bool smooth,
                        HBRUSH backgroundBrush, TColor transparentColor,
                        TwkGlyphTransparency glyphTransparency = TwkGlyphTransparency::Ignore);
// Hatches the DC's rectangle (DrawHatch of the alpha bitmap).
void wkDrawHatchOverRect(HDC dc, const TRect& r, TColor color1, TColor color2, Byte step, Byte alpha1, Byte alpha2);

// ---------------------------------------------------------------------------
// Smooth resize

enum class TwkResizeMode : uint8_t { SystemWhenAvailable, Force };
// Fills `dest` at its size with `source` resampled by a Lanczos3 filter,
// all four channels alike. On the NT family without Force, StretchBlt in
// HALFTONE mode does it.
void wkLanczosResizeBitmap(TBitmap* source, TBitmap* dest, TwkResizeMode mode);

// ---------------------------------------------------------------------------
// Text

// DrawText in the DC's text colour (clDefault: left alone) with the
// background mode, both restored; answers DrawText's result.
Integer wkDrawColoredText(HDC dc, const String& text, TRect& r, Integer bkMode, TColor color, Integer count,
                          UINT format);
Integer wkDrawCanvasText(TCanvas* canvas, const String& text, const TRect& r, TColor color, UINT format);
// Turned text is drawn into a bitmap turned the other way and turned back.
void wkDrawRotatedText(TwkCanvas* canvas, const String& text, const TRect& r, TwkRotationAngle rotationAngle,
                       TColor color, UINT format);

// The smallest rectangle in which the text fits in at most `rowCount` rows
// (0 or less: any number); with TMaxHeight::Return the bottom is the limit.
enum class TwkMaxRectHeight : uint8_t { Measured, Return };
void wkMeasureTextRect(HDC dc, const String& text, Integer rowCount, TRect& r,
                       TwkMaxRectHeight maxHeight = TwkMaxRectHeight::Measured);
TSize wkMeasureTextSize(HDC dc, const String& text);
// Adds the text's lines as they wrap at words in r's width; a first word
// wider than r comes after an empty first line.
void wkWrapTextToList(const String& text, TwkCanvas* canvas, const TRect& r, TStrings* list);
bool wkTextOutAt(HDC dc, const String& text, const TPoint& p, Integer count, UINT options, const TRect& r);
bool wkGetTextExtent(HDC dc, const String& text, TSize& size, Integer count = -1);
Integer wkDCTextHeight(HDC dc);
Integer wkFontTextHeight(TFont* font);
TSize wkFontTextExtent(TFont* font, const String& text, Integer fontSize = 0);
Integer wkFontTextWidth(TFont* font, const String& text, Integer fontSize = 0);

// ---------------------------------------------------------------------------
// Bitmaps, images and sizes

TBitmap* wkCreateBitmap(Integer width, Integer height, TPixelFormat format = pfDevice);
TBitmap* wkCreateBitmapOfSize(const TSize& size, TPixelFormat format = pfDevice);
TBitmap* wkCreateBitmapOfRect(const TRect& r, TPixelFormat format = pfDevice);
bool wkIsGraphicAssigned(TGraphic* graphic);
bool wkIsBitmapAssigned(TBitmap* bitmap);
bool wkIsImageIndexValid(TCustomImageList* images, Integer index);
TSize wkGetImageSize(TBitmap* glyph, TCustomImageList* images, Integer index);
// Moves the field to `value`, the change link's registration and the free
// notification with it, and tells the link.
void wkAssignImageList(TCustomImageList* value, TCustomImageList*& field, TChangeLink* changeLink,
                       TComponent* notifyComponent);
void wkExchangeValues(Integer& a, Integer& b);
// The size the current cursor really covers, from its mask.
TSize wkGetCursorSize();

// ---------------------------------------------------------------------------
// Colours

Integer wkClampColorChannel(Integer value);
bool wkIsRealColor(TColor color);
bool wkSameColorValue(TColor a, TColor b);
TColor wkNearestScreenColor(TColor color);
// Lighter (percent above 0) or darker in terms of saturation and value.
TColor wkAdjustColorBrightness(TColor color, Integer percent);
// Weighted button face, highlight and window colours, in percent.
TColor wkMixSystemColors(ShortInt btnFaceWeight, ShortInt highlightWeight, ShortInt windowWeight);
TColor wkUltraFlatPressedColor();
TColor wkUltraFlatHotColor();

// ---------------------------------------------------------------------------
// GDI objects and windows

bool wkGetBitmapInfo(HBITMAP bitmap, BITMAP& data);
bool wkGetBrushObject(HBRUSH brush, LOGBRUSH& data);
bool wkGetLogBrush(HBRUSH brush, LOGBRUSH& data);
bool wkGetLogFont(HFONT font, LOGFONTW& data);
bool wkGetPenObject(HPEN pen, LOGPEN& data);
void wkInvalidateWindowRect(HWND wnd, const TRect& r, bool eraseBackground);
void wkInvalidateWindow(HWND wnd, bool eraseBackground);
// The direct children of the parent, in the order they are enumerated.
void wkGetChildWindows(HWND parent, std::vector<HWND>& list);
void wkAssignDefaultFont(TFont* font);
// What lies behind the control, painted from its parent into the canvas.
void wkDrawParentBackground(TControl* control, TCanvas* canvas, const TRect& r);
void wkDrawParentImage(TControl* control, TCanvas* canvas, const TRect& r, bool paintChildren);
void wkDrawParentImageAt(TControl* control, TCanvas* canvas, const TRect& r, bool paintChildren,
                         const TPoint& point);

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
