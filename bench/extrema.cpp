// The extremum search on a 500 x 500 CED internal grid of smooth waves
// (about a hundred maxima and as many minima): both kinds per iteration,
// radius 3, with the visibility query, ranking and clustering.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_hilo.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/grc/grc_nav.h"
#include "op_bench.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "plot_bench.h"

namespace {

using namespace broma;

// Builds the map, the grid navigation and the engine state once, fills a 500 x 500 field with a
// product of waves, and times repeated dg_hilo_ searches of that unchanged field. set_up leaves
// its results in shared engine and map state rather than returning them, so it has to come before
// the search, and reset_dg_state clears the engine's part at the end.
constexpr int kSide = 500;

bool set_up() {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  bench::start_map_device();
  int ir = 0;
  gsmmap("CED", -90.0f, -180.0f, 90.0f, 180.0f, ir);
  if (ir != 0) return false;
  reset_dg_state();
  dg_intl_(ir);
  std::array<float, kDgNavWords> nav{};
  // The corners span 49.9 degrees over 499 row steps, so rows lie 0.1 degree apart and columns
  // about 0.14.
  grc_mnav("CED", kSide, kSide, 10.0f, -130.0f, 59.9f, -60.1f, 0, 0, 0, 1, nav, ir);
  _dgfile.snav = nav;
  dg_snav(nav, ir);
  bench::operator_engine(kSide);
  // The corners must equal those given to grc_mnav, or grid points would map to other places.
  gsgprj("CED", 0, 0, 0, kSide, kSide, 10.0f, -130.0f, 59.9f, -60.1f, ir);
  return ir == 0;
}

void BM_HiloSearch(benchmark::State& state) {
  if (!set_up()) state.SkipWithError("set-up failed");
  std::vector<float> grid(static_cast<std::size_t>(kSide) * kSide);
  // The waves repeat about every 57 columns and 70 rows, and each such cell holds two maxima and
  // two minima.
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      grid[static_cast<std::size_t>(j) * kSide + i] =
          std::sin(0.11f * static_cast<float>(i)) * std::cos(0.09f * static_cast<float>(j));
  // Room for 41,666 extrema of each kind.
  const int n = kSide * kSide / 6;
  std::vector<float> xa(n), ya(n), va(n), xi(n), yi(n), vi(n);
  int nmax = 0, nmin = 0, iret = 0;
  for (auto _ : state) {
    dg_hilo_(grid, kSide, kSide, 3, 0, n, n, 0, 0, 0, 0, nmax, xa, ya, va, nmin, xi, yi, vi, iret);
    benchmark::DoNotOptimize(nmax);
  }
  if (iret < 0 || nmax == 0) state.SkipWithError(("search failed: " + std::to_string(iret)).c_str());
  state.counters["maxima"] = nmax;
  state.counters["minima"] = nmin;
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
  reset_dg_state();
}
BENCHMARK(BM_HiloSearch)->Unit(benchmark::kMillisecond);

}  // namespace
