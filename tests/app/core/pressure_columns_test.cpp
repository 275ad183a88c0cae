/*
 * Checks that values read through PressureColumns and PressureWinds equal, bit for bit, what the
 * i_* interpolation functions return for the same sounding. Each test puts a sounding into s_
 * first, and the snapshot objects are built after that, so both sides answer from the same rows.
 * Real soundings, rows with gaps and disorder, and a sounding without some columns go through the
 * comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::M;
using test::Rows;

class SnapshotTest : public test::CoreTest {
 protected:
  // The snapshots give what the interpolation entry points give, to the bit,
  // from under the sounding to above it.
  void expect_same_as_profile() {
    const PressureColumns cols;
    const PressureWinds winds;
    // The 0.7 mb step lands mostly between levels, so the loop after this one asks again at the
    // exact pressure of each row, including rows whose pressure is missing.
    for (float p = 1100; p >= 50; p -= 0.7f) {
      SCOPED_TRACE(p);
      EXPECT_EQ(cols.hght(p), i_hght(p, 0));
      EXPECT_EQ(cols.temp(p), i_temp(p, 0));
      EXPECT_EQ(cols.dwpt(p), i_dwpt(p, 0));
      EXPECT_EQ(cols.vtmp(p), i_vtmp(p, 0));
      float d, s;
      winds.at(p, d, s);
      EXPECT_EQ(d, i_wdir(p, 0));
      EXPECT_EQ(s, i_wspd(p, 0));
    }
    for (const auto& row : s_->data) {
      EXPECT_EQ(cols.temp(row[0]), i_temp(row[0], 0));
      EXPECT_EQ(cols.dwpt(row[0]), i_dwpt(row[0], 0));
    }
  }
};

TEST_F(SnapshotTest, RealSoundings) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    SCOPED_TRACE(name);
    s_ = test::load_sounding_text(test::data_path(std::string("soundings/") + name + ".txt"));
    ASSERT_TRUE(s_);
    expect_same_as_profile();
  }
}

TEST_F(SnapshotTest, GapsRepeatsAndDisorder) {
  // Missing values, a level without pressure, two levels at one pressure.
  const Rows sorted = {
      {1000, 100, 20, 15, 180, 10}, {950, M, 17, M, 190, M},        {900, 1000, M, 8, M, 20},
      {M, 1200, 12, 5, 200, 25},    {850, 1500, 13, 4, 210, 25},    {850, 1510, 12, 3, 215, 26},
      {700, 3100, 2, -8, 240, 35},  {500, 5700, -12, -25, 260, 50},
  };
  s_ = test::install_sounding(test::kObservedColumns, sorted);
  expect_same_as_profile();
  // Out of order, as before the load-time repair.
  Rows shuffled = sorted;
  // The two swaps leave the pressures as 850, 700, 900, missing, 1000, 850, 950, 500, so neither
  // end of the array is the true bottom.
  std::swap(shuffled[1], shuffled[6]);
  std::swap(shuffled[0], shuffled[4]);
  s_ = test::install_sounding(test::kObservedColumns, shuffled);
  expect_same_as_profile();
}

TEST_F(SnapshotTest, MissingColumns) {
  // With no height or wind columns those answers are missing, while temperature still has to match
  // the interpolation function.
  s_ = test::install_sounding("PRES;TEMP", Rows{{1000, 20}, {900, 10}});
  const PressureColumns cols;
  EXPECT_FALSE(cols.complete());
  EXPECT_EQ(cols.hght(950), M);
  EXPECT_EQ(cols.temp(950), i_temp(950, 0));
  float d, s;
  PressureWinds().at(950, d, s);
  EXPECT_EQ(d, M);
  EXPECT_EQ(s, M);
}

}  // namespace
}  // namespace broma
