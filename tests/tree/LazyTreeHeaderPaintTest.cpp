// The header's painting, read back from bitmaps: sort glyphs, shortened
// captions, pressed cells, drop marks, disabled captions and header check
// boxes, and a picture of a header for a person to look at.
#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/PngImage.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Paints headers into bitmaps and compares them pixel by pixel, mostly with a second picture built
// to show what is expected. NewHeaderTree makes the columns, Paint returns the header in its own
// coordinates, and SameRegion and Count read the pixels back. A reference is painted before the
// state under test is set, or completed by drawing the expected image onto it, so the checks hold
// whatever the fonts and colours of the machine are. The derived tree class makes
// CheckImagesForKind callable from the tests.
class TPaintTree : public TTestTree {
  QM_CLASS(TPaintTree, TTestTree)
 public:
  explicit TPaintTree(TComponent* owner) : TTestTree(owner) {}
  using TBaseLazyTree::CheckImagesForKind;
};
QM_CLASS_IMPL(TPaintTree)

class LazyTreeHeaderPaint : public TLazyTreeTest {
 protected:
  // No window is shown here: the columns are enough, since PaintHeader draws onto whatever canvas
  // it is given. All columns get the same width, so column n starts at n * width.
  TPaintTree* NewHeaderTree(std::initializer_list<const char16_t*> captions, Integer width = 50) {
    auto* t = NewTree<TPaintTree>();
    t->SetBounds(0, 0, 400, 200);
    TLTHeader* h = t->Header();
    for (const char16_t* c : captions) {
      TLazyTreeColumn* col = h->Columns()->Add();
      col->SetText(c);
      col->SetWidth(width);
    }
    return t;
  }
  // The header painted into a bitmap of its own, in header coordinates.
  static TOwned<TBitmap> Paint(TBaseLazyTree* t) {
    TOwned<TBitmap> b(NewObject<TBitmap>());
    b->SetPixelFormat(pf32bit);
    // Ten extra pixels on the right take in the stretch after the last column, so whole-picture
    // comparisons cover that too.
    const Integer w = t->Header()->Columns()->TotalWidth() + 10, h = t->Header()->Height();
    b->SetSize(w, h);
    t->Header()->Columns()->PaintHeader(b->Canvas(), Rect(0, 0, w, h), TPoint{0, 0});
    return b;
  }
  // Whether `a` at each point of `r` shows what `b` shows `dx`, `dy` away.
  static bool SameRegion(TBitmap* a, TBitmap* b, const TRect& r, Integer dx = 0, Integer dy = 0) {
    // `r` is in the coordinates of `b`, and the offset is added for `a` alone. With 1, 1 the pixel
    // (4, 4) of `a` is held against (3, 3) of `b`. An empty rectangle compares as equal.
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x)
        if (a->Canvas()->Pixels(x + dx, y + dy) != b->Canvas()->Pixels(x, y)) return false;
    return true;
  }
  static Integer Count(TBitmap* b, const TRect& r, TColor color) {
    Integer n = 0;
    for (Integer y = r.Top; y < r.Bottom; ++y)
      for (Integer x = r.Left; x < r.Right; ++x) n += b->Canvas()->Pixels(x, y) == ColorToRGB(color);
    return n;
  }
  static TRect Whole(TBitmap* b) { return Rect(0, 0, b->Width(), b->Height()); }
};

TEST_F(LazyTreeHeaderPaint, TheSortGlyphIsTheUtilityImageOfItsDirectionCentredWhenAlone) {
  struct Case {
    TSortDirection Direction;
    Integer Image;
  };
  for (const Case& k : {Case{sdAscending, 3}, Case{sdDescending, 2}}) {
    TPaintTree* t = NewHeaderTree({u"", u"B"});
    TLTHeader* h = t->Header();
    TOwned<TBitmap> expected = Paint(t);
    const Integer w = UtilityImages()->Width(), ht = UtilityImages()->Height();
    // A cell of 50 by 17 with a margin of 2 leaves 46 by 13 for its content. With no caption the
    // glyph is centred in that, so half of what remains goes on either side. This is drawn onto a
    // picture taken before the column was sorted.
    UtilityImages()->Draw(expected->Canvas(), 2 + (46 - w) / 2, 2 + (13 - ht) / 2, k.Image);
    h->SetSortColumn(0);
    h->SetSortDirection(k.Direction);
    TOwned<TBitmap> painted = Paint(t);
    EXPECT_TRUE(SameRegion(painted.get(), expected.get(), Whole(painted.get()))) << k.Image;
    // With the glyphs switched off the pictures must differ, which shows that the match above came
    // from the glyph and not from an image that draws nothing.
    h->SetOptions(h->Options() - hoShowSortGlyphs);
    TOwned<TBitmap> without = Paint(t);
    EXPECT_FALSE(SameRegion(without.get(), expected.get(), Whole(without.get()))) << k.Image;
  }
}

TEST_F(LazyTreeHeaderPaint, ACaptionWiderThanItsCellEndsInAnEllipsisUnlessItWraps) {
  const String caption = u"Declarations and their uses";
  TPaintTree* t = NewHeaderTree({caption.c_str()}, 60);
  TLazyTreeColumn* c = t->Header()->Columns()->Items(0);
  TOwned<TBitmap> painted = Paint(t);
  // The same cell with the shortened caption written out.
  TOwned<TBitmap> b(NewObject<TBitmap>());
  // This bitmap is there for its DC, to measure text. It needs the header's font, or the
  // shortening would stop at another character.
  b->Canvas()->Font()->Assign(t->Header()->Font());
  HDC dc = b->Canvas()->Handle();
  TPoint glyph, sort;
  TSize sortSize;
  TRect text;
  // The rectangle is the 60 by 17 cell less 2 pixels on each side. Both flags are false because
  // the column has neither an image nor a sort glyph, so the text gets the full width left.
  c->ComputeHeaderLayout(dc, Rect(2, 2, 58, 15), false, false, glyph, sort, sortSize, text,
                         DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  const String shortened = ShortenTextWithEllipsis(dc, caption, text.Right - text.Left);
  // These two checks make sure the caption really was too wide. Otherwise the comparison below
  // would hold a text against itself.
  ASSERT_EQ(shortened.substr(shortened.size() - 3), u"...");
  ASSERT_LT(shortened.size(), caption.size());
  // The shortened text fits as it stands, so painting it gives the picture that the long caption
  // must also produce.
  c->SetText(shortened);
  TOwned<TBitmap> expected = Paint(t);
  EXPECT_TRUE(SameRegion(painted.get(), expected.get(), Whole(painted.get())));
  // The long caption has to be back in place before wrapping is switched on, as the short one
  // would have nothing to wrap.
  c->SetText(caption);
  c->SetOptions(c->Options() + coWrapCaption);
  TOwned<TBitmap> wrapped = Paint(t);
  EXPECT_FALSE(SameRegion(wrapped.get(), expected.get(), Whole(wrapped.get())));
}

TEST_F(LazyTreeHeaderPaint, APressedCellShowsItsContentOnePixelLowerAndFurtherRight) {
  TPaintTree* t = NewHeaderTree({u"Ab", u"Cd"});
  TOwned<TBitmap> normal = Paint(t);
  // Sets the pressed column directly from a client point, without a mouse press, so no capture or
  // drag state is involved.
  t->Header()->Columns()->UpdateDownColumn(TPoint{10, -5});
  ASSERT_EQ(t->Header()->Columns()->DownIndex(), 0);
  TOwned<TBitmap> pressed = Paint(t);
  // The region keeps inside the cell's edges, which do not move with the content. Pixel (3, 3) of
  // the normal picture must turn up at (4, 4) of the pressed one.
  EXPECT_TRUE(SameRegion(pressed.get(), normal.get(), Rect(3, 3, 45, 13), 1, 1));
  // Without the offset the two must differ, so an empty cell could not pass for a moved one.
  EXPECT_FALSE(SameRegion(pressed.get(), normal.get(), Rect(3, 3, 45, 13)));
  // The other cell is not touched.
  EXPECT_TRUE(SameRegion(pressed.get(), normal.get(), Rect(52, 0, 100, 17)));
}

TEST_F(LazyTreeHeaderPaint, TheRightDropMarkStartsSixteenPixelsLeftOfTheCellsRightEdge) {
  auto* t = NewShownTree<TPaintTree>();
  t->SetBounds(0, 0, 280, 160);
  TLTHeader* h = t->Header();
  for (const char16_t* name : {u"A", u"B", u"C", u"D"}) h->Columns()->Add()->SetText(name);
  h->SetOptions(h->Options() + hoVisible);
  // Taken before the drag starts. Apart from the mark, a header being dragged over must look the
  // same as one at rest.
  TOwned<TBitmap> expected = Paint(t);
  // C ends at 150, so the mark starts at 134, centred in the height of 17.
  UtilityImages()->Draw(expected->Canvas(), 150 - 16, (17 - UtilityImages()->Height()) / 2, 1);
  auto send = [&](UINT msg, TPoint p) {
    POINT s{p.X, p.Y};
    // Only the press is a non-client message and carries screen coordinates. The moves go out in
    // client coordinates.
    if (msg == WM_NCLBUTTONDOWN) ClientToScreen(t->Handle(), &s);
    TMessage m{msg, 0, MAKELPARAM(static_cast<WORD>(s.x), static_cast<WORD>(s.y)), 0};
    h->ProcessHeaderMessage(m);
  };
  send(WM_NCLBUTTONDOWN, {25, -5});
  send(WM_MOUSEMOVE, {140, -5});
  send(WM_MOUSEMOVE, {140, -5});
  // 140 is over the right half of C, index 2, so the mark for dropping after it is the one to
  // expect.
  ASSERT_EQ(h->Columns()->DropTarget(), 2);
  TOwned<TBitmap> painted = Paint(t);
  EXPECT_TRUE(SameRegion(painted.get(), expected.get(), Whole(painted.get())));
  // Escape ends the drag, so that the tree does not go into the clean-up with the capture held.
  TMessage escape{WM_KEYDOWN, VK_ESCAPE, 0, 0};
  h->ProcessHeaderMessage(escape);
}

TEST_F(LazyTreeHeaderPaint, ADisabledCaptionIsEmbossed) {
  TPaintTree* t = NewHeaderTree({u"HHHH"}, 80);
  TLTHeader* h = t->Header();
  TLazyTreeColumn* c = h->Columns()->Items(0);
  const TRect inside = Rect(3, 3, 76, 14);
  // The caption alone in each of the two colours.
  h->Font()->SetColor(clBtnShadow);
  TOwned<TBitmap> shadow = Paint(t);
  h->Font()->SetColor(clBtnHighlight);
  TOwned<TBitmap> light = Paint(t);
  h->Font()->SetColor(clWindowText);
  c->SetOptions(c->Options() - coEnabled);
  TOwned<TBitmap> disabled = Paint(t);
  // Not one pixel may keep the normal text colour, and the light copy has to show somewhere.
  EXPECT_EQ(Count(disabled.get(), inside, clWindowText), 0);
  EXPECT_GT(Count(disabled.get(), inside, clBtnHighlight), 0);
  // Where the shadow-coloured caption leaves the cell bare the light copy
  // shows, one pixel down and right; where it covers fully it is on top.
  Integer bare = 0, covered = 0;
  for (Integer y = inside.Top; y < inside.Bottom; ++y)
    for (Integer x = inside.Left; x < inside.Right; ++x) {
      // The shadow picture decides for each pixel. Where it shows bare face colour, the disabled
      // caption must show the light picture's pixel from one up and one left. Where it shows pure
      // shadow colour, that must be on top. Blended edge pixels match neither value and are passed
      // over.
      const TColor s = shadow->Canvas()->Pixels(x, y);
      if (s == ColorToRGB(clBtnFace)) {
        ++bare;
        EXPECT_EQ(disabled->Canvas()->Pixels(x, y), light->Canvas()->Pixels(x - 1, y - 1)) << x << "," << y;
      } else if (s == ColorToRGB(clBtnShadow)) {
        ++covered;
        EXPECT_EQ(disabled->Canvas()->Pixels(x, y), ColorToRGB(clBtnShadow)) << x << "," << y;
      }
    }
  // Both cases must have occurred, or the loop would have proved nothing.
  EXPECT_GT(bare, 0);
  EXPECT_GT(covered, 0);
}

TEST_F(LazyTreeHeaderPaint, AHeaderCheckBoxBesideASortGlyphDrawsAtItsLaidOutPlace) {
  TPaintTree* t = NewHeaderTree({u"Name", u"Size"}, 90);
  TLTHeader* h = t->Header();
  h->SetOptions(h->Options() + hoShowImages);
  TLazyTreeColumn* c = h->Columns()->Items(1);
  c->SetCheckBox(true);
  c->SetCheckState(csCheckedNormal);
  h->SetSortColumn(1);
  // Painting comes first because it stores ImageRect in the column, which is then compared with a
  // layout computed separately.
  TOwned<TBitmap> painted = Paint(t);
  ASSERT_TRUE(c->HasImage());
  TOwned<TBitmap> b(NewObject<TBitmap>());
  b->Canvas()->Font()->Assign(h->Font());
  TPoint glyph, sort;
  TSize sortSize;
  TRect text;
  // The second cell runs from 90 to 180, less 2 pixels on each side. Both flags are true here, for
  // the check box and for the sort glyph.
  c->ComputeHeaderLayout(b->Canvas()->Handle(), Rect(92, 2, 178, 15), true, true, glyph, sort, sortSize, text,
                         DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  EXPECT_EQ(c->ImageRect().Left, glyph.X);
  EXPECT_EQ(c->ImageRect().Top, glyph.Y);
  // From left to right come the box, the column's spacing, the text and then the sort glyph, with
  // no overlap.
  EXPECT_LE(c->ImageRect().Right + c->Spacing(), text.Left);
  EXPECT_LT(text.Right, sort.X);
  // The pixels there are the tree's checked box.
  TCustomImageList* checks = t->CheckImagesForKind(t->CheckImageKind());
  TOwned<TBitmap> expected(NewObject<TBitmap>());
  expected->SetPixelFormat(pf32bit);
  expected->SetSize(painted->Width(), painted->Height());
  // The reference is a copy of the painted header with the box drawn once more on top. If the same
  // box is already there, the second drawing changes nothing; if it is missing or out of place,
  // the region differs.
  expected->Canvas()->Draw(0, 0, painted.get());
  // A header's box belongs to no node, hence the null in its place.
  checks->Draw(expected->Canvas(), glyph.X, glyph.Y, t->GetCheckImage(nullptr, ctCheckBox, csCheckedNormal, true));
  EXPECT_TRUE(SameRegion(painted.get(), expected.get(), c->ImageRect()));
  c->SetCheckState(csUncheckedNormal);
  // A different state must give different pixels, so the comparison is sensitive to the mark and
  // not just to the box.
  TOwned<TBitmap> unchecked = Paint(t);
  EXPECT_FALSE(SameRegion(unchecked.get(), painted.get(), c->ImageRect()));
}

TEST_F(LazyTreeHeaderPaint, TheFixedColumnsStayPutWhileTheOthersScroll) {
  auto* t = NewShownTree<TPaintTree>();
  t->SetBounds(0, 0, 280, 160);
  TLTHeader* h = t->Header();
  for (const char16_t* name : {u"Fixed", u"B", u"C", u"D"}) h->Columns()->Add()->SetText(name);
  h->SetOptions(h->Options() + hoVisible);
  TLazyTreeColumn* fixed = h->Columns()->Items(0);
  fixed->SetOptions(fixed->Options() + coFixed);
  // This picture, 210 pixels wide, serves as the source for both the fixed and the scrolled parts
  // below.
  TOwned<TBitmap> unscrolled = Paint(t);
  TOwned<TBitmap> window(NewObject<TBitmap>());
  window->SetPixelFormat(pf32bit);
  window->SetSize(200, 17);
  // Scrolled 30 pixels to the right: the offset is the tree's horizontal
  // offset, negative once scrolled.
  h->Columns()->PaintHeader(window->Canvas()->Handle(), Rect(0, 0, 200, 17), -30);
  // Column 0 covers 0 to 50 and must be the same with and without scrolling, though B would now
  // start at 50 - 30 = 20 beneath it.
  EXPECT_TRUE(SameRegion(window.get(), unscrolled.get(), Rect(0, 0, 50, 17)));
  // Right of the fixed column the header shows what lies 30 pixels on.
  EXPECT_TRUE(SameRegion(window.get(), unscrolled.get(), Rect(80, 0, 210, 17), -30, 0));
  EXPECT_FALSE(SameRegion(window.get(), unscrolled.get(), Rect(80, 0, 200, 17)));
}

TEST_F(LazyTreeHeaderPaint, OwnersDrawWholeCellsOrTheElementsTheyClaim) {
  TPaintTree* t = NewHeaderTree({u"Owner", u"Text"});
  TLTHeader* h = t->Header();
  TLazyTreeColumns* cols = h->Columns();
  cols->Items(1)->SetText(u"");
  // Column 1 without its caption is the reference for the advanced mode, so it is painted before
  // any owner drawing is switched on.
  TOwned<TBitmap> withoutText = Paint(t);
  cols->Items(1)->SetText(u"Text");
  h->SetOptions(h->Options() + hoOwnerDraw);
  cols->Items(0)->SetStyle(vsOwnerDraw);
  // Simple: the owner-drawn column is the handler's alone.
  std::vector<TRect> whole;
  // The handler records the rectangle and draws nothing, so whatever is seen in the cell
  // afterwards came from the tree.
  t->OnHeaderDraw = [&](TLTHeader*, TCanvas*, TLazyTreeColumn* c, TRect r, bool, bool, TLTDropMarkMode) {
    if (c->Index() == 0) whole.push_back(r);
  };
  TOwned<TBitmap> simple = Paint(t);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0], Rect(0, 0, 50, 17));
  // All 850 pixels are still the face colour: the tree fills the background but leaves frame and
  // caption to the handler.
  EXPECT_EQ(Count(simple.get(), Rect(0, 0, 50, 17), clBtnFace), 50 * 17);
  // Advanced: the owner takes the text; the tree draws the rest.
  std::vector<THeaderPaintElements> drawn;
  t->OnHeaderDrawQueryElements = [](TLTHeader*, TLTHeaderPaintInfo& info, THeaderPaintElements& e) {
    // The paint information may come without a column, so the text is claimed for real cells and
    // nothing for the rest.
    if (info.Column) e = {hpeText};
  };
  t->OnAdvancedHeaderDraw = [&](TLTHeader*, TLTHeaderPaintInfo& info, const THeaderPaintElements& e) {
    if (info.Column && info.Column->Index() == 1) drawn.push_back(e);
  };
  TOwned<TBitmap> advanced = Paint(t);
  EXPECT_EQ(drawn, (std::vector<THeaderPaintElements>{{hpeText}}));
  // The handler for the text draws nothing, so column 1 must look exactly like the cell with an
  // empty caption: background and frame from the tree, and no text.
  EXPECT_TRUE(SameRegion(advanced.get(), withoutText.get(), Rect(50, 0, 100, 17)));
  // The handlers hold references to locals of this test and are detached before those are
  // destroyed.
  t->OnHeaderDraw = nullptr;
  t->OnHeaderDrawQueryElements = nullptr;
  t->OnAdvancedHeaderDraw = nullptr;
}

TEST_F(LazyTreeHeaderPaint, AHeaderOfFiveColumnsIsWrittenForAPersonToLookAt) {
  TPaintTree* t = NewHeaderTree({u"Unit", u"Declarations and their uses", u"Lines", u"", u"Disabled"}, 90);
  TLTHeader* h = t->Header();
  TLazyTreeColumns* cols = h->Columns();
  // The five cells, 90 wide each, show a pressed cell, a check box beside a long caption, a
  // right-aligned caption with a descending sort glyph, an empty cell and a disabled one.
  h->SetOptions(h->Options() + hoShowImages);
  cols->Items(1)->SetCheckBox(true);
  cols->Items(2)->SetCaptionAlignment(taRightJustify);
  cols->Items(4)->SetOptions(cols->Items(4)->Options() - coEnabled);
  h->SetSortColumn(2);
  h->SetSortDirection(sdDescending);
  cols->UpdateDownColumn(TPoint{10, -5});
  TOwned<TBitmap> painted = Paint(t);
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(painted.get());
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // Creates missing parent folders too and does nothing if they are already there, so the test can
  // be run again.
  std::filesystem::create_directories(dir);
  png->SaveToFile(UTF8ToString((dir / "tree_header_five_columns.png").string()));
  // The check ends at the file's existence. Whether the header looks right is for the person who
  // opens the picture.
  EXPECT_TRUE(std::filesystem::exists(dir / "tree_header_five_columns.png"));
}

}  // namespace
}  // namespace tree_test
