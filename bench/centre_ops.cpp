// GCWV and MTNG on a 100 x 100 CED internal grid at 0.1 degree steps
// about a centre near its middle, a masked block beside it: one operator
// call per iteration. GCWV walks every point to the centre in 10 km steps.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dv/dv.h"
#include "diaglib/grc/grc_nav.h"
#include "op_bench.h"
#include "plot_bench.h"

namespace {

using namespace broma;

constexpr int kSide = 100;

int stored(const char* name, float value, int& iret) {
  int num = 0;
  dg_nxts(num, iret);
  dg_real(value, num, iret);
  dg_upsg("230101/0000", "", 500, -1, 1, 1, name, num, iret);
  return num;
}

bool set_up() {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  bench::start_map_device();
  reset_dg_state();
  int ir = 0;
  dg_intl_(ir);
  std::array<float, kDgNavWords> nav{};
  grc_mnav("CED", kSide, kSide, 30.0f, -100.0f, 39.9f, -90.1f, 0, 0, 0, 1, nav, ir);
  grc_snav(kDgNavWords, nav, ir);
  if (ir != 0) return false;
  _dgfile.snav = nav;
  dg_snav(nav, ir);
  bench::operator_engine(kSide);
  for (const auto& [name, value] : {std::pair{"CLAT", 35.02f}, {"CLON", -95.03f}, {"DIR", 270.0f}, {"SPD", 5.0f},
                                    {"UW", 3.0f}, {"VW", 4.0f}})
    stored(name, value, ir);
  // A block of missing mask points east of the centre.
  const int mk = stored("MK", 1.0f, ir);
  for (int j = 45; j < 55; ++j)
    for (int i = 60; i < 63; ++i) _dggrid.dgg[static_cast<std::size_t>(mk - 1)].grid[j * kSide + i] = -9999.0f;
  dg_ltln(ir);
  return ir == 0 && _dggrid.gparmd[static_cast<std::size_t>(mk - 1)].view() == "MK";
}

// The operands, first written on top; vectors by their component pair.
void call(void (*op)(int&), std::initializer_list<const char*> operands, int& iret) {
  _dgstck.itop = -1;
  for (auto it = std::rbegin(operands); it != std::rend(operands); ++it) {
    const std::size_t k = static_cast<std::size_t>(++_dgstck.itop);
    _dgstck.stack[k] = *it;
    _dgstck.istack[k] = 0;
    _dgstck.icpntr[k] = -1;
  }
  op(iret);
  const int top = _dgstck.istack[static_cast<std::size_t>(_dgstck.itop)];
  int ier = 0;
  if (top > 100) dg_frig(top / 100, ier);
  dg_frig(top % 100, ier);
}

void run(benchmark::State& state, void (*op)(int&), std::initializer_list<const char*> operands) {
  if (!set_up()) state.SkipWithError("set-up failed");
  int iret = 0;
  call(op, operands, iret);
  for (auto _ : state) {
    call(op, operands, iret);
    benchmark::ClobberMemory();
  }
  if (iret != 0) state.SkipWithError(("operator failed: " + std::to_string(iret) + " " + _dgerr.errst.str()).c_str());
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
  reset_dg_state();
}

void BM_Gcwv(benchmark::State& s) { run(s, dv_gcwv, {"CLAT", "CLON", "MK"}); }
void BM_Mtng(benchmark::State& s) { run(s, dv_mtng, {"W", "CLAT", "CLON", "DIR", "SPD"}); }
BENCHMARK(BM_Gcwv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mtng)->Unit(benchmark::kMillisecond);

}  // namespace
