// Defining and lifting the six parcel kinds on the real soundings, the lift
// alone, the surface, mixed-layer and most-unstable trio every page redraw
// lifts, and the moist adiabat every lift follows.
#include "app/core/parcel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"

namespace {

using namespace broma;

constexpr std::array<const char*, 3> kSoundings = {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"};
constexpr std::array<float, 7> kLayer = {0, 0, 0, 400, 100, 850, 0};  // by kind

// Installs the sounding state.range(0) names and labels the run with it and
// the parcel kind (0: none); without the sounding the run is skipped.
std::unique_ptr<Sounding> install(benchmark::State& state, short kind = 0, const std::string& suffix = "") {
  reset_core_state();
  reset_parcel_state();
  const std::string name = kSoundings[static_cast<std::size_t>(state.range(0))];
  auto s = test::load_sounding_text(std::string(BROMA_TEST_DATA_DIR) + "/soundings/" + name + ".txt");
  if (!s) {
    state.SkipWithError("cannot read the sounding");
    return s;
  }
  state.SetLabel((kind == 0 ? name : name + " kind " + std::to_string(kind)) + suffix);
  return s;
}

float lift(short kind) {
  define_parcel(kind, kLayer[static_cast<std::size_t>(kind)]);
  ParcelResult pcl;
  return parcel(pcl, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
}

void BM_DefineAndLift(benchmark::State& state) {
  const auto kind = static_cast<short>(state.range(1));
  const auto s = install(state, kind);
  if (!s) return;
  for (auto _ : state) benchmark::DoNotOptimize(lift(kind));
}
BENCHMARK(BM_DefineAndLift)->ArgsProduct({{0, 1, 2}, {1, 2, 3, 4, 5, 6}})->Unit(benchmark::kMicrosecond);

// A lift from a definition made once. Again: the same parcel each time, as
// a redraw lifts it (the lift kept from the last time serves). Fresh: each
// time a parcel not lifted since the sounding changed (one of 64 starting
// temperatures a hundredth of a degree apart).
void BM_Lift(benchmark::State& state) {
  const auto kind = static_cast<short>(state.range(1));
  const bool fresh = state.range(2) != 0;
  const auto s = install(state, kind, fresh ? ", fresh" : ", again");
  if (!s) return;
  define_parcel(kind, kLayer[static_cast<std::size_t>(kind)]);
  int k = 0;
  for (auto _ : state) {
    ParcelResult pcl;
    const float t = fresh ? lplvals.temp + 0.01f * static_cast<float>(k++ % 64) : lplvals.temp;
    benchmark::DoNotOptimize(parcel(pcl, -1.0f, -1.0f, lplvals.pres, t, lplvals.dwpt));
  }
}
BENCHMARK(BM_Lift)->ArgsProduct({{0, 1, 2}, {1, 2, 3, 4, 5, 6}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_SurfaceMixedMostUnstable(benchmark::State& state) {
  const auto s = install(state);
  if (!s) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lift(1));
    benchmark::DoNotOptimize(lift(4));
    benchmark::DoNotOptimize(lift(3));
  }
}
BENCHMARK(BM_SurfaceMixedMostUnstable)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One moist-adiabat step of 15 mb, each from the last as the walk takes
// them, from 1000 mb up to 120 mb and again.
void BM_Wetlift(benchmark::State& state) {
  float p = 1000.0f, t = 24.0f;
  for (auto _ : state) {
    const float p2 = p - 15.0f;
    t = wetlift(p, t, p2);
    benchmark::DoNotOptimize(t);
    p = p2;
    if (p < 120.0f) {
      p = 1000.0f;
      t = 24.0f;
    }
  }
}
BENCHMARK(BM_Wetlift)->Unit(benchmark::kNanosecond);

}  // namespace
