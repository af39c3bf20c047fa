// Fonts, pens, brushes, canvases, bitmaps, icons and pictures of the
// graphics unit, checked on the pixels they leave.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <vector>

#include <png.h>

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

// Draws into small bitmaps in memory and judges the graphics classes by the pixels and GDI objects
// that result. MakeBitmap supplies a filled bitmap, and Px and CountNot read it back through its
// canvas. MakeIcon, IconFile and PackedDib build the inputs for icons and the clipboard, some of
// them byte by byte, so that a test can damage a known field. Many tests save an object to bytes
// and load it into a fresh one, then compare pixels or whole files. Ownership is checked along the
// way: a handle given to an object is freed by it, and one released belongs to the test.
TOwned<TBitmap> MakeBitmap(int w, int h, TColor fill, TPixelFormat format = pfDevice) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(format);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

// Reading goes through the canvas, so palette and monochrome bitmaps answer with full colours and
// the same comparison works for each format.
TColor Px(TBitmap* b, int x, int y) { return b->Canvas()->Pixels(x, y); }

// How many pixels of a rectangle differ from a colour.
int CountNot(TBitmap* b, const TRect& r, TColor c) {
  // Right and bottom are exclusive, as in GDI rectangles. A result of 0 means the whole rectangle
  // has the colour; an empty rectangle gives 0 too.
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += Px(b, x, y) != c;
  return n;
}

// ---------------------------------------------------------------------------
// Tools

TEST(GraphicsFont, DefaultsAndSizeInPoints) {
  TOwned<TFont> f = MakeOwned<TFont>();
  EXPECT_EQ(f->Name(), u"Tahoma");
  EXPECT_EQ(f->Size(), 8);
  // The sign marks a character height. 8 points are 8 * 96 / 72 = 10.67 pixels, rounded to 11, and
  // 12 points are exactly 16.
  EXPECT_EQ(f->Height(), -11);
  EXPECT_EQ(f->Color(), clWindowText);
  f->SetSize(12);
  EXPECT_EQ(f->Height(), -16);
  f->SetHeight(-20);
  EXPECT_EQ(f->Size(), 15);
}

TEST(GraphicsFont, ChangeDropsTheHandleAndTellsOnce) {
  TOwned<TFont> f = MakeOwned<TFont>();
  int changes = 0;
  struct Counter {
    int* n;
    void Hit(TObject*) { ++*n; }
  } counter{&changes};
  f->OnChange = TNotifyDelegate(&counter, &Counter::Hit);
  // Asked for before the change so that there is a handle to drop. The second request must return
  // the same one, with nothing made anew.
  HFONT first = f->Handle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f->Handle(), first);
  f->SetStyle({fsBold});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(GetObjectType(first), 0u) << "the old handle is deleted";
  LOGFONTW lf;
  ASSERT_EQ(GetObjectW(f->Handle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  f->SetStyle({fsBold});
  EXPECT_EQ(changes, 1) << "an equal value is no change";
  // The colour is not part of a LOGFONTW, but it still counts as a change of the font.
  f->SetColor(clRed);
  EXPECT_EQ(changes, 2);
}

TEST(GraphicsFont, AssignCopiesEverything) {
  TOwned<TFont> a = MakeOwned<TFont>();
  a->SetName(u"Courier New");
  a->SetSize(10);
  a->SetStyle({fsItalic, fsUnderline});
  a->SetColor(clBlue);
  TOwned<TFont> b = MakeOwned<TFont>();
  // Four properties set apart from their defaults show that none is left behind by the copy.
  b->Assign(a.get());
  EXPECT_EQ(b->Name(), u"Courier New");
  EXPECT_EQ(b->Size(), 10);
  EXPECT_EQ(b->Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_EQ(b->Color(), clBlue);
}

TEST(GraphicsBrush, ColourOnAClearBrushMakesItSolid) {
  TOwned<TBrush> b = MakeOwned<TBrush>();
  b->SetStyle(bsClear);
  // Setting a colour turns a clear brush solid. The flood fill test further down relies on this to
  // get a filling brush back.
  b->SetColor(clRed);
  EXPECT_EQ(b->Style(), bsSolid);
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectW(b->Handle(), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_SOLID);
  EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
}

// ---------------------------------------------------------------------------
// Canvas

TEST(GraphicsTools, HandlesTakenOverSetTheProperties) {
  LOGFONTW lf;
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfCharSet = SYMBOL_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lf.lfPitchAndFamily = FIXED_PITCH;
  // The array size includes the terminating zero, so the face name ends where it should.
  std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
  HFONT hf = CreateFontIndirectW(&lf);
  TOwned<TFont> font = MakeOwned<TFont>();
  int changes = 0;
  struct Counter {
    int* n;
    void Hit(TObject*) { ++*n; }
  } counter{&changes};
  font->OnChange = TNotifyDelegate(&counter, &Counter::Hit);
  // From here on the font owns the handle, and the test must not delete it. Its fields are read
  // into the properties: FW_BOLD becomes fsBold, the italic flag fsItalic.
  font->SetHandle(hf);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(font->Handle(), hf) << "the object keeps the handle it was given";
  EXPECT_EQ(font->Name(), u"Courier New");
  EXPECT_EQ(font->Height(), -16);
  EXPECT_EQ(font->Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(font->Charset(), SYMBOL_CHARSET);
  EXPECT_EQ(font->Pitch(), fpFixed);
  EXPECT_EQ(font->Quality(), fqClearType);
  // A change after the takeover makes the font build a handle of its own and delete the one it was
  // given.
  font->SetSize(20);
  EXPECT_NE(font->Handle(), hf);
  EXPECT_EQ(GetObjectType(hf), 0u) << "and frees it once it changes";

  struct PenCase {
    HPEN handle;
    TPenStyle style;
    Integer width;
  };
  // The pens are created in the list and handed straight to a TPen, which frees them; the test has
  // no DeleteObject for them. A null pen reads as psClear with width 0 and still reports its
  // colour.
  for (const PenCase& c : {PenCase{CreatePen(PS_DOT, 1, RGB(1, 2, 3)), psDot, 1},
                           PenCase{CreatePen(PS_INSIDEFRAME, 3, RGB(1, 2, 3)), psInsideFrame, 3},
                           PenCase{CreatePen(PS_NULL, 0, RGB(1, 2, 3)), psClear, 0}}) {
    TOwned<TPen> pen = MakeOwned<TPen>();
    pen->SetHandle(c.handle);
    EXPECT_EQ(pen->Handle(), c.handle);
    EXPECT_EQ(pen->Color(), static_cast<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(pen->Style(), c.style);
    EXPECT_EQ(pen->Width(), c.width);
  }

  // A hollow brush draws nothing, so its colour is left unchecked below; the style is what has to
  // come over, as bsClear.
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
    if (c.style != bsClear) {
      EXPECT_EQ(brush->Color(), static_cast<TColor>(RGB(4, 5, 6)));
    }
  }
  TOwned<TBrush> kept = MakeOwned<TBrush>();
  kept->SetColor(clRed);
  // A null handle must not reset the properties to those of some empty brush: the red set before
  // stays.
  kept->SetHandle(nullptr);
  EXPECT_EQ(kept->Color(), clRed) << "no handle, nothing taken over";
}

TEST(GraphicsTools, PensAndBrushesAssignEverything) {
  // Declared before the brush and canvas that share it, so it is destroyed after them; locals go
  // in reverse order.
  TOwned<TBitmap> pattern = MakeBitmap(2, 2, clRed);
  TOwned<TCanvas> canvas = MakeOwned<TCanvas>();
  TOwned<TPen> pen = MakeOwned<TPen>();
  pen->SetColor(clBlue);
  pen->SetWidth(3);
  pen->SetStyle(psDash);
  pen->SetMode(pmXor);
  // Copies the settings into the canvas's own pen, the mode included, although the mode is a
  // property of drawing and not of a GDI pen.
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
  // A brush with a pattern keeps a pointer to the bitmap. The bitmap has to outlive the brushes
  // that name it.
  brush->SetBitmap(pattern.get());
  canvas->SetBrush(brush.get());
  EXPECT_EQ(canvas->Brush()->Bitmap(), pattern.get()) << "the pattern is shared, not copied";
  TOwned<TFont> font = MakeOwned<TFont>();
  font->SetName(u"Courier New");
  canvas->SetFont(font.get());
  EXPECT_EQ(canvas->Font()->Name(), u"Courier New");
}

TEST(GraphicsTools, PenStylesModesAndBrushPatternsDraw) {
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
      // A row counts as full when none of its 16 pixels differs from red. Horizontal lines must
      // give such a row and no such column, vertical ones the reverse, and a cross both.
      anyFullRow |= CountNot(b.get(), Rect(0, i, 16, i + 1), clRed) == 0;
      anyFullColumn |= CountNot(b.get(), Rect(i, 0, i + 1, 16), clRed) == 0;
    }
    EXPECT_EQ(anyFullRow, h.fullRow) << int(h.style);
    EXPECT_EQ(anyFullColumn, h.fullColumn) << int(h.style);
    // Of 256 pixels more than 100 must not be red. A solid fill would leave 0 and fail, even
    // though it has full rows and columns.
    EXPECT_GT(CountNot(b.get(), Rect(0, 0, 16, 16), clRed), 100) << "the gaps keep the white";
  }

  // A pattern bitmap tiles the area.
  TOwned<TBitmap> pattern = MakeBitmap(2, 1, clBlue);
  pattern->Canvas()->SetPixels(1, 0, clYellow);
  TOwned<TBitmap> tiled = MakeBitmap(6, 2, clWhite);
  tiled->Canvas()->Brush()->SetBitmap(pattern.get());
  tiled->Canvas()->FillRect(Rect(0, 0, 6, 2));
  // The pattern is 2 by 1, so even columns are blue and odd ones yellow. Looking at row 1 shows
  // that it repeats downwards as well.
  for (int x = 0; x < 6; ++x) EXPECT_EQ(Px(tiled.get(), x, 1), x % 2 ? clYellow : clBlue) << x;

  // Pen styles along a line of 16 pixels.
  struct Line {
    TPenStyle style;
    int least, most;  // pixels drawn
  };
  // Dots have a range because their exact spacing is not the point; psAlternate sets every second
  // pixel, so exactly 8 of 16.
  for (const Line& l : {Line{psSolid, 16, 16}, Line{psDot, 4, 12}, Line{psAlternate, 8, 8}, Line{psClear, 0, 0}}) {
    TOwned<TBitmap> b = MakeBitmap(20, 3, clWhite);
    b->Canvas()->Pen()->SetColor(clNavy);
    b->Canvas()->Pen()->SetStyle(l.style);
    b->Canvas()->MoveTo(0, 1);
    b->Canvas()->LineTo(16, 1);
    // LineTo leaves out its end point, so a line from 0 to 16 covers the pixels 0 to 15, the strip
    // counted here.
    int drawn = 16 - CountNot(b.get(), Rect(0, 1, 16, 2), clNavy);
    EXPECT_GE(drawn, l.least) << int(l.style);
    EXPECT_LE(drawn, l.most) << int(l.style);
  }

  // A pen mode combines with what is there: xor twice gives it back.
  TOwned<TBitmap> b = MakeBitmap(8, 3, clYellow);
  b->Canvas()->Pen()->SetColor(clWhite);
  // White flips all colour bits: yellow (255, 255, 0) becomes (0, 0, 255), blue, and the second
  // pass flips it back.
  b->Canvas()->Pen()->SetMode(pmXor);
  for (int pass = 0; pass < 2; ++pass) {
    b->Canvas()->MoveTo(0, 1);
    b->Canvas()->LineTo(8, 1);
    EXPECT_EQ(Px(b.get(), 3, 1), pass == 0 ? clBlue : clYellow) << pass;
  }
}

TEST(GraphicsTools, AHandleStillSelectedIsDeletedOnceItIsFree) {
  TOwned<TFont> font = MakeOwned<TFont>();
  HFONT old = font->Handle();
  HDC dc = CreateCompatibleDC(nullptr);
  // While a font is selected in a device context GDI should not lose it, so this keeps the old
  // handle busy when the font lets go of it.
  HGDIOBJ before = SelectObject(dc, old);
  font->SetSize(20);
  EXPECT_NE(GetObjectType(old), 0u) << "selected elsewhere, so it stays for now";
  // Putting the former object back frees the font for deletion, but nothing deletes it yet.
  SelectObject(dc, before);
  DeleteDC(dc);
  // The next handle any tool lets go of takes the waiting one along.
  TOwned<TPen> pen = MakeOwned<TPen>();
  // Creates a pen handle, so that the change of width has one to let go of. That release also
  // clears the font handle left waiting.
  pen->Handle();
  pen->SetWidth(2);
  EXPECT_EQ(GetObjectType(old), 0u);
}

TEST(GraphicsCanvas, WithoutADeviceContextItRefusesToDraw) {
  TOwned<TCanvas> c = MakeOwned<TCanvas>();
  try {
    // The canvas was made on its own, with no bitmap behind it to supply a device context. Drawing
    // must raise and not quietly do nothing.
    c->FillRect(Rect(0, 0, 1, 1));
    FAIL() << "drew without a handle";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Canvas does not allow drawing");
  }
}

TEST(GraphicsCanvas, ShapesUseThePenAndBrushOfTheMoment) {
  TOwned<TBitmap> b = MakeBitmap(20, 20, clWhite);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clRed);
  c->Brush()->SetColor(clLime);
  // The outline runs along 2 and 11, since the right and bottom values lie just outside the shape.
  // Pen and brush act together: red on the edge, lime within.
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
  // The end point is not painted, yet the pen stands on it, so a line continued from here leaves
  // no gap.
  EXPECT_EQ(c->PenPos(), Point(5, 19));
}

TEST(GraphicsCanvas, FontChangesWhileSelectedAreDrawn) {
  TOwned<TBitmap> b = MakeBitmap(200, 60, clWhite);
  TCanvas* c = b->Canvas();
  c->Font()->SetColor(clBlack);
  int small = c->TextWidth(u"Quillmap");
  // Kept as a bare handle to test later. It belongs to the font, so it is not deleted here.
  HFONT smallFont = c->Font()->Handle();
  c->Font()->SetSize(20);
  // Nothing is drawn between the new size and this measurement. TextWidth itself must therefore
  // see that the selected font is out of date and select the new one.
  int large = c->TextWidth(u"Quillmap");
  EXPECT_GT(large, small * 2);
  // The old font was selected in the canvas. It can be deleted after the canvas has taken it out
  // of its device context, so a zero here checks both steps.
  EXPECT_EQ(GetObjectType(smallFont), 0u) << "the canvas let go of the old font, which is gone";
  c->TextOut(0, 0, u"Q");
  EXPECT_GT(CountNot(b.get(), Rect(0, 0, 30, 40), clWhite), 0);
  // Drawing text moves the pen to the right by the width of the text; it started at x = 0, so the
  // two numbers are equal.
  EXPECT_EQ(c->PenPos().X, c->TextWidth(u"Q"));
}

TEST(GraphicsCanvas, TheFontHandlerCanBeSavedAndRestoredByIdentity) {
  TOwned<TCanvas> c = MakeOwned<TCanvas>();
  // A new canvas has already put a handler on its font. Code that borrows the event has to save
  // this one and put it back.
  TNotifyDelegate saved = c->Font()->OnChange;
  ASSERT_TRUE(static_cast<bool>(saved));
  struct Other {
    void Hit(TObject*) {}
  } other;
  c->Font()->OnChange = TNotifyDelegate(&other, &Other::Hit);
  // Delegates compare by their object and method, so a saved handler can be recognised later.
  EXPECT_FALSE(c->Font()->OnChange == saved);
  c->Font()->OnChange = saved;
  EXPECT_TRUE(c->Font()->OnChange == saved);
}

TEST(GraphicsCanvas, FloodFillsStopAtABorderOrKeepToASurface) {
  TOwned<TBitmap> b = MakeBitmap(20, 20, clWhite);
  TCanvas* c = b->Canvas();
  // The clear brush makes Rectangle draw just its outline and leave the inside white for the fill.
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clRed);
  c->Rectangle(2, 2, 12, 12);
  // Besides choosing blue, this makes the clear brush solid again; the fill needs a solid one.
  c->Brush()->SetColor(clBlue);
  // With fsBorder the colour names the edge: the fill spreads over other colours until it meets
  // red.
  c->FloodFill(5, 5, clRed, fsBorder);
  EXPECT_EQ(Px(b.get(), 5, 5), clBlue);
  EXPECT_EQ(Px(b.get(), 2, 5), clRed) << "the border stays";
  EXPECT_EQ(Px(b.get(), 15, 15), clWhite) << "nothing past the border";
  c->Brush()->SetColor(clLime);
  // With fsSurface the colour names what may be filled: the fill spreads while it finds white, so
  // the red frame keeps it out of the blue.
  c->FloodFill(15, 15, clWhite, fsSurface);
  EXPECT_EQ(Px(b.get(), 15, 15), clLime);
  EXPECT_EQ(Px(b.get(), 0, 0), clLime);
  EXPECT_EQ(Px(b.get(), 5, 5), clBlue) << "only the white surface is filled";
}

TEST(GraphicsCanvas, CurvedShapesDrawWhereTheirCornersSay) {
  TOwned<TBitmap> b = MakeBitmap(40, 40, clWhite);
  TCanvas* c = b->Canvas();
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clRed);
  // The last two numbers are the width and height of the corner ellipse. Corner pixel (0, 0) stays
  // outside the curve, while the middle of the top edge lies on the outline.
  c->RoundRect(0, 0, 20, 20, 10, 10);
  EXPECT_EQ(Px(b.get(), 10, 10), clRed);
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite) << "the rounded corner is cut";
  EXPECT_EQ(Px(b.get(), 10, 0), clBlack);

  // The right half of a circle: from the bottom point to the top one,
  // counter-clockwise.
  c->Brush()->SetColor(clBlue);
  // The first four numbers bound the circle, whose centre is (30, 10); the rest are the start and
  // end directions. Swapping those two would draw the left half.
  c->Pie(20, 0, 40, 20, 30, 20, 30, 0);
  EXPECT_EQ(Px(b.get(), 35, 10), clBlue);
  EXPECT_EQ(Px(b.get(), 24, 10), clWhite);
  c->Brush()->SetColor(clLime);
  // The circle around (10, 30) is cut by the straight line from its bottom to its top. The right
  // side is filled, so x = 15 is lime and x = 4 untouched.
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
  // A curve takes four points: start, two control points and end. With all of them on y = 25 it is
  // a straight line, so the pixel to check is known exactly.
  const TPoint bezier[] = {{0, 25}, {10, 25}, {20, 25}, {29, 25}};
  l->PolyBezier(bezier, 4);
  EXPECT_EQ(Px(lines.get(), 15, 25), clNavy);
  // PolyBezierTo starts at the pen position, so this call supplies the first point and the array
  // holds just the other three.
  l->SetPenPos(Point(0, 28));
  const TPoint onward[] = {{10, 28}, {20, 28}, {29, 28}};
  l->PolyBezierTo(onward, 3);
  EXPECT_EQ(Px(lines.get(), 5, 28), clNavy);
  EXPECT_EQ(l->PenPos().X, 29) << "the pen ends where the curve does";
}

TEST(GraphicsCanvas, TheClipRectIsWhereDrawingReaches) {
  TOwned<TBitmap> b = MakeBitmap(30, 20, clWhite);
  EXPECT_EQ(b->Canvas()->ClipRect(), Rect(0, 0, 30, 20));
  // Narrows the clip straight on the device context. ClipRect has to ask that context and cannot
  // rely on the size of the bitmap.
  IntersectClipRect(b->Canvas()->Handle(), 5, 5, 10, 10);
  EXPECT_EQ(b->Canvas()->ClipRect(), Rect(5, 5, 10, 10));
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(Rect(0, 0, 30, 20));
  // The clip must go before the pixels are read, because GetPixel gives no colour for points
  // outside it.
  SelectClipRgn(b->Canvas()->Handle(), nullptr);
  EXPECT_EQ(CountNot(b.get(), Rect(5, 5, 10, 10), clRed), 0);
  // The clip spans 5 to 10 both ways, so 5 * 5 = 25 pixels changed out of the 600 asked for.
  EXPECT_EQ(CountNot(b.get(), Rect(0, 0, 30, 20), clWhite), 25) << "nothing outside the clip";
}

TEST(GraphicsCanvas, TextRectClipsAndLaysOut) {
  TOwned<TBitmap> b = MakeBitmap(100, 40, clWhite);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clYellow);
  // Eight wide letters do not fit into 10 pixels. The rectangle is first filled with the brush and
  // then clips the text, so yellow and letter pixels are found within and white outside.
  c->TextRect(Rect(10, 10, 20, 20), 10, 10, u"WWWWWWWW");
  EXPECT_EQ(Px(b.get(), 21, 12), clWhite) << "nothing outside the rectangle";
  EXPECT_EQ(CountNot(b.get(), Rect(10, 10, 20, 20), clYellow) > 0, true);

  // Starts far too wide and with no height. tfCalcRect draws nothing and writes the measured size
  // back into the rectangle, so both sides must change.
  TRect r = Rect(0, 0, 1000, 0);
  String text = u"one line";
  c->TextRect(r, text, {tfCalcRect, tfSingleLine});
  EXPECT_EQ(r.Width(), c->TextWidth(u"one line"));
  EXPECT_EQ(r.Height(), c->TextHeight(u"one line"));

  // Half the needed width forces a shortened text, with room left for the dots.
  r = Rect(0, 0, c->TextWidth(u"a very long caption") / 2, 20);
  text = u"a very long caption";
  // tfModifyString writes the shortened text into the variable passed in. A caller that still
  // needs the full text has to keep a copy.
  c->TextRect(r, text, {tfSingleLine, tfEndEllipsis, tfModifyString});
  EXPECT_NE(text, u"a very long caption");
  EXPECT_EQ(text.substr(text.size() - 3), u"...");
}

TEST(GraphicsCanvas, CopyRectStretchesAndBrushCopyReplacesAColour) {
  TOwned<TBitmap> src = MakeBitmap(4, 4, clFuchsia);
  src->Canvas()->SetPixels(1, 1, clNavy);
  TOwned<TBitmap> dest = MakeBitmap(8, 8, clWhite);
  // Each source pixel becomes a block of 2 by 2: navy (1, 1) covers 2 to 3 both ways, and (4, 4)
  // already belongs to source pixel (2, 2).
  dest->Canvas()->CopyRect(Rect(0, 0, 8, 8), src->Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(Px(dest.get(), 2, 2), clNavy);
  EXPECT_EQ(Px(dest.get(), 3, 3), clNavy);
  EXPECT_EQ(Px(dest.get(), 4, 4), clFuchsia);

  TOwned<TBitmap> glyph = MakeBitmap(8, 8, clWhite);
  // Set after the white fill, so green can appear only where BrushCopy puts it.
  glyph->Canvas()->Brush()->SetColor(clGreen);
  glyph->Canvas()->BrushCopy(Rect(0, 0, 4, 4), src.get(), Rect(0, 0, 4, 4), clFuchsia);
  EXPECT_EQ(Px(glyph.get(), 0, 0), clGreen) << "the key colour becomes the brush";
  EXPECT_EQ(Px(glyph.get(), 1, 1), clNavy) << "other colours are copied";
  EXPECT_EQ(Px(glyph.get(), 5, 5), clWhite);
}

TEST(GraphicsCanvas, TextFormatsMapToDrawTextFlags) {
  EXPECT_EQ(TextFormatFlags({}), 0u);
  EXPECT_EQ(TextFormatFlags({tfCenter, tfVerticalCenter, tfSingleLine}), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(TextFormatFlags({tfPathEllipsis, tfNoPrefix, tfCalcRect}), DT_PATH_ELLIPSIS | DT_NOPREFIX | DT_CALCRECT);
  // tfComposited has no counterpart among the DrawText flags and adds no bits; the result is the
  // word break alone.
  EXPECT_EQ(TextFormatFlags({tfWordBreak, tfComposited}), DT_WORDBREAK);
}

// ---------------------------------------------------------------------------
// Bitmaps

TEST(GraphicsBitmap, ResizingKeepsWhatFitsAndFillsTheRestWithTheBrush) {
  TOwned<TBitmap> b = MakeBitmap(4, 4, clRed);
  // The resize fills new area with the brush as it is then, so blue tells new pixels from the red
  // ones kept.
  b->Canvas()->Brush()->SetColor(clBlue);
  // Two columns are added and one row is cut. (3, 2) is in both sizes and stays red; (5, 0) is new
  // and blue.
  b->SetSize(6, 3);
  EXPECT_EQ(b->Width(), 6);
  EXPECT_EQ(b->Height(), 3);
  EXPECT_EQ(Px(b.get(), 3, 2), clRed);
  EXPECT_EQ(Px(b.get(), 5, 0), clBlue);
  b->SetSize(0, 0);
  EXPECT_TRUE(b->Empty());
}

TEST(GraphicsBitmap, WidthAndHeightAreKeptApartWhileTheOtherIsZero) {
  // The usual way to size a new bitmap: one side after the other.
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetWidth(5);
  // The width is remembered even though a bitmap without height has no pixels to hold.
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 0);
  EXPECT_TRUE(b->Empty());
  b->SetHeight(3);
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 3);
  ASSERT_FALSE(b->Empty());
  b->Canvas()->SetPixels(4, 2, clRed);
  EXPECT_EQ(Px(b.get(), 4, 2), clRed);
  // Emptying one side keeps the other for when the first comes back.
  b->SetHeight(0);
  EXPECT_TRUE(b->Empty());
  EXPECT_EQ(b->Width(), 5);
  b->SetHeight(2);
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(b->Height(), 2);
  EXPECT_FALSE(b->Empty());
}

TEST(GraphicsBitmap, PixelFormatsKeepTheirColours) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
    SCOPED_TRACE(static_cast<int>(f));
    // Starts as a device bitmap, so the loop converts into each of the formats. Black and white
    // exist in all of them, even at 1 bit, so no rounding of colours gets in the way.
    TOwned<TBitmap> b = MakeBitmap(5, 5, clWhite);
    b->Canvas()->SetPixels(2, 3, clBlack);
    b->SetPixelFormat(f);
    EXPECT_EQ(b->PixelFormat(), f);
    EXPECT_EQ(b->HandleType(), f == pfDevice ? bmDDB : bmDIB);
    EXPECT_EQ(Px(b.get(), 2, 3), clBlack);
    EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
  }
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // pfCustom describes a layout none of the standard formats matches; as a request it says nothing
  // to convert to, so it raises.
  EXPECT_THROW(b->SetPixelFormat(pfCustom), EInvalidGraphic);
}

TEST(GraphicsBitmap, ScanLinesAreRowsFromTheTop) {
  TOwned<TBitmap> b = MakeBitmap(3, 4, clBlack, pf24bit);
  // Three bytes to a pixel, in the order blue, green, red, so pixel 1 of the row starts at byte 3.
  auto* row = static_cast<uint8_t*>(b->ScanLine(1));
  row[3] = 0xFF;  // blue of pixel (1, 1)
  EXPECT_EQ(Px(b.get(), 1, 1), clBlue);
  EXPECT_EQ(Px(b.get(), 1, 2), clBlack);
  // The height is 4, so valid rows are 0 to 3; both values lie one step outside.
  for (int bad : {-1, 4}) {
    try {
      b->ScanLine(bad);
      FAIL() << bad;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_EQ(e.Message(), u"Scan line index out of range");
    }
  }
  // A device bitmap becomes a DIB to have scan lines.
  TOwned<TBitmap> d = MakeBitmap(2, 2, clRed);
  // Asking for a scan line changes the bitmap itself: afterwards it reports a DIB of 32 bits, not
  // the device format it was made with.
  EXPECT_NE(d->ScanLine(0), nullptr);
  EXPECT_EQ(d->HandleType(), bmDIB);
  EXPECT_EQ(d->PixelFormat(), pf32bit);
}

TEST(GraphicsBitmap, BmpFilesReadBackByteForByte) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    // A width of 7 makes the rows need padding: at 24 bits 21 bytes of pixels fill a 24-byte row.
    // Padding bytes must be the same on both saves for the files to match.
    TOwned<TBitmap> b = MakeBitmap(7, 5, clWhite, f);
    b->Canvas()->SetPixels(6, 4, clBlack);
    // One bit has no red, so black stands in and the corner still differs from its neighbours.
    b->Canvas()->SetPixels(0, 0, f == pf1bit ? clBlack : clRed);
    TBytes first = Saved(b.get());
    // 54 bytes are the two headers, 14 and 40; more than that shows that pixels were written.
    ASSERT_GT(first.size(), 54u);
    EXPECT_EQ(first[0], 'B');
    TOwned<TBitmap> c = MakeOwned<TBitmap>();
    LoadBytes(c.get(), first);
    EXPECT_EQ(c->PixelFormat(), f);
    EXPECT_EQ(c->Width(), 7);
    EXPECT_EQ(Px(c.get(), 6, 4), clBlack);
    EXPECT_EQ(Saved(c.get()), first);
  }
}

TEST(GraphicsBitmap, DamagedStreamsRaiseAndKeepThePicture) {
  TOwned<TBitmap> b = MakeBitmap(2, 2, clRed);
  TBytes good = Saved(b.get());
  // 30 bytes hold the 14-byte file header and break off within the 40-byte info header.
  TBytes truncated(good.begin(), good.begin() + 30);
  TBytes notBmp = {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const TBytes& bad : {truncated, notBmp, TBytes{'B'}}) {
    try {
      // The same bitmap takes each damaged stream in turn, so a load has to be complete before it
      // replaces the old picture. The red pixel is checked after each attempt.
      LoadBytes(b.get(), bad);
      FAIL() << "loaded damaged data";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"Bitmap image is not valid");
    }
    EXPECT_EQ(b->Width(), 2);
    EXPECT_EQ(Px(b.get(), 1, 1), clRed);
  }
  LoadBytes(b.get(), {});
  EXPECT_TRUE(b->Empty()) << "an empty stream is an empty bitmap";
}

TEST(GraphicsBitmap, DormantBitmapsComeBackWithTheirPixels) {
  TOwned<TBitmap> b = MakeBitmap(3, 3, clTeal);
  b->Canvas()->SetPixels(2, 2, clYellow);
  b->Dormant();
  // Checked before any pixel is read, since reading brings the handle back.
  EXPECT_FALSE(b->HandleAllocated());
  EXPECT_EQ(b->Width(), 3);
  // The bitmap rebuilds itself from what it stored, with no call by the user, and as the device
  // bitmap it was.
  EXPECT_EQ(Px(b.get(), 2, 2), clYellow);
  EXPECT_EQ(Px(b.get(), 0, 0), clTeal);
  EXPECT_EQ(b->HandleType(), bmDDB);
  // The BMP file keeps 16-bit pixels as 24-bit ones; the bitmap comes back
  // in its own format, so its scan lines are still the rows it says.
  struct Case {
    // Full red is the top five bits in use: 0x7C00 at 5-5-5 and 0xF800 at 5-6-5. If the bitmap
    // came back in another layout, the word written would land as a different colour.
    TPixelFormat format;
    uint16_t red;
  } cases[] = {{pf15bit, 0x7C00}, {pf16bit, 0xF800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    TOwned<TBitmap> d = MakeBitmap(3, 2, clBlack, c.format);
    d->Dormant();
    EXPECT_EQ(d->PixelFormat(), c.format);
    // Index 2 is the third 16-bit pixel of the row. Its neighbour is checked too, which would
    // change if the row had wider pixels.
    static_cast<uint16_t*>(d->ScanLine(1))[2] = c.red;
    EXPECT_EQ(Px(d.get(), 2, 1), clRed);
    EXPECT_EQ(Px(d.get(), 1, 1), clBlack);
  }
}

TEST(GraphicsBitmap, TransparentDrawingLeavesTheKeyColourOut) {
  TOwned<TBitmap> glyph = MakeBitmap(4, 4, clLime);
  glyph->Canvas()->SetPixels(1, 1, clRed);
  glyph->Canvas()->SetPixels(0, 3, clFuchsia);
  // The mask drops the high byte of the colour, so the comparison is of red, green and blue alone.
  EXPECT_EQ(glyph->TransparentColor() & 0xFFFFFF, clFuchsia) << "the bottom-left pixel by default";
  // Naming a colour also switches the mode to fixed, so the fuchsia corner no longer decides and
  // is drawn like other pixels.
  glyph->SetTransparentColor(clLime);
  EXPECT_EQ(glyph->TransparentMode(), tmFixed);
  glyph->SetTransparent(true);
  TOwned<TBitmap> dest = MakeBitmap(6, 6, clWhite);
  // Drawn one pixel in from the corner, so glyph pixel (1, 1) lands on (2, 2), (0, 3) on (1, 4)
  // and (0, 0) on (1, 1).
  dest->Canvas()->Draw(1, 1, glyph.get());
  EXPECT_EQ(Px(dest.get(), 2, 2), clRed);
  EXPECT_EQ(Px(dest.get(), 1, 4), clFuchsia);
  EXPECT_EQ(Px(dest.get(), 1, 1), clWhite) << "lime is transparent";
  // The mask is 1 (white) where the key colour is.
  TOwned<TBitmap> mask = MakeOwned<TBitmap>();
  // The released mask belongs to the caller; handing it to another bitmap lets that one free it.
  mask->SetHandle(glyph->ReleaseMaskHandle());
  EXPECT_TRUE(mask->Monochrome());
  EXPECT_EQ(Px(mask.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(mask.get(), 1, 1), clBlack);
}

TEST(GraphicsBitmap, AlphaBitmapsBlend) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(2, 1);
  auto* row = static_cast<uint32_t*>(b->ScanLine(0));
  // Pixels are 0xAARRGGBB. Straight alpha leaves the colour at full strength, 0xFF, beside an
  // alpha of 0x80.
  row[0] = 0x80FF0000;  // red at half alpha, straight
  row[1] = 0x00000000;  // clear
  // Tells how the bits already there are to be read and leaves them as they are; converting
  // happens later, between the two alpha formats.
  b->SetAlphaFormat(afDefined);
  TOwned<TBitmap> dest = MakeBitmap(2, 1, clBlue);
  dest->Canvas()->Draw(0, 0, b.get());
  TColor mixed = Px(dest.get(), 0, 0);
  // Alpha 128 of 255 gives red 255 * 128 / 255 = 128, and the blue below keeps 127. The tolerance
  // of 2 allows for rounding.
  EXPECT_NEAR(GetRValue(mixed), 128, 2);
  EXPECT_NEAR(GetBValue(mixed), 127, 2);
  EXPECT_EQ(Px(dest.get(), 1, 0), clBlue);
  // Premultiplying and back keeps the colours.
  b->SetAlphaFormat(afPremultiplied);
  // Premultiplying scales red by the alpha, 255 * 128 / 255 = 128 = 0x80; going back, 128 * 255 /
  // 128 is 255 again.
  EXPECT_EQ(static_cast<uint32_t*>(b->ScanLine(0))[0], 0x80800000u);
  b->SetAlphaFormat(afDefined);
  EXPECT_EQ(static_cast<uint32_t*>(b->ScanLine(0))[0], 0x80FF0000u);
}

TEST(GraphicsBitmap, AlphaBitmapsDrawnWithAnOpacityMultiplyBoth) {
  for (TAlphaFormat format : {afDefined, afPremultiplied}) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(2, 1);
    auto* row = static_cast<uint32_t*>(b->ScanLine(0));
    row[0] = 0xFFFF0000;                                                 // opaque red
    // The same half blue in the notation of each format, since the first SetAlphaFormat does not
    // convert the pixels.
    row[1] = format == afDefined ? 0x800000FFu : 0x80000080u;           // half blue
    b->SetAlphaFormat(format);
    TOwned<TBitmap> dest = MakeBitmap(2, 1, clWhite);
    // The opacity multiplies the alpha of the pixel. Opaque red covers 128 / 255, so green falls
    // to 127. Half blue covers 128 * 128 / 255 = 64, so red falls from 255 to 191.
    dest->Canvas()->Draw(0, 0, b.get(), 128);
    TColor red = Px(dest.get(), 0, 0), blue = Px(dest.get(), 1, 0);
    EXPECT_NEAR(GetRValue(red), 255, 2) << int(format);
    EXPECT_NEAR(GetGValue(red), 127, 2) << int(format);
    EXPECT_NEAR(GetBValue(blue), 255, 2) << int(format);
    EXPECT_NEAR(GetRValue(blue), 191, 2) << int(format) << ": a quarter covered";
  }
}

TEST(GraphicsBitmap, DrawingWithOpacityMixes) {
  TOwned<TBitmap> src = MakeBitmap(2, 2, clWhite);
  TOwned<TBitmap> dest = MakeBitmap(2, 2, clBlack);
  dest->Canvas()->Draw(0, 0, src.get(), 128);
  // White at 128 of 255 over black gives 128. Neither bitmap has an alpha channel in use, so the
  // opacity works alone.
  EXPECT_NEAR(GetGValue(Px(dest.get(), 1, 1)), 128, 2);
}

TEST(GraphicsBitmap, ChangesOfTheCanvasAreChangesOfTheBitmap) {
  TOwned<TBitmap> b = MakeBitmap(2, 2, clWhite);
  int changes = 0;
  // Set after MakeBitmap, so its fill is not counted. One drawing call must bring one notice.
  b->OnChange = [&](TObject*) { ++changes; };
  b->Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(b->Modified());
}

TEST(GraphicsBitmap, AssignCopiesPixelsNotTheHandle) {
  TOwned<TBitmap> a = MakeBitmap(3, 2, clMaroon, pf24bit);
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->Assign(a.get());
  EXPECT_NE(b->Handle(), a->Handle());
  EXPECT_EQ(b->PixelFormat(), pf24bit);
  // Writes to the source after the copy. Were the pixels still shared, the copy would turn white
  // here too.
  a->Canvas()->SetPixels(0, 0, clWhite);
  EXPECT_EQ(Px(b.get(), 0, 0), clMaroon);
}

TEST(GraphicsBitmap, AssignAndResizeKeepABitmapsOwnColours) {
  // Palette bitmaps read from files carry their own colour tables; entry 1 is
  // here a colour none of the standard tables has.
  const RGBQUAD own = {30, 200, 10, 0};
  const TColor ownColor = RGB(10, 200, 30);
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit}) {
    SCOPED_TRACE(static_cast<int>(f));
    TOwned<TBitmap> a = MakeBitmap(4, 3, clBlack, f);
    // Works on the DIB selected in the device context, hence the canvas handle. The entry has to
    // be in place before the pixel is set, because the pixel takes the index of the nearest colour
    // in the table.
    SetDIBColorTable(a->Canvas()->Handle(), 1, 1, &own);
    a->Canvas()->SetPixels(2, 1, ownColor);
    // Stops here if the table was not taken over by the source itself, since the checks on the
    // copy would then mean nothing.
    ASSERT_EQ(Px(a.get(), 2, 1), ownColor);
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->Assign(a.get());
    EXPECT_EQ(Px(b.get(), 2, 1), ownColor) << "Assign";
    // Equal files mean an equal colour table as a whole, beyond the one entry used by the pixel.
    EXPECT_EQ(Saved(b.get()), Saved(a.get())) << "Assign";
    a->SetSize(6, 5);
    // The resize must carry the table into the new pixels. With a standard table the index would
    // stay and the colour would change.
    EXPECT_EQ(Px(a.get(), 2, 1), ownColor) << "SetSize";
  }
}

// ---------------------------------------------------------------------------
// Icons and pictures

TOwned<TIcon> MakeIcon(int size, TColor color) {
  TOwned<TBitmap> image = MakeBitmap(size, size, color);
  TOwned<TBitmap> mask = MakeBitmap(size, size, clBlack);
  // Black becomes 0 and white 1 in the AND mask, so the icon starts opaque throughout.
  mask->SetMonochrome(true);
  mask->Canvas()->SetPixels(0, 0, clWhite);  // one transparent pixel: AND 1, XOR black
  image->Canvas()->SetPixels(0, 0, clBlack);
  ICONINFO info;
  info.hbmColor = image->Handle();
  info.hbmMask = mask->Handle();
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  // CreateIconIndirect copies both bitmaps, so they may be freed when this function returns. The
  // icon object owns the new handle.
  icon->SetHandle(CreateIconIndirect(&info));
  return icon;
}

TEST(GraphicsIcon, SavedIconsLoadAndDrawAgain) {
  TOwned<TIcon> icon = MakeIcon(16, clRed);
  EXPECT_EQ(icon->Width(), 16);
  EXPECT_TRUE(icon->Transparent());
  TBytes file = Saved(icon.get());
  TOwned<TIcon> copy = MakeOwned<TIcon>();
  LoadBytes(copy.get(), file);
  EXPECT_EQ(copy->Width(), 16);
  EXPECT_EQ(Saved(copy.get()), file) << "the icon file is kept as read";
  TOwned<TBitmap> dest = MakeBitmap(20, 20, clWhite);
  // Drawn at (2, 2), so pixel (10, 10) is the icon's (8, 8), and (2, 2) is its transparent corner,
  // where the white shows through.
  dest->Canvas()->Draw(2, 2, copy.get());
  EXPECT_EQ(Px(dest.get(), 10, 10), clRed);
  EXPECT_EQ(Px(dest.get(), 2, 2), clWhite) << "the masked pixel";
  EXPECT_THROW(icon->SetSize(99, 99), EInvalidGraphicOperation) << "a handle has one size";
}

TEST(GraphicsIcon, DamagedIconFilesRaise) {
  TBytes good = Saved(MakeIcon(16, clRed).get());
  TBytes badOffset = good;
  // The file starts with a 6-byte header and 16-byte entries. The image offset is at byte 12 of an
  // entry, so at 6 + 12 = 18 for the first.
  badOffset[18] = 0xFF;  // the image offset points past the end
  badOffset[19] = 0xFF;
  TBytes hugeImage = good;
  // 22 is the end of header and first entry, where the image begins; its width follows the 4-byte
  // size field.
  std::memcpy(hugeImage.data() + 22 + 4, "\xFF\xFF\x00\x00", 4);  // biWidth 65535
  // Of the two short files, one stops within the first entry and the other within the header
  // itself.
  for (const TBytes& bad : {badOffset, hugeImage, TBytes(good.begin(), good.begin() + 10), TBytes{0, 0, 1}}) {
    TOwned<TIcon> icon = MakeOwned<TIcon>();
    try {
      LoadBytes(icon.get(), bad);
      FAIL() << "loaded a damaged icon";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"Icon image is not valid");
    }
    // Each attempt starts from a new icon, which must not be left holding part of the image.
    EXPECT_TRUE(icon->Empty());
  }
}

// An icon file with one square image of a colour for each size, in the
// order given: 32-bit images with an empty AND mask, or PNG images as the
// large icons of newer systems are stored.
TBytes IconFile(std::initializer_list<std::pair<int, TColor>> images, bool png = false) {
  // The images are made first, because the directory before them has to state their sizes and
  // offsets.
  std::vector<TBytes> parts;
  for (auto [size, colour] : images) {
    TBytes part;
    if (png) {
      TOwned<TBitmap> b = MakeBitmap(size, size, colour, pf32bit);
      // A clear top-left pixel shows that the alpha channel is read.
      for (int y = 0; y < size; ++y) {
        auto* row = static_cast<uint32_t*>(b->ScanLine(y));
        // Makes the pixels opaque whatever alpha the fill left, so that the one cleared below is
        // the single transparent pixel.
        for (int x = 0; x < size; ++x) row[x] |= 0xFF000000;
      }
      static_cast<uint32_t*>(b->ScanLine(0))[0] = 0;
      part = EncodePng(b->Handle(), true);
    } else {
      BITMAPINFOHEADER h{};
      h.biSize = sizeof h;
      h.biWidth = size;
      // The height in an icon image counts the colour rows and the mask rows together, hence twice
      // the size.
      h.biHeight = 2 * size;
      h.biPlanes = 1;
      h.biBitCount = 32;
      // Mask rows have one bit to a pixel and are padded to 4 bytes. For size 16 that is 16 * 16 *
      // 4 = 1024 bytes of pixels and 4 * 16 = 64 of mask.
      size_t pixels = static_cast<size_t>(size) * size * 4, mask = ((size + 31) / 32) * 4 * static_cast<size_t>(size);
      part.resize(sizeof h + pixels + mask, 0);
      std::memcpy(part.data(), &h, sizeof h);
      // A TColor has red in the low byte, a pixel has blue there, so the two change places: clRed
      // 0x0000FF becomes 0xFFFF0000.
      uint32_t bgra = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
      for (size_t i = 0; i < pixels / 4; ++i) std::memcpy(part.data() + sizeof h + 4 * i, &bgra, 4);
    }
    parts.push_back(std::move(part));
  }
  TBytes file(6 + 16 * parts.size());
  // Reserved zero, type 1 for icons, and the number of images.
  const uint16_t dir[3] = {0, 1, static_cast<uint16_t>(parts.size())};
  std::memcpy(file.data(), dir, sizeof dir);
  size_t i = 0;
  for (auto [size, colour] : images) {
    (void)colour;
    uint8_t* e = file.data() + 6 + 16 * i;
    // One byte holds each side; 256 becomes 0, which is how the format writes it. A size of 300
    // would be stored as 44.
    e[0] = e[1] = static_cast<uint8_t>(size & 0xFF);
    const uint16_t planesAndBits[2] = {1, 32};
    std::memcpy(e + 4, planesAndBits, 4);
    // The offset is the length of the file so far, so it must be taken before the image is
    // appended. With two images the first starts at 6 + 2 * 16 = 38.
    const uint32_t sizeAndOffset[2] = {static_cast<uint32_t>(parts[i].size()), static_cast<uint32_t>(file.size())};
    std::memcpy(e + 8, sizeAndOffset, 8);
    // Appending may move the bytes, so the entry pointer is not valid past this line and is worked
    // out anew on the next turn.
    file.insert(file.end(), parts[i].begin(), parts[i].end());
    ++i;
  }
  return file;
}

TEST(GraphicsIcon, TheImageNearestTheAskedSizeIsChosen) {
  TBytes file = IconFile({{32, clBlue}, {16, clRed}});
  TOwned<TIcon> unsized = MakeOwned<TIcon>();
  LoadBytes(unsized.get(), file);
  EXPECT_EQ(unsized->Width(), 32) << "without a size the usual 32 pixels";

  // A size asked of an empty icon chooses among the images loaded later.
  TOwned<TIcon> small = MakeOwned<TIcon>();
  // The icon has no image yet, so the size is merely remembered and then used by the load.
  small->SetSize(16, 16);
  LoadBytes(small.get(), file);
  EXPECT_EQ(small->Width(), 16);
  TOwned<TBitmap> dest = MakeBitmap(32, 32, clWhite);
  dest->Canvas()->Draw(0, 0, small.get());
  EXPECT_EQ(Px(dest.get(), 8, 8), clRed);

  // A loaded icon file changes its image with its size.
  small->SetSize(30, 30);
  EXPECT_EQ(small->Width(), 32);
  EXPECT_EQ(small->Height(), 32);
  dest->Canvas()->Draw(0, 0, small.get());
  EXPECT_EQ(Px(dest.get(), 20, 20), clBlue);
  // Choosing an image must not drop the others, or a saved icon would lose sizes after being shown
  // once.
  EXPECT_EQ(Saved(small.get()), file) << "the whole file is kept, every image";
}

TEST(GraphicsIcon, PngImagesInIconFilesKeepTheirAlpha) {
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  LoadBytes(icon.get(), IconFile({{24, clGreen}}, true));
  EXPECT_EQ(icon->Width(), 24);
  TOwned<TBitmap> dest = MakeBitmap(24, 24, clWhite);
  dest->Canvas()->Draw(0, 0, icon.get());
  EXPECT_EQ(Px(dest.get(), 12, 12), clGreen);
  // The AND mask plays no part in a PNG entry, so the white here comes from the alpha of 0 in the
  // image.
  EXPECT_EQ(Px(dest.get(), 0, 0), clWhite) << "the clear pixel";

  TBytes damaged = IconFile({{24, clGreen}}, true);
  // Byte 20 of a PNG is the start of its height: 8 of signature, 4 of length, 4 of chunk name and
  // 4 of width come before it. The flip makes the height absurd and breaks the checksum too.
  damaged[6 + 16 + 20] ^= 0xFF;  // inside the PNG's header chunk
  TOwned<TIcon> bad = MakeOwned<TIcon>();
  EXPECT_THROW(LoadBytes(bad.get(), damaged), EInvalidGraphic);
  TOwned<TIcon> huge = MakeOwned<TIcon>();
  EXPECT_THROW(LoadBytes(huge.get(), IconFile({{300, clGreen}}, true)), EInvalidGraphic)
      << "no icon is larger than 256 pixels";
}

// The process's peak memory so far, in bytes.
size_t PeakMemory() {
  rusage u{};
  // On Linux ru_maxrss counts in units of 1024 bytes. It is a high-water mark that does not fall
  // when memory is freed, so a difference shows growth past the earlier peak.
  getrusage(RUSAGE_SELF, &u);
  return static_cast<size_t>(u.ru_maxrss) * 1024;
}

// A PNG entry is checked against its entry's size before it is decoded:
// a few kilobytes of PNG may hold 64 Mi pixels, 256 MB decoded, which no
// icon image shows.
TEST(GraphicsIcon, APngEntryLargerThanItsEntryIsRefusedBeforeItIsDecoded) {
  TBytes bomb;
  {
    // 8192 * 8192 bytes of zeros, 64 MiB, which pack into a very small PNG. The block around it
    // frees them before the icon is loaded.
    std::vector<uint8_t> gray(size_t{8192} * 8192, 0);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = img.height = 8192;
    img.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // A first run finds the size needed without storing anything; the second fills the buffer and
    // sets the size to what it wrote.
    ASSERT_TRUE(png_image_write_get_memory_size(img, size, 0, gray.data(), 0, nullptr));
    bomb.resize(size);
    ASSERT_TRUE(png_image_write_to_memory(&img, bomb.data(), &size, 0, gray.data(), 0, nullptr));
    bomb.resize(size);
  }
  TBytes file = IconFile({{24, clGreen}}, true);
  // Where the one image starts. Cutting the file here keeps the directory, which still announces
  // 24 pixels, and drops the small PNG.
  const size_t at = 6 + 16;
  file.resize(at);
  const uint32_t sizeOfBomb = static_cast<uint32_t>(bomb.size());
  // Byte 8 of the entry holds the length of the image and has to match the new one. The offset
  // beside it stays right, as the image begins at the same place.
  std::memcpy(file.data() + 6 + 8, &sizeOfBomb, 4);
  file.insert(file.end(), bomb.begin(), bomb.end());
  // This peak already contains the 64 MiB of zeros. Decoding to 256 MiB would still push it up by
  // about 192 MiB, well past the limit below.
  const size_t before = PeakMemory();
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  EXPECT_THROW(LoadBytes(icon.get(), file), EInvalidGraphic);
  // Run in a process of its own, as ctest runs each case, the peak shows
  // the decoded pixels; after other cases it may show nothing either way.
  EXPECT_LT(PeakMemory() - before, size_t{64} << 20);
}

TEST(GraphicsIcon, AssignCopiesAndReleaseHandleGivesItAway) {
  TOwned<TIcon> fromFile = MakeOwned<TIcon>();
  TBytes file = IconFile({{16, clRed}});
  LoadBytes(fromFile.get(), file);
  TOwned<TIcon> handleIcon = MakeIcon(16, clNavy);

  TOwned<TIcon> copy = MakeOwned<TIcon>();
  copy->Assign(fromFile.get());
  EXPECT_EQ(Saved(copy.get()), file);
  // The copy held an icon file until now; it must drop that and take the handle.
  copy->Assign(handleIcon.get());
  EXPECT_NE(copy->Handle(), handleIcon->Handle()) << "a handle is copied, not shared";
  // Destroys the source with its handle. Drawing the copy afterwards would fail if the two had
  // shared it.
  handleIcon.reset();
  TOwned<TBitmap> dest = MakeBitmap(16, 16, clWhite);
  dest->Canvas()->Draw(0, 0, copy.get());
  EXPECT_EQ(Px(dest.get(), 8, 8), clNavy);

  HICON h = copy->ReleaseHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(copy->Empty());
  EXPECT_EQ(copy->Width(), 0);
  // A released handle is the caller's to destroy, since the emptied icon no longer knows it.
  DestroyIcon(h);
  // Filled again first, so that assigning null has something to clear.
  copy->Assign(fromFile.get());
  copy->Assign(nullptr);
  EXPECT_TRUE(copy->Empty());
}

TEST(GraphicsBitmap, MaskTurnsTheTransparentColourWhiteAndTheRestBlack) {
  TOwned<TBitmap> b = MakeBitmap(4, 2, clFuchsia);
  b->Canvas()->SetPixels(1, 0, clRed);
  b->Canvas()->SetPixels(2, 1, clBlack);
  // Replaces the bitmap by its own mask. Red and black both end up black, so what counts is the
  // match with the key colour and not the brightness.
  b->Mask(clFuchsia);
  EXPECT_TRUE(b->Monochrome());
  EXPECT_EQ(b->Width(), 4);
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
  EXPECT_EQ(Px(b.get(), 1, 0), clBlack);
  EXPECT_EQ(Px(b.get(), 2, 1), clBlack);
  EXPECT_EQ(Px(b.get(), 3, 1), clWhite);
}

TEST(GraphicsBitmap, TheTransparentColourFollowsTheCornerUntilFixed) {
  TOwned<TBitmap> b = MakeBitmap(3, 3, clLime);
  EXPECT_EQ(b->TransparentColor() & 0xFFFFFF, clLime) << "the bottom-left pixel";
  // Fixes the colour while the corner is still lime; the order against the next line is what the
  // test is about.
  b->SetTransparentMode(tmFixed);
  b->Canvas()->SetPixels(0, 2, clRed);
  EXPECT_EQ(b->TransparentMode(), tmFixed);
  EXPECT_EQ(b->TransparentColor() & 0xFFFFFF, clLime) << "fixed at the colour it had";
  // Back in automatic mode the corner is read afresh, so the red written meanwhile shows up now.
  b->SetTransparentMode(tmAuto);
  EXPECT_EQ(b->TransparentColor() & 0xFFFFFF, clRed);
}

TEST(GraphicsBitmap, ResourcesLoadByNameAndNumber) {
  // Static, so that the bytes the two registrations point at stay valid after the test has ended.
  static const TBytes bmp = Saved(MakeBitmap(5, 3, clTeal, pf24bit).get());
  RegisterResource(u"BITMAP", u"GFXTESTBITMAP", bmp.data(), bmp.size());
  // A name of "#" and digits stands for a numbered resource, which is what the load by number has
  // to find.
  RegisterResource(u"BITMAP", u"#4711", bmp.data(), bmp.size());
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  // The letters differ in case from the registered name, and the resource must still be found.
  b->LoadFromResourceName(nullptr, u"GfxTestBitmap");
  EXPECT_EQ(b->Width(), 5);
  EXPECT_EQ(Px(b.get(), 4, 2), clTeal);
  TOwned<TBitmap> byNumber = MakeOwned<TBitmap>();
  byNumber->LoadFromResourceID(nullptr, 4711);
  EXPECT_EQ(byNumber->Height(), 3);
  try {
    b->LoadFromResourceName(nullptr, u"NOSUCHBITMAP");
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), u"Resource NOSUCHBITMAP not found");
  }
  // The missing resource raises before the bitmap gives up the picture it had.
  EXPECT_EQ(b->Width(), 5) << "the picture stays";
}

// A packed DIB in global memory, as the clipboard holds one.
HGLOBAL PackedDib(int bits, const std::vector<uint32_t>& table, bool bitfields, const std::vector<uint8_t>& pixels,
                  int width, int height) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
  // With bitfields the table carries the three colour masks. They are no palette, so the count
  // stays 0, but they take up the same space before the pixels.
  h.biClrUsed = static_cast<DWORD>(bitfields ? 0 : table.size());
  size_t size = sizeof h + 4 * table.size() + pixels.size();
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
  // A movable block has no fixed address: it must be locked to get a pointer and unlocked when
  // written. The caller frees the handle.
  auto* p = static_cast<uint8_t*>(GlobalLock(g));
  std::memcpy(p, &h, sizeof h);
  if (!table.empty()) std::memcpy(p + sizeof h, table.data(), 4 * table.size());
  std::memcpy(p + sizeof h + 4 * table.size(), pixels.data(), pixels.size());
  GlobalUnlock(g);
  return g;
}

TEST(GraphicsBitmap, ClipboardFormsCarryThePixels) {
  TOwned<TBitmap> source = MakeBitmap(3, 2, clMaroon);
  Word format = 0;
  HANDLE data = nullptr;
  HPALETTE palette = nullptr;
  // Format, data and palette are all filled in by the call, and the bitmap handle that comes back
  // is the caller's to delete.
  source->SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, CF_BITMAP);
  ASSERT_NE(data, nullptr);
  TOwned<TBitmap> copy = MakeOwned<TBitmap>();
  copy->LoadFromClipboardFormat(CF_BITMAP, data, nullptr);
  EXPECT_EQ(copy->Width(), 3);
  EXPECT_EQ(Px(copy.get(), 2, 1), clMaroon);
  // The copy is read again at the end of the test, after this deletion, so loading must have taken
  // the pixels and not the handle.
  DeleteObject(data);

  // Packed DIBs: the pixels start after the colour table or the masks.
  struct Dib {
    const char* what;
    int bits;
    std::vector<uint32_t> table;
    bool bitfields;
    std::vector<uint8_t> pixels;  // two pixels, one row, bottom-up
    TColor first, second;
  };
  // The 24-bit row is blue, green, red for two pixels and 2 bytes of padding. The 8-bit row holds
  // the indexes 1 and 0, so the second table entry, yellow, comes first. At 5-6-5 the bytes 00 F8
  // form 0xF800, full red.
  const Dib dibs[] = {
      {"24-bit", 24, {}, false, {0, 0, 255, 0, 255, 0, 0, 0}, clRed, clLime},
      {"8-bit with a table", 8, {0x000000FF, 0x00FFFF00}, false, {1, 0, 0, 0}, clYellow, clBlue},
      {"16-bit 5-6-5", 16, {0xF800, 0x07E0, 0x001F}, true, {0x00, 0xF8, 0x1F, 0x00, }, clRed, clBlue},
  };
  for (const Dib& d : dibs) {
    HGLOBAL g = PackedDib(d.bits, d.table, d.bitfields, d.pixels, 2, 1);
    TOwned<TBitmap> b = MakeOwned<TBitmap>();
    b->LoadFromClipboardFormat(CF_DIB, g, nullptr);
    EXPECT_EQ(b->Width(), 2) << d.what;
    EXPECT_EQ(Px(b.get(), 0, 0), d.first) << d.what;
    EXPECT_EQ(Px(b.get(), 1, 0), d.second) << d.what;
    GlobalFree(g);
  }

  // 8 bytes cannot hold the 40-byte header, so the size of the block has to be checked before its
  // fields are used.
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_THROW(copy->LoadFromClipboardFormat(CF_DIB, tiny, nullptr), EInvalidGraphic);
  GlobalFree(tiny);
  try {
    copy->LoadFromClipboardFormat(CF_TEXT, data, nullptr);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Unsupported clipboard format");
  }
  EXPECT_EQ(Px(copy.get(), 0, 0), clMaroon) << "a refused form leaves the picture";
}

TEST(GraphicsBitmap, AnyGraphicBecomesABitmapDrawnOnWhite) {
  TOwned<TIcon> icon = MakeIcon(16, clRed);  // its top-left pixel is transparent
  // Size, format and colour all differ from what the icon gives, so anything left over from the
  // old bitmap would show.
  TOwned<TBitmap> b = MakeBitmap(2, 2, clBlack, pf32bit);
  int changes = 0;
  b->OnChange = [&](TObject*) { ++changes; };
  b->Assign(icon.get());
  EXPECT_GE(changes, 1);
  EXPECT_EQ(b->Width(), 16);
  EXPECT_EQ(b->PixelFormat(), pfDevice);
  EXPECT_EQ(Px(b.get(), 8, 8), clRed);
  // A bitmap has no transparent pixels of this kind, so the icon's clear corner takes the colour
  // of the white ground.
  EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
}

TEST(GraphicsPicture, FilesLoadByTheirExtension) {
  TTempFolder tmp;
  TOwned<TBitmap> b = MakeBitmap(3, 3, clOlive);
  // The bytes are written by the graphic itself, so the loads below read real files of both
  // formats.
  b->SaveToFile(tmp.Name("p.BMP"));
  TOwned<TIcon> i = MakeIcon(16, clNavy);
  i->SaveToFile(tmp.Name("p.ico"));

  TOwned<TPicture> pic = MakeOwned<TPicture>();
  int changes = 0;
  pic->OnChange = [&](TObject*) { ++changes; };
  pic->LoadFromFile(tmp.Name("p.BMP"));
  ASSERT_TRUE(Is<TBitmap>(pic->Graphic()));
  EXPECT_EQ(pic->Width(), 3);
  EXPECT_EQ(changes, 1);
  pic->LoadFromFile(tmp.Name("p.ico"));
  EXPECT_TRUE(Is<TIcon>(pic->Graphic()));
  EXPECT_EQ(pic->Height(), 16);

  try {
    // The extension decides which class reads a file. With none found the load stops there, and
    // the message quotes the extension with its dot.
    pic->LoadFromFile(tmp.Name("p.xyz"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Unknown picture file extension (.xyz)");
  }
  tmp.Write("bad.bmp", "BMnot a bitmap at all, not at all");
  try {
    pic->LoadFromFile(tmp.Name("bad.bmp"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    // The message names the file, then what was wrong with it.
    EXPECT_EQ(e.Message().rfind(u"Cannot load picture \"" + tmp.Name("bad.bmp") + u"\". ", 0), 0u)
        << UTF8Encode(e.Message());
  }
  // The icon from the last good load survives both failures, so a new graphic has to be read in
  // full before it takes the place of the old one.
  EXPECT_TRUE(Is<TIcon>(pic->Graphic())) << "a failed load keeps the picture";
}

TEST(GraphicsPicture, BitmapAndGraphicAreCopies) {
  TOwned<TPicture> pic = MakeOwned<TPicture>();
  TOwned<TBitmap> b = MakeBitmap(2, 2, clRed);
  pic->SetGraphic(b.get());
  EXPECT_NE(pic->Graphic(), b.get());
  // The held graphic is already a bitmap, so Bitmap returns it as it is, pixels included; Icon
  // below finds the wrong kind and replaces it.
  EXPECT_EQ(Px(pic->Bitmap(), 1, 1), clRed);
  pic->Icon();
  EXPECT_TRUE(Is<TIcon>(pic->Graphic())) << "asking for an icon replaces the bitmap";
  EXPECT_TRUE(pic->Graphic()->Empty());
}

TEST(GraphicsPicture, FiltersListTheRegisteredFormats) {
  EXPECT_EQ(TPicture::GraphicFilter(TBitmap::StaticClass()), u"Bitmaps (*.bmp)|*.bmp");
  // Asked for the base class, the filter covers the registered formats below it and opens with a
  // joint entry.
  String all = TPicture::GraphicFilter(TGraphic::StaticClass());
  EXPECT_EQ(all.rfind(u"All (", 0), 0u) << String(all.begin(), all.end()).size();
  EXPECT_NE(all.find(u"Icons (*.ico)|*.ico"), String::npos);
  EXPECT_EQ(TPicture::GraphicExtension(TIcon::StaticClass()), u"ico");
  // The extension is given without its dot and in capitals, and still leads to the class.
  EXPECT_EQ(TPicture::FindGraphicClass(u"BMP"), TBitmap::StaticClass());
}

TEST(GraphicsPicture, AssignCopiesAndSavesTheGraphic) {
  TTempFolder tmp;
  // This picture stays unchanged throughout and is the source for the copy, the bitmap and the
  // file.
  TOwned<TPicture> a = MakeOwned<TPicture>();
  TOwned<TBitmap> red = MakeBitmap(3, 2, clRed);
  a->SetGraphic(red.get());
  TOwned<TPicture> b = MakeOwned<TPicture>();
  b->Assign(a.get());
  ASSERT_TRUE(Is<TBitmap>(b->Graphic()));
  EXPECT_NE(b->Graphic(), a->Graphic()) << "each picture holds its own graphic";
  EXPECT_EQ(b->Width(), 3);

  TOwned<TIcon> icon = MakeIcon(16, clNavy);
  // A picture also accepts a bare graphic, and one of another class: the bitmap it held gives way
  // to an icon.
  b->Assign(icon.get());
  EXPECT_TRUE(Is<TIcon>(b->Graphic()));

  // A picture assigned to a graphic gives it its own.
  TOwned<TBitmap> out = MakeOwned<TBitmap>();
  out->Assign(a.get());
  EXPECT_EQ(Px(out.get(), 2, 1), clRed);

  // Saving goes through the graphic held, and reading back into a new picture shows that the file
  // is whole.
  a->SaveToFile(tmp.Name("saved.bmp"));
  TOwned<TPicture> reread = MakeOwned<TPicture>();
  reread->LoadFromFile(tmp.Name("saved.bmp"));
  EXPECT_EQ(Px(reread->Bitmap(), 0, 0), clRed);

  // Null empties the picture, so it reports no graphic at all, unlike one asked for an icon, which
  // holds an empty one.
  b->Assign(nullptr);
  EXPECT_EQ(b->Graphic(), nullptr);
  b->SaveToFile(tmp.Name("nothing.bmp"));
  EXPECT_FALSE(FileExists(tmp.Name("nothing.bmp"))) << "an empty picture writes no file";
  EXPECT_EQ(TPicture::GraphicFileMask(TBitmap::StaticClass()), u"*.bmp");
}

}  // namespace
