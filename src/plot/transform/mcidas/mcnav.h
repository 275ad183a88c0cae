#pragma once
// Routines every navigation module shares: four-character codes in words,
// packed angles (DDDMMSS) and times (HHMMSS), time differences, the earth
// of the Cartesian conversions, geodetic latitude, the sun's position and
// the tolerant number-token parser.
#include <span>
#include <string>
#include <string_view>

namespace broma {

// The first four characters (blank-padded) as the bytes of a word, in
// memory order; clit is the inverse.
int lit(std::string_view text);
std::string clit(int l);
// Four blanks and l in upper-case hexadecimal, right-justified in eight.
std::string cfz(int l);
// Nearest integer, halves away from zero (held within the int range).
int iround(float x);

// DDDMMSS to degrees, HHMMSS to hours (the sign of m), hours to HHMMSS.
float flalo(int m);
float ftime(int m);
int itimc(float x);

// Minutes from (date1 YYDDD or YYYYDDD, time1 HHMMSS) to (date2, time2).
// Double: minutes since 1900 do not fit a float to the minute.
double timdif(int date1, int time1, int date2, int time2);

// Latitude in radians: idir 2 geocentric to geodetic, otherwise geodetic to
// geocentric (radii 6378.388 and 6356.912 km).
float geolat(float xlat, int idir);

// The earth and conventions of llcart, cartll and llobl, process-wide.
struct McCart {
  double asq = 40683832.0;  // equatorial radius squared, km2
  double bsq = 40410332.0;  // polar radius squared
  double ab = 40546852.0;
  double rdpdg = 0.0174532925199;
  double ecc = 0.081992;
  double eccsqr = 0.00672265;
  int kwest = -1;  // -1 longitudes positive west at the interface, 1 east
  int kcord = 0;   // >= 0 geodetic latitudes, -1 geocentric
};
extern McCart mccart;

// Radius and eccentricity of the earth; a negative iwest makes longitudes
// positive east, a negative icord latitudes geocentric (never back).
void llopt(double drad, double decc, int iwest, int icord);
// Earth radius (km) at a latitude in degrees.
void llobl(float tlat, float& rad);
// Latitude/longitude (degrees) to earth-centred x, y, z (km) and back; the
// origin gives latitude 100 and longitude 200.
void llcart(float xlat, float xlon, float& x, float& y, float& z);
void cartll(float x, float y, float z, float& xlat, float& xlon);

// A number token: at most 32 characters, blanks before it, an optional
// sign, digits with one ".", an "E" or "D" exponent of one or two digits;
// anything else is 0.
int iftok(std::string_view ctok);
double dftok(std::string_view ctok);

// Kepler's equation for the eccentric anomaly of mean anomaly m and
// eccentricity e: up to 20 fixed-point steps, ending below 1e-8.
double eccentric_anomaly(double m, double e);

// Greenwich hour angle, declination and sub-solar point (degrees) at a day
// (YYDDD, higher digits ignored) and time HHMMSS.
void solarp(int jday, int jtime, float& gha, float& dec, float& xlat, float& xlon);

// Piecewise cubic through n >= 3 points (x ascending): c holds 4 numbers per
// point, the cubic of point i in the global abscissa; the last copies the
// one before. fval evaluates it, remembering the last interval.
void asspl2(int n, std::span<const double> x, std::span<const double> y, std::span<double> c);
double fval(int n, double u, std::span<const double> x, std::span<const double> c);

// The earth of the Cartesian conversions and fval's interval back to
// their first values.
void reset_mcnav_state();
void reset_fval_state();

}  // namespace broma
