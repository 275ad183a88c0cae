// DM files, read through the DM layer, as sounding files, by the sounding
// loader or as surface files. The first 8 bytes are settings (the first one
// picks the road, the others room sizes and positions); the rest is the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/sounding.h"
#include "app/input/history.h"
#include "app/input/loader.h"
#include "app/input/station_lists.h"
#include "app/input/surface_obs.h"
#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "sflib/sf.h"
#include "snlib/sn.h"
#include "support/fuzz_support.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"
#include "zavlib/er/er.h"
#include "zavlib/fl/fl.h"
#include "zavlib/in/zavbdta.h"

using namespace broma;

namespace {

// Length of the settings in front of the file; changing it shifts the start of the file in stored
// inputs.
constexpr int kSettings = 8;

// A zero marks a packing slot as free.
bool packings_free() {
  return std::all_of(zavbdta.iflgdp.begin(), zavbdta.iflgdp.end(), [](int f) { return f == 0; });
}

// A unit of -1 marks a file slot as closed.
bool files_closed() {
  return std::all_of(zavbdta.lundm.begin(), zavbdta.lundm.end(), [](int l) { return l == -1; });
}

// Reads a cell's part into rooms of the given sizes: what is reported fits.
void read_cell(int iflno, int row, int col, std::string_view part, std::size_t hroom, std::size_t room) {
  std::vector<int> hdr(hroom);
  std::vector<float> data(room);
  // Both start at values that the promises below refuse, so the reader must set them on its
  // failure paths too.
  int nword = -5, iret = 99;
  dm_rdtr_(iflno, row, col, part, hdr, data, nword, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_NOT_OPEN, DM_READ_FAILED, DM_BAD_POSITION, DM_NO_PART, DP_BAD_SIZE, DP_BAD_ROW,
                                   DM_NO_DATA, DM_BAD_UNPACK, DM_BAD_TYPE, DM_PARTIAL_REPORT, DM_BAD_GRID_PACKING,
                                   DM_BAD_REALS, DM_TOO_LONG, DM_NO_PACKED_WORDS, DP_BAD_NBITS, DP_ZERO_SCALE}));
  FUZZ_PROMISE(nword >= 0 && static_cast<std::size_t>(nword) <= room);
  // A failed read reports no words, so a caller that trusts the count never uses half-read data.
  if (iret != 0) FUZZ_PROMISE(nword == 0);
  bool has = false;
  dm_qdat_(iflno, row, col, part, has, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_READ_FAILED, DM_BAD_POSITION, DM_NO_PART, DM_BAD_REALS}));
}

// Walks an open file through the DM calls: raw words, times, cells with their parts, then file
// headers. The settings are used up in the order of the calls, so a new set.number in between
// changes the meaning of the later ones.
void dm_road(fuzz::Input& set, const std::string& path) {
  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 99;
  dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_OPEN_FAILED, DM_READ_FAILED, DM_PACKING_REFUSED, DM_BAD_LABEL, DM_BAD_REALS,
                                   DM_OVER_LIMIT}));
  if (iret != 0) {
    // A refused file must leave nothing behind: no open unit and no packing slot taken.
    FUZZ_PROMISE(files_closed() && packings_free());
    return;
  }
  // Rows and columns share one limit, so it is their sum that is tested.
  FUZZ_PROMISE(nr >= 0 && nc >= 0 && nr + nc <= kDmMaxHeaders && np <= kDmMaxParts && nf <= kDmMaxFileHeaders);

  std::vector<int> words(static_cast<std::size_t>(set.number(0, 300)));
  // The position may be negative or beyond the end of the file; that may only end in a read
  // failure.
  dm_rint_(iflno, set.number(-2, 2000), set.number(-1, 400), words, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_READ_FAILED}));

  const auto room = static_cast<std::size_t>(set.number(0, 60));
  std::vector<std::string> times = fields(room, 20);
  int ntime = -5;
  const int maxtim = set.number(-1, 60);
  dm_gtim_(iflno, maxtim, ntime, times, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_BAD_TIME_KEYS, DM_TOO_MANY_TIMES}));
  // The limit and the room are drawn separately and the count must respect both: room 10 with
  // maxtim 40 allows 10 times, and maxtim -1 allows none.
  FUZZ_PROMISE(ntime >= 0 && static_cast<std::size_t>(ntime) <= room && ntime <= std::max(maxtim, 0));

  int row = 0, col = 0;
  // The walk starts before the first cell, and dm_next_ moves row and col on. The bound of 400
  // keeps a large file from taking too long.
  for (int k = 0; k < 400; ++k) {
    dm_next_(iflno, row, col, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_NO_CELL}));
    if (iret != 0) break;
    FUZZ_PROMISE(row >= 1 && row <= nr && col >= 1 && col <= nc);
    // Reading is the costly part, so only the first six cells are read; later ones have just their
    // position checked.
    if (k < 6) {
      // Slot 0 is this file, since the DM state was reset before the open.
      for (int p = 0; p < np; ++p) read_cell(iflno, row, col, dmpart[0][p].kprtnm, 4, static_cast<std::size_t>(set.number(0, 1200)));
    }
  }
  // A position that may lie outside the file, and a part that the file may not have.
  read_cell(iflno, set.number(-1, 3), set.number(-1, 3), "SNDT", 1, 64);

  for (int h = 0; h < nf; ++h) {
    const int mxword = set.number(-1, 300);
    std::vector<float> rh(static_cast<std::size_t>(set.number(0, 300)));
    int nword = -5;
    dm_rfhr_(iflno, dmfhdrs[0].kfhnam[h], mxword, rh, nword, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, DM_READ_FAILED, DM_EMPTY_FILE_HEADER, DM_HEADER_TOO_LONG, DM_BAD_TYPE,
                                     DM_NO_FILE_HEADER, DM_BAD_REALS}));
    // Three limits at once: not negative, not above the limit asked for, not above the room given.
    FUZZ_PROMISE(nword >= 0 && nword <= std::max(mxword, 0) && static_cast<std::size_t>(nword) <= rh.size());
  }
  dm_clos_(iflno, iret);
}

// Follows a sounding file as a reader would: open, list the times, set a time, step through its
// stations and read each report. After closing it, the same file goes through the list routines,
// which open it for themselves.
void sn_road(fuzz::Input& set, const std::string& path) {
  int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, iret = 99;
  bool mrgdat = false;
  std::vector<std::string> parms = fields(kSnMaxParms, 4);
  sn_opnf_(path, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_OPEN_FAILED, SN_NOT_SOUNDING, SN_BAD_COORD}));
  if (iret != 0) return;
  FUZZ_PROMISE(ivert >= 1 && ivert <= 3 && nparm >= 0 && nparm <= kSnMaxParms);

  std::vector<std::string> times = fields(200, 20);
  int ntime = 0;
  sn_gtim_(isnfln, 200, ntime, times, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_TIME_LIST}) && ntime >= 0 && ntime <= 200);
  std::vector<int> hdr(2);
  std::vector<float> data(6 * kSnMaxLevels), man(6 * kSnMaxLevels);
  // At most three times with twenty stations each, to bound the run.
  for (int t = 0; t < std::min(ntime, 3); ++t) {
    sn_stim_(isnfln, times[static_cast<std::size_t>(t)], iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_NO_TIME}));
    // A listed time that cannot be set is skipped; the next one may still work.
    if (iret != 0) continue;
    std::string stid(8, ' ');
    int stnm = 0;
    float lat = 0, lon = 0, elv = 0;
    for (int k = 0; k < 20; ++k) {
      sn_snxt_(isnfln, stid, stnm, lat, lon, elv, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_NO_MORE, SN_NO_TIME_SET}));
      if (iret != 0) break;
      bool has = false;
      sn_qdat_(isnfln, has, iret);
      FUZZ_PROMISE(iret == 0);
      // The room may be too small for the report, or zero; the reader must then refuse it or
      // return a count that fits.
      std::vector<float> report(static_cast<std::size_t>(set.number(0, 9000)));
      int nrep = -5, ihhmm = 0;
      sn_rdatwq_(isnfln, nrep, report, ihhmm, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_NO_REPORT, SN_PART_TOO_LONG}));
      // File numbers count from 1 and the arrays from 0, hence the - 1. The stored level count
      // must agree with the one returned.
      FUZZ_PROMISE(nrep >= 0 && sncmn.isnlev[static_cast<std::size_t>(isnfln - 1)] == nrep);
      // A level takes nparm values in a merged file and six otherwise: 10 unmerged levels need 60
      // floats of room.
      FUZZ_PROMISE(static_cast<std::size_t>(nrep) * static_cast<std::size_t>(mrgdat ? nparm : 6) <= report.size());
      if (iret != 0) FUZZ_PROMISE(nrep == 0);
      int nword = 0;
      const int f = isnfln - 1;
      // Reads the raw part of the cell where the station search stands, to feed the merging
      // routine with data from the file.
      dm_rdtr_(isnfln, sncmn.krow[f], sncmn.kcol[f], mrgdat ? "SNDT" : "TTAA", hdr, data, nword, iret);
      int nlev = -5, ier = 0;
      // The words are viewed as levels of six values. With 60 words ntt is 10, and the first 15
      // floats are passed again as 5 rows of three, so both inputs overlap in data.
      const int ntt = nword / 6;
      sn_mman_(false, 1, std::span(data).first(static_cast<std::size_t>(3 * (ntt / 2))), ntt / 2, data, ntt,
               std::span(man).first(static_cast<std::size_t>(set.number(0, 600))), nlev, ier);
      FUZZ_PROMISE(nlev >= 0 && nlev <= kSnMaxLevels);
    }
    const std::string stn(set.line());
    sn_sstn_(isnfln, stn, stid, stnm, lat, lon, elv, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_NO_STATION}));
  }
  sn_clos_(isnfln, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, SN_CLOSE_FAILED}));

  // The chooser's lists of the same file.
  std::vector<std::string> list = fields(static_cast<std::size_t>(set.number(0, 300)), 16);
  int ntimf = -5;
  get_zav_times_(path, list, ntimf, iret);
  FUZZ_PROMISE(ntimf >= 0 && ntimf <= kZavMaxTimes && static_cast<std::size_t>(ntimf) <= list.size());
  // stns and lat share one room while lon has its own, so the number of stations must fit the
  // smaller of the two.
  const auto room = static_cast<std::size_t>(set.number(0, 40));
  std::vector<std::string> stns = fields(room, 18);
  std::vector<float> lat(room), lon(static_cast<std::size_t>(set.number(0, 40)));
  int nstns = -5;
  // Uses the first time found above, or a fixed one when the file has none.
  get_zav_stns_(path, "US", ntime > 0 ? times[0] : std::string("990504/0000"), stns, nstns, lat, lon);
  FUZZ_PROMISE(nstns >= 0 && static_cast<std::size_t>(nstns) <= std::min(room, lon.size()));
  // Entries must keep their width, filled or not.
  for (const std::string& e : stns) FUZZ_PROMISE(e.size() == 18);
  // The list routines have to close the file they opened.
  FUZZ_PROMISE(zavbdta.isndfn[0] == -1);
}

// The whole load into the current sounding, at the first time of the file.
void load_road(fuzz::Input& set, const std::string& path) {
  // Static, so the tables are installed once per process and the result is kept; the promise after
  // it is tested on each run.
  static const bool tables = fuzz::install_data("tables/parms/pcconv.tbl", "tbl/parms/pcconv.tbl") &&
                             fuzz::install_data("tables/parms/prmflg.tbl", "tbl/parms/prmflg.tbl");
  FUZZ_PROMISE(tables);
  reset_pc_state();
  reset_history_state();
  reset_core_state();
  // An even byte gives type 1, an odd one type 3.
  const int type = set.byte() % 2 == 0 ? 1 : 3;
  // The file's first time and station there, when it has them.
  std::string time = "990504/0000", station = "OUN";
  int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, iret = 0;
  bool mrgdat = false;
  std::vector<std::string> parms = fields(kSnMaxParms, 4);
  // This first pass only finds a time and station that exist in the file, so the load has a chance
  // to succeed. It closes the file again before load_sounding2 is given the path.
  sn_opnf_(path, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
  // If the open fails, the default time and station stay and the load is still tried, to exercise
  // its failure path.
  if (iret == 0) {
    std::vector<std::string> times = fields(1, 20);
    int ntime = 0;
    sn_gtim_(isnfln, 1, ntime, times, iret);
    if (ntime == 1) time = std::string(fsig(times[0]));
    sn_stim_(isnfln, time, iret);
    std::string stid(8, ' ');
    int stnm = 0;
    float lat = 0, lon = 0, elv = 0;
    sn_snxt_(isnfln, stid, stnm, lat, lon, elv, iret);
    if (iret == 0) station = std::string(fsig(stid));
    sn_clos_(isnfln, iret);
  }
  const int status = load_sounding2(path.c_str(), time.c_str(), station.c_str(), type);
  if (status == 0) {
    // A successful load leaves exactly one sounding in the history, and the current sounding is
    // that very entry.
    FUZZ_PROMISE(history_size(&hist) == 1 && getGlobalSounding() == history_data(history_first(&hist)));
    FUZZ_PROMISE(numlvl >= 1 && numlvl <= kSnMaxLevels && sndg_levels() == numlvl);
  } else {
    // A failed load adds nothing and leaves no current sounding.
    FUZZ_PROMISE(history_size(&hist) == 0 && getGlobalSounding() == nullptr);
  }
  reset_history_state();
}

void sf_road(fuzz::Input& set, const std::string& path) {
  int isffln = 0, iflsrc = 0, nparm = -5, iret = 99;
  std::vector<std::string> parms = fields(static_cast<std::size_t>(set.number(0, 50)), 4);
  sf_opnf_(path, false, isffln, iflsrc, nparm, parms, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, SF_OPEN_FAILED, SF_NOT_SURFACE}));
  if (iret != 0) {
    // A failed open gives back file number 0 and a free surface slot.
    FUZZ_PROMISE(isffln == 0 && zavbdta.isfcfn[0] == -1);
    return;
  }
  FUZZ_PROMISE(nparm >= 0 && nparm <= kSfMaxParms);
  for (const std::string& p : parms) FUZZ_PROMISE(p.size() == 4);

  std::vector<std::string> times = fields(200, 20);
  int ntime = 0;
  sf_gtim_(isffln, 200, ntime, times, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, SF_TIME_LIST}) && ntime >= 0 && ntime <= 200);
  // Filled with 1 so that the missing values expected after a failed read can only have been
  // written by the reader.
  std::vector<float> data(static_cast<std::size_t>(set.number(0, 60)), 1.0f);
  const std::string stn(set.line());
  sf_tstn_(isffln, stn, iret);
  FUZZ_PROMISE(fuzz::one_of(iret, {0, SF_NO_STATION}));
  // A station named by the settings is rarely in the file, so a fixed one is tried next. If that
  // is not found either, the loop below does not run.
  if (iret != 0) sf_tstn_(isffln, "OUN", iret);
  for (int k = 0; k < 20 && iret == 0; ++k) {
    std::string t(20, ' ');
    // The first pass goes straight to the last time in the list; later passes step on with
    // sf_tnxt_. Without any times the first pass steps as well, as times[ntime - 1] would not
    // exist.
    if (k == 0 && ntime > 0) {
      t = times[static_cast<std::size_t>(ntime - 1)];
      sf_ttim_(isffln, t, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, SF_NO_TIME}));
      // Setting a time must not leave a search condition behind in the DM layer.
      FUZZ_PROMISE(dmsrch[isffln - 1].nsrch == 0);
    } else {
      sf_tnxt_(isffln, t, iret);
      FUZZ_PROMISE(fuzz::one_of(iret, {0, SF_NO_MORE}));
    }
    if (iret != 0) break;
    std::string stid(8, ' '), stat(4, ' '), coun(4, ' ');
    int istnm = 0, ispri = 0, ihhmm = 0;
    float slat = 0, slon = 0, selv = 0;
    sf_qstn_(isffln, stid, istnm, slat, slon, selv, ispri, stat, coun, iret);
    FUZZ_PROMISE(iret == 0);
    sf_rdat_(isffln, data, ihhmm, iret);
    FUZZ_PROMISE(fuzz::one_of(iret, {0, SF_NO_REPORT, DM_READ_FAILED, DM_NO_PART, DM_BAD_TYPE, DM_PARTIAL_REPORT,
                                     DM_BAD_REALS, DM_TOO_LONG, DM_NO_PACKED_WORDS, DM_BAD_GRID_PACKING, DP_BAD_NBITS,
                                     DP_ZERO_SCALE, DP_BAD_SIZE, DP_BAD_ROW, DM_BAD_UNPACK}));
    if (iret != 0) {
      // Only what exists on both sides can be checked: a room of 10 with 25 parameters gives 10
      // values.
      const std::size_t n = std::min(data.size(), static_cast<std::size_t>(nparm));
      for (std::size_t i = 0; i < n; ++i) FUZZ_PROMISE(data[i] == -9999.0f);
      FUZZ_PROMISE(ihhmm == -9999);
    }
    // A failed read is an accepted result, but the loop runs only while iret is 0, so it is
    // cleared to reach the next time.
    iret = 0;
  }
  sf_clos_(isffln, iret);
  FUZZ_PROMISE(iret == 0 && zavbdta.isfcfn[0] == -1);

  // The surface observation of the station, at the last time.
  static const bool tables = fuzz::install_data("tables/parms/pcconv.tbl", "tbl/parms/pcconv.tbl") &&
                             fuzz::install_data("tables/parms/prmflg.tbl", "tbl/parms/prmflg.tbl");
  FUZZ_PROMISE(tables);
  reset_pc_state();
  // The marks and the ones below are values the routine would not give for an empty file, so the
  // last promise shows that it did write its outputs.
  std::string timestr(12, '#');
  float v[4] = {1, 1, 1, 1};
  getsfcdata_(path, "@" + stn, "latest", timestr, v[0], v[1], v[2], v[3]);
  FUZZ_PROMISE(timestr.size() == 12 && zavbdta.isfcfn[0] == -1);
  if (ntime == 0) FUZZ_PROMISE(fsig(timestr).empty() && v[0] == -9999.0f && v[3] == -9999.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An input shorter than 8 bytes is all settings and the file is empty; 100 bytes give 8 settings
  // and a file of 92.
  const std::size_t nset = std::min<std::size_t>(kSettings, size);
  fuzz::Input set(data, nset);
  // These layers keep open files and searches in global state. Without the resets a run would
  // depend on the one before, and the tests of slot 0 would not hold.
  reset_sn_state();
  reset_sf_state();
  reset_dm_state();
  reset_dp_state();
  reset_db_state();
  reset_er_state();
  reset_fl_state();
  const std::string path = fuzz::write_file(
      "f.dm", std::string_view(reinterpret_cast<const char*>(data) + nset, size - nset));
  // The remainder picks the road: 0 the DM layer, 1 sounding files, 2 the loader, 3 surface files.
  switch (set.byte() % 4) {
    case 0:
      dm_road(set, path);
      break;
    case 1:
      sn_road(set, path);
      break;
    case 2:
      load_road(set, path);
      break;
    default:
      sf_road(set, path);
  }
  // Tested here, after the switch, so that it also covers the roads' early returns.
  FUZZ_PROMISE(files_closed());
  FUZZ_PROMISE(packings_free());
  FUZZ_PROMISE(fuzz::handles_free());
  return 0;
}
