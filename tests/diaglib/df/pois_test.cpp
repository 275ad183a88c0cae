/*
 * Checks POIS(F,G), which solves for the field whose Laplacian is F, starting from the guess G and
 * keeping G's outer ring as boundary values. Tests set the navigation, store both fields,
 * evaluate, and then compare the grid with the guess or a known solution. Several also read the
 * solver's trace lines to learn whether and how fast it converged, and these need a ScopedTrace
 * alive during the evaluation.
 */
#include <cmath>
#include <string>
#include <vector>

#include "common/missing.h"
#include "common/strformat.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_geom.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;
using Poisson = test::DiagTest;

constexpr float M = RMISSD;
constexpr double kRad = 0.017453292519943295;
constexpr double kEarth = 6371200.0;

// Indices start at 1, so kx and ky are both the grid's size and its last column and row.
bool on_ring(const DiagPoint& p, int kx, int ky) { return p.i == 1 || p.j == 1 || p.i == kx || p.j == ky; }

// The count is padded to five places, so one sweep reads "  Solver did     1 iterations." and the
// spaces are part of the match.
std::string converged_after(int sweeps) { return strformat("  Solver did %5d iterations.", sweeps); }

TEST_F(Poisson, NoForcingNoGuessIsOneSweepOfZero) {
  test::ScopedTrace tracing;  // the test reads trace lines
  navigation(test::ced_nav(6, 5, 20, -110, 30, -100));
  field("F", {0.0f});
  field("G", {0.0f});
  // Zero forcing on a zero guess changes nothing, so the first sweep already meets the convergence
  // test.
  const DiagResult r = eval("POIS(F,G)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_NE(r.out.find(converged_after(1)), std::string::npos) << r.out;
  EXPECT_EQ(r.grid, std::vector<float>(30, 0.0f));
  EXPECT_EQ(r.parm, "POISF");
}

TEST_F(Poisson, UnusableForcingOrGridGivesTheGuessBack) {
  test::ScopedTrace tracing;  // the test reads trace lines
  struct Case {
    const char* what;
    int kx, ky;
    bool forcing_missing;
  };
  // On a grid with two columns or two rows every point belongs to the fixed ring, which leaves
  // none to solve for.
  const std::vector<Case> cases = {
      {"forcing missing everywhere", 6, 5, true},
      {"two columns", 2, 5, false},
      {"two rows", 6, 2, false},
  };
  for (const Case& c : cases) {
    navigation(test::ced_nav(c.kx, c.ky, 20, -110, 30, -100));
    field("F", {c.forcing_missing ? M : 3e-9f});
    // The guess differs at each point, for example 65 at (6,5), so a shifted or transposed result
    // would be noticed.
    field("G", [](const DiagPoint& p) { return static_cast<float>(p.i * 10 + p.j); });
    const DiagResult r = eval("POIS(F,G)");
    ASSERT_EQ(r.iret, 0) << c.what << ": " << r.errst;
    EXPECT_NE(r.out.find(converged_after(1)), std::string::npos) << c.what << ": " << r.out;
    for (const DiagPoint& p : points())
      EXPECT_EQ(r.at(p.i, p.j), static_cast<float>(p.i * 10 + p.j)) << c.what << " at " << p.i << "," << p.j;
  }
}

TEST_F(Poisson, AMissingGuessBlocksItsNeighboursAndTheRingStays) {
  navigation(test::ced_nav(7, 7, 20, -110, 26, -104));
  const auto guess = [](const DiagPoint& p) {
    return p.i == 4 && p.j == 4 ? M : static_cast<float>(p.i - 2 * p.j);
  };
  field("F", {1e-9f});
  field("G", guess);
  const DiagResult r = eval("POIS(F,G)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  for (const DiagPoint& p : points()) {
    // Relaxing a point reads its four direct neighbours, so the hole at (4,4) freezes itself and
    // the points one step away. Diagonal ones such as (3,3), at a distance of 2, still move.
    const bool blocked = std::abs(p.i - 4) + std::abs(p.j - 4) <= 1;
    if (blocked || on_ring(p, 7, 7))
      EXPECT_EQ(r.at(p.i, p.j), guess(p)) << p.i << "," << p.j;
    else
      EXPECT_NE(r.at(p.i, p.j), guess(p)) << p.i << "," << p.j;
  }
}

// f = 1e7 exp(-d^2 / 2 sigma^2) in degrees from (30 N, 100 W), and its
// Laplacian on the sphere by differences fine enough to be exact here. A
// streamfunction's size: the solver measures residuals against a mean
// forcing of 1 once the forcing is below 1e-6, so a weak bell would stop
// after its first sweep.
double bell(double lat, double lon) {
  // The peak sits on the middle point of the 21 by 21 grid. Three degrees away the value is about
  // 6.07e6, and 10 degrees away at the ring still about 3.9e4, so the boundary is not zero.
  const double dlat = lat - 30.0, dlon = lon + 100.0;
  return 1e7 * std::exp(-(dlat * dlat + dlon * dlon) / (2.0 * 3.0 * 3.0));
}

double spherical_laplacian(double lat, double lon) {
  const double h = 1e-3;  // degrees
  const double f = bell(lat, lon);
  const double phi = lat * kRad;
  // The step h is in degrees, so kRad turns the divisor into radians.
  const double f_ll = (bell(lat, lon + h) - 2.0 * f + bell(lat, lon - h)) / (h * h * kRad * kRad);
  const double f_pp = (bell(lat + h, lon) - 2.0 * f + bell(lat - h, lon)) / (h * h * kRad * kRad);
  const double f_p = (bell(lat + h, lon) - bell(lat - h, lon)) / (2.0 * h * kRad);
  // The cosine accounts for meridians drawing together and the tangent term for the change of that
  // with latitude. Both break down at the poles, which the grid from 20 to 40 N stays clear of.
  return (f_ll / (std::cos(phi) * std::cos(phi)) + f_pp - std::tan(phi) * f_p) / (kEarth * kEarth);
}

TEST_F(Poisson, TheLaplacianOfABellGivesTheBellBack) {
  test::ScopedTrace tracing;  // the test reads trace lines
  constexpr int kN = 21;
  navigation(test::ced_nav(kN, kN, 20, -110, 40, -90));
  field("F", [](const DiagPoint& p) { return static_cast<float>(spherical_laplacian(p.lat, p.lon)); });
  // Only the ring carries the true values; the interior starts at zero, so the bell has to come
  // from the forcing.
  field("G", [](const DiagPoint& p) { return on_ring(p, kN, kN) ? static_cast<float>(bell(p.lat, p.lon)) : 0.0f; });
  const DiagResult r = eval("POIS(F,G)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_NE(r.out.find("  Solver did "), std::string::npos) << r.out;
  // The text searched for above also begins the failure message, so this second check is what
  // proves convergence.
  EXPECT_EQ(r.out.find("NOT converge"), std::string::npos) << r.out;
  // The tolerance is 5 percent of the peak, 5e5, which leaves room for the error of one-degree
  // differences.
  for (const DiagPoint& p : points()) EXPECT_NEAR(r.at(p.i, p.j), bell(p.lat, p.lon), 0.05 * 1e7) << p.i << "," << p.j;
}

TEST_F(Poisson, NoConvergenceKeepsTheLastSweepAndSucceeds) {
  test::ScopedTrace tracing;  // the test reads trace lines
  constexpr int kN = 9;
  navigation(test::ced_nav(kN, kN, 20, -110, 28, -102));
  field("F", {1e-12f});
  // An interior of 1e30 inside a ring of zeros starts too far off for the solver to settle before
  // it gives up.
  field("G", [](const DiagPoint& p) { return on_ring(p, kN, kN) ? 0.0f : 1e30f; });
  const DiagResult r = eval("POIS(F,G)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_NE(r.out.find("  Solver did NOT converge. % error = "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("iterations"), std::string::npos) << r.out;
  for (const DiagPoint& p : points()) {
    if (on_ring(p, kN, kN)) {
      EXPECT_EQ(r.at(p.i, p.j), 0.0f) << p.i << "," << p.j;
    } else {
      // Each inner point must have moved from its guess without turning missing, so the last
      // sweep's values are what is returned.
      EXPECT_NE(r.at(p.i, p.j), 1e30f) << p.i << "," << p.j;
      EXPECT_NE(r.at(p.i, p.j), M) << p.i << "," << p.j;
    }
  }
}

// Without a subgrid from the graphics area only the extended subgrid
// carries data: here it leaves the first column out.
TEST_F(Poisson, OutsideTheExtendedSubgridWithoutASubgrid) {
  navigation(test::ced_nav(6, 5, 20, -110, 30, -100));
  field("F", {0.0f});
  field("G", {5.0f});
  // This request runs before the two assignments below, so they overrule what it left in the
  // shared areas.
  ASSERT_EQ(eval("F").iret, 0);
  _dgsubg.dgsubg = 0;
  _dgarea.jgxmin = 2;
  const DiagResult r = eval("POIS(F,G)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  // A constant guess with zero forcing is already the solution, so 5 survives wherever there is
  // data.
  for (const DiagPoint& p : points()) EXPECT_EQ(r.at(p.i, p.j), p.i == 1 ? M : 5.0f) << p.i << "," << p.j;
}

TEST_F(Poisson, NoMapFactorsFailBeforeAnyPop) {
  test::GridNav mcd = test::ced_nav(5, 4, 20, -120, 40, -90);
  mcd.proj = "MCD";
  navigation(mcd);
  field("F", {0.0f});
  field("G", {0.0f});
  const DiagResult r = eval("POIS(F,G)");
  EXPECT_EQ(r.iret, DG_NO_GEOMETRY);
  EXPECT_EQ(r.errst, "MCD in POIS");
  // itop counts from 0, so both operands are still there. F lies on top because operands are
  // pushed from the right.
  ASSERT_EQ(_dgstck.itop, 1);
  EXPECT_EQ(_dgstck.stack[0].str(), "G");
  EXPECT_EQ(_dgstck.stack[1].str(), "F");
}

}  // namespace
}  // namespace broma
