// McIDAS AREA files: directory, navigation and calibration blocks, the
// image description, and the satellite or map navigation of the image.
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/fmath.h"
#include "plot/satellite/satellite.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/mv/mv.h"
#include "zavlib/ti/ti.h"

namespace broma {

// Reads the first record of an AREA file, brings it into machine order, and fills the shared
// records areafl and imgdef before setting the navigation. im_ar2gm drives the steps, and their
// order matters: describe fills imgdef, sizes_usable checks those values, and the projection
// routines then take the image size from them. Satellite types hand the copied blocks in areafl to
// gsatmg. The map types compute the lower-left and upper-right corners of the image into an
// ImageMap, which goes to set_image_map together with rnvblk.
AreaFl areafl;

namespace {

using namespace im_detail;

// Word n (from 1) of the directory, navigation block or calibration block.
struct Blocks {
  // One array holds the three blocks end to end: the directory from index 0, navigation from 64,
  // calibration from 704. The accessors count from 1, so nav(2) is w[65]; they do no range check.
  std::array<int, kAreaHeaderWords> w{};
  int dir(int n) const { return w[static_cast<std::size_t>(n - 1)]; }
  int nav(int n) const { return w[static_cast<std::size_t>(64 + n - 1)]; }
  int cal(int n) const { return w[static_cast<std::size_t>(704 + n - 1)]; }

  // Words first..last (from 1, over the whole record) byte-reversed.
  void reverse(int first, int last) {
    const auto bytes = std::as_writable_bytes(
        std::span(w).subspan(static_cast<std::size_t>(first - 1),
                             static_cast<std::size_t>(last - first + 1)));
    mv_swp4_(last - first + 1, bytes, bytes);
  }
  // Compares the raw bytes of the first navigation word, which machine_order leaves alone, so the
  // test gives the same answer before and after reversal. The argument needs four characters,
  // hence the padding in "PS  " and "MSG ".
  bool nav_type(std::string_view t) const { return std::memcmp(&w[64], t.data(), 4) == 0; }
};

std::string text_word(int w) {
  std::string t(4, ' ');
  // Copying the bytes instead of shifting the value keeps the letters in file order on any
  // machine.
  std::memcpy(t.data(), &w, 4);
  return t;
}

// The numeric words into machine order: texts and the first words of the
// navigation and calibration blocks stay, and so do the packed bytes of a
// "GMSX" block.
void machine_order(Blocks& b) {
  // The gaps hold words 52 and 53, which describe reads as text; reversing them would reverse
  // their letters.
  constexpr std::array<std::array<int, 2>, 4> kNumbers{{{1, 24}, {33, 51}, {54, 56}, {58, 64}}};
  for (const auto& r : kNumbers) b.reverse(r[0], r[1]);
  if (!b.nav_type("GMSX")) b.reverse(64 + 2, 64 + 640);
  if (b.dir(63) != 0) b.reverse(704 + 2, 704 + 128);
}

// d + m/60 + s/3600 of a DDMMSS value, parts truncated toward zero.
float ddmmss(int v) {
  // The sign carries through the three parts: -403000 gives -40, -30 and 0, so -40.5 degrees.
  const int d = v / 10000;
  const int m = v / 100 - 100 * d;
  const int s = v - 10000 * d - 100 * m;
  return static_cast<float>(d) + static_cast<float>(m) / 60.0f + static_cast<float>(s) / 3600.0f;
}

// Header words can be any int, so the difference and the product below are formed in 64 bits,
// where they can't overflow.
float diff(int a, int b) { return static_cast<float>(static_cast<std::int64_t>(a) - b); }
float product(int a, int b) { return static_cast<float>(static_cast<std::int64_t>(a) * b); }

// The record filled from the directory (steps before the sizes are checked).
void describe(const Blocks& b) {
  ImgDef& d = imgdef;
  d.cmstyp = text_word(b.dir(52));
  d.cmcalb = text_word(b.dir(53));
  d.imsorc = b.dir(3);
  d.imradf = d.imsorc == 7 ? 1 : 0;
  d.imtype = d.imsorc == 7 ? b.dir(22) : b.dir(19);
  std::array<int, 3> ymd{};
  int ier = 0;
  const int yyddd = b.dir(4);
  // The year part counts from 1900: 99032 is day 32 of 1999 and becomes 19990201, while 101032
  // becomes 20010201. If the conversion fails, imdate keeps its former value.
  ti_jtoi_(yyddd / 1000 + 1900, yyddd % 1000, ymd, ier);
  if (ier == 0 && ymd[0] <= 9999) d.imdate = ymd[0] * 10000 + ymd[1] * 100 + ymd[2];
  d.imtime = b.dir(5);
  d.imnlin = b.dir(9);
  d.imnpix = b.dir(10);
  d.imdpth = b.dir(11);
  d.rmyres = static_cast<float>(b.dir(12));
  d.rmxres = static_cast<float>(b.dir(13));
  d.imnchl = b.dir(14);
  d.imprsz = b.dir(15);
  d.imdcsz = b.dir(49);
  d.imclsz = b.dir(50);
  d.imlvsz = b.dir(51);
  d.imvald = b.dir(36);
  d.rmxysc = 1.0f;
}

// Sizes a reader of the pixels can trust, and the data length within 32 bits.
bool sizes_usable(const Blocks& b) {
  const ImgDef& d = imgdef;
  // Words 12 and 13 are divisors in the corner formulas, so zero has to be refused here.
  if (b.dir(34) < 1 || d.imnlin < 1 || d.imnpix < 1 || d.imnchl < 1 || b.dir(12) < 1 ||
      b.dir(13) < 1) {
    return false;
  }
  if (d.imdpth != 1 && d.imdpth != 2 && d.imdpth != 4) return false;
  if (d.imprsz < 0 || d.imdcsz < 0 || d.imclsz < 0 || d.imlvsz < 0) return false;
  // The parts of the line prefix, with 4 bytes more when word 36 is set, must fit into the
  // declared prefix size.
  const std::int64_t sections = std::int64_t{d.imvald != 0 ? 4 : 0} + d.imdcsz + d.imclsz + d.imlvsz;
  if (sections > d.imprsz) return false;
  const std::int64_t line = std::int64_t{d.imnpix} * d.imdpth * d.imnchl + d.imprsz;
  // Dividing the limit by the line count avoids forming the full product; im_ar2gm relies on this
  // bound when it computes imldat in int.
  return line <= INT_MAX / d.imnlin;
}

// The values every map-like block starts from.
struct Common {
  float stdlat, phi0r, sign, clon, dx, dy, re, rxp, ryp;
};

Common common_values(const Blocks& b) {
  const ImgDef& d = imgdef;
  Common c{};
  c.stdlat = ddmmss(b.nav(4));
  c.phi0r = c.stdlat * kDtr;
  c.sign = c.phi0r < 0 ? -1.0f : 1.0f;
  c.clon = ddmmss(b.nav(6));
  // A value of zero or more in word 10 means west is stored as positive: 980000 then becomes -98.
  if (b.nav(10) >= 0) c.clon = -c.clon;
  c.dx = product(b.nav(5), b.dir(13));
  c.dy = static_cast<float>(b.nav(5)) * d.rmyres;
  c.re = static_cast<float>(b.nav(7));
  // Turns an image column into a pixel number counted from 1: column 500 with the left edge at 100
  // and a resolution of 4 gives 101.
  c.rxp = diff(b.nav(3), b.dir(7)) / static_cast<float>(b.dir(13)) + 1;
  // Rows are counted upward from the bottom, so the first line of the image is row imnlin. That
  // makes corner(1, 1) the lower left and the last pixel and row the upper right.
  c.ryp = static_cast<float>(d.imnlin) - diff(b.nav(2), b.dir(6)) / static_cast<float>(b.dir(12));
  return c;
}

// The longitude of a point off the pole in the plane; on the pole itself
// the central longitude.
float plane_lon(float clon, float east, float south, float per_radian) {
  if (east == 0 && south == 0) return clon;
  return normal_lon(clon + fatan2(east, south) * per_radian);
}

ImageMap polar_stereographic(const Blocks& b) {
  const ImgDef& d = imgdef;
  Common c = common_values(b);
  imgdef.rmxysc = d.rmxres / d.rmyres;
  auto corner = [&](float i, float j, float& lat, float& lon) {
    const float dxp = (i - c.rxp) * c.dx, dyp = (j - c.ryp) * c.dy;
    // The divisor makes the scale true at the standard latitude. A distance of 0 then gives
    // latitude 90, and the sign moves it to the southern pole.
    const float rm = fsqrt(dxp * dxp + dyp * dyp) / (1 + fsin(std::fabs(c.phi0r)));
    lat = (kHalfPi - 2 * fatan(rm / c.re)) * c.sign * kRtd;
    lon = plane_lon(c.clon, dxp, -dyp * c.sign, kRtd);
  };
  ImageMap m{"STR"};
  corner(1, 1, m.lat1, m.lon1);
  corner(static_cast<float>(d.imnpix), static_cast<float>(d.imnlin), m.lat2, m.lon2);
  m.a1 = c.stdlat >= 0 ? 90.0f : -90.0f;
  m.a2 = c.clon;
  return m;
}

ImageMap mercator(const Blocks& b) {
  const ImgDef& d = imgdef;
  const Common c = common_values(b);
  // The radius of the parallel where the scale is true. A row equal to ryp gives exp(0) = 1 and so
  // latitude 0: ryp is the row of the equator.
  const float k = c.re * fcos(c.phi0r);
  auto corner = [&](float i, float j, float& lat, float& lon) {
    lat = (2 * fatan(fexp(c.dx * (j - c.ryp) / k)) - kHalfPi) * kRtd;
    lon = normal_lon(c.dx * (i - c.rxp) / k * kRtd + c.clon);
  };
  ImageMap m{"MER"};
  corner(1, 1, m.lat1, m.lon1);
  corner(static_cast<float>(d.imnpix), static_cast<float>(d.imnlin), m.lat2, m.lon2);
  m.a2 = c.clon;
  return m;
}

// Lambert conic corners from the cone of standard latitudes lat1, lat2.
ImageMap lambert(const Common& c, float std2, float re) {
  const ImgDef& d = imgdef;
  const float psi1 = kHalfPi - std::fabs(c.stdlat) * kDtr;
  const float psi2 = kHalfPi - std::fabs(std2) * kDtr;
  // Equal latitudes would make the general formula 0/0, so the tangent cone has its own case:
  // latitude 30 gives a colatitude of 60 degrees and a cone of 0.5.
  const float cone = psi1 == psi2 ? fcos(psi1)
                                  : flog(fsin(psi2) / fsin(psi1)) /
                                        flog(ftan(psi2 / 2) / ftan(psi1 / 2));
  const float alpha = cone / (fsin(psi1) * re);
  auto corner = [&](float i, float j, float& lat, float& lon) {
    const float dxp = i - c.rxp, dyp = j - c.ryp;
    const float rm = fsqrt(dxp * dxp + dyp * dyp) * c.dx;
    lat = (kHalfPi - 2 * fatan(ftan(psi1 / 2) * fpow(rm * alpha, 1 / cone))) * c.sign * kRtd;
    // An angle in the plane is the longitude difference times the cone, so it is divided by the
    // cone here.
    lon = plane_lon(c.clon, dxp, -dyp, kRtd / cone);
  };
  ImageMap m{c.stdlat + std2 > 0 ? "LCC" : "SCC"};
  corner(1, 1, m.lat1, m.lon1);
  corner(static_cast<float>(d.imnpix), static_cast<float>(d.imnlin), m.lat2, m.lon2);
  m.a1 = c.stdlat;
  m.a2 = c.clon;
  m.a3 = std2;
  return m;
}

ImageMap secant_lambert(const Blocks& b) {
  // Keeps the first latitude and the pole position from the common values; longitude and spacing
  // are read again below because this block stores them one word later, after the second latitude.
  Common c = common_values(b);
  float re = static_cast<float>(b.nav(8));
  // A radius too small for the Earth in metres, such as 0, is replaced by the default.
  if (re <= 6.2e6f) re = 6371200.0f;
  c.clon = ddmmss(b.nav(7));
  if (b.nav(10) >= 0) c.clon = -c.clon;
  c.dx = product(b.nav(6), b.dir(13));
  return lambert(c, ddmmss(b.nav(5)), re);
}

ImageMap tangent_lambert(const Blocks& b) {
  const ImgDef& d = imgdef;
  Common c = common_values(b);
  const float dir13 = static_cast<float>(b.dir(13));
  // Numbers here have four implied decimals and the spacing is in kilometres: 25400 at resolution
  // 4 gives 4 * 2.54 * 1000 = 10160 metres.
  c.dx = dir13 * (static_cast<float>(b.nav(4)) / 10000) * 1000;
  c.rxp = (static_cast<float>(b.nav(3)) / 10000 - static_cast<float>(b.dir(7))) / dir13 + 1;
  c.ryp = static_cast<float>(d.imnlin) -
          (static_cast<float>(b.nav(2)) / 10000 - static_cast<float>(b.dir(6))) /
              static_cast<float>(b.dir(12));
  c.stdlat = static_cast<float>(b.nav(5)) / 10000;
  c.sign = c.stdlat < 0 ? -1.0f : 1.0f;
  // Passing the same latitude twice selects the tangent case in lambert.
  return lambert(c, c.stdlat, 6371200.0f);
}

// An exponent of 0 stands for four decimals: step(2500, 0) and step(25, 2) both give 0.25.
float step(int value, int exponent) {
  const float v = static_cast<float>(value);
  return exponent == 0 ? v / 10000 : v / fpow(10.0f, static_cast<float>(exponent));
}

ImageMap rectilinear(const Blocks& b) {
  const ImgDef& d = imgdef;
  const float sign = b.nav(11) >= 0 ? -1.0f : 1.0f;
  const float dlat = step(b.nav(6), b.nav(14));
  const float dlon = step(b.nav(7), b.nav(15));
  const float top = diff(b.nav(2), b.dir(6)) * dlat + static_cast<float>(b.nav(3)) / 10000;
  const float left = (diff(b.nav(4), b.dir(7)) * dlon + static_cast<float>(b.nav(5)) / 10000) * sign;
  const float wide = static_cast<float>(d.imnpix) * d.rmxres;
  // One step fewer than the lines covered: a top of 50 with 100 lines at resolution 1 and 0.1
  // degrees gives 40.1.
  const float bottom = top - (static_cast<float>(d.imnlin) * d.rmyres - 1) * dlat;
  const float right = left - (wide - 1) * dlon * sign;
  ImageMap m{"MCD", bottom, left, top, right};
  m.a1 = dlon / dlat;
  m.a2 = left - (wide / 2 - 1) * dlon * sign;
  return m;
}

bool satellite_type(const Blocks& b) {
  for (std::string_view t : {"GOES", "GVAR", "RADR", "MSAT", "MSG ", "GMSX", "MOLL"}) {
    if (b.nav_type(t)) return true;
  }
  return false;
}

// The navigation of the image; its status.
int navigate(std::string_view imgfil, const Blocks& b, std::span<float> rnvblk) {
  const ImgDef& d = imgdef;
  if (satellite_type(b)) {
    int ier = 0;
    // Needs areafl and the image bounds filled beforehand. rnvblk is not written on this path.
    gsatmg(imgfil, areafl.iadir, areafl.ianav, d.imleft, d.imtop, d.imrght, d.imbot, ier);
    return ier == 0 ? IM_OK : IM_BAD_PROJECTION;
  }
  ImageMap m;
  if (b.nav_type("PS  ")) {
    m = polar_stereographic(b);
  } else if (b.nav_type("MERC")) {
    m = mercator(b);
  } else if (b.nav_type("LAMB")) {
    m = secant_lambert(b);
  } else if (b.nav_type("TANC")) {
    m = tangent_lambert(b);
  } else if (b.nav_type("RECT")) {
    m = rectilinear(b);
  } else {
    return IM_BAD_PROJECTION;
  }
  return set_image_map(m, rnvblk) == 0 ? IM_OK : IM_BAD_PROJECTION;
}

}  // namespace

void im_ar2gm(std::string_view imgfil, std::span<float> rnvblk, int& iret) {
  iret = IM_READ_FAILED;
  const std::string file(fsig(imgfil));
  Blocks b;
  if (!read_first_record(file, b.w)) return;
  iret = IM_OK;

  ImgDef& d = imgdef;
  // Word 2 reads as 4 when the file has the machine's byte order; any other value leads to a
  // reversal.
  d.imbswp = b.dir(2) == 4 ? 0 : 1;
  if (d.imbswp == 1) machine_order(b);
  // The copies are taken after the reversal but before the checks, so areafl changes even when the
  // header is then refused.
  std::memcpy(areafl.iadir.data(), &b.w[0], sizeof areafl.iadir);
  std::memcpy(areafl.ianav.data(), &b.w[64], sizeof areafl.ianav);
  std::memcpy(areafl.iacal.data(), &b.w[704], sizeof areafl.iacal);
  describe(b);
  if (!sizes_usable(b)) {
    iret = IM_BAD_HEADER;
    return;
  }
  d.imdoff = b.dir(34);
  // 480 lines of 640 one-byte pixels, one channel and no prefix give 307200 bytes.
  d.imldat = d.imnlin * (d.imnpix * d.imdpth * d.imnchl + d.imprsz);
  d.imleft = 1;
  d.imtop = 1;
  d.imrght = d.imnpix;
  d.imbot = d.imnlin;
  // No image bigger than the file can hold.
  if (!holds(file, d.imdoff, d.imldat)) {
    iret = IM_BAD_HEADER;
    return;
  }
  iret = navigate(file, b, rnvblk);
}

}  // namespace broma
