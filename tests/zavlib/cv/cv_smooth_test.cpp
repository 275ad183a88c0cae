#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zavlib/cv/cv.h"

namespace broma {
namespace {

struct Line {
  std::vector<float> x, y;
  std::size_t size() const { return x.size(); }
};

struct Curve {
  int iret = 99;
  Line pts;
};

// The X device's curve scale: density 1 inserts one point per 25 units.
inline constexpr float kCurveScale = 25.0f;

Curve spline(const Line& in, float dens, std::size_t room = kCurvePoints) {
  Curve c;
  std::vector<float> xo(room, -1), yo(room, -1);
  int nout = -1;
  dsplin(1, static_cast<int>(in.size()), in.x, in.y, dens, kCurveScale, nout, xo, yo, c.iret);
  xo.resize(static_cast<std::size_t>(nout));
  yo.resize(static_cast<std::size_t>(nout));
  c.pts = {xo, yo};
  return c;
}

Curve prmt(const Line& in, float dens, int istrt = 0, int iend = 0, int maxpts = kCurvePoints,
           float crvscl = 25.0f) {
  Curve c;
  std::vector<float> xo(kCurvePoints, -1), yo(kCurvePoints, -1);
  int nout = -1;
  cv_prmt(static_cast<int>(in.size()), in.x, in.y, dens, maxpts, crvscl, istrt, iend, nout, xo,
          yo, c.iret);
  xo.resize(static_cast<std::size_t>(nout));
  yo.resize(static_cast<std::size_t>(nout));
  c.pts = {xo, yo};
  return c;
}

void expect_points(const Line& got, const Line& want, float tol, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got.x[i], want.x[i], tol) << what << " point " << i;
    EXPECT_NEAR(got.y[i], want.y[i], tol) << what << " point " << i;
  }
}

class Smoothing : public ::testing::Test {};

TEST_F(Smoothing, CollinearPointsStayOnTheLineEvenlySpaced) {
  // Chords of 50: two points inserted in each, a step of 50/3 along the line.
  const Line in{{0, 30, 60}, {0, 40, 80}};
  const Curve c = spline(in, 1.0f);
  EXPECT_EQ(c.iret, CV_OK);
  Line want;
  for (int k = 0; k <= 6; ++k) {
    want.x.push_back(10.0f * static_cast<float>(k));
    want.y.push_back(40.0f / 3.0f * static_cast<float>(k));
  }
  expect_points(c.pts, want, 1e-3f, "spline");
}

TEST_F(Smoothing, PointCountsPerSegment) {
  // A 100-unit segment at density 1: 4 spline points inside it, 5 steps of
  // the parametric curve; a segment shorter than half the spacing (10 of
  // 25): none inside, one step.
  const struct {
    Line in;
    int spline_n, prmt_n;
  } cases[] = {
      {{{0, 100, 100}, {0, 0, 100}}, 3 + 4 + 4, 1 + 5 + 5},
      {{{0, 100, 110}, {0, 0, 0}}, 3 + 4 + 0, 1 + 5 + 1},
      {{{0, 12.5f, 200}, {0, 0, 0}}, 3 + 1 + 8, 1 + 1 + 8},  // 12.5/25 rounds half up
  };
  for (const auto& c : cases) {
    EXPECT_EQ(spline(c.in, 1.0f).pts.size(), static_cast<std::size_t>(c.spline_n));
    EXPECT_EQ(prmt(c.in, 1.0f).pts.size(), static_cast<std::size_t>(c.prmt_n));
  }
  // The spline's inserted points divide the chord evenly on a straight piece.
  const Curve s = spline({{0, 100}, {0, 0}}, 1.0f);
  expect_points(s.pts, {{0, 20, 40, 60, 80, 100}, {0, 0, 0, 0, 0, 0}}, 1e-3f, "100 units");
}

TEST_F(Smoothing, BothCurvesPassThroughEveryPoint) {
  const Line in{{0, 100, 150, 300}, {0, 80, -20, 10}};
  const Curve s = spline(in, 1.0f);
  const Curve p = prmt(in, 1.0f);
  for (const Curve* c : {&s, &p}) {
    ASSERT_EQ(c->iret, CV_OK);
    for (std::size_t j = 0; j < in.size(); ++j) {
      bool hit = false;
      for (std::size_t k = 0; k < c->pts.size(); ++k)
        hit = hit || (c->pts.x[k] == in.x[j] && c->pts.y[k] == in.y[j]);
      EXPECT_TRUE(hit) << "point " << j;
    }
    EXPECT_EQ(c->pts.x.front(), 0.0f);
    EXPECT_EQ(c->pts.x.back(), 300.0f);
  }
  // The spline bends: its inserted points leave the chords.
  EXPECT_GT(std::fabs(s.pts.y[1] - 0.8f * s.pts.x[1]), 0.5f);
}

TEST_F(Smoothing, RepeatedPointsAreDroppedFirst) {
  const Line abc{{0, 60, 90}, {0, 40, 0}};
  const Curve s = spline(abc, 1.0f);
  const Curve p = prmt(abc, 1.0f);
  for (const Line& in : {Line{{0, 0, 60, 90}, {0, 0, 40, 0}},
                         Line{{0, 0, 0, 60, 90}, {0, 0, 0, 40, 0}},
                         Line{{0, 60, 60, 90}, {0, 40, 40, 0}}}) {
    expect_points(spline(in, 1.0f).pts, s.pts, 0.0f, "spline");
    expect_points(prmt(in, 1.0f).pts, p.pts, 0.0f, "prmt");
  }
}

TEST_F(Smoothing, TooFewDistinctPointsComeBackAsTheyAre) {
  for (const Line& in : {Line{{5, 5, 5}, {7, 7, 7}}, Line{{5}, {7}}, Line{}}) {
    const Curve s = spline(in, 1.0f);
    EXPECT_EQ(s.iret, CV_OK);
    expect_points(s.pts, in, 0.0f, "spline");
  }
  // The parametric curve needs three distinct points.
  for (const Line& in : {Line{{5, 5, 9}, {7, 7, 7}}, Line{{5, 9}, {7, 7}}}) {
    const Curve p = prmt(in, 1.0f);
    EXPECT_EQ(p.iret, CV_OK);
    expect_points(p.pts, in, 0.0f, "prmt");
  }
}

TEST_F(Smoothing, TooManyPointsLeaveTheLineUnsmoothed) {
  const Line in{{0, 2000000, 2000000}, {0, 0, 10}};
  // The spline computes nothing.
  Curve s = spline(in, 1.0f);
  EXPECT_EQ(s.iret, CV_SPLINE_TOO_MANY_POINTS);
  EXPECT_TRUE(s.pts.x.empty());
  // Nor when the caller's buffers are smaller than the curve.
  s = spline({{0, 100, 200}, {0, 0, 0}}, 1.0f, 10);
  EXPECT_EQ(s.iret, CV_SPLINE_TOO_MANY_POINTS);
  // The parametric curve hands the input back.
  Curve p = prmt(in, 1.0f);
  EXPECT_EQ(p.iret, CV_TOO_MANY_POINTS);
  expect_points(p.pts, in, 0.0f, "prmt");
  p = prmt({{0, 100, 200}, {0, 0, 0}}, 1.0f, 0, 0, 12);  // needs 3 + 10
  EXPECT_EQ(p.iret, CV_TOO_MANY_POINTS);
  EXPECT_EQ(p.pts.size(), 3u);
  EXPECT_EQ(prmt({{0, 100, 200}, {0, 0, 0}}, 1.0f, 0, 0, 13).iret, CV_OK);
}

TEST_F(Smoothing, ClosedOutlineJoinsSmoothly) {
  const Line ring{{0, 100, 120, 10, 0}, {0, 0, 80, 90, 0}};
  const Curve p = prmt(ring, 1.0f);
  ASSERT_EQ(p.iret, CV_OK);
  const std::size_t n = p.pts.size();
  EXPECT_EQ(p.pts.x[n - 1], 0.0f);
  EXPECT_EQ(p.pts.y[n - 1], 0.0f);
  // Across the closing point the curve runs on as if the ring went round
  // again: its first and last segments are those of the same outline
  // drawn open with one more point at either end.
  const Line open{{10, 0, 100, 120, 10, 0, 100}, {90, 0, 0, 80, 90, 0, 0}};
  const Curve first = prmt(open, 1.0f, 2, 3);
  const Curve last = prmt(open, 1.0f, 5, 6);
  ASSERT_GT(first.pts.size(), 2u);
  for (std::size_t i = 0; i < first.pts.size(); ++i) {
    EXPECT_EQ(p.pts.x[i], first.pts.x[i]) << i;
    EXPECT_EQ(p.pts.y[i], first.pts.y[i]) << i;
  }
  const std::size_t off = n - last.pts.size();
  for (std::size_t i = 0; i < last.pts.size(); ++i) {
    EXPECT_EQ(p.pts.x[off + i], last.pts.x[i]) << i;
    EXPECT_EQ(p.pts.y[off + i], last.pts.y[i]) << i;
  }
  // Drawn as an open line it would leave the first point another way.
  const Curve cut = prmt({{0, 100, 120, 10, 0.5f}, {0, 0, 80, 90, 0}}, 1.0f);
  EXPECT_GT(std::fabs(cut.pts.y[1] - p.pts.y[1]), 1.0f);
}

TEST_F(Smoothing, StartAndEndPositions) {
  const Line in{{0, 100, 200, 300}, {0, 50, 0, 50}};
  const Curve whole = prmt(in, 1.0f);
  ASSERT_EQ(whole.pts.size(), 1u + 3 * 5);
  // Equal, reversed or out of range: the whole line.
  for (auto [is, ie] : {std::pair{3, 3}, {3, 2}, {-1, 9}, {0, 0}})
    expect_points(prmt(in, 1.0f, is, ie).pts, whole.pts, 0.0f, "whole");
  // From point 2 to point 3: the middle segment of the whole curve.
  const Curve mid = prmt(in, 1.0f, 2, 3);
  const Line want{{whole.pts.x.begin() + 5, whole.pts.x.begin() + 11},
                  {whole.pts.y.begin() + 5, whole.pts.y.begin() + 11}};
  expect_points(mid.pts, want, 0.0f, "middle");
  // A repeated point before the end moves the positions with it.
  const Line rep{{0, 100, 100, 200, 300}, {0, 50, 50, 0, 50}};
  expect_points(prmt(rep, 1.0f, 3, 4).pts, want, 0.0f, "shifted");
}

}  // namespace
}  // namespace broma
