// TTarvixThreadSafeXMLConfiguration: every call forwarded to the store under
// the lock, with the fixed section where the store takes a path.
#include "foundation/config/ConfigurationXML.h"

#include <utility>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Threads.h"

namespace foundation {

// Lets several threads share one XML store by turning each flat call into the matching call on a
// privately owned store. Calls on a single value add FDefaultSection, while the text, stream and
// file calls work on the whole document, other sections included. Reads take the lock too, because
// the store's section lookup updates its one-entry cache. Only a single call is atomic: between
// ValueNameExists and a following WriteString another thread can change the value.
TTarvixThreadSafeXMLConfiguration::TTarvixThreadSafeXMLConfiguration()
    : FXMLConfiguration(MakeOwned<TBaseTarvixXMLConfiguration>(nullptr)),
      FCriticalSection(MakeOwned<TCriticalSection>()),
      FDefaultSection(u"Config") {}

// Takes no lock itself, so no other thread may still be inside a call when the last reference
// goes.
TTarvixThreadSafeXMLConfiguration::~TTarvixThreadSafeXMLConfiguration() {
  // The store goes first, then the lock.
  FXMLConfiguration.reset();
  // Left to the compiler, members would go in reverse order of declaration, the lock before the
  // store; the explicit resets turn that round.
  FCriticalSection.reset();
}

void TTarvixThreadSafeXMLConfiguration::WriteString(const String& valueName, const String& value) {
  // The guard needs a name: an unnamed temporary would leave the lock at the end of this
  // statement, before the store is touched.
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->WriteString(FDefaultSection, valueName, value);
}

void TTarvixThreadSafeXMLConfiguration::WriteEncodedString(const String& valueName, const String& value,
                                                           const String& encryptionKey) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->WriteEncodedString(FDefaultSection, valueName, value, encryptionKey);
}

void TTarvixThreadSafeXMLConfiguration::WriteInteger(const String& valueName, Integer value) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->WriteInteger(FDefaultSection, valueName, value);
}

void TTarvixThreadSafeXMLConfiguration::WriteBoolean(const String& valueName, bool value) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->WriteBoolean(FDefaultSection, valueName, value);
}

void TTarvixThreadSafeXMLConfiguration::WriteStringList(const String& valueName, TStrings* values) {
  auto lock = EnterScope(*FCriticalSection);
  // The lock covers the store, not the caller's list; a list that other threads change needs its
  // own protection.
  FXMLConfiguration->WriteStringList(FDefaultSection, valueName, values);
}

void TTarvixThreadSafeXMLConfiguration::WriteEnumeratedType(const String& valueName, PTypeInfo enumInfo,
                                                            const void* enumParam) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->WriteEnumeratedType(FDefaultSection, valueName, enumInfo, enumParam);
}

void TTarvixThreadSafeXMLConfiguration::WriteSet(const String& valueName, PTypeInfo setInfo, const void* setParam) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->WriteSet(FDefaultSection, valueName, setInfo, setParam);
}

void TTarvixThreadSafeXMLConfiguration::WriteStream(const String& valueName, TStream* stream) {
  auto lock = EnterScope(*FCriticalSection);
  // The lock is held for the whole transfer, so a slow stream keeps every other caller waiting.
  FXMLConfiguration->WriteStream(FDefaultSection, valueName, stream);
}

String TTarvixThreadSafeXMLConfiguration::ReadString(const String& valueName, const String& defaultValue) {
  auto lock = EnterScope(*FCriticalSection);
  // The result is built before the guard is destroyed, so the lookup and its return value belong
  // to the same locked step.
  return FXMLConfiguration->ReadString(FDefaultSection, valueName, defaultValue);
}

String TTarvixThreadSafeXMLConfiguration::ReadEncodedString(const String& valueName, const String& defaultValue,
                                                            const String& encryptionKey) {
  auto lock = EnterScope(*FCriticalSection);
  return FXMLConfiguration->ReadEncodedString(FDefaultSection, valueName, defaultValue, encryptionKey);
}

Integer TTarvixThreadSafeXMLConfiguration::ReadInteger(const String& valueName, Integer defaultValue) {
  auto lock = EnterScope(*FCriticalSection);
  return FXMLConfiguration->ReadInteger(FDefaultSection, valueName, defaultValue);
}

bool TTarvixThreadSafeXMLConfiguration::ReadBoolean(const String& valueName, bool defaultValue) {
  auto lock = EnterScope(*FCriticalSection);
  return FXMLConfiguration->ReadBoolean(FDefaultSection, valueName, defaultValue);
}

void TTarvixThreadSafeXMLConfiguration::ReadStringList(const String& valueName, TStrings* values) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->ReadStringList(FDefaultSection, valueName, values);
}

Integer TTarvixThreadSafeXMLConfiguration::ReadEnumeratedType(const String& valueName, PTypeInfo enumInfo) {
  auto lock = EnterScope(*FCriticalSection);
  // A result of 0 is ambiguous: the first value of the type, an absent value or an unknown name.
  // ValueNameExists rules out the absent case.
  return FXMLConfiguration->ReadEnumeratedType(FDefaultSection, valueName, enumInfo);
}

void TTarvixThreadSafeXMLConfiguration::ReadSet(const String& valueName, PTypeInfo setInfo, void* setParam) {
  auto lock = EnterScope(*FCriticalSection);
  // An absent value leaves the set untouched, so the caller has to initialise it beforehand.
  FXMLConfiguration->ReadSet(FDefaultSection, valueName, setInfo, setParam);
}

bool TTarvixThreadSafeXMLConfiguration::ReadStream(const String& valueName, TStream* stream) {
  auto lock = EnterScope(*FCriticalSection);
  // False covers both an absent value and one stored with no bytes.
  return FXMLConfiguration->ReadStream(FDefaultSection, valueName, stream);
}

bool TTarvixThreadSafeXMLConfiguration::DeleteValue(const String& valueName) {
  auto lock = EnterScope(*FCriticalSection);
  return FXMLConfiguration->DeleteValue(FDefaultSection, valueName);
}

bool TTarvixThreadSafeXMLConfiguration::ValueNameExists(const String& valueName) {
  auto lock = EnterScope(*FCriticalSection);
  return FXMLConfiguration->ValueNameExists(FDefaultSection, valueName);
}

void TTarvixThreadSafeXMLConfiguration::GetValueNames(TStrings* valueNames) {
  auto lock = EnterScope(*FCriticalSection);
  // String lists are stored as sections and do not appear here: after WriteStringList(u"Recent",
  // list), ValueNameExists(u"Recent") is true, yet "Recent" is not among these names.
  FXMLConfiguration->GetValueNames(FDefaultSection, valueNames);
}

String TTarvixThreadSafeXMLConfiguration::ToString() const {
  auto lock = EnterScope(*FCriticalSection);
  return FXMLConfiguration->ToString();
}

// The cast picks the const overload, which takes the lock; without it this method would call
// itself without end.
String TTarvixThreadSafeXMLConfiguration::ToString() { return std::as_const(*this).ToString(); }

void TTarvixThreadSafeXMLConfiguration::FromString(const String& value) {
  auto lock = EnterScope(*FCriticalSection);
  // Replaces rather than merges: values missing from the new text are gone afterwards, and reading
  // them gives the defaults.
  FXMLConfiguration->FromString(value);
}

void TTarvixThreadSafeXMLConfiguration::SaveToFile(const String& fileName) {
  auto lock = EnterScope(*FCriticalSection);
  // Holding the lock across the write keeps changes by other threads out of a half-written
  // document.
  FXMLConfiguration->SaveToFile(fileName);
}

void TTarvixThreadSafeXMLConfiguration::LoadFromFile(const String& fileName) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->LoadFromFile(fileName);
}

void TTarvixThreadSafeXMLConfiguration::SaveToStream(TStream* stream) {
  auto lock = EnterScope(*FCriticalSection);
  FXMLConfiguration->SaveToStream(stream);
}

void TTarvixThreadSafeXMLConfiguration::LoadFromStream(TStream* stream) {
  auto lock = EnterScope(*FCriticalSection);
  // Reading starts at the current position, so a stream just filled by SaveToStream has to be
  // rewound first.
  FXMLConfiguration->LoadFromStream(stream);
}

}  // namespace foundation
