#include "app/core/winds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

constexpr float M = -9999.0f;
using Rows = std::vector<std::vector<float>>;

class MeanWindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_core_state();
    reset_parcel_state();
  }
  void TearDown() override {
    s_.reset();
    reset_core_state();
    reset_parcel_state();
  }
  void install(const Rows& rows) {
    s_ = test::install_sounding(test::kObservedColumns, rows);
    ASSERT_TRUE(s_);
  }
  std::unique_ptr<Sounding> s_;
};

// A stable sounding (no LFC for any parcel); the wind backs from 180 at the
// ground to 90 degrees at 200 mb, 20 kt throughout.
const Rows kStable = {
    {1000, 100, 10, 0, 180, 20},    {900, 1000, 8, -5, 170, 20},    {850, 1500, 8, -8, 160, 20},
    {700, 3100, 2, -15, 140, 20},   {500, 5700, -10, -30, 120, 20}, {300, 9300, -30, -50, 100, 20},
    {200, 11900, -40, -60, 90, 20},
};

TEST_F(MeanWindTest, NeedsADefinedParcel) {
  install(kStable);
  float u, v, d, s;
  mean_wind(u, v, d, s, 1000, 500);
  EXPECT_EQ(u, M);
  EXPECT_EQ(s, M);
  define_parcel(1, 0);
  mean_wind(u, v, d, s, 1000, 500);
  EXPECT_NE(u, M);
}

TEST_F(MeanWindTest, PressureWeightedSamples) {
  Rows rows = kStable;
  for (auto& row : rows) row[4] = 270;
  install(rows);
  define_parcel(1, 0);
  float u, v, d, s;
  mean_wind(u, v, d, s, 1000, 200);
  EXPECT_NEAR(u, 20, 1e-4);
  EXPECT_NEAR(v, 0, 1e-4);
  EXPECT_NEAR(d, 270, 1e-3);
  EXPECT_NEAR(s, 20, 1e-4);

  // Thinner than 20 mb: the two bounds alone, each weighted by its pressure.
  install(kStable);
  mean_wind(u, v, d, s, 1000, 990);
  const float u1 = i_wndu(1000, 0), u2 = i_wndu(990, 0);
  const float v1 = i_wndv(1000, 0), v2 = i_wndv(990, 0);
  EXPECT_FLOAT_EQ(u, (u1 * 1000 + u2 * 990) / 1990);
  EXPECT_FLOAT_EQ(v, (v1 * 1000 + v2 * 990) / 1990);

  // 21 samples from 1000 to 200 mb every 40 mb.
  mean_wind(u, v, d, s, 1000, 200);
  double su = 0, sv = 0, sw = 0;
  for (int k = 0; k <= 20; ++k) {
    const float p = 1000 - 40.0f * k;
    su += i_wndu(p, 0) * p;
    sv += i_wndv(p, 0) * p;
    sw += p;
  }
  EXPECT_NEAR(u, su / sw, 1e-4);
  EXPECT_NEAR(v, sv / sw, 1e-4);
}

TEST_F(MeanWindTest, DefaultBoundsComeFromTheParcel) {
  install(kStable);
  define_parcel(1, 0);
  float u, v, d, s, ur, vr, dr, sr;
  mean_wind(u, v, d, s, -1, -1);  // no LFC, no EL
  mean_wind(ur, vr, dr, sr, 850, 200);
  EXPECT_EQ(u, ur);
  EXPECT_EQ(v, vr);

  s_ = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_TRUE(s_);
  define_parcel(1, 0);
  ParcelResult r;
  parcel(r, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  ASSERT_NE(r.lfc_pres, M);
  ASSERT_NE(r.el_pres, M);
  mean_wind(u, v, d, s, -1, -1);
  mean_wind(ur, vr, dr, sr, r.lfc_pres, r.el_pres);
  EXPECT_EQ(u, ur);
  EXPECT_EQ(v, vr);
}

}  // namespace
}  // namespace broma
