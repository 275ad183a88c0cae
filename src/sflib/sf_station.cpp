/*
 * Steps through one station's reports and reads them. sf_tstn_ finds the station, sets it as the
 * DM search and marks it selected; sf_tnxt_ then moves to the next matching cell and records its
 * row and column in sfcmn. sf_qstn_ and sf_rdat_ read at that recorded cell. sf_ttim_ is a step
 * under a temporary date and time condition.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "sflib/sf.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/station_header.h"
#include "zavlib/st/st.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace {

// Common start of the checked stepping routines: 0, -3 or -18.
int station_selected(int isffln) {
  int iret = 0;
  sf_chkf_(isffln, iret);
  if (iret == 0 && !sfcmn.stnset[isffln - 1]) iret = SF_NO_STATION_SET;
  return iret;
}

// Gives -3 for a file not open and -7 while the row or column is 0, as after sf_begs_ or sf_tstn_
// until a step succeeds.
int current_report(int isffln) {
  int iret = 0;
  sf_chkf_(isffln, iret);
  if (iret == 0 && (sfcmn.krow[isffln - 1] <= 0 || sfcmn.kcol[isffln - 1] <= 0)) iret = SF_NO_CURRENT;
  return iret;
}

// Header length of the data part, 0 when it is absent; a header longer
// than a record is not read (the read gives -34).
int data_header_length(int n) {
  int lenhdr = 0, type = 0, np = 0, ier = 0;
  dm_part_(n, "SFDT", lenhdr, type, np, {}, {}, {}, {}, ier);
  return ier == 0 ? std::clamp(lenhdr, 0, kDmRecordWords) : 0;
}

}  // namespace

void sf_begs_(int isffln, int& iret) {
  sf_chkf_(isffln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_begs_(isffln, ier);
  // The selected station is kept, so the next step starts again at its first report.
  sfcmn.krow[isffln - 1] = 0;
  sfcmn.kcol[isffln - 1] = 0;
}

void sf_stid_(std::string_view stn, std::span<int> istn, std::span<char> keynam, int& iret) {
  sn_stid_(stn, istn, keynam, iret);
}

void sf_cstn_(int isffln, std::string_view stid, std::span<int> istid, std::span<char> keynam,
              bool& staflg, int& irowcl, int& iret) {
  staflg = false;
  irowcl = 0;
  sf_chkf_(isffln, iret);
  if (iret != 0) return;
  const int f = isffln - 1;
  std::array<int, 2> key = {0, 0};
  std::string name(4, ' ');
  int ier = 0;
  sf_stid_(stid, key, name, ier);
  // The caller's span may hold fewer than two words; only what fits is copied.
  std::copy_n(key.begin(), std::min<std::size_t>(2, istid.size()), istid.begin());
  fassign(keynam, name);
  std::vector<int> loc = {name == "STID" ? sfcmn.kstid[f] : sfcmn.kstnm[f]};
  // An identifier is compared in its second word only if the file has a key for it; a station
  // number uses one key.
  if (name == "STID" && sfcmn.kstd2[f] > 0) loc.push_back(sfcmn.kstd2[f]);
  dm_srch_(isffln, sfcmn.sttype[f], static_cast<int>(loc.size()), loc, key, irowcl, ier);
  // A missing station shows in staflg alone; iret stays 0.
  staflg = ier == 0;
  if (!staflg) irowcl = 0;
}

void sf_tstn_(int isffln, std::string_view stn, int& iret) {
  sf_chkf_(isffln, iret);
  if (iret != 0) return;
  const int f = isffln - 1;
  std::string upper(8, ' ');
  int ier = 0;
  st_lcuc_(field(stn, 8), upper, ier);
  std::array<int, 2> key = {0, 0};
  std::string name(4, ' ');
  bool found = false;
  int irowcl = 0;
  sf_cstn_(isffln, upper, key, name, found, irowcl, ier);
  // The record is still unchanged here, so an unknown station leaves the earlier selection in
  // place.
  if (!found) {
    iret = SF_NO_STATION;
    return;
  }
  sf_begs_(isffln, ier);
  const std::vector<std::string> keys = station_search_keys(name, sfcmn.kstd2[f]);
  const int nkeys = static_cast<int>(keys.size());
  dm_psrc_(isffln, nkeys, keys, key, key, ier);
  sfcmn.stnset[f] = true;
  // Kept in the caller's case, though the search used capitals: "kiad" is looked up as "KIAD" and
  // recorded as "kiad".
  sfcmn.curstn[f] = field(stn, 8);
  sfcmn.krow[f] = sfcmn.kcol[f] = 0;
  sfcmn.timset[f] = sfcmn.ftmset[f] = false;
  sfcmn.curtim[f] = std::string(20, ' ');
}

void sf_tnxt_(int isffln, std::span<char> dattim, int& iret) {
  iret = station_selected(isffln);
  if (iret != 0) return;
  const int f = isffln - 1;
  int irow = 0, icol = 0, ier = 0;
  dm_next_(isffln, irow, icol, ier);
  // Any DM failure counts as the end; dattim keeps what the caller passed.
  if (ier != 0) {
    iret = SF_NO_MORE;
    sfcmn.curtim[f] = std::string(20, ' ');
    return;
  }
  const DmKeyWords h = station_header(isffln, sfcmn.dttype[f], irow, icol);
  // YYMMDD/HHMM takes 6 + 1 + 4 = 11 characters.
  std::string text(11, ' ');
  ti_cdtm_(header_word(h, sfcmn.kdate[f]), header_word(h, sfcmn.ktime[f]), text, ier);
  fassign(dattim, fsig(text));
  sfcmn.krow[f] = irow;
  sfcmn.kcol[f] = icol;
  sfcmn.curtim[f] = field(fsig(text), 20);
}

void sf_ttim_(int isffln, std::span<char> dattim, int& iret) {
  iret = station_selected(isffln);
  if (iret != 0) return;
  int idate = 0, itime = 0, ier = 0;
  // Rewinding lets a time earlier than the current one be found, and leaves no current report if
  // the search fails.
  sf_begs_(isffln, ier);
  dm_dcsr_(isffln, ier);
  ti_idtm_(fview(dattim), idate, itime, ier);
  const std::vector<std::string> keys = {"DATE", "TIME"};
  const std::array<int, 2> when = {idate, itime};
  dm_csrc_(isffln, true, 2, keys, when, when, ier);
  sf_tnxt_(isffln, dattim, iret);
  // The step was limited to one time, so running out of reports means that time is absent.
  if (iret == SF_NO_MORE) iret = SF_NO_TIME;
  // Removed on success and failure alike, or later sf_tnxt_ calls would stay tied to this time.
  dm_dcsr_(isffln, ier);
}

void sf_qstn_(int isffln, std::span<char> stid, int& istnm, float& slat, float& slon,
              float& selv, int& ispri, std::span<char> stat, std::span<char> coun, int& iret) {
  iret = current_report(isffln);
  // On an error the outputs are left as the caller passed them.
  if (iret != 0) return;
  const int f = isffln - 1;
  const DmKeyWords h = station_header(isffln, sfcmn.sttype[f], sfcmn.krow[f], sfcmn.kcol[f]);
  const StationKeys keys{sfcmn.kstid[f], sfcmn.kstd2[f], sfcmn.kstnm[f],
                         sfcmn.kslat[f], sfcmn.kslon[f], sfcmn.kselv[f]};
  header_station(h, keys, stid, istnm, slat, slon, selv);
  ispri = header_word(h, sfcmn.kspri[f]);
  header_text(h, sfcmn.kstat[f], 0, stat);
  header_text(h, sfcmn.kcoun[f], 0, coun);
}

void sf_rdat_(int isffln, std::span<float> data, int& ihhmm, int& iret) {
  ihhmm = IMISSD;
  iret = current_report(isffln);
  if (iret != 0) return;
  const int f = isffln - 1;
  // With 12 parameters, a span of 20 gets 12 values and its last 8 are untouched; a span of 8 gets
  // 8.
  const std::span<float> values =
      data.first(std::min(data.size(), static_cast<std::size_t>(std::max(sfcmn.kparm[f], 0))));
  std::fill(values.begin(), values.end(), RMISSD);
  std::vector<int> hdr(static_cast<std::size_t>(data_header_length(isffln)));
  int nword = 0, ier = 0;
  dm_rdtr_(isffln, sfcmn.krow[f], sfcmn.kcol[f], "SFDT", hdr, values, nword, ier);
  if (ier != 0) {
    // A failed conversion may have written part of the values.
    std::fill(values.begin(), values.end(), RMISSD);
    iret = ier == DM_NO_DATA ? SF_NO_REPORT : ier;
    return;
  }
  // The first header word is the report time; without a header ihhmm stays missing.
  if (!hdr.empty()) ihhmm = hdr[0];
}

}  // namespace broma
