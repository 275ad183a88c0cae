#include "zavlib/im/mosaic_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace broma {
namespace {

TEST(MosaicGrid, LambertOriginBothWays) {
  double lat = 0, lon = 0;
  lc_km_to_latlon(0.0, 0.0, lat, lon);
  EXPECT_NEAR(lat, 38.0, 1e-9);
  EXPECT_NEAR(lon, -98.0, 1e-9);
  double x = 1, y = 1;
  lc_latlon_to_km(38.0, -98.0, x, y);
  EXPECT_NEAR(x, 0.0, 1e-6);
  EXPECT_NEAR(y, 0.0, 1e-6);
  // A corner of the contiguous-states mosaic and back.
  lc_latlon_to_km(23.0, -120.0, x, y);
  EXPECT_LT(x, -1500.0);
  lc_km_to_latlon(x, y, lat, lon);
  EXPECT_NEAR(lat, 23.0, 1e-9);
  EXPECT_NEAR(lon, -120.0, 1e-9);
}

TEST(MosaicGrid, PolarGrids) {
  using Inverse = void (*)(double, double, double&, double&);
  using Forward = void (*)(Coords&);
  const struct {
    Inverse inv;
    Forward fwd;
    double lonc;
  } grids[] = {{psn_km_to_latlon_hawaii, psn_latlon_to_km_hawaii, -157.5},
               {psn_km_to_latlon_alaska, psn_latlon_to_km_alaska, -155.0}};
  for (const auto& g : grids) {
    double lat = 0, lon = 0;
    g.inv(0.0, -1000.0, lat, lon);
    EXPECT_NEAR(lon, g.lonc, 1e-9);
    Coords c;
    c.phi_org = 7;
    c.x = 3;
    c.phi_value = lat;
    c.lamda_value = lon;
    g.fwd(c);
    EXPECT_NEAR(c.dx, 0.0, 1e-6);
    EXPECT_NEAR(c.dy, -1000.0, 1e-6);
    EXPECT_EQ(c.phi_org, 7);  // only dx and dy are written
    EXPECT_EQ(c.x, 3);

    // West of the grid's -180 the longitude folds back by one turn.
    g.inv(-800.0, -300.0, lat, lon);
    const double unfolded = g.lonc + 90.0 - std::acos(-800.0 / std::hypot(800.0, 300.0)) * 57.29577951308232;
    ASSERT_LT(unfolded, -180.0);
    EXPECT_NEAR(lon, unfolded + 360.0, 1e-9);
    c.phi_value = lat;
    c.lamda_value = lon;
    g.fwd(c);
    EXPECT_NEAR(c.dx, -800.0, 1e-6);
    EXPECT_NEAR(c.dy, -300.0, 1e-6);

    // The pole itself has the grid's central longitude.
    g.inv(0.0, 0.0, lat, lon);
    EXPECT_DOUBLE_EQ(lat, 90.0);
    EXPECT_DOUBLE_EQ(lon, g.lonc);
  }
}

}  // namespace
}  // namespace broma
