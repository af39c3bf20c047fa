#include "platform/win/RegistryIniFile.h"

#include <climits>

#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Streams.h"

namespace {

String Hex(const TBytes& data) {
  String out;
  AppendHexBytes(out, data.data(), data.size());
  return out;
}

// A value as an ini file would hold it: text as it is, numbers in decimal,
// anything else as hex digits, so that reading text never fails on a value
// that was written with another type.
String AsText(TRegistry& reg, const String& name) {
  TRegDataInfo info;
  reg.GetDataInfo(name, info);
  if (info.RegData == rdString || info.RegData == rdExpandString) return reg.ReadString(name);
  if (info.RegData == rdInteger) return IntToStr(reg.ReadInteger(name));
  TBytes data(static_cast<size_t>(info.DataSize));
  Integer n = info.DataSize > 0 ? reg.ReadBinaryData(name, data.data(), info.DataSize) : 0;
  data.resize(static_cast<size_t>(n));
  return Hex(data);
}

}  // namespace

TRegistryIniFile::TRegistryIniFile(const String& fileName, REGSAM access)
    : TCustomIniFile(fileName), FRegistry(MakeOwned<TRegistry>(access)) {
  FOpen = access == KEY_READ ? FRegistry->OpenKeyReadOnly(fileName) : FRegistry->OpenKey(fileName, true);
}

TRegistryIniFile::~TRegistryIniFile() = default;

template <class F>
bool TRegistryIniFile::InSection(const String& section, bool create, F work) {
  // A section that starts with "\" names its key from the root, as the file
  // name does; any other lies below the file's own key, and without that key
  // it would land under the root instead.
  bool fromRoot = !section.empty() && section[0] == u'\\';
  if (!fromRoot && !FOpen) {
    if (create) throw ERegistryException(Format(SRegCreateFailed, {FileName()}));
    return false;
  }
  HKEY base = fromRoot ? FRegistry->RootKey() : FRegistry->CurrentKey();
  String sub = fromRoot ? section.substr(1) : section;
  HKEY key = nullptr;
  LONG rc = create ? RegCreateKeyEx(base, sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, FRegistry->Access(),
                                    nullptr, &key, nullptr)
                   : RegOpenKeyEx(base, sub.c_str(), 0, FRegistry->Access(), &key);
  if (rc != ERROR_SUCCESS) {
    if (create) throw ERegistryException(Format(SRegCreateFailed, {section}));
    return false;
  }
  // The registry object works on its current key; the section's key stands
  // in for it while `work` runs.
  TOwned<TRegistry> inSection = MakeOwned<TRegistry>(FRegistry->Access());
  inSection->SetRootKey(key);
  bool opened = inSection->OpenKey(String(), false);
  RegCloseKey(key);
  if (!opened) return false;
  work(*inSection);
  return true;
}

String TRegistryIniFile::ReadString(const String& section, const String& ident, const String& def) {
  String result = def;
  InSection(section, false, [&](TRegistry& reg) {
    if (reg.ValueExists(ident)) result = AsText(reg, ident);
  });
  return result;
}

void TRegistryIniFile::WriteString(const String& section, const String& ident, const String& value) {
  InSection(section, true, [&](TRegistry& reg) { reg.WriteString(ident, value); });
}

Integer TRegistryIniFile::ReadInteger(const String& section, const String& ident, Integer def) {
  Integer result = def;
  InSection(section, false, [&](TRegistry& reg) {
    if (!reg.ValueExists(ident)) return;
    if (reg.GetDataType(ident) == rdString) result = StrToIntDef(reg.ReadString(ident), def);
    else result = reg.ReadInteger(ident);
  });
  return result;
}

void TRegistryIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  InSection(section, true, [&](TRegistry& reg) {
    if (reg.GetDataType(ident) == rdString) reg.WriteString(ident, IntToStr(value));
    else reg.WriteInteger(ident, value);
  });
}

Integer TRegistryIniFile::ReadBinaryStream(const String& section, const String& ident, TStream* value) {
  if (!value) throw EArgumentNilException(u"ReadBinaryStream needs a stream");
  Integer count = 0;
  bool asText = false;
  InSection(section, false, [&](TRegistry& reg) {
    TRegDataInfo info;
    if (!reg.GetDataInfo(ident, info)) return;
    if (info.RegData == rdString || info.RegData == rdExpandString) {
      asText = true;  // hex digits, as an ini file keeps binary data
      return;
    }
    TBytes data(static_cast<size_t>(info.DataSize));
    count = reg.ReadBinaryData(ident, data.data(), info.DataSize);
    if (count > 0) value->WriteBuffer(data.data(), count);
  });
  return asText ? TCustomIniFile::ReadBinaryStream(section, ident, value) : count;
}

void TRegistryIniFile::WriteBinaryStream(const String& section, const String& ident, TStream* value) {
  if (!value) throw EArgumentNilException(u"WriteBinaryStream needs a stream");
  Int64 size = value->Size() - value->Position();
  // Binary data is written with a 32-bit count: more is refused before a
  // byte of it is read, never cut to the low bits of its size.
  if (size > INT_MAX) throw ERegistryException(Format(SRegSetDataFailed, {ident}));
  TBytes data(static_cast<size_t>(size > 0 ? size : 0));
  if (!data.empty()) value->ReadBuffer(data.data(), static_cast<Integer>(data.size()));
  InSection(section, true,
            [&](TRegistry& reg) { reg.WriteBinaryData(ident, data.data(), static_cast<Integer>(data.size())); });
}

void TRegistryIniFile::ReadSection(const String& section, TStrings* strings) {
  strings->Clear();
  InSection(section, false, [&](TRegistry& reg) { reg.GetValueNames(strings); });
}

void TRegistryIniFile::ReadSections(TStrings* strings) {
  strings->Clear();
  if (FOpen) FRegistry->GetKeyNames(strings);
}

void TRegistryIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  strings->Clear();
  InSection(section, false, [&](TRegistry& reg) {
    auto names = MakeOwned<TStringList>();
    reg.GetValueNames(names.get());
    for (Integer i = 0; i < names->Count(); ++i) {
      String name = names->Strings(i);
      strings->Add(name + u"=" + AsText(reg, name));
    }
  });
}

void TRegistryIniFile::EraseSection(const String& section) {
  // The section's key as InSection finds it. An empty name would be the
  // file's key and "\" the root: neither is a section, and erasing the
  // root would take every key the user has.
  bool fromRoot = !section.empty() && section[0] == u'\\';
  if (section.find_first_not_of(u'\\') == String::npos || (!fromRoot && !FOpen)) return;
  FRegistry->DeleteKey(section);
}

void TRegistryIniFile::DeleteKey(const String& section, const String& ident) {
  InSection(section, false, [&](TRegistry& reg) { reg.DeleteValue(ident); });
}

bool TRegistryIniFile::ValueExists(const String& section, const String& ident) {
  bool exists = false;
  InSection(section, false, [&](TRegistry& reg) { exists = reg.ValueExists(ident); });
  return exists;
}

void TRegistryIniFile::UpdateFile() {
  if (FOpen) RegFlushKey(FRegistry->CurrentKey());
}

QM_CLASS_IMPL(TRegistryIniFile)
