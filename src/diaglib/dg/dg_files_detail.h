#pragma once
// What the set-up, the time step, the reads and the time list share.
#include <span>
#include <string>
#include <string_view>

namespace broma::dg_detail {

// Opens a grid file (write flag wrt), with nav.size() navigation words;
// its access number, 0 when it does not open.
int open_grid(std::string_view name, bool wrt, std::span<float> nav = {});
// Entry slot i's file for a time: directory "/" the template's name.
std::string templated_name(int i, std::string_view time);
// The entry in slot i names its files by a template.
bool templated(int i);
// Replaces the first occurrence of what; false when there is none.
bool replace_first(std::string& text, std::string_view what, std::string_view with);
// First and last time of an open file; false when the query fails.
bool file_times(int iacss, std::string& first, std::string& last);
// The file grid of a navigation block (words 5 and 6), kx by ky, when it
// makes a grid whose values and wrap-around column a read can hold.
bool transfer_size(std::span<const float> nav, long& kx, long& ky);
// Lets the reads' kept buffer go.
void drop_read_buffer();

}  // namespace broma::dg_detail
