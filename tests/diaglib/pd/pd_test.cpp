/*
 * Tests point formulas and a Poisson solver against worked values, inverse equations and fields
 * whose solution is known. Most formula tests wrap a routine as a function of its inputs, run it
 * on one point and compare the result with a table. Saturated adiabats and wet bulbs are compared
 * with roots found by bisection, partly through pd_thte and pd_mixr, so those checks show that the
 * routines agree with each other. The solver tests fill the arrays of a Flat grid, solve, and then
 * read the field, the status or the text printed to standard output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/pd/pd.h"
#include "support/test_util.h"

namespace broma {
namespace {

using V = std::vector<float>;
constexpr float M = RMISSD;

// A routine of one output seen through its inputs.
using Formula = std::function<float(const V&)>;

// Wraps a routine of N inputs so that a table can hold it. The status starts at 5 and must come
// back 0 even when the result is missing, so a routine that never sets it fails here. Inputs are
// read with at(), which throws if a table row holds too few values.
template <int N, class F>
Formula one(F f) {
  return [f](const V& in) {
    V out(1, 0.0f);
    int iret = 5;
    if constexpr (N == 1)
      f(V{in.at(0)}, out, iret);
    else if constexpr (N == 2)
      f(V{in.at(0)}, V{in.at(1)}, out, iret);
    else
      f(V{in.at(0)}, V{in.at(1)}, V{in.at(2)}, out, iret);
    EXPECT_EQ(iret, 0);
    return out[0];
  };
}

// The macros supply the point count of 1, which the routines take between the inputs and the
// output.
#define PD1(fn) one<1>([](const V& a, V& o, int& r) { fn(a, 1, o, r); })
#define PD2(fn) one<2>([](const V& a, const V& b, V& o, int& r) { fn(a, b, 1, o, r); })
#define PD3(fn) one<3>([](const V& a, const V& b, const V& c, V& o, int& r) { fn(a, b, c, 1, o, r); })

// The inputs stand in the order of the routine's own arguments, and want set to M asks for the
// missing value exactly, in which case tol is not used.
struct Case {
  const char* what;
  Formula f;
  V in;
  float want;
  float tol;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const float got = c.f(c.in);
    if (c.want == M)
      EXPECT_EQ(got, M) << c.what;
    else
      EXPECT_NEAR(got, c.want, c.tol) << c.what;
  }
}

TEST(PointFormulas, MissingRuleEverywhere) {
  // 0.05 from -9999 counts as missing, 0.2 does not.
  const std::vector<Formula> formulas = {PD1(pd_tmck_), PD1(pd_tmkc), PD1(pd_mskn_), PD2(pd_drct_),
                                         PD2(pd_sped_), PD2(pd_mixr), PD2(pd_relh),   PD2(pd_thta),
                                         PD2(pd_dden),  PD3(pd_thte), PD3(pd_fosb),   PD2(pd_heat)};
  // Row k belongs to formula k above, and its length tells how many inputs get spoilt in turn. A
  // formula added to one list needs its row at the same place in the other.
  const V typical[] = {{15.0f}, {288.0f}, {5.0f}, {1.0f, 2.0f}, {1.0f, 2.0f}, {10.0f, 900.0f}, {20.0f, 10.0f},
                       {20.0f, 900.0f}, {900.0f, 20.0f}, {900.0f, 20.0f, 10.0f}, {20.0f, 30.0f, 5.0f},
                       {90.0f, 50.0f}};
  for (std::size_t k = 0; k < formulas.size(); ++k)
    for (std::size_t slot = 0; slot < typical[k].size(); ++slot) {
      V in = typical[k];
      // The two values lie 0.05 below and 0.05 above the missing value, so a test for equality or
      // on one side only would not do.
      in[slot] = -9999.05f;
      EXPECT_EQ(formulas[k](in), M) << k << " " << slot;
      in[slot] = -9998.95f;
      EXPECT_EQ(formulas[k](in), M) << k << " " << slot;
    }
  // Just outside the tolerance the value is computed like any other: -9998.8 - 273.15 = -10271.95.
  EXPECT_NEAR(PD1(pd_tmkc)({-9998.8f}), -9998.8f - 273.15f, 0.01f);
  EXPECT_NEAR(PD1(pd_tmck_)({-9999.2f}), -9999.2f + 273.15f, 0.01f);
}

TEST(PointFormulas, UnitsAndWind) {
  // Directions tell where the wind comes from: v = -5 blows southward, hence from the north. North
  // is 360 and not 0, because 0 is kept for calm.
  run({
      {"C to K", PD1(pd_tmck_), {0.0f}, 273.15f, 1e-4f},
      {"C to F", PD1(pd_tmcf), {100.0f}, 212.0f, 1e-4f},
      {"K to F", PD1(pd_tmkf), {273.15f}, 32.0f, 1e-4f},
      {"F to C", PD1(pd_tmfc), {212.0f}, 100.0f, 1e-3f},
      {"F to K", PD1(pd_tmfk), {32.0f}, 273.15f, 1e-4f},
      {"m/s to knots", PD1(pd_mskn_), {10.0f}, 19.425f, 1e-4f},
      {"knots to m/s", PD1(pd_knms), {19.425f}, 10.0f, 1e-4f},
      {"inches to mm", PD1(pd_inmm), {1.0f}, 25.4f, 1e-4f},
      {"mm to inches", PD1(pd_mmin), {25.4f}, 1.0f, 1e-4f},
      {"from the north", PD2(pd_drct_), {0.0f, -5.0f}, 360.0f, 1e-4f},
      {"from the east", PD2(pd_drct_), {-5.0f, 0.0f}, 90.0f, 1e-4f},
      {"calm", PD2(pd_drct_), {0.0f, 0.0f}, 0.0f, 0.0f},
      {"from the south-west", PD2(pd_drct_), {3.0f, 3.0f}, 225.0f, 1e-3f},
      {"speed", PD2(pd_sped_), {3.0f, -4.0f}, 5.0f, 1e-6f},
  });
  V u(1), v(1);
  int iret = 0;
  // A wind of 10 from 270 degrees, the west, blows eastward, so all of it is u.
  pd_sduv(V{10.0f}, V{270.0f}, 1, u, v, iret);
  EXPECT_NEAR(u[0], 10.0f, 1e-5f);
  EXPECT_NEAR(v[0], 0.0f, 1e-5f);
  // The same two vectors serve as inputs and outputs. A missing direction has to spoil both
  // components, although the speed of 10 is good.
  V s{10.0f}, d{M};
  pd_sduv(s, d, 1, s, d, iret);  // in place, one input missing
  EXPECT_EQ(s[0], M);
  EXPECT_EQ(d[0], M);
}

TEST(PointFormulas, StabilityIndices) {
  // Speeds go in as m/s and count in knots: 10 m/s at 850 gives 2 * 19.425 = 38.85, and 20 m/s at
  // 500 gives 38.85 again.
  auto swet = [](float t850, float td850, float t500, float s850, float s500, float d850, float d500) {
    V out(1);
    int iret = 0;
    pd_swet(V{t850}, V{td850}, V{t500}, V{s850}, V{s500}, V{d850}, V{d500}, 1, out, iret);
    return out[0];
  };
  // TT 45: no total-totals term; 12*10 + 2*(10*1.9425) + 20*1.9425 + shear.
  const float shear = static_cast<float>(125.0 * (std::sin(0.0174532925 * 60.0) + 0.2));
  // Total totals is 15 + 10 + 2 * 10 = 45. The wind turns by 60 degrees from 180 to 240, so the
  // shear term is 125 * (0.866 + 0.2) = 133.25 and the index about 330.95.
  EXPECT_NEAR(swet(15.0f, 10.0f, -10.0f, 10.0f, 20.0f, 180.0f, 240.0f), 120.0f + 38.85f + 38.85f + shear, 1e-3f);
  // dir850 120: no shear term whatever the winds.
  EXPECT_NEAR(swet(15.0f, 10.0f, -10.0f, 10.0f, 20.0f, 120.0f, 240.0f), 120.0f + 38.85f + 38.85f, 1e-3f);
  // TT 55 adds 20 * 6; a negative dew point counts as 0.
  EXPECT_NEAR(swet(20.0f, -5.0f, -20.0f, 0.0f, 0.0f, 180.0f, 240.0f), 20.0f * 6.0f, 1e-3f);
  // The sounding of the line above with its 500 wind speed missing: the gap must not count as a
  // speed of 0, which would give 120.
  EXPECT_EQ(swet(20.0f, -5.0f, -20.0f, 0.0f, M, 180.0f, 240.0f), M);

  V o(1);
  int iret = 0;
  // (20 + 10) + 15 - (8 - 2) = 39; the last two inputs are the dew points.
  pd_kinx(V{20.0f}, V{8.0f}, V{-10.0f}, V{15.0f}, V{2.0f}, 1, o, iret);
  EXPECT_FLOAT_EQ(o[0], 30.0f + 15.0f - 6.0f);
  pd_totl(V{20.0f}, V{15.0f}, V{-10.0f}, 1, o, iret);
  EXPECT_FLOAT_EQ(o[0], 55.0f);
  // The cross total 15 + 10 = 25 and the vertical total 20 + 10 = 30 add up to the 55 of total
  // totals above, from the same three temperatures.
  pd_ctot(V{-10.0f}, V{15.0f}, 1, o, iret);
  EXPECT_FLOAT_EQ(o[0], 25.0f);
  pd_vtot(V{-10.0f}, V{20.0f}, 1, o, iret);
  EXPECT_FLOAT_EQ(o[0], 30.0f);
}

TEST(PointFormulas, Moisture) {
  const float td10 = PD2(pd_dwpt)({10.0f, 1000.0f});
  // At 20 C saturated vapour has about 23.4 hPa, little beside 1000 hPa but more than half of 40,
  // so the second row is missing. The dew point has to come out alike for 10 and for 0.01. The
  // vapour pressure row is 0.62197 * 10 / (1000 - 10) = 0.006283.
  run({
      {"mixing ratio at 20 C", PD2(pd_mixr), {20.0f, 1000.0f}, 0.0149f, 1e-4f},
      {"vapour over half the pressure", PD2(pd_mixr), {20.0f, 40.0f}, M, 0.0f},
      {"dew point below -240", PD2(pd_mixr), {-241.0f, 1000.0f}, M, 0.0f},
      {"g/kg taken as kg/kg/1000", PD2(pd_dwpt), {0.01f, 1000.0f}, td10, 1e-4f},
      {"no moisture", PD2(pd_dwpt), {0.0f, 1000.0f}, M, 0.0f},
      {"no pressure", PD2(pd_dwpt), {0.01f, 0.0f}, M, 0.0f},
      {"vapour pressure to mixing ratio", PD2(pd_vpmr), {10.0f, 1000.0f}, 0.006283f, 1e-6f},
      {"saturated", PD2(pd_relh), {12.0f, 12.0f}, 100.0f, 1e-3f},
      {"relative humidity below -240", PD2(pd_relh), {-250.0f, 0.0f}, M, 0.0f},
      {"dew point from 100 %", PD2(pd_rhdp), {12.0f, 100.0f}, 12.0f, 1e-3f},
      {"no vapour", PD2(pd_rhdp), {12.0f, 0.0f}, M, 0.0f},
      {"specific humidity", PD1(pd_shmr), {0.01f}, 0.01f / 0.99f, 1e-7f},
  });
  EXPECT_NEAR(td10, 14.0f, 0.5f);  // 10 g/kg at 1000 hPa
  // The mixing ratio at a dew point gives that dew point back.
  const float r = PD2(pd_mixr)({5.0f, 850.0f});
  EXPECT_NEAR(PD2(pd_dwpt)({r, 850.0f}), 5.0f, 1e-3f);
}

TEST(PointFormulas, Thermodynamics) {
  // Units and argument order differ between routines. pd_thta takes Celsius and then pressure,
  // pd_tmpk_ pressure and then theta in kelvin, and pd_tvrk kelvin, while pd_tlcl takes Celsius
  // and returns kelvin. Virtual temperature is the one formula here that survives a missing input:
  // without a mixing ratio it falls back to the temperature.
  run({
      {"theta at 1000", PD2(pd_thta), {0.0f, 1000.0f}, 273.15f, 1e-4f},
      {"theta at p 0", PD2(pd_thta), {0.0f, 0.0f}, M, 0.0f},
      {"theta at 500", PD2(pd_thta), {-20.0f, 500.0f}, 253.15f * std::pow(2.0f, 0.2857143f), 1e-3f},
      {"temperature from theta", PD2(pd_tmpk_), {500.0f, 300.0f}, 300.0f * std::pow(0.5f, 0.2857143f), 1e-3f},
      {"virtual temperature", PD2(pd_tvrk), {300.0f, 0.01f}, 300.0f * (1.0f + 0.01f / 0.62197f) / 1.01f, 1e-3f},
      {"virtual temperature without r", PD2(pd_tvrk), {300.0f, M}, 300.0f, 0.0f},
      {"virtual temperature without T", PD2(pd_tvrk), {M, 0.01f}, M, 0.0f},
      {"saturated LCL", PD2(pd_tlcl), {10.0f, 10.0f}, 283.15f, 1e-3f},
      {"LCL below absolute zero", PD2(pd_tlcl), {10.0f, -274.0f}, M, 0.0f},
      {"saturated LCL pressure", PD3(pd_plcl), {900.0f, 10.0f, 10.0f}, 900.0f, 1e-2f},
      {"LCL pressure at p 0", PD3(pd_plcl), {0.0f, 10.0f, 5.0f}, M, 0.0f},
      {"density", PD2(pd_dden), {1000.0f, 0.0f}, 100000.0f / (287.04f * 273.15f), 1e-5f},
      {"density below absolute zero", PD2(pd_dden), {1000.0f, -274.0f}, M, 0.0f},
      {"theta-e at p 0", PD3(pd_thte), {0.0f, 10.0f, 5.0f}, M, 0.0f},
      {"theta-e over-saturated", PD3(pd_thte), {40.0f, 20.0f, 20.0f}, M, 0.0f},
      {"dry theta-e is theta", PD3(pd_thte), {1000.0f, 20.0f, -100.0f}, 293.15f, 0.01f},
  });
  // An unsaturated LCL lies above the parcel and is colder.
  const float tl = PD2(pd_tlcl)({25.0f, 10.0f});
  // 283.15 K is the dew point of 10 C, so the bound is stricter than being colder than the
  // parcel's 25 C.
  EXPECT_LT(tl, 283.15f);
  EXPECT_LT(PD3(pd_plcl)({1000.0f, 25.0f, 10.0f}), 1000.0f);
}

// The test's own roots: bisection of the defining equations.
float bisect(float lo, float hi, const std::function<float(float)>& g) {
  // A hundred halvings exhaust single precision; once lo and hi are neighbouring values, mid
  // rounds to one of them and nothing moves further.
  for (int k = 0; k < 100; ++k) {
    const float mid = 0.5f * (lo + hi);
    // Equal signs at lo and mid put the root in the upper half, whether g rises or falls. The
    // caller must pass a range over which g changes sign: with one sign throughout, the search
    // would run to hi without any notice.
    if ((g(lo) < 0.0f) == (g(mid) < 0.0f))
      lo = mid;
    else
      hi = mid;
  }
  return 0.5f * (lo + hi);
}

// Air is saturated when its dew point equals its temperature, hence tc twice.
float saturated_thte(float p, float tc) { return PD3(pd_thte)({p, tc, tc}); }

TEST(PointFormulas, SaturatedAdiabatsAndWetBulbAgreeWithTheirEquations) {
  // Pressure in hPa, temperature and dew point in Celsius.
  struct Air {
    float p, t, td;
  };
  const Air table[] = {{1000, 30, 25}, {1000, 20, 5},  {850, 15, 10}, {700, 0, -10},
                       {500, -20, -30}, {300, -45, -50}, {925, 25, 24}, {950, 35, 0}};
  for (const Air& a : table) {
    SCOPED_TRACE(std::to_string(a.p) + " " + std::to_string(a.t) + " " + std::to_string(a.td));
    const float te = PD3(pd_thte)({a.p, a.t, a.td});
    for (float p : {a.p, 500.0f, 1000.0f}) {
      // The wanted value is the temperature at which saturated air at p has the parcel's theta-e.
      // The search runs in Celsius and pd_tmst answers in kelvin, hence the 273.15.
      const float root = bisect(-100.0f, 50.0f, [&](float tc) { return saturated_thte(p, tc) - te; }) + 273.15f;
      EXPECT_NEAR(PD2(pd_tmst)({te, p}), root, 0.05f) << p;
    }
    // The same root at 1000 hPa is the wet-bulb potential temperature, which pd_thwc gives in
    // Celsius.
    const float root1000 = bisect(-100.0f, 50.0f, [&](float tc) { return saturated_thte(1000.0f, tc) - te; });
    EXPECT_NEAR(PD3(pd_thwc)({a.p, a.t, a.td}), root1000, 0.05f);

    // Psychrometric equation: (t - tw) = L/cp (0.622 / (p/es(tw) - 1) - r).
    const float r = PD2(pd_mixr)({a.td, a.p});
    const float tk = a.t + 273.15f;
    // The latent heat is cut to a whole number of J/kg; at 20 C it is (2.5 - 0.0474) * 1e6 =
    // 2452600.
    const double lv = std::trunc((2.5 - 0.00237 * a.t) * 1e6);
    const double k = lv / (1005.7 * (1 + 0.887 * r));
    auto psy = [&](float tw) {
      const double es = 6.112 * std::exp(17.67 * tw / (tw + 243.5));
      return static_cast<float>((a.t - tw) - k * (0.622 / (a.p / es - 1) - r));
    };
    // The range reaches half a degree above the air temperature, so that the sign still changes
    // inside it when the air is nearly saturated and the root lies close to t.
    const float wet = bisect(a.td - 5.0f, a.t + 0.5f, psy) + 273.15f;
    const float tw = one<3>([](const V& p, const V& t, const V& q, V& o, int& i) { pd_tmwb(p, t, q, 1, o, i); })(
        {a.p, tk, r});
    // Because of that headroom the root may come out slightly above the air temperature, so it is
    // capped at tk, the limit the next line sets for the routine.
    EXPECT_NEAR(tw, std::min(wet, tk), 0.05f);
    EXPECT_LE(tw, tk);
  }
  auto tmwb = one<3>([](const V& p, const V& t, const V& q, V& o, int& i) { pd_tmwb(p, t, q, 1, o, i); });
  // Air without pressure and a negative mixing ratio give missing instead of starting a search for
  // a root.
  EXPECT_EQ(tmwb({0.0f, 290.0f, 0.01f}), M);
  EXPECT_EQ(tmwb({900.0f, 290.0f, -0.001f}), M);
  EXPECT_EQ(PD2(pd_tmst)({M, 500.0f}), M);
}

TEST(PointFormulas, FireHeatAndHaines) {
  auto hans = [](float tc1, float tc2, float td, int itype) {
    V o(1);
    int iret = 0;
    pd_hans(V{tc1}, V{tc2}, V{td}, 1, itype, o, iret);
    return o[0];
  };
  EXPECT_NEAR(hans(10.0f, 20.0f, -10.0f, 1), 6.2f, 1e-5f);
  EXPECT_NEAR(hans(10.0f, 10.0f, 10.0f, 1), 1.8f, 1e-5f);
  EXPECT_NEAR(hans(10.0f, 0.0f, 0.0f, 2), (5 * 0.33333334f + 1) + (5 * 0.25f + 1), 1e-5f);
  // Two terms are added: 3 * 0.4 + 1 = 2.2 and 2 * 0.2857 + 1 = 1.571, together 3.771.
  EXPECT_NEAR(hans(0.0f, -20.0f, -16.0f, 3), (3 * 0.4f + 1) + (2 * 0.2857143f + 1), 1e-5f);
  // The temperatures are those of the first case, so only the type, outside 1 to 3, makes the
  // result missing.
  EXPECT_EQ(hans(10.0f, 20.0f, -10.0f, 4), M);
  EXPECT_EQ(hans(10.0f, M, -10.0f, 1), M);

  // From m/s through knots to miles per hour: 5 m/s is 9.7125 knots or about 11.18 mph.
  auto mph = [](float s) { return s * 1.9425f / 0.868976f; };
  // The cubic in q damps the index as the moisture m grows: it is 1 at m = 0 and falls to 1 - 2 +
  // 1.5 - 0.5 = 0 at m = 30.
  auto fosb = [&](float s, float m) {
    const float q = m / 30.0f;
    return (1 - 2 * q + 1.5f * q * q - 0.5f * q * q * q) * std::sqrt(1 + mph(s) * mph(s)) / 0.3002f;
  };
  const float tf = 20 * 1.8f + 32;
  // Humidities of 10, 50 and 80 % each use another moisture fit, giving m of about 2.45, 9.23 and
  // 16.12 at 68 F. The heat cases also cover three paths: 40 F comes back unchanged, 90 F goes
  // through the regression, and 60 F takes the short formula, 0.5 * 116.1 = 58.05.
  run({
      {"fosberg RH -1", PD3(pd_fosb), {20.0f, -1.0f, 5.0f}, M, 0.0f},
      {"fosberg RH 10", PD3(pd_fosb), {20.0f, 10.0f, 5.0f},
       fosb(5, 0.281073f * 10 + 0.03229f - 0.000578f * 10 * tf), 1e-3f},
      {"fosberg RH 50", PD3(pd_fosb), {20.0f, 50.0f, 5.0f}, fosb(5, 0.160107f * 50 + 2.22749f - 0.014784f * tf),
       1e-3f},
      {"fosberg RH 80", PD3(pd_fosb), {20.0f, 80.0f, 5.0f},
       fosb(5, 0.005565f * 6400 + 21.0606f - 0.00035f * 80 * tf - 0.483199f * 80), 1e-3f},
      {"heat at 40 F", PD2(pd_heat), {40.0f, 90.0f}, 40.0f, 0.0f},
      {"heat at 90 F, 50 %", PD2(pd_heat), {90.0f, 50.0f},
       -42.379f + 2.0490153f * 90 + 10.143332f * 50 - 0.2247554f * 90 * 50 - 0.00683783f * 8100 -
           0.05481717f * 2500 + 0.00122874f * 8100 * 50 + 0.00085282f * 90 * 2500 - 0.00000199f * 8100 * 2500,
       1e-2f},
      {"heat at 60 F below the regression", PD2(pd_heat), {60.0f, 50.0f}, 0.5f * (60 + 61 - 9.6f + 4.7f), 1e-3f},
  });
}

TEST(PointFormulas, Precipitation) {
  V o(2);
  int iret = 0;
  // The second argument is a period in hours: 1e-4 per second over 6 * 3600 s gives 2.16. A rate
  // of 0 is stored as the marker -0.254 instead of 0.
  pd_prcr(V{0.0f, 1e-4f}, 6, 2, o, iret);
  EXPECT_FLOAT_EQ(o[0], -0.254f);
  EXPECT_NEAR(o[1], 2.16f, 1e-5f);

  // Differences (multiplier -1) with zero markers, in grid order.
  struct Step {
    float a, b, want_now;
  };
  const Step steps[] = {{5.0f, 5.0f, -0.01f},   // a zero result takes the first marker
                        {-0.254f, 3.0f, 3.0f},  // a marker minus an amount gives the amount
                        {2.0f, 2.0f, -0.254f},  // later zeros take the new marker
                        {M, 1.0f, M},
                        {4.0f, 1.0f, 3.0f}};
  V a, b;
  for (const Step& s : steps) {
    a.push_back(s.a);
    b.push_back(s.b);
  }
  V total(a.size());
  // The first point gets -0.01 while no other marker is known. The second point then brings in
  // -0.254, which the third one takes, and at the end the first is rewritten to match. The order
  // of the points therefore matters while the sums are formed, but not in the markers left behind.
  pd_prcp(a, b, -1.0f, static_cast<int>(a.size()), total, iret);
  // At the end one marker is used throughout.
  EXPECT_EQ(total, (V{-0.254f, 3.0f, -0.254f, M, 3.0f}));

  // No input holds a marker here, so the first one, -0.01, stays to the end.
  V single{5.0f}, other{5.0f}, t1(1);
  pd_prcp(single, other, -1.0f, 1, t1, iret);
  EXPECT_FLOAT_EQ(t1[0], -0.01f);
}

TEST(PointFormulas, NothingStoredIsInfiniteOrNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The rows reach a bad value in different ways: a zero divisor, as in 1 / (1 - 1) for the
  // specific humidity or 10 - 10 for the vapour pressure, a fractional power of a negative
  // pressure ratio, or an input that is itself infinite or NaN. In each of them the stored result
  // must be the missing value.
  run({
      {"specific humidity of 1", PD1(pd_shmr), {1.0f}, M, 0.0f},
      {"vapour equal to the pressure", PD2(pd_vpmr), {10.0f, 10.0f}, M, 0.0f},
      {"temperature from theta at negative p", PD2(pd_tmpk_), {-5.0f, 300.0f}, M, 0.0f},
      {"LCL at a dew point of absolute zero", PD2(pd_tlcl), {10.0f, -273.15f}, M, 0.0f},
      {"density at absolute zero", PD2(pd_dden), {1000.0f, -273.15f}, M, 0.0f},
      {"virtual temperature at r -1", PD2(pd_tvrk), {300.0f, -1.0f}, M, 0.0f},
      {"an infinite input", PD1(pd_tmck_), {inf}, M, 0.0f},
      {"a NaN input is not missing, but no NaN is stored", PD1(pd_tmkc), {nan}, M, 0.0f},
      {"theta-e secant of no slope", PD2(pd_tmst), {inf, 500.0f}, M, 0.0f},
  });
  auto tmwb = one<3>([](const V& p, const V& t, const V& q, V& o, int& i) { pd_tmwb(p, t, q, 1, o, i); });
  EXPECT_EQ(tmwb({6.112f, 273.15f, 0.0f}), M);  // p over es(0) is 1: Newton step divides by 0
  EXPECT_EQ(tmwb({900.0f, 1.3e9f, 0.01f}), M);  // a latent heat beyond a whole number (found by fuzzing)
  EXPECT_EQ(tmwb({900.0f, inf, 0.01f}), M);
  // Here the result only has to be finite; the missing value, being an ordinary number, would
  // satisfy this too.
  for (float x : {PD2(pd_drct_)({inf, 1.0f}), PD2(pd_sped_)({inf, 1.0f}), PD2(pd_thta)({nan, 500.0f})})
    EXPECT_TRUE(std::isfinite(x));
}

TEST(PointFormulas, OutputInPlaceAndNoReadPastTheSpans) {
  V t{0.0f, 10.0f, M};
  int iret = 0;
  pd_tmck_(t, 3, t, iret);
  EXPECT_EQ(t, (V{273.15f, 283.15f, M}));
  // The second element keeps its 7 although np is 5, which shows that the single input value also
  // limits what is written.
  V out(2, 7.0f);
  pd_tmck_(V{1.0f}, 5, out, iret);  // np beyond the input: only what it holds
  EXPECT_EQ(out, (V{274.15f, 7.0f}));
}

// --- the Poisson solver on flat grids (mx = my = 1, dx = dy = 1 m) ---

struct Flat {
  // The sizes must stay declared ahead of the vectors: members are initialised in order of
  // declaration, and n() reads kx and ky to size each array.
  int kx, ky;
  V frc, ges, mx, my, aa, bb, fld;
  Flat(int x, int y)
      : kx(x), ky(y), frc(n(), 0.0f), ges(n(), 0.0f), mx(n(), 1.0f), my(n(), 1.0f), aa(n()), bb(n()), fld(n()) {}
  std::size_t n() const { return static_cast<std::size_t>(kx * ky); }
  // Counts from 0 with i fastest, unlike the grid points of the diagnostics: on a 15-wide grid (2,
  // 1) is 1 * 15 + 2 = 17.
  std::size_t at(int i, int j) const { return static_cast<std::size_t>(j * kx + i); }
  // True within width points of an edge; a width of 1 is the border itself.
  bool ring(int i, int j, int width) const { return i < width || j < width || i >= kx - width || j >= ky - width; }
  // Runs the solver on the arrays as they stand and hands back its status, with what it printed in
  // said. The result is left in fld.
  int solve(int itypbc, std::string& said) {
    int iret = 9;
    said = test::capture_stdout(
        [&] { pd_slvp(frc, ges, itypbc, mx, my, kx, ky, 1.0f, 1.0f, aa, bb, fld, iret); });
    return iret;
  }
};

TEST(PoissonSolver, ParaboloidFromItsBoundary) {
  test::ScopedTrace tracing;  // the test reads trace lines
  Flat g(15, 12);
  for (int j = 0; j < g.ky; ++j)
    for (int i = 0; i < g.kx; ++i) {
      // The second differences of i * i and j * j are 2 each at unit spacing, so the paraboloid
      // solves the discrete equation exactly with a forcing of 4. Only the border of the guess is
      // filled in; the interior starts at 0 and has to come from the sweeps.
      g.frc[g.at(i, j)] = 4.0f;
      if (g.ring(i, j, 1)) g.ges[g.at(i, j)] = static_cast<float>(i * i + j * j);
    }
  std::string said;
  EXPECT_EQ(g.solve(0, said), 0);
  // The message for a failed run starts with the same words, so the search for NOT on the next
  // line is needed to tell the two apart.
  EXPECT_EQ(said.rfind("  Solver did ", 0), 0u) << said;
  EXPECT_EQ(said.find("NOT"), std::string::npos);
  // The stop rule leaves a mean residual under 2 % of the forcing (0.08);
  // on this grid that bounds the error below 1 % of the field's range (317).
  float worst = 0.0f;
  for (int j = 0; j < g.ky; ++j)
    for (int i = 0; i < g.kx; ++i) {
      const float exact = static_cast<float>(i * i + j * j);
      if (g.ring(i, j, 1))
        EXPECT_EQ(g.fld[g.at(i, j)], g.ges[g.at(i, j)]);
      else
        worst = std::max(worst, std::fabs(g.fld[g.at(i, j)] - exact));
    }
  EXPECT_LT(worst, 3.17f);
}

TEST(PoissonSolver, ConvergesAtOnceWhenNothingIsLeftToDo) {
  test::ScopedTrace tracing;  // the test reads trace lines
  Flat plane(6, 5);
  // A plane has no curvature, so with zero forcing the guess is already the solution. Its values
  // are small whole numbers, exact in single precision, which is why the residual can be exactly 0
  // and the printed text compared in full.
  for (int j = 0; j < plane.ky; ++j)
    for (int i = 0; i < plane.kx; ++i) plane.ges[plane.at(i, j)] = 2.0f * i - 3.0f * j;
  std::string said;
  EXPECT_EQ(plane.solve(0, said), 0);
  EXPECT_EQ(said, "  Solver did     1 iterations. % error =  0.00, Average error =   0.00000E+00\n");
  EXPECT_EQ(plane.fld, plane.ges);

  Flat unforced(6, 5);
  // A missing forcing must not enter the sweeps as the number it is stored as; the guess has to
  // come back untouched.
  for (float& f : unforced.frc) f = M;
  for (std::size_t k = 0; k < unforced.n(); ++k) unforced.ges[k] = static_cast<float>(k);
  EXPECT_EQ(unforced.solve(0, said), 0);
  EXPECT_EQ(said.rfind("  Solver did     1 iterations.", 0), 0u) << said;
  EXPECT_EQ(unforced.fld, unforced.ges);
}

TEST(PoissonSolver, SecondBoundaryTypeRelaxesOnlyTheCentreOfFive) {
  Flat g(5, 5);
  for (float& f : g.frc) f = 1.0f;
  std::string said;
  // The second type holds two rings of points instead of one, which on a 5 x 5 grid leaves (2, 2)
  // alone. The status is not checked, as only which points moved matters.
  g.solve(1, said);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i)
      if (i == 2 && j == 2)
        EXPECT_NE(g.fld[g.at(i, j)], 0.0f);
      else
        EXPECT_EQ(g.fld[g.at(i, j)], 0.0f) << i << " " << j;
}

TEST(PoissonSolver, ReportsAProblemThatCannotConverge) {
  test::ScopedTrace tracing;  // the test reads trace lines
  // At 1e6 the forcing of 1e-3 lies below the field's resolution: the
  // residual stays at 100 % of the forcing whatever the sweeps do.
  Flat g(5, 5);
  for (float& f : g.frc) f = 1e-3f;
  // Single-precision values near 1e6 are 0.0625 apart, so adding a correction of the order of 1e-3
  // rounds back to the same number.
  for (float& f : g.ges) f = 1e6f;
  std::string said;
  EXPECT_EQ(g.solve(0, said), PD_NOT_CONVERGED);
  EXPECT_EQ(said.rfind("  Solver did NOT converge. % error = ", 0), 0u) << said;
  EXPECT_NE(said.find("6.2\n"), std::string::npos);
  EXPECT_EQ(said.find("iterations"), std::string::npos);
}

TEST(PoissonSolver, NarrowGridsAndShortArrays) {
  // On each of these grids every point lies on an edge, so there is nothing to relax and the guess
  // is the answer. The guess starts at 1 so that an unwritten field, still 0, would differ.
  for (auto [kx, ky] : {std::pair{1, 4}, std::pair{4, 1}, std::pair{1, 1}, std::pair{2, 3}}) {
    Flat g(kx, ky);
    for (std::size_t k = 0; k < g.n(); ++k) g.ges[k] = static_cast<float>(k + 1);
    std::string said;
    EXPECT_EQ(g.solve(0, said), 0) << kx << "x" << ky;
    EXPECT_EQ(g.fld, g.ges);
  }
  Flat g(4, 4);
  // A 4 x 4 grid needs 16 values in each array; one value short in a single array is enough for
  // the solver to refuse the call.
  g.bb.resize(15);
  std::string said;
  EXPECT_EQ(g.solve(0, said), PD_SHORT_GRID);
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace broma
