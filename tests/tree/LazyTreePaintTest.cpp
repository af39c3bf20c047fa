// Painting trees: rows through the row bitmap, selection, grid lines,
// buttons, the empty-list message and the order of the paint events.
#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/PngImage.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// A tree whose cells show a caption "Node N", as the string tree will, so
// that selections and content have a width.
class TCaptionTree : public TTestTree {
  QM_CLASS(TCaptionTree, TTestTree)
 public:
  explicit TCaptionTree(TComponent* owner) : TTestTree(owner) {}
  static constexpr Integer CaptionWidth = 50;

 protected:
  // Every cell claims the same 50 pixels whatever its text, so the extent of a selection does not
  // depend on the font.
  Integer DoGetNodeWidth(PLazyNode, TColumnIndex, TCanvas*) override { return CaptionWidth; }
  void PaintNodeContent(TLTPaintInfo& info) override {
    // The index counts from 0 among the siblings, and only columns above 0 add a suffix: the first
    // node reads "Node 0" in column 0 or with no columns, and "Node 0.2" in column 2.
    const String text = u"Node " + IntToStr(static_cast<Integer>(info.Node->Index)) +
                        (info.Column > 0 ? u"." + IntToStr(info.Column) : String());
    // With an opaque background mode the text output would fill the box behind the letters and
    // cover the selection or tree lines already painted there.
    SetBkMode(info.Canvas->Handle(), TRANSPARENT);
    info.Canvas->Font()->SetColor(info.Node->States.Contains(vsSelected) ? clHighlightText : clWindowText);
    info.Canvas->TextOut(info.ContentRect.Left + 2, info.ContentRect.Top + 2, text);
  }
};
QM_CLASS_IMPL(TCaptionTree)

class LazyTreePaint : public TLazyTreeTest {
 protected:
  // A shown tree of `count` top-level nodes, 200x120.
  TCaptionTree* NewPaintTree(int count) {
    TCaptionTree* t = NewShownTree<TCaptionTree>();
    t->SetBounds(0, 0, 200, 120);
    t->SetRootNodeCount(static_cast<uint32_t>(count));
    // Handles the messages that sizing and filling the tree have queued, so a test starts from a
    // settled tree.
    Pump();
    return t;
  }
  // The tree painted into a bitmap of its client size, pre-filled with `fill`.
  static TOwned<TBitmap> PaintInto(TBaseLazyTree* t, TLTInternalPaintOptions options, TColor fill = clBlue) {
    // The borders may take part of the 200x120 bounds, so the bitmap follows the client area.
    // Bitmap and client coordinates are then the same.
    TOwned<TBitmap> b = MakeOwned<TBitmap>(t->ClientWidth(), t->ClientHeight());
    // The fill marks what the paint leaves alone: a pixel that is still blue afterwards was not
    // touched. Tests that count clBlue therefore must not give the tree that colour.
    b->Canvas()->Brush()->SetColor(fill);
    b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
    t->PaintTree(b->Canvas(), TRect{0, 0, b->Width(), b->Height()}, TPoint{0, 0}, options);
    return b;
  }
  // Colours such as clWindowText are system colour indices, not RGB values. Both sides of a
  // comparison go through ColorToRGB, here and in Count, or equal colours would not match.
  static TColor At(TBitmap* b, Integer x, Integer y) { return ColorToRGB(b->Canvas()->Pixels(x, y)); }
  // Right and bottom are exclusive, so TRect{0, 18, w, 36} is exactly the second 18-pixel row, w *
  // 18 pixels.
  static int Count(TBitmap* b, const TRect& r, TColor c) {
    int n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) n += At(b, x, y) == ColorToRGB(c);
    return n;
  }
  // The usual set for a whole paint. poSelectedOnly and poUnbuffered are left out, and the tests
  // that need them add them.
  static constexpr TLTInternalPaintOptions AllOptions{poBackground, poColumnColor, poDrawFocusRect,
                                                      poDrawSelection, poDrawDropMark, poGridLines};
  static void Paint(TBaseLazyTree* t, TLTPaintOption o, bool on) {
    // Changes one option in a copy and hands the whole set back through the setter, so the other
    // paint options stay as they were.
    TLTPaintOptions p = t->TreeOptions()->PaintOptions();
    if (on) p.Include(o);
    else p.Exclude(o);
    t->TreeOptions()->SetPaintOptions(p);
  }
};

TEST_F(LazyTreePaint, RowsAreErasedInTheTreeColourAndBelowThemTheBackgroundToo) {
  TCaptionTree* t = NewPaintTree(2);
  t->SetColor(clWhite);
  TOwned<TBitmap> b = PaintInto(t, AllOptions);
  const Integer w = t->ClientWidth(), h = t->ClientHeight();
  // No blue left over the whole client area means that the two rows and the space under them were
  // all painted.
  EXPECT_EQ(Count(b.get(), TRect{0, 0, w, h}, clBlue), 0);
  // The captions are there, one row apart.
  EXPECT_GT(Count(b.get(), TRect{18, 0, w, 18}, clWindowText), 5);
  // Both areas start at x 18, behind the first indent, so that lines or buttons there are not
  // counted as text. A low bound of 5 pixels leaves room for different fonts.
  EXPECT_GT(Count(b.get(), TRect{18, 18, w, 36}, clWindowText), 5);
  // Two rows of 18 pixels end at y 36, and no text may appear from there on.
  EXPECT_EQ(Count(b.get(), TRect{0, 36, w, h}, clWindowText), 0);
}

TEST_F(LazyTreePaint, TriangleButtonsAreDrawnInTheIndentOfAParent) {
  TCaptionTree* t = NewPaintTree(0);
  t->SetColor(clWhite);
  // Tree lines run through the same indent and could be mistaken for a part of a button at the
  // sampled points.
  Paint(t, toShowTreeLines, false);
  t->SetButtonStyle(bsTriangle);
  PLazyNode open = t->AddChild(nullptr);
  t->AddChild(open);
  t->SetExpanded(open, true);
  PLazyNode closed = t->AddChild(nullptr);
  t->AddChild(closed);
  TOwned<TBitmap> b = PaintInto(t, AllOptions);
  // The button stands centred in the first indent: x from (18 - 9 + 1) / 2,
  // y from 5 in an 18-pixel row.
  const Integer bx = 5, by = 5;
  // The open node is row 0, its child row 1 and the closed node row 2, whose top is therefore at
  // 36. The closed node's own child takes no row.
  const Integer closedTop = 2 * 18;
  struct Case {
    Integer X, Y;
    bool Black;
  };
  // The open triangle points down: its upper edge runs from x 0 to 8 at y 2, with the tip at (4,
  // 6). The closed one points right: its left edge runs from y 0 to 8 at x 2, with the tip at (6,
  // 4), which is (11, 45) in the bitmap. The two false cases lie just outside the shapes, so a
  // filled square would fail.
  for (const Case& k : {Case{bx + 0, by + 2, true}, Case{bx + 8, by + 2, true}, Case{bx + 4, by + 6, true},
                        Case{bx + 4, by + 0, false}, Case{bx + 2, closedTop + by + 0, true},
                        Case{bx + 6, closedTop + by + 4, true}, Case{bx + 2, closedTop + by + 8, true},
                        Case{bx + 7, closedTop + by + 0, false}})
    EXPECT_EQ(At(b.get(), k.X, k.Y) == 0, k.Black) << k.X << "," << k.Y;
}

TEST_F(LazyTreePaint, TheEmptyListMessageStandsInGreyInsideItsMargins) {
  TCaptionTree* t = NewPaintTree(0);
  t->SetColor(clWhite);
  const Integer w = t->ClientWidth(), h = t->ClientHeight();
  TOwned<TBitmap> plain = PaintInto(t, AllOptions);
  // Without a message the empty tree is plain white, so any grey counted later comes from the
  // message.
  EXPECT_EQ(Count(plain.get(), TRect{0, 0, w, h}, clWhite), w * h);
  t->SetEmptyListMessage(u"Nothing to show in this tree at all, really nothing");
  TOwned<TBitmap> b = PaintInto(t, AllOptions);
  // Counted over the whole client area first. The same count inside the margins then proves that
  // no grey pixel lies outside them.
  const int grey = Count(b.get(), TRect{0, 0, w, h}, clGrayText);
  EXPECT_GT(grey, 20);
  // All of it from (3, 2) to 2 pixels inside the right and bottom edges.
  EXPECT_EQ(Count(b.get(), TRect{3, 2, w - 2, h - 2}, clGrayText), grey);
  // The text has to begin near the upper left corner, not merely lie somewhere inside the margins.
  EXPECT_GT(Count(b.get(), TRect{3, 2, 40, 20}, clGrayText), 0);
}

TEST_F(LazyTreePaint, PaintingFromInsideOnBeforePaintDoesNothing) {
  TCaptionTree* t = NewPaintTree(1);
  int before = 0, after = 0;
  TOwned<TBitmap> inner = MakeOwned<TBitmap>(20, 20);
  t->OnBeforePaint = [&](TBaseLazyTree* s, TCanvas*) {
    ++before;
    // If this nested call painted, it would raise OnBeforePaint again and recurse. A count of 1
    // shows that it returned without raising the event, and the outer paint still reaches
    // OnAfterPaint once.
    s->PaintTree(inner->Canvas(), TRect{0, 0, 20, 20}, TPoint{0, 0}, AllOptions);
  };
  t->OnAfterPaint = [&](TBaseLazyTree*, TCanvas*) { ++after; };
  PaintInto(t, AllOptions);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  // The painting state must be gone after the outer paint, or later paints would be taken for
  // nested ones.
  EXPECT_FALSE(t->TreeStates().Contains(tsPainting));
  // The handlers refer to locals of this test, and the tree is not freed here. They are taken off
  // before those locals go out of scope.
  t->OnBeforePaint = nullptr;
  t->OnAfterPaint = nullptr;
}

TEST_F(LazyTreePaint, SelectedOnlyLeavesTheOtherRowsAsTheyWere) {
  TCaptionTree* t = NewPaintTree(3);
  t->SetColor(clWhite);
  t->SetSelected(t->GetNext(t->GetFirst()), true);
  TOwned<TBitmap> b = PaintInto(t, AllOptions + TLTInternalPaintOptions{poSelectedOnly});
  const Integer w = t->ClientWidth();
  // A count of w * 18 means that every pixel of the row still has the fill. The selected middle
  // row, y 18 to 35, must have none of it left, so it is painted over its full width and not just
  // behind its caption.
  EXPECT_EQ(Count(b.get(), TRect{0, 0, w, 18}, clBlue), w * 18);
  EXPECT_EQ(Count(b.get(), TRect{0, 18, w, 36}, clBlue), 0);
  EXPECT_EQ(Count(b.get(), TRect{0, 36, w, 54}, clBlue), w * 18);
}

TEST_F(LazyTreePaint, SelectionColoursFollowFocusHideSelectionAndPopupMode) {
  TCaptionTree* t = NewPaintTree(2);
  t->SetSelected(t->GetFirst(), true);
  t->Colors()->SetFocusedSelectionColor(clRed);
  t->Colors()->SetUnfocusedSelectionColor(clLime);
  const TRect row{0, 0, t->ClientWidth(), 18};
  // The expected colours below hold for a tree without the focus. With the focus the first case
  // would not test the unfocused colour.
  ASSERT_FALSE(t->Focused());
  struct Case {
    bool HideSelection, PopupMode;
    TColor Present, Absent;
  };
  // Without the focus the selection is lime, and hiding it leaves neither colour, which clNone
  // stands for here. Popup mode paints it red as if the tree had the focus, and does so even when
  // the selection is to be hidden.
  for (const Case& k : {Case{false, false, clLime, clRed}, Case{true, false, clNone, clNone},
                        Case{true, true, clRed, clLime}, Case{false, true, clRed, clLime}}) {
    Paint(t, toHideSelection, k.HideSelection);
    Paint(t, toPopupMode, k.PopupMode);
    TOwned<TBitmap> b = PaintInto(t, AllOptions);
    if (k.Present == clNone) {
      EXPECT_EQ(Count(b.get(), row, clRed) + Count(b.get(), row, clLime), 0) << k.HideSelection << k.PopupMode;
    } else {
      // The caption's letters cover part of the selection, so only a lower bound is asked for the
      // colour that must be there, while the other one must be missing altogether.
      EXPECT_GT(Count(b.get(), row, k.Present), 100) << k.HideSelection << k.PopupMode;
      EXPECT_EQ(Count(b.get(), row, k.Absent), 0) << k.HideSelection << k.PopupMode;
    }
  }
}

TEST_F(LazyTreePaint, NoVerticalGridLineRightOfTheLastColumnWhenTheHeaderAutoResizes) {
  TCaptionTree* t = NewPaintTree(2);
  t->SetColor(clWhite);
  t->Colors()->SetGridLineColor(clRed);
  // A dotted line has gaps, and the single pixels sampled below could fall into one.
  t->SetLineStyle(lsSolid);
  Paint(t, toShowVertGridLines, true);
  TLTHeader* h = t->Header();
  // Columns of 80 pixels end at 80 and 160. Each line takes the last pixel inside its column, so
  // it is expected at x 79 and 159.
  h->Columns()->Add()->SetWidth(80);
  h->Columns()->Add()->SetWidth(80);
  TOwned<TBitmap> b = PaintInto(t, AllOptions);
  EXPECT_EQ(At(b.get(), 79, 5), ColorToRGB(clRed));
  EXPECT_EQ(At(b.get(), 159, 5), ColorToRGB(clRed));
  h->SetOptions(h->Options() + hoAutoResize);
  b = PaintInto(t, AllOptions);
  // Auto-resizing may change the last column's width, so its edge is read back from the columns.
  // The line still found at 79 shows that the first column kept its width and that only the last
  // line is dropped.
  const Integer lastRight = h->Columns()->TotalWidth() - 1;
  EXPECT_EQ(At(b.get(), 79, 5), ColorToRGB(clRed));
  EXPECT_NE(At(b.get(), lastRight, 5), ColorToRGB(clRed));
}

TEST_F(LazyTreePaint, PaintEventsComeInTheirOrder) {
  TCaptionTree* t = NewPaintTree(1);
  // One row of 18 pixels leaves space below it, so the background under the rows is painted as
  // well and its event takes part in the order.
  t->SetBounds(0, 0, 200, 40);
  std::vector<String> events;
  t->OnBeforePaint = [&](TBaseLazyTree*, TCanvas*) { events.push_back(u"BeforePaint"); };
  // Here and below, the parameters passed by reference are left as they come, so the handlers only
  // record and the tree goes on with its own painting.
  t->OnBeforeItemPaint = [&](TBaseLazyTree*, TCanvas*, PLazyNode, const TRect&, bool&) {
    events.push_back(u"BeforeItemPaint");
  };
  t->OnBeforeItemErase = [&](TBaseLazyTree*, TCanvas*, PLazyNode, const TRect&, TColor&, TItemEraseAction&) {
    events.push_back(u"BeforeItemErase");
  };
  t->OnAfterItemErase = [&](TBaseLazyTree*, TCanvas*, PLazyNode, const TRect&) {
    events.push_back(u"AfterItemErase");
  };
  t->OnBeforeCellPaint = [&](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex, TLTCellPaintMode mode, const TRect&,
                             TRect&) {
    // The event carries a mode, and only a call for the painting itself is recorded, so that one
    // made for another purpose does not disturb the list.
    if (mode == cpmPaint) events.push_back(u"BeforeCellPaint");
  };
  t->OnAfterCellPaint = [&](TBaseLazyTree*, TCanvas*, PLazyNode, TColumnIndex, const TRect&) {
    events.push_back(u"AfterCellPaint");
  };
  t->OnAfterItemPaint = [&](TBaseLazyTree*, TCanvas*, PLazyNode, const TRect&) {
    events.push_back(u"AfterItemPaint");
  };
  t->OnPaintBackground = [&](TBaseLazyTree*, TCanvas*, TRect, bool&) { events.push_back(u"PaintBackground"); };
  t->OnAfterPaint = [&](TBaseLazyTree*, TCanvas*) { events.push_back(u"AfterPaint"); };
  PaintInto(t, AllOptions);
  // Comparing whole lists checks the order and also that each event came exactly once for the
  // single row and its single cell.
  EXPECT_EQ(events, (std::vector<String>{u"BeforePaint", u"BeforeItemPaint", u"BeforeItemErase", u"AfterItemErase",
                                         u"BeforeCellPaint", u"AfterCellPaint", u"AfterItemPaint",
                                         u"PaintBackground", u"AfterPaint"}));
  // The handlers hold a reference to the local list of events, so none may stay on the tree after
  // this test.
  t->OnBeforePaint = nullptr;
  t->OnBeforeItemPaint = nullptr;
  t->OnBeforeItemErase = nullptr;
  t->OnAfterItemErase = nullptr;
  t->OnBeforeCellPaint = nullptr;
  t->OnAfterCellPaint = nullptr;
  t->OnAfterItemPaint = nullptr;
  t->OnPaintBackground = nullptr;
  t->OnAfterPaint = nullptr;
}

TEST_F(LazyTreePaint, TheWindowPaintsItsRowsWhereTheyLie) {
  TCaptionTree* t = NewPaintTree(3);
  t->SetColor(clWhite);
  t->Colors()->SetUnfocusedSelectionColor(clLime);
  t->SetSelected(t->GetNext(t->GetFirst()), true);
  // This time the tree paints through its own window messages, and the pixels are read from the
  // window instead of a bitmap.
  t->Invalidate();
  Pump();
  // The second row's caption cell carries the selection, the others not.
  EXPECT_EQ(Pixel(t, 18 + t->Margin() + 1, 18 + 9), Rgb(clLime));
  // The point lies behind the 18-pixel indent and the margin, one pixel into the content. The
  // caption starts at 2, so no letter can cover it. The y values 9, 27 and 45 are the middles of
  // the three rows.
  EXPECT_EQ(Pixel(t, 18 + t->Margin() + 1, 9), Rgb(clWhite));
  EXPECT_EQ(Pixel(t, 18 + t->Margin() + 1, 36 + 9), Rgb(clWhite));
}

TEST_F(LazyTreePaint, UnbufferedPaintingDrawsTheSameRows) {
  TCaptionTree* t = NewPaintTree(3);
  // Tree lines under text painted with a transparent background.
  t->AddChild(t->GetFirst());
  t->SetExpanded(t->GetFirst(), true);
  t->SetColor(clWhite);
  t->SetSelected(t->GetFirst(), true);
  TOwned<TBitmap> buffered = PaintInto(t, AllOptions);
  // Both bitmaps start with the same blue fill, so a pixel that only one of the two ways paints
  // also counts as a difference.
  TOwned<TBitmap> direct = PaintInto(t, AllOptions + TLTInternalPaintOptions{poUnbuffered});
  int differing = 0;
  for (Integer y = 0; y < buffered->Height(); ++y)
    for (Integer x = 0; x < buffered->Width(); ++x) differing += At(buffered.get(), x, y) != At(direct.get(), x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(LazyTreePaint, PrintingPutsTheHeaderAndTheScrolledRowsIntoTheCallersContext) {
  TCaptionTree* t = NewPaintTree(20);
  t->SetColor(clWhite);
  t->Colors()->SetUnfocusedSelectionColor(clLime);
  TLTHeader* h = t->Header();
  h->Columns()->Add()->SetWidth(120);
  h->SetHeight(20);
  // Points checked later depend on these sizes: 10 pixels above the client area is the middle of
  // the 20-pixel header, and x 150 lies right of the 120-pixel column, where only the background
  // colour shows.
  h->SetBackground(clAqua);
  h->SetOptions(h->Options() + hoVisible);
  t->SetSelected(t->GetFirstChild(nullptr)->NextSibling->NextSibling, true);
  // Scrolls by one row of 18 pixels. The selected third row, at y 36 in the tree, now shows at 36
  // - 18 = 18 as the second row.
  t->SetOffsetY(-18);
  t->Invalidate();
  Pump();
  RECT window{};
  GetWindowRect(t->Handle(), &window);
  // Printing with the non-client parts starts at the window's corner, not at the client area's.
  // The difference between the two tells where client pixel (0, 0) lies in the bitmap.
  const TPoint client = t->ClientToScreen(TPoint{0, 0});
  const Integer left = client.X - window.left, top = client.Y - window.top;
  TOwned<TBitmap> b = MakeOwned<TBitmap>(window.right - window.left, window.bottom - window.top);
  auto print = [&](LPARAM flags) {
    // Filled anew for each print, so the result of the first cannot pass for output of the second.
    b->Canvas()->Brush()->SetColor(clBlue);
    b->Canvas()->FillRect(TRect{0, 0, b->Width(), b->Height()});
    SendMessage(t->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(b->Canvas()->Handle()), flags);
  };
  print(PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT);
  // Every client pixel as the window shows it: the selection on the second
  // row shown, the first row scrolled away.
  int differing = 0;
  for (Integer y = 0; y < t->ClientHeight(); ++y)
    for (Integer x = 0; x < t->ClientWidth(); ++x)
      differing += static_cast<COLORREF>(At(b.get(), left + x, top + y)) != Pixel(t, x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(At(b.get(), left + 18 + t->Margin() + 1, top + 18 + 9), ColorToRGB(clLime));
  // The header band right above the client area, right of its column.
  EXPECT_EQ(At(b.get(), left + 150, top - 10), ColorToRGB(clAqua));
  // A hidden tree prints nothing when asked to check.
  t->Hide();
  print(PRF_CHECKVISIBLE | PRF_NONCLIENT | PRF_CLIENT);
  // A bitmap that is blue throughout shows that neither the header nor any row was drawn.
  EXPECT_EQ(Count(b.get(), TRect{0, 0, b->Width(), b->Height()}, clBlue), b->Width() * b->Height());
}

TEST_F(LazyTreePaint, RowsPutStraightIntoTheirPixelsMatchThoseDrawnThroughTheDrawingCalls) {
  // Check images, erased rows and dotted lines go straight into a row
  // bitmap of 32 bits a pixel, and through the drawing calls into one of
  // 24. No captions: text is smoothed on 32 bits a pixel only.
  TTestTree* t = NewShownTree();
  t->SetBounds(0, 0, 200, 150);
  t->SetColor(clWhite);
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toCheckSupport});
  t->TreeOptions()->SetSelectionOptions({toFullRowSelect});
  Paint(t, toShowTreeLines, true);
  Paint(t, toShowButtons, true);
  Paint(t, toShowHorzGridLines, true);
  Paint(t, toShowVertGridLines, true);
  // Every kind and state, a selected row under one, and a main column so
  // narrow that the deepest check boxes are cut by its edge.
  struct Row {
    TCheckType Type;
    TCheckState State;
  };
  PLazyNode parent = t->AddChild(nullptr);
  for (const Row& r : {Row{ctCheckBox, csUncheckedNormal}, Row{ctCheckBox, csCheckedNormal},
                       Row{ctTriStateCheckBox, csMixedNormal}, Row{ctRadioButton, csCheckedNormal},
                       Row{ctButton, csUncheckedNormal}, Row{ctCheckBox, csCheckedPressed}}) {
    PLazyNode n = t->AddChild(parent);
    t->SetCheckType(n, r.Type);
    t->SetCheckState(n, r.State);
  }
  t->SetExpanded(parent, true);
  // Selects the second child, a checked box, so that a check image is also drawn over the
  // selection's colour.
  t->SetSelected(parent->FirstChild->NextSibling, true);
  TLTHeader* h = t->Header();
  // The children stand two indents deep, which leaves their check images 8 pixels before the
  // column ends.
  h->Columns()->Add()->SetWidth(2 * 18 + t->Margin() + 8);
  h->Columns()->Add()->SetWidth(100);
  const TRect all{0, 0, t->ClientWidth(), t->ClientHeight()};
  auto paintAs = [&](TPixelFormat format) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>(all.Right, all.Bottom);
    b->Canvas()->Brush()->SetColor(clBlue);
    b->Canvas()->FillRect(all);
    // The format given here is that of the row bitmap and chooses between the two ways of drawing.
    // The target bitmap is made the same way for both.
    t->PaintTree(b->Canvas(), all, TPoint{0, 0}, AllOptions, format);
    return b;
  };
  TOwned<TBitmap> listed = paintAs(pf24bit);
  TOwned<TBitmap> copied = paintAs(pf32bit);
  int differing = 0;
  for (Integer y = 0; y < all.Bottom; ++y)
    for (Integer x = 0; x < all.Right; ++x) differing += At(listed.get(), x, y) != At(copied.get(), x, y);
  EXPECT_EQ(differing, 0);
  // And there are check images to compare: without them the rows differ.
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() - TLTMiscOptions{toCheckSupport});
  TOwned<TBitmap> unchecked = paintAs(pf32bit);
  int checkPixels = 0;
  for (Integer y = 0; y < all.Bottom; ++y)
    for (Integer x = 0; x < all.Right; ++x) checkPixels += At(unchecked.get(), x, y) != At(copied.get(), x, y);
  // Six rows have a check image, so this asks for more than 240 differing pixels, about 40 a row.
  // It keeps the comparison above from passing with no check images drawn at all.
  EXPECT_GT(checkPixels, 6 * 40);
}

TEST_F(LazyTreePaint, CustomCheckImagesArePaintedAsTheyAreAfterTheirListChanges) {
  TTestTree* t = NewShownTree();
  t->SetColor(clWhite);
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toCheckSupport});
  // A list of 16x16 squares of one colour inside a magenta mask.
  auto fill = [](TImageList* list, TColor colour) {
    TOwned<TBitmap> square = MakeOwned<TBitmap>(16, 16);
    square->Canvas()->Brush()->SetColor(clFuchsia);
    square->Canvas()->FillRect(TRect{0, 0, 16, 16});
    square->Canvas()->Brush()->SetColor(colour);
    square->Canvas()->FillRect(TRect{2, 2, 14, 14});
    // Refills the same list object, so after a second call the tree still holds the same pointer
    // and has to notice that the contents changed.
    list->Clear();
    // All 25 images are alike, so the colour found does not depend on which of them the tree picks
    // for the check state.
    for (int i = 0; i < 25; ++i) list->AddMasked(square.get(), clFuchsia);
  };
  // Created without an owner, so the test has to free this list and the two later ones itself.
  TImageList* checks = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  fill(checks, clRed);
  t->SetCustomCheckImages(checks);
  t->SetCheckImageKind(ckCustom);
  PLazyNode n = t->AddChild(nullptr);
  t->SetCheckType(n, ctCheckBox);
  auto squareColour = [&] {
    TOwned<TBitmap> b = PaintInto(t, AllOptions);
    // The mask shows the row; the square's middle shows the list's colour.
    const Integer left = t->Margin() + 18;
    EXPECT_EQ(At(b.get(), left, 1), ColorToRGB(clWhite));
    // The square is 16 pixels high in an 18-pixel row and so starts at y 1. Its corner at (left,
    // 1) is masked out and shows the white row, while (left + 8, 9) is its middle.
    return At(b.get(), left + 8, 9);
  };
  EXPECT_EQ(squareColour(), ColorToRGB(clRed));
  fill(checks, clBlue);
  EXPECT_EQ(squareColour(), ColorToRGB(clBlue));
  // Another list in its place, and a freed one, are painted as they are.
  TImageList* others = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  fill(others, clLime);
  t->SetCustomCheckImages(others);
  EXPECT_EQ(squareColour(), ColorToRGB(clLime));
  FreeObject(checks);
  // A list created right after another was freed may get the same address. Images remembered by
  // address alone would then still be painted in the old red.
  TImageList* again = NewObject<TImageList>(static_cast<TComponent*>(nullptr));
  fill(again, clYellow);
  t->SetCustomCheckImages(again);
  EXPECT_EQ(squareColour(), ColorToRGB(clYellow));
  // The tree lets go of the last list before it is freed, so it is not left with a pointer to a
  // dead object.
  t->SetCustomCheckImages(nullptr);
  FreeObject(others);
  FreeObject(again);
}

TEST_F(LazyTreePaint, ATreeWithHeaderLinesButtonsChecksGridAndSelectionIsWrittenForAPersonToLookAt) {
  TCaptionTree* t = NewPaintTree(0);
  t->SetBounds(0, 0, 320, 200);
  t->SetColor(clWhite);
  Paint(t, toShowHorzGridLines, true);
  Paint(t, toShowVertGridLines, true);
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toCheckSupport});
  TLTHeader* h = t->Header();
  for (const char16_t* name : {u"Unit", u"Uses", u"Lines"}) {
    TLazyTreeColumn* c = h->Columns()->Add();
    c->SetText(name);
    c->SetWidth(100);
  }
  h->SetOptions(h->Options() + hoVisible);
  for (int i = 0; i < 3; ++i) {
    PLazyNode top = t->AddChild(nullptr);
    t->SetCheckType(top, ctTriStateCheckBox);
    for (int j = 0; j < 2; ++j) {
      PLazyNode child = t->AddChild(top);
      t->SetCheckType(child, ctCheckBox);
      // Only the first top node gets a third level, which gives its two children buttons of their
      // own.
      if (i == 0) t->AddChild(child);
    }
    // The last top node stays collapsed, so the picture shows closed and open buttons together.
    if (i < 2) t->SetExpanded(top, true);
  }
  t->SetCheckState(t->GetFirst()->FirstChild, csCheckedNormal);
  // The rows are the first top node, then its two children, which are both collapsed. The last
  // child is therefore the third row, y 36 to 53, where the selection is looked for at the end.
  t->SetSelected(t->GetFirst()->LastChild, true);
  t->SetFocusedNode(t->GetFirst()->LastChild);
  TOwned<TBitmap> rows = PaintInto(t, AllOptions);
  // The header band above the rows, as the window shows it.
  const Integer hh = h->Height();
  // PaintInto gives the rows without the header, so the picture is higher by the header's height
  // and the rows are drawn below that band.
  TOwned<TBitmap> picture = MakeOwned<TBitmap>(rows->Width(), rows->Height() + hh);
  h->Columns()->PaintHeader(picture->Canvas(), TRect{0, 0, rows->Width(), hh}, TPoint{0, 0});
  picture->Canvas()->Draw(0, hh, rows.get());
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(picture.get());
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // Makes the folder on the first run and does nothing if it is there already.
  std::filesystem::create_directories(dir);
  png->SaveToFile(UTF8ToString((dir / "tree_rows_with_header.png").string()));
  EXPECT_TRUE(std::filesystem::exists(dir / "tree_rows_with_header.png"));
  // The focused, selected row carries the selection colour.
  EXPECT_GT(Count(rows.get(), TRect{0, 36, 100, 54}, t->Colors()->UnfocusedSelectionColor()), 50);
}

}  // namespace
}  // namespace tree_test
