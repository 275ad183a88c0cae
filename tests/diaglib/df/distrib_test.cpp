#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/missing.h"
#include "support/diag_grids.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

// One point: the operands A, B, C (and D) of the expression, and the
// value wanted within the tolerance.
struct PointCase {
  std::vector<float> operands;
  float want, tolerance;
};

class Distributions : public test::DiagTest {
 protected:
  // The cases side by side, a column each, the second row repeating the
  // first.
  DiagResult points(std::string_view expr, const std::vector<PointCase>& cases) {
    const std::size_t n = cases.size();
    navigation(test::ced_nav(static_cast<int>(n), 2, 10.0f, -100.0f, 11.0f, -90.0f));
    for (std::size_t o = 0; o < cases.front().operands.size(); ++o) {
      std::vector<float> values(2 * n);
      for (std::size_t k = 0; k < n; ++k) values[k] = values[n + k] = cases[k].operands.at(o);
      field(std::string(1, static_cast<char>('A' + o)), values);
    }
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    for (std::size_t k = 0; k < n && k < r.grid.size(); ++k)
      EXPECT_NEAR(r.grid[k], cases[k].want, cases[k].tolerance) << expr << " case " << k;
    return r;
  }
};

constexpr float M = RMISSD;
constexpr int kKx = 15, kKy = 10;

double normal_cdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// The quantile found independently: bisection on the complementary error
// function.
double bisected_quantile(double p) {
  double lo = -10.0, hi = 10.0;
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    (normal_cdf(mid) < p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

class DistributionGrid : public Distributions {
 protected:
  void SetUp() override {
    Distributions::SetUp();
    navigation(test::ced_nav(kKx, kKy, 10.0f, -100.0f, 30.0f, -70.0f));
  }
  // A field whose value at element k (from 0) is fn(k).
  void by_element(std::string_view parm, const std::function<float(int)>& fn) {
    field(parm, [fn](const DiagPoint& p) { return fn((p.j - 1) * kKx + p.i - 1); });
  }
};

TEST_F(DistributionGrid, NormalProbabilityAgainstTheErrorFunction) {
  // z from -7 to 7 in steps of 0.1 (141 of the 150 points).
  const auto z = [](int k) { return -7.0f + 0.1f * static_cast<float>(std::min(k, 140)); };
  by_element("X", [&](int k) { return 2.0f * z(k) + 3.0f; });
  const DiagResult r = eval("NCDF(X,3,2)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  for (int k = 0; k <= 140; ++k) {
    const float zk = (2.0f * z(k) + 3.0f - 3.0f) / 2.0f;
    EXPECT_NEAR(r.grid[static_cast<std::size_t>(k)], normal_cdf(zk), 5e-6) << "z " << zk;
  }
}

TEST_F(Distributions, NormalProbabilityPoints) {
  // X, MEAN, SD.
  const DiagResult r = points("NCDF(A,B,C)", {
      {{1.96f, 0.0f, 1.0f}, 0.975002f, 1e-6f},  // the familiar quantile
      {{5.0f, 5.0f, 2.0f}, 0.5f, 0.0f},         // exactly a half at the mean
      {{7.5f, 0.0f, 1.0f}, 1.0f, 0.0f},         // beyond the tails, exactly
      {{-7.5f, 0.0f, 1.0f}, 0.0f, 0.0f},
      {{1.0f, 0.0f, 0.0f}, M, 0.0f},            // no spread
      {{1e-5f, 0.0f, 9e-6f}, M, 0.0f},          // just too narrow
      {{1e-5f, 0.0f, 2e-5f}, 0.691462f, 2e-6f}, // narrow but usable: z = 0.5
      {{M, 0.0f, 1.0f}, M, 0.0f},
      {{0.0f, M, 1.0f}, M, 0.0f},
  });
  EXPECT_EQ(r.parm, "NCDFAB");
}

TEST_F(DistributionGrid, NormalQuantileAgainstBisection) {
  // p from 0.001 to 0.999 over the grid, both tails and the centre.
  const auto p = [](int k) { return 0.001f + 0.998f * static_cast<float>(k) / static_cast<float>(kKx * kKy - 1); };
  by_element("P", p);
  const DiagResult r = eval("INCD(P,0,1)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  for (int k = 0; k < kKx * kKy; ++k) {
    const float pk = p(k);
    if (std::fabs(pk - 0.5f) < 1e-4f) continue;
    EXPECT_NEAR(r.grid[static_cast<std::size_t>(k)], bisected_quantile(pk), 1e-6) << "p " << pk;
  }
}

TEST_F(Distributions, NormalQuantilePoints) {
  // P, MEAN, SD.
  points("INCD(A,B,C)", {
      {{0.50004f, 4.25f, 3.0f}, 4.25f, 0.0f},  // the centre is the mean itself
      {{0.0f, 0.0f, 1.0f}, M, 0.0f},
      {{1.0f, 0.0f, 1.0f}, M, 0.0f},
      {{0.3f, 0.0f, 0.0f}, M, 0.0f},
      {{0.01f, 0.0f, 1.0f}, -2.3263479f, 1e-6f},  // the lower-tail branch
      {{0.975f, 10.0f, 2.0f}, 13.919928f, 4e-6f}, // the upper-tail branch, scaled
  });
}

TEST_F(DistributionGrid, TwoPieceNormalAndItsInverse) {
  // x from 2.5 left spreads below the mode to 2.5 right spreads above it.
  constexpr float kMode = 10.0f, kLeft = 2.0f, kRight = 5.0f;
  const auto x = [&](int k) {
    const float t = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(kKx * kKy - 1);
    return kMode + 2.5f * t * (t < 0.0f ? kLeft : kRight);
  };
  by_element("X", x);
  const DiagResult at_mode = eval("BNCDF(10,10,2,5)");
  ASSERT_EQ(at_mode.iret, 0) << at_mode.errst;
  EXPECT_FLOAT_EQ(at_mode.grid[0], kLeft / (kLeft + kRight));

  const DiagResult back = eval("IBNCD(BNCDF(X,10,2,5),10,2,5)");
  ASSERT_EQ(back.iret, 0) << back.errst;
  for (int k = 0; k < kKx * kKy; ++k) {
    const float xk = x(k);
    EXPECT_NEAR(back.grid[static_cast<std::size_t>(k)], xk, 1e-4f * (xk < kMode ? kLeft : kRight)) << "x " << xk;
  }

  // Equal spreads make it the normal distribution.
  const DiagResult two = eval("BNCDF(X,10,3,3)"), one = eval("NCDF(X,10,3)");
  for (int k = 0; k < kKx * kKy; ++k)
    EXPECT_NEAR(two.grid[static_cast<std::size_t>(k)], one.grid[static_cast<std::size_t>(k)], 1e-6) << "x " << x(k);
}

TEST_F(Distributions, TwoPieceMissingPoints) {
  // X or P, MODE, SDL, SDR: a narrow spread on either side, a missing
  // operand, probabilities at 0 and 1.
  points("BNCDF(A,B,C,D)", {
      {{1.0f, 0.0f, 9e-6f, 1.0f}, M, 0.0f},
      {{1.0f, 0.0f, 1.0f, 9e-6f}, M, 0.0f},
      {{M, 0.0f, 1.0f, 1.0f}, M, 0.0f},
      {{1.0f, 0.0f, 1.0f, M}, M, 0.0f},
      {{1.0f, 0.0f, 1.0f, 1.0f}, 0.841345f, 1e-6f},
  });
  points("IBNCD(A,B,C,D)", {
      {{0.5f, 0.0f, 9e-6f, 1.0f}, M, 0.0f},
      {{0.5f, 0.0f, 1.0f, 9e-6f}, M, 0.0f},
      {{0.0f, 0.0f, 1.0f, 1.0f}, M, 0.0f},
      {{1.0f, 0.0f, 1.0f, 1.0f}, M, 0.0f},
      {{0.5f, M, 1.0f, 1.0f}, M, 0.0f},
  });
}

TEST_F(Distributions, UnionOfTwoEvents) {
  // P1, P2, W.
  points("PAUB(A,B,C)", {
      {{0.3f, 0.5f, 0.0f}, 0.5f, 1e-6f},   // fully dependent: the larger
      {{0.3f, 0.5f, 1.0f}, 0.65f, 1e-6f},  // independent
      {{0.3f, 0.5f, 2.0f}, 0.65f, 1e-6f},  // weights clamped to 0..1
      {{0.5f, 0.3f, -1.0f}, 0.5f, 1e-6f},
      {{0.9f, 0.9f, 1.0f}, 0.99f, 1e-6f},
      {{0.8f, 0.9f, 0.5f}, 0.8f + 0.9f - 0.8f * std::sqrt(0.9f), 1e-6f},
      {{1.5f, 0.9f, 0.0f}, 1.0f, 0.0f},   // the sum clamped
      {{M, 0.5f, 1.0f}, M, 0.0f},
  });
}

}  // namespace
}  // namespace broma
