#include <cmath>
#include <string>

#include "common/missing.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
using Thermo = test::DiagTest;

double vapour(double t) { return 6.112 * std::exp(17.67 * t / (t + 243.5)); }

// Each operator against a value worked out apart from its formula, so
// that its operands cannot be taken in another order unnoticed.
TEST_F(Thermo, ThermodynamicOperatorsAndTheirOperandOrder) {
  const double tk = 293.15, tdk = 283.15;
  const double tlcl = 56.0 + 800.0 * (tdk - 56.0) / (800.0 + (tdk - 56.0) * std::log(tk / tdk));
  const double e = vapour(10.0) * (1.001 + (850.0 - 100.0) / 900.0 * 0.0034);
  const double mixr = 0.62197 * e / (850.0 - e);
  field("HOLE", {M});
  const struct {
    const char* expr;
    double want, tol;
  } cases[] = {
      {"THTA(20,850)", tk * std::pow(1000.0 / 850.0, 0.2857143), 1e-3},
      {"THTA(20,0)", M, 0},
      {"THTA(HOLE,850)", M, 0},
      {"RELH(20,20)", 100.0, 1e-4},
      {"RELH(20,10)", 100.0 * vapour(10.0) / vapour(20.0), 1e-3},
      {"TLCL(20,10)", tlcl, 1e-3},
      {"PLCL(850,20,10)", 850.0 * std::pow(tlcl / tk, 3.4999998), 1e-2},
      {"DDEN(1000,0)", 100000.0 / (287.04 * 273.15), 1e-6},
      {"MIXR(10,850)", 1000.0 * mixr, 1e-3},       // alone: g/kg
      {"ADD(MIXR(10,850),0)", mixr, 1e-6},         // inside: kg/kg
      {"MIXR(-250,850)", M, 0},
      // Saturated at 1000 hPa the wet-bulb quantities are the temperature.
      {"THWC(1000,20,20)", 20.0, 0.05},
      {"TMST(THTE(1000,20,20),1000)", tk, 0.05},
      {"TMWK(1000,293.15,ADD(MIXR(20,1000),0))", tk, 0.05},
      {"FOSB(20,-1,5)", M, 0},
  };
  for (const auto& c : cases) {
    const DiagResult r = eval(c.expr);
    ASSERT_EQ(r.iret, 0) << c.expr << " " << r.errst;
    if (c.want == M)
      EXPECT_EQ(r.grid[0], M) << c.expr;
    else
      EXPECT_NEAR(r.grid[0], c.want, c.tol) << c.expr;
  }

  // The Fosberg index at 50 % and below, 68 F, 5 m/s.
  const double u = 5.0 * 1.9425 / 0.868976, tf = 68.0;
  for (const double rh : {8.0, 30.0, 70.0}) {
    const double m = rh <= 10   ? 0.03229 + 0.281073 * rh - 0.000578 * rh * tf
                     : rh <= 50 ? 2.22749 + 0.160107 * rh - 0.014784 * tf
                                : 21.0606 + 0.005565 * rh * rh - 0.00035 * rh * tf - 0.483199 * rh;
    const double q = m / 30.0, eta = 1 - 2 * q + 1.5 * q * q - 0.5 * q * q * q;
    const std::string expr = "FOSB(20," + std::to_string(rh) + ",5)";
    const DiagResult r = eval(expr);
    EXPECT_NEAR(r.grid[0], eta * std::sqrt(1 + u * u) / 0.3002, 1e-2) << expr;
  }
}

TEST_F(Thermo, ThermodynamicGridsCoverTheWholeGrid) {
  field("PRES", [](const DiagPoint& p) { return 700.0f + 25.0f * static_cast<float>(p.i + p.j); });
  field("TMPC", [](const DiagPoint& p) { return 5.0f * static_cast<float>(p.i) - 4.0f * static_cast<float>(p.j); });
  // Saturated is THTE with the temperature as its own dew point.
  const DiagResult thes = eval("THES(PRES,TMPC)"), thte = eval("THTE(PRES,TMPC,TMPC)");
  ASSERT_EQ(thes.iret, 0);
  EXPECT_EQ(thes.grid, thte.grid);
  EXPECT_EQ(thte.parm, "THTEPRESTMPC");  // the third operand is no part of it

  // A narrowed range still gets the formula everywhere.
  subset(1, 2);
  const DiagResult narrowed = eval("THTA(TMPC,PRES)");
  ASSERT_EQ(narrowed.iret, 0);
  const DiagPoint& last = points().back();
  const double want = (5.0 * last.i - 4.0 * last.j + 273.15) * std::pow(1000.0 / (700.0 + 25.0 * (last.i + last.j)), 0.2857143);
  EXPECT_NEAR(narrowed.at(last.i, last.j), want, 1e-3);
}

}  // namespace
}  // namespace broma
