/*
 * Turns text soundings into the in-memory description of a DM sounding file. sn_read_text fills
 * one report from a file's name and its rows; sn_file_desc then makes a row of each distinct time
 * and a column of each distinct station, and adds one record per report that points at both by
 * number. A missing value stays -9999 through the unit conversions. The values station_header
 * pushes must keep the order of the column keys in sn_file_desc.
 */
#include "support/sn_convert.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "support/soundings.h"

namespace broma::test {

namespace {

// Positions in a row of read_sounding_rows (PRES HGHT TEMP DWPT DRCT SKNT).
constexpr std::size_t kPres = 0, kHght = 1, kTemp = 2, kDwpt = 3, kDrct = 4, kSknt = 5;

bool digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The split is at the last underscore, so an identifier of 1 to 8 characters may hold one itself.
// OUN_1999050318.txt gives OUN, 1999, 5, 3, 18 and minute 0; two more digits would set the minute.
// A name with a value out of range returns false with r already filled in.
bool parse_name(const std::string& path, SnReport& r) {
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const std::size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  const std::size_t us = base.rfind('_');
  if (us == std::string::npos || us == 0 || us > 8) return false;
  const std::string when = base.substr(us + 1);
  // This check comes before the stoi calls, which throw on text that is not a number.
  if (!digits(when) || (when.size() != 10 && when.size() != 12)) return false;
  r.stid = base.substr(0, us);
  r.year = std::stoi(when.substr(0, 4));
  r.month = std::stoi(when.substr(4, 2));
  r.day = std::stoi(when.substr(6, 2));
  r.hour = std::stoi(when.substr(8, 2));
  r.minute = when.size() == 12 ? std::stoi(when.substr(10, 2)) : 0;
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 && r.hour <= 23 && r.minute <= 59;
}

// Missing passes through unscaled; multiplied it would become about -5147 and no longer read as
// missing.
float to_ms(float knots) { return knots == -9999.0f ? knots : knots * kSnKnotsToMs; }

// Rounds instead of truncating, because a float degree can lie just below its decimal value:
// -97.44 gives -9744.
int hundredths(float deg) {
  return deg == -9999.0f ? -9999 : static_cast<int>(std::lround(static_cast<double>(deg) * 100.0));
}

int metres(float m) { return m == -9999.0f ? -9999 : static_cast<int>(std::lround(m)); }

auto time_key(const SnReport& r) { return std::make_tuple(r.year, r.month, r.day, r.hour, r.minute); }

// An identifier is cut to 8 characters and, with std2, split after the fourth: ABCDEFGH gives ABCD
// and EFGH, while OUN gives OUN and an empty second key.
DmHeaderDesc station_header(const SnStation& s, bool std2) {
  DmHeaderDesc h;
  const std::string id = s.stid.size() > 8 ? s.stid.substr(0, 8) : s.stid;
  h.keys.push_back(dm_text(id.substr(0, std::min<std::size_t>(4, id.size()))));
  if (std2) h.keys.push_back(dm_text(id.size() > 4 ? id.substr(4) : ""));
  h.keys.push_back(dm_int(s.stnm));
  h.keys.push_back(dm_int(hundredths(s.slat)));
  h.keys.push_back(dm_int(hundredths(s.slon)));
  h.keys.push_back(dm_int(metres(s.selv)));
  h.keys.push_back(dm_text(s.stat));
  h.keys.push_back(dm_text(s.coun));
  return h;
}

}  // namespace

bool sn_read_text(const std::string& path, SnReport& report, std::string& error) {
  // Clearing first keeps levels of an earlier read out of this report.
  report = SnReport{};
  if (!parse_name(path, report)) {
    error = path + ": the name is not STID_YYYYMMDDHH.txt";
    return false;
  }
  std::vector<std::vector<float>> rows;
  if (!read_sounding_rows(path, rows, &error)) return false;
  for (const std::vector<float>& r : rows)
    report.levels.push_back({r[kPres], r[kTemp], r[kDwpt], r[kDrct], to_ms(r[kSknt]), r[kHght]});
  return true;
}

DmFileDesc sn_file_desc(const std::vector<SnReport>& reports, const std::vector<SnStation>& stations,
                        int machine) {
  DmFileDesc d;
  d.ftype = 2;
  d.machine = machine;
  d.row_keys = {"DATE", "TIME"};
  // One long identifier anywhere in stations, even one that no report uses, adds STD2 to all
  // columns.
  const bool std2 = std::any_of(stations.begin(), stations.end(),
                                [](const SnStation& s) { return s.stid.size() > 4; });
  d.col_keys = {"STID"};
  if (std2) d.col_keys.push_back("STD2");
  for (const char* k : {"STNM", "SLAT", "SLON", "SELV", "STAT", "COUN"}) d.col_keys.push_back(k);
  d.parts = {{"SNDT", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}}};

  // Rows: the distinct times in order.
  std::vector<const SnReport*> by_time;
  for (const SnReport& r : reports) by_time.push_back(&r);
  std::stable_sort(by_time.begin(), by_time.end(),
                   [](const SnReport* a, const SnReport* b) { return time_key(*a) < time_key(*b); });
  std::vector<std::tuple<int, int, int, int, int>> times;
  // Equal times are neighbours after the sort, so comparing with the last one kept is enough.
  for (const SnReport* r : by_time)
    if (times.empty() || times.back() != time_key(*r)) times.push_back(time_key(*r));
  // The date key is YYMMDD: 3 May 1999 at 18:00 gives 990503 and 1800.
  for (const auto& [y, mo, dd, hh, mi] : times)
    d.rows.push_back({0, {dm_int((y % 100) * 10000 + mo * 100 + dd), dm_int(hh * 100 + mi)}});

  // Columns: the stations reports name, in order of first appearance.
  std::vector<std::string> cols;
  for (const SnReport& r : reports)
    if (std::find(cols.begin(), cols.end(), r.stid) == cols.end()) cols.push_back(r.stid);
  for (const std::string& id : cols) {
    const auto s = std::find_if(stations.begin(), stations.end(),
                                [&](const SnStation& st) { return st.stid == id; });
    // An identifier not found in stations still gets a column, with the -9999 defaults and empty
    // texts.
    SnStation st;
    st.stid = id;
    if (s != stations.end()) st = *s;
    d.cols.push_back(station_header(st, std2));
  }

  for (const SnReport& r : reports) {
    DmRecordDesc rec;
    // Row and column numbers count from 1. Both searches succeed, since times and cols were built
    // from these same reports.
    rec.row = static_cast<int>(std::find(times.begin(), times.end(), time_key(r)) - times.begin()) + 1;
    rec.col = static_cast<int>(std::find(cols.begin(), cols.end(), r.stid) - cols.begin()) + 1;
    rec.part = 1;
    rec.header = {dm_int(r.hour * 100 + r.minute)};
    // Levels are laid end to end, six values each, so two levels give 12 values.
    for (const std::vector<float>& lev : r.levels)
      for (float v : lev) rec.data.push_back(dm_real(v));
    d.records.push_back(std::move(rec));
  }
  return d;
}

}  // namespace broma::test
