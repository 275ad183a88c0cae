// Latitude, longitude, map-scale factors and their derivative products of
// the internal grid, and the bounds queries.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/dg/dg_named.h"
#include "plot/transform/gtrans.h"

namespace broma {

using dg_detail::cached_pair;
using dg_detail::KeptGeometry;
using dg_detail::kept_geometry;
using dg_detail::lend_array;

namespace {

using dg_detail::kPoleLimit;
using dg_detail::MapKind;

int no_geometry() {
  dg_set_errst(_dgfile.cprj.view());
  return DG_NO_GEOMETRY;
}

// Whether the projection's frame differs from true latitude and longitude.
bool rotated_frame() { return dg_detail::rotated_frame(_dgfile.cprj.view(), _dgfile.anglr1, _dgfile.anglr3); }

// Points p0..p1 - 1 (row after row) through the current grid projection
// from grid coordinates to system to (degrees); false when the chain
// refuses them, after the plotting package's message for "M" (the
// grid package's latitude and longitude say it there).
bool grid_points_to(std::string_view to, std::size_t p0, std::size_t p1, int kx, std::vector<float>& x,
                    std::vector<float>& y) {
  const std::size_t n = p1 - p0;
  x.resize(n);
  y.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    x[k] = static_cast<float>(static_cast<int>((p0 + k) % static_cast<std::size_t>(kx)) + 1);
    y[k] = static_cast<float>(static_cast<int>((p0 + k) / static_cast<std::size_t>(kx)) + 1);
  }
  int ier = 0;
  gtrans("G", to, static_cast<int>(n), x, y, x, y, ier);
  if (ier != 0 && to == "M") dg_detail::vudere(ier);
  return ier == 0;
}

// Present values from degrees to radians.
void to_radians(std::span<float> v) {
  for (float& x : v)
    if (!ermiss(x)) x *= dg_detail::kDegToRad;
}

// The latitude q (and its companion longitude) of the held points in the
// projection's own frame: the true ones, or those of the rotated frame
// "Q", missing elsewhere.
struct Frame {
  std::span<const float> q, lon;
  std::vector<float> qv, lv;

  int make(const KeptGeometry& g, bool rotated) {
    if (!rotated) {
      q = g.lat;
      lon = g.lon;
      return 0;
    }
    const std::size_t p0 = g.row(g.first), p1 = g.row(g.last + 1);
    std::vector<float> x, y;
    if (!grid_points_to("Q", p0, p1, g.kx, x, y)) {
      dg_set_errst(_dgfile.cprj.view());
      return DG_NO_GEOMETRY;
    }
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (ermiss(x[k]) || ermiss(y[k])) continue;
      x[k] *= dg_detail::kDegToRad;
      y[k] *= dg_detail::kDegToRad;
    }
    qv.assign(g.lat.size(), RMISSD);
    lv.assign(g.lat.size(), RMISSD);
    std::copy(x.begin(), x.end(), qv.begin() + static_cast<std::ptrdiff_t>(p0));
    std::copy(y.begin(), y.end(), lv.begin() + static_cast<std::ptrdiff_t>(p0));
    q = qv;
    lon = lv;
    return 0;
  }

  // Rows run along latitude circles: the two axes are exchanged. Decided
  // on the first two points of the first column, which are made here
  // when the band holds no such rows.
  bool exchanged(const KeptGeometry& g, bool rotated) const {
    if (g.ky < 2) return false;
    const std::size_t next = static_cast<std::size_t>(g.kx);
    if (g.first == 1 && g.last >= 2) return std::fabs(q[0] - q[next]) < 1.0e-5f;
    float q1 = 0, q2 = 0;
    if (!frame_latitude(rotated, 1, q1) || !frame_latitude(rotated, 2, q2)) return false;
    return std::fabs(q1 - q2) < 1.0e-5f;
  }

  // The frame latitude of point (1, j) as the band's own points have it.
  static bool frame_latitude(bool rotated, int j, float& q) {
    float lon = 0;
    if (dg_detail::convert_point("G", rotated ? "Q" : "M", 1.0f, static_cast<float>(j), q, lon) != 0) return false;
    if (!rotated && !ermiss(q)) q *= dg_detail::kDegToRad;
    if (rotated && !ermiss(q) && !ermiss(lon)) q *= dg_detail::kDegToRad;
    return true;
  }
};

int latitudes_longitudes(KeptGeometry& g) {
  const std::size_t n = static_cast<std::size_t>(g.kx) * static_cast<std::size_t>(g.ky);
  g.lat.assign(n, RMISSD);
  g.lon.assign(n, RMISSD);
  const std::size_t p0 = g.row(g.first), p1 = g.row(g.last + 1);
  std::vector<float> x, y;
  if (g.kx < 1 || g.ky < 1 || !grid_points_to("M", p0, p1, g.kx, x, y)) return no_geometry();
  to_radians(x);
  to_radians(y);
  std::copy(x.begin(), x.end(), g.lat.begin() + static_cast<std::ptrdiff_t>(p0));
  std::copy(y.begin(), y.end(), g.lon.begin() + static_cast<std::ptrdiff_t>(p0));
  return 0;
}

int map_factors(KeptGeometry& g) {
  const MapKind kind = dg_detail::map_kind(_dgfile.cprj.view());
  if (kind == MapKind::none || g.kx < 2 || g.ky < 2) return no_geometry();
  if (kind == MapKind::conic && _dgfile.concon == 0.0f) return no_geometry();
  float dix = 0, diy = 0;
  if (!dg_detail::plane_extent(g.kx, g.ky, dix, diy)) return no_geometry();
  const bool rotated = rotated_frame();
  Frame f;
  if (int ir = f.make(g, rotated); ir != 0) return ir;
  const std::size_t p0 = g.row(g.first), p1 = g.row(g.last + 1);
  for (std::size_t k = p0; k < p1; ++k)
    if (ermiss(f.q[k]) || ermiss(f.lon[k])) return no_geometry();

  std::vector<float> mx(g.lat.size(), RMISSD), my(g.lat.size(), RMISSD);
  const bool swap = (kind == MapKind::ced || kind == MapKind::mer) && f.exchanged(g, rotated);
  for (std::size_t k = p0; k < p1; ++k) {
    const float x = dg_detail::map_factor(kind, f.q[k], _dgfile.anglr1, _dgfile.concon);
    const float y = kind == MapKind::ced ? 1.0f : x;
    // A cone's or a projection's own pole has no finite factor.
    if (!std::isfinite(x)) return no_geometry();
    mx[k] = swap && kind == MapKind::ced ? y : x;
    my[k] = swap && kind == MapKind::ced ? x : y;
  }
  const float radius = kind == MapKind::conic ? kDgEarthRadius / _dgfile.concon : kDgEarthRadius;
  g.mx = std::move(mx);
  g.my = std::move(my);
  g.gddx = std::fabs(dix * radius / static_cast<float>(g.kx - 1));
  g.gddy = std::fabs(diy * radius / static_cast<float>(g.ky - 1));
  return 0;
}

// mx / my * d(my)/dx along rows and my / mx * d(mx)/dy along columns:
// centred inside, one-sided with the means of the two points at the edges;
// on the inner rows.
void derivative_products(const KeptGeometry& g, std::span<float> dydx, std::span<float> dxdy) {
  const std::span<const float> mx = g.mx, my = g.my;
  const int kx = g.kx, ky = g.ky;
  const float dx = g.gddx, dy = g.gddy;
  const auto at = [kx](int i, int j) { return static_cast<std::size_t>((j - 1) * kx + i - 1); };
  for (int j = g.inner_first; j <= g.inner_last; ++j)
    for (int i = 1; i <= kx; ++i) {
      const std::size_t p = at(i, j);
      if (i == 1 || i == kx) {
        const std::size_t a = at(i == 1 ? 1 : kx - 1, j), b = at(i == 1 ? 2 : kx, j);
        dydx[p] = (my[b] - my[a]) * ((mx[a] + mx[b]) / 2.0f) / (dx * ((my[a] + my[b]) / 2.0f));
      } else {
        dydx[p] = (my[at(i + 1, j)] - my[at(i - 1, j)]) * mx[p] / (my[p] * 2.0f * dx);
      }
      if (j == 1 || j == ky) {
        const std::size_t a = at(i, j == 1 ? 1 : ky - 1), b = at(i, j == 1 ? 2 : ky);
        dxdy[p] = (mx[b] - mx[a]) * ((my[a] + my[b]) / 2.0f) / (dy * ((mx[a] + mx[b]) / 2.0f));
      } else {
        dxdy[p] = (mx[at(i, j + 1)] - mx[at(i, j - 1)]) * my[p] / (mx[p] * 2.0f * dy);
      }
    }
}

int derivative_grids(KeptGeometry& g) {
  std::vector<float> dydx(g.lat.size(), RMISSD), dxdy(g.lat.size(), RMISSD);
  bool analytic = false;
  if (_dgfile.cprj.view() == "CED") {
    const bool rotated = rotated_frame();
    Frame f;
    if (int r = f.make(g, rotated); r != 0) return r;
    if (!f.exchanged(g, rotated)) {
      for (std::size_t k = g.row(g.first), end = g.row(g.last + 1); k < end; ++k) {
        dydx[k] = 0.0f;
        dxdy[k] = std::fabs(f.q[k]) >= kPoleLimit ? 0.0f : ftan(f.q[k]) / kDgEarthRadius;
      }
      analytic = true;
    }
  }
  if (!analytic) derivative_products(g, dydx, dxdy);
  g.dydx = std::move(dydx);
  g.dxdy = std::move(dxdy);
  return 0;
}

// The kept grids made when they are not yet, then lent to the two slots.
int lend_pair(int slot_a, std::vector<float>& a, int slot_b, std::vector<float>& b) {
  return lend_array(slot_a, a) && lend_array(slot_b, b) ? 0 : no_geometry();
}

int lend_latitudes_longitudes() {
  KeptGeometry& g = kept_geometry();
  if (!g.ltln) {
    if (int ir = latitudes_longitudes(g); ir != 0) return ir;
    g.ltln = true;
  }
  return lend_pair(_dgfile.idglat, g.lat, _dgfile.idglon, g.lon);
}

int lend_map_factors() {
  int ier = 0;
  dg_ltln(ier);
  if (ier != 0) return ier;
  KeptGeometry& g = kept_geometry();
  if (!g.mscl) {
    if (int ir = map_factors(g); ir != 0) return ir;
    g.mscl = true;
  }
  _mapscl.gddx = g.gddx;
  _mapscl.gddy = g.gddy;
  return lend_pair(_mapscl.ixmscl, g.mx, _mapscl.iymscl, g.my);
}

int lend_derivative_grids() {
  int ir = 0;
  dg_ltln(ir);
  if (ir == 0) dg_mscl(ir);
  if (ir != 0) return ir;
  KeptGeometry& g = kept_geometry();
  if (!g.dmsf) {
    if (int r = derivative_grids(g); r != 0) return r;
    g.dmsf = true;
  }
  return lend_pair(_mapscl.iymsdx, g.dydx, _mapscl.ixmsdy, g.dxdy);
}

}  // namespace

void dg_ltln(int& iret) {
  iret = cached_pair("LATITUDE_RAD", _dgfile.idglat, "LONGITUD_RAD", _dgfile.idglon, lend_latitudes_longitudes);
}

void dg_mscl(int& iret) {
  iret = cached_pair("X_MAPSCLFCTR", _mapscl.ixmscl, "Y_MAPSCLFCTR", _mapscl.iymscl, lend_map_factors);
}

void dg_dmsf(int& iret) {
  iret = cached_pair("MX_MY_DMY_DX", _mapscl.iymsdx, "MY_MX_DMX_DY", _mapscl.ixmsdy, lend_derivative_grids);
}

void dg_qbnd(int& jgxmin, int& jgxmax, int& jgymin, int& jgymax, int& iret) {
  dg_iget("JGXMIN", 1, jgxmin, iret);
  dg_iget("JGXMAX", 1, jgxmax, iret);
  dg_iget("JGYMIN", 1, jgymin, iret);
  dg_iget("JGYMAX", 1, jgymax, iret);
}

void dg_qmsl(int& ixmscl, int& iymscl, float& gddx, float& gddy, int& iret) {
  dg_iget("IXMSCL", 1, ixmscl, iret);
  dg_iget("IYMSCL", 1, iymscl, iret);
  dg_fget("GDDX", 1, std::span<float>(&gddx, 1), iret);
  dg_fget("GDDY", 1, std::span<float>(&gddy, 1), iret);
}

}  // namespace broma
