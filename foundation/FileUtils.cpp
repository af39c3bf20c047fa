#include "foundation/FileUtils.h"

#include <chrono>
#include <thread>

#include "foundation/Classes.h"
#include "platform/win/Modules.h"
#include "platform/win/Processes.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellPaths.h"
#include "platform/win/SystemInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

namespace foundation {

namespace {

// One folder for one mask, subfolders as they are met. The mask picks the
// entries, not the folders searched: a recursive search for "*.pas" finds
// the units in every subfolder, whatever the subfolder is called.
void SearchFolder(TFileInfoList* result, const String& folder, const String& mask, bool recursive,
                  bool includeFolders, bool fullPaths) {
  const String dir = IncludeTrailingPathDelimiter(folder);
  TSearchRec sr;
  // A recursive search lists everything, so as to meet every subfolder.
  const String listed = recursive ? String(u"*") : mask;
  if (FindFirst(dir + listed, faAnyFile, sr) != 0) return;  // a folder that cannot be listed gives nothing
  TScopeExit close([&sr] { FindClose(sr); });
  do {
    if (sr.Name == u"." || sr.Name == u"..") continue;
    const bool isDir = (sr.FindData.dwFileAttributes & faDirectory) != 0;
    if ((!isDir || includeFolders) && (!recursive || MatchesMask(sr.Name, mask))) {
      TFileInfo* info = NewObject<TFileInfo>();
      result->Add(info);
      info->FIsDir = isDir;
      info->FIsLink = (sr.FindData.dwFileAttributes & faSymLink) != 0;
      info->FFilename = fullPaths ? dir + sr.Name : sr.Name;
      // Both size words: the low word alone would make a 5 GB file 1 GB.
      info->FFilesize = static_cast<Int64>(static_cast<UInt64>(sr.FindData.nFileSizeHigh) << 32 |
                                           sr.FindData.nFileSizeLow);
      info->FCreatedDate = FileTimeToDateTime(sr.FindData.ftCreationTime);
      info->FModifiedDate = FileTimeToDateTime(sr.FindData.ftLastWriteTime);
    }
    // A link to a folder is listed but never entered: a link to a folder
    // above it would make the search go round for ever.
    if (isDir && recursive && (sr.FindData.dwFileAttributes & faSymLink) == 0)
      SearchFolder(result, dir + sr.Name, mask, recursive, includeFolders, fullPaths);
  } while (FindNext(sr) == 0);
}

}  // namespace

TFileInfoList* FindFiles(const String& folder, const String& masks, bool recursive, bool includeFolders,
                         bool fullPaths) {
  TOwned<TFileInfoList> result(NewObject<TFileInfoList>(true));
  String rest = masks;
  while (!rest.empty()) {
    String mask = SplitFirstToken(rest, u";", false);
    // An empty mask names no entry: the listing of a bare folder path finds nothing.
    if (!mask.empty()) SearchFolder(result.get(), folder, mask, recursive, includeFolders, fullPaths);
  }
  return result.release();
}

TDateTime FileTimeToDateTime(UInt64 fileTime) {
  // 100-nanosecond steps since 1601-01-01 UTC; the POSIX epoch lies this many steps later.
  constexpr Int64 EpochDelta = 116444736000000000LL;
  Int64 steps = static_cast<Int64>(fileTime) - EpochDelta;
  Int64 secs = steps / 10000000, rest = steps % 10000000;
  if (rest < 0) {
    rest += 10000000;
    --secs;
  }
  return UnixTimeToLocalDateTime(static_cast<time_t>(secs), static_cast<long>(rest * 100));
}

String ExtractFileNameNoExt(const String& fileName) {
  String name = ExtractFileName(fileName);
  String ext = ExtractFileExt(name);
  return name.substr(0, name.size() - ext.size());
}

String SplitFirstToken(String& text, const String& separator, bool unquote) {
  const size_t n = text.size(), m = separator.size();
  size_t cut = String::npos;
  bool quoted = false;
  for (size_t i = 0; m > 0 && m <= n && i <= n - m; ++i) {
    if (text[i] == u'\'') quoted = !quoted;
    if (!quoted && text.compare(i, m, separator) == 0) {
      cut = i;
      break;
    }
  }
  String token;
  if (cut == String::npos) {
    token = text;
    text.clear();
  } else {
    token = text.substr(0, cut);
    text = Trim(StringView(text).substr(cut + m));
  }
  if (unquote && !token.empty()) {
    if (token.front() == u'\'') token.erase(0, 1);
    if (!token.empty() && token.back() == u'\'') token.pop_back();
  }
  return token;
}

String StreamToHex(TStream* stream) {
  stream->SetPosition(0);
  String result;
  Int64 size = stream->Size();
  if (size > 0) result.reserve(static_cast<size_t>(size) * 2);
  uint8_t buffer[4096];
  for (;;) {
    Integer got = stream->Read(buffer, sizeof buffer);
    if (got <= 0) break;
    AppendHexBytes(result, buffer, static_cast<size_t>(got));
  }
  return result;
}

bool HexToStream(const String& text, TStream* stream) {
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    // Pascal's hex prefix: a pair that is not hex raises the integer conversion error.
    Integer value = StrToInt(String(u"$") + text.substr(i, 2));
    uint8_t b = static_cast<uint8_t>(value);
    stream->WriteBuffer(&b, 1);
  }
  return !text.empty();
}

namespace {

// A shell folder by its identifier, without a trailing delimiter; empty
// when the shell cannot name it.
String ShellFolder(int csidl) {
  PIDLIST_ABSOLUTE pidl = nullptr;
  if (SHGetSpecialFolderLocation(nullptr, csidl, &pidl) < 0 || !pidl) return String();
  Char buffer[MAX_PATH + 1] = {};
  BOOL ok = SHGetPathFromIDList(pidl, buffer);
  ILFree(pidl);
  return ok ? ExcludeTrailingPathDelimiter(buffer) : String();
}

// The folder under the application data folders that the maker's programs share.
constexpr const Char* MakerSubFolder = u"/Tarvix/V6";

}  // namespace

String GetPersonalDir() { return ShellFolder(CSIDL_PERSONAL); }
String GetUserAppDataDir() { return ShellFolder(CSIDL_APPDATA); }
String GetCommonAppDataDir() { return ShellFolder(CSIDL_COMMON_APPDATA); }

String GetTempDir() {
  Char buffer[MAX_PATH + 1] = {};
  DWORD n = GetTempPath(MAX_PATH, buffer);
  if (n < 1) return String();
  if (n > MAX_PATH) {
    // Longer than the customary buffer: ask again with room for all of it.
    String big(n, u'\0');
    DWORD m = GetTempPath(n, big.data());
    if (m < 1 || m >= n) return String();
    big.resize(m);
    return IncludeTrailingPathDelimiter(big);
  }
  return IncludeTrailingPathDelimiter(String(buffer, n));
}

String GetAppExeName() {
  String buffer(MAX_PATH, u'\0');
  for (;;) {
    DWORD n = GetModuleFileName(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);  // cut short: a longer path than the buffer
  }
}

String GetAppDir() { return IncludeTrailingPathDelimiter(ExtractFilePath(GetAppExeName())); }

String ExpandPathMacros(const String& text) {
  const TReplaceFlags flags{rfReplaceAll, rfIgnoreCase};
  String result = text;
  auto expand = [&](StringView macro, auto value) {
    // A folder is asked for only when its macro is there.
    if (ContainsText(result, macro)) result = StringReplace(result, macro, value(), flags);
  };
  // "{AppData}" before "{App}", so that the shorter macro never breaks the longer one.
  expand(u"{TarvixAppDataDir}", [] { return GetCommonAppDataDir() + MakerSubFolder; });
  expand(u"{TarvixUserDir}", [] { return GetUserAppDataDir() + MakerSubFolder; });
  expand(u"{LocalUserDir}", [] { return GetPersonalDir(); });
  expand(u"{AppData}", [] { return GetUserAppDataDir(); });
  expand(u"{App}", [] { return ExcludeTrailingPathDelimiter(GetAppDir()); });
  expand(u"{Tmp}", [] { return GetTempDir(); });
  return result;
}

String ExpandRelativePath(const String& path, const String& base) {
  String joined = PathIsRelative(path.c_str()) ? IncludeTrailingPathDelimiter(base) + path : path;
  Char buffer[MAX_PATH + 1] = {};
  if (!PathCanonicalize(buffer, joined.c_str())) return joined;
  return String(buffer);
}

bool IsUserAccountControlOn() {
  OSVERSIONINFO version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionEx(&version) || version.dwMajorVersion < 6) return false;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0, KEY_READ,
                   &key) != 0)
    return false;
  DWORD type = 0, value = 0, size = sizeof value;
  LONG rc = RegQueryValueEx(key, u"EnableLUA", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A Boolean is kept as a double word; anything else does not read as one.
  return rc == 0 && type == REG_DWORD && size == sizeof value && value != 0;
}

Integer ShellOpen(HWND window, const String& fileName, const String& parameters, Integer flags) {
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.hwnd = window;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = fileName.c_str();
  if (!parameters.empty()) info.lpParameters = parameters.c_str();
  info.nShow = (flags & soHidden) ? 0 : 1;  // SW_HIDE, SW_SHOWNORMAL
  if ((flags & soElevate) && IsUserAccountControlOn()) info.lpVerb = u"runas";
  if (!ShellExecuteEx(&info)) return -1;
  Integer result = 0;
  if ((flags & soWait) && info.hProcess) {
    DWORD code = STILL_ACTIVE;
    // The wait ends with the application: a program that is closing does not
    // hang on what it started, and answers the still-active code.
    while (GetExitCodeProcess(info.hProcess, &code) && code == STILL_ACTIVE) {
      if (Application() && Application()->Terminated()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    result = static_cast<Integer>(code);
  }
  if (info.hProcess) CloseHandle(info.hProcess);
  return result;
}

}  // namespace foundation
