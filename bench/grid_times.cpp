// Grid-time conversion: the grid diagnostics convert the same time text over
// and over; the remembered last conversion answers those without parsing.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "zavlib/tg/tg.h"

namespace {

using namespace broma;

// Times tg_ctoi_ on one repeated text and on two texts in turn, and tg_rang_ on a range a week
// long. The two conversion runs first reset the shared conversion state, so nothing remembered
// from an earlier run answers their first call.
void BM_TgCtoiSameText(benchmark::State& state) {
  reset_tg_state();
  std::array<int, 3> g{};
  int iret = 0;
  for (auto _ : state) {
    tg_ctoi_("240512/1200F006", g, iret);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_TgCtoiSameText);

// Each text differs from the one before it, so a single remembered conversion never matches.
void BM_TgCtoiAlternating(benchmark::State& state) {
  reset_tg_state();
  std::array<int, 3> g{};
  int iret = 0;
  bool odd = false;
  for (auto _ : state) {
    tg_ctoi_(odd ? "240512/1200F006" : "240512/1800V012", g, iret);
    odd = !odd;
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_TgCtoiAlternating);

// The range covers 168 hourly steps, or 169 times with both ends.
void BM_TgRangHourlyWeek(benchmark::State& state) {
  const std::vector<std::string> files = {"240501/0000", "240508/0000"};
  std::vector<std::string> times(kTgMaxTimes, std::string(20, ' '));
  int ntime = 0, iret = 0;
  for (auto _ : state) {
    tg_rang_("240501/0000-240508/0000-1", 2, files, ntime, times, iret);
    benchmark::DoNotOptimize(ntime);
  }
}
BENCHMARK(BM_TgRangHourlyWeek);

}  // namespace
