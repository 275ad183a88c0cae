// Winds resolved along and across the line of a vertical cross section.
// The line is engine state, not an operand: a host writes its orientation
// and origin into the exported records before it asks for these.
#include <cmath>
#include <span>

#include "common/missing.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/df/df_fill.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dg/dg_unsaved.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"

namespace broma {

using df_detail::finish_scalar;
using df_detail::slot_grid;
using namespace dv_detail;

namespace {

float real_state(std::string_view key) {
  float value = RMISSD;
  int ier = 0;
  dg_fget(key, 1, std::span<float>(&value, 1), ier);
  return value;
}

enum class Kind { normal, tangent, normal_vector, tangent_vector };

// The unit tangent (p, q) of the line at a point, tilted by the map
// factors where they differ; the normal is (-q, p).
struct Line {
  float a, b;
  void unit_tangent(float mx, float my, float& p, float& q) const {
    if (std::fabs(mx - my) < 1.0e-6f) {
      p = a;
      q = b;
      return;
    }
    p = a / mx;
    q = b / my;
    const float r = std::sqrt(p * p + q * q);
    p /= r;
    q /= r;
  }
};

// NORM, TANG, NORMV and TANGV: result taken first so that a missing
// orientation can hand back missing values without touching the operand.
void resolve(Kind kind, std::string_view word, int& iret) {
  dg_ssub(iret);
  const bool vector = kind == Kind::normal_vector || kind == Kind::tangent_vector;
  int ru = 0, rv = 0;
  if (vector)
    dg_nxtv(ru, rv, iret);
  else
    dg_nxts(ru, iret);
  if (iret != 0) return;
  const std::span<float> out_u = slot_grid(ru), out_v = vector ? slot_grid(rv) : std::span<float>{};
  const float theta = real_state("ORNANG");
  if (ermiss(theta)) {
    over_subset({out_u}, [&](std::size_t k) { out_u[k] = RMISSD; });
    if (vector) over_subset({out_v}, [&](std::size_t k) { out_v[k] = RMISSD; });
    iret = DV_NO_ORIENTATION;
    return;
  }
  const Line line{-std::sin(theta), -std::cos(theta)};
  dg_mscl(iret);
  if (iret != 0) return;
  int u = 0, v = 0;
  dg_getv(u, v, iret);
  if (iret != 0) return;
  int ixmscl = 0, iymscl = 0;
  dg_iget("IXMSCL", 1, ixmscl, iret);
  dg_iget("IYMSCL", 1, iymscl, iret);
  const auto gu = slot_grid(u), gv = slot_grid(v), mx = slot_grid(ixmscl), my = slot_grid(iymscl);
  const std::span<float> guard_v = vector ? out_v : out_u;
  over_subset({gu, gv, mx, my, out_u, guard_v}, [&](std::size_t k) {
    if (any_missing({gu[k], gv[k]})) {
      out_u[k] = RMISSD;
      if (vector) out_v[k] = RMISSD;
      return;
    }
    float p = 0, q = 0;
    line.unit_tangent(mx[k], my[k], p, q);
    const float t = gu[k] * p + gv[k] * q, n = gv[k] * p - gu[k] * q;
    switch (kind) {
      case Kind::normal: out_u[k] = n; break;
      case Kind::tangent: out_u[k] = t; break;
      case Kind::normal_vector:
        out_u[k] = -n * q;
        out_v[k] = n * p;
        break;
      case Kind::tangent_vector:
        out_u[k] = t * p;
        out_v[k] = t * q;
        break;
    }
  });
  if (vector)
    finish_vector(word, ru, rv, u, v, iret);
  else
    finish_scalar(word, ru, u, 0, iret);
}

// The point of a grid position rounded half to even.
int nearest(float x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

void dv_norm(int& iret) { resolve(Kind::normal, "NORM", iret); }
void dv_tang(int& iret) { resolve(Kind::tangent, "TANG", iret); }
void dv_nrmv(int& iret) { resolve(Kind::normal_vector, "NORMV", iret); }
void dv_tngv(int& iret) { resolve(Kind::tangent_vector, "TANGV", iret); }

void dv_circ(int& iret) {
  dg_ssub(iret);
  dv_tang(iret);
  if (iret != 0) return;
  int t = 0, s = 0;
  dg_gets(t, iret);
  if (iret != 0) return;
  dg_gets(s, iret);
  if (iret != 0) return;
  // S becomes the pair's v and is renamed with it.
  dg_unsaved(s, iret);
  if (iret != 0) return;
  finish_vector("CIRC", t, s, t, s, iret);
}

void dv_msfc(int& iret) {
  const float xo = real_state("ORGXPT"), yo = real_state("ORGYPT");
  if (ermiss(xo) || ermiss(yo)) {
    iret = DV_NO_ORIGIN;
    return;
  }
  dg_ssub(iret);
  dv_norm(iret);
  if (iret != 0) return;
  int n = 0, f = 0, num = 0;
  dg_gets(n, iret);
  if (iret != 0) return;
  dg_nxts(f, iret);
  if (iret != 0) return;
  df_corl(f, iret);
  if (iret != 0) return;
  dg_mscl(iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  int ixmscl = 0, iymscl = 0;
  float gddx = 0, gddy = 0;
  dg_qmsl(ixmscl, iymscl, gddx, gddy, iret);
  if (iret != 0) return;
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  const int io = nearest(xo), jo = nearest(yo);
  const bool origin_inside = io >= 1 && io <= kx && jo >= 1 && jo <= ky;
  const auto gn = slot_grid(n), gf = slot_grid(f), mx = slot_grid(ixmscl), my = slot_grid(iymscl), r = slot_grid(num);
  const auto at = [&](int i, int j) { return static_cast<std::size_t>((j - 1) * kx + i - 1); };
  over_subset({gn, gf, mx, my, r}, [&](std::size_t k) {
    if (any_missing({gn[k], gf[k]})) {
      r[k] = RMISSD;
      return;
    }
    const int ix = static_cast<int>(k) % kx + 1, iy = static_cast<int>(k) / kx + 1;
    float rx = mx[k], ry = my[k];
    // Each leg of the L-shaped path from the origin takes the mean factor
    // of its two ends.
    if (origin_inside) {
      const std::size_t c = at(ix, jo), o = at(io, jo);
      rx = (mx[c] + mx[o]) * 0.5f;
      ry = (my[c] + my[k]) * 0.5f;
    }
    const float dx = gddx * (static_cast<float>(ix) - xo) / rx, dy = gddy * (static_cast<float>(iy) - yo) / ry;
    r[k] = gn[k] + gf[k] * std::sqrt(dx * dx + dy * dy);
  });
  finish_scalar("MSFC", num, 0, 0, iret);
}

}  // namespace broma
