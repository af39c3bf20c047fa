#pragma once
// What the core unit's two source files share.

namespace kit_detail {

// The core unit has ended: its global services are not made again.
bool CoreUnitFinalized();
void FreeGlobalResourceStringsRepository();

}  // namespace kit_detail
