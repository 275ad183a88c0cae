// One complete redraw of a real sounding on the raster (skew-T, hodograph,
// page one with its default slots, side graphs and slinky), without and
// with the hail panel in the left slot, the latter also as the first redraw
// after an edit; the report resampled to 2,000 levels, redrawn and as the
// first redraw after an edit, with the hodograph's kilometre labels of that
// redraw alone (the edited sounding's snapshot made untimed); and one skew-T read-out as a pointer motion makes it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/snapshot.h"
#include "app/core/sounding.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/layout.h"
#include "app/render/raster_canvas.h"
#include "app/render/readout.h"
#include "app/ui/redraw.h"
#include "app/state/display_state.h"
#include "support/soundings.h"

namespace {

using namespace broma;

template <class F>
void run(benchmark::State& state, F f, short left_slot = 0, int levels = 0) {
  auto s = test::load_sounding_text(std::string(BROMA_TEST_DATA_DIR) + "/soundings/OUN_2011052212.txt");
  if (s && levels > 0) s = test::resampled(std::move(s), levels);
  if (!s) {
    state.SkipWithError("no sounding");
    return;
  }
  float u, v;
  bunkers_storm_motion(u, v, st_dir, st_spd);
  define_parcel(3, 400.0f);
  const int w = 1230, sz = (w - 50) / 2;
  skv = {30, 25, static_cast<short>(30 + sz), static_cast<short>(25 + sz), 100, 70, 60, 1};
  hov = {static_cast<short>(sz + 190), 25, static_cast<short>(2 * sz + 40), static_cast<short>(sz - 95), 0, 0, 120, 10};
  reset_display_state();
  if (left_slot) display_mode_left = left_slot;
  install_raster_canvas(w, 1018);
  std::FILE* keep = stdout;
  stdout = std::fopen("/dev/null", "w");
  redraw_graph();
  for (auto _ : state) f();
  std::fclose(stdout);
  stdout = keep;
  reset_draw_state();
}

void BM_RedrawGraph_Real(benchmark::State& state) { run(state, [] { redraw_graph(); }); }
void BM_SkewtReadout_Real(benchmark::State& state) {
  run(state, [] { skewt_cursor_data(static_cast<short>(skv.left + 200), pres_to_pix(700.0f)); });
}
BENCHMARK(BM_RedrawGraph_Real)->Unit(benchmark::kMillisecond);
void BM_RedrawGraph_2000Levels(benchmark::State& state) { run(state, [] { redraw_graph(); }, 0, 2000); }
BENCHMARK(BM_RedrawGraph_2000Levels)->Unit(benchmark::kMillisecond);
void BM_RedrawGraph_2000LevelsEdited(benchmark::State& state) {
  run(
      state,
      [] {
        sndg_changed();
        redraw_graph();
      },
      0, 2000);
}
BENCHMARK(BM_RedrawGraph_2000LevelsEdited)->Unit(benchmark::kMillisecond);
// The labels alone: the snapshot of the edited sounding, which the whole
// redraw shares, is made untimed.
void BM_KmLabels_2000LevelsEdited(benchmark::State& state) {
  run(
      state,
      [&] {
        state.PauseTiming();
        sndg_changed();
        SoundingSnapshot::current();
        state.ResumeTiming();
        benchmark::DoNotOptimize(km_label_winds());
      },
      0, 2000);
}
BENCHMARK(BM_KmLabels_2000LevelsEdited)->Unit(benchmark::kMicrosecond);
void BM_RedrawGraph_Hail(benchmark::State& state) { run(state, [] { redraw_graph(); }, kPanelHail); }
BENCHMARK(BM_RedrawGraph_Hail)->Unit(benchmark::kMillisecond);
void BM_RedrawGraph_HailEdited(benchmark::State& state) {
  run(
      state,
      [] {
        sndg_changed();
        redraw_graph();
      },
      kPanelHail);
}
BENCHMARK(BM_RedrawGraph_HailEdited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkewtReadout_Real)->Unit(benchmark::kMicrosecond);

}  // namespace
