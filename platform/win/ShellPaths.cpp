/*
 * Splits, cleans and joins path text that may use "/" or "\" and may start with a drive.
 * RootLength decides which leading part is the root, and the other functions rely on it to keep
 * that part whole. PathCombine joins its two parts and, like PathCanonicalize, sends the text
 * through Canonical and then Put, which enforces MAX_PATH. Only PathFileExists looks at the disk.
 */
#include "platform/win/ShellPaths.h"

#include <cstring>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/win/Shell.h"

namespace {

bool IsDelim(Char c) { return c == u'/' || c == u'\\'; }

bool IsDrive(StringView s) {
  return s.size() >= 2 && s[1] == u':' && ((s[0] >= u'a' && s[0] <= u'z') || (s[0] >= u'A' && s[0] <= u'Z'));
}

// The root of a path: a drive with or without its delimiter, a leading
// delimiter, or the two of a network path.
size_t RootLength(StringView s) {
  // "C:\a" gives 3 and "C:a" gives 2, so a drive without a delimiter still counts as rooted.
  if (IsDrive(s)) return s.size() > 2 && IsDelim(s[2]) ? 3 : 2;
  if (s.size() >= 2 && IsDelim(s[0]) && IsDelim(s[1])) return 2;
  if (!s.empty() && IsDelim(s[0])) return 1;
  return 0;
}

// Collects the names behind the root, each with the delimiter that followed it, and writes them
// back: "a/./b//..\c" becomes "a/c".
String Canonical(StringView s) {
  size_t rootLen = RootLength(s);
  String root(s.substr(0, rootLen));
  struct TName {
    String Name;
    Char Delim;  // the delimiter written after it, 0 for none
  };
  std::vector<TName> names;
  size_t i = rootLen;
  bool endsWithDelim = false;
  while (i < s.size()) {
    size_t j = i;
    while (j < s.size() && !IsDelim(s[j])) ++j;
    String name(s.substr(i, j - i));
    // The first delimiter of a run is the one kept, so mixed styles survive as written.
    Char delim = j < s.size() ? s[j] : 0;
    while (j < s.size() && IsDelim(s[j])) ++j;  // runs of delimiters count as one
    i = j;
    endsWithDelim = delim != 0;
    if (name.empty() || name == u".") continue;
    if (name == u"..") {
      // ".." removes the name before it. With none to remove it is dropped under a root ("/../a"
      // gives "/a") but kept in a relative path, where "../../a" must stay as it is.
      if (!names.empty() && names.back().Name != u"..") names.pop_back();
      else if (rootLen == 0) names.push_back({name, delim});
      endsWithDelim = false;
      continue;
    }
    names.push_back({name, delim});
  }
  String out = root;
  for (size_t k = 0; k < names.size(); ++k) {
    out += names[k].Name;
    bool last = k + 1 == names.size();
    if (!last || endsWithDelim) out.push_back(names[k].Delim ? names[k].Delim : u'\\');
  }
  // "a/.." leaves no names, and the current folder is written as "." rather than as empty text.
  if (out.empty()) out = u".";
  return out;
}

// "/" when the path holds one, else "\" when it holds that, else 0.
Char DelimiterOf(StringView s) {
  if (s.find(u'/') != StringView::npos) return u'/';
  return s.find(u'\\') != StringView::npos ? u'\\' : 0;
}

// Text that is too long empties the buffer instead of being cut to a different path.
bool Put(const String& s, LPWSTR out) {
  if (s.size() + 1 > MAX_PATH) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, s.data(), s.size() * sizeof(Char));
  out[s.size()] = 0;
  return true;
}

}  // namespace

BOOL PathIsRelative(LPCWSTR pszPath) {
  if (!pszPath) return TRUE;
  return RootLength(pszPath) == 0;
}

BOOL PathCanonicalize(LPWSTR pszBuf, LPCWSTR pszPath) {
  if (!pszBuf || !pszPath) return FALSE;
  return Put(Canonical(pszPath), pszBuf);
}

LPWSTR PathCombine(LPWSTR pszDest, LPCWSTR pszDir, LPCWSTR pszFile) {
  if (!pszDest) return nullptr;
  if (!pszDir && !pszFile) {
    pszDest[0] = 0;
    return nullptr;
  }
  // Both inputs are copied before the buffer is written, so pszDest may be the same buffer as
  // either of them.
  String dir = pszDir ? String(pszDir) : String();
  String file = pszFile ? String(pszFile) : String();
  String joined;
  if (file.empty()) joined = dir;
  else if (dir.empty() || RootLength(file) > 0) joined = file;
  else {
    // The delimiter the folder is written with; a folder without one (a
    // drive, "C:") takes the file's, and a bare drive a backslash.
    Char delim = DelimiterOf(dir);
    if (!delim) delim = DelimiterOf(file);
    if (!delim) delim = IsDrive(dir) ? u'\\' : u'/';
    joined = dir;
    if (!IsDelim(joined.back())) joined.push_back(delim);
    joined += file;
  }
  // Reached when the inputs are empty but not both null; Canonical would turn the empty text into
  // ".".
  if (joined.empty()) {
    pszDest[0] = 0;
    return pszDest;
  }
  return Put(Canonical(joined), pszDest) ? pszDest : nullptr;
}

BOOL PathFileExists(LPCWSTR pszPath) {
  if (!pszPath || !*pszPath) return FALSE;
  String p = pszPath;
  return FileExists(p) || DirectoryExists(p);
}

BOOL PathRemoveFileSpec(LPWSTR pszPath) {
  if (!pszPath) return FALSE;
  String s = pszPath;
  size_t rootLen = RootLength(s);
  size_t last = String::npos;
  // Searches backwards and stops at the root, so the root's own delimiter is never taken for a
  // separator.
  for (size_t i = s.size(); i-- > rootLen;)
    if (IsDelim(s[i])) {
      last = i;
      break;
    }
  String out;
  // With no separator only the root remains: "C:\a" becomes "C:\", and "a" becomes empty.
  if (last == String::npos) out = s.substr(0, rootLen);
  else out = s.substr(0, last);
  if (out.size() < rootLen) out = s.substr(0, rootLen);
  // FALSE means nothing was removed, so a loop that climbs the folders ends at the root.
  if (out == s) return FALSE;
  // The result is never longer than the input, so it fits the caller's buffer without a length
  // check.
  std::memcpy(pszPath, out.data(), out.size() * sizeof(Char));
  pszPath[out.size()] = 0;
  return TRUE;
}
