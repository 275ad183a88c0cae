#include "app/core/winds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::M;
using test::Rows;

class MeanWindTest : public test::CoreTest {};

// A stable sounding (no LFC for any parcel); the wind backs from 180 at the
// ground to 90 degrees at 200 mb, 20 kt throughout.
const Rows kStable = {
    {1000, 100, 10, 0, 180, 20},    {900, 1000, 8, -5, 170, 20},    {850, 1500, 8, -8, 160, 20},
    {700, 3100, 2, -15, 140, 20},   {500, 5700, -10, -30, 120, 20}, {300, 9300, -30, -50, 100, 20},
    {200, 11900, -40, -60, 90, 20},
};

TEST_F(MeanWindTest, ExplicitBoundsNeedNoParcel) {
  install(kStable);
  float u, v, d, s;
  mean_wind(u, v, d, s, 1000, 500);
  EXPECT_NE(u, M);
  EXPECT_NE(s, M);
  mean_wind_npw(u, v, d, s, 1000, 500);
  EXPECT_NE(u, M);
  // A default bound is the parcel's LFC or EL: without a parcel, none.
  for (const auto& [bottom, top] : {std::pair{-1.0f, 500.0f}, {1000.0f, -1.0f}, {-1.0f, -1.0f}}) {
    mean_wind(u, v, d, s, bottom, top);
    EXPECT_EQ(u, M) << bottom << " " << top;
    EXPECT_EQ(s, M);
    mean_wind_npw(u, v, d, s, bottom, top);
    EXPECT_EQ(v, M) << bottom << " " << top;
  }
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

TEST_F(MeanWindTest, UnweightedSamples) {
  install(kStable);
  float u, v, d, s;
  // A 20-mb layer: step exactly 1 mb, 21 samples of equal weight.
  mean_wind_npw(u, v, d, s, 1000, 980);
  double su = 0, sv = 0;
  for (int k = 0; k <= 20; ++k) {
    su += i_wndu(1000.0f - k, 0);
    sv += i_wndv(1000.0f - k, 0);
  }
  EXPECT_NEAR(u, su / 21, 1e-5);
  EXPECT_NEAR(v, sv / 21, 1e-5);
  EXPECT_FLOAT_EQ(d, angle(u, v));
  EXPECT_FLOAT_EQ(s, speed(u, v));
  // A 10-mb layer: the plain mean of its two bounding winds.
  mean_wind_npw(u, v, d, s, 1000, 990);
  EXPECT_FLOAT_EQ(u, (i_wndu(1000, 0) + i_wndu(990, 0)) / 2);
  EXPECT_FLOAT_EQ(v, (i_wndv(1000, 0) + i_wndv(990, 0)) / 2);
  // Any sample without a wind spoils the mean.
  mean_wind_npw(u, v, d, s, 1000, 100);
  EXPECT_EQ(u, M);
  EXPECT_EQ(d, M);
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

// Winds for the kinematic tests, heights 100 m apart from the ground at
// 100 m: the wind at the surface, 1000, 2000 and 3000 m above it, then aloft.
Rows with_winds(const std::vector<std::pair<float, float>>& winds) {
  Rows rows = {
      {1000, 100, 20, 10}, {900, 1100, 12, 4}, {800, 2100, 5, -2}, {700, 3100, -2, -10}, {500, 5700, -18, -30},
      {300, 9300, -45, -55},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].push_back(i < winds.size() ? winds[i].first : M);
    rows[i].push_back(i < winds.size() ? winds[i].second : M);
  }
  return rows;
}

// The wind veers through a full circle of 10 kt in the lowest 3 km.
const Rows kClockwise = with_winds({{180, 10}, {270, 10}, {360, 10}, {90, 10}, {180, 10}, {270, 10}});
const Rows kCounterClockwise = with_winds({{180, 10}, {90, 10}, {360, 10}, {270, 10}, {180, 10}, {270, 10}});
// A straight hodograph: westerly wind growing 10 kt per km.
const Rows kStraight = with_winds({{270, 0}, {270, 10}, {270, 20}, {270, 30}, {270, 40}, {270, 50}});
const Rows kConstant = with_winds({{240, 25}, {240, 25}, {240, 25}, {240, 25}, {240, 25}, {240, 25}});

// Helicity of 300 kt2 of turning, in m2/s2.
const double kTurn = 300 * 0.51479 * 0.51479;

using KinematicsTest = MeanWindTest;

TEST_F(KinematicsTest, ConstantWindHasNoShearAndNoHelicity) {
  install(kConstant);
  float u, v, d, s;
  wind_shear(u, v, d, s, 1000, 700);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(s, 0);
  // The default bottom wind is the lowest kilometre's mean wind.
  wind_shear(u, v, d, s, -1, -1);
  EXPECT_NEAR(u, 0, 1e-4);
  EXPECT_NEAR(v, 0, 1e-4);
  EXPECT_NEAR(s, 0, 1e-4);
  for (const auto& [stdir, stspd] : {std::pair{0.0f, 0.0f}, {300.0f, 25.0f}}) {
    float pos, neg;
    EXPECT_EQ(helicity(pos, neg, 0, 3000, stdir, stspd), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(neg, 0);
  }
}

TEST_F(KinematicsTest, HelicityOfTurningHodographs) {
  struct Case {
    const char* name;
    const Rows* rows;
    float storm_u, storm_v;
    double positive, negative;
  };
  const Case cases[] = {
      {"veering, storm at rest", &kClockwise, 0, 0, kTurn, 0},
      {"backing, storm at rest", &kCounterClockwise, 0, 0, 0, -kTurn},
      {"straight, storm right of the shear", &kStraight, 15, -10, kTurn, 0},
      {"straight, storm left of the shear", &kStraight, 15, 10, 0, -kTurn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(*c.rows);
    float pos, neg;
    const float h = helicity(pos, neg, 0, 3000, angle(c.storm_u, c.storm_v), speed(c.storm_u, c.storm_v));
    EXPECT_NEAR(pos, c.positive, 1e-3);
    EXPECT_NEAR(neg, c.negative, 1e-3);
    EXPECT_FLOAT_EQ(h, pos + neg);
  }

  // A top between levels closes the layer with the wind interpolated there.
  install(kClockwise);
  float pos, neg;
  helicity(pos, neg, 0, 1500, 0, 0);
  const float pt = i_pres(msl(1500));
  const double k = 0.51479;
  // From (0, 10) to the 1000-m wind (10, 0), then to the top's wind.
  const double want = 100 * k * k - 10 * k * (i_wndv(pt, 0) * k);
  EXPECT_NEAR(pos, want, 1e-3);
  EXPECT_EQ(neg, 0);
}

TEST_F(KinematicsTest, HelicityWithoutAnAnswer) {
  install(kClockwise);
  float pos = 0, neg = 0;
  EXPECT_EQ(helicity(pos, neg, 0, 3000, M, 10), M);  // no storm motion
  EXPECT_EQ(pos, M);
  EXPECT_EQ(neg, M);
  EXPECT_EQ(helicity(pos, neg, 0, 20000, 0, 0), M);  // top above the winds
  EXPECT_EQ(pos, M);
  s_ = test::install_sounding("PRES;HGHT;TEMP;DWPT", {{1000, 100, 20, 10}, {700, 3100, -2, -10}});
  EXPECT_EQ(helicity(pos, neg, 0, 3000, 0, 0), M);  // no winds at all
  s_.reset();
  EXPECT_EQ(helicity(pos, neg, 0, 3000, 0, 0), M);  // no sounding
}

TEST_F(KinematicsTest, HelicityDefaultsToTheEffectiveSurface) {
  s_ = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_TRUE(s_);
  float pos, neg, pos2, neg2;
  const float ze = i_hght(esfc(50), 0);
  ASSERT_NE(ze, M);
  EXPECT_EQ(helicity(pos, neg, -1, -1, 240, 30), helicity(pos2, neg2, agl(ze), agl(ze + 3000), 240, 30));
  EXPECT_EQ(pos, pos2);

  // No level of the winter sounding has any CAPE: no default bottom, and a
  // default top of 3000 m.
  s_ = test::load_sounding_text(test::data_path("soundings/OUN_2013012012.txt"));
  ASSERT_TRUE(s_);
  ASSERT_EQ(esfc(50), M);
  EXPECT_EQ(helicity(pos, neg, -1, -1, 240, 30), M);
  EXPECT_EQ(helicity(pos, neg, 0, -1, 240, 30), helicity(pos2, neg2, 0, 3000, 240, 30));
}

TEST_F(KinematicsTest, EffectiveSurface) {
  s_ = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_TRUE(s_);
  const int pc = getParmIndex("PRES");
  auto cape_of = [&](int i) {
    const auto& row = s_->data[static_cast<std::size_t>(i)];
    ParcelResult r;
    return parcel(r, -1, -1, row[0], row[2], row[3]);
  };
  EXPECT_EQ(esfc(50), sndg_value(sfc(), pc));
  // A higher limit: the lowest level that reaches it.
  const float p = esfc(4000);
  ASSERT_NE(p, M);
  for (int i = sfc(); sndg_value(i, pc) >= p; ++i) {
    if (sndg_value(i, pc) == p)
      EXPECT_GE(cape_of(i), 4000);
    else
      EXPECT_LT(cape_of(i), 4000) << sndg_value(i, pc);
  }
  // Only levels up to 500 mb count.
  EXPECT_EQ(esfc(1e6f), M);
  s_ = test::install_sounding("PRES;HGHT;TEMP", {{1000, 100, 30}, {500, 5700, -30}});
  EXPECT_EQ(esfc(0), M);  // no dew points
}

TEST_F(KinematicsTest, BulkShear) {
  install(kClockwise);
  float u, v, d, s;
  // From (0, 10) at the ground to (-10, 0) at 3000 m.
  wind_shear(u, v, d, s, 1000, 700);
  EXPECT_NEAR(u, -10, 1e-4);
  EXPECT_NEAR(v, -10, 1e-4);
  EXPECT_NEAR(d, 45, 1e-3);
  EXPECT_NEAR(s, std::sqrt(200.0), 1e-4);
  // Defaults: the mean wind of the lowest kilometre to 3000 m above ground,
  // with no parcel defined.
  float mu, mv, md, ms;
  mean_wind(mu, mv, md, ms, 1000, i_pres(msl(1000)));
  ASSERT_NE(mu, M);
  wind_shear(u, v, d, s, -1, -1);
  EXPECT_FLOAT_EQ(u, i_wndu(i_pres(msl(3000)), 0) - mu);
  EXPECT_FLOAT_EQ(v, i_wndv(i_pres(msl(3000)), 0) - mv);
  // No wind at the top.
  wind_shear(u, v, d, s, 1000, 100);
  EXPECT_EQ(u, M);
  EXPECT_EQ(s, M);
}

TEST_F(KinematicsTest, StormRelativeMeanWind) {
  install(kConstant);
  float u, v, d, s;
  sr_wind(u, v, d, s, -1, -1, 240, 25);
  EXPECT_NEAR(u, 0, 1e-4);
  EXPECT_NEAR(v, 0, 1e-4);

  install(kClockwise);
  float mu, mv, md, ms;
  const float top = i_pres(msl(3000));
  mean_wind(mu, mv, md, ms, 1000, top);
  sr_wind(u, v, d, s, -1, -1, 200, 15);
  EXPECT_NEAR(u, mu - ucomp(200, 15), 1e-4);
  EXPECT_NEAR(v, mv - vcomp(200, 15), 1e-4);
  EXPECT_FLOAT_EQ(d, angle(u, v));
  sr_wind(u, v, d, s, 1000, 700, M, 15);
  EXPECT_EQ(u, M);
}

TEST_F(KinematicsTest, CorfidiVectors) {
  install(kConstant);
  float fu, fv, fd, fs, bu, bv, bd, bs;
  // No shear between the cloud layer and the low levels: no propagation.
  corfidi_MCS_motion(fu, fv, fd, fs, bu, bv, bd, bs);
  EXPECT_NEAR(bs, 0, 1e-4);
  EXPECT_NEAR(fs, 25, 1e-4);
  EXPECT_NEAR(fd, 240, 1e-3);

  install(kStraight);
  corfidi_MCS_motion(fu, fv, fd, fs, bu, bv, bd, bs);
  float cu, cv, ld, ls, lu, lv;
  mean_wind_npw(cu, cv, ld, ls, 850, 300);
  mean_wind_npw(lu, lv, ld, ls, 1000, i_pres(msl(1500)));
  ASSERT_NE(cu, M);
  ASSERT_NE(lu, M);
  EXPECT_FLOAT_EQ(bu, cu - lu);
  EXPECT_FLOAT_EQ(bv, cv - lv);
  EXPECT_FLOAT_EQ(bd, angle(bu, bv));
  EXPECT_FLOAT_EQ(bs, speed(bu, bv));
  EXPECT_FLOAT_EQ(fu, cu + (cu - lu));
  EXPECT_FLOAT_EQ(fv, cv + (cv - lv));
  EXPECT_FLOAT_EQ(fs, speed(fu, fv));

  // The cloud layer reaches above the last wind.
  install(with_winds({{270, 10}, {270, 20}, {270, 30}, {270, 40}}));
  corfidi_MCS_motion(fu, fv, fd, fs, bu, bv, bd, bs);
  EXPECT_EQ(fu, M);
  EXPECT_EQ(bs, M);
}

TEST_F(KinematicsTest, StrongestWind) {
  // 40 kt at 800 and 700 mb, 60 kt at 300 mb, nothing above 300 mb.
  install(with_winds({{180, 10}, {200, 25}, {220, 40}, {240, 40}, {250, 30}, {260, 60}}));
  float p, d, s;
  // Surface to 300 mb above it; the tie keeps the lower level.
  EXPECT_EQ(max_wind(p, d, s, -1, -1), 40);
  EXPECT_EQ(p, 800);
  EXPECT_NEAR(d, 220, 1e-3);
  EXPECT_EQ(s, 40);
  // A bottom without wind is the surface.
  EXPECT_EQ(max_wind(p, d, s, 1100, 700), 40);
  EXPECT_EQ(p, 800);
  // A top above the last wind comes down in 50-mb steps to 300 mb.
  EXPECT_EQ(max_wind(p, d, s, -1, 100), 60);
  EXPECT_EQ(p, 300);
  // 190, 240 and 290 mb have no wind; at 340 mb the top beats every level.
  EXPECT_FLOAT_EQ(max_wind(p, d, s, -1, 140), i_wspd(340, 0));
  EXPECT_EQ(p, 340);
  EXPECT_FLOAT_EQ(d, i_wdir(340, 0));

  install(with_winds({}));
  EXPECT_EQ(max_wind(p, d, s, -1, -1), M);
  EXPECT_EQ(p, M);
  EXPECT_EQ(max_wind(p, d, s, -1, -1e30f), M);
  EXPECT_EQ(max_wind(p, d, s, -1, std::nanf("")), M);
}

}  // namespace
}  // namespace broma
