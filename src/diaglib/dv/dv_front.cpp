// Frontogenesis and the Q-vector of a scalar (normally potential
// temperature) in a wind, both from the kinematic operators through the
// stack, so a curved grid's map-factor terms come with them.
#include <cmath>
#include <span>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"

namespace broma {

using df_detail::finish_scalar;
using df_detail::slot_grid;
using namespace dv_detail;

namespace {

// Half of 1e5 m times 10800 s: K per 100 km per 3 hours.
constexpr float kFrontScale = 5.4e8f;
constexpr double kFlat = 1e-6;

// tx, ty the gradient, g its magnitude, d the total deformation, a the
// angle of its axis of dilatation doubled, div the divergence.
float frontogenesis(float tx, float ty, float g, float d, float a, float div) {
  if (any_missing({tx, ty, g}) || std::fabs(static_cast<double>(g)) < kFlat || any_missing({d, a, div}))
    return RMISSD;
  const float psi = 0.5f * a;
  const auto cosine = [](float x) { return std::cos(static_cast<double>(x)); };
  const auto sine = [](float x) { return std::sin(static_cast<double>(x)); };
  const float s = static_cast<float>((tx * cosine(psi) + ty * sine(psi)) / g);
  // Rounding can carry s just past 1: such a point has no angle, and
  // clamping it would invent one.
  if (!(s >= -1.0f && s <= 1.0f)) return RMISSD;
  const float beta2 = static_cast<float>(2.0 * std::asin(static_cast<double>(s)));
  const float scale = kFrontScale * g;
  return static_cast<float>((d * cosine(beta2) - div) * scale);
}

}  // namespace

void dv_frnt(int& iret) {
  int th = 0, u = 0, v = 0, num = 0;
  if (!scalar_and_vector(th, u, v, iret)) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  int tx = 0, ty = 0;
  if (!apply_vector(dv_grad, {th}, tx, ty, iret)) return;
  const int g = apply(dv_mag, {Arg{tx, ty}}, iret);
  if (iret != 0) return;
  const int st = apply(dv_str, {Arg{u, v}}, iret);
  if (iret != 0) return;
  const int sh = apply(dv_shr, {Arg{u, v}}, iret);
  if (iret != 0) return;
  const int a = apply(df_atn2, {sh, st}, iret);
  if (iret != 0) return;
  const int d = apply(dv_mag, {Arg{sh, st}}, iret);
  if (iret != 0) return;
  const int dv = apply(dv_div, {Arg{u, v}}, iret);
  if (iret != 0) return;
  const auto gx = slot_grid(tx), gy = slot_grid(ty), gg = slot_grid(g), gd = slot_grid(d), ga = slot_grid(a),
             gdiv = slot_grid(dv), r = slot_grid(num);
  over_subset({gx, gy, gg, gd, ga, gdiv, r}, [&](std::size_t k) {
    r[k] = frontogenesis(gx[k], gy[k], gg[k], gd[k], ga[k], gdiv[k]);
  });
  finish_scalar("FRNT", num, th, u, iret);
}

void dv_qvec(int& iret) {
  int th = 0, u = 0, v = 0, qx = 0, qy = 0;
  if (!scalar_and_vector(th, u, v, iret)) return;
  dg_nxtv(qx, qy, iret);
  if (iret != 0) return;
  int tx = 0, ty = 0, ux = 0, vx = 0, uy = 0, vy = 0;
  if (!apply_vector(dv_grad, {th}, tx, ty, iret) || !apply_vector(dv_dvdx, {Arg{u, v}}, ux, vx, iret) ||
      !apply_vector(dv_dvdy, {Arg{u, v}}, uy, vy, iret))
    return;
  const auto gx = slot_grid(tx), gy = slot_grid(ty), dux = slot_grid(ux), dvx = slot_grid(vx), duy = slot_grid(uy),
             dvy = slot_grid(vy), rx = slot_grid(qx), ry = slot_grid(qy);
  over_subset({gx, gy, dux, dvx, duy, dvy, rx, ry}, [&](std::size_t k) {
    if (any_missing({gx[k], gy[k], dux[k], duy[k], dvx[k], dvy[k]})) {
      rx[k] = ry[k] = RMISSD;
      return;
    }
    rx[k] = -(dux[k] * gx[k] + dvx[k] * gy[k]);
    ry[k] = -(duy[k] * gx[k] + dvy[k] * gy[k]);
  });
  finish_vector("QVEC", qx, qy, th, u, iret);
}

}  // namespace broma
