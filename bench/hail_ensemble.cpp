// The whole hail ensemble as a hail-panel redraw runs it on a real severe
// sounding: the profile file, then two passes of 25 members of the cloud and
// stone models with their work files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "app/core/parcel.h"
#include "app/core/sounding.h"
#include "app/hail/hail_driver.h"
#include "app/hail/hail_inputs.h"
#include "support/soundings.h"

namespace {

using namespace broma;

struct Setup {
  std::unique_ptr<Sounding> snd;
  test::HailInputs in{};
  explicit Setup(const char* name) {
    snd = test::load_sounding_text(std::string(BROMA_TEST_DATA_DIR) + "/soundings/" + name);
    if (!snd) return;
    define_parcel(3, mu_layer);
    in = test::hail_panel_inputs();
  }
};

// hailcast1_ prints its elevated-parcel line on every call; keep it out of
// the report while the loop runs.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

void run_ensemble(benchmark::State& state, const char* name) {
  Setup s(name);
  if (!s.snd) {
    state.SkipWithError("sounding not found");
    return;
  }
  write_hail_file("");
  std::array<float, 30> hv{};
  const QuietStdout quiet;
  for (auto _ : state) {
    test::HailInputs in = s.in;
    hailcast1_(in.to, in.tdo, in.ebs, hv, in.mumixr);
    benchmark::DoNotOptimize(hv);
  }
  state.counters["largest_in"] = hv[18];
}

void BM_Hailcast_OUN_2011052212(benchmark::State& state) { run_ensemble(state, "OUN_2011052212.txt"); }
BENCHMARK(BM_Hailcast_OUN_2011052212)->Unit(benchmark::kMillisecond);

void BM_Hailcast_OUN_1999050400(benchmark::State& state) { run_ensemble(state, "OUN_1999050400.txt"); }
BENCHMARK(BM_Hailcast_OUN_1999050400)->Unit(benchmark::kMillisecond);

// What a redraw does: write the profile file, then run the ensemble.
void BM_WriteAndHailcast(benchmark::State& state) {
  Setup s("OUN_2011052212.txt");
  std::array<float, 30> hv{};
  const QuietStdout quiet;
  for (auto _ : state) {
    write_hail_file("");
    test::HailInputs in = s.in;
    hailcast1_(in.to, in.tdo, in.ebs, hv, in.mumixr);
    benchmark::DoNotOptimize(hv);
  }
}
BENCHMARK(BM_WriteAndHailcast)->Unit(benchmark::kMillisecond);

}  // namespace
