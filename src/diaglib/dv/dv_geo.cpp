// The winds of a height-like field: geostrophic, ageostrophic (observed
// minus geostrophic), isallobaric (from the change of the geostrophic wind
// between two times) and thermal (its difference across a layer).
#include <algorithm>
#include <cmath>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/df/df_fill.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"
#include "diaglib/pd/pd.h"
#include "zavlib/tg/tg.h"

namespace broma {

using namespace df_detail;
using dv_detail::over_subset;

namespace {

constexpr double kEquatorBand = 1.25e-5;

bool has_scale(int ivcord) {
  return ivcord == kVcordNone || ivcord == kVcordPres || ivcord == kVcordThta || ivcord == kVcordHght;
}

// Resolves the top entry; the operator's own bare name (the whole name)
// becomes the height-like field of the entry's coordinate.
int substitute(std::string_view own, TopEntry& top) {
  int iret = read_top(top);
  if (iret != 0 || top.name != own) return iret;
  static constexpr std::string_view kFields[] = {"ZMSL", "HGHT", "PSYM", "PRES"};
  if (!has_scale(top.ivcord)) {
    coordinate_error(top.ivcord);
    return DG_BAD_VCORD;
  }
  dg_rpls(kFields[top.ivcord], 0, iret);
  return iret;
}

// A Coriolis parameter in a new slot.
int coriolis(int& f) {
  int iret = 0;
  dg_nxts(f, iret);
  if (iret == 0) df_corl(f, iret);
  return iret;
}

// Names the pair after the header, pushes it and closes the level keeping it.
void finish_pair(const TopEntry& h, std::string_view word, int u, int v, int& iret) {
  int ier = 0;
  dg_upvg(h.time1, h.time2, h.level1, h.level2, h.ivcord, current_file(), word, u, v, ier);
  dg_putv(u, v, iret);
  if (iret != 0) return;
  dg_esub(u, v, 0, 0, ier);
  if (ier != 0) iret = ier;
}

// c of the coordinate into a new slot: g on pressure and without a
// coordinate, 1 for the Montgomery stream function on theta, and on
// height surfaces 100 / density, turning hPa into Pa.
int scale_factor(const TopEntry& h, int s, int& c) {
  int iret = 0;
  dg_nxts(c, iret);
  if (iret != 0) return iret;
  if (h.ivcord != kVcordHght) {
    dg_real(h.ivcord == kVcordThta ? 1.0f : 9.80616f, c, iret);
    return iret;
  }
  int t = 0;
  dg_nxts(t, iret);
  if (iret != 0) return iret;
  dg_temp(h.time1, h.time2, h.level1, h.level2, h.ivcord, "TMPC", t, iret);
  if (iret != 0) return iret;
  const std::span<float> g = slot_grid(c);
  int ier = 0;
  pd_dden(slot_grid(s), slot_grid(t), _dgfile.kxyd, g, ier);
  over_subset({g}, [&](std::size_t k) {
    g[k] = ermiss(g[k]) || std::fabs(static_cast<double>(g[k])) < 1e-6 ? RMISSD : 100.0f / g[k];
  });
  return 0;
}

// GEO of the scalar grid num, left on the stack.
int geo_of(int num) {
  int iret = 0;
  dg_puts(num, iret);
  if (iret == 0) dv_geo(iret);
  return iret;
}

// GEO(a) - GEO(b) of two scalar slots, left on the stack.
int geo_difference(int a, int b) {
  int iret = geo_of(b);
  if (iret == 0) iret = geo_of(a);
  if (iret == 0) dv_vsub(iret);
  return iret;
}

}  // namespace

void dv_geo(int& iret) {
  dg_ssub(iret);
  TopEntry top;
  if ((iret = substitute("GEO", top)) != 0) return;
  if (!has_scale(top.ivcord)) {
    coordinate_error(top.ivcord);
    iret = DG_BAD_VCORD;
    return;
  }
  int s = 0, ddx = 0, ddy = 0, f = 0, qx = 0, qy = 0, c = 0;
  dg_gets(s, iret);
  if (iret == 0) run_on({s}, df_ddy, ddy, iret);
  if (iret == 0) run_on({s}, df_ddx, ddx, iret);
  if (iret == 0) iret = coriolis(f);
  if (iret != 0) return;
  // Near the equator the balance says nothing.
  const std::span<float> fg = slot_grid(f);
  over_subset({fg}, [&](std::size_t k) {
    if (!ermiss(fg[k]) && std::fabs(static_cast<double>(fg[k])) < kEquatorBand) fg[k] = RMISSD;
  });
  // QUO's first operand goes on top.
  run_on({f, ddy}, df_quo, qy, iret);
  if (iret == 0) run_on({f, ddx}, df_quo, qx, iret);
  if (iret == 0) iret = scale_factor(top, s, c);
  if (iret != 0) return;
  const std::span<float> u = slot_grid(qy), v = slot_grid(qx), cg = slot_grid(c);
  over_subset({u, v, cg}, [&](std::size_t k) {
    const float ck = cg[k];
    u[k] = ermiss(ck) || ermiss(u[k]) ? RMISSD : -ck * u[k];
    v[k] = ermiss(ck) || ermiss(v[k]) ? RMISSD : ck * v[k];
  });
  finish_pair(top, "GEO", qy, qx, iret);
}

void dv_age(int& iret) {
  dg_ssub(iret);
  TopEntry top;
  if ((iret = substitute("AGE", top)) != 0) return;
  int ug = 0, vg = 0, uw = 0, vw = 0;
  dv_geo(iret);
  if (iret == 0) dg_getv(ug, vg, iret);
  // The observed wind at the operand's position, time, level and file.
  if (iret == 0) dg_puts(ug, iret);
  if (iret == 0) dg_rplv("WND", 0, 0, iret);
  if (iret == 0) dg_getv(uw, vw, iret);
  if (iret != 0) return;
  const std::span<float> u = slot_grid(ug), v = slot_grid(vg), wu = slot_grid(uw), wv = slot_grid(vw);
  over_subset({u, v, wu, wv}, [&](std::size_t k) {
    u[k] = ermiss(wu[k]) || ermiss(u[k]) ? RMISSD : wu[k] - u[k];
    v[k] = ermiss(wv[k]) || ermiss(v[k]) ? RMISSD : wv[k] - v[k];
  });
  finish_pair(top, "AGE", ug, vg, iret);
}

void dv_isal(int& iret) {
  dg_ssub(iret);
  TopEntry top;
  if ((iret = substitute("ISAL", top)) != 0) return;
  int g1 = 0, g2 = 0, du = 0, dv = 0, f = 0;
  dg_gett(g1, g2, iret);
  if (iret == 0) iret = geo_difference(g1, g2);
  if (iret == 0) dg_getv(du, dv, iret);
  if (iret != 0) return;
  int minutes = 0;
  tg_diff_(top.time1, top.time2, minutes, iret);
  if (iret != 0) return;
  // Equal valid times divide by one second rather than by nothing.
  const float dt = minutes != 0 ? 60.0f * static_cast<float>(minutes) : 1.0f;
  if ((iret = coriolis(f)) != 0) return;
  const std::span<float> u = slot_grid(du), v = slot_grid(dv), fg = slot_grid(f);
  over_subset({u, v, fg}, [&](std::size_t k) {
    const float d_u = u[k], d_v = v[k], fdt = fg[k] * dt;
    const bool no_f = ermiss(fg[k]);
    u[k] = no_f || ermiss(d_v) ? RMISSD : -d_v / fdt;
    v[k] = no_f || ermiss(d_u) ? RMISSD : d_u / fdt;
  });
  finish_pair(top, "ISAL", du, dv, iret);
}

void dv_thrm(int& iret) {
  dg_ssub(iret);
  TopEntry top;
  if ((iret = substitute("THRM", top)) != 0) return;
  int l1 = 0, l2 = 0;
  dg_getl(l1, l2, iret);
  if (iret == 0) iret = geo_difference(l1, l2);
  if (iret != 0) return;
  // The difference carries the two levels.
  TopEntry d;
  int du = 0, dv = 0;
  dg_topv(d.name, du, dv, d.time1, d.time2, d.level1, d.level2, d.ivcord, d.parm, iret);
  if (iret != 0) return;
  int ier = 0;
  dg_upvg(d.time1, d.time2, d.level1, d.level2, d.ivcord, current_file(), "THRM", du, dv, ier);
  dg_esub(du, dv, 0, 0, iret);
}

}  // namespace broma
