#pragma once
// Work-field helpers shared by the blank-padded routines. They return the
// resulting text without padding, so that the public routines can apply the
// assignment rule once and cap reported lengths at their output.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/chars.h"
#include "common/field.h"

namespace broma::st_detail {

// Most routines see only this much of their input.
inline constexpr std::size_t kWork = 160;

inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline std::string_view work(std::string_view s) { return s.substr(0, kWork); }

// The first 160 characters without leading blanks, tabs and NULs, up to the
// significant length.
inline std::string ldsp_text(std::string_view s) {
  const std::string_view w = fsig(work(s));
  std::size_t b = 0;
  while (b < w.size() && (is_blank_or_tab(w[b]) || w[b] == '\0')) ++b;
  return std::string(w.substr(b));
}

// The first 160 characters without any blank or tab.
inline std::string rmbl_text(std::string_view s) { return without_blanks_or_tabs(fsig(work(s))); }

// Left-justified, each run of blanks and tabs one blank.
inline std::string rxbl_text(std::string_view s) {
  std::string out;
  bool in_run = false;
  for (char c : ldsp_text(s)) {
    if (is_blank_or_tab(c)) {
      if (!in_run) out += ' ';
      in_run = true;
    } else {
      out += c;
      in_run = false;
    }
  }
  return out;
}

// Only letters, digits and . - + * survive; then collapsed as above.
inline std::string rnan_text(std::string_view s) {
  std::string w = ldsp_text(s);
  for (char& c : w)
    if (!is_letter(c) && !is_digit(c) && c != '.' && c != '-' && c != '+' && c != '*') c = ' ';
  return rxbl_text(w);
}

// The separator of the list routines: an empty sep field acts as a blank.
inline char sep_char(std::string_view sep) { return sep.empty() ? ' ' : sep[0]; }

}  // namespace broma::st_detail
