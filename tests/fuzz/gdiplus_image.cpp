// Feeds arbitrary bytes to the GDI+ image graphic as it is read from a
// stream, then asks for its size, its bitmap and its bytes again. Bytes
// that are not a picture, or a picture larger than we ever draw, must raise
// EqmGdipException at first use; anything else (another exception, a
// crash, a leaked handle or block, a hang) is a fault. A picture that loads
// has a size, gives a bitmap of that size and saves bytes that load again
// to the same size.

#include <cstddef>
#include <cstdint>

#include "kit/gdiplus/GPImage.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace kit;

namespace {

void TryImage(const uint8_t* data, size_t size) {
  TOwned<TMemoryStream> in = MakeOwned<TMemoryStream>();
  in->WriteBuffer(data, static_cast<Integer>(size));
  in->SetPosition(0);
  TOwned<TqmSmartImage> image = MakeOwned<TqmSmartImage>();
  image->LoadFromStream(in.get());
  Integer w = 0, h = 0;
  try {
    w = image->Width();
    h = image->Height();
  } catch (const EqmGdipException&) {
    // Not a picture, or one too large: the image can still be emptied.
    image->Clear();
    Check(image->Empty(), "a refused picture could not be cleared");
    return;
  }
  if (size == 0) {
    Check(w == 0 && h == 0, "no bytes made a picture");
    return;
  }
  Check(w > 0 && h > 0, "a loaded picture has no size");
  // A few bytes may declare millions of pixels; encoding those again would
  // take the fuzzer's time from the decoders.
  if (static_cast<long long>(w) * h > 65536) return;
  TOwned<TBitmap> bitmap(image->GetAsBitmap());
  Check(bitmap->Width() == w && bitmap->Height() == h, "the bitmap of a picture has another size");
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  image->SaveToStream(out.get());
  out->SetPosition(0);
  TOwned<TqmSmartImage> again = MakeOwned<TqmSmartImage>();
  again->LoadFromStream(out.get());
  try {
    Check(again->Width() == w && again->Height() == h, "the saved picture has another size");
  } catch (const EqmGdipException&) {
    Check(false, "we saved a picture that we cannot read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunLeavingNoHandle([&] { TryImage(data, size); });
  return 0;
}
