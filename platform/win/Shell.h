#pragma once
// The shell: special folders and opening documents, folders and links.
//
// Opening starts the desktop's launcher ("xdg-open") with the document or
// link as its one argument, through posix_spawn with an argument vector and
// never through a shell command line, so nothing in the text is ever
// interpreted. Tests replace the launcher with a recorder of their own
// (SetShellLauncher).

#include "platform/win/WinTypes.h"

constexpr DWORD MAX_PATH = 260;

// ---------------------------------------------------------------------------
// Special folders, mapped to their XDG counterparts.

constexpr int CSIDL_PERSONAL = 0x0005;         // $XDG_DOCUMENTS_DIR, ~/Documents by default
constexpr int CSIDL_MYDOCUMENTS = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;          // $XDG_CONFIG_HOME, ~/.config by default
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;    // $XDG_DATA_HOME, ~/.local/share by default
constexpr int CSIDL_COMMON_APPDATA = 0x0023;   // the first of $XDG_CONFIG_DIRS, /etc/xdg by default
constexpr int CSIDL_PROFILE = 0x0028;          // $HOME
constexpr int CSIDL_FLAG_DONT_VERIFY = 0x4000;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr int CSIDL_FLAG_MASK = 0xFF00;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

// The folder into a buffer of MAX_PATH characters: S_OK, E_INVALIDARG
// (0x80070057) for a folder id this layer does not know, E_FAIL when the path
// does not fit. CSIDL_FLAG_CREATE makes the folder when it is missing.
HRESULT SHGetFolderPath(HWND hwndOwner, int nFolder, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
BOOL SHGetSpecialFolderPath(HWND hwndOwner, LPWSTR lpszPath, int csidl, BOOL fCreate);
// The folder as a String, without a trailing delimiter; '' for an id this
// layer does not know.
String SpecialFolderPath(int csidl);

struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// An item id list of the folder, in task memory: free it with CoTaskMemFree
// or ILFree.
HRESULT SHGetSpecialFolderLocation(HWND hwndOwner, int nFolder, PIDLIST_ABSOLUTE* ppidl);
// The path of an id list made above into a buffer of MAX_PATH characters.
BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
void ILFree(PIDLIST_ABSOLUTE pidl);

// ---------------------------------------------------------------------------
// Opening.

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_CLASSNAME = 0x00000001;
constexpr ULONG SEE_MASK_CLASSKEY = 0x00000003;
constexpr ULONG SEE_MASK_IDLIST = 0x00000004;
constexpr ULONG SEE_MASK_INVOKEIDLIST = 0x0000000C;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_CONNECTNETDRV = 0x00000080;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_DDEWAIT = 0x00000100;
constexpr ULONG SEE_MASK_DOENVSUBST = 0x00000200;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr ULONG SEE_MASK_UNICODE = 0x00004000;
constexpr ULONG SEE_MASK_NO_CONSOLE = 0x00008000;
constexpr ULONG SEE_MASK_WAITFORINPUTIDLE = 0x02000000;

// The codes that hInstApp and ShellExecute answer on failure (32 or less).
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_SHARE = 26;
constexpr int SE_ERR_ASSOCINCOMPLETE = 27;
constexpr int SE_ERR_DDETIMEOUT = 28;
constexpr int SE_ERR_DDEFAIL = 29;
constexpr int SE_ERR_DDEBUSY = 30;
constexpr int SE_ERR_NOASSOC = 31;
constexpr int SE_ERR_DLLNOTFOUND = 32;

struct SHELLEXECUTEINFO {
  DWORD cbSize = sizeof(SHELLEXECUTEINFO);
  ULONG fMask = 0;
  HWND hwnd = nullptr;
  LPCWSTR lpVerb = nullptr;
  LPCWSTR lpFile = nullptr;
  LPCWSTR lpParameters = nullptr;
  LPCWSTR lpDirectory = nullptr;
  int nShow = 0;
  HINSTANCE hInstApp = nullptr;
  void* lpIDList = nullptr;
  LPCWSTR lpClass = nullptr;
  HKEY hkeyClass = nullptr;
  DWORD dwHotKey = 0;
  HANDLE hIcon = nullptr;  // also hMonitor
  HANDLE hProcess = nullptr;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;

// Opens lpFile with the verb "open", the default verb (nil or "") or
// "runas", which runs as "open" does (there is no elevation); "explore"
// opens a folder. A link (a scheme of two or more letters and ":", such as
// http:, https:, mailto:) goes to the launcher as written; a document or
// folder goes as its full path (relative to lpDirectory when that is given)
// and must exist. Parameters are not passed: the launcher opens documents,
// it does not run programs. With SEE_MASK_NOCLOSEPROCESS, hProcess is the
// launcher's process. Failures answer FALSE with GetLastError and hInstApp
// set: a missing document or launcher gives ERROR_FILE_NOT_FOUND
// (SE_ERR_FNF), another verb ERROR_NO_ASSOCIATION (SE_ERR_NOASSOC).
BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo);
// The same; answers a value above 32 on success, else the SE_ERR_ code.
HINSTANCE ShellExecute(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                       INT nShowCmd);

// The program that opens documents and links: "xdg-open" (found in PATH)
// unless set; an empty text restores it. Answers the one it replaces.
String SetShellLauncher(const String& program);
