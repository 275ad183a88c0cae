// Parameter conversion: a method is built once per output definition and
// run once per level. The level run works on positions and pre-resolved
// calls only, so its cost is the conversions themselves.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "pc_bench.h"
#include "prmcnvlib/pc/pc.h"

namespace {

using namespace broma;
using namespace broma::bench;

void define() {
  int iret = 0, ncomp = 0;
  pc_init_(1, static_cast<int>(kStored.size()), kStored, iret);
  std::array<bool, kPcMaxParm> chr{}, cmp{};
  pc_dflv_(static_cast<int>(kWanted.size()), kWanted, chr, cmp, ncomp, iret);
}

// One sounding level through method 1 (thirteen outputs, ten functions).
void BM_PcCompSoundingLevel(benchmark::State& state) {
  use_shipped_tables();
  define();
  const std::vector<float> level = {850, 1500, 12.5f, 4.0f, 240, 30};
  std::vector<float> out(kWanted.size());
  int iret = 0;
  for (auto _ : state) {
    pc_comp_(1, level, out, iret);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PcCompSoundingLevel);

// The output definition: methods 1 to 7 from the read tables.
void BM_PcDefineOutputs(benchmark::State& state) {
  use_shipped_tables();
  define();  // reads the tables once
  for (auto _ : state) define();
}
BENCHMARK(BM_PcDefineOutputs);

}  // namespace
