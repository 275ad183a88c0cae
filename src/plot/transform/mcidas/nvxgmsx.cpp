// GMS: the module entries over the model of the spinning satellite.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "plot/transform/mcidas/gms5_nav.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

namespace {

using namespace nvx_detail;

constexpr std::size_t kNavWords = 640;

// The OA bytes: words 2-127, 129-255, 257-383, 385-511 and 513-639 in
// memory order (words 128, 256, 384, 512 and 640 are not part of it).
std::vector<std::byte> oa_bytes(std::span<const int> nav) {
  std::vector<std::byte> out;
  out.reserve(kOaBytes);
  for (std::size_t w = 2; w < kNavWords; ++w) {
    if (w % 128 == 0) continue;
    std::array<std::byte, 4> b{};
    std::memcpy(b.data(), &nav[w - 1], 4);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

template <std::size_t N, std::size_t K>
bool times_increase(const std::array<std::array<double, K>, N>& r) {
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (!(r[i][0] < r[i + 1][0])) return false;
  return true;
}

// What the model divides by: the spin rate, sensor 1's line and element
// angles and lines per spin, the record time spans.
bool usable(const MMap1& m) {
  return m.dspin != 0.0 && m.reslin[0] != 0.0f && m.reselm[0] != 0.0f && m.senssu[0] != 0.0f &&
         times_increase(m.orbt1) && times_increase(m.atit);
}

// East longitude within 90 degrees of the sub-satellite point.
bool facing(float lon_west) {
  std::array<float, 2> sub{};
  sublatlon(sub);
  return std::fabs(std::remainder(lon_west - sub[1], 360.0f)) <= 90.0f;
}

}  // namespace

int gmsxini_(int ifunc, std::span<const int> iparms) {
  if (ifunc == 1) {
    if (!has_words(iparms, kNavWords) || iparms[0] != lit("GMSX")) return NVX_NOT_NAVIGATED;
    decode_oa_block(oa_bytes(iparms), "short");
    return usable(mmap1) ? NVX_OK : NVX_NOT_NAVIGATED;
  }
  if (ifunc == 2) {
    if (wants_xy(iparms)) gmsnavcom.navtype = 1;
    if (wants_ll(iparms)) gmsnavcom.navtype = 2;
  }
  return NVX_OK;
}

int gmsxsae_(float xlin, float xele, float, float& xlat, float& xlon, float& z) {
  float ele = xele, lin = xlin, lon = 0, lat = 0;
  std::array<float, 8> rinf{};
  double dsct = 0;
  int irtn = 0;
  mgivsr(-1, ele, lin, lon, lat, 0.0f, rinf, dsct, irtn);
  if (irtn != MG_OK || !(std::fabs(lon) <= 180.0f)) return NVX_NOT_NAVIGATED;
  lon = -lon;
  if (!facing(lon)) return NVX_NOT_NAVIGATED;
  xlat = lat;
  xlon = lon;
  if (gmsnavcom.navtype == 1) llcart(lat, lon, xlat, xlon, z);
  return NVX_OK;
}

int gmsxeas_(float xlat, float xlon, float z, float& xlin, float& xele, float&) {
  float lat = xlat, lon = xlon;
  if (gmsnavcom.navtype == 1) cartll(xlat, xlon, z, lat, lon);
  if (!(std::fabs(lat) <= 90.0f && std::fabs(lon) <= 180.0f) || !facing(lon)) return NVX_NOT_NAVIGATED;
  float east = -lon;
  std::array<float, 8> rinf{};
  double dsct = 0;
  int irtn = 0;
  mgivsr(1, xele, xlin, east, lat, 0.0f, rinf, dsct, irtn);
  return irtn == MG_OK ? NVX_OK : NVX_NOT_NAVIGATED;
}

int gmsxopt_(int ifunc, std::span<const float>, std::span<float> xout) {
  if (ifunc == lit("SPOS") && xout.size() >= 2) {
    sublatlon(xout);
    return NVX_OK;
  }
  if (ifunc == lit("ANG ") || ifunc == lit("HGT ")) return NVX_OK;
  return NVX_UNKNOWN_OPTION;
}

}  // namespace broma
