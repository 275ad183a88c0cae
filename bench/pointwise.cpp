// The pointwise operators on a 1000 x 1000 internal grid with both
// operands in the store: one operator call (pops found by header, result
// slot, one pass over the grid, header, push, close) per iteration.
#include <benchmark/benchmark.h>

#include <string>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "op_bench.h"

namespace {

using namespace broma;

constexpr int kSide = 1000;

int stored(const char* name, float value) {
  int num = 0, iret = 0;
  dg_nxts(num, iret);
  dg_real(value, num, iret);
  dg_upsg("230101/0000", "", 500, -1, 1, 1, name, num, iret);
  return num;
}

void set_up() {
  reset_dg_state();
  int iret = 0;
  dg_intl_(iret);
  bench::operator_engine(kSide);
  stored("A", 3.5f);
  stored("B", -1.25f);
}

// Pushes the operands by name as the evaluator does, B first.
void push(const char* name) {
  ++_dgstck.itop;
  _dgstck.stack[_dgstck.itop] = name;
  _dgstck.istack[_dgstck.itop] = 0;
  _dgstck.icpntr[_dgstck.itop] = -1;
}

void call(void (*op)(int&), int operands, int& iret) {
  _dgstck.itop = -1;
  if (operands == 2) push("B");
  push("A");
  op(iret);
  int ier = 0;
  dg_frig(_dgstck.istack[_dgstck.itop], ier);  // the caller is done with the result
}

void run(benchmark::State& state, void (*op)(int&), int operands) {
  set_up();
  int iret = 0;
  for (int k = 0; k < 2 * kDgMaxGrids; ++k) call(op, operands, iret);  // every slot has its memory
  for (auto _ : state) {
    call(op, operands, iret);
    benchmark::ClobberMemory();
  }
  if (iret != 0) state.SkipWithError(("operator failed: " + std::to_string(iret) + " " + _dgerr.errst.str()).c_str());
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
  reset_dg_state();
}

void BM_Add(benchmark::State& s) { run(s, df_add, 2); }
void BM_Sub(benchmark::State& s) { run(s, df_sub, 2); }
void BM_Mul(benchmark::State& s) { run(s, df_mul, 2); }
void BM_Quo(benchmark::State& s) { run(s, df_quo, 2); }
void BM_Avg(benchmark::State& s) { run(s, df_avg, 2); }
void BM_Abs(benchmark::State& s) { run(s, df_abs, 1); }
void BM_Gt(benchmark::State& s) { run(s, df_gt, 2); }
void BM_Mask(benchmark::State& s) { run(s, df_mask, 2); }
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Avg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mask)->Unit(benchmark::kMillisecond);

}  // namespace
