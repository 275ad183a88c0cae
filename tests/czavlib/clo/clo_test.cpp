#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "czavlib/clo/clo.h"

namespace broma {
namespace {

enum class Op { Dist, Direct, Dltln };

// Four inputs each: dist and direct take (lat1, lon1, lat2, lon2), dltln
// (alat, alon, dist, dir). Results: the distance, the direction, or the
// destination's latitude and longitude.
struct Case {
  Op op;
  float a, b, c, d;
  float r1, r2;
  int iret;
};

const Case kCases[] = {
    {Op::Dist, 0, 0, 0, 1, 111198.41f, 0, 0},
    {Op::Dist, 0, 0, 0, 0, 0, 0, 0},
    {Op::Dist, 0, 0, 0, 180, 20015716.0f, 0, 0},  // pi * 6371200 in 32 bits
    {Op::Dist, 90, 0, -90, 0, 20015716.0f, 0, 0},
    {Op::Dist, 0, 0, 91, 0, -9999, 0, 0},  // that point only
    {Op::Dist, 0, 0, 0, -180.5f, -9999, 0, 0},
    {Op::Dist, 0, 181, 0, 1, -9999, 0, CLO_BAD_POINT},  // the reference point
    {Op::Dist, -9999, 0, 0, 1, -9999, 0, CLO_BAD_POINT},

    {Op::Direct, 0, 10, 0, 0, 90, 0, 0},
    {Op::Direct, 0, -10, 0, 0, 270, 0, 0},
    {Op::Direct, -10, 0, 0, 0, 180, 0, 0},
    {Op::Direct, 10, 0, 0, 0, 0, 0, 0},
    {Op::Direct, 0, 170, 0, -170, 270, 0, 0},  // westward across the 180-degree meridian
    {Op::Direct, 0, -170, 0, 170, 90, 0, 0},
    {Op::Direct, 10, 20, 90, 0, 180, 0, 0},  // seen from the north pole all is south
    {Op::Direct, -10, 20, -90, 45, 0, 0, 0},
    {Op::Direct, 35, -97, 35, -97, 0, 0, 0},  // the same point
    {Op::Direct, 0, 0, 0, 181, -9999, 0, CLO_BAD_POINT},
    {Op::Direct, 91, 0, 0, 0, -9999, 0, CLO_BAD_POINT},

    {Op::Dltln, 0, 0, 1000000, 90, 0, 8.992933f, 0},
    {Op::Dltln, 0, 179, 1000000, 90, 0, -172.00706f, 0},  // across the 180-degree meridian
    {Op::Dltln, 45, 0, 1000000, 0, 53.992935f, 0, 0},
    {Op::Dltln, 90, 45, 1000000, 0, 81.007065f, 45, 0},  // from a pole the longitude stays
    {Op::Dltln, 90, 45, 1000000, 217, 81.007065f, 45, 0},
    {Op::Dltln, 85, 10, 1000000, 0, 86.007067f, -170, 0},  // over the pole, down the far side
    {Op::Dltln, 0, 0, 0, 30, 0, 0, 0},
    {Op::Dltln, 0, 200, 1000, 0, -9999, -9999, CLO_BAD_POINT},
};

TEST(GreatCircle, CasesOfEveryRoutine) {
  for (const Case& c : kCases) {
    float r1 = 123, r2 = 123;
    int iret = 99;
    switch (c.op) {
      case Op::Dist: {
        float lat2[] = {c.c}, lon2[] = {c.d}, dist[] = {123};
        clo_dist_(c.a, c.b, 1, lat2, lon2, dist, iret);
        r1 = dist[0];
        r2 = 0;
        break;
      }
      case Op::Direct:
        clo_direct_(c.a, c.b, c.c, c.d, r1, iret);
        r2 = 0;
        break;
      case Op::Dltln:
        clo_dltln_(c.a, c.b, c.c, c.d, r1, r2, iret);
        break;
    }
    const auto what = testing::Message() << static_cast<int>(c.op) << ": " << c.a << ", " << c.b
                                         << ", " << c.c << ", " << c.d;
    EXPECT_EQ(iret, c.iret) << what;
    if (c.op == Op::Dist) {
      EXPECT_FLOAT_EQ(r1, c.r1) << what;
    } else {
      EXPECT_NEAR(r1, c.r1, 1e-5) << what;
      EXPECT_NEAR(r2, c.r2, 2e-5) << what;
    }
  }
}

TEST(GreatCircle, DistanceLists) {
  // Each point on its own; np 0 writes nothing; never past the spans.
  std::vector<float> lat2{0, 95, 0}, lon2{1, 0, 0}, dist(3, 7);
  int iret = 99;
  clo_dist_(0, 0, 3, lat2, lon2, dist, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_FLOAT_EQ(dist[0], 111198.41f);
  EXPECT_EQ(dist[1], -9999.0f);
  EXPECT_EQ(dist[2], 0.0f);
  dist.assign(3, 7);
  clo_dist_(0, 0, 0, lat2, lon2, dist, iret);
  EXPECT_EQ(dist, std::vector<float>(3, 7));
  clo_dist_(0, 0, 50, lat2, lon2, std::span<float>(dist).first(2), iret);
  EXPECT_EQ(dist[2], 7.0f);
  clo_dist_(0, 300, 3, lat2, lon2, dist, iret);
  EXPECT_EQ(iret, CLO_BAD_POINT);
  EXPECT_EQ(dist, std::vector<float>(3, -9999));
}

TEST(GreatCircle, DestinationLiesAtItsDistanceAndDirection) {
  float blat = 0, blon = 0, back = 0, d[1];
  int iret = 99;
  clo_dltln_(35, -97, 500000, 60, blat, blon, iret);
  float la[] = {blat}, lo[] = {blon};
  clo_dist_(35, -97, 1, la, lo, d, iret);
  EXPECT_NEAR(d[0], 500000, 1);
  // The start seen from the destination lies back along the great circle.
  clo_direct_(35, -97, blat, blon, back, iret);
  EXPECT_GT(back, 180);
  EXPECT_LT(back, 270);
}

// Points along great circles near the poles, where sines close to 1 make
// single-precision trigonometry miss by metres, against the destination
// rotated on the sphere in long double.
TEST(GreatCircle, DestinationsHoldToDoublePrecision) {
  const struct {
    float lat, lon, dist, dir;
  } cases[] = {{89, 0, 100000, 90},  {89.5f, 30, 250000, 45}, {-88, -120, 150000, 270},
               {85, 170, 900000, 10}, {60, -45, 2000000, 135}};
  for (const auto& c : cases) {
    const long double r = std::numbers::pi_v<long double> / 180, d = static_cast<float>(c.dist / 6371200.0f);
    const long double phi = c.lat * r, lam = c.lon * r, th = c.dir * r;
    // The start, north and east at it, and the point d along the heading.
    const long double p[3] = {std::cos(phi) * std::cos(lam), std::cos(phi) * std::sin(lam), std::sin(phi)};
    const long double n[3] = {-std::sin(phi) * std::cos(lam), -std::sin(phi) * std::sin(lam), std::cos(phi)};
    const long double e[3] = {-std::sin(lam), std::cos(lam), 0};
    long double b[3];
    for (int k = 0; k < 3; ++k) b[k] = std::cos(d) * p[k] + std::sin(d) * (std::cos(th) * n[k] + std::sin(th) * e[k]);
    float blat = 0, blon = 0;
    int iret = 99;
    clo_dltln_(c.lat, c.lon, c.dist, c.dir, blat, blon, iret);
    EXPECT_EQ(iret, CLO_OK);
    // 2e-5 degrees: about 2 m, a little over the rounding of the result.
    EXPECT_NEAR(blat, static_cast<double>(std::asin(b[2]) / r), 2e-5) << c.lat << " " << c.dir;
    EXPECT_NEAR(blon, static_cast<double>(std::atan2(b[1], b[0]) / r), 2e-5 / std::cos(blat * r)) << c.lat;
  }
}

}  // namespace
}  // namespace broma
