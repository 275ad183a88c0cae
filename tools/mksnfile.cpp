// mksnfile: writes a DM sounding file from text soundings.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/field.h"
#include "support/dm_writer.h"
#include "support/sn_convert.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/in.h"
#include "zavlib/tb/tb.h"

namespace {

using broma::test::SnReport;
using broma::test::SnStation;

constexpr const char* kUsage =
    "usage: mksnfile [-b] [-t TABLE] [-s STID,STNM,SLAT,SLON,SELV,STAT,COUN]... -o OUTPUT\n"
    "                SOUNDING.txt...\n"
    "Writes the DM sounding file OUTPUT from text soundings named STID_YYYYMMDDHH.txt\n"
    "(fixed columns of 7 characters: PRES HGHT TEMP DWPT RELH MIXR DRCT SKNT ...,\n"
    "blank for missing): one row per time, one column per station, one merged\n"
    "part SNDT (PRES TEMP DWPT DRCT SPED HGHT, SPED in m/s).\n"
    "  -o OUTPUT  the file to write\n"
    "  -b         big-endian words (machine type 3) instead of this machine's\n"
    "  -t TABLE   station table giving STNM, SLAT, SLON, SELV, STAT and COUN\n"
    "             (default snstns.tbl of type stns, found through $ZAVTBL)\n"
    "  -s ...     a station given on the command line (degrees, metres); it\n"
    "             takes the place of the table's entry\n";

// The defaults stand for a run without -t or -b. The output and inputs have none, so parse_args
// insists on both.
struct Options {
  std::string output;
  std::string table = "snstns.tbl";
  int machine = 11;
  std::vector<SnStation> given;
  std::vector<std::string> inputs;
};

// Splits at each comma and needs exactly seven fields: "OUN,72357,35.2,-97.4,345,OK,US" gives stid
// OUN, stnm 72357, slat 35.2, slon -97.4, selv 345, stat OK and coun US. A comma inside a field
// would shift the rest and fail the count. On false, s may be partly filled, so the caller must
// drop it.
bool parse_station(const std::string& text, SnStation& s) {
  // Starting with one empty field keeps f.back() valid from the first character on.
  std::vector<std::string> f(1);
  for (char c : text) {
    if (c == ',')
      f.emplace_back();
    else
      f.back() += c;
  }
  if (f.size() != 7 || f[0].empty()) return false;
  char* end = nullptr;
  s.stid = f[0];
  s.stnm = static_cast<int>(std::strtol(f[1].c_str(), &end, 10));
  // Text after the digits is refused, but an empty STNM passes and becomes 0.
  if (*end != '\0') return false;
  float* reals[] = {&s.slat, &s.slon, &s.selv};
  for (int i = 0; i < 3; ++i) {
    *reals[i] = std::strtof(f[2 + i].c_str(), &end);
    // For an empty field strtof leaves end on the terminator, so the end test alone would take it
    // as 0.
    if (f[2 + i].empty() || *end != '\0') return false;
  }
  s.stat = f[5];
  s.coun = f[6];
  return true;
}

bool parse_args(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // An option that needs a value but comes last fails its own branch and drops to the '-' test
    // below, which rejects it.
    const bool has_value = i + 1 < argc;
    if (a == "-o" && has_value) {
      o.output = argv[++i];
    } else if (a == "-t" && has_value) {
      o.table = argv[++i];
    } else if (a == "-b") {
      o.machine = 3;
    } else if (a == "-s" && has_value) {
      SnStation s;
      if (!parse_station(argv[++i], s)) return false;
      o.given.push_back(s);
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      o.inputs.emplace_back(a);
    }
  }
  return !o.output.empty() && !o.inputs.empty();
}

bool known(const std::vector<SnStation>& list, const std::string& id) {
  for (const SnStation& s : list)
    if (s.stid == id) return true;
  return false;
}

// The table entries of the stations the reports name (those not given).
bool table_stations(const Options& o, const std::vector<SnReport>& reports,
                    std::vector<SnStation>& out) {
  // A station with several reports can be listed more than once here; the known(out, w) test below
  // still adds it only once.
  std::vector<std::string> wanted;
  for (const SnReport& r : reports)
    if (!known(o.given, r.stid) && !known(out, r.stid)) wanted.push_back(r.stid);
  // When -s covers every station the table is never opened, so it need not exist.
  if (wanted.empty()) return true;
  int lun = 0, iret = 0;
  broma::fl_tbop_(o.table, "stns", lun, iret);
  if (iret != 0) {
    std::fprintf(stderr, "mksnfile: cannot open station table %s\n", o.table.c_str());
    return false;
  }
  std::string stid(8, ' '), name(32, ' '), stat(2, ' '), coun(2, ' '), extra(20, ' ');
  for (;;) {
    SnStation s;
    int ispri = 0;
    broma::tb_rstn_(lun, stid, name, s.stnm, stat, coun, s.slat, s.slon, s.selv, ispri, extra, iret);
    // Only -1 ends the loop; a row with another nonzero code is skipped and reading goes on.
    if (iret == -1) break;
    if (iret != 0) continue;
    s.stid = std::string(broma::fsig(stid));
    s.stat = std::string(broma::fsig(stat));
    s.coun = std::string(broma::fsig(coun));
    // The first matching row wins, since later rows with the same id find it already in out.
    for (const std::string& w : wanted)
      if (w == s.stid && !known(out, w)) out.push_back(s);
  }
  broma::fl_clos_(lun, iret);
  // All the missing stations are reported before failing, not just the first.
  bool ok = true;
  for (const std::string& w : wanted) {
    if (!known(out, w)) {
      std::fprintf(stderr, "mksnfile: station %s is neither in %s nor given with -s\n", w.c_str(),
                   o.table.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_args(argc, argv, o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int iret = 0;
  broma::in_bdta_(iret);
  std::vector<SnReport> reports;
  for (const std::string& path : o.inputs) {
    SnReport r;
    std::string error;
    if (!broma::test::sn_read_text(path, r, error)) {
      std::fprintf(stderr, "mksnfile: %s\n", error.c_str());
      return 1;
    }
    reports.push_back(std::move(r));
  }
  // Seeding the list with the -s stations is what lets them take the place of table entries:
  // table_stations looks up only ids not yet present.
  std::vector<SnStation> stations = o.given;
  if (!table_stations(o, reports, stations)) return 1;
  // The image is built only after every input and station has been resolved, so an earlier failure
  // returns before save is called.
  const broma::test::DmImage img = broma::test::dm_build(broma::test::sn_file_desc(reports, stations, o.machine));
  if (!img.save(o.output)) {
    std::fprintf(stderr, "mksnfile: cannot write %s\n", o.output.c_str());
    return 1;
  }
  return 0;
}
