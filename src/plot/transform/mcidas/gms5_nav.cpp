/*
 * Converts between image line and element and latitude and longitude for a spinning satellite,
 * with viewing and sun angles. decode_oa_block must run first: it fills the globals mmap1 and nav1
 * that later calls read, so the block decoded last is in force. mgivsr picks sensor and direction;
 * its helpers find the scan time, interpolate orbit and attitude in mg1100, build the spin frame,
 * and either meet the ellipsoid or iterate for line and element. sv0400 shifts the misalignment in
 * mmap1, and encode_oa_block writes it back to the bytes.
 */
#include "plot/transform/mcidas/gms5_nav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/trace.h"

namespace broma {

GmsNavCom gmsnavcom;
Nav1 nav1;
MMap1 mmap1;

void reset_gms_state() {
  gmsnavcom = GmsNavCom{};
  nav1 = Nav1{};
  mmap1 = MMap1{};
}

namespace {

constexpr double kPi = 3.141592653;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kCdr = kPi / 180.0;
constexpr double kCrd = 180.0 / kPi;
constexpr double kEa = 6378136.0;
constexpr double kEf = 1.0 / 298.257;
constexpr double kEe = kEf * (2.0 - kEf);
constexpr double kGeoRatio = 6.610689;
constexpr int kMaxRounds = 20;

// A byte past the end counts as 0, so a short block decodes as if padded with zeros.
std::uint8_t byte_at(std::span<const std::byte> c, std::size_t i) {
  return i < c.size() ? std::to_integer<std::uint8_t>(c[i]) : 0;
}

}  // namespace

// The bytes hold sign and magnitude, highest byte first, not two's complement. The top bit is the
// sign, the rest an integer scaled by 10^ipos: hex 80 00 00 19 with ipos 1 gives 25 / 10, then
// -2.5. Sizes other than 4 and 6 give zeros.
void sv0100(int iword, int ipos, std::span<const std::byte> c, float& r4dat, double& r8dat) {
  r4dat = 0.0f;
  r8dat = 0.0;
  if (iword != 4 && iword != 6) return;
  const std::uint8_t first = byte_at(c, 0);
  std::uint64_t m = first & 0x7Fu;
  for (int k = 1; k < iword; ++k) m = (m << 8) | byte_at(c, static_cast<std::size_t>(k));
  double v = static_cast<double>(m) / std::pow(10.0, ipos);
  if (first & 0x80u) v = -v;
  r8dat = v;
  r4dat = static_cast<float>(v);
}

void sv0110(int iword, std::span<const std::byte> c, int& i4dat) {
  i4dat = 0;
  if (iword != 2 && iword != 4) return;
  std::uint32_t v = 0;
  // Unlike sv0100 there is no sign bit: two bytes FF FE give 65534. Four bytes with the top bit
  // set wrap to a negative int.
  for (int k = 0; k < iword; ++k) v = (v << 8) | byte_at(c, static_cast<std::size_t>(k));
  i4dat = static_cast<int>(v);
}

namespace {

// The magnitude in n bytes; false when it does not fit below the sign bit.
bool pack(double value, int ipos, int n, std::span<std::byte> out, bool print, double* scaled) {
  if (out.size() < static_cast<std::size_t>(n)) return false;
  // Digits beyond ipos are cut off, not rounded: 2.59 with ipos 1 packs as 25.
  const double mag = std::trunc(std::fabs(value) * std::pow(10.0, ipos));
  if (!(mag < std::ldexp(1.0, 8 * n - 1))) return false;
  if (scaled != nullptr) *scaled = mag;
  auto m = static_cast<std::uint64_t>(mag);
  for (int k = n - 1; k >= 0; --k) {
    out[static_cast<std::size_t>(k)] = static_cast<std::byte>(m & 0xFFu);
    m >>= 8;
  }
  if (value < 0.0) out[0] |= std::byte{0x80};
  if (print)
    for (int k = 0; k < n; ++k) trace_printf("%d\n", std::to_integer<int>(out[static_cast<std::size_t>(k)]));
  return true;
}

}  // namespace

int encode_real4(float r4dat, int ipos, std::span<std::byte> c4) {
  return pack(r4dat, ipos, 4, c4, false, nullptr) ? 0 : MG_DOES_NOT_FIT;
}

// On success r8dat comes back as the scaled magnitude without its sign: -2.5 with ipos 1 becomes
// 25. When it does not fit, it is left alone.
int encode_real8(double& r8dat, int ipos, std::span<std::byte> c6) {
  return pack(r8dat, ipos, 6, c6, true, &r8dat) ? 0 : MG_DOES_NOT_FIT;
}

double ffloor(double x) {
  const double t = std::trunc(x);
  return x >= 0.0 ? t : t - 1.0;
}

namespace {

// A field of the OA block: first byte (1-based), size and exponent.
struct Field {
  std::size_t at;
  int size, exponent;
};

double read_field(std::span<const std::byte> c, const Field& f) {
  float r4 = 0;
  double r8 = 0;
  if (f.at - 1 < c.size()) {
    sv0100(f.size, f.exponent, c.subspan(f.at - 1), r4, r8);
  }
  return r8;
}

float read4(std::span<const std::byte> c, std::size_t at, int exponent) {
  return static_cast<float>(read_field(c, {at, 4, exponent}));
}

void decode_header(std::span<const std::byte> c, MMap1& m) {
  m.dtims = read_field(c, {1, 6, 8});
  // Entry 0 has its own field and entries 1 to 3 repeat one. Among these per-sensor arrays only
  // rlic and relmfc differ, with separate fields for entries 2 and 3 from byte 111 on.
  m.reslin = {read4(c, 7, 8), read4(c, 11, 8), read4(c, 11, 8), read4(c, 11, 8)};
  m.reselm = {read4(c, 15, 10), read4(c, 19, 10), read4(c, 19, 10), read4(c, 19, 10)};
  m.rlic = {read4(c, 23, 4), read4(c, 27, 4), read4(c, 111, 4), read4(c, 115, 4)};
  m.relmfc = {read4(c, 31, 4), read4(c, 35, 4), read4(c, 119, 4), read4(c, 123, 4)};
  m.senssu = {read4(c, 39, 0), read4(c, 43, 0), read4(c, 43, 0), read4(c, 43, 0)};
  m.rline = {read4(c, 47, 0), read4(c, 51, 0), read4(c, 51, 0), read4(c, 51, 0)};
  m.relmnt = {read4(c, 55, 0), read4(c, 59, 0), read4(c, 59, 0), read4(c, 59, 0)};
  m.vmis = {read4(c, 63, 10), read4(c, 67, 10), read4(c, 71, 10)};
  // elmis column by column: bytes 75 to 110, the diagonal with exponent 7.
  for (int k = 0; k < 9; ++k) m.elmis[static_cast<std::size_t>(k)] = read4(c, 75 + 4 * static_cast<std::size_t>(k), k % 4 == 0 ? 7 : 10);
  nav1.sublon = static_cast<float>(read_field(c, {199, 6, 6}));
  nav1.sublat = static_cast<float>(read_field(c, {205, 6, 6}));
  m.dspin = read_field(c, {241, 6, 8});
}

void decode_attitude(std::span<const std::byte> c, std::size_t b, std::array<double, 10>& a) {
  a[0] = read_field(c, {b + 1, 6, 8});
  a[2] = read_field(c, {b + 13, 6, 8});
  a[3] = read_field(c, {b + 19, 6, 11});
  a[4] = read_field(c, {b + 25, 6, 8});
  a[5] = read_field(c, {b + 31, 6, 8});
}

void decode_orbit(std::span<const std::byte> c, std::size_t b, std::array<double, 35>& o) {
  o[0] = read_field(c, {b + 1, 6, 8});
  for (std::size_t k = 0; k < 3; ++k) o[8 + k] = read_field(c, {b + 49 + 6 * k, 6, 6});
  o[14] = read_field(c, {b + 85, 6, 8});
  o[17] = read_field(c, {b + 103, 6, 8});
  o[18] = read_field(c, {b + 109, 6, 8});
  constexpr std::array<int, 9> kExponents = {12, 14, 14, 14, 12, 16, 12, 16, 12};
  // The matrix breaks the six-byte pattern of the other slots: slot 19 would fall at b + 115 but
  // starts at b + 129.
  for (std::size_t k = 0; k < 9; ++k) o[19 + k] = read_field(c, {b + 129 + 6 * k, 6, kExponents[k]});
}

}  // namespace

void decode_oa_block(std::span<const std::byte> cobat, std::string_view form) {
  MMap1& m = mmap1;
  // Cleared first, so nothing of an earlier block survives in mmap1.
  m = MMap1{};
  decode_header(cobat, m);
  // Anything but a leading "long", in lower case, selects the short form. Both start the attitude
  // records at offset 256; ten of 64 bytes put the first orbit record at 896, ten of 48 at 736.
  const bool long_form = form.substr(0, 4) == "long";
  for (std::size_t i = 1; i <= 10; ++i)
    decode_attitude(cobat, long_form ? 64 * i + 192 : 48 * i + 208, m.atit[i - 1]);
  for (std::size_t i = 1; i <= 8; ++i)
    decode_orbit(cobat, long_form ? 256 * i + 640 : 200 * i + 536, m.orbt1[i - 1]);
}

void encode_oa_block(std::span<std::byte> cobat) {
  if (cobat.size() < 110) return;
  const MMap1& m = mmap1;
  // Places and exponents must match decode_header: vmis from byte 63, elmis from byte 75. A number
  // that does not fit leaves its four old bytes in place.
  for (std::size_t k = 0; k < 3; ++k) encode_real4(m.vmis[k], 10, cobat.subspan(62 + 4 * k, 4));
  for (std::size_t k = 0; k < 9; ++k) encode_real4(m.elmis[k], k % 4 == 0 ? 7 : 10, cobat.subspan(74 + 4 * k, 4));
}

void sv0200(std::span<const std::byte> csmt, std::span<int> ismt) {
  if (ismt.size() < 2500) return;
  for (int i = 1; i <= 25; ++i) {
    for (int j = 1; j <= 25; ++j) {
      // The input runs along j fastest, the output along i: for i = 2, j = 1 the cell is read at
      // byte 100 and cell(3) is ismt[1251].
      const std::size_t at = 4 * static_cast<std::size_t>((i - 1) * 25 + j - 1);
      const auto cell = [&](int k) -> int& {
        return ismt[static_cast<std::size_t>((k - 1) * 625 + (j - 1) * 25 + i - 1)];
      };
      cell(1) = 65 - 5 * i;
      cell(2) = 75 + 5 * j;
      sv0110(2, at < csmt.size() ? csmt.subspan(at) : std::span<const std::byte>{}, cell(3));
      sv0110(2, at + 2 < csmt.size() ? csmt.subspan(at + 2) : std::span<const std::byte>{}, cell(4));
    }
  }
}

void sv0400(float rdl, float rdp) {
  MMap1& m = mmap1;
  // The shift in lines and elements becomes angles through the steps of sensor 2 and changes what
  // vmis already holds, so repeated calls accumulate.
  m.vmis[1] -= rdl * m.reslin[1];
  m.vmis[2] += rdp * m.reselm[1];
  trace_printf(" CORRECT Y-MIS :%15.7E\n", static_cast<double>(m.vmis[1]));
  trace_printf(" CORRECT Z-MIS :%15.7E\n", static_cast<double>(m.vmis[2]));
  std::array<double, 3> c{}, s{};
  for (std::size_t i = 0; i < 3; ++i) {
    c[i] = std::cos(static_cast<double>(m.vmis[i]));
    s[i] = std::sin(static_cast<double>(m.vmis[i]));
  }
  // The matrix is rebuilt at once so that it agrees with vmis, which earth_to_image reads
  // directly. Three zero angles give the identity.
  const std::array<double, 9> e = {c[2] * c[1],
                                   -s[2] * c[1],
                                   s[1],
                                   s[2] * c[0] + c[2] * s[1] * s[0],
                                   c[2] * c[0] - s[2] * s[1] * s[0],
                                   -c[1] * s[0],
                                   // Column 3 is column 1 x column 2, so the matrix stays a rotation.
                                   s[2] * s[0] - c[2] * s[1] * c[0],
                                   c[2] * s[0] + s[2] * s[1] * c[0],
                                   c[1] * c[0]};
  for (std::size_t k = 0; k < 9; ++k) m.elmis[k] = static_cast<float>(e[k]);
}

void sublatlon(std::span<float> lonlat) {
  if (lonlat.size() < 2) return;
  lonlat[0] = nav1.sublat;
  lonlat[1] = -nav1.sublon;
}

// Vector routines.

namespace {

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 unit(const Vec3& v) {
  Vec3 u = v;
  mg1200(v, u);
  return u;
}
Vec3 cross(const Vec3& a, const Vec3& b) {
  Vec3 c{};
  mg1210(a, b, c);
  return c;
}
Vec3 unit_cross(const Vec3& a, const Vec3& b) {
  Vec3 d{};
  mg1220(a, b, d);
  return d;
}
double angle(const Vec3& a, const Vec3& b) {
  double t = 0.0;
  mg1230(a, b, t);
  return t;
}
Vec3 scaled(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec3 sum(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 difference(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 on_sphere(double lat, double lon) {
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

}  // namespace

void mg1200(const Vec3& v, Vec3& u) {
  const double r = std::sqrt(dot(v, v));
  if (r == 0.0) return;
  u = {v[0] / r, v[1] / r, v[2] / r};
}

void mg1210(const Vec3& a, const Vec3& b, Vec3& c) {
  c = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

void mg1220(const Vec3& a, const Vec3& b, Vec3& d) {
  const Vec3 c = cross(a, b);
  // For parallel vectors the product is zero and mg1200 writes nothing, so d must already hold
  // that zero rather than an old value.
  d = c;
  mg1200(c, d);
}

void mg1230(const Vec3& a, const Vec3& b, double& ang) {
  const double q = dot(a, a) * dot(b, b);
  if (q == 0.0) return;
  // Rounding may carry the cosine just past 1.
  ang = std::acos(std::fmax(-1.0, std::fmin(1.0, dot(a, b) / std::sqrt(q))));
}

// Azimuth of va about vh, counted from vn: the angle between two planes through vh, which the
// triple product's sign extends to the full turn dpai. With vh (0,0,1), vn (0,1,0) and va (1,0,0)
// the sign is negative and it stays a quarter turn; va (-1,0,0) gives three quarters.
void mg1240(const Vec3& va, const Vec3& vh, const Vec3& vn, double dpai, double& azi) {
  const Vec3 vb = unit_cross(vn, vh);
  const Vec3 vc = unit_cross(va, vh);
  azi = angle(vb, vc);
  if (dot(unit_cross(vb, vc), vh) > 0.0) azi = dpai - azi;
}

// Satellite state.

void mg1110(int i, double rtim, double cdr, std::span<const std::array<double, 35>> orbta,
            std::span<const std::array<double, 35>>, Vec3& sat, double& sitagt, double& sunalp,
            double& sundel, std::array<double, 9>& npa) {
  const auto& a = orbta[static_cast<std::size_t>(i - 1)];
  const auto& b = orbta[static_cast<std::size_t>(i)];
  const double d = (rtim - a[0]) / (b[0] - a[0]);
  for (std::size_t k = 0; k < 3; ++k) sat[k] = a[8 + k] + (b[8 + k] - a[8 + k]) * d;
  double g = b[14] - a[14];
  if (g < 0.0) g += 360.0;  // the sidereal angle only grows
  sitagt = (a[14] + g * d) * cdr;
  double s = b[17] - a[17];
  if (s > 0.0) s -= 360.0;  // and the sun's right ascension, seen so, falls
  sunalp = (a[17] + s * d) * cdr;
  sundel = (a[18] + (b[18] - a[18]) * d) * cdr;
  for (std::size_t k = 0; k < 9; ++k) npa[k] = a[19 + k];
}

namespace {

// Record index (1-based) whose time span holds t, or 0.
template <std::size_t N, std::size_t K>
int record_of(const std::array<std::array<double, K>, N>& r, double t) {
  // Spans include their start but not their end, and the last record only closes the one before. A
  // match therefore has a successor with a later time, and the interpolation never divides by
  // zero.
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (r[i][0] <= t && t < r[i + 1][0]) return static_cast<int>(i + 1);
  return 0;
}

}  // namespace

bool mg1100(double rtim, double cdr, Vec3& sat, Vec3& sp, Vec3& ss, double& beta) {
  const MMap1& m = mmap1;
  const int i = record_of(m.orbt1, rtim);
  const int j = record_of(m.atit, rtim);
  if (i == 0 || j == 0) return false;
  double sitagt = 0, sunalp = 0, sundel = 0;
  std::array<double, 9> npa{};
  mg1110(i, rtim, cdr, m.orbt1, m.orbt1, sat, sitagt, sunalp, sundel, npa);
  const auto& a = m.atit[static_cast<std::size_t>(j - 1)];
  const auto& b = m.atit[static_cast<std::size_t>(j)];
  const double d = (rtim - a[0]) / (b[0] - a[0]);
  const double alpha = a[2] + (b[2] - a[2]) * d;
  const double delta = a[3] + (b[3] - a[3]) * d;
  // The angle falls from record to record; a rise means a wrap, so a full turn is taken off: 0.1
  // to 6.2 counts as about -0.18.
  double db = b[4] - a[4];
  if (db > 0.0) db -= kTwoPi;
  beta = a[4] + db * d;
  const Vec3 att1 = {std::sin(delta), -std::sin(alpha) * std::cos(delta), std::cos(alpha) * std::cos(delta)};
  Vec3 att2{};
  for (std::size_t r = 0; r < 3; ++r)
    for (std::size_t k = 0; k < 3; ++k) att2[r] += npa[k * 3 + r] * att1[k];
  const double cg = std::cos(sitagt), sg = std::sin(sitagt);
  // Turning by the sidereal angle brings the axis into the frame that rotates with the earth,
  // where sat and the ground points are. The sun vector gets no such turn.
  const Vec3 att3 = {att2[0] * cg + att2[1] * sg, att2[1] * cg - att2[0] * sg, att2[2]};
  sp = unit(att3);
  ss = {std::cos(sunalp) * std::cos(sundel), std::sin(sunalp) * std::cos(sundel), std::sin(sundel)};
  return true;
}

namespace {

// The spin frame at one moment: sx the direction of element angle 0, sy
// the scan direction, sp the spin axis.
struct SpinFrame {
  Vec3 sat{}, sp{}, ss{}, sx{}, sy{};
};

bool spin_frame(double rtim, SpinFrame& f) {
  double beta = 0.0;
  if (!mg1100(rtim, kCdr, f.sat, f.sp, f.ss, beta)) return false;
  // sw1 is perpendicular to spin axis and sun; sw2 is the sun's direction flattened into the spin
  // plane. Turning from sw2 by beta towards sw1 gives sx, so beta 0 points it to the sun's side.
  const Vec3 sw1 = unit_cross(f.sp, f.ss);
  const Vec3 sw2 = unit_cross(sw1, f.sp);
  const Vec3 sw3 = sum(scaled(sw2, std::cos(beta)), scaled(sw1, std::sin(beta)));
  f.sx = unit(sw3);
  f.sy = unit_cross(f.sp, f.sx);
  return true;
}

struct Sensor {
  double rstep, rsamp, rfcl, rfcp, sens, rftl, rftp;
};

Sensor sensor(int m) {
  const MMap1& mm = mmap1;
  const auto k = static_cast<std::size_t>(m - 1);
  // m runs from 1 to 4. The added 0.5 widens the upper limits mgivsr tests: 100 lines allow a
  // computed line up to 100.5.
  return {mm.reslin[k], mm.reselm[k], mm.rlic[k], mm.relmfc[k], mm.senssu[k], mm.rline[k] + 0.5, mm.relmnt[k] + 0.5};
}

double scan_time(const Sensor& s, double line, double pix) {
  const MMap1& m = mmap1;
  return m.dtims + (std::trunc((line - 1.0) / s.sens) + pix * s.rsamp / kTwoPi) / (m.dspin * 1440.0);
}

// The earth point seen from the satellite, its latitude and longitude
// (radians), the scan time: what the angles are computed from.
struct Sight {
  Vec3 p{};
  double lat = 0, lon = 0, rtim = 0;
  SpinFrame f;
};

// Viewing and sun angles; irtn 7 when the satellite is below the horizon.
void view_angles(const Sight& s, std::span<float> rinf, int& irtn) {
  const Vec3 n = on_sphere(s.lat, s.lon);
  const Vec3 v = difference(s.f.sat, s.p);
  const Vec3 sl = unit(v);
  const double zs = angle(n, sl);
  // The angles are still computed below the horizon, and this status replaces an outside status
  // set earlier by mgivsr.
  if (zs > kHalfPi) irtn = MG_NOT_VISIBLE;
  const double ma = std::fmod(s.rtim * 0.9856 + 315.253, 360.0) * kCdr;
  const double sund = (1.0014 - 0.01672 * std::cos(ma) - 0.00014 * std::cos(2.0 * ma)) * 149597870.0;
  double nlon = s.lon - kPi;
  if (nlon <= -kPi) nlon += kTwoPi;
  // The horizontal direction to the north is that of a point 90 degrees away: from 30 N it lies at
  // 60 N on the opposite meridian, from 30 S at 60 N on the same one.
  const Vec3 north = s.lat >= 0.0 ? on_sphere(kHalfPi - s.lat, nlon) : on_sphere(kHalfPi + s.lat, s.lon);
  // sund is in kilometres and v in metres, hence the 1000. The sun is laid off from the satellite,
  // and v leads there from the earth point.
  const Vec3 u = unit(sum(v, scaled(s.f.ss, sund * 1000.0)));
  double saz = 0, uaz = 0;
  mg1240(sl, n, north, kTwoPi, saz);
  mg1240(u, n, north, kTwoPi, uaz);
  const Vec3 g = unit(s.p);
  const double a = angle(u, g);
  const Vec3 w = unit(cross(unit(cross(g, u)), g));
  // This is u mirrored about the radius direction g, as a level mirror would reflect the sun. Its
  // angle to v, stored last, is thus 0 at the centre of the glint.
  const Vec3 r = difference(scaled(g, std::cos(a)), scaled(w, std::sin(a)));
  if (rinf.size() < 8) return;
  // Angles are stored in degrees; slot 5 is the satellite's distance in metres and slot 6 the
  // sun's in kilometres.
  rinf[0] = static_cast<float>(zs * kCrd);
  rinf[1] = static_cast<float>(saz * kCrd);
  rinf[2] = static_cast<float>(angle(n, u) * kCrd);
  rinf[3] = static_cast<float>(uaz * kCrd);
  rinf[4] = static_cast<float>(angle(sl, u) * kCrd);
  rinf[5] = static_cast<float>(std::sqrt(dot(v, v)));
  rinf[6] = static_cast<float>(sund);
  rinf[7] = static_cast<float>(angle(r, v) * kCrd);
}

// Line and element to the earth: the line of sight met with the ellipsoid.
int image_to_earth(const Sensor& s, double rlin, double rpix, Sight& out) {
  const MMap1& m = mmap1;
  out.rtim = scan_time(s, rlin, rpix);
  if (!spin_frame(out.rtim, out.f)) return MG_OUTSIDE_RECORDS;
  const SpinFrame& f = out.f;
  const double pc = std::cos((rlin - s.rfcl) * s.rstep), ps = std::sin((rlin - s.rfcl) * s.rstep);
  const double qc = std::cos((rpix - s.rfcp) * s.rsamp), qs = std::sin((rpix - s.rfcp) * s.rsamp);
  Vec3 w1{};
  // The line angle tilts the view between columns 1 and 3 of the misalignment matrix. The element
  // angle then turns it about the third axis, and sx, sy and sp carry it to the earth frame.
  for (int r = 1; r <= 3; ++r) w1[static_cast<std::size_t>(r - 1)] = m.mis(r, 1) * pc + m.mis(r, 3) * ps;
  const Vec3 w2 = {w1[0] * qc - w1[1] * qs, w1[1] * qc + w1[0] * qs, w1[2]};
  const Vec3 sl = unit(sum(sum(scaled(f.sx, w2[0]), scaled(f.sy, w2[1])), scaled(f.sp, w2[2])));
  // The ellipsoid is def * (x^2 + y^2) + z^2 = def * kEa^2, so the distance k along sl solves a *
  // k^2 + 2 * b * k + c = 0.
  const double def = (1.0 - kEf) * (1.0 - kEf);
  const Vec3& sat = f.sat;
  const double a = def * (sl[0] * sl[0] + sl[1] * sl[1]) + sl[2] * sl[2];
  const double b = def * (sat[0] * sl[0] + sat[1] * sl[1]) + sat[2] * sl[2];
  const double c = def * (sat[0] * sat[0] + sat[1] * sat[1] - kEa * kEa) + sat[2] * sat[2];
  const double disc = b * b - a * c;
  if (!(disc >= 0.0) || a == 0.0) return MG_MISSES_EARTH;
  const double k1 = (-b + std::sqrt(disc)) / a, k2 = (-b - std::sqrt(disc)) / a;
  // Of the two crossings, the one nearer the satellite is the visible side.
  const double k = std::fabs(k2) < std::fabs(k1) ? k2 : k1;
  out.p = sum(sat, scaled(sl, k));
  const Vec3& p = out.p;
  out.lat = std::atan(p[2] / (def * std::sqrt(p[0] * p[0] + p[1] * p[1])));
  if (p[0] != 0.0) {
    out.lon = std::atan(p[1] / p[0]);
    if (p[0] < 0.0) out.lon += p[1] >= 0.0 ? kPi : -kPi;
  } else {
    out.lon = p[1] > 0.0 ? kHalfPi : -kHalfPi;
  }
  return MG_OK;
}

// Earth to line and element: the scan time iterated until two line
// estimates agree within a line.
int earth_to_image(const Sensor& s, double rlat, double rlon, double rhgt, Sight& out, double& ri,
                   double& rj) {
  const MMap1& m = mmap1;
  const double lat = rlat * kCdr, lon = rlon * kCdr;
  const double sl2 = std::sin(lat) * std::sin(lat);
  const double nr = kEa / std::sqrt(1.0 - kEe * sl2);
  out.lat = lat;
  out.lon = lon;
  out.p = {(nr + rhgt) * std::cos(lat) * std::cos(lon), (nr + rhgt) * std::cos(lat) * std::sin(lon),
           ((1.0 - kEe) * nr + rhgt) * std::sin(lat)};
  // The first guess puts the satellite above the equator on the point's meridian. At 30 N the
  // angle is atan(0.5 / 5.745), about 0.087 radians, which gives a line number smaller than rfcl.
  double rio = s.rfcl - std::atan(std::sin(lat) / (kGeoRatio - std::cos(lat))) / s.rstep;
  out.rtim = m.dtims + (rio / s.sens / 1440.0) / m.dspin;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (!spin_frame(out.rtim, out.f)) return MG_OUTSIDE_RECORDS;
    const SpinFrame& f = out.f;
    const Vec3 sl = unit(difference(out.p, f.sat));
    const Vec3 w2 = cross(f.sp, sl);
    const Vec3 w3 = cross(f.sy, w2);
    double tp = angle(f.sy, w2);
    // angle returns no sign, so the side of sy comes from the spin axis.
    if (dot(f.sp, w3) < 0.0) tp = -tp;
    const double tl = angle(f.sp, sl);
    const double vm1 = m.vmis[0], vm2 = m.vmis[1], vm3 = m.vmis[2];
    ri = (kHalfPi - tl) / s.rstep + s.rfcl - vm2 / s.rstep;
    rj = tp / s.rsamp + s.rfcp + vm3 / s.rsamp - (kHalfPi - tl) * std::tan(vm1) / s.rsamp;
    // The frame used here belongs to the previous line estimate, less than a line off. Otherwise
    // the new line and element give a new scan time, and with it a new satellite position and
    // attitude.
    if (std::fabs(ri - rio) < 1.0) return MG_OK;
    out.rtim = scan_time(s, ri, rj);
    rio = ri;
  }
  return MG_NO_CONVERGENCE;
}

}  // namespace

void mgivsr(int imode, float& rpix, float& rlin, float& rlon, float& rlat, float rhgt,
            std::span<float> rinf, double& dsct, int& irtn) {
  irtn = MG_OK;
  // The sign of imode picks the direction, negative from image to earth; its size picks the
  // sensor.
  if (imode == 0 || std::abs(imode) > 4) {
    irtn = MG_BAD_MODE;
    return;
  }
  if (imode > 0 && std::fabs(rlat) > 90.0f) {
    irtn = MG_BAD_LATITUDE;
    return;
  }
  const Sensor s = sensor(std::abs(imode));
  Sight sight;
  if (imode < 0) {
    irtn = image_to_earth(s, rlin, rpix, sight);
    // On failure rlat, rlon and dsct keep their old values.
    if (irtn != MG_OK) return;
    rlat = static_cast<float>(sight.lat * kCrd);
    rlon = static_cast<float>(sight.lon * kCrd);
    dsct = sight.rtim;
  } else {
    double ri = 0, rj = 0;
    irtn = earth_to_image(s, rlat, rlon, rhgt, sight, ri, rj);
    if (irtn == MG_OUTSIDE_RECORDS) return;
    rlin = static_cast<float>(ri);
    rpix = static_cast<float>(rj);
    dsct = sight.rtim;
    // After the last round the position and time are still handed back, but no angles.
    if (irtn == MG_NO_CONVERGENCE) return;
    if (ri < 0.0 || ri > s.rftl) irtn = MG_LINE_OUTSIDE;
    // This test comes second, so a point outside both ways reports the element. The computed line
    // and element are returned all the same.
    if (rj < 0.0 || rj > s.rftp) irtn = MG_ELEMENT_OUTSIDE;
  }
  view_angles(sight, rinf, irtn);
}

}  // namespace broma
