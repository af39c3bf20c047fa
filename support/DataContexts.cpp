#include "support/DataContexts.h"

#include <atomic>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace support {

namespace {
Ref<IInterface> AsInterface(const Ref<IAuxDataContext>& c) { return Ref<IInterface>(c.Get()); }
}  // namespace

// ---------------------------------------------------------------------------
// TAuxBaseDataContexts

void TAuxBaseDataContexts::CreateBuiltInExtensions() {
  inherited::CreateBuiltInExtensions();
  if (FManagerClass) CreateExtension(FManagerClass, this);
}

Ref<IAuxDataContext> TAuxBaseDataContexts::FindContextByPath(const String& path) {
  size_t sep = 0;
  while (sep < path.size() && !IsPathSeparator(path[sep])) ++sep;
  const String segment = path.substr(0, sep);
  const String rest = sep < path.size() ? path.substr(sep + 1) : String();
  if (segment == u"..") {
    if (!FAncestor) return nullptr;
    Ref<IAuxDataContexts> list = FAncestor->OwnerContexts();
    return list ? list->FindContextByPath(rest) : nullptr;
  }
  if (segment.empty() && FAncestor) {
    Ref<IAuxDataContexts> root;
    if (!FProvider || !Supports(FProvider, root)) return nullptr;
    return root->FindContextByPath(rest);
  }
  for (Integer i = ContextCount(); i-- > 0;) {
    Ref<IAuxDataContext> c = ContextAt(i);
    if (CompareText(c->ContextName(), segment) != 0) continue;
    // Nothing after the separator is no more path: "Main/" names Main, as
    // an item path does.
    if (rest.empty()) return c;
    // The rest is looked up in the match's own list, which is this one.
    Ref<IAuxDataContexts> list = c->OwnerContexts();
    return list ? list->FindContextByPath(rest) : nullptr;
  }
  return nullptr;
}

Integer TAuxBaseDataContexts::IndexOfContext(const Ref<IAuxDataContext>& context) {
  for (Integer i = ContextCount(); i-- > 0;)
    if (ContextAt(i) == context) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// TAuxDataContexts

void TAuxDataContexts::InternalAdd(const Ref<IAuxDataContext>& context) {
  const String name = context->ContextName();
  for (Integer i = ContextCount(); i-- > 0;) {
    if (CompareText(FContexts[static_cast<size_t>(i)]->ContextName(), name) != 0) continue;
    if (FContexts[static_cast<size_t>(i)] == context) return;
    throw EAuxDataContexts(SContextExists);
  }
  if (FProvider) FProvider->AnnounceChange(pcrContextAdd, AsInterface(FAncestor));
  FContexts.push_back(context);
  if (FProvider) FProvider->CompleteChange(pcrContextAdd, AsInterface(context));
}

void TAuxDataContexts::InternalDelete(Integer index) {
  if (index < 0 || index >= ContextCount()) return;
  Ref<IAuxDataContext> context = FContexts[static_cast<size_t>(index)];
  if (!context->MayBeDeleted()) return;
  Ref<IAuxDataContexts> owner = context->OwnerContexts();
  Ref<IAuxDataContext> ancestor = owner ? owner->AncestorContext() : nullptr;
  if (FProvider) FProvider->AnnounceChange(pcrContextDelete, AsInterface(context));
  FContexts.erase(FContexts.begin() + index);
  context = nullptr;
  if (FProvider) FProvider->CompleteChange(pcrContextDelete, AsInterface(ancestor));
}

void TAuxDataContexts::InternalRemove(const Ref<IAuxDataContext>& context) {
  Integer index = IndexOfContext(context);
  if (index >= 0) InternalDelete(index);
}

Ref<IAuxDataContext> TAuxDataContexts::ContextAt(Integer index) {
  if (index < 0 || index >= ContextCount()) RaiseListIndexError(index);
  return FContexts[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// Manager and contexts

Ref<IAuxDataContext> TAuxBaseDataContextsManager::AddContext(const Ref<IAuxDataContext>& context) {
  List()->InternalAdd(context);
  return context;
}

void TAuxBaseDataContextsManager::DeleteContext(const Ref<IAuxDataContext>& context) { List()->InternalRemove(context); }

void TAuxBaseDataContextsManager::ClearContexts() { List()->InternalClear(); }

namespace {
uint64_t NextContextSerial() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

TAuxBaseDataContext::TAuxBaseDataContext(TAuxBaseDataContexts* contexts, const TAuxDataContextID& name)
    : FContexts(contexts), FInitialName(name), FSerial(NextContextSerial()) {
  if (!contexts) throw EAuxDataContexts(SContextNeedsList);
}

void TAuxBaseDataContext::AfterConstruction() {
  inherited::AfterConstruction();
  // The name is stored through the subclass, which only now is whole.
  ++FRefCount;
  TScopeExit release([this] { --FRefCount; });
  Rename(FInitialName);
}

void TAuxBaseDataContext::Rename(const TAuxDataContextID& name) {
  if (name == ContextName()) return;
  Ref<IAuxDataContext> found = FContexts->FindContextByPath(name);
  if (found && found.Get() != static_cast<IAuxDataContext*>(this)) throw EAuxDataContexts(SContextExists);
  StoreName(name);
}

Ref<IAuxDataContexts> TAuxBaseDataContext::OwnerContexts() { return Ref<IAuxDataContexts>(FContexts); }

}  // namespace support

QM_CLASS_IMPL(support::TAuxBaseDataContexts)
QM_CLASS_IMPL(support::TAuxDataContexts)
QM_CLASS_IMPL(support::TAuxBaseDataContextsManager)
QM_CLASS_IMPL(support::TAuxBaseDataContext)
QM_CLASS_IMPL(support::TAuxDataContext)
QM_CLASS_IMPL(support::TAuxManagedDataContext)
QM_CLASS_IMPL(support::TAuxFixedDataContext)
