// The string tree's RTF export: a table of the visible columns whose
// cells keep the fonts and colours the paint-text event gives them; the
// font and colour tables are collected while the body is written.
#include <charconv>
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Locale.h"
#include "tree/LazyStringTree.h"

namespace tree {

// Writes the string tree as an RTF table. The body goes into one buffer while TRtfWriter notes
// each font and colour it meets and refers to them by number; the finished tables are then placed
// in front of the body, where RTF expects them. Cell fonts come from the paint-text event, run on
// the tree's canvas for each cell. Since the writer remembers the font, colour and size last
// written, its calls must follow the order of the document.
AnsiString RtfPaperSize(StringView measure) {
  if (measure == u"0") return "\\paperw16840\\paperh11907";
  return "\\paperw15840\\paperh12240";
}

namespace {

AnsiString Dec(Int64 value) { return std::to_string(value); }

// The document's font and colour tables and the state of the text
// written so far, so that a run repeats only what changes.
class TRtfWriter {
 public:
  // The writer keeps a reference, so the body must outlive it. The export appends its own table
  // codes to the same buffer between the writer's runs.
  explicit TRtfWriter(TBufferedAnsiString& body) : FBody(body) {}

  // The text in the font: its styles, font and colour switches, then
  // each UTF-16 unit as an escape; nothing for an empty text.
  void Text(const String& text, TFont* font) {
    // Returning this early also keeps the font and colour of an empty text out of the tables.
    if (text.empty()) return;
    const TFontStyles style = font->Style();
    if (style.Contains(fsUnderline)) FBody.Add("\\ul");
    if (style.Contains(fsItalic)) FBody.Add("\\i");
    if (style.Contains(fsBold)) FBody.Add("\\b");
    // The first use of a font adds it to the table. Styles are switched on and off around each
    // run, but font, colour and size stay in force and are written only when they change.
    const int fontIndex = IndexOf(FFonts, font->Name());
    if (fontIndex != FCurrentFont) {
      FCurrentFont = fontIndex;
      FBody.Add("\\f" + Dec(fontIndex));
    }
    const int colorIndex = IndexOf(FColors, ColorToRGB(font->Color()));
    if (colorIndex != FCurrentColor) {
      FCurrentColor = colorIndex;
      // Entry 0 of the colour table is the empty default that ColorTable writes first, so the
      // first collected colour is number 1.
      FBody.Add("\\cf" + Dec(colorIndex + 1));
    }
    if (font->Size() != FCurrentSize) {
      FCurrentSize = font->Size();
      // RTF counts font sizes in half points: size 10 becomes \fs20.
      FBody.Add("\\fs" + Dec(2 * static_cast<Int64>(FCurrentSize)));
    }
    // One run of escapes, built in place: a text is most of the document.
    AnsiString run = " ";
    run.reserve(1 + text.size() * 10);
    for (Char c : text) {
      if (c == u'\n') {
        run += "{\\par}";
      } else if (c != u'\r') {
        char digits[8];
        // RTF takes the number as a signed 16-bit value, so U+00E9 gives 233 and U+FFFD gives -3.
        // The longest, -32768, has six characters and fits the buffer; to_chars adds no
        // terminator, hence the append by range.
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int16_t>(c)).ptr;
        run += "\\u";
        run.append(digits, end);
        run += "\\'3f";
      }
    }
    FBody.Add(run);
    if (style.Contains(fsUnderline)) FBody.Add("\\ul0");
    if (style.Contains(fsItalic)) FBody.Add("\\i0");
    if (style.Contains(fsBold)) FBody.Add("\\b0");
  }

  AnsiString FontTable() const {
    AnsiString result = "{\\fonttbl";
    for (size_t i = 0; i < FFonts.size(); ++i)
      result += "{\\f" + Dec(static_cast<Int64>(i)) + " " + StringToAnsi(FFonts[i]) + ";}";
    return result + "}";
  }
  AnsiString ColorTable() const {
    AnsiString result = "{\\colortbl;";
    for (TColor c : FColors) {
      const auto rgb = static_cast<uint32_t>(c);
      result += "\\red" + Dec(rgb & 0xFF) + "\\green" + Dec((rgb >> 8) & 0xFF) + "\\blue" + Dec((rgb >> 16) & 0xFF) + ";";
    }
    return result + "}";
  }

 private:
  // Returns the position of the value and appends it when it is new. Nothing is ever removed or
  // reordered, so numbers already written into the body stay valid.
  template <class T>
  static int IndexOf(std::vector<T>& list, const T& value) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == value) return static_cast<int>(i);
    list.push_back(value);
    return static_cast<int>(list.size() - 1);
  }

  TBufferedAnsiString& FBody;
  std::vector<String> FFonts;
  std::vector<TColor> FColors;
  // No index is -1, so the first run always writes its font and colour.
  int FCurrentFont = -1;
  int FCurrentColor = -1;
  Integer FCurrentSize = -1;
};

const char* RtfAlignment(TAlignment alignment, bool rightToLeft, bool writeLeft) {
  if (rightToLeft && alignment != taCenter)
    alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  switch (alignment) {
    case taRightJustify:
      return "\\qr";
    case taCenter:
      return "\\qc";
    case taLeftJustify:
      break;
  }
  // Left is the default after \pard and can be left out where each cell begins with one. The
  // header row has a single \pard for all its cells, so it must write \ql to end the alignment of
  // the cell before.
  return writeLeft ? "\\ql" : "";
}

// A twip is 1/1440 inch: at 96 pixels per inch, 100 pixels are 1500 twips.
Integer Twips(Integer pixels) { return static_cast<Integer>(std::lround(pixels * 1440.0 / Screen()->PixelsPerInch())); }

}  // namespace

AnsiString TCustomLazyStringTree::ContentToRTF(TVSTTextSourceType source) {
  TBufferedAnsiString body;
  TRtfWriter writer(body);
  TCanvas* canvas = Canvas();
  RedirectFontChange(canvas);
  const TScopeExit restore([&] { RestoreFontChange(canvas); });

  const std::vector<TLazyTreeColumn*> columns = ExportColumns();
  const TColumnIndex mainColumn = FHeader->MainColumn();
  body.Add("\\uc1\\trowd\\trgaph70");
  if (columns.empty()) {
    body.Add("\\cellx" + Dec(Twips(ClientWidth())));
  } else {
    // \cellx takes the right edge of a cell, not its width. The sum is kept in pixels and
    // converted each time, so rounding errors do not add up: widths of 100 and 50 give 1500 and
    // 2250 at 96 pixels per inch.
    Integer right = 0;
    for (TLazyTreeColumn* column : columns) {
      right += column->Width();
      body.Add("\\cellx" + Dec(Twips(right)));
    }
  }

  if (!columns.empty()) {
    if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etRTF);
    body.Add("\\pard\\intbl");
    for (TLazyTreeColumn* column : columns) {
      if (OnBeforeColumnExport) OnBeforeColumnExport(this, etRTF, column);
      body.Add(RtfAlignment(column->CaptionAlignment(), column->UseRightToLeftReading(), true));
      writer.Text(column->Text(), FHeader->Font());
      body.Add("\\cell");
      if (OnAfterColumnExport) OnAfterColumnExport(this, etRTF, column);
    }
    body.Add("\\row");
    if (OnAfterHeaderExport) OnAfterHeaderExport(this, etRTF);
  }

  std::vector<TLazyTreeColumn*> cells = columns;
  if (cells.empty()) cells.push_back(nullptr);
  for (PLazyNode n = FirstOfSource(source); n; n = NextOfSource(n, source)) {
    if (!NodePassesExportMode(n)) continue;
    if (OnBeforeNodeExport && !OnBeforeNodeExport(this, etRTF, n)) continue;
    const uint32_t level = GetNodeLevel(n);
    for (TLazyTreeColumn* column : cells) {
      const TColumnIndex index = column ? column->Index() : ColumnNone;
      const String text = GetText(n, index);
      body.Add("\\pard\\intbl");
      body.Add(column ? RtfAlignment(column->Alignment(), column->UseRightToLeftReading(), false)
                      : RtfAlignment(Alignment(), UseRightToLeftReading(), false));
      // Each cell starts from the tree's font; the event may then change it on the canvas, and the
      // writer reads it from there.
      canvas->Font()->Assign(Font());
      FFontChanged = false;
      DoPaintText(n, canvas, index, ttNormal);
      if ((!column || index == mainColumn) && level >= 1) {
        // Levels are shown by tabs inside the main cell, so unlike the HTML table this one needs
        // no extra columns or spans.
        for (uint32_t i = 0; i < level; ++i) body.Add("\\tab");
        body.Add(" ");
      }
      writer.Text(text, canvas->Font());
      body.Add("\\cell");
    }
    body.Add("\\row");
    if (OnAfterNodeExport) OnAfterNodeExport(this, etRTF, n);
  }
  body.Add("\\pard\\par");

  Char measure[4] = {};
  // When the locale gives no answer, the empty text passed on below selects the Letter size.
  const bool known = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0;
  TBufferedAnsiString document;
  document.Add("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043");
  // Both tables must be asked for after the last call of Text, as they list what the body has used
  // up to then.
  document.Add(writer.FontTable());
  document.Add(writer.ColorTable());
  document.Add(RtfPaperSize(known ? StringView(measure) : StringView()));
  document.Add("\\margl720\\margr720\\margt720\\margb720");
  document.Add(body.AsString());
  document.Add("}");
  return document.AsString();
}

}  // namespace tree
