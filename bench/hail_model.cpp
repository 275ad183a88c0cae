// The hail model on a real severe-weather sounding: one ensemble member
// (cloud model, cloud file, stone trajectory) and the 50 members a hail-panel
// redraw runs (two passes of 5 x 5 surface temperatures and dew points).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/hail/cloud_model.h"
#include "app/hail/hail_test_profile.h"
#include "app/hail/hailstone.h"
#include "common/workdir.h"

namespace {

using namespace broma;

// Reads one sounding, writes it as the profile file and keeps its lowest levels in a table, then
// times the hail model on it. Each member runs hailcloud_ and then hailstone_, which share the
// name 02000000 and the same parcel settings. One benchmark repeats a single member, the other a
// whole ensemble around the base temperature and dew point.
struct Setup {
  SubcloudTable sub{};
  int lpl = 8;  // the 886-mb parcel above the morning inversion
  float t = 22.2f, td = 19.0f;
  Setup() {
    const auto levels = test::read_sounding_list(std::string(BROMA_TEST_DATA_DIR) + "/soundings/OUN_2011052212.txt");
    if (std::FILE* f = std::fopen(work_path("02000000.dat").c_str(), "w")) {
      const std::string text = test::profile_text(levels);
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    // Stops at the shorter of table and sounding; unused rows stay zero.
    for (int i = 0; i < kSubcloudLevels && i < static_cast<int>(levels.size()); ++i) {
      const auto& l = levels[static_cast<std::size_t>(i)];
      // The factor turns knots into metres per second: 40 becomes 20.56.
      sub[static_cast<std::size_t>(i)] = {l.hght, l.pres, 0, l.temp, l.dwpt, l.drct, l.sknt * 0.514f};
    }
  }
};

// Built on the first call and then shared, so the file is read and written before the timed loops.
const Setup& setup() {
  static const Setup s;
  return s;
}

struct Params {
  float sh1, sh2, sh3, embryo, wbasvu;
};
constexpr Params kFirst{0, 6, 9, 400, 6};
constexpr Params kSecond{1, 3, 5, 700, 15};

// Runs the cloud model first because the stone model works from its cloud file, and returns the
// value hailstone_ leaves in d.
float member(float t, float td, const Params& p, float& daloft) {
  const Setup& s = setup();
  int esicat = 0;
  float ebs = 0.0036f;
  hailcloud_(t, td, "02000000", ebs, 1, s.lpl, p.sh1, p.sh2, p.sh3, p.wbasvu, esicat);
  float upmaxv, upmaxt, d, zbas = 0, tbas = 0, topt = 0, topz = 0, cape = 0;
  int nofroze = 0;
  hailstone_(upmaxv, upmaxt, d, zbas, tbas, topt, topz, cape, "02000000", nofroze, daloft, ebs, 1, s.lpl, s.sub,
             p.embryo);
  return d;
}

void BM_OneMember(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    float daloft = 0;
    benchmark::DoNotOptimize(member(s.t, s.td, kSecond, daloft));
  }
}
BENCHMARK(BM_OneMember)->Unit(benchmark::kMillisecond);

void BM_Ensemble50(benchmark::State& state) {
  const Setup& s = setup();
  for (auto _ : state) {
    float daloft = 0;
    float largest = 0;
    // Two passes of 5 x 5 make 50 members, with t from 21.2 to 23.2 and td from 18 to 20 in steps
    // of 0.5.
    for (const Params* p : {&kFirst, &kSecond})
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
          largest = std::max(largest, member(s.t - 1 + 0.5f * i, s.td - 1 + 0.5f * j, *p, daloft));
    benchmark::DoNotOptimize(largest);
  }
}
BENCHMARK(BM_Ensemble50)->Unit(benchmark::kMillisecond);

}  // namespace
