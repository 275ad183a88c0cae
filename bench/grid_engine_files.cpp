// The engine's file side: setting up one grid file, a list of nine time
// pairs, the first time step (adopting the navigation) and ten reads of
// 200 by 200 grids onto the internal grid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_reads.h"
#include "dm_bench.h"
#include "gridlib/gd/gd.h"
#include "support/grid_writer.h"

namespace broma {
namespace {

constexpr int kN = 200;

std::string write_file() {
  test::GridFileDesc f;
  f.nav = test::ced_nav(kN, kN, 20, -120, 60, -60);
  for (int t = 0; t < 9; ++t) {
    for (int p = 0; p < 10; ++p) {
      test::GridRecord g;
      g.time1 = strformat("240101/0000F%03d", 3 * t);
      g.level1 = 1000 - 50 * p;
      g.parm = "TMPK";
      g.kx = g.ky = kN;
      g.values = test::ramp(kN, kN, static_cast<float>(p));
      f.grids.push_back(g);
    }
  }
  const std::string path = bench::scratch().file("engine.grd");
  test::grid_file(f).save(path);
  return path;
}

void BM_SetUpListStepAndTenReads(benchmark::State& state) {
  bench::library_start();
  const std::string path = write_file();
  std::vector<float> grid(kN * kN);
  std::vector<int> ighd(kDgHeaderWords);
  for (auto _ : state) {
    // The trace lines of the set-up and the opens go nowhere.
    const bench::Quiet out(1), err(2);
    int iret = 0, nxtok = 0;
    reset_gd_state();
    dg_intl_(iret);
    dgc_nfil_(path, "", iret);
    if (iret == 0) dgc_ndtm_("240101/0000F000-240101/0000F024", iret);
    std::string t1, t2;
    if (iret == 0) dgc_ntim_(0, 0, t1, t2, nxtok, iret);
    for (int p = 0; p < 10 && iret == 0; ++p) {
      int igx = 0, igy = 0;
      dgc_nrdt_(1, t1, t2, 1000 - 50 * p, -1, 1, "TMPK", grid, igx, igy, ighd, iret);
    }
    if (iret != 0 || _nfile.ntmlst != 9) state.SkipWithError("the file side failed");
    benchmark::DoNotOptimize(grid.data());
  }
  reset_gd_state();
}
BENCHMARK(BM_SetUpListStepAndTenReads)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
