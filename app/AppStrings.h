#pragma once
// The texts the scan core shows: log lines, statistics captions and error
// messages, gathered here so that each stands in one place.

#include "platform/rtl/Types.h"

namespace app {

// Unit file index.
inline constexpr const Char* SScanningSearchDirectories = u"Scanning %d search directories";
inline constexpr const Char* SMatchingFilesFound = u"%d matching file(s) found in the search paths";
inline constexpr const Char* SFoundInMultiplePaths = u"\"%s\" found in multiple search paths. \"%s\" will be used and \"%s\" ignored";
inline constexpr const Char* SSearchPathNotFound = u"Search path not found: \"%s\"";
inline constexpr const Char* SUnableToReadFolder = u"Unable to read the folder \"%s\"";

// Scan engine.
inline constexpr const Char* SParsingFiles = u"Parsing files";
inline constexpr const Char* SRootFileNotFound = u"Root file not found: \"%s\"";
inline constexpr const Char* SUsedUnitsFound = u"%d used unit(s) found and a total of %d lines parsed";
inline constexpr const Char* SScanAlreadyRunning = u"A scan is already running.";

// Statistics captions, in the table's order.
inline constexpr const Char* SStatElapsedTime = u"Elapsed Time";
inline constexpr const Char* SStatProcessedFiles = u"Processed Files";
inline constexpr const Char* SStatTotalUsedUnits = u"Total Used Units";
inline constexpr const Char* SStatUniqueParsedFiles = u"Unique Parsed Files";
inline constexpr const Char* SStatTotalLinesOfCode = u"Total Lines of Code";
inline constexpr const Char* SStatSearchPathFiles = u"Search Path Files";
inline constexpr const Char* SStatDeepestScanDepth = u"Deepest Scan Depth";
inline constexpr const Char* SStatCurrentScanDepth = u"Current Scan Depth";

// The node path of the status bar.
inline constexpr const Char* SNodePathSeparator = u" -> ";

// Reading the IDE's project files.
inline constexpr const Char* SErrorLoading = u"An error occurred loading \"%s\".";

// Project file keys, all in the section "Config".
inline constexpr const Char* SKeyRootFiles = u"RootFiles";
inline constexpr const Char* SKeySearchPaths = u"SearchPaths";
inline constexpr const Char* SKeyUnitScopeNames = u"UnitScopeNames";
inline constexpr const Char* SKeyLinkUnits = u"LinkUnits";
inline constexpr const Char* SDefaultUnitScopeName = u"Windows";

}  // namespace app
