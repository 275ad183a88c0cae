#pragma once
// Text soundings (the fixed-width lists of tests/data/soundings, named
// STID_YYYYMMDDHH.txt) into the description of a DM sounding file: rows
// DATE/TIME, columns STID (and STD2 for identifiers longer than 4), STNM,
// SLAT, SLON, SELV, STAT, COUN, one merged part "SNDT" of type 1 with a
// one-word header (the report time HHMM) and the parameters PRES TEMP DWPT
// DRCT SPED HGHT, SPED in m/s. No test framework needed.
#include <string>
#include <vector>

#include "support/dm_writer.h"

namespace broma::test {

// Knots to metres per second, as the sounding programs convert.
inline constexpr float kSnKnotsToMs = 0.51479f;

struct SnStation {
  std::string stid;
  int stnm = -9999;
  float slat = -9999.0f, slon = -9999.0f, selv = -9999.0f;  // degrees, metres
  std::string stat, coun;
};

struct SnReport {
  std::string stid;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  // Levels of PRES TEMP DWPT DRCT SPED HGHT (SPED in m/s), -9999 missing.
  std::vector<std::vector<float>> levels;
};

// Reads one text sounding; the station and time come from the file name.
// False, with the reason in error, when the name or the list does not read.
bool sn_read_text(const std::string& path, SnReport& report, std::string& error);

// The file description: one row per time (in time order), one column per
// station (in order of first appearance). Every report's station must be
// among stations. machine is 11 (ours) or 3 (big-endian).
DmFileDesc sn_file_desc(const std::vector<SnReport>& reports, const std::vector<SnStation>& stations,
                        int machine);

}  // namespace broma::test
