// The internal grid of a quarter-degree global grid (1440 x 721 points)
// under a continental plot area, set again as the model loader sets it
// after each time step.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_igrid.h"
#include "diaglib/grc/grc_nav.h"
#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/map/map.h"
#include "plot_bench.h"
#include "support/hrecorder.h"

namespace {

using namespace broma;

// The time step's adoption of the reference navigation.
bool adopt_global_grid() {
  int ir = 0;
  dg_intl_(ir);
  grc_mnav("CED", 1440, 721, -90, -180, 90, 179.75f, 0, 0, 0, 1, _dgsubg.refnav, ir);
  grc_snav(kDgNavWords, _dgsubg.refnav, ir);
  if (ir != 0) return false;
  _dgfile.snav = _dgsubg.refnav;
  dg_snav(_dgfile.snav, ir);
  _dgfile.dgset = 1;
  _dggrid.maxdgg = kDgMaxGrids;
  return ir == 0;
}

void BM_SubgridContinental(benchmark::State& state) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  bench::start_map_device();
  reset_dg_state();
  int ir = 0;
  gsmprj("LCC", 25, -95, 25, 23, -120, 47, -64, ir);
  if (ir != 0 || !adopt_global_grid()) state.SkipWithError("set-up failed");
  int imll = 0, jmll = 0, imur = 0, jmur = 0;
  for (auto _ : state) {
    dgc_subg_("N", kDgSubgMaxGrid, imll, jmll, imur, jmur, ir);
    if (ir != 0) state.SkipWithError("dgc_subg_ failed");
    benchmark::DoNotOptimize(imur);
  }
  state.counters["kxd"] = _dgfile.kxd;
  state.counters["kyd"] = _dgfile.kyd;
}
BENCHMARK(BM_SubgridContinental)->Unit(benchmark::kMillisecond);

// A map changed before every set-up: the plot area is found anew by
// testing every point of the reference grid.
void BM_SubgridAfterMapChange(benchmark::State& state) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  bench::start_map_device();
  reset_dg_state();
  if (!adopt_global_grid()) state.SkipWithError("set-up failed");
  int imll = 0, jmll = 0, imur = 0, jmur = 0, ir = 0;
  float west = -120;
  for (auto _ : state) {
    west = west == -120 ? -121 : -120;
    gsmprj("LCC", 25, -95, 25, 23, west, 47, -64, ir);
    dgc_subg_("N", kDgSubgMaxGrid, imll, jmll, imur, jmur, ir);
    if (ir != 0) state.SkipWithError("dgc_subg_ failed");
    benchmark::DoNotOptimize(imur);
  }
}
BENCHMARK(BM_SubgridAfterMapChange)->Unit(benchmark::kMillisecond);

}  // namespace
