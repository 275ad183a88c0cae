// The internal grid from a navigation block, and the wrap-around column of
// the reference and the transfer grid.
#include <climits>
#include <cstdint>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/grid/grid.h"

namespace broma {

using dg_detail::nav_word;
using dg_detail::nint;

namespace {

// The product is formed in 64 bits, so sizes near INT_MAX cannot wrap before the test: 46340 by
// 46340 points (2147395600) pass, 46341 by 46341 (2147488281) do not.
bool fits_grid(std::int64_t kx, std::int64_t ky) { return kx >= 1 && ky >= 1 && kx * ky <= INT_MAX; }

// Whether grid points (1, 1) and (column, 1) of the current grid
// projection lie on one meridian; a point that does not convert never does.
bool columns_meet(float column, float tol) {
  float lat = 0, lon1 = 0, lon2 = 0;
  if (dg_detail::convert_point("G", "M", 1.0f, 1.0f, lat, lon1) != 0 ||
      dg_detail::convert_point("G", "M", column, 1.0f, lat, lon2) != 0)
    return false;
  if (lon1 == RMISSD || lon2 == RMISSD) return false;
  return dg_detail::same_meridian(lon1, lon2, tol);
}

bool cylindrical(std::string_view p) { return p == "MER" || p == "CED"; }
bool wrapping_kind(std::string_view p) { return cylindrical(p) || p == "MCD"; }

// The grid projection of block nav with kx columns, its east edge on its
// west edge; false (after the message) when the package refuses it.
bool install_closed(std::span<const float> nav, std::string_view proj, int kx, int ky) {
  int ier = 0;
  gsgprj(proj, nav_word(nav, 11), nav_word(nav, 12), nav_word(nav, 13), kx, ky, nav_word(nav, 7),
         nav_word(nav, 8), nav_word(nav, 9), nav_word(nav, 8), ier);
  if (ier == 0) return true;
  dg_detail::vudere(ier);
  return false;
}

}  // namespace

void dg_snav(std::span<const float> rnav, int& iret) {
  iret = 0;
  const int kx = nint(nav_word(rnav, 5)), ky = nint(nav_word(rnav, 6));
  // Tested before anything is stored, so a refused block leaves the internal grid as it was.
  if (!fits_grid(kx, ky)) {
    iret = DG_BAD_NAV_SIZE;
    return;
  }
  dg_detail::set_internal_state(dg_detail::nav_name(rnav), kx, ky, nav_word(rnav, 11), nav_word(rnav, 12),
                                nav_word(rnav, 13));
}

void dg_adcl(int& iret) {
  iret = 0;
  const DgFile before = _dgfile;
  const DgSubg flags = _dgsubg;
  // Puts back the fields this routine writes itself. The grid projection is not among them, so a
  // failed install needs saved.restore() as well.
  const auto restore = [&] {
    _dgfile.cprj = before.cprj;
    _dgfile.kxd = before.kxd;
    _dgfile.kyd = before.kyd;
    _dgfile.kxyd = before.kxyd;
    _dgfile.addcol = before.addcol;
    _dgsubg.gwrapg = flags.gwrapg;
  };
  _dgsubg.gwrapg = 0;
  _dgfile.addcol = 0;
  std::string proj;
  int kx = 0, ky = 0;
  grc_rnav(_dgsubg.refnav, proj, kx, ky, iret);
  // Tested with the extra column already counted, so neither kx + 1 nor kxd * ky below can
  // overflow.
  if (iret != 0 || !fits_grid(std::int64_t{kx} + 1, ky)) {
    if (iret == 0) iret = DG_BAD_NAV_SIZE;
    restore();
    return;
  }
  _dgfile.cprj = proj;
  _dgfile.kxd = kx;
  _dgfile.kyd = ky;
  // Column kx + 1 lies one step past the last. On a one-degree grid of 360 columns from 0 to 359
  // it falls on 360, the meridian of column 1, so the grid lacks just its closing column. The test
  // goes through the current grid projection, which must therefore be the reference grid's on
  // entry.
  if (cylindrical(proj) && columns_meet(static_cast<float>(kx + 1), 0.01f)) {
    const dg_detail::SavedGridProjection saved;
    if (!install_closed(_dgsubg.refnav, proj, kx + 1, ky)) {
      saved.restore();
      restore();
      iret = DG_WIDEN_FAILED;
      return;
    }
    _dgfile.kxd = kx + 1;
    _dgfile.kxyd = _dgfile.kxd * ky;
    // The limit goes up before dg_fall_ because that routine detaches arrays only below maxdgg.
    // The slots must be emptied since their arrays have the old kxyd, which give_array would
    // refuse as a mismatch.
    _dggrid.maxdgg = kDgMaxGrids;
    _dgfile.addcol = 1;
    int ier = 0;
    dg_fall_(ier);
  }
  // A grid widened above is tested here at its new last column, one that came already closed at
  // its own. "MCD" can be marked as wrapping but is not widened.
  if (wrapping_kind(proj) && columns_meet(static_cast<float>(_dgfile.kxd), 0.01f)) _dgsubg.gwrapg = 1;
}

void dg_tadc(int& iret) {
  iret = 0;
  const int adcltg = _hintrp.adcltg, gwrptg = _hintrp.gwrptg;
  _hintrp.adcltg = 0;
  _hintrp.gwrptg = 0;
  std::string proj;
  int mx = 0, my = 0;
  grc_rnav(_hintrp.tfrnav, proj, mx, my, iret);
  if (iret != 0) {
    _hintrp.adcltg = adcltg;
    _hintrp.gwrptg = gwrptg;
    return;
  }
  if (cylindrical(proj) && columns_meet(static_cast<float>(mx) + 1.0f, 0.005f)) {
    const dg_detail::SavedGridProjection saved;
    // The INT_MAX test comes first so that mx + 1 is not evaluated when it would overflow; the
    // meridian test above adds in float for the same reason.
    if (mx == INT_MAX || !install_closed(_hintrp.tfrnav, proj, mx + 1, my)) {
      saved.restore();
      _hintrp.adcltg = adcltg;
      _hintrp.gwrptg = gwrptg;
      iret = DG_WIDEN_FAILED;
      return;
    }
    _hintrp.adcltg = 1;
    _hintrp.gwrptg = 1;
    return;
  }
  // Reached by a grid that was not widened: its last column may already repeat the first, which
  // sets gwrptg and leaves adcltg at 0.
  if (wrapping_kind(proj) && columns_meet(static_cast<float>(mx), 0.005f)) _hintrp.gwrptg = 1;
}

}  // namespace broma
