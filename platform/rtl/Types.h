#pragma once
// The basic types every library speaks in: Object Pascal's names for the
// C++ types that stand in for them.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using Char = char16_t;
using String = std::u16string;          // UTF-16 code units: lengths and positions count these
using StringView = std::u16string_view;
using AnsiString = std::string;         // bytes in the ANSI code page (Windows-1252)
using UTF8String = std::string;         // UTF-8 bytes
using RawByteString = std::string;      // bytes of no stated code page
using AnsiChar = char;

using Integer = int32_t;
using Cardinal = uint32_t;
using LongInt = int32_t;
using LongWord = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using Word = uint16_t;
using Byte = uint8_t;
using NativeInt = intptr_t;
using NativeUInt = uintptr_t;
using Single = float;
using Double = double;
using Extended = long double;
using Boolean = bool;
using Pointer = void*;

// The result code of interface calls; the window layer speaks it too.
using HRESULT = int32_t;

using TBytes = std::vector<uint8_t>;
using TStringDynArray = std::vector<String>;

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// Fixed point with four decimals, as the Pascal type: the value times 10,000.
struct Currency {
  int64_t Value = 0;  // scaled by 10,000
  static constexpr Currency FromScaled(int64_t v) { return Currency{v}; }
  double ToDouble() const { return static_cast<double>(Value) / 10000.0; }
  friend bool operator==(Currency a, Currency b) { return a.Value == b.Value; }
  friend auto operator<=>(Currency a, Currency b) { return a.Value <=> b.Value; }
};

// Whether a whole number converts to a 64-bit integer (a currency's or a
// Comp's scaled value): 2^63 and beyond, the infinities and NaN do not, and
// the cast would be undefined for them.
constexpr bool FitsInt64(Extended whole) {
  return whole >= -9223372036854775808.0L && whole < 9223372036854775808.0L;
}

// Whether a double converts to a single: a finite number beyond the
// single's range does not, where the cast would be undefined; an infinity
// or NaN stays what it is.
inline bool FitsSingle(Double d) { return !std::isfinite(d) || std::fabs(d) <= std::numeric_limits<Single>::max(); }

// A point and a rectangle of the run-time library's types; the window
// layer's POINT and RECT have the same layout.
struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  // Delphi's rectangle arithmetic, as OffsetRect, InflateRect and PtInRect
  // do it on a RECT: a positive Inflate grows every side, and a point on the
  // right or bottom edge is outside.
  void Offset(Integer dx, Integer dy) { *this = {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  void Inflate(Integer dx, Integer dy) { *this = {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
  bool Contains(const TPoint& p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TPoint CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// Pascal's constructors of points and rectangles.
constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
constexpr TRect Rect(Integer left, Integer top, Integer right, Integer bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

// What a sorted list does with an item it already holds; the sorted
// string list and the generic sorted lists share it.
enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

// Pascal's Low/High bounds as used by code that loops over ordinal ranges.
inline constexpr Integer MaxInt = INT32_MAX;
