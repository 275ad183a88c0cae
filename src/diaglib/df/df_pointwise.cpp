// The pointwise operators: one row each (naming word, operand count,
// formula, the points outside its domain) and one loop for all of them.
#include <algorithm>
#include <cmath>

#include "common/fmath.h"
#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"
#include "diaglib/pd/pd.h"

namespace broma {

using namespace df_detail;

namespace {

using Formula = float (*)(float a, float b);
// True where the point is missing although its operands are not.
using Domain = bool (*)(float a, float b);

// For one-operand rows b is the same grid as a, so it is always a valid span. Only knots uses
// kxyd.
struct Sweep {
  std::span<const float> a, b;
  std::span<float> r;
  int kxyd = 0;
};

// The formula and domain are compiled into the sweep, so the indirect call happens once per grid,
// not once per point.
struct Row {
  std::string_view word;
  int operands;
  void (*sweep)(const Sweep& s);
};

constexpr double kNearZero = 1e-6;
constexpr double kTurn = 6.2831853;
constexpr double kQuarter = 1.570796325;
constexpr float kThreeQuarters = 4.712389f;
constexpr float kHalfPi = 1.5707964f;
// The first magnitude a 32-bit whole number cannot hold.
constexpr float kIntLimit = 2147483648.0f;

bool anywhere(float, float) { return false; }
bool tiny_b(float, float b) { return std::fabs(static_cast<double>(b)) < kNearZero; }
bool negative(float a, float) { return a < 0.0f; }
bool not_positive(float a, float) { return a <= 0.0f; }
bool beyond_one(float a, float) { return a < -1.0f || a > 1.0f; }
// Written as a negated range so that NaN is refused too. The lower limit is allowed because -2^31
// fits in an int, while 2^31 does not.
bool whole_too_large(float, float b) { return !(b >= -kIntLimit && b < kIntLimit); }

// The cast drops the fraction toward zero, so -2.7 gives -2. Floats past the limit are already
// whole and return unchanged, which avoids an undefined conversion.
float truncated(float a) { return std::fabs(a) < kIntLimit ? static_cast<float>(static_cast<int>(a)) : a; }

// Halves go away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
float nearest(float a) {
  if (!(std::fabs(a) < kIntLimit)) return a;
  const float t = static_cast<float>(static_cast<int>(a));
  if (a < 0.0f && a - t <= -0.5f) return static_cast<float>(static_cast<int>(a - 0.5f));
  if (a >= 0.0f && a - t >= 0.5f) return static_cast<float>(static_cast<int>(a + 0.5f));
  return t;
}

// One turn off an angle above a turn, one on a negative one.
float folded(float a) {
  // An angle of 7 becomes about 0.717 and -1 about 5.283. The missing test keeps a turn from being
  // added to the missing value.
  float x = a;
  if (static_cast<double>(x) > kTurn) x = static_cast<float>(static_cast<double>(x) - kTurn);
  if (!ermiss(x) && x < 0.0f) x = static_cast<float>(static_cast<double>(x) + kTurn);
  return x;
}

// Tests the same folded angle that tan_of uses, so the two must keep sharing folded.
bool tan_pole(float a, float) {
  const float x = folded(a);
  return std::fabs(static_cast<double>(x) - kQuarter) < kNearZero ||
         std::fabs(static_cast<double>(x - kThreeQuarters)) < kNearZero || ermiss(x);
}

float add(float a, float b) { return a + b; }
float sub(float a, float b) { return a - b; }
float mul(float a, float b) { return a * b; }
float quo(float a, float b) { return a / b; }
float avg(float a, float b) { return (a + b) / 2.0f; }
float abs_of(float a, float) { return std::fabs(a); }
float sqrt_of(float a, float) { return fsqrt(a); }
float power(float a, float b) { return fpow(a, b); }
// An integer exponent lets a negative base through: -2 with b = 2.6 gives (-2)^3 = -8. This relies
// on whole_too_large being its domain, since nearest returns huge values unchanged and they would
// not fit the int cast.
float whole_power(float a, float b) {
  return static_cast<float>(std::pow(static_cast<double>(a), static_cast<int>(nearest(b))));
}
float ln(float a, float) { return flog(a); }
float log10_of(float a, float) { return flog10(a); }
float sin_of(float a, float) { return fsin(a); }
float cos_of(float a, float) { return fcos(a); }
float tan_of(float a, float) { return ftan(folded(a)); }
float asin_of(float a, float) { return fasin(a); }
float acos_of(float a, float) { return facos(a); }
float atan_of(float a, float) { return fatan(a); }
// A near-zero b is answered here rather than treated as missing, so a = 0 with b = 0 gives plus
// half pi.
float atan2_of(float a, float b) {
  if (tiny_b(a, b)) return a < 0.0f ? -kHalfPi : kHalfPi;
  return fatan2(a, b);
}
float int_of(float a, float) { return truncated(a); }
float nint_of(float a, float) { return nearest(a); }

// The one loop: missing operands, then the domain, then the formula; a
// value that is not finite is missing too.
template <int N, Formula F, Domain D>
void sweep(const Sweep& s) {
  const float* a = s.a.data();
  const float* b = s.b.data();
  float* r = s.r.data();
  over_subset({s.a, s.b, s.r}, [=](std::size_t k) {
    const float x = a[k], y = N == 2 ? b[k] : 0.0f;
    // The order matters: the domain test sees only values that are present, and the formula only
    // values inside its domain.
    if (ermiss(x) || (N == 2 && ermiss(y)) || D(x, y)) {
      r[k] = RMISSD;
    } else {
      const float v = F(x, y);
      r[k] = std::isfinite(v) ? v : RMISSD;
    }
  });
}

// Knots through the engine's point formula, on every point of the grid.
void knots(const Sweep& s) {
  // The status of pd_mskn_ stays in ier and does not reach the operator's caller.
  int ier = 0;
  pd_mskn_(s.a, s.kxyd, s.r, ier);
}

template <int N, Formula F, Domain D = anywhere>
constexpr Row row(std::string_view word) {
  return {word, N, sweep<N, F, D>};
}

// Used as an index into kRows, so a new operator goes at the same position in both lists. The
// naming words need not match the enumerators: EXPI has EXI, and ATN2 shares ATAN with the
// one-operand form.
enum Fn { ADD, SUB, MUL, QUO, AVG, ABS, SQRT, EXP, EXPI, LN, LOG, SIN, COS, TAN, ASIN, ACOS, ATAN, ATN2, INT, NINT, KNTS };

constexpr Row kRows[] = {
    row<2, add>("ADD"),
    row<2, sub>("SUB"),
    row<2, mul>("MUL"),
    row<2, quo, tiny_b>("QUO"),
    row<2, avg>("AVG"),
    row<1, abs_of>("ABS"),
    row<1, sqrt_of, negative>("SQRT"),
    row<2, power, negative>("EXP"),
    row<2, whole_power, whole_too_large>("EXI"),
    row<1, ln, not_positive>("LN"),
    row<1, log10_of, not_positive>("LOG"),
    row<1, sin_of>("SIN"),
    row<1, cos_of>("COS"),
    row<1, tan_of, tan_pole>("TAN"),
    row<1, asin_of, beyond_one>("ASIN"),
    row<1, acos_of, beyond_one>("ACOS"),
    row<1, atan_of>("ATAN"),
    row<2, atan2_of>("ATAN"),
    row<1, int_of>("INT"),
    row<1, nint_of>("NINT"),
    {"KNT", 1, knots},
};
// Catches a row added or dropped on one side only; two rows in swapped order would still compile.
static_assert(std::size(kRows) == KNTS + 1);

// Nothing is computed unless the operands and the result slot were obtained. A one-operand row
// passes slot 0 as its second operand to finish_scalar.
void run(Fn fn, int& iret) {
  const Row& op = kRows[fn];
  int n1 = 0, n2 = 0, num = 0;
  if (!take_scalars(op.operands, n1, n2, num, iret)) return;
  const std::span<float> a = slot_grid(n1);
  op.sweep({a, op.operands == 2 ? slot_grid(n2) : a, slot_grid(num), _dgfile.kxyd});
  finish_scalar(op.word, num, n1, op.operands == 2 ? n2 : 0, iret);
}

}  // namespace

// The entries differ only in the enumerator they pass, so an operator's behaviour is changed in
// its row or formula, not here.
void df_add(int& iret) { run(ADD, iret); }
void df_sub(int& iret) { run(SUB, iret); }
void df_mul(int& iret) { run(MUL, iret); }
void df_quo(int& iret) { run(QUO, iret); }
void df_avg(int& iret) { run(AVG, iret); }
void df_abs(int& iret) { run(ABS, iret); }
void df_sqrt(int& iret) { run(SQRT, iret); }
void df_exp(int& iret) { run(EXP, iret); }
void df_expi(int& iret) { run(EXPI, iret); }
void df_ln(int& iret) { run(LN, iret); }
void df_log(int& iret) { run(LOG, iret); }
void df_sin(int& iret) { run(SIN, iret); }
void df_cos(int& iret) { run(COS, iret); }
void df_tan(int& iret) { run(TAN, iret); }
void df_asin(int& iret) { run(ASIN, iret); }
void df_acos(int& iret) { run(ACOS, iret); }
void df_atan(int& iret) { run(ATAN, iret); }
void df_atn2(int& iret) { run(ATN2, iret); }
void df_int(int& iret) { run(INT, iret); }
void df_nint(int& iret) { run(NINT, iret); }
void df_knts(int& iret) { run(KNTS, iret); }

}  // namespace broma
