#pragma once
// The run-time library's registry class over the registry functions: one
// open key at a time under a root, typed reads and writes that raise
// ERegistryException.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/win/RegistryApi.h"

QM_EXCEPTION(ERegistryException, Exception)

// The unit's resource strings.
inline constexpr const char16_t* SInvalidRegType = u"Invalid data type for '%s'";
inline constexpr const char16_t* SRegGetDataFailed = u"Failed to get data for '%s'";
inline constexpr const char16_t* SRegSetDataFailed = u"Failed to set data for '%s'";
inline constexpr const char16_t* SRegCreateFailed = u"Failed to create key %s";

enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  Integer DataSize = 0;
};

struct TRegKeyInfo {
  Integer NumSubKeys = 0;
  Integer MaxSubKeyLen = 0;
  Integer NumValues = 0;
  Integer MaxValueLen = 0;
  Integer MaxDataLen = 0;
};

class TRegistry : public TObject {
  QM_CLASS(TRegistry, TObject)
 public:
  // HKEY_CURRENT_USER, KEY_ALL_ACCESS, lazy writing.
  TRegistry();
  explicit TRegistry(REGSAM access);
  ~TRegistry() override;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return FRootKey; }
  // Closes the current key when the root changes.
  void SetRootKey(HKEY value);
  HKEY CurrentKey() const { return FCurrentKey; }
  // The open key's path below the root, without a leading "\".
  const String& CurrentPath() const { return FCurrentPath; }
  REGSAM Access() const { return FAccess; }
  void SetAccess(REGSAM value) { FAccess = value; }
  // Without lazy writing, closing a key writes the store's files at once.
  bool LazyWrite() const { return FLazyWrite; }
  void SetLazyWrite(bool value) { FLazyWrite = value; }

  // A key starting with "\" is taken from the root, any other from the
  // current key (or the root when none is open). OpenKey creates the key
  // when `canCreate` is set; OpenKeyReadOnly never does, and sets Access to
  // the rights it could open the key with.
  bool OpenKey(const String& key, bool canCreate);
  bool OpenKeyReadOnly(const String& key);
  void CloseKey();
  // Raises ERegistryException "Failed to create key <key>" on failure.
  bool CreateKey(const String& key);
  // Deletes the key with all its subkeys.
  bool DeleteKey(const String& key);
  bool KeyExists(const String& key);
  bool HasSubKeys();
  bool GetKeyInfo(TRegKeyInfo& value);
  void GetKeyNames(TStrings* strings);
  void GetValueNames(TStrings* strings);

  bool ValueExists(const String& name);
  bool DeleteValue(const String& name);
  bool GetDataInfo(const String& valueName, TRegDataInfo& value);
  Integer GetDataSize(const String& valueName);  // -1 for a missing value
  TRegDataType GetDataType(const String& valueName);

  // A value of another type raises ERegistryException "Invalid data type for
  // '<name>'". ReadString answers '' for a missing value; the others raise
  // "Failed to get data for '<name>'".
  String ReadString(const String& name);
  Integer ReadInteger(const String& name);
  bool ReadBool(const String& name);
  // The number of bytes read (0 for a missing value); data larger than the
  // buffer raises as a value of the wrong type does.
  Integer ReadBinaryData(const String& name, void* buffer, Integer bufSize);

  // Failures raise ERegistryException "Failed to set data for '<name>'".
  void WriteString(const String& name, const String& value);
  void WriteExpandString(const String& name, const String& value);
  void WriteInteger(const String& name, Integer value);
  void WriteBool(const String& name, bool value);
  void WriteBinaryData(const String& name, const void* buffer, Integer bufSize);

 private:
  HKEY BaseKey(bool relative) const;
  HKEY GetKey(const String& key);
  void ChangeKey(HKEY value, const String& path);
  void PutData(const String& name, const void* buffer, DWORD size, DWORD type);
  void PutData(const String& name, const TBytes& data, DWORD type);
  DWORD CheckedType(const String& name, TRegDataInfo& info);

  HKEY FRootKey;
  HKEY FCurrentKey = nullptr;
  String FCurrentPath;
  REGSAM FAccess;
  bool FLazyWrite = true;
};
