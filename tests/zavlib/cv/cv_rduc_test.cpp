/*
 * Checks cv_rduc, which thins a line to fewer points within a tolerance. The routine works through
 * the line in blocks and asks cv_seed_hook for a seed as each block starts; the tests plug in a
 * fixed seed, which makes results repeatable and counts the blocks. The reduce helper supplies
 * output buffers of a chosen size and trims them to the returned count, so that tests can compare
 * plain lines.
 */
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

int seeds = 0;  // blocks started

unsigned fixed_seed() {
  ++seeds;
  return 12345u;
}

struct Reduced {
  int iret = 99;
  Line pts;
};

// The count starts at -1, which would make the resize throw if the routine did not set it. The
// room argument is the capacity the routine may fill.
Reduced reduce(const Line& in, float filt, std::size_t room = kCurvePoints) {
  Reduced r;
  std::vector<float> xo(room, -1), yo(room, -1);
  int nout = -1;
  cv_rduc(static_cast<int>(in.size()), in.x, in.y, filt, nout, xo, yo, r.iret);
  xo.resize(static_cast<std::size_t>(nout));
  yo.resize(static_cast<std::size_t>(nout));
  r.pts = {xo, yo};
  return r;
}

// Dividing by n - 1 puts the last point at the full turn, so the circle closes on its start, apart
// from rounding.
Line circle(int n, float radius) {
  Line l;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / (n - 1);
    l.x.push_back(static_cast<float>(radius * std::cos(a)));
    l.y.push_back(static_cast<float>(radius * std::sin(a)));
  }
  return l;
}

class Reduction : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_cv_state();
    cv_seed_hook = fixed_seed;
    seeds = 0;
  }
  void TearDown() override { reset_cv_state(); }
};

// A straight block needs nothing between its ends, so 100 points shrink to points 0, 9, 18 and so
// on up to 99, twelve in total. Eleven blocks cover the 99 segments, and the empty one that starts
// at point 99 brings the seed count to 12.
TEST_F(Reduction, StraightLineKeepsItsBlockEnds) {
  Line in;
  for (int i = 0; i < 100; ++i) {
    in.x.push_back(3.0f * static_cast<float>(i));
    in.y.push_back(2.0f * static_cast<float>(i) + 1.0f);
  }
  const Reduced r = reduce(in, 1.0f);
  EXPECT_EQ(r.iret, CV_OK);
  Line want;
  for (int i = 0; i < 100; i += 9) {
    want.x.push_back(in.x[static_cast<std::size_t>(i)]);
    want.y.push_back(in.y[static_cast<std::size_t>(i)]);
  }
  ASSERT_EQ(r.pts.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(r.pts.x[i], want.x[i]) << i;
    EXPECT_FLOAT_EQ(r.pts.y[i], want.y[i]) << i;
  }
  EXPECT_EQ(seeds, 12);  // blocks of 9 segments from 0 to 99, the last one empty
}

TEST_F(Reduction, ShortLinesComeBackPointForPoint) {
  // Fewer than 30 points: one segment a block, each straight. The y of 170
  // followed by -170 is no longitude here: the segment is drawn straight.
  const Line zigzag{{0, 10, 20, 30, 40, 55}, {0, 170, -170, 170, 5, 5}};
  const Reduced r = reduce(zigzag, 0.5f);
  ASSERT_EQ(r.pts.size(), zigzag.size());
  for (std::size_t i = 0; i < zigzag.size(); ++i) {
    EXPECT_EQ(r.pts.x[i], zigzag.x[i]);
    EXPECT_EQ(r.pts.y[i], zigzag.y[i]);
  }
  EXPECT_EQ(seeds, 6);  // the last block, at point 5, is empty
}

TEST_F(Reduction, RepeatedPointsAreEmittedOnce) {
  const Line in{{0, 0, 10, 10, 10, 20}, {0, 0, 5, 5, 5, 0}};
  const Reduced r = reduce(in, 1.0f);
  const Line want{{0, 10, 20}, {0, 5, 0}};
  ASSERT_EQ(r.pts.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(r.pts.x[i], want.x[i]);
    EXPECT_EQ(r.pts.y[i], want.y[i]);
  }
}

// NAN is not greater than 0 and so takes the same path as 0 and -1. No seed is drawn, which shows
// that no block was started.
TEST_F(Reduction, NoPositiveToleranceHandsTheInputBack) {
  const Line in = circle(50, 100.0f);
  for (float filt : {0.0f, -1.0f, NAN}) {
    const Reduced r = reduce(in, filt);
    EXPECT_EQ(r.iret, CV_OK);
    ASSERT_EQ(r.pts.size(), in.size());
    EXPECT_EQ(r.pts.x, in.x);
    EXPECT_EQ(seeds, 0);
  }
  EXPECT_EQ(reduce(in, 0.0f, 7).pts.size(), 7u);  // as much as fits
}

TEST_F(Reduction, CurveKeepsItsShapeWithFewerPoints) {
  const Line in = circle(2001, 1000.0f);
  const Reduced r = reduce(in, 100.0f);
  ASSERT_GT(r.pts.size(), 20u);
  EXPECT_LT(r.pts.size(), in.size() / 4);
  EXPECT_EQ(r.pts.x.front(), in.x.front());
  EXPECT_EQ(r.pts.x.back(), in.x.back());
  EXPECT_EQ(r.pts.y.back(), in.y.back());
  for (std::size_t i = 0; i < r.pts.size(); ++i) {
    // Input points lie about 3.14 apart on a radius of 1000, so the middle of a chord is only
    // about 0.0012 inside the circle. Points on the input line therefore pass the limit of 0.01.
    EXPECT_NEAR(std::hypot(r.pts.x[i], r.pts.y[i]), 1000.0f, 0.01f) << i;
    if (i > 0) {
      EXPECT_FALSE(r.pts.x[i] == r.pts.x[i - 1] && r.pts.y[i] == r.pts.y[i - 1]);
    }
  }
  // The same seed gives the same points; a finer filter keeps more.
  const Reduced again = reduce(in, 100.0f);
  EXPECT_EQ(again.pts.x, r.pts.x);
  EXPECT_GT(reduce(in, 0.001f).pts.size(), r.pts.size());
}

// A full buffer must end the output without changing it: the 100 points are the first 100 of the
// longer result.
TEST_F(Reduction, OutputStopsAtTheCallersCapacity) {
  const Line in = circle(2001, 1000.0f);
  const Reduced all = reduce(in, 1e-6f);
  ASSERT_GT(all.pts.size(), 100u);
  const Reduced cut = reduce(in, 1e-6f, 100);
  ASSERT_EQ(cut.pts.size(), 100u);
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(cut.pts.x[i], all.pts.x[i]) << i;
}

TEST_F(Reduction, TinyToleranceStillEnds) {
  // Far below what rounding allows: subdivision stops at its depth bound.
  const Line in = circle(200, 1.0e6f);
  // Floats near 1e6 are 0.0625 apart, so a tolerance of 1e-30 cannot be met by splitting further.
  const Reduced r = reduce(in, 1e-30f, 5000);
  EXPECT_EQ(r.iret, CV_OK);
  EXPECT_GT(r.pts.size(), in.size() - 1);
}

TEST_F(Reduction, EmptyAndSinglePoint) {
  EXPECT_TRUE(reduce({}, 1.0f).pts.x.empty());
  const Reduced one = reduce({{4}, {5}}, 1.0f);
  ASSERT_EQ(one.pts.size(), 1u);
  EXPECT_EQ(one.pts.x[0], 4.0f);
}

}  // namespace
}  // namespace broma
