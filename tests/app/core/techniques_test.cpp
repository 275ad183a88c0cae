#include "app/core/techniques.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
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

class TechniquesTest : public test::CoreTest {};

struct Downdraft {
  float dcape, downtemp;
};

Downdraft downdraft() {
  Downdraft d{};
  d.dcape = dcape(d.dcape, d.downtemp);
  return d;
}

TEST_F(TechniquesTest, DowndraftCapeOfTheWarmSeasonSoundings) {
  struct {
    const char* name;
    float lo, hi;  // a plausible range, J/kg
  } cases[] = {{"OUN_2011052212", 800, 1600}, {"OUN_1999050400", 700, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.name);
    float out = 0, downtemp = 0;
    const float result = dcape(out, downtemp);
    EXPECT_EQ(result, out);
    EXPECT_GT(out, c.lo);
    EXPECT_LT(out, c.hi);
    // A saturated downdraft reaches the ground colder than the air there.
    const float tsfc = s_->data[static_cast<std::size_t>(sfc())][2];
    EXPECT_LT(downtemp, tsfc - 3);
    EXPECT_GT(downtemp, tsfc - 15);
  }
}

TEST_F(TechniquesTest, EntrainmentSetting) {
  EXPECT_EQ(getdcape_entrain(), 0);
  setdcape_entrain(0.9f);
  EXPECT_EQ(getdcape_entrain(), 0.9f);
  EXPECT_EQ(dcape_entrain, 0.9f);
  reset_techniques_state();
  EXPECT_EQ(getdcape_entrain(), 0);

  load("OUN_2011052212");
  const Downdraft plain = downdraft();
  // A rate whose integer part is -1 means none, and is stored as 0.
  for (const float rate : {-1.0f, -1.5f, -1.99f}) {
    SCOPED_TRACE(rate);
    setdcape_entrain(rate);
    const Downdraft d = downdraft();
    EXPECT_EQ(getdcape_entrain(), 0);
    EXPECT_EQ(d.dcape, plain.dcape);
    EXPECT_EQ(d.downtemp, plain.downtemp);
  }
  setdcape_entrain(-0.5f);
  downdraft();
  EXPECT_EQ(getdcape_entrain(), -0.5f);

  // Mixing in the environment warms the parcel on its way down.
  setdcape_entrain(0.9f);
  const Downdraft mixed = downdraft();
  EXPECT_EQ(getdcape_entrain(), 0.9f);
  EXPECT_GT(mixed.downtemp, plain.downtemp + 1);
  EXPECT_LT(mixed.dcape, plain.dcape / 2);
  EXPECT_GT(mixed.dcape, 0);
}

TEST_F(TechniquesTest, LevelWithoutTemperatureIsLeftOutOfTheDescent) {
  // A wind-only level at 925 mb, below the source, changes nothing: the
  // parcel sinks through it as if it were not reported.
  load("OUN_2011052212");
  Rows with = rows(), without;
  for (auto& row : with) {
    if (row[0] == 925) {
      row[2] = M;
      row[3] = M;
    } else {
      without.push_back(row);
    }
  }
  ASSERT_EQ(without.size() + 1, with.size());
  for (const float rate : {0.0f, 0.9f}) {
    SCOPED_TRACE(rate);
    setdcape_entrain(rate);
    install(without);
    const Downdraft want = downdraft();
    install(with);
    const Downdraft got = downdraft();
    EXPECT_EQ(got.dcape, want.dcape);
    EXPECT_EQ(got.downtemp, want.downtemp);
  }
}

TEST_F(TechniquesTest, DowndraftCapeWithoutASourceLayer) {
  // Reaching less than 100 mb above its bottom, no layer qualifies.
  install({{1000, 100, 20, 10, 180, 10}, {950, 540, 17, 6, 200, 15}, {920, 810, 15, 2, 210, 20}});
  float out = 0, downtemp = 0;
  EXPECT_EQ(dcape(out, downtemp), M);
  EXPECT_EQ(out, M);
  EXPECT_EQ(downtemp, M);
  // Without a column, likewise.
  load("OUN_2011052212");
  Rows r = rows();
  for (auto& row : r) row.resize(3);
  install(r, "PRES;HGHT;TEMP");
  out = downtemp = 0;
  EXPECT_EQ(dcape(out, downtemp), M);
  EXPECT_EQ(out, M);
  EXPECT_EQ(downtemp, M);
  // Without a sounding the outputs are left alone.
  s_.reset();
  out = downtemp = 5;
  EXPECT_EQ(dcape(out, downtemp), M);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(downtemp, 5);
}

// Temperatures and heights of a mid-latitude warm-season profile, with the
// wind at each level.
Rows with_winds(const std::vector<float>& dirs, const std::vector<float>& speeds) {
  Rows rows = {{1000, 100, 25, 18}, {850, 1540, 16, 10}, {700, 3160, 6, -2}, {500, 5850, -10, -20}, {300, 9500, -38, -48}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].push_back(dirs[i]);
    rows[i].push_back(speeds[i]);
  }
  return rows;
}

TEST_F(TechniquesTest, AdvectionFromTheThermalWind) {
  // Veering with height is warm advection, backing cold advection.
  install(with_winds({180, 210, 240, 270, 280}, {20, 30, 35, 40, 50}));
  float out = 0;
  const float warm = advection_layer(out, 850, 500);
  EXPECT_EQ(warm, out);
  EXPECT_GT(warm, 0.05);
  EXPECT_LT(warm, 5);
  install(with_winds({280, 270, 240, 210, 180}, {20, 30, 35, 40, 50}));
  EXPECT_LT(advection_layer(out, 850, 500), -0.05);
  // No wind turning, no advection.
  install(with_winds({270, 270, 270, 270, 270}, {10, 20, 30, 40, 50}));
  EXPECT_NEAR(advection_layer(out, 850, 500), 0, 1e-4);

  // A layer of no depth has no thermal wind; a missing column, no answer.
  EXPECT_EQ(advection_layer(out, 700, 700), M);
  EXPECT_EQ(out, M);
  Rows r = rows();
  for (auto& row : r) row.erase(row.begin() + 2, row.begin() + 4);
  install(r, "PRES;HGHT;DRCT;SPED");
  EXPECT_EQ(advection_layer(out, 850, 500), M);
}

TEST_F(TechniquesTest, McsMaintenanceProbability) {
  load("OUN_2011052212");
  const float p = coniglio1();
  EXPECT_GT(p, 0.5);
  EXPECT_LE(p, 1);
  // This report ends about 10 km up, short of the 12 km its mean wind
  // needs: a missing input gives a missing answer.
  load("OUN_1999050400");
  EXPECT_EQ(coniglio1(), M);
  s_.reset();
  EXPECT_EQ(coniglio1(), M);
}

// A dry-adiabatic, evenly moist layer from 1000 to 850 mb under a 3 K
// inversion, then stable air.
Rows mixed_layer() {
  const float theta = 30, w = 12;
  Rows rows;
  float z = 100;
  for (const float p : {1000.0f, 950.0f, 900.0f, 850.0f}) {
    rows.push_back({p, z, broma::theta(1000, theta, p), temp_at_mixrat(w, p), 200, 15});
    z += 470;
  }
  rows.push_back({825, 1780, broma::theta(1000, theta + 3, 825), temp_at_mixrat(6, 825), 220, 20});
  rows.push_back({700, 3160, broma::theta(1000, theta + 8, 700), temp_at_mixrat(3, 700), 240, 30});
  rows.push_back({500, 5850, broma::theta(1000, theta + 15, 500), temp_at_mixrat(1, 500), 260, 40});
  return rows;
}

TEST_F(TechniquesTest, BoundaryLayerTop) {
  install(mixed_layer());
  float out = 0;
  EXPECT_EQ(pbl_top(out), 850);
  EXPECT_EQ(out, 850);

  // A level that lost its pressure neither ends the layer nor is its top.
  Rows r = mixed_layer();
  r[3][0] = M;
  install(r);
  EXPECT_EQ(pbl_top(out), 900);

  // Mixed all the way up: no top.
  r = mixed_layer();
  r.resize(4);
  install(r);
  out = 0;
  EXPECT_EQ(pbl_top(out), M);
  EXPECT_EQ(out, M);
  s_.reset();
  EXPECT_EQ(pbl_top(out), M);
}

// The x at which f, rising with x, reaches target: the float of exactly
// that value when there is one near the crossing, else the last below it.
float reach(const std::function<float(float)>& f, float lo, float hi, float target) {
  for (int k = 0; k < 100; ++k) {
    const float mid = lo + (hi - lo) / 2;
    if (mid == lo || mid == hi) break;
    (f(mid) < target ? lo : hi) = mid;
  }
  float x = lo;
  for (int k = 0; k < 64; ++k) x = std::nextafter(x, -1e9f);
  for (int k = 0; k < 129; ++k, x = std::nextafter(x, 1e9f))
    if (f(x) == target) return x;
  return lo;
}

TEST_F(TechniquesTest, FosbergBranches) {
  // 30 C (86 F) with a 10-kt wind; the humidity picks the equation of the
  // fuel moisture, the boundaries belonging to the drier one.
  struct {
    float humidity;
    double index;
  } cases[] = {{8, 33.89403}, {10, 32.82733}, {30, 25.71366}, {50, 20.14182}, {80, 11.35675}};
  auto surface = [](float td) { return Rows{{1000, 100, 30, td, 200, 10}, {850, 1550, 20, 0, 240, 20}}; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.humidity);
    const float td = reach(
        [&](float d) {
          install(surface(d));
          float h;
          return relh(h, -1);
        },
        -40, 30, c.humidity);
    install(surface(td));
    float h;
    relh(h, -1);
    if (c.humidity == 10 || c.humidity == 50) {
      ASSERT_EQ(h, c.humidity);
    } else {
      ASSERT_NEAR(h, c.humidity, 1e-4);
    }
    float out = 0;
    EXPECT_NEAR(fosberg(out), c.index, 2e-3);
    EXPECT_EQ(out, fosberg(out));
  }
}

TEST_F(TechniquesTest, FosbergWithoutSurfaceValues) {
  float out = 0;
  // No surface wind: no index (not one of a wind of -9999 kt).
  install({{1000, 100, 30, 10, 200, M}, {850, 1550, 20, 0, 240, 20}});
  EXPECT_EQ(fosberg(out), M);
  EXPECT_EQ(out, M);
  install({{1000, 100, 30, M, 200, 10}, {850, 1550, 20, 0, 240, 20}});
  EXPECT_EQ(fosberg(out), M);
  install({{1000, 100, 30, 10}, {850, 1550, 20, 0}}, "PRES;HGHT;TEMP;DWPT");
  EXPECT_EQ(fosberg(out), M);
  s_.reset();
  EXPECT_EQ(fosberg(out), M);
}

TEST_F(TechniquesTest, GustEstimates) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    SCOPED_TRACE(name);
    load(name);
    float g1 = M, g2 = M;
    blep_technique(g1, g2);
    // At least one and a half times the surface wind, and no hurricane.
    const float a = 1.5f * s_->data[static_cast<std::size_t>(sfc())][5];
    EXPECT_GE(g1, a);
    EXPECT_LT(g1, 120);
    EXPECT_NE(g2, M);
    EXPECT_LT(g2, 120);
    float c1 = 0, c2 = 0;
    ::blep_technique(&c1, &c2);
    EXPECT_EQ(c1, g1);
    EXPECT_EQ(c2, g2);
    ::blep_technique(nullptr, nullptr);
  }
  // Without a wind at 700 mb there is nothing to estimate from.
  Rows r = rows();
  for (auto& row : r)
    if (row[0] <= 850) row[4] = row[5] = M;
  install(r);
  float g1 = 0, g2 = 0;
  blep_technique(g1, g2);
  EXPECT_EQ(g1, M);
  EXPECT_EQ(g2, M);
  s_.reset();
  g1 = g2 = 0;
  blep_technique(g1, g2);
  EXPECT_EQ(g1, M);
  EXPECT_EQ(g2, M);
}

TEST_F(TechniquesTest, StrongestUncappedParcel) {
  load("OUN_2011052212");
  float out = 0, pres = 0;
  const float cape = uncapped_cape(out, pres, -50);
  EXPECT_EQ(cape, out);
  ASSERT_GT(cape, 1000);
  // It starts from a level below 500 mb above level 0, nearly saturated,
  // whose parcel has that CAPE and no more than the CIN allowed.
  int level = -1;
  for (int i = 1; i < numlvl; ++i)
    if (s_->data[static_cast<std::size_t>(i)][0] == pres) level = i;
  ASSERT_GE(level, 1);
  const auto& row = s_->data[static_cast<std::size_t>(level)];
  EXPECT_GT(row[0], 500);
  EXPECT_LE(row[2] - row[3], 5);
  ParcelResult r;
  EXPECT_EQ(parcel(r, -1, -1, row[0], row[2], row[3]), cape);
  EXPECT_GE(r.cin, -50);
  // A stricter limit leaves no more CAPE.
  float strict, strict_p;
  EXPECT_LE(uncapped_cape(strict, strict_p, -1), cape);

  float c_out = 0, c_pres = 0;
  EXPECT_EQ(::uncapped_cape(&c_out, &c_pres, -50), cape);
  EXPECT_EQ(c_out, cape);
  EXPECT_EQ(c_pres, pres);
  EXPECT_EQ(::uncapped_cape(nullptr, nullptr, -50), cape);

  // A stable sounding has none.
  load("OUN_2013012012");
  EXPECT_EQ(uncapped_cape(out, pres, -50), 0);
  EXPECT_EQ(pres, M);
  s_.reset();
  EXPECT_EQ(uncapped_cape(out, pres, -50), M);
  EXPECT_EQ(out, M);
  EXPECT_EQ(pres, M);
}

// Pressures, heights and temperatures; dew points missing at 925 and 500 mb.
const Rows kFinderLevels = {
    {1000, 100, 20, 10}, {925, 760, 15, M}, {850, 1500, 10, 0}, {700, 3100, 2, -10}, {500, 5700, -15, M},
};
constexpr int kTemp = 2, kDwpt = 3;

TEST_F(TechniquesTest, LevelIndexFinders) {
  install(kFinderLevels, "PRES;HGHT;TEMP;DWPT");
  const std::string early_low = "Warning: findlowobindex: Breaking out early.\n";
  const std::string none_low = "Warning: findlowobindex: No good data found.\n";
  const std::string early_high = "Warning: findhighobindex: Breaking out early.\n";
  const std::string none_high = "Warning: findhighobindex: No good data found.\n";
  struct Case {
    bool low;
    int mode, column;
    float value;
    short want;
    std::string warnings;
  } cases[] = {
      // Up to the first level at or above the value with data; past it when
      // it lies there exactly.
      {true, 0, kTemp, 900, 2, ""},
      {true, 0, kTemp, 850, 3, ""},
      {true, 1, kTemp, 1500, 3, ""},
      {true, 1, kTemp, 2000, 3, ""},
      {true, 0, kDwpt, 950, 2, ""},
      {true, 0, kDwpt, 520, -1, none_low},
      // Above the top: the top level, when it has data.
      {true, 0, kTemp, 400, 4, early_low},
      {true, 0, kDwpt, 400, -1, early_low + none_low},
      // Exactly at the top level there is no level above it.
      {true, 0, kTemp, 500, -1, none_low},
      {true, 1, kTemp, 5700, -1, none_low},
      // Down to the first level at or below the value with data.
      {false, 0, kTemp, 800, 2, ""},
      {false, 0, kTemp, 850, 1, ""},
      {false, 0, kTemp, 925, 0, ""},
      {false, 1, kTemp, 3100, 2, ""},
      {false, 0, kDwpt, 600, 3, ""},
      {false, 0, kDwpt, 900, -1, none_high},
      {false, 0, kTemp, 1100, -1, early_high + none_high},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.low ? "low" : "high") + " mode " + std::to_string(c.mode) + " column " +
                 std::to_string(c.column) + " value " + std::to_string(c.value));
    short got = 0, exported = 0;
    const std::string err = test::capture_stderr([&] {
      got = c.low ? findlowobindex(c.mode, c.column, c.value) : findhighobindex(c.mode, c.column, c.value);
    });
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(err, c.warnings);
    test::capture_stderr([&] {
      exported = c.low ? ::findlowobindex(c.mode, c.column, c.value) : ::findhighobindex(c.mode, c.column, c.value);
    });
    EXPECT_EQ(exported, c.want);
  }
}

TEST_F(TechniquesTest, LevelIndexFindersRefuseWhatTheyCannotAnswer) {
  install(kFinderLevels, "PRES;HGHT;TEMP;DWPT");
  struct {
    int mode, column;
    float value;
  } cases[] = {{0, -1, 850}, {0, 4, 850}, {0, -5, 850}, {2, kTemp, 850}, {-1, kTemp, 850}, {0, kTemp, M}};
  for (const auto& c : cases) {
    const std::string err = test::capture_stderr([&] {
      EXPECT_EQ(findlowobindex(c.mode, c.column, c.value), -1);
      EXPECT_EQ(findhighobindex(c.mode, c.column, c.value), -1);
    });
    EXPECT_EQ(err, "");
  }
  // Height mode needs heights.
  Rows r = kFinderLevels;
  for (auto& row : r) row.erase(row.begin() + 1);
  install(r, "PRES;TEMP;DWPT");
  EXPECT_EQ(findlowobindex(1, 1, 1500), -1);
  EXPECT_EQ(findlowobindex(0, 1, 850), 3);
  s_.reset();
  EXPECT_EQ(findlowobindex(0, 0, 850), -1);
  EXPECT_EQ(findhighobindex(0, 0, 850), -1);
}

TEST_F(TechniquesTest, NoneChangesTheParcel) {
  const std::vector<std::pair<const char*, std::function<void()>>> routines = {
      {"dcape",
       [] {
         float a, b;
         dcape(a, b);
       }},
      {"advection_layer",
       [] {
         float a;
         advection_layer(a, 850, 500);
       }},
      {"coniglio1", [] { coniglio1(); }},
      {"pbl_top",
       [] {
         float a;
         pbl_top(a);
       }},
      {"fosberg",
       [] {
         float a;
         fosberg(a);
       }},
      {"blep_technique",
       [] {
         float a, b;
         blep_technique(a, b);
       }},
      {"uncapped_cape",
       [] {
         float a, b;
         uncapped_cape(a, b, -50);
       }},
  };
  load("OUN_2011052212");
  user_level = 700;
  define_parcel(5, 700);
  const LplValues want = lplvals;
  for (const auto& [name, run] : routines) {
    SCOPED_TRACE(name);
    run();
    EXPECT_EQ(lplvals.type, 5);
    EXPECT_EQ(lplvals.value, 700);
    EXPECT_EQ(lplvals.pres, want.pres);
    EXPECT_EQ(lplvals.temp, want.temp);
    EXPECT_EQ(lplvals.dwpt, want.dwpt);
    EXPECT_EQ(lplvals.desc, want.desc.view());
  }
}

}  // namespace
}  // namespace broma
