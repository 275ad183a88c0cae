#pragma once
// The sounding profile as the hail model holds it, shared by the ensemble
// driver (which fills the sub-cloud table) and the cloud and stone models.
// The profile file "02000000.dat" in the work directory (common/workdir.h) has one
// line per level, bottom up: pressure (mb), height (m), temperature (C), dew
// point (C), direction (deg), speed (m/s), six numbers in free format.
#include <array>
#include <cstdio>
#include <span>
#include <string_view>

namespace broma {

// Columns of a profile level (0-based indices of the 7 columns).
enum HailProfileColumn : int {
  hp_hght = 0,  // height, m above sea level
  hp_pres = 1,  // pressure, mb
  hp_zero = 2,  // always 0
  hp_temp = 3,  // temperature
  hp_dwpt = 4,  // dew point
  hp_drct = 5,  // wind direction, deg
  hp_sped = 6,  // wind speed, m/s
};

using HailLevel = std::array<float, 7>;

inline constexpr int kHailProfileLevels = 100;  // lines of the profile file used
inline constexpr int kSubcloudLevels = 50;      // sub-cloud layer of an elevated parcel

using HailProfile = std::array<HailLevel, kHailProfileLevels>;
using SubcloudTable = std::array<HailLevel, kSubcloudLevels>;

// Parses one profile line: at least six numbers separated by blanks, tabs or
// commas (more are ignored). False when the line has fewer, a field is not a
// finite number or the line holds a NUL.
bool read_hail_profile_line(std::string_view line, HailLevel& level);

// Reads levels from the current position of f into table, at most
// table.size() of them, stopping at the end of the file or at the first
// unreadable line. Fields go to the columns above (column 3 set to 0).
// Returns the number of levels read.
int read_hail_profile(std::FILE* f, std::span<HailLevel> table);

}  // namespace broma
