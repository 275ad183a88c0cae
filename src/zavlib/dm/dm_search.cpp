/*
 * Looks up keys, times, stations and cells in the headers held in memory for an open file. Key
 * positions count from 1 and index a header directly, because its word 0 tells whether the slot is
 * in use. The primary search sits in slot 0 of the file's search state and the conditional ones
 * after it; setting either puts the iteration back at the start, and dm_next_ then steps from cell
 * to cell, keeping its place in ksrow and kscol. Most entry points hand a database pseudo-file to
 * the db_ routines before they touch these tables.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace {

// Where a key sits: its side and word, none when absent.
struct KeyPlace {
  bool found = false;
  bool row = false;
  int loc = 0;
};

// An absent key leaves loc at 0, which would index the in-use word, so callers test found first.
KeyPlace find_key(int iflno, std::string_view name) {
  std::string type(3, ' ');
  KeyPlace k;
  int ier = 0;
  dm_fkey_(iflno, name, type, k.loc, ier);
  k.found = ier == 0;
  k.row = type == "ROW";
  return k;
}

const DmHeader& header(int iflno, int index) { return dmhdrs[iflno - 1].kheadr[index - 1]; }
const DmHeader& row_header(int iflno, int r) { return header(iflno, r); }
// Columns follow the rows: with krow = 10, column 3 is header 13, stored at kheadr[12].
const DmHeader& col_header(int iflno, int c) { return header(iflno, dmlabl[iflno - 1].krow + c); }

bool in_use(const DmHeader& h) { return h[0] != IMISSD; }

// Fills search s with one condition per key; false (with nothing kept)
// when a key is absent.
int fill_search(int iflno, DmSearch& s, int nkeys, std::span<const std::string> keynam,
                std::span<const int> iloval, std::span<const int> ihival) {
  s = DmSearch{};
  int status = 0;
  for (int i = 0; i < nkeys; ++i) {
    const KeyPlace k = find_key(iflno, keynam[i]);
    if (!k.found) {
      status = DM_NO_KEY;
      // The remaining keys are still looked at, but one absent key is enough to clear the whole
      // search at the end.
      continue;
    }
    if (k.row) {
      // Row and column conditions are kept in separate lists, each filled from index 0, so that a
      // row can be tested before a column is known.
      s.kslrow[s.ksnrow] = k.loc;
      s.ksrlov[s.ksnrow] = iloval[i];
      s.ksrhiv[s.ksnrow] = ihival[i];
      ++s.ksnrow;
    } else {
      s.kslcol[s.ksncol] = k.loc;
      s.ksclov[s.ksncol] = iloval[i];
      s.kschiv[s.ksncol] = ihival[i];
      ++s.ksncol;
    }
  }
  if (status != 0) s = DmSearch{};
  return status;
}

bool keys_ok(int nkeys, std::span<const std::string> keynam, std::span<const int> iloval,
             std::span<const int> ihival) {
  const auto n = static_cast<std::size_t>(nkeys);
  // The test of nkeys comes first: a negative count turned into size_t would be huge.
  return nkeys >= 1 && nkeys <= kDmMaxKeys && keynam.size() >= n && iloval.size() >= n &&
         ihival.size() >= n;
}

// Both limits are inclusive, so equal limits ask for one exact value. With n = 0 the answer is
// true, which is how a search on column keys alone accepts every row.
bool conditions_hold(const DmHeader& h, int n, const std::array<int, kDmMaxKeys>& loc,
                     const std::array<int, kDmMaxKeys>& lo, const std::array<int, kDmMaxKeys>& hi) {
  for (int i = 0; i < n; ++i) {
    const int v = h[loc[i]];
    if (v < lo[i] || v > hi[i]) return false;
  }
  return true;
}

// Search s on a row header alone (ch null) or on a cell; headers in use.
bool search_holds(const DmSrch& st, int s, const DmHeader& rh, const DmHeader* ch) {
  // A search that is not set holds for everything: slot 0 without a primary search, or a number
  // outside those stored.
  if ((s == 0 && !st.srcflg) || s > st.nsrch || s < 0) return true;
  const DmSearch& q = st.search[s];
  return conditions_hold(rh, q.ksnrow, q.kslrow, q.ksrlov, q.ksrhiv) &&
         (ch == nullptr || conditions_hold(*ch, q.ksncol, q.kslcol, q.ksclov, q.kschiv));
}

// Whether the conditional searches, taken in order, leave the cell selected.
bool selected(const DmSrch& st, const DmHeader& rh, const DmHeader& ch) {
  // Without conditional searches every cell is selected; with some, a cell starts out unselected.
  if (st.nsrch == 0) return true;
  bool sel = false;
  for (int s = 1; s <= st.nsrch; ++s) {
    // A search is tested only if it could change the state. With search 1 adding and search 2
    // removing, a cell that meets both goes false, true, false, and one that meets only the first
    // stays true. A removing search placed first has no effect.
    if (sel != st.kaddsr[s - 1] && search_holds(st, s, rh, &ch)) sel = st.kaddsr[s - 1];
  }
  return sel;
}

// Side and words of the station keys; names[0..1] are SLAT and SLON, which
// must exist; every other name that exists must be on their side.
int station_keys(int iflno, std::span<const std::string_view> names, std::span<int*> locs,
                 std::span<char> side) {
  for (int* l : locs) *l = 0;
  fassign(side, "");
  std::vector<KeyPlace> k;
  for (std::string_view n : names) k.push_back(find_key(iflno, n));
  // SLAT and SLON are checked first because their side is the one the other keys are compared
  // with.
  bool ok = k[0].found && k[1].found && k[0].row == k[1].row;
  for (std::size_t i = 2; ok && i < k.size(); ++i) ok = !k[i].found || k[i].row == k[0].row;
  // On failure the side stays blank and all positions 0.
  if (!ok) return DM_BAD_STATION_KEYS;
  fassign(side, k[0].row ? "ROW" : "COL");
  for (std::size_t i = 0; i < k.size(); ++i) *locs[i] = k[i].found ? k[i].loc : 0;
  return 0;
}

void read_header(int iflno, int ipos, bool row, std::span<int> iheadr, int& iret) {
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const DmLabl& l = dmlabl[iflno - 1];
  const int count = row ? l.krow : l.kcol;
  const int nkeys = row ? l.krkeys : l.kckeys;
  // A shorter caller array gets only the leading keys.
  const std::size_t n = std::min(static_cast<std::size_t>(nkeys), iheadr.size());
  if (ipos < 1 || ipos > count) {
    iret = DM_BAD_POSITION;
  } else {
    const DmHeader& h = row ? row_header(iflno, ipos) : col_header(iflno, ipos);
    if (!in_use(h)) {
      iret = DM_EMPTY_SLOT;
    } else {
      // Skips word 0, so iheadr[0] receives the first key.
      std::copy_n(h.begin() + 1, n, iheadr.begin());
      return;
    }
  }
  // A bad position and an empty slot both give missing values; a file that is not open returns
  // earlier and leaves iheadr as it was.
  std::fill_n(iheadr.begin(), n, IMISSD);
}

}  // namespace

void dm_fkey_(int iflno, std::string_view keynam, std::span<char> type, int& loc, int& iret) {
  fassign(type, "");
  loc = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const std::string name = field(keynam, 4);
  const DmLabl& l = dmlabl[iflno - 1];
  const DmKeys& k = dmkeys[iflno - 1];
  // Rows are searched first, so a name present on both sides is reported as a row key.
  for (int i = 0; i < l.krkeys && i < kDmMaxKeys; ++i) {
    if (k.kkrow[i] == name) {
      fassign(type, "ROW");
      loc = i + 1;
      return;
    }
  }
  for (int i = 0; i < l.kckeys && i < kDmMaxKeys; ++i) {
    if (k.kkcol[i] == name) {
      fassign(type, "COL");
      loc = i + 1;
      return;
    }
  }
  iret = DM_NO_KEY;
}

void dm_keys_(int iflno, int& nrkeys, std::span<std::string> keyrow, int& nckeys,
              std::span<std::string> keycol, int& iret) {
  nrkeys = 0;
  nckeys = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const DmLabl& l = dmlabl[iflno - 1];
  const DmKeys& k = dmkeys[iflno - 1];
  // The counts returned are those copied: with 12 row keys and room for 10, nrkeys is 10.
  nrkeys = static_cast<int>(std::min(static_cast<std::size_t>(l.krkeys), keyrow.size()));
  nckeys = static_cast<int>(std::min(static_cast<std::size_t>(l.kckeys), keycol.size()));
  for (int i = 0; i < nrkeys; ++i) fassign(keyrow[i], k.kkrow[i]);
  for (int i = 0; i < nckeys; ++i) fassign(keycol[i], k.kkcol[i]);
}

void dm_ltim_(int iflno, std::span<char> dttype, int& ildate, int& iltime, int& iret) {
  if (db_file(iflno)) return dm_detail::db_ltim(dttype, ildate, iltime, iret);
  fassign(dttype, "");
  ildate = 0;
  iltime = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const KeyPlace d = find_key(iflno, "DATE"), t = find_key(iflno, "TIME");
  // Date and time must be on the same side, because dm_gtim_ reads both from one header.
  if (!d.found || !t.found || d.row != t.row) {
    iret = DM_BAD_TIME_KEYS;
    return;
  }
  fassign(dttype, d.row ? "ROW" : "COL");
  ildate = d.loc;
  iltime = t.loc;
}

void dm_lstn_(int iflno, std::span<char> sttype, int& ilstid, int& ilstnm, int& ilslat,
              int& ilslon, int& ilselv, int& ilstat, int& ilcoun, int& ilstd2, int& iret) {
  constexpr std::string_view names[] = {"SLAT", "SLON", "STID", "STNM", "SELV", "STAT", "COUN", "STD2"};
  // Runs parallel to names, which begins with SLAT and SLON because station_keys requires those
  // two.
  int* locs[] = {&ilslat, &ilslon, &ilstid, &ilstnm, &ilselv, &ilstat, &ilcoun, &ilstd2};
  if (db_file(iflno)) {
    // The database branch fills positions in its own word order, station id first, so locs cannot
    // be passed on.
    int* const by_word[] = {&ilstid, &ilstnm, &ilslat, &ilslon, &ilselv, &ilstat, &ilcoun, &ilstd2};
    return dm_detail::db_lstn(sttype, by_word, iret);
  }
  for (int* l : locs) *l = 0;
  fassign(sttype, "");
  dm_chkf_(iflno, iret);
  if (iret == 0) iret = station_keys(iflno, names, locs, sttype);
}

void dm_lssf_(int iflno, std::span<char> sttype, int& ilstid, int& ilstnm, int& ilslat,
              int& ilslon, int& ilselv, int& ilstat, int& ilcoun, int& ilstd2, int& ilspri,
              int& ilswfo, int& ilwfo2, int& iret) {
  constexpr std::string_view names[] = {"SLAT", "SLON", "STID", "STNM", "SELV", "STAT",
                                        "COUN", "STD2", "SPRI", "SWFO", "WFO2"};
  // Must keep the order of names: station_keys writes the position of names[i] through locs[i].
  int* locs[] = {&ilslat, &ilslon, &ilstid, &ilstnm, &ilselv, &ilstat,
                 &ilcoun, &ilstd2, &ilspri, &ilswfo, &ilwfo2};
  if (db_file(iflno)) {
    int* const by_word[] = {&ilstid, &ilstnm, &ilslat, &ilslon, &ilselv, &ilstat,
                            &ilcoun, &ilstd2, &ilspri, &ilswfo, &ilwfo2};
    return dm_detail::db_lstn(sttype, by_word, iret);
  }
  for (int* l : locs) *l = 0;
  fassign(sttype, "");
  dm_chkf_(iflno, iret);
  if (iret == 0) iret = station_keys(iflno, names, locs, sttype);
}

void dm_gtim_(int iflno, int maxtim, int& ntime, std::span<std::string> timlst, int& iret) {
  if (db_file(iflno)) return dm_detail::db_gtim(maxtim, ntime, timlst, iret);
  ntime = 0;
  std::string side(3, ' ');
  int idate = 0, itime = 0;
  dm_ltim_(iflno, side, idate, itime, iret);
  if (iret != 0) return;
  const bool row = side == "ROW";
  const DmHdrs& h = dmhdrs[iflno - 1];
  // Slots past the last one in use are not visited.
  const int last = row ? h.klstrw : h.klstcl;
  const std::size_t room = std::min(static_cast<std::size_t>(std::max(maxtim, 0)), timlst.size());
  std::vector<std::string> list;
  std::string text(11, ' ');
  for (int i = 1; i <= last && iret == 0; ++i) {
    const DmHeader& hd = row ? row_header(iflno, i) : col_header(iflno, i);
    if (!in_use(hd)) continue;
    int ier = 0;
    ti_cdtm_(hd[idate], hd[itime], text, ier);
    // A header whose date and time do not convert is left out without failing the call.
    if (ier != 0) continue;
    // The list stays sorted as text, so a duplicate can only stand at the insertion point.
    const auto at = std::lower_bound(list.begin(), list.end(), text);
    if (at != list.end() && *at == text) continue;
    // Duplicates are dropped before this test, so a full list still accepts repeated times: with
    // room for 2, only a third different time gives the error.
    if (list.size() == room) {
      iret = DM_TOO_MANY_TIMES;
      break;
    }
    list.insert(at, text);
  }
  int ier = 0;
  // Runs after an overflow too, so the caller gets the times collected so far along with the error
  // status.
  ti_yyyy_(static_cast<int>(list.size()), list, timlst, ier);
  ntime = static_cast<int>(list.size());
}

void dm_psrc_(int iflno, int nkeys, std::span<const std::string> keynam,
              std::span<const int> iloval, std::span<const int> ihival, int& iret) {
  iret = 0;
  if (db_file(iflno)) return;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  if (!keys_ok(nkeys, keynam, iloval, ihival)) {
    iret = DM_NO_KEY;
    return;
  }
  DmSrch& st = dmsrch[iflno - 1];
  // Switched off before the new search is built, so an absent key leaves no primary search, not
  // the former one.
  st.srcflg = false;
  st.ksrow = st.kscol = 0;
  iret = fill_search(iflno, st.search[0], nkeys, keynam, iloval, ihival);
  st.srcflg = iret == 0;
}

void dm_csrc_(int iflno, bool addsrc, int nkeys, std::span<const std::string> keynam,
              std::span<const int> iloval, std::span<const int> ihival, int& iret) {
  if (db_file(iflno)) return dm_detail::db_csrc(nkeys, keynam, iloval, ihival, iret);
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  if (!keys_ok(nkeys, keynam, iloval, ihival)) {
    iret = DM_NO_KEY;
    return;
  }
  DmSrch& st = dmsrch[iflno - 1];
  // Changing the searches changes which cells qualify, so the iteration starts over.
  st.ksrow = st.kscol = 0;
  if (st.nsrch >= kDmMaxSearches) {
    iret = DM_TOO_MANY_SEARCHES;
    return;
  }
  // Slot 0 belongs to the primary search, so the first conditional one goes to slot 1. It counts
  // only once nsrch is raised, so a failed fill leaves the earlier searches in force.
  iret = fill_search(iflno, st.search[st.nsrch + 1], nkeys, keynam, iloval, ihival);
  if (iret != 0) return;
  // The flag of search s is at index s - 1, as selected reads it.
  st.kaddsr[st.nsrch] = addsrc;
  ++st.nsrch;
}

void dm_dcsr_(int iflno, int& iret) {
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  // The primary search and its flag are kept; only the conditional searches go.
  DmSrch& st = dmsrch[iflno - 1];
  st.nsrch = 0;
  for (int s = 1; s <= kDmMaxSearches; ++s) {
    st.search[s].ksnrow = 0;
    st.search[s].ksncol = 0;
  }
  st.ksrow = st.kscol = 0;
}

// Bad positions and empty slots are answered with sflag false and status 0, not with an error.
// Column 0 asks about the row header alone.
void dm_cond_(int iflno, int isrch, int irow, int icol, bool& sflag, int& iret) {
  iret = 0;
  sflag = false;
  if (!dm_detail::file_number_ok(iflno)) return;
  const DmLabl& l = dmlabl[iflno - 1];
  if (irow < 1 || irow > l.krow || icol < 0 || icol > l.kcol ||
      dmhdrs[iflno - 1].kheadr.size() < static_cast<std::size_t>(l.krow + l.kcol))
    return;
  const DmHeader& rh = row_header(iflno, irow);
  if (!in_use(rh)) return;
  const DmHeader* ch = icol != 0 ? &col_header(iflno, icol) : nullptr;
  if (ch != nullptr && !in_use(*ch)) return;
  sflag = search_holds(dmsrch[iflno - 1], isrch, rh, ch);
}

void dm_begs_(int iflno, int& iret) {
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  // Row 0 with column 0 means not started, and dm_next_ moves from there to the first cell. The
  // searches stay as set.
  dmsrch[iflno - 1].ksrow = 0;
  dmsrch[iflno - 1].kscol = 0;
}

void dm_next_(int iflno, int& irow, int& icol, int& iret) {
  if (db_file(iflno)) return dm_detail::db_next(irow, icol, iret);
  irow = 0;
  icol = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  DmSrch& st = dmsrch[iflno - 1];
  const DmHdrs& h = dmhdrs[iflno - 1];
  // Resumes at the last cell returned. With 2 rows and 3 columns the walk goes (1,1), (1,2),
  // (1,3), and then 3 + 1 > 3 leads to row 2.
  int j = st.ksrow, k = st.kscol;
  bool row_rejected = false;
  for (;;) {
    if (j > h.klstrw) break;
    // Step on: a rejected row (or the end of a row) goes to the next row.
    if (j == 0 && k == 0) {
      j = 1;
    } else if (row_rejected || k + 1 > h.klstcl) {
      ++j;
      k = 0;
    } else {
      ++k;
    }
    row_rejected = false;
    if (j > h.klstrw) break;
    const DmHeader& rh = row_header(iflno, j);
    // Column 0 marks a row just entered, so the row's own conditions are tested once here and a
    // failing row is passed over without visiting its columns.
    if (k == 0) {
      if (!in_use(rh) || !search_holds(st, 0, rh, nullptr) || h.klstcl < 1) {
        row_rejected = true;
        continue;
      }
      k = 1;
    }
    const DmHeader& ch = col_header(iflno, k);
    // A rejected cell moves on by one column only, as row_rejected is still false.
    if (!in_use(ch) || !search_holds(st, 0, rh, &ch) || !selected(st, rh, ch)) continue;
    st.ksrow = j;
    st.kscol = k;
    irow = j;
    icol = k;
    return;
  }
  // The place past the last row is kept, so further calls also give DM_NO_CELL until the iteration
  // is reset.
  st.ksrow = j;
  st.kscol = k;
  iret = DM_NO_CELL;
}

void dm_srch_(int iflno, std::string_view type, int nkey, std::span<const int> keyloc,
              std::span<const int> keyval, int& irwcl, int& iret) {
  if (db_file(iflno)) return dm_detail::db_srch(type, nkey, keyval, irwcl, iret);
  irwcl = 0;
  dm_chkf_(iflno, iret);
  if (iret != 0) return;
  const std::string t = field(type, 3);
  const bool row = t == "ROW";
  if (!row && t != "COL") {
    iret = DM_NO_CELL;
    return;
  }
  const DmLabl& l = dmlabl[iflno - 1];
  const DmHdrs& h = dmhdrs[iflno - 1];
  const int last = row ? h.klstrw : h.klstcl;
  const int nkeys = row ? l.krkeys : l.kckeys;
  const std::size_t n = static_cast<std::size_t>(std::max(nkey, 0));
  if (n > keyloc.size() || n > keyval.size()) {
    iret = DM_NO_CELL;
    return;
  }
  // Positions are checked before the scan because they index the header words directly; 0 would
  // compare with the in-use word.
  for (std::size_t i = 0; i < n; ++i) {
    if (keyloc[i] < 1 || keyloc[i] > nkeys) {
      iret = DM_NO_CELL;
      return;
    }
  }
  for (int i = 1; i <= last; ++i) {
    const DmHeader& hd = row ? row_header(iflno, i) : col_header(iflno, i);
    // An empty slot is never found, whatever its key words hold.
    if (!in_use(hd)) continue;
    bool match = true;
    // All n values must be equal, with no ranges as in the searches. With no keys the first slot
    // in use matches.
    for (std::size_t k = 0; k < n && match; ++k) match = hd[keyloc[k]] == keyval[k];
    if (match) {
      irwcl = i;
      return;
    }
  }
  iret = DM_NO_CELL;
}

void dm_rrwh_(int iflno, int ipos, std::span<int> iheadr, int& iret) {
  read_header(iflno, ipos, true, iheadr, iret);
}

void dm_rclh_(int iflno, int ipos, std::span<int> iheadr, int& iret) {
  // The database branch is given no position, so ipos matters only for a DM file.
  if (db_file(iflno)) return dm_detail::db_rclh(iheadr, iret);
  read_header(iflno, ipos, false, iheadr, iret);
}

}  // namespace broma
