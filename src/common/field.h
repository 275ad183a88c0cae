#pragma once
// Blank-padded text fields: an input is a std::string_view whose size is the
// field's declared length; an output is a std::span<char> that is always
// filled to its full length. Arrays of fields are spans of std::string whose
// sizes are the declared length (routines never resize them).
#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace broma {

// Assignment rule: copy min(m, n) characters, fill the rest with blanks.
inline void fassign(std::span<char> out, std::string_view in) {
  const std::size_t n = std::min(out.size(), in.size());
  std::copy_n(in.data(), n, out.data());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), ' ');
}

inline void fassign(std::string& out, std::string_view in) { fassign(std::span<char>(out), in); }

// A field of the given declared length holding text (cut or blank-padded).
inline std::string field(std::string_view text, std::size_t len) {
  std::string f(len, ' ');
  fassign(f, text);
  return f;
}

// n fields of declared length len, all blank.
inline std::vector<std::string> fields(std::size_t n, std::size_t len) {
  return std::vector<std::string>(n, std::string(len, ' '));
}

// Significant part: up to the last character that is not blank, tab or NUL.
inline std::string_view fsig(std::string_view f) {
  std::size_t n = f.size();
  while (n > 0 && (f[n - 1] == ' ' || f[n - 1] == '\t' || f[n - 1] == '\0')) --n;
  return f.substr(0, n);
}

inline std::string_view fview(std::span<const char> f) { return std::string_view(f.data(), f.size()); }

// Comparison rule: the shorter field compares as if padded with blanks.
inline bool fequal(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.substr(0, b.size()) != b) return false;
  return a.find_first_not_of(' ', b.size()) == std::string_view::npos;
}

}  // namespace broma
