#pragma once
// The inside of the GDI+ layer: what stands behind its opaque handles, and
// the cairo helpers the sources share.

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Gdi.h"

namespace gdiplus_detail {

// Pixels are premultiplied 0xAARRGGBB words, B, G, R, A in memory: cairo's
// ARGB32, GDI+'s PARGB and the window layer's 32-bit DIB sections alike.
struct Bitmap final : GpBitmap {
  Bitmap() = default;
  ~Bitmap() override;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  HBITMAP dib = nullptr;  // owned: top-down, 32 bits
  uint8_t* bits = nullptr;
  int width = 0, height = 0;
  GUID rawFormat = ImageFormatMemoryBMP;
  PixelFormat format = PixelFormat32bppPARGB;
  cairo_surface_t* surface = nullptr;  // owned: over `bits`
  int graphicsCount = 0;  // graphics drawing on the bitmap: it may not go meanwhile

  ptrdiff_t Stride() const { return static_cast<ptrdiff_t>(width) * 4; }
  uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits + y * Stride()); }
};

// A new bitmap of transparent black pixels; null (with the status) when
// the size is not positive or the pixels would take more than 256 MB.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, Status* status);
inline Bitmap* AsBitmap(GpImage* image) { return dynamic_cast<Bitmap*>(image); }

struct SolidFill final : GpSolidFill {
  ARGB color = 0;
};
struct LineGradient final : GpLineGradient {
  GpRect rect;
  ARGB colors[2] = {0, 0};
  LinearGradientMode mode = LinearGradientModeHorizontal;
  GpWrapMode wrap = WrapModeTile;
};
struct Texture final : GpTexture {
  ~Texture() override;
  cairo_surface_t* surface = nullptr;  // owned: a copy of the image's area
  GpWrapMode wrap = WrapModeTile;
};

// A cairo pattern for a brush (the caller destroys it); null for a brush
// of a kind the layer cannot paint.
cairo_pattern_t* BrushPattern(const GpBrush* brush);

}  // namespace gdiplus_detail

struct GpPen {
  ARGB color = 0;
  REAL width = 1;
  GpDashStyle dash = DashStyleSolid;
  GpPenAlignment alignment = PenAlignmentCenter;
};

// A path: figures of lines and arcs, replayed into cairo when drawn. Each
// line or arc joins the end of the one before it in its figure.
struct GpPath {
  enum class TOp : uint8_t { StartFigure, Line, Arc, Close };
  struct TStep {
    TOp op;
    REAL a[6];
  };
  GpFillMode fillMode = FillModeAlternate;
  std::vector<TStep> steps;
};

struct GpImageAttributes {
  REAL alpha = 1;  // the alpha scale of the colour matrix
};

struct GpRegion {};
struct GpCachedBitmap {};

struct GpGraphics {
  ~GpGraphics();
  // Drawing on a device context: its surface, or a 32-bit copy of the part
  // inside its clip when it has another depth.
  HDC dc = nullptr;
  HBITMAP copy = nullptr;  // owned: the 32-bit copy
  RECT copyRect = {0, 0, 0, 0};  // where the copy lies, in the DC's logical coordinates
  // Drawing on an image.
  gdiplus_detail::Bitmap* image = nullptr;  // borrowed; counted in its graphicsCount
  HDC imageDC = nullptr;  // GdipGetDC's memory DC of the image, while handed out

  cairo_surface_t* surface = nullptr;  // owned
  cairo_t* cr = nullptr;               // owned
  cairo_matrix_t base;                 // device to user: flip and origin
  std::vector<RECT> clip;              // user coordinates
  SmoothingMode smoothing = SmoothingModeDefault;
  InterpolationMode interpolation = InterpolationModeDefault;
  CompositingMode compositing = CompositingModeSourceOver;
  CompositingQuality compositingQuality = CompositingQualityDefault;
  bool dcOut = false;  // GdipGetDC handed out a DC: drawing waits for GdipReleaseDC

  // Writes what was drawn where GDI sees it (the copy back into the DC).
  void Flush();
};

namespace gdiplus_detail {

// The graphics's cairo context set up for one drawing call: the base
// matrix, the clip, the smoothing and the compositing.
cairo_t* Begin(GpGraphics* g);
// The filter of the graphics's interpolation mode.
cairo_filter_t Filter(const GpGraphics* g);
inline void SetArgb(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        ((c >> 24) & 0xFF) / 255.0);
}
inline void AddArgbStop(cairo_pattern_t* p, double offset, ARGB c) {
  cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                    (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
}
// Strokes the current path with the pen.
void StrokeWith(cairo_t* cr, const GpPen* pen);
// An elliptical arc in GDI+'s terms: degrees clockwise from the x axis,
// a negative sweep turning the other way.
void AddArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep);

// The codecs.
std::unique_ptr<Bitmap> DecodeImage(const uint8_t* data, size_t size, Status* status);
struct TEncoder {
  const CLSID* clsid;
  const GUID* format;
  const char16_t* codecName;
  const char16_t* description;
  const char16_t* extensions;
  const char16_t* mimeType;
};
extern const TEncoder Encoders[5];
// The encoded bytes, or the status why none.
Status EncodeImage(const Bitmap& bitmap, const CLSID& encoder, std::vector<uint8_t>* out);

}  // namespace gdiplus_detail
