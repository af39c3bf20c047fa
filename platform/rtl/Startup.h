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
// Runs the exit procedures, the last added first, then every unit's
// finalisation in reverse order.
void FinalizeUnits();
// A procedure run once when the program ends, before any unit's
// finalisation: what a unit made and whose end reaches into units above it
// (the application's forms and their controls) goes while every unit still
// stands.
void AddExitProc(TUnitProc proc);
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
