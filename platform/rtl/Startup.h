#pragma once
// Unit start-up. Each unit's initialisation and finalisation are functions
// that its library registers, in the fixed order of its units, from the
// library's RegisterUnits_<name>() in its Units.cpp. Every program (the
// application, each test program, each benchmark) calls those in building
// order through the build's generated RegisterLinkedUnits(), then runs
// InitializeUnits(); finalisation runs in reverse order.

using TUnitProc = void (*)();

void RegisterUnit(const char* name, TUnitProc initialization, TUnitProc finalization);
void InitializeUnits();
void FinalizeUnits();
bool UnitInitialized(const char* name);

// Defined by the build for each program: registers the units of every linked
// library, in building order.
void RegisterLinkedUnits();

// RegisterLinkedUnits(), then InitializeUnits(); FinalizeUnits() at scope end.
struct TUnitsScope {
  TUnitsScope();
  ~TUnitsScope();
  TUnitsScope(const TUnitsScope&) = delete;
  TUnitsScope& operator=(const TUnitsScope&) = delete;
};
