#include "platform/rtl/FileIdentity.h"

#include <sys/stat.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"

namespace {

// The identity, and in `found` the spelling the file was found under.
bool Identify(const String& path, TFileIdentity& identity, String* found) {
  identity = TFileIdentity();
  if (path.empty()) return false;
  struct stat st;
  if (::stat(UTF8Encode(path).c_str(), &st) == 0) {
    if (found) *found = path;
  } else {
    // Only a path that is not there as written is looked up without case.
    String resolved = ResolvePathCase(path);
    if (resolved == path || ::stat(UTF8Encode(resolved).c_str(), &st) != 0) return false;
    if (found) *found = std::move(resolved);
  }
  identity.Device = static_cast<uint64_t>(st.st_dev);
  identity.Inode = static_cast<uint64_t>(st.st_ino);
  identity.Folder = S_ISDIR(st.st_mode);
  return true;
}

}  // namespace

bool GetFileIdentity(const String& path, TFileIdentity& identity) { return Identify(path, identity, nullptr); }

bool GetFileIdentity(const String& path, TFileIdentity& identity, String& pathOnDisk) {
  pathOnDisk.clear();
  const String expanded = ExpandFileName(path);
  if (expanded == path) return Identify(path, identity, &pathOnDisk);
  if (!Identify(path, identity, nullptr)) return false;
  pathOnDisk = ResolvePathCase(expanded);
  return true;
}
