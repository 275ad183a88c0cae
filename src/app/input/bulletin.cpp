// The coded upper-air bulletin decoder: the groups of each part read from the
// file, decoded level by level, merged by pressure into one sounding, and the
// station's elevation and name from "LOCATION.DAT".
#include "app/input/bulletin.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/input/text_lines.h"
#include "app/input/text_sounding.h"
#include "app/state/raob_title.h"
#include "common/missing.h"
#include "common/strformat.h"
#include "common/trace.h"
#include "common/workdir.h"
#include "zavlib/lc/lc.h"

namespace broma {

std::vector<std::string> ttxx;
short numttxx = 0;
long wmo_id = 0;
// Day and hour come from the TTAA part. The TTBB and PPBB decoders compare their own time with
// these, so TTAA has to be decoded first.
short wmo_day = 0;
short wmo_hour = 0;
// Lowest pressure (mb) at which a standard level carries a wind group. It is -999 when none does.
short lvltop = 0;
float sfcelev = 300.0f;
bool sfcelev_assumed = false;
short verbose = 1;
// Levels in the order they were decoded, until uasort replaces them with the merged list. i_h and
// i_p interpolate among whatever is here at the time of the call, so the order of the parts
// affects their results.
std::vector<DecodedLevel> ualevels;

namespace {

constexpr float M = kDecoderMissing;
constexpr float kDefaultElevation = 300.0f;
constexpr float kFeetPerMetre = 3.281f;
constexpr float kKnotInMps = 0.51479f;

// Speeds of the part being decoded are in m/s (its day figures are below 50).
bool speeds_mps = false;

bool contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool missing(float v) { return v == M; }

// Group i of the table; empty past the last group read.
std::string_view group(int i) {
  return i >= 0 && i < numttxx ? std::string_view(ttxx[static_cast<std::size_t>(i)]) : std::string_view();
}

// The n figures of g from position from as a number; -1 when one is '/',
// another character or missing.
int figures(std::string_view g, std::size_t from, std::size_t n) {
  if (from + n > g.size()) return -1;
  int v = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    if (g[i] < '0' || g[i] > '9') return -1;
    v = v * 10 + (g[i] - '0');
  }
  return v;
}

// Groups that end the data of a part.
bool section_end(std::string_view g) { return g == "51515" || g == "31313"; }

// Day and hour of a YYGG group; day figures of 50 and more carry the knots
// flag, below 50 the speeds are in m/s.
void day_hour(std::string_view g, short& day, short& hour) {
  const int yy = figures(g, 0, 2), gg = figures(g, 2, 2);
  // Figures of 62 mean day 12 with speeds in knots, while 12 means day 12 with speeds in m/s. The
  // flag stays in force for wind_group until the next part's time group is read.
  speeds_mps = yy >= 0 && yy < 50;
  day = static_cast<short>(yy < 0 ? -999 : (yy >= 50 ? yy - 50 : yy));
  hour = static_cast<short>(gg < 0 ? -999 : gg);
}

// The Id figure: the last standard level with winds, 0 standing for 1000 mb;
// "/" (or anything else) means no standard level carries a wind group.
short top_wind_level(std::string_view g) {
  if (g.size() < 5 || g[4] < '0' || g[4] > '9') return -999;
  return static_cast<short>(g[4] == '0' ? 1000 : (g[4] - '0') * 100);
}

void temperature_group(std::string_view g, float& temp, float& dwpt) {
  temp = dwpt = M;
  const int ttt = figures(g, 0, 3), dd = figures(g, 3, 2);
  if (ttt < 0) return;
  temp = static_cast<float>(ttt) / 10.0f;
  // The tenths figure also carries the sign: odd is negative, even is positive. So 104 is 10.4 and
  // 105 is -10.5.
  if (ttt % 2 == 1) temp = -temp;
  if (dd < 0) return;
  // Depressions up to 55 are in tenths of a degree, and above that in whole degrees plus 50. The
  // group 10557 gives a temperature of -10.5, a depression of 7 and so a dew point of -17.5.
  const float dep = dd <= 55 ? static_cast<float>(dd) / 10.0f : static_cast<float>(dd - 50);
  dwpt = temp - dep;
}

void wind_group(std::string_view g, float& drct, float& sped) {
  drct = sped = M;
  const int ddd = figures(g, 0, 3), ff = figures(g, 3, 2);
  if (ddd < 0) return;  // the hundreds of the speed are in the direction figures
  // Directions are reported to 5 degrees, and the remainder holds the hundreds of the speed. The
  // group 27625 splits into direction 275 and speed 1 * 100 + 25 = 125.
  drct = static_cast<float>(ddd - ddd % 5);
  // A corrupted group (995) names no direction; its speed still stands.
  if (drct > 360.0f) drct = M;
  if (ff < 0) return;
  sped = static_cast<float>((ddd % 5) * 100 + ff);
  // Levels keep their speeds in knots whatever the bulletin uses, so a reported 10 m/s becomes
  // about 19.4.
  if (speeds_mps) sped /= kKnotInMps;
}

// With lvltop at 200, the 250 mb level has a wind group and the 150 mb level has none. lvl_man
// uses the answer to count the groups of a level, so a wrong one would shift the reading of the
// groups after it.
bool wind_at_standard_level(float pres) { return lvltop > 0 && !missing(pres) && pres >= lvltop; }

void print_level(int n, const DecodedLevel& l) {
  if (verbose != 1) return;
  trace_printf("%3d  %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f \n", n, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
}

void append(const DecodedLevel& l) {
  ualevels.push_back(l);
  print_level(static_cast<int>(ualevels.size()) - 1, l);
}

// Tokens of a line into the table, each cut to a group's 5 characters.
void append_groups(std::string_view line) {
  std::size_t i = 0;
  // Tokens past kMaxGroups are dropped, which keeps numttxx equal to the size of the table.
  while (i < line.size() && numttxx < kMaxGroups) {
    while (i < line.size() && is_blank(line[i])) ++i;
    std::size_t e = i;
    while (e < line.size() && !is_blank(line[e])) ++e;
    if (e > i) {
      ttxx.emplace_back(line.substr(i, std::min(e - i, kGroupChars)));
      ++numttxx;
    }
    i = e;
  }
}

// Collects the groups of one part, replacing those of the part read before, so a part must be
// decoded before the next one is read. A file that opens but yields no groups also counts as a
// failure.
short read_part(const std::string& path, std::string_view id) {
  ttxx.clear();
  numttxx = 0;
  CflFile f = open_text(path);
  if (!f) return BULLETIN_FAILED;
  int section = 0;
  std::string line;
  while (read_text_line(f.get(), line)) {
    // A line of four characters or fewer closes the section. The marker line opens it and is
    // itself collected, so the groups ahead of the marker are kept too. A second marker line with
    // no short line between them raises the count to 2, and its lines are skipped.
    if (line.size() <= 4) section = 0;
    if (contains(line, id)) ++section;
    if (section != 1) continue;
    trace_printf(" %s", line.c_str());
    append_groups(line);
  }
  return numttxx == 0 ? BULLETIN_FAILED : BULLETIN_OK;
}

// Heights of a 9tuuu group in feet, for the units figures that are given.
int wind_heights(std::string_view g, float (&feet)[3]) {
  const int tens = figures(g, 1, 1);
  int n = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    // The group 91246 gives 12000, 14000 and 16000 feet, and 9205/ gives only 20000 and 25000.
    // When the tens figure is unreadable the heights are missing but still counted, because their
    // wind groups follow in the bulletin all the same.
    const int u = figures(g, 2 + k, 1);
    if (u < 0) continue;
    feet[n++] = tens < 0 ? M : static_cast<float>(tens * 10000 + u * 1000);
  }
  return n;
}

// A line of "LOCATION.DAT": number, identifier, name (columns 12-28) and
// elevation (from column 30).
struct StationLine {
  long number = 0;
  std::string id;
  std::string name;
  std::optional<int> elev;
};

std::optional<StationLine> station_line(std::string_view line) {
  line = line.substr(0, line.find_first_of("\r\n"));
  StationLine s;
  std::size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    // Stopping here keeps the next multiplication below 1,000,000,000, which fits even a 32-bit
    // long.
    if (s.number > 99999999) return std::nullopt;
    s.number = s.number * 10 + (line[i++] - '0');
  }
  if (i == 0) return std::nullopt;
  // A line without a leading number or without a comma after it is not a station line. The name
  // and elevation are then taken by column and not by comma, so a line that ends early merely
  // lacks them.
  const std::size_t c1 = line.find(',', i);
  if (c1 == std::string_view::npos) return std::nullopt;
  std::size_t b = c1 + 1;
  while (b < line.size() && line[b] == ' ') ++b;
  const std::size_t c2 = line.find(',', b);
  s.id = std::string(line.substr(b, (c2 == std::string_view::npos ? line.size() : c2) - b));
  while (!s.id.empty() && s.id.back() == ' ') s.id.pop_back();
  if (line.size() > 11) {
    std::string_view name = line.substr(11, 17);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    s.name = std::string(name);
  }
  if (line.size() > 29) {
    std::string_view e = line.substr(29);
    std::size_t k = 0;
    while (k < e.size() && e[k] == ' ') ++k;
    const bool neg = k < e.size() && e[k] == '-';
    if (neg) ++k;
    int v = 0, digits = 0;
    // Six digits at most, so the value cannot overflow an int. Without a digit the elevation stays
    // unset, which differs from an elevation of 0.
    for (; k < e.size() && e[k] >= '0' && e[k] <= '9' && digits < 6; ++k, ++digits) v = v * 10 + (e[k] - '0');
    if (digits > 0) s.elev = neg ? -v : v;
  }
  return s;
}

// The result points either into the static table or into own, so own has to outlive the use of the
// returned text.
const char* month_text(std::string_view code, std::string& own) {
  struct Month {
    const char* code;
    const char* text;
  };
  static constexpr Month kMonths[] = {{"JA", "JAN"}, {"FE", "FEB"}, {"MA", "MAR"}, {"MR", "MAR"}, {"AP", "APR"},
                                      {"MY", "MAY"}, {"JU", "JUN"}, {"JN", "JUN"}, {"JY", "JUL"}, {"JL", "JUL"},
                                      {"AG", "AUG"}, {"AU", "AUG"}, {"SE", "SEP"}, {"OC", "OCT"}, {"NO", "NOV"},
                                      {"DE", "DEC"}};
  own = std::string(code);
  for (char& c : own)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Month& m : kMonths)
    if (own == m.code) return m.text;
  own = std::string(code);  // any other code stays as it stands
  return own.c_str();
}

int two_figures(std::string_view s, std::size_t from) {
  const int v = figures(s, from, 2);
  return v < 0 ? 0 : v;
}

}  // namespace

short read_ttaa(const std::string& path) { return read_part(path, "TTAA "); }
short read_ttbb(const std::string& path) { return read_part(path, "TTBB "); }

short read_ppbb(const std::string& path) {
  const short rc = read_part(path, "PPBB ");
  // Groups that were not read come back empty, so this trace also works after a failed or very
  // short read.
  const std::string g[4] = {std::string(group(0)), std::string(group(1)), std::string(group(2)),
                            std::string(group(3))};
  trace_printf("\n -> %s %s %s %s \n", g[0].c_str(), g[1].c_str(), g[2].c_str(), g[3].c_str());
  return rc;
}

// Decodes the level that starts at position and reports in groups how many groups it took. The
// caller advances by that number, so the flags for temperature and wind decide where the next
// level begins.
void lvl_man(int position, short& groups, float& pres, float& hght, float& temp, float& dwpt, float& drct,
             float& sped) {
  pres = hght = temp = dwpt = drct = sped = M;
  groups = 1;
  const std::string_view g = group(position);
  const std::string_view ind = g.substr(0, std::min<std::size_t>(2, g.size()));
  const int hhh = figures(g, 2, 3);
  const float h = static_cast<float>(hhh);
  bool has_temp = true, has_wind = false, max_wind = false;
  if (ind == "99") {
    // The thousands figure is left out: 99012 is 1012 mb and 99987 is 987 mb.
    if (hhh >= 0) pres = hhh <= 299 ? h + 1000.0f : h;
    hght = sfcelev;
    has_wind = true;  // the surface always reports its wind
  } else if (ind == "88" || ind == "77" || ind == "66") {
    // An indicator such as 88999 stands alone, with no temperature or wind group after it, so the
    // count stays at 1.
    if (hhh == 999) return;  // none reported
    if (hhh >= 0) pres = h;
    // 88 is the tropopause, which has both temperature and wind. 77 and 66 are maximum winds,
    // which have a wind group but no temperature group.
    max_wind = ind != "88";
    has_temp = !max_wind;
    has_wind = true;
  } else {
    struct Standard {
      const char* ind;
      float pres;
    };
    static constexpr Standard kStandard[] = {{"00", 1000}, {"92", 925}, {"85", 850}, {"70", 700}, {"50", 500},
                                             {"40", 400},  {"30", 300}, {"25", 250}, {"20", 200}, {"15", 150},
                                             {"10", 100}};
    const Standard* s = nullptr;
    for (const Standard& c : kStandard)
      if (ind == c.ind) s = &c;
    if (!s) return;  // not a level: one group
    pres = s->pres;
    if (hhh >= 0) {
      // The three figures leave out what the pressure level implies. 00560 is -60 m, 85457 is 1457
      // m, 70950 is 2950 m but 70012 is 3012 m, and 50576 is 5760 m. At 300 mb, 920 is 9200 m and
      // 050 is 10500 m; at 250 mb, 040 is 10400 m.
      if (pres == 1000)
        hght = hhh > 500 ? 500.0f - h : h;  // 500 added to a height below sea level
      else if (pres == 925)
        hght = h;
      else if (pres == 850)
        hght = h + 1000.0f;
      else if (pres == 700)
        hght = hhh > 499 ? h + 2000.0f : h + 3000.0f;
      else if (pres >= 400)
        hght = h * 10.0f;
      else if (pres == 300)
        hght = h * 10.0f + (hhh < 300 ? 10000.0f : 0.0f);
      else
        hght = h * 10.0f + 10000.0f;
    }
    has_wind = wind_at_standard_level(pres);
  }
  // The increments step through the groups in the bulletin's order, so temperature has to be taken
  // before wind.
  if (has_temp) temperature_group(group(position + groups++), temp, dwpt);
  if (has_wind) wind_group(group(position + groups++), drct, sped);
  // The vertical wind shear group (4vbvbvava) after a maximum wind.
  if (max_wind && !group(position + groups).empty() && group(position + groups)[0] == '4') ++groups;
}

// A significant level takes two groups, pressure then temperature. The first two figures of the
// pressure group are not used, so 11850 is 850 mb and 00012 is 1012 mb.
void lvl_sig(int position, float& pres, float& hght, float& temp, float& dwpt, float& drct, float& sped) {
  pres = hght = drct = sped = M;
  const int ppp = figures(group(position), 2, 3);
  // Part B leaves out the thousands figure of 1000 mb and up.
  if (ppp >= 0) pres = static_cast<float>(ppp < 100 ? ppp + 1000 : ppp);
  temperature_group(group(position + 1), temp, dwpt);
}

void lvl_wnd(int position, float& pres, float& hght, float& temp, float& dwpt, float& drct, float& sped) {
  pres = hght = temp = dwpt = M;
  wind_group(group(position), drct, sped);
}

short decode_ttaa() {
  wmo_id = std::strtol(std::string(group(0)).c_str(), nullptr, 10);
  // The elevation must be known before the levels are read, since lvl_man gives it to the surface
  // level as its height.
  get_sfc_elev(wmo_id);
  day_hour(group(2), wmo_day, wmo_hour);
  lvltop = top_wind_level(group(2));
  trace_printf("Stn=%s   Day=%d   Hour=%d   Top=%d\n", std::string(group(0)).c_str(), wmo_day, wmo_hour, lvltop);
  for (int pos = 4; pos < numttxx && !section_end(group(pos));) {
    // Data starts at group 4, after the station number, the part marker, the time group and the
    // repeated station number.
    DecodedLevel l;
    short used = 1;
    lvl_man(pos, used, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
    // Levels reported without a height, such as the tropopause, get one from the levels already
    // appended. It stays missing when those do not enclose the pressure.
    if (missing(l.hght)) l.hght = i_h(l.pres);
    append(l);
    pos += used;
  }
  return BULLETIN_OK;
}

short decode_ttbb() {
  short day = 0, hour = 0;
  day_hour(group(2), day, hour);
  trace_printf("Stn=%s   Day=%d   Hour=%d\n", std::string(group(0)).c_str(), day, hour);
  // A part from another observation time must not be mixed into this sounding. decode_sounding
  // gives up on a mismatch here, but goes on without the extra winds when decode_ppbb finds one.
  if (day != wmo_day || hour != wmo_hour) return BULLETIN_FAILED;
  // The winds of a 21212 section come with PPBB.
  for (int pos = 4; pos < numttxx && !section_end(group(pos)) && group(pos) != "21212"; pos += 2) {
    DecodedLevel l;
    lvl_sig(pos, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
    // This part reports no heights, so they are interpolated from the TTAA levels and from the
    // significant levels already appended.
    l.hght = i_h(l.pres);
    append(l);
  }
  return BULLETIN_OK;
}

short decode_ppbb() {
  short day = 0, hour = 0;
  // The marker comes first in this part, so the time is group 1, the station group 2 and the data
  // starts at group 3.
  day_hour(group(1), day, hour);
  trace_printf("Stn=%s   Day=%d   Hour=%d\n", std::string(group(2)).c_str(), day, hour);
  if (day != wmo_day || hour != wmo_hour) return BULLETIN_FAILED;
  for (int pos = 3; pos < numttxx;) {
    const std::string_view g = group(pos);
    if (g.empty() || g[0] != '9' || section_end(g)) break;
    float feet[3];
    // One height group announces up to three wind groups that follow it in the same order, so
    // height k belongs to group pos + k.
    const int n = wind_heights(g, feet);
    for (int k = 1; k <= n && pos + k < numttxx; ++k) {
      if (missing(feet[k - 1])) continue;
      DecodedLevel l;
      lvl_wnd(pos + k, l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped);
      // A first height of 0 feet stands for the surface and takes the station elevation. Other
      // heights are converted, so 1000 feet becomes about 304.8 m.
      l.hght = (k == 1 && feet[0] == 0.0f) ? sfcelev : feet[k - 1] / kFeetPerMetre;
      l.pres = i_p(l.hght);
      append(l);
    }
    // Steps over the height group and its n wind groups, including those skipped for a missing
    // height.
    pos += 1 + n;
  }
  return BULLETIN_OK;
}

// Height at a pressure, from the nearest usable level on either side. Returns missing outside the
// range of the decoded levels, because nothing is extrapolated.
float i_h(float pres) {
  if (missing(pres) || pres <= 0.0f) return M;
  const DecodedLevel *above = nullptr, *below = nullptr;
  int best_above = 999, best_below = 999;
  for (const DecodedLevel& l : ualevels) {
    if (missing(l.hght) || missing(l.pres) || l.pres <= 0.0f) continue;
    // Distances are compared in whole millibars with a strict test, so among levels equally near
    // the one decoded first is kept.
    if (l.pres <= pres && static_cast<int>(pres - l.pres) < best_above) {
      best_above = static_cast<int>(pres - l.pres);
      above = &l;
    }
    if (l.pres >= pres && static_cast<int>(l.pres - pres) < best_below) {
      best_below = static_cast<int>(l.pres - pres);
      below = &l;
    }
  }
  if (!above || !below) return M;
  // Both sides have the same pressure when a level matches exactly. Its height is returned
  // directly, since the logarithm below would be zero in the divisor.
  if (above->pres == below->pres) return above->hght;
  // Height is taken as linear in the logarithm of pressure. Between 850 mb at 1457 m and 700 mb at
  // 3012 m, a pressure of 775 mb gives f of about 0.476 and a height near 2197 m.
  const double f = std::log(static_cast<double>(below->pres) / pres) / std::log(static_cast<double>(below->pres) / above->pres);
  return static_cast<float>(below->hght + (above->hght - below->hght) * f);
}

// The inverse of i_h, with the same choice of neighbours made by height. A neighbour has to be
// less than 9999 m away to be considered.
float i_p(float hght) {
  if (missing(hght)) return M;
  const DecodedLevel *above = nullptr, *below = nullptr;
  int best_above = 9999, best_below = 9999;
  for (const DecodedLevel& l : ualevels) {
    if (missing(l.hght) || missing(l.pres) || l.pres <= 0.0f) continue;
    if (l.hght >= hght && static_cast<int>(l.hght - hght) < best_above) {
      best_above = static_cast<int>(l.hght - hght);
      above = &l;
    }
    if (l.hght <= hght && static_cast<int>(hght - l.hght) < best_below) {
      best_below = static_cast<int>(hght - l.hght);
      below = &l;
    }
  }
  if (!above || !below) return M;
  if (above->hght == below->hght) return above->pres;
  // Halfway in height between 850 and 700 mb, f is 0.5 and the pressure is 850 * exp(0.5 * ln(700
  // / 850)), about 771.4 mb.
  const double f = (static_cast<double>(hght) - below->hght) / (static_cast<double>(above->hght) - below->hght);
  return static_cast<float>(below->pres * std::exp(f * std::log(static_cast<double>(above->pres) / below->pres)));
}

namespace {

// The first level at pres where the member is reported.
float find_value(float pres, float DecodedLevel::*member) {
  // The comparison is exact and the search follows decoding order, so where parts overlap a TTAA
  // value wins over TTBB, and TTBB over PPBB.
  for (const DecodedLevel& l : ualevels)
    if (l.pres == pres && !missing(l.*member)) return l.*member;
  return M;
}

std::vector<DecodedLevel> merged;

}  // namespace

float find_temp(float pres) { return find_value(pres, &DecodedLevel::temp); }
float find_dwpt(float pres) { return find_value(pres, &DecodedLevel::dwpt); }
float find_wdir(float pres) { return find_value(pres, &DecodedLevel::drct); }
float find_wspd(float pres) { return find_value(pres, &DecodedLevel::sped); }

// Marks every level of that pressure as merged.
void remove_lvl(float pres) {
  for (DecodedLevel& l : ualevels)
    if (l.pres == pres) l.pres = 0.0f;
}

void swap_arrays() {
  ualevels.swap(merged);
  merged.clear();
}

// Builds the merged list by repeatedly taking the highest remaining pressure, so it runs from the
// ground upwards with one row per pressure. Levels whose pressure is not positive are left out.
void uasort() {
  merged.clear();
  while (merged.size() < kMaxDecodedLevels) {
    const DecodedLevel* top = nullptr;
    for (const DecodedLevel& l : ualevels)
      if (l.pres > 0.0f && (!top || l.pres > top->pres)) top = &l;
    if (!top) break;
    DecodedLevel m;
    m.pres = top->pres;
    // The height comes from the first decoded level of this pressure, while temperature, dew point
    // and wind are each looked up across the levels that share it.
    m.hght = top->hght;
    m.temp = find_temp(m.pres);
    m.dwpt = find_dwpt(m.pres);
    m.drct = find_wdir(m.pres);
    m.sped = find_wspd(m.pres);
    // This must follow the lookups, which match on the pressure it sets to zero. It also changes
    // the level that top points at, so the copy in m is used, and it is what lets the loop end.
    remove_lvl(m.pres);
    merged.push_back(m);
    if (verbose == 1) trace_printf("%8.2f %8.2f %8.2f\n", m.pres, m.hght, m.temp);
  }
  swap_arrays();
  for (std::size_t i = 0; i < ualevels.size(); ++i) print_level(static_cast<int>(i), ualevels[i]);
}

namespace {

// The installation's tables that may hold an upper-air station, in turn.
constexpr const char* kStationTables[] = {"snstns.tbl", "sfstns.tbl"};

// The elevation of a station of LOCATION.DAT; false when the file has none.
bool location_elevation(std::FILE* f, long station) {
  std::string line;
  while (read_text_line(f, line)) {
    const std::optional<StationLine> s = station_line(line);
    // A matching station without an elevation is passed over, so a later line for the same number
    // can still supply one.
    if (!s || s->number != station || !s->elev) continue;
    trace_printf("STATION: %ld  %s  ELEV=%d\n", station, s->id.c_str(), *s->elev);
    sfcelev = static_cast<float>(*s->elev);
    return true;
  }
  return false;
}

// The elevation of a numbered station of the station tables.
bool table_elevation(long station) {
  if (station <= 0) return false;  // stations without a number are listed as 0
  for (const char* table : kStationTables) {
    LcStation s;
    if (lc_station(table, std::to_string(station), s) != LC_OK || ermiss(s.elev)) continue;
    trace_printf("STATION: %ld  %s  ELEV=%.0f (%s)\n", station, s.id.c_str(), s.elev, table);
    sfcelev = s.elev;
    return true;
  }
  return false;
}

}  // namespace

// Tries LOCATION.DAT, then the station tables, and only then falls back to 300 m. sfcelev_assumed
// is set in the last case alone, so callers can tell a real 300 m from the default.
float get_sfc_elev(long station) {
  sfcelev = kDefaultElevation;
  sfcelev_assumed = false;
  CflFile f = open_text("LOCATION.DAT");
  if (f && location_elevation(f.get(), station)) return sfcelev;
  if (table_elevation(station)) return sfcelev;
  sfcelev_assumed = true;
  if (!f)
    trace_line("\aLOCATION.DAT file not found...assuming a 300m station elevation");
  else
    trace_printf("\aSTATION: %ld  not found in LOCATION.DAT file...assuming 300m Elevation\n", station);
  return sfcelev;
}

std::string get_stn_name(std::string_view text) {
  CflFile f = open_text("LOCATION.DAT");
  if (!f) {
    trace_line("LOCATION.DAT file not found");
    return std::string(text);
  }
  std::string line;
  while (read_text_line(f.get(), line)) {
    const std::optional<StationLine> s = station_line(line);
    // The identifier only has to occur somewhere in the text. An empty one would be found in every
    // text, hence the test for it.
    if (!s || s->id.empty() || !contains(text, s->id)) continue;
    // The first matching station ends the search even when it has no name, and the text is then
    // returned unchanged.
    if (s->name.empty()) break;
    trace_printf("STATION: %ld  %s\n", s->number, s->name.c_str());
    return s->name;
  }
  return std::string(text);
}

std::string get_title(std::string_view path) {
  trace_printf("Extracting Sounding Identity from %s\n", std::string(path).c_str());
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string own;
  const char* month = month_text(name.substr(0, std::min<std::size_t>(2, name.size())), own);
  // The length test matters because substr throws when its start lies past the end of the name.
  const std::string id(name.size() > 9 ? name.substr(9, 3) : std::string_view());
  const std::string station = get_stn_name(id);
  // The title is cut from fixed places in the file name. MA039912.OUN gives day 03, month MAR,
  // year 99, hour 12 and station OUN, which is replaced by its name if LOCATION.DAT has one.
  // Unreadable figures print as 00.
  return strformat("%.2d %s %.2d     %.2d UTC     %s", two_figures(name, 2), month, two_figures(name, 4),
                   two_figures(name, 6), station.c_str());
}

short write_file() {
  const std::string path = work_path(kDecoderFile);
  CflFile f(path.empty() ? nullptr : std::fopen(path.c_str(), "w"));
  if (!f) {
    std::puts("Unable to write output file!");
    return BULLETIN_FAILED;
  }
  write_archive(f.get(), ArchiveStyle::kDecoder);
  // The stream is released so that the result of fclose can be checked, as buffered data may fail
  // to reach the disk only then. ferror has to be asked before the close, after which the stream
  // is no longer valid.
  std::FILE* raw = f.release();
  const bool ok = std::ferror(raw) == 0;
  if (std::fclose(raw) != 0 || !ok) {
    std::puts("Unable to write output file!");
    return BULLETIN_FAILED;
  }
  return BULLETIN_OK;
}

short decode_sounding(const std::string& path) {
  trace_printf("Decoding Input File:  %s\n", path.c_str());
  // Checked before anything is cleared, so a file that cannot be opened leaves the levels of the
  // previous decoding in place.
  if (!open_text(path)) return BULLETIN_FAILED;
  ualevels.clear();
  const std::string title = get_title(path);

  trace_line("Reading/Decoding TTAA (Mandatory Level) Data");
  if (read_ttaa(path) != BULLETIN_OK) return BULLETIN_FAILED;
  decode_ttaa();

  trace_line("Reading/Decoding TTBB (Significant Level) Data");
  short rc = read_ttbb(path);
  trace_printf("\nflag 3 %d \n", rc);
  if (rc != BULLETIN_OK) return BULLETIN_FAILED;
  rc = decode_ttbb();
  trace_printf("\nflag 4 %d \n", rc);
  if (rc != BULLETIN_OK) return BULLETIN_FAILED;

  trace_line("Reading/Decoding PPBB (Wind Level) Data");
  rc = read_ppbb(path);
  trace_printf("\nflag 1 %d \n", rc);
  // Winds by height are optional: a missing or mismatched PPBB part is only traced. They come last
  // because their pressures are interpolated from the TTAA and TTBB levels.
  if (rc == BULLETIN_OK) trace_printf("\nflag 2 %d \n", decode_ppbb());

  trace_line("Weeding/Sorting Data Array Into Ascending Order");
  uasort();
  std::vector<TextRow> rows;
  for (const DecodedLevel& l : ualevels) {
    TextRow r{l.pres, l.hght, l.temp, l.dwpt, l.drct, l.sped};
    for (float& v : r)
      if (missing(v)) v = RMISSD;
    rows.push_back(r);
  }
  // The title is changed only after the sounding has been accepted, so a rejected one does not put
  // its name on the data already shown.
  if (!install_text_sounding(rows, true)) return BULLETIN_FAILED;
  raobtitle = shown_text(title);

  trace_line("Writing File DECDDROB to Disk");
  // The result is not used: the sounding is already installed, so a failed write does not turn the
  // decoding into a failure.
  write_file();
  return BULLETIN_OK;
}

void kainfritsch(std::span<const KfRecord> records) {
  const int pres = getParmIndex("PRES"), temp = getParmIndex("TEMP"), dwpt = getParmIndex("DWPT");
  const int omeg = getParmIndex("OMEG");
  // Levels beyond the records supplied are dropped, and records beyond the sounding's levels are
  // left untouched.
  const std::size_t n = std::min(records.size(), static_cast<std::size_t>(sndg_levels()));
  for (std::size_t i = 0; i < n; ++i) {
    const KfRecord& r = records[i];
    const int lv = static_cast<int>(i);
    const float p = sndg_value(lv, pres);
    auto put = [](float* to, float v) {
      // A caller may leave a pointer null for a quantity it does not want.
      if (to) *to = v;
    };
    put(r.pres, p);
    put(r.temp, sndg_value(lv, temp));
    put(r.mixr, mixratio(p, sndg_value(lv, dwpt)));
    // Winds are interpolated at the level's pressure and converted from knots to m/s.
    put(r.u, kt_to_mps(i_wndu(p, 0)));
    put(r.v, kt_to_mps(i_wndv(p, 0)));
    put(r.omeg, sndg_value(lv, omeg));
  }
}

void reset_bulletin_state() {
  ttxx.clear();
  numttxx = 0;
  wmo_id = 0;
  wmo_day = 0;
  wmo_hour = 0;
  lvltop = 0;
  sfcelev = kDefaultElevation;
  sfcelev_assumed = false;
  verbose = 1;
  ualevels.clear();
  merged.clear();
  speeds_mps = false;
}

}  // namespace broma
