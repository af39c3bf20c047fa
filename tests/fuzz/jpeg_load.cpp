// Reads arbitrary bytes as a JPEG file through TJPEGImage. Bytes that are
// not a picture, or a picture larger than we ever draw, must raise EJPEG
// and leave the picture that was there; anything else (a crash, a read
// outside the data, a leaked handle or block, a hang, another exception)
// is a fault. A picture that loads has a size, draws, writes the bytes it
// read, and what we encode of its pixels loads again to the same size.
//
// The first byte picks how the rest is decoded: bits 0 and 1 the scale,
// bit 2 grey, bit 3 the fast method.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Jpeg.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"
#include "tests/platform/vcl/GraphicBytes.h"

namespace {

// The pixels of a 3 x 2 bitmap, encoded: what the picture holds before
// each load.
TBytes KeptJpeg() {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetSize(3, 2);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(Rect(0, 0, 3, 2));
  TOwned<TJPEGImage> j = MakeOwned<TJPEGImage>();
  j->Assign(b.get());
  return Saved(j.get());
}

void TryJpeg(Byte options, const uint8_t* data, size_t size) {
  static const TBytes kept = KeptJpeg();
  TOwned<TJPEGImage> jpg = MakeOwned<TJPEGImage>();
  LoadBytes(jpg.get(), kept);
  jpg->SetScale(static_cast<TJPEGScale>(options & 3));
  jpg->SetGrayscale(options & 4);
  jpg->SetPerformance(options & 8 ? jpBestSpeed : jpBestQuality);
  const Integer keptWidth = jpg->Width(), keptHeight = jpg->Height();
  try {
    LoadBytes(jpg.get(), TBytes(data, data + size));
  } catch (const EJPEG&) {
    Check(jpg->Width() == keptWidth && jpg->Height() == keptHeight && Saved(jpg.get()) == kept,
          "a refused file changed the picture");
    return;
  }
  Check(!jpg->Empty() && jpg->Width() > 0 && jpg->Height() > 0, "a loaded picture has no size");
  Check(Saved(jpg.get()) == TBytes(data, data + size), "a loaded picture does not write the bytes it read");
  // A few bytes may declare millions of pixels, which the decoder fills
  // in; drawing and encoding those again would take the fuzzer's time from
  // the decoder.
  if (static_cast<long long>(jpg->Width()) * jpg->Height() > 65536) return;

  // Drawn onto a small bitmap, stretched and partly off its edge.
  TOwned<TBitmap> dest = MakeOwned<TBitmap>();
  dest->SetSize(9, 9);
  dest->Canvas()->StretchDraw(Rect(-2, -2, 7, 12), jpg.get());

  // Its pixels encoded anew read back at their size.
  const Integer w = jpg->Width(), h = jpg->Height();
  jpg->SetCompressionQuality(jpg->CompressionQuality() == 50 ? 60 : 50);
  const TBytes encoded = Saved(jpg.get());
  TOwned<TJPEGImage> again = MakeOwned<TJPEGImage>();
  try {
    LoadBytes(again.get(), encoded);
  } catch (const EJPEG&) {
    Check(false, "we wrote a picture that we cannot read");
  }
  Check(again->Width() == w && again->Height() == h, "the picture we wrote has another size");
  TOwned<TBitmap> asBitmap = MakeOwned<TBitmap>();
  asBitmap->Assign(again.get());
  Check(asBitmap->Width() == w && asBitmap->Height() == h, "the bitmap of a picture has another size");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  RunLeavingNoHandle([&] { TryJpeg(data[0], data + 1, size - 1); });
  return 0;
}
