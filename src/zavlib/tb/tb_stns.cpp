/*
 * Decodes station records from a unit the caller has already opened, either many into parallel
 * arrays or one at a time. Both entry points get their records through next_station, which passes
 * over comments, pads the line to full width and hands it to decode. The bulk reader skips a bad
 * record and goes on, while the single reader reports it and returns empty values. Neither opens,
 * rewinds or closes the unit, so successive calls continue where the last one stopped.
 */
#include <algorithm>
#include <string>

#include "common/field.h"
#include "zavlib/fl/fl.h"
#include "zavlib/tb/tb.h"
#include "zavlib/tb/tb_detail.h"

namespace broma {

namespace {

constexpr std::size_t kRecord = 132;

// The texts are views into the decoded record, so that string must stay alive and unchanged while
// they are in use.
struct Station {
  std::string_view id, name, state, country, extra;
  int number = 0, lat = 0, lon = 0, elev = 0, prio = 0;
};

// Decodes a 132-character record in the long or the short layout.
bool decode(std::string_view rec, Station& s) {
  const bool blank58 = rec.substr(4, 4).find_first_not_of(' ') == std::string_view::npos;
  // The short form shows as a blank at offset 4 with something in offsets 5 to 7. In "ABC  724050"
  // those hold 724, so d becomes 4 and the number is read from offsets 5 to 10.
  const bool longform = blank58 || rec[4] != ' ';
  const std::size_t d = longform ? 0 : 4;  // the short form is 4 columns to the left
  s.id = rec.substr(0, longform ? 8 : 4);
  s.name = rec.substr(16 - d, 32);
  s.state = rec.substr(49 - d, 2);
  s.country = rec.substr(52 - d, 2);
  s.extra = rec.substr(76 - d, 20);
  using tb_detail::fixed_int;
  // Decoding stops at the first bad number and leaves the later ones as they were, so s must not
  // be used after a false result.
  return fixed_int(rec.substr(9 - d, 6), s.number) && fixed_int(rec.substr(55 - d, 5), s.lat) &&
         fixed_int(rec.substr(61 - d, 6), s.lon) && fixed_int(rec.substr(68 - d, 5), s.elev) &&
         fixed_int(rec.substr(74 - d, 2), s.prio);
}

// Next record that is not a comment: 0 decoded, 1 did not decode, -1 end
// of file or read error.
int next_station(int lun, std::string& rec, Station& s) {
  std::string line;
  for (;;) {
    int ier = 0;
    fl_rlin_(lun, line, ier);
    if (ier != 0) return -1;
    if (!line.empty() && line[0] == '!') continue;
    rec = field(line, kRecord);
    return decode(rec, s) ? 0 : 1;
  }
}

}  // namespace

void tb_astn_(int lun, int maxstn, int& nstn, std::span<std::string> stid,
              std::span<std::string> stnnam, std::span<int> istnm, std::span<std::string> stat,
              std::span<std::string> coun, std::span<float> slat, std::span<float> slon,
              std::span<float> selv, std::span<int> ispri, std::span<std::string> tbchrs,
              int& iret) {
  iret = 0;
  nstn = 0;
  const std::size_t cap = std::min(
      {static_cast<std::size_t>(std::max(maxstn, 0)), stid.size(), stnnam.size(), istnm.size(),
       stat.size(), coun.size(), slat.size(), slon.size(), selv.size(), ispri.size(),
       tbchrs.size()});
  std::string rec;
  Station s;
  // Room is tested before reading, so a full list leaves the next station in the file for a later
  // call.
  while (static_cast<std::size_t>(nstn) < cap) {
    const int r = next_station(lun, rec, s);
    if (r < 0) {
      // The end of the file replaces an earlier skipped status; the stations stored so far still
      // count in nstn.
      iret = TB_END;
      return;
    }
    if (r > 0) {
      iret = TB_LINE_SKIPPED;
      continue;
    }
    const auto i = static_cast<std::size_t>(nstn);
    fassign(stid[i], s.id);
    fassign(stnnam[i], s.name);
    istnm[i] = s.number;
    fassign(stat[i], s.state);
    fassign(coun[i], s.country);
    // The table holds coordinates in hundredths, so 3925 becomes 39.25.
    slat[i] = static_cast<float>(s.lat) / 100.0f;
    slon[i] = static_cast<float>(s.lon) / 100.0f;
    selv[i] = static_cast<float>(s.elev);
    ispri[i] = s.prio;
    fassign(tbchrs[i], s.extra);
    ++nstn;
  }
}

void tb_rstn_(int lun, std::span<char> stid, std::span<char> stnnam, int& istnm,
              std::span<char> stat, std::span<char> coun, float& slat, float& slon, float& selv,
              int& ispri, std::span<char> tbchrs, int& iret) {
  std::string rec;
  Station s;
  // A bad line is reported on its own, so the station after it is not lost.
  const int r = next_station(lun, rec, s);
  if (r != 0) {
    // A failed decode may have filled part of s, so it is reset before the outputs are set.
    s = Station{};
    iret = r < 0 ? TB_END : TB_BAD_LINE;
  } else {
    iret = 0;
  }
  fassign(stid, s.id);
  fassign(stnnam, s.name);
  istnm = s.number;
  fassign(stat, s.state);
  fassign(coun, s.country);
  slat = static_cast<float>(s.lat) / 100.0f;
  slon = static_cast<float>(s.lon) / 100.0f;
  selv = static_cast<float>(s.elev);
  ispri = s.prio;
  fassign(tbchrs, s.extra);
}

}  // namespace broma
