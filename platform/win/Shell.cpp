/*
 * Maps folder ids to XDG directories, and opens documents or links by starting a launcher program.
 * SpecialFolderPath does the mapping; the SHGet functions hand its answer out as a MAX_PATH buffer
 * or as an item id list, which SHGetPathFromIDList turns back into text. ShellExecuteEx checks the
 * verb, tells links from paths, resolves the paths and passes the target to StartProcess, while
 * ShellExecute only fills the structure for it and returns hInstApp. The launcher's name is the
 * one piece of state kept between calls, and a mutex guards it.
 */
#include "platform/win/Shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Strings.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/LastError.h"
#include "platform/win/Processes.h"
#include "platform/win/SystemInfo.h"

namespace {

constexpr HRESULT kInvalidArg = static_cast<HRESULT>(0x80070057u);  // E_INVALIDARG
// Written behind the size field of an id list made here and compared before one is read, so a list
// with other contents is refused.
constexpr uint8_t kPidlMagic[2] = {'Q', 'M'};

// Hold this for every use of Launcher(), which returns a reference to the shared string and not a
// copy.
std::mutex gLauncherLock;
String& Launcher() {
  static String launcher = u"xdg-open";
  return launcher;
}

String Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? UTF8ToString(v) : String();
}

// An XDG variable counts only when it holds an absolute path.
String XdgDir(const char* name, const String& fallback) {
  String v = Env(name);
  return !v.empty() && v[0] == u'/' ? v : fallback;
}

// An unset and an empty HOME are treated alike: the directory then comes from the account of the
// current user id. The result is empty when that lookup fails too.
String Home() {
  String home = Env("HOME");
  if (home.empty()) {
    std::string name, dir;
    if (LookUpAccount(::getuid(), name, dir)) home = UTF8ToString(dir);
  }
  return home;
}

// XDG_DOCUMENTS_DIR from the user-dirs file, as xdg-user-dir reads it:
// XDG_DOCUMENTS_DIR="$HOME/Documents" (a path of its own or below $HOME).
String DocumentsDir() {
  String home = Home();
  String env = Env("XDG_DOCUMENTS_DIR");
  if (!env.empty() && env[0] == u'/') return env;
  std::ifstream in(UTF8Encode(XdgDir("XDG_CONFIG_HOME", home + u"/.config") + u"/user-dirs.dirs"));
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    // The key must start the line, so a line that begins with "#" or a blank is passed over. The
    // first line that matches decides, whether its value is usable or not.
    if (line.compare(0, key.size(), key) != 0) continue;
    size_t end = line.find('"', key.size());
    if (end == std::string::npos) break;
    String value = UTF8ToString(line.substr(key.size(), end - key.size()));
    // Drops the five characters of "$HOME": with the home /home/ann, "$HOME/Papers" becomes
    // "/home/ann/Papers".
    if (StartsStr(u"$HOME", value)) value = home + value.substr(5);
    if (!value.empty() && value[0] == u'/') return ExcludeTrailingPathDelimiter(value);
    break;
  }
  return home + u"/Documents";
}

// The terminator counts towards MAX_PATH, so the longest path that fits has 259 characters. On
// false the buffer is left untouched, which is why callers empty it first.
bool CopyPath(const String& path, LPWSTR out) {
  if (path.size() + 1 > MAX_PATH) return false;
  std::memcpy(out, path.data(), path.size() * sizeof(Char));
  out[path.size()] = 0;
  return true;
}

// A link: a scheme of two or more characters and ":"; a single letter is a
// drive of a Windows path.
bool IsLink(const String& s) {
  size_t colon = s.find(u':');
  // "C:\a" has its colon at 1 and is a path; "mailto:x" has it at 6 and goes on to the character
  // check.
  if (colon == String::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    Char c = s[i];
    bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Digits, "+", "-" and "." are accepted after the first character only. A delimiter fails the
    // test, so "docs/a:b" stays a path.
    if (!letter && !(i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))) return false;
  }
  return true;
}

// Sets both error channels at once, hInstApp for ShellExecute and the last error for GetLastError,
// and returns FALSE so that callers can return it directly.
BOOL Fail(SHELLEXECUTEINFO* info, int seErr, DWORD error) {
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(seErr));
  SetLastError(error);
  return FALSE;
}

}  // namespace

String SpecialFolderPath(int csidl) {
  String home = Home();
  String path;
  // Flags share the integer with the id and are masked off: 0x8005 selects the same case as
  // 0x0005.
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_PERSONAL: path = DocumentsDir(); break;
    case CSIDL_APPDATA: path = XdgDir("XDG_CONFIG_HOME", home + u"/.config"); break;
    case CSIDL_LOCAL_APPDATA: path = XdgDir("XDG_DATA_HOME", home + u"/.local/share"); break;
    case CSIDL_COMMON_APPDATA: {
      String dirs = Env("XDG_CONFIG_DIRS");
      // Takes the text before the first colon, or all of it when there is none: "/etc/a:/etc/b"
      // gives "/etc/a".
      path = dirs.substr(0, dirs.find(u':'));
      if (path.empty() || path[0] != u'/') path = u"/etc/xdg";
      break;
    }
    case CSIDL_PROFILE: path = home; break;
    default: return String();
  }
  // A lone "/" keeps its delimiter, since removing it would leave the empty text that means an
  // unknown id.
  return path.size() > 1 ? ExcludeTrailingPathDelimiter(path) : path;
}

HRESULT SHGetFolderPath(HWND, int nFolder, HANDLE, DWORD, LPWSTR pszPath) {
  if (!pszPath) return kInvalidArg;
  // Emptied before anything can fail, so each later error leaves a terminated, empty text.
  pszPath[0] = 0;
  String path = SpecialFolderPath(nFolder);
  if (path.empty()) return kInvalidArg;
  if (nFolder & CSIDL_FLAG_CREATE) ForceDirectories(path);
  return CopyPath(path, pszPath) ? S_OK : E_FAIL;
}

BOOL SHGetSpecialFolderPath(HWND hwndOwner, LPWSTR lpszPath, int csidl, BOOL fCreate) {
  return SHGetFolderPath(hwndOwner, csidl | (fCreate ? CSIDL_FLAG_CREATE : 0), nullptr, 0, lpszPath) == S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND, int nFolder, PIDLIST_ABSOLUTE* ppidl) {
  if (!ppidl) return kInvalidArg;
  *ppidl = nullptr;
  String path = SpecialFolderPath(nFolder);
  if (path.empty()) return kInvalidArg;
  // One item holding the path, then the empty item that ends every list.
  size_t cb = 2 + sizeof kPidlMagic + (path.size() + 1) * sizeof(Char);
  // The item's size field has 16 bits, so a larger item could not be described. The two bytes of
  // the end marker are not part of cb.
  if (cb > 0xFFFF) return E_FAIL;
  auto* p = static_cast<uint8_t*>(CoTaskMemAlloc(cb + 2));
  if (!p) return static_cast<HRESULT>(0x8007000Eu);  // E_OUTOFMEMORY
  // Low byte first: a size of 300 is stored as 44 and 1.
  p[0] = static_cast<uint8_t>(cb);
  p[1] = static_cast<uint8_t>(cb >> 8);
  std::memcpy(p + 2, kPidlMagic, sizeof kPidlMagic);
  std::memcpy(p + 4, path.c_str(), (path.size() + 1) * sizeof(Char));
  p[cb] = p[cb + 1] = 0;
  *ppidl = reinterpret_cast<PIDLIST_ABSOLUTE>(p);
  return S_OK;
}

BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  pszPath[0] = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(pidl);
  size_t cb = p[0] | (p[1] << 8);
  // The smallest item accepted is the two-byte size, the two marker bytes and one character.
  if (cb < 4 + sizeof(Char) || std::memcmp(p + 2, kPidlMagic, sizeof kPidlMagic) != 0) return FALSE;
  size_t chars = (cb - 4) / sizeof(Char);
  String path(chars, u'\0');
  std::memcpy(path.data(), p + 4, chars * sizeof(Char));
  // The stored characters include the terminator, so the text is cut at its first zero; "/tmp" is
  // stored as five characters and comes back as four.
  path.resize(std::char_traits<Char>::length(path.c_str()));
  return CopyPath(path, pszPath);
}

void ILFree(PIDLIST_ABSOLUTE pidl) { CoTaskMemFree(pidl); }

// Reads the old name and sets the new one under a single lock, so concurrent callers each get the
// name they really replaced.
String SetShellLauncher(const String& program) {
  std::lock_guard<std::mutex> lock(gLauncherLock);
  String old = Launcher();
  Launcher() = program.empty() ? String(u"xdg-open") : program;
  return old;
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo) {
  // No field but cbSize is read or written until the size matches, so hInstApp is not set on this
  // failure.
  if (!pExecInfo || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SHELLEXECUTEINFO& sei = *pExecInfo;
  // Cleared first, so that a failed call never leaves an old handle for the caller to close.
  sei.hProcess = nullptr;
  String verb = sei.lpVerb ? LowerCase(sei.lpVerb) : String();
  if (!verb.empty() && verb != u"open" && verb != u"runas" && verb != u"explore")
    return Fail(pExecInfo, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  String file = sei.lpFile ? String(sei.lpFile) : String();
  String dir = sei.lpDirectory ? String(sei.lpDirectory) : String();
  if (sei.fMask & SEE_MASK_DOENVSUBST) {
    file = ExpandEnvironmentText(file);
    dir = ExpandEnvironmentText(dir);
  }
  if (file.empty()) return Fail(pExecInfo, SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  if (!dir.empty()) dir = ResolvePathCase(ExpandFileName(dir));
  String target = file;
  if (!IsLink(file)) {
    // A document goes as its full path: the launcher runs in another
    // folder, and a path that starts with "/" is never taken for an option.
    bool relative = !(file[0] == u'/' || file[0] == u'\\');
    String full = relative && !dir.empty() ? IncludeTrailingPathDelimiter(dir) + file : file;
    target = ResolvePathCase(ExpandFileName(full));
    if (!FileExists(target) && !DirectoryExists(target)) return Fail(pExecInfo, SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  }
  String launcher;
  {
    // The name is copied so that the lock is released before the process is started.
    std::lock_guard<std::mutex> lock(gLauncherLock);
    launcher = Launcher();
  }
  HANDLE process = nullptr;
  bool keep = sei.fMask & SEE_MASK_NOCLOSEPROCESS;
  // A folder that does not exist is passed as empty text rather than failing the call. The handle
  // is asked for only when the caller set the flag and so expects to own it.
  int rc = StartProcess({launcher, target}, DirectoryExists(dir) ? dir : String(), keep ? &process : nullptr);
  if (rc == ENOENT || rc == ENOTDIR) return Fail(pExecInfo, SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  if (rc == EACCES || rc == EPERM) return Fail(pExecInfo, SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED);
  if (rc == ENOMEM) return Fail(pExecInfo, SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY);
  if (rc != 0) return Fail(pExecInfo, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  sei.hProcess = process;
  // Success is any value above 32, because the SE_ERR_ codes take up the range to 32.
  sei.hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
  return TRUE;
}

HINSTANCE ShellExecute(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                       INT nShowCmd) {
  // The member defaults supply cbSize, which ShellExecuteEx insists on, and a zero fMask, so no
  // process handle is kept and none has to be closed.
  SHELLEXECUTEINFO sei;
  sei.hwnd = hwnd;
  sei.lpVerb = lpOperation;
  sei.lpFile = lpFile;
  sei.lpParameters = lpParameters;
  sei.lpDirectory = lpDirectory;
  sei.nShow = nShowCmd;
  ShellExecuteEx(&sei);
  return sei.hInstApp;
}
