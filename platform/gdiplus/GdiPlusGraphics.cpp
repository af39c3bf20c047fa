// Graphics over device contexts and images, brushes, pens, paths and the
// shapes, drawn with cairo into the target's own pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include "platform/rtl/ScopeGuard.h"

using namespace gdiplus_detail;

namespace {

constexpr double Pi = std::numbers::pi;

// SmoothingModeAntiAlias8x4 has the same value as SmoothingModeAntiAlias and is covered by that
// test. Default, HighSpeed and None draw hard edges.
bool Antialiased(SmoothingMode mode) {
  return mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias || mode == SmoothingModeAntiAlias8x8;
}

// A cairo context on a surface with the base matrix and the clip rectangles
// (user coordinates) set once; each call draws between a save and a restore.
Status SetUp(GpGraphics* g, cairo_surface_t* surface, const cairo_matrix_t& base) {
  // The graphics owns this reference from here on, even if the next step fails, and its destructor
  // gives it up. A caller that has to keep its own reference must pass an additional one.
  g->surface = surface;
  g->cr = cairo_create(surface);
  // cairo_create doesn't return null but a context in an error state, and it also takes over the
  // error of a bad surface. This one test therefore covers both.
  if (cairo_status(g->cr) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  g->base = base;
  cairo_set_matrix(g->cr, &base);
  // The matrix has to be set before the rectangles are added, since they are in user coordinates.
  // Together they form one path, so the clip is their union, and an empty list clips everything
  // away. It is set outside any save, so the restore after each drawing call leaves it in place.
  for (const RECT& r : g->clip) cairo_rectangle(g->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(g->cr);
  return Ok;
}

// What a drawing call starts with and how it ends, whichever way it leaves.
class TDrawing {
 public:
  explicit TDrawing(GpGraphics* g) : FG(g) {
    // GDI or a locked bitmap may have written to the pixels since the last call. This makes cairo
    // drop whatever it has cached about them.
    cairo_surface_mark_dirty(g->surface);
    cairo_save(g->cr);
    cairo_set_antialias(g->cr, Antialiased(g->smoothing) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(g->cr, g->compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                           : CAIRO_OPERATOR_OVER);
  }
  ~TDrawing() {
    // The path is not part of the state that cairo_save keeps. Without this line a path left over,
    // for instance when FillWith finds no pattern for the brush, would be drawn along with the
    // next shape.
    cairo_new_path(FG->cr);
    cairo_restore(FG->cr);
    // Brings the drawing into the surface's memory. For a graphics that works on a copy this
    // doesn't reach the device context yet: GpGraphics::Flush does that.
    cairo_surface_flush(FG->surface);
  }
  // A copy would restore the context a second time for a single save.
  TDrawing(const TDrawing&) = delete;
  TDrawing& operator=(const TDrawing&) = delete;
  cairo_t* Cr() const { return FG->cr; }

 private:
  GpGraphics* FG;
};

// The gate for calls that draw. A graphics whose device context is out answers ObjectBusy, so that
// cairo and GDI don't write the same pixels in turn without the flush and reload between them.
Status Usable(GpGraphics* g) {
  if (!g || !g->cr) return InvalidParameter;
  if (g->dcOut) return ObjectBusy;
  return Ok;
}

// Fills the current path with a brush.
Status FillWith(cairo_t* cr, const GpBrush* brush, GpFillMode mode) {
  cairo_pattern_t* p = BrushPattern(brush);
  // Leaves before anything is painted. The path stays behind in the context, and ~TDrawing removes
  // it.
  if (!p) return NotImplemented;
  cairo_set_source(cr, p);
  // cairo_set_source has taken a reference of its own, so the one from BrushPattern can go at
  // once.
  cairo_pattern_destroy(p);
  cairo_set_fill_rule(cr, mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  return Ok;
}

// A pen's line lies on the pixel centres of the integer coordinates it is
// given, as GDI+ places them, so that a one-pixel line covers one row.
void StrokeOffset(cairo_t* cr) { cairo_translate(cr, 0.5, 0.5); }

// Reads points[0] without a test, so callers must rule out a null array and a count below 1 first.
void AddPoints(cairo_t* cr, const GpPoint* points, INT count) {
  cairo_move_to(cr, points[0].X, points[0].Y);
  for (INT i = 1; i < count; ++i) cairo_line_to(cr, points[i].X, points[i].Y);
}

void AddEllipse(cairo_t* cr, double x, double y, double w, double h) {
  if (w == 0 || h == 0) return;
  // Without a new sub-path cairo would draw a line from the current point to where the ellipse
  // starts.
  cairo_new_sub_path(cr);
  AddArc(cr, x, y, w, h, 0, 360);
  cairo_close_path(cr);
}

void AddPie(cairo_t* cr, double x, double y, double w, double h, double start, double sweep) {
  if (w == 0 || h == 0) return;
  // Starting at the centre makes cairo_arc add the first straight edge by itself, and closing the
  // path adds the second. For a box at 0, 0 of 100 by 50 the centre is 50, 25.
  cairo_move_to(cr, x + w / 2, y + h / 2);
  AddArc(cr, x, y, w, h, start, sweep);
  cairo_close_path(cr);
}

template <class Build>
Status Stroke(GpGraphics* g, const GpPen* pen, Build build) {
  // The graphics is tested before the pen, so a busy graphics answers ObjectBusy even if the pen
  // is null.
  if (Status s = Usable(g)) return s;
  if (!pen) return InvalidParameter;
  TDrawing d(g);
  // The shift happens inside the save made by TDrawing, so it is gone by the next call.
  StrokeOffset(d.Cr());
  build(d.Cr());
  StrokeWith(d.Cr(), pen);
  return Ok;
}

template <class Build>
Status Fill(GpGraphics* g, const GpBrush* brush, GpFillMode mode, Build build) {
  if (Status s = Usable(g)) return s;
  if (!brush) return InvalidParameter;
  // Has no half-pixel shift, unlike Stroke. A fill's edges lie on the pixel borders, so a
  // rectangle at 0 with width 10 covers columns 0 to 9 exactly, without soft edges.
  TDrawing d(g);
  build(d.Cr());
  return FillWith(d.Cr(), brush, mode);
}

// The parametric angle of the point that lies at `deg` degrees on an
// ellipse of half-axes a and b: GDI+ measures arcs by the true angle.
double ParametricAngle(double deg, double a, double b) {
  // For half-axes 100 and 50 and 45 degrees this is atan2(2, 1), about 63.4 degrees. The ellipse's
  // point there is about 44.7, 44.7, which does lie at a true 45 degrees. The result stays within
  // half a turn either way, so whole turns are lost and AddArc has to put them back.
  double r = deg * Pi / 180;
  return std::atan2(a * std::sin(r), b * std::cos(r));
}

void ReplayPath(cairo_t* cr, const GpPath* path) {
  // Tells whether the current figure has a point to go on from. Cairo's own current point can't
  // serve for this, because cairo still has one after a figure is closed.
  bool open = false;
  for (const GpPath::TStep& s : path->steps) {
    switch (s.op) {
      case GpPath::TOp::StartFigure:
        open = false;
        break;
      case GpPath::TOp::Line:
        if (open) cairo_line_to(cr, s.a[0], s.a[1]);
        else cairo_move_to(cr, s.a[0], s.a[1]);
        cairo_line_to(cr, s.a[2], s.a[3]);
        open = true;
        break;
      case GpPath::TOp::Arc:
        // Only a new figure needs the break. In an open one cairo_arc draws the connecting line
        // itself.
        if (!open) cairo_new_sub_path(cr);
        AddArc(cr, s.a[0], s.a[1], s.a[2], s.a[3], s.a[4], s.a[5]);
        open = true;
        break;
      case GpPath::TOp::Close:
        // A close without an open figure does nothing, so closing twice in a row is harmless.
        if (open) cairo_close_path(cr);
        open = false;
        break;
    }
  }
}

}  // namespace

namespace gdiplus_detail {

// The default branch covers InterpolationModeDefault as well as InterpolationModeBilinear.
cairo_filter_t Filter(const GpGraphics* g) {
  switch (g->interpolation) {
    case InterpolationModeNearestNeighbor:
      return CAIRO_FILTER_NEAREST;
    case InterpolationModeLowQuality:
      return CAIRO_FILTER_FAST;
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeHighQuality:
      return CAIRO_FILTER_BEST;
    case InterpolationModeBicubic:
    case InterpolationModeHighQualityBilinear:
      return CAIRO_FILTER_GOOD;
    default:
      return CAIRO_FILTER_BILINEAR;
  }
}

void AddArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep) {
  // Must come before the scaling below: a scale of zero can't be inverted and would put the cairo
  // context into an error state, after which it draws nothing more.
  if (w <= 0 || h <= 0) return;
  double a = w / 2, b = h / 2;
  double t0, t1;
  // A sweep of a full turn or more becomes exactly one turn in its own direction. Start and end
  // fall on the same point there, so ParametricAngle couldn't tell a full turn from none.
  if (std::fabs(sweep) >= 360) {
    t0 = start * Pi / 180;
    t1 = t0 + (sweep > 0 ? 2 * Pi : -2 * Pi);
  } else {
    t0 = ParametricAngle(start, a, b);
    t1 = ParametricAngle(start + sweep, a, b);
    // Same quadrant as the true angles: unwrap to the sweep's own turn.
    double want = sweep * Pi / 180;
    // On a circle, start 90 and sweep 180 give t0 = 90 and t1 = -90 degrees, as atan2 wraps 270
    // around. The difference is -180 where 180 is wanted, so round(360 / 360) adds one turn and t1
    // becomes 270. Negative sweeps are corrected the same way, by turns taken off.
    t1 += 2 * Pi * std::round((want - (t1 - t0)) / (2 * Pi));
  }
  // Path points are transformed as they are added, so undoing the scale afterwards keeps the
  // ellipse's shape. If the scale were still on when the line is stroked, the pen would be
  // stretched along with it.
  cairo_save(cr);
  cairo_translate(cr, x + a, y + b);
  cairo_scale(cr, a, b);
  // cairo_arc adds turns to an end angle that is below the start, which would draw the rest of the
  // ellipse instead. A falling angle needs the negative variant.
  if (t1 >= t0) cairo_arc(cr, 0, 0, 1, t0, t1);
  else cairo_arc_negative(cr, 0, 0, 1, t0, t1);
  cairo_restore(cr);
}

void StrokeWith(cairo_t* cr, const GpPen* pen) {
  // The same lower limit applies to fractions: a width of 0.25 draws like 1.
  double w = std::max<double>(pen->width, 1);  // a pen of width 0 still draws one pixel
  cairo_set_line_width(cr, w);
  // Lengths of dash and gap by turns, in multiples of the pen's width.
  static const double Dash[] = {3, 1}, Dot[] = {1, 1}, DashDot[] = {3, 1, 1, 1}, DashDotDot[] = {3, 1, 1, 1, 1, 1};
  const double* pattern = nullptr;
  int n = 0;
  switch (pen->dash) {
    case DashStyleDash:
      pattern = Dash, n = 2;
      break;
    case DashStyleDot:
      pattern = Dot, n = 2;
      break;
    case DashStyleDashDot:
      pattern = DashDot, n = 4;
      break;
    case DashStyleDashDotDot:
      pattern = DashDotDot, n = 6;
      break;
    default:
      break;  // solid, and custom without dashes of its own
  }
  // Six entries fit the longest pattern, DashDotDot. A longer one would need a larger array here.
  double scaled[6];
  // A DashDot pen of width 2 gets {6, 2, 2, 2}, so the pattern keeps its look as the pen grows.
  for (int i = 0; i < n; ++i) scaled[i] = pattern[i] * w;
  // With n at 0 dashing is off and the array, not filled in that case, isn't read.
  cairo_set_dash(cr, scaled, n, 0);
  SetArgb(cr, pen->color);
  cairo_stroke(cr);
}

// Returns a new pattern that the caller must destroy, or null for a brush of another kind. The
// kind is found by dynamic_cast, so a new kind of brush needs a branch here before it can fill
// anything.
cairo_pattern_t* BrushPattern(const GpBrush* brush) {
  if (auto* s = dynamic_cast<const SolidFill*>(brush)) {
    // The colour is passed on without premultiplying, since cairo does that itself: 0x80FF0000
    // gives red 1.0 and alpha 128 / 255, about 0.5.
    ARGB c = s->color;
    return cairo_pattern_create_rgba(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                     ((c >> 24) & 0xFF) / 255.0);
  }
  if (auto* l = dynamic_cast<const LineGradient*>(brush)) {
    // The gradient runs across the unit square, which the matrix lays on the
    // brush's rectangle: the diagonal modes keep their corners however
    // long the rectangle is.
    static const double Ends[4][4] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    // Keeps the index within the table whatever the mode holds.
    const double* e = Ends[std::clamp<int>(l->mode, 0, 3)];
    cairo_pattern_t* p = cairo_pattern_create_linear(e[0], e[1], e[2], e[3]);
    AddArgbStop(p, 0, l->colors[0]);
    AddArgbStop(p, 1, l->colors[1]);
    cairo_matrix_t m;
    // A pattern matrix leads from user space to the pattern, so it is the inverse of placing the
    // unit square. The translation, though added second, is applied first: with X 10 and Width 20,
    // x = 10 gives 0, 20 gives 0.5 and 30 gives 1. The divisions rely on
    // GdipCreateLineBrushFromRectI refusing empty rectangles.
    cairo_matrix_init_scale(&m, 1.0 / l->rect.Width, 1.0 / l->rect.Height);
    cairo_matrix_translate(&m, -l->rect.X, -l->rect.Y);
    cairo_pattern_set_matrix(p, &m);
    // Outside the rectangle, clamp continues the end colours. The flip modes mirror the run, so
    // that no hard edge shows where two repeats meet.
    cairo_pattern_set_extend(p, l->wrap == WrapModeTile    ? CAIRO_EXTEND_REPEAT
                                : l->wrap == WrapModeClamp ? CAIRO_EXTEND_PAD
                                                           : CAIRO_EXTEND_REFLECT);
    return p;
  }
  if (auto* t = dynamic_cast<const Texture*>(brush)) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(t->surface);
    // Clamp means something else here than for a gradient: beyond the image the texture is
    // transparent, not continued with its edge pixels.
    cairo_pattern_set_extend(p, t->wrap == WrapModeClamp ? CAIRO_EXTEND_NONE
                                : t->wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT
                                                          : CAIRO_EXTEND_REFLECT);
    // The image's pixels are taken as they are, without mixing neighbours.
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    return p;
  }
  return nullptr;
}

Texture::~Texture() {
  // Gives up one reference only. Clones share the surface, and the pixels go with the last of
  // them.
  if (surface) cairo_surface_destroy(surface);
}

}  // namespace gdiplus_detail

GpGraphics::~GpGraphics() {
  // The order matters. The flush still needs the surface, the copy and the device context. The
  // context goes before the surface it draws on, and the surface before the copy, whose memory
  // holds its pixels.
  Flush();
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
  if (copy) DeleteObject(copy);
  // Touches the image, which must therefore still exist when its graphics is deleted.
  if (image) --image->graphicsCount;
}

void GpGraphics::Flush() {
  // A graphics whose set-up failed early is destroyed without ever having had a surface.
  if (!surface) return;
  cairo_surface_flush(surface);
  // Only a graphics on a device context of another depth has a copy. Otherwise cairo has drawn
  // into the target itself and the flush is all there is to do.
  if (!copy) return;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, copy);
  // BitBlt converts the 32-bit pixels to the depth of the device context. copyRect is in that
  // context's coordinates, while the copy begins at 0, 0.
  BitBlt(dc, copyRect.left, copyRect.top, copyRect.right - copyRect.left, copyRect.bottom - copyRect.top, mem, 0, 0,
         SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

namespace {

// A 32-bit copy of what lies inside the clip of a DC of another depth,
// written back when the graphics lets GDI see what it drew.
Status SetUpCopy(GpGraphics* g, const TDCSurfaceView& view) {
  // Grows into the box around the clip rectangles: 0,0,10,10 and 20,5,30,40 give 0,0,30,40. The
  // copy also holds the area between them, but SetUp's clip keeps drawing out of it.
  RECT box = {0, 0, 0, 0};
  for (const RECT& r : view.Clip) {
    // While the box is empty it is replaced and not joined. Otherwise its initial zeros would
    // stretch the copy to the origin.
    if (box.right <= box.left) box = r;
    else box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                    std::max(box.bottom, r.bottom)};
  }
  // An empty clip still gets a copy of one pixel, because a DIB section can't have a size of zero.
  int w = std::max<int>(box.right - box.left, 1), h = std::max<int>(box.bottom - box.top, 1);
  // The view's clip is in surface coordinates, and taking off the offset leads back to those of
  // the device context: a box starting at 100 with an offset of 40 starts at 60.
  g->copyRect = RECT{box.left - view.Offset.x, box.top - view.Offset.y, box.left - view.Offset.x + w,
                     box.top - view.Offset.y + h};
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height asks for top-down rows, so that the memory begins with the top row, as cairo
  // expects.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  g->copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!g->copy) return OutOfMemory;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, g->copy);
  // The copy starts out with the present picture. Translucent colours need it to blend with, and
  // the later write-back covers the whole box, so pixels nobody drew on must hold what was there.
  BitBlt(mem, 0, 0, w, h, g->dc, g->copyRect.left, g->copyRect.top, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  auto* px = static_cast<uint32_t*>(bits);
  // GDI doesn't maintain the fourth byte, but cairo reads it as alpha. Set to 255, it makes the
  // copied pixels opaque, as the picture on the device is.
  for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) px[i] |= 0xFF000000;
  // The surface only borrows the DIB section's memory. A row of 32-bit pixels needs no padding, so
  // its stride is exactly w * 4.
  cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(bits), CAIRO_FORMAT_ARGB32, w,
                                                           h, w * 4);
  cairo_matrix_t base;
  // Callers go on using the device context's coordinates. This puts copyRect's corner on the
  // copy's first pixel.
  cairo_matrix_init_translate(&base, -g->copyRect.left, -g->copyRect.top);
  return SetUp(g, s, base);
}

}  // namespace

Status GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  TDCSurfaceView view;
  // A handle without a surface to draw on is reported as OutOfMemory. InvalidParameter is kept for
  // a missing result pointer.
  if (!GetDCSurfaceView(hdc, &view)) return OutOfMemory;
  auto g = std::make_unique<GpGraphics>();
  g->dc = hdc;
  // Turns the clip from surface into device-context coordinates, the space in which SetUp applies
  // it and GdipIsVisibleRect tests against it.
  for (const RECT& r : view.Clip)
    g->clip.push_back(RECT{r.left - view.Offset.x, r.top - view.Offset.y, r.right - view.Offset.x,
                           r.bottom - view.Offset.y});
  Status st;
  if (view.BitCount != 32) {
    st = SetUpCopy(g.get(), view);
  } else {
    // Cairo takes positive strides only: a bottom-up surface is seen from
    // its last row, through a matrix that turns it over.
    auto* bits = static_cast<unsigned char*>(view.Bits);
    cairo_matrix_t base;
    if (view.Pitch < 0) {
      // With Pitch -400 and Height 100 this goes back 39600 bytes, to the lowest address, which
      // belongs to the bottom row of the picture. From there the rows run upwards in memory with a
      // positive stride.
      bits += (view.Height - 1) * view.Pitch;
      // Maps y to Height - y: the top row, from 0 to 1, lands between 99 and 100 for a height of
      // 100, the last row in memory.
      cairo_matrix_init(&base, 1, 0, 0, -1, 0, view.Height);
    } else {
      cairo_matrix_init_identity(&base);
    }
    // Added after the flip but applied before it, so the offset counts from the top of the surface
    // in both layouts.
    cairo_matrix_translate(&base, view.Offset.x, view.Offset.y);
    cairo_surface_t* s = cairo_image_surface_create_for_data(bits, CAIRO_FORMAT_ARGB32, view.Width, view.Height,
                                                             static_cast<int>(std::abs(view.Pitch)));
    st = SetUp(g.get(), s, base);
  }
  // The unique_ptr deletes the half-built graphics, and the caller's pointer stays null.
  if (st != Ok) return st;
  *graphics = g.release();
  return Ok;
}

Status GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (!graphics) return InvalidParameter;
  *graphics = nullptr;
  Bitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  auto g = std::make_unique<GpGraphics>();
  g->image = b;
  // Raised right after g->image is set, so that the destructor's decrement matches it even if
  // SetUp fails.
  ++b->graphicsCount;
  g->clip.push_back(RECT{0, 0, b->width, b->height});
  cairo_matrix_t base;
  cairo_matrix_init_identity(&base);
  // The image keeps its surface, and the graphics gets a reference of its own to release at the
  // end. Both work on the same pixels.
  if (Status st = SetUp(g.get(), cairo_surface_reference(b->surface), base)) return st;
  *graphics = g.release();
  return Ok;
}

Status GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  // The destructor doesn't delete the memory device context of an image, so one that is still out
  // is released here first.
  if (graphics->imageDC) GdipReleaseDC(graphics, graphics->imageDC);
  delete graphics;
  return Ok;
}

Status GdipGetDC(GpGraphics* graphics, HDC* hdc) {
  if (!graphics || !hdc) return InvalidParameter;
  if (graphics->dcOut) return ObjectBusy;
  // GDI must find on the target what cairo has drawn so far, and for a copy this is the moment it
  // is written back.
  graphics->Flush();
  if (graphics->image) {
    // An image has no device context of its own. A memory one with the image's DIB section
    // selected lets GDI draw straight into its pixels.
    graphics->imageDC = CreateCompatibleDC(nullptr);
    SelectObject(graphics->imageDC, graphics->image->dib);
    *hdc = graphics->imageDC;
  } else {
    *hdc = graphics->dc;
  }
  graphics->dcOut = true;
  return Ok;
}

Status GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
  // The handle must be the very one that GdipGetDC gave out: the memory device context for an
  // image, the original one otherwise. A second release fails on dcOut.
  if (!graphics || !graphics->dcOut || !hdc || hdc != (graphics->image ? graphics->imageDC : graphics->dc))
    return InvalidParameter;
  if (graphics->imageDC) {
    DeleteDC(graphics->imageDC);
    graphics->imageDC = nullptr;
  } else if (graphics->copy) {
    // GDI may have drawn meanwhile: the copy takes it up again.
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, graphics->copy);
    const RECT& r = graphics->copyRect;
    BitBlt(mem, 0, 0, r.right - r.left, r.bottom - r.top, graphics->dc, r.left, r.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  // GDI has changed the pixels behind cairo's back, so cairo must not rely on earlier knowledge of
  // them.
  cairo_surface_mark_dirty(graphics->surface);
  graphics->dcOut = false;
  return Ok;
}

Status GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  if (Status s = Usable(graphics)) return s;
  TDrawing d(graphics);
  // Overrides the compositing mode for this call, so that a clear with a transparent colour really
  // erases instead of blending in nothing. The clip still applies, and ~TDrawing brings the old
  // operator back.
  cairo_set_operator(d.Cr(), CAIRO_OPERATOR_SOURCE);
  SetArgb(d.Cr(), color);
  cairo_paint(d.Cr());
  return Ok;
}

// ---------------------------------------------------------------------------
// Modes

Status GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
  // Relies on the valid modes being numbered without gaps. The setters of modes don't ask Usable,
  // so they work while the device context is out.
  if (!graphics || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
    return InvalidParameter;
  graphics->interpolation = mode;
  return Ok;
}
Status GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
  if (!graphics || !mode) return InvalidParameter;
  *mode = graphics->interpolation;
  return Ok;
}
Status GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
  if (!graphics || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  graphics->smoothing = mode;
  return Ok;
}
Status GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode) {
  if (!graphics || !mode) return InvalidParameter;
  *mode = graphics->smoothing;
  return Ok;
}
Status GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode) {
  if (!graphics || (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)) return InvalidParameter;
  graphics->compositing = mode;
  return Ok;
}
Status GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode) {
  if (!graphics || !mode) return InvalidParameter;
  *mode = graphics->compositing;
  return Ok;
}
Status GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality) {
  if (!graphics || quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
    return InvalidParameter;
  graphics->compositingQuality = quality;
  return Ok;
}
Status GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality) {
  if (!graphics || !quality) return InvalidParameter;
  *quality = graphics->compositingQuality;
  return Ok;
}

Status GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result) {
  if (!graphics || !result) return InvalidParameter;
  *result = FALSE;
  // Written with a negation so that a NaN size counts as empty too.
  if (!(width > 0) || !(height > 0)) return Ok;
  // Rectangles that merely touch don't overlap: with a clip from 0 to 100, x = 100 is outside and
  // x = 99.5 is inside.
  for (const RECT& r : graphics->clip)
    if (x < r.right && x + width > r.left && y < r.bottom && y + height > r.top) *result = TRUE;
  return Ok;
}
// REAL holds whole numbers exactly up to 16777216. Larger coordinates are rounded before the test.
Status GdipIsVisibleRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, BOOL* result) {
  return GdipIsVisibleRect(graphics, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                           static_cast<REAL>(height), result);
}

// ---------------------------------------------------------------------------
// Brushes

Status GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  auto* b = new SolidFill;
  b->color = color;
  *brush = b;
  return Ok;
}
Status GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  // dynamic_cast gives null for a null brush and for one of another kind, so the single test below
  // covers both. The other calls for one kind of brush use the same pattern.
  auto* b = dynamic_cast<SolidFill*>(brush);
  if (!b) return InvalidParameter;
  b->color = color;
  return Ok;
}
Status GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  auto* b = dynamic_cast<SolidFill*>(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->color;
  return Ok;
}
Status GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                    GpWrapMode wrapMode, GpLineGradient** lineGradient) {
  if (!rect || !lineGradient || mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal ||
      wrapMode < WrapModeTile || wrapMode > WrapModeClamp)
    return InvalidParameter;
  *lineGradient = nullptr;
  // A gradient across no width has no direction.
  if (rect->Width <= 0 || rect->Height <= 0) return OutOfMemory;
  auto* b = new LineGradient;
  b->rect = *rect;
  b->colors[0] = color1;
  b->colors[1] = color2;
  b->mode = mode;
  b->wrap = wrapMode;
  *lineGradient = b;
  return Ok;
}
Status GdipGetLineRectI(GpLineGradient* brush, GpRect* rect) {
  auto* b = dynamic_cast<LineGradient*>(brush);
  if (!b || !rect) return InvalidParameter;
  *rect = b->rect;
  return Ok;
}
Status GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
  auto* b = dynamic_cast<LineGradient*>(brush);
  if (!b) return InvalidParameter;
  b->colors[0] = color1;
  b->colors[1] = color2;
  return Ok;
}
Status GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
  auto* b = dynamic_cast<LineGradient*>(brush);
  if (!b || !colors) return InvalidParameter;
  colors[0] = b->colors[0];
  colors[1] = b->colors[1];
  return Ok;
}
Status GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode) {
  auto* b = dynamic_cast<LineGradient*>(brush);
  if (!b || wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return InvalidParameter;
  b->wrap = wrapMode;
  return Ok;
}
Status GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode) {
  auto* b = dynamic_cast<LineGradient*>(brush);
  if (!b || !wrapMode) return InvalidParameter;
  *wrapMode = b->wrap;
  return Ok;
}
Status GdipCreateTexture2I(GpImage* image, GpWrapMode wrapMode, INT x, INT y, INT width, INT height,
                           GpTexture** texture) {
  if (!texture) return InvalidParameter;
  *texture = nullptr;
  Bitmap* b = AsBitmap(image);
  // The limit is subtracted from the image's size instead of adding x and width, which could
  // overflow. In an image 100 wide a part of 30 may start at 70 at the latest.
  if (!b || width <= 0 || height <= 0 || x < 0 || y < 0 || x > b->width - width || y > b->height - height)
    return InvalidParameter;
  if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return InvalidParameter;
  // The brush keeps its own pixels, as GDI+'s does: the image may change or go.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return OutOfMemory;
  }
  // The flush here and the mark_dirty after the loop must frame direct writes to a cairo surface.
  cairo_surface_flush(s);
  unsigned char* dst = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Copies row by row, because cairo chooses the stride and it need not equal that of the image.
  for (int row = 0; row < height; ++row)
    std::memcpy(dst + static_cast<ptrdiff_t>(row) * stride, b->Row(y + row) + x, static_cast<size_t>(width) * 4);
  cairo_surface_mark_dirty(s);
  auto* t = new Texture;
  // The brush takes over the only reference, and ~Texture releases it.
  t->surface = s;
  t->wrap = wrapMode;
  *texture = t;
  return Ok;
}
Status GdipCloneBrush(GpBrush* brush, GpBrush** cloneBrush) {
  if (!brush || !cloneBrush) return InvalidParameter;
  if (auto* s = dynamic_cast<SolidFill*>(brush)) {
    *cloneBrush = new SolidFill(*s);
  } else if (auto* l = dynamic_cast<LineGradient*>(brush)) {
    *cloneBrush = new LineGradient(*l);
  } else if (auto* t = dynamic_cast<Texture*>(brush)) {
    // Built by hand, because the implicit copy would duplicate the pointer without adding a
    // reference, and the two destructors would then release the surface once too often.
    auto* c = new Texture;
    c->surface = cairo_surface_reference(t->surface);  // the pixels never change
    c->wrap = t->wrap;
    *cloneBrush = c;
  } else {
    return InvalidParameter;
  }
  return Ok;
}
Status GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete brush;
  return Ok;
}
Status GdipGetBrushType(GpBrush* brush, GpBrushType* type) {
  if (!brush || !type) return InvalidParameter;
  if (dynamic_cast<SolidFill*>(brush)) *type = BrushTypeSolidColor;
  else if (dynamic_cast<LineGradient*>(brush)) *type = BrushTypeLinearGradient;
  else if (dynamic_cast<Texture*>(brush)) *type = BrushTypeTextureFill;
  else *type = BrushTypeHatchFill;
  return Ok;
}

// ---------------------------------------------------------------------------
// Pens

Status GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen) return InvalidParameter;
  *pen = nullptr;
  // Widths in other units would need the graphics's resolution.
  if (unit != UnitPixel && unit != UnitWorld) return NotImplemented;
  auto* p = new GpPen;
  p->color = color;
  p->width = width;
  *pen = p;
  return Ok;
}
Status GdipClonePen(GpPen* pen, GpPen** clonePen) {
  // A member-by-member copy carries the width, colour, dash style and alignment over to a pen that
  // the caller deletes separately.
  if (!pen || !clonePen) return InvalidParameter;
  *clonePen = new GpPen(*pen);
  return Ok;
}
Status GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}
Status GdipGetPenFillType(GpPen* pen, GpPenType* type) {
  // A pen is drawn with its single colour in StrokeWith, so solid is the answer whatever else is
  // set.
  if (!pen || !type) return InvalidParameter;
  *type = PenTypeSolidColor;
  return Ok;
}
Status GdipSetPenColor(GpPen* pen, ARGB argb) {
  if (!pen) return InvalidParameter;
  pen->color = argb;
  return Ok;
}
Status GdipGetPenColor(GpPen* pen, ARGB* argb) {
  if (!pen || !argb) return InvalidParameter;
  *argb = pen->color;
  return Ok;
}
Status GdipSetPenMode(GpPen* pen, GpPenAlignment penMode) {
  if (!pen || (penMode != PenAlignmentCenter && penMode != PenAlignmentInset)) return InvalidParameter;
  pen->alignment = penMode;
  return Ok;
}
Status GdipGetPenMode(GpPen* pen, GpPenAlignment* penMode) {
  if (!pen || !penMode) return InvalidParameter;
  *penMode = pen->alignment;
  return Ok;
}
Status GdipSetPenWidth(GpPen* pen, REAL width) {
  if (!pen) return InvalidParameter;
  // Stores the width as given, and only drawing raises it to 1. A pen set to 0 reports 0 and still
  // draws one pixel.
  pen->width = width;
  return Ok;
}
Status GdipGetPenWidth(GpPen* pen, REAL* width) {
  if (!pen || !width) return InvalidParameter;
  *width = pen->width;
  return Ok;
}
Status GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashStyle) {
  if (!pen || !dashStyle) return InvalidParameter;
  *dashStyle = pen->dash;
  return Ok;
}
Status GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle) {
  if (!pen || dashStyle < DashStyleSolid || dashStyle > DashStyleCustom) return InvalidParameter;
  pen->dash = dashStyle;
  return Ok;
}

// ---------------------------------------------------------------------------
// Shapes

Status GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  // Stroke calls the lambda before it returns, so capturing the parameters by reference is enough.
  // With a pen of width 1, a line from 0,5 to 10,5 runs at y = 5.5 and fills row 5.
  return Stroke(graphics, pen, [&](cairo_t* cr) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
}
Status GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  // Tested ahead of the graphics, so bad points answer InvalidParameter even while the graphics is
  // busy.
  if (!points || count < 2) return InvalidParameter;
  return Stroke(graphics, pen, [&](cairo_t* cr) { AddPoints(cr, points, count); });
}
Status GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  return Stroke(graphics, pen, [&](cairo_t* cr) {
    AddPoints(cr, points, count);
    // Closing, rather than drawing a line back to the first point, gives that corner a proper join
    // in place of two line ends.
    cairo_close_path(cr);
  });
}
Status GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, GpFillMode fillMode) {
  // A single point is accepted and answers Ok, though the figure has no area to fill.
  if (!points || count < 1) return InvalidParameter;
  return Fill(graphics, brush, fillMode, [&](cairo_t* cr) {
    AddPoints(cr, points, count);
    cairo_close_path(cr);
  });
}
Status GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return Fill(graphics, brush, FillModeAlternate, [&](cairo_t* cr) {
    // A zero or negative size leaves the path empty, and the call succeeds without painting.
    if (width > 0 && height > 0) cairo_rectangle(cr, x, y, width, height);
  });
}
Status GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return Stroke(graphics, pen, [&](cairo_t* cr) {
    // A size of zero is allowed, unlike for the fill, since an outline still shows there. Its
    // edges lie on pixel centres, so at x = 0 a width of 10 touches columns 0 to 10, one more than
    // a fill of the same size.
    if (width >= 0 && height >= 0) cairo_rectangle(cr, x, y, width, height);
  });
}
Status GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return Fill(graphics, brush, FillModeAlternate, [&](cairo_t* cr) { AddEllipse(cr, x, y, width, height); });
}
Status GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height) {
  return Stroke(graphics, pen, [&](cairo_t* cr) { AddEllipse(cr, x, y, width, height); });
}
Status GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle) {
  return Fill(graphics, brush, FillModeAlternate,
              [&](cairo_t* cr) { AddPie(cr, x, y, width, height, startAngle, sweepAngle); });
}
Status GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle) {
  return Stroke(graphics, pen, [&](cairo_t* cr) { AddPie(cr, x, y, width, height, startAngle, sweepAngle); });
}
Status GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                    REAL sweepAngle) {
  return Stroke(graphics, pen, [&](cairo_t* cr) {
    cairo_new_sub_path(cr);
    // The path is left open, so that only the curve is drawn, without the edges a pie has.
    AddArc(cr, x, y, width, height, startAngle, sweepAngle);
  });
}

// ---------------------------------------------------------------------------
// Paths

Status GdipCreatePath(GpFillMode brushMode, GpPath** path) {
  if (!path || (brushMode != FillModeAlternate && brushMode != FillModeWinding)) return InvalidParameter;
  auto* p = new GpPath;
  // Matters to GdipFillPath alone. An outline looks the same under either rule.
  p->fillMode = brushMode;
  *path = p;
  return Ok;
}
Status GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}
Status GdipStartPathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  // Path calls only record steps, and ReplayPath carries them out at drawing time. One path can so
  // be drawn many times and on several graphics.
  path->steps.push_back({GpPath::TOp::StartFigure, {}});
  return Ok;
}
Status GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->steps.push_back({GpPath::TOp::Close, {}});
  return Ok;
}
Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!path) return InvalidParameter;
  // A step has room for six numbers, as many as an arc needs. A line uses the first four.
  path->steps.push_back({GpPath::TOp::Line, {x1, y1, x2, y2, 0, 0}});
  return Ok;
}
Status GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  // An empty box is refused here, whereas GdipDrawArcI accepts one and draws nothing.
  if (!path || width <= 0 || height <= 0) return InvalidParameter;
  path->steps.push_back({GpPath::TOp::Arc, {x, y, width, height, startAngle, sweepAngle}});
  return Ok;
}
Status GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  // Must precede the call to Fill, whose arguments already read path->fillMode.
  if (!path) return InvalidParameter;
  return Fill(graphics, brush, path->fillMode, [&](cairo_t* cr) { ReplayPath(cr, path); });
}
Status GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (!path) return InvalidParameter;
  return Stroke(graphics, pen, [&](cairo_t* cr) { ReplayPath(cr, path); });
}
