// The drop shadow of the bar windows: where its strips lie beside the bar
// and its owner item, their alpha images and their layered windows.

#include "bars/BarEffects.h"

#include <utility>

#include "bars/BarRoutines.h"
#include "bars/internal/BarEffectsUnit.h"
#include "kit/core/Core.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace bars {

namespace {

using TUpdateLayeredWindow = BOOL (*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

// Found at unit start; nil when the system has no per-pixel layered windows.
TUpdateLayeredWindow gUpdateLayeredWindow = nullptr;

// Each row or column of a strip is this much more transparent than the one
// nearer the window.
constexpr Integer kAlphaStep = 15;

bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

}  // namespace

bool IsBarShadowTransparent() { return gUpdateLayeredWindow != nullptr && BarScreenColorDepth() > 8; }

Integer BarShadowSize() { return IsBarShadowTransparent() ? 4 : 2; }

// ---------------------------------------------------------------------------
// TqmBarShadowPart

TqmBarShadowPart::TqmBarShadowPart(TqmBarShadow* AOwner, TqmBarShadowPartKind AKind, TqmBarShadowCorners ACorners)
    : TCustomControl(nullptr),
      FCorners(ACorners),
      FImage(kit::TwkBitmap32::CreateSize(0, 0)),
      FKind(AKind),
      FOwner(AOwner) {}

TqmBarShadowPart::~TqmBarShadowPart() = default;

void TqmBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = IsBarShadowTransparent() ? WS_EX_LAYERED : 0;
  TWinControl* owner = FOwner->Owner();
  if (owner && owner->HandleAllocated()) {
    Params.WndParent = owner->Handle();
    if (GetWindowLong(Params.WndParent, GWL_EXSTYLE) & WS_EX_TOPMOST) Params.ExStyle |= WS_EX_TOPMOST;
  }
  Params.WindowClass.style = 0;
}

void TqmBarShadowPart::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // The mouse reaches whatever lies under the shadow.
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    // The part shows its layered image, or nothing: it never paints.
    case WM_ERASEBKGND: Message.Result = 0; return;
    case WM_PAINT:
      DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      Message.Result = 0;
      return;
    default: TCustomControl::WndProc(Message);
  }
}

bool TqmBarShadowPart::CanBeShown() {
  const Integer s = BarShadowSize();
  return FCorners.Empty() || (Width() >= s && Height() >= s);
}

void TqmBarShadowPart::RebuildImage() {
  const Integer w = Width(), h = Height();
  const Integer s = BarShadowSize();
  FImage->SetSize(w, h);
  if (w <= 0 || h <= 0) return;
  // The rows come bottom-up; alpha falls off toward the strip's far edge.
  kit::TRGBColors colors(static_cast<size_t>(w) * static_cast<size_t>(h));
  auto at = [&](Integer x, Integer y) -> RGBQUAD& { return colors[static_cast<size_t>((h - 1 - y) * w + x)]; };
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      at(x, y).rgbReserved = static_cast<BYTE>(kAlphaStep * (FKind == spHorizontal ? h - y : w - x));
  // A fading end ramps the S x S square at that end, at distance d from
  // the end, by (d + 1) / (S + 1).
  auto fade = [&](Integer x, Integer y, Integer d) {
    if (x < 0 || x >= w || y < 0 || y >= h) return;
    RGBQUAD& c = at(x, y);
    c.rgbReserved = static_cast<BYTE>(MulDiv(c.rgbReserved, d + 1, s + 1));
  };
  for (Integer i = 0; i < s; ++i)
    for (Integer d = 0; d < s; ++d) {
      if (FCorners.Contains(scLeft)) fade(d, i, d);
      if (FCorners.Contains(scRight)) fade(w - 1 - d, i, d);
      if (FCorners.Contains(scTop)) fade(i, d, d);
    }
  FImage->SetBitmapColors(colors);
}

void TqmBarShadowPart::UpdateBounds(const TRect& ABounds) {
  SetBounds(ABounds.Left, ABounds.Top, ABounds.Width(), ABounds.Height());
  RebuildImage();
  if (FOwner->Visible()) Show();
}

void TqmBarShadowPart::Show() {
  if (!CanBeShown()) return;
  HWND wnd = Handle();
  TWinControl* owner = FOwner->Owner();
  HWND behind = owner && owner->HandleAllocated() ? owner->Handle() : HWND_TOP;
  SetWindowPos(wnd, behind, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The image is pushed once the window shows: the window layer draws it
  // through the window's DC, which a hidden window clips away, and a
  // layered window shows nothing before its first image anyway.
  if (IsBarShadowTransparent()) {
    SIZE size{Width(), Height()};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    gUpdateLayeredWindow(wnd, nullptr, nullptr, &size, FImage->Canvas()->Handle(), &source, 0, &blend, ULW_ALPHA);
    FImage->Dormant();
  }
}

void TqmBarShadowPart::Hide() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_HIDE);
  DestroyHandle();
}

// ---------------------------------------------------------------------------
// TqmBarShadow

TqmBarShadow::TqmBarShadow(TWinControl* AOwner) : FOwner(AOwner) {}

TqmBarShadow::~TqmBarShadow() { DestroyParts(); }

Integer TqmBarShadow::PartCount() const {
  Integer count = 0;
  for (const auto& part : FParts)
    if (part) ++count;
  return count;
}

void TqmBarShadow::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  for (auto& part : FParts) {
    if (!part) continue;
    if (FVisible)
      part->Show();
    else
      part->Hide();
  }
}

void TqmBarShadow::SetOwnerBounds(const TRect& AR1, const TRect& AR2) {
  R1 = AR1;
  R2 = AR2;
  FHorizontal = IsEmptyRect(R1) || R1.Bottom == R2.Top || R1.Top == R2.Bottom;
  // The layouts below know only owners above or at the left: an owner
  // below or at the right trades places with the window.
  if ((FHorizontal && !IsEmptyRect(R1) && R1.Top == R2.Bottom) || (!FHorizontal && R1.Left == R2.Right))
    std::swap(R1, R2);
  Refresh();
}

void TqmBarShadow::DestroyParts() {
  for (auto& part : FParts) part.reset();
}

void TqmBarShadow::AddPart(const TRect& R, TqmBarShadowPartKind AKind, TqmBarShadowCorners ACorners) {
  if (IsEmptyRect(R)) return;
  for (auto& slot : FParts) {
    if (slot) continue;
    slot = MakeOwned<TqmBarShadowPart>(this, AKind, ACorners);
    slot->UpdateBounds(R);
    return;
  }
}

void TqmBarShadow::Refresh() {
  DestroyParts();
  const Integer s = BarShadowSize();
  const bool hasOwner = !IsEmptyRect(R1);
  if (FHorizontal) {
    if (hasOwner) AddPart(Rect(R1.Right, R1.Top + s, R1.Right + s, R1.Bottom), spVertical, {scTop});
    AddPart(Rect(R2.Left + s, R2.Bottom, R2.Right + s, R2.Bottom + s), spHorizontal, {scLeft, scRight});
    if (hasOwner && R1.Left + s < R2.Left)
      AddPart(Rect(R1.Left + s, R1.Bottom, R2.Left, R1.Bottom + s), spHorizontal, {scLeft});
    if (hasOwner && R2.Right < R1.Right)
      AddPart(Rect(R2.Right, R1.Bottom, R1.Right + s, R1.Bottom + s), spHorizontal, {scRight});
    if (!hasOwner || R1.Right < R2.Right)
      AddPart(Rect(R2.Right, R2.Top + s, R2.Right + s, R2.Bottom), spVertical, {scTop});
    else
      AddPart(Rect(R2.Right, R2.Top, R2.Right + s, R2.Bottom), spVertical, {});
    return;
  }
  AddPart(Rect(R2.Right, R2.Top + s, R2.Right + s, R2.Bottom), spVertical, {scTop});
  if (R1.Top + s < R2.Top) AddPart(Rect(R1.Right, R1.Top + s, R1.Right + s, R2.Top), spVertical, {scTop});
  if (R2.Bottom < R1.Bottom) {
    AddPart(Rect(R1.Left + s, R1.Bottom, R1.Right + s, R1.Bottom + s), spHorizontal, {scLeft, scRight});
    AddPart(Rect(R1.Right, R2.Bottom, R1.Right + s, R1.Bottom), spVertical, {});
  } else {
    AddPart(Rect(R1.Left + s, R1.Bottom, R1.Right, R1.Bottom + s), spHorizontal, {scLeft});
  }
  if (R1.Bottom < R2.Bottom)
    AddPart(Rect(R2.Left + s, R2.Bottom, R2.Right + s, R2.Bottom + s), spHorizontal, {scLeft, scRight});
  else
    AddPart(Rect(R2.Left, R2.Bottom, R2.Right + s, R2.Bottom + s), spHorizontal, {scRight});
}

}  // namespace bars

namespace bars_detail {

void StartBarEffects() {
  HMODULE user32 = GetModuleHandle(u"user32.dll");
  FARPROC proc = user32 ? GetProcAddress(user32, "UpdateLayeredWindow") : nullptr;
  bars::gUpdateLayeredWindow = proc ? ProcAs<bars::TUpdateLayeredWindow>(proc) : nullptr;
}

void StopBarEffects() { bars::gUpdateLayeredWindow = nullptr; }

}  // namespace bars_detail

QM_CLASS_IMPL(bars::TqmBarShadowPart)
QM_CLASS_IMPL(bars::TqmBarShadow)
