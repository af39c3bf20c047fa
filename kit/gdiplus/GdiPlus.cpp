/*
 * Loads gdiplus.dll at run time, starts it, and serves its entry points from one shared table, so
 * the program can run without the library. Callers reach the table through GdiPlus(), which loads
 * on first need and throws when that fails, while qmGdiPlusAvailable reports the outcome or ends
 * the program. Built on this are status checks that throw, bitmap creation, a cache of encoder
 * identifiers, and an allocator for TqmGPBase objects that uses GDI+ memory once the library is
 * loaded. The module handle, tokens, table and loaded flag are shared state without a lock, and
 * unloading resets them together.
 */
#include "kit/gdiplus/GdiPlus.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "kit/gdiplus/internal/GdiPlusProcs.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Modules.h"
#include "platform/win/WinMessages.h"

namespace kit {

const TqmResString sqmGdipInvalidOperation(u"Invalid operation in GDI+ (Code: %d)");

const TqmGPColorMatrix qmGpIdentityColorMatrix = {
    {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};

// True once the library is loaded, the table is filled, and both start-up and the notification
// hook have succeeded.
bool qmGdiPlusLoaded = false;

namespace {

HMODULE gLibrary = nullptr;
ULONG_PTR gToken = 0;
// The hook hands out a token of its own, which the unhook takes back; the
// start-up token is the one shut-down wants.
ULONG_PTR gHookToken = 0;
GdiplusStartupOutput gStartupOutput;
kit_detail::TGdiPlusProcs gProcs;

// BMP, PNG, JPEG, TIFF, GIF.
TGUID gEncoders[5];
// Entry i names the type whose identifier goes into gEncoders[i], and qmGetImageEncoder relies on
// the same order, so change the three together.
const char16_t* const EncoderMimeTypes[5] = {u"image/bmp", u"image/png", u"image/jpeg", u"image/tiff", u"image/gif"};
int gEncoderLookups = 0;

const char16_t* const MissingGdiPlusText =
    u"This application requires the Microsoft GDI+ library to be installed. Gdiplus.dll is included with Windows XP "
    u"and Vista. GDI+ is available as a redistributable file for Windows NT 4.0 SP6, Windows 2000, Windows 98, and "
    u"Windows Me.  To download the latest redistributable,  see http://www.microsoft.com/downloads";

// The box disables the windows of the whole task, as the documented flag
// does; the window layer names only the flags its own boxes use.
constexpr UINT TaskModal = 0x2000;

// Stops at the first name the module lacks and leaves the table partly filled; Load then clears it
// through ForgetLibrary.
bool BindEntryPoints() {
#define QM_GDIPLUS_BIND(name)                                                     \
  if (FARPROC p = GetProcAddress(gLibrary, #name)) {                              \
    gProcs.name = ProcAs<decltype(&::name)>(p);                                   \
  } else {                                                                        \
    return false;                                                                 \
  }
  QM_GDIPLUS_ENTRY_POINTS(QM_GDIPLUS_BIND)
#undef QM_GDIPLUS_BIND
  return true;
}

// Clearing the table along with the module leaves no pointer into unloaded code. With no module
// held, a repeated call does nothing more than reset.
void ForgetLibrary() {
  if (gLibrary) FreeLibrary(gLibrary);
  gLibrary = nullptr;
  gProcs = kit_detail::TGdiPlusProcs();
}

void Load() {
  UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  gLibrary = LoadLibrary(u"gdiplus.dll");
  SetErrorMode(oldMode);
  if (!gLibrary) return;
  if (!BindEntryPoints()) {
    ForgetLibrary();
    return;
  }
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  // With its background thread suppressed, GDI+ hands back a hook and an unhook routine that the
  // program must call itself, hence the hook step below.
  input.SuppressBackgroundThread = -1;
  input.SuppressExternalCodecs = FALSE;
  if (gProcs.GdiplusStartup(&gToken, &input, &gStartupOutput) != Ok) {
    gStartupOutput = GdiplusStartupOutput();
    ForgetLibrary();
    return;
  }
  if (!gStartupOutput.NotificationHook || gStartupOutput.NotificationHook(&gHookToken) != Ok) {
    // Started, so shut down again: the library is not used.
    gProcs.GdiplusShutdown(gToken);
    gStartupOutput = GdiplusStartupOutput();
    ForgetLibrary();
    return;
  }
  qmGdiPlusLoaded = true;
}

void InitializeGdiPlusProc() { qmGdiPlusLoaded = false; }

}  // namespace

EqmGdipException::EqmGdipException(::Status status)
    : EqmException(Format(qmLoadResString(&sqmGdipInvalidOperation), {static_cast<int>(status)})),
      FStatus(status) {}

// A failed load is not remembered, so each later call tries again. With required set, a failure
// does not return: the user sees the message, the units are finalized and the process exits with
// code 1.
bool qmGdiPlusAvailable(bool required) {
  if (!qmGdiPlusLoaded) Load();
  if (!qmGdiPlusLoaded && required) {
    MessageBox(nullptr, MissingGdiPlusText, u"Application Error", TaskModal | MB_ICONERROR);
    FinalizeUnits();
    std::exit(1);
  }
  return qmGdiPlusLoaded;
}

void qmGdiPlusUnload() {
  if (qmGdiPlusLoaded) {
    // Order matters: unhook, then shut down, then free the module, because the first two steps
    // call into it.
    if (gStartupOutput.NotificationUnhook) gStartupOutput.NotificationUnhook(gHookToken);
    gProcs.GdiplusShutdown(gToken);
  }
  gStartupOutput = GdiplusStartupOutput();
  ForgetLibrary();
  qmGdiPlusLoaded = false;
}

void qmGpCheckStatus(::Status status) {
  if (status != Ok) throw EqmGdipException(status);
}

// clNone gives 0, fully transparent, whatever alpha says.
ARGB qmMakeGpColor(TColor color, Byte alpha) {
  if (color == clNone) return 0;
  return qmMakeRGBQuad(color, alpha);
}

GpBitmap* qmGpCreateBitmap(int width, int height) {
  GpBitmap* result = nullptr;
  // With no pixel memory passed in, GDI+ allocates its own, so the stride of 0 is not used. The
  // pixels are premultiplied, and the caller owns the result.
  qmGpCheckStatus(kit_detail::GdiPlus().GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr,
                                                                  &result));
  return result;
}

GpBitmap* qmGpCreateBitmapOfRect(const TRect& r) { return qmGpCreateBitmap(r.Width(), r.Height()); }

GpRect qmGpMakeRect(int x, int y, int width, int height) { return GpRect{x, y, width, height}; }

::Status qmGpGetEncoderClsid(const String& mimeType, TGUID& clsid) {
  // Counted before any check, so failed lookups count too.
  ++gEncoderLookups;
  if (!qmGdiPlusAvailable(false)) return GenericError;
  UINT count = 0, size = 0;
  if (gProcs.GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return GenericError;
  // The records and the texts they point at, in one block.
  std::vector<uint64_t> buffer((size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  // The buffer is made of 64-bit words so that the records are aligned, with the size rounded up:
  // 1001 bytes take (1001 + 7) / 8 = 126 words, or 1008 bytes.
  auto* encoders = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (gProcs.GdipGetImageEncoders(count, size, encoders) != Ok) return GenericError;
  for (UINT i = 0; i < count; ++i) {
    // The comparison ignores case. Without a match, clsid keeps its former value.
    if (encoders[i].MimeType && SameText(encoders[i].MimeType, mimeType)) {
      clsid = encoders[i].Clsid;
      return Ok;
    }
  }
  return GenericError;
}

void qmGpLoadImageEncoderClsids() {
  for (int i = 0; i < 5; ++i) {
    // Unknown while the first three parts are zero, as the identifiers
    // were always tested.
    if (gEncoders[i].D1 != 0 || gEncoders[i].D2 != 0 || gEncoders[i].D3 != 0) continue;
    // The first failure throws, but identifiers already found stay, so a later call resumes at the
    // missing one.
    qmGpCheckStatus(qmGpGetEncoderClsid(EncoderMimeTypes[i], gEncoders[i]));
  }
}

void qmGpInitializeImageEncoders() { qmGpLoadImageEncoderClsids(); }

// Reads the cache without filling it; qmGpLoadImageEncoderClsids must have run, or the identifier
// returned is still all zeros.
TGUID qmGetImageEncoder(TqmImageDataFormat format) {
  switch (format) {
    case qmImageBitmap:
      return gEncoders[0];
    case qmImagePng:
      return gEncoders[1];
    case qmImageJpeg:
      return gEncoders[2];
    case qmImageTiff:
      return gEncoders[3];
    case qmImageGif:
      return gEncoders[4];
    default:
      throw EqmException(u"qmGetImageEncoder fails");
  }
}

int qmGpEncoderLookupCountForTests() { return gEncoderLookups; }

// ---------------------------------------------------------------------------
// TqmGPBase

namespace {

// Each block starts with the free routine of its allocator (nil: the
// ordinary one), padded to the strictest alignment.
constexpr size_t HeaderSize = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t) : sizeof(void*);
using TFreeProc = void (*)(void*);

// The instance operator new made last: the constructor reads its header
// only then, so that an instance made another way (a member, a local) is
// never read outside its own memory.
thread_local const void* tLastInstance = nullptr;

TFreeProc FreeProcOf(const void* instance) {
  TFreeProc proc;
  std::memcpy(&proc, static_cast<const uint8_t*>(instance) - HeaderSize, sizeof proc);
  return proc;
}

}  // namespace

// The free routine is recorded per block, so an object made with malloc before GDI+ was loaded
// still goes back to free afterwards. With a 16-byte header, a 40-byte object takes 56 bytes and
// starts at offset 16.
void* TqmGPBase::operator new(size_t size) {
  TFreeProc freeProc = nullptr;
  void* block;
  if (qmGdiPlusLoaded) {
    block = gProcs.GdipAlloc(size + HeaderSize);
    freeProc = gProcs.GdipFree;
  } else {
    block = std::malloc(size + HeaderSize);
  }
  if (!block) throw std::bad_alloc();
  // Zeroed before the header is written, as the reverse order would wipe the free routine.
  // Constructors therefore start on zeroed memory.
  std::memset(block, 0, size + HeaderSize);
  std::memcpy(block, &freeProc, sizeof freeProc);
  tLastInstance = static_cast<uint8_t*>(block) + HeaderSize;
  return static_cast<uint8_t*>(block) + HeaderSize;
}

void TqmGPBase::operator delete(void* p) {
  if (!p) return;
  TFreeProc freeProc = FreeProcOf(p);
  void* block = static_cast<uint8_t*>(p) - HeaderSize;
  if (freeProc) freeProc(block);
  else std::free(block);
}

// The address test must come first: it keeps FreeProcOf from reading ahead of an object that has
// no header.
TqmGPBase::TqmGPBase() : FIsGPUsed(tLastInstance == this && FreeProcOf(this) != nullptr) {}

// ---------------------------------------------------------------------------
// The unit

void InitializeGdiPlusUnit() {
  if (TqmUnitsLoader* loader = qmGlobalUnitsLoader()) loader->AddUnit(&InitializeGdiPlusProc, &qmGdiPlusUnload);
}

void FinalizeGdiPlusUnit() {
  // Without a loader nothing was registered to unload the library, so it is done here directly.
  if (TqmUnitsLoader* loader = qmGlobalUnitsLoader()) loader->RemoveUnit(&qmGdiPlusUnload);
  else qmGdiPlusUnload();
}

QM_CLASS_IMPL(EqmGdipException)
QM_CLASS_IMPL(TqmGPBase)

}  // namespace kit

namespace kit_detail {

// The reference is to the shared table itself, whose entries become null on unload; fetch it anew
// for each use rather than keeping it.
const TGdiPlusProcs& GdiPlus() {
  if (!kit::qmGdiPlusLoaded && !kit::qmGdiPlusAvailable(false)) throw kit::EqmGdipException(GdiplusNotInitialized);
  return kit::gProcs;
}

}  // namespace kit_detail
