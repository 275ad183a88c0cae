#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "sflib/sf.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm.h"
#include "zavlib/st/st.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace {

using Header = std::array<int, kDmMaxKeys>;

int word_of(const Header& h, int loc) { return loc > 0 ? h[loc - 1] : IMISSD; }

float hundredths(int v) { return v == IMISSD ? RMISSD : static_cast<float>(v) / 100.0f; }

// The key words of row r (row side) or column c.
Header read_header(int n, std::string_view side, int r, int c) {
  Header h;
  h.fill(IMISSD);
  int ier = 0;
  if (fequal(side, "ROW"))
    dm_rrwh_(n, r, h, ier);
  else
    dm_rclh_(n, c, h, ier);
  return h;
}

// Characters of the words at loc and loc2 (when present), blank without loc.
void text_of(const Header& h, int loc, int loc2, std::span<char> out) {
  fassign(out, "");
  if (loc <= 0) return;
  const std::array<int, 2> words = {h[loc - 1], loc2 > 0 ? h[loc2 - 1] : 0};
  std::string text(8, ' ');
  int nchar = 0, ier = 0;
  st_itos_(words, loc2 > 0 ? 2 : 1, nchar, text, ier);
  fassign(out, std::string_view(text).substr(0, static_cast<std::size_t>(nchar)));
}

// Common start of the checked stepping routines: 0, -3 or -18.
int station_selected(int isffln) {
  int iret = 0;
  sf_chkf_(isffln, iret);
  if (iret == 0 && !sfcmn.stnset[isffln - 1]) iret = SF_NO_STATION_SET;
  return iret;
}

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
  std::vector<std::string> names = fields(kSfMaxParms, 4);
  std::vector<int> a(kSfMaxParms), b(kSfMaxParms), c(kSfMaxParms);
  dm_part_(n, "SFDT", lenhdr, type, np, names, a, b, c, ier);
  return ier == 0 ? std::clamp(lenhdr, 0, kDmRecordWords) : 0;
}

}  // namespace

void sf_begs_(int isffln, int& iret) {
  sf_chkf_(isffln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_begs_(isffln, ier);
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
  std::copy_n(key.begin(), std::min<std::size_t>(2, istid.size()), istid.begin());
  fassign(keynam, name);
  std::vector<int> loc = {name == "STID" ? sfcmn.kstid[f] : sfcmn.kstnm[f]};
  if (name == "STID" && sfcmn.kstd2[f] > 0) loc.push_back(sfcmn.kstd2[f]);
  dm_srch_(isffln, sfcmn.sttype[f], static_cast<int>(loc.size()), loc, key, irowcl, ier);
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
  if (!found) {
    iret = SF_NO_STATION;
    return;
  }
  sf_begs_(isffln, ier);
  std::vector<std::string> keys = {name};
  if (name == "STID" && sfcmn.kstd2[f] > 0) keys.push_back("STD2");
  const int nkeys = static_cast<int>(keys.size());
  dm_psrc_(isffln, nkeys, keys, key, key, ier);
  sfcmn.stnset[f] = true;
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
  if (ier != 0) {
    iret = SF_NO_MORE;
    sfcmn.curtim[f] = std::string(20, ' ');
    return;
  }
  const Header h = read_header(isffln, sfcmn.dttype[f], irow, icol);
  std::string text(11, ' ');
  ti_cdtm_(word_of(h, sfcmn.kdate[f]), word_of(h, sfcmn.ktime[f]), text, ier);
  fassign(dattim, fsig(text));
  sfcmn.krow[f] = irow;
  sfcmn.kcol[f] = icol;
  sfcmn.curtim[f] = field(fsig(text), 20);
}

void sf_ttim_(int isffln, std::span<char> dattim, int& iret) {
  iret = station_selected(isffln);
  if (iret != 0) return;
  int idate = 0, itime = 0, ier = 0;
  sf_begs_(isffln, ier);
  dm_dcsr_(isffln, ier);
  ti_idtm_(fview(dattim), idate, itime, ier);
  const std::vector<std::string> keys = {"DATE", "TIME"};
  const std::array<int, 2> when = {idate, itime};
  dm_csrc_(isffln, true, 2, keys, when, when, ier);
  sf_tnxt_(isffln, dattim, iret);
  if (iret == SF_NO_MORE) iret = SF_NO_TIME;
  dm_dcsr_(isffln, ier);
}

void sf_qstn_(int isffln, std::span<char> stid, int& istnm, float& slat, float& slon,
              float& selv, int& ispri, std::span<char> stat, std::span<char> coun, int& iret) {
  iret = current_report(isffln);
  if (iret != 0) return;
  const int f = isffln - 1;
  const Header h = read_header(isffln, sfcmn.sttype[f], sfcmn.krow[f], sfcmn.kcol[f]);
  text_of(h, sfcmn.kstid[f], sfcmn.kstd2[f], stid);
  istnm = word_of(h, sfcmn.kstnm[f]);
  slat = hundredths(word_of(h, sfcmn.kslat[f]));
  slon = hundredths(word_of(h, sfcmn.kslon[f]));
  const int elev = word_of(h, sfcmn.kselv[f]);
  selv = elev == IMISSD ? RMISSD : static_cast<float>(elev);
  ispri = word_of(h, sfcmn.kspri[f]);
  text_of(h, sfcmn.kstat[f], 0, stat);
  text_of(h, sfcmn.kcoun[f], 0, coun);
}

void sf_rdat_(int isffln, std::span<float> data, int& ihhmm, int& iret) {
  ihhmm = IMISSD;
  iret = current_report(isffln);
  if (iret != 0) return;
  const int f = isffln - 1;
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
  if (!hdr.empty()) ihhmm = hdr[0];
}

}  // namespace broma
