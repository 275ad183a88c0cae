// Graph axes: data values to the graph's linear plane and back.
#include <cmath>

#include "plot/access/records.h"
#include "plot/transform/polar.h"
#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

// The two exponents are reciprocals, 2/7 and 7/2, so axis_inverse undoes axis_forward; change them
// together.
constexpr float kKappa = 0.2857143f;
constexpr float kInverseKappa = 3.5f;

// One axis forward for types 1 to 3; false for any other type.
bool axis_forward(int type, float v, float b1, float b0, float& out) {
  switch (type) {
    case kAxisLinear: out = b1 * v + b0; return true;
    // A value outside the axis's domain gives plane coordinate 0, not a missing point: 0 is finite
    // and so passes the check in axes_forward. The Kappa case does the same for negative values.
    case kAxisLog: out = v > 0.0f ? b1 * std::log(v) + b0 : 0.0f; return true;
    case kAxisKappa: out = v >= 0.0f ? b1 * std::pow(v, kKappa) + b0 : 0.0f; return true;
    default: return false;
  }
}

// Undoes b1 * f(v) + b0: with b1 = 2 and b0 = 1 on a linear axis, p = 7 gives 3. There is no
// domain test here. A negative u on the Kappa axis comes out as NaN, which axes_inverse turns into
// a missing point.
bool axis_inverse(int type, float p, float b1, float b0, float& out) {
  const float u = (p - b0) / b1;
  switch (type) {
    case kAxisLinear: out = u; return true;
    case kAxisLog: out = std::exp(u); return true;
    case kAxisKappa: out = std::pow(u, kInverseKappa); return true;
    default: return false;
  }
}

bool finite(float v) { return std::isfinite(v); }

struct Coefs {
  float x1, x0, y1, y0;
};

// The first coordinate is the radius and the second the angle. The pair becomes Cartesian first
// and is scaled afterwards; polar_inverse must take the two steps in the opposite order. The
// status of the conversion is dropped.
void polar_forward(std::size_t n, std::span<const float> xm, std::span<const float> ym,
                   const Coefs& c, std::span<float> xl, std::span<float> yl) {
  map_points(n, xm, ym, xl, yl, [&](float r, float angle, float& x, float& y) {
    if (missing_pt(r, angle)) return false;
    int ier = 0;
    rttoxy(r, angle, x, y, ier);
    x = c.x1 * x + c.x0;
    y = c.y1 * y + c.y0;
    return true;
  });
}

void polar_inverse(std::size_t n, std::span<const float> xl, std::span<const float> yl,
                   const Coefs& c, std::span<float> xm, std::span<float> ym) {
  map_points(n, xl, yl, xm, ym, [&](float x, float y, float& r, float& angle) {
    if (missing_pt(x, y)) return false;
    int ier = 0;
    xytort_((x - c.x0) / c.x1, (y - c.y0) / c.y1, r, angle, ier);
    return true;
  });
}

// A point of the axis types: an axis of another type keeps its output.
void axes_forward(int ixtyp, int iytyp, std::size_t n, std::span<const float> xm,
                  std::span<const float> ym, const Coefs& c, std::span<float> xl,
                  std::span<float> yl) {
  const float skew = mxydef.yxgraf;
  for (std::size_t i = 0; i < n; ++i) {
    // Both inputs are read before anything is written, because gqtoi_ passes the same arrays as
    // input and output.
    const float x = xm[i];
    const float y = ym[i];
    if (missing_pt(x, y)) {
      set_missing(xl, yl, i);
      continue;
    }
    // Starts from the old output, which axis_forward leaves alone for a type it does not know. The
    // y axis goes first because the skewed x below needs its plane coordinate.
    float py = yl[i];
    const bool has_y = axis_forward(iytyp, y, c.y1, c.y0, py);
    float px = xl[i];
    bool has_x = axis_forward(ixtyp, x, c.x1, c.x0, px);
    if (ixtyp == kAxisSkew) {
      // The shift grows with the height on the plane, not with the data value of y: with x1 = 1,
      // x0 = 0 and skew = 0.5, x = 10 at py = 4 lands on 12.
      px = c.x1 * x + c.x0 + skew * py;
      has_x = true;
    }
    // One overflowing axis voids the whole point, so no half-converted pair is stored. An axis
    // without a conversion is not tested, as its old output is kept.
    if ((has_x && !finite(px)) || (has_y && !finite(py))) {
      set_missing(xl, yl, i);
      continue;
    }
    if (has_x) xl[i] = px;
    if (has_y) yl[i] = py;
  }
}

void axes_inverse(int ixtyp, int iytyp, std::size_t n, std::span<const float> xl,
                  std::span<const float> yl, const Coefs& c, std::span<float> xm,
                  std::span<float> ym) {
  const float skew = mxydef.yxgraf;
  for (std::size_t i = 0; i < n; ++i) {
    const float px = xl[i];
    const float py = yl[i];
    if (missing_pt(px, py)) {
      set_missing(xm, ym, i);
      continue;
    }
    float x = xm[i];
    bool has_x = axis_inverse(ixtyp, px, c.x1, c.x0, x);
    if (ixtyp == kAxisSkew) {
      // Takes the skew off with the plane y as given, before any y conversion: 12 at py = 4 with
      // skew 0.5, x1 = 1 and x0 = 0 gives back 10.
      x = (px - skew * py - c.x0) / c.x1;
      has_x = true;
    }
    float y = ym[i];
    const bool has_y = axis_inverse(iytyp, py, c.y1, c.y0, y);
    if ((has_x && !finite(x)) || (has_y && !finite(y))) {
      set_missing(xm, ym, i);
      continue;
    }
    if (has_x) xm[i] = x;
    if (has_y) ym[i] = y;
  }
}

}  // namespace

void ggrfml_(int ixtyp, int iytyp, int np, std::span<const float> xm, std::span<const float> ym,
             float bmlx1, float bmlx0, float bmly1, float bmly0, std::span<float> xl,
             std::span<float> yl, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xm.size(), ym.size(), xl.size(), yl.size()});
  const Coefs c{bmlx1, bmlx0, bmly1, bmly0};
  // Polar needs both axes, since radius and angle convert together. The choice must match the one
  // in ggrflm_ or a round trip would not return to its start.
  if (ixtyp == kAxisPolar && iytyp == kAxisPolar) {
    polar_forward(n, xm, ym, c, xl, yl);
  } else {
    axes_forward(ixtyp, iytyp, n, xm, ym, c, xl, yl);
  }
}

void ggrflm_(int ixtyp, int iytyp, int np, std::span<const float> xl, std::span<const float> yl,
             float bmlx1, float bmlx0, float bmly1, float bmly0, std::span<float> xm,
             std::span<float> ym, int& iret) {
  iret = 0;
  const std::size_t n = points(np, {xl.size(), yl.size(), xm.size(), ym.size()});
  const Coefs c{bmlx1, bmlx0, bmly1, bmly0};
  if (ixtyp == kAxisPolar && iytyp == kAxisPolar) {
    polar_inverse(n, xl, yl, c, xm, ym);
  } else {
    axes_inverse(ixtyp, iytyp, n, xl, yl, c, xm, ym);
  }
}

}  // namespace broma
