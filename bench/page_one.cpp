// What one redraw of page one asks of the analysis core, on the three real
// soundings and on the severe-weather one resampled evenly in log pressure to
// 250-5,000 levels (as a high-resolution report or a model column would be):
// the six parcel kinds lifted, the indices, shears and helicities, both
// Bunkers motions, the effective layer, the downdraft CAPE and the
// composites. The sounding is installed as after a load (most-unstable
// parcel, right-mover storm motion); the set ends by putting that parcel back.
// "redraw" repeats the set on an unchanged sounding (what the analysis keeps
// from the last set serves); "after edit" marks the sounding changed before
// each set, as the redraw after a pointer edit finds it. "per_level" is the
// cost of one set divided by the levels: flat when the cost grows linearly
// with the levels. "PageOneValues" is the record page one and the printed
// tables read, in either form.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/core/composites.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/page_values.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "support/soundings.h"

namespace {

using namespace broma;

constexpr std::array<const char*, 3> kSoundings = {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"};

std::unique_ptr<Sounding> load(const char* name) {
  return test::load_sounding_text(std::string(BROMA_TEST_DATA_DIR) + "/soundings/" + name + ".txt");
}

// As after a load: the most-unstable parcel and the right-mover motion.
void as_loaded() {
  define_parcel(3, mu_layer);
  float u, v;
  bunkers_storm_motion(u, v, st_dir, st_spd);
}

float lift(short kind, float value) {
  define_parcel(kind, value);
  ParcelResult r;
  return parcel(r, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
}

float shear(float bottom, float top) {
  float u, v, d, s;
  wind_shear(u, v, d, s, bottom, top);
  return s;
}

// One redraw's worth; returns a sum so that nothing is left out.
float page_one_set() {
  const short user = lplvals.type;
  float sum = 0.0f, o, a, b;
  // The parcel table.
  sum += lift(1, 0.0f) + lift(4, mml_layer) + lift(2, 0.0f) + lift(3, mu_layer) + lift(6, 0.0f) +
         lift(5, user_level);
  define_parcel(user, parcel_settings_value(user));
  // Indices and lapse rates.
  const float psfc = sndg_value(sfc(), getParmIndex("PRES"));
  sum += precip_water(o, -1.0f, -1.0f) + k_index(o) + t_totals(o, a, b) + wb_lvl(o, 0.0f) + temp_lvl(o, 0.0f);
  sum += lapse_rate(o, psfc, pres_agl(3000.0f)) + lapse_rate(o, 850.0f, 500.0f) + lapse_rate(o, 700.0f, 500.0f);
  // Shears, mean winds, helicities and storm motions.
  sum += shear(psfc, pres_agl(1000.0f)) + shear(psfc, pres_agl(3000.0f)) + shear(psfc, pres_agl(6000.0f));
  float u, v, d, s;
  mean_wind(u, v, d, s, -1.0f, -1.0f);
  sr_wind(u, v, d, s, -1.0f, -1.0f, st_dir, st_spd);
  sum += s + helicity(a, b, 0.0f, 1000.0f, st_dir, st_spd) + helicity(a, b, 0.0f, 3000.0f, st_dir, st_spd) +
         helicity(a, b, -1.0f, -1.0f, st_dir, st_spd);
  bunkers_storm_motion(u, v, d, s);
  sum += s;
  bunkers_left_motion(u, v, d, s);
  sum += s;
  // The effective layer, the downdraft and the composites.
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  sum += dcape(o, a) + scp(st_dir, st_spd) + sigtorn(st_dir, st_spd);
  define_parcel(3, 400.0f);
  ParcelResult mu;
  parcel(mu, -1.0f, -1.0f, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float mumixr = mixratio(lplvals.pres, lplvals.dwpt);
  const float mlcape = lift(4, 100.0f);
  define_parcel(user, parcel_settings_value(user));
  float lr75, t500, fzl;
  lapse_rate(lr75, 700.0f, 500.0f);
  t500 = i_temp(500.0f, 0);
  fzl = hght_agl(temp_lvl(o, 0.0f));
  sum += sig_hail(mu.cape, mumixr, lr75, t500, kt_to_mps(shear(psfc, pres_agl(6000.0f))), fzl, mu.cin, 0.0f,
                  0.0f, 25.0f, mlcape);
  return sum;
}

void run(benchmark::State& state, std::unique_ptr<Sounding> s, const std::string& label) {
  if (!s) {
    state.SkipWithError("cannot read the sounding");
    return;
  }
  const bool edited = state.range(1) != 0;
  as_loaded();
  // A redraw finds what the last one kept: the first set is not timed.
  if (!edited) benchmark::DoNotOptimize(page_one_set());
  for (auto _ : state) {
    if (edited) sndg_changed();
    benchmark::DoNotOptimize(page_one_set());
  }
  state.SetLabel(label + (edited ? ", after edit" : ", redraw"));
  state.counters["levels"] = sndg_levels();
  state.counters["per_level"] =
      benchmark::Counter(sndg_levels(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void reset() {
  reset_core_state();
  reset_parcel_state();
  reset_techniques_state();
}

void BM_PageOneSet(benchmark::State& state) {
  reset();
  const char* name = kSoundings[static_cast<std::size_t>(state.range(0))];
  run(state, load(name), name);
}
BENCHMARK(BM_PageOneSet)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_PageOneSetResampled(benchmark::State& state) {
  reset();
  const int levels = static_cast<int>(state.range(0));
  auto s = load(kSoundings[0]);
  if (s) s = test::resampled(std::move(s), levels);
  run(state, std::move(s), std::string(kSoundings[0]) + ", " + std::to_string(levels) + " levels");
}
BENCHMARK(BM_PageOneSetResampled)
    ->ArgsProduct({{250, 500, 1000, 2000, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The record both pages read, as the screen and the print compute it.
void BM_PageOneValues(benchmark::State& state) {
  reset();
  auto s = load(kSoundings[static_cast<std::size_t>(state.range(0))]);
  if (!s) {
    state.SkipWithError("cannot read the sounding");
    return;
  }
  as_loaded();
  const PageForm form = state.range(1) == 0 ? PageForm::kScreen : PageForm::kPrint;
  benchmark::DoNotOptimize(page_one_values(form));
  for (auto _ : state) benchmark::DoNotOptimize(page_one_values(form));
  state.SetLabel(std::string(kSoundings[static_cast<std::size_t>(state.range(0))]) +
                 (form == PageForm::kScreen ? ", screen" : ", print"));
}
BENCHMARK(BM_PageOneValues)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
