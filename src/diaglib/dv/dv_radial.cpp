// Winds about a centre, and the great-circle directions away from it.
// The centre is given per point by LAT and LON; the azimuth grid says
// where it lies as seen from each point (99 where they coincide).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "common/missing.h"
#include "czavlib/clo/clo.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dg_rotate.h"
#include "diaglib/dg/dg_unsaved.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"
#include "diaglib/pd/pd.h"
#include "plot/transform/gtrans.h"

namespace broma {

using df_detail::finish_scalar;
using df_detail::slot_grid;
using namespace dv_detail;

namespace {

constexpr float kUndefinedAzimuth = 6.2831853f;
constexpr double kRadToDeg = 57.29577957855229;

enum class Along { radial, tangential };

struct Shape {
  Along along;
  bool vector;
  bool negate;
  std::string_view word;
};

// The header of V, read before it is popped.
struct Header {
  std::string time1, time2;
  int level1 = 0, level2 = 0, ivcord = 0;
};

// The unit vectors, east and north, that the azimuths give over the
// subset range: zero where the centre is the point itself.
void unit_vectors(Along along, std::span<float> az, std::span<float> x, std::span<float> y) {
  over_subset({az, x, y}, [&](std::size_t k) {
    const float a = az[k];
    if (ermiss(a)) {
      x[k] = y[k] = RMISSD;
    } else if (a > kUndefinedAzimuth) {
      x[k] = y[k] = 0.0f;
    } else if (along == Along::radial) {
      x[k] = std::sin(a);
      y[k] = std::cos(a);
    } else {
      x[k] = -std::cos(a);
      y[k] = std::sin(a);
    }
  });
}

// DIR and SPD become the centre's motion in their own slots, so neither
// may be a grid the user saved nor a slot another operand, or the other
// of the two, also stands for.
bool writable_motion(int& dir, int& spd, std::initializer_list<int> others, int& iret) {
  for (int* s : {&dir, &spd}) {
    dg_gets(*s, iret);
    if (iret != 0) return false;
  }
  for (int* s : {&dir, &spd}) {
    dg_unsaved(*s, iret);
    if (iret != 0) return false;
    const bool shared =
        std::find(others.begin(), others.end(), *s) != others.end() || (s == &spd && spd == dir);
    if (shared) dg_cpys(*s, iret);
    if (iret != 0) return false;
  }
  return true;
}

void about_centre(const Shape& shape, int& iret) {
  dg_ssub(iret);
  Header h;
  if (shape.vector) {
    // A computed V is a pair, which only the vector look-up resolves.
    std::string gvect, parm;
    int nu = 0, nv = 0;
    dg_topv(gvect, nu, nv, h.time1, h.time2, h.level1, h.level2, h.ivcord, parm, iret);
    if (iret != 0) return;
  }
  int u = 0, v = 0, lat = 0, lon = 0, dir = 0, spd = 0;
  dg_getv(u, v, iret);
  if (iret != 0) return;
  for (int* s : {&lat, &lon}) {
    dg_gets(*s, iret);
    if (iret != 0) return;
  }
  if (!writable_motion(dir, spd, {u, v, lat, lon}, iret)) return;
  int ux = 0, uy = 0, ru = 0, rv = 0;
  dg_nxtv(ux, uy, iret);
  if (iret != 0) return;
  if (shape.vector)
    dg_nxtv(ru, rv, iret);
  else
    dg_nxts(ru, iret);
  if (iret != 0) return;
  dg_ltln(iret);
  if (iret != 0) return;
  int az = 0;
  dg_azst(lat, lon, az, iret);
  if (iret != 0) return;
  const auto x = slot_grid(ux), y = slot_grid(uy);
  unit_vectors(shape.along, slot_grid(az), x, y);
  dg_grel_(x, y, x, y, iret);
  if (iret != 0) return;
  const auto cu = slot_grid(spd), cv = slot_grid(dir);
  int ier = 0;
  pd_sduv(cu, cv, _dgfile.kxyd, cu, cv, ier);
  dg_grel_(cu, cv, cu, cv, iret);
  if (iret != 0) return;
  const int wu = apply(df_sub, {u, spd}, iret);
  if (iret != 0) return;
  const int wv = apply(df_sub, {v, dir}, iret);
  if (iret != 0) return;
  const auto gwu = slot_grid(wu), gwv = slot_grid(wv), out_u = slot_grid(ru),
             out_v = shape.vector ? slot_grid(rv) : out_u;
  over_subset({gwu, gwv, x, y, out_u, out_v}, [&](std::size_t k) {
    const bool lost = any_missing({x[k], y[k], gwu[k], gwv[k]});
    const float p = gwu[k] * x[k] + gwv[k] * y[k];
    if (shape.vector) {
      out_u[k] = lost ? RMISSD : x[k] * p;
      out_v[k] = lost ? RMISSD : y[k] * p;
    } else {
      out_u[k] = lost ? RMISSD : (shape.negate ? -p : p);
    }
  });
  if (!shape.vector) {
    finish_scalar(shape.word, ru, wu, 0, iret);
    return;
  }
  int idlun = 0;
  dg_iget("IDLUN", 1, idlun, iret);
  dg_upvg(h.time1, h.time2, h.level1, h.level2, h.ivcord, idlun, shape.word, ru, rv, iret);
  dg_putv(ru, rv, iret);
  if (iret != 0) return;
  dg_esub(ru, rv, 0, 0, ier);
  if (ier != 0) iret = ier;
}

// The great-circle direction away from the centre, east and north; zero at
// the centre, as the winds about it are.
void away_from_centre(float az, float& gu, float& gv) {
  if (ermiss(az)) {
    gu = gv = RMISSD;
  } else if (az > kUndefinedAzimuth) {
    gu = gv = 0.0f;
  } else {
    gu = -std::sin(az);
    gv = -std::cos(az);
  }
}

// The centre's position in grid coordinates.
bool centre_on_grid(float clat, float clon, float& x, float& y) {
  float xs[1] = {clat}, ys[1] = {clon};
  int ier = 0;
  gtrans("M", "G", 1, xs, ys, xs, ys, ier);
  x = xs[0];
  y = ys[0];
  return ier == 0 && !ermiss(x) && !ermiss(y);
}

constexpr float kStep = 10000.0f;
// Half the earth's circumference in steps, and a few over: no walk toward
// a point of the sphere needs more.
constexpr int kMaxSteps = 2010;

// The walk of one point toward the centre, 10 km at a time: shadowed when
// a cell it enters lies wholly on the grid's subset range and has a corner
// without a vector that no earlier walk shadowed.
struct ShadowWalk {
  float clat, clon;
  int kx, ky, k1, k2;
  std::span<const float> u, flag;

  bool blocked_cell(float x, float y) const {
    // A cell needs its right column and upper row on the grid, not the
    // next row's first points.
    if (!(x >= 1.0f && y >= 1.0f && x < static_cast<float>(kx) && y < static_cast<float>(ky))) return false;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const int corners[4] = {(iy - 1) * kx + ix, (iy - 1) * kx + ix + 1, iy * kx + ix, iy * kx + ix + 1};
    for (int c : corners)
      if (c < k1 || c > k2) return false;
    for (int c : corners) {
      const std::size_t e = static_cast<std::size_t>(c - 1);
      if (ermiss(u[e]) && ermiss(flag[e])) return true;
    }
    return false;
  }

  bool shadowed(float lat, float lon) const {
    for (int step = 0; step < kMaxSteps; ++step) {
      float dist = RMISSD;
      int ier = 0;
      clo_dist_(lat, lon, 1, std::span<const float>(&clat, 1), std::span<const float>(&clon, 1),
                std::span<float>(&dist, 1), ier);
      if (ermiss(dist) || dist <= kStep) return false;
      float dir = 0, nlat = 0, nlon = 0, x = 0, y = 0;
      clo_direct_(clat, clon, lat, lon, dir, ier);
      clo_dltln_(lat, lon, kStep, dir, nlat, nlon, ier);
      if (centre_on_grid(nlat, nlon, x, y) && blocked_cell(x, y)) return true;
      lat = nlat;
      lon = nlon;
    }
    return false;
  }
};

}  // namespace

void dv_rad(int& iret) { about_centre({Along::radial, true, false, "RAD"}, iret); }
void dv_mrad(int& iret) { about_centre({Along::radial, false, false, "MRAD"}, iret); }
void dv_tng(int& iret) { about_centre({Along::tangential, true, false, "TNG"}, iret); }
void dv_mtng(int& iret) { about_centre({Along::tangential, false, true, "MTNG"}, iret); }

void dv_gcir(int& iret) {
  dg_ssub(iret);
  dg_ltln(iret);
  if (iret != 0) return;
  int lat = 0, lon = 0;
  for (int* s : {&lat, &lon}) {
    dg_gets(*s, iret);
    if (iret != 0) return;
  }
  int nu = 0, nv = 0, az = 0;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  dg_azst(lat, lon, az, iret);
  if (iret != 0) return;
  const auto a = slot_grid(az), gu = slot_grid(nu), gv = slot_grid(nv);
  over_subset({a, gu, gv}, [&](std::size_t k) { away_from_centre(a[k], gu[k], gv[k]); });
  finish_vector("GCIR", nu, nv, nu, nv, iret);
}

void dv_gcwv(int& iret) {
  dg_ssub(iret);
  dg_ltln(iret);
  if (iret != 0) return;
  int lat = 0, lon = 0, mask = 0;
  for (int* s : {&lat, &lon, &mask}) {
    dg_gets(*s, iret);
    if (iret != 0) return;
  }
  int az = 0, nu = 0, nv = 0;
  dg_azst(lat, lon, az, iret);
  if (iret != 0) return;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  const int kx = _dgfile.kxd, k1 = _dgarea.ksub1, k2 = _dgarea.ksub2;
  const auto clats = slot_grid(lat), clons = slot_grid(lon);
  const std::size_t first = static_cast<std::size_t>(std::max(k1, 1) - 1);
  const float clat = first < clats.size() ? clats[first] : RMISSD, clon = first < clons.size() ? clons[first] : RMISSD;
  float cx = 0, cy = 0;
  // Positions far off the grid are outside whatever their truncation.
  const bool placed = centre_on_grid(clat, clon, cx, cy) && std::fabs(cx) < 1.0e8f && std::fabs(cy) < 1.0e8f;
  const long long home =
      placed ? (static_cast<long long>(cy) - 1) * kx + static_cast<long long>(cx) : 0;
  if (!placed || home < k1 || home > k2) {
    iret = DV_CENTRE_OUTSIDE;
    return;
  }
  int shadow = 0;
  dg_nxts(shadow, iret);
  if (iret != 0) return;
  const auto flag = slot_grid(shadow), a = slot_grid(az), m = slot_grid(mask), gu = slot_grid(nu),
             gv = slot_grid(nv), plat = slot_grid(_dgfile.idglat), plon = slot_grid(_dgfile.idglon);
  over_subset({flag, a, m, gu, gv}, [&](std::size_t k) {
    flag[k] = RMISSD;
    if (ermiss(m[k]))
      gu[k] = gv[k] = RMISSD;
    else
      away_from_centre(a[k], gu[k], gv[k]);
  });
  const ShadowWalk walk{clat, clon, kx, _dgfile.kyd, k1, k2, gu, flag};
  over_subset({flag, m, gu, gv, plat, plon}, [&](std::size_t k) {
    if (ermiss(m[k])) return;
    const float start_lat = ermiss(plat[k]) ? RMISSD : static_cast<float>(plat[k] * kRadToDeg);
    const float start_lon = ermiss(plon[k]) ? RMISSD : static_cast<float>(plon[k] * kRadToDeg);
    if (!walk.shadowed(start_lat, start_lon)) return;
    gu[k] = gv[k] = RMISSD;
    flag[k] = 1.0f;
  });
  finish_vector("GCWV", nu, nv, nu, nv, iret);
}

}  // namespace broma
