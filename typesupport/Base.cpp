#include "typesupport/Base.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Threads.h"
#include "typesupport/Exceptions.h"

namespace typesupport {

void TRefCountedObject::AfterConstruction() {
  FInConstruction = false;
  inherited::AfterConstruction();
}

// ---------------------------------------------------------------------------

TCorePointerDictionary::TCorePointerDictionary(NativeUInt InitialCapacity) { Initialize(InitialCapacity); }

TCorePointerDictionary::~TCorePointerDictionary() { Clear(); }

NativeInt TCorePointerDictionary::HashOf(Pointer key) {
  // The key's low 32 bits, plus one, in 31 bits; the bits are not mixed.
  uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key));
  return static_cast<NativeInt>(((low & 0x7FFFFFFFu) + 1) & 0x7FFFFFFFu);
}

void TCorePointerDictionary::Initialize(NativeUInt ACapacity) {
  FBucketArray.assign(ACapacity, -1);
  FEntryArray.assign(ACapacity, TEntry{-1, 0, nullptr, nullptr});
  FFreeList = -1;
}

NativeInt TCorePointerDictionary::FindEntry(Pointer AKey) const {
  if (FBucketArray.empty()) return -1;
  NativeInt hash = HashOf(AKey);
  for (NativeInt i = FBucketArray[static_cast<size_t>(hash) % FBucketArray.size()]; i >= 0;
       i = FEntryArray[static_cast<size_t>(i)].FNext) {
    const TEntry& e = FEntryArray[static_cast<size_t>(i)];
    if (e.FHashCode == hash && e.FKey == AKey) return i;
  }
  return -1;
}

void TCorePointerDictionary::Insert(Pointer AKey, Pointer AValue, bool AAdd) {
  NativeInt hash = HashOf(AKey);
  if (NativeInt i = FindEntry(AKey); i >= 0) {
    if (AAdd) ExceptionHelper::Throw_DuplicateKeyError(u"AKey");
    FEntryArray[static_cast<size_t>(i)].FValue = AValue;
    return;
  }
  NativeInt slot;
  if (FFreeCount > 0) {
    slot = FFreeList;
    FFreeList = FEntryArray[static_cast<size_t>(slot)].FNext;
    --FFreeCount;
  } else {
    if (FCount == FEntryArray.size()) Grow();
    slot = static_cast<NativeInt>(FCount++);
  }
  size_t bucket = static_cast<size_t>(hash) % FBucketArray.size();
  FEntryArray[static_cast<size_t>(slot)] = TEntry{hash, FBucketArray[bucket], AKey, AValue};
  FBucketArray[bucket] = slot;
}

void TCorePointerDictionary::Grow() {
  // A dictionary made empty gets one slot, so that doubling can start.
  NativeUInt capacity = FCount == 0 ? 1 : FCount * 2;
  TBucketArray buckets(capacity, -1);
  FEntryArray.resize(capacity, TEntry{0, 0, nullptr, nullptr});
  for (NativeUInt j = 0; j < FCount; ++j) {
    TEntry& e = FEntryArray[j];
    size_t bucket = static_cast<size_t>(e.FHashCode) % capacity;
    e.FNext = buckets[bucket];
    buckets[bucket] = static_cast<NativeInt>(j);
  }
  FBucketArray = std::move(buckets);
}

void TCorePointerDictionary::Add(Pointer AKey, Pointer AValue) { Insert(AKey, AValue, true); }

void TCorePointerDictionary::SetItem(Pointer Key, Pointer Value) { Insert(Key, Value, false); }

Pointer TCorePointerDictionary::GetItem(Pointer Key) const {
  Pointer value = nullptr;
  if (!TryGetValue(Key, value))
    ExceptionHelper::Throw_KeyNotFoundError(IntToHex(static_cast<Int64>(reinterpret_cast<intptr_t>(Key)), 8));
  return value;
}

bool TCorePointerDictionary::TryGetValue(Pointer AKey, Pointer& FoundValue) const {
  NativeInt i = FindEntry(AKey);
  FoundValue = i >= 0 ? FEntryArray[static_cast<size_t>(i)].FValue : nullptr;
  return i >= 0;
}

bool TCorePointerDictionary::ContainsKey(Pointer AKey) const { return FindEntry(AKey) >= 0; }

void TCorePointerDictionary::Remove(Pointer AKey) {
  if (FBucketArray.empty()) return;
  NativeInt hash = HashOf(AKey);
  size_t bucket = static_cast<size_t>(hash) % FBucketArray.size();
  NativeInt prev = -1;
  for (NativeInt i = FBucketArray[bucket]; i >= 0; prev = i, i = FEntryArray[static_cast<size_t>(i)].FNext) {
    TEntry& e = FEntryArray[static_cast<size_t>(i)];
    if (e.FHashCode != hash || e.FKey != AKey) continue;
    if (prev < 0)
      FBucketArray[bucket] = e.FNext;
    else
      FEntryArray[static_cast<size_t>(prev)].FNext = e.FNext;
    e = TEntry{-1, FFreeList, nullptr, nullptr};
    FFreeList = i;
    ++FFreeCount;
    return;
  }
}

void TCorePointerDictionary::Clear() {
  if (FCount == 0) return;
  std::fill(FBucketArray.begin(), FBucketArray.end(), -1);
  std::fill(FEntryArray.begin(), FEntryArray.end(), TEntry{0, 0, nullptr, nullptr});
  FFreeList = -1;
  FCount = 0;
  FFreeCount = 0;
}

void TCorePointerDictionary::Clear(const TClearProc& AKeyClearProc, const TClearProc& AValClearProc) {
  for (NativeUInt j = 0; j < FCount; ++j) {
    const TEntry& e = FEntryArray[j];
    if (e.FHashCode < 0) continue;
    if (AKeyClearProc) AKeyClearProc(e.FKey);
    if (AValClearProc) AValClearProc(e.FValue);
  }
  Clear();
}

// ---------------------------------------------------------------------------

TObject* CreateObjectFromClassInfo(PTypeInfo AClassInfo) {
  if (!AClassInfo) ExceptionHelper::Throw_ArgumentNilError(u"AClassInfo");
  TRttiContext context = TRttiContext::Create();
  return CreateObjectFromRttiType(context.GetType(AClassInfo));
}

TObject* CreateObjectFromRttiType(const TRttiType* ARttiObject) {
  if (!ARttiObject) ExceptionHelper::Throw_ArgumentNilError(u"ARttiObject");
  TClass cls = const_cast<TRttiType*>(ARttiObject)->AsInstance()->MetaclassType();
  // Every parameterless constructor the reflection model lists (TObject's,
  // which every class inherits, among them) makes the instance of the class
  // it is invoked for through that class's factory, and C++ has no bare
  // instance: so the factory makes it, and a class it cannot make has no
  // constructor to offer.
  TObject* obj = CreateInstance(cls);
  if (!obj) ExceptionHelper::Throw_DefaultConstructorNotAllowedError();
  return obj;
}

// ---------------------------------------------------------------------------

TMonitorLock::TMonitorLock(const TObject* obj) : FObject(obj) { MonitorEnter(obj); }

TMonitorLock::~TMonitorLock() { MonitorExit(FObject); }

}  // namespace typesupport

QM_CLASS_IMPL(typesupport::TRefCountedObject)
QM_CLASS_IMPL(typesupport::TCorePointerDictionary)
