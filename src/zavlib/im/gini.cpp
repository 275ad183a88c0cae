// GINI files: the product definition block behind the WMO heading, the
// image description and the image's map.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "common/field.h"
#include "common/fmath.h"
#include "zavlib/fl/fl.h"
#include "zavlib/im/im_detail.h"
#include "zavlib/im/image_files.h"
#include "zavlib/im/image_headers.h"
#include "zavlib/in/imgdef.h"
#include "zavlib/mv/mv.h"
#include "zavlib/ti/ti.h"

namespace broma {
namespace {

using namespace im_detail;

// Reads the header of a GINI file, fills imgdef from its product definition block and sets the map
// of the image. im_gi2gm finds where the block starts, checks source, sizes and data length, and
// then lets the projection byte choose a Mercator, Lambert or stereographic routine. The last two
// place the first point in a plane around the pole and step across the image to its far corner, so
// imgdef must hold the image size by then. The resulting ImageMap goes to set_image_map.
constexpr float kRe = 6371200.0f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kSixty = 1.0471976f;  // 60 degrees in radians

// The product definition block at byte g of the header.
struct Pdb {
  // A view, not a copy: the header array has to outlive the block. Offsets count from 0 at byte g.
  std::span<const unsigned char> h;
  int g = 0;
  int byte(int off) const { return h[static_cast<std::size_t>(g + off)]; }
  int number(int off, int n, bool sign) const {
    int v = 0, ier = 0;
    mv_btoi_(std::as_bytes(h), g + off, n, sign, v, ier);
    return v;
  }
  // Three signed bytes in units of 1/10000 degree: 400000 is 40 degrees.
  float scaled(int off) const { return static_cast<float>(number(off, 3, true)) / 10000; }
};

int source_of(int entity) {
  constexpr std::array<int, 11> kSources{56, 32, 70, 72, 74, 76, 78, 180, 182, 184, 186};
  if (entity < 9 || entity > 19) return -1;
  return kSources[static_cast<std::size_t>(entity - 9)];
}

// Source and type of the entity and channel; false for either unknown.
bool source_and_type(int entity, int channel) {
  ImgDef& d = imgdef;
  // Stored before the test, so a refused entity leaves -1 in imgdef.
  d.imsorc = source_of(entity);
  if (d.imsorc < 0 || channel <= 0) return false;
  constexpr std::array<int, 5> kBands{1, 2, 4, 8, 16};
  // Channels 1 to 5 become single bits, for example 4 becomes 8; higher numbers are kept as they
  // are. The cases below then override this for entities 9 and 10.
  d.imtype = channel <= 5 ? kBands[static_cast<std::size_t>(channel - 1)] : channel;
  if ((entity == 9 || entity == 10) && channel != 1) {
    if (entity == 10) d.imsorc = 33;
    if (channel == 3) d.imtype = 512;
    if (channel == 4) d.imtype = 128;
  }
  return true;
}

// The upper-right corner of a polar stereographic or tangent Lambert plane
// from the first point, in metres of the plane (radius rc, cone c).
struct Plane {
  float sign, cntlon, rc, cone;
  float x1, y1;

  void far_corner(float dx, float dy, float nx, float ny, float& lat, float& lon) const {
    // nx pixels span nx - 1 steps, because the first point is itself pixel 1.
    const float x2 = (nx - 1) * dx + x1;
    const float y2 = (ny - 1) * dy * sign + y1;
    const float r = fsqrt(x2 * x2 + y2 * y2);
    // For a cone of 1 the power drops out, leaving twice the arctangent of r / rc. A point on the
    // pole has r = 0 and gives latitude 90 times the sign.
    const float colat = cone == 1.0f ? 2 * fatan2(r, rc) : 2 * fatan(fpow(r / rc, 1 / cone));
    lat = (kHalfPi - colat) * sign * kRtd;
    // The angle around the pole is divided by the cone to become a longitude difference, then
    // added to the orientation in radians.
    lon = normal_lon((fatan2(x2, -y2 * sign) / cone + cntlon) * kRtd);
  }
};

// What both plane projections start from: the first point, the orientation
// and the grid lengths in metres.
struct Start {
  float lat1, lon1;    // degrees, as stored
  float rlat1, rlon1;  // radians
  float clon, cntlon;  // orientation, degrees and radians
  float tdx, tdy;
};

Start start_of(const Pdb& p) {
  Start s{};
  s.lat1 = p.scaled(20);
  s.lon1 = p.scaled(23);
  s.rlat1 = s.lat1 * kDtr;
  s.rlon1 = s.lon1 * kDtr;
  s.clon = normal_lon(p.scaled(27));
  s.cntlon = s.clon * kDtr;
  // Grid lengths are stored in tenths of a metre: 40635 is 4063.5 metres.
  s.tdx = static_cast<float>(p.number(30, 3, true)) / 10;
  s.tdy = static_cast<float>(p.number(33, 3, true)) / 10;
  return s;
}

// The map from the first point to the far corner, pixels of the grid
// lengths divided by scale.
ImageMap plane_map(std::string_view proj, const Start& s, const Plane& plane, float scale) {
  const ImgDef& d = imgdef;
  ImageMap m{proj, s.lat1, s.lon1};
  plane.far_corner(s.tdx / scale, s.tdy / scale, static_cast<float>(d.imnpix),
                   static_cast<float>(d.imnlin), m.lat2, m.lon2);
  m.a2 = s.clon;
  return m;
}

ImageMap stereographic(const Pdb& p, float sign, float first_angle) {
  const Start s = start_of(p);
  // Tangent of half the colatitude of the first point, the distance from the pole in units of the
  // radius; it is 0 for a first point at the pole.
  const float t = ftan(kQuarterPi - sign * s.rlat1 / 2);
  const Plane plane{sign, s.cntlon, kRe, 1.0f, kRe * t * fsin(s.rlon1 - s.cntlon),
                    -kRe * t * fcos(s.rlon1 - s.cntlon) * sign};
  // The grid lengths hold at 60 degrees. The plane leaves out the factor 1 + sin 60 = 1.866, so
  // the lengths are divided by it.
  ImageMap m = plane_map("STR", s, plane, 1 + fsin(kSixty));
  m.a1 = first_angle;
  return m;
}

ImageMap lambert(const Pdb& p, float sign) {
  const Start s = start_of(p);
  const float stdlat = p.scaled(38);
  const float psi = kHalfPi - std::fabs(stdlat) * kDtr;
  // The cone of a tangent projection is the sine of the standard latitude: 30 degrees gives 0.5.
  const float c = fcos(psi);
  const float rc = kRe / c;
  const float t = fpow(ftan((kHalfPi - sign * s.rlat1) / 2), c);
  const float a = (s.rlon1 - s.cntlon) * c;
  const Plane plane{sign, s.cntlon, rc, c, fsin(a) * t * rc, -fcos(a) * rc * t * sign};
  // As in the stereographic case, the scale brings lengths that hold at the standard latitude to
  // the units of this plane.
  ImageMap m = plane_map("LCC", s, plane, fsin(psi) / fpow(ftan(psi / 2), c));
  m.a1 = stdlat;
  m.a3 = stdlat;
  return m;
}

ImageMap mercator(const Pdb& p) {
  float rlat1 = p.scaled(20) * kDtr, rlon1 = p.scaled(23) * kDtr;
  float lon2 = p.scaled(30);
  // A western first longitude makes a positive second one western too: -120 with 110 becomes -120
  // and -110.
  if (rlon1 < 0 && lon2 > 0) lon2 = -lon2;
  float rlat2 = p.scaled(27) * kDtr, rlon2 = lon2 * kDtr;
  // The corner with the smaller latitude must come first in the map; its longitude moves along
  // with it.
  if (rlat1 > rlat2) {
    std::swap(rlat1, rlat2);
    std::swap(rlon1, rlon2);
  }
  return ImageMap{"MER", rlat1 * kRtd, normal_lon(rlon1 * kRtd), rlat2 * kRtd,
                  normal_lon(rlon2 * kRtd)};
}

}  // namespace

void im_gi2gm(std::string_view imgfil, std::span<unsigned char> ignhdr, std::span<float> rnvblk,
              int& iret) {
  iret = IM_OK;
  ImgDef& d = imgdef;
  d.imradf = 0;
  std::array<int, kGiniHeaderBytes / 4> words{};
  if (!read_first_record(imgfil, words)) {
    iret = IM_READ_FAILED;
    return;
  }
  std::array<unsigned char, kGiniHeaderBytes> h{};
  // Copies bytes, not values, so the block reads the same whatever the machine's byte order.
  std::memcpy(h.data(), words.data(), h.size());
  std::copy_n(h.begin(), std::min(h.size(), ignhdr.size()), ignhdr.begin());

  Pdb p{h};
  // Set ahead of the checks, so the plain returns below report a bad header.
  iret = IM_BAD_HEADER;
  // The WMO heading ends in a line feed (10) at byte 20 or 24, and the block starts on the byte
  // after it.
  if (h[20] == 10) {
    p.g = 21;
  } else if (h[24] == 10) {
    p.g = 25;
  } else {
    return;
  }
  if (!source_and_type(p.byte(1), p.byte(3))) return;
  d.imdate = ti_cyear(p.byte(8)) * 10000 + p.byte(9) * 100 + p.byte(10);
  d.imtime = p.byte(11) * 10000 + p.byte(12) * 100 + p.byte(13);
  const int nx = p.number(16, 2, false), ny = p.number(18, 2, false);
  // Two unsigned 2-byte sizes can reach 65535 each, whose product exceeds an int; testing by
  // division comes before ny * nx is formed.
  if (nx < 1 || ny < 1 || ny > INT_MAX / nx) return;
  d.imnpix = nx;
  d.imnlin = ny;
  d.imdpth = 1;
  d.imleft = 1;
  d.imtop = 1;
  d.imrght = nx;
  d.imbot = ny;
  d.rmxysc = 1.0f;
  // The pixels start 512 bytes after the start of the block: at byte 533 when g is 21.
  d.imdoff = p.g + 512;
  d.imldat = ny * nx;
  // A nonzero byte 37 is refused, as is a file too short for the pixels the header declares.
  if (p.byte(37) != 0 || !holds(imgfil, d.imdoff, d.imldat)) return;
  const bool south = p.byte(36) == 1;
  const float sign = south ? -1.0f : 1.0f;
  ImageMap m;
  switch (p.byte(15)) {
    case 1: m = mercator(p); break;
    case 3: m = lambert(p, sign); break;
    case 5: m = stereographic(p, sign, south ? -90.0f : 90.0f); break;
    default: return;
  }
  iret = set_image_map(m, rnvblk) == 0 ? IM_OK : IM_BAD_PROJECTION;
}

}  // namespace broma
