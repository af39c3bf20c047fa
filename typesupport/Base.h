#pragma once
// What the rest of the type-support library stands on: the counted base of
// type objects and extensions, the pointer-keyed dictionary that holds the
// library's two registries, and the scoped hold of an object's monitor.

#include <functional>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/TypeInfo.h"

class TRttiType;

namespace typesupport {

// An object whose lifetime follows its interface references.
class TRefCountedObject : public TInterfacedObject {
  QM_CLASS(TRefCountedObject, TInterfacedObject)
 public:
  TRefCountedObject() = default;
  bool InConstruction() const { return FInConstruction; }
  void AfterConstruction() override;

 private:
  // References released with the object; nothing in the library adds to it.
  std::vector<Ref<IInterface>> FKeepAliveList;
  bool FInConstruction = true;
};

// A hash map from pointer keys to pointer values, compared by identity,
// owning neither. Slots freed by Remove are reused before new ones; the map
// grows by doubling and never shrinks. Not safe for concurrent use: its
// users hold the dictionary's own monitor around each access.
class TCorePointerDictionary : public TObject {
  QM_CLASS(TCorePointerDictionary, TObject)
 public:
  struct TEntry {
    NativeInt FHashCode;  // -1 for a slot without a key
    NativeInt FNext;      // next in the bucket, or next free slot; -1 ends
    Pointer FKey;
    Pointer FValue;
  };
  using TBucketArray = std::vector<NativeInt>;
  using TClearProc = std::function<void(Pointer)>;

  TCorePointerDictionary() : TCorePointerDictionary(32) {}
  explicit TCorePointerDictionary(NativeUInt InitialCapacity);
  ~TCorePointerDictionary() override;

  // Raises EDuplicateKeyException for a key that is present; nothing changes.
  void Add(Pointer AKey, Pointer AValue);
  // Inserts, or replaces the value of a present key.
  void SetItem(Pointer Key, Pointer Value);
  // Raises EKeyNotFoundException, the key written as eight hex digits.
  Pointer GetItem(Pointer Key) const;
  bool TryGetValue(Pointer AKey, Pointer& FoundValue) const;
  bool ContainsKey(Pointer AKey) const;
  void Remove(Pointer AKey);
  void Clear();
  // Calls the procedures (either may be empty) for each stored pair, in slot
  // order, then clears.
  void Clear(const TClearProc& AKeyClearProc, const TClearProc& AValClearProc);

  // The slots taken since the last Clear: a high-water mark that Remove does
  // not lower.
  NativeUInt Count() const { return FCount; }
  NativeUInt Capacity() const { return FBucketArray.size(); }

 private:
  static NativeInt HashOf(Pointer key);
  NativeInt FindEntry(Pointer AKey) const;
  void Insert(Pointer AKey, Pointer AValue, bool AAdd);
  void Initialize(NativeUInt ACapacity);
  void Grow();

  TBucketArray FBucketArray;
  std::vector<TEntry> FEntryArray;
  NativeUInt FCount = 0;
  NativeInt FFreeCount = 0;
  NativeInt FFreeList = -1;
};

// A new object of the class the type information describes, which the
// caller owns: made by the first parameterless constructor the reflection
// model lists for it (inherited ones included), run for the class itself, or
// else by the class reference's factory. A class that has neither raises
// EDefaultConstructorNotAllowed; nil names "AClassInfo" ("ARttiObject").
TObject* CreateObjectFromClassInfo(PTypeInfo AClassInfo);
TObject* CreateObjectFromRttiType(const TRttiType* ARttiObject);

// Holds an object's monitor for a scope, so that no failure inside can leave
// it entered.
class TMonitorLock {
 public:
  explicit TMonitorLock(const TObject* obj);
  ~TMonitorLock();
  TMonitorLock(const TMonitorLock&) = delete;
  TMonitorLock& operator=(const TMonitorLock&) = delete;

 private:
  const TObject* FObject;
};

}  // namespace typesupport
