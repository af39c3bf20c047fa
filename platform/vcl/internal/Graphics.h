#pragma once
// Shared inside the graphics unit's sources only.

#include <functional>
#include <mutex>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"
#include "platform/win/Gdi.h"

namespace vcl_detail {

// Deletes a GDI object; one still selected into a device context is kept and
// deleted on a later call, once it has been deselected.
void DeleteGdiHandle(HGDIOBJ handle);

// What `write` puts into a stream, as bytes: form data is compared so.
TBytes WrittenBytes(const std::function<void(TStream*)>& write);

// A top-down DIB section of 24 or 32 bits and its pixels; raises
// EOutOfResources when it cannot be made.
HBITMAP NewTopDownDib(int width, int height, int bits, void** pixels);

}  // namespace vcl_detail
