#include "platform/rtl/FileIdentity.h"

#include <sys/stat.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"

bool GetFileIdentity(const String& path, TFileIdentity& identity) {
  identity = TFileIdentity();
  if (path.empty()) return false;
  struct stat st;
  if (::stat(UTF8Encode(path).c_str(), &st) != 0) {
    // Only a path that is not there as written is looked up without case.
    const String resolved = ResolvePathCase(path);
    if (resolved == path || ::stat(UTF8Encode(resolved).c_str(), &st) != 0) return false;
  }
  identity.Device = static_cast<uint64_t>(st.st_dev);
  identity.Inode = static_cast<uint64_t>(st.st_ino);
  identity.Folder = S_ISDIR(st.st_mode);
  return true;
}
