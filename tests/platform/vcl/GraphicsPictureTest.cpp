// Pictures of the graphics unit: files loaded by their extension, the
// graphic they hold, the filters of the registered formats.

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

// Runs pictures through real files in a temporary folder and through graphics handed over in
// memory. A picture picks the graphic class from the file extension, holds a copy of what it is
// given, and swaps that graphic when another kind is loaded, assigned or asked for. The tests
// therefore compare both the class held and the object's address, and read pixels to show that the
// content came along.
TEST(TPictureTest, FilesLoadByTheirExtension) {
  TTempFolder tmp;
  TOwned<TBitmap> b = MakeBitmap(3, 3, clOlive);
  // The upper-case extension is deliberate input: the load below must find the bitmap class
  // whatever the case of the letters.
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
    // No file of this name was written, yet the error expected is about the extension, so that is
    // looked at before the file is opened.
    pic->LoadFromFile(tmp.Name("p.xyz"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Unknown picture file extension (.xyz)");
  }
  // Starts with the right two letters, so the load gets past the signature and must fail on the
  // nonsense header behind it.
  tmp.Write("bad.bmp", "BMnot a bitmap at all, not at all");
  try {
    pic->LoadFromFile(tmp.Name("bad.bmp"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    // The message names the file, then what was wrong with it.
    EXPECT_EQ(e.Message().rfind(u"Cannot load picture \"" + tmp.Name("bad.bmp") + u"\". ", 0), 0u)
        << UTF8Encode(e.Message());
  }
  EXPECT_TRUE(Is<TIcon>(pic->Graphic())) << "a failed load keeps the picture";
}

TEST(TPictureTest, BitmapAndGraphicAreCopies) {
  TOwned<TPicture> pic = MakeOwned<TPicture>();
  TOwned<TBitmap> b = MakeBitmap(2, 2, clRed);
  pic->SetGraphic(b.get());
  EXPECT_NE(pic->Graphic(), b.get());
  EXPECT_EQ(Px(pic->Bitmap(), 1, 1), clRed);
  // Called for its side effect: the picture holds a bitmap here, and asking for an icon puts a new
  // empty one in its place.
  pic->Icon();
  EXPECT_TRUE(Is<TIcon>(pic->Graphic())) << "asking for an icon replaces the bitmap";
  EXPECT_TRUE(pic->Graphic()->Empty());
}

TEST(TPictureTest, FiltersListTheRegisteredFormats) {
  EXPECT_EQ(TPicture::GraphicFilter(TBitmap::StaticClass()), u"Bitmaps (*.bmp)|*.bmp");
  String all = TPicture::GraphicFilter(TGraphic::StaticClass());
  // rfind with position 0 can match just at the start, so this reads as "begins with".
  EXPECT_EQ(all.rfind(u"All (", 0), 0u) << String(all.begin(), all.end()).size();
  EXPECT_NE(all.find(u"Icons (*.ico)|*.ico"), String::npos);
  EXPECT_EQ(TPicture::GraphicExtension(TIcon::StaticClass()), u"ico");
  EXPECT_EQ(TPicture::FindGraphicClass(u"BMP"), TBitmap::StaticClass());
}

TEST(TPictureTest, AssignCopiesAndSavesTheGraphic) {
  TTempFolder tmp;
  TOwned<TPicture> a = MakeOwned<TPicture>();
  TOwned<TBitmap> red = MakeBitmap(3, 2, clRed);
  a->SetGraphic(red.get());
  TOwned<TPicture> b = MakeOwned<TPicture>();
  b->Assign(a.get());
  ASSERT_TRUE(Is<TBitmap>(b->Graphic()));
  EXPECT_NE(b->Graphic(), a->Graphic()) << "each picture holds its own graphic";
  EXPECT_EQ(b->Width(), 3);

  TOwned<TIcon> icon = MakeIcon(16, clNavy);
  b->Assign(icon.get());
  EXPECT_TRUE(Is<TIcon>(b->Graphic()));

  // A picture assigned to a graphic gives it its own.
  TOwned<TBitmap> out = MakeOwned<TBitmap>();
  // The target is a bitmap and the source a picture, so the assignment has to reach through to the
  // graphic inside.
  out->Assign(a.get());
  EXPECT_EQ(Px(out.get(), 2, 1), clRed);

  a->SaveToFile(tmp.Name("saved.bmp"));
  TOwned<TPicture> reread = MakeOwned<TPicture>();
  reread->LoadFromFile(tmp.Name("saved.bmp"));
  EXPECT_EQ(Px(reread->Bitmap(), 0, 0), clRed);

  b->Assign(nullptr);
  EXPECT_EQ(b->Graphic(), nullptr);
  // With no graphic there is nothing to write, and the call must return without raising.
  b->SaveToFile(tmp.Name("nothing.bmp"));
  EXPECT_FALSE(FileExists(tmp.Name("nothing.bmp"))) << "an empty picture writes no file";
  EXPECT_EQ(TPicture::GraphicFileMask(TBitmap::StaticClass()), u"*.bmp");
}

}  // namespace
