// Fonts, pens and brushes of the graphics unit: properties kept in the
// object, the system handle made on first use and dropped on every change.

#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace vcl_detail {

// A handle that was still selected into some device context when its object
// changed cannot go yet; it is retried whenever another handle is dropped.
namespace {
std::vector<HGDIOBJ>& Pending() {
  static std::vector<HGDIOBJ> pending;
  return pending;
}
std::mutex& PendingLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void DeleteGdiHandle(HGDIOBJ handle) {
  std::lock_guard<std::mutex> guard(PendingLock());
  std::vector<HGDIOBJ>& pending = Pending();
  for (size_t i = 0; i < pending.size();) {
    if (DeleteObject(pending[i])) {
      pending[i] = pending.back();
      pending.pop_back();
    } else {
      ++i;
    }
  }
  if (handle && !DeleteObject(handle) && GetObjectType(handle) != 0) pending.push_back(handle);
}

}  // namespace vcl_detail

using vcl_detail::DeleteGdiHandle;

// ---------------------------------------------------------------------------
// TGraphicsObject

void TGraphicsObject::Lock() {
  if (OwnerCriticalSection) OwnerCriticalSection->Enter();
}

void TGraphicsObject::Unlock() {
  if (OwnerCriticalSection) OwnerCriticalSection->Leave();
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TFont

namespace {
// The class library's default font: 8 point Tahoma in the window text colour.
constexpr const char16_t* DefaultFontName = u"Tahoma";
constexpr Integer DefaultFontSize = 8;
}  // namespace

TFont::TFont()
    : FColor(clWindowText),
      FHeight(-MulDiv(DefaultFontSize, 96, 72)),
      FName(DefaultFontName),
      FCharset(DEFAULT_CHARSET) {}

TFont::~TFont() {
  if (FHandle) DeleteGdiHandle(FHandle);
}

void TFont::Changed() {
  // The owner (a canvas) lets go of the old handle before it is deleted.
  HFONT old = FHandle;
  FHandle = nullptr;
  TGraphicsObject::Changed();
  if (old) DeleteGdiHandle(old);
}

void TFont::Assign(TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    Lock();
    FColor = f->FColor;
    FHeight = f->FHeight;
    if (f->FPixelsPerInch != FPixelsPerInch) FHeight = -MulDiv(f->Size(), FPixelsPerInch, 72);
    FName = f->FName;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    FCharset = f->FCharset;
    FOrientation = f->FOrientation;
    FQuality = f->FQuality;
    Changed();
    Unlock();
    return;
  }
  TGraphicsObject::Assign(source);
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONTW lf;
    lf.lfHeight = FHeight;
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    static constexpr BYTE Qualities[] = {DEFAULT_QUALITY,        DRAFT_QUALITY,       PROOF_QUALITY,
                                         NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY, CLEARTYPE_QUALITY,
                                         CLEARTYPE_NATURAL_QUALITY};
    lf.lfQuality = Qualities[FQuality];
    lf.lfPitchAndFamily = FPitch == fpVariable ? VARIABLE_PITCH : FPitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, FName.data(), n * sizeof(WCHAR));
    lf.lfFaceName[n] = 0;
    FHandle = CreateFontIndirectW(&lf);
  }
  return FHandle;
}

void TFont::SetHandle(HFONT value) {
  LOGFONTW lf;
  if (!value || GetObjectW(value, sizeof lf, &lf) != sizeof lf) return;
  HFONT old = FHandle;
  FHandle = nullptr;
  FHeight = lf.lfHeight;
  FOrientation = lf.lfEscapement;
  FStyle = {};
  if (lf.lfWeight >= FW_BOLD) FStyle.Include(fsBold);
  if (lf.lfItalic) FStyle.Include(fsItalic);
  if (lf.lfUnderline) FStyle.Include(fsUnderline);
  if (lf.lfStrikeOut) FStyle.Include(fsStrikeOut);
  FCharset = lf.lfCharSet;
  FName = lf.lfFaceName;
  BYTE pitch = lf.lfPitchAndFamily & 0x0F;
  FPitch = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
  FQuality = lf.lfQuality <= CLEARTYPE_NATURAL_QUALITY ? static_cast<TFontQuality>(lf.lfQuality) : fqDefault;
  // The handle is in place before the owner hears of the change: an owner
  // that reads it then must not make a second one, nor see the old one.
  FHandle = value;
  if (old && old != value) DeleteGdiHandle(old);
  TGraphicsObject::Changed();
}

void TFont::SetColor(TColor value) {
  if (FColor == value) return;
  // The colour is no part of the handle: keep it, but tell the owner.
  FColor = value;
  TGraphicsObject::Changed();
}

void TFont::SetHeight(Integer value) {
  if (FHeight == value) return;
  FHeight = value;
  Changed();
}

Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(Integer value) { SetHeight(-MulDiv(value, FPixelsPerInch, 72)); }

void TFont::SetName(const TFontName& value) {
  if (value.empty() || FName == value) return;
  FName = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (FPitch == value) return;
  FPitch = value;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (FCharset == value) return;
  FCharset = value;
  Changed();
}

void TFont::SetOrientation(Integer value) {
  if (FOrientation == value) return;
  FOrientation = value;
  Changed();
}

void TFont::SetQuality(TFontQuality value) {
  if (FQuality == value) return;
  FQuality = value;
  Changed();
}

// ---------------------------------------------------------------------------
// TPen

TPen::~TPen() {
  if (FHandle) DeleteGdiHandle(FHandle);
}

void TPen::Changed() {
  HPEN old = FHandle;
  FHandle = nullptr;
  TGraphicsObject::Changed();
  if (old) DeleteGdiHandle(old);
}

void TPen::Assign(TPersistent* source) {
  if (auto* p = dynamic_cast<TPen*>(source)) {
    Lock();
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    Unlock();
    return;
  }
  TGraphicsObject::Assign(source);
}

HPEN TPen::Handle() {
  if (!FHandle) {
    COLORREF color = static_cast<COLORREF>(ColorToRGB(FColor));
    if (FStyle == psAlternate) {
      LOGBRUSH lb{BS_SOLID, color, 0};
      FHandle = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
    } else {
      static constexpr int Styles[] = {PS_SOLID, PS_DASH,       PS_DOT,        PS_DASHDOT,  PS_DASHDOTDOT,
                                       PS_NULL,  PS_INSIDEFRAME, PS_USERSTYLE, PS_ALTERNATE};
      FHandle = CreatePen(Styles[FStyle], FWidth, color);
    }
  }
  return FHandle;
}

void TPen::SetHandle(HPEN value) {
  LOGPEN lp;
  if (!value || GetObjectW(value, sizeof lp, &lp) != sizeof lp) return;
  HPEN old = FHandle;
  FHandle = nullptr;
  FColor = static_cast<TColor>(lp.lopnColor);
  FWidth = lp.lopnWidth.x;
  UINT s = lp.lopnStyle & PS_STYLE_MASK;
  FStyle = s <= PS_ALTERNATE ? static_cast<TPenStyle>(s) : psSolid;
  // The handle is in place before the owner hears of the change: an owner
  // that reads it then must not make a second one, nor see the old one.
  FHandle = value;
  if (old && old != value) DeleteGdiHandle(old);
  TGraphicsObject::Changed();
}

void TPen::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TPen::SetWidth(Integer value) {
  if (value < 0 || FWidth == value) return;
  FWidth = value;
  Changed();
}

void TPen::SetStyle(TPenStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TPen::SetMode(TPenMode value) {
  if (FMode == value) return;
  FMode = value;
  TGraphicsObject::Changed();
}

// ---------------------------------------------------------------------------
// TBrush

TBrush::~TBrush() {
  if (FHandle) DeleteGdiHandle(FHandle);
}

void TBrush::Changed() {
  HBRUSH old = FHandle;
  FHandle = nullptr;
  TGraphicsObject::Changed();
  if (old) DeleteGdiHandle(old);
}

void TBrush::Assign(TPersistent* source) {
  if (auto* b = dynamic_cast<TBrush*>(source)) {
    Lock();
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    Changed();
    Unlock();
    return;
  }
  TGraphicsObject::Assign(source);
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    COLORREF color = static_cast<COLORREF>(ColorToRGB(FColor));
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else if (FStyle == bsSolid) {
      FHandle = CreateSolidBrush(color);
    } else if (FStyle == bsClear) {
      LOGBRUSH lb{BS_HOLLOW, color, 0};
      FHandle = CreateBrushIndirect(&lb);
    } else {
      static constexpr int Hatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL,
                                        HS_BDIAGONAL,  HS_CROSS,    HS_DIAGCROSS};
      FHandle = CreateHatchBrush(Hatches[FStyle - bsHorizontal], color);
    }
  }
  return FHandle;
}

void TBrush::SetHandle(HBRUSH value) {
  LOGBRUSH lb;
  if (!value || GetObjectW(value, sizeof lb, &lb) != sizeof lb) return;
  HBRUSH old = FHandle;
  FHandle = nullptr;
  FColor = static_cast<TColor>(lb.lbColor);
  FBitmap = nullptr;
  if (lb.lbStyle == BS_HOLLOW) {
    FStyle = bsClear;
  } else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS) {
    FStyle = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
  } else {
    FStyle = bsSolid;
  }
  // The handle is in place before the owner hears of the change: an owner
  // that reads it then must not make a second one, nor see the old one.
  FHandle = value;
  if (old && old != value) DeleteGdiHandle(old);
  TGraphicsObject::Changed();
}

void TBrush::SetColor(TColor value) {
  if (FColor == value && FStyle != bsClear) return;
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
  if (FStyle == value && !FBitmap) return;
  FStyle = value;
  // A style replaces a pattern bitmap, as a bitmap replaces a style.
  FBitmap = nullptr;
  Changed();
}

void TBrush::SetBitmap(TBitmap* value) {
  if (FBitmap == value) return;
  FBitmap = value;
  Changed();
}
