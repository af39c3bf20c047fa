#pragma once
// "gdiplus.dll" with a few entry points that count their calls (and can be
// told to fail) before they hand on to the GDI+ layer, bound afresh for a
// test and bound back to the plain layer afterwards.

#include <gtest/gtest.h>

#include <vector>

#include "kit/gdiplus/GdiPlus.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Modules.h"

struct TGdiPlusCalls {
  int Startups = 0, Allocs = 0, Frees = 0, Textures = 0, PenCreates = 0, PenDeletes = 0, BrushCreates = 0,
      BrushDeletes = 0, Encoders = 0, Graphics = 0, GraphicsDeletes = 0;
  // Filled together with DrawSources, one entry each per draw, so the same index in both belongs
  // to the same call.
  std::vector<GpRect> Draws;      // destination of each image draw
  std::vector<GpRect> DrawSources;
  std::vector<REAL> ArcWidths;
  bool FailEllipse = false;  // GdipDrawEllipseI answers GenericError
};

// The static lives in an inline function, so every source file that includes this header shares
// one tally.
inline TGdiPlusCalls& GdiPlusCalls() {
  static TGdiPlusCalls calls;
  return calls;
}

namespace counting_gdiplus {
inline Status Startup(ULONG_PTR* t, const GdiplusStartupInput* i, GdiplusStartupOutput* o) {
  ++GdiPlusCalls().Startups;
  return GdiplusStartup(t, i, o);
}
inline void* Alloc(size_t size) {
  ++GdiPlusCalls().Allocs;
  return GdipAlloc(size);
}
inline void Free(void* p) {
  ++GdiPlusCalls().Frees;
  GdipFree(p);
}
inline Status Texture(GpImage* image, GpWrapMode w, INT x, INT y, INT cx, INT cy, GpTexture** t) {
  ++GdiPlusCalls().Textures;
  return GdipCreateTexture2I(image, w, x, y, cx, cy, t);
}
inline Status DrawRectRect(GpGraphics* g, GpImage* image, INT dx, INT dy, INT dw, INT dh, INT sx, INT sy, INT sw,
                           INT sh, GpUnit unit, const GpImageAttributes* a, DrawImageAbort cb, void* data) {
  GdiPlusCalls().Draws.push_back(GpRect{dx, dy, dw, dh});
  GdiPlusCalls().DrawSources.push_back(GpRect{sx, sy, sw, sh});
  return GdipDrawImageRectRectI(g, image, dx, dy, dw, dh, sx, sy, sw, sh, unit, a, cb, data);
}
inline Status Pen(ARGB c, REAL w, GpUnit u, GpPen** p) {
  ++GdiPlusCalls().PenCreates;
  return GdipCreatePen1(c, w, u, p);
}
inline Status DeletePen(GpPen* p) {
  ++GdiPlusCalls().PenDeletes;
  return GdipDeletePen(p);
}
inline Status Brush(ARGB c, GpSolidFill** b) {
  ++GdiPlusCalls().BrushCreates;
  return GdipCreateSolidFill(c, b);
}
inline Status DeleteBrush(GpBrush* b) {
  ++GdiPlusCalls().BrushDeletes;
  return GdipDeleteBrush(b);
}
inline Status Arc(GpPath* p, REAL x, REAL y, REAL w, REAL h, REAL s, REAL sw) {
  GdiPlusCalls().ArcWidths.push_back(w);
  return GdipAddPathArc(p, x, y, w, h, s, sw);
}
inline Status Ellipse(GpGraphics* g, GpPen* p, INT x, INT y, INT w, INT h) {
  // Answers before forwarding, so a forced failure also leaves the surface undrawn.
  if (GdiPlusCalls().FailEllipse) return GenericError;
  return GdipDrawEllipseI(g, p, x, y, w, h);
}
inline Status EncodersSize(UINT* n, UINT* size) {
  ++GdiPlusCalls().Encoders;
  return GdipGetImageEncodersSize(n, size);
}
inline Status FromHdc(HDC dc, GpGraphics** g) {
  ++GdiPlusCalls().Graphics;
  return GdipCreateFromHDC(dc, g);
}
inline Status DeleteGraphics(GpGraphics* g) {
  ++GdiPlusCalls().GraphicsDeletes;
  return GdipDeleteGraphics(g);
}
}  // namespace counting_gdiplus

class CountingGdiPlus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tally is zeroed before the load below, so the start-up made by that load is already
    // counted when a test body begins. A test that counts start-ups has to zero Startups itself.
    GdiPlusCalls() = TGdiPlusCalls();
    kit::qmGdiPlusUnload();
    RegisterGdiPlusModule();
    using namespace counting_gdiplus;
    // Registered after the plain module so that these names replace its entries, while names not
    // listed keep the plain ones. Arc and Ellipse are written with their namespace because GDI has
    // global functions of the same names.
    RegisterModuleEntries(u"gdiplus.dll", {{"GdiplusStartup", ModuleProc(&Startup)},
                                           {"GdipAlloc", ModuleProc(&Alloc)},
                                           {"GdipFree", ModuleProc(&Free)},
                                           {"GdipCreateTexture2I", ModuleProc(&Texture)},
                                           {"GdipDrawImageRectRectI", ModuleProc(&DrawRectRect)},
                                           {"GdipCreatePen1", ModuleProc(&Pen)},
                                           {"GdipDeletePen", ModuleProc(&DeletePen)},
                                           {"GdipCreateSolidFill", ModuleProc(&Brush)},
                                           {"GdipDeleteBrush", ModuleProc(&DeleteBrush)},
                                           {"GdipAddPathArc", ModuleProc(&counting_gdiplus::Arc)},
                                           {"GdipDrawEllipseI", ModuleProc(&counting_gdiplus::Ellipse)},
                                           {"GdipGetImageEncodersSize", ModuleProc(&EncodersSize)},
                                           {"GdipCreateFromHDC", ModuleProc(&FromHdc)},
                                           {"GdipDeleteGraphics", ModuleProc(&DeleteGraphics)}});
    ASSERT_TRUE(kit::qmGdiPlusAvailable(false));
  }
  void TearDown() override {
    // Unloaded first, while the entries the kit is bound to are still registered.
    kit::qmGdiPlusUnload();
    UnregisterModule(u"gdiplus.dll");
    RegisterGdiPlusModule();
    kit::qmGdiPlusAvailable(false);
  }
};
