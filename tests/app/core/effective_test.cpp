#include "app/core/effective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::M;
using test::Rows;
constexpr double kDeviation = 14.569048;
using Layer = void (*)(float&, float&, float, float);

struct Variant {
  const char* name;
  Layer layer;
};
const Variant kVariants[] = {{"effective_inflow_layer", effective_inflow_layer},
                             {"effective_inflow_layer_thermo", effective_inflow_layer_thermo}};

// A moist surface layer under a cap whose 850-mb temperature is cap, with
// the levels from 700 to 300 mb warmed by warm C.
Rows capped(float cap, float warm) {
  return {{1000, 100, 25, 20, 180, 10},          {950, 550, 22, 18.5f, 190, 15},
          {900, 1000, 19, 16, 200, 20},          {850, 1500, cap, 5, 220, 25},
          {800, 2000, cap - 3, 0, 230, 30},      {700, 3100, 6 + warm, -10, 240, 35},
          {600, 4300, -2 + warm, -20, 250, 40},  {500, 5700, -12 + warm, -30, 260, 45},
          {400, 7300, -24 + warm, -40, 265, 50}, {300, 9300, -40 + warm, -55, 270, 55},
          {200, 11900, -56, -70, 270, 60},       {100, 16500, -70, -85, 270, 40}};
}

// Saturated and unstable up to 700 mb, without dew points above: every
// level that has one lifts a parcel with plenty of CAPE and no CIN.
const Rows kSaturatedBelow700 = {
    {1000, 100, 26, 26, 200, 20},   {950, 560, 23, 23, 210, 22},    {900, 1040, 20, 20, 220, 24},
    {850, 1540, 17, 17, 230, 26},   {800, 2060, 13.5f, 13.5f, 240, 28}, {750, 2610, 10, 10, 245, 30},
    {700, 3190, 6.5f, 6.5f, 250, 32}, {600, 4440, -2, M, 255, 36},   {500, 5860, -12, M, 260, 40},
    {400, 7520, -25, M, 265, 45},   {300, 9540, -41, M, 270, 50},   {200, 12150, -56, M, 270, 55},
    {100, 16600, -70, M, 270, 40},
};

// The x in [lo, hi] where f, falling as x rises, crosses target: the
// bracket's lower end after bisection, or the float near it at which f is
// exactly target when exact is asked for and one exists.
std::optional<float> crossing(const std::function<float(float)>& f, float lo, float hi, float target, bool exact) {
  for (int k = 0; k < 100; ++k) {
    const float mid = lo + (hi - lo) / 2;
    if (mid == lo || mid == hi) break;
    (f(mid) > target ? lo : hi) = mid;
  }
  if (!exact) return lo;
  // Rounding may put the exact value a few floats outside the bracket.
  float x = lo;
  for (int k = 0; k < 64; ++k) x = std::nextafter(x, -1e9f);
  for (int k = 0; k < 129; ++k, x = std::nextafter(x, 1e9f))
    if (f(x) == target) return x;
  return std::nullopt;
}

class EffectiveLayerTest : public test::CoreTest {
 protected:
  ParcelResult lift_level(int i) const {
    ParcelResult r;
    const auto& row = s_->data[static_cast<std::size_t>(i)];
    parcel(r, -1, -1, row[0], row[2], row[3]);
    return r;
  }
  // The most-unstable parcel of the lowest 400 mb of rows, installed.
  ParcelResult most_unstable(const Rows& r) {
    install(r);
    define_parcel(3, 400);
    ParcelResult p;
    parcel(p, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
    return p;
  }
};

TEST_F(EffectiveLayerTest, LevelsWhoseParcelsQualify) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400"}) {
    for (const Variant& variant : kVariants) {
      SCOPED_TRACE(std::string(name) + " " + variant.name);
      load(name);
      float pb, pt;
      variant.layer(pb, pt, 100, -250);
      ASSERT_NE(pb, M);
      ASSERT_NE(pt, M);
      EXPECT_GT(pb, pt);
      // Every level from the bottom to the top passes; the one above fails.
      const int n = static_cast<int>(s_->data.size());
      int above = -1;
      for (int i = sfc(); i < n; ++i) {
        const float p = s_->data[static_cast<std::size_t>(i)][0];
        if (p > pb) {
          const ParcelResult r = lift_level(i);
          EXPECT_FALSE(r.cape >= 100 && r.cin >= -250) << p;
        } else if (p >= pt) {
          const ParcelResult r = lift_level(i);
          EXPECT_TRUE(r.cape > 100 && r.cin > -250) << p;
        } else {
          above = i;
          break;
        }
      }
      ASSERT_GE(above, 0);
      const ParcelResult r = lift_level(above);
      EXPECT_TRUE(r.cape <= 100 || r.cin <= -250);
    }
  }
}

TEST_F(EffectiveLayerTest, NoneOnAStableSounding) {
  load("OUN_2013012012");
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    float pb = 0, pt = 0;
    variant.layer(pb, pt, 100, -250);
    EXPECT_EQ(pb, M);
    EXPECT_EQ(pt, M);
  }
  s_.reset();
  for (const Variant& variant : kVariants) {
    float pb = 0, pt = 0;
    variant.layer(pb, pt, 100, -250);
    EXPECT_EQ(pb, M);
    EXPECT_EQ(pt, M);
  }
}

TEST_F(EffectiveLayerTest, MostUnstableCapeMustReach100) {
  // The surface parcel is the most unstable one; the lower per-level limit
  // would let the surface level pass if the most-unstable test did not stop
  // the search first.
  for (const auto& [target, found] : {std::pair{99.0f, false}, {101.0f, true}}) {
    SCOPED_TRACE(target);
    const auto warm =
        crossing([&](float w) { return most_unstable(capped(18, w)).cape; }, 2, 20, target, false);
    const ParcelResult mu = most_unstable(capped(18, *warm));
    ASSERT_NEAR(mu.cape, target, 0.5);
    ASSERT_GE(mu.cin, -250);
    for (const Variant& variant : kVariants) {
      SCOPED_TRACE(variant.name);
      float pb, pt;
      variant.layer(pb, pt, 50, -250);
      EXPECT_EQ(pb, found ? 1000 : M);
      if (!found) {
        EXPECT_EQ(pt, M);
      }
    }
  }
}

TEST_F(EffectiveLayerTest, MostUnstableCinOfExactly250) {
  const auto cap = crossing([&](float c) { return most_unstable(capped(c, 0)).cin; }, 22, 24, -250.0f, true);
  ASSERT_TRUE(cap) << "no cap gives a CIN of exactly -250";
  const ParcelResult mu = most_unstable(capped(*cap, 0));
  ASSERT_EQ(mu.cin, -250.0f);
  ASSERT_GE(mu.cape, 100);
  float pb, pt;
  effective_inflow_layer(pb, pt, 100, -250);
  EXPECT_EQ(pb, 1000);
  // The surface level also reaches the CIN limit of the top search: the
  // layer is that level alone.
  EXPECT_EQ(pt, 1000);
  effective_inflow_layer_thermo(pb, pt, 100, -250);
  EXPECT_EQ(pb, M);
  EXPECT_EQ(pt, M);
}

TEST_F(EffectiveLayerTest, CapeExactlyAtTheLimitPassesTheBottomAndFailsTheTop) {
  load("OUN_2011052212");
  const float limit = lift_level(sfc()).cape;
  ASSERT_GT(limit, 100);
  const float psfc = s_->data[static_cast<std::size_t>(sfc())][0];
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    float pb, pt;
    variant.layer(pb, pt, limit, -250);
    EXPECT_EQ(pb, psfc);
    EXPECT_EQ(pt, psfc);
  }
}

TEST_F(EffectiveLayerTest, NoFailingLevelLeavesTheTopMissing) {
  install(kSaturatedBelow700);
  float pb, pt;
  // Levels without a dew point are not tried; every one that is passes.
  effective_inflow_layer(pb, pt, 100, -250);
  EXPECT_EQ(pb, 1000);
  EXPECT_EQ(pt, M);
  // The parcel-type-6 variant tries them, and fails at the first.
  effective_inflow_layer_thermo(pb, pt, 100, -250);
  EXPECT_EQ(pb, 1000);
  EXPECT_EQ(pt, 700);
}

TEST_F(EffectiveLayerTest, LevelsWithoutAPressureAreNotTried) {
  load("OUN_2011052212");
  float want_b, want_t;
  effective_inflow_layer_thermo(want_b, want_t, 100, -250);
  ASSERT_NE(want_t, M);
  // A level of the layer that has lost its pressure neither ends the layer
  // nor becomes its top.
  Rows r = rows();
  for (auto& row : r)
    if (row[0] < want_b && row[0] > want_t) {
      row[0] = M;
      break;
    }
  install(r);
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    float pb, pt;
    variant.layer(pb, pt, 100, -250);
    EXPECT_EQ(pb, want_b);
    EXPECT_EQ(pt, want_t);
  }
}

TEST_F(EffectiveLayerTest, EffectiveSurface) {
  load("OUN_2011052212");
  EXPECT_EQ(esfc(50), 966);
  // Nothing reaches the limit between the surface and 500 mb.
  EXPECT_EQ(esfc(1e6f), M);

  // Under a cold surface layer the first level with enough CAPE is aloft.
  Rows r = rows();
  for (std::size_t i = 1; i <= 8; ++i) {
    r[i][2] = 8;
    r[i][3] = 6;
  }
  install(r);
  EXPECT_EQ(esfc(50), 873.3f);

  load("OUN_2013012012");
  EXPECT_EQ(esfc(50), M);
  s_.reset();
  EXPECT_EQ(esfc(50), M);
}

struct RestoreCase {
  const char* name;
  std::function<void()> run;
  bool fixed;  // restores with the fixed values instead of the settings
};

const RestoreCase kRestoring[] = {
    {"effective_inflow_layer",
     [] {
       float pb, pt;
       effective_inflow_layer(pb, pt, 100, -250);
     },
     false},
    {"effective_inflow_layer_thermo",
     [] {
       float pb, pt;
       effective_inflow_layer_thermo(pb, pt, 100, -250);
     },
     true},
    {"bunkers_storm_motion",
     [] {
       float u, v, d, s;
       bunkers_storm_motion(u, v, d, s);
     },
     false},
    {"bunkers_left_motion",
     [] {
       float u, v, d, s;
       bunkers_left_motion(u, v, d, s);
     },
     false},
};

TEST_F(EffectiveLayerTest, RestoresTheCallersKind) {
  load("OUN_2011052212");
  mu_layer = 250;
  mml_layer = 50;
  user_level = 700;
  struct Kind {
    short kind;
    float caller;    // the value the caller defined the kind with
    float settings;  // restored by the settings
    float fixed;     // restored with the fixed values
  } kinds[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 150, 250, 400}, {4, 80, 50, 100}, {5, 600, 700, 850}, {6, 0, 250, 400}};
  for (const RestoreCase& routine : kRestoring) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(routine.name) + " kind " + std::to_string(k.kind));
      const float restored = routine.fixed ? k.fixed : k.settings;
      define_parcel(k.kind, restored);
      const LplValues want = lplvals;
      define_parcel(k.kind, k.caller);
      routine.run();
      EXPECT_EQ(lplvals.type, k.kind);
      EXPECT_EQ(lplvals.value, restored);
      EXPECT_EQ(lplvals.pres, want.pres);
      EXPECT_EQ(lplvals.temp, want.temp);
      EXPECT_EQ(lplvals.dwpt, want.dwpt);
      EXPECT_EQ(lplvals.desc, want.desc.view());
    }
  }
}

TEST_F(EffectiveLayerTest, UserParcelAt700IsBackAfterEachRoutine) {
  load("OUN_2011052212");
  user_level = 700;
  for (const RestoreCase& routine : kRestoring) {
    SCOPED_TRACE(routine.name);
    define_parcel(5, routine.fixed ? 850 : 700);
    const LplValues want = lplvals;
    define_parcel(5, 700);
    routine.run();
    EXPECT_EQ(lplvals.type, 5);
    EXPECT_EQ(lplvals.pres, want.pres);
    EXPECT_EQ(lplvals.temp, want.temp);
    EXPECT_EQ(lplvals.desc, want.desc.view());
  }
  // esfc lifts levels without touching the definition at all.
  define_parcel(5, 600);
  const LplValues want = lplvals;
  esfc(50);
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_EQ(lplvals.value, 600);
  EXPECT_EQ(lplvals.pres, want.pres);
}

TEST_F(EffectiveLayerTest, WithoutAKindTheLayerLeavesNoneAndTheStormMotionItsOwn) {
  load("OUN_2011052212");
  for (const Variant& variant : kVariants) {
    reset_parcel_state();
    float pb, pt;
    variant.layer(pb, pt, 100, -250);
    EXPECT_FALSE(parcel_defined()) << variant.name;
  }
  define_parcel(3, 400);
  const LplValues mu400 = lplvals;
  for (const RestoreCase& routine : kRestoring) {
    if (std::string(routine.name).rfind("bunkers", 0) != 0) continue;
    SCOPED_TRACE(routine.name);
    reset_parcel_state();
    routine.run();
    EXPECT_EQ(lplvals.type, 3);
    EXPECT_EQ(lplvals.pres, mu400.pres);
    EXPECT_EQ(lplvals.desc, mu400.desc.view());
  }
}

class BunkersTest : public EffectiveLayerTest {
 protected:
  struct Motion {
    float u, v, dir, spd;
  };
  static Motion right() {
    Motion m;
    bunkers_storm_motion(m.u, m.v, m.dir, m.spd);
    return m;
  }
  static Motion left() {
    Motion m;
    bunkers_left_motion(m.u, m.v, m.dir, m.spd);
    return m;
  }
};

TEST_F(BunkersTest, MoversAreSymmetricAboutTheMeanWind) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    SCOPED_TRACE(name);
    load(name);
    define_parcel(1, 0);
    const Motion r = right(), l = left();
    ASSERT_NE(r.u, M);
    ASSERT_NE(l.u, M);
    EXPECT_FLOAT_EQ(r.dir, angle(r.u, r.v));
    EXPECT_FLOAT_EQ(r.spd, speed(r.u, r.v));
    EXPECT_FLOAT_EQ(l.dir, angle(l.u, l.v));
    EXPECT_FLOAT_EQ(l.spd, speed(l.u, l.v));
    EXPECT_NEAR(std::hypot(r.u - l.u, r.v - l.v), 2 * kDeviation, 1e-4);

    // None of these has an effective layer starting 750 m up: the lowest
    // 6 km, whose mean wind lies half-way between the movers.
    const float bottom = s_->data[static_cast<std::size_t>(sfc())][0], top = i_pres(msl(6000));
    float um, vm, su, sv, d, s;
    mean_wind_npw(um, vm, d, s, bottom, top);
    wind_shear(su, sv, d, s, bottom, top);
    EXPECT_NEAR((r.u + l.u) / 2, um, 1e-4);
    EXPECT_NEAR((r.v + l.v) / 2, vm, 1e-4);
    // The right mover lies to the right of the shear, at right angles.
    const double du = r.u - um, dv = r.v - vm;
    EXPECT_NEAR(du * su + dv * sv, 0, 1e-3 * std::hypot(su, sv));
    EXPECT_LT(su * dv - sv * du, 0);
  }
}

TEST_F(BunkersTest, ElevatedEffectiveLayerOfTheCurrentSounding) {
  // A cold surface layer under the warm, moist air of 22 May 2011: the
  // effective layer starts at 873.3 mb, 874 m above ground.
  load("OUN_2011052212");
  const Motion surface_based = right();
  Rows r = rows();
  for (std::size_t i = 1; i <= 8; ++i) {
    r[i][2] = 8;
    r[i][3] = 6;
  }
  install(r);
  float pb, pt;
  effective_inflow_layer(pb, pt, 100, -250);
  ASSERT_EQ(pb, 873.3f);
  const float zb = agl(i_hght(pb, 0));
  ASSERT_GE(zb, 750);
  define_parcel(3, 400);
  ParcelResult mu;
  parcel(mu, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  const float zel = agl(i_hght(mu.el_pres, 0));
  const float half = i_pres(msl(static_cast<float>(zb + (static_cast<double>(zel) - zb) * 0.5)));
  float um, vm, su, sv, d, s;
  mean_wind_npw(um, vm, d, s, pb, half);
  wind_shear(su, sv, d, s, pb, half);
  const double k = kDeviation / std::hypot(static_cast<double>(su), static_cast<double>(sv));

  // Whatever the setting holds (never computed, the surface-based layer of
  // the sounding shown before, or another level), the motion is that of
  // this sounding's layer.
  for (const float stale : {-999.0f, 966.0f, 700.0f}) {
    SCOPED_TRACE(stale);
    p_bot = stale;
    const Motion m = right();
    EXPECT_FLOAT_EQ(m.u, static_cast<float>(um + sv * k));
    EXPECT_FLOAT_EQ(m.v, static_cast<float>(vm - su * k));
    const Motion l = left();
    EXPECT_FLOAT_EQ(l.u, static_cast<float>(um - sv * k));
    EXPECT_FLOAT_EQ(l.v, static_cast<float>(vm + su * k));
    EXPECT_EQ(p_bot, stale);
  }
  EXPECT_GT(std::hypot(surface_based.u - right().u, surface_based.v - right().v), 1);

  // And the real sounding, with the elevated layer left in the setting,
  // goes back to its own lowest 6 km.
  load("OUN_2011052212");
  p_bot = pb;
  const Motion again = right();
  EXPECT_EQ(again.u, surface_based.u);
  EXPECT_EQ(again.v, surface_based.v);
}

TEST_F(BunkersTest, UniformWindHasNoMotion) {
  load("OUN_2011052212");
  Rows r = rows();
  for (auto& row : r) {
    row[4] = 240;
    row[5] = 30;
  }
  install(r);
  for (const Motion& m : {right(), left()}) {
    EXPECT_EQ(m.u, M);
    EXPECT_EQ(m.v, M);
    EXPECT_EQ(m.dir, M);
    EXPECT_EQ(m.spd, M);
  }
}

TEST_F(BunkersTest, MissingWithoutWindsOrPressures) {
  load("OUN_2011052212");
  Rows r = rows();
  for (auto& row : r) row.resize(4);
  s_ = test::install_sounding("PRES;HGHT;TEMP;DWPT", r);
  ASSERT_TRUE(s_);
  EXPECT_EQ(right().u, M);
  EXPECT_EQ(left().spd, M);
  s_ = test::install_sounding("HGHT;TEMP;DWPT;DRCT;SPED", {{100, 20, 10, 200, 20}, {1500, 10, 0, 250, 40}});
  ASSERT_TRUE(s_);
  EXPECT_EQ(right().dir, M);
  s_.reset();
  EXPECT_EQ(right().u, M);
  EXPECT_EQ(left().v, M);
}

}  // namespace
}  // namespace broma
