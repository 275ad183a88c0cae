/*
 * Opens, checks and closes surface files and keeps their key layout. Two records run side by side,
 * both indexed by file number - 1: zavbdta.isfcfn tells whether a slot is in use, and sfcmn holds
 * what is known of its file. An open marks the slot, checks the file type and data part, reads the
 * key positions, and closes the file again if a step fails. The other routines go through sf_chkf_
 * before they use a slot.
 */
#include <string>
#include <vector>

#include "common/field.h"
#include "sflib/sf.h"
#include "zavlib/dm/dm.h"
#include "zavlib/er/er.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

SfCmn sfcmn;

SfCmn::SfCmn() {
  dttype.fill("    ");
  sttype.fill("    ");
  curtim.fill(std::string(20, ' '));
  curstn.fill(std::string(8, ' '));
}

namespace {

constexpr int kSurfaceFileType = 1;
constexpr int kTextSource = 100;  // a text-report file: its one part is "SFTX"

// A detail without significant text is sent as a single blank.
void message(std::string_view group, int num, std::string_view detail) {
  int ier = 0;
  er_wmsg_(group, num, fsig(detail).empty() ? std::string_view(" ") : fsig(detail), ier);
}

// The data part's parameters into nparm and parms; false when it is absent.
bool read_data_part(int n, int ifsrce, int nprt, int& nparm, std::span<std::string> parms) {
  // Both conditions are needed: source 100 with one part reads "SFTX", but source 100 with two
  // parts reads "SFDT".
  const std::string_view part = ifsrce == kTextSource && nprt == 1 ? "SFTX" : "SFDT";
  int lenhdr = 0, type = 0, ier = 0;
  std::vector<std::string> names = fields(kSfMaxParms, 4);
  dm_part_(n, part, lenhdr, type, nparm, names, {}, {}, {}, ier);
  if (ier != 0) return false;
  // nparm stays the part's full count even when parms is shorter: with 10 parameters and room for
  // 6, six names are copied and nparm is 10.
  for (int i = 0; i < nparm && i < kSfMaxParms && static_cast<std::size_t>(i) < parms.size(); ++i)
    fassign(parms[i], names[i]);
  return true;
}

// The key layout of the open file into the record; 0 or -6 after its
// messages (a station-key error has only the "DM" one).
int read_key_layout(int n, std::string_view filnam) {
  const int f = n - 1;
  int ier = 0;
  dm_ltim_(n, sfcmn.dttype[f], sfcmn.kdate[f], sfcmn.ktime[f], ier);
  if (ier != 0) {
    message("DM", ier, filnam);
    message("SF", SF_NOT_SURFACE, filnam);
    return SF_NOT_SURFACE;
  }
  dm_lssf_(n, sfcmn.sttype[f], sfcmn.kstid[f], sfcmn.kstnm[f], sfcmn.kslat[f], sfcmn.kslon[f],
           sfcmn.kselv[f], sfcmn.kstat[f], sfcmn.kcoun[f], sfcmn.kstd2[f], sfcmn.kspri[f],
           sfcmn.kswfo[f], sfcmn.kwfo2[f], ier);
  if (ier != 0) {
    message("DM", ier, filnam);
    return SF_NOT_SURFACE;
  }
  return 0;
}

}  // namespace

void sf_chkf_(int isffln, int& iret) {
  // The range is tested before the slot is read, so file number 0 or 4 gives -3 without touching
  // the array.
  iret = isffln >= 1 && isffln <= 3 && zavbdta.isfcfn[isffln - 1] >= 0 ? 0 : SF_NOT_OPEN;
}

void sf_opnf_(std::string_view filnam, bool wrtflg, int& isffln, int& iflsrc, int& nparm,
              std::span<std::string> parms, int& iret) {
  if (fsig(filnam).empty()) {
    isffln = 0;
    nparm = 0;
    iret = SF_BLANK_NAME;
    message("SF", SF_BLANK_NAME, filnam);
    return;
  }
  sf_ofil_(filnam, wrtflg, false, isffln, iflsrc, nparm, parms, iret);
}

void sf_ofil_(std::string_view filnam, bool wrtflg, bool shrflg, int& isffln, int& iflsrc,
              int& nparm, std::span<std::string> parms, int& iret) {
  nparm = 0;
  iflsrc = 0;
  int iftype = 0, nrow = 0, ncol = 0, nprt = 0, nfhdrs = 0, ier = 0;
  dm_open_(filnam, wrtflg, shrflg, isffln, iftype, iflsrc, nrow, ncol, nprt, nfhdrs, ier);
  if (ier != 0) {
    isffln = 0;
    iret = SF_OPEN_FAILED;
    message("SF", SF_OPEN_FAILED, filnam);
    return;
  }
  const int f = isffln - 1;
  // Marked before the checks below, because sf_clos_ refuses an unmarked slot and a rejected file
  // would then stay open in DM.
  zavbdta.isfcfn[f] = isffln;
  iret = 0;
  if (iftype != kSurfaceFileType || !read_data_part(isffln, iflsrc, nprt, nparm, parms)) {
    iret = SF_NOT_SURFACE;
    message("SF", SF_NOT_SURFACE, filnam);
  }
  if (iret == 0) iret = read_key_layout(isffln, filnam);
  if (iret != 0) {
    // The close status goes to ier so that iret keeps the reason for the rejection.
    sf_clos_(isffln, ier);
    isffln = 0;
    nparm = 0;
    return;
  }
  sfcmn.kparm[f] = nparm;
  // The slot may have served an earlier file, whose station, time and position must not carry
  // over.
  sfcmn.krow[f] = sfcmn.kcol[f] = 0;
  sfcmn.timset[f] = sfcmn.stnset[f] = sfcmn.ftmset[f] = false;
  sfcmn.curtim[f] = std::string(20, ' ');
  sfcmn.curstn[f] = std::string(8, ' ');
}

void sf_clos_(int isffln, int& iret) {
  sf_chkf_(isffln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_clos_(isffln, ier);
  // The slot is freed even if the DM close failed, so a second close gives -3 rather than trying
  // again.
  zavbdta.isfcfn[isffln - 1] = -1;
  iret = ier != 0 ? SF_CLOSE_FAILED : 0;
}

void sf_gtim_(int isffln, int maxtim, int& ntime, std::span<std::string> timlst, int& iret) {
  ntime = 0;
  sf_chkf_(isffln, iret);
  if (iret != 0) return;
  int ier = 0;
  dm_gtim_(isffln, maxtim, ntime, timlst, ier);
  if (ier != 0) iret = SF_TIME_LIST;
}

void reset_sf_state() {
  for (int n = 1; n <= 3; ++n) {
    int ier = 0;
    // Closing has to come before the fill below, since sf_clos_ finds open files by their slots.
    if (zavbdta.isfcfn[n - 1] >= 0) sf_clos_(n, ier);
  }
  zavbdta.isfcfn.fill(-1);
  sfcmn = SfCmn{};
}

}  // namespace broma
