// The boxes of the skew-T and the hodograph and the transforms between
// their values and pixels.
#include "app/render/layout.h"

#include <cmath>
#include <limits>

#include "app/core/profile.h"
#include "app/core/thermo.h"
#include "app/core/winds.h"
#include "app/state/display_state.h"

namespace broma {

SkewTLayout skv = {40, 25, 500, 500, 100, 70, 60, 1};
HodoLayout hov = {40, 675, 350, 1025, 0, 0, 120, 10};

// Both boxes follow from s, the side of the square skew-T; the spans, skew, rings and origin
// shifts keep their values. At width 1200, s is 575: the skew-T fills 30..605 by 25..600, the
// hodograph 765..1190 by 25..480.
void layout_panels(unsigned short width) {
  const int s = (static_cast<int>(width) - 50) / 2;
  skv.left = 30;
  skv.top = 25;
  skv.right = static_cast<short>(30 + s);
  skv.bottom = static_cast<short>(25 + s);
  hov.left = static_cast<short>(s + 190);
  hov.top = 25;
  hov.right = static_cast<short>(2 * s + 40);
  hov.bottom = static_cast<short>(s - 95);
}

void reset_layout_state() {
  skv = {40, 25, 500, 500, 100, 70, 60, 1};
  hov = {40, 675, 350, 1025, 0, 0, 120, 10};
}

namespace {

const double kLogSpan = std::log(1050.0) - std::log(100.0);

// Truncation toward zero into 16 bits, saturating; not-a-number goes to
// the low limit.
short to_pixel(double v) {
  // Limits are tested before the cast because converting an out-of-range or not-a-number double to
  // short is undefined.
  if (std::isnan(v) || v <= std::numeric_limits<short>::min()) return std::numeric_limits<short>::min();
  if (v >= std::numeric_limits<short>::max()) return std::numeric_limits<short>::max();
  return static_cast<short>(v);
}

// Pixels per knot: a whole number.
float hodo_scale(const HodoLayout& lay = hov) {
  const int range = lay.range;
  if (range == 0) return 0.0f;
  // The division is between integers, so the fraction is dropped: a box 310 wide with range 120
  // gives 2. A range wider than the box gives 0, which pix_to_hodo has to check before dividing.
  return static_cast<float>((lay.right - lay.left) / range);
}

void hodo_centre(float k, float& cx, float& cy, const HodoLayout& lay = hov) {
  cx = static_cast<float>(lay.left + (lay.right - lay.left) / 2.0 + lay.xoff * k);
  cy = static_cast<float>(lay.top + (lay.bottom - lay.top) / 2.0 - lay.yoff * k);
}

}  // namespace

short pres_to_pix(float p) { return pres_to_pix(skv, p); }

short pres_to_pix(const SkewTLayout& lay, float p) {
  if (!(p > 0.0f)) return std::numeric_limits<short>::min();
  // Linear in log pressure: 1050 mb falls on the bottom edge and 100 mb on the top. In the initial
  // box 500 mb gives 500 - 475 * 0.742 / 2.351, which is row 350.
  const double y = lay.bottom - (lay.bottom - lay.top) * (std::log(1050.0) - std::log(static_cast<double>(p))) / kLogSpan;
  return to_pixel(y);
}

float pix_to_pres(short y) {
  const int height = skv.bottom - skv.top + 1;
  if (height == 0) return RMISSD;
  return static_cast<float>(1050.0 / std::exp(static_cast<double>(skv.bottom - y) / height * kLogSpan));
}

short temp_to_pix(float t, float p) { return temp_to_pix(skv, t, p); }

short temp_to_pix(const SkewTLayout& lay, float t, float p) {
  float tr = lay.base;
  if (lay.skewed == 1 && lay.bottom != lay.top) {
    const short yp = pres_to_pix(lay, p);
    // The temperature at the right edge for this height. It is measured from the pixel row, not
    // from the pressure. With the initial record, row 350 gives 60 - 70 * 150 / 475, about 37.9 C,
    // so 0 C at 500 mb lands on column 325.
    tr = lay.base - lay.skew * static_cast<float>(lay.bottom - yp) / static_cast<float>(lay.bottom - lay.top);
  }
  if (lay.span == 0) return to_pixel(std::numeric_limits<double>::quiet_NaN());
  const float x = lay.right - static_cast<float>(lay.right - lay.left) * (tr - t) / lay.span;
  return to_pixel(x);
}

float pix_to_temp(short x, short y) {
  // Both extents are divisors below, so a flat box has to leave here.
  if (skv.right == skv.left || skv.bottom == skv.top) return RMISSD;
  const float fx = static_cast<float>(x - skv.left) / static_cast<float>(skv.right - skv.left);
  const float fy = static_cast<float>(y - skv.top) / static_cast<float>(skv.bottom - skv.top);
  // Undoes the skewed mapping: in the initial box the bottom-left corner reads 60 - 100 = -40 C
  // and the top-right corner 60 - 70 = -10 C.
  return skv.base - skv.span * (1.0f - fx) - skv.skew * (1.0f - fy);
}

void hodo_origin_shift(float& su, float& sv) {
  su = 0.0f;
  sv = 0.0f;
  if (hodo_mode != kHodoMeanWind) return;
  hodo_mean_wind_shift(su, sv, -999.0f);
}

void hodo_mean_wind_shift(float& su, float& sv, float missing) {
  float u, v, d, s;
  mean_wind(u, v, d, s, pres_agl(1500.0f), pres_agl(8000.0f));
  auto limit = [missing](float c) {
    if (c > 40.0f) c = 40.0f;
    // A missing component leaves the origin unshifted on its axis: with missing at -999, a -9999
    // becomes 0.
    return c <= missing ? 0.0f : c;
  };
  su = limit(u);
  sv = limit(v);
}

void hodo_uv_to_pix(float u, float v, short& x, short& y) {
  float su, sv;
  hodo_origin_shift(su, sv);
  hodo_uv_to_pix(hov, su, sv, u, v, x, y);
}

void hodo_uv_to_pix(const HodoLayout& lay, float su, float sv, float u, float v, short& x, short& y) {
  // Scaled, -9999 would land on the diagram at small scales.
  if (!qc(u) || !qc(v)) {
    x = y = std::numeric_limits<short>::min();
    return;
  }
  const float k = hodo_scale(lay);
  float cx, cy;
  hodo_centre(k, cx, cy, lay);
  // Pixel rows grow downward, so v is subtracted. In the initial box the scale is 2 and the centre
  // (195, 850); without a shift, u = 30 and v = 20 give (255, 810).
  x = to_pixel((u - su) * k + cx);
  y = to_pixel(cy - (v - sv) * k);
}

void hodo_to_pix(float dir, float spd, short& x, short& y) { hodo_uv_to_pix(ucomp(dir, spd), vcomp(dir, spd), x, y); }

void pix_to_hodo(int x, int y, float& dir, float& spd) {
  const float k = hodo_scale();
  if (k == 0.0f) {
    dir = RMISSD;
    spd = RMISSD;
    return;
  }
  float su, sv;
  hodo_origin_shift(su, sv);
  float cx, cy;
  hodo_centre(k, cx, cy);
  // The reverse of hodo_uv_to_pix: the shift taken off there is added back here, so both must use
  // the same one.
  const float u = (x - cx) / k + su;
  const float v = (cy - y) / k + sv;
  dir = angle(u, v);
  spd = speed(u, v);
}

}  // namespace broma
