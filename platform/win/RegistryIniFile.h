#pragma once
// An ini file kept in the registry: the file name is a key under
// HKEY_CURRENT_USER (from the root when it starts with "\"), each section a
// subkey of it (a section that starts with "\" is a key from the root, as
// the file name is), each value a registry value. Integers are kept as DWORD
// values (a value already stored as text stays text), binary streams as
// binary values. Reading a value as text never fails on its type: numbers
// come as decimal text and binary data as hex digits, as an ini file would
// hold them.

#include "platform/rtl/IniFiles.h"
#include "platform/win/Registry.h"

class TRegistryIniFile : public TCustomIniFile {
  QM_CLASS(TRegistryIniFile, TCustomIniFile)
 public:
  // Opens the key, creating it unless `access` is KEY_READ; a key that
  // cannot be opened leaves an empty ini file that reads defaults.
  explicit TRegistryIniFile(const String& fileName, REGSAM access = KEY_ALL_ACCESS);
  ~TRegistryIniFile() override;

  String ReadString(const String& section, const String& ident, const String& def) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  Integer ReadInteger(const String& section, const String& ident, Integer def) override;
  void WriteInteger(const String& section, const String& ident, Integer value) override;
  Integer ReadBinaryStream(const String& section, const String& ident, TStream* value) override;
  void WriteBinaryStream(const String& section, const String& ident, TStream* value) override;
  void ReadSection(const String& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  // Name=value lines, each value as ReadString gives it.
  void ReadSectionValues(const String& section, TStrings* strings) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  bool ValueExists(const String& section, const String& ident) override;
  // Saves the registry store.
  void UpdateFile() override;

 private:
  // Runs `work` with the section's key as the registry's current key; false
  // when the section cannot be opened (or made, with `create`).
  template <class F>
  bool InSection(const String& section, bool create, F work);

  TOwned<TRegistry> FRegistry;
  bool FOpen = false;
};
