// Comparisons, selections, masks and the logical functions: one row each
// and one loop for the fixed-arity ones; AND, OR and EOR count true
// operands per point in their result grid.
#include <algorithm>
#include <cmath>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"

namespace broma {

using namespace df_detail;

namespace {

using Rule = float (*)(float a, float b, float c);

// One operator as data: operands sets how many slots run pops, and rule maps the values at one
// point to the result. A rule always receives three values; those beyond operands are 0 and must
// be ignored.
struct Row {
  std::string_view word;
  int operands;
  Rule rule;
  // False where the rule itself sees missing operands (MISS, BOOL).
  bool any_missing = true;
};

constexpr float truth(bool t) { return t ? 1.0f : 0.0f; }
// Turns a failed test into a missing point rather than 0, which is what separates SGT and its kin
// from GT.
constexpr float kept(bool t, float a) { return t ? a : RMISSD; }

float gt(float a, float b, float) { return truth(a > b); }
float ge(float a, float b, float) { return truth(a >= b); }
float lt(float a, float b, float) { return truth(a < b); }
float le(float a, float b, float) { return truth(a <= b); }
// The tolerance is inclusive: A = 5, B = 5.5, C = 0.5 gives a difference of 0.5, so EQ is 1 and NE
// is 0. A negative C makes EQ 0 at each present point.
float eq(float a, float b, float c) { return truth(std::fabs(a - b) <= c); }
float ne(float a, float b, float c) { return truth(std::fabs(a - b) > c); }
// B is the lower bound and C the upper in all four range tests, and they are not swapped: with B
// above C the result is 0. For A = 5, B = 5, C = 10, GTLT gives 0 and GELT gives 1.
float gtlt(float a, float b, float c) { return truth(b < a && a < c); }
float gelt(float a, float b, float c) { return truth(b <= a && a < c); }
float gtle(float a, float b, float c) { return truth(b < a && a <= c); }
float gele(float a, float b, float c) { return truth(b <= a && a <= c); }
float sgt(float a, float b, float) { return kept(a > b, a); }
float sge(float a, float b, float) { return kept(a >= b, a); }
float slt(float a, float b, float) { return kept(a < b, a); }
float sle(float a, float b, float) { return kept(a <= b, a); }
// Both orders of the bounds are tried, so A = 5 with B = 10 and C = 0 is kept. The bounds
// themselves are excluded, and equal bounds keep nothing.
float sbtw(float a, float b, float c) { return kept((b < a && a < c) || (c < a && a < b), a); }
float smax(float a, float b, float) { return a >= b ? a : b; }
float smin(float a, float b, float) { return a <= b ? a : b; }
float mask(float a, float, float) { return a; }
// Where both operands are missing this returns B, so the point stays missing.
float miss(float a, float b, float) { return ermiss(a) ? b : a; }
float boolean(float a, float, float) { return truth(!ermiss(a)); }
float negation(float a, float, float) { return truth(std::fabs(static_cast<double>(a)) < 1e-6); }

// Each enumerator is the index of its row in kRows, so the two lists must keep the same order.
enum Fn { GT, GE, LT, LE, EQ, NE, GTLT, GELT, GTLE, GELE, SGT, SGE, SLT, SLE, SBTW, SMAX, SMIN, MASK, MISS, BOOL, NOT };

constexpr Row kRows[] = {
    {"GT", 2, gt},
    {"GE", 2, ge},
    {"LT", 2, lt},
    {"LE", 2, le},
    {"EQ", 3, eq},
    {"NE", 3, ne},
    {"GTLT", 3, gtlt},
    {"GELT", 3, gelt},
    {"GTLE", 3, gtle},
    {"GELE", 3, gele},
    {"SGT", 2, sgt},
    {"SGE", 2, sge},
    {"SLT", 2, slt},
    {"SLE", 2, sle},
    {"SBTW", 3, sbtw},
    {"SMAX", 2, smax},
    {"SMIN", 2, smin},
    {"MASK", 2, mask},
    {"MISS", 2, miss, false},
    {"BOOL", 1, boolean, false},
    {"NOT", 1, negation},
};
// Catches a row added or dropped without its enumerator, provided NOT stays last. It compares only
// the counts: two swapped rows would still compile and run the wrong rule.
static_assert(std::size(kRows) == NOT + 1);

// The subset range as element indices from 0, held to every array.
std::pair<std::size_t, std::size_t> range(std::initializer_list<std::span<float>> grids) {
  std::size_t end = static_cast<std::size_t>(std::max(_dgarea.ksub2, 0));
  for (const auto& g : grids) end = std::min(end, g.size());
  return {static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1, end};
}

// The missing test is done here once, so rules need none of their own unless any_missing is false.
// With A = -9999 and B = 3, GT gives -9999 while MISS reaches its rule and gives 3.
void sweep(const Row& op, std::span<const float> a, std::span<const float> b, std::span<const float> c,
           std::span<float> r, std::size_t first, std::size_t end) {
  for (std::size_t k = first; k < end; ++k) {
    // Operands the row does not have become 0, which is not the missing value and so cannot make
    // the point missing.
    const float x = a[k], y = op.operands > 1 ? b[k] : 0.0f, z = op.operands > 2 ? c[k] : 0.0f;
    const bool lost = op.any_missing && (ermiss(x) || ermiss(y) || ermiss(z));
    r[k] = lost ? RMISSD : op.rule(x, y, z);
  }
}

void run(Fn fn, int& iret) {
  const Row& op = kRows[fn];
  int n1 = 0, n2 = 0, n3 = 0, num = 0;
  if (!(op.operands == 3 ? take_three(n1, n2, n3, num, iret) : take_scalars(op.operands, n1, n2, num, iret))) return;
  // Operands the row lacks alias the first grid instead of being empty spans, since range takes
  // the shortest size and an empty one would leave no points to compute.
  const std::span<float> a = slot_grid(n1), b = op.operands > 1 ? slot_grid(n2) : a,
                         c = op.operands > 2 ? slot_grid(n3) : a, r = slot_grid(num);
  const auto [first, end] = range({a, b, c, r});
  sweep(op, a, b, c, r, first, end);
  finish_scalar(op.word, num, n1, op.operands > 1 ? n2 : 0, iret);
}

// What the count of true operands makes of a point.
using Verdict = bool (*)(int count, int n);

// Unlike run, this takes the result slot before popping, because the slot serves as the running
// count of true operands. That way any number of operands needs just one extra grid. After the
// loop, last holds the operand popped last, which is the one the result is named after.
void logical(std::string_view word, Verdict verdict, int nargs, int& iret) {
  dg_ssub(iret);
  // A call whose parentheses never closed: nothing to pop and no operand
  // to name the result after.
  if (nargs < 1) {
    iret = DG_STACK_EMPTY;
    return;
  }
  int num = 0, last = 0;
  dg_nxts(num, iret);
  if (iret != 0) return;
  const std::span<float> count = slot_grid(num);
  auto [first, end] = range({count});
  // The count is built up by adding, so it has to start from 0 over the range.
  std::fill(count.begin() + static_cast<std::ptrdiff_t>(first), count.begin() + static_cast<std::ptrdiff_t>(end), 0.0f);
  for (int n = 0; n < nargs; ++n) {
    dg_gets(last, iret);
    if (iret != 0) return;
    const std::span<float> a = slot_grid(last);
    const std::size_t stop = std::min(end, a.size());
    for (std::size_t k = first; k < stop; ++k) {
      // Missing is sticky: once a count is -9999 later operands leave it alone. Without the test
      // on count, a true operand would turn it into -9998, which would pass for a real count.
      if (ermiss(a[k]) || ermiss(count[k]))
        count[k] = RMISSD;
      else if (a[k] > 0.0f)
        count[k] += 1.0f;
    }
  }
  // Counts are replaced by the verdict in place. Operands 2, 0 and 5 at a point leave a count of 2
  // out of 3, so AND gives 0, OR gives 1 and EOR gives 0.
  for (std::size_t k = first; k < end; ++k)
    if (!ermiss(count[k])) count[k] = truth(verdict(static_cast<int>(std::lround(count[k])), nargs));
  finish_scalar(word, num, last, 0, iret);
}

}  // namespace

void df_gt(int& iret) { run(GT, iret); }
void df_ge(int& iret) { run(GE, iret); }
void df_lt(int& iret) { run(LT, iret); }
void df_le(int& iret) { run(LE, iret); }
void df_eq(int& iret) { run(EQ, iret); }
void df_ne(int& iret) { run(NE, iret); }
void df_gtlt(int& iret) { run(GTLT, iret); }
void df_gelt(int& iret) { run(GELT, iret); }
void df_gtle(int& iret) { run(GTLE, iret); }
void df_gele(int& iret) { run(GELE, iret); }
void df_sgt(int& iret) { run(SGT, iret); }
void df_sge(int& iret) { run(SGE, iret); }
void df_slt(int& iret) { run(SLT, iret); }
void df_sle(int& iret) { run(SLE, iret); }
void df_sbtw(int& iret) { run(SBTW, iret); }
void df_smax(int& iret) { run(SMAX, iret); }
void df_smin(int& iret) { run(SMIN, iret); }
void df_mask(int& iret) { run(MASK, iret); }
void df_miss(int& iret) { run(MISS, iret); }
void df_bool(int& iret) { run(BOOL, iret); }
void df_not(int& iret) { run(NOT, iret); }

void df_and(int nargs, int& iret) {
  logical("AND", [](int count, int n) { return count == n; }, nargs, iret);
}
void df_or(int nargs, int& iret) {
  logical("OR", [](int count, int) { return count > 0; }, nargs, iret);
}
// True for exactly one operand above 0, not for an odd number of them: three true operands give 0,
// where chained exclusive ors would give 1.
void df_eor(int nargs, int& iret) {
  logical("EOR", [](int count, int) { return count == 1; }, nargs, iret);
}

}  // namespace broma
