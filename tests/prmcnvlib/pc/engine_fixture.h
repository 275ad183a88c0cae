#pragma once
// A station's report driven through the whole engine with the installed
// tables: pc_init_, the output definitions, pc_sstn_, then the per-level
// and per-value entry points. Also reads the real soundings of tests/data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_fixture.h"
#include "prmcnvlib/pc/pc.h"
#include "prmcnvlib/ps/ps.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma::test {

// The columns of an observed sounding file.
inline const std::vector<std::string> kSoundingColumns =
    names({"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SKNT"});

// One level of a report in kSoundingColumns order.
struct Row {
  float p, z, t, td, dir, kt;
};

// A five-level report from 1000 to 300 mb, shared by the entry, station and
// vertical tests.
inline const std::vector<Row> kReport = {
    {1000, 100, 20, 15, 180, 10}, {850, 1500, 12, 8, 225, 20},    {700, 3100, 2, -5, 270, 30},
    {500, 5700, -15, -25, 270, 40}, {300, 9300, -40, -50, 280, 60},
};

inline std::vector<float> flatten(const std::vector<Row>& rows) {
  std::vector<float> v;
  for (const Row& r : rows) v.insert(v.end(), {r.p, r.z, r.t, r.td, r.dir, r.kt});
  return v;
}

// The levels of a fixed-width text list (read_sounding_rows, in
// kSoundingColumns order). Levels under the first one with a temperature
// lie below the ground and are left out, so level 1 is the surface.
inline std::vector<Row> read_sounding(const std::string& path) {
  std::vector<std::vector<float>> levels;
  std::string error;
  EXPECT_TRUE(read_sounding_rows(path, levels, &error)) << error;
  std::vector<Row> rows;
  for (const std::vector<float>& v : levels) {
    const Row r{v[0], v[1], v[2], v[3], v[4], v[5]};
    if (rows.empty() && r.t == M) continue;
    rows.push_back(r);
  }
  return rows;
}

class EngineTest : public PcTest {
 protected:
  ScopedEnv shipped{"ZAVTBL", std::string(BROMA_SOURCE_DIR) + "/data/tables"};
  std::vector<float> data;

  // A pressure data set of the sounding columns with level outputs `lev`
  // (may be empty) and station outputs `stn` (may be empty).
  void define(const std::vector<std::string>& lev, const std::vector<std::string>& stn = {},
              const std::vector<std::string>& parms = kSoundingColumns, int ivert = 1) {
    ASSERT_EQ(init(ivert, parms), 0);
    if (!lev.empty()) {
      ASSERT_EQ(dflv(lev).iret, 0);
    }
    if (!stn.empty()) {
      ASSERT_EQ(dfst(stn).iret, 0);
    }
  }

  // Sets the station with its report; selv is its elevation.
  void station(const std::vector<Row>& rows, float selv = 345) {
    station(flatten(rows), static_cast<int>(rows.size()), selv);
  }
  void station(std::vector<float> report, int nlev, float selv = 345) {
    data = std::move(report);
    int iret = 99;
    pc_sstn_("OUN", 72357, 35.18f, -97.44f, selv, 0, 1200, nlev, iret);
    ASSERT_EQ(iret, 0);
  }

  // The level outputs at level l.
  std::vector<float> level(int l, int& iret, std::vector<std::string>* text = nullptr) {
    std::vector<float> out(kPcMaxParm, 123.0f);
    std::vector<std::string> txt(kPcMaxParm, std::string(12, '?'));
    pc_cmlv_(l, data, out, txt, iret);
    if (text) *text = txt;
    return out;
  }

  // The outputs at value v of coordinate ivcord (pc_cmvs_).
  std::vector<float> value(float v, int ivcord, int& iret, std::vector<std::string>* text = nullptr) {
    std::vector<float> out(kPcMaxParm, 123.0f);
    std::vector<std::string> txt(kPcMaxParm, std::string(12, '?'));
    pc_cmvs_(v, ivcord, data, out, txt, iret);
    if (text) *text = txt;
    return out;
  }

  // The station outputs (pc_cmst_).
  std::vector<float> stations(int& iret, std::vector<std::string>* text = nullptr) {
    std::vector<float> out(kPcMaxParm, 123.0f);
    std::vector<std::string> txt(kPcMaxParm, std::string(12, '?'));
    pc_cmst_(data, out, txt, iret);
    if (text) *text = txt;
    return out;
  }

  // One station index of the current station by name.
  float index(const char* name) {
    float v = 123.0f;
    int iret = 99;
    pc_cstb_(data, field(name, 4), v, iret);
    EXPECT_EQ(iret, 0);
    return v;
  }
};

}  // namespace broma::test
