// The kinematics of a wind: every derivative comes from DDX and DDY
// through the stack, and every component derivative is corrected with the
// map-factor derivative products, so the terms a curved grid adds are
// never dropped.
#include <cmath>
#include <span>
#include <string>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/df/df_fill.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_named.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"

namespace broma {

using df_detail::finish_scalar;
using df_detail::slot_grid;
using namespace dv_detail;

namespace {

// What the point formulas of the single-pass operators see: the two
// derivatives, the components, and Kx = (mx/my) dmy/dx, Ky = (my/mx) dmx/dy.
struct At {
  float d1, d2, u, v, kx, ky;
};
using Formula = float (*)(const At& p);

// The order of the terms is the order they are summed in.
float div_of(const At& p) { return ((p.d1 + p.d2) - p.u * p.kx) - p.v * p.ky; }
float vor_of(const At& p) { return ((p.d1 - p.d2) - p.v * p.kx) + p.u * p.ky; }
float shr_of(const At& p) { return ((p.d1 + p.d2) + p.u * p.ky) + p.v * p.kx; }
float str_of(const At& p) { return ((p.d1 - p.d2) - p.v * p.ky) + p.u * p.kx; }
float dvdx_u(const At& p) { return p.d1 - p.v * p.ky; }
float dvdx_v(const At& p) { return p.d2 + p.u * p.ky; }
float dvdy_u(const At& p) { return p.d1 + p.v * p.kx; }
float dvdy_v(const At& p) { return p.d2 - p.u * p.kx; }

// One derivative of one component.
struct Term {
  void (*op)(int&);
  bool of_v;
};

// A single-pass operator: its two derivatives and its formula (a second
// one for the v component of a vector result).
struct Pass {
  std::string_view word;
  Term first, second;
  Formula fa;
  Formula fb = nullptr;
};

constexpr Pass kDiv{"DIV", {df_ddx, false}, {df_ddy, true}, div_of};
constexpr Pass kVor{"VOR", {df_ddx, true}, {df_ddy, false}, vor_of};
constexpr Pass kShr{"SHR", {df_ddx, true}, {df_ddy, false}, shr_of};
constexpr Pass kStr{"STR", {df_ddx, false}, {df_ddy, true}, str_of};
constexpr Pass kDvdx{"DVDX", {df_ddx, false}, {df_ddx, true}, dvdx_u, dvdx_v};
constexpr Pass kDvdy{"DVDY", {df_ddy, false}, {df_ddy, true}, dvdy_u, dvdy_v};

// The two map-factor derivative grids, made or reused.
bool factor_products(std::span<float>& kx, std::span<float>& ky, int& iret) {
  dg_dmsf(iret);
  if (iret != 0) return false;
  int sx = 0, sy = 0, ier = 0;
  dg_iget("IYMSDX", 1, sx, ier);
  dg_iget("IXMSDY", 1, sy, ier);
  kx = slot_grid(sx);
  ky = slot_grid(sy);
  return true;
}

// A template on the row, so that its formulas are inlined into the loop.
template <const Pass& op>
void single_pass(int& iret) {
  int u = 0, v = 0, ra = 0, rb = 0;
  if (!open_vector(u, v, iret)) return;
  if (op.fb != nullptr)
    dg_nxtv(ra, rb, iret);
  else
    dg_nxts(ra, iret);
  if (iret != 0) return;
  const int d1 = apply(op.first.op, {op.first.of_v ? v : u}, iret);
  if (iret != 0) return;
  const int d2 = apply(op.second.op, {op.second.of_v ? v : u}, iret);
  if (iret != 0) return;
  std::span<float> kx, ky;
  if (!factor_products(kx, ky, iret)) return;
  const auto a = slot_grid(d1), b = slot_grid(d2), gu = slot_grid(u), gv = slot_grid(v), r = slot_grid(ra);
  const auto s = op.fb != nullptr ? slot_grid(rb) : r;
  over_subset({a, b, gu, gv, kx, ky, r, s}, [&](std::size_t k) {
    if (any_missing({a[k], b[k], gu[k], gv[k]})) {
      r[k] = s[k] = RMISSD;
      return;
    }
    const At p{a[k], b[k], gu[k], gv[k], kx[k], ky[k]};
    r[k] = op.fa(p);
    if (op.fb != nullptr) s[k] = op.fb(p);
  });
  if (op.fb != nullptr)
    finish_vector(op.word, ra, rb, u, 0, iret);
  else
    finish_scalar(op.word, ra, u, 0, iret);
}

// A new slot holding the Coriolis parameter; 0 on a status.
int coriolis(int& iret) {
  int c = 0;
  dg_nxts(c, iret);
  if (iret != 0) return 0;
  df_corl(c, iret);
  return iret == 0 ? c : 0;
}

// The slot of the result another operator left on top of the stack.
int top_slot(int& iret) {
  std::string gfunc, t1, t2, parm;
  int num = 0, l1 = 0, l2 = 0, ivc = 0;
  dg_tops(gfunc, num, t1, t2, l1, l2, ivc, parm, iret);
  return num;
}

// Names that result as the operator's own, leaves it on the stack and
// closes the level keeping it.
void keep_top(std::string_view word, int num, int n1, int n2, int& iret) {
  dg_updh(word, num, n1, n2, iret);
  int ier = 0;
  dg_esub(num, 0, 0, 0, ier);
  if (ier != 0) iret = ier;
}

// Pops two vectors in argument order; false on a status.
bool two_vectors(int& u1, int& v1, int& u2, int& v2, int& iret) {
  if (!open_vector(u1, v1, iret)) return false;
  dg_getv(u2, v2, iret);
  return iret == 0;
}

// V . GRAD(S), left on the stack.
bool along_gradient(int s, int u, int v, int& iret) {
  return call(dv_grad, {s}, iret) && call(dv_dot, {Arg{u, v}}, iret);
}

}  // namespace

void dv_div(int& iret) { single_pass<kDiv>(iret); }
void dv_vor(int& iret) { single_pass<kVor>(iret); }
void dv_shr(int& iret) { single_pass<kShr>(iret); }
void dv_str(int& iret) { single_pass<kStr>(iret); }
void dv_dvdx(int& iret) { single_pass<kDvdx>(iret); }
void dv_dvdy(int& iret) { single_pass<kDvdy>(iret); }

void dv_avor(int& iret) {
  int u = 0, v = 0;
  if (!open_vector(u, v, iret)) return;
  if (!call(dv_vor, {Arg{u, v}}, iret)) return;
  const int c = coriolis(iret);
  if (iret != 0) return;
  if (!call(df_add, {c}, iret)) return;
  const int num = top_slot(iret);
  if (iret != 0) return;
  keep_top("AVOR", num, u, 0, iret);
}

void dv_def(int& iret) {
  int u = 0, v = 0, num = 0;
  if (!open_vector(u, v, iret)) return;
  const int st = apply(dv_str, {Arg{u, v}}, iret);
  if (iret != 0) return;
  const int sh = apply(dv_shr, {Arg{u, v}}, iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const auto a = slot_grid(st), b = slot_grid(sh), r = slot_grid(num);
  over_subset({a, b, r}, [&](std::size_t k) {
    r[k] = any_missing({a[k], b[k]}) ? RMISSD
                                     : static_cast<float>(std::sqrt(static_cast<double>(a[k] * a[k] + b[k] * b[k])));
  });
  finish_scalar("DEF", num, u, 0, iret);
}

void dv_grad(int& iret) {
  dg_ssub(iret);
  int s = 0;
  dg_gets(s, iret);
  if (iret != 0) return;
  const int gx = apply(df_ddx, {s}, iret);
  if (iret != 0) return;
  const int gy = apply(df_ddy, {s}, iret);
  if (iret != 0) return;
  finish_vector("GRAD", gx, gy, s, 0, iret);
}

void dv_adv(int& iret) {
  int s = 0, u = 0, v = 0;
  if (!scalar_and_vector(s, u, v, iret)) return;
  if (!along_gradient(s, u, v, iret)) return;
  const int num = top_slot(iret);
  if (iret != 0) return;
  const auto r = slot_grid(num);
  over_subset({r}, [&](std::size_t k) {
    if (!ermiss(r[k])) r[k] = -r[k];
  });
  keep_top("ADV", num, s, u, iret);
}

void dv_sdiv(int& iret) {
  int s = 0, u = 0, v = 0;
  if (!scalar_and_vector(s, u, v, iret)) return;
  if (!along_gradient(s, u, v, iret)) return;
  if (!call(dv_div, {Arg{u, v}}, iret) || !call(df_mul, {s}, iret) || !call(df_add, {}, iret)) return;
  const int num = top_slot(iret);
  if (iret != 0) return;
  keep_top("SDIV", num, s, u, iret);
}

void dv_inad(int& iret) {
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  if (!two_vectors(u1, v1, u2, v2, iret)) return;
  if (!along_gradient(u2, u1, v1, iret)) return;
  int a = 0;
  dg_gets(a, iret);
  if (iret != 0) return;
  if (!along_gradient(v2, u1, v1, iret)) return;
  int b = 0;
  dg_gets(b, iret);
  if (iret != 0) return;
  std::span<float> kx, ky;
  if (!factor_products(kx, ky, iret)) return;
  const auto ga = slot_grid(a), gb = slot_grid(b), gu1 = slot_grid(u1), gv1 = slot_grid(v1), gu2 = slot_grid(u2),
             gv2 = slot_grid(v2);
  over_subset({ga, gb, gu1, gv1, gu2, gv2, kx, ky}, [&](std::size_t k) {
    if (any_missing({ga[k], gb[k], gu1[k], gv1[k], gu2[k], gv2[k]})) {
      ga[k] = gb[k] = RMISSD;
      return;
    }
    ga[k] = ga[k] + (gv1[k] * kx[k] - gu1[k] * ky[k]) * gv2[k];
    gb[k] = gb[k] + (gu1[k] * ky[k] - gv1[k] * kx[k]) * gu2[k];
  });
  finish_vector("INAD", a, b, u1, u2, iret);
}

void dv_ross(int& iret) {
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0;
  if (!two_vectors(u1, v1, u2, v2, iret)) return;
  if (!call(dv_mag, {Arg{u1, v1}}, iret)) return;
  const int c = coriolis(iret);
  if (iret != 0) return;
  if (!call(df_mul, {c}, iret)) return;
  if (!call(dv_inad, {Arg{u1, v1}, Arg{u2, v2}}, iret) || !call(dv_mag, {}, iret)) return;
  const int num = apply(df_quo, {}, iret);
  if (iret != 0) return;
  finish_scalar("ROSS", num, u1, u2, iret);
}

void dv_divt(int& iret) {
  int s = 0, u = 0, v = 0;
  if (!scalar_and_vector(s, u, v, iret)) return;
  if (!call(dv_inad, {Arg{u, v}, Arg{u, v}}, iret)) return;
  const int da = apply(dv_div, {}, iret);
  if (iret != 0) return;
  const int dl = apply(df_lap, {s}, iret);
  if (iret != 0) return;
  const int c = coriolis(iret);
  if (iret != 0) return;
  if (!call(dv_kcrs, {Arg{u, v}}, iret)) return;
  if (!call(dv_smul, {c}, iret)) return;
  const int dc = apply(dv_div, {}, iret);
  if (iret != 0) return;
  int num = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const auto a = slot_grid(da), l = slot_grid(dl), g = slot_grid(dc), r = slot_grid(num);
  over_subset({a, l, g, r}, [&](std::size_t k) {
    r[k] = any_missing({a[k], l[k], g[k]}) ? RMISSD : ((-a[k]) - l[k]) - g[k];
  });
  finish_scalar("DIVT", num, s, u, iret);
}

}  // namespace broma
