// FRNT and QVEC of a theta field in a wind on a 500 x 500 Lambert conic
// internal grid with the map factors and their derivative products
// cached: one operator call per iteration, with the gradient,
// deformation, divergence and vector derivatives it runs through the
// stack.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dv/dv.h"
#include "op_bench.h"

namespace {

using namespace broma;

constexpr int kSide = 500;
int theta = 0, wind_u = 0, wind_v = 0;

// A slot named parm holding f of its column and row.
int slot_of(const char* parm, float (*f)(int i, int j), int& ir) {
  int num = 0;
  dg_nxts(num, ir);
  std::span<float> g;
  int kx = 0, ky = 0, k1 = 0, k2 = 0;
  dg_getg(num, g, kx, ky, k1, k2, ir);
  for (int j = 1; j <= kSide; ++j)
    for (int i = 1; i <= kSide; ++i) g[static_cast<std::size_t>((j - 1) * kSide + i - 1)] = f(i, j);
  dg_upsg("230101/0000", "", 500, -1, 1, 1, parm, num, ir);
  return num;
}

bool set_up() {
  if (!bench::lambert_engine(kSide)) return false;
  int ir = 0;
  theta = slot_of("THTA", [](int i, int j) { return 280.0f + 0.01f * i + 0.03f * j + 0.00002f * i * j; }, ir);
  wind_u = slot_of("UW", [](int i, int j) { return 10.0f + 0.02f * j - 0.01f * i; }, ir);
  wind_v = slot_of("VW", [](int i, int j) { return -3.0f + 0.015f * i + 5.0f * std::sin(0.01f * j); }, ir);
  dg_dmsf(ir);
  return ir == 0;
}

void call(void (*op)(int&), int& iret) {
  _dgstck.itop = 1;
  _dgstck.stack[0] = "";
  _dgstck.istack[0] = wind_u * 100 + wind_v;
  _dgstck.stack[1] = "";
  _dgstck.istack[1] = theta;
  op(iret);
  bench::free_top();
}

void run(benchmark::State& state, void (*op)(int&)) {
  bench::time_operator(state, kSide, set_up(), [op](int& iret) { call(op, iret); });
}

void BM_Frnt(benchmark::State& s) { run(s, dv_frnt); }
void BM_Qvec(benchmark::State& s) { run(s, dv_qvec); }
BENCHMARK(BM_Frnt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Qvec)->Unit(benchmark::kMillisecond);

}  // namespace
