// The transfer onto a 1,000,000-point internal grid once the position
// grids are made: bilinear values, area averages, and turning a wind pair.
#include <benchmark/benchmark.h>

#include <vector>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_rotate.h"
#include "diaglib/dg/dg_t2ig.h"

namespace {

using namespace broma;

// Times dg_g2gi with two rules and dg_grel_ on a wind pair, each giving 1000 x 1000 points. The
// transfers take their input and positions as plain arrays, while the wind run first places its
// rotation grids in the global store.
constexpr int kOut = 1000;

// Output points spaced step input lengths apart, from column and row 1.
struct Positions {
  std::vector<float> x, y;
  explicit Positions(float step) {
    for (int j = 0; j < kOut; ++j)
      for (int i = 0; i < kOut; ++i) {
        x.push_back(1.0f + static_cast<float>(i) * step);
        y.push_back(1.0f + static_cast<float>(j) * step);
      }
  }
};

std::vector<float> field(int kx, int ky) {
  std::vector<float> v(static_cast<std::size_t>(kx) * static_cast<std::size_t>(ky));
  // The values repeat every 977 points, which divides neither input width, so neighbouring rows
  // differ.
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = static_cast<float>(k % 977) * 0.5f;
  return v;
}

void transfer(benchmark::State& state, int rule, float step) {
  // The margin of 2 keeps the last position inside: step 0.5 gives 502 columns and a last position
  // of 500.5.
  const int kin = static_cast<int>(static_cast<float>(kOut) * step) + 2;
  const std::vector<float> in = field(kin, kin);
  const Positions p(step);
  std::vector<float> out(static_cast<std::size_t>(kOut) * kOut);
  for (auto _ : state) {
    // Fresh copies give each transfer the same positions, whatever the call does to them; the
    // copying is timed too.
    std::vector<float> x = p.x, y = p.y;
    int iret = 0;
    dg_g2gi(rule, 0, kin, kin, in, kOut, kOut, x, y, out, iret);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kOut * kOut);
}

void BM_Bilinear(benchmark::State& state) { transfer(state, 2, 0.5f); }
void BM_AreaAverage(benchmark::State& state) { transfer(state, 0, 2.5f); }

// A wind pair turned north-relative to grid-relative with the rotation
// grids made.
void BM_TurnWind(benchmark::State& state) {
  int iret = 0;
  reset_dg_state();
  dg_intl_(iret);
  _dgfile.kxd = _dgfile.kyd = kOut;
  _dgfile.kxyd = kOut * kOut;
  _dgfile.dgset = 1;
  _dgarea.ksub1 = 1;
  _dgarea.ksub2 = kOut * kOut;
  _dggrid.maxdgg = kDgMaxGrids;
  int c = 0, s = 0, cm = 0;
  dg_cndg("WIND_ROT_COS", c, cm, iret);
  dg_cndg("WIND_ROT_SIN", s, cm, iret);
  // 0.8 and 0.6 are a cosine and sine of one angle, as their squares add up to 1.
  dg_real(0.8f, c, iret);
  dg_real(0.6f, s, iret);
  _dgrtwd.irtcos = c;
  _dgrtwd.irtsin = s;
  std::vector<float> u(static_cast<std::size_t>(kOut) * kOut, 3.0f), v(u.size(), -4.0f);
  for (auto _ : state) {
    // The result replaces the input, so each iteration turns the previous wind again. A pure
    // rotation keeps its speed near 5, so the values do not grow.
    dg_grel_(u, v, u, v, iret);
    benchmark::DoNotOptimize(u.data());
  }
  state.SetItemsProcessed(state.iterations() * kOut * kOut);
  reset_dg_state();
}

BENCHMARK(BM_Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AreaAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnWind)->Unit(benchmark::kMillisecond);

}  // namespace
