// THTE derived from stored TMPK and DWPC on a 1000 x 1000 internal grid
// through the diagnostic call, the file read standing in as a copy of the
// stored fields.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_reads.h"

namespace {

using namespace broma;

constexpr int kSide = 1000;
constexpr int kPoints = kSide * kSide;

// Only references to the two vectors are kept in the read hook, so they must outlive every
// diagnostic call made with it. The reset comes first, since the assignments below build on a
// fresh state.
void set_up(const std::vector<float>& tmpk, const std::vector<float>& dwpc) {
  reset_dg_state();
  int iret = 0;
  dg_intl_(iret);
  _dgfile.kxd = kSide;
  _dgfile.kyd = kSide;
  _dgfile.kxyd = kPoints;
  _dgfile.dgset = 1;
  _dgfile.idlun = 1;
  _dgfile.idflnm[0] = 1;
  _dgfile.tfirst[0] = "230101/0000";
  _dgfile.tlast[0] = "230102/0000";
  // The area spans the full grid, points 1 to 1000 each way.
  _dgarea = DgArea{1, kSide, 1, kSide, 0, 1, kSide, 1, kSide, 1, kPoints};
  _dggrid.maxdgg = kDgMaxGrids;
  _nfile.nucode = 1;
  dgc_nrdt_hook = [&](int, std::string_view, std::string_view, int, int, int, std::string_view parm,
                      std::span<float> grid, int& igx, int& igy, std::span<int>, int& ier) {
    // Any other name, THTE included, is answered with -7, so only the two source fields can be
    // read.
    const std::vector<float>* from = parm == "TMPK" ? &tmpk : parm == "DWPC" ? &dwpc : nullptr;
    ier = from ? 0 : -7;
    if (!from) return;
    // The copy is limited to the shorter of the two, so a smaller destination is not overrun.
    std::copy_n(from->begin(), std::min(from->size(), grid.size()), grid.begin());
    igx = igy = kSide;
  };
}

void BM_ThteFromStoredTmpkAndDwpc(benchmark::State& state) {
  std::vector<float> tmpk(kPoints), dwpc(kPoints), out(kPoints);
  // The cycles of 40 and 30 give 120 different pairs before repeating; k = 35 gives 295 and -15.
  for (int k = 0; k < kPoints; ++k) {
    tmpk[static_cast<std::size_t>(k)] = 260.0f + static_cast<float>(k % 40);
    dwpc[static_cast<std::size_t>(k)] = -20.0f + static_cast<float>(k % 30);
  }
  set_up(tmpk, dwpc);
  // Blank-filled buffers made once, outside the timed loop, and reused by each call.
  std::string pfunc(128, ' '), parm(12, ' ');
  std::string times[2] = {std::string(20, ' '), std::string(20, ' ')};
  int levels[2] = {0, 0};
  int igx = 0, igy = 0, ivcord = 0, iret = 0;
  for (auto _ : state) {
    dg_grid_("230101/0000", "500", "PRES", "THTE", pfunc, out, igx, igy, times, levels, ivcord, parm, iret);
    if (iret != 0) state.SkipWithError("THTE failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["points"] = kPoints;
  reset_dg_state();
}
BENCHMARK(BM_ThteFromStoredTmpkAndDwpc)->Unit(benchmark::kMillisecond);

}  // namespace
