// Reads arbitrary bytes as an icon or cursor file through TIcon, as an
// icon file on disk or a form's icon hands them over. Bytes that are not an
// icon must raise EInvalidGraphic and leave the icon that was there; an
// icon file may hold damaged images that show only when a size picks them,
// and those raise EInvalidGraphic too. Anything else (a crash, a read
// outside the data, a leaked handle or block, a hang, another exception)
// is a fault. An icon that loads has a size of 1 to 256, draws, and the
// one-image file we write of its handle loads again to the same size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"
#include "tests/platform/vcl/GraphicBytes.h"

namespace {

// The icon drawn at its own size and stretched, partly off the surface.
void DrawSomewhere(TIcon* icon) {
  HICON h = icon->Handle();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(24, 24, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  DrawIconEx(dc, -3, -3, h, 0, 0, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 2, 2, h, 30, 7, 0, nullptr, DI_NORMAL);
  DrawIconEx(dc, 0, 0, h, 5, 5, 0, nullptr, DI_MASK);
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
}

// A one-pixel cursor file: what the icon holds before each load.
const uint8_t kKeptIcon[] = {
    0, 0, 2, 0, 1, 0,                        // a cursor file of one image
    1, 1, 0, 0, 0, 0, 0, 0, 56, 0, 0, 0, 22, 0, 0, 0,  // 1 x 1 at 22, 56 bytes
    40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0,   // header: 1 x (1 + 1), 1 bit
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 255, 255, 255, 0,  // the two colours
    0x80, 0, 0, 0,                 // the colour bits
    0, 0, 0, 0,                    // the mask: opaque
};

void TryIcon(const uint8_t* data, size_t size) {
  TOwned<TIcon> icon = MakeOwned<TIcon>();
  LoadBytes(icon.get(), TBytes(kKeptIcon, kKeptIcon + sizeof kKeptIcon));
  const TBytes kept = Saved(icon.get());
  try {
    LoadBytes(icon.get(), TBytes(data, data + size));
  } catch (const EInvalidGraphic&) {
    Check(icon->Width() == 1 && icon->Height() == 1 && Saved(icon.get()) == kept, "a refused file changed the icon");
    return;
  }
  const Integer w = icon->Width(), h = icon->Height();
  Check(w >= 1 && w <= 256 && h >= 1 && h <= 256, "a loaded icon has a size outside 1 to 256");
  Check(Saved(icon.get()) == TBytes(data, data + size), "a loaded icon does not write the bytes it read");
  DrawSomewhere(icon.get());

  // What we write of the handle alone is an icon file we read, of the
  // handle's size (a file's directory may claim another).
  TOwned<TIcon> fromHandle = MakeOwned<TIcon>();
  fromHandle->SetHandle(CopyIcon(icon->Handle()));
  const Integer hw = fromHandle->Width(), hh = fromHandle->Height();
  Check(hw >= 1 && hw <= 256 && hh >= 1 && hh <= 256, "an icon handle has a size outside 1 to 256");
  const TBytes written = Saved(fromHandle.get());
  TOwned<TIcon> again = MakeOwned<TIcon>();
  try {
    LoadBytes(again.get(), written);
  } catch (const EInvalidGraphic&) {
    Check(false, "we wrote an icon file that we cannot read");
  }
  Check(again->Width() == hw && again->Height() == hh, "the icon file we wrote has another size");

  // Another size may pick another image of the file, which may be damaged.
  for (Integer side : {16, 48, 256}) {
    icon->SetSize(side, side);
    try {
      DrawSomewhere(icon.get());
    } catch (const EInvalidGraphic&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunLeavingNoHandle([&] { TryIcon(data, size); });
  return 0;
}
