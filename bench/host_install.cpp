// A host install (which computes the storm motion) of many rows: a real
// report resampled to that many levels, and a profile that runs on past the
// top of the atmosphere to 0 mb (cut at the pressure floor). Then the host
// calls that lift a parcel from every level, one at a time and all of them
// in the order a host makes them, on large installs: a saturated tropical
// column, the same row repeated, the resampled report and the report's rows
// over and over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/input/host.h"
#include "app/pages/watch_type.h"
#include "app/render/slinky.h"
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

// Saturated from 1000 to 100 mb (test::saturated_tropical).
std::vector<float> saturated_tropical(int levels) {
  std::vector<float> rows;
  int i = 0;
  for (const test::ColumnLevel& l : test::saturated_tropical(levels)) {
    for (float v : {-0.2f, l.p, l.z, l.t, l.t, 200.0f + 0.05f * static_cast<float>(i % 1000),
                    10.0f + 40.0f * static_cast<float>(i) / levels})
      rows.push_back(v);
    ++i;
  }
  return rows;
}

std::vector<float> repeated(int levels) {
  std::vector<float> rows;
  for (int i = 0; i < levels; ++i)
    for (float v : {-0.2f, 1000.0f, 110.0f, 25.0f, 20.0f, 180.0f, 15.0f}) rows.push_back(v);
  return rows;
}

// The report's own rows over and over, as a host that sends one sounding
// many times in one array would.
std::vector<float> cycled_report(int levels) {
  std::vector<std::vector<float>> report;
  std::vector<float> rows;
  if (!test::read_sounding_rows(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt", report) || report.empty())
    return rows;
  for (int i = 0; i < levels; ++i) {
    const std::vector<float>& r = report[static_cast<std::size_t>(i) % report.size()];
    for (float v : {-9999.0f, r[0], r[1], r[2], r[3], r[4], r[5]}) rows.push_back(v);
  }
  return rows;
}

std::vector<float> shaped(int shape, int levels) {
  if (shape == 0) return saturated_tropical(levels);
  if (shape == 1) return repeated(levels);
  if (shape == 2) return resampled_report(levels);
  return cycled_report(levels);
}
const char* const kShapes[] = {"saturated", "repeated", "report", "cycled report"};

// Every host entry point in the order a host makes its calls.
float every_call() {
  float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, sum = 0;
  get_storm(&a, &b);
  get_effectLayertopBotPres(&a, &b);
  get_surface(&a, &b, &c);
  get_surfaceWind(&a, &b);
  ::define_parcel(3, 400.0f);
  sum += molk_ship();
  molk_bulk_rich2(&a);
  sum += ::uncapped_cape(&a, &b, -50.0f);
  for (float (*at)(float) : {itemp, idwpt, ihght, iwndu, iwndv, iomeg, iwdir, iwspd, ivtmp}) sum += at(700.0f);
  sum += ipres(3000.0f) + aglT(0, 3000);
  low_inv(&a, &b);
  mix_height(&a, &b, &c, &d, &e, &f, &g, 1);
  sum += molk_criticalAngel();
  HostCloudLayers clouds{};
  draw_Clouds(&clouds);
  sum += static_cast<float>(molk_ww_type());
  std::vector<float> path(kSlinkySlots);
  molk_visual1(path.data(), -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  return sum;
}

float one_call(int call) {
  float a = 0, b = 0;
  switch (call) {
    case 0:
      return ::uncapped_cape(&a, &b, -50.0f);
    case 1:
      get_effectLayertopBotPres(&a, &b);
      return a + b;
    case 2:
      return static_cast<float>(molk_ww_type());
    default:
      return every_call();
  }
}
// Installs the rows anew, untimed, so that nothing a call kept from the
// one before serves it.
void install_untimed(benchmark::State& state, const std::vector<float>& rows) {
  state.PauseTiming();
  reset_parcel_state();
  reset_techniques_state();
  populateSndgData(rows.data(), static_cast<int>(rows.size() / kHostRowValues), 1);
  ::define_parcel(3, 400.0f);
  state.ResumeTiming();
}

const char* const kCalls[] = {"uncapped_cape", "get_effectLayertopBotPres", "molk_ww_type", "every call"};

// Args: call, shape, rows.
void BM_HostCall(benchmark::State& state) {
  const int call = static_cast<int>(state.range(0)), shape = static_cast<int>(state.range(1));
  const std::vector<float> rows = shaped(shape, static_cast<int>(state.range(2)));
  for (auto _ : state) {
    install_untimed(state, rows);
    benchmark::DoNotOptimize(one_call(call));
  }
  state.SetLabel(std::string(kCalls[call]) + ", " + kShapes[shape]);
  state.counters["levels"] = numlvl;
}
BENCHMARK(BM_HostCall)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}, {2000, 8000, 16000, 32767}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The other entry points one at a time, each on a fresh install.
struct EntryPoint {
  const char* name;
  float (*call)();
};
const EntryPoint kEntryPoints[] = {
    {"molk_ship", [] { return molk_ship(); }},
    {"molk_bulk_rich2",
     [] {
       float brn = 0;
       molk_bulk_rich2(&brn);
       return brn;
     }},
    {"define_parcel 6",
     [] {
       ::define_parcel(6, 0.0f);
       return lplvals.pres;
     }},
    {"interpolations",
     [] {
       float sum = ipres(3000.0f);
       for (float (*at)(float) : {itemp, idwpt, ihght, iwndu, iwndv, iomeg, iwdir, iwspd, ivtmp}) sum += at(700.0f);
       return sum;
     }},
    {"getters",
     [] {
       float a = 0, b = 0, c = 0;
       get_surface(&a, &b, &c);
       get_surfaceWind(&a, &b);
       get_storm(&a, &b);
       return a + b + c;
     }},
    {"aglT, low_inv, mix_height",
     [] {
       float a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
       low_inv(&a, &b);
       mix_height(&a, &b, &c, &d, &e, &f, &g, 1);
       return aglT(0, 3000) + a + g;
     }},
    {"molk_criticalAngel", [] { return molk_criticalAngel(); }},
    {"draw_Clouds",
     [] {
       HostCloudLayers clouds{};
       draw_Clouds(&clouds);
       return static_cast<float>(clouds.n1 + clouds.n2);
     }},
    {"molk_visual1",
     [] {
       std::vector<float> path(kSlinkySlots);
       molk_visual1(path.data(), -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
       return path[0];
     }},
};

// Args: entry point, shape, rows; as above.
void BM_EachHostCall(benchmark::State& state) {
  const EntryPoint& e = kEntryPoints[state.range(0)];
  const int shape = static_cast<int>(state.range(1));
  const std::vector<float> rows = shaped(shape, static_cast<int>(state.range(2)));
  for (auto _ : state) {
    install_untimed(state, rows);
    benchmark::DoNotOptimize(e.call());
  }
  state.SetLabel(std::string(e.name) + ", " + kShapes[shape]);
  state.counters["levels"] = numlvl;
}
BENCHMARK(BM_EachHostCall)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 2, 3}, {8000, 32767}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
