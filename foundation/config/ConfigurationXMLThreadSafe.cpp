// TTarvixThreadSafeXMLConfiguration: every call forwarded to the store under
// the lock, with the fixed section where the store takes a path.
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/Threads.h"

namespace foundation {

namespace {

// Holds the lock for one call and lets it go on every way out, a raise too.
class TLockScope {
 public:
  explicit TLockScope(TCriticalSection* lock) : FLock(lock) { FLock->Enter(); }
  ~TLockScope() { FLock->Leave(); }
  TLockScope(const TLockScope&) = delete;
  TLockScope& operator=(const TLockScope&) = delete;

 private:
  TCriticalSection* FLock;
};

}  // namespace

TTarvixThreadSafeXMLConfiguration::TTarvixThreadSafeXMLConfiguration()
    : FXMLConfiguration(MakeOwned<TBaseTarvixXMLConfiguration>(nullptr)),
      FCriticalSection(MakeOwned<TCriticalSection>()),
      FDefaultSection(u"Config") {}

TTarvixThreadSafeXMLConfiguration::~TTarvixThreadSafeXMLConfiguration() {
  // The store goes first, then the lock.
  FXMLConfiguration.reset();
  FCriticalSection.reset();
}

void TTarvixThreadSafeXMLConfiguration::WriteString(const String& valueName, const String& value) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteString(FDefaultSection, valueName, value);
}

void TTarvixThreadSafeXMLConfiguration::WriteEncodedString(const String& valueName, const String& value,
                                                           const String& encryptionKey) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteEncodedString(FDefaultSection, valueName, value, encryptionKey);
}

void TTarvixThreadSafeXMLConfiguration::WriteInteger(const String& valueName, Integer value) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteInteger(FDefaultSection, valueName, value);
}

void TTarvixThreadSafeXMLConfiguration::WriteBoolean(const String& valueName, bool value) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteBoolean(FDefaultSection, valueName, value);
}

void TTarvixThreadSafeXMLConfiguration::WriteStringList(const String& valueName, TStrings* values) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteStringList(FDefaultSection, valueName, values);
}

void TTarvixThreadSafeXMLConfiguration::WriteEnumeratedType(const String& valueName, PTypeInfo enumInfo,
                                                            const void* enumParam) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteEnumeratedType(FDefaultSection, valueName, enumInfo, enumParam);
}

void TTarvixThreadSafeXMLConfiguration::WriteSet(const String& valueName, PTypeInfo setInfo, const void* setParam) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteSet(FDefaultSection, valueName, setInfo, setParam);
}

void TTarvixThreadSafeXMLConfiguration::WriteStream(const String& valueName, TStream* stream) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->WriteStream(FDefaultSection, valueName, stream);
}

String TTarvixThreadSafeXMLConfiguration::ReadString(const String& valueName, const String& defaultValue) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ReadString(FDefaultSection, valueName, defaultValue);
}

String TTarvixThreadSafeXMLConfiguration::ReadEncodedString(const String& valueName, const String& defaultValue,
                                                            const String& encryptionKey) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ReadEncodedString(FDefaultSection, valueName, defaultValue, encryptionKey);
}

Integer TTarvixThreadSafeXMLConfiguration::ReadInteger(const String& valueName, Integer defaultValue) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ReadInteger(FDefaultSection, valueName, defaultValue);
}

bool TTarvixThreadSafeXMLConfiguration::ReadBoolean(const String& valueName, bool defaultValue) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ReadBoolean(FDefaultSection, valueName, defaultValue);
}

void TTarvixThreadSafeXMLConfiguration::ReadStringList(const String& valueName, TStrings* values) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->ReadStringList(FDefaultSection, valueName, values);
}

Integer TTarvixThreadSafeXMLConfiguration::ReadEnumeratedType(const String& valueName, PTypeInfo enumInfo) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ReadEnumeratedType(FDefaultSection, valueName, enumInfo);
}

void TTarvixThreadSafeXMLConfiguration::ReadSet(const String& valueName, PTypeInfo setInfo, void* setParam) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->ReadSet(FDefaultSection, valueName, setInfo, setParam);
}

bool TTarvixThreadSafeXMLConfiguration::ReadStream(const String& valueName, TStream* stream) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ReadStream(FDefaultSection, valueName, stream);
}

bool TTarvixThreadSafeXMLConfiguration::DeleteValue(const String& valueName) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->DeleteValue(FDefaultSection, valueName);
}

bool TTarvixThreadSafeXMLConfiguration::ValueNameExists(const String& valueName) {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ValueNameExists(FDefaultSection, valueName);
}

void TTarvixThreadSafeXMLConfiguration::GetValueNames(TStrings* valueNames) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->GetValueNames(FDefaultSection, valueNames);
}

String TTarvixThreadSafeXMLConfiguration::ToString() {
  TLockScope lock(FCriticalSection.get());
  return FXMLConfiguration->ToString();
}

void TTarvixThreadSafeXMLConfiguration::FromString(const String& value) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->FromString(value);
}

void TTarvixThreadSafeXMLConfiguration::SaveToFile(const String& fileName) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->SaveToFile(fileName);
}

void TTarvixThreadSafeXMLConfiguration::LoadFromFile(const String& fileName) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->LoadFromFile(fileName);
}

void TTarvixThreadSafeXMLConfiguration::SaveToStream(TStream* stream) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->SaveToStream(stream);
}

void TTarvixThreadSafeXMLConfiguration::LoadFromStream(TStream* stream) {
  TLockScope lock(FCriticalSection.get());
  FXMLConfiguration->LoadFromStream(stream);
}

}  // namespace foundation
