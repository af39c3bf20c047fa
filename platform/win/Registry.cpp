#include "platform/win/Registry.h"

#include <cstring>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"

namespace {

TRegDataType DataTypeToRegData(DWORD type) {
  switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
  }
}

bool IsRelative(const String& key) { return key.empty() || key[0] != u'\\'; }

String Unrooted(const String& key) { return IsRelative(key) ? key : key.substr(1); }

[[noreturn]] void ReadError(const String& name) {
  throw ERegistryException(Format(SInvalidRegType, {name}));
}

[[noreturn]] void GetDataError(const String& name) {
  throw ERegistryException(Format(SRegGetDataFailed, {name}));
}

TBytes StringData(const String& value) {
  TBytes b;
  AppendUTF16Bytes(b, value);
  b.resize(b.size() + 2, 0);  // the terminating zero
  return b;
}

// Adds the names that `enumerate` (RegEnumKeyEx or RegEnumValue) gives
// for the indexes below `count`, read through a buffer of `maxLen`
// characters and the zero.
template <class F>
void AddNames(Integer count, Integer maxLen, TStrings* strings, F enumerate) {
  String name(static_cast<size_t>(maxLen) + 1, u'\0');
  for (Integer i = 0; i < count; ++i) {
    DWORD len = static_cast<DWORD>(maxLen) + 1;
    if (enumerate(static_cast<DWORD>(i), name.data(), &len) == ERROR_SUCCESS) strings->Add(name.substr(0, len));
  }
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(REGSAM access) : FRootKey(HKEY_CURRENT_USER), FAccess(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY value) {
  if (value == FRootKey) return;
  FRootKey = value;
  CloseKey();
}

HKEY TRegistry::BaseKey(bool relative) const { return !FCurrentKey || !relative ? FRootKey : FCurrentKey; }

HKEY TRegistry::GetKey(const String& key) {
  HKEY result = nullptr;
  if (RegOpenKeyEx(BaseKey(IsRelative(key)), Unrooted(key).c_str(), 0, FAccess, &result) != ERROR_SUCCESS)
    return nullptr;
  return result;
}

void TRegistry::ChangeKey(HKEY value, const String& path) {
  CloseKey();
  FCurrentKey = value;
  FCurrentPath = path;
}

bool TRegistry::OpenKey(const String& key, bool canCreate) {
  bool relative = IsRelative(key);
  String s = Unrooted(key);
  HKEY temp = nullptr;
  LONG rc;
  if (!canCreate || s.empty()) {
    rc = RegOpenKeyEx(BaseKey(relative), s.c_str(), 0, FAccess, &temp);
  } else {
    DWORD disposition = 0;
    rc = RegCreateKeyEx(BaseKey(relative), s.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FAccess, nullptr, &temp,
                        &disposition);
  }
  if (rc != ERROR_SUCCESS) return false;
  if (FCurrentKey && relative) s = FCurrentPath + u"\\" + s;
  ChangeKey(temp, s);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& key) {
  bool relative = IsRelative(key);
  String s = Unrooted(key);
  for (REGSAM access : {KEY_READ, KEY_READ & ~KEY_NOTIFY, KEY_QUERY_VALUE}) {
    HKEY temp = nullptr;
    if (RegOpenKeyEx(BaseKey(relative), s.c_str(), 0, access, &temp) == ERROR_SUCCESS) {
      FAccess = access;
      if (FCurrentKey && relative) s = FCurrentPath + u"\\" + s;
      ChangeKey(temp, s);
      return true;
    }
  }
  return false;
}

void TRegistry::CloseKey() {
  if (!FCurrentKey) return;
  if (!FLazyWrite) RegFlushKey(FCurrentKey);
  RegCloseKey(FCurrentKey);
  FCurrentKey = nullptr;
  FCurrentPath.clear();
}

bool TRegistry::CreateKey(const String& key) {
  HKEY temp = nullptr;
  DWORD disposition = 0;
  bool relative = IsRelative(key);
  if (RegCreateKeyEx(BaseKey(relative), Unrooted(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &temp, &disposition) != ERROR_SUCCESS)
    throw ERegistryException(Format(SRegCreateFailed, {key}));
  RegCloseKey(temp);
  return true;
}

bool TRegistry::DeleteKey(const String& key) {
  bool relative = IsRelative(key);
  String s = Unrooted(key);
  HKEY oldKey = FCurrentKey;
  HKEY del = GetKey(key);
  if (del) {
    // The subkeys go first: the system deletes only keys without any.
    FCurrentKey = del;
    TRegKeyInfo info;
    if (GetKeyInfo(info)) {
      String name(static_cast<size_t>(info.MaxSubKeyLen) + 1, u'\0');
      for (Integer i = info.NumSubKeys - 1; i >= 0; --i) {
        DWORD len = static_cast<DWORD>(info.MaxSubKeyLen) + 1;
        if (RegEnumKeyEx(del, static_cast<DWORD>(i), name.data(), &len, nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
          DeleteKey(name.substr(0, len));
      }
    }
    FCurrentKey = oldKey;
    RegCloseKey(del);
  }
  return RegDeleteKey(BaseKey(relative), s.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const String& key) {
  REGSAM old = FAccess;
  FAccess = STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
  HKEY temp = GetKey(key);
  FAccess = old;
  if (temp) RegCloseKey(temp);
  return temp != nullptr;
}

bool TRegistry::GetKeyInfo(TRegKeyInfo& value) {
  value = {};
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxData = 0;
  if (RegQueryInfoKey(FCurrentKey, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                      &maxData, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  value = {static_cast<Integer>(subKeys), static_cast<Integer>(maxSubKey), static_cast<Integer>(values),
           static_cast<Integer>(maxValueName), static_cast<Integer>(maxData)};
  return true;
}

bool TRegistry::HasSubKeys() {
  TRegKeyInfo info;
  return GetKeyInfo(info) && info.NumSubKeys > 0;
}

void TRegistry::GetKeyNames(TStrings* strings) {
  strings->Clear();
  TRegKeyInfo info;
  if (!GetKeyInfo(info)) return;
  AddNames(info.NumSubKeys, info.MaxSubKeyLen, strings, [this](DWORD i, LPWSTR name, DWORD* len) {
    return RegEnumKeyEx(FCurrentKey, i, name, len, nullptr, nullptr, nullptr, nullptr);
  });
}

void TRegistry::GetValueNames(TStrings* strings) {
  strings->Clear();
  TRegKeyInfo info;
  if (!GetKeyInfo(info)) return;
  AddNames(info.NumValues, info.MaxValueLen, strings, [this](DWORD i, LPWSTR name, DWORD* len) {
    return RegEnumValue(FCurrentKey, i, name, len, nullptr, nullptr, nullptr, nullptr);
  });
}

bool TRegistry::ValueExists(const String& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

bool TRegistry::DeleteValue(const String& name) { return RegDeleteValue(FCurrentKey, name.c_str()) == ERROR_SUCCESS; }

bool TRegistry::GetDataInfo(const String& valueName, TRegDataInfo& value) {
  value = {};
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueEx(FCurrentKey, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  value.RegData = DataTypeToRegData(type);
  value.DataSize = static_cast<Integer>(size);
  return true;
}

Integer TRegistry::GetDataSize(const String& valueName) {
  TRegDataInfo info;
  return GetDataInfo(valueName, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const String& valueName) {
  TRegDataInfo info;
  return GetDataInfo(valueName, info) ? info.RegData : rdUnknown;
}

DWORD TRegistry::CheckedType(const String& name, TRegDataInfo& info) {
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    GetDataError(name);
  info.RegData = DataTypeToRegData(type);
  info.DataSize = static_cast<Integer>(size);
  return type;
}

String TRegistry::ReadString(const String& name) {
  TRegDataInfo info;
  if (!GetDataInfo(name, info) || info.DataSize <= 0) return String();
  if (info.RegData != rdString && info.RegData != rdExpandString) ReadError(name);
  TBytes data(static_cast<size_t>(info.DataSize));
  DWORD size = static_cast<DWORD>(data.size()), type = REG_NONE;
  if (RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
    GetDataError(name);
  String result;
  for (size_t i = 0; i + 1 < size; i += 2) {
    Char c = static_cast<Char>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    result.push_back(c);
  }
  return result;
}

Integer TRegistry::ReadInteger(const String& name) {
  // The type is checked before the data is read, so that a string where a
  // number belongs reports its type rather than a failure to read it.
  TRegDataInfo info;
  CheckedType(name, info);
  if (info.RegData != rdInteger) ReadError(name);
  uint8_t data[4] = {};
  DWORD size = sizeof data, type = REG_NONE;
  if (RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, data, &size) != ERROR_SUCCESS) GetDataError(name);
  return static_cast<Integer>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<uint32_t>(data[3]) << 24));
}

bool TRegistry::ReadBool(const String& name) { return ReadInteger(name) != 0; }

Integer TRegistry::ReadBinaryData(const String& name, void* buffer, Integer bufSize) {
  TRegDataInfo info;
  if (!GetDataInfo(name, info)) return 0;
  if ((info.RegData != rdBinary && info.RegData != rdUnknown) || info.DataSize > bufSize) ReadError(name);
  DWORD size = static_cast<DWORD>(bufSize), type = REG_NONE;
  if (RegQueryValueEx(FCurrentKey, name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS)
    GetDataError(name);
  return static_cast<Integer>(size);
}

void TRegistry::PutData(const String& name, const void* buffer, DWORD size, DWORD type) {
  if (RegSetValueEx(FCurrentKey, name.c_str(), 0, type, static_cast<const BYTE*>(buffer), size) != ERROR_SUCCESS)
    throw ERegistryException(Format(SRegSetDataFailed, {name}));
}

void TRegistry::PutData(const String& name, const TBytes& data, DWORD type) {
  // A value's size is a 32-bit count: a larger one is refused, not cut short.
  if (data.size() > std::numeric_limits<DWORD>::max()) throw ERegistryException(Format(SRegSetDataFailed, {name}));
  PutData(name, data.data(), static_cast<DWORD>(data.size()), type);
}

void TRegistry::WriteString(const String& name, const String& value) { PutData(name, StringData(value), REG_SZ); }

void TRegistry::WriteExpandString(const String& name, const String& value) {
  PutData(name, StringData(value), REG_EXPAND_SZ);
}

void TRegistry::WriteInteger(const String& name, Integer value) {
  uint32_t v = static_cast<uint32_t>(value);
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  PutData(name, b, 4, REG_DWORD);
}

void TRegistry::WriteBool(const String& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const String& name, const void* buffer, Integer bufSize) {
  PutData(name, buffer, static_cast<DWORD>(bufSize < 0 ? 0 : bufSize), REG_BINARY);
}

QM_CLASS_IMPL(ERegistryException)
QM_CLASS_IMPL(TRegistry)
