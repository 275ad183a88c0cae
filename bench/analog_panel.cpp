// The sounding-analog panel on a real sounding, with both lists at the
// sizes the panel names (1148 hail and 856 supercell cases), read anew at
// every draw.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/input/analog_lists.h"
#include "app/pages/analogs.h"
#include "app/render/draw.h"
#include "app/render/layout.h"
#include "app/render/raster_canvas.h"
#include "app/state/display_state.h"
#include "common/strformat.h"
#include "support/soundings.h"

namespace {

using broma::strformat;

// The generator comes in by reference, so each list carries on from where the last draw stopped.
// With a fixed seed the text therefore depends on the order in which the lists are built.
std::string hail_list(int n, std::minstd_rand& rng) {
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::string s = "DATE/RAOB ELEV REPORT MUCAPE MUMR 500TEMP 300T 7-5LR 5-3LR 0-3SH 0-6SH 0-9SH SRH SHIP MODEL\n";
  // The date field is a running number that keeps rows distinct, not a calendar date. Row 1147
  // begins "991147.19Z_OUN 547", since 1147 % 24 is 19 and 300 + 1147 % 900 is 547.
  for (int i = 0; i < n; ++i)
    s += strformat("%06d.%02dZ_OUN %d %.2f %.0f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.0f %.1f 0\n", 990000 + i, i % 24,
                   300 + i % 900, 0.75 + 3 * u(rng), 200 + 5000 * u(rng), 8 + 10 * u(rng), -20 + 14 * u(rng),
                   -40 + 10 * u(rng), 5 + 4 * u(rng), 5 + 4 * u(rng), 5 + 25 * u(rng), 5 + 35 * u(rng), 5 + 45 * u(rng),
                   600 * u(rng), 4 * u(rng));
  return s;
}

// Rows must keep the header's fifteen fields in order. The second field cycles through 0, 1 and 2,
// so each value gets about a third of the cases.
std::string supercell_list(int n, std::minstd_rand& rng) {
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::string s = "DATE/RAOB TOR MLMR MLCAPE MLCIN MLLCL 0-1SRH 0-6SH STP 500T 500DIR 7-5LR 0-3SH 0-9SH 0-3SRH\n";
  for (int i = 0; i < n; ++i)
    s += strformat("%06d.%02dZ_OUN %d %.1f %.0f %.0f %.0f %.0f %.0f %.1f %.1f %.0f %.1f %.0f %.0f %.0f\n", 990000 + i,
                   i % 24, i % 3, 8 + 10 * u(rng), 200 + 5000 * u(rng), -200 * u(rng), 300 + 2000 * u(rng),
                   500 * u(rng), 20 + 60 * u(rng), 8 * u(rng), -20 + 14 * u(rng), 360 * u(rng), 5 + 4 * u(rng),
                   10 + 50 * u(rng), 20 + 80 * u(rng), 600 * u(rng));
  return s;
}

// The two lists in a private directory, removed afterwards.
struct Lists {
  std::string dir;
  Lists() {
    std::string t = (std::filesystem::temp_directory_path() / "bench_analogs_XXXXXX").string();
    // mkdtemp fills in the X's within t itself, and dir stays empty if it fails.
    if (mkdtemp(t.data())) dir = t;
  }
  ~Lists() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::string write(const char* name, const std::string& text) const {
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is handed out.
    std::ofstream(path) << text;
    return path;
  }
};

void BM_AnalogPanel(benchmark::State& state) {
  using namespace broma;
  // Declared first so that the directory outlasts the loop, in which each draw reads the files
  // again.
  const Lists lists;
  std::minstd_rand rng(7);
  sars_filename = lists.write("nlist.txt", hail_list(1148, rng));
  sup_filename = lists.write("sup.txt", supercell_list(856, rng));
  auto s = test::load_sounding_text(std::string(BROMA_TEST_DATA_DIR) + "/soundings/OUN_2011052212.txt");
  st_dir = 240.0f;
  st_spd = 30.0f;
  define_parcel(3, 400.0f);
  effective_inflow_layer(p_bot, p_top, 100.0f, -250.0f);
  // sz is 590, which makes the panel a square from (30, 25) to (620, 615).
  const int w = 1500, sz = (1230 - 50) / 2;
  skv = {30, 25, static_cast<short>(30 + sz), static_cast<short>(25 + sz), 100, 70, 60, 1};
  display_mode_left = kPanelAnalogs;
  install_raster_canvas(w, 1018);
  std::FILE* keep = stdout;
  stdout = std::fopen("/dev/null", "w");
  for (auto _ : state) show_sars();
  // The null stream is closed before the pointer is put back; the other way round would close the
  // real stdout.
  std::fclose(stdout);
  stdout = keep;
  reset_draw_state();
  reset_analog_lists_state();
}
BENCHMARK(BM_AnalogPanel)->Unit(benchmark::kMillisecond);

}  // namespace
