#pragma once
// The two bases of the data-provider objects. An extensible persistent is
// counted through its interfaces and can be extended at run time by
// aggregated objects, each adding interfaces of its own; an aggregated
// persistent implements interfaces on behalf of a controller whose count it
// shares.
//
// Pascal's virtual GetInterface, which searches the extensions, is
// QueryInterface here: asking through an interface (Supports on a Ref)
// finds what the extensions add, while the object's own interface table
// lists only its own interfaces.

#include <atomic>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "support/DataProviderIntf.h"
#include "support/Forward.h"

namespace support {

inline constexpr const char16_t* SExtensionExists = u"Implementation of that class already exists";

// EListError "List index out of bounds (<index>)", for the framework's lists.
[[noreturn]] void RaiseListIndexError(Integer index);

class TExtensibleInterfacedPersistent : public TPersistent, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TExtensibleInterfacedPersistent, TPersistent)
 public:
  TExtensibleInterfacedPersistent() = default;
  ~TExtensibleInterfacedPersistent() override;
  TExtensibleInterfacedPersistent(const TExtensibleInterfacedPersistent&) = delete;
  TExtensibleInterfacedPersistent& operator=(const TExtensibleInterfacedPersistent&) = delete;

  int32_t _AddRef() override;
  // The release that reaches 0 frees the object.
  int32_t _Release() override;
  // Own interfaces first, then the extensions from the last to the first.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  bool GetInterface(const TGUID& iid, void** obj) override;
  Integer RefCount() const { return FRefCount.load(); }

  // Creates the built-in extensions, then drops the count held while the
  // object was made.
  void AfterConstruction() override;
  // EInvalidPointer while references are held.
  void BeforeDestruction() override;

  // Descendants make the extensions they always have here.
  virtual void CreateBuiltInExtensions() {}
  virtual bool CanStreamExtension(TAggregatedPersistentEx* extension);

  // EAuxException "Implementation of that class already exists" when an
  // extension of that class (or a descendant of it) is there.
  void AddExtension(TAggregatedPersistentEx* extension);
  // Frees the extension.
  void RemoveExtension(TAggregatedPersistentEx* extension);
  // The last position of an extension of the class, or -1.
  Integer IndexOfExtensionClass(TClass cls) const;
  // Frees every extension, last first.
  void ClearExtensions();
  Integer ExtensionCount() const { return static_cast<Integer>(FAdditionalIntfImpl.size()); }
  // EListError outside the list.
  TAggregatedPersistentEx* Extensions(Integer index) const;
  // One reference more or less, around work that takes and drops
  // references (streaming), so that it does not free the object.
  void SuspendRefCount() { _AddRef(); }
  void ResumeRefCount() { _Release(); }

 protected:
  friend class TAggregatedPersistentEx;
  // Takes an extension out of the list without freeing it.
  void ForgetExtension(TAggregatedPersistentEx* extension);

  std::vector<TAggregatedPersistentEx*> FAdditionalIntfImpl;
  std::atomic<int32_t> FRefCount{1};
  bool FDestroying = false;
};

class TAggregatedPersistent : public TPersistent, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TAggregatedPersistent, TPersistent)
 public:
  explicit TAggregatedPersistent(IInterface* controller) : FController(controller) {}
  TAggregatedPersistent(const TAggregatedPersistent&) = delete;
  TAggregatedPersistent& operator=(const TAggregatedPersistent&) = delete;
  IInterface* Controller() const { return FController; }

  // Counting and queries go to the controller.
  int32_t _AddRef() override;
  int32_t _Release() override;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  // Own interfaces only.
  bool GetInterface(const TGUID& iid, void** obj) override;
  // What this object answers for the controller's query: a counted pointer
  // to one of its own interfaces.
  virtual bool QueryOwnInterface(const TGUID& iid, void** obj);

 private:
  IInterface* FController;
};

class TAggregatedPersistentEx : public TAggregatedPersistent {
  QM_CLASS(TAggregatedPersistentEx, TAggregatedPersistent)
 public:
  explicit TAggregatedPersistentEx(TExtensibleInterfacedPersistent* owner);
  ~TAggregatedPersistentEx() override;
  TExtensibleInterfacedPersistent* Owner() const { return FOwner; }
  // Joins the owner's extensions.
  void AfterConstruction() override;
  // An extension that hides its interfaces is passed over by queries.
  virtual bool HidesInterfaces() { return false; }

 private:
  TExtensibleInterfacedPersistent* FOwner;
};

// The virtual constructor Create(AOwner) of extension classes: a class
// reference makes its extension through the maker registered for it.
using TExtensionMaker = TAggregatedPersistentEx* (*)(TExtensibleInterfacedPersistent* owner);
void RegisterExtensionMaker(TClass cls, TExtensionMaker maker);
// The new extension of the class (or of its nearest ancestor with a maker)
// for the owner; nil when there is none.
TAggregatedPersistentEx* CreateExtension(TClass cls, TExtensibleInterfacedPersistent* owner);
template <class T>
void RegisterExtensionClass() {
  RegisterExtensionMaker(T::StaticClass(), [](TExtensibleInterfacedPersistent* owner) -> TAggregatedPersistentEx* {
    return NewObject<T>(owner);
  });
}

}  // namespace support
