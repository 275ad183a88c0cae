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

using dg_detail::forget_cached;
using dg_detail::ScratchSlot;
using dg_detail::slot_span;

namespace {

constexpr float kHalfPi = 1.570796325f;
constexpr float kPoleLimit = 1.553343f;          // 89 degrees
constexpr float kPoleFactorLatitude = 1.5533430325f;

enum class Kind { ced, mer, str, conic, none };

Kind kind_of(std::string_view p) {
  if (p == "CED") return Kind::ced;
  if (p == "MER") return Kind::mer;
  if (p == "STR") return Kind::str;
  if (p == "LCC" || p == "SCC") return Kind::conic;
  return Kind::none;
}

int no_geometry() {
  dg_set_errst(_dgfile.cprj.view());
  return DG_NO_GEOMETRY;
}

bool cylindrical_kind(std::string_view p) { return p == "CED" || p == "MER" || p == "MCD"; }

// Whether the projection's frame differs from true latitude and longitude.
bool rotated_frame() {
  const float a1 = _dgfile.anglr1, a3 = _dgfile.anglr3;
  if (cylindrical_kind(_dgfile.cprj.view())) return !(std::fabs(a1) < 1.0e-6f && std::fabs(a3) < 1.0e-6f);
  return std::fabs(std::fabs(a1) - kHalfPi) > 1.0e-5f || std::fabs(a3) >= 1.0e-6f;
}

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

// Both named grids of a pair, and whether both were computed already.
int obtain_pair(std::string_view a, int& slot_a, std::string_view b, int& slot_b, bool& computed) {
  int ca = 0, cb = 0, ir = 0;
  dg_cndg(a, slot_a, ca, ir);
  if (ir != 0) return ir;
  dg_cndg(b, slot_b, cb, ir);
  if (ir != 0) {
    if (ca == 0) forget_cached(slot_a);
    return ir;
  }
  computed = ca == 1 && cb == 1;
  return 0;
}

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

// The extent of the grid in the projection plane "I" (sphere of radius 1).
int plane_extent(float& dix, float& diy) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (dg_detail::convert_point("G", "I", 1.0f, 1.0f, x1, y1) != 0 ||
      dg_detail::convert_point("G", "I", static_cast<float>(_dgfile.kxd), static_cast<float>(_dgfile.kyd), x2,
                               y2) != 0 ||
      ermiss(x1) || ermiss(x2) || ermiss(y1) || ermiss(y2))
    return no_geometry();
  dix = x2 - x1;
  diy = y2 - y1;
  return 0;
}

float cylinder_factor(float q) { return 1.0f / fcos(std::fabs(q) >= kPoleLimit ? kPoleFactorLatitude : q); }

// The x factor at latitude q of the frame (the y factor is the same except
// on "CED", where it is 1).
float map_factor(Kind kind, float q) {
  switch (kind) {
    case Kind::ced: return cylinder_factor(q);
    case Kind::mer: return 1.0f / fcos(q);
    case Kind::str: return 1.0f / (1.0f + fsin(_dgfile.anglr1 > 0.0f ? q : -q));
    case Kind::conic: {
      const float psi = _dgfile.anglr1 > 0.0f ? kHalfPi - q : q + kHalfPi;
      return fpow(ftan(psi / 2.0f), _dgfile.concon) / fsin(psi);
    }
    case Kind::none: break;
  }
  return RMISSD;
}

int map_factors() {
  int ier = 0;
  dg_ltln(ier);
  if (ier != 0) return ier;
  const Kind kind = kind_of(_dgfile.cprj.view());
  if (kind == Kind::none || _dgfile.kxd < 2 || _dgfile.kyd < 2) return no_geometry();
  if (kind == Kind::conic && _dgfile.concon == 0.0f) return no_geometry();
  float dix = 0, diy = 0;
  if (int ir = plane_extent(dix, diy); ir != 0) return ir;
  Frame f;
  if (int ir = f.make(rotated_frame()); ir != 0) return ir;
  for (std::size_t k = 0; k < f.q.size(); ++k)
    if (ermiss(f.q[k]) || ermiss(f.lon[k])) return no_geometry();

  const std::span<float> mx = slot_span(_mapscl.ixmscl), my = slot_span(_mapscl.iymscl);
  const bool swap = (kind == Kind::ced || kind == Kind::mer) && f.exchanged();
  for (std::size_t k = 0; k < f.q.size(); ++k) {
    const float x = map_factor(kind, f.q[k]);
    const float y = kind == Kind::ced ? 1.0f : x;
    // A cone's or a projection's own pole has no finite factor.
    if (!std::isfinite(x)) return no_geometry();
    mx[k] = swap && kind == Kind::ced ? y : x;
    my[k] = swap && kind == Kind::ced ? x : y;
  }
  const float radius = kind == Kind::conic ? kDgEarthRadius / _dgfile.concon : kDgEarthRadius;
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

// A pair of named cached grids, made by compute unless both are there;
// both released when compute fails.
int cached_pair(std::string_view a, int& slot_a, std::string_view b, int& slot_b, int (*compute)()) {
  bool computed = false;
  int ir = obtain_pair(a, slot_a, b, slot_b, computed);
  if (ir != 0 || computed) return ir;
  ir = compute();
  if (ir != 0) {
    forget_cached(slot_a);
    forget_cached(slot_b);
  }
  return ir;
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
