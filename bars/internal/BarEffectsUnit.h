#pragma once
// The start and stop of the bar effects' unit-level value: whether the
// system offers per-pixel layered windows for the shadows.

namespace bars_detail {

// Looks up the layered-window update of the system's user library.
void StartBarEffects();
// Forgets it: shadows made afterwards are plain windows.
void StopBarEffects();

}  // namespace bars_detail
