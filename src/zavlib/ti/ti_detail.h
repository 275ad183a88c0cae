#pragma once
// Helpers shared by the date and time routines.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "common/field.h"

namespace broma::ti_detail {

using Dt = std::array<int, 5>;  // year, month, day, hour, minute

// Elements the caller's array lacks read as 0.
inline Dt load(std::span<const int> a) {
  Dt d{};
  std::copy_n(a.begin(), std::min<std::size_t>(a.size(), 5), d.begin());
  return d;
}

// Writes at most what the caller's array holds.
inline void store(std::span<int> a, const Dt& d, std::size_t n = 5) {
  std::copy_n(d.begin(), std::min(a.size(), n), a.begin());
}

// The leap-year test applies to the year as given, so 00 is a leap year.
inline bool leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// Days of a month 1..12 (no warning; callers check the month).
inline int month_days(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Text length up to the last character that is not blank, tab or NUL, and
// the 1-based position of the first "/" (0 when none).
inline int sig_len(std::string_view s) { return static_cast<int>(fsig(s).size()); }
inline int slash_pos(std::string_view s) {
  const auto p = s.find('/');
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace broma::ti_detail
