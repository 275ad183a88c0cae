// The scalar smoothers on a 1000 x 1000 internal grid with the operand in
// the store: one operator call per iteration. GWFS costs (2r + 1)^2 per
// point, r growing with the wavelength up to 99.
#include <benchmark/benchmark.h>

#include <string>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "op_bench.h"

namespace {

using namespace broma;

constexpr int kSide = 1000;

void stored(const char* name, float value) {
  int num = 0, iret = 0;
  dg_nxts(num, iret);
  dg_real(value, num, iret);
  dg_upsg("230101/0000", "", 500, -1, 1, 1, name, num, iret);
}

void push(const char* name) {
  ++_dgstck.itop;
  _dgstck.stack[_dgstck.itop] = name;
  _dgstck.istack[_dgstck.itop] = 0;
  _dgstck.icpntr[_dgstck.itop] = -1;
}

// The wavelength operand of GWFS sits under the field.
void call(void (*op)(int&), const char* wavelength, int& iret) {
  _dgstck.itop = -1;
  if (wavelength) push(wavelength);
  push("A");
  op(iret);
  int ier = 0;
  dg_frig(_dgstck.istack[_dgstck.itop], ier);
}

void run(benchmark::State& state, void (*op)(int&), const char* wavelength = nullptr) {
  reset_dg_state();
  int iret = 0;
  dg_intl_(iret);
  bench::operator_engine(kSide);
  stored("A", 3.5f);
  stored("N10", 10.0f);
  stored("N40", 40.0f);
  // Every slot gets its memory by the cheapest smoother.
  for (int k = 0; k < 2 * kDgMaxGrids; ++k) call(df_sm5s, nullptr, iret);
  for (auto _ : state) {
    call(op, wavelength, iret);
    benchmark::ClobberMemory();
  }
  if (iret != 0) state.SkipWithError(("operator failed: " + std::to_string(iret) + " " + _dgerr.errst.str()).c_str());
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
  reset_dg_state();
}

void BM_Sm5s(benchmark::State& s) { run(s, df_sm5s); }
void BM_Sm9s(benchmark::State& s) { run(s, df_sm9s); }
void BM_GwfsWavelength10(benchmark::State& s) { run(s, df_gwfs, "N10"); }
void BM_GwfsWavelength40(benchmark::State& s) { run(s, df_gwfs, "N40"); }
BENCHMARK(BM_Sm5s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sm9s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GwfsWavelength10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GwfsWavelength40)->Unit(benchmark::kMillisecond);

}  // namespace
