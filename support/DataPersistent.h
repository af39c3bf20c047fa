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
#include "platform/rtl/Streaming.h"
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
  // "Extensions": each streamable extension by class name with its
  // published properties; written only when there is one.
  void DefineProperties(TFiler* filer) override;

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

inline constexpr const char16_t* SInternalError = u"internal error";
inline constexpr const char16_t* SExpectedCollection = u"Expected collection";
inline constexpr const char16_t* SMissingClassName = u"Missing ClassName property";
inline constexpr const char16_t* SInvalidClassType = u"Invalid class type";

// Reads and writes the property-path prefix of the component writer, which
// nested lists clear while they write their entries' properties.
class THackWriter : public TWriter {
  QM_CLASS(THackWriter, TWriter)
 public:
  using TWriter::TWriter;
  // EAuxException "internal error" for a filer that is no writer.
  static String GetPropPath(TFiler* filer) { return PropPathField(filer); }
  // Assigns only when the path differs.
  static void SetPropPath(TFiler* filer, const String& value);

 private:
  static String& PropPathField(TFiler* filer);
};

namespace data_streaming {
// A collection of entries: the marker, then for each entry a list with the
// "ClassName" property first; the writer's path is cleared meanwhile.
void WriteEntries(TWriter* writer, const std::function<void(const std::function<void(TPersistent*)>&)>& each);
// After an entry's list begin: its class, which must descend from base;
// EReadError "Missing ClassName property" or "Invalid class type".
TClass ReadEntryClass(TReader* reader, TClass base);
// The collection marker; EReadError "Expected collection" for another value.
void ReadCollectionMarker(TReader* reader);
// The rest of an entry's properties, into instance, and its list end.
void ReadEntryProperties(TReader* reader, TPersistent* instance);
}  // namespace data_streaming

}  // namespace support
