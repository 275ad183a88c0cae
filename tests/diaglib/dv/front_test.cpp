#include <cmath>
#include <string>

#include "common/missing.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;
constexpr double kR = 6371200.0;
constexpr double kRad = 0.017453292519943295;
// Theta rising by 1 K per 100 km.
constexpr double G = 1e-5;
// WNAN(0): u = 0.2 x, v = -0.2 y per km, stretching 4e-4 per second along x.
constexpr double D = 4e-4;

// A 9 x 9 CED grid from 2 S to 2 N, the equator on row 5, where the map
// factors are near 1 and their derivative products near 0.
class Front : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    navigation(test::ced_nav(9, 9, -2, -2, 2, 2));
  }
  void wind(const std::string& name, const test::DiagFieldFn& u, const test::DiagFieldFn& v) {
    field("U" + name, u);
    field("V" + name, v);
  }
  DiagResult ok(const std::string& expr) {
    DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return r;
  }
  bool interior(const DiagPoint& p) const { return p.i > 1 && p.j > 1 && p.i < kx() && p.j < ky(); }
  static bool near(float got, double want, double rel) { return std::fabs(got - want) <= rel * std::fabs(want); }
};

TEST_F(Front, PureDeformationAcrossAndAlongTheGradient) {
  field("N", [](const DiagPoint& p) { return static_cast<float>(300.0 + G * kR * p.lat * kRad); });
  field("E", [](const DiagPoint& p) { return static_cast<float>(300.0 + G * kR * p.lon * kRad); });
  const struct {
    const char* theta;
    double frnt, qx, qy;
  } cases[] = {
      // Dilatation along x piles up isentropes that run east-west...
      {"N", G * D * 5.4e8, 0.0, D * G / 2},
      // ...and pulls apart those that run north-south.
      {"E", -G * D * 5.4e8, -D * G / 2, 0.0},
  };
  for (const auto& c : cases) {
    const std::string t = c.theta;
    const DiagResult frnt = ok("FRNT(" + t + ",WNAN(0))"), qx = ok("UR(QVEC(" + t + ",WNAN(0)))"),
                     qy = ok("VR(QVEC(" + t + ",WNAN(0)))");
    const double qscale = D * G / 2;
    for (const DiagPoint& p : points()) {
      if (!interior(p)) continue;
      EXPECT_TRUE(near(frnt.at(p.i, p.j), c.frnt, 0.01)) << t << " FRNT " << frnt.at(p.i, p.j) << " at " << p.i << "," << p.j;
      EXPECT_NEAR(qx.at(p.i, p.j), c.qx, 0.01 * qscale) << t << " Qx at " << p.i << "," << p.j;
      EXPECT_NEAR(qy.at(p.i, p.j), c.qy, 0.01 * qscale) << t << " Qy at " << p.i << "," << p.j;
    }
  }
  EXPECT_EQ(ok("FRNT(N,WNAN(0))").parm, "FRNTNUWA0");
}

TEST_F(Front, FrontogenesisPointRules) {
  field("FLAT", {300.0f});
  field("N", [](const DiagPoint& p) { return static_cast<float>(300.0 + G * kR * p.lat * kRad); });
  // Pure divergence: no stretching and no shearing.
  constexpr double c = 1e-5;
  wind("DV", [](const DiagPoint& p) { return static_cast<float>(c * kR * p.lon * kRad); },
       [](const DiagPoint& p) { return static_cast<float>(c * kR * p.lat * kRad); });
  for (float x : ok("FRNT(FLAT,WNAN(0))").grid) EXPECT_EQ(x, M);
  const DiagResult frnt = ok("FRNT(N,DV)"), g = ok("MAG(GRAD(N))"), div = ok("DIV(DV)");
  for (const DiagPoint& p : points()) {
    if (!interior(p) || p.j != 5) continue;
    const double want = -5.4e8 * g.at(p.i, p.j) * div.at(p.i, p.j);
    EXPECT_TRUE(near(frnt.at(p.i, p.j), want, 1e-5)) << frnt.at(p.i, p.j) << " " << want << " at " << p.i;
  }
}

TEST_F(Front, RoundingPastOneIsMissingNotClamped) {
  // On the equator row mx = my = 1, so theta as a function of i + j has
  // equal x and y gradients there, of a size that changes along the row;
  // a wind u = b y, v = b x shears with its axis at 45 degrees, along the
  // gradient, so s = 1 up to the rounding of |GRAD| and of the axis.
  navigation(test::ced_nav(61, 3, -0.5, -2, 0.5, 28));
  field("T", [](const DiagPoint& p) {
    const double n = p.i + p.j;
    return static_cast<float>(300.0 + 0.37 * n + 0.013 * n * n);
  });
  constexpr double b = 1e-5;
  wind("S", [](const DiagPoint& p) { return static_cast<float>(b * kR * p.lat * kRad); },
       [](const DiagPoint& p) { return static_cast<float>(b * kR * p.lon * kRad); });
  const DiagResult frnt = ok("FRNT(T,S)"), tx = ok("UR(GRAD(T))"), ty = ok("VR(GRAD(T))"), g = ok("MAG(GRAD(T))"),
                   a = ok("ATN2(SHR(S),STR(S))"), d = ok("MAG(VECR(SHR(S),STR(S)))");
  int past = 0, within = 0;
  for (int i = 2; i < kx(); ++i) {
    const float psi = 0.5f * a.at(i, 2);
    const float s = static_cast<float>((tx.at(i, 2) * std::cos(static_cast<double>(psi)) +
                                        ty.at(i, 2) * std::sin(static_cast<double>(psi))) /
                                       g.at(i, 2));
    if (s > 1.0f) {
      ++past;
      EXPECT_EQ(frnt.at(i, 2), M) << i;
    } else {
      ++within;
      // Deformation d along the gradient, no divergence: -d 5.4e8 |GRAD|.
      const double want = -static_cast<double>(d.at(i, 2)) * 5.4e8 * g.at(i, 2);
      EXPECT_TRUE(near(frnt.at(i, 2), want, 1e-3)) << frnt.at(i, 2) << " " << want << " at " << i;
    }
  }
  EXPECT_GT(past, 0);
  EXPECT_GT(within, 0);
}

TEST_F(Front, QVectorOfAUniformWindAndAHoleInTheta) {
  field("T", [](const DiagPoint& p) {
    return p.i == 5 && p.j == 3 ? M : static_cast<float>(300.0 + G * kR * (p.lat + p.lon) * kRad);
  });
  wind("W", [](const DiagPoint&) { return 5.0f; }, [](const DiagPoint&) { return 3.0f; });
  const DiagResult qx = ok("UR(QVEC(T,W))"), qy = ok("VR(QVEC(T,W))");
  for (int i = 1; i <= kx(); ++i) {
    EXPECT_EQ(qx.at(i, 5), 0.0f) << i;
    EXPECT_EQ(qy.at(i, 5), 0.0f) << i;
  }
  // The hole spoils the centred differences of its four neighbours, where
  // the wind is whole.
  for (const auto& [i, j] : {std::pair{4, 3}, {6, 3}, {5, 2}, {5, 4}}) {
    EXPECT_EQ(qx.at(i, j), M) << i << "," << j;
    EXPECT_EQ(qy.at(i, j), M) << i << "," << j;
  }
  EXPECT_NE(qx.at(2, 2), M);
  EXPECT_EQ(qx.parm, "UQVECTUW");
}

}  // namespace
}  // namespace broma
