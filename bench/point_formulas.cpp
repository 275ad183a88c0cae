// Point formulas over a 1,000,000-point grid, and the Poisson solver on a
// 201 x 201 flat grid relaxed to convergence.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "diaglib/pd/pd.h"

namespace {

using namespace broma;
constexpr int kPoints = 1000000;

// Values climb evenly from lo, or fall when hi is below lo. The divisor is kPoints rather than
// kPoints - 1, so hi itself is the limit and not an element: ramp(200, 320) holds 260 at index
// 500000.
std::vector<float> ramp(float lo, float hi) {
  std::vector<float> v(kPoints);
  for (int k = 0; k < kPoints; ++k) v[static_cast<std::size_t>(k)] = lo + (hi - lo) * static_cast<float>(k) / kPoints;
  return v;
}

void BM_TmkcMillion(benchmark::State& state) {
  const auto t = ramp(200.0f, 320.0f);
  std::vector<float> out(kPoints);
  int iret = 0;
  for (auto _ : state) {
    pd_tmkc(t, kPoints, out, iret);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TmkcMillion)->Unit(benchmark::kMillisecond);

void BM_MixrMillion(benchmark::State& state) {
  const auto td = ramp(-40.0f, 30.0f), p = ramp(1050.0f, 100.0f);
  std::vector<float> out(kPoints);
  int iret = 0;
  for (auto _ : state) {
    pd_mixr(td, p, kPoints, out, iret);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MixrMillion)->Unit(benchmark::kMillisecond);

void BM_ThteMillion(benchmark::State& state) {
  // The three ramps fall together, which keeps the dewpoint below the temperature at every point,
  // by 15 degrees at the first and about 10 at the last.
  const auto p = ramp(1050.0f, 100.0f), t = ramp(35.0f, -60.0f), td = ramp(20.0f, -70.0f);
  std::vector<float> out(kPoints);
  int iret = 0;
  for (auto _ : state) {
    pd_thte(p, t, td, kPoints, out, iret);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ThteMillion)->Unit(benchmark::kMillisecond);

// f = x^2 + y^2 from its exact boundary, the interior guessed with an
// error of up to +-1 at every point; and the worst case, all 513 sweeps.
struct Paraboloid {
  static constexpr int n = 201;
  std::vector<float> frc, ges, one, aa, bb, fld;
  // The forcing is 4 everywhere because the Laplacian of x^2 + y^2 is 2 + 2. Noisy selects the
  // starting guess inside the boundary: the exact answer plus an error, or plain zero.
  explicit Paraboloid(bool noisy)
      : frc(n * n, 4.0f), ges(n * n), one(n * n, 1.0f), aa(n * n), bb(n * n), fld(n * n) {
    unsigned seed = 12345;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const bool edge = i == 0 || j == 0 || i == n - 1 || j == n - 1;
        // The generator starts from a fixed seed and steps at every point, so each run gets the
        // same field. Its unsigned arithmetic wraps by definition.
        seed = seed * 1103515245u + 12345u;
        // Fifteen bits, 0 to 32767, divided by 16383.5 give 0 to 2, and subtracting one centres
        // the error on zero.
        const float noise = noisy ? static_cast<float>(seed >> 16 & 0x7fff) / 16383.5f - 1.0f : 0.0f;
        ges[static_cast<std::size_t>(j * n + i)] = edge ? static_cast<float>(i * i + j * j)
                                                        : (noisy ? static_cast<float>(i * i + j * j) + noise : 0.0f);
      }
  }
  int solve() {
    int iret = 0;
    // The solver's verdict line goes to /dev/null, not into the table.
    std::fflush(stdout);
    // The redirection works on descriptor 1, beneath stdio, so the order matters: text buffered
    // earlier is flushed to the real output before the switch, and the solver's own text is
    // flushed into /dev/null before the saved descriptor returns.
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    pd_slvp(frc, ges, 0, one, one, n, n, 1.0f, 1.0f, aa, bb, fld, iret);
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
    return iret;
  }
};

void BM_PoissonFlat201ToConvergence(benchmark::State& state) {
  Paraboloid g(true);
  int iret = 0;
  for (auto _ : state) {
    iret = g.solve();
    benchmark::DoNotOptimize(g.fld.data());
  }
  if (iret != 0) state.SkipWithError("did not converge");
}
BENCHMARK(BM_PoissonFlat201ToConvergence)->Unit(benchmark::kMillisecond);

void BM_PoissonFlat201AllSweeps(benchmark::State& state) {
  Paraboloid g(false);
  for (auto _ : state) {
    // The return code is only kept from being optimised away, not checked: starting from zero,
    // this run measures the sweeps and not the convergence.
    benchmark::DoNotOptimize(g.solve());
    benchmark::DoNotOptimize(g.fld.data());
  }
}
BENCHMARK(BM_PoissonFlat201AllSweeps)->Unit(benchmark::kMillisecond);

}  // namespace
