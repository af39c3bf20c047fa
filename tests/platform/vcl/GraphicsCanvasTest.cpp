// Canvases of the graphics unit, checked on the pixels they leave: shapes
// with the pen and brush of the moment, fonts, fills, clipping and text.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <vector>

#include <png.h>

#include "BitmapProbes.h"
#include "GraphicBytes.h"
#include "TempFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/GdiText.h"
#include "platform/win/Png.h"

namespace {

TEST(TGraphicsObjectTest, HandlesTakenOverSetTheProperties) {
  LOGFONTW lf;
  // A negative height asks for the height of the characters rather than of the whole cell, and the
  // font object reports it with its sign.
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfCharSet = SYMBOL_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfPitchAndFamily = FIXED_PITCH;
  // The size of the literal includes its closing zero, so the face name ends properly within the
  // larger array.
  std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
  HFONT hf = CreateFontIndirectW(&lf);
  TOwned<TFont> font = MakeOwned<TFont>();
  int changes = 0;
  struct Counter {
    int* n;
    void Hit(TObject*) { ++*n; }
  } counter{&changes};
  font->OnChange = TNotifyDelegate(&counter, &Counter::Hit);
  font->SetHandle(hf);
  // Name, height, style, charset, pitch and quality all change with the new handle, yet listeners
  // hear of it once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(font->Handle(), hf) << "the object keeps the handle it was given";
  EXPECT_EQ(font->Name(), u"Courier New");
  EXPECT_EQ(font->Height(), -16);
  EXPECT_EQ(font->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(font->Charset(), SYMBOL_CHARSET);
  EXPECT_EQ(font->Pitch(), fpFixed);
  EXPECT_EQ(font->Quality(), fqClearType);
  font->SetSize(20);
  EXPECT_NE(font->Handle(), hf);
  // GetObjectType gives 0 for a handle that no longer exists, so this shows the object took
  // ownership. Code that hands over a handle must not delete it as well.
  EXPECT_EQ(GetObjectType(hf), 0u) << "and frees it once it changes";

  struct PenCase {
    HPEN handle;
    TPenStyle style;
    Integer width;
  };
  for (const PenCase& c : {PenCase{CreatePen(PS_DOT, 1, RGB(1, 2, 3)), psDot, 1},
                           PenCase{CreatePen(PS_INSIDEFRAME, 3, RGB(1, 2, 3)), psInsideFrame, 3},
                           PenCase{CreatePen(PS_NULL, 0, RGB(1, 2, 3)), psClear, 0}}) {
    // Each pen takes over the handle made for it in the list, so the test deletes none of them.
    // The width of zero given to the null pen is reported as it stands.
    TOwned<TPen> pen = MakeOwned<TPen>();
    pen->SetHandle(c.handle);
    EXPECT_EQ(pen->Handle(), c.handle);
    EXPECT_EQ(pen->Color(), static_cast<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(pen->Style(), c.style);
    EXPECT_EQ(pen->Width(), c.width);
  }

  LOGBRUSH hollow{BS_HOLLOW, RGB(9, 9, 9), 0};
  struct BrushCase {
    HBRUSH handle;
    TBrushStyle style;
  };
  for (const BrushCase& c : {BrushCase{CreateSolidBrush(RGB(4, 5, 6)), bsSolid},
                             BrushCase{CreateHatchBrush(HS_HORIZONTAL, RGB(4, 5, 6)), bsHorizontal},
                             BrushCase{CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6)), bsDiagCross},
                             BrushCase{CreateBrushIndirect(&hollow), bsClear}}) {
    TOwned<TBrush> brush = MakeOwned<TBrush>();
    brush->SetHandle(c.handle);
    EXPECT_EQ(brush->Handle(), c.handle);
    EXPECT_EQ(brush->Style(), c.style);
    // A hollow brush paints nothing, so its colour is left unchecked.
    if (c.style != bsClear) {
      EXPECT_EQ(brush->Color(), static_cast<TColor>(RGB(4, 5, 6)));
    }
  }
  TOwned<TBrush> kept = MakeOwned<TBrush>();
  kept->SetColor(clRed);
  // A null handle is accepted without raising, and the properties set before it remain.
  kept->SetHandle(nullptr);
  EXPECT_EQ(kept->Color(), clRed) << "no handle, nothing taken over";
}

TEST(TGraphicsObjectTest, PensAndBrushesAssignEverything) {
  // The pattern is declared before the canvas and the brush, so it is destroyed after them. This
  // matters because they hold only a pointer to it.
  TOwned<TBitmap> pattern = MakeBitmap(2, 2, clRed);
  // This canvas has no device context; its tools can still be set and read, since only drawing
  // needs one.
  TOwned<TCanvas> canvas = MakeOwned<TCanvas>();
  TOwned<TPen> pen = MakeOwned<TPen>();
  pen->SetColor(clBlue);
  pen->SetWidth(3);
  pen->SetStyle(psDash);
  pen->SetMode(pmXor);
  canvas->SetPen(pen.get());
  EXPECT_EQ(canvas->Pen()->Color(), clBlue);
  EXPECT_EQ(canvas->Pen()->Width(), 3);
  EXPECT_EQ(canvas->Pen()->Style(), psDash);
  EXPECT_EQ(canvas->Pen()->Mode(), pmXor);
  TOwned<TBrush> brush = MakeOwned<TBrush>();
  brush->SetColor(clLime);
  brush->SetStyle(bsCross);
  canvas->SetBrush(brush.get());
  EXPECT_EQ(canvas->Brush()->Color(), clLime);
  EXPECT_EQ(canvas->Brush()->Style(), bsCross);
  brush->SetBitmap(pattern.get());
  canvas->SetBrush(brush.get());
  EXPECT_EQ(canvas->Brush()->Bitmap(), pattern.get()) << "the pattern is shared, not copied";
  TOwned<TFont> font = MakeOwned<TFont>();
  font->SetName(u"Courier New");
  canvas->SetFont(font.get());
  EXPECT_EQ(canvas->Font()->Name(), u"Courier New");
}

TEST(TGraphicsObjectTest, PenStylesModesAndBrushPatternsDraw) {
  // Hatches: lines of the brush colour with the gaps left as they were.
  struct Hatch {
    TBrushStyle style;
    bool fullRow, fullColumn;
  };
  for (const Hatch& h : {Hatch{bsHorizontal, true, false}, Hatch{bsVertical, false, true}, Hatch{bsCross, true, true}}) {
    TOwned<TBitmap> b = MakeBitmap(16, 16, clWhite);
    b->Canvas()->Brush()->SetStyle(h.style);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(Rect(0, 0, 16, 16));
    bool anyFullRow = false, anyFullColumn = false;
    for (int i = 0; i < 16; ++i) {
      // A count of zero other pixels means the row is red from edge to edge. Horizontal hatching
      // must give such a row but no such column, vertical the reverse, and a cross both.
      anyFullRow |= CountNot(b.get(), Rect(0, i, 16, i + 1), clRed) == 0;
      anyFullColumn |= CountNot(b.get(), Rect(i, 0, i + 1, 16), clRed) == 0;
    }
    EXPECT_EQ(anyFullRow, h.fullRow) << int(h.style);
    EXPECT_EQ(anyFullColumn, h.fullColumn) << int(h.style);
    EXPECT_GT(CountNot(b.get(), Rect(0, 0, 16, 16), clRed), 100) << "the gaps keep the white";
  }

  // A pattern bitmap tiles the area.
  TOwned<TBitmap> pattern = MakeBitmap(2, 1, clBlue);
  pattern->Canvas()->SetPixels(1, 0, clYellow);
  TOwned<TBitmap> tiled = MakeBitmap(6, 2, clWhite);
  tiled->Canvas()->Brush()->SetBitmap(pattern.get());
  tiled->Canvas()->FillRect(Rect(0, 0, 6, 2));
  // The pattern is two pixels wide, so even columns show its blue and odd ones its yellow. Row 1
  // is read, though the pattern has only row 0, to show that it repeats downwards too.
  for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(tiled.get(), x, 1), x % 2 ? clYellow : clBlue) << x;

  // Pen styles along a line of 16 pixels.
  struct Line {
    TPenStyle style;
    int least, most;  // pixels drawn
  };
  // Solid, alternate and clear pens have exact counts: all 16 pixels, every second one, none. The
  // dotted pen gets a range, so the test does not depend on the exact length of its dots.
  for (const Line& l : {Line{psSolid, 16, 16}, Line{psDot, 4, 12}, Line{psAlternate, 8, 8}, Line{psClear, 0, 0}}) {
    TOwned<TBitmap> b = MakeBitmap(20, 3, clWhite);
    b->Canvas()->Pen()->SetColor(clNavy);
    b->Canvas()->Pen()->SetStyle(l.style);
    b->Canvas()->MoveTo(0, 1);
    // LineTo leaves out its end point, so the line covers x from 0 to 15, which is 16 pixels.
    b->Canvas()->LineTo(16, 1);
    int drawn = 16 - CountNot(b.get(), Rect(0, 1, 16, 2), clNavy);
    EXPECT_GE(drawn, l.least) << int(l.style);
    EXPECT_LE(drawn, l.most) << int(l.style);
  }

  // A pen mode combines with what is there: xor twice gives it back.
  TOwned<TBitmap> b = MakeBitmap(8, 3, clYellow);
  b->Canvas()->Pen()->SetColor(clWhite);
  // Yellow 0xFFFF00 xor white 0xFFFFFF is blue 0x0000FF, and a second pass with white turns it
  // back into yellow.
  b->Canvas()->Pen()->SetMode(pmXor);
  for (int pass = 0; pass < 2; ++pass) {
    b->Canvas()->MoveTo(0, 1);
    b->Canvas()->LineTo(8, 1);
    EXPECT_EQ(Px(b.get(), 3, 1), pass == 0 ? clBlue : clYellow) << pass;
  }
}

TEST(TGraphicsObjectTest, AHandleStillSelectedIsDeletedOnceItIsFree) {
  TOwned<TFont> font = MakeOwned<TFont>();
  HFONT old = font->Handle();
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = SelectObject(dc, old);
  // The change makes the font drop its old handle, but GDI does not delete a font that is selected
  // into a device context. The deletion therefore has to wait until the handle is free.
  font->SetSize(20);
  EXPECT_NE(GetObjectType(old), 0u) << "selected elsewhere, so it stays for now";
  SelectObject(dc, before);
  DeleteDC(dc);
  // The next handle any tool lets go of takes the waiting one along.
  TOwned<TPen> pen = MakeOwned<TPen>();
  // A handle has to exist before the width changes, or the pen would have none to let go of and
  // the waiting font would not be tried again.
  pen->Handle();
  pen->SetWidth(2);
  EXPECT_EQ(GetObjectType(old), 0u);
}

TEST(TCanvasTest, WithoutADeviceContextItRefusesToDraw) {
  TOwned<TCanvas> c = MakeOwned<TCanvas>();
  try {
    c->FillRect(Rect(0, 0, 1, 1));
    FAIL() << "drew without a handle";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Canvas does not allow drawing");
  }
}

TEST(TCanvasTest, ShapesUseThePenAndBrushOfTheMoment) {
  TOwned<TBitmap> b = MakeBitmap(20, 20, clWhite);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clRed);
  c->Brush()->SetColor(clLime);
  // The rectangle covers 2 to 11 both ways, so its right edge is column 11 and (12, 12) stays
  // untouched.
  c->Rectangle(2, 2, 12, 12);
  EXPECT_EQ(Px(b.get(), 2, 2), clRed);
  EXPECT_EQ(Px(b.get(), 11, 7), clRed);
  EXPECT_EQ(Px(b.get(), 6, 6), clLime);
  EXPECT_EQ(Px(b.get(), 12, 12), clWhite) << "right and bottom edges are outside";
  // Changing the tools while they are selected takes effect at once.
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(14, 14, 18, 18));
  EXPECT_EQ(Px(b.get(), 15, 15), clBlue);
  c->Pen()->SetColor(clBlack);
  c->MoveTo(0, 19);
  c->LineTo(5, 19);
  EXPECT_EQ(Px(b.get(), 4, 19), clBlack);
  EXPECT_EQ(Px(b.get(), 5, 19), clWhite);
  // The pen position is the end point given to LineTo, even though that pixel itself is not drawn.
  EXPECT_EQ(c->PenPos(), Point(5, 19));
}

TEST(TCanvasTest, FontChangesWhileSelectedAreDrawn) {
  TOwned<TBitmap> b = MakeBitmap(200, 60, clWhite);
  TCanvas* c = b->Canvas();
  c->Font()->SetColor(clBlack);
  int small = c->TextWidth(u"Quillmap");
  HFONT smallFont = c->Font()->Handle();
  c->Font()->SetSize(20);
  // Measuring again puts the new font into the device context, which frees the old one. Only after
  // that can the old handle be expected to be gone.
  int large = c->TextWidth(u"Quillmap");
  EXPECT_GT(large, small * 2);
  EXPECT_EQ(GetObjectType(smallFont), 0u) << "the canvas let go of the old font, which is gone";
  c->TextOut(0, 0, u"Q");
  EXPECT_GT(CountNot(b.get(), Rect(0, 0, 30, 40), clWhite), 0);
  // TextOut moves the pen to the end of the text, so after starting at 0 its X equals the text
  // width.
  EXPECT_EQ(c->PenPos().X, c->TextWidth(u"Q"));
}

TEST(TCanvasTest, TheFontHandlerCanBeSavedAndRestoredByIdentity) {
  TOwned<TCanvas> c = MakeOwned<TCanvas>();
  // The canvas puts a handler of its own on its font. Delegates compare by target and method, so a
  // caller can swap this one out and later tell that it is back.
  TNotifyDelegate saved = c->Font()->OnChange;
  ASSERT_TRUE(static_cast<bool>(saved));
  struct Other {
    void Hit(TObject*) {}
  } other;
  c->Font()->OnChange = TNotifyDelegate(&other, &Other::Hit);
  EXPECT_FALSE(c->Font()->OnChange == saved);
  c->Font()->OnChange = saved;
  EXPECT_TRUE(c->Font()->OnChange == saved);
}

TEST(TCanvasTest, FloodFillsStopAtABorderOrKeepToASurface) {
  TOwned<TBitmap> b = MakeBitmap(20, 20, clWhite);
  TCanvas* c = b->Canvas();
  // A clear brush makes the rectangle a bare outline, with the inside still white for the fills.
  // Setting a colour afterwards makes the brush solid again, or the fill would leave no blue.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clRed);
  c->Rectangle(2, 2, 12, 12);
  c->Brush()->SetColor(clBlue);
  c->FloodFill(5, 5, clRed, fsBorder);
  EXPECT_EQ(Px(b.get(), 5, 5), clBlue);
  EXPECT_EQ(Px(b.get(), 2, 5), clRed) << "the border stays";
  EXPECT_EQ(Px(b.get(), 15, 15), clWhite) << "nothing past the border";
  c->Brush()->SetColor(clLime);
  // A surface fill spreads while it meets the given colour, where a border fill spreads until it
  // meets it. The white around the frame is one connected area, so starting at (15, 15) also
  // reaches (0, 0).
  c->FloodFill(15, 15, clWhite, fsSurface);
  EXPECT_EQ(Px(b.get(), 15, 15), clLime);
  EXPECT_EQ(Px(b.get(), 0, 0), clLime);
  EXPECT_EQ(Px(b.get(), 5, 5), clBlue) << "only the white surface is filled";
}

TEST(TCanvasTest, CurvedShapesDrawWhereTheirCornersSay) {
  TOwned<TBitmap> b = MakeBitmap(40, 40, clWhite);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clRed);
  c->RoundRect(0, 0, 20, 20, 10, 10);
  EXPECT_EQ(Px(b.get(), 10, 10), clRed);
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite) << "the rounded corner is cut";
  EXPECT_EQ(Px(b.get(), 10, 0), clBlack);

  // The right half of a circle: from the bottom point to the top one,
  // counter-clockwise.
  c->Brush()->SetColor(clBlue);
  // The circle fills the box from (20, 0) to (40, 20), with its centre at (30, 10). Going
  // counter-clockwise from bottom to top passes the right side, so (35, 10) is filled and (24, 10)
  // is not. The chord below works the same way round (10, 30).
  c->Pie(20, 0, 40, 20, 30, 20, 30, 0);
  EXPECT_EQ(Px(b.get(), 35, 10), clBlue);
  EXPECT_EQ(Px(b.get(), 24, 10), clWhite);
  c->Brush()->SetColor(clLime);
  c->Chord(0, 20, 20, 40, 10, 40, 10, 20);
  EXPECT_EQ(Px(b.get(), 15, 30), clLime);
  EXPECT_EQ(Px(b.get(), 4, 30), clWhite);

  // Lines of curves use only the pen.
  TOwned<TBitmap> lines = MakeBitmap(30, 30, clWhite);
  TCanvas* l = lines->Canvas();
  l->Pen()->SetColor(clNavy);
  l->Arc(0, 0, 20, 20, 20, 10, 0, 10);  // the upper half
  EXPECT_EQ(Px(lines.get(), 10, 0), clNavy);
  EXPECT_EQ(Px(lines.get(), 10, 19), clWhite);
  // The control points lie level with the ends, so the curve is a straight row whose pixels are
  // known. PolyBezier needs one start point and three more for each curve, four here.
  const TPoint bezier[] = {{0, 25}, {10, 25}, {20, 25}, {29, 25}};
  l->PolyBezier(bezier, 4);
  EXPECT_EQ(Px(lines.get(), 15, 25), clNavy);
  // PolyBezierTo starts from the pen position, so this has to be set first and the array holds
  // only the three points that follow.
  l->SetPenPos(Point(0, 28));
  const TPoint onward[] = {{10, 28}, {20, 28}, {29, 28}};
  l->PolyBezierTo(onward, 3);
  EXPECT_EQ(Px(lines.get(), 5, 28), clNavy);
  EXPECT_EQ(l->PenPos().X, 29) << "the pen ends where the curve does";
}

TEST(TCanvasTest, TheClipRectIsWhereDrawingReaches) {
  TOwned<TBitmap> b = MakeBitmap(30, 20, clWhite);
  EXPECT_EQ(b->Canvas()->ClipRect(), Rect(0, 0, 30, 20));
  IntersectClipRect(b->Canvas()->Handle(), 5, 5, 10, 10);
  EXPECT_EQ(b->Canvas()->ClipRect(), Rect(5, 5, 10, 10));
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(Rect(0, 0, 30, 20));
  // The clip is taken off before counting, so that it cannot affect how the pixels are read. The
  // clipped square is 5 by 5, hence the 25 changed pixels.
  SelectClipRgn(b->Canvas()->Handle(), nullptr);
  EXPECT_EQ(CountNot(b.get(), Rect(5, 5, 10, 10), clRed), 0);
  EXPECT_EQ(CountNot(b.get(), Rect(0, 0, 30, 20), clWhite), 25) << "nothing outside the clip";
}

TEST(TCanvasTest, TextRectClipsAndLaysOut) {
  TOwned<TBitmap> b = MakeBitmap(100, 40, clWhite);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clYellow);
  c->TextRect(Rect(10, 10, 20, 20), 10, 10, u"WWWWWWWW");
  EXPECT_EQ(Px(b.get(), 21, 12), clWhite) << "nothing outside the rectangle";
  EXPECT_EQ(CountNot(b.get(), Rect(10, 10, 20, 20), clYellow) > 0, true);

  TRect r = Rect(0, 0, 1000, 0);
  String text = u"one line";
  // With tfCalcRect the rectangle is an output: it starts with no height and comes back as wide
  // and high as the measured line.
  c->TextRect(r, text, {tfCalcRect, tfSingleLine});
  EXPECT_EQ(r.Width(), c->TextWidth(u"one line"));
  EXPECT_EQ(r.Height(), c->TextHeight(u"one line"));

  // Half the width of the caption cannot hold it, which forces the ellipsis. With tfModifyString
  // the shortened text is written back into the variable, so callers who need the full caption
  // must keep a copy.
  r = Rect(0, 0, c->TextWidth(u"a very long caption") / 2, 20);
  text = u"a very long caption";
  c->TextRect(r, text, {tfSingleLine, tfEndEllipsis, tfModifyString});
  EXPECT_NE(text, u"a very long caption");
  EXPECT_EQ(text.substr(text.size() - 3), u"...");
}

TEST(TCanvasTest, CopyRectStretchesAndBrushCopyReplacesAColour) {
  TOwned<TBitmap> src = MakeBitmap(4, 4, clFuchsia);
  src->Canvas()->SetPixels(1, 1, clNavy);
  TOwned<TBitmap> dest = MakeBitmap(8, 8, clWhite);
  // Stretching 4 to 8 doubles each pixel, so source (1, 1) covers 2 to 3 both ways in the target,
  // and (4, 4) comes from source (2, 2).
  dest->Canvas()->CopyRect(Rect(0, 0, 8, 8), src->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(Px(dest.get(), 2, 2), clNavy);
  EXPECT_EQ(Px(dest.get(), 3, 3), clNavy);
  EXPECT_EQ(Px(dest.get(), 4, 4), clFuchsia);

  TOwned<TBitmap> glyph = MakeBitmap(8, 8, clWhite);
  glyph->Canvas()->Brush()->SetColor(clGreen);
  // The brush is the one of the receiving canvas, not of the source bitmap. Only the 4x4 target
  // area changes, so (5, 5) stays white.
  glyph->Canvas()->BrushCopy(Rect(0, 0, 4, 4), src.get(), Rect(0, 0, 4, 4), clFuchsia);
  EXPECT_EQ(Px(glyph.get(), 0, 0), clGreen) << "the key colour becomes the brush";
  EXPECT_EQ(Px(glyph.get(), 1, 1), clNavy) << "other colours are copied";
  EXPECT_EQ(Px(glyph.get(), 5, 5), clWhite);
}

TEST(TCanvasTest, TextFormatsMapToDrawTextFlags) {
  EXPECT_EQ(TextFormatFlags({}), 0u);
  EXPECT_EQ(TextFormatFlags({tfCenter, tfVerticalCenter, tfSingleLine}), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(TextFormatFlags({tfPathEllipsis, tfNoPrefix, tfCalcRect}), DT_PATH_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
  // tfComposited has no DrawText flag of its own and adds nothing to the result.
  EXPECT_EQ(TextFormatFlags({tfWordBreak, tfComposited}), DT_WORDBREAK);
}

}  // namespace
