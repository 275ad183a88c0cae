// The navigation block of a grid the data server serves, made from its
// navigation text "PROJ;kx;ky;f4;...;f10" (angles in 1/10000 degree).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/field.h"
#include "common/fmath.h"
#include "gridlib/gr/gr_nav.h"
#include "zavlib/cst/cst.h"
#include "zavlib/db/db.h"
#include "zavlib/dm/dm.h"
#include "zavlib/dm/dm_detail.h"
#include "zavlib/im/longitude.h"

namespace broma {

namespace {

constexpr int kNavWords = kGridNavWords;
constexpr int kAnalysisWords = 128;
constexpr std::size_t kNavFields = 10;
constexpr std::size_t kNavFieldRoom = 60;

constexpr float kRadius = 6371200.0f;
constexpr float kDtr = 0.017453292f;
constexpr float kRtd = 57.295776f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kSixty = 1.0471975803375244f;

float lon180(float d) {
  int ier = 0;
  prnlon(1, std::span(&d, 1), ier);
  return d;
}

// The navigation of a map projection with explicit angles.
struct Navigation {
  std::string proj;
  int kx = 0, ky = 0;
  float lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0, a1 = 0, a2 = 0, a3 = 0;
};

// The fields of the text; f[k] is field k + 1 (absent fields empty).
struct Fields {
  std::vector<std::string_view> f;
  // The status starts at -1, so an absent or empty field fails without a call to cst_numb.
  bool integer(std::size_t k, int& v) const {
    int ier = -1;
    if (k < f.size() && !f[k].empty()) cst_numb(f[k], v, ier);
    return ier == 0;
  }
  // An integer angle field in degrees.
  bool degrees(std::size_t k, float& d) const {
    int v = 0;
    if (!integer(k, v)) return false;
    // A field of 350000 gives 35.0 degrees.
    d = static_cast<float>(v) / 10000.0f;
    return true;
  }
  // A grid spacing field in metres.
  bool metres(std::size_t k, float& m) const {
    float v = 0;
    int ier = -1;
    if (k < f.size() && !f[k].empty()) cst_crnm(f[k], v, ier);
    // The field counts ten-thousandths of a kilometre: 400000 gives 40 km, then 40000 m. Zero and
    // negative spacings are refused along with unreadable ones.
    m = v / 10000.0f * 1000.0f;
    return ier == 0 && m > 0;
  }
};

// The last corner of a conic (n < 1) or polar stereographic (n = 1)
// projection tangent at the standard latitude, from the first corner and
// the spacings, the northern hemisphere's.
bool conformal(const Fields& fl, bool polar, Navigation& nav) {
  float std_lat = 0, clon = 0, sx = 0, sy = 0;
  // Indexes count from 0, so these are fields 4, 5, 6, 8, 9 and 10 of the text.
  if (!fl.degrees(3, nav.lat1) || !fl.degrees(4, nav.lon1) || !fl.degrees(5, std_lat) || !fl.degrees(7, clon) ||
      !fl.metres(8, sx) || !fl.metres(9, sy))
    return false;
  const float s = 1.0f;
  clon = lon180(clon);
  const float c = clon * kDtr;
  const float phi1 = nav.lat1 * kDtr, lam1 = nav.lon1 * kDtr;
  float x1, y1, dx, dy, rc = kRadius, n = 1.0f;
  if (polar) {
    // The tangent is 0 at the pole and 1 at the equator, so the pole is the origin of the plane
    // and kRadius the distance of the equator.
    const float t = ftan(kQuarterPi - s * phi1 / 2.0f);
    x1 = kRadius * t * fsin(lam1 - c);
    y1 = -kRadius * t * fcos(lam1 - c) * s;
    // The spacing is true at 60 degrees. This plane leaves out the factor 1 + sin 60 (about
    // 1.866), so the spacing is divided by it before it is added to x1 and y1.
    dx = sx / (1.0f + fsin(kSixty));
    dy = sy / (1.0f + fsin(kSixty));
  } else {
    const float psi = kHalfPi - std::abs(std_lat) * kDtr;
    // psi is the colatitude of the standard latitude and n the cone constant: 30 degrees gives psi
    // = 60 degrees, n = 0.5 and rc twice the radius. An n of 0 would divide by zero below, and 1
    // is no longer a cone.
    n = fcos(psi);
    if (!(n > 0.0f) || n >= 1.0f) return false;
    rc = kRadius / n;
    const float t = fpow(ftan((kHalfPi - s * phi1) / 2.0f), n);
    x1 = rc * t * fsin((lam1 - c) * n);
    y1 = -rc * t * fcos((lam1 - c) * n) * s;
    // alpha is the scale this plane leaves out at the standard latitude, the counterpart of 1 +
    // sin 60 in the polar case.
    const float alpha = fsin(psi) / fpow(ftan(psi / 2.0f), n);
    dx = sx / alpha;
    dy = sy / alpha;
  }
  // The corners are kx - 1 steps apart, not kx: three columns span two spacings.
  const float x2 = x1 + static_cast<float>(nav.kx - 1) * dx;
  const float y2 = y1 + static_cast<float>(nav.ky - 1) * dy * s;
  const float r2 = fsqrt(x2 * x2 + y2 * y2);
  if (polar) {
    // Undoes the forward step: the radius gives back the tangent, twice its angle is the
    // colatitude, and the longitude is measured from the downward axis as for x1 and y1.
    nav.lat2 = s * (kHalfPi - 2.0f * fatan2(r2, kRadius)) * kRtd;
    nav.lon2 = lon180((fatan2(x2, -s * y2) + c) * kRtd);
    nav.a1 = 90.0f * s;
    nav.a2 = clon;
    nav.a3 = 0.0f;
  } else {
    // The cone raised the tangent to the power n and multiplied the angle by n, so both are undone
    // with 1 / n.
    nav.lat2 = s * (kHalfPi - 2.0f * fatan2(fpow(r2 / rc, 1.0f / n), 1.0f)) * kRtd;
    nav.lon2 = lon180(((1.0f / n) * fatan2(x2, -s * y2) + c) * kRtd);
    nav.a1 = std_lat;
    nav.a2 = clon;
    nav.a3 = std_lat;
  }
  return true;
}

bool navigation(std::string_view text, Navigation& nav) {
  Fields fl;
  fl.f = pieces(text, ';');
  if (fl.f.size() > kNavFields) fl.f.resize(kNavFields);
  for (std::string_view& x : fl.f) x = x.substr(0, kNavFieldRoom);
  if (fl.f.empty()) return false;
  nav.proj = std::string(fl.f[0].substr(0, 3));
  // The product is taken in 64 bits because two accepted int sizes can overflow: 50000 by 50000 is
  // 2500000000.
  if (!fl.integer(1, nav.kx) || !fl.integer(2, nav.ky) || nav.kx < 1 || nav.ky < 1 ||
      static_cast<std::int64_t>(nav.kx) * nav.ky > kDmMaxRecordLength)
    return false;
  if (nav.proj == "STR" || nav.proj == "LCC") return conformal(fl, nav.proj == "STR", nav);
  // The latitudes are taken crosswise: with 900000 at index 3 and -900000 at index 5, lat1 is -90
  // and lat2 is 90.
  if (nav.proj == "CED")
    return fl.degrees(5, nav.lat1) && fl.degrees(4, nav.lon1) && fl.degrees(3, nav.lat2) && fl.degrees(6, nav.lon2);
  if (nav.proj == "MER") {
    if (!fl.degrees(3, nav.lat1) || !fl.degrees(4, nav.lon1) || !fl.degrees(6, nav.lat2) || !fl.degrees(7, nav.lon2))
      return false;
    // The corner with the lower latitude becomes the first, and each longitude moves with its
    // latitude so that the corners stay pairs.
    if (nav.lat1 > nav.lat2) {
      std::swap(nav.lat1, nav.lat2);
      std::swap(nav.lon1, nav.lon2);
    }
    nav.lon1 = lon180(nav.lon1);
    nav.lon2 = lon180(nav.lon2);
    return true;
  }
  return false;
}

}  // namespace

// kx and ky are written only once the text is accepted; on false the caller's values stay. The
// block may be longer than kNavWords, and the rest of it is not passed on.
bool dm_detail::db_navigation(std::string_view text, std::span<float> block, int& kx, int& ky) {
  Navigation nav;
  if (block.size() < static_cast<std::size_t>(kNavWords) || !navigation(text, nav)) return false;
  kx = nav.kx;
  ky = nav.ky;
  int ier = 0;
  gr_mnav_(nav.proj, nav.kx, nav.ky, nav.lat1, nav.lon1, nav.lat2, nav.lon2, nav.a1, nav.a2, nav.a3, true,
           block.first(kNavWords), ier);
  return true;
}

void dm_getgnav_(int iflno, std::string_view fhdnam, int mxword, std::span<float> rheadr, int& nword,
                 int& iret) {
  nword = 0;
  iret = 0;
  const std::string name = field(fhdnam, 4);
  // Any other name gives 0 words, which the next test answers as a missing file header.
  const int words = name == "ANLB" ? kAnalysisWords : name == "NAVB" ? kNavWords : 0;
  if (words == 0 || !db_file(iflno)) {
    iret = DM_NO_FILE_HEADER;
    return;
  }
  if (words > mxword || static_cast<std::size_t>(words) > rheadr.size()) {
    iret = DM_HEADER_TOO_LONG;
    return;
  }
  const std::span<float> block = rheadr.first(static_cast<std::size_t>(words));
  // The analysis block is all zeros and needs no request to the server.
  if (words == kAnalysisWords) {
    std::fill(block.begin(), block.end(), 0.0f);
    nword = words;
    return;
  }
  std::string text;
  int len = 0, ier = 0;
  db_getgnav_("gridNav", to_upper(fsig(dbset.dbdatasrc)).substr(0, 10), fsig(dbset.dbmodel), text, len, ier);
  int kx = 0, ky = 0;
  if (ier != 0 || !dm_detail::db_navigation(text, block, kx, ky)) {
    iret = DM_READ_FAILED;
    return;
  }
  // The grid size goes to the shared dbset only after the block is made, so a refused text does
  // not replace the size here.
  dbset.dimx = kx;
  dbset.dimy = ky;
  nword = words;
}

}  // namespace broma
