#pragma once
// Sounding files for the loader and report-merge tests: merged and
// unmerged files from the DM writer, the converter run on the real
// soundings, and a fixture that resets the file, engine, sounding and
// history state around each test.
#include <string>
#include <vector>

#include "app/core/sounding.h"
#include "app/input/history.h"
#include "app/input/model_sounding.h"
#include "prmcnvlib/pc/pc.h"
#include "snlib/sn.h"
#include "support/dm_writer.h"
#include "support/test_util.h"
#include "zavlib/dm/dm_fixture.h"

namespace broma::test {

inline constexpr float M = -9999.0f;
inline constexpr const char* kTime = "110522/1200";

// The mksnfile program with args; its exit status, -1 when it did not run.
inline int run_converter(std::vector<std::string> args) {
  args.insert(args.begin(), BROMA_MKSNFILE);
  return run_command(args);
}

// One time (110522/1200) and two stations: OUN (72357, 35.18 -97.44, 345 m)
// in column 1 and ABCDEFGH (12345) in column 2.
inline DmFileDesc station_file(std::vector<DmPartDesc> parts) {
  DmFileDesc d;
  d.row_keys = {"DATE", "TIME"};
  d.col_keys = {"STID", "STNM", "SLAT", "SLON", "SELV", "STAT", "COUN", "STD2"};
  d.rows = {{0, {110522, 1200}}};
  d.cols = {{0, {dm_text("OUN"), 72357, 3518, -9744, 345, dm_text("OK"), dm_text("US"), dm_text("")}},
            {0, {dm_text("ABCD"), 12345, 4000, -10000, 10, dm_text("OK"), dm_text("US"), dm_text("EFGH")}}};
  d.parts = std::move(parts);
  return d;
}

// A data record of (station column, part) with the report time.
inline DmRecordDesc part_record(int col, int part, int time, const std::vector<float>& values) {
  DmRecordDesc r;
  r.col = col;
  r.part = part;
  r.header = {time};
  for (float v : values) r.data.push_back(dm_real(v));
  return r;
}

// The twelve parts of an unmerged file, in this order.
enum UaPart { TTAA = 1, TTBB, PPBB, TTCC, TTDD, PPDD, PPAA, PPCC, TRPA, TRPC, MXWA, MXWC };

inline std::vector<DmPartDesc> unmerged_parts() {
  const std::vector<std::string> man = {"PRES", "TEMP", "DWPT", "DRCT", "SPED", "HGHT"};
  const std::vector<std::string> sigt = {"PRES", "TEMP", "DWPT"}, sigw = {"HGHT", "DRCT", "SPED"};
  const std::vector<std::string> wind = {"PRES", "DRCT", "SPED"}, trop = {"PRES", "TEMP", "DWPT", "DRCT", "SPED"};
  const auto p = [](const char* name, const std::vector<std::string>& params) {
    return DmPartDesc{name, 1, 1, params, {}, {}, {}};
  };
  return {p("TTAA", man),  p("TTBB", sigt), p("PPBB", sigw), p("TTCC", man),  p("TTDD", sigt), p("PPDD", sigw),
          p("PPAA", wind), p("PPCC", wind), p("TRPA", trop), p("TRPC", trop), p("MXWA", wind), p("MXWC", wind)};
}

class SoundingFileTest : public DmTest {
 protected:
  void SetUp() override {
    DmTest::SetUp();
    reset_all();
  }
  void TearDown() override {
    reset_all();
    DmTest::TearDown();
  }
  static void reset_all() {
    reset_sn_state();
    reset_pc_state();
    reset_history_state();
    reset_core_state();
  }

  ScopedEnv tables{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  ScopedEnv desk{"KZDESK", std::nullopt}, site{"KZSITE", std::nullopt};
};

}  // namespace broma::test
