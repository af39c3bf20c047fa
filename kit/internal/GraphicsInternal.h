#pragma once
// What the graphics unit's sources share and no one else needs.

#include "platform/win/Gdi.h"

namespace kit_detail {

// msimg32's AlphaBlend, nil when the library or the entry is missing.
using TAlphaBlend = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
extern TAlphaBlend gAlphaBlend;

// Set from the start of the unit's end: the global canvases are neither
// handed out nor made again.
extern bool GraphicsFinalizing;
void FreeGlobalCanvases();
// The glyph painter's draw, image and mask bitmaps.
void FreeWorkBitmaps();

}  // namespace kit_detail
