#pragma once
// Named contexts of a provider: alternative views of its items. A context
// list belongs to a provider and may have an ancestor context.

#include "support/DataPersistent.h"

namespace support {

inline constexpr const char16_t* SContextNeedsList = u"Cannot create a context without a context list owner";
inline constexpr const char16_t* SContextExists = u"A context with that name already exists";

class TAuxBaseDataContexts : public TExtensibleInterfacedPersistent, public virtual IAuxDataContexts {
  QM_CLASS(TAuxBaseDataContexts, TExtensibleInterfacedPersistent)
  QM_INTERFACES(IAuxDataContexts)
 public:
  // With a manager class, the list gets a manager extension of it.
  TAuxBaseDataContexts(const Ref<IAuxDataProvider>& provider, const Ref<IAuxDataContext>& ancestor,
                       TClass managerClass = nullptr)
      : FProvider(provider), FAncestor(ancestor), FManagerClass(managerClass) {}
  void CreateBuiltInExtensions() override;

  virtual void InternalAdd(const Ref<IAuxDataContext>& context) = 0;
  virtual void InternalDelete(Integer index) = 0;
  virtual void InternalRemove(const Ref<IAuxDataContext>& context) = 0;
  virtual void InternalClear() = 0;

  Ref<IAuxDataProvider> ContextsProvider() override { return FProvider; }
  Ref<IAuxDataContext> AncestorContext() override { return FAncestor; }
  // The first segment (up to "\\" or "/") names a context of this list,
  // without regard to case; ".." climbs to the ancestor's list, and a
  // leading separator in a list with an ancestor restarts at the
  // provider's root list.
  Ref<IAuxDataContext> FindContextByPath(const String& path) override;
  // By identity, from the last; -1 when absent.
  Integer IndexOfContext(const Ref<IAuxDataContext>& context) override;

 protected:
  Ref<IAuxDataProvider> FProvider;
  Ref<IAuxDataContext> FDsgnContext;
  Ref<IAuxDataContext> FAncestor;
  TClass FManagerClass;
};

class TAuxDataContexts : public TAuxBaseDataContexts {
  QM_CLASS(TAuxDataContexts, TAuxBaseDataContexts)
 public:
  using TAuxBaseDataContexts::TAuxBaseDataContexts;
  // Announced to the provider; EAuxDataContexts "A context with that name
  // already exists" for another context of the name; the same context
  // again changes nothing.
  void InternalAdd(const Ref<IAuxDataContext>& context) override;
  // A context that may not be deleted stays, silently.
  void InternalDelete(Integer index) override;
  void InternalRemove(const Ref<IAuxDataContext>& context) override;
  // Empties the list without announcements.
  void InternalClear() override { FContexts.clear(); }
  Integer ContextCount() override { return static_cast<Integer>(FContexts.size()); }
  Ref<IAuxDataContext> ContextAt(Integer index) override;

 private:
  std::vector<Ref<IAuxDataContext>> FContexts;
};

class TAuxBaseDataContextsManager : public TAggregatedPersistentEx, public virtual IAuxDataContextsManager {
  QM_CLASS(TAuxBaseDataContextsManager, TAggregatedPersistentEx)
  QM_INTERFACES(IAuxDataContextsManager)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
  Ref<IAuxDataContext> AddContext(const Ref<IAuxDataContext>& context) override;
  void DeleteContext(const Ref<IAuxDataContext>& context) override;
  void ClearContexts() override;

 private:
  TAuxBaseDataContexts* List() { return static_cast<TAuxBaseDataContexts*>(Owner()); }
};

class TAuxBaseDataContext : public TExtensibleInterfacedPersistent, public virtual IAuxDataContext {
  QM_CLASS(TAuxBaseDataContext, TExtensibleInterfacedPersistent)
  QM_INTERFACES(IAuxDataContext)
 public:
  // EAuxDataContexts "Cannot create a context without a context list owner"
  // without a list.
  TAuxBaseDataContext(TAuxBaseDataContexts* contexts, const TAuxDataContextID& name);
  // Takes the name, as a rename.
  void AfterConstruction() override;

  // EAuxDataContexts "A context with that name already exists" when another
  // context of the list has it.
  virtual void Rename(const TAuxDataContextID& name);
  TObject* ImplementingObject() override { return this; }
  Ref<IAuxDataContexts> OwnerContexts() override;
  bool MayBeDeleted() override { return true; }
  // Taken at construction from a process-wide counter: unlike the address,
  // no later context has it, so texts kept per context never pass on.
  uint64_t Serial() const { return FSerial; }
  // Only contexts that cannot be deleted are streamed.
  virtual bool CanStream() { return !MayBeDeleted(); }

 protected:
  virtual void StoreName(const TAuxDataContextID& name) = 0;

 private:
  TAuxBaseDataContexts* FContexts;
  TAuxDataContextID FInitialName;
  uint64_t FSerial;
};

class TAuxDataContext : public TAuxBaseDataContext {
  QM_CLASS(TAuxDataContext, TAuxBaseDataContext)
 public:
  using TAuxBaseDataContext::TAuxBaseDataContext;
  TAuxDataContextID ContextName() override { return FName; }

 protected:
  void StoreName(const TAuxDataContextID& name) override { FName = name; }

 private:
  TAuxDataContextID FName;
};

class TAuxManagedDataContext : public TAuxDataContext, public virtual IAuxDataContextManager {
  QM_CLASS(TAuxManagedDataContext, TAuxDataContext)
  QM_INTERFACES(IAuxDataContextManager)
 public:
  using TAuxDataContext::TAuxDataContext;
  void Rename(const TAuxDataContextID& name) override { TAuxDataContext::Rename(name); }
};

// A context that is never deleted.
class TAuxFixedDataContext : public TAuxDataContext {
  QM_CLASS(TAuxFixedDataContext, TAuxDataContext)
 public:
  using TAuxDataContext::TAuxDataContext;
  bool MayBeDeleted() override { return false; }
};

}  // namespace support
