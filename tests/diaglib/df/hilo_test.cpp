#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/missing.h"
#include "diaglib/dg/dg.h"
#include "diaglib/dg/dg_hilo.h"
#include "diaglib/dg/dgcmn.h"
#include "support/diag_grids.h"
#include "support/plot_world.h"

namespace broma {
namespace {

using test::DiagPoint;
using test::DiagResult;

constexpr float M = RMISSD;

struct Mark {
  int i, j;
  float v;
  bool operator==(const Mark&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Mark& m) { return os << "(" << m.i << "," << m.j << ")=" << m.v; }
using Marks = std::vector<Mark>;

// The points a result marks, in scan order.
Marks marks(const DiagResult& r) {
  Marks out;
  for (int j = 1; j <= r.igy; ++j)
    for (int i = 1; i <= r.igx; ++i)
      if (r.at(i, j) != M) out.push_back({i, j, r.at(i, j)});
  return out;
}

using Spikes = std::map<std::pair<int, int>, float>;

class Extrema : public test::DiagTest {
 protected:
  void SetUp() override {
    DiagTest::SetUp();
    test::ced_map(0.0f);
    regional();
  }
  // 20 by 16 points, a degree apart.
  void regional() { navigation(test::ced_nav(20, 16, 20, -120, 35, -101)); }
  // Values at a few points over a background.
  void spikes(const Spikes& at, float background = 0.0f) {
    field("F", [at, background](const DiagPoint& p) {
      const auto it = at.find({p.i, p.j});
      return it == at.end() ? background : it->second;
    });
  }
  Marks found(std::string_view expr) {
    const DiagResult r = eval(expr);
    EXPECT_EQ(r.iret, 0) << expr << ": " << r.errst;
    return marks(r);
  }
};

TEST_F(Extrema, ASinglePeakAndASingleTrough) {
  spikes({{{7, 9}, 12.5f}}, 1.0f);
  const DiagResult r = eval("HIGH(F,2)");
  ASSERT_EQ(r.iret, 0) << r.errst;
  EXPECT_EQ(marks(r), (Marks{{7, 9, 12.5f}}));
  EXPECT_EQ(r.parm, "HIGHF");
  // Around a lone trough nothing is higher: the ring about it is a
  // plateau of maxima, marked once where it comes nearest its centre
  // first (the trough is no member).
  spikes({{{14, 5}, -3.0f}}, 1.0f);
  EXPECT_EQ(found("LOWS(F,2)"), (Marks{{14, 5, -3.0f}}));
  EXPECT_EQ(found("HIGH(F,2)"), (Marks{{14, 4, 1.0f}}));
}

// Bell-shaped bumps up and down on a gentle slope, which leaves no
// extremum of its own.
TEST_F(Extrema, EveryBumpOnceWithItsValue) {
  struct Bump {
    int i, j;
    float height;
  };
  const std::vector<Bump> bumps = {{5, 5, 10.0f}, {14, 6, 7.0f}, {8, 12, 5.0f}, {16, 12, -8.0f}, {10, 4, -6.0f}};
  const auto f = [bumps](const DiagPoint& p) {
    float v = 0.01f * static_cast<float>(p.i);
    for (const Bump& b : bumps) {
      const float d2 = static_cast<float>((p.i - b.i) * (p.i - b.i) + (p.j - b.j) * (p.j - b.j));
      v += b.height * std::exp(-d2 / (2.0f * 1.5f * 1.5f));
    }
    return v;
  };
  field("F", f);
  const auto value = [&](int i, int j) { return f({i, j}); };
  EXPECT_EQ(found("HIGH(F,2)"), (Marks{{5, 5, value(5, 5)}, {14, 6, value(14, 6)}, {8, 12, value(8, 12)}}));
  EXPECT_EQ(found("LOWS(F,2)"), (Marks{{10, 4, value(10, 4)}, {16, 12, value(16, 12)}}));
}

TEST_F(Extrema, APlateauIsMarkedAtItsMostCentralPoint) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> plateau;
    Mark want;
  };
  const std::vector<Case> cases = {
      {"a square", {{8, 6}, {9, 6}, {10, 6}, {8, 7}, {9, 7}, {10, 7}, {8, 8}, {9, 8}, {10, 8}}, {9, 7, 4.0f}},
      // Two members equally near the centre: the first gathered wins.
      {"a bar", {{8, 7}, {9, 7}, {10, 7}, {11, 7}}, {9, 7, 4.0f}},
  };
  for (const Case& c : cases) {
    Spikes at;
    for (const auto& p : c.plateau) at[p] = 4.0f;
    spikes(at);
    EXPECT_EQ(found("HIGH(F,2)"), (Marks{c.want})) << c.what;
  }
}

TEST_F(Extrema, AConstantGridHasNone) {
  field("F", {3.0f});
  EXPECT_EQ(found("HIGH(F,2)"), Marks{});
  EXPECT_EQ(found("LOWS(F,2)"), Marks{});
}

TEST_F(Extrema, NeighbouringPeaksWithinTheRadius) {
  spikes({{{8, 8}, 10.0f}, {{10, 9}, 9.0f}});
  EXPECT_EQ(found("HIGH(F,3)"), (Marks{{8, 8, 10.0f}})) << "the lower one dropped";
  // Equally near their centre: the first in scan order stands for both.
  spikes({{{8, 8}, 10.0f}, {{10, 8}, 10.0f}});
  EXPECT_EQ(found("HIGH(F,3)"), (Marks{{8, 8, 10.0f}})) << "equal ones merged";
}

TEST_F(Extrema, TheRadiusOperand) {
  struct Case {
    const char* radius;
    std::size_t marks;
  };
  // Peaks three columns apart: one hides the other from radius 3 on.
  const std::vector<Case> cases = {{"2", 2}, {"2.4", 2}, {"2.5", 1}, {"3", 1}, {"0", 1}, {"0.4", 1}};
  spikes({{{8, 8}, 10.0f}, {{11, 8}, 9.0f}});
  for (const Case& c : cases)
    EXPECT_EQ(found("HIGH(F," + std::string(c.radius) + ")").size(), c.marks) << "radius " << c.radius;
}

TEST_F(Extrema, TheEdgesAndTheDisplaySubareaAreNotSearched) {
  spikes({{{2, 8}, 10.0f}, {{12, 15}, 11.0f}, {{10, 8}, 9.0f}, {{17, 4}, 8.0f}});
  // Within the radius of an edge on a grid that does not wrap.
  EXPECT_EQ(found("HIGH(F,2)"), (Marks{{17, 4, 8.0f}, {10, 8, 9.0f}}));
  EXPECT_EQ(found("HIGH(F,1)"), (Marks{{17, 4, 8.0f}, {2, 8, 10.0f}, {10, 8, 9.0f}, {12, 15, 11.0f}}));
  // The display covers columns 5 to 14 and rows 3 to 12 only.
  _dgarea.kgxmin = 5, _dgarea.kgxmax = 14, _dgarea.kgymin = 3, _dgarea.kgymax = 12;
  EXPECT_EQ(found("HIGH(F,1)"), (Marks{{10, 8, 9.0f}}));
}

TEST_F(Extrema, ANarrowDisplaySubareaStillSearches) {
  spikes({{{10, 8}, 9.0f}});
  eval("HIGH(F,1)");
  // A radius beyond the subarea falls back to half its width, at least 1.
  _dgarea.kgxmin = 9, _dgarea.kgxmax = 11, _dgarea.kgymin = 7, _dgarea.kgymax = 9;
  EXPECT_EQ(found("HIGH(F,40)"), (Marks{{10, 8, 9.0f}}));
}

TEST_F(Extrema, CandidatesOffTheMapAreDropped) {
  spikes({{{5, 5}, 10.0f}, {{16, 12}, 9.0f}});
  EXPECT_EQ(found("HIGH(F,2)").size(), 2u);
  // The map now covers the south-west of the grid only (to 28 N, 112 W).
  test::lcc_map(-115.0f, 18.0f, -122.0f, 28.0f, -112.0f);
  EXPECT_EQ(found("HIGH(F,2)"), (Marks{{5, 5, 10.0f}}));
}

TEST_F(Extrema, AcrossTheSeamOfAGlobalGrid) {
  // Ten-degree grid from the south to the north pole, its last column
  // (360 E) repeating the first.
  navigation(test::ced_nav(37, 19, -90, 0, 90, 0));
  const auto at = [](const DiagPoint& p) {
    const int lon = static_cast<int>(std::lround(p.lon + 360.0f)) % 360;
    if (p.j != 10) return 0.0f;
    if (lon == 10) return 10.0f;   // column 2
    if (lon == 350) return 12.0f;  // column 36, two columns west across the seam
    return 0.0f;
  };
  field("F", at);
  EXPECT_EQ(found("HIGH(F,2)"), (Marks{{36, 10, 12.0f}}));
  EXPECT_EQ(found("HIGH(F,1)"), (Marks{{2, 10, 10.0f}, {36, 10, 12.0f}}));
}

TEST_F(Extrema, OverThePoleOfAGlobalGrid) {
  navigation(test::ced_nav(37, 19, -90, 0, 90, 0));
  // At 80 N, 10 E and 190 E lie two rows apart across the pole.
  field("F", [](const DiagPoint& p) {
    const int lon = static_cast<int>(std::lround(p.lon + 360.0f)) % 360;
    if (p.j != 18) return 0.0f;
    return lon == 10 ? 10.0f : lon == 190 ? 12.0f : 0.0f;
  });
  EXPECT_EQ(found("HIGH(F,2)"), (Marks{{20, 18, 12.0f}}));
  EXPECT_EQ(found("HIGH(F,1)"), (Marks{{2, 18, 10.0f}, {20, 18, 12.0f}}));
}

TEST_F(Extrema, AFullCandidateTableWarnsAndStillAnswers) {
  // Isolated spikes at every second point: far over 256 candidates.
  navigation(test::ced_nav(60, 40, -20, -120, 19, -61));
  field("F", [](const DiagPoint& p) { return p.i % 2 == 0 && p.j % 2 == 0 ? 1.0f : 0.0f; });
  const DiagResult high = eval("HIGH(F,1)");
  ASSERT_EQ(high.iret, 0) << high.errst;
  EXPECT_NE(high.out.find("Over 256 candidate maxima"), std::string::npos) << high.out;
  const Marks peaks = marks(high);
  ASSERT_EQ(peaks.size(), 256u);
  // The first 256 in scan order: 29 a row from the bottom up.
  EXPECT_EQ(peaks.back(), (Mark{2 * 24, 18, 1.0f}));

  const DiagResult lows = eval("LOWS(F,1)");
  ASSERT_EQ(lows.iret, 0) << lows.errst;
  EXPECT_NE(lows.out.find("Over 256 candidate minima"), std::string::npos) << lows.out;
  EXPECT_FALSE(marks(lows).empty());
}

}  // namespace
}  // namespace broma
