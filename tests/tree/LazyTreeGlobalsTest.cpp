// The shared resources and the unit's free routines: check images, blending
// arithmetic, text shortening and wrapping, the drag image's strips and the
// small helpers.
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

using LazyTreeGlobals = TLazyTreeTest;

// Checks what the trees share: image lists, cursors, colour conversion, pixel blending, text
// shortening and wrapping, and the drag image's geometry. Tests that read shared resources create
// a tree first and then fetch them through free functions such as SharedCheckImages. Blending runs
// on a pair of DIB sections whose pixels are read straight from memory. Text limits are measured
// through the same device context that the routines receive, so no pixel width is written down.
// The drag image and helper tests need no tree and compare plain results.
TEST_F(LazyTreeGlobals, EachCheckListHoldsTwentyFiveImagesAndTheUtilitiesNine) {
  NewTree();
  ASSERT_TRUE(TreeGlobalsReady);
  for (TCheckImageKind k : {ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat, ckXP}) {
    SCOPED_TRACE(int(k));
    TImageList* list = SharedCheckImages(k);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 25);
    EXPECT_EQ(list->Width(), 16);
    EXPECT_EQ(list->Height(), 16);
  }
  // The system kinds take their width from the machine's menu check mark plus three pixels, so a
  // metric of 15 gives 18. The count is still 25, so an index valid for the fixed strips is valid
  // here too.
  for (TCheckImageKind k : {ckSystemDefault, ckSystemFlat}) {
    TImageList* list = SharedCheckImages(k);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 25);
    EXPECT_EQ(list->Width(), GetSystemMetrics(SM_CXMENUCHECK) + 3);
  }
  // ckCustom has no shared list and yields null, so a caller has to rule it out before drawing.
  EXPECT_EQ(SharedCheckImages(ckCustom), nullptr);
  ASSERT_NE(UtilityImages(), nullptr);
  EXPECT_EQ(UtilityImages()->Count(), 9);
}

// A check image drawn over white, as a tree paints it.
TOwned<TBitmap> DrawCheck(TCheckImageKind kind, Integer index) {
  // White serves as the marker for pixels the image leaves alone. The list is used without a null
  // test, so `kind` must be one that has a shared list, which excludes ckCustom.
  TOwned<TBitmap> b = MakeOwned<TBitmap>(16, 16);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, 16, 16));
  SharedCheckImages(kind)->Draw(b->Canvas(), 0, 0, index);
  return b;
}

TEST_F(LazyTreeGlobals, CheckImagesAreMaskedAndTheDrawnGreysBecomeSystemColours) {
  NewTree();
  // Image 0 is the blank entry: all 256 pixels must still be white, which also shows that the mask
  // leaves the background through.
  TOwned<TBitmap> empty = DrawCheck(ckLightCheck, 0);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) ASSERT_EQ(empty->Canvas()->Pixels(x, y), clWhite) << x << "," << y;
  // A checked box: its frame in the shadow colour, a mark inside, the
  // corners left to what lies below.
  TOwned<TBitmap> checked = DrawCheck(ckLightCheck, 13);
  EXPECT_EQ(checked->Canvas()->Pixels(0, 0), clWhite);
  // Pixels returns a plain RGB value while clBtnShadow names a system colour, so the constant is
  // resolved before the comparison.
  EXPECT_EQ(checked->Canvas()->Pixels(2, 2), ColorToRGB(clBtnShadow));
  EXPECT_EQ(checked->Canvas()->Pixels(6, 9), ColorToRGB(clBtnText));
  // Images 13 and 9 differ at pixel (6, 9): the mark's text colour in one, the window colour in
  // the other.
  TOwned<TBitmap> unchecked = DrawCheck(ckLightCheck, 9);
  EXPECT_EQ(unchecked->Canvas()->Pixels(6, 9), ColorToRGB(clWindow));
  // The XP strip keeps its own colours.
  TOwned<TBitmap> xp = DrawCheck(ckXP, 13);
  // The same frame pixel that took the shadow colour in the light strip is a fixed RGB value here,
  // whatever the system colours are.
  EXPECT_EQ(xp->Canvas()->Pixels(2, 2), static_cast<TColor>(RGB(28, 81, 128)));
}

TEST_F(LazyTreeGlobals, TheSplitCursorsAreRegisteredWithTheScreen) {
  NewTree();
  // 63 is the cursor shown over a column splitter and 62 the one over the header's bottom edge.
  // Differing from the default shows that both are registered, and differing from each other that
  // neither was loaded twice.
  EXPECT_NE(Screen()->Cursors(63), Screen()->Cursors(crDefault));
  EXPECT_NE(Screen()->Cursors(62), Screen()->Cursors(crDefault));
  EXPECT_NE(Screen()->Cursors(62), Screen()->Cursors(63));
}

TEST_F(LazyTreeGlobals, AMissingStripIsReportedByName) {
  NewTree();
  TOwned<TImageList> list = MakeOwned<TImageList>(nullptr);
  try {
    // FAIL returns from the test without throwing an EAssertionFailed, so the handler below sees
    // only what the loader raised.
    LoadStripBitmapIntoImageList(list.get(), u"LT_NO_SUCH_STRIP", true);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    // The text is searched for rather than compared whole, so the message may carry more around
    // it.
    EXPECT_NE(e.Message().find(u"Internal image \"LT_NO_SUCH_STRIP\" is missing or corrupt."), String::npos);
  }
}

TEST_F(LazyTreeGlobals, ProcessorSupportIsDetected) {
#if defined(__x86_64__)
  EXPECT_TRUE(ProcessorSupportsMMX());
#endif
  // The two special colours get fixed values of their own, a plain colour passes unchanged with
  // its byte order kept, and a system colour is resolved first.
  EXPECT_EQ(ColorToBlendColor(clNone), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToBlendColor(clDefault), 0xFF000000u);
  EXPECT_EQ(ColorToBlendColor(static_cast<TColor>(0x123456)), 0x123456u);
  EXPECT_EQ(ColorToBlendColor(clBtnFace), static_cast<uint32_t>(ColorToRGB(clBtnFace)));
}

// Two 32-bit DIB sections in memory DCs, filled with one pixel value each.
struct TBlendPair {
  // Both DCs are created before the constructor's body runs, because the body selects the bitmaps
  // into them. The objects they held at first are kept so that the destructor can put them back.
  HDC Source = CreateCompatibleDC(nullptr), Target = CreateCompatibleDC(nullptr);
  HBITMAP SourceBitmap = nullptr, TargetBitmap = nullptr;
  uint32_t* SourceBits = nullptr;
  uint32_t* TargetBits = nullptr;
  HGDIOBJ OldSource = nullptr, OldTarget = nullptr;
  int W, H;
  TBlendPair(int w, int h, uint32_t source, uint32_t target) : W(w), H(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down. With 32 bits a pixel there is no row padding
    // either, so pixel (x, y) is at y * W + x, as At expects.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    SourceBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The second CreateDIBSection overwrites `bits`, so the source's pointer is saved before that
    // call.
    SourceBits = static_cast<uint32_t*>(bits);
    TargetBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    TargetBits = static_cast<uint32_t*>(bits);
    for (int i = 0; i < w * h; ++i) SourceBits[i] = source, TargetBits[i] = target;
    OldSource = SelectObject(Source, SourceBitmap);
    OldTarget = SelectObject(Target, TargetBitmap);
  }
  ~TBlendPair() {
    // GDI does not delete a bitmap that is still selected into a DC, hence the order: old objects
    // back, then bitmaps, then DCs.
    SelectObject(Source, OldSource);
    SelectObject(Target, OldTarget);
    DeleteObject(SourceBitmap);
    DeleteObject(TargetBitmap);
    DeleteDC(Source);
    DeleteDC(Target);
  }
  uint32_t At(int x, int y) const { return TargetBits[y * W + x]; }
};

TEST_F(LazyTreeGlobals, BlendModesOnKnownBytes) {
  // Mode decides how the last two inputs count. Modes 0 and 2 use Alpha, as a constant or
  // multiplied with the source's own alpha, and mode 1 takes the source's alpha alone. In mode 3
  // Bias carries the colour to blend in.
  struct Case {
    int Mode;
    uint32_t Source, Target;
    int Alpha, Bias;
    uint32_t Expected;
  };
  const Case cases[] = {
      {0, 0xC8C8C8C8, 0x64646464, 128, 0, 0x96969696},    // 200 over 100 at one half: 150
      {0, 0xC8C8C8C8, 0x64646464, 128, 10, 0xA0A0A0A0},   // and the bias on top: 160
      {0, 0x64646464, 0xC8C8C8C8, 128, 0, 0x96969696},    // a darker source the same way down
      {0, 0xC8C8C8C8, 0x64646464, 128, 120, 0xFFFFFFFF},  // saturates above
      {0, 0x10101010, 0x10101010, 0, -100, 0x00000000},   // and below
      {0, 0xC8C8C8C8, 0x64646464, 256, 0, 0xC8C8C8C8},    // full alpha: the source
      {1, 0x80FF0000, 0x00000000, 0, 0, 0x407F0000},      // the source's own alpha, 128
      {2, 0x00FFFFFF, 0x40404040, 255, 5, 0x45454545},    // transparent source: only the bias
      {2, 0xFF000000, 0x00000000, 128, 0, 0x7E000000},    // master alpha (255 * 128) >> 8 = 127
      {3, 0, 0x00000000, 128, 0x0000FF, 0x007F0000},      // colour $0000FF (red) blended in
  };
  // Each byte moves from target towards source by alpha / 256, rounded down. In mode 1 with alpha
  // 128, 0xFF gives 255 * 128 >> 8 = 127 and the alpha byte 0x80 gives 64, hence 0x407F0000. In
  // mode 2 the master alpha of 127 takes 255 to 126, or 0x7E. Mode 3 puts red in the third byte,
  // since a DIB pixel's order is the reverse of a TColor's.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " expected " << std::hex << c.Expected);
    TBlendPair p(4, 3, c.Source, c.Target);
    AlphaBlendBitmaps(p.Source, p.Target, Rect(0, 0, 4, 3), TPoint{0, 0}, c.Mode, c.Alpha, c.Bias);
    EXPECT_EQ(p.At(1, 1), c.Expected);
  }
}

TEST_F(LazyTreeGlobals, BlendingWritesOnlyTheTargetsRectangleAndStaysInsideIt) {
  TBlendPair p(4, 4, 0xFFFFFFFF, 0x00000000);
  // The rectangle is in source coordinates and the point says where its corner lands, so the 2 by
  // 2 block covers target pixels (1, 1) to (2, 2).
  AlphaBlendBitmaps(p.Source, p.Target, Rect(0, 0, 2, 2), TPoint{1, 1}, 0, 256, 0);
  EXPECT_EQ(p.At(0, 0), 0u);
  EXPECT_EQ(p.At(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(p.At(2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(p.At(3, 3), 0u);
  // A rectangle past the edges blends what lies inside and nothing beyond.
  TBlendPair q(4, 4, 0xFFFFFFFF, 0x00000000);
  // Ten pixels starting at (2, 2) would run to 12 in a bitmap of 4, so just the 2 by 2 corner from
  // (2, 2) to (3, 3) is left to blend.
  AlphaBlendBitmaps(q.Source, q.Target, Rect(0, 0, 10, 10), TPoint{2, 2}, 0, 256, 0);
  EXPECT_EQ(q.At(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(q.At(1, 1), 0u);
  AlphaBlendBitmaps(q.Source, q.Target, Rect(2, 2, 2, 5), TPoint{0, 0}, 0, 256, 0);  // empty: nothing
}

TEST_F(LazyTreeGlobals, BlendingNeedsThirtyTwoBitBitmaps) {
  HDC dc = CreateCompatibleDC(nullptr);
  // One plane of one bit makes a monochrome bitmap, which any memory DC accepts, so the depth
  // check is what stops the call.
  HBITMAP small = CreateBitmap(4, 4, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dc, small);
  TBlendPair p(4, 4, 0, 0);
  try {
    AlphaBlendBitmaps(dc, p.Target, Rect(0, 0, 2, 2), TPoint{0, 0}, 0, 128, 0);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(e.Message().find(u"Alpha blending error: bitmap must use 32 bpp."), String::npos);
  }
  EXPECT_EQ(p.At(0, 0), 0u);
  SelectObject(dc, old);
  DeleteObject(small);
  DeleteDC(dc);
}

class TextRoutines : public TLazyTreeTest {
 protected:
  void SetUp() override {
    TLazyTreeTest::SetUp();
    // The font is set before the handle is read, so that widths measured through DC are those of
    // this font. The handle belongs to the bitmap's canvas, which is why FBitmap lives as long as
    // the fixture.
    FBitmap = MakeOwned<TBitmap>(10, 10);
    FBitmap->Canvas()->Font()->SetName(u"Tahoma");
    FBitmap->Canvas()->Font()->SetSize(8);
    DC = FBitmap->Canvas()->Handle();
  }
  Integer Width(const String& s) {
    SIZE size{};
    GetTextExtentPoint32W(DC, s.c_str(), static_cast<int>(s.size()), &size);
    return size.cx;
  }
  HDC DC = nullptr;

 private:
  TOwned<TBitmap> FBitmap;
};

TEST_F(TextRoutines, ShorteningLeavesTheLongestStartThatFitsWithTheEllipsis) {
  const String s = u"A rather long caption";
  const Integer dots = Width(u"...");
  EXPECT_EQ(ShortenTextWithEllipsis(DC, u"", 100), u"");
  EXPECT_EQ(ShortenTextWithEllipsis(DC, s, 0), u"");
  // Room for the ellipsis alone gives nothing, not "...".
  EXPECT_EQ(ShortenTextWithEllipsis(DC, s, dots), u"");
  // The limit is exactly the wanted start plus the ellipsis. One pixel less, as in the last check,
  // costs a whole character and gives "A rathe...".
  const Integer width = Width(u"A rather") + dots;
  const String shortened = ShortenTextWithEllipsis(DC, s, width);
  EXPECT_EQ(shortened, u"A rather...");
  EXPECT_LE(Width(shortened), width);
  EXPECT_EQ(ShortenTextWithEllipsis(DC, s, width - 1), u"A rathe...");
}

TEST_F(TextRoutines, WrappingBreaksAtSpacesAndSplitsWordsTooWideForALine) {
  const Integer w = Width(u"one two");
  // Spaces at both ends vanish and the one at the break becomes the line feed. DT_SINGLELINE among
  // the flags does not keep the text on one line.
  EXPECT_EQ(WrapTextToWidth(DC, u"  one two three  ", Rect(0, 0, w, 50), DT_SINGLELINE, false), u"one two\nthree");
  EXPECT_EQ(WrapTextToWidth(DC, u"", Rect(0, 0, w, 50), 0, false), u"");
  EXPECT_EQ(WrapTextToWidth(DC, u"   ", Rect(0, 0, w, 50), 0, false), u"");
  // A one-character word wider than the line still makes a line.
  EXPECT_EQ(WrapTextToWidth(DC, u"W", Rect(0, 0, 1, 50), 0, false), u"W");
  const Integer half = Width(u"abcd");
  EXPECT_EQ(WrapTextToWidth(DC, u"abcdabcd", Rect(0, 0, half, 50), 0, false), u"abcd\nabcd");
  // Right to left takes words from the end and parts from a word's end.
  EXPECT_EQ(WrapTextToWidth(DC, u"one two three", Rect(0, 0, w, 50), 0, true), u"three\none two");
  // Nine characters are cut into fours from the end, so the odd one, x, is left for the last line.
  // Left to right it would have started the first.
  EXPECT_EQ(WrapTextToWidth(DC, u"xabcdabcd", Rect(0, 0, half, 50), 0, true), u"abcd\nabcd\nx");
}

TEST(LazyTreeDragImage, StripsForEachDirectionOfMove) {
  // Strips are x, y, width, height. Scroll moved by (10, -5) lands on (10, 0) to (100, 45), and
  // the two Sample strips are exactly the rest of the 100 by 50 image. The two Draw strips are
  // what lies outside Scroll before the move. Neither pair overlaps: 500 + 450 pixels plus the 90
  // by 45 scrolled make 5000.
  const TDragImageRects r = ComputeDragImageRects(100, 50, 10, -5);
  EXPECT_EQ(r.Clip, Rect(0, 0, 100, 50));
  EXPECT_EQ(r.Scroll, Rect(0, 5, 90, 50));
  EXPECT_EQ(r.Sample1, (TDragImageStrip{0, 0, 10, 50}));
  EXPECT_EQ(r.Sample2, (TDragImageStrip{10, 45, 90, 5}));
  EXPECT_EQ(r.Draw1, (TDragImageStrip{0, 0, 90, 5}));
  EXPECT_EQ(r.Draw2, (TDragImageStrip{90, 0, 10, 50}));
  // A move along one axis writes only that axis's strips.
  const TDragImageRects h = ComputeDragImageRects(100, 50, -10, 0);
  EXPECT_EQ(h.Scroll, Rect(10, 0, 100, 50));
  EXPECT_EQ(h.Sample1, (TDragImageStrip{90, 0, 10, 50}));
  EXPECT_EQ(h.Draw1, (TDragImageStrip{0, 0, 10, 50}));
  EXPECT_EQ(h.Sample2, TDragImageStrip{});
  EXPECT_EQ(h.Draw2, TDragImageStrip{});
  const TDragImageRects v = ComputeDragImageRects(100, 50, 0, 5);
  EXPECT_EQ(v.Scroll, Rect(0, 0, 100, 45));
  EXPECT_EQ(v.Sample1, TDragImageStrip{});
  EXPECT_EQ(v.Sample2, (TDragImageStrip{0, 0, 100, 5}));
  EXPECT_EQ(v.Draw2, (TDragImageStrip{0, 45, 100, 5}));
  // Here Sample1 is the bottom strip, whereas for the first move it was the left one. A strip's
  // number does not tell its edge, so code using them must go by the coordinates.
  const TDragImageRects d = ComputeDragImageRects(100, 50, -10, -5);
  EXPECT_EQ(d.Scroll, Rect(10, 5, 100, 50));
  EXPECT_EQ(d.Sample1, (TDragImageStrip{0, 45, 90, 5}));
  EXPECT_EQ(d.Draw2, (TDragImageStrip{10, 0, 90, 5}));
}

TEST(LazyTreeHelpers, SmallRoutines) {
  // Left and right are swapped, and so are top and bottom, each pair for itself.
  EXPECT_EQ(RectWithOrderedCorners(Rect(10, 20, 0, 5)), Rect(0, 5, 10, 20));
  TNodeArray nodes;
  // The vector gets its full size at once, so the addresses stay put and rise with the index.
  // Index 3 occurs twice to cover equal keys, and the sort's upper bound is the last element, not
  // the count.
  std::vector<TLazyNode> storage(20);
  for (int i : {7, 3, 19, 0, 11, 3, 15, 1}) nodes.push_back(&storage[static_cast<size_t>(i)]);
  QuickSortNodesByAddress(nodes, 0, static_cast<Integer>(nodes.size()) - 1);
  EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end()));
  EXPECT_THROW(OwnerTreeOfNode(nullptr), EAssertionFailed);
  try {
    RaiseLazyTreeError(u"Cannot move a node into its own subtree.", 2001);
    FAIL();
  } catch (const ELazyTreeError& e) {
    EXPECT_EQ(e.HelpContext(), 2001);
  }
}

}  // namespace
}  // namespace tree_test
