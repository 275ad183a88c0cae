#pragma once
// Environment expansion of blank-padded file names.
#include <span>
#include <string_view>

namespace broma {

// Statuses of the ss_ routines (iret); the numbers are the library's.
inline constexpr int SS_NOT_EXPANDED =  -1;  // no reference, or the variable is not set; the name is unchanged
inline constexpr int SS_TOO_LONG     =  -2;  // the expanded name does not fit the output

// Expands a leading "$VAR/..." or "VAR:..." (variable looked up in upper
// case). iret 0 expanded; -1 nothing to expand or variable unset; -2 the
// expansion does not fit into file. On any failure file = filnam.
void ss_envr_(std::string_view filnam, std::span<char> file, int& iret);

// symval = value of the environment variable symnam (upper-cased, first 20
// characters), blank-padded; iret -1 when unset or the value begins with a
// blank (symval blank). A leading "$" is dropped on a second try.
void ss_gsym_(std::string_view symnam, std::span<char> symval, int& iret);

}  // namespace broma
