/*
 * Converts between latitude and longitude and kilometres on the mosaic grids. The Lambert pair
 * works from precomputed cone constants, while the Hawaii and Alaska functions pass their own
 * PolarGrid to one shared forward and one shared inverse. Degrees become radians on entry and
 * return to degrees on exit, and nothing is kept between calls.
 */
#include "zavlib/im/mosaic_grid.h"

#include <algorithm>
#include <cmath>

namespace broma {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg2Rad = 0.017453292519943295;
constexpr double kRad2Deg = 57.29577951308232;

// Lambert conformal grid of the contiguous-states mosaics.
constexpr double kRf = 12472.901286168399;  // F * R of the cone, km
constexpr double kN = 0.630477697315427;    // cone constant
constexpr double kRho0 = 7931.823624772933; // radius of the origin parallel, km
// -98 degrees in radians, the meridian where zx is 0.
constexpr double kLamda0 = -1.710422666954443;

struct PolarGrid {
  double std_latitude_deg;
  double lonc;  // central longitude, degrees
  double radius_of_earth_km;
};

constexpr PolarGrid kHawaii{60.0, -157.5, 6371.2213};
constexpr PolarGrid kAlaska{60.0, -155.0, 6371.2213};

void polar_forward(const PolarGrid& g, Coords& c) {
  const double s = std::sin(g.std_latitude_deg * kDeg2Rad);
  const double phi = c.phi_value * kDeg2Rad;
  // Angles count from 90 degrees east of the central longitude, so that meridian has alpha -90 and
  // runs down the negative y axis.
  const double alpha = c.lamda_value * kDeg2Rad - (g.lonc + 90.0) * kDeg2Rad;
  const double k = (1.0 + s) * g.radius_of_earth_km * std::cos(phi) / (1.0 + std::sin(phi));
  c.dx = k * std::cos(alpha);
  c.dy = k * std::sin(alpha);
}

void polar_inverse(const PolarGrid& g, double x, double y, double& phi_deg, double& lamda_deg) {
  const double s = std::sin(g.std_latitude_deg * kDeg2Rad);
  const double u = x * x + y * y;
  // The squared distance of the equator from the pole: u equal to t gives latitude 0, and u of 0
  // gives 90.
  const double t = g.radius_of_earth_km * g.radius_of_earth_km * (1.0 + s) * (1.0 + s);
  const double phi = std::asin((t - u) / (t + u));
  const double base = (g.lonc + 90.0) * kDeg2Rad;
  double lamda = g.lonc * kDeg2Rad;  // the pole has no longitude of its own
  if (u > 0.0) {
    // Rounding could carry the quotient just past 1, where acos gives NaN.
    const double q = std::clamp(x / std::sqrt(u), -1.0, 1.0);
    // acos covers only half a turn, so the sign of y picks the side. For x = 0, y = -1 it gives
    // base - 90 degrees, the central longitude.
    lamda = y < 0.0 ? base - std::acos(q) : base + std::acos(q);
  }
  phi_deg = phi * kRad2Deg;
  lamda_deg = lamda * kRad2Deg;
  // One turn is enough: for Alaska base is -65 degrees, so the sum stays within -245..115.
  if (lamda_deg > 180.0) lamda_deg -= 360.0;
  if (lamda_deg < -180.0) lamda_deg += 360.0;
}

}  // namespace

void lc_latlon_to_km(double phi_deg, double lamda_deg, double& zx, double& zy) {
  const double phi = phi_deg * kDeg2Rad;
  const double lamda = lamda_deg * kDeg2Rad;
  const double rho = kRf / std::pow(std::tan(kPi / 4.0 + phi / 2.0), kN);
  // The longitude must be in the same turn as -98: 262 would give an angle of about 227 degrees
  // instead of 0, since the cone constant is not 1.
  const double theta = kN * (lamda - kLamda0);
  zx = rho * std::sin(theta);
  zy = kRho0 - rho * std::cos(theta);
}

void lc_km_to_latlon(double zx, double zy, double& phi_deg, double& lamda_deg) {
  // Distance from the cone's apex at (0, kRho0). At the apex itself the quotient below is infinite
  // and the latitude comes out as 90.
  const double rho = std::sqrt(zx * zx + (kRho0 - zy) * (kRho0 - zy));
  phi_deg = (2.0 * std::atan(std::pow(kRf / rho, 1.0 / kN)) - kPi / 2.0) / kDeg2Rad;
  lamda_deg = (kLamda0 + std::atan2(zx, kRho0 - zy) / kN) / kDeg2Rad;
}

void psn_latlon_to_km_hawaii(Coords& l_coords) { polar_forward(kHawaii, l_coords); }
void psn_latlon_to_km_alaska(Coords& l_coords) { polar_forward(kAlaska, l_coords); }

void psn_km_to_latlon_hawaii(double zx, double zy, double& phi_deg, double& lamda_deg) {
  polar_inverse(kHawaii, zx, zy, phi_deg, lamda_deg);
}

void psn_km_to_latlon_alaska(double zx, double zy, double& phi_deg, double& lamda_deg) {
  polar_inverse(kAlaska, zx, zy, phi_deg, lamda_deg);
}

}  // namespace broma
