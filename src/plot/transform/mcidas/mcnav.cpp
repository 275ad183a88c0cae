/*
 * Turns packed dates, times, angles and number tokens into plain values, converts between
 * latitude/longitude and Cartesian positions, and works out where the sun stands. The earth
 * conversions read the shared mccart, so llopt must run before them when another earth or sign
 * convention is wanted; geolat keeps its own fixed radii. Time differences go through minutes and
 * day_number, and solarp builds on them, on eccentric_anomaly and on an orbit prepared at first
 * use. iftok and dftok differ only in how they scale what read_token returns.
 */
#include "plot/transform/mcidas/mcnav.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/strformat.h"
#include "zavlib/ti/ti.h"

namespace broma {

McCart mccart;

// The integer value depends on the machine's byte order, so compare it with another lit result,
// not with a numeric constant.
int lit(std::string_view text) {
  char c[4] = {' ', ' ', ' ', ' '};
  std::memcpy(c, text.data(), text.size() < 4 ? text.size() : 4);
  int l = 0;
  std::memcpy(&l, c, 4);
  return l;
}

std::string clit(int l) {
  std::string s(4, ' ');
  std::memcpy(s.data(), &l, 4);
  return s;
}

std::string cfz(int l) { return strformat("    %8X", static_cast<unsigned>(l)); }

int iround(float x) {
  const double r = std::round(static_cast<double>(x));
  // Both tests are negated so that NaN, which fails the comparison, returns here and does not
  // reach the cast, where it would be undefined.
  if (!(r > INT_MIN)) return INT_MIN;
  if (!(r < INT_MAX)) return INT_MAX;
  return static_cast<int>(r);
}

namespace {

// DDDMMSS or HHMMSS: the high part and the two sexagesimal pairs.
float sexagesimal(int m) {
  // Widened before taking the magnitude because that of INT_MIN does not fit an int. The sign goes
  // back on last, so all three parts share it: 1011311 gives 101 + 13/60 + 11/3600 = 101.2197, and
  // -1011311 its negative.
  const std::int64_t d = std::llabs(static_cast<std::int64_t>(m));
  const float v = static_cast<float>(d / 10000) + static_cast<float>((d / 100) % 100) / 60.0f +
                  static_cast<float>(d % 100) / 3600.0f;
  return m < 0 ? -v : v;
}

// Days since the end of 1900 for a two-digit year, as the day count has it.
double day_number(int date) {
  // Century digits are dropped here and ti_cyear chooses the century again, so 74004 and 1974004
  // give the same day. With y = 74 the sum is 27010 + 18 + 4 - 365 = 26667, where (y - 1) / 4
  // counts the leap days of the years already finished.
  const int yy = (date / 1000) % 100;
  const std::int64_t y = ti_cyear(yy < 0 ? -yy : yy) - 1900;
  return static_cast<double>(365 * y + (y - 1) / 4 + date % 1000 - 365);
}

double minutes(int date, int time) { return day_number(date) * 1440.0 + sexagesimal(time) * 60.0; }

}  // namespace

float flalo(int m) { return sexagesimal(m); }
float ftime(int m) { return sexagesimal(m); }

int itimc(float x) {
  // Rounds to whole seconds before splitting, so a carry reaches minutes and hours: 1.99999 hours
  // is 7199.96 seconds, becomes 7200 and packs as 20000, not as 15960.
  const double a = std::fabs(static_cast<double>(x)) * 3600.0 + 0.5;
  // Beyond 99999 hours the packed form has no room; hold it there.
  const std::int64_t n = a < 3.6e8 ? static_cast<std::int64_t>(a) : static_cast<std::int64_t>(3.6e8);
  const std::int64_t v = (n / 3600) * 10000 + ((n / 60) % 60) * 100 + n % 60;
  return static_cast<int>(x < 0 ? -v : v);
}

double timdif(int date1, int time1, int date2, int time2) {
  return minutes(date2, time2) - minutes(date1, time1);
}

float geolat(float xlat, int idir) {
  constexpr double a = 6378.388, b = 6356.912;
  const double s = std::sin(static_cast<double>(xlat)), c = std::cos(static_cast<double>(xlat));
  // Scales the tangent of the latitude by the squared ratio of the radii; passing sine and cosine
  // separately to atan2 keeps the poles finite.
  return static_cast<float>(idir == 2 ? std::atan2(a * a * s, b * b * c) : std::atan2(b * b * s, a * a * c));
}

void llopt(double drad, double decc, int iwest, int icord) {
  McCart& m = mccart;
  m.asq = drad * drad;
  m.ecc = decc;
  m.eccsqr = decc * decc;
  // From b² = (1 - e²)a², so decc must not exceed 1 in magnitude or NaN spreads into bsq and ab.
  const double b = std::sqrt((1.0 - m.eccsqr) * m.asq);
  m.bsq = b * b;
  m.ab = drad * b;
  if (iwest < 0) m.kwest = 1;
  if (icord < 0) m.kcord = -1;
}

void llobl(float tlat, float& rad) {
  const McCart& m = mccart;
  const double c = std::cos(static_cast<double>(tlat) * m.rdpdg);
  // The polar form of the ellipse, which takes the angle as geocentric whatever kcord says. At
  // latitude 0 it reduces to the equatorial radius, at 90 to the polar one.
  rad = static_cast<float>(std::sqrt((1.0 - m.eccsqr) * m.asq / (1.0 - c * c * m.eccsqr)));
}

void llcart(float xlat, float xlon, float& x, float& y, float& z) {
  const McCart& m = mccart;
  double ylat = static_cast<double>(xlat) * m.rdpdg;
  // The radius formula below needs a geocentric angle, so a geodetic latitude is converted first.
  if (m.kcord >= 0) ylat = std::atan2(m.bsq * std::sin(ylat), m.asq * std::cos(ylat));
  const double ylon = static_cast<double>(xlon) * m.kwest * m.rdpdg;
  const double t = std::pow(std::tan(ylat), 2);
  // Distance from the centre to the surface: t = 0 at the equator gives ab / b = a, and a very
  // large t near a pole tends to ab / a = b.
  const double r = m.ab * std::sqrt((1.0 + t) / (m.bsq + t * m.asq));
  x = static_cast<float>(r * std::cos(ylat) * std::cos(ylon));
  y = static_cast<float>(r * std::cos(ylat) * std::sin(ylon));
  z = static_cast<float>(r * std::sin(ylat));
}

void cartll(float x, float y, float z, float& xlat, float& xlon) {
  // The origin has no direction and would give 0/0 below; the answer lies outside the valid
  // latitudes so callers can recognise it.
  if (x == 0.0f && y == 0.0f && z == 0.0f) {
    xlat = 100.0f;
    xlon = 200.0f;
    return;
  }
  const McCart& m = mccart;
  const double dx = x, dy = y, dz = z;
  // On the polar axis the divisor is 0 and the quotient infinite, which atan turns into plus or
  // minus 90 degrees.
  const double a = std::atan(dz / std::sqrt(dx * dx + dy * dy));
  const double lat = m.kcord < 0 ? a : std::atan2(m.asq * std::sin(a), m.bsq * std::cos(a));
  xlat = static_cast<float>(lat / m.rdpdg);
  xlon = static_cast<float>(m.kwest * std::atan2(dy, dx) / m.rdpdg);
}

namespace {

// A number token read into its digits and its decimal exponent.
struct Token {
  bool ok = false;
  bool negative = false;
  std::int64_t digits = 0;
  int exponent = 0;  // decimal, decimals already taken off
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The exponent after "E" or "D" from position k; false when no digit.
bool read_exponent(std::string_view t, std::size_t k, int& e) {
  int sign = 1;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) {
    if (t[k] == '-') sign = -1;
    ++k;
  }
  if (k >= t.size() || !is_digit(t[k])) return false;
  e = t[k] - '0';
  if (k + 1 < t.size() && is_digit(t[k + 1])) e = 10 * e + (t[k + 1] - '0');
  e *= sign;
  return true;
}

// Reads t[0], so t must not be empty; read_token makes sure of that by returning early for blank
// text.
bool rejected(std::string_view t) {
  if (t[0] == '$') return true;
  if (t.substr(0, 16).find_first_of(":/") != std::string_view::npos) return true;
  const std::string_view two = t.substr(0, 2);
  return two == ". " || two == "+ " || two == "- ";
}

// Every early return leaves ok false. "12.5E2" becomes digits 125 and exponent 2 - 1 = 1, that is
// 1250.
Token read_token(std::string_view ctok) {
  Token r;
  std::string_view t = ctok.substr(0, 32);
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return r;
  t.remove_prefix(first);
  if (rejected(t)) return r;
  std::size_t k = 0;
  if (t[0] == '+' || t[0] == '-') {
    r.negative = t[0] == '-';
    k = 1;
  }
  const std::size_t end = t.size() < 16 ? t.size() : 16;
  bool point = false;
  int decimals = 0, e = 0;
  for (; k < end; ++k) {
    const char c = t[k];
    if (c == ' ') break;
    if (c == '.') {
      if (point) return r;
      point = true;
    } else if (is_digit(c)) {
      r.digits = 10 * r.digits + (c - '0');
      // Checked after each digit, so the next multiplication cannot overflow and iftok can cast
      // the digits to int.
      if (r.digits > INT_MAX) return r;
      if (point) ++decimals;
    } else if (c == 'E' || c == 'D') {
      if (!read_exponent(t, k + 1, e)) return r;
      break;
    } else {
      return r;
    }
  }
  r.exponent = e - decimals;
  if (r.exponent < -30 || r.exponent > 30) return r;
  r.ok = true;
  return r;
}

}  // namespace

int iftok(std::string_view ctok) {
  const Token t = read_token(ctok);
  if (!t.ok) return 0;
  const int sign = t.negative ? -1 : 1;
  if (t.digits == 0 || t.exponent == 0) return sign * static_cast<int>(t.digits);
  // Rounds the magnitude and applies the sign afterwards, so halves move away from zero: "-2.5"
  // gives -3. Tokens with exponent 0 have already returned exactly, and the 1e9 limit below does
  // not apply to them.
  const double v = std::floor(static_cast<double>(t.digits) * std::pow(10.0, t.exponent) + 0.5);
  if (v > 1e9) return 0;
  return sign * static_cast<int>(v);
}

double dftok(std::string_view ctok) {
  const Token t = read_token(ctok);
  if (!t.ok) return 0.0;
  const double v = static_cast<double>(t.digits) * std::pow(10.0, t.exponent);
  return t.negative ? -v : v;
}

namespace {

// The sun's orbit, prepared once.
struct SolarOrbit {
  double rdpdg;
  double p[3], q[3];
};

// Computed once, on the first call. p and q are perpendicular unit vectors spanning the orbit
// plane, p towards perigee; r is 0, so the terms with sin(r) vanish.
const SolarOrbit& solar_orbit() {
  static const SolarOrbit orbit = [] {
    SolarOrbit s{};
    const double pi = 3.1415927;
    s.rdpdg = pi / 180.0;
    const double o = flalo(232700) * s.rdpdg;
    const double p = flalo(1011311) * s.rdpdg + pi;
    const double r = 0.0;
    s.p[0] = std::cos(p) * std::cos(r) - std::sin(p) * std::sin(r) * std::cos(o);
    s.p[1] = std::cos(p) * std::sin(r) + std::sin(p) * std::cos(r) * std::cos(o);
    s.p[2] = std::sin(p) * std::sin(o);
    s.q[0] = -std::sin(p) * std::cos(r) - std::cos(p) * std::sin(r) * std::cos(o);
    s.q[1] = -std::sin(p) * std::sin(r) + std::cos(p) * std::cos(r) * std::cos(o);
    s.q[2] = std::cos(p) * std::sin(o);
    return s;
  }();
  return orbit;
}

}  // namespace

// Starts from m and substitutes repeatedly, which converges for e below 1. If 20 rounds are not
// enough, the last iterate is returned without any signal. The GOES orbit code uses it too.
double eccentric_anomaly(double m, double e) {
  double ea = m;
  double next = m;
  for (int k = 0; k < 20; ++k) {
    next = m + e * std::sin(ea);
    if (std::fabs(next - ea) < 1e-8) break;
    ea = next;
  }
  return next;
}

void solarp(int jday, int jtime, float& gha, float& dec, float& xlat, float& xlon) {
  const SolarOrbit& so = solar_orbit();
  constexpr double kEcc = 0.016722, kMotion = 1.1945903e-05;
  const int d = jday % 100000;
  const double h = ftime(jtime);
  const double ea = eccentric_anomaly(kMotion * timdif(74004, 0, d, jtime), kEcc);
  // Position in the orbit plane with the focus at the origin and perigee on the x axis. Only the
  // direction matters, so it is scaled to length 1 before p and q turn it into celestial axes.
  double xw = std::cos(ea) - kEcc;
  double yw = std::sin(ea) * std::sqrt(1.0 - kEcc * kEcc);
  const double len = std::sqrt(xw * xw + yw * yw);
  xw /= len;
  yw /= len;
  double s[3];
  for (int i = 0; i < 3; ++i) s[i] = xw * so.p[i] + yw * so.q[i];
  const double ra = std::atan2(s[1], s[0]) / so.rdpdg;
  // Sidereal rotation in degrees, one per four minutes, counted from day 74001; the mean anomaly
  // above counts from 74004, so the two epochs must not be merged.
  const double t = timdif(74001, 0, d, jtime) * 1.0027379 / 4.0;
  double g = std::fmod(15.0 * h + (360.0 - 100.26467) - t + ra, 360.0);
  g = 360.0 - g - 2.0;
  const double decl = std::atan2(s[2], std::sqrt(s[0] * s[0] + s[1] * s[1])) / so.rdpdg;
  gha = static_cast<float>(g);
  dec = static_cast<float>(decl);
  xlat = static_cast<float>(geolat(static_cast<float>(decl * so.rdpdg), 1) / so.rdpdg);
  xlon = static_cast<float>(std::fmod(-15.0 * h - g + 720.0, 360.0));
}

// The only way here to undo the kwest and kcord switches, which llopt sets but never clears.
void reset_mcnav_state() {
  mccart = McCart{};
  reset_fval_state();
}

}  // namespace broma
