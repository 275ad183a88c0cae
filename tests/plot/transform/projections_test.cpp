/*
 * Compares the map projections with their own inverses, with double precision formulas and with
 * tables of edge points, then checks graph axes, polar conversions and point counts. Builder
 * functions bind a routine's fixed parameters into a Step, and run1 sends a single point through
 * it. Map steps go from latitude and longitude in degrees to the plane, while their fixed angles
 * are in radians. The routines also read shared plot records, so the fixture resets those before
 * each test.
 */
#include "plot/transform/projections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "plot/access/records.h"
#include "plot/transform/polar.h"
#include "proj_fixture.h"

namespace broma {
namespace {

using test::ProjCase;
using test::run1;
using test::Step;

// Radians per degree, pi / 180, kept in double so that the expected values are finer than the
// float results they judge.
constexpr double kD = 0.017453292519943295;

// Difference of two longitudes the short way round: 180 and -180 give 0, and 179 against -179
// gives 2 rather than 358.
double lon_gap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

class Projections : public ::testing::Test {
 protected:
  // GraphAxes changes mxydef.yxgraf, and without the reset that value would leak into whichever
  // test runs next.
  void SetUp() override { reset_plot_state(); }
};

// Forward then inverse within 2e-4 degree; the same arrays given as input
// and output give exactly the results of separate arrays.
TEST_F(Projections, RoundTripsSeparateAndShared) {
  for (const ProjCase& pc : test::projection_cases()) {
    SCOPED_TRACE(pc.name);
    const int np = static_cast<int>(pc.pts.size());
    std::vector<float> lat, lon;
    for (auto [la, lo] : pc.pts) {
      lat.push_back(la);
      lon.push_back(lo);
    }
    std::vector<float> x(np), y(np), lat2(np), lon2(np);
    // Starting from 99 shows that the step itself stored the 0 and did not just leave the variable
    // alone.
    int ir = 99;
    pc.fwd(np, lat, lon, x, y, ir);
    EXPECT_EQ(ir, 0);
    pc.inv(np, x, y, lat2, lon2, ir);
    EXPECT_EQ(ir, 0);
    for (int i = 0; i < np; ++i) {
      SCOPED_TRACE(i);
      // A missing point is -9999, so anything above -9000 is a real plane value. The assertion
      // stops the test here, because a missing point has nothing to invert.
      ASSERT_GT(x[i], -9000.0f);
      EXPECT_NEAR(lat2[i], lat[i], 2e-4);
      // At a pole all longitudes name the same point, so the inverse may return a different one
      // and only the latitude is compared.
      if (std::fabs(lat[i]) < 90.0f) {
        EXPECT_LT(lon_gap(lon2[i], lon[i]), 2e-4);
      }
    }
    // Copies are used because the forward call overwrites them. A step that stored its first
    // result before reading the second coordinate of the same point would spoil its own input
    // here. The inverse then starts from exactly x and y, which is why exact equality can be asked
    // for again.
    std::vector<float> a = lat, b = lon;
    pc.fwd(np, a, b, a, b, ir);
    EXPECT_EQ(a, x);
    EXPECT_EQ(b, y);
    pc.inv(np, a, b, a, b, ir);
    EXPECT_EQ(a, lat2);
    EXPECT_EQ(b, lon2);
  }
}

// Forward values against the textbook forms of each projection (double
// precision, written apart from the code's forms).
TEST_F(Projections, ForwardMatchesTextbookForms) {
  const float c = static_cast<float>(-100.0 * kD);
  // With polon at pi/2 plus the central longitude, the meridian 100 west runs straight down the
  // map, as the expected polar forms assume.
  const float polon = 1.5707964f + c;
  struct Row {
    const char* name;
    std::function<void(float, float, float&, float&)> fwd;
    std::function<void(double, double, double&, double&)> want;
  };
  auto azm = [&](int p, int aspect) {
    return [=](float la, float lo, float& x, float& y) {
      // run1 returns both plane values as a pair, and tie spreads them over the two output
      // references.
      std::tie(x, y) = run1(
          [=](int np, auto a, auto b, auto cc, auto d, int& ir) {
            gazmml_(p, aspect, np, a, b, 0.0f, polon, 0.0f, 0.0f, cc, d, ir);
          },
          la, lo);
    };
  };
  // North polar aspect: central meridian straight down from the pole.
  auto polar = [&](std::function<double(double)> radius, int aspect) {
    return [=](double la, double lo, double& x, double& y) {
      // Angular distance from the pole at the map centre: latitude 60 in aspect 1 and latitude -60
      // in aspect 2 both give 30 degrees. The radius functions in the table work on this angle
      // alone.
      const double colat = (aspect == 1 ? 90.0 - la : 90.0 + la) * kD;
      const double r = radius(colat);
      const double t = (lo + 100.0) * kD;
      x = r * std::sin(t);
      // The southern aspect has its central meridian pointing up, hence the opposite sign of y.
      y = aspect == 1 ? -r * std::cos(t) : r * std::cos(t);
    };
  };
  const float n = 0.6f;
  const float ref = static_cast<float>(-95.0 * kD);
  auto con = [&](int p) {
    return [=](float la, float lo, float& x, float& y) {
      std::tie(x, y) = run1(
          [=](int np, auto a, auto b, auto cc, auto d, int& ir) {
            // The number p is passed twice, so LCC runs as 1, 1 and SCC as 2, 2; the table's
            // mirrored formulas match these pairs.
            gconml_(p, p, np, a, b, 0.0f, ref, 0.0f, n, cc, d, ir);
          },
          la, lo);
    };
  };
  // Only MCD is given a scale, 0.75, which multiplies its plane latitude. CED and MER pass 0, and
  // their expected forms have no such factor.
  auto cyl = [&](int p, float scl) {
    return [=](float la, float lo, float& x, float& y) {
      std::tie(x, y) = run1(
          [=](int np, auto a, auto b, auto cc, auto d, int& ir) {
            gcylml_(p, 1, np, a, b, 0.0f, c, 0.0f, scl, false, cc, d, ir);
          },
          la, lo);
    };
  };
  const float cm = static_cast<float>(-75.0 * kD);
  auto tvm = [&](float la, float lo, float& x, float& y) {
    std::tie(x, y) = run1([=](int np, auto a, auto b, auto cc, auto d,
                              int& ir) { gmerml_(1, np, a, b, cm, cc, d, ir); },
                          la, lo);
  };
  const std::vector<Row> rows = {
      {"AED", azm(1, 1), polar([](double a) { return a; }, 1)},
      {"STR", azm(2, 1), polar([](double a) { return std::sin(a) / (1.0 + std::cos(a)); }, 1)},
      {"ORT", azm(3, 1), polar([](double a) { return std::sin(a); }, 1)},
      {"LEA", azm(4, 1), polar([](double a) { return 2.0 * std::sin(a / 2.0); }, 1)},
      {"GNO", azm(5, 1), polar([](double a) { return std::sin(a) / std::cos(a); }, 1)},
      {"STR south", azm(2, 2), polar([](double a) { return std::sin(a) / (1.0 + std::cos(a)); }, 2)},
      {"LCC", con(1),
       [](double la, double lo, double& x, double& y) {
         // This equals tan(colatitude / 2) raised to the cone constant. At latitude 60 it is 0.268
         // to the power 0.6, about 0.454.
         const double rho = std::pow(std::cos(la * kD) / (1.0 + std::sin(la * kD)), 0.6);
         // The cone constant shrinks the angle from the reference longitude: longitude 20 is 115
         // degrees away and is drawn at 69 degrees.
         const double t = 0.6 * (lo + 95.0) * kD;
         x = rho * std::sin(t);
         y = -rho * std::cos(t);
       }},
      {"SCC", con(2),
       [](double la, double lo, double& x, double& y) {
         // SCC is LCC mirrored in the equator: the sign of the sine changes here, and y below is
         // positive.
         const double rho = std::pow(std::cos(la * kD) / (1.0 - std::sin(la * kD)), 0.6);
         const double t = 0.6 * (lo + 95.0) * kD;
         x = rho * std::sin(t);
         y = rho * std::cos(t);
       }},
      {"CED", cyl(1, 0.0f),
       [](double la, double lo, double& x, double& y) {
         x = std::remainder(lo + 100.0, 360.0) * kD;
         y = la * kD;
       }},
      {"MER", cyl(2, 0.0f),
       [](double la, double lo, double& x, double& y) {
         x = std::remainder(lo + 100.0, 360.0) * kD;
         y = std::log(std::tan(M_PI / 4.0 + la * kD / 2.0));
       }},
      {"MCD", cyl(3, 0.75f),
       [](double la, double lo, double& x, double& y) {
         x = std::remainder(lo + 100.0, 360.0) * kD;
         y = 0.75 * la * kD;
       }},
      {"TVM", tvm,
       [](double la, double lo, double& x, double& y) {
         const double p = la * kD;
         const double d = (lo + 75.0) * kD;
         // Spherical transverse form, with d the longitude distance from the central meridian at
         // 75 west.
         x = std::atanh(std::cos(p) * std::sin(d));
         // atan2 keeps the quadrant when d passes 90 degrees. For latitude 35 and longitude 20, d
         // is 95 and y comes to about 97 degrees; a plain arctangent would give about -83.
         y = std::atan2(std::tan(p), std::cos(d));
       }},
  };
  // The latitudes are all north because GNO about the north pole has no image at or beyond the
  // equator.
  const std::vector<std::pair<float, float>> pts = {{60.0f, -80.0f}, {35.0f, 20.0f}, {10.0f, -150.0f}};
  for (const Row& r : rows) {
    for (auto [la, lo] : pts) {
      // The two southern maps get the mirrored latitude. The pair was copied by the loop, so the
      // change does not reach the next row.
      if (r.name == std::string("SCC") || r.name == std::string("STR south")) la = -la;
      SCOPED_TRACE(std::string(r.name) + " " + std::to_string(la) + " " + std::to_string(lo));
      float x = 0, y = 0;
      double wx = 0, wy = 0;
      r.fwd(la, lo, x, y);
      r.want(la, lo, wx, wy);
      // The tolerance is absolute near zero and relative for large values: GNO at latitude 10,
      // longitude -150 expects x near -4.34 and allows about 1.1e-4.
      EXPECT_NEAR(x, wx, 2e-5 * (1.0 + std::fabs(wx)));
      EXPECT_NEAR(y, wy, 2e-5 * (1.0 + std::fabs(wy)));
    }
  }
}

// The value that stands for a missing coordinate, on input as well as on output.
constexpr float M = -9999.0f;

// One point through one step. The inputs are latitude and longitude for a forward map step, plane
// x and y for an inverse, and axis values for a forward graph step. A row that wants M is compared
// exactly, so its tol of 0 is not used.
struct Edge {
  const char* what;
  Step step;
  float in_x, in_y;
  float want_x, want_y;  // M: missing
  float tol;
};

// Both directions get identical parameters, so a forward and an inverse built with the same
// arguments belong to the same map. The lambdas copy their values and can outlive this call.
Step azm(bool fwd, int p, int aspect, float polon) {
  if (fwd)
    return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
      gazmml_(p, aspect, np, a, b, 0.0f, polon, 0.0f, 0.0f, c, d, ir);
    };
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gazmlm_(p, aspect, np, a, b, 0.0f, polon, 0.0f, 0.0f, c, d, ir);
  };
}
// ref is in radians and n is the cone constant; p serves as projection number and as the argument
// after it.
Step con(bool fwd, int p, float ref, float n) {
  if (fwd)
    return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
      gconml_(p, p, np, a, b, 0.0f, ref, 0.0f, n, c, d, ir);
    };
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gconlm_(p, p, np, a, b, 0.0f, ref, 0.0f, n, c, d, ir);
  };
}
// swap exchanges the plane axes: x becomes minus the latitude and y the longitude difference. Ten
// degrees north and 20 east of polon gives -0.1745 and 0.3491.
Step cyl(bool fwd, int p, float polon, bool swap = false) {
  if (fwd)
    return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
      gcylml_(p, 1, np, a, b, 0.0f, polon, 0.0f, 0.5f, swap, c, d, ir);
    };
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    gcyllm_(p, 1, np, a, b, 0.0f, polon, 0.0f, 0.5f, swap, c, d, ir);
  };
}
Step tvm(bool fwd, float cm) {
  if (fwd) return [=](int np, auto a, auto b, auto c, auto d, int& ir) { gmerml_(1, np, a, b, cm, c, d, ir); };
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) { gmerlm_(1, np, a, b, cm, c, d, ir); };
}
// The fixed coefficients make the plane 2 * x + 1 and 3 * y + 0.5, where x and y are the axis
// values after any log or power.
Step graph(bool fwd, int tx, int ty) {
  if (fwd)
    return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
      ggrfml_(tx, ty, np, a, b, 2.0f, 1.0f, 3.0f, 0.5f, c, d, ir);
    };
  return [=](int np, auto a, auto b, auto c, auto d, int& ir) {
    ggrflm_(tx, ty, np, a, b, 2.0f, 1.0f, 3.0f, 0.5f, c, d, ir);
  };
}

// Polar maps about the pole with central longitude 0 (polon pi/2), a conic
// with reference longitude 0, a cylindrical map with polon 0.
TEST_F(Projections, EdgeCases) {
  const float pl = 1.5707964f;
  const float ref = 0.3f;
  // The reference longitude in degrees, about 17.19, which the conic inverses must return at the
  // origin, where no direction is defined.
  const float refd = ref * 57.295776f;
  // Points with no image want M, but some are clamped instead. ORT at latitude -30 would plainly
  // give sin 120 = 0.866, yet 1 is wanted, the rim. A bad log or kappa value gives plane 0 with no
  // coefficients applied, while the other axis is still computed. STR inverse at radius 1000 gives
  // a colatitude of 2 * atan(1000) = 179.885 degrees, so latitude -89.885.
  const std::vector<Edge> rows = {
      {"ORT beyond 90 degrees folds onto the horizon", azm(true, 3, 1, pl), -30.0f, 90.0f, 1.0f, 0.0f, 1e-6f},
      {"ORT inverse outside the disc gives the horizon", azm(false, 3, 1, pl), 1.5f, 0.0f, 0.0f, 90.0f, 1e-4f},
      {"STR of the antipode", azm(true, 2, 1, pl), -90.0f, 0.0f, M, M, 0},
      {"STR aspect 2 of the north pole", azm(true, 2, 2, pl), 90.0f, 0.0f, M, M, 0},
      {"GNO at 90 degrees", azm(true, 5, 1, pl), 0.0f, 20.0f, M, M, 0},
      {"GNO beyond 90 degrees", azm(true, 5, 1, pl), -10.0f, 20.0f, M, M, 0},
      {"AED inverse beyond pi", azm(false, 1, 1, pl), 3.2f, 0.0f, M, M, 0},
      {"LEA inverse beyond 2", azm(false, 4, 1, pl), 0.0f, 2.01f, M, M, 0},
      {"STR inverse of any radius", azm(false, 2, 1, pl), 1000.0f, 0.0f, -89.885414f, 90.0f, 1e-3f},
      {"GNO inverse of any radius", azm(false, 5, 1, pl), 0.0f, 1000.0f, 0.0572958f, 180.0f, 1e-3f},
      {"AED inverse at the origin", azm(false, 1, 1, pl), 0.0f, 0.0f, 90.0f, 90.0f, 1e-4f},
      {"LEA aspect 2 inverse at the origin", azm(false, 4, 2, pl), 0.0f, 0.0f, -90.0f, 90.0f, 1e-4f},
      {"LCC inverse at the origin", con(false, 1, ref, 0.7f), 0.0f, 0.0f, 90.0f, refd, 1e-4f},
      {"SCC inverse at the origin", con(false, 2, ref, 0.7f), 0.0f, 0.0f, -90.0f, refd, 1e-4f},
      {"LCC of the south pole", con(true, 1, ref, 0.7f), -90.0f, 0.0f, M, M, 0},
      {"SCC of the north pole", con(true, 2, ref, 0.7f), 90.0f, 0.0f, M, M, 0},
      {"CED accepts latitude 90", cyl(true, 1, 0.0f), 90.0f, 10.0f, 0.17453292f, 1.5707964f, 1e-6f},
      {"CED accepts latitude -90", cyl(true, 1, 0.0f), -90.0f, 10.0f, 0.17453292f, -1.5707964f, 1e-6f},
      {"MER of latitude 90", cyl(true, 2, 0.0f), 90.0f, 10.0f, M, M, 0},
      {"MER of latitude -90", cyl(true, 2, 0.0f), -90.0f, 10.0f, M, M, 0},
      {"MER inverse has no limit", cyl(false, 2, 0.0f), 0.0f, 50.0f, 90.0f, 0.0f, 1e-4f},
      {"CED plane longitude into -pi..pi", cyl(true, 1, 0.0f), 0.0f, 200.0f, -2.7925267f, 0.0f, 1e-5f},
      {"CED exchanged axes normalise the plane longitude", cyl(true, 1, 0.0f, true), 0.0f, 200.0f, 0.0f, -2.7925267f, 1e-5f},
      {"CED exchanged axes", cyl(true, 1, 0.5f, true), 10.0f, 0.5f * 57.295776f + 20.0f, -0.1745329f, 0.3490658f, 1e-5f},
      {"log axis at 0", graph(true, 1, 2), 1.0f, 0.0f, 3.0f, 0.0f, 0},
      {"log axis below 0", graph(true, 1, 2), 1.0f, -2.0f, 3.0f, 0.0f, 0},
      {"kappa axis below 0", graph(true, 3, 1), -1.0f, 1.0f, 0.0f, 3.5f, 0},
      {"kappa axis at 0", graph(true, 3, 1), 0.0f, 1.0f, 1.0f, 3.5f, 0},
      // Mended: a missing point stays missing on every axis type.
      {"graph missing y", graph(true, 1, 2), 5.0f, M, M, M, 0},
      {"graph missing x", graph(true, 3, 1), M, 5.0f, M, M, 0},
      {"graph inverse missing", graph(false, 1, 2), M, 0.5f, M, M, 0},
      {"graph polar missing", graph(true, 5, 5), 1.0f, M, M, M, 0},
      // Mended: points without a finite image.
      {"LEA of the exact antipode", azm(true, 4, 1, pl), -90.0f, 0.0f, M, M, 0},
      {"TVM on the equator 90 degrees out", tvm(true, 0.0f), 0.0f, 90.0f, M, M, 0},
      {"TVM on the equator -90 degrees out", tvm(true, 0.0f), 0.0f, -90.0f, M, M, 0},
      {"conic with cone constant 0", con(true, 1, ref, 0.0f), 40.0f, 10.0f, M, M, 0},
      {"conic inverse with cone constant 0", con(false, 1, ref, 0.0f), 0.1f, -0.5f, M, M, 0},
      {"kappa inverse of a negative value", graph(false, 3, 1), -1.0f, 0.5f, M, M, 0},
  };
  for (const Edge& e : rows) {
    SCOPED_TRACE(e.what);
    int ir = 99;
    auto [x, y] = run1(e.step, e.in_x, e.in_y, &ir);
    // A point without an image is reported through its coordinates and not through the return
    // code, which stays 0.
    EXPECT_EQ(ir, 0);
    // Missing comes in pairs: when one coordinate is wanted missing, so is the other, whatever the
    // second column could have been.
    if (e.want_x == M) {
      EXPECT_EQ(x, M);
      EXPECT_EQ(y, M);
    } else {
      EXPECT_NEAR(x, e.want_x, e.tol);
      EXPECT_NEAR(y, e.want_y, e.tol);
    }
  }
}

// A missing point and points beyond latitude 90 on every projection that
// names them.
TEST_F(Projections, MissingInputsStayMissing) {
  const float pl = 1.5707964f;
  const std::vector<std::pair<const char*, Step>> steps = {
      {"STR", azm(true, 2, 1, pl)},   {"GNO", azm(true, 5, 1, pl)},    {"AED", azm(true, 1, 1, pl)},
      {"LEA", azm(true, 4, 1, pl)},   {"LCC", con(true, 1, 0.0f, 0.7f)}, {"SCC", con(true, 2, 0.0f, 0.7f)},
      {"CED", cyl(true, 1, 0.0f)},    {"MER", cyl(true, 2, 0.0f)},     {"TVM", tvm(true, 0.0f)},
      {"STR inverse", azm(false, 2, 1, pl)}, {"LCC inverse", con(false, 1, 0.0f, 0.7f)},
      {"CED inverse", cyl(false, 1, 0.0f)},  {"TVM inverse", tvm(false, 0.0f)},
  };
  for (auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    // One missing coordinate is enough to lose the point. The last pair shows that missing is
    // matched with some slack, since -9999.05 counts too.
    for (auto [a, b] : {std::pair{M, 10.0f}, {10.0f, M}, {-9999.05f, 0.2f}}) {
      int ir = 99;
      auto [x, y] = run1(step, a, b, &ir);
      EXPECT_EQ(ir, 0);
      EXPECT_EQ(x, M);
      EXPECT_EQ(y, M);
    }
  }
  // Latitudes past a pole are refused by these two, not folded back over it.
  for (auto& step : {azm(true, 1, 1, pl), con(true, 1, 0.0f, 0.7f)}) {
    EXPECT_EQ(run1(step, 90.5f, 0.0f).first, M);
    EXPECT_EQ(run1(step, -90.5f, 0.0f).first, M);
  }
}

// Longitudes 190 and -170 are one meridian. If the difference from the reference were not brought
// into a half turn first, the cone constant 0.7 would make angles of 133 and -119 degrees from
// them, two different places.
TEST_F(Projections, ConicNormalisesLongitudeDifferences) {
  const Step f = con(true, 1, 0.0f, 0.7f);
  const auto a = run1(f, 40.0f, 190.0f);
  const auto b = run1(f, 40.0f, -170.0f);
  EXPECT_EQ(a, b);
  // A run of points where the first pass writes through the output.
  std::vector<float> lat{40.0f, M, 40.0f}, lon{190.0f, 5.0f, -170.0f};
  int ir = 0;
  // Input and output are the same arrays, so the missing mark of the middle point must survive the
  // first pass. Its longitude of 5 has to turn missing as well.
  gconml_(1, 1, 3, lat, lon, 0.0f, 0.0f, 0.0f, 0.7f, lat, lon, ir);
  EXPECT_EQ(lat[0], lat[2]);
  EXPECT_EQ(lon[0], lon[2]);
  EXPECT_EQ(lat[1], M);
  EXPECT_EQ(lon[1], M);
}

TEST_F(Projections, GraphAxes) {
  // The skew axis type 4 reads this factor from the shared record, not from its arguments.
  mxydef.yxgraf = 0.5f;
  struct Row {
    int tx, ty;
    float x, y, px, py;
  };
  // Worked by hand from the coefficients: 2 becomes 2 * 2 + 1 = 5 and 3 becomes 3 * 3 + 0.5 = 9.5.
  // The log row sees 1 and 2, giving 3 and 6.5. Skew adds 0.5 * 9.5 to 5, which is 9.75.
  const std::vector<Row> rows = {
      {1, 1, 2.0f, 3.0f, 5.0f, 9.5f},
      {2, 2, std::exp(1.0f), std::exp(2.0f), 3.0f, 6.5f},
      {3, 3, 1.0f, 1.0f, 3.0f, 3.5f},
      {4, 1, 2.0f, 3.0f, 5.0f + 0.5f * 9.5f, 9.5f},  // skew: + yxgraf times plane y
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tx);
    auto [px, py] = run1(graph(true, r.tx, r.ty), r.x, r.y);
    EXPECT_NEAR(px, r.px, 1e-5);
    EXPECT_NEAR(py, r.py, 1e-5);
    // For the skew row the inverse must take off the share of plane y, 4.75, before it undoes the
    // x coefficients.
    auto [x, y] = run1(graph(false, r.tx, r.ty), px, py);
    EXPECT_NEAR(x, r.x, 1e-5);
    EXPECT_NEAR(y, r.y, 1e-5);
  }
  // Kappa goes through value^(2/7) and back through u^3.5.
  auto [kx, ky] = run1(graph(true, 3, 3), 1000.0f, 500.0f);
  auto [bx, by] = run1(graph(false, 3, 3), kx, ky);
  // The power 3.5 on the way back magnifies float rounding, so the tolerances are wider than for
  // the other axes.
  EXPECT_NEAR(bx, 1000.0f, 0.02f);
  EXPECT_NEAR(by, 500.0f, 0.01f);
  // Polar: radius and angle to x, y then the coefficients.
  auto [qx, qy] = run1(graph(true, 5, 5), 2.0f, 90.0f);
  // Radius 2 at 90 degrees is the point 0, 2, and the coefficients turn that into 1 and 6.5.
  EXPECT_NEAR(qx, 1.0f, 1e-5);
  EXPECT_NEAR(qy, 6.5f, 1e-5);
  auto [r, t] = run1(graph(false, 5, 5), qx, qy);
  EXPECT_NEAR(r, 2.0f, 1e-5);
  EXPECT_NEAR(t, 90.0f, 1e-4);
  // An axis of no known type leaves its output alone.
  std::vector<float> xin{2.0f}, yin{3.0f}, xo{7.0f}, yo{8.0f};
  int ir = 0;
  ggrfml_(1, 9, 1, xin, yin, 2.0f, 1.0f, 3.0f, 0.5f, xo, yo, ir);
  // The axes are handled separately: x is computed as 5 although the y type is unknown.
  EXPECT_EQ(xo[0], 5.0f);
  EXPECT_EQ(yo[0], 8.0f);
  ggrflm_(9, 1, 1, xin, yin, 2.0f, 1.0f, 3.0f, 0.5f, xo, yo, ir);
  // Here x has the unknown type, so the 5 is left over from the forward call, while y is (3 - 0.5)
  // / 3.
  EXPECT_EQ(xo[0], 5.0f);
  EXPECT_NEAR(yo[0], 2.5f / 3.0f, 1e-6);
}

// Angles come back in degrees counted from 0 upward, so straight down is 270 and not -90. The
// origin has no direction and gets angle 0.
TEST_F(Projections, PolarConversions) {
  struct Row {
    float x, y, r, t;
  };
  for (const Row& row : {Row{0.0f, -1.0f, 1.0f, 270.0f}, Row{0.0f, 0.0f, 0.0f, 0.0f},
                         Row{-1.0f, 0.0f, 1.0f, 180.0f}, Row{1.0f, 1.0f, std::sqrt(2.0f), 45.0f}}) {
    float r = 9, t = 9;
    int ir = 99;
    xytort_(row.x, row.y, r, t, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_NEAR(r, row.r, 1e-6);
    EXPECT_NEAR(t, row.t, 1e-4);
  }
  float x = 9, y = 9;
  int ir = 99;
  rttoxy(2.0f, 90.0f, x, y, ir);
  EXPECT_EQ(ir, 0);
  // The cosine of 90 degrees need not be exactly 0 in floating point, so x has a tolerance.
  EXPECT_NEAR(x, 0.0f, 1e-6);
  EXPECT_EQ(y, 2.0f);
}

// No point is touched beyond np or beyond the shortest array.
TEST_F(Projections, CountsBoundTheWork) {
  std::vector<float> lat{10.0f, 20.0f}, lon{0.0f, 0.0f}, x{7, 7, 7}, y{7, 7, 7};
  int ir = 99;
  // A count of zero is a success with nothing to do, and the negative count below leaves the
  // arrays alone too.
  gcylml_(1, 1, 0, lat, lon, 0, 0, 0, 0, false, x, y, ir);
  EXPECT_EQ(ir, 0);
  gazmml_(2, 1, -3, lat, lon, 0, 0, 0, 0, x, y, ir);
  EXPECT_EQ(x, (std::vector<float>{7, 7, 7}));
  // The count claims 5 points but the inputs hold 2, so the third output must keep its 7.
  gazmml_(2, 1, 5, lat, lon, 0, 0, 0, 0, x, y, ir);
  EXPECT_NE(x[1], 7.0f);
  EXPECT_EQ(x[2], 7.0f);
}

}  // namespace
}  // namespace broma
