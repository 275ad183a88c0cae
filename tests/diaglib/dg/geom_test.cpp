/*
 * Checks dg_cone, which turns a projection name and two standard latitudes in radians into a cone
 * constant, for a secant cone, tangent cones, both hemispheres and projections whose constant
 * comes out as 0 or 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "diaglib/dg/dg_geom.h"

namespace broma {
namespace {

constexpr float kDtr = 0.0174532925f;

TEST(ConeConstant, ByProjectionAndStandardLatitudes) {
  float lcc3060 = 0;
  int ir = 0;
  // Pinned to a literal first, because the table below reuses the value as the expected constant
  // of the southern SCC row.
  dg_cone("LCC", 30 * kDtr, 60 * kDtr, lcc3060, ir);
  EXPECT_NEAR(lcc3060, 0.7155668f, 1e-5);
  struct Case {
    const char* proj;
    float a1, a3;  // degrees
    float cone;
  };
  const Case cases[] = {
      {"LCC", 25, 25, std::sin(25 * kDtr)},  // tangent: sin of the latitude
      {"LCC", -25, -25, std::sin(25 * kDtr)},
      {"SCC", -30, -60, lcc3060},             // the southern secant cone
      {"STR", 90, 0, 1},
      {"CED", 0, 0, 0},
      {"MER", 30, 60, 0},
      {"LCC", 90, 60, 0},                     // a pole: no cone
  };
  for (const Case& c : cases) {
    // No row expects -1 or a status of 99, so an output that is never written fails.
    float cone = -1;
    ir = 99;
    dg_cone(c.proj, c.a1 * kDtr, c.a3 * kDtr, cone, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_NEAR(cone, c.cone, 1e-5) << c.proj << " " << c.a1 << " " << c.a3;
  }
  float tangent = 0;
  dg_cone("LCC", 25 * kDtr, 25 * kDtr, tangent, ir);
  EXPECT_NEAR(tangent, 0.4226f, 1e-4);
}

}  // namespace
}  // namespace broma
