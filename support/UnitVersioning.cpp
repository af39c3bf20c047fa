/*
 * Turns each unit's version-control keyword texts into plain names, numbers and dates, and keeps
 * them in one process-wide registry grouped by module instance. AddUnitVersionInfo fetches the
 * registry, which hands the record to the module of that instance, and the module wraps it in a
 * TUnitVersion that parses the texts anew at each call. Registry and shut-down flag share one
 * lock; once the flag is set, adding and removing do nothing until a reset.
 */
#include "support/UnitVersioning.h"

#include <mutex>

#include "platform/rtl/Collections.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Modules.h"

namespace support {

namespace {

// A null text counts as empty, since a StringView must not be built from a null pointer. Trimming
// puts a keyword's prefix at position 0, where Begins looks for it.
String Text(const char16_t* s) { return Trim(s ? StringView(s) : StringView()); }

bool Begins(const String& s, StringView prefix) { return StringView(s).substr(0, prefix.size()) == prefix; }

// The text between a keyword's prefix and its closing " $".
String Inside(const String& s, size_t prefix) {
  // The 2 is the closing blank and dollar sign. "$Revision: $" has 12 characters, fewer than 11 +
  // 2, and gives an empty text; without this test the unsigned length would wrap and the dollar
  // sign would come back.
  if (s.size() < prefix + 2) return String();
  return s.substr(prefix, s.size() - prefix - 2);
}

Integer ReadNumber(StringView s) {
  Integer code;
  return Val(s, code);
}

// The digits before `sep` from `from` on, and where the next part starts.
Integer NextPart(const String& t, size_t& from, Char sep) {
  // After the last part `from` stands one past the end, so parts that are not there read as 0:
  // "23:25" gives 23, then 25 with `from` at 6, then 0.
  if (from > t.size()) return 0;
  size_t end = t.find(sep, from);
  Integer value = ReadNumber(StringView(t).substr(from, end == String::npos ? String::npos : end - from));
  from = end == String::npos ? t.size() + 1 : end + 1;
  return value;
}

struct TRegistryState {
  std::mutex Lock;
  TOwned<TUnitVersioning> Registry;
  bool ShutDown = false;
};
// The local static is made at the first call, so a unit can register however early it starts.
TRegistryState& State() {
  static TRegistryState s;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// TUnitVersion

String TUnitVersion::RCSfile() const {
  String s = Text(FInfo->RCSfile);
  // "$RCSfile: Unit.pas,v $" becomes "Unit.pas,v" and then "Unit.pas". The last comma counts, so a
  // name may hold commas itself.
  if (Begins(s, u"$RCSfile: ")) {
    s = Inside(s, 10);
    size_t comma = s.rfind(u',');
    if (comma != String::npos) s.resize(comma);
  }
  if (Begins(s, u"$URL: ")) {
    s = Inside(s, 6);
    size_t slash = s.rfind(u'/');
    if (slash != String::npos) s.erase(0, slash + 1);
  }
  return s;
}

String TUnitVersion::Revision() const {
  String s = Text(FInfo->Revision);
  return Begins(s, u"$Revision: ") ? Inside(s, 11) : s;
}

String TUnitVersion::Date() const {
  String s = Text(FInfo->Date);
  return Begins(s, u"$Date: ") ? Inside(s, 7) : s;
}

String TUnitVersion::LogPath() const { return Text(FInfo->LogPath); }

String TUnitVersion::Extra() const { return Text(FInfo->Extra); }

TDateTime TUnitVersion::DateTime() const {
  const String d = Date();
  // The start is held to the text's length because substr throws beyond it; a date cut short
  // yields empty parts instead.
  auto part = [&](size_t from, size_t count) { return ReadNumber(StringView(d).substr(std::min(from, d.size()), count)); };
  size_t p = d.find(u'/');
  if (p == String::npos) p = d.find(u'-');
  Integer year, month, day;
  // The place of the first separator tells the order: at 4 the year leads, as in "2011-09-02";
  // elsewhere the month leads, as in "09/02/2011". Only a text with neither slash nor dash is
  // tried as day first, "02.09.2011".
  if (p == 4) {
    year = part(0, 4);
    month = part(5, 2);
    day = part(8, 2);
  } else if (p != String::npos) {
    month = part(0, 2);
    day = part(3, 2);
    year = part(6, 4);
  } else if (d.find(u'.') != String::npos) {
    day = part(0, 2);
    month = part(3, 2);
    year = part(6, 4);
  } else {
    return 0;
  }
  const size_t blank = d.find(u' ');
  const String t = blank == String::npos ? String() : Trim(StringView(d).substr(blank + 1));
  const Char sep = t.find(u':') != String::npos ? u':' : u'/';
  size_t from = 0;
  const Integer hour = NextPart(t, from, sep);
  const Integer minute = NextPart(t, from, sep);
  const Integer second = NextPart(t, from, sep);
  return EncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day)) +
         EncodeTime(static_cast<Word>(hour), static_cast<Word>(minute), static_cast<Word>(second), 0);
}

String TUnitVersion::Summary() const {
  String s = LogPath() + u"\t" + RCSfile() + u"\t" + Revision() + u"\t" + Date();
  const String extra = Extra();
  if (!extra.empty()) s += u"\t" + extra;
  return s;
}

// ---------------------------------------------------------------------------
// TUnitVersioningModule

TUnitVersion* TUnitVersioningModule::Items(Integer index) const {
  if (index < 0 || index >= Count()) qm_detail::ListIndexError(index);
  return FItems[static_cast<size_t>(index)].get();
}

// Only the pointer is kept, so the record must outlive the module's item.
void TUnitVersioningModule::Add(PUnitVersionInfo info) { FItems.push_back(MakeOwned<TUnitVersion>(info)); }

// Compares addresses, not texts: two records with equal keywords are two items.
Integer TUnitVersioningModule::FindInfoIndex(PUnitVersionInfo info) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Info() == info) return static_cast<Integer>(i);
  return -1;
}

Integer TUnitVersioningModule::IndexOf(const String& rcsFile, const String& logPath) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (CompareText(FItems[i]->RCSfile(), rcsFile) == 0 &&
        (logPath == u"*" || CompareText(FItems[i]->LogPath(), logPath) == 0))
      return static_cast<Integer>(i);
  return -1;
}

TUnitVersion* TUnitVersioningModule::FindUnit(const String& rcsFile, const String& logPath) const {
  Integer i = IndexOf(rcsFile, logPath);
  return i < 0 ? nullptr : Items(i);
}

// ---------------------------------------------------------------------------
// TUnitVersioning

void TUnitVersioning::Add(HINSTANCE instance, PUnitVersionInfo info) {
  // The search before the push keeps one module for each instance, and the address check makes a
  // repeated registration harmless.
  for (auto& m : FModules)
    if (m->Instance() == instance) {
      if (m->FindInfoIndex(info) < 0) m->Add(info);
      return;
    }
  FModules.push_back(MakeOwned<TUnitVersioningModule>(instance));
  FModules.back()->Add(info);
}

void TUnitVersioning::UnregisterModule(HINSTANCE instance) {
  for (size_t i = FModules.size(); i-- > 0;)
    if (FModules[i]->Instance() == instance) {
      FModules.erase(FModules.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  // Outside the loop on purpose: providers hear of the instance even when it had no module here.
  for (auto& p : FProviders) p->ReleaseModuleUnitVersioningInfo(instance);
}

void TUnitVersioning::PruneModules() {
  // Runs backwards so that an erase moves only entries already visited. Erasing frees the module's
  // items, so a TUnitVersion pointer must not be kept across a call that prunes.
  for (size_t i = FModules.size(); i-- > 0;) {
    Char name[1024];
    if (GetModuleFileName(reinterpret_cast<HMODULE>(FModules[i]->Instance()), name, 1024) == 0)
      FModules.erase(FModules.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Does not prune, so after one ModuleCount the indexes stay put while a caller loops through them.
TUnitVersioningModule* TUnitVersioning::Modules(Integer index) const {
  if (index < 0 || index >= static_cast<Integer>(FModules.size())) qm_detail::ListIndexError(index);
  return FModules[static_cast<size_t>(index)].get();
}

Integer TUnitVersioning::Count() {
  PruneModules();
  Integer n = 0;
  for (auto& m : FModules) n += m->Count();
  return n;
}

TUnitVersion* TUnitVersioning::Items(Integer index) {
  PruneModules();
  if (index < 0) return nullptr;
  // With modules of 3 and 2 items, index 4 passes the first, becomes 1 and picks the second
  // module's last item.
  for (auto& m : FModules) {
    if (index < m->Count()) return m->Items(index);
    index -= m->Count();
  }
  return nullptr;
}

Integer TUnitVersioning::ModuleCount() {
  PruneModules();
  return static_cast<Integer>(FModules.size());
}

TUnitVersion* TUnitVersioning::FindUnit(const String& rcsFile, const String& logPath) const {
  for (auto& m : FModules)
    if (TUnitVersion* u = m->FindUnit(rcsFile, logPath)) return u;
  return nullptr;
}

// Counts the items of the modules passed, the numbering Items uses. The result fits Items only
// while no module goes in between, as Items prunes and this does not.
Integer TUnitVersioning::IndexOf(const String& rcsFile, const String& logPath) const {
  Integer base = 0;
  for (auto& m : FModules) {
    Integer i = m->IndexOf(rcsFile, logPath);
    if (i >= 0) return base + i;
    base += m->Count();
  }
  return -1;
}

void TUnitVersioning::RegisterProvider(TUnitVersioningProviderClass providerClass) {
  for (auto& p : FProviders)
    if (p->ClassType() == providerClass) return;
  TObject* made = CreateInstance(providerClass);
  // A class that is no provider is freed again and ignored without an error.
  auto* provider = dynamic_cast<TCustomUnitVersioningProvider*>(made);
  if (!provider) {
    FreeObject(made);
    return;
  }
  FProviders.emplace_back(provider);
}

void TUnitVersioning::LoadModuleUnitVersioningInfo(HINSTANCE instance) {
  for (auto& p : FProviders) p->LoadModuleUnitVersioningInfo(instance);
}

// ---------------------------------------------------------------------------
// The process's registry

TUnitVersioning* AcquireUnitVersioningRegistry() {
  // The pointer stays the state's own; it is good until the shut-down or a reset, and callers must
  // not free it.
  TRegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  if (s.ShutDown) return nullptr;
  if (!s.Registry) s.Registry = MakeOwned<TUnitVersioning>();
  return s.Registry.get();
}

void AddUnitVersionInfo(HINSTANCE instance, PUnitVersionInfo info) {
  if (TUnitVersioning* r = AcquireUnitVersioningRegistry()) r->Add(instance, info);
}

void RemoveUnitVersionInfo(HINSTANCE instance) {
  if (TUnitVersioning* r = AcquireUnitVersioningRegistry()) r->UnregisterModule(instance);
}

void ShutDownUnitVersioningRegistry() {
  TRegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  // The registry is destroyed under the lock, so no provider's destructor may ask for the
  // registry: the mutex is not recursive.
  s.ShutDown = true;
  s.Registry.reset();
}

void ResetUnitVersioningRegistry() {
  TRegistryState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  s.ShutDown = false;
  s.Registry.reset();
}

}  // namespace support

QM_CLASS_IMPL(support::TUnitVersion)
QM_CLASS_IMPL(support::TUnitVersioningModule)
QM_CLASS_IMPL(support::TCustomUnitVersioningProvider)
QM_CLASS_IMPL(support::TUnitVersioning)
