#pragma once
// The base of our configurations: how section paths are built, the three
// switches every configuration carries, and the routines that write
// enumeration and set values as their names (through their type
// information), so that a settings file stays readable and survives a
// reordering of the values.

#include <cstdint>

#include "foundation/config/Interfaces.h"
#include "platform/rtl/Classes.h"

namespace foundation {

// Owner-managed, as components are; the store itself is the XML one
// (ConfigurationXML.h). The data operations stay abstract here.
class TBaseTarvixConfiguration : public TComponent, public virtual ITarvixConfiguration {
  QM_CLASS(TBaseTarvixConfiguration, TComponent)
 public:
  explicit TBaseTarvixConfiguration(TComponent* owner);

  // Only a real store knows its format; the base raises EAbstractError.
  void SaveToStream(TStream* stream) override;
  void LoadFromStream(TStream* stream) override;
  // Through a file stream made (or emptied) for writing, or opened for reading.
  void SaveToFile(const String& fileName) override;
  void LoadFromFile(const String& fileName) override;

  String AppendSection(const String& rootSection, const String& additionalPath) override;
  void SetBaseSectionPath(const String& value) override { FBasePath = value; }
  String GetBaseSectionPath() override { return FBasePath; }
  void SetSectionDelimiter(Char value) override {
    // The cached section was found by cutting its path at the old
    // delimiter; under the new one the same text may name another section.
    if (value != FSectionDelimiter) FLastPath.clear();
    FSectionDelimiter = value;
  }
  Char GetSectionDelimiter() override { return FSectionDelimiter; }
  // The three switches are remembered and answered, nothing more: the
  // callers we have expect every write to land and sections to be made on
  // demand, so we refuse nothing and raise nothing for a missing section,
  // whatever the switches say.
  void SetCreateSectionPaths(bool value) override { FCreateSectionPaths = value; }
  bool GetCreateSectionPaths() override { return FCreateSectionPaths; }
  void SetReadOnly(bool value) override { FReadOnly = value; }
  bool GetReadOnly() override { return FReadOnly; }
  void SetRaiseExceptions(bool value) override { FRaiseExceptions = value; }
  bool GetRaiseExceptions() override { return FRaiseExceptions; }

  // The base path, the delimiter (when the base is not empty and does not
  // end with it) and the given path, without trailing delimiters.
  String GetFullSectionPath(const String& sectionPath);

 protected:
  String FBasePath;
  String FLastPath;  // the full path of the cached section; empty = none cached
  Char FSectionDelimiter = u'\\';
  bool FReadOnly = false;
  bool FCreateSectionPaths = true;
  bool FRaiseExceptions = false;
};

// The value at `value` read with the descriptor's width (1, 2 or 4 bytes;
// a wider set gives its first four), unsigned.
uint32_t GetOrdValueBySize(PTypeInfo info, const void* value);
// Stores the value with the descriptor's width; bytes of a wider set beyond
// the fourth are cleared.
void SetOrdValueBySize(PTypeInfo info, void* value, uint32_t ordValue);
// The name of the enumeration value at `value`.
String EnumValueToText(PTypeInfo enumInfo, const void* value);
// The ordinal named `text`, without regard to case; -1 when none is.
Integer TextToEnumValue(PTypeInfo enumInfo, const String& text);
// Element names (ordinals 0 to 31) in ascending order joined by ",", in "["
// and "]" with `brackets`.
String SetToText(PTypeInfo setInfo, const void* set, bool brackets);
// Reads such text, with or without brackets and blanks (people edit these
// files by hand), into the set. A name we do not know empties the whole
// set rather than keeping part of it: half a setting is worse than the
// default.
void TextToSet(PTypeInfo setInfo, void* set, const String& text);

}  // namespace foundation
