// Parameter conversion per station: a real sounding through the entry
// points. pc_cmlv_ runs once per level, pc_cmvs_ once per requested value
// (a search and two method runs between levels), and the station indices
// once per station, lifting the mixed-layer parcel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pc_bench.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/ps/ps.h"
#include "support/soundings.h"

namespace {

using namespace broma;
using namespace broma::bench;

// PRES HGHT TEMP DWPT DRCT SKNT of the test sounding's complete levels,
// from its surface up.
std::vector<float> sounding(int& nlev) {
  std::vector<std::vector<float>> rows;
  test::read_sounding_rows(BROMA_TEST_DATA_DIR "/soundings/OUN_2011052212.txt", rows);
  std::vector<float> v;
  nlev = 0;
  for (const std::vector<float>& row : rows) {
    if (std::find(row.begin(), row.end(), -9999.0f) != row.end()) continue;
    v.insert(v.end(), row.begin(), row.end());
    ++nlev;
  }
  return v;
}

struct Station {
  std::vector<float> data;
  int nlev = 0;
};

Station define(const std::vector<std::string>& level, const std::vector<std::string>& stn) {
  use_shipped_tables();
  int iret = 0, ncomp = 0;
  pc_init_(1, static_cast<int>(kStored.size()), kStored, iret);
  std::array<bool, kPcMaxParm> chr{}, cmp{};
  if (!level.empty()) pc_dflv_(static_cast<int>(level.size()), level, chr, cmp, ncomp, iret);
  if (!stn.empty()) pc_dfst_(static_cast<int>(stn.size()), stn, chr, cmp, ncomp, iret);
  Station s;
  s.data = sounding(s.nlev);
  pc_sstn_("OUN", 72357, 35.18f, -97.44f, 357, 0, 1200, s.nlev, iret);
  return s;
}

// Every level of the sounding through method 1 (thirteen outputs).
void BM_PcLevelsOfAStation(benchmark::State& state) {
  const Station s = define(kWanted, {});
  std::vector<float> out(kWanted.size());
  std::vector<std::string> txt(kWanted.size(), std::string(12, ' '));
  int iret = 0;
  for (auto _ : state) {
    for (int l = 1; l <= s.nlev; ++l) {
      pc_cmlv_(l, s.data, out, txt, iret);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * s.nlev);
}
BENCHMARK(BM_PcLevelsOfAStation);

// The outputs at a pressure between two levels, found by the search.
void BM_PcValueBetweenLevels(benchmark::State& state) {
  const Station s = define(kWanted, {});
  std::vector<float> out(kWanted.size());
  std::vector<std::string> txt(kWanted.size(), std::string(12, ' '));
  int iret = 0;
  for (auto _ : state) {
    pc_cmvs_(437.5f, 1, s.data, out, txt, iret);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PcValueBetweenLevels);

// The station indices of one sounding, CAPE and CIN among them.
void BM_PcStationIndices(benchmark::State& state) {
  const auto stn = names({"LIFT", "SHOW", "KINX", "TOTL", "SWET", "PWAT", "CAPE", "CINS", "LFCT", "EQLV"});
  const Station s = define({}, stn);
  std::vector<float> out(stn.size());
  std::vector<std::string> txt(stn.size(), std::string(12, ' '));
  int iret = 0;
  for (auto _ : state) {
    pc_cmst_(s.data, out, txt, iret);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PcStationIndices);

}  // namespace
