// Start-up, memory and the list of encoders.
#include <cstdlib>
#include <cstring>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include <iterator>
#include <string>

using namespace gdiplus_detail;

namespace {

// Rises with each successful GdiplusStartup and falls in GdiplusShutdown. Nothing here refuses a
// call because the count is zero.
int gStartups = 0;
// Shared by GdiplusStartup and NotificationHook. It is raised before use, so the first token is 1,
// and GdiplusShutdown can take 0 to mean no token.
ULONG_PTR gNextToken = 0;

// The layer runs no thread of its own: the hook and unhook have nothing to
// start or stop, but a caller that suppressed the background thread calls
// them all the same.
Status NotificationHook(ULONG_PTR* token) {
  if (!token) return InvalidParameter;
  *token = ++gNextToken;
  return Ok;
}
void NotificationUnhook(ULONG_PTR) {}

// Counts the terminator too: a text of three units takes (3 + 1) * 2 = 8 bytes.
size_t TextBytes(const char16_t* s) { return (std::char_traits<char16_t>::length(s) + 1) * sizeof(char16_t); }

// The records plus the four texts of each encoder. This must add up exactly what
// GdipGetImageEncoders writes, since that call accepts no other size.
size_t EncodersBytes() {
  size_t n = sizeof(ImageCodecInfo) * std::size(Encoders);
  for (const TEncoder& e : Encoders)
    n += TextBytes(e.codecName) + TextBytes(e.description) + TextBytes(e.extensions) + TextBytes(e.mimeType);
  return n;
}

}  // namespace

// malloc(0) may answer null, so one byte is asked for instead and null means only that memory ran
// out.
void* GdipAlloc(size_t size) { return std::malloc(size ? size : 1); }
void GdipFree(void* ptr) { std::free(ptr); }

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // Such a caller needs the hook and unhook, and output is the only way to hand them over.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  if (output) {
    output->NotificationHook = &NotificationHook;
    output->NotificationUnhook = &NotificationUnhook;
  }
  *token = ++gNextToken;
  ++gStartups;
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  // The token is only tested for zero, not matched with a start-up. A surplus call leaves the
  // count at zero.
  if (token && gStartups > 0) --gStartups;
}

int GdiPlusStartupCount() { return gStartups; }

Status GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = static_cast<UINT>(std::size(Encoders));
  *size = static_cast<UINT>(EncodersBytes());
  return Ok;
}

Status GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  // With the exact count and size required, the copying below needs no bounds checks.
  if (!encoders || numEncoders != std::size(Encoders) || size != EncodersBytes()) return InvalidParameter;
  // The texts follow the records, in the caller's buffer, as GDI+ lays them.
  auto* text = reinterpret_cast<uint8_t*>(encoders + numEncoders);
  // Copies one text with its terminator to the write position, moves that position past it and
  // answers where the copy lies. The records therefore point into the caller's own buffer and hold
  // good only while it stays in place.
  auto put = [&text](const char16_t* s) {
    size_t n = TextBytes(s);
    std::memcpy(text, s, n);
    const auto* at = reinterpret_cast<const WCHAR*>(text);
    text += n;
    return at;
  };
  for (UINT i = 0; i < numEncoders; ++i) {
    const TEncoder& e = Encoders[i];
    ImageCodecInfo info;
    info.Clsid = *e.clsid;
    info.FormatID = *e.format;
    info.CodecName = put(e.codecName);
    info.FormatDescription = put(e.description);
    info.FilenameExtension = put(e.extensions);
    info.MimeType = put(e.mimeType);
    info.Flags = ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | ImageCodecFlagsSupportBitmap |
                 ImageCodecFlagsBuiltin;
    info.Version = 1;
    std::memcpy(static_cast<void*>(encoders + i), &info, sizeof info);
  }
  return Ok;
}
