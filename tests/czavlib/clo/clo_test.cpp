#include <gtest/gtest.h>

#include <vector>

#include "czavlib/clo/clo.h"

namespace broma {
namespace {

TEST(GreatCircle, Distances) {
  const struct {
    float lat1, lon1, lat2, lon2, dist;
    int iret;
  } cases[] = {
      {0, 0, 0, 1, 111198.41f, 0},
      {0, 0, 0, 0, 0, 0},
      {0, 0, 0, 180, 20015716.0f, 0},   // pi * 6371200 in 32 bits
      {0, 0, 91, 0, -9999, 0},          // this point only
      {0, 0, 0, -180.5f, -9999, 0},
      {90, 0, -90, 0, 20015716.0f, 0},
      {0, 181, 0, 1, -9999, -1},        // the reference point
      {-9999, 0, 0, 1, -9999, -1},
  };
  for (const auto& c : cases) {
    float lat2[] = {c.lat2}, lon2[] = {c.lon2}, dist[] = {123};
    int iret = 99;
    clo_dist_(c.lat1, c.lon1, 1, lat2, lon2, dist, iret);
    EXPECT_EQ(iret, c.iret) << c.lat2 << " " << c.lon2;
    EXPECT_FLOAT_EQ(dist[0], c.dist) << c.lat1 << " " << c.lon1 << " to " << c.lat2 << " " << c.lon2;
  }
  // A list: each point on its own; np 0 writes nothing; never past the spans.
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
}

TEST(GreatCircle, Directions) {
  const struct {
    float lat1, lon1, lat2, lon2, dir;
    int iret;
  } cases[] = {
      {0, 10, 0, 0, 90, 0},
      {0, -10, 0, 0, 270, 0},
      {-10, 0, 0, 0, 180, 0},
      {10, 0, 0, 0, 0, 0},
      {0, 170, 0, -170, 270, 0},  // westward across the 180-degree meridian
      {0, -170, 0, 170, 90, 0},
      {10, 20, 90, 0, 180, 0},    // from the north pole everything is south
      {-10, 20, -90, 45, 0, 0},
      {35, -97, 35, -97, 0, 0},   // the same point
      {0, 0, 0, 181, -9999, -1},
      {91, 0, 0, 0, -9999, -1},
  };
  for (const auto& c : cases) {
    float dir = 123;
    int iret = 99;
    clo_direct_(c.lat1, c.lon1, c.lat2, c.lon2, dir, iret);
    EXPECT_EQ(iret, c.iret);
    EXPECT_NEAR(dir, c.dir, 1e-5) << c.lat1 << " " << c.lon1 << " from " << c.lat2 << " " << c.lon2;
  }
}

TEST(GreatCircle, Destinations) {
  const struct {
    float alat, alon, dist, dir, blat, blon;
    int iret;
  } cases[] = {
      {0, 0, 1000000, 90, 0, 8.992933f, 0},
      {0, 179, 1000000, 90, 0, -172.00706f, 0},  // across the 180-degree meridian
      {45, 0, 1000000, 0, 53.992935f, 0, 0},
      {90, 45, 1000000, 0, 81.007065f, 45, 0},    // from a pole the longitude stays
      {90, 45, 1000000, 217, 81.007065f, 45, 0},
      {0, 0, 0, 30, 0, 0, 0},
      {0, 200, 1000, 0, -9999, -9999, -1},
  };
  for (const auto& c : cases) {
    float blat = 123, blon = 123;
    int iret = 99;
    clo_dltln_(c.alat, c.alon, c.dist, c.dir, blat, blon, iret);
    EXPECT_EQ(iret, c.iret);
    EXPECT_NEAR(blat, c.blat, 1e-5) << c.alat << " " << c.alon << " dir " << c.dir;
    EXPECT_NEAR(blon, c.blon, 2e-5) << c.alat << " " << c.alon << " dir " << c.dir;
  }
  // Past the pole: 1000 km north of 85 N ends on the far side.
  float blat = 0, blon = 0;
  int iret = 99;
  clo_dltln_(85, 10, 1000000, 0, blat, blon, iret);
  EXPECT_NEAR(blat, 90 - (8.992933f - 5), 1e-4);
  EXPECT_NEAR(blon, -170, 1e-4);
  // There and back: the direction of the start seen from the end is the reverse.
  clo_dltln_(35, -97, 500000, 60, blat, blon, iret);
  float d[1];
  float la[] = {blat}, lo[] = {blon};
  clo_dist_(35, -97, 1, la, lo, d, iret);
  EXPECT_NEAR(d[0], 500000, 1);
}

}  // namespace
}  // namespace broma
