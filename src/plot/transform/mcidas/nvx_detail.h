#pragma once
// What the navigation modules share with the dispatch but offer no caller:
// the reset of each module's records and the option text of an ifunc 2
// call.
#include <span>
#include <string>

namespace broma::nvx_detail {

// The four characters of word 1 (blanks for an empty block).
std::string option_text(std::span<const int> iparms);
// Whether the option text holds "XY", "LL".
bool wants_xy(std::span<const int> iparms);
bool wants_ll(std::span<const int> iparms);

// The block is at least n words long.
inline bool has_words(std::span<const int> iparms, std::size_t n) { return iparms.size() >= n; }

}  // namespace broma::nvx_detail

namespace broma {

void reset_goes_state();
void reset_gvar_state();
void reset_msat_state();
void reset_msg_state();
void reset_rdr_state();
void reset_moll_state();

}  // namespace broma
