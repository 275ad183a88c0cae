#pragma once
// The kilometre grids of the national radar mosaics, in double precision:
// a Lambert conformal conic grid (standard parallels 33 and 45 N, origin
// 38 N, 98 W, earth radius 6380 km) for the contiguous states, and north
// polar stereographic grids (true at 60 N, pole at (0, 0)) for Hawaii
// (central longitude -157.5) and Alaska (-155). x points east, y north;
// latitudes and longitudes in degrees, east positive. No status.
#include <cstdint>

namespace broma {

// The record the polar stereographic forward transforms fill: they read
// phi_value and lamda_value and write dx, dy only.
struct Coords {
  double dx = 0, dy = 0;  // km
  double phi_org = 0, lamda_org = 0;
  double phi_value = 0, lamda_value = 0;  // degrees
  std::int16_t x = 0, y = 0, pr_id = 0, grid_id = 0;
};

void lc_latlon_to_km(double phi_deg, double lamda_deg, double& zx, double& zy);
// The longitude is not normalised.
void lc_km_to_latlon(double zx, double zy, double& phi_deg, double& lamda_deg);

void psn_latlon_to_km_hawaii(Coords& l_coords);
void psn_latlon_to_km_alaska(Coords& l_coords);
// Longitudes folded into -180..180 by one turn; the pole itself (0, 0)
// gives latitude 90 and the grid's central longitude.
void psn_km_to_latlon_hawaii(double zx, double zy, double& phi_deg, double& lamda_deg);
void psn_km_to_latlon_alaska(double zx, double zy, double& phi_deg, double& lamda_deg);

}  // namespace broma
