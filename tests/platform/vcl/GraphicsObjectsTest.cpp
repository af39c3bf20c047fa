// Fonts, pens and brushes of the graphics unit: their defaults, what
// assigning copies, handles taken over, and what their styles draw.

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

// Checks fonts and brushes from two sides: the properties of the object, and the GDI object behind
// its handle, read back with GetObjectW or GetObjectType. Tests of handle replacement ask for the
// handle before the change, so that there is an old one to lose. Change notices run inside the
// setter, which lets a small local struct count them or read the font at that very moment.
TEST(TFontTest, DefaultsAndSizeInPoints) {
  TOwned<TFont> f = MakeOwned<TFont>();
  EXPECT_EQ(f->Name(), u"Tahoma");
  EXPECT_EQ(f->Size(), 8);
  // Points become pixels at 96 to the inch, negative for character height: 8 * 96 / 72 = 10.67,
  // rounded to -11. Back again, 20 * 72 / 96 gives 15 points.
  EXPECT_EQ(f->Height(), -11);
  EXPECT_EQ(f->Color(), clWindowText);
  f->SetSize(12);
  EXPECT_EQ(f->Height(), -16);
  f->SetHeight(-20);
  EXPECT_EQ(f->Size(), 15);
}

TEST(TFontTest, ChangeDropsTheHandleAndTellsOnce) {
  TOwned<TFont> f = MakeOwned<TFont>();
  int changes = 0;
  struct Counter {
    int* n;
    void Hit(TObject*) { ++*n; }
  } counter{&changes};
  f->OnChange = TNotifyDelegate(&counter, &Counter::Hit);
  HFONT first = f->Handle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(f->Handle(), first);
  f->SetStyle({fsBold});
  EXPECT_EQ(changes, 1);
  // GetObjectType returns 0 for a handle that names no object, which is how a deletion shows here.
  EXPECT_EQ(GetObjectType(first), 0u) << "the old handle is deleted";
  LOGFONTW lf;
  ASSERT_EQ(GetObjectW(f->Handle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  f->SetStyle({fsBold});
  EXPECT_EQ(changes, 1) << "an equal value is no change";
  f->SetColor(clRed);
  EXPECT_EQ(changes, 2);
}

TEST(TFontTest, AHandleTakenOverIsInPlaceWhenTheOwnerHearsOfIt) {
  TOwned<TFont> f = MakeOwned<TFont>();
  HFONT old = f->Handle();
  struct Reader {
    TFont* Font;
    HFONT Seen = nullptr;
    void Read(TObject*) { Seen = Font->Handle(); }
  } reader{f.get()};
  f->OnChange = TNotifyDelegate(&reader, &Reader::Read);
  LOGFONTW lf{};
  lf.lfHeight = -20;
  // Copies 24 bytes: eleven letters and the terminating zero, 2 bytes each.
  std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
  HFONT given = CreateFontIndirectW(&lf);
  f->SetHandle(given);
  // An owner reading the handle while it is told gets the one given, not
  // a second one made from the new fields and lost afterwards.
  EXPECT_EQ(reader.Seen, given);
  EXPECT_EQ(f->Handle(), given);
  EXPECT_EQ(GetObjectType(old), 0u) << "the old handle is deleted";
  EXPECT_EQ(f->Height(), -20);
}

TEST(TFontTest, AssignCopiesEverything) {
  TOwned<TFont> a = MakeOwned<TFont>();
  a->SetName(u"Courier New");
  a->SetSize(10);
  a->SetStyle({fsItalic, fsUnderline});
  a->SetColor(clBlue);
  TOwned<TFont> b = MakeOwned<TFont>();
  b->Assign(a.get());
  EXPECT_EQ(b->Name(), u"Courier New");
  EXPECT_EQ(b->Size(), 10);
  EXPECT_EQ(b->Style(), (TFontStyles{fsItalic, fsUnderline}));
  EXPECT_EQ(b->Color(), clBlue);
}

TEST(TBrushTest, ColourOnAClearBrushMakesItSolid) {
  TOwned<TBrush> b = MakeOwned<TBrush>();
  b->SetStyle(bsClear);
  // The colour alone brings the style back to solid, so setting the style last would give a
  // different brush.
  b->SetColor(clRed);
  EXPECT_EQ(b->Style(), bsSolid);
  LOGBRUSH lb;
  ASSERT_EQ(GetObjectW(b->Handle(), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_SOLID);
  EXPECT_EQ(lb.lbColor, RGB(255, 0, 0));
}

}  // namespace
