// The fixed earth of the GOES, Meteosat, MSG and radar modules, in single
// precision with the trigonometry in double.
#include <cmath>

#include "common/fmath.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

namespace {

// kAsq and kBsq are the squared equatorial and polar radii, and kAb is the product of the radii.
constexpr float kAsq = 40683832.0f;
constexpr float kBsq = 40410332.0f;
constexpr float kAb = 40546852.0f;
constexpr float kRdpdg = 0.017453292f;

}  // namespace

void nllxyz(float xlat, float xlon, float& x, float& y, float& z) {
  float ylat = kRdpdg * xlat;
  // Geodetic to geocentric latitude; nxyzll undoes it with the two factors swapped.
  ylat = fatan2(kBsq * fsin(ylat), kAsq * fcos(ylat));
  // Longitude counts positive westward, hence the sign here and in nxyzll.
  const float ylon = -kRdpdg * xlon;
  const float tn = fsin(ylat) / fcos(ylat);
  const float tnlt = tn * tn;
  // At the equator tnlt is 0 and r is kAb / sqrt(kBsq), the equatorial radius.
  const float r = kAb * fsqrt((1.0f + tnlt) / (kBsq + kAsq * tnlt));
  x = r * fcos(ylat) * fcos(ylon);
  y = r * fcos(ylat) * fsin(ylon);
  z = r * fsin(ylat);
}

void nxyzll(float x, float y, float z, float& xlat, float& xlon) {
  // These impossible values are what the caller gets for the earth's centre.
  xlat = 100.0f;
  xlon = 200.0f;
  if (x == 0.0f && y == 0.0f && z == 0.0f) return;
  const float a = fatan(z / fsqrt(x * x + y * y));
  xlat = fatan2(kAsq * fsin(a), kBsq * fcos(a)) / kRdpdg;
  xlon = -fatan2(y, x) / kRdpdg;
}

namespace nvx_detail {

// An empty list reads as four blanks, so wants_xy and wants_ll are both false.
std::string option_text(std::span<const int> iparms) {
  return iparms.empty() ? std::string(4, ' ') : clit(iparms[0]);
}
bool wants_xy(std::span<const int> iparms) { return option_text(iparms).find("XY") != std::string::npos; }
bool wants_ll(std::span<const int> iparms) { return option_text(iparms).find("LL") != std::string::npos; }

}  // namespace nvx_detail

}  // namespace broma
