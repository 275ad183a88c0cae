// Grid files: opening one of 20,000 grids at 250 times (keys, headers,
// blocks and the time table built from every column), and reading a packed
// grid of 1,000 by 1,000 points.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/strformat.h"
#include "dm_bench.h"
#include "gridlib/gd/gd.h"
#include "support/grid_writer.h"

namespace broma {
namespace {

// The open's trace lines go nowhere while the benchmark runs.
class QuietStdout {
 public:
  QuietStdout() : saved_(dup(1)) {
    // Text already buffered must leave through the real output before descriptor 1 is redirected.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    // Descriptor 1 now refers to /dev/null by itself, so the extra descriptor can go.
    close(null);
  }
  ~QuietStdout() {
    // The flush comes while descriptor 1 still leads to /dev/null; after the restore, buffered
    // trace lines would show up in the report.
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_;
};

test::GridRecord tiny(int t, int k) {
  test::GridRecord g;
  // Ten forecast hours, four cycles a day, then the next day: t = 57 gives 240102/0600F021. The
  // 250 values of t give 250 different times.
  g.time1 = strformat("%06d/%02d00F%03d", 240101 + t / 40, (t % 40) / 10 * 6, (t % 10) * 3);
  // With k from 0 to 79 the levels run from 1000 down to 210, TMPC on the upper half of that list
  // and HGHT from 600 on.
  g.level1 = 1000 - 10 * (k % 80);
  g.parm = k < 40 ? "TMPC" : "HGHT";
  g.kx = g.ky = 2;
  g.values = {1, 2, 3, 4};
  return g;
}

// Writes 250 x 80 grids before timing. The machine number is part of the file name, so the two
// registered runs use separate files.
void BM_GdOpen20000Grids(benchmark::State& state) {
  bench::library_start();
  const int machine = static_cast<int>(state.range(0));
  test::GridFileDesc f;
  f.machine = machine;
  f.nav = test::ced_nav(360, 181, -90, -180, 90, 180);
  f.anl = std::vector<float>(128, 1.0f);
  for (int t = 0; t < 250; ++t)
    for (int k = 0; k < 80; ++k) f.grids.push_back(tiny(t, k));
  const std::string path = bench::scratch().file("grids" + std::to_string(machine) + ".grd");
  test::grid_file(f).save(path);
  int iret = 0;
  gd_init_(iret);
  std::vector<float> anl(128), nav(256);
  QuietStdout quiet;
  for (auto _ : state) {
    int acc = 0, mxgrd = 0;
    gd_open_(path, false, 128, 256, acc, anl, nav, mxgrd, iret);
    if (iret != 0 || grdcmn.ktgrid[0] != 250) state.SkipWithError("open failed");
    // Closing inside the loop makes the next iteration open the file afresh, so the time covers
    // both.
    gd_clos_(acc, iret);
    benchmark::DoNotOptimize(mxgrd);
  }
}
BENCHMARK(BM_GdOpen20000Grids)->Arg(11)->Arg(3)->Unit(benchmark::kMillisecond);

// Opens the file once and times gd_rdatw_ alone. The benchmark argument selects the packing, and
// also names the file.
void BM_GdRdatPacked1000x1000(benchmark::State& state) {
  bench::library_start();
  test::GridRecord g;
  g.kx = g.ky = 1000;
  g.values = test::ramp(1000, 1000);
  g.packing = static_cast<int>(state.range(0));
  g.nbits = 20;
  g.ref = 0.0f;
  g.scale = 1.0f;
  g.difmin = -100000.0f;
  test::GridFileDesc f;
  f.nav = test::ced_nav(1000, 1000, 0, 0, 10, 10);
  f.grids = {g};
  const std::string path = bench::scratch().file("big" + std::to_string(g.packing) + ".grd");
  test::grid_file(f).save(path);
  int iret = 0;
  gd_init_(iret);
  std::vector<float> anl(128), nav(256), grid(1000 * 1000);
  std::array<int, 128> hdr{};
  int acc = 0, mxgrd = 0;
  {
    // The inner scope restores standard output as soon as the open is done.
    QuietStdout quiet;
    gd_open_(path, false, 0, 0, acc, anl, nav, mxgrd, iret);
  }
  for (auto _ : state) {
    int igx = 0, igy = 0;
    gd_rdatw_(acc, "240101/0000", "", 500, -1, 1, "TMPC", grid, igx, igy, hdr, iret);
    if (iret != 0 || igx != 1000) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(grid.data());
  }
  gd_clos_(acc, iret);
}
BENCHMARK(BM_GdRdatPacked1000x1000)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
