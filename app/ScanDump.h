#pragma once
// A scan's result as text, for the benchmark's --dump and for tests that
// compare whole scans: UTF-8 lines ended by LF, a tab, CR or LF inside a
// field written as \t, \r, \n.
//
// One line per node in pre-order: two blanks per depth, the unit's declared
// name (as written when not found, empty when the file declares nothing),
// a tab, its file relative to `root` when below it (else absolute; "-" when
// not found), a tab, and its flags C (circular), L (linked), R (repeat: not
// the unit's base node), N (not in the search path), or "-". Then an empty
// line and the statistics rows from "Processed Files" on, as Caption=Value.

#include <string>

#include "app/Forward.h"
#include "platform/rtl/Types.h"

namespace app {

std::string ScanDump(const IUnitNodeStore& store, const TUnitModel& model, const String& root);

}  // namespace app
