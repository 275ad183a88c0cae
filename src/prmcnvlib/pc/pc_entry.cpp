// Station, time and level entry points: a station's report goes in, the
// requested parameters come out, level by level or at a vertical value.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/field.h"
#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"
#include "prmcnvlib/pt/pt.h"
#include "zavlib/in/zavbdta.h"

namespace broma {

using pc_detail::at;
using pc_detail::vd;

namespace {

void preset(std::span<float> outdat, std::span<std::string> chrdat, int num) {
  int ier = 0;
  pc_inid_(outdat, chrdat, num, ier);
}

// The value a level's layer outputs are formed around: its pressure, or its
// value in the data set's own coordinate when it has no pressure.
void level_value(std::span<const float> datain, int levnum, float& clev, int& ivcord) {
  clev = vd(1, levnum);
  ivcord = 1;
  // Only coordinates 1 to 3 have a fallback. It reads position 1 of the level because
  // names_coordinate accepts such a list only when the coordinate comes first. With jcord 3 and no
  // pressure at level 4, clev is the first value of level 4 and ivcord is 3.
  if (ermiss(clev) && pcfile.jcord >= 1 && pcfile.jcord <= 3) {
    clev = at(datain, pcfile.jdsprm, 1, levnum);
    ivcord = pcfile.jcord;
  }
}

}  // namespace

namespace pc_detail {

bool station_ready(int& iret) {
  if (!zavbdta.dsflg) {
    iret = PC_NO_DATA_SET;
    return false;
  }
  if (!pcsstn.tstnfl) {
    iret = PC_NO_STATION;
    return false;
  }
  return true;
}

bool level_outputs_ready(int& iret) {
  if (!station_ready(iret)) return false;
  if (!pctabl.tabflg[0]) {
    iret = PC_NO_LEVEL_OUTPUT;
    return false;
  }
  return true;
}

void take_station_elevation(std::span<const float> datain) {
  // A zero counts as not given. The result stays in pcsstn, so later levels skip the lookup once a
  // nonzero height is found.
  if ((pcsstn.telv == 0.0f || ermiss(pcsstn.telv)) && pcfile.jhght != 0)
    pcsstn.telv = at(datain, pcfile.jdsprm, pcfile.jhght, 1);
}

void finish_level_outputs(int nout, std::span<float> outdat, std::span<std::string> chrdat, int& iret) {
  int ier = 0;
  pt_cnvr_(outdat, nout, pctabl.qcmp, pctabl.qchr, pctabl.chrfnc, chrdat, ier);
  if (pccond.levcnd) pc_clcd_(nout, outdat, chrdat, iret);
  if (iret != 0) preset(outdat, chrdat, nout);
}

}  // namespace pc_detail

void pc_sstn_(std::string_view stid, int isnum, float slat, float slon, float selv, int ispri,
              int ihhmm, int nlev, int& iret) {
  // Both resets come before the level count is checked, so even a refused station drops the
  // previous one's vertical table and integration progress. The next pc_mvrt_ then rebuilds the
  // table, and pc_cing_ starts again at level 1.
  pcing.kpnt = 0;
  pcvert.vtbflg = false;
  if (nlev < 1 || nlev > kPcMaxLevels) {
    pcsstn.tstnfl = false;
    iret = PC_BAD_NLEV;
    return;
  }
  pcsstn.tstnfl = true;
  fassign(pcsstn.tstid, stid);
  pcsstn.jsnum = isnum;
  pcsstn.tlat = slat;
  pcsstn.tlon = slon;
  pcsstn.telv = selv;
  pcsstn.jspri = ispri;
  pcsstn.ithhmm = ihhmm;
  pcsstn.jnumlv = nlev;
  iret = 0;
}

void pc_stim_(int ihhmm, int& iret) {
  pcsstn.ithhmm = ihhmm;
  iret = 0;
}

void pc_cmlv_(int levnum, std::span<const float> datain, std::span<float> outdat,
              std::span<std::string> chrdat, int& iret) {
  if (!pc_detail::level_outputs_ready(iret)) return;
  const int nout = pctabl.koutpm[0];
  // Done before the level check so that a bad level number hands back missing values and empty
  // texts. When level_outputs_ready fails, the caller's arrays stay as they were.
  preset(outdat, chrdat, nout);
  if (levnum < 1 || levnum > pcsstn.jnumlv) {
    iret = PC_BAD_LEVEL;
    return;
  }
  iret = 0;
  pc_detail::take_station_elevation(datain);

  int ier = 0;
  std::array<float, kPcMaxParm> level;
  pc_glev_(levnum, datain, pcfile.jdsprm, level, ier);
  pc_comp_(1, level, outdat, ier);

  if (pcing.king != 0) {
    if (!pcvert.vtbflg) pc_mvrt_(datain, ier);
    // The 0 as second level asks pc_cing_ for the running values of levnum itself: for level 5 the
    // smaller of 5 and 0 is 0, so it reads row 5 of the table and does not interpolate.
    pc_cing_(datain, levnum, 0, vd(1, levnum), pcfile.jdsprm, outdat, ier);
  }
  if (pcing.klayr != 0) {
    if (!pcvert.vtbflg) pc_mvrt_(datain, ier);
    float clev = RMISSD;
    int ivcord = 1;
    level_value(datain, levnum, clev, ivcord);
    pc_clyr_(datain, levnum, 0, vd(1, levnum), clev, ivcord, outdat, ier);
  }
  // This comes last because texts and conditions need the complete outputs, including the
  // integrated and layer values filled in above.
  pc_detail::finish_level_outputs(nout, outdat, chrdat, iret);
}

void pc_cmvs_(float vlev, int ivcord, std::span<const float> datain, std::span<float> outdat,
              std::span<std::string> chrdat, int& iret) {
  iret = 0;
  std::array<float, kPcMaxParm> sval;
  sval.fill(RMISSD);
  std::array<std::string, kPcMaxParm> stxt;  // sized only when there are station outputs
  if (pccstn.ksprm != 0) {
    stxt = pc_detail::blank_names<kPcMaxParm>(12);
    pc_cmst_(datain, sval, stxt, iret);
    if (iret != 0) return;
  }

  const bool levcnd = pccond.levcnd;
  // Conditions are held back here because the station outputs are merged after pc_cmvr_; an
  // earlier test could reject on values the merge is about to replace.
  pccond.levcnd = false;
  if (pctabl.tabflg[0]) pc_cmvr_(vlev, ivcord, datain, outdat, chrdat, iret);
  pccond.levcnd = levcnd;

  const std::size_t nst = std::min({static_cast<std::size_t>(std::clamp(pccstn.ksprm, 0, kPcMaxParm)),
                                    outdat.size(), chrdat.size()});
  for (std::size_t i = 0; i < nst; ++i) {
    if (!pccstn.scmflg[i]) continue;
    outdat[i] = sval[i];
    fassign(chrdat[i], stxt[i]);
  }

  // Level conditions belong to the level outputs now defined; without them
  // (a station-only definition) conditions left from an earlier one must
  // not reject the station. A rejection is reported; conditions that pass
  // do not hide a failed search.
  if (pccond.levcnd && pctabl.tabflg[0]) {
    int ier = 0;
    pc_clcd_(pctabl.koutpm[0], outdat, chrdat, ier);
    if (ier != 0) iret = ier;
  }
  if (iret != 0) preset(outdat, chrdat, pctabl.koutpm[0]);
}

void pc_mand_(bool mandat, int& iret) {
  if (!zavbdta.dsflg) {
    iret = PC_NO_DATA_SET;
    return;
  }
  iret = 0;
  const bool was = pcintx.inton;
  pcintx.inton = !mandat;
  // Only a switch of inton from off to on clears sindxf; repeating the current setting leaves it
  // alone.
  if (pcintx.inton && !was) pccstn.sindxf = false;
}

void pc_glev_(int levnum, std::span<const float> data, int nparm, std::span<float> datlev, int& iret) {
  iret = 0;
  // Entries of datlev past n are not written, and pc_cmlv_ and pc_mvrt_ pass arrays without
  // initial values, so only the first nparm entries may be read.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(nparm, 0)), datlev.size());
  for (std::size_t k = 0; k < n; ++k) datlev[k] = at(data, nparm, static_cast<int>(k) + 1, levnum);
}

void pc_mvrt_(std::span<const float> datain, int& iret) {
  iret = 0;
  if (!pcvert.vtbflg) {
    const int nlev = std::clamp(pcsstn.jnumlv, 0, kPcMaxLevels);
    std::array<float, kPcMaxParm> level;
    std::array<float, kPcVertParms> res;
    int ier = 0;
    for (int l = 1; l <= nlev; ++l) {
      pc_glev_(l, datain, pcfile.jdsprm, level, ier);
      res.fill(RMISSD);
      pc_comp_(4, level, res, ier);
      // Each column is written, including 9 to 12 where pc_cing_ keeps its running values, so the
      // table must be complete before integration starts.
      for (int k = 1; k <= kPcVertParms; ++k)
        pc_detail::set_vd(k, l, pcvert.vcomp[static_cast<std::size_t>(k - 1)] ? res[static_cast<std::size_t>(k - 1)] : RMISSD);
    }
  }
  pcvert.vtbflg = true;
}

float pc_mhgt_(float tb, float tt, float tdb, float tdt, float pb, float pt, float hb) {
  if (ermiss(tb) || ermiss(tt) || ermiss(pb) || ermiss(pt) || ermiss(hb) || pt == 0.0f) return RMISSD;
  const float tvb = pr_tvrk_(tb, tdb, pb);
  const float tvt = pr_tvrk_(tt, tdt, pt);
  if (ermiss(tvb) || ermiss(tvt)) return RMISSD;
  // The layer's thickness grows with its mean virtual temperature and the log of the pressure
  // ratio. With a mean of 280, pb 1000 and pt 900, it is 280 * 29.2714 * 0.10536, about 863.5,
  // which is added to hb.
  const float z = hb + ((tvb + tvt) / 2.0f) * 29.2714f * pr_detail::flog(pb / pt);
  return std::isfinite(z) ? z : RMISSD;
}

}  // namespace broma
