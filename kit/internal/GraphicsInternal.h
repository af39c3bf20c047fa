#pragma once
// What the graphics unit's sources share and no one else needs.

namespace kit_detail {

// Set from the start of the unit's end: the global canvases are neither
// handed out nor made again.
extern bool GraphicsFinalizing;
void FreeGlobalCanvases();

}  // namespace kit_detail
