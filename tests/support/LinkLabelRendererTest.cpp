// The link label's renderer: styles and colours of the runs from the nodes
// above them, and a node pass that draws one link in its state's colour.

#include <gtest/gtest.h>

#include "support/LinkLabelParser.h"
#include "support/LinkLabelRenderer.h"

using namespace support;

namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The numbering runs on from one parse to the next, so without this a test would depend on
    // those before it.
    ResetNodeNumbering();
    Bitmap = MakeOwned<TBitmap>(300, 60);
    Canvas = Bitmap->Canvas();
    // The white ground is filled first and the brush cleared afterwards, so drawn text brings no
    // background of its own and the pixel counts see glyphs and underlines.
    Canvas->Brush()->SetColor(clWhite);
    Canvas->FillRect(Rect(0, 0, 300, 60));
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetSize(14);
    Renderer->SetLinkColor(clBlue);
    Renderer->SetLinkColorClicked(clRed);
    Renderer->SetLinkColorHot(clPurple);
    Renderer->SetLinkStyle({fsUnderline});
  }
  // The root's colour has to be set between parsing and drawing, since the tests look for exact
  // clBlack and a new root starts with another value. Each call replaces the tree, which ends the
  // life of node pointers taken from the one before.
  void Render(const String& caption) {
    Tree = Parser->Parse(caption);
    Tree->Root()->SetColor(clBlack);
    Renderer->RenderTree(Canvas, Rect(0, 0, 299, 59), Tree.get());
  }
  // How many pixels of a colour lie in the rectangles of a node's text.
  int Count(TAreaNode* node, TColor color) {
    int n = 0;
    Ref<IRectEnumerator> rects = node->GetRectEnumerator();
    TRect r;
    while (rects->HasNext()) {
      // A pixel in two overlapping rectangles counts twice. That does no harm as long as tests
      // compare the result with zero only.
      rects->GetNext(r);
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += Canvas->Pixels(x, y) == color;
    }
    return n;
  }
  // The pointer's static type picks the overload: a string node holds its rectangles itself, while
  // an area gathers them through an enumerator.
  int Count(TStringNode* node, TColor color) {
    int n = 0;
    for (const TRect& r : node->RectArray())
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += Canvas->Pixels(x, y) == color;
    return n;
  }
  // The cast is unchecked, so the index must name a child of the right kind. Strings and tags
  // count alike: in "go <LINK=a>there</LINK> now" the link is child 1.
  TAreaNode* Area(TParentNode* parent, Integer index) { return static_cast<TAreaNode*>(parent->Children()[index]); }
  TStringNode* Str(TParentNode* parent, Integer index) { return static_cast<TStringNode*>(parent->Children()[index]); }

  TOwned<TBitmap> Bitmap;
  // Points into Bitmap, which owns it.
  TCanvas* Canvas = nullptr;
  Ref<IParser> Parser{NewObject<TDefaultParser>()};
  Ref<TDefaultRenderer> Renderer{NewObject<TDefaultRenderer>()};
  std::unique_ptr<TNodeTree> Tree;
};

TEST_F(RendererTest, StylesAccumulateFromTheRootDown) {
  Render(u"<B><U>x</U></B>");
  TAreaNode* b = Area(Tree->Root(), 0);
  TAreaNode* u = Area(b, 0);
  EXPECT_EQ(b->Styles(), TFontStyles{fsBold});
  EXPECT_EQ(u->Styles(), (TFontStyles{fsBold, fsUnderline}));
  // Drawn bold and underlined: wider than a plain x, with a full row under it.
  TStringNode* x = Str(u, 0);
  // The style is set by hand before each measurement, so the widths don't depend on what
  // RenderTree left in the canvas font.
  Canvas->Font()->SetStyle({});
  EXPECT_GE(x->RectArray()[0].Width(), Canvas->TextWidth(u"x"));
  Canvas->Font()->SetStyle({fsBold, fsUnderline});
  EXPECT_EQ(x->RectArray()[0].Width(), Canvas->TextWidth(u"x"));
  bool fullRow = false;
  const TRect r = x->RectArray()[0];
  for (int y = r.Top; y < r.Bottom && !fullRow; ++y) {
    int dark = 0;
    for (int px = r.Left; px < r.Right; ++px) dark += Canvas->Pixels(px, y) == clBlack;
    // Black must fill the row from edge to edge. The strokes of an x leave gaps, so it takes the
    // underline to do that.
    fullRow = dark == r.Width();
  }
  EXPECT_TRUE(fullRow);
}

TEST_F(RendererTest, AColourHoldsBelowItUntilALinkTakesTheLinkColourAndStyle) {
  Render(u"<COLOR=clRed>red<LINK=1>link</LINK>red</COLOR>");
  TAreaNode* color = Area(Tree->Root(), 0);
  TAreaNode* link = Area(color, 1);
  // The colour node's children are "red", the link and "red" again. The third is checked too, to
  // show that the colour returns after the link.
  EXPECT_GT(Count(Str(color, 0), clRed), 0);
  EXPECT_EQ(Count(Str(color, 0), clBlue), 0);
  EXPECT_GT(Count(link, clBlue), 0);
  EXPECT_EQ(Count(link, clRed), 0);
  EXPECT_GT(Count(Str(color, 2), clRed), 0);
  EXPECT_EQ(link->Styles(), TFontStyles{fsUnderline});
  // The link's rectangles are the root's for the hit tests.
  EXPECT_EQ(Tree->Root()->RectArray().size(), 1u);
}

TEST_F(RendererTest, ANodePassDrawsALinkInTheColourOfItsState) {
  Render(u"go <LINK=a>there</LINK> now");
  auto* link = static_cast<TLinkNode*>(Area(Tree->Root(), 1));
  // The ground is wiped before each pass, or pixels of the previous state would be counted for the
  // next one.
  for (auto [state, color] : {std::pair{lsHot, clPurple}, std::pair{lsClicked, clRed}, std::pair{lsNormal, clBlue}}) {
    link->SetState(state);
    // Filling needs a solid brush and text a clear one, hence the switch there and back.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(Rect(0, 0, 300, 60));
    Canvas->Brush()->SetStyle(bsClear);
    Renderer->RenderNode(Canvas, Rect(0, 0, 299, 59), link);
    EXPECT_GT(Count(link, color), 0) << int(state);
    // Only the link was drawn.
    EXPECT_EQ(Count(Str(Tree->Root(), 0), clBlack), 0);
  }
  EXPECT_EQ(Renderer->GetTextHeight(), Canvas->TextHeight(u"Yy"));
}

}  // namespace
