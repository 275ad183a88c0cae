// Clipping and dashing of a long polyline in the device layer, about half
// of it outside the clip window, into a device no driver answers to.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/field.h"
#include "device/access/access.h"
#include "device/attribute/attribute.h"
#include "device/device.h"
#include "device/plot/plot.h"
#include "device/window/window.h"
#include "driver/active/xwp/hentry.h"

namespace {

void start_null_device() {
  using namespace broma;
  const std::string root = BROMA_SOURCE_DIR;
  setenv("ZAVTBL", (root + "/data/tables").c_str(), 1);
  setenv("ZAVERR", (root + "/data/messages").c_str(), 1);
  reset_device_state();
  dinit();
  int iret = 0;
  hinit_xw(iret);  // the X characteristics: software line types
  fassign(std::span<char>(devchr.ddev), "NULL");
  dvwndw.ispanx = dvwndw.ispany = 1;
  const int l[3] = {0, 0, 0}, b[3] = {0, 0, 0}, r[3] = {1000, 1000, 1000}, t[3] = {1000, 1000, 1000};
  dswndw(l, b, r, t, iret);
  int a = 0, c = 0, d = 0, e = 0;
  dsline(2, 1, 1, 1, a, c, d, e, iret);
  float s = 0;
  dsdash(1.0f, s, iret);
}

void BM_DashedClippedPolyline(benchmark::State& state) {
  using namespace broma;
  start_null_device();
  const int n = static_cast<int>(state.range(0));
  std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  // A wave across twice the window's width: half its points lie outside.
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    x[static_cast<std::size_t>(i)] = -500.0f + 2000.0f * t;
    y[static_cast<std::size_t>(i)] = 500.0f + 400.0f * std::sin(static_cast<float>(i) * 0.05f);
  }
  for (auto _ : state) {
    int iret = 0;
    dline(1, n, x, y, iret);
    benchmark::DoNotOptimize(gbufft.kgx[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_DashedClippedPolyline)->Arg(80000);
