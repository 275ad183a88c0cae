// The database branches of the DM operations: a pseudo-file's number
// answers from the data server's back end instead of from records.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "zavlib/cst/cst.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/in/user_input.h"
#include "zavlib/lv/lv.h"
#include "zavlib/tg/tg.h"
#include "zavlib/ti/ti.h"

namespace broma::dm_detail {

namespace {

// The source is looked up again at each call, so a change of dbset.dbdatasrc takes effect at once
// in all the tests below.
std::string_view source() { return fsig(dbset.dbdatasrc); }
bool source_has(std::string_view what) { return source().find(what) != std::string_view::npos; }
bool grid_source() { return source_has("grid"); }
// This asks for the exact name, while grid_source accepts any name containing "grid". db_next and
// db_rclh use the exact test; opening, searching, part description and reading use the looser one.
bool only_grid() { return source() == "grid"; }

// The station query type of the source; empty for one without stations.
std::string_view station_query() {
  if (source_has("metar")) return "stidqry";
  if (source_has("bufrua") || source_has("synop")) return "stnmqry";
  return "";
}

// The order matters: db_open hands these out as the column keys, and grid_column_search picks its
// values by position, with GLV1 at index 4, GVCD at 6 and the three GPM words from 7.
constexpr std::string_view kGridColumnKeys[] = {"GDT1", "GTM1", "GDT2", "GTM2", "GLV1",
                                                "GLV2", "GVCD", "GPM1", "GPM2", "GPM3"};

// Parts of an upper-air source and their parameters.
struct UpperAirPart {
  // Either of the two names selects the same parameter list, whose order is the order db_part
  // reports.
  std::string_view names[2];
  std::vector<std::string_view> parms;
};

const std::vector<UpperAirPart>& upper_air_parts() {
  static const std::vector<UpperAirPart> parts = {
      {{"TTAA", "TTCC"}, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}},
      {{"TRPA", "TRPC"}, {"PRES", "TEMP", "DWPT", "DRCT", "SPED"}},
      {{"MXWA", "MXWC"}, {"PRES", "DRCT", "SPED"}},
      {{"PPAA", "PPCC"}, {"PRES", "DRCT", "SPED"}},
      {{"TTBB", "TTDD"}, {"PRES", "TEMP", "DWPT"}},
      {{"PPBB", "PPDD"}, {"HGHT", "DRCT", "SPED"}},
  };
  return parts;
}

// Text that does not convert gives the missing value instead of an error, so one bad field does
// not lose a station.
int integer(std::string_view text) {
  int v = IMISSD, ier = 0;
  cst_numb(text, v, ier);
  return ier == 0 ? v : IMISSD;
}

// Times of the grid source from the server, the latest 25, 19xx first;
// 0, or -1 when the query failed.
int fetch_times(std::vector<std::string>& times) {
  times.clear();
  std::string reply;
  int len = 0, ier = 0;
  db_gtim_("dbTime", to_upper(source()), fsig(dbset.dbmodel), reply, len, ier);
  if (ier != 0) return DB_FAILED;
  std::vector<std::string> all;
  for (std::string_view t : pieces(reply, '|'))
    if (!fsig(t).empty()) all.push_back(field(t, 20));
  // The tail of the reply is kept, which makes these the latest times when the server lists them
  // in rising order. With a limit of 25, a reply of 28 loses its first 3.
  if (all.size() > static_cast<std::size_t>(kDbLatestTimes))
    all.erase(all.begin(), all.end() - kDbLatestTimes);
  // The output list is given its full size before ti_yyyy_ is called, because that routine fills
  // existing strings.
  times = fields(all.size(), 20);
  ti_yyyy_(static_cast<int>(all.size()), all, times, ier);
  return 0;
}

// Fills the station list from "id;lat;lon;elev|..." at stnindx + 1 on;
// 1 when a reply or an entry held more than its room.
int store_stations(std::string_view info) {
  DbSet& d = dbset;
  int status = 0;
  std::vector<std::string_view> entries = pieces(info, '|');
  if (entries.size() > static_cast<std::size_t>(kDbMaxStations)) {
    entries.resize(kDbMaxStations);
    status = 1;
  }
  d.idbstns = static_cast<int>(entries.size());
  // stnindx counts the stations already in place, so with stnindx 3 two new entries go to indexes
  // 3 and 4, which are stations 4 and 5. The clamp keeps the start inside the list and n is cut to
  // the room left.
  const auto first = static_cast<std::size_t>(std::clamp(d.stnindx, 0, kDbMaxStations));
  const std::size_t n = std::min(entries.size(), static_cast<std::size_t>(kDbMaxStations) - first);
  // The lists grow here but are not shortened, so entries of an earlier list may remain past the
  // end. ntotstn marks how many count. The length of dbstns stands for all four lists.
  if (d.dbstns.size() < first + n) {
    d.dbstns.resize(first + n, std::string(6, ' '));
    d.stnlat.resize(first + n, IMISSD);
    d.stnlon.resize(first + n, IMISSD);
    d.stnelv.resize(first + n, IMISSD);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::string_view> f = pieces(entries[i], ';');
    // An entry with extra fields is still stored from its first four; the status just reports it.
    // Fields that are absent become IMISSD.
    if (f.size() > 4) status = 1;
    auto number = [&](std::size_t k) { return k < f.size() ? integer(f[k]) : IMISSD; };
    d.dbstns[first + i] = field(f.empty() ? "" : f[0], 6);
    d.stnlat[first + i] = number(1);
    d.stnlon[first + i] = number(2);
    d.stnelv[first + i] = number(3);
  }
  // A single station is added to the list: with stnindx 2 it becomes station 3, and stnindx and
  // ntotstn both move to 3, so repeated calls build up a list. A longer reply sets stnindx back to
  // 0.
  if (entries.size() == 1) {
    d.stnindx = static_cast<int>(first) + 1;
    d.ntotstn = d.stnindx;
  } else {
    d.stnindx = 0;
    d.ntotstn = static_cast<int>(n);
  }
  return status;
}

// Copies station i, counted from 1, into the current-station fields that db_rclh and db_rdtr use.
// The caller must make sure that i is in the list.
void make_current(int i) {
  DbSet& d = dbset;
  d.dbstid = d.dbstns[i - 1];
  d.dbstlt = d.stnlat[i - 1];
  d.dbstln = d.stnlon[i - 1];
  d.dbstel = d.stnelv[i - 1];
}

// The 12 characters packed in three key words.
std::string packed_name(std::span<const int> words) {
  std::string s(4 * words.size(), ' ');
  std::memcpy(s.data(), words.data(), s.size());
  return std::string(fsig(s));
}

int grid_column_search(int nkey, std::span<const int> keyval) {
  // Seven keys are the least that can be read, since without the level keys the parameter name
  // takes indexes 4 to 6.
  if (nkey < 7 || static_cast<std::size_t>(nkey) > keyval.size()) return DM_NO_CELL;
  std::array<int, 3> intdtf{};
  std::string time(20, ' ');
  int ier = 0;
  tg_ftoi_(keyval.first(2), intdtf, ier);
  if (ier == 0) tg_itoc_(intdtf, time, ier);
  if (ier != 0) return DM_NO_CELL;
  // With ten keys the level, coordinate and name are at 4, 6 and 7 to 9. With any other accepted
  // count the level and coordinate are 0 and the name starts at 4.
  const bool ten = nkey == 10;
  const int level = ten ? keyval[4] : 0;
  const int coord = ten ? keyval[6] : 0;
  const std::string parm = packed_name(keyval.subspan(ten ? 7 : 4, 3));
  std::string vcoord(4, ' ');
  lv_ccrd_(coord, vcoord, ier);
  std::string uri;
  int len = 0;
  db_getduri_("dataURI", to_upper(source()), fsig(dbset.dbmodel), fsig(time), fsig(vcoord), parm, level, uri, len,
              ier);
  if (ier != 0) return DM_NO_CELL;
  // The address found here is what db_rdtr later sends to get the grid, so the column search has
  // to come before the read. After a failed search the earlier one stays.
  fassign(dbset.dburi, uri);
  return 0;
}

int station_column_search(int nkey, std::span<const int> keyval) {
  const std::string_view type = station_query();
  // A source without stations, or an unusable key count, is answered as success and leaves the
  // current station as it was.
  if (type.empty() || nkey < 1 || static_cast<std::size_t>(nkey) > keyval.size()) return 0;
  const std::vector<std::string> col(static_cast<std::size_t>(nkey), "COL");
  std::string area, info;
  int len = 0, ier = 0;
  // The same values are passed as low and high limits, so the area is an exact match on each key.
  db_getgarea_(nkey, col, keyval, keyval, area, ier);
  db_getstinfo_(type, area, 25, info, len, ier);
  if (ier != 0) return DM_NO_KEY;
  // The index must be 0 before storing, because store_stations places entries after stnindx. The
  // list is replaced only once the query has succeeded.
  dbset.stnindx = 0;
  dbset.dbstns.clear();
  // Just the part before the first '|' is stored, so one station is kept even if the server
  // returned several.
  store_stations(info.substr(0, info.find('|')));
  if (dbset.ntotstn >= 1) make_current(1);
  dbset.stnindx = 1;
  return 0;
}

}  // namespace

// Sets the file type and source for a pseudo-file from the data source's name. A name that matches
// none of the tests returns 0 with both values left at 0.
int db_open(std::string_view filnam, int iflno, int& iftype, int& ifsrce) {
  iftype = 0;
  ifsrce = 0;
  if (source_has("metar")) {
    iftype = 1;
    ifsrce = 102;
  } else if (source_has("bufrua")) {
    iftype = 2;
    ifsrce = 102;
  } else if (grid_source()) {
    std::string name;
    // Blanks and tabs are dropped from the first 160 characters, so padding cannot end up in the
    // model name.
    for (char c : filnam.substr(0, 160))
      if (c != ' ' && c != '\t') name += c;
    // The number of pieces is the number of slashes plus one, so 24 slashes pass and 25 are
    // refused.
    if (std::count(name.begin(), name.end(), '/') + 1 > 25) return DM_BAD_MODEL;
    const std::size_t slash = name.rfind('/');
    const std::string last = name.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t us = last.find('_');
    if (us == std::string::npos) return DM_BAD_MODEL;
    // The model is the last piece of the path up to its first underscore: "a/b/nam_12" gives
    // "nam". Time and column queries use it, so the file must be opened before they are made.
    dbset.dbmodel = field(last.substr(0, us), 20);
    iftype = 3;
    ifsrce = 6;
    // What a grid file's key check asks for.
    DmLabl& l = dmlabl[iflno - 1];
    l.krkeys = 1;
    l.kckeys = 10;
    dmkeys[iflno - 1].kkrow[0] = "GRID";
    for (int k = 0; k < 10; ++k) dmkeys[iflno - 1].kkcol[k] = std::string(kGridColumnKeys[k]);
  }
  return 0;
}

// The date and time are always row keys 1 and 2, the order in which db_srch reads them for a "ROW"
// search.
void db_ltim(std::span<char> dttype, int& ildate, int& iltime, int& iret) {
  fassign(dttype, "ROW");
  ildate = 1;
  iltime = 2;
  iret = 0;
}

void db_lstn(std::span<char> sttype, std::span<int* const> locs, int& iret) {
  fassign(sttype, "COL");
  // The first nine locations are numbered 1 to 9 and any after them get 0. The pointers in locs
  // must not be null.
  for (std::size_t i = 0; i < locs.size(); ++i) *locs[i] = i < 9 ? static_cast<int>(i) + 1 : 0;
  iret = 0;
}

void db_gtim(int maxtim, int& ntime, std::span<std::string> timlst, int& iret) {
  ntime = 0;
  iret = 0;
  std::vector<std::string> times;
  if (fetch_times(times) != 0) {
    iret = DM_BAD_TIME_KEYS;
    return;
  }
  // A negative maxtim counts as no room, and the smaller of maxtim and the list's size applies.
  const std::size_t room = std::min(static_cast<std::size_t>(std::max(maxtim, 0)), timlst.size());
  if (times.size() > room) {
    // Too many times is a status with data: 25 times with room for 10 give the first 10, an ntime
    // of 10 and DM_TOO_MANY_TIMES.
    times.resize(room);
    iret = DM_TOO_MANY_TIMES;
  }
  for (std::size_t i = 0; i < times.size(); ++i) fassign(timlst[i], times[i]);
  ntime = static_cast<int>(times.size());
}

void db_csrc(int nkeys, std::span<const std::string> keynam, std::span<const int> iloval,
             std::span<const int> ihival, int& iret) {
  std::string area, info;
  int len = 0, ier = 0;
  db_getgarea_(nkeys, keynam, iloval, ihival, area, ier);
  const std::string_view type = station_query();
  // This status stands if the source has no stations or the query fails. After a good query it is
  // replaced by the result of store_stations, which is 1 when something was cut.
  iret = DM_NO_KEY;
  if (type.empty()) return;
  db_getstinfo_(type, area, 100000, info, len, ier);
  if (ier != 0) return;
  // stnindx is not reset here, so the stations are placed after the current index.
  iret = store_stations(info);
}

// Steps to the next station or, for the grid source, the next time. State is kept in dbset between
// calls, and DM_NO_CELL marks the end.
void db_next(int& irow, int& icol, int& iret) {
  irow = 0;
  icol = 0;
  iret = DM_NO_CELL;
  DbSet& d = dbset;
  if (!only_grid()) {
    // firstdb starts the walk at station 1 and later calls move on by one. At the end stnindx
    // returns to 0, so a further call starts over at station 1.
    if (d.firstdb) {
      d.stnindx = 1;
      d.firstdb = false;
    } else {
      ++d.stnindx;
    }
    if (d.stnindx < 1 || d.stnindx > d.ntotstn || static_cast<std::size_t>(d.stnindx) > d.dbstns.size()) {
      d.stnindx = 0;
      return;
    }
    make_current(d.stnindx);
    // A station has no separate row and column, so its number serves as both.
    irow = icol = d.stnindx;
    iret = 0;
    return;
  }
  // The times are fetched once, at the first step after db_part has set the flag. If the query
  // fails the flag stays set and the next call asks again.
  if (d.gridtmdb) {
    std::vector<std::string> times;
    if (fetch_times(times) != 0) return;
    // Unused slots are blanked because a blank time is what ends the walk.
    d.dbtimes.fill(std::string(20, ' '));
    std::copy(times.begin(), times.end(), d.dbtimes.begin());
    d.gridtmdb = false;
  }
  if (d.igdtim < 1 || d.igdtim > kDbMaxTimes || fsig(d.dbtimes[d.igdtim - 1]).empty()) return;
  d.dbtime = d.dbtimes[d.igdtim - 1];
  irow = 1;
  // The column is the number of the time just taken, and igdtim then moves on to the next one.
  // dbtime keeps the time for db_rclh.
  icol = d.igdtim++;
  iret = 0;
}

void db_srch(std::string_view type, int nkey, std::span<const int> keyval, int& irwcl, int& iret) {
  // The position is 1 whatever was searched for, since the real result is what the search leaves
  // in dbset for later calls.
  irwcl = 1;
  iret = 0;
  const std::string t = field(type, 3);
  if (t == "ROW") {
    std::string text(11, ' ');
    // ier starts as a failure, so with fewer than two keys the saved time is left alone. The
    // search still returns 0 then.
    int ier = -1;
    if (nkey >= 2 && keyval.size() >= 2) ti_cdtm_(keyval[0], keyval[1], text, ier);
    if (ier == 0) fassign(dbset.dbdttm, text);
  } else if (t == "COL") {
    iret = grid_source() ? grid_column_search(nkey, keyval) : station_column_search(nkey, keyval);
  }
}

void db_rclh(std::span<int> iheadr, int& iret) {
  iret = 0;
  DbSet& d = dbset;
  if (only_grid()) {
    // The time is set by db_next, so a grid header can be had only after a successful step.
    if (fsig(d.dbtime).empty()) {
      iret = DM_BAD_POSITION;
      return;
    }
    std::array<int, 3> intdtf{};
    std::array<int, 2> iftime{};
    int ier = 0;
    tg_ctoi_(fsig(d.dbtime), intdtf, ier);
    if (ier == 0) tg_itof_(intdtf, iftime, ier);
    if (ier != 0) {
      iret = DM_BAD_POSITION;
      return;
    }
    std::copy_n(iftime.begin(), std::min<std::size_t>(2, iheadr.size()), iheadr.begin());
    return;
  }
  std::string id(fsig(d.dbstid));
  // A four-character id starting with K loses that letter: "KDEN" becomes "DEN". Other ids are
  // kept whole.
  if (id.size() == 4 && id[0] == 'K') id.erase(0, 1);
  // The id goes in as characters in word 0 for "metar" and as a number in word 1 for "bufrua".
  // Whichever of the two is not set stays missing.
  int words[8] = {IMISSD, IMISSD, d.dbstlt, d.dbstln, d.dbstel, 0, 0, IMISSD};
  if (source() == "metar") {
    const std::string w = field(id, 4);
    std::memcpy(&words[0], w.data(), 4);
  } else if (source() == "bufrua") {
    words[1] = integer(id);
  }
  // Indexes 5 and 6 are skipped, so the caller's values there are left unchanged, and a shorter
  // header is filled as far as it goes.
  for (std::size_t i = 0; i < 8 && i < iheadr.size(); ++i)
    if (i != 5 && i != 6) iheadr[i] = words[i];
}

void db_part(std::string_view prtnam, int& lenhdr, int& ityprt, int& nparms, std::span<std::string> prmnam,
             std::span<int> iscale, std::span<int> ioffst, std::span<int> nbits, int& iret) {
  iret = 0;
  const std::string name = field(prtnam, 4);
  if (source_has("metar") || source_has("synop")) {
    lenhdr = 1;
    ityprt = 4;
    bool pkflg = false;
    // For these sources the parameters come from the parameter file named in dbset, not from the
    // server.
    in_prmf_(fsig(dbset.dbprmfile), nparms, prmnam, iscale, ioffst, nbits, pkflg, iret);
    return;
  }
  if (source_has("bufrua")) {
    if (name == "SNDT") {
      iret = DM_NO_MERGED_PART;
      return;
    }
    for (const UpperAirPart& p : upper_air_parts()) {
      if (name != p.names[0] && name != p.names[1]) continue;
      lenhdr = 1;
      ityprt = 4;
      nparms = static_cast<int>(p.parms.size());
      for (std::size_t i = 0; i < p.parms.size() && i < prmnam.size(); ++i) fassign(prmnam[i], p.parms[i]);
      // The scaling terms are set to 0 for as many parameters as each list has room for, while
      // nparms gives the full count.
      for (std::span<int> terms : {iscale, ioffst, nbits})
        std::fill_n(terms.begin(), std::min(terms.size(), p.parms.size()), 0);
      return;
    }
    iret = DM_NO_PART;
    return;
  }
  if (grid_source()) {
    lenhdr = 128;
    ityprt = 5;
    nparms = 1;
    if (!prmnam.empty()) fassign(prmnam[0], "GRID");
    for (std::span<int> terms : {iscale, ioffst, nbits})
      if (!terms.empty()) terms[0] = 0;
    // Asking for the grid part restarts the walk over times: the next db_next fetches them again
    // and begins with the first.
    dbset.gridtmdb = true;
    dbset.igdtim = 1;
    dbset.dbtimes.fill(std::string(20, ' '));
    return;
  }
  iret = DM_NO_PART;
}

void db_rdtr(std::string_view part, std::span<int> idthdr, std::span<float> rdata, int& nword, int& iret) {
  nword = 0;
  DbSet& d = dbset;
  if (!grid_source()) {
    std::array<int, 5> idtarr{};
    ti_ctoi_(fsig(d.dbdttm), idtarr, iret);
    // The fourth and fifth time values are joined into one number, so 14 and 30 give 1430. Station
    // sources return no values here, and nword stays 0.
    if (iret == 0 && !idthdr.empty()) idthdr[0] = idtarr[3] * 100 + idtarr[4];
    return;
  }
  // The product is formed in 64 bits, and the limit below also ensures that it fits an int.
  const std::int64_t points = static_cast<std::int64_t>(d.dimx) * d.dimy;
  if (d.dimx < 1 || d.dimy < 1 || points > kDmMaxRecordLength) {
    iret = DM_READ_FAILED;
    return;
  }
  if (idthdr.size() < 2 || static_cast<std::size_t>(points) > rdata.size()) {
    iret = DM_TOO_LONG;
    return;
  }
  // The point count is sent in the field that otherwise holds the time, so 93 by 65 puts "6045"
  // there and a time saved by db_srch is overwritten.
  fassign(d.dbdttm, std::to_string(points));
  const std::span<float> grid = rdata.first(static_cast<std::size_t>(points));
  int ier = 0;
  db_rdtr_("gridDat", to_upper(source()), part, fsig(d.dbdttm), fsig(d.dbstid), fsig(d.dburi), 1, grid, nword, ier);
  if (ier != 0) {
    nword = 0;
    iret = DM_READ_FAILED;
    return;
  }
  // A short reply leaves no stale values in the grid.
  std::fill(grid.begin() + nword, grid.end(), RMISSD);
  idthdr[0] = d.dimx;
  idthdr[1] = d.dimy;
  iret = 0;
}

void db_rdtr_range(std::string_view part, std::span<int> idthdr, std::int64_t first, std::span<float> rdata,
                   int& npts, int& iret) {
  npts = 0;
  const DbSet& d = dbset;
  const std::int64_t points = static_cast<std::int64_t>(d.dimx) * d.dimy;
  // Sources without grids and unusable sizes go to db_rdtr with no room for values, so both calls
  // answer them with the same status.
  if (!grid_source() || d.dimx < 1 || d.dimy < 1 || points > kDmMaxRecordLength)
    return db_rdtr(part, idthdr, {}, npts, iret);
  if (first < 0 || first + static_cast<std::int64_t>(rdata.size()) > points) {
    iret = DM_TOO_LONG;
    return;
  }
  std::vector<float> all;
  try {
    // The whole grid is fetched even for a few points, since db_rdtr asks for all of it and needs
    // room for every point.
    all.resize(static_cast<std::size_t>(points));
  } catch (const std::bad_alloc&) {
    iret = DM_TOO_LONG;
    return;
  }
  int n = 0;
  db_rdtr(part, idthdr, all, n, iret);
  if (iret != 0) return;
  std::copy_n(all.begin() + first, rdata.size(), rdata.begin());
  // npts is the number of values the server sent for the whole grid, not the size of the range.
  npts = n;
}

}  // namespace broma::dm_detail
