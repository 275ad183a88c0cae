// What describes a layer of wind: its vertical shear, its bulk Richardson
// number and its potential vorticity. Shear and Richardson number reach
// the layer's heights, pressures and temperatures by relabelling the
// stack entry the wind stood in, so every field is taken at the wind's
// time, layer and file.
#include <cmath>
#include <span>
#include <string>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"

namespace broma {

using namespace df_detail;
using namespace dv_detail;

namespace {

constexpr float kGravity = 9.80616f;
constexpr double kTiny = 1e-6;
// -g / 100 in single precision, so that a pressure difference in hPa
// counts in Pa.
constexpr double kMinusGPerHpa = -0.09806159973144532;

bool small(float x) { return std::fabs(static_cast<double>(x)) < kTiny; }

// With V on top: the shear vector's magnitude |V(l1) - V(l2)| on top, its
// entry in mag, and V's name.
bool shear_magnitude(VectorTop& wind, TopEntry& mag, int& iret) {
  dg_ssub(iret);
  if ((iret = read_top_vector(wind)) != 0 || !call(dv_vldf, {}, iret)) return false;
  VectorTop shear;
  if ((iret = read_top_vector(shear)) != 0 || !call(dv_mag, {}, iret)) return false;
  return (iret = read_top(mag)) == 0;
}

// Gives slot num the header of last with the name built from V's and
// leaves it where V stood.
void stand_for_wind(std::string_view word, const VectorTop& wind, const TopEntry& last, int num, int& iret) {
  std::string name;
  int ier = 0;
  dg_mnam(word, wind.name, "", name, ier);
  dg_upsg(last.time1, last.time2, last.level1, last.level2, last.ivcord, current_file(), name, num, ier);
  stand_in_place(num, iret);
}

// The two levels of a wind and of a scalar.
struct Layer {
  int u1, v1, u2, v2, s1, s2;
};

// The layer's mean wind into (ub, vb) and f(s1, s2) into out; all three
// are missing where any of the six level values is.
template <class F>
void layer_means(const Layer& l, int ub, int vb, int out, F f) {
  const auto a1 = slot_grid(l.u1), b1 = slot_grid(l.v1), a2 = slot_grid(l.u2), b2 = slot_grid(l.v2),
             s1 = slot_grid(l.s1), s2 = slot_grid(l.s2), mu = slot_grid(ub), mv = slot_grid(vb), r = slot_grid(out);
  over_subset({a1, b1, a2, b2, s1, s2, mu, mv, r}, [&](std::size_t k) {
    const bool lost = any_missing({a1[k], b1[k], a2[k], b2[k], s1[k], s2[k]});
    mu[k] = lost ? RMISSD : 0.5f * (a1[k] + a2[k]);
    mv[k] = lost ? RMISSD : 0.5f * (b1[k] + b2[k]);
    r[k] = lost ? RMISSD : f(s1[k], s2[k]);
  });
}

// PVOR on pressure levels, S the potential temperature: the result in
// num, the header that of S.
bool isobaric_pv(const TopEntry& s, int& num, int& iret) {
  int th1 = 0, th2 = 0, u1 = 0, v1 = 0, u2 = 0, v2 = 0, ub = 0, vb = 0, tb = 0;
  dg_getl(th1, th2, iret);
  if (iret != 0) return false;
  dg_gtvl(u1, v1, u2, v2, iret);
  if (iret != 0) return false;
  dg_nxtv(ub, vb, iret);
  if (iret != 0) return false;
  dg_nxts(tb, iret);
  if (iret != 0) return false;
  layer_means(Layer{u1, v1, u2, v2, th1, th2}, ub, vb, tb, [](float a, float b) { return 0.5f * (a + b); });
  const auto a1 = slot_grid(u1), b1 = slot_grid(v1), a2 = slot_grid(u2), b2 = slot_grid(v2), t1 = slot_grid(th1),
             t2 = slot_grid(th2), mt = slot_grid(tb);
  num = apply(dv_avor, {Arg{ub, vb}}, iret);
  if (iret != 0) return false;
  int thx = 0, thy = 0;
  if (!apply_vector(dv_grad, {tb}, thx, thy, iret)) return false;
  const float dpi = static_cast<float>(-1.0 / (static_cast<double>(s.level1 - s.level2) * 100.0));
  const auto eta = slot_grid(num), gx = slot_grid(thx), gy = slot_grid(thy);
  over_subset({eta, gx, gy, mt, a1, b1, a2, b2, t1, t2}, [&](std::size_t k) {
    const float dth = t1[k] - t2[k];
    // One theta at both levels leaves the tilting term without a divisor.
    if (any_missing({eta[k], gx[k], gy[k], mt[k]}) || dth == 0.0f) {
      eta[k] = RMISSD;
      return;
    }
    const float du = a1[k] - a2[k], dv = b1[k] - b2[k];
    const float vorcor = (gy[k] * du - gx[k] * dv) / dth;
    eta[k] = kGravity * (eta[k] + vorcor) * dth * dpi;
  });
  return true;
}

// PVOR on isentropic levels, S the pressure: the result in num, the header
// that of V in hdr.
bool isentropic_pv(TopEntry& hdr, int& num, int& iret) {
  int p1 = 0, p2 = 0, dp = 0, ub = 0, vb = 0, u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  dg_getl(p1, p2, iret);
  if (iret != 0) return false;
  dg_nxts(dp, iret);
  if (iret != 0) return false;
  dg_nxtv(ub, vb, iret);
  if (iret != 0) return false;
  if ((iret = read_top(hdr)) != 0) return false;
  dg_gtvl(u1, v1, u2, v2, iret);
  if (iret != 0) return false;
  layer_means(Layer{u1, v1, u2, v2, p1, p2}, ub, vb, dp, [](float a, float b) { return a - b; });
  const auto d = slot_grid(dp);
  const double dthta = hdr.level1 - hdr.level2;
  num = apply(dv_avor, {Arg{ub, vb}}, iret);
  if (iret != 0) return false;
  const auto eta = slot_grid(num);
  over_subset({eta, d}, [&](std::size_t k) {
    if (ermiss(d[k]) || small(d[k]) || ermiss(eta[k])) {
      eta[k] = RMISSD;
      return;
    }
    eta[k] = static_cast<float>(eta[k] * (dthta / d[k]) * kMinusGPerHpa);
  });
  return true;
}

}  // namespace

void dv_wshr(int& iret) {
  VectorTop wind;
  TopEntry mag;
  if (!shear_magnitude(wind, mag, iret)) return;
  TopEntry last = mag;
  Thickness dz;
  if ((iret = layer_thickness(mag.ivcord, true, dz, last)) != 0) return;
  const auto r = slot_grid(mag.num);
  over_subset({r}, [&](std::size_t k) {
    const float z = dz.at(k);
    r[k] = ermiss(r[k]) || ermiss(z) || small(z) ? RMISSD : r[k] / std::fabs(z);
  });
  stand_for_wind("WSHR", wind, last, mag.num, iret);
}

void dv_rich(int& iret) {
  VectorTop wind;
  TopEntry mag, sq;
  if (!shear_magnitude(wind, mag, iret)) return;
  if (!call(df_mul, {mag.num}, iret) || (iret = read_top(sq)) != 0) return;
  TopEntry last = sq;
  Thickness dz;
  if ((iret = layer_thickness(sq.ivcord, false, dz, last)) != 0) return;
  Thickness dth, ath;
  if (sq.ivcord == kVcordThta) {
    dth.constant = static_cast<float>(sq.level1 - sq.level2);
    ath.constant = static_cast<float>(sq.level1 + sq.level2) / 2.0f;
  } else {
    TopEntry d;
    if ((iret = rename_and_run("THTA", df_ldf, d)) != 0 || (iret = rename_and_run("THTA", df_lav, last)) != 0) return;
    dth.grid = slot_grid(d.num);
    ath.grid = slot_grid(last.num);
  }
  const auto r = slot_grid(sq.num);
  over_subset({r}, [&](std::size_t k) {
    const float z = dz.at(k), t = dth.at(k), mean = ath.at(k);
    if (ermiss(mean) || small(mean) || ermiss(r[k]) || small(r[k]) || ermiss(t) || ermiss(z)) {
      r[k] = RMISSD;
      return;
    }
    r[k] = (t / r[k]) * (kGravity * z / mean);
  });
  stand_for_wind("RICH", wind, last, sq.num, iret);
}

void dv_pvor(int& iret) {
  dg_ssub(iret);
  TopEntry s;
  if ((iret = read_top(s)) != 0) return;
  TopEntry hdr = s;
  int num = 0;
  bool done = false;
  if (s.ivcord == kVcordPres) {
    done = isobaric_pv(s, num, iret);
  } else if (s.ivcord == kVcordThta) {
    done = isentropic_pv(hdr, num, iret);
  } else {
    coordinate_error(s.ivcord);
    iret = DG_BAD_VCORD;
  }
  if (!done) return;
  std::string name;
  int ier = 0;
  dg_mnam("PVOR", s.name, "", name, ier);
  dg_upsg(hdr.time1, hdr.time2, hdr.level1, hdr.level2, hdr.ivcord, current_file(), name, num, ier);
  dg_puts(num, iret);
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

}  // namespace broma
