#pragma once
// The previous sounding of the history, made current for one drawing.
#include <functional>
#include <string>

namespace broma {

// Installs the history's second entry as the current sounding, runs draw
// when that sounding has at least min_levels levels, and re-installs the
// sounding that was current, whatever happened. Nothing happens without a
// current sounding or a second entry. True when draw ran.
bool with_previous_sounding(int min_levels, const std::function<void()>& draw);

// "%s (%s)" of a title and its data type, or a single blank for an empty
// title, cut to 79 characters.
std::string title_line(const std::string& title, const std::string& type);

}  // namespace broma
