#include "foundation/config/ConfigurationXML.h"

#include <cstdint>
#include <map>
#include <utility>

#include "foundation/FileUtils.h"
#include "foundation/config/CipherProcs.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/xml/XmlDom.h"

namespace foundation {

namespace {

const Char* const SRootElement = u"Tarvix";
const Char* const STypeAttribute = u"Type";
const Char* const SSectionType = u"section";
const Char* const SStringAttribute = u"String";
const Char* const SEncStringAttribute = u"EncString";
const Char* const SIntAttribute = u"Int";
const Char* const SBoolAttribute = u"Bool";
const Char* const SStreamAttribute = u"Stream";
const Char* const SStringsElement = u"Strings";
const Char* const SCountAttribute = u"Count";
const Char* const SValueAttribute = u"Value";

String LineName(Integer index) { return Format(u"s-%d", {index}); }

// The i of a line name exactly as LineName writes it ("s-0", "s-12"; not
// "s-012" nor "s-2x").
bool LineIndex(const String& name, Integer& index) {
  if (name.size() < 3 || name.size() > 12 || name[0] != u's' || name[1] != u'-') return false;
  if (name[2] == u'0' && name.size() > 3) return false;
  int64_t value = 0;
  for (size_t i = 2; i < name.size(); ++i) {
    if (name[i] < u'0' || name[i] > u'9') return false;
    value = value * 10 + (name[i] - u'0');
  }
  if (value > INT32_MAX) return false;
  index = static_cast<Integer>(value);
  return true;
}

String WithTrailing(const String& text, Char delimiter) {
  if (text.empty() || text.back() == delimiter) return text;
  return text + delimiter;
}

// The section of a string list: the section path, the value name, "Strings".
String StringListPath(const String& sectionPath, const String& valueName, Char delimiter) {
  return WithTrailing(sectionPath, delimiter) + WithTrailing(valueName, delimiter) + SStringsElement;
}

// A string list keeps its lines' objects as 32-bit integers.
// The file declares no namespaces: an element named with a prefix could be
// made, but no later save could write it, so such a name is refused as one
// the file cannot hold.
TXmlNode* NewElement(TXmlDocument& doc, const String& name) {
  if (name.find(u':') != String::npos)
    throw EXmlError(
        Format(u"Invalid element name \"%s\": a configuration name cannot have a namespace prefix", {name}));
  return doc.CreateElement(name);
}

Integer ObjectToInteger(TObject* obj) { return static_cast<Integer>(reinterpret_cast<intptr_t>(obj)); }
TObject* IntegerToObject(Integer value) { return reinterpret_cast<TObject*>(static_cast<intptr_t>(value)); }

TOwned<TXmlDocument> NewEmptyDocument() {
  TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
  doc->SetVersion(u"1.0");
  doc->SetEncoding(u"UTF-8");
  doc->SetDocumentElement(doc->CreateElement(SRootElement));
  return doc;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBaseTarvixXMLConfiguration

TBaseTarvixXMLConfiguration::TBaseTarvixXMLConfiguration(TComponent* owner) : TBaseTarvixConfiguration(owner) {}

TBaseTarvixXMLConfiguration::~TBaseTarvixXMLConfiguration() = default;

void TBaseTarvixXMLConfiguration::AfterConstruction() {
  inherited::AfterConstruction();
  Reset();
}

void TBaseTarvixXMLConfiguration::ForgetSection() {
  FLastPath.clear();
  FSectionNode = nullptr;
  FLastCanCreate = false;
}

void TBaseTarvixXMLConfiguration::AdoptDocument(TOwned<TXmlDocument> document) {
  // The cache points into the old document: forget it before that goes.
  ForgetSection();
  FXMLDoc = std::move(document);
}

void TBaseTarvixXMLConfiguration::Reset() { AdoptDocument(NewEmptyDocument()); }

TXmlDocument* TBaseTarvixXMLConfiguration::GetXMLDoc() { return FXMLDoc.get(); }

void TBaseTarvixXMLConfiguration::SetXMLDoc(TOwned<TXmlDocument> document) {
  if (!document) {
    Reset();
    return;
  }
  AdoptDocument(std::move(document));
}

TXmlNode* TBaseTarvixXMLConfiguration::SelectSection(const String& sectionPath, bool create) {
  String full = GetFullSectionPath(sectionPath);
  if (!FLastPath.empty() && FLastPath == full && FLastCanCreate == create) return FSectionNode;
  TXmlNode* node = WalkSectionPath(full, create);
  FLastPath = full;
  FSectionNode = node;
  FLastCanCreate = create;
  return node;
}

TXmlNode* TBaseTarvixXMLConfiguration::WalkSectionPath(const String& fullPath, bool create) {
  TXmlNode* node = FXMLDoc->DocumentElement();
  if (!node) {
    // A document handed in without a root: a write gives it ours.
    if (!create) return nullptr;
    node = FXMLDoc->CreateElement(SRootElement);
    FXMLDoc->SetDocumentElement(node);
  }
  String rest = fullPath;
  const String delimiter(1, FSectionDelimiter);
  if (create) {
    // A section that is made always gets a value (or a list's line) below
    // it: a path whose values the file could not hold is refused before
    // anything is made, as a value it could not hold is.
    String parts = fullPath;
    Integer levels = 2;  // the root element and the value
    while (!SplitFirstToken(parts, delimiter, false).empty()) ++levels;
    if (levels > XmlMaxDepth)
      throw EXmlError(Format(u"The section path is nested too deeply (more than %d levels)", {XmlMaxDepth - 2}));
  }
  for (;;) {
    String part = SplitFirstToken(rest, delimiter, false);
    if (part.empty()) break;
    TXmlNode* child = node->FindChildElement(part);
    if (!child) {
      if (!create) return nullptr;
      child = node->AppendChild(NewElement(*FXMLDoc, part));
      child->SetAttribute(STypeAttribute, SSectionType);
    }
    node = child;
  }
  return node;
}

TXmlNode* TBaseTarvixXMLConfiguration::FindValueNode(const String& sectionPath, const String& valueName,
                                                     TOldAttributes attributes, TIfMissing missing) {
  const bool create = missing == TIfMissing::Create;
  TXmlNode* section = SelectSection(sectionPath, create);
  if (!section) return nullptr;
  TXmlNode* node = section->FindChildElement(valueName);
  if (node && attributes == TOldAttributes::Remove) node->RemoveAllAttributes();
  if (!node && create) node = section->AppendChild(NewElement(*FXMLDoc, valueName));
  return node;
}

void TBaseTarvixXMLConfiguration::WriteValue(const String& sectionPath, const String& valueName, const String& value,
                                             const String& attributeName) {
  // The document refuses a value it cannot hold only when the attribute is
  // set, and a write clears the old attributes before that. Asking the
  // document first keeps a refused write from wiping the value it would
  // have replaced.
  CheckXmlValue(value);
  FindValueNode(sectionPath, valueName, TOldAttributes::Remove, TIfMissing::Create)->SetAttribute(attributeName, value);
}

String TBaseTarvixXMLConfiguration::ReadValue(const String& sectionPath, const String& valueName,
                                              const String& defaultValue, const String& attributeName) {
  TXmlNode* node = FindValueNode(sectionPath, valueName, TOldAttributes::Keep, TIfMissing::GiveNil);
  if (node && node->HasAttribute(attributeName)) return node->GetAttribute(attributeName);
  return defaultValue;
}

void TBaseTarvixXMLConfiguration::ListChildNames(const String& sectionPath, TStrings* list, bool includePath,
                                                 bool sectionsOnly) {
  list->Clear();
  TXmlNode* section = SelectSection(sectionPath, false);
  if (!section) return;
  // Only elements: a comment or text in a hand-edited file names nothing.
  for (TXmlNode* node = section->FirstChild(); node; node = node->NextSibling()) {
    if (node->NodeType() != ntElement) continue;
    bool isSection = node->GetAttribute(STypeAttribute) == SSectionType;
    bool take = sectionsOnly ? isSection : !node->HasAttribute(STypeAttribute);
    if (!take) continue;
    list->Add(includePath ? AppendSection(sectionPath, node->NodeName()) : node->NodeName());
  }
}

// --- Writes ------------------------------------------------------------------

void TBaseTarvixXMLConfiguration::WriteString(const String& sectionPath, const String& valueName,
                                              const String& value) {
  WriteValue(sectionPath, valueName, value, SStringAttribute);
}

void TBaseTarvixXMLConfiguration::WriteEncodedString(const String& sectionPath, const String& valueName,
                                                     const String& value, const String& encryptionKey) {
  String passPhrase = encryptionKey.empty() ? GetDefaultPassPhrase() : encryptionKey;
  WriteValue(sectionPath, valueName, EncryptStringWithPassPhrase(value, passPhrase), SEncStringAttribute);
}

void TBaseTarvixXMLConfiguration::WriteInteger(const String& sectionPath, const String& valueName, Integer value) {
  WriteValue(sectionPath, valueName, IntToStr(value), SIntAttribute);
}

void TBaseTarvixXMLConfiguration::WriteBoolean(const String& sectionPath, const String& valueName, bool value) {
  WriteValue(sectionPath, valueName, value ? u"true" : u"false", SBoolAttribute);
}

void TBaseTarvixXMLConfiguration::WriteStringList(const String& sectionPath, const String& valueName,
                                                  TStrings* values) {
  String path = StringListPath(sectionPath, valueName, FSectionDelimiter);
  Integer count = values->Count();
  // Every line before the first change: a refused list keeps the old one whole.
  for (Integer i = 0; i < count; ++i) CheckXmlValue(values->Strings(i));
  SelectSection(path, true)->SetAttribute(SCountAttribute, IntToStr(count));
  for (Integer i = 0; i < count; ++i) {
    TXmlNode* line = FindValueNode(path, LineName(i), TOldAttributes::Remove, TIfMissing::Create);
    line->SetAttribute(SStringAttribute, values->Strings(i));
    if (TObject* obj = values->Objects(i)) line->SetAttribute(SValueAttribute, IntToStr(ObjectToInteger(obj)));
  }
}

void TBaseTarvixXMLConfiguration::WriteEnumeratedType(const String& sectionPath, const String& valueName,
                                                      PTypeInfo enumInfo, const void* enumParam) {
  WriteValue(sectionPath, valueName, EnumValueToText(enumInfo, enumParam), enumInfo->Name);
}

void TBaseTarvixXMLConfiguration::WriteSet(const String& sectionPath, const String& valueName, PTypeInfo setInfo,
                                           const void* setParam) {
  WriteValue(sectionPath, valueName, SetToText(setInfo, setParam, true), setInfo->Name);
}

void TBaseTarvixXMLConfiguration::WriteStream(const String& sectionPath, const String& valueName, TStream* stream) {
  WriteValue(sectionPath, valueName, StreamToHex(stream), SStreamAttribute);
}

// --- Reads -------------------------------------------------------------------

String TBaseTarvixXMLConfiguration::ReadString(const String& sectionPath, const String& valueName,
                                               const String& defaultValue) {
  return ReadValue(sectionPath, valueName, defaultValue, SStringAttribute);
}

String TBaseTarvixXMLConfiguration::ReadEncodedString(const String& sectionPath, const String& valueName,
                                                      const String& defaultValue, const String& encryptionKey) {
  String passPhrase = encryptionKey.empty() ? GetDefaultPassPhrase() : encryptionKey;
  return DecryptStringWithPassPhrase(ReadValue(sectionPath, valueName, defaultValue, SEncStringAttribute),
                                     passPhrase);
}

// The default goes in as text and comes back unchanged; only stored text can
// fail to convert.
Integer TBaseTarvixXMLConfiguration::ReadInteger(const String& sectionPath, const String& valueName,
                                                 Integer defaultValue) {
  return StrToInt(ReadValue(sectionPath, valueName, IntToStr(defaultValue), SIntAttribute));
}

bool TBaseTarvixXMLConfiguration::ReadBoolean(const String& sectionPath, const String& valueName,
                                              bool defaultValue) {
  return StrToBool(ReadValue(sectionPath, valueName, defaultValue ? u"true" : u"false", SBoolAttribute));
}

void TBaseTarvixXMLConfiguration::ReadStringList(const String& sectionPath, const String& valueName,
                                                 TStrings* values) {
  values->Clear();
  String path = StringListPath(sectionPath, valueName, FSectionDelimiter);
  TXmlNode* strings = SelectSection(path, false);
  if (!strings || !strings->HasAttribute(SCountAttribute)) return;
  Integer count = StrToInt(strings->GetAttribute(SCountAttribute));
  // The count comes from the file: go by the lines that are there instead
  // of looking up each of up to two billion names. The first element of
  // each name "s-<i>" with i below the count, in the order of i.
  std::map<Integer, TXmlNode*> lines;
  for (TXmlNode* child = strings->FirstChild(); child; child = child->NextSibling()) {
    Integer index = 0;
    if (child->NodeType() == ntElement && LineIndex(child->NodeName(), index) && index < count)
      lines.emplace(index, child);
  }
  for (const auto& entry : lines) {
    TXmlNode* line = entry.second;
    if (!line->HasAttribute(SStringAttribute)) continue;
    Integer index = values->Add(line->GetAttribute(SStringAttribute));
    if (line->HasAttribute(SValueAttribute))
      values->SetObjects(index, IntegerToObject(StrToInt(line->GetAttribute(SValueAttribute))));
  }
}

Integer TBaseTarvixXMLConfiguration::ReadEnumeratedType(const String& sectionPath, const String& valueName,
                                                        PTypeInfo enumInfo) {
  Integer ordinal = TextToEnumValue(enumInfo, ReadValue(sectionPath, valueName, String(), enumInfo->Name));
  return ordinal < 0 ? 0 : ordinal;
}

void TBaseTarvixXMLConfiguration::ReadSet(const String& sectionPath, const String& valueName, PTypeInfo setInfo,
                                          void* setParam) {
  if (!ValueNameExists(sectionPath, valueName)) return;
  TextToSet(setInfo, setParam, ReadValue(sectionPath, valueName, String(), setInfo->Name));
}

bool TBaseTarvixXMLConfiguration::ReadStream(const String& sectionPath, const String& valueName, TStream* stream) {
  return HexToStream(ReadValue(sectionPath, valueName, String(), SStreamAttribute), stream);
}

// --- Sections ----------------------------------------------------------------

bool TBaseTarvixXMLConfiguration::DeleteSection(const String& sectionPath) {
  TXmlNode* section = SelectSection(sectionPath, false);
  if (!section) return false;
  ForgetSection();
  if (section == FXMLDoc->DocumentElement()) {
    // The root cannot go; deleting it empties it.
    section->RemoveAllChildren();
    return true;
  }
  FXMLDoc->FreeNode(section);
  return true;
}

bool TBaseTarvixXMLConfiguration::DeleteValue(const String& sectionPath, const String& valueName) {
  TXmlNode* node = FindValueNode(sectionPath, valueName, TOldAttributes::Keep, TIfMissing::GiveNil);
  if (!node) return false;
  FXMLDoc->FreeNode(node);
  return true;
}

bool TBaseTarvixXMLConfiguration::SectionPathExists(const String& sectionPath) {
  return SelectSection(sectionPath, false) != nullptr;
}

bool TBaseTarvixXMLConfiguration::ValueNameExists(const String& sectionPath, const String& valueName) {
  return FindValueNode(sectionPath, valueName, TOldAttributes::Keep, TIfMissing::GiveNil) != nullptr;
}

void TBaseTarvixXMLConfiguration::GetValueNames(const String& sectionPath, TStrings* valueNames) {
  ListChildNames(sectionPath, valueNames, false, false);
}

void TBaseTarvixXMLConfiguration::GetSectionNames(const String& sectionPath, TStrings* sectionNames,
                                                  bool includePath) {
  ListChildNames(sectionPath, sectionNames, includePath, true);
}

// --- Whole document ------------------------------------------------------------

namespace {
// Loads through `load`, saying what is wrong with a file of more distinct
// names than the parser reads.
template <class F>
void LoadSayingWhy(F load) {
  try {
    load();
  } catch (const EXmlTooManyNames& e) {
    throw EXmlParseError(e.FileName(), e.Line(), e.Column(),
                         Format(u"The configuration file has more distinct names than can be read (more than %d)",
                                {e.Names()}));
  }
}
}  // namespace

String TBaseTarvixXMLConfiguration::ToString() const { return FXMLDoc->SaveToXML(TXmlSaveOptions{xoIndent}); }

String TBaseTarvixXMLConfiguration::ToString() { return std::as_const(*this).ToString(); }

void TBaseTarvixXMLConfiguration::FromString(const String& value) {
  TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
  LoadSayingWhy([&] { doc->LoadFromXML(value); });
  AdoptDocument(std::move(doc));
}

void TBaseTarvixXMLConfiguration::SaveToStream(TStream* stream) {
  TXmlSaveOptions options;
  if (!FXMLDoc->Encoding().empty()) options.Include(xoDeclareEncoding);
  FXMLDoc->SaveToStream(stream, options);
}


void TBaseTarvixXMLConfiguration::LoadFromStream(TStream* stream) {
  TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
  LoadSayingWhy([&] { doc->LoadFromStream(stream); });
  AdoptDocument(std::move(doc));
}

void TBaseTarvixXMLConfiguration::SaveToFile(const String& fileName) {
  String name = ExpandPathMacros(fileName);
  // A name without a folder raises "Unable to create directory" here. A
  // folder that cannot be made is left to the write, whose error names the
  // file and the system's reason.
  ForceDirectories(ExtractFilePath(name));
  // The document writes a new file beside the old one and renames it over
  // it only when every byte is on disk.
  FXMLDoc->SaveToFile(name, TXmlSaveOptions{xoIndent, xoByteOrderMark});
}

void TBaseTarvixXMLConfiguration::LoadFromFile(const String& fileName) {
  String name = ExpandPathMacros(fileName);
  if (!FileExists(name)) return;
  // Parsed aside, so that a damaged file leaves what we hold untouched.
  TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
  LoadSayingWhy([&] { doc->LoadFromFile(name); });
  AdoptDocument(std::move(doc));
}

}  // namespace foundation

QM_CLASS_IMPL(foundation::TBaseTarvixXMLConfiguration)
QM_CLASS_IMPL(foundation::TTarvixThreadSafeXMLConfiguration)
