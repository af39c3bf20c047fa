// The GDI+ binding: loading by name, the colour and status helpers, the
// encoder lookup and the allocator each instance goes back to.
#include <gtest/gtest.h>

#include "kit/gdiplus/GPImage.h"
#include "kit/gdiplus/GdiPlus.h"
#include "kit/gdiplus/internal/GdiPlusProcs.h"
#include "tests/kit/GdiPlusFixture.h"

using namespace kit;

namespace {

using GdiPlusBinding = CountingGdiPlus;

TEST_F(GdiPlusBinding, ALibraryLackingOneNameIsNotStarted) {
  qmGdiPlusUnload();
  UnregisterModule(u"gdiplus.dll");
  // Every name but the last one looked up.
#define QM_REGISTER_ALL_BUT_LAST(name) \
  if (std::string_view(#name) != "GdipSetClipRectI") RegisterModuleEntries(u"gdiplus.dll", {{#name, ModuleProc(&::name)}});
  QM_GDIPLUS_ENTRY_POINTS(QM_REGISTER_ALL_BUT_LAST)
#undef QM_REGISTER_ALL_BUT_LAST
  RegisterModuleEntries(u"gdiplus.dll", {{"GdiplusStartup", ModuleProc(&counting_gdiplus::Startup)}});
  GdiPlusCalls().Startups = 0;
  EXPECT_FALSE(qmGdiPlusAvailable(false));
  EXPECT_FALSE(qmGdiPlusLoaded);
  EXPECT_EQ(GdiPlusCalls().Startups, 0);
  // Drawing without GDI+ raises instead of calling through nil.
  EXPECT_THROW(qmGpCreateBitmap(2, 2), EqmGdipException);
  // The missing name comes: the next question loads it.
  RegisterModuleEntries(u"gdiplus.dll", {{"GdipSetClipRectI", ModuleProc(&::GdipSetClipRectI)}});
  EXPECT_TRUE(qmGdiPlusAvailable(false));
  EXPECT_EQ(GdiPlusCalls().Startups, 1);
}

TEST_F(GdiPlusBinding, UnloadingShutsDownWhatStartUpStarted) {
  const int running = GdiPlusStartupCount();
  qmGdiPlusUnload();
  EXPECT_EQ(GdiPlusStartupCount(), running - 1);
  EXPECT_FALSE(qmGdiPlusLoaded);
  EXPECT_TRUE(qmGdiPlusAvailable(false));
  EXPECT_EQ(GdiPlusStartupCount(), running);
}

TEST(GdiPlusColours, NoneIsTransparentAndTheAlphaGoesOnTop) {
  struct Case {
    TColor color;
    Byte alpha;
    ARGB expected;
  } cases[] = {{clNone, 255, 0},
               {clRed, 128, 0x80FF0000},
               {clBlue, 255, 0xFF0000FF},
               {static_cast<TColor>(0x00102030), 0, 0x00302010}};
  for (const Case& c : cases) EXPECT_EQ(qmMakeGpColor(c.color, c.alpha), c.expected) << c.color;
}

TEST(GdiPlusStatus, AFailingStatusRaisesWithItsCode) {
  EXPECT_NO_THROW(qmGpCheckStatus(Ok));
  try {
    qmGpCheckStatus(GenericError);
    FAIL();
  } catch (const EqmGdipException& e) {
    EXPECT_EQ(e.Message(), u"Invalid operation in GDI+ (Code: 1)");
    EXPECT_EQ(e.Status(), GenericError);
  }
}

TEST_F(GdiPlusBinding, EncodersAreFoundByMimeTypeWithoutRegardToCase) {
  TGUID clsid;
  EXPECT_EQ(qmGpGetEncoderClsid(u"IMAGE/PNG", clsid), Ok);
  EXPECT_EQ(clsid, EncoderClsidPNG);
  EXPECT_EQ(qmGpGetEncoderClsid(u"image/x-unknown", clsid), GenericError);
  EXPECT_EQ(qmGetImageEncoder(qmImagePng), EncoderClsidPNG);
  EXPECT_EQ(qmGetImageEncoder(qmImageBitmap), EncoderClsidBMP);
  EXPECT_EQ(qmGetImageEncoder(qmImageGif), EncoderClsidGIF);
  EXPECT_THROW(qmGetImageEncoder(qmImageUnknown), EqmException);
  // The unit start looked them all up: nothing is looked up again.
  const int lookups = qmGpEncoderLookupCountForTests();
  qmGpLoadImageEncoderClsids();
  EXPECT_EQ(qmGpEncoderLookupCountForTests(), lookups);
  EXPECT_EQ(GdiPlusCalls().Encoders, 2);  // the two lookups of this test
}

TEST_F(GdiPlusBinding, AnInstanceGoesBackToTheAllocatorItCameFrom) {
  qmGdiPlusUnload();
  TqmGPCanvas* early = NewObject<TqmGPCanvas>(static_cast<GpGraphics*>(nullptr));
  EXPECT_FALSE(early->IsGPUsed());
  ASSERT_TRUE(qmGdiPlusAvailable(false));
  TqmGPCanvas* late = NewObject<TqmGPCanvas>(static_cast<GpGraphics*>(nullptr));
  EXPECT_TRUE(late->IsGPUsed());
  EXPECT_EQ(GdiPlusCalls().Allocs, 1);
  FreeObject(early);
  EXPECT_EQ(GdiPlusCalls().Frees, 0);
  FreeObject(late);
  EXPECT_EQ(GdiPlusCalls().Frees, 1);
}

}  // namespace
