#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "device/device.h"
#include "device/plot/plot.h"
#include "support/device_layer.h"
#include "zavlib/cv/cv.h"

namespace broma {
namespace {

using test::Points;

class Polylines : public test::DeviceLayerTest {
 protected:
  void SetUp() override {
    DeviceLayerTest::SetUp();
    window(-100, -100, 1000, 1000);
    cv_seed_hook = [] { return 7u; };
  }
  void draw(const std::vector<float>& x, const std::vector<float>& y, int win = 1) {
    int iret = -1;
    dline(win, static_cast<int>(x.size()), x, y, iret);
    EXPECT_EQ(iret, 0);
  }
  void smoothing(int type, float dens) {
    int a = 0, b = 0, iret = 0;
    float d = 0, t = 0;
    dssmth(type, dens, 1, 0, a, d, b, t, iret);
  }
  // Every point that reached the driver, in order.
  Points all_points() const {
    Points p;
    for (const Points& h : hlines()) p.insert(p.end(), h.begin(), h.end());
    return p;
  }
};

TEST_F(Polylines, RoundedAndDrawnInOneRun) {
  line(1);
  draw({10.5f, -10.5f, 20.4f, 30.0f}, {0.49f, 5.5f, -7.5f, 40.0f});
  EXPECT_EQ(hlines(), (std::vector<Points>{{{11, 0}, {-11, 6}, {20, -8}, {30, 40}}}));
}

TEST_F(Polylines, NothingForNoWidthOrOnePoint) {
  draw({0, 50}, {0, 50});  // no width set yet
  line(1);
  draw({5}, {5});
  draw({}, {});
  EXPECT_TRUE(rec.lines("hline").empty());
}

TEST_F(Polylines, WindowSelectedByNumber) {
  const int l[3] = {0, 0, 10}, b[3] = {0, 0, 10}, r[3] = {100, 100, 20}, t[3] = {100, 100, 20};
  int iret = 0;
  dswndw(l, b, r, t, iret);
  line(1);
  draw({0, 50}, {15, 15}, 3);
  draw({0, 50}, {16, 16}, 7);  // keeps window 3
  draw({0, 50}, {17, 17}, 1);
  EXPECT_EQ(hlines(), (std::vector<Points>{{{10, 15}, {20, 15}},
                                           {{10, 16}, {20, 16}},
                                           {{0, 17}, {50, 17}}}));
}

TEST_F(Polylines, SmoothingLeavesTwoPointsStraight) {
  line(1);
  smoothing(1, 1.0f);
  draw({0, 100}, {0, 100});
  EXPECT_EQ(hlines(), (std::vector<Points>{{{0, 0}, {100, 100}}}));
}

TEST_F(Polylines, SmoothedCurvesThroughTheirPoints) {
  line(1);
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    rec.clear();
    smoothing(type, 2.0f);
    draw({0, 200, 400}, {0, 300, 0});
    const Points p = all_points();
    EXPECT_GT(p.size(), 3u);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front(), (std::pair{0, 0}));
    EXPECT_EQ(p.back(), (std::pair{400, 0}));
    // The apex (200, 300) itself is the inside of a flat run the driver
    // does not need; the curve reaches its height and no higher.
    int top = 0;
    for (auto q : p) top = std::max(top, q.second);
    EXPECT_EQ(top, 300);
  }
  // Other types are not smoothed.
  rec.clear();
  smoothing(3, 2.0f);
  draw({0, 200, 400}, {0, 300, 0});
  EXPECT_EQ(all_points(), (Points{{0, 0}, {200, 300}, {400, 0}}));
}

TEST_F(Polylines, ReductionThinsTheLine) {
  line(1);
  float f = 0;
  int iret = 0;
  dsrduc(0.5f, f, iret);
  std::vector<float> x, y;
  for (int i = 0; i <= 300; ++i) {
    x.push_back(static_cast<float>(i));
    y.push_back(static_cast<float>(i) + (i % 2 == 0 ? 0.0f : 0.01f));
  }
  draw(x, y);
  const Points p = all_points();
  EXPECT_LT(p.size(), 20u);
  ASSERT_GE(p.size(), 2u);
  EXPECT_EQ(p.front(), (std::pair{0, 0}));
  EXPECT_EQ(p.back(), (std::pair{300, 300}));
  // Off again: every point arrives.
  rec.clear();
  dsrduc(0.0f, f, iret);
  draw(x, y);
  EXPECT_EQ(all_points().size(), x.size());
}

// The counts the curve routines give reach the driver: a 115-unit segment
// at density 1 on the X device's curve scale of 25 gets nint(4.6) = 5
// spline points inside it and int(4.6) + 1 = 5 parametric steps.
TEST_F(Polylines, SmoothedPointCountsReachTheDriver) {
  line(1);
  const struct {
    int type;
    float dens;
    std::size_t points;
  } cases[] = {
      {1, 1.0f, 3 + 5 + 5},
      {2, 1.0f, 1 + 5 + 5},
      {1, 2.0f, 3 + 9 + 9},   // nint(9.2)
      {2, 2.0f, 1 + 10 + 10},  // int(9.2) + 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " density " << c.dens);
    rec.clear();
    smoothing(c.type, c.dens);
    draw({0, 115, 115}, {0, 0, 115});
    const auto h = hlines();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].size(), c.points);
    EXPECT_EQ(h[0].front(), (std::pair{0, 0}));
    EXPECT_EQ(h[0].back(), (std::pair{115, 115}));
  }
}

// 900-unit sides at density 1112 get 40,032 spline points (40,033
// parametric steps) each: past the 80,000 a curve may hold, so the line is
// drawn as it is. At density 1111 (39,996 a side) the spline is drawn.
TEST_F(Polylines, CurveBeyondTheBuffersDrawsTheLine) {
  line(1);
  const std::vector<float> x{0, 900, 900}, y{0, 0, 900};
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    rec.clear();
    smoothing(type, 1112.0f);
    draw(x, y);
    EXPECT_EQ(hlines(), (std::vector<Points>{{{0, 0}, {900, 0}, {900, 900}}}));
  }
  rec.clear();
  smoothing(1, 1111.0f);
  draw(x, y);
  const Points p = all_points();
  EXPECT_GT(p.size(), 1000u);  // many coincide once rounded
  EXPECT_EQ(p.back(), (std::pair{900, 900}));
}

// A reduced arc reaches the driver as the reduction gives it for the
// filter scaled by the device's bscalf, then smoothed when asked.
TEST_F(Polylines, ReducedArcReachesTheDriver) {
  line(1);
  std::vector<float> x, y;
  for (int i = 0; i <= 400; ++i) {
    const double a = 0.3 + 1.0 * i / 400;  // no vertical or horizontal run
    x.push_back(static_cast<float>(100 + 800 * std::cos(a)));
    y.push_back(static_cast<float>(100 + 800 * std::sin(a)));
  }
  float f = 0;
  int iret = 0;
  dsrduc(2.0f, f, iret);
  std::vector<float> rx(kCurvePoints), ry(kCurvePoints);
  int nr = 0;
  cv_rduc(static_cast<int>(x.size()), x, y, 2.0f * devchr.bscalf, nr, rx, ry, iret);
  ASSERT_GT(nr, 10);
  ASSERT_LT(nr, 200);
  Points want;
  for (int i = 0; i < nr; ++i) {
    const auto k = static_cast<std::size_t>(i);
    want.emplace_back(static_cast<int>(std::lround(rx[k])), static_cast<int>(std::lround(ry[k])));
  }
  draw(x, y);
  EXPECT_EQ(all_points(), want);

  // Reduced first, then smoothed through the reduced points.
  rec.clear();
  smoothing(2, 4.0f);
  std::vector<float> sx(kCurvePoints), sy(kCurvePoints);
  int ns = 0;
  cv_prmt(nr, rx, ry, 4.0f, kCurvePoints, devchr.crvscl, 0, 0, ns, sx, sy, iret);
  ASSERT_GT(ns, nr);
  draw(x, y);
  EXPECT_EQ(all_points().size(), static_cast<std::size_t>(ns));
}

TEST_F(Polylines, VgTakesTheRealPoints) {
  device("VG", test::DeviceTable::xw, 0, 0, 100, 100);
  line(1);
  rec.clear();
  draw({1.5f, 2.25f}, {3, 4});
  EXPECT_EQ(rec.lines(), (std::vector<std::string>{"hrline 2 1.5 2.25 3 4"}));
}

// More points than the buffers hold: consecutive pieces sharing their ends.
TEST_F(Polylines, LongLineInPiecesThatJoin) {
  line(1);
  constexpr int kPoints = 100000;
  std::vector<float> x, y;
  for (int i = 0; i < kPoints; ++i) {
    x.push_back(static_cast<float>(i % 1000));
    y.push_back(static_cast<float>((i / 1000) * 5 + i % 2));
  }
  draw(x, y);
  const auto h = hlines();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].size(), static_cast<std::size_t>(kGBuffSize));
  EXPECT_EQ(h[0].back(), h[1].front());
  Points joined = h[0];
  joined.insert(joined.end(), h[1].begin() + 1, h[1].end());
  ASSERT_EQ(joined.size(), static_cast<std::size_t>(kPoints));
  for (int i = 0; i < kPoints; ++i)
    ASSERT_EQ(joined[static_cast<std::size_t>(i)],
              (std::pair{static_cast<int>(x[static_cast<std::size_t>(i)]),
                         static_cast<int>(y[static_cast<std::size_t>(i)])}))
        << i;
}

}  // namespace
}  // namespace broma
