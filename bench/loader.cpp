// Loading one station's report into the current sounding, from open to
// history: a merged report of the converter's file, the 22 May 2011
// Norman report stored as its TTAA, TTBB and PPBB parts (read, merged,
// converted, installed), and a model sounding at a point of a 100 x 100
// and a 400 x 400 grid (7 columns on 38 levels through the grid
// diagnostics engine).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/input/history.h"
#include "app/input/loader.h"
#include "dm_bench.h"
#include "support/model_grids.h"
#include "support/report_parts.h"
#include "support/sn_convert.h"

namespace broma {
namespace {

using bench::Quiet;

const test::SnStation kOun{"OUN", 72357, 35.18f, -97.44f, 345.0f, "OK", "US"};

std::string converted_file() {
  std::vector<test::SnReport> reports;
  for (const char* f : {"OUN_1999050400.txt", "OUN_2011052212.txt", "OUN_2013012012.txt"}) {
    test::SnReport r;
    std::string error;
    test::sn_read_text(BROMA_TEST_DATA_DIR "/soundings/" + std::string(f), r, error);
    reports.push_back(r);
  }
  const std::string path = bench::scratch().file("converted.snd");
  test::dm_build(test::sn_file_desc(reports, {kOun}, 11)).save(path);
  return path;
}

test::DmRecordDesc part(int p, const std::vector<float>& values) {
  test::DmRecordDesc r;
  r.part = p;
  r.header = {1200};
  for (float v : values) r.data.push_back(test::dm_real(v));
  return r;
}

std::string parts_file() {
  test::ReportParts p;
  test::norman_report(p);
  test::DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV"};
  d.rows = {{0, {110522, 1200}}};
  d.cols = {{0, {test::dm_text("OUN"), 72357, 3518, -9744, 345}}};
  d.parts = {{"TTAA", 1, 1, {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"}, {}, {}, {}},
             {"TTBB", 1, 1, {"PRES", "TEMP", "DWPT"}, {}, {}, {}},
             {"PPBB", 1, 1, {"HGHT", "DRCT", "SPED"}, {}, {}, {}}};
  d.records = {part(1, p.ttaa), part(2, p.ttbb), part(3, p.ppbb)};
  const std::string path = bench::scratch().file("parts.snd");
  test::dm_build(d).save(path);
  return path;
}

void load(benchmark::State& state, const std::string& path) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  bench::library_start();
  reset_history_state();
  int status = 0;
  {
    Quiet quiet(1);
    for (auto _ : state) {
      status = load_sounding2(path.c_str(), "110522/1200", "OUN", 1);
      if (status != 0) break;
    }
  }
  if (status != 0) state.SkipWithError("the load failed");
  reset_history_state();
}

void BM_LoadMergedReport(benchmark::State& state) { load(state, converted_file()); }
BENCHMARK(BM_LoadMergedReport)->Unit(benchmark::kMicrosecond);

void BM_LoadReportParts(benchmark::State& state) { load(state, parts_file()); }
BENCHMARK(BM_LoadReportParts)->Unit(benchmark::kMicrosecond);

// The engine and the grid layer trace every open on both streams.
void BM_LoadModelSounding(benchmark::State& state) {
  setenv("ZAVTBL", BROMA_SOURCE_DIR "/data/tables", 1);
  setenv("ZAVERR", BROMA_SOURCE_DIR "/data/messages", 1);
  bench::library_start();
  reset_history_state();
  test::ModelGrid m;
  m.kx = m.ky = static_cast<int>(state.range(0));
  const std::string path = bench::scratch().file("model" + std::to_string(m.kx) + ".grd");
  test::write_model_grid(m, path);
  int status = 0;
  {
    Quiet out(1), err(2);
    for (auto _ : state) {
      status = load_sounding2(path.c_str(), std::string(test::kModelTime).c_str(), "@50.5;40.5", 2);
      if (status != 0) break;
    }
  }
  if (status != 0) state.SkipWithError("the load failed");
  reset_history_state();
}
BENCHMARK(BM_LoadModelSounding)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace broma
