// The kinematics on a 1000 x 1000 Lambert conic internal grid with the
// map factors and their derivative products cached: DIV and VOR (two
// derivatives and one pass), LAP (GRAD, then DIV) and DIVT (INAD, DIV,
// LAP, KCRS, SMUL and DIV through the stack), one call per iteration.
#include <benchmark/benchmark.h>

#include <string>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dv/dv.h"
#include "op_bench.h"

namespace {

using namespace broma;

constexpr int kSide = 1000;

// The wind's slots and the scalar's, held by the request's level.
struct Operands {
  int u = 0, v = 0, s = 0;
};

int filled(float value, std::string_view name, int& ir) {
  int num = 0;
  dg_nxts(num, ir);
  dg_real(value, num, ir);
  dg_upsg("230101/0000", "", 500, -1, 1, 1, name, num, ir);
  return num;
}

bool set_up(Operands& o) {
  if (!bench::lambert_engine(kSide)) return false;
  int ir = 0;
  o.u = filled(12.0f, "UW", ir);
  o.v = filled(-4.0f, "VW", ir);
  o.s = filled(5600.0f, "A", ir);
  dg_dmsf(ir);
  return ir == 0;
}

// The operands on the stack, the first on top; the result freed after.
void call(const Operands& o, bool scalar, bool vector, void (*op)(int&), int& iret) {
  _dgstck.itop = -1;
  const auto push = [](std::string_view name, int num) {
    const auto k = static_cast<std::size_t>(++_dgstck.itop);
    _dgstck.stack[k] = name;
    _dgstck.istack[k] = num;
    _dgstck.icpntr[k] = -1;
  };
  if (vector) push("", o.u * 100 + o.v);
  if (scalar) push("A", 0);
  op(iret);
  bench::free_top();
}

void run(benchmark::State& state, bool scalar, bool vector, void (*op)(int&)) {
  Operands o;
  const bool ready = set_up(o);
  bench::time_operator(state, kSide, ready, [&](int& iret) { call(o, scalar, vector, op, iret); });
}

void BM_Div(benchmark::State& s) { run(s, false, true, dv_div); }
void BM_Vor(benchmark::State& s) { run(s, false, true, dv_vor); }
void BM_Lap(benchmark::State& s) { run(s, true, false, df_lap); }
void BM_Divt(benchmark::State& s) { run(s, true, true, dv_divt); }
BENCHMARK(BM_Div)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Divt)->Unit(benchmark::kMillisecond);

}  // namespace
