#include "platform/win/RegistryApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/WholeReads.h"
#include "platform/win/LastError.h"
#include "platform/win/internal/RegistryFile.h"
#include "platform/win/SystemInfo.h"

namespace {

constexpr REGSAM kGenericRead = 0x80000000u, kGenericWrite = 0x40000000u, kGenericAll = 0x10000000u;
constexpr TRegRoot kPersisted[] = {rrLocalMachine, rrCurrentUser};  // loading order

struct TOpenKey {
  TRegRoot Root = rrCurrentUser;
  std::vector<String> Path;
  REGSAM Access = 0;
  uint64_t Serial = 0;  // of the key opened; 0 for a predefined key
};

struct TStore {
  std::mutex Lock;
  bool Loaded = false;
  TRegKeyNode Roots[RegRootCount];
  bool Dirty[RegRootCount] = {};
  // A root whose file could not be read as a whole: the file is kept aside
  // before the store first writes over it, so that the person's data is
  // never lost to an ignored file.
  bool Rejected[RegRootCount] = {};
  std::map<uintptr_t, TOpenKey> Open;
  uintptr_t Next = 0x1000;
  TRegistryLogProc Log;
  std::vector<String> Pending;  // reports made under the lock, sent after it
  // Reports made while no log procedure was set, oldest first, for the next
  // procedure set and for RegistryHeldReports.
  std::deque<String> Held;
};

// A store that fails on every flush with nobody listening would otherwise
// hold reports without end; the newest ones are the ones that matter.
constexpr size_t kMaxHeldReports = 100;

TStore& Store() {
  static TStore store;
  return store;
}

// Holds the store's lock and sends the reports made meanwhile once it is
// released, so that a log procedure may itself use the registry.
class TLocked {
 public:
  TLocked() : FGuard(Store().Lock) {}
  ~TLocked() {
    TStore& s = Store();
    std::vector<String> msgs = std::move(s.Pending);
    s.Pending.clear();
    TRegistryLogProc log = s.Log;
    if (!log) {
      // Library code prints nothing of its own: the reports wait for the
      // application's log procedure.
      for (String& m : msgs) s.Held.push_back(std::move(m));
      while (s.Held.size() > kMaxHeldReports) s.Held.pop_front();
      msgs.clear();
    }
    FGuard.unlock();
    for (const String& m : msgs) log(m);
  }
  TLocked(const TLocked&) = delete;
  TLocked& operator=(const TLocked&) = delete;

 private:
  std::unique_lock<std::mutex> FGuard;
};


std::string Utf8(const String& s) { return UTF8Encode(s); }

String FilePath(TRegRoot root) { return RegistryFolder() + u"/" + RegRootName(root) + u".reg"; }

void Report(const String& file, const TRegFileError& e) {
  String where = file;
  if (e.Line > 0) where += u"(" + IntToStr(e.Line) + u")";
  Store().Pending.push_back(where + u": " + e.Reason + u"; the file is ignored");
}

// The whole file; false with the reason when it is missing or cannot be
// read (a folder in its place, no permission, an I/O error), so that such a
// file is reported as what it is rather than as an empty one.
bool ReadBytes(const String& file, TByteBlock& bytes, bool& missing, String& reason) {
  int fd = ::open(Utf8(file).c_str(), O_RDONLY | O_CLOEXEC);
  missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0) {
    err = ReadWhole(fd, bytes);
    ::close(fd);
  }
  if (missing) reason = u"the file does not exist";
  else if (err) reason = u"the file cannot be read: " + ToString(std::strerror(err));
  return !err;
}

void EnsureClassesKey(TStore& s) { s.Roots[rrLocalMachine].AddSubKey(u"SOFTWARE").AddSubKey(u"Classes"); }

void Load(TStore& s) {
  for (auto& r : s.Roots) r.Clear();
  for (int i = 0; i < RegRootCount; ++i) s.Dirty[i] = s.Rejected[i] = false;
  s.Open.clear();
  for (TRegRoot root : kPersisted) {
    String file = FilePath(root);
    TByteBlock bytes;
    bool missing = false;
    String reason;
    if (!ReadBytes(file, bytes, missing, reason)) {
      if (!missing) {
        Report(file, {0, reason});
        s.Rejected[root] = true;
      }
      continue;
    }
    TRegFileError error;
    bool touched[RegRootCount] = {};
    if (!ApplyRegFile(bytes.View(), s.Roots, error, &touched)) {
      Report(file, error);
      s.Rejected[root] = true;
      continue;
    }
    // Keys of the other root live in this file only until both files are
    // written again: each root's file is written from its own tree, so
    // saving only one of them would lose those keys.
    for (TRegRoot other : kPersisted) {
      if (other != root && touched[other]) s.Dirty[other] = s.Dirty[root] = true;
    }
  }
  EnsureClassesKey(s);
  s.Loaded = true;
}

TStore& Loaded() {
  TStore& s = Store();
  if (!s.Loaded) Load(s);
  return s;
}

bool WriteRoot(TStore& s, TRegRoot root) {
  String folder = RegistryFolder();
  String file = FilePath(root);
  std::error_code ec;
  std::filesystem::create_directories(Utf8(folder), ec);
  std::string bytes = SaveRegFile(root, s.Roots[root]);
  try {
    // A file that was ignored as malformed is kept aside before it is
    // replaced, so that nothing a person put there is lost.
    if (s.Rejected[root] && std::filesystem::exists(Utf8(file), ec)) {
      std::filesystem::copy_file(Utf8(file), Utf8(file) + ".rejected",
                                 std::filesystem::copy_options::overwrite_existing);
      s.Pending.push_back(file + u": the ignored file is kept as " + file + u".rejected");
    }
    // The store may hold what the user would not show others: a new file is
    // the user's alone.
    WriteFileWhole(
        file,
        [&](TStream* stream) { WriteWhole(stream, bytes.data(), bytes.size()); },
        0600);
  } catch (const std::exception& e) {
    s.Pending.push_back(file + u": the registry cannot be saved: " + ToString(e.what()));
    return false;
  }
  s.Rejected[root] = false;
  s.Dirty[root] = false;
  return true;
}

bool Flush(TStore& s) {
  bool ok = true;
  for (TRegRoot root : kPersisted)
    if (s.Dirty[root] && !WriteRoot(s, root)) ok = false;
  return ok;
}

REGSAM MapAccess(REGSAM sam) {
  REGSAM a = sam & (STANDARD_RIGHTS_ALL | 0x3F);
  if (sam & kGenericRead) a |= KEY_READ;
  if (sam & kGenericWrite) a |= KEY_WRITE;
  if (sam & (kGenericAll | MAXIMUM_ALLOWED)) a |= KEY_ALL_ACCESS;
  return a;
}

LONG Resolve(TStore& s, HKEY h, TOpenKey& key) {
  if (h == HKEY_CURRENT_USER) key = {rrCurrentUser, {}, KEY_ALL_ACCESS};
  else if (h == HKEY_LOCAL_MACHINE) key = {rrLocalMachine, {}, KEY_ALL_ACCESS};
  else if (h == HKEY_CLASSES_ROOT) key = {rrLocalMachine, {u"SOFTWARE", u"Classes"}, KEY_ALL_ACCESS};
  else if (h == HKEY_USERS) key = {rrUsers, {}, KEY_READ};
  else {
    auto it = s.Open.find(reinterpret_cast<uintptr_t>(h));
    if (it == s.Open.end()) return ERROR_INVALID_HANDLE;
    key = it->second;
  }
  return ERROR_SUCCESS;
}

TRegKeyNode* Walk(TStore& s, TRegRoot root, const std::vector<String>& path) {
  TRegKeyNode* node = &s.Roots[root];
  for (const String& p : path)
    if (!(node = node->FindSubKey(p))) return nullptr;
  return node;
}

// The key of a handle, checking that it still exists and has `need`.
LONG Node(TStore& s, HKEY h, REGSAM need, TOpenKey& key, TRegKeyNode*& node) {
  if (LONG rc = Resolve(s, h, key)) return rc;
  if ((key.Access & need) != need) return ERROR_ACCESS_DENIED;
  node = Walk(s, key.Root, key.Path);
  // The path may name a key made again after this one was deleted.
  if (node && key.Serial && node->Serial != key.Serial) node = nullptr;
  return node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

std::vector<String> SplitPath(LPCWSTR sub) {
  std::vector<String> parts;
  if (!sub) return parts;
  String cur;
  for (const Char* p = sub; *p; ++p) {
    if (*p == u'\\') {
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

HKEY NewHandle(TStore& s, TOpenKey key) {
  uintptr_t h = s.Next;
  s.Next += 4;
  s.Open[h] = std::move(key);
  return reinterpret_cast<HKEY>(h);
}

String NameOf(LPCWSTR name) { return name ? String(name) : String(); }

// A name with a line break cannot be written to the export format and read
// back; the store refuses it rather than save a file it cannot load.
bool Writable(StringView name) { return name.find_first_of(u"\r\n") == StringView::npos; }

void MarkDirty(TStore& s, TRegRoot root) {
  if (root != rrUsers) s.Dirty[root] = true;
}

// Copies a name with its zero into a buffer of *cch characters.
LONG PutName(const String& name, LPWSTR buf, DWORD* cch) {
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  std::memcpy(buf, name.data(), name.size() * sizeof(Char));
  buf[name.size()] = 0;
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG PutData(const TRegValueData& v, DWORD* type, BYTE* data, DWORD* cb) {
  if (type) *type = v.Type;
  DWORD size = static_cast<DWORD>(v.Data.size());
  if (!data) {
    if (cb) *cb = size;
    return ERROR_SUCCESS;
  }
  if (!cb) return ERROR_INVALID_PARAMETER;
  if (*cb < size) {
    *cb = size;
    return ERROR_MORE_DATA;
  }
  if (size) std::memcpy(data, v.Data.data(), size);
  *cb = size;
  return ERROR_SUCCESS;
}

// Runs `work(store, key, node)` under the store's lock on the key of a
// handle that is open, still exists and has `need`; else answers why not.
template <class F>
LONG WithKey(HKEY h, REGSAM need, F work) {
  TLocked lock;
  TStore& s = Loaded();
  TOpenKey key;
  TRegKeyNode* node = nullptr;
  if (LONG rc = Node(s, h, need, key, node)) return rc;
  return work(s, key, node);
}

// A new handle for `key` (at `node`) with the rights asked for; HKEY_USERS
// stands for other accounts' settings, which this user may read but never
// change.
HKEY HandOut(TStore& s, TOpenKey key, const TRegKeyNode& node, REGSAM samDesired) {
  REGSAM access = MapAccess(samDesired);
  if (key.Root == rrUsers) access &= KEY_READ;
  key.Access = access;
  key.Serial = node.Serial;
  return NewHandle(s, std::move(key));
}

// Keys have no class here: an empty one.
void NoClass(LPWSTR cls, DWORD* cch) {
  if (cls && cch && *cch > 0) cls[0] = 0;
  if (cch) *cch = 0;
}

// ERROR_SUCCESS for a handle that is open (or predefined).
LONG Known(TStore& s, HKEY h) {
  TOpenKey key;
  return Resolve(s, h, key);
}

}  // namespace

LONG RegOpenKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  return WithKey(hKey, 0, [&](TStore& s, TOpenKey& key, TRegKeyNode* node) -> LONG {
    for (const String& part : SplitPath(lpSubKey)) {
      node = node->FindSubKey(part);
      if (!node) return ERROR_FILE_NOT_FOUND;
      key.Path.push_back(node->Name);
    }
    *phkResult = HandOut(s, std::move(key), *node, samDesired);
    return ERROR_SUCCESS;
  });
}

LONG RegCreateKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD dwOptions, REGSAM samDesired,
                    SECURITY_ATTRIBUTES*, PHKEY phkResult, DWORD* lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (lpSubKey && lpSubKey[0] == u'\\') return ERROR_BAD_PATHNAME;
  return WithKey(hKey, 0, [&](TStore& s, TOpenKey& key, TRegKeyNode* node) -> LONG {
    std::vector<String> parts = SplitPath(lpSubKey);
    if (key.Path.size() + parts.size() > RegMaxDepth) return ERROR_INVALID_PARAMETER;
    // Check the whole path before making any key of it.
    size_t existing = 0;
    TRegKeyNode* walk = node;
    TRegKeyNode* lastExisting = node;
    for (const String& part : parts) {
      if (part.size() > RegMaxKeyNameLength || !Writable(part)) return ERROR_INVALID_PARAMETER;
      if (walk && (walk = walk->FindSubKey(part))) {
        ++existing;
        lastExisting = walk;
      }
    }
    bool creates = existing < parts.size();
    bool isVolatile = dwOptions & REG_OPTION_VOLATILE;
    if (creates && (key.Root == rrUsers || !(key.Access & KEY_CREATE_SUB_KEY))) return ERROR_ACCESS_DENIED;
    if (creates && lastExisting->Volatile && !isVolatile) return ERROR_CHILD_MUST_BE_VOLATILE;
    for (size_t i = 0; i < parts.size(); ++i) {
      TRegKeyNode* next = node->FindSubKey(parts[i]);
      if (!next) {
        next = &node->AddSubKey(parts[i]);
        // Only the key asked for is volatile; keys made on the way to it are
        // kept, as they would be by separate calls.
        next->Volatile = node->Volatile || (isVolatile && i + 1 == parts.size());
      }
      node = next;
      key.Path.push_back(node->Name);
    }
    if (creates) MarkDirty(s, key.Root);
    if (lpdwDisposition) *lpdwDisposition = creates ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = HandOut(s, std::move(key), *node, samDesired);
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, KEY_QUERY_VALUE, [&](TStore&, TOpenKey&, TRegKeyNode* node) -> LONG {
    TRegValueData* v = node->FindValue(NameOf(lpValueName));
    if (!v) return ERROR_FILE_NOT_FOUND;
    return PutData(*v, lpType, lpData, lpcbData);
  });
}

LONG RegSetValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  String name = NameOf(lpValueName);
  if (name.size() > RegMaxValueNameLength || !Writable(name)) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, KEY_SET_VALUE, [&](TStore& s, TOpenKey& key, TRegKeyNode* node) -> LONG {
    if (key.Root == rrUsers) return ERROR_ACCESS_DENIED;
    node->SetValue(name, dwType, TBytes(lpData, lpData + cbData));
    MarkDirty(s, key.Root);
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD*, LPWSTR lpClass,
                  DWORD* lpcchClass, FILETIME*) {
  return WithKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](TStore&, TOpenKey&, TRegKeyNode* node) -> LONG {
    if (dwIndex >= node->SubKeys().size()) return ERROR_NO_MORE_ITEMS;
    auto it = node->SubKeys().begin();
    std::advance(it, dwIndex);
    if (LONG rc = PutName(it->second->Name, lpName, lpcchName)) return rc;
    NoClass(lpClass, lpcchClass);
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, DWORD* lpcchValueName, DWORD*, DWORD* lpType,
                  BYTE* lpData, DWORD* lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, KEY_QUERY_VALUE, [&](TStore&, TOpenKey&, TRegKeyNode* node) -> LONG {
    if (dwIndex >= node->Values().size()) return ERROR_NO_MORE_ITEMS;
    const TRegValueData& v = node->Values()[dwIndex];
    if (LONG rc = PutName(v.Name, lpValueName, lpcchValueName)) return rc;
    return PutData(v, lpType, lpData, lpcbData);
  });
}

LONG RegQueryInfoKey(HKEY hKey, LPWSTR lpClass, DWORD* lpcchClass, DWORD*, DWORD* lpcSubKeys,
                     DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues, DWORD* lpcbMaxValueNameLen,
                     DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor, FILETIME*) {
  return WithKey(hKey, KEY_QUERY_VALUE, [&](TStore&, TOpenKey&, TRegKeyNode* node) -> LONG {
    NoClass(lpClass, lpcchClass);
    size_t maxKey = 0, maxName = 0, maxData = 0;
    for (const auto& [folded, sub] : node->SubKeys()) maxKey = std::max(maxKey, sub->Name.size());
    for (const auto& v : node->Values()) {
      maxName = std::max(maxName, v.Name.size());
      maxData = std::max(maxData, v.Data.size());
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node->SubKeys().size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(maxKey);
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(node->Values().size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(maxName);
    if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(maxData);
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteKey(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return WithKey(hKey, 0, [&](TStore& s, TOpenKey& key, TRegKeyNode* node) -> LONG {
    std::vector<String> path = key.Path;
    for (const String& part : SplitPath(lpSubKey)) {
      node = node->FindSubKey(part);
      if (!node) return ERROR_FILE_NOT_FOUND;
      path.push_back(node->Name);
    }
    // A root cannot be deleted, nor the key HKEY_CLASSES_ROOT stands for:
    // the predefined handle would answer ERROR_KEY_DELETED from then on.
    bool classes = node == Walk(s, rrLocalMachine, {u"SOFTWARE", u"Classes"});
    if (path.empty() || classes || key.Root == rrUsers || !node->SubKeys().empty()) return ERROR_ACCESS_DENIED;
    String last = path.back();
    path.pop_back();
    Walk(s, key.Root, path)->RemoveSubKey(last);
    MarkDirty(s, key.Root);
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY hKey, LPCWSTR lpValueName) {
  return WithKey(hKey, KEY_SET_VALUE, [&](TStore& s, TOpenKey& key, TRegKeyNode* node) -> LONG {
    if (key.Root == rrUsers) return ERROR_ACCESS_DENIED;
    if (!node->RemoveValue(NameOf(lpValueName))) return ERROR_FILE_NOT_FOUND;
    MarkDirty(s, key.Root);
    return ERROR_SUCCESS;
  });
}

LONG RegCloseKey(HKEY hKey) {
  TLocked lock;
  TStore& s = Store();
  if (LONG rc = Known(s, hKey)) return rc;
  s.Open.erase(reinterpret_cast<uintptr_t>(hKey));
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY hKey) {
  TLocked lock;
  TStore& s = Loaded();
  if (LONG rc = Known(s, hKey)) return rc;
  return Flush(s) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

String RegistryFolder() {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  std::string dir = env("QUILLMAP_REGISTRY_DIR");
  if (dir.empty()) {
    std::string xdg = env("XDG_CONFIG_HOME");
    if (xdg.empty() || xdg[0] != '/') {
      std::string home = env("HOME");
      if (home.empty()) {
        std::string name;
        LookUpAccount(::getuid(), name, home);
      }
      xdg = home + "/.config";
    }
    dir = xdg + "/quillmap";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return UTF8ToString(dir);
}

void RegistryReload() {
  TLocked lock;
  Load(Store());
}

bool RegistryFlush() {
  TLocked lock;
  TStore& s = Store();
  return !s.Loaded || Flush(s);
}

bool RegistryImportFile(const String& fileName, String* error) {
  TLocked lock;
  TStore& s = Loaded();
  TByteBlock bytes;
  bool missing = false;
  TRegFileError e;
  bool ok = ReadBytes(fileName, bytes, missing, e.Reason);
  if (ok) ok = ApplyRegFile(bytes.View(), s.Roots, e);
  if (!ok) {
    Report(fileName, e);
    if (error) *error = s.Pending.back();
    return false;
  }
  EnsureClassesKey(s);
  for (TRegRoot root : kPersisted) s.Dirty[root] = true;
  return true;
}

void SetRegistryLogProc(TRegistryLogProc proc) {
  TLocked lock;
  TStore& s = Store();
  s.Log = std::move(proc);
  if (!s.Log) return;
  // What was reported while nobody listened reaches the new procedure
  // first, once the lock is released.
  s.Pending.insert(s.Pending.begin(), std::make_move_iterator(s.Held.begin()), std::make_move_iterator(s.Held.end()));
  s.Held.clear();
}

std::vector<String> RegistryHeldReports() {
  TLocked lock;
  const TStore& s = Store();
  return {s.Held.begin(), s.Held.end()};
}

void FinalizeRegistryStore() {
  TLocked lock;
  TStore& s = Store();
  if (s.Loaded) Flush(s);
  s.Open.clear();
}
