// Radar images: pixel offsets from the site turned by the grid rotation and
// scaled on a spherical earth.
#include "plot/transform/mcidas/nvxradr.h"

#include <cmath>

#include "common/fmath.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

// Set from the block by rdrini_ and read by both conversions and by rotate.
RadRom radrom;

void reset_rdr_state() { radrom = RadRom{}; }

namespace {

using namespace nvx_detail;

constexpr float kRad = 0.01745329f;
constexpr float kEarth = 6371.23f;
constexpr int kMissingWord = static_cast<int>(0x80808080u);

// Turns the offset (dl, de) by s times the grid rotation.
void rotate(float s, float& dl, float& de) {
  const float d = fsqrt(dl * dl + de * de);
  // At the site itself the direction is undefined, and the offset is too small for a turn to
  // matter.
  if (d <= 0.001f) return;
  const float phi = fatan2(dl, de);
  const float turn = s * radrom.xrot;
  // The quarter turns make this d * sin(phi + turn), and the next line d * cos(phi + turn). A zero
  // turn returns the input, and a quarter turn takes (0, 10) to (10, 0).
  dl = d * fcos(phi - 90.0f * kRad + turn);
  de = d * fsin(phi + 90.0f * kRad + turn);
}

}  // namespace

int rdrini_(int ifunc, std::span<const int> iparms) {
  if (ifunc == 1) {
    if (!has_words(iparms, 8) || iparms[0] != lit("RADR")) return NVX_NOT_NAVIGATED;
    // The pixel sizes divide: none may be zero or negative.
    const int line_m = iparms[5], elem_m = iparms[7];
    // The missing marker is negative as an int, so it needs its own exception. Like zero, it makes
    // the elements take the line size below.
    if (line_m <= 0 || (elem_m < 0 && elem_m != kMissingWord)) return NVX_NOT_NAVIGATED;
    RadRom& r = radrom;
    r.xrow = static_cast<float>(iparms[1]);
    r.xcol = static_cast<float>(iparms[2]);
    r.xlat = flalo(iparms[3]);
    r.xlon = flalo(iparms[4]);
    const float xspace = static_cast<float>(line_m) / 1000.0f;
    const float yspace = elem_m != 0 && elem_m != kMissingWord ? static_cast<float>(elem_m) / 1000.0f : xspace;
    r.xrot = -kRad * static_cast<float>(iparms[6]) / 1000.0f;
    // A word 6 of 1000 gives 6371.23 * 0.01745329 / 1 = 111.2 pixels per degree; 500 gives 222.4.
    r.xblat = kEarth * kRad / xspace;
    r.xblon = kRad * kEarth / yspace;
    // Initialising returns to latitude/longitude, so a call with ifunc 2 must come after it.
    r.itype = 2;
  } else if (ifunc == 2) {
    if (wants_xy(iparms)) radrom.itype = 1;
    if (wants_ll(iparms)) radrom.itype = 2;
  }
  return NVX_OK;
}

int rdrsae_(float xlin, float xele, float, float& ylat, float& ylon, float& z) {
  const RadRom& r = radrom;
  float dl = r.xrow - xlin;
  float de = r.xcol - xele;
  rotate(1.0f, dl, de);
  const float lat = r.xlat + dl / r.xblat;
  // The latitude has to be found first, since a degree of longitude shrinks with its cosine: at 60
  // degrees, 111.2 pixels become 55.6. rdreas_ uses the same latitude, which keeps the two
  // inverse.
  const float lon = r.xlon + de / (r.xblon * fcos(lat * kRad));
  ylat = lat;
  ylon = lon;
  if (r.itype == 1) nllxyz(lat, lon, ylat, ylon, z);
  return NVX_OK;
}

int rdreas_(float ylat, float ylon, float z, float& xlin, float& xele, float&) {
  const RadRom& r = radrom;
  float lat = ylat, lon = ylon;
  if (r.itype == 1) nxyzll(ylat, ylon, z, lat, lon);
  float dl = r.xblat * (lat - r.xlat);
  float de = r.xblon * (lon - r.xlon) * fcos(lat * kRad);
  // The opposite turn comes after scaling to pixels, mirroring rdrsae_, which turns first and
  // scales afterwards.
  rotate(-1.0f, dl, de);
  xlin = r.xrow - dl;
  xele = r.xcol - de;
  return NVX_OK;
}

int rdropt_(int ifunc, std::span<const float>, std::span<float> xout) {
  if (ifunc != lit("SPOS") || xout.size() < 2) return NVX_UNKNOWN_OPTION;
  xout[0] = radrom.xlat;
  xout[1] = radrom.xlon;
  return NVX_OK;
}

}  // namespace broma
