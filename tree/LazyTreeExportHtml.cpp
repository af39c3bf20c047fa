// The string tree's HTML export: a table in the tree's fonts and colours,
// its levels indented by cells, and the clipboard's HTML payload around it.
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyStringTree.h"

namespace tree {

// Writes the string tree as an HTML table and builds the clipboard payload for such a fragment.
// ContentToHTML puts a style sheet first, then a header row, then a row per exported node, and
// shows levels as blank cells before the main column's text, with column spans filling up the
// rest. For each cell the paint-text event runs on the tree's canvas, and FFontChanged tells
// whether the cell needs a font of its own. Texts pass through HtmlText on their way into the
// markup. AddCfHtmlHeader works on the finished fragment, as its offsets depend on the fragment's
// length.
AnsiString EncodeUtf8(StringView text) { return UTF8Encode(text); }

namespace {

AnsiString Dec(Int64 value) { return std::to_string(value); }

// The text as UTF-8 with the characters that end a text or an attribute
// value in markup written as entities, so that a cell reading "R&D <x>"
// shows as itself and injects nothing.
AnsiString HtmlText(StringView text) {
  // The loop can go byte by byte because UTF-8 uses only values from 0x80 up within a multi-byte
  // character, so none of its bytes can be mistaken for one of the four characters replaced here.
  const AnsiString utf8 = EncodeUtf8(text);
  AnsiString result;
  result.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      case '"':
        result += "&quot;";
        break;
      default:
        result += c;
    }
  }
  return result;
}

const char* AlignAttribute(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return " align=right";
    case taCenter:
      return " align=center";
    case taLeftJustify:
      break;
  }
  return " align=left";
}

// A right-to-left reading mirrors left and right.
TAlignment Mirrored(TAlignment alignment, bool rightToLeft) {
  // Centred text reads the same both ways and stays as it is; the other two alignments swap.
  if (!rightToLeft || alignment == taCenter) return alignment;
  return alignment == taLeftJustify ? taRightJustify : taLeftJustify;
}

}  // namespace

// A TColor holds red in its lowest byte, while HTML writes red first, so the loop starts at shift
// 0 and goes up: $00FF8040 gives "#4080FF".
AnsiString HtmlColor(TColor color) {
  const auto rgb = static_cast<uint32_t>(ColorToRGB(color));
  static const char digits[] = "0123456789ABCDEF";
  AnsiString result = "#";
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t b = (rgb >> shift) & 0xFF;
    result += digits[b >> 4];
    result += digits[b & 0xF];
  }
  return result;
}

// Both forms carry the same declarations and differ in how they open and close and in how the font
// name is escaped. Entities are for the attribute form, since a style sheet does not decode them.
AnsiString WriteFontStyle(const AnsiString& name, TFont* font) {
  AnsiString result = name.empty() ? AnsiString(" style=\"{") : "." + name + "{";
  // In an attribute the font's name must not end the value.
  result += "font-family: '" + (name.empty() ? HtmlText(font->Name()) : EncodeUtf8(font->Name())) + "'; ";
  if (font->Size() < 0)
    result += "font-size: " + Dec(font->Height()) + "px; ";
  else
    result += "font-size: " + Dec(font->Size()) + "pt; ";
  const TFontStyles style = font->Style();
  // Italic, weight and underline are written out in both states, off as well as on.
  result += style.Contains(fsItalic) ? "font-style: italic; " : "font-style: normal; ";
  result += style.Contains(fsBold) ? "font-weight: bold; " : "font-weight: normal; ";
  result += style.Contains(fsUnderline) ? "text-decoration: underline; " : "text-decoration: none; ";
  result += "color: " + HtmlColor(font->Color()) + ";}";
  if (name.empty()) result += "\"";
  return result;
}

// Replaces the fragment in place by header, prefix, fragment and suffix. It must run once, on the
// finished fragment, and before the terminating null is added, which the offsets do not count.
void AddCfHtmlHeader(AnsiString& html) {
  static constexpr std::string_view Prefix =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"
      "<html><head><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head><body>"
      "<!--StartFragment-->";
  static constexpr std::string_view Suffix = "<!--EndFragment--></body></html>";
  const auto line = [](const char* name, size_t value) {
    char digits[32];
    // The precision pads with zeros to eight digits, so 97 is written as 00000097 and a line's
    // length does not depend on its value. The longest line then has 24 characters, which fits the
    // buffer.
    std::snprintf(digits, sizeof digits, "%s%.8zu\r\n", name, value);
    return AnsiString(digits);
  };
  // The header is 97 bytes whatever the fragment, as long as each offset
  // fits its eight digits; the offsets count bytes of the payload.
  const size_t startHtml = 97;
  const size_t startFragment = startHtml + Prefix.size();
  // Sizes are in bytes of UTF-8, and the fragment's size has to be read here, before html is
  // overwritten below.
  const size_t endFragment = startFragment + html.size();
  // The lines add up to the 97 bytes assumed above: 13 for the version, 20 for StartHTML, 18 for
  // EndHTML, 24 for StartFragment and 22 for EndFragment. Changing a name or adding a line means
  // changing startHtml as well.
  AnsiString header = "Version:1.0\r\n" + line("StartHTML:", startHtml) +
                      line("EndHTML:", endFragment + Suffix.size()) + line("StartFragment:", startFragment) +
                      line("EndFragment:", endFragment);
  html = header + AnsiString(Prefix) + html + AnsiString(Suffix);
}

// The result is a fragment with no html or body element around it. Without columns there is no
// header row, and each node gets one text cell besides its indent cells.
AnsiString TCustomLazyStringTree::ContentToHTML(TVSTTextSourceType source, const String& caption) {
  TBufferedAnsiString buffer;
  TCanvas* canvas = Canvas();
  RedirectFontChange(canvas);
  // The canvas is the tree's own, so the redirection has to be undone on every way out, also when
  // an event handler throws.
  const TScopeExit restore([&] { RestoreFontChange(canvas); });

  const AnsiString margin = Dec(Margin());
  const AnsiString padding = "padding-left:" + margin + "px;padding-right:" + margin + "px;";
  AnsiString tableAttributes = " ";
  if (!caption.empty()) tableAttributes += "caption=\"" + HtmlText(caption) + "\"";
  if (BorderStyle() != bsNone) tableAttributes += " border=\"" + Dec(BorderWidth() + 1) + "\" frame=box";

  buffer.Add("<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
  buffer.Add("<style type=\"text/css\">");
  buffer.AddNewLine();
  // The class names given here are the ones that the table, its rows and the header row refer to
  // below.
  buffer.Add(WriteFontStyle("default", Font()));
  buffer.AddNewLine();
  buffer.Add(WriteFontStyle("header", FHeader->Font()));
  buffer.AddNewLine();

  const TLTPaintOptions paintOptions = FOptions->PaintOptions();
  const AnsiString lineStyle = LineStyle() == lsSolid ? "solid;" : "dotted;";
  if (paintOptions.Contains(toShowHorzGridLines))
    buffer.Add(".noborder{border-style:" + lineStyle + " border-bottom:1;border-left:0;border-right:0; border-top:0;");
  else
    buffer.Add(".noborder{border-style:none;");
  buffer.Add(padding);
  buffer.Add("}");
  buffer.AddNewLine();
  buffer.Add(".normalborder {border-top:none; border-left:none; vertical-align:top;");
  buffer.Add(paintOptions.Contains(toShowVertGridLines) ? "border-right:1 " + lineStyle : "border-right:none;");
  buffer.Add(paintOptions.Contains(toShowHorzGridLines) ? "border-bottom:1 " + lineStyle : "border-bottom:none;");
  buffer.Add(padding);
  buffer.Add("}");
  buffer.Add("</style>");
  buffer.AddNewLine();
  buffer.Add("<table class=\"default\" bgcolor=" + HtmlColor(Color()) + tableAttributes +
             " cellspacing=\"0\" cellpadding=" + margin + ">");
  buffer.AddNewLine();

  // Only nodes that pass the export mode count here, so the table gets no indent cells for levels
  // that the mode filters out.
  const uint32_t maxLevel = MaxSourceLevel(source, true);
  const std::vector<TLazyTreeColumn*> columns = ExportColumns();
  const TColumnIndex mainColumn = FHeader->MainColumn();

  if (!columns.empty()) {
    if (OnBeforeHeaderExport) OnBeforeHeaderExport(this, etHTML);
    buffer.Add("<tr class=\"header\" style=\"" + padding + "\">");
    buffer.AddNewLine();
    for (TLazyTreeColumn* column : columns) {
      if (OnBeforeColumnExport) OnBeforeColumnExport(this, etHTML, column);
      buffer.Add("<th height=\"" + Dec(FHeader->Height()) + "px\"");
      const bool rightToLeft = column->UseRightToLeftReading();
      if (rightToLeft) buffer.Add(" dir=\"rtl\"");
      buffer.Add(AlignAttribute(Mirrored(column->CaptionAlignment(), rightToLeft)));
      // The main column takes up maxLevel + 1 table columns, one for each possible indent and one
      // for the text, and its heading spans them all.
      if (maxLevel > 0 && column->Index() == mainColumn) buffer.Add(" colspan=\"" + Dec(maxLevel + 1) + "\"");
      buffer.Add(" bgcolor=" + HtmlColor(clBtnFace));
      buffer.Add(" width=\"" + Dec(column->Width()) + "px\">");
      buffer.Add(HtmlText(column->Text()));
      buffer.Add("</th>");
      if (OnAfterColumnExport) OnAfterColumnExport(this, etHTML, column);
    }
    buffer.Add("</tr>");
    buffer.AddNewLine();
    if (OnAfterHeaderExport) OnAfterHeaderExport(this, etHTML);
  }

  // Without columns the tree is one column, -1.
  std::vector<TLazyTreeColumn*> cells = columns;
  // The null entry lets the loop below serve a tree without columns too; each use of column there
  // has to allow for null.
  if (cells.empty()) cells.push_back(nullptr);
  for (PLazyNode n = FirstOfSource(source); n; n = NextOfSource(n, source)) {
    if (!NodePassesExportMode(n)) continue;
    // Asked before the row is opened, so a refused node leaves no half-written row behind.
    if (OnBeforeNodeExport && !OnBeforeNodeExport(this, etHTML, n)) continue;
    const uint32_t level = GetNodeLevel(n);
    const AnsiString height = Dec(NodeHeight(n));
    buffer.Add(" <tr class=\"default\">");
    buffer.AddNewLine();
    for (TLazyTreeColumn* column : cells) {
      const TColumnIndex index = column ? column->Index() : ColumnNone;
      // True whenever column is null, which is why the branches for a colour of its own may use
      // column without a further test.
      const bool parentColor = !column || column->Options().Contains(coParentColor);
      // Every cell starts again from the tree's font, so that what a handler did to the previous
      // cell does not carry over. The flag is cleared after the assignment and before the event,
      // and so reports the event's changes alone.
      canvas->Font()->Assign(Font());
      FFontChanged = false;
      DoPaintText(n, canvas, index, ttNormal);
      const bool isMain = !column || index == mainColumn;
      if (isMain) {
        // One blank cell per level. In the first form only the first of them carries the height,
        // which is enough for the row.
        for (uint32_t i = 0; i < level; ++i) {
          if (parentColor)
            buffer.Add(i == 0 ? " <td height=\"" + height + "px\" class=\"normalborder\">&nbsp;</td>"
                              : AnsiString(" <td>&nbsp;</td>"));
          else
            buffer.Add("<td class=\"noborder\" width=\"" + Dec(Indent()) + "\" height=\"" + height + "px\"" +
                       " bgcolor=" + HtmlColor(column->Color()) + ">&nbsp;</td>");
        }
      }
      // A cell whose font the event left alone gets no style attribute and relies on the table's
      // class, which keeps the output small.
      if (FFontChanged)
        buffer.Add(" <td class=\"normalborder\" " + WriteFontStyle("", canvas->Font()) + " height=\"" + height +
                   "px\"");
      else
        buffer.Add(" <td class=\"normalborder\"  height=\"" + height + "px\"");
      const bool rightToLeft = column ? column->UseRightToLeftReading() : UseRightToLeftReading();
      if (rightToLeft) buffer.Add(" dir=\"rtl\"");
      buffer.Add(AlignAttribute(Mirrored(column ? column->Alignment() : Alignment(), rightToLeft)));
      // Indent cells and text cell together always fill maxLevel + 1 columns. With maxLevel 3, a
      // node of level 1 has one blank cell and a span of 3, four in all; at level 3 the text cell
      // is a single column and needs no span.
      if (maxLevel > 0 && isMain && level < maxLevel) buffer.Add(" colspan=\"" + Dec(maxLevel - level + 1) + "\"");
      if (column && !parentColor) buffer.Add(" bgcolor=" + HtmlColor(column->Color()));
      buffer.Add(">" + HtmlText(GetText(n, index)) + "</td>");
    }
    if (OnAfterNodeExport) OnAfterNodeExport(this, etHTML, n);
    buffer.Add(" </tr>");
    buffer.AddNewLine();
  }
  buffer.Add("</table>");
  return buffer.AsString();
}

}  // namespace tree
