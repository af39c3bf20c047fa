#pragma once
// What the core unit's two source files share.

namespace kit_detail {

// The core unit has ended: its global services are not made again.
bool CoreUnitFinalized();
void FreeGlobalResourceStringsRepository();
// Groups the base component with the controls for streaming.
void InitializeComponentClassGroups();

}  // namespace kit_detail
