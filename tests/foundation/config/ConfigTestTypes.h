#pragma once
// Enumerations and sets of three stored widths for the configuration tests.

#include <cstdint>

#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"

namespace config_test {

enum TSortDirection : uint8_t { sdAscending, sdDescending };
QM_ENUM_INFO(TSortDirection, "TSortDirection", {"sdAscending", "sdDescending"})

enum THeaderOption : uint8_t { hoAutoResize, hoColumnResize, hoDrag, hoVisible };
QM_ENUM_INFO(THeaderOption, "THeaderOption", {"hoAutoResize", "hoColumnResize", "hoDrag", "hoVisible"})

// Twelve values: a set of them takes two bytes.
enum TWideKind : uint16_t { wk0, wk1, wk2, wk3, wk4, wk5, wk6, wk7, wk8, wk9, wk10, wk11 };
QM_ENUM_INFO(TWideKind, "TWideKind",
             {"wk0", "wk1", "wk2", "wk3", "wk4", "wk5", "wk6", "wk7", "wk8", "wk9", "wk10", "wk11"})

// Twenty values: a set of them takes four bytes, and the last one needs bit 19.
enum TBigKind : uint8_t {
  bk0, bk1, bk2, bk3, bk4, bk5, bk6, bk7, bk8, bk9, bk10, bk11, bk12, bk13, bk14, bk15, bk16, bk17, bk18, bk19
};
QM_ENUM_INFO(TBigKind, "TBigKind",
             {"bk0", "bk1", "bk2", "bk3", "bk4", "bk5", "bk6", "bk7", "bk8", "bk9", "bk10", "bk11", "bk12", "bk13",
              "bk14", "bk15", "bk16", "bk17", "bk18", "bk19"})

}  // namespace config_test

template <>
struct TSetTraits<config_test::THeaderOption> {
  static constexpr int Count = 4;
};
template <>
struct TSetTraits<config_test::TWideKind> {
  static constexpr int Count = 12;
};
template <>
struct TSetTraits<config_test::TBigKind> {
  static constexpr int Count = 20;
};

namespace config_test {
using THeaderOptions = TSet<THeaderOption>;
QM_SET_INFO(THeaderOptions, "THeaderOptions")
using TWideKinds = TSet<TWideKind>;
QM_SET_INFO(TWideKinds, "TWideKinds")
using TBigKinds = TSet<TBigKind>;
QM_SET_INFO(TBigKinds, "TBigKinds")
}  // namespace config_test
