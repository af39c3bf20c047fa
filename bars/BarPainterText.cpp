// The base bar painter's item text: one line horizontal or turned for a
// vertical bar, plain or embossed, and descriptions wrapped into a few
// lines.

#include "bars/BarPainter.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace bars {

namespace {

UINT AlignmentFormat(TqmBarTextAlignment alignment) {
  switch (alignment) {
    case TqmBarTextAlignment::Center: return DT_CENTER;
    case TqmBarTextAlignment::Right: return DT_RIGHT;
    case TqmBarTextAlignment::Left: break;
  }
  return DT_LEFT;
}

// Turned text is drawn without prefix processing, so the caption loses its
// accelerator mark here and the mark's place is kept: the index of the
// underlined character in the text returned, -1 for none. "&&" stands for
// one "&", as the system draws it.
String RemoveAccelerator(const String& caption, Integer& position) {
  position = -1;
  String text;
  text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != u'&' && position < 0) position = static_cast<Integer>(text.size());
    }
    text.push_back(caption[i]);
  }
  return text;
}

struct TTurnedText {
  String Text;
  Integer AcceleratorPosition = -1;
};

// The turned text's rectangle: moved across the bar by half of its width
// and the text height, so that the text's cell is centred on the bar, and
// along it by the alignment's offset.
TRect TurnedTextRect(kit::TwkCanvas* canvas, const TRect& r, const String& text, TqmBarTextAlignment alignment) {
  const TSize extent = canvas->TextExtent(text);
  Integer along = 0;
  if (alignment == TqmBarTextAlignment::Center) along = (r.Height() - extent.cx) / 2;
  if (alignment == TqmBarTextAlignment::Right) along = r.Height() - extent.cx;
  TRect moved = r;
  moved.Offset((r.Width() + extent.cy) / 2, along);
  return moved;
}

// The accelerator's underline of turned text: a line along the bar over
// the character, one pixel below the baseline as the system underlines
// horizontal text. The text's cell starts at the rectangle's left edge and
// grows to the left, the baseline one ascent in.
void DrawTurnedUnderline(kit::TwkCanvas* canvas, const TRect& textRect, const TTurnedText& turned, TColor color) {
  TEXTMETRICW metrics{};
  GetTextMetrics(canvas->Handle(), &metrics);
  const auto position = static_cast<size_t>(turned.AcceleratorPosition);
  const Integer before = canvas->TextExtent(turned.Text.substr(0, position)).cx;
  const Integer width = canvas->TextExtent(turned.Text.substr(position, 1)).cx;
  const Integer x = textRect.Left - metrics.tmAscent - 2;
  HDC dc = canvas->Handle();
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(color)));
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, x, textRect.Top + before, nullptr);
  LineTo(dc, x, textRect.Top + before + width);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

}  // namespace

void TqmBarPainter::DrawItemText(TqmBarItemControl* ABarItemControl, HDC ADC, const String& S, const TRect& APaintRect,
                                 TqmBarTextAlignment AAlignment, bool AEnabled, bool ASelected, bool ARotated,
                                 bool AClipped, bool AFlatText, UINT AFormat) const {
  kit::TwkPaintCanvas* canvas = kit::wkGlobalPaintCanvas();
  canvas->BeginPaint(ADC);
  TScopeExit endPaint([&] { canvas->EndPaint(); });
  UINT format = AClipped && !ARotated ? AFormat : AFormat | DT_NOCLIP;
  if (AClipped && ARotated) {
    canvas->SaveClipRegion();
    canvas->IntersectClipRect(APaintRect);
  }
  TScopeExit restoreClip([&] {
    if (AClipped && ARotated) canvas->RestoreClipRegion();
  });

  String text = S;
  TRect textRect = APaintRect;
  TTurnedText turned;
  if (ARotated) {
    turned.Text = RemoveAccelerator(S, turned.AcceleratorPosition);
    text = turned.Text;
    textRect = TurnedTextRect(canvas, APaintRect, text, AAlignment);
    if (turned.AcceleratorPosition >= 0 || text != S) format |= DT_NOPREFIX;
  } else {
    format |= AlignmentFormat(AAlignment) | DT_VCENTER;
  }

  TColor highlight = clDefault, shadow = clDefault;
  GetItemTextColors(ABarItemControl, AEnabled, ASelected, AFlatText || IsFlatItemText(), highlight, shadow);
  canvas->Brush()->SetStyle(bsClear);
  SetBkMode(ADC, TRANSPARENT);
  auto drawOnce = [&](const TRect& r, TColor color) {
    SetTextColor(ADC, static_cast<COLORREF>(ColorToRGB(color)));
    RECT at = ToRECT(r);
    DrawText(ADC, text.c_str(), static_cast<int>(text.size()), &at, format);
    if (ARotated && turned.AcceleratorPosition >= 0) DrawTurnedUnderline(canvas, r, turned, color);
  };
  if (highlight != shadow) {
    TRect offset = textRect;
    offset.Offset(1, 1);
    drawOnce(offset, highlight);
  }
  drawOnce(textRect, shadow);
}

void TqmBarPainter::DrawItemMultilineText(const TqmBarItemControlDrawParams& ADrawParams, const String& AText,
                                          const TRect& ATextRect, TqmBarTextAlignment AAlignment,
                                          Integer AMaxLineCount) const {
  kit::TwkCanvas* canvas = ADrawParams.Canvas;
  TOwned<TStringList> lines(NewObject<TStringList>());
  kit::wkWrapTextToList(AText, canvas, ATextRect, lines.get());
  if (AMaxLineCount < 1) return;
  if (lines->Count() > AMaxLineCount) {
    // The last line shown takes the whole rest of the text, which its
    // ellipsis then cuts, after the lines above it.
    size_t position = 0;
    for (Integer i = 0; i < AMaxLineCount - 1; ++i) {
      const size_t found = AText.find(lines->Strings(i), position);
      if (found != String::npos) position = found + lines->Strings(i).size();
    }
    const String rest = Trim(StringView(AText).substr(position));
    while (lines->Count() > AMaxLineCount) lines->Delete(lines->Count() - 1);
    lines->SetStrings(AMaxLineCount - 1, rest);
  }
  TEXTMETRICW metrics{};
  GetTextMetrics(canvas->Handle(), &metrics);
  TRect r = ATextRect;
  for (Integer i = 0; i < lines->Count(); ++i) {
    DrawItemText(ADrawParams.FBarItemControl, canvas->Handle(), lines->Strings(i), r, AAlignment, ADrawParams.Enabled,
                 ADrawParams.DrawSelected, false, true, IsFlatItemTextForMenu(), DT_END_ELLIPSIS);
    r.Top += metrics.tmHeight;
  }
}

}  // namespace bars
