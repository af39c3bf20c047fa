// The string tree's painting and measuring: shortened captions, spans over
// empty cells, the text colours, static text, multi-line rows, the
// measuring events, the editor's text rectangle, and texts of any shape.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/PngImage.h"
#include "tests/tree/LazyStringTreeFixture.h"

namespace tree_test {
namespace {

// What one DoDrawCellText was given, with the canvas font's colour then.
struct TDrawn {
  PLazyNode Node = nullptr;
  TColumnIndex Column = ColumnNone;
  String Text;
  TRect CellRect;
  // Read while OnDrawText runs, which comes after OnPaintText, so a colour the paint handler sets
  // is the one recorded here.
  TColor Color = clNone;
  TFontStyles Style;
};

// The event handlers capture the fixture and read its strings at each call, so a test can change a
// string later without touching the tree's events. The trees of one test share these strings and
// FDrawn: a second NewTextTree also replaces the texts that the first tree shows.
class LazyStringTreePaint : public TLazyTreeTest {
 protected:
  // A shown tree of 200x120 whose nodes show FTexts by index (the default
  // text beyond them), with the given column widths (none: no columns).
  TTextTree* NewTextTree(std::vector<String> texts, std::vector<Integer> columnWidths = {}) {
    TTextTree* t = NewShownTree<TTextTree>();
    t->SetBounds(0, 0, 200, 120);
    for (Integer w : columnWidths) t->Header()->Columns()->Add()->SetWidth(w);
    FTexts = std::move(texts);
    t->OnGetText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType type, String& text) {
      // Static text is the same for every cell. While FStatic is empty there is nothing to show,
      // whatever the options say.
      if (type == ttStatic) {
        text = FStatic;
        return;
      }
      // Column 0 and ColumnNone show the node's own text, columns from 1 on show FSecond. Index
      // counts among siblings, so the first child of a node shows FTexts[0] just as the first
      // top-level node does. A node past the end leaves the text as it came in.
      if (node->Index < FTexts.size()) text = column <= 0 ? FTexts[node->Index] : FSecond;
    };
    // The handler only records. It leaves its last argument alone, so the tree still draws the
    // text itself and the pixel counts have something to find.
    t->OnDrawText = [this](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex column, const String& text,
                           const TRect& cellRect, bool&) {
      FDrawn.push_back(TDrawn{node, column, text, cellRect, canvas->Font()->Color(), canvas->Font()->Style()});
    };
    // The nodes come last, when the columns and handlers that answer for them are in place.
    t->SetRootNodeCount(static_cast<uint32_t>(FTexts.size()));
    Pump();
    return t;
  }
  // Paints the rows straight into a bitmap of the client area's size. Clearing FDrawn first leaves
  // only the cells of this paint in it, so a test that needs just the records can drop the
  // returned bitmap.
  TOwned<TBitmap> PaintInto(TBaseLazyTree* t) {
    FDrawn.clear();
    TOwned<TBitmap> b = MakeOwned<TBitmap>(t->ClientWidth(), t->ClientHeight());
    // The white ground is what Count compares with when it is given clNone.
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
    t->PaintTree(b->Canvas(), TRect{0, 0, b->Width(), b->Height()}, TPoint{0, 0}, AllOptions);
    return b;
  }
  // The pixels of colour c in r (clipped to the bitmap); clNone counts
  // every pixel that is not white.
  static int Count(TBitmap* b, const TRect& r, TColor c) {
    int n = 0;
    // Clipping keeps Pixels inside the bitmap: a Bottom of 200 in a bitmap 120 high stops at row
    // 119. A rectangle wholly outside yields 0.
    for (Integer y = std::max(r.Top, 0); y < std::min(r.Bottom, b->Height()); ++y)
      for (Integer x = std::max(r.Left, 0); x < std::min(r.Right, b->Width()); ++x) {
        // Both colours go through ColorToRGB, so a system colour such as clWindowText is compared
        // by its RGB value. The match is exact, and a pixel blended at the edge of a glyph does
        // not count as the text's colour.
        const TColor p = ColorToRGB(b->Canvas()->Pixels(x, y));
        n += c == clNone ? p != ColorToRGB(clWhite) : p == ColorToRGB(c);
      }
    return n;
  }
  // Finds the first record of the column, whichever node it belongs to, so it suits trees with one
  // row. The pointer leads into FDrawn and is no longer valid after the next PaintInto.
  const TDrawn* DrawnFor(TColumnIndex column) const {
    for (const TDrawn& d : FDrawn)
      if (d.Column == column) return &d;
    return nullptr;
  }
  static constexpr TLTInternalPaintOptions AllOptions{poBackground, poColumnColor, poDrawFocusRect,
                                                      poDrawSelection, poDrawDropMark, poGridLines};

  std::vector<String> FTexts;
  // Left empty, it makes the cells from column 1 on empty, which the column spanning test relies
  // on.
  String FSecond;
  String FStatic;
  std::vector<TDrawn> FDrawn;
};

TEST_F(LazyStringTreePaint, AColumnNarrowerThanItsTextShortensItWithAnEllipsisAndNoColumnsNeverShortens) {
  const String text = u"A caption far too long for its column";
  TTextTree* t = NewTextTree({text}, {80, 100});
  PaintInto(t);
  const TDrawn* d = DrawnFor(0);
  ASSERT_NE(d, nullptr);
  ASSERT_GE(d->Text.size(), 3u);
  EXPECT_EQ(d->Text.substr(d->Text.size() - 3), u"...");
  EXPECT_LT(d->Text.size(), text.size());
  // What stands before the three dots must be the start of the caption: for "A ca..." the first 7
  // - 3 = 4 characters are compared, "A ca".
  EXPECT_EQ(text.substr(0, d->Text.size() - 3), d->Text.substr(0, d->Text.size() - 3));
  EXPECT_LE(t->Canvas()->TextWidth(d->Text), d->CellRect.Right - d->CellRect.Left);

  // A text that fits is drawn whole.
  FTexts = {u"Fits"};
  // The main column's width is cached in the node, so after a change of text the node is
  // invalidated to have it measured again.
  t->InvalidateNode(t->GetFirst());
  PaintInto(t);
  ASSERT_NE(DrawnFor(0), nullptr);
  EXPECT_EQ(DrawnFor(0)->Text, u"Fits");

  TTextTree* plain = NewTextTree({text});
  // The window is now far narrower than the caption, yet without columns the text must reach the
  // drawing uncut.
  plain->SetBounds(0, 0, 60, 40);
  Pump();
  PaintInto(plain);
  ASSERT_NE(DrawnFor(ColumnNone), nullptr);
  EXPECT_EQ(DrawnFor(ColumnNone)->Text, text);
}

TEST_F(LazyStringTreePaint, TheApplicationMayShortenAndMeasureTextItself) {
  const String text = u"A caption far too long for its column";
  TTextTree* t = NewTextTree({text}, {80});
  t->OnShortenString = [](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex, const String& s, Integer space,
                          String& result, bool& done) {
    EXPECT_GT(space, 0);
    // The first two characters are "A" and the space, so the result is "<A >". Setting done makes
    // the tree take it in place of its own shortening.
    result = u"<" + s.substr(0, 2) + u">";
    done = true;
  };
  PaintInto(t);
  ASSERT_NE(DrawnFor(0), nullptr);
  EXPECT_EQ(DrawnFor(0)->Text, u"<A >");

  // The measured width decides whether a text is shortened at all.
  t->OnMeasureTextWidth = [](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex, const String&, Integer& extent) {
    // With a claimed width of 10 the caption fits the column of 80. OnShortenString is still
    // assigned, so getting the full text back shows that it was not asked at all.
    extent = 10;
  };
  t->InvalidateNode(t->GetFirst());
  EXPECT_EQ(t->DoGetNodeWidth(t->GetFirst(), 0), 10 + 2 * t->TextMargin());
  PaintInto(t);
  ASSERT_NE(DrawnFor(0), nullptr);
  EXPECT_EQ(DrawnFor(0)->Text, text);
}

TEST_F(LazyStringTreePaint, AutoSpanLetsATextRunOverEmptyCellsToItsRight) {
  const String text = u"Longer than sixty";
  TTextTree* t = NewTextTree({text}, {60, 150});
  // FSecond is still empty here, so the cell in column 1 has no text and the caption may run on
  // across its 150 pixels. The spanned cell gets no draw call of its own.
  t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + toAutoSpanColumns);
  PaintInto(t);
  ASSERT_NE(DrawnFor(0), nullptr);
  EXPECT_EQ(DrawnFor(0)->Text, text);
  EXPECT_EQ(DrawnFor(1), nullptr);

  // Text in the second cell ends the span, and the same caption has to be cut to fit its own 60
  // pixels.
  FSecond = u"full";
  t->InvalidateNode(t->GetFirst());
  PaintInto(t);
  ASSERT_NE(DrawnFor(0), nullptr);
  EXPECT_NE(DrawnFor(0)->Text, text);
  ASSERT_NE(DrawnFor(1), nullptr);
  EXPECT_EQ(DrawnFor(1)->Text, u"full");
}

TEST_F(LazyStringTreePaint, TheTextTakesTheColourOfTheCellsState) {
  TTextTree* t = NewTextTree({u"one", u"two", u"three"}, {100, 100});
  FSecond = u"second";
  t->Font()->SetColor(clGreen);
  t->Colors()->SetSelectionTextColor(clYellow);
  t->Colors()->SetDisabledColor(clGray);
  PLazyNode one = t->GetFirst();
  PLazyNode two = one->NextSibling;
  PLazyNode three = two->NextSibling;
  t->SetIsDisabled(three, true);
  t->SetFocusedColumn(0);
  t->SetSelected(one, true);

  // The colours in the table are those of a tree that has the focus, so the test stops at once if
  // it could not get it.
  t->SetFocus();
  Pump();
  ASSERT_TRUE(t->Focused());
  PaintInto(t);
  // A cell that was not drawn yields clNone. No expected colour is clNone, so a missing cell fails
  // instead of passing unnoticed.
  auto colorOf = [&](PLazyNode node, TColumnIndex column) {
    for (const TDrawn& d : FDrawn)
      if (d.Node == node && d.Column == column) return d.Color;
    return clNone;
  };
  const struct {
    const char* what;
    PLazyNode node;
    TColumnIndex column;
    TColor expected;
  } cases[] = {
      {"selected, focused column", one, 0, clYellow},
      {"selected, other column", one, 1, clGreen},
      {"not selected", two, 0, clGreen},
      {"disabled", three, 0, clGray},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(colorOf(c.node, c.column), c.expected);
  }
  // The hot node is underlined in the hot colour with hot tracking only.
  t->Colors()->SetHotColor(clPurple);
  // The hot node is set directly, so the test does not depend on where the mouse is. Without
  // toHotTrack it must have no effect on the colour.
  t->SetHot(two);
  PaintInto(t);
  EXPECT_EQ(colorOf(two, 0), clGreen);
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toHotTrack);
  PaintInto(t);
  EXPECT_EQ(colorOf(two, 0), clPurple);
  // Checked over both columns: the underline belongs to each cell of the hot node and must not
  // carry over to the other rows.
  for (const TDrawn& d : FDrawn) EXPECT_EQ(d.Style.Contains(fsUnderline), d.Node == two);
  t->SetHot(nullptr);
  // A full-row selection colours every cell of the row.
  t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + toFullRowSelect);
  PaintInto(t);
  EXPECT_EQ(colorOf(one, 1), clYellow);
  // The handler of OnPaintText has the last word on the font.
  t->OnPaintText = [](TBaseLazyTree*, TCanvas* canvas, PLazyNode, TColumnIndex, TVSTTextType) {
    canvas->Font()->SetColor(clMaroon);
  };
  PaintInto(t);
  EXPECT_EQ(colorOf(two, 0), clMaroon);
}

// Each cell is painted between a saved and a restored device context: the
// canvas must not take the restored context for one that still holds the
// font it selected, or a colour one row was given stays in the next.
TEST_F(LazyStringTreePaint, AColourTheHandlerGivesOneRowStaysOutOfTheRowsAfterIt) {
  TTextTree* t = NewTextTree({u"one", u"two", u"three"}, {100, 100});
  FSecond = u"second";
  PLazyNode one = t->GetFirst();
  PLazyNode two = one->NextSibling;
  // The handler sets no colour for the other rows, so red in row two could only be left over from
  // row one.
  t->OnPaintText = [one](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex, TVSTTextType) {
    if (node == one) canvas->Font()->SetColor(clRed);
  };
  TOwned<TBitmap> b = PaintInto(t);
  for (TColumnIndex column : {0, 1}) {
    SCOPED_TRACE(column);
    EXPECT_GT(Count(b.get(), t->GetDisplayRect(one, column, false), clRed), 5);
    EXPECT_EQ(Count(b.get(), t->GetDisplayRect(two, column, false), clRed), 0);
    // Black pixels in row two prove that its text was drawn, without which the absence of red
    // would mean nothing.
    EXPECT_GT(Count(b.get(), t->GetDisplayRect(two, column, false), clBlack), 5);
  }
}

TEST_F(LazyStringTreePaint, StaticTextFollowsTheNormalTextOnlyWithItsOption) {
  TTextTree* t = NewTextTree({u"Caption"});
  FStatic = u"static";
  // Different colours for the two kinds of text let the pixel counts tell them apart.
  t->OnPaintText = [](TBaseLazyTree*, TCanvas* canvas, PLazyNode, TColumnIndex, TVSTTextType type) {
    canvas->Font()->SetColor(type == ttStatic ? clRed : clBlack);
  };
  const Integer textEnd = t->Margin() + t->TextMargin() + t->Canvas()->TextWidth(u"Caption");
  const Integer rowHeight = static_cast<Integer>(t->DefaultNodeHeight());
  TOwned<TBitmap> without = PaintInto(t);
  EXPECT_EQ(Count(without.get(), TRect{0, 0, 200, rowHeight}, clRed), 0);

  t->GetOptions()->SetStringOptions(t->GetOptions()->StringOptions() + toShowStaticText);
  TOwned<TBitmap> with = PaintInto(t);
  // The static text is looked for one text margin beyond the caption's end. The two counts after
  // it check that it did not run into the caption and that the caption is still there.
  EXPECT_GT(Count(with.get(), TRect{textEnd + t->TextMargin(), 0, 200, rowHeight}, clRed), 10);
  EXPECT_EQ(Count(with.get(), TRect{0, 0, textEnd, rowHeight}, clRed), 0);
  EXPECT_GT(Count(with.get(), TRect{0, 0, textEnd, rowHeight}, clBlack), 10);

  // A centred tree shows none.
  t->SetAlignment(taCenter);
  TOwned<TBitmap> centred = PaintInto(t);
  EXPECT_EQ(Count(centred.get(), TRect{0, 0, 200, rowHeight}, clRed), 0);
}

TEST_F(LazyStringTreePaint, AMultiLineNodesHeightComesFromComputeNodeHeightAndItsLinesArePainted) {
  const String text = u"one two three four five six";
  TTextTree* t = NewTextTree({text}, {70});
  PLazyNode n = t->GetFirst();
  t->SetMultiLine(n, true);
  // ComputeNodeHeight is protected in the tree and opened by TTextTree, hence the cast of the
  // sender.
  t->OnMeasureItem = [](TBaseLazyTree* sender, TCanvas* canvas, PLazyNode node, Integer& height) {
    auto* tree = static_cast<TTextTree*>(sender);
    height = tree->ComputeNodeHeight(canvas, node, 0);
  };
  const Integer line = t->TextHeight();
  const Integer computed = t->ComputeNodeHeight(t->Canvas(), n, 0);
  EXPECT_GE(computed, 3 * line);
  // The height is a whole number of text lines with nothing added, which the checks of the last
  // line further down build on.
  EXPECT_EQ(computed % line, 0);
  // A wider column needs fewer lines, a tree without columns its client width.
  t->Header()->Columns()->Items(0)->SetWidth(190);
  EXPECT_LT(t->ComputeNodeHeight(t->Canvas(), n, 0), computed);
  // A text passed in takes the place of the node's own, so "x" needs one line where the node's
  // caption could need more.
  EXPECT_EQ(t->ComputeNodeHeight(t->Canvas(), n, ColumnNone, u"x"), line);
  // The width must be back at 70 before painting, or the row would not have the height held in
  // computed.
  t->Header()->Columns()->Items(0)->SetWidth(70);

  TOwned<TBitmap> b = PaintInto(t);
  EXPECT_EQ(static_cast<Integer>(t->NodeHeight(n)), computed);
  // Text on the first and on the last line of the row, in the column.
  const Integer textLeft = t->Margin() + static_cast<Integer>(t->Indent());
  EXPECT_GT(Count(b.get(), TRect{textLeft, 0, 70, line}, clNone), 5);
  EXPECT_GT(Count(b.get(), TRect{textLeft, computed - line, 70, computed}, clNone), 5);
  EXPECT_EQ(Count(b.get(), TRect{textLeft, computed, 70, 200}, clNone), 0);
  EXPECT_EQ(Count(b.get(), TRect{70, 0, 200, computed}, clWindowText), 0);
  // A multi-line node is as wide as its column.
  EXPECT_EQ(t->DoGetNodeWidth(n, 0), 70);
}

TEST_F(LazyStringTreePaint, TheEditorsTextRectangleIsTheCellsTextCentredOnOneLine) {
  TTextTree* t = NewTextTree({u"Edit me"}, {120});
  PLazyNode n = t->GetFirst();
  TOwned<TFont> font = MakeOwned<TFont>();
  TRect r;
  String text;
  t->GetTextInfo(n, 0, font.get(), r, text);
  EXPECT_EQ(text, u"Edit me");
  EXPECT_EQ(font->Size(), t->Font()->Size());
  const TRect cell = t->GetDisplayRect(n, 0, true, true, true);
  EXPECT_EQ(r.Left, cell.Left);
  // The rectangle grows by one pixel when the space left over is odd, so that it can be centred
  // exactly. A cell 18 high with text 13 high leaves 5, so the rectangle is 14 high with 2 pixels
  // above and below.
  EXPECT_EQ(r.Bottom - r.Top, t->TextHeight() + (cell.Bottom - cell.Top - t->TextHeight()) % 2);
  EXPECT_NEAR((r.Top + r.Bottom) / 2, (cell.Top + cell.Bottom) / 2, 1);

  // A font the paint handler picks is the editor's too.
  t->OnPaintText = [](TBaseLazyTree*, TCanvas* canvas, PLazyNode, TColumnIndex, TVSTTextType) {
    canvas->Font()->SetSize(20);
  };
  t->GetTextInfo(n, 0, font.get(), r, text);
  EXPECT_EQ(font->Size(), 20);
}

TEST_F(LazyStringTreePaint, TextsOfAnyShapeAreMeasuredShortenedAndDrawn) {
  // A high surrogate without its low half, and a low one without its high half: neither is a valid
  // character in UTF-16.
  const String lone = String(1, static_cast<Char>(0xD800)) + u"x" + String(1, static_cast<Char>(0xDC00));
  // The surrogate pair takes up positions 18 and 19, so a cut after 19 units would split it.
  const String pairAtCut = String(18, u'w') + String(1, static_cast<Char>(0xD83D)) +
                           String(1, static_cast<Char>(0xDE00)) + u"tail";
  const std::vector<String> texts = {
      String(u"nul\0inside", 10), u"cr\rlf\nboth\r\n", lone, pairAtCut, String(20000, u'm'), u"\n", String(1, u'\0'),
  };
  for (bool multiLine : {false, true}) {
    SCOPED_TRACE(multiLine ? "multi-line" : "single line");
    TTextTree* t = NewTextTree(texts, {40, 30});
    TTextTree* plain = NewTextTree(texts);
    for (TTextTree* tree : {t, plain}) {
      // Every row in view, also below a horizontal scroll bar.
      tree->SetBounds(0, 0, 280, 190);
      Pump();
      for (PLazyNode n = tree->GetFirst(); n; n = n->NextSibling) {
        tree->SetMultiLine(n, multiLine);
        EXPECT_GE(tree->ComputeNodeHeight(tree->Canvas(), n, tree == t ? 0 : ColumnNone), 0);
        TRect r;
        String text;
        TOwned<TFont> font = MakeOwned<TFont>();
        tree->GetTextInfo(n, tree == t ? 0 : ColumnNone, font.get(), r, text);
        // The editor must get the text unchanged, with its NULs, line breaks and lone surrogates,
        // even where the painted caption is cut.
        EXPECT_EQ(text, texts[n->Index]);
      }
      PaintInto(tree);
      EXPECT_GE(FDrawn.size(), texts.size());
      // Shortening may add at most the three dots to what it keeps, so no drawn text is longer
      // than its source plus 3.
      for (const TDrawn& d : FDrawn) EXPECT_LE(d.Text.size(), texts[d.Node->Index].size() + 3);
    }
  }
}

// A picture for a person to look at: two columns with a header, a caption
// cut short, a multi-line row, a selected row and static text.
TEST_F(LazyStringTreePaint, APictureShowsShortenedCaptionsAMultiLineRowAndStaticText) {
  TTextTree* t = NewTextTree({u"Units", u"A caption far too long for its column", u"", u"Forms"}, {130, 110});
  t->SetBounds(0, 0, 260, 150);
  TLTHeader* h = t->Header();
  h->Columns()->Items(0)->SetText(u"Unit");
  h->Columns()->Items(1)->SetText(u"Folder");
  h->SetOptions(h->Options() + hoVisible);
  FSecond = u"source/main";
  FStatic = u"(3)";
  t->GetOptions()->SetStringOptions(t->GetOptions()->StringOptions() + toShowStaticText);
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + TLTPaintOptions{toShowHorzGridLines,
                                                                                     toShowVertGridLines});
  PLazyNode units = t->GetFirst();
  // The two children have the indexes 0 and 1, so they show "Units" and the long caption again,
  // one level deeper.
  t->SetChildCount(units, 2);
  t->SetExpanded(units, true);
  PLazyNode multi = units->NextSibling->NextSibling;
  // The handler reads FTexts when asked, so filling the empty third text now is enough for the row
  // to show it.
  FTexts[2] = u"A multi-line row wraps its words";
  t->SetMultiLine(multi, true);
  t->OnMeasureItem = [](TBaseLazyTree* sender, TCanvas* canvas, PLazyNode node, Integer& height) {
    // Rows that are not multi-line leave the height as it came in and keep the default.
    if (node->States.Contains(vsMultiline))
      height = static_cast<TTextTree*>(sender)->ComputeNodeHeight(canvas, node, 0) + 4;
  };
  t->SetSelected(units->FirstChild, true);
  t->SetFocusedNode(units->FirstChild);
  Pump();
  TOwned<TBitmap> rows = PaintInto(t);
  const Integer hh = h->Height();
  // PaintTree delivers only the rows, so the header is painted separately and the rows are placed
  // below it, hh pixels down.
  TOwned<TBitmap> picture = MakeOwned<TBitmap>(rows->Width(), rows->Height() + hh);
  h->Columns()->PaintHeader(picture->Canvas(), TRect{0, 0, rows->Width(), hh}, TPoint{0, 0});
  picture->Canvas()->Draw(0, hh, rows.get());
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(picture.get());
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // An existing directory is no error here, so repeated runs simply write the picture again.
  std::filesystem::create_directories(dir);
  png->SaveToFile(UTF8ToString((dir / "string_tree.png").string()));
  EXPECT_TRUE(std::filesystem::exists(dir / "string_tree.png"));
  // The long caption was cut short; the multi-line row is taller than one line.
  bool shortened = false;
  // The length check keeps a text of nothing but dots from counting as a shortened caption.
  for (const TDrawn& d : FDrawn) shortened = shortened || (d.Text.size() > 3 && d.Text.ends_with(u"..."));
  EXPECT_TRUE(shortened);
  // One line plus the 4 extra pixels would not pass: with a line height of 13 that is 17 against a
  // limit of 26. Two lines give 30, so the text must have wrapped.
  EXPECT_GT(t->NodeHeight(multi), 2u * static_cast<uint32_t>(t->TextHeight()));
}

}  // namespace
}  // namespace tree_test
