// The composite parameters on the severe-weather sounding of 22 May 2011 with
// the surface parcel and the right-mover motion set as after a load, and the
// model-layer precipitation type on columns of 60 and 400 layers.
#include "app/core/composites.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/ptype_model.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "support/soundings.h"

namespace {

using namespace broma;

// The resets come before the load so that no parcel or motion from an earlier benchmark remains. A
// failed load returns null with neither set.
std::unique_ptr<Sounding> install() {
  reset_core_state();
  reset_parcel_state();
  reset_techniques_state();
  auto s = test::load_sounding_text(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt");
  if (s) {
    float u, v;
    // The motion goes straight into the globals st_dir and st_spd, which the benchmarks below pass
    // on; u and v are only scratch.
    bunkers_storm_motion(u, v, st_dir, st_spd);
    define_parcel(1, 0.0f);
  }
  return s;
}

template <class F>
void run(benchmark::State& state, F f) {
  // Held until the loop ends, because the timed calls take no sounding argument.
  auto s = install();
  if (!s) {
    state.SkipWithError("no sounding");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(f());
}

void BM_scp(benchmark::State& state) {
  // The globals are read when the lambda runs, after install() has set them.
  run(state, [] { return scp(st_dir, st_spd); });
}
void BM_sigtorn(benchmark::State& state) {
  run(state, [] { return sigtorn(st_dir, st_spd); });
}
void BM_sigtorn_fixed(benchmark::State& state) {
  run(state, [] { return sigtorn_fixed(st_dir, st_spd); });
}
void BM_CB_sigtor(benchmark::State& state) {
  run(state, [] { return CB_sigtor(); });
}
void BM_sig_hail(benchmark::State& state) {
  // The arguments are all constants, so the result does not follow the loaded motion through them.
  run(state, [] { return sig_hail(3000, 13, 7.5f, -12, 25, 3500, -20, 0, 0, 25, 2000); });
}
BENCHMARK(BM_scp);
BENCHMARK(BM_sigtorn);
BENCHMARK(BM_sigtorn_fixed);
BENCHMARK(BM_CB_sigtor);
BENCHMARK(BM_sig_hail);

// Saturated from 900 to 500 hPa in a warm column, layers of equal depth.
void BM_calwxt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> t, q, p, pint, td(n), twet(n);
  // There are n + 1 interfaces, top first, from 10000 to 100000 Pa. With n = 60 each layer is 1500
  // Pa deep.
  for (int l = 0; l <= n; ++l) pint.push_back(10000.0f + 90000.0f * l / n);
  for (int l = 0; l < n; ++l) {
    const float pm = (pint[l] + pint[l + 1]) / 2;
    const float tk = 215.0f + 73.0f * (pm - 10000.0f) / 90000.0f;
    // Outside the saturated band the vapour pressure is half the saturation value.
    const double e = (pm >= 50000 && pm <= 90000 ? 1.0 : 0.5) * 610.78 *
                     std::exp(17.269 * (tk - 273.15) / (tk - 273.15 + 237.3));
    p.push_back(pm);
    t.push_back(tk);
    // Specific humidity from vapour pressure: at 273.15 K, near 81692 Pa, e is 610.78 and q about
    // 0.0047.
    q.push_back(static_cast<float>(0.622 * e / (pm - 0.378 * e)));
  }
  float ppt = 0;
  int iwx = 0;
  for (auto _ : state) {
    calwxt_(t, q, p, pint, td, twet, n, n, ppt, iwx);
    benchmark::DoNotOptimize(iwx);
  }
}
BENCHMARK(BM_calwxt)->Arg(60)->Arg(400);

}  // namespace
