// Grid-data replies: a grid of a million points arrives as ";"-separated
// number texts, converted one by one (items per second is the figure).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/strformat.h"
#include "zavlib/db/db_detail.h"

namespace {

using namespace broma;

std::string reply(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += strformat(i == 0 ? "%.3f" : ";%.3f", 200.0 + (i % 1000) * 0.125 - 60.0);
  return text;
}

void BM_GridReplyNumbers(benchmark::State& state) {
  const int n = 1000000;
  const std::string text = reply(n);
  std::vector<float> values(n);
  for (auto _ : state) {
    const int count = db_detail::read_numbers(text, n, values);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GridReplyNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
