// Rotations between true latitude/longitude and the map's and grid's
// frames, and of the linear plane.
#include <cmath>

#include "plot/access/records.h"
#include "plot/access/status.h"
#include "plot/transform/grid_rotation.h"
#include "plot/transform/projection_table.h"
#include "plot/transform/projections.h"
#include "plot/transform/transform_detail.h"

namespace broma {
namespace {

using namespace transform_detail;

// A rotated point this close to the north pole has no longitude of its
// own: it takes the input longitude shifted by the frame's pole longitude.
constexpr float kPoleSnap = 0.03f;

// Rounding can take a component of a unit vector just past 1, where asin would return NaN.
float clamp_unit(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

// The inverse of a rotation matrix is its transpose, so no second matrix is stored. Any nonzero
// invers selects it; at() is indexed from 1.
RotMatrix working_matrix(const RotMatrix& m, int invers) {
  if (invers == 0) return m;
  RotMatrix t;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) t.at(i, j) = m.at(j, i);
  }
  return t;
}

// Cosine and sine of the frame's pole longitude, worked out once for all points of a call.
struct PoleShift {
  float c, s;
};

// Turns the point into a unit vector, multiplies it by the matrix and reads latitude and longitude
// back from the result. Missing points return false before any arithmetic.
bool rotate_point(const RotMatrix& t, const PoleShift& p, float lat, float lon, float& olat,
                  float& olon) {
  if (missing_pt(lat, lon)) return false;
  const float phi = lat * kDtr;
  const float lam = lon * kDtr;
  const float cl = std::cos(lam);
  const float sl = std::sin(lam);
  const float v[3] = {std::cos(phi) * cl, std::cos(phi) * sl, std::sin(phi)};
  float w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = clamp_unit(t.at(i + 1, 1) * v[0] + t.at(i + 1, 2) * v[1] + t.at(i + 1, 3) * v[2]);
  }
  olat = std::asin(w[2]) * kRtd;
  // The test is in degrees and covers the north pole only: 89.98 is 0.02 away and becomes exactly
  // 90. Nearby, w[0] and w[1] are almost zero and their atan2 would be mostly rounding noise.
  if (90.0f - olat <= kPoleSnap) {
    olat = 90.0f;
    // These are the sine and cosine of the input longitude minus the pole longitude. Longitude 100
    // with pole longitude 30 gives 70; the inverse, with p.s negated, adds 30 and returns to 100.
    olon = std::atan2(-cl * p.s + sl * p.c, cl * p.c + sl * p.s) * kRtd;
  } else {
    olon = std::atan2(w[1], w[0]) * kRtd;
  }
  return true;
}

// The frame steps share one form: rotate in map mode, copy in graph mode.
void frame_step(bool map_set, bool graph_set, const RotMatrix& m, int invers, float polnr, int np,
                std::span<const float> xi, std::span<const float> yi, std::span<float> xo,
                std::span<float> yo, int& iret) {
  // The mode is tested before the set flag, and graph_set or map_set counts only in its own mode.
  // On an error status the outputs are not written.
  iret = PLOT_OK;
  if (graph_mode()) {
    if (graph_set) {
      copy_points(points(np, {xi.size(), yi.size(), xo.size(), yo.size()}), xi, yi, xo, yo);
    } else {
      iret = PLOT_UNDEFINED;
    }
  } else if (map_mode()) {
    if (map_set) {
      gmtowq_(m, invers, polnr, np, xi, yi, xo, yo, iret);
    } else {
      iret = PLOT_UNDEFINED;
    }
  } else {
    iret = PLOT_BAD_MODE;
  }
}

}  // namespace

void gmtowq_(const RotMatrix& amtrx, int invers, float polnr, int np, std::span<const float> rlat,
             std::span<const float> rlon, std::span<float> slat, std::span<float> slon,
             int& iret) {
  iret = PLOT_OK;
  const RotMatrix t = working_matrix(amtrx, invers);
  const float s = std::sin(polnr);
  // Direction changes two things together, the matrix and the sign of the pole shift; reversing
  // only one would break the round trip at the pole. polnr is in radians.
  const PoleShift p{std::cos(polnr), invers != 0 ? -s : s};
  const std::size_t n = points(np, {rlat.size(), rlon.size(), slat.size(), slon.size()});
  map_points(n, rlat, rlon, slat, slon, [&](float lat, float lon, float& olat, float& olon) {
    return rotate_point(t, p, lat, lon, olat, olon);
  });
}

// Rotates in place. ctyp 'G' takes the grid's angle and any other letter the map's. A negative
// invrs turns the opposite way: with c = 0 and s = 1, (1, 0) goes to (0, -1) for invrs 0 and back
// to (1, 0) for -1.
void grottl_(char ctyp, int invrs, int np, std::span<float> x, std::span<float> y, int& iret) {
  iret = PLOT_OK;
  const bool grid = ctyp == 'G';
  const float c = grid ? rotmgl.rcosgl : rotmgl.rcosml;
  const float s = grid ? rotmgl.rsingl : rotmgl.rsinml;
  const std::size_t n = points(np, {x.size(), y.size()});
  for (std::size_t i = 0; i < n; ++i) {
    // Both coordinates are read before either is overwritten, since each result needs the two old
    // values.
    const float u = x[i];
    const float v = y[i];
    // Rotating a missing pair would turn its marker into ordinary looking coordinates.
    if (missing_pt(u, v)) continue;
    if (invrs >= 0) {
      x[i] = c * u + s * v;
      y[i] = -s * u + c * v;
    } else {
      x[i] = c * u - s * v;
      y[i] = s * u + c * v;
    }
  }
}

void gmtow_(int np, std::span<const float> xm, std::span<const float> ym, std::span<float> xw,
            std::span<float> yw, int& iret) {
  frame_step(mxydef.mset, mxydef.gset, mtxdef.am2w, 0, mxydef.anglr2, np, xm, ym, xw, yw, iret);
}

void gmtoq_(int np, std::span<const float> xm, std::span<const float> ym, std::span<float> xq,
            std::span<float> yq, int& iret) {
  frame_step(gxydef.mgset, gxydef.ggset, mtxdef.gm2q, 0, gxydef.gangr2, np, xm, ym, xq, yq, iret);
}

void gqtom_(int np, std::span<const float> xq, std::span<const float> yq, std::span<float> xm,
            std::span<float> ym, int& iret) {
  // Same matrix and angle as gmtoq_, with invers 1, so this undoes that step.
  frame_step(gxydef.mgset, gxydef.ggset, mtxdef.gm2q, 1, gxydef.gangr2, np, xq, yq, xm, ym, iret);
}

void gltou_(int np, std::span<const float> xl, std::span<const float> yl, std::span<float> xm,
            std::span<float> ym, int& iret) {
  iret = PLOT_OK;
  // Copied first and rotated there, so separate inputs keep their points.
  copy_points(points(np, {xl.size(), yl.size(), xm.size(), ym.size()}), xl, yl, xm, ym);
  if (map_mode()) {
    if (!mxydef.mset) {
      iret = PLOT_UNDEFINED;
    } else if (rotated_map_plane()) {
      int ier = 0;
      // ier is dropped because grottl_ only ever sets PLOT_OK, the value iret already has.
      grottl_('M', -1, np, xm, ym, ier);
    }
  } else if (!graph_mode()) {
    iret = PLOT_BAD_MODE;
  }
}

}  // namespace broma
