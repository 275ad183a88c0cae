#pragma once
// The engine state an operator benchmark runs in: a square internal grid
// of side points taken as set up, file entry 1, the default time, level
// and coordinate, and the request's nesting level open.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/dg/dgcmn.h"
#include "diaglib/grc/grc_nav.h"
#include "plot_bench.h"

namespace broma::bench {

inline void operator_engine(int side) {
  int iret = 0;
  _dgfile.kxd = side;
  _dgfile.kyd = side;
  _dgfile.kxyd = side * side;
  _dgfile.dgset = 1;
  _dgfile.idlun = 1;
  _dgfile.idflnm[0] = 1;
  _dgarea = DgArea{1, side, 1, side, 0, 1, side, 1, side, 1, side * side};
  _dggrid.maxdgg = kDgMaxGrids;
  _nfile.nucode = 1;
  dg_stlv("230101/0000", "500", "PRES", "", "A", iret);
  _dginpt.ddttim1 = "230101/0000";  // the time of operands pushed without a token
  _dggrid.isubid = 0;
  dg_ssub(iret);
}

// The same on a fresh engine whose internal grid is a side x side Lambert
// conic grid over North America; false when its navigation is refused.
inline bool lambert_engine(int side) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  start_map_device();
  reset_dg_state();
  int ir = 0;
  dg_intl_(ir);
  std::array<float, kDgNavWords> nav{};
  grc_mnav("LCC", side, side, 12.19f, -133.459f, 57.29f, -49.385f, 25, -95, 25, 1, nav, ir);
  grc_snav(kDgNavWords, nav, ir);
  if (ir != 0) return false;
  _dgfile.snav = nav;
  dg_snav(nav, ir);
  operator_engine(side);
  return true;
}

// Frees the result an operator left on top of the stack: a scalar's slot
// or both of a vector's.
inline void free_top() {
  int ier = 0;
  const int n = _dgstck.istack[static_cast<std::size_t>(_dgstck.itop)];
  if (n > 99) dg_frig(n / 100, ier);
  dg_frig(n > 99 ? n % 100 : n, ier);
}

// Times call(iret) once per iteration, after a warm-up that takes every
// slot of the store twice round, and reports the points per second of the
// side x side grid; the engine is reset after. ready is what the set-up
// gave.
template <class Call>
void time_operator(benchmark::State& state, int side, bool ready, Call call) {
  if (!ready) state.SkipWithError("set-up failed");
  int iret = 0;
  for (int k = 0; k < 2 * kDgMaxGrids; ++k) call(iret);
  for (auto _ : state) {
    call(iret);
    benchmark::ClobberMemory();
  }
  if (iret != 0) state.SkipWithError(("operator failed: " + std::to_string(iret) + " " + _dgerr.errst.str()).c_str());
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * side * side, benchmark::Counter::kIsRate);
  reset_dg_state();
}

}  // namespace broma::bench
