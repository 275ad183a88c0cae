#pragma once
// Character tests and blank stripping shared by the text, table and number
// readers: ASCII only, whatever the locale.
#include <string>
#include <string_view>

namespace broma {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The text without its blanks.
inline std::string without_blanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The text without its blanks and tabs.
inline std::string without_blanks_or_tabs(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (!is_blank_or_tab(c)) out += c;
  return out;
}

}  // namespace broma
