// The effective inflow layer, the Bunkers motions and the downdraft CAPE on
// the severe-weather sounding of 22 May 2011 as reported and resampled to
// many levels (as a high-resolution report would be), with the surface
// parcel defined as after a load; each once on an unchanged sounding and
// once as the first call after an edit.
#include "app/core/effective.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "support/soundings.h"

namespace {

using namespace broma;

std::unique_ptr<Sounding> load_real() {
  return test::load_sounding_text(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt");
}

// levels 0: the report itself; otherwise the report interpolated to that
// many levels evenly spaced in pressure from its surface to its top.
std::unique_ptr<Sounding> install(int levels) {
  reset_core_state();
  reset_parcel_state();
  reset_techniques_state();
  auto s = load_real();
  if (s && levels > 0) {
    const float bottom = sndg_value(sfc(), getParmIndex("PRES"));
    const float top = top_pres();
    std::vector<std::vector<float>> rows;
    for (int i = 0; i < levels; ++i) {
      const float p = bottom + (top - bottom) * static_cast<float>(i) / static_cast<float>(levels - 1);
      rows.push_back({p, i_hght(p, 0), i_temp(p, 0), i_dwpt(p, 0), i_wdir(p, 0), i_wspd(p, 0)});
    }
    s.reset();
    s = test::install_sounding(test::kObservedColumns, rows);
  }
  if (s) define_parcel(1, 0.0f);
  return s;
}

std::string label(int levels) { return levels > 0 ? std::to_string(levels) + " levels" : "as reported"; }

// Levels of the current sounding from the bottom to the top pressure.
int levels_between(float bottom, float top) {
  int count = 0;
  const int pc = getParmIndex("PRES");
  for (int i = 0; i < sndg_levels(); ++i)
    if (sndg_value(i, pc) <= bottom && sndg_value(i, pc) >= top) ++count;
  return count;
}

// Args: levels (0 the report itself) and whether the sounding is marked
// changed before each search (the first search after an edit), or not (a
// search repeated on the same sounding finds what the last one kept).
void run_layer(benchmark::State& state, void (*layer)(float&, float&, float, float)) {
  const int levels = static_cast<int>(state.range(0));
  const bool edited = state.range(1) != 0;
  const auto s = install(levels);
  if (!s) {
    state.SkipWithError("cannot read the sounding");
    return;
  }
  float bottom = -9999.0f, top = -9999.0f;
  // A search repeated finds what the last one kept: the first is not timed.
  if (!edited) layer(bottom, top, 100.0f, -250.0f);
  for (auto _ : state) {
    if (edited) sndg_changed();
    layer(bottom, top, 100.0f, -250.0f);
    benchmark::DoNotOptimize(bottom);
    benchmark::DoNotOptimize(top);
  }
  // The lifts of the top search: every level of the layer and the one above.
  const int lifted = levels_between(bottom, top) + 1;
  state.SetLabel(label(levels) + ", layer " + std::to_string(static_cast<int>(bottom)) + "-" +
                 std::to_string(static_cast<int>(top)) + " mb" + (edited ? ", after edit" : ", again"));
  state.counters["levels"] = sndg_levels();
  state.counters["lifted"] = lifted;
  // Seconds per lifted level and sounding level: flat when each lift costs
  // one walk through the sounding.
  state.counters["s_per_lift_level"] =
      benchmark::Counter(static_cast<double>(lifted) * sndg_levels(),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EffectiveInflowLayer(benchmark::State& state) { run_layer(state, effective_inflow_layer); }
BENCHMARK(BM_EffectiveInflowLayer)
    ->ArgsProduct({{0, 150, 250, 300, 500, 1000, 2000, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_EffectiveInflowLayerThermo(benchmark::State& state) { run_layer(state, effective_inflow_layer_thermo); }
BENCHMARK(BM_EffectiveInflowLayerThermo)->ArgsProduct({{0, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void run(benchmark::State& state, const std::function<float()>& fn) {
  const int levels = static_cast<int>(state.range(0));
  const bool edited = state.range(1) != 0;
  const auto s = install(levels);
  if (!s) {
    state.SkipWithError("cannot read the sounding");
    return;
  }
  state.SetLabel(label(levels) + (edited ? ", after edit" : ", again"));
  if (!edited) benchmark::DoNotOptimize(fn());
  for (auto _ : state) {
    if (edited) sndg_changed();
    benchmark::DoNotOptimize(fn());
  }
}

void BM_MeanEffectiveLayerParcel(benchmark::State& state) {
  run(state, [] {
    define_parcel(6, 0.0f);
    return lplvals.pres;
  });
}
BENCHMARK(BM_MeanEffectiveLayerParcel)->ArgsProduct({{0, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_Esfc(benchmark::State& state) {
  run(state, [] { return esfc(50.0f); });
}
BENCHMARK(BM_Esfc)->ArgsProduct({{0, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The speed of a storm motion.
float motion_speed(void (*motion)(float&, float&, float&, float&)) {
  float u, v, d, s;
  motion(u, v, d, s);
  return s;
}

void BM_BunkersRight(benchmark::State& state) {
  run(state, [] { return motion_speed(bunkers_storm_motion); });
}
BENCHMARK(BM_BunkersRight)->ArgsProduct({{0, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_BunkersLeft(benchmark::State& state) {
  run(state, [] { return motion_speed(bunkers_left_motion); });
}
BENCHMARK(BM_BunkersLeft)->ArgsProduct({{0, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_Dcape(benchmark::State& state) {
  run(state, [] {
    float out, downtemp;
    return dcape(out, downtemp);
  });
}
BENCHMARK(BM_Dcape)->ArgsProduct({{0, 250, 500, 1000, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
