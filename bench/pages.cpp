// Page one on the raster for a real sounding: the parcel and index table,
// the kinematic table and the watch type (slots that draw no hail model).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/pages/page1.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/raster_canvas.h"
#include "app/state/display_state.h"
#include "support/soundings.h"

namespace {

void BM_PageOne_Real(benchmark::State& state) {
  using namespace broma;
  auto s = test::load_sounding_text(std::string(BROMA_TEST_DATA_DIR) + "/soundings/OUN_1999050400.txt");
  st_dir = 240.0f;
  st_spd = 30.0f;
  define_parcel(3, 400.0f);
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  const int w = 1230, sz = (w - 50) / 2;
  skv = {30, 25, static_cast<short>(30 + sz), static_cast<short>(25 + sz), 100, 70, 60, 1};
  hov = {static_cast<short>(sz + 190), 25, static_cast<short>(2 * sz + 40), static_cast<short>(sz - 95), 0, 0, 120, 10};
  display_mode_left = kPanelAnalogs;
  display_mode_right = kPanelStpStats;
  install_raster_canvas(w, 1018);
  std::FILE* keep = stdout;
  stdout = std::fopen("/dev/null", "w");
  for (auto _ : state) show_skewtpage1();
  std::fclose(stdout);
  stdout = keep;
  reset_draw_state();
}
BENCHMARK(BM_PageOne_Real)->Unit(benchmark::kMillisecond);

}  // namespace
