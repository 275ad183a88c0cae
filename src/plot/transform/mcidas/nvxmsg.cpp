// Meteosat Second Generation: a fixed geostationary view over longitude 0,
// image coordinates three times finer than the grid.
#include "plot/transform/mcidas/nvxmsg.h"

#include "common/fmath.h"
#include "plot/transform/mcidas/mcnav.h"
#include "plot/transform/mcidas/nvx.h"
#include "plot/transform/mcidas/nvx_detail.h"

namespace broma {

MsgRec msgrec;

void reset_msg_state() { msgrec = MsgRec{}; }

namespace {

using namespace nvx_detail;

constexpr float kRe = 6378.169f;
constexpr float kH = 42164.0f - kRe;
constexpr float kRs = kRe + kH;
constexpr float kA = 0.0033670033f;
constexpr float kRp = kRe / (1.0f + kA);
constexpr float kCdr = 0.017453292f;
constexpr float kCrd = 57.295776f;
constexpr float kDelta = 0.0048038797f;
// Marks a point without an answer. Both wrappers recognise it by a threshold, so it must stay
// below -900.
constexpr float kOff = -999.0f;

}  // namespace

// Columns grow westward and lines northward here, the reverse of the image. Grid point (1856,
// 1856) looks straight down: vmu is kRs - kRe, xt is kRe, and both angles are 0.
void msg_to_ll(float xlin, float xele, float& xlat, float& xlon) {
  const float xr = (xele - 1856.0f) * kDelta * kCdr;
  const float yr = (xlin - 1856.0f) * kDelta * kCdr;
  const float tanx = ftan(xr), tany = ftan(yr);
  const float val1 = 1.0f + tanx * tanx;
  const float val2 = 1.0f + tany * tany * (1.0f + kA) * (1.0f + kA);
  const float yk = kRs / kRe;
  // The discriminant of the line of sight against the ellipsoid: negative when it misses the
  // earth, zero when it only grazes it. Both count as off the earth.
  const float root = yk * yk - (yk * yk - 1.0f) * val1 * val2;
  if (root <= 0.0f) {
    xlat = xlon = kOff;
    return;
  }
  const float vmu = (kRs - kRe * fsqrt(root)) / (val1 * val2);
  const float xt = kRs - vmu;
  const float yt = -vmu * tanx;
  const float zt = vmu * tany / fcos(xr);
  const float teta = fasin(zt / kRp);
  xlat = fatan(ftan(teta) * kRe / kRp) * kCrd;
  xlon = fatan(yt / xt) * kCrd;
}

void ll_to_msg(float xlat, float xlon, float& xlin, float& xele) {
  const float xfi = xlat * kCdr, xla = xlon * kCdr;
  const float cf = fcos(xfi), sf = fsin(xfi);
  const float rom = kRe * kRp / fsqrt(kRp * kRp * cf * cf + kRe * kRe * sf * sf);
  const float y = fsqrt(kH * kH + rom * rom - 2.0f * kH * rom * cf * fcos(xla));
  if (y * y + rom * rom > kH * kH) {
    xlin = xele = kOff;
    return;
  }
  const float teta = fatan((kRp / kRe) * ftan(xfi));
  const float xt = kRe * fcos(teta) * fcos(xla);
  const float yt = kRe * fcos(teta) * fsin(xla);
  const float zt = kRp * fsin(teta);
  // xt - kRs is negative on the visible side, so a point to the east gets a negative angle and a
  // column below 1856.
  const float px = fatan(yt / (xt - kRs));
  const float py = fatan(-zt / (xt - kRs) * fcos(px));
  const float xr = px * kCrd / kDelta;
  const float yr = py * kCrd / kDelta;
  // This amounts to 1856 + xr, the inverse of the offset in msg_to_ll; the result stays
  // fractional.
  xele = 3713.0f - (1857.0f - xr);
  xlin = 3713.0f - (1857.0f - yr);
}

int msg_ini_(int ifunc, std::span<const int> iparms) {
  // Runs for every ifunc, even when the block is then refused, so a Cartesian choice must be made
  // again after each initialisation.
  msgrec.itype = 0;
  if (ifunc == 1) return has_words(iparms, 1) && iparms[0] == lit("MSG ") ? NVX_OK : NVX_NOT_NAVIGATED;
  if (ifunc == 2) {
    if (wants_xy(iparms)) msgrec.itype = 1;
    if (wants_ll(iparms)) msgrec.itype = 2;
  }
  return NVX_OK;
}

int msgsae_(float xlin, float xele, float, float& xlat, float& xlon, float& z) {
  msg_to_ll(3713.0f - xlin / 3.0f, 3713.0f - xele / 3.0f, xlat, xlon);
  // No real latitude comes near -900. The test has to precede the Cartesian conversion, which
  // would overwrite the marker.
  if (xlat < -900.0f) return NVX_NOT_NAVIGATED;
  xlon = -xlon;
  if (msgrec.itype == 1) nllxyz(xlat, xlon, xlat, xlon, z);
  return NVX_OK;
}

int msgeas_(float xlat, float xlon, float z, float& xlin, float& xele, float&) {
  float a = xlat, b = -xlon;
  if (msgrec.itype == 1) {
    float lon = 0;
    nxyzll(xlat, xlon, z, a, lon);
    b = -lon;
  }
  ll_to_msg(a, b, xlin, xele);
  if (xlin < 0.0f) return NVX_NOT_NAVIGATED;
  // Inverse of the step in msgsae_: 11136 - 3 * 1856 + 3 = 5571.
  xlin = 11136.0f - 3.0f * xlin + 3.0f;
  xele = 11136.0f - 3.0f * xele + 3.0f;
  return NVX_OK;
}

int msgopt_(int ifunc, std::span<const float>, std::span<float> xout) {
  if (ifunc != lit("SPOS") || xout.size() < 2) return NVX_NOT_NAVIGATED;
  xout[0] = 0.0f;
  xout[1] = 0.0f;
  return NVX_OK;
}

}  // namespace broma
