// The canvas: tools selected into the device context only when a drawing
// call needs them, and deselected before the tools change their handles.

#include <algorithm>
#include <vector>

#include "platform/rtl/Threads.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

// Runs GDI drawing through one device context and a font, pen and brush that the canvas owns.
// FState records which of these are currently in force on FHandle; drawing methods name the states
// they need, RequiredState supplies the missing ones, and the tools' OnChange hooks withdraw them
// again. Painting calls are bracketed by Changing and Changed, while queries and MoveTo skip both.
// The objects first found in the context are kept in FOldFont, FOldPen and FOldBrush, so that the
// context can be handed back as it came. Text can also be measured without a canvas, on a
// temporary memory context.
static_assert(sizeof(TPoint) == sizeof(POINT) && sizeof(TRect) == sizeof(RECT),
              "points and rectangles of both layers share one layout");

namespace {

// Indexed directly by the TPenMode value, so the order here must follow that enum.
constexpr int PenModes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,
                            R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,
                            R2_MERGEPEN,    R2_NOTMERGEPEN, R2_MASKPEN,    R2_NOTMASKPEN, R2_XORPEN,
                            R2_NOTXORPEN};

// Reinterprets the array in place instead of copying it, which relies on the layout check above.
const POINT* AsPoints(const TPoint* p) { return reinterpret_cast<const POINT*>(p); }

COLORREF RGBOf(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

}  // namespace

int PenModeToROP2(TPenMode mode) { return PenModes[mode]; }

// Each member's ordinal picks its entry in Flags, so the table must keep the enum's order. Centre
// plus single line gives 0x01 | 0x20 = 0x21. DT_LEFT and DT_TOP are zero in Win32 and add nothing,
// as does the final 0 entry.
UINT TextFormatFlags(TTextFormat format) {
  static constexpr UINT Flags[] = {
      DT_BOTTOM,    DT_CALCRECT,       DT_CENTER,   DT_EDITCONTROL, DT_END_ELLIPSIS, DT_PATH_ELLIPSIS,
      DT_EXPANDTABS, DT_EXTERNALLEADING, DT_LEFT,   DT_MODIFYSTRING, DT_NOCLIP,      DT_NOPREFIX,
      DT_RIGHT,     DT_RTLREADING,     DT_SINGLELINE, DT_TOP,       DT_VCENTER,      DT_WORDBREAK,
      DT_HIDEPREFIX, DT_NOFULLWIDTHCHARBREAK, DT_PREFIXONLY, DT_TABSTOP, DT_WORD_ELLIPSIS, 0};
  UINT flags = 0;
  for (int i = 0; i < TTextFormat::Count; ++i)
    if (format.Contains(static_cast<TTextFormats>(i))) flags |= Flags[i];
  return flags;
}

// The lock is made in the initializer list because all three tools receive a raw pointer to it.
// The hooks let any later edit of a tool reach this canvas.
TCanvas::TCanvas() : FLock(NewObject<TCriticalSection>()) {
  FFont.reset(NewObject<TFont>());
  FFont->OnChange = TNotifyDelegate(this, &TCanvas::FontChanged);
  FFont->OwnerCriticalSection = FLock.get();
  FPen.reset(NewObject<TPen>());
  FPen->OnChange = TNotifyDelegate(this, &TCanvas::PenChanged);
  FPen->OwnerCriticalSection = FLock.get();
  FBrush.reset(NewObject<TBrush>());
  FBrush->OnChange = TNotifyDelegate(this, &TCanvas::BrushChanged);
  FBrush->OwnerCriticalSection = FLock.get();
}

// The order matters: clearing the handle first puts the context's original objects back, so no
// tool is still selected when it is destroyed. The lock goes last because the tools point to it.
// The context itself is not released here.
TCanvas::~TCanvas() {
  SetHandle(nullptr);
  FFont.reset();
  FPen.reset();
  FBrush.reset();
  FLock.reset();
}

// The returned context has the tools selected only until one of them changes; after that it holds
// the original object again, so fetch the handle anew instead of keeping it.
HDC TCanvas::Handle() {
  // Whoever draws on the handle itself gets the canvas's tools selected.
  Changing();
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

// The old context gets its own objects back before FHandle is overwritten, since DeselectHandles
// works on FHandle. A new context starts with only csHandleValid, so tools are selected on first
// use. Null clears the whole state.
void TCanvas::SetHandle(HDC value) {
  if (FHandle == value) return;
  if (FHandle) DeselectHandles();
  FHandle = value;
  FState = value ? TCanvasState{csHandleValid} : TCanvasState{};
}

// Provides nothing, so a canvas without a handle makes RequiredState throw. A version that does
// supply one has to leave FHandle set.
void TCanvas::CreateHandle() {}

// FLockCount is touched only while the lock is held: raised after Enter and lowered before Leave.
void TCanvas::Lock() {
  FLock->Enter();
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock->Leave();
}

bool TCanvas::TryLock() {
  if (!FLock->TryEnter()) return false;
  ++FLockCount;
  return true;
}

// The setters copy into the canvas's own tool instead of swapping the pointer, so the hooks and
// lock set up in the constructor stay in place.
void TCanvas::SetFont(TFont* value) { FFont->Assign(value); }
void TCanvas::SetPen(TPen* value) { FPen->Assign(value); }
void TCanvas::SetBrush(TBrush* value) { FBrush->Assign(value); }

// Only the difference is done: with handle and pen valid, asking for handle, font and brush
// selects just font and brush. The handle comes first because the selections write to FHandle.
// Whenever the handle is missing the tool flags are clear too, so every requested tool is then
// selected.
void TCanvas::RequiredState(TCanvasState required) {
  TCanvasState needed = required - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(SNoCanvasHandle);
    FState.Include(csHandleValid);
  }
  if (needed.Contains(csFontValid)) SelectFont();
  if (needed.Contains(csPenValid)) SelectPen();
  if (needed.Contains(csBrushValid)) SelectBrush();
}

void TCanvas::SelectFont() {
  HGDIOBJ old = SelectObject(FHandle, FFont->Handle());
  // Only the first object replaced is the context's own; a later reselection must not overwrite
  // it.
  if (!FOldFont) FOldFont = old;
  SetTextColor(FHandle, RGBOf(FFont->Color()));
  FState.Include(csFontValid);
}

void TCanvas::SelectPen() {
  HGDIOBJ old = SelectObject(FHandle, FPen->Handle());
  if (!FOldPen) FOldPen = old;
  // The drawing mode belongs to the context, not to the GDI pen, so it has to be applied with each
  // selection.
  SetROP2(FHandle, PenModeToROP2(FPen->Mode()));
  FState.Include(csPenValid);
}

void TCanvas::SelectBrush() {
  HGDIOBJ old = SelectObject(FHandle, FBrush->Handle());
  if (!FOldBrush) FOldBrush = old;
  // Background colour and mode also govern text, so a solid brush puts its colour behind the
  // characters, while any other style leaves what lies beneath visible.
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, RGBOf(FBrush->Color()));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // Hatches draw their gaps transparently; the background colour is the
    // inverse so that nothing depends on it.
    SetBkColor(FHandle, ~RGBOf(FBrush->Color()) & 0x00FFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
  FState.Include(csBrushValid);
}

// A stock object stands in if no original was saved, so the canvas's own tool is taken out in
// either case. csHandleValid stays set, and the next drawing call selects the tools again.
void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  if (FState.Contains(csFontValid) || FOldFont) {
    SelectObject(FHandle, FOldFont ? FOldFont : GetStockObject(SYSTEM_FONT));
    FOldFont = nullptr;
  }
  if (FState.Contains(csPenValid) || FOldPen) {
    SelectObject(FHandle, FOldPen ? FOldPen : GetStockObject(BLACK_PEN));
    FOldPen = nullptr;
  }
  if (FState.Contains(csBrushValid) || FOldBrush) {
    SelectObject(FHandle, FOldBrush ? FOldBrush : GetStockObject(WHITE_BRUSH));
    FOldBrush = nullptr;
  }
  FState.Exclude(csFontValid).Exclude(csPenValid).Exclude(csBrushValid);
}

// Takes out only the font; pen and brush stay selected. With the flag clear the font is not in the
// context and there is nothing to undo. The next call that needs it goes through SelectFont, which
// also applies the new text colour. The pen and brush hooks work the same way.
void TCanvas::FontChanged(TObject*) {
  if (FState.Contains(csFontValid)) {
    FState.Exclude(csFontValid);
    SelectObject(FHandle, FOldFont ? FOldFont : GetStockObject(SYSTEM_FONT));
    FOldFont = nullptr;
  }
}

void TCanvas::PenChanged(TObject*) {
  if (FState.Contains(csPenValid)) {
    FState.Exclude(csPenValid);
    SelectObject(FHandle, FOldPen ? FOldPen : GetStockObject(BLACK_PEN));
    FOldPen = nullptr;
  }
}

void TCanvas::BrushChanged(TObject*) {
  if (FState.Contains(csBrushValid)) {
    FState.Exclude(csBrushValid);
    SelectObject(FHandle, FOldBrush ? FOldBrush : GetStockObject(WHITE_BRUSH));
    FOldBrush = nullptr;
  }
}

// Also makes the next drawing call reapply text colour, background and pen mode, which helps after
// other code has altered the context.
void TCanvas::Refresh() { DeselectHandles(); }

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return TPoint{p.x, p.y};
}

void TCanvas::SetPenPos(TPoint value) { MoveTo(value.X, value.Y); }

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  GetClipBox(FHandle, &r);
  return ToTRect(r);
}

// GDI reports CLR_INVALID for a point outside the clipping region, and that value is passed on as
// if it were a colour.
TColor TCanvas::Pixels(Integer x, Integer y) {
  RequiredState({csHandleValid});
  return static_cast<TColor>(GetPixel(FHandle, x, y));
}

void TCanvas::SetPixels(Integer x, Integer y, TColor value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, x, y, RGBOf(value));
  Changed();
}

// Changing runs before RequiredState, so a tool edited by an OnChanging handler is selected afresh
// before CALL. CALL is expanded after the selection, so handles it asks for are current. STATE
// needs its own parentheses at the point of use, or the commas in its braces would split it into
// several arguments.
#define QM_CANVAS_DRAW(STATE, CALL) \
  do {                              \
    Changing();                     \
    RequiredState(STATE);           \
    CALL;                           \
    Changed();                      \
  } while (0)

// The leading :: is required here and below, because the method's name hides the GDI function of
// the same name.
void TCanvas::Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Arc(FHandle, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::ArcTo(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::ArcTo(FHandle, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::AngleArc(Integer x, Integer y, Cardinal radius, Single startAngle, Single sweepAngle) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::AngleArc(FHandle, x, y, radius, startAngle, sweepAngle));
}

void TCanvas::Chord(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::Chord(FHandle, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::Pie(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Pie(FHandle, x1, y1, x2, y2, x3, y3, x4, y4));
}

void TCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Ellipse(FHandle, x1, y1, x2, y2));
}

void TCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Rectangle(FHandle, x1, y1, x2, y2));
}

void TCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::RoundRect(FHandle, x1, y1, x2, y2, x3, y3));
}

// Draws nothing, so no change events are raised and no tool is needed.
void TCanvas::MoveTo(Integer x, Integer y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, x, y, nullptr);
}

// Starts at the current position and leaves it at the end point, so successive calls form a
// connected path.
void TCanvas::LineTo(Integer x, Integer y) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::LineTo(FHandle, x, y));
}

void TCanvas::Polygon(const TPoint* points, Integer count) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}), ::Polygon(FHandle, AsPoints(points), count));
}

void TCanvas::Polyline(const TPoint* points, Integer count) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::Polyline(FHandle, AsPoints(points), count));
}

// One curve takes 4 points and each further one 3 more, so two curves need 7.
void TCanvas::PolyBezier(const TPoint* points, Integer count) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::PolyBezier(FHandle, AsPoints(points), static_cast<DWORD>(count)));
}

// The current position serves as the first point, so count is a multiple of 3: two curves need 6.
// The position then moves to the last point.
void TCanvas::PolyBezierTo(const TPoint* points, Integer count) {
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csPenValid, csBrushValid}),
                 ::PolyBezierTo(FHandle, AsPoints(points), static_cast<DWORD>(count)));
}

void TCanvas::FillRect(const TRect& rect) {
  RECT r = ToRECT(rect);
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}), ::FillRect(FHandle, &r, FBrush->Handle()));
}

// The border is painted with the brush; the pen plays no part.
void TCanvas::FrameRect(const TRect& rect) {
  RECT r = ToRECT(rect);
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}), ::FrameRect(FHandle, &r, FBrush->Handle()));
}

// GDI draws this by XOR, so a second call with the same rectangle removes it.
void TCanvas::DrawFocusRect(const TRect& rect) {
  RECT r = ToRECT(rect);
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}), ::DrawFocusRect(FHandle, &r));
}

void TCanvas::FloodFill(Integer x, Integer y, TColor color, TFillStyle fillStyle) {
  // With fsSurface, color is the colour being replaced, and filling spreads while it is found;
  // otherwise color is the boundary at which filling stops.
  QM_CANVAS_DRAW((TCanvasState{csHandleValid, csBrushValid}),
                 ExtFloodFill(FHandle, x, y, RGBOf(color), fillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER));
}

#undef QM_CANVAS_DRAW

void TCanvas::Draw(Integer x, Integer y, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  // A monochrome picture takes the font colour for 0 and the brush for 1.
  SetBkColor(FHandle, RGBOf(FBrush->Color()));
  SetTextColor(FHandle, RGBOf(FFont->Color()));
  graphic->Draw(this, Bounds(x, y, graphic->Width(), graphic->Height()));
  Changed();
}

void TCanvas::Draw(Integer x, Integer y, TGraphic* graphic, Byte opacity) {
  if (!graphic || graphic->Empty()) return;
  // Full opacity takes the plain path, and does so before Changing, so the events are raised only
  // once.
  if (opacity == 255) {
    Draw(x, y, graphic);
    return;
  }
  Changing();
  RequiredState({csHandleValid});
  graphic->DrawTransparent(this, Bounds(x, y, graphic->Width(), graphic->Height()), opacity);
  Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  graphic->Draw(this, rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The source is only read, so it raises no events, but its handle must exist before the blit.
  canvas->RequiredState({csHandleValid, csBrushValid});
  // Differing sizes are scaled. If the source is monochrome, GDI colours it with the text and
  // background colours that the font and brush selection has just set.
  StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), canvas->FHandle, source.Left, source.Top,
             source.Width(), source.Height(), static_cast<DWORD>(FCopyMode));
  Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color) {
  if (!bitmap || bitmap->Empty()) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  int w = source.Width(), h = source.Height();
  if (w <= 0 || h <= 0) return;
  HDC src = bitmap->Canvas()->Handle();
  // The mask: 1 where the bitmap has the colour (the source's background
  // colour turns into 1 when colour goes to monochrome).
  HDC maskDC = CreateCompatibleDC(nullptr);
  // The mask has the source's size, not the destination's; both blits below then stretch from w by
  // h to the same rectangle, so mask and picture line up.
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  COLORREF oldSrcBk = SetBkColor(src, RGBOf(color) & 0x00FFFFFF);
  BitBlt(maskDC, 0, 0, w, h, src, source.Left, source.Top, SRCCOPY);
  SetBkColor(src, oldSrcBk);
  // Copy the bitmap, then put the brush where the mask is 1: with text black
  // and background white the mask reads as 0 and all ones, and D^(S&(P^D))
  // keeps the destination under 0 and takes the pattern under 1.
  StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left, source.Top, w, h, SRCCOPY);
  COLORREF oldText = SetTextColor(FHandle, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(FHandle, RGB(255, 255, 255));
  constexpr DWORD DSPDxax = 0x00E20746;
  // Per pixel, take D = 0x0C and P = 0x0A, so P^D = 0x06. Where S is all ones the result is
  // 0x0C^0x06 = 0x0A, the brush; where S is 0 it stays 0x0C, the copied picture.
  StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), maskDC, 0, 0, w, h, DSPDxax);
  SetTextColor(FHandle, oldText);
  SetBkColor(FHandle, oldBk);
  // GDI does not delete a bitmap that is still selected into a context, so the original goes back
  // first.
  SelectObject(maskDC, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDC);
  Changed();
}

void TCanvas::TextOut(Integer x, Integer y, const String& text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOutW(FHandle, x, y, static_cast<UINT>(FTextFlags), nullptr, text.c_str(), static_cast<UINT>(text.size()),
              nullptr);
  // Leaves the pen position at the right end of the text, so a following TextOut at PenPos
  // continues the line.
  MoveTo(x + TextWidth(text), y);
  Changed();
}

void TCanvas::TextRect(const TRect& rect, Integer x, Integer y, const String& text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | static_cast<UINT>(FTextFlags);
  // With ETO_OPAQUE the whole rectangle is filled with the background colour, not just the area
  // behind the characters; a clear brush leaves it unpainted.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  RECT r = ToRECT(rect);
  ExtTextOutW(FHandle, x, y, options, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  Changed();
}

// Both rect and text can be outputs: rect returns as DrawText left it, for example resized under
// tfCalcRect, and text is replaced only with tfModifyString.
void TCanvas::TextRect(TRect& rect, String& text, TTextFormat format) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT flags = TextFormatFlags(format);
  RECT r = ToRECT(rect);
  if (format.Contains(tfModifyString)) {
    // DrawText may write the shortened text back with its ellipsis.
    std::vector<char16_t> buffer(text.begin(), text.end());
    // DrawText may add up to four characters, and the fifth extra one keeps a terminator: 10
    // characters get a buffer of 15. The assign below reads up to the first zero, so the string
    // takes on its shortened length.
    buffer.resize(text.size() + 5, 0);
    DrawTextW(FHandle, buffer.data(), static_cast<int>(text.size()), &r, flags);
    text.assign(buffer.data());
  } else {
    DrawTextW(FHandle, text.c_str(), static_cast<int>(text.size()), &r, flags);
  }
  rect = ToTRect(r);
  Changed();
}

namespace {

// Runs `measure` on a memory DC with the font selected.
template <typename F>
TSize MeasureInFont(TFont* font, F measure) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->Handle());
  const TSize size = measure(dc);
  // The font must be out of the context before the context is deleted, since its handle belongs to
  // the TFont and lives on.
  SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

}  // namespace

TSize FontTextExtent(TFont* font, const String& text) {
  return MeasureInFont(font, [&](HDC dc) {
    // Starting from zero means a failed measurement yields an empty size.
    SIZE s{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
    return TSize{s.cx, s.cy};
  });
}

TSize MeasureText(TFont* font, const String& text, UINT flags, Integer width) {
  return MeasureInFont(font, [&](HDC dc) {
    // Width is the limit at which lines wrap if flags include DT_WORDBREAK; a negative one counts
    // as 0. DT_CALCRECT makes DrawText adjust the rectangle without drawing, and its final extent
    // is the result.
    RECT r{0, 0, std::max(width, 0), 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return TSize{r.right - r.left, r.bottom - r.top};
  });
}

// Measures on the canvas's own context, so the result follows that device's resolution and
// mapping, unlike FontTextExtent, which uses a screen-compatible one.
TSize TCanvas::TextExtent(const String& text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE s;
  GetTextExtentPoint32W(FHandle, text.c_str(), static_cast<int>(text.size()), &s);
  return TSize{s.cx, s.cy};
}
