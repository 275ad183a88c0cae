/*
 * Turns the file, level and time inputs of a sounding listing into an open file, a set of levels
 * and a set of times. The state lives in the caller's variables: snlfil_ hands out the file number
 * and the file's own coordinate for snllev_, and its newfil flag makes snldat_ read the times
 * again. The remembered texts snfcur and datcur decide whether work is skipped. Both are blank
 * after a failure, so the same input is tried again on the next call.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "prmcnvlib/pc/pc.h"
#include "programs/sn/qorval/qorval.h"
#include "zavlib/er/er.h"
#include "snlib/sn.h"
#include "zavlib/lv/lv.h"
#include "zavlib/ti/ti.h"

namespace broma {

namespace {

constexpr float kUpperAirTop = 99.0f;  // pressures above it lie below 100 mb

void close_file(int& isnfln, std::span<char> snfcur) {
  int ier = 0;
  if (isnfln > 0) sn_clos_(isnfln, ier);
  isnfln = 0;
  fassign(snfcur, "");
}

int parts_needed(int nlev, std::span<const float> rlevel, int lvert, bool mandat) {
  if (nlev < 1 || static_cast<std::size_t>(nlev) > rlevel.size()) return 0;
  // Only the last level is tested, which speaks for the whole list when pressures fall from first
  // to last. A list ending at 850 gives 3 parts, or 1 with mandatory levels only.
  const bool below = lvert == 1 && rlevel[static_cast<std::size_t>(nlev - 1)] > kUpperAirTop;
  if (mandat) return below ? 1 : 2;
  return below ? 3 : 4;
}

}  // namespace

void snlfil_(std::string_view snfile, std::span<char> snfcur, int& isnfln, bool& newfil, int& iflsrc,
             std::span<std::string> prmdst, int& npmdst, int& ivert, bool& mrgflg, int& iret) {
  iret = 0;
  if (!fsig(snfile).empty() && fequal(snfile, fview(snfcur))) {
    newfil = false;
    return;
  }
  close_file(isnfln, snfcur);
  newfil = false;
  int ier = 0;
  sn_opnf_(snfile, false, isnfln, iflsrc, npmdst, prmdst, ivert, mrgflg, ier);
  if (ier != 0) {
    isnfln = 0;
    iret = QORVAL_FAILED;
    return;
  }
  fassign(snfcur, snfile);
  newfil = true;
  pc_init_(ivert, npmdst, prmdst, ier);
  if (ier != 0) {
    er_note("PC", ier, " ");
    close_file(isnfln, snfcur);
    iret = QORVAL_FAILED;
  }
}

void snllev_(int isnfln, std::string_view levels, std::string_view vcoord, int ivert, int& nlev,
             std::span<float> rlevel, int& levtyp, std::span<char> voutc, int& lvert, int& nparts,
             int& iret) {
  nlev = 0;
  fassign(voutc, to_upper(vcoord));
  int ier = 0;
  if (fequal(fview(voutc), "DSET")) lv_ccrd_(ivert, voutc, ier);
  const std::string coord(fview(voutc));  // the parser writes its name back into voutc
  bool mandat = false;
  const int room = static_cast<int>(std::min<std::size_t>(kSnlMaxLevels, rlevel.size()));
  lv_inpt_(levels, room, coord, nlev, rlevel, levtyp, voutc, lvert, mandat, iret);
  if (fsig(levels).empty()) {
    iret = 0;
    nlev = 0;
  } else if (iret == LV_NOT_PRES) {
    er_note("LV", iret, "MAN");
  } else if (iret < 0) {
    er_note("LV", iret, levels);
  }
  // Set on each call, also when mandat is false, so that the "/MAN" of an earlier input does not
  // stay in force.
  sn_mand_(isnfln, mandat, ier);
  pc_mand_(mandat, ier);
  nparts = parts_needed(nlev, rlevel, lvert, mandat);
}

void snldat_(int iflno, std::span<char> dattim, bool newfil, std::span<char> datcur, int& ntime,
             std::span<std::string> times, int& iret) {
  iret = 0;
  fassign(dattim, to_upper(fview(dattim)));
  const std::string_view d = fview(dattim);
  // A new file forces a fresh search even for an unchanged text, because the same text may pick
  // other times there.
  if (fequal(d, fview(datcur)) && !fequal(d, "LIST") && !newfil && !fsig(d).empty()) return;
  fassign(datcur, "");
  std::vector<std::string> list = fields(kSnlMaxTimes, 20);
  int n = 0, ier = 0;
  sn_gtim_(iflno, kSnlMaxTimes, n, list, ier);
  if (ier != 0) {
    er_note("SN", ier, " ");
    iret = QORVAL_FAILED;
    return;
  }
  std::string timout(std::max<std::size_t>(d.size(), 20), ' ');
  ti_find_(fsig(d), n, list, timout, ntime, times, ier);
  if (ier == 0)
    fassign(datcur, d);
  else
    iret = QORVAL_FAILED;
}

}  // namespace broma
