/*
 * Keeps two process-wide lists, units and exit procedures, and walks the units forward to start
 * them and backward to end them. Done marks a unit as started, so a repeated call passes over it
 * and finalisation touches only units that began.
 */
#include "platform/rtl/Startup.h"

#include <cstring>
#include <vector>

namespace {
struct TUnitEntry {
  const char* Name;
  TUnitProc Init;
  TUnitProc Fini;
  bool Done;
};
// Built on first use, so registration works no matter which static object asks first.
std::vector<TUnitEntry>& Units() {
  static std::vector<TUnitEntry> units;
  return units;
}
std::vector<TUnitProc>& ExitProcs() {
  static std::vector<TUnitProc> procs;
  return procs;
}
}  // namespace

void AddExitProc(TUnitProc proc) {
  if (proc) ExitProcs().push_back(proc);
}

void RegisterUnit(const char* name, TUnitProc initialization, TUnitProc finalization) {
  for (auto& u : Units())
    if (std::strcmp(u.Name, name) == 0) return;  // a unit starts once
  Units().push_back({name, initialization, finalization, false});
}

void InitializeUnits() {
  // Index loop: an initialisation may register units of its own.
  for (size_t i = 0; i < Units().size(); ++i) {
    if (Units()[i].Done) continue;
    // Set before Init runs, so a nested InitializeUnits call from an initialisation does not start
    // the same unit twice.
    Units()[i].Done = true;
    if (Units()[i].Init) Units()[i].Init();
  }
}

void FinalizeUnits() {
  // Taken one by one from the back: an exit procedure may add another.
  auto& procs = ExitProcs();
  while (!procs.empty()) {
    const TUnitProc proc = procs.back();
    procs.pop_back();
    proc();
  }
  auto& units = Units();
  for (size_t i = units.size(); i-- > 0;) {
    if (!units[i].Done) continue;
    units[i].Done = false;
    if (units[i].Fini) units[i].Fini();
  }
}

bool UnitInitialized(const char* name) {
  for (auto& u : Units())
    if (std::strcmp(u.Name, name) == 0) return u.Done;
  return false;
}

TUnitsScope::TUnitsScope() {
  RegisterLinkedUnits();
  InitializeUnits();
}

TUnitsScope::~TUnitsScope() { FinalizeUnits(); }
