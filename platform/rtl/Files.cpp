#include "platform/rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

constexpr Integer kErrorFileNotFound = 2;
constexpr Integer kErrorPathNotFound = 3;
constexpr Integer kErrorNoMoreFiles = 18;

bool IsDelim(Char c) { return c == u'/' || c == u'\\'; }

std::string Os(const String& s) { return UTF8Encode(s); }

// The length of the drive a Windows path starts with ("C:"), else 0. Only
// a letter and a colon make one: elsewhere ":" is part of a name here.
size_t DriveLength(StringView s) {
  bool letter = s.size() >= 2 && ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z'));
  return letter && s[1] == u':' ? 2 : 0;
}

// The index of the last "/" or "\", of the colon of a drive (or of extra,
// when given), npos when none. "C:file.txt" is file.txt in the current
// folder of drive C:, so the colon ends the path as a delimiter would.
size_t LastDelim(const String& s, Char extra = 0) {
  for (size_t i = s.size(); i-- > 0;)
    if (IsDelim(s[i]) || (extra && s[i] == extra) || (i == 1 && DriveLength(s))) return i;
  return String::npos;
}

bool Lstat(const std::string& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }
bool Stat(const std::string& path, struct stat& st, bool followLink = true) {
  return followLink ? ::stat(path.c_str(), &st) == 0 : ::lstat(path.c_str(), &st) == 0;
}

// The names of a path, split at both delimiters; empty names dropped.
std::vector<String> SplitNames(const String& path) {
  std::vector<String> names;
  String cur;
  for (Char c : path) {
    if (IsDelim(c)) {
      if (!cur.empty()) names.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) names.push_back(std::move(cur));
  return names;
}

Integer PackDosTime(time_t t) {
  struct tm tm;
  if (!::localtime_r(&t, &tm)) return 0;
  int year = tm.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;
  auto packed = (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(tm.tm_mon + 1) << 21) |
                (static_cast<uint32_t>(tm.tm_mday) << 16) | (static_cast<uint32_t>(tm.tm_hour) << 11) |
                (static_cast<uint32_t>(tm.tm_min) << 5) | (static_cast<uint32_t>(tm.tm_sec / 2));
  return static_cast<Integer>(packed);
}

// A DOS date as the local instant it names; false for an impossible date.
bool UnpackDosTime(Integer age, time_t& t) {
  auto v = static_cast<uint32_t>(age);
  struct tm tm {};
  tm.tm_year = static_cast<int>((v >> 25) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((v >> 21) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>((v >> 16) & 0x1F);
  tm.tm_hour = static_cast<int>((v >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((v >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>(v & 0x1F) * 2;
  tm.tm_isdst = -1;
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  t = ::mktime(&tm);
  return t != static_cast<time_t>(-1);
}

TFileTime ToFileTime(int64_t sec, uint32_t nsec) {
  constexpr int64_t kEpochDelta = 11644473600LL;  // seconds from 1601-01-01 to 1970-01-01
  int64_t t = (sec + kEpochDelta) * 10000000LL + nsec / 100;
  return t < 0 ? 0 : static_cast<TFileTime>(t);
}

bool MaskMatch(const Char* n, const Char* nEnd, const Char* m, const Char* mEnd) {
  const Char* starM = nullptr;
  const Char* starN = nullptr;
  while (n < nEnd) {
    if (m < mEnd && (*m == u'?' || (*m != u'*' && AnsiUpperChar(*m) == AnsiUpperChar(*n)))) {
      ++n;
      ++m;
    } else if (m < mEnd && *m == u'*') {
      starM = ++m;
      starN = n;
    } else if (starM) {
      m = starM;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mEnd && *m == u'*') ++m;
  return m == mEnd;
}

// Names on a Windows file system match without regard to case, character
// by character through the upper-case table: not by the locale collation,
// which would also take "ss" for a sharp s.
bool SameNameOnDisk(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && AnsiUpperChar(a[i]) != AnsiUpperChar(b[i])) return false;
  return true;
}

}  // namespace

// FindFirst's mask rule: "*" any run, "?" one character, case ignored, and
// as on Windows a mask ending in ".*" also takes names without extension
// (so "*.*" takes every name).
bool MatchesMask(const String& name, const String& mask) {
  if (MaskMatch(name.data(), name.data() + name.size(), mask.data(), mask.data() + mask.size())) return true;
  if (mask.size() >= 2 && mask[mask.size() - 2] == u'.' && mask.back() == u'*')
    return name.find(u'.') == String::npos &&
           MaskMatch(name.data(), name.data() + name.size(), mask.data(), mask.data() + mask.size() - 2);
  return false;
}

// --- Case resolution ---

String ResolvePathCase(const String& path) {
  if (path.empty()) return path;
  struct stat st;
  if (Lstat(Os(path), st)) return path;

  bool absolute = IsDelim(path[0]);
  bool trailing = IsDelim(path.back());
  std::vector<String> names = SplitNames(path);
  String result = absolute ? String(u"/") : String();
  bool resolving = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const String& name = names[i];
    String base = result;
    if (!base.empty() && base.back() != u'/') base.push_back(u'/');
    String chosen = name;
    if (resolving && name != u"." && name != u"..") {
      if (!Lstat(Os(base + name), st)) {
        // Not there as written: look for the name without regard to case,
        // taking the first in byte order so that the answer is stable.
        DIR* dir = ::opendir(base.empty() ? "." : Os(base).c_str());
        std::string best;
        if (dir) {
          while (dirent* e = ::readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            std::string raw = e->d_name;
            if ((best.empty() || raw < best) && SameNameOnDisk(UTF8ToString(raw), name)) best = raw;
          }
          ::closedir(dir);
        }
        if (best.empty()) resolving = false;
        else chosen = UTF8ToString(best);
      }
    }
    result = base + chosen;
  }
  if (trailing && !result.empty() && result.back() != u'/') result.push_back(u'/');
  return result;
}

// --- Taking paths apart ---

String ExtractFilePath(const String& fileName) {
  size_t i = LastDelim(fileName);
  return i == String::npos ? String() : fileName.substr(0, i + 1);
}

String ExtractFileDir(const String& fileName) {
  size_t i = LastDelim(fileName);
  if (i == String::npos) return String();
  // The delimiter goes, except that of a root ("/", a drive's root) and of
  // a doubled one; a drive's colon always stays.
  bool rootOrDoubled = i == 0 || IsDelim(fileName[i - 1]) || (i == 2 && DriveLength(fileName));
  if (IsDelim(fileName[i]) && !rootOrDoubled) return fileName.substr(0, i);
  return fileName.substr(0, i + 1);
}

String ExtractFileName(const String& fileName) {
  size_t i = LastDelim(fileName);
  return i == String::npos ? fileName : fileName.substr(i + 1);
}

String ExtractFileExt(const String& fileName) {
  size_t i = LastDelim(fileName, u'.');
  return i != String::npos && fileName[i] == u'.' ? fileName.substr(i) : String();
}

String ChangeFileExt(const String& fileName, const String& extension) {
  size_t i = LastDelim(fileName, u'.');
  if (i == String::npos || fileName[i] != u'.') return fileName + extension;
  return fileName.substr(0, i) + extension;
}

String IncludeTrailingPathDelimiter(const String& s) {
  if (!s.empty() && IsDelim(s.back())) return s;
  return s + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& s) {
  if (!s.empty() && IsDelim(s.back())) return s.substr(0, s.size() - 1);
  return s;
}

namespace {

// Whether the path is already the form ExpandFileName gives: absolute, "/"
// only, and no empty name, "." or "..". Paths a program made itself are, so
// they come back as they are instead of being taken apart name by name and
// put together again, which took a sixth of the time the unit index spent
// locating its entries.
bool IsExpanded(const String& path) {
  if (path.empty() || path[0] != u'/') return false;
  size_t start = 1;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] == u'\\') return false;
    if (i < path.size() && path[i] != u'/') continue;
    const size_t length = i - start;
    // An empty name is the end of a path with a trailing delimiter (or the
    // root itself), and a doubled delimiter anywhere else.
    if (length == 0 && i < path.size()) return false;
    if (length == 1 && path[start] == u'.') return false;
    if (length == 2 && path[start] == u'.' && path[start + 1] == u'.') return false;
    start = i + 1;
  }
  return true;
}

}  // namespace

String ExpandFileName(const String& fileName) {
  if (fileName.empty()) return String();
  if (IsExpanded(fileName)) return fileName;
  // A path with a drive is Windows' own absolute form: it keeps its drive
  // and never takes the current folder.
  size_t drive = DriveLength(fileName);
  String path = fileName.substr(drive);
  for (Char& c : path)
    if (c == u'\\') c = u'/';
  bool absolute = !path.empty() && path[0] == u'/';
  if (!drive && !absolute) {
    path = IncludeTrailingPathDelimiter(GetCurrentDir()) + path;
    absolute = true;
  }
  std::vector<String> out;
  for (String& name : SplitNames(path)) {
    if (name == u".") continue;
    // ".." of the root is the root; a path relative to a drive's own
    // current folder keeps the ".." it cannot resolve.
    if (name == u".." && (absolute || (!out.empty() && out.back() != u".."))) {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(std::move(name));
  }
  String result = fileName.substr(0, drive);
  for (size_t i = 0; i < out.size(); ++i) result += (i > 0 || absolute ? u"/" : u"") + out[i];
  if (absolute && (result.size() == drive || (path.back() == u'/' && result.back() != u'/'))) result.push_back(u'/');
  else if (!absolute && !out.empty() && path.back() == u'/') result.push_back(u'/');
  return result;
}

String ExtractRelativePath(const String& baseName, const String& destName) {
  // On different drives there is no way from one to the other.
  size_t baseDrive = DriveLength(baseName), destDrive = DriveLength(destName);
  if (!SameNameOnDisk(StringView(baseName).substr(0, baseDrive), StringView(destName).substr(0, destDrive)))
    return destName;
  String basePath = ExtractFilePath(baseName).substr(baseDrive);
  String destPath = ExtractFilePath(destName).substr(destDrive);
  bool baseAbs = !basePath.empty() && IsDelim(basePath[0]);
  bool destAbs = !destPath.empty() && IsDelim(destPath[0]);
  if (baseAbs != destAbs) return destName;
  std::vector<String> baseDirs = SplitNames(basePath);
  std::vector<String> destDirs = SplitNames(destPath);
  size_t i = 0;
  while (i < baseDirs.size() && i < destDirs.size() && SameNameOnDisk(baseDirs[i], destDirs[i])) ++i;
  String result;
  for (size_t j = i; j < baseDirs.size(); ++j) result += u"../";
  for (size_t j = i; j < destDirs.size(); ++j) result += destDirs[j] + u"/";
  return result + ExtractFileName(destName);
}

// --- Asking the file system ---

bool FileExists(const String& fileName, bool followLink) {
  if (fileName.empty()) return false;
  struct stat st;
  return Stat(Os(ResolvePathCase(fileName)), st, followLink) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& directory, bool followLink) {
  if (directory.empty()) return false;
  struct stat st;
  return Stat(Os(ResolvePathCase(directory)), st, followLink) && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& dir) {
  if (dir.empty()) return false;
  return ::mkdir(Os(ResolvePathCase(dir)).c_str(), 0777) == 0;
}

bool ForceDirectories(const String& dir) {
  if (dir.empty()) throw EInOutError(u"Unable to create directory");
  String d = ExcludeTrailingPathDelimiter(dir);
  if (d.empty() || DirectoryExists(d)) return true;
  String parent = ExtractFileDir(d);
  if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
  return CreateDir(d) || DirectoryExists(d);  // another process may have made it meanwhile
}

bool RemoveDir(const String& dir) {
  if (dir.empty()) return false;
  return ::rmdir(Os(ResolvePathCase(dir)).c_str()) == 0;
}

bool DeleteFile(const String& fileName) {
  if (fileName.empty()) return false;
  std::string path = Os(ResolvePathCase(fileName));
  struct stat st;
  if (!Lstat(path, st) || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName) {
  if (oldName.empty() || newName.empty()) return false;
  std::string from = Os(ResolvePathCase(oldName));
  std::string to = Os(ResolvePathCase(newName));
  struct stat src, dst;
  if (!Lstat(from, src)) return false;
  if (Lstat(to, dst)) {
    // Only a change of case of the same file may land on an existing name,
    // as on Windows; then the new name is taken as written.
    if (src.st_dev != dst.st_dev || src.st_ino != dst.st_ino) return false;
    String literal = ExtractFilePath(String(UTF8ToString(to))) + ExtractFileName(newName);
    to = Os(literal);
    if (to == from) return true;
    if (Lstat(to, dst)) return false;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace flag: check, then rename.
  if (Lstat(to, dst)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

String GetCurrentDir() {
  std::string buf(4096, '\0');
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return String();
    buf.resize(buf.size() * 2);
  }
  return UTF8ToString(buf.c_str());
}

bool SetCurrentDir(const String& dir) {
  if (dir.empty()) return false;
  return ::chdir(Os(ResolvePathCase(dir)).c_str()) == 0;
}

// --- File dates ---

Integer DateTimeToFileDate(TDateTime dateTime) {
  Word year, month, day, hour, min, sec, msec;
  DecodeDateTime(dateTime, year, month, day, hour, min, sec, msec);
  if (year < 1980 || year > 2107) return 0;
  auto packed = (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
                (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
                (static_cast<uint32_t>(min) << 5) | (static_cast<uint32_t>(sec / 2));
  return static_cast<Integer>(packed);
}

TDateTime FileDateToDateTime(Integer fileDate) {
  auto v = static_cast<uint32_t>(fileDate);
  return EncodeDate(static_cast<Word>(((v >> 25) & 0x7F) + 1980), static_cast<Word>((v >> 21) & 0x0F),
                    static_cast<Word>((v >> 16) & 0x1F)) +
         EncodeTime(static_cast<Word>((v >> 11) & 0x1F), static_cast<Word>((v >> 5) & 0x3F),
                    static_cast<Word>((v & 0x1F) * 2), 0);
}

// A folder has no file age, as FileExists finds no file there.
Integer FileAge(const String& fileName) {
  struct stat st;
  if (fileName.empty() || !Stat(Os(ResolvePathCase(fileName)), st) || S_ISDIR(st.st_mode)) return -1;
  return PackDosTime(st.st_mtim.tv_sec);
}

bool FileAge(const String& fileName, TDateTime& fileDateTime, bool followLink) {
  struct stat st;
  if (fileName.empty() || !Stat(Os(ResolvePathCase(fileName)), st, followLink) || S_ISDIR(st.st_mode)) return false;
  fileDateTime = UnixTimeToLocalDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return true;
}

Integer FileGetDate(THandle handle) {
  struct stat st;
  if (::fstat(static_cast<int>(static_cast<intptr_t>(handle)), &st) != 0) return -1;
  return PackDosTime(st.st_mtim.tv_sec);
}

Integer FileSetDate(const String& fileName, Integer age) {
  time_t t;
  if (!UnpackDosTime(age, t)) return EINVAL;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, Os(ResolvePathCase(fileName)).c_str(), times, 0) != 0) return errno;
  return 0;
}

Integer FileSetDate(THandle handle, Integer age) {
  time_t t;
  if (!UnpackDosTime(age, t)) return EINVAL;
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (::futimens(static_cast<int>(static_cast<intptr_t>(handle)), times) != 0) return errno;
  return 0;
}

String SysErrorMessage(Integer errorCode) {
  char buf[256];
  const char* msg = ::strerror_r(errorCode, buf, sizeof buf);
  return UTF8ToString(msg);
}

// --- Listing folders ---

struct TSearchState {
  DIR* Dir = nullptr;
  String Mask;
  ~TSearchState() {
    if (Dir) ::closedir(Dir);
  }
};

TDateTime TSearchRec::TimeStamp() const {
  constexpr int64_t kEpochDelta = 11644473600LL;
  auto t = static_cast<int64_t>(FindData.ftLastWriteTime);
  return UnixTimeToLocalDateTime(static_cast<time_t>(t / 10000000 - kEpochDelta),
                                 static_cast<long>((t % 10000000) * 100));
}

namespace {

// The folder opened as written, and only when it is not there so resolved
// without regard to case: what opens as written exists as written, where
// ResolvePathCase would change nothing, and the look-up it makes first is a
// path walk as long as the open's own.
DIR* OpenFolder(const String& folder) {
  if (folder.empty()) return ::opendir(".");
  if (DIR* dir = ::opendir(Os(folder).c_str())) return dir;
  const String resolved = ResolvePathCase(folder);
  return resolved == folder ? nullptr : ::opendir(Os(resolved).c_str());
}

// Fills f from the next matching entry; false when there is none.
bool NextMatch(TSearchRec& f) {
  TSearchState* s = f.FindHandle.get();
  if (!s || !s->Dir) return false;
  int dfd = ::dirfd(s->Dir);
  while (dirent* e = ::readdir(s->Dir)) {
    String name = UTF8ToString(e->d_name);
    if (!MatchesMask(name, s->Mask)) continue;
    // A folder or a device the caller leaves out needs no look-up: the
    // listing already tells that type (never a link's), and the look-ups
    // are most of the time a folder of thousands takes.
    if (e->d_type == DT_DIR && (f.ExcludeAttr & faDirectory)) continue;
    if ((e->d_type == DT_CHR || e->d_type == DT_BLK || e->d_type == DT_FIFO || e->d_type == DT_SOCK) &&
        (f.ExcludeAttr & faSysFile))
      continue;
    struct statx lx, tx;
    if (::statx(dfd, e->d_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &lx) != 0) continue;
    Integer attr = 0;
    const struct statx* x = &lx;
    if (S_ISLNK(lx.stx_mode)) {
      attr |= faSymLink;
      // Report what the link points to; a dangling link stays a link.
      if (::statx(dfd, e->d_name, 0, STATX_BASIC_STATS | STATX_BTIME, &tx) == 0) x = &tx;
    }
    bool dot = name == u"." || name == u"..";
    if (S_ISDIR(x->stx_mode)) attr |= faDirectory;
    else if (S_ISREG(x->stx_mode) || S_ISLNK(x->stx_mode)) attr |= faArchive;
    else attr |= faSysFile;
    if (name[0] == u'.' && !dot) attr |= faHidden;
    if (!(x->stx_mode & S_IWUSR)) attr |= faReadOnly;
    if (attr & f.ExcludeAttr) continue;

    bool dir = attr & faDirectory;
    f.Name = name;
    f.Attr = attr;
    f.Size = dir ? 0 : static_cast<Int64>(x->stx_size);
    f.Time = PackDosTime(static_cast<time_t>(x->stx_mtime.tv_sec));
    f.FindData = TSearchFindData();
    f.FindData.dwFileAttributes = static_cast<Cardinal>(attr);
    f.FindData.ftLastWriteTime = ToFileTime(x->stx_mtime.tv_sec, x->stx_mtime.tv_nsec);
    f.FindData.ftLastAccessTime = ToFileTime(x->stx_atime.tv_sec, x->stx_atime.tv_nsec);
    f.FindData.ftCreationTime = (x->stx_mask & STATX_BTIME) ? ToFileTime(x->stx_btime.tv_sec, x->stx_btime.tv_nsec)
                                                           : f.FindData.ftLastWriteTime;
    f.FindData.nFileSizeHigh = static_cast<Cardinal>(static_cast<UInt64>(f.Size) >> 32);
    f.FindData.nFileSizeLow = static_cast<Cardinal>(f.Size);
    f.FindData.cFileName = name;
    return true;
  }
  return false;
}

}  // namespace

Integer FindFirst(const String& path, Integer attr, TSearchRec& f) {
  FindClose(f);
  String folder = ExtractFilePath(path);
  String mask = ExtractFileName(path);
  if (mask.empty()) return kErrorFileNotFound;
  auto state = std::make_shared<TSearchState>();
  state->Dir = OpenFolder(folder);
  if (!state->Dir) return kErrorPathNotFound;
  state->Mask = mask;
  f.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  f.FindHandle = std::move(state);
  if (!NextMatch(f)) {
    FindClose(f);
    return kErrorFileNotFound;
  }
  return 0;
}

Integer FindNext(TSearchRec& f) { return NextMatch(f) ? 0 : kErrorNoMoreFiles; }

Integer FindFileNames(const String& folder, std::vector<String>& names) {
  names.clear();
  DIR* dir = OpenFolder(folder);
  if (!dir) return kErrorPathNotFound;
  const int dfd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    const unsigned char type = e->d_type;
    if (type == DT_DIR || type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK) continue;
    if (type != DT_REG) {
      // A link, or a file system that does not tell: as FindFirst sees it,
      // a link by what it points to, and a dangling one as a file.
      struct statx lx, tx;
      if (::statx(dfd, e->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &lx) != 0) continue;
      const struct statx* x = &lx;
      if (S_ISLNK(lx.stx_mode) && ::statx(dfd, e->d_name, 0, STATX_TYPE, &tx) == 0) x = &tx;
      if (!S_ISREG(x->stx_mode) && !S_ISLNK(x->stx_mode)) continue;
    }
    names.push_back(UTF8ToString(e->d_name));
  }
  ::closedir(dir);
  return names.empty() ? kErrorFileNotFound : 0;
}

void FindClose(TSearchRec& f) { f.FindHandle.reset(); }
