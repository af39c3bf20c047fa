// Regions, the canvas with its save stacks and forwarders, and the shared
// screen and paint canvases.

#include "kit/graphics/Graphics.h"

#include <algorithm>

#include "kit/internal/GraphicsInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

// What a DC without a clip region stands for: everything.
constexpr TRect NoClipBounds{0, 0, 30000, 30000};

constexpr int CombineModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};

}  // namespace

// ---------------------------------------------------------------------------
// TwkRegion

TwkRegion::TwkRegion() : TwkRegion(0, 0, 0, 0) {}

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

void TwkRegion::Combine(TwkRegion* region, TwkRegionOperation operation, TwkRegionDisposal disposal) {
  if (operation == roSet)
    CombineRgn(FHandle, region->Handle(), 0, RGN_COPY);
  else
    CombineRgn(FHandle, FHandle, region->Handle(), CombineModes[operation]);
  if (disposal == TwkRegionDisposal::Destroy) FreeObject(region);
}

bool TwkRegion::IsEqual(TwkRegion* region) const {
  if (!region) return false;
  return (IsEmpty() && region->IsEmpty()) || IsEqual(region->Handle());
}

bool TwkRegion::IsEqual(HRGN regionHandle) const { return EqualRgn(FHandle, regionHandle); }

void TwkRegion::Offset(Integer dx, Integer dy) { OffsetRgn(FHandle, dx, dy); }

bool TwkRegion::PtInRegion(Integer x, Integer y) const { return ::PtInRegion(FHandle, x, y); }

bool TwkRegion::RectInRegion(const TRect& r) const {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  return ::RectInRegion(FHandle, &rc);
}

// ---------------------------------------------------------------------------
// TwkCanvas

struct TwkCanvas::TwkCanvasState {
  TOwned<TFont> Font;
  TOwned<TBrush> Brush;
  TOwned<TPen> Pen;
};

TwkCanvas::TwkCanvas(TCanvas* canvas) : FCanvas(canvas) {}

TwkCanvas::~TwkCanvas() { FCanvas = nullptr; }

TBrush* TwkCanvas::Brush() const { return FCanvas->Brush(); }
void TwkCanvas::SetBrush(TBrush* value) { FCanvas->Brush()->Assign(value); }
TFont* TwkCanvas::Font() const { return FCanvas->Font(); }
void TwkCanvas::SetFont(TFont* value) { FCanvas->Font()->Assign(value); }
TPen* TwkCanvas::Pen() const { return FCanvas->Pen(); }
void TwkCanvas::SetPen(TPen* value) { FCanvas->Pen()->Assign(value); }
Integer TwkCanvas::CopyMode() const { return FCanvas->CopyMode(); }
void TwkCanvas::SetCopyMode(Integer value) { FCanvas->SetCopyMode(value); }
HDC TwkCanvas::Handle() const { return FCanvas->Handle(); }
bool TwkCanvas::HandleAllocated() const { return FCanvas->HandleAllocated(); }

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
  FSavedDCs.push_back(TwkDCState{dc, ::SaveDC(dc)});
}

void TwkCanvas::RestoreDC() {
  if (FSavedDCs.empty()) return;
  const TwkDCState saved = FSavedDCs.back();
  FCanvas->SetHandle(saved.Handle);
  ::RestoreDC(saved.Handle, saved.State);
  FSavedDCs.pop_back();
  FCanvas->Unlock();
}

void TwkCanvas::SaveClipRegion() { FSavedRegions.emplace_back(GetClipRegion(TwkClipOrigin::Consider)); }

void TwkCanvas::RestoreClipRegion() {
  if (FSavedRegions.empty()) return;
  TwkRegion* region = FSavedRegions.back().release();
  FSavedRegions.pop_back();
  SetClipRegion(region, roSet, TwkRegionDisposal::Destroy, TwkClipOrigin::Consider);
}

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
    TwkCanvasState state = std::move(FSavedStates.back());
    FSavedStates.pop_back();
    Font()->Assign(state.Font.get());
    Brush()->Assign(state.Brush.get());
    Pen()->Assign(state.Pen.get());
  }
  RestoreDC();
}

TwkRegion* TwkCanvas::GetClipRegion(TwkClipOrigin origin) {
  TwkRegion* region = NewObject<TwkRegion>();
  if (GetClipRgn(Handle(), region->Handle()) == 0)
    SetRectRgn(region->Handle(), NoClipBounds.Left, NoClipBounds.Top, NoClipBounds.Right, NoClipBounds.Bottom);
  if (origin == TwkClipOrigin::Consider) {
    const TPoint o = DCOrigin();
    region->Offset(-o.X, -o.Y);
  }
  return region;
}

void TwkCanvas::SetClipRegion(TwkRegion* region, TwkRegionOperation operation, TwkRegionDisposal disposal,
                              TwkClipOrigin origin) {
  if (operation != roSet) {
    TwkRegion* clip = GetClipRegion(origin);
    clip->Combine(region, operation, disposal);
    SetClipRegion(clip, roSet, TwkRegionDisposal::Destroy, origin);
    return;
  }
  TPoint o{};
  if (origin == TwkClipOrigin::Consider) {
    o = DCOrigin();
    region->Offset(o.X, o.Y);
  }
  SelectClipRgn(Handle(), region->Handle());
  if (disposal == TwkRegionDisposal::Destroy)
    FreeObject(region);
  else if (origin == TwkClipOrigin::Consider)
    region->Offset(-o.X, -o.Y);
}

void TwkCanvas::ExcludeClipRect(const TRect& r) { ::ExcludeClipRect(Handle(), r.Left, r.Top, r.Right, r.Bottom); }

void TwkCanvas::IntersectClipRect(const TRect& r) {
  ::IntersectClipRect(Handle(), r.Left, r.Top, r.Right, r.Bottom);
}

bool TwkCanvas::RectVisible(const TRect& r) const {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  return ::RectVisible(Handle(), &rc);
}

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

TwkRegion* TwkCanvas::PathToRegion(TwkClipOrigin origin) {
  TwkRegion* region = NewObject<TwkRegion>(::PathToRegion(Handle()));
  if (origin == TwkClipOrigin::Consider) {
    const TPoint o = DCOrigin();
    region->Offset(-o.X, -o.Y);
  }
  return region;
}

void TwkCanvas::GetParams(TwkViewParams& params) const {
  params.Color = Brush()->Color();
  params.Font = Font();
  params.TextColor = Font()->Color();
}

void TwkCanvas::SetParams(const TwkViewParams& params) {
  SetBrushColor(params.Color);
  SetFont(params.Font);
  Font()->SetColor(params.TextColor);
}

void TwkCanvas::SetBrushColor(TColor value) { Brush()->SetColor(value); }

void TwkCanvas::SetFontAngle(Integer value) {
  LOGFONTW lf{};
  GetObjectW(Font()->Handle(), sizeof(lf), &lf);
  lf.lfEscapement = value * 10;
  if (value != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  Font()->SetHandle(CreateFontIndirectW(&lf));
}

void TwkCanvas::Refresh() { FCanvas->Refresh(); }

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
// Screen canvas

class TScreenCanvas : public TCanvas {
  QM_CLASS(TScreenCanvas, TCanvas)
 public:
  ~TScreenCanvas() override { Release(); }
  void Release() {
    if (!FDeviceContext) return;
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, FDeviceContext);
    FDeviceContext = nullptr;
    FWindowHandle = nullptr;
  }

 protected:
  void CreateHandle() override {
    FWindowHandle = GetDesktopWindow();
    FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    SetHandle(FDeviceContext);
  }

 private:
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;

 public:
  QM_CLASS_INFO("wkGraphics") {}
};

TwkScreenCanvas::TwkScreenCanvas() : TwkCanvas(NewObject<TScreenCanvas>()) {}

TwkScreenCanvas::~TwkScreenCanvas() { FreeObject(FCanvas); }

void TwkScreenCanvas::Dormant() { static_cast<TScreenCanvas*>(FCanvas)->Release(); }

// ---------------------------------------------------------------------------
// Paint canvas

namespace {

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
  for (int mode = pmBlack; mode <= pmNotXor; ++mode)
    if (PenModeToROP2(static_cast<TPenMode>(mode)) == rop2) return static_cast<TPenMode>(mode);
  return pmCopy;
}

// A canvas for `dc` whose tools start as copies of what the DC has selected,
// so that painting through it looks as painting on the DC would.
TCanvas* NewCanvasTakingOver(HDC dc) {
  TCanvas* canvas = NewObject<TCanvas>();

  LOGFONTW lf{};
  GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
  canvas->Font()->SetHandle(CreateFontIndirectW(&lf));
  canvas->Font()->SetColor(static_cast<TColor>(GetTextColor(dc)));

  LOGBRUSH lb{};
  GetObjectW(GetCurrentObject(dc, OBJ_BRUSH), sizeof(lb), &lb);
  canvas->Brush()->SetHandle(CreateBrushIndirect(&lb));
  canvas->Brush()->SetColor(static_cast<TColor>(lb.lbColor));
  canvas->Brush()->SetStyle(BrushStyleOf(lb));

  LOGPEN lp{};
  GetObjectW(GetCurrentObject(dc, OBJ_PEN), sizeof(lp), &lp);
  canvas->Pen()->SetHandle(CreatePenIndirect(&lp));
  canvas->Pen()->SetColor(static_cast<TColor>(lp.lopnColor));
  canvas->Pen()->SetStyle(static_cast<TPenStyle>(lp.lopnStyle & 0xFF));
  canvas->Pen()->SetMode(PenModeOf(GetROP2(dc)));
  canvas->Pen()->SetWidth(lp.lopnWidth.x);

  canvas->SetHandle(dc);
  return canvas;
}

}  // namespace

TwkPaintCanvas::TwkPaintCanvas() : TwkCanvas(nullptr) {}

TwkPaintCanvas::~TwkPaintCanvas() { FSavedStates.clear(); }

void TwkPaintCanvas::PushLevel(TCanvas* canvas, Integer saveIndex) {
  const size_t needed = static_cast<size_t>(FCounter) + 1;
  if (needed > FSavedStates.size()) FSavedStates.resize(std::max(FSavedStates.size() + 4, needed));
  FSavedStates[FCounter] = TwkPaintCanvasState{FCanvas, saveIndex};
  FCanvas = canvas;
  SaveState();
  ++FCounter;
}

void TwkPaintCanvas::BeginPaint(HDC dc) {
  const Integer saved = ::SaveDC(dc);
  PushLevel(NewCanvasTakingOver(dc), saved);
  FSavedStates[FCounter - 1].OwnsCanvas = true;
}

void TwkPaintCanvas::BeginPaint(TCanvas* canvas) { PushLevel(canvas, 0); }

void TwkPaintCanvas::EndPaint() {
  if (FCounter == 0) return;
  --FCounter;
  RestoreState();
  const TwkPaintCanvasState level = FSavedStates[FCounter];
  if (level.OwnsCanvas) {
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
  lf.lfQuality = NONANTIALIASED_QUALITY;
  font->SetHandle(CreateFontIndirectW(&lf));
}

}  // namespace kit

namespace kit_detail {

void FreeGlobalCanvases() {
  FreeAndNil(kit::ScreenCanvas);
  FreeAndNil(kit::PaintCanvas);
}

}  // namespace kit_detail
