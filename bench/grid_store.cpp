// The grid store on a 1,000,000-point internal grid: one operator's round
// (open a level, find its two operands by header, claim a result slot,
// write its header, close handing it on) must reuse the slots' memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "diaglib/dg/dg.h"

// The counting operator new below calls malloc; g++ then takes every
// delete of the standard containers for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace broma;

int stored(const char* name, int level) {
  int num = 0, iret = 0;
  dg_nxts(num, iret);
  dg_upsg("230101/0000", "", level, -1, 1, 1, name, num, iret);
  return num;
}

void round(int& iret) {
  dg_ssub(iret);
  std::string a = "TMPK", b = "TMPK";
  int n1 = 0, n2 = 0, num = 0;
  dg_fnds("230101/0000", "", 850, -1, 1, a, n1, iret);
  dg_fnds("230101/0000", "", 500, -1, 1, b, n2, iret);
  dg_nxts(num, iret);
  dg_updh("SUB", num, n1, n2, iret);
  dg_esub(num, 0, 0, 0, iret);
  dg_frig(num, iret);  // the caller's level is done with the result
  benchmark::DoNotOptimize(num);
}

void BM_OperatorRound(benchmark::State& state) {
  int iret = 0;
  reset_dg_state();
  _dgfile.kxd = 1000;
  _dgfile.kyd = 1000;
  _dgfile.kxyd = 1000000;
  _dgfile.idlun = 1;
  _dgarea.ksub1 = 1;
  _dgarea.ksub2 = 1000000;
  _dggrid.maxdgg = kDgMaxGrids;
  dg_ssub(iret);
  stored("TMPK", 850);
  stored("TMPK", 500);
  // The cursor walks every slot once before each has its memory.
  for (int k = 0; k < 2 * kDgMaxGrids; ++k) round(iret);
  const long before = allocations.load();
  for (auto _ : state) round(iret);
  state.counters["allocations_after_warm"] = static_cast<double>(allocations.load() - before);
  if (iret != 0) state.SkipWithError("round failed");
  reset_dg_state();
}
BENCHMARK(BM_OperatorRound)->Unit(benchmark::kMicrosecond);

}  // namespace
