#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dg_fixture.h"
#include "diaglib/dg/dg_derive.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/pd/pd.h"
#include "zavlib/lv/lv.h"

namespace broma {
namespace {

// A stored grid of the file: name, value (or values), level, coordinate.
struct Stored {
  const char* parm;
  std::vector<float> values;
  int level = 500;
  int ivcord = 1;
};

// Derivations on a grid whose north is its own: the wind rotation's cached
// grids turn nothing, kept across requests like saved grids.
class Derive : public test::DgTest {
 protected:
  void SetUp() override {
    DgTest::SetUp();
    own_north("WIND_ROT_COS", _dgrtwd.irtcos, 1.0f);
    own_north("WIND_ROT_SIN", _dgrtwd.irtsin, 0.0f);
  }
  static void own_north(const char* name, int& slot, float value) {
    int computed = 0, ir = 0;
    dg_cndg(name, slot, computed, ir);
    ASSERT_EQ(ir, 0);
    std::span<float> g;
    int kx = 0, ky = 0, k1 = 0, k2 = 0;
    dg_getg(slot, g, kx, ky, k1, k2, ir);
    ASSERT_EQ(ir, 0);
    std::fill(g.begin(), g.end(), value);
    _dggrid.savflg[static_cast<std::size_t>(slot - 1)] = 1;  // kept across requests
  }

  // One wanted name from each file's grids.
  struct FromFile {
    const char* want;
    std::vector<Stored> file;
    float value;
    float tol;
  };
  void expect_each(const std::vector<FromFile>& cases) {
    for (const FromFile& c : cases) {
      source.grids.clear();
      store(c.file);
      ASSERT_EQ(resolve(c.want), 0) << c.want << " from " << c.file[0].parm;
      EXPECT_NEAR(first(), c.value, c.tol) << c.want << " from " << c.file[0].parm;
    }
  }

  void store(const std::vector<Stored>& grids, std::string_view time = "230101/0000") {
    for (const Stored& g : grids) source.add(g.parm, g.values, g.level, time, g.ivcord);
  }

  static int held_slots() {
    int n = 0;
    for (int i = 0; i < kDgMaxGrids; ++i) n += _dggrid.dgg[i].grid != nullptr;
    return n;
  }

  // parm as an operand read or derived at one level of gvcord: first by
  // the fetch's own read into a slot of a level of its own, which must
  // then hold that one slot whatever the outcome, then as a diagnostic
  // grid, whose status must agree. The fetch's values are in got (kg/kg
  // for mixing ratios), its slot in slot.
  int resolve(std::string_view parm, int level = 500, std::string_view gvcord = "PRES",
              std::string_view time = "230101/0000") {
    std::string vparm;
    int ivcord = 0, iret = 0;
    clv_cord(gvcord, vparm, ivcord, iret);
    const int held = held_slots();
    dg_ssub(iret);
    slot = 0;
    dg_rgrd(time, "", level, -1, ivcord, parm, slot, iret);
    const int status = iret;
    EXPECT_EQ(held_slots(), held + 1) << parm;
    got.clear();
    if (status == 0) {
      const grid_t& g = _dggrid.dgg[slot - 1];
      got.assign(g.grid, g.grid + g.size);
      EXPECT_EQ(test::name_of(slot), parm);
      EXPECT_EQ(_dggrid.leveld1[slot - 1], level) << parm;
    }
    int ier = 0;
    dg_esub(0, 0, 0, 0, ier);
    const int via_grid = grid(parm, std::to_string(level), time, gvcord);
    EXPECT_EQ(via_grid, status) << parm;
    if (via_grid == 0) {
      EXPECT_EQ(this->parm, parm);
      EXPECT_EQ(level1, level);
    }
    return status;
  }

  float first() const { return got.empty() ? -1.0e30f : got[0]; }

  std::vector<float> got;
  int slot = 0;
};

float thte(float p, float t, float td) {
  const float in[3] = {p, t, td};
  float out = 0.0f;
  int ier = 0;
  pd_thte(std::span(in, 1), std::span(in + 1, 1), std::span(in + 2, 1), 1, std::span(&out, 1), ier);
  return out;
}

float mixr(float td, float p) {
  float out = 0.0f;
  int ier = 0;
  pd_mixr(std::span(&td, 1), std::span(&p, 1), 1, std::span(&out, 1), ier);
  return out;
}

constexpr float kKappa = 0.2857143f;

TEST_F(Derive, NumbersCoordinatesAndConstants) {
  struct Case {
    const char* parm;
    float value;
  };
  const Case cases[] = {{"5", 5.0f},          {"-1.5", -1.5f},    {"1E3", 1000.0f},    {"PRES", 500.0f},
                        {"GRAVITY", 9.80616f}, {"GRAVTY", 9.80616f}, {"PI", 3.1415927f}, {"KAPPA", 0.2857143f}};
  for (const Case& c : cases) {
    ASSERT_EQ(resolve(c.parm), 0) << c.parm;
    EXPECT_EQ(got, std::vector<float>(6, c.value)) << c.parm;
  }
  // Not a name of the table, and no coordinate of a height request either.
  EXPECT_EQ(resolve("G"), DG_NOT_FOUND);
  EXPECT_EQ(resolve("PRES", 1000, "HGHT"), DG_NOT_FOUND);
  source.add("PRES", {850.0f}, 1000, "230101/0000", 3);
  EXPECT_EQ(resolve("PRES", 1000, "HGHT"), 0);
  EXPECT_EQ(first(), 850.0f);
}

TEST_F(Derive, TemperaturesInAnyUnitAndForm) {
  const float thta_500 = 300.0f * std::pow(0.5f, kKappa);
  expect_each({
      {"TMPC", {{"TMPK", {280.0f}}}, 6.85f, 1e-4f},
      {"TMPF", {{"TMPK", {280.0f}}}, 6.85f * 1.8f + 32.0f, 1e-4f},
      {"TEMP", {{"TMPF", {50.0f}}}, 10.0f, 1e-4f},
      // The kelvin try comes first.
      {"TMPC", {{"TMPF", {0.0f}}, {"TMPK", {280.0f}}}, 6.85f, 1e-4f},
      {"TMPC", {{"THTA", {300.0f}}}, thta_500 - 273.15f, 1e-3f},
      {"TMPK", {{"THTC", {26.85f}}}, thta_500, 1e-3f},
      {"DWPF", {{"DWPT", {10.0f}}}, 50.0f, 1e-4f},
      {"THTC", {{"TMPK", {280.0f}}}, 280.0f * std::pow(2.0f, kKappa) - 273.15f, 1e-3f},
      {"THTA", {{"TMPC", {6.85f}}}, 280.0f * std::pow(2.0f, kKappa), 1e-3f},
      {"TMXF", {{"TMAX", {10.0f}}}, 50.0f, 1e-4f},
  });

  // The temperature of saturated air from its mixing ratio (stored g/kg).
  source.grids.clear();
  store({{"MIXS", {5.0f}}});
  ASSERT_EQ(resolve("TMPC"), 0);
  EXPECT_NEAR(mixr(first(), 500.0f), 0.005f, 1e-6f);

  // Nothing to start from; a unit letter no family has.
  source.grids.clear();
  EXPECT_EQ(resolve("THTC"), DG_NOT_FOUND);
  store({{"TMPK", {280.0f}}});
  EXPECT_EQ(resolve("TMPX"), DG_NOT_FOUND);
  EXPECT_EQ(resolve("THTX"), DG_NOT_FOUND);
  EXPECT_EQ(resolve("TMPCC"), DG_NOT_FOUND);
}

TEST_F(Derive, UnitConversionOfASlot) {
  const int num = test::stored("THTA", 300.0f);
  int iret = 0;
  dg_cdeg("THTA", "THTC", num, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_NEAR(_dggrid.dgg[num - 1].grid[0], 26.85f, 1e-4f);
  EXPECT_EQ(test::name_of(num), "THTC");
  struct Refused {
    const char *from, *to;
  };
  for (const Refused& r : {Refused{"TMPK", "DWPC"}, Refused{"THTC", "THTQ"}, Refused{"TMPC", "TMPCX"},
                           Refused{"SPED", "SKNT"}}) {
    dg_cdeg(r.from, r.to, num, iret);
    EXPECT_EQ(iret, DG_NOT_FOUND) << r.from << " " << r.to;
    EXPECT_NEAR(_dggrid.dgg[num - 1].grid[0], 26.85f, 1e-4f);
    EXPECT_EQ(test::name_of(num), "THTC");
  }
  dg_cdeg("TEMP", "TMPF", num, iret);  // the plain name is C
  EXPECT_NEAR(_dggrid.dgg[num - 1].grid[0], 26.85f * 1.8f + 32.0f, 1e-3f);
}

TEST_F(Derive, DewPointsWetBulbsAndMixingRatios) {
  float rhdp = 0.0f, t = 16.85f, rh = 50.0f;
  int ier = 0;
  pd_rhdp(std::span(&t, 1), std::span(&rh, 1), 1, std::span(&rhdp, 1), ier);
  float tmwb = 0.0f, p = 500.0f, tk = 290.0f, r = mixr(5.0f, 500.0f);
  pd_tmwb(std::span(&p, 1), std::span(&tk, 1), std::span(&r, 1), 1, std::span(&tmwb, 1), ier);
  float dwpt = 0.0f, rmix = 0.008f;
  pd_dwpt(std::span(&rmix, 1), std::span(&p, 1), 1, std::span(&dwpt, 1), ier);
  expect_each({
      {"DWPC", {{"TMPK", {290.0f}}, {"RELH", {50.0f}}}, rhdp, 1e-4f},
      {"DWPC", {{"RMIX", {0.008f}}}, dwpt, 1e-4f},
      {"TMWC", {{"TMPK", {290.0f}}, {"DWPK", {278.15f}}}, tmwb - 273.15f, 1e-3f},
      {"MIXR", {{"RMIX", {0.008f}}}, 0.008f, 1e-7f},
      {"RMIX", {{"MIXR", {8.0f}}}, 0.008f, 1e-7f},  // stored in g/kg
      {"MIXR", {{"DWPC", {5.0f}}}, mixr(5.0f, 500.0f), 1e-7f},
      {"MIXR", {{"SPFH", {0.01f}}}, 0.010101f, 1e-6f},
      {"MIXR", {{"VAPR", {10.0f}}}, 0.622f * 10.0f / 490.0f, 1e-6f},
      {"MIXS", {{"TMPC", {5.0f}}}, mixr(5.0f, 500.0f), 1e-7f},
      {"RELH", {{"TMPC", {10.0f}}, {"DWPC", {10.0f}}}, 100.0f, 1e-4f},
  });
  // Specific humidity gives no saturation mixing ratio.
  source.grids.clear();
  store({{"SPFH", {0.01f}}});
  EXPECT_EQ(resolve("MIXS"), DG_NOT_FOUND);
  // The mixing ratio goes out in g/kg.
  store({{"RMIX", {0.008f}}});
  ASSERT_EQ(grid("MIXR"), 0);
  EXPECT_NEAR(out[0], 8.0f, 1e-4f);
}

TEST_F(Derive, EquivalentAndVirtualPotentialTemperatures) {
  const std::vector<float> t = {10.0f, 20.0f, RMISSD, 0.0f, -5.0f, 15.0f};
  const std::vector<float> td = {5.0f, 10.0f, 0.0f, RMISSD, -10.0f, 15.0f};
  store({{"DWPC", td}});
  std::vector<float> tk(6);
  int ier = 0;
  pd_tmck_(t, 6, tk, ier);
  source.add("TMPK", tk);
  ASSERT_EQ(resolve("THTE"), 0);
  for (std::size_t k = 0; k < 6; ++k)
    if (ermiss(t[k]) || ermiss(td[k]))
      EXPECT_EQ(got[k], RMISSD) << k;
    else
      EXPECT_NEAR(got[k], thte(500.0f, t[k], td[k]), 1e-3f) << k;

  ASSERT_EQ(resolve("THES"), 0);
  EXPECT_NEAR(got[0], thte(500.0f, 10.0f, 10.0f), 1e-3f);
  EXPECT_NEAR(got[5], thte(500.0f, 15.0f, 15.0f), 1e-3f);

  // Virtual potential temperature with the mixing ratio stored, then made
  // from the dew point.
  const float r = 0.01f;
  const float tv = 283.15f * (1.0f + r / 0.62197f) / (1.0f + r);
  const float thtv = tv * std::pow(2.0f, kKappa);
  source.add("MIXR", {10.0f});  // g/kg
  ASSERT_EQ(resolve("THTV"), 0);
  EXPECT_NEAR(first(), thtv, 2e-3f);
  source.grids.erase(test::GridSource::key("MIXR", "230101/0000", "", 500, -1, 1, 1));
  const float r5 = mixr(5.0f, 500.0f);
  ASSERT_EQ(resolve("THTV"), 0);
  EXPECT_NEAR(first(), 283.15f * (1.0f + r5 / 0.62197f) / (1.0f + r5) * std::pow(2.0f, kKappa), 2e-3f);
  ASSERT_EQ(resolve("TVRK"), 0);
  EXPECT_NEAR(first(), 283.15f * (1.0f + r5 / 0.62197f) / (1.0f + r5), 2e-3f);

  // No dew point: no THTE, and no THTV either.
  source.grids.clear();
  store({{"TMPK", {280.0f}}});
  EXPECT_EQ(resolve("THTE"), DG_NOT_FOUND);
  EXPECT_EQ(resolve("THTV"), DG_NOT_FOUND);
  ASSERT_EQ(resolve("THES"), 0);
}

TEST_F(Derive, IndicesAtTheirOwnLevels) {
  store({{"TMPC", {20.0f}, 850}, {"TMPC", {10.0f}, 700}, {"TMPC", {-10.0f}, 500}, {"DWPC", {15.0f}, 850},
         {"DWPC", {5.0f}, 700}, {"TMPC", {25.0f}, 950}, {"DWPC", {10.0f}, 950}});
  struct Case {
    const char* want;
    float value;
  };
  // (T850 - T500) + Td850 - (T700 - Td700) = 30 + 15 - 5.
  const Case cases[] = {{"CTOT", 25.0f}, {"VTOT", 30.0f}, {"KINX", 40.0f}, {"TOTL", 55.0f}};
  for (const Case& c : cases) {
    ASSERT_EQ(resolve(c.want, 300), 0) << c.want;
    EXPECT_EQ(first(), c.value) << c.want;
  }
  // Haines: low (25 - 20 - 3) * 0.4 + 1 and (20 - 15 - 5) * 0.4 + 1; mid
  // (20 - 10 - 5) / 3 + 1 and 1; high (10 + 10 - 17) * 0.4 + 1 and a
  // moisture term held at 0.9.
  struct Layer {
    const char* want;
    float value;
  };
  for (const Layer& l : {Layer{"LHAN", 1.8f + 1.0f}, Layer{"MHAN", 5.0f / 3.0f + 2.0f}, Layer{"HHAN", 2.2f + 0.9f}}) {
    ASSERT_EQ(resolve(l.want, 300), 0) << l.want;
    EXPECT_NEAR(first(), l.value, 1e-5f) << l.want;
  }
  EXPECT_EQ(resolve("XHAN", 300), DG_NOT_FOUND);
  // The layer without its upper temperature.
  source.grids.erase(test::GridSource::key("TMPC", "230101/0000", "", 950, -1, 1, 1));
  EXPECT_EQ(resolve("LHAN", 300), DG_NOT_FOUND);
}

TEST_F(Derive, WindsFromTheObservedWind) {
  store({{"DRCT", {270.0f}}, {"SPED", {10.0f}}});
  ASSERT_EQ(resolve("UWND"), 0);
  EXPECT_NE(slot, 1);  // the u component's own slot, not the one claimed first
  EXPECT_NEAR(first(), 10.0f, 1e-4f);
  ASSERT_EQ(resolve("VWND"), 0);
  EXPECT_NEAR(first(), 0.0f, 1e-4f);
  source.grids.clear();
  store({{"UKNT", {-19.425f}}, {"VKNT", {0.0f}}});
  ASSERT_EQ(resolve("DRCT"), 0);
  EXPECT_NEAR(first(), 90.0f, 1e-3f);
  ASSERT_EQ(resolve("SPED"), 0);
  EXPECT_NEAR(first(), 10.0f, 1e-4f);
}

TEST_F(Derive, SweatNeedsBothWinds) {
  store({{"TMPC", {20.0f}, 850}, {"TMPC", {-10.0f}, 500}, {"DWPC", {15.0f}, 850}, {"DRCT", {200.0f}, 850},
         {"SPED", {20.0f}, 850}});
  EXPECT_EQ(resolve("SWET"), DG_NOT_FOUND);
  store({{"DRCT", {240.0f}, 500}, {"SPED", {30.0f}, 500}});
  ASSERT_EQ(resolve("SWET"), 0);
  const float s850 = 1.9425f * 20.0f, s500 = 1.9425f * 30.0f;
  const float shear = static_cast<float>(125.0 * (std::sin(0.0174532925 * 40.0) + 0.2));
  EXPECT_NEAR(first(), 12.0f * 15.0f + 20.0f * (55.0f - 49.0f) + 2.0f * s850 + s500 + shear, 1e-3f);
}

TEST_F(Derive, SnowDepths) {
  store({{"SNDM", {0.25f, RMISSD, 0.0f, 1.0f, 0.25f, 0.25f}}});
  ASSERT_EQ(resolve("SNOW"), 0);
  EXPECT_EQ(got, (std::vector<float>{250.0f, RMISSD, 0.0f, 1000.0f, 250.0f, 250.0f}));
  source.grids.clear();
  store({{"SNOW", {250.0f}}});
  ASSERT_EQ(resolve("SNDM"), 0);
  EXPECT_FLOAT_EQ(first(), 0.25f);
}

TEST_F(Derive, NamesTheTableDoesNotKnow) {
  store({{"TMPK", {280.0f}}});
  for (const char* name : {"TMPX", "G", "BETAX", "XVALS", "ZZZZ", "P06X", "C"})
    EXPECT_EQ(resolve(name), DG_NOT_FOUND) << name;
  // BETA is known: it fails on this fixture's grid, which has no latitudes.
  EXPECT_EQ(resolve("BETA"), DG_NO_GEOMETRY);
}

// Precipitation over periods of a forecast: the amounts are read at any
// level and coordinate.
class Precip : public Derive {
 protected:
  void SetUp() override {
    Derive::SetUp();
    _dgfile.tfirst[0] = "230101/0000F000";
    _dgfile.tlast[0] = "230101/0000F048";
  }
  static std::string at(int hour) { return strformat("230101/0000F%03d", hour); }
  void amount(const char* parm, int hour, float value) { source.add(parm, {value}, 500, at(hour), -1); }
  int precip(const char* parm, int hour) { return resolve(parm, 500, "PRES", at(hour)); }
};

TEST_F(Precip, PeriodsFromWhatIsStored) {
  struct Amount {
    const char* parm;
    int hour;
    float value;
  };
  struct Case {
    const char* want;
    int hour;
    std::vector<Amount> file;
    int status;
    float value;
  };
  const std::vector<Case> cases = {
      // Stepped back one 12-hour amount.
      {"P24M", 24, {{"P12M", 24, 7.0f}, {"P12M", 12, 5.0f}}, 0, 12.0f},
      // The hourly amount is taken first, and nothing hourly at 11 h.
      {"P24M", 24, {{"P12M", 24, 7.0f}, {"P12M", 12, 5.0f}, {"P01M", 12, 1.0f}}, DG_NOT_FOUND, 0.0f},
      // Since the start, less the first six hours.
      {"P06M", 12, {{"P12M", 12, 10.0f}, {"P06M", 6, 4.0f}}, 0, 6.0f},
      {"P03M", 6, {{"P06M", 6, 8.0f}, {"P03M", 3, 3.0f}}, 0, 5.0f},
      // Too much added: the part before the period taken away again.
      {"P24M", 24, {{"P12M", 24, 7.0f}, {"P12M", 12, 5.0f}, {"P01M", 12, 1.0f}, {"P12M", 11, 4.0f},
                    {"P01M", 0, 0.5f}}, 0, 7.0f + 1.0f + 4.0f - 0.5f},
      {"P06I", 6, {{"P06M", 6, 25.4f}}, 0, 1.0f},
      {"P06M", 6, {{"P06I", 6, 1.0f}}, 0, 25.4f},
      {"S06M", 6, {{"P06M", 6, 5.0f}, {"C06M", 6, 2.0f}}, 0, 3.0f},
      {"C06M", 6, {{"P06M", 6, 5.0f}, {"S06M", 6, 2.0f}}, 0, 3.0f},
      {"P06M", 6, {{"S06M", 6, 5.0f}, {"C06M", 6, 2.0f}}, 0, 7.0f},
      {"S12I", 12, {{"S12M", 12, 25.4f}}, 0, 1.0f},
      {"P06M", 6, {{"PR06", 6, 1e-4f}}, 0, 2.16f},
      {"C06M", 6, {{"PR06", 6, 0.0f}}, 0, -0.254f},
      {"PR06", 6, {{"PR06", 6, 1e-4f}}, 0, 1e-4f},
      // Nothing before the forecast's start is read.
      {"P06M", 3, {{"P09M", 3, 9.0f}}, DG_NOT_FOUND, 0.0f},
      {"P24M", 6, {{"P06M", 6, 2.0f}, {"P06M", 0, 1.0f}}, DG_NOT_FOUND, 0.0f},
      // Nothing earlier than the start itself.
      {"P06M", 0, {{"P03M", 0, 1.0f}}, DG_NOT_FOUND, 0.0f},
      {"PRXX", 6, {{"PR06", 6, 1.0f}}, DG_NOT_FOUND, 0.0f},
  };
  for (const Case& c : cases) {
    source.grids.clear();
    source.reads.clear();
    for (const Amount& a : c.file) amount(a.parm, a.hour, a.value);
    ASSERT_EQ(precip(c.want, c.hour), c.status) << c.want << " at " << c.hour << " from " << c.file[0].parm;
    if (c.status == 0) {
      EXPECT_NEAR(first(), c.value, 1e-4f) << c.want << " at " << c.hour;
    }
    for (const auto& [key, n] : source.reads) EXPECT_EQ(key.find("F-"), std::string::npos) << key;
  }
}

TEST_F(Precip, ZeroMarkersCarryThrough) {
  amount("P06M", 6, 5.0f);
  amount("C06M", 6, 5.0f);
  ASSERT_EQ(precip("S06M", 6), 0);
  EXPECT_NEAR(first(), -0.01f, 1e-6f);
}

}  // namespace
}  // namespace broma
