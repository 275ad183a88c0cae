// Expressions asked through dg_grid_ from a DM grid file, call after call
// on one 1000 x 1000 Lambert conic internal grid (the road of a sounding),
// beside the same operators run alone on operands already in the store
// with the geometry cached, and one field read from the file onto the
// internal grid. The road's first call on its grid, which makes the
// geometry there, is reported in the counter first_call_ms; ten more
// calls give every slot of the store its memory before the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "diaglib/df/df.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_files.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dg_reads.h"
#include "diaglib/dv/dv.h"
#include "dm_bench.h"
#include "gridlib/gd/gd.h"
#include "op_bench.h"
#include "support/grid_writer.h"
#include "zavlib/dm/dm.h"
#include "zavlib/fl/fl.h"

namespace broma {
namespace {

// Times diagnostic expressions by two ways over the same formula-made fields. The road runs write
// four fields to a scratch grid file, let the engine adopt it, and send expression text through
// dg_grid_. The alone runs put the fields and a theta field into store slots and call operators
// directly on grid numbers pushed onto the stack. Both ways work on global engine state, so each
// benchmark sets the engine up again before timing. Pairs such as BM_RoadVor and BM_AloneVor show
// how much time goes into the work around an operator.
constexpr int kSide = 1000;
constexpr const char* kTime = "230101/0000";

using Field = float (*)(int i, int j);

float u_field(int i, int j) { return 10.0f + 0.02f * j - 0.01f * i; }
float v_field(int i, int j) { return -3.0f + 0.015f * i + 5.0f * std::sin(0.01f * j); }
float t_field(int i, int j) { return 250.0f + 0.01f * i + 0.03f * j + 0.00002f * i * j; }
float z_field(int i, int j) { return 5500.0f + 0.5f * i + 2.0f * j + 20.0f * std::sin(0.01f * i); }

// Stores rows one after another while the field functions count from 1, so column 1 of row 2 lands
// at index 1000.
std::vector<float> values_of(Field f) {
  std::vector<float> v(static_cast<std::size_t>(kSide) * kSide);
  for (int j = 1; j <= kSide; ++j)
    for (int i = 1; i <= kSide; ++i) v[static_cast<std::size_t>((j - 1) * kSide + i - 1)] = f(i, j);
  return v;
}

// The winds grid-relative, temperature and height at 500 mb.
const std::string& grid_file() {
  // The static initializer runs on the first call only, so the road benchmarks share one file and
  // the 4,000,000 values are made and written once.
  static const std::string path = [] {
    test::GridFileDesc f;
    f.nav = test::lcc_nav(kSide, kSide, 12.19f, -133.459f, 57.29f, -49.385f, 25, -95, 25);
    const std::pair<const char*, Field> fields[] = {
        {"UREL", u_field}, {"VREL", v_field}, {"TMPK", t_field}, {"HGHT", z_field}};
    for (const auto& [parm, fn] : fields) {
      test::GridRecord g;
      g.time1 = kTime;
      g.parm = parm;
      g.kx = g.ky = kSide;
      g.values = values_of(fn);
      f.grids.push_back(std::move(g));
    }
    const std::string p = bench::scratch().file("road.grd");
    test::grid_file(f).save(p);
    return p;
  }();
  return path;
}

// The file set up and stepped to: its grid is the internal grid.
bool road_engine() {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  const std::string& path = grid_file();
  bench::start_map_device();
  // These states are global and may hold what an earlier benchmark in the same process left, so
  // they are reset before the libraries start again.
  reset_dg_state();
  reset_gd_state();
  reset_dm_state();
  reset_fl_state();
  bench::library_start();
  int iret = 0;
  // The engine's set-up traces every open on both streams.
  const bench::Quiet out(1), err(2);
  dg_intl_(iret);
  dgc_nfil_(path, "", iret);
  // Stepping to the time follows the file set-up and is skipped if that failed; iret then still
  // carries the earlier error to the return.
  if (iret == 0) dgc_inxt_(1, 0, kTime, "", iret);
  return iret == 0;
}

// One dg_grid_ request with its result grid. The struct is an aggregate, so Call{expr} sets gfunc
// while grid keeps its default of 1,000,000 values, and that memory serves each repeated call.
struct Call {
  std::string gfunc;
  std::vector<float> grid = std::vector<float>(static_cast<std::size_t>(kSide) * kSide);
  int iret = 0;
  void operator()() {
    // The blank texts are made anew for each call, so none starts with what the previous one left;
    // their cost is part of the timing.
    std::string pfunc(72, ' '), parm(12, ' ');
    std::string times[2] = {std::string(20, ' '), std::string(20, ' ')};
    int levels[2] = {0, 0};
    int igx = 0, igy = 0, ivcord = 0;
    dg_grid_(kTime, "500", "PRES", gfunc, pfunc, grid, igx, igy, times, levels, ivcord, parm, iret);
  }
};

void road(benchmark::State& state, const char* expr) {
  if (!road_engine()) {
    state.SkipWithError("set-up failed");
    // The return is needed because the calls before the loop would otherwise still run on an
    // engine that is not ready.
    return;
  }
  Call call{expr};
  // The first call lies outside the benchmark loop, so it is measured here with a steady clock.
  const auto start = std::chrono::steady_clock::now();
  call();
  const std::chrono::duration<double, std::milli> first = std::chrono::steady_clock::now() - start;
  for (int k = 0; k < 10; ++k) call();
  for (auto _ : state) {
    call();
    benchmark::DoNotOptimize(call.grid.data());
  }
  // iret is overwritten by each call, so this tests the last one.
  if (call.iret != 0) state.SkipWithError(("evaluation failed: " + std::to_string(call.iret)).c_str());
  state.counters["first_call_ms"] = first.count();
  reset_dg_state();
}

// Reads UREL by dgc_nrdt_ with no expression involved, which gives the share of a road call that
// one field's read accounts for.
void BM_RoadReadOneField(benchmark::State& state) {
  if (!road_engine()) {
    state.SkipWithError("set-up failed");
    return;
  }
  std::vector<float> grid(static_cast<std::size_t>(kSide) * kSide);
  std::vector<int> header(kDgHeaderWords);
  int iret = 0;
  for (auto _ : state) {
    int igx = 0, igy = 0;
    dgc_nrdt_(1, kTime, "", 500, -1, 1, "UREL", grid, igx, igy, header, iret);
    benchmark::DoNotOptimize(grid.data());
  }
  if (iret != 0) state.SkipWithError("the read failed");
  reset_dg_state();
}
BENCHMARK(BM_RoadReadOneField)->Unit(benchmark::kMillisecond);

void BM_RoadVor(benchmark::State& s) { road(s, "VOR(WND)"); }
void BM_RoadDiv(benchmark::State& s) { road(s, "DIV(WND)"); }
void BM_RoadAdv(benchmark::State& s) { road(s, "ADV(TMPK,WND)"); }
void BM_RoadLap(benchmark::State& s) { road(s, "LAP(HGHT)"); }
void BM_RoadUrGeo(benchmark::State& s) { road(s, "UR(GEO(HGHT))"); }
// THTA is not among the four fields in the file, whereas BM_AloneFrnt finds it ready in a slot.
void BM_RoadFrnt(benchmark::State& s) { road(s, "FRNT(THTA,WND)"); }
BENCHMARK(BM_RoadVor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadDiv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadAdv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadUrGeo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadFrnt)->Unit(benchmark::kMillisecond);

// ---- The operators alone ----------------------------------------------------

struct Stored {
  // Grid numbers in the store, as slot_of returns them.
  int u = 0, v = 0, t = 0, z = 0, theta = 0;
};

// Claims a slot, gets a view of its memory, copies the field in and then writes the header under
// parm. The engine must already be set up for kSide, since the copy needs room for 1,000,000
// values.
int slot_of(const char* parm, Field f, int& ir) {
  int num = 0;
  dg_nxts(num, ir);
  std::span<float> g;
  int kx = 0, ky = 0, k1 = 0, k2 = 0;
  dg_getg(num, g, kx, ky, k1, k2, ir);
  const std::vector<float> v = values_of(f);
  std::copy(v.begin(), v.end(), g.begin());
  dg_upsg(kTime, "", 500, -1, 1, 1, parm, num, ir);
  return num;
}

bool stored_engine(Stored& s) {
  if (!bench::lambert_engine(kSide)) return false;
  int ir = 0;
  s.u = slot_of("UW", u_field, ir);
  s.v = slot_of("VW", v_field, ir);
  s.t = slot_of("TMPK", t_field, ir);
  s.z = slot_of("HGHT", z_field, ir);
  // Theta is a fixed multiple of the temperature field, so 250 becomes 304.9. The lambda captures
  // nothing, which is what lets it convert to the plain function pointer Field.
  s.theta = slot_of("THTA", [](int i, int j) { return t_field(i, j) * 1.2196f; }, ir);
  // Making the map factors here keeps that work out of the timed operators.
  dg_dmsf(ir);
  return ir == 0;
}

// The grid numbers on the stack, the first operand on top.
void stack_of(std::initializer_list<int> nums) {
  _dgstck.itop = -1;
  // Walking the list backwards leaves its first number on top: {s.t, wind(s)} puts the wind at
  // index 0 and the temperature at index 1, with itop = 1.
  for (auto n = std::rbegin(nums); n != std::rend(nums); ++n) {
    const auto k = static_cast<std::size_t>(++_dgstck.itop);
    _dgstck.stack[k] = "";
    _dgstck.istack[k] = *n;
    _dgstck.icpntr[k] = -1;
  }
}

template <class Run>
void alone(benchmark::State& state, Run run) {
  // The lambda below holds s by reference, so s has to live until time_operator returns.
  Stored s;
  const bool ready = stored_engine(s);
  bench::time_operator(state, kSide, ready, [&](int& iret) {
    run(s, iret);
    // Runs after each operator, so results do not pile up from one iteration to the next.
    bench::free_top();
  });
}

// Packs two grid numbers into one stack entry: u = 3 and v = 4 give 304. Division by 100 and the
// remainder recover them, which requires v to stay below 100.
int wind(const Stored& s) { return s.u * 100 + s.v; }

void BM_AloneVor(benchmark::State& st) {
  alone(st, [](const Stored& s, int& iret) {
    stack_of({wind(s)});
    dv_vor(iret);
  });
}
void BM_AloneDiv(benchmark::State& st) {
  alone(st, [](const Stored& s, int& iret) {
    stack_of({wind(s)});
    dv_div(iret);
  });
}
void BM_AloneAdv(benchmark::State& st) {
  alone(st, [](const Stored& s, int& iret) {
    stack_of({s.t, wind(s)});
    dv_adv(iret);
  });
}
void BM_AloneLap(benchmark::State& st) {
  alone(st, [](const Stored& s, int& iret) {
    stack_of({s.z});
    df_lap(iret);
  });
}
// GEO leaves its wind on top, where UR takes it; the wind is freed after.
void BM_AloneUrGeo(benchmark::State& st) {
  alone(st, [](const Stored& s, int& iret) {
    stack_of({s.z});
    dv_geo(iret);
    // Without a result from GEO there is no wind on the stack to read or free.
    if (iret != 0) return;
    // The packed pair is noted before UR consumes the stack entry, because both slots must still
    // be freed by number.
    const int geo = _dgstck.istack[static_cast<std::size_t>(_dgstck.itop)];
    dv_ur(iret);
    // A separate status keeps the two frees from overwriting the result of UR in iret.
    int ier = 0;
    dg_frig(geo / 100, ier);
    dg_frig(geo % 100, ier);
  });
}
void BM_AloneFrnt(benchmark::State& st) {
  alone(st, [](const Stored& s, int& iret) {
    stack_of({s.theta, wind(s)});
    dv_frnt(iret);
  });
}
BENCHMARK(BM_AloneVor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AloneDiv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AloneAdv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AloneLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AloneUrGeo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AloneFrnt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
