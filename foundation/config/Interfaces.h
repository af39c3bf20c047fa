#pragma once
// The configuration contracts: the hierarchical configuration with section
// paths, the flat one whose values all live in one section, and the provider
// through which a component keeps itself in a configuration. The method
// order is the slot order of the contract; keep it.
//
// Enumeration and set values are passed by address together with their type
// information (TypeInfo<T>()), which gives their names and stored width:
//
//   TSortDirection d = sdDescending;
//   config->WriteEnumeratedType(u"Tree", u"Sort", TypeInfo<TSortDirection>(), &d);

#include "platform/rtl/Forward.h"
#include "platform/rtl/Interfaces.h"
using PTypeInfo = const TTypeInfo*;

namespace foundation {

struct ITarvixConfiguration : virtual IInterface {
  QM_IID(ITarvixConfiguration, "{1313F91B-D0FA-4664-BB58-21B9F782F77C}")
  virtual void WriteString(const String& sectionPath, const String& valueName, const String& value) = 0;
  virtual void WriteEncodedString(const String& sectionPath, const String& valueName, const String& value,
                                  const String& encryptionKey) = 0;
  virtual void WriteInteger(const String& sectionPath, const String& valueName, Integer value) = 0;
  virtual void WriteBoolean(const String& sectionPath, const String& valueName, bool value) = 0;
  // Each line with its object taken as a 32-bit integer.
  virtual void WriteStringList(const String& sectionPath, const String& valueName, TStrings* values) = 0;
  virtual void WriteEnumeratedType(const String& sectionPath, const String& valueName, PTypeInfo enumInfo,
                                   const void* enumParam) = 0;
  virtual void WriteSet(const String& sectionPath, const String& valueName, PTypeInfo setInfo,
                        const void* setParam) = 0;
  // The whole stream from its start; it is left at its end.
  virtual void WriteStream(const String& sectionPath, const String& valueName, TStream* stream) = 0;
  virtual String ReadString(const String& sectionPath, const String& valueName, const String& defaultValue) = 0;
  // The default goes through the same decoding: an encoded text or empty.
  virtual String ReadEncodedString(const String& sectionPath, const String& valueName,
                                   const String& defaultValue, const String& encryptionKey) = 0;
  virtual Integer ReadInteger(const String& sectionPath, const String& valueName, Integer defaultValue) = 0;
  virtual bool ReadBoolean(const String& sectionPath, const String& valueName, bool defaultValue) = 0;
  // Cleared first; lines carry their integers as objects.
  virtual void ReadStringList(const String& sectionPath, const String& valueName, TStrings* values) = 0;
  // The ordinal; 0 when the value is absent or names no value of the type.
  virtual Integer ReadEnumeratedType(const String& sectionPath, const String& valueName, PTypeInfo enumInfo) = 0;
  // Leaves the set as it is when the value does not exist.
  virtual void ReadSet(const String& sectionPath, const String& valueName, PTypeInfo setInfo, void* setParam) = 0;
  // Writes the bytes at the stream's position; true when there were any.
  virtual bool ReadStream(const String& sectionPath, const String& valueName, TStream* stream) = 0;
  virtual bool DeleteSection(const String& sectionPath) = 0;
  virtual bool DeleteValue(const String& sectionPath, const String& valueName) = 0;
  virtual bool SectionPathExists(const String& sectionPath) = 0;
  virtual bool ValueNameExists(const String& sectionPath, const String& valueName) = 0;
  virtual void GetValueNames(const String& sectionPath, TStrings* valueNames) = 0;
  virtual void GetSectionNames(const String& sectionPath, TStrings* sectionNames, bool includePath) = 0;
  virtual String ToString() = 0;
  virtual void FromString(const String& value) = 0;
  virtual void SaveToStream(TStream* stream) = 0;
  virtual void LoadFromStream(TStream* stream) = 0;
  virtual void SaveToFile(const String& fileName) = 0;
  virtual void LoadFromFile(const String& fileName) = 0;
  virtual String AppendSection(const String& rootSection, const String& additionalPath) = 0;
  virtual void SetBaseSectionPath(const String& value) = 0;
  virtual String GetBaseSectionPath() = 0;
  virtual void SetSectionDelimiter(Char value) = 0;
  virtual Char GetSectionDelimiter() = 0;
  virtual void SetCreateSectionPaths(bool value) = 0;
  virtual bool GetCreateSectionPaths() = 0;
  virtual void SetReadOnly(bool value) = 0;
  virtual bool GetReadOnly() = 0;
  virtual void SetRaiseExceptions(bool value) = 0;
  virtual bool GetRaiseExceptions() = 0;
};

// Marks the XML store; it has no GUID of its own, so it is never asked for.
struct ITarvixXMLConfiguration : virtual ITarvixConfiguration {};

// The same operations without section paths: every value lives in the one
// section the implementation fixes.
struct ITarvixFlatXMLConfiguration : virtual IInterface {
  QM_IID(ITarvixFlatXMLConfiguration, "{D48364AC-E561-41CE-BCD1-EE823CB98304}")
  virtual void WriteString(const String& valueName, const String& value) = 0;
  virtual void WriteEncodedString(const String& valueName, const String& value, const String& encryptionKey) = 0;
  virtual void WriteInteger(const String& valueName, Integer value) = 0;
  virtual void WriteBoolean(const String& valueName, bool value) = 0;
  virtual void WriteStringList(const String& valueName, TStrings* values) = 0;
  virtual void WriteEnumeratedType(const String& valueName, PTypeInfo enumInfo, const void* enumParam) = 0;
  virtual void WriteSet(const String& valueName, PTypeInfo setInfo, const void* setParam) = 0;
  virtual void WriteStream(const String& valueName, TStream* stream) = 0;
  virtual String ReadString(const String& valueName, const String& defaultValue) = 0;
  virtual String ReadEncodedString(const String& valueName, const String& defaultValue,
                                   const String& encryptionKey) = 0;
  virtual Integer ReadInteger(const String& valueName, Integer defaultValue) = 0;
  virtual bool ReadBoolean(const String& valueName, bool defaultValue) = 0;
  virtual void ReadStringList(const String& valueName, TStrings* values) = 0;
  virtual Integer ReadEnumeratedType(const String& valueName, PTypeInfo enumInfo) = 0;
  virtual void ReadSet(const String& valueName, PTypeInfo setInfo, void* setParam) = 0;
  virtual bool ReadStream(const String& valueName, TStream* stream) = 0;
  virtual bool DeleteValue(const String& valueName) = 0;
  virtual bool ValueNameExists(const String& valueName) = 0;
  virtual void GetValueNames(TStrings* valueNames) = 0;
  virtual String ToString() = 0;
  virtual void FromString(const String& value) = 0;
  virtual void SaveToFile(const String& fileName) = 0;
  virtual void LoadFromFile(const String& fileName) = 0;
  virtual void SaveToStream(TStream* stream) = 0;
  virtual void LoadFromStream(TStream* stream) = 0;
};

// A component that keeps its settings under the section path rootKey (or
// paths built from it with AppendSection). Loading reads each setting with
// its current value as the default.
struct IConfigurationProvider : virtual IInterface {
  QM_IID(IConfigurationProvider, "{25104ACD-F349-42CF-A74E-1BFAD21CCA94}")
  virtual void SaveToConfig(ITarvixConfiguration* config, const String& rootKey) = 0;
  virtual void LoadFromConfig(ITarvixConfiguration* config, const String& rootKey) = 0;
};

}  // namespace foundation
