// Merging the parts of the 22 May 2011 Norman report (every step, heights
// by stretched scale heights), as the report reader does for each
// unmerged sounding read.
#include <benchmark/benchmark.h>

#include "support/report_parts.h"

namespace {

using namespace broma;

void BM_MergeNormanReport(benchmark::State& state) {
  test::ReportParts parts;
  if (!test::norman_report(parts)) {
    state.SkipWithError("cannot read the Norman sounding");
    return;
  }
  MrSounding snd;
  for (auto _ : state) {
    test::merge_report(parts, 3, snd);
    benchmark::DoNotOptimize(snd);
  }
  state.counters["levels"] = snd.nlev;
}
BENCHMARK(BM_MergeNormanReport);

}  // namespace
