// Layer winds, helicity and the stability indices on the severe-weather
// sounding of 22 May 2011, each routine on its own, with the surface parcel
// defined as after a load.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/winds.h"
#include "support/soundings.h"

namespace {

using namespace broma;

// Registers one benchmark per entry of a table of named closures. The routines take no sounding
// argument and work on the shared core and parcel state, so run calls install to reset and refill
// that state before timing a closure. The storm direction and speed here feed the storm-relative
// wind and helicity entries.
constexpr float kStormDir = 240.0f, kStormSpd = 30.0f;

// Returns null when the text cannot be read, and then no parcel is defined. The parcel must come
// after the load because it is taken from the loaded sounding.
std::unique_ptr<Sounding> install() {
  reset_core_state();
  reset_parcel_state();
  auto s = test::load_sounding_text(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt");
  if (s) define_parcel(1, 0.0f);
  return s;
}

// Fits the routines that share this shape, four outputs and two layer bounds, and passes on the
// fourth output as the result to keep.
float mean_wind_of(void (*fn)(float&, float&, float&, float&, float, float), float bottom, float top) {
  float u, v, d, s;
  fn(u, v, d, s, bottom, top);
  return s;
}

// Closures return a float so that run has a value to keep alive; other outputs go to locals and
// are dropped. Bounds of -1, -1 leave the choice of layer to the routine.
const std::vector<std::pair<const char*, std::function<float()>>> kRoutines = {
    {"mean_wind/850-200", [] { return mean_wind_of(mean_wind, 850, 200); }},
    {"mean_wind/parcel LFC-EL", [] { return mean_wind_of(mean_wind, -1, -1); }},
    {"mean_wind_npw/850-300", [] { return mean_wind_of(mean_wind_npw, 850, 300); }},
    {"sr_wind/0-3km",
     [] {
       float u, v, d, s;
       sr_wind(u, v, d, s, -1, -1, kStormDir, kStormSpd);
       return s;
     }},
    {"wind_shear/0-3km", [] { return mean_wind_of(wind_shear, -1, -1); }},
    {"wind_shear/sfc-500",
     [] {
       float u, v, d, s;
       // The surface pressure is looked up inside the closure, so that lookup is part of the
       // measured time.
       wind_shear(u, v, d, s, sndg_value(sfc(), getParmIndex("PRES")), 500);
       return s;
     }},
    {"helicity/0-3km",
     [] {
       float pos, neg;
       return helicity(pos, neg, 0, 3000, kStormDir, kStormSpd);
     }},
    {"helicity/effective surface",
     [] {
       float pos, neg;
       return helicity(pos, neg, -1, -1, kStormDir, kStormSpd);
     }},
    {"esfc/50", [] { return esfc(50); }},
    {"corfidi_MCS_motion",
     [] {
       float a, b, c, d, e, f, g, h;
       corfidi_MCS_motion(a, b, c, d, e, f, g, h);
       return d;
     }},
    {"max_wind",
     [] {
       float p, d, s;
       return max_wind(p, d, s, -1, -1);
     }},
    {"k_index", [] { float o; return k_index(o); }},
    {"t_totals",
     [] {
       float o, c, v;
       return t_totals(o, c, v);
     }},
    {"delta_t", [] { float o; return delta_t(o); }},
    {"vert_tot", [] { float o; return vert_tot(o); }},
    {"lapse_rate/700-500", [] { float o; return lapse_rate(o, 700, 500); }},
    {"ehi", [] { return ehi(2000, 300); }},
    {"precip_water", [] { float o; return precip_water(o, -1, -1); }},
    {"temp_lvl/-20", [] { float o; return temp_lvl(o, -20); }},
    {"wb_lvl/0", [] { float o; return wb_lvl(o, 0); }},
    {"top_moistlyr", [] { float o; return top_moistlyr(o); }},
    {"bulk_rich",
     [] {
       ParcelResult r;
       // Read when the closure runs, after install has defined the parcel, not when the table is
       // built. With the CAPE fixed at 3000, no parcel is lifted in the timed code.
       r.lpl_pres = lplvals.pres;
       r.cape = 3000;
       float o;
       return bulk_rich(o, r);
     }},
    {"cnvtv_temp/-1", [] { float o; return cnvtv_temp(o, -1); }},
    {"old_cnvtv_temp", [] { float o; return old_cnvtv_temp(o); }},
    {"sweat_index", [] { float o; return sweat_index(o); }},
    {"ThetaE_diff", [] { float o; return ThetaE_diff(o); }},
    {"Rogash_QPF", [] { float o; return Rogash_QPF(o); }},
};

void run(benchmark::State& state, const std::function<float()>& fn) {
  // Holds the sounding until the loop is over.
  const auto s = install();
  if (!s) {
    state.SkipWithError("cannot read the sounding");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(fn());
}

// Runs during static initialisation, before main. It must stay below kRoutines: objects in one
// file are initialised in order, and the loop would otherwise walk a vector not yet constructed.
const bool kRegistered = [] {
  for (const auto& [name, fn] : kRoutines)
    benchmark::RegisterBenchmark(name, run, fn)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
