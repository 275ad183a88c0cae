// Parse and evaluate an expression of 41 tokens (longer than a request's
// 128 characters, so parser and evaluator are called directly) whose 21
// operands are stored in the grid store, on a 10 x 10 internal grid.
#include <benchmark/benchmark.h>

#include <string>

#include "diaglib/dg/dg.h"

namespace {

using namespace broma;

void set_up() {
  reset_dg_state();
  _dgfile.kxd = 10;
  _dgfile.kyd = 10;
  _dgfile.kxyd = 100;
  _dgfile.dgset = 1;
  _dgfile.idflnm[0] = 1;
  _dgfile.tfirst[0] = "230101/0000";
  _dgfile.tlast[0] = "230102/0000";
  _dgarea = DgArea{1, 10, 1, 10, 0, 1, 10, 1, 10, 1, 100};
  _dggrid.maxdgg = kDgMaxGrids;
  _nfile.nucode = 1;
  int iret = 0;
  for (int k = 0; k < 21; ++k) {
    int num = 0;
    dg_nxts(num, iret);
    dg_real(static_cast<float>(k), num, iret);
    dg_upsg("230101/0000", "", 500, -1, 1, 1, std::string("G") + static_cast<char>('A' + k), num, iret);
    _dggrid.savflg[static_cast<std::size_t>(num - 1)] = 1;
  }
}

// ADD(GA,SUB(GB,ADD(...))): 20 functions and 21 operands.
std::string expression() {
  std::string e = "GU";
  for (int k = 19; k >= 0; --k)
    e = std::string(k % 2 ? "SUB(" : "ADD(") + "G" + static_cast<char>('A' + k) + "," + e + ")";
  return e;
}

void BM_ExpressionOf40Tokens(benchmark::State& state) {
  set_up();
  const std::string expr = expression();
  int iret = 0, ier = 0;
  dg_stlv("230101/0000", "500", "PRES", "", expr, ier);
  for (auto _ : state) {
    _dggrid.isubid = 0;
    dg_ssub(ier);
    dg_pfun(expr, iret);
    if (iret == 0) dg_driv(1, iret);
    benchmark::DoNotOptimize(_dgstck.istack[0]);
    dg_esub(0, 0, 0, 0, ier);
  }
  if (iret != 0) state.SkipWithError("evaluation failed");
  state.counters["tokens"] = _dgtabl.ltabl + 1;
  state.counters["chars"] = static_cast<double>(expr.size());
  reset_dg_state();
}
BENCHMARK(BM_ExpressionOf40Tokens)->Unit(benchmark::kMicrosecond);

}  // namespace
