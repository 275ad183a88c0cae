// Rotation grids of the internal and the file grid, the file grid's map
// factors at the internal points, and the turning of wind pairs.
#include "diaglib/dg/dg_rotate.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_detail.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid_detail.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/grid/grid.h"
#include "plot/transform/gtrans.h"

namespace broma {

using dg_detail::kDegToRad;
using dg_detail::kHalfPi;
using dg_detail::kRadToDeg;
using dg_detail::MapKind;
using dg_detail::nav_word;
using dg_detail::ScratchSlot;
using dg_detail::slot_span;

namespace {

constexpr float kNorthStep = 0.05f;  // degrees

int no_geometry(std::string_view proj) {
  dg_set_errst(proj);
  return DG_NO_GEOMETRY;
}

// How a frame's north turns across the grid: not at all (unrotated
// cylinders), by the cone's angle from the central meridian (polar
// aspects, n the signed cone constant), or as found point by point.
struct Aspect {
  enum Kind { numerical, none, polar } kind = numerical;
  float n = 0;
};

Aspect aspect_of(std::string_view proj, float a1, float a3, float cone) {
  if (proj == "CED" || proj == "MER" || proj == "MCD")
    return {std::fabs(a1) < 1.0e-6f && std::fabs(a3) < 1.0e-6f ? Aspect::none : Aspect::numerical};
  if (std::fabs(std::fabs(a1) - kHalfPi) < 1.0e-5f && std::fabs(a3) < 1.0e-6f) {
    const bool south = (proj == "STR" && std::fabs(a1 + kHalfPi) < 1.0e-6f) || proj == "SCC";
    return {Aspect::polar, south ? -cone : cone};
  }
  return {Aspect::numerical};
}

// What the numerical case needs of a frame: its map factors and spacings
// at the internal points, and whether it is the internal grid's (which
// has meridian columns to skip).
struct Frame {
  std::string proj;
  std::span<const float> mx, my;
  float dx = 0, dy = 0;
  bool internal = true;
};

// The step northward from (lat, lon) in degrees (southward, sign -1, where
// it would pass the pole).
float step_north(float lat, float& sign) {
  sign = 1.0f;
  if (lat + kNorthStep > 90.0f) {
    sign = -1.0f;
    return lat - kNorthStep;
  }
  return lat + kNorthStep;
}

// The direction of a short step north, measured in metres on the frame's
// grid, at every point of rows r0..r1 whose longitude is present; c = s =
// missing elsewhere in those rows. The internal frame takes a column lying
// on one meridian as unturned. The step is measured from the point's own
// transformed position: the transform's rounding then cancels, where
// against the exact column and row it would bend the angle by 2e-4
// radians.
int numerical(const Frame& f, std::span<const float> lat, std::span<const float> lon, std::span<float> c,
              std::span<float> s, int r0, int r1) {
  const int kx = _dgfile.kxd;
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  const auto meridian = [&](std::size_t k) {
    const std::size_t up = k + static_cast<std::size_t>(kx);
    const std::size_t other = up < n ? up : k - static_cast<std::size_t>(kx);
    return other < n && std::fabs(lon[other] - lon[k]) < 1.0e-5f;
  };
  const std::size_t p0 = static_cast<std::size_t>(r0 - 1) * static_cast<std::size_t>(kx);
  const std::size_t p1 = std::min(n, static_cast<std::size_t>(r1) * static_cast<std::size_t>(kx));
  if (p0 >= p1) return 0;
  const std::size_t m = p1 - p0;
  std::vector<float> gx(m, RMISSD), gy(m, RMISSD), x0(m, RMISSD), y0(m, RMISSD);
  for (std::size_t k = p0; k < p1; ++k) {
    c[k] = s[k] = RMISSD;
    if (ermiss(lon[k]) || ermiss(lat[k])) continue;
    if (f.internal && meridian(k)) {
      c[k] = 1.0f;
      s[k] = 0.0f;
      continue;
    }
    float sign = 0;
    const float la = static_cast<float>(lat[k] * kRadToDeg), lo = static_cast<float>(lon[k] * kRadToDeg);
    gx[k - p0] = step_north(la, sign);
    gy[k - p0] = lo;
    x0[k - p0] = la;
    y0[k - p0] = lo;
  }
  int ier = 0;
  gtrans("M", "G", static_cast<int>(m), gx, gy, gx, gy, ier);
  if (ier == 0) gtrans("M", "G", static_cast<int>(m), x0, y0, x0, y0, ier);
  if (ier != 0) return no_geometry(f.proj);
  for (std::size_t k = p0; k < p1; ++k) {
    const std::size_t w = k - p0;
    if (ermiss(gx[w]) || ermiss(gy[w])) continue;
    const float col = x0[w], row = y0[w];
    if (ermiss(col) || ermiss(row)) continue;
    float sign = 0;
    step_north(static_cast<float>(lat[k] * kRadToDeg), sign);
    const float ex = (gx[w] - col) * f.dx / f.mx[k], ey = (gy[w] - row) * f.dy / f.my[k];
    const float m2 = std::sqrt(ex * ex + ey * ey);
    if (!(m2 > 0.0f) || !std::isfinite(m2)) continue;
    c[k] = ey * sign / m2;
    s[k] = -ex * sign / m2;
  }
  return 0;
}

// c and s of the internal points of rows r0..r1 (r0i..r1i, whose rows
// above and below are held, where the steps are found numerically) for a
// frame of this aspect; a2 the frame's central longitude (radians).
struct RotationRows {
  int r0, r1, r0i, r1i;
};

int rotation(const Aspect& a, float a2, const Frame& f, std::span<const float> lat, std::span<const float> lon,
             std::span<float> c, std::span<float> s, const RotationRows& rows) {
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  if (lat.size() < n || lon.size() < n || c.size() < n || s.size() < n) return no_geometry(f.proj);
  if (a.kind == Aspect::numerical) return numerical(f, lat, lon, c, s, rows.r0i, rows.r1i);
  const std::size_t kx = static_cast<std::size_t>(_dgfile.kxd);
  for (std::size_t k = static_cast<std::size_t>(rows.r0 - 1) * kx, end = std::min(n, static_cast<std::size_t>(rows.r1) * kx);
       k < end; ++k) {
    if (ermiss(lon[k])) {
      c[k] = s[k] = RMISSD;
    } else if (a.kind == Aspect::none) {
      c[k] = 1.0f;
      s[k] = 0.0f;
    } else {
      const float theta = (lon[k] - a2) * a.n;
      c[k] = fcos(theta);
      s[k] = fsin(theta);
    }
  }
  return 0;
}

int internal_rotation(dg_detail::KeptGeometry& g) {
  const DgFile& d = _dgfile;
  const Frame f{d.cprj.str(), g.mx, g.my, g.gddx, g.gddy, true};
  if (f.mx.size() < static_cast<std::size_t>(d.kxyd) || f.my.size() < static_cast<std::size_t>(d.kxyd))
    return no_geometry(f.proj);
  std::vector<float> c(g.lat.size(), RMISSD), s(g.lat.size(), RMISSD);
  const RotationRows rows{g.first, g.last, g.inner_first, g.inner_last};
  if (int ir = rotation(aspect_of(f.proj, d.anglr1, d.anglr3, d.concon), d.anglr2, f, g.lat, g.lon, c, s, rows); ir != 0)
    return ir;
  g.rcos = std::move(c);
  g.rsin = std::move(s);
  return 0;
}

// The kept rotation, made when it is not yet, lent to the two slots.
int lend_internal_rotation() {
  int ir = 0;
  dg_ltln(ir);
  if (ir == 0) dg_mscl(ir);
  if (ir != 0) return ir;
  dg_detail::KeptGeometry& g = dg_detail::kept_geometry();
  if (!g.rot) {
    if (int r = internal_rotation(g); r != 0) return r;
    g.rot = true;
  }
  if (dg_detail::lend_array(_dgrtwd.irtcos, g.rcos) && dg_detail::lend_array(_dgrtwd.irtsin, g.rsin)) return 0;
  return no_geometry(_dgfile.cprj.view());
}

// The internal grid's projection put back on leaving.
struct InternalProjection {
  InternalProjection() = default;
  InternalProjection(const InternalProjection&) = delete;
  InternalProjection& operator=(const InternalProjection&) = delete;
  ~InternalProjection() {
    int ier = 0;
    grc_snav(kDgNavWords, _dgfile.snav, ier);
  }
};

// Two slots of the caller's, freed on leaving.
struct SlotPair {
  int a = 0, b = 0;
  SlotPair() = default;
  SlotPair(const SlotPair&) = delete;
  SlotPair& operator=(const SlotPair&) = delete;
  ~SlotPair() {
    int ier = 0;
    if (a != 0) dg_frig(a, ier);
    if (b != 0) dg_frig(b, ier);
  }
};

int transfer_rotation() {
  int ir = 0;
  dg_ltln(ir);
  if (ir != 0) return ir;
  const HIntrp& h = _hintrp;
  const std::span<const float> nav = h.tfrnav;
  const std::string proj = dg_detail::nav_name(nav);
  const int mx = dg_detail::nint(nav_word(nav, 5)) + (h.adcltg == 1 ? 1 : 0), my = dg_detail::nint(nav_word(nav, 6));
  const InternalProjection back;
  gsgprj(proj, nav_word(nav, 11), nav_word(nav, 12), nav_word(nav, 13), mx, my, nav_word(nav, 7), nav_word(nav, 8),
         nav_word(nav, 9), h.adcltg == 1 ? nav_word(nav, 8) : nav_word(nav, 10), ir);
  if (ir != 0) {
    dg_detail::vudere(ir);
    return DG_NO_TRANSFER_GRID;
  }
  SlotPair factors;
  Frame f{proj, {}, {}, 0, 0, false};
  float cone = 0;
  dg_tscl(factors.a, factors.b, f.dx, f.dy, cone, ir);
  if (ir != 0) return ir;
  f.mx = slot_span(factors.a);
  f.my = slot_span(factors.b);
  const Aspect a = aspect_of(proj, nav_word(nav, 11) * kDegToRad, nav_word(nav, 13) * kDegToRad, cone);
  // Points without an internal latitude and longitude get no rotation, so
  // every row is walked.
  const int ky = _dgfile.kyd;
  return rotation(a, nav_word(nav, 12) * kDegToRad, f, slot_span(_dgfile.idglat), slot_span(_dgfile.idglon),
                  slot_span(h.icsrot), slot_span(h.isnrot), RotationRows{1, ky, 1, ky});
}

// The latitude of the internal points p0..p1 - 1 in the frame of the
// current grid projection (radians): the true one, or that of its rotated
// frame "Q" made in the two work slots.
int frame_latitudes(bool rotated, ScratchSlot& qs, ScratchSlot& ls, std::span<const float>& q, std::string_view proj,
                    std::size_t p0, std::size_t p1) {
  const std::span<const float> lat = slot_span(_dgfile.idglat), lon = slot_span(_dgfile.idglon);
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  if (lat.size() < n || lon.size() < n || p1 > n || p0 > p1) return no_geometry(proj);
  q = lat.first(n);
  if (!rotated) return 0;
  if (int ir = qs.claim(); ir != 0) return ir;
  if (int ir = ls.claim(); ir != 0) return ir;
  const std::span<float> x = qs.values().subspan(p0, p1 - p0), y = ls.values().subspan(p0, p1 - p0);
  for (std::size_t k = 0; k < x.size(); ++k) {
    const float la = lat[p0 + k], lo = lon[p0 + k];
    x[k] = ermiss(la) ? RMISSD : static_cast<float>(la * kRadToDeg);
    y[k] = ermiss(lo) ? RMISSD : static_cast<float>(lo * kRadToDeg);
  }
  int ier = 0;
  gtrans("M", "Q", static_cast<int>(x.size()), x, y, x, y, ier);
  if (ier != 0) return no_geometry(proj);
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (ermiss(x[k]) || ermiss(y[k])) continue;
    x[k] *= kDegToRad;
    y[k] *= kDegToRad;
  }
  q = qs.values().first(n);
  // Every point must have a place in the frame.
  for (std::size_t k = 0; k < x.size(); ++k)
    if (ermiss(x[k]) || ermiss(y[k])) return no_geometry(proj);
  return 0;
}

// "CED" rows that run along meridians: its two factors exchange.
bool ced_exchanged() {
  float q1 = 0, q2 = 0, l = 0;
  if (dg_detail::convert_point("G", "Q", 1.0f, 1.0f, q1, l) != 0 ||
      dg_detail::convert_point("G", "Q", 1.0f, 2.0f, q2, l) != 0)
    return false;
  return std::fabs(q1 - q2) * kDegToRad < 1.0e-5f;
}

int transfer_factors(std::span<float> fx, std::span<float> fy, float& tgdx, float& tgdy, float& cone) {
  const std::span<const float> nav = _hintrp.tfrnav;
  const std::string proj = dg_detail::nav_name(nav);
  const int mx = dg_detail::nint(nav_word(nav, 5)) + (_hintrp.adcltg == 1 ? 1 : 0), my = dg_detail::nint(nav_word(nav, 6));
  const float a1 = nav_word(nav, 11) * kDegToRad, a3 = nav_word(nav, 13) * kDegToRad;
  int ier = 0;
  dg_cone(proj, a1, a3, cone, ier);
  const MapKind kind = dg_detail::map_kind(proj);
  if (kind == MapKind::none || mx < 2 || my < 2 || (kind == MapKind::conic && cone == 0.0f)) return no_geometry(proj);
  float dix = 0, diy = 0;
  if (!dg_detail::plane_extent(mx, my, dix, diy)) return no_geometry(proj);
  // The internal points that have a latitude and longitude to place.
  std::size_t p0 = 0, p1 = 0;
  dg_detail::held_points(p0, p1);
  ScratchSlot qs, ls;
  std::span<const float> q;
  if (int ir = frame_latitudes(dg_detail::rotated_frame(proj, a1, a3), qs, ls, q, proj, p0, p1); ir != 0) return ir;
  const std::size_t n = q.size();
  if (fx.size() < n || fy.size() < n) return no_geometry(proj);
  std::fill(fx.begin(), fx.begin() + static_cast<std::ptrdiff_t>(n), RMISSD);
  std::fill(fy.begin(), fy.begin() + static_cast<std::ptrdiff_t>(n), RMISSD);
  const bool swap = kind == MapKind::ced && ced_exchanged();
  for (std::size_t k = p0; k < p1; ++k) {
    if (ermiss(q[k])) return no_geometry(proj);
    const float x = dg_detail::map_factor(kind, q[k], a1, cone);
    const float y = kind == MapKind::ced ? 1.0f : x;
    if (!std::isfinite(x)) return no_geometry(proj);
    fx[k] = swap ? y : x;
    fy[k] = swap ? x : y;
  }
  const float radius = kind == MapKind::conic ? kDgEarthRadius / cone : kDgEarthRadius;
  tgdx = std::fabs(radius * dix / static_cast<float>(mx - 1));
  tgdy = std::fabs(radius * diy / static_cast<float>(my - 1));
  return 0;
}

// Over ksub1..ksub2: a' = a c - sigma b s, b' = sigma a s + b c; sigma 1
// turns north-relative components to the frame, -1 back.
void turn(std::span<const float> cs, std::span<const float> sn, float sigma, std::span<const float> a,
          std::span<const float> b, std::span<float> oa, std::span<float> ob) {
  const std::size_t last =
      std::min({static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), cs.size(), sn.size(), a.size(), b.size(),
                oa.size(), ob.size()});
  for (std::size_t k = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; k < last; ++k) {
    const float u = a[k], v = b[k], c = cs[k], s = sn[k];
    if (ermiss(u) || ermiss(v) || ermiss(c) || ermiss(s)) {
      oa[k] = ob[k] = RMISSD;
      continue;
    }
    oa[k] = u * c - sigma * v * s;
    ob[k] = sigma * u * s + v * c;
  }
}

}  // namespace

void dg_grot(int& iret) {
  iret = dg_detail::cached_pair("WIND_ROT_COS", _dgrtwd.irtcos, "WIND_ROT_SIN", _dgrtwd.irtsin,
                                lend_internal_rotation);
}

void dg_trot(int& iret) {
  iret = dg_detail::cached_pair("TG_ICSROT", _hintrp.icsrot, "TG_ISNROT", _hintrp.isnrot, transfer_rotation);
}

void dg_tscl(int& ixtms, int& iytms, float& tgdx, float& tgdy, float& cone, int& iret) {
  ixtms = iytms = 0;
  dg_nxts(ixtms, iret);
  if (iret == 0) dg_nxts(iytms, iret);
  if (iret == 0) iret = transfer_factors(slot_span(ixtms), slot_span(iytms), tgdx, tgdy, cone);
  if (iret == 0) return;
  int ier = 0;
  for (int* slot : {&ixtms, &iytms}) {
    if (*slot != 0) dg_frig(*slot, ier);
    *slot = 0;
  }
}

void dg_grel_(std::span<const float> unor, std::span<const float> vnor, std::span<float> urel, std::span<float> vrel,
              int& iret) {
  dg_grot(iret);
  if (iret == 0) turn(slot_span(_dgrtwd.irtcos), slot_span(_dgrtwd.irtsin), 1.0f, unor, vnor, urel, vrel);
}

void dg_nrel_(std::span<const float> urel, std::span<const float> vrel, std::span<float> unor, std::span<float> vnor,
              int& iret) {
  dg_grot(iret);
  if (iret == 0) turn(slot_span(_dgrtwd.irtcos), slot_span(_dgrtwd.irtsin), -1.0f, urel, vrel, unor, vnor);
}

void dg_t2nr(std::span<const float> urel, std::span<const float> vrel, std::span<float> unor, std::span<float> vnor,
             int& iret) {
  dg_trot(iret);
  if (iret == 0) turn(slot_span(_hintrp.icsrot), slot_span(_hintrp.isnrot), -1.0f, urel, vrel, unor, vnor);
}

void dg_trig(std::span<float> ugrd, std::span<float> vgrd, int& iret) {
  iret = 0;
  if (_hintrp.didint != 1 || _hintrp.wndrot != 1) return;
  dg_t2nr(ugrd, vgrd, ugrd, vgrd, iret);
  if (iret == 0) dg_grel_(ugrd, vgrd, ugrd, vgrd, iret);
}

}  // namespace broma
