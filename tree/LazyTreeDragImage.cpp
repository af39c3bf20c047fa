// The drag image: a faded, half transparent picture of what is dragged,
// drawn straight on the screen over a saved copy of what lies below it, and
// moved by exchanging only the strips that change. Also the tree's side:
// painting the dragged rows into it and repainting under it.
#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Ole.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTrees.h"

namespace tree {

namespace {

using TOwnedBitmap = std::unique_ptr<TBitmap, TObjectDeleter>;

TOwnedBitmap NewBitmap32(Integer w, Integer h) {
  TOwnedBitmap b(NewObject<TBitmap>());
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  return b;
}

HDC DcOf(TBitmap* b) { return b->Canvas()->Handle(); }

// The overlap of two rectangles; false (and an empty result) when none.
bool Overlap(TRect& out, const TRect& a, const TRect& b) {
  out = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
  if (out.Left < out.Right && out.Top < out.Bottom) return true;
  out = TRect{};
  return false;
}

// The screen for as long as the object lives.
class TScreenDC {
 public:
  TScreenDC() : FDC(GetDC(nullptr)) {}
  ~TScreenDC() { ReleaseDC(nullptr, FDC); }
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  operator HDC() const { return FDC; }

 private:
  HDC FDC;
};

}  // namespace

TLTDragImage::TLTDragImage(TBaseLazyTree* owner) : FOwner(owner) {}

TLTDragImage::~TLTDragImage() { EndDrag(); }

Integer TLTDragImage::ImageWidth() const { return FDragImage ? FDragImage->Width() : 0; }
Integer TLTDragImage::ImageHeight() const { return FDragImage ? FDragImage->Height() : 0; }

void TLTDragImage::MakeAlphaChannel(TBitmap* source, TBitmap* target) {
  const Integer w = target->Width(), h = target->Height();
  const double maxDim = std::max(w, h);
  const Integer cx = w / 2, cy = h / 2;
  const bool keyed = FColorKey != clNone;
  const auto key = static_cast<uint32_t>(ColorToRGB(FColorKey));
  // The key as a pixel of a 32-bit bitmap lays its bytes out: blue, green, red.
  const uint8_t keyB = static_cast<uint8_t>(key >> 16), keyG = static_cast<uint8_t>(key >> 8),
                keyR = static_cast<uint8_t>(key);
  GdiFlush();
  for (Integer y = 0; y < h; ++y) {
    const auto* s = static_cast<const uint8_t*>(source->ScanLine(y));
    auto* t = static_cast<uint8_t*>(target->ScanLine(y));
    for (Integer x = 0; x < w; ++x, s += 4, t += 4) {
      if (keyed && s[0] == keyB && s[1] == keyG && s[2] == keyR) {
        t[3] = 0;
        continue;
      }
      const double dx = (x - cx) / maxDim, dy = (y - cy) / maxDim;
      t[3] = static_cast<uint8_t>(std::lround(255.0 * std::exp(-8.0 * std::sqrt(dx * dx + dy * dy))));
    }
  }
}

void TLTDragImage::PrepareDrag(TBitmap* dragImage, const TPoint& imagePosition, const TPoint& hotSpot,
                               IDataObject* dataObject) {
  const Integer w = dragImage->Width(), h = dragImage->Height();
  FStates.Exclude(disSystemSupport);
  if (dataObject) {
    void* raw = nullptr;
    if (Succeeded(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IDragSourceHelper::IID, &raw))) {
      Ref<IDragSourceHelper> helper = Ref<IDragSourceHelper>::Attach(static_cast<IDragSourceHelper*>(raw));
      SHDRAGIMAGE info;
      info.sizeDragImage = SIZE{w, h};
      info.ptOffset = POINT{w / 2, h / 2};
      info.hbmpDragImage = static_cast<HBITMAP>(CopyImage(dragImage->Handle(), IMAGE_BITMAP, 0, 0, LR_COPYRETURNORG));
      info.crColorKey = static_cast<COLORREF>(ColorToRGB(FColorKey));
      if (Succeeded(helper->InitializeFromBitmap(&info, dataObject))) FStates.Include(disSystemSupport);
      else DeleteObject(info.hbmpDragImage);
    }
  }
  if (!MMXPresent || FStates.Contains(disSystemSupport) || w <= 0 || h <= 0) return;
  FLastPosition = TPoint{imagePosition.X + hotSpot.X, imagePosition.Y + hotSpot.Y};
  FBackImage = NewBitmap32(w, h);
  FAlphaImage = NewBitmap32(w, h);
  FDragImage = NewBitmap32(w, h);
  BitBlt(DcOf(FDragImage.get()), 0, 0, w, h, DcOf(dragImage), 0, 0, SRCCOPY);
  if (FPreBlendBias != 0)
    AlphaBlendBitmaps(DcOf(dragImage), DcOf(FDragImage.get()), Rect(0, 0, w, h), TPoint{0, 0}, 0, 255, FPreBlendBias);
  MakeAlphaChannel(dragImage, FDragImage.get());
  FImagePosition = imagePosition;
  FStates += TLTDragImageStates{disHidden, disInDrag, disPrepared};
}

void TLTDragImage::DrawDragImageOnScreen(HDC screen) {
  const Integer w = ImageWidth(), h = ImageHeight();
  BitBlt(DcOf(FAlphaImage.get()), 0, 0, w, h, DcOf(FBackImage.get()), 0, 0, SRCCOPY);
  const Integer mode = FFade || FColorKey != clNone ? 2 : 0;
  AlphaBlendBitmaps(DcOf(FDragImage.get()), DcOf(FAlphaImage.get()), Rect(0, 0, w, h), TPoint{0, 0}, mode,
                    FTransparency, FPostBlendBias);
  BitBlt(screen, FImagePosition.X, FImagePosition.Y, w, h, DcOf(FAlphaImage.get()), 0, 0, SRCCOPY);
}

void TLTDragImage::ShowDragImage() {
  if (FStates != TLTDragImageStates{disHidden, disInDrag, disPrepared}) return;
  FStates.Exclude(disHidden);
  GdiFlush();
  TScreenDC screen;
  BitBlt(DcOf(FBackImage.get()), 0, 0, ImageWidth(), ImageHeight(), screen, FImagePosition.X, FImagePosition.Y,
         SRCCOPY);
  DrawDragImageOnScreen(screen);
}

void TLTDragImage::HideDragImage() {
  if (!Visible()) return;
  FStates.Include(disHidden);
  TScreenDC screen;
  BitBlt(screen, FImagePosition.X, FImagePosition.Y, ImageWidth(), ImageHeight(), DcOf(FBackImage.get()), 0, 0,
         SRCCOPY);
}

TPoint TLTDragImage::MoveFor(const TPoint& p) const {
  switch (FRestriction) {
    case dmrHorizontalOnly:
      return TPoint{FLastPosition.X - p.X, 0};
    case dmrVerticalOnly:
      return TPoint{0, FLastPosition.Y - p.Y};
    default:
      return TPoint{FLastPosition.X - p.X, FLastPosition.Y - p.Y};
  }
}

bool TLTDragImage::WillMove(const TPoint& p) {
  if (!Visible()) return false;
  const TPoint d = MoveFor(p);
  return d.X != 0 || d.Y != 0;
}

bool TLTDragImage::DragTo(const TPoint& p, bool forceRepaint) {
  const TPoint d = MoveFor(p);
  const Integer dX = d.X, dY = d.Y;
  const bool result = dX != 0 || dY != 0 || forceRepaint;
  if (!result) return false;
  if (Visible()) {
    const Integer w = ImageWidth(), h = ImageHeight();
    HDC back = DcOf(FBackImage.get());
    TScreenDC screen;
    if (std::abs(dX) >= w || std::abs(dY) >= h || forceRepaint) {
      BitBlt(screen, FImagePosition.X, FImagePosition.Y, w, h, back, 0, 0, SRCCOPY);
      if (forceRepaint && FOwner && FOwner->HandleAllocated()) UpdateWindow(FOwner->Handle());
      FImagePosition = TPoint{FImagePosition.X - dX, FImagePosition.Y - dY};
      BitBlt(back, 0, 0, w, h, screen, FImagePosition.X, FImagePosition.Y, SRCCOPY);
    } else {
      const TDragImageRects r = ComputeDragImageRects(w, h, dX, dY);
      // Which strips take part: only the second without a horizontal move,
      // only the first without a vertical one.
      const bool first = dX != 0, second = dY != 0;
      const auto restore = [&](const TDragImageStrip& s) {
        BitBlt(screen, FImagePosition.X + s.X, FImagePosition.Y + s.Y, s.Width, s.Height, back, s.X, s.Y, SRCCOPY);
      };
      const auto sample = [&](const TDragImageStrip& s) {
        BitBlt(back, s.X, s.Y, s.Width, s.Height, screen, FImagePosition.X + s.X, FImagePosition.Y + s.Y, SRCCOPY);
      };
      if (first) restore(r.Draw1);
      if (second) restore(r.Draw2);
      const RECT scroll{r.Scroll.Left, r.Scroll.Top, r.Scroll.Right, r.Scroll.Bottom};
      const RECT clip{r.Clip.Left, r.Clip.Top, r.Clip.Right, r.Clip.Bottom};
      ScrollDC(back, dX, dY, &scroll, &clip, nullptr, nullptr);
      FImagePosition = TPoint{FImagePosition.X - dX, FImagePosition.Y - dY};
      if (first) sample(r.Sample1);
      if (second) sample(r.Sample2);
    }
    DrawDragImageOnScreen(screen);
  }
  FLastPosition = p;
  return result;
}

void TLTDragImage::EndDrag() {
  HideDragImage();
  FStates -= TLTDragImageStates{disInDrag, disPrepared};
  FBackImage.reset();
  FAlphaImage.reset();
  FDragImage.reset();
}

TRect TLTDragImage::GetDragImageRect() {
  if (!Visible()) return TRect{};
  return Rect(FImagePosition.X, FImagePosition.Y, FImagePosition.X + ImageWidth(), FImagePosition.Y + ImageHeight());
}

void TLTDragImage::RecaptureBackground(TBaseLazyTree* tree, const TRect& r, HRGN visibleRegion, bool captureNCArea,
                                       bool reshowDragImage) {
  if (!Visible() || !tree || !tree->HandleAllocated()) return;
  const TRect image = GetDragImageRect();
  const TPoint topLeft = tree->ClientToScreen(TPoint{r.Left, r.Top});
  TRect screenRect = Rect(topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height());
  if (!Overlap(screenRect, screenRect, image)) return;
  if (visibleRegion) OffsetRgn(visibleRegion, -image.Left, -image.Top);
  TScopeExit putBack([visibleRegion, image] {
    if (visibleRegion) OffsetRgn(visibleRegion, image.Left, image.Top);
  });
  const TRect target = Rect(screenRect.Left - image.Left, screenRect.Top - image.Top, screenRect.Right - image.Left,
                            screenRect.Bottom - image.Top);
  const TPoint clientTopLeft = tree->ScreenToClient(TPoint{screenRect.Left, screenRect.Top});
  const TRect treeRect = Rect(clientTopLeft.X - tree->OffsetX(), clientTopLeft.Y - tree->OffsetY(),
                              clientTopLeft.X - tree->OffsetX() + screenRect.Width(),
                              clientTopLeft.Y - tree->OffsetY() + screenRect.Height());
  TCanvas* canvas = FBackImage->Canvas();
  SetCanvasClipRegion(canvas, target, visibleRegion);
  tree->PaintTree(canvas, treeRect, TPoint{target.Left, target.Top},
                  TLTInternalPaintOptions{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection,
                                          poDrawDropMark, poGridLines});
  if (captureNCArea) {
    SelectClipRgn(canvas->Handle(), visibleRegion);
    RECT window{};
    GetWindowRect(tree->Handle(), &window);
    MoveCanvasWindowOrigin(canvas, image.Left - window.left, image.Top - window.top);
    SendMessage(tree->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(canvas->Handle()), PRF_NONCLIENT);
    MoveCanvasWindowOrigin(canvas, 0, 0);
  }
  SelectClipRgn(canvas->Handle(), nullptr);
  if (reshowDragImage) {
    GdiFlush();
    TScreenDC screen;
    DrawDragImageOnScreen(screen);
  }
}

// ---------------------------------------------------------------------------
// The tree's side

bool TBaseLazyTree::CanShowDragImage() { return FDragImageKind != diNoImage; }

void TBaseLazyTree::PrepareDragImage(TPoint hotSpot, IDataObject* dataObject) {
  if (!CanShowDragImage() || !HandleAllocated()) return;
  // The hot spot in tree coordinates, and the image's rectangle around it
  // with what lies left of or above the tree's origin cut off.
  const TPoint p{hotSpot.X - FOffsetX, hotSpot.Y - FOffsetY};
  TRect r = Rect(p.X - FDragWidth / 2, p.Y - FDragHeight / 2, p.X - FDragWidth / 2 + FDragWidth,
                 p.Y - FDragHeight / 2 + FDragHeight);
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TOwnedBitmap image = NewBitmap32(r.Width(), r.Height());
  image->Canvas()->Brush()->SetColor(Color());
  image->Canvas()->FillRect(Rect(0, 0, r.Width(), r.Height()));
  TLTInternalPaintOptions options{poDrawSelection, poSelectedOnly};
  if (FDragImageKind == diMainColumnOnly) options.Include(poMainOnly);
  PaintTree(image->Canvas(), r, TPoint{0, 0}, options, pf32bit);
  FDragImage->SetColorKey(Color());
  const TPoint imagePosition = ClientToScreen(TPoint{r.Left + FOffsetX, r.Top + FOffsetY});
  const TPoint hot = ClientToScreen(hotSpot);
  FDragImage->PrepareDrag(image.get(), imagePosition, TPoint{hot.X - imagePosition.X, hot.Y - imagePosition.Y},
                          dataObject);
}

void TBaseLazyTree::UpdateWindowAndDragImage(TBaseLazyTree* tree, const TRect& treeRect, bool updateNCArea,
                                             bool reshowDragImage) {
  if (!HandleAllocated()) return;
  TRect r;
  if (!Overlap(r, treeRect, ClientRect())) return;
  TLTDragImage* image = tree ? tree->FDragImage.get() : nullptr;
  TRect imageRect;  // in client coordinates
  if (image && image->Visible()) {
    const TPoint origin = ClientToScreen(TPoint{0, 0});
    const TRect client = ClientRect();
    HRGN visible = CreateRectRgn(origin.X, origin.Y, origin.X + client.Width(), origin.Y + client.Height());
    image->RecaptureBackground(this, r, visible, updateNCArea, reshowDragImage);
    DeleteObject(visible);
    const TRect screenImage = image->GetDragImageRect();
    const TPoint topLeft = ScreenToClient(TPoint{screenImage.Left, screenImage.Top});
    imageRect = Rect(topLeft.X, topLeft.Y, topLeft.X + screenImage.Width(), topLeft.Y + screenImage.Height());
  }
  if (updateNCArea) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  HRGN outside = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
  if (imageRect.Width() > 0 && imageRect.Height() > 0) {
    HRGN under = CreateRectRgn(imageRect.Left, imageRect.Top, imageRect.Right, imageRect.Bottom);
    CombineRgn(outside, outside, under, RGN_DIFF);
    DeleteObject(under);
  }
  RedrawWindow(Handle(), nullptr, outside, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
  DeleteObject(outside);
}

}  // namespace tree
