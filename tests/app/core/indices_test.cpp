#include "app/core/indices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/layer_means.h"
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

class IndicesTest : public test::CoreTest {};

// PRES HGHT TEMP DWPT DRCT SPED
const Rows kLevels = {
    {1000, 100, 10, 5, 180, 10},    {900, 1000, 4, 0, 200, 20},     {800, 2000, 0, -4, 220, 30},
    {700, 3100, -6, -12, 240, 40},  {600, 4300, -14, -24, 250, 45}, {500, 5700, -24, -34, 260, 50},
    {400, 7300, -36, -46, 260, 55}, {300, 9300, -50, -60, 260, 60}, {200, 11900, -56, -70, 260, 50},
};

TEST_F(IndicesTest, TemperatureLevels) {
  install(kLevels);
  float out;
  EXPECT_EQ(temp_lvl(out, 0), 800);  // a level at exactly 0 C
  EXPECT_EQ(out, 800);
  const double want = 700 * std::exp((-10.0 + 6) / (-14.0 + 6) * std::log(600.0 / 700.0));
  EXPECT_FLOAT_EQ(temp_lvl(out, -10), static_cast<float>(want));
  EXPECT_EQ(temp_lvl(out, 12), M);   // the bottom is already colder
  EXPECT_EQ(temp_lvl(out, -80), M);  // never reached

  // Below the first temperature lies only a level without one (as under
  // the surface of a real report): there is nothing to interpolate from.
  Rows rows = kLevels;
  rows.insert(rows.begin(), {1020, -80, M, M, M, M});
  install(rows);
  EXPECT_EQ(temp_lvl(out, 12), M);
  EXPECT_EQ(temp_lvl(out, 0), 800);
}

TEST_F(IndicesTest, WetBulbLevels) {
  install(kLevels);
  float out;
  const float wb900 = wetbulb(900, 4, 0);
  // A level exactly at the value: its pressure, through the next level.
  EXPECT_FLOAT_EQ(wb_lvl(out, wb900), 900);
  const float wb1000 = wetbulb(1000, 10, 5);
  EXPECT_FLOAT_EQ(wb_lvl(out, wb1000), 1000);  // level 0 itself
  EXPECT_EQ(wb_lvl(out, wb1000 + 1), M);
  const float wb0 = wb_lvl(out, 0);
  EXPECT_LT(wb0, 900);
  EXPECT_GT(wb0, 800);
  EXPECT_NEAR(wetbulb(wb0, i_temp(wb0, 0), i_dwpt(wb0, 0)), 0, 0.05);
}

TEST_F(IndicesTest, BulkRichardsonNumber) {
  install(kLevels);
  ParcelResult r;
  r.lpl_pres = 1000;
  r.cape = 1000;
  float shear;
  EXPECT_EQ(bulk_rich(shear, r), M);  // no parcel defined
  EXPECT_EQ(shear, M);

  define_parcel(1, 0);
  const float brn = bulk_rich(shear, r);
  ASSERT_GT(shear, 0);
  EXPECT_FLOAT_EQ(brn, 1000 / shear);
  // Twice the wind, four times the shear term.
  Rows doubled = kLevels;
  for (auto& row : doubled) row[5] *= 2;
  install(doubled);
  float shear2;
  EXPECT_FLOAT_EQ(bulk_rich(shear2, r), brn / 4);
  EXPECT_FLOAT_EQ(shear2, 4 * shear);
  // A mixed-layer parcel from the surface has its layers start at the
  // surface too (500 m below it is under ground).
  define_parcel(4, 100);
  EXPECT_FLOAT_EQ(bulk_rich(shear2, r), brn / 4);
  // No shear at all: no number.
  Rows calm = kLevels;
  for (auto& row : calm) {
    row[4] = 270;
    row[5] = 20;
  }
  install(calm);
  EXPECT_EQ(bulk_rich(shear, r), M);
  r.cape = M;
  install(kLevels);
  EXPECT_EQ(bulk_rich(shear, r), M);
}

// Mandatory levels with round values at 850, 700 and 500 mb.
// PRES HGHT TEMP DWPT DRCT SPED
const Rows kMandatory = {
    {1000, 100, 24, 20, 160, 10},   {850, 1500, 16, 12, 200, 30},   {700, 3100, 6, -2, 230, 40},
    {500, 5800, -12, -30, 260, 60}, {300, 9400, -40, -55, 270, 80}, {200, 12000, -55, -70, 270, 70},
};

Rows with(Rows rows, float pres, int col, float value) {
  for (auto& row : rows)
    if (row[0] == pres) row[static_cast<std::size_t>(col)] = value;
  return rows;
}

TEST_F(IndicesTest, ClassicIndices) {
  // The SWEAT shear term of winds from 200 at 850 mb and 260 at 500 mb.
  const double shear = 125 * (std::sin(60 * 0.0174532925) + 0.2);
  struct Case {
    const char* name;
    Rows rows;
    float k, tt, ct, vt, sweat;
  };
  const Case cases[] = {
      // K = 16 + 12 - (6 + 2) + 12; TT = 28 + 24; SWEAT = 12 Td + 20 (TT - 49) + 2 V850 + V500 + shear
      {"round values", kMandatory, 32, 52, 24, 28, static_cast<float>(144 + 60 + 60 + 60 + shear)},
      // A dew point below 0 and total totals under 49 add nothing.
      {"dry 850 mb", with(kMandatory, 850, 3, -5), 15, 35, 7, 28, static_cast<float>(60 + 60 + shear)},
      // Backing between 850 and 500 mb: no shear term.
      {"backing", with(kMandatory, 500, 4, 190), 32, 52, 24, 28, 144 + 60 + 60 + 60},
      {"no dew point at or below 850 mb", with(with(kMandatory, 1000, 3, M), 850, 3, M), M, M, M, M, M},
      {"no 500 mb wind", with(kMandatory, 500, 5, M), 32, 52, 24, 28, M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.rows);
    float out, cross, vertical;
    EXPECT_FLOAT_EQ(k_index(out), c.k);
    EXPECT_EQ(out, k_index(out));
    EXPECT_FLOAT_EQ(t_totals(out, cross, vertical), c.tt);
    EXPECT_FLOAT_EQ(out, c.tt);
    EXPECT_FLOAT_EQ(cross, c.ct);
    EXPECT_FLOAT_EQ(vertical, c.vt);
    EXPECT_FLOAT_EQ(sweat_index(out), c.sweat);
    EXPECT_FLOAT_EQ(out, c.sweat);
  }

  install(kMandatory);
  float out;
  EXPECT_EQ(delta_t(out), 18);
  EXPECT_EQ(out, 18);
  // Vertical totals of virtual temperatures: warmer at the moist 850 mb.
  const float tv850 = virtemp(850, 16, 12), tv500 = virtemp(500, -12, -30);
  EXPECT_FLOAT_EQ(vert_tot(out), tv850 - tv500);
  EXPECT_GT(out, 28);
  const float tv700 = virtemp(700, 6, -2);
  EXPECT_FLOAT_EQ(lapse_rate(out, 700, 500), -1000 * (tv500 - tv700) / (5800 - 3100));
}

TEST_F(IndicesTest, LapseRateNeedsTwoHeights) {
  Rows rows = kMandatory;
  for (auto& row : rows)
    if (row[0] < 700) row[1] = M;
  install(rows);
  float out = 0;
  EXPECT_EQ(lapse_rate(out, 700, 500), M);  // no height at 500 mb
  EXPECT_EQ(out, M);
  EXPECT_NE(lapse_rate(out, 850, 700), M);
  EXPECT_EQ(lapse_rate(out, 700, 700), M);  // no depth
  EXPECT_EQ(lapse_rate(out, 700, 100), M);  // no temperature
}

TEST_F(IndicesTest, EnergyHelicityIndex) {
  EXPECT_FLOAT_EQ(ehi(2000, 300), 3.75);
  EXPECT_EQ(ehi(M, 300), M);
  EXPECT_EQ(ehi(2000, M), M);
}

TEST_F(IndicesTest, PrecipitableWater) {
  install(kMandatory);
  auto slab = [](float p1, float d1, float p2, float d2) {
    return (p1 - p2) * (mixratio(p1, d1) + mixratio(p2, d2)) / 2;
  };
  float out;
  // Surface to 400 mb: three slabs between levels and one to the top.
  const float want = 0.00040173f * (slab(1000, 20, 850, 12) + slab(850, 12, 700, -2) + slab(700, -2, 500, -30) +
                                    slab(500, -30, 400, i_dwpt(400, 0)));
  EXPECT_FLOAT_EQ(precip_water(out, -1, -1), want);
  EXPECT_FLOAT_EQ(out, want);
  // Bounds at levels: one slab, the levels not counted twice.
  EXPECT_FLOAT_EQ(precip_water(out, 850, 700), 0.00040173f * slab(850, 12, 700, -2));
  // A bottom without temperature is the surface.
  EXPECT_FLOAT_EQ(precip_water(out, 1050, -1), want);

  struct Case {
    const char* name;
    Rows rows;
    float bottom, top;
    float same_as_top;  // the answer equals the layer from the surface to here
  };
  Rows dry_aloft = kMandatory;
  for (auto& row : dry_aloft)
    if (row[0] < 500) row[3] = M;
  Rows dry_above_850 = kMandatory;
  for (auto& row : dry_above_850)
    if (row[0] < 850) row[3] = M;
  Rows high_ground = kMandatory;
  high_ground.erase(high_ground.begin());  // the surface at 850 mb
  for (auto& row : high_ground)
    if (row[0] < 850) row[3] = M;
  const Case cases[] = {
      {"top moves down to the highest dew point", dry_aloft, -1, -1, 500},
      // It stops at 800 mb, where there is still no dew point.
      {"no dew point even at 800 mb", dry_above_850, -1, -1, M},
      {"surface above the final top", high_ground, -1, -1, M},
      {"upside down", kMandatory, 700, 850, M},
      {"missing bottom", kMandatory, M, -1, M},
      {"missing top", kMandatory, -1, M, M},
      {"no number", kMandatory, -1, std::nanf(""), M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.rows);
    float want_here = M;
    if (c.same_as_top != M) precip_water(want_here, -1, c.same_as_top);
    EXPECT_EQ(precip_water(out, c.bottom, c.top), want_here);
    EXPECT_EQ(out, want_here);
  }
}

// The mixing ratio each line of a text sounding reports, integrated over
// pressure from the first line with a temperature to 400 mb.
double reported_precip_water(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return M;
  std::vector<std::pair<double, double>> pw;  // pressure, mixing ratio
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    double p, z, t, td, rh, w;
    if (std::sscanf(line, "%lf %lf %lf %lf %lf %lf", &p, &z, &t, &td, &rh, &w) == 6 && p >= 400) pw.emplace_back(p, w);
  }
  std::fclose(f);
  double sum = 0;
  for (std::size_t i = 1; i < pw.size(); ++i)
    sum += (pw[i - 1].first - pw[i].first) * (pw[i - 1].second + pw[i].second) / 2;
  return sum * 0.00040173;
}

TEST_F(IndicesTest, PrecipitableWaterOfRealSoundings) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400", "OUN_2013012012"}) {
    SCOPED_TRACE(name);
    const std::string path = test::data_path(std::string("soundings/") + name + ".txt");
    s_ = test::load_sounding_text(path);
    ASSERT_TRUE(s_);
    float out;
    precip_water(out, -1, -1);
    // Each report has a level at 400 mb, so only the mixing ratio formula differs.
    EXPECT_NEAR(out, reported_precip_water(path), 0.01 * out);
  }
}

TEST_F(IndicesTest, TopOfTheMoistLayer) {
  // Moist to 850 mb, then the mixing ratio drops sharply.
  const Rows moist = {
      {1000, 100, 24, 20}, {950, 540, 21, 19},  {900, 1000, 19, 18},
      {850, 1480, 17, 17}, {800, 2000, 12, -20}, {700, 3100, 4, -25},
  };
  install(moist);
  float out;
  EXPECT_EQ(top_moistlyr(out), 850);
  EXPECT_EQ(out, 850);
  install(kLevels);  // a gradual drying
  EXPECT_EQ(top_moistlyr(out), M);
  // No surface dew point.
  install(with(moist, 1000, 3, M));
  EXPECT_EQ(top_moistlyr(out), M);
}

TEST_F(IndicesTest, ThetaESpread) {
  install(kMandatory);
  float out = 0;
  // From the level above the surface through the first one above 500 mb.
  float hi = -999, lo = 999;
  for (const auto& row : {kMandatory[1], kMandatory[2], kMandatory[3], kMandatory[4]}) {
    const float te = thetae(row[0], row[2], row[3]);
    hi = std::max(hi, te);
    lo = std::min(lo, te);
  }
  EXPECT_FLOAT_EQ(ThetaE_diff(out), hi - lo);
  EXPECT_EQ(out, M);  // only returned
  install({{1000, 100, 24, 20}, {850, 1500, 16, M}});
  EXPECT_EQ(ThetaE_diff(out), -1998);
  EXPECT_FALSE(qc(ThetaE_diff(out)));
}

TEST_F(IndicesTest, ConvectiveTemperature) {
  s_ = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_TRUE(s_);
  const int s = sfc();
  const float ps = sndg_value(s, 0), ts = sndg_value(s, 2);
  float w;
  const float td = temp_at_mixrat(mean_mixratio(w, -1, -1), ps);
  float out;
  const float tc = cnvtv_temp(out, -1);
  ASSERT_NE(tc, M);
  EXPECT_EQ(out, tc);
  // Reached from the surface temperature in steps of 0.5 or 2 C: the first
  // temperature whose parcel has CIN of -1 J/kg or less.
  EXPECT_GT(tc, ts);
  EXPECT_EQ(std::fmod(tc - ts, 0.5f), 0);
  ParcelResult r;
  EXPECT_GT(parcel(r, -1, -1, ps, tc, td), 0);
  EXPECT_GE(r.cin, -1);
  parcel(r, -1, -1, ps, tc - 0.5f, td);
  EXPECT_LT(r.cin, -1);
  // A limit whose whole part is -1 is -1.
  EXPECT_EQ(cnvtv_temp(out, -1.7f), tc);
  // No inhibition allowed at all: never reached, even 25 C warmer.
  EXPECT_EQ(cnvtv_temp(out, 1), M);
  EXPECT_EQ(out, M);

  // The mixing-ratio method: an exported entry point too.
  float old = 0;
  const float tm = old_cnvtv_temp(old);
  EXPECT_NE(tm, M);
  EXPECT_GT(tm, ts);
  float c_out = 0;
  EXPECT_EQ(::old_cnvtv_temp(&c_out), tm);
  EXPECT_EQ(c_out, tm);
  EXPECT_EQ(::old_cnvtv_temp(nullptr), tm);
}

TEST_F(IndicesTest, ConvectiveTemperatureOfAnUncappedSurface) {
  // The environment is the surface parcel's own path, 2 C cooler above the
  // ground: positive CAPE without inhibition.
  const float ps = 1000, ts = 30, td = 22;
  Rows rows = {{ps, 100, ts, td}};
  float plcl, tlcl;
  drylift(plcl, tlcl, ps, ts, td);
  const float w = mixratio(ps, td);
  float z = 100;
  for (float p = 975; p >= 200; p -= 25) {
    const float t = p > plcl ? theta(1000, theta(ps, ts, 1000), p) : wetlift(plcl, tlcl, p);
    z += 220 * 1000 / p;
    rows.push_back({p, z, t - 2, p > 900 ? temp_at_mixrat(w, p) : t - 20});
  }
  install(rows);
  float out;
  EXPECT_EQ(cnvtv_temp(out, -1), ts);

  // A surface dew point of the mean mixing ratio above the surface
  // temperature: the search starts 4 C above that dew point.
  rows = kMandatory;
  rows.insert(rows.begin() + 1, {960, 450, 30, 28});
  rows[0][2] = 22;
  install(rows);
  float mw;
  const float tdm = temp_at_mixrat(mean_mixratio(mw, -1, -1), 1000);
  ASSERT_GT(tdm, 22);
  const float tc = cnvtv_temp(out, -1);
  ASSERT_NE(tc, M);
  EXPECT_GE(tc, tdm + 4);
}

TEST_F(IndicesTest, RogashRainfallRate) {
  install(kLevels);  // stable
  float out = M;
  EXPECT_EQ(Rogash_QPF(out), 0);
  EXPECT_EQ(out, 0);

  s_ = test::load_sounding_text(test::data_path("soundings/OUN_2011052212.txt"));
  ASSERT_TRUE(s_);
  float p;
  unstbl_lvl(p, -1, -1);
  ParcelResult r;
  parcel(r, -1, -1, p, i_temp(p, 0), i_dwpt(p, 0));
  ASSERT_GT(r.cape, 0);
  float pw;
  precip_water(pw, -1, r.lfc_pres);
  const double want =
      0.25 * std::sqrt(2.0 * r.cape) * pw / (i_hght(r.el_pres, 0) - i_hght(r.lfc_pres, 0)) * 3600;
  EXPECT_NEAR(Rogash_QPF(out), want, 1e-4 * want);
  EXPECT_EQ(out, Rogash_QPF(out));
  // No EL below the top of the 1999 report: no depth, no rate.
  s_ = test::load_sounding_text(test::data_path("soundings/OUN_1999050400.txt"));
  ASSERT_TRUE(s_);
  EXPECT_EQ(Rogash_QPF(out), M);
  // A parcel that cannot be lifted is no dry forecast.
  s_ = test::install_sounding("PRES;TEMP;DWPT", {{1000, 24, 20}, {500, -12, -30}});
  EXPECT_EQ(Rogash_QPF(out), M);
}

TEST_F(IndicesTest, NothingWithoutASounding) {
  float out = 0, a = 0, b = 0;
  EXPECT_EQ(k_index(out), M);
  EXPECT_EQ(t_totals(out, a, b), M);
  EXPECT_EQ(a, M);
  EXPECT_EQ(delta_t(out), M);
  EXPECT_EQ(vert_tot(out), M);
  EXPECT_EQ(lapse_rate(out, 700, 500), M);
  EXPECT_EQ(precip_water(out, -1, -1), M);
  EXPECT_EQ(temp_lvl(out, 0), M);
  EXPECT_EQ(wb_lvl(out, 0), M);
  EXPECT_EQ(top_moistlyr(out), M);
  EXPECT_EQ(cnvtv_temp(out, -1), M);
  EXPECT_EQ(old_cnvtv_temp(out), M);
  EXPECT_EQ(sweat_index(out), M);
  EXPECT_EQ(ThetaE_diff(out), M);
  EXPECT_EQ(Rogash_QPF(out), M);
  EXPECT_EQ(out, M);
}

}  // namespace
}  // namespace broma
