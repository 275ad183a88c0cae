#include <algorithm>
#include <cmath>
#include <vector>

#include "common/field.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_files_detail.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/grc/grc_nav.h"

namespace broma {

namespace {

bool any_output() {
  for (int i = 0; i < kDgMaxFiles; ++i)
    if (_nfile.outflg[i] == 1) return true;
  return false;
}

// Whether the grid projection takes any of nine grid points (corners,
// edge middles, centre) to a latitude and longitude.
bool reaches_earth(long kx, long ky) {
  const float xs[] = {1.0f, static_cast<float>(kx + 1) / 2.0f, static_cast<float>(kx)};
  const float ys[] = {1.0f, static_cast<float>(ky + 1) / 2.0f, static_cast<float>(ky)};
  for (float x : xs) {
    for (float y : ys) {
      float lat = 0, lon = 0;
      if (dg_detail::convert_point("G", "M", x, y, lat, lon) == 0 && std::isfinite(lat) && std::isfinite(lon) &&
          !ermiss(lat) && !ermiss(lon))
        return true;
    }
  }
  return false;
}

// A navigation the engine can work on: file grids a read can hold, and a
// grid projection the plotting package takes that places grid points on
// the earth. A refusal leaves the previous grid projection.
int check_navigation(std::span<const float> nav) {
  long kx = 0, ky = 0;
  if (!dg_detail::transfer_size(nav, kx, ky)) return DG_TOO_LARGE;
  const dg_detail::SavedGridProjection previous;
  int ier = 0;
  grc_snav(kDgNavWords, nav, ier);
  if (ier == 0 && reaches_earth(kx, ky)) return 0;
  previous.restore();
  return DG_NO_EARTH;
}

// The file's navigation becomes the reference and the internal grid the
// whole reference grid; every slot is freed. A reference grid of more
// points than an internal grid may have gets none until a subgrid set-up
// cuts one from it.
void adopt(std::span<const float> nav, int coladd) {
  int ier = 0;
  std::copy(nav.begin(), nav.end(), _dgsubg.refnav.begin());
  grc_snav(kDgNavWords, _dgsubg.refnav, ier);
  if (coladd == 1) dg_adcl(ier);
  dg_fall_(ier);
  std::copy(nav.begin(), nav.end(), _dgfile.snav.begin());
  const long long points =
      static_cast<long long>(dg_detail::nint(nav[4])) * static_cast<long long>(dg_detail::nint(nav[5]));
  if (points <= kDgMaxGridPoints) {
    dg_snav(_dgfile.snav, ier);
    const int kx = _dgfile.kxd, ky = _dgfile.kyd;
    _dgarea = DgArea{1, kx, 1, ky, 0, 1, kx, 1, ky, 1, _dgfile.kxyd};
    _dgfile.dgset = 1;
  } else {
    _dgfile.kxd = _dgfile.kyd = _dgfile.kxyd = 0;
    _dgarea = DgArea{};
    _dgfile.dgset = 0;
  }
  _dggrid.idglst = 0;
  _dggrid.maxdgg = kDgMaxGrids;
  _dgfile.idlun = 1;
}

}  // namespace

void dgc_inxt_(int chngnv, int coladd, std::string_view time1, std::string_view /*time2*/, int& iret) {
  iret = 0;
  if (coladd == 1 && any_output()) {
    iret = DG_OUTPUT_COLADD;
    return;
  }
  const int r = _nfile.irefnv;
  if (dg_detail::templated(r)) _nfile.crtfnm[r] = dg_detail::templated_name(r, time1);
  std::vector<float> nav(kDgNavWords, 0.0f);
  if (dg_detail::open_grid(_nfile.crtfnm[r].view(), _nfile.outflg[r] == 1, nav) == 0) {
    iret = DG_STEP_OPEN;
    return;
  }
  int same = 0, ier = 0;
  grc_cnav(nav, _dgsubg.refnav, kDgNavWords, same, ier);
  const bool have_reference = std::fabs(_dgsubg.refnav[1]) >= 1e-22f;
  if (have_reference && same == 1) {
    _dgfile.idlun = 1;
    return;
  }
  if (have_reference && chngnv != 1) {
    iret = DG_NAV_CHANGED;
    return;
  }
  if ((iret = check_navigation(nav)) != 0) return;
  adopt(nav, coladd);
}

void dgc_ntim_(int chngnv, int coladd, std::string& time1, std::string& time2, int& nxtok, int& iret) {
  iret = 0;
  time1.clear();
  time2.clear();
  nxtok = 0;
  if (_nfile.itmlst >= _nfile.ntmlst || _nfile.itmlst < 0 || _nfile.itmlst >= kDgMaxTimes) return;
  time1 = _nfile.dtmlst1[_nfile.itmlst].str();
  time2 = _nfile.dtmlst2[_nfile.itmlst].str();
  nxtok = 1;
  ++_nfile.itmlst;
  dgc_inxt_(chngnv, coladd, time1, time2, iret);
}

void dg_ntim_(int chngnv, int coladd, std::span<char> time1, std::span<char> time2, int& nxtok, int& iret) {
  std::string t1, t2;
  dgc_ntim_(chngnv, coladd, t1, t2, nxtok, iret);
  fassign(time1, t1);
  fassign(time2, t2);
}

}  // namespace broma
