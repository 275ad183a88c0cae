// One 1,000 x 1,000 grid of reals read through the DM layer (dm_rdtr_ of
// an unpacked grid record, in either byte order), against a plain pread of
// the same bytes from the page cache in the same loop: "plain_ms" is the
// read alone, "ratio" the DM read over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "dm_bench.h"
#include "zavlib/dm/dm.h"

namespace broma {
namespace {

constexpr int kPoints = 1000 * 1000;

std::string grid_file(int machine) {
  std::vector<float> values(kPoints);
  for (int i = 0; i < kPoints; ++i) values[i] = 250.0f + static_cast<float>((i * 37) % 4000) * 0.025f;
  test::DmFileDesc d;
  d.machine = machine;
  d.ftype = 3;
  d.row_keys = {"GDT1"};
  d.col_keys = {"GPM1"};
  d.rows = {{0, {240101}}};
  d.cols = {{0, {test::dm_text("TMPK")}}};
  d.parts = {{"GRID", 2, 5, {"GRID"}, {}, {}, {}}};
  d.records = {{1, 1, 1, {1000, 1000}, test::dm_grid_data0(values), {}}};
  const test::DmImage img = test::dm_build(d);
  const std::string path = bench::scratch().file("grid" + std::to_string(machine) + ".dm");
  img.save(path);
  return path;
}

void BM_GridFieldRead(benchmark::State& state) {
  bench::library_start();
  reset_dm_state();
  const int machine = static_cast<int>(state.range(0));
  const std::string path = grid_file(machine);
  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
  dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  if (iret != 0) {
    state.SkipWithError("open failed");
    return;
  }
  // Where the reals lie: the pointer of the one cell, its length word, the
  // two header words and the packing type.
  int ptr = 0;
  dm_rint_(iflno, dmlabl[iflno - 1].kpdata, 1, std::span(&ptr, 1), iret);
  const off_t at = static_cast<off_t>(ptr + 3) * 4;
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<int> hdr(2);
  std::vector<float> grid(kPoints), plain(kPoints);
  double plain_s = 0.0, dm_s = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const ssize_t got = ::pread(fd, plain.data(), sizeof(float) * kPoints, at);
    const auto t1 = std::chrono::steady_clock::now();
    int nword = 0;
    dm_rdtr_(iflno, 1, 1, "GRID", hdr, grid, nword, iret);
    const auto t2 = std::chrono::steady_clock::now();
    if (iret != 0 || nword != kPoints || got != static_cast<ssize_t>(sizeof(float) * kPoints)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(plain.data());
    benchmark::DoNotOptimize(grid.data());
    plain_s += std::chrono::duration<double>(t1 - t0).count();
    dm_s += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  if (state.iterations() > 0) {
    state.counters["plain_ms"] = 1e3 * plain_s / static_cast<double>(state.iterations());
    state.counters["ratio"] = plain_s > 0 ? dm_s / plain_s : 0.0;
  }
  ::close(fd);
  dm_clos_(iflno, iret);
}
BENCHMARK(BM_GridFieldRead)->Arg(11)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
