// Vector components, directions, frames, units and the pointwise algebra
// of two vectors. An operator that writes into or renames its operand
// grids copies a grid the user saved first, so the saved one stays.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <vector>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dg/dg_rotate.h"
#include "diaglib/dg/dg_unsaved.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"
#include "diaglib/pd/pd.h"

namespace broma {

namespace dv_detail {

// Ends a vector operator: the pair is named, pushed as the result, and the level opened by dg_ssub
// is closed with nu and nv kept. n1 and n2 are the operand grids the name is made from.
void finish_vector(std::string_view word, int nu, int nv, int n1, int n2, int& iret) {
  dg_updv(word, nu, nv, n1, n2, iret);
  dg_putv(nu, nv, iret);
  int ier = 0;
  dg_esub(nu, nv, 0, 0, ier);
  if (ier != 0) iret = ier;
}

bool any_missing(std::initializer_list<float> values) {
  return std::any_of(values.begin(), values.end(), [](float x) { return ermiss(x); });
}

// Opens the operator's level and pops its first vector. On success the caller must end with a
// finishing call, which closes the level again.
bool open_vector(int& u, int& v, int& iret) {
  dg_ssub(iret);
  dg_getv(u, v, iret);
  return iret == 0;
}

// Runs a scalar operator as a subroutine through the stack. The operands are pushed last to first,
// so the first ends on top, where operators look for it: {a, b} with df_sub gives a - b. A return
// of 0 means failure, with the reason in iret.
int apply(void (*op)(int&), std::initializer_list<int> operands, int& iret) {
  for (auto it = std::rbegin(operands); it != std::rend(operands); ++it) {
    dg_puts(*it, iret);
    if (iret != 0) return 0;
  }
  op(iret);
  if (iret != 0) return 0;
  int r = 0;
  dg_gets(r, iret);
  return iret == 0 ? r : 0;
}

}  // namespace dv_detail

using df_detail::finish_scalar;
using df_detail::slot_grid;
using namespace dv_detail;

namespace {

// Two scalar operands in argument order, made safe to write into.
bool writable_pair(int& s1, int& s2, int& iret) {
  dg_ssub(iret);
  // The loops go through pointers so that the caller's own s1 and s2 receive the slot numbers,
  // including a new one if dg_unsaved makes a copy.
  for (int* s : {&s1, &s2}) {
    dg_gets(*s, iret);
    if (iret != 0) return false;
  }
  for (int* s : {&s1, &s2}) {
    dg_unsaved(*s, iret);
    if (iret != 0) return false;
  }
  // One grid given twice, VECN(X,X), would take both components' writes.
  if (s2 == s1) dg_cpys(s2, iret);
  return iret == 0;
}

// The north-relative components of the vector popped, in a new pair.
bool north_relative(int& u, int& v, int& nu, int& nv, int& iret) {
  // The operand's slot numbers come back as well as the new ones, because callers name their
  // result after the operand. The operand grids themselves are not written.
  if (!open_vector(u, v, iret)) return false;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return false;
  dg_nrel_(slot_grid(u), slot_grid(v), slot_grid(nu), slot_grid(nv), iret);
  return iret == 0;
}

// The grid-relative component of V (u when first), renamed in place.
void component_in_place(bool first, std::string_view word, int& iret) {
  int u = 0, v = 0;
  if (!open_vector(u, v, iret)) return;
  // Just the component that will be renamed needs protecting from a change to a saved grid; the
  // other is left alone.
  int keep = first ? u : v;
  dg_unsaved(keep, iret);
  if (iret != 0) return;
  finish_scalar(word, keep, keep, 0, iret);
}

void direction_of(std::span<const float> u, std::span<const float> v, std::span<float> out) {
  int ier = 0;
  pd_drct_(u, v, _dgfile.kxyd, out, ier);
}

// A scalar of two vectors, point by point.
template <class Formula>
void vector_product(std::string_view word, Formula formula, int& iret) {
  int ua = 0, va = 0, ub = 0, vb = 0, num = 0;
  if (!open_vector(ua, va, iret)) return;
  dg_getv(ub, vb, iret);
  if (iret != 0) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const auto a = slot_grid(ua), b = slot_grid(va), c = slot_grid(ub), d = slot_grid(vb), r = slot_grid(num);
  // The formula is called where all four components are present, so it needs no missing-value test
  // of its own.
  over_subset({a, b, c, d, r}, [&](std::size_t k) {
    r[k] = any_missing({a[k], b[k], c[k], d[k]}) ? RMISSD : formula(a[k], b[k], c[k], d[k]);
  });
  finish_scalar(word, num, ua, ub, iret);
}

// The positions of the reference point's neighbour along one axis: the
// one after it, or the one before it when it is the last.
int neighbour(int at, int count) { return at < count ? at + 1 : at - 1; }

}  // namespace

void dv_un(int& iret) {
  int u = 0, v = 0, nu = 0, nv = 0;
  if (!north_relative(u, v, nu, nv, iret)) return;
  finish_scalar("U", nu, u, 0, iret);
}

void dv_vn(int& iret) {
  int u = 0, v = 0, nu = 0, nv = 0;
  if (!north_relative(u, v, nu, nv, iret)) return;
  finish_scalar("V", nv, v, 0, iret);
}

void dv_ur(int& iret) { component_in_place(true, "U", iret); }
void dv_vr(int& iret) { component_in_place(false, "V", iret); }

void dv_dirn(int& iret) {
  int u = 0, v = 0, nu = 0, nv = 0;
  if (!north_relative(u, v, nu, nv, iret)) return;
  // The direction is written over the u component it is computed from, which works as long as
  // pd_drct_ reads both components of a point before storing the result.
  direction_of(slot_grid(nu), slot_grid(nv), slot_grid(nu));
  finish_scalar("DIR", nu, u, 0, iret);
}

void dv_dirr(int& iret) {
  int u = 0, v = 0, num = 0;
  if (!open_vector(u, v, iret)) return;
  dg_nxts(num, iret);
  if (iret != 0) return;
  direction_of(slot_grid(u), slot_grid(v), slot_grid(num));
  finish_scalar("DIR", num, u, 0, iret);
}

void dv_dsub(int& iret) {
  dg_ssub(iret);
  int dirs[2] = {}, firsts[2] = {};
  for (int n = 0; n < 2; ++n) {
    int u = 0, v = 0;
    dg_getv(u, v, iret);
    if (iret != 0) return;
    firsts[n] = u;
    // The vector is popped to note its u grid for the final name, then pushed back, because
    // dv_dirn pops its operand itself.
    dg_putv(u, v, iret);
    if (iret != 0) return;
    dv_dirn(iret);
    if (iret != 0) return;
    dg_gets(dirs[n], iret);
    if (iret != 0) return;
  }
  int num = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const auto da = slot_grid(dirs[0]), db = slot_grid(dirs[1]), r = slot_grid(num);
  over_subset({da, db, r}, [&](std::size_t k) {
    if (any_missing({da[k], db[k]})) {
      r[k] = RMISSD;
      return;
    }
    // Directions lie between 0 and 360, so one turn is enough to bring the difference into range:
    // 350 - 10 = 340 becomes -20, and 10 - 350 = -340 becomes 20. Exactly -180 becomes 180.
    float d = da[k] - db[k];
    if (d <= -180.0f)
      d += 360.0f;
    else if (d > 180.0f)
      d -= 360.0f;
    r[k] = d;
  });
  finish_scalar("DSUB", num, firsts[0], firsts[1], iret);
}

void dv_vecn(int& iret) {
  int s1 = 0, s2 = 0;
  if (!writable_pair(s1, s2, iret)) return;
  const auto u = slot_grid(s1), v = slot_grid(s2);
  // The same two grids are input and output: the north-relative components are replaced by
  // grid-relative ones in place, which is why writable_pair had to come first.
  dg_grel_(u, v, u, v, iret);
  if (iret != 0) return;
  finish_vector("VEC", s1, s2, s1, s2, iret);
}

void dv_vecr(int& iret) {
  int s1 = 0, s2 = 0;
  if (!writable_pair(s1, s2, iret)) return;
  // The scalars are already grid-relative components, so pairing and naming them is enough.
  finish_vector("VEC", s1, s2, s1, s2, iret);
}

void dv_vesd(int& iret) {
  int spd = 0, dir = 0;
  if (!writable_pair(spd, dir, iret)) return;
  const auto s = slot_grid(spd), d = slot_grid(dir);
  // The components overwrite the speed and direction they come from.
  const std::vector<float> speed(s.begin(), s.end()), drct(d.begin(), d.end());
  int ier = 0;
  // Two steps in this order: speed and direction first become north-relative components, then
  // those are turned to the grid's axes.
  pd_sduv(speed, drct, _dgfile.kxyd, s, d, ier);
  dg_grel_(s, d, s, d, iret);
  if (iret != 0) return;
  finish_vector("VEC", spd, dir, spd, dir, iret);
}

void dv_kntv(int& iret) {
  int u = 0, v = 0, nu = 0, nv = 0;
  if (!open_vector(u, v, iret)) return;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  int ier = 0;
  pd_mskn_(slot_grid(u), _dgfile.kxyd, slot_grid(nu), ier);
  pd_mskn_(slot_grid(v), _dgfile.kxyd, slot_grid(nv), ier);
  finish_vector("KNTV", nu, nv, u, 0, iret);
}

void dv_dot(int& iret) {
  vector_product("DOT", [](float ua, float va, float ub, float vb) { return ua * ub + va * vb; }, iret);
}

void dv_cros(int& iret) {
  vector_product("CROS", [](float ua, float va, float ub, float vb) { return ua * vb - va * ub; }, iret);
}

void dv_kcrs(int& iret) {
  int u = 0, v = 0, nu = 0, nv = 0;
  if (!open_vector(u, v, iret)) return;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  const auto a = slot_grid(u), b = slot_grid(v), ru = slot_grid(nu), rv = slot_grid(nv);
  over_subset({a, b, ru, rv}, [&](std::size_t k) {
    const bool lost = any_missing({a[k], b[k]});
    // A quarter turn counter-clockwise: (3, 4) becomes (-4, 3). A point missing in one component
    // loses both, since each output comes from the other input.
    ru[k] = lost ? RMISSD : -b[k];
    rv[k] = lost ? RMISSD : a[k];
  });
  finish_vector("KCRS", nu, nv, u, v, iret);
}

// Builds the rotation from scalar operators run through apply. The cosine and sine grids are made
// once and used for both components.
void dv_rot(int& iret) {
  dg_ssub(iret);
  int ang = 0, radians = 0;
  dg_gets(ang, iret);
  if (iret != 0) return;
  dg_nxts(radians, iret);
  if (iret != 0) return;
  // Fills a grid with the degrees-to-radians factor, so that the angle can be scaled by df_mul
  // like two ordinary operands.
  dg_real(0.017453292f, radians, iret);
  if (iret != 0) return;
  const int a = apply(df_mul, {ang, radians}, iret);
  if (iret != 0) return;
  const int cosa = apply(df_cos, {a}, iret);
  if (iret != 0) return;
  const int sina = apply(df_sin, {a}, iret);
  if (iret != 0) return;
  int u = 0, v = 0;
  // The vector lies below the angle on the stack. It can be popped this late because apply takes
  // back what it pushed.
  dg_getv(u, v, iret);
  if (iret != 0) return;
  // u cos a + v sin a, and v cos a - u sin a.
  const int ucos = apply(df_mul, {cosa, u}, iret);
  // After a failure the remaining steps are skipped, so iret keeps the first error. For 90 degrees
  // the vector (0, 10) gives nu = 10 and nv = 0, a clockwise turn.
  const int vsin = iret == 0 ? apply(df_mul, {sina, v}, iret) : 0;
  const int nu = iret == 0 ? apply(df_add, {ucos, vsin}, iret) : 0;
  const int vcos = iret == 0 ? apply(df_mul, {cosa, v}, iret) : 0;
  const int usin = iret == 0 ? apply(df_mul, {sina, u}, iret) : 0;
  const int nv = iret == 0 ? apply(df_sub, {vcos, usin}, iret) : 0;
  if (iret != 0) return;
  finish_vector("ROT", nu, nv, ang, u, iret);
}

void dv_wnan(int& iret) {
  dg_ssub(iret);
  int s = 0;
  dg_gets(s, iret);
  if (iret != 0) return;
  // Must run before the latitude and longitude slots are read below.
  dg_ltln(iret);
  if (iret != 0) return;
  int nu = 0, nv = 0;
  dg_nxtv(nu, nv, iret);
  if (iret != 0) return;
  const int kx = _dgfile.kxd, ky = _dgfile.kyd;
  const auto lat = slot_grid(_dgfile.idglat), lon = slot_grid(_dgfile.idglon), angle = slot_grid(s),
             u = slot_grid(nu), v = slot_grid(nv);
  const std::size_t n = static_cast<std::size_t>(kx) * static_cast<std::size_t>(std::max(ky, 0));
  if (lat.size() < n || lon.size() < n || angle.size() < n || u.size() < n || v.size() < n) return;
  // The exact centre may fall between points, while the reference point is rounded up: 4 columns
  // give 2.5 and column 3, 5 columns give 3 and column 3.
  const double xd0 = (kx + 1) / 2.0, yd0 = (ky + 1) / 2.0;
  const int ic = static_cast<int>(std::ceil(xd0)), jc = static_cast<int>(std::ceil(yd0));
  // Maps 1-based column i and row j to the index in a grid stored row by row.
  const auto at = [&](int i, int j) { return static_cast<std::size_t>((j - 1) * kx + i - 1); };
  const std::size_t ref = at(ic, jc);
  // A spacing needs a second column and a second row.
  const bool flat = kx < 2 || ky < 2;
  const int in = neighbour(ic, kx), jn = neighbour(jc, ky);
  // Cancels the sign when the neighbour lies before the reference point. With 2 columns the
  // reference is column 2 and its neighbour column 1, so the difference is negated.
  const double toward_x = in > ic ? 1.0 : -1.0, toward_y = jn > jc ? 1.0 : -1.0;
  // Longitudes and latitudes are in radians here: the difference is turned into degrees and then
  // into kilometres at about 111 per degree, narrowed by the cosine of the latitude. This one
  // spacing at the centre serves the whole grid.
  const double delx = flat ? 0.0
                           : toward_x * (lon[at(in, jc)] - lon[ref]) * 57.29577957855229 * 111.0 *
                                 std::cos(static_cast<double>(lat[ref]));
  const double dely = flat ? 0.0 : toward_y * (lat[at(ic, jn)] - lat[ref]) * 57.29577957855229 * 111.0;
  for (int k = 1; k <= ky; ++k)
    for (int j = 1; j <= kx; ++j) {
      const std::size_t p = at(j, k);
      if (flat || ermiss(angle[p])) {
        u[p] = v[p] = RMISSD;
        continue;
      }
      const double r = angle[p] * 0.0174532925, x = (j - xd0) * delx, y = (k - yd0) * dely;
      // These are sin 2r and -cos 2r. At an angle of 0 they are 0 and -1, so u = 0.2 x and v =
      // -0.2 y: the flow stretches along x and contracts along y.
      const double cs2 = 2.0 * std::sin(r) * std::cos(r), s2c2 = 1.0 - 2.0 * std::cos(r) * std::cos(r);
      u[p] = static_cast<float>((y * cs2 - x * s2c2) * 0.2);
      v[p] = static_cast<float>((x * cs2 + y * s2c2) * 0.2);
    }
  finish_vector("WA", nu, nv, s, 0, iret);
}

}  // namespace broma
