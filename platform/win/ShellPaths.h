#pragma once
// The shell's light-weight path functions. Both "/" and "\" delimit names,
// since paths read from files made on Windows hold "\"; a result keeps the
// delimiters its input was written with. Buffers hold MAX_PATH characters.

#include "platform/win/WinTypes.h"

// FALSE for a path from a root: "/x", "\x", or a drive "C:".
BOOL PathIsRelative(LPCWSTR pszPath);
// Removes "." names, and ".." together with the name before it; ".." above
// the root of a rooted path goes too, while leading ".." names of a relative
// path stay (they lead somewhere). A relative path that comes to nothing is
// ".". FALSE, and pszBuf empty, when the result would not fit MAX_PATH.
BOOL PathCanonicalize(LPWSTR pszBuf, LPCWSTR pszPath);
// pszFile after pszDir (or pszFile alone when it is from a root),
// canonicalised; answers pszDest, or nil (and pszDest empty) when both are
// nil or the result would not fit.
LPWSTR PathCombine(LPWSTR pszDest, LPCWSTR pszDir, LPCWSTR pszFile);
// A file or folder of that name exists (found without regard to case, as
// the rtl's file routines find names).
BOOL PathFileExists(LPCWSTR pszPath);
// Cuts the last name and its delimiter off; a root keeps its delimiter
// ("/a" gives "/", "C:\a" gives "C:\"). TRUE when something was removed.
BOOL PathRemoveFileSpec(LPWSTR pszPath);
