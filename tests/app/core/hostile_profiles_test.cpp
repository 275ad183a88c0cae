// The analysis over profiles no real sounding holds: every routine ends and
// answers a finite value or -9999.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/core/composites.h"
#include "app/core/core_fixture.h"
#include "app/core/effective.h"
#include "app/core/indices.h"
#include "app/core/layer_means.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/techniques.h"
#include "app/core/winds.h"
#include "app/core/winter.h"

namespace broma {
namespace {

using test::M;
using test::Rows;

// Pairs a label for failure messages with a call that gathers a routine's answers into one list,
// so that routines with one, two or four outputs can go through the same check.
struct Routine {
  const char* name;
  std::function<std::vector<float>()> run;
};

// Wraps a lone answer as a one-element list, the shape Routine::run has to return.
std::vector<float> one(float v) { return {v}; }

// The table is built on the first call and reused for each profile. Its lambdas capture nothing
// and call the routines only when run, so they work on whichever sounding is installed at that
// moment. The out parameters start uninitialised: where an entry returns them in its list, the
// routine must have written them, even when its answer is missing.
const std::vector<Routine>& routines() {
  static const std::vector<Routine> table = {
      {"mean_mixratio", [] { float r; return one(mean_mixratio(r, -1, -1)); }},
      {"mean_relhum", [] { float r; return one(mean_relhum(r, -1, -1)); }},
      {"mean_relhum low", [] { float r; return one(mean_relhum(r, -1, 850)); }},
      {"mean_dwpt", [] { float r; return one(mean_dwpt(r, -1, -1)); }},
      {"mean_theta", [] { float r; return one(mean_theta(r, -1, -1)); }},
      {"Mean_WBtemp", [] { float r; return one(Mean_WBtemp(r, -1, -1)); }},
      {"Mean_thetae", [] { float r; return one(Mean_thetae(r, -1, -1)); }},
      {"mean_temp", [] { float r; return one(mean_temp(r, -1, -1)); }},
      {"mean_omeg", [] { float r; return one(mean_omeg(r, -1, -1)); }},
      {"k_index", [] { float r; return one(k_index(r)); }},
      {"t_totals", [] { float r, c, v; t_totals(r, c, v); return std::vector<float>{r, c, v}; }},
      {"delta_t", [] { float r; return one(delta_t(r)); }},
      {"lapse_rate", [] { float r; return one(lapse_rate(r, 700, 500)); }},
      {"precip_water", [] { float r; return one(precip_water(r, -1, -1)); }},
      {"precip_water 400", [] { float r; return one(precip_water(r, -1, 400)); }},
      {"temp_lvl", [] { float r; return one(temp_lvl(r, -20)); }},
      {"wb_lvl", [] { float r; return one(wb_lvl(r, 0)); }},
      {"top_moistlyr", [] { float r; return one(top_moistlyr(r)); }},
      {"cnvtv_temp", [] { float r; return one(cnvtv_temp(r, -50)); }},
      {"old_cnvtv_temp", [] { float r; return one(old_cnvtv_temp(r)); }},
      {"sweat_index", [] { float r; return one(sweat_index(r)); }},
      {"ThetaE_diff", [] { float r; return one(ThetaE_diff(r)); }},
      {"Rogash_QPF", [] { float r; return one(Rogash_QPF(r)); }},
      {"relh", [] { float r; return one(relh(r, -1)); }},
      {"i_pres", [] { return one(i_pres(3000)); }},
      {"top_pres", [] { return one(top_pres()); }},
      {"mean_wind",
       [] { float u, v, d, s; mean_wind(u, v, d, s, -1, -1); return std::vector<float>{u, v, d, s}; }},
      {"wind_shear",
       [] { float u, v, d, s; wind_shear(u, v, d, s, -1, -1); return std::vector<float>{u, v, d, s}; }},
      {"helicity",
       [] { float p, n; const float h = helicity(p, n, 0, 3000, 240, 20); return std::vector<float>{h, p, n}; }},
      {"max_wind",
       [] { float p, d, s; const float w = max_wind(p, d, s, -1, -1); return std::vector<float>{w, p, d, s}; }},
      {"parcel",
       [] {
         ParcelResult pcl;
         // Has to come before the lift: the next line takes its starting pressure, temperature and
         // dew point from lplvals.
         define_parcel(1, 0);
         return one(parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt));
       }},
      {"parcel mu",
       [] {
         ParcelResult pcl;
         define_parcel(3, 400);
         std::vector<float> out = {parcel(pcl, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt)};
         // Walks the result by index up to size(), so values such a lift leaves in the result are
         // checked along with the returned one.
         for (std::size_t i = 0; i < ParcelResult::size(); ++i) out.push_back(pcl[i]);
         return out;
       }},
      {"unstbl_lvl", [] { float r; return one(unstbl_lvl(r, -1, -1)); }},
      {"max_temp", [] { float r; return one(max_temp(r, -1)); }},
      {"effective_inflow_layer",
       [] { float b, t; effective_inflow_layer(b, t, 100, -250); return std::vector<float>{b, t}; }},
      {"bunkers_storm_motion",
       [] { float u, v, d, s; bunkers_storm_motion(u, v, d, s); return std::vector<float>{u, v, d, s}; }},
      {"esfc", [] { return one(esfc(100)); }},
      {"dcape", [] { float r, t; dcape(r, t); return std::vector<float>{r, t}; }},
      {"pbl_top", [] { float r; return one(pbl_top(r)); }},
      {"fosberg", [] { float r; return one(fosberg(r)); }},
      {"uncapped_cape", [] { float r, p; uncapped_cape(r, p, 100); return std::vector<float>{r, p}; }},
      {"scp", [] { return one(scp(240, 20)); }},
      {"sigtorn", [] { return one(sigtorn(240, 20)); }},
      {"esp", [] { return one(esp()); }},
      {"damaging_wind", [] { return one(damaging_wind()); }},
      {"posneg_wetbulb",
       [] { float p, n, t, b; posneg_wetbulb(p, n, t, b, -1); return std::vector<float>{p, n, t, b}; }},
  };
  return table;
}

// A realistic sounding (PRES HGHT TEMP DWPT DRCT SPED) to spoil.
const Rows kBase = {
    {1000, 100, 25, 20, 180, 10}, {925, 760, 20, 17, 200, 20},   {850, 1500, 16, 12, 220, 30},
    {700, 3100, 6, -2, 240, 40},  {500, 5800, -10, -25, 250, 50}, {400, 7400, -20, -40, 260, 55},
    {300, 9400, -35, -55, 260, 60}, {200, 12000, -55, -70, 260, 50},
};

// A spoiled profile and the phrase that identifies it in a failure message.
struct Hostile {
  const char* what;
  Rows rows;
};

// Builds the profiles by spoiling copies of kBase. In each row, column 0 is the pressure and
// column 3 the dew point. The working copy is reset to kBase before each new case, or the damage
// of one would carry into the next.
std::vector<Hostile> hostile() {
  std::vector<Hostile> out;
  Rows r = kBase;
  // Row 3 is the 700 mb level; its height, temperature and wind stay plausible.
  r[3][0] = 0;
  out.push_back({"a level at 0 mb", r});
  r = kBase;
  r.insert(r.begin() + 3, {0, 2800, 8, 0, 235, 35});
  // The first insertion has moved 700 mb to index 4, so this row lands between 700 and 500 mb. The
  // pressures then run 1000, 925, 850, 0, 700, -50, 500 and on upward.
  r.insert(r.begin() + 5, {-50, 5000, -5, -15, 245, 45});
  out.push_back({"levels at 0 and below between others", r});
  r = kBase;
  // Still within the range of a 32-bit int, whose maximum is 2147483647; the 1e10 of the next case
  // is beyond it.
  r[0][0] = 2e9f;
  out.push_back({"a surface at 2e9 mb", r});
  r = kBase;
  for (auto& row : r) row[3] = M;
  r[0][0] = 1e10f;
  out.push_back({"no dew points over a surface at 1e10 mb", r});
  r = kBase;
  // Rows 4 to 7 get 4e-6 to 7e-6 mb, so the pressure plunges after 700 mb and then rises slightly
  // with height.
  for (std::size_t i = 4; i < r.size(); ++i) r[i][0] = 1e-6f * static_cast<float>(i);
  out.push_back({"levels at a millionth of a millibar", r});
  return out;
}

class HostileProfilesTest : public test::CoreTest {};

TEST_F(HostileProfilesTest, EveryRoutineEndsWithAFiniteOrMissingValue) {
  for (const Hostile& h : hostile()) {
    // Installed once per profile, so the routines run in table order on the same sounding and
    // share state such as lplvals. Reordering the table can change what a later entry finds there.
    install(h.rows);
    for (const Routine& r : routines()) {
      const std::vector<float> got = r.run();
      // EXPECT rather than ASSERT lets the remaining outputs, routines and profiles run after a
      // failure; the index in the message is the position in the entry's list.
      for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(got[i] == M || std::isfinite(got[i])) << h.what << ": " << r.name << " [" << i << "] " << got[i];
    }
  }
}

}  // namespace
}  // namespace broma
