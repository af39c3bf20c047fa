/*
 * Builds section paths and turns enumeration and set values into text and back. File saving and
 * loading open a stream and hand it to the virtual stream methods, so a derived store supplies the
 * format. The value routines meet in one 32-bit number: the by-size pair moves it to and from
 * memory, and the text routines map it to names through the type information.
 */
#include "foundation/config/Configuration.h"

#include <cstring>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"

namespace foundation {

TBaseTarvixConfiguration::TBaseTarvixConfiguration(TComponent* owner) : TComponent(owner) {}

void TBaseTarvixConfiguration::SaveToStream(TStream*) { throw EAbstractError(u"Abstract Error"); }

void TBaseTarvixConfiguration::LoadFromStream(TStream*) { throw EAbstractError(u"Abstract Error"); }

void TBaseTarvixConfiguration::SaveToFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmCreate);
  SaveToStream(stream.get());
}

void TBaseTarvixConfiguration::LoadFromFile(const String& fileName) {
  TOwned<TFileStream> stream = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream.get());
}

String TBaseTarvixConfiguration::AppendSection(const String& rootSection, const String& additionalPath) {
  if (rootSection.empty()) return additionalPath;
  if (rootSection.back() == FSectionDelimiter) return rootSection + additionalPath;
  return rootSection + FSectionDelimiter + additionalPath;
}

// Trimming gives one section one spelling: with base "App" and an empty path, AppendSection yields
// "App\", which ends up as "App".
String TBaseTarvixConfiguration::GetFullSectionPath(const String& sectionPath) {
  String full = AppendSection(FBasePath, sectionPath);
  while (!full.empty() && full.back() == FSectionDelimiter) full.pop_back();
  return full;
}

namespace {

// The stored width of an enumeration or a set.
int StoredWidth(PTypeInfo info) {
  if (const TSetTypeInfo* set = GetTypeData<TSetTypeInfo>(info)) return set->Size;
  return GetOrdinalSize(info);
}

PTypeInfo ElementType(PTypeInfo setInfo) {
  const TSetTypeInfo* set = GetTypeData<TSetTypeInfo>(setInfo);
  return set ? set->CompType : nullptr;
}

}  // namespace

uint32_t GetOrdValueBySize(PTypeInfo info, const void* value) {
  int width = StoredWidth(info);
  const auto* bytes = static_cast<const uint8_t*>(value);
  uint32_t result = 0;
  // The lowest byte comes first: a two-byte value stored as 34 12 (hex) gives 0x1234.
  for (int i = 0; i < width && i < 4; ++i) result |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return result;
}

void SetOrdValueBySize(PTypeInfo info, void* value, uint32_t ordValue) {
  int width = StoredWidth(info);
  auto* bytes = static_cast<uint8_t*>(value);
  // The test against 4 also keeps the shift below 32 bits, beyond which it would be undefined.
  for (int i = 0; i < width; ++i) bytes[i] = i < 4 ? static_cast<uint8_t>(ordValue >> (8 * i)) : 0;
}

String EnumValueToText(PTypeInfo enumInfo, const void* value) {
  return GetEnumName(enumInfo, static_cast<int>(GetOrdValueBySize(enumInfo, value)));
}

Integer TextToEnumValue(PTypeInfo enumInfo, const String& text) {
  // A descriptor that is not an enumeration's gives the same -1 as an unknown name, so TextToSet
  // needs one test for both.
  if (!GetTypeData<TEnumTypeInfo>(enumInfo)) return -1;
  return GetEnumValue(enumInfo, text);
}

String SetToText(PTypeInfo setInfo, const void* set, bool brackets) {
  PTypeInfo element = ElementType(setInfo);
  uint32_t bits = GetOrdValueBySize(setInfo, set);
  String text;
  for (int i = 0; i < 32; ++i) {
    // Bit i stands for ordinal i: bits of 5 list the elements 0 and 2.
    if (!(bits >> i & 1)) continue;
    if (!text.empty()) text += u',';
    text += GetEnumName(element, i);
  }
  return brackets ? u"[" + text + u"]" : text;
}

void TextToSet(PTypeInfo setInfo, void* set, const String& text) {
  // Cleared before parsing, so that every early return below leaves an empty set.
  SetOrdValueBySize(setInfo, set, 0);
  if (text.empty()) return;
  PTypeInfo element = ElementType(setInfo);
  auto isEnd = [](Char c) { return c == u' ' || c == u',' || c == u']'; };
  size_t p = 0;
  while (p < text.size() && (text[p] == u'[' || text[p] == u' ')) ++p;
  uint32_t bits = 0;
  // For "[a, b]" the bracket is already skipped; "a" is read, the comma and blank go together,
  // then "b" and "]". The empty name at the end of the text stops the loop.
  for (;;) {
    size_t start = p;
    while (p < text.size() && !isEnd(text[p])) ++p;
    String name = text.substr(start, p - start);
    while (p < text.size() && isEnd(text[p])) ++p;
    if (name.empty()) break;
    int ordinal = TextToEnumValue(element, name);
    // One foreign name spoils the whole text: the set stays empty.
    if (ordinal < 0) return;
    // A known name with an ordinal of 32 or more is passed over without spoiling the rest.
    if (ordinal < 32) bits |= 1u << ordinal;
  }
  SetOrdValueBySize(setInfo, set, bits);
}

}  // namespace foundation

QM_CLASS_IMPL(foundation::TBaseTarvixConfiguration)
