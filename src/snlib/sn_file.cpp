/*
 * Opens, describes and closes sounding files, at most three at a time, and keeps what later reads
 * need in sncmn and zavbdta.isndfn, both indexed by file number minus one. sn_opnf_ turns away a
 * blank name and hands over to sn_ofil_, which opens the file, works out its parts, reads its key
 * layout and then clears the selection. The data sit either in one merged part, SNDT, or in
 * separate coded parts that sn_ckua_ looks for. Work on an open file begins with sn_chkf_, so a
 * file has to be registered in isndfn before those calls succeed.
 */
#include <array>
#include <string>
#include <vector>

#include "common/field.h"
#include "snlib/sn.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

SnCmn sncmn;

// Text fields start as blanks of their full width, 4, 20 and 8 characters, and reset_sn_state
// relies on this to bring the record back to its starting state.
SnCmn::SnCmn() {
  dttype.fill("    ");
  sttype.fill("    ");
  curtim.fill(std::string(20, ' '));
  curstn.fill(std::string(8, ' '));
}

namespace {

// The order within each list matters: part_is compares names position by position, and put_list
// hands them to callers in this order.
constexpr std::string_view kMandatory[] = {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"};
constexpr std::string_view kSigTemp[] = {"PRES", "TEMP", "DWPT"};
constexpr std::string_view kSigWind[] = {"HGHT", "DRCT", "SPED"};
constexpr std::string_view kTropopause[] = {"PRES", "TEMP", "DWPT", "DRCT", "SPED"};
constexpr std::string_view kMaxWind[] = {"PRES", "DRCT", "SPED"};

void message(int num, std::string_view detail) {
  int ier = 0;
  er_wmsg_("SN", num, fsig(detail).empty() ? std::string_view(" ") : fsig(detail), ier);
}

// Copies up to the shorter of the two lengths, so entries of out beyond names keep what they held.
void put_list(std::span<std::string> out, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size() && i < out.size(); ++i) fassign(out[i], names[i]);
}

// Whether the part exists with exactly this parameter list.
bool part_is(int n, std::string_view part, std::span<const std::string_view> names) {
  int lenhdr = 0, type = 0, np = 0, iret = 0;
  std::vector<std::string> pn = fields(kSnMaxParms, 4);
  dm_part_(n, part, lenhdr, type, np, pn, {}, {}, {}, iret);
  // The count is compared first, so a part holding PRES DRCT SPED and one more parameter does not
  // pass for kMaxWind.
  if (iret != 0 || np != static_cast<int>(names.size())) return false;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!fequal(pn[i], names[i])) return false;
  return true;
}

int vertical_coordinate(std::string_view first) {
  if (fequal(first, "PRES")) return 1;
  if (fequal(first, "THTA")) return 2;
  if (fequal(first, "HGHT") || fequal(first, "MHGT") || fequal(first, "DHGT")) return 3;
  return 0;
}

// The key layout of the open file into the record; 0 or -7.
int read_key_layout(int n, std::string_view filnam) {
  const int f = n - 1;
  int ier = 0;
  // kdate and ktime are the places sn_ctim_ later searches for a date and time.
  dm_ltim_(n, sncmn.dttype[f], sncmn.kdate[f], sncmn.ktime[f], ier);
  if (ier != 0) {
    int ie = 0;
    er_wmsg_("DM", ier, fsig(filnam), ie);
    message(SN_NOT_SOUNDING, filnam);
    return SN_NOT_SOUNDING;
  }
  // The station key places saved here are what sn_snxt_ uses to take a station out of its header.
  dm_lstn_(n, sncmn.sttype[f], sncmn.kstid[f], sncmn.kstnm[f], sncmn.kslat[f], sncmn.kslon[f],
           sncmn.kselv[f], sncmn.kstat[f], sncmn.kcoun[f], sncmn.kstd2[f], ier);
  if (ier != 0) {
    int ie = 0;
    er_wmsg_("DM", ier, fsig(filnam), ie);
    return SN_NOT_SOUNDING;
  }
  return 0;
}

// The parts of the open file: ivert and the parameters, or a failure
// status after its message.
int read_parts(int n, std::string_view filnam, int& nparm, std::span<std::string> parms, int& ivert) {
  int lenhdr = 0, type = 0, ier = 0;
  std::vector<std::string> pn = fields(kSnMaxParms, 4);
  dm_part_(n, "SNDT", lenhdr, type, nparm, pn, {}, {}, {}, ier);
  if (ier == 0) {
    // nparm keeps the full count even when parms is shorter: with 8 parameters and room for 6, six
    // names are copied but 8 is returned. sn_rdatwq_ divides the words read by that count to get
    // the levels.
    for (int i = 0; i < nparm && static_cast<std::size_t>(i) < parms.size(); ++i) fassign(parms[i], pn[i]);
    ivert = nparm > 0 ? vertical_coordinate(pn[0]) : 0;
    if (ivert == 0) {
      message(SN_BAD_COORD, pn[0]);
      return SN_BAD_COORD;
    }
    return 0;
  }
  // Without SNDT the file may hold separate parts, whose vertical coordinate is pressure, 1 as in
  // vertical_coordinate.
  ivert = 1;
  sn_ckua_(n, nparm, parms, ier);
  if (ier != 0) {
    message(SN_NOT_SOUNDING, filnam);
    return SN_NOT_SOUNDING;
  }
  return 0;
}

}  // namespace

void sn_chkf_(int isnfln, int& iret) {
  // The range test comes first so that a number such as 0 or 4 never indexes the array. A closed
  // slot holds -1.
  iret = isnfln >= 1 && isnfln <= 3 && zavbdta.isndfn[isnfln - 1] >= 0 ? 0 : SN_NOT_OPEN;
}

void sn_opnf_(std::string_view filnam, bool wrtflg, int& isnfln, int& iflsrc, int& nparm,
              std::span<std::string> parms, int& ivert, bool& mrgdat, int& iret) {
  if (fsig(filnam).empty()) {
    isnfln = 0;
    iret = SN_BLANK_NAME;
    message(SN_BLANK_NAME, filnam);
    return;
  }
  sn_ofil_(filnam, wrtflg, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
}

void sn_ofil_(std::string_view filnam, bool wrtflg, bool shrflg, int& isnfln, int& iflsrc,
              int& nparm, std::span<std::string> parms, int& ivert, bool& mrgdat, int& iret) {
  nparm = 0;
  ivert = 0;
  mrgdat = false;
  iflsrc = 0;
  int iftype = 0, nrow = 0, ncol = 0, nprt = 0, nfhdrs = 0, ier = 0;
  dm_open_(filnam, wrtflg, shrflg, isnfln, iftype, iflsrc, nrow, ncol, nprt, nfhdrs, ier);
  if (ier != 0) {
    iret = SN_OPEN_FAILED;
    message(SN_OPEN_FAILED, filnam);
    return;
  }
  const int f = isnfln - 1;
  // Registered before the parts are examined, because sn_ckua_ and sn_clos_ both go through
  // sn_chkf_ and would otherwise refuse the file.
  zavbdta.isndfn[f] = isnfln;
  // Taken as merged until sn_ckua_ clears it, which is why mrgdat is set only after read_parts.
  sncmn.mrgtyp[f] = true;
  iret = 0;
  if (iftype != 2) {
    iret = SN_NOT_SOUNDING;
    message(SN_NOT_SOUNDING, filnam);
  }
  if (iret == 0) iret = read_parts(isnfln, filnam, nparm, parms, ivert);
  if (iret == 0) mrgdat = sncmn.mrgtyp[f];
  if (iret == 0) iret = read_key_layout(isnfln, filnam);
  if (iret != 0) {
    // The close reports into ier, so iret keeps the reason the open failed.
    sn_clos_(isnfln, ier);
    isnfln = 0;
    return;
  }
  sncmn.kparm[f] = nparm;
  // A newly opened file has no time or station selected; row and column 0 mean no station.
  sncmn.krow[f] = sncmn.kcol[f] = 0;
  sncmn.timset[f] = sncmn.stnset[f] = sncmn.ftmset[f] = false;
  sncmn.curtim[f] = std::string(20, ' ');
  sncmn.curstn[f] = std::string(8, ' ');
  sncmn.icrstn[f] = {0, 0};
}

void sn_ckua_(int isnfln, int& nparm, std::span<std::string> parms, int& iret) {
  iret = 0;
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  const int f = isnfln - 1;
  sncmn.mrgtyp[f] = false;
  sncmn.manflg[f] = false;
  sncmn.imrtyp[f] = 3;
  const std::span<const std::string_view> mandwind(kMaxWind);  // PRES DRCT SPED
  int found = 0;
  // Below 100 mb the parts end in A or B, above in C or D.
  struct Pass {
    const char *tt, *trp, *mxw, *ppm, *sigt, *sigw;
    // References into sncmn, so the loop below stores its findings straight into the record.
    bool &mand, &pm, &st, &sw;
  };
  const Pass passes[] = {
      {"TTAA", "TRPA", "MXWA", "PPAA", "TTBB", "PPBB", sncmn.taflg[f], sncmn.paflg[f], sncmn.tbflg[f], sncmn.pbflg[f]},
      {"TTCC", "TRPC", "MXWC", "PPCC", "TTDD", "PPDD", sncmn.tcflg[f], sncmn.pcflg[f], sncmn.tdflg[f], sncmn.pdflg[f]},
  };
  for (const Pass& p : passes) {
    const bool tt = part_is(isnfln, p.tt, kMandatory);
    const bool trp = part_is(isnfln, p.trp, kTropopause);
    const bool mxw = part_is(isnfln, p.mxw, kMaxWind);
    // One flag stands for three parts, so it can be set when only the tropopause or maximum wind
    // part exists.
    p.mand = tt || trp || mxw;
    p.pm = part_is(isnfln, p.ppm, mandwind);
    p.st = part_is(isnfln, p.sigt, kSigTemp);
    p.sw = part_is(isnfln, p.sigw, kSigWind);
    // Each bool adds 0 or 1; a single matching part out of the twelve is enough to accept the
    // file.
    found += tt + trp + mxw + p.pm + p.st + p.sw;
  }
  if (found == 0) {
    iret = SN_NOT_SOUNDING;
    return;
  }
  // The separate parts are presented as one profile of six values a level, in the order sn_mman_
  // writes its rows.
  nparm = 6;
  put_list(parms, kMandatory);
}

void sn_mspm_(std::span<std::string> mandpm, std::span<std::string> sigtpm,
              std::span<std::string> sigwpm, std::span<std::string> troppm,
              std::span<std::string> maxwpm, int& iret) {
  iret = 0;
  put_list(mandpm, kMandatory);
  put_list(sigtpm, kSigTemp);
  put_list(sigwpm, kSigWind);
  put_list(troppm, kTropopause);
  put_list(maxwpm, kMaxWind);
}

void sn_clos_(int isnfln, int& iret) {
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_clos_(isnfln, ier);
  // The slot is freed even when dm_clos_ fails, so the number cannot be used again until another
  // open.
  zavbdta.isndfn[isnfln - 1] = -1;
  iret = ier != 0 ? SN_CLOSE_FAILED : 0;
}

void sn_gtim_(int isnfln, int maxtim, int& ntime, std::span<std::string> timlst, int& iret) {
  ntime = 0;
  sn_chkf_(isnfln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_gtim_(isnfln, maxtim, ntime, timlst, ier);
  if (ier != 0) iret = SN_TIME_LIST;
}

void reset_sn_state() {
  for (int n = 1; n <= 3; ++n) {
    int ier = 0;
    // Files are closed while their slots still name them; once isndfn is filled with -1, sn_clos_
    // would refuse them.
    if (zavbdta.isndfn[n - 1] >= 0) sn_clos_(n, ier);
  }
  zavbdta.isndfn.fill(-1);
  sncmn = SnCmn{};
}

}  // namespace broma
