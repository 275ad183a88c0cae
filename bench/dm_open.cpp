// Opening and closing a DM file of 30,200 headers: label, keys, the header
// run and the parts, through the record cache.
#include <benchmark/benchmark.h>

#include "dm_bench.h"
#include "zavlib/dm/dm.h"

namespace broma {
namespace {

void BM_OpenClose30200Headers(benchmark::State& state) {
  bench::library_start();
  const int machine = static_cast<int>(state.range(0));
  const std::string path = bench::scratch().file("many" + std::to_string(machine) + ".dm");
  test::dm_build(bench::many_headers(200, 30000, machine)).save(path);
  for (auto _ : state) {
    int iflno = 0, ift = 0, ifs = 0, nr = 0, nc = 0, np = 0, nf = 0, iret = 0;
    dm_open_(path, false, false, iflno, ift, ifs, nr, nc, np, nf, iret);
    if (iret != 0) state.SkipWithError("open failed");
    dm_clos_(iflno, iret);
    benchmark::DoNotOptimize(nc);
  }
}
BENCHMARK(BM_OpenClose30200Headers)->Arg(11)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
