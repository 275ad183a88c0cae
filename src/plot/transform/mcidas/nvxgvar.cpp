/*
 * Converts between image line and element and earth position for "GVAR" blocks, using the orbit,
 * attitude and scan geometry in the block. gvrini_ must come first: it turns the block into a
 * satellite position and an instrument-to-earth matrix kept in the globals below. From there
 * gvrsae_ goes from line and element through scan angles and lpoint_ to the earth, and gvreas_
 * goes back through gpoint_. gvropt_ reports the subpoint, lifts the earth's surface or computes
 * viewing angles from the same state. Because that state is global, one image is navigated at a
 * time.
 */
#include "plot/transform/mcidas/nvxgvar.h"

#include <cmath>
#include <cstring>
#include <string>

#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

GvarGvrCom gvrcom;
GvarRadCom radcom;
GvarSavCom savcom;
GvarElComm elcomm;
GvarInstCo instco;

namespace {

constexpr int GVAR_OK = 0;
constexpr int GVAR_REFUSED = -1;
// Kilometres; savcom.dr is the departure from this radius.
constexpr double kNominalRadius = 42164.365;
constexpr double kDeg = 57.29577951308232;
constexpr double kRad = 0.017453292519943295;

// Start words of the five attitude series: roll, pitch, yaw and the two
// misalignments.
constexpr int kRollSeries = 63, kPitchSeries = 130, kYawSeries = 185;
constexpr int kRollMisSeries = 258, kPitchMisSeries = 313;

// "HGT " has raised the earth under the current image.
bool surface_raised = false;

// The last solarp result with the day and time it belongs to. It depends on no block, so a new
// set-up leaves it in place.
struct AngleMemory {
  int day = -1, time = -1;
  float gha = 0, dec = 0;
};
AngleMemory angles;

// Equatorial radius in km, flattening f, then 1/(1-f)^2, that value less 1, and (1-f)^4 - 1. The
// last three follow from f, so change them together.
void standard_earth() {
  radcom.aec = 6378.137;
  radcom.ferc = 0.003352656112592056;
  radcom.aebe2c = static_cast<double>(1.0067391395568848f);
  radcom.aebe3c = static_cast<double>(0.006739139556884766f);
  radcom.aebe4c = static_cast<double>(-0.013343333266675472f);
}

// Words are numbered from 1. A number outside the block reads as 0 instead of past the end.
int word(std::span<const int> iparms, int n) {
  return n >= 1 && static_cast<size_t>(n) <= iparms.size() ? iparms[static_cast<size_t>(n - 1)] : 0;
}

// Tests the three adjacent byte pairs of the word in memory order, so the two letters may stand
// anywhere in the four.
bool has_chars(int w, const char* two) {
  char c[4];
  std::memcpy(c, &w, 4);
  for (int i = 0; i < 3; ++i) {
    if (c[i] == two[0] && c[i + 1] == two[1]) return true;
  }
  return false;
}

// The words a series block reads lie inside the block.
bool series_fits(std::span<const int> iparms, int k0) {
  const long long harmonics = word(iparms, k0 + 3);
  // Harmonic l reads words k0 + 2l + 2 and k0 + 2l + 3, so this is the last word needed. The long
  // long count keeps a huge value from overflowing the sum.
  if (harmonics > 0 && k0 + 2 * harmonics + 3 > kGvarBlockWords) return false;
  const int k = k0 + 34;
  const long long monomials = word(iparms, k);
  return monomials <= 0 || k + 5 * monomials <= kGvarBlockWords;
}

// With the bit clear, set-up evaluates the orbit and attitude series; with it set, words 6 to 12
// are used as they stand.
bool compensation_on(std::span<const int> iparms) { return (word(iparms, 3) & 128) == 0; }

// The series are checked only when they will be read, so a block with compensation off passes
// whatever its series counts hold.
bool block_usable(std::span<const int> iparms) {
  const int instr = word(iparms, 370);
  if (instr != 1 && instr != 2) return false;
  if (!compensation_on(iparms)) return true;
  for (int k0 : {kRollSeries, kPitchSeries, kYawSeries, kRollMisSeries, kPitchMisSeries}) {
    if (!series_fits(iparms, k0)) return false;
  }
  return true;
}

// Word 368 is the year since 1900 times 1000 plus the day: 101045 is day 45 of 2001. The time is
// HHMMSS: 123456 gives hour 12, then 1234.56 - 1200 cut to minute 34, then 56 seconds.
double image_time(std::span<const int> iparms, const GvarRealCopy& r) {
  const int year = word(iparms, 368) / 1000 + 1900;
  const int day = word(iparms, 368) % 1000;
  const float t = r[369];
  const int hour = static_cast<int>(t / 10000.0f);
  const int minute = static_cast<int>(t / 100.0f - 100.0f * static_cast<float>(hour));
  const float seconds = t - 100.0f * static_cast<float>(minute) - 10000.0f * static_cast<float>(hour);
  return timex_(year, day, hour, minute, seconds);
}

// Epoch words are BCD digits: their hexadecimal text read as a decimal.
double epoch_time(std::span<const int> iparms) {
  const std::array<int, 2> digits{iftok(cfz(word(iparms, 13))), iftok(cfz(word(iparms, 14)))};
  return time50_(digits);
}

struct OrbitAngles {
  double lam, psi;
};

// The reference orbit's harmonic series at the solar orbit angle w.
OrbitAngles orbit_series(const GvarRealCopy& rv, double w, OrbitAngles ref) {
  auto r = [&](int n) { return static_cast<double>(rv[static_cast<size_t>(n)]); };
  const double sw = std::sin(w), cw = std::cos(w);
  // The two factors pass through float, which fixes their digits; plain double constants would
  // shift the results slightly.
  const double w1 = static_cast<double>(0.927f) * w, w3 = static_cast<double>(1.9268f) * w;
  const double sw1 = std::sin(w1), cw1 = std::cos(w1);
  const double s2w = std::sin(2 * w), c2w = std::cos(2 * w);
  const double sw3 = std::sin(w3), cw3 = std::cos(w3);
  OrbitAngles o = ref;
  // Words 19 to 21 form a quadratic in w. The harmonics are doubled, and those of words 30 and 31
  // grow in proportion to w.
  o.lam = o.lam + r(19) + (r(20) + r(21) * w) * w +
          2 * ((r(28) * sw1 + r(29) * cw1 + r(22) * sw + r(23) * cw + r(24) * s2w + r(25) * c2w +
                r(26) * sw3 + r(27) * cw3) +
               (r(30) * sw + r(31) * cw) * w);
  // The radius and latitude go straight into savcom, while longitude and yaw are returned;
  // orbit_frame needs both halves.
  savcom.dr = r(32) + r(33) * cw + r(34) * sw + r(35) * c2w + r(36) * s2w + r(37) * cw3 + r(38) * sw3 +
              r(39) * cw1 + r(40) * sw1 + (r(41) * cw + r(42) * sw) * w;
  const double dlat = r(43) + r(44) * cw + r(45) * sw + r(46) * c2w + r(47) * s2w +
                      (r(48) * cw + r(49) * sw) * w + r(50) * cw1 + r(51) * sw1;
  // The series gives a sine; x + x^3/6 is the start of the arcsine and turns it into an angle. The
  // yaw below is treated alike.
  savcom.phi = (1 + dlat * dlat / 6) * dlat;
  const double dyaw = r(52) + r(53) * sw + r(54) * cw + r(55) * s2w + r(56) * c2w + (r(57) * sw + r(58) * cw) * w +
                      r(59) * sw1 + r(60) * cw1;
  o.psi = (1 + dyaw * dyaw / 6) * dyaw;
  return o;
}

void satellite_position() {
  // Distance in equatorial radii, about 6.611 when dr is 0. Column 3 of b points from the
  // satellite to the earth's centre, hence the minus sign below.
  const double rn = (kNominalRadius + savcom.dr) / radcom.aec;
  for (int i = 0; i < 3; ++i) elcomm.xs[static_cast<size_t>(i)] = -savcom.b[static_cast<size_t>(i)][2] * rn;
  const auto& xs = elcomm.xs;
  // Constant term of the line-and-ellipsoid equation in lpoint_. It depends on xs and aebe2c, so
  // it must be renewed whenever either changes.
  elcomm.q3 = xs[0] * xs[0] + xs[1] * xs[1] + radcom.aebe2c * xs[2] * xs[2] - 1;
}

// The orbit frame from the longitude and the orbit's latitude and yaw.
void orbit_frame(double lam, double psi) {
  const double slat = std::sin(savcom.phi), syaw = std::sin(psi);
  // The squared sine of the inclination is the sum of the squared sines of latitude and yaw. u is
  // the angle from the ascending node, set to 0 for an orbit in the equator, and asc is the node's
  // longitude.
  const double sinoi2 = slat * slat + syaw * syaw;
  const double cosoi = std::sqrt(1 - sinoi2), sinoi = std::sqrt(sinoi2);
  const double u = slat == 0 && syaw == 0 ? 0.0 : std::atan2(slat, syaw);
  const double asc = lam - u;
  // Geocentric to geodetic latitude: the tangent is scaled by the squared axis ratio.
  gvrcom.sublat = std::atan(radcom.aebe2c * std::tan(savcom.phi));
  gvrcom.sublon = asc + std::atan2(cosoi * std::sin(u), std::cos(u));
  const double su = std::sin(u), cu = std::cos(u), sa = std::sin(asc), ca = std::cos(asc);
  GvarMatrix& b = savcom.b;
  // The columns are the orbit axes in earth coordinates. With latitude, yaw and longitude all 0
  // they are (0,1,0) east, (0,0,-1) south and (-1,0,0) towards the earth's centre.
  b[0][0] = -ca * su - sa * cu * cosoi;
  b[1][0] = -sa * su + ca * cu * cosoi;
  b[2][0] = cu * sinoi;
  b[0][1] = -sa * sinoi;
  b[1][1] = ca * sinoi;
  b[2][1] = -cosoi;
  b[0][2] = -ca * cu + sa * su * cosoi;
  b[1][2] = -sa * cu - ca * su * cosoi;
  b[2][2] = -slat;
  satellite_position();
}

// Adds to the roll, pitch and yaw that initialise has already loaded from words 10 to 12, so it
// must run after that and once per set-up. The misalignments are replaced, not added to.
void attitude_series(const GvarRealCopy& rv, std::span<const int> iparms, double ts) {
  auto r = [&](int n) { return static_cast<double>(rv[static_cast<size_t>(n)]); };
  const double wa = r(61) * ts;
  const double te = ts - r(62);
  elcomm.roll += gatt_(kRollSeries, rv, iparms, wa, te);
  elcomm.pitch += gatt_(kPitchSeries, rv, iparms, wa, te);
  elcomm.yaw += gatt_(kYawSeries, rv, iparms, wa, te);
  elcomm.rma = static_cast<float>(gatt_(kRollMisSeries, rv, iparms, wa, te));
  elcomm.pma = static_cast<float>(gatt_(kPitchMisSeries, rv, iparms, wa, te));
  elcomm.roll += r(16);
  elcomm.pitch += r(17);
  elcomm.yaw += r(18);
}

int initialise(std::span<const int> iparms) {
  // Both refusals come before the block changes any navigation value, so a rejected block leaves
  // the previous orbit and attitude in force.
  if (!nvx_detail::has_words(iparms, kGvarBlockWords) || word(iparms, 1) != lit("GVAR")) return GVAR_REFUSED;
  if (!block_usable(iparms)) return GVAR_REFUSED;
  gvrcom.itype = 1;
  const GvarRealCopy rv = gvar_real_copy(iparms);
  auto r = [&](int n) { return static_cast<double>(rv[static_cast<size_t>(n)]); };
  gvrcom.instr = word(iparms, 370);
  // The block interleaves these words: 380 and 382 belong to elevation, 381 and 383 to scan, so
  // the arguments are not in word order.
  setcon_(gvrcom.instr, word(iparms, 380), word(iparms, 382), word(iparms, 381), word(iparms, 383));
  const double imgtim = image_time(iparms, rv);
  const double epoch = epoch_time(iparms);
  const bool imc = compensation_on(iparms);
  OrbitAngles o{r(6), r(9)};
  savcom.dr = r(7);
  savcom.phi = r(8);
  elcomm.roll = r(10);
  elcomm.pitch = r(11);
  elcomm.yaw = r(12);
  elcomm.rma = elcomm.pma = 0;
  const double ts = imgtim - epoch;
  if (imc) {
    savcom.dr = 0;
    savcom.phi = 0;
    // ts is in minutes, so w makes one turn in about 1436 minutes. The reference yaw is passed as
    // 0 because the series replaces it.
    o = orbit_series(rv, 0.00437469 * ts, {o.lam, 0.0});
  }
  orbit_frame(o.lam, o.psi);
  if (imc) attitude_series(rv, iparms, ts);
  // Has to come last: it combines the finished attitude with the matrix b that orbit_frame built.
  elcomm.bt = inst2e_(elcomm.roll, elcomm.pitch, elcomm.yaw, savcom.b);
  return GVAR_OK;
}

struct RealRange {
  int first, last;
};

// The block's real parameters as runs of source words; each run's words
// land one, 13 or 31 words further on.
constexpr RealRange kRealRuns[30] = {
    {5, 11},    {14, 64},   {66, 95},   {99, 101},  {104, 106}, {109, 111}, {114, 116}, {117, 119},
    {121, 150}, {154, 156}, {159, 161}, {164, 166}, {169, 171}, {172, 174}, {176, 205}, {209, 211},
    {214, 216}, {219, 221}, {224, 226}, {227, 229}, {231, 260}, {264, 266}, {269, 271}, {274, 276},
    {279, 284}, {286, 315}, {319, 321}, {324, 326}, {329, 331}, {334, 336}};

// For example, the run from 117 to 119 lands on words 130 to 132, the first three of the pitch
// series.
int run_offset(int first) { return first <= 116 ? 1 : first <= 226 ? 13 : 31; }

// Hundredths apply to words 15 and 62 and to the decay time of each series: m = 63, 118, 173, 228
// and 283 land on words 64, 131, 186, 259 and 314. m = 8 fits the same pattern but is the
// reference yaw in word 9, so it is excluded.
float run_divisor(int m) {
  const bool hundredths = m == 14 || m == 61 || (m != 8 && (m - 8) % 55 == 0);
  return hundredths ? 100.0f : 10000000.0f;
}

}  // namespace

// The index is the word number, and element 0 stays 0. Words outside the runs are plain
// conversions; counts, orders and powers are read as integers from the block itself.
GvarRealCopy gvar_real_copy(std::span<const int> iparms) {
  GvarRealCopy rv{};
  for (int n = 1; n <= kGvarBlockWords; ++n) rv[static_cast<size_t>(n)] = static_cast<float>(word(iparms, n));
  for (const RealRange& run : kRealRuns) {
    for (int m = run.first; m <= run.last; ++m) {
      const int w = m + run_offset(run.first);
      rv[static_cast<size_t>(w)] = static_cast<float>(word(iparms, w)) / run_divisor(m);
    }
  }
  rv[369] = static_cast<float>(word(iparms, 369)) / 1000.0f;
  return rv;
}

int gvrini_(int ifunc, std::span<const int> iparms) {
  // Runs for every ifunc and before the block is checked, so even a change of coordinate type or a
  // refused set-up cancels a raised surface.
  standard_earth();
  // Positions derived for a raised surface go back to the standard earth
  // with it, so the option is cancelled whole.
  if (surface_raised) {
    surface_raised = false;
    gvrcom.sublat = std::atan(radcom.aebe2c * std::tan(savcom.phi));
    satellite_position();
  }
  if (ifunc == 1) return initialise(iparms);
  if (ifunc == 2) {
    const int w = word(iparms, 1);
    if (has_chars(w, "LL")) gvrcom.itype = 1;
    if (has_chars(w, "XY")) gvrcom.itype = 2;
  }
  return GVAR_OK;
}

// Index 0 serves instrument 1 and index 1 instrument 2. If any of the four nadir words is 0, the
// default limits stay.
void setcon_(int instr, int nadnsc, int nadnsi, int nadewc, int nadewi) {
  instco.incmax = {6136, 2805};
  instco.elvmax = {0.220896f, 0.22089376f};
  instco.scnmax = {0.24544f, 0.2454375f};
  instco.elvinc = {8.0e-6f, 17.5e-6f};
  instco.scninc = {16.0e-6f, 35.0e-6f};
  instco.elvln = {28.0e-6f, 280.0e-6f};
  instco.scnpx = {16.0e-6f, 280.0e-6f};
  if (nadnsc == 0 || nadnsi == 0 || nadewc == 0 || nadewi == 0) return;
  if (instr != 1 && instr != 2) return;
  const size_t k = static_cast<size_t>(instr - 1);
  const long long inc = instco.incmax[k];
  // Instrument 1 with 4 cycles and 3068 increments gives 4 * 6136 + 3068 = 27612, times 8e-6 =
  // 0.220896, the default. Instrument 2 counts elevation from the opposite end, hence 9 less the
  // cycles.
  const long long ns = instr == 1 ? nadnsc * inc + nadnsi : (9 - nadnsc) * inc - nadnsi;
  instco.elvmax[k] = static_cast<float>(ns) * instco.elvinc[k];
  instco.scnmax[k] = static_cast<float>(nadewc * inc + nadewi) * instco.scninc[k];
}

// Minutes since 0 h on 1 January 1950. The integer divisions supply the leap days, so their
// truncation matters: 1950 day 1 gives 1 + 2465072 - 51 - 2465022 = 0.
double timex_(int ny, int nd, int nh, int nm, double s) {
  const long long j = nd + (1461LL * ny + 7011339) / 4 - (3LL * ((ny + 4899) / 100)) / 4 - 2465022;
  return 1440.0 * static_cast<double>(j) + 60.0 * nh + nm + s / 60.0;
}

// The digits run YYYYDDDH and HMMSSsss, with the hour split across the words. 19940451 and
// 23456789 give 1994, day 45, hour 10 + 2 = 12, minute 34 and 56.789 seconds.
double time50_(std::span<const int> i) {
  const int i1 = i.size() > 0 ? i[0] : 0, i2 = i.size() > 1 ? i[1] : 0;
  const int ny = i1 / 10000;
  const int rest = i1 - 10000 * ny;
  const int nd = static_cast<int>(static_cast<float>(rest) * 0.1f);
  const int tens = 10 * (rest - 10 * nd);
  const int units = i2 / 10000000;
  const int nh = tens + units;
  const int r = i2 - 10000000 * units;
  const int nm = static_cast<int>(static_cast<float>(r) * 0.00001f);
  const float s = static_cast<float>(i2 - (100000 * nm + 10000000 * units)) * 0.001f;
  return timex_(ny, nd, nh, nm, s);
}

double gatt_(int k0, const GvarRealCopy& rv, std::span<const int> iparms, double wa, double te) {
  auto r = [&](int n) {
    return n >= 1 && n <= kGvarBlockWords ? static_cast<double>(rv[static_cast<size_t>(n)]) : 0.0;
  };
  double att = r(k0 + 2);
  // The exponential part starts at te = 0; earlier times get only the constant in word k0 + 2.
  if (te >= 0) att += r(k0) * std::exp(-te / r(k0 + 1));
  const int harmonics = word(iparms, k0 + 3);
  for (int l = 1; l <= harmonics && k0 + 2 * l + 3 <= kGvarBlockWords; ++l) {
    att += r(k0 + 2 * l + 2) * std::cos(l * wa + r(k0 + 2 * l + 3));
  }
  const int k = k0 + 34;
  const int monomials = word(iparms, k);
  for (int l = 1; l <= monomials && k + 5 * l <= kGvarBlockWords; ++l) {
    // Each monomial takes five words: order, power, amplitude, phase and the angle the power is
    // measured from. For the roll series (k0 = 63) the count is word 97 and the first monomial is
    // words 98 to 102.
    const int q = k + 5 * l;
    const int order = word(iparms, q - 4);
    const int power = word(iparms, q - 3);
    att += r(q - 2) * std::pow(wa - r(q), static_cast<double>(power)) * std::cos(order * wa + r(q - 1));
  }
  return att;
}

// Multiplies a by a roll, pitch and yaw rotation expanded to second order, so it holds for small
// angles only. Zero angles return a unchanged.
GvarMatrix inst2e_(double r, double p, double y, const GvarMatrix& a) {
  const GvarMatrix rpy{{{1 - (p * p + y * y) / 2, -y, p},
                        {y + p * r, 1 - (y * y + r * r) / 2, -r},
                        {-p + r * y, r + p * y, 1 - (p * p + r * r) / 2}}};
  GvarMatrix at{};
  for (size_t i = 0; i < 3; ++i) {
    for (size_t j = 0; j < 3; ++j) {
      double sum = 0;
      for (size_t k = 0; k < 3; ++k) sum += a[i][k] * rpy[k][j];
      at[i][j] = sum;
    }
  }
  return at;
}

namespace {

size_t instrument(int instr) { return instr == 2 ? 1 : 0; }
double detector_centre(int instr) { return instr == 2 ? 2.5 : 4.5; }

}  // namespace

double evln_(int instr, double rline) {
  const size_t k = instrument(instr);
  return static_cast<double>(instco.elvmax[k]) - (rline - detector_centre(instr)) * static_cast<double>(instco.elvln[k]);
}

double scpx_(int instr, double pix) {
  const size_t k = instrument(instr);
  return (pix - 1) * static_cast<double>(instco.scnpx[k]) - static_cast<double>(instco.scnmax[k]);
}

void evsc2l_(int instr, double elev, double scan, double& rl, double& rp) {
  const size_t k = instrument(instr);
  rl = (static_cast<double>(instco.elvmax[k]) - elev) / static_cast<double>(instco.elvln[k]) + detector_centre(instr);
  rp = 1 + (static_cast<double>(instco.scnmax[k]) + scan) / static_cast<double>(instco.scnpx[k]);
}

void lpoint_(double alpha, double zeta, double& rlat, double& rlon, int& ierr) {
  ierr = 1;
  const double ca = std::cos(alpha), sa = std::sin(alpha), cz = std::cos(zeta);
  const double pma = elcomm.pma, rma = elcomm.rma;
  // First-order correction for the misalignments; gpoint_ applies the same terms with opposite
  // signs.
  const double da = alpha - pma * sa * (1 / cz + std::tan(zeta)) - rma * (1 - ca / cz);
  const double dz = zeta + rma * sa;
  const std::array<double, 3> g{std::sin(dz), -std::cos(dz) * std::sin(da), std::cos(dz) * std::cos(da)};
  std::array<double, 3> g1{};
  for (size_t i = 0; i < 3; ++i) {
    g1[i] = elcomm.bt[i][0] * g[0] + elcomm.bt[i][1] * g[1] + elcomm.bt[i][2] * g[2];
  }
  const auto& xs = elcomm.xs;
  const double e2 = radcom.aebe2c;
  const double q1 = g1[0] * g1[0] + g1[1] * g1[1] + e2 * g1[2] * g1[2];
  const double q2 = xs[0] * g1[0] + xs[1] * g1[1] + e2 * xs[2] * g1[2];
  // Points xs + h * g1 meet the ellipsoid where q1 h^2 + 2 q2 h + q3 = 0, and d is a quarter of
  // the discriminant. Tiny values are set to 0 so that rounding at the limb does not turn a
  // grazing view into a miss.
  double d = q2 * q2 - q1 * elcomm.q3;
  if (std::fabs(d) < 1e-9) d = 0;
  // Written as a negation so that a NaN also counts as off the earth.
  if (!(d >= 0)) {
    rlat = rlon = 999999;
    return;
  }
  // The smaller root is the near side of the earth. Looking straight down from 6.61 radii, q2 =
  // -6.61 and d = 1, so h = 5.61 and the point lies at radius 1.
  const double h = -(q2 + std::sqrt(d)) / q1;
  const std::array<double, 3> u{xs[0] + h * g1[0], xs[1] + h * g1[1], xs[2] + h * g1[2]};
  const double sg = u[2] / std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  rlat = std::atan(e2 * sg / std::sqrt(1 - sg * sg));
  rlon = std::atan2(u[1], u[0]);
  ierr = 0;
}

void gpoint_(double rlat, double rlon, double& alf, double& gam, int& ierr) {
  const double sing = std::sin(rlat);
  double w1 = radcom.aebe4c * sing * sing;
  // Sine of the geocentric latitude; the bracket is the series for 1/sqrt(1 + w1), good because w1
  // is small. The same series below gives the surface radius at that latitude.
  const double slat = ((0.375 * w1 - 0.5) * w1 + 1) * sing / radcom.aebe2c;
  const double w2 = slat * slat;
  w1 = radcom.aebe3c * w2;
  w1 = (0.375 * w1 - 0.5) * w1 + 1;
  const double cosg = std::sqrt(1 - w2);
  const std::array<double, 3> u{w1 * cosg * std::cos(rlon), w1 * cosg * std::sin(rlon), slat * w1};
  std::array<double, 3> f{};
  for (size_t i = 0; i < 3; ++i) f[i] = u[i] - elcomm.xs[i];
  const double f1 = static_cast<float>(f[0]), f2 = static_cast<float>(f[1]), f3 = static_cast<float>(f[2]);
  // A positive product of the surface normal and the line of sight means the point faces away from
  // the satellite. The line of sight is rounded to float for this test alone, which can decide
  // points right at the limb.
  if (u[0] * f1 + u[1] * f2 + radcom.aebe2c * u[2] * f3 > 0) {
    ierr = 1;
    alf = gam = 99999;
    return;
  }
  std::array<double, 3> ft{};
  for (size_t j = 0; j < 3; ++j) {
    // Indexing bt by column applies its transpose, which undoes the rotation made in lpoint_.
    ft[j] = elcomm.bt[0][j] * f[0] + elcomm.bt[1][j] * f[1] + elcomm.bt[2][j] * f[2];
  }
  gam = std::atan(ft[0] / std::sqrt(ft[1] * ft[1] + ft[2] * ft[2]));
  alf = -std::atan(ft[1] / ft[2]);
  // Taken before alf is corrected, since both corrections need the uncorrected angle.
  const double sa = std::sin(alf), cg = std::cos(gam);
  alf = alf + elcomm.rma * (1 - std::cos(alf) / cg) + elcomm.pma * sa * (1 / cg + std::tan(gam));
  gam = gam - elcomm.rma * sa;
  ierr = 0;
}

int gvrsae_(float xlin, float xele, float /*xdum*/, float& xlat, float& xlon, float& z) {
  double rl = xlin, rp = xele;
  // Instrument 2 image coordinates are ten times finer than its own lines and elements: 1 maps to
  // 1 and 11 to 2. gvreas_ reverses this with 10 * line - 9.
  if (gvrcom.instr == 2) {
    rl = (rl + 9) / 10;
    rp = (rp + 9) / 10;
  }
  double lat = 0, lon = 0;
  int stat = 0;
  lpoint_(evln_(gvrcom.instr, rl), scpx_(gvrcom.instr, rp), lat, lon, stat);
  // Off the earth the outputs still receive the marker values, with the longitude's sign reversed:
  // 999999 and -999999.
  if (stat != 0) {
    xlat = static_cast<float>(lat);
    xlon = static_cast<float>(-lon);
    return GVAR_REFUSED;
  }
  const float dlat = static_cast<float>(kDeg * lat);
  // Longitude is east positive inside the module and west positive for callers, hence the sign
  // change here and in gvreas_.
  const float dlon = static_cast<float>(-kDeg * lon);
  if (!std::isfinite(dlat) || !std::isfinite(dlon)) return GVAR_REFUSED;
  if (gvrcom.itype == 2) {
    llcart(dlat, dlon, xlat, xlon, z);
  } else {
    xlat = dlat;
    xlon = dlon;
  }
  return GVAR_OK;
}

int gvreas_(float zlat, float zlon, float z, float& xlin, float& xele, float& /*xdum*/) {
  if (gvrcom.itype == 2) {
    float lat = 0, lon = 0;
    cartll(zlat, zlon, z, lat, lon);
    zlat = lat;
    zlon = lon;
  }
  // The negated test also refuses a NaN latitude. On any refusal xlin and xele keep their old
  // values.
  if (!(std::fabs(zlat) <= 90.0f)) return GVAR_REFUSED;
  double alf = 0, gam = 0;
  int ier = 0;
  gpoint_(kRad * zlat, -kRad * zlon, alf, gam, ier);
  if (ier != 0) return GVAR_REFUSED;
  double rl = 0, rp = 0;
  evsc2l_(gvrcom.instr, alf, gam, rl, rp);
  float line = static_cast<float>(rl), elem = static_cast<float>(rp);
  if (gvrcom.instr == 2) {
    line = 10 * line - 9;
    elem = 10 * elem - 9;
  }
  if (!std::isfinite(line) || !std::isfinite(elem)) return GVAR_REFUSED;
  xlin = line;
  xele = elem;
  return GVAR_OK;
}

namespace {

// Lifts both radii by h km from the standard earth, so repeated calls replace the height rather
// than add to it. The satellite position is in units of the equatorial radius and must be
// recomputed to stay at the same distance in km.
void raise_surface(float h) {
  radcom.aec = 6378.137 + h;
  radcom.ferc = 1 - (6356.7533 + h) / radcom.aec;
  radcom.aebe2c = 1 / ((1 - radcom.ferc) * (1 - radcom.ferc));
  radcom.aebe3c = radcom.aebe2c - 1;
  radcom.aebe4c = std::pow(1 - radcom.ferc, 4) - 1;
  gvrcom.sublat = std::atan(radcom.aebe2c * std::tan(savcom.phi));
  satellite_position();
  surface_raised = true;
}

// xin holds day, time, latitude and longitude. The sun's position is computed again only when day
// or time changes, so many points at one time share a single solarp call.
void viewing_angles(std::span<const float> xin, std::span<float> xout) {
  const int jday = iround(xin[0]);
  const int jtime = itimc(xin[1]);
  if (jday != angles.day || jtime != angles.time) {
    float gha = 0, dec = 0, slat = 0, slon = 0;
    solarp(jday, jtime, gha, dec, slat, slon);
    angles = {jday, jtime, gha, dec};
  }
  gvrang_(jday, jtime, xin[2], xin[3], angles.gha, angles.dec, xout[0], xout[1], xout[2]);
}

}  // namespace

int gvropt_(int ifunc, std::span<const float> xin, std::span<float> xout) {
  if (ifunc == lit("SPOS")) {
    if (xout.size() < 2) return GVAR_REFUSED;
    xout[0] = static_cast<float>(kDeg * gvrcom.sublat);
    // fmod keeps the sign, so the west-positive longitude lies between -360 and 360, not 0 and
    // 360.
    xout[1] = static_cast<float>(std::fmod(-kDeg * gvrcom.sublon, 360.0));
    return GVAR_OK;
  }
  if (ifunc == lit("HGT ")) {
    if (xin.empty()) return GVAR_REFUSED;
    raise_surface(xin[0]);
    return GVAR_OK;
  }
  if (ifunc == lit("ANG ")) {
    if (xin.size() < 4 || xout.size() < 3) return GVAR_REFUSED;
    viewing_angles(xin, xout);
    return GVAR_OK;
  }
  return GVAR_REFUSED;
}

// Gives the zenith angles of satellite and sun at the point and the difference of their azimuths,
// in degrees, on a sphere of radius r.
void gvrang_(int /*jday*/, int jtime, float xlat, float xlon, float gha, float dec, float& satang,
             float& sunang, float& relang) {
  constexpr float rdpdg = 0.017453292f, r = 6371.221f;
  const float pi = static_cast<float>(3.141592653589793);
  const float pictim = ftime(jtime);
  const float sx = static_cast<float>(6378.137 * elcomm.xs[0]);
  const float sy = static_cast<float>(6378.137 * elcomm.xs[1]);
  const float sz = static_cast<float>(6378.137 * elcomm.xs[2]);
  const float height = std::sqrt(sx * sx + sy * sy + sz * sz);
  const float ylat = geolat(rdpdg * xlat, 1);
  // The longitude is west positive, as everywhere in the navigation; the
  // satellite and the sun are placed east positive.
  const float ylon = -rdpdg * xlon;
  const float cl = std::cos(ylat), sl = std::sin(ylat), co = std::cos(ylon), so = std::sin(ylon);
  const float px = r * cl * co, py = r * cl * so, pz = r * sl;
  // The sun's longitude, east positive, moves west 15 degrees an hour: at 6 h with gha 0 it is -90
  // degrees.
  const float snlg = -pictim * pi / 12.0f - rdpdg * gha;
  const float sndc = rdpdg * dec;
  const float us = std::cos(snlg) * std::cos(sndc), vs = std::sin(snlg) * std::cos(sndc), ws = std::sin(sndc);
  sunang = std::acos((us * px + vs * py + ws * pz) / r) / rdpdg;
  const float vx = sx - px, vy = sy - py, vz = sz - pz;
  const float vlen = std::sqrt(vx * vx + vy * vy + vz * vz);
  satang = std::acos((vx * px + vy * py + vz * pz) / (r * vlen)) / rdpdg;
  // Local axes at the point: vector 1 is up, 2 is west and 3 is north. Subtracting vector 1 below
  // does not alter the west and north components, as it is perpendicular to both.
  const float x1 = cl * co, y1 = cl * so, z1 = sl;
  const float x2 = so, y2 = -co;
  const float x3 = -sl * co, y3 = -sl * so, z3 = cl;
  const float c1x = us - x1, c1y = vs - y1, c1z = ws - z1;
  const float c2x = sx / height - x1, c2y = sy / height - y1, c2z = sz / height - z1;
  const float xan1 = c1x * x3 + c1y * y3 + c1z * z3;
  const float xan2 = c2x * x3 + c2y * y3 + c2z * z3;
  const float yan1 = c1x * x2 + c1y * y2;
  const float yan2 = c2x * x2 + c2y * y2;
  // Dot and cross products of the two horizontal directions. The absolute angle runs from 0, sun
  // and satellite on the same side, to 180, opposite sides.
  const float xan3 = xan1 * xan2 + yan1 * yan2;
  const float yan3 = -yan1 * xan2 + xan1 * yan2;
  relang = std::fabs(std::atan2(yan3, xan3)) / rdpdg;
}

// Also drops the remembered sun position. The conversions need a new gvrini_ set-up after this.
void reset_gvar_state() {
  gvrcom = {};
  radcom = {};
  savcom = {};
  elcomm = {};
  instco = {};
  angles = {};
  surface_raised = false;
}

}  // namespace broma
