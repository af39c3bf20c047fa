#pragma once
// The XML configuration store and the thread-safe flat configuration over it.
//
// The file format, which the settings file, the project files and the
// trees' header layouts share: root element "Tarvix"; one element per part
// of a section path, each marked Type="section"; one element per value with
// one attribute naming its kind ("String", "EncString", "Int", "Bool" with
// "true"/"false", the type's own name for enumerations and sets, "Stream"
// with upper-case hex); a string list as the section elements of its path
// and value name and a "Strings" section with "Count" and lines "s-0",
// "s-1", ... carrying "String" and, for a line with an object, "Value".
// Files are UTF-8 with a byte-order mark, declared `<?xml version="1.0"?>`,
// one element per line indented by two blanks a level, CR LF after every
// line, and are written whole before they replace the old file.

#include "foundation/config/Configuration.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Objects.h"
#include "platform/xml/Forward.h"

namespace foundation {

class TBaseTarvixXMLConfiguration : public TBaseTarvixConfiguration, public virtual ITarvixXMLConfiguration {
  QM_CLASS(TBaseTarvixXMLConfiguration, TBaseTarvixConfiguration)
  QM_INTERFACES(ITarvixConfiguration)
 public:
  explicit TBaseTarvixXMLConfiguration(TComponent* owner);
  ~TBaseTarvixXMLConfiguration() override;
  // Starts with an empty document (Reset).
  void AfterConstruction() override;

  // A new empty document holding only the root element; nothing cached.
  virtual void Reset();

  // Writes make the sections they need; a value that changes kind keeps
  // only its new attribute. Text that XML cannot hold (control characters,
  // lone surrogates) raises EXmlError before anything is changed.
  void WriteString(const String& sectionPath, const String& valueName, const String& value) override;
  // Under encryptionKey, or the default pass phrase (GetDefaultPassPhrase)
  // when it is empty.
  void WriteEncodedString(const String& sectionPath, const String& valueName, const String& value,
                          const String& encryptionKey) override;
  void WriteInteger(const String& sectionPath, const String& valueName, Integer value) override;
  void WriteBoolean(const String& sectionPath, const String& valueName, bool value) override;
  // Lines beyond the new count that an earlier, longer list left stay in
  // the document; readers go by "Count".
  void WriteStringList(const String& sectionPath, const String& valueName, TStrings* values) override;
  void WriteEnumeratedType(const String& sectionPath, const String& valueName, PTypeInfo enumInfo,
                           const void* enumParam) override;
  void WriteSet(const String& sectionPath, const String& valueName, PTypeInfo setInfo,
                const void* setParam) override;
  void WriteStream(const String& sectionPath, const String& valueName, TStream* stream) override;

  // Reads never create anything. A value of another kind gives the
  // default; an "Int", "Bool", "Count" or "Value" text that does not convert
  // raises EConvertError.
  String ReadString(const String& sectionPath, const String& valueName, const String& defaultValue) override;
  String ReadEncodedString(const String& sectionPath, const String& valueName, const String& defaultValue,
                           const String& encryptionKey) override;
  Integer ReadInteger(const String& sectionPath, const String& valueName, Integer defaultValue) override;
  bool ReadBoolean(const String& sectionPath, const String& valueName, bool defaultValue) override;
  void ReadStringList(const String& sectionPath, const String& valueName, TStrings* values) override;
  Integer ReadEnumeratedType(const String& sectionPath, const String& valueName, PTypeInfo enumInfo) override;
  void ReadSet(const String& sectionPath, const String& valueName, PTypeInfo setInfo, void* setParam) override;
  bool ReadStream(const String& sectionPath, const String& valueName, TStream* stream) override;

  bool DeleteSection(const String& sectionPath) override;
  // Also removes a string list or a section of that name.
  bool DeleteValue(const String& sectionPath, const String& valueName) override;
  bool SectionPathExists(const String& sectionPath) override;
  // Any child element of that name: a value, a string list or a section.
  bool ValueNameExists(const String& sectionPath, const String& valueName) override;
  // The child elements without a "Type" attribute.
  void GetValueNames(const String& sectionPath, TStrings* valueNames) override;
  // The child elements marked Type="section", string lists among them.
  void GetSectionNames(const String& sectionPath, TStrings* sectionNames, bool includePath) override;

  // The indented text a file holds (without the byte-order mark), also
  // when the store is asked as a plain object.
  String ToString() override;
  String ToString() const override;
  // Replaces the document by the text; text that is not XML raises
  // EXmlParseError and keeps the document as it was.
  void FromString(const String& value) override;
  // The document as it is (not indented), declaring its encoding.
  void SaveToStream(TStream* stream) override;
  // From the stream's position; the document stays as it was on an error.
  void LoadFromStream(TStream* stream) override;
  // Path macros expanded; missing folders made (EInOutError "Unable to
  // create directory" when the name has no folder; a folder that cannot be
  // made fails as the file's EFCreateError).
  void SaveToFile(const String& fileName) override;
  // Path macros expanded; a file that does not exist changes nothing. A
  // file that does not parse raises EXmlParseError naming it and keeps the
  // document as it was.
  void LoadFromFile(const String& fileName) override;

  // The document in use, owned by the store.
  virtual TXmlDocument* GetXMLDoc();
  // Takes the document over as the one in use (nil: an empty one).
  virtual void SetXMLDoc(TOwned<TXmlDocument> document);

 protected:
  // The element of a section path or nil; a one-entry cache remembers the
  // last lookup (full path, create flag, element).
  virtual TXmlNode* SelectSection(const String& sectionPath, bool create);
  virtual TXmlNode* WalkSectionPath(const String& fullPath, bool create);
  // The element of a value: what becomes of the attributes it has, and of
  // a value or section that is not there yet.
  enum class TOldAttributes : uint8_t { Keep, Remove };
  enum class TIfMissing : uint8_t { GiveNil, Create };
  virtual TXmlNode* FindValueNode(const String& sectionPath, const String& valueName, TOldAttributes attributes,
                                  TIfMissing missing);
  virtual void WriteValue(const String& sectionPath, const String& valueName, const String& value,
                          const String& attributeName);
  virtual String ReadValue(const String& sectionPath, const String& valueName, const String& defaultValue,
                           const String& attributeName);
  virtual void ListChildNames(const String& sectionPath, TStrings* list, bool includePath, bool sectionsOnly);

  void ForgetSection();
  void AdoptDocument(TOwned<TXmlDocument> document);

  TOwned<TXmlDocument> FXMLDoc;
  TXmlNode* FSectionNode = nullptr;
  bool FLastCanCreate = false;
};

// A configuration without section paths: every value in section "Config"
// of its own XML store, every call made under its own reentrant lock, held
// until the call returns or raises. Lives as long as references to it.
class TTarvixThreadSafeXMLConfiguration : public TInterfacedObject, public virtual ITarvixFlatXMLConfiguration {
  QM_CLASS(TTarvixThreadSafeXMLConfiguration, TInterfacedObject)
  QM_INTERFACES(ITarvixFlatXMLConfiguration)
 public:
  TTarvixThreadSafeXMLConfiguration();
  ~TTarvixThreadSafeXMLConfiguration() override;

  void WriteString(const String& valueName, const String& value) override;
  void WriteEncodedString(const String& valueName, const String& value, const String& encryptionKey) override;
  void WriteInteger(const String& valueName, Integer value) override;
  void WriteBoolean(const String& valueName, bool value) override;
  void WriteStringList(const String& valueName, TStrings* values) override;
  void WriteEnumeratedType(const String& valueName, PTypeInfo enumInfo, const void* enumParam) override;
  void WriteSet(const String& valueName, PTypeInfo setInfo, const void* setParam) override;
  void WriteStream(const String& valueName, TStream* stream) override;
  String ReadString(const String& valueName, const String& defaultValue) override;
  String ReadEncodedString(const String& valueName, const String& defaultValue,
                           const String& encryptionKey) override;
  Integer ReadInteger(const String& valueName, Integer defaultValue) override;
  bool ReadBoolean(const String& valueName, bool defaultValue) override;
  void ReadStringList(const String& valueName, TStrings* values) override;
  Integer ReadEnumeratedType(const String& valueName, PTypeInfo enumInfo) override;
  void ReadSet(const String& valueName, PTypeInfo setInfo, void* setParam) override;
  bool ReadStream(const String& valueName, TStream* stream) override;
  bool DeleteValue(const String& valueName) override;
  bool ValueNameExists(const String& valueName) override;
  void GetValueNames(TStrings* valueNames) override;
  // The store's text, under the lock, also when asked as a plain object.
  String ToString() override;
  String ToString() const override;
  void FromString(const String& value) override;
  void SaveToFile(const String& fileName) override;
  void LoadFromFile(const String& fileName) override;
  void SaveToStream(TStream* stream) override;
  void LoadFromStream(TStream* stream) override;

 private:
  TOwned<TBaseTarvixXMLConfiguration> FXMLConfiguration;
  TOwned<TCriticalSection> FCriticalSection;
  String FDefaultSection;
};

}  // namespace foundation
