#pragma once
// The program's name and version, as the banner and the printed page's
// credit box show them.
#include <string_view>

namespace broma {

inline constexpr std::string_view kProgramName = "BROMA";
inline constexpr std::string_view kProgramVersion = "4.10";

}  // namespace broma
