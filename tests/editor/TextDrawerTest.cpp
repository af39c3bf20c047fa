// The text drawer and its shared fonts: sharing and releasing handles, the
// cell of the calc-extent style, whole cells a character, the last
// character's overhang, and the invariant checks.
#include <gtest/gtest.h>

#include "editor/TextDrawer.h"
#include "platform/win/Gdi.h"

using namespace editor;

namespace {

TOwned<TFont> NewFont(const String& name, Integer size, TFontStyles style = {}) {
  TOwned<TFont> f = MakeOwned<TFont>();
  f->SetName(name);
  f->SetSize(size);
  f->SetStyle(style);
  return f;
}

TOwned<TBitmap> NewSurface(Integer w, Integer h) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, w, h});
  return b;
}

// The first column at or after x0 on row y that is not white, -1 when none.
Integer FirstInk(TBitmap* b, Integer x0, Integer y) {
  for (Integer x = x0; x < b->Width(); ++x)
    if (b->Canvas()->Pixels(x, y) != clWhite) return x;
  return -1;
}

TEST(TextDrawerTest, EqualFontsShareOneInfoAndItsHandles) {
  TOwned<TFont> font = NewFont(u"Courier New", 10);
  TOwned<TSrcTextDrawer> a = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, font.get());
  TOwned<TSrcTextDrawer> b = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, font.get());
  const TSrcSharedFontsInfo* info = a->FontStock()->SharedInfo();
  ASSERT_EQ(info, b->FontStock()->SharedInfo());
  EXPECT_EQ(info->RefCount, 2);
  // An equal font (another object) keeps the info and gives the duplicate
  // reference back.
  TOwned<TFont> same = NewFont(u"Courier New", 10);
  b->SetBaseFont(same.get());
  EXPECT_EQ(b->FontStock()->SharedInfo(), info);
  EXPECT_EQ(info->RefCount, 2);
  const HFONT handle = b->FontStock()->FontHandle();
  ASSERT_NE(handle, nullptr);
  a.reset();
  EXPECT_EQ(info->RefCount, 1);
  LOGFONTW lf{};
  EXPECT_EQ(GetObjectW(handle, sizeof lf, &lf), static_cast<int>(sizeof lf)) << "the other's handle lives";
  // An idle drawer lets its handles go; drawing makes them again.
  b->ReleaseTemporaryResources();
  EXPECT_EQ(info->LockCount, 0);
  EXPECT_EQ(GetObjectW(handle, sizeof lf, &lf), 0);
  TOwned<TBitmap> s = NewSurface(40, 20);
  b->BeginDrawing(s->Canvas()->Handle());
  b->TextOut(0, 0, u"M", 1);
  b->EndDrawing();
  EXPECT_EQ(info->LockCount, 1);
  EXPECT_NE(FirstInk(s.get(), 0, 8), -1);
}

TEST(TextDrawerTest, TheCellIsTheCalcExtentStylesM) {
  TOwned<TFont> courier = NewFont(u"Courier New", 10);
  TOwned<TSrcTextDrawer> d = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, courier.get());
  EXPECT_EQ(d->CharWidth(), 8);
  EXPECT_EQ(d->CharHeight(), 15);
  TOwned<TFont> tahoma = NewFont(u"Tahoma", 10);
  TOwned<TSrcTextDrawer> t = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, tahoma.get());
  EXPECT_EQ(t->CharWidth(), 13);
  t->SetBaseStyle({});
  EXPECT_EQ(t->CharWidth(), 11);
  // The character extra widens the cell, and a negative one never takes it
  // to nothing.
  t->SetCharExtra(2);
  EXPECT_EQ(t->CharWidth(), 13);
  t->SetCharExtra(-50);
  EXPECT_EQ(t->CharWidth(), 1);
}

TEST(TextDrawerTest, EveryCharacterTakesWholeCells) {
  TOwned<TFont> courier = NewFont(u"Courier New", 10);
  TOwned<TSrcTextDrawer> d = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, courier.get());
  EXPECT_EQ(d->CellsOf(u'i') * d->CharWidth(), 8);
  EXPECT_EQ(d->CellsOf(0x4E2D) * d->CharWidth(), 16);
  // Drawn: after the ideograph's two cells the "i" starts at 16.
  TOwned<TBitmap> s = NewSurface(60, 15);
  const Char text[] = {0x4E2D, u'|'};
  d->BeginDrawing(s->Canvas()->Handle());
  d->ExtTextOut(0, 0, {}, TRect{0, 0, 60, 15}, text, 2);
  d->EndDrawing();
  Integer bar = -1;
  for (Integer y = 0; y < 15 && bar < 0; ++y) bar = FirstInk(s.get(), 14, y);
  EXPECT_GE(bar, 16);
  EXPECT_LT(bar, 24);
}

TEST(TextDrawerTest, NoTextFillsOnlyTheRectangleAndAnItalicLastCharacterWidensIt) {
  TOwned<TFont> courier = NewFont(u"Courier New", 10);
  TOwned<TSrcTextDrawer> d = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, courier.get());
  TOwned<TBitmap> s = NewSurface(40, 15);
  d->SetBackColor(clRed);
  d->BeginDrawing(s->Canvas()->Handle());
  d->ExtTextOut(0, 0, {tooOpaque}, TRect{2, 2, 10, 10}, u"", 0);
  d->EndDrawing();
  EXPECT_EQ(s->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(s->Canvas()->Pixels(9, 9), clRed);
  EXPECT_EQ(s->Canvas()->Pixels(10, 9), clWhite);
  EXPECT_EQ(s->Canvas()->Pixels(1, 2), clWhite);

  TOwned<TBitmap> i = NewSurface(40, 15);
  d->SetStyle({fsItalic, fsBold});
  d->BeginDrawing(i->Canvas()->Handle());
  d->ExtTextOut(0, 0, {tooOpaque}, TRect{0, 0, 8, 15}, u"W", 1);
  d->EndDrawing();
  EXPECT_EQ(i->Canvas()->Pixels(8, 0), clRed) << "the slanted glyph's overhang is filled too";
}

TEST(TextDrawerTest, InvariantBreaksAndMissingFontsRaise) {
  TOwned<TFont> courier = NewFont(u"Courier New", 10);
  TOwned<TSrcTextDrawer> d = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, courier.get());
  try {
    d->SetBaseFont(nullptr);
    FAIL();
  } catch (ESrcTextDrawerException& e) {
    EXPECT_EQ(e.Message(), u"SetBaseFont: 'Value' must be specified.");
  }
  EXPECT_THROW(d->EndDrawing(), EAssertionFailed);
  TOwned<TBitmap> a = NewSurface(4, 4), b = NewSurface(4, 4);
  d->BeginDrawing(a->Canvas()->Handle());
  d->BeginDrawing(a->Canvas()->Handle());  // the same DC only counts
  EXPECT_THROW(d->BeginDrawing(b->Canvas()->Handle()), EAssertionFailed);
  d->EndDrawing();
  d->EndDrawing();
  EXPECT_EQ(d->DrawingDC(), nullptr);
  EXPECT_THROW(MakeOwned<TSrcFontStock>(nullptr), ESrcFontStockException);
}

}  // namespace
