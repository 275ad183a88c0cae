// Rotation grids of the internal and the file grid, the file grid's map
// factors at the internal points, and the turning of wind pairs.
#include "diaglib/dg/dg_rotate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/dg/dg.h"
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
// grid, at every point whose longitude is present; c = s = missing
// elsewhere. The internal frame takes a column lying on one meridian as
// unturned. The step is measured from the point's own transformed
// position: the transform's rounding then cancels, where against the
// exact column and row it would bend the angle by 2e-4 radians.
int numerical(const Frame& f, std::span<const float> lat, std::span<const float> lon, std::span<float> c,
              std::span<float> s) {
  const int kx = _dgfile.kxd;
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  const auto meridian = [&](std::size_t k) {
    const std::size_t up = k + static_cast<std::size_t>(kx);
    const std::size_t other = up < n ? up : k - static_cast<std::size_t>(kx);
    return other < n && std::fabs(lon[other] - lon[k]) < 1.0e-5f;
  };
  ScratchSlot sx, sy, ox, oy;
  for (ScratchSlot* w : {&sx, &sy})
    if (int ir = w->claim(); ir != 0) return ir;
  for (ScratchSlot* w : {&ox, &oy})
    if (int ir = w->claim(); ir != 0) return ir;
  const std::span<float> gx = sx.values(), gy = sy.values(), x0 = ox.values(), y0 = oy.values();
  for (std::size_t k = 0; k < n; ++k) {
    c[k] = s[k] = RMISSD;
    gx[k] = gy[k] = RMISSD;
    if (ermiss(lon[k]) || ermiss(lat[k])) continue;
    if (f.internal && meridian(k)) {
      c[k] = 1.0f;
      s[k] = 0.0f;
      continue;
    }
    float sign = 0;
    const float la = static_cast<float>(lat[k] * kRadToDeg), lo = static_cast<float>(lon[k] * kRadToDeg);
    gx[k] = step_north(la, sign);
    gy[k] = lo;
    x0[k] = la;
    y0[k] = lo;
  }
  int ier = 0;
  gtrans("M", "G", static_cast<int>(n), gx, gy, gx, gy, ier);
  if (ier == 0) gtrans("M", "G", static_cast<int>(n), x0, y0, x0, y0, ier);
  if (ier != 0) return no_geometry(f.proj);
  for (std::size_t k = 0; k < n; ++k) {
    if (ermiss(gx[k]) || ermiss(gy[k])) continue;
    const float col = x0[k], row = y0[k];
    if (ermiss(col) || ermiss(row)) continue;
    float sign = 0;
    step_north(static_cast<float>(lat[k] * kRadToDeg), sign);
    const float ex = (gx[k] - col) * f.dx / f.mx[k], ey = (gy[k] - row) * f.dy / f.my[k];
    const float m = std::sqrt(ex * ex + ey * ey);
    if (!(m > 0.0f) || !std::isfinite(m)) continue;
    c[k] = ey * sign / m;
    s[k] = -ex * sign / m;
  }
  return 0;
}

// c and s of every internal point for a frame of this aspect; a2 the
// frame's central longitude (radians).
int rotation(const Aspect& a, float a2, const Frame& f, std::span<float> c, std::span<float> s) {
  const std::span<const float> lat = slot_span(_dgfile.idglat), lon = slot_span(_dgfile.idglon);
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  if (lat.size() < n || lon.size() < n || c.size() < n || s.size() < n) return no_geometry(f.proj);
  if (a.kind == Aspect::numerical) return numerical(f, lat, lon, c, s);
  for (std::size_t k = 0; k < n; ++k) {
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

int internal_rotation() {
  int ir = 0;
  dg_ltln(ir);
  if (ir == 0) dg_mscl(ir);
  if (ir != 0) return ir;
  const DgFile& d = _dgfile;
  const Frame f{d.cprj.str(), slot_span(_mapscl.ixmscl), slot_span(_mapscl.iymscl), _mapscl.gddx, _mapscl.gddy, true};
  if (f.mx.size() < static_cast<std::size_t>(d.kxyd) || f.my.size() < static_cast<std::size_t>(d.kxyd))
    return no_geometry(f.proj);
  return rotation(aspect_of(f.proj, d.anglr1, d.anglr3, d.concon), d.anglr2, f,
                  slot_span(_dgrtwd.irtcos), slot_span(_dgrtwd.irtsin));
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
  return rotation(a, nav_word(nav, 12) * kDegToRad, f, slot_span(h.icsrot), slot_span(h.isnrot));
}

// The latitude of every internal point in the frame of the current grid
// projection (radians): the true one, or that of its rotated frame "Q"
// made in the two work slots.
int frame_latitudes(bool rotated, ScratchSlot& qs, ScratchSlot& ls, std::span<const float>& q, std::string_view proj) {
  const std::span<const float> lat = slot_span(_dgfile.idglat), lon = slot_span(_dgfile.idglon);
  const std::size_t n = static_cast<std::size_t>(_dgfile.kxyd);
  if (lat.size() < n || lon.size() < n) return no_geometry(proj);
  q = lat.first(n);
  if (!rotated) return 0;
  if (int ir = qs.claim(); ir != 0) return ir;
  if (int ir = ls.claim(); ir != 0) return ir;
  const std::span<float> x = qs.values(), y = ls.values();
  for (std::size_t k = 0; k < n; ++k) {
    x[k] = ermiss(lat[k]) ? RMISSD : static_cast<float>(lat[k] * kRadToDeg);
    y[k] = ermiss(lon[k]) ? RMISSD : static_cast<float>(lon[k] * kRadToDeg);
  }
  int ier = 0;
  gtrans("M", "Q", static_cast<int>(n), x, y, x, y, ier);
  if (ier != 0) return no_geometry(proj);
  for (std::size_t k = 0; k < n; ++k) {
    if (ermiss(x[k]) || ermiss(y[k])) continue;
    x[k] *= kDegToRad;
    y[k] *= kDegToRad;
  }
  q = x.first(n);
  // Every point must have a place in the frame.
  for (std::size_t k = 0; k < n; ++k)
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
  ScratchSlot qs, ls;
  std::span<const float> q;
  if (int ir = frame_latitudes(dg_detail::rotated_frame(proj, a1, a3), qs, ls, q, proj); ir != 0) return ir;
  const std::size_t n = q.size();
  if (fx.size() < n || fy.size() < n) return no_geometry(proj);
  const bool swap = kind == MapKind::ced && ced_exchanged();
  for (std::size_t k = 0; k < n; ++k) {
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
  iret = dg_detail::cached_pair("WIND_ROT_COS", _dgrtwd.irtcos, "WIND_ROT_SIN", _dgrtwd.irtsin, internal_rotation);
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
