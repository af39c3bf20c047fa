#pragma once
// Type classes of the tests' own, for what the library's tables name but
// these tests must fill in themselves: a probe for any value type that
// compares with <, hashes to the value and prints the number.

#include <string>

#include "platform/rtl/Format.h"
#include "typesupport/Types.h"

namespace typesupport::testing {

template <class T, TTypeFamily F = tfUnsignedInteger>
class TProbeType : public TType<T> {
  QM_CLASS_INLINE(TProbeType, TType<T>)
 public:
  TProbeType() { this->FTypeFamily = F; }
  NativeInt Compare(const T& a, const T& b) const override { return a < b ? -1 : b < a ? 1 : 0; }
  NativeInt GenerateHashCode(const T& v) const override { return static_cast<NativeInt>(v); }
  String GetString(const T& v) const override { return IntToStr(static_cast<Int64>(v)); }
};

// Puts a class into one of the factory's entries for the life of a scope.
class TSlotScope {
 public:
  TSlotScope(TDefaultTypeSlot slot, TTypeClass cls) : FSlot(slot), FOld(DefaultTypeClass(slot)) {
    SetDefaultTypeClass(slot, cls);
  }
  ~TSlotScope() { SetDefaultTypeClass(FSlot, FOld); }
  TSlotScope(const TSlotScope&) = delete;
  TSlotScope& operator=(const TSlotScope&) = delete;

 private:
  TDefaultTypeSlot FSlot;
  TTypeClass FOld;
};

// Fills an entry for the rest of the program unless the library filled it.
inline void EnsureSlot(TDefaultTypeSlot slot, TTypeClass cls) {
  if (!DefaultTypeClass(slot)) SetDefaultTypeClass(slot, cls);
}

}  // namespace typesupport::testing
