#pragma once
// A station's row or column header as the sounding and surface readers
// take it apart: the key words by their locations, a station's number,
// position, elevation and identifier.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zavlib/dm/dm.h"

namespace broma {

using DmKeyWords = std::array<int, kDmMaxKeys>;

// The key words of row irow (side "ROW") or column icol; all missing when
// the header does not read.
DmKeyWords station_header(int iflno, std::string_view side, int irow, int icol);

// The word at key location loc (1-based); missing without a location.
int header_word(const DmKeyWords& h, int loc);

// A word in hundredths as a real; missing stays missing.
float header_hundredths(int v);

// The characters of the words at loc and loc2 (when loc2 is a location)
// into out; blank without loc.
void header_text(const DmKeyWords& h, int loc, int loc2, std::span<char> out);

// Where the station keys are in the headers.
struct StationKeys {
  int kstid, kstd2, kstnm, kslat, kslon, kselv;
};

// The identifier, number, latitude, longitude (degrees) and elevation
// (metres, missing stays missing) of a station header.
void header_station(const DmKeyWords& h, const StationKeys& k, std::span<char> stid, int& istnm,
                    float& slat, float& slon, float& selv);

// The keys a search for one station takes: "STNM", or "STID" and, where
// the file has it (kstd2 a location), "STD2".
std::vector<std::string> station_search_keys(std::string_view keynam, int kstd2);

}  // namespace broma
