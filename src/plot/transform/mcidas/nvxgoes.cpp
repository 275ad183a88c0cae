#include "plot/transform/mcidas/nvxgoes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"
#include "zavlib/ti/ti.h"

namespace broma {

GoesNvUnit goes_nvunit;
GoesNavCom goes_navcom;
GoesVasCom goes_vascom;
GoesNavIni goes_navini;

namespace {

constexpr int GOES_OK = 0;
constexpr int GOES_REFUSED = -1;
constexpr std::size_t kGoesWords = 40;  // the last word the block set-up reads
// Beyond this no picture has a line, and its scan number would not fit.
constexpr float kFarLine = 1.0e9f;
constexpr int kSkewMissing = static_cast<int>(0x80808080u);

// Module memory between calls.
struct GoesMemory {
  bool started = false;
  int last_day = -1, last_time = -1;
  // goseas: the satellite position cached at orbtim, and the first-pass line.
  float orbtim = -99999.0f;
  float cache_x = 0, cache_y = 0, cache_z = 0;
  float oldlin = 910.0f;
};
GoesMemory mem;

// satpos: the orbit set-up of its last set-up call.
struct SatposOrbit {
  double px = 0, py = 0, pz = 0, qx = 0, qy = 0, qz = 0;
  double srome2 = 0, xmmc = 0;
  double pi = 0, rdpdg = 0, solsid = 0, sha = 0;
};
SatposOrbit orbit;

// Word 1 of a block as its four characters.
bool is_type(int word, const char* name) { return word == lit(name); }

// Block word n, counted from 1.
int word(std::span<const int> iarr, int n) {
  return static_cast<size_t>(n) <= iarr.size() ? iarr[static_cast<size_t>(n - 1)] : 0;
}

// Output-form option: the first two characters of the word.
void set_output_form(int w) {
  char c[4];
  std::memcpy(c, &w, 4);
  if (c[0] == 'L' && c[1] == 'L') goes_nvunit.llsw = 0;
  if (c[0] == 'X' && c[1] == 'Y') goes_nvunit.llsw = 1;
}

int year_length(int yy) { return 366 - ((yy % 4) + 3) / 4; }

// Day number of a YYDDD date; the two-digit year widened as time
// differences widen it, so an orbit epoch of 1999 and a picture of 2000 lie
// one day apart, not a century.
int day_number(int yyddd) {
  const int yy = ti_cyear((yyddd / 1000) % 100) - 1900;
  const int ddd = yyddd % 1000;
  return 365 * yy + (yy - 1) / 4 + 1 + ddd - 366;
}

// Rotation about z by the sidereal angle of t hours of the picture day:
// celestial to earth-fixed (sign 1) or back (sign -1).
void sidereal_rotate(float t, float sign, float xin, float yin, float& x, float& y) {
  const float theta = goes_navini.emega * t + goes_navini.xref;
  const float c = std::cos(theta), s = std::sin(theta) * sign;
  x = c * xin + s * yin;
  y = -s * xin + c * yin;
}

// The orbit, attitude and scan counts of the block: the orbit epoch
// moved to the perigee, the spin rate as a period, the angles from
// DDDMMSS words. A block without an orbit, an epoch date, an inclination,
// a spin axis or centre line, or a spin rate is refused.
int read_orbit(std::span<const int> iarr) {
  GoesNavCom& n = goes_navcom;
  bool any_positive = false;
  for (int w = 7; w <= 12; ++w) any_positive = any_positive || word(iarr, w) > 0;
  if (!any_positive) return GOES_REFUSED;
  n.ietimy = icon1_(word(iarr, 5));
  const int w6 = word(iarr, 6);
  n.ietimh = 100 * (w6 / 100) + iround(static_cast<float>(w6 % 100) * 0.6f);
  n.semima = static_cast<float>(word(iarr, 7)) / 100.0f;
  n.oeccen = static_cast<float>(word(iarr, 8)) / 1000000.0f;
  n.orbinc = static_cast<float>(word(iarr, 9)) / 1000.0f;
  const float xmeana = static_cast<float>(word(iarr, 10)) / 1000.0f;
  n.perhel = static_cast<float>(word(iarr, 11)) / 1000.0f;
  n.asnode = static_cast<float>(word(iarr, 12)) / 1000.0f;
  // The mean motion divides by the semi-major axis.
  if (!(n.semima > 0)) return GOES_REFUSED;
  epoch_(n.ietimy, n.ietimh, n.semima, n.oeccen, xmeana);
  if (word(iarr, 5) == 0 || word(iarr, 9) == 0) return GOES_REFUSED;
  n.declin = flalo(word(iarr, 13));
  n.rascen = flalo(word(iarr, 14));
  const int w15 = word(iarr, 15);
  n.piclin = static_cast<float>(w15);
  if (w15 > 999999) n.piclin = n.piclin / 10000.0f;
  if (word(iarr, 13) == 0 && word(iarr, 14) == 0 && w15 == 0) return GOES_REFUSED;
  const int w16 = word(iarr, 16);
  n.spinra = static_cast<float>(w16) / 1000.0f;
  if (w16 != 0 && n.spinra < 300.0f) n.spinra = 60000.0f / n.spinra;
  if (w16 == 0) return GOES_REFUSED;
  n.deglin = flalo(word(iarr, 17));
  n.lintot = word(iarr, 18);
  n.degele = flalo(word(iarr, 19));
  n.ieltot = word(iarr, 20);
  n.pitch = flalo(word(iarr, 21));
  n.yaw = flalo(word(iarr, 22));
  n.roll = flalo(word(iarr, 23));
  const int w29 = word(iarr, 29);
  n.skew = w29 == kSkewMissing ? 0.0f : static_cast<float>(w29) / 100000.0f;
  return GOES_OK;
}

void set_constants() {
  GoesNavIni& v = goes_navini;
  v.emega = 0.26251617f;
  v.ab = 40546852.0f;
  v.asq = 40683832.0f;
  v.bsq = 40410332.0f;
  v.r = 6371.221f;
  v.rsq = v.r * v.r;
  v.rdpdg = 0.017453292f;
}

// The scan geometry (sensors, lines and elements and the radians between
// them), the attitude matrix and the spin-axis frame. The line and element
// spacings divide by one less than their counts.
int derive_geometry() {
  const GoesNavCom& n = goes_navcom;
  GoesNavIni& v = goes_navini;
  v.numsen = (n.lintot / 100000) % 100;
  if (v.numsen < 1) v.numsen = 1;
  v.totlin = static_cast<float>(v.numsen * (n.lintot % 100000));
  v.totele = static_cast<float>(n.ieltot);
  if (v.totlin < 2.0f || v.totele < 2.0f) return GOES_REFUSED;
  v.radlin = v.rdpdg * n.deglin / (v.totlin - 1.0f);
  v.radele = v.rdpdg * n.degele / (v.totele - 1.0f);
  v.picele = (v.totele + 1.0f) / 2.0f;
  v.cpitch = v.rdpdg * n.pitch;
  v.cyaw = v.rdpdg * n.yaw;
  v.croll = v.rdpdg * n.roll;
  v.pskew = std::atan2(n.skew, v.radlin / v.radele);
  const float stp = std::sin(v.cpitch), ctp = std::cos(v.cpitch);
  const float sty = std::sin(v.cyaw - v.pskew), cty = std::cos(v.cyaw - v.pskew);
  const float str = std::sin(v.croll), ctr = std::cos(v.croll);
  v.rotm11 = ctr * ctp;
  v.rotm13 = sty * str * ctp + cty * stp;
  v.rotm21 = -str;
  v.rotm23 = sty * ctr;
  v.rotm31 = -ctr * stp;
  v.rotm33 = cty * ctp - sty * str * stp;
  v.rfact = v.rotm31 * v.rotm31 + v.rotm33 * v.rotm33;
  v.roasin = std::atan2(v.rotm31, v.rotm33);
  v.tmpscl = n.spinra / 3600000.0f;
  const float dec = v.rdpdg * n.declin, ras = v.rdpdg * n.rascen;
  const float sindec = std::sin(dec), cosdec = std::cos(dec);
  const float sinras = std::sin(ras), cosras = std::cos(ras);
  v.b11 = -sinras;
  v.b12 = cosras;
  v.b13 = 0.0f;
  v.b21 = -sindec * cosras;
  v.b22 = -sindec * sinras;
  v.b23 = cosdec;
  v.b31 = cosdec * cosras;
  v.b32 = cosdec * sinras;
  v.b33 = sindec;
  return GOES_OK;
}

// The sidereal angle at the day's start, the picture time, the element
// drift and the two reference scans with their times (from the block for
// the later satellites, else the first and last scan of the picture).
// The line interpolation of goseas divides by the spread of the
// reference scans.
int set_timing(std::span<const int> iarr) {
  GoesNavIni& v = goes_navini;
  GoesVasCom& s = goes_vascom;
  v.xref = raerac_(goes_navcom.navday, 0, 0.0f) * v.rdpdg;
  v.pictim = flalo(word(iarr, 3));
  v.gamma = static_cast<float>(word(iarr, 39)) / 100.0f;
  v.gamdot = static_cast<float>(word(iarr, 40)) / 100.0f;
  if (word(iarr, 2) / 100000 > 25 && word(iarr, 31) > 0) {
    s.scan1 = static_cast<float>(word(iarr, 31));
    s.time1 = flalo(word(iarr, 32));
    s.scan2 = static_cast<float>(word(iarr, 35));
    s.time2 = flalo(word(iarr, 36));
  } else {
    s.scan1 = 1.0f;
    s.time1 = flalo(word(iarr, 3));
    s.scan2 = static_cast<float>(goes_navcom.lintot % 100000);
    s.time2 = s.time1 + s.scan2 * v.tmpscl;
  }
  return s.scan1 == s.scan2 ? GOES_REFUSED : GOES_OK;
}

int initialise(std::span<const int> iarr) {
  if (!nvx_detail::has_words(iarr, kGoesWords) || !is_type(word(iarr, 1), "GOES")) return GOES_REFUSED;
  if (word(iarr, 2) == mem.last_day && word(iarr, 3) == mem.last_time) return GOES_OK;
  // A new block: positions cached for the previous orbit are not this one's.
  mem.orbtim = -99999.0f;
  mem.oldlin = 910.0f;
  goes_navcom.navday = word(iarr, 2) % 100000;
  if (read_orbit(iarr) != GOES_OK) return GOES_REFUSED;
  set_constants();
  if (derive_geometry() != GOES_OK) return GOES_REFUSED;
  if (set_timing(iarr) != GOES_OK) return GOES_REFUSED;
  mem.last_day = word(iarr, 2);
  mem.last_time = word(iarr, 3);
  return GOES_OK;
}

struct Vec3 {
  float x, y, z;
};

float norm(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The earth point (x1, y1, z) in the celestial frame at samtim, minus the
// satellite position.
Vec3 look_vector(float x1, float y1, float z, float samtim, Vec3 sat, float& x, float& y) {
  sidereal_rotate(samtim, -1.0f, x1, y1, x, y);
  return {x - sat.x, y - sat.y, z - sat.z};
}

float spin_axis_component(Vec3 v) {
  const GoesNavIni& n = goes_navini;
  return n.b31 * v.x + n.b32 * v.y + n.b33 * v.z;
}

float line_angle(float x3) {
  const GoesNavIni& n = goes_navini;
  return std::atan2(x3, std::sqrt(n.rfact - x3 * x3)) - n.roasin;
}

Vec3 cached_satellite(float samtim) {
  if (std::fabs(samtim - mem.orbtim) >= 0.0005f) {
    satvec_(samtim, mem.cache_x, mem.cache_y, mem.cache_z);
    mem.orbtim = samtim;
  }
  return {mem.cache_x, mem.cache_y, mem.cache_z};
}

}  // namespace

int gosini_(int ifunc, std::span<const int> iarr) {
  if (!mem.started) {
    mem.started = true;
    goes_nvunit.llsw = 0;
    mem.last_day = -1;
    mem.last_time = -1;
  }
  if (ifunc == 2) {
    set_output_form(word(iarr, 1));
    return GOES_OK;
  }
  return initialise(iarr);
}

int icon1_(int yymmdd) {
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int year = (yymmdd / 10000) % 100;
  int month = (yymmdd / 100) % 100;
  const int day = yymmdd % 100;
  if (month < 1 || month > 12) month = 1;
  int doy = day + kBefore[month - 1];
  if (year % 4 == 0 && month > 2) doy += 1;
  return 1000 * year + doy;
}

void epoch_(int& ietimy, int& ietimh, float semima, float oeccen, float xmeana) {
  const float root = std::sqrt(6378.388f / semima);
  const float xmmc = 0.07436574f * root * root * root;
  const float m = 0.017453292f * xmeana;
  const float since_perigee = (m - oeccen * std::sin(m)) / (60.0f * xmmc);
  float time = flalo(ietimh) - since_perigee;
  int shift = 0;
  if (time > 48.0f) {
    time -= 48.0f;
    shift = 2;
  } else if (time > 24.0f) {
    time -= 24.0f;
    shift = 1;
  } else if (time < -24.0f) {
    time += 48.0f;
    shift = -2;
  } else if (time < 0.0f) {
    time += 24.0f;
    shift = -1;
  }
  ietimh = itimc(time);
  if (shift == 0) return;
  int year = (ietimy / 1000) % 100;
  int day = ietimy % 1000 + shift;
  // Two-digit years: the year before 00 is 99, the year after 99 is 00.
  if (day > 0 && day > year_length(year)) {
    day -= year_length(year);
    year = (year + 1) % 100;
  } else if (day <= 0) {
    year = (year + 99) % 100;
    day += year_length(year);
  }
  ietimy = 1000 * year + day;
}

namespace {

float reduce_degrees(double raha) {
  float r = static_cast<float>(std::fmod(raha, 360.0));
  if (r < 0.0f) r += 360.0f;
  return r;
}

}  // namespace

float raerac_(int iyrdy, int ihms, float rae) {
  const double raha =
      static_cast<double>(rae) + static_cast<double>(timdif(74001, 0, iyrdy, ihms)) * 1.00273791 / 4.0 +
      100.26467;
  return reduce_degrees(raha);
}

float racrae_(int iyrdy, int ihms, float rac) {
  const double raha = (static_cast<double>(rac) - 100.26467) +
                      static_cast<double>(timdif(iyrdy, ihms, 74001, 0)) * 1.00273791 / 4.0;
  return reduce_degrees(raha);
}

namespace {

struct Orbit {
  double px, py, pz, qx, qy, qz, srome2, xmmc;
};

// Orbit vectors P and Q, the eccentricity factor and the mean motion.
Orbit orbit_vectors(double pi) {
  const GoesNavCom& n = goes_navcom;
  const double rdpdg = pi / 180.0, re = 6378.388, gracon = 0.07436574;
  const double o = rdpdg * n.orbinc, p = rdpdg * n.perhel, a = rdpdg * n.asnode;
  const double so = std::sin(o), co = std::cos(o);
  const double sp = n.semima * std::sin(p), cp = n.semima * std::cos(p);
  const double sa = std::sin(a), ca = std::cos(a);
  Orbit orb{};
  orb.px = static_cast<float>(cp * ca - sp * sa * co);
  orb.py = static_cast<float>(cp * sa + sp * ca * co);
  orb.pz = static_cast<float>(sp * so);
  orb.qx = static_cast<float>(-sp * ca - cp * sa * co);
  orb.qy = static_cast<float>(-sp * sa + cp * ca * co);
  orb.qz = static_cast<float>(cp * so);
  orb.srome2 = std::sqrt(1.0f - n.oeccen) * std::sqrt(1.0f + n.oeccen);
  orb.xmmc = gracon * re * std::sqrt(re / n.semima) / n.semima;
  return orb;
}

void orbit_position(const Orbit& orb, double minutes, double& x, double& y, double& z) {
  const double e = goes_navcom.oeccen;
  const double ecc = eccentric_anomaly(orb.xmmc * minutes, e);
  const double xomega = std::cos(ecc) - e;
  const double yomega = orb.srome2 * std::sin(ecc);
  x = xomega * orb.px + yomega * orb.qx;
  y = xomega * orb.py + yomega * orb.qy;
  z = xomega * orb.pz + yomega * orb.qz;
}

}  // namespace

void satvec_(float samtim, float& x, float& y, float& z) {
  const GoesNavCom& n = goes_navcom;
  const Orbit orb = orbit_vectors(3.14159265);
  const double te = 1440.0 * day_number(n.ietimy) + 60.0 * ftime(n.ietimh);
  const double diftim = 60.0 * samtim + (1440.0 * day_number(n.navday) - te);
  double px, py, pz;
  orbit_position(orb, diftim, px, py, pz);
  x = static_cast<float>(px);
  y = static_cast<float>(py);
  z = static_cast<float>(pz);
}

int gossae_(float xlin, float xele, float /*xdum*/, float& xpar, float& ypar, float& zpar) {
  const GoesNavIni& v = goes_navini;
  if (v.numsen < 1) return GOES_REFUSED;  // no picture set up
  if (!(std::fabs(xlin) < kFarLine)) return GOES_REFUSED;
  const int ilin = iround(xlin);
  const int scan = (ilin - 1) / v.numsen + 1;
  const float samtim = v.tmpscl * static_cast<float>(scan) + v.pictim;
  float xsat, ysat, zsat;
  satvec_(samtim, xsat, ysat, zsat);
  const float ylin = (xlin - goes_navcom.piclin) * v.radlin;
  float yele = (xele - v.picele + v.gamma + v.gamdot * samtim) * v.radele;
  const float xcor = v.b11 * xsat + v.b12 * ysat + v.b13 * zsat;
  const float ycor = v.b21 * xsat + v.b22 * ysat + v.b23 * zsat;
  yele = yele - (std::atan2(ycor, xcor) + 3.1415927f);
  const float cl = std::cos(ylin), sl = std::sin(ylin);
  float eli = v.rotm11 * cl - v.rotm13 * sl;
  float emi = v.rotm21 * cl - v.rotm23 * sl;
  const float eni = v.rotm31 * cl - v.rotm33 * sl;
  const float ce = std::cos(yele), se = std::sin(yele);
  const float e1 = ce * eli + se * emi;
  const float e2 = -se * eli + ce * emi;
  eli = e1;
  emi = e2;
  const float elo = v.b11 * eli + v.b21 * emi + v.b31 * eni;
  const float emo = v.b12 * eli + v.b22 * emi + v.b32 * eni;
  const float eno = v.b13 * eli + v.b23 * emi + v.b33 * eni;
  const float basq = v.bsq / v.asq;
  const float aq = basq + (1.0f - basq) * eno * eno;
  const float bq = 2.0f * ((elo * xsat + emo * ysat) * basq + eno * zsat);
  const float cq = (xsat * xsat + ysat * ysat) * basq + zsat * zsat - v.bsq;
  const float rad = bq * bq - 4.0f * aq * cq;
  if (!(rad >= 1.0f)) return GOES_REFUSED;
  const float s = -(bq + std::sqrt(rad)) / (2.0f * aq);
  float x, y;
  sidereal_rotate(samtim, 1.0f, xsat + elo * s, ysat + emo * s, x, y);
  const float z = zsat + eno * s;
  if (goes_nvunit.llsw == 0) {
    float lat, lon;
    nxyzll(x, y, z, lat, lon);
    if (!std::isfinite(lat) || !std::isfinite(lon)) return GOES_REFUSED;
    xpar = lat;
    ypar = lon;
    zpar = 0.0f;
  } else {
    xpar = x;
    ypar = y;
    zpar = z;
  }
  return GOES_OK;
}

int goseas_(float xpar, float ypar, float zpar, float& xlin, float& xele, float& xdum) {
  const GoesNavIni& v = goes_navini;
  const GoesVasCom& s = goes_vascom;
  if (v.numsen < 1) return GOES_REFUSED;  // no picture set up
  float x1, y1, z;
  if (goes_nvunit.llsw == 0) {
    if (!(std::fabs(xpar) <= 90.0f)) return GOES_REFUSED;
    nllxyz(xpar, ypar, x1, y1, z);
  } else {
    x1 = xpar;
    y1 = ypar;
    z = zpar;
  }
  xdum = 0.0f;
  // Two passes at the reference scan times give the line at each.
  float x = 0, y = 0, znorm = 0, line = 0;
  for (int pass = 1; pass <= 2; ++pass) {
    const float samtim = pass == 1 ? s.time1 : s.time2;
    const Vec3 sat = cached_satellite(samtim);
    const Vec3 vc = look_vector(x1, y1, z, samtim, sat, x, y);
    znorm = norm(vc);
    line = goes_navcom.piclin - line_angle(spin_axis_component(vc) / znorm) / v.radlin;
    if (pass == 1) mem.oldlin = line;
  }
  // The scan of the line, with the sensors' lines per scan (the scan
  // number of gossae).
  const float sum = line + mem.oldlin;
  if (!(std::fabs(sum) < kFarLine)) return GOES_REFUSED;
  const int t = static_cast<int>(sum);
  const float scnnum = (static_cast<float>(t) / 2.0f - 1.0f) / static_cast<float>(v.numsen);
  const float scnfrc = (scnnum - s.scan1) / (s.scan2 - s.scan1);
  xlin = mem.oldlin + scnfrc * (line - mem.oldlin);
  const float samtim = s.time1 + v.tmpscl * (scnnum - s.scan1);
  Vec3 sat{};
  satvec_(samtim, sat.x, sat.y, sat.z);
  const float xsats1 = v.b11 * sat.x + v.b12 * sat.y + v.b13 * sat.z;
  const float ysats2 = v.b21 * sat.x + v.b22 * sat.y + v.b23 * sat.z;
  const Vec3 vc = look_vector(x1, y1, z, samtim, sat, x, y);
  // Visible when the point faces the satellite: the point turned to the
  // celestial frame at the scan time, where the satellite then is.
  const float cosa = x * sat.x + y * sat.y + z * sat.z;
  const int status = cosa < 0.0001f * v.r * norm(sat) + v.rsq ? GOES_REFUSED : GOES_OK;
  const float vcses1 = v.b11 * vc.x + v.b12 * vc.y + v.b13 * vc.z;
  const float vcses2 = v.b21 * vc.x + v.b22 * vc.y + v.b23 * vc.z;
  const float vcses3 = spin_axis_component(vc);
  const float xnorm = std::sqrt(znorm * znorm - vcses3 * vcses3);
  const float ynorm = std::sqrt(xsats1 * xsats1 + ysats2 * ysats2);
  znorm = norm(vc);
  const float umv = line_angle(vcses3 / znorm);
  const float u = v.rotm11 * std::cos(umv) + v.rotm13 * std::sin(umv);
  const float w = v.rotm21 * std::cos(umv) + v.rotm23 * std::sin(umv);
  xele = v.picele + std::asin((xsats1 * vcses2 - ysats2 * vcses1) / (xnorm * ynorm)) / v.radele +
         std::atan2(w, u) / v.radele - v.gamma - v.gamdot * samtim;
  // A block whose geometry cannot place the point gives no image position.
  if (!std::isfinite(xlin) || !std::isfinite(xele)) return GOES_REFUSED;
  return status;
}

void satpos_(int& inorb, int ntime, float& x, float& y, float& z) {
  if (inorb == 0) {
    inorb = 1;
    const Orbit orb = orbit_vectors(3.14159265);
    orbit.px = orb.px;
    orbit.py = orb.py;
    orbit.pz = orb.pz;
    orbit.qx = orb.qx;
    orbit.qy = orb.qy;
    orbit.qz = orb.qz;
    orbit.srome2 = static_cast<float>(orb.srome2);
    orbit.xmmc = orb.xmmc;
    orbit.pi = 3.14159265;
    orbit.rdpdg = orbit.pi / 180.0;
    orbit.solsid = 1.00273791;
    orbit.sha = 100.26467 * orbit.rdpdg;
  }
  const GoesNavCom& n = goes_navcom;
  const Orbit orb{orbit.px, orbit.py, orbit.pz, orbit.qx, orbit.qy, orbit.qz, orbit.srome2, orbit.xmmc};
  const double diftim = timdif(n.ietimy, n.ietimh, n.navday, ntime);
  double xs, ys, zs;
  orbit_position(orb, diftim, xs, ys, zs);
  const double ra = std::fmod(static_cast<double>(timdif(74001, 0, n.navday, ntime)) * orbit.solsid *
                                      orbit.pi / 720.0 +
                                  orbit.sha,
                              2.0 * orbit.pi);
  x = static_cast<float>(std::cos(ra) * xs + std::sin(ra) * ys);
  y = static_cast<float>(-std::sin(ra) * xs + std::cos(ra) * ys);
  z = static_cast<float>(zs);
}

int gosopt_(int ifunc, std::span<const float> /*xin*/, std::span<float> xout) {
  if (ifunc != lit("SPOS") || xout.size() < 2) return NVX_UNKNOWN_OPTION;
  int flag = 0;
  float x, y, z;
  satpos_(flag, itimc(goes_navini.pictim), x, y, z);
  nxyzll(x, y, z, xout[0], xout[1]);
  return GOES_OK;
}

void reset_goes_state() {
  goes_nvunit = {};
  goes_navcom = {};
  goes_vascom = {};
  goes_navini = {};
  mem = {};
  orbit = {};
}

}  // namespace broma
