/*
 * Holds message templates, captions and settings keys as inline constants, so that any number of
 * source files can include them and share one definition. A template is filled by Format in the
 * order of its placeholders, as TMSBuildReader does with SErrorLoading. Arguments must therefore
 * match in number, order and kind, "%d" for an integer and "%s" for text, and a reordered template
 * needs its callers changed too. Keys are looked up rather than shown: with a changed key, values
 * stored under the old one are no longer found.
 */
#pragma once
// The texts the scan core shows: log lines, statistics captions and error
// messages, gathered here so that each stands in one place.

#include "platform/rtl/Types.h"

namespace app {

// Unit file index.
inline constexpr const Char* SScanningSearchDirectories = u"Scanning %d search directories";
inline constexpr const Char* SMatchingFilesFound = u"%d matching file(s) found in the search paths";
// Takes the file found twice, then the one used, then the one ignored; swapping the last two would
// still format but report the opposite.
inline constexpr const Char* SFoundInMultiplePaths = u"\"%s\" found in multiple search paths. \"%s\" will be used and \"%s\" ignored";
// The quotes belong to the template, so the path is passed bare.
inline constexpr const Char* SSearchPathNotFound = u"Search path not found: \"%s\"";
inline constexpr const Char* SUnableToReadFolder = u"Unable to read the folder \"%s\"";

// Scan engine.
inline constexpr const Char* SParsingFiles = u"Parsing files";
inline constexpr const Char* SRootFileNotFound = u"Root file not found: \"%s\"";
// The unit count comes first and the line count second; both are integers, so a swap would go
// unnoticed.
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

// Renaming units and rewriting uses clauses.
inline constexpr const Char* SDummyRunStart = u"THIS IS A DUMMY RUN. NO FILES WILL BE UPDATED!";
inline constexpr const Char* SDummyRunEnd = u"THIS WAS A DUMMY RUN. NO FILES WERE UPDATED!";
inline constexpr const Char* SUpdateUsesPrompt = u"Update the uses clause in \"%s\"?";
inline constexpr const Char* SFinishedUpdated = u"Finished - Updated %d uses clauses";
inline constexpr const Char* SUnitNameNotFound = u"Unable to rename \"%s\" as the unit name was not found";
inline constexpr const Char* SFileRenamed = u"File \"%s\" renamed to \"%s\"";
// The trailing space is part of the text, so that what follows can be joined on directly.
inline constexpr const Char* SHistoryPrefix = u"History ";
inline constexpr const Char* SUpdatedUnitName = u"Updated unit name in \"%s\" from \"%s\" to \"%s\"";
// The file comes last here, after the old and the new name, whereas SUpdatedUnitName takes the
// file first.
inline constexpr const Char* SReplacedInUses = u"Replaced \"%s\" with \"%s\" the uses clause of \"%s\"";
inline constexpr const Char* SUnableToFindFile = u"Unable to find file \"%s\"";
inline constexpr const Char* STextChanged = u"\"%s\" not updated as the text has been changed from \"%s\" to \"%s\"";
inline constexpr const Char* SCancelledNoFiles = u"Cancelled - no files were updated";
inline constexpr const Char* SInvalidUnitName = u"\"%s\" is not a valid unit name";
inline constexpr const Char* SNotEncodable = u"\"%s\" cannot hold the name \"%s\" in its encoding";
inline constexpr const Char* STargetExists = u"Unable to rename \"%s\" to \"%s\" as that file exists";
inline constexpr const Char* SMoveFailed = u"Unable to rename \"%s\" to \"%s\"";
// The second placeholder, after the colon, is for the cause; SReadFailed and SNotRestored are
// built alike.
inline constexpr const Char* SWriteFailed = u"Unable to write \"%s\": %s";
inline constexpr const Char* SReadFailed = u"Unable to read \"%s\": %s";
inline constexpr const Char* SRestored = u"Restored \"%s\"";
inline constexpr const Char* SNotRestored = u"Unable to restore \"%s\": %s";
// Starts in lower case because it reads as a cause, fit to follow a colon as in SNotRestored.
inline constexpr const Char* SNotMovedBack = u"it could not be renamed back from \"%s\"";
inline constexpr const Char* SStoppedNoFiles = u"Stopped - no files were updated";
inline constexpr const Char* SRenameCaption = u"Rename \"%s\"";
// The settings' keys of the rename options.
inline constexpr const Char* SKeyPromptBeforeUpdate = u"PromptBeforeUpdate";
inline constexpr const Char* SKeyDummyRun = u"DummyRun";
inline constexpr const Char* SKeyRenameHistoryFiles = u"RenameHistoryFiles";
inline constexpr const Char* SStoppedNotRestored = u"Stopped - not every file could be restored";

// Project file keys, all in the section "Config".
inline constexpr const Char* SKeyRootFiles = u"RootFiles";
inline constexpr const Char* SKeySearchPaths = u"SearchPaths";
inline constexpr const Char* SKeyUnitScopeNames = u"UnitScopeNames";
inline constexpr const Char* SKeyLinkUnits = u"LinkUnits";
// A value, not a key like its neighbours.
inline constexpr const Char* SDefaultUnitScopeName = u"Windows";

}  // namespace app
