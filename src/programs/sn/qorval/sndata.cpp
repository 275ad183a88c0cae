/*
 * Reads one sounding from a sounding file and fills the caller's array with nparms computed values
 * per level. The steps depend on their order: the level request is checked, the time is set, a
 * station with data is found, its report is read, and its station data go to the pc_ routines
 * before levels are computed. A step that fails ends the call with its own code in iret and numlev
 * at 0.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "programs/sn/qorval/qorval.h"
#include "zavlib/er/er.h"
#include "snlib/sn.h"

namespace broma {

namespace {

constexpr std::size_t kTextLength = 12;

// "ALL" in pressure: one layer from the surface (0) to the top (-1).
bool all_pressure_levels(int nlev, std::span<const float> rlevel, int levtyp, int lvert) {
  return lvert == 1 && levtyp == 2 && nlev == 2 && rlevel.size() >= 2 && rlevel[0] == 0.0f &&
         rlevel[1] == -1.0f;
}

// The first station of the area with data at the selected time.
bool first_station_with_data(int isnfln, std::string& stid, int& istnm, float& slat, float& slon, float& selv) {
  for (;;) {
    int ier = 0;
    sn_snxt_(isnfln, stid, istnm, slat, slon, selv, ier);
    if (ier != 0) return false;
    bool has = false;
    sn_qdat_(isnfln, has, ier);
    if (has) return true;
  }
}

}  // namespace

void sndata_(int isnfln, int ntime, std::span<const std::string> times, int nlev,
             std::span<const float> rlevel, int levtyp, int lvert, int nparms, std::span<float> rdata,
             int& numlev, int& iret) {
  numlev = 0;
  iret = 0;
  if (!all_pressure_levels(nlev, rlevel, levtyp, lvert)) {
    iret = SNDATA_BAD_LEVELS;
    return;
  }
  int ier = 0;
  if (ntime >= 1 && !times.empty()) sn_stim_(isnfln, times[0], ier);
  if (ntime < 1 || times.empty() || ier != 0) {
    iret = SNDATA_NO_TIME;
    return;
  }
  std::string stid(8, ' ');
  int istnm = 0;
  float slat = RMISSD, slon = RMISSD, selv = RMISSD;
  if (!first_station_with_data(isnfln, stid, istnm, slat, slon, selv)) {
    iret = SNDATA_NO_STATION;
    return;
  }
  // Sized for the largest report, since nrep is known only after the read.
  std::vector<float> raw(static_cast<std::size_t>(kSnMaxLevels) * kSnMaxParms, RMISSD);
  int nrep = 0, ihhmm = IMISSD;
  sn_rdatwq_(isnfln, nrep, raw, ihhmm, ier);
  if (ier != 0) {
    er_note("SN", ier, stid);
    iret = SNDATA_NO_REPORT;
    return;
  }
  pc_sstn_(stid, istnm, slat, slon, selv, 0, ihhmm, nrep, ier);
  if (ier != 0) {
    er_note("PC", ier, stid);
    iret = SNDATA_NO_CONVERSION;
    return;
  }
  // Asking for no parameters succeeds with numlev 0; leaving here also keeps a negative count from
  // being cast to a huge width.
  if (nparms < 1) return;
  const auto width = static_cast<std::size_t>(nparms);
  std::vector<std::string> texts = fields(width, kTextLength);
  for (int k = 1; k <= nrep; ++k) {
    // Level k begins at (k - 1) * width: with 6 parameters level 3 takes elements 12 to 17, so an
    // array of 15 ends after level 2.
    const std::size_t at = static_cast<std::size_t>(k - 1) * width;
    if (at + width > rdata.size()) break;  // only whole levels
    const std::span<float> level = rdata.subspan(at, width);
    std::fill(level.begin(), level.end(), RMISSD);
    pc_cmlv_(k, raw, level, texts, ier);  // what cannot be computed stays missing
    numlev = k;
  }
}

}  // namespace broma
