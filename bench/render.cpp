// The skew-T and the hodograph of a real sounding drawn on the raster, as
// it is and resampled to 2,000 levels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/render/draw.h"
#include "app/render/hodo.h"
#include "app/render/layout.h"
#include "app/render/raster_canvas.h"
#include "app/render/skewt.h"
#include "support/soundings.h"

namespace {

using Rows = std::vector<std::vector<float>>;

// Rows need a positive pressure, since resample takes its logarithm, and a value in the next two
// columns. Later columns may still hold -9999.
Rows real_rows() {
  Rows rows;
  broma::test::read_sounding_rows(std::string(BROMA_TEST_DATA_DIR) + "/soundings/OUN_1999050400.txt", rows);
  Rows kept;
  for (const auto& r : rows)
    if (r[0] > 0 && r[1] > -9999 && r[2] > -9999) kept.push_back(r);
  return kept;
}

// n levels evenly spaced in log pressure, each value interpolated between
// the bracketing levels where both have it.
Rows resample(const Rows& in, int n) {
  // Needs at least two rows, with pressure falling from row to row, and n of at least 2, because n
  // - 1 divides below.
  Rows out;
  const double lo = std::log(in.front()[0]), hi = std::log(in.back()[0]);
  std::size_t k = 0;
  for (int i = 0; i < n; ++i) {
    // From 1000 to 100 mb with n = 3, the middle level falls at about 316 mb, not 550.
    const double lp = lo + (hi - lo) * i / (n - 1);
    while (k + 2 < in.size() && std::log(in[k + 1][0]) > lp) ++k;
    // The targets only move upward, so k never has to go back, and the k + 2 bound in the search
    // keeps k + 1 a valid row for the last target.
    const auto& a = in[k];
    const auto& b = in[k + 1];
    const double f = (lp - std::log(a[0])) / (std::log(b[0]) - std::log(a[0]));
    std::vector<float> row(a.size());
    row[0] = static_cast<float>(std::exp(lp));
    for (std::size_t c = 1; c < a.size(); ++c)
      row[c] = (a[c] <= -9999 || b[c] <= -9999) ? -9999.0f : static_cast<float>(a[c] + (b[c] - a[c]) * f);
    out.push_back(row);
  }
  return out;
}

void draw(benchmark::State& state, const Rows& rows) {
  using namespace broma;
  auto s = test::install_sounding(test::kObservedColumns, rows);
  st_dir = 240.0f;
  st_spd = 30.0f;
  define_parcel(3, 400.0f);
  // With sz = 590, skv spans 30 to 620 by 25 to 615 and hov 780 to 1220 by 25 to 495, both inside
  // the 1230 x 1018 canvas.
  const int w = 1230, sz = (w - 50) / 2;
  skv = {30, 25, static_cast<short>(30 + sz), static_cast<short>(25 + sz), 100, 70, 60, 1};
  hov = {static_cast<short>(sz + 190), 25, static_cast<short>(2 * sz + 40), static_cast<short>(sz - 95), 0, 0, 120, 10};
  install_raster_canvas(w, 1018);
  // Text the drawing prints through stdout is dropped during the loop, and the kept stream is put
  // back afterwards for the benchmark's own report.
  std::FILE* keep = stdout;
  stdout = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    draw_skewt();
    draw_hodo();
  }
  std::fclose(stdout);
  stdout = keep;
  reset_draw_state();
}

void BM_SkewtHodo_Real(benchmark::State& state) { draw(state, real_rows()); }
void BM_SkewtHodo_2000Levels(benchmark::State& state) { draw(state, resample(real_rows(), 2000)); }
BENCHMARK(BM_SkewtHodo_Real)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkewtHodo_2000Levels)->Unit(benchmark::kMillisecond);

}  // namespace
