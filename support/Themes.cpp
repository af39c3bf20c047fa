#include "support/Themes.h"

#include <climits>

#include "platform/win/Gdi.h"

namespace support {

void AddThemeControlStyle(TControl* control, TControlStyle style) {
  control->SetControlStyle(control->ControlStyle() + (style * ThemeStyleBits));
}

void RemoveThemeControlStyle(TControl* control, TControlStyle style) {
  control->SetControlStyle(control->ControlStyle() - (style * ThemeStyleBits));
}

TControlStyle GetThemeControlStyle(TControl* control) { return control->ControlStyle() * ThemeStyleBits; }

void FillControlBackground(TControl* control, TCanvas* canvas, const TRect& rect, TParentBackgroundUse use) {
  FillControlBackgroundWithColor(control, canvas, rect, use, canvas->Brush()->Color());
}

void FillControlBackgroundWithColor(TControl*, TCanvas* canvas, const TRect& rect, TParentBackgroundUse, TColor color) {
  // Without visual styles the parent's themed background is never asked
  // for: the fill is plain whatever the parent's colour and style.
  const TColor old = canvas->Brush()->Color();
  const bool change = old != color;
  if (change) canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
  if (change) canvas->Brush()->SetColor(old);
}

void PaintParentBackground(TControl* control, HDC dc, const TRect& rect) {
  PaintParentBackgroundAtOffset(control, dc, Point(control->Left(), control->Top()), rect);
}

namespace {

// Puts a device context's window origin and clip region back as they were
// when it was made, however the painting between ends.
class TOriginAndClipGuard {
 public:
  explicit TOriginAndClipGuard(HDC dc) : FDC(dc) {}
  TOriginAndClipGuard(const TOriginAndClipGuard&) = delete;
  TOriginAndClipGuard& operator=(const TOriginAndClipGuard&) = delete;
  ~TOriginAndClipGuard() {
    if (FOriginMoved) SetWindowOrgEx(FDC, FOrigin.x, FOrigin.y, nullptr);
    if (FClipChanged) {
      // A DC that had no clip region gets none again.
      SelectClipRgn(FDC, FSavedClip);
      if (FSavedClip) DeleteObject(FSavedClip);
    }
  }
  void MoveOrigin(const TPoint& offset) {
    GetWindowOrgEx(FDC, &FOrigin);
    // Graphic controls draw through a moved viewport here, so the origin
    // moves by the offset from where it stands for every kind of control.
    SetWindowOrgEx(FDC, FOrigin.x + offset.X, FOrigin.y + offset.Y, nullptr);
    FOriginMoved = true;
  }
  void Clip(const TRect& rect) {
    FSavedClip = CreateRectRgn(0, 0, 1, 1);
    if (GetClipRgn(FDC, FSavedClip) != 1) {
      DeleteObject(FSavedClip);
      FSavedClip = nullptr;
    }
    FClipChanged = true;
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    HRGN clip = CreateRectRgnIndirect(&r);
    SelectClipRgn(FDC, clip);
    DeleteObject(clip);
  }

 private:
  HDC FDC;
  POINT FOrigin{0, 0};
  bool FOriginMoved = false;
  bool FClipChanged = false;
  HRGN FSavedClip = nullptr;
};

}  // namespace

void PaintParentBackgroundAtOffset(TControl* control, HDC dc, const TPoint& offset, const TRect& rect) {
  TWinControl* parent = control->Parent();
  if (!parent) return;
  TOriginAndClipGuard guard(dc);
  // Either offset alone moves the parent's picture: a control at Left 0 and
  // Top 40 must not show the parent's top rows.
  if (offset.X != 0 || offset.Y != 0) guard.MoveOrigin(offset);
  const bool noClip = rect.Left == INT_MAX && rect.Top == INT_MAX && rect.Right == INT_MAX && rect.Bottom == INT_MAX;
  if (!noClip) guard.Clip(rect);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
}

}  // namespace support
