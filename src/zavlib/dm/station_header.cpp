/*
 * Reads a station's row or column header and turns its integer words into identifier, number,
 * position and elevation. The words come from station_header and go to header_station along with
 * the key locations. Lookups pass through header_word, which gives the missing value for a
 * location outside the header.
 */
#include "zavlib/dm/station_header.h"

#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "zavlib/st/st.h"

namespace broma {

DmKeyWords station_header(int iflno, std::string_view side, int irow, int icol) {
  DmKeyWords h;
  h.fill(IMISSD);
  int ier = 0;
  if (fequal(side, "ROW"))
    dm_rrwh_(iflno, irow, h, ier);
  else
    dm_rclh_(iflno, icol, h, ier);
  return h;
}

int header_word(const DmKeyWords& h, int loc) {
  return loc > 0 && loc <= kDmMaxKeys ? h[static_cast<std::size_t>(loc - 1)] : IMISSD;
}

// Missing is tested before the division, which would turn it into an ordinary number; 3527 gives
// 35.27.
float header_hundredths(int v) { return v == IMISSD ? RMISSD : static_cast<float>(v) / 100.0f; }

void header_text(const DmKeyWords& h, int loc, int loc2, std::span<char> out) {
  fassign(out, "");
  if (loc <= 0) return;
  // Without loc2 the 0 is only filler, as the count passed below is then 1.
  const std::array<int, 2> words = {header_word(h, loc), loc2 > 0 ? header_word(h, loc2) : 0};
  std::string text(8, ' ');
  int nchar = 0, ier = 0;
  st_itos_(words, loc2 > 0 ? 2 : 1, nchar, text, ier);
  fassign(out, std::string_view(text).substr(0, static_cast<std::size_t>(nchar)));
}

void header_station(const DmKeyWords& h, const StationKeys& k, std::span<char> stid, int& istnm,
                    float& slat, float& slon, float& selv) {
  header_text(h, k.kstid, k.kstd2, stid);
  istnm = header_word(h, k.kstnm);
  slat = header_hundredths(header_word(h, k.kslat));
  slon = header_hundredths(header_word(h, k.kslon));
  const int elev = header_word(h, k.kselv);
  // Elevation is kept in whole units, so unlike the position it is not divided by 100.
  selv = elev == IMISSD ? RMISSD : static_cast<float>(elev);
}

std::vector<std::string> station_search_keys(std::string_view keynam, int kstd2) {
  std::vector<std::string> keys = {std::string(keynam)};
  if (fequal(keynam, "STID") && kstd2 > 0) keys.push_back("STD2");
  return keys;
}

}  // namespace broma
