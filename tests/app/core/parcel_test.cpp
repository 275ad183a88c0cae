#include "app/core/parcel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/effective.h"
#include "app/core/layer_means.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/thermo.h"
#include "support/soundings.h"
#include "support/test_util.h"

namespace broma {
namespace {

using test::M;
using test::Rows;

class ParcelTest : public test::CoreTest {
 protected:
  float lift_current(ParcelResult& r, float lower = -1, float upper = -1) {
    return parcel(r, lower, upper, lplvals.pres, lplvals.temp, lplvals.dwpt);
  }
};

// ---- a sounding whose buoyancy is designed level by level ----
//
// A parcel (p0, t0, td0) and an environment built around it: below the LCL
// the environment is the parcel's dry adiabat plus dry_offset (same mixing
// ratio, so the virtual corrections cancel); from the LCL up, at the LCL
// itself and at each (p, d), the environment's temperature is the saturated
// parcel's virtual temperature minus d, with a dew point of -60 C (virtually
// no moisture). So d is the parcel's virtual-temperature excess at that
// level (the LCL takes the first d). Heights are hydrostatic, winds 270
// degrees, speed rising 2 kt per level.
struct Designed {
  float lclp = M, lclt = M;
  Rows rows;
  std::vector<double> tdef;  // buoyancy at each row
  std::size_t lcl_row = 0;
};

constexpr double kRd = 287.04, kG = 9.8;

Designed design(float p0, float t0, float td0, const std::vector<float>& dry_levels, float dry_offset,
                const std::vector<std::pair<float, float>>& moist) {
  Designed d;
  drylift(d.lclp, d.lclt, p0, t0, td0);
  const float thp = theta(d.lclp, d.lclt, 1000);
  const float w = mixratio(p0, td0);
  struct L {
    float p, t, td;
    double tdef;
  };
  std::vector<L> ls;
  for (float p : dry_levels) {
    const float tp = theta(1000, thp, p), tdp = temp_at_mixrat(w, p);
    const float te = tp + dry_offset;
    const float tvp = virtemp(p, tp, tdp), tve = virtemp(p, te, tdp);
    ls.push_back({p, te, tdp, (static_cast<double>(tvp) - tve) / (273.15 + tve)});
  }
  std::vector<std::pair<float, float>> from_lcl = moist;
  from_lcl.insert(from_lcl.begin(), {d.lclp, moist.front().second});
  d.lcl_row = ls.size();
  for (auto [p, excess] : from_lcl) {
    const float tp = wetlift(d.lclp, d.lclt, p);
    const float tvp = virtemp(p, tp, tp);
    const float te = tvp - excess;
    const float tve = virtemp(p, te, -60);
    ls.push_back({p, te, -60, (static_cast<double>(tvp) - tve) / (273.15 + tve)});
  }
  double z = 300;
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (i > 0) {
      const double tv1 = virtemp(ls[i - 1].p, ls[i - 1].t, ls[i - 1].td) + 273.15;
      const double tv2 = virtemp(ls[i].p, ls[i].t, ls[i].td) + 273.15;
      z += kRd / kG * (tv1 + tv2) / 2 * std::log(static_cast<double>(ls[i - 1].p) / ls[i].p);
    }
    d.rows.push_back({ls[i].p, static_cast<float>(z), ls[i].t, ls[i].td, 270, 10 + 2.0f * i});
    d.tdef.push_back(ls[i].tdef);
  }
  return d;
}

// Moist layer energy between rows i-1 and i of a design, from its buoyancy.
double layer_energy(const Designed& d, std::size_t i) {
  return (static_cast<double>(d.rows[i][1]) - d.rows[i - 1][1]) * kG * (d.tdef[i - 1] + d.tdef[i]) / 2;
}

// Positive moist energy of the layers from the LCL up to (and including)
// the row at pressure ptop.
double positive_area(const Designed& d, float ptop = 0) {
  double sum = 0;
  for (std::size_t i = d.lcl_row + 1; i < d.rows.size() && d.rows[i][0] >= ptop; ++i)
    sum += std::max(0.0, layer_energy(d, i));
  return sum;
}

std::vector<float> every(float from, float to, float step) {
  std::vector<float> v;
  for (float p = from; p >= to - 0.01f; p -= step) v.push_back(p);
  return v;
}

std::vector<std::pair<float, float>> excess_profile(float from, float to, float step, float (*d)(float)) {
  std::vector<std::pair<float, float>> v;
  for (float p = from; p >= to - 0.01f; p -= step) v.push_back({p, d(p)});
  return v;
}

// ---- lifting ----

// Buoyant by 2 C from the LCL to 300 mb, stable above.
float buoyant_from_lcl(float p) { return p >= 300 ? 2.0f : -4.0f; }

TEST_F(ParcelTest, BuoyantFromItsLclUp) {
  // The parcel is warmer than its surroundings below the LCL too.
  const Designed d = design(1000, 24, 20, every(1000, 950, 10), -0.5f, excess_profile(900, 100, 50, buoyant_from_lcl));
  install(d.rows);
  ParcelResult r;
  const float cape = parcel(r, -1, -1, 1000, 24, 20);

  EXPECT_EQ(cape, r.cape);
  EXPECT_EQ(r.lcl_pres, d.lclp);
  EXPECT_EQ(r.bottom, r.lcl_pres);
  EXPECT_EQ(r.lfc_pres, r.lcl_pres);  // the first layer has no energy before it
  EXPECT_GT(r.el_pres, 250);
  EXPECT_LT(r.el_pres, 300);
  EXPECT_LT(r.mpl_pres, r.el_pres);
  EXPECT_GE(r.mpl_pres, 100);
  EXPECT_EQ(r.cin, 0);
  EXPECT_NEAR(r.li_500, -2, 0.05);
  EXPECT_NEAR(r.li_300, -2, 0.05);
  EXPECT_NEAR(r.li_min, -2, 0.05);
  EXPECT_EQ(r.cap, 0);  // nothing below the LFC
  EXPECT_EQ(r.reserved, 0);
  EXPECT_EQ(r.top, 100);
  EXPECT_NEAR(cape, positive_area(d), 0.01 * positive_area(d));
  // The partial CAPEs grow with the height of their reference level.
  EXPECT_GT(r.cape_3km, 0);
  EXPECT_LT(r.cape_3km, r.cape_6km);
  EXPECT_LT(r.cape_frz, r.cape_m10);
  EXPECT_LT(r.cape_m10, r.cape_m30);
  EXPECT_LT(r.cape_m30, r.cape);
}

TEST_F(ParcelTest, NeverBuoyant) {
  const Designed d =
      design(1000, 24, 20, every(1000, 950, 10), 0.5f, excess_profile(900, 100, 50, [](float) { return -3.0f; }));
  install(d.rows);
  ParcelResult r;
  EXPECT_EQ(parcel(r, -1, -1, 1000, 24, 20), 0);
  EXPECT_EQ(r.cape, 0);
  EXPECT_EQ(r.cin, 0);
  // No LFC, so no EL, MPL or lowest lifted index either, though the very
  // first layer ends negative.
  for (float f : {r.lfc_pres, r.el_pres, r.mpl_pres, r.li_min, r.li_min_pres, r.cap, r.cap_pres}) EXPECT_EQ(f, M);
  for (float f : {r.cape_frz, r.cape_3km, r.cape_6km, r.cape_m10, r.cape_m30}) EXPECT_EQ(f, 0);
  EXPECT_NEAR(r.li_500, 3, 0.05);
}

// Buoyant 950-800 mb, stable 750-450 mb (strongest at 650), buoyant again
// 400-250 mb, stable above.
float two_layers(float p) {
  if (p >= 800) return 2;
  if (p >= 450) {
    if (p == 650) return -2.5f;
    return p == 700 || p == 600 || p == 500 ? -1.5f : -1.0f;
  }
  if (p >= 250) return 3;
  return -5;
}

TEST_F(ParcelTest, TwoBuoyantLayersReportTheUpperOne) {
  const Designed d = design(1000, 24, 20, every(1000, 950, 10), 0.5f, excess_profile(900, 100, 50, two_layers));
  install(d.rows);
  ParcelResult r;
  parcel(r, -1, -1, 1000, 24, 20);

  EXPECT_LT(r.lcl_pres, 950);
  EXPECT_GT(r.lcl_pres, 900);
  EXPECT_LT(r.lfc_pres, 450);
  EXPECT_GT(r.lfc_pres, 400);
  EXPECT_LT(r.el_pres, 250);
  EXPECT_GT(r.el_pres, 200);
  EXPECT_LT(r.mpl_pres, r.el_pres);
  EXPECT_NEAR(r.cap, 2.5, 0.05);
  EXPECT_EQ(r.cap_pres, 650);
  EXPECT_NEAR(r.li_min, -3, 0.05);

  // The CIN is the dry part below the LCL (10-mb slabs, ending on levels
  // here) and the negative moist layers whose upper level lies below
  // 500 mb: 750-700 ... 600-550, not 550-500 or 500-450.
  double dry = 0;
  for (std::size_t i = 1; i <= d.lcl_row; ++i) dry += std::min(0.0, layer_energy(d, i));
  double moist = 0;
  for (std::size_t i = d.lcl_row + 1; i < d.rows.size(); ++i) {
    const float p = d.rows[i][0];
    if (p <= 700 && p >= 550) moist += layer_energy(d, i);
  }
  EXPECT_LT(dry, 0);
  EXPECT_LT(moist, 0);
  EXPECT_NEAR(r.cin, dry + moist, 0.01 * -(dry + moist));
  EXPECT_NEAR(r.cape, positive_area(d), 0.01 * positive_area(d));  // both buoyant layers
}

TEST_F(ParcelTest, HighLclHasNoCapeBelowIt) {
  // A hot, dry afternoon parcel: its LCL is near 550 mb, some 4.5 km up,
  // above the 0 C level of the environment.
  const Designed d = design(1000, 35, -5, every(1000, 575, 25), -0.5f,
                            excess_profile(550, 100, 25, [](float p) { return p >= 250 ? 1.5f : -4.0f; }));
  install(d.rows);
  ParcelResult r;
  parcel(r, -1, -1, 1000, 35, -5);
  ASSERT_LT(r.lcl_pres, 575);
  ASSERT_GT(r.lcl_pres, 550);
  EXPECT_EQ(r.cape_3km, 0);  // not missing
  EXPECT_EQ(r.cape_frz, 0);
  EXPECT_GT(r.cape_6km, 0);
  EXPECT_GT(r.cape, r.cape_6km);
}

TEST_F(ParcelTest, UpperBoundLimitsCapeOnly) {
  const Designed d = design(1000, 24, 20, every(1000, 950, 10), -0.5f, excess_profile(900, 100, 50, buoyant_from_lcl));
  install(d.rows);
  ParcelResult full, part;
  parcel(full, -1, -1, 1000, 24, 20);
  parcel(part, -1, 500, 1000, 24, 20);

  EXPECT_EQ(part.top, 500);
  EXPECT_NEAR(part.cape, positive_area(d, 500), 0.01 * positive_area(d, 500));
  EXPECT_LT(part.cape, full.cape);
  // The walk goes on to the top of the sounding.
  for (float ParcelResult::*f :
       {&ParcelResult::lfc_pres, &ParcelResult::el_pres, &ParcelResult::mpl_pres, &ParcelResult::li_500,
        &ParcelResult::li_300, &ParcelResult::li_min, &ParcelResult::cape_m30, &ParcelResult::cin})
    EXPECT_EQ(part.*f, full.*f);
}

TEST_F(ParcelTest, UpperBoundBelowTheLclGivesNoCape) {
  // The parcel is colder than the warm air above its LCL; the slab from the
  // LCL down to a bound under it must not count as positive area.
  const Designed d =
      design(1000, 35, -5, every(1000, 575, 25), -0.5f, excess_profile(550, 100, 25, [](float) { return -4.0f; }));
  install(d.rows);
  ParcelResult r;
  parcel(r, -1, 700, 1000, 35, -5);
  EXPECT_EQ(r.bottom, r.lcl_pres);
  EXPECT_EQ(r.cape, 0);
}

TEST_F(ParcelTest, LevelsOfALowerBuoyantLayerAreDropped) {
  // A shallow buoyant layer with its EL and MPL, then a second one that
  // lasts to the top of the sounding: that parcel has no EL, so neither an
  // MPL nor a lowest lifted index.
  auto excess = [](float p) { return p >= 800 ? 2.0f : p >= 600 ? -2.0f : 2.0f; };
  const Designed d = design(1000, 24, 20, every(1000, 950, 10), 0, excess_profile(900, 300, 50, excess));
  install(d.rows);
  ParcelResult r;
  parcel(r, -1, -1, 1000, 24, 20);
  EXPECT_GT(r.lfc_pres, 550);
  EXPECT_LT(r.lfc_pres, 600);
  EXPECT_EQ(r.el_pres, M);
  EXPECT_EQ(r.mpl_pres, M);
  EXPECT_EQ(r.li_min, M);
  EXPECT_EQ(r.li_min_pres, M);

  // Cut above the lower layer's MPL, the same sounding has them.
  Rows lower(d.rows.begin(), d.rows.end() - 6);
  ASSERT_EQ(lower.back()[0], 600);
  install(lower);
  parcel(r, -1, -1, 1000, 24, 20);
  EXPECT_LT(r.el_pres, 800);
  EXPECT_GT(r.el_pres, 750);
  EXPECT_LT(r.mpl_pres, r.el_pres);
  EXPECT_NEAR(r.li_min, -2, 0.05);
}

TEST_F(ParcelTest, ThinBuoyantLayer) {
  // Buoyant at the 650-mb level alone: the lowest lifted index is there,
  // at the first level above the LFC.
  const Designed d = design(1000, 24, 20, every(1000, 950, 10), 0.5f,
                            excess_profile(900, 100, 50, [](float p) { return p == 650 ? 3.0f : -1.0f; }));
  install(d.rows);
  ParcelResult r;
  parcel(r, -1, -1, 1000, 24, 20);
  EXPECT_LT(r.lfc_pres, 700);
  EXPECT_GT(r.lfc_pres, 650);
  EXPECT_LT(r.el_pres, 650);
  EXPECT_GE(r.el_pres, 600);
  EXPECT_NEAR(r.li_min, -3, 0.05);
  EXPECT_EQ(r.li_min_pres, 650);
  EXPECT_LE(r.mpl_pres, r.el_pres);
}

TEST_F(ParcelTest, FailuresLeaveTheRecordAsFilledSoFar) {
  ParcelResult r;
  EXPECT_EQ(parcel(r, -1, -1, 1000, 20, 10), M);  // no sounding
  EXPECT_EQ(r.lpl_pres, 1000);
  EXPECT_EQ(r.lpl_temp, 20);
  EXPECT_EQ(r.bottom, -1);
  EXPECT_EQ(r.reserved, 0);
  EXPECT_EQ(r.lcl_pres, M);

  const Designed d = design(1000, 24, 20, every(1000, 950, 10), 0, excess_profile(900, 300, 50, buoyant_from_lcl));
  install(d.rows);
  EXPECT_EQ(parcel(r, -1, -1, 1000, M, 10), M);    // the parcel itself is missing
  EXPECT_EQ(parcel(r, -1, 200, 1000, 24, 20), M);  // nothing at the upper bound
  EXPECT_EQ(r.bottom, 1000);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.lcl_pres, M);

  Rows no_height = d.rows;
  for (auto& row : no_height) row.resize(1);
  s_ = test::install_sounding("PRES", no_height);
  EXPECT_EQ(parcel(r, -1, -1, 1000, 24, 20), M);
}

TEST_F(ParcelTest, FieldsByIndex) {
  ParcelResult r;
  r.lpl_pres = 1;
  r.cape = 2;
  r.cap_pres = 3;
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[10], 2);
  EXPECT_EQ(r[23], 3);
  r[11] = -5;
  EXPECT_EQ(r.cin, -5);
  EXPECT_EQ(r[5], 0);  // reserved
  EXPECT_THROW(r[24], std::out_of_range);
}

// ---- parcel definitions ----

// Fills HGHT (column 1) hydrostatically from z0 at the first row.
Rows hydrostatic(Rows rows, double z0 = 300) {
  double z = z0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      const double tv1 = virtemp(rows[i - 1][0], rows[i - 1][2], rows[i - 1][3]) + 273.15;
      const double tv2 = virtemp(rows[i][0], rows[i][2], rows[i][3]) + 273.15;
      z += kRd / kG * (tv1 + tv2) / 2 * std::log(static_cast<double>(rows[i - 1][0]) / rows[i][0]);
    }
    rows[i][1] = static_cast<float>(z);
  }
  return rows;
}

// A mixed layer from 1000 to 900 mb (30 C at the surface, the mixing ratio
// of an 18 C dew point), slightly stable above, a warm moist layer at 800 mb
// (the most unstable level) and a dry, cooling atmosphere higher up.
Rows kinds_sounding() {
  const float w = mixratio(1000, 18);
  Rows rows;
  for (float p = 1000; p >= 900; p -= 25) rows.push_back({p, 0, theta(1000, 30, p), temp_at_mixrat(w, p), 200, 15});
  const Rows aloft = {{850, 0, theta(1000, 30, 850) - 1, 10, 220, 25},
                      {800, 0, 20, 19, 230, 30},
                      {700, 0, 8, -5, 240, 35},
                      {600, 0, -2, -20, 250, 40},
                      {500, 0, -12, -30, 255, 50},
                      {400, 0, -25, -40, 260, 60},
                      {300, 0, -40, -55, 265, 70},
                      {200, 0, -55, -70, 270, 60},
                      {100, 0, -60, -80, 270, 40}};
  rows.insert(rows.end(), aloft.begin(), aloft.end());
  return hydrostatic(rows);
}

TEST_F(ParcelTest, TheSixKinds) {
  install(kinds_sounding());
  const float w = mixratio(1000, 18);
  // The dew point of the layer's mixing ratio at the surface (mixratio and
  // temp_at_mixrat differ by the enhancement factor).
  const float td_mixed = temp_at_mixrat(mixratio(1000, temp_at_mixrat(w, 1000)), 1000);

  define_parcel(1, 0);
  EXPECT_EQ(lplvals.desc, "SFC PARCEL");
  EXPECT_EQ(lplvals.pres, 1000);
  EXPECT_EQ(lplvals.temp, 30);
  EXPECT_EQ(lplvals.dwpt, temp_at_mixrat(w, 1000));

  define_parcel(2, 0);
  EXPECT_EQ(lplvals.desc, "FCST SFC PARCEL");
  EXPECT_EQ(lplvals.pres, 1000);
  // 2 C more than the 900-mb temperature, mixed down the dry adiabat.
  EXPECT_NEAR(lplvals.temp, 30 + 2 * std::pow(1000.0 / 900.0, 0.28571428), 0.01);
  EXPECT_NEAR(lplvals.dwpt, td_mixed, 0.05);

  define_parcel(3, 400);
  EXPECT_EQ(lplvals.desc, "MU PARCEL IN LOWEST 400mb");
  EXPECT_EQ(lplvals.pres, 800);
  EXPECT_EQ(lplvals.temp, 20);
  EXPECT_EQ(lplvals.dwpt, 19);
  define_parcel(3, 100);
  EXPECT_EQ(lplvals.desc, "MU PARCEL IN LOWEST 100mb");
  EXPECT_GE(lplvals.pres, 900);

  // The mixed layer parcel of a well-mixed layer is its surface air.
  define_parcel(4, 100);
  EXPECT_EQ(lplvals.desc, "100mb MIXED LAYER PARCEL");
  EXPECT_EQ(lplvals.pres, 1000);
  EXPECT_NEAR(lplvals.temp, 30, 0.01);
  EXPECT_NEAR(lplvals.dwpt, td_mixed, 0.05);

  define_parcel(5, 850);
  EXPECT_EQ(lplvals.desc, "850 mb PARCEL");
  EXPECT_EQ(lplvals.pres, 850);
  EXPECT_EQ(lplvals.temp, theta(1000, 30, 850) - 1);
  EXPECT_EQ(lplvals.dwpt, 10);
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_EQ(lplvals.value, 850);
  EXPECT_TRUE(parcel_defined());
}

TEST_F(ParcelTest, MeanEffectiveLayerParcel) {
  load("OUN_2011052212");
  float pb, pt;
  effective_inflow_layer_thermo(pb, pt, 100, -250);
  ASSERT_GT(pb, 0);
  ASSERT_TRUE(qc(pt));

  define_parcel(6, 0);
  EXPECT_EQ(lplvals.type, 6);  // the layer search's own re-definition does not stick
  EXPECT_EQ(lplvals.desc, "120mb MEAN EFFECTIVE LAYER PARCEL");
  EXPECT_EQ(lplvals.pres, (pb + pt) / 2);
  float th, w;
  EXPECT_EQ(lplvals.temp, theta(1000, mean_theta(th, pb, pt), lplvals.pres));
  EXPECT_EQ(lplvals.dwpt, temp_at_mixrat(mean_mixratio(w, pb, pt), lplvals.pres));
  ParcelResult r;
  EXPECT_GT(lift_current(r), 1000);
}

TEST_F(ParcelTest, MeanEffectiveLayerParcelWithoutALayer) {
  load("OUN_2013012012");  // a stable winter morning
  define_parcel(5, 850);
  define_parcel(6, 0);
  EXPECT_EQ(lplvals.type, 6);
  EXPECT_EQ(lplvals.desc, "850 mb PARCEL");  // the previous text stays
  EXPECT_EQ(lplvals.pres, 978);              // the surface parcel
  EXPECT_EQ(lplvals.temp, 7.8f);
  EXPECT_EQ(lplvals.dwpt, 0.8f);
}

TEST_F(ParcelTest, RedefinitionAndUndefinedKinds) {
  install(kinds_sounding());
  define_parcel(4, 100);
  define_parcel(-1, 300);
  EXPECT_EQ(lplvals.type, 4);
  EXPECT_EQ(lplvals.value, 300);
  EXPECT_EQ(lplvals.desc, "300mb MIXED LAYER PARCEL");
  const float t300 = lplvals.temp;
  define_parcel(4, 300);
  EXPECT_EQ(lplvals.temp, t300);

  for (short kind : {0, 7, -5}) {
    SCOPED_TRACE(kind);
    define_parcel(1, 0);
    define_parcel(kind, 100);
    EXPECT_EQ(lplvals.type, -9999);
    EXPECT_FALSE(parcel_defined());
    EXPECT_EQ(lplvals.pres, M);
    // Nothing to re-define with a new value either.
    define_parcel(-1, 100);
    EXPECT_FALSE(parcel_defined());
  }
}

TEST_F(ParcelTest, DefinitionNeedsASoundingWithItsColumns) {
  define_parcel(1, 0);
  EXPECT_FALSE(parcel_defined());
  Rows rows = kinds_sounding();
  for (auto& row : rows) row.resize(3);  // no dew points
  s_ = test::install_sounding("PRES;HGHT;TEMP", rows);
  define_parcel(1, 0);
  EXPECT_FALSE(parcel_defined());
  EXPECT_EQ(lplvals.temp, M);
}

TEST_F(ParcelTest, UserLevelBelowTheGround) {
  Rows rows = kinds_sounding();
  rows.erase(rows.begin(), rows.begin() + 6);  // the surface is now 800 mb
  install(rows);
  define_parcel(5, 850);
  EXPECT_EQ(lplvals.type, 5);
  EXPECT_EQ(lplvals.temp, M);
  EXPECT_EQ(lplvals.dwpt, M);
  ParcelResult r;
  EXPECT_EQ(lift_current(r), M);
}

TEST_F(ParcelTest, DescriptionOfAnyLayerValueFits) {
  install(kinds_sounding());
  struct {
    short kind;
    float value;
    const char* desc;
  } cases[] = {
      {3, 123.9f, "MU PARCEL IN LOWEST 123mb"},
      {3, 1e30f, "MU PARCEL IN LOWEST 99999mb"},
      {4, -1e30f, "-99999mb MIXED LAYER PARCEL"},
      {4, std::numeric_limits<float>::infinity(), "99999mb MIXED LAYER PARCEL"},
      {5, std::numeric_limits<float>::quiet_NaN(), "-9999 mb PARCEL"},
      {3, std::numeric_limits<float>::quiet_NaN(), "MU PARCEL IN LOWEST -9999mb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desc);
    define_parcel(c.kind, c.value);  // returns: absurd layers do not hang the search
    EXPECT_EQ(lplvals.desc, c.desc);
  }
}

TEST_F(ParcelTest, MostUnstableLevel) {
  install(kinds_sounding());
  float p;
  EXPECT_EQ(unstbl_lvl(p, -1, -1), 800);
  EXPECT_EQ(p, 800);
  // The upper end itself, between 850 and 800 mb, is warmer than any level.
  EXPECT_EQ(unstbl_lvl(p, 1000, 820), 820);
  // An upper end without a dew point moves down 50 mb at a time.
  Rows rows = kinds_sounding();
  for (auto& row : rows)
    if (row[0] < 850) row[3] = M;
  install(rows);
  EXPECT_EQ(unstbl_lvl(p, -1, 700), unstbl_lvl(p, -1, 850));
  // No dew point at all: no answer, and no endless search.
  for (auto& row : rows) row[3] = M;
  install(rows);
  EXPECT_EQ(unstbl_lvl(p, -1, -1), M);
  EXPECT_EQ(unstbl_lvl(p, -1, -1e30f), M);
}

TEST_F(ParcelTest, ForecastMaximumTemperature) {
  float t;
  EXPECT_EQ(max_temp(t, -1), M);
  install(kinds_sounding());
  EXPECT_NEAR(max_temp(t, -1), 30 + 2 * std::pow(1000.0 / 900.0, 0.28571428), 0.01);
  EXPECT_NEAR(max_temp(t, 950), 30 + 2 * std::pow(1000.0 / 950.0, 0.28571428), 0.01);
  EXPECT_EQ(max_temp(t, 50), M);  // above the sounding
  EXPECT_EQ(t, M);
}

// An independent integration of the same buoyancy: 1-mb steps in ln p over
// the rows of the sounding, the parcel dry below its LCL (virtual, with its
// own mixing ratio) and saturated above.
struct Integrated {
  double cape = 0, cin = 0;
};

Integrated integrate(const Sounding& s, float p0, float t0, float td0) {
  struct Lev {
    double p, z, t, td;
  };
  std::vector<Lev> levs;
  for (const auto& row : s.data)
    if (qc(row[0]) && qc(row[1]) && qc(row[2])) levs.push_back({row[0], row[1], row[2], row[3]});
  auto at = [&](double p, double Lev::*f) {
    for (std::size_t i = 1; i < levs.size(); ++i) {
      if (levs[i].p <= p) {
        const Lev& a = levs[i - 1];
        const Lev& b = levs[i];
        if (!qc(static_cast<float>(a.*f)) || !qc(static_cast<float>(b.*f))) return -9999.0;
        return a.*f + (b.*f - a.*f) * std::log(a.p / p) / std::log(a.p / b.p);
      }
    }
    return -9999.0;
  };
  float lclp, lclt;
  drylift(lclp, lclt, p0, t0, td0);
  const float thp = theta(lclp, lclt, 1000);
  const float w = mixratio(p0, td0);
  auto buoyancy = [&](double p) {
    const float pf = static_cast<float>(p);
    float tvp;
    if (p > lclp) {
      tvp = virtemp(pf, theta(1000, thp, pf), temp_at_mixrat(w, pf));
    } else {
      const float t = wetlift(lclp, lclt, pf);
      tvp = virtemp(pf, t, t);
    }
    const float tve = virtemp(pf, static_cast<float>(at(p, &Lev::t)), static_cast<float>(at(p, &Lev::td)));
    return (static_cast<double>(tvp) - tve) / (273.15 + tve);
  };
  // Positive area anywhere; negative area from the surface up to the LFC of
  // the deepest buoyant layer.
  std::vector<double> e;
  std::vector<double> ptop;
  double b1 = buoyancy(p0), z1 = at(p0, &Lev::z);
  for (double p = p0 - 1; p >= levs.back().p; p -= 1) {
    const double b2 = buoyancy(p), z2 = at(p, &Lev::z);
    e.push_back((z2 - z1) * kG * (b1 + b2) / 2);
    ptop.push_back(p);
    b1 = b2;
    z1 = z2;
  }
  Integrated out;
  std::size_t best_start = 0;
  double best = 0, run = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    if (e[i] > 0) {
      out.cape += e[i];
      if (run == 0) start = i;
      run += e[i];
      if (run > best) {
        best = run;
        best_start = start;
      }
    } else {
      run = 0;
    }
  }
  for (std::size_t i = 0; i < best_start; ++i)
    if (e[i] < 0 && ptop[i] > 500) out.cin += e[i];
  return out;
}

TEST_F(ParcelTest, SurfaceCapeAndCinOfARealSounding) {
  for (const char* name : {"OUN_2011052212", "OUN_1999050400"}) {
    SCOPED_TRACE(name);
    load(name);
    define_parcel(1, 0);
    ParcelResult r;
    lift_current(r);
    const Integrated want = integrate(*s_, lplvals.pres, lplvals.temp, lplvals.dwpt);
    EXPECT_GT(want.cape, 1000);
    EXPECT_NEAR(r.cape, want.cape, 0.01 * want.cape);
    EXPECT_NEAR(r.cin, want.cin, std::max(3.0, 0.05 * -want.cin));
  }
}

}  // namespace
}  // namespace broma
