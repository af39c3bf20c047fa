#pragma once
// The support units that register a version record, in start-up order.

#include "support/UnitVersioning.h"

namespace support {

struct TVersionedUnit {
  const char* Name;
  TUnitVersionInfo Info;
};

// The 27 units, in the order they start.
const TVersionedUnit* VersionedUnits(size_t& count);
// The instance the executable registers its units under.
HINSTANCE SupportInstance();
// The data provider's unit: the 15 classes its form data names, known by
// name from its start to its end.
void RegisterDataProviderClasses();
void UnregisterDataProviderClasses();
// The last unit's start: cursor slots 368 to 371 take the multi-drag, drag,
// multi-drag and multi-drag cursors, when the screen exists.
void AssignDragCursorAliases();

}  // namespace support
