#pragma once
// Character tests, case, words and blank stripping shared by the text,
// table and number readers: ASCII only, whatever the locale.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace broma {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text with its small letters made capitals.
inline std::string to_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// The words of a line: the runs between separators.
inline std::vector<std::string_view> words(std::string_view line, std::string_view separators = " \t") {
  std::vector<std::string_view> out;
  for (std::size_t b = line.find_first_not_of(separators); b != std::string_view::npos;) {
    const std::size_t e = std::min(line.find_first_of(separators, b), line.size());
    out.push_back(line.substr(b, e - b));
    b = line.find_first_not_of(separators, e);
  }
  return out;
}

// The pieces of a text between separators, empty ones kept: "a||b" gives
// "a", "", "b". An empty text has no pieces.
inline std::vector<std::string_view> pieces(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  for (std::size_t b = 0;;) {
    const std::size_t e = s.find(sep, b);
    out.push_back(s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    if (e == std::string_view::npos) return out;
    b = e + 1;
  }
}

// The first n characters of a text handed with its length: none for n
// below 1, never beyond the text.
inline std::string_view first_chars(std::string_view s, int n) { return s.substr(0, n > 0 ? static_cast<std::size_t>(n) : 0); }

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
