#pragma once
// Environment and home-directory expansion of terminated file names.
// (The event clock of this package has its own header.)
#include <string>
#include <string_view>

namespace broma {

// Statuses of the css_ routines (iret); the numbers are the library's.
inline constexpr int CSS_NOT_EXPANDED = 2;  // the variable or user is not known; the name is unchanged

// Expands a leading "~/", "~user", "$VAR" or "VAR:" of filnam into file.
// iret 0 expanded or nothing to expand; 2 variable unset or user unknown
// (file = filnam). The result is a file name only; it is never run.
void css_envr(std::string_view filnam, std::string& file, int& iret);

}  // namespace broma
