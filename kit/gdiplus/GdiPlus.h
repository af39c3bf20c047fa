#pragma once
// The GDI+ binding: "gdiplus.dll" bound by name on first need, started
// without its background thread, its status codes turned into exceptions,
// its allocator for the objects handed to it, and the image encoders found
// by MIME type. Everything that draws through GDI+ reaches it through here.

#include <cstddef>

#include "kit/core/Core.h"
#include "kit/gdiplus/Forward.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/rtl/Objects.h"
#include "platform/vcl/Graphics.h"

namespace kit {

extern const TqmResString sqmGdipInvalidOperation;  // "Invalid operation in GDI+ (Code: %d)"

// A failing GDI+ status.
class EqmGdipException : public EqmException {
  QM_CLASS(EqmGdipException, EqmException)
 public:
  explicit EqmGdipException(::Status status);
  ::Status Status() const { return FStatus; }

 private:
  ::Status FStatus;
};

enum TqmImageDataFormat : uint8_t { qmImageUnknown, qmImageBitmap, qmImageJpeg, qmImagePng, qmImageTiff, qmImageGif };

using TqmGPColorMatrix = ColorMatrix;
extern const TqmGPColorMatrix qmGpIdentityColorMatrix;

// True only while the library is loaded, every entry point was found and
// start-up succeeded.
extern bool qmGdiPlusLoaded;

// Loads GDI+ on first call (and again on later calls while it is not
// loaded). Without GDI+ and with `required` it shows an error box and halts
// the program; every caller here passes False.
bool qmGdiPlusAvailable(bool required);
// The unit's finalise procedure: shuts GDI+ down and frees the library.
// Tests call it to bind a library of their own afresh.
void qmGdiPlusUnload();

// Returns for Ok; raises EqmGdipException otherwise.
void qmGpCheckStatus(::Status status);
// 0 for clNone; else the colour's RGB with `alpha` in the top byte.
ARGB qmMakeGpColor(TColor color, Byte alpha);
// An empty 32-bit premultiplied GDI+ bitmap, status checked.
GpBitmap* qmGpCreateBitmap(int width, int height);
GpBitmap* qmGpCreateBitmapOfRect(const TRect& r);
GpRect qmGpMakeRect(int x, int y, int width, int height);

// Fills each of the five encoder identifiers still unknown (BMP, PNG, JPEG,
// TIFF, GIF); a failed lookup raises EqmGdipException (GenericError).
void qmGpLoadImageEncoderClsids();
void qmGpInitializeImageEncoders();
// Ok and the identifier of the first encoder whose MIME type equals the
// text without regard to case; GenericError without GDI+, without
// encoders or without a match.
::Status qmGpGetEncoderClsid(const String& mimeType, TGUID& clsid);
// The stored identifier of the format's encoder; EqmException
// "qmGetImageEncoder fails" for qmImageUnknown.
TGUID qmGetImageEncoder(TqmImageDataFormat format);
// How many MIME lookups were made, for tests that see the identifiers
// looked up only once.
int qmGpEncoderLookupCountForTests();

// The base of every class whose instances are handed to GDI+ or hold its
// objects. While GDI+ is loaded an instance's memory comes from GdipAlloc;
// each block remembers which allocator it came from and goes back to that
// one, however GDI+'s state changed meanwhile.
class TqmGPBase : public TObject {
  QM_CLASS(TqmGPBase, TObject)
 public:
  TqmGPBase();
  static void* operator new(size_t size);
  static void operator delete(void* p);
  // Whether the instance's memory is GDI+'s.
  bool IsGPUsed() const { return FIsGPUsed; }

 private:
  bool FIsGPUsed;
};

void InitializeGdiPlusUnit();
void FinalizeGdiPlusUnit();

}  // namespace kit
