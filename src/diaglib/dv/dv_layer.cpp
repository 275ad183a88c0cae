// Operators on a wind written with a layer: its mean and difference across
// the layer, and the mass transport, mass divergence, mass-weighted flux
// divergence and Q-vector of the layer. The layer's mass comes from
// relabelling the wind's own stack entry, so it is taken at the wind's
// time, layer and file.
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

template <class Op>
void across_layer(std::string_view word, Op op, int& iret) {
  dg_ssub(iret);
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0, nu = 0, nv = 0;
  dg_gtvl(u1, v1, u2, v2, iret);
  if (iret != 0) return;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  const auto a1 = slot_grid(u1), b1 = slot_grid(v1), a2 = slot_grid(u2), b2 = slot_grid(v2), ru = slot_grid(nu),
             rv = slot_grid(nv);
  over_subset({a1, b1, a2, b2, ru, rv}, [&](std::size_t k) {
    ru[k] = any_missing({a1[k], a2[k]}) ? RMISSD : op(a1[k], a2[k]);
    rv[k] = any_missing({b1[k], b2[k]}) ? RMISSD : op(b1[k], b2[k]);
  });
  finish_vector(word, nu, nv, u1, u2, iret);
}

// With V's entry on top: the mass of V's layer (its slot in m), then the
// layer-mean wind on top.
bool mass_then_mean(const VectorTop& wind, int& m, int& iret) {
  // Relabelled, a computed wind would be lost before the layer pop could
  // refuse it.
  if (wind.name.empty()) {
    dg_set_errst(wind.parm);
    iret = DG_COMPUTED;
    return false;
  }
  TopEntry mass;
  if ((iret = rename_and_run("PRES", df_mass, mass)) != 0) return false;
  m = mass.num;
  dg_rplv(wind.name, 0, 0, iret);
  return iret == 0 && call(dv_vlav, {}, iret);
}

// With S on top and V below it: LAV(S) popped into a, then M and the
// layer-mean wind as mass_then_mean leaves them.
bool scalar_mass_and_mean(TopEntry& s, VectorTop& wind, int& a, int& m, int& iret) {
  if ((iret = read_top(s)) != 0) return false;
  a = apply(df_lav, {}, iret);
  if (iret != 0) return false;
  if ((iret = read_top_vector(wind)) != 0) return false;
  return mass_then_mean(wind, m, iret);
}

}  // namespace

void dv_vlav(int& iret) {
  across_layer("VLAV", [](float a, float b) { return (a + b) / 2.0f; }, iret);
}

void dv_vldf(int& iret) {
  across_layer("VLDF", [](float a, float b) { return a - b; }, iret);
}

void dv_ltrn(int& iret) {
  dg_ssub(iret);
  TopEntry s;
  VectorTop wind, product;
  int a = 0, m = 0;
  if (!scalar_mass_and_mean(s, wind, a, m, iret)) return;
  if (!call(df_mul, {a, m}, iret) || !call(dv_smul, {}, iret)) return;
  if ((iret = read_top_vector(product)) != 0) return;
  std::string name;
  int ier = 0;
  dg_mnam("LTRN", s.name, wind.name, name, ier);
  dg_upvg(product.time1, product.time2, product.level1, product.level2, product.ivcord, current_file(), name,
          product.u, product.v, ier);
  dg_esub(product.u, product.v, 0, 0, iret);
}

void dv_mdiv(int& iret) {
  dg_ssub(iret);
  VectorTop wind;
  int m = 0;
  if ((iret = read_top_vector(wind)) != 0) return;
  if (!mass_then_mean(wind, m, iret) || !call(dv_sdiv, {m}, iret)) return;
  name_top("MDIV", wind.name, "", current_file(), iret);
}

void dv_msdv(int& iret) {
  dg_ssub(iret);
  TopEntry s;
  VectorTop wind;
  int a = 0, m = 0;
  if (!scalar_mass_and_mean(s, wind, a, m, iret)) return;
  if (!call(df_mul, {a, m}, iret) || !call(dv_sdiv, {}, iret)) return;
  name_top("MSDV", s.name, wind.name, current_file(), iret);
}

void dv_qvcl(int& iret) {
  dg_ssub(iret);
  TopEntry th;
  if ((iret = read_top(th)) != 0) return;
  if (th.ivcord != kVcordPres) {
    coordinate_error(th.ivcord);
    iret = DG_BAD_VCORD;
    return;
  }
  int t1 = 0, t2 = 0, dthdp = 0, thavg = 0;
  dg_getl(t1, t2, iret);
  if (iret != 0) return;
  for (int* n : {&dthdp, &thavg}) {
    dg_nxts(*n, iret);
    if (iret != 0) return;
  }
  const float dp = static_cast<float>(th.level1 - th.level2);
  const auto a = slot_grid(t1), b = slot_grid(t2), stability = slot_grid(dthdp), mean = slot_grid(thavg);
  over_subset({a, b, stability, mean}, [&](std::size_t k) {
    const bool lost = any_missing({a[k], b[k]});
    stability[k] = lost ? RMISSD : (a[k] - b[k]) / dp;
    mean[k] = lost ? RMISSD : (a[k] + b[k]) / 2.0f;
  });
  VectorTop wind;
  if ((iret = read_top_vector(wind)) != 0) return;
  int mu = 0, mv = 0, qx = 0, qy = 0, rx = 0, ry = 0;
  if (!apply_vector(dv_vlav, {}, mu, mv, iret) || !apply_vector(dv_qvec, {thavg, Arg{mu, mv}}, qx, qy, iret))
    return;
  dg_nxtv(rx, ry, iret);
  if (iret != 0) return;
  const auto gx = slot_grid(qx), gy = slot_grid(qy), ru = slot_grid(rx), rv = slot_grid(ry);
  over_subset({stability, gx, gy, ru, rv}, [&](std::size_t k) {
    // A layer of one theta has no static stability to divide by.
    if (any_missing({stability[k], gx[k], gy[k]}) || stability[k] == 0.0f) {
      ru[k] = rv[k] = RMISSD;
      return;
    }
    const float scale = -1.0f / stability[k];
    ru[k] = gx[k] * scale;
    rv[k] = gy[k] * scale;
  });
  std::string name;
  int ier = 0;
  dg_mnam("QVCL", th.name, wind.name, name, ier);
  dg_upvg(wind.time1, wind.time2, wind.level1, wind.level2, wind.ivcord, 0, name, rx, ry, ier);
  dg_putv(rx, ry, iret);
  dg_esub(rx, ry, 0, 0, ier);
  if (ier != 0) iret = ier;
}

}  // namespace broma
