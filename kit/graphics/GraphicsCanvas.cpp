// Regions, the canvas with its save stacks and forwarders, and the shared
// screen and paint canvases.

#include "kit/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

#include "kit/core/Classes.h"
#include "kit/core/Core.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

// What a DC without a clip region stands for: everything.
constexpr TRect NoClipBounds{0, 0, 30000, 30000};

// Indexed by TwkRegionOperation, so the order must follow that enumeration.
constexpr int CombineModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};

}  // namespace

// ---------------------------------------------------------------------------
// TwkRegion

TwkRegion::TwkRegion() : TwkRegion(0, 0, 0, 0) {}

// Takes over the handle: the destructor deletes it, so the caller must not.
TwkRegion::TwkRegion(HRGN handle) : FHandle(handle) {}

TwkRegion::TwkRegion(const TRect& bounds) : TwkRegion(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom) {}

TwkRegion::TwkRegion(Integer left, Integer top, Integer right, Integer bottom)
    : FHandle(CreateRectRgn(left, top, right, bottom)) {}

TwkRegion::~TwkRegion() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

TwkRegion* TwkRegion::CreateRoundCorners(const TRect& bounds, Integer widthEllipse, Integer heightEllipse) {
  return CreateRoundCorners(bounds.Left, bounds.Top, bounds.Right, bounds.Bottom, widthEllipse, heightEllipse);
}

TwkRegion* TwkRegion::CreateRoundCorners(Integer left, Integer top, Integer right, Integer bottom,
                                         Integer widthEllipse, Integer heightEllipse) {
  // The region begins one pixel further right and down than the bounds, while right and bottom are
  // passed as they are: 0, 0, 10, 10 becomes 1, 1, 10, 10.
  return NewObject<TwkRegion>(CreateRoundRectRgn(left + 1, top + 1, right, bottom, widthEllipse, heightEllipse));
}

TRect TwkRegion::BoundsRect() const {
  RECT r{};
  if (GetRgnBox(FHandle, &r) == NULLREGION) return TRect{0, 0, 0, 0};
  return TRect{r.left, r.top, r.right, r.bottom};
}

bool TwkRegion::IsEmpty() const {
  RECT r{};
  return GetRgnBox(FHandle, &r) == NULLREGION;
}

// Changes this region in place. With Destroy the other region is freed here, so the caller must
// not use it afterwards, nor pass this region itself.
void TwkRegion::Combine(TwkRegion* region, TwkRegionOperation operation, TwkRegionDisposal disposal) {
  if (operation == rgoSet)
    CombineRgn(FHandle, region->Handle(), 0, RGN_COPY);
  else
    CombineRgn(FHandle, FHandle, region->Handle(), CombineModes[operation]);
  if (disposal == TwkRegionDisposal::Destroy) FreeObject(region);
}

// Two empty regions are equal whatever their handles hold, and a null region equals none.
bool TwkRegion::IsEqual(TwkRegion* region) const {
  if (!region) return false;
  return (IsEmpty() && region->IsEmpty()) || IsEqual(region->Handle());
}

bool TwkRegion::IsEqual(HRGN regionHandle) const { return EqualRgn(FHandle, regionHandle); }

void TwkRegion::Offset(Integer dx, Integer dy) { OffsetRgn(FHandle, dx, dy); }

bool TwkRegion::PtInRegion(Integer x, Integer y) const { return ::PtInRegion(FHandle, x, y); }

// True as soon as some part of the rectangle lies in the region, not only when the whole does.
bool TwkRegion::RectInRegion(const TRect& r) const {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  return ::RectInRegion(FHandle, &rc);
}

// ---------------------------------------------------------------------------
// TwkCanvas

struct TwkCanvas::TwkCanvasState {
  // Owned copies of the canvas tools, so that later changes to the canvas do not reach a saved
  // state.
  TOwned<TFont> Font;
  TOwned<TBrush> Brush;
  TOwned<TPen> Pen;
};

// The canvas is borrowed. The destructor only drops the pointer, and a descendant that creates its
// own canvas must free it.
TwkCanvas::TwkCanvas(TCanvas* canvas) : FCanvas(canvas) {}

TwkCanvas::~TwkCanvas() { FCanvas = nullptr; }

TBrush* TwkCanvas::Brush() const { return FCanvas->Brush(); }
// The tool setters copy the value into the canvas's own tool, so the caller keeps its object.
void TwkCanvas::SetBrush(TBrush* value) { FCanvas->Brush()->Assign(value); }
TFont* TwkCanvas::Font() const { return FCanvas->Font(); }
void TwkCanvas::SetFont(TFont* value) { FCanvas->Font()->Assign(value); }
TPen* TwkCanvas::Pen() const { return FCanvas->Pen(); }
void TwkCanvas::SetPen(TPen* value) { FCanvas->Pen()->Assign(value); }
Integer TwkCanvas::CopyMode() const { return FCanvas->CopyMode(); }
void TwkCanvas::SetCopyMode(Integer value) { FCanvas->SetCopyMode(value); }
HDC TwkCanvas::Handle() const { return FCanvas->Handle(); }
bool TwkCanvas::HandleAllocated() const { return FCanvas->HandleAllocated(); }

// Where the logical point (0, 0) lies in device units. A viewport origin of (10, 5) and a window
// origin of (2, 0) give (8, 5). This holds for a mapping of one unit to one pixel.
TPoint TwkCanvas::DCOrigin() const {
  const TPoint viewport = ViewportOrg(), window = WindowOrg();
  return TPoint{viewport.X - window.X, viewport.Y - window.Y};
}

TPoint TwkCanvas::ViewportOrg() const {
  POINT p{};
  GetViewportOrgEx(Handle(), &p);
  return TPoint{p.x, p.y};
}

void TwkCanvas::SetViewportOrg(const TPoint& value) { SetViewportOrgEx(Handle(), value.X, value.Y, nullptr); }

TPoint TwkCanvas::WindowOrg() const {
  POINT p{};
  GetWindowOrgEx(Handle(), &p);
  return TPoint{p.x, p.y};
}

void TwkCanvas::SetWindowOrg(const TPoint& value) { SetWindowOrgEx(Handle(), value.X, value.Y, nullptr); }

void TwkCanvas::SaveDC() {
  // Locked, the canvas neither releases nor replaces its DC while a saved
  // state of it is outstanding.
  FCanvas->Lock();
  const HDC dc = Handle();
  // The DC is kept with its save index, since the index has a meaning only for that DC.
  FSavedDCs.push_back(TwkDCState{dc, ::SaveDC(dc)});
}

// Undoes the latest SaveDC, and does nothing if none is outstanding. The canvas is first put back
// on the DC that was saved, in case it was given another one meanwhile.
void TwkCanvas::RestoreDC() {
  if (FSavedDCs.empty()) return;
  const TwkDCState saved = FSavedDCs.back();
  FCanvas->SetHandle(saved.Handle);
  ::RestoreDC(saved.Handle, saved.State);
  FSavedDCs.pop_back();
  // Matches the Lock in SaveDC; leaving it out would keep the canvas locked.
  FCanvas->Unlock();
}

// Saved in logical coordinates, so the clip follows a change of origin. A clip from 0 to 10 saved
// at origin 0 and restored at origin 5 covers 5 to 15 on the device.
void TwkCanvas::SaveClipRegion() { FSavedRegions.emplace_back(GetClipRegion(TwkClipOrigin::Consider)); }

void TwkCanvas::RestoreClipRegion() {
  if (FSavedRegions.empty()) return;
  // Taken from its owner first, because SetClipRegion destroys the region; otherwise it would be
  // freed twice.
  TwkRegion* region = FSavedRegions.back().release();
  FSavedRegions.pop_back();
  SetClipRegion(region, rgoSet, TwkRegionDisposal::Destroy, TwkClipOrigin::Consider);
}

// Stacks the DC state and copies of font, brush and pen. Calls nest, and each RestoreState undoes
// the latest one.
void TwkCanvas::SaveState() {
  SaveDC();
  TwkCanvasState state{TOwned<TFont>(NewObject<TFont>()), TOwned<TBrush>(NewObject<TBrush>()),
                       TOwned<TPen>(NewObject<TPen>())};
  state.Font->Assign(Font());
  state.Brush->Assign(Brush());
  state.Pen->Assign(Pen());
  FSavedStates.push_back(std::move(state));
}

void TwkCanvas::RestoreState() {
  if (FSavedStates.empty()) return;
  {
    // Moved off the stack before use. The inner block ends the life of the copies before the DC is
    // restored.
    TwkCanvasState state = std::move(FSavedStates.back());
    FSavedStates.pop_back();
    Font()->Assign(state.Font.get());
    Brush()->Assign(state.Brush.get());
    Pen()->Assign(state.Pen.get());
  }
  // Comes last, in the reverse order of SaveState; it also releases the lock taken there.
  RestoreDC();
}

// The caller owns the region. Without a clip region the DC yields 0, and a large rectangle stands
// in so that subtracting from the clip still works.
TwkRegion* TwkCanvas::GetClipRegion(TwkClipOrigin origin) {
  TwkRegion* region = NewObject<TwkRegion>();
  if (GetClipRgn(Handle(), region->Handle()) == 0)
    SetRectRgn(region->Handle(), NoClipBounds.Left, NoClipBounds.Top, NoClipBounds.Right, NoClipBounds.Bottom);
  if (origin == TwkClipOrigin::Consider) {
    const TPoint o = DCOrigin();
    // GetClipRgn reports device coordinates. Taking off the origin makes them logical: with an
    // origin of (8, 5), a left edge at 8 becomes 0.
    region->Offset(-o.X, -o.Y);
  }
  return region;
}

// Replaces the clip for rgoSet. Any other operation is first worked out on a copy of the present
// clip, which is then set by a second call; the region passed in is used up or kept as the
// disposal says.
void TwkCanvas::SetClipRegion(TwkRegion* region, TwkRegionOperation operation, TwkRegionDisposal disposal,
                              TwkClipOrigin origin) {
  if (operation != rgoSet) {
    TwkRegion* clip = GetClipRegion(origin);
    clip->Combine(region, operation, disposal);
    SetClipRegion(clip, rgoSet, TwkRegionDisposal::Destroy, origin);
    return;
  }
  TPoint o{};
  if (origin == TwkClipOrigin::Consider) {
    o = DCOrigin();
    // SelectClipRgn expects device coordinates, so the logical region is shifted by the origin.
    region->Offset(o.X, o.Y);
  }
  SelectClipRgn(Handle(), region->Handle());
  // The system copies the region when selecting it, so it can be freed now. A region the caller
  // keeps is shifted back to where it was.
  if (disposal == TwkRegionDisposal::Destroy)
    FreeObject(region);
  else if (origin == TwkClipOrigin::Consider)
    region->Offset(-o.X, -o.Y);
}

void TwkCanvas::ExcludeClipRect(const TRect& r) { ::ExcludeClipRect(Handle(), r.Left, r.Top, r.Right, r.Bottom); }

void TwkCanvas::IntersectClipRect(const TRect& r) {
  ::IntersectClipRect(Handle(), r.Left, r.Top, r.Right, r.Bottom);
}

// True if any part of the rectangle lies within the clip; RectFullyVisible tests the whole.
bool TwkCanvas::RectVisible(const TRect& r) const {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  return ::RectVisible(Handle(), &rc);
}

// The rectangle is fully visible if cutting it with the clip leaves it unchanged. An empty
// rectangle therefore counts as visible.
bool TwkCanvas::RectFullyVisible(const TRect& r) {
  TOwned<TwkRegion> clip(GetClipRegion(TwkClipOrigin::Consider));
  TOwned<TwkRegion> rect(NewObject<TwkRegion>(r));
  TOwned<TwkRegion> common(NewObject<TwkRegion>());
  CombineRgn(common->Handle(), clip->Handle(), rect->Handle(), RGN_AND);
  return common->IsEqual(rect.get());
}

void TwkCanvas::BeginPath() { ::BeginPath(Handle()); }
void TwkCanvas::EndPath() { ::EndPath(Handle()); }
void TwkCanvas::WidenPath() { ::WidenPath(Handle()); }

// Needs a path closed by EndPath, and the system discards that path in the conversion. The caller
// owns the region, which is made logical in the same way as in GetClipRegion.
TwkRegion* TwkCanvas::PathToRegion(TwkClipOrigin origin) {
  TwkRegion* region = NewObject<TwkRegion>(::PathToRegion(Handle()));
  if (origin == TwkClipOrigin::Consider) {
    const TPoint o = DCOrigin();
    region->Offset(-o.X, -o.Y);
  }
  return region;
}

// The font is the canvas's own and not a copy, so it changes with the canvas and must not outlive
// it. The bitmap of the parameters is left untouched.
void TwkCanvas::GetParams(TwkViewParams& params) const {
  params.Color = Brush()->Color();
  params.Font = Font();
  params.TextColor = Font()->Color();
}

void TwkCanvas::SetParams(const TwkViewParams& params) {
  SetBrushColor(params.Color);
  SetFont(params.Font);
  // Must follow SetFont, because assigning a font also brings along its colour.
  Font()->SetColor(params.TextColor);
}

void TwkCanvas::SetBrushColor(TColor value) { Brush()->SetColor(value); }

void TwkCanvas::SetFontAngle(Integer value) {
  LOGFONTW lf{};
  GetObjectW(Font()->Handle(), sizeof(lf), &lf);
  // The system counts tenths of a degree, so 45 becomes 450.
  lf.lfEscapement = value * 10;
  // Only scalable fonts can be turned, so the font mapper is held to TrueType for any angle but 0.
  if (value != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  Font()->SetHandle(CreateFontIndirectW(&lf));
}

void TwkCanvas::Refresh() { FCanvas->Refresh(); }

// From here down to Pie, the calls go to the wrapped canvas with their arguments unchanged; lists
// of points are passed as pointer and count where it wants them so.
void TwkCanvas::AngleArc(Integer x, Integer y, Cardinal radius, Single startAngle, Single sweepAngle) {
  FCanvas->AngleArc(x, y, radius, startAngle, sweepAngle);
}
void TwkCanvas::Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4,
                    Integer y4) {
  FCanvas->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TwkCanvas::ArcTo(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4,
                      Integer y4) {
  FCanvas->ArcTo(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TwkCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color) {
  FCanvas->BrushCopy(dest, bitmap, source, color);
}
void TwkCanvas::Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4,
                      Integer y4) {
  FCanvas->Chord(x1, y1, x2, y2, x3, y3, x4, y4);
}
void TwkCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  FCanvas->CopyRect(dest, canvas, source);
}
void TwkCanvas::Draw(Integer x, Integer y, TGraphic* graphic) { FCanvas->Draw(x, y, graphic); }
void TwkCanvas::Draw(Integer x, Integer y, TGraphic* graphic, Byte opacity) {
  FCanvas->Draw(x, y, graphic, opacity);
}
void TwkCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) { FCanvas->Ellipse(x1, y1, x2, y2); }
void TwkCanvas::Ellipse(const TRect& r) { FCanvas->Ellipse(r); }
void TwkCanvas::FloodFill(Integer x, Integer y, TColor color, TFillStyle fillStyle) {
  FCanvas->FloodFill(x, y, color, fillStyle);
}
void TwkCanvas::LineTo(Integer x, Integer y) { FCanvas->LineTo(x, y); }
void TwkCanvas::MoveTo(Integer x, Integer y) { FCanvas->MoveTo(x, y); }
void TwkCanvas::PolyBezier(const std::vector<TPoint>& points) {
  FCanvas->PolyBezier(points.data(), static_cast<Integer>(points.size()));
}
void TwkCanvas::PolyBezierTo(const std::vector<TPoint>& points) {
  FCanvas->PolyBezierTo(points.data(), static_cast<Integer>(points.size()));
}
void TwkCanvas::Polygon(const std::vector<TPoint>& points) { FCanvas->Polygon(points); }
void TwkCanvas::Polyline(const std::vector<TPoint>& points) { FCanvas->Polyline(points); }
void TwkCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) { FCanvas->Rectangle(x1, y1, x2, y2); }
void TwkCanvas::Rectangle(const TRect& r) { FCanvas->Rectangle(r); }
void TwkCanvas::RoundRect(const TRect& r, Integer cx, Integer cy) { FCanvas->RoundRect(r, cx, cy); }
void TwkCanvas::StretchDraw(const TRect& r, TGraphic* graphic) { FCanvas->StretchDraw(r, graphic); }
void TwkCanvas::TextOut(Integer x, Integer y, const String& text) { FCanvas->TextOut(x, y, text); }
void TwkCanvas::SetPixel(Integer x, Integer y, TColor color) { FCanvas->SetPixels(x, y, color); }
void TwkCanvas::Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4,
                    Integer y4) {
  FCanvas->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

// ---------------------------------------------------------------------------
// Fills, frames and edges

UINT wkTextFlagsToDrawTextFlags(Integer flags) {
  // The prefix character is off unless asked for, the reverse of the DrawText default. Left and
  // top have no line below, since DT_LEFT and DT_TOP are 0.
  UINT result = DT_NOPREFIX;
  if (flags & wktfRight) result |= DT_RIGHT;
  if (flags & wktfCenterX) result |= DT_CENTER;
  if (flags & wktfBottom) result |= DT_BOTTOM;
  if (flags & wktfCenterY) result |= DT_VCENTER;
  if (flags & wktfSingleLine) result |= DT_SINGLELINE;
  if (flags & wktfNoClip) result |= DT_NOCLIP;
  if (flags & wktfExpandTabs) result |= DT_EXPANDTABS;
  if (flags & wktfShowPrefix) result &= ~DT_NOPREFIX;
  if (flags & wktfWordBreak) {
    result |= DT_WORDBREAK;
    // DT_EDITCONTROL lets a word wider than the rectangle break between characters. It also makes
    // DrawText leave out a last line that would show only in part.
    if (!(flags & wktfDontBreakChars))
      result |= DT_EDITCONTROL;
    else if (flags & wktfNoFullWidthCharBreak)
      result |= DT_NOFULLWIDTHCHARBREAK;
  }
  if (flags & wktfEndEllipsis) result |= DT_END_ELLIPSIS;
  if (flags & wktfCalcRect) result |= DT_CALCRECT;
  if (flags & wktfPathEllipsis) result |= DT_PATH_ELLIPSIS;
  return result;
}

namespace {

bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// The strips of a frame inside r, never wider than r, in the order left,
// right, top, bottom.
std::vector<TRect> FrameStrips(const TRect& r, Integer w, TwkBorders borders) {
  // The strips run the full length of their side, so they overlap at the corners. With a width of
  // 5 and a rectangle 3 wide, the left strip is cut to 3.
  std::vector<TRect> strips;
  if (borders.Contains(bLeft)) strips.push_back(TRect{r.Left, r.Top, std::min(r.Left + w, r.Right), r.Bottom});
  if (borders.Contains(bRight)) strips.push_back(TRect{std::max(r.Left, r.Right - w), r.Top, r.Right, r.Bottom});
  if (borders.Contains(bTop)) strips.push_back(TRect{r.Left, r.Top, r.Right, std::min(r.Top + w, r.Bottom)});
  if (borders.Contains(bBottom)) strips.push_back(TRect{r.Left, std::max(r.Top, r.Bottom - w), r.Right, r.Bottom});
  return strips;
}

// The cells of a tiling by `size` that r touches, from its first to its last.
Integer FirstCell(Integer from, Integer size) { return from / size; }
// The end is exclusive: with cells of 10, an end of 20 still belongs to cell 1 and an end of 21 to
// cell 2.
Integer LastCell(Integer to, Integer size) { return to % size == 0 ? to / size - 1 : to / size; }

}  // namespace

// clNone paints nothing and clDefault uses the brush as it is. Any other colour stays in the brush
// afterwards.
void TwkCanvas::FillRect(const TRect& r, TColor color) {
  if (color == clNone) return;
  if (color != clDefault) SetBrushColor(color);
  FCanvas->FillRect(r);
}

// Tiles the bitmap over the rectangle, or fills with the current brush if there is no bitmap or it
// is empty. The tiles are counted from the logical origin and not from the rectangle, so the
// pattern runs on unbroken between neighbouring fills.
void TwkCanvas::FillRect(const TRect& r, TBitmap* bitmap, bool excludeRect) {
  if (IsRectEmpty(r)) return;
  if (bitmap && !bitmap->Empty()) {
    const Integer w = bitmap->Width(), h = bitmap->Height();
    const HDC source = bitmap->Canvas()->Handle();
    const HDC dest = Handle();
    for (Integer row = FirstCell(r.Top, h); row <= LastCell(r.Bottom, h); ++row)
      for (Integer column = FirstCell(r.Left, w); column <= LastCell(r.Right, w); ++column) {
        const TRect cell{column * w, row * h, column * w + w, row * h + h};
        // The part of the cell inside the rectangle. With tiles 8 wide and a left edge of 10, cell
        // 1 spans 8 to 16, the part starts at 10 and the copy reads from column 2 of the bitmap.
        const TRect part{std::max(cell.Left, r.Left), std::max(cell.Top, r.Top), std::min(cell.Right, r.Right),
                         std::min(cell.Bottom, r.Bottom)};
        if (IsRectEmpty(part)) continue;
        BitBlt(dest, part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top, source,
               part.Left - cell.Left, part.Top - cell.Top, SRCCOPY);
      }
  } else {
    FCanvas->FillRect(r);
  }
  // Comes after the painting: taken out of the clip earlier, the rectangle could not be painted.
  // Later drawing then leaves it alone.
  if (excludeRect) SetClipRegion(NewObject<TwkRegion>(r), rgoSubtract);
}

// Draws the frame, shrinks the rectangle by the borders present and fills what is left. The
// rectangle is passed by value because it is changed here.
void TwkCanvas::FillRect(TRect r, const TwkViewParams& params, TwkBorders borders, TColor borderColor,
                         Integer lineWidth, bool excludeRect) {
  FrameRect(r, borderColor, lineWidth, borders, excludeRect);
  if (borders.Contains(bLeft)) r.Left += lineWidth;
  if (borders.Contains(bTop)) r.Top += lineWidth;
  if (borders.Contains(bRight)) r.Right -= lineWidth;
  if (borders.Contains(bBottom)) r.Bottom -= lineWidth;
  // Set after the frame, which leaves its own colour in the brush; a fill without a bitmap uses
  // this brush.
  SetBrushColor(params.Color);
  FillRect(r, params.Bitmap, excludeRect);
}

// With clNone nothing is painted and the frame is not taken out of the clip either;
// ExcludeFrameRect does the latter without painting.
void TwkCanvas::FrameRect(const TRect& r, TColor color, Integer lineWidth, TwkBorders borders, bool excludeFrame) {
  if (IsRectEmpty(r) || color == clNone) return;
  if (color != clDefault) SetBrushColor(color);
  for (const TRect& strip : FrameStrips(r, lineWidth, borders)) {
    // Painted before its strip leaves the clip. Where strips meet, a corner excluded with the
    // first strip has already been painted.
    FCanvas->FillRect(strip);
    if (excludeFrame) SetClipRegion(NewObject<TwkRegion>(strip), rgoSubtract);
  }
}

void TwkCanvas::ExcludeFrameRect(const TRect& r, Integer lineWidth, TwkBorders borders) {
  for (const TRect& strip : FrameStrips(r, lineWidth, borders)) SetClipRegion(NewObject<TwkRegion>(strip), rgoSubtract);
}

// Right and bottom are painted last, so the top right and bottom left corners get the right-bottom
// colour.
void TwkCanvas::DrawComplexFrame(const TRect& r, TColor leftTopColor, TColor rightBottomColor, TwkBorders borders,
                                 Integer borderWidth) {
  const Integer w = borderWidth;
  if (borders.Contains(bLeft)) FillRect(TRect{r.Left, r.Top, r.Left + w, r.Bottom}, leftTopColor);
  if (borders.Contains(bTop)) FillRect(TRect{r.Left, r.Top, r.Right, r.Top + w}, leftTopColor);
  if (borders.Contains(bRight)) FillRect(TRect{r.Right - w, r.Top, r.Right, r.Bottom}, rightBottomColor);
  if (borders.Contains(bBottom)) FillRect(TRect{r.Left, r.Bottom - w, r.Right, r.Bottom}, rightBottomColor);
}

// A raised edge is light at the left and top and dark at the right and bottom; a sunken edge has
// it the other way round. The outer and inner lines use different pairs of system colours, so two
// calls on nested rectangles make a full edge.
void TwkCanvas::DrawEdge(const TRect& r, bool sunken, bool outer, TwkBorders borders) {
  if (sunken)
    if (outer)
      DrawComplexFrame(r, clBtnShadow, clBtnHighlight, borders);
    else
      DrawComplexFrame(r, cl3DDkShadow, cl3DLight, borders);
  else if (outer)
    DrawComplexFrame(r, cl3DLight, cl3DDkShadow, borders);
  else
    DrawComplexFrame(r, clBtnHighlight, clBtnShadow, borders);
}

// Copies the area onto itself with an inverting mode, so a second call brings the old picture
// back. The copy mode is cmSrcCopy afterwards, whatever it was before, so a caller working with
// another mode must set it again.
void TwkCanvas::InvertRect(const TRect& r) {
  SetCopyMode(cmDstInvert);
  CopyRect(r, FCanvas, r);
  SetCopyMode(cmSrcCopy);
}

void TwkCanvas::InvertFrame(const TRect& r, Integer borderSize) {
  const Integer s = borderSize;
  InvertRect(TRect{r.Left, r.Top, r.Left + s, r.Bottom});
  InvertRect(TRect{r.Right - s, r.Top, r.Right, r.Bottom});
  // Top and bottom leave out the corners, which the sides have already inverted; a second
  // inversion would undo the first there.
  InvertRect(TRect{r.Left + s, r.Top, r.Right - s, r.Top + s});
  InvertRect(TRect{r.Left + s, r.Bottom - s, r.Right - s, r.Bottom});
}

// The system draws the dotted line by XOR using the DC's colours, so white and black are set for a
// pattern that does not depend on the canvas. Drawing the same rectangle again removes it. Both
// colours stay set.
void TwkCanvas::DrawFocusRect(const TRect& r) {
  SetBrushColor(clWhite);
  Font()->SetColor(clBlack);
  FCanvas->DrawFocusRect(r);
}

void TwkCanvas::DrawFocusRectEx(const TRect& r, TwkBorders borders, bool exclude) {
  if (borders.Empty()) return;
  SaveClipRegion();
  // The system can only draw the whole rectangle, so the unwanted sides are clipped away while it
  // is drawn.
  ExcludeFrameRect(r, 1, wkAllBorders - borders);
  DrawFocusRect(r);
  RestoreClipRegion();
  // Done after the old clip is back, since restoring it would cancel the exclusion.
  if (exclude) ExcludeFrameRect(r, 1, borders);
}

// Draws nested focus rectangles, the next one pixel further in, so the width is the number of
// lines.
void TwkCanvas::DrawDesignSelection(TRect r, Integer width) {
  for (Integer i = 0; i < width; ++i) {
    DrawFocusRect(r);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

void TwkCanvas::FillRegion(TwkRegion* region, TColor color) { FillRegion(region->Handle(), color); }

// Treats clNone and clDefault as FillRect does; FrameRegion follows the same rule.
void TwkCanvas::FillRegion(HRGN region, TColor color) {
  if (color == clNone) return;
  if (color != clDefault) SetBrushColor(color);
  FillRgn(Handle(), region, Brush()->Handle());
}

void TwkCanvas::FrameRegion(TwkRegion* region, TColor color, Integer borderWidth, Integer borderHeight) {
  FrameRegion(region->Handle(), color, borderWidth, borderHeight);
}

void TwkCanvas::FrameRegion(HRGN region, TColor color, Integer borderWidth, Integer borderHeight) {
  if (color == clNone) return;
  if (color != clDefault) SetBrushColor(color);
  FrameRgn(Handle(), region, Brush()->Handle(), borderWidth, borderHeight);
}

void TwkCanvas::DrawRegion(TwkRegion* region, TColor contentColor, TColor borderColor, Integer borderWidth,
                           Integer borderHeight) {
  DrawRegion(region->Handle(), contentColor, borderColor, borderWidth, borderHeight);
}

// The border comes second, so that the fill does not cover it. Either part can be left out by
// passing clNone.
void TwkCanvas::DrawRegion(HRGN region, TColor contentColor, TColor borderColor, Integer borderWidth,
                           Integer borderHeight) {
  FillRegion(region, contentColor);
  FrameRegion(region, borderColor, borderWidth, borderHeight);
}

// ---------------------------------------------------------------------------
// Pies

void TwkCanvas::Pie(const TRect& r, const TPoint& radial1, const TPoint& radial2) {
  FCanvas->Pie(r.Left, r.Top, r.Right, r.Bottom, radial1.X, radial1.Y, radial2.X, radial2.Y);
}

// Angles are in degrees and run counter-clockwise from the right, as y is subtracted below. An
// empty rectangle or a sweep of 0 draws nothing.
void TwkCanvas::Pie(const TRect& r, Integer startAngle, Integer sweepAngle) {
  if (IsRectEmpty(r) || sweepAngle == 0) return;
  const Integer a = (r.Right - r.Left) / 2, b = (r.Bottom - r.Top) / 2;
  const TPoint centre{r.Left + a, r.Top + b};
  // The point of the ellipse at the angle.
  auto pointAt = [&](double degrees) {
    const double theta = degrees * M_PI / 180.0, s = std::sin(theta), c = std::cos(theta);
    // The distance from the centre to the ellipse at the angle. With half axes of 40 and 20, an
    // angle of 90 gives 800 / sqrt(1600) = 20. A flat ellipse is caught first, as it could lead to
    // a division by zero.
    const double radius = (a == 0 || b == 0) ? 0.0 : a * b / std::sqrt(a * a * s * s + b * b * c * c);
    return TPoint{centre.X + static_cast<Integer>(std::lround(radius * c)),
                  centre.Y - static_cast<Integer>(std::lround(radius * s))};
  };
  const TPoint start = pointAt(startAngle);
  // A full turn reuses the start point, so that rounding cannot leave a gap; coinciding points
  // make the system draw the whole ellipse.
  const TPoint end = sweepAngle == 360 ? start : pointAt(startAngle + sweepAngle);
  // Points that round together would make the system draw a whole ellipse.
  if (start != end || sweepAngle > 180) Pie(r, start, end);
}

// ---------------------------------------------------------------------------
// Glyphs, images and bitmaps

void TwkCanvas::DrawGlyph(Integer x, Integer y, TBitmap* glyph, bool enabled, TColor backgroundColor) {
  const Integer w = glyph->Width(), h = glyph->Height();
  if (enabled) {
    // Kept because setting a colour can turn a clear brush into a solid one.
    const TBrushStyle style = Brush()->Style();
    if (backgroundColor == clNone) {
      // A brush copy with a clear brush would paint the pattern of no brush
      // (black) where the glyph is transparent; what shows there is what
      // the canvas had.
      TransparentBlt(Handle(), x, y, w, h, glyph->Canvas()->Handle(), 0, 0, w, h,
                     static_cast<UINT>(ColorToRGB(glyph->TransparentColor())));
      return;
    }
    SetBrushColor(backgroundColor);
    BrushCopy(TRect{x, y, x + w, y + h}, glyph, TRect{0, 0, w, h}, glyph->TransparentColor());
    Brush()->SetStyle(style);
    return;
  }
  TOwned<TCustomImageList> images(TCustomImageList::CreateSize(w, h));
  // Only a fixed transparent colour is passed on; otherwise clDefault leaves the choice to the
  // image list.
  images->AddMasked(glyph, glyph->TransparentMode() == tmFixed ? glyph->TransparentColor() : clDefault);
  if (backgroundColor == clNone) {
    images->Draw(FCanvas, x, y, 0, false);
    return;
  }
  // Background and image are put together off screen and drawn in one step, so the bare background
  // never shows on the canvas.
  TOwned<TBitmap> buffer(NewObject<TBitmap>(w, h));
  buffer->Canvas()->Brush()->SetColor(backgroundColor);
  buffer->Canvas()->FillRect(TRect{0, 0, w, h});
  images->Draw(buffer->Canvas(), 0, 0, 0, false);
  Draw(x, y, buffer.get());
}

// An index outside the list draws nothing. The DC is saved around the drawing, so changes the
// image list makes to it do not last.
void TwkCanvas::DrawImage(TCustomImageList* images, Integer x, Integer y, Integer index, bool enabled) {
  if (index < 0 || index >= images->Count()) return;
  SaveDC();
  images->Draw(FCanvas, x, y, index, enabled);
  RestoreDC();
}

// Blends off screen, over the given background or over what the canvas shows at that place, and
// then draws the finished buffer. The same alpha applies to the whole bitmap.
void TwkCanvas::TransparentDraw(Integer x, Integer y, TBitmap* bitmap, Byte alpha, TBitmap* background) {
  const Integer w = bitmap->Width(), h = bitmap->Height();
  TOwned<TBitmap> buffer(NewObject<TBitmap>());
  buffer->SetPixelFormat(pf32bit);
  buffer->SetSize(w, h);
  if (background)
    buffer->Canvas()->Draw(0, 0, background);
  else
    BitBlt(buffer->Canvas()->Handle(), 0, 0, w, h, Handle(), x, y, SRCCOPY);
  if (kit_detail::gAlphaBlend) {
    // The last field is 0, so any alpha in the bitmap's own pixels is ignored and only the
    // constant counts.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
    kit_detail::gAlphaBlend(buffer->Canvas()->Handle(), 0, 0, w, h, bitmap->Canvas()->Handle(), 0, 0, w, h, blend);
  } else {
    // Does the same mix by hand when the system function is not available. With an alpha of 128,
    // 100 under 200 gives 50 + 100 = 150.
    TRGBColors under, over;
    if (qmGetBitmapColors(buffer.get(), under, false) && qmGetBitmapColors(bitmap, over, false)) {
      auto mix = [alpha](BYTE b, BYTE o) {
        return static_cast<BYTE>(MulDiv(b, 255 - alpha, 255) + MulDiv(o, alpha, 255));
      };
      for (size_t i = 0; i < under.size(); ++i) {
        under[i].rgbBlue = mix(under[i].rgbBlue, over[i].rgbBlue);
        under[i].rgbGreen = mix(under[i].rgbGreen, over[i].rgbGreen);
        under[i].rgbRed = mix(under[i].rgbRed, over[i].rgbRed);
      }
      qmSetBitmapColors(buffer.get(), under.data(), false);
    }
  }
  Draw(x, y, buffer.get());
}

// Changes the bitmap in place by way of a second pixel list. If the pixels cannot be read, the
// bitmap stays as it is.
void TwkCanvas::RotateBitmap(TBitmap* bitmap, TwkRotationAngle rotationAngle, bool flipVertically) {
  if (rotationAngle == ra0 && !flipVertically) return;
  TRGBColors pixels;
  if (!qmGetBitmapColors(bitmap, pixels, true)) return;
  const Integer w = bitmap->Width(), h = bitmap->Height();
  const bool quarter = rotationAngle == raPlus90 || rotationAngle == raMinus90;
  // A quarter turn swaps the sides, so a 3 by 2 bitmap becomes 2 by 3.
  const Integer nw = quarter ? h : w, nh = quarter ? w : h;
  TRGBColors result(pixels.size());
  auto at = [&](Integer x, Integer y) { return pixels[static_cast<size_t>(y) * w + x]; };
  // Goes over the target pixels and looks up the source of each, so no target pixel is missed or
  // written twice. For raPlus90 on a 3 by 2 list, target (0, 0) reads source (2, 0) and target (1,
  // 2) reads source (0, 1).
  for (Integer y = 0; y < nh; ++y)
    for (Integer x = 0; x < nw; ++x) {
      RGBQUAD p;
      switch (rotationAngle) {
        case raPlus90: p = at(w - 1 - y, x); break;
        case raMinus90: p = at(y, h - 1 - x); break;
        case ra180: p = at(w - 1 - x, h - 1 - y); break;
        default: p = at(x, y); break;
      }
      // The flip is applied to the turned picture, so its order against the rotation matters for
      // quarter turns.
      const Integer ty = flipVertically ? nh - 1 - y : y;
      result[static_cast<size_t>(ty) * nw + x] = p;
    }
  // The new size must be set before writing, as the pixel list is now laid out for it.
  if (quarter) bitmap->SetSize(nw, nh);
  qmSetBitmapColors(bitmap, result.data(), true);
}

void TwkCanvas::FlipHorizontally(TBitmap* bitmap) {
  TRGBColors pixels;
  if (!qmGetBitmapColors(bitmap, pixels, true)) return;
  const auto w = static_cast<size_t>(bitmap->Width());
  // Reverses the pixels row by row. An empty list ends the loop at once, so a width of 0 does no
  // harm here.
  for (size_t row = 0; row < pixels.size(); row += w)
    std::reverse(pixels.begin() + static_cast<std::ptrdiff_t>(row),
                 pixels.begin() + static_cast<std::ptrdiff_t>(row + w));
  qmSetBitmapColors(bitmap, pixels.data(), true);
}

// ---------------------------------------------------------------------------
// Text

TSize TwkCanvas::TextExtent(const String& text) {
  SIZE size{};
  if (!GetTextExtentPoint32W(Handle(), text.c_str(), static_cast<int>(text.size()), &size)) return TSize{0, 0};
  return TSize{size.cx, size.cy};
}

// The font is copied into the canvas and stays there, so a caller that needs the old one must save
// it first.
Integer TwkCanvas::FontHeight(TFont* font) {
  SetFont(font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(Handle(), &metrics);
  return metrics.tmHeight;
}

// Replaces the rectangle by the one the text takes up, aligned within the old one. The alignment
// is worked out here, because DrawText only measures when DT_CALCRECT is set. If measuring fails,
// the rectangle shrinks to its top left point.
void TwkCanvas::TextExtent(const String& text, TRect& r, Integer flags) {
  const Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
  const UINT format = wkTextFlagsToDrawTextFlags(flags);
  RECT measured{r.Left, r.Top, r.Right, r.Bottom};
  // A rectangle without width is measured as one pixel wide.
  if (!text.empty() && w <= 0) measured.right = measured.left + 1;
  if (DrawTextW(Handle(), text.c_str(), static_cast<int>(text.size()), &measured,
                (format & ~DT_VCENTER) | DT_CALCRECT) == 0) {
    r = TRect{r.Left, r.Top, r.Left, r.Top};
    return;
  }
  const Integer tw = measured.right - measured.left, th = measured.bottom - measured.top;
  Integer dx = 0, dy = 0;
  if (format & DT_CENTER)
    dx = (w - tw) / 2;
  else if (format & DT_RIGHT)
    dx = w - tw;
  if (format & DT_VCENTER)
    dy = (h - th) / 2;
  else if (format & DT_BOTTOM)
    dy = h - th;
  r = TRect{measured.left + dx, measured.top + dy, measured.right + dx, measured.bottom + dy};
}

// Moves only the top of the rectangle. This is needed because DrawText ignores bottom and centre
// alignment unless the text is a single line.
void TwkCanvas::AlignMultiLineTextRectVertically(TRect& r, const String& text, TwkAlignmentVert alignmentVert,
                                                 bool wordBreak, bool showPrefix, bool enabled,
                                                 bool dontBreakChars, bool endEllipsis) {
  if (alignmentVert == vaTop) return;
  // Disabled text is drawn a second time one pixel lower and further right, and this pixel leaves
  // room for it.
  const Integer e = enabled ? 0 : 1;
  Integer textHeight;
  if (wordBreak && endEllipsis) {
    const Integer lineHeight = TextHeight(u"Zq");
    // With an ellipsis the height is taken from the whole lines that fit and not from the text: 50
    // pixels hold 3 lines of 16, which makes 48. At least one line is assumed.
    const Integer lines = lineHeight > 0 ? (r.Bottom - r.Top - e) / lineHeight : 1;
    textHeight = lineHeight * std::max(lines, 1);
  } else {
    TRect measured{r.Left, r.Top, r.Right - e, r.Bottom};
    Integer flags = wktfLeft | wktfTop;
    if (wordBreak) flags |= wktfWordBreak;
    if (showPrefix) flags |= wktfShowPrefix;
    if (dontBreakChars) flags |= wktfDontBreakChars;
    TextExtent(text, measured, flags);
    textHeight = measured.Bottom - measured.Top;
  }
  if (alignmentVert == vaBottom)
    r.Top = r.Bottom - textHeight - e;
  else
    r.Top = (r.Top + r.Bottom - textHeight) / 2;
}

// Draws plain text on a single line with ExtTextOutW after placing it by hand; several lines,
// rotation, prefixes and ellipses go through wkDrawRotatedText. The alignment may move the left or
// top of the caller's rectangle.
void TwkCanvas::DrawTexT(const String& text, TRect& r, Integer flags, bool enabled, TwkRotationAngle rotationAngle) {
  if (text.empty()) return;
  const bool throughDrawText = !(flags & wktfSingleLine) || rotationAngle != ra0 ||
                               (flags & (wktfShowPrefix | wktfEndEllipsis | wktfPathEllipsis));
  const TSize extent = TextExtent(text);
  // Text that fits in both directions is drawn without clipping.
  if (r.Right - r.Left >= extent.cx && r.Bottom - r.Top >= extent.cy) flags |= wktfNoClip;
  const Integer e = enabled ? 0 : 1;
  UINT format = 0, options = 0;
  if (throughDrawText) {
    if (!(flags & wktfSingleLine) && (flags & (wktfBottom | wktfCenterY)))
      AlignMultiLineTextRectVertically(r, text, (flags & wktfBottom) ? vaBottom : vaCenter,
                                       flags & wktfWordBreak, flags & wktfShowPrefix, enabled,
                                       flags & wktfDontBreakChars, flags & wktfEndEllipsis);
    format = wkTextFlagsToDrawTextFlags(flags);
  } else {
    // Text wider than the rectangle keeps its left edge, so its beginning stays visible. The
    // height below follows the same rule.
    if (extent.cx < r.Right - r.Left) {
      if (flags & wktfRight)
        r.Left = r.Right - extent.cx - e;
      else if (flags & wktfCenterX)
        r.Left = (r.Left + r.Right - extent.cx) / 2;
    }
    if (extent.cy < r.Bottom - r.Top) {
      if (flags & wktfBottom)
        r.Top = r.Bottom - extent.cy - e;
      else if (flags & wktfCenterY)
        r.Top = (r.Top + r.Bottom - extent.cy) / 2;
    }
    options = (flags & wktfNoClip) ? 0 : ETO_CLIPPED;
  }
  auto draw = [&](const TRect& at) {
    if (throughDrawText) {
      wkDrawRotatedText(this, text, at, rotationAngle, clDefault, format);
    } else {
      const RECT clip{at.Left, at.Top, at.Right, at.Bottom};
      ExtTextOutW(Handle(), at.Left, at.Top, options, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
  };
  const TBrushStyle brushStyle = Brush()->Style();
  const TColor fontColor = Font()->Color();
  if (!enabled) {
    // The brush must be clear, or the background of the second drawing would wipe out the
    // highlight left by the first.
    Brush()->SetStyle(bsClear);
    Font()->SetColor(clBtnHighlight);
    // The light copy goes first, one pixel down and right; the dark text drawn over it then looks
    // engraved.
    draw(TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1});
    Font()->SetColor(clBtnShadow);
  }
  draw(r);
  // The style is put back only if it was changed, and the font gets back the colour it had on
  // entry.
  if (Brush()->Style() != brushStyle) Brush()->SetStyle(brushStyle);
  Font()->SetColor(fontColor);
}

void TwkCanvas::DrawTexT(const String& text, const TRect& r, TAlignment alignmentHorz,
                         TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis) {
  if (text.empty()) return;
  // Indexed by the alignment enumerations, so both tables must keep their order.
  constexpr Integer horz[] = {wktfLeft, wktfRight, wktfCenterX};
  constexpr Integer vert[] = {wktfTop, wktfBottom, wktfCenterY};
  Integer flags = horz[alignmentHorz] | vert[alignmentVert];
  flags |= multiLine ? wktfWordBreak : wktfSingleLine;
  if (showEndEllipsis) flags |= wktfEndEllipsis;
  // A copy, because the other overload may move the rectangle it is given.
  TRect bounds = r;
  DrawTexT(text, bounds, flags, true);
}

// Adds one rectangle for each line the text breaks into; what the list already holds stays.
void TwkCanvas::GetTextStringsBounds(String text, const TRect& r, Integer flags, bool enabled,
                                     std::vector<TRect>& bounds) {
  if (flags & wktfShowPrefix) {
    // The prefix characters are removed up front, as they take no room on the screen but would be
    // measured.
    text = StripHotkey(text);
    flags &= ~wktfShowPrefix;
  }
  TRect area = r;
  if (!enabled) {
    // Leaves a pixel at the right and bottom for the shifted copy of disabled text.
    --area.Right;
    --area.Bottom;
  }
  TRect whole = area;
  TextExtent(text, whole, flags);
  Integer top = whole.Top;
  if (flags & wktfBottom)
    top += area.Bottom - whole.Bottom;
  else if (flags & wktfCenterY)
    top += (area.Bottom - whole.Bottom) / 2;
  const bool leftAligned = !(flags & (wktfRight | wktfCenterX));
  const Integer width = area.Right - area.Left;
  while (!text.empty()) {
    INT fit = 0;
    SIZE unused{};
    GetTextExtentExPointW(Handle(), text.c_str(), static_cast<int>(text.size()), width, &fit, nullptr, &unused);
    // At least one character is taken per line, so the loop advances even if the width is too
    // small for any.
    const size_t fitting = static_cast<size_t>(std::max(fit, 1));
    size_t lineLength = std::min(fitting, text.size()), consumed = lineLength;
    const size_t brk = text.find_first_of(u"\r\n");
    // A line break within the fitting part ends the line there. The break is consumed but not
    // measured.
    if (brk != String::npos && brk < fitting) {
      lineLength = brk;
      consumed = brk + 1;
      // CR LF and LF CR are one break; a break character alone is one too.
      if (consumed < text.size() && (text[consumed] == u'\r' || text[consumed] == u'\n') &&
          text[consumed] != text[brk])
        ++consumed;
    } else if (fitting < text.size()) {
      // The last space up to the character after the fitting part ends the
      // line; left-aligned lines keep it, as it shows nowhere there. A line
      // without such a space keeps the fitting part whole, cutting a word.
      const size_t space = text.rfind(u' ', fitting);
      // If 9 characters of "one two three" fit, the space at 7 ends the line: a left-aligned line
      // keeps 8 characters, others 7, and the next line starts at "three". A space at the very
      // start is not used, as it would give an empty line.
      if (space != String::npos && space > 0) {
        lineLength = leftAligned ? space + 1 : space;
        consumed = space + 1;
      }
    }
    const TSize size = TextExtent(text.substr(0, lineLength));
    Integer left = area.Left;
    if (flags & wktfRight)
      left = area.Right - size.cx;
    else if (flags & wktfCenterX)
      left = (area.Left + area.Right - size.cx) / 2;
    bounds.push_back(TRect{left, top, left + size.cx, top + size.cy});
    top += size.cy;
    // Removes the line and its break, so the loop works on what remains.
    text.erase(0, consumed);
  }
}

// ---------------------------------------------------------------------------
// Screen canvas

class TScreenCanvas : public TCanvas {
  QM_CLASS(TScreenCanvas, TCanvas)
 public:
  ~TScreenCanvas() override { Release(); }
  // Detaches the canvas from the DC before giving the DC back, so that it holds no handle that is
  // no longer valid. Calling it twice does no harm, and the next use gets a new DC through
  // CreateHandle.
  void Release() {
    if (!FDeviceContext) return;
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
  }

 protected:
  // Runs when the canvas needs a DC. The flags take one from the system's cache and allow drawing
  // even while a window is locked by LockWindowUpdate.
  void CreateHandle() override {
    FWindowHandle = GetDesktopWindow();
    FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    SetHandle(FDeviceContext);
  }

 private:
  // Both are set and cleared together; ReleaseDC needs the window the DC was taken from.
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};
QM_CLASS_INFO(TScreenCanvas, "wkGraphics") {}

TwkScreenCanvas::TwkScreenCanvas() : TwkCanvas(NewObject<TScreenCanvas>()) {}

// Frees the inner canvas made by the constructor, as the base class does not; its destructor gives
// back the DC.
TwkScreenCanvas::~TwkScreenCanvas() { FreeObject(FCanvas); }

// Lets go of the DC between uses, as cached DCs are a shared resource. The canvas object stays and
// can be used again.
void TwkScreenCanvas::Dormant() { static_cast<TScreenCanvas*>(FCanvas)->Release(); }

// ---------------------------------------------------------------------------
// Paint canvas

namespace {

// Turns the description of a system brush into a brush style. Pattern brushes and unknown hatches
// count as solid.
TBrushStyle BrushStyleOf(const LOGBRUSH& lb) {
  if (lb.lbStyle == BS_NULL) return bsClear;
  if (lb.lbStyle != BS_HATCHED) return bsSolid;
  switch (lb.lbHatch) {
    case HS_HORIZONTAL: return bsHorizontal;
    case HS_VERTICAL: return bsVertical;
    case HS_FDIAGONAL: return bsFDiagonal;
    case HS_BDIAGONAL: return bsBDiagonal;
    case HS_CROSS: return bsCross;
    case HS_DIAGCROSS: return bsDiagCross;
    default: return bsSolid;
  }
}

TPenMode PenModeOf(int rop2) {
  // Searches for the mode that maps to the given raster operation, which keeps this in step with
  // PenModeToROP2. If none matches, pmCopy is used.
  for (int mode = pmBlack; mode <= pmNotXor; ++mode)
    if (PenModeToROP2(static_cast<TPenMode>(mode)) == rop2) return static_cast<TPenMode>(mode);
  return pmCopy;
}

// A canvas for `dc` whose tools start as copies of what the DC has selected,
// so that painting through it looks as painting on the DC would.
TCanvas* NewCanvasTakingOver(HDC dc) {
  // The caller owns the canvas but not the DC. The tools are built from descriptions of the
  // selected objects, so the canvas never owns or deletes the DC's own.
  TCanvas* canvas = NewObject<TCanvas>();

  LOGFONTW lf{};
  GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
  canvas->Font()->SetHandle(CreateFontIndirectW(&lf));
  canvas->Font()->SetColor(static_cast<TColor>(GetTextColor(dc)));

  LOGBRUSH lb{};
  GetObjectW(GetCurrentObject(dc, OBJ_BRUSH), sizeof(lb), &lb);
  canvas->Brush()->SetHandle(CreateBrushIndirect(&lb));
  canvas->Brush()->SetColor(static_cast<TColor>(lb.lbColor));
  // Must follow the colour, because setting a colour can turn a clear brush into a solid one.
  canvas->Brush()->SetStyle(BrushStyleOf(lb));

  LOGPEN lp{};
  GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof(lp), &lp);
  canvas->Pen()->SetHandle(CreatePenIndirect(&lp));
  canvas->Pen()->SetColor(static_cast<TColor>(lp.lopnColor));
  // The low byte holds the line style; the cast relies on TPenStyle having the same order as the
  // system's PS_ values.
  canvas->Pen()->SetStyle(static_cast<TPenStyle>(lp.lopnStyle & 0xFF));
  canvas->Pen()->SetMode(PenModeOf(GetROP2(dc)));
  canvas->Pen()->SetWidth(lp.lopnWidth.x);

  // The DC is attached last, when the tools are complete.
  canvas->SetHandle(dc);
  return canvas;
}

}  // namespace

// Without a canvas until the first BeginPaint, so drawing is allowed only between BeginPaint and
// EndPaint.
TwkPaintCanvas::TwkPaintCanvas() : TwkCanvas(nullptr) {}

TwkPaintCanvas::~TwkPaintCanvas() {
  // Levels still open keep their DCs as they are, but their canvases go.
  for (Integer level = FCounter - 1; level >= 0; --level) {
    // Goes from the innermost level outwards, because FCanvas always belongs to the level being
    // closed and PrevCanvas leads to the next one.
    const TwkPaintCanvasState& state = FSavedStates[static_cast<size_t>(level)];
    if (state.OwnsCanvas) FreeObject(FCanvas);
    FCanvas = state.PrevCanvas;
  }
  FSavedStates.clear();
}

// Opens a level: remembers the canvas used so far, switches to the new one and saves its state.
// FSavedStates is here the list of levels, while SaveState works on the separate stack of the base
// class.
void TwkPaintCanvas::PushLevel(TCanvas* canvas, Integer saveIndex) {
  const size_t needed = static_cast<size_t>(FCounter) + 1;
  // Grows by four entries at a time. Entries above FCounter are kept for reuse, so FCounter and
  // not the size tells how many levels are open.
  if (needed > FSavedStates.size()) FSavedStates.resize(std::max(FSavedStates.size() + 4, needed));
  // The entry is replaced whole, so nothing remains of an earlier level at the same depth.
  FSavedStates[FCounter] = TwkPaintCanvasState{FCanvas, saveIndex};
  FCanvas = canvas;
  // Needs FCanvas to be the new canvas already, since that is the state to be saved.
  SaveState();
  ++FCounter;
}

void TwkPaintCanvas::BeginPaint(HDC dc) {
  // Saved before the new canvas touches the DC, so that EndPaint can give it back exactly as it
  // came.
  const Integer saved = ::SaveDC(dc);
  PushLevel(NewCanvasTakingOver(dc), saved);
  // Marks the canvas as made here, so EndPaint and the destructor free it; a canvas passed in by
  // the caller is never freed.
  FSavedStates[FCounter - 1].OwnsCanvas = true;
}

void TwkPaintCanvas::BeginPaint(TCanvas* canvas) { PushLevel(canvas, 0); }

// Closes the latest level and does nothing if none is open. The state is restored while FCanvas
// still is the canvas of that level.
void TwkPaintCanvas::EndPaint() {
  if (FCounter == 0) return;
  --FCounter;
  RestoreState();
  const TwkPaintCanvasState level = FSavedStates[FCounter];
  if (level.OwnsCanvas) {
    // The DC is read before the canvas is freed, and restored after it, when the canvas's tools
    // are gone; the DC then selects its original ones again.
    const HDC dc = FCanvas->Handle();
    FreeObject(FCanvas);
    ::RestoreDC(dc, level.FSaveDC);
  }
  FCanvas = level.PrevCanvas;
}

// ---------------------------------------------------------------------------
// Globals

namespace {
TwkScreenCanvas* ScreenCanvas = nullptr;
TwkPaintCanvas* PaintCanvas = nullptr;
}  // namespace

// Creates the canvas on first use and returns null while the graphics code is shutting down, so
// callers must check the result. wkGlobalPaintCanvas works alike.
TwkScreenCanvas* wkGlobalScreenCanvas() {
  if (!ScreenCanvas && !kit_detail::GraphicsFinalizing) ScreenCanvas = NewObject<TwkScreenCanvas>();
  return kit_detail::GraphicsFinalizing ? nullptr : ScreenCanvas;
}

TwkPaintCanvas* wkGlobalPaintCanvas() {
  if (!PaintCanvas && !kit_detail::GraphicsFinalizing) PaintCanvas = NewObject<TwkPaintCanvas>();
  return kit_detail::GraphicsFinalizing ? nullptr : PaintCanvas;
}

void wkSetFontNonAntialiased(TFont* font) {
  LOGFONTW lf{};
  GetObjectW(font->Handle(), sizeof(lf), &lf);
  // Only the quality changes; the other attributes come from the present font.
  lf.lfQuality = NONANTIALIASED_QUALITY;
  font->SetHandle(CreateFontIndirectW(&lf));
}

}  // namespace kit

namespace kit_detail {

// Both pointers are set to null, so freeing again does nothing. Only GraphicsFinalizing keeps a
// later request from creating the canvases anew.
void FreeGlobalCanvases() {
  FreeAndNil(kit::ScreenCanvas);
  FreeAndNil(kit::PaintCanvas);
}

}  // namespace kit_detail
