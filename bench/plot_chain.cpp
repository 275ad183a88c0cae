// The coordinate chain from latitude/longitude to device coordinates on
// three maps, and the shipped map outlines drawn on a continental-US map
// into the entry-call recorder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/bounds/bounds.h"
#include "plot/grid/grid.h"
#include "plot/map/map.h"
#include "plot/map/outline.h"
#include "plot/transform/gtrans.h"
#include "plot_bench.h"
#include "support/hrecorder.h"

namespace {

using namespace broma;

struct MapCase {
  const char* proj;
  float a1, a2, a3, lat1, lon1, lat2, lon2;
  float lat0, lat_span, lon0, lon_span;  // where the points fall
};

void chain_to_device(benchmark::State& state, const MapCase& m) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  bench::start_map_device();
  int ir = 0;
  gsmprj(m.proj, m.a1, m.a2, m.a3, m.lat1, m.lon1, m.lat2, m.lon2, ir);
  if (ir != 0) state.SkipWithError("map set-up failed");
  const int n = 1000000;
  std::vector<float> lat(n), lon(n), x(n), y(n);
  for (int i = 0; i < n; ++i) {
    lat[i] = m.lat0 + m.lat_span * static_cast<float>(i % 1000) / 1000.0f;
    lon[i] = m.lon0 + m.lon_span * static_cast<float>(i / 1000) / 1000.0f;
  }
  for (auto _ : state) {
    gtrans("M", "D", n, lat, lon, x, y, ir);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_GtransCed(benchmark::State& s) {
  chain_to_device(s, {"CED", 0, 0, 0, -90, -180, 90, 180, -89, 178, -179, 358});
}
void BM_GtransPolarStr(benchmark::State& s) {
  chain_to_device(s, {"STR", 90, -100, 0, 10, -145, 10, 35, 15, 74, -180, 359});
}
void BM_GtransLcc(benchmark::State& s) {
  chain_to_device(s, {"LCC", 30, -95, 60, 20, -125, 50, -60, 20, 30, -125, 65});
}

void BM_OutlinesConus(benchmark::State& state) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVMAPS", BROMA_SOURCE_DIR "/data/tables/maps", 1);
  bench::start_map_device();
  int ir = 0;
  gsmprj("LCC", 25, -95, 25, 23, -120, 47, -64, ir);
  if (ir != 0) state.SkipWithError("map set-up failed");
  test::HRecorder rec;
  for (auto _ : state) {
    rec.clear();
    gdrmap(ir);
    if (ir != 0) state.SkipWithError("outlines not drawn");
  }
  state.counters["lines"] = static_cast<double>(rec.lines("hline").size());
}

// The visible part of a grid claiming ten billion points under a
// continental map, the map changed before every query so that nothing
// kept answers it: the scan is bounded by its lattice.
void BM_VisibleBoundsOfAHugeGrid(benchmark::State& state) {
  bench::start_map_device();
  int ir = 0;
  gsgprj("CED", 0, 0, 0, 100000, 100000, 10, -140, 60, -50, ir);
  float west = -120, xl = 0, yb = 0, xr = 0, yt = 0;
  for (auto _ : state) {
    west = west == -120 ? -121 : -120;
    gsmprj("LCC", 25, -95, 25, 23, west, 47, -64, ir);
    gqbnd("G", xl, yb, xr, yt, ir);
    if (ir != 0) state.SkipWithError("no bounds");
    benchmark::DoNotOptimize(xr);
  }
}

BENCHMARK(BM_GtransCed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleBoundsOfAHugeGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GtransPolarStr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GtransLcc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlinesConus)->Unit(benchmark::kMillisecond);

}  // namespace
