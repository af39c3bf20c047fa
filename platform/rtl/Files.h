#pragma once
// Files and paths. Paths are POSIX, with "/" as PathDelim; "\" counts as a
// delimiter too wherever a path is taken apart, because paths read from
// files made on Windows hold it. Names are UTF-16 Strings here and UTF-8
// bytes on disk.
//
// Case: a path that does not exist as written is resolved without regard to
// case, name by name, as the Windows file system would find it. Every file
// routine below (and TFileStream, TStrings::LoadFromFile and SaveToFile)
// resolves its path through ResolvePathCase itself, so callers pass paths as
// a Windows program would and need not resolve them first.
//
// Walks: FindFirst reports a symbolic link with faSymLink (and faDirectory
// when it points to a folder). A walk that descends into folders skips
// entries with faSymLink, so that it never follows a link into a folder, and
// loops made of links cannot trap it.

#include <memory>
#include <vector>

#include "platform/rtl/Types.h"

using THandle = NativeUInt;

inline constexpr Char PathDelim = u'/';

// Attributes of TSearchRec::Attr.
inline constexpr Integer faReadOnly = 0x00000001;   // the owner may not write
inline constexpr Integer faHidden = 0x00000002;     // a name starting with "."
inline constexpr Integer faSysFile = 0x00000004;    // device, pipe or socket
inline constexpr Integer faVolumeID = 0x00000008;
inline constexpr Integer faDirectory = 0x00000010;
inline constexpr Integer faArchive = 0x00000020;    // every regular file
inline constexpr Integer faNormal = 0x00000080;
inline constexpr Integer faSymLink = 0x00000400;
inline constexpr Integer faAnyFile = 0x000001FF;

// The path as it exists on disk. When the path exists as written it comes
// back unchanged. Otherwise it is taken apart at "/" and "\" and each name
// is looked up in its folder, first as written and then without regard to
// case (the first match in name order when several differ only in case).
// Names from the first one that cannot be found on are kept as written, so
// that the result also serves to create a file in an existing folder.
String ResolvePathCase(const String& path);

// A Windows drive's colon ends a path as a delimiter does: "C:file.txt" is
// "C:" and "file.txt".
String ExtractFilePath(const String& fileName);  // up to and with the last delimiter
String ExtractFileDir(const String& fileName);   // the same without it (but "/" and "C:\" stay)
String ExtractFileName(const String& fileName);  // after the last delimiter
String ExtractFileExt(const String& fileName);   // from the last "." of the name on, or ''
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingPathDelimiter(const String& s);
String ExcludeTrailingPathDelimiter(const String& s);
// The absolute form: relative to the current folder, "\" turned into "/",
// "." and ".." resolved. A path with a drive ("C:\a\..\b") keeps it and
// takes no current folder ("C:/b"). Purely textual: it asks the file
// system nothing.
String ExpandFileName(const String& fileName);
// destName relative to the folder of baseName (baseName ends with a
// delimiter when it is a folder itself); folder names compare without
// regard to case, as the path lookup matches them, and destName comes back
// unchanged when the two share no root or lie on different drives.
String ExtractRelativePath(const String& baseName, const String& destName);

bool FileExists(const String& fileName, bool followLink = true);  // a file, not a folder
bool DirectoryExists(const String& directory, bool followLink = true);
// Creates the folder and every missing one above it; EInOutError "Unable to
// create directory" for an empty name.
bool ForceDirectories(const String& dir);
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);  // an empty folder only
bool DeleteFile(const String& fileName);  // a file only, never a folder
// Fails (false) when newName exists already, as on Windows.
bool RenameFile(const String& oldName, const String& newName);
String GetCurrentDir();
bool SetCurrentDir(const String& dir);

// DOS file dates: the local time packed into 32 bits, as FileAge,
// FileGetDate and TSearchRec::Time give them (2-second steps).
Integer DateTimeToFileDate(TDateTime dateTime);
TDateTime FileDateToDateTime(Integer fileDate);
// The last-write time of a file; -1 (false) when it does not exist or is
// a folder.
Integer FileAge(const String& fileName);
bool FileAge(const String& fileName, TDateTime& fileDateTime, bool followLink = true);
Integer FileGetDate(THandle handle);
// 0 on success, else the system's error code.
Integer FileSetDate(const String& fileName, Integer age);
Integer FileSetDate(THandle handle, Integer age);

// The system's text for an error code (errno here).
String SysErrorMessage(Integer errorCode);

// File times as a Windows find record carries them: 100-nanosecond steps
// since 1601-01-01 UTC.
using TFileTime = UInt64;
struct TSearchFindData {
  Cardinal dwFileAttributes = 0;
  TFileTime ftCreationTime = 0;  // the birth time where the file system keeps one, else the last write
  TFileTime ftLastAccessTime = 0;
  TFileTime ftLastWriteTime = 0;
  Cardinal nFileSizeHigh = 0;
  Cardinal nFileSizeLow = 0;
  String cFileName;
};

struct TSearchState;
struct TSearchRec {
  Integer Time = 0;     // DOS file date of the last write
  Int64 Size = 0;
  Integer Attr = 0;
  String Name;
  Integer ExcludeAttr = 0;
  TSearchFindData FindData;
  std::shared_ptr<TSearchState> FindHandle;  // the open listing; FindClose lets go of it
  TDateTime TimeStamp() const;  // the last write as a local date-time
};

// Lists the entries of the folder of `path` whose names match its last part
// (a mask: "*" any run, "?" one character, without regard to case; "*.*"
// matches every name). Entries with faHidden, faSysFile or faDirectory are
// listed only when attr asks for them; "." and ".." come as Windows lists
// them. Returns 0 and fills f, or a Windows error code: 3 when the folder
// cannot be listed, 2 when nothing in it matches, 18 from FindNext at the end.
Integer FindFirst(const String& path, Integer attr, TSearchRec& f);
Integer FindNext(TSearchRec& f);
void FindClose(TSearchRec& f);
// The names FindFirst(folder + "*.*", faReadOnly | faHidden | faArchive |
// faNormal | faSymLink) lists, in its order, and its code (0, 2 or 3); an
// entry is looked up only when the listing does not say it is a plain file,
// folder or device, so that a folder of thousands of files is listed
// without a look-up for each.
Integer FindFileNames(const String& folder, std::vector<String>& names);
// The mask rule of FindFirst, for one name.
bool MatchesMask(const String& name, const String& mask);
