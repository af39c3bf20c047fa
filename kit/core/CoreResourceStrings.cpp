// The resource-string repository of the core unit.
#include <algorithm>

#include "kit/core/Core.h"
#include "kit/internal/CoreInternal.h"
#include "platform/rtl/Strings.h"

namespace kit {

String qmLoadResString(const TqmResString* resString) {
  if (!resString) return String();
  return resString->Translated ? resString->Translation : String(resString->DefaultText);
}

void qmSetResStringTranslation(const TqmResString* resString, const String& text) {
  if (!resString) return;
  resString->Translation = text;
  resString->Translated = true;
}

// ---------------------------------------------------------------------------
// TqmProductResourceStrings

TqmProductResourceStrings::TqmProductResourceStrings(const String& name, TqmAddResourceStringsProcedure initializeProc)
    : FName(name), FInitializeProc(initializeProc) {
  if (FInitializeProc) FInitializeProc(this);
}

size_t TqmProductResourceStrings::LowerBound(const String& name) const {
  auto it = std::lower_bound(FResStringNames.begin(), FResStringNames.end(), name,
                             [](const TEntry& e, const String& n) { return CompareText(e.Name, n) < 0; });
  return static_cast<size_t>(it - FResStringNames.begin());
}

void TqmProductResourceStrings::Add(const String& resStringName, const TqmResString* resStringAddr) {
  const size_t at = LowerBound(resStringName);
  if (at < FResStringNames.size() && CompareText(FResStringNames[at].Name, resStringName) == 0) return;
  FResStringNames.insert(FResStringNames.begin() + static_cast<std::ptrdiff_t>(at), TEntry{resStringName, resStringAddr});
}

int TqmProductResourceStrings::GetIndexByName(const String& name) const {
  const size_t at = LowerBound(name);
  if (at < FResStringNames.size() && CompareText(FResStringNames[at].Name, name) == 0) return static_cast<int>(at);
  return -1;
}

const String& TqmProductResourceStrings::Names(int index) const { return FResStringNames.at(static_cast<size_t>(index)).Name; }

String TqmProductResourceStrings::Values(int index) const { return qmLoadResString(Addresses(index)); }

const TqmResString* TqmProductResourceStrings::Addresses(int index) const {
  return FResStringNames.at(static_cast<size_t>(index)).Address;
}

void TqmProductResourceStrings::TranslateStrings() {
  TqmResourceStringsRepository* repository = qmGlobalResourceStringsRepository();
  if (!repository || !repository->OnTranslateResString) return;
  for (const TEntry& e : FResStringNames) repository->OnTranslateResString(e.Name, e.Address);
}

// ---------------------------------------------------------------------------
// TqmResourceStringsRepository

TqmResourceStringsRepository::~TqmResourceStringsRepository() {
  for (TqmProductResourceStrings* p : FProducts) delete p;
}

void TqmResourceStringsRepository::AddListener(IqmLocalizerListener* listener) {
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TqmResourceStringsRepository::RemoveListener(IqmLocalizerListener* listener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), listener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TqmResourceStringsRepository::NotifyListeners() {
  // A listener may remove itself (or another) while it hears the news.
  const std::vector<IqmLocalizerListener*> listeners = FListeners;
  for (IqmLocalizerListener* l : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) l->TranslationChanged();
}

void TqmResourceStringsRepository::RegisterProduct(const String& productName,
                                                   TqmAddResourceStringsProcedure addStringsProc) {
  FProducts.push_back(new TqmProductResourceStrings(productName, addStringsProc));
}

void TqmResourceStringsRepository::UnRegisterProduct(const String& productName) {
  const int i = GetProductIndexByName(productName);
  if (i < 0) return;
  TqmProductResourceStrings* p = FProducts[static_cast<size_t>(i)];
  FProducts.erase(FProducts.begin() + i);
  delete p;
}

int TqmResourceStringsRepository::GetProductIndexByName(const String& name) const {
  for (size_t i = 0; i < FProducts.size(); ++i)
    if (FProducts[i]->Name() == name) return static_cast<int>(i);
  return -1;
}

String TqmResourceStringsRepository::GetOriginalValue(const String& name) const {
  for (TqmProductResourceStrings* p : FProducts) {
    const int i = p->GetIndexByName(name);
    if (i >= 0) return String(p->Addresses(i)->DefaultText);
  }
  return String();
}

void TqmResourceStringsRepository::Translate() {
  if (!OnTranslateResString) return;
  for (TqmProductResourceStrings* p : FProducts) p->TranslateStrings();
}

TqmProductResourceStrings* TqmResourceStringsRepository::Products(int index) const {
  return FProducts.at(static_cast<size_t>(index));
}

namespace {
TqmResourceStringsRepository* gRepository = nullptr;
}  // namespace

TqmResourceStringsRepository* qmGlobalResourceStringsRepository() {
  if (!gRepository && !kit_detail::CoreUnitFinalized()) gRepository = new TqmResourceStringsRepository();
  return gRepository;
}

}  // namespace kit

void kit_detail::FreeGlobalResourceStringsRepository() {
  delete kit::gRepository;
  kit::gRepository = nullptr;
}
