// gtrans between latitude/longitude and the image plane on the satellite
// maps of the GOES, GVAR, Meteosat, MSG, radar, Mollweide and GMS
// navigations, a million points each way; and the satellite set-up with
// its edge scan, on those images and on headers that claim huge images.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "plot/access/records.h"
#include "plot/access/startup.h"
#include "plot/satellite/satellite.h"
#include "plot/transform/gtrans.h"
#include "plot/transform/mcidas/nvx.h"
#include "support/hrecorder.h"
#include "support/gms_block.h"
#include "support/nav_blocks.h"

namespace {

using namespace broma;

// Times map conversions and the satellite set-up over a table of image cases. A case joins a
// navigation block and area directory with the image size and a latitude/longitude box; start_map
// builds the map from the first three, and earth_points fills the box with sample points. Going to
// the image is timed directly, while going to the earth first needs one untimed pass to get image
// positions. The plot and navigation state is global, so a benchmark must call start_map before
// its loop to clear what the previous one left.
struct SatCase {
  test::NavBlock nav;
  std::vector<int> area;
  int nx, ny;                         // file pixels
  float lat0, lat_span, lon0, lon_span;  // where the earth points fall
};

// Tied to the 1000 x 1000 grid in earth_points: with a larger count i / 1000 would pass 999 and
// the longitudes would run beyond the box.
constexpr int kPoints = 1000000;

// Resets come first, then the device, the mode and the satellite map, since the later calls work
// on the global state the earlier ones leave. The result is true when gsatmg leaves a zero status.
bool start_map(const SatCase& c) {
  // The last argument makes this replace a ZAVTBL already in the environment, so the tables are
  // those of the source tree.
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  reset_plot_state();
  reset_nvx_state();
  // The name registered here is the one gsdeva opens below; change both together.
  test::fake_device("BENCH", test::DeviceTable::xw, 0, 849, 879, 0);
  ginit();
  int unit = 1, ir = 0;
  gsdeva("BENCH", unit, "", 0, 0, 0, ir);
  gsmode(1, ir);
  // The image range runs from 1, 1 to nx, ny, that is, the whole image the case claims.
  gsatmg("bench.area", c.area, c.nav, 1, 1, c.nx, c.ny, ir);
  return ir == 0;
}

// Latitude runs fastest and longitude steps once per 1000 points. For the Meteosat box, i = 250500
// gives latitude -60 + 120 * 0.5 = 0 and longitude -60 + 120 * 0.25 = -30. The largest fraction is
// 0.999, so the far edge of the box is not reached. Both vectors must already hold kPoints
// elements, as they are written by index.
void earth_points(const SatCase& c, std::vector<float>& lat, std::vector<float>& lon) {
  for (int i = 0; i < kPoints; ++i) {
    lat[i] = c.lat0 + c.lat_span * static_cast<float>(i % 1000) / 1000.0f;
    lon[i] = c.lon0 + c.lon_span * static_cast<float>(i / 1000) / 1000.0f;
  }
}

void to_image(benchmark::State& state, const SatCase& c) {
  // SkipWithError does not return from here, but a skipped state gives the timed loop no
  // iterations.
  if (!start_map(c)) state.SkipWithError("satellite set-up failed");
  std::vector<float> lat(kPoints), lon(kPoints), x(kPoints), y(kPoints);
  earth_points(c, lat, lon);
  int ir = 0;
  for (auto _ : state) {
    gtrans("M", "L", kPoints, lat, lon, x, y, ir);
    benchmark::DoNotOptimize(x.data());
  }
  // Counting points instead of calls makes the reported rate points per second.
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void to_earth(benchmark::State& state, const SatCase& c) {
  if (!start_map(c)) state.SkipWithError("satellite set-up failed");
  std::vector<float> lat(kPoints), lon(kPoints), x(kPoints), y(kPoints);
  earth_points(c, lat, lon);
  int ir = 0;
  // Untimed: turns the earth points into the image positions that the loop converts back.
  gtrans("M", "L", kPoints, lat, lon, x, y, ir);
  for (auto _ : state) {
    // The results overwrite lat and lon, which is harmless because x and y are the inputs, so one
    // pass does not feed the next.
    gtrans("L", "M", kPoints, x, y, lat, lon, ir);
    benchmark::DoNotOptimize(lat.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// The case is built on the first call and shared by the conversion and set-up benchmarks. The last
// four numbers are start and span, not start and end: -60, 120 means -60 to 60.
const SatCase& meteosat() {
  static const SatCase c{test::msat_block(1, 1, 1250, 0), test::area_directory(1, 1, 2, 2), 2500, 2500,
                         -60, 120, -60, 120};
  return c;
}
const SatCase& msg() {
  static const SatCase c{test::msg_block(), test::area_directory(3, 3, 3, 3), 3712, 3712, -60, 120, -60, 120};
  return c;
}
// A much smaller box than the others, 36 to 44 in latitude and -105 to -95 in longitude, centred
// on 40, -100.
const SatCase& radar() {
  static const SatCase c{test::radar_block(250, 250, 40, 100, 2000), test::area_directory(1, 1, 1, 1), 500, 500,
                         36, 8, -105, 10};
  return c;
}
// The box stops short of the poles and of the 180 degree meridian: -80 to 80 and -179 to 179.
const SatCase& mollweide() {
  static const SatCase c{test::moll_block(500, 1000, 450, 0), test::area_directory(1, 1, 1, 1), 2000, 1000,
                         -80, 160, -179, 358};
  return c;
}

// Longitudes here run from 85 to 175.
const SatCase& gms() {
  static const SatCase c{test::stationary_gms().nav_block(), test::area_directory(1, 1, 10, 10), 1000, 1000,
                         -60, 120, 85, 90};
  return c;
}

const SatCase& goes() {
  static const SatCase c{test::goes_block(), test::area_directory(1, 1, 8, 4), 3750, 1821, -60, 120, -135, 120};
  return c;
}
const SatCase& gvar() {
  static const SatCase c{test::gvar_block(), test::area_directory(1, 1, 4, 4), 7670, 3946, -60, 120, -135, 120};
  return c;
}

// BENCHMARK takes a function of the state alone, so these wrappers bind a case to the shared body.
void BM_MeteosatToImage(benchmark::State& s) { to_image(s, meteosat()); }
void BM_MeteosatToEarth(benchmark::State& s) { to_earth(s, meteosat()); }
void BM_MsgToImage(benchmark::State& s) { to_image(s, msg()); }
void BM_MsgToEarth(benchmark::State& s) { to_earth(s, msg()); }
void BM_RadarToImage(benchmark::State& s) { to_image(s, radar()); }
void BM_RadarToEarth(benchmark::State& s) { to_earth(s, radar()); }
void BM_MollweideToImage(benchmark::State& s) { to_image(s, mollweide()); }
void BM_MollweideToEarth(benchmark::State& s) { to_earth(s, mollweide()); }

void BM_GmsToImage(benchmark::State& s) { to_image(s, gms()); }
void BM_GmsToEarth(benchmark::State& s) { to_earth(s, gms()); }

void BM_GoesToImage(benchmark::State& s) { to_image(s, goes()); }
void BM_GoesToEarth(benchmark::State& s) { to_earth(s, goes()); }
void BM_GvarToImage(benchmark::State& s) { to_image(s, gvar()); }
void BM_GvarToEarth(benchmark::State& s) { to_earth(s, gvar()); }

// The set-up alone, again and again (each one initialises the module
// afresh and scans the edges).
void set_up(benchmark::State& state, const SatCase& c) {
  // Brings up the device and does one set-up untimed; the loop then repeats gsatmg on that same
  // device.
  if (!start_map(c)) state.SkipWithError("satellite set-up failed");
  int ir = 0;
  for (auto _ : state) {
    gsatmg("bench.area", c.area, c.nav, 1, 1, c.nx, c.ny, ir);
    benchmark::DoNotOptimize(mxydef.blatn);
  }
}

// Headers claiming 2,147,483,647 x 1 GOES pixels and 20,000 x 20,000
// Meteosat pixels: few or no points navigate.
const SatCase& goes_one_line() {
  // The width is the largest 32-bit signed int, so code that steps one past it in int would
  // overflow. The box is left at zero because set_up does not use earth points.
  static const SatCase c{test::goes_block(), test::area_directory(1, 1, 1, 1), 2147483647, 1, 0, 0, 0, 0};
  return c;
}
const SatCase& meteosat_huge() {
  // The navigation block of meteosat() with a far larger claimed size, 400 million pixels; the box
  // is again unused.
  static const SatCase c{test::msat_block(1, 1, 1250, 0), test::area_directory(1, 1, 1, 1), 20000, 20000,
                         0, 0, 0, 0};
  return c;
}

void BM_SetUpGoes(benchmark::State& s) { set_up(s, goes()); }
void BM_SetUpGvar(benchmark::State& s) { set_up(s, gvar()); }
void BM_SetUpMeteosat(benchmark::State& s) { set_up(s, meteosat()); }
void BM_SetUpMsg(benchmark::State& s) { set_up(s, msg()); }
void BM_SetUpRadar(benchmark::State& s) { set_up(s, radar()); }
void BM_SetUpMollweide(benchmark::State& s) { set_up(s, mollweide()); }
void BM_SetUpGms(benchmark::State& s) { set_up(s, gms()); }
void BM_SetUpGoesOneLine(benchmark::State& s) { set_up(s, goes_one_line()); }
void BM_SetUpMeteosatHuge(benchmark::State& s) { set_up(s, meteosat_huge()); }

// The unit changes how times are printed, not how they are measured.
BENCHMARK(BM_GoesToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoesToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GvarToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GvarToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeteosatToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeteosatToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsgToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadarToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadarToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MollweideToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MollweideToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmsToImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmsToEarth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpGoes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpGvar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpMeteosat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpMsg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpRadar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpMollweide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpGms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpGoesOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetUpMeteosatHuge)->Unit(benchmark::kMillisecond);

}  // namespace
