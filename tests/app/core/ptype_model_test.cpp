#include "app/core/ptype_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace broma {
namespace {

using Profile = std::vector<std::pair<float, float>>;  // (hPa, value), top first

float at(const Profile& prof, float hpa) {
  if (hpa <= prof.front().first) return prof.front().second;
  for (std::size_t i = 1; i < prof.size(); ++i)
    if (hpa <= prof[i].first) {
      const auto [p0, v0] = prof[i - 1];
      const auto [p1, v1] = prof[i];
      return v0 + (v1 - v0) * (hpa - p0) / (p1 - p0);
    }
  return prof.back().second;
}

// A model column of equal-depth layers from ptop to psfc (hPa) with the
// temperature (K) and relative humidity (0-1) of the profiles.
struct Column {
  std::vector<float> t, q, p, pint;
  Column(int layers, float ptop, float psfc, const Profile& temp, const Profile& rh) {
    for (int l = 0; l <= layers; ++l) pint.push_back(100.0f * (ptop + (psfc - ptop) * l / layers));
    for (int l = 0; l < layers; ++l) {
      const float pm = (pint[l] + pint[l + 1]) / 2;
      const float tk = at(temp, pm / 100);
      const double es = 610.78 * std::exp(17.269 * (tk - 273.15) / (tk - 273.15 + 237.3));
      const double e = at(rh, pm / 100) * es;
      p.push_back(pm);
      t.push_back(tk);
      q.push_back(static_cast<float>(0.622 * e / (pm - 0.378 * e)));
    }
  }
  int lmh() const { return static_cast<int>(t.size()); }
};

struct Result {
  int iwx = -1;
  float ppt = 5;
  std::vector<float> td, twet;
};

Result run(const Column& c, int lmh = -1, int lm = -1) {
  Result r;
  const int n = c.lmh();
  r.td.assign(static_cast<std::size_t>(n), 1.0f);
  r.twet.assign(static_cast<std::size_t>(n), 1.0f);
  calwxt_(c.t, c.q, c.p, c.pint, r.td, r.twet, lmh < 0 ? n : lmh, lm < 0 ? n : lm, r.ppt, r.iwx);
  return r;
}

// Saturated from 900 to 500 hPa, dry above.
const Profile kMoistBelow500 = {{100, 0.3f}, {480, 0.3f}, {500, 1}, {900, 1}, {925, 0.8f}, {1000, 0.8f}};

const Profile kWarm = {{100, 215}, {500, 270.5f}, {700, 280}, {1000, 288}};
const Profile kCold = {{100, 210}, {500, 240}, {700, 255}, {1000, 265}};
// A saturated warm nose over freezing air at the ground.
const Profile kWarmNose = {{100, 215}, {500, 270}, {800, 279}, {900, 276}, {950, 272}, {1000, 271}};
// A cold cloud top, a warm nose at 800 hPa and a deep freezing layer under it.
const Profile kRefreezing = {{100, 210}, {500, 250}, {600, 256}, {750, 276}, {820, 278}, {880, 266}, {1000, 264}};
const Profile kRefreezingRh = {{100, 0.3f}, {480, 0.3f}, {500, 1}, {830, 1}, {880, 0.9f}, {1000, 0.9f}};

TEST(CalwxtTest, TypeOfSyntheticColumns) {
  struct {
    const char* name;
    Profile temp, rh;
    int iwx;
  } cases[] = {
      {"warm throughout", kWarm, kMoistBelow500, kWxRain},
      {"warm nose over freezing ground", kWarmNose, kMoistBelow500, kWxFreezingRain},
      {"cold throughout", kCold, kMoistBelow500, kWxSnow},
      {"melting layer over deep freezing air", kRefreezing, kRefreezingRh, kWxIcePellets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Column col(36, 100, 1000, c.temp, c.rh);
    const Result r = run(col);
    EXPECT_EQ(r.iwx, c.iwx);
    EXPECT_EQ(r.ppt, 0.2f);
    for (int l = 0; l < col.lmh(); ++l) {
      SCOPED_TRACE(col.p[l]);
      EXPECT_LE(r.td[l], col.t[l]);
      if (col.p[l] <= 50000) {
        EXPECT_FLOAT_EQ(r.twet[l], col.t[l]);
      } else {
        // The wet bulb lies between the dew point and the temperature.
        EXPECT_LE(r.twet[l], col.t[l] + 0.05f);
        EXPECT_GE(r.twet[l], r.td[l] - 0.05f);
      }
    }
  }
}

TEST(CalwxtTest, LowestLayerAtFreezingInAWarmCloud) {
  Column col(36, 100, 1000, kWarm, kMoistBelow500);
  struct {
    float tlow;
    int iwx;
  } cases[] = {{274, kWxRain}, {273.15f, kWxFreezingRain}};
  for (const auto& c : cases) {
    col.t.back() = c.tlow;
    EXPECT_EQ(run(col).iwx, c.iwx) << c.tlow;
  }
}

TEST(CalwxtTest, DryLayersAreNeverSaturated) {
  // A cold dry layer in the saturated window, under a saturated one and as
  // the top layer of a short column: counted saturated it would make the
  // coldest saturated temperature 260 K and the type snow.
  for (const float ptop : {100.0f, 575.0f}) {
    SCOPED_TRACE(ptop);
    Column col(ptop == 100 ? 36 : 17, ptop, 1000, kWarm, kMoistBelow500);
    const std::size_t dry = ptop == 100 ? 21 : 0;
    ASSERT_GE(col.p[dry], 50000);
    col.q[dry] = 0;
    col.t[dry] = 260;
    const Result r = run(col);
    EXPECT_EQ(r.iwx, kWxRain);
    EXPECT_FLOAT_EQ(r.td[dry], 220);
  }
}

TEST(CalwxtTest, ColumnsOfAnyDepth) {
  // Far more layers than the old working copies held.
  for (const int layers : {36, 101, 400}) {
    SCOPED_TRACE(layers);
    for (const auto& [temp, iwx] : {std::pair{kWarm, kWxRain}, std::pair{kCold, kWxSnow}}) {
      const Column col(layers, 100, 1000, temp, kMoistBelow500);
      const Result r = run(col);
      EXPECT_EQ(r.iwx, iwx);
      EXPECT_LT(r.twet.back(), col.t.back());
    }
  }
}

TEST(CalwxtTest, ColumnsThatCannotBeUsed) {
  const Column good(36, 100, 1000, kWarm, kMoistBelow500);
  struct {
    const char* name;
    int lmh, lm;
    void (*spoil)(Column&);
  } cases[] = {
      {"no layers", 0, 36, nullptr},
      {"more layers than the arrays", 37, 36, nullptr},
      {"more layers than declared", 36, 30, nullptr},
      {"missing temperature", 36, 36, [](Column& c) { c.t[30] = -9999; }},
      {"pressure not a number", 36, 36, [](Column& c) { c.p[20] = std::numeric_limits<float>::quiet_NaN(); }},
      {"zero surface pressure", 36, 36, [](Column& c) { c.pint.back() = 0; }},
      {"humidity not a number", 36, 36, [](Column& c) { c.q[25] = std::numeric_limits<float>::infinity(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Column col = good;
    if (c.spoil) c.spoil(col);
    const Result r = run(col, c.lmh, c.lm);
    EXPECT_EQ(r.iwx, -9999);
    EXPECT_EQ(r.ppt, 0.2f);
    for (std::size_t l = 0; l < r.td.size(); ++l) {
      EXPECT_EQ(r.td[l], 1.0f);
      EXPECT_EQ(r.twet[l], 1.0f);
    }
  }
}

TEST(CalwxtTest, HostEntry) {
  Column col(36, 100, 1000, kCold, kMoistBelow500);
  int lmh = col.lmh(), lm = col.lmh(), iwx = -1;
  float ppt = 3;
  std::vector<float> td(36), twet(36);
  ::calwxt_(col.t.data(), col.q.data(), col.p.data(), col.pint.data(), td.data(), twet.data(), &lmh, &lm, &ppt, &iwx);
  EXPECT_EQ(iwx, kWxSnow);
  EXPECT_EQ(ppt, 0.2f);
  // Layers below lmh are left alone.
  lmh = 30;
  td.assign(36, 1.0f);
  ::calwxt_(col.t.data(), col.q.data(), col.p.data(), col.pint.data(), td.data(), twet.data(), &lmh, &lm, &ppt, &iwx);
  EXPECT_NE(td[29], 1.0f);
  EXPECT_EQ(td[30], 1.0f);

  iwx = -1;
  ::calwxt_(col.t.data(), col.q.data(), nullptr, col.pint.data(), td.data(), twet.data(), &lmh, &lm, &ppt, &iwx);
  EXPECT_EQ(iwx, -9999);
  lm = 0;
  iwx = -1;
  ::calwxt_(col.t.data(), col.q.data(), col.p.data(), col.pint.data(), td.data(), twet.data(), &lmh, &lm, &ppt, &iwx);
  EXPECT_EQ(iwx, -9999);
}

TEST(WetBulbTest, PointValues) {
  EXPECT_NEAR(vap_(0), 6.1078f, 1e-5);
  EXPECT_NEAR(vap_(20), 23.38f, 0.01f);
  EXPECT_FLOAT_EQ(smix_(10, 1000), 0.00622f);

  // 20 C with a 10 C dew point at 1000 hPa: about 14 C. Saturated air and
  // air at 500 hPa or less keep their temperature; a dew point that is not a
  // number gives the missing value instead of looping.
  const std::vector<float> t = {293.15f, 283.15f, 250.15f, 290.15f};
  const std::vector<float> td = {283.15f, 283.15f, 230.15f, std::numeric_limits<float>::quiet_NaN()};
  const std::vector<float> p = {100000, 90000, 50000, 95000};
  std::vector<float> tw(4, 0.0f);
  wetblb_(t, td, p, 4, tw);
  EXPECT_NEAR(tw[0], 273.15f + 14, 0.5f);
  EXPECT_NEAR(tw[1], 283.15f, 0.05f);
  EXPECT_FLOAT_EQ(tw[2], 250.15f);
  EXPECT_EQ(tw[3], -9999.0f);

  // Only as many layers as every array holds.
  std::vector<float> two(2, 0.0f);
  wetblb_(t, td, p, 4, two);
  EXPECT_NEAR(two[0], tw[0], 1e-6);
}

}  // namespace
}  // namespace broma
