#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/missing.h"
#include "diaglib/dv/dv.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
constexpr double kDeg = 3.14159265358979 / 180.0;

// Bearing in radians clockwise from north from a point to the centre, on
// the sphere, as navigation tables give it.
double bearing_to(double lat, double lon, double clat, double clon) {
  const double p1 = lat * kDeg, p2 = clat * kDeg, dl = (clon - lon) * kDeg;
  return std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
}

double metres_to(double lat, double lon, double clat, double clon) {
  const double p1 = lat * kDeg, p2 = clat * kDeg, dl = (clon - lon) * kDeg;
  const double h = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
  return 2 * 6371200.0 * std::asin(std::sqrt(h));
}

// A 5 x 5 CED grid at 10 degree steps, 0..40 N and 120..80 W, whose north
// is its own: grid-relative winds are north-relative. The centre is at
// column 3, row 3 unless a test moves it. (Points a degree or two apart
// would measure the single-precision azimuth rather than the operators.)
class AboutCentre : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(5, 5, 0.0f, -120.0f, 40.0f, -80.0f));
    centre(20.0f, -100.0f);
  }
  void centre(float lat, float lon) {
    clat_ = lat;
    clon_ = lon;
    field("CLAT", {lat});
    field("CLON", {lon});
  }
  DiagResult ok(const std::string& expr) {
    DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << " " << r.errst;
    if (r.grid.size() != points().size()) r.grid.assign(points().size(), 0.0f);
    return r;
  }
  double bearing(const DiagPoint& p) const { return bearing_to(p.lat, p.lon, clat_, clon_); }
  bool at_centre(const DiagPoint& p) const { return std::fabs(p.lat - clat_) < 1e-3f && std::fabs(p.lon - clon_) < 1e-3f; }

  float clat_ = 0, clon_ = 0;
};

TEST_F(AboutCentre, SignedComponentsSouthOfTheCentre) {
  // Point (3, 1) lies due south of the centre.
  const struct {
    const char* expr;
    float value;
  } cases[] = {
      {"MRAD(VECN(1,0),CLAT,CLON,0,0)", 0}, {"MTNG(VECN(1,0),CLAT,CLON,0,0)", 1},
      {"MRAD(VECN(0,1),CLAT,CLON,0,0)", 1}, {"MTNG(VECN(0,1),CLAT,CLON,0,0)", 0},
      {"UR(RAD(VECN(0,1),CLAT,CLON,0,0))", 0}, {"VR(RAD(VECN(0,1),CLAT,CLON,0,0))", 1},
      {"UR(TNG(VECN(1,0),CLAT,CLON,0,0))", 1}, {"VR(TNG(VECN(1,0),CLAT,CLON,0,0))", 0},
      // The centre moving north at 1 leaves a relative wind from the north.
      {"MRAD(VECN(0,0),CLAT,CLON,180,1)", -1},
  };
  for (const auto& c : cases) EXPECT_NEAR(ok(c.expr).at(3, 1), c.value, 1e-5f) << c.expr;
}

TEST_F(AboutCentre, SolidRotationIsAllTangential) {
  // Counter-clockwise about the centre, speed growing with distance.
  const auto speed = [&](const DiagPoint& p) { return 1e-6 * metres_to(p.lat, p.lon, clat_, clon_); };
  field("UE", [&](const DiagPoint& p) { return at_centre(p) ? 0.0f : static_cast<float>(speed(p) * std::cos(bearing(p))); });
  field("VE", [&](const DiagPoint& p) { return at_centre(p) ? 0.0f : static_cast<float>(-speed(p) * std::sin(bearing(p))); });
  const DiagResult r = ok("MRAD(VECN(UE,VE),CLAT,CLON,0,0)"), t = ok("MTNG(VECN(UE,VE),CLAT,CLON,0,0)");
  for (const DiagPoint& p : points()) {
    EXPECT_NEAR(r.at(p.i, p.j), 0.0f, 1e-4f) << p.i << "," << p.j;
    EXPECT_NEAR(t.at(p.i, p.j), speed(p), 1e-4f) << p.i << "," << p.j;
  }
  EXPECT_EQ(t.at(3, 3), 0.0f);
}

// On a polar stereographic grid the unit vectors and the centre's motion
// are turned into the grid's frame, as the wind is by VECN.
TEST_F(AboutCentre, OnAPolarGridTheFramesAreTurned) {
  navigation(test::str_nav(5, 5, 25.0f, -125.0f, 45.0f, -55.0f, -90.0f));
  const DiagPoint& c = points().at(12);
  centre(c.lat, c.lon);
  const auto speed = [&](const DiagPoint& p) { return 1e-6 * metres_to(p.lat, p.lon, clat_, clon_); };
  field("UE", [&](const DiagPoint& p) { return at_centre(p) ? 0.0f : static_cast<float>(speed(p) * std::cos(bearing(p))); });
  field("VE", [&](const DiagPoint& p) { return at_centre(p) ? 0.0f : static_cast<float>(-speed(p) * std::sin(bearing(p))); });
  const DiagResult r = ok("MRAD(VECN(UE,VE),CLAT,CLON,0,0)"), t = ok("MTNG(VECN(UE,VE),CLAT,CLON,0,0)");
  const std::string moving = "VECN(UE,VE),CLAT,CLON,DIRN(VECN(UE,VE)),MAG(VECN(UE,VE))";
  const DiagResult still = ok("MTNG(" + moving + ")");
  for (const DiagPoint& p : points()) {
    EXPECT_NEAR(r.at(p.i, p.j), 0.0f, 1e-3f) << p.i << "," << p.j;
    EXPECT_NEAR(t.at(p.i, p.j), speed(p), 1e-3f) << p.i << "," << p.j;
    EXPECT_NEAR(still.at(p.i, p.j), 0.0f, 1e-3f) << p.i << "," << p.j;
  }
}

TEST_F(AboutCentre, RadialAndTangentialAddBackToTheRelativeWind) {
  field("UE", [](const DiagPoint& p) { return 2.0f + static_cast<float>(p.i) - static_cast<float>(p.j * p.j) / 4; });
  field("VE", [](const DiagPoint& p) { return -1.0f + 0.5f * static_cast<float>(p.i * p.j); });
  const std::string w = "VECN(UE,VE),CLAT,CLON";
  const DiagResult su = ok("ADD(UR(RAD(" + w + ",0,0)),UR(TNG(" + w + ",0,0)))"),
                   sv = ok("ADD(VR(RAD(" + w + ",0,0)),VR(TNG(" + w + ",0,0)))");
  for (const DiagPoint& p : points()) {
    const bool c = at_centre(p);
    EXPECT_NEAR(su.at(p.i, p.j), c ? 0.0f : 2.0f + p.i - p.j * p.j / 4.0f, 1e-4f) << p.i << "," << p.j;
    EXPECT_NEAR(sv.at(p.i, p.j), c ? 0.0f : -1.0f + 0.5f * p.i * p.j, 1e-4f) << p.i << "," << p.j;
  }
  // A centre moving with the wind sees none.
  const std::string moving = w + ",DIRN(VECN(UE,VE)),MAG(VECN(UE,VE))";
  for (const std::string& e : {"UR(RAD(" + moving + "))", "VR(RAD(" + moving + "))", "UR(TNG(" + moving + "))",
                               "VR(TNG(" + moving + "))", "MRAD(" + moving + ")", "MTNG(" + moving + ")"}) {
    const DiagResult r = ok(e);
    for (const DiagPoint& p : points()) EXPECT_NEAR(r.at(p.i, p.j), 0.0f, 1e-4f) << e << " at " << p.i << "," << p.j;
  }
  const DiagResult named = ok("UR(RAD(" + w + ",0,0))");
  EXPECT_EQ(named.parm, "URAD");
  EXPECT_EQ(named.level1, 500);
}

TEST_F(AboutCentre, MissingInputsGiveMissingPoints) {
  field("HOLE", [](const DiagPoint& p) { return p.i == 1 && p.j == 2 ? M : 1.0f; });
  for (const char* e : {"MRAD(VECN(HOLE,1),CLAT,CLON,0,0)", "MTNG(VECN(1,1),HOLE,CLON,0,0)",
                        "UR(RAD(VECN(1,1),CLAT,CLON,HOLE,1))", "VR(TNG(VECN(1,1),CLAT,CLON,0,HOLE))",
                        "UR(GCIR(HOLE,CLON))", "VR(GCIR(CLAT,HOLE))"}) {
    const DiagResult r = ok(e);
    EXPECT_EQ(r.at(1, 2), M) << e;
    EXPECT_NE(r.at(2, 2), M) << e;
  }
}

// The centre's motion is built in the slots of DIR and SPD: grids the user
// saved, and a grid given as both, stay as they were.
TEST_F(AboutCentre, SavedMotionOperandsAreCopiedFirst) {
  field("D", {90.0f});
  field("S", {2.0f});
  ASSERT_EQ(eval("D//SD").iret, 0);
  ASSERT_EQ(eval("S//SS").iret, 0);
  ASSERT_EQ(eval("CLAT//SLAT").iret, 0);
  for (const char* e : {"MRAD(VECN(0,1),CLAT,CLON,SD,SS)", "UR(TNG(VECN(0,1),SLAT,CLON,SLAT,SS))"}) {
    ok(e);
    EXPECT_EQ(ok("SD").grid.front(), 90.0f) << e;
    EXPECT_EQ(ok("SS").grid.front(), 2.0f) << e;
    EXPECT_EQ(ok("SLAT").grid.front(), 20.0f) << e;
  }
  // From the east at 2: the relative wind gains 2 eastward.
  EXPECT_NEAR(ok("MTNG(VECN(0,0),CLAT,CLON,SD,SS)").at(3, 1), 2.0f, 1e-5f);
}

TEST_F(AboutCentre, GreatCircleDirectionsPointAwayFromTheCentre) {
  const DiagResult u = ok("UR(GCIR(CLAT,CLON))"), v = ok("VR(GCIR(CLAT,CLON))");
  for (const DiagPoint& p : points()) {
    const double b = bearing(p);
    EXPECT_NEAR(u.at(p.i, p.j), at_centre(p) ? 0.0 : -std::sin(b), 1e-4) << p.i << "," << p.j;
    EXPECT_NEAR(v.at(p.i, p.j), at_centre(p) ? 0.0 : -std::cos(b), 1e-4) << p.i << "," << p.j;
  }
  EXPECT_EQ(u.at(3, 3), 0.0f);
  EXPECT_EQ(v.at(3, 3), 0.0f);
  // Due east on the equator.
  centre(0.0f, -100.0f);
  EXPECT_NEAR(ok("UR(GCIR(CLAT,CLON))").at(5, 1), 1.0f, 1e-6f);
  EXPECT_NEAR(ok("VR(GCIR(CLAT,CLON))").at(5, 1), 0.0f, 1e-6f);
}

// A 10 x 10 grid at half-degree steps, about 55 km, for the shadow walk.
class Shadow : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(10, 10, 0.0f, -100.0f, 4.5f, -95.5f));
  }
  // The centre, and the points whose mask is missing.
  void set(float clat, float clon, const std::function<bool(int i, int j)>& masked) {
    field("CLAT", {clat});
    field("CLON", {clon});
    field("MK", [=](const DiagPoint& p) { return masked(p.i, p.j) ? M : 1.0f; });
  }
  struct Pair {
    DiagResult u, v, gu, gv;
    bool kept(int i, int j) const {
      return u.at(i, j) != M && u.at(i, j) == gu.at(i, j) && v.at(i, j) == gv.at(i, j);
    }
    bool lost(int i, int j) const { return u.at(i, j) == M && v.at(i, j) == M; }
  };
  Pair run() {
    Pair r{eval("UR(GCWV(CLAT,CLON,MK))"), eval("VR(GCWV(CLAT,CLON,MK))"), eval("UR(GCIR(CLAT,CLON))"),
           eval("VR(GCIR(CLAT,CLON))")};
    EXPECT_EQ(r.u.iret, 0) << r.u.errst;
    EXPECT_EQ(r.v.iret, 0) << r.v.errst;
    return r;
  }
};

TEST_F(Shadow, AMaskedBlockShadowsWhatLiesBehindIt) {
  // Centre 5 km east of point (5, 5); the block on columns 7 and 8, rows 4 to 6.
  set(2.0f, -97.955f, [](int i, int j) { return (i == 7 || i == 8) && j >= 4 && j <= 6; });
  const Pair r = run();
  for (int j = 4; j <= 6; ++j) {
    EXPECT_TRUE(r.lost(7, j)) << j;
    EXPECT_TRUE(r.lost(8, j)) << j;
  }
  EXPECT_TRUE(r.lost(10, 5));
  EXPECT_TRUE(r.lost(9, 5));
  // Between the centre and the block, on the far side of the centre, and
  // beside the block's shadow.
  for (const auto& [i, j] : {std::pair{6, 5}, {5, 5}, {1, 5}, {5, 1}, {5, 10}, {1, 1}, {1, 10}})
    EXPECT_TRUE(r.kept(i, j)) << i << "," << j;
}

TEST_F(Shadow, PointsNearTheCentreAreNeverShadowed) {
  // Every neighbour of point (5, 5) masked: the point lies 5 km from the
  // centre, so its walk ends before the first cell.
  set(2.0f, -97.955f, [](int i, int j) { return std::abs(i - 5) <= 1 && std::abs(j - 5) <= 1 && !(i == 5 && j == 5); });
  const Pair r = run();
  EXPECT_TRUE(r.kept(5, 5));
  EXPECT_TRUE(r.lost(3, 5));
  EXPECT_TRUE(r.lost(5, 8));
}

TEST_F(Shadow, APathDownTheRightEdgeMeetsNoPointOfTheNextRow) {
  // The centre half a column beyond the last, just above the first row: its
  // home point is (10, 1). The first column is masked on every row above it.
  set(0.1f, -95.25f, [](int i, int j) { return i == 1 && j >= 2; });
  const Pair r = run();
  for (int j = 2; j <= 10; ++j) {
    EXPECT_TRUE(r.kept(10, j)) << j;
    EXPECT_TRUE(r.lost(1, j)) << j;
  }
}

TEST_F(Shadow, ACentreWhoseHomeIsOutsideTheSubsetRange) {
  const struct {
    float clat, clon;
    int ksub1, ksub2;
  } cases[] = {
      {40.0f, -98.0f, 1, 100},  // north of the grid
      {2.0f, -98.0f, 60, 100},  // home point 45
      {2.0f, -98.0f, 1, 40},
  };
  for (const auto& c : cases) {
    set(c.clat, c.clon, [](int, int) { return false; });
    subset(c.ksub1, c.ksub2);
    const DiagResult r = eval("UR(GCWV(CLAT,CLON,MK))");
    EXPECT_EQ(r.iret, DV_CENTRE_OUTSIDE) << c.clat << " " << c.ksub1;
  }
  subset(40, 100);
  EXPECT_EQ(eval("UR(GCWV(CLAT,CLON,MK))").iret, 0);
}

}  // namespace
}  // namespace broma
