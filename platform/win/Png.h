#pragma once
// PNG out of and into bitmaps, so that what was drawn can be looked at and
// pictures can be drawn. Written pictures carry the pixels' colours; GDI
// leaves the alpha byte of what it paints at zero, so the alpha channel is
// written only when asked for.

#include <cstddef>

#include "platform/win/Gdi.h"

// The bitmap as PNG bytes; empty for an invalid handle.
TBytes EncodePng(HBITMAP bmp, bool withAlpha = false);
BOOL SavePng(HBITMAP bmp, const String& path, bool withAlpha = false);
// A 32-bit top-down DIB section with straight alpha; null on malformed data
// and on a picture whose pixels would take more than 256 MB.
HBITMAP DecodePng(const void* data, size_t size);
HBITMAP LoadPng(const String& path);
