// Successive over-relaxation of the map-projected Poisson equation.
#include <cmath>
#include <cstdio>

#include "common/trace.h"

#include "diaglib/pd/pd_detail.h"

namespace broma {
namespace {

// Solves for a field whose map-scaled Laplacian equals a given forcing, by repeated in-place
// sweeps. pd_slvp checks the sizes, copies the first guess, and fills aa and bb with the
// first-derivative coefficients that the map factors cause. It then calls relax until the mean
// residual falls below 2 percent of the mean forcing, or until a sweep numbered above this limit
// has failed. The coefficients must be ready before the first sweep, and they stay fixed during
// the iteration.
constexpr int kMaxSweeps = 512;

struct Grid {
  int kx, ky;
  std::size_t at(int i, int j) const { return static_cast<std::size_t>(j) * static_cast<std::size_t>(kx) + i; }
};

// Scale for the convergence test, taken over present points only: -2, 4 and a missing point give
// 3. Without usable forcing, or with a mean below 1e-6, it is 1, so the percentage never divides
// by almost zero.
float mean_abs_forcing(PdIn frc, std::size_t n) {
  float sum = 0.0f;
  int count = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (!ermiss(frc[k])) {
      sum += std::fabs(frc[k]);
      ++count;
    }
  float avg = count > 0 ? sum / static_cast<float>(count) : 1.0f;
  return std::fabs(avg) < 1e-6f ? 1.0f : avg;
}

// The first-derivative coefficient along one line of n points (stride
// apart from first): a = m (m+ - m-) / 2h - (o+ - o-) m^2 / (o 2h) inside,
// one-sided with the pair's means at both ends; m the factor along the
// line, o the other. A line of one point has no derivative.
void line_coefficients(PdIn m, PdIn o, std::size_t first, std::size_t stride, int n, float h, PdOut out) {
  auto p = [&](int k) { return first + static_cast<std::size_t>(k) * stride; };
  if (n < 2) {
    if (n == 1) out[p(0)] = 0.0f;
    return;
  }
  for (int k = 1; k < n - 1; ++k) {
    const float mk = m[p(k)], ok = o[p(k)];
    out[p(k)] = mk * (m[p(k + 1)] - m[p(k - 1)]) / (2.0f * h) - (o[p(k + 1)] - o[p(k - 1)]) * mk * mk / (ok * (2.0f * h));
  }
  // Both ends pass the lower index first, so the difference keeps its sign. With o constant, h = 1
  // and m = 1, 1.1, 1.2 the first end gives 0.1 * 1.05 = 0.105 and the middle 1.1 * 0.2 / 2 =
  // 0.11.
  auto end = [&](int a, int b) {
    const float mb = 0.5f * (m[p(a)] + m[p(b)]), ob = 0.5f * (o[p(a)] + o[p(b)]);
    return (m[p(b)] - m[p(a)]) * mb / h - (o[p(b)] - o[p(a)]) * mb * mb / (ob * h);
  };
  out[p(0)] = end(0, 1);
  out[p(n - 1)] = end(n - 2, n - 1);
}

struct Sweep {
  float sum = 0.0f;
  int count = 0;
};

// One sweep. The ring must be at least 1, because each point reads its four neighbours.
Sweep relax(const Grid& g, PdIn frc, PdIn rmx, PdIn rmy, PdIn aa, PdIn bb, float dx, float dy, int ring, float alpha,
            PdOut f) {
  Sweep s;
  for (int j = ring; j <= g.ky - 1 - ring; ++j)
    for (int i = ring; i <= g.kx - 1 - ring; ++i) {
      const std::size_t c = g.at(i, j), e = g.at(i + 1, j), w = g.at(i - 1, j), n = g.at(i, j + 1), so = g.at(i, j - 1);
      // A gap in the guess or forcing is skipped, as are the points beside a gap in the guess;
      // they keep their current value.
      if (ermiss(f[c]) || ermiss(f[e]) || ermiss(f[w]) || ermiss(f[n]) || ermiss(f[so]) || ermiss(frc[c])) continue;
      const float wx = rmx[c] * rmx[c] / (dx * dx), ay = rmy[c] * rmy[c] / (dy * dy);
      const float lap = wx * (f[e] + f[w] - 2.0f * f[c]) + ay * (f[n] + f[so] - 2.0f * f[c]) +
                        aa[c] * (f[e] - f[w]) / (2.0f * dx) + bb[c] * (f[n] - f[so]) / (2.0f * dy);
      const float r = lap - frc[c];
      // Updating in place lets later points of the same sweep use the new west and south values.
      // The divisor is the size of the centre coefficient, so alpha = 1 would cancel the residual
      // at this point and a larger alpha overshoots on purpose.
      f[c] = f[c] + r * alpha / (2.0f * (wx + ay));
      s.sum += std::fabs(r);
      ++s.count;
    }
  return s;
}

}  // namespace

void pd_slvp(PdIn frc, PdIn ges, int itypbc, PdIn rmx, PdIn rmy, int kxx, int kyy, float hddx, float hddy,
             PdOut aa, PdOut bb, PdOut fld, int& iret) {
  iret = 0;
  if (kxx < 1 || kyy < 1) {
    iret = PD_SHORT_GRID;
    return;
  }
  const std::size_t n = static_cast<std::size_t>(kxx) * static_cast<std::size_t>(kyy);
  if (frc.size() < n || ges.size() < n || rmx.size() < n || rmy.size() < n || aa.size() < n || bb.size() < n ||
      fld.size() < n) {
    iret = PD_SHORT_GRID;
    return;
  }
  const Grid g{kxx, kyy};
  // relax never writes the outer ring, so the guess copied here is also the boundary condition.
  for (std::size_t k = 0; k < n; ++k) fld[k] = ges[k];
  const float avg = mean_abs_forcing(frc, n);
  for (int j = 0; j < kyy; ++j) line_coefficients(rmx, rmy, g.at(0, j), 1, kxx, hddx, aa);
  // The factors swap roles and the stride is a whole row, so the same routine works down a column.
  for (int i = 0; i < kxx; ++i) line_coefficients(rmy, rmx, g.at(i, 0), static_cast<std::size_t>(kxx), kyy, hddy, bb);

  const int ring = itypbc == 0 ? 1 : 2;
  float alpha = 1.8f;
  for (int sweeps = 1;; ++sweeps) {
    const Sweep s = relax(g, frc, rmx, rmy, aa, bb, hddx, hddy, ring, alpha, fld);
    // With no point to relax (a grid narrower than the rings, or all gaps) the mean is 0 and the
    // solver ends after one sweep, returning the guess.
    const float mean = s.sum / static_cast<float>(s.count > 0 ? s.count : 1);
    const float percent = 100.0f * mean / avg;
    if (percent < 2.0f) {
      trace_printf("  Solver did %5d iterations. %% error = %5.2f, Average error = %13.5E\n", sweeps,
                  static_cast<double>(percent), static_cast<double>(mean));
      return;
    }
    // Relaxes harder while the error is large: 30 percent gives 1.8, 5 percent gives 1.55. Above
    // 50 percent the sum would pass 2, where over-relaxation no longer converges, so 1.95 is used.
    alpha = 1.5f + percent / 100.0f;
    if (alpha > 2.0f) alpha = 1.95f;
    if (sweeps > kMaxSweeps) {
      iret = PD_NOT_CONVERGED;
      trace_printf("  Solver did NOT converge. %% error = %f6.2\n", static_cast<double>(percent));
      return;
    }
  }
}

}  // namespace broma
