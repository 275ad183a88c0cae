// The normal and two-piece normal distributions, their inverses and the
// probability of a union of two events: one row each and one loop.
#include <algorithm>
#include <array>
#include <cmath>

#include "common/missing.h"
#include "diaglib/df/df.h"
#include "diaglib/df/df_detail.h"
#include "diaglib/dg/dg.h"

namespace broma {

using namespace df_detail;

namespace {

// Evaluates five probability formulas point by point over grids. A public entry hands its Fn to
// run, which looks up the row, takes that many operands, gathers each point's values into one
// array and calls the formula. The two cumulative functions integrate through normal_area, while
// their inverses use the rational approximation in quantile, so a round trip agrees only
// approximately. The loop limits and the grids come from shared diagnostic state, so operands must
// be taken before any slot is read.
constexpr int kMaxOperands = 4;
using Values = std::array<float, kMaxOperands>;
using Formula = float (*)(const Values& v);

// operands is both the number of slots taken and the number of leading entries of Values that are
// loaded; a three-operand formula must not rely on v[3].
struct Row {
  std::string_view word;
  int operands;
  Formula formula;
};

// Below this a spread is no spread.
constexpr float kTinySpread = 1e-5f;
// The tolerance applies to z in ncdf, to x - mode in field units in bncdf, and to a probability in
// the two inverses.
constexpr float kCentre = 1e-4f;
// Cutting off here also bounds the work: normal_area takes about 140 steps at 7.
constexpr float kTail = 7.0f;
// 1 / (3 sqrt(2 pi)) as a 32-bit value: Simpson's third with the density's
// normalisation.
constexpr float kSimpsonNorm = 0.13298076f;

// The area of the standard normal density between 0 and az, for
// 1e-4 <= az <= 7, by Simpson's rule with steps near 0.05: steps and sums
// in 32 bits, the exponential in 64, so results match the tables made so.
float normal_area(float az) {
  // m counts pairs of steps, since Simpson's rule needs an even number. For az = 1.25, m is 12 and
  // h is 1.25 / 24, about 0.052; a small az still gets eight steps.
  int m = static_cast<int>(az / (2.0f * 0.05f));
  if (m <= 3) m = 4;
  const float h = az / static_cast<float>(2 * m);
  // s starts at 1 because the first end point contributes exp(0) with weight 1.
  float x = 0.0f, s = 1.0f;
  for (int k = 1; k <= 2 * m; ++k) {
    x += h;
    const float x2 = x * x;
    const double t = std::exp(-static_cast<double>(x2) / 2.0);
    const double w = k == 2 * m ? 1.0 : (k % 2 == 1 ? 4.0 : 2.0);
    s = static_cast<float>(static_cast<double>(s) + w * t);
  }
  return s * (h * kSimpsonNorm);
}

// Acklam's rational approximation of the standard normal quantile, without
// the refinement step.
constexpr long double kA[] = {-3.969683028665376e+01L, 2.209460984245205e+02L, -2.759285104469687e+02L,
                              1.383577518672690e+02L,  -3.066479806614716e+01L, 2.506628277459239e+00L};
// Coefficients run from the highest power down. kB and kD leave out the constant term 1, which the
// formulas add themselves.
constexpr long double kB[] = {-5.447609879822406e+01L, 1.615858368580409e+02L, -1.556989798598866e+02L,
                              6.680131188771972e+01L, -1.328068155288572e+01L};
constexpr long double kC[] = {-7.784894002430293e-03L, -3.223964580411365e-01L, -2.400758277161838e+00L,
                              -2.549732539343734e+00L, 4.374664141464968e+00L,  2.938163982698783e+00L};
constexpr long double kD[] = {7.784695709041462e-03L, 3.224671290700398e-01L, 2.445134137142996e+00L,
                              3.754408661907416e+00L};
constexpr long double kLowBreak = 0.02425L;
constexpr long double kHighBreak = 1.0L - kLowBreak;

long double tail(long double q) {
  return (((((kC[0] * q + kC[1]) * q + kC[2]) * q + kC[3]) * q + kC[4]) * q + kC[5]) /
         ((((kD[0] * q + kD[1]) * q + kD[2]) * q + kD[3]) * q + 1.0L);
}

// Needs 0 < p < 1, which the callers check, because the logarithms diverge at the ends. The upper
// tail is the lower one mirrored and negated. For p = 0.975 the central branch has q = 0.475 and
// gives about 1.96.
long double quantile(long double p) {
  if (p < kLowBreak) return tail(std::sqrt(-2.0L * std::log(p)));
  if (p > kHighBreak) return -tail(std::sqrt(-2.0L * std::log(1.0L - p)));
  const long double q = p - 0.5L, r = q * q;
  return (((((kA[0] * r + kA[1]) * r + kA[2]) * r + kA[3]) * r + kA[4]) * r + kA[5]) * q /
         (((((kB[0] * r + kB[1]) * r + kB[2]) * r + kB[3]) * r + kB[4]) * r + 1.0L);
}

float ncdf(const Values& v) {
  const float x = v[0], mean = v[1], sd = v[2];
  if (sd < kTinySpread) return RMISSD;
  const float z = (x - mean) / sd;
  if (std::fabs(z) < kCentre) return 0.5f;
  if (z > kTail) return 1.0f;
  if (z < -kTail) return 0.0f;
  const float area = normal_area(std::fabs(z));
  return z > 0.0f ? 0.5f + area : 0.5f - area;
}

float incd(const Values& v) {
  const float p = v[0], mean = v[1], sd = v[2];
  if (sd < kTinySpread || p <= 0.0f || p >= 1.0f) return RMISSD;
  if (std::fabs(p - 0.5f) < kCentre) return mean;
  return static_cast<float>(static_cast<long double>(sd) * quantile(p) + static_cast<long double>(mean));
}

// pm is the probability left of the mode, and each half is scaled so the two meet there and total
// 1. With sdl = 1 and sdr = 3, pm is 0.25 and the scales are 0.5 and 1.5; one sdr above the mode
// gives 0.25 + 1.5 * 0.3413, about 0.762.
float bncdf(const Values& v) {
  const float x = v[0], mode = v[1], sdl = v[2], sdr = v[3];
  if (sdl < kTinySpread || sdr < kTinySpread) return RMISSD;
  const float pm = sdl / (sdl + sdr);
  if (std::fabs(x - mode) < kCentre) return pm;
  const bool left = x < mode;
  const float s = left ? sdl : sdr;
  const float scale = left ? 2.0f * pm : 2.0f * (1.0f - pm);
  const float z = (x - mode) / s;
  if (z > kTail) return 1.0f;
  if (z < -kTail) return 0.0f;
  const float area = scale * normal_area(std::fabs(z));
  return z > 0.0f ? pm + area : pm - area;
}

float ibncd(const Values& v) {
  const float p = v[0], mode = v[1], sdl = v[2], sdr = v[3];
  if (sdl < kTinySpread || sdr < kTinySpread || p <= 0.0f || p >= 1.0f) return RMISSD;
  const float pm = sdl / (sdl + sdr);
  if (std::fabs(p - pm) < kCentre) return mode;
  const bool left = p < pm;
  const float s = left ? sdl : sdr;
  // Undoes bncdf's scaling to get a standard normal probability. With pm = 0.25, p = 0.625 becomes
  // 0.5 + 0.375 / 1.5 = 0.75.
  const float standard = left ? p / (2.0f * pm) : 0.5f + (p - pm) / (2.0f * (1.0f - pm));
  return static_cast<float>(static_cast<long double>(s) * quantile(standard) + static_cast<long double>(mode));
}

// The weight moves the result from the larger probability at 0 to that of independent events at 1:
// for 0.6 and 0.5 these are 0.6 and 0.8.
float paub(const Values& v) {
  const float a = v[0] >= v[1] ? v[0] : v[1];
  const float b = v[0] >= v[1] ? v[1] : v[0];
  const float w = std::clamp(v[2], 0.0f, 1.0f);
  const float sum = a + b;
  const double r =
      static_cast<double>(sum) - static_cast<double>(b) * std::pow(static_cast<double>(a), static_cast<double>(w));
  return std::clamp(static_cast<float>(r), 0.0f, 1.0f);
}

// These values index kRows, so both lists must keep the same order.
enum Fn { NCDF, INCD, BNCDF, IBNCD, PAUB };

constexpr Row kRows[] = {
    {"NCDF", 3, ncdf}, {"INCD", 3, incd}, {"BNCDF", 4, bncdf}, {"IBNCD", 4, ibncd}, {"PAUB", 3, paub},
};

void run(Fn fn, int& iret) {
  const Row& row = kRows[fn];
  std::array<int, kMaxOperands> slots{};
  int num = 0;
  if (!take_operands(std::span<int>(slots).first(static_cast<std::size_t>(row.operands)), num, iret)) return;
  std::array<std::span<const float>, kMaxOperands> in;
  const std::span<float> r = slot_grid(num);
  // The subset bounds are 1-based and inclusive, so ksub2 serves directly as the exclusive 0-based
  // end: 5 to 8 covers indices 4 to 7. The end is then cut to the shortest operand.
  std::size_t end = std::min(static_cast<std::size_t>(std::max(_dgarea.ksub2, 0)), r.size());
  for (int k = 0; k < row.operands; ++k) {
    in[static_cast<std::size_t>(k)] = slot_grid(slots[static_cast<std::size_t>(k)]);
    end = std::min(end, in[static_cast<std::size_t>(k)].size());
  }
  Values v{};
  for (std::size_t e = static_cast<std::size_t>(std::max(_dgarea.ksub1, 1)) - 1; e < end; ++e) {
    bool lost = false;
    for (int k = 0; k < row.operands; ++k) {
      v[static_cast<std::size_t>(k)] = in[static_cast<std::size_t>(k)][e];
      lost = lost || ermiss(v[static_cast<std::size_t>(k)]);
    }
    r[e] = lost ? RMISSD : finite_or_missing(row.formula(v));
  }
  finish_scalar(row.word, num, slots[0], slots[1], iret);
}

}  // namespace

void df_ncdf(int& iret) { run(NCDF, iret); }
void df_incd(int& iret) { run(INCD, iret); }
void df_bncdf(int& iret) { run(BNCDF, iret); }
void df_ibncd(int& iret) { run(IBNCD, iret); }
void df_paub(int& iret) { run(PAUB, iret); }

}  // namespace broma
