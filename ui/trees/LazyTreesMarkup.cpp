// The maker's tree: the cell markup (its tag reader, the colour syntax, the
// renderer and the stripper) and the painting of cells through it.

#include <array>
#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/GdiText.h"
#include "tree/LazyTreeHeader.h"
#include "ui/internal/MarkupTags.h"
#include "ui/trees/LazyTrees.h"

using namespace tree;
using ui_detail::TMarkupTag;

namespace ui_detail {

namespace {

// The longest plain tag ("/FONT-FAMILY") and value name with its "="
// ("FONT-FAMILY=") have 12 characters; one more shows what follows.
constexpr size_t kTagWindow = 13;

Char Upper(Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; }

String UpperAZ(StringView s) {
  String r(s);
  for (Char& c : r) c = Upper(c);
  return r;
}

TMarkupTag PlainTag(const String& name) {
  static const struct { const char16_t* Name; TMarkupTag Tag; } kTags[] = {
      {u"B", TMarkupTag::Bold},
      {u"/B", TMarkupTag::EndBold},
      {u"I", TMarkupTag::Italic},
      {u"/I", TMarkupTag::EndItalic},
      {u"U", TMarkupTag::Underline},
      {u"/U", TMarkupTag::EndUnderline},
      {u"BR", TMarkupTag::Break},
      {u"/FONT-SIZE", TMarkupTag::EndFontSize},
      {u"/FONT-FAMILY", TMarkupTag::EndFontFamily},
      {u"/FONT-COLOR", TMarkupTag::EndFontColor},
      {u"/COLOUR", TMarkupTag::EndColour},
  };
  for (const auto& t : kTags)
    if (name == t.Name) return t.Tag;
  return TMarkupTag::None;
}

TMarkupTag ValueTag(const String& name) {
  if (name == u"FONT-SIZE") return TMarkupTag::FontSize;
  if (name == u"FONT-FAMILY") return TMarkupTag::FontFamily;
  if (name == u"FONT-COLOR") return TMarkupTag::FontColor;
  if (name == u"COLOUR") return TMarkupTag::Colour;
  return TMarkupTag::None;
}

}  // namespace

TMarkupTagRead ReadMarkupTag(StringView text, size_t pos) {
  TMarkupTagRead read;
  const size_t n = text.size(), first = pos + 1, limit = std::min(n, first + kTagWindow);
  size_t k = first;
  while (k < limit && text[k] != u'>' && text[k] != u'=') ++k;
  if (k == limit && k < n) return read;  // longer than any tag name
  const String name = UpperAZ(text.substr(first, k - first));
  if (k < n && text[k] == u'=') {
    read.Tag = ValueTag(name);
    if (read.Tag == TMarkupTag::None) return read;
    size_t end = text.find(u'>', k + 1);
    if (end == StringView::npos) end = n;
    if (end == k + 1) {  // an empty value: no tag
      read.Tag = TMarkupTag::None;
      return read;
    }
    read.Value = UpperAZ(text.substr(k + 1, end - k - 1));
    read.Next = end < n ? end + 1 : n;
    return read;
  }
  read.Tag = PlainTag(name);
  read.Next = k < n ? k + 1 : n;
  return read;
}

}  // namespace ui_detail

namespace ui {

namespace {

[[noreturn]] void BadColour(const String& value) {
  throw EConvertError(Format(u"'%s' is not a valid colour value", {value}));
}

Integer HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

TColor MarkupColor(const String& value) {
  if (value.empty()) return 0;
  if (value.size() >= 2 && (value[0] == u'C' || value[0] == u'c') && (value[1] == u'L' || value[1] == u'l')) {
    Integer colour;
    if (!IdentToColor(value, colour)) BadColour(value);
    return colour;
  }
  if (value[0] != u'#') return StrToIntDef(value, 0);
  if (value.size() < 7) BadColour(value);
  Integer parts[3];
  for (Integer p = 0; p < 3; ++p) {
    const Integer hi = HexDigit(value[1 + 2 * p]), lo = HexDigit(value[2 + 2 * p]);
    if (hi < 0 || lo < 0) BadColour(value);
    parts[p] = hi * 16 + lo;
  }
  return parts[0] + parts[1] * 256 + parts[2] * 65536;
}

String StripMarkupTags(StringView text) {
  String r;
  r.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == u'<') {
      ui_detail::TMarkupTagRead read = ui_detail::ReadMarkupTag(text, i);
      if (read.Tag != TMarkupTag::None) {
        i = read.Next;
        continue;
      }
    }
    r += text[i++];
  }
  return r;
}

namespace {

// The state of one DrawMarkupText call: the pen, the widths, the values the
// closing tags restore, and the run of characters not drawn yet, which goes
// out as one ExtTextOutW with each character's own advance, at the places
// drawing them one by one would give.
class TMarkupPainter {
 public:
  TMarkupPainter(TCanvas* canvas, const TRect& rect) : FCanvas(canvas), FRect(rect) {
    TFont* font = canvas->Font();
    FSavedFontColor = font->Color();
    FSavedName = font->Name();
    FSavedSize = font->Size();
    FSavedBrushColor = canvas->Brush()->Color();
    FX = rect.Left;
    FY = rect.Top + 1;
    FLineHeight = canvas->TextHeight(u"Ag");
    ResetWidths();
  }

  void Tag(const ui_detail::TMarkupTagRead& read) {
    Flush();
    TFont* font = FCanvas->Font();
    switch (read.Tag) {
      case TMarkupTag::Bold: SetStyle(font->Style() + fsBold); break;
      case TMarkupTag::EndBold: SetStyle(font->Style() - fsBold); break;
      case TMarkupTag::Italic: SetStyle(font->Style() + fsItalic); break;
      case TMarkupTag::EndItalic: SetStyle(font->Style() - fsItalic); break;
      case TMarkupTag::Underline: SetStyle(font->Style() + fsUnderline); break;
      case TMarkupTag::EndUnderline: SetStyle(font->Style() - fsUnderline); break;
      case TMarkupTag::Break:
        EndLine();
        FX = FRect.Left;
        FY += FLineHeight;
        break;
      case TMarkupTag::FontSize: {
        FSavedSize = font->Size();
        Integer size;
        // A size no font can take keeps the current one, as a non-number does.
        if (TryStrToInt(read.Value, size) && size >= 1 && size <= 1000) {
          font->SetSize(size);
          ResetWidths();
        }
        break;
      }
      case TMarkupTag::EndFontSize: font->SetSize(FSavedSize); ResetWidths(); break;
      case TMarkupTag::FontFamily: FSavedName = font->Name(); font->SetName(read.Value); ResetWidths(); break;
      case TMarkupTag::EndFontFamily: font->SetName(FSavedName); ResetWidths(); break;
      case TMarkupTag::FontColor:
        FSavedFontColor = font->Color();
        SetColour(read.Value, [font](TColor c) { font->SetColor(c); });
        break;
      case TMarkupTag::EndFontColor: font->SetColor(FSavedFontColor); break;
      case TMarkupTag::Colour:
        FSavedBrushColor = FCanvas->Brush()->Color();
        SetColour(read.Value, [this](TColor c) { FCanvas->Brush()->SetColor(c); });
        break;
      case TMarkupTag::EndColour: FCanvas->Brush()->SetColor(FSavedBrushColor); break;
      case TMarkupTag::None: break;
    }
  }

  // One character: a code unit, or a surrogate pair as one.
  void Character(StringView text) {
    const Integer w = Width(text);
    if (text.size() == 1) {
      if (FRun.empty()) FRunX = FX;
      FRun += text[0];
      FAdvances.push_back(w);
    } else {
      // A pair keeps its own call: its advance belongs to both units.
      Flush();
      if (Fits()) {
        FCanvas->Brush()->SetStyle(bsClear);
        FCanvas->TextOut(FX, FY, String(text));
      }
    }
    FX += w;
    FLineWidth += w;
  }

  Integer Finish() {
    Flush();
    EndLine();
    return FWidest;
  }

 private:
  bool Fits() const { return FY + FLineHeight < FRect.Bottom; }

  void Flush() {
    if (!FRun.empty() && Fits()) {
      FCanvas->Brush()->SetStyle(bsClear);
      // An empty TextOut brings font, colour and background mode into the
      // device context, as every character's own TextOut would.
      FCanvas->TextOut(FRunX, FY, String());
      ExtTextOutW(FCanvas->Handle(), FRunX, FY, static_cast<UINT>(FCanvas->TextFlags()), nullptr, FRun.c_str(),
                  static_cast<UINT>(FRun.size()), FAdvances.data());
    }
    FRun.clear();
    FAdvances.clear();
  }

  void EndLine() {
    Flush();
    FWidest = std::max(FWidest, FLineWidth);
    FLineWidth = 0;
  }

  void SetStyle(TFontStyles style) {
    FCanvas->Font()->SetStyle(style);
    ResetWidths();
  }

  template <class F>
  void SetColour(const String& value, F set) {
    // A value that is no colour leaves the colour as it was; the remembered
    // value was taken already.
    try {
      set(MarkupColor(value));
    } catch (const EConvertError&) {
    }
  }

  Integer Width(StringView unit) {
    if (unit.size() == 1 && unit[0] < FWidths.size()) {
      Integer& w = FWidths[unit[0]];
      if (w < 0) w = FCanvas->TextWidth(String(unit));
      return w;
    }
    return FCanvas->TextWidth(String(unit));
  }

  void ResetWidths() {
    Flush();
    FWidths.fill(-1);
  }

  TCanvas* FCanvas;  // borrowed: the caller's
  TRect FRect;
  TColor FSavedFontColor, FSavedBrushColor;
  String FSavedName;
  Integer FSavedSize;
  Integer FX, FY, FLineHeight;
  Integer FLineWidth = 0, FWidest = 0;
  String FRun;
  std::vector<INT> FAdvances;
  Integer FRunX = 0;
  // The widths of the ASCII characters in the font now set, -1 until asked.
  std::array<Integer, 128> FWidths;
};

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

Integer TTarvixBaseCustomLazyTree::DrawMarkupText(const TRect& Rect, TCanvas* Canvas, const String& Text) {
  Canvas->Font()->Assign(Font());
  TRect r = Rect;
  const Integer margin = static_cast<Integer>(Indent()) + TextMargin();
  r.Left += margin;
  r.Right -= margin;
  TMarkupPainter painter(Canvas, r);
  const StringView text = Text;
  size_t i = 0;
  while (i < text.size()) {
    const Char c = text[i];
    if (c == u'<') {
      ui_detail::TMarkupTagRead read = ui_detail::ReadMarkupTag(text, i);
      if (read.Tag != TMarkupTag::None) {
        painter.Tag(read);
        i = read.Next;
        continue;
      }
    }
    if (c < 32) {
      ++i;
      continue;
    }
    const size_t units = IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    painter.Character(text.substr(i, units));
    i += units;
  }
  return painter.Finish();
}

void TTarvixBaseCustomLazyTree::DoAfterCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column,
                                                 const TRect& cellRect) {
  inherited::DoAfterCellPaint(canvas, node, column, cellRect);
  if (!FTreeOptions2.Contains(toHTMLSupport)) return;
  String text;
  DoGetText(node, column, ttNormal, text);
  const Integer width = DrawMarkupText(cellRect, canvas, text);
  if (column >= 0 && column < Header()->Columns()->Count()) {
    TLazyTreeColumn* c = Header()->Columns()->Items(column);
    if (width > c->Width()) c->SetWidth(width);
  } else if (width > ClientWidth()) {
    SetClientWidth(width);
  }
}

void TTarvixBaseCustomLazyTree::PaintNodeContent(TLTPaintInfo& paintInfo) {
  // The markup renderer draws the text after the cell, from DoAfterCellPaint.
  if (FTreeOptions2.Contains(toHTMLSupport)) return;
  inherited::PaintNodeContent(paintInfo);
}

}  // namespace ui
