// The graphics unit's start and end and its DPI routines.

#include <algorithm>
#include <cmath>

#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinMessages.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace kit_detail {
// Raised as the first step of finalization, before the shared canvases and work bitmaps are freed,
// and lowered again by the next initialization.
bool GraphicsFinalizing = false;
// Points into msimg32.dll while that library is loaded. It is null before initialization, after
// finalization and when the library or its export can't be found, so a caller must test it first.
TAlphaBlend gAlphaBlend = nullptr;
}  // namespace kit_detail

namespace kit {

namespace {
// Until InitializeGraphicsUnit reads the screen's real values, 96 makes every DPI scaling return
// its input unchanged.
TPoint ScreenPixelsPerInch{96, 96};
// Holds the library for as long as gAlphaBlend points into it; a null handle means there is
// nothing to free.
HMODULE MsImg32 = nullptr;
}  // namespace

// A negative count draws the whole text, and clDefault keeps the text colour the DC already has.
// The DC gets its previous background mode and colour back, so a caller can mix this with its own
// drawing.
Integer wkDrawColoredText(HDC dc, const String& text, TRect& r, Integer bkMode, TColor color, Integer count,
                          UINT format) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // With no characters to draw, the DC's colour and mode are not touched and r keeps its old
  // value.
  if (count == 0) return DrawTextW(dc, text.c_str(), 0, &rc, format);
  const COLORREF previousColor = color != clDefault ? SetTextColor(dc, ColorToRGB(color)) : 0;
  const int previousMode = SetBkMode(dc, bkMode);
  const int result = DrawTextW(dc, text.c_str(), count < 0 ? static_cast<int>(text.size()) : count, &rc, format);
  SetBkMode(dc, previousMode);
  if (color != clDefault) SetTextColor(dc, previousColor);
  // With DT_CALCRECT in the format, DrawTextW changes the rectangle instead of drawing, and this
  // hands the measured one back to the caller.
  r = TRect{rc.left, rc.top, rc.right, rc.bottom};
  return result;
}

// Draws from a copy because the rectangle is in-out below; a size measured with DT_CALCRECT is
// therefore lost here.
Integer wkDrawCanvasText(TCanvas* canvas, const String& text, const TRect& r, TColor color, UINT format) {
  TRect copy = r;
  return wkDrawColoredText(canvas->Handle(), text, copy, TRANSPARENT, color, -1, format);
}

// The text is always laid out horizontally: the background under r is copied to a bitmap and
// turned the opposite way, the text is drawn on it, and the bitmap is turned back and copied over
// r. The two turns cancel for the background, so only the text ends up rotated.
void wkDrawRotatedText(TwkCanvas* canvas, const String& text, const TRect& r, TwkRotationAngle rotationAngle,
                       TColor color, UINT format) {
  if (rotationAngle == ra0) {
    wkDrawCanvasText(canvas->Canvas(), text, r, color, format);
    return;
  }
  const Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0) return;
  // Indexed by the rotation angle itself, so the entries must stay in the order of the
  // enumeration's values. A quarter turn is undone by the other quarter turn, while 0 and 180
  // degrees undo themselves.
  constexpr TwkRotationAngle opposite[] = {ra0, raMinus90, raPlus90, ra180};
  TOwned<TwkBitmap32> bitmap(TwkBitmap32::CreateSize(w, h));
  BitBlt(bitmap->Canvas()->Handle(), 0, 0, w, h, canvas->Handle(), r.Left, r.Top, SRCCOPY);
  canvas->RotateBitmap(bitmap.get(), opposite[rotationAngle]);
  bitmap->Canvas()->Font()->Assign(canvas->Font());
  // The DC's text colour is the canvas font's unless a colour is given.
  bitmap->Canvas()->Font()->SetColor(color == clDefault ? static_cast<TColor>(GetTextColor(canvas->Handle())) : color);
  wkDrawCanvasText(bitmap->Canvas(), text, TRect{0, 0, bitmap->Width(), bitmap->Height()}, clDefault, format);
  canvas->RotateBitmap(bitmap.get(), rotationAngle);
  BitBlt(canvas->Handle(), r.Left, r.Top, w, h, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Text measurement and wrapping

bool wkTextOutAt(HDC dc, const String& text, const TPoint& p, Integer count, UINT options, const TRect& r) {
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  // A negative count means the whole text; any other count must not exceed its length.
  const UINT n = static_cast<UINT>(count < 0 ? static_cast<Integer>(text.size()) : count);
  return ExtTextOutW(dc, p.X, p.Y, options, &rc, text.c_str(), n, nullptr);
}

bool wkGetTextExtent(HDC dc, const String& text, TSize& size, Integer count) {
  SIZE s{};
  const int n = count < 0 ? static_cast<int>(text.size()) : count;
  const bool ok = GetTextExtentPoint32W(dc, text.c_str(), n, &s);
  // A failed call gives a zero size, so the caller never reads a leftover value.
  size = ok ? TSize{s.cx, s.cy} : TSize{0, 0};
  return ok;
}

// The height is that of the font selected into the DC, without external leading. The zeroed
// structure makes a failed call answer 0.
Integer wkDCTextHeight(HDC dc) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmHeight;
}

// Measures on the shared screen canvas, which is not owned here and may be missing, in which case
// the height is 0.
Integer wkFontTextHeight(TFont* font) {
  TwkScreenCanvas* screen = wkGlobalScreenCanvas();
  if (!screen) return 0;
  screen->SetFont(font);
  const Integer height = wkDCTextHeight(screen->Handle());
  screen->Dormant();
  return height;
}

TSize wkFontTextExtent(TFont* font, const String& text, Integer fontSize) {
  TwkScreenCanvas* screen = wkGlobalScreenCanvas();
  if (!screen) return TSize{0, 0};
  screen->SetFont(font);
  // Has to follow SetFont, which would otherwise replace the size again. 0 keeps the font's own
  // size.
  if (fontSize != 0) screen->Font()->SetSize(fontSize);
  const TSize size = screen->TextExtent(text);
  screen->Dormant();
  return size;
}

Integer wkFontTextWidth(TFont* font, const String& text, Integer fontSize) {
  return wkFontTextExtent(font, text, fontSize).cx;
}

namespace {

// Measures without drawing. With word breaking the width of `start` is the wrapping limit and the
// height grows with the lines; a single word wider than that limit widens the result.
RECT CalcRect(HDC dc, const String& text, RECT start, UINT format) {
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &start, format | DT_CALCRECT);
  return start;
}

}  // namespace

// Finds the narrowest rectangle in which the wrapped text needs no more than rowCount rows, by
// bisecting the width. A rowCount of 0 or less sets a limit of 32000 pixels, which in practice
// leaves the text as narrow as its longest word.
void wkMeasureTextRect(HDC dc, const String& text, Integer rowCount, TRect& r, TwkMaxRectHeight maxHeight) {
  r = TRect{0, 0, 0, 0};
  if (rowCount == 1) {
    const RECT single = CalcRect(dc, text, RECT{0, 0, 0, 0}, DT_SINGLELINE);
    r = TRect{single.left, single.top, single.right, single.bottom};
    return;
  }
  const Integer limit = rowCount <= 0 ? 32000 : rowCount * wkDCTextHeight(dc);
  constexpr UINT wrap = DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK;
  auto wrapped = [&](Integer width) { return CalcRect(dc, text, RECT{0, 0, width, 1}, wrap); };
  // Wrapping at one pixel puts each word on its own line, so the right edge that comes back is the
  // width of the widest word, the least width worth trying. The single-line width below is the
  // most that is ever needed.
  Integer lo = CalcRect(dc, text, RECT{0, 0, 1, 1}, wrap).right;
  Integer hi = CalcRect(dc, text, RECT{0, 0, 0, 0}, DT_SINGLELINE).right;
  // Each mid that is too high becomes lo and each that fits becomes hi. From 40 and 200 the first
  // try is 120; if it fits, the next is 80, until the two are one pixel apart.
  while (hi - lo > 1) {
    const Integer mid = (lo + hi) / 2;
    if (wrapped(mid).bottom > limit)
      lo = mid;
    else
      hi = mid;
  }
  // The starting lo was never tested against the limit and may already fit, so it is tried before
  // settling for hi.
  RECT result = wrapped(lo);
  if (result.bottom - result.top > limit) result = wrapped(hi);
  r = TRect{result.left, result.top, result.right, result.bottom};
  // Reports the full height of the allowed rows, not the used one: 3 rows of 16 pixels give 48
  // even when the text fills two.
  if (maxHeight == TwkMaxRectHeight::Return) r.Bottom = limit;
}

TSize wkMeasureTextSize(HDC dc, const String& text) {
  TRect r;
  wkMeasureTextRect(dc, text, 1, r);
  return TSize{r.Right - r.Left, r.Bottom - r.Top};
}

// Greedy wrapping: words are added to the current line until it grows wider than r, then the line
// is emitted and the word starts the next one. With room for "ab" only, "ab cd" gives "ab" and
// "cd", the space between being dropped. Words are not split, so an entry can be wider than r.
// Entries are appended; the list is not cleared.
void wkWrapTextToList(const String& text, TwkCanvas* canvas, const TRect& r, TStrings* list) {
  if (text.empty()) return;
  // Positions are 1-based, as the line and word bounds are counted.
  const Integer n = static_cast<Integer>(text.size());
  auto at = [&](Integer i) { return text[static_cast<size_t>(i - 1)]; };
  auto isBreak = [&](Integer i) { return at(i) == u'\r' || at(i) == u'\n'; };
  auto isDelimiter = [&](Integer i) { return at(i) == u' ' || at(i) == u'\t' || isBreak(i); };
  auto part = [&](Integer from, Integer to) {
    // An end before the start is an empty line; without this test the length would be wrong for
    // such a range.
    return to < from ? String() : text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
  };
  const Integer width = r.Right - r.Left;
  Integer lineStart = 1, previousEnd = 0;
  bool skipDelimiter = false;
  while (true) {
    // The next word: a run of non-delimiters, or the second of two
    // delimiters standing alone.
    Integer wordStart = previousEnd + 1;
    // Steps over the one delimiter that ended the previous word. In a run of spaces the next one
    // then counts as a word, so extra spaces still take up width.
    if (skipDelimiter && wordStart <= n && isDelimiter(wordStart)) ++wordStart;
    if (wordStart > n) break;
    Integer wordEnd = wordStart;
    if (!isDelimiter(wordStart))
      while (wordEnd < n && !isDelimiter(wordEnd + 1)) ++wordEnd;
    skipDelimiter = true;

    Integer lineBreak = 0;
    // Scans from the line's start, not the word's, because the delimiter just skipped may itself
    // be the line break.
    for (Integer i = lineStart; i <= wordEnd && !lineBreak; ++i)
      if (isBreak(i)) lineBreak = i;
    if (lineBreak) {
      // A run of break characters ends one line only, so "a\r\n\r\nb" gives "a" and "b" without a
      // blank line between them.
      list->Add(part(lineStart, lineBreak - 1));
      lineStart = lineBreak + 1;
      while (lineStart <= n && isBreak(lineStart)) ++lineStart;
      previousEnd = lineStart - 1;
      // The new line begins exactly after previousEnd, so skipping a delimiter here would lose a
      // space that indents it.
      skipDelimiter = false;
      if (previousEnd >= n) break;
      continue;
    }
    SIZE extent{};
    const String candidate = part(lineStart, wordEnd);
    GetTextExtentPoint32W(canvas->Handle(), candidate.c_str(), static_cast<int>(candidate.size()), &extent);
    if (extent.cx > width) {
      list->Add(part(lineStart, previousEnd));
      lineStart = wordStart;
      while (lineStart <= n && isBreak(lineStart)) ++lineStart;
    }
    previousEnd = wordEnd;
    if (wordEnd >= n) break;
  }
  // The last line is not emitted in the loop. For text ending in a line break this adds an empty
  // entry.
  list->Add(part(lineStart, n));
}

// ---------------------------------------------------------------------------
// Bitmaps, images and sizes

TBitmap* wkCreateBitmap(Integer width, Integer height, TPixelFormat format) {
  TBitmap* bitmap = NewObject<TBitmap>();
  // The format is set while the bitmap has no size yet, so there are no pixels to convert. The
  // caller owns the result.
  bitmap->SetPixelFormat(format);
  bitmap->SetWidth(width);
  bitmap->SetHeight(height);
  return bitmap;
}

TBitmap* wkCreateBitmapOfSize(const TSize& size, TPixelFormat format) {
  return wkCreateBitmap(size.cx, size.cy, format);
}

TBitmap* wkCreateBitmapOfRect(const TRect& r, TPixelFormat format) {
  return wkCreateBitmap(r.Right - r.Left, r.Bottom - r.Top, format);
}

bool wkIsGraphicAssigned(TGraphic* graphic) { return graphic && !graphic->Empty(); }
bool wkIsBitmapAssigned(TBitmap* bitmap) { return bitmap && !bitmap->Empty(); }

bool wkIsImageIndexValid(TCustomImageList* images, Integer index) {
  return images && index >= 0 && index < images->Count();
}

// An assigned glyph wins over the image list, and the list's size counts only when the index is
// valid; with neither the size is zero.
TSize wkGetImageSize(TBitmap* glyph, TCustomImageList* images, Integer index) {
  if (wkIsBitmapAssigned(glyph)) return TSize{glyph->Width(), glyph->Height()};
  if (wkIsImageIndexValid(images, index)) return TSize{images->Width(), images->Height()};
  return TSize{0, 0};
}

// Moves a borrowed list reference together with its two subscriptions: change messages through the
// link and the notice that the list is being freed. The old list must be left before the field
// changes, or it would go on notifying a component that no longer uses it.
void wkAssignImageList(TCustomImageList* value, TCustomImageList*& field, TChangeLink* changeLink,
                       TComponent* notifyComponent) {
  // Setting the same list again neither registers twice nor raises a change.
  if (field == value) return;
  if (field) {
    if (notifyComponent) field->RemoveFreeNotification(notifyComponent);
    if (changeLink) field->UnRegisterChanges(changeLink);
  }
  field = value;
  if (value) {
    if (changeLink) value->RegisterChanges(changeLink);
    if (notifyComponent) value->FreeNotification(notifyComponent);
  }
  // Comes last, so that a handler reading the field sees the new list; it also fires when the list
  // is set to null.
  if (changeLink) changeLink->Change();
}

void wkExchangeValues(Integer& a, Integer& b) { std::swap(a, b); }

namespace {

// The height the mask's rows cover from the first row that differs from
// `blank` to the top of the L bytes at `rows`; 0 when every byte is blank.
Integer CoveredHeight(const uint8_t* rows, size_t length, size_t rowLength, uint8_t blank) {
  // The rows run from the bottom up, so the first byte that is not blank lies in the lowest drawn
  // row, and the result is that row's zero-based distance from the top. With 4-byte rows and 128
  // bytes, a hit at byte 52 gives (128 - 52 - 1) / 4 = 18.
  for (size_t i = 0; i < length; ++i)
    if (rows[i] != blank) return static_cast<Integer>((length - i - 1) / rowLength);
  return 0;
}

}  // namespace

TSize wkGetCursorSize() {
  // The system's nominal cursor size is the answer whenever the real mask can't be read.
  TSize size{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
  ICONINFO icon{};
  if (!GetIconInfo(GetCursor(), &icon)) return size;
  // GetIconInfo creates both bitmaps for the caller, so they have to be deleted on every way out
  // from here.
  TScopeExit deleteBitmaps([&] {
    if (icon.hbmMask) DeleteObject(icon.hbmMask);
    if (icon.hbmColor) DeleteObject(icon.hbmColor);
  });
  BITMAP mask{};
  if (!icon.hbmMask || !GetObjectW(icon.hbmMask, sizeof(mask), &mask) || mask.bmBitsPixel != 1) return size;
  // DIB rows are padded to 4 bytes: 32 pixels take 4 bytes, 48 take 8.
  const size_t rowLength = static_cast<size_t>((mask.bmWidth + 31) / 32 * 4);
  const size_t total = rowLength * static_cast<size_t>(mask.bmHeight);
  // A 1-bit DIB has two palette entries, and GetDIBits writes both, while a plain BITMAPINFO has
  // room for one.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = mask.bmWidth;
  // A positive height asks for bottom-up rows, which puts the top of the mask at the end of the
  // buffer.
  info.header.biHeight = mask.bmHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  std::vector<uint8_t> bits(total);
  const HDC dc = GetDC(nullptr);
  const int read = GetDIBits(dc, icon.hbmMask, 0, static_cast<UINT>(mask.bmHeight), bits.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (read == 0 || total == 0) return size;
  size.cx = mask.bmWidth;
  // The top square is the AND part; a mask less high than wide has only
  // its own bytes to scan.
  const size_t square = std::min(static_cast<size_t>(mask.bmWidth) * rowLength, total);
  // For a monochrome cursor 32 wide with a mask 64 high, total is 256 and square 128, so the upper
  // half starts at byte 128.
  const uint8_t* andPart = bits.data() + (total - square);
  Integer height = CoveredHeight(andPart, square, rowLength, 0xFF);
  // An empty AND part can mean a cursor drawn by the XOR part below it, where 0 bits are blank.
  // The height test keeps the step back by one square inside the buffer.
  if (height == 0 && mask.bmHeight >= 2 * mask.bmWidth)
    height = CoveredHeight(andPart - square, square, rowLength, 0x00);
  // Counted from the hotspot, not the cursor's top: a lowest row of 18 with the hotspot at 8 gives
  // 10.
  size.cy = height - static_cast<Integer>(icon.yHotspot);
  return size;
}

// ---------------------------------------------------------------------------
// Colours

Integer wkClampColorChannel(Integer value) { return std::clamp(value, 0, 255); }
// clNone and clDefault are markers that stand for no particular colour.
bool wkIsRealColor(TColor color) { return color != clNone && color != clDefault; }
// Compares the raw values, so a system colour and the RGB value it currently resolves to count as
// different.
bool wkSameColorValue(TColor a, TColor b) { return a == b; }

TColor wkNearestScreenColor(TColor color) {
  const HDC dc = GetDC(nullptr);
  const COLORREF nearest = GetNearestColor(dc, ColorToRGB(color));
  ReleaseDC(nullptr, dc);
  return static_cast<TColor>(nearest);
}

// Works in hue, saturation and value. A positive percent moves value towards full and saturation
// towards none, a negative one darkens and saturates. Pure red at 50 becomes (255, 128, 128) and
// at -50 (128, 0, 0); 100 always ends at white and -100 at black.
TColor wkAdjustColorBrightness(TColor color, Integer percent) {
  const TColor rgb = ColorToRGB(color);
  const double red = GetRValue(rgb), green = GetGValue(rgb), blue = GetBValue(rgb);
  const double max = std::max({red, green, blue}), min = std::min({red, green, blue});
  double v = max / 255.0;
  // Black has no largest channel to divide by, so its saturation is set to 0.
  double s = v != 0.0 ? 1.0 - min / max : 0.0;
  double h = 0.0;
  if (max != min) {
    const double d = max - min;
    if (red == max)
      h = 60.0 * (green - blue) / d;
    else if (green == max)
      h = 120.0 + 60.0 * (blue - red) / d;
    else
      h = 240.0 + 60.0 * (red - green) / d;
    if (h < 0) h += 360.0;
  }
  const double p = std::abs(percent) / 100.0;
  if (percent < 0) {
    // A grey has saturation 0 and a placeholder hue of 0, which is red; raising its saturation
    // would tint it.
    if (s != 0.0) s += (1.0 - s) * p;
    v -= p * v;
  } else {
    if (s != 0.0) s -= s * p;
    v += p * (1.0 - v);
  }
  s = std::clamp(s, 0.0, 1.0);
  v = std::clamp(v, 0.0, 1.0);
  // The hue circle has six sectors of 60 degrees; the remainder folds a hue that rounds up to 360
  // into the first.
  const int sector = static_cast<int>(std::trunc(h / 60.0)) % 6;
  const double f = h / 60.0 - sector;
  // nearbyint rounds halves to even.
  const double V = std::nearbyint(v * 255.0);
  const auto P = static_cast<BYTE>(std::nearbyint(V * (1.0 - s)));
  const auto Q = static_cast<BYTE>(std::nearbyint(V * (1.0 - s * f)));
  const auto T = static_cast<BYTE>(std::nearbyint(V * (1.0 - s * (1.0 - f))));
  const auto W = static_cast<BYTE>(V);
  // One row per sector in red, green, blue order: W is the largest channel, P the smallest, and Q
  // falls or T rises across the sector.
  const BYTE table[6][3] = {{W, T, P}, {Q, W, P}, {P, W, T}, {P, Q, W}, {T, P, W}, {W, P, Q}};
  return static_cast<TColor>(RGB(table[sector][0], table[sector][1], table[sector][2]));
}

// The weights are percentages and may be negative or not add up to 100.
TColor wkMixSystemColors(ShortInt btnFaceWeight, ShortInt highlightWeight, ShortInt windowWeight) {
  const TColor face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
  // A pure black or white button face is not mixed; the highlight colour is used as it is, unless
  // it is black.
  if ((face == 0 || face == 0xFFFFFF) && highlight != 0) return highlight;
  auto mix = [&](BYTE f, BYTE hl, BYTE w) {
    // Each product is rounded on its own, and the clamp catches sums that negative weights push
    // out of range. With weights -2, 30 and 72, channels 240, 0 and 255 give -5 + 0 + 184 = 179,
    // while 255, 0 and 0 give -5, which becomes 0.
    return static_cast<BYTE>(wkClampColorChannel(MulDiv(f, btnFaceWeight, 100) + MulDiv(hl, highlightWeight, 100) +
                                                 MulDiv(w, windowWeight, 100)));
  };
  return static_cast<TColor>(RGB(mix(GetRValue(face), GetRValue(highlight), GetRValue(window)),
                                 mix(GetGValue(face), GetGValue(highlight), GetGValue(window)),
                                 mix(GetBValue(face), GetBValue(highlight), GetBValue(window))));
}

TColor wkUltraFlatPressedColor() { return wkNearestScreenColor(wkMixSystemColors(14, 44, 40)); }
TColor wkUltraFlatHotColor() { return wkNearestScreenColor(wkMixSystemColors(-2, 30, 72)); }

// ---------------------------------------------------------------------------
// GDI objects and windows

bool wkGetBitmapInfo(HBITMAP bitmap, BITMAP& data) { return GetObjectW(bitmap, sizeof(data), &data) != 0; }
bool wkGetBrushObject(HBRUSH brush, LOGBRUSH& data) { return GetObjectW(brush, sizeof(data), &data) != 0; }
bool wkGetLogBrush(HBRUSH brush, LOGBRUSH& data) { return wkGetBrushObject(brush, data); }
bool wkGetLogFont(HFONT font, LOGFONTW& data) { return GetObjectW(font, sizeof(data), &data) != 0; }
bool wkGetPenObject(HPEN pen, LOGPEN& data) { return GetObjectW(pen, sizeof(data), &data) != 0; }

void wkInvalidateWindowRect(HWND wnd, const TRect& r, bool eraseBackground) {
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(wnd, &rc, eraseBackground);
}

void wkInvalidateWindow(HWND wnd, bool eraseBackground) { InvalidateRect(wnd, nullptr, eraseBackground); }

// Appends to the list without clearing it.
void wkGetChildWindows(HWND parent, std::vector<HWND>& list) {
  struct TSearch {
    HWND Parent;
    std::vector<HWND>* List;
  } search{parent, &list};
  EnumChildWindows(
      parent,
      [](HWND wnd, LPARAM data) -> BOOL {
        // The search record lives on the caller's stack, which is enough because the enumeration
        // finishes before the call returns.
        auto* s = reinterpret_cast<TSearch*>(data);
        // EnumChildWindows also visits children of children; the parent test keeps the direct ones
        // only.
        if (GetAncestor(wnd, GA_PARENT) == s->Parent) s->List->push_back(wnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
}

// Reads the defaults from a freshly made font. The colour is not among the copied values and stays
// as it was.
void wkAssignDefaultFont(TFont* font) {
  TOwned<TFont> defaults(NewObject<TFont>());
  font->SetCharset(defaults->Charset());
  font->SetName(defaults->Name());
  font->SetHeight(defaults->Height());
  font->SetPitch(defaults->Pitch());
  font->SetStyle(defaults->Style());
}

namespace {

// The parents being painted behind their children just now.
std::vector<TWinControl*> ParentsBeingPainted;

// Declared ahead because this function and PaintChildren call each other to walk down the window
// tree.
void PaintWindowedControl(TWinControl* control, TCanvas* canvas, const TRect& r, const TPoint& at,
                          bool nonClient, bool paintChildren, TControl* excluded);

void PaintChildren(TWinControl* control, TCanvas* canvas, const TRect& r, const TPoint& at, TControl* excluded) {
  const HDC dc = canvas->Handle();
  for (Integer i = 0; i < control->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(control->Controls(i));
    // Children without a window of their own fail the cast and are skipped, as are hidden ones,
    // those whose window does not exist yet and the excluded control.
    if (!child || child == excluded || !child->Visible() || !child->HandleAllocated()) continue;
    const TRect bounds = child->BoundsRect();
    const RECT visible{at.X + bounds.Left - r.Left, at.Y + bounds.Top - r.Top, at.X + bounds.Right - r.Left,
                       at.Y + bounds.Bottom - r.Top};
    if (!RectVisible(dc, &visible)) continue;
    PaintWindowedControl(child, canvas, TRect{0, 0, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top},
                         TPoint{visible.left, visible.top}, true, true, nullptr);
  }
}

void PaintWindowedControl(TWinControl* control, TCanvas* canvas, const TRect& r, const TPoint& at,
                          bool nonClient, bool paintChildren, TControl* excluded) {
  if (control->ComponentState().Contains(csDestroying) || !control->HandleAllocated()) return;
  const HWND wnd = control->Handle();
  const HDC dc = canvas->Handle();
  const int saved = SaveDC(dc);
  // Undoes the origin and clipping changes made below, on every way out and only after the
  // children are painted.
  TScopeExit restore([&] { RestoreDC(dc, saved); });
  // Makes the corner of r land on `at`: with r.Left 30 and at.X 5 the origin moves by 25, so what
  // is drawn at 30 appears at 5. The clip that follows is given in these shifted coordinates and
  // must come after.
  OffsetWindowOrgEx(dc, r.Left - at.X, r.Top - at.Y, nullptr);
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  TOwned<TwkRegion> windowRegion(NewObject<TwkRegion>());
  if (GetWindowRgn(wnd, windowRegion->Handle()) != ERROR) ExtSelectClipRgn(dc, windowRegion->Handle(), RGN_AND);
  const RECT area{r.Left, r.Top, r.Right, r.Bottom};
  if (RectVisible(dc, &area)) {
    // The control is marked as painting into a foreign DC for the duration of the messages; the
    // scope exit takes the mark away again.
    control->SetControlState(control->ControlState() + csPaintCopy);
    TScopeExit state([&] { control->SetControlState(control->ControlState() - csPaintCopy); });
    const int inner = SaveDC(dc);
    const TRect windowRect = wkSafeGetWindowRect(wnd);
    const TRect clientRect = wkWindowClientRect(wnd);
    const TPoint clientOrigin = wkWindowClientOrigin(wnd);
    const TPoint offset{clientOrigin.X - windowRect.Left, clientOrigin.Y - windowRect.Top};
    canvas->Lock();
    if (control->DoubleBuffered()) SendMessage(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const bool hasNonClient = windowRect.Right - windowRect.Left > clientRect.Right - clientRect.Left ||
                              windowRect.Bottom - windowRect.Top > clientRect.Bottom - clientRect.Top;
    if (nonClient && hasNonClient) {
      TOwned<TwkBitmap> window(
          TwkBitmap::CreateSize(windowRect.Right - windowRect.Left, windowRect.Bottom - windowRect.Top));
      SendMessage(wnd, WM_PRINT, reinterpret_cast<WPARAM>(window->Canvas()->Handle()),
                  PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
      SendMessage(wnd, WM_NCPAINT, 0, 0);
      BitBlt(dc, 0, 0, window->Width(), window->Height(), window->Canvas()->Handle(), 0, 0, SRCCOPY);
    } else {
      if (nonClient) OffsetWindowOrgEx(dc, -offset.X, -offset.Y, nullptr);
      SendMessage(wnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    }
    canvas->Unlock();
    // Drops whatever the window's message handlers left selected or shifted in the DC, before the
    // children are painted with it.
    RestoreDC(dc, inner);
  }
  if (paintChildren) PaintChildren(control, canvas, r, at, excluded);
}

}  // namespace

void wkDrawParentImageAt(TControl* control, TCanvas* canvas, const TRect& r, bool paintChildren,
                         const TPoint& point) {
  if (!control || !control->Parent()) return;
  TWinControl* parent = control->Parent();
  // A parent's painting can make a child ask for its parent's image again; without this test that
  // would recurse without end.
  if (std::find(ParentsBeingPainted.begin(), ParentsBeingPainted.end(), parent) != ParentsBeingPainted.end()) return;
  ParentsBeingPainted.push_back(parent);
  // Searches again instead of keeping an iterator, since nested calls for other parents may have
  // grown the vector in the meantime.
  TScopeExit done([&] { ParentsBeingPainted.erase(std::find(ParentsBeingPainted.begin(), ParentsBeingPainted.end(), parent)); });
  const TRect bounds = control->BoundsRect();
  // From the control's coordinates to its parent's: a control at Left 30 turns 0..50 into 30..80.
  const TRect inParent{r.Left + bounds.Left, r.Top + bounds.Top, r.Right + bounds.Left, r.Bottom + bounds.Top};
  // The control itself is excluded, so that it is not painted into its own background.
  PaintWindowedControl(parent, canvas, inParent, point, false, paintChildren, control);
}

void wkDrawParentImage(TControl* control, TCanvas* canvas, const TRect& r, bool paintChildren) {
  wkDrawParentImageAt(control, canvas, r, paintChildren, TPoint{r.Left, r.Top});
}

void wkDrawParentBackground(TControl* control, TCanvas* canvas, const TRect& r) {
  // Without the theme library the parent paints itself behind the control.
  wkDrawParentImage(control, canvas, r, false);
}

// ---------------------------------------------------------------------------
// DPI

Integer wkCurrentDPI() { return ScreenPixelsPerInch.Y; }
TPoint wkScreenPixelsPerInch() { return ScreenPixelsPerInch; }
void wkSetScreenPixelsPerInchForTests(const TPoint& value) { ScreenPixelsPerInch = value; }
// MulDiv rounds to the nearest: at 120 DPI, 10 gives 12.5 and so 13.
Integer wkScaleToCurrentDPI(Integer value) { return MulDiv(value, wkCurrentDPI(), 96); }
// Scales the edges, not the size, so touching rectangles still touch, but a width can differ from
// its scaled value: at 120 DPI the edges 2 and 4 become 3 and 5, a width of 2, where 2 alone
// scales to 3.
TRect wkScaleRectToCurrentDPI(const TRect& r) {
  return TRect{wkScaleToCurrentDPI(r.Left), wkScaleToCurrentDPI(r.Top), wkScaleToCurrentDPI(r.Right),
               wkScaleToCurrentDPI(r.Bottom)};
}

// Must run before code that relies on alpha blending, on the real DPI or on loading the bitmap
// classes by name.
void InitializeGraphicsUnit() {
  kit_detail::GraphicsFinalizing = false;
  MsImg32 = LoadLibrary(u"msimg32.dll");
  kit_detail::gAlphaBlend =
      MsImg32 ? ProcAs<kit_detail::TAlphaBlend>(GetProcAddress(MsImg32, "AlphaBlend")) : nullptr;
  // Form data names the bitmap classes.
  RegisterClass(TwkBitmap::StaticClass());
  RegisterClass(TwkBitmap32::StaticClass());
  const HDC dc = GetDC(nullptr);
  ScreenPixelsPerInch = TPoint{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(nullptr, dc);
}

// The order matters: the flag goes up before anything is freed, and the library is released only
// after the canvases and bitmaps are gone. Clearing the handle and the pointer keeps a later call
// from reaching into the unloaded library.
void FinalizeGraphicsUnit() {
  kit_detail::GraphicsFinalizing = true;
  kit_detail::FreeGlobalCanvases();
  kit_detail::FreeWorkBitmaps();
  UnRegisterClass(TwkBitmap32::StaticClass());
  UnRegisterClass(TwkBitmap::StaticClass());
  if (MsImg32) FreeLibrary(MsImg32);
  MsImg32 = nullptr;
  kit_detail::gAlphaBlend = nullptr;
}

}  // namespace kit
