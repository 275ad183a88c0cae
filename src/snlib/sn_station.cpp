/*
 * Selects a time and then a station in an open sounding file, and tells whether that station has
 * data. sn_stim_ has to succeed first; after it, sn_snxt_ steps through the stations, or sn_sstn_
 * goes to a named one by setting a search condition and calling sn_snxt_. The row and column found
 * are left in sncmn, where sn_qdat_ and the report reader pick them up. A zero row or column means
 * that no station is selected.
 */
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/station_header.h"
#include "zavlib/st/st.h"
#include "zavlib/ti/ti.h"

namespace broma {

void sn_ctim_(int isnfln, int idate, int itime, bool& timflg, int& iret) {
  timflg = false;
  iret = 0;
  int ier = 0;
  sn_chkf_(isnfln, ier);
  // An unusable file number is not reported through iret, which stays 0; the caller only sees
  // timflg false.
  if (ier != 0) return;
  const int f = isnfln - 1;
  const std::array<int, 2> loc = {sncmn.kdate[f], sncmn.ktime[f]};
  const std::array<int, 2> val = {idate, itime};
  int found = 0;
  dm_srch_(isnfln, sncmn.dttype[f], 2, loc, val, found, ier);
  timflg = ier == 0;
}

void sn_begs_(int isnfln, int& iret) {
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_begs_(isnfln, ier);
  // Restarting the search also drops the current station, so sn_qdat_ fails until another one is
  // found.
  sncmn.krow[isnfln - 1] = 0;
  sncmn.kcol[isnfln - 1] = 0;
}

void sn_stim_(int isnfln, std::string_view dattim, int& iret) {
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  int idate = 0, itime = 0, ier = 0;
  ti_idtm_(dattim, idate, itime, ier);
  bool found = false;
  if (ier == 0) sn_ctim_(isnfln, idate, itime, found, ier);
  // Covers both a time that could not be decoded and one the file does not have. The earlier
  // selection is still intact here, since nothing has been changed yet.
  if (!found) {
    iret = SN_NO_TIME;
    return;
  }
  sn_begs_(isnfln, ier);
  const std::vector<std::string> keys = {"DATE", "TIME"};
  const std::array<int, 2> when = {idate, itime};
  dm_psrc_(isnfln, 2, keys, when, when, ier);
  const int f = isnfln - 1;
  sncmn.timset[f] = true;
  // A new time invalidates the station chosen under the old one, so everything about the station
  // is cleared along with it.
  sncmn.curtim[f] = field(dattim, 20);
  sncmn.krow[f] = sncmn.kcol[f] = 0;
  sncmn.stnset[f] = sncmn.ftmset[f] = false;
  sncmn.curstn[f] = std::string(8, ' ');
  sncmn.icrstn[f] = {0, 0};
}

void sn_snxt_(int isnfln, std::span<char> stid, int& istnm, float& slat, float& slon, float& selv,
              int& iret) {
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  const int f = isnfln - 1;
  if (!sncmn.timset[f]) {
    iret = SN_NO_TIME_SET;
    return;
  }
  int irow = 0, icol = 0, ier = 0;
  dm_next_(isnfln, irow, icol, ier);
  if (ier != 0) {
    iret = SN_NO_MORE;
    // At the end of the stations the position is cleared but the time stays set, so sn_sstn_ or
    // sn_begs_ can start again.
    sncmn.krow[f] = sncmn.kcol[f] = 0;
    sncmn.curstn[f] = std::string(8, ' ');
    return;
  }
  const DmKeyWords h = station_header(isnfln, sncmn.sttype[f], irow, icol);
  const StationKeys keys{sncmn.kstid[f], sncmn.kstd2[f], sncmn.kstnm[f],
                         sncmn.kslat[f], sncmn.kslon[f], sncmn.kselv[f]};
  header_station(h, keys, stid, istnm, slat, slon, selv);
  // Kept because the full merge of separate parts takes the station elevation from here.
  sncmn.shght[f] = selv;
  sncmn.krow[f] = irow;
  sncmn.kcol[f] = icol;
}

void sn_stid_(std::string_view stn, std::span<int> istn, std::span<char> keynam, int& iret) {
  iret = 0;
  int number = 0, ier = 0;
  // A name that reads as a number is searched by STNM, so 72469 gives istn[0] = 72469; otherwise
  // it is searched by STID, with its eight characters packed into at most two integers.
  st_numb_(stn, number, ier);
  if (ier == 0) {
    fassign(keynam, "STNM");
    if (!istn.empty()) istn[0] = number;
    return;
  }
  fassign(keynam, "STID");
  int nval = 0;
  const std::string id = field(stn, 8);
  st_stoi_(id, 8, nval, istn.first(std::min<std::size_t>(2, istn.size())), ier);
}

void sn_sstn_(int isnfln, std::string_view stn, std::span<char> stid, int& istnm, float& slat,
              float& slon, float& selv, int& iret) {
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  const int f = isnfln - 1;
  if (!sncmn.timset[f]) {
    iret = SN_NO_TIME_SET;
    return;
  }
  int ier = 0;
  sn_begs_(isnfln, ier);
  dm_dcsr_(isnfln, ier);
  std::string upper(8, ' ');
  // Identifiers are matched in upper case, padded to eight characters, so oun is looked up as OUN.
  st_lcuc_(field(stn, 8), upper, ier);
  std::array<int, 2> istn = {0, 0};
  std::string key(4, ' ');
  sn_stid_(upper, istn, key, ier);
  const std::vector<std::string> keys = station_search_keys(key, sncmn.kstd2[f]);
  const int nkeys = static_cast<int>(keys.size());
  dm_csrc_(isnfln, true, nkeys, keys, istn, istn, ier);
  // sn_snxt_ does the actual move and records row, column and elevation. A failure of either step
  // comes back as SN_NO_STATION.
  if (ier == 0) sn_snxt_(isnfln, stid, istnm, slat, slon, selv, ier);
  if (ier != 0) iret = SN_NO_STATION;
  // Reached after a failed search as well; an early return above would skip it.
  dm_dcsr_(isnfln, ier);
}

void sn_qdat_(int isnfln, bool& datflg, int& iret) {
  datflg = false;
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  const int f = isnfln - 1;
  const int r = sncmn.krow[f], c = sncmn.kcol[f];
  if (r == 0 || c == 0) {
    iret = SN_NO_STATION_SET;
    return;
  }
  int ier = 0;
  if (sncmn.mrgtyp[f]) {
    dm_qdat_(isnfln, r, c, "SNDT", datflg, ier);
    return;
  }
  // Only these parts tell whether a station has data.
  const std::pair<const char*, bool> parts[] = {{"TTAA", sncmn.taflg[f]}, {"TTCC", sncmn.tcflg[f]},
                                                {"TTBB", sncmn.tbflg[f]}, {"PPAA", sncmn.paflg[f]},
                                                {"PPCC", sncmn.pcflg[f]}};
  for (const auto& [name, present] : parts) {
    // Every call writes to the same datflg, so the loop stops at the first part with data before a
    // later part can replace the answer.
    if (datflg) break;
    if (present) dm_qdat_(isnfln, r, c, name, datflg, ier);
  }
}

void sn_mand_(int isnfln, bool mandat, int& iret) {
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  // Takes effect only for files with separate parts, since a merged part is read as stored.
  // sn_ckua_ sets it back to false when such a file is opened.
  sncmn.manflg[isnfln - 1] = mandat;
}

}  // namespace broma
