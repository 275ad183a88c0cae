// A host install (which computes the storm motion) of many rows: a real
// report resampled to that many levels, and a profile that runs on past the
// top of the atmosphere to 0 mb (cut at the pressure floor).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/input/host.h"
#include "support/soundings.h"

namespace {

using namespace broma;

// Host rows {OMEG, PRES, HGHT, TEMP, DWPT, DRCT, SPED}.
std::vector<float> resampled_report(int levels) {
  auto s = test::load_sounding_text(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt");
  std::vector<float> rows;
  if (!s) return rows;
  const float bottom = sndg_value(sfc(), getParmIndex("PRES"));
  const float top = top_pres();
  for (int i = 0; i < levels; ++i) {
    const float p = bottom - (bottom - top) * static_cast<float>(i) / static_cast<float>(levels - 1);
    for (float v : {-9999.0f, p, i_hght(p, 0), i_temp(p, 0), i_dwpt(p, 0), i_wdir(p, 0), i_wspd(p, 0)})
      rows.push_back(v);
  }
  reset_core_state();
  return rows;
}

// Cooling 6.5 C/km to -60 C, every dz metres, pressures on to 0 mb.
std::vector<float> past_the_top(int levels, float dz) {
  std::vector<float> rows;
  for (int i = 0; i < levels; ++i) {
    const float z = 110.0f + dz * static_cast<float>(i);
    const float t = std::max(25.0f - 6.5f * (z - 110.0f) / 1000.0f, -60.0f);
    const float p = 1000.0f * std::exp(-(z - 110.0f) / 8000.0f);
    for (float v : {-0.2f, p, z, t, t - 5.0f, 180.0f + static_cast<float>(i % 180), 15.0f}) rows.push_back(v);
  }
  return rows;
}

// A report's 50 levels from 1000 to 30 mb, then levels on from 1e-3 mb to
// 1e-7 mb, where the mixing ratio means nothing (cut at the floor).
std::vector<float> absurd_pressures(int levels) {
  std::vector<float> rows;
  for (int i = 0; i < levels; ++i) {
    const bool real = i < 50;
    const float p = real ? 1000.0f - 19.8f * static_cast<float>(i)
                         : 1e-3f * std::pow(1e-4f, static_cast<float>(i - 50) / static_cast<float>(levels - 50));
    const float z = real ? 110.0f + 600.0f * static_cast<float>(i) : 30000.0f + 10.0f * static_cast<float>(i);
    const float t = std::max(25.0f - 6.5f * (z - 110.0f) / 1000.0f, -60.0f);
    for (float v : {-0.2f, p, z, t, t - 10.0f, 250.0f, 40.0f}) rows.push_back(v);
  }
  return rows;
}

void install(benchmark::State& state, const std::vector<float>& rows) {
  for (auto _ : state) {
    reset_parcel_state();
    benchmark::DoNotOptimize(populateSndgData(rows.data(), static_cast<int>(rows.size() / kHostRowValues), 1));
  }
  state.counters["levels"] = numlvl;
}

void BM_ResampledReport(benchmark::State& state) {
  const std::vector<float> rows = resampled_report(static_cast<int>(state.range(0)));
  install(state, rows);
}
BENCHMARK(BM_ResampledReport)->Arg(250)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_PastTheTop(benchmark::State& state) {
  const std::vector<float> rows = past_the_top(32766, static_cast<float>(state.range(0)));
  install(state, rows);
}
BENCHMARK(BM_PastTheTop)->Arg(250)->Arg(25)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_AbsurdPressures(benchmark::State& state) {
  const std::vector<float> rows = absurd_pressures(static_cast<int>(state.range(0)));
  install(state, rows);
}
BENCHMARK(BM_AbsurdPressures)->Arg(2000)->Arg(10000)->Arg(32766)->Unit(benchmark::kMillisecond);

}  // namespace
