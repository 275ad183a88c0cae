/*
 * Checks the severe-weather composites on two levels. The pure term and product functions are
 * compared with values worked out by hand; the members that read the current sounding are run on
 * real and built profiles. Those members take the storm motion as arguments or find their own
 * inputs, so the tests first install a sounding, then set the motion, then call. Throughout, 0 (a
 * condition not met) is kept apart from M (an input missing), and the user's parcel definition and
 * layer settings must survive a call.
 */
#include "app/core/composites.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/core_fixture.h"
#include "app/core/effective.h"
#include "app/core/parcel.h"
#include "app/core/profile.h"
#include "app/core/sounding.h"
#include "app/core/techniques.h"
#include "app/core/winds.h"

namespace broma {
namespace {

using namespace composite_terms;
using test::M;
using test::Rows;

// Warm moist air from the level 250 m above ground up, under a veering wind;
// the surface air is surface_t / surface_td.
Rows veering(float surface_t, float surface_td) {
  // The columns are pressure, height, temperature, dew point, wind direction and wind speed. The
  // arguments change the first row alone, so the two profiles below differ only at the ground.
  // With the ground at 100 m, the 972-mb level at 350 m lies 250 m up.
  return {{1000, 100, surface_t, surface_td, 150, 15},
          {972, 350, 24, 21, 170, 25},
          {950, 560, 22.5f, 19.5f, 180, 30},
          {900, 1040, 19, 16, 200, 35},
          {850, 1540, 16, 12, 220, 40},
          {800, 2060, 12.5f, 6, 230, 45},
          {700, 3160, 5, -5, 240, 50},
          {600, 4400, -3, -15, 250, 55},
          {500, 5820, -12, -30, 260, 60},
          {400, 7480, -24, -40, 265, 65},
          {300, 9500, -39, -55, 270, 70},
          {200, 12100, -55, -70, 270, 75},
          {100, 16500, -70, -85, 270, 40}};
}
// A cool, stable surface: the effective layer starts at the level 250 m up.
const Rows kElevated = veering(12, 10);
// The same air down to the ground.
const Rows kSurfaceBased = veering(25, 21.5f);

// Adds to the clean state of CoreTest the steps these tests share. Storm motion, parcel definition
// and sounding are global to the core, so the helpers change what the members under test will
// read.
class CompositesTest : public test::CoreTest {
 protected:
  // The right-mover motion, as the loaders store it after a load.
  void set_storm_motion() {
    float u, v;
    // st_dir and st_spd are written through the reference parameters; the components u and v are
    // not needed. Call this after load or install, because the motion comes from the current
    // sounding.
    bunkers_storm_motion(u, v, st_dir, st_spd);
  }
  void drop_winds() {
    // Columns 4 and 5 hold wind direction and speed. The rows are edited in place, without a new
    // install, so sndg_changed has to follow.
    for (auto& row : s_->data) row[4] = row[5] = M;
    sndg_changed();
  }
  // This replaces the current parcel definition: define_parcel fills lplvals, and the parcel is
  // then lifted from there.
  static ParcelResult lift(short type, float value) {
    define_parcel(type, value);
    ParcelResult r;
    parcel(r, -1, -1, lplvals.pres, lplvals.temp, lplvals.dwpt);
    return r;
  }
};

// The pairs sit on both sides of each limit. Between the limits the values are linear: LCL (2000 -
// 1500) / 1000 = 0.5, shear 59 / 40 = 1.475, CIN (200 - 125) / 150 = 0.5, wind CIN (50 - 30) / 40
// = 0.5. Shear and EBWD do not fade in but jump from 0, to 0.625 at 25 and to 0.5 at 20.
TEST(CompositeTermsTest, PiecewiseTermsAtTheirThresholds) {
  struct Case {
    const char* name;
    float (*term)(float);
    float in, out;
  } cases[] = {
      {"lcl", lcl_term, 800, 1},         {"lcl", lcl_term, 1000, 1},         {"lcl", lcl_term, 1500, 0.5f},
      {"lcl", lcl_term, 2000, 0},        {"lcl", lcl_term, 2001, 0},         {"shear", shear_term, 24.9f, 0},
      {"shear", shear_term, 25, 0.625f}, {"shear", shear_term, 59, 1.475f},  {"shear", shear_term, 60, 1.5f},
      {"shear", shear_term, 80, 1.5f},   {"ebwd", ebwd_term, 19.9f, 0},      {"ebwd", ebwd_term, 20, 0.5f},
      {"ebwd", ebwd_term, 30, 0.75f},    {"ebwd", ebwd_term, 40, 1},         {"ebwd", ebwd_term, 41, 1},
      {"cin", tornado_cin_term, 0, 1},   {"cin", tornado_cin_term, -50, 1},  {"cin", tornado_cin_term, -125, 0.5f},
      {"cin", tornado_cin_term, -200, 0}, {"cin", tornado_cin_term, -201, 0}, {"wind cin", wind_cin_term, 0, 1},
      {"wind cin", wind_cin_term, -10, 1}, {"wind cin", wind_cin_term, -30, 0.5f},
      {"wind cin", wind_cin_term, -50, 0}, {"wind cin", wind_cin_term, -51, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.term(c.in), c.out) << c.name << " " << c.in;
}

// A missing factor makes the product M, unless a known factor already makes it 0, as an EBWD of 15
// does. CB_sigtor also has -999, which is not M: 1800 x 20 x 10 x 1000 / 50 is 7.2 million and
// gives -999, while dividing by 72 gives 5 million and the result 5.
TEST(CompositeTermsTest, ProductsOfKnownAndMissingTerms) {
  // A default-constructed Term is the missing value; the CAPE arguments use the number M instead.
  const Term none;
  struct Case {
    const char* name;
    float got, want;
  } cases[] = {
      {"scp 2 x 4 x 0.75", supercell(2000, 200, 30), 6},
      {"scp negative ESRH stays negative", supercell(2000, -100, 30), -3},
      {"scp ESRH below -998 counts as 0", supercell(2000, -1500, 30), 0},
      {"scp missing ESRH", supercell(2000, none, 30), M},
      {"scp missing EBWD", supercell(2000, 200, none), M},
      {"scp weak EBWD decides over a missing ESRH", supercell(2000, none, 15), 0},
      {"scp missing MUCAPE", supercell(M, 200, 30), M},
      {"sigtorn all terms 1", tornado(1, 150, 40, 900), 1},
      {"sigtorn LCL 1500 m", tornado(1, 150, 40, 1500), 0.5f},
      {"sigtorn shear 59 kt", tornado(1, 150, 59, 900), 1.475f},
      {"sigtorn shear 60 kt", tornado(1, 150, 60, 900), 1.5f},
      {"sigtorn CIN -125", tornado(1, 150, 40, 900, tornado_cin_term(-125)), 0.5f},
      {"sigtorn negative becomes 0", tornado(1, -150, 40, 900), 0},
      {"sigtorn missing ESRH", tornado(1, none, 40, 900), M},
      {"sigtorn missing LCL", tornado(1, 150, 40, none), M},
      {"sigtorn missing CIN", tornado(1, 150, 40, 900, none), M},
      {"sigtorn missing buoyancy", tornado(M, 150, 40, 900), M},
      {"CB_sigtor 7.2", downdraft_tornado(1800, 20, 10, 1000, 50), -999},
      {"CB_sigtor 5", downdraft_tornado(1800, 20, 10, 1000, 72), 5},
      {"CB_sigtor no downdraft CAPE", downdraft_tornado(1800, 20, 10, 0, 500), -999},
      {"CB_sigtor LCL at the ground", downdraft_tornado(1800, 20, 10, 1000, 0), -999},
      {"CB_sigtor no CAPE", downdraft_tornado(0, 20, 10, 0, 0), 0},
      {"CB_sigtor missing shear", downdraft_tornado(1800, none, 10, 1000, 50), M},
      {"CB_sigtor missing DCAPE", downdraft_tornado(1800, 20, 10, none, 50), M},
      {"esp", stretching(1000, 100, 8), 2},
      {"esp lapse rate 6.5", stretching(1000, 100, 6.5f), 0},
      {"esp MLCAPE 200", stretching(200, 100, 8), 0},
      {"esp missing lapse rate", stretching(1000, 100, none), M},
      {"damaging wind CIN 0", damaging(30, 2000, 9, 0), 1},
      {"damaging wind CIN -30", damaging(30, 2000, 9, -30), 0.5f},
      {"damaging wind lapse rate 6.9", damaging(30, 2000, 6.9f, 0), 0},
      {"damaging wind missing mean wind", damaging(none, 2000, 9, 0), M},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.name;
}

// The base case gives 2000 x 12 x 7 x 10 x 20 / 42000000 = 0.8.
struct Hail {
  float mucape = 2000, mumixr = 12, lr75 = 7, t500 = -10, shear = 20, fzl = 3000, mucin = 0, mlcape = 1500;
  // The 0, 0 and 25 are the same for each case; what a case varies has to be a field.
  float operator()() const { return sig_hail(mucape, mumixr, lr75, t500, shear, fzl, mucin, 0, 0, 25, mlcape); }
};

// The zero rows show cutoffs, not small products: a MUCAPE of 749 would otherwise give about 0.3,
// and a 500-mb temperature of -24 would give 1.92. The "counts" rows show inputs held to a range,
// such as shear to 7 through 27 m/s. A lapse rate of 5.5 acts twice, once in the product and once
// as the factor 5.5 / 5.8.
TEST_F(CompositesTest, SigHailThresholdsClampsAndScalings) {
  // Without an effective layer the mixed-layer CAPE is not read.
  const auto with = [](auto change) {
    // Each case starts from a fresh base, so changes do not add up from row to row.
    Hail h;
    change(h);
    return h();
  };
  struct Case {
    const char* name;
    float got, want;
  } cases[] = {
      {"base", Hail{}(), 0.8f},
      {"mucape 500", with([](Hail& h) { h.mucape = 500; }), 0},
      {"mucape 749", with([](Hail& h) { h.mucape = 749; }), 0},
      {"freezing level 2000 m", with([](Hail& h) { h.fzl = 2000; }), 0},
      {"freezing level 2200 m", with([](Hail& h) { h.fzl = 2200; }), 0.8f * 2200 / 2400},
      {"lr75 5.5", with([](Hail& h) { h.lr75 = 5.5f; }), 0.8f * 5.5f / 7 * 5.5f / 5.8f},
      {"lr75 5.2", with([](Hail& h) { h.lr75 = 5.2f; }), 0},
      {"mucin -201", with([](Hail& h) { h.mucin = -201; }), 0},
      {"t500 -24", with([](Hail& h) { h.t500 = -24; }), 0},
      {"shear 40 m/s counts 27", with([](Hail& h) { h.shear = 40; }), 0.8f * 27 / 20},
      {"shear 3 m/s counts 7", with([](Hail& h) { h.shear = 3; }), 0.8f * 7 / 20},
      {"mixing ratio 8 counts 11", with([](Hail& h) { h.mumixr = 8; }), 0.8f * 11 / 12},
      {"mixing ratio 15 counts 13.6", with([](Hail& h) { h.mumixr = 15; }), 0.8f * 13.6f / 12},
      {"t500 -3 counts -5.5", with([](Hail& h) { h.t500 = -3; }), 0.8f * 5.5f / 10},
      {"missing shear", with([](Hail& h) { h.shear = M; }), M},
      {"missing mixing ratio", with([](Hail& h) { h.mumixr = M; }), M},
      {"missing freezing level", with([](Hail& h) { h.fzl = M; }), M},
      {"missing shear with too little CAPE", with([](Hail& h) {
         // Two changes at once: too little CAPE gives 0 even though the shear is missing.
         h.shear = M;
         h.mucape = 500;
       }),
       0},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5) << c.name;
}

TEST_F(CompositesTest, SigHailCountsTheMixedCapeOfASurfaceBasedLayer) {
  // The effective layer starts at the ground on this sounding.
  load("OUN_2011052212");
  Hail h;
  h.mucape = 4000;
  h.mlcape = 1000;  // ratio 0.25: the CAPE counts as 1000 / 0.3
  // The CAPE of 4000 is replaced by 1000 / 0.3 = 3333, so the base 0.8 grows to about 1.33 instead
  // of 1.6.
  EXPECT_NEAR(h(), 0.8f * (1000 / 0.3f) / 2000, 1e-5);
  h.mlcape = 1500;  // ratio 0.375: kept
  EXPECT_NEAR(h(), 0.8f * 2, 1e-5);
  h.mlcape = M;
  EXPECT_EQ(h(), M);

  // The ratio is again 0.25, but this layer starts above the ground, so the full CAPE of 4000
  // counts and the result is 1.6.
  install(kElevated);
  h.mlcape = 1000;
  EXPECT_NEAR(h(), 0.8f * 2, 1e-5);
}

TEST_F(CompositesTest, RealSevereSoundings) {
  struct {
    const char* name;
    // Wide brackets, not exact values: they catch a wrong unit or a lost term and leave room for
    // small numerical changes.
    float scp_lo, scp_hi, stp_lo, stp_hi;
  } cases[] = {{"OUN_2011052212", 15, 40, 3, 7}, {"OUN_1999050400", 8, 25, 1.5f, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.name);
    set_storm_motion();
    const float s = scp(st_dir, st_spd), t = sigtorn(st_dir, st_spd);
    EXPECT_GT(s, c.scp_lo);
    EXPECT_LT(s, c.scp_hi);
    EXPECT_GT(t, c.stp_lo);
    EXPECT_LT(t, c.stp_hi);
    // The CIN term can only lower it; the other variants stay in its range.
    EXPECT_LE(sigtorn_cin(st_dir, st_spd), t);
    EXPECT_GT(sigtorn_cin(st_dir, st_spd), 0);
    for (float other : {sigtorn_test(st_dir, st_spd), sigtorn_fixed(st_dir, st_spd)}) {
      EXPECT_GT(other, c.stp_lo);
      EXPECT_LT(other, c.stp_hi + 1);
    }
    const float cb = CB_sigtor();
    EXPECT_GT(cb, 0.2f);
    EXPECT_LT(cb, 5);
    // Neither has a 0-3 km lapse rate of 7 C/km.
    EXPECT_EQ(esp(), 0);
    EXPECT_EQ(damaging_wind(), 0);

    // The supercell composite stands on the 400-mb most-unstable parcel and
    // the effective layer of this sounding.
    float pb, pt;
    // The layer is computed afresh with the limits 100 and -250, then the composite is rebuilt
    // step by step from its parts.
    effective_inflow_layer(pb, pt, 100, -250);
    // Kind 3 with a depth of 400 mb; the values compared above were already taken, so redefining
    // the parcel does not disturb them.
    const ParcelResult mu = lift(3, 400);
    const float zb = agl(i_hght(pb, 0)), zel = agl(i_hght(mu.el_pres, 0));
    float pos, neg, u, v, d, ebwd;
    const float esrh = helicity(pos, neg, zb, agl(i_hght(pt, 0)), st_dir, st_spd);
    // A missing equilibrium level comes out negative, and the shear of the lowest 6 km is used
    // instead. Otherwise the shear runs from the layer's base half-way to the equilibrium level: a
    // base at 250 m and a level at 12250 m give a top of 6250 m.
    if (zel < 0)
      wind_shear(u, v, d, ebwd, i_pres(msl(0)), i_pres(msl(6000)));
    else
      wind_shear(u, v, d, ebwd, pb, i_pres(msl(static_cast<float>(zb + (static_cast<double>(zel) - zb) * 0.5))));
    EXPECT_FLOAT_EQ(s, supercell(mu.cape, esrh, ebwd));
  }
}

TEST_F(CompositesTest, EffectiveLayerAboveTheGround) {
  install(kElevated);
  set_storm_motion();
  float pb, pt;
  effective_inflow_layer(pb, pt, 100, -250);
  // The zeros below mean something only if the layer really starts aloft, so a different base ends
  // the test here.
  ASSERT_FLOAT_EQ(agl(i_hght(pb, 0)), 250);
  // The supercell composite counts the elevated layer; the tornado
  // parameters that stand on it do not.
  EXPECT_GT(scp(st_dir, st_spd), 5);
  EXPECT_EQ(sigtorn(st_dir, st_spd), 0);
  EXPECT_EQ(sigtorn_cin(st_dir, st_spd), 0);
  EXPECT_EQ(sigtorn_test(st_dir, st_spd), 0);

  // The same air reaching the ground.
  install(kSurfaceBased);
  // The motion belongs to the sounding it was computed from and has to be set again after each
  // install.
  set_storm_motion();
  EXPECT_GT(sigtorn(st_dir, st_spd), 1);
  EXPECT_GT(sigtorn_test(st_dir, st_spd), 1);
}

TEST_F(CompositesTest, EffectiveLayerOfTheCurrentSoundingNotTheSetting) {
  load("OUN_2011052212");
  set_storm_motion();
  // Reference values taken before the settings are touched; repeating the same calculation must
  // give them again exactly.
  const float s = scp(st_dir, st_spd), t = sigtorn(st_dir, st_spd);
  // A layer stored for another sounding, or none computed yet.
  for (float stale : {-999.0f, 700.0f}) {
    // p_bot and p_top are the stored layer. The members must neither read it nor replace it with
    // the layer they find themselves.
    p_bot = stale;
    p_top = stale - 100;
    EXPECT_EQ(scp(st_dir, st_spd), s);
    EXPECT_EQ(sigtorn(st_dir, st_spd), t);
    EXPECT_EQ(p_bot, stale);
  }
}

TEST_F(CompositesTest, WithoutAnEffectiveLayerTheEffectiveMembersAreZero) {
  load("OUN_2013012012");
  float pb, pt;
  effective_inflow_layer(pb, pt, 100, -250);
  // Confirms that this sounding has no effective layer, the condition the zeros below depend on.
  ASSERT_EQ(pb, M);
  // With the motion set, a 0 can be told from the M that a missing motion gives.
  set_storm_motion();
  EXPECT_EQ(scp(st_dir, st_spd), 0);
  EXPECT_EQ(sigtorn(st_dir, st_spd), 0);
  EXPECT_EQ(sigtorn_cin(st_dir, st_spd), 0);
  EXPECT_EQ(sigtorn_fixed(st_dir, st_spd), 0);
}

TEST_F(CompositesTest, MissingWindsOrStormMotionAreNotZero) {
  load("OUN_2011052212");
  // No storm motion set.
  EXPECT_EQ(scp(st_dir, st_spd), M);
  EXPECT_EQ(sigtorn(st_dir, st_spd), M);
  EXPECT_EQ(sigtorn_fixed(st_dir, st_spd), M);

  // From here the motion is passed as plain numbers, so the M results come from the missing winds
  // of the sounding and not from the motion.
  drop_winds();
  EXPECT_EQ(scp(240, 25), M);
  EXPECT_EQ(sigtorn(240, 25), M);
  EXPECT_EQ(sigtorn_cin(240, 25), M);
  EXPECT_EQ(sigtorn_test(240, 25), M);
  EXPECT_EQ(sigtorn_fixed(240, 25), M);
  EXPECT_EQ(CB_sigtor(), M);
}

TEST_F(CompositesTest, NoSounding) {
  // The fixture has installed nothing here; the motion is given, so the sounding is the one thing
  // missing.
  for (float r : {scp(240, 25), sigtorn(240, 25), sigtorn_cin(240, 25), sigtorn_test(240, 25),
                  sigtorn_fixed(240, 25), CB_sigtor(), esp(), damaging_wind()})
    EXPECT_EQ(r, M);
  // A call that finds no sounding must not leave a parcel definition behind either.
  EXPECT_FALSE(parcel_defined());
}

TEST_F(CompositesTest, EveryMemberPutsTheParcelBack) {
  struct Member {
    const char* name;
    std::function<float()> run;
    // Marks the members that must give M without winds. For the others the result is not checked,
    // only the parcel; sig_hail, for one, gets its shear as an argument.
    bool needs_winds;
  };
  // The functions read st_dir and st_spd when they run, so the table can be built before a
  // sounding is loaded.
  const Member members[] = {
      {"scp", [] { return scp(st_dir, st_spd); }, true},
      {"sigtorn", [] { return sigtorn(st_dir, st_spd); }, true},
      {"sigtorn_cin", [] { return sigtorn_cin(st_dir, st_spd); }, true},
      {"sigtorn_test", [] { return sigtorn_test(st_dir, st_spd); }, true},
      {"sigtorn_fixed", [] { return sigtorn_fixed(st_dir, st_spd); }, true},
      {"CB_sigtor", [] { return CB_sigtor(); }, true},
      {"esp", [] { return esp(); }, false},
      {"damaging_wind", [] { return damaging_wind(); }, false},
      {"sig_hail", [] { return sig_hail(2000, 12, 7, -10, 20, 3000, 0, 0, 0, 25, 500); }, false},
  };
  for (const bool windless : {false, true}) {
    // Loading again in each pass gives the second one untouched rows before its winds are dropped.
    load("OUN_2011052212");
    set_storm_motion();
    if (windless) drop_winds();
    mml_layer = 50;
    define_parcel(4, 50);
    // A copy of the definition made with the setting of 50, the state expected after each member
    // although the parcel is then defined with 80.
    const LplValues user = lplvals;
    ASSERT_TRUE(parcel_defined());
    for (const Member& m : members) {
      SCOPED_TRACE(std::string(m.name) + (windless ? " without winds" : ""));
      // Defined with a value other than the setting: the setting comes back.
      define_parcel(4, 80);
      const float r = m.run();
      if (windless && m.needs_winds) {
        EXPECT_EQ(r, M);
      }
      EXPECT_EQ(lplvals.type, user.type);
      EXPECT_EQ(lplvals.value, user.value);
      EXPECT_EQ(lplvals.pres, user.pres);
      EXPECT_EQ(lplvals.temp, user.temp);
      EXPECT_EQ(lplvals.dwpt, user.dwpt);
      // Compares the characters of the description, not the addresses.
      EXPECT_STREQ(lplvals.desc.c_str(), user.desc.c_str());
    }
  }
  // No parcel stays no parcel.
  reset_parcel_state();
  for (const Member& m : members) {
    SCOPED_TRACE(m.name);
    // The sounding is still the windless one of the second pass. The result is ignored, since only
    // the parcel state matters here.
    m.run();
    EXPECT_FALSE(parcel_defined());
  }
}

}  // namespace
}  // namespace broma
