// Vertical search and interpolation: where a vertical value lies in the
// current station's levels, the outputs there, and the layers around it.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/missing.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/pc/pc_detail.h"
#include "prmcnvlib/pr/pr.h"
#include "prmcnvlib/pr/pr_detail.h"

namespace broma {

using namespace pc_detail;
using pr_detail::fexp;
using pr_detail::flog;

namespace {

// Finds where a pressure, potential temperature or height lies in the current station's levels and
// produces the outputs there. A request enters at pc_cmvr_ and passes to pc_cmdt_, where locate
// and pc_fndl_ give a data level or a bracketing pair, and the outputs are then computed at the
// level or interpolated between the two. pc_dpth_, pc_lyrd_ and pc_ftop_ use the same search for
// the values around a layer. The routines share the state in pcfile, pcsstn, pctabl and pcvert, so
// a station must be current first. The values 0 and -1 ask for the surface and the topmost level.
constexpr float kEps = 0.001f;

std::span<const float> vtable() { return std::span<const float>(pcvert.vdata); }

// The search of a value: over the report's first column when the value is
// in the data set's own coordinate, over the vertical table otherwise.
void locate(float vlev, int ivcord, std::span<const float> datain, int& level1, int& level2, int& itype,
            int& iret) {
  // The vertical table is needed here just for a value in a coordinate other than the data set's
  // own, and is not rebuilt while vtbflg is set. After a search in the data set's own coordinate
  // it may still be unbuilt, so a caller that goes on to read vd() has to see to it, as pc_cmdt_
  // does.
  if (vlev != 0.0f && ivcord != pcfile.jcord && !pcvert.vtbflg) {
    int ier = 0;
    pc_mvrt_(datain, ier);
  }
  if (vlev == 0.0f || ivcord == pcfile.jcord)
    pc_fndl_(datain, pcfile.jdsprm, pcsstn.jnumlv, 1, pcfile.jsfflg, vlev, true, kEps, ivcord, level1,
             level2, itype, iret);
  else
    pc_fndl_(vtable(), kPcVertParms, pcsstn.jnumlv, ivcord, pcfile.jsfflg, vlev, true, kEps, ivcord,
             level1, level2, itype, iret);
}

// Method numbers count from 1 and the arrays from 0; the clamp keeps a number outside 1 to
// kPcMethods from indexing past either end.
std::span<const bool> flags(const std::array<std::array<bool, kPcMaxParm>, kPcMethods>& f, int idx) {
  return f[static_cast<std::size_t>(std::clamp(idx, 1, kPcMethods) - 1)];
}

// The first n values a fraction r of the way from adata to bdata, except
// the coordinate's own value (position coord); only those intflg marks are
// written, and a missing end gives a missing value. Angles go the short way
// round.
void blend(std::span<const float> adata, std::span<const float> bdata, std::size_t n, std::size_t coord,
           std::span<const bool> intflg, std::span<const bool> angflg, float r, std::span<float> outdat) {
  for (std::size_t i = 0; i < n; ++i) {
    if (i == coord || i >= intflg.size() || !intflg[i]) continue;
    const float a = adata[i], b = bdata[i];
    if (ermiss(a) || ermiss(b)) {
      outdat[i] = RMISSD;
    } else if (i < angflg.size() && angflg[i]) {
      float a1 = std::fmod(a, 360.0f), b1 = std::fmod(b, 360.0f);
      // Ends more than 180 degrees apart are joined across north by lifting the smaller one a full
      // turn. From 350 to 10 with r = 0.75, b1 becomes 370, the blend gives 365, and the last fmod
      // brings it back to 5.
      if (std::fabs(a1 - b1) > 180.0f) {
        if (a1 < b1)
          a1 += 360.0f;
        else
          b1 += 360.0f;
      }
      outdat[i] = std::fmod(a1 + (b1 - a1) * r, 360.0f);
    } else {
      outdat[i] = a + (b - a) * r;
    }
  }
}

int outputs_of(int idx) { return idx >= 1 && idx <= kPcMethods ? pctabl.koutpm[static_cast<std::size_t>(idx - 1)] : 0; }

}  // namespace

namespace pc_detail {

Basics level_basics(std::span<const float> datain, int nparm, int level) {
  Basics b = missing_basics();
  std::array<float, kPcMaxParm> lev;
  int ier = 0;
  pc_glev_(level, datain, nparm, lev, ier);
  pc_comp_(5, lev, b, ier);
  return b;
}

// True means that the value was located, not that b holds data: with interpolation switched off, a
// value between two levels also returns true and b keeps its missing values.
bool basics_at(std::span<const float> datain, float vlev, int ivcord, Basics& b) {
  b = missing_basics();
  int ier = 0;
  pc_cmdt_(5, 6, 7, vlev, ivcord, datain, b, ier);
  return ier == 0;
}

}  // namespace pc_detail

void pc_cmvr_(float vlev, int ivcord, std::span<const float> datain, std::span<float> outdat,
              std::span<std::string> chrdat, int& iret) {
  if (!level_outputs_ready(iret)) return;
  if (pcfile.jcord == 0 && vlev != 0.0f) {
    iret = PC_NO_VCOORD;
    return;
  }
  const int nout = pctabl.koutpm[0];
  int ier = 0;
  pc_inid_(outdat, chrdat, nout, ier);
  take_station_elevation(datain);

  pc_cmdt_(1, 2, 3, vlev, ivcord, datain, outdat, iret);
  if (iret < 0) return;
  finish_level_outputs(nout, outdat, chrdat, iret);
}

// idx1 is the method that computes outputs straight from a data level. Between levels, idx2
// computes the values to interpolate at both ends and idx3 turns the interpolated record into
// outputs. pc_cmvr_ passes 1, 2, 3 for the requested outputs and basics_at passes 5, 6, 7 for the
// basic values.
void pc_cmdt_(int idx1, int idx2, int idx3, float vlev, int ivcord, std::span<const float> datain,
              std::span<float> outdat, int& iret) {
  if (pcfile.jcord == 0 && vlev != 0.0f) {
    iret = PC_NO_VCOORD;
    return;
  }
  iret = 0;
  if (vlev != 0.0f && (ivcord < 1 || ivcord > 3 || !pcvert.vcomp[static_cast<std::size_t>(ivcord - 1)])) {
    iret = PC_NOT_LOCATED;
    return;
  }
  // Position, counted from 1, of height among the values method idx2 computes; 0 rules out
  // interpolation by height below.
  const int jhgt = idx2 == 2 ? pcintx.jhght2 : idx2 == 6 ? pcintx.jhght6 : 0;

  int level1 = 0, level2 = 0, itype = -1, ier = 0;
  locate(vlev, ivcord, datain, level1, level2, itype, ier);

  std::array<float, kPcMaxParm> lev;
  float pres = RMISSD;
  bool integrate = true;
  if (itype == 1) {
    pc_glev_(level1, datain, pcfile.jdsprm, lev, ier);
    pc_comp_(idx1, lev, outdat, ier);
  } else if (itype == 2 && pcintx.inton) {
    const int n = std::clamp(outputs_of(idx2), 0, kPcMaxParm);
    std::array<float, kPcMaxParm> a, b, rec;
    a.fill(RMISSD);
    b.fill(RMISSD);
    pc_glev_(level1, datain, pcfile.jdsprm, lev, ier);
    pc_comp_(idx2, lev, a, ier);
    pc_glev_(level2, datain, pcfile.jdsprm, lev, ier);
    pc_comp_(idx2, lev, b, ier);

    // pc_pval_ and pc_phgt_ read the vertical table, which locate leaves unbuilt when ivcord is
    // the data set's own coordinate.
    if (ivcord != 1 && !pcvert.vtbflg) pc_mvrt_(datain, ier);
    if (ivcord == 1)
      pres = vlev;
    else if (ivcord == 2)
      pc_pval_(vlev, level1, level2, pres, ier);
    else if (ivcord == 3)
      pc_phgt_(vlev, level1, level2, pres, ier);

    rec.fill(RMISSD);
    const std::span<const float> ra = std::span<const float>(a).first(static_cast<std::size_t>(n));
    const std::span<const float> rb = std::span<const float>(b).first(static_cast<std::size_t>(n));
    // Interpolation normally runs in the logarithm of pressure, with a theta or height first
    // turned into a pressure. Height is used directly when the station has heights but no
    // pressures. If no pressure could be formed, pres is still missing, pc_intp_ refuses it, and
    // rec goes on to pc_comp_ with its missing values.
    if (!pcvert.vcomp[0] && pcvert.vcomp[2] && ivcord == 3 && jhgt > 0)
      pc_inth_(vlev, ra, rb, n, flags(pctabl.qint, idx2), flags(pctabl.qang, idx2), jhgt, rec, ier);
    else
      pc_intp_(pres, ra, rb, n, flags(pctabl.qint, idx2), flags(pctabl.qang, idx2), rec, ier);
    pc_comp_(idx3, std::span<const float>(rec).first(static_cast<std::size_t>(n)), outdat, ier);
  } else if (itype == 2) {
    integrate = false;  // mandatory levels only: nothing between levels
  } else {
    iret = PC_NOT_LOCATED;
    return;
  }

  // These two steps belong to the requested outputs (idx1 of 1), so the searches made through
  // basics_at skip them. On an exact level, level2 is passed as 0 and pres is still missing.
  if (pcing.king > 0 && idx1 == 1 && integrate)
    pc_cing_(datain, level1, itype == 1 ? 0 : level2, pres, pcfile.jdsprm, outdat, ier);
  if (pcing.klayr > 0 && idx1 == 1)
    pc_clyr_(datain, level1, level2, pres, vlev, ivcord, outdat, ier);
}

void pc_flvl_(float vlev, int ivcord, std::span<const float> datain, float& rlev, int& level1,
              int& level2, int& levtyp, int& iret) {
  level1 = 0;
  level2 = 0;
  levtyp = -1;
  rlev = RMISSD;
  if (!station_ready(iret)) return;
  if (pcfile.jcord == 0 || ivcord < 1 || ivcord > 3) {
    iret = PC_NO_VCOORD;
    return;
  }
  iret = 0;
  int ier = 0;
  if (!pcvert.vtbflg && ivcord != pcfile.jcord) pc_mvrt_(datain, ier);

  // The surface and the top are answered without a search, and rlev gets the actual coordinate
  // value of that level instead of the 0 or -1 asked for. Level 1 is taken here whatever jsfflg
  // says, unlike in pc_fndl_.
  if (vlev == 0.0f || vlev == -1.0f) {
    level1 = vlev == 0.0f ? 1 : pcsstn.jnumlv;
    levtyp = 1;
    rlev = ivcord == pcfile.jcord ? at(datain, pcfile.jdsprm, 1, level1) : vd(ivcord, level1);
    return;
  }
  rlev = vlev;
  locate(vlev, ivcord, datain, level1, level2, levtyp, iret);
  if (levtyp == 2 && level1 > level2) std::swap(level1, level2);
}

// Result types: 1 is a match within eps (level1 alone is set), 2 a bracket (level1 and level2), 3
// below the data, 4 above it, and -1 nothing found. For pressures 1000, 850, 700 and vlev 800, the
// scan moves olddat to 850 at level 2, finds 700 < 800 < 850 at level 3, and returns levels 2 and
// 3 with type 2.
void pc_fndl_(std::span<const float> data, int nprm, int nlev, int icol, int isf, float vlev,
              bool botup, float eps, int ivert, int& level1, int& level2, int& itype, int& iret) {
  iret = 0;
  itype = -1;
  level1 = 0;
  level2 = 0;
  const bool upward = ivert != 1;  // pressure falls with height, the rest grow

  if (vlev == 0.0f) {
    if (isf == 0) {
      level1 = 1;
      itype = 1;
    } else {
      iret = PC_NOT_SURFACE;
    }
    return;
  }
  if (vlev == -1.0f) {
    level1 = nlev;
    itype = 1;
    return;
  }

  const int n = std::clamp(nlev, 0, kPcMaxLevels);
  bool any = false;
  float datstr = RMISSD, datlas = RMISSD, olddat = RMISSD;
  int levold = 0;
  for (int s = 0; s < n; ++s) {
    const int l = botup ? s + 1 : n - s;
    const float x = at(data, nprm, icol, l);
    if (ermiss(x)) continue;
    if (std::fabs(x - vlev) < eps) {
      level1 = l;
      itype = 1;
      return;
    }
    if (!any) {
      any = true;
      datstr = datlas = olddat = x;
      levold = l;
      continue;
    }
    datlas = x;
    const bool between = upward ? (olddat < vlev && vlev < x) : (x < vlev && vlev < olddat);
    if (between) {
      level1 = levold;
      level2 = l;
      itype = 2;
      return;
    }
    // The lower end of the bracket moves on only when the value advances in the coordinate's
    // direction, so a level that is out of order cannot replace a better one.
    if (upward ? x > olddat : x < olddat) {
      olddat = x;
      levold = l;
    }
  }

  if (!any) {
    iret = PC_NO_VCOORD_VALUE;
    return;
  }
  int below = 3, above = 4;  // bottom-up
  if (!botup) std::swap(below, above);
  // The first and last usable values tell which way the data run. With a single usable level they
  // are equal, and the type is 4 on whichever side the value lies.
  if (datstr == datlas)
    itype = 4;
  else if (datstr < datlas)
    itype = vlev < datstr ? below : above;
  else
    itype = vlev < datstr ? above : below;
}

void pc_intp_(float vlev, std::span<const float> adata, std::span<const float> bdata, int nparms,
              std::span<const bool> intflg, std::span<const bool> angflg, std::span<float> outdat,
              int& iret) {
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(nparms, 0)), adata.size(),
                                  bdata.size(), outdat.size()});
  if (n == 0) {
    iret = PC_NOT_BETWEEN;
    return;
  }
  const float p1 = adata[0], p2 = bdata[0];
  // The test is strict, so a value equal to an end is refused; callers handle an exact level
  // before coming here. A missing pressure of -9999 can still pass as an end, and the sign test
  // that follows stops it before the logarithm.
  if (!((p1 < vlev && vlev < p2) || (p2 < vlev && vlev < p1))) {
    iret = PC_NOT_BETWEEN;
    return;
  }
  if (p1 <= 0.0f || p2 <= 0.0f) {
    iret = PC_BAD_PRES_OR_HEIGHT;
    return;
  }
  iret = 0;
  // The fraction is taken in the logarithm of pressure: from 1000 to 500 mb, 707.1 mb gives r =
  // 0.5, so a value going from 10 to 0 comes out as 5.
  const float r = flog(vlev / p1) / flog(p2 / p1);
  outdat[0] = vlev;
  blend(adata, bdata, n, 0, intflg, angflg, r, outdat);
}

void pc_inth_(float hght, std::span<const float> adata, std::span<const float> bdata, int nparms,
              std::span<const bool> intflg, std::span<const bool> angflg, int jhght,
              std::span<float> outdat, int& iret) {
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(nparms, 0)), adata.size(),
                                  bdata.size(), outdat.size()});
  if (jhght < 1 || static_cast<std::size_t>(jhght) > n) {
    iret = PC_NOT_BETWEEN;
    return;
  }
  const auto jh = static_cast<std::size_t>(jhght - 1);
  const float h1 = adata[jh], h2 = bdata[jh];
  // A missing height is no bracket.
  if (ermiss(h1) || ermiss(h2) || !((h1 < hght && hght < h2) || (h2 < hght && hght < h1))) {
    iret = PC_NOT_BETWEEN;
    return;
  }
  iret = 0;
  // Linear in height: 1200 between 1000 and 1500 gives r = 0.4. The strict bracket above already
  // excludes equal heights, so the divisor is not zero.
  const float r = (hght - h1) / (h2 - h1);
  outdat[jh] = hght;
  blend(adata, bdata, n, jh, intflg, angflg, r, outdat);
}

void pc_phgt_(float hght, int level1, int level2, float& pres, int& iret) {
  iret = 0;
  pres = RMISSD;
  if (!pcvert.vcomp[0] || !pcvert.vcomp[2]) {
    iret = PC_NO_COORDINATE;
    return;
  }
  int lo = level1, hi = level2;
  if (!(vd(3, level1) < vd(3, level2))) std::swap(lo, hi);
  const float p1 = vd(1, lo), h1 = vd(3, lo), p2 = vd(1, hi), h2 = vd(3, hi);
  if (ermiss(p1) || ermiss(p2) || ermiss(h1) || ermiss(h2) || p1 == 0.0f || h1 == h2 || hght < h1 ||
      hght > h2) {
    iret = PC_BAD_PRES_OR_HEIGHT;
    return;
  }
  // Pressure falls exponentially with height between the two levels. With 1000 mb at 0 m and 500
  // mb at 5500 m, 2750 m gives 1000 * exp(-0.3466), about 707 mb.
  const float p = p1 * fexp((hght - h1) * flog(p2 / p1) / (h2 - h1));
  if (!std::isfinite(p)) {
    iret = PC_BAD_PRES_OR_HEIGHT;
    return;
  }
  pres = p;
}

// Finds the pressure of a potential temperature by repeated guessing, because theta depends on
// both pressure and the temperature interpolated at that pressure. Each pass guesses a pressure,
// computes theta there, and replaces the end of the bracket on the same side of thta. Vertical
// table columns 1, 2 and 5 supply pressure, theta and temperature.
void pc_pval_(float thta, int level1, int level2, float& pres, int& iret) {
  iret = 0;
  pres = RMISSD;
  if (!pcvert.vcomp[0] || !pcvert.vcomp[1] || !pcvert.vcomp[4]) {
    iret = PC_NO_COORDINATE;
    return;
  }
  int lo = level1, hi = level2;
  if (!(vd(2, level1) < vd(2, level2))) std::swap(lo, hi);
  const float p1 = vd(1, lo), th1 = vd(2, lo), t1 = vd(5, lo);
  const float p2 = vd(1, hi), th2 = vd(2, hi), t2 = vd(5, hi);
  if (ermiss(p1) || ermiss(th1) || ermiss(t1) || ermiss(p2) || ermiss(th2) || ermiss(t2) || p1 == 0.0f ||
      th1 == th2 || thta < th1 || thta > th2) {
    iret = PC_THETA_NOT_BETWEEN;
    return;
  }
  // The bracket narrows; the temperature is always interpolated between
  // the two data levels.
  float pa = p1, tha = th1, pb = p2, thb = th2;
  float prev = RMISSD;
  const std::array<float, 2> da{p1, t1}, db{p2, t2};
  const std::array<bool, 2> yes{true, true}, no{false, false};
  for (int k = 0; k < 100; ++k) {
    const float pg = fexp(flog(pa) + (thta - tha) * flog(pb / pa) / (thb - tha));
    std::array<float, 2> rec{RMISSD, RMISSD};
    int ier = 0;
    // A guess at (or, by rounding, just past) a data level takes that
    // level's temperature; the interpolation would refuse it.
    if ((p1 < pg && pg < p2) || (p2 < pg && pg < p1))
      pc_intp_(pg, da, db, 2, yes, no, rec, ier);
    else
      rec[1] = std::fabs(pg - p1) <= std::fabs(pg - p2) ? t1 : t2;
    const float thg = pr_thta_(rec[1], pg);
    // A repeated guess means that the pressure can no longer change in 32-bit precision, so it is
    // accepted even when theta is still more than 0.001 away.
    if (std::fabs(thg - thta) < 0.001f || pg == prev) {
      pres = pg;
      return;
    }
    prev = pg;
    // A theta at or above the target becomes the upper end, one at or below it the lower end. One
    // outside the bracket, a missing one included, ends the search as not found.
    if (thta <= thg && thg <= thb) {
      pb = pg;
      thb = thg;
    } else if (tha <= thg && thg <= thta) {
      pa = pg;
      tha = thg;
    } else {
      iret = PC_THETA_NOT_FOUND;
      return;
    }
  }
  iret = PC_THETA_NOT_FOUND;
}

void pc_dpth_(std::span<const float> datain, int nparm, float clev, int ivcord, float dfdpth,
              int idfcrd, int nocc, float& depth, int& idcord, std::span<float> stndl,
              std::span<float> stndb, std::span<float> stndt, int& iret) {
  iret = 0;
  depth = dfdpth;
  idcord = idfcrd;
  const int n = std::max(nocc, 1);

  float r = RMISSD;
  std::array<char, 8> text{};
  int ier = 0;
  // The "!" condition overrides the default depth, and "%" the default coordinate: 1 pressure, 2
  // theta, 3 height. "%" is looked at only after a usable "!", and its value is truncated to a
  // whole number.
  pc_gcnd_("!", n, r, text, ier);
  if (ier == 0 && r >= 0.0f) {
    depth = r;
    pc_gcnd_("%", n, r, text, ier);
    if (ier == 0 && r >= 1.0f && r <= 3.0f) idcord = static_cast<int>(r);
  }
  if (idcord < 1 || idcord > 3) {
    iret = PC_NO_LAYER;
    return;
  }

  Basics l, b, t;
  if (!basics_at(datain, clev, ivcord, l)) {
    iret = PC_NO_LAYER;
    return;
  }
  std::copy_n(l.begin(), std::min(l.size(), stndl.size()), stndl.begin());

  if (!ermiss(depth)) {
    if (depth < 0.0f) {
      iret = PC_NO_LAYER;
      return;
    }
    float value = idcord == 1 ? l[kP] : idcord == 2 ? pr_thta_(l[kT], l[kP]) : l[kZ];
    float bottom = value;
    // The layer is centred on clev, except at the surface, where it starts at the level itself. A
    // depth of 100 mb around 850 mb runs from 900 to 800; from a surface pressure of 1000 mb it
    // runs from 1000 to 900.
    if (clev != 0.0f) bottom = idcord == 1 ? value + depth / 2.0f : value - depth / 2.0f;
    const float top = idcord == 1 ? bottom - depth : bottom + depth;
    if (!basics_at(datain, bottom, idcord, b) || !basics_at(datain, top, idcord, t)) {
      iret = PC_NO_LAYER;
      return;
    }
  } else {
    // Without a depth, the layer is the one between neighbouring data levels and its depth is
    // measured from them. Note the argument order: top first, then bottom.
    pc_lyrd_(datain, nparm, clev, ivcord, t, b, iret);
    if (iret != 0) return;
    float d = RMISSD;
    if (idcord == 1) {
      if (!ermiss(b[kP]) && !ermiss(t[kP])) d = b[kP] - t[kP];
    } else if (idcord == 2) {
      const float thb = pr_thta_(b[kT], b[kP]), tht = pr_thta_(t[kT], t[kP]);
      if (!ermiss(thb) && !ermiss(tht)) d = tht - thb;
    } else {
      if (!ermiss(b[kZ]) && !ermiss(t[kZ])) d = t[kZ] - b[kZ];
    }
    // A depth that is not positive, such as theta constant or falling with height, makes no layer.
    // The centre values in stndl have been written by then; stndb and stndt are not.
    if (ermiss(d) || d <= 0.0f) {
      iret = PC_NO_LAYER;
      return;
    }
    depth = d;
  }
  std::copy_n(b.begin(), std::min(b.size(), stndb.size()), stndb.begin());
  std::copy_n(t.begin(), std::min(t.size(), stndt.size()), stndt.begin());
}

void pc_lyrd_(std::span<const float> datain, int nparm, float clev, int ivcord, std::span<float> datat,
              std::span<float> datab, int& iret) {
  iret = 0;
  float rlev = RMISSD;
  int level1 = 0, level2 = 0, levtyp = -1, ier = 0;
  pc_flvl_(clev, ivcord, datain, rlev, level1, level2, levtyp, ier);
  if (ier != 0 || (levtyp != 1 && levtyp != 2)) {
    iret = PC_NO_LAYER;
    return;
  }
  int lower = level1, upper = level2;
  // On an exact level the layer reaches up to the next level, so the topmost level has none.
  // Between levels, the bracketing pair is the layer.
  if (levtyp == 1) {
    if (level1 >= pcsstn.jnumlv) {
      iret = PC_NO_LAYER;
      return;
    }
    upper = level1 + 1;
  }
  const Basics b = level_basics(datain, nparm, lower);
  const Basics t = level_basics(datain, nparm, upper);
  std::copy_n(b.begin(), std::min(b.size(), datab.size()), datab.begin());
  std::copy_n(t.begin(), std::min(t.size(), datat.size()), datat.begin());
}

void pc_ftop_(std::span<const float> datain, int nparm, int& levtop, std::span<float> outdat, int& iret) {
  iret = 0;
  levtop = 0;
  float rlev = RMISSD;
  int level1 = 0, level2 = 0, levtyp = -1, ier = 0;
  pc_flvl_(-1.0f, 1, datain, rlev, level1, level2, levtyp, ier);
  if (ier != 0 || level1 < 1) return;
  int l = level1;
  Basics b = level_basics(datain, nparm, l);
  // Steps down from the top past levels lacking pressure or temperature. The descent ends at level
  // 1 even if that one lacks them too, so a levtop of 1 does not prove that the values are
  // present.
  while ((ermiss(b[kP]) || ermiss(b[kT])) && l > 1) {
    --l;
    b = level_basics(datain, nparm, l);
  }
  levtop = l;
  std::copy_n(b.begin(), std::min(b.size(), outdat.size()), outdat.begin());
}

}  // namespace broma
