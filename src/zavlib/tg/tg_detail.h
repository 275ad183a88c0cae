#pragma once
// Helpers shared by the grid-time routines.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/field.h"

namespace broma::tg_detail {

using Gt = std::array<int, 3>;  // date YYMMDD, time HHMM, type*100000 + HHHMM

inline constexpr std::size_t kGtLen = 20;  // a grid-time text

inline Gt load(std::span<const int> a) {
  Gt g{};
  std::copy_n(a.begin(), std::min<std::size_t>(a.size(), 3), g.begin());
  return g;
}

inline void store(std::span<int> a, const Gt& g) {
  std::copy_n(g.begin(), std::min<std::size_t>(a.size(), 3), a.begin());
}

inline std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// The text as a field of at least n columns, so that columns can be read
// without looking past its end.
inline std::string padded(std::string_view s, std::size_t n = kGtLen) {
  return field(s, std::max(n, s.size()));
}

// Columns from..to (1-based, inclusive) of s, blank where s is shorter.
inline std::string cols(std::string_view s, std::size_t from, std::size_t to) {
  return padded(s, to).substr(from - 1, to - from + 1);
}

inline bool is_type_letter(char c) {
  return c == 'A' || c == 'F' || c == 'G' || c == 'V' || c == 'I';
}

}  // namespace broma::tg_detail
