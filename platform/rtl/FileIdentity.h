#pragma once
// Which file a path names, as the file system knows it: its device and
// inode. Two spellings of one file (another case, "..", a link, a second
// hard link) give the same identity, which no comparison of the texts can
// tell.

#include <cstdint>

#include "platform/rtl/Types.h"

struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool Folder = false;  // what the path names is a folder; not part of the identity
  bool operator==(const TFileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
};

// The identity of what the path names, links followed and the path resolved
// as the other file routines resolve it; false when nothing is there. One
// look-up of the file system when the path exists as written, so that a
// caller that needs both learns whether a path is there and what it is at
// the price of one.
bool GetFileIdentity(const String& path, TFileIdentity& identity);
// The same and, when true, the path spelled as on disk:
// ResolvePathCase(ExpandFileName(path)). An absolute path in its expanded
// form that is there as written costs the one look-up alone, since what is
// found as written is spelled as on disk; others cost the two apart.
bool GetFileIdentity(const String& path, TFileIdentity& identity, String& pathOnDisk);
