#include "support/DataPersistent.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace support {

void RaiseListIndexError(Integer index) { qm_detail::ListIndexError(index); }

// ---------------------------------------------------------------------------
// TExtensibleInterfacedPersistent

TExtensibleInterfacedPersistent::~TExtensibleInterfacedPersistent() { ClearExtensions(); }

int32_t TExtensibleInterfacedPersistent::_AddRef() { return ++FRefCount; }

int32_t TExtensibleInterfacedPersistent::_Release() {
  int32_t count = --FRefCount;
  if (count == 0 && !FDestroying) {
    FDestroying = true;
    FreeObject(this);
  }
  return count;
}

HRESULT TExtensibleInterfacedPersistent::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) {
    _AddRef();
    return S_OK;
  }
  for (size_t i = FAdditionalIntfImpl.size(); i-- > 0;) {
    TAggregatedPersistentEx* ext = FAdditionalIntfImpl[i];
    if (ext && !ext->HidesInterfaces() && ext->QueryOwnInterface(iid, obj)) return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

bool TExtensibleInterfacedPersistent::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

void TExtensibleInterfacedPersistent::AfterConstruction() {
  inherited::AfterConstruction();
  CreateBuiltInExtensions();
  --FRefCount;
}

void TExtensibleInterfacedPersistent::BeforeDestruction() {
  if (FRefCount.load() != 0 && !FDestroying) throw EInvalidPointer(u"Invalid pointer operation");
  FDestroying = true;
  inherited::BeforeDestruction();
}

bool TExtensibleInterfacedPersistent::CanStreamExtension(TAggregatedPersistentEx* extension) {
  // Streamable are the extensions whose class is registered for streaming.
  return GetClass(extension->ClassName()) != nullptr;
}

void TExtensibleInterfacedPersistent::AddExtension(TAggregatedPersistentEx* extension) {
  for (TAggregatedPersistentEx* e : FAdditionalIntfImpl)
    if (e && e->InheritsFrom(extension->ClassType())) throw EAuxException(SExtensionExists);
  FAdditionalIntfImpl.push_back(extension);
}

void TExtensibleInterfacedPersistent::RemoveExtension(TAggregatedPersistentEx* extension) {
  if (std::find(FAdditionalIntfImpl.begin(), FAdditionalIntfImpl.end(), extension) != FAdditionalIntfImpl.end())
    FreeObject(extension);  // its destructor takes it out of the list
}

TAggregatedPersistentEx* TExtensibleInterfacedPersistent::Extensions(Integer index) const {
  if (index < 0 || index >= ExtensionCount()) RaiseListIndexError(index);
  return FAdditionalIntfImpl[static_cast<size_t>(index)];
}

void TExtensibleInterfacedPersistent::ForgetExtension(TAggregatedPersistentEx* extension) {
  auto it = std::find(FAdditionalIntfImpl.begin(), FAdditionalIntfImpl.end(), extension);
  if (it != FAdditionalIntfImpl.end()) FAdditionalIntfImpl.erase(it);
}

Integer TExtensibleInterfacedPersistent::IndexOfExtensionClass(TClass cls) const {
  for (size_t i = FAdditionalIntfImpl.size(); i-- > 0;)
    if (FAdditionalIntfImpl[i] && FAdditionalIntfImpl[i]->InheritsFrom(cls)) return static_cast<Integer>(i);
  return -1;
}

void TExtensibleInterfacedPersistent::ClearExtensions() {
  while (!FAdditionalIntfImpl.empty()) FreeObject(FAdditionalIntfImpl.back());
}

// ---------------------------------------------------------------------------
// TAggregatedPersistent

int32_t TAggregatedPersistent::_AddRef() { return FController ? FController->_AddRef() : -1; }

int32_t TAggregatedPersistent::_Release() { return FController ? FController->_Release() : -1; }

HRESULT TAggregatedPersistent::QueryInterface(const TGUID& iid, void** obj) {
  if (FController) return FController->QueryInterface(iid, obj);
  return QueryOwnInterface(iid, obj) ? S_OK : E_NOINTERFACE;
}

bool TAggregatedPersistent::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

bool TAggregatedPersistent::QueryOwnInterface(const TGUID& iid, void** obj) {
  // IInterface is the controller's: an extension never stands for it.
  if (iid == IInterface::IID || !GetInterface(iid, obj)) {
    *obj = nullptr;
    return false;
  }
  _AddRef();
  return true;
}

// ---------------------------------------------------------------------------
// TAggregatedPersistentEx

TAggregatedPersistentEx::TAggregatedPersistentEx(TExtensibleInterfacedPersistent* owner)
    : TAggregatedPersistent(static_cast<IInterface*>(owner)), FOwner(owner) {}

TAggregatedPersistentEx::~TAggregatedPersistentEx() {
  if (FOwner) FOwner->ForgetExtension(this);
}

void TAggregatedPersistentEx::AfterConstruction() {
  inherited::AfterConstruction();
  FOwner->AddExtension(this);
}

// ---------------------------------------------------------------------------
// Makers

namespace {
struct TMakers {
  std::mutex Lock;
  std::map<TClass, TExtensionMaker> Map;
};
TMakers& Makers() {
  static TMakers m;
  return m;
}
}  // namespace

void RegisterExtensionMaker(TClass cls, TExtensionMaker maker) {
  TMakers& m = Makers();
  std::lock_guard<std::mutex> lock(m.Lock);
  m.Map[cls] = maker;
}

TAggregatedPersistentEx* CreateExtension(TClass cls, TExtensibleInterfacedPersistent* owner) {
  TExtensionMaker maker = nullptr;
  {
    TMakers& m = Makers();
    std::lock_guard<std::mutex> lock(m.Lock);
    for (TClass c = cls; c && !maker; c = c->Parent)
      if (auto it = m.Map.find(c); it != m.Map.end()) maker = it->second;
  }
  return maker ? maker(owner) : nullptr;
}

// ---------------------------------------------------------------------------
// Streaming

String& THackWriter::PropPathField(TFiler* filer) {
  auto* writer = dynamic_cast<TWriter*>(filer);
  if (!writer) throw EAuxException(SInternalError);
  // The member reached through this class is the writer's own field.
  return writer->*(&THackWriter::FPropPath);
}

void THackWriter::SetPropPath(TFiler* filer, const String& value) {
  String& path = PropPathField(filer);
  if (path != value) path = value;
}

namespace data_streaming {

void WriteEntries(TWriter* writer, const std::function<void(const std::function<void(TPersistent*)>&)>& each) {
  writer->WriteValue(vaCollection);
  const String saved = THackWriter::GetPropPath(writer);
  THackWriter::SetPropPath(writer, u"");
  TScopeExit restore([&] { THackWriter::SetPropPath(writer, saved); });
  each([&](TPersistent* entry) {
    writer->WriteListBegin();
    writer->WriteStr(u"ClassName");
    writer->WriteString(entry->ClassName());
    writer->WriteProperties(entry);
    writer->WriteListEnd();
  });
  writer->WriteListEnd();
}

void ReadCollectionMarker(TReader* reader) {
  if (reader->ReadValue() != vaCollection) throw EReadError(SExpectedCollection);
}

TClass ReadEntryClass(TReader* reader, TClass base) {
  if (reader->EndOfList() || !SameText(reader->ReadStr(), u"ClassName")) throw EReadError(SMissingClassName);
  TClass cls = GetClass(reader->ReadString());
  if (!cls || !TObject::ClassInheritsFrom(cls, base)) throw EReadError(SInvalidClassType);
  return cls;
}

void ReadEntryProperties(TReader* reader, TPersistent* instance) {
  while (!reader->EndOfList()) reader->ReadProperty(instance);
  reader->ReadListEnd();
}

}  // namespace data_streaming

void TExtensibleInterfacedPersistent::DefineProperties(TFiler* filer) {
  inherited::DefineProperties(filer);
  const bool any = std::any_of(FAdditionalIntfImpl.begin(), FAdditionalIntfImpl.end(),
                               [&](TAggregatedPersistentEx* e) { return CanStreamExtension(e); });
  filer->DefineProperty(
      u"Extensions",
      [this](TReader* reader) {
        // Interfaces taken while reading must not free the object.
        SuspendRefCount();
        TScopeExit resume([this] { ResumeRefCount(); });
        data_streaming::ReadCollectionMarker(reader);
        while (!reader->EndOfList()) {
          reader->ReadListBegin();
          TClass cls = data_streaming::ReadEntryClass(reader, TAggregatedPersistentEx::StaticClass());
          const Integer index = IndexOfExtensionClass(cls);
          TAggregatedPersistentEx* extension = index >= 0 ? Extensions(index) : CreateExtension(cls, this);
          if (!extension) throw EReadError(SInvalidClassType);
          data_streaming::ReadEntryProperties(reader, extension);
        }
        reader->ReadListEnd();
      },
      [this](TWriter* writer) {
        data_streaming::WriteEntries(writer, [this](const std::function<void(TPersistent*)>& write) {
          for (TAggregatedPersistentEx* e : std::vector<TAggregatedPersistentEx*>(FAdditionalIntfImpl))
            if (CanStreamExtension(e)) write(e);
        });
      },
      any);
}

}  // namespace support

QM_CLASS_IMPL(support::TExtensibleInterfacedPersistent)
QM_CLASS_IMPL(support::TAggregatedPersistent)
QM_CLASS_IMPL(support::TAggregatedPersistentEx)

QM_CLASS_IMPL(support::THackWriter)
