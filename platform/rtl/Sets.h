#pragma once
// Pascal sets: TSet<E> keeps bit n for the element of ordinal n, in the same
// bytes as a Pascal set of that enumeration, so that stored and streamed sets
// keep their layout. The byte size follows Pascal's rule: 1, 2 or 4 bytes
// for sets of up to 8, 16 or 32 elements, otherwise (High div 8) + 1 bytes.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

// The number of elements of an enumeration used in a set. An enumeration
// declares it by a last enumerator named `EnumCount`, or by specialising this.
template <class E>
struct TSetTraits {
  static constexpr int Count = static_cast<int>(E::EnumCount);
};

template <class E>
class TSet {
 public:
  static constexpr int Count = TSetTraits<E>::Count;
  static constexpr int ByteSize = Count <= 8 ? 1 : Count <= 16 ? 2 : Count <= 32 ? 4 : (Count - 1) / 8 + 1;

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> elems) {
    for (E e : elems) Include(e);
  }

  constexpr bool Contains(E e) const {
    int n = static_cast<int>(e);
    return n >= 0 && n < Count && (FBytes[n >> 3] >> (n & 7)) & 1;
  }
  constexpr TSet& Include(E e) {
    int n = static_cast<int>(e);
    if (n >= 0 && n < Count) FBytes[n >> 3] |= static_cast<uint8_t>(1u << (n & 7));
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    int n = static_cast<int>(e);
    if (n >= 0 && n < Count) FBytes[n >> 3] &= static_cast<uint8_t>(~(1u << (n & 7)));
    return *this;
  }
  constexpr bool Empty() const {
    for (uint8_t b : FBytes)
      if (b) return false;
    return true;
  }
  constexpr int Size() const {
    int c = 0;
    for (int i = 0; i < Count; ++i) c += Contains(static_cast<E>(i));
    return c;
  }

  // Union, difference, intersection as Pascal's +, -, *.
  friend constexpr TSet operator+(TSet a, const TSet& b) {
    for (int i = 0; i < ByteSize; ++i) a.FBytes[i] |= b.FBytes[i];
    return a;
  }
  friend constexpr TSet operator-(TSet a, const TSet& b) {
    for (int i = 0; i < ByteSize; ++i) a.FBytes[i] &= static_cast<uint8_t>(~b.FBytes[i]);
    return a;
  }
  friend constexpr TSet operator*(TSet a, const TSet& b) {
    for (int i = 0; i < ByteSize; ++i) a.FBytes[i] &= b.FBytes[i];
    return a;
  }
  friend constexpr TSet operator+(TSet a, E e) { return a.Include(e); }
  friend constexpr TSet operator-(TSet a, E e) { return a.Exclude(e); }
  TSet& operator+=(const TSet& b) { return *this = *this + b; }
  TSet& operator-=(const TSet& b) { return *this = *this - b; }
  TSet& operator*=(const TSet& b) { return *this = *this * b; }
  TSet& operator+=(E e) { return Include(e); }
  TSet& operator-=(E e) { return Exclude(e); }

  friend constexpr bool operator==(const TSet& a, const TSet& b) { return a.FBytes == b.FBytes; }
  // Pascal's <= and >=: subset and superset.
  constexpr bool SubsetOf(const TSet& b) const { return (*this - b).Empty(); }
  constexpr bool SupersetOf(const TSet& b) const { return b.SubsetOf(*this); }

  // The raw bytes, as a Pascal set stores them.
  const uint8_t* Data() const { return FBytes.data(); }
  uint8_t* Data() { return FBytes.data(); }
  // The set as an integer (sets of up to 32 elements), bit n for ordinal n.
  uint32_t ToBits() const {
    uint32_t v = 0;
    for (int i = 0; i < ByteSize && i < 4; ++i) v |= static_cast<uint32_t>(FBytes[i]) << (8 * i);
    return v;
  }
  static TSet FromBits(uint32_t v) {
    // Bits beyond the last element are not members, also those of a byte
    // past the last element's (a set of 17 to 24 elements takes 4 bytes).
    if constexpr (Count < 32) v &= (1u << Count) - 1;
    TSet s;
    for (int i = 0; i < ByteSize && i < 4; ++i) s.FBytes[i] = static_cast<uint8_t>(v >> (8 * i));
    return s;
  }

 private:
  std::array<uint8_t, ByteSize> FBytes{};
};
