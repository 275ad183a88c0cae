// Unpacking grids of 1,000 x 1,000 points in each packing, 100,000 station
// reports, and iterating 30,200 headers under a primary and two
// conditional searches.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/field.h"
#include "dm_bench.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"

namespace broma {
namespace {

constexpr int kPoints = 1000 * 1000;

// Values are whole steps of 0.025 above 250, at most 3999 of them, which fits in 12 bits. Point
// 109 has 4033 % 4000 = 33 steps, giving 250.825.
std::vector<float> field_values() {
  std::vector<float> v(kPoints);
  for (int i = 0; i < kPoints; ++i) v[i] = 250.0f + static_cast<float>((i * 37) % 4000) * 0.025f;
  return v;
}

void BM_UnpackGrid(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const std::vector<float> values = field_values();
  // Used by type 3 alone: it goes to the packer and then to dp_udif_.
  float p1 = 0.0f;
  // Neighbours differ by 0.925, or by -99.075 where the cycle wraps, so both lie above the -100
  // given for type 3. The scaling arguments here must agree with those of the unpacking calls
  // below.
  const std::vector<int> words = type == 1   ? test::dm_pack_grid1(values, 12, 250.0f, 0.025f, true)
                                 : type == 2 ? test::dm_pack_grid2(values, 250.0f, 0.025f)
                                             : test::dm_pack_grid3(values, 1000, 16, -100.0f, 0.025f, true, p1);
  std::vector<float> grid(kPoints);
  for (auto _ : state) {
    int iret = 0;
    if (type == 1) dp_ugrb_(words, kPoints, 12, 250.0f, 0.025f, true, grid, iret);
    if (type == 2) dp_uqrb_(words, kPoints, 16, 250.0f, 0.025f, grid, iret);
    if (type == 3) dp_udif_(words, kPoints, 16, p1, -100.0f, 0.025f, true, 1000, grid, iret);
    if (iret != 0) state.SkipWithError("unpack failed");
    benchmark::DoNotOptimize(grid.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_UnpackGrid)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_UnpackStationReports(benchmark::State& state) {
  reset_dp_state();
  // The three lists run in parallel, one entry per value of a report. The widths add up to 83
  // bits, more than two 32-bit words hold.
  const std::vector<int> scale = {-1, -2, -2, 0, -1, 0}, offset = {0, -27315, -27315, 0, 0, -400},
                         bits = {14, 16, 16, 9, 12, 16};
  int ipkno = 0, nwords = 0, iret = 0;
  // This must come before the loop, which needs both the packing number and the words per report.
  dp_setp_(6, scale, offset, bits, ipkno, nwords, iret);
  constexpr int kReports = 100000;
  std::vector<int> packed;
  for (int r = 0; r < kReports; ++r) {
    const std::vector<int> w = test::dm_pack_report(
        scale, offset, bits, {1000.0f - r % 900, 20.0f - r % 50, 10.0f - r % 60, float(r % 360), 15.5f, float(r % 9000)});
    // Reports lie end to end, so report r starts at word r * nwords.
    packed.insert(packed.end(), w.begin(), w.end());
  }
  std::vector<float> values(6 * kReports);
  for (auto _ : state) {
    for (int r = 0; r < kReports; ++r)
      dp_unpk_(ipkno, std::span(packed).subspan(static_cast<std::size_t>(r) * nwords, nwords),
               std::span(values).subspan(static_cast<std::size_t>(r) * 6, 6), iret);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kReports * 6);
}
BENCHMARK(BM_UnpackStationReports)->Unit(benchmark::kMillisecond);

void BM_IterateWithSearches(benchmark::State& state) {
  bench::library_start();
  reset_dm_state();
  const std::string path = bench::scratch().file("iterate.dm");
  test::dm_build(bench::many_headers(200, 30000, 11)).save(path);
  int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
  dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
  // One day of times; latitudes 30 to 40, but not station numbers 71000-71999.
  const std::vector<std::string> date = {field("DATE", 4)}, slat = {field("SLAT", 4)}, stnm = {field("STNM", 4)};
  // The date matches rows 48 to 71, 24 in all. Latitudes match 1001 columns in each 5000, 6006 in
  // total; leaving out the station numbers removes columns 1000 to 1999, so 5006 remain.
  const std::vector<int> dlo = {240103}, slo = {3000}, shi = {4000}, nlo = {71000}, nhi = {71999};
  // The same list serves as lower and upper bound, which selects a single day.
  dm_psrc_(iflno, 1, date, dlo, dlo, iret);
  dm_csrc_(iflno, true, 1, slat, slo, shi, iret);
  dm_csrc_(iflno, false, 1, stnm, nlo, nhi, iret);
  long cells = 0;
  for (auto _ : state) {
    // Each pass has to start the search again, because the previous one ran until dm_next_
    // returned a nonzero code.
    dm_begs_(iflno, iret);
    int r = 0, c = 0;
    for (dm_next_(iflno, r, c, iret); iret == 0; dm_next_(iflno, r, c, iret)) ++cells;
  }
  benchmark::DoNotOptimize(cells);
  dm_clos_(iflno, iret);
}
BENCHMARK(BM_IterateWithSearches)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
