// Reading one report of a sounding file from open to close: a merged
// "SNDT" report of the converter's file, and the parts of an unmerged one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "dm_bench.h"
#include "snlib/sn.h"
#include "support/sn_convert.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dp/dp.h"

namespace broma {
namespace {

// Builds two small sounding files in the scratch directory and times reading one report from each.
// The merged file comes from three text soundings of one station, the unmerged one from synthetic
// packed levels. read_report opens the file, sets the time and then the station, reads the listed
// parts and closes it again, all inside the timed loop. The time and station given there must
// exist in the file built.
std::string merged_file() {
  std::vector<test::SnReport> reports;
  for (const char* f : {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"}) {
    test::SnReport r;
    std::string error;
    test::sn_read_text(BROMA_TEST_DATA_DIR "/soundings/" + std::string(f), r, error);
    reports.push_back(r);
  }
  const test::SnStation oun{"OUN", 72357, 35.18f, -97.44f, 357.0f, "OK", "US"};
  const std::string path = bench::scratch().file("merged.snd");
  test::dm_build(test::sn_file_desc(reports, {oun}, 11)).save(path);
  return path;
}

// One station, one time; TTAA, TTBB and PPBB packed as coded reports are.
std::string unmerged_file() {
  test::DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV"};
  // Values follow the order of row_keys; this is the time that BM_UnmergedReport asks for as
  // 990504/0000.
  d.rows = {{0, {990504, 0}}};
  // Latitude and longitude are whole hundredths of a degree: 3518 is 35.18 and -9744 is -97.44.
  d.cols = {{0, {test::dm_text("OUN"), 72357, 3518, -9744, 357}}};
  // Scales, offsets and bit counts run parallel to the parameter list of TTAA, so the three must
  // keep its order and length. One level takes 14 + 16 + 16 + 9 + 12 + 16 = 83 bits.
  const std::vector<int> sc6 = {-1, -2, -2, 0, -1, 0}, of6 = {0, -27315, -27315, 0, 0, -400},
                         nb6 = {14, 16, 16, 9, 12, 16};
  d.parts = {{"TTAA", 1, 4, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, sc6, of6, nb6},
             {"TTBB", 1, 4, {"PRES", "TEMP", "DWPT"}, {-1, -2, -2}, {0, -27315, -27315}, {14, 16, 16}},
             {"PPBB", 1, 4, {"HGHT", "DRCT", "SPED"}, {0, 0, -1}, {-400, 0, 0}, {16, 9, 12}}};
  const auto part = [](int p, int levels, const std::vector<int>& sc, const std::vector<int>& of,
                       const std::vector<int>& nb) {
    test::DmRecordDesc r;
    r.part = p;
    r.header = {0};
    for (int l = 0; l < levels; ++l) {
      // A level holds one value for its parameters, 100 on the first and 139 on the last of 40,
      // which fits even the 9 bits of DRCT (at most 511).
      std::vector<float> v(sc.size(), 100.0f + l);
      for (int w : test::dm_pack_report(sc, of, nb, v)) r.data.push_back(w);
    }
    return r;
  };
  // Part numbers count from 1 in the order of d.parts, and the packing repeated here must match
  // the one declared there, or the levels would be decoded wrongly.
  d.records = {part(1, 12, sc6, of6, nb6), part(2, 40, {-1, -2, -2}, {0, -27315, -27315}, {14, 16, 16}),
               part(3, 30, {0, 0, -1}, {-400, 0, 0}, {16, 9, 12})};
  const std::string path = bench::scratch().file("unmerged.snd");
  test::dm_build(d).save(path);
  return path;
}

void read_report(benchmark::State& state, const std::string& path, const char* time,
                 std::vector<const char*> parts) {
  std::vector<std::string> parms = fields(44, 4);
  std::vector<int> hdr(2);
  // Room for 500 levels of six parameters; the 12 levels of TTAA need 72 values.
  std::vector<float> data(6 * 500);
  for (auto _ : state) {
    int isnfln = 0, iflsrc = 0, nparm = 0, ivert = 0, iret = 0, nword = 0;
    bool mrgdat = false;
    sn_opnf_(path, false, isnfln, iflsrc, nparm, parms, ivert, mrgdat, iret);
    sn_stim_(isnfln, time, iret);
    std::string stid(8, ' ');
    int stnm = 0;
    float lat = 0, lon = 0, elv = 0;
    sn_sstn_(isnfln, "OUN", stid, stnm, lat, lon, elv, iret);
    for (const char* p : parts) {
      // The row and column come from the shared sncmn record after the time and station are set.
      // File numbers start at 1, hence the index isnfln - 1.
      dm_rdtr_(isnfln, sncmn.krow[isnfln - 1], sncmn.kcol[isnfln - 1], p, hdr, data, nword, iret);
      if (iret != 0) state.SkipWithError("read failed");
    }
    sn_clos_(isnfln, iret);
    benchmark::DoNotOptimize(data.data());
  }
}

void BM_MergedReport(benchmark::State& state) {
  bench::library_start();
  // The file is built once, while the arguments are evaluated, so writing it is not timed.
  read_report(state, merged_file(), "110522/1200", {"SNDT"});
}
BENCHMARK(BM_MergedReport)->Unit(benchmark::kMicrosecond);

void BM_UnmergedReport(benchmark::State& state) {
  bench::library_start();
  read_report(state, unmerged_file(), "990504/0000", {"TTAA", "TTBB", "PPBB"});
}
BENCHMARK(BM_UnmergedReport)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace broma
