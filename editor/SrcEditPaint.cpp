// Painting: the clip rectangle split into the gutter (numbers, wrap glyphs,
// border, marks) and the text area, whose visible rows are coloured token by
// token, with equal neighbours merged into one text output, and overlaid
// with the selection, special and active lines, special characters and the
// right edge.
#include <algorithm>
#include <vector>

#include "editor/SrcEdit.h"
#include "editor/TextDrawer.h"
#include "editor/Unicode.h"
#include "editor/WordWrap.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/GdiText.h"

namespace editor {

namespace {

// Drawn in place of blanks, tabs and line ends when eoShowSpecialChars is set; the text itself is
// unchanged.
constexpr Char SpaceGlyph = 0x2219;
constexpr Char TabGlyph = 0x2192;
constexpr Char LineEndGlyph = 0x00B6;

bool AllBlanks(const String& S) {
  return std::all_of(S.begin(), S.end(), [](Char c) { return c == u' ' || c == u'\t'; });
}

// An opaque rectangle in the DC's background colour.
void FillOpaque(HDC DC, const TRect& R) {
  // An empty or reversed rectangle is skipped, so callers may pass spans without checking them.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  ExtTextOutW(DC, R.Left, R.Top, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// A vertical line of one pixel, with a pen of its own: the text drawer
// restores the DC when it ends, so a pen the canvas thinks it selected may
// be gone.
void VerticalLine(HDC DC, Integer X, Integer Top, Integer Bottom, TColor Color) {
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(ColorToRGB(Color)));
  HGDIOBJ old = SelectObject(DC, pen);
  MoveToEx(DC, X, Top, nullptr);
  // LineTo leaves out its end point, so Bottom itself is not painted.
  LineTo(DC, X, Bottom);
  // The old pen goes back first, as a pen still selected must not be deleted.
  SelectObject(DC, old);
  DeleteObject(pen);
}

}  // namespace

// First counts from 1. CharCount goes in as the most characters wanted and comes out as the number
// returned. For A, filler, G, B and a count of 3, the filler is passed over and the result is A,
// G, B.
String StripWideGlyphFillers(const String& S, Integer First, Integer& CharCount) {
  String result;
  const Integer length = static_cast<Integer>(S.size());
  Integer i = std::max(First, 1);
  result.reserve(static_cast<size_t>(std::clamp(CharCount, 0, length)));
  while (i <= length && static_cast<Integer>(result.size()) < CharCount) {
    const Char c = S[static_cast<size_t>(i - 1)];
    if (c != WideGlyphFiller) result.push_back(c);
    ++i;
  }
  CharCount = static_cast<Integer>(result.size());
  return result;
}

// ---------------------------------------------------------------------------
// The text painter: the state of one text-area paint, its rows and its
// token accumulator.

class TSrcEditPainter {
 public:
  // Made for a single paint: it borrows the editor, its drawer and the canvas DC, and owns none of
  // them.
  TSrcEditPainter(TCustomSrcEdit& AEdit, const TRect& AClip, Integer AFirstRow, Integer ALastRow, Integer AFirstCol,
                  Integer ALastCol)
      : e(AEdit),
        dc(AEdit.Canvas()->Handle()),
        drawer(AEdit.fTextDrawer.get()),
        clip(AClip),
        firstRow(AFirstRow),
        lastRow(ALastRow),
        firstCol(AFirstCol),
        lastCol(ALastCol) {}

  void Run();

 private:
  TColor EditorBG() const;
  // Left pixel of a 1-based column: with width 8 and offset 40, column 81 lies at 680. The product
  // is 64-bit and clamped, so far columns do not wrap around.
  Integer ColumnX(Integer Column) const {
    return static_cast<Integer>(std::clamp<int64_t>(int64_t{Column - 1} * e.fCharWidth + e.fTextOffset, -MaxInt, MaxInt));
  }
  void ComputeSelection();
  void PaintLine(Integer Line);
  void PaintRow(Integer Line, Integer Row, const String& Expanded, const String& Wide);
  void RowSelection(Integer Row);
  void SetColors(bool Selected);
  void AddToken(const String& Text, Integer CharsBefore, TFontStyles Style, TColor Background, TColor Foreground);
  void Flush(bool FillToEnd);
  void PaintPiece(Integer First, Integer Last);
  void FillSpan(Integer Right, bool Selected);
  Integer Overhang() const;
  void DrawEdge(Integer Top, Integer Bottom);

  TCustomSrcEdit& e;
  HDC dc;
  TSrcTextDrawer* drawer;
  // Run moves its left side past the margin before any row is painted.
  TRect clip;
  Integer firstRow, lastRow, firstCol, lastCol;
  Integer edgeX = -1;
  bool drawEdge = false;
  TSrcCustomHighlighter* hl = nullptr;

  bool anySelection = false;
  // In display rows and columns; meaningful only while anySelection is true.
  TDisplayCoord selStart{}, selEnd{};

  bool currentLine = false;
  bool specialLine = false;
  TColor fg = clBlack, bg = clWhite, selFg = clWhite, selBg = clBlack;
  // The visible columns of the row counted within its whole line; they differ from firstCol and
  // lastCol on wrapped rows.
  Integer firstChar = 0, lastChar = 0;
  // Display columns, the end exclusive. A start of 0 means that nothing in the row is selected.
  Integer lineSelStart = 0, lineSelEnd = 0;
  // complexLine: a selection edge falls inside the visible columns. lineSelected: the whole
  // visible row is selected.
  bool complexLine = false, lineSelected = false;
  // rcLine is the row's full strip. rcToken.Left moves right as pieces are painted and marks where
  // the unpainted part begins.
  TRect rcLine{}, rcToken{};

  // The accumulator: one run of equal appearance, CharsBefore display
  // columns in.
  String tokText;
  Integer tokCharsBefore = 0;
  TColor tokFg = clBlack, tokBg = clWhite;
  TFontStyles tokStyle;
};

TColor TSrcEditPainter::EditorBG() const {
  // The active line's colour wins over the highlighter's whitespace, and that over the control's
  // own. The answer depends on currentLine, so that is set before each call.
  if (e.fActiveLineColor != clNone && currentLine) return e.fActiveLineColor;
  if (hl) {
    TSrcHighlighterAttributes* white = hl->WhitespaceAttribute();
    if (white && white->Background() != clNone) return white->Background();
  }
  return e.Color();
}

void TSrcEditPainter::Run() {
  // A disabled highlighter counts as none, and the text is then painted plain.
  hl = e.fHighlighter && e.fHighlighter->Enabled() ? e.fHighlighter : nullptr;
  const Integer firstLine = e.RowToLine(firstRow), lastLine = e.RowToLine(lastRow);
  if (e.fRightEdge > 0) {
    // The left side of the column after the edge: a right edge of 80 is drawn where column 81
    // starts.
    edgeX = ColumnX(e.fRightEdge + 1);
    drawEdge = clip.Left <= edgeX && edgeX <= clip.Right;
  }
  const Integer textLeft = e.fGutterWidth + 2;
  if (clip.Left < textLeft) {
    // The strip belongs to no line, so the highlighter is put in its starting state before
    // EditorBG asks for its whitespace colour.
    if (hl) hl->ResetRange();
    currentLine = false;
    drawer->BeginDrawing(dc);
    drawer->SetBackColor(EditorBG());
    FillOpaque(dc, TRect{std::max(clip.Left, e.fGutterWidth), clip.Top, textLeft, clip.Bottom});
    drawer->EndDrawing();
    // The two-pixel margin is done; from here on nothing may paint over it.
    clip.Left = textLeft;
  }
  if (lastLine >= firstLine && clip.Right > clip.Left) {
    ComputeSelection();
    drawer->SetStyle(e.Font()->Style());
    drawer->BeginDrawing(dc);
    // Ends the drawing when this block is left, before the area below starts one of its own.
    TScopeExit endDrawing([this] { drawer->EndDrawing(); });
    tokText.reserve(static_cast<size_t>(std::max(128, e.fCharsInWindow)));
    // Walks lines and not rows, as a highlighter scans whole lines even when they wrap.
    for (Integer line = firstLine; line <= lastLine; ++line) PaintLine(line);
  }
  // The pixel under the last row: last row 12, top row 3 and height 16 give 160.
  const Integer below = (lastRow - e.fTopLine + 1) * e.fTextHeight;
  if (below < clip.Bottom) {
    if (hl) hl->ResetRange();
    currentLine = false;
    drawer->BeginDrawing(dc);
    drawer->SetBackColor(EditorBG());
    FillOpaque(dc, TRect{clip.Left, std::max(below, clip.Top), clip.Right, clip.Bottom});
    drawer->EndDrawing();
    DrawEdge(std::max(below, clip.Top), clip.Bottom + 1);
  }
}

void TSrcEditPainter::DrawEdge(Integer Top, Integer Bottom) {
  if (drawEdge) VerticalLine(dc, edgeX, Top, Bottom, e.fRightEdgeColor);
}

void TSrcEditPainter::ComputeSelection() {
  anySelection = false;
  // Without focus a hidden selection is treated as no selection at all.
  if (e.fHideSelection && !e.Focused()) return;
  if (!e.SelAvail()) return;
  const TBufferCoord b = e.BlockBegin(), en = e.BlockEnd();
  const Integer firstLine = e.RowToLine(firstRow), lastLine = e.RowToLine(lastRow);
  // A selection wholly above or below the painted lines needs no conversion.
  if (en.Line < firstLine || b.Line > lastLine) return;
  anySelection = true;
  selStart = e.BufferToDisplayPos(b);
  selEnd = e.BufferToDisplayPos(en);
  // The two corners may lie either way across. From row 2, column 20 to row 5, column 8, the
  // columns become 8 and 20 while the rows stay.
  if (e.fActiveSelectionMode == smColumn && selStart.Column > selEnd.Column) std::swap(selStart.Column, selEnd.Column);
}

void TSrcEditPainter::PaintLine(Integer Line) {
  // The string list counts from 0, the editor's lines from 1.
  const String expanded = e.fLines->ExpandedStrings(Line - 1);
  // Fillers give a wide glyph one element per cell, so an index in this string is a display column
  // less one.
  const String wide = e.ExpandAtWideGlyphs(expanded);
  // Has to come before EditorBG, which reads it.
  currentLine = e.fCaretY == Line;
  fg = e.Font()->Color();
  bg = EditorBG();
  // The handler gets the normal colours and may change them; true makes them hold for the whole
  // line.
  specialLine = e.FireSpecialLineColors(Line, fg, bg);
  if (specialLine) {
    // A selection on a special line shows its colours exchanged.
    selFg = bg;
    selBg = fg;
  } else {
    selFg = e.fSelectedColor->Foreground();
    selBg = e.fSelectedColor->Background();
  }
  const Integer lineRow = e.LineToRow(Line);
  // A wrapped line may begin above the painted rows; its hidden rows are skipped.
  const Integer from = std::max(lineRow, firstRow);
  Integer to = lastRow;
  // If this line starts at row 8 and the next at row 11, its rows are 8 to 10. The last line has
  // no successor and is bounded by lastRow. Without wrapping a row is a line.
  if (e.fWordWrapPlugin && Line < e.fLines->Count()) to = std::min(to, e.LineToRow(Line + 1) - 1);
  if (!e.fWordWrapPlugin) to = std::min(to, Line);
  for (Integer row = from; row <= to; ++row) PaintRow(Line, row, expanded, wide);
}

void TSrcEditPainter::RowSelection(Integer Row) {
  lineSelStart = lineSelEnd = 0;
  complexLine = false;
  if (!anySelection || Row < selStart.Row || Row > selEnd.Row) return;
  // Starts from a fully selected row; the tests below cut it down. Line mode passes both by and
  // keeps the whole row.
  lineSelStart = firstCol;
  lineSelEnd = lastCol + 1;
  const TSrcSelectionMode mode = e.fActiveSelectionMode;
  // The start column counts in each row of a column selection, but only in the first row of a
  // normal one.
  if (mode == smColumn || (mode == smNormal && Row == selStart.Row)) {
    if (selStart.Column > lastCol) {
      lineSelStart = lineSelEnd = 0;
    } else if (selStart.Column > firstCol) {
      lineSelStart = selStart.Column;
      complexLine = true;
    }
  }
  // Skipped if the first test has found nothing selected. With columns 1 to 80 in view and a
  // selection from 10 to 20, the row ends up with 10 and 20, so columns 10 to 19 are selected.
  if (lineSelStart > 0 && (mode == smColumn || (mode == smNormal && Row == selEnd.Row))) {
    if (selEnd.Column < firstCol) {
      lineSelStart = lineSelEnd = 0;
      complexLine = false;
    } else if (selEnd.Column < lastCol) {
      lineSelEnd = selEnd.Column;
      complexLine = true;
    }
  }
}

void TSrcEditPainter::PaintRow(Integer Line, Integer Row, const String& Expanded, const String& Wide) {
  if (e.fWordWrapPlugin && Row <= e.fWordWrapPlugin->RowCount()) {
    // The row's columns as columns of its whole line: the wrap works on
    // display columns, where the tokens' positions are too. (An empty
    // buffer has no rows, and its one painted row maps as it stands.)
    const Integer rowStart = e.fWordWrapPlugin->DisplayToBufferPos(TDisplayCoord{1, Row}).Char;
    const Integer rowLength = e.fWordWrapPlugin->GetRowLength(Row);
    firstChar = rowStart + firstCol - 1;
    // Cut at the row's own end: a row starting at column 81 with 30 columns covers 81 to 110,
    // although 80 columns are in view.
    lastChar = std::min(rowStart + lastCol - 1, rowStart + rowLength - 1);
  } else {
    firstChar = firstCol;
    lastChar = lastCol;
  }
  RowSelection(Row);
  const Integer top = (Row - e.fTopLine) * e.fTextHeight;
  rcLine = TRect{clip.Left, top, clip.Right, top + e.fTextHeight};
  // Used by AddToken and Flush, so RowSelection must have run for this row.
  lineSelected = !complexLine && lineSelStart > 0;
  rcToken = rcLine;
  tokText.clear();
  // Turns a position in the line into one in the row: for the row starting at 81 it is -80, and a
  // token at 85 has 5 columns before it.
  const Integer shift = firstCol - firstChar;
  const bool special = e.fOptions.Contains(eoShowSpecialChars);
  const Integer wideLength = static_cast<Integer>(Wide.size());
  if (hl) {
    if (Line == 1)
      hl->ResetRange();
    else
      hl->SetRange(e.fLines->Ranges(Line - 2));
    hl->SetLineExpandedAtWideGlyphs(Expanded, Wide, Line - 1);
    TSrcHighlighterAttributes* lastAttr = nullptr;
    while (!hl->GetEol()) {
      const Integer pos = hl->GetExpandedTokenPos();
      String token = hl->GetExpandedToken();
      Integer length = static_cast<Integer>(token.size());
      // Positions count from 0, so pos + length is the token's last column. Tokens ending left of
      // the view are passed over but still scanned.
      if (pos + length >= firstChar) {
        if (pos >= lastChar) break;
        // The part right of the last visible column is cut off.
        if (pos + length > lastChar) token.resize(static_cast<size_t>(lastChar - pos));
        TSrcHighlighterAttributes* attr = hl->GetTokenAttribute();
        lastAttr = attr;
        if (attr)
          AddToken(token, pos + shift, attr->Style(), attr->Background(), attr->Foreground());
        else
          AddToken(token, pos + shift, e.Font()->Style(), bg, fg);
      }
      hl->Next();
    }
    // A loop left early by the break has not reached the line's end, and then no mark is drawn.
    if (special && hl->GetEol() && wideLength < lastChar) {
      // The mark takes the comment's look when the last token was a comment, otherwise the
      // whitespace look.
      TSrcHighlighterAttributes* mark =
          lastAttr && lastAttr == hl->CommentAttribute() ? hl->CommentAttribute() : hl->WhitespaceAttribute();
      if (mark)
        AddToken(String(1, LineEndGlyph), wideLength + shift, mark->Style(), mark->Background(), mark->Foreground());
      else
        AddToken(String(1, LineEndGlyph), wideLength + shift, e.Font()->Style(), bg, fg);
    }
  } else {
    // The start is held to the length because substr throws beyond it. A line shorter than the
    // left column gives an empty text.
    String text = Wide.substr(static_cast<size_t>(std::min(firstChar - 1, wideLength)),
                              static_cast<size_t>(std::max(lastChar - firstChar + 1, 0)));
    if (special && wideLength < lastChar) text.push_back(LineEndGlyph);
    AddToken(text, firstChar - 1 + shift, e.Font()->Style(), bg, fg);
  }
  // Paints the last run and fills the row to the right, which also clears a row without text.
  Flush(true);
  DrawEdge(rcLine.Top, rcLine.Bottom + 1);
}

void TSrcEditPainter::SetColors(bool Selected) {
  drawer->SetForeColor(Selected ? selFg : fg);
  drawer->SetBackColor(Selected ? selBg : bg);
}

void TSrcEditPainter::AddToken(const String& Text, Integer CharsBefore, TFontStyles Style, TColor Background,
                               TColor Foreground) {
  if (Text.empty()) return;
  // An active line has one background throughout, whatever the token asks for.
  if (Background == clNone || (e.fActiveLineColor != clNone && currentLine)) Background = EditorBG();
  if (Foreground == clNone) Foreground = e.Font()->Color();
  if (!tokText.empty()) {
    const bool blanks = AllBlanks(Text);
    // Blanks show neither weight nor slant, so a space after a bold word joins its run. An
    // underline would show, and prevents this.
    const bool sameStyle =
        Style == tokStyle || (!Style.Contains(fsUnderline) && !tokStyle.Contains(fsUnderline) && blanks);
    // Token colours are ignored where the special line or the full selection sets them, and blanks
    // show no foreground.
    const bool sameColors = (specialLine && !e.fOptions.Contains(eoSpecialLineDefaultFg)) || lineSelected ||
                            (Background == tokBg && (Foreground == tokFg || blanks));
    // The runs must touch: 4 columns before and 3 characters mean that the next token has to start
    // at 7.
    if (sameStyle && sameColors && CharsBefore == tokCharsBefore + static_cast<Integer>(tokText.size())) {
      tokText += Text;
      return;
    }
    // Differs from the run so far, which is painted before the new one begins.
    Flush(false);
  }
  tokText = Text;
  tokCharsBefore = CharsBefore;
  tokFg = Foreground;
  tokBg = Background;
  tokStyle = Style;
}

void TSrcEditPainter::Flush(bool FillToEnd) {
  const Integer length = static_cast<Integer>(tokText.size());
  // The run's visible columns, c2 being one past its end: 4 before and a length of 3 give 5 and 8.
  const Integer c1 = std::max(firstCol, tokCharsBefore + 1);
  const Integer c2 = std::min(lastCol, tokCharsBefore + length + 1);
  bool u1 = false, u2 = false, complex = false, sel = lineSelected;
  if (complexLine) {
    // u1 and u2 say that unselected text stands before or after the selected part. For a run from
    // 5 to 8 and a selection from 6 to 7 both are true, and three pieces are painted.
    u1 = c1 < lineSelStart;
    sel = c1 < lineSelEnd && c2 >= lineSelStart;
    u2 = c2 >= lineSelEnd;
    complex = sel && (u1 || u2);
  }
  if (length > 0) {
    // A special line keeps the handler's colours; with eoSpecialLineDefaultFg the foreground comes
    // from the token.
    if (!specialLine) {
      fg = tokFg;
      bg = tokBg;
    } else if (e.fOptions.Contains(eoSpecialLineDefaultFg)) {
      fg = tokFg;
    }
    drawer->SetStyle(tokStyle);
    if (complex) {
      if (u1) {
        SetColors(false);
        rcToken.Right = ColumnX(lineSelStart);
        // The last column may lie one too far: rcToken.Right clips the text at the selection's
        // edge.
        PaintPiece(c1, lineSelStart);
      }
      SetColors(true);
      rcToken.Right = ColumnX(std::min(lineSelEnd, c2));
      PaintPiece(std::max(c1, lineSelStart), std::min(lineSelEnd, c2));
      if (u2) {
        SetColors(false);
        rcToken.Right = ColumnX(c2);
        PaintPiece(lineSelEnd, c2);
      }
    } else {
      SetColors(sel);
      rcToken.Right = ColumnX(c2);
      PaintPiece(c1, c2);
    }
  }
  if (FillToEnd && rcToken.Left < rcLine.Right) {
    // bg still holds the last token's colour, which must not run on to the end of the row.
    if (!specialLine) bg = EditorBG();
    // The overhang of a bold or italic last character stays painted.
    rcToken.Left += Overhang();
    if (complexLine) {
      // Up to the selection, through it and beyond it. Spans already covered by text paint
      // nothing, since FillSpan does not move back.
      FillSpan(ColumnX(lineSelStart), false);
      FillSpan(ColumnX(lineSelEnd), true);
      FillSpan(rcLine.Right, false);
    } else {
      FillSpan(rcLine.Right, lineSelected);
    }
  }
  // Cleared last, because Overhang needs the run's final character.
  tokText.clear();
}

Integer TSrcEditPainter::Overhang() const {
  // No allowance without text or for a plain style.
  if (tokText.empty() || tokStyle.Empty()) return 0;
  const Char last = tokText.back();
  ABC abc{};
  // The call fails for fonts that are not TrueType; no overhang is assumed then.
  if (!GetCharABCWidthsW(dc, last, last, &abc)) return 0;
  // A negative C means that the ink passes the advance width, so it is not subtracted. A 0, B 10
  // and C -2 in a cell of 8 give an overhang of 2.
  const Integer real = abc.abcA + static_cast<Integer>(abc.abcB) + (abc.abcC >= 0 ? abc.abcC : 0);
  return std::max(real - e.fCharWidth * drawer->CellsOf(last), 0);
}

void TSrcEditPainter::FillSpan(Integer Right, bool Selected) {
  Right = std::min(Right, rcLine.Right);
  if (rcToken.Left < Right) {
    SetColors(Selected);
    FillOpaque(dc, TRect{rcToken.Left, rcLine.Top, Right, rcLine.Bottom});
  }
  // Moves right or stays, so successive spans neither overlap nor repaint text.
  rcToken.Left = std::max(rcToken.Left, Right);
}

void TSrcEditPainter::PaintPiece(Integer First, Integer Last) {
  // Runs on every exit, so the next piece begins where this one ends even if nothing was drawn.
  TScopeExit advance([this] { rcToken.Left = std::max(rcToken.Left, rcToken.Right); });
  if (Last < First || rcToken.Right <= rcToken.Left) return;
  const Integer offset = First - tokCharsBefore;  // 1-based in the run's text
  const Integer length = static_cast<Integer>(tokText.size());
  Integer x = ColumnX(First);
  // No character of the run lies here: only the background is painted.
  if (offset > length || offset < 1) {
    drawer->ExtTextOut(x, rcToken.Top, {tooOpaque, tooClipped}, rcToken, nullptr, 0);
    return;
  }
  Integer count = std::min(Last - First + 1, length - offset + 1);
  String piece = tokText.substr(static_cast<size_t>(offset - 1), static_cast<size_t>(count));
  // Keeps the tabs, which are about to be replaced by blanks in piece.
  const String received = piece;
  if (!piece.empty() && piece[0] == WideGlyphFiller) {
    // Starting inside a glyph's fillers: the glyph is drawn whole, from its
    // first cell.
    size_t skipped = 0;
    while (skipped < piece.size() && piece[skipped] == WideGlyphFiller) ++skipped;
    if (skipped < piece.size()) {
      const Integer cells = drawer->CellsOf(piece[skipped]);
      // Fillers stand before their glyph. A glyph of three cells entered at its second filler has
      // one skipped, so x goes back 3 - 1 - 1 = 1 cell.
      x -= (cells - static_cast<Integer>(skipped) - 1) * e.fCharWidth;
    }
  }
  const bool special = e.fOptions.Contains(eoShowSpecialChars);
  bool hasTab = false;
  for (Char& c : piece) {
    if (c == u' ' && special) {
      c = SpaceGlyph;
    } else if (c == u'\t') {
      c = u' ';
      hasTab = true;
    }
  }
  if (e.fWordWrapPlugin) {
    const Integer width = e.ClientWidth();
    // With wrapping, characters that would pass the client's right edge are dropped, and so are
    // trailing fillers whose glyph is not in the piece.
    while (count > 0 && (int64_t{x} + int64_t{count} * e.fCharWidth > width ||
                         piece[static_cast<size_t>(count - 1)] == WideGlyphFiller))
      --count;
  }
  Integer drawn = count;
  const String text = StripWideGlyphFillers(piece, 1, drawn);
  // The rectangle is filled to its full width even when the text is shorter.
  drawer->ExtTextOut(x, rcToken.Top, {tooOpaque, tooClipped}, rcToken, text.c_str(), drawn);
  if (!special || !hasTab) return;
  // At least 1, as it divides below.
  const Integer tabWidth = std::max(e.fTabWidth, 1);
  for (Integer i = 0; i < static_cast<Integer>(received.size());) {
    if (received[static_cast<size_t>(i)] != u'\t') {
      ++i;
      continue;
    }
    const Integer column = First + i;  // the tab's display column
    // The cells up to the next tab stop: at column 6 with a width of 8 they are 6, 7 and 8, so n
    // becomes 3.
    Integer n = 1;
    while ((column + n - 1) % tabWidth != 0) ++n;
    // Centres the arrow: in the middle cell for an odd n, across the two middle cells for an even
    // one. For column 6 and n = 3 it stands in column 7.
    const Integer ax = ColumnX(column + n / 2 - 1) + (n % 2 ? e.fCharWidth : e.fCharWidth / 2);
    TRect cell{std::max(ax, rcToken.Left), rcToken.Top, std::min(ax + e.fCharWidth, rcToken.Right), rcToken.Bottom};
    if (cell.Right > cell.Left) drawer->ExtTextOut(ax, rcToken.Top, {tooOpaque, tooClipped}, cell, &TabGlyph, 1);
    i += n;
  }
}

// ---------------------------------------------------------------------------
// Paint and the gutter

void TCustomSrcEdit::Paint() {
  const TRect clip = Canvas()->ClipRect();
  // At least 1, since both divide below.
  const Integer cw = std::max(fCharWidth, 1), th = std::max(fTextHeight, 1);
  Integer firstCol = fLeftChar;
  // With the view at column 1, a gutter of 30 and width 8, a clip from pixel 112 skips (112 - 32)
  // / 8 = 10 columns and starts at 11.
  if (clip.Left > fGutterWidth + 2) firstCol += (clip.Left - fGutterWidth - 2) / cw;
  // Rounded up, so a column that is partly uncovered is painted too.
  const Integer lastCol = fLeftChar + (clip.Right + cw - fGutterWidth - 3) / cw;
  const Integer firstRow = std::max(fTopLine + clip.Top / th, fTopLine);
  // At least one row, so an empty text still gets its background.
  const Integer lastRow = std::max(std::min(fTopLine + (clip.Bottom + th - 1) / th, DisplayLineCount()), 1);
  HideEditorCaret();
  // The caret is hidden while the pixels under it change, and is restored on every exit.
  TScopeExit caret([this] { UpdateCaret(); });
  if (clip.Left < fGutterWidth) PaintGutter(TRect{clip.Left, clip.Top, fGutterWidth, clip.Bottom}, firstRow, lastRow);
  if (clip.Right > fGutterWidth)
    PaintTextLines(TRect{std::max(clip.Left, fGutterWidth), clip.Top, clip.Right, clip.Bottom}, firstRow, lastRow,
                   firstCol, lastCol);
  // By index: a plug-in may free another as it paints.
  for (size_t i = 0; i < fPlugins.size(); ++i) fPlugins[i]->AfterPaint(Canvas(), clip, firstRow, lastRow);
  // The paint event and the transient paint follow the plug-ins and so draw over them.
  FirePaint(Canvas());
  FireTransientPaint(ttAfter);
}

void TCustomSrcEdit::PaintTextLines(const TRect& AClip, Integer aFirstRow, Integer aLastRow, Integer FirstCol,
                                    Integer LastCol) {
  TSrcEditPainter(*this, AClip, aFirstRow, aLastRow, FirstCol, LastCol).Run();
}

void TCustomSrcEdit::PaintGutter(const TRect& AClip, Integer aFirstRow, Integer aLastRow) {
  TCanvas* canvas = Canvas();
  const Integer firstLine = RowToLine(aFirstRow), lastLine = RowToLine(aLastRow);
  const bool gradient = fGutter->Gradient();
  // Drawn over the whole gutter and not just the clip, so that its steps fall in the same place at
  // every paint.
  if (gradient)
    DrawColorGradient(canvas, fGutter->GradientStartColor(), fGutter->GradientEndColor(), fGutter->GradientSteps(),
                      TRect{0, 0, fGutterWidth, ClientHeight()}, true);
  canvas->Brush()->SetColor(fGutter->Color());
  if (fGutter->ShowLineNumbers()) {
    // The numbers go straight to the DC in the gutter's font (or the
    // editor's plain one): switching the drawer's base font to it and back
    // would drop the drawer's fonts and measured cells at every paint.
    const bool gutterFont = fGutter->UseFontStyle();
    HFONT font = gutterFont ? fGutter->Font()->Handle() : nullptr;
    if (!gutterFont) {
      // Clears bold and the like, so that the handle fetched next is the plain font.
      fTextDrawer->SetStyle({});
      font = fTextDrawer->FontStock()->FontHandle();
    }
    HDC dc = canvas->Handle();
    // The canvas knows nothing of the font and colours set directly on the DC, so they are undone
    // before it draws again.
    const int saved = SaveDC(dc);
    TScopeExit restore([dc, saved] { RestoreDC(dc, saved); });
    SelectObject(dc, font);
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(gutterFont ? fGutter->Font()->Color() : Font()->Color())));
    SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(fGutter->Color())));
    SetBkMode(dc, OPAQUE);
    TRect rc{AClip.Left, AClip.Top, std::max(AClip.Right, fGutterWidth - 2), AClip.Top};
    for (Integer line = firstLine; line <= lastLine; ++line) {
      const Integer top = (LineToRow(line) - fTopLine) * fTextHeight;
      // Numbers stand on a line's first row only. If the lines start at rows 8 and 11, this fills
      // rows 9 and 10 between them.
      if (fWordWrapPlugin && !gradient) FillOpaque(dc, TRect{rc.Left, rc.Bottom, rc.Right, top});
      rc.Top = top;
      rc.Bottom = top + fTextHeight;
      String text = fGutter->FormatLineNumber(line);
      // The handler may replace the text, so it runs before the measuring.
      if (OnGutterGetText) OnGutterGetText(this, line, text);
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      // Aligned to the right: a gutter of 40, an offset of 2 and a text 18 wide give x = 18.
      const Integer x = fGutterWidth - fGutter->RightOffset() - size.cx - 2;
      const Integer y = top + (fTextHeight - size.cy) / 2;
      const RECT r{rc.Left, rc.Top, rc.Right, rc.Bottom};
      if (gradient) {
        // Leaves the gradient visible behind the digits.
        SetBkMode(dc, TRANSPARENT);
        ExtTextOutW(dc, x, y, 0, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        SetBkMode(dc, OPAQUE);
      } else {
        ExtTextOutW(dc, x, y, ETO_OPAQUE, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
      }
    }
    // Fills what remains below the last number.
    if (!gradient) FillOpaque(dc, TRect{rc.Left, std::max(rc.Bottom, AClip.Top), rc.Right, AClip.Bottom});
  } else if (!gradient) {
    canvas->FillRect(AClip);
  }

  if (fWordWrapPlugin && fWordWrapGlyph->Visible()) {
    if (gradient) canvas->Brush()->SetStyle(bsClear);
    const Integer x = fGutterWidth - fGutter->RightOffset() - fWordWrapGlyph->Width() - 2;
    // A row that is not the first of its line continues a wrapped one and gets the glyph.
    for (Integer row = aFirstRow; row <= aLastRow; ++row)
      if (LineToRow(RowToLine(row)) != row)
        fWordWrapGlyph->Draw(canvas, x, (row - fTopLine) * fTextHeight, fTextHeight);
    if (gradient) canvas->Brush()->SetStyle(bsSolid);
  }

  if (fGutter->BorderStyle() != gbsNone && AClip.Right >= fGutterWidth - 2) {
    HDC dc = canvas->Handle();
    auto vertical = [&](Integer x, TColor color) { VerticalLine(dc, x, AClip.Top, AClip.Bottom, color); };
    if (fGutter->BorderStyle() == gbsMiddle) {
      // The middle style puts the border one pixel in and finishes the edge in the gutter's
      // colour.
      vertical(fGutterWidth - 2, fGutter->BorderColor());
      vertical(fGutterWidth - 1, fGutter->Color());
    } else {
      vertical(fGutterWidth - 1, fGutter->BorderColor());
    }
  }

  // Last, so that marks lie over numbers and border.
  PaintMarks(firstLine, lastLine, aFirstRow, aLastRow);
}

void TCustomSrcEdit::PaintMarks(Integer FirstLine, Integer LastLine, Integer FirstRow, Integer LastRow) {
  // One running offset per painted row, so that several marks in a row stand side by side.
  std::vector<Integer> offsets(static_cast<size_t>(std::max(LastRow - FirstRow + 1, 0)), 0);
  auto offsetOf = [&](Integer row) -> Integer* {
    // A line's first row may lie above the painted ones; its marks are then not drawn.
    if (row < FirstRow || row > LastRow) return nullptr;
    return &offsets[static_cast<size_t>(row - FirstRow)];
  };
  if (fBookMarkOpt->GlyphsVisible() && fMarkList->Count() > 0 && LastLine >= FirstLine) {
    TCustomImageList* images = fBookMarkOpt->BookmarkImages();
    const bool bookmarksFirst = fBookMarkOpt->DrawBookmarksFirst();
    auto draw = [&](TSrcEditMark* mark, bool firstKind) {
      const Integer row = LineToRow(mark->Line());
      Integer* offset = offsetOf(row);
      if (!offset) return;
      const Integer y = (row - fTopLine) * fTextHeight;
      if (images && !mark->InternalImage()) {
        // An index outside the image list draws nothing and takes up no room.
        if (mark->ImageIndex() < 0 || mark->ImageIndex() >= images->Count()) return;
        // The first kind starts at the margin each time, and the other leaves that slot free. With
        // a margin of 2 and an Xoffset of 12, one stands at 2 and the others at 14 and 26.
        if (firstKind)
          *offset = 0;
        else if (*offset == 0)
          *offset = fBookMarkOpt->Xoffset();
        images->Draw(Canvas(), fBookMarkOpt->LeftMargin() + *offset, y, mark->ImageIndex());
        *offset += fBookMarkOpt->Xoffset();
      } else if (mark->ImageIndex() >= 0 && mark->ImageIndex() <= 9) {
        // A built-in image is drawn only in a row still empty, but takes its slot either way.
        if (*offset == 0)
          InternalImage()->Draw(Canvas(), mark->ImageIndex(), fBookMarkOpt->LeftMargin() + *offset, y, fTextHeight);
        *offset += fBookMarkOpt->Xoffset();
      }
    };
    bool skipped = false;
    // The kind wanted first is drawn in pass 0 and the rest in pass 1, which is left out when
    // nothing was put off.
    for (Integer pass = 0; pass < 2; ++pass) {
      if (pass == 1 && !skipped) break;
      for (Integer i = 0; i < fMarkList->Count(); ++i) {
        TSrcEditMark* mark = fMarkList->Items(i);
        if (!mark->Visible() || mark->Line() < FirstLine || mark->Line() > LastLine) continue;
        const bool firstKind = mark->IsBookmark() == bookmarksFirst;
        if (pass == 0 && !firstKind) {
          skipped = true;
          continue;
        }
        if (pass == 1 && firstKind) continue;
        draw(mark, firstKind);
      }
    }
  }
  if (!OnGutterPaint) return;
  for (Integer line = FirstLine; line <= LastLine; ++line) {
    const Integer row = LineToRow(line);
    const Integer* offset = offsetOf(row);
    // The handler learns where the free space after the marks begins, or 0 for a line whose first
    // row is not painted. Its y may then be negative.
    OnGutterPaint(this, line, offset ? *offset : 0, (row - fTopLine) * fTextHeight);
  }
}

// ---------------------------------------------------------------------------
// Plug-ins

TSrcEditPlugin::TSrcEditPlugin(TCustomSrcEdit* AOwner) : fOwner(AOwner) {
  // Registers itself, so Paint calls it from now on. Without an owner it simply stays unattached.
  if (fOwner) fOwner->fPlugins.push_back(this);
}

TSrcEditPlugin::~TSrcEditPlugin() {
  if (!fOwner) return;
  auto& list = fOwner->fPlugins;
  // Leaves the owner's list, so that Paint does not call a freed plug-in.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Does nothing unless overridden.
void TSrcEditPlugin::AfterPaint(TCanvas*, const TRect&, Integer, Integer) {}

}  // namespace editor

QM_CLASS_IMPL(editor::TSrcEditPlugin)
