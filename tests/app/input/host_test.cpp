// The host road inside the process: what a host cannot see from outside
// (both row tables, the record's fields, the history beside it) and the
// diagnostics against the analysis core.
#include "app/input/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/techniques.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/input/history.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

// The missing value. It is exactly representable as a float, so the tests can compare it with ==.
constexpr float M = -9999.0f;
using HostRows = std::vector<std::array<float, kHostRowValues>>;

// Rows of a profile cooling 6.5 C/km from 25 C at 110 m and 1000 mb, every
// level dz above the last, the wind veering and strengthening.
HostRows plain_rows(int n, float dz = 250.0f) {
  HostRows rows;
  for (int i = 0; i < n; ++i) {
    const float z = 110.0f + dz * static_cast<float>(i);
    const float t = 25.0f - 6.5f * (z - 110.0f) / 1000.0f;
    // Row 0 is pinned to 1000 mb. Above it the pressure falls by a factor of e every 8000 m and
    // shrinks towards 0 for very large n, which HugeInstallBeyondTheAtmosphere uses.
    const float p = i == 0 ? 1000.0f : 1000.0f * std::exp(-(z - 110.0f) / 8000.0f);
    rows.push_back({-0.2f, p, z, t, t - 5.0f, 180.0f + 2.0f * static_cast<float>(i), 15.0f + static_cast<float>(i)});
  }
  return rows;
}

// The host rows of a text sounding under tests/data.
HostRows text_rows(const std::string& name) {
  std::vector<std::vector<float>> rows;
  std::string error;
  EXPECT_TRUE(test::read_sounding_rows(test::data_path("soundings/" + name + ".txt"), rows, &error)) << error;
  HostRows out;
  // Host rows carry omega in front of the six values used here. It goes in as missing, which is
  // why iomeg is expected to give M for these soundings.
  for (const auto& r : rows) out.push_back({M, r[0], r[1], r[2], r[3], r[4], r[5]});
  return out;
}

// The vector of arrays lies in memory as one run of floats, row after row, which is the form the
// installer reads. An empty set becomes a null pointer with a count of 0.
int install_heap(const HostRows& rows, int type = 1) {
  return populateSndgData(rows.empty() ? nullptr : rows[0].data(), static_cast<int>(rows.size()), type);
}
int install_static(const HostRows& rows, int type = 1) {
  return populateSndgDataStatic(rows.empty() ? nullptr : rows[0].data(), static_cast<int>(rows.size()), type);
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override {
    kept_.reset();
    reset_all();
  }
  // The host functions work on state shared by the whole process. Resetting it before and after
  // each test keeps a sounding, storm motion, effective layer or parcel of one test out of the
  // next.
  static void reset_all() {
    reset_host_state();
    reset_history_state();
    reset_core_state();
    reset_parcel_state();
  }
  // Owns a sounding installed through test::install_sounding for as long as the test reads it.
  // Records made by the host installers are not kept here.
  std::unique_ptr<Sounding> kept_;
};

TEST_F(HostTest, InstallersStoreHostRowsInTheColumnOrder) {
  // Both installers must store the same rows in the same way; they differ only in which record
  // becomes current and in the station name.
  const struct {
    const char* name;
    int (*install)(const HostRows&, int);
    const char* stid;
  } installers[] = {{"heap", install_heap, "ARCH"}, {"static", install_static, "UNKNOWN"}};
  HostRows rows = plain_rows(5);
  rows[0] = {-0.2f, 1000, 110, 25, 20, 180, 15};
  // Omega moves from the first place to the last and the other six values shift one to the left,
  // so pressure becomes column 0.
  const std::vector<float> installed = {1000, 110, 25, 20, 180, 15, -0.2f};
  for (const auto& in : installers) {
    ASSERT_EQ(in.install(rows, 7), 1) << in.name;
    const Sounding* s = getGlobalSounding();
    ASSERT_NE(s, nullptr) << in.name;
    // Only the static installer may make the exported record the current one; a heap install has
    // to use another.
    EXPECT_EQ(s == &staticSounding, std::string(in.name) == "static");
    EXPECT_EQ(s->data[0], installed) << in.name;
    EXPECT_EQ(s->orig[0], installed) << in.name;
    EXPECT_EQ(s->names, (ParmNames{"PRES", "HGHT", "TEMP", "DWPT", "DRCT", "SPED", "OMEG"})) << in.name;
    EXPECT_EQ(s->nparms, 7);
    EXPECT_EQ(s->data_type, 7);
    EXPECT_EQ(s->nlev, 5);
    EXPECT_EQ(s->nlev_orig, 5);
    EXPECT_EQ(numlvl, 5);
    EXPECT_EQ(s->stid.view(), in.stid);
    EXPECT_EQ(s->time.view(), "ARCH");
    EXPECT_EQ(s->reserved[0], M);
  }
}

TEST_F(HostTest, StaticRecordTakes150RowsAndKeepsItsStorage) {
  const HostRows rows = plain_rows(200, 100.0f);
  ASSERT_EQ(install_static(rows), 1);
  EXPECT_EQ(numlvl, kStaticLevels);
  EXPECT_EQ(staticSounding.nlev, kStaticLevels);
  // Height is column 1 in the record but column 2 in a host row, because omega stands first there.
  EXPECT_EQ(staticSounding.data[149][1], rows[149][2]);
  // Remembers where the first row is stored. The address must be the same after a heap install and
  // a second, shorter static install, so the storage is reused and not released in between.
  const float* first = staticSounding.data[0].data();
  ASSERT_EQ(install_heap(plain_rows(20)), 1);
  EXPECT_NE(getGlobalSounding(), &staticSounding);
  ASSERT_EQ(install_static(plain_rows(30)), 1);
  EXPECT_EQ(staticSounding.data[0].data(), first) << "no new rows per install";
  EXPECT_EQ(numlvl, 30);

  // The requested level count is limited to the storage: 400 gives 150, and -5 gives 0.
  Sounding* s = getSoundingAndInit(400);
  EXPECT_EQ(s, &staticSounding);
  EXPECT_EQ(s->nlev, kStaticLevels);
  // This row was last filled by the 200-row install above; it has to read as missing now, not show
  // that old pressure.
  EXPECT_EQ(s->data[149][0], M);
  EXPECT_EQ(getSoundingAndInit(-5)->nlev, 0);
}

// No sounding holds a pressure below the floor: the rows end before the
// first such row (a missing pressure is no such row), and an install of
// none at all leaves the previous sounding current.
TEST_F(HostTest, InstallsEndAtThePressureFloor) {
  // The floor itself is still accepted, and so is the missing value although it is a smaller
  // number. Half the floor, zero, a negative number, NaN and minus infinity each end the sounding
  // at row 3, which leaves rows 0 to 2, so 3 levels.
  const struct {
    float pres;  // of row 3
    int levels;
  } cases[] = {{kPressureFloor, 6}, {M, 6}, {kPressureFloor / 2, 3}, {0, 3}, {-5, 3}, {std::nanf(""), 3},
               {-INFINITY, 3}};
  for (const auto& c : cases) {
    for (auto install : {install_heap, install_static}) {
      HostRows rows = plain_rows(6);
      rows[3][1] = c.pres;
      ASSERT_EQ(install(rows, 1), 1) << c.pres;
      EXPECT_EQ(numlvl, c.levels) << c.pres;
      EXPECT_EQ(getGlobalSounding()->nlev, c.levels) << c.pres;
    }
  }
  // A known current sounding. Both refused installs below must leave its address unchanged.
  ASSERT_EQ(install_heap(plain_rows(4)), 1);
  const Sounding* before = getGlobalSounding();
  for (auto install : {install_heap, install_static}) {
    HostRows rows = plain_rows(4);
    rows[0][1] = 0;
    EXPECT_EQ(install(rows, 1), 0);
    EXPECT_EQ(getGlobalSounding(), before);
  }
}

// The rows of a host running far past the top of the atmosphere (32,766
// rows to 0 mb) are cut at the floor and analysed as a sounding.
TEST_F(HostTest, HugeInstallBeyondTheAtmosphere) {
  const HostRows rows = plain_rows(SHRT_MAX - 1);
  // Pressure never rises with the row number here, so the count of rows at or above the floor is
  // also the index of the first row below it, where the install has to stop.
  const auto above = std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r[1] >= kPressureFloor; });
  ASSERT_EQ(install_heap(rows), 1);
  EXPECT_EQ(numlvl, above);
  float spd, dir;
  get_storm(&spd, &dir);
  EXPECT_GT(spd, 0);
  float cape, pres;
  EXPECT_TRUE(std::isfinite(::uncapped_cape(&cape, &pres, 100)));
}

TEST_F(HostTest, SurfaceGettersGiveZeroForAnAbsentColumn) {
  // The first row has no temperature, so the surface moves up to 950 mb. The dew point and wind
  // columns do not exist at all, and their outputs must come back as 0 in place of the preset 1.
  kept_ = test::install_sounding("PRES;TEMP", {{1000, M}, {950, 20}});
  float p = 1, t = 1, d = 1, s = 1, w = 1;
  get_surface(&p, &t, &d);
  get_surfaceWind(&s, &w);
  EXPECT_EQ(p, 950);
  EXPECT_EQ(t, 20);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(w, 0);
}

TEST_F(HostTest, InstallSetsTheBunkersMotionAndForgetsTheEffectiveLayer) {
  ASSERT_EQ(install_heap(text_rows("OUN_2011052212")), 1);
  set_storm(20, 240);
  float spd, dir;
  get_storm(&spd, &dir);
  EXPECT_EQ(spd, 20);
  EXPECT_EQ(dir, 240);
  float top, bot;
  // Computes the effective layer, so that the next install has something to forget.
  get_effectLayertopBotPres(&top, &bot);
  EXPECT_GT(bot, 0);

  ASSERT_EQ(install_heap(text_rows("OUN_1999050400")), 1);
  // -999 stands for a layer not computed yet, as distinct from M for a sounding that has none; the
  // cases in CriticalAngle use both.
  EXPECT_EQ(p_bot, -999);
  EXPECT_EQ(p_top, -999);
  EXPECT_EQ(molk_criticalAngel(), M);
  float u, v, bd, bs;
  // Computed on the sounding just installed and compared exactly: the install must have stored
  // this very motion in place of the 20/240 set by hand.
  bunkers_storm_motion(u, v, bd, bs);
  get_storm(&spd, &dir);
  EXPECT_EQ(dir, bd);
  EXPECT_EQ(spd, bs);
  EXPECT_GT(spd, 0);
}

TEST_F(HostTest, HostInstallBesideAHistoryRecord) {
  std::string error;
  auto rec = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"), &error);
  ASSERT_TRUE(rec) << error;
  Sounding* loaded = rec.get();
  // The history takes ownership here and makes the record current. The raw pointer kept above is
  // only for comparing and reading, and stays good as long as the history holds the record.
  ASSERT_EQ(history_add(&hist, std::move(rec)), 0);
  ASSERT_EQ(getGlobalSounding(), loaded);

  // The history's current record is not the host's to free.
  ASSERT_EQ(install_heap(plain_rows(10)), 1);
  Sounding* host = getGlobalSounding();
  EXPECT_NE(host, loaded);
  ASSERT_EQ(history_data(history_first(&hist)), loaded);
  // Reading a value through the old pointer checks the contents too: the record must still hold
  // its data, not just its place in the list.
  EXPECT_EQ(loaded->data[1][0], 966);

  // Back to the history record, then the host again: only the host's
  // earlier record goes.
  changeGlobalSounding(loaded);
  ASSERT_EQ(install_heap(plain_rows(12)), 1);
  EXPECT_EQ(numlvl, 12);
  EXPECT_EQ(loaded->data[1][0], 966);
  // A static install between two heap installs: the following heap install must not release the
  // static record, whose 150 rows are counted right after.
  ASSERT_EQ(install_static(plain_rows(8)), 1);
  ASSERT_EQ(install_heap(plain_rows(9)), 1);
  EXPECT_EQ(staticSounding.data.size(), static_cast<std::size_t>(kStaticLevels));
  // Clearing the history must not touch the host's current record, which keeps its 9 levels and
  // its 25 C at 1000 mb.
  reset_history_state();
  EXPECT_EQ(numlvl, 9);
  EXPECT_EQ(itemp(1000), 25);
}

TEST_F(HostTest, SingleValuesMatchTheCoreOnARealSounding) {
  std::string error;
  auto text = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"), &error);
  ASSERT_TRUE(text) << error;
  const float pressures[] = {966, 950, 900, 850.5f, 700, 623.4f, 500, 300, 250, 150, 100, 1050, 50};
  struct Expected {
    float t, td, z, u, v, dir, spd, tv;
  };
  // The core's answers are collected while the text sounding is current, and kept as plain numbers
  // so that they outlive it. The same sounding then goes in by the host road and must give
  // identical floats.
  std::vector<Expected> expected;
  for (float p : pressures)
    expected.push_back({i_temp(p, 0), i_dwpt(p, 0), i_hght(p, 0), ucomp(i_wdir(p, 0), i_wspd(p, 0)),
                        vcomp(i_wdir(p, 0), i_wspd(p, 0)), i_wdir(p, 0), i_wspd(p, 0), i_vtmp(p, 0)});
  const float heights[] = {345, 1000, 5770, 9999.5f, 20000};
  std::vector<float> expected_p;
  for (float z : heights) expected_p.push_back(i_pres(z));
  text.reset();

  ASSERT_EQ(install_heap(text_rows("OUN_2011052212")), 1);
  for (std::size_t k = 0; k < std::size(pressures); ++k) {
    const float p = pressures[k];
    const Expected& e = expected[k];
    EXPECT_EQ(itemp(p), e.t) << p;
    EXPECT_EQ(idwpt(p), e.td) << p;
    EXPECT_EQ(ihght(p), e.z) << p;
    EXPECT_EQ(iwndu(p), e.u) << p;
    EXPECT_EQ(iwndv(p), e.v) << p;
    EXPECT_EQ(iwdir(p), e.dir) << p;
    EXPECT_EQ(iwspd(p), e.spd) << p;
    EXPECT_EQ(ivtmp(p), e.tv) << p;
    EXPECT_EQ(iomeg(p), M) << p;
  }
  for (std::size_t k = 0; k < std::size(heights); ++k) EXPECT_EQ(ipres(heights[k]), expected_p[k]) << heights[k];
  // A number that does not come from the core: the comparisons above would still hold if both
  // roads were wrong in the same way.
  EXPECT_NEAR(itemp(700), 7.6f, 1e-4);
}

TEST_F(HostTest, LiftingFunctionsRestoreAUserParcel) {
  ASSERT_EQ(install_heap(text_rows("OUN_2011052212")), 1);
  user_level = 700;  // as the parcel dialog sets it
  // Type 5 takes the parcel from the level given, here 700 mb; the assertions below make sure it
  // took effect before the calls are tried.
  define_parcel(5, 700);
  HostLplValues before{};
  get_lpvaluesData(&before);
  ASSERT_EQ(before.type, 5);
  ASSERT_EQ(before.pres, 700);
  // Lambdas without captures convert to plain function pointers, so calls with different
  // signatures fit one table. Their results are dropped, because only the parcel left behind
  // matters.
  const struct {
    const char* name;
    void (*call)();
  } calls[] = {
      {"molk_ship", [] { molk_ship(); }},
      {"molk_bulk_rich2", [] { float b; molk_bulk_rich2(&b); }},
      {"get_effectLayertopBotPres", [] { float t, b; get_effectLayertopBotPres(&t, &b); }},
      {"molk_criticalAngel", [] { molk_criticalAngel(); }},
  };
  // The parcel is not defined again between the calls, so each one starts from what the one before
  // left, and all must return to the same 700 mb parcel.
  for (const auto& c : calls) {
    c.call();
    HostLplValues after{};
    // The layer value belongs to the host, so this marker must survive the call while the other
    // fields are filled in.
    after.value = 42;
    get_lpvaluesData(&after);
    EXPECT_EQ(after.type, 5) << c.name;
    EXPECT_EQ(after.pres, 700) << c.name;
    EXPECT_EQ(after.temp, before.temp) << c.name;
    EXPECT_EQ(after.dwpt, before.dwpt) << c.name;
    EXPECT_STREQ(after.desc, before.desc) << c.name;
    EXPECT_EQ(after.value, 42) << c.name;
  }
}

TEST_F(HostTest, ShipOnRealSoundings) {
  ASSERT_EQ(install_heap(text_rows("OUN_2011052212")), 1);
  const float ship = molk_ship();
  EXPECT_GT(ship, 0);
  EXPECT_LT(ship, 10);
  EXPECT_NE(p_bot, -999) << "the effective layer stays as computed";
  float brn = M;
  define_parcel(3, 400);
  molk_bulk_rich2(&brn);
  EXPECT_GT(brn, 0);

  ASSERT_EQ(install_heap(text_rows("OUN_2013012012")), 1);
  EXPECT_EQ(molk_ship(), 0) << "a winter sounding has no hail";
}

// A cold surface under a warm moist layer whose parcels are still buoyant
// at the top of the data: the effective layer is elevated and the
// most-unstable parcel has no equilibrium level.
HostRows elevated_without_el() {
  // The surface at 10 C lies under 24 C at 950 mb, and the data stop at 450 mb. Rows added above
  // could give the parcel an equilibrium level and spoil the fixture.
  return {{M, 1000, 100, 10, 9, 90, 10},     {M, 975, 310, 16, 15, 120, 15},   {M, 950, 530, 24, 22, 180, 25},
          {M, 925, 760, 23, 21, 200, 30},    {M, 900, 1000, 21.5f, 19.5f, 210, 35}, {M, 850, 1480, 18, 15, 220, 40},
          {M, 800, 2000, 14, 10, 230, 45},   {M, 750, 2540, 10.5f, 5, 240, 50}, {M, 700, 3100, 7, 0, 250, 55},
          {M, 600, 4300, -1, -10, 255, 60},  {M, 500, 5650, -10, -20, 260, 65}, {M, 450, 6400, -15, -25, 265, 70}};
}

TEST_F(HostTest, ShipWithoutAnEquilibriumLevelOnTheElevatedRoad) {
  ASSERT_EQ(install_heap(elevated_without_el()), 1);
  define_parcel(3, 400);
  ParcelResult mu;
  parcel(mu, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
  // Both properties of the fixture are asserted before molk_ship is called, so that changed rows
  // fail here with a clear message and do not quietly test another path.
  ASSERT_EQ(mu.el_pres, M) << "the fixture must have no EL";
  float top, bot;
  effective_inflow_layer_thermo(bot, top, 100, -250);
  // A bottom higher than 0 m above the ground means that the layer does not start at the surface.
  ASSERT_GT(agl(i_hght(bot, 0)), 0) << "the fixture must have an elevated layer";
  EXPECT_EQ(molk_ship(), M);
}

TEST_F(HostTest, CriticalAngle) {
  // Surface wind from the south, from the east 500 m up: the shear points
  // from 71.6 degrees.
  const HostRows rows = {{M, 1000, 100, 25, 20, 180, 10}, {M, 975, 325, 23, 19, 135, 20},
                         {M, 950, 600, 21, 18, 90, 30},   {M, 900, 1100, 18, 16, 90, 35},
                         {M, 700, 3100, 5, 0, 250, 40},   {M, 500, 5700, -12, -20, 260, 50}};
  ASSERT_EQ(install_heap(rows), 1);
  // A is the direction of the storm-relative surface wind and B that of the shear. At rest A is
  // 180, so the angle is 180 + 180 - 71.57 = 288.43. A storm from 135 at 14.14 moves by (-10, 10),
  // which leaves (10, 0), a wind from 270, and 270 - 180 - 71.57 = 18.43.
  const struct {
    const char* name;
    float p_bot;
    float st_dir, st_spd;
    float angle;
  } cases[] = {
      {"storm at rest: A 180", 1000, 0, 0, 180 + 180 - 71.57f},
      {"storm-relative wind from the west: A 270 > 180, B <= 180", 1000, 135, 14.142136f, 270 - 180 - 71.57f},
      {"elevated layer", 950, 0, 0, M},
      {"no layer", M, 0, 0, M},
      {"not computed", -999, 0, 0, M},
  };
  for (const auto& c : cases) {
    // Writing the global directly chooses the layer's bottom without computing it. 1000 mb is the
    // surface; 950 mb lies 500 m above it and so must give the missing value.
    p_bot = c.p_bot;
    set_storm(c.st_spd, c.st_dir);
    EXPECT_NEAR(molk_criticalAngel(), c.angle, 0.05) << c.name;
  }

  ASSERT_EQ(install_heap(text_rows("OUN_2011052212")), 1);
  float top, bot;
  get_effectLayertopBotPres(&top, &bot);
  // The angle exists only for a layer that starts at the ground, so this has to hold before a
  // value other than M can be asked for.
  ASSERT_EQ(agl(i_hght(bot, 0)), 0) << "surface-based on this morning";
  const float a = molk_criticalAngel();
  EXPECT_NE(a, M);
  EXPECT_GT(a, -360);
  EXPECT_LT(a, 540);
}

TEST_F(HostTest, MixingHeightCases) {
  // Cooling upward counts as positive, hence the minus signs. From 30 to 29 C over 250 m gives 1
  // and a rate of 4 C/km, which is reported with the surface wind; from 30 to 27 C gives 12 C/km,
  // and every output is missing.
  const struct {
    const char* name;
    HostRows rows;  // PRES HGHT TEMP DWPT DRCT SPED after the OMEG
    // With 0 the difference is taken from the surface temperature, as in the cases where the
    // second level has none; 1 takes the level below as the reference.
    short flag;
    float out[7];   // pres drct sped dtemp lapse maxdrct maxsped
  } cases[] = {
      {"steep at the surface",
       {{M, 1000, 100, 30, 10, 180, 10}, {M, 970, 350, 27, 9, 190, 20}, {M, 900, 1000, 22, 5, 200, 25}},
       0,
       {M, M, M, M, M, M, M}},
      {"gentle at the surface",
       {{M, 1000, 100, 30, 10, 180, 10}, {M, 970, 350, 29, 9, 190, 20}, {M, 900, 1000, 25, 5, 200, 25}},
       0,
       {1000, 180, 10, -(29 - 30), 4, 180, 10}},
      {"steep above a level without temperature",
       {{M, 1000, 100, 30, 10, 180, 10}, {M, 970, 350, M, 9, 190, 20}, {M, 940, 600, 28, 8, 200, 25},
        {M, 900, 1000, 20, 5, 210, 30}},
       0,
       {970, 190, 20, -(28 - 30), 0, 200, 25}},
      {"gentle above a level without temperature",
       {{M, 1000, 100, 30, 10, 180, 10}, {M, 970, 350, M, 9, 190, 20}, {M, 940, 600, 28, 8, 200, 25},
        {M, 900, 1000, 29, 5, 210, 30}},
       0,
       {970, 190, 20, -(28 - 30), 4, 0, 0}},
      {"the level below as reference",
       {{M, 1000, 100, M, 10, 180, 10}, {M, 970, 350, 29, 9, 190, 20}, {M, 900, 1000, 25, 5, 200, 25}},
       1,
       {1000, 180, 10, M, M, 0, 0}},
      {"no height difference",
       {{M, 1000, 100, 30, 10, 180, 10}, {M, 970, 100, 29, 9, 190, 20}, {M, 900, 1000, 25, 5, 200, 25}},
       0,
       {M, M, M, M, M, M, M}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(install_heap(c.rows), 1) << c.name;
    float out[7];
    // Preset so that a case expecting M or 0 cannot pass on an output that was never written.
    std::fill(std::begin(out), std::end(out), 1.0f);
    mix_height(&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], c.flag);
    for (int k = 0; k < 7; ++k) EXPECT_NEAR(out[k], c.out[k], 1e-3) << c.name << " output " << k;
  }
  // Nothing is written without the columns.
  kept_ = test::install_sounding("PRES;TEMP", {{1000, 30}, {900, 20}});
  float p = 5;
  // Six outputs are null and the first must keep its 5: the test for the columns has to come
  // before any output is written.
  mix_height(&p, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
  EXPECT_EQ(p, 5);
}

TEST_F(HostTest, AglTAndLowInvNeedValues) {
  HostRows rows = plain_rows(20);
  ASSERT_EQ(install_heap(rows), 1);
  EXPECT_NEAR(aglT(0, 3000), 19.5f, 0.01);
  // The layer from 1000 to 2000 m is 1 km deep and so cools by 6.5.
  EXPECT_NEAR(aglT(1000, 2000), 6.5f, 0.01);
  // Without a surface height there is no ground to measure from, so both functions must answer
  // with the missing value although the temperatures are all there.
  rows[0][2] = M;
  ASSERT_EQ(install_heap(rows), 1);
  EXPECT_EQ(aglT(0, 3000), M) << "no surface height";
  float p = 1, dt = 1;
  low_inv(&p, &dt);
  EXPECT_EQ(p, M);
  EXPECT_EQ(dt, M);
}

TEST_F(HostTest, CloudThresholds) {
  // The temperatures sit on 0 and -10 and just below each, where a comparison with the wrong
  // strictness would show, and then well below.
  const struct {
    float t, f1, f2, f3;
  } cases[] = {
      {5, 1, 2, 3},        {0, 1, 2, 3},           {-0.5f, 1, 2.2625f, 3.05f}, {-10, 1, 2.5f, 4},
      {-10.5f, 1.05f, 2.5625f, 4.075f}, {-20, 2, 3.75f, 5.5f}, {-40, 4, 6.25f, 8.5f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(F1(c.t), c.f1, 1e-5) << c.t;
    EXPECT_NEAR(F2(c.t), c.f2, 1e-5) << c.t;
    EXPECT_NEAR(F3(c.t), c.f3, 1e-5) << c.t;
  }
  EXPECT_EQ(F1(M), M);
  // A missing temperature or spread gives 4, the same class as a very dry level, so missing data
  // never count as cloud.
  EXPECT_EQ(getCloudAmount(M, 1), 4);
  EXPECT_EQ(getCloudAmount(-5, M), 4);
}

// Alternating saturated and dry layers, `layers` of each, from 1000 mb up.
HostRows layered(int layers, bool dew_points = true) {
  HostRows rows;
  float z = 100.0f;
  for (int i = 0; i < 4 * layers + 4; ++i) {
    const float p = 1000.0f * std::exp(-(z - 100.0f) / 8000.0f);
    const float t = 20.0f - 0.0065f * (z - 100.0f);
    // Rows come in pairs, starting dry: i = 0 and 1 are dry, 2 and 3 moist, 4 and 5 dry again. The
    // spread is 0.5 C in moist rows and 15 C in dry ones.
    const bool moist = (i / 2) % 2 == 1;
    rows.push_back({M, p, z, t, dew_points ? (moist ? t - 0.5f : t - 15.0f) : M, 200, 20});
    z += 150.0f;
  }
  return rows;
}

TEST_F(HostTest, CloudLayers) {
  ASSERT_EQ(install_heap(layered(5)), 1);
  HostCloudLayers few{};
  draw_Clouds(&few);
  EXPECT_GT(few.n1, 0);
  EXPECT_GT(few.n2, 0);
  for (int k = 0; k < few.n1; ++k) {
    // Bases and tops are pressures, so a base is never the smaller number.
    EXPECT_GE(few.base1[k], few.top1[k]) << k;
    EXPECT_GE(few.amount1[k], 1);
    // Class 4 is what dry or missing levels get, so it must not turn up as a layer.
    EXPECT_LE(few.amount1[k], 3);
  }
  for (int k = 0; k < few.n2; ++k) EXPECT_GE(few.base2[k], few.top2[k]) << k;

  // Far more layers than the 20 entries each set can hold, so filling has to stop there and not
  // run past the arrays.
  ASSERT_EQ(install_heap(layered(40)), 1);
  HostCloudLayers many{};
  draw_Clouds(&many);
  EXPECT_EQ(many.n1, 20);
  EXPECT_EQ(many.n2, 20);
  // layered builds the same lowest rows whatever its count, so the first base must agree between
  // the two soundings.
  EXPECT_EQ(many.base1[0], few.base1[0]) << "the first layers found upward are kept";

  ASSERT_EQ(install_heap(layered(5, false)), 1);
  HostCloudLayers none{};
  // Counts that are not zero beforehand show that draw_Clouds clears them itself when it finds no
  // layers.
  none.n1 = none.n2 = 7;
  draw_Clouds(&none);
  EXPECT_EQ(none.n1, 0);
  EXPECT_EQ(none.n2, 0);
  draw_Clouds(nullptr);
}

}  // namespace
}  // namespace broma
