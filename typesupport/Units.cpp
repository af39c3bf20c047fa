// The units of the type-support library, in their start-up order. Only the
// types unit has start-up work: its registry of custom type classes.
#include "platform/rtl/Startup.h"
#include "typesupport/Types.h"

void RegisterUnits_typesupport() {
  RegisterUnit("Tarvix.Common.BigCardinal.Types", &typesupport::InitializeTypesUnit, &typesupport::FinalizeTypesUnit);
}
