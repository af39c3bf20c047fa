#pragma once
// The foundation's view of the file system: a recursive file search, path
// macros, the application's own paths, relative paths, cutting the first
// token off a separated list, hexadecimal text for binary values, the
// user-account-control check and opening documents through the shell. Free
// routines without state: special folders are asked for on every call.

#include "foundation/Forward.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Forward.h"
#include "platform/win/WinTypes.h"

namespace foundation {

using TFileInfoList = TObjectList<TFileInfo>;

// Every entry that matches one of the ";"-separated masks in `folder`, mask
// after mask, each mask's search complete before the next; with `recursive`
// every subfolder, whether its name matches or not, is searched as it is
// met. Links to folders are listed but never entered, so that a link cannot
// make the search loop. The caller frees the list, which owns its entries.
TFileInfoList* FindFiles(const String& folder, const String& masks, bool recursive, bool includeFolders,
                         bool fullPaths);

// "{TarvixAppDataDir}", "{TarvixUserDir}", "{LocalUserDir}", "{AppData}",
// "{App}" and "{Tmp}" replaced, without regard to case.
String ExpandPathMacros(const String& text);

String GetAppDir();      // the executable's folder with a trailing delimiter
String GetAppExeName();  // the executable's full file name
String GetPersonalDir();       // the user's Documents folder
String GetUserAppDataDir();    // the user's roaming application data
String GetCommonAppDataDir();  // the application data of all users
String GetTempDir();           // with a trailing delimiter, or empty

// A file time (100-nanosecond steps since 1601-01-01 UTC) as a local date-time.
TDateTime FileTimeToDateTime(UInt64 fileTime);

// `path` joined to `base` when it is relative, then "." and ".." resolved.
String ExpandRelativePath(const String& path, const String& base);
// The file name without its folder and its (last) extension.
String ExtractFileNameNoExt(const String& fileName);
// Cuts the first token off `text` at the first `separator` outside single
// quotes; `text` keeps what follows, trimmed. With `unquote` a leading and a
// trailing quote are taken off the token.
String SplitFirstToken(String& text, const String& separator, bool unquote);

// Two upper-case hex digits for every byte of the stream from its start.
String StreamToHex(TStream* stream);
// Writes the bytes the hex text encodes at the stream's position; a final
// odd digit is ignored and a pair that is not hex raises EConvertError.
// True when the text was not empty.
bool HexToStream(const String& text, TStream* stream);

bool IsUserAccountControlOn();

// Flags of ShellOpen.
inline constexpr Integer soHidden = 1;
inline constexpr Integer soWait = 2;
inline constexpr Integer soElevate = 4;
// Opens a file or link with the system's launcher: -1 when it cannot be
// started, else 0, or the exit code when waiting.
Integer ShellOpen(HWND window, const String& fileName, const String& parameters, Integer flags);

}  // namespace foundation
