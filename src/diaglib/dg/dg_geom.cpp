// Latitude, longitude, map-scale factors and their derivative products of
// the internal grid, and the bounds queries.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/transform/gtrans.h"

namespace broma {

using dg_detail::cached_pair;
using dg_detail::ScratchSlot;
using dg_detail::slot_span;

namespace {

using dg_detail::kPoleLimit;
using dg_detail::MapKind;

int no_geometry() {
  dg_set_errst(_dgfile.cprj.view());
  return DG_NO_GEOMETRY;
}

// Whether the projection's frame differs from true latitude and longitude.
bool rotated_frame() { return dg_detail::rotated_frame(_dgfile.cprj.view(), _dgfile.anglr1, _dgfile.anglr3); }

// The latitude q (and its companion longitude) of every point in the
// projection's own frame: the true ones, or those of the rotated frame
// "Q" held in two work slots.
struct Frame {
  std::span<const float> q, lon;
  ScratchSlot qs, ls;

  int make(bool rotated) {
    const std::span<float> lat = slot_span(_dgfile.idglat), tlon = slot_span(_dgfile.idglon);
    if (!rotated) {
      q = lat;
      lon = tlon;
      return 0;
    }
    if (int ir = qs.claim(); ir != 0) return ir;
    if (int ir = ls.claim(); ir != 0) return ir;
    const std::span<float> x = qs.values(), y = ls.values();
    const int kx = _dgfile.kxd;
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = static_cast<float>(static_cast<int>(k) % kx + 1);
      y[k] = static_cast<float>(static_cast<int>(k) / kx + 1);
    }
    int ier = 0;
    gtrans("G", "Q", static_cast<int>(x.size()), x, y, x, y, ier);
    if (ier != 0) return no_geometry();
    for (std::size_t k = 0; k < x.size(); ++k) {
      if (ermiss(x[k]) || ermiss(y[k])) continue;
      x[k] *= dg_detail::kDegToRad;
      y[k] *= dg_detail::kDegToRad;
    }
    q = x;
    lon = y;
    return 0;
  }

  // Rows run along latitude circles: the two axes are exchanged.
  bool exchanged() const {
    const std::size_t next = static_cast<std::size_t>(_dgfile.kxd);
    return next < q.size() && std::fabs(q[0] - q[next]) < 1.0e-5f;
  }
};

int latitudes_longitudes() {
  const std::span<float> lat = slot_span(_dgfile.idglat), lon = slot_span(_dgfile.idglon);
  int ier = 0;
  grc_ltln(_dgfile.kxd, _dgfile.kyd, lat, lon, ier);
  if (ier != 0) return no_geometry();
  for (std::span<float> g : {lat, lon})
    for (float& v : g)
      if (!ermiss(v)) v *= dg_detail::kDegToRad;
  return 0;
}

int map_factors() {
  int ier = 0;
  dg_ltln(ier);
  if (ier != 0) return ier;
  const MapKind kind = dg_detail::map_kind(_dgfile.cprj.view());
  if (kind == MapKind::none || _dgfile.kxd < 2 || _dgfile.kyd < 2) return no_geometry();
  if (kind == MapKind::conic && _dgfile.concon == 0.0f) return no_geometry();
  float dix = 0, diy = 0;
  if (!dg_detail::plane_extent(_dgfile.kxd, _dgfile.kyd, dix, diy)) return no_geometry();
  Frame f;
  if (int ir = f.make(rotated_frame()); ir != 0) return ir;
  for (std::size_t k = 0; k < f.q.size(); ++k)
    if (ermiss(f.q[k]) || ermiss(f.lon[k])) return no_geometry();

  const std::span<float> mx = slot_span(_mapscl.ixmscl), my = slot_span(_mapscl.iymscl);
  const bool swap = (kind == MapKind::ced || kind == MapKind::mer) && f.exchanged();
  for (std::size_t k = 0; k < f.q.size(); ++k) {
    const float x = dg_detail::map_factor(kind, f.q[k], _dgfile.anglr1, _dgfile.concon);
    const float y = kind == MapKind::ced ? 1.0f : x;
    // A cone's or a projection's own pole has no finite factor.
    if (!std::isfinite(x)) return no_geometry();
    mx[k] = swap && kind == MapKind::ced ? y : x;
    my[k] = swap && kind == MapKind::ced ? x : y;
  }
  const float radius = kind == MapKind::conic ? kDgEarthRadius / _dgfile.concon : kDgEarthRadius;
  _mapscl.gddx = std::fabs(dix * radius / static_cast<float>(_dgfile.kxd - 1));
  _mapscl.gddy = std::fabs(diy * radius / static_cast<float>(_dgfile.kyd - 1));
  return 0;
}

// mx / my * d(my)/dx along rows and my / mx * d(mx)/dy along columns:
// centred inside, one-sided with the means of the two points at the edges.
void derivative_products(std::span<float> dydx, std::span<float> dxdy) {
  const std::span<const float> mx = slot_span(_mapscl.ixmscl), my = slot_span(_mapscl.iymscl);
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  const float dx = _mapscl.gddx, dy = _mapscl.gddy;
  const auto at = [kx](int i, int j) { return static_cast<std::size_t>((j - 1) * kx + i - 1); };
  for (int j = 1; j <= ky; ++j)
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

int derivative_grids() {
  int ir = 0;
  dg_ltln(ir);
  if (ir == 0) dg_mscl(ir);
  if (ir != 0) return ir;
  const std::span<float> dydx = slot_span(_mapscl.iymsdx), dxdy = slot_span(_mapscl.ixmsdy);
  if (_dgfile.cprj.view() == "CED") {
    Frame f;
    if (int r = f.make(rotated_frame()); r != 0) return r;
    if (!f.exchanged()) {
      for (std::size_t k = 0; k < f.q.size(); ++k) {
        dydx[k] = 0.0f;
        dxdy[k] = std::fabs(f.q[k]) >= kPoleLimit ? 0.0f : ftan(f.q[k]) / kDgEarthRadius;
      }
      return 0;
    }
  }
  derivative_products(dydx, dxdy);
  return 0;
}

}  // namespace

void dg_ltln(int& iret) {
  iret = cached_pair("LATITUDE_RAD", _dgfile.idglat, "LONGITUD_RAD", _dgfile.idglon, latitudes_longitudes);
}

void dg_mscl(int& iret) {
  iret = cached_pair("X_MAPSCLFCTR", _mapscl.ixmscl, "Y_MAPSCLFCTR", _mapscl.iymscl, map_factors);
}

void dg_dmsf(int& iret) {
  iret = cached_pair("MX_MY_DMY_DX", _mapscl.iymsdx, "MY_MX_DMX_DY", _mapscl.ixmsdy, derivative_grids);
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
