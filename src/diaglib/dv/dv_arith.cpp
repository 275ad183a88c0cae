// Vector arithmetic through the scalar operators, one component at a
// time (so one component can be missing where the other is not), the
// projection of one vector on another, and the magnitude filters.
#include <span>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dv/dv_detail.h"

namespace broma {

using df_detail::slot_grid;
using namespace dv_detail;

namespace {

// Which operand the scalar operator gets first: the component of V1 (of
// the vector) or the scalar.
enum class Order { component_first, scalar_first };

// One componentwise operator: its scalar operator, what it pops, in what
// order it hands the operands on, and how its result is named.
struct Componentwise {
  std::string_view word;
  // Called through apply, so it takes its operands from the stack and leaves one scalar there.
  void (*op)(int&);
  // The kinds of operand in argument order, which is also the order they must be popped in.
  enum { two_vectors, scalar_vector, vector_scalar } pops;
  Order order;
};

constexpr Componentwise kVadd{"VADD", df_add, Componentwise::two_vectors, Order::component_first};
constexpr Componentwise kVsub{"VSUB", df_sub, Componentwise::two_vectors, Order::component_first};
constexpr Componentwise kVmul{"VMUL", df_mul, Componentwise::two_vectors, Order::component_first};
constexpr Componentwise kVquo{"VQUO", df_quo, Componentwise::two_vectors, Order::component_first};
constexpr Componentwise kSmul{"SMUL", df_mul, Componentwise::scalar_vector, Order::scalar_first};
// Here the argument order and the operand order differ: S is popped before V, but each component
// is divided by S.
constexpr Componentwise kSquo{"SQUO", df_quo, Componentwise::scalar_vector, Order::component_first};
constexpr Componentwise kVmsk{"SMSK", df_mask, Componentwise::vector_scalar, Order::component_first};

// Pops the operands as c.pops says, runs the scalar operator once per component, and joins the two
// results into a vector.
void componentwise(const Componentwise& c, int& iret) {
  dg_ssub(iret);
  int u = 0, v = 0, bu = 0, bv = 0, s = 0;
  // A scalar written first lies on top of the stack, so it has to come off before the vector.
  if (c.pops == Componentwise::scalar_vector) {
    dg_gets(s, iret);
    if (iret != 0) return;
  }
  dg_getv(u, v, iret);
  if (iret != 0) return;
  if (c.pops == Componentwise::two_vectors)
    dg_getv(bu, bv, iret);
  else if (c.pops == Componentwise::vector_scalar)
    dg_gets(s, iret);
  if (iret != 0) return;
  const bool vectors = c.pops == Componentwise::two_vectors;
  const auto part = [&](int comp, int other) {
    // For two vectors the second operand is the matching component of V2; otherwise the same
    // scalar grid serves both components.
    const int second = vectors ? other : s;
    // For SQUO(S, V) this pushes the component first and yields u / S, while SMUL hands S over
    // first.
    return c.order == Order::component_first ? apply(c.op, {comp, second}, iret) : apply(c.op, {second, comp}, iret);
  };
  const int ru = part(u, bu);
  if (iret != 0) return;
  const int rv = part(v, bv);
  if (iret != 0) return;
  if (vectors)
    finish_vector(c.word, ru, rv, u, bu, iret);
  else
    finish_vector(c.word, ru, rv, s, u, iret);
}

// The magnitude filters: V kept where its speed passes the test against
// one or two scalars.
using Test = bool (*)(float m, float a, float b);
struct Filter {
  std::string_view word;
  // How many scalars are popped after the vector. With 1, the tests ignore their third argument.
  int bounds;
  Test test;
};

constexpr Filter kVge{"VGE", 1, [](float m, float a, float) { return m >= a; }};
constexpr Filter kVgt{"VGT", 1, [](float m, float a, float) { return m > a; }};
constexpr Filter kVle{"VLE", 1, [](float m, float a, float) { return m <= a; }};
constexpr Filter kVlt{"VLT", 1, [](float m, float a, float) { return m < a; }};
// Strict on both sides and indifferent to the order of the bounds: 10 and 30, or 30 and 10, keep a
// speed of 20 but not one of 10. Equal bounds keep nothing.
constexpr Filter kVbtw{"VBTW", 2, [](float m, float a, float b) { return (m > a && m < b) || (m < a && m > b); }};

// Gets the speed by running dv_mag on the popped vector, then copies the points that pass into a
// new pair, so the operand grids stay as they were.
void filter(const Filter& f, int& iret) {
  int u = 0, v = 0, s1 = 0, s2 = 0;
  if (!open_vector(u, v, iret)) return;
  dg_gets(s1, iret);
  if (iret != 0) return;
  if (f.bounds == 2) {
    dg_gets(s2, iret);
    if (iret != 0) return;
  }
  const int m = apply(dv_mag, {Arg{u, v}}, iret);
  if (iret != 0) return;
  int ru = 0, rv = 0;
  dg_nxtv(ru, rv, iret);
  if (iret != 0) return;
  // With a single bound, b stands for the same grid as a. The loop then has a valid grid to read,
  // and the missing-value test gains no extra condition.
  const auto gm = slot_grid(m), a = slot_grid(s1), b = f.bounds == 2 ? slot_grid(s2) : a, gu = slot_grid(u),
             gv = slot_grid(v), pu = slot_grid(ru), pv = slot_grid(rv);
  over_subset({gm, a, b, gu, gv, pu, pv}, [&](std::size_t k) {
    // A missing speed or bound counts as failing, tested before the comparison so that a missing
    // value is not compared as a number. Both components are kept or dropped together.
    const bool kept = !any_missing({gm[k], a[k], b[k]}) && f.test(gm[k], a[k], b[k]);
    pu[k] = kept ? gu[k] : RMISSD;
    pv[k] = kept ? gv[k] : RMISSD;
  });
  finish_vector(f.word, ru, rv, u, s1, iret);
}

}  // namespace

void dv_vadd(int& iret) { componentwise(kVadd, iret); }
void dv_vsub(int& iret) { componentwise(kVsub, iret); }
void dv_vmul(int& iret) { componentwise(kVmul, iret); }
void dv_vquo(int& iret) { componentwise(kVquo, iret); }
void dv_smul(int& iret) { componentwise(kSmul, iret); }
void dv_squo(int& iret) { componentwise(kSquo, iret); }
void dv_vmsk(int& iret) { componentwise(kVmsk, iret); }

void dv_vavs(int& iret) {
  int u = 0, v = 0;
  if (!open_vector(u, v, iret)) return;
  // df_savs takes one scalar, so the popped components go back to it singly.
  const int ru = apply(df_savs, {u}, iret);
  if (iret != 0) return;
  const int rv = apply(df_savs, {v}, iret);
  if (iret != 0) return;
  finish_vector("AVS", ru, rv, u, v, iret);
}

void dv_vasv(int& iret) {
  int u1 = 0, v1 = 0, u2 = 0, v2 = 0, ru = 0, rv = 0;
  if (!open_vector(u1, v1, iret)) return;
  dg_getv(u2, v2, iret);
  if (iret != 0) return;
  dg_nxtv(ru, rv, iret);
  if (iret != 0) return;
  const auto a = slot_grid(u1), b = slot_grid(v1), c = slot_grid(u2), d = slot_grid(v2), pu = slot_grid(ru),
             pv = slot_grid(rv);
  over_subset({a, b, c, d, pu, pv}, [&](std::size_t k) {
    // p is the dot product and r the squared length of V2, so p / r scales V2 to the projection
    // and its own length cancels out. V1 = (3, 4) on V2 = (2, 0) gives p = 6, r = 4 and the result
    // (3, 0).
    const float p = a[k] * c[k] + b[k] * d[k], r = c[k] * c[k] + d[k] * d[k];
    // r is a squared speed, so the limit treats speeds under 1e-10 as calm and keeps the division
    // below away from zero.
    if (any_missing({a[k], b[k], c[k], d[k]}) || static_cast<double>(r) < 1e-20) {
      pu[k] = pv[k] = RMISSD;
      return;
    }
    pu[k] = (p / r) * c[k];
    pv[k] = (p / r) * d[k];
  });
  finish_vector("VASV", ru, rv, u1, u2, iret);
}

void dv_vge(int& iret) { filter(kVge, iret); }
void dv_vgt(int& iret) { filter(kVgt, iret); }
void dv_vle(int& iret) { filter(kVle, iret); }
void dv_vlt(int& iret) { filter(kVlt, iret); }
void dv_vbtw(int& iret) { filter(kVbtw, iret); }

}  // namespace broma
