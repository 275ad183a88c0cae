// DDX and DDY on a 1000 x 1000 Lambert conic internal grid with the map
// factors cached: one operator call (pop, result slot, the stencil over
// the whole grid, header, push, close) per iteration; and GEO, two
// derivatives, the Coriolis parameter and two quotients.
#include <benchmark/benchmark.h>

#include <string>

#include "diaglib/df/df.h"
#include "diaglib/dv/dv.h"
#include "diaglib/dg/dg.h"
#include "op_bench.h"
#include "diaglib/dg/dg_geom.h"

namespace {

using namespace broma;

constexpr int kSide = 1000;

bool set_up() {
  if (!bench::lambert_engine(kSide)) return false;
  int ir = 0, num = 0;
  dg_nxts(num, ir);
  dg_real(3.5f, num, ir);
  dg_upsg("230101/0000", "", 500, -1, 1, 1, "A", num, ir);
  dg_mscl(ir);
  return ir == 0;
}

void call(void (*op)(int&), int& iret) {
  _dgstck.itop = 0;
  _dgstck.stack[0] = "A";
  _dgstck.istack[0] = 0;
  _dgstck.icpntr[0] = -1;
  op(iret);
  bench::free_top();
}

void run(benchmark::State& state, void (*op)(int&)) {
  bench::time_operator(state, kSide, set_up(), [op](int& iret) { call(op, iret); });
}

void BM_Ddx(benchmark::State& s) { run(s, df_ddx); }
void BM_Ddy(benchmark::State& s) { run(s, df_ddy); }
BENCHMARK(BM_Ddx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ddy)->Unit(benchmark::kMillisecond);
void BM_Geo(benchmark::State& s) { run(s, dv_geo); }
BENCHMARK(BM_Geo)->Unit(benchmark::kMillisecond);

}  // namespace
